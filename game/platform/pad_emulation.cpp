// The pad emulation: held keys, mouse buttons and joystick inputs become the
// button bits of four pads on a four-pad adapter on port 0; port 1 holds one
// digital pad with nothing pressed.  The game's own pad code then normalises
// both ports and derives the pressed, released and repeat words.
#include "platform/input.h"
#include <string.h>

int32_t KeyboardPadSwitch = 1;
int32_t ItemMenuFlag;

static uint8_t NoKeys[KEY_STATE_SIZE];  // what is read without an input device

enum : uint16_t { NO_BUTTONS = 0xFFFF, DIRECTIONS = 0x00F0 };
enum : uint8_t { PAD_ABSENT = 0xFF, PAD_EXTENDED = 0x30 };  // type bits of pads with a second word

// A port with a single pad holds its buttons where an adapter's first record
// begins.
static uint8_t *SinglePadButtons(PadPort &port)
{
    return (uint8_t *)&port + offsetof(PadPort, pads);
}

static bool IsHeld(const uint8_t *keyState, int index)
{
    return (keyState[index] & KEY_HELD) != 0;
}

int BuildPadBuffers(uint8_t *k, PadBuffer *buffer)
{
    if (!KeyboardPadSwitch) {
        memset(k, 0, MOUSE_KEYS);  // the mouse buttons stay
    }
    k[KEY_ENTER] |= k[KEY_PAD_ENTER];
    k[KEY_PAD_ENTER] = 0;

    PadPort &port1 = buffer->ports[1];
    memset(&port1, 0, sizeof port1);
    port1.type = PAD_TYPE_DIGITAL;
    memset(SinglePadButtons(port1), 0xFF, 2);  // nothing pressed
    PadPort &port0 = buffer->ports[0];
    port0.status = 0;
    port0.type = PAD_PORT_ADAPTER;

    int any = 0;
    for (int pad = 0; pad < 4; pad++) {
        PadRecord &record = port0.pads[pad];
        if (IsHeld(k, KEY_F4) || (pad > 0 && ItemMenuFlag)) {
            const uint16_t history = (uint16_t)~(0xF << 4 * pad);
            port0.presence &= history;
            NormalPadBuffer.ports[0].presence &= history;
            record.status = PAD_ABSENT;
            record.type = 0;
            record.buttons = 0;
            continue;
        }
        uint16_t buttons = NO_BUTTONS;
        const int joystick = PadJoystick[pad];
        for (int entry = 0; entry < CONTROL_ENTRIES; entry++) {
            const int32_t *map = &ControlMap[pad][0][entry];
            const int32_t keyA = map[0], keyB = map[CONTROL_ENTRIES], input = map[2 * CONTROL_ENTRIES];
            bool held = (keyA && IsHeld(k, keyA)) || (keyB && IsHeld(k, keyB)) ||
                        (input != NO_JOYSTICK && joystick != NO_JOYSTICK &&
                         IsHeld(k, 256 + JOYSTICK_RECORD_SIZE * joystick + input));
            if (held) {
                buttons &= ~PadEntryMask[entry];
                any = 1;
            }
        }
        record.status = 0;
        record.type = PAD_TYPE_DIGITAL;
        record.buttons = buttons;
    }
    return any;
}

// A port's pads into the normalised buffer.  A pad gone keeps its last data
// for three frames (the presence history) before it reads as absent.
static void NormalisePort(PadPort &raw, PadPort &normal)
{
    uint16_t presence = (uint16_t)((raw.presence & 0x7777) << 1);
    if (raw.status == 0) {
        if (raw.type & PAD_PORT_ADAPTER) {
            for (int pad = 0; pad < 4; pad++) {
                const PadRecord &from = raw.pads[pad];
                if (from.status != 0) {
                    continue;
                }
                presence |= 1 << 4 * pad;
                memcpy(&normal.pads[pad], &from, 4);
                if (from.type & PAD_EXTENDED) {
                    memcpy(normal.pads[pad].extra, from.extra, 4);
                }
            }
        } else {
            // One pad: the port's own status and type, then its buttons.
            const uint8_t *buttons = SinglePadButtons(raw);
            uint8_t *to = (uint8_t *)&normal.pads[0];
            to[0] = raw.status;
            to[1] = raw.type;
            memcpy(to + 2, buttons, 2);
            presence |= 1;
            if (raw.type & PAD_EXTENDED) {
                memcpy(to + 4, buttons + 2, 4);
            }
        }
    }
    static const PadRecord Absent = {PAD_ABSENT, PAD_TYPE_DIGITAL, NO_BUTTONS, {0xFF, 0xFF, 0xFF, 0xFF}};
    for (int pad = 0; pad < 4; pad++) {
        if (!(presence >> 4 * pad & 0xF)) {
            normal.pads[pad] = Absent;
        }
    }
    raw.presence = presence;
    if (presence) {
        normal.status = raw.status;
        normal.type = raw.type;
    }
}

int ReadPads()
{
    PollInputDevices(GameInput);
    int any = BuildPadBuffers(GameInput ? GameInput->keyState : NoKeys, &RawPadBuffer);
    for (int port = 0; port < 2; port++) {
        NormalisePort(RawPadBuffer.ports[port], NormalPadBuffer.ports[port]);
    }
    return any;
}

// Port 0's pads are records 0-3, port 1's 4-7.  A held direction repeats on
// the frame it goes down, 12 frames later and then every second frame.
void UpdatePadEvents()
{
    for (int r = 0; r < 8; r++) {
        const PadRecord &pad = NormalPadBuffer.ports[r / 4].pads[r % 4];
        PadEventRecord &e = PadEvents[r];
        if (pad.status != 0 || pad.type != PAD_TYPE_DIGITAL) {
            e.flags &= ~(PAD_PRESENT | PAD_ASSIGNED);
            continue;
        }
        e.repeat = 0;
        e.previous = e.held;
        e.held = (uint16_t)~pad.buttons;
        const uint16_t changed = e.previous ^ e.held;
        if (changed & DIRECTIONS) {
            e.repeatCounter = 12;
            e.repeat = e.held & DIRECTIONS;
        } else if (--e.repeatCounter == 0) {
            e.repeatCounter = 2;
            e.repeat = e.held & DIRECTIONS;
        }
        e.released = changed & e.previous;
        e.pressed = changed & e.held;
        e.flags |= PAD_PRESENT;
        if ((e.pressed | e.released) & DIRECTIONS) {
            e.flags |= PAD_DIRECTION_CHANGED;
        }
    }
}

void ResetPads(int full)
{
    for (PadEventRecord &e : PadEvents) {
        e.held = e.pressed = e.released = e.repeat = 0;
        e.previous = 0xFFFF;
        memset(e.scratch, 0, sizeof e.scratch);
        if (full) {
            e.repeatCounter = 0;
            e.flags = 0;
        }
    }
}

void EnableKeyboardPad() { KeyboardPadSwitch = 1; }
void DisableKeyboardPad() { KeyboardPadSwitch = 0; }
