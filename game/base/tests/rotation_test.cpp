// SinCosTable and the rotation and direction routines over it.
#include "tessel_test.h"
#include "base/rotation.h"
#include <math.h>

namespace {

// Checks fixed-point rotation code in which a full turn is 4096 and the factor 1.0 is also 4096.
// The suite set-up prepares the geometry library and fills SinCosTable once, before any test,
// since the routines under test read their sines and cosines from it. Expected results come from
// the library's own rsin and rcos, from a floating-point matrix product, or from quarter turns
// worked out by hand. Rounding is pinned down too, because the routines differ in it.
class Rotations : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        InitGeom();
        FillSinCosTable();
    }
};

}  // namespace

TEST_F(Rotations, TableHoldsCosineHighAndSineLow)
{
    EXPECT_EQ(SinCosTable[0], 0x10000000u);     // cos 4096, sin 0
    EXPECT_EQ(SinCosTable[1024], 0x00001000u);  // cos 0, sin 4096
    EXPECT_EQ(SinCosTable[2048], 0xF0000000u);  // cos -4096, sin 0
    EXPECT_EQ(SinCosTable[3072], 0x0000F000u);  // cos 0, sin -4096
    for (int32_t angle = 0; angle < 4096; angle += 7) {
        EXPECT_EQ(TableSin(angle), rsin(angle)) << angle;
        EXPECT_EQ(TableCos(angle), rcos(angle)) << angle;
    }
    // Masking also handles negative angles: -1024 becomes 3072, whose cosine is 0.
    EXPECT_EQ(TableSin(4096 + 1024), 4096);  // only the low 12 bits count
    EXPECT_EQ(TableCos(-1024), 0);
}

TEST_F(Rotations, MatrixIsRotationXThenYThenZ)
{
    const int angles[][3] = {{0, 0, 0}, {1024, 0, 0}, {0, 1024, 0}, {0, 0, 1024}, {300, 1500, 3900},
                             {2048, 700, 100}, {4000, 4095, 1}, {-500, 2222, 3333}};
    for (auto &a : angles) {
        GeomMatrix m = {};
        m.t[1] = 1234;
        MakeRotMatrix(a[0], a[1], a[2], &m);
        double r[3][3], t = 2 * 3.14159265358979323846 / 4096;
        double cx = cos(a[0] * t), sx = sin(a[0] * t), cy = cos(a[1] * t), sy = sin(a[1] * t), cz = cos(a[2] * t),
               sz = sin(a[2] * t);
        double rx[3][3] = {{1, 0, 0}, {0, cx, -sx}, {0, sx, cx}};
        double ry[3][3] = {{cy, 0, sy}, {0, 1, 0}, {-sy, 0, cy}};
        double rz[3][3] = {{cz, -sz, 0}, {sz, cz, 0}, {0, 0, 1}};
        double xy[3][3] = {};
        // The reference is built as (X times Y) times Z; another order would give a different
        // matrix for the mixed angles.
        for (int i = 0; i < 3; i++)
            for (int j = 0; j < 3; j++)
                for (int k = 0; k < 3; k++) xy[i][j] += rx[i][k] * ry[k][j];
        for (int i = 0; i < 3; i++) {
            for (int j = 0; j < 3; j++) {
                r[i][j] = 0;
                for (int k = 0; k < 3; k++) r[i][j] += xy[i][k] * rz[k][j];
                // Four units in 4096 are allowed for the rounding of the integer products.
                EXPECT_NEAR(m.m[i][j], r[i][j] * 4096, 4.0) << a[0] << " " << a[1] << " " << a[2] << " [" << i << "][" << j << "]";
            }
        }
        EXPECT_EQ(m.t[1], 1234);  // the translation is not touched
    }
    GeomMatrix quarter = {};
    MakeRotMatrix(0, 1024, 0, &quarter);
    const int16_t exact[3][3] = {{0, 0, 4096}, {0, 4096, 0}, {-4096, 0, 0}};
    EXPECT_EQ(memcmp(quarter.m, exact, sizeof exact), 0);
}

TEST_F(Rotations, Directions)
{
    LongVector v = {1, 2, 3, 4};
    // x receives sine times length and z cosine times length, both still scaled by 4096.
    RotateByAngle(&v, 1024, 5);
    EXPECT_EQ(v.x, 5 * 4096);
    EXPECT_EQ(v.y, 2);  // kept
    EXPECT_EQ(v.z, 0);
    RotateByAngle(&v, 2048, -3);
    EXPECT_EQ(v.x, 0);
    EXPECT_EQ(v.z, 3 * 4096);

    // A quarter turn upward: x = z = 0, y = length x 4096.
    RotateByAngles(&v, 700, 1024, 9);
    EXPECT_EQ(v.x, 0);
    EXPECT_EQ(v.y, 9 * 4096);
    EXPECT_EQ(v.z, 0);
    // cos(512) x sin(3584) / 4096 = 2896 x -2896 / 4096 = -2047.55: truncated, not floored.
    RotateByAngles(&v, 3584, 512, 1);
    EXPECT_EQ(v.x, -2047);
    EXPECT_EQ(v.y, 2896);
    EXPECT_EQ(v.z, 2047);
    RotateByAngles(&v, 3584, 512, 10);
    // The product of the two table values is truncated before the length is applied: -2047 * 10.
    // Multiplying first would give -20475.
    EXPECT_EQ(v.x, -20470);
}

TEST_F(Rotations, ScaleMultipliesColumns)
{
    GeomMatrix m = {{{4096, 100, 0}, {100, 4096, -1}, {0, 0, 4096}}, 0, {7, 8, 9}};
    ShortVector scale = {8192, 2048, -4096, 0};
    ScaleMatrixColumns(&m, &scale);
    // Column j is scaled by component j: the 100 in row 0 is halved to 50, the 100 in row 1
    // doubled to 200. Scaling by rows would swap these.
    const int16_t expected[3][3] = {{8192, 50, 0}, {200, 2048, 1}, {0, 0, -4096}};
    EXPECT_EQ(memcmp(m.m, expected, sizeof expected), 0);
    ShortVector half = {2048, 2048, 2048, 0};
    GeomMatrix odd = {{{-1, 3, 0}, {0, 0, 0}, {0, 0, 0}}, 0, {0, 0, 0}};
    ScaleMatrixColumns(&odd, &half);
    // -1 * 2048 is -0.5 in this scale; a division would give 0.
    EXPECT_EQ(odd.m[0][0], -1);  // arithmetic shift: the floor
    EXPECT_EQ(odd.m[0][1], 1);
    EXPECT_EQ(odd.t[2], 0);
}

TEST_F(Rotations, VectorRotatedWithWideSums)
{
    int16_t angles[3] = {0, 1024, 0};
    int32_t in[3] = {1 << 20, 5, -7}, out[3];
    RotateVectorByAngles(angles, in, out);
    EXPECT_EQ(out[0], -7);
    EXPECT_EQ(out[1], 5);
    EXPECT_EQ(out[2], -(1 << 20));
    const int16_t current[3][3] = {{0, 0, 4096}, {0, 4096, 0}, {-4096, 0, 0}};
    // Callers lose whatever rotation was current before the call.
    EXPECT_EQ(memcmp(GeomRotTrans.m, current, sizeof current), 0);  // made the current rotation

    int16_t none[3] = {0, 0, 4096};
    // Angle 4096 is a whole turn, so the values must come back unchanged. 0x40000000 * 4096 is 2
    // to the 42nd, which needs sums wider than 32 bits.
    int32_t big[3] = {0x40000000, -0x40000000, 0x3FFFFFFF}, same[3];
    RotateVectorByAngles(none, big, same);
    EXPECT_EQ(same[0], 0x40000000);
    EXPECT_EQ(same[1], -0x40000000);
    EXPECT_EQ(same[2], 0x3FFFFFFF);
}
