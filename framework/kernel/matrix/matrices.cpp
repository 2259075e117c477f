// Matrices built from parameters: projection, view, rotations, translation,
// scale.  Each starts from a copy of the shared zero or identity matrix.
#include "kernel.h"
#include <math.h>

// Builds 4x4 float matrices for row vectors, with translation in the last row. The builders copy
// one of two shared constants and overwrite the entries that differ, so InitMatrices has to run
// before any of them. ViewMatrix also draws on RotateZMatrix and MatrixMult when a roll is asked
// for. Results are returned by value, whereas ZeroMatrix and IdentityMatrix hand out pointers to
// the shared constants.
static D3DMATRIX Zero;
static D3DMATRIX Identity;

void InitMatrices()
{
    // Both matrices are walked as 16 consecutive floats; the indices 0, 5, 10 and 15, which divide
    // by 5, form the diagonal.
    for (int i = 0; i < 16; i++) {
        (&Zero._11)[i] = 0.0f;
        (&Identity._11)[i] = (i % 5 == 0) ? 1.0f : 0.0f;
    }
}

extern "C" const D3DMATRIX *TESSEL_API ZeroMatrix(void)
{
    return &Zero;
}

extern "C" const D3DMATRIX *TESSEL_API IdentityMatrix(void)
{
    return &Identity;
}

extern "C" D3DMATRIX TESSEL_API ProjectionMatrix(float nearPlane, float farPlane, float fov)
{
    float c = (float)cos(fov / 2.0);
    float s = (float)sin(fov / 2.0);
    // Depth runs from 0 at the near plane to 1 at the far plane after the divide by w. With near 1
    // and far 5, q is 1.25s, so z = 5 gives 6.25s - 1.25s = 5s over w = 5s. The planes must differ
    // and the far one must not be 0.
    float q = s / (1.0f - nearPlane / farPlane);
    D3DMATRIX m = Zero;
    MATRIX_AT(m, 0, 0) = c;
    MATRIX_AT(m, 1, 1) = c;
    MATRIX_AT(m, 2, 2) = q;
    MATRIX_AT(m, 2, 3) = s;
    MATRIX_AT(m, 3, 2) = -q * nearPlane;
    return m;
}

static D3DVECTOR Vector(float x, float y, float z)
{
    D3DVECTOR v;
    v.x = x;
    v.y = y;
    v.z = z;
    return v;
}

static D3DVECTOR Normalised(D3DVECTOR v)
{
    float length = (float)sqrt((double)(v.x * v.x + v.y * v.y + v.z * v.z));
    return Vector(v.x / length, v.y / length, v.z / length);
}

static D3DVECTOR Cross(const D3DVECTOR &a, const D3DVECTOR &b)
{
    return Vector(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

static float Dot(const D3DVECTOR &a, const D3DVECTOR &b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

extern "C" D3DMATRIX TESSEL_API ViewMatrix(const D3DVECTOR *from, const D3DVECTOR *at, const D3DVECTOR *up,
                                           float roll)
{
    // The two points must differ, and up must not be parallel to the line between them, because
    // Normalised divides by the length.
    D3DVECTOR dir = Normalised(Vector(at->x - from->x, at->y - from->y, at->z - from->z));
    D3DVECTOR right = Normalised(Cross(*up, dir));
    D3DVECTOR upward = Normalised(Cross(dir, right));

    D3DMATRIX view = Identity;
    const D3DVECTOR *axes[3] = {&right, &upward, &dir};
    for (int c = 0; c < 3; c++) {
        MATRIX_AT(view, 0, c) = axes[c]->x;
        MATRIX_AT(view, 1, c) = axes[c]->y;
        MATRIX_AT(view, 2, c) = axes[c]->z;
        // The last row moves the viewpoint to the origin, measured along each of the new axes.
        MATRIX_AT(view, 3, c) = -Dot(*from, *axes[c]);
    }
    if (roll == 0.0f) {
        return view;
    }
    D3DMATRIX rolled;
    D3DMATRIX rotation = RotateZMatrix(-roll);
    // MatrixMult puts its second argument on the left, so this is view times rotation and the roll
    // acts after the view.
    MatrixMult(&rotation, &view, &rolled);
    return rolled;
}

// The identity with the 2x2 rotation c, -s / s, c at rows and columns i, j.
static D3DMATRIX Rotation(float angle, int i, int j)
{
    float c = (float)cos((double)angle);
    float s = (float)sin((double)angle);
    D3DMATRIX m = Identity;
    MATRIX_AT(m, i, i) = c;
    MATRIX_AT(m, i, j) = -s;
    MATRIX_AT(m, j, i) = s;
    MATRIX_AT(m, j, j) = c;
    return m;
}

extern "C" D3DMATRIX TESSEL_API RotateXMatrix(float angle)
{
    return Rotation(angle, 1, 2);
}

extern "C" D3DMATRIX TESSEL_API RotateYMatrix(float angle)
{
    // The index order 2, 0 puts -s at row 2, column 0, the reverse of the sign placement that 0, 2
    // would give.
    return Rotation(angle, 2, 0);
}

extern "C" D3DMATRIX TESSEL_API RotateZMatrix(float angle)
{
    return Rotation(angle, 0, 1);
}

extern "C" D3DMATRIX TESSEL_API TranslateMatrix(float dx, float dy, float dz)
{
    D3DMATRIX m = Identity;
    MATRIX_AT(m, 3, 0) = dx;
    MATRIX_AT(m, 3, 1) = dy;
    MATRIX_AT(m, 3, 2) = dz;
    return m;
}

extern "C" D3DMATRIX TESSEL_API ScaleMatrix(float sx, float sy, float sz)
{
    D3DMATRIX m = Identity;
    MATRIX_AT(m, 0, 0) = sx;
    MATRIX_AT(m, 1, 1) = sy;
    MATRIX_AT(m, 2, 2) = sz;
    return m;
}
