// The 3D renderers: packets against the projection the runtime's
// transforms define (Part of the console interface: rotate, translate,
// divide by depth through GeomDivTable), clipping, depth and budget edges,
// the character model's joints and both light paths, billboards and the
// room layers; some packets followed through DrawOTag into the device.
#include "drawing_fixture.h"
#include "mesh_builder.h"
#include "base/rotation.h"
#include <algorithm>
#include <random>

namespace {

// The same 1000 serves as projection distance and as view depth, so at that depth one world unit
// is one pixel and expected screen positions can be added up by hand.
enum { SCREEN = 1000, PALETTE = 0x7C80 };

// A view looking down +z from 1000 units away; objects at the origin.
class Renderers : public WithGameDrawing {
protected:
    // The tests change single fields of this set-up and rely on the rest. The off-diagonal view
    // elements stay as the base fixture leaves them, and the offset puts the world origin at pixel
    // (160, 120).
    void SetUp() override
    {
        WithGameDrawing::SetUp();
        // The plain light step is used unless a test sets this flag itself.
        MMXInstalled = 0;
        SetGeomScreen(SCREEN);
        SetGeomOffset(160, 120);
        for (int i = 0; i < 3; i++) {
            // Rotation and scale elements carry 12 fraction bits, so 4096 stands for 1.0.
            ViewMatrix.m[i][i] = 4096;
        }
        ViewMatrix.t[2] = SCREEN;
        placement = {};
        placement.scaleX = placement.scaleY = placement.scaleZ = 4096;
        // With flat rendering the packets carry the placement's own colour, which lets tests
        // compare whole colour words. The lighting tests clear this bit again.
        placement.renderBits = RENDER_FLAT;
        placement.red = 0x40, placement.green = 0x50, placement.blue = 0x60;
        meshArea = GameMemory(0x100000);
    }
    // Screen word of a view-space point by the runtime's plain projection.
    static uint32_t Project(int32_t x, int32_t y, int32_t z)
    {
        int32_t q = GeomDivTable[z & 0xFFFF];
        // The x part is cut to a signed 16-bit value.
        int32_t sx = (int16_t)(((x * q) >> 12) + GeomOffsetX), sy = ((y * q) >> 12) + GeomOffsetY;
        // The halves are added, not masked together, so a negative x borrows one from y: (-24,
        // 120) gives 120 * 65536 - 24 = 0x0077FFE8, whose upper half reads 119. Expected words for
        // points left of the screen depend on this.
        return (uint32_t)(sy * 65536 + sx);
    }
    // The square (0, 0)-(40, 40) as a flat triangle, a back-facing
    // triangle and a flat quad, all facing -z.
    MeshBuilder Square()
    {
        MeshBuilder b;
        // The corners run top left, bottom left, top right, bottom right on screen, so corners 0,
        // 1, 2 make one half of the quad and 1, 2, 3 the other.
        b.Vertex(0, 0, 0), b.Vertex(0, 40, 0), b.Vertex(40, 0, 0), b.Vertex(40, 40, 0);
        b.Normal(0, 0, -4096);
        // At one pixel per unit this winding has a signed double area of 0 * 0 - 40 * 40 = -1600,
        // and a negative area is what gets drawn. The next triangle swaps two corners, gives +1600
        // and is left out.
        b.Polygon(GROUP_FLAT_TRIANGLES, {0, 1, 2}, {0}, {0, 0, 0, 31, 31, 0});
        b.Polygon(GROUP_FLAT_TRIANGLES, {0, 2, 1}, {0}, {0, 0, 31, 0, 0, 31});
        b.Polygon(GROUP_FLAT_QUADS, {0, 1, 2, 3}, {0}, {0, 0, 0, 31, 31, 0, 31, 31});
        b.palette = PALETTE;
        // The page number sits in the bits from MESH_PAGE_SHIFT up. It is an index, and the
        // packets are expected to hold the word GamePageTable has for it.
        b.renderWord = 7u << MESH_PAGE_SHIFT;
        return b;
    }
    // First word of a packet: the code in the top byte, then blue, green and red downwards. Code
    // 0x24 with the fixture's colour gives 0x24605040.
    uint32_t Colour(uint8_t code) const
    {
        return (uint32_t)code << 24 | placement.blue << 16 | placement.green << 8 | placement.red;
    }
    // Skips the link word in front, whose value depends on where the packets lie in memory, and
    // copies only the drawing words.
    std::vector<uint32_t> WordsOf(const uint32_t *p) { return std::vector<uint32_t>(p + 1, p + 1 + PacketWords(p)); }

    Placement placement;
    uint8_t *meshArea;
};

}  // namespace

// The value is (x1 - x0) * (y2 - y0) - (x2 - x0) * (y1 - y0). The last case gives 600 * 200 - 300
// * -400 = 240000, and the three corners on one line give 0. The sign is what separates front from
// back faces.
TEST_F(Renderers, NormalClipIsTheSignedDoubleArea)
{
    const struct {
        int x0, y0, x1, y1, x2, y2, result;
    } cases[] = {
        {0, 0, 0, 10, 10, 0, -100},
        {0, 0, 10, 0, 0, 10, 100},
        {5, 5, 10, 10, 15, 15, 0},
        {-300, 200, 300, -200, 0, 400, 240000},
    };
    for (const auto &c : cases) {
        GeomSxy0 = (int32_t)XY(c.x0, c.y0), GeomSxy1 = (int32_t)XY(c.x1, c.y1), GeomSxy2 = (int32_t)XY(c.x2, c.y2);
        EXPECT_EQ(NormalClip(), c.result);
        // The result must also stay in the MAC0 register, for callers that read it from there.
        EXPECT_EQ(ReadMac0(), c.result);
    }
}

TEST_F(Renderers, StaticModelPacketsIntoOneEntry)
{
    ModelHeader *mesh = Square().Build(meshArea);
    // The renderer returns the next free packet address, which the last check of this test
    // measures.
    packet = DrawModel(&table[300], packet, mesh, &placement, 0);
    std::vector<uint32_t *> chain = Chain(&table[300]);
    ASSERT_EQ(chain.size(), 2u);  // the back-facing triangle is left out; the quad linked last
    uint32_t page = GamePageTable[7];
    uint32_t p0 = Project(0, 0, SCREEN), p1 = Project(0, 40, SCREEN), p2 = Project(40, 0, SCREEN),
             p3 = Project(40, 40, SCREEN);
    // Pins the helper itself to a hand-worked point, 120 + 40 = 160 down the screen, so the
    // comparisons below don't rest on Project alone.
    EXPECT_EQ(p1, XY(160, 160));
    // New packets go in at the head of the entry's chain, so the triangle, built first, comes
    // second. The upper half of the first uv word holds the colour table and that of the second
    // holds the page; the third has nothing there.
    EXPECT_EQ(WordsOf(chain[1]), (std::vector<uint32_t>{Colour(0x24), p0, UV(0, 0, PALETTE), p1, UV(0, 31, page), p2,
                                                        UV(31, 0, 0)}));
    EXPECT_EQ(WordsOf(chain[0]), (std::vector<uint32_t>{Colour(0x2C), p0, UV(0, 0, PALETTE), p1, UV(0, 31, page), p2,
                                                        UV(31, 0, 0), p3, UV(31, 31, 0)}));
    EXPECT_EQ(PacketBudget, FRAME_PACKET_BUDGET - 2);
    // A flat textured triangle takes 7 words and a quad 9, each plus its link word, which makes 72
    // bytes. The back-facing triangle uses neither packet space nor budget.
    EXPECT_EQ(packet, packets + 4 * (8 + 10));
}

TEST_F(Renderers, RenderWordCodeBitsAndTheNoBlendingRule)
{
    MeshBuilder b = Square();
    b.renderWord |= MESH_RAW_TEXTURE | MESH_SEMI;
    ModelHeader *mesh = b.Build(meshArea);
    const struct {
        int noBlending, fallback;
        size_t drawn;
        // The quad's base code is 0x2C; bit 0 is raw texture and bit 1 semi-transparency, so both
        // give 0x2F. With blending off the fallback draws it opaque as 0x2D, and without the
        // fallback the semi-transparent polygons are dropped.
        uint8_t code;
    } cases[] = {{0, 1, 2, 0x2F}, {1, 1, 2, 0x2D}, {1, 0, 0, 0}};
    for (const auto &c : cases) {
        // Each round builds its packets at the same address again, so the links of the round
        // before have to go first; otherwise the table would still lead into overwritten memory.
        ClearOTagR(table, ORDERING_ENTRIES);
        NoBlending = c.noBlending, OpaqueFallback = c.fallback;
        DrawModel(&table[10], packets, mesh, &placement, 0);
        std::vector<uint32_t *> chain = Chain(&table[10]);
        ASSERT_EQ(chain.size(), c.drawn);
        if (c.drawn) {
            EXPECT_EQ(PacketCode(chain[0]), c.code);
            EXPECT_EQ(Word(chain[0], 0) & 0xFFFFFF, Colour(0) & 0xFFFFFF);
        }
    }
}

TEST_F(Renderers, LightingColoursThroughTheLightBatch)
{
    ModelHeader *mesh = Square().Build(meshArea);
    placement.renderBits = 0;
    placement.rotY = 100;
    ViewAngles[1] = 200;
    LightAngles[0] = 300, LightAngles[1] = 400, LightAngles[2] = 500;
    GeomMatrix colour = {};
    for (int i = 0; i < 3; i++) {
        // Filling only the first column lets the first light alone contribute, by the same amount
        // to red, green and blue, on top of the background colour.
        colour.m[i][0] = 4096;
    }
    SetColorMatrix(&colour);
    SetBackColor(8, 8, 8);
    DrawModel(&table[10], packets, mesh, &placement, 0);
    // The light matrix: light angle x, object and view heading plus light y, z likewise.
    GeomMatrix light = {};
    // The middle angle comes to 700. The three inputs are all different, so an angle that is left
    // out or added to the wrong axis shows up in the matrix.
    MakeRotMatrix(300, 100 + 200 + 400, 500, &light);
    for (int i = 0; i < 3; i++) {
        for (int j = 0; j < 3; j++) {
            EXPECT_EQ(GeomLightMatrix.m[i][j], light.m[i][j]);
        }
    }
    ColorVector objectColour = {0x40, 0x50, 0x60, 0}, expected;
    ShortVector normal = {0, 0, -4096, 0};
    // This uses the light matrix that DrawModel has just left loaded, so it must run after the
    // draw. It then gives the colour that the renderer should have stored for the mesh's only
    // normal.
    NormalColorCol(&normal, &objectColour, &expected);
    const uint32_t *lit = (const uint32_t *)GameMemory(MEM_LIT_COLOURS);
    EXPECT_EQ(lit[0], *(uint32_t *)&expected);
    std::vector<uint32_t *> chain = Chain(&table[10]);
    ASSERT_FALSE(chain.empty());
    // The back of the chain is the front-facing triangle. Only the low 24 bits come from the lit
    // colour; the top byte has to be the polygon's code.
    EXPECT_EQ(Word(chain.back(), 0), 0x24000000u | (*(uint32_t *)&expected & 0xFFFFFF));
}

TEST_F(Renderers, OffScreenPolygonsAreLeftOut)
{
    ModelHeader *mesh = Square().Build(meshArea);
    // A polygon is kept as soon as one corner is on screen. The last row has corners at y 230 and
    // 270 and stays, while the row before it has 240 and 280 and goes.
    const struct {
        int x, y;
        size_t drawn;
    } cases[] = {
        {150, 0, 2},    // corners at x 310 and 350: some on screen
        {170, 0, 0},    // every corner at x 320 or more
        {-210, 0, 0},   // every corner left of the screen counts as x 320 or more
        {-190, 0, 2},   // the right corners at x 10
        {0, 120, 0},    // every corner at y 240 or more
        {0, 110, 2},
    };
    for (const auto &c : cases) {
        ClearOTagR(table, ORDERING_ENTRIES);
        // The minus applies before the shift, so 110 becomes world height -110 with 12 fraction
        // bits and lands at 120 + 110 = 230 on screen.
        placement.x = c.x << 12, placement.y = -c.y << 12;  // y up in the world, down on screen
        DrawModel(&table[10], packets, mesh, &placement, 0);
        EXPECT_EQ(Chain(&table[10]).size(), c.drawn) << c.x << ", " << c.y;
    }
}

TEST_F(Renderers, SortedPolygonsTakeTheirDeepestCornersEntry)
{
    MeshBuilder b = Square();
    b.vertices[3].z = 1;  // the quad's last corner one unit deeper
    ModelHeader *mesh = b.Build(meshArea);
    // The entry is the greatest corner depth divided by 4, and entries 80 to 1023 are accepted. At
    // depth 4095 the triangle gets 1023, but the quad's corner at 4096 would need 1024 and it is
    // dropped. At 319 the triangle falls to 79, while the quad's corner at 320 still reaches 80.
    const struct {
        int depth;
        int triangleEntry, quadEntry;  // -1: not drawn
    } cases[] = {
        {1000, 250, 250}, {4094, 1023, 1023}, {4095, 1023, -1}, {4096, -1, -1}, {320, 80, 80}, {319, -1, 80},
    };
    for (const auto &c : cases) {
        ClearOTagR(table, ORDERING_ENTRIES);
        ViewMatrix.t[2] = c.depth;
        DrawModelSorted(table, packets, mesh, &placement);
        std::vector<uint32_t *> all = AllPackets();
        size_t expected = (c.triangleEntry >= 0) + (c.quadEntry >= 0);
        EXPECT_EQ(all.size(), expected) << c.depth;
        if (c.triangleEntry >= 0) {
            // When both polygons share an entry the quad, linked later, stands at the head and the
            // triangle at the back. Taking the back here and the front for the quad works for
            // shared and separate entries alike.
            EXPECT_EQ(Chain(&table[c.triangleEntry]).back()[1] >> 24, 0x24u) << c.depth;
        }
        if (c.quadEntry >= 0) {
            EXPECT_EQ(Chain(&table[c.quadEntry])[0][1] >> 24, 0x2Cu) << c.depth;
        }
    }
}

TEST_F(Renderers, NothingPastTheBudget)
{
    ModelHeader *mesh = Square().Build(meshArea);
    // The triangle takes the only unit, so the quad is refused although it would be visible.
    PacketBudget = 1;
    DrawModel(&table[10], packets, mesh, &placement, 0);
    EXPECT_EQ(Chain(&table[10]).size(), 1u);
    EXPECT_EQ(PacketBudget, 0);
    // The budget is shared between the renderers, so the sorted one adds nothing now. The single
    // packet counted afterwards is the one from the first call.
    DrawModelSorted(table, packets, mesh, &placement);
    EXPECT_EQ(AllPackets().size(), 1u);
}

TEST_F(Renderers, OriginProjectionPicksTheEntryOrDropsTheModel)
{
    ModelHeader *mesh = Square().Build(meshArea);
    // The origin's depth divided by 4 must lie in 88 to 1015, and this is tested before the offset
    // is added. The sum is then clamped to 0 to 1023: 1000 + 500 becomes 1023 and 250 - 400
    // becomes 0, and neither drops the model.
    const struct {
        uint16_t bits;
        int x, depth, offset;
        int entry;  // -1: dropped
    } cases[] = {
        {RENDER_ORIGIN, 0, 1000, 0, 250},
        {RENDER_ORIGIN, 0, 1000, -10, 240},
        {RENDER_ORIGIN, 0, 352, 0, 88},
        {RENDER_ORIGIN, 0, 351, 0, -1},      // depth index 87
        {RENDER_ORIGIN, 0, 4063, 0, 1015},
        {RENDER_ORIGIN, 0, 4064, 0, -1},     // depth index 1016
        {RENDER_ORIGIN, 0, 4000, 500, 1023}, // clamped to the table
        {RENDER_ORIGIN, 0, 1000, -400, 0},
        {RENDER_ORIGIN, -185, 1000, 0, 250},  // origin at x -25, off screen: only culling drops it
        {RENDER_CULL, -185, 1000, 0, -1},
        {RENDER_CULL, -184, 1000, 0, 250},    // x -24: within the 24-pixel margin
    };
    for (const auto &c : cases) {
        ClearOTagR(table, ORDERING_ENTRIES);
        placement.renderBits = RENDER_FLAT | c.bits;
        // With x at -185 the square spans screen x -25 to 15, so its polygons would pass the
        // corner test. When the culling row comes out empty, it is the origin test that dropped
        // it.
        placement.x = c.x << 12;
        ViewMatrix.t[2] = c.depth;
        // The start of the table is passed here, because the renderer adds the entry it has worked
        // out from the origin's depth.
        DrawModel(table, packets, mesh, &placement, c.offset);
        std::vector<uint32_t *> all = AllPackets();
        if (c.entry < 0) {
            EXPECT_TRUE(all.empty()) << c.depth << " " << c.x;
        } else {
            EXPECT_FALSE(Chain(&table[c.entry]).empty()) << c.depth << " " << c.x << " " << c.offset;
        }
    }
}

TEST_F(Renderers, ModelPacketsGoThroughTheDevice)
{
    ModelHeader *mesh = Square().Build(meshArea);
    DrawModel(&table[100], packet, mesh, &placement, 0);
    DrawTable();
    // One state: one call, the quad's four vertices, then the triangle's three.
    ASSERT_EQ(device.Count("DrawIndexedPrimitive"), 1u);
    std::vector<D3DTLVERTEX> drawn = device.TLVertices(*device.Last("DrawIndexedPrimitive"));
    ASSERT_EQ(drawn.size(), 7u);
    std::vector<D3DTLVERTEX> quad(drawn.begin(), drawn.begin() + 4);
    // Only the extent of the quad is compared, so the test doesn't depend on the order in which
    // its four vertices are handed over.
    float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
    for (const D3DTLVERTEX &v : quad) {
        left = v.sx < left ? v.sx : left, right = v.sx > right ? v.sx : right;
        top = v.sy < top ? v.sy : top, bottom = v.sy > bottom ? v.sy : bottom;
    }
    // In screen pixels the quad covers x 160 to 200 and y 120 to 160; the helper turns these into
    // the device's own scale.
    EXPECT_FLOAT_EQ(left, DeviceCoordinate(160));
    EXPECT_FLOAT_EQ(right, DeviceCoordinate(200));
    EXPECT_FLOAT_EQ(top, DeviceCoordinate(120));
    EXPECT_FLOAT_EQ(bottom, DeviceCoordinate(160));
}

// --- Character models ---------------------------------------------------------------------

namespace {

class CharacterModels : public Renderers {
protected:
    void SetUp() override
    {
        Renderers::SetUp();
        // Part 0: a flat quad; part 1: a smooth quad without per-vertex depths.
        MeshBuilder body;
        // The corners lie evenly round the origin, so turning a joint turns the part about its own
        // middle.
        body.Vertex(-10, -10, 0), body.Vertex(-10, 10, 0), body.Vertex(10, -10, 0), body.Vertex(10, 10, 0);
        body.Normal(0, 0, -4096);
        body.Polygon(GROUP_FLAT_QUADS, {0, 1, 2, 3}, {0}, {0, 0, 0, 15, 15, 0, 15, 15});
        body.Polygon(GROUP_FLAT_TRIANGLES, {0, 1, 2}, {0}, {0, 0, 0, 15, 15, 0});  // not drawn by this renderer
        body.palette = PALETTE;
        // The copy keeps the body's vertices, normal and palette. Its polygon lists have to be
        // emptied, or part 1 would draw the body's quad as well.
        MeshBuilder head = body;
        head.polygons[GROUP_FLAT_QUADS].clear();
        head.polygons[GROUP_FLAT_TRIANGLES].clear();
        head.Polygon(GROUP_SMOOTH_QUADS, {0, 1, 2, 3}, {0, 0, 0, 0}, {16, 0, 16, 15, 31, 0, 31, 15});
        head.renderWord = MESH_NO_DEPTH;
        uint8_t *p = meshArea;
        // Build moves p past what it has written, so the second mesh and the motion record follow
        // without overlap. The part list holds plain 32-bit addresses, not pointers.
        meshes[0] = MeshBuilder::Address(body.Build(p, &p));
        meshes[1] = MeshBuilder::Address(head.Build(p, &p));
        MotionBuilder motion;
        motion.joints = 2;
        // A record holds three rotation angles, a zero, a translation and one scale for all axes,
        // where 2048 is half size.
        motion.records = {{{0, 0, 0}, 0, {0, 0, 0}, 4096},
                          {{0, 0, 0}, 0, {0, -30, 0}, 4096},
                          {{0, 0, 1024}, 0, {5, -30, 0}, 2048},
                          {{0, 512, 0}, 0, {0, 0, 20}, 4096}};
        motion.partJoints = {0, 1};
        // Each frame names one record per joint: frame 1 gives record 3 to joint 0 and record 2 to
        // joint 1. The crossed order shows whether records are looked up through the frame or just
        // taken by joint number.
        motion.frames = {{0, 1}, {3, 2}};
        motionRecord = motion.Build(p);
    }
    uint32_t meshes[2];
    uint8_t *motionRecord;
};

}  // namespace

TEST_F(CharacterModels, JointsComposeWithTheObjectAndPartsFollowTheirJoints)
{
    placement.rotY = 300;
    DrawCharacterModel(table, packets, motionRecord, meshes, &placement, 1, 0);
    // Frame 1: joint 0 takes record 3, joint 1 record 2, each relative to the object.
    GeomMatrix object = {}, light;
    // Works out the object's matrix again from the same placement, as the base on which each joint
    // is composed. Joint 1 doesn't inherit joint 0's turn or shift.
    SetUpObjectTransform(&placement, &object, &light);
    const GeomMatrix *cache = (const GeomMatrix *)GameMemory(MEM_JOINT_MATRICES);
    const int16_t records[2][8] = {{0, 512, 0, 0, 0, 0, 20, 4096}, {0, 0, 1024, 0, 5, -30, 0, 2048}};
    for (int j = 0; j < 2; j++) {
        GeomMatrix local = {}, expected = {};
        MakeRotMatrix(records[j][0], records[j][1], records[j][2], &local);
        ShortVector scale = {records[j][7], records[j][7], records[j][7], 0};
        // The scale goes into the rotation part before the translation is filled in, so the
        // joint's offset isn't shrunk: joint 1 keeps (5, -30, 0) at half size.
        ScaleMatrixSV(&local, &scale);
        for (int i = 0; i < 3; i++) {
            local.t[i] = records[j][4 + i];
        }
        CompMatrix(&object, &local, &expected);
        // Rotation and translation are compared one after the other, which leaves out any padding
        // bytes between the two arrays.
        EXPECT_EQ(0, memcmp(expected.m, cache[j].m, sizeof expected.m)) << j;
        EXPECT_EQ(0, memcmp(expected.t, cache[j].t, sizeof expected.t)) << j;
    }
    // Part 0 (joint 0) sorted at its depth; part 1 (joint 1, no depths) into the table's first entry.
    std::vector<uint32_t *> all = AllPackets();
    ASSERT_EQ(all.size(), 2u);
    // The table is walked from its far end to entry 0, so the part without depths comes last and
    // is painted over the other one.
    uint8_t codes[2] = {PacketCode(all[0]), PacketCode(all[1])};
    EXPECT_EQ(codes[0], 0x2C);
    EXPECT_EQ(codes[1], 0x3C);
    ASSERT_EQ(Chain(&table[0]).size(), 1u);
    EXPECT_EQ(PacketCode(Chain(&table[0])[0]), 0x3C);
    // Part 0's first corner through joint 0's matrix.
    const GeomMatrix &m = cache[0];
    // The corner is (-10, -10, 0), so the third column drops out. The products are summed before
    // the shift, since rounding each one by itself could move the result by a unit.
    int32_t x = ((m.m[0][0] * -10 + m.m[0][1] * -10) >> 12) + m.t[0];
    int32_t y = ((m.m[1][0] * -10 + m.m[1][1] * -10) >> 12) + m.t[1];
    int32_t z = ((m.m[2][0] * -10 + m.m[2][1] * -10) >> 12) + m.t[2];
    EXPECT_EQ(Word(all[0], 1), Project(x, y, z));
}

TEST_F(CharacterModels, PaletteOffsetMovesTheColourTableUpToTheCap)
{
    // The offset's low byte is added as it is and its high byte counts in steps of 64: 0x0203
    // turns 0x7C80 into 0x7C80 + 3 + 128 = 0x7D03. The third row reaches 0x7EC0 exactly; the
    // fourth would give 0x7F01 and is held at 0x7EC0.
    const struct {
        uint16_t palette;
        uint32_t offset, clut;
    } cases[] = {
        {PALETTE, 0, PALETTE},
        {PALETTE, 0x0203, PALETTE + 3 + 2 * 64},
        {0x7E80, 0x0100, 0x7EC0},
        {0x7E80, 0x0201, 0x7EC0},  // past the cap
    };
    for (const auto &c : cases) {
        ClearOTagR(table, ORDERING_ENTRIES);
        ((ModelHeader *)(uintptr_t)meshes[0])->palette = c.palette;
        ((ModelHeader *)(uintptr_t)meshes[1])->palette = c.palette;
        DrawCharacterModel(table, packets, motionRecord, meshes, &placement, 0, c.offset);
        std::vector<uint32_t *> all = AllPackets();
        ASSERT_EQ(all.size(), 2u);
        for (uint32_t *p : all) {
            // The colour table sits in the third word of flat and smooth quads alike, so one index
            // serves both parts.
            EXPECT_EQ(Word(p, 2) >> 16, c.clut) << std::hex << c.offset;  // beside the first corner's uv
        }
    }
}

TEST_F(CharacterModels, PackedAndPlainLightStepsAgree)
{
    // A fixed seed gives the same matrices on every run, so a failing round number can be looked
    // into again.
    std::mt19937 random(19);
    std::uniform_int_distribution<int> element(-32768, 32767);
    for (int n = 0; n < 2000; n++) {
        GeomMatrix light = {}, joint = {}, plain = {}, packed = {};
        for (int i = 0; i < 3; i++) {
            for (int j = 0; j < 3; j++) {
                // The first four rounds cover each pairing of the extreme values. With both at
                // -32768 a sum of three products is 3 * 2^30, which no longer fits a signed 32-bit
                // number, so both paths must also agree on overflow.
                light.m[i][j] = (int16_t)(n < 4 ? (n & 1 ? -32768 : 32767) : element(random));
                joint.m[i][j] = (int16_t)(n < 4 ? (n & 2 ? -32768 : 32767) : element(random));
            }
        }
        MultiplyLightPlain(&light, &joint, &plain);
        MultiplyLightPacked(&light, &joint, &packed);
        ASSERT_EQ(0, memcmp(plain.m, packed.m, sizeof plain.m)) << n;
    }
    // A whole model lit through either path gives the same colours.
    placement.renderBits = 0;
    LightAngles[0] = 700, LightAngles[1] = 1300;
    GeomMatrix colour = {};
    colour.m[0][0] = colour.m[1][1] = colour.m[2][2] = 4096;
    SetColorMatrix(&colour);
    std::vector<uint32_t> colours[2];
    for (int mmx = 0; mmx < 2; mmx++) {
        ClearOTagR(table, ORDERING_ENTRIES);
        MMXInstalled = mmx;
        DrawCharacterModel(table, packets, motionRecord, meshes, &placement, 1, 0);
        for (uint32_t *p : AllPackets()) {
            colours[mmx].push_back(Word(p, 0));
        }
    }
    MMXInstalled = 0;
    // Without this check two empty lists would count as equal and the comparison would prove
    // nothing.
    EXPECT_FALSE(colours[0].empty());
    EXPECT_EQ(colours[0], colours[1]);
}

// --- Billboards and single points ----------------------------------------------------------

TEST_F(Renderers, WorldSpritesScaleWithDepthAndLinkBeforeTheirDepth)
{
    // The fields as used below: u, v, width, height, blend rate, code bits, texture index and
    // palette offset.
    SpriteDescriptor frames[2] = {{0, 0, 33, 17, 1, 0, 9, 2}, {64, 32, 65, 9, 0, CODE_SEMI, 9, 0}};
    LevelTextureWords[0][9] = {0x20A, 0x7100};
    placement.sprite = frames;
    placement.spriteFrame = 0;
    placement.red = 0x80, placement.green = 0x80, placement.blue = 0x80;
    // The entry is depth / 4 - 10 plus the bias, so 400 gives 90. The depth limits apply to depth
    // / 4 before the bias, 88 to 1015, and the sum is clamped to 0 to 1023.
    const struct {
        int depth, otBias;
        int entry;  // -1: not drawn
    } cases[] = {
        {400, 0, 90}, {352, 0, 78}, {351, 0, -1}, {4063, 0, 1005}, {4064, 0, -1},
        {400, 2000, 1023}, {400, -500, 0}, {400, 5, 95},
    };
    for (const auto &c : cases) {
        ClearOTagR(table, ORDERING_ENTRIES);
        ViewMatrix.t[2] = c.depth;
        placement.otBias = (int16_t)c.otBias;
        DrawWorldSprite(table, packets, &placement, 0, 0);
        std::vector<uint32_t *> all = AllPackets();
        if (c.entry < 0) {
            EXPECT_TRUE(all.empty()) << c.depth;
            continue;
        }
        ASSERT_EQ(Chain(&table[c.entry]).size(), 1u) << c.depth << " " << c.otBias;
        // Size: f x ((width - 1) x scale >> 12) >> 12 with f = 0x190000 / (depth / 4).
        int f = 0x190000 / (c.depth / 4), w = (f * 32) >> 12, h = (f * 16) >> 12;
        uint32_t *quad = Chain(&table[c.entry])[0];
        EXPECT_EQ(Word(quad, 1), XY(160 - w / 2, 120 - h / 2)) << c.depth;
        EXPECT_EQ(Word(quad, 7), XY(160 - w / 2 + w, 120 - h / 2 + h)) << c.depth;
        EXPECT_EQ(Word(quad, 2), UV(0, 0, 0x7100 + 2));
        // Blend rate 1 goes in at bit 5 of the page word: 0x20A | 0x20 = 0x22A.
        EXPECT_EQ(Word(quad, 4), UV(33, 0, 0x22A));  // the blend byte into the page
    }
    // Frame 1, the scale words, semi and the palette selector.
    ClearOTagR(table, ORDERING_ENTRIES);
    ViewMatrix.t[2] = 800;
    placement.otBias = 0;
    placement.spriteFrame = 1;
    placement.scaleX = 8192, placement.scaleY = 2048;
    DrawWorldSprite(table, packets, &placement, 0, 0x0001);
    uint32_t *quad = Chain(&table[190]).at(0);
    // The x scale of 8192 doubles and the y scale of 2048 halves. With f at 8192 the sprite
    // becomes 256 by 8 pixels, and its entry is 200 - 10 = 190.
    int f = 0x190000 / 200, w = (f * (64 * 2)) >> 12, h = (f * (8 / 2)) >> 12;
    EXPECT_EQ(PacketCode(quad), 0x2E);
    EXPECT_EQ(Word(quad, 1), XY(160 - w / 2, 120 - h / 2));
    EXPECT_EQ(Word(quad, 2) >> 16, 0x7101u);
    // No descriptor list: nothing.
    placement.sprite = nullptr;
    // The cursor comes back unmoved, so no packet space is used.
    EXPECT_EQ(DrawWorldSprite(table, packets, &placement, 0, 0), packets);
}

TEST_F(Renderers, WorldPointsOnScreenAndInDepth)
{
    ViewTranslation[0] = -100 << 12;  // the camera target at x 100
    // On-screen points may lie up to 24 pixels outside the picture: x -24 to 343 is accepted, and
    // 263 is the last y below. The nearest accepted depth is 352, as for model origins.
    const struct {
        int x, y, z, depth;
        int result, sx, sy;
    } cases[] = {
        {100, 0, 0, 1000, 1, 160, 120},
        {150, 10, 0, 1000, 1, 210, 110},   // y up in the world
        {100 + 183, 0, 0, 1000, 1, 343, 120},
        {100 + 184, 0, 0, 1000, 0, 344, 120},
        {100 - 184, 0, 0, 1000, 1, -24, 120},
        {100 - 185, 0, 0, 1000, 0, -25, 120},
        {100, -143, 0, 1000, 1, 160, 263},
        {100, -144, 0, 1000, 0, 160, 264},
        {100, 0, 0, 351, 0, 0, 0},
        {100, 0, 0, 352, 1, 160, 120},
    };
    for (const auto &c : cases) {
        ViewMatrix.t[2] = c.depth;
        int32_t position[3] = {c.x << 12, c.y << 12, c.z << 12}, screen[2];
        EXPECT_EQ(ProjectWorldPoint(position, screen), c.result) << c.x << ", " << c.y << " at " << c.depth;
        // The depth index is written for refused points too, so every row can check it.
        EXPECT_EQ(screen[1], c.depth / 4);
        // The row with both expected positions at zero is too near to be compared. For the others
        // the position is worked out by Project relative to the camera target, with y turned over.
        if (c.sx || c.sy) {
            EXPECT_EQ(screen[0], (int32_t)Project(c.x - 100, -c.y, c.depth)) << c.x << ", " << c.y;
        }
    }
}

// --- Room layers -------------------------------------------------------------------------------

namespace {

// A room of 4 x 4 unit squares: square k at x = 50 k, each a flat quad;
// the camera at cell (16, 16), heading 0 (octant 0: window from (19, 20)).
class RoomLayers : public Renderers {
protected:
    void SetUp() override
    {
        Renderers::SetUp();
        placement.renderBits = RENDER_FLAT;
        MeshBuilder room;
        // Room polygons use a record of their own size, which must be set before Build lays the
        // mesh out.
        room.recordSize = sizeof(RoomPolygon);
        for (int k = 0; k < 5; k++) {
            // Square k is 20 wide and starts at screen x 60 + 50 k, so the five cover 60 to 280
            // and none is lost to the screen test. A missing square is therefore due to the choice
            // of cells.
            int a = room.Vertex(-100 + 50 * k, 0, 0), b = room.Vertex(-100 + 50 * k, 20, 0),
                c = room.Vertex(-80 + 50 * k, 0, 0), d = room.Vertex(-80 + 50 * k, 20, 0);
            RoomPolygon p = {};
            p.vertex[0] = (uint16_t)a, p.vertex[1] = (uint16_t)b, p.vertex[2] = (uint16_t)c, p.vertex[3] = (uint16_t)d;
            // Each square gets a colour table of its own, which later tells from a packet which
            // square it shows.
            p.clut = (uint16_t)(0x7000 + k);
            p.page = 0x203;
            p.attribute = 0x2C000000u | 0x20;  // flat quad; semi rate 1 into the page
            room.RoomPolygonRecord(GROUP_FLAT_QUADS, p);
        }
        room.Normal(0, 0, -4096);
        // Cell (16, 16) draws square 0 and lists square 4 as another layer's;
        // (19, 16) is row 3, column 7: skipped in octant 0; (14, 20) row 7,
        // column 2; (13, 14) row 1, column 1: skipped; (5, 5) outside the window.
        room.cells = {{16 * 32 + 16, {{}, {4}, {}, {}}, {{}, {0}, {}, {}}},
                      {16 * 32 + 19, {}, {{}, {1}, {}, {}}},
                      {20 * 32 + 14, {}, {{}, {2}, {}, {}}},
                      {14 * 32 + 13, {}, {{}, {3}, {}, {}}},
                      {5 * 32 + 5, {}, {{}, {4}, {}, {}}}};
        mesh = room.Build(meshArea);
    }
    // The colour tables of the drawn packets, in drawing order.
    std::vector<uint32_t> CellsDrawn()
    {
        std::vector<uint32_t> drawn;
        for (uint32_t *p : AllPackets()) {
            drawn.push_back((Word(p, 2) >> 16) - 0x7000);
        }
        return drawn;
    }
    ModelHeader *mesh;
};

}  // namespace

TEST_F(RoomLayers, TheOctantsWindowWithoutItsSkippedCells)
{
    DrawRoomLayerSorted(table, packets, mesh, &placement);
    // Both squares share one entry and new packets go in at the head, so square 0 standing first
    // means its cell was handled after that of square 2.
    EXPECT_EQ(CellsDrawn(), (std::vector<uint32_t>{0, 2}));
    for (uint32_t *p : AllPackets()) {
        EXPECT_EQ(Word(p, 4) >> 16, 0x223u);
    }
    EXPECT_EQ(Chain(&table[SCREEN / 4]).size(), 2u);

    // Heading 2048 (octant 4, window from (19, 18)): (19, 16) is row 5,
    // column 7, skipped there too; (14, 20) lies outside; (13, 14) is row
    // 3, column 1: drawn.
    ClearOTagR(table, ORDERING_ENTRIES);
    // Half a turn moves the window's named corner to (19, 18), so the row is now y - 11: (14, 20)
    // would be row 9, past the last row, and (13, 14) moves from row 1 to row 3.
    ViewAngles[1] = 2048;
    placement.rotY = -2048;  // the room itself not turned
    DrawRoomLayerFlat(&table[5], packets, mesh, &placement);
    std::vector<uint32_t> drawn = CellsDrawn();
    // Sorting leaves only the question which squares were drawn, whatever order the cells were
    // visited in.
    std::sort(drawn.begin(), drawn.end());
    EXPECT_EQ(drawn, (std::vector<uint32_t>{0, 3}));
    EXPECT_EQ(Chain(&table[5]).size(), 2u);
}

TEST_F(RoomLayers, AWholeRoomMeshIntoOneEntry)
{
    // This renderer goes through the polygon list and not the cells, so even square 4 appears,
    // although the cell that draws it lies outside the window.
    DrawModelLayerFlat(&table[5], packets, mesh, &placement);
    std::vector<uint32_t> drawn = CellsDrawn();
    std::sort(drawn.begin(), drawn.end());
    EXPECT_EQ(drawn, (std::vector<uint32_t>{0, 1, 2, 3, 4}));
}
