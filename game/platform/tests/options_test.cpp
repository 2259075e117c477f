// The hot keys and the options screens, drawn into the recording device
// with keys scripted in through the menu input's seams.
#include "tessel_test.h"
#include "fake_device.h"
#include "base/globals.h"
#include "platform/config.h"
#include "platform/hot_keys.h"
#include "platform/input.h"
#include "platform/options.h"
#include <set>
#include <stdexcept>
#include <string.h>
#include <vector>

namespace {

// --- Hot keys --------------------------------------------------------------------------------

std::set<int> KeysDown;
int OptionsOpened;
int Waits;

int ScriptedKeyDown(int key) { return KeysDown.count(key) != 0; }
// The wait lets the key go, as a player's hand would.
void ScriptedWait(int) { Waits++, KeysDown.clear(); }
void CountOpening() { OptionsOpened++; }

class HotKeys : public ::testing::Test {
protected:
    ScratchFolder folder;
    std::string config = folder.File("ORVEL.cfg");
    void SetUp() override
    {
        SetConfigurationPath(config.c_str());
        HotKeyDown = ScriptedKeyDown;
        HotKeyWait = ScriptedWait;
        OpenOptions = CountOpening;
        KeysDown.clear();
        OptionsOpened = Waits = 0;
        NamingFlag = 0;
        ResolutionSetting = 2;   // largest size 11
        SmallScreenSetting = 0;
    }
    void TearDown() override
    {
        SetConfigurationPath(nullptr);
        OpenOptions = RunOptionsMenu;
        NamingFlag = 0;
    }
    bool Saved() { return GetFileAttributesA(config.c_str()) != INVALID_FILE_ATTRIBUTES; }
    int Press(std::set<int> keys)
    {
        DeleteFileA(config.c_str());
        KeysDown = keys;
        return CheckHotKeys(nullptr);
    }
};

TEST_F(HotKeys, PictureSizeKeys)
{
    struct Case {
        int key, size, small;      // before
        int wantSize, wantSmall;
        bool saved;
    };
    const Case cases[] = {
        {VK_F12, 11, 0, 11, 0, false},   // at the largest size nothing happens
        {VK_F12, 10, 0, 11, 0, true},
        {VK_F11, 8, 0, 7, 0, true},      // the hot keys force small mode only under 7
        {VK_F11, 7, 0, 6, 1, true},
        {VK_F11, 0, 0, 0, 0, false},
        {VK_F9, 7, 0, 7, 1, true},
        {VK_F9, 7, 1, 7, 0, true},
        {VK_F9, 6, 1, 6, 1, false},      // the small-mode switch needs a size above 6
    };
    for (const Case &c : cases) {
        PictureSizeSetting = c.size;
        SmallScreenSetting = c.small;
        EXPECT_EQ(Press({c.key}), 0);
        EXPECT_EQ(PictureSizeSetting, c.wantSize) << c.key << " at " << c.size;
        EXPECT_EQ(SmallScreenSetting, c.wantSmall) << c.key << " at " << c.size;
        EXPECT_EQ(Saved(), c.saved) << c.key << " at " << c.size;
        EXPECT_EQ(OptionsOpened, 0);
    }
    ResolutionSetting = 0;   // 320 x 240: largest size 1
    PictureSizeSetting = 1;
    Press({VK_F12});
    EXPECT_EQ(PictureSizeSetting, 1);
}

TEST_F(HotKeys, F3OpensTheOptionsUnlessANameIsTyped)
{
    PictureSizeSetting = 5;
    EXPECT_EQ(Press({VK_F3}), 1);
    EXPECT_EQ(OptionsOpened, 1);
    EXPECT_EQ(SmallScreenSetting, 1) << "the options open in small mode under size 7";
    EXPECT_TRUE(Saved());
    NamingFlag = 1;
    EXPECT_EQ(Press({VK_F3, VK_F11}), 0);
    EXPECT_EQ(OptionsOpened, 1);
    EXPECT_EQ(PictureSizeSetting, 4) << "the other hot keys still work";
}

// --- The options screens ---------------------------------------------------------------------

enum { ESC = 1, ENTER = 28, UP = 200, LEFT = 203, RIGHT = 205, DOWN = 208 };

std::vector<std::vector<int>> Script;   // keys held, frame by frame
size_t ScriptFrame;
uint8_t Keys[KEY_STATE_SIZE];

void ScriptedInput()
{
    memset(Keys, 0, sizeof Keys);
    if (ScriptFrame < Script.size()) {
        for (int key : Script[ScriptFrame]) Keys[key] = KEY_HELD;
    } else if ((ScriptFrame - Script.size()) % 2 == 0) {
        Keys[ESC] = KEY_HELD;   // then leave every screen
    }
    if (++ScriptFrame > Script.size() + 200) throw std::runtime_error("the options did not close");
}
void NoFrameEnd() {}
// The assignment screens' pad read: the next scripted frame, and whether a
// mapped input is held in it, as the pad emulation answers.
int ScriptedPoll()
{
    ScriptedInput();
    uint8_t copy[KEY_STATE_SIZE];
    memcpy(copy, Keys, sizeof copy);
    PadBuffer buffer;
    return BuildPadBuffers(copy, &buffer);
}
std::vector<int32_t> ResolutionChanges;
int32_t RecordResolution(int32_t index)
{
    ResolutionChanges.push_back(index);
    return 1;
}

FakeDevice *Device;
Device3D *TheFake() { return Device; }

class OptionsScreens : public ::testing::Test {
protected:
    void SetUp() override
    {
        Device = new FakeDevice;
        OptionsDeviceSource = TheFake;
        OptionsReadInput = ScriptedInput;
        OptionsFrameEnd = NoFrameEnd;
        OptionsKeyState = Keys;
        OptionsPollPads = ScriptedPoll;
        changeResolution = OptionsChangeResolution;
        OptionsChangeResolution = RecordResolution;
        ResolutionChanges.clear();
        memcpy(ControlMap, BuiltInControlMap, sizeof ControlMap);
        memcpy(SavedJoysticks, PadJoystick, sizeof SavedJoysticks);
        Script.clear();
        ScriptFrame = 0;
        ResolutionSetting = 2;
        PictureSizeSetting = 11;
        SmallScreenSetting = 0;
        SoundVolumeSetting = 128;
        MusicVolumeSetting = 64;
    }
    void TearDown() override
    {
        OptionsKeyState = nullptr;
        OptionsPollPads = ReadPads;
        OptionsChangeResolution = changeResolution;
        memcpy(ControlMap, BuiltInControlMap, sizeof ControlMap);
        memcpy(PadJoystick, SavedJoysticks, sizeof SavedJoysticks);
        delete Device;
    }
    int32_t SavedJoysticks[CONTROL_PADS];
    int32_t (*changeResolution)(int32_t);
    // Frames of keys held as they stand, after the taps so far.
    void Hold(std::initializer_list<std::vector<int>> frames)
    {
        for (const std::vector<int> &keys : frames) Script.push_back(keys);
    }
    // Taps of keys: each held for one frame, then let go for one.
    void Taps(std::initializer_list<int> keys)
    {
        Script.push_back({});
        for (int key : keys) {
            Script.push_back({key});
            Script.push_back({});
        }
    }
    // The screen x of the quads drawn from a frame-picture piece at u.
    std::vector<float> PieceX(int u)
    {
        std::vector<float> xs;
        for (const FakeCall *call : Device->All("DrawPrimitive")) {
            auto v = Device->TLVertices(*call);
            if (v.size() == 4 && v[0].tu > (u + 0.05f) / 256 && v[0].tu < (u + 0.15f) / 256) xs.push_back(v[0].sx);
        }
        return xs;
    }
};

TEST(OptionsLayout, GlyphsOfCharacterCodes)
{
    const struct {
        int code, glyph;
    } cases[] = {{'!', 0}, {'0', 15}, {'A', 31}, {'a', 62}, {'z', 87}, {'@', 97}, {161, 93}, {193, 124},
                 {225, 155}, {255, 185}, {128, 97}, {224, 97}};
    for (const auto &c : cases) EXPECT_EQ(GlyphIndex((uint8_t)c.code), c.glyph) << c.code;
}

TEST(OptionsLayout, PlacesByPictureSizeAndResolution)
{
    const struct {
        int resolution, size, small;
        float x, y;   // of the layout point (10, 20)
    } cases[] = {
        {2, 11, 0, 20, 40},          // 640 x 480 full: doubled
        {2, 11, 1, 170, 140},        // small mode: centred, unscaled
        {2, 7, 0, 170, 140},         // sizes under 8 count as small
        {0, 1, 0, 10, 20},           // 320 x 240
        {4, 23, 0, 212, 184},        // 1024 x 768
        {3, 16, 1, 250, 200},
    };
    for (const auto &c : cases) {
        ResolutionSetting = c.resolution;
        PictureSizeSetting = c.size;
        SmallScreenSetting = c.small;
        float x, y;
        PlacePoint(10, 20, &x, &y);
        EXPECT_FLOAT_EQ(x, c.x) << c.resolution << "/" << c.size;
        EXPECT_FLOAT_EQ(y, c.y) << c.resolution << "/" << c.size;
    }
    ResolutionSetting = 2;
    SmallScreenSetting = 0;
    PictureSizeSetting = 11;
}

TEST_F(OptionsScreens, BoxFillFallsBackToStippleOrOpaque)
{
    const struct {
        DWORD caps;
        bool blend, stipple;
    } cases[] = {{D3DPSHADECAPS_ALPHAFLATBLEND | D3DPSHADECAPS_ALPHAFLATSTIPPLED, true, false},
                 {D3DPSHADECAPS_ALPHAFLATSTIPPLED, false, true},
                 {0, false, false}};
    for (const auto &c : cases) {
        Device->hardwareDesc.dpcTriCaps.dwShadeCaps = c.caps;
        Device->softwareDesc.dpcTriCaps.dwShadeCaps = c.caps;
        CreateOptionTextures();
        Device->ClearCalls();
        DrawBox(76, 32, 168, 100);
        ASSERT_GE(Device->calls.size(), 1u);
        bool blend = false, stipple = false;
        for (const FakeCall &call : Device->calls) {
            if (call.name == "DrawPrimitive") break;   // the fill is the first quad
            if (call.name == "SetAlphaBlendEnable") blend = call.args[0] != 0;
            if (call.name == "SetStipple") stipple = call.args[0] != 0;
        }
        EXPECT_EQ(blend, c.blend) << c.caps;
        EXPECT_EQ(stipple, c.stipple) << c.caps;
        auto fill = Device->TLVertices(*Device->All("DrawPrimitive")[0]);
        EXPECT_EQ(fill[0].color, 0x7F080437u);
        EXPECT_FLOAT_EQ(fill[0].sx, 2 * (76 + 8));
        EXPECT_EQ(Device->All("DrawPrimitive").size(), 9u) << "the fill, four corners and four edges";
        DeleteOptionTextures();
    }
}

TEST_F(OptionsScreens, SoundScreenLowersTheEffectsVolume)
{
    // Main: down to "sound", enter; down to the effects row; eight lefts.
    Taps({DOWN, ENTER, DOWN, LEFT, LEFT, LEFT, LEFT, LEFT, LEFT, LEFT, LEFT});
    RunOptionsMenu();
    EXPECT_EQ(SoundVolumeSetting, 64);
    EXPECT_EQ(MusicVolumeSetting, 64);
    std::vector<float> knobs = PieceX(142);
    ASSERT_GE(knobs.size(), 4u);
    // Two sliders a frame: music then effects.  The first frame's effects
    // knob against the last one's: 64 layout units, doubled on the screen.
    EXPECT_FLOAT_EQ(knobs[1] - knobs[knobs.size() - 1], 128.0f);
    EXPECT_EQ(Device->LoadedTextures(), 0) << "the textures go when the options close";
}

TEST_F(OptionsScreens, DisplayScreenSizeAndSmallModeThreshold)
{
    // Display screen; left on the size row four times (11 to 7).
    PictureSizeSetting = 11;
    Taps({ENTER, LEFT, LEFT, LEFT});
    RunOptionsMenu();
    EXPECT_EQ(PictureSizeSetting, 8);
    EXPECT_EQ(SmallScreenSetting, 0) << "8 is not small yet";
    Script.clear();
    ScriptFrame = 0;
    Taps({ENTER, LEFT});
    RunOptionsMenu();
    EXPECT_EQ(PictureSizeSetting, 7);
    EXPECT_EQ(SmallScreenSetting, 1) << "the display screen forces small mode under 8";
    Script.clear();
    ScriptFrame = 0;
    Taps({ENTER, DOWN, DOWN, DOWN, ENTER});   // the small-mode row
    RunOptionsMenu();
    EXPECT_EQ(SmallScreenSetting, 0) << "size 7 may leave small mode";
}

TEST(OptionsControls, KeyRemapTakesTheKeyFromEveryPad)
{
    memcpy(ControlMap, BuiltInControlMap, sizeof ControlMap);
    int entry = ActionEntry[0];
    int other = ActionEntry[5];
    ControlMap[2][0][other] = 30;       // pad 3 uses "A"
    ControlMap[1][1][entry] = 30;
    ControlMap[0][0][entry] = 44;
    ControlMap[0][1][entry] = 45;
    RemapKey(0, entry, 30);
    EXPECT_EQ(ControlMap[0][0][entry], 30);
    EXPECT_EQ(ControlMap[0][1][entry], 44) << "the old key moves to the second set";
    EXPECT_EQ(ControlMap[2][0][other], 0);
    EXPECT_EQ(ControlMap[1][1][entry], 0);
    AssignJoystickInput(1, entry, 7);
    AssignJoystickInput(1, other, 7);
    EXPECT_EQ(ControlMap[1][JOYSTICK_SET][entry], NO_JOYSTICK);
    EXPECT_EQ(ControlMap[1][JOYSTICK_SET][other], 7);
    memcpy(ControlMap, BuiltInControlMap, sizeof ControlMap);
}

TEST(OptionsControls, JoystickNumbersFollowThePads)
{
    const int32_t saved[4] = {PadJoystick[0], PadJoystick[1], PadJoystick[2], PadJoystick[3]};
    int32_t start[4] = {0, NO_JOYSTICK, 1, 2};
    memcpy(PadJoystick, start, sizeof start);
    TogglePadJoystick(1);
    EXPECT_EQ(PadJoystick[1], 1);
    EXPECT_EQ(PadJoystick[2], 2);
    EXPECT_EQ(PadJoystick[3], 3);
    TogglePadJoystick(0);
    EXPECT_EQ(PadJoystick[0], NO_JOYSTICK);
    EXPECT_EQ(PadJoystick[1], 0);
    EXPECT_EQ(PadJoystick[3], 2);
    for (int pad = 0; pad < 4; pad++) PadJoystick[pad] = NO_JOYSTICK;
    EXPECT_EQ(NextJoystickRow(3, 1), 3) << "rows 4-7 cannot be reached without joysticks";
    PadJoystick[2] = 0;
    EXPECT_EQ(NextJoystickRow(3, 1), 6);
    EXPECT_EQ(NextJoystickRow(6, -1), 3);
    memcpy(PadJoystick, saved, sizeof saved);
}

// --- Assignment screens and the resolution ---------------------------------------------

enum { KEY_A = 30, KEY_Z = 44, PAD_ENTER_KEY = 28, PAGE_DOWN = 209 };
inline int JoystickInput(int joystick, int input) { return 256 + JOYSTICK_RECORD_SIZE * joystick + input; }

TEST_F(OptionsScreens, KeyboardAssignmentWaitsForTheHandsThenTakesTheKey)
{
    // Main: controls, keyboard; select row 0 (pad 1's action 8), keep
    // Enter down for a frame, let go, then A; a second round takes Z for
    // the same row.
    int entry = ActionEntry[8], old = ControlMap[0][0][entry];
    ControlMap[2][1][5] = KEY_A;   // pad 3 loses A
    Taps({DOWN, DOWN, ENTER, ENTER});
    Hold({{}, {ENTER}, {ENTER}, {}, {KEY_A}, {}, {ENTER}, {}, {KEY_Z}, {}});
    RunOptionsMenu();
    EXPECT_EQ(ControlMap[0][0][entry], KEY_Z);
    EXPECT_EQ(ControlMap[0][1][entry], KEY_A) << "the earlier key moves to the second set";
    EXPECT_EQ(ControlMap[2][1][5], 0);
    EXPECT_NE(ControlMap[0][0][entry], old);
    EXPECT_EQ(ControlMap[0][1][7], PAD_ENTER_KEY) << "Enter, held while the row was marked, was not taken";
}

TEST_F(OptionsScreens, KeyboardDefaultsRowRestoresPadOneAndClearsTheOthers)
{
    ControlMap[0][0][3] = KEY_A;
    ControlMap[1][0][3] = KEY_Z;
    // The defaults row is the last: Page Down five times reaches it.
    Taps({DOWN, DOWN, ENTER, ENTER});
    Hold({{}, {PAGE_DOWN}, {}, {PAGE_DOWN}, {}, {PAGE_DOWN}, {}, {PAGE_DOWN}, {}, {PAGE_DOWN}, {}, {ENTER}, {}});
    RunOptionsMenu();
    EXPECT_EQ(memcmp(ControlMap[0][0], BuiltInControlMap[0][0], sizeof ControlMap[0][0]), 0);
    EXPECT_EQ(ControlMap[1][0][3], 0);
}

TEST_F(OptionsScreens, JoystickAssignmentTakesTheFirstInputPressedAfterTheWait)
{
    const struct {
        std::vector<std::vector<int>> frames;   // after the row was selected
        int want;                               // in the row's entry
    } cases[] = {
        // Button 3 down with the select and still down, then let go:
        // button 5 is taken.
        {{{ENTER, JoystickInput(0, 9)}, {JoystickInput(0, 9)}, {JoystickInput(0, 9)}, {}, {JoystickInput(0, 11)}, {}},
         11},
        // Axis X left.
        {{{ENTER}, {}, {JoystickInput(0, 0)}, {}}, 0},
        // Esc cancels: the entry keeps its built-in input (axis Y up).
        {{{ENTER}, {}, {ESC}, {}}, 2},
        // Another joystick's button is not this pad's.
        {{{ENTER}, {}, {JoystickInput(1, 11)}, {JoystickInput(0, 8)}, {}}, 8},
    };
    for (const auto &c : cases) {
        memcpy(ControlMap, BuiltInControlMap, sizeof ControlMap);
        int32_t joysticks[4] = {0, 1, NO_JOYSTICK, NO_JOYSTICK};
        memcpy(PadJoystick, joysticks, sizeof joysticks);
        Script.clear();
        ScriptFrame = 0;
        // Main: controls, joysticks; row 4 (configure pad 1); then the
        // case selects row 0 (action 0).
        Taps({DOWN, DOWN, ENTER, DOWN, ENTER, DOWN, DOWN, DOWN, DOWN, ENTER});
        Script.insert(Script.end(), c.frames.begin(), c.frames.end());
        RunOptionsMenu();
        int entry = ActionEntry[0];
        EXPECT_EQ(ControlMap[0][JOYSTICK_SET][entry], c.want) << c.want;
        int holders = 0;
        for (int e = 0; e < CONTROL_ENTRIES; e++) holders += ControlMap[0][JOYSTICK_SET][e] == c.want;
        EXPECT_EQ(holders, 1) << "an input stays with one entry of the pad";
        EXPECT_EQ(memcmp(ControlMap[1], BuiltInControlMap[1], sizeof ControlMap[1]), 0) << "pad 2 untouched";
    }
}

TEST_F(OptionsScreens, ResolutionChangeTakesTheLargestSizeAndRebuildsTheTextures)
{
    // The display screen offers the resolution row to a device with a
    // DirectDraw interface; the options only compare it with null.
    static char directDraw;
    Device->directDraw = (IDirectDraw *)&directDraw;
    Device->resolutionMask = 0x1E;   // 320 x 240 missing: rows are resolutions 1-4
    PictureSizeSetting = 5;
    SmallScreenSetting = 1;
    PostQuitMessage(0);   // a resolution change leaves WM_QUIT behind; the screen removes it
    // Display; row 5 (resolution); the current one (2) is row 1; down to 3.
    Taps({ENTER, DOWN, DOWN, DOWN, DOWN, DOWN, ENTER, ENTER, DOWN, ENTER, UP, UP, ENTER});
    RunOptionsMenu();
    EXPECT_EQ(ResolutionChanges, (std::vector<int32_t>{3, 1})) << "selecting the current one changes nothing";
    EXPECT_EQ(ResolutionSetting, 1);
    EXPECT_EQ(PictureSizeSetting, 7) << "the largest size at resolution 1";
    EXPECT_EQ(SmallScreenSetting, 1) << "size 7 is small";
    MSG message;
    EXPECT_FALSE(PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(Device->LoadedTextures(), 0);
    ResolutionSetting = 2;
    Script.clear();
    ScriptFrame = 0;
    PictureSizeSetting = 5;
    Taps({ENTER, DOWN, DOWN, DOWN, DOWN, DOWN, ENTER, DOWN, ENTER});
    RunOptionsMenu();
    EXPECT_EQ(ResolutionSetting, 3);
    EXPECT_EQ(PictureSizeSetting, 16);
    ResolutionSetting = 2;
}

}  // namespace
