// Sprite records and cell-map backgrounds from the runtime's packets.
#include "fixture.h"

class Records : public WithRenderer {
protected:
    static const uint32_t Page = 5, Clut = 480 * 64;  // colour table at (0, 480)
    void SetUp() override
    {
        WithRenderer::SetUp();
        FillPage4(Page);
        FillClut(Clut, 1);
        Cache(Page, Clut, 0, 0, 63, 63);
    }
    SpriteRecord Sprite() const
    {
        SpriteRecord s = {};
        s.x = 100, s.y = 50, s.w = 32, s.h = 16;
        s.page = Page;
        s.u = 8, s.v = 0;
        s.clutX = 0, s.clutY = 480;
        s.anchorX = 16, s.anchorY = 8;
        s.scaleX = s.scaleY = 4096;
        return s;
    }
    static float Edge(int texel) { return (texel + 0.1f) / 64; }
};

TEST_F(Records, SpriteRecordCoversItsAnchoredRectangle)
{
    SpriteRecord s = Sprite();
    RenderSpriteRecord(&s);
    ASSERT_EQ(Draws().size(), 1u);
    EXPECT_EQ(Draws()[0]->args[0], (uint32_t)D3DPT_TRIANGLEFAN);
    std::vector<D3DTLVERTEX> v = Vertices(0);
    const float x[4] = {168, 232, 232, 168}, y[4] = {84, 84, 116, 116};
    const float u[4] = {Edge(8), Edge(40), Edge(40), Edge(8)}, t[4] = {Edge(0), Edge(0), Edge(16), Edge(16)};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(v[i].sx, x[i]) << i;
        EXPECT_EQ(v[i].sy, y[i]) << i;
        EXPECT_FLOAT_EQ(v[i].tu, u[i]) << i;
        EXPECT_FLOAT_EQ(v[i].tv, t[i]) << i;
        EXPECT_EQ(v[i].color, 0xFFFFFFFFu);
    }
    EXPECT_EQ(device.Last("SetTexture")->texture, TextureOf(Page, Clut));
    EXPECT_EQ(ModeState, MODE_FLAT_TEXTURED);

    // Flipped left to right: the left vertices take the texel at u + width.
    device.ClearCalls();
    s.attribute = SPRITE_FLIP_X | SPRITE_FLIP_Y;
    RenderSpriteRecord(&s);
    v = Vertices(0);
    EXPECT_FLOAT_EQ(v[0].tu, Edge(40));
    EXPECT_FLOAT_EQ(v[1].tu, Edge(8));
    EXPECT_FLOAT_EQ(v[0].tv, Edge(16));
    EXPECT_EQ(device.Count("SetTexture"), 0u);  // the selection stands
}

TEST_F(Records, SpriteRecordTurnsAboutItsAnchor)
{
    SpriteRecord s = Sprite();
    s.attribute = SPRITE_ROTATE;
    s.rotation = 90 * 4096;
    RenderSpriteRecord(&s);
    ASSERT_EQ(Draws().size(), 1u);
    std::vector<D3DTLVERTEX> v = Vertices(0);
    // The top-left corner (-16, -8) lands at console (92, 66).
    EXPECT_FLOAT_EQ(v[0].sx, 184.0f);
    EXPECT_FLOAT_EQ(v[0].sy, 132.0f);
    // Bottom-right (16, 8) lands at (108, 34).
    EXPECT_FLOAT_EQ(v[2].sx, 216.0f);
    EXPECT_FLOAT_EQ(v[2].sy, 68.0f);

    // Twice the size.
    device.ClearCalls();
    s.scaleX = s.scaleY = 8192;
    s.rotation = 0;
    RenderSpriteRecord(&s);
    v = Vertices(0);
    EXPECT_FLOAT_EQ(v[0].sx, 2 * (100 - 32.0f));
    EXPECT_FLOAT_EQ(v[2].sy, 2 * (50 + 16.0f));
}

TEST_F(Records, HiddenAndEmptySpriteRecordsDrawNothing)
{
    SpriteRecord hidden = Sprite(), narrow = Sprite(), flat = Sprite();
    hidden.attribute = SPRITE_HIDDEN;
    narrow.w = 0;
    flat.h = 0;
    for (SpriteRecord *s : {&hidden, &narrow, &flat}) {
        RenderSpriteRecord(s);
    }
    EXPECT_EQ(Draws().size(), 0u);
}

// A map of 20 x 2 cells of 16 x 16 pixels; every cell shows cell record 0
// except position (2, 0), which is empty.
class Backgrounds : public Records {
protected:
    void SetUp() override
    {
        Records::SetUp();
        cells[0] = {0, 0, (uint16_t)Clut, 0, (uint16_t)Page};
        cells[1] = {16, 0, (uint16_t)Clut, 1, (uint16_t)Page};
        for (uint16_t &i : index) {
            i = 0;
        }
        index[2] = CELL_EMPTY;
        map = {16, 16, 20, 2, 0, cells, index};
        bg = {};
        bg.x = 0, bg.y = 0, bg.w = 64, bg.h = 16;
        bg.map = &map;
    }
    CellRecord cells[2];
    uint16_t index[40];
    CellMapRecord map;
    BackgroundRecord bg;
};

TEST_F(Backgrounds, CellsAreDrawnRowByRowLeavingEmptyPositions)
{
    RenderBackground(&bg);
    // Four columns of one row, the third empty.
    ASSERT_EQ(Draws().size(), 3u);
    const float left[3] = {0, 32, 96};
    for (int i = 0; i < 3; i++) {
        std::vector<D3DTLVERTEX> v = Vertices(i);
        EXPECT_EQ(v[0].sx, left[i]) << i;
        EXPECT_EQ(v[1].sx, left[i] + 32) << i;
        EXPECT_EQ(v[2].sy, 32.0f) << i;
        EXPECT_FLOAT_EQ(v[0].tu, Edge(0)) << i;
        EXPECT_FLOAT_EQ(v[1].tu, Edge(16)) << i;
    }
}

TEST_F(Backgrounds, ScrollIsReducedIntoTheMapAndWraps)
{
    bg.scrollX = -10;
    bg.w = 26;
    RenderBackground(&bg);
    EXPECT_EQ(bg.scrollX, 310);
    // Column 19 shows its last 10 pixels, then column 0 whole: 10 + 16 = 26.
    ASSERT_EQ(Draws().size(), 2u);
    std::vector<D3DTLVERTEX> first = Vertices(0), second = Vertices(1);
    EXPECT_EQ(first[0].sx, 0.0f);
    EXPECT_EQ(first[1].sx, 20.0f);
    EXPECT_FLOAT_EQ(first[0].tu, Edge(6));
    EXPECT_FLOAT_EQ(first[1].tu, Edge(16));
    EXPECT_EQ(second[0].sx, 20.0f);
    EXPECT_EQ(second[1].sx, 52.0f);

    // A flipped cell mirrors its partial texels; a last partial column shows
    // the start of its cell.
    device.ClearCalls();
    index[19] = 1;
    bg.scrollX = 54;  // column 3 from pixel 6: 10 pixels, then 1 whole, then 4
    bg.w = 30;
    RenderBackground(&bg);
    ASSERT_EQ(Draws().size(), 3u);
    EXPECT_FLOAT_EQ(Vertices(0)[0].tu, Edge(6));
    EXPECT_FLOAT_EQ(Vertices(2)[1].tu, Edge(4));
    EXPECT_EQ(Vertices(2)[1].sx, 60.0f);

    device.ClearCalls();
    bg.scrollX = 310;  // column 19, flipped: left u + cw - xo, right u
    bg.w = 10;
    RenderBackground(&bg);
    ASSERT_EQ(Draws().size(), 1u);
    EXPECT_FLOAT_EQ(Vertices(0)[0].tu, Edge(16 + 10));
    EXPECT_FLOAT_EQ(Vertices(0)[1].tu, Edge(16));
}

TEST_F(Backgrounds, MapsWithoutCellsAndHiddenBackgroundsDrawNothing)
{
    map.mapWidth = 0;
    bg.scrollX = 5;
    RenderBackground(&bg);
    map.mapWidth = 20;
    map.mapHeight = 0;
    RenderBackground(&bg);
    map.mapHeight = 2;
    bg.attribute = SPRITE_HIDDEN;
    RenderBackground(&bg);
    EXPECT_EQ(Draws().size(), 0u);
}

TEST_F(Backgrounds, TheModeBitsOfTheAttributeJoinThePage)
{
    bg.attribute = 1u << 24;  // semi-transparency mode 1 into page bits 6-7
    bg.w = 16;
    ForgetSelection();
    RenderBackground(&bg);
    ASSERT_EQ(Draws().size(), 1u);
    // Bits 24-25 of the attribute become bits 6-7 of the page selected.
    EXPECT_EQ(Selection.page, (int)(Page | 0x40));
}
