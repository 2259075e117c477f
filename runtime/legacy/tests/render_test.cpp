// The older renderers: 2D primitives at x << shift, colours as given,
// quads as fans, lines as strips, sprites from the drawing environment's
// page, the 3D path of vertex records, the blends, the sprite record, the
// model matrix by stamp and the compiled lists.
#include "fixture.h"
#include "console/geometry.h"

// Hands one packet straight to its renderer, without a table walk, so that the device records no
// scene calls around it.
static void Render(uint8_t *packet) { RenderPacket(packet); }

TEST_F(WithOlderRuntime, AFlatTriangleAtTheDisplayShifts)
{
    PacketWords p;
    uint8_t *packet = (p << Code(0x20, 10, 20, 30) << XY(10, 20) << XY(30, 20) << XY(10, 40)).Finish();
    struct Case {
        int16_t width;
        float x[3], y[3];
    };
    // A width of 320 gives a shift of 1 across and 640 gives 0, so x = 10 lands at 20 or at 10.
    // Down the screen the shift is 1 - interlace, which is 1 in both cases, and y = 20 becomes 40.
    const Case cases[] = {{320, {20, 60, 20}, {40, 40, 80}}, {640, {10, 30, 10}, {40, 40, 80}}};
    for (const Case &c : cases) {
        DispEnv env = {{0, 0, c.width, 240}, {0, 0, 256, 240}, 0, 0, 0, 0};
        PutDispEnv(&env);
        // PutDispEnv flips the device, so its calls are dropped before the packet is drawn.
        device.ClearCalls();
        Render(packet);
        ASSERT_EQ(1u, Draws().size());
        EXPECT_EQ(D3DPT_TRIANGLELIST, (int)Draws()[0]->args[0]);
        EXPECT_EQ(D3DVT_TLVERTEX, (int)Draws()[0]->args[1]);
        std::vector<D3DTLVERTEX> v = Vertices(0);
        ASSERT_EQ(3u, v.size());
        for (int i = 0; i < 3; i++) {
            EXPECT_EQ(c.x[i], v[i].sx) << c.width << " " << i;
            EXPECT_EQ(c.y[i], v[i].sy) << c.width << " " << i;
            EXPECT_FLOAT_EQ(0.01f, v[i].sz);
            EXPECT_FLOAT_EQ(0.01f, v[i].rhw);
            EXPECT_EQ(Rgb(10, 20, 30), v[i].color);  // as given: alpha 0, not doubled
            EXPECT_EQ(Rgb(10, 20, 30), v[i].specular);
        }
    }
}

TEST_F(WithOlderRuntime, PolygonsAndLinesByFamily)
{
    struct Case {
        uint8_t code;
        int words;              // after the code word
        int type, count;
        std::vector<int> order; // points drawn, by their place in the packet
    };
    // A quad's packet gives its corners row by row, while a fan needs them in order around the
    // edge. Hence the last two points change places: 0, 1, 3, 2.
    const Case cases[] = {
        {0x28, 4, D3DPT_TRIANGLEFAN, 4, {0, 1, 3, 2}},
        {0x38, 7, D3DPT_TRIANGLEFAN, 4, {0, 1, 3, 2}},
        {0x40, 2, D3DPT_LINELIST, 2, {0, 1}},
        {0x48, 4, D3DPT_LINESTRIP, 3, {0, 1, 2}},     // lines of three and four points: every segment
        {0x4C, 5, D3DPT_LINESTRIP, 4, {0, 1, 2, 3}},
        {0x58, 6, D3DPT_LINESTRIP, 3, {0, 1, 2}},
        {0x5C, 8, D3DPT_LINESTRIP, 4, {0, 1, 2, 3}},
    };
    for (const Case &c : cases) {
        const PrimitiveFamily &family = FamilyOf(c.code);
        // One word more than the case names is added. It and the places not written below keep the
        // filler value.
        std::vector<uint32_t> words(1 + c.words + 1, 0x55555555);
        words[0] = Code(c.code, 50, 60, 70);
        for (int i = 0; i < family.points; i++) {
            // The stride is in bytes. With a stride of 8, point 1 has its position in words[3] and
            // its own colour just before it in words[2]; point 0 takes its colour from the code
            // word.
            int at = (family.stride * i) / 4;
            words[1 + at] = XY(10 * (i + 1), 100 + i);
            if (family.gouraud && i > 0) {
                words[at] = Code(0, (uint8_t)(i * 40), 0, 0);
            }
        }
        PacketWords p;
        for (uint32_t w : words) {
            p << w;
        }
        device.ClearCalls();
        Render(p.Finish());
        ASSERT_EQ(1u, Draws().size()) << std::hex << (int)c.code;
        EXPECT_EQ(c.type, (int)Draws()[0]->args[0]) << std::hex << (int)c.code;
        std::vector<D3DTLVERTEX> v = Vertices(0);
        ASSERT_EQ((size_t)c.count, v.size()) << std::hex << (int)c.code;
        for (int i = 0; i < c.count; i++) {
            // The points lie at x = 10, 20, 30 and 40 and are doubled by the shift, so each x
            // names the point it came from. That is how the drawing order is checked.
            EXPECT_EQ(20.0f * (c.order[i] + 1), v[i].sx) << std::hex << (int)c.code << " " << i;
            uint32_t colour = family.gouraud && c.order[i] > 0 ? Rgb(c.order[i] * 40, 0, 0) : Rgb(50, 60, 70);
            EXPECT_EQ(colour, v[i].color) << std::hex << (int)c.code << " " << i;
        }
    }
}

TEST_F(WithOlderRuntime, TilesAndSprites)
{
    CurrentTexturePage = 5;  // the drawing environment's page for sprites
    struct Case {
        uint8_t code;
        std::vector<uint32_t> words;
        float left, top, right, bottom;
        int count;
    };
    // A size comes either from the packet's last word or from the code itself. 0x70 is 8 x 8, so x
    // runs from 1 to 9 and on the screen from 2 to 18; 0x7C is 16 x 16 and ends at 34. The single
    // dot 0x68 is drawn as one triangle whose third point is the lower right corner.
    const Case cases[] = {
        {0x68, {XY(3, 4)}, 6, 8, 8, 10, 3},
        {0x60, {XY(10, 20), XY(30, 5)}, 20, 40, 80, 50, 4},
        {0x64, {XY(10, 20), UV(0, 0, 4160), XY(16, 16)}, 20, 40, 52, 72, 4},
        {0x70, {XY(1, 2)}, 2, 4, 18, 20, 4},
        {0x7C, {XY(1, 2), UV(0, 0, 4160)}, 2, 4, 34, 36, 4},
    };
    for (const Case &c : cases) {
        PacketWords p;
        p << Code(c.code, 9, 8, 7);
        for (uint32_t w : c.words) {
            p << w;
        }
        device.ClearCalls();
        Render(p.Finish());
        ASSERT_EQ(1u, Draws().size()) << std::hex << (int)c.code;
        std::vector<D3DTLVERTEX> v = Vertices(0);
        ASSERT_EQ((size_t)c.count, v.size());
        EXPECT_EQ(c.left, v[0].sx);
        EXPECT_EQ(c.top, v[0].sy);
        EXPECT_EQ(c.right, v[2].sx);
        EXPECT_EQ(c.bottom, v[2].sy);
        EXPECT_EQ(c.count == 3 ? D3DPT_TRIANGLELIST : D3DPT_TRIANGLEFAN, (int)Draws()[0]->args[0]);
        EXPECT_EQ(Rgb(9, 8, 7), v[0].color);
    }
    // The last sprite took the environment's page and its packet's colour table
    // (an untextured primitive leaves no page current).
    EXPECT_EQ(5u, CurrentPage);
    // The colour table is the upper half of the sprite's texture word, while the page is not in
    // the packet at all.
    EXPECT_EQ(4160u, CurrentClut);
}

TEST_F(WithOlderRuntime, TexturePositionsFollowThePagesSize)
{
    // A 4-bit page 256 texels across, and one 100 across.
    std::vector<uint16_t> texels(64 * 8);
    // One 16-bit word holds four 4-bit texels, so 64 words make a row of 256. The second load goes
    // to x = 64, which is the next page, number 1.
    LoadTPage(texels.data(), 0, 0, 0, 0, 256, 8);
    LoadTPage(texels.data(), 0, 0, 64, 0, 100, 8);
    struct Case {
        uint32_t page;
        int u, w;
        float left, right;
    };
    // A tenth of a texel is added before dividing by the page's width: u = 16 gives 16.1 / 256.
    // For u = 224 and w = 32 the right edge would be 256, but it is held at 255 and becomes 255.1
    // / 256.
    const Case cases[] = {
        {0, 16, 32, 16.1f / 256, 48.1f / 256},
        {0, 224, 32, 224.1f / 256, 255.1f / 256},  // u + w = 256 holds at the table's end
        {1, 10, 20, 10.1f / 100, 30.1f / 100},     // no table for 100: computed
    };
    for (const Case &c : cases) {
        CurrentTexturePage = c.page;
        PacketWords p;
        device.ClearCalls();
        Render((p << Code(0x64, 128, 128, 128) << XY(0, 0) << UV(c.u, 0, 0) << XY(c.w, 8)).Finish());
        std::vector<D3DTLVERTEX> v = Vertices(0);
        EXPECT_FLOAT_EQ(c.left, v[0].tu) << c.page << " " << c.u;
        EXPECT_FLOAT_EQ(c.right, v[1].tu) << c.page << " " << c.u;
        // The page is 8 texels high, so the top edge v = 0 is 0.1 / 8. The height, like the width,
        // is that of the loaded page.
        EXPECT_FLOAT_EQ(0.1f / 8, v[0].tv);
    }
}

TEST_F(WithOlderRuntime, TextureAndShadeModeSentOnlyWhenTheyChange)
{
    PacketWords a, b, g;
    uint8_t *first = (a << Code(0x24, 1, 1, 1) << XY(0, 0) << UV(0, 0, 4160) << XY(9, 0) << UV(0, 0, 7)
                        << XY(0, 9) << UV(0, 0, 0)).Finish();
    // Same page word and same colour table as the first triangle, with only the colour and the
    // points changed. There is thus no reason for a second SetTexture or shade mode.
    uint8_t *second = (b << Code(0x24, 2, 2, 2) << XY(5, 0) << UV(0, 0, 4160) << XY(9, 5) << UV(0, 0, 7)
                         << XY(5, 9) << UV(0, 0, 0)).Finish();
    uint8_t *gouraud = (g << Code(0x30, 1, 1, 1) << XY(0, 0) << Code(0, 2, 2, 2) << XY(9, 0)
                          << Code(0, 3, 3, 3) << XY(0, 9)).Finish();
    Render(first);
    Render(second);
    EXPECT_EQ(1u, device.Count("SetTexture"));
    EXPECT_EQ((std::vector<uint32_t>{D3DSHADE_FLAT}), States("SetRenderState", D3DRENDERSTATE_SHADEMODE));
    // This packet changes both things at once: the shading goes to Gouraud, and the absence of a
    // texture must reach the device, or the triangle would be drawn with the one before it.
    Render(gouraud);
    EXPECT_EQ((std::vector<uint32_t>{D3DSHADE_FLAT, D3DSHADE_GOURAUD}),
              States("SetRenderState", D3DRENDERSTATE_SHADEMODE));
    // Untextured now: the texture is taken off once.
    EXPECT_EQ(2u, device.Count("SetTexture"));
    EXPECT_EQ(nullptr, device.Last("SetTexture")->texture);
}

TEST_F(WithOlderRuntime, BlendsFor2DAndModels)
{
    PacketWords t1, t2;
    uint8_t *tile = (t1 << Code(0x60, 1, 1, 1) << XY(0, 0) << XY(4, 4)).Finish();
    // The blend starts as BLEND_NONE, so the first tile sends it and the second finds it already
    // set.
    Render(tile);
    Render(tile);
    EXPECT_EQ((std::vector<uint32_t>{D3DTBLEND_ADD}), States("SetRenderState", D3DRENDERSTATE_TEXTUREMAPBLEND));
    // A model packet: modulate, then additive again for the next tile.
    GroupDrawPacket model = {};
    model.tag = MakeTag(13, PACKET_END);
    model.code = CODE_GROUP;
    model.stamp = 7;
    // With no batch behind it the group draws nothing, yet the model packet still switches the
    // blend to modulate. The next tile must then ask for the additive one again.
    uint32_t group = COMPILED_BIT;  // compiled, but to no batch
    model.item = (uint32_t)(uintptr_t)&group;
    Render((uint8_t *)&model);
    Render(tile);
    EXPECT_EQ((std::vector<uint32_t>{D3DTBLEND_ADD, D3DTBLEND_MODULATE, D3DTBLEND_ADD}),
              States("SetRenderState", D3DRENDERSTATE_TEXTUREMAPBLEND));

    // A device that refuses the additive blend gets decal.
    TextureBlend = BLEND_NONE;
    // Forgetting the blend makes the tile send it again. While result is 1 the device's calls
    // report failure, so the renderer goes on from ADD to DECAL.
    device.ClearCalls();
    device.result = 1;
    Render(tile);
    device.result = 0;
    EXPECT_EQ((std::vector<uint32_t>{D3DTBLEND_ADD, D3DTBLEND_DECAL}),
              States("SetRenderState", D3DRENDERSTATE_TEXTUREMAPBLEND));
}

TEST_F(WithOlderRuntime, TheModelMatrixIsLoadedOnlyOnANewStamp)
{
    GroupDrawPacket model = {};
    model.tag = MakeTag(13, PACKET_END);
    model.code = CODE_BATCH;
    model.matrix = GeomMatrix{{{0, 4096, 0}, {-4096, 0, 0}, {0, 0, 2048}}, 0, {5, -6, 700}};
    // Only the stamp decides, as the matrix stays the same throughout. It is compared with the
    // last one loaded and not with older ones, so 1, 1, 2, 2, 1 loads three times.
    for (uint32_t stamp : {1u, 1u, 2u, 2u, 1u}) {
        model.stamp = stamp;
        Render((uint8_t *)&model);
    }
    std::vector<const FakeCall *> loads = device.All("SetWorldTransform");
    ASSERT_EQ(3u, loads.size());
    D3DMATRIX m;
    memcpy(&m, loads[0]->data.data(), sizeof m);
    // Rows and columns of the console's matrix exchanged, the translation below.
    EXPECT_EQ(0.0f, m._11);
    // The -4096 in the second row, first column arrives in _12 as -1, and the 2048 in the corner
    // becomes 2048 / 4096 = 0.5. The translation is not divided.
    EXPECT_EQ(-1.0f, m._12);
    EXPECT_EQ(1.0f, m._21);
    EXPECT_EQ(0.5f, m._33);
    EXPECT_EQ(5.0f, m._41);
    EXPECT_EQ(-6.0f, m._42);
    EXPECT_EQ(700.0f, m._43);
    EXPECT_EQ(1.0f, m._44);
    EXPECT_EQ(0.0f, m._14);
    EXPECT_EQ(1, ModelMatrixId);
}

TEST_F(WithOlderRuntime, TheSpriteRecord)
{
    SpritePacket packet = {};
    packet.tag = MakeTag(10, PACKET_END);
    packet.code = CODE_SPRITE;
    SpriteRecord &r = packet.record;
    // A size of 16 x 8 at (30, 40), turning centre (8, 4), both scales 4096, which stands for 1,
    // and no rotation yet.
    r = SpriteRecord{0, 30, 40, 16, 8, 10, 0, 0, 32, 480, 9, 8, 7, 0, 8, 4, 4096, 4096, 0};
    r.attribute = SPRITE_HIDDEN;
    Render((uint8_t *)&packet);
    EXPECT_TRUE(Draws().empty());

    r.attribute = 0;  // no turning: the rectangle at (x, y), the centre not used
    Render((uint8_t *)&packet);
    ASSERT_EQ(1u, Draws().size());
    std::vector<D3DTLVERTEX> v = Vertices(0);
    // The left edge is 30 doubled, the right edge (30 + 16) * 2 = 92 and the lower edge (40 + 8) *
    // 2 = 96.
    EXPECT_EQ(60.0f, v[0].sx);
    EXPECT_EQ(80.0f, v[0].sy);
    EXPECT_EQ(92.0f, v[2].sx);
    EXPECT_EQ(96.0f, v[2].sy);
    EXPECT_EQ(10u, CurrentPage);
    EXPECT_EQ(480u * 64 + 2, CurrentClut);  // CLUT x 32 is its third 16-pixel cell

    // A quarter turn about the centre (8, 4), scaled by 1.
    r.attribute = SPRITE_ROTATE;
    // The angle is in degrees with 12 fraction bits, so 90 * 4096 is a quarter turn.
    r.rotation = 90 * 4096;
    device.ClearCalls();
    Render((uint8_t *)&packet);
    v = Vertices(0);
    // With turning, (x, y) is where the centre lands, not the corner. The upper left corner lies
    // at (-8, -4) from the centre and turns to (-4, 8), which gives (26, 48) and, doubled, (52,
    // 96). The tolerance allows for rounding in the sine and cosine.
    EXPECT_NEAR(2 * (30 + (-8) * 0 + (-4) * 1), v[0].sx, 0.01);
    EXPECT_NEAR(2 * (40 + (-4) * 0 - (-8) * 1), v[0].sy, 0.01);

    // A sprite without width is dropped before any device draw, even when it is to be turned.
    r.w = 0;
    device.ClearCalls();
    Render((uint8_t *)&packet);
    EXPECT_TRUE(Draws().empty());
}

TEST_F(WithOlderRuntime, CodesWithoutARendererDrawNothing)
{
    for (int code : {0x80, 0xA0, 0xC0, 0xE0, 0xE1, 0xE2, 0xE9, 0xF2, 0xF8, 0xF9, 0xFB, 0xFF}) {
        PacketWords p;
        // Each packet has three words after its tag: the code word and two zeros. Length matters
        // as well as the code, because 0xE2 has two meanings.
        Render((p << Code((uint8_t)code, 1, 2, 3) << 0 << 0).Finish());
    }
    EXPECT_TRUE(Draws().empty());
    // 0xE2 this short is a texture window, not a model list: no matrix read.
    EXPECT_EQ(0u, device.Count("SetWorldTransform"));
}

TEST_F(WithOlderRuntime, VertexRecordsDrawAs3DVertices)
{
    // The handles go into the packet where positions would be. The renderer finds the records
    // through them and draws untransformed vertices, so the coordinates arrive as they were
    // stored, without display shift.
    uint32_t a = MakeVertexRecord(10, 20, 300), b = MakeVertexRecord(-10, 20, 300), c = MakeVertexRecord(0, -5, 310);
    PacketWords p;
    Render((p << Code(0x20, 40, 50, 60) << a << b << c).Finish());
    ASSERT_EQ(1u, Draws().size());
    EXPECT_EQ(D3DVT_LVERTEX, (int)Draws()[0]->args[1]);
    std::vector<D3DLVERTEX> v = device.LVertices(*Draws()[0]);
    ASSERT_EQ(3u, v.size());
    EXPECT_EQ(-10.0f, v[1].x);
    EXPECT_EQ(-5.0f, v[2].y);
    EXPECT_EQ(310.0f, v[2].z);
    EXPECT_EQ(Rgb(40, 50, 60), v[0].color);
    // Under an identity model transform, no model matrix loaded.
    D3DMATRIX m;
    memcpy(&m, device.Last("SetWorldTransform")->data.data(), sizeof m);
    EXPECT_EQ(1.0f, m._11);
    EXPECT_EQ(0.0f, m._41);
    // No model stamp may be noted here, because the device now holds the identity. A model packet
    // that follows must load its own matrix.
    EXPECT_EQ(-1, ModelMatrixId);

    // A handle naming a place outside the packet area draws nothing.
    device.ClearCalls();
    PacketWords q;
    // One bad handle among three is enough to drop the whole triangle, although the other two
    // records are valid.
    Render((q << Code(0x20, 40, 50, 60) << a << 0xAAAFFFF0u << c).Finish());
    EXPECT_TRUE(Draws().empty());
}

// --- Compiled lists ------------------------------------------------------------------------------------------
struct ListWords {
    // Two words stand before the first operation, and each operation takes four: its code and
    // three arguments. Unused arguments are 0.
    std::vector<int32_t> words{0, 0};
    ListWords &operator()(int32_t op, int32_t a = 0, int32_t b = 0, int32_t c = 0)
    {
        words.insert(words.end(), {op, a, b, c});
        return *this;
    }
    uint32_t Finish()
    {
        // The address returned is that of the vector's own storage, so the object must outlive
        // ExecuteBatch and nothing may be added to it afterwards.
        words.push_back(BATCH_END);
        return (uint32_t)(uintptr_t)words.data();
    }
};

TEST_F(WithOlderRuntime, CompiledListsSetTheMaterialsColours)
{
    // A list holding only the end mark makes no device call at all, so the material is not sent
    // for nothing.
    ListWords empty;
    ExecuteBatch(empty.Finish());
    EXPECT_TRUE(device.calls.empty());

    static D3DVERTEX vertices[3];
    ListWords list;
    // Colours are divided by 255: 255, 51, 0 becomes 1.0, 0.2, 0.0. Diffuse and ambient get the
    // same values, with an alpha of 1 in the ambient part.
    list(BATCH_SHADING, SHADE_GOURAUD)(BATCH_COLOUR, 255, 51, 0)
        (BATCH_TRIANGLES, VERTEX_LIT, (int32_t)(uintptr_t)vertices, 3);
    ExecuteBatch(list.Finish());
    // A reference, not a copy: the checks after the textured list read the values which that list
    // has put into the same material.
    const D3DMATERIAL &m = DrawMaterial->values;
    EXPECT_FLOAT_EQ(1.0f, m.diffuse.r);
    EXPECT_FLOAT_EQ(0.2f, m.diffuse.g);
    EXPECT_FLOAT_EQ(0.2f, m.ambient.g);
    EXPECT_FLOAT_EQ(1.0f, m.ambient.a);
    EXPECT_EQ((std::vector<uint32_t>{D3DSHADE_GOURAUD}), States("SetRenderState", D3DRENDERSTATE_SHADEMODE));
    ASSERT_EQ(1u, Draws().size());
    // The list's vertices go to the device by address, without being copied or converted, followed
    // by their count and flags of 0.
    EXPECT_EQ((std::vector<uint32_t>{D3DPT_TRIANGLELIST, D3DVT_VERTEX, (uint32_t)(uintptr_t)vertices, 3, 0}),
              Draws()[0]->args);
    EXPECT_EQ(nullptr, device.Last("SetTexture")->texture);

    // A textured state: the page's texture, colours of 1.5.
    std::vector<uint16_t> texels(64 * 8);
    // Page 0 must have a texture before the list runs, since the check below compares the surface
    // set on the device with the one this page owns.
    LoadTPage(texels.data(), 0, 0, 0, 0, 256, 8);
    ListWords textured;
    textured(BATCH_TEXTURE, 0, 0, 30720);
    device.ClearCalls();
    ExecuteBatch(textured.Finish());
    EXPECT_FLOAT_EQ(1.5f, m.diffuse.r);
    EXPECT_FLOAT_EQ(1.5f, m.ambient.b);
    ASSERT_TRUE(device.Last("SetTexture"));
    EXPECT_EQ(PageTextures[0].texture->surface, device.Last("SetTexture")->texture);
    // Afterwards the renderers select again.
    EXPECT_NE(0u, CurrentPage);

    ListWords off;
    off(BATCH_TEXTURE_OFF);
    device.ClearCalls();
    ExecuteBatch(off.Finish());
    EXPECT_EQ(nullptr, device.Last("SetTexture")->texture);
    // The material is selected on the device once for the list, even though nothing is drawn with
    // it.
    EXPECT_EQ(1u, States("SetLightState", D3DLIGHTSTATE_MATERIAL).size());
}
