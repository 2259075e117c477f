/*
 * Checks the block functions for 8-bit DIBs, which copy, fill, save and restore rectangles, and
 * the two transparent blits between device contexts. The copy and fill tests work out the result
 * pixel by pixel in a second picture, then compare whole buffers, so a stray write into row
 * padding or guard bytes fails too. Coordinates count from the top left whatever the row order.
 * The blit tests draw on memory bitmaps and read single pixels back.
 */
#include "tessel_test.h"
#include "tesskern.h"
#include <string.h>

namespace {

// An 8-bit DIB with guard bytes before and after its pixels.
struct Dib {
    BITMAPINFOHEADER h = {};
    int width, height;
    bool bottomUp;
    int row;
    std::vector<BYTE> store;
    static const int Guard = 64;

    Dib(int w, int hgt, bool up, int seed) : width(w), height(hgt), bottomUp(up), row((w + 3) & ~3)
    {
        h.biSize = sizeof h;
        h.biWidth = w;
        h.biHeight = up ? hgt : -hgt;
        h.biPlanes = 1;
        h.biBitCount = 8;
        store.assign(Guard * 2 + row * hgt, 0xEE);
        // Fills up to row, not w, so the padding bytes also hold known values that a stray write
        // would change.
        for (int y = 0; y < hgt; y++)
            for (int x = 0; x < row; x++) Set(x, y, (BYTE)(seed + 7 * x + 31 * y));
    }
    BYTE *Pixels() { return store.data() + Guard; }
    // Takes picture coordinates with row 0 at the top; x may run on into the padding, up to row -
    // 1.
    BYTE &At(int x, int y) { return Pixels()[(bottomUp ? height - 1 - y : y) * row + x]; }
    void Set(int x, int y, BYTE v) { At(x, y) = v; }
    bool GuardsIntact() const
    {
        for (int i = 0; i < Guard; i++)
            if (store[i] != 0xEE || store[store.size() - 1 - i] != 0xEE) return false;
        return true;
    }
};

bool Inside(int x, int y, int w, int h)
{
    return x >= 0 && y >= 0 && x < w && y < h;
}

}  // namespace

TEST(DibBlocks, CopyMirrorsAndClipsAgainstBothPictures)
{
    // x and y are the destination corner where the copy starts, and a negative w or h runs left or
    // up from it; sx and sy are the source's top left.
    struct Case {
        int x, y, w, h, sx, sy;
    } cases[] = {
        {2, 1, 5, 4, 3, 2},       // plain, inside both
        {6, 2, -3, 2, 1, 1},      // mirrored columns: x, x-1, x-2
        {3, 6, 4, -3, 0, 0},      // mirrored rows: y is the bottom row
        {7, 7, -6, -5, 2, 3},     // both
        {-3, -2, 8, 6, 0, 0},     // off the destination's top-left
        {5, 6, 9, 9, 0, 0},       // off the destination's bottom-right
        {0, 0, 12, 12, -4, -3},   // off the source's top-left
        {1, 1, 20, 20, 6, 5},     // off the source's bottom-right
        {2, 2, -20, -20, 0, 0},   // mirrored, running off the destination
        {30, 30, 4, 4, 0, 0},     // wholly outside
        {0, 0, 4, 4, 40, -40},    // source wholly outside
        {0x7FFFFFF0, 0, 0x7FFFFFFF, 3, 0, 0},  // sizes near the integer limits
    };
    for (bool upTo : {true, false}) {
        for (bool upFrom : {true, false}) {
            for (const Case &c : cases) {
                Dib to(9, 8, upTo, 1), from(7, 6, upFrom, 100), expected = to;
                // Stopping at 64 loses nothing, as no case reaches both pictures beyond step 10,
                // and it keeps the huge width from looping for ages.
                for (int j = 0; j < (c.h < 0 ? -c.h : c.h) && j < 64; j++) {
                    for (int i = 0; i < (c.w < 0 ? -(int64_t)c.w : c.w) && i < 64; i++) {
                        // The source always advances while a mirrored destination steps back: for
                        // 6, 2, -3, 2 the source columns 1, 2, 3 land in 6, 5, 4.
                        int dx = c.x + (c.w < 0 ? -i : i), dy = c.y + (c.h < 0 ? -j : j);
                        if (Inside(dx, dy, 9, 8) && Inside(c.sx + i, c.sy + j, 7, 6))
                            expected.Set(dx, dy, from.At(c.sx + i, c.sy + j));
                    }
                }
                // Clipping everything away is still success, so the cases wholly outside expect 1
                // as well.
                ASSERT_EQ(DIBCopyBlock(to.Pixels(), &to.h, c.x, c.y, c.w, c.h, from.Pixels(), &from.h, c.sx, c.sy), 1);
                EXPECT_EQ(to.store, expected.store)
                    << c.x << "," << c.y << " " << c.w << "x" << c.h << " from " << c.sx << "," << c.sy << " up "
                    << upTo << upFrom;
                EXPECT_TRUE(to.GuardsIntact());
            }
        }
    }
}

TEST(DibBlocks, CopyWithinOnePicture)
{
    Dib pic(16, 4, true, 0), expected = pic;
    // Source columns 0 to 9 overlap their target, 3 to 12. Copying forward byte by byte would read
    // columns already overwritten and repeat the first three.
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 10; x++) expected.Set(x + 3, y, pic.At(x, y));
    ASSERT_EQ(DIBCopyBlock(pic.Pixels(), &pic.h, 3, 0, 10, 4, pic.Pixels(), &pic.h, 0, 0), 1);
    EXPECT_EQ(pic.store, expected.store);
}

TEST(DibBlocks, SetFillsClippedRectangles)
{
    struct Case {
        int x, y, w, h;
    } cases[] = {
        {10, 10, -4, 2}, {2, 3, 5, -3}, {-3, -3, 6, 6}, {14, 13, 10, 10}, {20, 20, 3, 3}, {3, 3, 0, 5},
        {0, 0, 0x7FFFFFFF, 0x7FFFFFFF}, {15, 15, -100, -100},
    };
    for (bool up : {true, false}) {
        for (const Case &c : cases) {
            Dib pic(17, 15, up, 5), expected = pic;
            // With a negative size the anchor is the last column or row: 15 with -100 gives left =
            // -84, and clipping leaves columns 0 to 15.
            int left = c.w < 0 ? c.x + c.w + 1 : c.x, top = c.h < 0 ? c.y + c.h + 1 : c.y;
            for (int y = 0; y < 15; y++)
                for (int x = 0; x < 17; x++)
                    if ((int64_t)x >= left && x < (int64_t)left + (c.w < 0 ? -c.w : c.w) && y >= top &&
                        y < (int64_t)top + (c.h < 0 ? -c.h : c.h))
                        expected.Set(x, y, 0xAB);
            ASSERT_EQ(DIBSetBlock(pic.Pixels(), &pic.h, c.x, c.y, c.w, c.h, 0xAB), 1);
            EXPECT_EQ(pic.store, expected.store) << c.x << "," << c.y << " " << c.w << "x" << c.h << " up " << up;
            EXPECT_TRUE(pic.GuardsIntact());
        }
    }
    // The example: columns 7 to 10 of rows 10 and 11.
    Dib pic(17, 15, true, 5);
    DIBSetBlock(pic.Pixels(), &pic.h, 10, 10, -4, 2, 1);
    for (int x = 5; x < 13; x++) EXPECT_EQ(pic.At(x, 10) == 1, x >= 7 && x <= 10) << x;
    EXPECT_EQ(pic.At(7, 11), 1);
    EXPECT_NE(pic.At(7, 12), 1);
}

TEST(DibBlocks, SaveAndRestoreRectangles)
{
    for (bool up : {true, false}) {
        Dib pic(22, 10, up, 3), original = pic;
        std::vector<BYTE> store(12 + 10 * 24, 0);
        SavedBlock *block = (SavedBlock *)store.data();
        // Starting at column -5 loses five of the twenty columns, which leaves 15 from x = 0.
        ASSERT_EQ(DIBGetBlock(block, 20, 4, pic.Pixels(), &pic.h, -5, 2), 1);
        EXPECT_EQ(memcmp(&block->tag, "SSAV", 4), 0);
        EXPECT_EQ(block->width, 15);
        EXPECT_EQ(block->height, 4);
        EXPECT_EQ(block->x, 0);
        EXPECT_EQ(block->y, 2);
        DIBSetBlock(pic.Pixels(), &pic.h, 0, 0, 22, 10, 0);
        ASSERT_EQ(DIBPutBlock(pic.Pixels(), &pic.h, block), 1);
        for (int y = 0; y < 10; y++)
            for (int x = 0; x < 22; x++)
                EXPECT_EQ(pic.At(x, y), x < 15 && y >= 2 && y < 6 ? original.At(x, y) : 0) << x << "," << y;

        // Clipped at the right (the padded row) and the bottom.
        ASSERT_EQ(DIBGetBlock(block, 10, 10, original.Pixels(), &original.h, 20, 7), 1);
        // Clipping goes by the 24-byte row, not the 22 pixels, so columns 20 to 23 remain, and
        // rows 7 to 9.
        EXPECT_EQ(block->width, 4);
        EXPECT_EQ(block->height, 3);
        // Saved rows follow the header top row first, whichever way the picture is stored, so byte
        // 4 * 2 + 3 is column 23 of row 9.
        const BYTE *rows = (const BYTE *)(block + 1);
        EXPECT_EQ(rows[4 * 2 + 3], original.At(23, 9));

        // Wholly left of the picture: nothing saved, nothing restored.
        ASSERT_EQ(DIBGetBlock(block, 4, 4, pic.Pixels(), &pic.h, -10, 0), 1);
        EXPECT_LE(block->width, 0);
        Dib before = pic;
        EXPECT_EQ(DIBPutBlock(pic.Pixels(), &pic.h, block), 1);
        EXPECT_EQ(pic.store, before.store);
    }
}

TEST(DibBlocks, RestoreChecksTheBlock)
{
    Dib pic(8, 8, true, 0), before = pic;
    // The fill value serves twice: as a wrong tag now, and as the pixels restored once the tag is
    // right.
    std::vector<BYTE> store(12 + 8 * 8, 0x55);
    SavedBlock *block = (SavedBlock *)store.data();
    EXPECT_EQ(DIBPutBlock(pic.Pixels(), &pic.h, block), 0);  // no tag
    EXPECT_EQ(DIBPutBlock(pic.Pixels(), &pic.h, nullptr), 0);
    EXPECT_EQ(pic.store, before.store);

    // A block placed partly outside the picture is restored clipped.
    memcpy(&block->tag, "SSAV", 4);
    // Only the lower left quarter falls inside: block rows 4 to 7 and columns 0 to 3 land in
    // picture rows 0 to 3, columns 4 to 7.
    block->width = 8, block->height = 8, block->x = 4, block->y = -4;
    ASSERT_EQ(DIBPutBlock(pic.Pixels(), &pic.h, block), 1);
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) EXPECT_EQ(pic.At(x, y), x >= 4 && y < 4 ? 0x55 : before.At(x, y)) << x << y;
    EXPECT_TRUE(pic.GuardsIntact());
}

TEST(DibBlocks, UnwritablePixelsAnswerZero)
{
    Dib from(8, 8, true, 0);
    // The page can be read but faults on writing, and the block functions must turn that fault
    // into a 0 result instead of ending the process.
    BYTE *readOnly = (BYTE *)VirtualAlloc(nullptr, 4096, MEM_COMMIT, PAGE_READWRITE);
    DWORD old;
    VirtualProtect(readOnly, 4096, PAGE_READONLY, &old);
    EXPECT_EQ(DIBCopyBlock(readOnly, &from.h, 0, 0, 8, 8, from.Pixels(), &from.h, 0, 0), 0);
    EXPECT_EQ(DIBSetBlock(readOnly, &from.h, 0, 0, 8, 8, 1), 0);
    EXPECT_EQ(DIBCopyBlock(from.Pixels(), &from.h, 0, 0, 8, 8, nullptr, &from.h, 0, 0), 0);
    VirtualFree(readOnly, 0, MEM_RELEASE);
}

TEST(TransparentBlits, KeyColourKeepsTheDestination)
{
    HDC screen = GetDC(nullptr);
    HDC src = CreateCompatibleDC(screen), dst = CreateCompatibleDC(screen);
    // Made from the screen, because a new memory context holds a monochrome bitmap and would yield
    // monochrome ones.
    HBITMAP srcBitmap = CreateCompatibleBitmap(screen, 8, 8), dstBitmap = CreateCompatibleBitmap(screen, 8, 8);
    SelectObject(src, srcBitmap);
    SelectObject(dst, dstBitmap);
    // Exact comparison needs a screen deep enough to keep these values, such as 24 or 32 bits per
    // pixel.
    const COLORREF red = RGB(200, 10, 10), blue = RGB(10, 20, 220), white = RGB(255, 255, 255);
    auto paint = [&]() {
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < 8; x++) {
                SetPixel(src, x, y, (x + y) % 3 == 0 ? red : white);
                SetPixel(dst, x, y, blue);
            }
    };
    paint();
    SetBkColor(dst, RGB(1, 2, 3));
    SetTextColor(dst, RGB(4, 5, 6));
    // The last argument picks the key colour: 1 keeps the destination under white, and 0, used
    // further down, under black.
    ASSERT_EQ(TransBlt(dst, 0, 0, 8, 8, src, 0, 0, 1), 1);
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) EXPECT_EQ(GetPixel(dst, x, y), (x + y) % 3 == 0 ? red : blue) << x << y;
    EXPECT_EQ(GetBkColor(dst), RGB(1, 2, 3));
    EXPECT_EQ(GetTextColor(dst), RGB(4, 5, 6));

    // The exchange: the source gets the destination's old pixels where it
    // drew, and keeps its key colour elsewhere.
    paint();
    ASSERT_EQ(TransXchgBlt(dst, 2, 2, 6, 6, src, 0, 0, 1), 1);
    for (int y = 0; y < 6; y++)
        for (int x = 0; x < 6; x++) {
            bool drawn = (x + y) % 3 == 0;
            EXPECT_EQ(GetPixel(dst, x + 2, y + 2), drawn ? red : blue) << x << y;
            EXPECT_EQ(GetPixel(src, x, y), drawn ? blue : white) << x << y;
        }

    // A black key.
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) {
            SetPixel(src, x, y, x < 4 ? RGB(0, 0, 0) : red);
            SetPixel(dst, x, y, blue);
        }
    ASSERT_EQ(TransBlt(dst, 0, 0, 8, 8, src, 0, 0, 0), 1);
    EXPECT_EQ(GetPixel(dst, 1, 1), blue);
    EXPECT_EQ(GetPixel(dst, 6, 1), red);

    // The contexts go first, since a bitmap can't be deleted while one still has it selected.
    DeleteDC(src);
    DeleteDC(dst);
    DeleteObject(srcBitmap);
    DeleteObject(dstBitmap);
    ReleaseDC(nullptr, screen);
}
