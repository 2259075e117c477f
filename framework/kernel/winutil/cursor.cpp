// A 32 x 32 cursor cut from a bitmap: dark pixels black, bright ones white,
// pure reds invert the screen, everything else is transparent.
#include "kernel.h"

// Samples 32 x 32 pixels of the bitmap from x, y and turns each into one bit of an AND mask and
// one of an XOR mask, from which CreateCursor builds the cursor. The bitmap, and the palette when
// one is given, are selected into a memory DC only while the pixels are read.
extern "C" HCURSOR TESSEL_API CreateCursorFromBitmap(HINSTANCE instance, int32_t x, int32_t y, int32_t hotX,
                                                     int32_t hotY, HBITMAP bitmap, HPALETTE palette)
{
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    HPALETTE oldPalette = palette ? SelectPalette(dc, palette, FALSE) : nullptr;
    if (palette) {
        RealizePalette(dc);
    }
    uint8_t andMask[32 * 4] = {}, xorMask[32 * 4] = {};
    for (int row = 0; row < 32; row++) {
        for (int column = 0; column < 32; column++) {
            // Outside the bitmap GetPixel gives CLR_INVALID, whose three colour bytes are 255
            // each; the sum of 765 makes such pixels white.
            COLORREF colour = GetPixel(dc, x + column, y + row);
            int red = GetRValue(colour), sum = red + GetGValue(colour) + GetBValue(colour);
            bool andBit, xorBit;
            if (sum < 64) {
                andBit = false, xorBit = false;  // black
            } else if (sum >= 705) {
                // Bright means nearly full in all three colours: 235 each gives 705.
                andBit = false, xorBit = true;  // white
            } else if (sum >= 129 && sum == red) {
                // The sum equals red only when green and blue are both 0.
                andBit = true, xorBit = true;  // the screen inverted
            } else {
                andBit = true, xorBit = false;  // the screen
            }
            // The leftmost pixel is the top bit: column 10 is bit 0x20 of the row's second byte.
            uint8_t bit = (uint8_t)(0x80 >> (column & 7));
            if (andBit) {
                andMask[row * 4 + column / 8] |= bit;
            }
            if (xorBit) {
                xorMask[row * 4 + column / 8] |= bit;
            }
        }
    }
    if (palette) {
        SelectPalette(dc, oldPalette, FALSE);
    }
    SelectObject(dc, oldBitmap);
    DeleteDC(dc);
    return CreateCursor(instance, hotX, hotY, 32, 32, andMask, xorMask);
}
