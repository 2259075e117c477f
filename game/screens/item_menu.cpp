// The item menu's entry, its frame loop and its main menu.
#include "screens/item_menu.h"
#include <string.h>
#include "console/graphics.h"
#include "base/globals.h"
#include "base/data_block.h"
#include "drawing/draw_2d.h"
#include "drawing/drawing.h"
#include "base/event_log.h"
#include "screens/menus/field_menu_entries.h"
#include "screens/menus/member_pages.h"
#include "drawing/message.h"
#include "base/objects.h"
#include "screens/menus/system_menu.h"
#include "platform/config.h"
#include "platform/input.h"
#include "platform/music.h"
#include "platform/sound.h"
#include "screens/auction.h"
#include "screens/screens.h"
#include "drawing/frames.h"

// Runs the item menu as one frame loop that lasts until GameState names another state. Each pass
// reads the leading pad, hands it to the sub-screen chosen by ItemMenu.subScreen, then runs the
// two message windows and adds the backdrop, all inside the scaled layer. Sub-screens pass control
// on by changing ItemMenu, which the next pass acts on. ItemMenu.busy guards the way out, and the
// texts, sheets and panels come from the level's state block, with null or no drawing where an
// entry is missing.
ItemMenuState ItemMenu;

enum { MAIN_ENTRIES = 3, POINTER_SPRITE = 24, SLOT_PANEL_LISTS = 0xCC };
// The kept mask clears the bits 0x18007086. The bits set afterwards all lie inside the kept ones,
// so setting them brings back none of those cleared.
enum : uint32_t { MEMBER_FLAGS_KEPT = 0xE7FF8F79, MEMBER_FLAGS_MENU = 0x80800E00 };

static const uint8_t ClearText[] = "\x0c";
// The order is that of mainCursor. The hex escape ends at the "r" because that is no hex digit;
// before a letter from a to f it would swallow that letter, and the string would have to be split.
static const char *const MainEntries[MAIN_ENTRIES] = {"Invertaire", "Ench\xe8re", "Quitter"};

// Menu text n, or null when the block's list has no such entry.
static const uint8_t *ItemMenuText(int n)
{
    DataBlock *block = LevelBlock(LEVEL_STATE);
    bool listed = n >= 0 && block && BlockSlot(block, SLOT_TEXTS) && n < ListLength(block, SLOT_TEXTS, 4);
    return listed ? BlockText(LEVEL_STATE, n) : nullptr;
}

// Callers ask for their text in every frame, so a repeated number must return early or the message
// would start over each time. The number -1 is never listed and so empties the window.
void ShowItemMenuText(int n)
{
    if (ItemMenu.shownText == n) return;
    ItemMenu.shownText = n;
    LogGameEvent("item menu text %d", n);
    // A text the block does not have shows as an empty window.
    const uint8_t *text = ItemMenuText(n);
    StartMessage(text ? text : ClearText, nullptr, MessageWindowAt(0), nullptr);
}

static void OpenItemWindow(int n, int x, int y, int width, int height)
{
    MessageWindow *window = MessageWindowAt(n);
    InitMessageWindow(window, 12, (uint8_t)(4 * n));
    window->x = (int16_t)x, window->y = (int16_t)y, window->width = (int16_t)width, window->height = (int16_t)height;
    StartMessage(ClearText, nullptr, window, nullptr);
}

// A confirm only raises releaseWait; the choice is carried out in a later frame, once no key is
// held, so the same key press cannot act in the next screen. While it waits, the entries and the
// pointer are not drawn.
uint8_t *RunItemMainMenu(uint32_t *entry, uint8_t *packet, PadEventRecord *pad)
{
    ShowItemMenuText(ITEM_TEXT_MAIN);
    if (ItemMenu.releaseWait) {
        // The choice waits until every key is let go; frames go on meanwhile.
        if (pad->held) return packet;
        ItemMenu.releaseWait = 0;
        // Cursor 0 and 1 equal ITEM_VIEWER and ITEM_CHOICE, so the entry order and those enum
        // values must change together. Cursor 2 matches no sub-screen; the changed GameState ends
        // the loop at the next pass.
        ItemMenu.subScreen = ItemMenu.mainCursor;
        if (ItemMenu.mainCursor == 0) {
            ItemMenu.viewerStep = VIEW_LIST;
        } else if (ItemMenu.mainCursor == 1) {
            StartParticipantChoice();
        } else {
            GameState = STATE_TITLE;
        }
        return packet;
    }
    if (pad->repeat & (MENU_UP | MENU_DOWN)) {
        // Up adds 2 instead of subtracting 1, which keeps the remainder from going negative: from
        // 0 it gives 2, and Down from 2 gives 0. With both bits set Up wins.
        int step = pad->repeat & MENU_UP ? MAIN_ENTRIES - 1 : 1;
        ItemMenu.mainCursor = (ItemMenu.mainCursor + step) % MAIN_ENTRIES;
        pad->repeat &= (uint16_t)~(MENU_UP | MENU_DOWN);
        PlayCursorSound();
        LogGameEvent("item menu cursor %d", ItemMenu.mainCursor);
    }
    if (pad->pressed & MENU_CONFIRM) {
        pad->pressed &= (uint16_t)~MENU_CONFIRM;
        PlayConfirmSound();
        ItemMenu.releaseWait = 1;
        LogGameEvent("item menu choice %d", ItemMenu.mainCursor);
    }
    for (int i = 0; i < MAIN_ENTRIES; i++) {
        packet = MenuText(entry, packet, 100, 44 + 12 * i, MainEntries[i]);
    }
    return MenuSprite(entry, packet, SystemSprites(), POINTER_SPRITE, 84, 40 + 12 * ItemMenu.mainCursor);
}

// Null when the list is too short, so a caller must be ready for it; sheet 16 needs a list of at
// least 17 entries.
SpriteDescriptor *ItemMenuSheet(int n)
{
    DataBlock *block = LevelBlock(LEVEL_STATE);
    if (!BlockSlot(block, SLOT_SPRITE_SHEETS) || ListLength(block, SLOT_SPRITE_SHEETS, 4) <= n) return nullptr;
    return (SpriteDescriptor *)ListAddress(block, SLOT_SPRITE_SHEETS, n, 4);
}

uint8_t *DrawItemMenuDecorations(uint32_t *entry, uint8_t *packet)
{
    DataBlock *block = LevelBlock(LEVEL_STATE);
    if (!block || !BlockSlot(block, SLOT_PANEL_LISTS) || ListLength(block, SLOT_PANEL_LISTS, 4) < 1) return packet;
    return DrawWindowPictures(entry, packet, ListAddress(block, SLOT_PANEL_LISTS, 0, 4), ITEM_SHEET_PANELS);
}

// Without this the next screen would still be drawn with the layer switched on.
static void LeaveItemMenu()
{
    ItemMenuFlag = 0;
    ScaledLayerSwitch = 0;
}

void RunItemMenu()
{
    ItemMenu = {};
    // Zero is a real value in these three fields: the viewer, a flow holding the pads, and menu
    // text 0. They therefore need -1 after the clearing above.
    ItemMenu.subScreen = ITEM_MAIN;
    ItemMenu.busy = -1;
    ItemMenu.shownText = -1;
    LoadScreenGraphics();
    // The windows draw from this block's sheet, never from the one the last
    // screen's block left behind (its place now holds this block).
    MessageWindowSheet = ItemMenuSheet(ITEM_SHEET_WINDOW);
    uint32_t *table, *last;
    uint8_t *packet;
    BeginFrame(&table, &last, &packet);
    EndFrame(&table, &last, &packet, 3, 1);
    PartySize = 0;
    PartyRecords[0].flags = (PartyRecords[0].flags & MEMBER_FLAGS_KEPT) | MEMBER_FLAGS_MENU;
    for (int m = 0; m < 4; m++) {
        MemberControls[m].spellLength = (uint8_t)m;
        MemberControls[m].carry = 0;
    }
    PlayMusicTrack(ITEM_MENU_MUSIC);
    ResetPads(0);
    OpenItemWindow(0, 24, 168, 208, 48);
    OpenItemWindow(1, 24, 8, 208, 24);
    if (const uint8_t *title = ItemMenuText(ITEM_TEXT_TITLE)) {
        StartMessage(title, nullptr, MessageWindowAt(1), nullptr);
    }
    LogGameEvent("item menu ready");

    for (;;) {
        ItemMenuFlag = 1;  // only the first pad is read; the auction hands it round
        PadEventRecord *pad = LeadingPad();
        // Both keys must arrive in the same frame's pressed bits, and no sub-flow may be holding
        // the pads, so a load or an auction is not left halfway.
        if ((pad->pressed & (MENU_SELECT | MENU_START)) == (MENU_SELECT | MENU_START) && ItemMenu.busy == -1) {
            GameState = STATE_TITLE;
        }
        // Tested after the key check and before drawing, so it also catches the main menu's quit
        // entry from the pass before.
        if (GameState != STATE_ITEM_MENU) break;
        bool small = SmallScreenSetting || PictureSizeSetting < 8;
        ScaledLayerSwitch = 1;
        ScaledLayerOffsetX = small ? 160 : 0;
        // Twelve for each step below 11: size 8 with the small screen set gives 36, size 5 gives
        // 72, and size 11 gives 0.
        ScaledLayerOffsetY = small ? (11 - PictureSizeSetting) * 12 : 0;
        packet = BeginScaledLayer(last, packet);
        switch (ItemMenu.subScreen) {
        case ITEM_MAIN:
            packet = RunItemMainMenu(last, packet, pad);
            break;
        case ITEM_VIEWER:
            packet = RunInventoryViewer(last, packet, pad);
            break;
        case ITEM_CHOICE:
            packet = ChooseAuctionParticipants(last, packet, pad);
            break;
        case ITEM_AUCTION:
            packet = RunAuction(last, packet, pad);
            break;
        case ITEM_WRITE_BACK:
            // A refusal's text stays until the player has read it; then the
            // seller choice again, the changed characters still loaded, where
            // cancel tries the write-back once more.
            if (!ItemMenu.writeRefused) {
                ItemMenu.writeRefused = !WriteBackAuctionCharacters();
                if (!ItemMenu.writeRefused) {
                    ItemMenu.subScreen = ITEM_MAIN;
                    ItemMenu.busy = -1;
                }
            } else if (!WindowWaits(0)) {
                ItemMenu.writeRefused = 0;
                ItemMenu.subScreen = ITEM_AUCTION;
                Auction.step = AUCTION_SELLER;
            }
            break;
        }
        // Run after the sub-screen, so that a text it has just started already advances in this
        // frame.
        for (int w = 0; w < 2; w++) {
            packet = RunMessageText(packet, MessageWindowAt(w));
            packet = UpdateMessageWindow(last, packet, MessageWindowAt(w));
        }
        // Linked after the sub-screen and the windows, and so drawn before them, which puts it
        // behind both.
        SpriteDescriptor *backdrop = ItemMenuSheet(ITEM_SHEET_BACKDROP);
        if (backdrop) {
            SpriteDrawRecord record = {backdrop, COLOUR_UNMODULATED, 128, 112, 0x1420, 0x1149, 0};
            packet = AddScaledSpritePacket(last, packet, &record, 0);
            packet = AddDrawModePacket(last, packet, &record);
        }
        packet = EndScaledLayer(last, packet);
        EndFrame(&table, &last, &packet, 3, 1);
    }
    LeaveItemMenu();
}
