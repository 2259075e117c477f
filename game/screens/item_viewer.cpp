// The item menu's file list and its inventory viewer: one saved character's
// carried items, its stored stacks merged into them, the file untouched.
#include "screens/item_menu.h"
#include <stdio.h>
#include <string.h>
#include "console/graphics.h"
#include "base/globals.h"
#include "drawing/draw_2d.h"
#include "base/event_log.h"
#include "field/grid_queries.h"
#include "base/memory_map.h"
#include "screens/menus/member_pages.h"
#include "drawing/textures.h"
#include "platform/sound.h"

// Lists the saved characters and shows the items of one of them. RunInventoryViewer is called once
// a frame and moves through its steps: build the list, choose a file, load it, then show it or
// report it damaged, and back to the main menu. Member block 0 is the working record throughout:
// building the list overwrites it with one file after another, and the load fills it again. The
// list lines, cursor and marks are shared state that outlives a call, so the list step must run
// before the list is drawn.
char ItemFileLines[CARD_FILES][ITEM_LINE_SIZE + 1];
uint8_t ItemFileMarks[CARD_FILES];
int32_t ItemFileMarkCount;

// Four characters each, padded with a space where needed, so that the "N" of the level stays in
// one column.
static const char ClassLetters[8][5] = {"Gue.", "Pre.", "Vol.", "Mag.", "Cha.", "Elf ", "Nai.", "Lut."};
static const char UnreadLine[] = "--------";
enum { POINTER_SPRITE = 24, SAVE_BLOCKS = 3, ICON_TEXTURE_WORD = 62 };

// The copy stops at 11 characters, so the record's name needs no terminator within them. "Robin"
// of class 0 at level 5 gives "Robin", six spaces, then "Gue.N5". Name, class and "N" take 16 of
// the 22 characters, leaving six for the level. The mask keeps the class within the eight entries.
void ItemFileLine(const CharacterRecord *record, char line[ITEM_LINE_SIZE + 1])
{
    char name[ITEM_NAME_SHOWN + 1];
    int n = 0;
    while (n < ITEM_NAME_SHOWN && record->name[n]) {
        name[n] = (char)record->name[n];
        n++;
    }
    name[n] = 0;
    snprintf(line, ITEM_LINE_SIZE + 1, "%-11s%sN%d", name, ClassLetters[record->classByte & 7], record->level);
}

int BuildItemFileList()
{
    ReadCardDirectory();
    CharacterRecord *record = MemberCharacterRecord(0);
    for (int file = 0; file < CardDir.fileCount; file++) {
        SetCardFileName(CardEntries[file].name);
        int handle = PS_open(CardPath, CARD_OPEN_READ);
        bool read = false;
        if (handle != -1) {
            // A short read counts as a failure, since the line would otherwise mix this file with
            // the record read before it.
            read = PS_read(handle, record, SAVE_RECORD_SIZE) == SAVE_RECORD_SIZE;
            PS_close(handle);
        }
        if (read) {
            ItemFileLine(record, ItemFileLines[file]);
        } else {
            // An unreadable file keeps its row, so a row number remains the index into CardEntries
            // that LoadSavedCharacter takes.
            snprintf(ItemFileLines[file], ITEM_LINE_SIZE + 1, "%s", UnreadLine);
        }
        LogGameEvent("item list %d %s", file, ItemFileLines[file]);
    }
    return CardDir.fileCount;
}

// The cursor stops at both ends, and the scroll follows just far enough to keep it in view: moving
// from 5 to 6 with scroll 0 makes the scroll 1. Down wins when both bits are set. An empty list
// never moves.
void MoveItemListCursor(const PadEventRecord *pad, int files, bool first)
{
    int was = ItemMenu.listCursor;
    if ((pad->repeat & MENU_DOWN) && ItemMenu.listCursor < files - 1) {
        ItemMenu.listCursor++;
        if (ItemMenu.listCursor > ItemMenu.listScroll + ITEM_LIST_LINES - 1) {
            ItemMenu.listScroll = ItemMenu.listCursor - (ITEM_LIST_LINES - 1);
        }
        PlayCursorSound();
    } else if ((pad->repeat & MENU_UP) && ItemMenu.listCursor > 0) {
        ItemMenu.listCursor--;
        if (ItemMenu.listCursor < ItemMenu.listScroll) ItemMenu.listScroll = ItemMenu.listCursor;
        PlayCursorSound();
    }
    if (first || was != ItemMenu.listCursor) LogGameEvent("item file cursor %d", ItemMenu.listCursor);
}

static ItemRecord *ViewItems() { return (ItemRecord *)GameMemory(MEM_VIEW_ITEMS); }
// UploadViewIcons runs on from the carried items into these, so the two addresses must stay
// exactly ten records apart: 0x1900 bytes, or 0x280 a record.
static ItemRecord *ViewStore() { return (ItemRecord *)GameMemory(MEM_VIEW_STORE); }

// The record is read straight into the member block, so after a false answer that block may hold
// damaged data and must not be used. The staging store is written only once all checks have
// passed.
bool LoadSavedCharacter(int file, int block)
{
    // Only a whole save of three blocks is read: a shorter file has no
    // item store, a longer one would not fit the room behind the record.
    if (file < 0 || file >= CardDir.fileCount || CardEntries[file].size != SAVE_BLOCKS) return false;
    static uint8_t tail[SAVE_FILE_SIZE - SAVE_RECORD_SIZE];
    CharacterRecord *record = MemberCharacterRecord(block);
    // A file that does not open leaves the block with a checksum of 0 instead of the previous
    // character's.
    record->checksum = 0;
    SetCardFileName(CardEntries[file].name);
    int handle = CardFileOpen(CardPath, CARD_OPEN_READ);
    if (handle < 0) return false;
    bool read = CardFileRead(handle, record, SAVE_RECORD, SAVE_RECORD_SIZE) >= 0 &&
                CardFileRead(handle, tail, SAVE_ITEM_STORE, sizeof tail) >= 0;
    CardFileClose(handle);
    if (!read) return false;
    int32_t copy;
    // The tail copy repeats the record from SAVE_TAIL on, so the checksum lies as far into the
    // copy as it does beyond SAVE_TAIL. SAVE_ITEM_STORE is taken off because the buffer starts
    // there and not at the start of the file. Copying the bytes avoids any demand on alignment.
    memcpy(&copy, tail + SAVE_TAIL_COPY - SAVE_ITEM_STORE + SAVE_CHECKSUM_BYTES - SAVE_TAIL, sizeof copy);
    // Both tests are needed: equal checksums do not show damage elsewhere in the record, and a
    // sound record does not vouch for the tail.
    if (copy != record->checksum || !RecordChecksumMatches(record)) return false;
    // The store and the tail copy go to the staging store; the name list is
    // only read so that the whole file is checked.
    memcpy(ViewStore(), tail, SAVE_RECORD_SIZE);
    return true;
}

// A stored stack joins the first carried match only. Stored items without a match, or not usable,
// stay in the store and are not added to the carried ones.
void MergeStoredItems(ItemRecord carried[MEMBER_ITEM_COUNT], ItemRecord stored[SAVE_STORE_ITEMS])
{
    for (int s = 0; s < SAVE_STORE_ITEMS; s++) {
        ItemRecord &kept = stored[s];
        if (!kept.present || !(kept.itemFlags & ITEM_USABLE)) continue;
        for (int c = 0; c < MEMBER_ITEM_COUNT; c++) {
            ItemRecord &item = carried[c];
            // The comparison starts at the record's first byte, so the name must remain its first
            // field.
            if (item.present && !memcmp(&item, &kept, ITEM_NAME_SIZE) && item.triggerEvent == kept.triggerEvent) {
                // Added as int, so the sum cannot wrap before the cap: 95 and 10 make 105, kept as
                // 99.
                int count = item.count + kept.count;
                item.count = (uint16_t)(count > ITEM_STACK_CAP ? ITEM_STACK_CAP : count);
                memset(&kept, 0, sizeof kept);
                break;
            }
        }
    }
}

// The 22 staged items' colours and icons into video memory.
static void UploadViewIcons()
{
    ItemRecord *items = ViewItems();
    for (int i = 0; i < VIEW_ITEMS; i++) {
        // Sixteen palettes to a line and ten icons to a row. Item 17 has its colours at (16, 509)
        // and its icon at (1002, 160). An icon is 6 words wide, which holds 24 pixels of four
        // bits.
        Rect16 colours = {(int16_t)(16 * (i & 15)), (int16_t)(508 + i / 16), 16, 1};
        Rect16 icon = {(int16_t)(960 + 6 * (i % 10)), (int16_t)(136 + 24 * (i / 10)), 6, 24};
        PS_LoadImage(&colours, items[i].palette);
        PS_LoadImage(&icon, items[i].icon);
    }
}

// The flag lasts until the next call of RunInventoryViewer, which then knows it is in the step's
// first frame.
static void SetViewerStep(int step)
{
    ItemMenu.viewerStep = step;
    ItemMenu.newStep = 1;
}

// Setting busy back to -1 lets Select and Start leave the menu again.
static void LeaveViewer()
{
    ItemMenu.viewerStep = VIEW_LIST;
    ItemMenu.subScreen = ITEM_MAIN;
    ItemMenu.busy = -1;
}

uint8_t *DrawItemMenuPortrait(uint32_t *entry, uint8_t *packet, int member, int32_t x, int32_t y, uint32_t colour)
{
    return MenuSprite(entry, packet, ItemMenuSheet(ITEM_SHEET_PORTRAITS), MemberCharacterRecord(member)->classByte, x, y,
                      colour, BlockByte(MemberBlockRecord(member), BLOCK_COLOUR));
}

uint8_t *DrawItemMenuCharacter(uint32_t *entry, uint8_t *packet, int member)
{
    packet = DrawItemMenuPortrait(entry, packet, member, 32, 48, COLOUR_UNMODULATED);
    CharacterRecord *record = MemberCharacterRecord(member);
    return MenuText(entry, packet, 32, 28, record->name, (int32_t)sizeof record->name);
}

uint8_t *DrawItemFileList(uint32_t *entry, uint8_t *packet)
{
    for (int k = 0; k < ITEM_LIST_LINES; k++) {
        int i = ItemMenu.listScroll + k;
        if (i >= CardDir.fileCount) break;
        int32_t y = 38 + 20 * k;
        bool marked = ItemFileMarks[i] != 0;
        TextureWordAt(ICON_TEXTURE_WORD) = {0x000F, (uint16_t)((510 + i / 16) << 6 | (16 * (i % 16)) >> 4)};
        SpriteDescriptor icon = {(uint8_t)(16 * (i % 16)), (uint8_t)(64 * (i / 16) + 32), 16, 16, 0, 0,
                                 ICON_TEXTURE_WORD, 0};
        SpriteDrawRecord record = {&icon, COLOUR_UNMODULATED, 40, y, 4096, 4096, 0};
        packet = AddSpritePacket(entry, packet, &record, marked ? 0 : 3);
        // Added after the sprite because packets linked last draw first, and the draw mode must be
        // in force when the sprite is drawn.
        packet = AddDrawModePacket(entry, packet, &record);
        packet = MenuText(entry, packet, 70, y + 4, ItemFileLines[i], ITEM_LINE_SIZE,
                          marked ? (uint32_t)COLOUR_UNMODULATED : (uint32_t)MENU_DIMMED);
        if (i == ItemMenu.listCursor) packet = MenuSprite(entry, packet, SystemSprites(), POINTER_SPRITE, 20, y + 2);
    }
    return packet;
}

static uint8_t *DrawViewedItems(uint32_t *entry, uint8_t *packet)
{
    PartyMemberBlock *block = MemberBlockRecord(0);
    int lines = 0;
    // The scroll counts item slots, while lines counts only the items present, so an empty slot
    // leaves no gap on the screen.
    for (int i = ItemMenu.itemScroll; i < MEMBER_ITEM_COUNT && lines < ITEM_VIEWER_LINES; i++) {
        if (!block->items[i].present) continue;
        packet = MenuText(entry, packet, 104, 44 + 12 * lines, GetItemName((const uint8_t *)&block->items[i]));
        lines++;
    }
    int carried = RebuildCarriedItems(block);
    packet = MenuNumber(entry, packet, 32, 144, (uint32_t)carried, 3, true);
    packet = MenuText(entry, packet, 56, 144, "/");
    return MenuNumber(entry, packet, 64, 144, ITEM_CARRIED_MAX, 3, true);
}

uint8_t *RunInventoryViewer(uint32_t *entry, uint8_t *packet, PadEventRecord *pad)
{
    bool entered = ItemMenu.newStep != 0;
    // Cleared before the switch, so that a step change made below stays raised for the next frame.
    ItemMenu.newStep = 0;
    switch (ItemMenu.viewerStep) {
    case VIEW_LIST:
        // Keeps Select and Start from ending the menu while the viewer runs.
        if (ItemMenu.busy == -1) ItemMenu.busy = 0;
        ResetPads(0);
        // The auction draws the same list with its marks. Clearing them here makes all rows appear
        // unmarked in the viewer.
        memset(ItemFileMarks, 0, sizeof ItemFileMarks);
        ItemFileMarkCount = 0;
        if (BuildItemFileList() == 0) {
            LeaveViewer();
            break;
        }
        ShowItemMenuText(-1);
        ItemMenu.listCursor = ItemMenu.listScroll = 0;
        SetViewerStep(VIEW_CHOOSE);
        break;
    case VIEW_CHOOSE: {
        MoveItemListCursor(pad, CardDir.fileCount, entered);
        if (pad->pressed & MENU_CONFIRM) {
            PlayConfirmSound();
            SetViewerStep(VIEW_LOAD);
        } else if (pad->pressed & MENU_CANCEL) {
            PlayCancelSound();
            LeaveViewer();
        }
        // Taken out of the pad after use, so nothing later in the frame acts on the same press.
        pad->pressed &= (uint16_t)~(MENU_CONFIRM | MENU_CANCEL);
        packet = DrawItemFileList(entry, packet);
        break;
    }
    case VIEW_LOAD:
        if (entered) break;  // the load runs in the frame after the step changed
        if (!LoadSavedCharacter(ItemMenu.listCursor, 0)) {
            LogGameEvent("item file %d refused", ItemMenu.listCursor);
            ShowItemMenuText(ITEM_TEXT_DAMAGED);
            SetViewerStep(VIEW_DAMAGED);
            break;
        }
        UploadPartyItemIcons();
        // The merge comes before the copy and the icon upload, so the staged items already have
        // the merged counts and the emptied stored slots.
        MergeStoredItems(MemberBlockRecord(0)->items, ViewStore());
        memcpy(ViewItems(), MemberBlockRecord(0)->items, sizeof MemberBlockRecord(0)->items);
        UploadViewIcons();
        RebuildCarriedItems(MemberBlockRecord(0));
        ItemMenu.itemScroll = 0;
        LogGameEvent("item file %d loaded", ItemMenu.listCursor);
        SetViewerStep(VIEW_SHOW);
        break;
    case VIEW_DAMAGED:
        // The damaged text stays until the window no longer waits, and then the viewer closes
        // without showing block 0.
        if (!WindowWaits(0)) LeaveViewer();
        break;
    case VIEW_SHOW: {
        if (entered) ShowItemMenuText(-1);
        int carried = RebuildCarriedItems(MemberBlockRecord(0));
        if (pad->pressed & (MENU_CONFIRM | MENU_CANCEL)) {
            if (pad->pressed & MENU_CANCEL) {
                PlayCancelSound();
            } else {
                PlayConfirmSound();
            }
            pad->pressed &= (uint16_t)~(MENU_CONFIRM | MENU_CANCEL);
            LeaveViewer();
            break;
        }
        // Stops with the last seven in view: with ten carried the scroll reaches 3, since 10 is
        // not above 3 + 7.
        if ((pad->repeat & MENU_DOWN) && carried > ItemMenu.itemScroll + ITEM_VIEWER_LINES) {
            ItemMenu.itemScroll++;
            PlayCursorSound();
        } else if ((pad->repeat & MENU_UP) && ItemMenu.itemScroll > 0) {
            ItemMenu.itemScroll--;
            PlayCursorSound();
        }
        packet = DrawItemMenuCharacter(entry, packet, 0);
        packet = DrawViewedItems(entry, packet);
        break;
    }
    }
    return packet;
}
