// Hot regions: a map of region numbers, loaded from an 8-bit bitmap or
// painted block by block, scaled between page positions and map cells.
#include "kernel.h"
#include <string.h>

// Maps page positions to region numbers through a byte map stored top row first, without row
// padding. The numbers come from 8-bit bitmaps, which are fetched and checked before any pixel row
// is read, or from rectangles painted with HotBlock. The logical size scales page positions to
// cells, so the map can be coarser than the page. A region owns three buffers: the live map, a
// second map that KillHot can copy from, and a saved copy that HotSave fills and HotRestore moves
// back. A handle whose tag does not match is refused before its other fields are used.
static int isHotRegion(const HotRegion *region) { return HasHandleTag(region, 0, TAG_HOTREGION); }

// The product is formed in 64 bits and then cut to its low 32, so an oversized product wraps
// instead of being a signed overflow.
static int32_t Mul(int32_t a, int32_t b) { return (int32_t)((int64_t)a * b); }

// Page position to cell and back; a logical size of 0 means unscaled.
static int32_t ToCell(int32_t position, int32_t cells, int32_t logical)
{
    // With 160 cells over a logical 640, position 50 gives 8000 / 640 = 12. The division truncates
    // toward zero.
    return logical ? Mul(position, cells) / logical : position;
}
static int32_t FromCell(int32_t cell, int32_t cells, int32_t logical)
{
    // Gives the page position where the cell starts: cell 12 of 160 over a logical 640 is 7680 /
    // 160 = 48. The test on cells keeps an empty map from dividing by zero.
    return logical && cells ? Mul(cell, logical) / cells : cell;
}

static bool HasCells(const HotRegion *region)
{
    return region->map && region->mapWidth > 0 && region->mapHeight > 0;
}

// --- Map pictures ---------------------------------------------------------------

// An 8-bit bitmap file image, checked against the bytes it really has.
struct MapPicture {
    const uint8_t *image;
    bool loaded;  // ours to release
    int32_t width, height;  // height > 0: rows stored bottom up
    int32_t stride;
    const uint8_t *pixels;

    // Row r counted from the top.
    const uint8_t *Row(int32_t r) const
    {
        int32_t rows = height < 0 ? -height : height;
        // Callers count rows from the top whichever way the file stores them. With a height of 3,
        // row 0 is stored row 2; with a height of -3 it is stored row 0.
        return pixels + (size_t)(height < 0 ? r : rows - 1 - r) * stride;
    }
    int32_t Rows() const { return height < 0 ? -height : height; }
};

// Checks the headers and that every pixel row lies inside the image: for a
// loaded file, the block the file was read into; for a caller's image, its
// readable memory.
static bool Describe(MapPicture &picture, const uint8_t *image, bool loaded)
{
    picture.image = image;
    picture.loaded = loaded;
    // A caller's image carries no size, so its limit is the 32-bit maximum and the readability
    // checks take over the job of the block size. A pointer that is not a live kernel block has
    // size 0 and fails the header test.
    uint32_t available = loaded ? KernelBlockSize(image) : 0xFFFFFFFFu;
    const uint32_t headers = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
    if (available < headers || (!loaded && !IsReadableMemory(image, headers))) {
        return false;
    }
    BITMAPFILEHEADER file;
    BITMAPINFOHEADER info;
    // The headers are copied out because the info header starts 14 bytes into the image, where it
    // may not be aligned for direct access.
    memcpy(&file, image, sizeof file);
    memcpy(&info, image + sizeof file, sizeof info);
    // INT32_MIN is refused because Rows could not negate it, and the upper limit on the width
    // keeps the rounding of the stride from overflowing.
    if (info.biBitCount != 8 || info.biWidth <= 0 || info.biHeight == 0 || info.biHeight == INT32_MIN ||
        info.biWidth > 0x7FFF0000) {
        return false;
    }
    picture.width = info.biWidth;
    picture.height = info.biHeight;
    // Rows are padded to four bytes, so a width of 5 takes a stride of 8.
    picture.stride = (info.biWidth + 3) & ~3;
    // The end is computed in 64 bits so that large dimensions cannot wrap past the check. Pixels
    // at offset 1078 with a stride of 8 and 3 rows end at 1102.
    uint64_t end = file.bfOffBits + (uint64_t)picture.stride * (uint32_t)picture.Rows();
    if (end > available || (!loaded && !IsReadableMemory(image, (uint32_t)end)) || end > 0xFFFFFFFFu) {
        return false;
    }
    picture.pixels = image + file.bfOffBits;
    return true;
}

// The given image or the named file; false (reported by the flags) when
// there is no usable 8-bit picture.
static bool ObtainPicture(MapPicture &picture, const char *fileName, const void *image, uint32_t flags)
{
    // A null image is the signal to read the named file, and it also decides who owns the bytes.
    bool loaded = image == nullptr;
    if (loaded) {
        image = LoadBitmapFile(fileName, (int)flags);
        if (!image) {
            return false;
        }
    }
    if (Describe(picture, (const uint8_t *)image, loaded)) {
        return true;
    }
    // Callers release a picture only after success, so a loaded file that fails the check has to
    // be freed here. A caller's own image is left alone.
    if (loaded) {
        Free((void *)image);
    }
    const char *name = loaded ? fileName : "Memory";
    if (flags & 1) {
        fileerror(name);
    }
    if (flags & 2) {
        warnfileerror(name);
    }
    return false;
}

static void ReleasePicture(const MapPicture &picture)
{
    if (picture.loaded) {
        Free((void *)picture.image);
    }
}

static int LoadHotMap(HotRegion *region, const char *fileName, const void *image, uint32_t flags)
{
    if (!isHotRegion(region)) {
        return 0;
    }
    MapPicture picture;
    if (!ObtainPicture(picture, fileName, image, flags)) {
        return 0;
    }
    // The map holds width times rows bytes, without the padding of the bitmap's rows.
    uint8_t *cells = (uint8_t *)Malloc((uint32_t)(picture.width * picture.Rows()));
    if (!cells) {
        ReleasePicture(picture);
        return 0;
    }
    // Row hands out the rows from the top, so the map is top-down whatever the order in the
    // bitmap.
    for (int32_t r = 0; r < picture.Rows(); r++) {
        memcpy(cells + (size_t)r * picture.width, picture.Row(r), picture.width);
    }
    ReleasePicture(picture);
    // The old buffer is freed only now that the new cells are complete, so a failed load leaves
    // the region as it was. The flag chooses between the live map and the second one; the logical
    // size is not changed by either.
    if (flags & HOT_LOAD_SECOND) {
        Free(region->second);
        region->second = cells;
        region->secondWidth = picture.width;
        region->secondHeight = picture.Rows();
    } else {
        Free(region->map);
        region->map = cells;
        region->mapWidth = picture.width;
        region->mapHeight = picture.Rows();
    }
    return 1;
}

static int LoadHotMapBlock(HotRegion *region, const char *fileName, const void *image, int32_t x, int32_t y,
                           int32_t width, int32_t height, uint32_t flags, int32_t key)
{
    // A block is laid over an existing map, so unlike HotBlock this call fails when there is none.
    if (!isHotRegion(region) || !region->map) {
        return 0;
    }
    MapPicture picture;
    if (!ObtainPicture(picture, fileName, image, flags)) {
        return 0;
    }
    int32_t cellX = ToCell(x, region->mapWidth, region->logicalWidth);
    int32_t cellY = ToCell(y, region->mapHeight, region->logicalHeight);
    // A negative size is passed on unscaled, so that the tests below can replace it with the
    // picture's full size.
    int32_t cellWidth = region->logicalWidth && width >= 0 ? Mul(width, region->mapWidth) / region->logicalWidth : width;
    int32_t cellHeight =
        region->logicalHeight && height >= 0 ? Mul(height, region->mapHeight) / region->logicalHeight : height;
    if (cellX + cellWidth > picture.width || cellWidth < 0) {
        cellWidth = picture.width;
    }
    if (cellY + cellHeight > picture.Rows() || cellHeight < 0) {
        cellHeight = picture.Rows();
    }
    // Clips the block at the map's right edge: in a map 160 cells wide, a block of 20 at cell 150
    // keeps 10.
    if (cellX + cellWidth > region->mapWidth) {
        cellWidth = region->mapWidth - cellX;
    }
    if (cellY + cellHeight > region->mapHeight) {
        cellHeight = region->mapHeight - cellY;
    }
    // Only cells inside the map take bytes, and only from inside the picture.
    for (int32_t r = 0; r < cellHeight && r < picture.Rows(); r++) {
        // Rows above the map are skipped while r still advances, so the block is cut off at the
        // edge rather than shifted down. Columns left of the map are treated the same way.
        if (cellY + r < 0) {
            continue;
        }
        const uint8_t *from = picture.Row(r);
        uint8_t *to = region->map + (size_t)(cellY + r) * region->mapWidth;
        for (int32_t c = 0; c < cellWidth && c < picture.width; c++) {
            // A key from 0 to 255 makes that pixel value transparent, leaving the cell beneath it
            // unchanged. A key outside that range, such as -1, copies every pixel.
            if (cellX + c >= 0 && !(key >= 0 && key <= 255 && from[c] == key)) {
                to[cellX + c] = from[c];
            }
        }
    }
    ReleasePicture(picture);
    return 1;
}

// --- Exports -------------------------------------------------------------------

extern "C" HotRegion *TESSEL_API CreateHot(int32_t logicalWidth, int32_t logicalHeight)
{
    // Only the tag and the logical size are set here. Later calls test and free map, second and
    // saved, which relies on Malloc handing out zeroed blocks.
    HotRegion *region = (HotRegion *)Malloc(sizeof(HotRegion));
    if (region) {
        region->tag = TAG_HOTREGION;
        region->logicalWidth = logicalWidth;
        region->logicalHeight = logicalHeight;
    }
    return region;
}

extern "C" void TESSEL_API DeleteHot(HotRegion *region)
{
    if (!isHotRegion(region)) {
        return;
    }
    // The tag goes first, so the block no longer carries the mark that isHotRegion looks for when
    // it is freed.
    region->tag = 0;
    Free(region->map);
    Free(region->second);
    Free(region->saved);
    Free(region);
}

extern "C" int TESSEL_API isHot(const HotRegion *region) { return isHotRegion(region); }

extern "C" void TESSEL_API SetHotDimension(HotRegion *region, int32_t logicalWidth, int32_t logicalHeight)
{
    // The map is not resized; its cells are spread over the new page size. If 160 cells covered
    // 640 positions, a new width of 320 makes each cell cover 2 instead of 4.
    if (isHotRegion(region)) {
        region->logicalWidth = logicalWidth;
        region->logicalHeight = logicalHeight;
    }
}

extern "C" void TESSEL_API CreateHotRegion(HotRegion *region)
{
    // An existing map with cells is kept, so calling this twice does not lose what was painted.
    if (!isHotRegion(region) || HasCells(region)) {
        return;
    }
    Free(region->map);
    // One cell covers 4 by 4 page positions: a 640 by 480 page gets a map of 160 by 120.
    int32_t width = region->logicalWidth / 4, height = region->logicalHeight / 4;
    if (width < 0 || height < 0) {
        width = height = 0;
    }
    region->map = (uint8_t *)Malloc((uint32_t)(width * height));
    // The dimensions fall to 0 when the allocation fails, so that HasCells and the clipping in
    // HotBlock see an empty map.
    region->mapWidth = region->map ? width : 0;
    region->mapHeight = region->map ? height : 0;
}

extern "C" void TESSEL_API DestroyHotRegion(HotRegion *region)
{
    if (isHotRegion(region)) {
        Free(region->map);
        region->map = nullptr;
        region->mapWidth = region->mapHeight = 0;
    }
}

extern "C" int TESSEL_API LoadHot(HotRegion *region, const char *fileName, uint32_t flags)
{
    return LoadHotMap(region, fileName, nullptr, flags);
}

extern "C" int TESSEL_API LoadHotFromMemory(HotRegion *region, const void *image, uint32_t flags)
{
    // A null image has to be stopped here, because LoadHotMap would take it as a request to open a
    // file called Memory.
    return image ? LoadHotMap(region, "Memory", image, flags) : 0;
}

extern "C" int TESSEL_API GetHot(HotRegion *region, int32_t x, int32_t y)
{
    if (!isHotRegion(region) || !HasCells(region)) {
        return -1;
    }
    int32_t cellX = ToCell(x, region->mapWidth, region->logicalWidth);
    int32_t cellY = ToCell(y, region->mapHeight, region->logicalHeight);
    if (cellX < 0 || cellX >= region->mapWidth || cellY < 0 || cellY >= region->mapHeight) {
        return -1;
    }
    const uint8_t *cell = region->map + (size_t)cellY * region->mapWidth + cellX;
    if (!IsReadableMemory(cell, 1)) {
        return -1;
    }
    // Values from HOT_NONE upward mean no region, so they give the same -1 as a bad handle or a
    // position off the map.
    return *cell < HOT_NONE ? *cell : -1;
}

extern "C" void TESSEL_API KillHot(HotRegion *region, int32_t value, int32_t replacement)
{
    if (!isHotRegion(region) || !region->map) {
        return;
    }
    int32_t cells = region->mapWidth * region->mapHeight;
    if (replacement == HOT_KEEP_SECOND) {
        // Both maps are walked with one index, so the cell counts must agree before anything is
        // copied. Without a matching second map the call changes nothing.
        if (region->second && cells > 0 && cells == region->secondWidth * region->secondHeight) {
            for (int32_t i = 0; i < cells; i++) {
                if (region->map[i] == value) {
                    region->map[i] = region->second[i];
                }
            }
        }
        return;
    }
    if (cells <= 0 || value == replacement) {
        return;
    }
    for (int32_t i = 0; i < cells; i++) {
        // A value of -1 clears the whole map to 0 and ignores the replacement, though a
        // replacement that is also -1 has already returned above.
        if (value == -1) {
            region->map[i] = 0;
        } else if (region->map[i] == value) {
            region->map[i] = (uint8_t)replacement;
        }
    }
}

extern "C" void TESSEL_API HotBlock(HotRegion *region, int32_t x, int32_t y, int32_t width, int32_t height,
                                    int32_t value)
{
    if (!isHotRegion(region) || width < 1 || height < 1) {
        return;
    }
    // Painting creates the map on demand. If that fails, both dimensions are 0, the clipped bottom
    // is 0 and the loop writes nothing.
    if (!HasCells(region)) {
        CreateHotRegion(region);
    }
    int32_t left = ToCell(x, region->mapWidth, region->logicalWidth);
    int32_t top = ToCell(y, region->mapHeight, region->logicalHeight);
    // When the map is coarser than the page, one more cell makes up for the two truncated
    // divisions. With 160 cells over 640, x 10 and width 6 give left 2 and right 2 + 1 + 1 = 4, so
    // cells 2 and 3 cover positions 8 to 15.
    int32_t right = left + ToCell(width, region->mapWidth, region->logicalWidth) +
                    (region->mapWidth < region->logicalWidth ? 1 : 0);
    int32_t bottom = top + ToCell(height, region->mapHeight, region->logicalHeight) +
                     (region->mapHeight < region->logicalHeight ? 1 : 0);
    left = left < 0 ? 0 : left;
    top = top < 0 ? 0 : top;
    right = right > region->mapWidth ? region->mapWidth : right;
    bottom = bottom > region->mapHeight ? region->mapHeight : bottom;
    for (int32_t row = top; row < bottom; row++) {
        if (right > left) {
            memset(region->map + (size_t)row * region->mapWidth + left, (uint8_t)value, right - left);
        }
    }
}

extern "C" void TESSEL_API HotRect(HotRegion *region, int32_t value, RECT *rect)
{
    if (!isHotRegion(region)) {
        return;
    }
    // The rectangle is emptied before the search, so the early returns below also leave a defined
    // result.
    SetRectEmpty(rect);
    if (!HasCells(region) || value > 255) {
        return;
    }
    // The limits start inverted, so the first matching cell sets all four, and maxX still at -1
    // means no match.
    int32_t minX = region->mapWidth, minY = region->mapHeight, maxX = -1, maxY = -1;
    for (int32_t row = 0; row < region->mapHeight; row++) {
        for (int32_t column = 0; column < region->mapWidth; column++) {
            if (region->map[(size_t)row * region->mapWidth + column] == value) {
                minX = column < minX ? column : minX;
                maxX = column > maxX ? column : maxX;
                minY = row < minY ? row : minY;
                maxY = row > maxY ? row : maxY;
            }
        }
    }
    if (maxX < 0) {
        return;  // not found: all zeros
    }
    // The right and bottom edges are exclusive, hence the + 1. A single match in column 2 of 160
    // over 640 gives left 8 and right 12.
    rect->left = FromCell(minX, region->mapWidth, region->logicalWidth);
    rect->top = FromCell(minY, region->mapHeight, region->logicalHeight);
    rect->right = FromCell(maxX + 1, region->mapWidth, region->logicalWidth);
    rect->bottom = FromCell(maxY + 1, region->mapHeight, region->logicalHeight);
}

extern "C" int TESSEL_API LoadHotBlock(HotRegion *region, const char *fileName, int32_t x, int32_t y, int32_t width,
                                       int32_t height, uint32_t flags, int32_t key)
{
    return LoadHotMapBlock(region, fileName, nullptr, x, y, width, height, flags, key);
}

extern "C" int TESSEL_API LoadHotBlockFromMemory(HotRegion *region, const void *image, int32_t x, int32_t y,
                                                 int32_t width, int32_t height, uint32_t flags, int32_t key)
{
    return image ? LoadHotMapBlock(region, "Memory", image, x, y, width, height, flags, key) : 0;
}

extern "C" int32_t TESSEL_API HotSave(HotRegion *region)
{
    if (!isHotRegion(region)) {
        return 0;
    }
    // Only one saved copy exists, so a new save discards the previous one before the allocation is
    // tried.
    Free(region->saved);
    region->savedWidth = region->mapWidth;
    region->savedHeight = region->mapHeight;
    int32_t bytes = region->map ? region->mapWidth * region->mapHeight : 0;
    region->saved = (uint8_t *)Malloc((uint32_t)bytes);
    if (region->saved && bytes) {
        memcpy(region->saved, region->map, bytes);
    }
    // The result is the number of bytes saved, so 0 stands for a failed save as well as for a
    // region without a map.
    return region->saved ? bytes : 0;
}

extern "C" void TESSEL_API HotRestore(HotRegion *region)
{
    if (!isHotRegion(region) || !region->saved) {
        return;
    }
    Free(region->map);
    // The saved buffer itself becomes the live map, with no copy made. Clearing saved afterwards
    // keeps one owner per buffer and makes a second restore do nothing until the next save.
    region->map = region->saved;
    region->mapWidth = region->savedWidth;
    region->mapHeight = region->savedHeight;
    region->saved = nullptr;
}
