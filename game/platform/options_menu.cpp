// The options screens: main, display (with timing and resolution), sound,
// controls (keyboard and joysticks).  Each screen draws a frame, reads the
// menu input and acts on it until it is left.
#include "platform/options.h"
#include <initializer_list>
#include <string.h>
#include "console/graphics.h"
#include "base/event_log.h"
#include "base/pads.h"
#include "platform/config.h"
#include "platform/hot_keys.h"
#include "platform/input.h"
#include "platform/music.h"
#include "platform/sound.h"
#include "quit.h"
#include "tessel3d/setup.h"
#include "tessel3d/system.h"

// --- Menu input ----------------------------------------------------------------------------------

enum {
    // These are scan codes used as indexes into the key state. REPEAT_DELAY and REPEAT_EVERY count
    // calls of MenuInput, not milliseconds, so their real length depends on the frame wait.
    DIK_ESC = 1, DIK_ENTER = 28, DIK_UP_ARROW = 200, DIK_PAGE_UP = 201, DIK_LEFT_ARROW = 203,
    DIK_RIGHT_ARROW = 205, DIK_DOWN_ARROW = 208, DIK_PAGE_DOWN = 209,
    REPEAT_DELAY = 12, REPEAT_EVERY = 2,
};
enum : uint16_t {
    // These bits are tested in the pad event words, where a set bit means down; UpdatePadEvents
    // has already inverted the raw buttons, in which a clear bit means down.
    PAD_UP = 0x10, PAD_RIGHT = 0x20, PAD_DOWN = 0x40, PAD_LEFT = 0x80,
    PAD_PAGE_DOWN = 0x400, PAD_PAGE_UP = 0x800, PAD_LEAVE = 0x4000, PAD_SELECT = 0x8000,
};

static void ReadMenuInput()
{
    // The order matters: ReadPads polls the devices and fills the normalised pads, and
    // UpdatePadEvents then derives from them the pressed and repeat words that MenuInput tests.
    ReadPads();
    UpdatePadEvents();
    AssignPadsToMembers();
}
static void EndScreenFrame() { VSync(2); }

// The screens reach input, frame pacing and the resolution change through these pointers, so each
// can be replaced without touching the menu code.
void (*OptionsReadInput)() = ReadMenuInput;
int (*OptionsPollPads)() = ReadPads;
static int32_t ChangeDeviceResolution(int32_t index) { return ChangeResolution(index); }
int32_t (*OptionsChangeResolution)(int32_t) = ChangeDeviceResolution;
// While null, OptionKeys falls back to the input device. A replacement must also cover the
// joystick records behind the 256 key bytes, because FirstHeldJoystickInput reads through the same
// pointer.
const uint8_t *OptionsKeyState;
void (*OptionsFrameEnd)() = EndScreenFrame;

// The result is not null even without an input device: the zeroed array then reads as nothing
// held, so callers index it without a check.
const uint8_t *OptionKeys()
{
    static const uint8_t none[KEY_STATE_SIZE] = {};
    if (OptionsKeyState) return OptionsKeyState;
    return GameInput ? GameInput->keyState : none;
}

// Counts the successive MenuInput calls with an arrow key held. The four arrows share it, so
// changing from one to another without a gap continues the count instead of firing at once.
static int RepeatFrames;
// The key state of the previous MenuInput call, used to tell a new press from a held key. After
// the preset in RunOptionsMenu only Escape, Enter and the two page keys are kept up to date.
static uint8_t WasHeld[256];

static bool Held(const uint8_t *keys, int key) { return (keys[key] & KEY_HELD) != 0; }

// A step beyond either end is refused without a sound; the selection does not wrap round.
static void Move(int *selection, int step, int lowest, int highest)
{
    int next = *selection + step;
    if (next < lowest || next > highest) return;
    *selection = next;
    PlayCursorSound();
}

// Arrow keys move the selection here, while the other inputs come back as MENU_ bits for the
// screen to act on. MENU_LEAVE is returned alone, without other bits, because the screens compare
// the result with it for equality. The selection may already have moved when it is returned.
int MenuInput(int *selection, int lowest, int highest)
{
    OptionsReadInput();
    const uint8_t *keys = OptionKeys();
    auto pressed = [&](int key) { return Held(keys, key) && !WasHeld[key]; };
    int result = 0;
    bool up = Held(keys, DIK_UP_ARROW), down = Held(keys, DIK_DOWN_ARROW);
    bool left = Held(keys, DIK_LEFT_ARROW), right = Held(keys, DIK_RIGHT_ARROW);
    if (up || down || left || right) {
        // The arrows fire on calls 0, 12, 14, 16 and so on: at 12 the remainder of (12 - 12) / 2
        // is 0, while 13 leaves 1. This is the same rhythm that UpdatePadEvents gives a held pad
        // direction.
        bool fire = RepeatFrames == 0 || (RepeatFrames >= REPEAT_DELAY && (RepeatFrames - REPEAT_DELAY) % REPEAT_EVERY == 0);
        RepeatFrames++;
        if (fire) {
            if (up) Move(selection, -1, lowest, highest);
            if (down) Move(selection, 1, lowest, highest);
            if (left || right) PlayCursorSound();
            result |= (left ? MENU_LEFT : 0) | (right ? MENU_RIGHT : 0);
        }
    } else {
        // Releasing all the arrows rearms the immediate first step of the next press.
        RepeatFrames = 0;
    }
    bool leave = pressed(DIK_ESC);
    result |= pressed(DIK_ENTER) ? MENU_SELECT : 0;
    result |= pressed(DIK_PAGE_UP) ? MENU_PAGE_UP : 0;
    result |= pressed(DIK_PAGE_DOWN) ? MENU_PAGE_DOWN : 0;
    bool keyboard = up || down || left || right || Held(keys, DIK_ENTER) || Held(keys, DIK_ESC) ||
                    Held(keys, DIK_PAGE_UP) || Held(keys, DIK_PAGE_DOWN);
    // This must follow the pressed() tests, which compare with the previous call, and precede
    // every return, or a key would count as newly pressed again on the next call.
    for (int key : {DIK_ESC, DIK_ENTER, DIK_PAGE_UP, DIK_PAGE_DOWN}) WasHeld[key] = Held(keys, key);
    // Any menu key held shuts out the pad for this call. A key can also be mapped to a pad button,
    // and reading both could then act twice on one press.
    if (keyboard) {
        return leave ? MENU_LEAVE : result;
    }
    const PadEventRecord *pad = HotKeyPad;
    if (!pad) return 0;
    // The repeat word is already paced by UpdatePadEvents, so directions need no counter here. The
    // buttons below use the pressed word and act once for each press.
    if (pad->repeat & PAD_UP) Move(selection, -1, lowest, highest);
    if (pad->repeat & PAD_DOWN) Move(selection, 1, lowest, highest);
    if (pad->repeat & PAD_LEFT) result |= MENU_LEFT;
    if (pad->repeat & PAD_RIGHT) result |= MENU_RIGHT;
    if (pad->pressed & PAD_SELECT) result |= MENU_SELECT;
    if (pad->pressed & PAD_PAGE_UP) result |= MENU_PAGE_UP;
    if (pad->pressed & PAD_PAGE_DOWN) result |= MENU_PAGE_DOWN;
    if (pad->pressed & PAD_LEAVE) return MENU_LEAVE;
    return result;
}

// --- Screen frames ---------------------------------------------------------------------------------

static int LoggedFrames;
// Kept from BeginScreen so that EndScreen can log it together with the results of the other two
// device calls.
static HRESULT SceneResult;

static void BeginScreen()
{
    ReplaceLostTextures();
    if (OptionsDevice) SceneResult = OptionsDevice->BeginScene();
    DrawBackground();
}

static void EndScreen()
{
    if (OptionsDevice) {
        // The declarations are evaluated from left to right, so the scene is closed before it is
        // presented.
        HRESULT ended = OptionsDevice->EndScene(), presented = OptionsDevice->Present();
        // Only the first two frames are logged after each opening of the menu, since
        // RunOptionsMenu sets the count back to 0.
        if (LoggedFrames < 2) {
            int textures = 0;
            for (Texture3D *texture : OptionTextures) textures += texture != nullptr;
            LogGameEvent("options frame %lx %lx %lx textures %d", (unsigned long)SceneResult, (unsigned long)ended,
                         (unsigned long)presented, textures);
            LoggedFrames++;
        }
    } else if (LoggedFrames < 2) {
        LogGameEvent("options frame without a device");
        LoggedFrames++;
    }
}

// The event log gets a line when the screen or its selection changes.
static void LogScreenRow(const char *screen, int row)
{
    // The screen is compared by pointer, not by text. That works because each screen passes the
    // same string literal on every frame; a name built in a buffer would not be told apart
    // reliably.
    static const char *loggedScreen;
    static int loggedRow;
    if (screen != loggedScreen || row != loggedRow) {
        loggedScreen = screen, loggedRow = row;
        LogGameEvent("options %s row %d", screen, row);
    }
}

// Draws with `draw`, reads the input, ends the frame: the input's result.
template <typename DrawScreen>
static int ScreenFrame(const char *screen, DrawScreen draw, int *selection, int lowest, int highest)
{
    // The frame is drawn before the input is read, so a changed selection shows on the next frame.
    // The scene is closed again by the time the caller sees the result, which lets a screen open
    // another screen that runs its own frames.
    LogScreenRow(screen, *selection);
    BeginScreen();
    draw();
    EndScreen();
    int result = MenuInput(selection, lowest, highest);
    OptionsFrameEnd();
    return result;
}

// Shared layout: list row n lies at FIRST_ROW_Y + ROW_STEP * n, so row 2 is at 72 + 24 = 96, and
// the cursor uses the same sum.
enum { ROW_X = 92, CURSOR_X = 75, TITLE_Y = 50, FIRST_ROW_Y = 72, ROW_STEP = 12, GREY = 0x5F5F5F };

// --- Display, timing, resolution ---------------------------------------------------------------------

static int LargestSize(int resolution) { return MaximumPictureSize[resolution >= 0 && resolution < RESOLUTIONS ? resolution : 0]; }

// A size below 8 turns the small screen setting on. Growing to 8 or more does not turn it off
// again; that is left to row 3 of the display screen.
static void ApplySizeWithSmallMode(int32_t size)
{
    ApplyPictureSize(size);
    if (size < 8) SmallScreenSetting = 1;
}

static void RunTimingScreen()
{
    // The cursor takes its place from the setting on the first opening only. Later openings find
    // it where it was left, even if that choice was not confirmed.
    static bool opened;
    static int selection;
    if (!opened) {
        selection = TimingSetting >= 0 && TimingSetting <= 3 ? TimingSetting : 0;
        opened = true;
    }
    // The text line for each timing mode; the position in this table is the value stored and
    // passed to SetTimingMode.
    static const int Lines[4] = {50, 42, 43, 49};
    for (;;) {
        int r = ScreenFrame("timing", [&] {
            DrawBox(76, 32, 168, 100);
            DrawTextLine(160, TITLE_Y, 41, true);
            for (int i = 0; i < 4; i++) DrawTextLine(ROW_X, FIRST_ROW_Y + ROW_STEP * i, Lines[i], false);
            DrawCursor(CURSOR_X, FIRST_ROW_Y + ROW_STEP * selection);
        }, &selection, 0, 3);
        if (r == MENU_LEAVE) return;
        if (r & MENU_SELECT) {
            TimingSetting = selection;
            SetTimingMode(selection);
            return;
        }
    }
}

static void RemoveQuitMessages()
{
    // The filter takes WM_QUIT alone and leaves other messages queued. This runs after a
    // resolution change, as a quit message left behind would tell the next message loop to end the
    // program.
    MSG message;
    while (PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
}

static void RunResolutionScreen()
{
    // Maps menu rows to resolution numbers, because unsupported ones are left out. A mask of
    // binary 1011 gives rows {0, 1, 3} and a count of 3; if resolution 3 is current, the cursor
    // starts on row 2.
    int rows[RESOLUTIONS], count = 0, selection = 0;
    uint32_t mask = OptionsDevice ? OptionsDevice->GetResolutionMask() : 0;
    LogGameEvent("options resolutions %x", mask);
    for (int k = 0; k < RESOLUTIONS; k++) {
        if (mask & (1u << k)) {
            if (k == ResolutionSetting) selection = count;
            rows[count++] = k;
        }
    }
    // Without a device the mask is 0 and the list empty. The screen must not run then, since its
    // highest row would be -1 and rows[selection] would be unset.
    if (count == 0) return;
    for (;;) {
        int r = ScreenFrame("resolution", [&] {
            DrawBox(76, 32, 168, 56 + 12 * count);
            DrawTextLine(160, TITLE_Y, 38, true);
            for (int i = 0; i < count; i++) DrawTextLine(ROW_X, FIRST_ROW_Y + ROW_STEP * i, 44 + rows[i], false);
            DrawCursor(CURSOR_X, FIRST_ROW_Y + ROW_STEP * selection);
        }, &selection, 0, count - 1);
        if (r == MENU_LEAVE) return;
        int k = rows[selection];
        if ((r & MENU_SELECT) && k != ResolutionSetting) {
            // The textures are released before the device changes and the menu's own are created
            // again last, after the new resolution and picture size are set, so that the next
            // frame has them to draw with.
            DeleteOptionTextures();
            ReInitializeAllTextures();
            ResolutionSetting = k;
            OptionsChangeResolution(k);
            LogGameEvent("options resolution %d", k);
            RemoveQuitMessages();
            // The size goes to the largest of the new resolution, so a size kept from a larger one
            // cannot exceed the new maximum.
            ApplySizeWithSmallMode(LargestSize(k));
            CreateOptionTextures();
        }
    }
}

static void RunDisplayScreen()
{
    int selection = 0;
    for (;;) {
        // These are worked out on every pass because the resolution screen, opened from row 5, can
        // change the resolution and with it the largest size.
        bool directDraw = OptionsDevice && OptionsDevice->GetDirectDraw() != nullptr;
        int last = directDraw ? 5 : 4, maximum = LargestSize(ResolutionSetting);
        // The first two rows have a slider 12 below their text and so take 24; the others take 12.
        static const int RowY[6] = {72, 96, 120, 132, 144, 156};
        int r = ScreenFrame("display", [&] {
            DrawBox(76, 32, 168, directDraw ? 148 : 136);
            DrawTextLine(160, TITLE_Y, 4, true);
            DrawTextLine(ROW_X, RowY[0], 5, false);
            // Scales sizes from 0 to maximum onto slider positions 4 to 125: size 5 of 10 gives 5
            // * 121 / 10 + 4 = 64. A maximum of 0 is caught to avoid dividing by zero.
            DrawSlider(ROW_X, RowY[0] + 12, maximum ? PictureSizeSetting * 121 / maximum + 4 : 4);
            DrawTextLine(ROW_X, RowY[1], 7, false);
            // The gamma steps between 8 and 136, which puts the slider at 0 to 128.
            DrawSlider(ROW_X, RowY[1] + 12, GammaSetting - 8);
            DrawTextLine(ROW_X, RowY[2], TexFilterPossible ? 8 : 9, false);
            DrawTextLine(ROW_X, RowY[3], SmallScreenSetting ? 10 : 11, false);
            DrawTextLine(ROW_X, RowY[4], 37, false);
            if (directDraw) DrawTextLine(ROW_X, RowY[5], 36, false);
            DrawCursor(CURSOR_X, RowY[selection]);
        }, &selection, 0, last);
        if (r == MENU_LEAVE) return;
        bool any = r & (MENU_SELECT | MENU_LEFT | MENU_RIGHT);
        switch (selection) {
        case 0:
            if ((r & MENU_LEFT) && PictureSizeSetting > 0) {
                PlayCursorSound();
                ApplySizeWithSmallMode(PictureSizeSetting - 1);
            } else if ((r & MENU_RIGHT) && PictureSizeSetting < maximum) {
                PlayCursorSound();
                ApplySizeWithSmallMode(PictureSizeSetting + 1);
            }
            break;
        case 1:
            // The textures are rebuilt only when the value really changes; at either end the input
            // is ignored.
            if ((r & MENU_LEFT) && GammaSetting > 8) {
                GammaSetting -= 8;
                RebuildPictureTextures();
            } else if ((r & MENU_RIGHT) && GammaSetting < 136) {
                GammaSetting += 8;
                RebuildPictureTextures();
            }
            break;
        case 2:
            if (any) {
                PlayConfirmSound();
                TexFilterPossible = !TexFilterPossible;
            }
            break;
        case 3:
            if (any && PictureSizeSetting > 6) {
                PlayConfirmSound();
                SmallScreenSetting = !SmallScreenSetting;
            }
            break;
        case 4:
            if (r & MENU_SELECT) RunTimingScreen();
            break;
        case 5:
            // Row 5 can be selected only with DirectDraw present, because the last row is 4
            // otherwise.
            if (r & MENU_SELECT) RunResolutionScreen();
            break;
        }
    }
}

// --- Sound ----------------------------------------------------------------------------------------------

static void StepVolume(const char *name, int32_t *volume, int step, void (*apply)())
{
    // A step that would leave 0 to 128 is refused, not clamped: 124 + 8 = 132 leaves the volume at
    // 124. The new value has to be stored before apply(), which receives no argument.
    int next = *volume + step;
    if (next < 0 || next > 128) return;
    *volume = next;
    apply();
    PlayCursorSound();
    LogGameEvent("options volume %s %d", name, next);
}

static void RunSoundScreen()
{
    int selection = 0;
    for (;;) {
        int r = ScreenFrame("sound", [&] {
            DrawBox(76, 32, 168, 112);
            DrawTextLine(160, TITLE_Y, 12, true);
            DrawTextLine(ROW_X, FIRST_ROW_Y, 13, false);
            DrawSlider(ROW_X, FIRST_ROW_Y + 12, MusicVolumeSetting);
            DrawTextLine(ROW_X, FIRST_ROW_Y + 24, 14, false);
            DrawSlider(ROW_X, FIRST_ROW_Y + 36, SoundVolumeSetting);
            DrawTextLine(ROW_X, FIRST_ROW_Y + 48, !Music.musicOn ? 40 : 39, false);
            DrawCursor(CURSOR_X, FIRST_ROW_Y + 24 * selection);
        }, &selection, 0, 2);
        if (r == MENU_LEAVE) return;
        // Left wins if both directions arrive together. Select gives no step, so it does nothing
        // on the two volume rows.
        int step = r & MENU_LEFT ? -8 : r & MENU_RIGHT ? 8 : 0;
        if (selection == 0 && step) StepVolume("music", &MusicVolumeSetting, step, SetMusicVolume);
        if (selection == 1 && step) StepVolume("sound", &SoundVolumeSetting, step, SetEffectVolume);
        if (selection == 2 && (r & (MENU_SELECT | MENU_LEFT | MENU_RIGHT))) {
            PlayConfirmSound();
            ToggleMusic();
        }
    }
}

// --- Controls ------------------------------------------------------------------------------------------

// The control-map entry of each action.
const int ActionEntry[ACTION_NAMES] = {12, 14, 15, 13, 7, 5, 6, 4, 3, 2, 1, 0, 11, 8, 18, 19, 16, 17};
// The joystick state-record entries the screens list: the four axis
// directions, then buttons 0-31.
static int ListedJoystickInput(int i) { return i < 4 ? i : i + 2; }
// The 85 scan codes a key can be remapped to, in KEYBOARD.TXT order.
const uint8_t RemappableKeys[KEY_NAMES] = {
    1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22,
    23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44,
    45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 71, 72, 73, 74, 75, 76, 77, 78, 79,
    80, 81, 82, 83, 157, 86, 181, 184, 199, 200, 201, 203, 205, 207, 208, 209, 210, 211, 59};

// The reverse of RemappableKeys: a scan code becomes its position in the list, which is also its
// key name number. Code 71 gives 57; code 0, meaning no key, is not in the list and gives -1.
static int KeyNameOf(int code)
{
    for (int i = 0; i < KEY_NAMES; i++) {
        if (RemappableKeys[i] == code) return i;
    }
    return -1;
}

// Moves the selection of a scrolled list by a page; keeps the scroll so
// that the selection is visible.
static void PageAndScroll(int result, int *selection, int *scroll, int rows, int visible, int page)
{
    // Paging stops at the ends of the list. With 49 rows, 11 visible and a page of 10, paging down
    // from row 45 gives 48, and the scroll becomes 48 - 11 + 1 = 38. A result of 0 adjusts the
    // scroll alone.
    if (result & MENU_PAGE_UP) *selection = *selection - page < 0 ? 0 : *selection - page;
    if (result & MENU_PAGE_DOWN) *selection = *selection + page >= rows ? rows - 1 : *selection + page;
    if (*selection < *scroll) *scroll = *selection;
    if (*selection >= *scroll + visible) *scroll = *selection - visible + 1;
}

// Gives a key to one action and takes it from any other on every pad. The old first key moves to
// the second place and the old second key is dropped: A and B become C and A when C is pressed.
// Joystick inputs are not touched.
void RemapKey(int pad, int entry, int code)
{
    // Clearing comes before the shift below, or a key that was already first for this entry would
    // end up in both places. 0 marks an empty place, which BuildPadBuffers skips.
    for (auto &padSets : ControlMap) {
        for (int set = 0; set < 2; set++) {
            for (int32_t &key : padSets[set]) {
                if (key == code) key = 0;
            }
        }
    }
    ControlMap[pad][1][entry] = ControlMap[pad][0][entry];
    ControlMap[pad][0][entry] = code;
}

// An input is unique only within its pad, since the numbers are relative to that pad's own
// joystick. Empty entries hold NO_JOYSTICK and not 0, because 0 is a real input, the first axis
// direction.
void AssignJoystickInput(int pad, int entry, int input)
{
    for (int32_t &value : ControlMap[pad][JOYSTICK_SET]) {
        if (value == input) value = NO_JOYSTICK;
    }
    ControlMap[pad][JOYSTICK_SET][entry] = input;
}

// The first remappable key held, or 0.
static int FirstHeldKey()
{
    // If several keys are held, the one listed first in RemappableKeys wins, not the one pressed
    // first.
    const uint8_t *keys = OptionKeys();
    for (uint8_t code : RemappableKeys) {
        if (keys[code] & KEY_HELD) return code;
    }
    return 0;
}

// Joystick records follow the 256 key bytes, one after another. The joystick number must be a real
// one, as NO_JOYSTICK would give a wrong offset. The result is the entry within the record, in the
// form the control map stores.
static int FirstHeldJoystickInput(int joystick)
{
    const uint8_t *keys = OptionKeys() + 256 + JOYSTICK_RECORD_SIZE * joystick;
    for (int i = 0; i < JOYSTICK_NAMES; i++) {
        if (keys[ListedJoystickInput(i)] & KEY_HELD) return ListedJoystickInput(i);
    }
    return NO_JOYSTICK;
}

// Keyboard screen rows: 8 of pad 1's own actions, then per pad a header and
// nine actions, then the defaults row.
enum { KEY_ROWS = 49, KEY_VISIBLE = 11, KEY_DEFAULTS_ROW = 48 };
// One line of the keyboard screen. The action is -1 on headers and on the defaults row, so it must
// not index ActionEntry there.
struct KeyRow {
    int pad, action, header;   // header: CONFIG line, or 0
    uint32_t colour;
};
static KeyRow KeyboardRow(int row)
{
    static const int Own[8] = {8, 9, 10, 11, 14, 15, 16, 17};
    static const int PadActions[9] = {0, 1, 2, 3, 4, 5, 6, 7, 13};
    static const uint32_t PadColours[4] = {0xFFBFBF, 0xBFFFBF, 0xBFBFFF, 0xFFFFBF};
    if (row < 8) return {0, Own[row], 0, 0xFFFFFF};
    if (row == KEY_DEFAULTS_ROW) return {0, -1, 35, 0xFFFFFF};
    // Each pad takes ten rows from row 8 on. Row 23 gives 15 / 10 = pad 1 and place 5, which is
    // PadActions[4], action 4.
    int pad = (row - 8) / 10, place = (row - 8) % 10;
    if (place == 0) return {pad, -1, 19 + pad, PadColours[pad]};
    return {pad, PadActions[place - 1], 0, PadColours[pad]};
}
// True for rows 8, 18, 28 and 38. The defaults row also fits the pattern of ten, so the upper
// bound has to exclude it.
static bool HeaderRow(int row) { return row >= 8 && row < KEY_DEFAULTS_ROW && (row - 8) % 10 == 0; }

// The marked row shows the marker in place of its keys while a new key is awaited; -1 marks none.
static void DrawKeyboardScreen(int selection, int scroll, int marked)
{
    DrawBox(16, 32, 288, 184);
    DrawTextLine(160, TITLE_Y, 34, true);
    for (int i = 0; i < KEY_VISIBLE && scroll + i < KEY_ROWS; i++) {
        int row = scroll + i, y = 66 + ROW_STEP * i;
        KeyRow k = KeyboardRow(row);
        if (k.header) {
            DrawTextLine(32, y, k.header, false, k.colour);
            continue;
        }
        int x = 32 + DrawTextLine(32, y, -1 - k.action, false, k.colour);
        DrawButtonIcon(x + 2, y + 2, k.action);
        if (row == marked) {
            DrawKeyName(185, y, KEY_MARKER, k.colour);
            continue;
        }
        int entry = ActionEntry[k.action];
        int first = KeyNameOf(ControlMap[k.pad][0][entry]), second = KeyNameOf(ControlMap[k.pad][1][entry]);
        if (ControlMap[k.pad][0][entry] == 0 && ControlMap[k.pad][1][entry] == 0) {
            DrawTextLine(185, y, 6, false, k.colour);
        }
        DrawKeyName(185, y, first, k.colour);
        DrawKeyName(243, y, second, k.colour);
    }
    DrawCursor(15, 66 + ROW_STEP * (selection - scroll));
}

static void RunKeyboardScreen()
{
    int selection = 0, scroll = 0;
    for (;;) {
        int before = selection;
        int r = ScreenFrame("keyboard", [&] { DrawKeyboardScreen(selection, scroll, -1); }, &selection, 0, KEY_ROWS - 1);
        if (r == MENU_LEAVE) return;
        PageAndScroll(r, &selection, &scroll, KEY_ROWS, KEY_VISIBLE, 10);
        // Headers cannot be selected, so the cursor goes one further in the direction it was
        // moving: from 7 down onto 8 becomes 9, and from 9 up onto 8 becomes 7. The scroll is then
        // adjusted to the corrected row.
        if (HeaderRow(selection)) {
            int step = selection >= before ? 1 : -1;
            selection = HeaderRow(selection + step) || selection + step < 0 ? before : selection + step;
            PageAndScroll(0, &selection, &scroll, KEY_ROWS, KEY_VISIBLE, 10);
        }
        if (!(r & MENU_SELECT)) continue;
        PlayConfirmSound();
        if (selection == KEY_DEFAULTS_ROW) {
            // Only pad 1 gets built-in keys back; the other pads are left with none. The joystick
            // set of each pad stays as it is.
            for (int pad = 0; pad < CONTROL_PADS; pad++) {
                for (int set = 0; set < 2; set++) {
                    for (int e = 0; e < CONTROL_ENTRIES; e++) {
                        ControlMap[pad][set][e] = pad == 0 ? BuiltInControlMap[0][set][e] : 0;
                    }
                }
            }
            continue;
        }
        // The action is a real one here, as headers were stepped over and the defaults row was
        // handled above.
        KeyRow k = KeyboardRow(selection);
        LogGameEvent("options keyboard waits %d", selection);
        // Wait for the hands to leave every mapped input, then take a key.
        do {
            BeginScreen();
            DrawKeyboardScreen(selection, scroll, selection);
            EndScreen();
            OptionsFrameEnd();
        } while (OptionsPollPads());
        int code = 0;
        // Only a key ends this wait, and Escape is in the list too, so it is bound like any other
        // key and does not cancel. 0 can stand for no key because the list does not contain it.
        while (!code) {
            BeginScreen();
            DrawKeyboardScreen(selection, scroll, selection);
            EndScreen();
            // Polled for the refreshed key state, which FirstHeldKey reads next; the returned
            // value is not needed here.
            OptionsPollPads();
            code = FirstHeldKey();
            OptionsFrameEnd();
        }
        RemapKey(k.pad, ActionEntry[k.action], code);
        LogGameEvent("options key %d %d %d", k.pad, ActionEntry[k.action], code);
        PlayConfirmSound();
    }
}

enum { JOY_ROWS = 19, JOY_VISIBLE = 10, JOY_DEFAULTS_ROW = 18 };

static void DrawJoystickAssignment(int pad, int selection, int scroll, int marked)
{
    DrawBox(46, 32, 228, 184);
    DrawTextLine(160, TITLE_Y - 6, 33, true);
    DrawTextLine(160, TITLE_Y + 6, 19 + pad, true);
    for (int i = 0; i < JOY_VISIBLE && scroll + i < JOY_ROWS; i++) {
        int row = scroll + i, y = 76 + ROW_STEP * i;
        if (row == JOY_DEFAULTS_ROW) {
            DrawTextLine(62, y, 35, false);
            continue;
        }
        // Here the row number is the action number itself, unlike on the keyboard screen.
        int x = 62 + DrawTextLine(62, y, -1 - row, false);
        DrawButtonIcon(x + 2, y + 2, row);
        if (row == marked) {
            DrawKeyName(215, y, KEY_MARKER);
            continue;
        }
        int input = ControlMap[pad][JOYSTICK_SET][ActionEntry[row]];
        int listed = input < 0 ? -1 : input < 4 ? input : input >= 6 ? input - 2 : -1;
        if (listed < 0) DrawTextLine(215, y, 6, false);
        else DrawJoystickName(215, y, listed);
    }
    DrawCursor(45, 76 + ROW_STEP * (selection - scroll));
}

static void RunJoystickAssignment(int pad)
{
    // Each pad keeps its own cursor and scroll between visits.
    static int selections[CONTROL_PADS], scrolls[CONTROL_PADS];
    int &selection = selections[pad], &scroll = scrolls[pad];
    for (;;) {
        int r = ScreenFrame("joystick", [&] { DrawJoystickAssignment(pad, selection, scroll, -1); }, &selection, 0, JOY_ROWS - 1);
        if (r == MENU_LEAVE) return;
        PageAndScroll(r, &selection, &scroll, JOY_ROWS, JOY_VISIBLE, 9);
        if (!(r & MENU_SELECT)) continue;
        PlayConfirmSound();
        if (selection == JOY_DEFAULTS_ROW) {
            // Restores this pad's joystick inputs from its own built-in set and leaves its keys
            // alone.
            memcpy(ControlMap[pad][JOYSTICK_SET], BuiltInControlMap[pad][JOYSTICK_SET], sizeof ControlMap[pad][JOYSTICK_SET]);
            continue;
        }
        // RunJoysticksScreen opens this screen only for a pad whose joystick is on, so this is a
        // valid record number.
        int joystick = PadJoystick[pad];
        // Waits until the joystick is fully released. A button that chose the row would otherwise
        // be taken at once as the new input.
        do {
            BeginScreen();
            DrawJoystickAssignment(pad, selection, scroll, selection);
            EndScreen();
            OptionsFrameEnd();
            OptionsPollPads();
        } while (FirstHeldJoystickInput(joystick) != NO_JOYSTICK);
        for (;;) {
            BeginScreen();
            DrawJoystickAssignment(pad, selection, scroll, selection);
            EndScreen();
            OptionsPollPads();
            OptionsFrameEnd();
            // Escape ends the wait with the map unchanged. It is tested first, so it also wins
            // over a joystick input held in the same frame.
            if (OptionKeys()[DIK_ESC] & KEY_HELD) break;
            int input = FirstHeldJoystickInput(joystick);
            if (input != NO_JOYSTICK) {
                AssignJoystickInput(pad, ActionEntry[selection], input);
                PlayConfirmSound();
                break;
            }
        }
    }
}

// Turns a pad's joystick on or off; the joystick numbers of the pads after
// it follow.
void TogglePadJoystick(int pad)
{
    // Active pads are numbered 0, 1, 2 and so on in pad order, without gaps. With pads 0 and 2 on
    // as joysticks 0 and 1, turning pad 1 on counts one pad before it, gives it 1 and moves pad 2
    // to 2.
    if (PadJoystick[pad] == NO_JOYSTICK) {
        int before = 0;
        for (int i = 0; i < pad; i++) before += PadJoystick[i] != NO_JOYSTICK;
        PadJoystick[pad] = before;
        for (int i = pad + 1; i < CONTROL_PADS; i++) {
            if (PadJoystick[i] != NO_JOYSTICK) PadJoystick[i]++;
        }
    } else {
        // Turning a pad off closes the gap: each active pad after it moves down by one.
        PadJoystick[pad] = NO_JOYSTICK;
        for (int i = pad + 1; i < CONTROL_PADS; i++) {
            if (PadJoystick[i] != NO_JOYSTICK) PadJoystick[i]--;
        }
    }
}

// The joysticks screen's next reachable row from `row` going `step`.
int NextJoystickRow(int row, int step)
{
    // Rows 0 to 3 can always be reached, rows 4 to 7 only if that pad's joystick is on. With only
    // pad 2 on, going down from row 3 skips 4 and 5 and gives 6. If nothing is found, the row
    // stays. The step must be 1 or -1.
    for (int next = row + step; next >= 0 && next < 8; next += step) {
        if (next < 4 || PadJoystick[next - 4] != NO_JOYSTICK) return next;
    }
    return row;
}

static void RunJoysticksScreen()
{
    int selection = 0;
    for (;;) {
        int before = selection;
        int r = ScreenFrame("joysticks", [&] {
            DrawBox(76, 32, 168, 148);
            DrawTextLine(160, TITLE_Y, 32, true);
            for (int pad = 0; pad < 4; pad++) {
                int y = FIRST_ROW_Y + ROW_STEP * pad;
                int width = DrawTextLine(ROW_X, y, 19 + pad, false);
                DrawTextLine(ROW_X + width + 4, y, PadJoystick[pad] == NO_JOYSTICK ? 23 : 24 + PadJoystick[pad], false);
                // These are rows 4 to 7, four rows of 12 below the switches, grey while the pad
                // has no joystick.
                DrawTextLine(ROW_X, y + 48, 28 + pad, false, PadJoystick[pad] == NO_JOYSTICK ? GREY : 0xFFFFFF);
            }
            DrawCursor(CURSOR_X, FIRST_ROW_Y + ROW_STEP * selection);
        }, &selection, 0, 7);
        if (r == MENU_LEAVE) return;
        // MenuInput moves by one row without knowing which are disabled, so the move is repeated
        // from the old row with NextJoystickRow.
        if (selection != before && selection >= 4 && PadJoystick[selection - 4] == NO_JOYSTICK) {
            selection = NextJoystickRow(before, selection > before ? 1 : -1);
        }
        if (selection < 4 && (r & (MENU_SELECT | MENU_LEFT | MENU_RIGHT))) {
            PlayCursorSound();
            TogglePadJoystick(selection);
        } else if (selection >= 4 && (r & MENU_SELECT)) {
            if (PadJoystick[selection - 4] == NO_JOYSTICK) {
                PlayErrorSound();
            } else {
                PlayConfirmSound();
                RunJoystickAssignment(selection - 4);
            }
        }
    }
}

static void RunControlsScreen()
{
    int selection = 0;
    for (;;) {
        int r = ScreenFrame("controls", [&] {
            DrawBox(76, 32, 168, 76);
            DrawTextLine(160, TITLE_Y, 15, true);
            DrawTextLine(ROW_X, FIRST_ROW_Y, 17, false);
            DrawTextLine(ROW_X, FIRST_ROW_Y + ROW_STEP, 18, false);
            DrawCursor(CURSOR_X, FIRST_ROW_Y + ROW_STEP * selection);
        }, &selection, 0, 1);
        if (r == MENU_LEAVE) return;
        if (r & MENU_SELECT) {
            PlayConfirmSound();
            if (selection == 0) RunKeyboardScreen();
            else RunJoysticksScreen();
        }
    }
}

// --- Main screen --------------------------------------------------------------------------------------------

static void RunMainScreen()
{
    // The text lines of the four rows; their order must match the cases of the switch below.
    static const int Lines[4] = {1, 2, 3, 16};
    int selection = 0;
    for (;;) {
        int r = ScreenFrame("main", [&] {
            DrawBox(76, 32, 168, 100);
            DrawTextLine(160, TITLE_Y, 0, true);
            for (int i = 0; i < 4; i++) DrawTextLine(ROW_X, FIRST_ROW_Y + ROW_STEP * i, Lines[i], false);
            DrawCursor(CURSOR_X, FIRST_ROW_Y + ROW_STEP * selection);
        }, &selection, 0, 3);
        if (r == MENU_LEAVE) return;
        if (!(r & MENU_SELECT)) continue;
        PlayConfirmSound();
        switch (selection) {
        case 0: RunDisplayScreen(); break;
        case 1: RunSoundScreen(); break;
        case 2: RunControlsScreen(); break;
        // The last row leaves by exception, unwinding through RunOptionsMenu, which releases the
        // textures and passes it on.
        default: throw QuitException();
        }
    }
}

void RunOptionsMenu()
{
    LoadOptionData();
    CreateOptionTextures();
    LoggedFrames = 0;
    // Input state outlives the menu, so it is reset on each opening. An arrow key still held at
    // this point acts at once, unlike the keys covered by WasHeld.
    RepeatFrames = 0;
    memset(WasHeld, KEY_HELD, sizeof WasHeld);   // a key still held from the opening press is not new
    // The textures must be released on both ways out: after a normal leave below, and here before
    // an exception such as QuitException travels on to the caller.
    try {
        RunMainScreen();
    } catch (...) {
        DeleteOptionTextures();
        throw;
    }
    DeleteOptionTextures();
}
