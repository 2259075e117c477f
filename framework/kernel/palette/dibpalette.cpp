// Fitting an 8-bit DIB to a GDI palette: remapping its pixels, or writing
// the palette into its colour table.
#include "kernel.h"
#include <string.h>

// Fits a 256-colour DIB to a GDI palette in one of two ways. DIBMapToPalette changes the pixels to
// the nearest palette indexes and then replaces the colour table, so the picture keeps roughly its
// look. DIBSetPalette replaces the table alone, so the same pixel values show the palette's
// colours. Both check the palette size and the DIB first and return 0 on refusal; the table is
// found through the header's own size field.
static int PaletteSize(HPALETTE palette)
{
    WORD count = 0;
    return GetObjectA(palette, sizeof count, &count) ? count : -1;
}

static RGBQUAD *ColourTable(BITMAPINFOHEADER *header)
{
    return (RGBQUAD *)((BYTE *)header + header->biSize);
}

static bool Is256ColourDIB(const BITMAPINFOHEADER *header)
{
    return header->biBitCount == 8 && DIBColourCount(header) == 256;
}

// Writes the palette's entries as the colour table; the rest up to 256 zero.
static void WritePalette(BITMAPINFOHEADER *header, HPALETTE palette, int entries)
{
    // Room for 256, so callers must have checked that entries is no larger.
    PALETTEENTRY colours[256];
    GetPaletteEntries(palette, 0, entries, colours);
    RGBQUAD *table = ColourTable(header);
    memset(table, 0, 256 * sizeof(RGBQUAD));
    for (int i = 0; i < entries; i++) {
        table[i].rgbRed = colours[i].peRed;
        table[i].rgbGreen = colours[i].peGreen;
        table[i].rgbBlue = colours[i].peBlue;
    }
}

extern "C" int TESSEL_API DIBMapToPalette(void *pixels, BITMAPINFOHEADER *header, HPALETTE palette)
{
    if (!header || !palette || PaletteSize(palette) != 256 || !Is256ColourDIB(header)) {
        return 0;
    }
    uint32_t size = header->biSizeImage;
    if (!size) {
        size = (uint32_t)abs(header->biHeight) * DIBRowLength(header);
    }
    BYTE map[256];
    const RGBQUAD *table = ColourTable(header);
    // The map needs the old colour table, so it is built before WritePalette overwrites it.
    for (int i = 0; i < 256; i++) {
        map[i] = (BYTE)GetNearestPaletteIndex(palette, RGB(table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue));
    }
    header->biClrUsed = 256;
    // In a compressed DIB some bytes are run lengths, which remapping would corrupt.
    if (header->biCompression != BI_RGB || header->biBitCount != 8) {
        return 0;
    }
    // Validated rather than trapped: pixels that cannot be written give 0.
    if (!IsWritableMemory(pixels, size)) {
        return 0;
    }
    BYTE *p = (BYTE *)pixels;
    for (uint32_t i = 0; i < size; i++) {
        p[i] = map[p[i]];
    }
    WritePalette(header, palette, 256);
    return 1;
}

extern "C" int TESSEL_API DIBSetPalette(BITMAPINFOHEADER *header, HPALETTE palette)
{
    if (!header || !palette) {
        return 0;
    }
    int entries = PaletteSize(palette);
    if (entries < 0 || entries > 256 || !Is256ColourDIB(header)) {
        return 0;
    }
    header->biClrUsed = 256;
    WritePalette(header, palette, entries);
    return 1;
}
