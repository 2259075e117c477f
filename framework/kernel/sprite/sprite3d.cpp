// 3D sprites: voxels stored three times as run-length columns (once along
// each axis), drawn back to front as 2 x 2 pixel blocks into an 8-bit DIB.
#include "kernel.h"
#include <stdlib.h>
#include <string.h>

static const uint32_t TagNarrow = TESSEL_TAG('3', 'D', 'S', 'P');
// A wide sprite has two bytes per voxel, and drawing takes the first as the colour.
static const uint32_t TagWide = TESSEL_TAG('3', 'D', 'S', 'X');
static const uint32_t TagContainer = TESSEL_TAG('3', 'D', 'C', 'P');

#pragma pack(push, 1)
// Lies at the start of the sprite data; the stream offsets count from the header's own first byte.
struct Sprite3DHeader {
    uint32_t tag;
    int16_t size[3];
    int16_t origin[3];
    uint32_t stream[3];  // offsets of the column streams along x, y and z
};
struct Sprite3DContainer {
    uint32_t tag;
    uint8_t unused[12];
    // Offsets from the container's start; entry 0 is the sprite whose size and rectangle are
    // reported.
    uint32_t level[3];  // full, half and quarter size
};
#pragma pack(pop)
static_assert(sizeof(Sprite3DHeader) == 28, "3D sprite header");
static_assert(offsetof(Sprite3DContainer, level) == 16, "3D sprite container");

static uint32_t Word(const void *p)
{
    // Copied rather than dereferenced, as the address need not be a multiple of 4.
    uint32_t word;
    memcpy(&word, p, 4);
    return word;
}

// The sprite itself, or a container's sprite of the given level; null when
// the address holds neither.
static const Sprite3DHeader *FindSprite(const void *data, int level)
{
    // Container and sprite header are both 28 bytes, so one check covers either before the tag is
    // known.
    if (!IsReadableMemory(data, sizeof(Sprite3DContainer))) {
        return nullptr;
    }
    if (Word(data) == TagContainer) {
        data = (const uint8_t *)data + ((const Sprite3DContainer *)data)->level[level];
        if (!IsReadableMemory(data, sizeof(Sprite3DHeader))) {
            return nullptr;
        }
    }
    // Inside a container the tag must be a sprite's: a second container there is refused.
    uint32_t tag = Word(data);
    return tag == TagNarrow || tag == TagWide ? (const Sprite3DHeader *)data : nullptr;
}

extern "C" int TESSEL_API Get3dSpriteInfo(const void *sprite, Sprite3DInfo *info)
{
    const Sprite3DHeader *header = FindSprite(sprite, 0);
    if (!header) {
        return 0;
    }
    if (info) {
        info->sizeX = header->size[0], info->sizeY = header->size[1], info->sizeZ = header->size[2];
        info->originX = header->origin[0], info->originY = header->origin[1], info->originZ = header->origin[2];
        info->wide = header->tag == TagWide;
    }
    return 1;
}

// int32 arithmetic as the drawing does it: sums and products wrap.
static int32_t Mul(int32_t a, int32_t b) { return (int32_t)((int64_t)a * b); }
static int32_t Add(int32_t a, int32_t b) { return (int32_t)((uint32_t)a + (uint32_t)b); }

// All values are in 1/8192 pixel, and >> 13 turns them into pixels.
struct ScreenSteps {
    int32_t x[3], y[3];  // per sprite axis
    int32_t x0, y0;      // the drawing origin
};

static ScreenSteps StepsOf(int32_t x, int32_t y, int32_t z, const FixedMatrix3 *m, const SpriteProjection *p)
{
    ScreenSteps steps;
    for (int r = 0; r < 3; r++) {
        // A step in depth also moves the voxel on the screen: depth 8192 with p0 = 4096 adds 4096,
        // half a pixel.
        steps.x[r] = Add(m->e[3 * r], Mul(m->e[3 * r + 2], p->p0) >> 13);
        steps.y[r] = Add(m->e[3 * r + 1], Mul(m->e[3 * r + 2], p->p1) >> 13);
    }
    steps.x0 = Add(Mul(x, 8192), Mul(z, p->p0));
    steps.y0 = Add(Mul(y, 8192), Mul(z, p->p1));
    return steps;
}

extern "C" int TESSEL_API Get3dSpriteRect(int32_t x, int32_t y, int32_t z, const void *sprite,
                                          const FixedMatrix3 *m, const SpriteProjection *p, int32_t *rect)
{
    Sprite3DInfo info;
    if (!Get3dSpriteInfo(sprite, &info)) {
        return 0;
    }
    ScreenSteps steps = StepsOf(x, y, z, m, p);
    const int32_t size[3] = {info.sizeX, info.sizeY, info.sizeZ};
    const int32_t origin[3] = {info.originX, info.originY, info.originZ};
    int32_t minX = 20000, minY = 20000, maxX = -20000, maxY = -20000;
    for (int corner = 0; corner < 8; corner++) {
        int32_t offsetX = 0, offsetY = 0;
        for (int r = 0; r < 3; r++) {
            // Bit r of corner picks the last voxel on axis r, else the first, measured from the
            // origin voxel. With size 10 and origin 4 that is 5 or -4.
            int32_t d = corner & (1 << r) ? size[r] - origin[r] - 1 : -origin[r];
            offsetX = Add(offsetX, Mul(d, steps.x[r]));
            offsetY = Add(offsetY, Mul(d, steps.y[r]));
        }
        minX = offsetX < minX ? offsetX : minX;
        maxX = offsetX > maxX ? offsetX : maxX;
        minY = offsetY < minY ? offsetY : minY;
        maxY = offsetY > maxY ? offsetY : maxY;
    }
    // Two pixels of margin for the 2 x 2 blocks.
    rect[0] = Add(Add(minX, steps.x0), -16384) >> 13;
    rect[1] = Add(Add(minY, steps.y0), -16384) >> 13;
    rect[2] = Add(Add(maxX, steps.x0), 16384) >> 13;
    rect[3] = Add(Add(maxY, steps.y0), 16384) >> 13;
    return 1;
}

// The target picture; every write is clipped to it.
struct Target {
    uint8_t *bits;
    int32_t width, height, stride;

    void Block(int32_t X, int32_t Y, int dx, int dy, uint8_t colour) const
    {
        // The shift rounds down, so a position just left of the picture becomes -1 and is clipped
        // instead of landing in column 0.
        int32_t px = X >> 13, py = Y >> 13;
        Put(px, py, colour);
        Put(px + dx, py, colour);
        Put(px, py + dy, colour);
        Put(px + dx, py + dy, colour);
    }
    void Put(int32_t px, int32_t py, uint8_t colour) const
    {
        if (px >= 0 && px < width && py >= 0 && py < height) {
            bits[py * stride + px] = colour;
        }
    }
};

// The sprite carries no size of its own: what its offsets reach is read
// only once known readable.  The area known so far grows a page at a time,
// so that a walk through neighbouring columns asks once per page.
struct ReadableArea {
    uintptr_t low = 0, high = 0;

    bool Covers(const void *p, size_t n)
    {
        uintptr_t from = (uintptr_t)p, to = from + n;
        if (to < from) {
            return false;
        }
        if (from >= low && to <= high) {
            return true;
        }
        const uintptr_t page = 4096;
        // Widened to whole pages: 0x1FF0 to 0x2010 asks for 0x1000 to 0x3000.
        uintptr_t first = from & ~(page - 1), last = (to + page - 1) & ~(page - 1);
        // last < to means that rounding up wrapped round; the length must also fit the 32-bit
        // parameter.
        if (last < to || last - first > 0xFFFFFFFFu || !IsReadableMemory((const void *)first, (uint32_t)(last - first))) {
            return false;
        }
        // Joined only when the new pages touch or overlap the known ones. Otherwise they replace
        // them, since one interval spanning a gap would claim pages that were not asked about.
        if (last >= low && first <= high && high > low) {
            low = first < low ? first : low;
            high = last > high ? last : high;
        } else {
            low = first;
            high = last;
        }
        return true;
    }
};

// Walks one column's codes, from the first byte or (backwards) from the
// last, drawing each voxel and moving one step along the column axis.
static void DrawColumn(const Target &target, const uint8_t *begin, const uint8_t *end, bool backwards, int voxelBytes,
                       int32_t X, int32_t Y, int32_t stepX, int32_t stepY)
{
    int dx = stepX >= 0 ? 1 : -1, dy = stepY >= 0 ? 1 : -1;
    while (begin < end) {
        // A drawn run has its code at both ends, which is what lets the column be read in either
        // direction.
        uint8_t code = backwards ? end[-1] : begin[0];
        if (code < 16) {
            return;  // no such code in a column
        }
        int n;
        size_t length;
        // Codes 176 to 255 skip 1 to 80 voxels in one byte, 96 to 175 repeat one colour and 16 to
        // 95 list a colour for each voxel. In a narrow sprite 178 skips 3, 98 draws 3 alike from 3
        // bytes, and 18 draws 3 from 5 bytes.
        if (code >= 176) {
            n = code - 175;
            length = 1;
        } else if (code >= 96) {
            n = code - 95;
            length = 2 + voxelBytes;
        } else {
            n = code - 15;
            length = 2 + (size_t)n * voxelBytes;
        }
        // A run cut off by the column's end is not drawn, which keeps the reads inside the column.
        if ((size_t)(end - begin) < length) {
            return;
        }
        const uint8_t *run = backwards ? end - length : begin;
        if (code >= 176) {
            X = Add(X, Mul(n, stepX));
            Y = Add(Y, Mul(n, stepY));
        } else {
            for (int i = 0; i < n; i++) {
                // run starts at the lower address in both directions, so a backward walk takes its
                // voxels from the last to the first.
                int k = backwards ? n - 1 - i : i;
                uint8_t colour = code >= 96 ? run[1] : run[1 + k * voxelBytes];
                target.Block(X, Y, dx, dy, colour);
                X = Add(X, stepX);
                Y = Add(Y, stepY);
            }
        }
        if (backwards) {
            end -= length;
        } else {
            begin += length;
        }
    }
}

extern "C" int TESSEL_API DIBDisplay3dSprite(uint8_t *bits, const BITMAPINFOHEADER *header, int32_t x, int32_t y,
                                             int32_t z, const void *sprite, FixedMatrix3 *m,
                                             const SpriteProjection *p)
{
    const Sprite3DHeader *chosen = FindSprite(sprite, 0);
    if (!chosen) {
        return 0;
    }
    if (Word(sprite) == TagContainer) {
        int32_t longest = 0;
        for (int r = 0; r < 3; r++) {
            int32_t length = Add(Add(Mul(m->e[3 * r], m->e[3 * r]), Mul(m->e[3 * r + 1], m->e[3 * r + 1])),
                                 Mul(m->e[3 * r + 2], m->e[3 * r + 2]));
            longest = length > longest ? length : longest;
        }
        // The bounds are 2000 and 4000 squared, plus 1: with no axis longer than 2000, about a
        // quarter pixel per voxel, the quarter-size sprite is used, and up to 4000 the half-size
        // one.
        int level = longest < 4000001 ? 2 : longest < 16000001 ? 1 : 0;
        if (level) {
            chosen = FindSprite(sprite, level);
            if (!chosen) {
                return 0;
            }
            // A smaller sprite needs larger steps to cover the same area. The caller's matrix
            // itself is scaled, so it comes back changed.
            for (int32_t &element : m->e) {
                element = Mul(element, level == 2 ? 4 : 2);
            }
        }
    }
    const int32_t size[3] = {chosen->size[0], chosen->size[1], chosen->size[2]};
    const int32_t origin[3] = {chosen->origin[0], chosen->origin[1], chosen->origin[2]};
    const int voxelBytes = chosen->tag == TagWide ? 2 : 1;
    const uint8_t *base = (const uint8_t *)chosen;

    ScreenSteps steps = StepsOf(x, y, z, m, p);
    // Rows are padded to 4 bytes: a width of 10 gives a stride of 12.
    Target target = {bits, header->biWidth, abs(header->biHeight), (header->biWidth + 3) & ~3};
    if (header->biHeight > 0) {
        // Rows stored bottom up: count rows in storage order.
        steps.y0 = Add(Add(Mul(header->biHeight, 8192), Mul(steps.y0, -1)), -8192);
        // The steps are mirrored along with y0, so that row 0 of a 100-row picture is stored row
        // 99.
        for (int32_t &stepY : steps.y) {
            stepY = Mul(stepY, -1);
        }
    }

    // Farther voxels first: an axis whose depth grows with the index is
    // walked from its last index down.
    int sign[3];
    int64_t depth[3];  // wide enough for the size of -2^31
    for (int r = 0; r < 3; r++) {
        sign[r] = m->e[3 * r + 2] < 1 ? 1 : -1;
        depth[r] = llabs(m->e[3 * r + 2]);
    }
    // Columns run along the axis of least depth change.
    int C;
    // Depths of 5000, 1000 and 3000 give C = 1.
    if (depth[0] >= depth[1]) {
        C = depth[1] > depth[2] ? 2 : 1;
    } else {
        C = depth[0] > depth[2] ? 2 : 0;
    }
    // A and B are the two remaining axes, A the lower: C = 1 leaves 0 and 2.
    const int A = C == 0 ? 1 : 0, B = C == 2 ? 1 : 2;
    // The outer loop takes the axis with the larger depth change, so whole slices follow each
    // other from far to near.
    bool outerIsA = C == 0 ? depth[1] > depth[2] : C == 1 ? depth[0] > depth[2] : depth[0] >= depth[1];

    int32_t startX = steps.x0, startY = steps.y0;
    for (int r = 0; r < 3; r++) {
        // Moves to the first voxel walked, using the steps as they are; only then is a reversed
        // axis's step turned round, so that the loops below can count up.
        int32_t index = sign[r] > 0 ? -origin[r] : size[r] - origin[r] - 1;
        startX = Add(startX, Mul(index, steps.x[r]));
        startY = Add(startY, Mul(index, steps.y[r]));
        steps.x[r] = Mul(steps.x[r], sign[r]);
        steps.y[r] = Mul(steps.y[r], sign[r]);
    }

    ReadableArea readable;
    const uint8_t *stream = base + chosen->stream[C];
    const uint32_t *slices = (const uint32_t *)stream;
    // The stream opens with one 32-bit offset per index along B; the slices follow it.
    const uint8_t *slicesEnd = stream + 4 * (size_t)(size[B] > 0 ? size[B] : 0);
    if (!readable.Covers(stream, slicesEnd - stream)) {
        return 0;
    }
    const int outer = outerIsA ? A : B, inner = outerIsA ? B : A;
    for (int32_t i = 0; i < size[outer]; i++) {
        int32_t outerIndex = sign[outer] > 0 ? i : size[outer] - 1 - i;
        for (int32_t j = 0; j < size[inner]; j++) {
            int32_t innerIndex = sign[inner] > 0 ? j : size[inner] - 1 - j;
            int32_t a = outerIsA ? outerIndex : innerIndex, b = outerIsA ? innerIndex : outerIndex;
            // Slice offsets count from the end of that table.
            const uint8_t *slice = slicesEnd + Word(&slices[b]);
            const uint16_t *columns = (const uint16_t *)slice;
            // Each slice opens with size[A] + 1 offsets of 16 bits, counted from the end of its
            // own table; entry a + 1 ends column a, so the last column needs the extra one.
            const uint8_t *columnsEnd = slice + 2 * (size_t)(size[A] + 1);
            uint16_t from, to;
            if (!readable.Covers(&columns[a], 4)) {
                return 0;
            }
            memcpy(&from, &columns[a], 2);
            memcpy(&to, &columns[a + 1], 2);
            // An empty column has no bytes to ask about, and DrawColumn returns at once. On
            // failure the columns already drawn stay in the picture.
            if (to > from && !readable.Covers(columnsEnd + from, to - from)) {
                return 0;
            }
            int32_t X = Add(Add(startX, Mul(i, steps.x[outer])), Mul(j, steps.x[inner]));
            int32_t Y = Add(Add(startY, Mul(i, steps.y[outer])), Mul(j, steps.y[inner]));
            DrawColumn(target, columnsEnd + from, columnsEnd + to, sign[C] < 0, voxelBytes, X, Y, steps.x[C],
                       steps.y[C]);
        }
    }
    return 1;
}
