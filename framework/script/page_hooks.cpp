// What the window procedure asks of the frame-animation player: no WinG
// play is ever active (no play uses the off-screen buffer here).
#include "script.h"

bool WinGPlayOn(Task *, PageWindow *, HDC) { return false; }
