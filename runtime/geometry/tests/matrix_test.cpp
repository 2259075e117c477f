/*
 * Pins the matrix and vector calls down to the exact bit, using references computed in 64 bits and
 * numbers worked out by hand. Calls that look alike differ in whether a sum wraps to 32 bits
 * before or after the division by 4096, in how wide the translation is and in whether quotients go
 * down or toward zero, so the references repeat those steps in the same order. Only the rotation
 * builders are compared within a tolerance. Several calls read or write the global GeomRotTrans,
 * which the tests load first. Products and compositions run on both the plain and the packed path.
 */
#include "geometry_test.h"
#include <math.h>

using GeomMatrices = Geometry;
using GeomVectors = Geometry;

// Reference product: int32 wrapping sum, floor by 4096, low 16 bits.
static void ReferenceProduct(const GeomMatrix &a, const GeomMatrix &b, GeomMatrix &out)
{
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++) {
            int64_t sum = 0;
            for (int k = 0; k < 3; k++) sum += (int64_t)a.m[r][k] * b.m[k][c];
            // The order of the steps shows at the extremes: three products of -32768 * -32768 sum
            // to 3221225472, which wraps to -1073741824, gives -262144 after the division and
            // leaves 0 in the low 16 bits.
            out.m[r][c] = Wrap16(FloorDiv(Wrap32(sum), 4096));
        }
}

// Looks at the nine rotation entries only; the pad and the translation need checks of their own.
static void ExpectRotation(const GeomMatrix &got, const GeomMatrix &want)
{
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++) EXPECT_EQ(got.m[r][c], want.m[r][c]) << "element " << r << "," << c;
}

static void ExpectTranslation(const GeomMatrix &m, int32_t x, int32_t y, int32_t z)
{
    EXPECT_EQ(m.t[0], x);
    EXPECT_EQ(m.t[1], y);
    EXPECT_EQ(m.t[2], z);
}

TEST_F(GeomMatrices, ProductsMatchTheReferenceOnBothPaths)
{
    OnBothPaths([&](bool) {
        // The source is created inside the body, so both paths work through the same sequence of
        // matrices.
        Random rnd;
        for (int i = 0; i < 300; i++) {
            GeomMatrix a = RandomMatrix(rnd), b = RandomMatrix(rnd), r = RandomMatrix(rnd), want = {};
            // The output starts as noise with a copy kept aside, which shows that the product
            // replaces the rotation and leaves the translation as it was.
            GeomMatrix out = RandomMatrix(rnd), keep = out;

            ReferenceProduct(a, b, want);
            EXPECT_EQ(MulMatrix0(&a, &b, &out), &out);
            ExpectRotation(out, want);
            ExpectTranslation(out, keep.t[0], keep.t[1], keep.t[2]);

            // A product that stored entries while still reading its inputs would fail here.
            // MulMatrix writes over its first factor, MulMatrix2 over its second.
            GeomMatrix m0 = a;   // the output may be an input
            EXPECT_EQ(MulMatrix(&m0, &b), &m0);
            ExpectRotation(m0, want);
            GeomMatrix m1 = b;
            EXPECT_EQ(MulMatrix2(&a, &m1), &m1);
            ExpectRotation(m1, want);

            // GeomRotTrans is the left factor of the next three products.
            GeomRotTrans = r;
            ReferenceProduct(r, a, want);
            out = keep;
            EXPECT_EQ(MulRotMatrix0(&a, &out), &out);
            ExpectRotation(out, want);
            m0 = a;
            EXPECT_EQ(MulRotMatrix(&m0), &m0);
            ExpectRotation(m0, want);
            // This stores the product in GeomRotTrans itself and so destroys the left factor,
            // which is why it comes after the two calls that still need r.
            EXPECT_EQ(SetMulRotMatrix(&a), &a);
            ExpectRotation(GeomRotTrans, want);
            ExpectTranslation(GeomRotTrans, r.t[0], r.t[1], r.t[2]);

            ReferenceProduct(a, b, want);
            // The product of two given matrices goes to GeomRotTrans, whose translation is still
            // that of r, while the returned pointer is the first argument.
            EXPECT_EQ(SetMulMatrix(&a, &b), &a);
            ExpectRotation(GeomRotTrans, want);
            ExpectTranslation(GeomRotTrans, r.t[0], r.t[1], r.t[2]);
            // Leaves only the body, so the other path still gets its turn.
            if (HasFailure()) return;
        }
    });
}

TEST_F(GeomMatrices, ComposedTranslationsUseSixteenOrThirtyTwoBits)
{
    // The short form keeps the low 16 bits of the translation: 70000 - 65536 = 4464. The LV form
    // takes all 32 bits.
    GeomMatrix id = Identity(), moved = Identity(70000, 0, 0), out;
    EXPECT_EQ(CompMatrix(&id, &moved, &out), &out);
    ExpectTranslation(out, 4464, 0, 0);
    EXPECT_EQ(CompMatrixLV(&id, &moved, &out), &out);
    ExpectTranslation(out, 70000, 0, 0);

    OnBothPaths([&](bool) {
        Random rnd;
        for (int i = 0; i < 300; i++) {
            GeomMatrix a = RandomMatrix(rnd, 2000000000), b = RandomMatrix(rnd, 2000000000), want = {};
            ReferenceProduct(a, b, want);
            CompMatrix(&a, &b, &out);
            ExpectRotation(out, want);
            for (int r = 0; r < 3; r++) {
                int64_t sum = 0;
                // The short form cuts both translations to 16 bits and wraps the sum before
                // dividing.
                for (int k = 0; k < 3; k++) sum += (int64_t)a.m[r][k] * (int16_t)b.t[k];
                EXPECT_EQ(out.t[r], Wrap32(FloorDiv(Wrap32(sum), 4096) + (int16_t)a.t[r])) << r;
            }
            CompMatrixLV(&a, &b, &out);
            ExpectRotation(out, want);
            for (int r = 0; r < 3; r++) {
                int64_t sum = 0;
                // The LV form uses whole translations and keeps the sum in 64 bits until after the
                // division, since a single term can reach 32768 * 2000000000.
                for (int k = 0; k < 3; k++) sum += (int64_t)a.m[r][k] * b.t[k];
                EXPECT_EQ(out.t[r], Wrap32(FloorDiv(sum, 4096) + a.t[r])) << r;
            }
            if (HasFailure()) return;
        }
    });
}

TEST_F(GeomMatrices, MatrixVectorProducts)
{
    Random rnd;
    for (int i = 0; i < 300; i++) {
        GeomMatrix m = RandomMatrix(rnd);
        ShortVector s = {rnd.Short(), rnd.Short(), rnd.Short(), 0};
        // Next returns 24 bits, so the subtraction gives y values of both signs, from -8000000 to
        // 8777215.
        LongVector l = {rnd.Range(-2000000000, 2000000000), (int32_t)rnd.Next() - 8000000, rnd.Range(-70000, 70000), 0};
        int16_t sv[3] = {s.x, s.y, s.z};
        int32_t lv[3] = {l.x, l.y, l.z};
        int32_t shortRef[3], longRef[3], transRef[3];
        for (int r = 0; r < 3; r++) {
            int64_t a = 0, b = 0, c = 0;
            for (int k = 0; k < 3; k++) {
                a += (int64_t)m.m[r][k] * sv[k];
                b += (int64_t)m.m[r][k] * lv[k];
                // Swapped indices read the matrix by columns, which is the product with its
                // transpose.
                c += (int64_t)m.m[k][r] * lv[k];
            }
            // Only the short product wraps before the division; the two long ones wrap the
            // finished quotient.
            shortRef[r] = (int32_t)FloorDiv(Wrap32(a), 4096);
            longRef[r] = Wrap32(FloorDiv(b, 4096));
            transRef[r] = Wrap32(FloorDiv(c, 4096));
        }
        LongVector out;
        // With the same matrix loaded here, the calls that use GeomRotTrans must give the same
        // results as those that are handed m.
        GeomRotTrans = m;
        EXPECT_EQ(ApplyMatrix(&m, &s, &out), &out);
        EXPECT_EQ(out.x, shortRef[0]); EXPECT_EQ(out.y, shortRef[1]); EXPECT_EQ(out.z, shortRef[2]);
        ApplyRotMatrix(&s, &out);
        EXPECT_EQ(out.x, shortRef[0]); EXPECT_EQ(out.y, shortRef[1]); EXPECT_EQ(out.z, shortRef[2]);
        EXPECT_EQ(ApplyMatrixLV(&m, &l, &out), &out);
        EXPECT_EQ(out.x, longRef[0]); EXPECT_EQ(out.y, longRef[1]); EXPECT_EQ(out.z, longRef[2]);
        ApplyRotMatrixLV(&l, &out);
        EXPECT_EQ(out.x, longRef[0]); EXPECT_EQ(out.y, longRef[1]); EXPECT_EQ(out.z, longRef[2]);
        EXPECT_EQ(ApplyTransposeMatrixLV(&m, &l, &out), &out);
        EXPECT_EQ(out.x, transRef[0]); EXPECT_EQ(out.y, transRef[1]); EXPECT_EQ(out.z, transRef[2]);
        if (HasFailure()) return;
    }
}

TEST_F(GeomMatrices, RotationBuilders)
{
    GeomMatrix m = {};
    // A full turn is 4096 units, so 1024 is a quarter turn, with sine 4096 and cosine 0. With only
    // y turned, both rotation orders must agree.
    ShortVector none = {0, 0, 0, 0}, quarterY = {0, 1024, 0, 0};
    ExpectRotation(*RotMatrix(&none, &m), Identity());
    GeomMatrix want = {{{0, 0, 4096}, {0, 4096, 0}, {-4096, 0, 0}}, 0, {0, 0, 0}};
    ExpectRotation(*RotMatrix(&quarterY, &m), want);
    ExpectRotation(*RotMatrixYXZ(&quarterY, &m), want);

    // Against the exact rotations, within the table's rounding.
    Random rnd;
    // Turns angle units into radians: 2048 units are half a turn.
    const long double k = 3.14159265358979323846264338327950288L / 2048;
    for (int i = 0; i < 300; i++) {
        // Two full turns either way also cover negative angles and angles beyond one turn.
        ShortVector a = {(int16_t)rnd.Range(-8192, 8192), (int16_t)rnd.Range(-8192, 8192), (int16_t)rnd.Range(-8192, 8192), 0};
        long double sx = sinl(a.x * k), cx = cosl(a.x * k), sy = sinl(a.y * k), cy = cosl(a.y * k);
        long double sz = sinl(a.z * k), cz = cosl(a.z * k);
        // This is the X matrix times Y times Z; the second table is Y times X times Z.
        long double xyz[3][3] = {{cy * cz, -cy * sz, sy},
                                 {sx * sy * cz + cx * sz, -sx * sy * sz + cx * cz, -sx * cy},
                                 {-cx * sy * cz + sx * sz, cx * sy * sz + sx * cz, cx * cy}};
        long double yxz[3][3] = {{cy * cz + sy * sx * sz, sy * sx * cz - cy * sz, sy * cx},
                                 {cx * sz, cx * cz, -sx},
                                 {cy * sx * sz - sy * cz, cy * sx * cz + sy * sz, cy * cx}};
        GeomMatrix b;
        RotMatrix(&a, &m);
        RotMatrixYXZ(&a, &b);
        for (int r = 0; r < 3; r++)
            for (int c = 0; c < 3; c++) {
                // Entries made of several table values add up their rounding, hence the tolerance
                // of 5 units in 4096. The first miss ends the test.
                ASSERT_NEAR(m.m[r][c], xyz[r][c] * 4096, 5) << r << "," << c;
                ASSERT_NEAR(b.m[r][c], yxz[r][c] * 4096, 5) << r << "," << c;
            }
        EXPECT_EQ(m.m[0][2], rsin(a.y));   // taken from the table as it is
        EXPECT_EQ(b.m[1][2], -rsin(a.x));
    }
}

TEST_F(GeomMatrices, SingleAxisRotationsTurnTwoRowsInPlace)
{
    Random rnd;
    struct Axis {
        GeomMatrix *(TESSEL_API *rotate)(int32_t, GeomMatrix *);
        int a, b, sign;   // rows turned; sign of s in row a
    } axes[] = {{RotMatrixX, 1, 2, -1}, {RotMatrixY, 0, 2, 1}, {RotMatrixZ, 0, 1, -1}};
    for (const Axis &axis : axes) {
        for (int i = 0; i < 100; i++) {
            // The rotation works in place, so the reference needs the rows as they were before the
            // call.
            GeomMatrix m = RandomMatrix(rnd), before = m;
            int32_t angle = i == 0 ? 0 : rnd.Range(-10000, 10000);
            // Masking brings negative angles into the table range as well, -1 becoming 4095. The
            // cosine is the sine a quarter turn, 1024 units, further on.
            int64_t s = SineReference(angle & 4095), c = SineReference((angle + 1024) & 4095);
            EXPECT_EQ(axis.rotate(angle, &m), &m);
            for (int j = 0; j < 3; j++) {
                int64_t ra = before.m[axis.a][j], rb = before.m[axis.b][j];
                EXPECT_EQ(m.m[axis.a][j], Wrap16(FloorDiv(Wrap32(c * ra + axis.sign * s * rb), 4096)));
                EXPECT_EQ(m.m[axis.b][j], Wrap16(FloorDiv(Wrap32(c * rb - axis.sign * s * ra), 4096)));
                // Row numbers add up to 3, so this is the row that must stay as it was: for X it
                // is 3 - 1 - 2 = 0.
                int other = 3 - axis.a - axis.b;
                EXPECT_EQ(m.m[other][j], before.m[other][j]);
            }
            if (angle == 0) ExpectRotation(m, before);
            ExpectTranslation(m, before.t[0], before.t[1], before.t[2]);
        }
    }
}

TEST_F(GeomMatrices, ScaleTransposeAndTranslate)
{
    Random rnd;
    for (int i = 0; i < 200; i++) {
        GeomMatrix m = RandomMatrix(rnd), before = m, out;
        // The shifted z factor spans the whole 32-bit range, so its products need 64 bits before
        // the division.
        LongVector s = {rnd.Range(-200000, 200000), rnd.Range(-5000, 5000), (int32_t)(rnd.Next() << 8), 0};
        ShortVector ss = {rnd.Short(), rnd.Short(), rnd.Short(), 0};
        int64_t sl[3] = {s.x, s.y, s.z}, sv[3] = {ss.x, ss.y, ss.z};

        EXPECT_EQ(ScaleMatrix(&m, &s), &m);
        // The factor is picked by column here and in ScaleMatrixSV, but by row in ScaleMatrixL.
        for (int r = 0; r < 3; r++)
            for (int c = 0; c < 3; c++) EXPECT_EQ(m.m[r][c], Wrap16(FloorDiv(before.m[r][c] * sl[c], 4096)));
        // Scaling overwrites its matrix, so every variant starts again from the same values.
        m = before;
        EXPECT_EQ(ScaleMatrixL(&m, &s), &m);
        for (int r = 0; r < 3; r++)
            for (int c = 0; c < 3; c++) EXPECT_EQ(m.m[r][c], Wrap16(FloorDiv(before.m[r][c] * sl[r], 4096)));
        m = before;
        EXPECT_EQ(ScaleMatrixSV(&m, &ss), &m);
        for (int r = 0; r < 3; r++)
            for (int c = 0; c < 3; c++) EXPECT_EQ(m.m[r][c], Wrap16(FloorDiv(before.m[r][c] * sv[c], 4096)));
        ExpectTranslation(m, before.t[0], before.t[1], before.t[2]);

        out = RandomMatrix(rnd);
        GeomMatrix keep = out;
        EXPECT_EQ(TransposeMatrix(&before, &out), &out);
        for (int r = 0; r < 3; r++)
            for (int c = 0; c < 3; c++) EXPECT_EQ(out.m[r][c], before.m[c][r]);
        ExpectTranslation(out, keep.t[0], keep.t[1], keep.t[2]);

        // Only the translation is replaced; the check below on one transposed entry shows that the
        // rotation stays.
        EXPECT_EQ(TransMatrix(&out, &s), &out);
        ExpectTranslation(out, s.x, s.y, s.z);
        EXPECT_EQ(out.m[1][2], before.m[2][1]);
    }
}

TEST_F(GeomMatrices, MatrixNormalCopiesEvenWhereItWouldDivideByZero)
{
    // The output starts with nonzero entries, so a call that skipped a zero matrix would be
    // noticed. The comparison covers the whole structure, pad and translation included.
    GeomMatrix zero = {}, out = Identity(1, 2, 3);
    MatrixNormal(&zero, &out);
    EXPECT_EQ(memcmp(&out, &zero, sizeof out), 0);
    Random rnd;
    GeomMatrix m = RandomMatrix(rnd);
    MatrixNormal(&m, &out);
    EXPECT_EQ(memcmp(&out, &m, sizeof out), 0);
}

TEST_F(GeomMatrices, RegisterMovesAndTheStack)
{
    Random rnd;
    GeomMatrix a = RandomMatrix(rnd), b = RandomMatrix(rnd), got;
    GeomRotTrans = b;
    // SetRotMatrix and SetTransMatrix each load one half, so the translation of b must survive the
    // first call.
    SetRotMatrix(&a);
    ExpectRotation(GeomRotTrans, a);
    ExpectTranslation(GeomRotTrans, b.t[0], b.t[1], b.t[2]);
    SetTransMatrix(&a);
    ExpectTranslation(GeomRotTrans, a.t[0], a.t[1], a.t[2]);
    ReadRotMatrix(&got);
    // The 32 bytes are nine 16-bit entries, the 16-bit pad and three 32-bit translations.
    EXPECT_EQ(memcmp(&got, &GeomRotTrans, 32), 0);

    SetLightMatrix(&a);
    SetColorMatrix(&b);
    EXPECT_EQ(memcmp(&GeomLightMatrix, &a, 32), 0);   // pad and translation too
    EXPECT_EQ(memcmp(&GeomColorMatrix, &b, 32), 0);
    ReadLightMatrix(&got);
    EXPECT_EQ(memcmp(&got, &a, 32), 0);
    ReadColorMatrix(&got);
    EXPECT_EQ(memcmp(&got, &b, 32), 0);

    // Thirty pushes save 29 states; thirty pops give them back, last first.
    GeomMatrix saved[30];
    for (int i = 0; i < 30; i++) {
        saved[i] = RandomMatrix(rnd);
        GeomRotTrans = saved[i];
        PushMatrix();
    }
    // A matrix that was never pushed is loaded, so the first pop has to bring back saved[28] and
    // cannot pass by leaving things alone.
    GeomRotTrans = Identity(7, 7, 7);
    for (int i = 28; i >= 0; i--) {
        PopMatrix();
        ASSERT_EQ(memcmp(&GeomRotTrans, &saved[i], 32), 0) << i;
    }
    // With the 29 states used up, one more pop must still leave saved[0] in place.
    PopMatrix();
    EXPECT_EQ(memcmp(&GeomRotTrans, &saved[0], 32), 0);
}

TEST_F(GeomMatrices, InterpolationStepsShortVectors)
{
    ShortVector v[3] = {{100, -100, 32767, 9}, {0, 0, 0, 9}, {5, 5, 5, 9}};
    ShortVector d[3] = {{4096, -4096, 4096, 0}, {-1, 1, 8191, 0}, {0, 0, 0, 0}};
    // Adds d * 2048 / 4096, rounded down, to the first two vectors: 100 + 2048 = 2148, and 8191 /
    // 2 becomes 4095. The third vector and the pads must not change.
    gteMIMefunc(v, d, 2, 2048);
    EXPECT_EQ(v[0].x, 2148);
    EXPECT_EQ(v[0].y, -2148);
    EXPECT_EQ(v[0].z, (int16_t)(32767 + 2048));   // stored as int16
    EXPECT_EQ(v[1].x, -1);                        // floor of -0.5
    EXPECT_EQ(v[1].y, 0);
    EXPECT_EQ(v[1].z, 4095);
    EXPECT_EQ(v[0].pad, 9);
    EXPECT_EQ(v[2].x, 5);                         // beyond n
    // A negative count must do nothing.
    gteMIMefunc(v, d, -3, 4096);
    EXPECT_EQ(v[0].x, 2148);
}

TEST_F(GeomVectors, Normalisation)
{
    struct Case { int32_t x, y, z; int32_t len, nx, ny, nz; } cases[] = {
        {4096, 0, 0, 4096, 4096, 0, 0}, {3, 4, 0, 5, 2457, 3276, 0}, {-3, 0, -4, 5, -2457, 0, -3276},
        {0, 0, 1, 1, 0, 0, 4096},
    };
    for (const Case &c : cases) {
        LongVector v = {c.x, c.y, c.z, 0}, out = {1, 1, 1, 77};
        EXPECT_EQ(VectorNormal(&v, &out), c.len);
        EXPECT_EQ(out.x, c.nx); EXPECT_EQ(out.y, c.ny); EXPECT_EQ(out.z, c.nz);
        ShortVector s = {(int16_t)c.x, (int16_t)c.y, (int16_t)c.z, 0}, so = {0, 0, 0, 5};
        EXPECT_EQ(VectorNormalSS(&s, &so), c.len);
        EXPECT_EQ(so.x, c.nx); EXPECT_EQ(so.z, c.nz); EXPECT_EQ(so.pad, 5);
    }
    // A zero vector has no direction: the call answers 0 and leaves the output as it was, so a
    // caller has to look at the length before using it.
    LongVector zero = {0, 0, 0, 0}, out = {11, 12, 13, 14};
    EXPECT_EQ(VectorNormal(&zero, &out), 0);
    EXPECT_EQ(out.x, 11); EXPECT_EQ(out.z, 13);
    ShortVector so = {21, 22, 23, 24};
    EXPECT_EQ(VectorNormalS(&zero, &so), 0);
    EXPECT_EQ(so.x, 21);

    // Random vectors: length estimate of the wrapped sum of squares, quotients toward zero.
    Random rnd;
    for (int i = 0; i < 500; i++) {
        LongVector v = {rnd.Range(-40000, 40000), rnd.Range(-40000, 40000), rnd.Range(-40000, 40000), 0};
        // Three squares of 40000 add up to 4800000000, more than 32 bits hold, so for long vectors
        // the length comes from a wrapped sum.
        uint32_t q = (uint32_t)((int64_t)v.x * v.x + (int64_t)v.y * v.y + (int64_t)v.z * v.z);
        int32_t len = SquareRoot0(q);
        // The reference below divides by this length.
        if (len == 0) continue;
        LongVector got;
        ASSERT_EQ(VectorNormal(&v, &got), len);
        EXPECT_EQ(got.x, Wrap32((int64_t)Wrap32((int64_t)v.x * 4096) / len));
        EXPECT_EQ(got.y, Wrap32((int64_t)Wrap32((int64_t)v.y * 4096) / len));
        ShortVector gs;
        VectorNormalS(&v, &gs);
        // The short form keeps the low 16 bits of the quotient.
        EXPECT_EQ(gs.z, Wrap16((int64_t)Wrap32((int64_t)v.z * 4096) / len));
    }
}

TEST_F(GeomVectors, ProductsSquaresAndAverages)
{
    LongVector a = {3000000, -5, 4096, 0}, b = {-7, 2000000, 4096, 0}, out;
    OuterProduct12(&a, &b, &out);
    EXPECT_EQ(out.x, FloorDiv(-5LL * 4096 - 4096LL * 2000000, 4096));
    EXPECT_EQ(out.y, FloorDiv(4096LL * -7 - 3000000LL * 4096, 4096));
    // The product 6000000000000 does not fit 32 bits, but divided by 4096 it does, so the 12 form
    // must divide before it narrows. The 0 form does not divide and keeps the low 32 bits.
    EXPECT_EQ(out.z, Wrap32(FloorDiv(3000000LL * 2000000 - 35, 4096)));
    OuterProduct0(&a, &b, &out);
    EXPECT_EQ(out.z, Wrap32(3000000LL * 2000000 - 35));
    EXPECT_EQ(out.x, -5 * 4096 - Wrap32(4096LL * 2000000));

    LongVector l = {-3, 100000, -70000, 0};
    EXPECT_EQ(Square12(&l, &out), &out);
    // The divisions round down: 9 / 4096 gives 0 and 10000000000 / 4096 gives 2441406.
    EXPECT_EQ(out.x, 0); EXPECT_EQ(out.y, 2441406); EXPECT_EQ(out.z, 1196289);
    EXPECT_EQ(Square0(&l, &out), &out);
    EXPECT_EQ(out.x, 9); EXPECT_EQ(out.y, Wrap32(10000000000LL)); EXPECT_EQ(out.z, Wrap32(4900000000LL));
    ShortVector s = {-32768, 100, -4095, 0}, so;
    SquareSL12(&s, &out);
    EXPECT_EQ(out.x, 262144); EXPECT_EQ(out.y, 2); EXPECT_EQ(out.z, 4094);
    SquareSL0(&s, &out);
    EXPECT_EQ(out.x, 1 << 30); EXPECT_EQ(out.z, 4095 * 4095);
    EXPECT_EQ(SquareSS12(&s, &so), &so);
    // The short output keeps only 16 bits, and 262144 is four times 65536, so x becomes 0.
    EXPECT_EQ(so.x, Wrap16(262144)); EXPECT_EQ(so.z, 4094);
    SquareSS0(&s, &so);
    EXPECT_EQ(so.y, 10000); EXPECT_EQ(so.z, Wrap16(4095 * 4095));

    // The 4.12 averages divide: toward zero, not toward minus infinity.
    LongVector la = {-1, 2000000000, 4096, 0}, lb = {0, 2000000000, -1, 0};
    // The weighted sum is -1; divided by 4096 toward zero it gives 0, where rounding down would
    // give -1.
    LoadAverage12(&la, &lb, 1, 0, &out);
    EXPECT_EQ(out.x, 0);
    LoadAverage12(&la, &lb, 4096, 4096, &out);
    // Two weights of 4096 add the inputs in full, and 4000000000 wraps to -294967296.
    EXPECT_EQ(out.y, Wrap32(4000000000LL));
    EXPECT_EQ(out.z, (4096 * 4096 - 4096) / 4096);
    LoadAverage0(&la, &lb, 3, -2, &out);
    // The 0 form adds the weighted values without dividing: 4096 * 3 + -1 * -2 = 12290.
    EXPECT_EQ(out.x, -3); EXPECT_EQ(out.y, Wrap32(2000000000LL)); EXPECT_EQ(out.z, 4096 * 3 + 2);
    ShortVector sa = {-1, 30000, 7, 0}, sb = {0, 30000, 7, 0};
    LoadAverageShort12(&sa, &sb, 1, 0, &so);
    EXPECT_EQ(so.x, 0);
    LoadAverageShort12(&sa, &sb, 4096, 4096, &so);
    EXPECT_EQ(so.y, Wrap16(60000));
    LoadAverageShort0(&sa, &sb, 2, 1, &so);
    // The factors add up to 3, and 90000 - 65536 = 24464 is what 16 bits keep.
    EXPECT_EQ(so.y, Wrap16(90000)); EXPECT_EQ(so.z, 21);

    uint8_t ca[4] = {255, 0, 100, 0x42}, cb[4] = {0, 255, 200, 0x43}, co[4] = {1, 2, 3, 0x99};
    LoadAverageByte(ca, cb, 2048, 2048, co);
    // Half of 255 is cut to 127, and the fourth byte is not written.
    EXPECT_EQ(co[0], 127); EXPECT_EQ(co[1], 127); EXPECT_EQ(co[2], 150); EXPECT_EQ(co[3], 0x99);
    LoadAverageByte(ca, cb, 8192, 0, co);
    // The sum is not clamped: a weight of 2.0 turns 255 into 510, whose low byte is 254.
    EXPECT_EQ(co[0], (uint8_t)510); EXPECT_EQ(co[2], 200);
}
