// Run-length sprites: indexes, headers and the operation stream.
#include "rle_sprite.h"
#include <string.h>

// Finds a sprite in memory and decodes its run-length stream. FindSprite resolves an index entry
// if there is one, checks the header and leaves a pointer to the first operation. PaintSprite then
// walks the operations, keeping the line and pixel position, and passes colours and positions to
// the painter, which decides where they land. Memory is tested for readability before it is read,
// through StreamReader::Need in the stream, so a truncated sprite ends with false.
static const uint32_t TagIndex = TESSEL_TAG('I', 'D', 'S', 'P');
static const uint32_t TagPlainW = TESSEL_TAG('P', 'K', 'S', 'W');
static const uint32_t TagPlainC = TESSEL_TAG('P', 'K', 'S', 'C');
static const uint32_t TagExtended = TESSEL_TAG('P', 'K', 'X', 'W');
enum { OP_DATA_BLOCK = 0x07 };

// Assembled byte by byte in little-endian order, so the address need not be aligned.
static int32_t Read32(const uint8_t *p) { return (int32_t)(p[0] | p[1] << 8 | p[2] << 16 | (uint32_t)p[3] << 24); }
static int32_t ReadU16(const uint8_t *p) { return p[0] | p[1] << 8; }

bool FindSprite(const void *data, int32_t entry, int leastLength, SpriteHeader &header)
{
    const uint8_t *sprite = (const uint8_t *)data;
    if (!IsReadableMemory(sprite, 8)) {
        return false;
    }
    // An index holds its tag, a count and 32-bit offsets measured from its own start; the offset
    // of entry 2 is at byte 16. Without an index, entry is ignored.
    if ((uint32_t)Read32(sprite) == TagIndex) {
        int32_t count = Read32(sprite + 4);
        if (entry < 0 || entry >= count || !IsReadableMemory(sprite + 8 + 4 * (size_t)entry, 4)) {
            return false;
        }
        sprite += (uint32_t)Read32(sprite + 8 + 4 * entry);
    }
    if (!IsReadableMemory(sprite, 10)) {
        return false;
    }
    uint32_t tag = (uint32_t)Read32(sprite);
    int length = sprite[5];
    header.width = ReadU16(sprite + 6);
    header.height = ReadU16(sprite + 8);
    if ((tag == TagPlainW || tag == TagPlainC) && sprite[4] == OP_DATA_BLOCK) {
        header.extended = false;
        header.offsetX = header.offsetY = 0;
        header.extentWidth = header.width;
        header.extentHeight = header.height;
        header.stream = sprite + 4;  // the header is the stream's first operation
        return true;
    }
    // An extended header is not an operation, so its stream starts after the length bytes. Having
    // 6 + length bytes readable covers the fields below: a length of 12 reaches byte 17, the last
    // one read.
    if (tag != TagExtended || sprite[4] == OP_DATA_BLOCK || length < leastLength ||
        !IsReadableMemory(sprite, 6 + length)) {
        return false;
    }
    header.extended = true;
    // The offsets and extents only where the header's length holds them.
    header.offsetX = length >= 8 ? (int16_t)ReadU16(sprite + 10) : 0;
    header.offsetY = length >= 8 ? (int16_t)ReadU16(sprite + 12) : 0;
    header.extentWidth = length >= 12 ? ReadU16(sprite + 14) : 0;
    header.extentHeight = length >= 12 ? ReadU16(sprite + 16) : 0;
    header.stream = sprite + 6 + length;
    return true;
}

// Must succeed before the bytes are read or skipped. Bytes already found readable are not tested
// again.
bool StreamReader::Need(size_t count)
{
    if (at_ + count <= readableEnd_) {
        return true;
    }
    // Whole pages at a time: one look per page keeps the walk cheap.
    const uint8_t *from = at_ > readableEnd_ ? at_ : readableEnd_;
    const uint8_t *to = (const uint8_t *)(((uintptr_t)(at_ + count) + 4095) & ~(uintptr_t)4095);
    // The end rounds up to a page, so 0x1FF0 plus 0x20 bytes tests up to 0x3000. An end below the
    // start means that the address wrapped.
    if (to < from || !IsReadableMemory(from, (uint32_t)(to - from))) {
        return false;
    }
    readableEnd_ = to;
    return true;
}

// Operation classes: 0x00 to 0x0F are themselves, then the short forms.
enum { SHORT_LITERAL = 0x10, SHORT_FILL = 0x11, SHORT_SKIP = 0x12 };
static const struct ClassTable {
    uint8_t of[256];
    constexpr ClassTable() : of()
    {
        for (int op = 0; op < 256; op++) {
            // Each short form has 80 opcodes, for runs of 1 to 80.
            of[op] = op < 0x10 ? op : op < 0x60 ? SHORT_LITERAL : op < 0xB0 ? SHORT_FILL : SHORT_SKIP;
        }
    }
} Classes;

// Returns true at the end operation or once the painter reports that the remaining lines are past
// its clip, and false when the stream cannot be read.
bool PaintSprite(const uint8_t *stream, SpritePainter &painter)
{
    StreamReader reader(stream);
    // Until the first new-line operation nothing is visible, so earlier runs are consumed without
    // painting.
    int32_t line = -1, pixel = 0;
    bool visible = false;
    for (;;) {
        if (!reader.Need(1)) {
            return false;
        }
        uint8_t op = reader.Byte();
        uint32_t count = 0;
        enum { LITERAL, FILL, SKIP, NEW_LINE, DATA, NOTHING } kind;
        int operand = 0;  // bytes of the count operand
        uint32_t bias = 0;
        switch (Classes.of[op]) {
        // The bias lets a one-byte operand carry on where the short forms stop: 80 covers 80 to
        // 335 and 336 covers 336 to 591. An operand of 20 with bias 80 is a run of 100.
        case 0x00: kind = LITERAL, operand = 1, bias = 80; break;
        case 0x01: kind = FILL, operand = 1, bias = 80; break;
        case 0x02: kind = SKIP, operand = 1, bias = 80; break;
        case 0x03: kind = NEW_LINE, operand = 1; break;
        case 0x04: kind = NEW_LINE, operand = 2; break;
        case 0x05: kind = LITERAL, operand = 1, bias = 336; break;
        case 0x06: kind = FILL, operand = 1, bias = 336; break;
        case 0x07: kind = DATA, operand = 1; break;
        case 0x08: return true;
        case 0x09: kind = SKIP, operand = 1, bias = 336; break;
        case 0x0A: kind = LITERAL, operand = 2; break;
        case 0x0B: kind = FILL, operand = 2; break;
        case 0x0C: kind = SKIP, operand = 2; break;
        case 0x0D: kind = DATA, operand = 2; break;
        // Opcode 0x10 gives 1 and 0x5F gives 80; the fill and skip forms below work alike.
        case SHORT_LITERAL: kind = LITERAL, count = op - 15; break;
        case SHORT_FILL: kind = FILL, count = op - 95; break;
        case SHORT_SKIP: kind = SKIP, count = op - 175; break;
        default: kind = NOTHING; break;
        }
        if (operand) {
            if (!reader.Need(operand)) {
                return false;
            }
            count = (operand == 1 ? reader.Byte() : reader.Word()) + bias;
        }
        switch (kind) {
        case NEW_LINE: {
            line++;
            pixel = 0;
            int state = painter.LineState(line);
            if (state > 0) {
                return true;
            }
            visible = state == 0;
            // The count of a new line is the byte length of its operations, so the skip lands on
            // whatever follows the line.
            if (!visible) {  // passed over by its length, undecoded
                if (!reader.Need(count)) {
                    return false;
                }
                reader.Skip(count);
            }
            break;
        }
        case LITERAL:
            if (!reader.Need(count)) {
                return false;
            }
            for (uint32_t k = 0; k < count && visible; k++) {
                painter.Pixel(pixel + k, line, painter.Colour(reader.At()[k]));
            }
            reader.Skip(count);
            pixel += count;
            break;
        case FILL: {
            if (!reader.Need(1)) {
                return false;
            }
            // The run has one stored byte, so its colour is changed once for the whole run.
            uint8_t colour = painter.Colour(reader.Byte());
            for (uint32_t k = 0; k < count && visible; k++) {
                painter.Pixel(pixel + k, line, colour);
            }
            pixel += count;
            break;
        }
        // Moves on without painting, which makes these pixels transparent.
        case SKIP:
            pixel += count;
            break;
        // Passes over bytes that are not drawn, among them the plain header where the stream
        // begins.
        case DATA:
            if (!reader.Need(count)) {
                return false;
            }
            reader.Skip(count);
            break;
        case NOTHING:
            break;
        }
    }
}
