// What the page windows and the window procedure ask of the animations,
// videos and sounds.  Those come with their own statements; until then the
// requests find nothing to do: no animation or video runs, no sound ends.
#include "script.h"

void StopWindowAnimations(Task *, PageWindow *) {}
bool StepAnimations(Task *) { return false; }
bool WinGPlayOn(Task *, PageWindow *, HDC) { return false; }

void CloseVideoIn(Task *, PageWindow *) {}
bool VideoIsChildOf(Task *, HWND) { return false; }
HWND VideoWindow(Task *) { return nullptr; }
void RealizeVideoPalette(Task *) {}
bool HandleVideoMessage(Task *, WPARAM, LPARAM) { return false; }
bool HandleMediaNotify(Task *, HWND, WPARAM, LPARAM) { return false; }
void PollMediaEnds(Task *) {}

