// The tests' own writer of frame-animation files (".FRA"): frames of 40 x 40
// tiles, each a one-colour run-length sprite; and the flat background
// pictures they are shown over.
#ifndef SCRIPT_TESTS_FRA_WRITER_H
#define SCRIPT_TESTS_FRA_WRITER_H

#include "page_fixture.h"
#include "sprite_fixtures.h"
#include <stdint.h>
#include <string.h>
#include <utility>
#include <vector>

inline void Put16(std::vector<uint8_t> &out, uint32_t value)
{
    out.push_back((uint8_t)value);
    out.push_back((uint8_t)(value >> 8));
}
inline void Put32(std::vector<uint8_t> &out, uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// A tile's sprite: the whole 40 x 40 square in one colour.
inline std::vector<uint8_t> SquareSprite(uint8_t colour)
{
    return PlainSprite(Pixels(40, std::vector<uint8_t>(40, colour)));
}

struct TileSpec {
    int x, y;
    uint8_t colour;
};

// A frame as the player reads it: tag, tile count, tiles (by y, then x),
// then their sprites.  `count` and `offset` override what is written to
// make damaged frames.
inline std::vector<uint8_t> FraFrameBytes(const char *tag, const std::vector<TileSpec> &tiles, int64_t count = -1,
                                   int64_t offset = -1)
{
    std::vector<uint8_t> out(tag, tag + 4);
    Put32(out, count >= 0 ? (uint32_t)count : (uint32_t)tiles.size());
    uint32_t at = 8 + 8 * (uint32_t)tiles.size();
    std::vector<uint8_t> sprites;
    for (const TileSpec &tile : tiles) {
        Put16(out, (uint16_t)tile.x);
        Put16(out, (uint16_t)tile.y);
        Put32(out, offset >= 0 ? (uint32_t)offset : at + (uint32_t)sprites.size());
        std::vector<uint8_t> sprite = SquareSprite(tile.colour);
        sprites.insert(sprites.end(), sprite.begin(), sprite.end());
    }
    out.insert(out.end(), sprites.begin(), sprites.end());
    return out;
}

// The file: header, frames (an empty vector is an empty frame), directory.
inline std::vector<uint8_t> FraFile(int columns, int rows, const std::vector<std::vector<uint8_t>> &frames)
{
    std::vector<uint8_t> out = {'A', 'N', 'I', 'F'};
    Put32(out, 0);  // the directory's offset, set below
    Put16(out, (uint16_t)columns);
    Put16(out, (uint16_t)rows);
    out.resize(24);
    std::vector<std::pair<uint32_t, uint32_t>> entries;
    for (const std::vector<uint8_t> &frame : frames) {
        entries.push_back({frame.empty() ? 0 : (uint32_t)out.size(), (uint32_t)frame.size()});
        out.insert(out.end(), frame.begin(), frame.end());
    }
    uint32_t directory = (uint32_t)out.size();
    memcpy(&out[4], &directory, 4);
    out.insert(out.end(), {'D', 'I', 'R', ' '});
    Put32(out, (uint32_t)frames.size());
    for (auto &entry : entries) {
        Put32(out, entry.first);
        Put32(out, entry.second);
    }
    return out;
}

// An 8-bit bottom-up bitmap file in the test palette, every pixel `index`.
inline std::vector<uint8_t> FlatBitmap(int width, int height, uint8_t index)
{
    uint32_t stride = (width + 3) & ~3, pixels = stride * height;
    std::vector<uint8_t> out = {'B', 'M'};
    Put32(out, 1078 + pixels);
    Put32(out, 0);
    Put32(out, 1078);
    Put32(out, 40);
    Put32(out, width);
    Put32(out, height);
    Put16(out, 1);
    Put16(out, 8);
    Put32(out, 0);
    Put32(out, pixels);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 256);
    Put32(out, 0);
    for (int i = 0; i < 256; i++) {
        PALETTEENTRY colour = TestColour(i);
        out.insert(out.end(), {colour.peBlue, colour.peGreen, colour.peRed, 0});
    }
    out.resize(1078 + pixels, index);
    return out;
}

#endif
