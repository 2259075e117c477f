// Run-length sprites and sprite indexes: every drawing of any sprite data,
// at any place, mirrored, clipped, translated, as a silhouette or turned,
// writes inside the picture and reads inside the sprite's readable memory.
#include "kernel.h"
#include "dib.h"
#include "fuzz_input.h"
#include "guarded.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input = {data, size};
    int32_t x = input.Word(), y = input.Word(), entry = input.Byte() % 4;
    int32_t mirrorX = input.Byte() & 1, mirrorY = input.Byte() & 1;
    int32_t left = input.Word(), top = input.Word(), right = input.Word(), bottom = input.Word();
    double angle = input.Word() / 100.0;
    bool topDown = input.Byte() & 1;
    Guarded sprite(input.data, input.size);
    FuzzDib dib(67, topDown ? -45 : 45);
    uint8_t table[256];
    for (int i = 0; i < 256; i++) {
        table[i] = (uint8_t)(255 - i);
    }
    int32_t extents[2], offset[2], extent[2];
    GetSpriteSize(sprite.Data(), entry, extents);
    GetSpriteSizeEx(sprite.Data(), entry, extents, offset, extent);
    uint8_t *bits = dib.pixels.data();
    const BITMAPINFOHEADER *header = &dib.header;
    DIBDisplaySprite(bits, header, x, y, mirrorX, mirrorY, sprite.Data(), entry);
    DIBDisplaySpriteEx(bits, header, x, y, mirrorX, mirrorY, left, top, right, bottom, sprite.Data(), entry);
    DIBTranslateSprite(bits, header, x, y, mirrorX, mirrorY, sprite.Data(), entry, table);
    DIBMaskSprite(bits, header, x, y, mirrorX, mirrorY, sprite.Data(), entry, 7);
    DIBRotateSprite90(bits, header, x, y, mirrorX, mirrorY, sprite.Data(), entry);
    DIBRotateSprite(bits, header, x, y, angle, mirrorX, mirrorY, sprite.Data(), entry);
    DIBRotateSpriteEx(bits, header, x, y, angle, mirrorX, mirrorY, left, top, right, bottom, sprite.Data(), entry);
    return 0;
}
