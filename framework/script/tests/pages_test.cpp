// Pages: drawing in every drawing mode on both kinds of page, copies and
// exchanges, keyed copies, and pictures loaded from and saved to files that
// PIL and ImageMagick make and read.
#include "page_fixture.h"
#include <functional>

namespace {

enum Shape { BOX, FRAME, LINE };

struct DrawCase {
    Shape shape;
    int32_t scriptMode;
    int rop;  // the raster operation the mode must draw with
};

// The pixel a raster operation leaves, in the page's terms.
uint32_t Apply(int rop, uint32_t destination, uint32_t pen, uint32_t mask)
{
    // The operations act on stored values, so in mode 1 they combine palette indexes: pen 200 XOR
    // 5 leaves 205, and NOT 5 is 250 once the mask drops the upper bits.
    switch (rop) {
    case R2_NOT: return ~destination & mask;
    case R2_XORPEN: return (destination ^ pen) & mask;
    case R2_BLACK: return 0;
    default: return pen;
    }
}

bool Covered(Shape shape, int x, int y)
{
    // Right and bottom edges are exclusive: a box from 10 to 20 covers 10 to 19, and the line from
    // x = 2 to 30 stops at 29.
    bool inBox = x >= 10 && x < 20 && y >= 10 && y < 20;
    switch (shape) {
    case BOX: return inBox;
    case FRAME: return inBox && (x == 10 || x == 19 || y == 10 || y == 19);
    default: return y == 5 && x >= 2 && x < 30;
    }
}

// Neighbours differ by 1 across and 3 down, so a copy shifted by one pixel either way shows; (3,
// 2) holds 9 and (20, 5) holds 35.
uint32_t Background(int x, int y) { return (uint32_t)(x + 3 * y) % 256; }

}  // namespace

TEST(PageDrawing, ShapesInEveryDrawingModeOnBothKindsOfPage)
{
    // Script modes 0, 13, 17 and -5 must all draw with the plain pen; only -1, -2 and -4 are
    // expected to pick another operation.
    const DrawCase cases[] = {
        {BOX, 0, R2_COPYPEN},   {BOX, -1, R2_NOT},   {BOX, -4, R2_XORPEN}, {BOX, 13, R2_COPYPEN},
        {BOX, 17, R2_COPYPEN},  {BOX, -5, R2_COPYPEN}, {BOX, -2, R2_BLACK},
        {FRAME, 0, R2_COPYPEN}, {FRAME, -4, R2_XORPEN}, {FRAME, -1, R2_NOT},
        {LINE, 0, R2_COPYPEN},  {LINE, -4, R2_XORPEN}, {LINE, 17, R2_COPYPEN},
    };
    for (int mode : {1, 0}) {
        for (const DrawCase &c : cases) {
            SCOPED_TRACE(testing::Message() << "page mode " << mode << ", shape " << c.shape << ", drawing mode "
                                            << c.scriptMode);
            TestPage t(mode, 40, 30);
            uint32_t mask = mode == 1 ? 0xFF : 0xFFFFFF;
            auto background = [&](int x, int y) { return t.Stored(Background(x, y)); };
            t.Fill(background);
            // The pen is set as a colour in both modes; on a mode-1 page it must come out as index
            // 200, which works because the palette holds exactly (200, 232, 55).
            PALETTEENTRY pen = TestColour(200);
            t.page.colour = RGB(pen.peRed, pen.peGreen, pen.peBlue);
            switch (c.shape) {
            case BOX: PageBox(&t.page, 10, 10, 20, 20, c.scriptMode); break;
            case FRAME: PageFrame(&t.page, 10, 10, 20, 20, c.scriptMode); break;
            case LINE: PageLine(&t.page, 2, 5, 30, 5, c.scriptMode); break;
            }
            int wrong = 0;
            for (int y = 0; y < 30; y++) {
                for (int x = 0; x < 40; x++) {
                    uint32_t expected = Covered(c.shape, x, y) ? Apply(c.rop, background(x, y), t.Stored(200), mask)
                                                               : background(x, y);
                    // The count rises only on a mismatch, and the first three per case are
                    // reported, so a shape that is wholly wrong does not flood the output.
                    if (t.At(x, y) != expected && wrong++ < 3) {
                        ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << t.At(x, y) << " not "
                                      << expected;
                    }
                }
            }
            RECT marked = t.page.changedRect;
            // The marked area reaches one pixel past the given end coordinates: a box to 20 marks
            // up to 21, a line ending at (30, 5) marks up to (31, 6).
            RECT expected = c.shape == LINE ? RECT{2, 5, 31, 6} : RECT{10, 10, 21, 21};
            EXPECT_TRUE(EqualRect(&marked, &expected));
        }
    }
}

TEST(PageDrawing, PixelsFillsAndTheChangedArea)
{
    TestPage t(1, 120, 20);
    PageClearWhite(&t.page);
    EXPECT_EQ(t.At(119, 19), 255u);
    RECT whole = {0, 0, 120, 20};
    EXPECT_TRUE(EqualRect(&t.page.changedRect, &whole));
    PALETTEENTRY c = TestColour(7);
    t.page.colour = RGB(c.peRed, c.peGreen, c.peBlue);
    PagePixel(&t.page, 100, 5);
    EXPECT_EQ(t.At(100, 5), 7u);
    EXPECT_EQ(t.At(101, 5), 255u);
    // changedRect holds the latest mark alone, not a union with the earlier clear. A pixel at
    // (100, 5) marks from one left and above, and the exclusive right and bottom of 101 and 6
    // still take it in.
    RECT pixel = {99, 4, 101, 6};
    EXPECT_TRUE(EqualRect(&t.page.changedRect, &pixel));

    // Every mark since the last hand-over is in the region; the last one's
    // erase flag wins.
    RECT taken;
    int32_t erase = -1;
    HRGN region = PageTakeChanges(&t.page, &taken, &erase);
    ASSERT_NE(region, nullptr);
    EXPECT_TRUE(PtInRegion(region, 0, 0));
    EXPECT_TRUE(PtInRegion(region, 100, 5));
    EXPECT_EQ(erase, 0);

    // A closed page draws nothing and marks nothing new.
    PageClose(&t.page);
    RECT before = t.page.changedRect;
    PageBox(&t.page, 0, 0, 5, 5, 0);
    EXPECT_TRUE(EqualRect(&t.page.changedRect, &before));
}

TEST(PageDrawing, TextPlacementAndItsMarkedArea)
{
    TestPage t(1, 200, 40);
    HDC dc = PageGetDC(&t.page);
    SIZE size;
    GetTextDimension(dc, "Right", &size);
    PageReleaseDC(&t.page, dc);
    // Aligned right with x = -10: the text ends 10 pixels before the edge.
    PageDrawText(&t.page, -10, 3, 2, "Right");
    // One pixel of margin is marked before the text and two after: with a text 30 wide, drawing
    // starts at 160 and the mark runs from 159 to 192.
    EXPECT_EQ(t.page.changedRect.left, 200 - 10 - size.cx - 1);
    EXPECT_EQ(t.page.changedRect.right, 200 - 10 + 2);
    EXPECT_EQ(t.page.changedRect.bottom, 3 + size.cy + 1);
    // Centred with x = -1; bit 2 saves the background first.
    PageDrawText(&t.page, -1, 3, 1 | 4, "Right");
    // The low bits still choose the alignment: a text 30 wide starts at 85, and both the mark and
    // the saved background start at 84.
    EXPECT_EQ(t.page.changedRect.left, (200 - size.cx) / 2 - 1);
    EXPECT_NE(t.page.savedBackground, nullptr);
    EXPECT_EQ(t.page.savedX, (200 - size.cx) / 2 - 1);
}

TEST(PageDrawing, NestedUsersShareOneMemoryDC)
{
    TestPage t(1, 8, 8);
    HDC outer = pageGetDC(&t.page);
    HDC inner = pageGetDC(&t.page);
    EXPECT_EQ(outer, inner);
    EXPECT_EQ(t.page.dcNesting, 2u);
    EXPECT_EQ(GetCurrentObject(outer, OBJ_BITMAP), pageGetBitmap(&t.page));
    // A foreign handle must leave the nesting count alone; were it lowered here, the inner release
    // would already drop the DC and the next check would fail.
    pageReleaseDC(&t.page, (HDC)1);  // not the page's: nothing happens
    pageReleaseDC(&t.page, inner);
    EXPECT_EQ(t.page.memoryDC, outer);
    pageReleaseDC(&t.page, outer);
    EXPECT_EQ(t.page.memoryDC, nullptr);
    EXPECT_EQ(pageGetPalette(&t.page), t.page.palette);
    // Zeroed memory and an address that holds no page must both be answered with null, so the page
    // check has to survive a bad pointer.
    int notAPage[4] = {};
    EXPECT_EQ(pageGetDC((Page *)notAPage), nullptr);
    EXPECT_EQ(pageGetDC((Page *)16), nullptr);
}

TEST(PageCopies, RectangleCopiesTakeMissingCoordinatesFromEachOther)
{
    TestPage source(1, 40, 20), target(1, 40, 20);
    source.Fill(Background);
    // All four coordinates negative: (0, 0) to (0, 0).
    EXPECT_EQ(PageCopyRect(&target.page, -1, -1, 4, 3, &source.page, -1, -1), PAGE_DONE);
    EXPECT_EQ(target.At(3, 2), Background(3, 2));
    EXPECT_EQ(target.At(4, 2), 0u);
    // A negative source x takes the destination's 20.
    EXPECT_EQ(PageCopyRect(&target.page, 20, 10, 2, 2, &source.page, -1, 5), PAGE_DONE);
    // Only x was missing, so y stays 5 and the pixel read is (20, 5), value 35.
    EXPECT_EQ(target.At(20, 10), Background(20, 5));
    RECT marked = {20, 10, 22, 12};
    EXPECT_TRUE(EqualRect(&target.page.changedRect, &marked));

    // Into a closed page: it takes the source's size, palette and a black picture.
    TestPage closed(1);
    EXPECT_EQ(PageCopyRect(&closed.page, 1, 1, 2, 2, &source.page, 5, 5), PAGE_DONE);
    EXPECT_EQ(PageWidth(&closed.page), 40);
    EXPECT_EQ(closed.page.paletteSlot, source.page.paletteSlot);
    // Source and target built equal palettes separately yet share one slot; the copy into the
    // closed page adds the third use.
    EXPECT_EQ(Palettes.slots[source.page.paletteSlot].useCount, 3u);
    EXPECT_EQ(closed.At(1, 1), Background(5, 5));
    EXPECT_EQ(closed.At(0, 0), 0u);

    int notAPage[300] = {};
    TestPage empty(1);
    EXPECT_EQ(PageCopyRect(&target.page, 0, 0, 1, 1, (Page *)notAPage, 0, 0), PAGE_NOT_A_PAGE);
    EXPECT_EQ(PageCopyRect(&target.page, 0, 0, 1, 1, &empty.page, 0, 0), PAGE_NO_BITMAP);
    EXPECT_EQ(PageCopy(&empty.page, &source.page), PAGE_DONE);
    EXPECT_EQ(empty.At(39, 19), Background(39, 19));
}

TEST(PageCopies, ExchangesSwapContentsAndRefuseWhatTheyCannotDo)
{
    TestPage a(1, 30, 20), b(1, 30, 20);
    a.Fill([](int, int) { return 1u; });
    b.Fill([](int, int) { return 2u; });
    // The 4 by 4 patch ends at (8, 8) in one page and (13, 13) in the other, so (9, 9) must keep
    // its value.
    EXPECT_EQ(PageExchangeRect(&a.page, 5, 5, 4, 4, &b.page, 10, 10), PAGE_DONE);
    EXPECT_EQ(a.At(5, 5), 2u);
    EXPECT_EQ(b.At(13, 13), 1u);
    EXPECT_EQ(a.At(9, 9), 1u);

    // One page, overlapping rectangles: refused, nothing changes.
    EXPECT_EQ(PageExchangeRect(&a.page, 0, 0, 6, 6, &a.page, 3, 3), PAGE_OVERLAP);
    EXPECT_EQ(a.At(5, 5), 2u);
    // 25 + 6 = 31 passes the width of 30; the exchange is refused rather than clipped.
    EXPECT_EQ(PageExchangeRect(&a.page, 0, 0, 6, 6, &b.page, 25, 0), PAGE_OUTSIDE);

    // Whole pages of one mode swap pictures, pixels and palette slots.
    uint8_t *pixelsA = a.page.dibBits;
    EXPECT_EQ(PageExchange(&a.page, &b.page), PAGE_DONE);
    EXPECT_EQ(b.page.dibBits, pixelsA);
    EXPECT_EQ(b.At(5, 5), 2u);
    EXPECT_EQ(b.At(0, 0), 1u);

    // Across modes it would leave a mode-1 page without pixels: refused.
    TestPage device(0, 30, 20);
    HBITMAP before = a.page.bitmap;
    EXPECT_EQ(PageExchange(&a.page, &device.page), PAGE_NO_BITMAP);
    EXPECT_EQ(a.page.bitmap, before);
    EXPECT_EQ(a.page.mode, 1);
}

TEST(PageCopies, KeyedCopiesLeaveTheKeyColourOutInBothModes)
{
    for (int mode : {1, 0}) {
        for (int whiteKey : {1, 0}) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << ", white key " << whiteKey);
            TestPage source(mode, 16, 8), target(mode, 16, 8);
            int key = whiteKey ? 255 : 0;
            // Every third diagonal holds the key. Other source pixels run from 100 to 115 and the
            // target from 10 to 17, so neither meets key 0 or 255 nor the other: (1, 2) keeps 12,
            // (1, 1) becomes 101.
            auto sourceIndex = [key](int x, int y) { return (x + y) % 3 == 0 ? key : 100 + x; };
            source.Fill([&](int x, int y) { return source.Stored(sourceIndex(x, y)); });
            target.Fill([&](int x, int y) { return target.Stored(10 + y); });
            EXPECT_EQ(PageTransparentCopy(&target.page, 0, 0, 16, 8, &source.page, 0, 0, whiteKey), PAGE_DONE);
            for (int y = 0; y < 8; y++) {
                for (int x = 0; x < 16; x++) {
                    int expected = sourceIndex(x, y) == key ? 10 + y : sourceIndex(x, y);
                    ASSERT_EQ(target.At(x, y), target.Stored(expected)) << x << "," << y;
                }
            }
        }
    }
    // The keyed exchange gives the source what the destination held there.
    TestPage source(1, 8, 4), target(1, 8, 4);
    source.Fill([](int x, int) { return x < 4 ? 255u : 50u; });
    target.Fill([](int, int) { return 60u; });
    // Key pixels stay on both sides: the left half keeps 60 and 255, while the right half trades
    // 50 for 60.
    EXPECT_EQ(PageTransparentExchange(&target.page, 0, 0, 8, 4, &source.page, 0, 0, 1), PAGE_DONE);
    EXPECT_EQ(target.At(1, 1), 60u);
    EXPECT_EQ(target.At(5, 1), 50u);
    EXPECT_EQ(source.At(1, 1), 255u);
    EXPECT_EQ(source.At(5, 1), 60u);
    // Negative coordinates are refused here, whereas PageCopyRect fills them in from the other
    // page.
    EXPECT_EQ(PageTransparentExchange(&target.page, -1, 0, 8, 4, &source.page, -1, 0, 1), PAGE_OUTSIDE);
    TestPage closed(1);
    EXPECT_EQ(PageTransparentCopy(&closed.page, 0, 0, 4, 4, &source.page, 0, 0, 1), PAGE_NO_TARGET);
    // A closed target is accepted when the size is given as -1 by -1, though the 4 by 4 copy was
    // refused.
    EXPECT_EQ(PageTransparentCopy(&closed.page, 0, 0, -1, -1, &source.page, 0, 0, 1), PAGE_DONE);
}

// Pictures made by PIL load into pages; pages saved as files read back in
// PIL and ImageMagick as 8-bit palette pictures of the page's colours.
TEST(PagePictures, LoadedAndSavedAsOutsideToolsSeeThem)
{
    ScratchFolder folder;
    std::string picture = folder.File("PIC.BMP"), deep = folder.File("DEEP.BMP");
    // Pictures puts the interpreter and script in front of the first command only, so the chained
    // one spells them out.
    Pictures("picture " + HostPath(picture) + " 13 7 && /usr/bin/python3 " +
             HostPath(ThisProgramFolder() + "page_pictures.py") + " truecolour " + HostPath(deep) + " 6 4");

    TestPage first(1), second(1);
    EXPECT_EQ(PageLoadPicture(&first.page, picture.c_str(), nullptr, REPORT_WARNING, nullptr), 1);
    EXPECT_EQ(PageLoadPicture(&second.page, picture.c_str(), nullptr, REPORT_WARNING, nullptr), 1);
    EXPECT_EQ(first.page.paletteSlot, second.page.paletteSlot);
    EXPECT_EQ(Palettes.slots[first.page.paletteSlot].useCount, 2u);
    // Loading again into a page that already has the picture answers 0 instead of 1.
    EXPECT_EQ(PageLoadPicture(&first.page, picture.c_str(), nullptr, REPORT_WARNING, nullptr), 0);
    const LOGPALETTE *colours = PaletteColours(first.page.paletteSlot);
    ASSERT_NE(colours, nullptr);
    for (int i = 0; i < 256; i++) {
        PALETTEENTRY want = TestColour(i), got = colours->palPalEntry[i];
        ASSERT_TRUE(want.peRed == got.peRed && want.peGreen == got.peGreen && want.peBlue == got.peBlue) << i;
    }
    for (int y = 0; y < 7; y++) {
        for (int x = 0; x < 13; x++) {
            ASSERT_EQ(first.At(x, y), (uint32_t)(x * 7 + y * 13) % 256) << x << "," << y;
        }
    }
    // The count falls from 2 to 1, so neither the reload nor the close left a stray use of the
    // shared slot.
    PageClose(&second.page);
    EXPECT_EQ(Palettes.slots[first.page.paletteSlot].useCount, 1u);

    // Draw, then save the whole page and a rectangle reaching past its corner.
    PALETTEENTRY pen = TestColour(200);
    first.page.colour = RGB(pen.peRed, pen.peGreen, pen.peBlue);
    PageBox(&first.page, 2, 2, 5, 5, 0);
    std::string whole = folder.File("WHOLE.BMP"), corner = folder.File("CORNER.BMP");
    EXPECT_EQ(PageSaveFile(&first.page, -1, 0, 0, 0, whole.c_str()), 1);
    // From (11, 5) on a 13 by 7 page, only 2 of the 3 columns and 2 of the 4 rows exist; the rest
    // must be saved as index 0.
    EXPECT_EQ(PageSaveFile(&first.page, 11, 5, 3, 4, corner.c_str()), 1);

    std::vector<uint8_t> bytes = ReadWholeFile(corner);
    // 1078 is 14 bytes of file header, 40 of info header and 256 colours of 4 bytes; 4 rows of 4
    // follow, 1094 in all.
    ASSERT_EQ(bytes.size(), 1078u + 4 * 4);  // rows of 3 pixels padded to 4
    EXPECT_EQ(bytes[10] | bytes[11] << 8, 1078);
    std::string identified;
    EXPECT_EQ(RunHostCommand("identify -format '%m %w %h %z %r\\n' " + HostPath(whole) + " " + HostPath(corner),
                             &identified), 0);
    EXPECT_EQ(identified, "BMP3 13 7 8 PseudoClass sRGB \nBMP3 3 4 8 PseudoClass sRGB \n");

    SeenPicture seen = DescribePicture(whole);
    EXPECT_EQ(seen.mode, "P");
    ASSERT_EQ(seen.width, 13);
    for (int i = 0; i < 256; i++) {
        PALETTEENTRY c = TestColour(i);
        ASSERT_EQ(seen.palette[3 * i], c.peRed) << i;
        ASSERT_EQ(seen.palette[3 * i + 1], c.peGreen) << i;
        ASSERT_EQ(seen.palette[3 * i + 2], c.peBlue) << i;
    }
    for (int y = 0; y < 7; y++) {
        for (int x = 0; x < 13; x++) {
            bool box = x >= 2 && x < 5 && y >= 2 && y < 5;
            ASSERT_EQ(seen.At(x, y), box ? 200 : (x * 7 + y * 13) % 256) << x << "," << y;
        }
    }
    SeenPicture part = DescribePicture(corner);
    ASSERT_EQ(part.width, 3);
    ASSERT_EQ(part.height, 4);
    for (int y = 0; y < 4; y++) {
        for (int x = 0; x < 3; x++) {
            bool onPage = 11 + x < 13 && 5 + y < 7;
            EXPECT_EQ(part.At(x, y), onPage ? (int)first.At(11 + x, 5 + y) : 0) << x << "," << y;
        }
    }

    // True colour is refused on a mode-1 page; a mode-0 page takes it.
    TestPage device(0);
    EXPECT_GE(PageLoadPicture(&device.page, deep.c_str(), nullptr, 0, nullptr), 0);
    EXPECT_EQ(PageWidth(&device.page), 6);
    // The refusal arrives as a thrown ErrorDescription, not as an answer, so reaching the line
    // after the load is itself a failure.
    try {
        PageLoadPicture(&first.page, deep.c_str(), nullptr, 0, nullptr);
        ADD_FAILURE() << "no error";
    } catch (const ErrorDescription &error) {
        EXPECT_STREQ(error.text, "True color bitmaps are not supported in the current mode");
        EXPECT_EQ(error.severity, 1);
    }
    // A missing file is answered with -1 and does not throw, unlike the true-colour refusal above.
    EXPECT_EQ(PageLoadPicture(&first.page, folder.File("NONE.BMP").c_str(), nullptr, 0, nullptr), -1);
    EXPECT_EQ(PageSaveFile(&device.page, -1, 0, 0, 0, folder.File("MODE0.BMP").c_str()), 0);
}
