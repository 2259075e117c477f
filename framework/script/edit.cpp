// EDIT: the task's one multi-line text entry field, a standard edit
// control that is a child of a page window.
#include "script.h"
#include <string.h>

// Runs the EDIT statements over one Windows edit control per task. StatementEdit passes the word
// after EDIT to DispatchGroup, which picks a routine from EditEntries; the routine reads its
// arguments from the Par and acts on task->editField. EDIT O creates the field hidden, EDIT S
// shows it and gives it the focus, and CloseEditField ends it. With no field open, the other
// routines still read their arguments but touch no control. Text moves between the field and
// script arrays, memory blocks or string variables, and EDIT CO turns a visible field into pixels
// of the page.
enum { EDIT_LINE = 256, EDIT_TEXT = 32768 };

HWND EditField(Task *task) { return task->editField; }
// A hidden field keeps its handle, so editField alone does not tell whether the field is on
// screen; editShown must agree.
bool EditFieldKeepsFocus(Task *task) { return task->editField && task->editShown; }

// A page position (script units) as a position in the page's window.
static POINT WindowPosition(Task *task, const PageWindow *record, int32_t x, int32_t y)
{
    ScaleToPage(task, &x, &y);
    return PageOrigin(record, x, y);
}

static void FocusToParent(HWND edit)
{
    // Only a focus held by the field itself is moved; one held by another window stays there.
    // Callers do this before they hide or destroy the field, while GetParent can still answer.
    if (GetFocus() == edit) {
        SetFocus(GetParent(edit));
    }
}

// EDIT O [x, y [, width, height [, no scroll bar]]]
static void StatementEditOpen(Par *par)
{
    Task *task = par->task;
    PageWindow *record = FindPage(task, 0);
    bool placed = false, sized = false;
    int32_t x = 0, y = 0, width = 0, height = 0, noScroll = 0;
    if (MoreArguments(par)) {
        x = EvalInt(par);
        y = NextInt(par);
        placed = true;
        if (ReadComma(par, false)) {
            width = EvalInt(par);
            height = NextInt(par);
            // Only a size given by the script is scaled. The default size further down is worked
            // out in window pixels already.
            ScaleToPage(task, &width, &height);
            sized = true;
            noScroll = OptionalInt(par, 0);
        }
    }
    if (!record || record->check != PAGE_WINDOW_CHECK || !record->window) {
        ReportBadPage(task, nullptr, 0);
    }
    POINT at = placed ? WindowPosition(task, record, x, y) : PageOrigin(record, 0, 0);
    if (!sized) {
        // Without a size the field covers the window's client area.
        RECT client;
        GetClientRect(record->window, &client);
        // What is left to the right of the start position: a client area 640 wide with the field
        // at x 40 gives a width of 600.
        width = client.right - at.x;
        height = client.bottom - at.y;
    }
    // WS_VISIBLE is left out, so the control stays hidden until EDIT S, in step with editShown
    // being cleared below.
    DWORD style = WS_CHILD | WS_BORDER | ES_MULTILINE | (noScroll ? 0 : WS_VSCROLL);
    HWND edit = CreateWindowExA(0, "EDIT", "", style, at.x, at.y, width, height, record->window, nullptr,
                                task->instance, nullptr);
    if (!edit) {
        return;
    }
    LOGFONTA description = {};
    // The field gets a font of its own, built from the page font's description, so that it can be
    // deleted with the field while the page keeps its font.
    HGDIOBJ font = record->page && record->page->font ? record->page->font : GetStockObject(SYSTEM_FONT);
    GetObjectA(font, sizeof description, &description);
    task->editFont = CreateFontIndirectA(&description);
    SendMessageA(edit, WM_SETFONT, (WPARAM)task->editFont, 0);
    task->editField = edit;
    task->editShown = 0;
}

// EDIT S [x, y [, width, height]]
static void StatementEditShow(Par *par)
{
    Task *task = par->task;
    // -1 in x or width stands for "not given". Without x the field is shown where it is; without
    // width it moves but keeps its size.
    int32_t x = -1, y = 0, width = -1, height = 0;
    if (MoreArguments(par)) {
        x = EvalInt(par);
        y = NextInt(par);
        if (ReadComma(par, false)) {
            width = EvalInt(par);
            height = NextInt(par);
        }
    }
    HWND edit = task->editField;
    if (!edit) {
        return;
    }
    if (x != -1) {
        PageWindow *record = PageOfWindow(GetParent(edit));
        POINT at = record ? WindowPosition(task, record, x, y) : POINT{x, y};
        UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
        if (width == -1) {
            flags |= SWP_NOSIZE;
        } else {
            ScaleToPage(task, &width, &height);
        }
        SetWindowPos(edit, nullptr, at.x, at.y, width, height, flags);
    }
    ShowWindow(edit, SW_SHOW);
    SetFocus(edit);
    task->editShown = 1;
}

static void StatementEditHide(Par *par)
{
    Task *task = par->task;
    if (HWND edit = task->editField) {
        // The focus leaves before the field is hidden, so that typing does not go to an invisible
        // control.
        FocusToParent(edit);
        ShowWindow(edit, SW_HIDE);
        UpdateWindow(GetParent(edit));
        task->editShown = 0;
    }
}

void CloseEditField(Task *task)
{
    HWND edit = task->editField;
    if (!edit) {
        return;
    }
    // The parent is fetched while the control exists, since the destroyed handle can no longer be
    // asked for it.
    HWND parent = GetParent(edit);
    FocusToParent(edit);
    DestroyWindow(edit);
    // WM_SETFONT does not hand the font over to the control, so the task deletes it, and only
    // after the window using it is gone.
    DeleteIfSet(task->editFont);
    UpdateWindow(parent);
    // With the handle cleared, a second close returns at the top and the other statements see that
    // no field is open.
    task->editField = nullptr;
    task->editShown = 0;
}

static void StatementEditClose(Par *par) { CloseEditField(par->task); }

static void StatementEditClear(Par *par)
{
    if (HWND edit = par->task->editField) {
        SetWindowTextA(edit, "");
    }
}

static void StatementEditDisable(Par *par)
{
    if (HWND edit = par->task->editField) {
        EnableWindow(edit, FALSE);
    }
}

static void StatementEditEnable(Par *par)
{
    if (HWND edit = par->task->editField) {
        EnableWindow(edit, TRUE);
    }
}

// Line n of the field (at most 255 characters).
static void FieldLine(HWND edit, int32_t line, char *text)
{
    *(WORD *)text = EDIT_LINE - 1;
    // EM_GETLINE takes the buffer size from the buffer's first word and writes no terminating
    // zero, so the zero is placed at the returned length. A line past the end returns 0 and gives
    // an empty text.
    LRESULT length = SendMessageA(edit, EM_GETLINE, (WPARAM)line, (LPARAM)text);
    text[length >= 0 && length < EDIT_LINE ? length : 0] = 0;
}

// An array or block number, checked only when the field exists.
static int32_t SlotNumber(Task *task, int32_t number, const char *message)
{
    // Without a field the number comes back unchecked, so callers must test editField before they
    // use it as an index.
    if (task->editField && (number < 0 || number >= SCRIPT_SLOTS)) {
        RaiseScriptError(1, message, number);
    }
    return number;
}

// EDIT AG array, start [-> target]
static void StatementEditArrayGet(Par *par)
{
    Task *task = par->task;
    int32_t number = SlotNumber(task, EvalInt(par), "Invalid array: %d");
    int32_t start = NextInt(par);
    // The answer is 0 without a field, -1 when the slot holds no array, and otherwise the number
    // of lines.
    int32_t result = 0;
    if (HWND edit = task->editField) {
        Array *array = task->arrays[number];
        if (!array) {
            result = -1;
        } else {
            int32_t count = (int32_t)SendMessageA(edit, EM_GETLINECOUNT, 0, 0);
            // The sum is formed in 64 bits so that a large start cannot wrap. With start 3 and 4
            // lines the array is resized to 7 and elements 3 to 6 are filled. A negative start
            // stores nothing, yet the line count is still answered.
            if (start >= 0 && (int64_t)start + count <= INT32_MAX) {
                array->cls->resize(array, start + count);
                for (int32_t i = 0; i < count; i++) {
                    char text[EDIT_LINE];
                    FieldLine(edit, i, text);
                    array->cls->setString(array, (uint32_t)(start + i), text);
                }
            }
            result = count;
        }
    }
    StoreResult(par, result);
}

// EDIT AS array, start, count [, join with spaces]
static void StatementEditArraySet(Par *par)
{
    Task *task = par->task;
    int32_t number = SlotNumber(task, EvalInt(par), "Invalid array: %d");
    int32_t start = NextInt(par);
    int32_t count = NextInt(par);
    int32_t join = OptionalInt(par, 0);
    HWND edit = task->editField;
    if (!edit) {
        return;
    }
    Array *array = task->arrays[number];
    int64_t available = array ? (int64_t)GetArraySize(array) - start : 0;
    // Limits count to the elements from start on: size 10, start 7 and count 5 leave 3. A start
    // past the end gives a negative limit, so the loop does not run and the field is emptied.
    if (count > available) {
        count = (int32_t)available;
    }
    // The loop checks the total before it adds an element, so the last one may run past EDIT_TEXT.
    // At worst 32767 + 255 + 2 characters and the terminator are written, 33025 of these 33026
    // bytes.
    char *text = (char *)Malloc(EDIT_TEXT + EDIT_LINE + 2);
    size_t used = 0;
    text[0] = 0;
    if (array && start >= 0) {
        for (int32_t i = 0; i < count && used < EDIT_TEXT; i++) {
            char element[EDIT_LINE];
            if (!array->cls->getString(array, (uint32_t)(start + i), element, EDIT_LINE)) {
                break;
            }
            size_t length = strlen(element);
            memcpy(text + used, element, length);
            used += length;
            // The separator follows the last element too, so the text ends with a space or a line
            // break.
            const char *end = join ? " " : "\r\n";
            memcpy(text + used, end, strlen(end));
            used += strlen(end);
        }
        text[used] = 0;
    }
    SetWindowTextA(edit, text);
    Free(text);
    // Text set by the script counts as unmodified, so EDIT CH answers 0 until the field is edited.
    SendMessageA(edit, EM_SETMODIFY, FALSE, 0);
}

// EDIT BG block [-> target]
static void StatementEditBlockGet(Par *par)
{
    Task *task = par->task;
    int32_t number = SlotNumber(task, EvalInt(par), "Illegal memory block number %d");
    // Stays 0 when there is no field or the block cannot be grown.
    int32_t result = 0;
    if (HWND edit = task->editField) {
        ScriptBlock &block = task->memory[number];
        int32_t length = GetWindowTextLengthA(edit);
        if (GrowBlock(block, (uint32_t)length)) {
            GetWindowTextA(edit, (char *)block.data, length + 1);
            ((char *)block.data)[length] = 0;
            result = length;
        }
    }
    StoreResult(par, result);
}

// EDIT BS block, offset [, length]
static void StatementEditBlockSet(Par *par)
{
    Task *task = par->task;
    int32_t number = SlotNumber(task, EvalInt(par), "Illegal memory block number %d");
    int32_t offset = NextInt(par);
    int32_t length = OptionalInt(par, 65535);
    HWND edit = task->editField;
    if (!edit) {
        return;
    }
    ScriptBlock &block = task->memory[number];
    int64_t available = offset >= 0 ? (int64_t)block.length - offset : 0;
    // A block of 100 bytes with offset 90 and the default length gives 10 bytes. A negative offset
    // leaves nothing available, which clears the field.
    if (length > available) {
        length = (int32_t)available;
    }
    if (length < 1 || !block.data) {
        SetWindowTextA(edit, "");
    } else {
        // SetWindowTextA needs a terminated string and the block holds bare bytes, hence the copy.
        // A zero byte among them ends the text early.
        char *text = (char *)Malloc((uint32_t)length + 1);
        memcpy(text, (char *)block.data + offset, (size_t)length);
        text[length] = 0;
        SetWindowTextA(edit, text);
        Free(text);
    }
    SendMessageA(edit, EM_SETMODIFY, FALSE, 0);
}

// EDIT L string variable, line
static void StatementEditLine(Par *par)
{
    char *variable = ReadStringVariable(par);
    int32_t line = NextInt(par);
    // Starts empty, so a missing field or a negative line stores an empty text in the variable
    // rather than leaving its old one.
    char text[EDIT_LINE] = "";
    if (HWND edit = par->task->editField) {
        if (line >= 0) {
            FieldLine(edit, line, text);
        }
    }
    StoreText(variable, text);
}

// EDIT CH -> target, or EDIT CH value
static void StatementEditChanged(Par *par)
{
    HWND edit = par->task->editField;
    if (ReadArrow(par, false)) {
        // The target is read even without a field, so that the statement is parsed in full; it
        // then keeps its value.
        NumericTarget target = ReadNumericTarget(par);
        if (edit) {
            AssignInt(target, SendMessageA(edit, EM_GETMODIFY, 0, 0) ? 1 : 0);
        }
        return;
    }
    int32_t value = EvalInt(par);
    if (edit) {
        SendMessageA(edit, EM_SETMODIFY, (WPARAM)value, 0);
    }
}

// EDIT CO: the field's image, border included, into the page bitmap.
static void StatementEditCopy(Par *par)
{
    Task *task = par->task;
    HWND edit = task->editField;
    if (!edit || !task->editShown) {
        return;
    }
    HWND parent = GetParent(edit);
    PageWindow *record = PageOfWindow(parent);
    // An edit control shows its caret only while it has the focus, so giving the focus away first
    // keeps the caret out of the picture.
    FocusToParent(edit);
    RECT screen;
    GetWindowRect(edit, &screen);
    POINT corners[2] = {{screen.left, screen.top}, {screen.right, screen.bottom}};
    MapWindowPoints(nullptr, parent, corners, 2);
    if (!record || !record->page || corners[1].x <= corners[0].x || corners[1].y <= corners[0].y) {
        return;
    }
    POINT topLeft = ClientToPage(record, corners[0].x, corners[0].y);
    int width = corners[1].x - corners[0].x, height = corners[1].y - corners[0].y;
    ShowWindow(edit, SW_SHOW);
    // Makes the field paint itself and its frame at once, so that the copy below does not pick up
    // outdated pixels.
    RedrawWindow(edit, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ERASE | RDW_UPDATENOW);
    // A window DC starts at the outer corner and includes the border, which matches the size taken
    // from GetWindowRect.
    HDC source = GetWindowDC(edit);
    if (source && record->page->bitmap) {
        PageDC page(record->page);
        BitBlt(page.dc, topLeft.x, topLeft.y, width, height, source, 0, 0, SRCCOPY);
        PageMarkRect(record->page, topLeft.x, topLeft.y, topLeft.x + width, topLeft.y + height);
    }
    if (source) {
        ReleaseDC(edit, source);
    }
    // The picture on the page takes the control's place. The field is only hidden, so it keeps its
    // text and EDIT S can bring it back.
    ShowWindow(edit, SW_HIDE);
    UpdateWindow(parent);
    task->editShown = 0;
}

// A word picks the longest prefix it begins with: CLOSE finds CLO and CLEAR finds CLE, while CL
// alone matches no entry and raises an error.
static const Keyword EditEntries[] = {
    {"O", StatementEditOpen},       {"S", StatementEditShow},        {"H", StatementEditHide},
    {"CLO", StatementEditClose},    {"CLE", StatementEditClear},     {"D", StatementEditDisable},
    {"E", StatementEditEnable},     {"AG", StatementEditArrayGet},   {"AS", StatementEditArraySet},
    {"BG", StatementEditBlockGet},  {"BS", StatementEditBlockSet},   {"L", StatementEditLine},
    {"CH", StatementEditChanged},   {"CO", StatementEditCopy},
};
static void StatementEdit(Par *par)
{
    DispatchGroup(par, "EDIT", {EditEntries, sizeof EditEntries / sizeof EditEntries[0]});
}

static const Keyword Entries[] = {{"EDIT", StatementEdit}};
extern const KeywordTable EditKeywords = {Entries, sizeof Entries / sizeof Entries[0]};
