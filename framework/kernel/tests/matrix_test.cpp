/*
 * Checks the matrix and vector routines of the kernel against references worked out in double
 * precision. A Ref holds the expected matrix, built from a formula, from RotationRef or from
 * Product, and ExpectNear compares it element by element with the float result. Vectors are rows
 * multiplied from the left, so translations sit in the last row and a product reads left to right
 * in order of application. Inverses, normals and view matrices are also judged by what they must
 * achieve, such as m times its inverse giving the identity.
 */
#include "tessel_test.h"
#include "tesskern.h"
#include <math.h>

namespace {

// Double-precision references, row-vector convention.
struct Ref {
    double m[4][4];
};

// Walks the sixteen floats as one run starting at _11, row by row: index 6 goes to m[1][2], which
// is _23.
Ref FromMatrix(const D3DMATRIX &f)
{
    Ref r;
    for (int i = 0; i < 16; i++) {
        r.m[i / 4][i % 4] = (&f._11)[i];
    }
    return r;
}

// The sums build up in a zeroed local, so the same Ref may be passed for both arguments.
Ref Product(const Ref &first, const Ref &then)  // first applied first
{
    Ref r = {};
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++)
            for (int k = 0; k < 4; k++)
                r.m[i][j] += first.m[i][k] * then.m[k][j];
    return r;
}

Ref Identity()
{
    Ref r = {};
    for (int i = 0; i < 4; i++) r.m[i][i] = 1.0;
    return r;
}

// The sign of s fixes the turning direction: for axis 2, i is 0 and j is 1, so the row vector (1,
// 0, 0) becomes (cos, -sin, 0).
Ref RotationRef(int axis, double angle)
{
    Ref r = Identity();
    double c = cos(angle), s = sin(angle);
    int i = (axis + 1) % 3, j = (axis + 2) % 3;  // x: 1,2  y: 2,0  z: 0,1
    r.m[i][i] = c;
    r.m[i][j] = -s;
    r.m[j][i] = s;
    r.m[j][j] = c;
    return r;
}

// The tolerance is absolute, and 0 demands exact equality. A failure names the flat index: element
// 14 is row 3, column 2.
void ExpectNear(const D3DMATRIX &actual, const Ref &expected, double tolerance, const char *what)
{
    for (int i = 0; i < 16; i++) {
        EXPECT_NEAR((&actual._11)[i], expected.m[i / 4][i % 4], tolerance) << what << " element " << i;
    }
}

D3DVECTOR Vec(float x, float y, float z)
{
    D3DVECTOR v;
    v.x = x, v.y = y, v.z = z;
    return v;
}

}  // namespace

TEST(Matrices, ProjectionMatrix)
{
    // Half the angle is pi/4, where sine and cosine are equal, so this case can't tell them apart;
    // the second set can. The depth scale is 0.70710677 / (1 - 1/100) = 0.71424925.
    D3DMATRIX p = ProjectionMatrix(1.0f, 100.0f, (float)M_PI / 2);
    Ref expected = {};
    expected.m[0][0] = expected.m[1][1] = expected.m[2][3] = 0.70710677;
    expected.m[2][2] = 0.71424925;
    expected.m[3][2] = -0.71424925;
    ExpectNear(p, expected, 1e-7, "near 1 far 100 fov pi/2");

    // Another set against the formula in double.
    double n = 0.5, f = 3000, fov = 1.1;
    p = ProjectionMatrix((float)n, (float)f, (float)fov);
    expected = {};
    // With w = s * z, this q maps depth n to 0 and depth f to 1: at z = f, q * (f - n) equals s *
    // f.
    double s = sin(fov / 2), q = s / (1 - n / f);
    expected.m[0][0] = expected.m[1][1] = cos(fov / 2);
    expected.m[2][3] = s;
    expected.m[2][2] = q;
    expected.m[3][2] = -q * n;
    ExpectNear(p, expected, 1e-6, "near 0.5 far 3000");
}

TEST(Matrices, ViewMatrix)
{
    D3DVECTOR from = Vec(0, 0, -10), at = Vec(0, 0, 0), up = Vec(0, 1, 0);
    Ref expected = Identity();
    // The eye at z = -10 has to land on the origin, so everything moves by +10.
    expected.m[3][2] = 10;
    ExpectNear(ViewMatrix(&from, &at, &up, 0.0f), expected, 1e-6, "looking down +z");

    // A general eye with roll: the view maps the eye to the origin and the
    // target onto the +z axis, then rolls about z.
    from = Vec(3, 4, -5), at = Vec(-1, 2, 6), up = Vec(0.2f, 1, 0.1f);
    double roll = 0.4;
    D3DMATRIX view = ViewMatrix(&from, &at, &up, (float)roll);
    D3DMATRIX plain = ViewMatrix(&from, &at, &up, 0.0f);
    // Roll is a separate turn applied after the plain view, and by the negative angle in the sense
    // of RotationRef.
    ExpectNear(view, Product(FromMatrix(plain), RotationRef(2, -roll)), 1e-5, "rolled view");

    D3DVECTOR eye, target;
    TransformVector(&eye, &from, &plain);
    TransformVector(&target, &at, &plain);
    // The target minus the eye is (-4, -2, 11), so the length is the root of 141, about 11.87.
    double distance = sqrt(4.0 * 4 + 2 * 2 + 11 * 11);
    EXPECT_NEAR(eye.x, 0, 1e-5);
    EXPECT_NEAR(eye.y, 0, 1e-5);
    EXPECT_NEAR(eye.z, 0, 1e-5);
    EXPECT_NEAR(target.x, 0, 1e-5);
    EXPECT_NEAR(target.y, 0, 1e-5);
    EXPECT_NEAR(target.z, distance, 1e-4);
    // The rotation part is orthonormal.
    Ref r = FromMatrix(plain);
    for (int a = 0; a < 3; a++) {
        for (int b = 0; b < 3; b++) {
            double dot = 0;
            for (int k = 0; k < 3; k++) dot += r.m[a][k] * r.m[b][k];
            EXPECT_NEAR(dot, a == b ? 1.0 : 0.0, 1e-6);
        }
    }
}

TEST(Matrices, BuildersAndProducts)
{
    const double angle = 0.7;
    ExpectNear(RotateXMatrix((float)angle), RotationRef(0, angle), 1e-7, "x");
    ExpectNear(RotateYMatrix((float)angle), RotationRef(1, angle), 1e-7, "y");
    ExpectNear(RotateZMatrix((float)angle), RotationRef(2, angle), 1e-7, "z");
    Ref t = Identity();
    t.m[3][0] = 1.5, t.m[3][1] = -2, t.m[3][2] = 7;
    // These numbers are exact in float, so the tolerance can be zero; the scale factors below are
    // too.
    ExpectNear(TranslateMatrix(1.5f, -2, 7), t, 0, "translate");
    Ref s = Identity();
    s.m[0][0] = 2, s.m[1][1] = -3, s.m[2][2] = 0.25;
    ExpectNear(ScaleMatrix(2, -3, 0.25f), s, 0, "scale");

    // MatrixMult(a, b): b first, then a.
    D3DMATRIX rz = RotateZMatrix((float)angle), tr = TranslateMatrix(1, 0, 0), out;
    EXPECT_EQ(MatrixMult(&rz, &tr, &out), &out);
    Ref translateThenRotate = Product(FromMatrix(tr), FromMatrix(rz));
    ExpectNear(out, translateThenRotate, 1e-7, "rotate after translate");
    D3DVECTOR origin = Vec(0, 0, 0), moved;
    // The order shows in the result: the origin first moves to (1, 0, 0) and is then turned to
    // (cos, -sin, 0). Turning first would leave it at (1, 0, 0).
    TransformVector(&moved, &origin, &out);
    EXPECT_NEAR(moved.x, cos(angle), 1e-6);
    EXPECT_NEAR(moved.y, -sin(angle), 1e-6);

    // The shared constants stay as they are.
    ExpectNear(*IdentityMatrix(), Identity(), 0, "identity");
    ExpectNear(*ZeroMatrix(), Ref{}, 0, "zero");
}

TEST(Matrices, InverseAndTranspose)
{
    D3DMATRIX out;
    D3DMATRIX t = TranslateMatrix(1, 2, 3);
    EXPECT_EQ(MatrixInverse(&out, &t), &out);
    ExpectNear(out, FromMatrix(TranslateMatrix(-1, -2, -3)), 1e-7, "inverse translate");

    // Needs row interchanges: a zero leading element and rows of mixed scale.
    const float values[16] = {0, 2, 1, 0, 1e3f, 1, 0, 0, 3, 0.5f, 4, 1, 2, -1, 5, 2};
    D3DMATRIX m;
    memcpy(&m._11, values, sizeof values);
    MatrixInverse(&out, &m);
    Ref product = Product(FromMatrix(m), FromMatrix(out));
    // The product is passed as the expected side because only that side takes a Ref; the
    // comparison is symmetric.
    ExpectNear(*IdentityMatrix(), product, 1e-5, "m . inverse");

    D3DMATRIX transposed;
    MatrixTranspose(&transposed, &m);
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++) EXPECT_EQ(MATRIX_AT(transposed, r, c), MATRIX_AT(m, c, r));
    // Source and destination are the same matrix, so each pair must be swapped without losing a
    // value. Nothing is calculated, which is why the bytes must match m exactly.
    MatrixTranspose(&transposed, &transposed);  // in place
    EXPECT_EQ(memcmp(&transposed, &m, sizeof m), 0);

    // A singular matrix is not reported: the result is infinite or huge.
    D3DMATRIX singular = *ZeroMatrix();
    MatrixInverse(&out, &singular);
    // A NaN also passes, as it isn't finite. Callers get no error and must judge the values
    // themselves.
    EXPECT_TRUE(!std::isfinite(out._11) || fabs(out._11) > 1e10) << out._11;
}

TEST(Matrices, TransformVectorAndNormal)
{
    D3DMATRIX scale = ScaleMatrix(2, 2, 2);
    D3DVECTOR v = Vec(1, 2, 3), out;
    TransformVector(&out, &v, &scale);
    EXPECT_FLOAT_EQ(out.x, 2);
    EXPECT_FLOAT_EQ(out.y, 4);
    EXPECT_FLOAT_EQ(out.z, 6);

    // A projective weight divides the point.
    D3DMATRIX p = ProjectionMatrix(1, 100, (float)M_PI / 2);
    D3DVECTOR point = Vec(1, 1, 10);
    TransformVector(&out, &point, &p);
    // The weight is z times the [2][3] element, about 7.07, so x comes out as 0.1 and z as about
    // 0.909.
    double w = 10 * 0.70710677;
    EXPECT_NEAR(out.x, 0.70710677 / w, 1e-6);
    EXPECT_NEAR(out.z, (10 * 0.71424925 - 0.71424925) / w, 1e-6);

    // Normals go through the inverse transpose: a plane x + y = c stays
    // perpendicular to its normal under a non-uniform scale and a rotation.
    D3DMATRIX squash = ScaleMatrix(1, 4, 1), turn = RotateZMatrix(0.3f), both;
    MatrixMult(&turn, &squash, &both);
    D3DVECTOR n = Vec(1, 1, 0), tn;
    EXPECT_EQ(TransformNormal(&tn, &n, &both), &tn);
    D3DVECTOR a = Vec(1, 0, 0), b = Vec(0, 1, 0), ta, tb;  // two points of x + y = 1
    TransformVector(&ta, &a, &both);
    TransformVector(&tb, &b, &both);
    // The edge between the two moved points must stay at right angles to the moved normal. Before
    // the turn the edge is (-1, 4) and the correct normal (1, 0.25), giving -1 + 1 = 0; a normal
    // scaled like a point would be (1, 4), giving 15.
    double along = (tb.x - ta.x) * tn.x + (tb.y - ta.y) * tn.y + (tb.z - ta.z) * tn.z;
    EXPECT_NEAR(along, 0, 1e-6);
    // A zero normal would pass the check above, so its length is tested too.
    EXPECT_GT(tn.x * tn.x + tn.y * tn.y, 0.01);
}
