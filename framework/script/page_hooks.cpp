// What the page windows and the window procedure ask of the text console,
// the animations, videos and sounds, the edit field and the cursors.  Those
// come with their own statements; until then the requests find nothing to
// do: no console output is pending, no animation or video runs, no sound
// ends, there is no edit field, and every cursor is the standard arrow.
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

HWND EditField(Task *) { return nullptr; }
bool EditFieldKeepsFocus(Task *) { return false; }
