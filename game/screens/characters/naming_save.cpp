// The new character's save file: created when its name is new, else
// overwritten after a question; then the roster or another character.
#include "screens/characters/naming.h"
#include <string.h>
#include "tessel3d/system.h"
#include "base/event_log.h"
#include "base/globals.h"
#include "drawing/message.h"
#include "platform/card.h"
#include "platform/sound.h"
#include "screens/card_screen.h"
#include "screens/screens.h"

// Writes the finished character to a memory card as a sequence of card steps, one call per frame.
// SaveCreation picks a card, notes step changes and watches the card while a question is open,
// then RunCardStep does the work of the current step. A name without a file is created and
// written; an existing one needs a yes before it is erased and the sequence starts again. Failure
// or refusal returns to the value distribution, and success leads to another character or the new
// game.
enum : uint16_t { PAD_RIGHT = 0x0020, PAD_LEFT = 0x0080, PAD_CANCEL = 0x4000 };
enum { ERASE_TRIES = 10 };

static const uint8_t EmptyText[] = "\x0c";

static void ShowCardText(int n)
{
    // A missing text shows as an empty window, though shownText still records the number asked
    // for.
    const uint8_t *text = NamingText(n);
    StartMessage(text ? text : EmptyText, nullptr, MessageWindowAt(NAMING_MAIN_WINDOW), nullptr);
    Naming.shownText = n;
    LogGameEvent("naming text %d", n);
}

static void EmptyMainWindow()
{
    StartMessage(EmptyText, nullptr, MessageWindowAt(NAMING_MAIN_WINDOW), nullptr);
    Naming.shownText = -1;
}

static void SetCardStep(int step)
{
    // Only the step is stored here; SaveCreation finds the change on its next call by comparing it
    // with previousCardStep.
    Naming.cardStep = step;
    LogGameEvent("naming card step %d", step);
}

static int Channel() { return CardChannel(Naming.port); }
// Turns bit 2 of the port number into 16 for the event call: port 5 gives 16 and port 2 gives 0.
static int PortBits() { return (Naming.port & 4) * 4; }

// The file at the record's name on the selected card.
static void PointAtRecordFile()
{
    // CardPath depends on these two calls, so they come before an open or erase that uses it.
    SetCardFileName(NamingRecord()->fileName);
    SetCardDevice(Naming.port);
}

// The whole save as creation writes it: header, title, the class's icon
// and palette, a zeroed item store, the item name list and the checksum.
static int WriteNewSave()
{
    CharacterRecord *record = NamingRecord();
    StartSaveHeader(&record->header);
    static const uint8_t none[] = "";
    // Either title text may be missing, in which case an empty string takes its place.
    const uint8_t *prefix = NamingText(TEXT_SAVE_TITLE);
    const uint8_t *classText = NamingText(TEXT_SAVE_CLASSES + (record->classByte & 7));
    BuildSaveTitle(&record->header, prefix ? prefix : none, record->name, classText ? classText : none);
    const TextureWord &icons = ScreenImageWords()[SAVE_ICON_WORD];
    CopySaveIcon(&record->header, icons.page, icons.clut, record->classByte);
    // The list and the zeroed store are static, which keeps two large blocks off the stack.
    static ItemNameList list;
    StartItemNameList(&list, record);
    static const uint8_t emptyStore[SAVE_ITEM_STORE_SIZE] = {};
    PointAtRecordFile();
    int handle = CardFileOpen(CardPath, CARD_OPEN_WRITE);
    // The file must already exist, as CARD_OPEN creates it. If that creation failed, the open
    // fails here and -1 sends the caller to the write failure.
    if (handle < 0) return -1;
    int result = WriteSaveBlocks(handle, record, emptyStore, &list);
    // Closed whether or not the blocks were written, before the result goes back.
    CardFileClose(handle);
    return result;
}

static bool EraseRecordFile()
{
    PointAtRecordFile();
    // An erase may fail at first, so it is tried up to ten times, and the first success ends the
    // loop.
    for (int tries = 0; tries < ERASE_TRIES; tries++) {
        if (erase(CardPath)) return true;
    }
    return false;
}

static void Deselect()
{
    MessageWindow *w = MessageWindowAt(NAMING_MAIN_WINDOW);
    w->flags &= (uint8_t)~(MESSAGE_PAGE_WAIT | MESSAGE_BUTTON_WAIT);
    // Clears the top byte of the two marks and keeps their low 24 bits.
    w->pageMark &= 0xFFFFFF;
    w->choiceCursor &= 0xFFFFFF;
    // With no card selected, SaveCreation selects one and starts over on its next call, if the
    // state is still the save.
    Naming.selectedCard = -1;
}

// After a failure or a refusal the players go back to the distribution,
// from where they may save again or start unsaved.
static void BackToValues()
{
    Deselect();
    Naming.state = NAMING_VALUES;
    SetNamingStep(STEP_VALUES);
    // By now the record's maxima include the share from the values. The distribution adds that
    // share again, so the fields go back to the class's base points.
    WriteClassBasePoints();
}

static void RunCardStep(PadEventRecord *pad)
{
    bool cancel = (pad->pressed & PAD_CANCEL) != 0;
    switch (Naming.cardStep) {
    case CARD_START: {
        MessageWindow *w = MessageWindowAt(NAMING_MAIN_WINDOW);
        w->flags &= (uint8_t)~MESSAGE_PAGE_WAIT;
        w->pageMark &= 0xFFFFFF;
        // Also reached after an erase, so the port is looked up again from the cursor.
        Naming.port = CardLists[CardTapConfiguration()].ports[Naming.cardCursor];
        SetCardStep(CARD_OPEN);
    }
        // fall through: the file is looked for in the same frame
    case CARD_OPEN: {
        PointAtRecordFile();
        int handle = CardFileOpen(CardPath, CARD_OPEN_READ);
        // A failed open is taken to mean that the name is new. The result of the creation is not
        // reported here, since WriteNewSave meets the same failure when it opens the file.
        if (handle < 0) {
            EmptyMainWindow();
            handle = CardFileOpen(CardPath, SAVE_CREATE_MODE);
            if (handle >= 0) CardFileClose(handle);
            SetCardStep(CARD_WRITE);
        } else {
            CardFileClose(handle);
            ShowCardText(TEXT_FILE_EXISTS);
            CardRequestInfo(Channel());
            // Lets SaveCreation poll the card while the questions are open, so that a removed card
            // ends them.
            Naming.checkPhase = 1;
            SetCardStep(CARD_EXISTS);
        }
        break;
    }
    case CARD_WRITE:
        // The first call in this step only clears the mark and the next one writes. This gives the
        // emptied window a frame to appear before the write holds up the program.
        if (Naming.changed) {
            Naming.changed = 0;
            break;
        }
        if (WriteNewSave() < 0) {
            // What this step created must not be left half-written for the
            // roster to load (an older file of the name was deleted by choice).
            EraseRecordFile();
            ShowCardText(TEXT_WRITE_FAILED);
            SetCardStep(CARD_WRITE_FAILED);
        } else {
            NewCharacterFlag = 0;
            ShowCardText(TEXT_SAVED);
            Naming.checkPhase = 0;
            SetCardStep(CARD_SAVED);
            LogGameEvent("naming saved %s", NamingRecord()->fileName);
        }
        break;
    // Two texts in a row share this code: the notice leads to the overwrite text, and that to the
    // question. Cancel is tested first, so it works while a text is still waiting.
    case CARD_EXISTS:
    case CARD_OVERWRITE_TEXT:
        if (cancel) {
            SetCardStep(CARD_CANCELLED);
        } else if (!MainWindowWaits()) {
            bool first = Naming.cardStep == CARD_EXISTS;
            ShowCardText(first ? TEXT_OVERWRITE : TEXT_OVERWRITE_QUESTION);
            SetCardStep(first ? CARD_OVERWRITE_TEXT : CARD_OVERWRITE_QUESTION);
        }
        break;
    case CARD_OVERWRITE_QUESTION:
        if (cancel) {
            SetCardStep(CARD_CANCELLED);
        } else if (MainChoiceOpen()) {
        } else if (TempBlock[VAR_ANSWER] != 0) {
            SetCardStep(CARD_CANCELLED);
        } else {
            ShowCardText(TEXT_DELETING);
            // Events from the card check are waited for and cleared before the erase uses the same
            // card.
            CardWaitSoftwareEvent(PortBits(), 1);
            CardClearSoftwareEvents();
            if (EraseRecordFile()) {
                ShowCardText(TEXT_DELETED);
                Naming.checkPhase = 0;
                // Starting over finds no file of that name, so the sequence takes the path for a
                // new one.
                SetCardStep(CARD_START);
            } else {
                ShowCardText(TEXT_NOT_DELETED);
                SetCardStep(CARD_DELETE_FAILED);
            }
        }
        break;
    case CARD_SAVED:
        if (!MainWindowWaits()) {
            ShowCardText(TEXT_ANOTHER_QUESTION);
            SetCardStep(CARD_ANOTHER_QUESTION);
        }
        break;
    case CARD_ANOTHER_QUESTION:
        if (MainChoiceOpen()) break;
        // Answer 0 goes back to the class choice for another character, and any other answer ends
        // the naming and starts the new game.
        if (TempBlock[VAR_ANSWER] == 0) {
            Naming.state = NAMING_CLASS;
            SetNamingStep(STEP_CLASS);
            Naming.selectedCard = -1;
        } else {
            NewCharacterFlag = 0;
            Naming.state = NAMING_END;
            GameState = STATE_NEW_GAME;
        }
        break;
    case CARD_WRITE_FAILED:
    case CARD_DELETE_FAILED:
        // The failure text stays until the player has passed it.
        if (!MainWindowWaits()) BackToValues();
        break;
    case CARD_GONE:
        // Stays in the save state, so the next call selects a card and tries again.
        Deselect();
        PlayCancelSound();
        break;
    case CARD_CANCELLED:
        // A card check may still be running when the player cancels, so its events are used up
        // before the state is left.
        CardWaitSoftwareEvent(PortBits(), 1);
        CardClearSoftwareEvents();
        PlayCancelSound();
        BackToValues();
        break;
    }
}

void SaveCreation(PadEventRecord *pad)
{
    if (Naming.entered) {
        MessageWindow *summary = MessageWindowAt(NAMING_SUB_WINDOW + 1);
        summary->x = 40, summary->y = 24, summary->width = 120, summary->height = 136;
        MessageWindow *beside = MessageWindowAt(NAMING_SUB_WINDOW);
        beside->x = 160, beside->y = 24, beside->width = 104, beside->height = 136;
        // The distribution used nine windows. Two of them are given new places above, and the
        // other seven are closed by a width of 0.
        for (int i = 2; i < 9; i++) MessageWindowAt(NAMING_SUB_WINDOW + i)->width = 0;
        Naming.extraWindows = 0;
        SetNamingStep(STEP_NONE);
        Naming.selectedCard = -1;
        Naming.cardStep = Naming.previousCardStep = 0;
        Naming.changed = 0;
        Naming.entered = 0;
    }
    const CardList &list = CardLists[CardTapConfiguration()];
    if (Naming.selectedCard < 0) {
        // The card list can change with the tap configuration, so a cursor beyond the present list
        // falls back to 0. Left and right wrap around the ends.
        int cursor = Naming.cardCursor < list.count ? Naming.cardCursor : 0;
        if (pad->repeat & PAD_LEFT) cursor = cursor > 0 ? cursor - 1 : list.count - 1;
        if (pad->repeat & PAD_RIGHT) cursor = cursor + 1 < list.count ? cursor + 1 : 0;
        if (cursor != Naming.cardCursor) PlayCursorSound();
        Naming.cardCursor = cursor;
        EmptyMainWindow();
        // The card is taken in the same call, without waiting for a confirm.
        Naming.selectedCard = cursor;
        Naming.checkPhase = 0;
        Naming.checkResult = 0;
        SetCardStep(CARD_START);
        PlayConfirmSound();
    }
    // Runs before the step's own code, so a step sees changed set on its first call.
    if (Naming.cardStep != Naming.previousCardStep) {
        Naming.previousCardStep = Naming.cardStep;
        Naming.changed = 1;
    }
    if (Naming.selectedCard < 0 || Naming.fresh) return;
    if (Naming.checkPhase == 1) {
        Naming.checkResult = CardCheck(Channel(), 0);
        // Overrides whatever step was waiting, and RunCardStep below handles the loss in the same
        // call.
        if (Naming.checkResult <= -2) SetCardStep(CARD_GONE);
    }
    RunCardStep(pad);
}
