/*
 * Checks that pictures loaded from BMP files and module resources, packed or plain, come out as
 * the same 37 by 23 image. DibColours and DdbColours bring bottom-up, top-down, 8-bit, 24-bit and
 * device bitmaps to one form, RGB bytes with the top row first, so a single reference array serves
 * for all of them. A loaded image is a whole BMP file in memory, which InfoOf and PixelsOf take
 * apart. The last two tests feed such images to the device bitmap and block functions. Loaded
 * images go back through Free, GDI objects through DeleteObject.
 */
#include "tessel_test.h"
#include "tesskern.h"
#include "recorded_reports.h"
#include <string.h>
#include <string>

namespace {

typedef std::vector<uint8_t> Bytes;

std::string Fixture(const char *name)
{
    return ThisProgramFolder() + "bitmap-fixtures\\" + name;
}

// The width is no multiple of four, so rows carry padding: 37 bytes grow to 40 at 8 bits, and 111
// to 112 at 24 bits.
const int Width = 37, Height = 23;

Bytes Expected()
{
    return ReadWholeFile(Fixture("expected.rgb"));
}

// The RGB bytes of an uncompressed 8- or 24-bit DIB, top row first.
Bytes DibColours(const BITMAPINFOHEADER *header, const uint8_t *pixels)
{
    const RGBQUAD *table = (const RGBQUAD *)((const uint8_t *)header + header->biSize);
    int width = header->biWidth, height = abs(header->biHeight), bits = header->biBitCount;
    int row = (width * bits + 31) / 32 * 4;
    Bytes rgb;
    for (int y = 0; y < height; y++) {
        // A positive biHeight means the bottom row is stored first, so y = 0 reads stored row 22
        // of 23.
        const uint8_t *line = pixels + (header->biHeight > 0 ? height - 1 - y : y) * row;
        for (int x = 0; x < width; x++) {
            if (bits == 8) {
                const RGBQUAD &q = table[line[x]];
                rgb.insert(rgb.end(), {q.rgbRed, q.rgbGreen, q.rgbBlue});
            } else {
                rgb.insert(rgb.end(), {line[3 * x + 2], line[3 * x + 1], line[3 * x]});
            }
        }
    }
    return rgb;
}

const BITMAPINFOHEADER *InfoOf(const void *image)
{
    return (const BITMAPINFOHEADER *)((const uint8_t *)image + sizeof(BITMAPFILEHEADER));
}

const uint8_t *PixelsOf(const void *image)
{
    return (const uint8_t *)image + ((const BITMAPFILEHEADER *)image)->bfOffBits;
}

// The RGB bytes of a device-dependent bitmap, read back through GDI.
Bytes DdbColours(HBITMAP bitmap)
{
    // The negative height asks for the top row first, and 32-bit rows need no padding, so the
    // pixels can be read straight through in order.
    BITMAPINFOHEADER info = {sizeof info, Width, -Height, 1, 32, BI_RGB};
    std::vector<uint32_t> pixels(Width * Height);
    HDC screen = GetDC(nullptr);
    int rows = GetDIBits(screen, bitmap, 0, Height, pixels.data(), (BITMAPINFO *)&info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    Bytes rgb;
    // An empty result can't match the reference picture, so a failed read shows up in the caller's
    // comparison.
    if (rows != Height) return rgb;
    for (uint32_t p : pixels) rgb.insert(rgb.end(), {(uint8_t)(p >> 16), (uint8_t)(p >> 8), (uint8_t)p});
    return rgb;
}

// Holds the resource module for one test and lets it go on every way out, including the early
// return of a failed ASSERT.
struct Library {
    HMODULE module = LoadLibraryA("bitmap_test_resources.dll");
    ~Library() { FreeLibrary(module); }
};

}  // namespace

TEST(BitmapFiles, PlainAndPackedLoadPixelExact)
{
    const Bytes expected = Expected();
    // A reference of the wrong size, not 37 * 23 * 3 = 2553 bytes, ends the test before any case
    // is judged by it.
    ASSERT_EQ(expected.size(), (size_t)Width * Height * 3);
    // For a packed file, plain names the BMP it must unpack to; null means the file is its own
    // reference.
    struct {
        const char *file, *plain;
    } cases[] = {
        {"pal8_bottomup.bmp", nullptr},           {"pal8_topdown.bmp", nullptr},
        {"rgb24_bottomup.bmp", nullptr},          {"rgb24_topdown.bmp", nullptr},
        {"pal8_bottomup.pck", "pal8_bottomup.bmp"}, {"rgb24_topdown.pck", "rgb24_topdown.bmp"},
    };
    for (auto &c : cases) {
        RecordedReports reports;
        void *image = LoadBitmapFile(Fixture(c.file).c_str(), BITMAP_REPORT_ERROR);
        ASSERT_NE(image, nullptr) << c.file;
        EXPECT_EQ(DibColours(InfoOf(image), PixelsOf(image)), expected) << c.file;
        Bytes file = ReadWholeFile(Fixture(c.plain ? c.plain : c.file));
        // Beyond the colours, headers and padding must match the BMP byte for byte as well.
        EXPECT_EQ(memcmp(image, file.data(), file.size()), 0) << c.file;
        EXPECT_TRUE(reports.All().empty());
        Free(image);
    }
}

TEST(BitmapFiles, FailuresReportByMode)
{
    ScratchFolder folder;
    folder.Write("short.bmp", "B");
    folder.Write("text.bmp", "Not a picture at all, nor packed.");
    struct {
        std::string file;
        const char *text;
    } failures[] = {
        {folder.File("missing.bmp"), ": File not found"},
        {Fixture("text.pck"), ": corrupted file"},  // packed, but not a bitmap inside
        {folder.File("text.bmp"), ": corrupted file"},
        {folder.File("short.bmp"), ": corrupted file"},
    };
    for (auto &f : failures) {
        for (int mode : {0, 1, 2, 3, 5}) {
            RecordedReports reports;
            EXPECT_EQ(LoadBitmapFile(f.file.c_str(), mode), nullptr);
            std::vector<Report> expected;
            // Modes 1 and 2 both report, the path followed by the text, and only 1 sets the flag;
            // 0, 3 and 5 fail silently.
            if (mode == 1 || mode == 2) expected.push_back({f.file + f.text, mode == 1});
            EXPECT_EQ(reports.All(), expected) << f.file << " mode " << mode;
        }
    }
}

TEST(BitmapFiles, Resources)
{
    Library library;
    ASSERT_NE(library.module, nullptr);
    const Bytes plain = ReadWholeFile(Fixture("pal8_bottomup.bmp"));
    for (const char *name : {"PAL8FILE", "PAL8PACKED"}) {
        void *image = LoadBitmapResource(library.module, name, (const char *)RT_RCDATA);
        ASSERT_NE(image, nullptr) << name;
        EXPECT_EQ(memcmp(image, plain.data(), plain.size()), 0) << name;
        Free(image);
    }
    EXPECT_EQ(LoadBitmapResource(library.module, "TEXTPACKED", (const char *)RT_RCDATA), nullptr);
    EXPECT_EQ(LoadBitmapResource(library.module, "MISSING", (const char *)RT_RCDATA), nullptr);

    // Device-dependent bitmaps from bitmap resources, with their palette.
    const Bytes expected = Expected();
    // A placeholder handle: were it left in place, GetPaletteEntries below could not return 256.
    HPALETTE palette = (HPALETTE)(uintptr_t)1;
    HBITMAP bitmap = LoadBitmapEx(library.module, "PAL8", &palette);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(DdbColours(bitmap), expected);
    ASSERT_NE(palette, nullptr);
    PALETTEENTRY entries[256];
    ASSERT_EQ(GetPaletteEntries(palette, 0, 256, entries), 256u);
    const RGBQUAD *table = (const RGBQUAD *)(plain.data() + sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER));
    EXPECT_EQ(entries[5].peRed, table[5].rgbRed);
    EXPECT_EQ(entries[5].peBlue, table[5].rgbBlue);
    DeleteObject(bitmap);
    DeleteObject(palette);

    bitmap = LoadBitmapEx(library.module, "RGB24", &palette);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(DdbColours(bitmap), expected);
    if (palette) {  // a palette of no colours, where GDI makes one
        EXPECT_EQ(GetPaletteEntries(palette, 0, 256, entries), 0u);
        DeleteObject(palette);
    }
    DeleteObject(bitmap);

    palette = (HPALETTE)(uintptr_t)1;
    EXPECT_EQ(LoadBitmapEx(library.module, "MISSING", &palette), nullptr);
    EXPECT_EQ(palette, (HPALETTE)(uintptr_t)1);  // untouched
}

TEST(BitmapFiles, DeviceBitmapFromALoadedPicture)
{
    void *image = LoadBitmapFile(Fixture("pal8_topdown.bmp").c_str(), 0);
    ASSERT_NE(image, nullptr);
    // The LOGPALETTE is a block of its own, released with Free, while the HPALETTE made from it
    // belongs to GDI.
    LOGPALETTE *colours = PaletteFromDIB(InfoOf(image));
    HPALETTE palette = CreatePalette(colours);
    HBITMAP bitmap = DIBToDDB(InfoOf(image), PixelsOf(image), palette);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(DdbColours(bitmap), Expected());
    DeleteObject(bitmap);
    DeleteObject(palette);
    Free(colours);
    Free(image);
}

TEST(BitmapFiles, BlocksBetweenLoadedPictures)
{
    // The same picture stored both ways: copies go top row to top row.
    void *up = LoadBitmapFile(Fixture("pal8_bottomup.bmp").c_str(), 0);
    void *down = LoadBitmapFile(Fixture("pal8_topdown.bmp").c_str(), 0);
    ASSERT_TRUE(up && down);
    const BITMAPINFOHEADER *upInfo = InfoOf(up), *downInfo = InfoOf(down);
    uint8_t *upPixels = (uint8_t *)PixelsOf(up), *downPixels = (uint8_t *)PixelsOf(down);
    // Cleared first, so that the comparison can only succeed through the copy.
    DIBSetBlock(upPixels, upInfo, 0, 0, Width, Height, 0);
    ASSERT_EQ(DIBCopyBlock(upPixels, upInfo, 0, 0, Width, Height, downPixels, downInfo, 0, 0), 1);
    EXPECT_EQ(DibColours(upInfo, upPixels), Expected());

    // Mirrored both ways, and back again.
    ASSERT_EQ(DIBCopyBlock(upPixels, upInfo, Width - 1, Height - 1, -Width, -Height, downPixels, downInfo, 0, 0), 1);
    Bytes mirrored = DibColours(upInfo, upPixels), expected = Expected();
    // Negative sizes run left and up from the given corner, so source pixel (0, 0) lands at (36,
    // 22) and each pixel is compared with its opposite.
    for (int y = 0; y < Height; y++)
        for (int x = 0; x < Width; x++)
            EXPECT_EQ(memcmp(&mirrored[3 * (y * Width + x)], &expected[3 * ((Height - 1 - y) * Width + Width - 1 - x)], 3), 0);
    ASSERT_EQ(DIBCopyBlock(downPixels, downInfo, Width - 1, Height - 1, -Width, -Height, upPixels, upInfo, 0, 0), 1);
    EXPECT_EQ(DibColours(downInfo, downPixels), Expected());

    // A saved block of the top-down picture restored into the bottom-up one.
    std::vector<uint8_t> store(sizeof(SavedBlock) + 10 * 12);
    // The store holds the header and ten rows of twelve bytes, the requested ten pixels rounded up
    // to a multiple of four.
    SavedBlock *block = (SavedBlock *)store.data();
    // Columns 30 to 39 all lie in the 40-byte row, though only 30 to 36 are picture; rows stop at
    // 22, which leaves three.
    ASSERT_EQ(DIBGetBlock(block, 10, 10, downPixels, downInfo, 30, 20), 1);
    EXPECT_EQ(block->width, 10);  // the padded row is 40 bytes
    EXPECT_EQ(block->height, 3);
    DIBSetBlock(upPixels, upInfo, 0, 0, Width, Height, 0);
    ASSERT_EQ(DIBPutBlock(upPixels, upInfo, block), 1);
    Bytes restored = DibColours(upInfo, upPixels);
    for (int y = 20; y < Height; y++)
        for (int x = 30; x < Width; x++)
            EXPECT_EQ(memcmp(&restored[3 * (y * Width + x)], &expected[3 * (y * Width + x)], 3), 0) << x << "," << y;
    Free(up);
    Free(down);
}
