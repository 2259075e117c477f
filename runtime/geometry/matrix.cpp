// Matrix products, matrix-vector products, rotation and scale builders,
// register moves and the matrix stack.
#include "geometry_internal.h"
#include <string.h>

// An element of a product: three int16 products summed in int32 (wrapping),
// shifted down arithmetically and kept to its low 16 bits.
void GeomMulMatrixPlain(const GeomMatrix *a, const GeomMatrix *b, int16_t out[3][3])
{
    for (int r = 0; r < 3; r++) {
        for (int c = 0; c < 3; c++) {
            int32_t sum = a->m[r][0] * b->m[0][c] + a->m[r][1] * b->m[1][c] + a->m[r][2] * b->m[2][c];
            out[r][c] = (int16_t)(sum >> 12);
        }
    }
}

// Both paths give the same results; the packed one is faster where present.
static void Product(const GeomMatrix *a, const GeomMatrix *b, int16_t out[3][3])
{
    if (GeomUsePacked()) {
        GeomMulMatrixPacked(a, b, out);
    } else {
        GeomMulMatrixPlain(a, b, out);
    }
}

static void Store(GeomMatrix *m, int16_t value[3][3])
{
    memcpy(m->m, value, sizeof m->m);
}

GeomMatrix *TESSEL_API MulMatrix0(GeomMatrix *m0, GeomMatrix *m1, GeomMatrix *m2)
{
    int16_t p[3][3];
    Product(m0, m1, p);
    Store(m2, p);
    return m2;
}

GeomMatrix *TESSEL_API MulRotMatrix0(GeomMatrix *m0, GeomMatrix *m1)
{
    int16_t p[3][3];
    Product(&GeomRotTrans, m0, p);
    Store(m1, p);
    return m1;
}

GeomMatrix *TESSEL_API MulMatrix(GeomMatrix *m0, GeomMatrix *m1) { return MulMatrix0(m0, m1, m0); }
GeomMatrix *TESSEL_API MulMatrix2(GeomMatrix *m0, GeomMatrix *m1) { return MulMatrix0(m0, m1, m1); }
GeomMatrix *TESSEL_API MulRotMatrix(GeomMatrix *m0) { return MulRotMatrix0(m0, m0); }

GeomMatrix *TESSEL_API SetMulMatrix(GeomMatrix *m0, GeomMatrix *m1)
{
    MulMatrix0(m0, m1, &GeomRotTrans);
    return m0;
}

GeomMatrix *TESSEL_API SetMulRotMatrix(GeomMatrix *m0)
{
    MulMatrix0(&GeomRotTrans, m0, &GeomRotTrans);
    return m0;
}

// Matrix times an int16 vector: int32 sums.
static void ApplyShort(const GeomMatrix *m, int32_t x, int32_t y, int32_t z, int32_t out[3])
{
    for (int r = 0; r < 3; r++) {
        out[r] = (m->m[r][0] * x + m->m[r][1] * y + m->m[r][2] * z) >> 12;
    }
}

// Matrix times an int32 vector: 64-bit products and sum, low 32 bits kept.
static void ApplyLong(const GeomMatrix *m, const int32_t v[3], int32_t out[3])
{
    int32_t r3[3];
    for (int r = 0; r < 3; r++) {
        int64_t sum = (int64_t)m->m[r][0] * v[0] + (int64_t)m->m[r][1] * v[1] + (int64_t)m->m[r][2] * v[2];
        r3[r] = (int32_t)(sum >> 12);
    }
    memcpy(out, r3, sizeof r3);
}

GeomMatrix *TESSEL_API CompMatrix(GeomMatrix *m0, GeomMatrix *m1, GeomMatrix *m2)
{
    // The translations take part with their low 16 bits only.
    int32_t t[3];
    ApplyShort(m0, (int16_t)m1->t[0], (int16_t)m1->t[1], (int16_t)m1->t[2], t);
    for (int i = 0; i < 3; i++) t[i] += (int16_t)m0->t[i];
    MulMatrix0(m0, m1, m2);
    memcpy(m2->t, t, sizeof t);
    return m2;
}

GeomMatrix *TESSEL_API CompMatrixLV(GeomMatrix *m0, GeomMatrix *m1, GeomMatrix *m2)
{
    int32_t t[3];
    ApplyLong(m0, m1->t, t);
    for (int i = 0; i < 3; i++) t[i] = (int32_t)((uint32_t)t[i] + (uint32_t)m0->t[i]);
    MulMatrix0(m0, m1, m2);
    memcpy(m2->t, t, sizeof t);
    return m2;
}

LongVector *TESSEL_API ApplyMatrix(GeomMatrix *m, ShortVector *v, LongVector *out)
{
    int32_t r[3];
    ApplyShort(m, v->x, v->y, v->z, r);
    out->x = r[0], out->y = r[1], out->z = r[2];
    return out;
}

LongVector *TESSEL_API ApplyRotMatrix(ShortVector *v, LongVector *out) { return ApplyMatrix(&GeomRotTrans, v, out); }

LongVector *TESSEL_API ApplyMatrixLV(GeomMatrix *m, LongVector *v, LongVector *out)
{
    ApplyLong(m, &v->x, &out->x);
    return out;
}

LongVector *TESSEL_API ApplyRotMatrixLV(LongVector *v, LongVector *out) { return ApplyMatrixLV(&GeomRotTrans, v, out); }

LongVector *TESSEL_API ApplyTransposeMatrixLV(GeomMatrix *m, LongVector *v, LongVector *out)
{
    GeomMatrix t;
    TransposeMatrix(m, &t);
    return ApplyMatrixLV(&t, v, out);
}

void TESSEL_API gteMIMefunc(ShortVector *v, ShortVector *d, int32_t n, int32_t p)
{
    for (int32_t i = 0; i < n; i++) {
        v[i].x = (int16_t)(v[i].x + ((d[i].x * p) >> 12));
        v[i].y = (int16_t)(v[i].y + ((d[i].y * p) >> 12));
        v[i].z = (int16_t)(v[i].z + ((d[i].z * p) >> 12));
    }
}

// ---- Rotation builders: the element formulas keep the console's order of
// products and shifts, so results match to the last bit. ----

GeomMatrix *TESSEL_API RotMatrix(ShortVector *r, GeomMatrix *m)
{
    int32_t sx = rsin(r->x), cx = rcos(r->x);
    int32_t sy = rsin(r->y), cy = rcos(r->y);
    int32_t sz = rsin(r->z), cz = rcos(r->z);
    m->m[0][0] = (int16_t)((cz * cy) >> 12);
    m->m[0][1] = (int16_t)((-(sz * cy)) >> 12);
    m->m[0][2] = (int16_t)sy;
    m->m[1][0] = (int16_t)((((sy * sx) >> 12) * cz + sz * cx) >> 12);
    m->m[1][1] = (int16_t)((((-(sy * sx)) >> 12) * sz + cz * cx) >> 12);
    m->m[1][2] = (int16_t)((-(cy * sx)) >> 12);
    m->m[2][0] = (int16_t)((((-(sy * cx)) >> 12) * cz + sz * sx) >> 12);
    m->m[2][1] = (int16_t)((((sy * cx) >> 12) * sz + cz * sx) >> 12);
    m->m[2][2] = (int16_t)((cy * cx) >> 12);
    return m;
}

GeomMatrix *TESSEL_API RotMatrixYXZ(ShortVector *r, GeomMatrix *m)
{
    int32_t sx = rsin(r->x), cx = rcos(r->x);
    int32_t sy = rsin(r->y), cy = rcos(r->y);
    int32_t sz = rsin(r->z), cz = rcos(r->z);
    int32_t t = (sy * sx) >> 12, u = (cy * sx) >> 12;
    m->m[0][0] = (int16_t)((sz * t + cz * cy) >> 12);
    m->m[0][1] = (int16_t)((cz * t - sz * cy) >> 12);
    m->m[0][2] = (int16_t)((sy * cx) >> 12);
    m->m[1][0] = (int16_t)((sz * cx) >> 12);
    m->m[1][1] = (int16_t)((cz * cx) >> 12);
    m->m[1][2] = (int16_t)(-sx);
    m->m[2][0] = (int16_t)((sz * u - cz * sy) >> 12);
    m->m[2][1] = (int16_t)((cz * u + sz * sy) >> 12);
    m->m[2][2] = (int16_t)((cy * cx) >> 12);
    return m;
}

// Rotates rows a and b of m: a' = c·a − s·b, b' = s·a + c·b, from the old rows.
static GeomMatrix *RotatePair(int32_t s, int32_t c, GeomMatrix *m, int a, int b)
{
    for (int j = 0; j < 3; j++) {
        int32_t ra = m->m[a][j], rb = m->m[b][j];
        m->m[a][j] = (int16_t)((c * ra - s * rb) >> 12);
        m->m[b][j] = (int16_t)((s * ra + c * rb) >> 12);
    }
    return m;
}

GeomMatrix *TESSEL_API RotMatrixX(int32_t angle, GeomMatrix *m) { return RotatePair(rsin(angle), rcos(angle), m, 1, 2); }
// Ry has +s above the diagonal and −s below it, the other way round.
GeomMatrix *TESSEL_API RotMatrixY(int32_t angle, GeomMatrix *m) { return RotatePair(-rsin(angle), rcos(angle), m, 0, 2); }
GeomMatrix *TESSEL_API RotMatrixZ(int32_t angle, GeomMatrix *m) { return RotatePair(rsin(angle), rcos(angle), m, 0, 1); }

GeomMatrix *TESSEL_API TransMatrix(GeomMatrix *m, LongVector *t)
{
    m->t[0] = t->x, m->t[1] = t->y, m->t[2] = t->z;
    return m;
}

// Element (r, c) times s[c] (by columns) or s[r] (by rows), 64-bit product.
static GeomMatrix *Scale(GeomMatrix *m, int32_t s0, int32_t s1, int32_t s2, bool byRow)
{
    int32_t s[3] = {s0, s1, s2};
    for (int r = 0; r < 3; r++) {
        for (int c = 0; c < 3; c++) {
            m->m[r][c] = (int16_t)(((int64_t)m->m[r][c] * s[byRow ? r : c]) >> 12);
        }
    }
    return m;
}

GeomMatrix *TESSEL_API ScaleMatrix(GeomMatrix *m, LongVector *s) { return Scale(m, s->x, s->y, s->z, false); }
GeomMatrix *TESSEL_API ScaleMatrixL(GeomMatrix *m, LongVector *s) { return Scale(m, s->x, s->y, s->z, true); }
GeomMatrix *TESSEL_API ScaleMatrixSV(GeomMatrix *m, ShortVector *s) { return Scale(m, s->x, s->y, s->z, false); }

GeomMatrix *TESSEL_API TransposeMatrix(GeomMatrix *m0, GeomMatrix *m1)
{
    int16_t t[3][3];
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++) t[c][r] = m0->m[r][c];
    Store(m1, t);
    return m1;
}

// The console's steps here mix fixed-point scales and divide by zero for
// some matrices; nothing calls it, so it hands back the matrix unchanged.
void TESSEL_API MatrixNormal(GeomMatrix *m0, GeomMatrix *m1)
{
    memmove(m1, m0, sizeof *m1);
}

// ---- Register moves and the matrix stack ----

void TESSEL_API SetRotMatrix(GeomMatrix *m) { memcpy(GeomRotTrans.m, m->m, sizeof m->m); }
void TESSEL_API SetTransMatrix(GeomMatrix *m) { memcpy(GeomRotTrans.t, m->t, sizeof m->t); }
void TESSEL_API SetLightMatrix(GeomMatrix *m) { GeomLightMatrix = *m; }
void TESSEL_API SetColorMatrix(GeomMatrix *m) { GeomColorMatrix = *m; }
void TESSEL_API ReadRotMatrix(GeomMatrix *m) { *m = GeomRotTrans; }
void TESSEL_API ReadLightMatrix(GeomMatrix *m) { *m = GeomLightMatrix; }
void TESSEL_API ReadColorMatrix(GeomMatrix *m) { *m = GeomColorMatrix; }

void TESSEL_API PushMatrix(void)
{
    if (GeomMatrixStackDepth < GEOM_STACK_SIZE) {
        GeomMatrixStack[GeomMatrixStackDepth++] = GeomRotTrans;
    }
}

void TESSEL_API PopMatrix(void)
{
    if (GeomMatrixStackDepth > 0) {
        GeomRotTrans = GeomMatrixStack[--GeomMatrixStackDepth];
    }
}
