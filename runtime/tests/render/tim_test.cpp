// Textures converted from TIM images in video memory match ImageMagick's
// decoding of the same files.
#include "fixture.h"
#include <fstream>
#include <iterator>

namespace {

std::vector<uint8_t> ReadFile(const std::string &name)
{
    // Binary mode keeps the C++ library from translating line-end bytes inside the image. A file
    // that can't be opened gives an empty vector, which the size checks in the test then report.
    std::ifstream in(std::string(TIM_FIXTURES) + "/" + name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Position and size are in 16-bit video-memory pixels, not texels, and data points into the loaded
// file, so the file's vector must outlive the block.
struct TimBlock { int x, y, w, h; const uint16_t *data; };

// Copies a TIM block of video-memory pixels into place.
TimBlock LoadBlock(const uint8_t *p)
{
    TimBlock b = {*(const uint16_t *)(p + 4), *(const uint16_t *)(p + 6), *(const uint16_t *)(p + 8),
                  *(const uint16_t *)(p + 10), (const uint16_t *)(p + 12)};
    for (int row = 0; row < b.h; row++) {
        // Rows lie w pixels apart in the file but 1024 apart in video memory, so each is copied by
        // itself; the length is doubled because memcpy counts bytes.
        memcpy(EmulatedVram + (b.y + row) * 1024 + b.x, b.data + row * b.w, 2 * b.w);
    }
    return b;
}

}  // namespace

class TimImages : public WithRenderer {};

TEST_F(TimImages, ConvertedTexturesMatchAnOutsideDecoder)
{
    for (const char *name : {"four", "eight", "direct"}) {
        SCOPED_TRACE(name);
        std::vector<uint8_t> file = ReadFile(std::string(name) + ".tim");
        std::vector<uint8_t> expected = ReadFile(std::string(name) + ".rgba");
        ASSERT_GT(file.size(), 8u);
        uint32_t flags = *(const uint32_t *)&file[4];
        int mode = flags & 7;
        const uint8_t *p = &file[8];
        uint32_t clut = 0;
        if (flags & 8) {
            TimBlock table = LoadBlock(p);
            clut = CLUT_ID(table.x, table.y);
            // The block's first word is its length counted from that word, so adding it lands on
            // the image block.
            p += *(const uint32_t *)p;
        }
        TimBlock image = LoadBlock(p);
        int texelsPerPixel = mode == 0 ? 4 : mode == 1 ? 2 : 1;
        int width = image.w * texelsPerPixel, height = image.h;
        ASSERT_EQ(expected.size(), (size_t)(4 * width * height));
        // For x 650, y 256 and mode 1 the page is 10 | 1 << 4 | 1 << 7 = 154, and u0 below is 10 *
        // 2 = 20.
        uint32_t page = (image.x / 64) | (image.y / 256) << 4 | mode << 7;
        int u0 = image.x % 64 * texelsPerPixel, v0 = image.y % 256;

        Cache(page, clut, u0, v0, u0 + width - 1, v0 + height - 1);
        FakeTexture *texture = TextureOf(page, clut);
        ASSERT_NE(texture, nullptr);
        const uint16_t *pixels = (const uint16_t *)texture->pixels.data();
        // The cached texture need not begin at u0, v0, so its own corner is subtracted when
        // indexing.
        int left = EntryOf(page, clut)->left, top = EntryOf(page, clut)->top;
        int mismatches = 0;
        for (int v = 0; v < height; v++) {
            for (int u = 0; u < width; u++) {
                uint16_t ours = pixels[(v0 + v - top) * texture->width + u0 + u - left];
                const uint8_t *theirs = &expected[4 * (v * width + u)];
                // Scales 0-255 to 0-31 with rounding: 255 gives 8032 / 255 = 31.
                int r = (theirs[0] * 31 + 127) / 255, g = (theirs[1] * 31 + 127) / 255, b = (theirs[2] * 31 + 127) / 255;
                bool black = !theirs[0] && !theirs[1] && !theirs[2];
                // 1-5-5-5: red high; colour 0 stays transparent.
                mismatches += ((ours >> 10) & 31) != r || ((ours >> 5) & 31) != g || (ours & 31) != b ||
                              ((ours & 0x8000) != 0) == black;
            }
        }
        EXPECT_EQ(mismatches, 0);
    }
}
