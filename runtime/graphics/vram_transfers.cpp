// Transfers into, out of and within the emulated video memory.  Every write
// first drops the cached textures it makes stale.  Rectangles are clipped to
// the 1024 x 512 pixels, so no call writes or reads outside the 1 MB.
#include "frame.h"
#include <string.h>

// A rectangle clipped to the video memory; dx, dy: how far its corner moved.
struct Clipped {
    int x, y, w, h, dx, dy;
};

static bool Clip(int x, int y, int w, int h, Clipped *out)
{
    int left = x < 0 ? 0 : x, top = y < 0 ? 0 : y;
    int right = x + w > VRAM_WIDTH ? VRAM_WIDTH : x + w;
    int bottom = y + h > VRAM_HEIGHT ? VRAM_HEIGHT : y + h;
    *out = {left, top, right - left, bottom - top, left - x, top - y};
    return out->w > 0 && out->h > 0;
}

void DropCachedArea(int x, int y, int w, int h)
{
    Clipped area;
    if (!Clip(x, y, w, h, &area) || !Textures) {
        return;
    }
    // Every unit the pixels x .. x + w - 1 touch, also the partly covered ones.
    int firstTable = area.x / 16, lastTable = (area.x + area.w - 1) / 16;
    for (int row = area.y; row < area.y + area.h; row++) {
        // A 256-entry table starting at each id touched.
        ReleaseColourTableRange(row * 64 + firstTable, (lastTable - firstTable + 16) * 16);
    }
    for (int pageY = area.y / 256; pageY <= (area.y + area.h - 1) / 256; pageY++) {
        for (int pageX = area.x / 64; pageX <= (area.x + area.w - 1) / 64; pageX++) {
            ReleaseTexture(pageY * 16 + pageX);
        }
    }
}

extern "C" int32_t TESSEL_API PS_LoadImage(Rect16 *rect, const void *pixels)
{
    if (rect->y > 511) {
        return 0;
    }
    Clipped area;
    if (Clip(rect->x, rect->y, rect->w, rect->h, &area)) {
        DropCachedArea(area.x, area.y, area.w, area.h);
        const uint16_t *source = (const uint16_t *)pixels + area.dy * rect->w + area.dx;
        for (int row = 0; row < area.h; row++, source += rect->w) {
            memcpy(VramAt(area.x, area.y + row), source, 2 * area.w);
        }
    }
    CallDrawSync();
    return 0;
}

extern "C" int32_t TESSEL_API StoreImage(Rect16 *rect, void *buffer)
{
    Clipped area;
    if (Clip(rect->x, rect->y, rect->w, rect->h, &area)) {
        uint16_t *target = (uint16_t *)buffer + area.dy * rect->w + area.dx;
        for (int row = 0; row < area.h; row++, target += rect->w) {
            memcpy(target, VramAt(area.x, area.y + row), 2 * area.w);
        }
    }
    CallDrawSync();
    return 0;
}

extern "C" int32_t TESSEL_API MoveImage(Rect16 *rect, int32_t x, int32_t y)
{
    // Clip the source, then the target, keeping the two in step.
    Clipped source, target;
    if (Clip(rect->x, rect->y, rect->w, rect->h, &source) &&
        Clip(x + source.dx, y + source.dy, source.w, source.h, &target)) {
        DropCachedArea(target.x, target.y, target.w, target.h);
        for (int row = 0; row < target.h; row++) {
            memmove(VramAt(target.x, target.y + row),
                    VramAt(source.x + target.dx, source.y + target.dy + row), 2 * target.w);
        }
    }
    CallDrawSync();
    return 0;
}

extern "C" int32_t TESSEL_API ClearImage(Rect16 *rect, int32_t r, int32_t g, int32_t b)
{
    uint16_t pixel = (uint16_t)((r / 8) + 32 * (g / 8) + 1024 * (b / 8));
    Clipped area;
    // Pairs of pixels: an odd width leaves its last column as it was.
    if (Clip(rect->x, rect->y, rect->w & ~1, rect->h, &area)) {
        DropCachedArea(area.x, area.y, area.w, area.h);
        for (int row = 0; row < area.h; row++) {
            uint16_t *line = VramAt(area.x, area.y + row);
            for (int i = 0; i < area.w; i++) {
                line[i] = pixel;
            }
        }
    }
    CallDrawSync();
    return 0;
}

extern "C" int32_t TESSEL_API ClearImage2(Rect16 *rect, int32_t r, int32_t g, int32_t b)
{
    return ClearImage(rect, r, g, b);
}

static int32_t ClutId(int32_t x, int32_t y) { return y * 64 + ((x / 16) & 63); }

static void LoadTable(const void *colours, int32_t x, int32_t y, int entries)
{
    Rect16 rect = {(int16_t)x, (int16_t)y, (int16_t)entries, 1};
    PS_LoadImage(&rect, colours);
}

extern "C" int32_t TESSEL_API LoadClut(const void *colours, int32_t x, int32_t y)
{
    LoadTable(colours, x, y, 256);
    return ClutId(x, y);
}

extern "C" int32_t TESSEL_API LoadClut2(const void *colours, int32_t x, int32_t y)
{
    LoadTable(colours, x, y, 16);
    return ClutId(x, y);
}

extern "C" int32_t TESSEL_API GetClut(int32_t x, int32_t y) { return ClutId(x, y); }

extern "C" int32_t TESSEL_API GetTPage(int32_t mode, int32_t blend, int32_t x, int32_t y)
{
    return (mode & 3) * 128 + (blend & 3) * 32 + (y & 256) / 16 + ((x / 64) & 15);
}

extern "C" int32_t TESSEL_API LoadTPage(const void *pixels, int32_t mode, int32_t blend, int32_t x, int32_t y,
                                        int32_t w, int32_t h)
{
    // Texels per video-memory pixel: four at 4 bits, two at 8, one at 16.
    int width = mode == 0 ? w / 4 : mode == 1 ? w / 2 : w;
    Rect16 rect = {(int16_t)x, (int16_t)y, (int16_t)width, (int16_t)h};
    PS_LoadImage(&rect, pixels);  // drops every page the image touches
    return GetTPage(mode, blend, x, y) & 0xFFFF;
}
