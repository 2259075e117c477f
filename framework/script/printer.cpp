// PRINTER: one printer job per task.  The job maps a page area in
// millimetres to a logical coordinate system of the script's choice and
// draws lines, boxes, text, word-wrapped text blocks and copies of pages.
// While a printer operation runs, the task's modal flag holds its timers
// and events back: the abort procedure dispatches window messages.
#include "printer.h"
#include "fonts.h"
#include <ctype.h>
#include <stdio.h>
#include <string.h>

// Runs a printer job for a script task, from opening the printer to ending the document. PRINTER O
// creates the printer DC and the job and stores both in the task; the drawing statements read
// their arguments first and then work through WithJob, which does nothing without an open job.
// Drawing uses the logical coordinates that PrinterSetArea installs after each page start. Block
// text is collected in the job instead and drawn by PrinterFlushBlock, which a new block, a new
// page and the end of the job call too.
BOOL RunPrintDialog(PRINTDLGA *dialog);  // the kernel's print dialog (replaceable)

static int WINAPI SystemPageSize(HDC dc, int32_t *size) { return GetPrinterPageSize(dc, size); }
// PrinterSetArea divides these pixel counts by the millimetres from pageSize, so both procedures
// have to measure the same area of the sheet.
static void WINAPI SystemResolution(HDC dc, int32_t *pixels)
{
    pixels[0] = GetDeviceCaps(dc, HORZRES);
    pixels[1] = GetDeviceCaps(dc, VERTRES);
}

const PrinterDocumentProcs SystemPrinterDocument = {
    StartDocA, EndDoc, StartPage, EndPage, SetAbortProc, SystemPageSize, SystemResolution,
};
// Document calls and page metrics go through this copy, but drawing calls GDI directly, so a
// replacement still needs a DC that GDI can draw on.
PrinterDocumentProcs PrinterDocument = SystemPrinterDocument;

// --- The job -----------------------------------------------------------------------

// Cancelled or failed jobs answer 0; otherwise the waiting messages of the
// thread are dispatched and the job goes on.
static BOOL CALLBACK PrinterAbort(HDC, int code)
{
    if (code != 0 && code != SP_OUTOFDISK) {
        return FALSE;
    }
    // A dispatched window procedure may throw. The exception is stopped here because it must not
    // unwind through the printing system that called this procedure; the job then goes on.
    try {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    } catch (...) {
    }
    return TRUE;
}

void PrinterSetArea(PrinterJob *job)
{
    int32_t size[2] = {0, 0}, pixels[2] = {0, 0};
    PrinterDocument.pageSize(job->dc, size);
    PrinterDocument.resolution(job->dc, pixels);
    // Without a page size the DC keeps its present mapping and clipping, and the divisions below
    // cannot meet a zero.
    if (size[0] <= 0 || size[1] <= 0) {
        return;
    }
    const int32_t *a = job->area;
    // Millimetres become device pixels: on a page 200 mm and 4000 pixels wide, a left edge of 10
    // mm gives 10 * 4000 / 200 = 200. The product is formed in 64 bits so that it cannot overflow
    // before the division.
    int left = (int)((int64_t)a[0] * pixels[0] / size[0]);
    int top = (int)((int64_t)a[1] * pixels[1] / size[1]);
    int width = (int)((int64_t)a[2] * pixels[0] / size[0]);
    int height = (int)((int64_t)a[3] * pixels[1] / size[1]);
    // The extents set below take effect in a mode that allows them, so this comes first. The
    // anisotropic mode lets x and y have different scales.
    SetMapMode(job->dc, MM_ANISOTROPIC);
    // The clip region is in device pixels, unlike the coordinates of later drawing. SelectClipRgn
    // works with a copy, so the region can be deleted at once.
    HRGN clip = CreateRectRgn(left, top, left + width, top + height);
    SelectClipRgn(job->dc, clip);
    DeleteObject(clip);
    SetViewportOrgEx(job->dc, left, top, nullptr);
    // The logical size a[4] by a[5] is spread over the area's pixels: with a[4] = 1000 and a width
    // of 2000 pixels, logical x 500 lies 1000 pixels right of the area's left edge.
    SetWindowExtEx(job->dc, a[4], a[5], nullptr);
    SetViewportExtEx(job->dc, width, height, nullptr);
}

// Returns null if the document does not start; the job's memory is then freed, but the DC still
// belongs to the caller. On success the first page is open and its coordinates are set.
static PrinterJob *PrinterJobStart(HDC dc, const int32_t area[6])
{
    PrinterJob *job = (PrinterJob *)Malloc(sizeof(PrinterJob));
    job->dc = dc;
    job->colour = 0;
    job->font = (HFONT)GetStockObject(SYSTEM_FONT);
    memcpy(job->area, area, sizeof job->area);
    snprintf(job->documentName, sizeof job->documentName, "Tessel %lu", (unsigned long)GetTickCount());
    job->document.cbSize = sizeof job->document;
    // The document description points into the job itself, so the job has to stay at its address.
    job->document.lpszDocName = job->documentName;
    if (PrinterDocument.startDoc(dc, &job->document) <= 0) {
        Free(job);
        return nullptr;
    }
    PrinterDocument.setAbortProc(dc, PrinterAbort);
    PrinterDocument.startPage(dc);
    PrinterSetArea(job);
    return job;
}

static void PrinterJobEnd(PrinterJob *job)
{
    // The pending block has to be drawn while its page is still open. The job's memory and the DC
    // are left to EndTaskJob.
    PrinterFlushBlock(job);
    PrinterDocument.endPage(job->dc);
    PrinterDocument.endDoc(job->dc);
    DeleteObject(job->font);  // the stock system font ignores this
}

// Ends the task's job and deletes the printer's DC.
static void EndTaskJob(Task *task)
{
    // The job goes first, because ending it still draws on this DC. The cleared pointers make a
    // second call do nothing.
    if (task->printerJob) {
        PrinterJobEnd(task->printerJob);
        Free(task->printerJob);
        task->printerJob = nullptr;
    }
    if (task->printerDC) {
        DeleteDC(task->printerDC);
        task->printerDC = nullptr;
    }
}

void PrinterNewPage(PrinterJob *job)
{
    // The block is drawn on the page that is ending. The flush also clears its rectangle, so the
    // new page has no block until PrinterSetBlock is called again.
    PrinterFlushBlock(job);
    PrinterDocument.endPage(job->dc);
    PrinterDocument.startPage(job->dc);
    PrinterSetArea(job);
}

// The job's font, colours and modes for one drawing; the displaced font
// comes back afterwards.
struct PreparedDC {
    // The displaced font is kept in the job's one savedFont field, so two of these must not be
    // alive for the same job: the second would overwrite the DC's own font with the job's. Giving
    // the font back also leaves job->font unselected between drawings, so that it can be deleted.
    explicit PreparedDC(PrinterJob *job) : job(job)
    {
        job->savedFont = (HFONT)SelectObject(job->dc, job->font);
        SetStretchBltMode(job->dc, COLORONCOLOR);
        SetTextColor(job->dc, job->colour);
        SetBkMode(job->dc, TRANSPARENT);
    }
    ~PreparedDC() { SelectObject(job->dc, job->savedFont); }
    PrinterJob *job;
};

// A solid pen of the job colour (or none) and a solid brush (or none) with
// the drawing mode, for one line or rectangle.
static void DrawShape(PrinterJob *job, int x1, int y1, int x2, int y2, int32_t mode, int shape)
{
    PreparedDC prepared(job);
    HDC dc = job->dc;
    // Shape 0 is a line, 1 a frame and 2 a filled box without an outline. The pen width of 1
    // counts in logical units, so its thickness on paper follows the scale of the area.
    HPEN pen = shape == 2 ? (HPEN)GetStockObject(NULL_PEN) : CreatePen(PS_SOLID, 1, job->colour);
    HBRUSH brush = shape == 2 ? CreateSolidBrush(job->colour) : (HBRUSH)GetStockObject(NULL_BRUSH);
    HGDIOBJ oldPen = SelectObject(dc, pen), oldBrush = SelectObject(dc, brush);
    int oldMode = SetROP2(dc, RasterMode(mode));
    if (shape == 0) {
        MoveToEx(dc, x1, y1, nullptr);
        // LineTo stops short of the end point x2, y2 itself.
        LineTo(dc, x2, y2);
    } else {
        Rectangle(dc, x1, y1, x2, y2);
    }
    // The former objects are selected again before the deletes, because GDI does not delete a pen
    // or brush that is still selected in a DC.
    SetROP2(dc, oldMode);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(pen);    // stock objects ignore this
    DeleteObject(brush);
}

void PrinterLine(PrinterJob *job, int x1, int y1, int x2, int y2, int32_t mode) { DrawShape(job, x1, y1, x2, y2, mode, 0); }
void PrinterFrame(PrinterJob *job, int x1, int y1, int x2, int y2, int32_t mode) { DrawShape(job, x1, y1, x2, y2, mode, 1); }
void PrinterBox(PrinterJob *job, int x1, int y1, int x2, int y2, int32_t mode) { DrawShape(job, x1, y1, x2, y2, mode, 2); }

void PrinterText(PrinterJob *job, int x, int y, int alignment, const char *text)
{
    PreparedDC prepared(job);
    for (const char *line = text;;) {
        const char *end = strchr(line, '\n');
        int length = end ? (int)(end - line) : (int)strlen(line);
        SIZE extent = {0, 0};
        GetTextExtentPoint32A(job->dc, line, length, &extent);
        TextOutA(job->dc, TextAlignX(x, extent.cx, job->alignmentWidth, alignment), y, line, length);
        y += extent.cy + 1;
        if (!end) {
            break;
        }
        line = end + 1;
    }
}

void PrinterSetBlock(PrinterJob *job, int left, int top, int right, int bottom, int format)
{
    // The previous block has to be drawn with its own rectangle and format before they are
    // replaced. Text appended while no block was set is dropped by the same call.
    PrinterFlushBlock(job);
    SetRect(&job->blockRect, left, top, right, bottom);
    job->blockFormat = format;
}

void PrinterAppendBlockText(PrinterJob *job, const char *text)
{
    // Text beyond the limit is cut off: with 10200 bytes collected, a piece of 100 bytes adds 40.
    // The terminating zero still fits at index 10240, because the buffer is four bytes longer than
    // the limit.
    size_t length = strlen(text);
    size_t room = PRINTER_BLOCK_TEXT - (size_t)job->blockLength;
    if (length > room) {
        length = room;
    }
    memcpy(job->blockText + job->blockLength, text, length);
    job->blockLength += (int32_t)length;
    job->blockText[job->blockLength] = 0;
}

void PrinterFlushBlock(PrinterJob *job)
{
    // The block is drawn with the colour and font the job has now, not those at the time of
    // appending, so COL or FO before the flush changes the whole block. The reset below also runs
    // without a rectangle, and a second call draws nothing.
    if (!IsRectEmpty(&job->blockRect)) {
        static const UINT Formats[3] = {DT_LEFT, DT_CENTER, DT_RIGHT};
        PreparedDC prepared(job);
        DrawTextA(job->dc, job->blockText, job->blockLength, &job->blockRect,
                  DT_WORDBREAK | Formats[job->blockFormat >= 0 && job->blockFormat <= 2 ? job->blockFormat : 0]);
    }
    job->blockLength = 0;
    job->blockText[0] = 0;
    SetRectEmpty(&job->blockRect);
}

void PrinterDrawPage(PrinterJob *job, int x, int y, int w, int h, Page *page, int sx, int sy, int sw, int sh)
{
    if (!page->bitmap) {
        return;
    }
    BITMAP shape = {};
    GetObjectA(page->bitmap, sizeof shape, &shape);
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colours[256];
    } info = {};
    // Pages of more than 8 bits per pixel are fetched as 24-bit colour, the others as 8-bit
    // indexes with the 256-entry table in info.
    int bits = shape.bmBitsPixel > 8 ? 24 : 8;
    info.header = {sizeof(BITMAPINFOHEADER), shape.bmWidth, shape.bmHeight, 1, (WORD)bits, BI_RGB};
    // Rows of a DIB are padded to four bytes: 101 pixels of 24 bits take 303 bytes, and the stride
    // becomes 304.
    uint32_t stride = ((uint32_t)shape.bmWidth * bits / 8 + 3) & ~3u;
    uint8_t *pixels = (uint8_t *)Malloc(stride * (uint32_t)shape.bmHeight);
    {
        // The bottom-up copy, 8-bit pixels under the page's palette.
        PageDC hold(page);
        HDC dc = CreateCompatibleDC(hold.dc);
        HPALETTE palette = page->palette ? page->palette : PaletteHandle(page->paletteSlot);
        HPALETTE oldPalette = palette ? SelectPalette(dc, palette, FALSE) : nullptr;
        GetDIBits(dc, page->bitmap, 0, (UINT)shape.bmHeight, pixels, (BITMAPINFO *)&info, DIB_RGB_COLORS);
        if (oldPalette) {
            SelectPalette(dc, oldPalette, FALSE);
        }
        DeleteDC(dc);
    }
    PreparedDC prepared(job);
    // The rows are stored bottom-up, so the source y is counted from the bottom edge: for a bitmap
    // 200 high, sy = 10 and sh = 50 give 200 - 10 - 50 = 140.
    StretchDIBits(job->dc, x, y, w, h, sx, shape.bmHeight - sy - sh, sw, sh, pixels, (BITMAPINFO *)&info,
                  DIB_RGB_COLORS, SRCCOPY);
    Free(pixels);
}

// --- Statements ------------------------------------------------------------------------

// The modal flag while a printer operation runs.
typedef ModalDialog PrinterBusy;

// PRINTER O left, top, width, height, logical width, logical height [, orientation] [-> result]
static void StatementPrinterOpen(Par *par)
{
    Task *task = par->task;
    int32_t area[6];
    area[0] = EvalInt(par);
    for (int i = 1; i < 6; i++) {
        area[i] = NextInt(par);
    }
    // A negative value asks for the print dialog, 0 to 2 go to GetPrinterDC, and larger values
    // count as 0.
    int32_t choice = OptionalInt(par, 0);
    if (choice > 2) {
        choice = 0;
    }
    {
        PrinterBusy busy(task);
        HDC dc = nullptr;
        if (choice < 0) {
            PRINTDLGA dialog = {};
            dialog.lStructSize = sizeof dialog;
            dialog.hwndOwner = task->pages[0].window;
            dialog.Flags = PD_RETURNDC | PD_NOSELECTION | PD_NOPAGENUMS | PD_USEDEVMODECOPIES;
            // The dialog answers before the old job is touched, so cancelling it leaves an open
            // job as it was. With a choice of 0 to 2 the old job is ended first, even if
            // GetPrinterDC then supplies nothing.
            if (RunPrintDialog(&dialog)) {
                dc = dialog.hDC;
            }
            // The dialog allocates these two blocks and leaves them to the caller; the DC it
            // returned does not depend on them.
            if (dialog.hDevMode) {
                GlobalFree(dialog.hDevMode);
            }
            if (dialog.hDevNames) {
                GlobalFree(dialog.hDevNames);
            }
        }
        // A new job never leaves the old one open.
        if (choice >= 0 || dc) {
            EndTaskJob(task);
        }
        if (choice >= 0) {
            dc = GetPrinterDC(choice);
        }
        if (dc) {
            task->printerDC = dc;
            task->printerJob = PrinterJobStart(dc, area);
            if (!task->printerJob) {
                DeleteDC(dc);
                task->printerDC = nullptr;
            }
        }
    }
    StoreResult(par, task->printerDC ? 1 : 0);
}

static void StatementPrinterClose(Par *par)
{
    PrinterBusy busy(par->task);
    EndTaskJob(par->task);
}

// Runs a drawing of the open job with the modal flag set; nothing without a job.
template <typename Drawing>
static void WithJob(Par *par, Drawing drawing)
{
    // Callers evaluate their arguments before this test, so a statement is read in the same way
    // with and without a job.
    if (PrinterJob *job = par->task->printerJob) {
        PrinterBusy busy(par->task);
        drawing(job);
    }
}

static void StatementPrinterPage(Par *par)
{
    WithJob(par, [](PrinterJob *job) { PrinterNewPage(job); });
}

// Four integers and an optional drawing mode.
struct Shape {
    // For L, c and d are the end point; for R and B they are width and height; for PL they stay 0.
    int32_t a, b, c, d, mode;
};
static Shape ReadShape(Par *par, bool twoOnly)
{
    Shape s = {};
    s.a = EvalInt(par);
    s.b = NextInt(par);
    if (!twoOnly) {
        s.c = NextInt(par);
        s.d = NextInt(par);
    }
    s.mode = OptionalInt(par, 0);
    return s;
}

static void StatementPrinterLine(Par *par)
{
    Shape s = ReadShape(par, false);
    WithJob(par, [&](PrinterJob *job) { PrinterLine(job, s.a, s.b, s.c, s.d, s.mode); });
}

static void StatementPrinterRectangle(Par *par)
{
    Shape s = ReadShape(par, false);
    // Width and height become the opposite corner: 10, 20, 30, 40 gives a frame from (10, 20) to
    // (40, 60).
    WithJob(par, [&](PrinterJob *job) { PrinterFrame(job, s.a, s.b, s.a + s.c, s.b + s.d, s.mode); });
}

static void StatementPrinterBox(Par *par)
{
    Shape s = ReadShape(par, false);
    WithJob(par, [&](PrinterJob *job) { PrinterBox(job, s.a, s.b, s.a + s.c, s.b + s.d, s.mode); });
}

static void StatementPrinterPoint(Par *par)
{
    Shape s = ReadShape(par, true);
    WithJob(par, [&](PrinterJob *job) { PrinterBox(job, s.a, s.b, s.a + 1, s.b + 1, s.mode); });
}

// PRINTER PR x, y [, alignment], format [, values ...]
static void StatementPrinterText(Par *par)
{
    int32_t x = EvalInt(par);
    int32_t y = NextInt(par);
    ReadComma(par, true);
    char text[TEXT_ARGUMENT];
    int32_t alignment = ReadAlignedText(par, text);
    WithJob(par, [&](PrinterJob *job) { PrinterText(job, x, y, alignment, text); });
}

// PRINTER T alignment, x, y, width
static void StatementPrinterBlock(Par *par)
{
    char alignment[TEXT_ARGUMENT];
    ReadStringArgument(par, alignment, false);
    int32_t x = NextInt(par);
    int32_t y = NextInt(par);
    int32_t width = NextInt(par);
    char c = (char)toupper((uint8_t)alignment[0]);
    // A first letter other than R or C, in either case, means left, and so does an empty text.
    int format = c == 'R' ? 2 : c == 'C' ? 1 : 0;
    // The bottom of 32767 leaves the block open downwards, while lines wrap at the right edge. A
    // width of 1 makes right equal to left, which is an empty rectangle, so the text of such a
    // block is dropped.
    WithJob(par, [&](PrinterJob *job) { PrinterSetBlock(job, x, y, x + width - 1, 32767, format); });
}

// PRINTER ? A array, index | F format, values | value [, value ...] | nothing
static void StatementPrinterAppend(Par *par)
{
    Task *task = par->task;
    char text[TEXT_ARGUMENT * 2] = "";
    SkipBlanks(par);
    // Clearing bit 0x20 turns 'a' into 'A'. The letter is an option if a blank or tab follows it:
    // "A 1, 2" names an array element, while "A+1" is an expression.
    char c = (char)(*par->cursor & ~0x20);
    char after = par->cursor[1];
    if (!MoreArguments(par)) {
        // Items are joined with nothing between or after them, so a line break in the block comes
        // from this bare form or from the texts themselves.
        strcpy(text, "\n");
    } else if ((c == 'A' || c == 'F') && (after == ' ' || after == '\t')) {
        par->cursor++;
        if (c == 'F') {
            FormatScriptText(par, text);
        } else {
            int32_t number = ReadArrayNumber(par);
            int32_t index = NextInt(par);
            Array *array = task->arrays[number];
            // A negative index is refused before the cast, which would turn -1 into 4294967295.
            if (!array || index < 0 || !array->cls->getString(array, (uint32_t)index, text, TEXT_ARGUMENT)) {
                RaiseScriptError(1, "Array %d: Illegal index %d", number, index);
            }
        }
    } else {
        do {
            char piece[TEXT_ARGUMENT];
            if (NextArgumentKind(par) == ARG_STRING) {
                ReadStringArgument(par, piece, false);
            } else {
                int32_t integer;
                double real;
                if (EvalArgument(par, &integer, &real)) {
                    snprintf(piece, sizeof piece, "%g", real);
                } else {
                    snprintf(piece, sizeof piece, "%ld", (long)integer);
                }
            }
            // The bound is the room left without the terminating zero, so a long list is cut off
            // at the end of text.
            strncat(text, piece, sizeof text - strlen(text) - 1);
        } while (ReadComma(par, false));
    }
    WithJob(par, [&](PrinterJob *job) { PrinterAppendBlockText(job, text); });
}

static void StatementPrinterFlush(Par *par)
{
    WithJob(par, [](PrinterJob *job) { PrinterFlushBlock(job); });
}

// PRINTER COL red, green, blue | 0xRRGGBB
static void StatementPrinterColour(Par *par)
{
    int32_t first = EvalInt(par);
    COLORREF colour;
    if (ReadComma(par, false)) {
        int32_t green = EvalInt(par);
        int32_t blue = NextInt(par);
        colour = PALETTERGB(first & 0xFF, green & 0xFF, blue & 0xFF);
    } else {
        // A single number holds red in its high byte, whereas a COLORREF holds it in the low one:
        // 0xFF8000 gives red 255, green 128, blue 0 and is stored as 0x0080FF.
        colour = RGB((first >> 16) & 0xFF, (first >> 8) & 0xFF, first & 0xFF);
    }
    if (PrinterJob *job = par->task->printerJob) {
        job->colour = colour;
    }
}

// PRINTER FO face, width, height, weight step, italic, underline
static void StatementPrinterFont(Par *par)
{
    FontArguments f;
    ReadFontArguments(par, f);
    PrinterJob *job = par->task->printerJob;
    if (!job) {
        return;
    }
    HFONT font = CreateScriptFont(f.face, f.width, f.height, f.step, f.italic, f.underline);
    // The old font can be deleted here because PreparedDC has taken it out of the DC after the
    // last drawing.
    DeleteObject(job->font);
    job->font = font;
}

// PRINTER COP x, y, width, height, page [, sx, sy [, sw, sh]]
static void StatementPrinterCopyPage(Par *par)
{
    int32_t x = EvalInt(par);
    int32_t y = NextInt(par);
    int32_t w = NextInt(par);
    int32_t h = NextInt(par);
    int32_t number = NextInt(par);
    // Without source values the copy starts at the page's top left corner and takes as many page
    // pixels as the target has logical units.
    int32_t sx = 0, sy = 0, sw = w, sh = h;
    if (ReadComma(par, false)) {
        sx = EvalInt(par);
        sy = NextInt(par);
        if (ReadComma(par, false)) {
            sw = EvalInt(par);
            sh = NextInt(par);
        }
    }
    PageWindow *record = FindPage(par->task, number);
    if (!record || record->check != PAGE_WINDOW_CHECK || !record->page || !record->page->bitmap) {
        return;
    }
    WithJob(par, [&](PrinterJob *job) { PrinterDrawPage(job, x, y, w, h, record->page, sx, sy, sw, sh); });
}

// PRINTER S [orientation] -> width, height
static void StatementPrinterSize(Par *par)
{
    int32_t orientation = 0;
    // The arrow decides whether an orientation was given: if it comes first, the orientation stays
    // 0; otherwise the number is read and the arrow is then required.
    if (!ReadArrow(par, false)) {
        orientation = EvalInt(par);
        ReadArrow(par, true);
    }
    NumericTarget width = ReadNumericTarget(par);
    ReadComma(par, true);
    NumericTarget height = ReadNumericTarget(par);
    if (orientation < 0 || orientation > 2) {
        orientation = 0;
    }
    // Both targets receive -1 if no information context can be had. The query needs no open job
    // and leaves an open one alone.
    int32_t size[2] = {-1, -1};
    {
        PrinterBusy busy(par->task);
        if (HDC ic = GetPrinterIC(orientation)) {
            PrinterDocument.pageSize(ic, size);
            DeleteDC(ic);
        }
    }
    AssignInt(width, size[0]);
    AssignInt(height, size[1]);
}

static const Keyword PrinterEntries[] = {
    {"O", StatementPrinterOpen},     {"CL", StatementPrinterClose},   {"PA", StatementPrinterPage},
    {"L", StatementPrinterLine},     {"R", StatementPrinterRectangle}, {"B", StatementPrinterBox},
    {"PL", StatementPrinterPoint},   {"PR", StatementPrinterText},    {"T", StatementPrinterBlock},
    {"?", StatementPrinterAppend},   {"FL", StatementPrinterFlush},   {"COL", StatementPrinterColour},
    {"FO", StatementPrinterFont},    {"COP", StatementPrinterCopyPage}, {"S", StatementPrinterSize},
};
static void StatementPrinter(Par *par)
{
    DispatchGroup(par, "PRINTER", {PrinterEntries, sizeof PrinterEntries / sizeof PrinterEntries[0]});
}

static const Keyword Entries[] = {{"PRINTER", StatementPrinter}};
extern const KeywordTable PrinterKeywords = {Entries, sizeof Entries / sizeof Entries[0]};
