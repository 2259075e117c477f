// Small DirectDraw palette utilities.
#include "kernel.h"

// Converts between palette sizes, DirectDraw capability flags and palette objects, and counts the
// bits of a mask. The functions share no state and do not call one another. Sizes are 2, 4, 16 or
// 256 entries; a format without a palette flag, or a null one, gives 0, while GetDDPalSize reports
// failure as -1.
extern "C" int TESSEL_API GetDDPalSizeFromFlags(const DDPIXELFORMAT *format)
{
    if (!format) {
        return 0;
    }
    DWORD flags = format->dwFlags;
    if (flags & (DDPF_PALETTEINDEXED8 | DDPF_PALETTEINDEXEDTO8)) {
        return 256;
    }
    if (flags & DDPF_PALETTEINDEXED4) {
        return 16;
    }
    if (flags & DDPF_PALETTEINDEXED2) {
        return 4;
    }
    if (flags & DDPF_PALETTEINDEXED1) {
        return 2;
    }
    return 0;
}

extern "C" int TESSEL_API GetDDPalSize(IDirectDrawPalette *palette)
{
    DWORD caps;
    // The call fills caps, so it must succeed before the flags are tested. Palettes whose entries
    // are one-byte indexes are refused as well.
    if (!palette || FAILED(palette->GetCaps(&caps)) || (caps & DDPCAPS_8BITENTRIES)) {
        return -1;
    }
    if (caps & DDPCAPS_1BIT) {
        return 2;
    }
    if (caps & DDPCAPS_2BIT) {
        return 4;
    }
    if (caps & DDPCAPS_4BIT) {
        return 16;
    }
    if (caps & DDPCAPS_8BIT) {
        return 256;
    }
    return -1;
}

extern "C" DWORD TESSEL_API PalSizeToCaps(int entries)
{
    // Rounds up to the next palette size: 5 entries give the 16-entry flag. Zero and negative
    // counts end here too.
    if (entries < 3) {
        return DDPCAPS_1BIT;
    }
    if (entries < 5) {
        return DDPCAPS_2BIT;
    }
    if (entries < 17) {
        return DDPCAPS_4BIT;
    }
    if (entries < 257) {
        return DDPCAPS_8BIT | DDPCAPS_ALLOW256;
    }
    return 0;
}

extern "C" int TESSEL_API GetBitCount(DWORD mask)
{
    int bits = 0;
    // Each step clears the lowest set bit: 0x0C becomes 0x08, then 0, giving 2.
    for (; mask; mask &= mask - 1) {
        bits++;
    }
    return bits;
}

extern "C" IDirectDrawPalette *TESSEL_API DDPaletteFromBitmap(IDirectDraw *directDraw,
                                                              const BITMAPINFOHEADER *header)
{
    if (!directDraw || !header || header->biBitCount > 8) {
        return nullptr;
    }
    int colours = 1 << header->biBitCount;
    // The colour table follows a 40-byte header, whatever its size field says.
    const RGBQUAD *table = (const RGBQUAD *)((const BYTE *)header + sizeof(BITMAPINFOHEADER));
    // CreatePalette reads 256 entries for an 8-bit palette, so those beyond a smaller colour table
    // must exist and stay black.
    PALETTEENTRY entries[256] = {};
    for (int i = 0; i < colours; i++) {
        entries[i].peRed = table[i].rgbRed;
        entries[i].peGreen = table[i].rgbGreen;
        entries[i].peBlue = table[i].rgbBlue;
    }
    IDirectDrawPalette *palette = nullptr;
    if (FAILED(directDraw->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, entries, &palette, nullptr))) {
        return nullptr;
    }
    return palette;
}
