// Transfers into, out of and within the emulated video memory, done at once.
// Every write first drops the cached textures it makes stale.
#include "frame.h"

void ReleasePaletteCells(uint32_t firstCell, int cells)
{
    if (Textures) {
        // A 256-entry table starting at each cell touched.
        ReleaseColourTableRange(firstCell, (cells + 15) * 16);
    }
}

void ReleasePageTexture(int page)
{
    if (Textures) {
        ReleaseTexture(page);
    }
}

extern "C" int32_t TESSEL_API PS_LoadImage(Rect16 *rect, const void *pixels)
{
    if (rect->y > 511) {
        return 0;
    }
    CopyIntoVram(*rect, pixels, true);
    CallDrawSync();
    return 0;
}

extern "C" int32_t TESSEL_API StoreImage(Rect16 *rect, void *buffer)
{
    CopyOutOfVram(*rect, buffer);
    CallDrawSync();
    return 0;
}

extern "C" int32_t TESSEL_API MoveImage(Rect16 *rect, int32_t x, int32_t y)
{
    MoveWithinVram(*rect, x, y, true);
    CallDrawSync();
    return 0;
}

extern "C" int32_t TESSEL_API ClearImage(Rect16 *rect, int32_t r, int32_t g, int32_t b)
{
    FillVram(*rect, VramColour(r, g, b), true);
    CallDrawSync();
    return 0;
}

static void LoadTable(const void *colours, int32_t x, int32_t y, int entries)
{
    Rect16 rect = {(int16_t)x, (int16_t)y, (int16_t)entries, 1};
    PS_LoadImage(&rect, colours);
}

extern "C" int32_t TESSEL_API LoadClut(const void *colours, int32_t x, int32_t y)
{
    LoadTable(colours, x, y, 256);
    return GetClut(x, y);
}

extern "C" int32_t TESSEL_API LoadClut2(const void *colours, int32_t x, int32_t y)
{
    LoadTable(colours, x, y, 16);
    return GetClut(x, y);
}

extern "C" int32_t TESSEL_API LoadTPage(const void *pixels, int32_t mode, int32_t blend, int32_t x, int32_t y,
                                        int32_t w, int32_t h)
{
    Rect16 rect = TexelRect(mode, x, y, w, h);
    PS_LoadImage(&rect, pixels);  // drops every page the image touches
    return GetTPage(mode, blend, x, y) & 0xFFFF;
}
