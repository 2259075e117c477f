// Frame pacing against a counter the test moves: every wait is a run of
// message pumps, each of which lets PUMP_STEP counter ticks pass.
#include "fixture.h"
#include <fstream>
#include <sstream>

enum { PERIOD = 1000, PUMP_STEP = 100 };

static int64_t Now;
static int Pumps;
static int64_t ReadFakeCounter() { return Now; }
static void FakePump()
{
    Pumps++;
    Now += PUMP_STEP;
}

class FrameTiming : public ::testing::Test {
protected:
    void SetUp() override
    {
        static const FrameClock clock = {ReadFakeCounter, FakePump};
        SetFrameClock(&clock);
        SetTicksPerSync(60 * PERIOD);
        ResetTiming();
        Now = 100 * PERIOD;
    }
    void TearDown() override
    {
        SetFrameClock(nullptr);
        ResetTiming();
    }
    // A frame that takes `ticks` and then calls VSync(n): whether it waited.
    bool Frame(int64_t ticks, int n = 3)
    {
        Now += ticks;
        int before = Pumps;
        answer = VSync(n);
        return Pumps - before > (GetTimingMode() == TIMING_CATCH_UP && n != 1 ? 1 : 0);
    }
    int answer = 0;
};

TEST_F(FrameTiming, CatchUpModeWaitsForThreePeriodsAfterTheLastDueTime)
{
    EXPECT_EQ(SetTimingMode(TIMING_CATCH_UP), TIMING_CATCH_UP);  // the initial mode
    EXPECT_TRUE(Frame(500));
    EXPECT_EQ(answer, 1);
    EXPECT_GE(Now, 103 * PERIOD);
    EXPECT_LT(Now, 103 * PERIOD + 2 * PUMP_STEP);
    EXPECT_EQ(TimingLog[0].wait, 2500);
    EXPECT_EQ(TimingLog[0].n, 3);
    EXPECT_TRUE(Frame(500));
    EXPECT_GE(Now, 106 * PERIOD);
    EXPECT_EQ(VSyncDelayed, 0);
}

TEST_F(FrameTiming, LateFrameSkipsAndNoCallWaitsUntilThreeFramesWereOnTime)
{
    SetTimingMode(TIMING_CATCH_UP);
    Frame(500);                       // due: 106 periods
    EXPECT_FALSE(Frame(7 * PERIOD));  // now 110 periods: late
    EXPECT_EQ(VSyncDelayed, 1);
    EXPECT_EQ(TimingLog[1].delay, 1);
    for (int i = 0; i < 3; i++) {
        EXPECT_FALSE(Frame(PUMP_STEP)) << i;
        EXPECT_EQ(VSyncDelayed, 0) << i;
    }
    EXPECT_TRUE(Frame(PUMP_STEP));
}

TEST_F(FrameTiming, SyncOfOneNeverChangesTheSkipFlag)
{
    SetTimingMode(TIMING_CATCH_UP);
    VSyncDelayed = 1;
    Frame(50 * PERIOD, 1);
    EXPECT_EQ(answer, 239);
    EXPECT_EQ(VSyncDelayed, 1);
    VSyncDelayed = 0;
    Frame(0, 1);
    EXPECT_EQ(VSyncDelayed, 0);
}

TEST_F(FrameTiming, AfterALongPauseTheDueTimeRestartsFromNow)
{
    SetTimingMode(TIMING_CATCH_UP);
    Frame(500);                      // due: 106 periods
    EXPECT_FALSE(Frame(96900));      // now 200 periods: 94 behind
    EXPECT_EQ(VSyncDelayed, 0);      // no catching up
    EXPECT_EQ(DueCount, 203);
    EXPECT_EQ(DueTime, 203 * PERIOD);
    EXPECT_TRUE(Frame(500));
    EXPECT_GE(Now, 203 * PERIOD);
}

// VSync(1) in a loop while the skip countdown runs neither waits nor counts
// it down: the due time is kept within 30 syncs of now, so the frame after
// the loop waits a few syncs, not the loop's length.
TEST_F(FrameTiming, SyncOfOneDuringASkipCannotRunTheDueTimeFarAhead)
{
    SetTimingMode(TIMING_CATCH_UP);
    Frame(500);                       // due: 106 periods
    EXPECT_FALSE(Frame(7 * PERIOD));  // late: the skip countdown starts
    for (int i = 0; i < 2000; i++) {
        EXPECT_FALSE(Frame(1, 1)) << i;
    }
    EXPECT_LE(DueCount, VSyncCounter + 31);
    EXPECT_LE(DueTime, Now + 31 * PERIOD);
    int64_t before = Now;
    for (int i = 0; i < 4; i++) {
        Frame(PUMP_STEP);
    }
    EXPECT_LT(Now - before, 40 * PERIOD) << "the frames after the loop stood still";
}

TEST_F(FrameTiming, EveryOtherFrameModeAlternatesAndWaitsTwiceTheSyncs)
{
    SetTimingMode(TIMING_EVERY_OTHER);  // due: 103 periods
    const int expected[] = {1, 0, 1, 0, 1, 0};
    for (int i = 0; i < 6; i++) {
        bool waited = Frame(100, 2);
        EXPECT_EQ(VSyncDelayed, expected[i]) << i;
        EXPECT_EQ(waited, expected[i] == 0) << i;
        EXPECT_EQ(answer, expected[i] ? 239 : 1) << i;
    }
    // The drawn frames were due at 103, then 4 periods apart.
    EXPECT_GE(Now, 111 * PERIOD);
    EXPECT_LT(Now, 112 * PERIOD);
}

TEST_F(FrameTiming, WaitModeAndNoWaitMode)
{
    SetTimingMode(TIMING_WAIT);
    EXPECT_TRUE(Frame(100, 2));
    EXPECT_GE(Now, 103 * PERIOD);
    EXPECT_TRUE(Frame(100, 2));
    EXPECT_GE(Now, 105 * PERIOD);
    EXPECT_FALSE(Frame(20 * PERIOD, 2));  // late: no wait, no skip
    EXPECT_EQ(VSyncDelayed, 0);

    EXPECT_EQ(SetTimingMode(TIMING_NO_WAIT), TIMING_WAIT);
    EXPECT_FALSE(Frame(0, 2));
    EXPECT_EQ(answer, 239);
    EXPECT_FALSE(Frame(0, 0));
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(GetTimingMode(), TIMING_NO_WAIT);
}

TEST_F(FrameTiming, NegativeSyncAnswersTheCounterAndLogsNothing)
{
    Now = 4321 * PERIOD + 5;
    EXPECT_EQ(VSync(-1), 4321);
    EXPECT_EQ(VSyncCounter, 4321);
    EXPECT_EQ(TimingLogCount, 0);
    VSync(0);
    EXPECT_EQ(TimingLogCount, 1);
    EXPECT_EQ(TimingLog[0].n, 1);  // 0 counts as 1
}

TEST_F(FrameTiming, VideoModeAndCallbackAreStored)
{
    EXPECT_EQ(SetVideoMode(1), 0);
    EXPECT_EQ(GetVideoMode(), 1);
    EXPECT_EQ(VSyncCallback(nullptr), 1);
}

TEST_F(FrameTiming, TheLogIsWrittenAsTextAndKeepsItsFirstRecords)
{
    SetTimingMode(TIMING_CATCH_UP);
    Frame(500);
    Frame(7 * PERIOD);
    ScratchFolder folder;
    char previous[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, previous);
    SetCurrentDirectoryA(folder.Path().c_str());
    WriteTimingLog();
    SetCurrentDirectoryA(previous);
    std::vector<uint8_t> bytes = ReadWholeFile(folder.File("VS.Log"));
    std::string text(bytes.begin(), bytes.end());
    std::ostringstream expected;
    expected << "------------------------\r\nVSyncCounter=100\r\nVSyncShouldBe=103\r\n"
             << "PerfCounter=100500\r\nPerfShouldBe=103000\r\n"
             << "LastDelayed=0\r\nWait=2500\r\nDelayed=0\r\nMode=3\r\n"
             << "------------------------\r\nVSyncCounter=110\r\nVSyncShouldBe=106\r\n"
             << "PerfCounter=110100\r\nPerfShouldBe=106000\r\n"
             << "LastDelayed=0\r\nWait=0\r\nDelayed=1\r\nMode=3\r\n";
    EXPECT_EQ(text, expected.str());

    SetTimingMode(TIMING_NO_WAIT);
    for (int i = 0; i < TIMING_LOG_SIZE + 10; i++) {
        VSync(i + 1);
    }
    EXPECT_EQ(TimingLogCount, TIMING_LOG_SIZE);
    EXPECT_EQ(TimingLog[TIMING_LOG_SIZE - 1].n, TIMING_LOG_SIZE - 2);
}

// --- The 17 ms tick -----------------------------------------------------------------
static volatile LONG Ticks;
static void TESSEL_API CountTick() { InterlockedIncrement(&Ticks); }

TEST(FrameTick, CountsAndCallsBackUntilStopped)
{
    VSyncCallback(CountTick);
    int counterBefore = VSyncCounter;
    StartFrameTick();
    for (int i = 0; i < 200 && Ticks < 3; i++) {
        Sleep(10);
    }
    StopFrameTick();
    LONG stopped = Ticks;
    EXPECT_GE(stopped, 3);
    EXPECT_EQ(VSyncCounter - counterBefore, stopped);
    Sleep(100);
    EXPECT_EQ(Ticks, stopped);
    VSyncCallback(nullptr);
}

// A stop that comes while a tick runs: the tick re-arms, the stop waits for it
// and ends the new timer too.
static HANDLE InTick, StopCalled;
static void TESSEL_API SlowTick()
{
    if (InterlockedIncrement(&Ticks) == 1) {
        SetEvent(InTick);
        WaitForSingleObject(StopCalled, 5000);
        Sleep(50);  // the stop is now waiting for the lock
    }
}
static void TESSEL_API StoppingTick()
{
    if (InterlockedIncrement(&Ticks) == 2) {
        StopFrameTick();
    }
}

TEST(FrameTick, NoTickAfterAStopThatMeetsARunningTick)
{
    InTick = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    StopCalled = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    Ticks = 0;
    VSyncCallback(SlowTick);
    StartFrameTick();
    ASSERT_EQ(WaitForSingleObject(InTick, 5000), WAIT_OBJECT_0);
    SetEvent(StopCalled);
    StopFrameTick();
    Sleep(100);
    EXPECT_EQ(Ticks, 1);

    Ticks = 0;  // stopped by its own handler
    VSyncCallback(StoppingTick);
    StartFrameTick();
    Sleep(150);
    EXPECT_EQ(Ticks, 2);
    VSyncCallback(nullptr);
    CloseHandle(InTick);
    CloseHandle(StopCalled);
}

// The tick raises the root counter's event while its interrupt field asks for it.
TEST(FrameTick, RaisesTheRootCounterEvent)
{
    int32_t event = PS_OpenEvent(ROOT_COUNTER_2, 2, EVENT_MODE_MARK, nullptr);
    EnableEvent(event);
    struct Case { int32_t mode; bool started; int delivered; };
    const Case cases[] = {{0x1000, true, 1}, {0x3000, true, 0}, {0x1000, false, 0}, {0x0000, true, 0}};
    for (const Case &c : cases) {
        SetRCnt(ROOT_COUNTER_2, 0, c.mode);
        if (c.started) {
            StartRCnt(ROOT_COUNTER_2);
        }
        TestEvent(event);  // forget an earlier delivery
        StartFrameTick();
        int delivered = 0;
        for (int i = 0; i < 40 && !delivered; i++) {
            Sleep(10);
            delivered = TestEvent(event);
        }
        StopFrameTick();
        EXPECT_EQ(delivered, c.delivered) << std::hex << c.mode << " " << c.started;
    }
    CloseEvent(event);
}
