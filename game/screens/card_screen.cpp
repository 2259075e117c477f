// The memory card utility: a top menu, the card choice, and per card a
// step machine that lists the files as a ring of icons, deletes a file or
// copies it to another card.
#include "screens/card_screen.h"
#include "tessel3d/system.h"
#include "console/geometry.h"
#include <string.h>
#include "base/globals.h"
#include "base/data_block.h"
#include "drawing/draw_2d.h"
#include "drawing/drawing.h"
#include "base/event_log.h"
#include "base/frame.h"
#include "base/memory_map.h"
#include "drawing/message.h"
#include "base/pads.h"
#include "drawing/textures.h"
#include "platform/card.h"
#include "platform/input.h"
#include "platform/music.h"
#include "platform/sound.h"
#include "screens/screens.h"
#include "drawing/frames.h"

// CardScreenLoop runs once a frame: it reads the leading pad, lets the top menu or the card choice
// act, runs the current step while a card is selected, then draws. The functions share CardScreen:
// mode picks the menu, selectedCard tells whether a card is in use, and step names the handler
// RunCardStep calls. A handler moves on by SetStep, and the loop raises entered for the new step
// on the next frame, so that texts are drawn before slow card work starts. The listing in CardDir
// and CardEntries is filled by ReadCardDirectory and must be read before the ring is shown.
CardScreenState CardScreen = {CARD_MENU_TOP, CARD_TOP_UTILITY, CARD_NONE, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1};

enum : uint16_t {
    PAD_SELECT = 0x0001, PAD_START = 0x0008, PAD_UP = 0x0010, PAD_RIGHT = 0x0020, PAD_DOWN = 0x0040,
    PAD_LEFT = 0x0080, PAD_CANCEL = 0x4000, PAD_CONFIRM = 0x8000,
};
enum : uint32_t { COPY_AREA = 0xF8000, COPY_AREA_SIZE = 0x8000 };
enum { CARD_ICON_PAGE = 15, CARD_ICON_COLOURS = 0x7F80, ICON_ROW = 2, RING_X = 69, RING_Y = 92 };
// The screen's sprite tables: 0 the background, 1 the card slot pictures,
// 2 the labels (entries 0 and 1), the glyph sheet (2) and the digits (3),
// 3 the window sheet.  The base data's table 0 holds the pointer (24) and
// the card marker (25).
enum { TABLE_BACKGROUND, TABLE_SLOTS, TABLE_LABELS, TABLE_WINDOW };
enum { LABEL_GLYPHS = 2, LABEL_DIGITS = 3, BASE_POINTER = 24, BASE_MARKER = 25 };

// Also stands in for a text the level block does not have, so that StartMessage gets a valid
// pointer from ShowText.
static const uint8_t ClearText[] = "\x0c";

// Bit 0 is set for the first port and bit 1 for the second, each when its status is 0 and its type
// 0x80. The result, 0 to 3, is the index into CardLists: the second port alone gives 2.
int CardTapConfiguration()
{
    const PadPort *ports = RawPadBuffer.ports;
    int t = (ports[0].status | ports[0].type << 8) == 0x8000 ? 1 : 0;
    return t + ((ports[1].status | ports[1].type << 8) == 0x8000 ? 2 : 0);
}

// Moves the rotation a quarter of the way to the cursor's angle on each call. The mask, which
// needs a power of two for the turn, gives the distance past the goal: below 2000 the ring turns
// back, otherwise it goes forward over the rest of the turn. With cursor 0 and rotation 400, d is
// 400 and the result 300. The division truncates, so the ring may rest up to 3 units from its
// goal.
int16_t EaseRingRotation(int16_t rotation, int cursor, int files)
{
    int goal = files > 0 ? cursor * (CARD_RING_TURN / files) : 0;
    int d = (rotation - goal) & (CARD_RING_TURN - 1);
    if (d < 2000) {
        return (int16_t)(rotation - d / 4);
    }
    return (int16_t)(rotation + (CARD_RING_TURN - d) / 4);
}

// Each picture lasts four counts: at counter 20 with 3 frames, 5 % 3 gives picture 2. A file
// without frames gets 0 instead of a division by zero.
int CardIconFrame(uint32_t frameCounter, int frames)
{
    return frames > 0 ? (int)((frameCounter >> 2) % (uint32_t)frames) : 0;
}

// --- Windows and texts ---------------------------------------------------------------------------

static MessageWindow *CardWindow() { return MessageWindowAt(CARD_WINDOW); }

// True while the window holds for a button or for a page to be turned. A choice is tested with the
// button flag alone.
static bool WindowWaits(const MessageWindow *w) { return (w->flags & (MESSAGE_BUTTON_WAIT | MESSAGE_PAGE_WAIT)) != 0; }

static void ShowText(int n)
{
    const uint8_t *text = BlockText(LEVEL_STATE, n);
    StartMessage(text ? text : ClearText, nullptr, CardWindow(), nullptr);
    // Recorded even when the text was missing, so that KeepText does not start it again each
    // frame.
    CardScreen.shownText = n;
    LogGameEvent("card text %d", n);
}

// Texts shown every frame of a part start once.
static void KeepText(int n)
{
    // Code that puts something else in the window sets shownText to -1, which makes the next call
    // here start its text afresh.
    if (CardScreen.shownText != n) {
        ShowText(n);
    }
}

// Stops the card window's text and closes its choice or page mark.
static void CloseCardWindow()
{
    MessageWindow *w = CardWindow();
    StartMessage(ClearText, nullptr, w, nullptr);
    w->flags &= (uint8_t)~(MESSAGE_BUTTON_WAIT | MESSAGE_PAGE_WAIT);
    // Only the top byte of each word is cleared; the lower 24 bits stay as they were set up.
    w->choiceCursor &= 0xFFFFFF;
    w->pageMark &= 0xFFFFFF;
    CardScreen.shownText = -1;
}

// --- The card part's steps ----------------------------------------------------------------------

static int ListedBlocks()
{
    // Counts blocks from whatever listing was read last, so a caller wanting the earlier listing
    // must call this before ReadCardDirectory.
    int used = 0;
    for (int i = 0; i < CardDir.fileCount; i++) {
        used += CardEntries[i].size;
    }
    return used;
}

static void SetStep(int step) { CardScreen.step = step; }

// Lets a card request still under way on this port finish, then clears the events so that a later
// wait does not take an old one for its own.
static void WaitAndClearCard(uint8_t port)
{
    CardWaitSoftwareEvent(CardChannel(port), 1);
    CardClearSoftwareEvents();
}

// Leaves the step at CARD_STEP_READ with no card selected, the pair the loop requires before it
// runs ChooseCard again.
static void LoseCard()
{
    CloseCardWindow();
    SetStep(CARD_STEP_READ);
    CardScreen.selectedCard = CARD_NONE;
    PlayCancelSound();
}

// A delete counts only when a call answers "no such file": a file that
// exists but cannot be deleted answers 0 every time.
static bool EraseCardFile(const char *name)
{
    SetCardDevice(0);
    SetCardFileName(name);
    for (int tries = 0; tries < CARD_TRIES; tries++) {
        if (erase(CardPath)) {
            return true;
        }
    }
    return false;
}

// The whole file into the copy area; only save files fit it.
static int CopyCardFile(const char *name, int blocks)
{
    uint8_t *area = GameMemory(COPY_AREA);
    int size = blocks * CARD_BLOCK_SIZE;
    // The size must be exactly that of a save file, and it must also fit the fixed area, since the
    // read below goes straight into that memory.
    if (size != SAVE_FILE_SIZE || size > (int)COPY_AREA_SIZE) {
        return CARD_TEXT_COPY_FAILED;
    }
    SetCardDevice(0);
    SetCardFileName(name);
    int handle = CardFileOpen(CardPath, CARD_OPEN_READ);
    if (handle < 0) {
        return CARD_TEXT_COPY_FAILED;
    }
    int read = CardFileRead(handle, area, 0, size);
    CardFileClose(handle);
    if (read < 0) {
        return CARD_TEXT_COPY_FAILED;
    }
    // The upper half of the mode carries the file's length in blocks, so 1 block adds 0x10000. A
    // failed create is not an error yet: the open for writing that follows decides.
    handle = CardFileOpen(CardPath, CARD_OPEN_CREATE | (uint32_t)blocks << 16);
    if (handle >= 0) {
        CardFileClose(handle);
    }
    handle = CardFileOpen(CardPath, CARD_OPEN_WRITE);
    // A file that could not be opened counts as -1, the same failure as a refused write.
    int written = handle >= 0 ? CardFileWrite(handle, area, 0, size) : -1;
    if (handle >= 0) {
        CardFileClose(handle);
    }
    if (written > 0) {
        return CARD_TEXT_COPIED;
    }
    EraseCardFile(name);
    return CARD_TEXT_COPY_FAILED;
}

// Wraps at both ends: with 3 cards, left from 0 goes to 2 and right from 2 goes to 0. The sound
// plays only when the cursor really changed, so a list of one card stays silent.
static void MoveCardCursor(const CardList &list, uint16_t repeat)
{
    int cursor = CardScreen.cardCursor;
    if (repeat & PAD_LEFT) cursor = cursor > 0 ? cursor - 1 : list.count - 1;
    if (repeat & PAD_RIGHT) cursor = cursor + 1 < list.count ? cursor + 1 : 0;
    if (cursor != CardScreen.cardCursor) {
        CardScreen.cardCursor = cursor;
        PlayCursorSound();
    }
}

// Declared early because StepDelete runs the next step itself.
static void RunCardStep(const CardList &list, PadEventRecord *pad);

// Goes on to the directory once the window has no text left. The source port is taken from the
// selected card, not from the cursor, which the target choice moves about.
static void StepRead(const CardList &list, PadEventRecord *pad)
{
    if (!CardWindow()->text) {
        CardScreen.sourcePort = list.ports[CardScreen.selectedCard];
        SetStep(CARD_STEP_DIRECTORY);
    } else {
        ShowText(CARD_TEXT_READING);
    }
    (void)pad;
}

// Reads the listing and sends a card with files to the ring. An empty card goes to its own text
// instead, so the ring is not entered from here without a file.
static void StepDirectory()
{
    CardScreen.fileCursor = 0;
    ReadCardDirectory();
    for (int i = 0; i < CardDir.fileCount; i++) {
        LogGameEvent("card file %d %s", i, CardEntries[i].name);
    }
    LogGameEvent("card files %d", CardDir.fileCount);
    if (CardDir.fileCount) {
        // The request has to be out before checkPhase becomes 1, because from then on the loop
        // asks CardCheck for its answer every frame.
        CardRequestInfo(CardChannel(CardScreen.sourcePort));
        CardScreen.checkPhase = 1;
        SetStep(CARD_STEP_RING);
    } else {
        ShowText(CARD_TEXT_NO_FILES);
        SetStep(CARD_STEP_NO_FILES);
    }
}

// Cancel and confirm return at once; otherwise the cursor moves and the title is started again
// each frame. No sound is played for cancel here, since LoseCard plays it when the card is left.
static void StepRing(PadEventRecord *pad)
{
    int files = CardDir.fileCount;
    if (pad->pressed & PAD_CANCEL) {
        SetStep(CARD_STEP_LEAVE_CARD);
        return;
    }
    if (pad->pressed & PAD_CONFIRM) {
        // The press is used up here, so that nothing reading this pad record later in the frame
        // takes it as an answer to the action choice.
        pad->pressed &= (uint16_t)~PAD_CONFIRM;
        PlayConfirmSound();
        SetStep(CARD_STEP_ACTION);
        return;
    }
    int cursor = CardScreen.fileCursor;
    if (pad->repeat & PAD_LEFT) cursor = cursor > 0 ? cursor - 1 : files - 1;
    if (pad->repeat & PAD_RIGHT) cursor = cursor + 1 < files ? cursor + 1 : 0;
    if (cursor != CardScreen.fileCursor) {
        CardScreen.fileCursor = (uint8_t)cursor;
        PlayCursorSound();
        LogGameEvent("card file cursor %d", cursor);
    }
    // The window is cleared, then shows the selected file's title.
    static uint8_t title[2 + 64 + 1];
    const uint8_t *header = GameMemory(MEM_SAVE_HEADERS) + SAVE_HEADER_SIZE * CardScreen.fileCursor;
    title[0] = 0x0C;
    memcpy(title + 1, header + 4, 64);
    // One clear code and 64 title bytes fill places 0 to 64, so the end mark belongs at 65 even
    // when the title uses its full length.
    title[65] = 0;
    StartMessage(title, nullptr, CardWindow(), nullptr);
    // The title is not a numbered text; forgetting the last number makes KeepText start its text
    // when the target choice opens.
    CardScreen.shownText = -1;
}

// Asks whether to copy or delete. The first frame only starts the text; later frames wait for the
// button flag to drop and then read the answer in TempBlock[63]: 0 goes to the target choice, any
// other value to the delete warning.
static void StepAction(PadEventRecord *pad)
{
    MessageWindow *w = CardWindow();
    if (CardScreen.entered) {
        // Set to a value other than 0 beforehand, so that an old answer of 0 cannot be taken for a
        // new one.
        TempBlock[63] = 0xFF;
        ShowText(CARD_TEXT_ACTION);
        CardScreen.entered = 0;
        // Returning lets the text run once in the draw; tested right away, a flag not yet raised
        // could pass for an answer.
        return;
    }
    if (pad->pressed & PAD_CANCEL) {
        CloseCardWindow();
        PlayCancelSound();
        SetStep(CARD_STEP_RING);
    } else if (!(w->flags & MESSAGE_BUTTON_WAIT)) {
        if (TempBlock[63] == 0) {
            SetStep(CARD_STEP_TARGET);
        } else {
            ShowText(CARD_TEXT_BEFORE_DELETE);
            SetStep(CARD_STEP_CONFIRM_DELETE);
        }
    }
}

// Two stages told apart by entered: while it is set the warning is on show, and once that no
// longer waits the question starts and entered is cleared. From then on the end of the button wait
// means an answer.
static void StepConfirmDelete(PadEventRecord *pad)
{
    MessageWindow *w = CardWindow();
    if (pad->pressed & PAD_CANCEL) {
        CloseCardWindow();
        PlayCancelSound();
        SetStep(CARD_STEP_RING);
    } else if (CardScreen.entered) {
        if (!WindowWaits(w)) {
            TempBlock[63] = 0xFF;
            ShowText(CARD_TEXT_DELETE_QUESTION);
            CardScreen.entered = 0;
        }
    } else if (!(w->flags & MESSAGE_BUTTON_WAIT)) {
        // Only 0 deletes. The 0xFF set before the question, like any other value, goes back to the
        // ring and leaves the file alone.
        if (TempBlock[63] == 0) {
            ShowText(CARD_TEXT_DELETING);
            SetStep(CARD_STEP_DELETE);
        } else {
            SetStep(CARD_STEP_RING);
        }
    }
}

// The first frame does nothing to the card, so the deleting text is on the screen before the erase
// holds up the loop.
static void StepDelete(const CardList &list, PadEventRecord *pad)
{
    if (CardScreen.entered) {
        // The target choice may have left the cursor on another card; this puts it back on the one
        // being worked on.
        CardScreen.cardCursor = CardScreen.selectedCard;
        CardScreen.entered = 0;
        return;
    }
    // The card check requested for the ring may still be running and has to end before the erase
    // uses the card.
    WaitAndClearCard(CardScreen.sourcePort);
    if (EraseCardFile(CardEntries[CardScreen.fileCursor].name)) {
        LogGameEvent("card deleted %s", CardEntries[CardScreen.fileCursor].name);
        ShowText(CARD_TEXT_READING);
        // Stops the loop's card check until StepDirectory has made a new request for the reread
        // card.
        CardScreen.checkPhase = 0;
        SetStep(CARD_STEP_READ);
        // Runs the read step within this frame instead of waiting for the next one.
        RunCardStep(list, pad);
    } else {
        ShowText(CARD_TEXT_NOT_DELETED);
        SetStep(CARD_STEP_NOT_DELETED);
    }
}

// Holds until the player has dismissed the text, then gives up the selected card, which brings the
// card choice back.
static void StepWait()
{
    if (!WindowWaits(CardWindow())) {
        SetStep(CARD_STEP_READ);
        CardScreen.selectedCard = CARD_NONE;
    }
}

// The source card can be picked like the others, and is turned down only on confirm. A differing
// port goes on to the checks.
static void StepTarget(const CardList &list, PadEventRecord *pad)
{
    MoveCardCursor(list, pad->repeat);
    KeepText(CARD_TEXT_CHOOSE_TARGET);
    if (pad->pressed & PAD_CONFIRM) {
        CardScreen.targetPort = list.ports[CardScreen.cardCursor];
        if (CardScreen.targetPort == CardScreen.sourcePort) {
            ShowText(CARD_TEXT_SAME_CARD);
            // Used up so that the same press does not also dismiss the text just started. The
            // other branch shows a text that is not waited on.
            pad->pressed &= (uint16_t)~PAD_CONFIRM;
            SetStep(CARD_STEP_RESULT);
        } else {
            ShowText(CARD_TEXT_READING);
            SetStep(CARD_STEP_COPY_CHECKS);
        }
        PlayConfirmSound();
    } else if (pad->pressed & PAD_CANCEL) {
        PlayCancelSound();
        SetStep(CARD_STEP_RING);
    }
}

static void StepCopyChecks()
{
    if (CardScreen.entered) {
        // Card polling stops here, before the directory is read; StepResult starts it again when
        // it finds 0.
        CardScreen.checkPhase = 0;
        CardScreen.entered = 0;
        return;
    }
    // The free blocks are those the listing before this one left.
    int freeBlocks = CARD_BLOCKS - ListedBlocks();
    WaitAndClearCard(CardScreen.sourcePort);
    ReadCardDirectory();
    const DirEntry &file = CardEntries[CardScreen.fileCursor];
    SetCardDevice(0);
    SetCardFileName(file.name);
    int handle = CardFileOpen(CardPath, CARD_OPEN_READ);
    // The name is tested before the room, so a file already present is reported as such even when
    // the blocks would not suffice.
    if (handle >= 0) {
        CardFileClose(handle);
        ShowText(CARD_TEXT_FILE_EXISTS);
        SetStep(CARD_STEP_RESULT);
    } else if (freeBlocks < file.size) {
        ShowText(CARD_TEXT_NO_ROOM);
        SetStep(CARD_STEP_RESULT);
    } else {
        ShowText(CARD_TEXT_COPYING);
        SetStep(CARD_STEP_COPY);
    }
}

static void StepResult(PadEventRecord *pad)
{
    if (CardScreen.entered) {
        CardScreen.entered = 0;
        return;
    }
    // After the copy checks or a copy the phase is 0, so the listing is read again and polling
    // resumes. After the same-card text it is still 1 and the card is not read again.
    if (CardScreen.checkPhase == 0) {
        ReadCardDirectory();
        CardRequestInfo(CardChannel(CardScreen.sourcePort));
        CardScreen.checkPhase = 1;
    }
    // Both ways out lead back to the target choice; cancel also has to close a window that is
    // still waiting.
    if (pad->pressed & PAD_CANCEL) {
        CloseCardWindow();
        PlayCancelSound();
        SetStep(CARD_STEP_TARGET);
    } else if (!WindowWaits(CardWindow())) {
        SetStep(CARD_STEP_TARGET);
    }
}

static void StepCopy()
{
    // One frame passes first, so that the copying text is drawn before the card calls block.
    if (CardScreen.entered) {
        CardScreen.entered = 0;
        return;
    }
    ReadCardDirectory();
    const DirEntry &file = CardEntries[CardScreen.fileCursor];
    // CopyCardFile answers with the number of the text to show, so success and failure share this
    // line.
    ShowText(CopyCardFile(file.name, file.size));
    SetStep(CARD_STEP_RESULT);
}

static void RunCardStep(const CardList &list, PadEventRecord *pad)
{
    switch (CardScreen.step) {
    case CARD_STEP_READ: StepRead(list, pad); break;
    case CARD_STEP_DIRECTORY: StepDirectory(); break;
    case CARD_STEP_RING: StepRing(pad); break;
    case CARD_STEP_ACTION: StepAction(pad); break;
    case CARD_STEP_CONFIRM_DELETE: StepConfirmDelete(pad); break;
    case CARD_STEP_DELETE: StepDelete(list, pad); break;
    case CARD_STEP_NOT_DELETED:
    case CARD_STEP_NO_FILES: StepWait(); break;
    case CARD_STEP_TARGET: StepTarget(list, pad); break;
    case CARD_STEP_COPY_CHECKS: StepCopyChecks(); break;
    case CARD_STEP_RESULT: StepResult(pad); break;
    case CARD_STEP_COPY: StepCopy(); break;
    // Leaving by choice waits out the pending request first; a lost card goes straight to
    // LoseCard.
    case CARD_STEP_LEAVE_CARD:
        WaitAndClearCard(CardScreen.sourcePort);
        LoseCard();
        break;
    case CARD_STEP_LOST: LoseCard(); break;
    }
}

// --- The top menu and the card choice ------------------------------------------------------------

static void LeaveCardScreen()
{
    GameState = STATE_TITLE;
    LogGameEvent("card screen left");
}

static void RunTopMenu(PadEventRecord *pad)
{
    if (pad->repeat & (PAD_UP | PAD_DOWN)) {
        // With two entries, up and down both simply swap 0 and 1.
        CardScreen.topCursor ^= 1;
        PlayCursorSound();
        LogGameEvent("card top cursor %d", CardScreen.topCursor);
    }
    if (pad->pressed & PAD_CONFIRM) {
        pad->pressed &= (uint16_t)~PAD_CONFIRM;
        PlayConfirmSound();
        if (CardScreen.topCursor == CARD_TOP_EXIT) {
            LeaveCardScreen();
            return;
        }
        // The card choice itself starts on the next frame, since the loop runs either this menu or
        // the other one.
        CardScreen.mode = CARD_MENU_CARDS;
        CardScreen.selectedCard = CARD_NONE;
        SetStep(CARD_STEP_READ);
    }
    KeepText(CARD_TEXT_TOP_MENU);
}

static void ChooseCard(const CardList &list, PadEventRecord *pad)
{
    MoveCardCursor(list, pad->repeat);
    KeepText(CARD_TEXT_CHOOSE_CARD);
    if (pad->pressed & PAD_CONFIRM) {
        pad->pressed &= (uint16_t)~PAD_CONFIRM;
        CardScreen.selectedCard = CardScreen.cardCursor;
        SetStep(CARD_STEP_READ);
        // No request has been made for this card yet, so the loop must not poll for one.
        CardScreen.checkPhase = 0;
        // The ring opens from its centre: DrawRing widens the radius from 0.
        CardScreen.ringRadius = 0;
        PlayConfirmSound();
        LogGameEvent("card selected %d", CardScreen.selectedCard);
    } else if (pad->pressed & PAD_CANCEL) {
        CardScreen.mode = CARD_MENU_TOP;
        PlayCancelSound();
    }
}

// --- Drawing --------------------------------------------------------------------------------------

static SpriteDescriptor *ScreenTable(int n)
{
    return (SpriteDescriptor *)ListAddress(LevelBlock(LEVEL_STATE), SLOT_SPRITE_SHEETS, n, 4);
}

static SpriteDescriptor *BaseTable(int n)
{
    return (SpriteDescriptor *)ListAddress(SystemBlock(), SLOT_SPRITE_SHEETS, n, 4);
}

static uint8_t *DrawSprite(uint32_t *last, uint8_t *packet, SpriteDescriptor *table, int entry, int x, int y,
                           uint32_t extraBits = 0)
{
    SpriteDrawRecord sprite = {table, COLOUR_UNMODULATED, x, y, 4096, 4096, entry};
    packet = AddSpritePacket(last, packet, &sprite, extraBits);
    return AddDrawModePacket(last, packet, &sprite);
}

// Draws the icons from the selected file around the ring, easing rotation and radius by one step
// per call. It therefore has to run once a frame, or the motion changes speed.
static uint8_t *DrawRing(uint32_t *last, uint8_t *packet)
{
    int n = CardDir.fileCount;
    if (n <= 0) {
        return packet;
    }
    CardScreen.ringRotation = EaseRingRotation(CardScreen.ringRotation, CardScreen.fileCursor, n);
    // Adds a quarter of the missing radius per frame, quick at first and slower near the end.
    CardScreen.ringRadius = (int16_t)(CardScreen.ringRadius + (CARD_RING_RADIUS - CardScreen.ringRadius) / 4);
    static SpriteDescriptor icons[CARD_FILES];
    for (int i = n; i >= 1; i--) {
        // The count starts at n, where the remainder gives the cursor's own file, so the selected
        // icon is added first.
        int f = (CardScreen.fileCursor + i) % n;
        // The angle uses the same truncated step as the easing goal, so the selected file settles
        // at angle 0, the top of the ring.
        int a = f * (CARD_RING_TURN / n) - CardScreen.ringRotation;
        // The sine has 12 fraction bits and the radius 8, hence the shift by 20: a radius of 5120
        // is 20 pixels.
        int x = (rsin(a) * CardScreen.ringRadius >> 20) + RING_X;
        int y = RING_Y - (rcos(a) * CardScreen.ringRadius >> 20);
        int frame = CardIconFrame(FrameCounter, CardDir.iconFrames[f]);
        // Sixteen files share a band 64 lines high, with one 16-line row per picture. File 17 in
        // picture 1 lies at u 16 and v 112: 16 * 3 plus 64.
        icons[f] = {(uint8_t)(16 * (f & 15)), (uint8_t)(16 * (ICON_ROW + frame) + 64 * (f / 16)), 16, 16, 0, 0,
                    (uint8_t)(TEXTURE_WORDS + CARD_ICON_WORD), (uint8_t)f};
        if (i == n) {
            // The sine runs through a full turn in eight counts and adds at most 1024 either way,
            // so the scale swings between 4096 and 6144, from full size to one and a half.
            int16_t scale = (int16_t)((rsin((FrameCounter & 7) * 512) >> 2) + 5120);
            // Scaled sprites are placed by their centre, so half of the 16-pixel icon is added to
            // match the plain ones.
            SpriteDrawRecord selected = {icons, PulseColour, x + 8, y + 8, scale, scale, f};
            packet = AddScaledSpritePacket(last, packet, &selected, 0);
            packet = AddDrawModePacket(last, packet, &selected);
        } else {
            packet = DrawSprite(last, packet, icons, f, x, y, SPRITE_RAW | SPRITE_SEMI);
        }
    }
    return packet;
}

static uint8_t *DrawCardScreen(uint32_t *table, uint32_t *last, uint8_t *packet, const CardList &list)
{
    bool cardPart = CardScreen.mode == CARD_MENU_CARDS && CardScreen.selectedCard >= 0;
    // Relies on the order of the step values: those below CARD_STEP_RING draw neither block counts
    // nor ring, as the listing is not ready.
    if (cardPart && CardScreen.step >= CARD_STEP_RING) {
        SpriteDescriptor *labels = ScreenTable(TABLE_LABELS);
        packet = DrawSprite(last, packet, labels, 0, 38, 136);
        packet = DrawSprite(last, packet, labels, 1, 90, 136);
        SpriteDrawRecord digits = {labels, COLOUR_UNMODULATED, 46, 144, 4096, 4096, LABEL_DIGITS};
        packet = DrawNumber(last, packet, &digits, CardEntries[CardScreen.fileCursor].size, 2 | NUMBER_KEEP_PLACES);
        digits.x = 94;
        packet = DrawNumber(last, packet, &digits, CardDir.totalBlocks, 2 | NUMBER_KEEP_PLACES);
        packet = DrawRing(last, packet);
    }
    static const uint8_t utility[] = "UTILITY", exit[] = "EXIT";
    SpriteDrawRecord glyphs = {ScreenTable(TABLE_LABELS), COLOUR_UNMODULATED, 100, 44, 4096, 4096, LABEL_GLYPHS};
    packet = DrawText(last, packet, &glyphs, utility, 0, COLOUR_UNMODULATED, -1);
    glyphs.y = 56;
    packet = DrawText(last, packet, &glyphs, exit, 0, COLOUR_UNMODULATED, -1);
    if (CardScreen.mode == CARD_MENU_TOP) {
        // The pointer sits at 40 or 52, four lines above the start of its label at 44 or 56.
        packet = DrawSprite(last, packet, BaseTable(0), BASE_POINTER, 84, 40 + 12 * CardScreen.topCursor);
    }
    bool choosing = CardScreen.mode == CARD_MENU_CARDS && CardScreen.selectedCard < 0;
    if (choosing || (cardPart && CardScreen.step == CARD_STEP_TARGET)) {
        // The list turns the cursor into a marker number, and that into an offset from the slot
        // picture drawn at 144, 72.
        const int8_t *place = CardMarkerPlaces[list.markers[CardScreen.cardCursor % list.count]];
        packet = DrawSprite(last, packet, BaseTable(0), BASE_MARKER, 144 + place[0], 72 + place[1]);
    }
    int t = CardTapConfiguration();
    if (t & 1) packet = DrawSprite(last, packet, ScreenTable(TABLE_SLOTS), 1, 124, 110);
    if (t & 2) packet = DrawSprite(last, packet, ScreenTable(TABLE_SLOTS), 2, 176, 110);
    packet = DrawSprite(last, packet, ScreenTable(TABLE_SLOTS), 0, 144, 72);

    MessageWindow *second = MessageWindowAt(CARD_SECOND_WINDOW);
    // Started again whenever it has run out, so the second window's text repeats for as long as
    // the screen is open.
    if (!second->text && !(second->flags & MESSAGE_RUNNING)) {
        const uint8_t *text = BlockText(LEVEL_STATE, CARD_TEXT_SECOND);
        if (text) StartMessage(text, nullptr, second, nullptr);
    }
    packet = RunMessageText(packet, CardWindow());
    packet = UpdateMessageWindow(table, packet, CardWindow());
    packet = RunMessageText(packet, second);
    packet = UpdateMessageWindow(table, packet, second);

    // The centre of the 256 by 224 picture, with a scale for each axis.
    SpriteDrawRecord background = {ScreenTable(TABLE_BACKGROUND), COLOUR_UNMODULATED, 128, 112, 5152, 4425, 0};
    packet = AddScaledSpritePacket(last, packet, &background, 0);
    return AddDrawModePacket(last, packet, &background);
}

// --- The screen -----------------------------------------------------------------------------------

// When the card window starts waiting for an answer (and at which choice)
// or for a button, a line in the log: keys typed from outside wait for it.
static void LogCardWindowWait()
{
    static int logged = -1;
    const MessageWindow *w = CardWindow();
    // A shown choice gives its number, a page mark 255, and neither gives -1. The choice wins if
    // both are shown.
    int wait = (w->choiceCursor & ATTRIBUTE_SHOWN) ? w->choice : (w->pageMark & ATTRIBUTE_SHOWN) ? 255 : -1;
    if (wait != logged && wait == 255) {
        LogGameEvent("card page");
    } else if (wait != logged && wait >= 0) {
        LogGameEvent("card choice %d", wait);
    }
    // Stored for -1 too, so that the same choice is logged again when it opens a second time.
    logged = wait;
}

static MessageWindow *OpenWindow(int n, int x, int y, int width, int height)
{
    MessageWindow *window = MessageWindowAt(n);
    InitMessageWindow(window, 12, (uint8_t)(4 * n));
    window->x = (int16_t)x, window->y = (int16_t)y, window->width = (int16_t)width, window->height = (int16_t)height;
    StartMessage(ClearText, nullptr, window, nullptr);
    return window;
}

void CardScreenLoop()
{
    uint32_t *table, *last;
    uint8_t *packet;
    BeginFrame(&table, &last, &packet);
    // The loop never calls BeginFrame; it draws with the pointers each EndFrame leaves, and this
    // first call supplies them.
    EndFrame(&table, &last, &packet, 3, 1);
    PlayMusicTrack(CARD_SCREEN_MUSIC);
    ResetPads(0);
    // The ring's icon descriptors refer to this word, so it has to be set before the first ring is
    // drawn.
    ScreenImageWords()[CARD_ICON_WORD] = {CARD_ICON_PAGE, CARD_ICON_COLOURS};
    MessageWindowSheet = ScreenTable(TABLE_WINDOW);
    OpenWindow(CARD_WINDOW, 24, 168, 208, 48);
    OpenWindow(CARD_SECOND_WINDOW, 24, 8, 208, 24);
    // Forces the first text to start even if the same number was shown last. No other field of
    // CardScreen is reset here.
    CardScreen.shownText = -1;
    LogGameEvent("card screen ready");

    for (;;) {
        PadEventRecord *pad = LeadingPad();
        // Each button change in the log, so that a key typed from outside can
        // be let go as soon as it was seen (held on, a direction repeats).
        if (pad->pressed) LogGameEvent("card pad pressed %04x", pad->pressed);
        if (pad->released) LogGameEvent("card pad released %04x", pad->released);
        // Select and Start together leave the screen, but only while no card is selected, so a
        // step is not abandoned halfway.
        if ((pad->pressed & (PAD_SELECT | PAD_START)) == (PAD_SELECT | PAD_START) &&
            CardScreen.selectedCard == CARD_NONE) {
            LeaveCardScreen();
        }
        if (GameState != STATE_CARD) {
            return;
        }
        // Chosen anew each frame, since the ports can change while the screen is open. A cursor
        // beyond a shorter list goes back to the first card.
        const CardList &list = CardLists[CardTapConfiguration()];
        if (CardScreen.cardCursor >= list.count) {
            CardScreen.cardCursor = 0;
        }
        if (CardScreen.mode == CARD_MENU_TOP) {
            RunTopMenu(pad);
        } else if (CardScreen.selectedCard == CARD_NONE && CardScreen.step == CARD_STEP_READ) {
            ChooseCard(list, pad);
        }
        // Placed after the menus and before the step: a step chosen by ChooseCard is marked in
        // this frame, while one set by a handler is marked in the next, after a draw.
        if (CardScreen.step != CardScreen.previousStep) {
            CardScreen.entered = 1;
            CardScreen.previousStep = CardScreen.step;
        }
        if (GameState != STATE_CARD) {
            return;
        }
        if (CardScreen.selectedCard != CARD_NONE) {
            // An answer of -2 or lower means the card is gone. The lost step then runs at once, in
            // place of the handler that would have used the card.
            if (CardScreen.checkPhase == 1 && CardCheck(CardChannel(CardScreen.sourcePort), 0) <= -2) {
                SetStep(CARD_STEP_LOST);
            }
            RunCardStep(list, pad);
        }
        packet = DrawCardScreen(table, last, packet, list);
        LogCardWindowWait();
        // The smaller display size is in force only while EndFrame runs; the loop below puts back
        // 320 by 240, so the frame pairs are also left that way on return.
        for (FramePair &pair : FramePairs) {
            pair.disp.disp.w = 256, pair.disp.disp.h = 224;
        }
        EndFrame(&table, &last, &packet, 3, 1);
        for (FramePair &pair : FramePairs) {
            pair.disp.disp.w = 320, pair.disp.disp.h = 240;
        }
    }
}

void RunCardScreen()
{
    // Has to come first, because the loop looks up the window sheet before its first frame.
    LoadScreenGraphics();
    CardScreenLoop();
}
