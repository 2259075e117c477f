/*
 * Gives the tests a page whose 256 palette colours are known in advance, and reads and writes its
 * pixels in the page's own terms, so one expectation can serve both modes. In mode 1 a pixel is a
 * palette index handled straight in the DIB bits; otherwise it is a colour that passes through the
 * page's DC. Pictures are made and described by a Python script on the host, whose text output is
 * parsed back.
 */
#include "page_fixture.h"
#include <sstream>

// Red equals the index, so no two entries match; index 7 gives (7, 3, 248), as 7 * 37 = 259 wraps
// to 3.
PALETTEENTRY TestColour(int index)
{
    if (index == 0 || index == 255) {
        BYTE v = (BYTE)index;
        return PALETTEENTRY{v, v, v, 0};
    }
    return PALETTEENTRY{(BYTE)index, (BYTE)(index * 37), (BYTE)(255 - index), 0};
}

LOGPALETTE *TestPalette()
{
    // LOGPALETTE already holds one entry, so 255 more make 256.
    LOGPALETTE *colours = (LOGPALETTE *)Malloc(sizeof(LOGPALETTE) + 255 * sizeof(PALETTEENTRY));
    colours->palVersion = 0x300;
    colours->palNumEntries = 256;
    for (int i = 0; i < 256; i++) {
        colours->palPalEntry[i] = TestColour(i);
    }
    return colours;
}

TestPage::TestPage(int mode, int width, int height)
{
    PageInit(&page, nullptr);
    PageSetMode(&page, mode);
    if (width) {
        PageCreate(&page, width, height, TestPalette());
    }
}

TestPage::~TestPage() { PageDestroy(&page); }

uint32_t TestPage::Stored(int index) const
{
    PALETTEENTRY c = TestColour(index);
    return page.mode == 1 ? (uint32_t)index : RGB(c.peRed, c.peGreen, c.peBlue);
}

uint32_t TestPage::At(int x, int y)
{
    if (page.mode == 1) {
        // GDI may still hold batched drawing; without the flush the bits could be stale.
        GdiFlush();
        // Rows are padded to 4 bytes and stored bottom up: 30 pixels take 32 bytes, and y = 0 is
        // the last row.
        uint32_t row = ((uint32_t)page.dibInfo.header.biWidth + 3) & ~3u;
        return page.dibBits[(page.dibInfo.header.biHeight - 1 - y) * row + x];
    }
    HDC dc = PageGetDC(&page);
    COLORREF colour = GetPixel(dc, x, y);
    PageReleaseDC(&page, dc);
    return colour & 0xFFFFFF;
}

void TestPage::Put(const std::vector<uint32_t> &values)
{
    int width = PageWidth(&page), height = PageHeight(&page);
    if (page.mode == 1) {
        GdiFlush();
        uint32_t row = ((uint32_t)width + 3) & ~3u;
        for (int y = 0; y < height; y++) {
            for (int x = 0; x < width; x++) {
                page.dibBits[(height - 1 - y) * row + x] = (uint8_t)values[y * width + x];
            }
        }
        return;
    }
    // 0xBBGGRR values as a top-down 32-bit DIB (blue first in memory).
    std::vector<uint32_t> pixels(values.size());
    for (size_t i = 0; i < values.size(); i++) {
        uint32_t v = values[i];
        pixels[i] = (v & 0xFF) << 16 | (v & 0xFF00) | (v >> 16 & 0xFF);
    }
    BITMAPINFOHEADER info = {sizeof info, width, -height, 1, 32, BI_RGB};
    HDC dc = PageGetDC(&page);
    SetDIBitsToDevice(dc, 0, 0, width, height, 0, 0, 0, height, pixels.data(), (BITMAPINFO *)&info, DIB_RGB_COLORS);
    PageReleaseDC(&page, dc);
}

std::string HostPath(const std::string &path) { return "'" + WineToUnixPath(path) + "'"; }

std::string Pictures(const std::string &arguments)
{
    std::string output;
    // The arguments join the command line as given, so callers quote their paths and may chain a
    // second command.
    int code = RunHostCommand("/usr/bin/python3 " + HostPath(ThisProgramFolder() + "page_pictures.py") + " " +
                                  arguments, &output, 120000);
    EXPECT_EQ(code, 0) << arguments << "\n" << output;
    return output;
}

SeenPicture DescribePicture(const std::string &path)
{
    SeenPicture seen;
    std::istringstream text(Pictures("describe " + HostPath(path)));
    text >> seen.mode >> seen.width >> seen.height;
    seen.palette.resize(768);
    for (int &value : seen.palette) {
        text >> value;
    }
    seen.pixels.resize(seen.width * seen.height);
    for (int &value : seen.pixels) {
        text >> value;
    }
    return seen;
}
