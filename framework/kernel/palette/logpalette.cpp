// Logical palettes made from colour tables, identity palettes, and copies of
// GDI palettes.  Every LOGPALETTE given out is a kernel block.
#include "kernel.h"
#include <string.h>

// Builds LOGPALETTE blocks from a DIB's colour table, from another logical palette or from a GDI
// palette. An identity palette is one whose indexes are meant to match those of the system
// palette, so CreateIdentityPalette starts from the system's entries and replaces the middle ones.
// Null input or a failed allocation gives null, and the caller owns the block returned.
extern "C" LOGPALETTE *TESSEL_API PaletteFromDIB(const BITMAPINFOHEADER *header)
{
    if (!header) {
        return nullptr;
    }
    // Deeper DIBs have no colour table to copy, so they give a palette with no entries.
    int colours = header->biBitCount <= 8 ? 1 << header->biBitCount : 0;
    LOGPALETTE *palette = NewLogPalette(colours);
    if (!palette) {
        return nullptr;
    }
    // The colour table follows a 40-byte header, whatever its size field says.
    const RGBQUAD *table = (const RGBQUAD *)((const BYTE *)header + sizeof(BITMAPINFOHEADER));
    for (int i = 0; i < colours; i++) {
        palette->palPalEntry[i].peRed = table[i].rgbRed;
        palette->palPalEntry[i].peGreen = table[i].rgbGreen;
        palette->palPalEntry[i].peBlue = table[i].rgbBlue;
        palette->palPalEntry[i].peFlags = 0;
    }
    return palette;
}

static bool SameColour(const PALETTEENTRY &a, const PALETTEENTRY &b)
{
    return a.peRed == b.peRed && a.peGreen == b.peGreen && a.peBlue == b.peBlue;
}

extern "C" LOGPALETTE *TESSEL_API CreateIdentityPalette(const LOGPALETTE *source)
{
    if (!source) {
        return nullptr;
    }
    int n = source->palNumEntries > 256 ? 256 : source->palNumEntries;
    LOGPALETTE *identity = NewLogPalette(256);
    if (!identity) {
        return nullptr;
    }
    HDC screen = GetDC(nullptr);
    if (!(Display.GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE)) {
        // No system palette to line up with: a plain copy.
        identity->palNumEntries = (WORD)n;
        memcpy(identity->palPalEntry, source->palPalEntry, n * sizeof(PALETTEENTRY));
        ReleaseDC(nullptr, screen);
        return identity;
    }

    // The first and last h entries stay the system's static colours.
    int h = Display.GetDeviceCaps(screen, NUMCOLORS) / 2;
    Display.GetSystemPaletteEntries(screen, 0, 256, identity->palPalEntry);
    for (int i = 0; i < 256; i++) {
        identity->palPalEntry[i].peFlags = 0;
    }
    // With 20 static colours h is 10, so a full source supplies entries 10 to 245 and a 100-entry
    // one 10 to 89. PC_NOCOLLAPSE keeps an entry from being merged with an equal system colour,
    // which would shift the indexes.
    for (int i = h; i < n - h; i++) {
        PALETTEENTRY entry = source->palPalEntry[i];
        entry.peFlags = PC_NOCOLLAPSE;
        for (int j = 256 - h; j < 256; j++) {
            if (SameColour(entry, identity->palPalEntry[j])) {
                entry.peFlags = PC_RESERVED;
                break;
            }
        }
        identity->palPalEntry[i] = entry;
    }
    // Middle slots the source did not reach keep the system's colour but still need their own
    // place. The larger start protects the low static entries when the source is very short.
    for (int i = (h > n - h ? h : n - h); i <= 255 - h; i++) {
        identity->palPalEntry[i].peFlags = PC_NOCOLLAPSE;
    }
    ReleaseDC(nullptr, screen);
    return identity;
}

extern "C" LOGPALETTE *TESSEL_API IdentityPaletteFromDIB(const BITMAPINFOHEADER *header)
{
    LOGPALETTE *colours = PaletteFromDIB(header);
    LOGPALETTE *identity = CreateIdentityPalette(colours);
    // The identity palette holds copies of the entries, so the intermediate block can go. A null
    // header has already passed through both calls as null.
    Free(colours);
    return identity;
}

extern "C" LOGPALETTE *TESSEL_API GetLogPalette(HPALETTE gdiPalette)
{
    WORD count = 0;
    if (!gdiPalette || !GetObjectA(gdiPalette, sizeof count, &count)) {
        return nullptr;
    }
    if (count > 256) {
        count = 256;
    }
    LOGPALETTE *palette = NewLogPalette(count);
    if (palette) {
        GetPaletteEntries(gdiPalette, 0, count, palette->palPalEntry);
    }
    return palette;
}
