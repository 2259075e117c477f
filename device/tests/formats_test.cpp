// Texture-format searches and pixel conversion, over formats made by hand.
#include "tessel_test.h"
#include "devpick.h"
#include <string.h>

namespace {

DDPIXELFORMAT Rgb(DWORD bits, DWORD r, DWORD g, DWORD b, DWORD a = 0)
{
    DDPIXELFORMAT f = {};
    f.dwSize = sizeof f;
    f.dwFlags = DDPF_RGB | (a ? DDPF_ALPHAPIXELS : 0);
    f.dwRGBBitCount = bits;
    f.dwRBitMask = r;
    f.dwGBitMask = g;
    f.dwBBitMask = b;
    f.dwRGBAlphaBitMask = a;
    return f;
}

DDPIXELFORMAT Palettized(DWORD bits)
{
    DDPIXELFORMAT f = {};
    f.dwSize = sizeof f;
    f.dwFlags = bits == 8 ? DDPF_PALETTEINDEXED8 : DDPF_PALETTEINDEXED4;
    f.dwRGBBitCount = bits;
    return f;
}

const DDPIXELFORMAT F565 = Rgb(16, 0xF800, 0x07E0, 0x001F);
const DDPIXELFORMAT F555 = Rgb(16, 0x7C00, 0x03E0, 0x001F);
const DDPIXELFORMAT F1555 = Rgb(16, 0x7C00, 0x03E0, 0x001F, 0x8000);
const DDPIXELFORMAT F4444 = Rgb(16, 0x0F00, 0x00F0, 0x000F, 0xF000);
const DDPIXELFORMAT F8888 = Rgb(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000);
const DDPIXELFORMAT F888 = Rgb(32, 0xFF0000, 0xFF00, 0xFF);
const DDPIXELFORMAT F24 = Rgb(24, 0xFF0000, 0xFF00, 0xFF);
const DDPIXELFORMAT P8 = Palettized(8);
const DDPIXELFORMAT P4 = Palettized(4);

// Bit count of what the search takes from `offered`, in order; 0 for nothing.
DWORD Search(int alpha, int bits, int alphaBits, std::vector<DDPIXELFORMAT> offered,
             DDPIXELFORMAT *taken = nullptr)
{
    FormatSearch search;
    StartFormatSearch(&search, alpha, bits, alphaBits);
    for (const DDPIXELFORMAT &f : offered) {
        if (!ConsiderFormat(&search, &f)) {
            break;
        }
    }
    if (taken) {
        *taken = search.format;
    }
    return search.found ? search.format.dwRGBBitCount : 0;
}

}  // namespace

TEST(TextureFormats, PlainSearchSkipsAlphaAndTakesTheNearestAtOrAbove)
{
    DDPIXELFORMAT taken;
    // Alpha formats and unpalettized 8 bits never count; palettized 4 is too small.
    EXPECT_EQ(0u, Search(0, 16, 0, {F1555, F4444, F8888, P4, Rgb(8, 0xE0, 0x1C, 0x03)}));
    // The first remaining is taken, then only a strictly nearer one at or above B.
    EXPECT_EQ(16u, Search(0, 16, 0, {F888, F565, F555}, &taken));
    EXPECT_EQ(0xF800u, taken.dwRBitMask);
    // A first format below B loses to any of B or more.
    EXPECT_EQ(32u, Search(0, 16, 0, {P8, F888}));
    EXPECT_EQ(8u, Search(0, 8, 0, {F565, P8, F888}));
    // Nothing at or above B: the first stays.
    EXPECT_EQ(8u, Search(0, 24, 0, {P8, F565}));
    EXPECT_EQ(24u, Search(0, 24, 0, {F565, F888, F24}));
}

TEST(TextureFormats, AlphaSearchWeighsAlphaBits)
{
    DDPIXELFORMAT taken;
    // One alpha bit wanted: the first 16-bit one-bit format ends the search.
    EXPECT_EQ(16u, Search(1, 16, 1, {F8888, F1555, F4444}, &taken));
    EXPECT_EQ(0x8000u, taken.dwRGBAlphaBitMask);
    // Four wanted: one-bit formats are skipped, 4444 beats 8888.
    EXPECT_EQ(16u, Search(1, 16, 4, {F1555, F8888, F4444}, &taken));
    EXPECT_EQ(0xF000u, taken.dwRGBAlphaBitMask);
    // No alpha mask, or under 16 bits: never.
    EXPECT_EQ(0u, Search(1, 16, 4, {F565, F888, Rgb(8, 0x30, 0x0C, 0x03, 0xC0)}));
    // Later formats of 16 bits with 5 or more alpha bits are passed over.
    const DDPIXELFORMAT wideAlpha = Rgb(16, 0x0700, 0x00E0, 0x001F, 0xF800);
    EXPECT_EQ(32u, Search(1, 16, 4, {F8888, wideAlpha}));
    EXPECT_EQ(16u, Search(1, 16, 8, {F8888, wideAlpha}));
    // One wanted with only wider formats offered: the wider alpha format.
    EXPECT_EQ(32u, Search(1, 16, 1, {Rgb(32, 0x7FE00000, 0x1FFC00, 0x3FF, 0x80000000), F8888}));
}

namespace {

std::vector<uint16_t> Convert16(const DDPIXELFORMAT &from, const DDPIXELFORMAT &to,
                                std::vector<uint32_t> pixels)
{
    std::vector<uint8_t> source;
    for (uint32_t p : pixels) {
        for (DWORD i = 0; i < from.dwRGBBitCount / 8; i++) {
            source.push_back((uint8_t)(p >> (8 * i)));
        }
    }
    PixelSource s = {(int)pixels.size(), 1, source.data(), &from};
    std::vector<uint16_t> out(pixels.size() + 2, 0xBEEF);
    ConvertPixels(&s, out.data(), (long)(out.size() * 2), &to);
    EXPECT_EQ(0xBEEF, out[pixels.size()]);  // nothing written past the row
    out.resize(pixels.size());
    return out;
}

}  // namespace

TEST(TextureFormats, ConversionMovesEachChannelsTopBits)
{
    // 1555 into 4444: alpha fills all four bits, colours keep their top four.
    EXPECT_EQ((std::vector<uint16_t>{0xFF00, 0x0F00, 0xF0F0, 0x000F, 0x0000, 0xF888}),
              Convert16(F1555, F4444, {0xFC00, 0x7C00, 0x83E0, 0x001F, 0x0000, 0xC210}));
    // 4444 into 1555: only the top alpha bit is kept; four colour bits land
    // at the low end of the five-bit fields (the first rotation that fits).
    EXPECT_EQ((std::vector<uint16_t>{0xBC00, 0x0000, 0x01E0, 0x000F}),
              Convert16(F4444, F1555, {0xFF00, 0x1000, 0x00F0, 0x000F}));
    // 8888 into 565 and 565 into 1555 (no source alpha: alpha stays clear).
    EXPECT_EQ((std::vector<uint16_t>{0xF800, 0x07E0, 0x001F, 0x8410}),
              Convert16(F8888, F565, {0xFFFF0000, 0x0000FF00, 0x000000FF, 0x80808080}));
    EXPECT_EQ((std::vector<uint16_t>{0x7C00, 0x03E0, 0x001F}),
              Convert16(F565, F1555, {0xF800, 0x07E0, 0x001F}));
}

TEST(TextureFormats, SameSixteenBitLayoutCopiesRowsWhole)
{
    // Two rows of three pixels into a wider pitch.
    const uint16_t pixels[] = {0x1234, 0xF800, 0x07E0, 0x001F, 0xFFFF, 0x0001};
    PixelSource source = {3, 2, pixels, &F565};
    uint16_t out[2][5];
    memset(out, 0xAB, sizeof out);
    ConvertPixels(&source, out, sizeof out[0], &F565);
    EXPECT_EQ(0, memcmp(out[0], pixels, 6));
    EXPECT_EQ(0, memcmp(out[1], pixels + 3, 6));
    EXPECT_EQ(0xABABu, out[0][3]);
    // 4444 to 4444 covers all 16 bits as well.
    const uint16_t alphaPixels[] = {0xF123, 0x0ABC, 0x1000};
    PixelSource alphaSource = {3, 1, alphaPixels, &F4444};
    ConvertPixels(&alphaSource, out, sizeof out[0], &F4444);
    EXPECT_EQ(0, memcmp(out[0], alphaPixels, 6));
}

TEST(TextureFormats, ConversionToThirtyTwoBits)
{
    const uint16_t pixels[] = {0xF800, 0x8000 | 0x001F};
    PixelSource source = {2, 1, pixels, &F1555};
    uint32_t out[2] = {};
    ConvertPixels(&source, out, sizeof out, &F8888);
    // Wider fields take the source bits at their low end; a four-byte
    // destination gets no alpha widening.
    EXPECT_EQ(0x011E0000u, out[0]);
    EXPECT_EQ(0x0100001Fu, out[1]);
}
