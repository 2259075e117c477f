// A batch as the device receives it: the draws between two state commands
// go as one call, fans and strips as lists of the triangles the device
// makes of them (flat shaded: each started at the corner whose colour it
// shows), in the batch's order; any state command ends a run.
#include "model_fixture.h"
#include "tesskern/memory.h"
#include <string>

namespace {

// Corner positions whose numbers the drawn vertices are read back as.
const std::vector<ShortVector> Corners = {{-100, -100, 10, 0}, {100, -100, 20, 0}, {-100, 100, 30, 0},
                                          {100, 100, 40, 0},   {0, 0, -50, 0},    {50, 0, 60, 0},
                                          {0, 50, 70, 0},      {-50, 0, 80, 0}};

// One device draw call: its name, primitive type and vertex type, and the
// corners it draws in the order the device takes them (an indexed call
// through its index list).
struct Drawn {
    std::string name;
    uint32_t type, vertexType;
    std::vector<int> corners;
    bool operator==(const Drawn &o) const
    {
        return name == o.name && type == o.type && vertexType == o.vertexType && corners == o.corners;
    }
};

std::ostream &operator<<(std::ostream &out, const Drawn &d)
{
    out << d.name << " type " << d.type << " vertices " << d.vertexType << ":";
    for (int c : d.corners) {
        out << " " << c;
    }
    return out;
}

const std::string LIST = "DrawPrimitive", INDEXED = "DrawIndexedPrimitive";
const uint32_t TRIANGLES = D3DPT_TRIANGLELIST, FAN = D3DPT_TRIANGLEFAN, LINES = D3DPT_LINELIST;

class BatchRuns : public WithModels {
protected:
    uint32_t Compile(const std::vector<Prim> &primitives)
    {
        file = WriteTmd({{Corners, {{0, 0, -4096, 0}}, primitives}});
        GsMapModelingData(&file[1]);
        object = {0, nullptr, (uint32_t)(uintptr_t)ObjectOf(file, 0), 0, 0};
        BuildTMDObj4(&object);
        return ObjectOf(file, 0)->vertexTable;
    }
    void TearDown() override
    {
        if (object.header) {
            ReleaseTMDObj4(&object);
        }
        JoinDraws = 1;
        WithModels::TearDown();
    }
    static int CornerAt(float x, float y, float z)
    {
        for (size_t i = 0; i < Corners.size(); i++) {
            if (Corners[i].x == x && Corners[i].y == y && Corners[i].z == z) {
                return (int)i;
            }
        }
        return -1;
    }
    // Every draw call of the batch's run, read back.
    std::vector<Drawn> DrawnCalls(uint32_t batch)
    {
        device.ClearCalls();
        ExecuteBatch(batch);
        std::vector<Drawn> drawn;
        for (const FakeCall &call : device.calls) {
            if (IsDraw(call)) {
                std::vector<D3DLVERTEX> v = device.LVertices(call);  // x, y, z lead both layouts
                Drawn d = {call.name, call.args[0], call.args[1], {}};
                for (size_t i : DrawingOrder(call)) {
                    d.corners.push_back(i < v.size() ? CornerAt(v[i].x, v[i].y, v[i].z) : -1);
                }
                drawn.push_back(d);
            }
        }
        return drawn;
    }

    std::vector<uint32_t> file;
    DisplayObject object = {};
};

Prim LitTriangle(uint8_t r, uint8_t g, uint8_t b, uint16_t p0, uint16_t p1, uint16_t p2)
{
    return Prim(0x20, 16).Rgb(4, r, g, b).H(8, 0).H(10, p0).H(12, p1).H(14, p2);
}
Prim LitQuad(uint8_t r, uint8_t g, uint8_t b, uint16_t p0, uint16_t p1, uint16_t p2, uint16_t p3)
{
    return Prim(0x28, 20).Rgb(4, r, g, b).H(8, 0).H(10, p0).H(12, p1).H(14, p2).H(16, p3);
}
Prim UnlitTriangle(uint16_t p0, uint16_t p1, uint16_t p2)
{
    return Prim(0x21, 16).Rgb(4, 10, 20, 30).H(8, p0).H(10, p1).H(12, p2);
}
Prim UnlitQuad(uint16_t p0, uint16_t p1, uint16_t p2, uint16_t p3)
{
    return Prim(0x29, 16).Rgb(4, 40, 50, 60).H(8, p0).H(10, p1).H(12, p2).H(14, p3);
}
Prim GouraudTriangle(uint16_t p0, uint16_t p1, uint16_t p2)
{
    return Prim(0x31, 24).Rgb(4, 1, 2, 3).Rgb(8, 4, 5, 6).Rgb(12, 7, 8, 9).H(16, p0).H(18, p1).H(20, p2);
}
Prim TexturedTriangle(uint16_t page, uint16_t p0, uint16_t p1, uint16_t p2)
{
    return Prim(0x24, 24).UV(4, 0, 0).H(6, 0x7800).UV(8, 16, 0).H(10, page).UV(12, 0, 16)
        .H(16, 0).H(18, p0).H(20, p1).H(22, p2);
}
Prim TexturedQuad(uint16_t page, uint16_t p0, uint16_t p1, uint16_t p2, uint16_t p3)
{
    return Prim(0x2C, 32).UV(4, 0, 0).H(6, 0x7800).UV(8, 16, 0).H(10, page).UV(12, 0, 16).UV(16, 16, 16)
        .H(20, 0).H(22, p0).H(24, p1).H(26, p2).H(28, p3);
}

}  // namespace

// Flat and gouraud, lit and unlit, triangles and quads, untextured and on
// two pages.  The builder groups them by state as before; the executor
// sends each group's draws between state commands as one call.
TEST_F(BatchRuns, AMixedModelReachesTheDeviceAsItsStateRuns)
{
    const uint16_t A = 0x0A, B = 0x0B;
    uint32_t batch = Compile({
        LitTriangle(255, 0, 0, 0, 1, 2),      // 0  red: group 1
        LitQuad(255, 0, 0, 0, 1, 2, 3),       // 1  red, a fan of its own command
        UnlitTriangle(0, 1, 4),               // 2  unlit flat: group 2
        LitTriangle(0, 0, 255, 1, 2, 3),      // 3  blue: group 3
        UnlitQuad(4, 5, 6, 7),                // 4  group 2
        TexturedTriangle(A, 0, 1, 2),         // 5  page A: group 4
        TexturedQuad(A, 4, 5, 6, 7),          // 6  group 4
        TexturedTriangle(B, 1, 2, 3),         // 7  page B: group 5
        GouraudTriangle(5, 6, 7),             // 8  unlit gouraud: group 6
        LitTriangle(255, 0, 0, 2, 3, 4),      // 9  red: group 1
    });
    // The commands as the builder gives them.
    EXPECT_EQ(Outline(batch), (std::vector<std::vector<int32_t>>{
                                  {BATCH_COLOUR, 255, 0, 0}, {BATCH_SHADING, SHADE_FLAT},
                                  {BATCH_TRIANGLES, VERTEX_LIT, 3}, {BATCH_FAN, VERTEX_LIT, 4},
                                  {BATCH_TRIANGLES, VERTEX_LIT, 3},
                                  {BATCH_TEXTURE_OFF, 0}, {BATCH_TRIANGLES, VERTEX_COLOURED, 3},
                                  {BATCH_FAN, VERTEX_COLOURED, 4},
                                  {BATCH_COLOUR, 0, 0, 255}, {BATCH_TEXTURE_OFF, 0}, {BATCH_TRIANGLES, VERTEX_LIT, 3},
                                  {BATCH_TEXTURE, A, 0, 0x7800}, {BATCH_TRIANGLES, VERTEX_LIT, 3},
                                  {BATCH_FAN, VERTEX_LIT, 4},
                                  {BATCH_TEXTURE, B, 0, 0x7800}, {BATCH_TRIANGLES, VERTEX_LIT, 3},
                                  {BATCH_TEXTURE_OFF, 0}, {BATCH_SHADING, SHADE_GOURAUD},
                                  {BATCH_TRIANGLES, VERTEX_COLOURED, 3}}));

    // A quad's fan is P0 P1 P3 P2; its triangles (1, 2, 0) and (2, 3, 0) of
    // the fan, so P1 P3 P0 and P3 P2 P0.
    const uint32_t LIT = D3DVT_VERTEX, COLOURED = D3DVT_LVERTEX;
    std::vector<Drawn> expected = {
        {INDEXED, TRIANGLES, LIT, {0, 1, 2, /**/ 1, 3, 0, 3, 2, 0, /**/ 2, 3, 4}},
        {INDEXED, TRIANGLES, COLOURED, {0, 1, 4, /**/ 5, 7, 4, 7, 6, 4}},
        {LIST, TRIANGLES, LIT, {1, 2, 3}},
        {INDEXED, TRIANGLES, LIT, {0, 1, 2, /**/ 5, 7, 4, 7, 6, 4}},
        {LIST, TRIANGLES, LIT, {1, 2, 3}},
        {LIST, TRIANGLES, COLOURED, {5, 6, 7}},
    };
    EXPECT_EQ(DrawnCalls(batch), expected);
    // Each run after the state it needs (the pages have no texture cached:
    // their selections reach no device call, yet end the runs).
    EXPECT_EQ(CallNames({"SetTexture", "SetRenderState", "SetShadeMode", LIST.c_str(), INDEXED.c_str()}),
              (std::vector<std::string>{"SetTexture", "SetRenderState", "SetShadeMode", INDEXED, "SetTexture",
                                        INDEXED, "SetTexture", LIST, INDEXED, LIST, "SetTexture", "SetShadeMode",
                                        LIST, "SetRenderState"}));

    // Joining off: every draw command its own call, as the batch lists them.
    JoinDraws = 0;
    std::vector<Drawn> single = DrawnCalls(batch);
    ASSERT_EQ(single.size(), 10u);
    EXPECT_EQ(single[1], (Drawn{LIST, FAN, LIT, {0, 1, 3, 2}}));
    EXPECT_EQ(single[2], (Drawn{LIST, TRIANGLES, LIT, {2, 3, 4}}));
}

// Two draws that would join, with one command between them: only a colour
// (which draws nothing here) keeps them in one call.  Built by hand, with
// fans (which the builder never joins) and a strip.
TEST_F(BatchRuns, AnyStateCommandBetweenTwoDrawsEndsTheRun)
{
    struct Case {
        const char *between;
        std::vector<int32_t> command;   // empty: none
        int32_t secondCode, secondType;
        size_t calls;
    };
    const std::vector<Case> cases = {
        {"nothing", {}, BATCH_FAN, VERTEX_COLOURED, 1},
        {"a colour", {BATCH_COLOUR, 1, 2, 3}, BATCH_FAN, VERTEX_COLOURED, 1},
        {"a strip after a colour", {BATCH_COLOUR, 1, 2, 3}, BATCH_STRIP, VERTEX_COLOURED, 1},
        {"shading", {BATCH_SHADING, SHADE_GOURAUD, 0, 0}, BATCH_FAN, VERTEX_COLOURED, 2},
        {"texturing off", {BATCH_TEXTURE_OFF, 0, 0, 0}, BATCH_FAN, VERTEX_COLOURED, 2},
        {"a texture", {BATCH_TEXTURE, 0x0A, 0, 0x7800}, BATCH_FAN, VERTEX_COLOURED, 2},
        {"another vertex type", {}, BATCH_FAN, VERTEX_LIT, 2},
        {"lines after triangles", {}, BATCH_LINES, VERTEX_COLOURED, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.between);
        DeviceBatch *built = BeginBatch(4, 9);
        for (int corner : {0, 1, 3, 2}) {
            WriteColouredVertex(Corners[corner], Opaque(0x102030), nullptr);
        }
        WriteDraw(BATCH_FAN, VERTEX_COLOURED, 4);
        if (!c.command.empty()) {
            WriteCommand(c.command[0], c.command[1], c.command[2], c.command[3]);
        }
        int second = c.secondCode == BATCH_STRIP ? 5 : c.secondCode == BATCH_LINES ? 2 : 4;
        for (int k = 0; k < second; k++) {
            if (c.secondType == VERTEX_LIT) {
                WriteLitVertex(Corners[4 + k], nullptr, nullptr);
            } else {
                WriteColouredVertex(Corners[(4 + k) & 7], Opaque(0x405060), nullptr);
            }
        }
        WriteDraw(c.secondCode, c.secondType, second);
        EndBatch();

        std::vector<Drawn> drawn = DrawnCalls(AddressOf(built));
        ASSERT_EQ(drawn.size(), c.calls);
        if (c.calls == 1) {
            // The fan's triangles, then the second fan's (corners 4 5 6 7
            // as its fan), or the strip 4 5 6 7 0: (4 5 6), (5 7 6), (6 7 0).
            std::vector<int> second = c.secondCode == BATCH_STRIP
                                          ? std::vector<int>{4, 5, 6, 5, 7, 6, 6, 7, 0}
                                          : std::vector<int>{5, 6, 4, 6, 7, 4};
            std::vector<int> corners = {1, 3, 0, 3, 2, 0};
            corners.insert(corners.end(), second.begin(), second.end());
            EXPECT_EQ(drawn[0], (Drawn{INDEXED, TRIANGLES, D3DVT_LVERTEX, corners}));
        } else {
            EXPECT_EQ(drawn[0], (Drawn{LIST, FAN, D3DVT_LVERTEX, {0, 1, 3, 2}}));
            EXPECT_EQ(drawn[1].name, LIST);
            EXPECT_EQ(drawn[1].type, c.secondCode == BATCH_LINES ? LINES : FAN);
        }
        Free(built);
    }
}

// Lists that follow each other in the vertex area need no index list.
TEST_F(BatchRuns, ListsBetweenColoursAreOneDraw)
{
    uint32_t batch = Compile({LitTriangle(255, 0, 0, 0, 1, 2), LitTriangle(0, 255, 0, 1, 2, 3),
                              LitTriangle(0, 0, 255, 2, 3, 4)});
    EXPECT_EQ(DrawnCalls(batch), (std::vector<Drawn>{{LIST, TRIANGLES, D3DVT_VERTEX, {0, 1, 2, 1, 2, 3, 2, 3, 4}}}));
}

// A run ends where its index list is full (12288 indices: 2048 fans of
// four): the next draw starts a run of its own, and nothing is lost.
TEST_F(BatchRuns, ARunEndsWhereItsIndexListIsFull)
{
    const int FANS = 2049;
    DeviceBatch *built = BeginBatch(FANS + 1, 4 * FANS);
    for (int f = 0; f < FANS; f++) {
        for (int corner : {0, 1, 3, 2}) {
            WriteColouredVertex(Corners[(corner + f) & 7], Opaque(0x102030), nullptr);
        }
        WriteDraw(BATCH_FAN, VERTEX_COLOURED, 4);
    }
    EndBatch();
    std::vector<Drawn> drawn = DrawnCalls(AddressOf(built));
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].name, INDEXED);
    EXPECT_EQ(drawn[0].type, TRIANGLES);
    ASSERT_EQ(drawn[0].corners.size(), 12288u);
    // The last fan of the first run (2047: corners shifted by 7).
    EXPECT_EQ(std::vector<int>(drawn[0].corners.end() - 6, drawn[0].corners.end()),
              (std::vector<int>{0, 2, 7, 2, 1, 7}));
    EXPECT_EQ(drawn[1], (Drawn{LIST, FAN, D3DVT_LVERTEX, {0, 1, 3, 2}}));
    Free(built);
}
