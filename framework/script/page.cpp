// The page: an off-screen picture with its palette slot, font, colour and
// clip region, its memory DC shared by nested users, and the record of
// what changed since its window was last told.
#include "script.h"
#include "kernel.h"
#include <string.h>

void PageInit(Page *page, Task *task)
{
    memset(page, 0, sizeof *page);
    page->tag = TAG_PAGE;
    page->task = task;
    page->font = (HFONT)GetStockObject(SYSTEM_FONT);
    page->palette = (HPALETTE)GetStockObject(DEFAULT_PALETTE);
    page->colour = 0xFFFFFF;
    page->paletteSlot = -2;
    ConsoleInit(page);
}

void PageDestroy(Page *page)
{
    ConsoleFlush(page);
    if (page->memoryDC) {
        page->dcNesting = 1;
        PageReleaseDC(page, page->memoryDC);
    }
    DeleteIfSet(page->bitmap);
    DeleteIfSet(page->savedBackground);
    DeleteIfSet(page->font);
    DeleteIfSet(page->clipRegion);
    PaletteRelease(page->paletteSlot);
    page->paletteSlot = -2;
    DeleteIfSet(page->changedRegion);
    ConsoleDestroy(page);
    page->tag = 0;
}

int IsPage(const void *pointer) { return HasHandleTag(pointer, 0, TAG_PAGE); }

int PageWidth(const Page *page)
{
    BITMAP info;
    return page->bitmap && GetObjectA(page->bitmap, sizeof info, &info) ? info.bmWidth : 0;
}

int PageHeight(const Page *page)
{
    BITMAP info;
    return page->bitmap && GetObjectA(page->bitmap, sizeof info, &info) ? info.bmHeight : 0;
}

// --- The nested memory DC ---------------------------------------------------------------

HDC PageGetDC(Page *page)
{
    if (page->memoryDC) {
        page->dcNesting++;
        return page->memoryDC;
    }
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) {
        return nullptr;
    }
    page->dcSavedBitmap = page->bitmap ? SelectObject(dc, page->bitmap) : nullptr;
    page->dcSavedFont = SelectObject(dc, page->font);
    page->dcSavedPalette = SelectPalette(dc, page->palette, FALSE);
    if (page->clipRegion) {
        SelectClipRgn(dc, page->clipRegion);
    }
    page->memoryDC = dc;
    page->dcNesting = 1;
    return dc;
}

void PageReleaseDC(Page *page, HDC dc)
{
    if (!dc || dc != page->memoryDC) {
        return;
    }
    if (--page->dcNesting > 0) {
        return;
    }
    if (page->dcSavedBitmap) {
        SelectObject(dc, page->dcSavedBitmap);
    }
    if (page->dcSavedFont) {
        SelectObject(dc, page->dcSavedFont);
    }
    if (page->dcSavedPalette) {
        SelectPalette(dc, (HPALETTE)page->dcSavedPalette, FALSE);
    }
    DeleteDC(dc);
    page->memoryDC = nullptr;
    page->dcSavedBitmap = page->dcSavedFont = page->dcSavedPalette = nullptr;
}

// --- The changed area -----------------------------------------------------------------

void PageMarkChanged(Page *page, const RECT *rect, int32_t erase)
{
    if (rect) {
        page->changedRect = *rect;
    } else {
        SetRect(&page->changedRect, 0, 0, PageWidth(page), PageHeight(page));
    }
    HRGN region = CreateRectRgnIndirect(&page->changedRect);
    if (page->changedRegion) {
        CombineRgn(page->changedRegion, page->changedRegion, region, RGN_OR);
        DeleteObject(region);
    } else {
        page->changedRegion = region;
    }
    page->eraseOnUpdate = erase;
}

void PageMarkRect(Page *page, int left, int top, int right, int bottom)
{
    RECT rect = {left, top, right, bottom};
    PageMarkChanged(page, &rect, 0);
}

HRGN PageTakeChanges(Page *page, RECT *rect, int32_t *erase)
{
    if (rect) {
        *rect = page->changedRect;
    }
    if (erase) {
        *erase = page->eraseOnUpdate;
    }
    return page->changedRegion;
}

// --- Opening and closing ------------------------------------------------------------------

void PageClose(Page *page)
{
    DeleteIfSet(page->bitmap);
    DeleteIfSet(page->savedBackground);
    PaletteRelease(page->paletteSlot);
    DeleteObject(page->font);
    page->font = (HFONT)GetStockObject(SYSTEM_FONT);
    page->paletteSlot = -2;
    page->palette = (HPALETTE)GetStockObject(DEFAULT_PALETTE);
    page->dibBits = nullptr;
}

void PageSetMode(Page *page, int32_t mode)
{
    PageClose(page);
    page->mode = mode;
}

// Takes a new slot before the old one goes, so that a palette that the page
// gets again stays alive and keeps its slot.
static void TakePaletteSlot(Page *page, int32_t slot)
{
    PaletteRelease(page->paletteSlot);
    page->paletteSlot = slot;
    page->palette = PaletteHandle(slot);
}

void PageShareSlot(Page *page, int32_t slot)
{
    PaletteAddRef(slot);
    TakePaletteSlot(page, slot);
}

bool PageCreateDibSection(Page *page, int width, int height)
{
    BITMAPINFOHEADER &header = page->dibInfo.header;
    memset(&page->dibInfo, 0, sizeof page->dibInfo);
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 8;
    header.biCompression = BI_RGB;
    header.biSizeImage = ((uint32_t)(width + 3) & ~3u) * (uint32_t)height;
    header.biClrUsed = 256;
    DIBSetPalette(&header, page->palette);
    HDC screen = GetDC(nullptr);
    void *bits = nullptr;
    page->bitmap = CreateDIBSection(screen, (BITMAPINFO *)&page->dibInfo, DIB_RGB_COLORS, &bits, nullptr, 0);
    ReleaseDC(nullptr, screen);
    page->dibBits = page->bitmap ? (uint8_t *)bits : nullptr;
    return page->bitmap != nullptr;
}

// A new picture of the page's mode, black.
bool CreateBlackPicture(Page *page, int width, int height)
{
    if (page->mode == 1) {
        if (!PageCreateDibSection(page, width, height)) {
            return false;
        }
        PageDC hold(page);
        PatBlt(hold.dc, 0, 0, width, height, BLACKNESS);
        return true;
    }
    page->bitmap = CreateEmptyBitmap(width, height, 0);
    return page->bitmap != nullptr;
}

void PageCreate(Page *page, int width, int height, LOGPALETTE *colours)
{
    DeleteIfSet(page->bitmap);
    DeleteIfSet(page->savedBackground);
    TakePaletteSlot(page, PaletteAddShared(colours));
    CreateBlackPicture(page, width, height);
    PageMarkChanged(page, nullptr, 1);
}

bool OpenPicture(void *image, Picture &picture)
{
    uint32_t size = KernelBlockSize(image);
    const BITMAPFILEHEADER *file = (const BITMAPFILEHEADER *)image;
    if (size && size < sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER)) {
        return false;
    }
    BITMAPINFOHEADER *info = (BITMAPINFOHEADER *)((uint8_t *)image + sizeof(BITMAPFILEHEADER));
    if (size && (file->bfOffBits > size || info->biSize > size - sizeof(BITMAPFILEHEADER))) {
        return false;
    }
    if (info->biWidth <= 0 || info->biHeight == 0 || info->biWidth > 0x8000 || info->biHeight > 0x8000 ||
        info->biHeight < -0x8000) {
        return false;
    }
    picture.info = info;
    picture.pixels = (uint8_t *)image + file->bfOffBits;
    if (size) {
        picture.end = (uint8_t *)image + size;
    } else {
        // An image from the caller, not a kernel block: as large as it says.
        uint32_t row = (((uint32_t)info->biWidth * info->biBitCount + 31) / 32) * 4;
        uint32_t rows = (uint32_t)(info->biHeight < 0 ? -info->biHeight : info->biHeight);
        picture.end = (uint8_t *)picture.pixels + row * rows;
    }
    return true;
}

LOGPALETTE *PictureColours(const Picture &picture)
{
    const BITMAPINFOHEADER *info = picture.info;
    int entries = info->biBitCount <= 8 ? 1 << info->biBitCount : 0;
    LOGPALETTE *colours = NewLogPalette(entries);
    if (!colours) {
        return nullptr;
    }
    memset(colours->palPalEntry, 0, entries * sizeof(PALETTEENTRY));
    const RGBQUAD *table = (const RGBQUAD *)((const uint8_t *)info + info->biSize);
    int used = info->biClrUsed && (int)info->biClrUsed < entries ? (int)info->biClrUsed : entries;
    int64_t room = ((const uint8_t *)picture.end - (const uint8_t *)table) / (int64_t)sizeof(RGBQUAD);
    used = room < used ? (int)(room > 0 ? room : 0) : used;
    for (int i = 0; i < used; i++) {
        colours->palPalEntry[i].peRed = table[i].rgbRed;
        colours->palPalEntry[i].peGreen = table[i].rgbGreen;
        colours->palPalEntry[i].peBlue = table[i].rgbBlue;
    }
    return colours;
}

int PageLoadPicture(Page *page, const char *fileName, void *image, int flags, PictureHook hook)
{
    bool loaded = fileName != nullptr;
    if (loaded) {
        image = LoadBitmapFile(fileName, flags);
    }
    if (!image) {
        return -1;
    }
    Picture picture;
    if (!OpenPicture(image, picture)) {
        if (flags == REPORT_ERROR) {
            fileerror(fileName ? fileName : "Memory");
        } else if (flags == REPORT_WARNING) {
            warnfileerror(fileName ? fileName : "Memory");
        }
        if (loaded) {
            Free(image);
        }
        return -1;
    }
    // Every way out, an error included, frees a loaded image, drops the
    // saved background and marks the whole page.
    struct Finish {
        Page *page;
        void *image;
        bool loaded;
        int32_t changed;
        ~Finish()
        {
            if (loaded) {
                Free(image);
            }
            DeleteIfSet(page->savedBackground);
            PageMarkChanged(page, nullptr, changed);
        }
    } finish = {page, image, loaded, 0};

    if (hook) {
        hook(page->task, picture.info, picture.pixels, picture.end);
    }
    if (picture.info->biBitCount > 8 && page->mode == 1) {
        RaiseScriptError(1, "True color bitmaps are not supported in the current mode");
    }
    int32_t slot = PaletteAddShared(PictureColours(picture));
    finish.changed = slot != page->paletteSlot;
    TakePaletteSlot(page, slot);

    DeleteIfSet(page->bitmap);
    page->dibBits = nullptr;
    if (page->mode == 1) {
        int width = picture.info->biWidth;
        int height = picture.info->biHeight < 0 ? -picture.info->biHeight : picture.info->biHeight;
        if (PageCreateDibSection(page, width, height)) {
            DIBCopyBlock(page->dibBits, &page->dibInfo.header, 0, 0, width, height, picture.pixels, picture.info, 0, 0);
        }
    } else {
        page->bitmap = DIBToDDB(picture.info, picture.pixels, page->palette);
    }
    return finish.changed;
}

int PageLoadResourceBitmap(Page *page, HMODULE module, const char *name)
{
    page->mode = 0;
    HPALETTE palette = nullptr;
    HBITMAP bitmap = LoadBitmapEx(module, name, &palette);
    if (!bitmap) {
        if (palette) {
            DeleteObject(palette);
        }
        return 0;
    }
    DeleteIfSet(page->bitmap);
    DeleteIfSet(page->savedBackground);
    page->bitmap = bitmap;
    page->dibBits = nullptr;
    int32_t slot = PaletteAddHandle(palette);
    if (slot < 0 && palette) {
        DeleteObject(palette);  // the full table did not take it
    }
    TakePaletteSlot(page, slot);
    PageMarkChanged(page, nullptr, 1);
    return 1;
}

// --- Saving ---------------------------------------------------------------------------------
// An 8-bit bottom-up BMP of a rectangle; the part off the page is colour 0.
int PageSaveFile(Page *page, int x, int y, int width, int height, const char *fileName)
{
    if (!page->bitmap || page->mode != 1) {
        return 0;
    }
    int pageWidth = page->dibInfo.header.biWidth, pageHeight = page->dibInfo.header.biHeight;
    if (x < 0) {
        x = y = 0;
        width = pageWidth;
        height = pageHeight;
    }
    uint64_t imageSize = (uint64_t)(((uint32_t)width + 3) & ~3u) * (uint32_t)height;
    if (width <= 0 || height <= 0 || imageSize > 0x10000000) {
        return 0;
    }
    static_assert(sizeof(BITMAPFILEHEADER) + sizeof(DibInfo) == 1078, "BMP headers");
    BITMAPFILEHEADER file = {};
    file.bfType = 0x4D42;
    file.bfSize = 1078 + (uint32_t)imageSize;
    file.bfOffBits = 1078;
    DibInfo table = {};
    BITMAPINFOHEADER &info = table.header;
    info.biSize = sizeof info;
    info.biWidth = width;
    info.biHeight = height;
    info.biPlanes = 1;
    info.biBitCount = 8;
    info.biCompression = BI_RGB;
    info.biSizeImage = (uint32_t)imageSize;
    info.biClrUsed = 256;
    if (const LOGPALETTE *colours = PaletteColours(page->paletteSlot)) {
        for (int i = 0; i < colours->palNumEntries && i < 256; i++) {
            table.colours[i] = {colours->palPalEntry[i].peBlue, colours->palPalEntry[i].peGreen,
                                       colours->palPalEntry[i].peRed, 0};
        }
    } else {
        // No valid slot (a full table): the picture's own colour table.
        memcpy(table.colours, page->dibInfo.colours, sizeof table.colours);
    }

    uint8_t *pixels = (uint8_t *)Malloc((uint32_t)imageSize);
    if (!pixels) {
        return 0;
    }
    RECT wanted = {x, y, x + width, y + height}, onPage = {0, 0, pageWidth, pageHeight}, part;
    if (IntersectRect(&part, &wanted, &onPage)) {
        GdiFlush();
        DIBCopyBlock(pixels, &info, part.left - x, part.top - y, part.right - part.left, part.bottom - part.top,
                     page->dibBits, &page->dibInfo.header, part.left, part.top);
    }
    HANDLE out = CreateFileA(fileName, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE) {
        Free(pixels);
        warnfilesaveerror(fileName);
        return 0;
    }
    DWORD written = 0;
    WriteFile(out, &file, sizeof file, &written, nullptr);
    WriteFile(out, &table, sizeof table, &written, nullptr);
    WriteFile(out, pixels, (DWORD)imageSize, &written, nullptr);
    CloseHandle(out);
    Free(pixels);
    return 1;
}

// --- Exports ----------------------------------------------------------------------------------

extern "C" HDC TESSEL_API pageGetDC(Page *page) { return IsPage(page) ? PageGetDC(page) : nullptr; }

extern "C" void TESSEL_API pageReleaseDC(Page *page, HDC dc)
{
    if (IsPage(page)) {
        PageReleaseDC(page, dc);
    }
}

extern "C" HPALETTE TESSEL_API pageGetPalette(Page *page) { return IsPage(page) ? page->palette : nullptr; }

extern "C" HBITMAP TESSEL_API pageGetBitmap(Page *page) { return IsPage(page) ? page->bitmap : nullptr; }
