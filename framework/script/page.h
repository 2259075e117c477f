// Pages: the drawing objects behind the page windows, the process-wide
// palette table they share, colour correction, and the page-window records
// that tie a page to its window, hot regions and cursors.
#ifndef SCRIPT_PAGE_H
#define SCRIPT_PAGE_H

#include <windows.h>
#include <stddef.h>
#include <stdint.h>
#include "tesskern.h"

struct Task;

// --- Palette table ---------------------------------------------------------------
// Thirty reference-counted palette slots shared by every page of every task;
// byte-identical palettes share a slot.  Index -1 (a full table's answer)
// addresses a spare slot in front of slot 0 that never holds a palette.
enum { PALETTE_SLOTS = 30, MIX_MAP_SIZE = 65536 };

struct PaletteSlot {
    uint32_t useCount;  // 0: free
    HPALETTE palette;
    LOGPALETTE *logPalette;  // a kernel block owned by the slot
    uint8_t *mixMap;         // 256 x 256 nearest indices of averaged colours, or null
};
static_assert(sizeof(PaletteSlot) == 16, "PaletteSlot layout");

struct PaletteTable {
    int32_t count;
    PaletteSlot *slots;  // slots[-1] is the spare slot
};
extern PaletteTable Palettes;

int32_t PaletteAddShared(LOGPALETTE *colours);  // takes the block (also when it shares)
int32_t PaletteAddHandle(HPALETTE palette);
int32_t PaletteRelease(int32_t index);
int32_t PaletteAddRef(int32_t index);
HPALETTE PaletteHandle(int32_t index);
LOGPALETTE *PaletteColours(int32_t index);
// The slot of a valid index (0 to 29) or of -1, else null.
PaletteSlot *PaletteSlotAt(int32_t index);
void MixMapBuild(int32_t index);
void MixMapFree(int32_t index);
int MixMapLoadFile(int32_t index, const char *fileName);
int MixMapLoadResource(int32_t index, HMODULE module, const char *name);
void MixMapSave(int32_t index, const char *fileName);
void FreePaletteTable();

// --- Pages -------------------------------------------------------------------------
#define TAG_PAGE TESSEL_TAG('P', 'A', 'G', 'E')

// Result codes of the operations on two pages.
enum PageResult {
    PAGE_DONE = 0,
    PAGE_NO_BITMAP = 1,
    PAGE_NO_DESTINATION = 2,
    PAGE_NOT_A_PAGE = 3,
    PAGE_OUTSIDE = 5,
    PAGE_OVERLAP = 6,
    PAGE_NO_TARGET = 7,
};

struct DibInfo {
    BITMAPINFOHEADER header;
    RGBQUAD colours[256];
};

struct Page {
    uint32_t tag;
    Task *task;
    HBITMAP bitmap;  // null: the page is closed
    HFONT font;
    HPALETTE palette;
    COLORREF colour;
    HRGN clipRegion;
    RECT clipBox;
    int32_t paletteSlot;  // -2 none, -1 the table was full
    HBITMAP savedBackground;
    int32_t savedX, savedY;
    RECT changedRect;
    HRGN changedRegion;
    int32_t eraseOnUpdate;
    DibInfo dibInfo;
    uint8_t *dibBits;
    int32_t mode;  // 0 device-dependent bitmap, 1 8-bit DIB section
    HGDIOBJ dcSavedPalette, dcSavedBitmap, dcSavedFont;
    HDC memoryDC;
    uint32_t dcNesting;
    HotRegion *hot;  // the page window's hot regions, or null
    struct TextConsole *console;
};
static_assert(offsetof(Page, paletteSlot) == 44, "Page layout");
static_assert(offsetof(Page, dibInfo) == 84, "Page layout");
static_assert(offsetof(Page, dibBits) == 84 + 40 + 1024, "Page layout");
static_assert(offsetof(Page, memoryDC) == 1168, "Page layout");
static_assert(sizeof(Page) == 1184, "Page layout");

// Called with a picture's info header, pixels and the end of its image
// before a page takes it.
typedef void (*PictureHook)(Task *task, BITMAPINFOHEADER *info, void *pixels, const void *end);

// A bitmap file image as the pages take it: the info header and the
// pixels, each checked to lie within the image, and where the image ends.
struct Picture {
    BITMAPINFOHEADER *info;
    void *pixels;
    const void *end;
};
bool OpenPicture(void *image, Picture &picture);
// The picture's colours as a LOGPALETTE of 2 to the bit count entries;
// entries beyond its colour table (or beyond the image) stay black.
LOGPALETTE *PictureColours(const Picture &picture);

void PageInit(Page *page, Task *task);
void PageDestroy(Page *page);
int IsPage(const void *pointer);
HDC PageGetDC(Page *page);
void PageReleaseDC(Page *page, HDC dc);
void PageMarkChanged(Page *page, const RECT *rect, int32_t erase);
void PageMarkRect(Page *page, int left, int top, int right, int bottom);  // erase 0
HRGN PageTakeChanges(Page *page, RECT *rect, int32_t *erase);
void PageSetMode(Page *page, int32_t mode);
void PageClose(Page *page);
void PageCreate(Page *page, int width, int height, LOGPALETTE *colours);
int PageLoadPicture(Page *page, const char *fileName, void *image, int flags, PictureHook hook);
int PageLoadResourceBitmap(Page *page, HMODULE module, const char *name);
int PageSaveFile(Page *page, int x, int y, int width, int height, const char *fileName);
int PageWidth(const Page *page);
int PageHeight(const Page *page);

// Drawing (page_draw.cpp).
int RasterMode(int32_t scriptMode);
void PageFill(Page *page, COLORREF colour);
void PageClearBlack(Page *page);
void PageClearWhite(Page *page);
int PageDrawBitmapFile(Page *page, int x, int y, const char *fileName, int flags, void *image);
void PageDrawText(Page *page, int x, int y, int flags, const char *text);
void PageSaveBackground(Page *page, int x, int y, int width, int height);
void PageRestoreBackground(Page *page);
void PageLine(Page *page, int x1, int y1, int x2, int y2, int32_t mode);
void PageFrame(Page *page, int x1, int y1, int x2, int y2, int32_t mode);
void PageBox(Page *page, int x1, int y1, int x2, int y2, int32_t mode);
void PagePixel(Page *page, int x, int y);
void PageDrawSprite(Page *page, int x, int y, int mirrorX, int mirrorY, SpriteData sprite, int index);
void PageDrawSprite90(Page *page, int x, int y, int turnA, int turnB, SpriteData sprite, int index);
void PageDrawSpriteRotated(Page *page, int x, int y, double angle, int a, int b, SpriteData sprite, int index);

// Copies between pages (page_copy.cpp); the method's own page is the destination.
int PageCopy(Page *page, Page *source);
int PageCopyRect(Page *page, int dx, int dy, int width, int height, Page *source, int sx, int sy);
int PageExchange(Page *page, Page *other);
int PageExchangeRect(Page *page, int dx, int dy, int width, int height, Page *other, int sx, int sy);
int PageTransparentCopy(Page *page, int dx, int dy, int width, int height, Page *source, int sx, int sy,
                        int whiteKey);
int PageTransparentExchange(Page *page, int dx, int dy, int width, int height, Page *other, int sx, int sy,
                            int whiteKey);

// Shared by the page files: a DIB section described by the page's dibInfo,
// the page's DC held for one operation, and deleting a GDI object once.
bool PageCreateDibSection(Page *page, int width, int height);
bool CreateBlackPicture(Page *page, int width, int height);  // of the page's mode
void PageShareSlot(Page *page, int32_t slot);  // one more reference, in place of the page's slot
struct PageDC {
    Page *page;
    HDC dc;
    explicit PageDC(Page *page) : page(page), dc(PageGetDC(page)) {}
    ~PageDC() { PageReleaseDC(page, dc); }
};
template <typename Handle>
inline void DeleteIfSet(Handle &object)
{
    if (object) {
        DeleteObject(object);
        object = nullptr;
    }
}

// --- Colour correction and cursor files ------------------------------------------------
void CorrectPictureColours(Task *task, BITMAPINFOHEADER *info, void *pixels, const void *end);
COLORREF CorrectColour(Task *task, COLORREF colour);
int32_t UncorrectColour(Task *task, COLORREF colour);
HCURSOR LoadCursorFile(const char *fileName);

// --- Page windows -------------------------------------------------------------------
enum { CURSOR_CODES = 257, DEFAULT_CURSOR = 10 };

struct PageWindow {
    int32_t check;  // PAGE_WINDOW_CHECK while it lives
    Task *task;
    HWND window;
    int32_t number;  // 1 to 10, -1 to -10
    int32_t contentsVisible;
    Page *page;
    HotRegion *hot;
    uint8_t cursors[CURSOR_CODES];  // entry 0: no region; h + 1: region h
    int32_t menuShown;
    int32_t menuChanged;
    HMENU menuBar;
    HMENU popups[10];
};

void CreatePageWindows(Task *task, const TesselWindowEntry *entries, bool fullscreen, HWND *windows);
void PageWindowInit(PageWindow *record, Task *task, int32_t number, HWND window);
void PageWindowDestroy(PageWindow *record);
PageWindow *FindPage(Task *task, int32_t number);  // 0: the page in PAGE
HWND PageWindowHandle(Task *task, int32_t number);
// The page-window record of a live task's window, or null.
PageWindow *PageOfWindow(HWND window);
void SizeWindowToPage(PageWindow *record, bool repaint);
void ShowPageWindow(PageWindow *record, int x, int y, int width, int height);
void ClosePageWindow(PageWindow *record);
void OpenPage(PageWindow *record, int width, int height, LOGPALETTE *colours);
void LoadPagePicture(PageWindow *record, const char *fileName, void *image, bool loadHot);
void LoadPageBitmapEx(PageWindow *record, HMODULE module, const char *name);
POINT PageOrigin(const PageWindow *record, int x, int y);
POINT ClientToPage(const PageWindow *record, int x, int y);
int PageHitTest(const PageWindow *record, int x, int y);
PageWindow *PageUnderPointer(Task *task, int32_t *hot);
void InvalidatePageRect(PageWindow *record, const RECT *rect, bool erase);
void FlushPageDrawing(PageWindow *record);
void FlushAllPages(Task *task);
void SwitchTaskPalette(Task *task, HPALETTE palette);
bool IsPaletteDisplay();
void ScaleToPage(Task *task, int32_t *x, int32_t *y);
void ScaleToScript(Task *task, int32_t *x, int32_t *y);
void SetBackdrop(Task *task, const char *fileName, void *image, int32_t tile, int32_t x, int32_t y);
void FreeBackdrop(Task *task);
void DissolvePage(PageWindow *record);
int TextAlignX(int x, int textWidth, int areaWidth, int mode);
// The hot region of a page at a page position, -1 for none.
int32_t PageHot(const PageWindow *record, int x, int y);

// The dissolve's clock: milliseconds and waiting; a test replaces them.
struct DissolveClock {
    DWORD (*now)();
    void (*wait)(DWORD milliseconds);
};
extern DissolveClock Dissolve;

// --- Text console (console.cpp) ------------------------------------------------------------
// Pending text with its changes of font (1), colour (2), hit value (4) and
// tabs (5), each tied to the pending character it applies to.
struct ConsoleAttribute {
    int32_t type;
    int32_t position;  // the pending character it applies to
    union {
        LOGFONTA font;
        int32_t value;
    };
};

struct TextConsole {
    int32_t drawnFlag;
    RECT window;
    int32_t penX, penY;
    int32_t printEnded;
    int32_t previousDrawnFlag;
    int32_t markerCount;
    char printAlignment;
    int32_t printHotValue;
    COLORREF colour;  // last recorded
    LOGFONTA font;    // last recorded, face name upper case
    int32_t hotValue;
    char alignment;
    int32_t tabWidth;
    int32_t tabStops[10];
    // Font, colour and hit value in force at the first pending character.
    LOGFONTA lineFont;
    COLORREF lineColour;
    int32_t lineHot;
    ConsoleAttribute *attributes;
    int32_t attributeCount, attributeCapacity;
    int32_t pendingLength, pendingCapacity;
    char *pending;
};

void ConsoleInit(Page *page);
void ConsoleDestroy(Page *page);
// Sets the text window: 0 done, 1 outside 0 to 32768, 2 a closed page.
int ConsoleOpen(Page *page, int32_t x, int32_t y, int32_t width, int32_t height);
void ConsolePrint(Page *page, const char *text);
void ConsolePrintAlignment(Page *page, char alignment);
void ConsolePrintHotValue(Page *page, int32_t value);
void ConsoleTabTo(Page *page, int32_t stop);
void ConsoleSetTabs(Page *page, int32_t width, const int32_t *stops);
int32_t ConsoleTabWidth(Page *page);
void ConsoleTabStops(Page *page, int32_t *stops, int count);
int32_t ConsoleHotValue(Page *page);
// The advance of a tab at x with a stop number (0: a tab character).
int32_t ConsoleTabDistance(Page *page, int32_t x, int32_t stop);
char ConsoleAlignment(Page *page);

// --- Parts of other families that the page windows call ---------------------------------
// The text console, animations, videos, the software cursor and the edit
// field come with their own statements; until then these do nothing.
void ConsoleFlush(Page *page);
void StopWindowAnimations(Task *task, PageWindow *record);
bool StepAnimations(Task *task);
void CloseVideoIn(Task *task, PageWindow *record);
bool VideoIsChildOf(Task *task, HWND window);
HWND VideoWindow(Task *task);
void RealizeVideoPalette(Task *task);
void PollMediaEnds(Task *task);
bool HandleMediaNotify(Task *task, HWND window, WPARAM code, LPARAM device);
bool HandleVideoMessage(Task *task, WPARAM device, LPARAM code);
HWND EditField(Task *task);
bool EditFieldKeepsFocus(Task *task);
void HideSoftCursor(Task *task);
void CheckSoftCursor(Task *task);
bool SoftCursorShownOn(Task *task, PageWindow *record);
void ProtectSoftCursor(Task *task, PageWindow *record);
void RedrawSoftCursor(Task *task, PageWindow *record);
void DrawSoftCursor(Task *task, PageWindow *record, int x, int y, int number);
HCURSOR CursorOfSlot(Task *task, int slot);
bool WinGPlayOn(Task *task, PageWindow *record, HDC dc);

#endif
