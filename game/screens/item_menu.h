// Game state 6, the item menu: an inventory viewer of saved characters and
// an auction between them, worked on the save files outside field play.
#ifndef GAME_SCREENS_ITEM_MENU_H
#define GAME_SCREENS_ITEM_MENU_H

#include <stdint.h>
#include "base/party_records.h"
#include "base/pads.h"
#include "party/save_file.h"
#include "screens/menus/system_menu.h"
#include "platform/input.h"
#include "platform/card.h"

enum ItemSubScreen { ITEM_MAIN = -1, ITEM_VIEWER = 0, ITEM_CHOICE = 1, ITEM_AUCTION = 3, ITEM_WRITE_BACK = 4 };
enum ViewerStep { VIEW_DAMAGED = -1, VIEW_LIST = 0, VIEW_CHOOSE = 1, VIEW_LOAD = 5, VIEW_SHOW = 8 };

struct ItemMenuState {
    int32_t subScreen;      // ItemSubScreen
    int32_t busy;           // -1 while no sub-flow holds the pads
    int32_t mainCursor;     // 0-2
    int32_t viewerStep;     // ViewerStep
    int32_t newStep;        // raised for the frame the viewer step changed
    int32_t listCursor, listScroll;
    int32_t itemScroll;
    int32_t changedBits;    // one per loaded character changed by the auction
    int32_t tapMask;
    int32_t releaseWait;    // the main menu waits for every key to be let go
    int32_t shownText;      // the window-0 text last started, -1 none
    int32_t writeRefused;   // the write-back's refusal text waits for the player
};
extern ItemMenuState ItemMenu;

enum {
    ITEM_MENU_MUSIC = 37,
    ITEM_TEXT_DAMAGED = 9,
    ITEM_TEXT_TITLE = 13,
    ITEM_TEXT_MAIN = 50,
    ITEM_TEXT_SELLER = 57,
    ITEM_TEXT_ITEM = 58,
    ITEM_TEXT_BIDS = 59,
    ITEM_TEXT_TIE = 60,
    ITEM_TEXT_FULL = 61,
    ITEM_TEXT_NOT_WRITTEN = 62,   // the write-back refused: nothing was changed
    ITEM_LINE_SIZE = 22,
    ITEM_NAME_SHOWN = 11,
    ITEM_LIST_LINES = 6,
    ITEM_VIEWER_LINES = 7,
    ITEM_STACK_CAP = 99,
    ITEM_CARRIED_MAX = 403,
    MENU_SELECT = 0x0001,
    MENU_SOLO_STEP = 0x2000,
    VIEW_ITEMS = MEMBER_ITEM_COUNT + SAVE_STORE_ITEMS,
};
// The staging area's items: ten carried, then the file's twelve stored.
enum : uint32_t { MEM_VIEW_ITEMS = 0x1B0000, MEM_VIEW_STORE = 0x1B1900 };

// One list line per listed save file; the marks of the auction (0, or the
// order 1-4 the file was marked in) and their count.
extern char ItemFileLines[CARD_FILES][ITEM_LINE_SIZE + 1];
extern uint8_t ItemFileMarks[CARD_FILES];
extern int32_t ItemFileMarkCount;

void RunItemMenu();

// The list line of a record: the name cut at 11 and padded, the class's
// four letters, "N" and the level.
void ItemFileLine(const CharacterRecord *record, char line[ITEM_LINE_SIZE + 1]);
// Reads the card directory and every file's record into block 0 for its
// line ("--------" when it does not open); answers the number of files.
int BuildItemFileList();
// Moves the list cursor by the repeat byte's Up/Down (six lines shown); logs
// it when it moves and in the list's first frame.
void MoveItemListCursor(const PadEventRecord *pad, int files, bool first);
// Reads listed file `file` whole into block `block` and the staging store:
// false when it is not a whole three-block save, a read fails, or the
// record's checksum differs from its copy or from the sum of its bytes.
bool LoadSavedCharacter(int file, int block);
// Stored usable items equal to a carried one (name and trigger event) join
// it, up to 99 a stack; the stored ones are cleared.
void MergeStoredItems(ItemRecord carried[MEMBER_ITEM_COUNT], ItemRecord stored[SAVE_STORE_ITEMS]);

uint8_t *RunItemMainMenu(uint32_t *entry, uint8_t *packet, PadEventRecord *pad);
uint8_t *RunInventoryViewer(uint32_t *entry, uint8_t *packet, PadEventRecord *pad);
uint8_t *DrawItemFileList(uint32_t *entry, uint8_t *packet);
// Sprite sheet n of the menu's block, or null.  Sheet 0 holds the backdrop
// (entry 0), the equipped mark (6) and the property icons (48); 2 the
// portraits by class byte; 3 the item icon strip; 5 the panels; 16, where
// the field keeps it, the message windows' frame and background pieces.
enum { ITEM_SHEET_BACKDROP = 0, ITEM_SHEET_PORTRAITS = 2, ITEM_SHEET_ICONS = 3, ITEM_SHEET_PANELS = 5,
       ITEM_SHEET_WINDOW = 16 };
struct SpriteDescriptor;
SpriteDescriptor *ItemMenuSheet(int n);
// Loaded character `member`'s portrait at (x, y) in its colour variant;
// the portrait at (32, 48) with the name above it.
uint8_t *DrawItemMenuPortrait(uint32_t *entry, uint8_t *packet, int member, int32_t x, int32_t y, uint32_t colour);
uint8_t *DrawItemMenuCharacter(uint32_t *entry, uint8_t *packet, int member);
// The panels beside the two windows: the state's panel list 0, from sheet 5.
uint8_t *DrawItemMenuDecorations(uint32_t *entry, uint8_t *packet);
// Window 0 shows menu text n once until another replaces it.
void ShowItemMenuText(int n);

#endif
