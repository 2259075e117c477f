// Page textures and CLUT palettes of the older back end.
#include "fixture.h"

static uint16_t *VramRow(int x, int y) { return EmulatedVram + y * 1024 + x; }

TEST_F(WithOlderRuntime, ClutPalettesAreSharedAndReleasedTogether)
{
    uint16_t colours[256];
    for (int i = 0; i < 256; i++) {
        colours[i] = (uint16_t)(i + 1);
    }
    EXPECT_EQ(30720, LoadClut(colours, 0, 480));
    older::D3DPalette *shared = ClutPalettes[30720].palette;
    ASSERT_TRUE(shared);
    for (int word = 30720; word < 30736; word++) {
        EXPECT_EQ(shared, ClutPalettes[word].palette) << word;
    }
    EXPECT_EQ(nullptr, ClutPalettes[30736].palette);
    // Entry 0 is colour 1: red 8.
    EXPECT_EQ(8, shared->entries[0].peRed);

    colours[2] = 0;  // the third colour transparent
    EXPECT_EQ(30721, LoadClut2(colours, 16, 480));
    older::D3DPalette *own = ClutPalettes[30721].palette;
    ASSERT_TRUE(own);
    // A palette of its own, of 16 entries (the shared one's block may be reused).
    EXPECT_EQ(0, own->entries[20].peRed);
    EXPECT_EQ(2, ClutPalettes[30721].key);
    for (int word : {30720, 30722, 30735}) {
        EXPECT_EQ(nullptr, ClutPalettes[word].palette) << word;
    }
    // The other words get palettes of their own when first used.
    PacketWords p;
    RenderPacket((p << Code(0x24, 1, 1, 1) << XY(0, 0) << UV(0, 0, 30722) << XY(9, 0) << UV(0, 0, 0)
                    << XY(0, 9) << UV(0, 0, 0)).Finish());
    EXPECT_TRUE(ClutPalettes[30722].palette);
    EXPECT_EQ(-1, ClutPalettes[30722].key);  // none of its colours is 0
}

TEST_F(WithOlderRuntime, PaletteColoursFromTheConsolesFiveBits)
{
    uint16_t colours[16] = {0x7FFF, 0x001F, 0x03E0, 0x7C00, 0};
    LoadClut2(colours, 0, 500);
    const ClutPalette &entry = ClutPalettes[500 * 64];
    ASSERT_TRUE(entry.palette);
    const PALETTEENTRY *e = entry.palette->entries;
    EXPECT_EQ(248, e[0].peRed);
    EXPECT_EQ(248, e[0].peGreen);
    EXPECT_EQ(248, e[0].peBlue);
    EXPECT_EQ(248, e[1].peRed);
    EXPECT_EQ(0, e[1].peGreen);
    EXPECT_EQ(248, e[2].peGreen);
    EXPECT_EQ(248, e[3].peBlue);
    EXPECT_EQ(0, e[3].peRed);
    EXPECT_EQ(4, entry.key);
    EXPECT_EQ(0, e[20].peRed);  // past the 16 entries: 0
}

TEST_F(WithOlderRuntime, LoadTPageMakesThePagesTexture)
{
    std::vector<uint8_t> texels(128 * 16, 0x21);
    EXPECT_EQ(10, LoadTPage(texels.data(), 0, 0, 640, 0, 256, 16));
    // 256 four-bit texels are 64 pixels of video memory.
    EXPECT_EQ(0x2121, *VramRow(640, 0));
    EXPECT_EQ(0x2121, *VramRow(703, 15));
    EXPECT_EQ(0, *VramRow(704, 0));
    EXPECT_EQ(0, *VramRow(640, 16));
    const PageTexture &entry = PageTextures[10];
    ASSERT_TRUE(entry.texture);
    EXPECT_EQ(256, entry.width);
    EXPECT_EQ(16, entry.height);
    EXPECT_EQ(4, entry.texture->bits);
    // Texel pair 0x21: the console's first texel is 1, the DIB's high nibble.
    EXPECT_EQ(0x12, TexturePixels[0]);
    EXPECT_EQ(1, entry.texture->texels[0]);
    EXPECT_EQ(2, entry.texture->texels[1]);

    // An image over the page releases its texture; the next LoadTPage makes one again.
    Rect16 over = {650, 4, 2, 2};
    uint16_t pixels[4] = {};
    PS_LoadImage(&over, pixels);
    EXPECT_EQ(nullptr, PageTextures[10].texture);
    EXPECT_EQ(10, LoadTPage(texels.data(), 0, 0, 640, 0, 256, 16));
    EXPECT_TRUE(PageTextures[10].texture);
}

// The 4-bit DIB as a BMP file, read back by ImageMagick.
TEST_F(WithOlderRuntime, TheDibIsOneImageMagickReads)
{
    std::vector<uint8_t> texels(128 * 2);
    for (int i = 0; i < 128; i++) {
        texels[i] = 0x21;                        // row 0: 1, 2, 1, 2, ...
        texels[128 + i] = (uint8_t)(i % 2 ? 0xF0 : 0x43);  // row 1: 3, 4, 0, 15, ...
    }
    LoadTPage(texels.data(), 0, 0, 0, 0, 256, 2);
    struct {
        BITMAPFILEHEADER file;
        BITMAPINFOHEADER info;
        RGBQUAD colours[16];
    } __attribute__((packed)) head = {};
    head.file.bfType = 0x4D42;
    head.file.bfOffBits = sizeof head;
    head.file.bfSize = sizeof head + 256;
    head.info = {sizeof head.info, 256, 2, 1, 4, BI_RGB, 256, 0, 0, 16, 0};
    for (int i = 0; i < 16; i++) {
        head.colours[i] = RGBQUAD{(BYTE)(i * 16), (BYTE)(i * 16), (BYTE)(i * 16), 0};
    }
    ScratchFolder folder;
    std::string bytes((const char *)&head, sizeof head);
    bytes.append((const char *)TexturePixels, 256);
    folder.Write("page.bmp", bytes);
    std::string output;
    std::string path = WineToUnixPath(folder.File("page.bmp"));
    ASSERT_EQ(0, RunHostCommand("convert '" + path + "' -depth 8 gray:- | od -An -tu1 -w512 -v", &output));
    std::vector<int> grey;
    for (size_t at = 0; at < output.size();) {
        char *end;
        long value = strtol(output.c_str() + at, &end, 10);
        if (end == output.c_str() + at) {
            at++;
            continue;
        }
        grey.push_back((int)value);
        at = end - output.c_str();
    }
    ASSERT_EQ(512u, grey.size());
    // Top row first: texels 1, 2 ...; then 3, 4, 0, 15.
    EXPECT_EQ((std::vector<int>{16, 32, 16, 32}), std::vector<int>(grey.begin(), grey.begin() + 4));
    EXPECT_EQ((std::vector<int>{48, 64, 0, 240}), std::vector<int>(grey.begin() + 256, grey.begin() + 260));
}

TEST_F(WithOlderRuntime, PageTexturesAreHeldToThePageAndTheVideoMemory)
{
    struct Case {
        uint32_t page;
        int w, h;
        int width, height;
    };
    const Case cases[] = {
        {0, 1000, 1000, 256, 256},
        {15 | 1 << 7, 300, 20, 128, 20},   // 8 bits at column 15: 128 texels to the edge
        {31 | 2 << 7, 256, 256, 64, 256},  // 16 bits at the last column
        {3, 64, 32, 64, 32},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(CreatePageTexture(c.page, c.w, c.h)) << c.page;
        EXPECT_EQ(c.width, PageTextures[c.page & 31].width) << c.page;
        EXPECT_EQ(c.height, PageTextures[c.page & 31].height) << c.page;
        FakeTexture *surface = static_cast<FakeTexture *>(PageTextures[c.page & 31].texture->surface);
        EXPECT_EQ(c.width, surface->width) << c.page;
    }
    // Nothing across or down: no texture, the table unchanged.
    EXPECT_EQ(nullptr, CreatePageTexture(4, 0, 16));
    EXPECT_EQ(256, PageTextures[4].width);
}

TEST_F(WithOlderRuntime, ATextureWithoutASurfaceIsDeleted)
{
    std::vector<uint16_t> texels(64 * 8);
    device.result = 1;  // loads fail
    EXPECT_EQ(0, LoadTPage(texels.data(), 0, 0, 0, 0, 128, 8));
    device.result = 0;
    EXPECT_EQ(nullptr, PageTextures[0].texture);
    EXPECT_EQ(256, PageTextures[0].width);
    EXPECT_EQ(256, PageTextures[0].height);
    ASSERT_FALSE(device.textures.empty());
    EXPECT_TRUE(device.textures.back()->destroyed);
}

TEST_F(WithOlderRuntime, SelectTextureGivesThePaletteAndKey)
{
    // A 4-bit page whose texels run 0 to 15, and a colour table whose
    // colour 0 is transparent.
    std::vector<uint8_t> texels(128 * 4);
    for (size_t i = 0; i < texels.size(); i++) {
        texels[i] = (uint8_t)((2 * i) % 16 | ((2 * i + 1) % 16) << 4);
    }
    LoadTPage(texels.data(), 0, 0, 0, 0, 256, 4);
    uint16_t colours[16];
    for (int i = 0; i < 16; i++) {
        colours[i] = (uint16_t)(i << 10 | 31);
    }
    colours[0] = 0;
    uint32_t clut = LoadClut2(colours, 0, 400);
    SelectTexture(clut, 0);
    older::D3DTexture *texture = PageTextures[0].texture;
    EXPECT_EQ(ClutPalettes[clut].palette, texture->palette);
    EXPECT_EQ(0, texture->keyLow);
    EXPECT_EQ(0, texture->keyHigh);
    ApplyMaterial(DrawMaterial, BackEndDevice);
    FakeTexture *surface = static_cast<FakeTexture *>(texture->surface);
    ASSERT_EQ(256u * 4 * 2, surface->pixels.size());
    const uint16_t *pixels = (const uint16_t *)surface->pixels.data();
    EXPECT_EQ(0x0000, pixels[0]);               // the key: transparent
    EXPECT_EQ(0x8000 | 31 << 10 | 1, pixels[1]);  // colour 1: red 31, blue 1, drawn
    EXPECT_EQ(0x7C00u, surface->format.dwRBitMask);
    EXPECT_EQ(0x8000u, surface->format.dwRGBAlphaBitMask);
    EXPECT_TRUE(surface->hasColorKey);

    // A 16-bit page never gets a palette or key.
    std::vector<uint16_t> direct(16 * 4, 0x7FFF);
    uint32_t page = (uint32_t)LoadTPage(direct.data(), 2, 0, 128, 0, 16, 4);
    SelectTexture(clut, page);
    EXPECT_EQ(nullptr, PageTextures[page & 31].texture->palette);
    EXPECT_EQ(-1, PageTextures[page & 31].texture->keyLow);
}
