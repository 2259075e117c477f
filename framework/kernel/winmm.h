// The multimedia library, bound at first use instead of at load: loading it
// pulls in libraries that Wine places low in the address space, where the
// console runtime needs its fixed place.
#ifndef KERNEL_WINMM_H
#define KERNEL_WINMM_H

#include <windows.h>
#include <mmsystem.h>

#define WINMM_PROCS(X)                                                                                        \
    X(mmioOpenA) X(mmioClose) X(mmioDescend) X(mmioAscend) X(mmioRead) X(mmioWrite) X(mmioSeek)              \
    X(mmioGetInfo) X(mmioSetInfo) X(mmioAdvance) X(mmioCreateChunk) X(mciSendCommandA) X(timeSetEvent)        \
    X(timeKillEvent) X(auxGetNumDevs) X(auxGetVolume) X(auxSetVolume) X(mixerGetLineInfoA)                   \
    X(waveOutGetNumDevs) X(waveOutGetDevCapsA) X(waveOutGetVolume) X(waveOutSetVolume) X(midiOutGetNumDevs)   \
    X(midiOutGetDevCapsA) X(midiOutGetVolume) X(timeGetTime)

struct WinmmProcs {
#define WINMM_DECLARE(name) decltype(&::name) name;
    WINMM_PROCS(WINMM_DECLARE)
#undef WINMM_DECLARE
};

const WinmmProcs &Winmm();

#endif
