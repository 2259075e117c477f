// Console primitives as the device receives them: primitive types, vertex
// positions and colours, texture coordinates and the render states sent.
#include "fixture.h"

namespace {

struct Point { int x, y; };

// The points and colours run in parallel, one pair per device vertex, so the length of points is
// also the vertex count the test expects.
struct UntexturedCase {
    const char *name;
    std::vector<uint32_t> body;      // the words after the tag
    D3DPRIMITIVETYPE type;
    std::vector<Point> points;       // console positions in the order drawn
    std::vector<uint32_t> colours;   // device colours in the order drawn
    DWORD shade;                     // 1 flat, 2 gouraud
};

// These carry a zero command code, so a word can be joined with a code such as 0x30000000 to open
// a packet, or stand alone as the colour of a later vertex.
const uint32_t R = Code(0, 0x80, 0, 0), G = Code(0, 0, 0x80, 0), B = Code(0, 0, 0, 0x80), W = Code(0, 0xFF, 0xFF, 0xFF);
// The device colours for the words above. 0x80 doubled is 0x100, held at 0xFF, so R becomes full
// red; W also saturates to white.
const uint32_t Red = 0xFFFF0000, Green = 0xFF00FF00, Blue = 0xFF0000FF, White = 0xFFFFFFFF;
const uint32_t Odd = 0xFFFF80FF;  // (0x80, 0x40, 0xFF) doubled and saturated

// Quads arrive as two rows and leave as a fan, so console points 0, 1, 2, 3 become device vertices
// 0, 1, 3, 2. In PolyG4 this puts the fourth point's white before the third point's blue. The end
// word of the longer lines gives no vertex: LineF3 has three points and three vertices.
std::vector<UntexturedCase> UntexturedCases()
{
    // A Tile carries its size, so (100, 50) with 40 x 20 ends at (140, 70). The other tiles have a
    // size fixed by their code: Tile8 at (7, 8) reaches (15, 16). Tile1 is expected as a single
    // triangle rather than a fan.
    return {
        {"PolyF3", {Code(0x20, 0x80, 0x40, 0xFF), XY(10, 20), XY(30, 40), XY(50, 60)},
         D3DPT_TRIANGLELIST, {{10, 20}, {30, 40}, {50, 60}}, {Odd, Odd, Odd}, 1},
        {"PolyF3 semi-transparent is opaque", {Code(0x22, 0x80, 0x40, 0xFF), XY(10, 20), XY(30, 40), XY(50, 60)},
         D3DPT_TRIANGLELIST, {{10, 20}, {30, 40}, {50, 60}}, {Odd, Odd, Odd}, 1},
        {"PolyF4", {Code(0x28, 0x80, 0x40, 0xFF), XY(0, 0), XY(10, 0), XY(0, 10), XY(10, 10)},
         D3DPT_TRIANGLEFAN, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {Odd, Odd, Odd, Odd}, 1},
        {"PolyG3", {R | 0x30000000, XY(1, 2), G, XY(3, 4), B, XY(5, 6)},
         D3DPT_TRIANGLELIST, {{1, 2}, {3, 4}, {5, 6}}, {Red, Green, Blue}, 2},
        {"PolyG4", {R | 0x38000000, XY(0, 0), G, XY(10, 0), B, XY(0, 10), W, XY(10, 10)},
         D3DPT_TRIANGLEFAN, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {Red, Green, White, Blue}, 2},
        {"LineF2", {Code(0x40, 0x80, 0x40, 0xFF), XY(-5, 7), XY(300, 230)},
         D3DPT_LINELIST, {{-5, 7}, {300, 230}}, {Odd, Odd}, 1},
        {"LineF2 0x44", {Code(0x44, 0x80, 0x40, 0xFF), XY(1, 1), XY(2, 2)},
         D3DPT_LINELIST, {{1, 1}, {2, 2}}, {Odd, Odd}, 1},
        {"LineF3", {Code(0x48, 0x80, 0x40, 0xFF), XY(1, 1), XY(2, 2), XY(3, 1), LINE_END_WORD},
         D3DPT_LINESTRIP, {{1, 1}, {2, 2}, {3, 1}}, {Odd, Odd, Odd}, 1},
        {"LineF4", {Code(0x4C, 0x80, 0x40, 0xFF), XY(1, 1), XY(2, 2), XY(3, 1), XY(4, 4), LINE_END_WORD},
         D3DPT_LINESTRIP, {{1, 1}, {2, 2}, {3, 1}, {4, 4}}, {Odd, Odd, Odd, Odd}, 1},
        {"LineG2", {R | 0x50000000, XY(1, 1), B, XY(9, 9)},
         D3DPT_LINELIST, {{1, 1}, {9, 9}}, {Red, Blue}, 2},
        {"LineG3", {R | 0x58000000, XY(1, 1), G, XY(2, 2), B, XY(3, 3), LINE_END_WORD},
         D3DPT_LINESTRIP, {{1, 1}, {2, 2}, {3, 3}}, {Red, Green, Blue}, 2},
        {"LineG4", {R | 0x5C000000, XY(1, 1), G, XY(2, 2), B, XY(3, 3), W, XY(4, 4), LINE_END_WORD},
         D3DPT_LINESTRIP, {{1, 1}, {2, 2}, {3, 3}, {4, 4}}, {Red, Green, Blue, White}, 2},
        {"Tile", {Code(0x60, 0x80, 0x40, 0xFF), XY(100, 50), XY(40, 20)},
         D3DPT_TRIANGLEFAN, {{100, 50}, {140, 50}, {140, 70}, {100, 70}}, {Odd, Odd, Odd, Odd}, 1},
        {"Tile1", {Code(0x68, 0x80, 0x40, 0xFF), XY(7, 8)},
         D3DPT_TRIANGLELIST, {{7, 8}, {8, 8}, {8, 9}}, {Odd, Odd, Odd}, 1},
        {"Tile1 0x6C", {Code(0x6C, 0x80, 0x40, 0xFF), XY(7, 8)},
         D3DPT_TRIANGLELIST, {{7, 8}, {8, 8}, {8, 9}}, {Odd, Odd, Odd}, 1},
        {"Tile8", {Code(0x70, 0x80, 0x40, 0xFF), XY(7, 8)},
         D3DPT_TRIANGLEFAN, {{7, 8}, {15, 8}, {15, 16}, {7, 16}}, {Odd, Odd, Odd, Odd}, 1},
        {"Tile16", {Code(0x78, 0x80, 0x40, 0xFF), XY(7, 8)},
         D3DPT_TRIANGLEFAN, {{7, 8}, {23, 8}, {23, 24}, {7, 24}}, {Odd, Odd, Odd, Odd}, 1},
    };
}

}  // namespace

class Primitives : public WithRenderer {};

TEST_F(Primitives, UntexturedKindsSendTheirVerticesAndColours)
{
    for (const UntexturedCase &c : UntexturedCases()) {
        SCOPED_TRACE(c.name);
        // Calls from the previous case have to go, as the checks below take draw 0 and expect
        // exactly one.
        device.ClearCalls();
        // A mode left over from the previous case could match this one and hide a missing update.
        ModeState = MODE_UNSET;
        // Starting from a blend that is not opaque means this primitive has to turn blending off
        // itself for the check below to hold.
        CurrentBlend = BLEND_ALPHA_TEXTURE;
        // That leaves nothing to unbind, which is why the last check expects no SetTexture at all.
        Selection.page = -1;  // no texture on the device
        PacketWords packet;
        for (uint32_t word : c.body) {
            packet << word;
        }
        RenderPacket(packet.Finish());

        ASSERT_EQ(Draws().size(), 1u);
        const FakeCall &draw = *Draws()[0];
        EXPECT_EQ(draw.args[0], (uint32_t)c.type);
        EXPECT_EQ(draw.args[1], (uint32_t)D3DVT_TLVERTEX);
        // The loop below indexes the vertices by the expected points, so a wrong count has to stop
        // the test here.
        ASSERT_EQ(draw.args[3], c.points.size());
        std::vector<D3DTLVERTEX> v = Vertices(0);
        for (size_t i = 0; i < c.points.size(); i++) {
            // Console positions are doubled on their way to the device, with the sign kept: x -5
            // of LineF2 becomes -10. The products are whole numbers, so exact comparison of floats
            // holds.
            EXPECT_EQ(v[i].sx, 2.0f * c.points[i].x) << i;
            EXPECT_EQ(v[i].sy, 2.0f * c.points[i].y) << i;
            EXPECT_EQ(v[i].color, c.colours[i]) << i;
            EXPECT_EQ(v[i].sz, 0.0001f);
            EXPECT_EQ(v[i].rhw, 0.0001f);
        }
        // Opaque, untextured, and the shade mode of the kind.
        EXPECT_EQ(device.renderStates[D3DRENDERSTATE_ALPHABLENDENABLE], 0u);
        EXPECT_EQ(device.renderStates[D3DRENDERSTATE_SHADEMODE], c.shade);
        // The renderer compares against ModeState before it sends a shade mode, so it has to agree
        // with what the device was last told.
        EXPECT_EQ(ModeState, c.shade == 1 ? MODE_FLAT : MODE_GOURAUD);
        EXPECT_EQ(device.Count("SetTexture"), 0u);
    }
}

TEST_F(Primitives, ShadeModeAndTextureAreSentOnlyWhenTheyChange)
{
    // The forgotten selection has to differ from "no texture": the first polygon then sends one
    // null texture, and the other two find page -1 and send nothing.
    ForgetSelection();  // a new frame: the device may hold last frame's texture
    PacketWords packet;
    packet << Code(0x20, 1, 2, 3) << XY(0, 0) << XY(1, 0) << XY(0, 1)
           << Code(0x20, 1, 2, 3) << XY(0, 0) << XY(1, 0) << XY(0, 1)
           << (R | 0x30000000) << XY(1, 2) << G << XY(3, 4) << B << XY(5, 6);
    RenderPacket(packet.Finish());

    EXPECT_EQ(Draws().size(), 3u);
    std::vector<const FakeCall *> shades = device.All("SetShadeMode");
    // Flat, flat, gouraud makes two changes, since the second polygon finds the flat mode already
    // set.
    ASSERT_EQ(shades.size(), 2u);
    EXPECT_EQ(shades[0]->args[0], (uint32_t)D3DSHADE_FLAT);
    EXPECT_EQ(shades[1]->args[0], (uint32_t)D3DSHADE_GOURAUD);
    ASSERT_EQ(device.Count("SetTexture"), 1u);
    EXPECT_EQ(device.Last("SetTexture")->args[0], 0u);
    EXPECT_EQ(Selection.page, -1);
}

// A 4-bit page 5 (video memory x 320) with a colour table at (0, 480).
class TexturedPrimitives : public WithRenderer {
protected:
    // A colour-table key is y * 64 + x / 16, so (0, 480) gives 30720 and a table at x 32 on the
    // same row would be two higher.
    static const uint32_t Page = 5, Clut = 480 * 64;
    void SetUp() override
    {
        // Video memory has to be filled before Cache runs, because the texture is converted from
        // the page and the colour table as they stand at that moment.
        WithRenderer::SetUp();
        FillPage4(Page);
        FillClut(Clut, 0x0101);
        Cache(Page, Clut, 0, 0, 63, 63);  // area (0, 0, 64, 64): rows of width 64
    }
    // Polygons sample the middle of a texel: texel 32 gives 32.5 / 64 = 0.5078125.
    static float Centre(int texel) { return (texel + 0.5f) / 64; }
    // Sprites sample just inside a texel's left or top edge. Texel 64 would give 64.1 / 64, beyond
    // the texture, so it is held at 63.9 / 64 = 0.9984375.
    static float Edge(int texel) { return texel == 64 ? 0.9984375f : (texel + 0.1f) / 64; }
};

TEST_F(TexturedPrimitives, PolygonsTakeCentreTexelsOfTheirPage)
{
    FakeTexture *texture = TextureOf(Page, Clut);
    // Without this, a missing texture could still pass the comparison below as null against null.
    ASSERT_NE(texture, nullptr);
    PacketWords packet;
    // PolyGT4: colours, points, uv; the device's third vertex is point 3.
    packet << (R | 0x3C000000) << XY(0, 0) << UV(0, 0, Clut)
           << G << XY(10, 0) << UV(32, 0, Page)
           << B << XY(0, 10) << UV(0, 16, 0)
           << W << XY(10, 10) << UV(32, 16, 0);
    RenderPacket(packet.Finish());

    ASSERT_EQ(Draws().size(), 1u);
    EXPECT_EQ(Draws()[0]->args[0], (uint32_t)D3DPT_TRIANGLEFAN);
    std::vector<D3DTLVERTEX> v = Vertices(0);
    // Device vertex 2 is console point 3 at texel (32, 16), and device vertex 3 is point 2 at (0,
    // 16), so texels and colours have to be reordered together with the positions.
    const float u[4] = {Centre(0), Centre(32), Centre(32), Centre(0)};
    const float t[4] = {Centre(0), Centre(0), Centre(16), Centre(16)};
    const uint32_t colours[4] = {Red, Green, White, Blue};
    for (int i = 0; i < 4; i++) {
        EXPECT_FLOAT_EQ(v[i].tu, u[i]) << i;
        EXPECT_FLOAT_EQ(v[i].tv, t[i]) << i;
        EXPECT_EQ(v[i].color, colours[i]) << i;
    }
    ASSERT_EQ(device.Count("SetTexture"), 1u);
    EXPECT_EQ(device.Last("SetTexture")->texture, texture);
    EXPECT_EQ(device.renderStates[D3DRENDERSTATE_SHADEMODE], (DWORD)D3DSHADE_GOURAUD);
    EXPECT_EQ(ModeState, MODE_GOURAUD_TEXTURED);
    // The selection remembers the pair now on the device, which is what lets a following primitive
    // leave out SetTexture.
    EXPECT_EQ(Selection.page, (int)Page);
    EXPECT_EQ(Selection.key, (int)Clut);
    EXPECT_EQ(Selection.kind, SELECT_POLYGON);
}

TEST_F(TexturedPrimitives, ASecondPrimitiveOnTheSameTextureOnlyReassertsTheBlend)
{
    PacketWords packet;
    for (int i = 0; i < 2; i++) {
        packet << Code(0x24, 0x80, 0x80, 0x80) << XY(0, 0) << UV(0, 0, Clut)
               << XY(8, 0) << UV(8, 0, Page) << XY(0, 8) << UV(0, 8, 0);
    }
    RenderPacket(packet.Finish());
    EXPECT_EQ(Draws().size(), 2u);
    EXPECT_EQ(device.Count("SetTexture"), 1u);
    EXPECT_EQ(device.Count("SetShadeMode"), 1u);
    // Looking at the second draw shows that skipping the texture call still leaves the right texel
    // rows in use.
    std::vector<D3DTLVERTEX> v = Vertices(1);
    EXPECT_EQ(v[0].color, 0xFFFFFFFFu);  // 128 is full brightness
    EXPECT_FLOAT_EQ(v[1].tu, Centre(8));
}

TEST_F(TexturedPrimitives, SpritesTakeTheCurrentPageAndEdgeTexels)
{
    // A sprite has one UV word, whose upper half is taken by the colour table, so its page has to
    // come from this global.
    CurrentTexturePage = Page;
    PacketWords packet;
    // Code 0x64 carries its own size, here 64 x 16, while 0x74 is 8 x 8 and 0x7C is 16 x 16.
    packet << Code(0x64, 0x40, 0x40, 0x40) << XY(100, 50) << UV(0, 0, Clut) << XY(64, 16)
           << Code(0x74, 0x40, 0x40, 0x40) << XY(10, 10) << UV(8, 8, Clut)
           << Code(0x7C, 0x40, 0x40, 0x40) << XY(20, 20) << UV(16, 0, Clut);
    RenderPacket(packet.Finish());
    ASSERT_EQ(Draws().size(), 3u);

    struct Expected { float left, top, right, bottom, u0, u1, v0, v1; };
    // The first sprite spans x 100 to 164, doubled to 200 and 328, and y 50 to 66, doubled to 100
    // and 132. Its right texel is 0 + 64, which meets the upper limit in Edge.
    const Expected expected[3] = {
        {200, 100, 328, 132, Edge(0), Edge(64), Edge(0), Edge(16)},
        {20, 20, 36, 36, Edge(8), Edge(16), Edge(8), Edge(16)},
        {40, 40, 72, 72, Edge(16), Edge(32), Edge(0), Edge(16)},
    };
    for (int d = 0; d < 3; d++) {
        SCOPED_TRACE(d);
        const Expected &e = expected[d];
        std::vector<D3DTLVERTEX> v = Vertices(d);
        EXPECT_EQ(Draws()[d]->args[0], (uint32_t)D3DPT_TRIANGLEFAN);
        // Vertices run clockwise from the top left, so 0 and 2 give the rectangle, 1 the right
        // texel and 3 the bottom one.
        EXPECT_EQ(v[0].sx, e.left);
        EXPECT_EQ(v[0].sy, e.top);
        EXPECT_EQ(v[2].sx, e.right);
        EXPECT_EQ(v[2].sy, e.bottom);
        EXPECT_FLOAT_EQ(v[0].tu, e.u0);
        EXPECT_FLOAT_EQ(v[1].tu, e.u1);
        EXPECT_FLOAT_EQ(v[0].tv, e.v0);
        EXPECT_FLOAT_EQ(v[3].tv, e.v1);
        EXPECT_EQ(v[0].color, 0xFF808080u);
    }
    EXPECT_EQ(Selection.kind, SELECT_SPRITE);
    // Sprites are drawn without filtering.
    EXPECT_EQ(device.Last("SetTextureFilter")->args[0], (uint32_t)D3DFILTER_NEAREST);
}

TEST_F(TexturedPrimitives, RawTexturesAreWhite)
{
    CurrentTexturePage = Page;
    PacketWords packet;
    // The black colour word makes the test telling: lit texels would come out black, raw ones
    // white.
    packet << Code(0x65, 0, 0, 0) << XY(0, 0) << UV(0, 0, Clut) << XY(8, 8);
    RenderPacket(packet.Finish());
    ASSERT_EQ(Draws().size(), 1u);
    for (const D3DTLVERTEX &v : Vertices(0)) {
        EXPECT_EQ(v.color, 0xFFFFFFFFu);
    }
    // Raw sprites are drawn from a vertex array of their own, recognised here by the address
    // passed to the draw call.
    EXPECT_EQ(Draws()[0]->args[2], (uint32_t)(uintptr_t)RawVertices);
}

TEST_F(TexturedPrimitives, SemiTransparentPolygonsTakeTheAlphaAndBlendOfTheirMode)
{
    // The alpha is the top byte of the vertex colour, and the key is the one the texture is cached
    // under, which differs from the packet's for mode 2.
    struct Mode { int mode; uint32_t alpha; DWORD source, dest; uint32_t key; };
    const Mode modes[] = {
        {0, 0x7F, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, Clut},
        {1, 0xFF, D3DBLEND_ONE, D3DBLEND_ONE, Clut},
        {2, 0xFF, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, Clut | KEY_SUBTRACTIVE},
        {3, 0x3F, D3DBLEND_SRCALPHA, D3DBLEND_ONE, Clut},
    };
    for (const Mode &m : modes) {
        SCOPED_TRACE(m.mode);
        // The mode sits in bits 5 and 6 of the page word, so mode 2 on page 5 is 0x45.
        uint32_t page = Page | m.mode << 5;
        // The single-draw check below relies on Cache leaving no calls recorded from the previous
        // mode.
        Cache(page, Clut, 0, 0, 63, 63, 1);
        ForgetSelection();
        // Blending starts switched off, so each mode has to enable it.
        CurrentBlend = BLEND_OPAQUE;
        PacketWords packet;
        packet << Code(0x26, 0x40, 0x40, 0x40) << XY(0, 0) << UV(0, 0, Clut)
               << XY(8, 0) << UV(8, 0, page) << XY(0, 8) << UV(0, 8, 0);
        RenderPacket(packet.Finish());

        ASSERT_EQ(Draws().size(), 1u);
        EXPECT_EQ(Vertices(0)[0].color, m.alpha << 24 | 0x808080);
        EXPECT_EQ(Selection.key, (int)m.key);
        ASSERT_NE(TextureOf(page, m.key), nullptr);
        EXPECT_EQ(device.Last("SetTexture")->texture, TextureOf(page, m.key));
        EXPECT_EQ(device.renderStates[D3DRENDERSTATE_ALPHABLENDENABLE], 1u);
        EXPECT_EQ(device.renderStates[D3DRENDERSTATE_SRCBLEND], m.source);
        EXPECT_EQ(device.renderStates[D3DRENDERSTATE_DESTBLEND], m.dest);
    }
}

TEST_F(TexturedPrimitives, WithoutATextureOnlyOpaquePrimitivesAreDrawn)
{
    const uint32_t other = Clut + 1;  // never cached
    PacketWords packet;
    packet << Code(0x26, 0x40, 0x40, 0x40) << XY(0, 0) << UV(0, 0, other)
           << XY(8, 0) << UV(8, 0, Page) << XY(0, 8) << UV(0, 8, 0)
           << Code(0x24, 0x40, 0x40, 0x40) << XY(0, 0) << UV(0, 0, other)
           << XY(8, 0) << UV(8, 0, Page) << XY(0, 8) << UV(0, 8, 0);
    RenderPacket(packet.Finish());
    ASSERT_EQ(Draws().size(), 1u);
    // The opaque alpha 0xFF shows which polygon survived; the semi-transparent one, in mode 0,
    // would have carried 0x7F.
    EXPECT_EQ(Vertices(0)[0].color, 0xFF808080u);
}

TEST_F(TexturedPrimitives, NoLightingFlagDrawsEveryTextureRaw)
{
    Ixa_NoLighting = 1;
    PacketWords packet;
    packet << Code(0x24, 0x10, 0x10, 0x10) << XY(0, 0) << UV(0, 0, Clut)
           << XY(8, 0) << UV(8, 0, Page) << XY(0, 8) << UV(0, 8, 0);
    RenderPacket(packet.Finish());
    // The flag is global and a failed ASSERT leaves the function, so it is cleared before the
    // checks to keep it from reaching later tests.
    Ixa_NoLighting = 0;
    ASSERT_EQ(Draws().size(), 1u);
    EXPECT_EQ(Vertices(0)[0].color, 0xFFFFFFFFu);
}

TEST_F(TexturedPrimitives, TexelsAndPositionsBeyondTheTablesAreHeldAtTheirEnds)
{
    CurrentTexturePage = Page;
    PacketWords packet;
    // u 250 + width 300 and a position far right of the scale table.
    packet << Code(0x64, 0x80, 0x80, 0x80) << XY(5000, -3000) << UV(250, 250, Clut) << XY(300, 300);
    RenderPacket(packet.Finish());
    ASSERT_EQ(Draws().size(), 1u);
    std::vector<D3DTLVERTEX> v = Vertices(0);
    // Positions are held before scaling: x 5000 becomes 2159 and then 4318, y -3000 becomes -1840
    // and then -3680.
    EXPECT_EQ(v[0].sx, 2.0f * 2159);
    EXPECT_EQ(v[0].sy, 2.0f * -1840);
    // 250 + 300 = 550 is held at 256, the last column used in the edge row.
    EXPECT_FLOAT_EQ(v[1].tu, TexelTableA[9][256]);
}
