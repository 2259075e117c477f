// AVI movies on the "avivideo" MCI device, shown in a child window of the
// caller's that passes its mouse messages on to the parent.
#include "mci_command.h"
#include <digitalv.h>
#include <mciavi.h>

// Opens an AVI file as an element of the MCI device and keeps its device id and window in a tagged
// Movie record. Opening subclasses the movie's window so that its mouse input reaches the parent;
// closing undoes that before the device goes away. Calls that use a Movie check its tag through
// isMovie, then send their command through small helpers over SendMci. Playback runs on after
// vfwPlayMovie returns, and the end notice sent to the parent window is meant to be handed to
// vfwNotify, which closes the movie.
static const char WindowProcProperty[] = "WNDPROC";
// An id of -1 means the driver is not open; a failed open leaves it so, and the next movie tries
// again.
static MCIDEVICEID AviDriver = (MCIDEVICEID)-1;

// The driver stays open for the process once a movie needed it.
static void CloseAviDriver()
{
    SendMci(AviDriver, MCI_CLOSE, MCI_WAIT, nullptr);
}

static int OpenAviDriver()
{
    if (AviDriver != (MCIDEVICEID)-1) {
        return 1;
    }
    MCI_OPEN_PARMSA open = {};
    open.lpstrDeviceType = "avivideo";
    if (SendMci(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_WAIT, &open) != 0) {
        return 0;
    }
    AviDriver = open.wDeviceID;
    // Registered only after a successful open, so CloseAviDriver runs once and has a real device
    // id.
    atexit(CloseAviDriver);
    return 1;
}

extern "C" int TESSEL_API isMovie(const Movie *movie)
{
    return HasHandleTag(movie, 0, TAG_MOVIE);
}

// Mouse messages go to the parent, in the parent's client coordinates.
static LRESULT CALLBACK MovieWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The property is stored only after this procedure is installed, so messages arriving in
    // between find no old procedure and fall to DefWindowProcA.
    WNDPROC old = (WNDPROC)GetPropA(window, WindowProcProperty);
    if (message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK) {
        // The casts to short keep the sign: a captured mouse left of the window gives 0xFFFF,
        // which must become -1, not 65535.
        POINT point = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
        HWND parent = GetParent(window);
        MapWindowPoints(window, parent, &point, 1);
        SendMessageA(parent, message, wParam, MAKELPARAM(point.x, point.y));
        return 0;
    }
    return old ? CallWindowProcA(old, window, message, wParam, lParam) : DefWindowProcA(window, message, wParam, lParam);
}

// Callers read rect->right and rect->bottom as width and height, without subtracting left and top.
static MCIERROR Where(Movie *movie, RECT *rect)
{
    MCI_ANIM_RECT_PARMS where = {};
    MCIERROR error = SendMci(movie->device, MCI_WHERE, MCI_ANIM_WHERE_DESTINATION | MCI_WAIT, &where);
    *rect = where.rc;  // left, top, then width and height
    return error;
}

// MCI rectangles carry extents in right and bottom, so this places the picture at 0, 0 of the
// window with the given size.
static MCIERROR PutDestination(Movie *movie, int width, int height)
{
    MCI_ANIM_RECT_PARMS put = {};
    put.rc.right = width;
    put.rc.bottom = height;
    return SendMci(movie->device, MCI_PUT, MCI_ANIM_RECT | MCI_ANIM_PUT_DESTINATION | MCI_WAIT, &put);
}

// The value is written even when the command fails, so callers test the returned error before
// using it.
static MCIERROR StatusItem(Movie *movie, DWORD item, DWORD_PTR *value)
{
    MCI_STATUS_PARMS status = {};
    status.dwItem = item;
    MCIERROR error = SendMci(movie->device, MCI_STATUS, MCI_STATUS_ITEM | MCI_WAIT, &status);
    *value = status.dwReturn;
    return error;
}

static MCIERROR Realize(Movie *movie)
{
    MCI_GENERIC_PARMS realize = {};
    return SendMci(movie->device, MCI_REALIZE, MCI_ANIM_REALIZE_BKGD | MCI_WAIT, &realize);
}

extern "C" Movie *TESSEL_API vfwOpenMovie(HWND parent, int32_t, int32_t x, int32_t y, uint32_t style,
                                          const char *file, int32_t fullScreen)
{
    // A trial open for reading rejects a missing or locked file before the driver is loaded or
    // memory taken.
    HANDLE readable = CreateFileA(file, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (readable == INVALID_HANDLE_VALUE) {
        return nullptr;
    }
    CloseHandle(readable);
    if (!OpenAviDriver()) {
        return nullptr;
    }
    Movie *movie = (Movie *)Malloc(sizeof(Movie));
    if (!movie) {
        return nullptr;
    }
    MCI_ANIM_OPEN_PARMSA open = {};
    open.lpstrElementName = file;
    // The window must be a child whatever the caller asks, and WS_VISIBLE is dropped because the
    // movie stays hidden until vfwPlayMovie shows it.
    open.dwStyle = (style & ~(WS_POPUP | WS_CHILD | WS_VISIBLE)) | WS_CHILD;
    open.hWndParent = parent;
    if (SendMci(0, MCI_OPEN, MCI_OPEN_ELEMENT | MCI_ANIM_OPEN_WS | MCI_ANIM_OPEN_PARENT | MCI_WAIT, &open) != 0) {
        Free(movie);
        return nullptr;
    }
    movie->device = open.wDeviceID;

    MCI_ANIM_WINDOW_PARMSA hide = {};
    hide.nCmdShow = SW_HIDE;
    SendMci(movie->device, MCI_WINDOW, MCI_ANIM_WINDOW_STATE | MCI_WAIT, &hide);
    DWORD_PTR window = 0;
    // The AVI device answers its window to the digital-video item; the
    // animation item of the same purpose is its speed there.
    StatusItem(movie, MCI_DGV_STATUS_HWND, &window);
    movie->window = (HWND)window;
    SetWindowPos(movie->window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    Realize(movie);

    // SetWindowLongPtrA returns the replaced procedure, which MovieWindowProc needs for messages
    // it does not forward and vfwCloseMovie needs to restore.
    SetPropA(movie->window, WindowProcProperty,
             (HANDLE)SetWindowLongPtrA(movie->window, GWLP_WNDPROC, (LONG_PTR)MovieWindowProc));
    RECT destination;
    Where(movie, &destination);
    movie->width = destination.right;
    movie->height = destination.bottom;
    movie->fullScreen = fullScreen;
    // The tag comes last, so isMovie accepts only a fully set up record; the helpers used above
    // need just the device id.
    movie->tag = TAG_MOVIE;
    return movie;
}

extern "C" void TESSEL_API vfwCloseMovie(Movie *movie)
{
    if (!isMovie(movie)) {
        return;
    }
    ShowWindow(movie->window, SW_HIDE);
    // The old procedure goes back while the window still exists, since closing the device below
    // ends the driver's use of it.
    WNDPROC old = (WNDPROC)RemovePropA(movie->window, WindowProcProperty);
    if (old) {
        SetWindowLongPtrA(movie->window, GWLP_WNDPROC, (LONG_PTR)old);
    }
    SendMci(movie->device, MCI_CLOSE, MCI_WAIT, nullptr);
    // Clearing the tag before the memory is released keeps a stale pointer from passing isMovie on
    // leftover contents.
    movie->tag = 0;
    Free(movie);
}

extern "C" int32_t TESSEL_API vfwGetMovieLength(Movie *movie)
{
    DWORD_PTR length = 0;
    return isMovie(movie) && StatusItem(movie, MCI_STATUS_LENGTH, &length) == 0 ? (int32_t)length : 0;
}

extern "C" int32_t TESSEL_API vfwGetPosition(Movie *movie)
{
    DWORD_PTR position = 0;
    // Failure is -1 here because 0 is a valid position, the start of the movie.
    return isMovie(movie) && StatusItem(movie, MCI_STATUS_POSITION, &position) == 0 ? (int32_t)position : -1;
}

// Starts playback and returns at once. A `to` of 0 sends no end position, so the movie plays to
// its end; a positive `to` before `from` is refused.
extern "C" int TESSEL_API vfwPlayMovie(Movie *movie, int32_t from, int32_t to)
{
    if (!isMovie(movie) || (from > to && to > 0)) {
        return 0;
    }
    int32_t length = vfwGetMovieLength(movie);
    // The end is held to the last frame: with a length of 100, a `to` of 250 becomes 99. An
    // unknown length, reported as 0, gives 0 and so drops MCI_TO.
    if (to >= length) {
        to = length > 0 ? length - 1 : 0;
    }
    MCI_ANIM_PLAY_PARMS play = {};
    // MCI_NOTIFY posts MM_MCINOTIFY to this window when playback ends; without MCI_WAIT the
    // command does not block.
    play.dwCallback = (DWORD_PTR)GetParent(movie->window);
    play.dwFrom = from;
    play.dwTo = to;
    DWORD flags = MCI_NOTIFY | MCI_FROM | (to ? MCI_TO : 0) |
                  (movie->fullScreen ? MCI_MCIAVI_PLAY_FULLSCREEN : MCI_MCIAVI_PLAY_WINDOW);
    if (SendMci(movie->device, MCI_PLAY, flags, &play) != 0) {
        return 0;
    }
    ShowWindow(movie->window, SW_SHOW);
    SetWindowLongA(movie->window, GWL_STYLE, GetWindowLongA(movie->window, GWL_STYLE) | WS_VISIBLE);
    return 1;
}

// Checks the handle, adds MCI_WAIT and turns the MCI error into 1 for success, 0 for failure.
static int Command(Movie *movie, UINT message, DWORD flags, void *parameters)
{
    return isMovie(movie) && SendMci(movie->device, message, flags | MCI_WAIT, parameters) == 0;
}

extern "C" int TESSEL_API vfwPauseMovie(Movie *movie) { return Command(movie, MCI_PAUSE, 0, nullptr); }
extern "C" int TESSEL_API vfwResumeMovie(Movie *movie) { return Command(movie, MCI_RESUME, 0, nullptr); }
extern "C" int TESSEL_API vfwHomeMovie(Movie *movie) { return Command(movie, MCI_SEEK, MCI_SEEK_TO_START, nullptr); }

extern "C" int TESSEL_API vfwSetMovieSpeed(Movie *movie, int32_t speed)
{
    MCI_DGV_SET_PARMS set = {};
    // dwSpeed is unsigned, so a negative speed would otherwise turn into a huge one.
    set.dwSpeed = speed < 0 ? 0 : speed;
    return Command(movie, MCI_SET, MCI_DGV_SET_SPEED, &set);
}

extern "C" int32_t TESSEL_API vfwGetMovieSpeed(Movie *movie)
{
    DWORD_PTR speed = 0;
    if (!isMovie(movie) || StatusItem(movie, MCI_DGV_STATUS_SPEED, &speed) != 0) {
        return 0;
    }
    return (int32_t)speed < 0 ? 0 : (int32_t)speed;
}

// Window and destination take the destination's size times the zooms; with
// a rectangle the window is also centred in it.
static int Zoom(Movie *movie, double zoomX, double zoomY, const RECT *centreIn)
{
    RECT destination;
    if (!isMovie(movie) || Where(movie, &destination) != 0) {
        return 0;
    }
    // The factor applies to the current destination, not to the size kept at opening, so zooming a
    // width of 320 by 2 twice asks for 1280.
    int width = (int)(destination.right * zoomX);
    int height = (int)(destination.bottom * zoomY);
    if (centreIn) {
        // The rectangle's right and bottom are extents: left 10, width 640 and a zoomed width of
        // 320 put the window at 10 + (640 - 320) / 2 = 170.
        MoveWindow(movie->window, centreIn->left + (centreIn->right - width) / 2,
                   centreIn->top + (centreIn->bottom - height) / 2, width, height, TRUE);
    } else {
        SetWindowPos(movie->window, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return PutDestination(movie, width, height) == 0;
}

extern "C" int TESSEL_API vfwZoomMovie(Movie *movie, double zoom) { return Zoom(movie, zoom, zoom, nullptr); }

extern "C" int TESSEL_API vfwZoomMovieEx(Movie *movie, double zoomX, double zoomY, int32_t x, int32_t y,
                                         int32_t width, int32_t height)
{
    RECT area = {x, y, width, height};  // left, top, width, height
    return Zoom(movie, zoomX, zoomY, &area);
}

extern "C" BOOL TESSEL_API vfwCenterMovie(Movie *movie, int32_t x, int32_t y, int32_t width, int32_t height)
{
    if (!isMovie(movie)) {
        return FALSE;
    }
    RECT rect;
    // The screen coordinates serve only to get the window's present size, which the move keeps; x
    // and y are in the parent's client area.
    GetWindowRect(movie->window, &rect);
    int w = rect.right - rect.left, h = rect.bottom - rect.top;
    return MoveWindow(movie->window, x + (width - w) / 2, y + (height - h) / 2, w, h, TRUE);
}

extern "C" SIZE *TESSEL_API vfwGetMovieSize(Movie *movie, SIZE *size)
{
    if (!isMovie(movie)) {
        return nullptr;
    }
    // This is the size recorded at opening; later zooms do not change it.
    size->cx = movie->width;
    size->cy = movie->height;
    return size;
}

extern "C" HWND TESSEL_API vfwGetWindowHandle(Movie *movie) { return isMovie(movie) ? movie->window : nullptr; }
extern "C" MCIDEVICEID TESSEL_API vfwGetDeviceID(Movie *movie) { return isMovie(movie) ? movie->device : 0; }

extern "C" MCIERROR TESSEL_API vfwRealizePalette(Movie *movie)
{
    return isMovie(movie) ? Realize(movie) : MCIERR_INVALID_DEVICE_ID;
}

// Only a successful end of this movie's own device counts; other codes and devices return 0 and
// leave the movie open. After a return of 1 the Movie is freed and must not be used again.
extern "C" int TESSEL_API vfwNotify(Movie *movie, MCIDEVICEID device, uint32_t code)
{
    if (!isMovie(movie) || code != MCI_NOTIFY_SUCCESSFUL || device != movie->device) {
        return 0;
    }
    // Fetched before closing, because the movie record is gone afterwards; the parent then
    // repaints the area the movie covered.
    HWND parent = GetParent(movie->window);
    vfwCloseMovie(movie);
    InvalidateRect(parent, nullptr, TRUE);
    UpdateWindow(parent);
    return 1;
}

extern "C" int TESSEL_API vfwGetVolumeLevel(Movie *) { return 100; }
extern "C" int TESSEL_API vfwSetVolumeLevel(Movie *, int32_t) { return 0; }
