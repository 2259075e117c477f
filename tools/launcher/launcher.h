// The game start program: checks Windows and DirectX, starts the game and
// offers the missing DirectX installers from the game CD.
#ifndef LAUNCHER_H
#define LAUNCHER_H

#include <windows.h>

// Installed DirectX level.
enum {
    DXLEVEL_NONE = 0,
    DXLEVEL_1 = 0x100,
    DXLEVEL_2 = 0x200,
    DXLEVEL_3 = 0x300,
    DXLEVEL_5 = 0x500,
    DXLEVEL_6 = 0x600,  // DirectX 6 or later
};

// Kind of Windows.
enum {
    PLATFORM_UNKNOWN = 0,
    PLATFORM_WIN95 = 1,
    PLATFORM_NT = 2,
};

// What the system answers about itself, read once by LauncherMain.  The
// program's own entries are ProbeDirectX and HasOverlayMixer; the launcher
// tests put their own answers here to reach every branch.
struct SystemProbeTable {
    void (*probeDirectX)(DWORD *level, DWORD *platform);
    BOOL (*hasOverlayMixer)();
};
extern SystemProbeTable SystemProbes;

// probe.cpp
void ProbeDirectX(DWORD *level, DWORD *platform);
// The same for a given Windows version (null: version unreadable).
void ProbeDirectXFor(const OSVERSIONINFOA *version, DWORD *level, DWORD *platform);
BOOL HasOverlayMixer();

// gamecd.cpp
extern char CdPath[];  // the drive root ("R:\") once FindGameCd has found it
// 0 when the CD is found; 1, the program's exit code, when the user gives up.
int FindGameCd();

// launch.cpp
void RunProgram(const char *commandLine, BOOL wait);
// The whole program for the launcher at programPath; answers the exit code.
int LauncherMain(const char *programPath, BOOL hasArguments);

#endif
