/*
 * Checks the palette, gamma, bitmap and text measuring helpers against values worked out in the
 * tests. Bitmaps come from a header builder with a recognisable colour table, and GDI palettes
 * from a colour function. Behaviour that needs a palette display runs against a pretend one,
 * installed through a table of function pointers for the lifetime of an object; its state is
 * static, so the tests can read what was set. The remaining tests use the real display and expect
 * it not to be a palette device.
 */
#include "tessel_test.h"
#include "tesskern.h"
#include <math.h>
#include <string.h>

namespace {

// An 8-bit (or smaller) DIB header with its colour table.
struct DibHeader {
    // The colour table has to follow the header directly, because the functions under test receive
    // only the header's address and find the table behind it.
    BITMAPINFOHEADER h;
    RGBQUAD table[256];
};

// The table always has room for 256 colours, whatever the bit count, so a function that fills a
// full table stays inside the struct. A negative height describes a top-down picture.
DibHeader MakeHeader(int bits, int width, int height, int usedColours = 0)
{
    DibHeader d = {};
    d.h.biSize = sizeof(BITMAPINFOHEADER);
    d.h.biWidth = width;
    d.h.biHeight = height;
    d.h.biPlanes = 1;
    d.h.biBitCount = (WORD)bits;
    d.h.biCompression = BI_RGB;
    d.h.biClrUsed = usedColours;
    for (int i = 0; i < 256; i++) {
        // The three channels run differently so that swapped ones show up. Products wrap to a
        // byte: entry 100 has blue 300 - 256 = 44, green 500 - 256 = 244 and red 155.
        d.table[i] = {(BYTE)(i * 3), (BYTE)(i * 5), (BYTE)(255 - i), 0};  // blue, green, red
    }
    return d;
}

HPALETTE MakeGdiPalette(int entries, PALETTEENTRY (*colour)(int))
{
    // LOGPALETTE already contains one entry, so the block is one entry larger than needed. The
    // vector zeroes it and frees it after GDI has made its own palette.
    std::vector<BYTE> block(sizeof(LOGPALETTE) + entries * sizeof(PALETTEENTRY));
    LOGPALETTE *lp = (LOGPALETTE *)block.data();
    lp->palVersion = 0x300;
    lp->palNumEntries = (WORD)entries;
    for (int i = 0; i < entries; i++) lp->palPalEntry[i] = colour(i);
    return CreatePalette(lp);
}

PALETTEENTRY Grey(int i)
{
    return {(BYTE)(255 - i), (BYTE)(255 - i), (BYTE)(255 - i), 0};
}

// A pretend 8-bit palette display with 20 static colours.
struct FakeDisplay {
    static UINT use;
    static std::vector<std::vector<COLORREF>> colourSets;
    static int WINAPI Caps(HDC, int index)
    {
        // Only two capabilities matter here: palette support, and the 20 static colours, which
        // Windows places ten at each end of the system palette. Other queries answer 0.
        return index == RASTERCAPS ? RC_PALETTE : index == NUMCOLORS ? 20 : 0;
    }
    // Red equals the index, so each system entry is different and can be recognised in a result.
    // The PC_EXPLICIT flag must not be carried over, which the identity palette test checks.
    static PALETTEENTRY System(int i) { return {(BYTE)i, (BYTE)(i ^ 0x55), 7, PC_EXPLICIT}; }
    static UINT WINAPI Entries(HDC, UINT start, UINT count, PALETTEENTRY *out)
    {
        for (UINT i = 0; i < count; i++) out[i] = System(start + i);
        return count;
    }
    static UINT WINAPI GetUse(HDC) { return use; }
    static UINT WINAPI SetUse(HDC, UINT u)
    {
        // Answers the previous use, as the GDI call does.
        UINT old = use;
        use = u;
        return old;
    }
    static DWORD WINAPI SysColor(int index) { return 0x010203 * (index + 1); }
    static BOOL WINAPI SetColors(int count, const INT *, const COLORREF *colours)
    {
        // Each call is kept as a list of its own, so a test can count the calls as well as look at
        // the colours.
        colourSets.emplace_back(colours, colours + count);
        return TRUE;
    }
    FakeDisplay()
    {
        // Static, so that the table outlives this constructor: its address is handed over and used
        // until the destructor passes null.
        static const PaletteDisplay fake = {Caps, Entries, GetUse, SetUse, SysColor, SetColors};
        // The recorded state is shared by all objects of this type, so it is reset here and only
        // one may be alive at a time.
        use = SYSPAL_STATIC;
        colourSets.clear();
        SetPaletteDisplay(&fake);
    }
    ~FakeDisplay() { SetPaletteDisplay(nullptr); }
};
UINT FakeDisplay::use;
std::vector<std::vector<COLORREF>> FakeDisplay::colourSets;

}  // namespace

TEST(Palettes, DirectDrawSizesAndCaps)
{
    struct {
        DWORD flags;
        int entries;
    } formats[] = {
        {DDPF_PALETTEINDEXED4 | DDPF_PALETTEINDEXED8, 256}, {DDPF_PALETTEINDEXEDTO8, 256},
        {DDPF_PALETTEINDEXED4, 16}, {DDPF_PALETTEINDEXED2 | DDPF_PALETTEINDEXED1, 4},
        {DDPF_PALETTEINDEXED1, 2}, {DDPF_RGB, 0},
    };
    // When several size flags are set the largest wins: 4-bit with 8-bit gives 256, and 2-bit with
    // 1-bit gives 4. A format without a palette flag gives 0.
    for (auto &f : formats) {
        DDPIXELFORMAT format = {sizeof format, f.flags};
        EXPECT_EQ(GetDDPalSizeFromFlags(&format), f.entries) << f.flags;
    }
    struct {
        int entries;
        DWORD caps;
    } sizes[] = {{2, DDPCAPS_1BIT}, {3, DDPCAPS_2BIT}, {4, DDPCAPS_2BIT}, {16, DDPCAPS_4BIT},
                 {17, DDPCAPS_8BIT | DDPCAPS_ALLOW256}, {256, DDPCAPS_8BIT | DDPCAPS_ALLOW256}, {300, 0}};
    // Sizes round up to the next palette depth: 3 entries need 2 bits and 17 need 8. More than 256
    // entries fit no depth and give 0.
    for (auto &s : sizes) EXPECT_EQ(PalSizeToCaps(s.entries), s.caps) << s.entries;
    EXPECT_EQ(GetBitCount(0), 0);
    // 0xF800 has its top five bits set, like the red mask of a 16-bit 5-6-5 format.
    EXPECT_EQ(GetBitCount(0xF800), 5);
    EXPECT_EQ(GetBitCount(0xFFFFFFFF), 32);
    EXPECT_EQ(GetDDPalSize(nullptr), -1);
}

TEST(Palettes, DirectDrawPaletteFromBitmap)
{
    IDirectDraw *dd = nullptr;
    ASSERT_EQ(DirectDrawCreate(nullptr, &dd, nullptr), DD_OK);
    ASSERT_EQ(dd->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);

    DibHeader four = MakeHeader(4, 8, 8, 3);  // the used count is not consulted
    IDirectDrawPalette *palette = DDPaletteFromBitmap(dd, &four.h);
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(GetDDPalSize(palette), 256);
    PALETTEENTRY entries[256];
    ASSERT_EQ(palette->GetEntries(0, 0, 256, entries), DD_OK);
    for (int i = 0; i < 256; i++) {
        const RGBQUAD &q = four.table[i];
        // A 4-bit bitmap supplies 16 colours although the palette made from it has 256; the
        // entries from 16 up must be black.
        PALETTEENTRY expected = i < 16 ? PALETTEENTRY{q.rgbRed, q.rgbGreen, q.rgbBlue, 0} : PALETTEENTRY{};
        // Three bytes are compared, which leaves the flags byte out.
        EXPECT_EQ(memcmp(&entries[i], &expected, 3), 0) << i;
    }
    palette->Release();

    DibHeader deep = MakeHeader(24, 8, 8);
    // A 24-bit bitmap has no colour table to build from, so the answer is null. PaletteFromDIB
    // answers the same case with an empty palette instead.
    EXPECT_EQ(DDPaletteFromBitmap(dd, &deep.h), nullptr);

    PALETTEENTRY sixteen[16] = {};
    ASSERT_EQ(dd->CreatePalette(DDPCAPS_4BIT, sixteen, &palette, nullptr), DD_OK);
    EXPECT_EQ(GetDDPalSize(palette), 16);
    palette->Release();
    dd->Release();
}

TEST(Palettes, LogicalPalettesOnATrueColourDisplay)
{
    DibHeader eight = MakeHeader(8, 4, 4, 10);
    LOGPALETTE *lp = PaletteFromDIB(&eight.h);
    ASSERT_NE(lp, nullptr);
    EXPECT_EQ(lp->palVersion, 0x300);
    ASSERT_EQ(lp->palNumEntries, 256);  // the used count is not consulted
    // Entry 200 lies far beyond the 10 colours the header claims, so it shows that the whole table
    // was read.
    EXPECT_EQ(lp->palPalEntry[200].peRed, eight.table[200].rgbRed);
    EXPECT_EQ(lp->palPalEntry[200].peGreen, eight.table[200].rgbGreen);
    EXPECT_EQ(lp->palPalEntry[200].peBlue, eight.table[200].rgbBlue);
    EXPECT_EQ(lp->palPalEntry[200].peFlags, 0);
    Free(lp);
    DibHeader deep = MakeHeader(24, 4, 4);
    lp = PaletteFromDIB(&deep.h);
    ASSERT_NE(lp, nullptr);
    // No colours is not a failure here: the caller gets a block with a count of 0 and still has to
    // free it.
    EXPECT_EQ(lp->palNumEntries, 0);
    Free(lp);

    // No palette device here: the identity palette is a plain copy.
    ASSERT_FALSE(GetDeviceCaps(GetDC(nullptr), RASTERCAPS) & RC_PALETTE);
    DibHeader four = MakeHeader(4, 4, 4);
    LOGPALETTE *identity = IdentityPaletteFromDIB(&four.h);
    ASSERT_NE(identity, nullptr);
    EXPECT_EQ(identity->palNumEntries, 16);
    EXPECT_EQ(identity->palPalEntry[15].peRed, four.table[15].rgbRed);
    // Index 16 is just past the counted entries. The block extends beyond its count, and that part
    // is zero.
    EXPECT_EQ(identity->palPalEntry[16].peRed, 0);
    Free(identity);
    EXPECT_EQ(CreateIdentityPalette(nullptr), nullptr);

    HPALETTE gdi = MakeGdiPalette(40, Grey);
    LOGPALETTE *copy = GetLogPalette(gdi);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->palNumEntries, 40);
    EXPECT_EQ(copy->palPalEntry[39].peGreen, 255 - 39);
    Free(copy);
    DeleteObject(gdi);

    // Reports success although this display has no palette.
    EXPECT_EQ(ClearSystemPalette(), 1);
}

TEST(Palettes, IdentityPaletteOnAPaletteDisplay)
{
    FakeDisplay display;
    auto sourceColour = [](int i) { return PALETTEENTRY{(BYTE)(i + 1), 9, 9, 0}; };
    std::vector<BYTE> block(sizeof(LOGPALETTE) + 256 * sizeof(PALETTEENTRY));
    LOGPALETTE *source = (LOGPALETTE *)block.data();
    source->palVersion = 0x300;
    // A full source and a short one: with 100 entries a large part of the result has to come from
    // the system palette.
    for (int n : {256, 100}) {
        source->palNumEntries = (WORD)n;
        for (int i = 0; i < 256; i++) source->palPalEntry[i] = sourceColour(i);
        // Entry 120 looks like static colour 250: it is marked reserved.
        source->palPalEntry[120] = FakeDisplay::System(250);
        // The result has 256 entries for both source sizes, and the caller frees it.
        LOGPALETTE *identity = CreateIdentityPalette(source);
        ASSERT_NE(identity, nullptr);
        ASSERT_EQ(identity->palNumEntries, 256);
        for (int i = 0; i < 256; i++) {
            PALETTEENTRY e = identity->palPalEntry[i], s = FakeDisplay::System(i);
            // The ten entries at each end of the source give way to system colours. With 256
            // entries 10 to 245 are copied, with 100 only 10 to 89, so entry 120 is then a system
            // colour too.
            bool fromSource = i >= 10 && i < n - 10;
            if (fromSource) {
                PALETTEENTRY c = source->palPalEntry[i];
                EXPECT_EQ(memcmp(&e, &c, 3), 0) << n << " " << i;
                // Entry 120 has the colour of system entry 250, that is red 250, green 175, blue
                // 7. Marking it PC_RESERVED keeps GDI from matching other colours to it.
                EXPECT_EQ(e.peFlags, i == 120 ? PC_RESERVED : PC_NOCOLLAPSE) << n << " " << i;
            } else {
                EXPECT_EQ(memcmp(&e, &s, 3), 0) << n << " " << i;
                // The static entries at both ends carry no flag. With 100 source entries, 90 to
                // 245 are filled from the system palette but still get PC_NOCOLLAPSE, so that they
                // keep slots of their own.
                EXPECT_EQ(e.peFlags, (i < 10 || i > 245) ? 0 : PC_NOCOLLAPSE) << n << " " << i;
            }
        }
        Free(identity);
    }
}

TEST(Palettes, SystemPaletteUse)
{
    {
        FakeDisplay display;
        // Freeing the static colours also has to repaint the system colours in black and white,
        // since those two are all that remains certain on such a display.
        EXPECT_EQ(SetSystemPaletteUseEx(1), 1);
        EXPECT_EQ(FakeDisplay::use, (UINT)SYSPAL_NOSTATIC);
        ASSERT_EQ(FakeDisplay::colourSets.size(), 1u);
        const std::vector<COLORREF> &bw = FakeDisplay::colourSets[0];
        ASSERT_EQ(bw.size(), 23u);
        EXPECT_EQ(bw[0], 0x000000u);   // active border
        EXPECT_EQ(bw[2], 0xFFFFFFu);   // application workspace
        EXPECT_EQ(bw[22], 0x000000u);  // tooltip text
        EXPECT_EQ(SetSystemPaletteUseEx(1), 1);  // already non-static: nothing
        // The count is still 1: the repeated request must not set the colours again, or the saved
        // originals could be overwritten with black and white.
        EXPECT_EQ(FakeDisplay::colourSets.size(), 1u);
        EXPECT_EQ(SetSystemPaletteUseEx(0), 1);
        EXPECT_EQ(FakeDisplay::use, (UINT)SYSPAL_STATIC);
        ASSERT_EQ(FakeDisplay::colourSets.size(), 2u);
        // Going back restores what SysColor answered. The active border is index 10, so its colour
        // is 0x010203 * 11 = 0x0B1621.
        EXPECT_EQ(FakeDisplay::colourSets[1][0], FakeDisplay::SysColor(COLOR_ACTIVEBORDER));
        EXPECT_EQ(FakeDisplay::colourSets[1][22], FakeDisplay::SysColor(COLOR_INFOTEXT));
    }
    // The real true-colour display: nothing changes.
    DWORD before = GetSysColor(COLOR_WINDOW);
    UINT use = GetSystemPaletteUse(GetDC(nullptr));
    // Success is answered here too, although use and colours stay as they were; callers need not
    // ask first what display they have.
    EXPECT_EQ(SetSystemPaletteUseEx(1), 1);
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), before);
    EXPECT_EQ(GetSystemPaletteUse(GetDC(nullptr)), use);
    EXPECT_EQ(SetSystemPaletteUseEx(0), 1);
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), before);
}

TEST(Palettes, DIBMapToPalette)
{
    HPALETTE grey = MakeGdiPalette(256, Grey);
    // Top-down, image size 0: all |height| rows of padded width are mapped.
    DibHeader dib = MakeHeader(8, 5, -3);
    // The bitmap's colour i is grey level i, while the palette holds that grey at 255 - i. A pixel
    // of 30 must therefore become 225.
    for (int i = 0; i < 256; i++) dib.table[i] = {(BYTE)i, (BYTE)i, (BYTE)i, 0};
    // Five pixels a row are padded to 8 bytes, and three rows make 24 bytes.
    std::vector<BYTE> pixels(8 * 3);
    for (size_t i = 0; i < pixels.size(); i++) pixels[i] = (BYTE)(i * 10);
    std::vector<BYTE> original = pixels;
    ASSERT_EQ(DIBMapToPalette(pixels.data(), &dib.h, grey), 1);
    // The loop includes the three padding bytes of each row, which are mapped like pixels.
    for (size_t i = 0; i < pixels.size(); i++) EXPECT_EQ(pixels[i], 255 - original[i]) << i;
    EXPECT_EQ(dib.h.biClrUsed, 256u);
    // The table now holds the palette's colours, so the mapped pixels still show what they showed
    // before: old index 0 was black, and so is its new index 255.
    EXPECT_EQ(dib.table[0].rgbRed, 255);
    EXPECT_EQ(dib.table[255].rgbBlue, 0);

    // Refusals leave the pixels alone.
    original = pixels;
    HPALETTE small = MakeGdiPalette(16, Grey);
    // The bitmap uses 256 colours by now, and a palette of 16 is refused for it.
    EXPECT_EQ(DIBMapToPalette(pixels.data(), &dib.h, small), 0);
    DibHeader four = MakeHeader(4, 5, 3);
    EXPECT_EQ(DIBMapToPalette(pixels.data(), &four.h, grey), 0);
    DibHeader packed = MakeHeader(8, 5, 3, 0);
    // Run-length data mixes counts with colours, so mapping it byte by byte would ruin the stream.
    packed.h.biCompression = BI_RLE8;
    EXPECT_EQ(DIBMapToPalette(pixels.data(), &packed.h, grey), 0);
    EXPECT_EQ(DIBMapToPalette(pixels.data(), nullptr, grey), 0);
    // One comparison at the end covers all the refusals above, because each was given the same
    // buffer.
    EXPECT_EQ(pixels, original);

    // Pixels that cannot be written: 0, colour table untouched.
    BYTE *readOnly = (BYTE *)VirtualAlloc(nullptr, 4096, MEM_COMMIT, PAGE_READWRITE);
    DWORD old;
    VirtualProtect(readOnly, 4096, PAGE_READONLY, &old);
    DibHeader locked = MakeHeader(8, 5, 3);
    RGBQUAD table0 = locked.table[0];
    EXPECT_EQ(DIBMapToPalette(readOnly, &locked.h, grey), 0);
    // The table may change only after the pixels were written. The other order would leave old
    // indexes with new colours when the write fails.
    EXPECT_EQ(memcmp(&locked.table[0], &table0, sizeof table0), 0);
    VirtualFree(readOnly, 0, MEM_RELEASE);
    DeleteObject(small);
    DeleteObject(grey);
}

TEST(Palettes, DIBSetPalette)
{
    HPALETTE sixteen = MakeGdiPalette(16, Grey);
    DibHeader dib = MakeHeader(8, 4, 4);
    // A palette shorter than the table is accepted: its 16 colours are copied, the rest of the
    // table is cleared and the used count becomes 256.
    ASSERT_EQ(DIBSetPalette(&dib.h, sixteen), 1);
    EXPECT_EQ(dib.h.biClrUsed, 256u);
    EXPECT_EQ(dib.table[15].rgbGreen, 255 - 15);
    for (int i = 16; i < 256; i++) {
        RGBQUAD zero = {};
        EXPECT_EQ(memcmp(&dib.table[i], &zero, 4), 0) << i;
    }
    HPALETTE big = MakeGdiPalette(300, Grey);
    // 300 colours do not fit a table of 256.
    EXPECT_EQ(DIBSetPalette(&dib.h, big), 0);
    DibHeader few = MakeHeader(8, 4, 4, 16);
    // The palette would fit these 16 colours exactly, but a header that declares fewer than 256 is
    // refused.
    EXPECT_EQ(DIBSetPalette(&few.h, sixteen), 0);
    EXPECT_EQ(DIBSetPalette(nullptr, sixteen), 0);
    DeleteObject(sixteen);
    DeleteObject(big);
}

TEST(GammaCurve, FormulaAndSpecialCases)
{
    // The rule is 255 * (value / 255) ^ (1 / gamma), rounded: 64 at 2.0 gives 127.7, so 128. The
    // special cases also fix the order of the checks. 300 at 0.05 is 255, so a high value is
    // settled before a tiny gamma; 0 at 20.0 is 255, so a huge gamma is settled before a zero
    // value. Gammas of 0.1 and 10.0 still follow the formula.
    struct {
        int value;
        double gamma;
        int result;
    } cases[] = {
        {255, 2.2, 255}, {0, 2.2, 0}, {128, 1.0, 128}, {64, 2.0, 128}, {100, 20.0, 255}, {100, 0.05, 0},
        {300, 0.05, 255}, {-5, 2.0, 0}, {0, 20.0, 255}, {1, 10.0, (int)floor(255 * pow(1 / 255.0, 0.1) + 0.5)},
        {1, 0.1, 0}, {200, 0.5, (int)floor(255 * pow(200 / 255.0, 2.0) + 0.5)},
    };
    for (auto &c : cases) EXPECT_EQ(Gamma(c.value, c.gamma), c.result) << c.value << " " << c.gamma;
    for (int v = 0; v < 256; v++) {
        double g = 1.7;
        EXPECT_EQ(Gamma(v, g), v == 0 ? 0 : (int)floor(255 * pow(v / 255.0, 1 / g) + 0.5)) << v;
    }
}

TEST(GdiHelpers, EmptyBitmapIsWhiteOrBlack)
{
    for (int white : {1, 0}) {
        HBITMAP bitmap = CreateEmptyBitmap(7, 5, white);
        ASSERT_NE(bitmap, nullptr);
        BITMAP info;
        ASSERT_TRUE(GetObjectA(bitmap, sizeof info, &info));
        EXPECT_EQ(info.bmWidth, 7);
        EXPECT_EQ(info.bmHeight, 5);
        HDC dc = CreateCompatibleDC(nullptr);
        // Pixels can be read only while the bitmap is selected into a device context. It is taken
        // out again below, because a selected bitmap cannot be deleted properly.
        HGDIOBJ previous = SelectObject(dc, bitmap);
        for (int y = 0; y < 5; y++)
            for (int x = 0; x < 7; x++) EXPECT_EQ(GetPixel(dc, x, y), white ? 0xFFFFFFu : 0u) << x << "," << y;
        SelectObject(dc, previous);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
}

TEST(GdiHelpers, TextDimensionOfSeveralLines)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT font = CreateFontA(16, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Tahoma");
    HGDIOBJ previous = SelectObject(dc, font);
    SIZE one, wide;
    GetTextExtentPointA(dc, "ab", 2, &one);
    GetTextExtentPointA(dc, "a much wider line", 17, &wide);
    ASSERT_GT(one.cy, 0);

    SIZE size = {};
    // Each line adds its height plus one, and the width is that of the widest line. The answer
    // equals the height stored in the size.
    EXPECT_EQ(GetTextDimension(dc, "ab\na much wider line", &size), 2 * (one.cy + 1));
    EXPECT_EQ(size.cx, wide.cx);
    EXPECT_EQ(size.cy, 2 * (one.cy + 1));
    // The (empty) line after a final line feed counts too.
    SIZE empty = {};
    GetTextExtentPointA(dc, "", 0, &empty);
    EXPECT_EQ(GetTextDimension(dc, "ab\n", &size), one.cy + 1 + empty.cy + 1);
    EXPECT_EQ(size.cx, one.cx);
    if (one.cy == 16) {
        // Two lines of 16 give 2 * (16 + 1) = 34. The check depends on the font that was really
        // found, so it runs only at that height.
        EXPECT_EQ(GetTextDimension(dc, "x\ny", &size), 34);
    }
    SelectObject(dc, previous);
    DeleteObject(font);
    DeleteDC(dc);
}
