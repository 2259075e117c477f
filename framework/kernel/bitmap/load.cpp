// Bitmap pictures from files and resources, plain or packed, and
// device-dependent bitmaps made from DIBs.
#include "kernel.h"
#include <string.h>

// Loads bitmap images into memory and turns DIBs into screen bitmaps. LoadBitmapFile and
// LoadBitmapResource first look for the "BM" mark and take such data as it is; anything else goes
// through the unpacker and must then show the mark. Both return a kernel block that the caller
// must free. LoadBitmapEx and DIBToDDB return GDI bitmaps instead, created against the screen with
// a palette selected, and the caller deletes those.
static bool IsBitmapImage(const void *data, uint32_t size)
{
    return data && size >= 2 && memcmp(data, "BM", 2) == 0;
}

static void Report(int reportMode, int(TESSEL_API *error)(const char *), int(TESSEL_API *warning)(const char *),
                   const char *name)
{
    // Any other mode stays silent, so the caller sees only the null result.
    if (reportMode == BITMAP_REPORT_ERROR) {
        error(name);
    } else if (reportMode == BITMAP_REPORT_WARNING) {
        warning(name);
    }
}

extern "C" void *TESSEL_API LoadBitmapFile(const char *fileName, int reportMode)
{
    HANDLE file = CreateFileA(fileName, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        Report(reportMode, filenotfound, warnfilenotfound, fileName);
        return nullptr;
    }
    char magic[2];
    DWORD got = 0;
    // ReadFile also succeeds at the end of a file, so a file of one byte is caught only by the
    // count.
    if (!ReadFile(file, magic, 2, &got, nullptr) || got < 2) {
        CloseHandle(file);
        Report(reportMode, fileerror, warnfileerror, fileName);
        return nullptr;
    }
    // Both ways on read from the start, so the two bytes already taken must be given back.
    SetFilePointer(file, 0, nullptr, FILE_BEGIN);
    if (IsBitmapImage(magic, 2)) {
        DWORD size = GetFileSize(file, nullptr);
        void *image = Malloc(size);
        if (image && (!ReadFile(file, image, size, &got, nullptr) || got != size)) {
            Free(image);
            image = nullptr;
            Report(reportMode, fileerror, warnfileerror, fileName);
        }
        CloseHandle(file);
        return image;
    }
    // Not a bitmap: perhaps a packed one.  The unpacker closes the file; its
    // block holds the unpacked bytes and a zero, and may hold fewer than two.
    void *image = UnpackFileHandle(file);
    // Subtracting one leaves out the added zero: a single unpacked byte counts as size 1 and fails
    // before two bytes are compared.
    if (image && IsBitmapImage(image, KernelBlockSize(image) - 1)) {
        return image;
    }
    Free(image);
    Report(reportMode, fileerror, warnfileerror, fileName);
    return nullptr;
}

extern "C" void *TESSEL_API LoadBitmapResource(HMODULE module, const char *name, const char *type)
{
    HRSRC found = FindResourceA(module, name, type);
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const void *data = loaded ? LockResource(loaded) : nullptr;
    if (!data) {
        return nullptr;
    }
    uint32_t size = SizeofResource(module, found);
    if (IsBitmapImage(data, size)) {
        // Resource memory belongs to the module, so the image is copied into a block the caller
        // can free like an unpacked one.
        void *image = Malloc(size);
        if (image) {
            memcpy(image, data, size);
        }
        return image;
    }
    uint32_t unpacked = 0;
    void *image = Unpack(data, size, &unpacked);
    if (image && IsBitmapImage(image, unpacked)) {
        return image;
    }
    Free(image);
    return nullptr;
}

// The pixels of a packed DIB follow its header and colour table.
static const void *PackedDIBPixels(const BITMAPINFOHEADER *header)
{
    // Each colour takes 4 bytes: a 40-byte header with 256 colours puts the pixels at offset 1064.
    return (const BYTE *)header + header->biSize + 4 * DIBColourCount(header);
}

extern "C" HBITMAP TESSEL_API LoadBitmapEx(HMODULE module, const char *name, HPALETTE *paletteOut)
{
    // An RT_BITMAP resource has no file header; it starts directly with the BITMAPINFOHEADER.
    HRSRC found = FindResourceA(module, name, (const char *)RT_BITMAP);
    if (!found) {
        return nullptr;
    }
    HGLOBAL loaded = LoadResource(module, found);
    const BITMAPINFOHEADER *header = loaded ? (const BITMAPINFOHEADER *)LockResource(loaded) : nullptr;
    if (!header) {
        return nullptr;
    }
    HDC screen = GetDC(nullptr);
    LOGPALETTE *colours = PaletteFromDIB(header);
    HPALETTE palette = colours ? CreatePalette(colours) : nullptr;
    // CreatePalette copies the entries, so the table can go at once.
    Free(colours);
    if (paletteOut) {
        *paletteOut = palette;
    }
    if (palette) {
        // The palette must be realized before CreateDIBitmap, which converts the pixels to the
        // colours of this device context.
        SelectPalette(screen, palette, FALSE);
        RealizePalette(screen);
    }
    HBITMAP bitmap = CreateDIBitmap(screen, header, CBM_INIT, PackedDIBPixels(header), (const BITMAPINFO *)header,
                                    DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    FreeResource(loaded);
    return bitmap;
}

extern "C" HBITMAP TESSEL_API DIBToDDB(const BITMAPINFOHEADER *header, const void *pixels, HPALETTE palette)
{
    HDC screen = GetDC(nullptr);
    HPALETTE previous = SelectPalette(screen, palette, FALSE);
    RealizePalette(screen);
    HBITMAP bitmap = CreateDIBitmap(screen, header, CBM_INIT, pixels, (const BITMAPINFO *)header, DIB_RGB_COLORS);
    // The old palette goes back before the screen is released; the one passed in is not deleted
    // and stays the caller's.
    SelectPalette(screen, previous, FALSE);
    ReleaseDC(nullptr, screen);
    return bitmap;
}
