// Fixed-point rotation matrices and the oblique projection of 3D sprites.
#include "kernel.h"
#include <math.h>
#include <string.h>

static const double DegreesToRadians = 3.14159265358979323846 / 180.0;

typedef double Matrix3[3][3];

// out must be a different array from a and b, because their elements are still read after the
// first ones of out are written.
static void Multiply(const Matrix3 a, const Matrix3 b, Matrix3 out)
{
    for (int r = 0; r < 3; r++) {
        for (int c = 0; c < 3; c++) {
            out[r][c] = a[r][0] * b[0][c] + a[r][1] * b[1][c] + a[r][2] * b[2][c];
        }
    }
}

extern "C" int TESSEL_API CreateRotationMatrix(FixedMatrix3 *m, float ax, float ay, float az, float scale,
                                               int32_t order)
{
    // Fixed point with 13 fraction bits: a scale of 1 makes 8192 stand for 1.0.
    float S = scale * 8192.0f;
    double cx = cos(ax * DegreesToRadians), sx = sin(ax * DegreesToRadians);
    double cy = cos(ay * DegreesToRadians), sy = sin(ay * DegreesToRadians);
    double cz = cos(az * DegreesToRadians), sz = sin(az * DegreesToRadians);
    const Matrix3 rx = {{1, 0, 0}, {0, cx, -sx}, {0, sx, cx}};
    const Matrix3 ry = {{cy, 0, sy}, {0, 1, 0}, {-sy, 0, cy}};
    const Matrix3 rz = {{cz, -sz, 0}, {sz, cz, 0}, {0, 0, 1}};
    // The three octal digits name the factors from left to right.
    const double (*first)[3], (*second)[3], (*third)[3];
    switch (order) {
    case ROTATE_ZXY: first = rz, second = rx, third = ry; break;
    case ROTATE_ZYX: first = rz, second = ry, third = rx; break;
    case ROTATE_XZY: first = rx, second = rz, third = ry; break;
    case ROTATE_YZX: first = ry, second = rz, third = rx; break;
    case ROTATE_YXZ: first = ry, second = rx, third = rz; break;
    default: first = rx, second = ry, third = rz; break;
    }
    Matrix3 partial, product;
    Multiply(first, second, partial);
    Multiply(partial, third, product);
    for (int r = 0; r < 3; r++) {
        for (int c = 0; c < 3; c++) {
            // The product is stored transposed, so row r of m tells where the sprite's axis r
            // goes: its x, y and depth parts, as StepsOf reads them. The cast drops fractions
            // toward zero.
            m->e[3 * r + c] = (int32_t)(S * product[c][r]);
        }
    }
    return 1;
}

extern "C" int TESSEL_API SetRotationMatrix(FixedMatrix3 *m, float e0, float e1, float e2, float e3, float e4,
                                            float e5, float e6, float e7, float e8)
{
    const float e[9] = {e0, e1, e2, e3, e4, e5, e6, e7, e8};  // column by column
    for (int r = 0; r < 3; r++) {
        for (int c = 0; c < 3; c++) {
            m->e[3 * r + c] = (int32_t)(e[3 * c + r] * 8192.0f);
        }
    }
    return 1;
}

// One of dx, dy, dz by two flag bits (the lower one first), else dz.
static double Pick(int32_t flags, int bit, double dx, double dy, double dz, int *axis)
{
    if (flags & (1 << bit)) {
        *axis = 0;
        return dx;
    }
    if (flags & (2 << bit)) {
        *axis = 1;
        return dy;
    }
    *axis = 2;
    return dz;
}

// The direction becomes the last row of M, whichever branch builds it; the roll then turns the
// other two rows about it.
extern "C" int TESSEL_API CreateRotationMatrixD(FixedMatrix3 *m, float dx, float dy, float dz, float roll,
                                                float scale, int32_t flags)
{
    double length = sqrt((double)dx * dx + (double)dy * dy + (double)dz * dz);
    // A zero vector gives no direction, so the result is the identity, with scale, roll and flags
    // left out. Indexes 0, 4 and 8 are the diagonal.
    if (length == 0) {
        for (int i = 0; i < 9; i++) {
            m->e[i] = i % 4 == 0 ? 8192 : 0;
        }
        return 1;
    }
    int ia, ib, ic;
    // Each pick has its own two bits, three apart. Flags 0x11 give a = dx, b = dy and, with
    // neither bit of c set, c = dz. The three axes must differ for p below to be a permutation.
    double a = Pick(flags, 0, dx, dy, dz, &ia);
    double b = Pick(flags, 3, dx, dy, dz, &ib);
    double c = Pick(flags, 6, dx, dy, dz, &ic);
    if (flags & 0x200) {
        // A negative length turns the direction round in the division below.
        length = -length;
    }
    double turn = roll;
    if (flags & 0x800) {
        turn += 180;
    }
    a /= length, b /= length, c /= length;

    // The general form with k = sqrt(1 - b*b), written out where a division
    // by zero would occur.
    Matrix3 M;
    if (b == 0) {
        const Matrix3 t = {{a, 0, -c}, {0, 1, 0}, {c, 0, a}};
        memcpy(M, t, sizeof M);
    } else if (c == 0) {
        // A direction with a = c = 0 also comes here, since c is tested before a; it takes the
        // positive matrix and is not divided by k = 0.
        const Matrix3 negative = {{-1, 0, 0}, {0, -a, b}, {0, b, a}};
        const Matrix3 positive = {{1, 0, 0}, {0, a, -b}, {0, b, a}};
        memcpy(M, a < 0 ? negative : positive, sizeof M);
    } else if (a == 0) {
        const Matrix3 behind = {{0, 0, 1}, {b, -c, 0}, {c, b, 0}};
        const Matrix3 ahead = {{0, 0, -1}, {-b, c, 0}, {c, b, 0}};
        memcpy(M, c <= 0 ? behind : ahead, sizeof M);
    } else {
        double k = cos(asin(b));
        const Matrix3 t = {{a / k, 0, -c / k}, {-b * c / k, k, -a * b / k}, {c, b, a}};
        memcpy(M, t, sizeof M);
    }
    if (turn != 0) {
        double cr = cos(turn * DegreesToRadians), sr = sin(turn * DegreesToRadians);
        // Only rows 0 and 1 are mixed. Both old values are kept, as row 1 still needs row0 after
        // M[0][i] has been overwritten.
        for (int i = 0; i < 3; i++) {
            double row0 = M[0][i], row1 = M[1][i];
            M[0][i] = row0 * cr + row1 * sr;
            M[1][i] = row1 * cr - row0 * sr;
        }
    }
    // Row and column 0 of m belong to the axis that gave c, 1 to b, 2 to a.
    const int p[3] = {ic, ib, ia};
    float e[9];
    for (int r = 0; r < 3; r++) {
        for (int col = 0; col < 3; col++) {
            // Column by column, the order SetRotationMatrix takes; it applies the factor 8192
            // itself, so only scale is multiplied in here.
            e[3 * col + r] = scale * (float)M[p[r]][p[col]];
        }
    }
    return SetRotationMatrix(m, e[0], e[1], e[2], e[3], e[4], e[5], e[6], e[7], e[8]);
}

extern "C" void TESSEL_API SetProjection(SpriteProjection *p, float a, float b, int32_t flags)
{
    if (flags) {
        // Here a is an angle, in radians with 0x100 and otherwise in degrees, and b a length
        // capped at 1. For a = 60 degrees and b = 0.5, p0 is about 2048 and p1 about 3547.
        double share = b > 1.0f ? 1.0 : b;
        double angle = flags & 0x100 ? a : a * DegreesToRadians;
        p->p0 = (int32_t)(cos(angle) * share * 8192);
        p->p1 = (int32_t)(sin(angle) * share * 8192);
        return;
    }
    p->p0 = (int32_t)(a * 8192.0f);
    p->p1 = (int32_t)(b * 8192.0f);
    // 8192 means a whole pixel of shift for each unit of depth, the most that is let through.
    if (p->p0 > 8192) {
        p->p0 = 8192;
    }
    if (p->p1 > 8192) {
        p->p1 = 8192;
    }
}
