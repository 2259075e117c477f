// Page 1's menu bar with up to ten popups of up to 99 items (MEN, MBAR),
// the message box (MES) and the report-every-move switch (MOU).
#include "script.h"

// The place, counted from 1, that popup n has or would get on the bar, since unused numbers take
// no room. With popups 1 and 4 present, both n = 3 and n = 4 give 2. The limit of 10 keeps the
// loop inside the array for larger n.
int MenuPlace(PageWindow *record, int n)
{
    int place = 1;
    for (int i = 1; i < n && i <= 10; i++) {
        place += record->popups[i - 1] != nullptr;
    }
    return place;
}

// A title creates the popup or renames it, and a null title removes it. The caller must keep n
// within 1 to 10, as it indexes popups unchecked.
void SetPopup(PageWindow *record, int n, const char *title)
{
    // This is a reference, so the assignments below change the record itself.
    HMENU &popup = record->popups[n - 1];
    int position = MenuPlace(record, n) - 1;
    if (title && popup) {
        ModifyMenuA(record->menuBar, position, MF_BYPOSITION | MF_POPUP | MF_STRING, (UINT_PTR)popup, title);
    } else if (title) {
        // The bar is made only when the first popup needs it.
        if (!record->menuBar) {
            record->menuBar = CreateMenu();
            SetMenu(record->window, record->menuBar);
        }
        popup = CreatePopupMenu();
        // Inserting at the computed position keeps the popups in the order of their numbers,
        // whatever order they are created in.
        InsertMenuA(record->menuBar, position, MF_BYPOSITION | MF_POPUP | MF_STRING, (UINT_PTR)popup, title);
    } else if (popup) {
        // RemoveMenu only detaches the popup from the bar; its handle still has to be destroyed.
        RemoveMenu(record->menuBar, position, MF_BYPOSITION);
        DestroyMenu(popup);
        popup = nullptr;
    } else {
        return;
    }
    // This makes the next ShowMenuBar redraw a bar that is already up.
    record->menuChanged = 1;
}

static bool ItemExists(HMENU popup, UINT id) { return GetMenuState(popup, id, MF_BYCOMMAND) != (UINT)-1; }

// Creates or changes item m of popup n and returns its state: 1 greyed, 2 checked, 3 both. The id
// is n * 100 + m, so item 7 of popup 3 is 307; m from 1 to 99 keeps the popups' ids apart.
int32_t SetMenuItem(PageWindow *record, int n, int m, const char *text, const int32_t *state)
{
    HMENU popup = record->popups[n - 1];
    UINT id = n * 100 + m;
    if (!ItemExists(popup, id)) {
        // A new item without text, or with an empty one, becomes a separator.
        if (!text) {
            text = "";
        }
        UINT flags = text[0] ? MF_STRING : MF_SEPARATOR;
        bool inserted = false;
        // The new item goes before the next higher one that exists. With items 2 and 5 present, 4
        // is inserted before 5, while 8 finds no successor and is appended.
        for (int next = m + 1; next <= 99 && !inserted; next++) {
            if (ItemExists(popup, n * 100 + next)) {
                InsertMenuA(popup, n * 100 + next, MF_BYCOMMAND | flags, id, text);
                inserted = true;
            }
        }
        if (!inserted) {
            AppendMenuA(popup, flags, id, text);
        }
    } else if (text) {
        ModifyMenuA(popup, id, MF_BYCOMMAND | (text[0] ? MF_STRING : MF_SEPARATOR), id, text);
    }
    // The state is set after the text because ModifyMenuA, called without state flags, leaves the
    // item enabled and unchecked.
    if (state) {
        EnableMenuItem(popup, id, MF_BYCOMMAND | (*state & 1 ? MF_GRAYED : MF_ENABLED));
        CheckMenuItem(popup, id, MF_BYCOMMAND | (*state & 2 ? MF_CHECKED : MF_UNCHECKED));
        return *state;
    }
    UINT now = GetMenuState(popup, id, MF_BYCOMMAND);
    return ((now & (MF_GRAYED | MF_DISABLED)) ? 1 : 0) | ((now & MF_CHECKED) ? 2 : 0);
}

void ClearMenuBar(PageWindow *record)
{
    if (!record->menuBar) {
        return;
    }
    // The bar is taken off the window first, so that the window never refers to a destroyed menu.
    if (record->window && GetMenu(record->window) == record->menuBar) {
        SetMenu(record->window, nullptr);
    }
    DestroyMenu(record->menuBar);
    record->menuBar = nullptr;
    if (record->window) {
        DrawMenuBar(record->window);
    }
    record->menuShown = record->menuChanged = 0;
    // Destroying the bar has destroyed its popups too, so the handles are only cleared.
    for (HMENU &popup : record->popups) {
        popup = nullptr;
    }
}

// Does nothing for a bar that is up and unchanged, so it may be called repeatedly.
void ShowMenuBar(PageWindow *record)
{
    if (!record->menuBar || (record->menuShown && !record->menuChanged)) {
        return;
    }
    SetMenu(record->window, record->menuBar);
    DrawMenuBar(record->window);
    record->menuShown = 1;
    record->menuChanged = 0;
    // The bar takes height from the client area, so the window has to be sized again; HideMenuBar
    // does the same for the opposite reason.
    SizeWindowToPage(record, true);
}

// The bar is detached but kept with its popups, so ShowMenuBar can bring it back.
void HideMenuBar(PageWindow *record)
{
    if (!record->menuShown) {
        return;
    }
    SetMenu(record->window, nullptr);
    DrawMenuBar(record->window);
    record->menuShown = record->menuChanged = 0;
    SizeWindowToPage(record, true);
}

// MEN [popup [, title]] or MEN popup, position [, text] [, state] [-> state]
static void StatementMenu(Par *par)
{
    PageWindow *record = &par->task->pages[0];
    if (!MoreArguments(par)) {
        ClearMenuBar(record);
        return;
    }
    int32_t n = EvalInt(par);
    if (n < 1 || n > 10) {
        RaiseScriptError(3, "Popup-menu position must be in range [1..10]");
    }
    if (!ReadComma(par, false)) {
        SetPopup(record, n, nullptr);
        return;
    }
    if (NextArgumentKind(par) == ARG_STRING) {
        char title[TEXT_ARGUMENT];
        ReadStringArgument(par, title, false);
        SetPopup(record, n, title);
        return;
    }
    int32_t m = EvalInt(par);
    char text[TEXT_ARGUMENT];
    bool hasText = false, hasState = false;
    int32_t state = 0;
    // Text counts only as the first of these arguments. After a text or a state each further one
    // is read as a number, and the last number wins.
    while (ReadComma(par, false)) {
        if (!hasText && !hasState && NextArgumentKind(par) == ARG_STRING) {
            ReadStringArgument(par, text, false);
            hasText = true;
        } else {
            state = EvalInt(par);
            hasState = true;
        }
    }
    // These tests come after all arguments are read but before SetMenuItem, which uses the popup
    // without testing it.
    if (!record->menuBar) {
        RaiseScriptError(3, "Missing menu bar");
    }
    if (!record->popups[n - 1]) {
        RaiseScriptError(3, "Missing corresponding popup-menu");
    }
    if (m < 1 || m > 99) {
        RaiseScriptError(3, "menu item position must be in range [1..99]");
    }
    // A null pointer tells SetMenuItem to leave that part of an existing item alone, so MEN n, m
    // -> v only asks for the state.
    int32_t result = SetMenuItem(record, n, m, hasText ? text : nullptr, hasState ? &state : nullptr);
    if (ReadArrow(par, false)) {
        AssignInt(ReadIntegerTarget(par), result);
    }
}

static void BarHide(Par *par) { HideMenuBar(&par->task->pages[0]); }
static void BarShow(Par *par) { ShowMenuBar(&par->task->pages[0]); }
static const Keyword BarEntries[] = {{"H", BarHide}, {"S", BarShow}};
static const KeywordTable BarGroup = {BarEntries, 2};

static void StatementMenuBar(Par *par) { DispatchGroup(par, "MBAR", BarGroup); }

// MES text [, caption [, flags]] [-> result]: the task's windows raise no
// events while the box is open.
static void StatementMessage(Par *par)
{
    Task *task = par->task;
    char text[TEXT_ARGUMENT], caption[TEXT_ARGUMENT];
    ReadStringArgument(par, text, false);
    bool hasCaption = false;
    int32_t flags = 0;
    if (ReadComma(par, false)) {
        ReadStringArgument(par, caption, false);
        hasCaption = true;
        flags = OptionalInt(par, 0);
    }
    int answer;
    {
        ModalDialog modal(task);
        answer = ScriptMessageBox(text, hasCaption ? caption : nullptr, (UINT)flags | MB_TASKMODAL);
    }
    if (ReadArrow(par, false)) {
        AssignInt(ReadNumericTarget(par), answer);
    }
}

static void StatementMouse(Par *par) { par->task->reportMoves = EvalInt(par); }

static const Keyword Entries[] = {
    {"MEN", StatementMenu},
    {"MB", StatementMenuBar},
    {"MES", StatementMessage},
    {"MOU", StatementMouse},
};
extern const KeywordTable MenuKeywords = {Entries, sizeof Entries / sizeof Entries[0]};
