// The texture cache: areas registered and aligned, textures converted,
// reused, evicted and released.
#include "fixture.h"

class TextureCacheTest : public WithRenderer {
protected:
    static const uint32_t Page = 5, Clut = 480 * 64;
    void SetUp() override
    {
        WithRenderer::SetUp();
        FillPage4(Page);
        FillClut(Clut, 1);
    }
    static std::vector<int> Area(const TextureEntry *e) { return {e->left, e->top, e->right, e->bottom}; }
    void NextFrame()
    {
        FrameNumber++;
        BeginTextureFrame();
    }
};

TEST_F(TextureCacheTest, AreasAreAlignedToTextureSizes)
{
    struct Case { int left, top, right, bottom, square; std::vector<int> area; };
    const Case cases[] = {
        {8, 16, 47, 35, 0, {0, 0, 64, 64}},       // a 40 x 20 sprite at (8, 16)
        {160, 0, 255, 31, 0, {128, 0, 256, 32}},  // moved left to fit the page
        {0, 0, 31, 127, 1, {0, 0, 128, 128}},     // square textures only
        {0, 0, 300, 300, 0, {0, 0, 256, 256}},
        {40, 250, 41, 251, 0, {32, 224, 64, 256}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.left);
        ReInitializeAllTextures();
        SquareTexturesOnly = c.square;
        Cache(Page, Clut, c.left, c.top, c.right, c.bottom);
        ASSERT_NE(EntryOf(Page, Clut), nullptr);
        EXPECT_EQ(Area(EntryOf(Page, Clut)), c.area);
        FakeTexture *texture = TextureOf(Page, Clut);
        EXPECT_EQ(texture->width, c.area[2] - c.area[0]);
        EXPECT_EQ(texture->height, c.area[3] - c.area[1]);
    }
}

TEST_F(TextureCacheTest, RegistrationsOfOnePageAndKeyAreUnited)
{
    RegisterTexture(Page, Clut, 10, 10, 20, 20, 0);
    RegisterTexture(Page | 0x1000, Clut, 40, 5, 50, 15, 0);
    EXPECT_EQ(UseCount(), 1);
    UploadTextures();
    EXPECT_EQ(device.Count("CreateTexture"), 1u);
    EXPECT_EQ(Area(EntryOf(Page, Clut)), (std::vector<int>{0, 0, 64, 32}));
    // Plain pages convert through the 1-5-5-5 table when the device has
    // 16-bit alpha textures, the reduced flag cleared by the plain use.
    FakeTexture *texture = TextureOf(Page, Clut);
    EXPECT_EQ(texture->format.dwRGBAlphaBitMask, 0x8000u);
    // The texel at (1, 0) is colour-table entry 1: colour 2 through table B.
    EXPECT_EQ(((uint16_t *)texture->pixels.data())[1], TranslationB[2]);
}

TEST_F(TextureCacheTest, ShallowDevicesGetBitmapTextures)
{
    TextureDepth = 8;
    Cache(Page, Clut, 0, 0, 15, 15);
    FakeTexture *texture = TextureOf(Page, Clut);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->header.biBitCount, 4);
    EXPECT_EQ(texture->calls.front(), "Load");
}

TEST_F(TextureCacheTest, TexturesAreKeptWhileTheyCoverAndRemadeWhenNot)
{
    Cache(Page, Clut, 0, 0, 20, 20);
    FakeTexture *small = TextureOf(Page, Clut);
    NextFrame();
    Cache(Page, Clut, 4, 4, 30, 30);
    EXPECT_EQ(TextureOf(Page, Clut), small);
    EXPECT_EQ(device.Count("CreateTexture"), 0u);
    EXPECT_EQ(EntryOf(Page, Clut)->lastUse, FrameNumber);

    NextFrame();
    Cache(Page, Clut, 0, 0, 100, 20);
    ASSERT_NE(TextureOf(Page, Clut), small);
    EXPECT_TRUE(small->destroyed);
    EXPECT_EQ(Area(EntryOf(Page, Clut)), (std::vector<int>{0, 0, 128, 32}));
}

TEST_F(TextureCacheTest, OldestTexturesAreEvictedWhenTheDeviceIsFull)
{
    const uint32_t a = Clut, b = Clut + 1, c = Clut + 2;
    BeginTextureFrame();
    RegisterTexture(Page, a, 0, 0, 63, 63, 0);
    RegisterTexture(Page, b, 0, 0, 63, 63, 0);
    UploadTextures();
    ASSERT_EQ(SelectTexture(Page, b, 0, 0), 1);  // b is used this frame, a is not

    NextFrame();
    device.textureRoom = 2;
    RegisterTexture(Page, c, 0, 0, 63, 63, 0);
    UploadTextures();
    EXPECT_EQ(TextureOf(Page, a), nullptr);
    EXPECT_NE(TextureOf(Page, b), nullptr);
    EXPECT_NE(TextureOf(Page, c), nullptr);

    // A texture made earlier in the same upload is the oldest of all.
    NextFrame();
    ReInitializeAllTextures();
    device.textureRoom = 1;
    RegisterTexture(Page, a, 0, 0, 63, 63, 0);
    RegisterTexture(Page, b, 0, 0, 63, 63, 0);
    UploadTextures();
    EXPECT_EQ(TextureOf(Page, a), nullptr);
    EXPECT_NE(TextureOf(Page, b), nullptr);

    // Nothing left to evict: the texture stays missing and the upload ends.
    NextFrame();
    device.textureRoom = 0;
    RegisterTexture(Page, a, 0, 0, 63, 63, 0);
    RegisterTexture(Page, b, 0, 0, 63, 63, 0);
    UploadTextures();
    EXPECT_EQ(TextureOf(Page, a), nullptr);
    EXPECT_NE(TextureOf(Page, b), nullptr);
}

TEST_F(TextureCacheTest, WhenTheSlotsRunOutTheLeastUsedSlotPassesOn)
{
    // Key 1 has a texture used in frame 2; keys 2 to 1999 take the other slots.
    NextFrame();
    Cache(Page, 1, 0, 0, 15, 15);
    ASSERT_EQ(SelectTexture(Page, 1, 0, 0), 1);
    for (int key = 2; key < CACHE_SLOTS; key++) {
        if (UseCount() == USE_LIST_SIZE) {
            BeginTextureFrame();
        }
        RegisterTexture(Page, key, 0, 0, 1, 1, 0);
    }
    NextFrame();
    Cache(Page, 3000, 0, 0, 15, 15);
    EXPECT_EQ(Textures->keySlot[3000], 2);
    EXPECT_EQ(Textures->keySlot[2], 0);
    EXPECT_EQ(SelectTexture(Page, 3000, 0, 0), 1);
    EXPECT_EQ(SelectTexture(Page, 2, 0, 0), 0);
    EXPECT_EQ(SelectTexture(Page, 1, 0, 0), 1);

    // A slot registered this frame stays with its key.
    NextFrame();
    RegisterTexture(Page, 3, 0, 0, 1, 1, 0);
    RegisterTexture(Page, 4000, 0, 0, 1, 1, 0);
    EXPECT_EQ(Textures->keySlot[3], 3);
    EXPECT_EQ(Textures->keySlot[4000], 4);
}

TEST_F(TextureCacheTest, AFrameUsingMorePairsThanTheUseListKeepsTheFirst)
{
    for (int key = 0; key < 600; key++) {
        RegisterTexture(Page, key, 0, 0, 7, 7, 0);
    }
    EXPECT_EQ(UseCount(), USE_LIST_SIZE);
    UploadTextures();
    EXPECT_EQ(device.Count("CreateTexture"), (size_t)USE_LIST_SIZE);
}

TEST_F(TextureCacheTest, SemiTransparentModesPickTheirVariant)
{
    // Mode 2 lives under its subtractive key, through table C.
    Cache(Page | 0x40, Clut, 0, 0, 15, 15, 1);
    ASSERT_EQ(EntryOf(Page, Clut), nullptr);
    FakeTexture *subtractive = TextureOf(Page, Clut | KEY_SUBTRACTIVE);
    ASSERT_NE(subtractive, nullptr);
    EXPECT_EQ(((uint16_t *)subtractive->pixels.data())[1], TranslationC[2]);

    // Mode 0 on a device that cannot modulate alpha: alpha variant, table A.
    NoModulateAlpha = 1;
    Cache(Page, Clut, 0, 0, 15, 15, 1);
    EXPECT_EQ(((uint16_t *)TextureOf(Page, Clut)->pixels.data())[1], TranslationA[2]);

    // A mode the device cannot draw registers nothing.
    ReInitializeAllTextures();
    SemiTransparencyCaps[0] = SemiTransparencyCaps[1] = SemiTransparencyCaps[3] = 0;
    EffectiveModes[0] = 0xFE;
    Cache(Page | 0x60, Clut, 0, 0, 15, 15, 1);
    EXPECT_EQ(UseCount(), 0);
    EXPECT_EQ(device.Count("CreateTexture"), 0u);
}

TEST_F(TextureCacheTest, SelectionSetsFilterBlendAndTexelRows)
{
    Cache(Page, Clut, 32, 64, 63, 95);  // 32 x 32 at (32, 64)
    ASSERT_EQ(SelectTexture(Page, Clut, 0, 0), 1);
    EXPECT_EQ(device.Last("SetTextureFilter")->args[0], (uint32_t)D3DFILTER_LINEAR);
    EXPECT_EQ(CurrentTexels.edgeU, TexelTableA[18]);
    EXPECT_EQ(CurrentTexels.centreV, TexelTableB[19]);
    EXPECT_EQ(device.renderStates[D3DRENDERSTATE_ALPHABLENDENABLE], 1u);  // alpha textures
    EXPECT_EQ(EntryOf(Page, Clut)->lastUse, FrameNumber);

    // A device that refuses the texture leaves none set.
    device.result = E_FAIL;
    EXPECT_EQ(SelectTexture(Page, Clut, 0, 1), 0);
    EXPECT_EQ(device.Last("SetTextureFilter")->args[0], (uint32_t)D3DFILTER_NEAREST);  // sprites
    EXPECT_EQ(device.Last("SetTexture")->args[0], 0u);
    device.result = 0;

    EXPECT_EQ(SelectTexture(Page, Clut + 5, 0, 0), 0);  // no slot
    EXPECT_EQ(SelectTexture(Page + 1, Clut, 0, 0), 0);  // no texture on that page
}

TEST_F(TextureCacheTest, ReleasesDropTexturesAndTheSelection)
{
    const uint32_t keys[3] = {Clut, Clut + 1, Clut + 2};
    BeginTextureFrame();
    RegisterTexture(Page, keys[0], 0, 0, 15, 15, 0);
    RegisterTexture(Page, keys[2], 0, 0, 15, 15, 0);
    RegisterTexture(Page + 1, keys[2], 0, 0, 15, 15, 0);
    UploadTextures();
    SelectTexture(Page, keys[0], 0, 0);
    device.ClearCalls();

    // A key never used releases nothing else and answers 1.
    EXPECT_EQ(ReleaseSingleTexture(Page, Clut + 40), 1);
    EXPECT_EQ(device.Last("SetTexture")->args[0], 0u);
    EXPECT_EQ(Selection.page, -1);
    EXPECT_NE(TextureOf(Page, keys[0]), nullptr);

    // The key without a slot in the middle of a range does not end it.
    ReleaseColourTableRange(keys[0], 48);
    EXPECT_EQ(TextureOf(Page, keys[0]), nullptr);
    EXPECT_EQ(TextureOf(Page, keys[2]), nullptr);
    EXPECT_EQ(TextureOf(Page + 1, keys[2]), nullptr);
    EXPECT_EQ(Textures->pages[Page]->count, 0);

    Cache(Page, keys[2], 0, 0, 15, 15);
    Cache(Page + 1, keys[2], 0, 0, 15, 15);
    ReleaseTexture(Page + 32);  // page AND 31
    EXPECT_EQ(TextureOf(Page, keys[2]), nullptr);
    EXPECT_NE(TextureOf(Page + 1, keys[2]), nullptr);

    // Re-initialising forgets the slots too: the next key gets slot 1.
    EXPECT_EQ(ReInitializeAllTextures(), -1);
    EXPECT_EQ(TextureOf(Page + 1, keys[2]), nullptr);
    RegisterTexture(Page, 777, 0, 0, 15, 15, 0);
    EXPECT_EQ(Textures->keySlot[777], 1);
}

TEST_F(TextureCacheTest, PreparationRegistersTheTexturedCommandsOfAPacket)
{
    CurrentTexturePage = Page;
    BeginTextureFrame();
    PacketWords packet;
    packet << Code(0x20, 1, 1, 1) << XY(0, 0) << XY(1, 0) << XY(0, 1)           // untextured
           << Code(0x2C, 1, 1, 1) << XY(0, 0) << UV(100, 10, Clut) << XY(0, 0) << UV(130, 12, Page + 1)
           << XY(0, 0) << UV(110, 40, 0) << XY(0, 0) << UV(120, 20, 0)         // (100..130, 10..40)
           << TEXTURE_WINDOW_WORD(16, 16, 0, 0)
           << Code(0x64, 1, 1, 1) << XY(0, 0) << UV(8, 16, Clut) << XY(40, 20)  // one 15 x 15 tile
           << (CODE_DRAW_MODE << 24 | (Page + 2))
           << Code(0x7C, 1, 1, 1) << XY(0, 0) << UV(200, 200, Clut)             // 16 x 16 on page 7
           << Code(0xE8, 0, 0, 0)
           << Code(0x74, 1, 1, 1) << XY(0, 0) << UV(0, 0, Clut + 9);            // after the end
    PrepareTextures(packet.Finish());
    EXPECT_EQ(UseCount(), 3);
    UploadTextures();
    EXPECT_EQ(Area(EntryOf(Page + 1, Clut)), (std::vector<int>{96, 0, 160, 64}));
    EXPECT_EQ(Area(EntryOf(Page, Clut)), (std::vector<int>{0, 0, 32, 32}));
    EXPECT_EQ(Area(EntryOf(Page + 2, Clut)), (std::vector<int>{192, 192, 224, 224}));

    // A sprite record packet registers its record.
    BeginTextureFrame();
    SpritePacket sprite = {MakeTag(10, PACKET_END), {0, 0, 0}, CODE_SPRITE, {}};
    sprite.record.w = 40, sprite.record.h = 20, sprite.record.u = 8, sprite.record.v = 16;
    sprite.record.page = Page + 3, sprite.record.clutX = 32, sprite.record.clutY = 480;
    PrepareTextures((const uint8_t *)&sprite);
    UploadTextures();
    ASSERT_NE(EntryOf(Page + 3, Clut + 2), nullptr);
    EXPECT_EQ(Area(EntryOf(Page + 3, Clut + 2)), (std::vector<int>{0, 0, 64, 64}));
}
