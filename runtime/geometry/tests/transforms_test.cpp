/*
 * These tests run the perspective and rotation entries on the plain and the packed path and
 * compare them with references written in 64-bit arithmetic. ReferencePoint rotates and translates
 * as the chosen path does, and ReferenceProjection scales the result through GeomDivTable and
 * packs it. Both read the same globals as the code under test, so the matrix, distance and offset
 * must be set before either is called and left alone until the results are compared. Other checks
 * cover which globals and outputs an entry writes and which it leaves.
 */
#include "geometry_test.h"

using GeomPerspective = Geometry;

// The rotated and translated point as stated for each path.
static void ReferencePoint(const ShortVector &v, bool packed, int32_t w[3])
{
    const GeomMatrix &R = GeomRotTrans;
    for (int i = 0; i < 3; i++) {
        if (!packed) {
            // The plain path sums all three products, rounds down once and then adds the
            // translation at its full 32 bits.
            int64_t sum = (int64_t)R.m[i][0] * v.x + (int64_t)R.m[i][1] * v.y + (int64_t)R.m[i][2] * v.z;
            w[i] = Wrap32(FloorDiv(Wrap32(sum), 4096) + R.t[i]);
        } else {
            int64_t xy = (int64_t)R.m[i][0] * v.x + (int64_t)R.m[i][1] * v.y;
            // The packed path rounds two partial sums separately: 2048 from x and y and 2048 from
            // z give 0 + 0, where the plain path gets 4096 / 4096 = 1. It also keeps only 16 bits
            // of the translation, so 200000 becomes 3392.
            int64_t zt = (int64_t)R.m[i][2] * v.z + (int64_t)(int16_t)R.t[i] * 4096;
            w[i] = Wrap32(FloorDiv(Wrap32(xy), 4096) + FloorDiv(Wrap32(zt), 4096));
        }
    }
}

// sxy holds x in its low half and y in its high half; depth is 0 to 65535.
struct Projected {
    int32_t sxy, depth;
};

static Projected ReferenceProjection(const ShortVector &v, bool packed)
{
    int32_t w[3];
    ReferencePoint(v, packed, w);
    // The low 16 bits are both the reported depth and the index of the scale, so a negative z
    // lands in the upper half of the table.
    int32_t depth = w[2] & 0xFFFF;
    int64_t q = GeomDivTable[depth];
    int16_t sx = Wrap16(FloorDiv(Wrap32(w[0] * q), 4096) + GeomOffsetX);
    int32_t sy = Wrap32(FloorDiv(Wrap32(w[1] * q), 4096) + GeomOffsetY);
    // The signed x is added, not masked in, so a negative x takes one from the y half.
    return {Wrap32((int64_t)sy * 65536 + sx), depth};
}

static ShortVector RandomVertex(Random &rnd)
{
    return {(int16_t)rnd.Range(-3000, 3000), (int16_t)rnd.Range(-3000, 3000), (int16_t)rnd.Range(-3000, 3000), 0};
}

static GeomMatrix RandomView(Random &rnd, int32_t tRange)
{
    // One full turn is 4096, so each angle covers the whole circle once.
    ShortVector angles = {(int16_t)rnd.Range(0, 4095), (int16_t)rnd.Range(0, 4095), (int16_t)rnd.Range(0, 4095), 0};
    GeomMatrix m;
    RotMatrix(&angles, &m);
    m.t[0] = rnd.Range(-tRange, tRange);
    m.t[1] = rnd.Range(-tRange, tRange);
    m.t[2] = rnd.Range(0, tRange);
    return m;
}

TEST_F(GeomPerspective, WorkedExampleAndPackedPositions)
{
    OnBothPaths([&](bool) {
        GeomRotTrans = Identity(0, 0, 1000);
        SetGeomScreen(1000);
        SetGeomOffset(160, 120);
        // At depth 1000 and distance 1000 the scale is 4096, or 1.0, so only the offsets move the
        // point: 100 + 160 = 260 and -50 + 120 = 70. The answer is the depth over four.
        ShortVector v = {100, -50, 0, 0};
        int32_t sxy = 0, p = -1, flag = -1;
        EXPECT_EQ(RotTransPers(&v, &sxy, &p, &flag), 250);
        EXPECT_EQ((int16_t)sxy, 260);
        EXPECT_EQ(sxy >> 16, 70);
        EXPECT_EQ(p, 1);
        EXPECT_EQ(flag, 0);
        EXPECT_EQ(GeomSxy, sxy);
        EXPECT_EQ(GeomSz, 1000);

        // x = -5 borrows one from the y half.
        ShortVector left = {-165, -50, 0, 0};
        RotTransPers(&left, &sxy, &p, &flag);
        EXPECT_EQ((int16_t)sxy, -5);
        EXPECT_EQ(sxy >> 16, 69);

        // At depth 0 and behind the viewer the scale is 32767; nothing is clipped.
        GeomRotTrans = Identity(0, 0, -200);
        ShortVector behind = {4, 8, 0, 0};
        // z = -200 reads as depth 65336. The scale 32767 is just under 8.0, so x = 4 gives 131068
        // / 4096, cut to 31, and y = 8 gives 63.
        EXPECT_EQ(RotTransPers(&behind, &sxy, &p, &flag), (65536 - 200) / 4);
        EXPECT_EQ((int16_t)sxy, 160 + 31);
        EXPECT_EQ(sxy >> 16, 120 + 63);
        EXPECT_EQ(flag, 0);
        GeomRotTrans = Identity(0, 0, 0);
        EXPECT_EQ(RotTransPers(&behind, &sxy, &p, &flag), 0);
        EXPECT_EQ(GeomSz, 0);
        EXPECT_EQ((int16_t)sxy, 160 + 31);
    });
}

TEST_F(GeomPerspective, RandomVerticesMatchTheReferenceOfEachPath)
{
    SetGeomScreen(512);
    SetGeomOffset(160, 120);
    Random rnd;
    int differ = 0;
    OnBothPaths([&](bool packed) {
        for (int i = 0; i < 3000; i++) {
            // Translations beyond 16 bits now and then: the packed path keeps their low half.
            GeomRotTrans = RandomView(rnd, i % 5 == 0 ? 200000 : 20000);
            ShortVector v = RandomVertex(rnd);
            Projected want = ReferenceProjection(v, packed);
            int32_t sxy, p, flag;
            ASSERT_EQ(RotTransPers(&v, &sxy, &p, &flag), want.depth / 4) << i;
            ASSERT_EQ(sxy, want.sxy) << i;
            ASSERT_EQ(GeomSz, want.depth);
            // Counts the vertices where the two references disagree; without any, the packed
            // checks could pass on plain results.
            if (packed && want.sxy != ReferenceProjection(v, false).sxy) differ++;
        }
    });
    EXPECT_GT(differ, 0);   // the paths really are different
}

TEST_F(GeomPerspective, ThreeAndFourVertexEntries)
{
    SetGeomScreen(300);
    SetGeomOffset(-20, 40);
    Random rnd;
    OnBothPaths([&](bool packed) {
        GeomRotTrans = RandomView(rnd, 5000);
        ShortVector v[4] = {RandomVertex(rnd), RandomVertex(rnd), RandomVertex(rnd), RandomVertex(rnd)};
        // The starting values differ from what the calls store, so a missing store shows.
        int32_t sxy[4], p = 0, flag = 9, otz = 5;
        // The four-vertex entry answers 1 and does not store a depth; the -1 must still be there
        // afterwards.
        GeomSz = -1;
        EXPECT_EQ(RotTransPers4(&v[0], &v[1], &v[2], &v[3], &sxy[0], &sxy[1], &sxy[2], &sxy[3], &p, &flag), 1);
        for (int i = 0; i < 4; i++) EXPECT_EQ(sxy[i], ReferenceProjection(v[i], packed).sxy);
        EXPECT_EQ(GeomSxy, sxy[3]);
        EXPECT_EQ(GeomSz, -1);
        EXPECT_EQ(p, 1);
        EXPECT_EQ(flag, 0);

        memset(sxy, 0, sizeof sxy);
        Projected third = ReferenceProjection(v[2], packed);
        // The depth answered is that of the third vertex alone, not an average.
        EXPECT_EQ(RotTransPers3(&v[0], &v[1], &v[2], &sxy[0], &sxy[1], &sxy[2], &p, &flag), third.depth / 4);
        EXPECT_EQ(sxy[0], ReferenceProjection(v[0], packed).sxy);
        EXPECT_EQ(sxy[2], third.sxy);
        EXPECT_EQ(GeomSxy, third.sxy);
        EXPECT_EQ(GeomSz, third.depth);

        memset(sxy, 0, sizeof sxy);
        // The answer 1 means facing the viewer, and the depth is stored as 0 although the vertices
        // are projected as usual.
        EXPECT_EQ(RotNclip3(&v[0], &v[1], &v[2], &sxy[0], &sxy[1], &sxy[2], &p, &otz, &flag), 1);
        EXPECT_EQ(otz, 0);
        EXPECT_EQ(sxy[1], ReferenceProjection(v[1], packed).sxy);
        otz = 5;
        EXPECT_EQ(RotNclip4(&v[0], &v[1], &v[2], &v[3], &sxy[0], &sxy[1], &sxy[2], &sxy[3], &p, &otz, &flag), 1);
        EXPECT_EQ(otz, 0);
        EXPECT_EQ(sxy[3], ReferenceProjection(v[3], packed).sxy);
    });
    EXPECT_EQ(NormalClip(0, 0, 0), 1);
    // Corners that span a real triangle answer the same as the degenerate one above.
    EXPECT_EQ(NormalClip(0x00100010, 0x00200000, 0x00000020), 1);
}

TEST_F(GeomPerspective, VertexRuns)
{
    SetGeomScreen(700);
    SetGeomOffset(160, 120);
    Random rnd;
    ShortVector v[12];
    for (ShortVector &x : v) x = RandomVertex(rnd);
    OnBothPaths([&](bool packed) {
        GeomRotTrans = RandomView(rnd, 8000);
        // One entry more than the twelve vertices, so that a run writing too far changes the last
        // one.
        int32_t sxy[13], sz[13];
        int16_t pf[4] = {7, 7, 7, 7};   // p and flag are 16-bit stores

        memset(sxy, 0, sizeof sxy);
        // A marker that shows whether a run updates the last screen position.
        GeomSxy = 1234;
        RotTransPersN(v, sxy, sz, &pf[0], &pf[2], 5);
        EXPECT_EQ(pf[0], 1); EXPECT_EQ(pf[1], 7); EXPECT_EQ(pf[2], 0); EXPECT_EQ(pf[3], 7);
        for (int i = 0; i < 5; i++) {
            Projected want = ReferenceProjection(v[i], packed);
            EXPECT_EQ(sxy[i], want.sxy) << i;
            EXPECT_EQ(sz[i], want.depth) << i;
        }
        EXPECT_EQ(sxy[5], 0);
        EXPECT_EQ(GeomSxy, sxy[4]);

        memset(sxy, 0, sizeof sxy);
        memset(sz, 0, sizeof sz);
        pf[2] = 7;
        GeomSxy = 1234;
        // The count is in triangles: 4 means 12 vertices.
        RotTransPers3N(v, sxy, sz, &pf[2], 4);
        EXPECT_EQ(pf[2], 0); EXPECT_EQ(pf[3], 7);
        for (int i = 0; i < 12; i++) {
            Projected want = ReferenceProjection(v[i], packed);
            EXPECT_EQ(sxy[i], want.sxy) << i;
            EXPECT_EQ(sz[i], want.depth) << i;
        }
        EXPECT_EQ(sxy[12], 0);
        EXPECT_EQ(GeomSxy, packed ? 1234 : sxy[11]);   // the packed loop leaves it

        memset(sxy, 0, sizeof sxy);
        GeomSxy = 1234;
        RotTransPersArray(v, sxy, 2);
        for (int i = 0; i < 6; i++) EXPECT_EQ(sxy[i], ReferenceProjection(v[i], packed).sxy) << i;
        EXPECT_EQ(sxy[6], 0);
        EXPECT_EQ(GeomSxy, packed ? 1234 : sxy[5]);

        memset(sxy, 0, sizeof sxy);
        // With a count of zero or less no position is written, which the cleared first entry
        // shows.
        RotTransPersN(v, sxy, sz, &pf[0], &pf[2], 0);
        RotTransPers3N(v, sxy, sz, &pf[2], -1);
        RotTransPersArray(v, sxy, 0);
        EXPECT_EQ(sxy[0], 0);
    });
}

TEST_F(GeomPerspective, RotationWithoutProjection)
{
    Random rnd;
    GeomRotTrans = RandomMatrix(rnd, 2000000000);
    OnBothPaths([&](bool) {   // these have no packed path
        ShortVector v[3] = {{rnd.Short(), rnd.Short(), rnd.Short(), 0}, RandomVertex(rnd), {1, 2, 3, 0}};
        int32_t w[3], flag = 4;
        ReferencePoint(v[0], false, w);
        LongVector out = {0, 0, 0, 0};
        RotTrans(&v[0], &out, &flag);
        EXPECT_EQ(out.x, w[0]); EXPECT_EQ(out.y, w[1]); EXPECT_EQ(out.z, w[2]);
        EXPECT_EQ(flag, 0);
        ShortVector s = {0, 0, 0, 0};
        // Set again, since the call before has already cleared it.
        flag = 4;
        RotTransSV(&v[0], &s, &flag);
        // The short form keeps the low 16 bits of each 32-bit result.
        EXPECT_EQ(s.x, (int16_t)w[0]); EXPECT_EQ(s.z, (int16_t)w[2]);
        EXPECT_EQ(flag, 0);

        // Different pads show that only x, y and z are written.
        ShortVector outs[3] = {{0, 0, 0, 11}, {0, 0, 0, 12}, {0, 0, 0, 13}};
        // 65538 & 0xFFFF is 2, so the third output must stay zero although its input is not.
        RotTransSVArray(v, outs, 65536 + 2);   // only the low 16 bits count
        for (int i = 0; i < 2; i++) {
            ReferencePoint(v[i], false, w);
            EXPECT_EQ(outs[i].x, (int16_t)w[0]); EXPECT_EQ(outs[i].y, (int16_t)w[1]);
            EXPECT_EQ(outs[i].z, (int16_t)w[2]); EXPECT_EQ(outs[i].pad, 11 + i);
        }
        EXPECT_EQ(outs[2].x, 0);
    });
}

TEST_F(GeomPerspective, OffsetsAndAverageDepths)
{
    SetGeomOffset(-7, 99);
    int32_t x = 0, y = 0;
    ReadGeomOffset(&x, &y);
    EXPECT_EQ(x, -7);
    EXPECT_EQ(y, 99);
    EXPECT_EQ(GeomOffsetX, -7);
    EXPECT_EQ(GeomOffsetY, 99);

    // The sums are divided by 12 and 16 toward zero: -13 / 12 is -1 where rounding down would give
    // -2, and -13 / 16 is 0. The last row shows that depths above 32767 are not cut to 16 bits.
    struct Case { int32_t z[4]; int32_t avg3, avg4; } cases[] = {
        {{1, 1, 1, 0}, 0, 0}, {{6, 6, 0, 0}, 1, 0}, {{-13, 0, 0, 0}, -1, 0}, {{16, 0, 0, 0}, 1, 1},
        {{-8, -8, 0, -1}, -1, -1}, {{40000, 40000, 40000, 40000}, 10000, 10000},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(AverageZ3(c.z[0], c.z[1], c.z[2]), c.avg3);
        EXPECT_EQ(AverageZ4(c.z[0], c.z[1], c.z[2], c.z[3]), c.avg4);
    }
}
