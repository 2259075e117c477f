// DirectInput's keyboard, mouse and joysticks, and the pad emulation that
// turns them, through the control map, into the console's pad buffer and the
// game's pad event records (core/pads.h).
#ifndef GAME_PLATFORM_INPUT_H
#define GAME_PLATFORM_INPUT_H

#include "platform/direct_x.h"
#include <stddef.h>
#include <stdint.h>
#include "base/pads.h"
#include "platform/config.h"

enum {
    MAX_JOYSTICKS = 16,
    KEY_STATE_SIZE = 256 + MAX_JOYSTICKS * JOYSTICK_RECORD_SIZE,
    KEY_HELD = 0x80,
    KEY_ENTER = 28, KEY_PAD_ENTER = 156, KEY_F4 = 62,
    MOUSE_KEYS = 252,            // key-state bytes 252-255 hold mouse buttons 0-3
};

struct InputDevice {
    IDirectInputA *directInput;
    HWND window;
    IDirectInputDeviceA *keyboard;
    IDirectInputDevice2A *joysticks[MAX_JOYSTICKS];  // null where none or set-up failed
    IDirectInputDeviceA *mouse;                      // or null
    // Indexed by DirectInput scan code, bit 7 held; the joysticks' state
    // records follow at once, so joystick j's input e is keyState[256 + 38j + e].
    uint8_t keyState[256];
    uint8_t joystickState[MAX_JOYSTICKS][JOYSTICK_RECORD_SIZE];
    DIJOYSTATE rawJoysticks[MAX_JOYSTICKS];
    int32_t joystickCount;       // found, including any whose set-up failed
    DIMOUSESTATE mouseState;
};
static_assert(offsetof(InputDevice, joystickState) == offsetof(InputDevice, keyState) + 256,
              "the joysticks' records follow the keyboard state");
static_assert(sizeof(DIJOYSTATE) == 80 && sizeof(DIMOUSESTATE) == 16, "DirectInput states");

extern InputDevice *GameInput;   // made by InitCardAndInput
extern int32_t JoystickCount;    // for the options screens
extern int32_t KeyboardPadSwitch;  // 0 while a name is typed
// Set by the item and equipment menu while it runs: pads 2 to 4 read absent.
extern int32_t ItemMenuFlag;

// Null when the keyboard cannot be set up.  A device that cannot be
// acquired yet (its window not in front) is kept: the next poll acquires it.
InputDevice *CreateInputDevices(HINSTANCE module, HWND window, uint8_t **keyState, DIJOYSTATE **joysticks,
                                DIMOUSESTATE **mouse);
void PollInputDevices(InputDevice *device);
void DestroyInputDevices(InputDevice *device);
int GetJoystickCount(InputDevice *device);
void ReleaseInputDevice();

// Builds the pad buffer from a key state of KEY_STATE_SIZE bytes; 1 when
// any mapped input was held.  It changes the state: the keyboard's bytes are
// cleared while the keyboard-pad switch is 0, numeric-pad Enter becomes Enter.
int BuildPadBuffers(uint8_t *keyState, PadBuffer *buffer);
// Polls, builds RawPadBuffer and normalises it into NormalPadBuffer;
// answers BuildPadBuffers' result.  UpdatePadEvents follows it.
int ReadPads();
void UpdatePadEvents();
void ResetPads(int full);
void EnableKeyboardPad();
void DisableKeyboardPad();

#endif
