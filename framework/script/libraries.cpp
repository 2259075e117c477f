// System libraries that the engine binds only while a task lives.  Linked
// to the kernel, WINMM and OLE32 (WINMM pulls OLE32 in under Wine) would
// load at process start into the low addresses that the console runtime's
// fixed base needs.
#include "script.h"

Multimedia Mm;
static HMODULE Winmm, Ole32;
static int Users;

template <typename Pointer>
static void Bind(HMODULE module, Pointer &pointer, const char *name)
{
    pointer = module ? (Pointer)GetProcAddress(module, name) : nullptr;
}

void TaskLibrariesStart()
{
    if (Users++ == 0) {
        Winmm = LoadLibraryA("winmm.dll");
        Bind(Winmm, Mm.waveOutGetNumDevs, "waveOutGetNumDevs");
        Bind(Winmm, Mm.waveOutGetDevCapsA, "waveOutGetDevCapsA");
        Bind(Winmm, Mm.waveOutGetVolume, "waveOutGetVolume");
        Bind(Winmm, Mm.waveOutSetVolume, "waveOutSetVolume");
        Bind(Winmm, Mm.midiOutGetNumDevs, "midiOutGetNumDevs");
        Bind(Winmm, Mm.midiOutGetDevCapsA, "midiOutGetDevCapsA");
        Bind(Winmm, Mm.midiOutGetVolume, "midiOutGetVolume");
        Mm.present = Mm.waveOutGetNumDevs && Mm.waveOutGetDevCapsA && Mm.waveOutGetVolume &&
                     Mm.waveOutSetVolume && Mm.midiOutGetNumDevs && Mm.midiOutGetDevCapsA && Mm.midiOutGetVolume;
        Ole32 = LoadLibraryA("ole32.dll");
    }
    HRESULT(WINAPI * start)(void *);
    Bind(Ole32, start, "CoInitialize");
    if (start) {
        start(nullptr);
    }
}

void TaskLibrariesEnd()
{
    void(WINAPI * end)();
    Bind(Ole32, end, "CoUninitialize");
    if (end) {
        end();
    }
    if (--Users == 0) {
        Mm = Multimedia();
        FreeLibrary(Winmm);
        FreeLibrary(Ole32);
        Winmm = Ole32 = nullptr;
    }
}
