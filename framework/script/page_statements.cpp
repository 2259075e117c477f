// The PAGE statement and its sub-words, and the other statements of the
// letter P: pictures, pixels, text at a position, saved pages and
// backgrounds, bringing all pages up to date, and single bytes of the
// numbered memory blocks.
#include "script.h"
#include <string.h>

// An optional page number: the current page when the statement ends here.
static int32_t OptionalPage(Par *par) { return MoreArguments(par) && *par->cursor != ',' ? EvalInt(par) : 0; }

// A page that must have a window.
static PageWindow *WindowPage(Par *par, const char *name, int32_t number)
{
    PageWindow *record = NamedPage(par->task, name, number);
    // The callers hand record->window straight to Windows functions and rely on this check.
    if (!record->window) {
        ReportBadPage(par->task, name, number);
    }
    return record;
}

static void SetCurrent(Task *task, PageWindow *record)
{
    // PAGE and CURCOLOR are script variables that must change together. The page's colour is
    // converted by UncorrectColour before the script sees it.
    VarSetInt(task, "PAGE", record->number);
    VarSetInt(task, "CURCOLOR", UncorrectColour(task, record->page->colour));
}

static void SubClose(Par *par)
{
    Task *task = par->task;
    int32_t number = EvalInt(par);
    PageWindow *record = NamedPage(task, "PAGE CLOSE", number);
    // Page number 0 stands for the current page. The comparison is made before the page is closed,
    // so the answer cannot depend on what closing does; afterwards the first page takes over as
    // current.
    bool current = record == FindPage(task, 0);
    ClosePageWindow(record);
    if (current) {
        SetCurrent(task, &task->pages[0]);
    }
}

static void SubHide(Par *par)
{
    Task *task = par->task;
    PageWindow *record = WindowPage(par, "PAGE HIDE", OptionalPage(par));
    // Hiding the active window makes Windows activate another one of its own choosing, so in
    // full-window mode the first page's window is activated beforehand.
    if (task->fullWindow && GetActiveWindow() == record->window) {
        SetActiveWindow(task->pages[0].window);
    }
    ShowWindow(record->window, SW_HIDE);
}

static void ShowAs(Par *par, const char *name, int how)
{
    PageWindow *record = WindowPage(par, name, OptionalPage(par));
    // A page without a picture, or page 1 in full-window mode, is passed over without an error.
    if (!record->page->bitmap || (record->number == 1 && par->task->fullWindow)) {
        return;
    }
    ShowWindow(record->window, how);
}

static void SubMaximise(Par *par) { ShowAs(par, "PAGE MAX", SW_SHOWMAXIMIZED); }
static void SubNormal(Par *par) { ShowAs(par, "PAGE NORM", SW_RESTORE); }

static void SubMode(Par *par)
{
    Task *task = par->task;
    int32_t mode = EvalInt(par);
    DWORD version = GetVersion();
    // The high bit of GetVersion is set on Win32s and also on Windows 95, so the major version
    // must be below 4 as well. Mode 0 is accepted everywhere.
    if (mode != 0 && (version & 0x80000000) && LOBYTE(LOWORD(version)) < 4) {
        RaiseScriptError(1, "Page mode 1 is not available under Win32s");
    }
    // The mode applies to the whole task: each page is closed before its mode changes, so no
    // picture made for the former mode stays open under the new one.
    for (PageWindow &record : task->pages) {
        ClosePageWindow(&record);
        PageSetMode(record.page, mode);
    }
}

// The colours of a GDI palette as a kernel LOGPALETTE block.
static LOGPALETTE *PaletteBlock(HPALETTE palette)
{
    // For a palette, GetObject fills in a WORD with the number of entries. If it fails, the count
    // stays 0 and the block describes an empty palette.
    WORD count = 0;
    GetObjectA(palette, sizeof count, &count);
    LOGPALETTE *colours = (LOGPALETTE *)Malloc(sizeof(LOGPALETTE) + 256 * sizeof(PALETTEENTRY));
    colours->palVersion = 0x300;
    // The block has room for 256 entries, so a larger palette is cut off there. SubOpen passes the
    // block to OpenPage and does not free it itself.
    colours->palNumEntries = count > 256 ? 256 : count;
    GetPaletteEntries(palette, 0, colours->palNumEntries, colours->palPalEntry);
    return colours;
}

static void SubOpen(Par *par)
{
    Task *task = par->task;
    int32_t number = EvalInt(par);
    int32_t width = NextInt(par), height = NextInt(par);
    // Without this argument the palette comes from the current page, through number 0. If FindPage
    // finds no page, the system's default palette is used.
    int32_t paletteNumber = OptionalInt(par, 0);
    PageWindow *record = NamedPage(task, "PAGE OPEN", number);
    PageWindow *source = FindPage(task, paletteNumber);
    HPALETTE palette = source ? source->page->palette : (HPALETTE)GetStockObject(DEFAULT_PALETTE);
    OpenPage(record, width, height, PaletteBlock(palette));
}

// [page "->"]: the page before the arrow, or the current page.
static int32_t PageBeforeArrow(Par *par)
{
    // An arrow straight away means that no page was named. Otherwise a number is read and the
    // arrow after it is required, so "-> a" and "3 -> a" are both accepted.
    if (ReadArrow(par, false)) {
        return 0;
    }
    int32_t number = EvalInt(par);
    ReadArrow(par, true);
    return number;
}

static void SubPosition(Par *par)
{
    int32_t number = PageBeforeArrow(par);
    PageWindow *record = WindowPage(par, "PAGE POS", number);
    RECT frame;
    GetWindowRect(record->window, &frame);
    // These are screen coordinates of the whole window, frame included, and right and bottom are
    // edges, not sizes.
    const int32_t values[4] = {frame.left, frame.top, frame.right, frame.bottom};
    for (int i = 0; i < 4; i++) {
        if (i) {
            // All four targets are required, with a comma before each but the first. SubSize, in
            // contrast, lets its second target be left out.
            ReadComma(par, true);
        }
        AssignInt(ReadNumericTarget(par), values[i]);
    }
}

static void SubSet(Par *par)
{
    int32_t number = EvalInt(par);
    PageWindow *record = NamedPage(par->task, "PAGE SET", number);
    // The test is for a picture, not a window, so a page that is not shown can still be made
    // current.
    if (!record->page->bitmap) {
        RaiseScriptError(1, "%d: page does not exist", number);
    }
    SetCurrent(par->task, record);
}

static void SubShow(Par *par)
{
    int32_t number = OptionalPage(par);
    // -1 in x or width tells ShowPageWindow that the pair was not given. A size can only follow a
    // position: "2, 10, 20" passes x = 10, y = 20, width = -1 and height = 0.
    int32_t x = -1, y = 0, width = -1, height = 0;
    if (ReadComma(par, false)) {
        x = EvalInt(par);
        y = NextInt(par);
        if (ReadComma(par, false)) {
            width = EvalInt(par);
            height = NextInt(par);
        }
    }
    ShowPageWindow(WindowPage(par, "PAGE SHOW", number), x, y, width, height);
}

// A page without a picture measures 0 by 0.
static void SubSize(Par *par)
{
    int32_t number = PageBeforeArrow(par);
    PageWindow *record = NamedPage(par->task, "PAGE SIZE", number);
    int32_t width = 0, height = 0;
    if (record->page->bitmap) {
        width = PageWidth(record->page);
        height = PageHeight(record->page);
        // The script receives the size in its own units, while the page keeps pixels; the 0 by 0
        // of an empty page needs no conversion.
        ScaleToScript(par->task, &width, &height);
    }
    AssignInt(ReadNumericTarget(par), width);
    if (ReadComma(par, false)) {
        AssignInt(ReadNumericTarget(par), height);
    }
}

// M and S each begin several words, so these entries need a second letter. A new sub-word must
// remain distinguishable from the ones listed.
static const Keyword PageEntries[] = {
    {"C", SubClose}, {"H", SubHide},  {"MA", SubMaximise}, {"MO", SubMode}, {"N", SubNormal},
    {"O", SubOpen},  {"P", SubPosition}, {"SE", SubSet},   {"SH", SubShow}, {"SI", SubSize},
};
static const KeywordTable PageGroup = {PageEntries, sizeof PageEntries / sizeof PageEntries[0]};

static void StatementPage(Par *par) { DispatchGroup(par, "PAGE", PageGroup); }

// --- The other P statements ----------------------------------------------------------------

static void StatementFlushAll(Par *par)
{
    Task *task = par->task;
    FlushAllPages(task);
    UpdatePageWindows(task);
}

static void StatementRestoreBackground(Par *par)
{
    PageWindow *record = ActivePage(par->task);
    PageRestoreBackground(record->page);
    // The page routines only draw and mark. The statements that draw on the active page follow
    // them with this call.
    FlushPageDrawing(record);
}

// PE block, offset -> variable [, variable ...]: bytes outside read as 0.
static void StatementPeek(Par *par)
{
    ScriptBlock &block = ReadBlock(par);
    int32_t offset = NextInt(par);
    ReadArrow(par, true);
    do {
        NumericTarget target = ReadNumericTarget(par);
        // The sign is tested before the cast, because -1 as an unsigned number would be
        // 4294967295. A block without data counts as entirely outside.
        bool inside = offset >= 0 && (uint32_t)offset < block.length && block.data;
        AssignInt(target, inside ? ((uint8_t *)block.data)[offset] : 0);
        // The offset advances even outside the block: starting at -1, three variables receive 0,
        // byte 0 and byte 1.
        offset++;
    } while (ReadComma(par, false));
}

// PO block, offset, value [, value ...]: bytes outside are not written.
static void StatementPoke(Par *par)
{
    ScriptBlock &block = ReadBlock(par);
    int32_t offset = NextInt(par);
    while (ReadComma(par, false)) {
        // The value is evaluated even when it will not be stored, so that the cursor moves past
        // it. Only the low 8 bits are written: 300 stores 44.
        int32_t value = EvalInt(par);
        if (offset >= 0 && (uint32_t)offset < block.length && block.data) {
            ((uint8_t *)block.data)[offset] = (uint8_t)value;
        }
        offset++;
    }
}

// The page named first unless the first argument is a picture or name.
static PageWindow *LeadingPage(Par *par, const char *name)
{
    int32_t number = 0;
    // If a picture comes first, number stays 0 and the current page is used. After an explicit
    // page number the comma is required.
    if (!PictureNext(par)) {
        number = EvalInt(par);
        ReadComma(par, true);
    }
    return NamedPage(par->task, name, number);
}

static void StatementPicture(Par *par)
{
    PageWindow *record = LeadingPage(par, "PIC");
    ScriptPicture picture;
    ReadPicture(par, picture);
    // The argument is read for both kinds of picture, so that it is consumed, but it only affects
    // one given by name.
    int32_t hot = OptionalInt(par, 1);
    if (picture.image) {
        LoadPagePicture(record, nullptr, picture.image, false);
    } else {
        LoadPagePicture(record, picture.name, nullptr, hot != 0);
    }
}

static void StatementPixel(Par *par)
{
    PageWindow *record = ActivePage(par->task);
    int32_t x, y;
    ReadPoint(par, &x, &y);
    PagePixel(record->page, x, y);
    FlushPageDrawing(record);
}

// PRINT x, y, [alignment,] formatted text.
static void StatementPrint(Par *par)
{
    PageWindow *record = ActivePage(par->task);
    int32_t x, y;
    ReadPoint(par, &x, &y);
    ReadComma(par, true);
    char text[TEXT_ARGUMENT];
    // The result goes on as the flags of PageDrawText, so a set 4 bit saves the background that
    // StatementRestoreBackground can later put back.
    int32_t alignment = ReadAlignedText(par, text);
    PageDrawText(record->page, x, y, alignment, text);
    FlushPageDrawing(record);
}

// PSAVE [page,] file [, x, y, width, height]: the rectangle in page pixels.
static void StatementPageSave(Par *par)
{
    PageWindow *record = LeadingPage(par, "PSAVE");
    char name[TEXT_ARGUMENT];
    ReadStringArgument(par, name, false);
    // These values are passed on when the statement gives no rectangle. Once a comma follows the
    // file name, all four numbers are read.
    int32_t x = -1, y = 0, width = 0, height = 0;
    if (ReadComma(par, false)) {
        x = EvalInt(par);
        y = NextInt(par);
        width = NextInt(par);
        height = NextInt(par);
    }
    PageSaveFile(record->page, x, y, width, height, name);
}

static const Keyword Entries[] = {
    {"PAG", StatementPage},    {"PAI", StatementFlushAll}, {"PAS", StatementRestoreBackground},
    {"PE", StatementPeek},     {"PI", StatementPicture},   {"PL", StatementPixel},
    {"PO", StatementPoke},     {"PRINT.", StatementPrint}, {"PS", StatementPageSave},
};
// A const object at namespace scope has internal linkage in C++ by default; `extern` makes this
// table visible to other source files, while the entries themselves stay private.
extern const KeywordTable PageKeywords = {Entries, sizeof Entries / sizeof Entries[0]};
