// The game's start and end on Windows: the CD search, what the console game
// expects to exist before its main routine runs, and the shutdown in order
// when the quit exception reaches the guard.
#ifndef GAME_PLATFORM_STARTUP_H
#define GAME_PLATFORM_STARTUP_H

#include <windows.h>

// The process's exit code after the quit path.
enum { QUIT_EXIT_CODE = 1, NO_CD_EXIT_CODE = 1 };

// How the search asks a drive's type and whether the marker file opens;
// tests stand in for both.
extern UINT(WINAPI *CdDriveType)(const char *root);
extern bool (*CdMarkerOpens)(const char *path);

// One pass of the CD search from C: to Z: (then P: when X: and Z: are both
// CD-ROM drives): the drive letter, or '@'.  Writes the letter into the
// title path and the language folder and cuts the title path after the
// backslash.
char SearchGameCd();
// The search until the CD is found; Cancel in the box ends the process
// with NO_CD_EXIT_CODE.
void FindGameCd();

// What comes before the console game's main routine: the CD, the renderer
// dialog (bitmap resource 102 of the program), COM, the wave-out volumes,
// the geometry library, the sine table, the sound-bank buffers, the window
// callback and the configuration.
void StartGame();
// The shutdown in order once the quit exception reached the guard.
void ShutDownGame();

enum { RENDERER_BITMAP = 102 };

#endif
