// Drawing on a page: fills, lines, frames, boxes, pixels, pictures, text,
// a saved background, and sprites into mode-1 pages.  Each operation marks
// what it touched.
#include "script.h"
#include <string.h>

// Draws into a page's picture, through GDI on a PageDC or, for sprites, straight into dibBits. A
// page without a bitmap is left undrawn. Lines, frames, boxes and fills share DrawingTools, which
// takes its colour from page->colour, and each routine marks the touched area so that it can be
// brought up to date later. Sprite routines require mode 1, flush GDI, work out a clip rectangle
// and only then call the sprite library. A page holds one saved background at a time: saving
// replaces it and restoring uses it up.
static inline int Min(int a, int b) { return a < b ? a : b; }
static inline int Max(int a, int b) { return a > b ? a : b; }

// Scripts number the drawing modes: 1 to 16 are the binary raster
// operations, 0 to -4 copy, invert, black, white and XOR; anything else copies.
int RasterMode(int32_t scriptMode)
{
    // The negated mode is the index: 0 gives R2_COPYPEN, -1 gives R2_NOT and -4 gives R2_XORPEN.
    static const int Named[5] = {R2_COPYPEN, R2_NOT, R2_BLACK, R2_WHITE, R2_XORPEN};
    int mode = scriptMode >= 1 && scriptMode <= 16 ? scriptMode
             : scriptMode <= 0 && scriptMode >= -4 ? Named[-scriptMode] : R2_COPYPEN;
    return mode >= 1 && mode <= 16 ? mode : R2_COPYPEN;
}

// A pen, a brush and a raster mode selected into the page's DC for one
// drawing, and put back afterwards.
struct DrawingTools {
    // Declared first, so it is constructed before the tools and destroyed after the destructor's
    // body has run; the DC is thus still valid while the old objects are put back.
    PageDC hold;
    HPEN pen;
    HBRUSH brush;
    HGDIOBJ oldPen, oldBrush;
    int oldMode;
    DrawingTools(Page *page, int32_t scriptMode, bool filled)
        : hold(page), pen(CreatePen(PS_SOLID, 1, page->colour)),
          brush(filled ? CreateSolidBrush(page->colour) : (HBRUSH)GetStockObject(NULL_BRUSH))
    {
        oldPen = SelectObject(hold.dc, pen);
        oldBrush = SelectObject(hold.dc, brush);
        oldMode = SetROP2(hold.dc, RasterMode(scriptMode));
    }
    ~DrawingTools()
    {
        // The old objects go back before the deletions, because GDI objects must not be deleted
        // while selected into a DC.
        SetROP2(hold.dc, oldMode);
        SelectObject(hold.dc, oldBrush);
        SelectObject(hold.dc, oldPen);
        DeleteObject(pen);
        DeleteObject(brush);  // the stock hollow brush ignores this
    }
};

void PageFill(Page *page, COLORREF colour)
{
    if (!page->bitmap) {
        return;
    }
    // DrawingTools reads its colour from the page, so the fill colour is lent to the page for the
    // drawing and the script's own colour is put back afterwards.
    COLORREF previous = page->colour;
    page->colour = colour;
    {
        DrawingTools tools(page, 0, true);
        // Pen and brush have the same colour, so outline and interior together cover the whole
        // picture. Rectangle leaves out the right and bottom edges, which is why the full width
        // and height are passed.
        Rectangle(tools.hold.dc, 0, 0, PageWidth(page), PageHeight(page));
    }
    page->colour = previous;
    PageMarkChanged(page, nullptr, 0);
}

void PageClearBlack(Page *page) { PageFill(page, 0); }
void PageClearWhite(Page *page) { PageFill(page, 0xFFFFFF); }

void PageLine(Page *page, int x1, int y1, int x2, int y2, int32_t mode)
{
    if (!page->bitmap) {
        return;
    }
    {
        DrawingTools tools(page, mode, false);
        MoveToEx(tools.hold.dc, x1, y1, nullptr);
        // LineTo does not paint the end point: a line from 0 to 5 covers pixels 0 to 4. The area
        // marked below includes the end point as well.
        LineTo(tools.hold.dc, x2, y2);
    }
    PageMarkRect(page, Min(x1, x2), Min(y1, y2), Max(x1, x2) + 1, Max(y1, y2) + 1);
}

static void DrawRectangle(Page *page, int x1, int y1, int x2, int y2, int32_t mode, bool filled)
{
    if (!page->bitmap) {
        return;
    }
    {
        DrawingTools tools(page, mode, filled);
        Rectangle(tools.hold.dc, x1, y1, x2, y2);
    }
    // The corners may come in any order, so they are sorted for the mark.
    PageMarkRect(page, Min(x1, x2), Min(y1, y2), Max(x1, x2) + 1, Max(y1, y2) + 1);
}

void PageFrame(Page *page, int x1, int y1, int x2, int y2, int32_t mode)
{
    DrawRectangle(page, x1, y1, x2, y2, mode, false);
}

void PageBox(Page *page, int x1, int y1, int x2, int y2, int32_t mode)
{
    DrawRectangle(page, x1, y1, x2, y2, mode, true);
}

void PagePixel(Page *page, int x, int y)
{
    if (!page->bitmap) {
        return;
    }
    {
        PageDC hold(page);
        SetPixel(hold.dc, x, y, page->colour);
    }
    // The right and bottom edges are exclusive: for x = 10 the mark runs from 9 to 11 and covers
    // pixels 9 and 10.
    PageMarkRect(page, x - 1, y - 1, x + 1, y + 1);
}

int PageDrawBitmapFile(Page *page, int x, int y, const char *fileName, int flags, void *image)
{
    if (!page->bitmap) {
        return 0;
    }
    // An image loaded here is freed at the end; one passed in by the caller stays the caller's.
    bool loaded = fileName != nullptr;
    if (loaded) {
        image = LoadBitmapFile(fileName, flags);
    }
    if (!image) {
        return 0;
    }
    const BITMAPFILEHEADER *file = (const BITMAPFILEHEADER *)image;
    BITMAPINFOHEADER *info = (BITMAPINFOHEADER *)(file + 1);
    // A negative biHeight denotes a top-down bitmap, so its absolute value is the number of rows.
    int width = info->biWidth, height = info->biHeight < 0 ? -info->biHeight : info->biHeight;
    {
        PageDC hold(page);
        // bfOffBits counts from the start of the file header, so it is added to `image` and not to
        // `info`.
        SetDIBitsToDevice(hold.dc, x, y, width, height, 0, 0, 0, height, (const uint8_t *)image + file->bfOffBits,
                          (BITMAPINFO *)info, DIB_RGB_COLORS);
    }
    PageMarkRect(page, x, y, x + width, y + height);
    if (loaded) {
        Free(image);
    }
    return 1;
}

void PageSaveBackground(Page *page, int x, int y, int width, int height)
{
    DeleteIfSet(page->savedBackground);
    if (!page->bitmap) {
        return;
    }
    PageDC hold(page);
    // The bitmap is made compatible with hold.dc and not with `copy`: a fresh memory DC holds a
    // monochrome bitmap, and anything compatible with it would lose the colours.
    page->savedBackground = CreateCompatibleBitmap(hold.dc, width, height);
    if (!page->savedBackground) {
        return;
    }
    HDC copy = CreateCompatibleDC(hold.dc);
    HGDIOBJ previous = SelectObject(copy, page->savedBackground);
    BitBlt(copy, 0, 0, width, height, hold.dc, x, y, SRCCOPY);
    // The bitmap must leave this DC, since it can be selected into only one DC at a time and
    // PageRestoreBackground selects it again.
    SelectObject(copy, previous);
    DeleteDC(copy);
    page->savedX = x;
    page->savedY = y;
}

void PageRestoreBackground(Page *page)
{
    if (!page->savedBackground || !page->bitmap) {
        return;
    }
    // Only the position is kept on the page; the size is read back from the bitmap.
    BITMAP saved;
    GetObjectA(page->savedBackground, sizeof saved, &saved);
    {
        PageDC hold(page);
        HDC copy = CreateCompatibleDC(hold.dc);
        HGDIOBJ previous = SelectObject(copy, page->savedBackground);
        BitBlt(hold.dc, page->savedX, page->savedY, saved.bmWidth, saved.bmHeight, copy, 0, 0, SRCCOPY);
        SelectObject(copy, previous);
        DeleteDC(copy);
    }
    DeleteIfSet(page->savedBackground);
    PageMarkRect(page, page->savedX, page->savedY, page->savedX + saved.bmWidth, page->savedY + saved.bmHeight);
}

// Lines end at line feeds; each line is placed by the alignment on its own.
void PageDrawText(Page *page, int x, int y, int flags, const char *text)
{
    if (!page->bitmap) {
        return;
    }
    // The 4 bit asks for the background to be saved and is not part of the alignment: flags 6
    // means alignment 2 with saving.
    int alignment = flags & ~4;
    PageDC hold(page);
    SIZE whole;
    GetTextDimension(hold.dc, text, &whole);
    int pageWidth = PageWidth(page);
    int x0 = TextAlignX(x, whole.cx, pageWidth, alignment);
    if (flags & 4) {
        // This has to happen before any text is drawn. One extra column is kept on either side:
        // text 30 wide at x0 = 50 saves 32 columns, from 49 to 80.
        PageSaveBackground(page, x0 - 1, y, whole.cx + 2, whole.cy);
    }
    PageMarkRect(page, x0 - 1, y, x0 + whole.cx + 2, y + whole.cy + 1);
    SetTextColor(hold.dc, page->colour);
    int oldMode = SetBkMode(hold.dc, TRANSPARENT);
    for (const char *line = text;;) {
        const char *end = strchr(line, '\n');
        int length = end ? (int)(end - line) : (int)strlen(line);
        SIZE extent = {0, 0};
        GetTextExtentPointA(hold.dc, line, length, &extent);
        // x is the original argument, not x0, so a short line is aligned by its own width and not
        // by that of the widest line.
        TextOutA(hold.dc, TextAlignX(x, extent.cx, pageWidth, alignment), y, line, length);
        y += extent.cy + 1;
        // The piece without a line feed is the last one, so a text ending in a line feed gets an
        // empty final pass.
        if (!end) {
            break;
        }
        line = end + 1;
    }
    SetBkMode(hold.dc, oldMode);
}

// --- Sprites into mode-1 pages ------------------------------------------------------------
// The clip rectangle is the page, narrowed to the clip region's box.
static bool SpriteClip(Page *page, RECT &clip)
{
    SetRect(&clip, 0, 0, page->dibInfo.header.biWidth, page->dibInfo.header.biHeight);
    if (page->clipRegion) {
        RECT whole = clip;
        IntersectRect(&clip, &whole, &page->clipBox);
    }
    // An empty clip makes the callers return without drawing or marking.
    return !IsRectEmpty(&clip);
}

// The sprite's hot-spot offset and extent; false when the page cannot take
// sprites or the sprite cannot be read.
static bool SpriteReady(Page *page, SpriteData sprite, int index, int32_t *offset, int32_t *extent, RECT &clip)
{
    if (page->mode != 1 || !page->bitmap || !GetSpriteSizeEx(sprite, index, nullptr, offset, extent)) {
        return false;
    }
    GdiFlush();
    return SpriteClip(page, clip);
}

// [start, start + size) when `forward`, else the mirrored [start + 1 - size, start + 1).
static void Extent(bool forward, int start, int size, LONG &low, LONG &high)
{
    // With start = 100 and size = 20, forward gives 100 to 120 and mirrored gives 81 to 101; pixel
    // 100 belongs to both.
    low = forward ? start : start + 1 - size;
    high = low + size;
}

void PageDrawSprite(Page *page, int x, int y, int mirrorX, int mirrorY, SpriteData sprite, int index)
{
    int32_t offset[2], extent[2];
    RECT clip;
    if (!SpriteReady(page, sprite, index, offset, extent, clip)) {
        return;
    }
    DIBDisplaySpriteEx(page->dibBits, &page->dibInfo.header, x, y, mirrorX, mirrorY, clip.left, clip.top, clip.right,
                       clip.bottom, sprite, index);
    RECT changed;
    // Mirroring turns the hot-spot offset round as well. With x = 100, offset -8 and extent 20,
    // the plain sprite covers 92 to 112 and the mirrored one 89 to 109.
    Extent(!mirrorX, mirrorX ? x - offset[0] : x + offset[0], extent[0], changed.left, changed.right);
    Extent(!mirrorY, mirrorY ? y - offset[1] : y + offset[1], extent[1], changed.top, changed.bottom);
    PageMarkChanged(page, &changed, 0);
}

void PageDrawSprite90(Page *page, int x, int y, int turnA, int turnB, SpriteData sprite, int index)
{
    int32_t offset[2], extent[2];
    RECT clip;
    if (!SpriteReady(page, sprite, index, offset, extent, clip)) {
        return;
    }
    DIBRotateSprite90Ex(page->dibBits, &page->dibInfo.header, x, y, turnA, turnB, clip.left, clip.top, clip.right,
                        clip.bottom, sprite, index);
    RECT changed;
    // A quarter turn swaps the axes, so the vertical offset and extent give the horizontal range:
    // a sprite 20 wide and 50 high marks an area 50 wide and 20 high.
    Extent(turnA != 0, turnA ? x + offset[1] : x - offset[1], extent[1], changed.left, changed.right);
    Extent(turnB == 0, turnB ? y - offset[0] : y + offset[0], extent[0], changed.top, changed.bottom);
    PageMarkChanged(page, &changed, 0);
}

void PageDrawSpriteRotated(Page *page, int x, int y, double angle, int a, int b, SpriteData sprite, int index)
{
    int32_t size[2];
    RECT clip;
    if (page->mode != 1 || !page->bitmap || !GetSpriteSize(sprite, index, size)) {
        return;
    }
    GdiFlush();
    if (!SpriteClip(page, clip)) {
        return;
    }
    DIBRotateSpriteEx(page->dibBits, &page->dibInfo.header, x, y, angle, a, b, clip.left, clip.top, clip.right,
                      clip.bottom, sprite, index);
    // The marked square does not depend on the angle; its half side is the sprite's larger
    // dimension, so a 30 by 40 sprite marks 80 by 80 around x, y.
    int r = Max(size[0], size[1]);
    PageMarkRect(page, x - r, y - r, x + r, y + r);
}
