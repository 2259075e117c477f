// 3D sprites and their containers: any sprite data drawn under any turn,
// scale and projection writes inside the picture and reads inside the
// sprite's readable memory.
#include "kernel.h"
#include "dib.h"
#include "fuzz_input.h"
#include "guarded.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input = {data, size};
    int32_t x = input.Word(), y = input.Word(), z = input.Word() % 64;
    float ax = input.Word() / 1000.0f, ay = input.Word() / 1000.0f, az = input.Word() / 1000.0f;
    float scale = (input.Byte() % 40) / 8.0f;
    float pa = input.Word() / 10000.0f, pb = input.Word() / 10000.0f;
    int32_t flags = input.Byte() & 3;
    Guarded sprite(input.data, input.size);
    FuzzDib dib(80, 60);

    Sprite3DInfo info;
    Get3dSpriteInfo(sprite.Data(), &info);
    FixedMatrix3 m(ax, ay, az, scale, ROTATE_ZXY);
    SpriteProjection p;
    SetProjection(&p, pa, pb, flags);
    int32_t rect[4];
    Get3dSpriteRect(x, y, z, sprite.Data(), &m, &p, rect);
    DIBDisplay3dSprite(dib.pixels.data(), &dib.header, x, y, z, sprite.Data(), &m, &p);
    return 0;
}
