// Cooperative console threads over Win32 threads (only the current one
// runs), the runtime lock, the configuration triple and _boot.
#include "runtime.h"
#include "tesskern.h"
#include <stddef.h>

enum : uint32_t { THREAD_READY = 0x1000, THREAD_RUNNING = 0x4000, THREAD_CLOSED = 0x8000 };

struct ThreadRecord {
    uint32_t status;
    HANDLE wake;  // a thread that gave way waits here for its turn
    uint32_t reserved[2];
    ThreadRecord *previous;
    ThreadRecord *next;
    HANDLE thread;
    DWORD threadId;
};
static_assert(offsetof(ThreadRecord, previous) == 16, "ThreadRecord layout");
static_assert(sizeof(ThreadRecord) == 32, "ThreadRecord layout");

static ThreadRecord *ThreadHead;
static ThreadRecord *ThreadTail;
static ThreadRecord *CurrentThread;

static ThreadRecord *NewThreadRecord(HANDLE thread, DWORD threadId)
{
    ThreadRecord *t = (ThreadRecord *)Malloc(sizeof *t);
    if (!t) {
        return nullptr;
    }
    *t = {THREAD_READY, CreateEventA(nullptr, FALSE, FALSE, nullptr), {0, 0}, ThreadTail, nullptr, thread, threadId};
    if (ThreadTail) {
        ThreadTail->next = t;
    } else {
        ThreadHead = t;
    }
    ThreadTail = t;
    return t;
}

static void UnlinkThreadRecord(ThreadRecord *t)
{
    (t->previous ? t->previous->next : ThreadHead) = t->next;
    (t->next ? t->next->previous : ThreadTail) = t->previous;
    if (CurrentThread == t) {
        CurrentThread = nullptr;
    }
    CloseHandle(t->wake);
    Free(t);
}

extern "C" int32_t TESSEL_API OpenRootTh(void)
{
    HANDLE self = nullptr;
    DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &self, 0, FALSE,
                    DUPLICATE_SAME_ACCESS);
    ThreadRecord *t = NewThreadRecord(self, GetCurrentThreadId());
    if (!t) {
        CloseHandle(self);
        return -1;
    }
    CurrentThread = t;
    return (int32_t)(intptr_t)t;
}

// Lets a thread run: a new one leaves its suspension, one that gave way in
// ChangeTh leaves its wait.
static void WakeThread(ThreadRecord *t)
{
    if (ResumeThread(t->thread) == 0) {
        SetEvent(t->wake);
    }
}

static DWORD WINAPI RunConsoleThread(void *entry)
{
    ((void (*)(void))entry)();
    return 0;
}

extern "C" int32_t TESSEL_API OpenTh(void (*entry)(void), uint32_t, uint32_t)
{
    DWORD id;
    HANDLE thread = CreateThread(nullptr, 0, RunConsoleThread, (void *)entry, CREATE_SUSPENDED, &id);
    if (!thread) {
        return -1;
    }
    ThreadRecord *t = NewThreadRecord(thread, id);
    if (!t) {
        TerminateThread(thread, 0);
        CloseHandle(thread);
        return -1;
    }
    return (int32_t)(intptr_t)t;
}

extern "C" int32_t TESSEL_API CloseTh(int32_t thread)
{
    ThreadRecord *t = (ThreadRecord *)(intptr_t)thread;
    t->status = THREAD_CLOSED;
    WakeThread(t);
    return 1;
}

extern "C" int32_t TESSEL_API ChangeTh(int32_t thread)
{
    ThreadRecord *next = (ThreadRecord *)(intptr_t)thread;
    ThreadRecord *former = CurrentThread;
    next->status = THREAD_RUNNING;
    if (former) {
        former->status = THREAD_READY;
    }
    CurrentThread = next;
    WakeThread(next);
    // Normally the former thread is ourselves: wait for our turn.  A wait
    // rather than suspending ourselves, so that a wake-up that comes before
    // we stop is not lost.
    if (former && former->threadId == GetCurrentThreadId()) {
        WaitForSingleObject(former->wake, INFINITE);
    } else if (former) {
        SuspendThread(former->thread);
    }
    Sleep(0);
    if (former && former->status == THREAD_CLOSED) {
        // Closed while it waited: it leaves for good.
        HANDLE own = former->thread;
        UnlinkThreadRecord(former);
        CloseHandle(own);
        ExitThread(0);
    }
    return 1;
}

extern "C" void TESSEL_API PS_EnterCriticalSection(void)
{
    EnterCriticalSection(&RuntimeLock);
}

extern "C" void TESSEL_API ExitCriticalSection(void)
{
    LeaveCriticalSection(&RuntimeLock);
}

static uint32_t Configuration[3];

extern "C" int32_t TESSEL_API SetConf(uint32_t events, uint32_t tasks, uint32_t stack)
{
    Configuration[0] = events;
    Configuration[1] = tasks;
    Configuration[2] = stack;
    return 1;
}

extern "C" void TESSEL_API GetConf(uint32_t *events, uint32_t *tasks, uint32_t *stack)
{
    *events = Configuration[0];
    *tasks = Configuration[1];
    *stack = Configuration[2];
}

extern "C" void TESSEL_API _boot(void)
{
    ExitProcess(0);
}
