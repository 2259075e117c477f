// The test's frame hold: the hold file read each frame, the frame due drawn
// in full, shown and stood at.
#include "drawing/frame_hold.h"
#include <windows.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include "tessel3d/system.h"
#include "console/graphics.h"
#include "console/models.h"

static char HoldPath[MAX_PATH];

void ArmFrameHold(const char *variable)
{
    const char *path = getenv(variable);
    HoldPath[0] = 0;
    if (path && strlen(path) < sizeof HoldPath) strcpy(HoldPath, path);
}

// The frame named by the file; LONG_MAX without one.  The test rewrites the
// file in place: a read between its emptying and its writing finds no
// number and keeps the last one, and a read of part of a number finds a
// smaller one, so a race only holds longer, never lets go.
static long HoldTarget()
{
    static long last = LONG_MAX;
    HANDLE file = CreateFileA(HoldPath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        return last = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? LONG_MAX : last;
    }
    char text[32] = {};
    DWORD got = 0;
    ReadFile(file, text, sizeof text - 1, &got, nullptr);
    CloseHandle(file);
    char *end = nullptr;
    long frame = strtol(text, &end, 10);
    return end == text ? last : (last = frame);
}

void DrawInFullIfHeld(long next)
{
    if (HoldPath[0] && HoldTarget() <= next) {
        VSyncDelayed = 0;
    }
}

void HoldDrawnFrame(long frame, bool drawnInFull, void (*noteHold)(long frame))
{
    if (!HoldPath[0] || !drawnInFull || HoldTarget() > frame) {
        return;
    }
    // Shown now, even where the pacing, running late, would not show it.
    DrawSync(0);
    const int32_t delayed = VSyncDelayed;
    VSyncDelayed = 0;
    GsSwapDispBuff();
    VSyncDelayed = delayed;
    noteHold(frame);
    while (HoldTarget() <= frame) {
        PollMessages();
        Sleep(20);
    }
}
