// The packed-arithmetic (MMX) paths of the matrix products and the
// perspective transforms.  Built with -mmmx; reached only while the
// runtime reports the extension present.
#include "geometry_internal.h"
#include <mmintrin.h>

static inline __m64 Words(int16_t a, int16_t b, int16_t c, int16_t d)
{
    return _mm_setr_pi16(a, b, c, d);
}

// Sum of the two dwords of a multiply-add, each shifted down first.
static inline int32_t SumShifted(__m64 pairs)
{
    __m64 s = _mm_srai_pi32(pairs, 12);
    return _mm_cvtsi64_si32(_mm_add_pi32(s, _mm_srli_si64(s, 32)));
}

// The same int32 sums as the plain product: the sum of the two dwords is
// taken before the shift, and wraps the same way.
void GeomMulMatrixPacked(const GeomMatrix *a, const GeomMatrix *b, int16_t out[3][3])
{
    __m64 col[3];
    for (int c = 0; c < 3; c++) col[c] = Words(b->m[0][c], b->m[1][c], b->m[2][c], 0);
    for (int r = 0; r < 3; r++) {
        __m64 row = Words(a->m[r][0], a->m[r][1], a->m[r][2], 0);
        for (int c = 0; c < 3; c++) {
            __m64 p = _mm_madd_pi16(row, col[c]);
            int32_t sum = _mm_cvtsi64_si32(_mm_add_pi32(p, _mm_srli_si64(p, 32)));
            out[r][c] = (int16_t)(sum >> 12);
        }
    }
    _mm_empty();
}

// Each row of R with the translation's low 16 bits as a fourth element,
// against (x, y, z, 4096): the two halves are shifted separately.
struct PackedRows {
    __m64 row[3];
};

static inline PackedRows LoadRows()
{
    const GeomMatrix &R = GeomRotTrans;
    PackedRows p;
    for (int i = 0; i < 3; i++) p.row[i] = Words(R.m[i][0], R.m[i][1], R.m[i][2], (int16_t)R.t[i]);
    return p;
}

static inline int32_t ProjectWith(const PackedRows &rows, const ShortVector *v, int32_t *sxy)
{
    __m64 vec = Words(v->x, v->y, v->z, 4096);
    int32_t x = SumShifted(_mm_madd_pi16(rows.row[0], vec));
    int32_t y = SumShifted(_mm_madd_pi16(rows.row[1], vec));
    int32_t z = SumShifted(_mm_madd_pi16(rows.row[2], vec));
    return GeomProjectPoint(x, y, z, sxy);
}

int32_t GeomProjectPacked(const ShortVector *v, int32_t *sxy)
{
    int32_t depth = ProjectWith(LoadRows(), v, sxy);
    _mm_empty();
    return depth;
}

void GeomProjectRunPacked(const ShortVector *v, int32_t *sxy, int32_t *sz, int32_t count)
{
    PackedRows rows = LoadRows();
    for (int32_t i = 0; i < count; i++) {
        int32_t depth = ProjectWith(rows, &v[i], &sxy[i]);
        if (sz) sz[i] = depth;
    }
    _mm_empty();
}
