// The video window, its DirectDraw side, the play loop with its skip keys
// and the title picture.
#include "platform/video.h"
#include <mmsystem.h>
#include <stdio.h>
#include <string.h>
#include "base/archive.h"
#include "quit.h"
#include "tesskern/bitmap.h"
#include "tesskern/memory.h"

// Plays videos and shows the title picture in a full-screen window, with one global player record
// carrying the window, the drawing surfaces, the graph and the skip state between the functions.
// The order is CreateVideoWindow, OpenVideoPlayer, any number of PlayVideo or ShowTitlePicture
// calls, CloseVideoPlayer, DestroyVideoWindow. PlayVideo only pumps messages: the window procedure
// ends it through StopPlaying, which clears the playing flag and leaves the result in the skipped
// flag. ShowTitlePicture looks at each message itself before passing it on, so its skip keys
// differ from those of a video.
VideoPlayer *Video;
// When false, OpenVideoPlayer leaves the surfaces null; FlipVideoDisplay and DrawTitlePicture then
// return without drawing.
bool VideoUsesDirectDraw = true;
DWORD TitlePictureMilliseconds = 20000;

VideoGraph *MakeDirectShowGraph(VideoPlayer *player);
// Read once in OpenVideoPlayer, so a replacement must be set before that call.
VideoGraph *(*MakeVideoGraph)(VideoPlayer *player) = MakeDirectShowGraph;
IUnknown *CreateOverlayCallback(VideoDisplay *display);

static const char VideoClass[] = "VfwClass";
static const char VideoTitle[] = "Orvel & Tamry";
enum { NO_COLOUR_KEY = 0xFF00FF, JOYSTICK_PERIOD = 50, TITLE_WIDTH = 640, TITLE_HEIGHT = 480 };

// --- The DirectDraw side --------------------------------------------------------------------

static HRESULT CreateDirectDraw(IDirectDraw **object)
{
    // The entry point is looked up at run time, so a missing ddraw.dll becomes a failure code and
    // playing goes on without surfaces.
    typedef HRESULT(WINAPI * Create)(GUID *, IDirectDraw **, IUnknown *);
    HMODULE module = LoadLibraryA("ddraw.dll");  // kept for the life of the process
    Create create = module ? (Create)GetProcAddress(module, "DirectDrawCreate") : nullptr;
    *object = nullptr;
    return create ? create(nullptr, object, nullptr) : E_NOTIMPL;
}

// Every failure just returns: whatever was made so far stays in the display for ReleaseDirectDraw,
// and ready stays 0.
static void SetUpDirectDraw(VideoDisplay *display, HWND window)
{
    if (FAILED(CreateDirectDraw(&display->directDraw)) || !display->directDraw) {
        return;
    }
    IDirectDraw *dd = display->directDraw;
    // Exclusive full-screen access comes first because the flipping surfaces below cannot be made
    // without it.
    if (FAILED(dd->SetCooperativeLevel(window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN | DDSCL_ALLOWREBOOT)) ||
        FAILED(dd->SetDisplayMode(640, 480, 16))) {
        return;
    }
    DDSURFACEDESC description = {};
    description.dwSize = sizeof description;
    description.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    description.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    description.dwBackBufferCount = 1;
    if (FAILED(dd->CreateSurface(&description, &display->primary, nullptr))) {
        display->primary = nullptr;
        return;
    }
    // The back buffer comes with the primary surface, but fetching it adds a reference, which
    // ReleaseDirectDraw gives back separately.
    DDSCAPS caps = {DDSCAPS_BACKBUFFER};
    if (FAILED(display->primary->GetAttachedSurface(&caps, &display->back))) {
        display->back = nullptr;
        return;
    }
    DDSURFACEDESC back = {};
    back.dwSize = sizeof back;
    if (SUCCEEDED(display->back->GetSurfaceDesc(&back)) && back.dwWidth && back.dwHeight) {
        SetRect(&display->backRect, 0, 0, back.dwWidth, back.dwHeight);
        display->currentBuffer = 0;
        display->nextBuffer = 1;
        display->ready = 1;
    }
}

static void FillRect(IDirectDrawSurface *surface, const RECT *rect, DWORD colour)
{
    DDBLTFX effects = {};
    effects.dwSize = sizeof effects;
    effects.dwFillColor = colour;
    surface->Blt((RECT *)rect, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &effects);
}

// Paints the back buffer and brings it to the front. The colour-key rectangle must be painted
// after the full fill, which would otherwise cover it.
void FlipVideoDisplay(VideoDisplay *display)
{
    if (!display || !display->back || !display->primary) {
        return;
    }
    FillRect(display->back, &display->backRect, display->fillColour);
    if (display->overlayVisible) {
        FillRect(display->back, &display->overlayRect, display->colourKey);
    }
    display->flips++;
    // The two indices start as 0 and 1 and trade places at each call: 0, 1 becomes 1, 0, then 0, 1
    // again.
    display->currentBuffer ^= 1;
    display->nextBuffer ^= 1;
    for (;;) {
        HRESULT result = display->primary->Flip(nullptr, 0);
        // A lost surface is restored and the flip tried again; a failed restore gives up. A flip
        // still in progress is retried at once, and any other result, success included, ends the
        // loop.
        if (result == DDERR_SURFACELOST) {
            if (FAILED(display->primary->Restore())) {
                return;
            }
            continue;
        }
        if (result != DDERR_WASSTILLDRAWING) {
            return;
        }
    }
}

// Called with before set, it takes the key rectangle off the screen at once. Otherwise it only
// records the new visibility, when one of the low three flag bits is set, and the next flip paints
// it.
void UpdateOverlay(VideoDisplay *display, BOOL before, DWORD flags, BOOL newVisible)
{
    if (before) {
        display->overlayVisible = 0;
        FlipVideoDisplay(display);
    } else if (flags & 7) {
        display->overlayVisible = newVisible;
    }
}

static void ReleaseDirectDraw(VideoDisplay *display)
{
    if (display->back) {
        display->back->Release();
        display->back = nullptr;
    }
    if (display->primary) {
        display->primary->Release();
        display->primary = nullptr;
    }
    if (display->directDraw) {
        // Needs Video and its window still alive. The DirectDraw object is let go only once the
        // normal mode is back.
        if (FAILED(display->directDraw->SetCooperativeLevel(Video->window, DDSCL_NORMAL))) {
            MessageBoxA(nullptr, "SetCooperativeLevel() failed to go back to normal mode", "Error", MB_ICONERROR);
        } else {
            display->directDraw->Release();
            display->directDraw = nullptr;
        }
    }
    display->colourKey = NO_COLOUR_KEY;
    SetRectEmpty(&display->backRect);
    SetRectEmpty(&display->overlayRect);
    display->ready = 0;
}

// --- The window -----------------------------------------------------------------------------

static void StopPlaying(int skipped)
{
    // May be called with nothing playing: the timer and graph steps are then passed over and only
    // the two flags change.
    VideoPlayer *player = Video;
    if (player->timer) {
        KillTimer(player->window, player->timer);
        player->timer = 0;
    }
    if (player->graph && player->graph->Running()) {
        // The key rectangle is painted away before the graph stops, so it does not stay on the
        // screen.
        if (player->display) {
            player->display->overlayVisible = 0;
            FlipVideoDisplay(player->display);
        }
        player->graph->Stop();
    }
    // This ends the loop in PlayVideo, which then returns the skipped value.
    player->playing = 0;
    player->skipped = skipped;
}

static LRESULT CALLBACK VideoWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    VideoPlayer *player = Video;
    if (!player) {
        return DefWindowProcA(window, message, wParam, lParam);
    }
    switch (message) {
    case WM_CLOSE:
        PostQuitMessage(0);
        return 0;
    case WM_ACTIVATEAPP:
        if (player->playing || player->titleShowing) {
            if (wParam) {
                SetFocus(window);
                ShowWindow(window, SW_SHOWMAXIMIZED);
                // The title loop knows this message by its lParam of 1 and draws the picture
                // again.
                PostMessageA(window, WM_COMMAND, VIDEO_REDRAW_COMMAND, 1);
            } else {
                // Losing the front counts as a skip, so PlayVideo returns 1.
                StopPlaying(1);
                ShowWindow(window, SW_SHOWMINIMIZED);
            }
        }
        return 0;
    case WM_KEYDOWN:
        // Only Escape skips a video; other keys are swallowed here.
        if (wParam == VK_ESCAPE) {
            StopPlaying(1);
        }
        return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case MM_JOY1BUTTONDOWN:
    case MM_JOY2BUTTONDOWN:
        StopPlaying(1);
        return 0;
    case WM_TIMER:
        if (wParam == VIDEO_FLIP_TIMER && player->repaintOnTimer) {
            FlipVideoDisplay(player->display);
        }
        return 0;
    case WM_VIDEO_GRAPH_EVENT:
        // An event that arrives after a skip finds the graph no longer running, so it cannot turn
        // the skipped result back to 0.
        if (player->graph && player->graph->Running() && player->graph->TakeEvents()) {
            StopPlaying(0);
        }
        return 0;
    // Posts no quit message, unlike WM_CLOSE, so DestroyVideoWindow can remove the window without
    // ending the game.
    case WM_DESTROY:
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

void CreateVideoWindow()
{
    HINSTANCE module = GetModuleHandleA(nullptr);
    // Set before the window is made, because the window procedure reads it from the first message
    // on.
    Video = new VideoPlayer();
    Video->module = module;
    Video->repaintOnTimer = 1;
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = VideoWindowProcedure;
    windowClass.hInstance = module;
    windowClass.hCursor = LoadCursorA(GetModuleHandleA("TESSKERN.DLL"), MAKEINTRESOURCEA(10));
    windowClass.hbrBackground = (HBRUSH)GetStockObject(BLACK_BRUSH);
    windowClass.lpszClassName = VideoClass;
    RegisterClassA(&windowClass);
    Video->window = CreateWindowExA(WS_EX_TOPMOST, VideoClass, VideoTitle, WS_POPUP, 0, 0, 10, 10, nullptr,
                                    nullptr, module, nullptr);
    ShowWindow(Video->window, SW_SHOWMAXIMIZED);
    MoveWindow(Video->window, 0, 0, 2000, 2000, TRUE);
}

// Needs CreateVideoWindow first. Returns 0 only when the display record cannot be allocated;
// without DirectDraw or a graph it still returns 1, and the later functions test for what is
// absent.
int OpenVideoPlayer()
{
    VideoDisplay *display = new (std::nothrow) VideoDisplay();
    if (!display) {
        return 0;
    }
    display->colourKey = NO_COLOUR_KEY;
    display->overlayCallback = CreateOverlayCallback(display);
    Video->display = display;
    Video->repaintOnTimer = 1;
    Video->graph = MakeVideoGraph(Video);
    if (VideoUsesDirectDraw) {
        SetUpDirectDraw(display, Video->window);
    }
    return 1;
}

// Joysticks 1 and 2 report their buttons to the video window while it
// waits.  Only a capture that was made is released: releasing one that
// was not (no joystick here) did not return under Wine.
static bool JoystickCaptured[2];

static void CaptureJoysticks(HWND window)
{
    // TRUE limits the move messages to real changes of position; the period is in milliseconds.
    JoystickCaptured[0] = joySetCapture(window, JOYSTICKID1, JOYSTICK_PERIOD, TRUE) == JOYERR_NOERROR;
    JoystickCaptured[1] = joySetCapture(window, JOYSTICKID2, JOYSTICK_PERIOD, TRUE) == JOYERR_NOERROR;
}

static void ReleaseJoysticks()
{
    if (JoystickCaptured[0]) {
        joyReleaseCapture(JOYSTICKID1);
    }
    if (JoystickCaptured[1]) {
        joyReleaseCapture(JOYSTICKID2);
    }
    // Cleared so that a second release does nothing.
    JoystickCaptured[0] = JoystickCaptured[1] = false;
}

// Takes one message and dispatches it; WM_QUIT ends the game.  Waits when
// none is there.
static MSG PumpOneMessage()
{
    MSG message;
    while (!PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        // The wait wakes only for input that is new since the last look at the queue, so the 10 ms
        // limit keeps the loop looking again.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    if (message.message == WM_QUIT) {
        // Released here because the exception leaves PlayVideo before its own release.
        ReleaseJoysticks();
        RaiseQuitException();
    }
    DispatchMessageA(&message);
    return message;
}

// Returns 1 for a skip, and 0 when the video ended by itself or did not start.
int PlayVideo(const char *name, int)
{
    VideoPlayer *player = Video;
    char path[MAX_PATH];
    // No separator is added, so the folder must end in one: "R:\FRENCH\" and "ZERN.AVI" give
    // "R:\FRENCH\ZERN.AVI".
    snprintf(path, sizeof path, "%s%s", LanguageFolder, name);
    player->skipped = 0;
    CaptureJoysticks(player->window);
    if (player->graph && player->graph->Start(path)) {
        if (player->display) {
            FlipVideoDisplay(player->display);
        }
        player->timer = SetTimer(player->window, VIDEO_FLIP_TIMER, 100, nullptr);
        player->playing = 1;
        while (player->playing) {
            PumpOneMessage();
        }
    }
    ReleaseJoysticks();
    return player->skipped;
}

static void DrawTitlePicture(VideoPlayer *player)
{
    VideoDisplay *display = player->display;
    HDC dc;
    if (!display || !display->primary || FAILED(display->primary->GetDC(&dc))) {
        return;
    }
    // The loaded picture is laid out as the bitmap file is: file header, info header, then pixels
    // at bfOffBits, for example 14 + 40 = 54 for 24-bit pixels. It is drawn straight to the
    // primary surface, so no flip is needed.
    BITMAPFILEHEADER *file = (BITMAPFILEHEADER *)player->titlePicture;
    BITMAPINFO *info = (BITMAPINFO *)(file + 1);
    StretchDIBits(dc, 0, 0, TITLE_WIDTH, TITLE_HEIGHT, 0, 0, TITLE_WIDTH, TITLE_HEIGHT,
                  player->titlePicture + file->bfOffBits, info, DIB_RGB_COLORS, SRCCOPY);
    display->primary->ReleaseDC(dc);
}

// Any key skips the picture, Alt combinations included.
static bool SkipsTitle(const MSG &message)
{
    switch (message.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case MM_JOY1BUTTONDOWN:
    case MM_JOY2BUTTONDOWN:
        return true;
    }
    return false;
}

// Returns 1 for a skip or a picture that cannot be loaded, and 0 when its time runs out; in that
// last case the picture stays loaded for the next call.
int ShowTitlePicture()
{
    VideoPlayer *player = Video;
    player->skipped = 0;
    if (!player->titleLoaded) {
        char path[MAX_PATH];
        snprintf(path, sizeof path, "%sDATA/TITLE640.BMP", LanguageFolder);
        player->titlePicture = (uint8_t *)LoadBitmapFile(path, 0);
        if (!player->titlePicture) {
            return 1;
        }
        player->titleLoaded = 1;
    }
    DrawTitlePicture(player);
    DWORD shown = timeGetTime();
    player->titleShowing = 1;
    CaptureJoysticks(player->window);
    // The unsigned difference stays right when the clock wraps: from 0xFFFFFF00 to 0x100 is 0x200,
    // or 512 ms.
    while (timeGetTime() - shown < TitlePictureMilliseconds) {
        MSG message;
        if (!PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
            continue;
        }
        if (message.message == WM_QUIT) {
            player->titleShowing = 0;
            ReleaseJoysticks();
            RaiseQuitException();
        }
        if (SkipsTitle(message)) {
            // The picture is freed here; pointer and flag go with it, so
            // that neither a later call nor DestroyVideoWindow uses it again.
            Free(player->titlePicture);
            player->titlePicture = nullptr;
            player->titleLoaded = 0;
            player->titleShowing = 0;
            ReleaseJoysticks();
            return 1;
        }
        if (message.message == WM_COMMAND && message.lParam == 1) {
            DrawTitlePicture(player);
            // A redraw starts the time over: with 600 ms set and a redraw at 400, the picture
            // stays 1000 ms.
            shown = timeGetTime();
            continue;
        }
        DispatchMessageA(&message);
    }
    player->titleShowing = 0;
    ReleaseJoysticks();
    return 0;
}

void CloseVideoPlayer()
{
    VideoPlayer *player = Video;
    if (!player) {
        return;
    }
    if (player->graph) {
        if (player->graph->Running()) {
            player->graph->Stop();
        }
        delete player->graph;
        // Nulled so that the delete in DestroyVideoWindow does nothing.
        player->graph = nullptr;
    }
    MoveWindow(player->window, 0, 0, 2000, 2000, TRUE);
    if (player->display) {
        // Only the DirectDraw objects go here; the display record lasts until DestroyVideoWindow.
        ReleaseDirectDraw(player->display);
    }
    ShowWindow(player->window, SW_SHOWMAXIMIZED);
}

void DestroyVideoWindow()
{
    VideoPlayer *player = Video;
    if (!player) {
        return;
    }
    // The window goes first, while Video is still valid for its last messages, and because its
    // class cannot be unregistered while a window uses it.
    DestroyWindow(player->window);
    UnregisterClassA(VideoClass, player->module);
    if (player->titlePicture) {
        Free(player->titlePicture);
    }
    if (player->display) {
        if (player->display->overlayCallback) {
            player->display->overlayCallback->Release();
        }
        delete player->display;
    }
    delete player->graph;
    delete player;
    Video = nullptr;
}
