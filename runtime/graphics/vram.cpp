// The work of the video-memory transfers, shared by both builds: each
// rectangle is clipped to the 1024 x 512 pixels, so that no transfer writes
// or reads outside the 1 MB.  tessel3d's entries run it at once
// (vram_transfers.cpp), consolrt's through its drawing-command list.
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
    if (!Clip(x, y, w, h, &area)) {
        return;
    }
    // Every 16-pixel colour-table cell the pixels x .. x + w - 1 touch, also
    // the partly covered ones, and every page.
    int firstCell = area.x / 16, lastCell = (area.x + area.w - 1) / 16;
    for (int row = area.y; row < area.y + area.h; row++) {
        ReleasePaletteCells(row * 64 + firstCell, lastCell - firstCell + 1);
    }
    for (int pageY = area.y / 256; pageY <= (area.y + area.h - 1) / 256; pageY++) {
        for (int pageX = area.x / 64; pageX <= (area.x + area.w - 1) / 64; pageX++) {
            ReleasePageTexture(pageY * 16 + pageX);
        }
    }
}

void CopyIntoVram(const Rect16 &rect, const void *pixels, bool drop)
{
    Clipped area;
    if (!Clip(rect.x, rect.y, rect.w, rect.h, &area)) {
        return;
    }
    if (drop) {
        DropCachedArea(area.x, area.y, area.w, area.h);
    }
    const uint16_t *source = (const uint16_t *)pixels + area.dy * rect.w + area.dx;
    for (int row = 0; row < area.h; row++, source += rect.w) {
        memcpy(VramAt(area.x, area.y + row), source, 2 * area.w);
    }
}

void CopyOutOfVram(const Rect16 &rect, void *buffer)
{
    Clipped area;
    if (!Clip(rect.x, rect.y, rect.w, rect.h, &area)) {
        return;
    }
    uint16_t *target = (uint16_t *)buffer + area.dy * rect.w + area.dx;
    for (int row = 0; row < area.h; row++, target += rect.w) {
        memcpy(target, VramAt(area.x, area.y + row), 2 * area.w);
    }
}

void MoveWithinVram(const Rect16 &rect, int x, int y, bool drop)
{
    // Clip the source, then the target, keeping the two in step.
    Clipped source, target;
    if (!Clip(rect.x, rect.y, rect.w, rect.h, &source) ||
        !Clip(x + source.dx, y + source.dy, source.w, source.h, &target)) {
        return;
    }
    if (drop) {
        DropCachedArea(target.x, target.y, target.w, target.h);
    }
    // Row by row from the top.
    for (int row = 0; row < target.h; row++) {
        memmove(VramAt(target.x, target.y + row), VramAt(source.x + target.dx, source.y + target.dy + row),
                2 * target.w);
    }
}

void FillVram(const Rect16 &rect, uint16_t pixel, bool drop)
{
    Clipped area;
    // Pairs of pixels: an odd width leaves its last column as it was.
    if (!Clip(rect.x, rect.y, rect.w & ~1, rect.h, &area)) {
        return;
    }
    if (drop) {
        DropCachedArea(area.x, area.y, area.w, area.h);
    }
    for (int row = 0; row < area.h; row++) {
        uint16_t *line = VramAt(area.x, area.y + row);
        for (int i = 0; i < area.w; i++) {
            line[i] = pixel;
        }
    }
}

uint16_t VramColour(int32_t r, int32_t g, int32_t b)
{
    return (uint16_t)((r / 8) + 32 * (g / 8) + 1024 * (b / 8));
}

Rect16 TexelRect(int32_t mode, int32_t x, int32_t y, int32_t w, int32_t h)
{
    // Texels per video-memory pixel: four at 4 bits, two at 8, one at 16.
    int width = mode == 0 ? w / 4 : mode == 1 ? w / 2 : w;
    return Rect16{(int16_t)x, (int16_t)y, (int16_t)width, (int16_t)h};
}

extern "C" int32_t TESSEL_API ClearImage2(Rect16 *rect, int32_t r, int32_t g, int32_t b)
{
    return ClearImage(rect, r, g, b);
}

extern "C" int32_t TESSEL_API GetClut(int32_t x, int32_t y) { return y * 64 + ((x / 16) & 63); }

extern "C" int32_t TESSEL_API GetTPage(int32_t mode, int32_t blend, int32_t x, int32_t y)
{
    return (mode & 3) * 128 + (blend & 3) * 32 + (y & 256) / 16 + ((x / 64) & 15);
}
