/*
 * Checks the runtime's system calls from outside: events and their delivery, root counters,
 * threads and the lock, boot, glyph lookup and the CD-ROM entries. The event tests count handler
 * runs in one shared array, so those that use it clear it first and close their events at the end.
 * Where another thread takes part, a short sleep lets it reach the state under test, and volatile
 * flags report back what it did. The glyph tests read the font resource of the loaded library
 * directly and compare its addresses with those the lookup returns.
 */
#include "tessel_test.h"
#include "tessel3d/system.h"
#include <string.h>

// --- Events ---------------------------------------------------------------------

static int HandlerCalls[8];
// A handler gets no argument naming its event, so each template number makes a separate function
// with its own counter.
template <int N> static void CountCall() { HandlerCalls[N]++; }

TEST(Events, CardCallsRunTheirHandlersAtOnce)
{
    // As the game's card layer sets them up: four events of each class.
    memset(HandlerCalls, 0, sizeof HandlerCalls);
    EventHandler handlers[8] = {CountCall<0>, CountCall<1>, CountCall<2>, CountCall<3>,
                                CountCall<4>, CountCall<5>, CountCall<6>, CountCall<7>};
    // Event i takes spec i % 4, so events 0 and 4 share spec 4 in different classes: a count in
    // slot 0 means software, one in slot 4 hardware.
    const uint32_t specs[4] = {4, 0x8000, 0x100, 0x2000};
    int32_t events[8];
    for (int i = 0; i < 8; i++) {
        events[i] = PS_OpenEvent(i < 4 ? CARD_CLASS_SW : CARD_CLASS_HW, specs[i % 4], 0x1000, handlers[i]);
        ASSERT_NE(events[i], -1);
        EXPECT_EQ(EnableEvent(events[i]), 1);
    }
    EXPECT_EQ(_card_clear(0), 1);
    EXPECT_EQ(HandlerCalls[4], 1);  // hardware class, spec 4
    EXPECT_EQ(_card_info(0), 1);
    EXPECT_EQ(HandlerCalls[0], 1);  // software class, spec 4
    EXPECT_EQ(_card_load(0x10), 1);
    EXPECT_EQ(HandlerCalls[0], 2);
    uint8_t block[128];
    EXPECT_EQ(_card_write(0, 1, block), 1);
    EXPECT_EQ(_card_read(0, 1, block), 1);
    // One from the clear, one from the write and one from the read; info and load went to slot 0
    // instead.
    EXPECT_EQ(HandlerCalls[4], 3);
    for (int i : {1, 2, 3, 5, 6, 7}) {
        EXPECT_EQ(HandlerCalls[i], 0) << i;
    }
    // Card completion tests true whether or not anything was delivered.
    EXPECT_EQ(TestEvent(events[0]), 1);
    EXPECT_EQ(TestEvent(events[4]), 1);
    // The answer above belongs to spec 4: this event has spec 0x8000, got no delivery, and tests
    // as 0.
    EXPECT_EQ(TestEvent(events[1]), 0);
    for (int32_t e : events) {
        EXPECT_EQ(CloseEvent(e), 1);
    }
    // Closed events hear nothing.
    _card_clear(0);
    EXPECT_EQ(HandlerCalls[4], 3);
}

TEST(Events, MarkedDeliveryWaitAndTest)
{
    const uint32_t cls = 0xF0000010;
    int32_t e = PS_OpenEvent(cls, 0x20, EVENT_MODE_MARK, nullptr);
    ASSERT_NE(e, -1);
    EXPECT_EQ(WaitEvent(e), 0);  // disabled
    DeliverEvent(cls, 0x20);     // not enabled: nothing
    EXPECT_EQ(TestEvent(e), 0);
    EXPECT_EQ(EnableEvent(e), 1);
    // Enabling an event that is already enabled answers 0, and so does disabling a disabled one
    // below.
    EXPECT_EQ(EnableEvent(e), 0);
    DeliverEvent(cls, 0x20);
    EXPECT_EQ(TestEvent(e), 1);
    EXPECT_EQ(TestEvent(e), 0);  // taken
    DeliverEvent(cls, 0x20);
    EXPECT_EQ(WaitEvent(e), 1);  // delivered: no wait
    DeliverEvent(cls, 0x20);
    // Takes back a delivery that nobody has tested yet, so the following test finds nothing.
    UnDeliverEvent(cls, 0x20);
    EXPECT_EQ(TestEvent(e), 0);
    EXPECT_EQ(DisableEvent(e), 1);
    EXPECT_EQ(DisableEvent(e), 0);
    EXPECT_EQ(CloseEvent(e), 1);
}

TEST(Events, IdsNeverOpenedOrClosedAnswerAsFailedCalls)
{
    int32_t closed = PS_OpenEvent(0xF0000010, 0x80, EVENT_MODE_MARK, nullptr);
    ASSERT_NE(closed, -1);
    EXPECT_EQ(CloseEvent(closed), 1);
    // The closed id was valid a moment ago. Nothing is opened after the close, so the id can't
    // belong to a newer event here.
    for (int32_t e : {0, -1, 12345, closed}) {
        EXPECT_EQ(TestEvent(e), 0) << e;
        EXPECT_EQ(WaitEvent(e), 0) << e;
        EXPECT_EQ(EnableEvent(e), 0) << e;
        EXPECT_EQ(DisableEvent(e), 0) << e;
        EXPECT_EQ(CloseEvent(e), 0) << e;
    }
}

static DWORD WINAPI DeliverLater(void *)
{
    // Gives the main thread time to be inside WaitEvent before the delivery comes.
    Sleep(100);
    DeliverEvent(0xF0000010, 0x40);
    return 0;
}

TEST(Events, WaitEventWaitsForADelivery)
{
    int32_t e = PS_OpenEvent(0xF0000010, 0x40, EVENT_MODE_MARK, nullptr);
    EnableEvent(e);
    DWORD start = GetTickCount();
    HANDLE thread = CreateThread(nullptr, 0, DeliverLater, nullptr, 0, nullptr);
    EXPECT_EQ(WaitEvent(e), 1);
    // Half of the sleep is enough to prove a real wait, and leaves room for the coarse steps of
    // GetTickCount.
    EXPECT_GE(GetTickCount() - start, 50u);
    EXPECT_EQ(TestEvent(e), 0);  // the wait took it
    // The delivering thread must be finished before its event is closed.
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    CloseEvent(e);
}

TEST(Events, FirstMatchingEnabledEventIsDelivered)
{
    memset(HandlerCalls, 0, sizeof HandlerCalls);
    int32_t a = PS_OpenEvent(0xF0000020, 1, 0, CountCall<0>);
    int32_t b = PS_OpenEvent(0xF0000020, 1, 0, CountCall<1>);
    // The event opened second is enabled first: a disabled match is passed over, not allowed to
    // swallow the delivery. Once both are enabled, the earlier one takes it alone.
    EnableEvent(b);
    DeliverEvent(0xF0000020, 1);
    EXPECT_EQ(HandlerCalls[0], 0);
    EXPECT_EQ(HandlerCalls[1], 1);
    EnableEvent(a);
    DeliverEvent(0xF0000020, 1);
    EXPECT_EQ(HandlerCalls[0], 1);
    EXPECT_EQ(HandlerCalls[1], 1);
    CloseEvent(a);
    CloseEvent(b);
}

TEST(RootCounter, OnlyCounterTwoExists)
{
    EXPECT_EQ(SetRCnt(ROOT_COUNTER_2, 0, 0x1000), 1);
    EXPECT_EQ(StartRCnt(ROOT_COUNTER_2), 1);
    EXPECT_EQ(SetRCnt(0xF2000001, 0, 0x1000), 0);
    EXPECT_EQ(StartRCnt(0xF2000000), 0);
    SetRCnt(ROOT_COUNTER_2, 0, 0);
}

// --- Threads and the lock ---------------------------------------------------------------

static int32_t RootThread;
static volatile LONG ChildSteps;

// Runs in turns with the root thread: each ChangeTh hands control back, and the next line runs
// only after the root switches here again.
static void ChildThread()
{
    ChildSteps = 1;
    ChangeTh(RootThread);
    ChildSteps = 2;  // only when switched to again, never once closed
    ChangeTh(RootThread);
}

TEST(Threads, SwitchAndClose)
{
    RootThread = OpenRootTh();
    ASSERT_NE(RootThread, -1);
    int32_t child = OpenTh(ChildThread, 0, 0);
    ASSERT_NE(child, -1);
    Sleep(50);
    EXPECT_EQ(ChildSteps, 0);  // created suspended
    EXPECT_EQ(ChangeTh(child), 1);
    EXPECT_EQ(ChildSteps, 1);
    Sleep(50);  // let the child reach its suspension
    EXPECT_EQ(ChangeTh(child), 1);
    EXPECT_EQ(ChildSteps, 2);
    Sleep(50);
    ChildSteps = 0;
    EXPECT_EQ(CloseTh(child), 1);
    Sleep(100);
    EXPECT_EQ(ChildSteps, 0);  // it ended inside its ChangeTh
}

static volatile LONG LockTaken;
static DWORD WINAPI TakeLock(void *)
{
    PS_EnterCriticalSection();
    LockTaken = 1;
    ExitCriticalSection();
    return 0;
}

TEST(Threads, RuntimeLockExcludesOtherThreads)
{
    PS_EnterCriticalSection();
    HANDLE thread = CreateThread(nullptr, 0, TakeLock, nullptr, 0, nullptr);
    // Long enough for the other thread to start and block on the lock, so a zero flag means it was
    // kept out.
    Sleep(100);
    EXPECT_EQ(LockTaken, 0);
    ExitCriticalSection();
    // The time limit turns a lock that is never released into a failed check instead of a hang.
    EXPECT_EQ(WaitForSingleObject(thread, 5000), WAIT_OBJECT_0);
    EXPECT_EQ(LockTaken, 1);
    CloseHandle(thread);
}

TEST(Threads, ConfigurationIsKept)
{
    EXPECT_EQ(SetConf(16, 4, 0x801FFF00), 1);
    uint32_t events = 0, tasks = 0, stack = 0;
    GetConf(&events, &tasks, &stack);
    EXPECT_EQ(events, 16u);
    EXPECT_EQ(tasks, 4u);
    EXPECT_EQ(stack, 0x801FFF00u);
}

TESSEL_CHILD(boot)
{
    _boot();
    // Reached only if _boot returns; the 7 then tells that apart from the exit code 0 the parent
    // expects.
    return 7;
}

TEST(Threads, BootEndsTheProcessWithZero)
{
    EXPECT_EQ(RunSelfChild("boot"), 0);
}

// --- Glyphs ------------------------------------------------------------------------

static const uint8_t *GlyphResource()
{
    HMODULE runtime = GetModuleHandleA("tessel3d.dll");
    HRSRC found = FindResourceA(runtime, MAKEINTRESOURCEA(112), "KANJI");
    // The size is 5938 two-byte index entries (11876 bytes) and 4947 glyphs of 32 bytes, 170180
    // together. The offsets used below hold only for this layout.
    if (!found || SizeofResource(runtime, found) != 170180) {
        return nullptr;
    }
    return (const uint8_t *)LockResource(LoadResource(runtime, found));
}

TEST(Glyphs, LookUpThroughTheIndex)
{
    const uint8_t *table = GlyphResource();
    ASSERT_NE(table, nullptr);
    const uint16_t *index = (const uint16_t *)table;
    EXPECT_EQ((const uint8_t *)Krom2RawAdd(0x8140), table + 11876 + 32 * index[0]);
    // 0x889F is the first level-1 kanji: drawn, and unlike its neighbour.
    ASSERT_NE(index[0x889F - 0x8140], 0xFFFF);
    const uint16_t *kanji = Krom2RawAdd(0x889F);
    EXPECT_EQ((const uint8_t *)kanji, table + 11876 + 32 * index[0x889F - 0x8140]);
    // Counts rows with at least one pixel set, out of 16.
    int ink = 0;
    for (int r = 0; r < 16; r++) {
        ink += kanji[r] != 0;
    }
    EXPECT_GT(ink, 8);
    EXPECT_NE(memcmp(kanji, Krom2RawAdd(0x88A0), 32), 0);
    EXPECT_EQ(Krom2RawAdd2(0x889F), kanji);
}

TEST(Glyphs, CodesWithoutAGlyphGiveTheSubstitute)
{
    // Code 0x20 lies below the index, which starts at 0x8140. The substitute is a diagonal: row r
    // has bit r alone.
    const uint16_t *substitute = Krom2RawAdd(0x20);
    for (int r = 0; r < 16; r++) {
        EXPECT_EQ(substitute[r], 1u << r) << r;
    }
    const uint8_t *table = GlyphResource();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(((const uint16_t *)table)[0x817F - 0x8140], 0xFFFF);  // no such Shift-JIS code
    // In order: one below the index, an entry marked empty, one past the last entry, and far
    // beyond it. The last entry itself, 5937, is checked after the loop.
    for (uint32_t code : {0x813Fu, 0x817Fu, 0x8140u + 5938, 0xFFFFu}) {
        EXPECT_EQ(Krom2RawAdd(code), substitute) << code;
    }
    EXPECT_NE(Krom2RawAdd(0x8140 + 5937), nullptr);
}

// --- CD-ROM entries ------------------------------------------------------------------------

TEST(CdRom, AnswersAtOnce)
{
    struct Case { uint32_t command; const char *name; int control; };
    // Commands 0x105 and 0x11B answer like 5 and 27 (0x1B), so the bits above the low byte don't
    // count. A missing name doesn't mean refusal: 6 and 9 have none, yet are accepted.
    const Case cases[] = {
        {1, "CdlNop", 1}, {2, "CdlSetloc", 1}, {3, "CdlPlay", 1}, {4, "CdlForward", 1},
        {5, "CdlBackward", 1}, {0x105, "CdlBackward", 1}, {6, nullptr, 1}, {9, nullptr, 1},
        {10, nullptr, 0}, {15, nullptr, 0}, {27, nullptr, 1}, {0, nullptr, 0}, {0x11B, nullptr, 1},
    };
    for (const Case &c : cases) {
        const char *name = CdComstr(c.command);
        if (c.name) {
            EXPECT_STREQ(name, c.name) << c.command;
        } else {
            EXPECT_EQ(name, nullptr) << c.command;
        }
        EXPECT_EQ(CdControl(c.command, nullptr, nullptr), c.control) << c.command;
    }
    uint8_t record[24];
    uint8_t *found = (uint8_t *)CdSearchFile(record, "\\FRENCH\\ORVEL.ALL;1");
    ASSERT_NE(found, nullptr);
    // The same address comes back for another name and no record, so the result is not the
    // caller's buffer. That buffer is never filled here, and the zeros are read from the returned
    // entry.
    EXPECT_EQ(found, CdSearchFile(nullptr, "OTHER"));
    for (int i = 0; i < 24; i++) {
        EXPECT_EQ(found[i], 0);
    }
}
