// The printer job behind the PRINTER statements.
#ifndef SCRIPT_PRINTER_H
#define SCRIPT_PRINTER_H

#include "script.h"

enum { PRINTER_BLOCK_TEXT = 10240 };

struct PrinterJob {
    HDC dc;
    COLORREF colour;         // drawing and text colour, black at first
    HFONT font;              // the stock system font at first
    int32_t alignmentWidth;  // width aligned text is placed in; stays 0
    RECT blockRect;          // the current text block, empty for none
    char blockText[PRINTER_BLOCK_TEXT + 4];
    int32_t blockLength;
    int32_t blockFormat;     // 0 left, 1 centred, 2 right
    int32_t area[6];         // left, top, width, height (mm), logical width, height
    HFONT savedFont;         // the DC's font while the job's is selected
    DOCINFOA document;
    char documentName[32];   // "Tessel <milliseconds>"
};
static_assert(offsetof(PrinterJob, blockRect) == 16, "PrinterJob layout");
static_assert(offsetof(PrinterJob, blockLength) == 32 + PRINTER_BLOCK_TEXT + 4, "PrinterJob layout");
static_assert(offsetof(PrinterJob, area) == 32 + PRINTER_BLOCK_TEXT + 12, "PrinterJob layout");
static_assert(offsetof(PrinterJob, document) == 32 + PRINTER_BLOCK_TEXT + 40, "PrinterJob layout");
static_assert(sizeof(DOCINFOA) == 20, "DOCINFO layout");

// The printing system's document calls and page metrics; tests replace
// them to record a job on a bitmap.
struct PrinterDocumentProcs {
    int(WINAPI *startDoc)(HDC dc, const DOCINFOA *document);
    int(WINAPI *endDoc)(HDC dc);
    int(WINAPI *startPage)(HDC dc);
    int(WINAPI *endPage)(HDC dc);
    int(WINAPI *setAbortProc)(HDC dc, ABORTPROC procedure);
    int(WINAPI *pageSize)(HDC dc, int32_t *millimetres);  // width, height
    void(WINAPI *resolution)(HDC dc, int32_t *pixels);    // horizontal, vertical
};
extern PrinterDocumentProcs PrinterDocument;
extern const PrinterDocumentProcs SystemPrinterDocument;

void PrinterSetArea(PrinterJob *job);
void PrinterNewPage(PrinterJob *job);
void PrinterLine(PrinterJob *job, int x1, int y1, int x2, int y2, int32_t mode);
void PrinterFrame(PrinterJob *job, int x1, int y1, int x2, int y2, int32_t mode);
void PrinterBox(PrinterJob *job, int x1, int y1, int x2, int y2, int32_t mode);
void PrinterText(PrinterJob *job, int x, int y, int alignment, const char *text);
void PrinterSetBlock(PrinterJob *job, int left, int top, int right, int bottom, int format);
void PrinterAppendBlockText(PrinterJob *job, const char *text);
void PrinterFlushBlock(PrinterJob *job);
void PrinterDrawPage(PrinterJob *job, int x, int y, int w, int h, Page *page, int sx, int sy, int sw, int sh);

#endif
