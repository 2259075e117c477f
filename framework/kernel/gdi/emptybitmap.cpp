// An empty bitmap compatible with the screen.
#include "kernel.h"

// Creates a screen-compatible bitmap and fills it white or black through a temporary memory
// context, returning null without painting when the bitmap cannot be made.
extern "C" HBITMAP TESSEL_API CreateEmptyBitmap(int width, int height, int white)
{
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    if (bitmap) {
        HDC dc = CreateCompatibleDC(screen);
        HGDIOBJ previous = SelectObject(dc, bitmap);
        PatBlt(dc, 0, 0, width, height, white ? WHITENESS : BLACKNESS);
        SelectObject(dc, previous);
        DeleteDC(dc);
    }
    ReleaseDC(nullptr, screen);
    return bitmap;
}
