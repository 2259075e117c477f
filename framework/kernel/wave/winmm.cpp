// The multimedia library's routines, looked up once on first use.
#include "winmm.h"

static WinmmProcs Bind()
{
    WinmmProcs procs;
    HMODULE library = LoadLibraryA("winmm.dll");
#define WINMM_BIND(name) procs.name = (decltype(procs.name))(void *)GetProcAddress(library, #name);
    WINMM_PROCS(WINMM_BIND)
#undef WINMM_BIND
    return procs;
}

const WinmmProcs &Winmm()
{
    static const WinmmProcs procs = Bind();
    return procs;
}
