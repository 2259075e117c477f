// Screen-shift layers, numbers, strings and the hidden word.
#include "drawing/draw_2d.h"
#include "platform/config.h"

// Draws numbers and strings as rows of sprites, one per character cell, into a single
// ordering-table entry. DrawNumber and DrawTextAt link in the same order: begin packet, cells,
// draw-mode packet, end packet. An entry runs its last linked packet first, so the hardware meets
// them in reverse: the end packet sets the shift, the draw mode sets the page, the cells follow
// and the begin packet comes last. DrawTextAt also feeds its characters to MatchHiddenWord, whose
// progress carries over from one string to the next.
int32_t ScaledLayerSwitch;
int32_t ScaledLayerOffsetX, ScaledLayerOffsetY;

const char HiddenWord[7] = "Vorlak";
int32_t HiddenWordMatched;

enum { SMALL_LAYER_SIZE = 1, LARGE_LAYER_SIZE = 11, LARGE_SIZES = 8 };

// Both offsets shrink to 0 at size 11: size 1 gives 160 and 120, size 8 gives 48 and 36.
static int32_t LayerOffsetX() { return 176 - 16 * PictureSizeSetting; }
static int32_t LayerOffsetY() { return 132 - 12 * PictureSizeSetting; }

void SwitchScaledLayerOn()
{
    // EndScaledLayer sends the offsets stored here, while BeginScaledLayer works its own out from
    // the setting at each call.
    ScaledLayerSwitch = 1;
    ScaledLayerOffsetX = LayerOffsetX();
    ScaledLayerOffsetY = LayerOffsetY();
}

static uint8_t *AddShiftPacket(uint32_t *entry, uint8_t *packet, int32_t size, int32_t x, int32_t y)
{
    ShiftPacket *shift = (ShiftPacket *)packet;
    shift->size = (uint8_t)size;
    shift->pad[0] = shift->pad[1] = 0;
    shift->code = CODE_SHIFT;
    shift->shiftX = x;
    shift->shiftY = y;
    return AppendPacket<ShiftPacket>(entry, packet);
}

uint8_t *BeginScaledLayer(uint32_t *entry, uint8_t *packet)
{
    if (!ScaledLayerSwitch) {
        return packet;
    }
    // Linked before the layer and so run after it, this packet leaves the picture size setting in
    // force for what is drawn next.
    return AddShiftPacket(entry, packet, PictureSizeSetting, LayerOffsetX(), LayerOffsetY());
}

uint8_t *EndScaledLayer(uint32_t *entry, uint8_t *packet)
{
    if (!ScaledLayerSwitch) {
        return packet;
    }
    // The test groups as (small screen, or size below 8): size 7 gives 1, size 8 gives 11 unless
    // SmallScreenSetting is on.
    int32_t size = SmallScreenSetting || PictureSizeSetting < LARGE_SIZES ? SMALL_LAYER_SIZE : LARGE_LAYER_SIZE;
    return AddShiftPacket(entry, packet, size, ScaledLayerOffsetX, ScaledLayerOffsetY);
}

// One cell of a sheet as a sprite at (x, y).
static uint8_t *AddCell(uint32_t *entry, uint8_t *packet, const SpriteDescriptor &sheet, uint32_t colour,
                        int32_t x, int32_t y, int32_t u, int32_t v, int32_t width, int32_t height,
                        uint32_t extraBits, uint32_t paletteSelector)
{
    // The copy keeps the shared sheet's own rectangle intact while the cell inherits its other
    // fields.
    SpriteDescriptor cell = sheet;
    cell.u = (uint8_t)u;
    cell.v = (uint8_t)v;
    cell.width = (uint8_t)width;
    cell.height = (uint8_t)height;
    SpriteDrawRecord record = {&cell, colour, x, y, 4096, 4096, 0};
    return AddSpritePacket(entry, packet, &record, extraBits, paletteSelector);
}

static const uint32_t DigitDivisors[10] = {1000000000, 100000000, 10000000, 1000000, 100000,
                                           10000,      1000,      100,      10,      1};

uint8_t *DrawNumber(uint32_t *entry, uint8_t *packet, const SpriteDrawRecord *sheet, uint32_t value, uint32_t format,
                    uint32_t paletteSelector)
{
    packet = BeginScaledLayer(entry, packet);
    SpriteDescriptor digits = sheet->descriptors[sheet->entry];
    if (NoBlending) {
        digits.primitiveBits &= (uint8_t)~CODE_SEMI;  // numbers are always drawn, opaque when need be
    }
    int32_t cellWidth = (digits.width ? digits.width : 256) / 10;
    int32_t positions = format & 15, x = sheet->x;
    bool shown = false;
    // Places above the requested count are skipped without being taken out of value, so value must
    // fit in the positions asked for.
    for (int position = 10; position >= 1; position--) {
        uint32_t divisor = DigitDivisors[10 - position];
        if (position > positions) {
            continue;
        }
        uint32_t digit = value / divisor;
        value %= divisor;
        // Zeros show once a digit has shown, and the units place always does: 305 in five
        // positions passes over two places, then draws 3, 0, 5.
        shown = shown || digit != 0 || position == 1;
        if (!shown) {
            x += format & NUMBER_KEEP_PLACES ? cellWidth : 0;
            continue;
        }
        if (PacketBudget <= 0) {
            // Leaving only the loop still links the draw mode and the closing shift.
            break;
        }
        PacketBudget--;
        packet = AddCell(entry, packet, digits, sheet->colour, x, sheet->y, digits.u + digit * cellWidth, digits.v,
                         cellWidth, digits.height, 0, paletteSelector);
        x += cellWidth;
    }
    packet = AddDrawModePacket(entry, packet, sheet);
    return EndScaledLayer(entry, packet);
}

uint8_t *DrawTextAt(uint32_t *entry, uint8_t *packet, const SpriteDrawRecord *sheet, const uint8_t *text,
                    uint32_t extraBits, uint32_t colour, int32_t maxCount, const SpriteDrawRecord *place)
{
    packet = BeginScaledLayer(entry, packet);
    const SpriteDescriptor &glyphs = sheet->descriptors[sheet->entry];
    // Cell width: bits 20-27 of the descriptor's first word, the sheet
    // width / 16 when its height is a multiple of 16.
    int32_t cellWidth = (glyphs.width >> 4) | (glyphs.height & 15) << 4, cellHeight = glyphs.height / 8;
    int32_t x = place->x;
    // The byte is read before the count is tested, so text[maxCount] must be readable.
    for (int32_t i = 0; text[i] && (maxCount < 0 || i < maxCount); i++) {
        uint8_t c = text[i];
        packet = AddCell(entry, packet, glyphs, colour, x, place->y, glyphs.u + (c & 15) * cellWidth,
                         glyphs.v + (c >> 4) * cellHeight, cellWidth, cellHeight, extraBits, 0);
        x += cellWidth;
        MatchHiddenWord(c);
    }
    packet = AddDrawModePacket(entry, packet, sheet);
    return EndScaledLayer(entry, packet);
}

uint8_t *DrawText(uint32_t *entry, uint8_t *packet, const SpriteDrawRecord *sheet, const uint8_t *text,
                  uint32_t extraBits, uint32_t colour, int32_t maxCount)
{
    return DrawTextAt(entry, packet, sheet, text, extraBits, colour, maxCount, sheet);
}

void MatchHiddenWord(uint32_t character)
{
    // A full match is acted on only by the next character, which is then compared with the first
    // letter.
    if (!HiddenWord[HiddenWordMatched]) {
        DebugMode = 0;
        HiddenWordMatched = 0;
    }
    HiddenWordMatched = character == (uint8_t)HiddenWord[HiddenWordMatched] ? HiddenWordMatched + 1 : 0;
}
