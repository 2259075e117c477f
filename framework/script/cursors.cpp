// The cursor table of a task, cursors made from pages and cursor files,
// the cursor codes of each page window's hot regions in their text form,
// and the software cursors drawn from a page into a window.
#include "script.h"
#include "kernel.h"
#include <string.h>

// Decides what the pointer looks like over a page window, in two ways. Codes below 128 pick a
// handle from the task's cursorTable, which InitCursorTable has to fill first because other
// functions compare handles with its default slot. Codes from 128 name a software cursor, a
// picture that DrawSoftCursor composes off screen and copies into the window while the system
// pointer is made transparent. SetHotCursors stores the codes and can switch between both kinds at
// once. task->softCursor records the one picture shown, in page coordinates, so that it can be
// erased, redrawn or kept out of a repaint.
static HCURSOR Arrow() { return LoadCursorA(nullptr, IDC_ARROW); }
static HCURSOR System(const char *name) { return LoadCursorA(nullptr, name); }

// A cursor of the kernel's resources (the standard arrow when missing).
static HCURSOR Kernel(int number)
{
    HCURSOR cursor = LoadCursorA(KernelModule, MAKEINTRESOURCEA(number));
    return cursor ? cursor : Arrow();
}

void InitCursorTable(Task *task)
{
    HCURSOR arrow = Arrow();
    // Slots not set below, the script's own among them, share the arrow's handle until a cursor
    // replaces it.
    for (HCURSOR &slot : task->cursorTable) {
        slot = arrow;
    }
    HCURSOR *t = task->cursorTable;
    t[12] = System(IDC_CROSS);
    t[13] = System(IDC_SIZENESW);
    t[14] = System(IDC_SIZENS);
    t[15] = System(IDC_SIZENWSE);
    t[16] = System(IDC_SIZEWE);
    t[17] = Kernel(12);
    t[18] = System(IDC_IBEAM);
    t[20] = Kernel(16);
    t[22] = Kernel(15);
    t[25] = Kernel(14);
    t[26] = Kernel(11);
    t[27] = Kernel(13);
    t[28] = System(IDC_SIZEALL);
    t[30] = System(IDC_UPARROW);
    t[32] = System(IDC_WAIT);
}

// The script's own slots: 0 to 9 and 36 to 45.
static bool ScriptSlot(int slot) { return (slot >= 0 && slot <= 9) || (slot >= 36 && slot <= 45); }

void DestroyCursorTable(Task *task)
{
    // A slot equal to the default one has no cursor of its own to destroy. Putting the default
    // handle back means that a second call finds nothing left to do.
    for (int slot = 0; slot < CURSOR_SLOTS; slot++) {
        if (ScriptSlot(slot) && task->cursorTable[slot] != task->cursorTable[DEFAULT_CURSOR]) {
            DestroyCursor(task->cursorTable[slot]);
            task->cursorTable[slot] = task->cursorTable[DEFAULT_CURSOR];
        }
    }
}

HCURSOR CursorOfSlot(Task *task, int slot)
{
    if (slot < 0 || slot >= CURSOR_SLOTS || !task->cursorTable[slot]) {
        return Arrow();
    }
    return task->cursorTable[slot];
}

// The table takes the cursor over, and the one it replaces is destroyed unless it is the shared
// default. A slot out of range leaves the table as it was.
static void ReplaceSlot(Task *task, int slot, HCURSOR cursor)
{
    if (slot < 0 || slot >= CURSOR_SLOTS) {
        return;
    }
    HCURSOR old = task->cursorTable[slot];
    if (old && old != task->cursorTable[DEFAULT_CURSOR]) {
        DestroyCursor(old);
    }
    task->cursorTable[slot] = cursor;
}

HCURSOR CursorFromPage(Task *task, PageWindow *record, int slot, int x, int y, int hotX, int hotY)
{
    Page *page = record->page;
    if (!page->bitmap) {
        return nullptr;
    }
    HCURSOR cursor = CreateCursorFromBitmap(task->instance, x, y, hotX, hotY, page->bitmap, page->palette);
    // With slot -1 the cursor is returned without entering the table, so DestroyCursorTable will
    // not reach it.
    if (cursor && slot != -1) {
        ReplaceSlot(task, slot, cursor);
    }
    return cursor;
}

HCURSOR CursorFromFile(Task *task, char *fileName, int slot)
{
    // Changes the caller's own buffer, so fileName must be writable.
    CharUpperA(fileName);
    HCURSOR cursor = LoadCursorFromFileA(fileName);
    // A file that exists but that Windows could not load gets a second try; a missing one fails at
    // once. GetLastError must be read before another system call can change it.
    if (!cursor && GetLastError() != ERROR_FILE_NOT_FOUND) {
        cursor = LoadCursorFile(fileName);
    }
    if (cursor) {
        ReplaceSlot(task, slot, cursor);
    }
    return cursor;
}

// --- Cursor codes as text ------------------------------------------------------------------

int CursorCode(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'Z') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 10;
    }
    // The ten characters from '#' to ',' follow in ASCII order: '#' is 36, '&' is 39 and ',' is
    // 45, the upper range of the script's slots.
    if (c >= '#' && c <= ',') {
        return c - '#' + 36;
    }
    // ':' to '>' give 128 to 132, which are software cursors 0 to 4.
    if (c >= ':' && c <= '>') {
        return c - ':' + 128;
    }
    return DEFAULT_CURSOR;
}

// Reverses CursorCode, except that small letters come back as capitals and a code without a
// character, such as 50, becomes 'A' and so reads back as 10.
char CursorCharacter(int code)
{
    if (code >= 0 && code <= 9) {
        return (char)('0' + code);
    }
    if (code >= 10 && code <= 35) {
        return (char)('A' + code - 10);
    }
    if (code >= 36 && code <= 45) {
        return (char)('#' + code - 36);
    }
    if (code >= 128 && code <= 132) {
        return (char)(':' + code - 128);
    }
    return 'A';
}

// Region n keeps its code in entry n + 1, which leaves entry 0 for region -1. With first 3 and the
// text "AB", entries 4 and 5 receive 10 and 11.
bool SetHotCursors(PageWindow *record, int32_t first, const char *text, bool apply)
{
    if (!record->window) {
        return true;
    }
    // A first region below -1 would address entries before the table.
    if (first < -1) {
        return false;
    }
    uint8_t saved[CURSOR_CODES];
    // The loop below overwrites the codes, and the old one is still needed to know whether a
    // software cursor has to be hidden.
    memcpy(saved, record->cursors, sizeof saved);
    if (!text) {
        for (int entry = first + 1; entry < CURSOR_CODES; entry++) {
            record->cursors[entry] = DEFAULT_CURSOR;
        }
        return true;
    }
    for (int i = 0; text[i]; i++) {
        int entry = first + 1 + i;
        // Text that runs past the last entry is cut off without an error, and the pointer is not
        // updated.
        if (entry >= 256) {
            return true;
        }
        record->cursors[entry] = (uint8_t)CursorCode(text[i]);
    }
    if (!apply) {
        return true;
    }
    Task *task = record->task;
    int32_t hot = -1;
    if (PageUnderPointer(task, &hot) != record) {
        return true;
    }
    int oldCode = saved[hot + 1], newCode = record->cursors[hot + 1];
    if (oldCode >= 128) {
        HideSoftCursor(task);
    }
    if (newCode >= 128) {
        HWND focus = GetFocus(), edit = EditField(task);
        // A picture is drawn only over a hot region and while this window or the edit field has
        // the focus.
        if (hot != -1 && (focus == record->window || (edit && focus == edit))) {
            POINT pointer;
            GetCursorPos(&pointer);
            ScreenToClient(record->window, &pointer);
            POINT at = ClientToPage(record, pointer.x, pointer.y);
            DrawSoftCursor(task, record, at.x, at.y, newCode - 128);
        }
    } else {
        SetCursor(CursorOfSlot(task, newCode));
        task->shownCursor = CursorOfSlot(task, newCode);
    }
    return true;
}

// In region numbers end is exclusive: first 0 and end 3 read entries 1 to 3, regions 0 to 2. A
// start out of range or beyond end selects entries 1 to 254 instead. The longest result is entries
// 0 to 254, so buffer needs 256 bytes with the closing zero.
void GetHotCursors(PageWindow *record, int32_t first, int32_t end, char *buffer)
{
    int32_t from = first + 1;
    if (from < 0 || from > 255 || from > end) {
        from = 1;
        end = 254;
    }
    if (end > 254) {
        end = 254;
    }
    int length = 0;
    for (int entry = from; entry <= end; entry++) {
        buffer[length++] = CursorCharacter(record->cursors[entry]);
    }
    buffer[length] = 0;
}

// --- Software cursors -----------------------------------------------------------------------

static int DrawingGuard;
static HCURSOR Transparent;

// Turns a page position into a window rectangle cut to the client area; it is empty when the
// cursor lies wholly outside.
static RECT SoftRect(PageWindow *record, const SoftCursor &cursor, int x, int y)
{
    POINT origin = PageOrigin(record, x, y);
    RECT rect = {origin.x, origin.y, origin.x + cursor.width, origin.y + cursor.height};
    RECT client;
    GetClientRect(record->window, &client);
    IntersectRect(&rect, &rect, &client);
    return rect;
}

bool SoftCursorShownOn(Task *task, PageWindow *record)
{
    return task->softCursor.shown && task->softCursor.record == record;
}

void HideSoftCursor(Task *task)
{
    SoftCursorState &state = task->softCursor;
    if (!state.shown) {
        return;
    }
    // Cleared before the area is invalidated, so that a paint which follows finds no cursor to
    // protect or redraw.
    state.shown = 0;
    const SoftCursor &cursor = task->softCursors[state.number];
    if (state.record && state.record->window) {
        RECT rect = {state.x, state.y, state.x + cursor.width, state.y + cursor.height};
        InvalidatePageRect(state.record, &rect, false);
    }
}

void DrawSoftCursor(Task *task, PageWindow *record, int x, int y, int number)
{
    // UpdateWindow below runs the window's paint before it returns, and a nested call made during
    // that paint must end here.
    if (DrawingGuard) {
        return;
    }
    if (!record->window) {
        SetCursor(Arrow());
        return;
    }
    if (!Transparent) {
        Transparent = LoadCursorA(KernelModule, MAKEINTRESOURCEA(10));
    }
    HideSoftCursor(task);
    if (number >= 0 && number < SOFT_CURSORS && task->softCursors[number].record &&
        task->softCursors[number].record->page->bitmap && record->page->bitmap) {
        const SoftCursor &cursor = task->softCursors[number];
        int left = x - cursor.hotX, top = y - cursor.hotY;
        HDC window = GetDC(record->window);
        HDC work = CreateCompatibleDC(window);
        HBITMAP picture = CreateEmptyBitmap(cursor.width, cursor.height, 0);
        HGDIOBJ previous = SelectObject(work, picture);
        {
            PageDC target(record->page);
            // The background comes from the page, not the window, so remains of an earlier cursor
            // on the screen cannot enter the new picture.
            BitBlt(work, 0, 0, cursor.width, cursor.height, target.dc, left, top, SRCCOPY);
        }
        {
            PageDC source(cursor.record->page);
            TransBlt(work, 0, 0, cursor.width, cursor.height, source.dc, cursor.x, cursor.y, cursor.transparent);
        }
        HPALETTE oldPalette = SelectPalette(window, record->page->palette, FALSE);
        RealizePalette(window);
        POINT origin = PageOrigin(record, left, top);
        BitBlt(window, origin.x, origin.y, cursor.width, cursor.height, work, 0, 0, SRCCOPY);
        SelectPalette(window, oldPalette, FALSE);
        SelectObject(work, previous);
        DeleteObject(picture);
        DeleteDC(work);
        ReleaseDC(record->window, window);
        task->softCursor = SoftCursorState{1, number, record, left, top};
        RECT rect = SoftRect(record, cursor, left, top);
        // The new picture's place leaves the update region first; UpdateWindow then repaints the
        // rest at once, including the area HideSoftCursor invalidated. In the other order the
        // paint could cover the new picture.
        ValidateRect(record->window, &rect);
        DrawingGuard = 1;
        UpdateWindow(record->window);
        DrawingGuard = 0;
    }
    SetCursor(Transparent ? Transparent : Arrow());
}

// Takes the picture's area out of the update region, so a paint that follows leaves it on the
// screen.
void ProtectSoftCursor(Task *task, PageWindow *record)
{
    const SoftCursorState &state = task->softCursor;
    if (!state.shown || state.record != record) {
        return;
    }
    RECT rect = SoftRect(record, task->softCursors[state.number], state.x, state.y);
    ValidateRect(record->window, &rect);
}

void RedrawSoftCursor(Task *task, PageWindow *record)
{
    // This has to be a copy, because DrawSoftCursor overwrites the task's state.
    SoftCursorState state = task->softCursor;
    if (!state.shown || state.record != record) {
        return;
    }
    const SoftCursor &cursor = task->softCursors[state.number];
    // With shown cleared, the HideSoftCursor call inside DrawSoftCursor does nothing and the area
    // is not invalidated again.
    task->softCursor.shown = 0;
    // DrawSoftCursor subtracts the hot spot, so it is added here: a stored x of 92 with hotX 8 is
    // passed as 100 and becomes 92 again.
    DrawSoftCursor(task, record, state.x + cursor.hotX, state.y + cursor.hotY, state.number);
}

// A window normally gets no mouse messages once the pointer has left it, so the position is asked
// for here instead.
void CheckSoftCursor(Task *task)
{
    SoftCursorState &state = task->softCursor;
    if (!state.shown || !state.record || !state.record->window) {
        return;
    }
    POINT pointer;
    GetCursorPos(&pointer);
    ScreenToClient(state.record->window, &pointer);
    RECT client;
    GetClientRect(state.record->window, &client);
    if (!PtInRect(&client, pointer)) {
        HideSoftCursor(task);
    }
}
