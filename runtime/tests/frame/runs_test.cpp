// The ordering-table walk's primitives as the device receives them: packets
// of one state, one after the other in the table, go as one call (fans as
// lists of the triangles the device makes of them), and any change of
// state, or lines after triangles, ends the run.
#include "fixture.h"
#include <string>

namespace {

struct Point {
    int x, y;
    bool operator==(const Point &o) const { return x == o.x && y == o.y; }
};

// One draw call: its name and primitive type, the console points it draws
// in the device's order (an indexed call through its index list).
struct Drawn {
    std::string name;
    uint32_t type;
    std::vector<Point> points;
    bool operator==(const Drawn &o) const { return name == o.name && type == o.type && points == o.points; }
};

std::ostream &operator<<(std::ostream &out, const Drawn &d)
{
    out << d.name << " type " << d.type << ":";
    for (const Point &p : d.points) {
        out << " (" << p.x << ", " << p.y << ")";
    }
    return out;
}

const std::string LIST = "DrawPrimitive", INDEXED = "DrawIndexedPrimitive";
const uint32_t TRIANGLES = D3DPT_TRIANGLELIST, FAN = D3DPT_TRIANGLEFAN, LINES = D3DPT_LINELIST;
const uint32_t Page = 5, SemiPage = 5 | 1 << 5, Clut = 480 * 64, OtherClut = 481 * 64;

class PacketRuns : public WithFrame {
protected:
    void SetUp() override
    {
        WithFrame::SetUp();
        FillPage4(Page);
        FillClut(Clut, 0x0101);
        FillClut(OtherClut, 0x0202);
        table = (uint32_t *)MainMem;
        place = MainMem + 0x1000;
    }
    void TearDown() override
    {
        JoinDraws = 1;
        WithFrame::TearDown();
    }
    // A packet of these words (after its tag) in main memory.
    uint8_t *Packet(std::initializer_list<uint32_t> body)
    {
        uint32_t *words = (uint32_t *)place;
        words[0] = MakeTag((uint32_t)body.size(), PACKET_END);
        int i = 1;
        for (uint32_t w : body) {
            words[i++] = w;
        }
        place += 4 * i;
        return (uint8_t *)words;
    }
    // The packets drawn by DrawOTag in this order, read back call by call.
    std::vector<Drawn> DrawTable(const std::vector<uint8_t *> &packets)
    {
        uint32_t *start = ClearOTagR(table, 1);
        for (size_t i = packets.size(); i-- > 0;) {
            AddPrim(&table[0], packets[i]);
        }
        device.ClearCalls();
        DrawOTag(start);
        std::vector<Drawn> drawn;
        for (const FakeCall &call : device.calls) {
            if (IsDraw(call)) {
                std::vector<D3DTLVERTEX> v = device.TLVertices(call);
                Drawn d = {call.name, call.args[0], {}};
                for (size_t i : DrawingOrder(call)) {
                    d.points.push_back(i < v.size() ? Point{(int)v[i].sx / 2, (int)v[i].sy / 2} : Point{-1, -1});
                }
                drawn.push_back(d);
            }
        }
        return drawn;
    }

    uint32_t *table = nullptr;
    uint8_t *place = nullptr;
};

const uint32_t R = Code(0, 0x80, 0, 0), G = Code(0, 0, 0x80, 0), B = Code(0, 0, 0, 0x80);

}  // namespace

// Flat untextured triangles, quads and tiles, then gouraud ones, lines, a
// flat triangle again and sprites of one page: a run per state.
TEST_F(PacketRuns, ConsecutivePacketsOfOneStateAreOneCall)
{
    std::vector<uint8_t *> packets = {
        Packet({Code(0x20, 0x80, 0, 0), XY(0, 0), XY(10, 0), XY(0, 10)}),                  // PolyF3
        Packet({Code(0x28, 0, 0x80, 0), XY(20, 0), XY(30, 0), XY(20, 10), XY(30, 10)}),    // PolyF4
        Packet({Code(0x60, 0, 0, 0x80), XY(40, 0), XY(10, 10)}),                           // Tile
        Packet({R | 0x30000000, XY(0, 20), G, XY(10, 20), B, XY(0, 30)}),                  // PolyG3
        Packet({R | 0x38000000, XY(20, 20), G, XY(30, 20), B, XY(20, 30), R, XY(30, 30)}), // PolyG4
        Packet({Code(0x40, 0x80, 0x80, 0), XY(0, 40), XY(10, 40)}),                        // LineF2
        Packet({Code(0x48, 0x80, 0x80, 0), XY(20, 40), XY(30, 40), XY(30, 50), LINE_END_WORD}),  // LineF3
        Packet({Code(0x20, 0x80, 0, 0), XY(0, 60), XY(10, 60), XY(0, 70)}),                // PolyF3
        Packet({0xE1000000u | Page}),                                                      // the sprites' page
        Packet({Code(0x64, 0x80, 0x80, 0x80), XY(0, 80), UV(0, 0, Clut), XY(8, 8)}),       // Sprt
        Packet({Code(0x74, 0x80, 0x80, 0x80), XY(10, 80), UV(8, 0, Clut)}),                // Sprt8
        Packet({Code(0x64, 0x80, 0x80, 0x80), XY(20, 80), UV(0, 0, OtherClut), XY(8, 8)}), // another table
    };
    // A fan's triangles are (1, 2, 0) and (2, 3, 0) of its vertices when
    // flat shaded, (0, 1, 2) and (0, 2, 3) when smooth; a quad's fan is
    // P0 P1 P3 P2, a rectangle's its corners clockwise.
    std::vector<Drawn> expected = {
        {INDEXED, TRIANGLES, {{0, 0}, {10, 0}, {0, 10},
                              {30, 0}, {30, 10}, {20, 0}, {30, 10}, {20, 10}, {20, 0},
                              {50, 0}, {50, 10}, {40, 0}, {50, 10}, {40, 10}, {40, 0}}},
        {INDEXED, TRIANGLES, {{0, 20}, {10, 20}, {0, 30},
                              {20, 20}, {30, 20}, {30, 30}, {20, 20}, {30, 30}, {20, 30}}},
        {INDEXED, LINES, {{0, 40}, {10, 40}, {20, 40}, {30, 40}, {30, 40}, {30, 50}}},
        {LIST, TRIANGLES, {{0, 60}, {10, 60}, {0, 70}}},
        {INDEXED, TRIANGLES, {{8, 80}, {8, 88}, {0, 80}, {8, 88}, {0, 88}, {0, 80},
                              {18, 80}, {18, 88}, {10, 80}, {18, 88}, {10, 88}, {10, 80}}},
        {LIST, FAN, {{20, 80}, {28, 80}, {28, 88}, {20, 88}}},
    };
    EXPECT_EQ(DrawTable(packets), expected);
    // Gouraud shading before the second run, flat again before the lines;
    // the sprites' textures between the last runs.
    EXPECT_EQ(CallNames({"SetShadeMode", "SetTexture", LIST.c_str(), INDEXED.c_str()}),
              (std::vector<std::string>{"SetTexture", "SetShadeMode", INDEXED, "SetShadeMode", INDEXED,
                                        "SetShadeMode", INDEXED, LIST, "SetTexture", INDEXED, "SetTexture", LIST}));
    EXPECT_EQ(FrameDrawCalls, 6u);

    // Joining off: one call per primitive, as each renderer draws it.
    JoinDraws = 0;
    std::vector<Drawn> single = DrawTable(packets);
    ASSERT_EQ(single.size(), 11u);
    EXPECT_EQ(single[1], (Drawn{LIST, FAN, {{20, 0}, {30, 0}, {30, 10}, {20, 10}}}));
    EXPECT_EQ(FrameDrawCalls, 11u);
}

// Two sprites that would join, with one thing different about the second
// or one packet between them.
TEST_F(PacketRuns, AnyChangeOfStateBetweenTwoPrimitivesEndsTheRun)
{
    const uint32_t sprite = Code(0x64, 0x80, 0x80, 0x80), semiSprite = Code(0x66, 0x80, 0x80, 0x80);
    struct Case {
        const char *change;
        std::vector<std::vector<uint32_t>> between;   // packets between
        uint32_t secondCode, secondClut;
        size_t calls;
    };
    const std::vector<Case> cases = {
        {"nothing", {}, sprite, Clut, 1},
        {"another colour", {}, Code(0x64, 0x40, 0x80, 0x20), Clut, 1},
        {"a draw-mode packet naming the same page", {{0xE1000000u | Page}}, sprite, Clut, 1},
        {"an empty packet", {{0}}, sprite, Clut, 1},
        {"another colour table", {}, sprite, OtherClut, 2},
        {"another page", {{0xE1000000u | SemiPage}}, sprite, Clut, 2},
        {"semi-transparency", {{0xE1000000u | SemiPage}}, semiSprite, Clut, 2},
        {"a clear", {{0xF2000000u}}, sprite, Clut, 2},
        {"a gouraud triangle", {{R | 0x30000000, XY(0, 20), G, XY(10, 20), B, XY(0, 30)}}, sprite, Clut, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.change);
        place = MainMem + 0x1000;
        std::vector<uint8_t *> packets = {Packet({0xE1000000u | Page}),
                                          Packet({sprite, XY(0, 80), UV(0, 0, Clut), XY(8, 8)})};
        for (const std::vector<uint32_t> &words : c.between) {
            uint32_t *p = (uint32_t *)place;
            p[0] = MakeTag((uint32_t)words.size(), PACKET_END);
            for (size_t i = 0; i < words.size(); i++) {
                p[1 + i] = words[i];
            }
            place += 4 * (1 + words.size());
            packets.push_back((uint8_t *)p);
        }
        packets.push_back(Packet({c.secondCode, XY(10, 80), UV(8, 0, c.secondClut), XY(8, 8)}));
        std::vector<Drawn> drawn = DrawTable(packets);
        ASSERT_EQ(drawn.size(), c.calls);
        EXPECT_EQ(drawn[0].points.front(), (c.calls == 1 ? Point{8, 80} : Point{0, 80}));
        EXPECT_EQ(drawn.back().points.back(), (c.calls == 1 ? Point{10, 80} : Point{10, 88}));
    }
}

// The debug text's glyphs are one run after the packets'; the line shows
// the draw calls of the frame before.
TEST_F(PacketRuns, TheDebugTextShowsTheLastFramesDrawCalls)
{
    DrawCallsStream = FntOpen(0, 0, 320, 240, 1, 80);
    std::vector<uint8_t *> packets = {
        Packet({Code(0x20, 0x80, 0, 0), XY(0, 0), XY(10, 0), XY(0, 10)}),
        Packet({R | 0x30000000, XY(0, 20), G, XY(10, 20), B, XY(0, 30)}),
    };
    DrawTable(packets);
    EXPECT_EQ(FrameDrawCalls, 2u);
    // "draw calls 2": ten glyphs (the space is not drawn).
    ShowDrawCalls = 1;
    std::vector<Drawn> drawn = DrawTable(packets);
    ShowDrawCalls = 0;
    DrawCallsStream = 0;
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[2].name, INDEXED);
    EXPECT_EQ(drawn[2].points.size(), 10u * 6);
    EXPECT_EQ(FrameDrawCalls, 3u);
}
