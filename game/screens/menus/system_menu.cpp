// The system menu: its frame (tab switch, windows, backdrop) and tab 5,
// saving and quitting.
#include "screens/menus/system_menu.h"
#include <string.h>
#include "console/graphics.h"
#include "field/collision.h"
#include "base/globals.h"
#include "base/data_block.h"
#include "screens/menus/depot_menu.h"
#include "drawing/draw_2d.h"
#include "base/event_log.h"
#include "scripts/event_scripts.h"
#include "field/field.h"
#include "field/field_hud.h"
#include "screens/menus/field_menus.h"
#include "screens/menus/member_pages.h"
#include "drawing/message.h"
#include "base/object_helpers.h"
#include "base/objects.h"
#include "party/save_file.h"
#include "platform/card.h"
#include "platform/config.h"
#include "platform/sound.h"
#include "scripts/trigger_zones.h"

// Opens, runs and closes the system menu and handles its save and quit tab. CheckSystemMenuStart
// opens it for the first able member whose pad pressed start; from then on RunSystemMenu sets up
// the scaled layer and calls SystemMenuFrame, which switches tabs, runs the current tab, shapes
// and draws the windows and adds the backdrop. Saving is a chain of steps in SystemMenu.saveStep,
// advanced once a frame while CheckCard watches the card. The field's windows 0-3 are borrowed, so
// their shapes are kept at opening and put back at closing.
SystemMenuState SystemMenu;

// Field texts of the menu (the depot's card texts are shared).
enum {
    TEXT_TOP_CHOICE = 188, TEXT_QUIT = 190, TEXT_SAVE_TAB = 223, TEXT_QUIT_QUESTION = 240,
    TEXT_CHOOSE_MEMBER = 241, TEXT_CARD_ACCESS = 243, TEXT_CARD_ERROR = 244, TEXT_NO_CARD = 245,
};
enum { QUIT_ANSWER = 63 };   // the script variable the question answers into
enum { SYSTEM_CURSOR = 24, SYSTEM_SLOT_MARKER = 25 };
enum { PORTRAIT_SHEET = 1, PORTRAIT_FIRST = 4, NAME_LETTERS = 8 };
enum { RECORD_CARD_SLOT = 0x2BC, RECORD_COLOUR = 0x2BD, CHARACTER_PALETTE_WORDS = 36 };
// Either bit of UNABLE keeps a member's start button from opening the menu.
enum : uint32_t { GREY = 0x808080, UNABLE = OBJ_KNOCKED_OUT | 0x10000u };
enum { MERGED_FLAG_EMBLEMS = 12 };

// --- Tabs ------------------------------------------------------------------------------------------

static bool KeyItemsHeld()
{
    // These four bytes are the same 32 bits that the key item list walks, so the tab is offered
    // only when that list has an entry.
    return (ItemBlock[0] | ItemBlock[1] | ItemBlock[2] | ItemBlock[3]) != 0;
}

// Flag 12 is bit 4 of byte 1.
static bool EmblemsHeld() { return (SystemFlagBlock[MERGED_FLAG_EMBLEMS / 8] >> (MERGED_FLAG_EMBLEMS % 8) & 1) != 0; }

int NextSystemMenuTab(int tab, int step)
{
    tab += step;
    MergePartyFlags();
    // The order of the tests lets one step pass two empty tabs. Going back from the formation with
    // neither emblems nor key items, the tab becomes emblems, then key items, then members; going
    // forward the tests run the other way round.
    if (step < 0) {
        if (tab == TAB_EMBLEMS && !EmblemsHeld()) tab = TAB_KEY_ITEMS;
        if (tab == TAB_KEY_ITEMS && !KeyItemsHeld()) tab = TAB_MEMBERS;
    } else {
        if (tab == TAB_KEY_ITEMS && !KeyItemsHeld()) tab = TAB_EMBLEMS;
        if (tab == TAB_EMBLEMS && !EmblemsHeld()) tab = TAB_FORMATION;
    }
    // Stepping off either end wraps: back from the members reaches saving, and forward from saving
    // reaches the members.
    return tab < 0 ? TAB_SAVE : tab >= SYSTEM_MENU_TABS ? TAB_MEMBERS : tab;
}

// Runs at opening and on every tab change. The -1 values mean that nothing is entered or chosen,
// so a new tab starts at its top level.
static void ResetTabState()
{
    SystemMenu.listCursor = SystemMenu.secondCursor = SystemMenu.page = 0;
    SystemMenu.actionStep = SystemMenu.chosenEntry = SystemMenu.pageEntered = -1;
    ResetMenuTabs();
}

// --- Windows ---------------------------------------------------------------------------------------

// The menu borrows the field's windows 0-3 (the members' panels): their
// panel shapes come back when it closes.
struct WindowShape {
    int16_t width, height;
    uint8_t lineWidth, listFlag;
    uint32_t frameAttribute, textLayer;
};
// There is only one set of kept shapes, so it must be filled before the menu reshapes the windows.
// CheckSystemMenuStart does so, and it returns early unless the menu is in its play state.
static WindowShape PanelShapes[4];

static void KeepPanelShapes()
{
    for (int i = 0; i < 4; i++) {
        const MessageWindow *w = MessageWindowAt(i);
        PanelShapes[i] = {w->width, w->height, w->lineWidth, w->listFlag, w->frameAttribute, w->textLayer};
    }
}

static void RestorePanelShapes()
{
    for (int i = 0; i < 4; i++) {
        MessageWindow *w = MessageWindowAt(i);
        w->width = PanelShapes[i].width;
        w->height = PanelShapes[i].height;
        w->lineWidth = PanelShapes[i].lineWidth;
        w->frameAttribute = PanelShapes[i].frameAttribute;
        w->listFlag = PanelShapes[i].listFlag;
        w->textLayer = PanelShapes[i].textLayer;
        // The text and flags are cleared, not restored, so that no message of the menu runs on in
        // a member's panel.
        w->text = nullptr;
        w->flags = 0;
    }
}

enum { MENU_WINDOW_X = 16, MENU_WINDOW_WIDTH = 224, MENU_WINDOW_LINE = 28, LIST_WINDOW_Y = 8 };

// Window 2 holds the item lists of the items and equipment pages (index 1
// and 2 of every class's page list): its text shows only while its list
// flag is up, so that no list of an earlier page stays on screen.
static void SetListWindow(int page)
{
    MessageWindow *lists = MessageWindowAt(2);
    lists->listFlag = page == 1 || page == 2;
    // Only the shown bit follows the list flag; the other bits of the layer word are kept.
    lists->textLayer = lists->listFlag ? lists->textLayer | ATTRIBUTE_SHOWN : lists->textLayer & ~ATTRIBUTE_SHOWN;
}

static void ShapeWindows(int tab)
{
    MessageWindow *list = MessageWindowAt(1), *help = MessageWindowAt(0);
    list->x = MENU_WINDOW_X;
    list->y = LIST_WINDOW_Y;
    // The members tab needs just a small list window without a frame beside its pages; the other
    // tabs get the full width with the frame shown.
    list->width = tab == TAB_MEMBERS ? 72 : 224;
    list->height = tab == TAB_MEMBERS ? 64 : 152;
    list->lineWidth = MENU_WINDOW_LINE;
    list->frameAttribute = tab != TAB_MEMBERS ? list->frameAttribute | ATTRIBUTE_SHOWN
                                              : list->frameAttribute & ~ATTRIBUTE_SHOWN;
    help->x = MENU_WINDOW_X;
    // On the map the help window stretches from y 8 to 200 and so surrounds the picture; elsewhere
    // it is a strip 40 high at y 160.
    help->y = tab == TAB_MAP ? 8 : 160;
    help->width = MENU_WINDOW_WIDTH;
    help->height = tab == TAB_MAP ? 192 : 40;
    help->lineWidth = MENU_WINDOW_LINE;
}

// The window stops waiting for the player: its wait and question bits
// cleared and its text stopped.
static void CutShort(MessageWindow *w)
{
    w->flags &= (uint8_t)~(MESSAGE_PAGE_WAIT | MESSAGE_BUTTON_WAIT | MESSAGE_RUNNING);
    // Both words lose their top byte only; the lower 24 bits stay.
    w->pageMark &= 0xFFFFFF;
    w->choiceCursor &= 0xFFFFFF;
    w->text = nullptr;
}

// Its text has run to the end (nothing left to show or answer).
static bool Finished(const MessageWindow *w)
{
    return !w->text && !(w->flags & (MESSAGE_RUNNING | MESSAGE_PAGE_WAIT | MESSAGE_BUTTON_WAIT));
}

static ObjectRecord *Speaker;
// The number of the text last started in window 0, or a negative mark. With -1 the next ShowHelp
// starts its text whatever the number; -2 is what the key items page tests for, and -3 is the
// map's cleared window.
int32_t SystemMenuText = -1;

// May be called every frame: the same number does not restart the text unless again is set, which
// the quit question and the card messages need in order to appear a second time. A missing text
// changes nothing.
static void ShowHelp(int n, bool again = false)
{
    const uint8_t *text = BlockText(LEVEL_STATE, n);
    if (!text || (SystemMenuText == n && !again)) return;
    SystemMenuText = n;
    LogGameEvent("system menu text %d", n);
    StartMessage(text, Speaker, MessageWindowAt(0), nullptr);
}

// The text depends on the member and comes from NoSaveText, so it cannot go through ShowHelp; its
// number is still recorded so that a later ShowHelp compares against it.
static void ShowNotFound(int member)
{
    SystemMenuText = TEXT_NO_SAVE_BEFORE;
    LogGameEvent("system menu text %d", TEXT_NO_SAVE_BEFORE);
    StartMessage(NoSaveText(member), Speaker, MessageWindowAt(0), nullptr);
}

// --- Card slots ------------------------------------------------------------------------------------

enum { MARKER_X = 140, MARKER_Y = 72 };

// Bit 0 stands for an adapter in port 0 and bit 1 for one in port 1, so two adapters give 3. The
// result picks the entry of CardLists.
static int TapMask()
{
    return (NormalPadBuffer.ports[0].type == PAD_PORT_ADAPTER ? 1 : 0) |
           (NormalPadBuffer.ports[1].type == PAD_PORT_ADAPTER ? 2 : 0);
}


// Works for a cursor below zero too, as -1 of 4 gives 3. The count must not be 0.
static int WrapSlot(int cursor, int count) { return ((cursor % count) + count) % count; }

// --- Saving --------------------------------------------------------------------------------------

int SaveMemberInField(int member, const ObjectRecord *object)
{
    member &= 3;
    const CharacterRecord *record = MemberCharacterRecord(member);
    static CharacterRecord prepared;
    // All changes go into a copy, so the member's live record keeps its own title, place and
    // markers whether or not the write succeeds.
    memcpy(&prepared, record, sizeof prepared);
    KeepLevelInTitle(&prepared);
    StorePersistentState(&prepared, CurrentArea, CurrentMap, CurrentSavePlace);
    // The markers are kept outside the character record, so they have to be copied in before the
    // write.
    for (int n = 0; n < MAP_MARKERS; n++) memcpy(&prepared.markers[n], &MapMarkers[n], 6);
    const uint8_t *bytes = (const uint8_t *)record;
    int kind = object->animationSet;
    // Finds the character's 16-colour palette in video memory. Each kind has four palettes side by
    // side, 16 pixels each: kind 2 with colour 3 starts at x (3 + 8) * 16 = 176. The row is the
    // upper part of the palette word, from bit 6 up.
    Rect16 row = {(int16_t)(((bytes[RECORD_COLOUR] & 3) + 4 * kind) * 16),
                  (int16_t)(TextureWordAt((uint8_t)(CHARACTER_PALETTE_WORDS + kind)).clut >> 6), 16, 1};
    // The first wait lets drawing finish before video memory is read; the second lets the transfer
    // finish, because StoreImage only queues it and the palette must be complete before the record
    // is written.
    DrawSync(0);
    StoreImage(&row, prepared.header.palette);
    DrawSync(0);
    int result = WriteMemberSave(member, &prepared, nullptr, prepared.items, MEMBER_ITEM_COUNT);
    // The answer is the number of the text to show next: success asks for a member again, a wrong
    // record has its own text, and all other failures share one.
    if (result == DEPOT_OK) return TEXT_CHOOSE_MEMBER;
    return result == DEPOT_NOT_THIS_RECORD ? (int)TEXT_NOT_THIS_RECORD : (int)TEXT_CARD_FAILED;
}

static void ReleaseCard()
{
    // Ports 4 and up give channel 16, the lower ones 0. The wait comes before the clearing, so
    // that an event still on its way is not left behind for the next card access.
    CardWaitSoftwareEvent((SystemMenu.cardPort & 4) << 2, 1);
    CardClearSoftwareEvents();
}

// Leaving a card error: the slot given up and, so that a lasting error
// does not come back for ever, the member choice again.
static void GiveUpSlot()
{
    SystemMenu.chosenCardSlot = -1;
    SystemMenu.actionStep = -1;
}

// One frame of the save chain. The normal path is start, directory, write, done; a missing file, a
// missing card, a failed check or a cancel leads to a step that gives the slot up. The switch runs
// one step per call, so a new step starts on the next frame at the earliest.
static void RunSaveStep(int member, const PadEventRecord *pad)
{
    MessageWindow *help = MessageWindowAt(0);
    bool cancel = (pad->pressed & MENU_CANCEL) != 0;
    int channel = CardChannel(SystemMenu.cardPort);
    switch (SystemMenu.saveStep) {
    case SAVE_STEP_START:
        // The slot is opened only once window 0 has no text left. Until then the page wait is
        // cleared each frame, so the access message passes without a button press.
        if (!help->text) {
            const CardList &slots = CardLists[SystemMenu.tapMask & 3];
            SystemMenu.cardPort = slots.ports[WrapSlot(SystemMenu.chosenCardSlot, slots.count)];
            SystemMenu.saveStep = SAVE_STEP_DIRECTORY;
        } else {
            help->flags &= (uint8_t)~MESSAGE_PAGE_WAIT;
            ShowHelp(TEXT_CARD_ACCESS);   // once: it runs until it ends
        }
        break;
    case SAVE_STEP_DIRECTORY:
        switch (ReadCardDirectory()) {
        case 0: {
            SetCardFileName(MemberSaveName(member));
            SetCardDevice(0);
            // The file is opened only to learn whether the member already has a save on this card,
            // and is closed again at once; the write step is reached only if it exists.
            int handle = CardFileOpen(CardPath, CARD_OPEN_READ);
            if (handle < 0) {
                ShowNotFound(member);
                SystemMenu.saveStep = SAVE_STEP_NOT_FOUND;
            } else {
                CardFileClose(handle);
                ShowHelp(TEXT_SAVED, true);
                CardRequestInfo(channel);
                // In mode 1 CheckCard tests the card every frame until the write, and a result
                // below -1 turns the step into the failed check.
                SystemMenu.cardCheckMode = 1;
                SystemMenu.saveStep = SAVE_STEP_WRITE;
            }
            break;
        }
        case -3:
            ShowHelp(TEXT_CARD_ERROR, true);
            SystemMenu.saveStep = SAVE_STEP_NOT_FOUND;
            break;
        case -2:
            ShowHelp(TEXT_NO_CARD, true);
            CardRequestInfo(channel);
            // In mode 2 CheckCard keeps asking the slot, so the no-card step can notice a change
            // while its message is still up.
            SystemMenu.cardCheckMode = 2;
            SystemMenu.saveStep = SAVE_STEP_NO_CARD;
            break;
        default:
            ShowNotFound(member);
            SystemMenu.saveStep = SAVE_STEP_NOT_FOUND;
            break;
        }
        break;
    case SAVE_STEP_WRITE:
        // The first frame of the step only clears the mark. The message started by the directory
        // step is therefore drawn before the write, which runs to its end within one frame.
        if (SystemMenu.newStep) {
            SystemMenu.newStep = 0;
            break;
        }
        SetCardFileName(MemberSaveName(member));
        SetCardDevice(0);
        // The info request of the directory step is still open, so its events are waited for and
        // cleared before the file is written.
        ReleaseCard();
        ShowHelp(SaveMemberInField(member, &PartyRecords[member & 3]), true);
        SystemMenu.saveStep = SAVE_STEP_DONE;
        // The write is over, so the card is no longer checked while the result is read.
        SystemMenu.cardCheckMode = 0;
        SystemMenu.secondCursor = 0;
        break;
    case SAVE_STEP_DONE:
        if (SystemMenu.newStep) {
            SystemMenu.newStep = 0;
            break;
        }
        if (cancel) {
            CutShort(help);
            // Back to the choice of a member. The chosen slot is left as it is because
            // ChooseMember resets it at the next confirm.
            SystemMenu.actionStep = -1;
        } else if (Finished(help)) {
            SystemMenu.actionStep = -1;
        }
        break;
    case SAVE_STEP_NOT_FOUND:
        if (Finished(help)) GiveUpSlot();
        break;
    case -2:
    case SAVE_STEP_NO_CARD:
        if (cancel) {
            SystemMenu.saveStep = SAVE_STEP_GIVE_UP;
        } else if (SystemMenu.checkResult == -3) {
            SystemMenu.cardCheckMode = 0;
            SystemMenu.saveStep = SAVE_STEP_START;
        } else if (Finished(help)) {
            ReleaseCard();
            GiveUpSlot();
        }
        break;
    case SAVE_STEP_GIVE_UP:
        // The info request is still open when the player cancels, so its events are cleared first;
        // a failed check enters below and goes without this.
        ReleaseCard();
        // fall through
    case SAVE_STEP_CHECK_FAILED:
        CutShort(help);
        GiveUpSlot();
        PlayCancelSound();
        break;
    }
}

// Called before RunSaveStep, so a card that fails the check is handled in the same frame and the
// write is not reached.
static void CheckCard()
{
    int channel = CardChannel(SystemMenu.cardPort);
    if (SystemMenu.cardCheckMode == 1) {
        SystemMenu.checkResult = CardCheck(channel, 0);
        if (SystemMenu.checkResult < -1) SystemMenu.saveStep = SAVE_STEP_CHECK_FAILED;
    } else if (SystemMenu.cardCheckMode == 2 && _card_info(channel)) {
        SystemMenu.checkResult = CardCheck(channel, 0);
    }
}

static void ChooseMember(const PadEventRecord *pad)
{
    int count = PartySize > 0 ? PartySize : 1;
    if (pad->repeat & (MENU_UP | MENU_DOWN)) {
        SystemMenu.listCursor = WrapSlot(SystemMenu.listCursor + (pad->repeat & MENU_UP ? -1 : 1), count);
        PlayCursorSound();
    }
    if (pad->pressed & MENU_CONFIRM) {
        int member = SystemMenu.listCursor & 3;
        const CharacterRecord *record = MemberCharacterRecord(member);
        uint32_t header;
        // The record's first four bytes tell whether it is filled: a zero header means that there
        // is nothing to save, and the member is refused like a knocked-out one.
        memcpy(&header, record, sizeof header);
        if (!(PartyRecords[member].flags & OBJ_KNOCKED_OUT) && header != 0) {
            SystemMenu.actionStep = member;
            // With no slot chosen yet, RunCardSlot starts from the slot stored in the member's
            // record.
            SystemMenu.chosenCardSlot = -1;
            SystemMenu.cardSlotCursor = ((const uint8_t *)record)[RECORD_CARD_SLOT];
            PlayConfirmSound();
        } else {
            PlayErrorSound();
        }
    } else if (pad->pressed & MENU_CANCEL) {
        SystemMenu.chosenEntry = CHOSEN_NONE;
        PlayCancelSound();
    }
    // Tested again after the input, so a cancel in this frame does not start the member text;
    // RunTopChoice shows its own on the next frame.
    if (SystemMenu.chosenEntry == CHOSEN_SAVE) ShowHelp(TEXT_CHOOSE_MEMBER);
}

static void RunCardSlot(const PadEventRecord *pad)
{
    // Read every frame, because adapters can be plugged in or pulled out while the menu is open.
    SystemMenu.tapMask = TapMask();
    const CardList &slots = CardLists[SystemMenu.tapMask & 3];
    if (SystemMenu.chosenCardSlot < 0) {
        int cursor = SystemMenu.cardSlotCursor;
        if (pad->repeat & MENU_LEFT) cursor--;
        if (pad->repeat & MENU_RIGHT) cursor++;
        // A stored slot can lie beyond the present list, for instance when an adapter is gone.
        // Wrapping brings it back into range: slot 5 of 2 becomes 1.
        cursor = WrapSlot(cursor, slots.count);
        if (cursor != SystemMenu.cardSlotCursor) PlayCursorSound();
        SystemMenu.cardSlotCursor = cursor;
        SystemMenu.chosenCardSlot = cursor;
        SystemMenu.cardCheckMode = 0;
        SystemMenu.saveStep = SAVE_STEP_START;
        PlayConfirmSound();
    }
    // Sets newStep once for each change of step; the write and done steps use it to let one frame
    // pass.
    if (SystemMenu.saveStep != SystemMenu.previousSaveStep) {
        SystemMenu.previousSaveStep = SystemMenu.saveStep;
        SystemMenu.newStep = 1;
    }
    CheckCard();
    RunSaveStep(SystemMenu.actionStep, pad);
}

static void RunQuit(const PadEventRecord *pad)
{
    MessageWindow *help = MessageWindowAt(0);
    // The list cursor doubles as the step here: 0 starts the quit text, 1 waits for its end and
    // asks the question, 2 waits for the answer. RunTopChoice sets it to 0 on entry.
    int &step = SystemMenu.listCursor;
    if (step == 0) {
        ShowHelp(TEXT_QUIT, true);
        step = 1;
        return;
    }
    if (pad->pressed & MENU_CANCEL) {
        CutShort(help);
        // Forgetting the text number makes the top choice start its own text again.
        SystemMenuText = -1;
        PlayCancelSound();
        SystemMenu.chosenEntry = CHOSEN_NONE;
        return;
    }
    if (step == 1 && Finished(help)) {
        ShowHelp(TEXT_QUIT_QUESTION, true);
        step = 2;
    } else if (step == 2 && Finished(help)) {
        // The question's script variable decides: answer 0 leaves the field for the title, and any
        // other answer returns to the top choice.
        if (TempBlock[QUIT_ANSWER] == 0) {
            FieldExitCode = EXIT_GAME_OVER;   // 254: back to the title
            LogGameEvent("system menu quit");
            FieldFlags |= FIELD_LEAVE;
            GameState = STATE_TITLE;
        } else {
            SystemMenu.chosenEntry = CHOSEN_NONE;
        }
    }
}

static void RunTopChoice(const PadEventRecord *pad)
{
    if (pad->repeat & (MENU_UP | MENU_DOWN)) {
        // There are only two entries, so up and down both flip the cursor.
        SystemMenu.secondCursor ^= 1;
        LogGameEvent("system menu choice %d", SystemMenu.secondCursor);
        PlayCursorSound();
    }
    if (pad->pressed & MENU_CONFIRM) {
        // Only saving can be refused; quitting works without FIELD_SAVE_ALLOWED. DrawSaveTab greys
        // the save line by the same flag.
        if (!(FieldFlags & FIELD_SAVE_ALLOWED) && SystemMenu.secondCursor == 0) {
            PlayErrorSound();
            LogGameEvent("system menu refused");
        } else {
            SystemMenu.chosenEntry = SystemMenu.secondCursor;
            SystemMenu.listCursor = 0;
            PlayConfirmSound();
        }
    }
    // Skipped once an entry is chosen, so that this text does not replace the one the entry is
    // about to show.
    if (SystemMenu.chosenEntry == CHOSEN_NONE) ShowHelp(TEXT_TOP_CHOICE);
}

// --- Drawing -------------------------------------------------------------------------------------

static SpriteDescriptor *SystemSheet()
{
    DataBlock *system = SystemBlock();
    if (!system || !BlockSlot(system, SLOT_SPRITE_SHEETS) || ListLength(system, SLOT_SPRITE_SHEETS, 4) < 1) {
        return nullptr;
    }
    return (SpriteDescriptor *)ListAddress(system, SLOT_SPRITE_SHEETS, 0, 4);
}

static uint8_t *Sprite(uint32_t *entry, uint8_t *packet, SpriteDescriptor *sheet, int n, int32_t x, int32_t y,
                       uint32_t palette = 0)
{
    // SystemSheet answers null when the system block has no sheet; the sprite is left out then and
    // the rest of the tab is still drawn.
    if (!sheet) return packet;
    SpriteDrawRecord sprite = {sheet, COLOUR_UNMODULATED, x, y, 4096, 4096, n};
    packet = AddSpritePacket(entry, packet, &sprite, 0, palette);
    return AddDrawModePacket(entry, packet, &sprite);
}

static uint8_t *Words(uint32_t *entry, uint8_t *packet, int32_t x, int32_t y, const uint8_t *text, int32_t count,
                      uint32_t colour)
{
    SpriteDrawRecord sheet = {FieldSheet(FIELD_SHEET_GLYPHS), colour, x, y, 4096, 4096, 0};
    if (!sheet.descriptors) return packet;
    return DrawTextAt(entry, packet, &sheet, text, 0, colour, count, &sheet);
}

static uint8_t *DrawSaveTab(uint32_t *entry, uint8_t *packet)
{
    SpriteDescriptor *system = SystemSheet();
    if (SystemMenu.chosenEntry == CHOSEN_NONE) {
        packet = Sprite(entry, packet, system, SYSTEM_CURSOR, 76, 40 + 12 * SystemMenu.secondCursor);
    }
    uint32_t saveColour = FieldFlags & FIELD_SAVE_ALLOWED ? (uint32_t)COLOUR_UNMODULATED : (uint32_t)GREY;
    SpriteDrawRecord save = {FieldSheet(FIELD_SHEET_GLYPHS), saveColour, 92, 44, 4096, 4096, 0};
    if (save.descriptors) packet = DrawText(entry, packet, &save, (const uint8_t *)"Sauvegarde", 0, saveColour, -1);
    packet = Words(entry, packet, 92, 56, (const uint8_t *)"Quitter", -1, COLOUR_UNMODULATED);
    bool choosing = SystemMenu.chosenEntry == CHOSEN_SAVE;
    for (int n = 0; n < PartySize && n < PARTY_CAPACITY; n++) {
        const ObjectRecord &member = PartyRecords[n];
        // The row follows the member's slot: slots 0 to 3 lie at y 76, 96, 116 and 136.
        int32_t y = 76 + 20 * member.slot;
        bool cursor = choosing && (SystemMenu.listCursor & 3) == n;
        if (cursor && SystemMenu.actionStep < 0) packet = Sprite(entry, packet, system, SYSTEM_CURSOR, 21, y);
        const uint8_t *record = (const uint8_t *)MemberCharacterRecord(n);
        packet = Sprite(entry, packet, FieldSheet(PORTRAIT_SHEET), PORTRAIT_FIRST + member.animationSet, 32, y,
                        record[RECORD_COLOUR]);
        packet = Words(entry, packet, 52, y + 4, MemberCharacterRecord(n)->name, NAME_LETTERS,
                       cursor ? PulseColour : COLOUR_UNMODULATED);
    }
    if (SystemMenu.chosenEntry == CHOSEN_SAVE && SystemMenu.actionStep >= 0 && SystemMenu.chosenCardSlot < 0) {
        const CardList &slots = CardLists[SystemMenu.tapMask & 3];
        const int8_t *place = CardMarkerPlaces[slots.markers[WrapSlot(SystemMenu.cardSlotCursor, slots.count)]];
        packet = Sprite(entry, packet, system, SYSTEM_SLOT_MARKER, MARKER_X + place[0], MARKER_Y + place[1]);
    }
    return packet;
}

static uint8_t *DrawBackdrop(uint32_t *entry, uint8_t *packet)
{
    enum { BACKDROP_WORD = 63 };
    TextureWordAt(BACKDROP_WORD) = {0x0080, 0};
    static SpriteDescriptor backdrop = {0, 0, 0, 223, 0, SPRITE_RAW, BACKDROP_WORD, 0};
    // A scale of 4096 is full size, so 0x1400 widens the picture to 1.25 and 0x1249 stretches its
    // 223 rows to about 255.
    SpriteDrawRecord record = {&backdrop, COLOUR_UNMODULATED, 128, 112, 0x1400, 0x1249, 0};
    packet = BeginScaledLayer(entry, packet);
    packet = AddScaledSpritePacket(entry, packet, &record, 0);
    packet = AddDrawModePacket(entry, packet, &record);
    return EndScaledLayer(entry, packet);
}

// --- One frame -----------------------------------------------------------------------------------

static void CloseMenu()
{
    MenuSubState = MENU_CLOSING;
    FieldFlags &= ~(FIELD_MENU_OPEN | FIELD_PAUSED);
    MenuDelay = 1;
    // Closing puts the field's panels back; without it they would keep the menu's sizes and last
    // text.
    RestorePanelShapes();
    SystemMenuText = -1;
    LogGameEvent("system menu closed");
}

static uint8_t *SystemMenuFrame(uint32_t *front, uint8_t *packet, uint32_t *back, PadEventRecord *pad)
{
    // Inside an entry of the save tab or of the members tab, L1, R1 and start are ignored, so a
    // save cannot be left halfway. The other tabs never lock, and a switch drops whatever was
    // entered there.
    bool locked = (SystemMenu.tab == TAB_SAVE && SystemMenu.chosenEntry >= 0) ||
                  (SystemMenu.tab == TAB_MEMBERS && SystemMenu.actionStep >= 0);
    if (!locked) {
        int tab = SystemMenu.tab;
        if (pad->pressed & MENU_L1) tab = NextSystemMenuTab(tab, -1);
        if (pad->pressed & MENU_R1) tab = NextSystemMenuTab(tab, 1);
        if (tab != SystemMenu.tab) {
            SystemMenu.tab = tab;
            LogGameEvent("system menu tab %d", tab);
            ResetTabState();
            SystemMenuText = -1;
            // Stops the old tab's message in window 0, so that it neither runs on nor waits for a
            // button under the new tab.
            CutShort(MessageWindowAt(0));
            PlayCursorSound();
        }
        if (pad->pressed & MENU_START) {
            CloseMenu();
            // Leaves before the scaled layer is begun, so no layer stays open and nothing of the
            // menu is drawn in the closing frame.
            return packet;
        }
    }
    packet = BeginScaledLayer(front, packet);
    if (SystemMenu.tab == TAB_SAVE) {
        MessageWindow *list = MessageWindowAt(1);
        const uint8_t *text = BlockText(LEVEL_STATE, TEXT_SAVE_TAB);
        if (text) {
            // Started anew every frame, like the list texts of the party pages.
            StartMessage(text, Speaker, list, nullptr);
            packet = RunMessageText(packet, list);
        }
        switch (SystemMenu.chosenEntry) {
        case CHOSEN_NONE: RunTopChoice(pad); break;
        case CHOSEN_QUIT: RunQuit(pad); break;
        case CHOSEN_SAVE:
            if (SystemMenu.actionStep < 0) ChooseMember(pad);
            else RunCardSlot(pad);
            break;
        }
        packet = DrawSaveTab(front, packet);
    } else {
        packet = SystemMenu.tab == TAB_MEMBERS ? RunMemberPages(front, packet, Speaker, pad) : RunPartyPages(front, packet, Speaker, pad);
    }
    // The windows are shaped after the tab has run and before they are drawn, so a tab change
    // shows the right shapes in its first frame.
    SetListWindow(SystemMenu.page);
    ShapeWindows(SystemMenu.tab);
    packet = RunMessageText(packet, MessageWindowAt(0));
    // Each list ends with -1. The members tab updates all four borrowed windows, the map only
    // window 0, and the other tabs windows 1 and 0.
    static const int8_t MembersOrder[] = {3, 2, 1, 0, -1}, ListOrder[] = {1, 0, -1}, MapOrder[] = {0, -1};
    const int8_t *order = SystemMenu.tab == TAB_MEMBERS ? MembersOrder : SystemMenu.tab == TAB_MAP ? MapOrder : ListOrder;
    for (; *order >= 0; order++) packet = UpdateMessageWindow(front, packet, MessageWindowAt(*order));
    packet = EndScaledLayer(front, packet);
    return DrawBackdrop(back, packet);
}

uint8_t *RunSystemMenu(uint32_t *front, uint8_t *packet, uint32_t *back, ObjectRecord *owner, PadEventRecord *pad)
{
    static const PadEventRecord still = {};
    // Stands in for a missing pad, with nothing pressed. It is a copy that can be written to,
    // because the formation page clears bits in the record it is given.
    PadEventRecord none = still;
    Speaker = owner;
    int32_t switchWas = ScaledLayerSwitch, xWas = ScaledLayerOffsetX, yWas = ScaledLayerOffsetY;
    bool small = SmallScreenSetting || PictureSizeSetting < 8;
    ScaledLayerOffsetX = small ? 160 : 0;
    // A smaller picture is moved down by 12 for each size step below 11: size 5 gives 72.
    ScaledLayerOffsetY = small ? (11 - PictureSizeSetting) * 12 : 0;
    // Has to be on before the frame runs, because everything the menu draws goes through scaled
    // layers.
    ScaledLayerSwitch = 1;
    packet = SystemMenuFrame(front, packet, back, pad ? pad : &none);
    // The field's own layers keep their switch and offsets.
    ScaledLayerSwitch = switchWas;
    ScaledLayerOffsetX = xWas;
    ScaledLayerOffsetY = yWas;
    return packet;
}

// --- Opening -------------------------------------------------------------------------------------

void CheckSystemMenuStart()
{
    if ((MenuSubState & 3) != MENU_PLAY) return;
    for (int member = 0; member < PartySize && member < PARTY_CAPACITY; member++) {
        const ObjectRecord &m = PartyRecords[member];
        int pad = MemberControls[member].padNumber;
        // The pad number is compared with the number of records before it is used as an index, so
        // a member without a pad is passed over.
        if ((m.flags & UNABLE) || pad >= PAD_EVENT_RECORDS || !(PadEvents[pad].pressed & MENU_START)) continue;
        MenuOwner = member;
        SystemMenu.shownMember = m.slot;
        MenuSubState = MENU_OPENING;
        MenuDelay = 1;
        LogGameEvent("system menu open %d", member);
        ResetTabState();
        // Has to happen before the first menu frame, which already reshapes windows 0 to 2.
        KeepPanelShapes();
        SystemMenuText = -1;
        // Only one member can open the menu: when several press start in the same frame, the
        // lowest party index wins.
        return;
    }
}
