// What the page windows and the window procedure ask of the text console,
// the animations, videos and sounds, and the cursors.  Those
// come with their own statements; until then the requests find nothing to
// do: no console output is pending, no animation or video runs, no sound
// ends, and every cursor is the standard arrow.
#include "script.h"

void ConsoleFlush(Page *) {}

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

HCURSOR CursorOfSlot(Task *, int)
{
    static HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    return arrow;
}
bool SoftCursorShownOn(Task *, PageWindow *) { return false; }
void HideSoftCursor(Task *) {}
void CheckSoftCursor(Task *) {}
void ProtectSoftCursor(Task *, PageWindow *) {}
void RedrawSoftCursor(Task *, PageWindow *) {}
void DrawSoftCursor(Task *, PageWindow *, int, int, int) { SetCursor(LoadCursorA(nullptr, IDC_ARROW)); }
