// The sine and cosine table and the rotations and directions over it.
#include "base/rotation.h"

// Builds rotation matrices and direction vectors from one packed sine and cosine table.
// FillSinCosTable must run before the rest, since an unfilled table reads as sine and cosine 0 and
// gives zero matrices and directions.
uint32_t SinCosTable[SIN_COS_STEPS];

void FillSinCosTable()
{
    for (int32_t i = 0; i < SIN_COS_STEPS; i++) {
        // The mask stops a negative sine's sign bits from overwriting the cosine half: -1 must go
        // in as 0xFFFF.
        SinCosTable[i] = (uint32_t)rcos(i) << 16 | ((uint32_t)rsin(i) & 0xFFFF);
    }
}

// The shift rounds down, so -1 times 1 gives -1, not 0.
static int32_t Mul12(int32_t a, int32_t b) { return (a * b) >> 12; }

void MakeRotMatrix(int32_t x, int32_t y, int32_t z, GeomMatrix *out)
{
    int32_t cx = TableCos(x), sx = TableSin(x);
    int32_t cy = TableCos(y), sy = TableSin(y);
    int32_t cz = TableCos(z), sz = TableSin(z);
    int32_t sxsy = Mul12(sx, sy), cxsy = Mul12(cx, sy);
    out->m[0][0] = (int16_t)Mul12(cy, cz);
    out->m[0][1] = (int16_t)-Mul12(cy, sz);
    out->m[0][2] = (int16_t)sy;
    out->m[1][0] = (int16_t)(Mul12(cx, sz) + Mul12(cz, sxsy));
    out->m[1][1] = (int16_t)(Mul12(cx, cz) - Mul12(sxsy, sz));
    out->m[1][2] = (int16_t)-Mul12(cy, sx);
    out->m[2][0] = (int16_t)(Mul12(sz, sx) - Mul12(cxsy, cz));
    out->m[2][1] = (int16_t)(Mul12(cz, sx) + Mul12(sz, cxsy));
    out->m[2][2] = (int16_t)Mul12(cx, cy);
}

void RotateByAngle(LongVector *out, int32_t angle, int32_t length)
{
    out->x = length * TableSin(angle);
    out->z = length * TableCos(angle);
}

void RotateByAngles(LongVector *out, int32_t yaw, int32_t pitch, int32_t length)
{
    int32_t cosPitch = TableCos(pitch);
    // Dividing before the length is applied keeps the product small, at the cost of the fraction.
    out->x = length * (cosPitch * TableSin(yaw) / 4096);
    out->y = length * TableSin(pitch);
    out->z = length * (cosPitch * TableCos(yaw) / 4096);
}

void ScaleMatrixColumns(GeomMatrix *matrix, const ShortVector *scale)
{
    const int32_t s[3] = {scale->x, scale->y, scale->z};
    for (int i = 0; i < 3; i++) {
        for (int j = 0; j < 3; j++) {
            // A scale of 4096 leaves the entry unchanged and 2048 halves it.
            matrix->m[i][j] = (int16_t)Mul12(matrix->m[i][j], s[j]);
        }
    }
}

void RotateVectorByAngles(const int16_t angles[3], const int32_t in[3], int32_t out[3])
{
    GeomMatrix m = {};
    MakeRotMatrix(angles[0], angles[1], angles[2], &m);
    SetRotMatrix(&m);
    for (int i = 0; i < 3; i++) {
        int64_t sum = 0;
        for (int j = 0; j < 3; j++) {
            // Needs 64 bits: 4096 times 600000 already exceeds a signed 32-bit value.
            sum += (int64_t)m.m[i][j] * in[j];
        }
        out[i] = (int32_t)(sum >> 12);
    }
}
