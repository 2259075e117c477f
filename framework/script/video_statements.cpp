// Video and volume statements: the VIDEO group plays one AVI video in a
// child window of a page window through the kernel's movie services; VO
// sets or reads the wave-output volume.  The page windows' video hooks are
// here too.
#include "script.h"

// Carries out the script statements for video and wave volume and follows the one movie a task can
// have open. The movie handle in the task is the shared state: opening replaces it, closing or a
// final notification clears it, and the other functions use it to find the video window and the
// page around it. HandleVideoMessage receives the movie's notifications from the window procedure
// and posts the end back to page 1 as an event. TESSELMSG_POST must therefore equal the number
// that procedure handles. The keyword tables at the end connect the statements with the
// interpreter.
enum { TESSELMSG_POST = 1332, VOLUME_LIMIT = 65535 };

// Clearing the handle is what tells the other functions that no video is open. VIDEOLEN and
// VIDEOFRAME are left as they are; StatementOpen resets them itself.
void CloseVideo(Task *task)
{
    if (task->video) {
        vfwCloseMovie(task->video);
        task->video = nullptr;
    }
}

HWND VideoWindow(Task *task) { return task->video ? vfwGetWindowHandle(task->video) : nullptr; }

bool VideoIsChildOf(Task *task, HWND window)
{
    HWND video = VideoWindow(task);
    return video && GetParent(video) == window;
}

// Closes the video only if it plays inside this page's window; a video in another page is left
// running.
void CloseVideoIn(Task *task, PageWindow *record)
{
    if (record->window && VideoIsChildOf(task, record->window)) {
        CloseVideo(task);
    }
}

void RealizeVideoPalette(Task *task)
{
    if (task->video) {
        vfwRealizePalette(task->video);
    }
}

// Returns true when the message ends the video. The notify argument of the last VIDEO PL.. decides
// how: if it was nonzero, vfwNotify judges the message and the movie is gone afterwards; if zero,
// only a successful notification from this movie's own device counts, and the movie stays open.
bool HandleVideoMessage(Task *task, WPARAM device, LPARAM code)
{
    if (!task->video) {
        return false;
    }
    bool ended;
    if (task->notifyVideo) {
        ended = vfwNotify(task->video, (MCIDEVICEID)device, (uint32_t)code) != 0;
        if (ended) {
            // The kernel closed the movie.
            task->video = nullptr;
            VarSetInt(task, "VIDEOFRAME", -1);
            VarSetInt(task, "VIDEOLEN", -1);
        }
    } else {
        ended = code == MCI_NOTIFY_SUCCESSFUL && (MCIDEVICEID)device == vfwGetDeviceID(task->video);
    }
    if (ended) {
        // Posted, not dispatched, so the script runs later from its own message and not inside the
        // notification.
        PostMessageA(task->pages[0].window, TESSELMSG_POST, EV_VIDEO, 0);
    }
    return ended;
}

// The page window whose child the video window is, or null.
static PageWindow *VideoParent(Task *task)
{
    HWND video = VideoWindow(task);
    PageWindow *record = video ? PageOfWindow(GetParent(video)) : nullptr;
    // The parent may be a page window of another task, whose record must not be used here.
    return record && record->task == task ? record : nullptr;
}

// x, y, width, height scaled, the position converted into the window.
static RECT ReadWindowArea(Par *par, PageWindow *record)
{
    int32_t x, y, width, height;
    ReadPoint(par, &x, &y);
    ReadNextPoint(par, &width, &height);
    POINT at = PageOrigin(record, x, y);
    // This isn't a rectangle of edges: right and bottom hold the width and height. StatementCentre
    // and StatementZoom pass the four fields on in that sense.
    return RECT{at.x, at.y, width, height};
}

// VIDEO O.. x, y, file [, stop sounds [, defer]].
static void StatementOpen(Par *par)
{
    Task *task = par->task;
    int32_t x = EvalInt(par);
    ReadComma(par, true);
    int32_t y = EvalInt(par);
    ReadComma(par, true);
    char name[TEXT_ARGUMENT];
    ReadStringArgument(par, name, false);
    int32_t stopSounds = OptionalInt(par, 1);
    int32_t defer = OptionalInt(par, 0);
    // Sample output is stopped unless the script passes 0 here. All arguments are read before the
    // old video is closed, so their expressions are evaluated while it is still open.
    if (stopSounds) {
        StopSampleOutput(task, true);
    }
    CloseVideo(task);
    VarSetInt(task, "VIDEOLEN", -1);
    VarSetInt(task, "VIDEOFRAME", -1);
    PageWindow *record = FindPage(task, 0);
    if (!record || !record->window) {
        ReportBadPage(task, nullptr, 0);
    }
    ScaleToPage(task, &x, &y);
    POINT at = PageOrigin(record, x, y);
    task->deferVideo = defer;
    task->video = vfwOpenMovie(record->window, (int32_t)(uintptr_t)task->instance, at.x, at.y, 0, name, 0);
    // When warnVideo is off, a failed open raises no error; the script can tell it by VIDEOLEN,
    // which becomes 0.
    if (!task->video && task->warnVideo) {
        RaiseScriptError(1, "%s: unable to open video", name);
    }
    // VIDEOSPEED is in per cent and the movie service takes thousandths: 100 becomes 1000.
    vfwSetMovieSpeed(task->video, VarGetInt(task, "VIDEOSPEED") * 10);
    VarSetInt(task, "VIDEOLEN", task->video ? vfwGetMovieLength(task->video) : 0);
}

// VIDEO PL.. [from [, to [, notify]]].
static void StatementPlay(Par *par)
{
    // Without arguments the movie is played with from 0, to 0 and notification on.
    int32_t from = 0, to = 0, notify = 1;
    if (MoreArguments(par)) {
        from = EvalInt(par);
        to = OptionalInt(par, 0);
        notify = OptionalInt(par, 1);
    }
    // Set before playback starts, because HandleVideoMessage chooses its branch by it when the
    // first notification arrives.
    par->task->notifyVideo = notify;
    vfwPlayMovie(par->task->video, from, to);
}

static void StatementPause(Par *par) { vfwPauseMovie(par->task->video); }
static void StatementResume(Par *par) { vfwResumeMovie(par->task->video); }
static void StatementClose(Par *par) { CloseVideo(par->task); }

// VIDEO SI.. -> width, height: the video window's size, 0 and 0 without one.
static void StatementSize(Par *par)
{
    int32_t width = 0, height = 0;
    RECT rect;
    HWND video = VideoWindow(par->task);
    // GetWindowRect measures the whole window, including any border.
    if (video && GetWindowRect(video, &rect)) {
        width = rect.right - rect.left;
        height = rect.bottom - rect.top;
    }
    ReadArrow(par, true);
    AssignInt(ReadNumericTarget(par), width);
    ReadComma(par, true);
    AssignInt(ReadNumericTarget(par), height);
}

// VIDEO SP.. speed: per cent, kept for the videos opened later.
static void StatementSpeed(Par *par)
{
    double speed = EvalFloat(par);
    if (par->task->video) {
        vfwSetMovieSpeed(par->task->video, (int32_t)(speed * 10));
    }
    // The variable is an integer, so fractions are lost for later videos: 12.5 sets the open movie
    // to 125 thousandths but stores 12, and the next video opens at 120.
    VarSetInt(par->task, "VIDEOSPEED", (int32_t)speed);
}

static void StatementCentre(Par *par)
{
    PageWindow *record = VideoParent(par->task);
    // Without a video in a page of this task the statement ends here, and its arguments aren't
    // evaluated.
    if (!record) {
        return;
    }
    RECT area = ReadWindowArea(par, record);
    vfwCenterMovie(par->task->video, area.left, area.top, area.right, area.bottom);
}

static void StatementZoom(Par *par)
{
    PageWindow *record = VideoParent(par->task);
    if (!record) {
        return;
    }
    double factor = EvalFloat(par);
    // A factor alone zooms the movie; a comma after it announces the area that goes with the
    // factor.
    if (!ReadComma(par, false)) {
        vfwZoomMovie(par->task->video, factor);
        return;
    }
    RECT area = ReadWindowArea(par, record);
    vfwZoomMovieEx(par->task->video, factor, factor, area.left, area.top, area.right, area.bottom);
}

// VIDEO CO..: the video window's picture into its page.
static void StatementCopy(Par *par)
{
    PageWindow *record = VideoParent(par->task);
    if (!record || !record->page->bitmap) {
        return;
    }
    HWND video = VideoWindow(par->task);
    RECT rect;
    GetWindowRect(video, &rect);
    // Takes the rectangle from screen to client coordinates, as two points; ClientToPage then
    // gives the position in the page's own bitmap.
    MapWindowPoints(nullptr, record->window, (POINT *)&rect, 2);
    POINT at = ClientToPage(record, rect.left, rect.top);
    int width = rect.right - rect.left, height = rect.bottom - rect.top;
    if (width <= 0 || height <= 0) {
        return;
    }
    // The picture is read from the window's device context, so the video window is shown, without
    // being activated, and painted at once before the copy.
    ShowWindow(video, SW_SHOWNA);
    UpdateWindow(video);
    HDC source = GetDC(video);
    HPALETTE previous = record->page->palette ? SelectPalette(source, record->page->palette, FALSE) : nullptr;
    {
        // The block ends the use of the page's device context before the page is marked and its
        // drawing flushed.
        PageDC target(record->page);
        BitBlt(target.dc, at.x, at.y, width, height, source, 0, 0, SRCCOPY);
    }
    if (previous) {
        // The old palette goes back into the context before it is released.
        SelectPalette(source, previous, FALSE);
    }
    ReleaseDC(video, source);
    PageMarkRect(record->page, at.x, at.y, at.x + width, at.y + height);
    FlushPageDrawing(record);
    UpdateWindow(record->window);
}

// The listed letters tell the entries apart: O, R and Z are unique by their first letter, while PL
// and PA, SI and SP, and CL, CE and CO need the second.
static const Keyword VideoEntries[] = {
    {"O", StatementOpen},    {"PL", StatementPlay},   {"PA", StatementPause}, {"R", StatementResume},
    {"CL", StatementClose},  {"SI", StatementSize},   {"SP", StatementSpeed}, {"CE", StatementCentre},
    {"Z", StatementZoom},    {"CO", StatementCopy},
};
static const KeywordTable VideoGroup = {VideoEntries, sizeof VideoEntries / sizeof VideoEntries[0]};

static void StatementVideo(Par *par) { DispatchGroup(par, "VIDEO", VideoGroup); }

// VO volume, or VO -> target.
static void StatementVolume(Par *par)
{
    Task *task = par->task;
    if (ReadArrow(par, false)) {
        // A negative waveVolume means that no volume has been set by this statement, and the
        // WAVEVOL variable answers instead.
        AssignInt(ReadNumericTarget(par), task->waveVolume < 0 ? VarGetInt(task, "WAVEVOL") : task->waveVolume);
        return;
    }
    int32_t volume = EvalInt(par);
    // Clamped to 0 to 65535, so -5 is stored as 0 and 70000 as 65535. A stored volume is thus
    // never negative, which keeps it distinct from the unset state.
    task->waveVolume = volume < 0 ? 0 : volume > VOLUME_LIMIT ? VOLUME_LIMIT : volume;
    ApplyWaveVolume(task);
}

static const Keyword Entries[] = {
    {"VI", StatementVideo},
    {"VO", StatementVolume},
};
// A const object is local to its file by default; extern makes the table visible to the rest of
// the program.
extern const KeywordTable VideoKeywords = {Entries, sizeof Entries / sizeof Entries[0]};
