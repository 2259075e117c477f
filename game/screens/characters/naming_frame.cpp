// The naming screens' frame: set-up, the per-frame sequence around the
// sub-screen of the naming state, the step text of the main window, and
// the windows and background every sub-screen shares.
#include "screens/characters/naming.h"
#include <string.h>
#include "console/geometry.h"
#include "base/archive.h"
#include "base/globals.h"
#include "base/data_block.h"
#include "drawing/draw_2d.h"
#include "drawing/drawing.h"
#include "base/event_log.h"
#include "base/frame.h"
#include "base/memory_map.h"
#include "drawing/message.h"
#include "platform/config.h"
#include "platform/input.h"
#include "platform/music.h"
#include "platform/sound.h"
#include "screens/screens.h"
#include "drawing/frames.h"

// Runs the naming screens from loading to leaving, with the shared Naming record holding the
// state, the step and the text on show. Each frame NamingInput calls the handler of the current
// state, then updates the presentation, and last starts the main window's text if it changed;
// DrawNamingScreen draws afterwards. Handlers move on by setting the state or step, and a state
// change is noticed at the start of the next frame. The step number doubles as the text number, so
// choosing a step also chooses what the main window says. NamingSetup must come before the loop,
// and ResetNaming before the first input.
NamingScreenState Naming;

enum : uint16_t { PAD_SELECT = 0x0001, PAD_START = 0x0008, PAD_CANCEL = 0x4000, PAD_CONFIRM = 0x8000 };
enum { BASE_VALUE_SLOT = 0x74, ITEM_SET_SLOT = 0xB0 };

static const uint8_t EmptyText[] = "\x0c";

// A missing block, a missing slot or a number past the list gives null; users of NamingText put an
// empty text in its place.
static const uint8_t *StateBlockText(int n)
{
    DataBlock *block = LevelBlock(LEVEL_STATE);
    if (!block || !BlockSlot(block, SLOT_TEXTS) || n >= ListLength(block, SLOT_TEXTS, 4)) return nullptr;
    return BlockText(LEVEL_STATE, n);
}
const uint8_t *(*NamingText)(int n) = StateBlockText;
// Stays null when the state block has no such list; ResetDice then takes a row of zeros as the
// minimum values.
const uint8_t *NamingBaseValues;

// --- The main window -----------------------------------------------------------------------------

static MessageWindow *MainWindow() { return MessageWindowAt(NAMING_MAIN_WINDOW); }

// A text that has not run to its end counts as waiting: the question's
// answer is not there before the choice has been shown and taken.
bool MainWindowWaits()
{
    const MessageWindow *w = MainWindow();
    return (w->flags & (MESSAGE_RUNNING | MESSAGE_PAGE_WAIT)) != 0;
}

// Questions wait for a button where plain texts wait for a page, hence the separate test; a text
// still running counts as open in both.
bool MainChoiceOpen()
{
    const MessageWindow *w = MainWindow();
    return (w->flags & (MESSAGE_RUNNING | MESSAGE_BUTTON_WAIT)) != 0;
}

void CloseMainWindow()
{
    MessageWindow *w = MainWindow();
    StartMessage(EmptyText, nullptr, w, nullptr);
    // The flags are cleared after the empty text is started, so that whatever the start set does
    // not make the window count as waiting.
    w->flags &= (uint8_t)~(MESSAGE_RUNNING | MESSAGE_PAGE_WAIT | MESSAGE_BUTTON_WAIT);
    w->pageMark &= 0xFFFFFF;
    w->choiceCursor &= 0xFFFFFF;
    // Forgetting the text lets the same number start again; otherwise NamingInput would take it as
    // already shown and leave the window empty.
    Naming.shownText = -1;
}

static MainWindowStepResult MainWindowStep(PadEventRecord *pad, bool showing)
{
    // Being finished comes before cancel: a cancel press that arrives once the text is done is not
    // taken here.
    if (!showing) return MAIN_DONE;
    if (!(pad->pressed & PAD_CANCEL)) return MAIN_SHOWING;
    CloseMainWindow();
    PlayCancelSound();
    return MAIN_CANCELLED;
}

MainWindowStepResult TextStep(PadEventRecord *pad)
{
    MainWindowStepResult result = MainWindowStep(pad, MainWindowWaits());
    // The press that ended the text is removed from the shared pad record, so that later code in
    // the same frame does not take it as a second confirmation.
    if (result == MAIN_DONE) pad->pressed &= (uint16_t)~PAD_CONFIRM;
    return result;
}

MainWindowStepResult QuestionStep(PadEventRecord *pad) { return MainWindowStep(pad, MainChoiceOpen()); }

// Leads from the text to its question and from there to the answer. True comes only for answer 0,
// and the caller then sets the next step. Cancelling or another answer sets the back step and
// gives false, so a caller recognises a refusal by looking at the step, as DiceThrow does.
bool ConfirmChoice(PadEventRecord *pad, int question, int back)
{
    MainWindowStepResult result = Naming.step == question ? QuestionStep(pad) : TextStep(pad);
    if (result == MAIN_SHOWING) return false;
    if (result == MAIN_DONE && Naming.step != question) {
        SetNamingStep(question);
        return false;
    }
    if (result == MAIN_DONE && TempBlock[VAR_ANSWER] == 0) return true;
    SetNamingStep(back);
    return false;
}

static void ShowMainText(int n)
{
    const uint8_t *text = NamingText(n);
    StartMessage(text ? text : EmptyText, nullptr, MainWindow(), nullptr);
    // The number is recorded even when the text is missing, so the empty substitute is not started
    // again each frame.
    Naming.shownText = n;
    LogGameEvent("naming text %d", n);
}

void SetNamingStep(int step)
{
    Naming.step = (int16_t)step;
    LogGameEvent("naming step %d", step);
}

// The request holds for one frame, so a sub-screen must repeat it for as long as its own text is
// to stay.
void ShowInMainWindow(int n) { Naming.ownText = n; }

void ChangeNamingState(int delta) { Naming.state += delta; }

int16_t EaseAngle(int16_t angle, int goal)
{
    // The difference is taken round the circle, and a quarter of the shorter way is gone. From
    // 4000 to 100 it is 196, giving 4049; from 100 to 4000 it is 3900, so 196 / 4 = 49 is taken
    // off, giving 51. A remainder under 4 no longer moves the angle.
    int d = (goal - angle) & 4095;
    if (d < 2048) return (int16_t)((angle + d / 4) & 4095);
    return (int16_t)((angle - (4096 - d) / 4) & 4095);
}

int NameLength()
{
    const uint8_t *name = NamingRecord()->name;
    int n = 0;
    while (n < NAME_FIELD && name[n]) n++;
    return n;
}

// The field takes at most its 16 bytes; what follows the copied text is
// zero, and the length is what stands before the first zero.
void SetName(const uint8_t *text)
{
    uint8_t *name = NamingRecord()->name;
    // The field is wiped before copying, so the text must not lie in the field itself; a null text
    // just leaves the name empty.
    memset(name, 0, NAME_FIELD);
    for (int i = 0; i < NAME_FIELD && text && text[i]; i++) name[i] = text[i];
    Naming.nameLength = NameLength();
}

// --- The frame ------------------------------------------------------------------------------------

typedef void (*SubScreen)(PadEventRecord *pad);
static void ByteChoice(PadEventRecord *) { Naming.state = NAMING_CLASS; }
static const SubScreen SubScreens[NAMING_STATES] = {
    ClassChoice, NameEntry, ByteChoice, LookChoice, AffinityChoice, DiceThrow, ValueDistribution, SaveCreation,
};

void ResetNaming()
{
    Naming.state = Naming.previousState = NAMING_CLASS;
    // Both states were just made equal, so NamingInput will see no change; the first entry has to
    // be marked by hand.
    Naming.entered = Naming.fresh = 1;
    Naming.step = STEP_CLASS;
    Naming.extraWindows = 1;
    Naming.column = Naming.row = Naming.page = 0;
    Naming.nameLength = 0;
    Naming.shownText = Naming.ownText = -1;
    Naming.selectedCard = -1;
    Naming.cardStep = Naming.previousCardStep = 0;
    memset(MemberBlock(0), 0, MEMBER_BLOCK_SIZE);
    MessageWindow *main = MainWindow();
    InitMessageWindow(main, 12, 0);
    main->x = 40, main->y = 168, main->width = 224, main->height = 40;
    static const int16_t headers[3][4] = {{40, 24, 72, 24}, {120, 24, 80, 24}, {208, 24, 56, 24}};
    for (int i = 0; i < 3; i++) {
        MessageWindow *w = MessageWindowAt(NAMING_HEADER_WINDOW + i);
        InitMessageWindow(w, 12, (uint8_t)(2 + 2 * i));
        w->x = headers[i][0], w->y = headers[i][1], w->width = headers[i][2], w->height = headers[i][3];
        StartMessage(EmptyText, nullptr, w, nullptr);
    }
    for (int i = 0; i < 9; i++) {
        MessageWindow *w = MessageWindowAt(NAMING_SUB_WINDOW + i);
        InitMessageWindow(w, 12, (uint8_t)(8 + i % 6));
        w->width = w->height = 0;
    }
    StartMessage(EmptyText, nullptr, main, nullptr);
    // The main window starts with no waiting flag, although a text was just started in it.
    main->flags = 0;
}

void NamingInput(PadEventRecord *pad)
{
    bool selectStart = (pad->pressed & (PAD_SELECT | PAD_START)) == (PAD_SELECT | PAD_START);
    // Select and start leave for the title only when pressed together, and not while a card is
    // selected in the save state.
    if (selectStart && !(Naming.state == NAMING_SAVE && Naming.selectedCard >= 0)) {
        GameState = STATE_TITLE;
        Naming.state = NAMING_END;
        EnableKBInput(0);
        EnableKeyboardPad();
        LogGameEvent("naming left by select and start");
        return;
    }
    if (Naming.state != Naming.previousState) {
        Naming.previousState = Naming.state;
        // Both flags mark a new state, but end differently: the handler clears entered once it has
        // set itself up, while fresh is cleared below after the handler's first call. DiceThrow
        // uses fresh to ignore the buttons of that frame.
        Naming.entered = Naming.fresh = 1;
        LogGameEvent("naming state %d", Naming.state);
    }
    // Stepping past either end of the table ends the screens instead of calling through a bad
    // entry.
    if (Naming.state < 0 || Naming.state >= NAMING_STATES) {
        Naming.state = NAMING_END;
        return;
    }
    SubScreens[Naming.state](pad);
    if (Naming.state == NAMING_END) return;
    Naming.fresh = 0;
    NamingPresentation();
    // The main window shows the step's text, or the sub-screen's own when it
    // showed one this frame; a text starts when it changes.
    int text = Naming.ownText >= 0 ? Naming.ownText : Naming.step;
    Naming.ownText = -1;
    if (text >= 0 && text != Naming.shownText) ShowMainText(text);
}

// --- Set-up and the loop ----------------------------------------------------------------------------

void NamingSetup()
{
    LoadScreenGraphics();
    DataBlock *block = LevelBlock(LEVEL_STATE);
    NamingBaseValues = nullptr;
    if (block && BlockSlot(block, BASE_VALUE_SLOT) && ListLength(block, BASE_VALUE_SLOT, 4) > 0) {
        NamingBaseValues = ListAddress(block, BASE_VALUE_SLOT, 0, 4);
    }
    // The eight class item sets, archive items each read to its own place.
    if (block && BlockSlot(block, ITEM_SET_SLOT)) {
        int sets = ListLength(block, ITEM_SET_SLOT, 4);
        // With fewer than eight sets, the remaining places are left as they were.
        for (int c = 0; c < 8 && c < sets; c++) {
            ReadArchiveEntry((const ArchiveEntry *)ListAddress(block, ITEM_SET_SLOT, c, 4),
                             GameMemory(ITEM_SET_PLACE + c * ITEM_SET_STRIDE));
        }
    }
    LoadNamingModels();
}

static void NamingLoop()
{
    uint32_t *table, *last;
    uint8_t *packet;
    BeginFrame(&table, &last, &packet);
    SetGeomScreen(400);
    SetGeomOffset(160, 120);
    PlayMusicTrack(NAMING_MUSIC);
    ResetNaming();
    ResetPads(0);
    LogGameEvent("naming ready");
    for (;;) {
        ScaledLayerSwitch = 1;
        bool large = !SmallScreenSetting && PictureSizeSetting >= 8;
        ScaledLayerOffsetX = large ? 0 : 160;
        // The offset shrinks by 12 for each size step: setting 4 gives 132 - 48 = 84. From 8 on
        // both offsets are zero, unless the small screen is set.
        ScaledLayerOffsetY = large ? 0 : 132 - 12 * PictureSizeSetting;
        NamingInput(LeadingPad());
        if (Naming.state == NAMING_END) break;
        packet = DrawNamingScreen(table, last, packet);
        EndFrame(&table, &last, &packet, 3, 1);
    }
    // The loop was left before this frame was drawn, but the frame is already open and still has
    // to be ended.
    EndFrame(&table, &last, &packet, 3, 1);
    ScaledLayerSwitch = 0;
}

void RunNamingScreen()
{
    NamingSetup();
    NamingLoop();
}
