#include "fixture.h"
#include <string>

// A flat rectangle packet of one colour, 8 x 8, in main memory (tags hold
// 24-bit addresses).
static uint32_t *TilePacket(int index, uint8_t red)
{
    uint32_t *words = (uint32_t *)(MainMem + 0x1000) + 4 * index;
    SetTile(words);
    words[1] = 0x60u << 24 | red;
    words[2] = XY(0, 0);
    words[3] = XY(8, 8);
    return words;
}

static int SyncCalls;
static void TESSEL_API CountSync() { SyncCalls++; }

class OrderingTableDrawing : public WithFrame {
protected:
    // The red component of each drawn rectangle, in drawing order.
    std::vector<int> DrawnReds()
    {
        std::vector<int> reds;
        for (const std::vector<D3DTLVERTEX> &quad : Quads()) {
            reds.push_back((quad[0].color >> 16) & 0xFF);
        }
        return reds;
    }
    void SetUp() override
    {
        WithFrame::SetUp();
        table = (uint32_t *)MainMem;
    }
    uint32_t *table;
};

TEST_F(OrderingTableDrawing, HighEntriesFirstAndOneScene)
{
    uint32_t *a = TilePacket(0, 10), *b = TilePacket(1, 20), *c = TilePacket(2, 30);
    uint32_t *start = ClearOTagR(table, 4);
    AddPrim(&table[3], a);
    AddPrim(&table[3], b);  // linked last, drawn first
    AddPrim(&table[1], c);
    DrawSyncCallback(CountSync);
    SyncCalls = 0;
    uint32_t frame = FrameNumber, half = PacketHalf;

    DrawOTag(start);
    EXPECT_EQ((std::vector<int>{40, 20, 60}), DrawnReds());
    EXPECT_EQ(1u, device.Count("ClearZBuffer"));
    EXPECT_EQ(0u, device.Count("ClearTarget"));
    EXPECT_EQ(1u, device.Count("BeginScene"));
    EXPECT_EQ(1u, device.Count("EndScene"));
    EXPECT_EQ(1, SyncCalls);
    EXPECT_EQ(frame + 1, FrameNumber);
    EXPECT_NE(half, PacketHalf);
    EXPECT_EQ(MainMem + PACKET_AREA_OFFSET + PacketHalf, PacketStart);

    // The clear-background flag clears the target instead.
    DrawEnv env;
    SetDefDrawEnv(&env, 0, 0, 320, 240);
    env.clearBackground = 1;
    device.ClearCalls();
    DrawOTagEnv(start, &env);
    EXPECT_EQ(1u, device.Count("ClearTarget"));
    EXPECT_EQ(0u, device.Count("ClearZBuffer"));
    DrawSyncCallback(nullptr);
}

TEST_F(OrderingTableDrawing, DelayedFrameOnlyFlipsThePacketArea)
{
    uint32_t *a = TilePacket(0, 10);
    uint32_t *start = ClearOTagR(table, 4);
    AddPrim(&table[2], a);
    DrawSyncCallback(CountSync);
    SyncCalls = 0;
    uint32_t half = PacketHalf;
    VSyncDelayed = 1;
    DrawOTag(start);
    EXPECT_NE(half, PacketHalf);
    EXPECT_EQ(0u, device.calls.size());
    EXPECT_EQ(0, SyncCalls);

    // DrawPrim ignores the delay and keeps the packet area.
    half = PacketHalf;
    DrawPrim(a);
    EXPECT_EQ(1u, Draws().size());
    EXPECT_EQ(1, SyncCalls);
    EXPECT_EQ(half, PacketHalf);
    DrawSyncCallback(nullptr);
}

// --- Debug text ---------------------------------------------------------------------

using DebugText = WithFrame;

TEST_F(DebugText, StreamsKeepWhatFits)
{
    int stream = FntOpen(0, 0, 320, 240, 0, 10);
    EXPECT_EQ(1, stream);
    EXPECT_EQ(5, FntPrint("abcde"));
    EXPECT_EQ(5, FntPrint(stream, "%d%s", 12, "xyz"));
    EXPECT_EQ(0, FntPrint("a"));  // full: dropped whole

    // A delayed frame stores nothing but answers the length.
    int wide = FntOpen(0, 0, 320, 240, 0, 400);
    VSyncDelayed = 1;
    EXPECT_EQ(3, FntPrint(wide, "abc"));
    VSyncDelayed = 0;
    // Texts are cut at 255 characters, whatever the format makes.
    std::string longText(300, 'x');
    EXPECT_EQ(255, FntPrint(wide, "%s", longText.c_str()));
    // Numbers that name no open stream store nothing.
    EXPECT_EQ(0, FntPrint(9, "abc"));
    EXPECT_EQ(0, FntPrint(0, "abc"));

    for (int i = 3; i <= 8; i++) {
        EXPECT_EQ(i, FntOpen(0, 0, 8, 8, 0, 4));
    }
    EXPECT_EQ(8, FntOpen(0, 0, 8, 8, 0, 4));  // a ninth opens nothing
}

TEST_F(DebugText, GlyphsWrapAtTheStreamWidth)
{
    for (int height : {16, 15}) {
        ResetDebugText();
        device.ClearCalls();
        int stream = FntOpen(16, 8, 80, height, 0, 100);
        FntPrint(stream, "ABCDEFGHIJKL");
        FntFlush(-1);
        auto draws = Draws();
        if (height == 16) {
            // Eleven on the first line (x .. x + 80), the twelfth at x below.
            ASSERT_EQ(12u, draws.size());
            EXPECT_FLOAT_EQ(DeviceCoordinate(16 + 80), Vertices(10)[0].sx);
            EXPECT_FLOAT_EQ(DeviceCoordinate(8), Vertices(10)[0].sy);
            EXPECT_FLOAT_EQ(DeviceCoordinate(16), Vertices(11)[0].sx);
            EXPECT_FLOAT_EQ(DeviceCoordinate(24), Vertices(11)[0].sy);
        } else {
            EXPECT_EQ(10u, draws.size());  // the next line lies outside
        }
    }
    // Drawn text is gone.
    device.ClearCalls();
    FntFlush(-1);
    EXPECT_EQ(0u, Draws().size());
}

TEST_F(DebugText, PrintConsoleScrolls)
{
    uint32_t table[1];
    ClearOTagR(table, 1);
    Print("%s", std::string(100, 'a').c_str());
    DrawOTag(table);
    auto glyphs = Quads();
    ASSERT_EQ(100u, glyphs.size());
    EXPECT_EQ(1u, device.Count("DrawIndexedPrimitive") + device.Count("DrawPrimitive"));  // one run
    EXPECT_FLOAT_EQ(DeviceCoordinate(8 * 79), glyphs[79][0].sx);
    EXPECT_FLOAT_EQ(DeviceCoordinate(0), glyphs[80][0].sx);
    EXPECT_FLOAT_EQ(DeviceCoordinate(16), glyphs[80][0].sy);
    // The console stays until cleared.
    device.ClearCalls();
    DrawOTag(table);
    EXPECT_EQ(100u, Quads().size());

    // 31 lines of three characters: the last 30 are shown.
    PrintCls();
    for (int k = 0; k <= 30; k++) {
        Print(k ? "\nL%02d" : "L%02d", k);
    }
    device.ClearCalls();
    DrawOTag(table);
    EXPECT_EQ(90u, Quads().size());
    EXPECT_FLOAT_EQ(DeviceCoordinate(16 * 29), Quads()[89][0].sy);

    PrintCls();
    device.ClearCalls();
    DrawOTag(table);
    EXPECT_EQ(0u, Quads().size());
}

