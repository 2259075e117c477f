// The field's HUD: the members' panels, the HP pop-up, the camera mark, the
// compass and the floating numbers.
#include "field/field_hud.h"
#include "field/camera.h"
#include "base/data_block.h"
#include "drawing/draw_2d.h"
#include "field/field.h"
#include "base/objects.h"
#include "base/party_records.h"
#include "base/random.h"
#include "drawing/renderers.h"
#include "base/rotation.h"
#include "platform/config.h"
#include "drawing/positional_sound.h"
#include <stdlib.h>
#include <string.h>

// Builds the draw packets of the field's HUD and runs the pool of floating numbers. The drawing
// functions write at the packet address they are given and return the next free one, so calls must
// be chained; sprites come from the state block's sheets through FieldSheet, and a sheet that is
// absent leaves its part undrawn. A floating number takes a slot from NumberFreeSlots in
// AddFloatingNumber, is moved and aged by UpdateFloatingNumbers, which also gives the slot back,
// and is only read by DrawFloatingNumbers.
FloatingNumber FloatingNumbers[FLOATING_NUMBER_CAPACITY];

// The countdown is in drawn frames, since DrawHpPopup itself lowers it.
int32_t HpPopupCountdown, HpPopupValue;

// Mask i belongs to icon MARK_STATUS + i of the marks sheet, so the order must follow the sheet.
// Bit 0x80 has no icon.
const uint32_t HudStatusMasks[HUD_STATUS_ICONS] = {0x1, 0x2, 0x4, 0x8, 0x10, 0x20, 0x40, 0x100, 0x200};
// White, green, red and blue, by the number's colour kind.
const uint32_t FloatingNumberColours[4] = {0x808080, 0x208020, 0x202080, 0x802020};

enum : uint32_t { HUD_COLOUR = 0x808080 };
enum {
    PANEL_LEFT_X = 5, PANEL_RIGHT_X = 214, PANEL_Y = 166, PANEL_ROW = 28, PANEL_SMALL_PARTY = 14,
    // Inside the panel: the name and the icons on the first line, HP and
    // MP with their bars below.
    NAME_X = 6, NAME_Y = 4, NAME_CHARACTERS = 8, ICONS_X = 58, ICONS_Y = 3, ICON_STEP = 8,
    VALUE_X = 40, SLASH_X = 64, MAXIMUM_X = 72, HP_VALUE_Y = 10, MP_VALUE_Y = 19,
    BAR_X = 6, HP_BAR_Y = 13, MP_BAR_Y = 20, BAR_WIDTH = 30, BAR_HEIGHT = 3,
    POPUP_LABEL_X = 136, POPUP_VALUE_X = 156, POPUP_Y = 100,
    CAMERA_MARK_X = 304, CAMERA_MARK_Y = 16,
};

// Null when the state level is not loaded, has no sheet table or has no entry n, so callers must
// test the result before reading a descriptor.
SpriteDescriptor *FieldSheet(int n)
{
    DataBlock *state = LevelBlock(LEVEL_STATE);
    if (!state || !BlockSlot(state, SLOT_SPRITE_SHEETS) || n < 0 || n >= ListLength(state, SLOT_SPRITE_SHEETS, 4)) {
        return nullptr;
    }
    return (SpriteDescriptor *)ListAddress(state, SLOT_SPRITE_SHEETS, n, 4);
}

// --- Small builders -------------------------------------------------------------------------

static uint8_t *Text(uint32_t *entry, uint8_t *packet, int32_t x, int32_t y, const char *text, int32_t maxCount = -1)
{
    // A maxCount of -1 is passed for the fixed labels; the member's name passes its length
    // instead.
    SpriteDrawRecord sheet = {FieldSheet(FIELD_SHEET_GLYPHS), HUD_COLOUR, x, y, 4096, 4096, 0};
    if (!sheet.descriptors) {
        return packet;
    }
    return DrawText(entry, packet, &sheet, (const uint8_t *)text, 0, HUD_COLOUR, maxCount);
}

static uint8_t *Number(uint32_t *entry, uint8_t *packet, int32_t x, int32_t y, int32_t value, uint32_t format,
                       uint32_t colour = HUD_COLOUR)
{
    SpriteDrawRecord sheet = {FieldSheet(FIELD_SHEET_DIGITS), colour, x, y, 4096, 4096, 0};
    if (!sheet.descriptors) {
        return packet;
    }
    // Negative values are drawn as 0; callers that want the magnitude take abs first.
    return DrawNumber(entry, packet, &sheet, (uint32_t)(value < 0 ? 0 : value), format);
}

// Entry n of the marks sheet at (x, y), in a layer of its own.
static uint8_t *Mark(uint32_t *entry, uint8_t *packet, int n, int32_t x, int32_t y, uint32_t colour)
{
    SpriteDrawRecord mark = {FieldSheet(FIELD_SHEET_MARKS), colour, x, y, 4096, 4096, n};
    if (!mark.descriptors) {
        return packet;
    }
    packet = BeginScaledLayer(entry, packet);
    // What is linked later is drawn earlier, so the draw mode added after the sprite is in force
    // when the sprite is drawn.
    packet = AddSpritePacket(entry, packet, &mark, 0);
    packet = AddDrawModePacket(entry, packet, &mark);
    return EndScaledLayer(entry, packet);
}

// Scales the 0 to 255 ratio to at most 30 pixels. 50 of 100 gives ratio 127 and 14 pixels; 3 of
// 100 gives ratio 7, which rounds down to 0, and no tile is added.
static uint8_t *Bar(uint32_t *entry, uint8_t *packet, int32_t x, int32_t y, int32_t value, int32_t maximum)
{
    int32_t ratio;
    uint32_t colour = HudBarColour(value, maximum, &ratio);
    int32_t width = ratio * BAR_WIDTH / 255;
    if (width <= 0) {
        return packet;
    }
    // The tile is built in place at the free address, its colour and code written as one word;
    // AppendPacket then links it and moves the address on.
    Tile *tile = (Tile *)packet;
    *(uint32_t *)&tile->c0 = CodeWord(CODE_TILE, colour);
    tile->p0 = {(int16_t)x, (int16_t)y};
    tile->w = (int16_t)width;
    tile->h = BAR_HEIGHT;
    return AppendPacket<Tile>(entry, packet);
}

// --- Panels -----------------------------------------------------------------------------------

// Layer x offsets of the small-screen mode and the sizes below 8, by size
// (0, 1-4, 5-8, 9 and up) and member.
static const int16_t PanelLayerX[4][PARTY_CAPACITY] = {
    {180, 140, 180, 140}, {160, 160, 160, 160}, {90, -20, 340, 230}, {50, -50, 370, 270}};

void HudPanelPlace(int member, int partySize, int32_t *x, int32_t *y)
{
    // Members 0 and 2 stand on the left, 1 and 3 on the right, with 2 and 3 a row lower. Before
    // the size offsets, member 2 of three is at (5, 194) and member 1 of two at (214, 180).
    member &= 3;
    *x = member & 1 ? PANEL_RIGHT_X : PANEL_LEFT_X;
    *y = PANEL_Y + (member >= 2 ? PANEL_ROW : 0) + (partySize <= 2 ? PANEL_SMALL_PARTY : 0);
    int32_t size = PictureSizeSetting;
    if (!SmallScreenSetting && size >= 8) {
        *x += size <= 9 ? (member & 1 ? -25 : 25) : 0;
        *y += (size - 11) * 12;
    } else {
        // From size 5 up the four panels form one line: the table moves members 2 and 3 to the
        // right, and the +14 and -14 cancel the 28 pixels between the rows.
        int group = size <= 0 ? 0 : size <= 4 ? 1 : size <= 8 ? 2 : 3;
        *x += PanelLayerX[group][member];
        *y += (size + 9) * 12 + (size >= 5 ? (member < 2 ? 14 : -14) : 0);
    }
}

uint8_t *DrawHudPanel(uint32_t *entry, uint8_t *packet, int member)
{
    member &= 3;
    const ObjectRecord *m = &PartyRecords[member];
    const CombatRecord &c = MemberBlockRecord(member)->combat;
    MessageWindow *w = MessageWindowAt(member);
    int32_t x, y;
    HudPanelPlace(member, PartySize, &x, &y);
    // The shake draws two values from GameRandom for each panel drawn while the timer runs, so
    // drawing also advances the game's random sequence.
    if (m->hitTimer > 0) {
        x += (int32_t)(GameRandom() & 3) - 2;
        y += (int32_t)(GameRandom() & 3) - 2;
    }
    // The window takes the shaken place too, so that frame and contents move together.
    w->x = (int16_t)x;
    w->y = (int16_t)y;

    // Drawn over the window: linked before it.
    char name[NAME_CHARACTERS + 1] = {};
    // The name may fill all 8 bytes without a terminator; the ninth byte of the zeroed buffer
    // supplies it.
    memcpy(name, c.name, NAME_CHARACTERS);
    packet = Text(entry, packet, x + NAME_X, y + NAME_Y, name, NAME_CHARACTERS);
    // shown counts only the icons drawn, which keeps them packed to the left: with 0x2 and 0x10
    // set, they stand at offsets 58 and 66.
    for (int i = 0, shown = 0; i < HUD_STATUS_ICONS; i++) {
        if (c.status & HudStatusMasks[i]) {
            packet = Mark(entry, packet, MARK_STATUS + i, x + ICONS_X + ICON_STEP * shown++, y + ICONS_Y, COLOUR_UNMODULATED);
        }
    }
    const int16_t values[2][2] = {{c.hp, c.maxHp}, {c.mp, c.maxMp}};
    const int32_t valueY[2] = {HP_VALUE_Y, MP_VALUE_Y}, barY[2] = {HP_BAR_Y, MP_BAR_Y};
    for (int k = 0; k < 2; k++) {
        packet = Number(entry, packet, x + VALUE_X, y + valueY[k], values[k][0], 3 | NUMBER_KEEP_PLACES);
        packet = Text(entry, packet, x + SLASH_X, y + valueY[k], "/");
        packet = Number(entry, packet, x + MAXIMUM_X, y + valueY[k], values[k][1], 3);
        // Bar appends a bare tile, so the layer has to be opened around it here, while Mark opens
        // its own.
        packet = BeginScaledLayer(entry, packet);
        packet = Bar(entry, packet, x + BAR_X, y + barY[k], values[k][0], values[k][1]);
        packet = EndScaledLayer(entry, packet);
    }
    return UpdateMessageWindow(entry, packet, w);
}

// --- Marks --------------------------------------------------------------------------------------

uint8_t *DrawHpPopup(uint32_t *entry, uint8_t *packet)
{
    if (HpPopupCountdown <= 0) {
        return packet;
    }
    // Lowered before drawing, so a countdown of n shows the value for n calls.
    HpPopupCountdown--;
    packet = Text(entry, packet, POPUP_LABEL_X, POPUP_Y, "HP");
    return Number(entry, packet, POPUP_VALUE_X, POPUP_Y, abs(HpPopupValue), 5);
}

uint8_t *DrawCameraMark(uint32_t *entry, uint8_t *packet)
{
    // Under the player camera the mark needs a ManualIndicator of exactly 2; a camera script shows
    // it regardless.
    bool marked = CameraMode == CAMERA_SCRIPT || (CameraMode == CAMERA_PLAYER && ManualIndicator == 2);
    return marked ? Mark(entry, packet, MARK_CAMERA, CAMERA_MARK_X, CAMERA_MARK_Y, PulseColour) : packet;
}

uint8_t *DrawCompass(uint32_t *entry, uint8_t *packet)
{
    // The needle is drawn through the global view, so matrix, translation and angles are saved
    // here and put back at the end. An early return in between would leave the compass view in
    // force.
    GeomMatrix savedMatrix = ViewMatrix;
    int32_t savedTranslation[3];
    int16_t savedAngles[3];
    memcpy(savedTranslation, ViewTranslation, sizeof savedTranslation);
    memcpy(savedAngles, ViewAngles, sizeof savedAngles);
    int16_t yaw = ViewAngles[1];

    SetGeomOffset(COMPASS_X, COMPASS_Y);
    memset(ViewTranslation, 0, sizeof ViewTranslation);
    // A pitch of 1024 is a quarter turn, so the needle is seen along the vertical axis, while the
    // kept yaw turns it with the camera.
    ViewAngles[0] = 1024, ViewAngles[1] = yaw, ViewAngles[2] = 0;
    MakeRotMatrix(ViewAngles[0], ViewAngles[1], ViewAngles[2], &ViewMatrix);
    ViewMatrix.t[0] = 65, ViewMatrix.t[1] = 33, ViewMatrix.t[2] = 800;
    if (CharacterModels && CharacterModels[0]) {
        Placement needle = {};
        needle.scaleX = needle.scaleY = needle.scaleZ = 2048;
        needle.red = needle.green = needle.blue = 128;
        packet = DrawModel(entry, packet, (ModelHeader *)(uintptr_t)CharacterModels[0], &needle, 0);
    }
    const SpriteDescriptor *marks = FieldSheet(FIELD_SHEET_MARKS);
    if (marks) {
        const SpriteDescriptor &ring = marks[MARK_COMPASS_RING];
        packet = Mark(entry, packet, MARK_COMPASS_RING, COMPASS_X - ring.width / 2, COMPASS_Y - ring.height / 2,
                      COLOUR_UNMODULATED);
        for (int k = 0; k < 4; k++) {
            const SpriteDescriptor &d = marks[MARK_COMPASS_NORTH + k];
            // Directions are a quarter turn apart. At yaw 0 north lies at (128, 162), straight
            // above the centre, and east at (150, 184); at yaw 1024 east is at the top.
            int32_t angle = k * 1024 - yaw;
            int32_t px = COMPASS_X + (rsin(angle) * COMPASS_RADIUS >> 12);
            int32_t py = COMPASS_Y - (rcos(angle) * COMPASS_RADIUS >> 12);
            packet = Mark(entry, packet, MARK_COMPASS_NORTH + k, px - d.width / 2, py - d.height / 2, COLOUR_UNMODULATED);
        }
    }
    ViewMatrix = savedMatrix;
    memcpy(ViewTranslation, savedTranslation, sizeof savedTranslation);
    memcpy(ViewAngles, savedAngles, sizeof savedAngles);
    // The screen offset is not saved above but set to the fixed centre (160, 120).
    SetGeomOffset(160, 120);
    return packet;
}

// Expects a value of 0 or more; 0 counts as one digit, so it still gets a place.
static int DigitCount(int32_t value)
{
    int n = 1;
    for (; value >= 10; value /= 10) {
        n++;
    }
    return n;
}

uint8_t *DrawFloatingNumbers(uint32_t *entry, uint8_t *packet)
{
    const SpriteDescriptor *digits = FieldSheet(FIELD_SHEET_DIGITS);
    if (!digits) {
        return packet;
    }
    int32_t cellWidth = (digits->width ? digits->width : 256) / 10;
    for (const FloatingNumber &n : FloatingNumbers) {
        int32_t screen[2];
        // A countdown of 0 marks a free slot; a point that cannot be projected is left out for
        // this frame but keeps aging.
        if (!n.countdown || !ProjectWorldPoint(&n.x, screen)) {
            continue;
        }
        int32_t value = abs(n.value), places = DigitCount(value);
        // The projected point is packed in one word, x in the low half and y in the high half,
        // both signed. Half the text's width is taken off to centre it: 125 in 8-pixel cells
        // starts 12 pixels to the left.
        int32_t x = (int16_t)screen[0] - places * cellWidth / 2, y = (screen[0] >> 16) - digits->height / 2;
        packet = Number(entry, packet, x, y, value, places, FloatingNumberColours[n.colour & 3]);
    }
    return packet;
}

// --- Floating numbers ---------------------------------------------------------------------

void AddFloatingNumber(const int32_t position[3], int32_t value, int32_t colour)
{
    int slot = PopFreeSlot(NumberFreeSlots);
    // With no usable slot the number is dropped silently; those already showing are not replaced.
    if (slot < 0 || slot >= FLOATING_NUMBER_CAPACITY) {
        return;
    }
    FloatingNumber &n = FloatingNumbers[slot];
    memset(&n, 0, sizeof n);
    n.x = position[0];
    n.y = position[1];
    n.z = position[2];
    n.value = (int16_t)value;
    n.slot = (uint8_t)slot;
    n.colour = (uint8_t)colour;
    // Any value but 0 makes the slot live, and this one lasts 20 updates.
    n.countdown = 20;
}

void UpdateFloatingNumbers()
{
    for (int i = 0; i < FLOATING_NUMBER_CAPACITY; i++) {
        FloatingNumber &n = FloatingNumbers[i];
        int c = n.countdown;
        if (c == 0) {
            continue;
        }
        n.countdown = (uint8_t)(c - 1);
        // The slot is given back on the step that brings the countdown to 0. Later updates skip it
        // at the test above, so it cannot be pushed twice.
        if (c == 1) {
            PushFreeSlot(NumberFreeSlots, i);
        } else {
            // The step shrinks by 8192 each update and changes sign on the way: +90112 at c = 20,
            // 0 at c = 9 and -57344 at c = 2, leaving y 311296 above its start.
            n.y += (c - 1) * 8192 - 65536;
        }
    }
}

// The ratio is clamped to 0 to 255, and Bar uses it for the width as well.
uint32_t HudBarColour(int32_t value, int32_t maximum, int32_t *ratio)
{
    int32_t r = maximum > 0 ? value * 255 / maximum : 0;
    if (r < 0) {
        r = 0;
    }
    if (r > 255) {
        r = 255;
    }
    *ratio = r;
    // Red is the low byte. The lower half goes from red to yellow by raising green, the upper half
    // from yellow towards white by raising blue: 25 of 100 gives ratio 63 and 0x7EFF, a full bar
    // 0xFEFFFF.
    if (r < 128) {
        return 0xFF | (uint32_t)(r * 2) << 8;
    }
    return 0xFFFF | (uint32_t)(r * 2 - 256) << 16;
}
