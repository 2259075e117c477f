#include "fixture.h"
#include <string.h>
#include <vector>

// Video memory with a guard band after it, to see writes past its end.
class VideoMemory : public WithFrame {
protected:
    enum { GUARD = 4096 };
    void SetUp() override
    {
        WithFrame::SetUp();
        saved = EmulatedVram;
        memory.assign(VIDEO_MEMORY_SIZE / 2 + GUARD, 0xAAAA);
        memset(memory.data(), 0, VIDEO_MEMORY_SIZE);
        EmulatedVram = memory.data();
    }
    void TearDown() override
    {
        EmulatedVram = saved;
        WithFrame::TearDown();
    }
    bool GuardIntact() const
    {
        for (int i = 0; i < GUARD; i++) {
            if (memory[VIDEO_MEMORY_SIZE / 2 + i] != 0xAAAA) {
                return false;
            }
        }
        return true;
    }
    uint16_t At(int x, int y) const { return memory[y * 1024 + x]; }

    std::vector<uint16_t> memory;
    uint16_t *saved = nullptr;
};

static int SyncCalls;
static void TESSEL_API CountSync() { SyncCalls++; }

TEST_F(VideoMemory, ClearImageFillsPairsOfPixels)
{
    DrawSyncCallback(CountSync);
    SyncCalls = 0;
    struct Case {
        int r, g, b;
        uint16_t pixel;
    };
    for (const Case &c : {Case{255, 0, 0, 31}, Case{0, 0, 255, 0x7C00}, Case{8, 16, 24, 1 | 2 << 5 | 3 << 10}}) {
        Rect16 rect = {10, 20, 5, 2};
        ClearImage(&rect, c.r, c.g, c.b);
        for (int x = 10; x < 14; x++) {
            EXPECT_EQ(c.pixel, At(x, 21)) << x;
        }
        EXPECT_EQ(0, At(14, 20));  // odd width: the last column stays
    }
    EXPECT_EQ(3, SyncCalls);
    DrawSyncCallback(nullptr);
}

TEST_F(VideoMemory, LoadTPageAndColourTables)
{
    std::vector<uint16_t> texels(64 * 4, 0x1234);
    EXPECT_EQ(10, LoadTPage(texels.data(), 0, 0, 640, 0, 256, 4));
    EXPECT_EQ(0x1234, At(640 + 63, 3));
    EXPECT_EQ(0, At(640 + 64, 0));  // 64 video-memory pixels per row

    uint16_t colours[256];
    for (int i = 0; i < 256; i++) {
        colours[i] = (uint16_t)i;
    }
    EXPECT_EQ(480 * 64 + 2, LoadClut(colours, 32, 480));
    EXPECT_EQ(255, At(32 + 255, 480));
    EXPECT_EQ(481 * 64 + 1, LoadClut2(colours, 16, 481));
    EXPECT_EQ(15, At(31, 481));
    EXPECT_EQ(0, At(32, 481));
}

TEST_F(VideoMemory, TransfersStayInside)
{
    std::vector<uint16_t> source(64 * 8);
    for (size_t i = 0; i < source.size(); i++) {
        source[i] = (uint16_t)(i + 1);
    }
    // Past the right and bottom edges.
    Rect16 corner = {1000, 508, 64, 8};
    PS_LoadImage(&corner, source.data());
    EXPECT_EQ(1, At(1000, 508));
    EXPECT_EQ(24, At(1023, 508));
    EXPECT_EQ(64 * 3 + 24, At(1023, 511));
    EXPECT_TRUE(GuardIntact());

    // Past the left and top edges: the source rows keep their places.
    Rect16 left = {-4, -2, 8, 4};
    PS_LoadImage(&left, source.data());
    EXPECT_EQ(source[2 * 8 + 4], At(0, 0));
    EXPECT_EQ(source[3 * 8 + 7], At(3, 1));

    // Rows below 511 are refused.
    Rect16 below = {0, 512, 4, 4};
    EXPECT_EQ(0, PS_LoadImage(&below, source.data()));
    EXPECT_TRUE(GuardIntact());

    // A move onto the corner, and a read of it.
    Rect16 block = {0, 0, 16, 16};
    MoveImage(&block, 1020, 508);
    EXPECT_EQ(At(0, 0), At(1020, 508));
    EXPECT_EQ(At(3, 3), At(1023, 511));
    EXPECT_TRUE(GuardIntact());

    std::vector<uint16_t> out(16 * 16, 0x5555);
    Rect16 read = {1020, 508, 16, 16};
    StoreImage(&read, out.data());
    EXPECT_EQ(At(1023, 511), out[3 * 16 + 3]);
    EXPECT_EQ(0x5555, out[3 * 16 + 4]);  // outside the memory: left alone

    Rect16 clear = {1016, 500, 64, 64};
    ClearImage(&clear, 255, 255, 255);
    EXPECT_EQ(0x7FFF, At(1023, 511));
    EXPECT_TRUE(GuardIntact());
}

TEST_F(VideoMemory, WritesDropTheTexturesTheyTouch)
{
    // A texture on page 1 (x 64..127) and one under colour table 1 of row 480.
    FillPage4(1);
    Cache(1, 0, 0, 0, 31, 31);
    const uint32_t clut = 480 * 64 + 1;
    FillPage4(5);
    FillClut(clut, 0x100);
    Cache(5, clut, 0, 0, 31, 31);
    ASSERT_NE(nullptr, TextureOf(1, 0));
    ASSERT_NE(nullptr, TextureOf(5, clut));

    // 8 pixels from x 60 reach into page 1; 8 from x 20 lie in table 1.
    uint16_t pixels[8] = {};
    Rect16 acrossPages = {60, 0, 8, 1};
    PS_LoadImage(&acrossPages, pixels);
    EXPECT_EQ(nullptr, TextureOf(1, 0));
    Rect16 insideTable = {20, 480, 8, 1};
    PS_LoadImage(&insideTable, pixels);
    EXPECT_EQ(nullptr, TextureOf(5, clut));

    // Converted again on the next frame.
    Cache(1, 0, 0, 0, 31, 31);
    EXPECT_NE(nullptr, TextureOf(1, 0));
}
