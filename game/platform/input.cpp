// The DirectInput devices: created once, polled once a frame.  A device
// that reads nothing (lost or not yet acquired) is acquired again and read
// once more; when that fails too it reads as all zero.
#include "platform/input.h"
#include <stdlib.h>
#include <string.h>

// Holds the DirectInput objects and the states read from them in one allocated block.
// CreateInputDevices fills the block and hands out pointers into it, which stay valid until
// DestroyInputDevices frees it. PollInputDevices refreshes the states in place and turns mouse
// buttons and joystick axes into bytes that read like keys, so one index can name an input of
// either kind. ReleaseInputDevice ends the block kept in GameInput.
InputDevice *GameInput;
int32_t JoystickCount;

static void Release(IUnknown *object)
{
    if (object) {
        object->Release();
    }
}

// Creates a device with its data format and cooperative level.  Acquiring
// may fail while the window is not in front; the first poll that finds it
// in front acquires it.
static IDirectInputDeviceA *CreateDevice(InputDevice *input, REFGUID guid, const DIDATAFORMAT *format, DWORD level)
{
    IDirectInputDeviceA *device = nullptr;
    if (FAILED(input->directInput->CreateDevice(guid, &device, nullptr))) {
        return nullptr;
    }
    // DirectInput refuses a new data format or cooperative level on an acquired device, so both
    // are set before Acquire.
    if (FAILED(device->SetDataFormat(format)) || FAILED(device->SetCooperativeLevel(input->window, level))) {
        device->Release();
        return nullptr;
    }
    device->Acquire();
    return device;
}

// Gathers the joysticks' identifiers during enumeration; the devices themselves are created after
// it has ended.
struct JoystickList {
    GUID found[MAX_JOYSTICKS];
    int count;
};

static BOOL CALLBACK ListJoystick(const DIDEVICEINSTANCEA *instance, void *context)
{
    JoystickList *list = (JoystickList *)context;
    list->found[list->count++] = instance->guidInstance;
    // Stopping at a full list keeps the index above within the array.
    return list->count < MAX_JOYSTICKS ? DIENUM_CONTINUE : DIENUM_STOP;
}

// The offset names the axis by its place in DIJOYSTATE. The thresholds of 500 in PollInputDevices
// rely on this range: they mean half of the full travel.
static bool SetAxisRange(IDirectInputDevice2A *joystick, DWORD offset)
{
    DIPROPRANGE range = {};
    range.diph.dwSize = sizeof range;
    range.diph.dwHeaderSize = sizeof range.diph;
    range.diph.dwObj = offset;
    range.diph.dwHow = DIPH_BYOFFSET;
    range.lMin = -1000;
    range.lMax = 1000;
    return SUCCEEDED(joystick->SetProperty(DIPROP_RANGE, &range.diph));
}

static IDirectInputDevice2A *CreateJoystick(InputDevice *input, const GUID &instance)
{
    IDirectInputDeviceA *plain = CreateDevice(input, instance, &c_dfDIJoystick, DISCL_EXCLUSIVE | DISCL_FOREGROUND);
    if (!plain) {
        return nullptr;
    }
    IDirectInputDevice2A *joystick = nullptr;
    // Poll belongs to the second device interface. The query adds its own reference, so releasing
    // the plain one keeps the device alive after success and frees it after failure.
    HRESULT asked = plain->QueryInterface(IID_IDirectInputDevice2A, (void **)&joystick);
    plain->Release();
    if (FAILED(asked)) {
        return nullptr;
    }
    // A joystick must have X and Y axes. The Z and RZ ranges set next are optional, so their
    // results are ignored.
    if (!SetAxisRange(joystick, DIJOFS_X) || !SetAxisRange(joystick, DIJOFS_Y)) {
        joystick->Release();
        return nullptr;
    }
    SetAxisRange(joystick, DIJOFS_Z);
    SetAxisRange(joystick, DIJOFS_RZ);
    joystick->Acquire();
    return joystick;
}

InputDevice *CreateInputDevices(HINSTANCE module, HWND window, uint8_t **keyState, DIJOYSTATE **joysticks,
                                DIMOUSESTATE **mouse)
{
    // Zeroed memory leaves every device pointer null until it is set, which lets
    // DestroyInputDevices take a half-built block.
    InputDevice *input = (InputDevice *)calloc(1, sizeof *input);
    if (!input) {
        return nullptr;
    }
    input->window = window;
    if (FAILED(CreateDirectInput(module ? module : GetModuleHandleA(nullptr), &input->directInput))) {
        free(input);
        return nullptr;
    }
    input->keyboard = CreateDevice(input, GUID_SysKeyboard, &c_dfDIKeyboard, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND);
    if (!input->keyboard) {
        DestroyInputDevices(input);
        return nullptr;
    }
    input->mouse = CreateDevice(input, GUID_SysMouse, &c_dfDIMouse, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND);
    JoystickList list = {};
    input->directInput->EnumDevices(DIDEVTYPE_JOYSTICK, ListJoystick, &list, DIEDFL_ATTACHEDONLY);
    for (int j = 0; j < list.count; j++) {
        // A failed set-up leaves null at its own index, so the other joysticks keep their numbers
        // in enumeration order.
        input->joysticks[j] = CreateJoystick(input, list.found[j]);
    }
    input->joystickCount = list.count;
    if (keyState) *keyState = input->keyState;
    if (joysticks) *joysticks = input->rawJoysticks;
    if (mouse) *mouse = &input->mouseState;
    return input;
}

// Reads a device's state; lost or never acquired, it is acquired and read
// again; failing that the state is all zero.
static void ReadState(IDirectInputDeviceA *device, void *state, DWORD size)
{
    // An absent mouse or joystick therefore reads as nothing held.
    if (!device) {
        memset(state, 0, size);
        return;
    }
    if (SUCCEEDED(device->GetDeviceState(size, state))) {
        return;
    }
    if (FAILED(device->Acquire()) || FAILED(device->GetDeviceState(size, state))) {
        memset(state, 0, size);
    }
}

// Uses the same bit that DirectInput sets for a held key, so axis bytes and button bytes are
// tested alike.
static uint8_t Held(bool on)
{
    return on ? KEY_HELD : 0;
}

void PollInputDevices(InputDevice *input)
{
    if (!input) {
        return;
    }
    ReadState(input->keyboard, input->keyState, sizeof input->keyState);
    ReadState(input->mouse, &input->mouseState, sizeof input->mouseState);
    // This must follow the keyboard read, which overwrites all 256 bytes, including the four the
    // mouse buttons take.
    memcpy(input->keyState + MOUSE_KEYS, input->mouseState.rgbButtons, 4);
    for (int j = 0; j < MAX_JOYSTICKS; j++) {
        IDirectInputDevice2A *joystick = input->joysticks[j];
        DIJOYSTATE &raw = input->rawJoysticks[j];
        if (joystick) {
            joystick->Poll();
        }
        ReadState((IDirectInputDeviceA *)joystick, &raw, sizeof raw);
        uint8_t *record = input->joystickState[j];
        // An axis becomes two opposite inputs: lX of 700 sets record[1] alone, and exactly 500
        // sets neither. Six axis bytes and 32 buttons fill the 38 bytes of a record.
        record[0] = Held(raw.lX < -500);
        record[1] = Held(raw.lX > 500);
        record[2] = Held(raw.lY < -500);
        record[3] = Held(raw.lY > 500);
        record[4] = Held(raw.lZ < -500);
        record[5] = Held(raw.lZ > 500);
        memcpy(record + 6, raw.rgbButtons, 32);
    }
}

void DestroyInputDevices(InputDevice *input)
{
    if (!input) {
        return;
    }
    // The devices are given up before the DirectInput object that made them.
    IDirectInputDeviceA *devices[] = {input->keyboard, input->mouse};
    for (IDirectInputDeviceA *device : devices) {
        if (device) {
            device->Unacquire();
            device->Release();
        }
    }
    for (IDirectInputDevice2A *joystick : input->joysticks) {
        if (joystick) {
            joystick->Unacquire();
            joystick->Release();
        }
    }
    Release(input->directInput);
    free(input);
}

int GetJoystickCount(InputDevice *input)
{
    return input ? input->joystickCount : 0;
}

void ReleaseInputDevice()
{
    DestroyInputDevices(GameInput);
    // Polling, counting and destroying all accept null, so calls after this do nothing.
    GameInput = nullptr;
}
