/*
 * Checks fixed-point matrices, projections and the drawing of voxel sprites, with 8192 standing
 * for 1.0. A colour function goes into Build3DSprite, which encodes the same voxels once per axis
 * through EncodeColumn; BuildContainer joins three finished sprites. The drawing tests pass those
 * bytes, a matrix and a projection to DIBDisplay3dSprite with a Picture as target, then read
 * pixels back through At, and some also look for stray writes with GuardsIntact. One sprite is
 * typed in byte by byte, so that the drawer is also tested without the builder.
 */
#include "tessel_test.h"
#include "tesskern.h"
#include <functional>
#include <math.h>
#include <string.h>

namespace {
// --- A 3D sprite built by hand from the format's tables ---------------------
typedef std::function<uint8_t(int x, int y, int z)> VoxelColour;  // 0: empty

// Overwrites two bytes, low one first, so the vector must already reach at + 1. Upper bits are
// dropped: 65537 would be stored as 1.
void Put16(std::vector<uint8_t> &out, size_t at, int v) { out[at] = (uint8_t)v, out[at + 1] = (uint8_t)(v >> 8); }
// The four bytes must exist already. Build3DSprite resizes a table first and fills in each offset
// once the place it points to is known.
void Put32(std::vector<uint8_t> &out, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; i++) out[at + i] = (uint8_t)(v >> (8 * i));
}

// One column: skip codes for empty voxels, colour runs for repeats, literal
// runs otherwise; "3DSX" voxels carry a second byte (here 0xEE).
std::vector<uint8_t> EncodeColumn(const std::vector<uint8_t> &voxels, bool wide)
{
    // With runs of 1 to 80 voxels the three kinds of code keep to separate byte ranges: literals
    // 16 to 95, colour runs 97 to 175, skips 176 to 255. The limit of 80 in the loops holds them
    // apart; a skip of 81 would wrap to 0.
    std::vector<uint8_t> out;
    for (size_t i = 0; i < voxels.size();) {
        size_t n = 1;
        if (voxels[i] == 0) {
            while (i + n < voxels.size() && voxels[i + n] == 0 && n < 80) n++;
            out.push_back((uint8_t)(175 + n));
        } else {
            while (i + n < voxels.size() && voxels[i + n] == voxels[i] && n < 80) n++;
            if (n >= 2) {
                // The count stands before and after the colour, so that a column can be read from
                // either end. Two voxels of colour 9 become 97, 9, 97. A skip is a single byte and
                // needs no such pair.
                out.insert(out.end(), {(uint8_t)(95 + n), voxels[i]});
                if (wide) out.push_back(0xEE);
                out.push_back((uint8_t)(95 + n));
            } else {
                while (i + n < voxels.size() && voxels[i + n] != 0 && voxels[i + n] != voxels[i + n - 1] && n < 80) n++;
                // A literal run stops before an empty voxel or one equal to its predecessor, so it
                // swallows the first voxel of a repeat that follows: 1, 2, 2, 2 becomes 17, 1, 2,
                // 17 and then 97, 2, 97.
                out.push_back((uint8_t)(15 + n));
                for (size_t k = 0; k < n; k++) {
                    out.push_back(voxels[i + k]);
                    if (wide) out.push_back(0xEE);
                }
                out.push_back((uint8_t)(15 + n));
            }
        }
        i += n;
    }
    return out;
}

// Produces a 28-byte header and three streams, one for columns along each axis. Every stream holds
// the whole sprite, so the three must agree voxel for voxel whichever one is drawn.
std::vector<uint8_t> Build3DSprite(const int size[3], const int origin[3], VoxelColour colour, bool wide = false)
{
    std::vector<uint8_t> out(28);
    memcpy(out.data(), wide ? "3DSX" : "3DSP", 4);
    for (int r = 0; r < 3; r++) {
        Put16(out, 4 + 2 * r, size[r]);
        Put16(out, 10 + 2 * r, origin[r]);
    }
    for (int C = 0; C < 3; C++) {
        // A and B are the other two axes in rising order: y and z for columns along x, x and z for
        // y, x and y for z. B numbers the slices and A the columns within a slice.
        int A = C == 0 ? 1 : 0, B = C == 2 ? 1 : 2;
        // Counted from the start of the sprite, which is why BuildContainer can copy a sprite
        // unchanged.
        Put32(out, 16 + 4 * C, (uint32_t)out.size());
        size_t table = out.size();
        out.resize(table + 4 * size[B]);
        // Slice offsets count from here, behind the table, so the first one is 0.
        size_t slicesStart = out.size();
        for (int b = 0; b < size[B]; b++) {
            Put32(out, table + 4 * b, (uint32_t)(out.size() - slicesStart));
            size_t columnTable = out.size();
            // One entry more than there are columns: the last marks the end of the codes, so
            // column a is entry a + 1 minus entry a bytes long. The entries have 16 bits, which
            // limits the codes of one slice to 65535 bytes.
            out.resize(columnTable + 2 * (size[A] + 1));
            size_t codesStart = out.size();
            for (int a = 0; a < size[A]; a++) {
                Put16(out, columnTable + 2 * a, (int)(out.size() - codesStart));
                std::vector<uint8_t> voxels;
                for (int c = 0; c < size[C]; c++) {
                    int at[3];
                    // Turns the loop's axes back into x, y and z, so that colour is asked about
                    // the same voxel in each stream.
                    at[A] = a, at[B] = b, at[C] = c;
                    voxels.push_back(colour(at[0], at[1], at[2]));
                }
                std::vector<uint8_t> codes = EncodeColumn(voxels, wide);
                out.insert(out.end(), codes.begin(), codes.end());
            }
            Put16(out, columnTable + 2 * size[A], (int)(out.size() - codesStart));
        }
    }
    return out;
}

// Needs at least three levels. Their offsets stand at bytes 16, 20 and 24, the places a plain
// sprite uses for its streams; the rest of the header after the tag stays 0.
std::vector<uint8_t> BuildContainer(const std::vector<std::vector<uint8_t>> &levels)
{
    std::vector<uint8_t> out(28, 0);
    memcpy(out.data(), "3DCP", 4);
    for (int i = 0; i < 3; i++) {
        Put32(out, 16 + 4 * i, (uint32_t)out.size());
        out.insert(out.end(), levels[i].begin(), levels[i].end());
    }
    return out;
}

// An 8-bit picture with guard bytes around it to catch stray writes.
struct Picture {
    BITMAPINFOHEADER header = {sizeof(BITMAPINFOHEADER)};
    std::vector<uint8_t> memory;
    int stride;
    Picture(int width, int height)  // height < 0: top-down
    {
        header.biWidth = width;
        header.biHeight = height;
        header.biPlanes = 1;
        header.biBitCount = 8;
        // Rows of a DIB are padded to a multiple of four bytes: a width of 10 gives a stride of
        // 12, a width of 24 stays 24.
        stride = (width + 3) & ~3;
        // The pixels start as 0, the colour the tests take for undrawn, with 4096 bytes of 0xAA on
        // either side.
        memory.assign(stride * abs(height) + 2 * 4096, 0xAA);
        std::fill(memory.begin() + 4096, memory.end() - 4096, 0);
    }
    uint8_t *Bits() { return memory.data() + 4096; }
    // Hides the row order from the tests: with a positive height the top line is last in memory,
    // so in a picture 32 high y = 20 is row 11. Coordinates are not checked against the size.
    uint8_t At(int x, int y) const  // y from the top
    {
        int row = header.biHeight < 0 ? y : header.biHeight - 1 - y;
        return memory[4096 + row * stride + x];
    }
    // Also checks the padding at the end of each row, which a write just past the right edge would
    // hit long before it reached the guard bytes.
    bool GuardsIntact() const
    {
        for (int i = 0; i < 4096; i++) {
            if (memory[i] != 0xAA || memory[memory.size() - 1 - i] != 0xAA) return false;
        }
        for (int y = 0; y < abs(header.biHeight); y++) {
            for (int x = header.biWidth; x < stride; x++) {
                if (memory[4096 + y * stride + x] != 0) return false;
            }
        }
        return true;
    }
};

// Sets the diagonal alone; the other elements keep what the default constructor gives them.
FixedMatrix3 Diagonal(int a, int b, int c)
{
    FixedMatrix3 m;
    m.at(0, 0) = a, m.at(1, 1) = b, m.at(2, 2) = c;
    return m;
}

// Compares in storage order, row by row. Elements beyond the end of the list go unchecked, so a
// full comparison needs nine values.
void ExpectMatrix(const FixedMatrix3 &m, std::initializer_list<int32_t> expected)
{
    int i = 0;
    for (int32_t value : expected) {
        EXPECT_EQ(m.e[i], value) << "element " << i;
        i++;
    }
}
}  // namespace

TEST(FixedRotations, AnglesAndOrders)
{
    // With no angle, every order must give the identity, and so must 0.
    for (int order : {ROTATE_ZXY, ROTATE_ZYX, ROTATE_XZY, ROTATE_YZX, ROTATE_YXZ, ROTATE_XYZ, 0}) {
        ExpectMatrix(FixedMatrix3(0, 0, 0, 1.0f, order), {8192, 0, 0, 0, 8192, 0, 0, 0, 8192});
    }
    ExpectMatrix(FixedMatrix3(0, 90, 0, 1.0f, 161), {0, 0, -8192, 0, 8192, 0, 8192, 0, 0});
    // With a single angle there is nothing to reorder, so two different order numbers must give
    // the same bytes.
    FixedMatrix3 a(90, 0, 0, 1.0f, 84), b(90, 0, 0, 1.0f, 161);
    EXPECT_EQ(memcmp(a.e, b.e, sizeof a.e), 0);
    // Two angles: the order matters.
    ExpectMatrix(FixedMatrix3(90, 0, 90, 1.0f, ROTATE_ZXY), {0, 8192, 0, 0, 0, 8192, 8192, 0, 0});
    ExpectMatrix(FixedMatrix3(90, 0, 90, 1.0f, ROTATE_XYZ), {0, 0, 8192, -8192, 0, 0, 0, -8192, 0});
    // The scale multiplies every element: 0.5 * 8192 * cos 30 is 3547.2, stored as 3547. The sine
    // term would be 2048 on paper; 2047 shows that a product just below it is cut, not rounded.
    ExpectMatrix(FixedMatrix3(0, 0, 30, 0.5f, ROTATE_XYZ), {3547, 2047, 0, -2047, 3547, 0, 0, 0, 4096});

    FixedMatrix3 m;
    // The first three arguments fill the first column, so in row order the expected list starts 1,
    // 4, 7. The values are not limited to 1.0, and -0.5 becomes -4096.
    SetRotationMatrix(&m, 1, 2, 3, 4, 5, 6, 7, 8, -0.5f);  // column by column
    ExpectMatrix(m, {8192, 4 * 8192, 7 * 8192, 2 * 8192, 5 * 8192, 8 * 8192, 3 * 8192, 6 * 8192, -4096});
}

TEST(FixedRotations, DirectionMatrices)
{
    FixedMatrix3 m;
    // A direction of length zero cannot be normalised and must give the identity.
    CreateRotationMatrixD(&m, 0, 0, 0, 0, 1.0f, 0x11);
    ExpectMatrix(m, {8192, 0, 0, 0, 8192, 0, 0, 0, 8192});
    CreateRotationMatrixD(&m, 0, 0, 5, 0, 1.0f, 0x11);
    ExpectMatrix(m, {0, 0, 8192, 0, 8192, 0, -8192, 0, 0});
    CreateRotationMatrixD(&m, 1, 1, 3, 0, 1.0f, 0);  // every component from dz
    for (int32_t e : m.e) {
        // Without the 0x11 flags dy and dx are left out of the result: 3 / sqrt(11) * 8192 is
        // 7409.9, cut to 7409, in all nine elements.
        EXPECT_EQ(e, (int32_t)(3 / sqrtf(11) * 8192));
    }
    // The general case: the first row is the direction, the rows are
    // orthonormal, and a roll turns the other two rows about it.
    for (float roll : {0.0f, 90.0f, 33.0f}) {
        for (int flags : {0x11, 0x11 | 0x200, 0x11 | 0x800}) {
            SCOPED_TRACE(std::to_string(roll) + " " + std::to_string(flags));
            CreateRotationMatrixD(&m, 1, 2, 3, roll, 2.0f, flags);
            // Flag 0x200 reverses the direction row; 0x800 leaves that row as it is.
            double sign = flags & 0x200 ? -1 : 1;
            EXPECT_NEAR(m.at(0, 0), sign * 2 * 8192 / sqrt(14), 2);
            EXPECT_NEAR(m.at(0, 1), sign * 4 * 8192 / sqrt(14), 2);
            EXPECT_NEAR(m.at(0, 2), sign * 6 * 8192 / sqrt(14), 2);
            for (int r = 0; r < 3; r++) {
                for (int s = 0; s < 3; s++) {
                    double dot = 0;
                    for (int c = 0; c < 3; c++) dot += (double)m.at(r, c) * m.at(s, c);
                    // At scale 2.0 a row has length 16384, so dividing by its square gives 1 for a
                    // row with itself and 0 for two different rows. The tolerance covers the cut
                    // to whole numbers.
                    EXPECT_NEAR(dot / (16384.0 * 16384.0), r == s ? 1.0 : 0.0, 1e-3);
                }
            }
        }
    }
    FixedMatrix3 plain, turned;
    CreateRotationMatrixD(&plain, 1, 2, 3, 0, 1.0f, 0x11);
    CreateRotationMatrixD(&turned, 1, 2, 3, 180, 1.0f, 0x11);
    FixedMatrix3 flagged;
    CreateRotationMatrixD(&flagged, 1, 2, 3, 0, 1.0f, 0x11 | 0x800);  // the same half turn
    EXPECT_EQ(memcmp(turned.e, flagged.e, sizeof turned.e), 0);
    // Half a turn about the direction negates the rows at right angles to it; rounding may differ
    // by one.
    EXPECT_NEAR(turned.at(1, 1), -plain.at(1, 1), 1);
}

TEST(FixedRotations, Projections)
{
    // Without flags both factors are just scaled: 0.4 * 8192 = 3276.8, cut to 3276. Flag 1 takes
    // an angle in degrees and a length: 45 and 0.5 give 0.5 * 0.7071 * 8192 = 2896. A length of
    // 2.0 yields 8192, no more than 1.0 would. With 0x100 the angle is in radians, and pi comes
    // out as -8191 because the product is cut towards zero.
    struct Case {
        float a, b;
        int flags;
        int32_t p0, p1;
    } cases[] = {
        {0.4f, 0.4f, 0, 3276, 3276}, {2.0f, -3.0f, 0, 8192, -24576}, {90, 2.0f, 1, 0, 8192},
        {45, 0.5f, 1, 2896, 2896},   {3.14159265f, 1.0f, 0x100, -8191, 0},
    };
    for (const Case &c : cases) {
        SpriteProjection p;
        SetProjection(&p, c.a, c.b, c.flags);
        EXPECT_EQ(p.p0, c.p0) << c.a << " " << c.b;
        EXPECT_EQ(p.p1, c.p1) << c.a << " " << c.b;
    }
}

TEST(Sprites3D, OneVoxelIsATwoByTwoBlock)
{
    // By hand: header, then per axis one slice offset, two column offsets
    // and the column: a literal run of one voxel of colour 7.
    std::vector<uint8_t> sprite = {'3', 'D', 'S', 'P', 1, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 28, 0, 0, 0, 39, 0, 0, 0,
                                   50, 0, 0, 0};
    // Each stream takes 11 bytes: a slice offset of 4, two column offsets of 2 (0 and 3) and the
    // codes 16, 7, 16. That puts the streams at 28, 39 and 50, as the header says.
    for (int axis = 0; axis < 3; axis++) {
        sprite.insert(sprite.end(), {0, 0, 0, 0, 0, 0, 3, 0, 16, 7, 16});
    }
    FixedMatrix3 identity = Diagonal(8192, 8192, 8192);
    SpriteProjection flat = {0, 0};
    int32_t rect[4];
    ASSERT_EQ(Get3dSpriteRect(10, 20, 0, sprite.data(), &identity, &flat, rect), 1);
    // Left, top, right and bottom: the rectangle reaches two pixels past the anchor (10, 20) on
    // each side, more than the block itself covers.
    EXPECT_EQ(std::vector<int32_t>(rect, rect + 4), (std::vector<int32_t>{8, 18, 12, 22}));
    // Negative is top-down, positive bottom-up; the block must land on the same visible lines in
    // both.
    for (int height : {-32, 32}) {
        Picture picture(30, height);
        ASSERT_EQ(DIBDisplay3dSprite(picture.Bits(), &picture.header, 10, 20, 0, sprite.data(), &identity, &flat), 1);
        int drawn = 0;
        for (int y = 0; y < 32; y++) {
            for (int x = 0; x < 30; x++) {
                bool inBlock = (x == 10 || x == 11) && (y == 20 || y == 21);
                EXPECT_EQ(picture.At(x, y), inBlock ? 7 : 0) << x << "," << y;
                drawn += picture.At(x, y) != 0;
            }
        }
        EXPECT_EQ(drawn, 4);
    }
    Sprite3DInfo info;
    ASSERT_EQ(Get3dSpriteInfo(sprite.data(), &info), 1);
    EXPECT_EQ(info.sizeX, 1);
    EXPECT_EQ(info.wide, 0);
    // A null result pointer is allowed and merely tests whether the data is a sprite; an
    // unreadable address or an unknown tag gives 0.
    EXPECT_EQ(Get3dSpriteInfo(sprite.data(), nullptr), 1);
    EXPECT_EQ(Get3dSpriteInfo((void *)0x10, &info), 0);
    sprite[3] = 'Q';
    EXPECT_EQ(Get3dSpriteInfo(sprite.data(), &info), 0);
    Picture picture(30, 30);
    EXPECT_EQ(DIBDisplay3dSprite(picture.Bits(), &picture.header, 0, 0, 0, sprite.data(), &identity, &flat), 0);

    // Offsets that lead out of readable memory draw nothing (the sprite has
    // no size of its own: what they reach must be readable).
    sprite[3] = 'P';
    struct Damage {
        const char *name;
        size_t at;
        std::vector<uint8_t> bytes;
    } damages[] = {
        {"stream offset", 16, {0xF0, 0xFF, 0xFF, 0x7F}},
        {"slice offset", 28, {0x00, 0x00, 0x00, 0x70}},
    };
    for (const Damage &damage : damages) {
        SCOPED_TRACE(damage.name);
        std::vector<uint8_t> damaged = sprite;
        for (int axis = 0; axis < 3; axis++) {
            // All three streams are damaged, so the outcome does not depend on which one the
            // drawer picks. Header offsets lie 4 bytes apart; slice offsets lie 11 apart, at 28,
            // 39 and 50.
            size_t at = damage.at < 28 ? damage.at + 4 * axis : damage.at + 11 * axis;
            std::copy(damage.bytes.begin(), damage.bytes.end(), damaged.begin() + at);
        }
        EXPECT_EQ(DIBDisplay3dSprite(picture.Bits(), &picture.header, 10, 20, 0, damaged.data(), &identity, &flat),
                  0);
    }
}

// A block of voxels drawn at scale 2 (no block overlaps another): every
// choice of depth signs and column axis must read the same voxels.
TEST(Sprites3D, EveryStreamAndDirectionDrawsTheSameVoxels)
{
    // Five of the twenty voxels are holes, which leaves 15 blocks of four pixels, 60 in all.
    const int size[3] = {5, 4, 1}, origin[3] = {2, 1, 0};
    VoxelColour colour = [](int x, int y, int) -> uint8_t {
        if ((x + y) % 4 == 3) return 0;           // holes: skip codes
        return y == 2 ? 9 : (uint8_t)(1 + x + 5 * y);  // a run of one colour in row 2
    };
    for (bool wide : {false, true}) {
        std::vector<uint8_t> sprite = Build3DSprite(size, origin, colour, wide);
        // Depth components pick the directions and the column axis; with a
        // flat projection they do not move anything on screen.
        const int depths[][3] = {{0, 0, 1}, {0, 0, -1}, {5, 3, 1}, {-5, -3, -1}, {1, 5, 3}, {-1, 5, -3}, {3, 1, 5}};
        for (const auto &depth : depths) {
            SCOPED_TRACE(std::to_string(depth[0]) + " " + std::to_string(depth[1]) + " " + std::to_string(depth[2]));
            FixedMatrix3 m = Diagonal(16384, 16384, 0);
            // The third column holds the depth that one step along each sprite axis adds. Its
            // signs and relative sizes change between cases while the diagonal keeps two pixels
            // per voxel.
            for (int r = 0; r < 3; r++) m.at(r, 2) = depth[r];
            SpriteProjection flat = {0, 0};
            Picture picture(24, -16);
            ASSERT_EQ(DIBDisplay3dSprite(picture.Bits(), &picture.header, 8, 6, 0, sprite.data(), &m, &flat), 1);
            // Each voxel's block lies at its anchor pixel and one pixel on in
            // the column's direction: look at the anchors, and count.
            int filled = 0, drawn = 0;
            for (int vy = 0; vy < size[1]; vy++) {
                for (int vx = 0; vx < size[0]; vx++) {
                    EXPECT_EQ(picture.At(8 + 2 * (vx - origin[0]), 6 + 2 * (vy - origin[1])), colour(vx, vy, 0))
                        << vx << "," << vy;
                    filled += colour(vx, vy, 0) != 0;
                }
            }
            for (int y = 0; y < 16; y++) {
                for (int x = 0; x < 24; x++) {
                    drawn += picture.At(x, y) != 0;
                }
            }
            // Catches what the anchors cannot show: a missing part of a block lowers the count,
            // and a pixel drawn elsewhere raises it.
            EXPECT_EQ(drawn, 4 * filled);
            EXPECT_TRUE(picture.GuardsIntact());
        }
    }
}

TEST(Sprites3D, BlocksGrowInTheColumnsDirection)
{
    const int size[3] = {1, 1, 1}, origin[3] = {0, 0, 0};
    std::vector<uint8_t> sprite = Build3DSprite(size, origin, [](int, int, int) { return (uint8_t)3; });
    SpriteProjection flat = {0, 0};
    // Depths (1, 5, 3): columns along x, walked from the far end (-x).
    FixedMatrix3 m = Diagonal(8192, 8192, 0);
    m.at(0, 2) = 1, m.at(1, 2) = 5, m.at(2, 2) = 3;
    Picture picture(8, -8);
    DIBDisplay3dSprite(picture.Bits(), &picture.header, 4, 4, 0, sprite.data(), &m, &flat);
    // The block covers x = 3 and 4, where a sprite drawn with the identity matrix covers the
    // anchor and the pixel to its right. Pixel 5 would be filled if the block grew the usual way.
    EXPECT_EQ(picture.At(3, 4), 3);
    EXPECT_EQ(picture.At(4, 5), 3);
    EXPECT_EQ(picture.At(5, 4), 0);
}

TEST(Sprites3D, NearerVoxelsCoverFartherOnes)
{
    // A column of three voxels along z, all on the same pixels.
    const int size[3] = {1, 1, 3}, origin[3] = {0, 0, 0};
    // Colours 4, 5 and 6 tell the voxels apart by z, so the pixel seen names the voxel drawn last.
    std::vector<uint8_t> sprite = Build3DSprite(size, origin, [](int, int, int z) { return (uint8_t)(4 + z); });
    SpriteProjection flat = {0, 0};
    struct Case {
        int depth;
        uint8_t seen;
    } cases[] = {{8192, 4}, {-8192, 6}};  // depth growing with z: z = 0 is nearest
    for (const Case &c : cases) {
        FixedMatrix3 m = Diagonal(8192, 8192, c.depth);
        m.at(2, 0) = 0;
        Picture picture(8, 8);
        DIBDisplay3dSprite(picture.Bits(), &picture.header, 2, 2, 0, sprite.data(), &m, &flat);
        EXPECT_EQ(picture.At(2, 2), c.seen) << c.depth;
    }
    // With an oblique projection the depth axis shows: one pixel right per voxel.
    FixedMatrix3 m = Diagonal(8192, 8192, 8192);
    // The voxels now start at x = 2, 3 and 4, each two pixels wide. Pixel 3 is shared by z = 0 and
    // z = 1 and shows the nearer; pixel 5 belongs to z = 2 alone.
    SpriteProjection oblique = {8192, 0};
    Picture picture(12, -4);
    DIBDisplay3dSprite(picture.Bits(), &picture.header, 2, 1, 0, sprite.data(), &m, &oblique);
    EXPECT_EQ(picture.At(2, 1), 4);
    EXPECT_EQ(picture.At(3, 1), 4);  // z = 0, nearest, drawn last
    EXPECT_EQ(picture.At(5, 1), 6);
    int32_t rect[4];
    Get3dSpriteRect(2, 1, 0, sprite.data(), &m, &oblique, rect);
    EXPECT_EQ(std::vector<int32_t>(rect, rect + 4), (std::vector<int32_t>{0, -1, 6, 3}));
}

TEST(Sprites3D, ContainersPickTheLevelBySize)
{
    const int size[3] = {1, 1, 1}, origin[3] = {0, 0, 0};
    std::vector<std::vector<uint8_t>> levels;
    for (uint8_t c : {1, 2, 3}) {
        levels.push_back(Build3DSprite(size, origin, [c](int, int, int) { return c; }));
    }
    std::vector<uint8_t> container = BuildContainer(levels);
    const int big[3] = {9, 8, 7};
    container.erase(container.begin() + 28, container.begin() + 28 + levels[0].size());
    std::vector<uint8_t> full = Build3DSprite(big, origin, [](int, int, int) { return (uint8_t)1; });
    levels[0] = full;
    // The larger first level moves the other two, so the container has to be built again to get
    // matching offsets.
    container = BuildContainer(levels);

    Sprite3DInfo info;
    ASSERT_EQ(Get3dSpriteInfo(container.data(), &info), 1);
    // For a container the information describes the first, largest level.
    EXPECT_EQ(info.sizeX, 9);
    EXPECT_EQ(info.sizeZ, 7);
    // Each level has its own colour, which shows the one chosen. The drawer writes the matching
    // scale back into the caller's matrix: 3276 is doubled for the second level, 1638 multiplied
    // by four for the third, both giving 6552. Hence a fresh matrix for each case.
    struct Case {
        int diagonal;
        uint8_t colour;
        int32_t after;
    } cases[] = {{8192, 1, 8192}, {3276, 2, 6552}, {1638, 3, 6552}};
    for (const Case &c : cases) {
        FixedMatrix3 m = Diagonal(c.diagonal, c.diagonal, c.diagonal);
        SpriteProjection flat = {0, 0};
        Picture picture(40, -40);
        ASSERT_EQ(DIBDisplay3dSprite(picture.Bits(), &picture.header, 20, 20, 0, container.data(), &m, &flat), 1);
        EXPECT_EQ(picture.At(20, 20), c.colour) << c.diagonal;
        EXPECT_EQ(m.at(0, 0), c.after);
        EXPECT_EQ(m.at(2, 2), c.after);
    }
}

TEST(Sprites3D, DrawingIsClippedToThePicture)
{
    const int size[3] = {6, 6, 2}, origin[3] = {3, 3, 0};
    std::vector<uint8_t> sprite = Build3DSprite(size, origin, [](int, int, int) { return (uint8_t)5; });
    FixedMatrix3 m = Diagonal(16384, 16384, 8192);
    SpriteProjection flat = {0, 0};
    for (int height : {-10, 10}) {
        // Anchors on two opposite corners cut the sprite on different sides; the last two put it
        // wholly to the left of and far below the picture.
        for (auto at : {std::pair<int, int>{0, 0}, {9, 9}, {-100, 4}, {4, 5000}}) {
            Picture picture(10, height);
            DIBDisplay3dSprite(picture.Bits(), &picture.header, at.first, at.second, 0, sprite.data(), &m, &flat);
            EXPECT_TRUE(picture.GuardsIntact()) << at.first << "," << at.second;
        }
        Picture picture(10, height);
        DIBDisplay3dSprite(picture.Bits(), &picture.header, 0, 0, 0, sprite.data(), &m, &flat);
        // With origin 3 at scale 2, voxels 3 to 5 start at pixels 0, 2 and 4, so the visible part
        // ends at pixel 5.
        EXPECT_EQ(picture.At(0, 0), 5);
        EXPECT_EQ(picture.At(5, 5), 5);
        EXPECT_EQ(picture.At(6, 6), 0);
    }
}
