// Copies and exchanges between pages, plain and with a key colour left out.
// The page whose routine runs is the destination.
#include "script.h"
#include <string.h>

// Moves pixels between two pages: a whole picture, a rectangle, an exchange of either, and
// rectangles that leave out a key colour. Each public routine checks that both arguments are pages
// and that the needed bitmaps exist before it changes anything. The rectangle routines then fill
// in missing coordinates through DefaultCoordinates, and the rectangle exchanges also pass
// CheckExchange. The pixels move through a pair of PageDC objects, or directly in memory when both
// pages have dibBits. Last, the changed areas are marked, after the block holding the DCs has
// ended.
static bool BothPages(const Page *a, const Page *b) { return IsPage(a) && IsPage(b); }

// The missing coordinates of two rectangles: a negative one takes the
// other rectangle's, and two negative ones become 0.  True when x or y is
// negative in both rectangles.
static bool DefaultCoordinates(int &dx, int &dy, int &sx, int &sy)
{
    // The source is filled from the destination first, then the reverse, so after these four tests
    // a coordinate is still negative only if its partner is too. With dx = 10 and sx = -1, sx
    // becomes 10.
    if (sx < 0 && dx >= 0) {
        sx = dx;
    }
    if (sy < 0 && dy >= 0) {
        sy = dy;
    }
    if (dx < 0 && sx >= 0) {
        dx = sx;
    }
    if (dy < 0 && sy >= 0) {
        dy = sy;
    }
    bool bothNegative = false;
    // x and y are judged separately: dx = sx = -1 with dy = 5, sy = -1 ends as 0, 0, 5, 5 and
    // still returns true. Only PageTransparentExchange looks at that result.
    if (sx < 0 && dx < 0) {
        sx = dx = 0;
        bothNegative = true;
    }
    if (sy < 0 && dy < 0) {
        sy = dy = 0;
        bothNegative = true;
    }
    return bothNegative;
}

static void MarkBoth(Page *page, int dx, int dy, Page *other, int sx, int sy, int width, int height)
{
    PageMarkRect(page, dx, dy, dx + width, dy + height);
    PageMarkRect(other, sx, sy, sx + width, sy + height);
}

int PageCopy(Page *page, Page *source)
{
    if (!BothPages(page, source)) {
        return PAGE_NOT_A_PAGE;
    }
    // This must come before the deletions below, which would otherwise destroy the very picture
    // that is to be copied.
    if (source == page) {
        return PAGE_DONE;
    }
    if (!source->bitmap) {
        return PAGE_NO_BITMAP;
    }
    // The saved background goes too, since it was taken from the picture being replaced. dibBits
    // is cleared because it must not outlive the bitmap whose pixels it points to.
    DeleteIfSet(page->bitmap);
    DeleteIfSet(page->savedBackground);
    page->dibBits = nullptr;
    PageShareSlot(page, source->paletteSlot);
    int width = PageWidth(source), height = PageHeight(source);
    // A failure here comes after the old picture was deleted, so the former content is not kept.
    if (!CreateBlackPicture(page, width, height)) {
        return PAGE_NO_DESTINATION;
    }
    {
        PageDC to(page), from(source);
        BitBlt(to.dc, 0, 0, width, height, from.dc, 0, 0, SRCCOPY);
    }
    PageMarkChanged(page, nullptr, 0);
    return PAGE_DONE;
}

int PageCopyRect(Page *page, int dx, int dy, int width, int height, Page *source, int sx, int sy)
{
    if (!BothPages(page, source)) {
        return PAGE_NOT_A_PAGE;
    }
    if (!source->bitmap) {
        return PAGE_NO_BITMAP;
    }
    DefaultCoordinates(dx, dy, sx, sy);
    // A negative size means the full width or height of the source, not what remains to the right
    // of sx or below sy.
    if (width < 0) {
        width = PageWidth(source);
    }
    if (height < 0) {
        height = PageHeight(source);
    }
    // An empty destination gets a picture as large as the whole source, not just as large as the
    // rectangle.
    if (!page->bitmap) {
        PageShareSlot(page, source->paletteSlot);
        if (!CreateBlackPicture(page, PageWidth(source), PageHeight(source))) {
            return PAGE_NO_DESTINATION;
        }
    }
    {
        PageDC to(page), from(source);
        BitBlt(to.dc, dx, dy, width, height, from.dc, sx, sy, SRCCOPY);
    }
    PageMarkRect(page, dx, dy, dx + width, dy + height);
    return PAGE_DONE;
}

// An exchange across modes would leave a mode-1 page with a device-dependent
// bitmap and no pixels for the sprite routines: it is refused.
int PageExchange(Page *page, Page *other)
{
    if (!BothPages(page, other)) {
        return PAGE_NOT_A_PAGE;
    }
    if (!page->bitmap || !other->bitmap || page->mode != other->mode) {
        return PAGE_NO_BITMAP;
    }
    auto swap = [](auto &a, auto &b) {
        auto t = a;
        a = b;
        b = t;
    };
    // No pixels move: the bitmaps change owner. dibBits and dibInfo must travel with them, because
    // PixelRow and ClipPair work out addresses and limits from these fields. The drawing colour
    // and the saved background stay with their page.
    swap(page->bitmap, other->bitmap);
    swap(page->paletteSlot, other->paletteSlot);
    swap(page->palette, other->palette);
    swap(page->dibBits, other->dibBits);
    swap(page->dibInfo, other->dibInfo);
    PageMarkChanged(page, nullptr, 0);
    PageMarkChanged(other, nullptr, 0);
    return PAGE_DONE;
}

// The checks of the rectangle exchanges: bounds, then overlap on one page.
static int CheckExchange(Page *page, int dx, int dy, int width, int height, Page *other, int sx, int sy)
{
    // The sums are made in 64 bits so that they cannot wrap: 2000000000 + 2000000000 in an int
    // would turn negative and pass as inside.
    if ((int64_t)sx + width > PageWidth(other) || (int64_t)sy + height > PageHeight(other) ||
        (int64_t)dx + width > PageWidth(page) || (int64_t)dy + height > PageHeight(page)) {
        return PAGE_OUTSIDE;
    }
    RECT a = {dx, dy, dx + width, dy + height}, b = {sx, sy, sx + width, sy + height}, both;
    // Rectangles that only touch are allowed, because their right and bottom edges are exclusive:
    // 0 to 10 and 10 to 20 share no pixel.
    if (page == other && IntersectRect(&both, &a, &b)) {
        return PAGE_OVERLAP;
    }
    return PAGE_DONE;
}

int PageExchangeRect(Page *page, int dx, int dy, int width, int height, Page *other, int sx, int sy)
{
    if (!BothPages(page, other)) {
        return PAGE_NOT_A_PAGE;
    }
    if (!page->bitmap || !other->bitmap) {
        return PAGE_NO_BITMAP;
    }
    DefaultCoordinates(dx, dy, sx, sy);
    // Any non-zero result is a refusal, so this test relies on PAGE_DONE being 0.
    if (int result = CheckExchange(page, dx, dy, width, height, other, sx, sy)) {
        return result;
    }
    {
        PageDC a(page), b(other);
        // Three XOR blits swap the areas without a temporary bitmap. With 5 in a and 3 in b, a
        // becomes 6, b becomes 5, then a becomes 3. A pixel lying in both areas would lose its
        // value, hence the overlap check beforehand.
        BitBlt(a.dc, dx, dy, width, height, b.dc, sx, sy, SRCINVERT);
        BitBlt(b.dc, sx, sy, width, height, a.dc, dx, dy, SRCINVERT);
        BitBlt(a.dc, dx, dy, width, height, b.dc, sx, sy, SRCINVERT);
    }
    MarkBoth(page, dx, dy, other, sx, sy, width, height);
    return PAGE_DONE;
}

// --- Keyed copies ---------------------------------------------------------------------------
// Between two mode-1 pages the key works on the pixels themselves: every
// index whose colour is the key colour (pure white or pure black) is left
// out, so the indices that are copied arrive unchanged.  Other pages go
// through the kernel's masked blits on the page DCs.

static bool DirectPixels(const Page *a, const Page *b) { return a->dibBits && b->dibBits; }

// Narrows the rectangle pair to the parts that lie on both pictures.
static bool ClipPair(const Page *to, int &dx, int &dy, const Page *from, int &sx, int &sy, int &width, int &height)
{
    // left to right and top to bottom are offsets within the rectangle, shared by both pages. With
    // dx = -5 on a page 100 wide, sx = 10 on one 50 wide and width = 20, the range 0 to 20 shrinks
    // to 5 to 20, giving dx = 0, sx = 15 and width = 15.
    int64_t left = 0, top = 0, right = width, bottom = height;
    auto narrow = [](int64_t origin, int64_t size, int64_t &low, int64_t &high) {
        low = low > -origin ? low : -origin;
        high = high < size - origin ? high : size - origin;
    };
    narrow(dx, to->dibInfo.header.biWidth, left, right);
    narrow(sx, from->dibInfo.header.biWidth, left, right);
    narrow(dy, to->dibInfo.header.biHeight, top, bottom);
    narrow(sy, from->dibInfo.header.biHeight, top, bottom);
    // A zero or negative size also ends here, since the range then starts out empty.
    if (left >= right || top >= bottom) {
        return false;
    }
    dx += (int)left, sx += (int)left, dy += (int)top, sy += (int)top;
    width = (int)(right - left), height = (int)(bottom - top);
    return true;
}

static uint8_t *PixelRow(const Page *page, int y)
{
    const BITMAPINFOHEADER &header = page->dibInfo.header;
    // Rows are stored bottom-up, one byte per pixel, each padded to a multiple of 4 bytes. In a
    // picture 10 wide and 5 high a row takes 12 bytes, and y = 0 is stored row 4, at offset 48.
    return page->dibBits + (size_t)(header.biHeight - 1 - y) * (((uint32_t)header.biWidth + 3) & ~3u);
}

static void KeyIndices(const Page *page, int whiteKey, bool key[256])
{
    uint8_t value = whiteKey ? 255 : 0;
    for (int i = 0; i < 256; i++) {
        const RGBQUAD &c = page->dibInfo.colours[i];
        key[i] = c.rgbRed == value && c.rgbGreen == value && c.rgbBlue == value;
    }
}

static void KeyedPixels(Page *to, int dx, int dy, int width, int height, Page *from, int sx, int sy, int whiteKey,
                        bool exchange)
{
    if (!ClipPair(to, dx, dy, from, sx, sy, width, height)) {
        return;
    }
    bool key[256];
    KeyIndices(from, whiteKey, key);
    // GDI may still hold batched drawing for these bitmaps; it has to be finished before the
    // pixels are touched directly.
    GdiFlush();
    for (int j = 0; j < height; j++) {
        uint8_t *target = PixelRow(to, dy + j) + dx;
        uint8_t *source = PixelRow(from, sy + j) + sx;
        for (int i = 0; i < width; i++) {
            uint8_t pixel = source[i];
            // Only the pixel of `from` is tested. In an exchange, a key-coloured pixel of `to`
            // therefore still moves across, while a key-coloured one in `from` leaves both sides
            // as they were.
            if (!key[pixel]) {
                if (exchange) {
                    source[i] = target[i];
                }
                target[i] = pixel;
            }
        }
    }
}

int PageTransparentCopy(Page *page, int dx, int dy, int width, int height, Page *source, int sx, int sy,
                        int whiteKey)
{
    if (!BothPages(page, source)) {
        return PAGE_NOT_A_PAGE;
    }
    if (!source->bitmap) {
        return PAGE_NO_BITMAP;
    }
    DefaultCoordinates(dx, dy, sx, sy);
    if (width < 0 && height < 0) {
        return PAGE_DONE;
    }
    // Unlike PageCopyRect, no picture is created for an empty destination.
    if (!page->bitmap) {
        return PAGE_NO_TARGET;
    }
    if (DirectPixels(page, source)) {
        KeyedPixels(page, dx, dy, width, height, source, sx, sy, whiteKey, false);
    } else {
        PageDC to(page), from(source);
        TransBlt(to.dc, dx, dy, width, height, from.dc, sx, sy, whiteKey);
    }
    // KeyedPixels clips its own copies of the coordinates, so this marks the rectangle as
    // requested, which may reach beyond the picture.
    PageMarkRect(page, dx, dy, dx + width, dy + height);
    return PAGE_DONE;
}

int PageTransparentExchange(Page *page, int dx, int dy, int width, int height, Page *other, int sx, int sy,
                            int whiteKey)
{
    if (!BothPages(page, other)) {
        return PAGE_NOT_A_PAGE;
    }
    if (!page->bitmap || !other->bitmap) {
        return PAGE_NO_BITMAP;
    }
    // PageExchangeRect would go on from 0 here; the keyed exchange refuses instead, even if only
    // one of x and y is missing on both sides.
    if (DefaultCoordinates(dx, dy, sx, sy)) {
        return PAGE_OUTSIDE;
    }
    if (width < 0 && height < 0) {
        return PAGE_DONE;
    }
    if (int result = CheckExchange(page, dx, dy, width, height, other, sx, sy)) {
        return result;
    }
    if (DirectPixels(page, other)) {
        KeyedPixels(page, dx, dy, width, height, other, sx, sy, whiteKey, true);
    } else {
        PageDC to(page), from(other);
        TransXchgBlt(to.dc, dx, dy, width, height, from.dc, sx, sy, whiteKey);
    }
    MarkBoth(page, dx, dy, other, sx, sy, width, height);
    return PAGE_DONE;
}
