// Sound effects without a sound device: the resamplers of the pitch bands,
// the buffer sizes, the volumes, and the gains of a positional sound.
#include "tessel_test.h"
#include "platform/sound.h"
#include "console/geometry.h"
#include "drawing/positional_sound.h"
#include <string.h>

namespace {

std::vector<uint8_t> Tens(int length)
{
    std::vector<uint8_t> s;
    for (int i = 0; i < length; i++) s.push_back((uint8_t)(10 + 10 * i));
    return s;
}

// The left channel of what ResampleEffect writes, checking the right one
// equals it.
std::vector<int> Resampled(const std::vector<uint8_t> &sample, int pitch)
{
    std::vector<uint8_t> frames(2 * EffectFrames((int)sample.size(), pitch));
    int n = ResampleEffect(sample.data(), (int)sample.size(), pitch, 4096, 4096, frames.data());
    std::vector<int> left;
    for (int i = 0; i < n; i++) {
        EXPECT_EQ(frames[2 * i], frames[2 * i + 1]);
        left.push_back(frames[2 * i]);
    }
    return left;
}

}  // namespace

// 16 samples 10, 20, ... 160 (midpoints exact); each band's groups stop a
// few samples short of the end.
TEST(Resampling, EachKindOfBand)
{
    struct Case {
        int pitch;
        std::vector<int> want;
    };
    const Case cases[] = {
        {1024, {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120}},                // a plain copy
        {2048, {10, 30, 50, 70, 90, 110}},                                          // every second
        {3071, {10, 30, 50, 70, 90, 110}},
        {4096, {10, 50, 90}},                                                       // every fourth
        {9000, {10, 80}},                                                           // every seventh
        {1536, {20, 30, 50, 60, 80, 90}},                                           // one of three dropped
        {1535, {20, 30, 40, 60, 70, 80}},                                           // one of four dropped
        {700, {10, 15, 20, 30, 40, 45, 50, 60, 70, 75, 80, 90}},                    // a midpoint in three
        {616, {10, 20, 25, 30, 40, 45, 50, 60, 65, 70, 80, 85, 90, 100, 105}},      // stretched by pairs
        {537, {10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60, 65, 70, 75, 80, 85, 90, 95, 100, 105, 110, 115, 120, 125}},
        {1023, {}},                                                                 // groups of 21: none fits
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Resampled(Tens(16), c.pitch), c.want) << "pitch " << c.pitch;
    }
}

TEST(Resampling, BufferSizes)
{
    struct Case {
        int length, pitch, frames;
    };
    const Case cases[] = {
        {1001, 1024, 1100}, {1000, 2048, 600}, {1000, 1536, 766}, {1000, 1535, 850}, {1000, 700, 1432},
        {1000, 616, 1766}, {1000, 537, 2100}, {1000, 975, 1146}, {0, 1024, 100}, {0, 100, 100},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(EffectFrames(c.length, c.pitch), c.frames) << c.length << " at " << c.pitch;
    }
    // Pitch 1024 at full volume: the first L - 4 bytes unchanged on both
    // channels.
    std::vector<uint8_t> sample(777);
    for (size_t i = 0; i < sample.size(); i++) sample[i] = (uint8_t)(i * 37);
    std::vector<int> copy = Resampled(sample, 1024);
    ASSERT_EQ(copy.size(), 773u);
    for (size_t i = 0; i < copy.size(); i++) EXPECT_EQ(copy[i], sample[i]) << i;
}

// No band writes past the frames its buffer has room for, whatever the
// length.
TEST(Resampling, StaysInsideTheBuffer)
{
    const int pitches[] = {100, 537, 538, 553, 568, 585, 616, 681, 682, 770, 819, 853, 882, 930, 975, 1023, 1024,
                           1138, 1163, 1177, 1204, 1233, 1280, 1365, 1536, 2047, 2048, 3072, 4096, 5120, 6144, 7168, 30000};
    std::vector<uint8_t> sample(3000, 200);
    for (int pitch : pitches) {
        for (int length = 0; length < 3000; length += 37) {
            int frames = EffectFrames(length, pitch);
            std::vector<uint8_t> buffer(2 * frames + 16, 0xEE);
            int written = ResampleEffect(sample.data(), length, pitch, 4096, 4096, buffer.data());
            EXPECT_LE(written, frames) << length << " at " << pitch;
            for (int i = 2 * frames; i < 2 * frames + 16; i++) ASSERT_EQ(buffer[i], 0xEE) << length << " at " << pitch;
        }
    }
}

TEST(Resampling, VolumesPerChannel)
{
    const uint8_t sample[] = {228, 28, 127, 128, 0, 255, 128, 128, 128};
    struct Case {
        int left, right;
        uint8_t want[5][2];
    };
    const Case cases[] = {
        {4096, 4096, {{228, 228}, {28, 28}, {127, 127}, {128, 128}, {0, 0}}},       // copied, 0 kept
        {2048, 4096, {{178, 228}, {78, 28}, {127, 127}, {128, 128}, {64, 1}}},      // halved; -128 clamped to -127
        {8192, 0, {{255, 128}, {1, 128}, {126, 128}, {128, 128}, {1, 128}}},        // doubled and clamped; silent
    };
    for (const Case &c : cases) {
        uint8_t frames[2 * 200];
        ASSERT_EQ(ResampleEffect(sample, sizeof sample, 1024, c.left, c.right, frames), 5);
        for (int i = 0; i < 5; i++) {
            EXPECT_EQ(frames[2 * i], c.want[i][0]) << c.left << " sample " << i;
            EXPECT_EQ(frames[2 * i + 1], c.want[i][1]) << c.right << " sample " << i;
        }
    }
}

// --- Positional sounds ---------------------------------------------------------------------

// Stands in for the game core's projection: the position's x is the screen
// x, its z the depth word, its y the screen y (the sound tests share it).
int ScreenFromPosition(const int32_t *position, int32_t *screen)
{
    screen[0] = (int32_t)((uint32_t)position[1] << 16 | (uint16_t)position[0]);
    screen[1] = position[2];
    return 1;
}

TEST(PositionalSound, PanAndFade)
{
    InitGeom();  // the sine table, as the game's start-up fills it
    struct Case {
        int screenX, depth, volume;
        int left, right, result;
    };
    const Case cases[] = {
        {160, 0, 4096, 4096, 4096, 1},      // the centre: full on both sides
        {160, 0, 8192, 8192, 8192, 1},
        {160, 0, 6144, 6144, 6144, 1},
        {288, 0, 4096, 0, 2896, 1},         // 128 right: the left side falls off first
        {32, 0, 4096, 2896, 0, 1},          // 128 left
        {160 + 1024, 0, 4096, 0, 0, 0},     // 1024 or more from the centre: silent
        {160 - 1024, 0, 4096, 0, 0, 0},
        {160, 682, 4096, 4, 4, 1},          // 6 x depth just under 4096
        {160, 683, 4096, 0, 0, 0},          // just over: silent
        {160, 20000, 4096, 0, 0, 0},        // far away stays silent
        {160, 341, 4096, 2048, 2048, 1},    // half way
    };
    for (const Case &c : cases) {
        int32_t left = -1, right = -1;
        EXPECT_EQ(GainsAtScreenPoint(c.screenX, c.depth, c.volume, &left, &right), c.result)
            << c.screenX << ", " << c.depth;
        EXPECT_NEAR(left, c.left, 2) << c.screenX << ", " << c.depth;
        EXPECT_NEAR(right, c.right, 2) << c.screenX << ", " << c.depth;
    }
    // The projected point's x is the low half of its first word, signed.
    const int32_t position[3] = {-1, 77, 100};
    int32_t left, right, wantLeft, wantRight;
    WorldProjection = ScreenFromPosition;
    EXPECT_EQ(ComputePositionalGains(position, 4096, &left, &right), 1);
    WorldProjection = ProjectWorldPoint;
    GainsAtScreenPoint(-1, 100, 4096, &wantLeft, &wantRight);
    EXPECT_EQ(left, wantLeft);
    EXPECT_EQ(right, wantRight);
    EXPECT_GT(left, 0);
    EXPECT_EQ(right, 0);
}
