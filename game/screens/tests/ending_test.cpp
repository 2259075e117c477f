// The ending video with a stand-in player and the end sequence frame by
// frame, on the real device with keys played in.
#include "game_start_fixture.h"
#include "platform/config.h"
#include "platform/video.h"
#include "screens/ending.h"
#include "drawing/frames.h"
#include "base/globals.h"
#include "loop/game_states.h"
#include <set>
#include <string>
#include <vector>

TESSEL_OWN_DESKTOP("EndingTest");

namespace {

// Records what it was asked to play and plays nothing (Start fails, so the
// play loop does not wait for the graph's end).
struct RecordingGraph : VideoGraph {
    static std::vector<std::string> started;
    bool Start(const char *path) override
    {
        started.push_back(path);
        return false;
    }
    bool TakeEvents() override { return true; }
    bool Running() override { return false; }
    void Stop() override {}
};
std::vector<std::string> RecordingGraph::started;
VideoGraph *MakeRecordingGraph(VideoPlayer *) { return new RecordingGraph; }

// A keyboard that notes what the end sequence showed at every poll.  Only
// the frames in `drawn` reach the device: the others go as late frames do
// (VSyncDelayed: neither drawn nor presented), since filling 640 x 480
// pixels 1724 times is most of the test's time and only a few are looked at.
class EndKeyboard : public ScriptedKeyboard {
public:
    std::vector<EndSequenceFrame> shown;
    std::set<int> drawn;
    HRESULT WINAPI GetDeviceState(DWORD size, LPVOID state) override
    {
        shown.push_back(EndSequenceShown);
        HRESULT result = ScriptedKeyboard::GetDeviceState(size, state);
        VSyncDelayed = !drawn.count(polls);  // the frame before the next poll
        return result;
    }
};

class EndingTest : public GameStartFixture {
protected:
    EndingTest() { deviceResolution = 2; }  // the pictures' pixels are counted at 640 x 480
};

}  // namespace

TEST_F(EndingTest, TheVideoPlaysOnlyWhenThePlayerOpensAndTheDeviceComesBack)
{
    struct Case {
        bool opens;
        size_t played;
    } cases[] = {{false, 0}, {true, 1}};
    MakeVideoGraph = MakeRecordingGraph;
    VideoUsesDirectDraw = false;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.opens ? "opens" : "refused");
        RecordingGraph::started.clear();
        OpenEndingVideoPlayer = c.opens ? OpenVideoPlayer : [] { return 0; };
        Enter(STATE_ENDING_VIDEO);
        DispatchGameState();
        EXPECT_EQ(GameState, STATE_TITLE);
        ASSERT_EQ(RecordingGraph::started.size(), c.played);
        if (c.played) {
            EXPECT_EQ(RecordingGraph::started[0], std::string(LanguageFolder) + "ENDING.AVI");
        }
        EXPECT_EQ(Video, nullptr) << "the video window is gone";
        // The device is back: a frame goes through.
        uint32_t *table, *last;
        uint8_t *packet;
        BeginFrame(&table, &last, &packet);
        EndFrame(&table, &last, &packet, 1, 0);
    }
    OpenEndingVideoPlayer = OpenVideoPlayer;
    VideoUsesDirectDraw = true;
}

// Without keys: 1024 scroll frames, then 700 counted ones; the overlay
// entry (k - 600) / 20 goes into the frame after the one that counted k.
// The pictures of the generated CD's block: the left half red, the right half
// blue, both 256 x 240, five 48 x 48 overlay cells (green, yellow, cyan,
// magenta, white).  At poll p the frame with scroll p (up to 1024) is on the
// device, in brightness 4p during the fade; the halves meet at console
// x = 256 - p / 4, and after the scroll the overlay of after-count p - 1024
// covers the top left corner.  Device pixels are twice the console's.
TEST_F(EndingTest, TheEndSequenceFadesScrollsShowsItsOverlaysAndEndsAfter1724Frames)
{
    EndKeyboard keys;
    struct Colour {
        int r, g, b;
    };
    struct Seen {
        Colour colour;
        int pixels;
        double x;  // mean device column
    };
    struct Picture {
        int poll;
        std::vector<Seen> seen;
    } pictures[] = {
        // b = 64: half strength; s = 16: the halves meet at 252.
        {16, {{{124, 0, 0}, 504 * 480, 251.5}, {{0, 0, 124}, 136 * 480, 571.5}}},
        // Full strength; s = 200: they meet at 206.
        {200, {{{248, 0, 0}, 412 * 480, 205.5}, {{0, 0, 248}, 228 * 480, 525.5}}},
        // s = 1024: the right half alone on the left 256; overlay 0 on it.
        {1630, {{{248, 0, 0}, 0, 0}, {{0, 248, 0}, 96 * 96, 47.5}, {{0, 0, 248}, 512 * 480 - 96 * 96, -1}}},
        // After-count 676: overlay 3.
        {1700, {{{248, 0, 248}, 96 * 96, 47.5}, {{0, 248, 0}, 0, 0}}},
    };
    for (const Picture &picture : pictures) {
        // The pictured frame and the two before it, so that every buffer of
        // the device's chain holds a frame of the stretch looked at.
        for (int poll = picture.poll - 2; poll <= picture.poll; poll++) keys.drawn.insert(poll);
        keys.at[picture.poll] = [&picture] {
            SCOPED_TRACE(picture.poll);
            for (const Seen &s : picture.seen) {
                Colour c = s.colour;
                PixelsFound found = FindPixels([c](int r, int g, int b) {
                    return abs(r - c.r) <= 24 && abs(g - c.g) <= 24 && abs(b - c.b) <= 24;
                });
                SCOPED_TRACE(std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b));
                EXPECT_NEAR(found.pixels, s.pixels, s.pixels / 100 + 2);
                if (s.pixels && s.x >= 0) {
                    EXPECT_NEAR(found.x, s.x, 2);
                }
            }
        };
    }
    input.keyboard = &keys;
    Enter(STATE_END_SEQUENCE);
    LeaveFramesUndrawn();  // frame 0 is not looked at
    DispatchGameState();
    input.keyboard = &keyboard;
    EXPECT_EQ(GameState, STATE_TITLE);
    ASSERT_EQ(keys.shown.size(), 1725u) << "1724 frames and the one after";
    struct Row {
        int poll, scroll, after, brightness, overlay;
    } rows[] = {
        {0, 0, 0, 0, -1},         {1, 1, 0, 4, -1},          {32, 32, 0, 128, -1},
        {33, 33, 0, 128, -1},     {100, 100, 0, 128, -1},    {1023, 1023, 0, 128, -1},
        {1024, 1024, 0, 128, -1}, {1025, 1024, 1, 128, -1},  {1623, 1024, 599, 128, -1},
        {1624, 1024, 600, 128, 0}, {1643, 1024, 619, 128, 0}, {1644, 1024, 620, 128, 1},
        {1723, 1024, 699, 128, 4},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.poll);
        const EndSequenceFrame &f = keys.shown[r.poll];
        EXPECT_EQ(f.scroll, r.scroll);
        EXPECT_EQ(f.after, r.after);
        EXPECT_EQ(f.brightness, r.brightness);
        EXPECT_EQ(f.overlay, r.overlay);
    }
}

TEST_F(EndingTest, StartEndsTheEndSequenceOnlyAfterTheFadeIn)
{
    // Start during the fade-in is ignored (else the sequence would end at
    // poll 12); Start afterwards ends it: the frame that sees it ends, one
    // more frame follows.
    keyboard.held.clear();
    keyboard.polls = 0;
    keyboard.Hold(10, 12, {SCAN_RETURN});
    keyboard.Hold(40, 42, {SCAN_RETURN});
    LeaveFramesUndrawn();
    Enter(STATE_END_SEQUENCE);
    DispatchGameState();
    EXPECT_EQ(GameState, STATE_TITLE);
    EXPECT_EQ(keyboard.polls, 42);
}
