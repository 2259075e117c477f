/*
 * Draws run-length sprites into small 8-bit pictures and compares the result pixel by pixel with
 * the source. Sprites are either written out byte by byte or built from pixel rows, one of them
 * drawn by a Python script on the host. The picture type hides whether rows run upwards or
 * downwards and surrounds them with guard bytes, so the same checks serve both directions and also
 * reveal writes outside. The tests go from plain drawing through turning, indexes and clipping to
 * a stream that runs into unreadable memory.
 */
#include "tessel_test.h"
#include "sprite_fixtures.h"
#include "tesskern.h"
#include <string.h>

namespace {
// An 8-bit target picture with guard bytes around it to catch stray writes.
struct Target {
    BITMAPINFOHEADER header = {sizeof(BITMAPINFOHEADER)};
    std::vector<uint8_t> memory;
    int width, height, stride;
    Target(int w, int h, bool bottomUp = false, uint8_t fill = 0) : width(w), height(h)
    {
        header.biWidth = w;
        // In a DIB a negative height means that the top row comes first.
        header.biHeight = bottomUp ? h : -h;
        header.biPlanes = 1;
        header.biBitCount = 8;
        // Rows are padded to a multiple of four bytes: 430 pixels take 432, and 5 take 8.
        stride = (w + 3) & ~3;
        // 4096 guard bytes stand on each side. Only the part between them gets the fill value.
        memory.assign(stride * h + 2 * 4096, 0xAA);
        std::fill(memory.begin() + 4096, memory.end() - 4096, fill);
    }
    uint8_t *Bits() { return memory.data() + 4096; }
    // Counts y from the top for both directions. In a bottom-up picture 20 rows high, y = 0 is the
    // last row in memory, 19.
    uint8_t &At(int x, int y) { return memory[4096 + (header.biHeight > 0 ? height - 1 - y : y) * stride + x]; }
    bool GuardsIntact() const
    {
        for (int i = 0; i < 4096; i++) {
            // Compares one byte from the front and its mirror image from the back in each round.
            if (memory[i] != 0xAA || memory[memory.size() - 1 - i] != 0xAA) return false;
        }
        return true;
    }
};

// The picture python3-pil draws: transparent background, a long bar of one
// colour, a gradient, and odd single pixels.
Pixels DrawnPicture(const ScratchFolder &folder)
{
    std::string path = folder.File("picture.bmp");
    folder.Write("draw.py",
                 "from PIL import Image\n"
                 "im = Image.new('P', (420, 7), 0)\n"
                 "for x in range(10, 400): im.putpixel((x, 1), 12)\n"
                 "for x in range(0, 420): im.putpixel((x, 3), 1 + x % 200)\n"
                 "for x in (0, 5, 6, 419): im.putpixel((x, 5), 40 + x % 7)\n"
                 "for x in range(100, 200): im.putpixel((x, 6), 7 if x % 3 else 8)\n"
                 "im.save('" + WineToUnixPath(path) + "')\n");
    std::string output;
    EXPECT_EQ(RunHostCommand("/usr/bin/python3 '" + WineToUnixPath(folder.File("draw.py")) + "'", &output), 0) << output;
    std::vector<uint8_t> bmp = ReadWholeFile(path);
    Pixels pixels;
    // 54 bytes are the file header of 14 and the info header of 40. With less than that an empty
    // picture is returned, which the caller checks by its row count.
    if (bmp.size() < 54) return pixels;
    uint32_t offset;
    int32_t w, h;
    memcpy(&offset, &bmp[10], 4);
    memcpy(&w, &bmp[18], 4);
    memcpy(&h, &bmp[22], 4);
    EXPECT_EQ(bmp[28], 8);  // bits per pixel
    int stride = (w + 3) & ~3;
    for (int y = 0; y < h; y++) {
        // BMP rows are stored from the bottom up, so the top row is the last one in the file.
        const uint8_t *row = &bmp[offset + (size_t)(h - 1 - y) * stride];
        pixels.emplace_back(row, row + w);
    }
    return pixels;
}
}  // namespace

TEST(RunLengthSprites, TheStreamOfTheTables)
{
    // Header block, new line, three literal pixels, a skip of two, two of colour 5.
    const uint8_t sprite[] = {'P', 'K', 'S', 'C', 7, 4, 7, 0, 1, 0, 0x03, 8, 0x12, 21, 22, 23, 0xB1, 0x61, 5, 0x08};
    Target target(16, 2, false, 9);
    // Starting at x = 2, the literals fill 2 to 4, the skip leaves 5 and 6 at the background 9,
    // and colour 5 fills 7 and 8.
    ASSERT_EQ(DIBDisplaySprite(target.Bits(), &target.header, 2, 1, 0, 0, sprite, 0), 1);
    const uint8_t expected[] = {9, 9, 21, 22, 23, 9, 9, 5, 5, 9, 9};
    for (int x = 0; x < 11; x++) EXPECT_EQ(target.At(x, 1), expected[x]) << x;
    Target mirrored(16, 2, false, 9);
    // Mirrored, the start stays the first pixel and drawing runs to the left: literals at 10, 9
    // and 8, a gap at 7 and 6, colour 5 at 5 and 4.
    ASSERT_EQ(DIBDisplaySprite(mirrored.Bits(), &mirrored.header, 10, 1, 1, 0, sprite, 0), 1);
    const uint8_t leftwards[] = {9, 9, 9, 9, 5, 5, 9, 9, 23, 22, 21, 9};
    for (int x = 0; x < 12; x++) EXPECT_EQ(mirrored.At(x, 1), leftwards[x]) << x;

    int32_t size[2], offset[2], extent[2];
    ASSERT_EQ(GetSpriteSizeEx(sprite, 0, size, offset, extent), 1);
    // The width counts the skipped pixels as well: 3 + 2 + 2 = 7.
    EXPECT_EQ(size[0], 7);
    EXPECT_EQ(size[1], 1);
    EXPECT_EQ(offset[0], 0);
    EXPECT_EQ(offset[1], 0);
    EXPECT_EQ(extent[0], 7);
    EXPECT_EQ(extent[1], 1);
}

TEST(RunLengthSprites, DrawsAPictureMadeByPil)
{
    ScratchFolder folder;
    Pixels pixels = DrawnPicture(folder);
    ASSERT_EQ(pixels.size(), 7u);
    std::vector<uint8_t> sprite = PlainSprite(pixels);
    uint8_t table[256];
    for (int i = 0; i < 256; i++) table[i] = (uint8_t)(255 - i);
    for (bool bottomUp : {false, true}) {
        SCOPED_TRACE(bottomUp);
        // The background is 250 because the picture uses no colour above 200, so an untouched
        // pixel cannot be taken for a copied one.
        Target plain(430, 20, bottomUp, 250), flipped(430, 20, bottomUp, 250), translated(430, 20, bottomUp, 250),
            mask(430, 20, bottomUp, 250);
        ASSERT_EQ(DIBDisplaySprite(plain.Bits(), &plain.header, 3, 2, 0, 0, sprite.data(), 0), 1);
        // Both mirror flags are set, so the sprite extends left and up from (425, 12). Its last
        // pixel, (419, 6), lands at (6, 6).
        ASSERT_EQ(DIBDisplaySprite(flipped.Bits(), &flipped.header, 425, 12, 1, 1, sprite.data(), 0), 1);
        ASSERT_EQ(DIBTranslateSprite(translated.Bits(), &translated.header, 3, 2, 0, 0, sprite.data(), 0, table), 1);
        ASSERT_EQ(DIBMaskSprite(mask.Bits(), &mask.header, 3, 2, 0, 0, sprite.data(), 0, 77), 1);
        for (int y = 0; y < 7; y++) {
            for (int x = 0; x < 420; x++) {
                uint8_t p = pixels[y][x];
                // Colour 0 is transparent: the background has to show through wherever the source
                // has it.
                ASSERT_EQ(plain.At(3 + x, 2 + y), p ? p : 250) << x << "," << y;
                ASSERT_EQ(flipped.At(425 - x, 12 - y), p ? p : 250) << x << "," << y;
                ASSERT_EQ(translated.At(3 + x, 2 + y), p ? 255 - p : 250) << x << "," << y;
                // The mask routine ignores the sprite's own colours and writes 77 for each pixel
                // that is not transparent.
                ASSERT_EQ(mask.At(3 + x, 2 + y), p ? 77 : 250) << x << "," << y;
            }
        }
        EXPECT_TRUE(plain.GuardsIntact());
    }
}

TEST(RunLengthSprites, QuarterTurnsAndAngles)
{
    Pixels pixels = {{1, 2, 3}, {4, 0, 6}};
    std::vector<uint8_t> sprite = PlainSprite(pixels);
    Target turned(20, 20), viaAngle(20, 20), almost(20, 20), half(20, 20), halfMirrored(20, 20);
    ASSERT_EQ(DIBRotateSprite90(turned.Bits(), &turned.header, 10, 5, 0, 0, sprite.data(), 0), 1);
    // Pixel i of line j goes to column x - j, row y + i.
    for (int j = 0; j < 2; j++) {
        for (int i = 0; i < 3; i++) {
            EXPECT_EQ(turned.At(10 - j, 5 + i), pixels[j][i]) << i << "," << j;
        }
    }
    // 450 degrees is a full turn and 90 more, so angles are reduced before the case is chosen.
    ASSERT_EQ(DIBRotateSprite(viaAngle.Bits(), &viaAngle.header, 10, 5, 450.0, 0, 0, sprite.data(), 0), 1);
    // 89.7 is close enough to 90 to be drawn as an exact quarter turn.
    ASSERT_EQ(DIBRotateSprite(almost.Bits(), &almost.header, 10, 5, 89.7, 0, 0, sprite.data(), 0), 1);
    // The whole buffers are compared, guards included, so a stray write would also show.
    EXPECT_EQ(viaAngle.memory, turned.memory);
    EXPECT_EQ(almost.memory, turned.memory);
    ASSERT_EQ(DIBRotateSprite(half.Bits(), &half.header, 10, 5, -180.0, 0, 0, sprite.data(), 0), 1);
    ASSERT_EQ(DIBDisplaySprite(halfMirrored.Bits(), &halfMirrored.header, 10, 5, 1, 1, sprite.data(), 0), 1);
    // Half a turn is the same as mirroring in both directions.
    EXPECT_EQ(half.memory, halfMirrored.memory);

    // Any other angle: three writes a pixel.
    Pixels dot = {{7}};
    std::vector<uint8_t> one = PlainSprite(dot);
    for (bool bottomUp : {false, true}) {
        Target any(32, 32, bottomUp);
        ASSERT_EQ(DIBRotateSprite(any.Bits(), &any.header, 10, 10, 45.0, 0, 0, one.data(), 0), 1);
        int written = 0;
        // Guard bytes are 0xAA, so counting over all the memory finds only the sprite's writes,
        // even misplaced ones.
        for (uint8_t b : any.memory) written += b == 7;
        EXPECT_EQ(written, 3);
        EXPECT_EQ(any.At(10, 10), 7);
    }
    // A turned line of pixels leaves no holes along its diagonal.
    Pixels bar = {std::vector<uint8_t>(20, 3)};
    std::vector<uint8_t> line = PlainSprite(bar);
    Target diagonal(40, 40);
    ASSERT_EQ(DIBRotateSprite(diagonal.Bits(), &diagonal.header, 5, 5, 45.0, 0, 0, line.data(), 0), 1);
    // Twenty pixels at 45 degrees reach about 14 columns, so the first 13 places on the diagonal
    // must all be covered.
    for (int k = 0; k < 13; k++) EXPECT_EQ(diagonal.At(5 + k, 5 + k), 3) << k;
    EXPECT_EQ(diagonal.At(5, 20), 0);
}

TEST(RunLengthSprites, IndexesAndExtendedHeaders)
{
    Pixels a = {{1, 1}}, b = {{2, 2, 2}};
    std::vector<uint8_t> first = PlainSprite(a), second = ExtendedSprite(b, 12, 3, -2);
    std::vector<uint8_t> index = {'I', 'D', 'S', 'P', 3, 0, 0, 0};
    // The index is 8 bytes of header and three offsets of 4 bytes, so the first sprite starts at
    // 20 and the second right behind it. Entries 0 and 2 share the first sprite.
    uint32_t offsets[3] = {20, (uint32_t)(20 + first.size()), 20};
    // Offsets are stored low byte first. The upper two bytes can be 0 because these sprites are
    // tiny.
    for (uint32_t o : offsets) index.insert(index.end(), {(uint8_t)o, (uint8_t)(o >> 8), 0, 0});
    index.insert(index.end(), first.begin(), first.end());
    index.insert(index.end(), second.begin(), second.end());

    Target target(16, 8);
    // Three entries make 0 to 2 the valid numbers; 3 and -1 are refused.
    EXPECT_EQ(DIBDisplaySprite(target.Bits(), &target.header, 0, 0, 0, 0, index.data(), 3), 0);
    EXPECT_EQ(DIBDisplaySprite(target.Bits(), &target.header, 0, 0, 0, 0, index.data(), -1), 0);
    ASSERT_EQ(DIBDisplaySprite(target.Bits(), &target.header, 5, 5, 0, 0, index.data(), 1), 1);
    // 5 + 3 = 8 and 5 - 2 = 3; the three pixels take columns 8 to 10.
    EXPECT_EQ(target.At(8, 3), 2);  // moved by the drawing offset (3, -2)
    EXPECT_EQ(target.At(10, 3), 2);
    ASSERT_EQ(DIBDisplaySprite(target.Bits(), &target.header, 12, 2, 1, 1, index.data(), 1), 1);
    // 12 - 3 = 9 and 2 + 2 = 4.
    EXPECT_EQ(target.At(9, 4), 2);  // mirrored: the offset turns too

    int32_t size[2], offset[2], extent[2];
    ASSERT_EQ(GetSpriteSizeEx(index.data(), 1, size, offset, extent), 1);
    EXPECT_EQ(size[0], 3);
    EXPECT_EQ(offset[0], 3);
    EXPECT_EQ(offset[1], -2);
    // The extent is separate from the picture size: 40 by 30 here, around a picture only 3 pixels
    // wide.
    EXPECT_EQ(extent[0], 40);
    EXPECT_EQ(extent[1], 30);
    EXPECT_EQ(GetSpriteSize(index.data(), 3, size), 0);

    // A header of 10 bytes: enough for the clipped routines only.
    std::vector<uint8_t> shortHeader = ExtendedSprite(b, 10, 0, 0);
    EXPECT_EQ(DIBDisplaySprite(target.Bits(), &target.header, 0, 0, 0, 0, shortHeader.data(), 0), 0);
    EXPECT_EQ(DIBDisplaySpriteEx(target.Bits(), &target.header, 0, 7, 0, 0, 0, 0, 16, 8, shortHeader.data(), 0), 1);
    EXPECT_EQ(target.At(2, 7), 2);
    // The two size functions differ for the short header: the extended one refuses it, while the
    // simple one can still answer.
    EXPECT_EQ(GetSpriteSizeEx(shortHeader.data(), 0, size, nullptr, nullptr), 0);
    EXPECT_EQ(GetSpriteSize(shortHeader.data(), 0, size), 1);

    // The first has a valid tag but a 6 where the sprites above have a 7; the second has no known
    // tag at all.
    const char *notSprites[] = {"PKSW\x06\x04", "ABCDEFGHIJKL"};
    for (const char *bad : notSprites) {
        EXPECT_EQ(DIBDisplaySprite(target.Bits(), &target.header, 0, 0, 0, 0, bad, 0), 0);
        EXPECT_EQ(GetSpriteSize(bad, 0, size), 0);
    }
    EXPECT_EQ(GetSpriteSize((void *)0x10, 0, size), 0);
}

TEST(RunLengthSprites, ClippingToTheRectangleAndThePicture)
{
    Pixels square(5, std::vector<uint8_t>{1, 2, 3, 4, 5});
    std::vector<uint8_t> sprite = PlainSprite(square);
    uint8_t table[256] = {};
    for (int i = 0; i < 256; i++) table[i] = (uint8_t)i;
    Target target(20, 20, true);
    // The right and bottom edges are exclusive. The square covers 8 to 12 and the rectangle ends
    // before 10, which leaves columns and rows 8 and 9.
    ASSERT_EQ(DIBDisplaySpriteEx(target.Bits(), &target.header, 8, 8, 0, 0, 0, 0, 10, 10, sprite.data(), 0), 1);
    int written = 0;
    for (int y = 0; y < 20; y++) {
        for (int x = 0; x < 20; x++) {
            if (target.At(x, y)) {
                written++;
                EXPECT_TRUE(x >= 8 && x < 10 && y >= 8 && y < 10) << x << "," << y;
            }
        }
    }
    EXPECT_EQ(written, 4);
    // Column 9 is the second column of the square.
    EXPECT_EQ(target.At(9, 9), 2);

    // Clipped from the other side, mirrored, translated and turned.
    Target other(20, 20);
    ASSERT_EQ(DIBTranslateSpriteEx(other.Bits(), &other.header, 12, 12, 1, 1, 10, 10, 20, 20, sprite.data(), 0, table), 1);
    // Drawing runs left from 12, so column 10 shows pixel 2 of the line, whose colour is 3.
    EXPECT_EQ(other.At(10, 10), 3);
    EXPECT_EQ(other.At(9, 9), 0);
    Target turned(20, 20);
    ASSERT_EQ(DIBRotateSprite90Ex(turned.Bits(), &turned.header, 10, 0, 0, 0, 8, 0, 9, 20, sprite.data(), 0), 1);
    for (int y = 0; y < 5; y++) EXPECT_EQ(turned.At(8, y), square[2][y]) << y;
    EXPECT_EQ(turned.At(9, 0), 0);
    Target whole(20, 20);
    // Taken literally, a right and bottom of -1 would leave nothing to draw. The pixel at (2, 2)
    // is drawn, so -1 does not act as an edge.
    ASSERT_EQ(DIBRotateSpriteEx(whole.Bits(), &whole.header, 2, 2, 30.0, 0, 0, 0, 0, -1, -1, sprite.data(), 0), 1);
    EXPECT_EQ(whole.At(2, 2), 1);

    // The unclipped routines keep to the picture too.
    for (auto at : {std::pair<int, int>{-3, -3}, {17, 18}, {-100, 5}, {5, 1000}}) {
        for (bool bottomUp : {false, true}) {
            Target edge(20, 20, bottomUp);
            // The answers are not checked, since some of these positions lie wholly outside the
            // picture. What counts is that the guards stay intact.
            DIBDisplaySprite(edge.Bits(), &edge.header, at.first, at.second, 0, 0, sprite.data(), 0);
            DIBRotateSprite90(edge.Bits(), &edge.header, at.first, at.second, 1, 0, sprite.data(), 0);
            DIBRotateSprite(edge.Bits(), &edge.header, at.first, at.second, 33.0, 0, 1, sprite.data(), 0);
            DIBMaskSprite(edge.Bits(), &edge.header, at.first, at.second, 1, 1, sprite.data(), 0, 4);
            EXPECT_TRUE(edge.GuardsIntact()) << at.first << "," << at.second;
        }
    }
}

TEST(RunLengthSprites, AStreamRunningIntoUnreadableMemoryGivesZero)
{
    uint8_t *pages = (uint8_t *)VirtualAlloc(nullptr, 8192, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    DWORD old;
    VirtualProtect(pages + 4096, 4096, PAGE_NOACCESS, &old);
    // A line whose literal run reaches past the readable page.
    const uint8_t sprite[] = {'P', 'K', 'S', 'W', 7, 4, 1, 0, 1, 0, 0x03, 9, 0x0A, 0xFF, 0x00};
    // The last byte of the sprite is the last byte of the readable page, so reading any further
    // faults.
    uint8_t *at = pages + 4096 - sizeof sprite;
    memcpy(at, sprite, sizeof sprite);
    Target target(300, 4);
    // The fault must not end the program; the routine has to turn it into the answer 0.
    EXPECT_EQ(DIBDisplaySprite(target.Bits(), &target.header, 0, 0, 0, 0, at, 0), 0);
    VirtualFree(pages, 0, MEM_RELEASE);
}
