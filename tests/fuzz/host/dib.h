// An 8-bit DIB for the drawing targets: its pixels in a block of their own
// size, so that a drawing that leaves the picture is reported.
#ifndef FUZZ_HOST_DIB_H
#define FUZZ_HOST_DIB_H

#include <windows.h>
#include <stdint.h>
#include <vector>

struct FuzzDib {
    BITMAPINFOHEADER header = {};
    std::vector<uint8_t> pixels;
    // Height below 0: stored top-down.
    FuzzDib(int width, int height)
    {
        header.biSize = sizeof header;
        header.biWidth = width;
        header.biHeight = height;
        header.biPlanes = 1;
        header.biBitCount = 8;
        pixels.resize((size_t)((width + 3) & ~3) * (height < 0 ? -height : height));
    }
};

#endif
