// Page windows: the twenty page records of a task, their windows, the
// mapping between window, page and script coordinates, the hand-over of a
// page's drawing to its window, the task palette and the backdrop.
#include "script.h"
#include "kernel.h"
#include <stdio.h>
#include <string.h>

// --- Records and windows ---------------------------------------------------------------

void CreatePageWindows(Task *task, const TesselWindowEntry *entries, bool fullscreen, HWND *windows)
{
    // The entries are copied so that the first can be forced to be present and without an owner,
    // while the caller's table stays as it was. Window 0 has to be created first because it
    // becomes the owner of the later ones.
    TesselWindowEntry table[10];
    memcpy(table, entries, sizeof table);
    table[0].owned = 0;
    table[0].present = 1;
    for (int i = 0; i < 10; i++) {
        windows[i] = nullptr;
        // In full-screen mode the present and owned fields are not consulted: window 0 is a popup
        // over the whole screen and owns the other nine, which keeps them in front of it.
        if (fullscreen) {
            if (i == 0) {
                windows[0] = CreateWindowExA(0, table[0].className, "#", WS_POPUP | WS_CLIPCHILDREN, 0, 0,
                                             GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                                             nullptr, nullptr, task->instance, nullptr);
            } else {
                windows[i] = CreateWindowExA(0, table[i].className, "#", table[i].style & ~WS_VISIBLE,
                                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                             windows[0], nullptr, task->instance, nullptr);
            }
            continue;
        }
        if (!table[i].present) {
            continue;
        }
        windows[i] = CreateWindowExA(0, table[i].className, "#", table[i].style & ~WS_VISIBLE, CW_USEDEFAULT,
                                     CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                     table[i].owned ? windows[0] : nullptr, nullptr, task->instance, nullptr);
    }
}

void PageWindowInit(PageWindow *record, Task *task, int32_t number, HWND window)
{
    memset(record, 0, sizeof *record);
    record->check = PAGE_WINDOW_CHECK;
    record->task = task;
    record->window = window;
    record->number = number;
    record->contentsVisible = 1;
    record->page = (Page *)Malloc(sizeof(Page));
    PageInit(record->page, task);
    // A hot map needs a positive page number and a window. The page gets the same pointer, but
    // PageWindowDestroy deletes the map through the record.
    if (number > 0 && window) {
        record->hot = CreateHot(1, 1);
        record->page->hot = record->hot;
    }
    if (window) {
        char key[16], caption[101];
        // The key doubles as the default text, so page 3 without an entry in the settings file
        // gets the caption "window.3".
        snprintf(key, sizeof key, "window.%d", (int)number);
        GetPrivateProfileStringA("startup", key, key, caption, sizeof caption, task->settingsPath);
        SetWindowTextA(window, caption);
        // PageOfWindow reads these two window words back: the mark at offset 0 and the record at
        // offset 4. The window class must reserve at least eight extra bytes for them.
        SetWindowLongA(window, 0, WINDOW_CHECK);
        SetWindowLongA(window, 4, (LONG)(intptr_t)record);
    }
    memset(record->cursors, DEFAULT_CURSOR, sizeof record->cursors);
}

void PageWindowDestroy(PageWindow *record)
{
    // With the mark cleared first, PageOfWindow refuses this record while its parts are being
    // released.
    record->check = 0;
    if (record->page) {
        PageDestroy(record->page);
        Free(record->page);
        record->page = nullptr;
    }
    DeleteHot(record->hot);
    record->hot = nullptr;
    if (record->task->trace) {
        TraceWrite("Destroying window #%d (HWND=%04X)", (int)record->number, (unsigned)(uintptr_t)record->window);
    }
    if (record->window) {
        // DestroyWindow sends messages to the window before it returns. Without the mark,
        // PageOfWindow answers null for them and does not touch the record.
        SetWindowLongA(record->window, 0, 0);
        DestroyWindow(record->window);
        record->window = nullptr;
    }
}

// 0 stands for the page named by the PAGE variable, 1 to 10 give records 0 to 9, and -1 to -10
// give records 10 to 19; for example -3 gives 9 + 3 = 12. Other numbers give null, and so does a
// PAGE variable that holds 0.
PageWindow *FindPage(Task *task, int32_t number)
{
    if (number == 0) {
        number = VarGetInt(task, "PAGE");
    }
    if (number >= 1 && number <= 10) {
        return &task->pages[number - 1];
    }
    if (number <= -1 && number >= -10) {
        return &task->pages[9 - number];
    }
    return nullptr;
}

HWND PageWindowHandle(Task *task, int32_t number)
{
    PageWindow *record = FindPage(task, number);
    return record ? record->window : nullptr;
}

PageWindow *PageOfWindow(HWND window)
{
    if (!window || GetWindowLongA(window, 0) != WINDOW_CHECK) {
        return nullptr;
    }
    PageWindow *record = (PageWindow *)(intptr_t)GetWindowLongA(window, 4);
    // The order matters: the memory test comes before the record is read, and the record's own
    // mark is checked before its task pointer is used.
    if (!IsReadableMemory(record, sizeof *record) || record->check != PAGE_WINDOW_CHECK ||
        !TaskAlive(record->task)) {
        return nullptr;
    }
    return record;
}

static bool FullscreenMain(const PageWindow *record) { return record->number == 1 && record->task->fullWindow; }

// --- Sizes and visibility ----------------------------------------------------------------

void SizeWindowToPage(PageWindow *record, bool repaint)
{
    HWND window = record->window;
    if (!window) {
        return;
    }
    int width = PageWidth(record->page), height = PageHeight(record->page);
    if (record->hot) {
        SetHotDimension(record->hot, width, height);
    }
    RECT frame = {0, 0, width, height};
    AdjustWindowRect(&frame, (DWORD)GetWindowLongA(window, GWL_STYLE), record->menuShown);
    int frameWidth = frame.right - frame.left, frameHeight = frame.bottom - frame.top;
    RECT now;
    GetWindowRect(window, &now);
    int x = now.left, y = now.top;
    // Page 1 is centred if CENTER is not 0; other windows keep their top left corner. A frame 646
    // wide on a screen 1024 wide starts at (1024 - 646) >> 1 = 189.
    if (record->number == 1 && VarGetInt(record->task, "CENTER") != 0) {
        x = (GetSystemMetrics(SM_CXSCREEN) - frameWidth) >> 1;
        y = (GetSystemMetrics(SM_CYSCREEN) - frameHeight) >> 1;
    }
    if (!repaint) {
        ValidateRect(window, nullptr);
    }
    // The full-screen window keeps covering the screen; just its hot map has taken the new page
    // size.
    if (FullscreenMain(record)) {
        return;
    }
    MoveWindow(window, x, y, frameWidth, frameHeight, TRUE);
}

void ShowPageWindow(PageWindow *record, int x, int y, int width, int height)
{
    HWND window = record->window;
    if (!window) {
        return;
    }
    // -1 means "not given" and must be tested before scaling, which can change it: a factor of 2/1
    // turns -1 into -2. A size is applied only together with a position.
    bool position = x != -1, size = width != -1;
    ScaleToPage(record->task, &x, &y);
    ScaleToPage(record->task, &width, &height);
    if (!record->page->bitmap) {
        return;
    }
    if (!FullscreenMain(record) && position) {
        SetWindowPos(window, nullptr, x, y, width, height, SWP_NOZORDER | (size ? 0 : SWP_NOSIZE));
    }
    ShowWindow(window, SW_SHOW);
}

void ClosePageWindow(PageWindow *record)
{
    Task *task = record->task;
    if (HWND window = record->window) {
        // Activation goes to page 1 before the window is hidden, because hiding the active window
        // makes the system choose another one, possibly that of another program.
        if (task->fullWindow && GetActiveWindow() == window) {
            SetActiveWindow(task->pages[0].window);
        }
        ShowWindow(window, SW_HIDE);
        CloseVideoIn(task, record);
        StopWindowAnimations(task, record);
    }
    if (record->hot) {
        DestroyHotRegion(record->hot);
    }
    ConsoleFlush(record->page);
    FlushPageDrawing(record);
    PageClose(record->page);
}

// The task palette follows page 1's palette when it changed.
static void FollowMainPalette(PageWindow *record, HPALETTE previous, bool always)
{
    if (record->number == 1 && (always || record->page->palette != previous)) {
        SwitchTaskPalette(record->task, record->page->palette);
    }
}

void OpenPage(PageWindow *record, int width, int height, LOGPALETTE *colours)
{
    Task *task = record->task;
    ScaleToPage(task, &width, &height);
    ConsoleFlush(record->page);
    FlushPageDrawing(record);
    // The old handle has to be noted before PageCreate, so that FollowMainPalette can tell whether
    // page 1's palette changed.
    HPALETTE previous = record->page->palette;
    PageCreate(record->page, width, height, colours);
    FollowMainPalette(record, previous, false);
    if (record->window) {
        CloseVideoIn(task, record);
        StopWindowAnimations(task, record);
    }
    // From here on page number 0 means this page, because FindPage reads this variable.
    VarSetInt(task, "PAGE", record->number);
    VarSetInt(task, "CURCOLOR", UncorrectColour(task, record->page->colour));
    if (record->window) {
        SizeWindowToPage(record, true);
        InvalidatePageRect(record, nullptr, true);
    }
}

// "PICS\ROOM.BMP" and "PICS\ROOM" both give "PICS\ROOM.hot".
static void HotFileName(const char *picture, char *out, size_t size)
{
    // Room is kept for the suffix: lstrcpynA counts the terminator, so a buffer of 260 takes at
    // most 255 characters, and ".hot" with its terminator fills the other five.
    lstrcpynA(out, picture, (int)size - 4);
    // A dot counts as the start of an extension only after the last separator, so "A.B\ROOM"
    // becomes "A.B\ROOM.hot".
    const char *base = out;
    for (const char *p = out; *p; p++) {
        if (*p == '\\' || *p == '/' || *p == ':') {
            base = p + 1;
        }
    }
    char *dot = strrchr((char *)base, '.');
    strcpy(dot ? dot : out + strlen(out), ".hot");
}

static void CorrectionHook(Task *task, BITMAPINFOHEADER *info, void *pixels, const void *end)
{
    CorrectPictureColours(task, info, pixels, end);
}

// What follows a new picture on a page: its window's pictures, videos and
// animations, the hot map, the window size.
static void PictureTaken(PageWindow *record, const char *hotPicture)
{
    Task *task = record->task;
    if (record->window) {
        CloseVideoIn(task, record);
        StopWindowAnimations(task, record);
        if (hotPicture && record->hot) {
            char name[MAX_PATH];
            HotFileName(hotPicture, name, sizeof name);
            LoadHot(record->hot, name, 0);
        }
    }
    SizeWindowToPage(record, false);
    InvalidatePageRect(record, nullptr, false);
}

void LoadPagePicture(PageWindow *record, const char *fileName, void *image, bool loadHot)
{
    HPALETTE previous = record->page->palette;
    int result = PageLoadPicture(record->page, fileName, image, REPORT_WARNING, CorrectionHook);
    // A failed load ends here, before the hot map, the task palette or the window is touched.
    if (result < 0) {
        return;
    }
    // A picture with a file name makes the old hot areas void even when no new map is asked for; a
    // picture handed over in memory without a name keeps them.
    if (fileName && record->hot) {
        DestroyHotRegion(record->hot);
    }
    FlushPageDrawing(record);
    FollowMainPalette(record, previous, false);
    PictureTaken(record, loadHot ? fileName : nullptr);
}

void LoadPageBitmapEx(PageWindow *record, HMODULE module, const char *name)
{
    if (!PageLoadResourceBitmap(record->page, module, name)) {
        return;
    }
    FlushPageDrawing(record);
    FollowMainPalette(record, nullptr, true);
    PictureTaken(record, nullptr);
}

// --- Coordinates -----------------------------------------------------------------------------
// Page and client coordinates differ only for page 1's full-screen window,
// where the page sits in the middle.

POINT PageOrigin(const PageWindow *record, int x, int y)
{
    // The given point is shifted by the page's place in the window. A page of 640 by 480 in a
    // client area of 1024 by 768 moves (0, 0) to (192, 144). A page wider than the client area
    // gives a negative origin: 800 in 640 starts at -80.
    POINT origin = {x, y};
    if (FullscreenMain(record) && record->page->bitmap) {
        RECT client;
        GetClientRect(record->window, &client);
        origin.x = (client.right - PageWidth(record->page)) / 2 + x;
        origin.y = (client.bottom - PageHeight(record->page)) / 2 + y;
    }
    return origin;
}

POINT ClientToPage(const PageWindow *record, int x, int y)
{
    // This undoes PageOrigin: with an origin of (192, 144), client point (202, 154) becomes page
    // point (10, 10).
    POINT origin = PageOrigin(record, 0, 0);
    return POINT{x - origin.x, y - origin.y};
}

int PageHitTest(const PageWindow *record, int x, int y)
{
    int width = PageWidth(record->page), height = PageHeight(record->page);
    // Without the capture the pointer is taken to be inside the window, so a test is needed just
    // for the full-screen window, whose page may be smaller than its client area.
    if (GetCapture() != record->window) {
        if (FullscreenMain(record)) {
            return x >= 0 && x < width && y >= 0 && y < height;
        }
        return 1;
    }
    POINT pointer;
    GetCursorPos(&pointer);
    HWND under = WindowFromPoint(pointer);
    // A pointer over the task's video window counts as being over that window's parent, so a video
    // does not hide the page beneath it.
    if (under && under == VideoWindow(record->task)) {
        under = GetParent(under);
    }
    RECT client;
    GetClientRect(record->window, &client);
    return under == record->window && x >= 0 && x <= client.right && y >= 0 && y <= client.bottom && x < width &&
           y < height;
}

int32_t PageHot(const PageWindow *record, int x, int y) { return record->hot ? GetHot(record->hot, x, y) : -1; }

PageWindow *PageUnderPointer(Task *task, int32_t *hot)
{
    *hot = -1;
    POINT pointer;
    GetCursorPos(&pointer);
    HWND window = WindowFromPoint(pointer);
    if (!window || IsIconic(window)) {
        return nullptr;
    }
    PageWindow *record = PageOfWindow(window);
    // Windows of other tasks and records with negative numbers do not count. WM_NCHITTEST takes
    // screen coordinates, so it has to be sent before ScreenToClient changes the pointer; its
    // answer rules out captions and borders.
    if (!record || record->task != task || record->number < 1 ||
        SendMessageA(window, WM_NCHITTEST, 0, MAKELPARAM(pointer.x, pointer.y)) != HTCLIENT) {
        return nullptr;
    }
    ScreenToClient(window, &pointer);
    POINT at = ClientToPage(record, pointer.x, pointer.y);
    *hot = PageHot(record, at.x, at.y);
    return record;
}

// --- Handing drawing to the windows -------------------------------------------------------------

void InvalidatePageRect(PageWindow *record, const RECT *rect, bool erase)
{
    if (!record->window) {
        return;
    }
    if (!rect) {
        InvalidateRect(record->window, nullptr, erase);
        return;
    }
    POINT origin = PageOrigin(record, 0, 0);
    // The rectangle is in page coordinates. A copy is moved, so the caller's rectangle stays
    // unchanged.
    RECT moved = *rect;
    OffsetRect(&moved, origin.x, origin.y);
    InvalidateRect(record->window, &moved, erase);
}

void FlushPageDrawing(PageWindow *record)
{
    Page *page = record->page;
    int32_t erase = 0;
    HRGN region = PageTakeChanges(page, nullptr, &erase);
    if (region && record->window) {
        POINT origin = PageOrigin(record, 0, 0);
        OffsetRgn(region, origin.x, origin.y);
        InvalidateRgn(record->window, region, erase);
    }
    // The change record is emptied even when the page has no window, so that the next flush starts
    // afresh.
    SetRectEmpty(&page->changedRect);
    page->eraseOnUpdate = 0;
    DeleteIfSet(page->changedRegion);
}

void FlushAllPages(Task *task)
{
    for (PageWindow &record : task->pages) {
        if (record.page) {
            ConsoleFlush(record.page);
        }
    }
    for (PageWindow &record : task->pages) {
        if (record.page) {
            FlushPageDrawing(&record);
        }
    }
}

// Asked at the time of use (through the kernel's display seam), so that a
// test can play a palette display.
bool IsPaletteDisplay()
{
    HDC screen = GetDC(nullptr);
    bool palette = (Display.GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE) != 0;
    ReleaseDC(nullptr, screen);
    return palette;
}

void SwitchTaskPalette(Task *task, HPALETTE palette)
{
    // On a display without a palette the task's palette field is left unchanged too.
    if (palette == task->palette || !IsPaletteDisplay()) {
        return;
    }
    // The windows show black while the palette changes under them.
    for (int i = 0; i < 10; i++) {
        PageWindow &record = task->pages[i];
        if (record.window) {
            InvalidateRect(record.window, nullptr, TRUE);
            // The flag must be cleared before UpdateWindow, which has the window painted before it
            // returns.
            record.contentsVisible = 0;
            UpdateWindow(record.window);
        }
    }
    task->palette = palette;
    HWND active = GetActiveWindow();
    HDC dc = GetDC(active);
    HPALETTE previous = SelectPalette(dc, palette, FALSE);
    RealizePalette(dc);
    // The earlier palette is put back before the DC is released, so that the new one does not stay
    // selected in it.
    SelectPalette(dc, previous, FALSE);
    ReleaseDC(active, dc);
    for (int i = 0; i < 10; i++) {
        task->pages[i].contentsVisible = 1;
    }
}

// --- Scaling ----------------------------------------------------------------------------------
// Signed 32-bit arithmetic that wraps; each division truncates toward 0.
// A zero factor on either side switches the axis off.
static void ScaleOne(int32_t &value, int32_t multiplier, int32_t divisor)
{
    if (multiplier == 0 || divisor == 0) {
        return;
    }
    // Half the divisor is added to round to the nearest: 5 scaled by 3/2 gives (15 + 1) / 2 = 8,
    // while -5 gives (-15 + 1) / 2 = -7. Unsigned operands let an overflow wrap instead of being
    // undefined.
    int32_t product = (int32_t)((uint32_t)value * (uint32_t)multiplier + (uint32_t)(divisor / 2));
    // Dividing the smallest 32-bit number by -1 would overflow, so that divisor is handled as a
    // negation.
    value = divisor == -1 ? (int32_t)(0u - (uint32_t)product) : product / divisor;
}

void ScaleToPage(Task *task, int32_t *x, int32_t *y)
{
    const int32_t *s = task->scaling;
    ScaleOne(*x, s[0], s[1]);
    ScaleOne(*y, s[2], s[3]);
}

void ScaleToScript(Task *task, int32_t *x, int32_t *y)
{
    const int32_t *s = task->scaling;
    // The factors are those of ScaleToPage, swapped. Rounding makes the way back inexact: with
    // 1/2, 5 becomes 3 and then 6.
    ScaleOne(*x, s[1], s[0]);
    ScaleOne(*y, s[3], s[2]);
}

// --- Backdrop --------------------------------------------------------------------------------

void FreeBackdrop(Task *task)
{
    DeleteIfSet(task->backdrop);
    if (task->backdropPalette) {
        // The task palette may be this very handle, so it is cleared before the handle is deleted.
        if (task->palette == task->backdropPalette) {
            task->palette = nullptr;
        }
        DeleteIfSet(task->backdropPalette);
    }
}

void SetBackdrop(Task *task, const char *fileName, void *image, int32_t tile, int32_t x, int32_t y)
{
    // The old backdrop goes first, so a picture that fails to load leaves the task without one.
    FreeBackdrop(task);
    bool loaded = false;
    if (!image && fileName && *fileName) {
        image = LoadBitmapFile(fileName, REPORT_WARNING);
        // Notes who owns the image: one read here is freed below, one passed in stays the
        // caller's.
        loaded = true;
    }
    Picture picture;
    if (image && OpenPicture(image, picture)) {
        LOGPALETTE *colours = PictureColours(picture);
        task->backdropPalette = colours ? CreatePalette(colours) : nullptr;
        Free(colours);
        // The bitmap is made only for a full-window task; the palette is taken over in either
        // case.
        if (task->fullWindow) {
            task->backdrop = DIBToDDB(picture.info, picture.pixels, task->backdropPalette);
        }
        task->palette = task->backdropPalette;
    }
    if (loaded) {
        Free(image);
    }
    task->backdropTile = tile;
    task->backdropX = x;
    task->backdropY = y;
}

// --- Text placement ------------------------------------------------------------------------------

int TextAlignX(int x, int textWidth, int areaWidth, int mode)
{
    switch (mode) {
    case 0: return x;
    // -1 centres the text in the area: 100 wide in 640 starts at 270. Another x is the middle of
    // the text, so 200 gives 150.
    case 1: return x == -1 ? (areaWidth - textWidth) / 2 : x - textWidth / 2;
    // x is the right edge of the text, and a negative x counts from the right edge of the area.
    // With the same widths, 200 gives 100 and -10 gives 530.
    case 2: return x >= 0 ? x - textWidth : x + areaWidth - textWidth;
    default: return textWidth;
    }
}
