// The drawing-command list: transfers and drawing worked off at once, the
// DrawSync callback after every command, BreakDraw, and what each
// ordering table draws around its packets.
#include "fixture.h"
#include "links.h"

// Video memory is taken as rows of 1024 words, so the word after Pixel(1023, y) is Pixel(0, y +
// 1). Nothing checks the range here.
static uint16_t Pixel(int x, int y) { return EmulatedVram[y * 1024 + x]; }

TEST_F(WithOlderRuntime, LoadThenStoreGivesThePixelsBack)
{
    // The width is odd, and the 35 values all differ, running from 0x1234 up in steps of 97. A
    // shifted row or an exchanged pair of columns therefore shows when the buffers are compared.
    std::vector<uint16_t> pixels(7 * 5);
    for (size_t i = 0; i < pixels.size(); i++) {
        pixels[i] = (uint16_t)(0x1234 + 97 * i);
    }
    Rect16 rect = {100, 200, 7, 5};
    EXPECT_EQ(0, PS_LoadImage(&rect, pixels.data()));
    std::vector<uint16_t> back(pixels.size());
    EXPECT_EQ(0, StoreImage(&rect, back.data()));
    EXPECT_EQ(pixels, back);
    EXPECT_EQ(Pixel(100, 200), pixels[0]);
    EXPECT_EQ(0, DrawSync(1));
    EXPECT_EQ(0, DrawSync(0));
    EXPECT_EQ(0, PendingCommands);
}

TEST_F(WithOlderRuntime, ClearImageFillsPairsAndMoveImageCopies)
{
    Rect16 odd = {10, 10, 3, 2};
    // Each colour keeps its upper five bits: 248 >> 3 is 31 in bits 0 to 4, and 8 >> 3 is 1 in
    // bits 10 to 14, which gives 0x041F.
    ClearImage(&odd, 248, 0, 8);  // 31 red, 1 blue
    for (int y = 10; y < 12; y++) {
        EXPECT_EQ(0x041F, Pixel(10, y));
        EXPECT_EQ(0x041F, Pixel(11, y));
        EXPECT_EQ(0, Pixel(12, y));  // the odd last column stays
    }
    // Only the two filled columns are copied. (501, 301) is the last pixel of the copy and (502,
    // 300) the first one to its right, so both edges are checked.
    Rect16 from = {10, 10, 2, 2};
    MoveImage(&from, 500, 300);
    EXPECT_EQ(0x041F, Pixel(500, 300));
    EXPECT_EQ(0x041F, Pixel(501, 301));
    EXPECT_EQ(0, Pixel(502, 300));
}

TEST_F(WithOlderRuntime, RectanglesLeavingVideoMemoryAreClipped)
{
    // Two rows of source are enough for a rectangle of four, because rows 512 and 513 lie below
    // video memory and have nothing to receive.
    std::vector<uint16_t> pixels(8 * 2, 0x7FFF);
    Rect16 right = {1020, 510, 8, 4};  // four columns and two rows inside
    PS_LoadImage(&right, pixels.data());
    EXPECT_EQ(0x7FFF, Pixel(1023, 510));
    EXPECT_EQ(0x7FFF, Pixel(1023, 511));
    EXPECT_EQ(0, Pixel(0, 511));  // nothing wrapped into the next row
    // The mark 0xAAAA shows which words StoreImage writes. Each row of the buffer keeps the full
    // width of 8, so back[4] stands for x = 1024, the first column outside.
    std::vector<uint16_t> back(8 * 4, 0xAAAA);
    StoreImage(&right, back.data());
    EXPECT_EQ(0x7FFF, back[0]);
    EXPECT_EQ(0xAAAA, back[4]);   // outside: left as it was
    // Columns -4 to 1 and rows -2 to 1 leave a 2 x 2 piece at the origin, so (1, 1) is filled and
    // (2, 0) is not.
    Rect16 negative = {-4, -2, 6, 4};
    ClearImage(&negative, 255, 255, 255);
    EXPECT_EQ(0x7FFF, Pixel(0, 0));
    EXPECT_EQ(0x7FFF, Pixel(1, 1));
    EXPECT_EQ(0, Pixel(2, 0));
}

static int CallbackRuns;
static void TESSEL_API CountCallback() { CallbackRuns++; }

TEST_F(WithOlderRuntime, TheDrawSyncCallbackRunsAfterEveryCommand)
{
    uint16_t pixels[4] = {};
    Rect16 rect = {0, 0, 2, 2};
    uint32_t table = PACKET_END;
    PacketWords tile;
    tile << Code(0x60, 1, 2, 3) << XY(1, 1) << XY(2, 2);
    struct Case {
        const char *what;
        void (*call)(Rect16 *, uint16_t *, uint32_t *, uint8_t *);
    };
    // The lambdas capture nothing, so they convert to plain function pointers. They share one
    // signature, and each takes from it only the arguments its command needs.
    const Case cases[] = {
        {"LoadImage", [](Rect16 *r, uint16_t *p, uint32_t *, uint8_t *) { PS_LoadImage(r, p); }},
        {"MoveImage", [](Rect16 *r, uint16_t *, uint32_t *, uint8_t *) { MoveImage(r, 8, 8); }},
        {"ClearImage", [](Rect16 *r, uint16_t *, uint32_t *, uint8_t *) { ClearImage(r, 1, 2, 3); }},
        {"StoreImage", [](Rect16 *r, uint16_t *p, uint32_t *, uint8_t *) { StoreImage(r, p); }},
        {"DrawOTag", [](Rect16 *, uint16_t *, uint32_t *t, uint8_t *) { DrawOTag(t); }},
        {"DrawPrim", [](Rect16 *, uint16_t *, uint32_t *, uint8_t *p) { DrawPrim(p); }},
    };
    DrawSyncCallback(CountCallback);
    for (const Case &c : cases) {
        // Counting starts again for each command, so a command that runs the callback twice cannot
        // hide one that does not run it.
        CallbackRuns = 0;
        c.call(&rect, pixels, &table, tile.Finish());
        EXPECT_EQ(1, CallbackRuns) << c.what;
    }
}

// WalkState must be back at 0 when DrawOTag returns. Were it left set, the second BreakDraw would
// take a finished table for one still being drawn.
TEST_F(WithOlderRuntime, BreakDrawWithNoDrawingAnswersZero)
{
    EXPECT_EQ(0, BreakDraw());
    EXPECT_EQ(0, WalkState);
    uint32_t table = PACKET_END;
    DrawOTag(&table);
    EXPECT_EQ(0, WalkState);
    EXPECT_EQ(0, BreakDraw());
}

// The device calls of one DrawOTag, named.
static std::vector<std::string> SceneCalls(const FakeDevice &device)
{
    // Only the calls that frame a scene and draw in it are kept, in their order. Render states and
    // other set-up calls may then change without upsetting the expected lists.
    std::vector<std::string> names;
    for (const FakeCall &call : device.calls) {
        if (call.name == "ClearTarget" || call.name == "BeginScene" || call.name == "EndScene" ||
            call.name == "DrawPrimitive") {
            names.push_back(call.name);
        }
    }
    return names;
}

TEST_F(WithOlderRuntime, AnEmptyTableStillDrawsTheDebugText)
{
    uint32_t table = PACKET_END;
    DrawOTag(&table);
    EXPECT_EQ((std::vector<std::string>{"ClearTarget", "BeginScene", "EndScene"}), SceneCalls(device));

    // Both text sources go into the same scene: two glyphs from the stream and one from the
    // console give the three DrawPrimitive calls before EndScene.
    int stream = FntOpen(16, 32, 200, 100, 0, 64);
    FntPrint(stream, "AB");
    Print("C");
    device.ClearCalls();
    DrawOTag(&table);
    EXPECT_EQ((std::vector<std::string>{"ClearTarget", "BeginScene", "DrawPrimitive", "DrawPrimitive",
                                        "DrawPrimitive", "EndScene"}),
              SceneCalls(device));
}

TEST_F(WithOlderRuntime, DebugTextLinesAndTheirPlaces)
{
    int stream = FntOpen(16, 32, 200, 100, 0, 64);
    // Six characters give four draws. The line feed and the \b add none, while the blank is drawn
    // like a letter.
    FntPrint(stream, "A\nB C\b");
    uint32_t table = PACKET_END;
    DrawOTag(&table);
    // A at the box's corner, B at its left 16 lower, then a blank, then C:
    // console units doubled by the display shifts.
    const float want[][2] = {{32, 64}, {32, 96}, {48, 96}, {64, 96}};
    ASSERT_EQ(4u, Draws().size());
    for (size_t i = 0; i < 4; i++) {
        std::vector<D3DTLVERTEX> v = Vertices(i);
        ASSERT_EQ(4u, v.size());
        EXPECT_EQ(want[i][0], v[0].sx) << i;
        EXPECT_EQ(want[i][1], v[0].sy) << i;
        EXPECT_EQ(want[i][0] + 16, v[2].sx) << i;  // 8 x 16 glyphs
        EXPECT_EQ(want[i][1] + 32, v[2].sy) << i;
        EXPECT_EQ(Rgb(128, 128, 128), v[0].color) << i;
    }
    // The stream is empty afterwards.
    device.ClearCalls();
    DrawOTag(&table);
    EXPECT_TRUE(Draws().empty());
}

TEST_F(WithOlderRuntime, ThePrintConsoleIsDrawnAtTheDevicesSize)
{
    Print("AB\n");
    uint32_t table = PACKET_END;
    DrawOTag(&table);
    ASSERT_EQ(2u, Draws().size());
    // 8 x 16 device pixels each, from the top left.
    std::vector<D3DTLVERTEX> b = Vertices(1);
    // The second glyph starts at 8 and ends at 16. The display shifts are both 1 here, so a
    // console drawn in console units would give 16 and 32.
    EXPECT_EQ(8.0f, b[0].sx);
    EXPECT_EQ(0.0f, b[0].sy);
    EXPECT_EQ(16.0f, b[1].sx);
    EXPECT_EQ(16.0f, b[2].sy);
}

TEST_F(WithOlderRuntime, DrawOTagMovesThePacketAreaToTheOtherHalf)
{
    uint32_t table = PACKET_END;
    uint8_t *first = MainMem + PACKET_AREA_OFFSET;
    EXPECT_EQ(first, AllocPacket(0, 1));
    DrawOTag(&table);
    // Even an empty table switches halves. The second switch comes back to the very start of the
    // first half, so the packet allocated there before is given up and its space used again.
    EXPECT_EQ(first + PACKET_HALF_SIZE, AllocPacket(0, 1));
    DrawOTag(&table);
    EXPECT_EQ(first, AllocPacket(0, 1));
}
