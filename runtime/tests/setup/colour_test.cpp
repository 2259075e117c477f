// Translation tables and video-memory areas made into textures.
#include "fixture.h"
#include "tesskern.h"
#include <string.h>

// Checks how 16-bit video-memory colours pass through the translation tables and how rectangles of
// texture pages become device textures. The tables are built first, for one gamma, and
// CreateTableTexture then looks each texel up in the table it is given, while CreateDibTexture
// leaves a bottom-up bitmap in StagingBuffer. Tests write known pixels into EmulatedVram, convert
// a small rectangle and read the fake texture or the staging bytes. The gamma, the texture depth
// and the zoom flag are globals, so each test depends on them being set before it converts.
TEST(TranslationTables, ColoursThroughGammaIntoEachFormat)
{
    // No table is built for a negative gamma, so this value forces the next call to build instead
    // of keeping what an earlier test left.
    TranslationGamma = -1.0f;
    CreateTranslationTables(1.0f);
    // Source colours hold red in the low five bits, while this table holds it in bits 10-14 below
    // an opaque bit: 31 << 10 | 0x8000 = 0xFC00.
    EXPECT_EQ(TranslationB[0x001F], 0xFC00);  // pure red
    EXPECT_EQ(TranslationA[0x001F], 0xFF00);
    // Four bits each of alpha, red, green and blue: the source's top bit lowers alpha from 15 to 7
    // and leaves the colour alone.
    EXPECT_EQ(TranslationA[0x801F], 0x7F00);  // semi-transparent red
    EXPECT_EQ(TranslationC[0x001F], 0xFF00);
    EXPECT_EQ(TranslationC[0x801F], 0);       // only opaque colours
    EXPECT_EQ(TranslationB[0x7C00], 0x801F);  // blue
    EXPECT_EQ(TranslationA[0x03E0], 0xF0F0);  // green
    EXPECT_EQ(TranslationB[0x8000], 0x8000);  // black that is not transparent
    EXPECT_EQ(TranslationA[0], 0);
    EXPECT_EQ(TranslationB[0], 0);
    EXPECT_EQ(TranslationC[0], 0);

    CreateTranslationTables(2.2f);
    for (int i = 0; i < 256; i += 17) {
        EXPECT_EQ(GammaTable[i], Gamma(i, 2.2f)) << i;
    }
    // Red 10, green 20 and blue 5. Each is widened by 8 before the gamma table, giving the indexes
    // 80, 160 and 40 below.
    uint16_t c = 10 | 20 << 5 | 5 << 10;
    EXPECT_EQ(TranslationB[c], 0x8000 | (GammaTable[80] >> 3) << 10 | (GammaTable[160] >> 3) << 5 |
                                   GammaTable[40] >> 3);

    // A planted value shows whether the tables were rebuilt: it survives a call with the same
    // gamma, and a rebuild would overwrite it.
    TranslationB[c] = 0x1234;  // the same gamma again leaves the tables alone
    CreateTranslationTables(2.2f);
    EXPECT_EQ(TranslationB[c], 0x1234);
    CreateTranslationTables(1.0f);
    EXPECT_EQ(TranslationB[0x001F], 0xFC00);
}

class TextureConversion : public WithFakeDevice {
protected:
    void SetUp() override
    {
        WithFakeDevice::SetUp();
        // Texels that a test does not write are therefore 0, which converts to transparent black.
        memset(EmulatedVram, 0, VIDEO_MEMORY_SIZE);
        TranslationGamma = -1.0f;
        CreateTranslationTables(1.0f);
        TextureDepth = 16;
        Zoom8BitTextures = 0;
    }
    void TearDown() override
    {
        Zoom8BitTextures = 0;
        WithFakeDevice::TearDown();
    }
    static void Poke(int x, int y, uint16_t value) { EmulatedVram[y * 1024 + x] = value; }
    // Takes a pixel position but returns bytes, since one 16-bit pixel holds two 8-bit or four
    // 4-bit texels, the leftmost in the lowest bits.
    static uint8_t *VramBytes(int x, int y) { return (uint8_t *)&EmulatedVram[y * 1024 + x]; }
    static FakeTexture *Fake(Texture3D *texture) { return static_cast<FakeTexture *>(texture); }
    // Holds for 16-bit textures only, with rows exactly width pixels apart.
    static uint16_t Pixel(FakeTexture *t, int x, int y) { return ((uint16_t *)t->pixels.data())[y * t->width + x]; }
};

// Page words: x in 64-pixel units, y bit 4, blend bits 5-6, pixel mode bits 7-8.
enum { PAGE_4BIT = 0 << 7, PAGE_8BIT = 1 << 7, PAGE_16BIT = 2 << 7 };

TEST_F(TextureConversion, TableTextureOfA4BitPage)
{
    // Page at x 128 (unit 2), y 256; colour table at (32, 480): id 2 | 480 << 6.
    const uint32_t page = PAGE_4BIT | 1 << 4 | 2;
    // The low six bits count 16-pixel steps, so 2 means x 32, and the bits from 6 up hold the row.
    const uint32_t clut = 2 | 480 << 6;
    Poke(32 + 1, 480, 0x001F);          // entry 1: red
    Poke(32 + 2, 480, 0x801F);          // entry 2: semi-transparent red
    *VramBytes(128 + 1, 256 + 3) = 0x21;  // texels (4, 3) = 1, (5, 3) = 2
    // Left, top, right, bottom, with the last two exclusive: 8 - 4 by 5 - 3 makes the 4 x 2
    // texture expected below.
    TexelRect area = {4, 3, 8, 5};

    FakeTexture *t = Fake(CreateTableTexture(clut, page, &area, TranslationA));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->width, 4);
    EXPECT_EQ(t->height, 2);
    EXPECT_EQ(t->format.dwRGBAlphaBitMask, 0xF000u);
    EXPECT_EQ(t->format.dwRBitMask, 0xF00u);
    EXPECT_EQ(Pixel(t, 0, 0), 0xFF00);
    EXPECT_EQ(Pixel(t, 1, 0), 0x7F00);
    // This texel was never written, so it uses entry 0 of the colour table, which is 0.
    EXPECT_EQ(Pixel(t, 2, 0), 0);
    EXPECT_FALSE(t->hasColorKey);

    TextureDepth = 8;  // no alpha textures: black is the key
    t = Fake(CreateTableTexture(clut, page, &area, TranslationB));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->format.dwRBitMask, 0x7C00u);
    EXPECT_EQ(t->format.dwRGBAlphaBitMask, 0x8000u);
    EXPECT_EQ(Pixel(t, 0, 0), 0xFC00);
    EXPECT_TRUE(t->hasColorKey);
    EXPECT_EQ(t->colorKey.dwColorSpaceLowValue, 0u);
}

TEST_F(TextureConversion, TableTextureOf8And16BitPages)
{
    Poke(16 * 5 + 200, 10, 0x03E0);           // colour table id 5 | 10 << 6, entry 200: green
    *VramBytes(64 * 3 + 7, 20) = 200;         // 8-bit page unit 3: texel (14, 20), low byte
    // Two texels share a pixel, so texel 14 is the low byte of pixel 7 in the page.
    TexelRect area = {14, 20, 16, 21};
    FakeTexture *t = Fake(CreateTableTexture(5 | 10 << 6, PAGE_8BIT | 3, &area, TranslationB));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(Pixel(t, 0, 0), 0x83E0);

    Poke(64 * 4 + 2, 256 + 9, 0x7C00);        // 16-bit page unit 4, y 256: texel (2, 9) blue
    TexelRect pixel = {2, 9, 3, 10};
    // A 16-bit page holds colours directly, so the colour table id is not needed and 0 is passed.
    t = Fake(CreateTableTexture(0, PAGE_16BIT | 1 << 4 | 4, &pixel, TranslationC));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(Pixel(t, 0, 0), 0xF00F);
}

TEST_F(TextureConversion, AreaAtTheEndOfVideoMemoryWrapsRound)
{
    Poke(0, 0, 0x001F);  // the first pixel of video memory
    Poke(1023, 511, 0x7C00);
    // 16-bit page at x 960, y 256: its last row runs past the end of memory.
    TexelRect area = {0, 0, 256, 256};
    // Unit 15 starts at x 960, so only 64 of the 256 columns lie before the right edge. Row 255 is
    // y 511, and the pixel after x 1023 there would be number 524288, one past the last.
    FakeTexture *t = Fake(CreateTableTexture(0, PAGE_16BIT | 1 << 4 | 15, &area, TranslationB));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(Pixel(t, 63, 255), 0x801F);  // x 1023
    EXPECT_EQ(Pixel(t, 64, 255), 0xFC00);  // wrapped to x 0, y 0

    // 256 texels is the widest area accepted, and an area whose left equals its right holds
    // nothing.
    TexelRect tooBig = {0, 0, 257, 1}, empty = {5, 5, 5, 9};
    EXPECT_EQ(CreateTableTexture(0, PAGE_16BIT, &tooBig, TranslationB), nullptr);
    EXPECT_EQ(CreateDibTexture(0, PAGE_16BIT, &empty), nullptr);
}

TEST_F(TextureConversion, FailedLoadDeletesTheTexture)
{
    device.result = D3DERR_TEXTURE_LOAD_FAILED;
    TexelRect area = {0, 0, 8, 8};
    EXPECT_EQ(CreateTableTexture(0, PAGE_16BIT, &area, TranslationB), nullptr);
    EXPECT_EQ(CreateDibTexture(0, PAGE_16BIT, &area), nullptr);
    // The device keeps its list of textures after they are destroyed, so both can still be
    // examined.
    ASSERT_EQ(device.textures.size(), 2u);
    EXPECT_TRUE(device.textures[0]->destroyed);
    EXPECT_TRUE(device.textures[1]->destroyed);
}

TEST_F(TextureConversion, DibOfA4BitPageSwapsNibblesAndKeysTheFirstBlackEntry)
{
    TextureDepth = 8;
    for (int i = 0; i < 16; i++) {
        // Table id 1 starts at x 16. Entries 5 and 9 are both black, and the key must be the lower
        // one.
        Poke(16 + i, 0, i == 5 || i == 9 ? 0 : 0x4210);
    }
    *VramBytes(0, 0) = 0x21;     // texels 1, 2 in the top row
    *VramBytes(0, 3) = 0x43;     // texels 3, 4 in the bottom row
    TexelRect area = {0, 0, 8, 4};
    FakeTexture *t = Fake(CreateDibTexture(1, PAGE_4BIT, &area));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->header.biBitCount, 4);
    EXPECT_EQ(t->header.biWidth, 8);
    EXPECT_EQ(t->header.biHeight, 4);
    // Eight texels of 4 bits take 4 bytes a row, and four rows make 16; the top row therefore
    // starts at byte 12 of the staging buffer.
    EXPECT_EQ(t->header.biSizeImage, 16u);
    EXPECT_EQ(StagingBuffer[0], 0x34);       // bottom-up, high nibble first
    EXPECT_EQ(StagingBuffer[3 * 4], 0x12);
    EXPECT_TRUE(t->hasColorKey);
    EXPECT_EQ(t->colorKey.dwColorSpaceLowValue, 5u);
    EXPECT_EQ(t->colorKey.dwColorSpaceHighValue, 5u);

    TextureDepth = 16;  // alpha textures: no key
    t = Fake(CreateDibTexture(1, PAGE_4BIT, &area));
    EXPECT_FALSE(t->hasColorKey);
}

TEST_F(TextureConversion, DibOf16BitPageBlacksSemiTransparentPixelsOnRequest)
{
    Poke(0, 0, 0x001F);
    // Red 31 and green 3 with the semi-transparent bit set; widened by 8 they become 248 and 24.
    Poke(1, 0, 0x801F | 3 << 5);
    TexelRect area = {0, 0, 2, 1};
    FakeTexture *t = Fake(CreateDibTexture(0, PAGE_16BIT, &area));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->header.biBitCount, 24);
    // Bytes run blue, green, red for each pixel. Two pixels fill 6 bytes, and the last two only
    // pad the row to a multiple of four, so they are not compared.
    const uint8_t plain[8] = {0, 0, 248, 0, 24, 248};
    EXPECT_EQ(memcmp(StagingBuffer, plain, 6), 0);
    // The top bit of the table id asks for semi-transparent pixels to be black; a 16-bit page has
    // no other use for the id.
    t = Fake(CreateDibTexture(0x8000, PAGE_16BIT, &area));
    const uint8_t blacked[8] = {0, 0, 248, 0, 0, 0};
    EXPECT_EQ(memcmp(StagingBuffer, blacked, 6), 0);
}

TEST_F(TextureConversion, ReducedDibOf8BitPageSamplesEveryOtherTexel)
{
    // Each byte names its own place, row in the high digit and column in the low one, so 0x26 can
    // only be texel 6 of row 2.
    for (int y = 0; y < 4; y++) {
        for (int x = 0; x < 8; x++) {
            ((uint8_t *)EmulatedVram)[y * 2048 + x] = (uint8_t)(y * 16 + x);
        }
    }
    Zoom8BitTextures = 1;
    TexelRect area = {0, 0, 8, 4};
    FakeTexture *t = Fake(CreateDibTexture(0, PAGE_8BIT | 0x1000, &area));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->header.biWidth, 4);
    EXPECT_EQ(t->header.biHeight, 2);
    const uint8_t rows[8] = {0x20, 0x22, 0x24, 0x26, 0x00, 0x02, 0x04, 0x06};  // bottom-up
    EXPECT_EQ(memcmp(StagingBuffer, rows, 8), 0);
}
