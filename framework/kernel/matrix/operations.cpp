// Products, inverse, transpose and transforms of 4x4 float matrices.
#include "kernel.h"
#include <math.h>
#include <string.h>

// Multiplies, transposes and inverts 4x4 float matrices and applies them to row vectors.
// MatrixMult computes b times a, so for a row vector b acts first; it clears out before reading
// the operands, so out must not be either of them. MatrixInverse factors a copy once with
// Decompose and then calls Substitute for each column of the identity. TransformNormal chains the
// inverse, the transpose and TransformVector.
extern "C" D3DMATRIX *TESSEL_API MatrixMult(const D3DMATRIX *a, const D3DMATRIX *b, D3DMATRIX *out)
{
    *out = *ZeroMatrix();
    for (int r = 0; r < 4; r++) {
        for (int c = 0; c < 4; c++) {
            // Each product in double, the running sum kept as a float.
            for (int k = 0; k < 4; k++) {
                MATRIX_AT(*out, r, c) =
                    (float)(MATRIX_AT(*out, r, c) + (double)MATRIX_AT(*b, r, k) * MATRIX_AT(*a, k, c));
            }
        }
    }
    return out;
}

extern "C" D3DMATRIX *TESSEL_API MatrixTranspose(D3DMATRIX *out, const D3DMATRIX *m)
{
    // The result is built in a local, so out may be the same matrix as m, as TransformNormal
    // needs.
    D3DMATRIX t;
    for (int r = 0; r < 4; r++) {
        for (int c = 0; c < 4; c++) {
            MATRIX_AT(t, c, r) = MATRIX_AT(*m, r, c);
        }
    }
    *out = t;
    return out;
}

// Crout's LU decomposition with partial pivoting and implicit row scaling,
// in place; order[] receives the row interchanges.
static void Decompose(float lu[4][4], int order[4])
{
    const float tiny = 1.0e-20f;
    // Holds the reciprocal of each row's largest entry, so that pivots are compared relative to
    // their own row rather than by raw size.
    float scale[4];
    for (int i = 0; i < 4; i++) {
        float big = 0.0f;
        for (int j = 0; j < 4; j++) {
            big = fmaxf(big, fabsf(lu[i][j]));
        }
        scale[i] = 1.0f / big;  // a zero row gives infinity: nothing reports it
    }
    for (int j = 0; j < 4; j++) {
        // Entries above the diagonal are finished first, because the sums for the rest of the
        // column use them.
        for (int i = 0; i < j; i++) {
            float sum = lu[i][j];
            for (int k = 0; k < i; k++) {
                sum -= lu[i][k] * lu[k][j];
            }
            lu[i][j] = sum;
        }
        float big = 0.0f;
        int pivot = j;
        for (int i = j; i < 4; i++) {
            float sum = lu[i][j];
            for (int k = 0; k < j; k++) {
                sum -= lu[i][k] * lu[k][j];
            }
            lu[i][j] = sum;
            float merit = scale[i] * fabsf(sum);
            if (merit >= big) {  // a later row wins a tie
                big = merit;
                pivot = i;
            }
        }
        if (pivot != j) {
            for (int k = 0; k < 4; k++) {
                float swap = lu[pivot][k];
                lu[pivot][k] = lu[j][k];
                lu[j][k] = swap;
            }
            // Row j's factor follows its row to the new place. The pivot row's own factor is
            // dropped, since that row is not a candidate again.
            scale[pivot] = scale[j];
        }
        order[j] = pivot;
        // A zero pivot is replaced by a tiny number so that the divisions go on; a singular matrix
        // thus yields huge values and no error.
        if (lu[j][j] == 0.0f) {
            lu[j][j] = tiny;
        }
        if (j != 3) {
            float divisor = 1.0f / lu[j][j];
            for (int i = j + 1; i < 4; i++) {
                // The multipliers are stored below the diagonal, where the lower factor's diagonal
                // of ones is implied and takes no space.
                lu[i][j] *= divisor;
            }
        }
    }
}

// Solves lu . x = b in place by forward and back substitution.
static void Substitute(float lu[4][4], const int order[4], float b[4])
{
    // Marks the first nonzero entry so that leading zeros cost no work. For the column 0, 0, 1, 0
    // without interchanges, first becomes 2 and only row 3 subtracts anything.
    int first = -1;
    for (int i = 0; i < 4; i++) {
        int row = order[i];
        float sum = b[row];
        // Replays the interchanges of Decompose on the right-hand side, one per row and in the
        // same order.
        b[row] = b[i];
        if (first >= 0) {
            for (int j = first; j < i; j++) {
                sum -= lu[i][j] * b[j];
            }
        } else if (sum != 0.0f) {
            first = i;
        }
        b[i] = sum;
    }
    // Back substitution runs upward, because each row needs the unknowns below it already solved.
    for (int i = 3; i >= 0; i--) {
        float sum = b[i];
        for (int j = i + 1; j < 4; j++) {
            sum -= lu[i][j] * b[j];
        }
        b[i] = sum / lu[i][i];
    }
}

extern "C" D3DMATRIX *TESSEL_API MatrixInverse(D3DMATRIX *out, const D3DMATRIX *m)
{
    float lu[4][4];
    int order[4];
    memcpy(lu, &m->_11, sizeof lu);
    Decompose(lu, order);
    for (int c = 0; c < 4; c++) {
        float column[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        column[c] = 1.0f;
        Substitute(lu, order, column);
        for (int r = 0; r < 4; r++) {
            // Since m was copied into lu beforehand, writing here cannot disturb the input even
            // when out and m are the same.
            MATRIX_AT(*out, r, c) = column[r];
        }
    }
    return out;
}

extern "C" void TESSEL_API TransformVector(D3DVECTOR *out, const D3DVECTOR *v, const D3DMATRIX *m)
{
    float p[4] = {v->x, v->y, v->z, 1.0f};
    float q[4];
    for (int c = 0; c < 4; c++) {
        q[c] = p[0] * MATRIX_AT(*m, 0, c) + p[1] * MATRIX_AT(*m, 1, c) + p[2] * MATRIX_AT(*m, 2, c) +
               p[3] * MATRIX_AT(*m, 3, c);
    }
    // Divides by the fourth component, which must not be 0. It is 1 for rotations, scales and
    // translations: (1, 2, 3) moved by (10, 0, 0) gives (11, 2, 3).
    out->x = q[0] / q[3];
    out->y = q[1] / q[3];
    out->z = q[2] / q[3];
}

extern "C" D3DVECTOR *TESSEL_API TransformNormal(D3DVECTOR *out, const D3DVECTOR *n, const D3DMATRIX *m)
{
    D3DMATRIX inverse;
    MatrixInverse(&inverse, m);
    MatrixTranspose(&inverse, &inverse);
    TransformVector(out, n, &inverse);
    return out;
}
