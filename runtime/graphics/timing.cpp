// Frame pacing by the performance counter, the 17 ms tick that stands in for
// the vertical blank, and the timing log written at unload.  The older
// build (CONSOLRT_BUILD) does not pace and keeps no log; its tick also
// signals the vertical-sync event and polls the pads.
#include "graphics.h"
#ifdef CONSOLRT_BUILD
#include "backend.h"
#endif
#include "tesskern.h"
#include <mmsystem.h>

static int64_t RealCounter()
{
    LARGE_INTEGER reading;
    QueryPerformanceCounter(&reading);
    return reading.QuadPart;
}

static void RealPump() { PollMessages(); }

static const FrameClock RealClock = {RealCounter, RealPump};
static FrameClock Clock = RealClock;

int64_t TicksPerSync;
int32_t DueCount;
int64_t DueTime;
int32_t SkipCountdown;
static int32_t Parity;
static int32_t TimingMode = TIMING_CATCH_UP;
static int32_t VideoMode;
static VSyncHandler SyncHandler;

TimingRecord *TimingLog;  // from the system at load: 4 MB kept out of the image
int TimingLogCount;

// The tick: re-armed by itself while FrameTickOn is set (both under the lock).
static UINT TickTimer;
static volatile LONG FrameTickOn;

// VSync divides by the period, so it must never be 0, even before graphics
// start sets it from the same frequency.
static int64_t CounterFrequency()
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return frequency.QuadPart;
}
static struct TimingAtLoad {
    TimingAtLoad()
    {
        SetTicksPerSync(CounterFrequency());
#ifndef CONSOLRT_BUILD
        TimingLog = (TimingRecord *)VirtualAlloc(nullptr, TIMING_LOG_SIZE * sizeof(TimingRecord),
                                                 MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
#endif
    }
} timingAtLoad;

void SetFrameClock(const FrameClock *clock) { Clock = clock ? *clock : RealClock; }

void SetTicksPerSync(int64_t frequency)
{
    TicksPerSync = (frequency + 30) / 60;
    if (TicksPerSync < 1) {
        TicksPerSync = 1;
    }
}

void ResetTiming()
{
    DueCount = 0;
    DueTime = 0;
    SkipCountdown = 0;
    Parity = 0;
    TimingMode = TIMING_CATCH_UP;
    VideoMode = 0;
    SyncHandler = nullptr;
    VSyncCounter = 0;
    VSyncDelayed = 0;
    TimingLogCount = 0;
}

static int64_t ReadAndCount()
{
    int64_t reading = Clock.ReadCounter();
    VSyncCounter = (int32_t)(reading / TicksPerSync);
    return reading;
}

#ifdef CONSOLRT_BUILD
// The older build counts as the shipped one but never waits: one pump of
// the messages for every n but 1.
extern "C" int32_t TESSEL_API VSync(int32_t n)
{
    ReadAndCount();
    if (n < 0) {
        return VSyncCounter;
    }
    if (n == 1) {
        return 239;
    }
    Clock.Pump();
    return 1;
}
#else
// Pumps messages until the due time; answers the last reading.
static int64_t WaitUntilDue(int64_t reading)
{
    while (reading < DueTime) {
        Clock.Pump();
        reading = ReadAndCount();
    }
    return reading;
}

static int32_t SyncAnswer(int32_t n) { return n == 1 ? 239 : 1; }

extern "C" int32_t TESSEL_API VSync(int32_t n)
{
    int64_t reading = ReadAndCount();
    if (n < 0) {
        return VSyncCounter;
    }
    int32_t m = n > 0 ? n : 1;
    TimingRecord *record = nullptr;
    if (TimingLog && TimingLogCount < TIMING_LOG_SIZE) {
        record = &TimingLog[TimingLogCount++];
        *record = {VSyncCounter, DueCount, reading, DueTime, SkipCountdown, 0, 0, m};
    }

    switch (TimingMode) {
    case TIMING_NO_WAIT:
        return n != 0 ? 239 : 1;

    case TIMING_CATCH_UP:
        if (SkipCountdown == 0 && DueTime > reading) {
            if (record) {
                record->wait = (int32_t)(DueTime - reading);
            }
            reading = WaitUntilDue(reading);
        }
        DueCount += m;
        DueTime += m * TicksPerSync;
        // Too far behind (a pause), or too far ahead: start again from now.
        // Calls of VSync(1) during a skip countdown neither wait nor count
        // it down, so a loop of them on a slow machine ran the due time
        // ahead without bound and the next waiting call stood still for
        // all of it (tens of seconds).
        if (DueCount + 30 < VSyncCounter || DueCount > VSyncCounter + 30 + m) {
            DueCount = VSyncCounter + m;
            DueTime = reading + m * TicksPerSync;
        }
        if (n == 1) {
            return 239;
        }
        Clock.Pump();
        if (DueCount < VSyncCounter) {
            SkipCountdown = 3;
            VSyncDelayed = 1;
            if (record) {
                record->delay = VSyncCounter - DueCount;
            }
            return 1;
        }
        if (SkipCountdown > 0) {
            SkipCountdown--;
        }
        VSyncDelayed = 0;
        return 1;

    case TIMING_EVERY_OTHER:
        Parity ^= 1;
        VSyncDelayed = Parity;
        if (Parity) {
            return n != 0 ? 239 : 1;
        }
        m *= 2;
        break;
    }

    // Plain waiting (mode 2 and the drawn frames of mode 3).
    if (SkipCountdown == 0 && DueTime > reading) {
        reading = WaitUntilDue(reading);
    }
    DueCount += m;
    DueTime += m * TicksPerSync;
    if (DueTime > reading) {
        DueTime = reading + m * TicksPerSync;
        DueCount = VSyncCounter + m;
    }
    return SyncAnswer(n);
}
#endif

extern "C" int32_t TESSEL_API SetTimingMode(int32_t mode)
{
    int32_t previous = TimingMode;
    TimingMode = mode;
    int64_t reading = ReadAndCount();
    DueCount = VSyncCounter + 3;
    DueTime = reading + 3 * TicksPerSync;
    return previous;
}

extern "C" int32_t TESSEL_API GetTimingMode(void) { return TimingMode; }

extern "C" int32_t TESSEL_API VSyncCallback(VSyncHandler handler)
{
    SyncHandler = handler;
    return 1;
}

extern "C" int32_t TESSEL_API SetVideoMode(int32_t mode)
{
    int32_t previous = VideoMode;
    VideoMode = mode;
    return previous;
}

extern "C" int32_t TESSEL_API GetVideoMode(void) { return VideoMode; }

// --- The 17 ms tick -------------------------------------------------------------
static void CALLBACK FrameTick(UINT, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR)
{
    EnterCriticalSection(&RuntimeLock);
    // Re-armed only while running, under the lock that StopFrameTick takes,
    // so no tick starts after a stop.
    if (FrameTickOn) {
        VSyncCounter++;
#ifdef CONSOLRT_BUILD
        SetEvent(VSyncEvent);
        PollPads(0);
#endif
        TickRootCounter();
        if (SyncHandler) {
            SyncHandler();
        }
    }
    if (FrameTickOn) {  // the handler may have stopped it
        TickTimer = timeSetEvent(17, 0, FrameTick, 0, TIME_ONESHOT | TIME_CALLBACK_FUNCTION);
    }
    LeaveCriticalSection(&RuntimeLock);
}

void StartFrameTick()
{
    EnterCriticalSection(&RuntimeLock);
    if (!FrameTickOn) {
        FrameTickOn = 1;
        TickTimer = timeSetEvent(17, 0, FrameTick, 0, TIME_ONESHOT | TIME_CALLBACK_FUNCTION);
    }
    LeaveCriticalSection(&RuntimeLock);
}

void StopFrameTick()
{
    EnterCriticalSection(&RuntimeLock);
    FrameTickOn = 0;
    UINT timer = TickTimer;
    TickTimer = 0;
    LeaveCriticalSection(&RuntimeLock);
    // Outside the lock: a tick waiting for it must be able to finish.
    if (timer) {
        timeKillEvent(timer);
    }
}

// At unload the lock may be held by a thread the process has already ended:
// stop without it.  A tick that still comes sees the flag and does nothing.
void StopFrameTickAtUnload()
{
    InterlockedExchange(&FrameTickOn, 0);
    if (TickTimer) {
        timeKillEvent(TickTimer);
    }
}

// --- The log --------------------------------------------------------------------
void WriteTimingLog()
{
    HANDLE file = CreateFileA("VS.Log", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return;
    }
    static char buffer[65536];
    int used = 0;
    for (int i = 0; i < TimingLogCount; i++) {
        const TimingRecord &r = TimingLog[i];
        used += TkSprintf(buffer + used, "------------------------\r\n");
        used += TkSprintf(buffer + used,
                          "VSyncCounter=%d\r\nVSyncShouldBe=%d\r\nPerfCounter=%I64d\r\nPerfShouldBe=%I64d\r\n",
                          r.counter, r.dueCount, r.reading, r.dueTime);
        used += TkSprintf(buffer + used, "LastDelayed=%d\r\nWait=%d\r\nDelayed=%d\r\nMode=%d\r\n",
                          r.skipCountdown, r.wait, r.delay, r.n);
        if (used > (int)sizeof buffer - 512 || i == TimingLogCount - 1) {
            DWORD written;
            WriteFile(file, buffer, used, &written, nullptr);
            used = 0;
        }
    }
    CloseHandle(file);
}
