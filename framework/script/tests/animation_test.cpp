// Sprite animations driven by timer-2 messages to page 1's window, read from
// ANIFRAMEn, the end message and the destination's pixels; the sprite file
// statements over sprites of the tests' own encoder.
#include "page_fixture.h"
#include "script_fixture.h"
#include "sprite_fixtures.h"
#include <set>
#include <sstream>

namespace {

const char Declarations[] = "A1\r\nA2\r\nA3\r\nA4\r\nS$ 255\r\n";
enum { STRIP_FRAMES = 8, FRAME_SIZE = 10, TESSELMSG_ANI = 1330 };

// Page 1 (200 x 100) and page -1 holding a strip of eight 10 x 10 frames,
// frame f in colour index 10 + f.
struct Animations : SnippetTask {
    Animations() : SnippetTask(Declarations)
    {
        Run("PAGE MODE 1\nPAGE OPEN -1, 80, 10\nPAGE OPEN 1, 200, 100");
        GdiFlush();
        Page *strip = FindPage(app.task, -1)->page;
        uint32_t row = (80 + 3) & ~3u;
        for (int y = 0; y < FRAME_SIZE; y++) {
            for (int x = 0; x < STRIP_FRAMES * FRAME_SIZE; x++) {
                strip->dibBits[y * row + x] = (uint8_t)(10 + x / FRAME_SIZE);
            }
        }
    }
    uint8_t At(int x, int y)
    {
        GdiFlush();
        Page *page = FindPage(app.task, 1)->page;
        uint32_t row = ((uint32_t)page->dibInfo.header.biWidth + 3) & ~3u;
        return page->dibBits[(page->dibInfo.header.biHeight - 1 - y) * row + x];
    }
    void Tick() { SendMessageA(app.task->pages[0].window, WM_TIMER, 2, 0); }
    // The animation number of a waiting end message, or 0 (it is removed,
    // so that no script sees it).
    int EndMessage()
    {
        MSG message;
        return PeekMessageA(&message, app.task->pages[0].window, TESSELMSG_ANI, TESSELMSG_ANI, PM_REMOVE)
                   ? (int)message.wParam
                   : 0;
    }
};

struct SteppingCase {
    const char *statement;  // animation 1 at (0, 0)
    int ticks;
    const char *frames;     // ANIFRAME1 after each tick
    const char *drawn;      // the strip frame at (0, 0) after each tick
    int ended;              // the end message arrived after the last tick
};

TesselEvent Recorded;
int32_t TESSEL_API RecordEvent(TesselEvent *event)
{
    if (event->event != 64) {
        Recorded = *event;
    }
    return 0;
}

}  // namespace

TEST(SpriteAnimations, StepsByModesBitsAndSequences)
{
    const SteppingCase cases[] = {
        // x, y, source page, source x, y, width, height, frames, start, speed, mode [, sequence]
        {"ANI 1, 0, 0, -1, 0, 0, 10, 10, 4, 1, 100, 0", 4, "1 2 3 3", "1 2 3 3", 1},
        {"ANI 1, 0, 0, -1, 0, 0, 10, 10, 4, 3, 100, 2", 5, "3 2 1 0 0", "3 2 1 0 0", 1},
        // Only modes 0 and 2 show the start frame first; the others step off it.
        {"ANI 1, 0, 0, -1, 0, 0, 10, 10, 3, 0, 100, 5", 7, "1 2 1 0 1 2 1", "1 2 1 0 1 2 1", 0},
        {"ANI 1, 0, 0, -1, 0, 0, 10, 10, 3, 0, 100, 1 + 32", 7, "1 2 0 1 2 0 1", "1 2 0 1 2 0 1", 0},
        {"ANI 1, 0, 0, -1, 0, 0, 10, 10, 3, 0, 100, 4 + 32", 3, "1 2 2", "1 2 2", 0},
        {"ANI 1, 0, 0, -1, 0, 0, 10, 10, 3, 2, 100, 3", 4, "1 0 2 1", "1 0 2 1", 0},
        {"ANI 1, 0, 0, -1, 0, 0, 10, 10, 3, 2, 100, 6", 3, "1 0 0", "1 0 0", 1},
        // Speed 50 steps every second tick; above 100 is taken as 100.
        {"ANI 1, 0, 0, -1, 0, 0, 10, 10, 4, 0, 50, 1", 5, "1 1 2 2 3", "1 1 2 2 3", 0},
        {"ANI 1, 0, 0, -1, 0, 0, 10, 10, 4, 0, 500, 1", 3, "1 2 3", "1 2 3", 0},
        // Sequences: the frame index walks the list, the list names the frame.
        {"ANI 1, 0, 0, -1, 0, 0, 10, 10, 6, 0, 100, 0, \"3>2\"", 6, "0 1 2 3 4 5", "0 0 1 1 2 2", 0},
        {"ANI 1, 0, 0, -1, 0, 0, 10, 10, 3, 0, 100, 0, \"A.B\"", 3, "0 1 2", "1 1 2", 0},
        {"ANI 1, 0, 0, -1, 0, 0, 10, 10, 3, 0, 100, 0, \"=5+1+1\"", 3, "0 1 2", "5 6 7", 0},
        {"ANI 1, 0, 0, -1, 0, 0, 10, 10, 2, 0, 100, 0, \"2#4\"", 2, "0 1", "4 4", 0},
        // Frames beyond the sequence are shown as themselves.
        {"ANI 1, 0, 0, -1, 0, 0, 10, 10, 3, 0, 100, 1, \"=7\"", 3, "1 2 0", "1 2 7", 0},
        // Vertical strips: a single row page holds one frame, so bit 7 shows
        // frame 0 (the step is downward, off the strip).
        {"ANI 1, 0, 0, -1, 0, 0, 10, 10, 1, 0, 100, 128", 1, "0", "0", 0},
    };
    for (const SteppingCase &c : cases) {
        Animations a;
        ASSERT_EQ(a.Run(c.statement), std::vector<std::string>{}) << c.statement;
        std::ostringstream frames, drawn;
        int ended = 0;
        for (int i = 0; i < c.ticks; i++) {
            a.Tick();
            frames << (i ? " " : "") << a.Value("ANIFRAME1");
            drawn << (i ? " " : "") << a.At(5, 5) - 10;
            if (int n = a.EndMessage()) {
                ended = n;
                EXPECT_EQ(i, c.ticks - 1) << c.statement << ": ended early";
            }
        }
        EXPECT_EQ(frames.str(), c.frames) << c.statement;
        EXPECT_EQ(drawn.str(), c.drawn) << c.statement;
        EXPECT_EQ(ended, c.ended) << c.statement;
    }
}

TEST(SpriteAnimations, RandomModesStopsAndEvents)
{
    Animations a;
    // Mode 8 shows each frame once, then ends.
    a.Run("ANI 2, 20, 0, -1, 0, 0, 10, 10, 5, 0, 100, 8");
    std::set<std::string> seen;
    for (int i = 0; i < 5; i++) {
        a.Tick();
        seen.insert(a.Value("ANIFRAME2"));
        EXPECT_EQ(a.EndMessage(), 0);
    }
    EXPECT_EQ(seen, (std::set<std::string>{"0", "1", "2", "3", "4"}));
    a.Tick();
    EXPECT_EQ(a.EndMessage(), 2);
    // Mode 9 stays within the frames and never ends.
    a.Run("ANI 2, 20, 0, -1, 0, 0, 10, 10, 3, 0, 100, 9 + 16");
    for (int i = 0; i < 20; i++) {
        a.Tick();
        int frame = atoi(a.Value("ANIFRAME2").c_str());
        EXPECT_TRUE(frame >= 0 && frame < 3) << frame;
    }
    EXPECT_EQ(a.EndMessage(), 0);

    // Bit 6 sends the end message when the statement stops the animation;
    // without it a stop is silent.  ANI alone stops all five.
    a.Run("ANI 3, 0, 0, -1, 0, 0, 10, 10, 4, 0, 100, 1 + 64\nANI 4, 0, 20, -1, 0, 0, 10, 10, 4, 0, 100, 1");
    a.Tick();
    a.Run("ANI");
    EXPECT_EQ(a.EndMessage(), 3);
    EXPECT_EQ(a.EndMessage(), 0);
    a.Tick();
    EXPECT_EQ(a.Value("ANIFRAME4"), "1");
    // Clearing the page stops its animations; restarting replaces one.
    a.Run("ANI 1, 0, 0, -1, 0, 0, 10, 10, 4, 0, 100, 1 + 64\nBLACK");
    EXPECT_EQ(a.EndMessage(), 1);

    // The end message becomes EV_ANI with ANI the number.
    TesselUserProc previous = TesselSetUserProc(a.app.task, RecordEvent);
    a.Run("ANI 5, 0, 0, -1, 0, 0, 10, 10, 1, 0, 100, 0");
    a.Tick();
    a.Tick();
    MSG message;
    DWORD until = GetTickCount() + 10000;
    while (Recorded.event != EV_ANI && GetTickCount() < until) {
        if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageA(&message);
        } else {
            Sleep(1);
        }
    }
    TesselSetUserProc(a.app.task, previous);
    EXPECT_EQ(Recorded.event, EV_ANI);
    EXPECT_EQ(Recorded.ani, 5);
}

TEST(SpriteAnimations, StartChecks)
{
    Animations a;
    a.app.task->strict = 1;  // the checks of severity 3 are reported in strict mode only
    RunStatementTable(a, {
        {"ANI 6", nullptr, "Error: illegal animation 6"},
        {"ANI 0, 1, 1, -1, 0, 0, 10, 10, 4, 0, 100, 0", nullptr, "Error: illegal animation 0"},
        {"ANI 1, 0, 0, 1, 0, 0, 10, 10, 4, 0, 100, 0", nullptr,
         "Error: Animation: source and destination page must be different"},
        {"PAGE SET -1\nANI 1, 0, 0, 1, 0, 0, 10, 10, 4, 0, 100, 0\nPAGE SET 1", nullptr,
         "Error: Illegal destination page for animation"},
        {"ANI 1, 0, 0, 12, 0, 0, 10, 10, 4, 0, 100, 0", nullptr, "Error: Illegal source page for animation"},
        {"ANI 1, 0, 0, -2, 0, 0, 10, 10, 4, 0, 100, 0", nullptr, "Error: Source page for animation does not exist"},
        {"ANI 1, 0, 0, -1, 0, 0, 10, 10, 4, 0, 100, 96", nullptr, "Error: Illegal animation mode 96"},
        {"ANI 1, 0, 0, -1, 0, 0, 10, 10, 4, 0, 100, 10", nullptr, "Error: Illegal animation mode 10"},
        {"ANI 1, 0, 0, -1, 0, 0, 10, 10, 4, 0, 0, 1", nullptr, "Error: Illegal animation speed 0"},
        {"ANI 1, 0, 0, -1, 0, 0, 10, 10, 4, 0, -5, 1", nullptr, "Error: Illegal animation speed -5"},
    });
    // A refused start leaves nothing running.
    a.Tick();
    EXPECT_EQ(a.Value("ANIFRAME1"), "-1");
}

TEST(FrameSequences, TheLanguage)
{
    struct Case {
        const char *text;
        int base;
        std::vector<int32_t> values;
    } cases[] = {
        {"3>2", 0, {0, 0, 1, 1, 2, 2}},
        {"A.B", 0, {1, 1, 2}},
        {"=5+1+1", 0, {5, 6, 7}},
        {"2#4", 0, {4, 4}},
        {"@a", 10, {10, 11}},
        {"<3", 5, {5, 5, 5}},
        {"2-3", 10, {7, 4}},
        {"$2 A $11 $0", 0, {-2, 1}},
        {"A&B C", 0, {1, 2 | 0x40000000, 3}},
        {"x", 0, {24}},
        {"(,;!)", 0, {}},
        {"=-3.", 0, {-3, -3}},
    };
    for (const Case &c : cases) {
        int32_t *list = nullptr;
        int32_t count = ParseFrameSequence(c.text, c.base, &list);
        EXPECT_EQ(std::vector<int32_t>(list, list + count), c.values) << c.text;
        Free(list);
    }
}

TEST(SpriteFiles, DrawSizesAndFlags)
{
    Animations a;
    // Entry 0 a 3 x 2 sprite, entries 1 to 3 a 2 x 2 one, entry 4 that with a
    // drawing offset; a lone sprite file too.
    Pixels small = {{1, 2, 3}, {4, 5, 6}};
    Pixels other = {{7, 0}, {8, 9}};
    std::vector<uint8_t> set = SpriteIndex({PlainSprite(small), PlainSprite(other), PlainSprite(other),
                                            PlainSprite(other), ExtendedSprite(other, 12, 1, 2)});
    std::vector<uint8_t> single = PlainSprite(small);
    auto write = [&](const char *name, const std::vector<uint8_t> &bytes) {
        FILE *file = fopen(name, "wb");
        fwrite(bytes.data(), 1, bytes.size(), file);
        fclose(file);
    };
    write("SET.SPR", set);
    write("ONE.SPR", single);
    write("TEXT.SPR", std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o', ' ', 't', 'e', 'x', 't'});

    RunStatementTable(a, {
        {"XSPRITE S \"ONE.SPR\" -> A1, A2", "A1", "3"},
        {"XSPRITE S \"ONE.SPR\" -> A1, A2", "A2", "2"},
        {"XSPRITE S \"SET.SPR\", 3 -> A1, A2", "A1", "2"},
        {"XSPRITE S \"TEXT.SPR\" -> A1, A2", "A1", "0"},
        {"SET A2, 5\nXSPRITE S \"TEXT.SPR\" -> A1, A2", "A2", "0"},
        {"XSPRITE I \"SET.SPR\", 4 -> A1, A2, A3, A4", "A3", "1"},
        {"XSPRITE I \"SET.SPR\", 4 -> A1, A2, A3, A4", "A4", "2"},
        {"XSPRITE I \"SET.SPR\", 9 -> A1, A2, A3, A4", "A1", "0"},
        {"XSPRITE Q", nullptr, "Interpreter: Unknown command 'XSPRITE Q'"},
    });

    // Entry 3 by the third value, entry 0 with two; flags (after an index) mirror.
    a.Run("XSPRITE D \"SET.SPR\", 3, 100, 50\nXSPRITE D \"SET.SPR\", 10, 20");
    EXPECT_EQ(a.At(100, 50), 7);
    EXPECT_EQ(a.At(100, 51), 8);
    EXPECT_EQ(a.At(101, 50), 0);
    EXPECT_EQ(a.At(10, 20), 1);
    EXPECT_EQ(a.At(12, 21), 6);
    struct Flagged {
        int flags;
        int expected[2][3];  // what lands at (40..42, 40..41)
    } flagged[] = {
        {1, {{3, 2, 1}, {6, 5, 4}}},
        {2, {{4, 5, 6}, {1, 2, 3}}},
        {3, {{6, 5, 4}, {3, 2, 1}}},
    };
    for (const Flagged &f : flagged) {
        a.Run("BLACK");
        // Mirrored sprites run leftwards or upwards from (x, y).
        int x = f.flags & 1 ? 42 : 40, y = f.flags & 2 ? 41 : 40;
        a.Run(("XSPRITE D \"ONE.SPR\", 0, " + std::to_string(x) + ", " + std::to_string(y) + ", " +
               std::to_string(f.flags))
                  .c_str());
        for (int row = 0; row < 2; row++) {
            for (int col = 0; col < 3; col++) {
                EXPECT_EQ(a.At(40 + col, 40 + row), f.expected[row][col]) << f.flags << " " << col << "," << row;
            }
        }
    }
    // A memory block loaded once is used in place.
    a.Run("BLACK\nFLO \"ONE.SPR\" -> A1\nXSPRITE D *A1, 0, 0");
    EXPECT_EQ(a.At(1, 1), 5);
}

// --- Frame animations ----------------------------------------------------------------------------

#include "frame_ani.h"
#include "fra_writer.h"

namespace {

void WriteBytes(const char *name, const std::vector<uint8_t> &bytes)
{
    FILE *file = fopen(name, "wb");
    fwrite(bytes.data(), 1, bytes.size(), file);
    fclose(file);
}

// BACK.BMP (80 x 80 in colour 1) and BACK.FRA of 2 x 2 tiles:
// 0 FRAM (0,0)=10 (40,40)=11; 1 FRAM (40,0)=12; 2 DELT (0,40)=13; 3 empty;
// 4 FRAM (0,0)=14; 5 a FRAM whose counts and offsets lie; 6 an unknown tag.
struct Frames : Animations {
    Frames()
    {
        WriteBytes("BACK.BMP", FlatBitmap(80, 80, 1));
        WriteBytes("BACK.FRA", FraFile(2, 2, {
                                                 FraFrameBytes("FRAM", {{0, 0, 10}, {40, 40, 11}}),
                                                 FraFrameBytes("FRAM", {{40, 0, 12}}),
                                                 FraFrameBytes("DELT", {{0, 40, 13}}),
                                                 {},
                                                 FraFrameBytes("FRAM", {{0, 0, 14}}),
                                                 FraFrameBytes("FRAM", {{0, 0, 15}, {40, 0, 15}}, 1000000, 0x7FFFFF00),
                                                 FraFrameBytes("XXXX", {{0, 0, 16}}),
                                             }));
    }
    // The four tiles' colours at their centres: (0,0) (40,0) (0,40) (40,40).
    std::string Tiles()
    {
        std::ostringstream out;
        out << (int)At(20, 20) << " " << (int)At(60, 20) << " " << (int)At(20, 60) << " " << (int)At(60, 60);
        return out.str();
    }
};

std::vector<int32_t> Walk;
int BreakAfter;
void WatchWalk(Task *task, int32_t position)
{
    Walk.push_back(position);
    if ((int)Walk.size() == BreakAfter) {
        PostMessageA(task->pages[0].window, WM_CHAR, 'a', 1);
    }
}

}  // namespace

TEST(FrameAnimations, FullAndDeltaFramesOverTheBackground)
{
    for (int loadMode : {0, 1, 2, 3}) {
        Frames f;
        ASSERT_EQ(f.Run("FRAME I \"BACK.BMP\", " + std::to_string(loadMode) + "\nFRAME START"),
                  std::vector<std::string>{});
        EXPECT_EQ(f.Tiles(), "1 1 1 1");
        const struct {
            const char *statement;
            const char *tiles;
        } steps[] = {
            {"FRAME SHOW 0", "10 1 1 11"},
            {"FRAME SHOW 1", "1 12 1 1"},    // the first frame's tiles restored
            {"FRAME SHOW 2", "1 12 13 1"},   // a delta draws into the background
            {"FRAME SHOW 4", "14 12 13 1"},  // after a delta nothing is restored
            {"FRAME SHOW 1", "1 12 13 1"},   // over the changed background
            {"FRAME SHOW 3", "1 1 13 1"},    // an empty frame restores
            {"FRAME SHOW 5", "1 1 13 1"},    // damage draws nothing
            {"FRAME SHOW 6", "1 1 13 1"},
            {"FRAME SHOW 9", "1 1 13 1"},
            {"FRAME COPY 0\nFRAME SHOW 1", "10 12 13 11"},  // COPY keeps its tiles
        };
        for (const auto &step : steps) {
            EXPECT_EQ(f.Run(step.statement), std::vector<std::string>{}) << step.statement;
            EXPECT_EQ(f.Tiles(), step.tiles) << "mode " << loadMode << ": " << step.statement;
        }
    }
}

TEST(FrameAnimations, ClipOffsetFillsAndFiles)
{
    Frames f;
    f.Run("FRAME I \"BACK.BMP\"\nFRAME START\nFRAME R 0, 0, 40, 40\nFRAME SHOW 0");
    EXPECT_EQ(f.Tiles(), "10 1 1 1");
    f.Run("FRAME R\nFRAME SHOW 0, 1");
    EXPECT_EQ(f.Tiles(), "10 1 1 11");
    // A fill and a pasted picture change the background only, clipped to it.
    WriteBytes("PATCH.BMP", FlatBitmap(60, 60, 20));
    f.Run("FRAME BL 0, 40, 40, 40, " + std::to_string(TestColour(30).peRed << 16 | TestColour(30).peGreen << 8 |
                                                         TestColour(30).peBlue) +
          "\nFRAME BL 60, 60, \"PATCH.BMP\"\nFRAME START\nFRAME SHOW 1");
    EXPECT_EQ(f.Tiles(), "1 12 30 20");
    EXPECT_EQ(f.At(79, 79), 20);
    EXPECT_EQ(f.At(59, 59), 1);
    // The frame file named beside the picture, or alone.
    WriteBytes("OTHER.FRA", FraFile(2, 2, {FraFrameBytes("FRAM", {{40, 40, 17}})}));
    f.Run("FRAME I \"BACK.BMP\", \"OTHER.FRA\"\nFRAME START\nFRAME SHOW 0");
    EXPECT_EQ(f.Tiles(), "1 1 1 17");
    f.Run("FRAME I \"\", \"BACK.FRA\", 1\nFRAME SHOW 2");
    EXPECT_EQ(f.Tiles(), "1 1 13 17");

    WriteBytes("TEXT.FRA", std::vector<uint8_t>(64, 'x'));
    std::vector<uint8_t> noDirectory = FraFile(2, 2, {});
    noDirectory[noDirectory.size() - 8] = 'X';
    WriteBytes("NODIR.FRA", noDirectory);
    std::vector<uint8_t> hugeCount = FraFile(2, 2, {FraFrameBytes("FRAM", {{0, 0, 10}})});
    uint32_t lie = 0x10000000;
    memcpy(&hugeCount[hugeCount.size() - 12], &lie, 4);
    WriteBytes("HUGE.FRA", hugeCount);
    RunStatementTable(f, {
        {"FRAME I \"\", \"TEXT.FRA\"", nullptr, "Interpreter: TEXT.FRA: Not a frame-ani file"},
        {"FRAME I \"\", \"NODIR.FRA\"", nullptr, "Interpreter: NODIR.FRA: Missing directory"},
        {"FRAME I \"\", \"HUGE.FRA\"\nFRAME SHOW 0", nullptr, ""},
        {"FRAME SHOW 0, 0, 12", nullptr, "Error: FRAME SHOW: Illegal page number 12"},
        {"FRAME ANI 0, 1, 1, 1, 0, -3", nullptr, "Error: FRAME ANI: Illegal page number -3"},
        {"FRAME LOOP 0, 1, 1, (1, 2", nullptr, "Interpreter: ')' expected"},
        {"FRAME XX", nullptr, "Interpreter: Unknown command 'FRAME XX'"},
    });
    EXPECT_EQ(f.Tiles(), "10 1 13 17");  // HUGE.FRA's one frame
    // A missing file is the loader's warning, which a run reports.
    EXPECT_EQ(f.Run("FRAME I \"\", \"NONE.FRA\""), std::vector<std::string>{"Error: NONE.FRA: File not found"});
}

TEST(FrameAnimations, PlaysWalkAndBreak)
{
    Frames f;
    f.Run("FRAME I \"BACK.BMP\", 2\nFRAME START");
    // A character posted first breaks the play after its first frame.
    PostMessageA(f.app.task->pages[0].window, WM_CHAR, 'a', 1);
    EXPECT_EQ(f.Run("FRAME ANI 0, 3, 100, (1, 4) -> A1"), std::vector<std::string>{});
    EXPECT_EQ(f.Value("A1"), "0");
    EXPECT_EQ(f.Value("FRAMEEVENT"), "4");
    EXPECT_EQ(f.Value("FRAME_BREAK"), "0");
    EXPECT_EQ(f.app.task->userProc, nullptr);  // put back

    FramePlayObserver = WatchWalk;
    struct Case {
        const char *statement;
        int breakAfter;
        const char *walk;
        const char *result;
    } cases[] = {
        {"FRAME ANI 0, 3, 1 -> A1", 0, "0 1 2 3", "-1"},
        {"FRAME ANI 3, 1, 1 -> A1", 0, "3 2 1", "-1"},
        {"FRAME ANI 0, 99, 1 -> A1", 0, "0 1 2 3 4 5 6", "-1"},
        {"FRAME LOOP 5, 2, 1, 4, 3 -> A1", 8, "5 4 3 2 3 2 3 2", "2"},
        {"FRAME LOOP 0, 2, 1, 4, 20 -> A1", 5, "0 1 2 0 1", "1"},
        // Sequences: positions in the list; a marker is passed, not shown.
        {"FRAME ANI 1, \"A.@\", 1 -> A1", 0, "0 1 2", "-1"},
        {"FRAME ANI 0, \"$1ABC\", \"NONE.WAV\", 1 -> A1", 0, "1 2 3", "-1"},
    };
    for (const Case &c : cases) {
        Walk.clear();
        BreakAfter = c.breakAfter;
        f.Run(c.statement);
        std::ostringstream walk;
        for (size_t i = 0; i < Walk.size(); i++) walk << (i ? " " : "") << Walk[i];
        EXPECT_EQ(walk.str(), c.walk) << c.statement;
        EXPECT_EQ(f.Value("A1"), c.result) << c.statement;
    }
    // Looping from loop start 0, a marker before the first frame is passed
    // once: the loop start has moved past it.
    Walk.clear();
    BreakAfter = 7;
    int32_t events[] = {4};
    FrameAniPlay(FrameAni(f.app.task), &f.app.task->pages[0], 0, 0, 0, 1, events, 1, false, "$1ABC", "NONE.WAV");
    std::ostringstream walk;
    for (size_t i = 0; i < Walk.size(); i++) walk << (i ? " " : "") << Walk[i];
    EXPECT_EQ(walk.str(), "1 2 3 1 2 3 1");
    FramePlayObserver = nullptr;
}
