/*
 * These tests check the trigonometry, square root, logarithm, bit count and projection table
 * against slower references, computed in long double or 64-bit integers, and against hand-worked
 * cases. Expected values are truncated as the integer code truncates them, so the comparisons are
 * exact. The geometry state is global: a test that reads GeomDivTable first sets the distance with
 * SetGeomScreen, which rebuilds the table.
 */
#include "geometry_test.h"
#include <math.h>

using GeomTables = Geometry;


TEST_F(GeomTables, InitGeomLoadsTheIdentityAndKeepsTheGamesRegisters)
{
    GeomV0 = {1, 2, 3, 4};
    GeomMac[1] = -7;
    GeomSxy0 = 0x00100020;
    GeomIr0 = 99;
    GeomOffsetX = 33;
    SetGeomScreen(512);
    // The pattern also covers the pad, so the byte comparison below notices a part that InitGeom
    // does not write.
    memset(&GeomRotTrans, 0x55, sizeof GeomRotTrans);
    // Leaves one matrix on the stack; if InitGeom kept it, the pop at the end would bring the
    // pattern back over t[0].
    PushMatrix();

    InitGeom();

    GeomMatrix id = Identity();
    id.pad = 0;
    EXPECT_EQ(memcmp(&GeomRotTrans, &id, sizeof id), 0);
    EXPECT_EQ(GeomV0.x, 1);
    EXPECT_EQ(GeomV0.pad, 4);
    EXPECT_EQ(GeomMac[1], -7);
    EXPECT_EQ(GeomSxy0, 0x00100020);
    EXPECT_EQ(GeomIr0, 99);
    EXPECT_EQ(GeomOffsetX, 33);
    EXPECT_EQ(ReadGeomScreen(), 512);
    EXPECT_EQ(GeomDivTable[128], 16384);
    // The stack is empty again: a pop changes nothing.
    GeomRotTrans.t[0] = 5;
    PopMatrix();
    EXPECT_EQ(GeomRotTrans.t[0], 5);
}

TEST_F(GeomTables, SineAndCosineFollowTheTruncatedTable)
{
    for (int32_t a = 0; a < 4096; a++) {
        // A full turn is 4096 steps, and the cosine is the sine a quarter turn (1024 steps) ahead.
        ASSERT_EQ(rsin(a), SineReference(a)) << a;
        ASSERT_EQ(rcos(a), SineReference(a + 1024)) << a;
    }
    // Angles wrap by whole turns: 5120 is 4096 + 1024, and INT32_MIN is a multiple of 4096. An
    // eighth of a turn gives 4096 * 0.7071 = 2896.3, cut to 2896.
    struct Case { int32_t angle, sine; } cases[] = {
        {0, 0}, {1024, 4096}, {-1024, -4096}, {5120, 4096}, {2048, 0}, {3072, -4096}, {512, 2896},
        {4096 * 100 + 512, 2896}, {INT32_MIN, 0},
    };
    for (const Case &c : cases) EXPECT_EQ(rsin(c.angle), c.sine) << c.angle;
    EXPECT_EQ(rcos(0), 4096);
    EXPECT_EQ(rcos(-1024), 0);
    // The quarter turn beyond the circle holds the sine too, though unread.
    for (int32_t i = 4096; i < 5120; i++) ASSERT_EQ(GeomSineTable[i], SineReference(i)) << i;
}

TEST_F(GeomTables, ArcTangentsTruncateTowardZero)
{
    // Half a turn is 2048, so y = 3, x = 4096 is about 0.48 of a step and truncates to 0. The
    // origin answers 0.
    struct Case { int32_t y, x, angle; } cases[] = {
        {0, 1, 0}, {1, 0, 1024}, {0, -1, 2048}, {-1, 0, -1024}, {-5, 0, -1024}, {0, -7, 2048},
        {0, 0, 0}, {1, 4096, 0}, {3, 4096, 0},
    };
    for (const Case &c : cases) EXPECT_EQ(ratan2(c.y, c.x), c.angle) << c.y << "," << c.x;
    Random rnd;
    for (int i = 0; i < 2000; i++) {
        int32_t y = rnd.Range(-100000, 100000), x = rnd.Range(-100000, 100000);
        if (x == 0 || y == 0 || x == y || x == -y) continue;   // exact angles: the hand cases
        long double ref = atan2l(y, x) * 2048.0L / 3.14159265358979323846264338327950288L;
        ASSERT_EQ(ratan2(y, x), (int32_t)ref) << y << "," << x;
    }
    EXPECT_EQ(catan(0), 0);
    EXPECT_EQ(catan(2048), (int32_t)(atanl(0.5L) * 2048.0L / 3.14159265358979323846264338327950288L));
}

// The estimate as stated: table guess, one Newton step.
static uint32_t SquareRootReference(uint32_t x)
{
    if (x < 256) return (uint32_t)sqrtl(x);
    // Only the top bits of x reach the guess. For 1000000 the shift is 16, top is 983040 and e is
    // 991; then (1009 + 991) / 2 = 1000.
    int shift = x < 0x10000 ? 8 : x < 0x1000000 ? 16 : 24;
    uint64_t top = (uint64_t)(x >> shift) << shift;
    uint64_t e = (uint64_t)sqrtl((long double)top);
    return (uint32_t)((x / e + e) / 2);
}

TEST_F(GeomTables, SquareRootIsOneNewtonStepFromTheTable)
{
    // 65535 answers 256, not 255: the guess is 255, the quotient 257, and their mean 256.
    struct Case { uint32_t x, root; } cases[] = {
        {0, 0}, {1, 1}, {255, 15}, {256, 16}, {65535, 256}, {65536, 256}, {1000000, 1000},
        {16777216, 4096}, {4294836225u, 65535},
    };
    for (const Case &c : cases) EXPECT_EQ(SquareRoot0(c.x), (int32_t)c.root) << c.x;
    Random rnd;
    for (int i = 0; i < 20000; i++) {
        uint32_t x = (rnd.Next() << 8) ^ rnd.Next();
        // The random shift spreads the inputs over all magnitudes, so that each table range is
        // reached.
        x >>= rnd.Next() % 32;
        ASSERT_EQ(SquareRoot0(x), (int32_t)SquareRootReference(x)) << x;
        ASSERT_EQ(SquareRoot12(x), (int32_t)SquareRootReference(x) * 64) << x;
    }
}

TEST_F(GeomTables, SquareRootNearTheTopStaysInSixteenBits)
{
    EXPECT_EQ(SquareRootReference(4294950654u), 65535u);
    // 65407 * 65665 is 4294950655, the first input where the plain step gives (65665 + 65407) / 2
    // = 65536. From there on the functions hold the root at 65535.
    for (uint32_t x : {4294950655u, 4294960000u, 4294967295u}) {
        EXPECT_EQ(SquareRoot0(x), 65535) << x;
        EXPECT_EQ(SquareRoot12(x), 65535 * 64) << x;
    }
}

TEST_F(GeomTables, LogarithmAndLeadingBitCount)
{
    // Argument and result are 4.12, so 4096 is 1.0 with logarithm 0, and 8192 gives 0.6931 * 4096,
    // cut to 2839.
    EXPECT_EQ(cln(4096), 0);
    EXPECT_EQ(cln(8192), (int32_t)(logl(2.0L) * 4096));
    EXPECT_EQ(cln(2048), -(int32_t)(logl(2.0L) * 4096));
    EXPECT_EQ(cln(1), (int32_t)(logl(1.0L / 4096) * 4096));
    EXPECT_EQ(cln(0), INT32_MIN);
    EXPECT_EQ(cln(-4096), INT32_MIN);

    // Counts the leading bits equal to the sign bit: -2 has 31 ones, and 0 and -1 are all sign,
    // 32.
    struct Case { int32_t x, n; } cases[] = {
        {1, 31}, {1 << 30, 1}, {-2, 31}, {0, 32}, {-1, 32}, {INT32_MIN, 1}, {INT32_MAX, 1},
        {0xFFFF, 16}, {-65536, 16}, {0x40000000 - 1, 2},
    };
    for (const Case &c : cases) EXPECT_EQ(Lzc(c.x), c.n) << c.x;
}

static int32_t hookedDistance, hookCalls;
static int32_t TESSEL_API ProjectionHook(int32_t h)
{
    hookedDistance = h;
    hookCalls++;
    return 0;
}

TEST_F(GeomTables, ScreenDistanceBuildsTheProjectionTable)
{
    GeomProjectionHook = ProjectionHook;
    hookCalls = 0;
    // 262136 is 8 * 32767, so even the largest depth gives 32768, one above what an entry holds.
    for (int32_t h : {512, 1000, 1, -100, 262136}) {
        SetGeomScreen(h);
        EXPECT_EQ(ReadGeomScreen(), h);
        EXPECT_EQ(hookedDistance, h);
        for (int32_t z = -32768; z < 32768; z++) {
            // The division truncates before the sign is tested: distance 1 at depth -5000 gives 0
            // and stays 0, while -1 or less becomes 32767.
            int64_t q = z ? (int64_t)h * 4096 / z : -1;
            int16_t expect = q < 0 || q > 32767 ? 32767 : (int16_t)q;
            ASSERT_EQ(GeomDivTable[z & 0xFFFF], expect) << "h " << h << " z " << z;
        }
    }
    EXPECT_EQ(hookCalls, 5);
    SetGeomScreen(512);
    struct Case { int32_t z; int16_t scale; } cases[] = {
        {64, 32767}, {128, 16384}, {4096, 512}, {-100, 32767}, {0, 32767}, {40, 32767}, {65, 32263},
    };
    for (const Case &c : cases) EXPECT_EQ(GeomDivTable[c.z & 0xFFFF], c.scale) << c.z;
}

TEST_F(GeomTables, LargeScreenDistancesDoNotWrap)
{
    // h * 4096 passes 2^32 here; wrapped, it would give scales of about h - 2^20.
    SetGeomScreen((1 << 20) + 1000);
    for (int32_t z = -32768; z < 32768; z++) ASSERT_EQ(GeomDivTable[z & 0xFFFF], 32767) << z;
    // Positive depths now give negative quotients, and negative depths at least 1049576 / 8 =
    // 131197, so both limits lead to 32767.
    SetGeomScreen(-(1 << 20) - 1000);
    for (int32_t z = -32768; z < 32768; z++) ASSERT_EQ(GeomDivTable[z & 0xFFFF], 32767) << z;
}
