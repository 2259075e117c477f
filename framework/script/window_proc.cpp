// TesselProc, the window procedure of every page window: input, timer,
// menu and multimedia messages become script events; pages are painted and
// palettes realised.  Scripts run inside it, under its guard: the end of a
// script is noted in the task, never thrown through the system's frames.
#include "script.h"
#include <windowsx.h>

// Receives the Windows messages of the page windows and turns them into script events. TesselProc
// finds the window's record and calls Handle, which sorts the messages; the helpers fill a
// TesselEvent and Deliver runs the script and then updates the windows. The task holds the shared
// state: modal holds script events back, lastHot and lastWindow remember where the pointer was,
// and pressHot and pressWindow pair a button's release with its press. Exceptions from scripts
// travel up to TesselProc, which records the end in the task.
enum {
    TESSELMSG_ANI = 1330,
    TESSELMSG_VIDEO = 1331,
    TESSELMSG_POST = 1332,
    EV_INSIDE_REGION = 64,
    TIMER_USER = 1,
    TIMER_HOUSEKEEPING = 2,
    TIMER_SOUND = 3,
};

// Runs the script for one event, then brings the windows up to date with what it drew. The
// script's result matters for WM_CLOSE only; the other callers ignore it.
static int32_t Deliver(Task *task, TesselEvent &event)
{
    int32_t result = DispatchEvent(task, &event);
    UpdatePageWindows(task);
    return result;
}

static int32_t DeliverCode(Task *task, int32_t code)
{
    TesselEvent event = {};
    event.event = code;
    return Deliver(task, event);
}

// --- Keys ------------------------------------------------------------------------------------
// The 22 special keys: F1 to F12 are 1 to 12, the cursor keys 20 to 29.
static int SpecialKey(WPARAM key)
{
    // The function key codes are consecutive, so VK_F5 gives 5. A result of 0 means the key isn't
    // special.
    if (key >= VK_F1 && key <= VK_F12) {
        return (int)(key - VK_F1) + 1;
    }
    switch (key) {
    case VK_UP: return 20;
    case VK_LEFT: return 21;
    case VK_RIGHT: return 22;
    case VK_DOWN: return 23;
    case VK_HOME: return 24;
    case VK_END: return 25;
    case VK_PRIOR: return 26;
    case VK_NEXT: return 27;
    case VK_INSERT: return 28;
    case VK_DELETE: return 29;
    default: return 0;
    }
}

// Added to a special key's number: Shift with F5 gives 0x200 + 5 = 0x205. The lowest value is
// 0x100, so special keys never collide with the character codes up to 255 that WM_CHAR delivers.
static int32_t KeyModifier()
{
    bool shift = GetKeyState(VK_SHIFT) < 0, control = GetKeyState(VK_CONTROL) < 0;
    return shift && control ? 0x600 : control ? 0x400 : shift ? 0x200 : 0x100;
}

// The input of the edit field goes to it while it has the focus.
static bool PassToEditField(Task *task, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND edit = EditField(task);
    // False means that the message was not forwarded and the caller must deal with it.
    if (!edit || GetFocus() != edit) {
        return false;
    }
    SendMessageA(edit, message, wParam, lParam);
    return true;
}

static void DeliverKeyEvent(Task *task, HWND window, PageWindow *record, int32_t code, int32_t key, int repeat)
{
    TesselEvent event = {};
    event.event = code;
    event.key = key;
    FillMouseFields(task, window, record->number, &event);
    for (int i = 0; i < repeat; i++) {
        // DispatchEvent gets a pointer and may change the event, so each repetition starts from a
        // fresh copy.
        TesselEvent copy = event;
        Deliver(task, copy);
    }
}

// The Pause key starts the service script in place of the main file when
// the developer library was found.
static void StartServiceScript(Task *task)
{
    char name[MAX_PATH];
    GetPrivateProfileStringA("startup", "service.par", "par\\service.par", name, sizeof name, task->settingsPath);
    // Opened only to see whether the file exists. If it doesn't, the key has no effect, and no
    // load error is reported.
    HANDLE file = CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return;
    }
    CloseHandle(file);
    // The service script is already the main one, so Pause must not start it again.
    if (lstrcmpiA(task->main->fileName, name) == 0) {
        return;
    }
    // Saves the name of the interrupted main file for the service script. This has to happen
    // before the old Par, which holds the name, is destroyed.
    VarSetString(task, "SERVICE$", task->main->fileName);
    Par *service = LoadParFile(task, name, REPORT_ERROR, task->global);
    if (!service) {
        return;
    }
    Par *old = task->main;
    // The caller link moves to the new Par and is cleared in the old one, so only one of them
    // refers to it when the old is destroyed.
    service->caller = old->caller;
    old->caller = nullptr;
    task->main = service;
    // 0 is EV_INIT, so the service script sees an initial event.
    VarSetInt(task, "EVENT", 0);
    // The old Par is destroyed only after task->main points to the new one, so the task never
    // refers to freed memory.
    ParDestroy(old);
    Free(old);
    RunInterpreter(service, 1);
}

static void KeyDown(Task *task, HWND window, PageWindow *record, WPARAM key, LPARAM flags)
{
    if (task->trace) {
        // While tracing, Page Down lists the main script and Page Up the global one. Both keys go
        // on to the script as well.
        if (key == VK_NEXT) {
            ListPar(task->main);
        } else if (key == VK_PRIOR) {
            ListPar(task->global);
        }
    }
    if (key == VK_PAUSE) {
        if (task->ixa32) {
            StartServiceScript(task);
        }
        // Pause is used up here whether or not the service script can start; no key event follows.
        return;
    }
    // Other keys produce nothing at this point; printable characters arrive separately through
    // WM_CHAR.
    if (int number = SpecialKey(key)) {
        // The low word of the flags is the repeat count; zero is treated as one press.
        int repeat = LOWORD(flags) ? LOWORD(flags) : 1;
        DeliverKeyEvent(task, window, record, EV_KEYDN, number + KeyModifier(), repeat);
    }
}

// --- The pointer ---------------------------------------------------------------------------------

struct PointerAt {
    POINT page;
    int32_t valid;
    // The hot region under the pointer, or -1 when the pointer is off the page.
    int32_t hot;
};

static PointerAt Locate(PageWindow *record, LPARAM position)
{
    PointerAt at;
    // The macros keep the sign. A position left of or above the client area is negative, and
    // LOWORD would turn -1 into 65535.
    at.page = ClientToPage(record, GET_X_LPARAM(position), GET_Y_LPARAM(position));
    at.valid = PageHitTest(record, at.page.x, at.page.y);
    at.hot = at.valid ? PageHot(record, at.page.x, at.page.y) : -1;
    return at;
}

static TesselEvent PointerEvent(PageWindow *record, int32_t code, const PointerAt &at)
{
    TesselEvent event = {};
    event.event = code;
    event.hot = at.hot;
    event.window = record->number;
    event.mouseX = at.page.x;
    event.mouseY = at.page.y;
    event.valid = at.valid;
    return event;
}

static void ButtonDown(Task *task, PageWindow *record, int button, LPARAM position)
{
    static const int32_t Codes[3] = {EV_LBUTDN, EV_RBUTDN, EV_MBUTDN};
    PointerAt at = Locate(record, position);
    // The press is remembered per button so that ButtonUp can compare with it, even if other
    // buttons are used in between.
    task->lastHot = task->pressHot[button] = at.hot;
    task->lastWindow = task->pressWindow[button] = record->number;
    TesselEvent event = PointerEvent(record, Codes[button], at);
    Deliver(task, event);
}

static void ButtonUp(Task *task, PageWindow *record, int button, LPARAM position)
{
    static const int32_t Codes[3] = {EV_LBUTUP, EV_RBUTUP, EV_MBUTUP};
    PointerAt at = Locate(record, position);
    task->lastHot = at.hot;
    task->lastWindow = record->number;
    TesselEvent event = PointerEvent(record, Codes[button], at);
    // The button field is set only if the release is in the same region and window as the press:
    // the left button pressed and released in region 3 gives 1. When it is released elsewhere the
    // field stays 0. The value -1 on both sides counts as equal too.
    if (at.hot == task->pressHot[button] && record->number == task->pressWindow[button]) {
        event.button = button + 1;
    }
    Deliver(task, event);
}

// The pointer's shape follows the cursor code of the hot region under it;
// within one region of one window it is set again only when it changed.
static void ShowPointerShape(Task *task, HWND window, PageWindow *record, const PointerAt &at, bool inside)
{
    // The first slot serves the pointer outside all regions: hot -1 gives index 0, region 0 gives
    // index 1.
    int code = record->cursors[at.hot + 1];
    // Codes below 128 are slots of ordinary cursors; from 128 on, the code less 128 goes to the
    // soft cursor, so 130 passes 2.
    if (code < 128) {
        HCURSOR cursor = CursorOfSlot(task, code);
        if (!inside || cursor != task->shownCursor) {
            SetCursor(cursor);
            task->shownCursor = cursor;
        }
        HideSoftCursor(task);
        return;
    }
    // Forgets the ordinary cursor, so that the next one is set again even if it is the same as
    // before.
    task->shownCursor = nullptr;
    HWND focus = GetFocus(), edit = EditField(task);
    // The soft cursor is drawn only over a region and only while this window, or the edit field
    // inside it, has the focus. Otherwise the default cursor stands in.
    if (at.hot != -1 && (focus == window || (edit && focus == edit && IsChild(window, edit)))) {
        DrawSoftCursor(task, record, at.page.x, at.page.y, code - 128);
    } else {
        HideSoftCursor(task);
        SetCursor(CursorOfSlot(task, DEFAULT_CURSOR));
    }
}

static void PointerMove(Task *task, HWND window, PageWindow *record, LPARAM position)
{
    PointerAt at = Locate(record, position);
    // Must be worked out before lastHot and lastWindow are overwritten below.
    bool inside = record->number == task->lastWindow && at.hot == task->lastHot;
    // The shape follows the pointer even while modal is set; only the event is held back.
    ShowPointerShape(task, window, record, at, inside);
    if (task->modal) {
        return;
    }
    if (inside && !task->reportMoves && !task->userProc) {
        return;  // offered to no one: no script runs for it
    }
    // A move within the same region starts with the internal code 64, which lies outside the event
    // codes 0 to 17 that scripts know. It becomes EV_MMOVE below only when reportMoves is set.
    TesselEvent event = PointerEvent(record, inside ? (int32_t)EV_INSIDE_REGION : (int32_t)EV_MMOVE, at);
    if (!inside) {
        event.oldHot = VarGetInt(task, "OLDHOT");
    }
    task->lastHot = at.hot;
    task->lastWindow = record->number;
    if (inside && task->reportMoves) {
        event.event = EV_MMOVE;
    }
    Deliver(task, event);
    if (!inside) {
        // Updated only after the script has run, so during a move from region 2 to region 5 OLDHOT
        // still reads 2, and 5 afterwards.
        VarSetInt(task, "OLDHOT", at.hot);
    }
}

// --- Timers --------------------------------------------------------------------------------------

// The trace stays silent while timer events run.
struct SilentTrace {
    Task *task;
    int32_t saved;
    explicit SilentTrace(Task *task) : task(task), saved(task->trace) { task->trace = 0; }
    // Being a destructor, this restores the trace even when the script ends by an exception.
    ~SilentTrace() { task->trace = saved; }
};

static void UserTimers(Task *task, HWND window)
{
    bool fired = false;
    for (int i = 0; i < 5; i++) {
        ScriptTimer &timer = task->timers[i];
        // Counts the ticks of each active timer. A period of 3 skips the counts 1 and 2 and fires
        // on 3.
        if (!timer.active || ++timer.count != timer.period) {
            continue;
        }
        HWND focus = GetFocus();
        if (!focus) {
            focus = GetActiveWindow();
        }
        PageWindow *focused = PageOfWindow(focus);
        // The mouse fields refer to the focused window if it is a page window of this task, else
        // to the window that received the tick.
        HWND target = focused && focused->task == task && focused->number >= 1 ? focus : window;
        TesselEvent event = {};
        FillMouseFields(task, target, 1, &event);
        // Reset before the script runs, so that the next period starts from zero whatever the
        // script does.
        timer.count = 0;
        event.event = EV_TIMER;
        event.timer = i + 1;
        SilentTrace silent(task);
        DispatchEvent(task, &event);
        fired = true;
    }
    // The windows are updated once for all timers that fired in this tick.
    if (fired) {
        UpdatePageWindows(task);
    }
}

static void Timer(Task *task, HWND window, WPARAM id)
{
    if (id == TIMER_SOUND) {
        // Windows timers repeat, so this one is stopped first to make it fire once. If modal is
        // set at that moment its event is dropped.
        KillTimer(window, TIMER_SOUND);
        if (!task->modal) {
            DeliverCode(task, EV_SAMPLE);
        }
        return;
    }
    // User timers don't count on and animations stand still while modal is set.
    if (task->modal) {
        return;
    }
    if (id == TIMER_USER) {
        UserTimers(task, window);
    } else if (id == TIMER_HOUSEKEEPING) {
        CheckSoftCursor(task);
        PollMediaEnds(task);
        if (StepAnimations(task)) {
            UpdatePageWindows(task);
        }
    }
}

// --- Palettes and painting ----------------------------------------------------------------------------

// Realises the task palette (else page 1's) in the window; every page
// window repaints when colours changed.  Answers the number changed.
static UINT RealizeTaskPalette(Task *task, HWND window)
{
    Page *main = task->pages[0].page;
    // The task palette comes first, then the palette of page 1 if that page has a bitmap. With
    // neither there is nothing to realise.
    HPALETTE palette = task->palette ? task->palette : main && main->bitmap ? main->palette : nullptr;
    if (!palette) {
        return 0;
    }
    HDC dc = GetDC(window);
    HPALETTE previous = SelectPalette(dc, palette, FALSE);
    UINT changed = RealizePalette(dc);
    SelectPalette(dc, previous, FALSE);
    ReleaseDC(window, dc);
    // The error value is all ones and would otherwise pass for a huge number of changed colours.
    if (changed == GDI_ERROR) {
        return 0;
    }
    if (changed) {
        for (int i = 0; i < 10; i++) {
            if (task->pages[i].window) {
                InvalidateRect(task->pages[i].window, nullptr, TRUE);
            }
        }
    }
    return changed;
}

// The full-screen area around page 1: the backdrop, tiled or centred, or black.
static void PaintSurround(Task *task, HDC dc, HWND window, const RECT &pageRect)
{
    RECT client;
    GetClientRect(window, &client);
    // Cuts the page out of the clipping area, so the backdrop can't paint over what Paint has just
    // drawn.
    ExcludeClipRect(dc, pageRect.left, pageRect.top, pageRect.right, pageRect.bottom);
    if (!task->backdrop) {
        FillRect(dc, &client, (HBRUSH)GetStockObject(BLACK_BRUSH));
        return;
    }
    BITMAP size;
    GetObjectA(task->backdrop, sizeof size, &size);
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ previous = SelectObject(source, task->backdrop);
    // The size check also protects the loops below: with a step of zero they would never end.
    if (task->backdropTile && size.bmWidth > 0 && size.bmHeight > 0) {
        // Tiling begins one tile before the offset to fill the strip at the edge. With backdropX
        // 30 and a width of 100 the columns start at -70, 30, 130 and so on.
        for (int y = task->backdropY - size.bmHeight; y < client.bottom; y += size.bmHeight) {
            for (int x = task->backdropX - size.bmWidth; x < client.right; x += size.bmWidth) {
                BitBlt(dc, x, y, size.bmWidth, size.bmHeight, source, 0, 0, SRCCOPY);
            }
        }
    } else {
        // Centred: a client width of 800 and a bitmap width of 200 give x = 300. A bitmap larger
        // than the client gets a negative start, so its middle shows.
        BitBlt(dc, (client.right - size.bmWidth) / 2, (client.bottom - size.bmHeight) / 2, size.bmWidth,
               size.bmHeight, source, 0, 0, SRCCOPY);
    }
    // The backdrop must be out of the context before the context is deleted, so that it can be
    // selected again at the next paint.
    SelectObject(source, previous);
    DeleteDC(source);
}

static void Paint(Task *task, HWND window, PageWindow *record)
{
    Page *page = record->page;
    HPALETTE palette = task->palette ? task->palette : page->palette;
    // Decided once before painting and used again at the end, so that ProtectSoftCursor and
    // RedrawSoftCursor are called as a pair.
    bool cursor = SoftCursorShownOn(task, record) && GetFocus() == window;
    if (cursor) {
        ProtectSoftCursor(task, record);
    }
    PAINTSTRUCT paint;
    // Called even when the page has no bitmap, because BeginPaint validates the update region;
    // without it Windows would keep sending WM_PAINT.
    HDC dc = BeginPaint(window, &paint);
    HPALETTE previous = SelectPalette(dc, palette, FALSE);
    RealizePalette(dc);
    POINT origin = PageOrigin(record, 0, 0);
    int width = PageWidth(page), height = PageHeight(page);
    if (page->bitmap) {
        WinGPlayOn(task, record, dc);
        if (record->contentsVisible) {
            HDC source = PageGetDC(page);
            BitBlt(dc, origin.x, origin.y, width, height, source, 0, 0, SRCCOPY);
            PageReleaseDC(page, source);
        } else {
            // While the contents are hidden the page's area is painted black instead.
            PatBlt(dc, origin.x, origin.y, width, height, BLACKNESS);
        }
    }
    if (record->number == 1 && task->fullWindow) {
        RECT pageRect = {origin.x, origin.y, origin.x + width, origin.y + height};
        PaintSurround(task, dc, window, pageRect);
    }
    SelectPalette(dc, previous, FALSE);
    EndPaint(window, &paint);
    if (cursor) {
        RedrawSoftCursor(task, record);
    }
}

// A window never grows beyond its page.
static bool LimitSize(HWND window, PageWindow *record, MINMAXINFO *limits)
{
    // False leaves the limits to the default handling, for a page without a bitmap and for page 1
    // when it fills the screen.
    if (!record->page->bitmap || (record->number == 1 && record->task->fullWindow)) {
        return false;
    }
    LONG style = GetWindowLongA(window, GWL_STYLE);
    int width = PageWidth(record->page), height = PageHeight(record->page);
    if (style & WS_THICKFRAME) {
        // The page size is the client area, so the frame, caption and menu are added to get the
        // window size. With a 640 by 480 page, 4-pixel frames and a 19-pixel caption the limit is
        // 648 by 507.
        width += 2 * GetSystemMetrics(SM_CXFRAME);
        height += 2 * GetSystemMetrics(SM_CYFRAME);
    }
    // WS_CAPTION is made of two bits, one of which is the plain border, so both must be tested.
    if ((style & WS_CAPTION) == WS_CAPTION) {
        height += GetSystemMetrics(SM_CYCAPTION);
    }
    if (record->menuShown) {
        height += GetSystemMetrics(SM_CYMENU);
    }
    POINT *sizes[2] = {&limits->ptMaxSize, &limits->ptMaxTrackSize};
    for (POINT *size : sizes) {
        // The system's limits are only ever lowered, never raised.
        size->x = size->x < width ? size->x : width;
        size->y = size->y < height ? size->y : height;
    }
    return true;
}

// --- The procedure ------------------------------------------------------------------------------------

static void TracePointer(Task *task, const char *name, HWND window, WPARAM wParam, LPARAM lParam)
{
    if (task->trace) {
        TraceWrite("%s(HWND=%08x, X=%d, Y=%d, FLAGS=%d)\n", name, (unsigned)(uintptr_t)window, GET_X_LPARAM(lParam),
                   GET_Y_LPARAM(lParam), (int)wParam);
    }
}

// A message that returns here is finished; one that breaks out of the switch goes on to the
// default procedure. Messages that would run a script check task->modal first.
static LRESULT Handle(PageWindow *record, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    Task *task = record->task;
    switch (message) {
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    case WM_SIZE:
        if (wParam == SIZE_MINIMIZED && task->fullWindow && record->number != 1) {
            // A minimised window would leave the keyboard without a target in full-window mode, so
            // page 1 takes the focus.
            SetFocus(task->pages[0].window);
        }
        return 0;
    case WM_ACTIVATE: {
        if (task->trace) {
            TraceWrite("WM_ACTIVATE(HWND=%08x, STATE=%d, HWNDACT=%08x, MINIMIZED=%d)\n", (unsigned)(uintptr_t)window,
                       (int)LOWORD(wParam), (unsigned)lParam, (int)HIWORD(wParam));
        }
        HWND edit = EditField(task);
        // The default procedure gives the focus to the window itself. It is left out when a click
        // activates the window while the edit field has the focus, so that the field keeps it.
        if (!(edit && GetFocus() == edit && LOWORD(wParam) == WA_CLICKACTIVE)) {
            DefWindowProcA(window, message, wParam, lParam);
        }
        if (VideoIsChildOf(task, window)) {
            SendMessageA(VideoWindow(task), message, wParam, lParam);
        }
        if (edit && IsChild(window, edit) && EditFieldKeepsFocus(task)) {
            SetFocus(edit);
        }
        return 0;
    }
    case WM_KILLFOCUS:
        if (SoftCursorShownOn(task, record)) {
            HideSoftCursor(task);
        }
        return 0;
    case WM_PAINT:
        Paint(task, window, record);
        return 0;
    case WM_CLOSE:
        if (task->trace) {
            TraceWrite("WM_CLOSE(HWND=%08x)\n", (unsigned)(uintptr_t)window);
        }
        // A nonzero result from the script refuses the close. While modal is set the script isn't
        // asked and the quit message is posted at once.
        if (!task->modal && DeliverCode(task, EV_CLOSE) != 0) {
            return 0;  // the application keeps its window
        }
        PostQuitMessage(0);
        return 0;
    case WM_ERASEBKGND:
        if (VideoIsChildOf(task, window)) {
            // Skips the default erase, which would otherwise paint the background while a video
            // plays in this window.
            return 0;
        }
        break;
    case WM_ACTIVATEAPP:
        if (wParam && task->paletteFlag) {
            SetSystemPaletteUseEx(1);
        }
        break;
    case WM_GETMINMAXINFO:
        if (LimitSize(window, record, (MINMAXINFO *)lParam)) {
            return 0;
        }
        break;
    case WM_KEYDOWN:
        if (task->trace) {
            TraceWrite("WM_KEYDOWN(HWND=%08x, VKEY=%d, REPEAT=%d, FLAGS=%d)\n", (unsigned)(uintptr_t)window,
                       (int)wParam, (int)LOWORD(lParam), (int)HIWORD(lParam));
        }
        // The edit field comes first, and calling PassToEditField already forwards the key. Typing
        // in the field thus works even while modal is set.
        if (!PassToEditField(task, message, wParam, lParam) && !task->modal) {
            KeyDown(task, window, record, wParam, lParam);
        }
        return 0;
    case WM_CHAR:
        if (task->trace) {
            TraceWrite("WM_CHAR(HWND=%08x, CHAR='%c', REPEAT=%d)\n", (unsigned)(uintptr_t)window, (int)wParam,
                       (int)LOWORD(lParam));
        }
        if (!PassToEditField(task, message, wParam, lParam) && !task->modal) {
            // Characters use the same event as special keys, but the key is the bare character
            // code: 'A' gives 65.
            DeliverKeyEvent(task, window, record, EV_KEYDN, (uint8_t)wParam, LOWORD(lParam) ? LOWORD(lParam) : 1);
        }
        return 0;
    case WM_KEYUP:
        if (task->trace) {
            TraceWrite("WM_KEYUP(HWND=%08x, VKEY=%d, REPEAT=%d, FLAGS=%d)\n", (unsigned)(uintptr_t)window, (int)wParam,
                       (int)LOWORD(lParam), (int)HIWORD(lParam));
        }
        if (!PassToEditField(task, message, wParam, lParam) && !task->modal) {
            if (int number = SpecialKey(wParam)) {
                // A release carries the plain base 0x100 whatever modifiers are down: F1 gives
                // 0x101.
                DeliverKeyEvent(task, window, record, EV_KEYUP, 0x100 + number, 1);
            }
        }
        return 0;
    case WM_COMMAND:
        if (task->trace) {
            TraceWrite("WM_COMMAND(HWND=%08x, ID=%d, HWNDCTL=%08x, NOTIFY=%d)\n", (unsigned)(uintptr_t)window,
                       (int)LOWORD(wParam), (unsigned)lParam, (int)HIWORD(wParam));
        }
        // The high word is 0 for a menu choice and 1 for an accelerator; control notifications
        // with higher codes are ignored.
        if (!task->modal && HIWORD(wParam) <= 1) {
            TesselEvent event = {};
            event.event = EV_COMMAND;
            event.command = LOWORD(wParam);
            event.window = record->number;
            Deliver(task, event);
        }
        return 0;
    case WM_TIMER:
        Timer(task, window, wParam);
        return 0;
    case WM_MOUSEMOVE:
        TracePointer(task, "WM_MOUSEMOVE", window, wParam, lParam);
        PointerMove(task, window, record, lParam);
        return 0;
    case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_MBUTTONDOWN: {
        // The index 0, 1 or 2 selects the trace name, the event code and the slot of the
        // remembered press.
        int button = message == WM_LBUTTONDOWN ? 0 : message == WM_RBUTTONDOWN ? 1 : 2;
        static const char *const Names[3] = {"WM_LBUTTONDOWN", "WM_RBUTTONDOWN", "WM_MBUTTONDOWN"};
        TracePointer(task, Names[button], window, wParam, lParam);
        if (!task->modal) {
            ButtonDown(task, record, button, lParam);
        }
        return 0;
    }
    case WM_LBUTTONUP: case WM_RBUTTONUP: case WM_MBUTTONUP: {
        int button = message == WM_LBUTTONUP ? 0 : message == WM_RBUTTONUP ? 1 : 2;
        static const char *const Names[3] = {"WM_LBUTTONUP", "WM_RBUTTONUP", "WM_MBUTTONUP"};
        TracePointer(task, Names[button], window, wParam, lParam);
        if (!task->modal) {
            ButtonUp(task, record, button, lParam);
        }
        return 0;
    }
    case WM_QUERYNEWPALETTE: {
        UINT changed = RealizeTaskPalette(task, window);
        if (VideoIsChildOf(task, window)) {
            RealizeVideoPalette(task);
        }
        // Windows expects a nonzero answer here if the window realised its palette with changes.
        return changed;
    }
    case WM_PALETTECHANGED:
        // The window that caused the change must not answer its own message, or it would realise
        // its palette over and over.
        if ((HWND)wParam != window) {
            RealizeTaskPalette(task, window);
        }
        return 0;
    case MM_MCINOTIFY:
        if (task->trace) {
            TraceWrite("MM_MCINOTIFY(HWND=%08x, DEVICEID=%d, CODE=%d)\n", (unsigned)(uintptr_t)window, (int)lParam,
                       (int)wParam);
        }
        HandleMediaNotify(task, window, wParam, lParam);
        return 0;
    case TESSELMSG_VIDEO:
        if (task->trace) {
            TraceWrite("TESSELMSG_VIDEO(HWND=%08x, DEVICEID=%d NOTIFYCODE=%d)\n", (unsigned)(uintptr_t)window,
                       (int)wParam, (int)lParam);
        }
        // Handled even while modal is set, so the movie's state stays right. Only the event it
        // posts can be dropped, by the check under TESSELMSG_POST.
        HandleVideoMessage(task, wParam, lParam);
        return 0;
    case TESSELMSG_POST:
        if (task->trace) {
            TraceWrite("TESSELMSG_POST(HWND=%08x, EVENT=%d)\n", (unsigned)(uintptr_t)window, (int)wParam);
        }
        if (!task->modal) {
            // The event code travels in wParam, as when HandleVideoMessage posts EV_VIDEO.
            DeliverCode(task, (int32_t)wParam);
        }
        return 0;
    case TESSELMSG_ANI:
        if (task->trace) {
            TraceWrite("TESSELMSG_ANI(ANIMATION=%d)\n", (int)wParam);
        }
        if (!task->modal) {
            TesselEvent event = {};
            event.event = EV_ANI;
            event.ani = (int32_t)wParam;
            Deliver(task, event);
        }
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

extern "C" LRESULT TESSEL_API TesselProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    PageWindow *record = PageOfWindow(window);
    if (!record) {
        // A window without a page record, as during its creation before a record is attached, gets
        // the default treatment.
        return DefWindowProcA(window, message, wParam, lParam);
    }
    Task *task = record->task;
    try {
        return Handle(record, window, message, wParam, lParam);
    } catch (const TsEnd &end) {
        // The script ended in the regular way and its value is kept.
        task->ended = 1;
        task->endValue = end.value;
    } catch (...) {
        task->ended = 1;
        // Any other exception also ends the script, with the fixed value 3.
        task->endValue = 3;
    }
    return 0;
}
