// The field's debug aids: the debug camera steered from the open menu, the
// display of the view and the leader's place, and the flag change monitor.
#include "field/field_hud.h"
#include "field/camera.h"
#include "field/collision.h"
#include "base/data_block.h"
#include "drawing/draw_2d.h"
#include "base/globals.h"
#include "field/field.h"
#include "base/objects.h"
#include "base/party_records.h"
#include "drawing/renderers.h"
#include <stdlib.h>
#include <string.h>

// Lets the pad move the default view and turn the lights, prints view and leader values, and
// reports which flag bit changed. Drawing goes through Label, Value and Line, which take the next
// free packet address and return the new one, so the result has to be passed on to the next call.
// DrawDebugDisplay also copies the three flag blocks, and FindFlagChange compares the live blocks
// with those copies, so a change is noticed if it falls between a copy and the next comparison.
uint8_t DebugDisplaySwitch;
int32_t DebugCamera;
FlagChange LastFlagChange = {-1, 0, 0, 0};

enum : uint16_t {
    PAD_CONFIRM = 0x8000, PAD_SHOULDERS = 0x0F00, PAD_FIRST = 0x0001,
    PAD_UP = 0x10, PAD_RIGHT = 0x20, PAD_DOWN = 0x40, PAD_LEFT = 0x80,
};
enum { CAMERA_STEP = 10, LIGHT_STEP = 32 };
enum { DEBUG_X = 8, DEBUG_Y = 8, DEBUG_LINE = 10, DEBUG_VALUE_X = 40, DEBUG_VALUE_STEP = 48, MONITOR_Y = 48, MONITOR_VALUE_X = 80 };
enum : uint32_t { DEBUG_COLOUR = 0x808080 };

// --- Debug camera -------------------------------------------------------------------------------

static void TurnLight(int angle, int step)
{
    // The mask wraps the angle into 0 to 4095 in both directions: 0 with a step of -32 becomes
    // 4064.
    int16_t turned = (int16_t)((LightAngleSet.current[angle] + step) & 4095);
    // All three copies get the same angle, so neither easing nor restoring the light set has
    // another angle to move it back to.
    LightAngleSet.current[angle] = LightAngleSet.target[angle] = LightAngleSet.saved[angle] = turned;
    LightAngles[angle] = turned;
}

void RunDebugCamera(const PadEventRecord *pad)
{
    // Toggles on the frame the last of the four shoulder buttons goes down. Testing held alone
    // would flip the switch on every frame the buttons stay down.
    if ((pad->pressed & PAD_SHOULDERS) && (pad->held & PAD_SHOULDERS) == PAD_SHOULDERS) {
        DebugCamera = !DebugCamera;
    }
    if (!DebugCamera) {
        return;
    }
    uint16_t held = pad->held;
    if (!(held & PAD_FIRST)) {
        // Opposite directions held together cancel out to no movement.
        DefaultViewEye[0] += (held & PAD_RIGHT ? CAMERA_STEP : 0) - (held & PAD_LEFT ? CAMERA_STEP : 0);
        DefaultViewEye[1] += (held & PAD_DOWN ? CAMERA_STEP : 0) - (held & PAD_UP ? CAMERA_STEP : 0);
    } else {
        int second = (held & PAD_RIGHT ? LIGHT_STEP : 0) - (held & PAD_LEFT ? LIGHT_STEP : 0);
        int first = (held & PAD_DOWN ? LIGHT_STEP : 0) - (held & PAD_UP ? LIGHT_STEP : 0);
        // A step of 0 is skipped because TurnLight would still overwrite the target and saved
        // angles with the current one and so stop an ease in progress.
        if (second) TurnLight(1, second);
        if (first) TurnLight(0, first);
    }
    // Resets the view only; light angles turned with PAD_FIRST held stay as they are.
    if (pad->pressed & PAD_CONFIRM) {
        DefaultViewAngles[0] = DEFAULT_VIEW_PITCH;
        DefaultViewAngles[1] = DefaultViewAngles[2] = 0;
        DefaultViewEye[0] = DefaultViewEye[1] = 0;
        DefaultViewEye[2] = DEFAULT_VIEW_DISTANCE;
    }
}

// --- Debug display -------------------------------------------------------------------------------

static uint8_t FlagCopy[VARIABLE_BLOCK_BYTES], ItemCopy[VARIABLE_BLOCK_BYTES], SystemCopy[32];

// Without the glyph sheet nothing is drawn and the packet address comes back unchanged, so callers
// can chain calls without a test.
static uint8_t *Label(uint32_t *entry, uint8_t *packet, int32_t x, int32_t y, const char *text)
{
    SpriteDrawRecord sheet = {FieldSheet(FIELD_SHEET_GLYPHS), DEBUG_COLOUR, x, y, 4096, 4096, 0};
    return sheet.descriptors ? DrawText(entry, packet, &sheet, (const uint8_t *)text, 0, DEBUG_COLOUR, -1) : packet;
}

// A value: "-" and its magnitude when it is negative.
static uint8_t *Value(uint32_t *entry, uint8_t *packet, int32_t x, int32_t y, int32_t value)
{
    SpriteDrawRecord sheet = {FieldSheet(FIELD_SHEET_DIGITS), DEBUG_COLOUR, x, y, 4096, 4096, 0};
    if (!sheet.descriptors) {
        return packet;
    }
    if (value < 0) {
        packet = Label(entry, packet, x, y, "-");
        // The digits move right by one cell to make room for the sign. A cell is a tenth of the
        // sheet's width, and a width of 0 counts as 256, which gives 25 pixels.
        sheet.x += (sheet.descriptors->width ? sheet.descriptors->width : 256) / 10;
    }
    return DrawNumber(entry, packet, &sheet, (uint32_t)abs(value), 5);
}

// One row of the display: the label at the left edge, then the values in columns 48 pixels apart,
// so a valueX of 40 puts them at 40, 88 and 136.
static uint8_t *Line(uint32_t *entry, uint8_t *packet, int32_t y, const char *label, int32_t valueX,
                     const int32_t *values, int count)
{
    packet = Label(entry, packet, DEBUG_X, y, label);
    for (int k = 0; k < count; k++) {
        packet = Value(entry, packet, valueX + DEBUG_VALUE_STEP * k, y, values[k]);
    }
    return packet;
}

uint8_t *DrawDebugDisplay(uint32_t *entry, uint8_t *packet)
{
    // The mask keeps the index within the four party records whatever ControlledMember holds.
    const ObjectRecord *leader = &PartyRecords[ControlledMember & 3];
    int32_t angles[3] = {ViewAngles[0], ViewAngles[1], ViewAngles[2]};
    // Positions carry 12 fraction bits; the shift leaves whole world units.
    int32_t place[3] = {leader->x >> 12, leader->y >> 12, leader->z >> 12};
    int32_t camera[3] = {EyePositionPointer[0], EyePositionPointer[1], EyePositionPointer[2]};
    int32_t variant = MapVariant;
    packet = Line(entry, packet, DEBUG_Y, "ANG", DEBUG_VALUE_X, angles, 3);
    packet = Line(entry, packet, DEBUG_Y + DEBUG_LINE, "LOC", DEBUG_VALUE_X, place, 3);
    packet = Line(entry, packet, DEBUG_Y + 2 * DEBUG_LINE, "DPT", DEBUG_VALUE_X, camera, 3);
    packet = Line(entry, packet, DEBUG_Y + 3 * DEBUG_LINE, "CHG", DEBUG_VALUE_X, &variant, 1);
    // The new baseline for FindFlagChange. A comparison made straight after this finds no
    // difference, so changes have to be looked for before the next copy is taken.
    memcpy(FlagCopy, FlagBlock, sizeof FlagCopy);
    memcpy(ItemCopy, ItemBlock, sizeof ItemCopy);
    memcpy(SystemCopy, SystemFlagBlock, sizeof SystemCopy);
    return packet;
}

// --- Flag monitor ---------------------------------------------------------------------------------

void FindFlagChange()
{
    // The order of the blocks gives the numbers stored in LastFlagChange.block and must match the
    // names in DrawFlagMonitor. Until the first copy is taken the copies are all zero, so every
    // set bit counts as changed.
    const struct {
        const uint8_t *now, *before;
        int size;
    } blocks[3] = {{FlagBlock, FlagCopy, VARIABLE_BLOCK_BYTES},
                   {ItemBlock, ItemCopy, VARIABLE_BLOCK_BYTES},
                   {SystemFlagBlock, SystemCopy, 32}};
    for (int b = 0; b < 3; b++) {
        for (int i = 0; i < blocks[b].size; i++) {
            // Exclusive or leaves a 1 for each bit that differs: 0x05 before and 0x01 now give
            // 0x04, recorded as bit 2 with on 0.
            uint8_t changed = blocks[b].now[i] ^ blocks[b].before[i];
            for (int bit = 0; bit < 8; bit++) {
                if (changed & (1 << bit)) {
                    // Each hit overwrites the one before, so of several changes the last in block,
                    // byte and bit order remains, not the latest in time. With no difference the
                    // earlier result stays.
                    LastFlagChange = {b, i, bit, (blocks[b].now[i] >> bit) & 1};
                }
            }
        }
    }
}

uint8_t *DrawFlagMonitor(uint32_t *entry, uint8_t *packet)
{
    static const char *const names[3] = {"EvFlag :", "EvItem :", "SysFlag:"};
    FindFlagChange();
    // The block is -1 until a first change is found, and must not be used as an index into names.
    if (LastFlagChange.block < 0) {
        return packet;
    }
    int32_t values[2] = {LastFlagChange.byte, LastFlagChange.bit};
    packet = Line(entry, packet, MONITOR_Y, names[LastFlagChange.block], MONITOR_VALUE_X, values, 2);
    return Label(entry, packet, MONITOR_VALUE_X + 2 * DEBUG_VALUE_STEP, MONITOR_Y, LastFlagChange.on ? "On" : "Off");
}
