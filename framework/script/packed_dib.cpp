// Packed DIB pictures (a whole 8-bit bitmap-file image in one block), the
// off-screen buffers made through the kernel's GDI slots, and antialiased
// text: drawn twice as large over a copy of the background and shrunk by
// two through the colour-mix map of the page's palette slot.
#include "script.h"
#include "kernel.h"
#include <string.h>

// 14 bytes of file header, 40 of info header and 256 colours of 4 bytes: 14 + 40 + 1024 = 1078.
enum { DIB_HEADERS = 1078 };

void DibFree(PackedDib *picture)
{
    Free(picture->image);
    // The info pointer leads into the freed block, and usually pixels does too, so they are
    // cleared along with it.
    picture->image = nullptr;
    picture->pixels = nullptr;
    picture->info = nullptr;
}

// Expects a zeroed block: without a palette, or past the end of a short one, the colours stay
// black.
static void FillHeaders(uint8_t *image, int width, int height, uint32_t imageSize, const LOGPALETTE *palette)
{
    BITMAPFILEHEADER *file = (BITMAPFILEHEADER *)image;
    file->bfType = 0x4D42;
    file->bfSize = DIB_HEADERS + imageSize;
    file->bfOffBits = DIB_HEADERS;
    BITMAPINFOHEADER *info = (BITMAPINFOHEADER *)(file + 1);
    info->biSize = sizeof *info;
    info->biWidth = width;
    info->biHeight = height;
    info->biPlanes = 1;
    info->biBitCount = 8;
    info->biCompression = BI_RGB;
    info->biSizeImage = imageSize;
    info->biClrUsed = 256;
    RGBQUAD *colours = (RGBQUAD *)(info + 1);
    // The two structures order red and blue differently, so the colours are copied field by field.
    for (int i = 0; palette && i < palette->palNumEntries && i < 256; i++) {
        colours[i].rgbRed = palette->palPalEntry[i].peRed;
        colours[i].rgbGreen = palette->palPalEntry[i].peGreen;
        colours[i].rgbBlue = palette->palPalEntry[i].peBlue;
    }
}

// The picture owns the image from here on, and DibFree releases it.
static void TakeImage(PackedDib *picture, uint8_t *image)
{
    picture->image = image;
    picture->info = (BITMAPINFOHEADER *)(image + sizeof(BITMAPFILEHEADER));
    int32_t height = picture->info->biHeight;
    // A negative height marks a top-down bitmap; the picture keeps the plain number of rows.
    picture->height = height < 0 ? -height : height;
    picture->pixels = image + ((BITMAPFILEHEADER *)image)->bfOffBits;
}

void PackedDibCreate(PackedDib *picture, int width, int height, const LOGPALETTE *palette)
{
    DibFree(picture);
    // Rows are padded to a multiple of 4 bytes: a width of 5 takes 8 bytes a row, so 5 x 10 pixels
    // need 80.
    uint32_t imageSize = (uint32_t)((width + 3) & ~3) * (uint32_t)height;
    uint8_t *image = (uint8_t *)Malloc(DIB_HEADERS + imageSize);
    memset(image, 0, DIB_HEADERS + imageSize);
    FillHeaders(image, width, height, imageSize, palette);
    TakeImage(picture, image);
}

// Loads from the memory block if one is given, else from the file. After a failure the picture is
// a 1 x 1 blank, so its pointers stay usable, and an exception is passed on. PackedDibDraw refuses
// that blank because of its height.
PackedDib *PackedDibLoad(PackedDib *picture, const char *fileName, MemoryBlock *block)
{
    DibFree(picture);
    void *image = nullptr;
    try {
        if (block) {
            image = memoryGetBitmap(block, 1);
            if (!image) {
                RaiseScriptError(1, "%08X: memory block does not contain bitmap data", (unsigned)(uintptr_t)block);
            }
        } else {
            image = LoadBitmapFile(fileName, REPORT_WARNING);
        }
    } catch (...) {
        PackedDibCreate(picture, 1, 1, nullptr);
        throw;
    }
    if (!image) {
        PackedDibCreate(picture, 1, 1, nullptr);
    } else {
        TakeImage(picture, (uint8_t *)image);
    }
    return picture;
}

// The source corner sx, sy counts from the picture's top. An empty size draws nothing, but only
// after the picture itself has passed the test.
void PackedDibDraw(PackedDib *picture, HDC dc, int x, int y, int width, int height, int sx, int sy)
{
    if (!picture->image || picture->height < 4) {
        RaiseScriptError(1, "Attempt to draw an invalid DIB");
    }
    if (width == 0 || height == 0) {
        return;
    }
    // The source row is counted from the bottom, as in a bottom-up DIB: for 20 rows from row 10 of
    // a picture 100 high it is 100 - 10 - 20 = 70.
    StretchDIBits(dc, x, y, width, height, sx, picture->height - sy - height, width, height, picture->pixels,
                  (BITMAPINFO *)picture->info, DIB_RGB_COLORS, SRCCOPY);
}

void PackedDibMapToPalette(PackedDib *picture, LOGPALETTE *colours)
{
    HPALETTE palette = CreatePalette(colours);
    DIBMapToPalette(picture->pixels, picture->info, palette);
    DeleteObject(palette);
}

// The image block holds only the headers here; the pixels belong to the bitmap that the GDI slot
// makes.
void PackedDibCreateWinG(PackedDib *picture, int width, int height, const LOGPALETTE *palette)
{
    DibFree(picture);
    uint32_t imageSize = (uint32_t)((width + 3) & ~3) * (uint32_t)height;
    uint8_t *image = (uint8_t *)Malloc(DIB_HEADERS);
    memset(image, 0, DIB_HEADERS);
    FillHeaders(image, width, height, imageSize, palette);
    TakeImage(picture, image);
    // TakeImage has pointed pixels just past the headers, where this block ends, so the pointer is
    // cleared until the bitmap supplies its own.
    picture->pixels = nullptr;
    if (!GdiCreateDCSlot()) {
        RaiseScriptError(1, "WinG required for this function");
    }
    void *bits = nullptr;
    picture->bitmap = GdiCreateBitmapSlot(nullptr, (BITMAPINFO *)picture->info, &bits);
    if (!picture->bitmap) {
        outofmemory(imageSize);
        return;
    }
    picture->pixels = bits;
}

void PackedDibBlitWinG(PackedDib *picture, HDC dc, int x, int y, int width, int height, int sx, int sy)
{
    if (width == 0 || height == 0 || !picture->bitmap) {
        return;
    }
    HDC source = GdiCreateDCSlot();
    HGDIOBJ previous = SelectObject(source, picture->bitmap);
    GdiBitBltSlot(dc, x, y, width, height, source, sx, sy);
    // A bitmap can be selected into only one DC at a time, so it is released from this one after
    // the blit.
    SelectObject(source, previous);
}

// --- Antialiased text ------------------------------------------------------------------------------

void FreeShadowList(ShadowEntry *&list)
{
    while (list) {
        // The link has to be read before its entry is freed. The caller's pointer ends up null.
        ShadowEntry *next = list->next;
        Free(list);
        list = next;
    }
}

// Turns 0xRRGGBB into a COLORREF, which has red in the low byte: 0x102030 becomes 0x302010.
static COLORREF SystemOrder(COLORREF rgb) { return RGB(rgb >> 16 & 255, rgb >> 8 & 255, rgb & 255); }

// Offsets are stored for text of double size. Drawn at normal size they are halved toward zero, so
// 3 becomes 1 and -3 becomes -1. The DC is left with the last shadow's colour, so callers must
// fetch the text colour from the target beforehand.
void DrawShadows(const ShadowEntry *list, HDC dc, int x, int y, const char *text, int length, bool enlarged)
{
    for (const ShadowEntry *entry = list; entry; entry = entry->next) {
        SetTextColor(dc, SystemOrder(entry->colour));
        if (enlarged) {
            TextOutA(dc, x + entry->x, y + entry->y, text, length);
        } else {
            TextOutA(dc, x + entry->x / 2, y + entry->y / 2, text, length);
        }
    }
}

static int PlainText(HDC dc, int x, int y, const char *text, int length, const ShadowEntry *shadows, bool withShadows)
{
    COLORREF colour = GetTextColor(dc);
    if (withShadows) {
        DrawShadows(shadows, dc, x, y, text, length, false);
    }
    SetTextColor(dc, colour);
    return TextOutA(dc, x, y, text, length);
}

// A DIB section of `bits` per pixel, top-down, with the slot's colours.
static HBITMAP MakeSection(HDC dc, int width, int height, int bits, const LOGPALETTE *palette, uint8_t **pixels)
{
    DibInfo info = {};
    info.header.biSize = sizeof info.header;
    info.header.biWidth = width;
    // The negative height puts row 0 first in memory, so the pixel loops below can count rows from
    // the top.
    info.header.biHeight = -height;
    info.header.biPlanes = 1;
    info.header.biBitCount = (WORD)bits;
    info.header.biCompression = BI_RGB;
    for (int i = 0; bits == 8 && palette && i < palette->palNumEntries && i < 256; i++) {
        info.colours[i].rgbRed = palette->palPalEntry[i].peRed;
        info.colours[i].rgbGreen = palette->palPalEntry[i].peGreen;
        info.colours[i].rgbBlue = palette->palPalEntry[i].peBlue;
    }
    return CreateDIBSection(dc, (BITMAPINFO *)&info, DIB_RGB_COLORS, (void **)pixels, nullptr, 0);
}

// Draws the text enlarged over a doubled copy of the background, shrinks that by two and copies it
// back. With a scale of 2 the text keeps its size: a font height of -16 is drawn at -32 and halved
// again. Where this cannot be done, PlainText draws instead and its result is returned.
int AntialiasedTextOut(HDC dc, int x, int y, const char *text, int length, const ShadowEntry *shadows,
                       int32_t paletteSlot, double scale)
{
    DWORD version = GetVersion();
    PaletteSlot *slot = PaletteSlotAt(paletteSlot);
    // The top bit of the version with a major number below 4 identifies Win32s.
    bool win32s = (version & 0x80000000) && LOBYTE(LOWORD(version)) < 4;
    if (win32s || !slot || !slot->mixMap) {
        return PlainText(dc, x, y, text, length, shadows, true);
    }
    LOGFONTA font;
    GetObjectA(GetCurrentObject(dc, OBJ_FONT), sizeof font, &font);
    font.lfHeight = (LONG)(font.lfHeight * scale);
    font.lfWidth = (LONG)(font.lfWidth * scale);
    HFONT large = CreateFontIndirectA(&font);
    HDC work = CreateCompatibleDC(dc);
    HGDIOBJ oldFont = SelectObject(work, large);
    SIZE size = {0, 0};
    GetTextExtentPoint32A(work, text, length, &size);
    // Half the enlarged extent, rounded up so that an odd last column is kept: 101 gives 51.
    int w = (size.cx + 1) / 2, h = (size.cy + 1) / 2;
    BITMAP target = {};
    HGDIOBJ selected = GetCurrentObject(dc, OBJ_BITMAP);
    // The depth comes from the bitmap selected in the DC, and from the device when that gives
    // none.
    int depth = GetObjectA(selected, sizeof target, &target) && target.bmBitsPixel
                    ? target.bmBitsPixel
                    : GetDeviceCaps(dc, PLANES) * GetDeviceCaps(dc, BITSPIXEL);
    // Below 8 bits the text is drawn plain and without its shadows.
    if (depth < 8) {
        SelectObject(work, oldFont);
        DeleteObject(large);
        DeleteDC(work);
        return PlainText(dc, x, y, text, length, shadows, false);
    }
    // Every depth other than 8 is worked on in 24 bits, and BitBlt converts on the way in and out.
    int bits = depth == 8 ? 8 : 24;
    // A margin of 5 pixels on each side leaves room for shadows, and the width is rounded up to a
    // multiple of 4: w = 51 needs 61 and gets 64.
    int smallWidth = (w + 13) & ~3, smallHeight = h + 10;
    const LOGPALETTE *colours = slot->logPalette;
    uint8_t *smallPixels = nullptr, *largePixels = nullptr;
    HBITMAP small = MakeSection(dc, smallWidth, smallHeight, bits, colours, &smallPixels);
    HBITMAP big = MakeSection(dc, smallWidth * 2, smallHeight * 2, bits, colours, &largePixels);
    if (!small || !big) {
        DeleteIfSet(small);
        DeleteIfSet(big);
        SelectObject(work, oldFont);
        DeleteObject(large);
        DeleteDC(work);
        return PlainText(dc, x, y, text, length, shadows, true);
    }
    // The background under the text, clipped to the target's bitmap.
    HDC smallDC = CreateCompatibleDC(dc);
    HGDIOBJ oldSmall = SelectObject(smallDC, small);
    POINT corner = {x - 5, y - 5};
    // The clipping below compares with the bitmap's size in pixels, so the corner has to be in
    // device units.
    LPtoDP(dc, &corner, 1);
    RECT area = {corner.x, corner.y, corner.x + smallWidth, corner.y + h + 10};
    // When the target's size is unknown, the area's own right and bottom edges serve as the limit,
    // so only negative coordinates are cut.
    RECT bounds = {0, 0, target.bmWidth ? target.bmWidth : area.right, target.bmHeight ? target.bmHeight : area.bottom};
    RECT copy;
    if (IntersectRect(&copy, &area, &bounds)) {
        POINT origin;
        GetViewportOrgEx(dc, &origin);
        // The copy rectangle is in device units already, so the viewport origin is set to zero for
        // this blit and put back after it.
        SetViewportOrgEx(dc, 0, 0, nullptr);
        BitBlt(smallDC, copy.left - area.left, copy.top - area.top, copy.right - copy.left, copy.bottom - copy.top, dc,
               copy.left, copy.top, SRCCOPY);
        SetViewportOrgEx(dc, origin.x, origin.y, nullptr);
    }
    // GDI may still hold the blit in its batch, and it must be finished before the pixels are read
    // directly.
    GdiFlush();
    int bytes = bits / 8;
    int smallStride = (smallWidth * bytes + 3) & ~3, largeStride = (smallWidth * 2 * bytes + 3) & ~3;
    // Each background pixel becomes a 2 x 2 square, so in 24 bits the averaging below returns
    // exactly the old colour where no text was drawn.
    for (int row = 0; row < smallHeight; row++) {
        for (int column = 0; column < smallWidth; column++) {
            const uint8_t *from = smallPixels + row * smallStride + column * bytes;
            for (int dy = 0; dy < 2; dy++) {
                for (int dx = 0; dx < 2; dx++) {
                    memcpy(largePixels + (row * 2 + dy) * largeStride + (column * 2 + dx) * bytes, from, bytes);
                }
            }
        }
    }
    HGDIOBJ oldBig = SelectObject(work, big);
    // Palette-relative colours of the caller name entries of its palette.
    HPALETTE oldPalette = SelectPalette(work, (HPALETTE)GetCurrentObject(dc, OBJ_PAL), FALSE);
    // An opaque text background would cover the copied picture.
    SetBkMode(work, TRANSPARENT);
    COLORREF colour = GetTextColor(dc);
    // 10, 10 in the large section is 5, 5 in the small one, which matches the margin. Shadows go
    // first so that the text lies on top.
    DrawShadows(shadows, work, 10, 10, text, length, true);
    SetTextColor(work, colour);
    TextOutA(work, 10, 10, text, length);
    // The text must have reached the section before the loop reads it.
    GdiFlush();
    const uint8_t *mix = slot->mixMap;
    // The map is a table of 256 x 256 palette indexes, with one colour choosing the row and the
    // other the column.
    auto Mix = [mix](uint8_t p, uint8_t q) { return mix[p * 256 + q]; };
    for (int row = 0; row < smallHeight; row++) {
        for (int column = 0; column < smallWidth; column++) {
            const uint8_t *top = largePixels + row * 2 * largeStride + column * 2 * bytes;
            const uint8_t *bottom = top + largeStride;
            uint8_t *out = smallPixels + row * smallStride + column * bytes;
            if (bits == 8) {
                uint8_t a = top[0], b = top[1], c = bottom[0], d = bottom[1];
                // Indexes cannot be averaged, so the four are mixed in pairs: first by columns,
                // then by rows, and the two results with each other.
                out[0] = Mix(Mix(Mix(d, b), Mix(c, a)), Mix(Mix(d, c), Mix(b, a)));
            } else {
                for (int k = 0; k < 3; k++) {
                    // The sum is taken as int and cannot overflow, as 4 * 255 is 1020. One
                    // subpixel of 0 and three of 200 give 150.
                    out[k] = (uint8_t)((top[k] + top[3 + k] + bottom[k] + bottom[3 + k]) / 4);
                }
            }
        }
    }
    // Only the text and its margins go back; the columns added to round the width stay behind.
    BitBlt(dc, x - 5, y - 5, w + 10, h + 10, smallDC, 0, 0, SRCCOPY);
    // The old objects go back in first, since GDI does not delete a bitmap or font that is still
    // selected in a DC.
    SelectObject(smallDC, oldSmall);
    SelectObject(work, oldBig);
    SelectPalette(work, oldPalette, FALSE);
    SelectObject(work, oldFont);
    DeleteDC(smallDC);
    DeleteDC(work);
    DeleteObject(small);
    DeleteObject(big);
    DeleteObject(large);
    return 1;
}
