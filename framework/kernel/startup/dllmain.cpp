// Library entry of the framework kernel: process-wide and per-thread state.
#include "kernel.h"

HINSTANCE KernelModule;
BOOL PaletteDevice;
CRITICAL_SECTION UnpackLock;

const ThreadState ThreadStateTemplate = {
    {0, 0, 0}, nullptr, "", 1, DefaultErrorHandler, nullptr, '\\', nullptr,
};

static DWORD ThreadStateSlot = TLS_OUT_OF_INDEXES;

ThreadState *GetThreadState()
{
    ThreadState *state = (ThreadState *)TlsGetValue(ThreadStateSlot);
    if (!state) {
        // Not through Malloc: running out here must not re-enter reporting.
        state = (ThreadState *)HeapAlloc(GetProcessHeap(), 0, sizeof *state);
        if (!state) {
            ExitProcess(1);
        }
        *state = ThreadStateTemplate;
        TlsSetValue(ThreadStateSlot, state);
    }
    return state;
}

void FreeThreadState()
{
    ThreadState *state = (ThreadState *)TlsGetValue(ThreadStateSlot);
    if (state) {
        TlsSetValue(ThreadStateSlot, nullptr);
        HeapFree(GetProcessHeap(), 0, state);
    }
}

static void ThreadStarts()
{
    ThreadState *state = GetThreadState();
    if (!state->memoryDC) {
        state->memoryDC = CreateMemoryDC();
    }
}

static void ThreadEnds()
{
    if (ThreadStateSlot == TLS_OUT_OF_INDEXES) {
        return;
    }
    ThreadState *state = (ThreadState *)TlsGetValue(ThreadStateSlot);
    if (state && state->memoryDC) {
        DeleteMemoryDC(state->memoryDC);
        state->memoryDC = nullptr;
    }
    FreeThreadState();
}

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved)
{
    switch (reason) {
    case DLL_PROCESS_ATTACH: {
        KernelModule = module;
        ThreadStateSlot = TlsAlloc();
        if (ThreadStateSlot == TLS_OUT_OF_INDEXES) {
            return FALSE;
        }
        HDC screen = GetDC(nullptr);
        PaletteDevice = (GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE) != 0;
        ReleaseDC(nullptr, screen);
        SeedRandom(GetTickCount());
        ThreadStarts();
        InitializeCriticalSection(&UnpackLock);
        InitMatrices();
        break;
    }
    case DLL_THREAD_ATTACH:
        ThreadStarts();
        break;
    case DLL_THREAD_DETACH:
        ThreadEnds();
        break;
    case DLL_PROCESS_DETACH:
        // When the process ends, its other threads have been stopped wherever
        // they were, perhaps inside GDI holding its lock: leave the freeing to
        // the system.  Only an unload frees what this thread holds.
        if (reserved) {
            break;
        }
        ThreadEnds();
        DeleteCriticalSection(&UnpackLock);
        TlsFree(ThreadStateSlot);
        ThreadStateSlot = TLS_OUT_OF_INDEXES;
        break;
    }
    return TRUE;
}
