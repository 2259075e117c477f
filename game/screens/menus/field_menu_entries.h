// The entry points of the in-field party menu (depot and exchange), the
// item offer of the appraiser and the party-wide restore of the town map
// set, and the layer the menu is drawn in while the field is paused.
#ifndef GAME_SCREENS_MENUS_FIELD_MENU_ENTRIES_H
#define GAME_SCREENS_MENUS_FIELD_MENU_ENTRIES_H

#include <stdint.h>
#include "drawing/drawing.h"
#include "base/object_record.h"
#include "base/pads.h"

enum { FIELD_MENU_FULL = 0, FIELD_MENU_SHORT = 1 };
enum { MEMBER_MENU_CURSOR = 0x2BC };   // member block byte: the remembered menu cursor

struct FieldMenuState {
    int32_t member;      // the menu's member (0-3)
    int32_t mode;        // FIELD_MENU_FULL or FIELD_MENU_SHORT
    int32_t cursor;
    int32_t page;
    int32_t currencySlot;  // item slot of the member's exchange currency, -1 none
};
extern FieldMenuState FieldMenu;
// The sprite behind the menu (null: none), from the state data.
extern SpriteDescriptor *FieldMenuBackground;

// The name of the item OfferNextItem last offered, as the map's texts
// insert it (text buffer 1), and where the menu shows its picture.
extern uint8_t OfferedItemName[17];
extern int32_t MenuPictureX, MenuPictureY, MenuPictureItem;

// Hook: every member healed and cleared of its status; the map counts as a
// save place (save point 0).
uint8_t *RestoreWholeParty(uint32_t *table, uint8_t *packet, ObjectRecord *object, PadEventRecord *pad);
// Call-outs: 0 when an item was offered, 1 when none is left.
int32_t OfferNextItem(ObjectRecord *member, int32_t argument);
int32_t OpenFieldMenu(ObjectRecord *member, int32_t argument);
int32_t OpenShortFieldMenu(ObjectRecord *member, int32_t argument);
// Paused-frame hook: the menu body inside a scaled layer.
uint8_t *DrawFieldMenuLayer(uint32_t *table, uint8_t *packet, ObjectRecord *object, PadEventRecord *pad);
// Sprites of the state's first sprite list beside message windows: 4-byte
// entries (window, sprite entry, x and y offsets), ended by a zero word;
// `sheet` another of the state's sprite lists.
uint8_t *DrawWindowPictures(uint32_t *entry, uint8_t *packet, const uint8_t *list, int sheet = 0);
// One frame of the menu (input, step, drawing); the depot and exchange.
uint8_t *FieldMenuBody(uint32_t *entry, uint8_t *packet, ObjectRecord *member, PadEventRecord *pad);

#endif
