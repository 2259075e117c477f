// Transparent blits through a monochrome mask of the source's key colour.
#include "kernel.h"

namespace {

// Copies a rectangle between two device contexts but leaves out the pixels of one key colour,
// white or black. Blit turns the source rectangle into a 1-bit mask, then MaskedDraw combines
// source and mask with the destination. For an exchange, Blit also saves the old destination first
// and draws it into the source through the same mask. The contexts' own colours are changed
// meanwhile and put back at the end.
const COLORREF White = 0xFFFFFF, Black = 0x000000;

// Draws `image` over `target` through `mask` (1 where `target` shows
// through): target ^= image, target &= mask, target ^= image.
void MaskedDraw(HDC target, int x, int y, int width, int height, HDC image, int imageX, int imageY, HDC mask)
{
    // Where the mask is 1 the two XORs cancel; where it is 0 the AND clears the pixel and the last
    // XOR writes the image. Target 0x0000FF and image 0x00FF00 give 0x00FFFF, then 0x0000FF under
    // a 1 or 0x00FF00 under a 0.
    BitBlt(target, x, y, width, height, image, imageX, imageY, SRCINVERT);
    BitBlt(target, x, y, width, height, mask, 0, 0, SRCAND);
    BitBlt(target, x, y, width, height, image, imageX, imageY, SRCINVERT);
}

// With `exchange`, the source afterwards holds what the destination held
// under its non-key pixels.
int Blit(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, int whiteKey,
         bool exchange)
{
    COLORREF destinationBack = GetBkColor(destination), destinationText = GetTextColor(destination);
    COLORREF sourceBack = GetBkColor(source), sourceText = GetTextColor(source);

    HDC maskDC = CreateCompatibleDC(source);
    HBITMAP mask = maskDC ? CreateBitmap(width, height, 1, 1, nullptr) : nullptr;
    HDC savedDC = exchange && mask ? CreateCompatibleDC(source) : nullptr;
    HBITMAP saved = savedDC ? CreateCompatibleBitmap(source, width, height) : nullptr;
    int result = 0;
    if (mask && (!exchange || saved)) {
        HGDIOBJ previousMask = SelectObject(maskDC, mask);
        HGDIOBJ previousSaved = exchange ? SelectObject(savedDC, saved) : nullptr;

        // The key colour becomes 1 in the mask, every other colour 0.
        SetBkColor(source, whiteKey ? White : Black);
        BitBlt(maskDC, 0, 0, width, height, source, sourceX, sourceY, SRCCOPY);
        // A monochrome bitmap blitted to a colour context gets the background colour for 1 and the
        // text colour for 0, so the AND needs white and black here.
        SetBkColor(destination, White);
        SetTextColor(destination, Black);
        if (exchange) {
            SetBkColor(savedDC, White);
            SetTextColor(savedDC, Black);
            // The source is a target later on; this waits until the mask is made because it
            // replaces the key colour.
            SetBkColor(source, White);
            SetTextColor(source, Black);
            // Must come before the draw that overwrites these pixels.
            BitBlt(savedDC, 0, 0, width, height, destination, x, y, SRCCOPY);
        }
        MaskedDraw(destination, x, y, width, height, source, sourceX, sourceY, maskDC);
        if (exchange) {
            MaskedDraw(source, sourceX, sourceY, width, height, savedDC, 0, 0, maskDC);
            SelectObject(savedDC, previousSaved);
        }
        // A bitmap cannot be deleted while it is selected into a context.
        SelectObject(maskDC, previousMask);
        result = 1;
    }
    SetBkColor(source, sourceBack);
    SetTextColor(source, sourceText);
    SetBkColor(destination, destinationBack);
    SetTextColor(destination, destinationText);
    if (saved) {
        DeleteObject(saved);
    }
    if (savedDC) {
        DeleteDC(savedDC);
    }
    if (mask) {
        DeleteObject(mask);
    }
    if (maskDC) {
        DeleteDC(maskDC);
    }
    return result;
}

}  // namespace

extern "C" int TESSEL_API TransBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX,
                                   int sourceY, int whiteKey)
{
    return Blit(destination, x, y, width, height, source, sourceX, sourceY, whiteKey, false);
}

extern "C" int TESSEL_API TransXchgBlt(HDC destination, int x, int y, int width, int height, HDC source,
                                       int sourceX, int sourceY, int whiteKey)
{
    return Blit(destination, x, y, width, height, source, sourceX, sourceY, whiteKey, true);
}
