// The system menu's tabs 0-4 (the member pages, key items, emblems,
// formation and the map) and the drawing helpers they share with the
// members' command menus.  The menu's frame and its save tab live in
// system_menu.cpp.
#ifndef GAME_SCREENS_MENUS_MEMBER_PAGES_H
#define GAME_SCREENS_MENUS_MEMBER_PAGES_H

#include <stdint.h>
#include "drawing/drawing.h"
#include "base/globals.h"
#include "base/object_record.h"
#include "base/pads.h"
#include "base/party_records.h"
#include "party/member_block.h"
#include "party/member_commands.h"


// Tab 0's page lists by class (0 status, 1 items, 2 equipment, 3 spells,
// 4 the hunter's list, 5 settings), the page index wrapping; spell pages.
int PageCount(int classByte);
int PageAt(int classByte, int page);
int SpellPageCount(int classByte);
// The colour of current points over their maximum: r = current x 255 /
// maximum (0 for a maximum of 0), red to yellow below 128, yellow to white above.
uint32_t PointsColour(int32_t current, int32_t maximum);
// A spell's property icons: (x, y, icon 0-3) for each bit 4-7 of each byte.
int PropertyIconPlaces(const uint8_t *bytes, int count, int32_t (*places)[3], int capacity);
// Tab state the menu forgets when it opens or changes tab: the map cursor
// re-centred, the member panel's text started anew.
void ResetMenuTabs();

// --- Tabs ------------------------------------------------------------------------------------
// Tab 0, the member pages; tabs 1-4 (key items, emblems, formation, map).
// Each runs one frame of its tab and draws it into the front entry.
uint8_t *RunMemberPages(uint32_t *entry, uint8_t *packet, ObjectRecord *speaker, PadEventRecord *pad);
uint8_t *RunPartyPages(uint32_t *entry, uint8_t *packet, ObjectRecord *speaker, PadEventRecord *pad);

// The carried items in a grid of five columns of 28 pixels from (x, y),
// and the values of the list cursor's item below its panel at (x, y).
uint8_t *DrawInventoryGrid(uint32_t *entry, uint8_t *packet, ObjectRecord *member, PartyMemberBlock *block,
                           int32_t x, int32_t y);
uint8_t *DrawItemDetails(uint32_t *entry, uint8_t *packet, ObjectRecord *member, ObjectRecord *speaker,
                         PartyMemberBlock *block, int index, int32_t x, int32_t y);
enum { GRID_X = 96, GRID_Y = 32, DETAILS_X = 96, DETAILS_Y = 88 };
// What the grid and the details draw, with the sheets and places given:
// cells from (x, y), cell `highlighted` in the pulsing colour; icons from
// `icons` (row `row`), equipped marks and property icons from `marks`.
uint8_t *DrawItemCells(uint32_t *entry, uint8_t *packet, PartyMemberBlock *block, int row, int32_t x, int32_t y,
                       int highlighted, SpriteDescriptor *icons, SpriteDescriptor *marks);
// The item's element values from (104, elementsY), its two powers at
// (116, powersY) and (176, powersY), its property icons from (96,
// propertiesY); "???" for every value of an unidentified item.
struct ItemValueRows {
    int32_t elementsY, powersY, propertiesY;
};
uint8_t *DrawItemValues(uint32_t *entry, uint8_t *packet, const ItemRecord &item, ItemValueRows rows,
                        SpriteDescriptor *marks);

// --- The map cursor and markers ----------------------------------------------------------------
extern int16_t MapCursorX, MapCursorZ;
// The cursor on the controlled member, in steps of 4, clamped to the map.
void CentreMapCursor();

// The key-item list's text (window 1 of tab 1).
const uint8_t *KeyItemListText();
// The marker's place on the map for the cursor; whether it is drawn there.
bool MarkerShown(const MapMarker &marker, int32_t *x, int32_t *y);
// The map picture's texture origin for the cursor.
void MapPictureRectangle(uint8_t *u, uint8_t *v);
// The map picture's quad over (16, 16)-(240, 208) from the map block's
// sheet entry at the cursor's rectangle, and its draw-mode packet.
uint8_t *DrawMapPicture(uint32_t *entry, uint8_t *packet, const SpriteDescriptor &sheet);

// --- Drawing helpers ---------------------------------------------------------------------------
// The system sprite sheet (base data), or null.
SpriteDescriptor *SystemSprites();
// Sprite n of a sheet at (x, y) in a colour, with a palette variant.
uint8_t *MenuSprite(uint32_t *entry, uint8_t *packet, SpriteDescriptor *sheet, int n, int32_t x, int32_t y,
                    uint32_t colour = COLOUR_UNMODULATED, uint32_t palette = 0);
// A number in `digits` places from the digit sheet; right-aligned keeps the
// places of leading zeros.
uint8_t *MenuNumber(uint32_t *entry, uint8_t *packet, int32_t x, int32_t y, uint32_t value, int digits,
                    bool rightAligned, uint32_t colour = COLOUR_UNMODULATED, uint32_t variant = 0);
uint8_t *MenuText(uint32_t *entry, uint8_t *packet, int32_t x, int32_t y, const void *text, int32_t count = -1,
                  uint32_t colour = COLOUR_UNMODULATED);
// Carried item `item`'s icon (field sheet 2, column item x 24, row `row` x 24).
// `strip` replaces field sheet 2 where a screen keeps its icon strip elsewhere.
uint8_t *ItemIcon(uint32_t *entry, uint8_t *packet, int item, int row, int32_t x, int32_t y, uint32_t colour,
                  SpriteDescriptor *strip = nullptr);
// Window 0 shows field text n (started once until another text replaces it).
void ShowMenuText(int n, ObjectRecord *speaker);
// Window `window` cleared and showing `text` (a text of its own).
void ShowWindowText(int window, const uint8_t *text, ObjectRecord *speaker);
// Cuts window w short: its wait and question bits cleared, its text stopped.
void CutWindowShort(int window);
bool WindowWaits(int window);

// The highlight colour and the two fixed ones.
enum : uint32_t { MENU_DIMMED = 0x404040 };


#endif
