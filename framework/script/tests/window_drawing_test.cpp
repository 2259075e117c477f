// What the drawing statements do beyond their messages: the clip rectangle,
// saved backgrounds, the hit-map view, the backdrop, the placing of page
// windows, the software cursor; and packed pictures and off-screen buffers
// checked against pictures PIL made.
#include "drawing_fixture.h"
#include "tesskern/memblock.h"
#include <stdio.h>
#include <string.h>

namespace {

// PIL's picture pattern (page_pictures.py).
int Pattern(int x, int y) { return (x * 7 + y * 13) % 256; }

// The pixel at (x, y) counted from the top of a bottom-up 8-bit picture.
int PictureAt(const PackedDib &picture, int x, int y)
{
    int row = (picture.info->biWidth + 3) & ~3;
    return ((const uint8_t *)picture.pixels)[(picture.height - 1 - y) * row + x];
}

// Draws with `draw` on a white mode-1 page of the test palette; answers how
// many pixels differ from the pattern at (x - dx, y - dy) inside `area` and
// from white outside it.
template <typename Draw>
int WrongAfterDrawing(int width, int height, RECT area, int dx, int dy, Draw draw)
{
    TestPage target(1, width, height);
    target.Fill([](int, int) { return 255u; });
    HDC dc = PageGetDC(&target.page);
    draw(dc);
    PageReleaseDC(&target.page, dc);
    GdiFlush();
    int wrong = 0;
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            bool inside = x >= area.left && x < area.right && y >= area.top && y < area.bottom;
            wrong += target.At(x, y) != (inside ? (uint32_t)Pattern(x - dx, y - dy) : 255u);
        }
    }
    return wrong;
}

}  // namespace

TEST(DrawStatements, ClipRectangleBoundsDrawing)
{
    Drawing d;
    d.Run("COL 0, 0, 0\nFRE 0, 0, 200, 100, 0\nCOL 255, 255, 255\nCL 20, 10, 30, 40\nFRE 0, 0, 200, 100, 0");
    uint8_t black = d.At(1, 0, 0), white = d.At(1, 20, 10);
    ASSERT_NE(black, white);
    const RECT box = {20, 10, 50, 50};
    EXPECT_TRUE(EqualRect(&d.PageOf(1)->clipBox, &box));
    struct Case {
        int x, y;
        bool inside;
    };
    for (Case c : {Case{20, 10, true}, Case{49, 49, true}, Case{19, 10, false}, Case{20, 9, false},
                   Case{50, 30, false}, Case{30, 50, false}, Case{150, 80, false}}) {
        EXPECT_EQ(d.At(1, c.x, c.y), c.inside ? white : black) << c.x << ", " << c.y;
    }
    // CL alone lifts the clip; the clip box stays as it was.
    d.Run("CL\nFRE 0, 0, 200, 100, 0");
    EXPECT_EQ(d.PageOf(1)->clipRegion, nullptr);
    EXPECT_TRUE(EqualRect(&d.PageOf(1)->clipBox, &box));
    EXPECT_EQ(d.At(1, 150, 80), white);
    EXPECT_EQ(d.At(1, 0, 0), white);
}

TEST(DrawStatements, CutSavesTheBackgroundPasRestores)
{
    Drawing d;
    d.Run("COL 255, 0, 0\nFRE 0, 0, 200, 100, 0\nCOL 0, 0, 255\nFRE 10, 10, 20, 20, 0");
    std::vector<uint8_t> before = d.Pixels(1);
    d.Run("CUT 5, 5, 40, 30\nCOL 0, 255, 0\nFRE 0, 0, 200, 100, 0");
    uint8_t green = d.At(1, 0, 0);
    d.Run("PAS");
    std::vector<uint8_t> after = d.Pixels(1);
    uint32_t row = (200 + 3) & ~3u;
    int wrong = 0;
    for (int y = 0; y < 100; y++) {
        for (int x = 0; x < 200; x++) {
            bool saved = x >= 5 && x < 45 && y >= 5 && y < 35;
            uint32_t at = (99 - y) * row + x;
            wrong += after[at] != (saved ? before[at] : green);
        }
    }
    EXPECT_EQ(wrong, 0);
    // The saved background is used up: a second PAS changes nothing.
    d.Run("FRE 0, 0, 200, 100, 0\nPAS");
    EXPECT_EQ(d.At(1, 15, 15), green);
}

// XX HOT paints the hit map into the window in palette colours; the page
// itself keeps its pixels, and the next paint shows them again.
TEST(HotStatements, HitMapViewPaintsTheWindowOnly)
{
    Drawing d;
    d.Run("COL 255, 255, 255\nFRE 0, 0, 200, 100, 0\nHOTB 10, 10, 30, 20, 7\nHOTB 60, 40, 10, 10, 3");
    d.ShowOnTop(1);
    PageWindow *record = d.Record(1);
    std::vector<uint8_t> page = d.Pixels(1);
    COLORREF white = d.Shown(1, 15, 15);
    ASSERT_EQ(white, d.Colour(1, d.At(1, 15, 15)));
    d.Run("XX NOTHING");
    EXPECT_EQ(d.Shown(1, 15, 15), white);
    d.Run("XX HOT");
    EXPECT_EQ(d.Shown(1, 15, 15), d.Colour(1, 7));
    EXPECT_EQ(d.Shown(1, 39, 29), d.Colour(1, 7));
    EXPECT_EQ(d.Shown(1, 65, 45), d.Colour(1, 3));
    EXPECT_EQ(d.Pixels(1), page);
    InvalidateRect(record->window, nullptr, FALSE);
    UpdateWindow(record->window);
    EXPECT_EQ(d.Shown(1, 15, 15), white);
}

TEST(DrawStatements, BackdropTakesPicturePlacementAndGoes)
{
    Drawing d;
    Pictures("picture " + HostPath(d.Path("BACK.BMP")) + " 16 8");
    Task *task = d.app.task;
    EXPECT_TRUE(d.Run("FU \"BACK.BMP\", 1, 5, 6").empty());
    ASSERT_NE(task->backdropPalette, nullptr);
    EXPECT_EQ(task->palette, task->backdropPalette);
    PALETTEENTRY entry;
    for (int index : {1, 100, 254}) {
        GetPaletteEntries(task->backdropPalette, index, 1, &entry);
        PALETTEENTRY want = TestColour(index);
        EXPECT_EQ(RGB(entry.peRed, entry.peGreen, entry.peBlue), RGB(want.peRed, want.peGreen, want.peBlue)) << index;
    }
    EXPECT_EQ(task->backdropTile, 1);
    EXPECT_EQ(task->backdropX, 5);
    EXPECT_EQ(task->backdropY, 6);
    // Placement without a picture; then FU alone removes it all.
    d.Run("FU 0, 7, 8");
    EXPECT_EQ(task->backdropPalette, nullptr);
    EXPECT_EQ(task->palette, nullptr);
    EXPECT_EQ(task->backdropX, 7);
    d.Run("FU \"BACK.BMP\"\nFU");
    EXPECT_EQ(task->backdropPalette, nullptr);
    EXPECT_EQ(task->backdrop, nullptr);
    EXPECT_EQ(task->backdropTile, 0);
    EXPECT_EQ(task->backdropX, 0);
    EXPECT_EQ(task->backdropY, 0);
}

TEST(PageStatements, WindowsShowHideAndPlace)
{
    Drawing d;
    HWND second = d.Record(2)->window;
    d.Run("PAGE SHOW 2, 0, 0");
    ASSERT_TRUE(IsWindowVisible(second));
    struct Case {
        const char *script;
        bool visible, zoomed;
    };
    const Case cases[] = {
        {"PAGE MAX 2", true, true},
        {"PAGE NORM 2", true, false},
        {"PAGE HIDE 2", false, false},
        {"PAGE SET 2\nPAGE NORM", true, false},
        {"PAGE MAX", true, true},
        {"PAGE NORM", true, false},
        {"PAGE HIDE", false, false},
    };
    for (const Case &c : cases) {
        EXPECT_TRUE(d.Run(c.script).empty()) << c.script;
        EXPECT_EQ(IsWindowVisible(second) != 0, c.visible) << c.script;
        EXPECT_EQ(IsZoomed(second) != 0, c.zoomed) << c.script;
    }
    // A page without a picture is left alone.
    HWND third = d.Record(3)->window;
    d.Run("PAGE MAX 3\nPAGE NORM 3");
    EXPECT_FALSE(IsWindowVisible(third));

    // PAGE POS gives the window's rectangle on the screen; CENTER moves the
    // window to the middle of the screen and keeps its size.
    d.Run("PAGE SHOW 2, 0, 0\nPAGE POS 2 -> A1, A2, A3, A4");
    RECT frame;
    GetWindowRect(second, &frame);
    EXPECT_EQ(d.app.Int("A1"), frame.left);
    EXPECT_EQ(d.app.Int("A2"), frame.top);
    EXPECT_EQ(d.app.Int("A3"), frame.right);
    EXPECT_EQ(d.app.Int("A4"), frame.bottom);
    int width = frame.right - frame.left, height = frame.bottom - frame.top;
    EXPECT_TRUE(d.Run("CENTER 2\nPAGE SET 2\nPAGE POS -> A1, A2, A3, A4").empty());
    EXPECT_EQ(d.app.Int("A1"), (GetSystemMetrics(SM_CXSCREEN) - width) / 2);
    EXPECT_EQ(d.app.Int("A2"), (GetSystemMetrics(SM_CYSCREEN) - height) / 2);
    EXPECT_EQ(d.app.Int("A3") - d.app.Int("A1"), width);
    EXPECT_EQ(d.app.Int("A4") - d.app.Int("A2"), height);
}

// A software cursor is drawn over the window from its source page, its
// transparent colour left out; the page under it stays as it was, and
// hiding it repaints the page there.
TEST(CursorStatements, SoftwareCursorDrawsOverTheWindow)
{
    Drawing d;
    d.Run("PAGE SET 2\nCOL 0, 0, 0\nFRE 0, 0, 200, 100, 0\nCOL 255, 0, 0\nFRE 2, 2, 4, 4, 0\n"
          "PAGE SET 1\nCOL 0, 0, 255\nFRE 0, 0, 200, 100, 0");
    d.ShowOnTop(1);
    Task *task = d.app.task;
    PageWindow *record = d.Record(1);
    std::string transparent = std::to_string(d.At(2, 0, 0));
    ASSERT_TRUE(d.Run("XCURSOR 1, 2, " + transparent + ", 0, 0, 8, 8, 1, 1").empty());
    COLORREF blue = d.Shown(1, 50, 40), red = d.Colour(2, d.At(2, 3, 3));
    ASSERT_NE(blue, red);
    std::vector<uint8_t> page = d.Pixels(1);
    // With the focus, the window's paints redraw the cursor over the page.
    SetFocus(record->window);
    ASSERT_EQ(GetFocus(), record->window);

    DrawSoftCursor(task, record, 50, 40, 1);
    EXPECT_TRUE(SoftCursorShownOn(task, record));
    EXPECT_EQ(task->softCursor.number, 1);
    EXPECT_EQ(task->softCursor.x, 49);
    EXPECT_EQ(task->softCursor.y, 39);
    // Source (3, 3) is red; source (0, 0) and (7, 7) are transparent.
    EXPECT_EQ(d.Shown(1, 52, 42), red);
    EXPECT_EQ(d.Shown(1, 49, 39), blue);
    EXPECT_EQ(d.Shown(1, 56, 46), blue);
    EXPECT_EQ(d.Pixels(1), page);

    // Moved: drawn at the new place, the old place repainted; a paint of
    // the whole window keeps the cursor over the page.
    DrawSoftCursor(task, record, 100, 60, 1);
    EXPECT_TRUE(SoftCursorShownOn(task, record));
    EXPECT_EQ(d.Shown(1, 102, 62), red);
    EXPECT_EQ(d.Shown(1, 52, 42), blue);
    InvalidateRect(record->window, nullptr, FALSE);
    UpdateWindow(record->window);
    EXPECT_TRUE(SoftCursorShownOn(task, record));
    EXPECT_EQ(d.Shown(1, 102, 62), red);

    HideSoftCursor(task);
    EXPECT_FALSE(SoftCursorShownOn(task, record));
    UpdateWindow(record->window);
    EXPECT_EQ(d.Shown(1, 102, 62), blue);

    // An empty record or a number outside 0 to 4 draws nothing.
    for (int number : {3, 5, -1}) {
        DrawSoftCursor(task, record, 50, 40, number);
        EXPECT_FALSE(task->softCursor.shown) << number;
        EXPECT_EQ(d.Shown(1, 52, 42), blue) << number;
    }
}

TEST(PackedDibs, LoadDrawAndMapToPalette)
{
    ScratchFolder folder;
    std::string path = folder.File("PIC.BMP");
    Pictures("picture " + HostPath(path) + " 13 7");
    PackedDib picture = {};
    EXPECT_EQ(PackedDibLoad(&picture, path.c_str(), nullptr), &picture);
    ASSERT_NE(picture.image, nullptr);
    EXPECT_EQ(picture.info->biWidth, 13);
    EXPECT_EQ(picture.height, 7);
    int wrong = 0;
    for (int y = 0; y < 7; y++) {
        for (int x = 0; x < 13; x++) wrong += PictureAt(picture, x, y) != Pattern(x, y);
    }
    EXPECT_EQ(wrong, 0);
    // From a memory block holding the file: the same picture.
    MemoryBlock *block = CreateMemoryBlock(path.c_str(), 0);
    ASSERT_NE(block, nullptr);
    PackedDib copy = {};
    PackedDibLoad(&copy, nullptr, block);
    FreeMemoryBlock(block);
    ASSERT_EQ(copy.height, 7);
    EXPECT_EQ(memcmp(copy.pixels, picture.pixels, 16 * 7), 0);
    DibFree(&copy);

    // Drawn: the area (2, 1, 6 x 4), counted from the top, lands at (5, 3).
    EXPECT_EQ(WrongAfterDrawing(40, 20, {5, 3, 11, 7}, 3, 2,
                                [&](HDC dc) {
                                    PackedDibDraw(&picture, dc, 5, 3, 6, 4, 2, 1);
                                    PackedDibDraw(&picture, dc, 30, 3, 0, 4, 0, 0);  // no width: nothing
                                }),
              0);

    // Mapped to the test palette reversed, index i becomes 255 - i.
    LOGPALETTE *reversed = TestPalette();
    for (int i = 0; i < 256; i++) reversed->palPalEntry[i] = TestColour(255 - i);
    PackedDibMapToPalette(&picture, reversed);
    Free(reversed);
    for (int y = 0; y < 7; y++) {
        for (int x = 0; x < 13; x++) wrong += PictureAt(picture, x, y) != 255 - Pattern(x, y);
    }
    EXPECT_EQ(wrong, 0);
    const RGBQUAD *colours = (const RGBQUAD *)(picture.info + 1);
    EXPECT_EQ(colours[0].rgbRed, 255);
    EXPECT_EQ(colours[255].rgbRed, 0);
    DibFree(&picture);
}

// A picture that cannot be loaded leaves a 1 x 1 picture, which cannot be
// drawn; a memory block without a bitmap is an error.
TEST(PackedDibs, FailedLoadsLeaveOnePixel)
{
    Reports reports;
    PackedDib picture = {};
    PackedDibCreate(&picture, 8, 8, nullptr);
    PackedDibLoad(&picture, "NOSUCH.BMP", nullptr);
    ASSERT_NE(picture.image, nullptr);
    EXPECT_EQ(picture.info->biWidth, 1);
    EXPECT_EQ(picture.height, 1);
    HDC dc = GetDC(nullptr);
    try {
        PackedDibDraw(&picture, dc, 0, 0, 1, 1, 0, 0);
        ADD_FAILURE() << "drawn";
    } catch (const ErrorDescription &error) {
        EXPECT_STREQ(error.text, "Attempt to draw an invalid DIB");
        EXPECT_EQ(error.severity, 1);
    }
    ReleaseDC(nullptr, dc);
    ScratchFolder folder;
    folder.Write("TEXT.TXT", "not a picture at all");
    MemoryBlock *block = CreateMemoryBlock(folder.File("TEXT.TXT").c_str(), 0);
    ASSERT_NE(block, nullptr);
    PackedDibCreate(&picture, 8, 8, nullptr);
    try {
        PackedDibLoad(&picture, nullptr, block);
        ADD_FAILURE() << "loaded";
    } catch (const ErrorDescription &error) {
        char want[64];
        snprintf(want, sizeof want, "%08X: memory block does not contain bitmap data", (unsigned)(uintptr_t)block);
        EXPECT_STREQ(error.text, want);
    }
    EXPECT_EQ(picture.height, 1);
    FreeMemoryBlock(block);
    DibFree(&picture);
}

// An off-screen buffer: headers in a block of its own, pixels in a bitmap
// of the kernel's drawing context, copied out by area; freeing it or making
// it again deletes the bitmap.
TEST(PackedDibs, OffScreenBuffersBlitTheirArea)
{
    LOGPALETTE *colours = TestPalette();
    PackedDib buffer = {};
    PackedDibCreateWinG(&buffer, 10, 6, colours);
    ASSERT_NE(buffer.bitmap, nullptr);
    ASSERT_NE(buffer.pixels, nullptr);
    EXPECT_EQ(((BITMAPFILEHEADER *)buffer.image)->bfOffBits, 1078u);
    EXPECT_EQ(buffer.info->biSizeImage, 12u * 6);
    for (int y = 0; y < 6; y++) {
        for (int x = 0; x < 10; x++) ((uint8_t *)buffer.pixels)[(5 - y) * 12 + x] = (uint8_t)Pattern(x, y);
    }
    GdiFlush();
    // The area (1, 1, 4 x 3) lands at (3, 2).
    EXPECT_EQ(WrongAfterDrawing(30, 20, {3, 2, 7, 5}, 2, 1,
                                [&](HDC dc) {
                                    PackedDibBlitWinG(&buffer, dc, 3, 2, 4, 3, 1, 1);
                                    PackedDibBlitWinG(&buffer, dc, 20, 2, 4, 0, 0, 0);  // no height: nothing
                                }),
              0);

    HBITMAP first = buffer.bitmap;
    PackedDibCreateWinG(&buffer, 4, 4, colours);
    EXPECT_EQ(GetObjectType(first), 0u);
    HBITMAP second = buffer.bitmap;
    ASSERT_NE(second, nullptr);
    DibFree(&buffer);
    EXPECT_EQ(buffer.bitmap, nullptr);
    EXPECT_EQ(GetObjectType(second), 0u);
    Free(colours);
}
