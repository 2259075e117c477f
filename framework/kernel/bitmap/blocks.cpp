// Rectangles of 8-bit DIBs: copy, fill, save and restore.
//
// Every rectangle is clipped to the pictures it touches, and the rows it
// touches are checked for access before anything is written (no fault
// handler catches a bad pointer here).
#include "kernel.h"
#include <string.h>

// Copies, fills, saves and restores rectangles by turning each into ranges of column and row
// steps, narrowing those with Clip and then working row by row through Picture. Picture hides
// whether rows are stored bottom-up, so the routines count y from the top. A rectangle that clips
// to nothing counts as success. DIBGetBlock writes a 12-byte SavedBlock with the rows straight
// after it, and DIBPutBlock puts them back at the position stored there, so the two must agree on
// layout and row length.
static_assert(sizeof(SavedBlock) == 12, "SavedBlock layout");
static_assert(offsetof(SavedBlock, x) == 8, "SavedBlock layout");

namespace {

// An 8-bit DIB as the block routines see it.
struct Picture {
    BYTE *pixels;
    int64_t width;   // columns that may be touched
    int64_t height;  // rows
    int64_t row;     // bytes per stored row
    bool bottomUp;

    // `padded`: the padding columns of each row count as part of the picture.
    Picture(const void *p, const BITMAPINFOHEADER *header, bool padded)
    {
        pixels = (BYTE *)p;
        row = DIBRowLength(header);
        // A negative width leaves no columns to touch.
        width = header->biWidth < 0 ? 0 : padded ? row : header->biWidth;
        bottomUp = header->biHeight > 0;
        // A negative biHeight marks a top-down picture. It is widened before negation, as the
        // lowest int has no positive int counterpart.
        height = bottomUp ? header->biHeight : -(int64_t)header->biHeight;
    }
    // In a bottom-up picture of 100 rows, picture row 0 is stored row 99.
    int64_t Stored(int64_t y) const { return bottomUp ? height - 1 - y : y; }
    BYTE *Row(int64_t y) const { return pixels + Stored(y) * row; }

    // The rows between picture rows a and b (both inside) can be accessed.
    bool CanAccess(int64_t a, int64_t b, bool write) const
    {
        int64_t first = Stored(a), last = Stored(b);
        // Bottom-up storage reverses the order: of 100 rows, 10 to 19 are stored as 89 to 80, and
        // the check must start at the lower address.
        if (first > last) {
            int64_t swap = first;
            first = last;
            last = swap;
        }
        int64_t size = (last - first + 1) * row;
        // The memory checks take a 32-bit size; a larger one would be truncated and pass for too
        // few bytes.
        if (size > UINT32_MAX) {
            return false;
        }
        BYTE *start = pixels + first * row;
        return write ? IsWritableMemory(start, (uint32_t)size) : IsReadableMemory(start, (uint32_t)size) != 0;
    }
};

// Narrows the steps [lo, hi) so that start + step * i (step 1 or -1) stays
// inside [0, size).
void Clip(int64_t start, int step, int64_t size, int64_t &lo, int64_t &hi)
{
    // Start -3 in size 10 turns steps [0, 8) into [3, 8). With step -1, start 5 in size 4 gives
    // [2, 6), which visits 3 down to 0. The result may be empty, with lo >= hi.
    if (step > 0) {
        lo = lo > -start ? lo : -start;
        hi = hi < size - start ? hi : size - start;
    } else {
        lo = lo > start - size + 1 ? lo : start - size + 1;
        hi = hi < start + 1 ? hi : start + 1;
    }
}

bool ValidHeaders(const BITMAPINFOHEADER *a, const BITMAPINFOHEADER *b = nullptr)
{
    return IsReadableMemory(a, sizeof *a) && (!b || IsReadableMemory(b, sizeof *b));
}

uint32_t BlockRowLength(int width)
{
    // Rounds up to a multiple of 4: 5 gives 8, and 8 stays 8.
    return (uint32_t)(width + 3) & ~3u;
}

}  // namespace

extern "C" int TESSEL_API DIBCopyBlock(void *pixels, const BITMAPINFOHEADER *header, int x, int y, int width,
                                       int height, const void *sourcePixels, const BITMAPINFOHEADER *sourceHeader,
                                       int sourceX, int sourceY)
{
    if (!ValidHeaders(header, sourceHeader)) {
        return 0;
    }
    Picture to(pixels, header, false), from(sourcePixels, sourceHeader, false);
    // A negative size mirrors: destination steps run backwards from (x, y).
    int xStep = width < 0 ? -1 : 1, yStep = height < 0 ? -1 : 1;
    int64_t c0 = 0, c1 = width < 0 ? -(int64_t)width : width;
    int64_t r0 = 0, r1 = height < 0 ? -(int64_t)height : height;
    // Both pictures narrow the same step range, so source and destination pixels stay paired. With
    // x -2, sourceX 5, width 10 and a source 12 wide, steps [2, 7) remain: source columns 7 to 11
    // go to 0 to 4.
    Clip(x, xStep, to.width, c0, c1);
    Clip(sourceX, 1, from.width, c0, c1);
    Clip(y, yStep, to.height, r0, r1);
    Clip(sourceY, 1, from.height, r0, r1);
    if (c0 >= c1 || r0 >= r1) {
        return 1;
    }
    if (!to.CanAccess(y + yStep * r0, y + yStep * (r1 - 1), true) ||
        !from.CanAccess(sourceY + r0, sourceY + r1 - 1, false)) {
        return 0;
    }
    for (int64_t j = r0; j < r1; j++) {
        BYTE *target = to.Row(y + yStep * j);
        const BYTE *source = from.Row(sourceY + j);
        if (xStep > 0) {
            // memmove, because source and destination may overlap within a row.
            memmove(target + x + c0, source + sourceX + c0, (size_t)(c1 - c0));
        } else {
            for (int64_t i = c0; i < c1; i++) {
                target[x - i] = source[sourceX + i];
            }
        }
    }
    return 1;
}

extern "C" int TESSEL_API DIBSetBlock(void *pixels, const BITMAPINFOHEADER *header, int x, int y, int width,
                                      int height, int colour)
{
    if (!ValidHeaders(header)) {
        return 0;
    }
    Picture picture(pixels, header, false);
    // A negative size extends left of x or up from y.
    int64_t left = width < 0 ? (int64_t)x + width + 1 : x;
    int64_t top = height < 0 ? (int64_t)y + height + 1 : y;
    int64_t c0 = 0, c1 = width < 0 ? -(int64_t)width : width;
    int64_t r0 = 0, r1 = height < 0 ? -(int64_t)height : height;
    Clip(left, 1, picture.width, c0, c1);
    Clip(top, 1, picture.height, r0, r1);
    if (c0 >= c1 || r0 >= r1) {
        return 1;
    }
    if (!picture.CanAccess(top + r0, top + r1 - 1, true)) {
        return 0;
    }
    for (int64_t j = r0; j < r1; j++) {
        memset(picture.Row(top + j) + left + c0, colour, (size_t)(c1 - c0));
    }
    return 1;
}

extern "C" int TESSEL_API DIBGetBlock(SavedBlock *block, int width, int height, const void *pixels,
                                      const BITMAPINFOHEADER *header, int x, int y)
{
    if (!ValidHeaders(header)) {
        return 0;
    }
    Picture picture(pixels, header, true);
    // Cutting off the part left of the picture also shortens the width: x -3 and width 10 become x
    // 0 and width 7. The clipped position is what gets stored.
    if (x < 0) {
        width += x;
        x = 0;
    }
    if (y < 0) {
        height += y;
        y = 0;
    }
    if ((int64_t)x + width > picture.width) {
        width = (int)(picture.width - x);
    }
    if ((int64_t)y + height > picture.height) {
        height = (int)(picture.height - y);
    }
    // With nothing left to copy, the header is still written, and its size of zero or less makes
    // DIBPutBlock do nothing.
    bool copies = width > 0 && height > 0;
    uint32_t rowLength = copies ? BlockRowLength(width) : 0;
    // Both checks come before the first write, so a refused call leaves the block as it was. A
    // block of 7 by 5 needs 12 + 5 * 8 = 52 bytes.
    if (!IsWritableMemory(block, sizeof *block + (copies ? height * rowLength : 0)) ||
        (copies && !picture.CanAccess(y, y + height - 1, false))) {
        return 0;
    }
    block->tag = TAG_SAVEDBLOCK;
    block->width = (int16_t)width;
    block->height = (int16_t)height;
    block->x = (int16_t)x;
    block->y = (int16_t)y;
    BYTE *rows = (BYTE *)(block + 1);
    for (int j = 0; copies && j < height; j++) {
        memcpy(rows + j * rowLength, picture.Row(y + j) + x, width);
    }
    return 1;
}

extern "C" int TESSEL_API DIBPutBlock(void *pixels, const BITMAPINFOHEADER *header, const SavedBlock *block)
{
    if (!HasHandleTag(block, 0, TAG_SAVEDBLOCK) || !IsReadableMemory(block, sizeof *block) ||
        !ValidHeaders(header)) {
        return 0;
    }
    // Padding columns count here as they do in DIBGetBlock, so saved ones can be restored.
    Picture picture(pixels, header, true);
    int x = block->x, y = block->y;
    // The row length follows the saved width, not the clipped one: if only 4 of 7 columns fit the
    // picture, saved rows are still 8 bytes apart.
    uint32_t rowLength = BlockRowLength(block->width);
    int64_t c0 = 0, c1 = block->width, r0 = 0, r1 = block->height;
    Clip(x, 1, picture.width, c0, c1);
    Clip(y, 1, picture.height, r0, r1);
    if (c0 >= c1 || r0 >= r1) {
        return 1;
    }
    const BYTE *rows = (const BYTE *)(block + 1);
    if (!IsReadableMemory(rows, (uint32_t)(r1 * rowLength)) || !picture.CanAccess(y + r0, y + r1 - 1, true)) {
        return 0;
    }
    for (int64_t j = r0; j < r1; j++) {
        memcpy(picture.Row(y + j) + x + c0, rows + j * rowLength + c0, (size_t)(c1 - c0));
    }
    return 1;
}
