// Run-length sprites written by the tests' own encoder, in every form of
// run the operation table has, for the tests that draw sprites.
#ifndef TESSEL_SPRITE_FIXTURES_H
#define TESSEL_SPRITE_FIXTURES_H

#include <stdint.h>
#include <vector>

// A picture of rows of palette indexes (0 is transparent when encoded).
typedef std::vector<std::vector<uint8_t>> Pixels;

// Writes a run's count in the shortest form that holds it. With byteOp80 0x01, 80 is one byte, 81
// becomes 0x01 1 and 335 becomes 0x01 255; 336 to 591 use byteOp336 with 336 taken off, and longer
// runs use wordOp with the full count, low byte first, up to 65535. A zero byteOp336 skips its
// form. The bases 15, 95 and 175 keep the one-byte counts apart, at 16-95, 96-175 and 176-255,
// above the operation codes.
inline void PutCount(std::vector<uint8_t> &out, uint32_t n, uint8_t shortBase, uint8_t byteOp80, uint8_t byteOp336,
              uint8_t wordOp)
{
    if (n <= 80) {
        out.push_back((uint8_t)(shortBase + n));
    } else if (n < 336) {
        out.insert(out.end(), {byteOp80, (uint8_t)(n - 80)});
    } else if (n < 592 && byteOp336) {
        out.insert(out.end(), {byteOp336, (uint8_t)(n - 336)});
    } else {
        out.insert(out.end(), {wordOp, (uint8_t)n, (uint8_t)(n >> 8)});
    }
}

// The operation stream of a picture, in every form of run the table has.
inline std::vector<uint8_t> EncodeLines(const Pixels &pixels)
{
    std::vector<uint8_t> out;
    for (const std::vector<uint8_t> &row : pixels) {
        std::vector<uint8_t> line;
        for (size_t i = 0; i < row.size();) {
            size_t n = 1;
            while (i + n < row.size() && row[i + n] == row[i]) n++;
            // Transparent runs carry no pixel byte, so even a single 0 is written as a run.
            if (row[i] == 0) {
                PutCount(line, (uint32_t)n, 175, 0x02, 0x09, 0x0C);
            } else if (n >= 3) {
                PutCount(line, (uint32_t)n, 95, 0x01, 0x06, 0x0B);
                line.push_back(row[i]);
            } else {
                n = 1;
                // A literal run ends before a 0 or before three equal pixels, which the other
                // forms take. The row 5 5 7 7 7 gives the literals 5 5, then a run of three 7s.
                while (i + n < row.size() && row[i + n] != 0 && !(i + n + 2 < row.size() && row[i + n] == row[i + n + 1] &&
                                                                   row[i + n] == row[i + n + 2]))
                    n++;
                PutCount(line, (uint32_t)n, 15, 0x00, 0x05, 0x0A);
                line.insert(line.end(), row.begin() + i, row.begin() + i + n);
            }
            i += n;
        }
        line.push_back(0x0E);  // a no-operation, for good measure
        // The length counts the line's operations and the no-operation, but not this prefix.
        if (line.size() < 256) {
            out.insert(out.end(), {0x03, (uint8_t)line.size()});
        } else {
            out.insert(out.end(), {0x04, (uint8_t)line.size(), (uint8_t)(line.size() >> 8)});
        }
        out.insert(out.end(), line.begin(), line.end());
    }
    out.push_back(0x08);
    return out;
}

// Needs at least one row; the first row's length stands for the width of all.
inline std::vector<uint8_t> PlainSprite(const Pixels &pixels)
{
    int w = (int)pixels[0].size(), h = (int)pixels.size();
    std::vector<uint8_t> out = {'P', 'K', 'S', 'W', 7, 6, (uint8_t)w, (uint8_t)(w >> 8), (uint8_t)h, (uint8_t)(h >> 8), 0, 0};
    std::vector<uint8_t> stream = EncodeLines(pixels);
    out.insert(out.end(), stream.begin(), stream.end());
    return out;
}

inline std::vector<uint8_t> ExtendedSprite(const Pixels &pixels, int length, int16_t offsetX, int16_t offsetY)
{
    int w = (int)pixels[0].size(), h = (int)pixels.size();
    std::vector<uint8_t> out = {'P', 'K', 'X', 'W', 0, (uint8_t)length, (uint8_t)w, (uint8_t)(w >> 8), (uint8_t)h,
                                (uint8_t)(h >> 8), (uint8_t)offsetX, (uint8_t)(offsetX >> 8), (uint8_t)offsetY,
                                (uint8_t)(offsetY >> 8), 40, 0, 30, 0};
    // `length` counts the header bytes after the first 6. With 12 the 18 bytes listed fit exactly;
    // a larger value pads with zeros and a smaller one cuts the tail.
    out.resize(6 + length);
    std::vector<uint8_t> stream = EncodeLines(pixels);
    out.insert(out.end(), stream.begin(), stream.end());
    return out;
}

// An "IDSP" index of sprites.
inline std::vector<uint8_t> SpriteIndex(const std::vector<std::vector<uint8_t>> &sprites)
{
    std::vector<uint8_t> out = {'I', 'D', 'S', 'P'};
    auto put32 = [&out](uint32_t v) {
        for (int i = 0; i < 4; i++) out.push_back((uint8_t)(v >> (8 * i)));
    };
    put32((uint32_t)sprites.size());
    // Offsets count from the start of the index. With two sprites the first lies at 8 + 4 * 2 =
    // 16, and if it is 100 bytes long the second lies at 116.
    uint32_t offset = 8 + 4 * (uint32_t)sprites.size();
    for (const std::vector<uint8_t> &sprite : sprites) {
        put32(offset);
        offset += (uint32_t)sprite.size();
    }
    for (const std::vector<uint8_t> &sprite : sprites) out.insert(out.end(), sprite.begin(), sprite.end());
    return out;
}

#endif
