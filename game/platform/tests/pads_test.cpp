// The pad emulation: the pad buffer built from a key state, its
// normalisation and the pad event records derived from it.
#include "tessel_test.h"
#include "platform/config.h"
#include "platform/input.h"
#include <string.h>

namespace {

enum : uint16_t {
    SQUARE = 0x8000, CROSS = 0x4000, START = 0x0008, UP = 0x0010, RIGHT = 0x0020, LEFT = 0x0080, R1 = 0x0800,
    L1_R2 = 0x0600,
};

struct PadsReset {
    PadsReset()
    {
        memcpy(ControlMap, BuiltInControlMap, sizeof ControlMap);
        for (int pad = 0; pad < 4; pad++) PadJoystick[pad] = pad;
        KeyboardPadSwitch = 1;
        ItemMenuFlag = 0;
        memset(&RawPadBuffer, 0, sizeof RawPadBuffer);
        memset(&NormalPadBuffer, 0, sizeof NormalPadBuffer);
        memset(PadEvents, 0, sizeof PadEvents);
        GameInput = nullptr;
    }
};

struct KeyState {
    uint8_t bytes[KEY_STATE_SIZE] = {};
    KeyState &Key(int code) { bytes[code] = KEY_HELD; return *this; }
    KeyState &Joystick(int j, int input) { bytes[256 + JOYSTICK_RECORD_SIZE * j + input] = KEY_HELD; return *this; }
};

// Pressed buttons (active high) of each pad of port 0, or -1 when absent.
struct BuiltPads {
    int any;
    int pads[4];
};
BuiltPads Build(KeyState keys)
{
    PadBuffer buffer;
    memset(&buffer, 0xAA, sizeof buffer);
    BuiltPads built;
    built.any = BuildPadBuffers(keys.bytes, &buffer);
    for (int pad = 0; pad < 4; pad++) {
        const PadRecord &r = buffer.ports[0].pads[pad];
        built.pads[pad] = r.status == 0xFF ? -1 : (uint16_t)~r.buttons;
        if (r.status == 0) {
            EXPECT_EQ(r.type, PAD_TYPE_DIGITAL);
        }
    }
    EXPECT_EQ(buffer.ports[0].status, 0);
    EXPECT_EQ(buffer.ports[0].type, PAD_PORT_ADAPTER);
    // Port 1: one digital pad, nothing pressed.
    const uint8_t *port1 = (const uint8_t *)&buffer.ports[1];
    EXPECT_EQ(port1[2], 0);
    EXPECT_EQ(port1[3], PAD_TYPE_DIGITAL);
    EXPECT_EQ(port1[4] | port1[5] << 8, 0xFFFF);
    for (int i = 6; i < 36; i++) EXPECT_EQ(port1[i], 0) << i;
    return built;
}

}  // namespace

TEST(PadBuffers, KeysToButtons)
{
    struct Case {
        const char *what;
        KeyState keys;
        int any;
        int pads[4];
    };
    PadsReset reset;
    Case cases[] = {
        {"nothing held", KeyState(), 0, {0, 0, 0, 0}},
        {"Enter: square", KeyState().Key(KEY_ENTER), 1, {SQUARE, 0, 0, 0}},
        {"numeric-pad Enter acts as Enter", KeyState().Key(KEY_PAD_ENTER), 1, {SQUARE, 0, 0, 0}},
        {"Esc: cross; F2: start", KeyState().Key(DIK_ESCAPE).Key(DIK_F2), 1, {CROSS | START, 0, 0, 0}},
        {"cursor right and numeric 6 both right", KeyState().Key(DIK_RIGHT).Key(DIK_NUMPAD6), 1, {RIGHT, 0, 0, 0}},
        {"entry 16 drives two bits", KeyState().Key(DIK_INSERT), 1, {0x0500, 0, 0, 0}},
        {"joystick 1's button 1 on pad 1", KeyState().Joystick(1, 7), 1, {0, CROSS, 0, 0}},
        {"joystick 0's X left on pad 0", KeyState().Joystick(0, 0), 1, {LEFT, 0, 0, 0}},
        {"joystick 5 drives no pad", KeyState().Joystick(5, 6), 0, {0, 0, 0, 0}},
        {"F4: every pad absent", KeyState().Key(KEY_F4).Key(KEY_ENTER), 0, {-1, -1, -1, -1}},
        {"an unmapped key", KeyState().Key(30), 0, {0, 0, 0, 0}},
    };
    for (Case &c : cases) {
        BuiltPads built = Build(c.keys);
        EXPECT_EQ(built.any, c.any) << c.what;
        for (int pad = 0; pad < 4; pad++) EXPECT_EQ(built.pads[pad], c.pads[pad]) << c.what << ", pad " << pad;
    }
}

TEST(PadBuffers, SwitchesMenuFlagAndSharedKeys)
{
    PadsReset reset;
    // Two pads mapped to the same key both see it.
    ControlMap[2][0][11] = DIK_HOME;
    BuiltPads built = Build(KeyState().Key(DIK_HOME));
    EXPECT_EQ(built.pads[0], 0x0100);  // Home is pad 0's entry 0
    EXPECT_EQ(built.pads[2], START);

    // The keyboard-pad switch off: keys drive nothing, mouse buttons still do.
    ControlMap[1][1][13] = MOUSE_KEYS + 1;
    DisableKeyboardPad();
    built = Build(KeyState().Key(KEY_ENTER).Key(KEY_PAD_ENTER).Key(MOUSE_KEYS + 1));
    EXPECT_EQ(built.pads[0], 0);
    EXPECT_EQ(built.pads[1], RIGHT);
    EnableKeyboardPad();
    EXPECT_EQ(Build(KeyState().Key(KEY_ENTER)).pads[0], SQUARE);

    // The item menu's flag: only pad 0 stays.
    ItemMenuFlag = 1;
    built = Build(KeyState().Key(KEY_ENTER));
    EXPECT_EQ(built.pads[0], SQUARE);
    for (int pad = 1; pad < 4; pad++) EXPECT_EQ(built.pads[pad], -1) << pad;
    ItemMenuFlag = 0;

    // No joystick for the pad: its joystick set is not read.
    PadJoystick[0] = NO_JOYSTICK;
    EXPECT_EQ(Build(KeyState().Joystick(0, 0)).pads[0], 0);
}

// Without an input device the pads are there and nothing is pressed; the
// presence history fills over four frames, and a pad taken away by the
// item menu's flag is gone at once.
TEST(PadBuffers, ReadAndNormalised)
{
    PadsReset reset;
    EXPECT_EQ(ReadPads(), 0);
    UpdatePadEvents();
    for (int r = 0; r < 5; r++) {
        EXPECT_TRUE(PadEvents[r].flags & PAD_PRESENT) << r;
        EXPECT_EQ(PadEvents[r].held, 0) << r;
    }
    for (int r = 5; r < 8; r++) EXPECT_FALSE(PadEvents[r].flags & PAD_PRESENT) << r;  // port 1 holds one pad
    EXPECT_EQ(RawPadBuffer.ports[0].presence, 0x1111);
    EXPECT_EQ(NormalPadBuffer.ports[0].type, PAD_PORT_ADAPTER);
    EXPECT_EQ(NormalPadBuffer.ports[1].type, PAD_TYPE_DIGITAL);
    EXPECT_EQ(NormalPadBuffer.ports[1].pads[0].buttons, 0xFFFF);

    // A pad that goes (its record absent) keeps its last data three frames.
    for (int frame = 0; frame < 3; frame++) ReadPads();
    EXPECT_EQ(RawPadBuffer.ports[0].presence, 0xFFFF);
    ItemMenuFlag = 1;  // clears pads 1-3's history at once
    ReadPads();
    UpdatePadEvents();
    EXPECT_EQ(RawPadBuffer.ports[0].presence, 0x000F);
    EXPECT_TRUE(PadEvents[0].flags & PAD_PRESENT);
    for (int r = 1; r < 4; r++) {
        EXPECT_FALSE(PadEvents[r].flags & PAD_PRESENT) << r;
        EXPECT_EQ(NormalPadBuffer.ports[0].pads[r].status, 0xFF) << r;
    }
    ItemMenuFlag = 0;
    ReadPads();
    UpdatePadEvents();
    for (int r = 0; r < 4; r++) EXPECT_TRUE(PadEvents[r].flags & PAD_PRESENT) << r;

}

// Held cursor right: repeats on the frame it goes down, 12 frames later, then
// every second frame; pressed and released for one frame each.
TEST(PadEvents, PressRepeatAndRelease)
{
    PadsReset reset;
    ResetPads(1);
    auto frame = [](uint16_t buttons) {
        NormalPadBuffer.ports[0].pads[0] = {0, PAD_TYPE_DIGITAL, (uint16_t)~buttons, {}};
        UpdatePadEvents();
        return PadEvents[0];
    };
    frame(0);
    std::vector<int> repeats;
    PadEventRecord e = frame(RIGHT | SQUARE);
    EXPECT_EQ(e.pressed, RIGHT | SQUARE);
    EXPECT_EQ(e.held, RIGHT | SQUARE);
    EXPECT_TRUE(e.flags & PAD_DIRECTION_CHANGED);
    for (int f = 0; f < 20; f++) {
        if (f > 0) {
            e = frame(RIGHT | SQUARE);
            EXPECT_EQ(e.pressed, 0) << f;
        }
        if (e.repeat) {
            EXPECT_EQ(e.repeat, RIGHT);
            repeats.push_back(f);
        }
    }
    EXPECT_EQ(repeats, (std::vector<int>{0, 12, 14, 16, 18}));
    e = frame(SQUARE);
    EXPECT_EQ(e.released, RIGHT);
    EXPECT_EQ(e.previous, RIGHT | SQUARE);
    e = frame(SQUARE | UP);
    EXPECT_EQ(e.repeat, UP);

    // Absent: bits 7 and 0 go, the rest stays.
    PadEvents[0].flags |= PAD_ASSIGNED;
    NormalPadBuffer.ports[0].pads[0].status = 0xFF;
    UpdatePadEvents();
    EXPECT_EQ(PadEvents[0].flags, PAD_DIRECTION_CHANGED);
}

TEST(PadEvents, ResetClearsWordsAndOnlyFullClearsFlags)
{
    PadsReset reset;
    for (PadEventRecord &e : PadEvents) {
        memset(&e, 0x5A, sizeof e);
    }
    ResetPads(0);
    for (const PadEventRecord &e : PadEvents) {
        EXPECT_EQ(e.held | e.pressed | e.released | e.repeat, 0);
        EXPECT_EQ(e.previous, 0xFFFF);
        EXPECT_EQ(e.repeatCounter, 0x5A);
        EXPECT_EQ(e.flags, 0x5A);
        for (uint8_t b : e.scratch) EXPECT_EQ(b, 0);
    }
    ResetPads(1);
    for (const PadEventRecord &e : PadEvents) {
        EXPECT_EQ(e.repeatCounter, 0);
        EXPECT_EQ(e.flags, 0);
    }
}
