// Hot-region and cursor statements: loading and editing the hit maps of the
// page windows, cursors from files and pages, software cursors, the cursor
// codes of the regions, and a view of a hit map.
#include "script.h"
#include <string.h>

// The current page's hit map ("Illegal active page %i" without one).
static HotRegion *ActiveHot(Task *task)
{
    // The lines after this check count on ReportBadPage not coming back, since record may be null
    // here.
    PageWindow *record = FindPage(task, 0);
    if (!record || !record->hot) {
        ReportBadPage(task, nullptr, 0);
    }
    return record->hot;
}

// HOT picture [, page] and XHOT picture [, page].
static void LoadMap(Par *par, const char *name, uint32_t flags)
{
    ScriptPicture picture;
    ReadPicture(par, picture);
    int32_t number = OptionalInt(par, 0);
    PageWindow *record = FindPage(par->task, number);
    // XHOT needs a map that is already there and reports the page without one, while HOT on a page
    // without a map ends quietly at the next test.
    if (!record || (flags & HOT_LOAD_SECOND && !record->hot)) {
        ReportBadPage(par->task, name, number);
    }
    if (!record->hot) {
        return;
    }
    // A picture argument arrives either as an image in memory or as a name, and the image wins
    // when both are set.
    if (picture.image) {
        LoadHotFromMemory(record->hot, picture.image, flags);
    } else {
        LoadHot(record->hot, picture.name, flags);
    }
}

static void StatementHot(Par *par) { LoadMap(par, "HOT", 2); }
static void StatementSecondHot(Par *par) { LoadMap(par, "XHOT", 2 | HOT_LOAD_SECOND); }

// HOTB x, y, width, height, value or HOTB x, y, picture [, key].
static void StatementHotBlock(Par *par)
{
    // The map is fetched before any argument is read, so a page without one is reported first.
    HotRegion *hot = ActiveHot(par->task);
    int32_t x, y;
    ReadPoint(par, &x, &y);
    ReadComma(par, true);
    // The third argument decides the form. A picture brings its own size, so -1 stands in for
    // width and height; anything else is read as the width of a plain block.
    if (PictureNext(par)) {
        ScriptPicture picture;
        ReadPicture(par, picture);
        int32_t key = OptionalInt(par, -1);
        if (picture.image) {
            LoadHotBlockFromMemory(hot, picture.image, x, y, -1, -1, 2, key);
        } else {
            LoadHotBlock(hot, picture.name, x, y, -1, -1, 2, key);
        }
        return;
    }
    int32_t width = EvalInt(par);
    ReadComma(par, true);
    int32_t height = EvalInt(par);
    // Only the size is scaled here; x and y go on just as ReadPoint gave them.
    ScaleToPage(par->task, &width, &height);
    int32_t value = NextInt(par);
    if (ReadComma(par, false)) {
        EvalInt(par);  // read and not used
    }
    HotBlock(hot, x, y, width, height, value);
}

static void StatementHotSave(Par *par) { HotSave(ActiveHot(par->task)); }
static void StatementHotRestore(Par *par) { HotRestore(ActiveHot(par->task)); }

// HOTR value -> x, y, width, height. HotRect gives edges, which are turned into a size: left 10,
// top 20, right 50, bottom 45 become 10, 20, 40, 25 before scaling.
static void StatementHotRectangle(Par *par)
{
    HotRegion *hot = ActiveHot(par->task);
    int32_t value = EvalInt(par);
    ReadArrow(par, true);
    RECT rect;
    HotRect(hot, value, &rect);
    int32_t x = rect.left, y = rect.top, width = rect.right - rect.left, height = rect.bottom - rect.top;
    ScaleToScript(par->task, &x, &y);
    ScaleToScript(par->task, &width, &height);
    const int32_t values[4] = {x, y, width, height};
    // Each target is assigned before the next is read, so if a later one fails, the earlier
    // variables already hold their new values.
    for (int i = 0; i < 4; i++) {
        if (i) {
            ReadComma(par, true);
        }
        AssignInt(ReadNumericTarget(par), values[i]);
    }
}

// KI [value [, replacement]]. Without arguments KillHot gets -1 and 0; with a value alone the
// replacement is still 0.
static void StatementKill(Par *par)
{
    HotRegion *hot = ActiveHot(par->task);
    int32_t value = -1, replacement = 0;
    if (MoreArguments(par)) {
        value = EvalInt(par);
        replacement = OptionalInt(par, 0);
    }
    KillHot(hot, value, replacement);
}

// Works like KI, but the value is required and HOT_KEEP_SECOND is passed where KI passes its
// replacement.
static void StatementKillToSecond(Par *par)
{
    HotRegion *hot = ActiveHot(par->task);
    KillHot(hot, EvalInt(par), HOT_KEEP_SECOND);
}

// --- Cursors ---------------------------------------------------------------------------------

static void StatementCursor(Par *par)
{
    Task *task = par->task;
    int32_t number = EvalInt(par);
    // A number outside 0 to 19 ends the statement quietly, with its other arguments unread.
    if (number < 0 || number > 19) {
        return;
    }
    // Numbers 0 to 9 are their own slots, and 10 to 19 move up to 36 to 45, so cursor 12 goes to
    // slot 38.
    int slot = number < 10 ? number : number + 26;
    ReadComma(par, true);
    if (NextArgumentKind(par) == ARG_STRING) {
        char name[TEXT_ARGUMENT];
        ReadStringArgument(par, name, false);
        if (!CursorFromFile(task, name, slot)) {
            RaiseScriptError(3, "%s: Unable to create cursor from file", name);
        }
        return;
    }
    // The page form goes on with the page, the picture's corner and then the hot spot, all of them
    // required.
    int32_t page = EvalInt(par);
    int32_t x, y, hotX, hotY;
    ReadNextPoint(par, &x, &y);
    ReadNextPoint(par, &hotX, &hotY);
    PageWindow *record = NamedPage(task, "CURSOR", page);
    if (!CursorFromPage(task, record, slot, x, y, hotX, hotY)) {
        RaiseScriptError(3, "Unable to create cursor from page %d", page);
    }
}

// XCU number, page, transparent, x, y, width, height [, hotX, hotY]. Without the last pair the hot
// spot is 0, 0.
static void StatementSoftCursor(Par *par)
{
    Task *task = par->task;
    int32_t number = EvalInt(par);
    int32_t page = NextInt(par);
    int32_t transparent = NextInt(par);
    int32_t x, y, width, height, hotX = 0, hotY = 0;
    ReadNextPoint(par, &x, &y);
    ReadNextPoint(par, &width, &height);
    if (ReadComma(par, false)) {
        ReadPoint(par, &hotX, &hotY);
    }
    // The number is tested only after all arguments have been read, but it must be tested before
    // it indexes softCursors below.
    if (number < 0 || number >= SOFT_CURSORS) {
        RaiseScriptError(1, "Illegal XCURSOR %i", number);
    }
    PageWindow *record = NamedPage(task, "XCURSOR", page);
    // The entry keeps the page's record and the rectangle, not pixels copied here, so it depends
    // on that record staying valid.
    task->softCursors[number] = SoftCursor{record, page, x, y, width, height, hotX, hotY, transparent};
}

// A page window of a number (0: the page in PAGE), else "Illegal active page".
static PageWindow *CursorPage(Task *task, int32_t number)
{
    // The 0 is resolved before the lookup, so an error names the real page number.
    if (number == 0) {
        number = VarGetInt(task, "PAGE");
    }
    PageWindow *record = FindPage(task, number);
    // Unlike ActiveHot, this also refuses a page that has no window.
    if (!record || !record->window) {
        ReportBadPage(task, nullptr, number);
    }
    return record;
}

// DEF [page,] first, text [, apply]
static void StatementDefine(Par *par)
{
    Task *task = par->task;
    int32_t page = 0;
    // The first number is taken as the region until the next argument shows otherwise. DEF 3, "a"
    // gives page 0 and region 3; DEF 2, 3, "a" moves the 2 to page and reads 3 as the region.
    int32_t first = EvalInt(par);
    ReadComma(par, true);
    if (NextArgumentKind(par) != ARG_STRING) {
        page = first;
        first = EvalInt(par);
        ReadComma(par, true);
    }
    char text[TEXT_ARGUMENT];
    ReadStringArgument(par, text, false);
    int32_t apply = OptionalInt(par, 1);
    PageWindow *record = CursorPage(task, page);
    if (!SetHotCursors(record, first, text, apply != 0)) {
        RaiseScriptError(1, "Illegal hot region %d", first);
    }
}

// GE [page, [first, [end,]]] string$
static void StatementGet(Par *par)
{
    Task *task = par->task;
    // These are the defaults for page, first and end. Numbers fill them from the left until a
    // string argument comes, so GE 2, 5, a$ leaves 2, 5, 254.
    int32_t values[3] = {0, 0, 254};
    int count = 0;
    while (count < 3 && NextArgumentKind(par) != ARG_STRING) {
        values[count++] = EvalInt(par);
        ReadComma(par, true);
    }
    char *text = ReadStringVariable(par);
    PageWindow *record = CursorPage(task, values[0]);
    char codes[CURSOR_CODES + 1];
    GetHotCursors(record, values[1], values[2], codes);
    StoreText(text, codes);
}

// XX HO..: the current page's hit map, shown in its window in palette colours.
static void StatementShowHot(Par *par)
{
    char word[20];
    ReadWord(par, word);
    // Only the first two letters count, and other words are ignored without an error.
    if (strncmp(word, "HO", 2) != 0) {
        return;
    }
    PageWindow *record = FindPage(par->task, 0);
    // Where the other statements report a bad page, this one just draws nothing.
    if (!record || !record->hot || !record->window || !record->page->bitmap) {
        return;
    }
    HDC dc = GetDC(record->window);
    // PALETTEINDEX colours refer to the palette selected in the DC, so the page's palette has to
    // be selected and realized before the first pixel. The old one goes back before the DC is
    // released.
    HPALETTE old = SelectPalette(dc, record->page->palette, FALSE);
    RealizePalette(dc);
    POINT origin = PageOrigin(record, 0, 0);
    int width = PageWidth(record->page), height = PageHeight(record->page);
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            int value = GetHot(record->hot, x, y);
            // Negative values all share index 65535, the largest that fits the macro's 16 bits.
            SetPixel(dc, origin.x + x, origin.y + y, PALETTEINDEX(value < 0 ? 65535 : value));
        }
    }
    SelectPalette(dc, old, FALSE);
    ReleaseDC(record->window, dc);
}

static const Keyword Entries[] = {
    {"HOT.", StatementHot},        {"XH", StatementSecondHot},     {"HOTB", StatementHotBlock},
    {"HOTS", StatementHotSave},    {"HOTL", StatementHotRestore},  {"HOTR", StatementHotRectangle},
    {"KI", StatementKill},         {"XK", StatementKillToSecond},  {"CUR", StatementCursor},
    {"XCU", StatementSoftCursor},  {"DEF.", StatementDefine},      {"DEFC", StatementDefine},
    {"GE", StatementGet},          {"XX", StatementShowHot},
};
// A const object is local to its file in C++ unless declared extern, which the users of this table
// need.
extern const KeywordTable HotKeywords = {Entries, sizeof Entries / sizeof Entries[0]};
