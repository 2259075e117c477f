// Pages under test: a page of either mode with a known palette and
// pattern, its pixels read back, and pictures made and checked with PIL.
#ifndef PAGE_FIXTURE_H
#define PAGE_FIXTURE_H

#include "tessel_test.h"
#include "script.h"
#include <string>
#include <vector>

// 256 distinct colours: black at 0, white at 255.
PALETTEENTRY TestColour(int index);
LOGPALETTE *TestPalette();  // a kernel block, as the palette table takes it

// A page of its own, destroyed with the object.
struct TestPage {
    explicit TestPage(int mode, int width = 0, int height = 0);
    ~TestPage();
    Page page;
    // The pixel as the page stores it: a palette index (mode 1) or 0xBBGGRR.
    uint32_t At(int x, int y);
    // Fills every pixel with value(x, y) in the page's own terms.
    template <typename Value>
    void Fill(Value value)
    {
        int width = PageWidth(&page), height = PageHeight(&page);
        std::vector<uint32_t> values(width * height);
        for (int y = 0; y < height; y++) {
            for (int x = 0; x < width; x++) {
                values[y * width + x] = value(x, y);
            }
        }
        Put(values);
    }
    // The colour that draws `index` of the test palette, in the page's terms.
    uint32_t Stored(int index) const;

private:
    void Put(const std::vector<uint32_t> &values);
};

// Runs page_pictures.py (beside the test programs) on the host; the
// arguments are host paths and numbers.  Answers its output.
std::string Pictures(const std::string &arguments);
// The host path of a file in a scratch folder.
std::string HostPath(const std::string &path);

// What PIL sees in an indexed picture.
struct SeenPicture {
    std::string mode;
    int width = 0, height = 0;
    std::vector<int> palette;  // 768 values
    std::vector<int> pixels;   // rows top first
    int At(int x, int y) const { return pixels[y * width + x]; }
};
SeenPicture DescribePicture(const std::string &path);

#endif
