// 3D sprites and their containers: any sprite data drawn under any turn,
// scale and projection writes inside the picture and reads inside the
// sprite's readable memory.
#include "kernel.h"
#include "dib.h"
#include "fuzz_input.h"
#include "guarded.h"
#include <string.h>

// The columns a drawing of one sprite may visit: the product of its two
// longest sizes.  Its time grows with them, not with the input's length:
// sizes of thousands a side cost seconds and find nothing smaller ones miss.
static int64_t Columns(const void *sprite)
{
    Sprite3DInfo info;
    if (!Get3dSpriteInfo(sprite, &info)) {
        return 0;
    }
    int64_t x = info.sizeX > 0 ? info.sizeX : 0, y = info.sizeY > 0 ? info.sizeY : 0,
            z = info.sizeZ > 0 ? info.sizeZ : 0;
    int64_t xy = x * y, xz = x * z, yz = y * z;
    return xy > xz ? (xy > yz ? xy : yz) : (xz > yz ? xz : yz);
}

// The most columns of any sprite the drawing may choose: a container's
// three levels are sprites of their own.
static int64_t MostColumns(const Guarded &sprite)
{
    int64_t most = Columns(sprite.Data());
    if (sprite.Size() >= 28 && !memcmp(sprite.Data(), "3DCP", 4)) {
        for (int level = 0; level < 3; level++) {
            uint32_t offset;
            memcpy(&offset, sprite.Data() + 16 + 4 * level, 4);
            int64_t columns = Columns(sprite.Data() + offset);
            most = columns > most ? columns : most;
        }
    }
    return most;
}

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
    if (MostColumns(sprite) > 4096) {
        return 0;
    }
    DIBDisplay3dSprite(dib.pixels.data(), &dib.header, x, y, z, sprite.Data(), &m, &p);
    return 0;
}
