// What the naming screens draw every frame: the sub-screen's own sprites
// and windows (carousel plates, pointers, affinity symbols, dice, value
// markers, the save summary), the particles, the header windows with their
// markers, the main window and the background.
#include "screens/characters/naming.h"
#include <string.h>
#include "console/geometry.h"
#include "base/data_block.h"
#include "drawing/draw_2d.h"
#include "drawing/drawing.h"
#include "base/frame.h"
#include "drawing/message.h"
#include "drawing/renderers.h"
#include "base/rotation.h"
#include "screens/card_screen.h"
#include "screens/screens.h"
#include "drawing/positional_sound.h"

// Turns the naming state into one frame's drawing packets: the helpers take the packet pointer and
// return it moved on, so a result must not be dropped. DrawNamingScreen sets the carousel view
// first, since models, plates, symbols and particles are projected through it. It then draws the
// characters, the drawing picked from a table by state, the particles, the windows and last the
// background. The sub-screen drawings also choose window texts and offsets, so they run before the
// loops that run those windows. Texts start only when they change; starting one anew each frame
// would hold it at its beginning.
enum {
    SHEET_BACKGROUND = 0, SHEET_DICE = 1, SHEET_AFFINITIES = 2, SHEET_PLATES = 10, SHEET_MARKERS = 12,
    SHEET_SLOTS = 13, BASE_POINTER = 24, PARTICLE_FRAMES = 6, CAROUSEL_RADIUS = 150, AFFINITY_RADIUS = 120,
    TEXT_LOOK_GRID = 320, TEXT_MODEL_WORD = 99, TEXT_AFFINITY_NAMES = 49, TEXT_DICE_HEADER = 61,
    TEXT_VALUES_HEADER = 67, TEXT_VALUE_NAMES = 68, TEXT_SUMMARY_NAME = 86, TEXT_SUMMARY_CLASS = 87,
    TEXT_SUMMARY_REST = 88,
};

// NAMING_BASE_SHEET picks the first sheet of the system block; other numbers index the level state
// block's list. A missing block, a missing slot or a number past the list's end gives null, which
// callers must test. Negative numbers other than NAMING_BASE_SHEET are not caught, so callers must
// not pass them.
static SpriteDescriptor *StateSheet(int n)
{
    if (n == NAMING_BASE_SHEET) {
        DataBlock *base = SystemBlock();
        return base && BlockSlot(base, SLOT_SPRITE_SHEETS) ? (SpriteDescriptor *)ListAddress(base, SLOT_SPRITE_SHEETS, 0, 4)
                                                          : nullptr;
    }
    DataBlock *block = LevelBlock(LEVEL_STATE);
    if (!block || !BlockSlot(block, SLOT_SPRITE_SHEETS) || n >= ListLength(block, SLOT_SPRITE_SHEETS, 4)) {
        return nullptr;
    }
    return (SpriteDescriptor *)ListAddress(block, SLOT_SPRITE_SHEETS, n, 4);
}
// Sheet lookups in this file go through this pointer, so assigning another function changes the
// source of all of them. A replacement must also answer null for a sheet it lacks.
SpriteDescriptor *(*NamingSheet)(int n) = StateSheet;

static const uint8_t EmptyText[] = "\x0c";

// --- Helpers --------------------------------------------------------------------------------------

// A sprite of a sheet at (x, y), unmodulated, inside a scaled layer.
static uint8_t *LayerSprite(uint32_t *last, uint8_t *packet, int sheet, int entry, int x, int y)
{
    SpriteDescriptor *table = NamingSheet(sheet);
    // Without the sheet the packet pointer goes back unmoved, and the rest of the frame is drawn
    // as usual.
    if (!table) return packet;
    SpriteDrawRecord sprite = {table, COLOUR_UNMODULATED, x, y, 4096, 4096, entry};
    packet = BeginScaledLayer(last, packet);
    packet = AddSpritePacket(last, packet, &sprite, 0);
    packet = AddDrawModePacket(last, packet, &sprite);
    return EndScaledLayer(last, packet);
}

static uint8_t *Pointer(uint32_t *last, uint8_t *packet, int x, int y)
{
    return LayerSprite(last, packet, NAMING_BASE_SHEET, BASE_POINTER, x, y);
}

// A window's text kept for as long as the same text is asked for: it
// starts once, when it changes.
static void KeepText(int window, const uint8_t *text)
{
    // The last text of each window is remembered by address, not by content. New bytes at an old
    // address do not restart it, which is why assembled texts go through KeepTexts instead.
    static const uint8_t *shown[NAMING_WINDOWS];
    MessageWindow *w = MessageWindowAt(window);
    if (!text) text = EmptyText;
    // The window's own pointer is checked too: if other code started a different text there, the
    // remembered one starts again although the request has not changed.
    if (shown[window] == text && (w->text == text || w->text == nullptr)) return;
    shown[window] = text;
    StartMessage(text, nullptr, w, nullptr);
}

static void KeepNamingText(int window, int n) { KeepText(window, NamingText(n)); }

// Texts one after another in one window: the first's clear code stays,
// the others' are dropped so that they follow on.
static void KeepTexts(int window, uint8_t *buffer, size_t size, const uint8_t *const *parts, int count)
{
    // The new text is put together aside, so that it can be compared with the old one before the
    // buffer the window is using is touched.
    uint8_t next[512];
    size_t used = 0;
    for (int i = 0; i < count; i++) {
        const uint8_t *p = parts[i] ? parts[i] : EmptyText;
        if (i > 0 && *p == 0x0C) p++;
        // Copying stops one byte short of the smaller of the two buffers, leaving room for the
        // closing zero; a longer text is cut, not refused.
        for (; *p && used + 1 < sizeof next && used + 1 < size; p++) next[used++] = *p;
    }
    next[used] = 0;
    MessageWindow *w = MessageWindowAt(window);
    // The comparison takes in the closing zero, so a text that only became shorter counts as
    // changed. The window goes on using the caller's buffer, which therefore has to be static.
    if (w->text == buffer && memcmp(buffer, next, used + 1) == 0) return;
    memcpy(buffer, next, used + 1);
    StartMessage(buffer, nullptr, w, nullptr);
}

static uint8_t *RunWindow(uint32_t *table, uint8_t *packet, MessageWindow *w)
{
    packet = RunMessageText(packet, w);
    return UpdateMessageWindow(table, packet, w);
}

// The carousel matrix as the view: its three angles, the depth as its
// translation; the light colour as the back colour.
void SetCarouselView()
{
    MakeRotMatrix(Naming.carouselAngles[0], Naming.carouselAngles[1], Naming.carouselAngles[2], &ViewMatrix);
    ViewMatrix.t[0] = ViewMatrix.t[1] = 0;
    ViewMatrix.t[2] = Naming.carouselDepth;
    // The depth stands only in the matrix; ViewTranslation is zero on all three axes.
    for (int i = 0; i < 3; i++) ViewAngles[i] = Naming.carouselAngles[i], ViewTranslation[i] = 0;
    SetBackColor(Naming.light[0], Naming.light[1], Naming.light[2]);
}

// --- Sub-screens ----------------------------------------------------------------------------------

// Every carousel model on the screen gets its plate, twice one pixel apart.
static uint8_t *DrawClassChoice(uint32_t *, uint32_t *last, uint8_t *packet)
{
    SpriteDescriptor *plates = NamingSheet(SHEET_PLATES);
    if (!plates) return packet;
    for (int i = 0; i < CAROUSEL_MODELS; i++) {
        // Models stand 256 of 4096 angle steps apart, 22.5 degrees, and rsin and rcos give 4096
        // for one, so places carry 12 fraction bits. Model 4 is at 1024, a quarter turn: x = -150
        // * 4096 = -614400 and z = 0.
        int32_t place[3] = {-CAROUSEL_RADIUS * rsin(i * 256), 0, CAROUSEL_RADIUS * rcos(i * 256)};
        int32_t screen[2];
        if (!ProjectWorldPoint(place, screen)) continue;
        // One word holds both coordinates, x in the low half and y in the high. The cast brings
        // back the sign of x: 0x007800A0 gives x 160 and y 120.
        int x = (int16_t)screen[0], y = screen[0] >> 16;
        for (int d = 0; d < 2; d++) {
            SpriteDrawRecord plate = {plates, COLOUR_UNMODULATED, x + d, y + d, 4096, 4096, i};
            packet = AddScaledSpritePacket(last, packet, &plate, 0);
            packet = AddDrawModePacket(last, packet, &plate);
        }
    }
    return packet;
}

static uint8_t *DrawNameEntry(uint32_t *, uint32_t *last, uint8_t *packet)
{
    const MessageWindow *grid = MessageWindowAt(NAMING_SUB_WINDOW);
    // The columns are 16 pixels apart with 8 more before the sixth: column 4 lies at 24 + 64 = 88
    // and column 5 at 32 + 80 = 112.
    int x = grid->x + (Naming.column < 5 ? 24 : 32) + 16 * Naming.column;
    return Pointer(last, packet, x, grid->y + 12 + 12 * Naming.row);
}

static uint8_t *DrawLookChoice(uint32_t *, uint32_t *last, uint8_t *packet)
{
    const MessageWindow *grid = MessageWindowAt(NAMING_SUB_WINDOW);
    packet = Pointer(last, packet, grid->x + 20 + 48 * Naming.column, grid->y + 10 + 16 * Naming.row);
    static uint8_t lookGrid[512];
    // The empty text leads only to supply the clear code, since KeepTexts drops that code from the
    // later parts.
    const uint8_t *parts[] = {EmptyText, NamingText(TEXT_LOOK_GRID), NamingText(TEXT_LOOK_GRID + 1)};
    KeepTexts(NAMING_SUB_WINDOW, lookGrid, sizeof lookGrid, parts, 3);
    KeepText(NAMING_SUB_WINDOW + 1, Naming.step == STEP_AFFINITY ? EmptyText : NamingText(TEXT_MODEL_WORD));
    return packet;
}

// The ring of the eight affinity symbols: the chosen one large and
// unmodulated, the others smaller and semi-transparent.
static uint8_t *DrawAffinityChoice(uint32_t *table, uint32_t *, uint8_t *packet)
{
    int chosen = NamingRecord()->affinity & 7;
    for (int i = 0; i < AFFINITIES; i++) {
        int16_t &scale = Naming.affinityScale[i];
        // A quarter of the remaining way is added per frame: from 4096 towards 6144 the scale goes
        // to 4608, then 4992. The division drops fractions, so it rests up to 3 short of the goal.
        // This comes before the visibility test, so symbols off the screen keep easing too.
        scale = (int16_t)(scale + ((i == chosen ? 6144 : 4096) - scale) / 4);
        SpriteDescriptor *sheet = NamingSheet(SHEET_AFFINITIES + i);
        // The symbols stand 512 steps, 45 degrees, apart. The height 163840 is 40 * 4096, in the
        // same fixed point as x and z.
        int32_t place[3] = {-AFFINITY_RADIUS * rsin(512 * i), 163840, AFFINITY_RADIUS * rcos(512 * i)};
        int32_t screen[2];
        if (!sheet || !ProjectWorldPoint(place, screen)) continue;
        // Each picture stays for two frames, so the six repeat every twelve.
        int entry = (int)(FrameCounter / 2 % PARTICLE_FRAMES);
        // The size is lowered on a copy; lowering it in the sheet would shrink the picture again
        // on each pass. The draw record therefore points at the copy and uses entry 0.
        SpriteDescriptor shrunk = sheet[entry];
        shrunk.width = (uint8_t)(shrunk.width - 1), shrunk.height = (uint8_t)(shrunk.height - 1);
        uint32_t colour = i == chosen ? COLOUR_UNMODULATED : 0x3000000;
        SpriteDrawRecord symbol = {&shrunk, colour, (int16_t)screen[0], screen[0] >> 16, scale, scale, 0};
        // Symbols are sorted by their depth, unlike the plates, which all go into the last entry.
        // The depth is clamped to the table, because an index outside it would write beyond the
        // array.
        uint32_t *entryAt = table + (screen[1] < 0 ? 0 : screen[1] >= ORDERING_ENTRIES ? ORDERING_ENTRIES - 1 : screen[1]);
        packet = AddScaledSpritePacket(entryAt, packet, &symbol, 0);
        packet = AddDrawModePacket(entryAt, packet, &symbol);
    }
    KeepNamingText(NAMING_HEADER_WINDOW + 2, TEXT_AFFINITY_NAMES + chosen);
    return packet;
}

static uint8_t *DrawDice(uint32_t *, uint32_t *last, uint8_t *packet)
{
    SpriteDescriptor *sheet = NamingSheet(SHEET_DICE);
    // A missing sheet leaves out the dice only; the header text below is still set.
    for (int i = 0; sheet && i < DICE; i++) {
        const NamingDie &die = Naming.dice[i];
        // The outer dice drift apart as they turn, while the middle one has a sine of zero and
        // stays at 158. At turn 2048 the shift is about 9 pixels, and the right shift rounds down,
        // so they end at 100 and 215.
        int x = 110 + 48 * i + ((rsin(400 * i - 400) * die.turn) >> 19);
        // The width follows the cosine and turns negative past edge-on. With width -4096, height
        // 4096 and turn 2048 the sprite gets -5120 by 5120, a quarter over full size. The face
        // picks the sheet entry: 0 until it is drawn, then 1 to 6.
        SpriteDrawRecord sprite = {sheet, die.colour, x, 120, (int16_t)(die.width - die.turn / 2),
                                   (int16_t)(die.height + die.turn / 2), die.face};
        packet = AddScaledSpritePacket(last, packet, &sprite, 0);
        packet = AddDrawModePacket(last, packet, &sprite);
    }
    KeepNamingText(NAMING_HEADER_WINDOW + 2, TEXT_DICE_HEADER);
    return packet;
}

// The value windows' texts, right-aligned: windows 0-6 start 8 pixels in,
// the maxima 16, each 8 more under 100 and again under 10.
static uint8_t *DrawValues(uint32_t *, uint32_t *last, uint8_t *packet)
{
    // The pointer shows only while points are being handed out, not during the text and question
    // steps that follow.
    if (Naming.step == STEP_VALUES) {
        const MessageWindow *w = MessageWindowAt(NAMING_SUB_WINDOW + Naming.selectedValue);
        packet = Pointer(last, packet, w->x, w->y + 12);
    }
    KeepNamingText(NAMING_HEADER_WINDOW + 2, TEXT_VALUES_HEADER);
    for (int k = 0; k < VALUE_COUNT + 2; k++) {
        MessageWindow *w = MessageWindowAt(NAMING_SUB_WINDOW + k);
        packet = LayerSprite(last, packet, SHEET_MARKERS, 4 + k, w->x + 12, w->y + 4);
        int value = TempBlock[k];
        // In window 0 the value 120 starts at 8, 45 at 16 and 7 at 24, so the last digits line up;
        // a maximum of 45 starts at 24.
        int offset = (k < VALUE_COUNT ? 8 : 16) + (value < 100 ? 8 : 0) + (value < 10 ? 8 : 0);
        // Only the low half holds the offset; the high half of the field has to survive the
        // change.
        w->textLayer = (w->textLayer & 0xFFFF0000u) | (uint32_t)offset;
        KeepNamingText(NAMING_SUB_WINDOW + k, TEXT_VALUE_NAMES + k);
    }
    return packet;
}

// The marker and the digits come from the same sheet, the number 28 pixels to the right of the
// marker. If the sheet is missing, neither is drawn.
static uint8_t *NumberBeside(uint32_t *last, uint8_t *packet, int marker, int x, int y, int value)
{
    packet = LayerSprite(last, packet, SHEET_MARKERS, marker, x, y);
    SpriteDescriptor *digits = NamingSheet(SHEET_MARKERS);
    if (!digits) return packet;
    SpriteDrawRecord number = {digits, COLOUR_UNMODULATED, x + 28, y, 4096, 4096, NAMING_DIGITS};
    return DrawNumber(last, packet, &number, (uint32_t)value, 2 | NUMBER_KEEP_PLACES);
}

// The summary of the character being saved, beside an empty window, and
// the tap pictures of the ports that carry one.
static uint8_t *DrawSaveCreation(uint32_t *table, uint32_t *last, uint8_t *packet)
{
    int t = CardTapConfiguration();
    // The two bits are tested separately, so both pictures can appear together.
    if (t & 1) packet = LayerSprite(last, packet, SHEET_SLOTS, 1, 169, 110);
    if (t & 2) packet = LayerSprite(last, packet, SHEET_SLOTS, 2, 221, 110);
    packet = UpdateMessageWindow(table, packet, MessageWindowAt(NAMING_SUB_WINDOW));

    const CharacterRecord *record = NamingRecord();
    TempBlock[58] = 1, TempBlock[59] = 15;
    // Each affinity has three consecutive numbers, stepped every four frames: affinity 5 runs
    // through 15, 16 and 17.
    TempBlock[60] = (uint8_t)(3 * (record->affinity & 7) + FrameCounter / 4 % 3);
    TempBlock[61] = 16, TempBlock[62] = record->classByte;
    // The extra byte is never written and stays zero, so a name filling the whole field still ends
    // there when KeepTexts copies it.
    static uint8_t name[NAME_FIELD + 1];
    memcpy(name, record->name, NAME_FIELD);
    static uint8_t summary[512];
    const uint8_t *parts[] = {NamingText(TEXT_SUMMARY_NAME), name, NamingText(TEXT_SUMMARY_CLASS),
                              NamingText(TEXT_CLASS_NAMES + (record->classByte & 15)), NamingText(TEXT_SUMMARY_REST)};
    KeepTexts(NAMING_SUB_WINDOW + 1, summary, sizeof summary, parts, 5);
    MessageWindow *w = MessageWindowAt(NAMING_SUB_WINDOW + 1);
    // The save state runs its windows here, and DrawNamingScreen skips its own loop for them;
    // running them in both places would advance the text twice a frame. The numbers go in between
    // the text and the window's update.
    packet = RunMessageText(packet, w);
    for (int i = 0; i < 2; i++) {
        packet = NumberBeside(last, packet, 11 + i, w->x + 18 + 56 * i, w->y + 82, TempBlock[VAR_HIT_POINTS + i]);
    }
    for (int i = 0; i < VALUE_COUNT; i++) {
        // Values fill two columns row by row: value 3 takes the right column of the second row, at
        // x + 74 and y + 105.
        packet = NumberBeside(last, packet, 4 + i, w->x + 18 + 56 * (i & 1), w->y + 96 + 9 * (i / 2), TempBlock[i]);
    }
    return UpdateMessageWindow(table, packet, w);
}

// The particles: billboards of the affinity's sheet drifting around the model.
static uint8_t *DrawParticles(uint32_t *table, uint8_t *packet)
{
    SpriteDescriptor *sheet = NamingSheet(SHEET_AFFINITIES + (NamingRecord()->affinity & 7));
    if (!sheet) return packet;
    for (const NamingParticle &p : Naming.particles) {
        Placement place = {};
        place.x = p.position[0], place.y = p.position[1], place.z = p.position[2];
        place.scaleX = place.scaleY = place.scaleZ = 1600;
        place.sprite = sheet;
        // The picture depends on the frame counter alone, so all particles show the same one;
        // their positions are only read here.
        place.spriteFrame = (uint8_t)(FrameCounter / 2 % PARTICLE_FRAMES);
        packet = DrawWorldSprite(table, packet, &place, 0, 0);
    }
    return packet;
}

typedef uint8_t *(*SubScreenDrawing)(uint32_t *table, uint32_t *last, uint8_t *packet);
// The order must match the state numbers and the SubScreens table. The null entry is the state
// that only passes control back to the class choice.
static const SubScreenDrawing Drawings[NAMING_STATES] = {
    DrawClassChoice, DrawNameEntry, nullptr, DrawLookChoice, DrawAffinityChoice, DrawDice, DrawValues, DrawSaveCreation,
};

// The characters: in the class choice every carousel model of at least
// the drawn size, in its class's model slot; from the name entry to the
// distribution the naming model.
static uint8_t *DrawCharacters(uint32_t *table, uint8_t *packet)
{
    if (Naming.state == NAMING_CLASS) {
        for (int i = 0; i < CAROUSEL_MODELS; i++) {
            // The loop index is both the carousel place and the model slot, so a skipped model
            // does not shift the others.
            if (CarouselModels[i].scaleX >= MODEL_DRAWN_SIZE) packet = DrawNamingModel(table, packet, &CarouselModels[i], i);
        }
    } else if (Naming.state >= NAMING_NAME && Naming.state <= NAMING_VALUES) {
        packet = DrawNamingModel(table, packet, &NamingModel, NamingClassByte() & 15);
    }
    return packet;
}

// --- The frame ------------------------------------------------------------------------------------

uint8_t *DrawNamingScreen(uint32_t *table, uint32_t *last, uint8_t *packet)
{
    // The state indexes the table below, so a value outside it must not get further than this.
    if (Naming.state < 0 || Naming.state >= NAMING_STATES) return packet;
    SetCarouselView();
    packet = DrawCharacters(table, packet);
    if (Drawings[Naming.state]) packet = Drawings[Naming.state](table, last, packet);
    if (Naming.state == NAMING_DICE || Naming.state == NAMING_VALUES) packet = DrawParticles(table, packet);

    // Header windows with their markers: the third shows 2 before the dice, 3 from them on.
    for (int i = 0; i < Naming.extraWindows && i < 3; i++) {
        MessageWindow *w = MessageWindowAt(NAMING_HEADER_WINDOW + i);
        int marker = i < 2 || Naming.state < NAMING_DICE ? i : 3;
        packet = LayerSprite(last, packet, SHEET_MARKERS, marker, w->x + 12, w->y + 4);
        packet = RunWindow(table, packet, w);
    }
    for (int i = 0; i < 9 && Naming.state != NAMING_SAVE; i++) {
        MessageWindow *w = MessageWindowAt(NAMING_SUB_WINDOW + i);
        // ResetNaming gives these windows zero size, so one takes part only after it has been
        // given a width.
        if (w->width > 0) {
            bool grid = i == 0 && Naming.state == NAMING_NAME;
            packet = grid ? RunGridWindow(packet, w) : RunMessageText(packet, w);
            packet = UpdateMessageWindow(table, packet, w);
        }
    }
    // A negative step keeps the main window off the screen, except in the save state, which runs
    // it whatever the step.
    if (Naming.step >= 0 || Naming.state == NAMING_SAVE) packet = RunWindow(table, packet, MessageWindowAt(NAMING_MAIN_WINDOW));
    // The background lies outside the scaled layer, so the switch goes off before it; NamingLoop
    // turns it on again for the next frame.
    ScaledLayerSwitch = 0;
    if (SpriteDescriptor *background = NamingSheet(SHEET_BACKGROUND)) {
        SpriteDrawRecord sprite = {background, COLOUR_UNMODULATED, 160, 120, 5152, 4425, 0};
        packet = AddScaledSpritePacket(last, packet, &sprite, 0);
        packet = AddDrawModePacket(last, packet, &sprite);
    }
    return packet;
}
