// The console pad entries on two Windows joysticks and the keyboard, and the
// lit-colour array.
#include "frame.h"
#include "console/geometry.h"
#include <mmsystem.h>
#include <string.h>

// Turns joystick and keyboard state into console pad button words. InitPAD keeps the caller's
// record buffers and works out direction thresholds for the joysticks it finds, StartPAD opens the
// gate, and PollPads then writes the records on each call. PadRead hands back the first port's
// word directly and needs no StartPAD. The buffers are kept by pointer, so they must outlive the
// polling. NormalColorCol3Array stands apart and lights normals three at a time.
struct PadPort {
    uint8_t *record;
    int length;
    int present;                          // joystick present
    DWORD centreX, centreY;
    DWORD left, right, up, down;          // thresholds
};

static PadPort Ports[2];
static int PadStarted;

// Keys are read through this; tests put in their own.
SHORT(WINAPI *PadKeyState)(int key) = GetAsyncKeyState;

struct PadButton {
    uint16_t bit;
    DWORD joystickButton;                 // 0: a direction of the stick
    int key1, key2;
};

enum { STICK_LEFT = 1, STICK_DOWN, STICK_RIGHT, STICK_UP };

static const PadButton Buttons[] = {
    {0x0080, JOY_BUTTON1, VK_NUMPAD4, '4'},  {0x0040, JOY_BUTTON2, VK_NUMPAD2, '2'},
    {0x0020, JOY_BUTTON3, VK_NUMPAD6, '6'},  {0x0010, JOY_BUTTON4, VK_NUMPAD8, '8'},
    {0x0004, JOY_BUTTON5, VK_NUMPAD7, '7'},  {0x0008, JOY_BUTTON6, VK_NUMPAD9, '9'},
    {0x0001, JOY_BUTTON7, VK_NUMPAD1, '1'},  {0x0002, JOY_BUTTON8, VK_NUMPAD3, '3'},
    {0x0800, JOY_BUTTON9, VK_F1, 0},         {0x0100, JOY_BUTTON10, VK_F2, 0},
    {0x8000, STICK_LEFT, VK_LEFT, 'S'},      {0x4000, STICK_DOWN, VK_DOWN, 'X'},
    {0x2000, STICK_RIGHT, VK_RIGHT, 'D'},    {0x1000, STICK_UP, VK_UP, 'E'},
};

// Key 0 stands for no key and is never looked up; bit 15 means down now.
static bool KeyDown(int key) { return key && (PadKeyState(key) & 0x8000); }

// Thresholds from the joystick's range; false when there is no joystick.
static bool ReadCapabilities(UINT joystick, PadPort *port)
{
    JOYCAPSA caps;
    if (joyGetDevCapsA(joystick, &caps, sizeof caps) != JOYERR_NOERROR) {
        port->present = 0;
        return false;
    }
    port->present = 1;
    port->centreX = (caps.wXmax - caps.wXmin) / 2;
    port->centreY = (caps.wYmax - caps.wYmin) / 2;
    // A direction counts from half way between centre and end: with a range of 0 to 65535 and
    // centre 32767, left is 16384 and right 49151.
    port->left = port->centreX - (port->centreX - caps.wXmin) / 2;
    port->right = port->centreX + (caps.wXmax - port->centreX) / 2;
    port->up = port->centreY - (port->centreY - caps.wYmin) / 2;
    port->down = port->centreY + (caps.wYmax - port->centreY) / 2;
    return true;
}

static void Remember(PadPort *port, uint8_t *record, int length, uint8_t type)
{
    // PollPads writes bytes 2 and 3 without looking at length, so a record needs at least four
    // bytes.
    port->record = record;
    port->length = length;
    memset(record, 0, length);
    record[1] = type;
}

static void MarkNoPad(uint8_t *record)
{
    record[0] = 0xFF;
    record[1] = 0xFF;
}

// Returns 1 when a second record is given, whether or not joysticks exist. A null first record
// leaves the earlier buffer in place.
extern "C" int32_t TESSEL_API InitPAD(uint8_t *record1, int32_t length1, uint8_t *record2, int32_t length2)
{
    if (record1) {
        Remember(&Ports[0], record1, length1, 0x41);
    }
    if (!ReadCapabilities(JOYSTICKID1, &Ports[0])) {
        if (!record2) {
            return 0;
        }
        Remember(&Ports[1], record2, length2, 0x41);
        MarkNoPad(record2);
        return 1;
    }
    if (!record2) {
        return 0;
    }
    Remember(&Ports[1], record2, length2, 0x41);
    if (!ReadCapabilities(JOYSTICKID2, &Ports[1])) {
        MarkNoPad(record2);
    }
    return 1;
}

extern "C" int32_t TESSEL_API InitPadRecords(uint8_t *record1, int32_t, uint8_t *record2, int32_t)
{
    return InitPAD(record1, 7, record2, 7);
}

extern "C" int32_t TESSEL_API PadInit(int32_t) { return InitPAD(nullptr, 0, nullptr, 0); }

extern "C" int32_t TESSEL_API StartPAD(void)
{
    PadStarted = 1;
    return 1;
}

extern "C" int32_t TESSEL_API StartPadPoll(void) { return StartPAD(); }

extern "C" void TESSEL_API StopPAD(void) { PadStarted = 0; }

// The button word of one port, active high.
static uint16_t ReadPort(UINT joystick, const PadPort &port)
{
    JOYINFOEX info = {};
    info.dwSize = sizeof info;
    info.dwFlags = JOY_RETURNX | JOY_RETURNY | JOY_RETURNBUTTONS;
    if (joyGetPosEx(joystick, &info) != JOYERR_NOERROR) {
        // A failed read counts as a centred stick with no buttons. The tests below are strict, so
        // even a port whose centre and thresholds are all 0 reports no direction.
        info.dwXpos = port.centreX;
        info.dwYpos = port.centreY;
        info.dwButtons = 0;
    }
    if (KeyBufferEnabled) {
        return 0;  // typing does not press buttons
    }
    uint16_t word = 0;
    for (const PadButton &b : Buttons) {
        bool down;
        switch (b.joystickButton) {
        case STICK_LEFT: down = info.dwXpos < port.left; break;
        case STICK_DOWN: down = info.dwYpos > port.down; break;
        case STICK_RIGHT: down = info.dwXpos > port.right; break;
        case STICK_UP: down = info.dwYpos < port.up; break;
        default: down = (info.dwButtons & b.joystickButton) != 0; break;
        }
        if (down || KeyDown(b.key1) || KeyDown(b.key2)) {
            word |= b.bit;
        }
    }
    return word;
}

static void WaitForRelease(int key)
{
    // Blocks the caller until the key is up; otherwise a held key would act again on each poll.
    while (KeyDown(key)) {
        Sleep(100);
    }
}

static void WriteRecord(uint8_t *record, uint16_t word)
{
    if (record) {
        // The record is active low: word 0x1000 gives bytes 0xEF and 0xFF, and no button gives
        // 0xFF twice.
        record[2] = (uint8_t)~(word >> 8);
        record[3] = (uint8_t)~word;
    }
}

// The hot keys of the pad poll, then port 1's word.
static uint16_t ReadFirstPort()
{
    // Hot keys are tested before ReadPort, so they work even while KeyBufferEnabled suppresses the
    // buttons.
    if (KeyDown(VK_F10)) {
        TexFilterPossible = !TexFilterPossible;
        WaitForRelease(VK_F10);
    }
    if (KeyDown(VK_F8)) {
        ReInitializeAllTextures();
        WaitForRelease(VK_F8);
    }
    return ReadPort(JOYSTICKID1, Ports[0]);
}

extern "C" uint32_t TESSEL_API PadRead(int32_t) { return ReadFirstPort(); }

int32_t PollPads(int)
{
    if (!PadStarted) {
        return 0;
    }
    WriteRecord(Ports[0].record, ReadFirstPort());
    // The keyboard is read for this port too, so a key press sets the same bit in both records.
    WriteRecord(Ports[1].record, ReadPort(JOYSTICKID2, Ports[1]));
    return 0;
}

// --- Lit colours -------------------------------------------------------------------------
extern "C" void TESSEL_API NormalColorCol3Array(void *normals, void *colours, int32_t n)
{
    if (Ixa_NoLighting) {
        // The loop below takes n triples, and 12 bytes are cleared for each: n of 2 clears 24. A
        // negative n is held at 0, since memset would take it as a huge size.
        memset(colours, 0, 12 * (n > 0 ? n : 0));
        return;
    }
    ShortVector *normal = (ShortVector *)normals;
    ColorVector *colour = (ColorVector *)colours;
    for (int32_t i = 0; i < n; i++, normal += 3, colour += 3) {
        NormalColorCol3(&normal[0], &normal[1], &normal[2], &GeomColorCode, &colour[0], &colour[1], &colour[2]);
    }
}
