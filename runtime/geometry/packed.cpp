// The packed-arithmetic (MMX) paths of the matrix products and the
// perspective transforms.  Built with -mmmx; reached only while the
// runtime reports the extension present.
#include "geometry_internal.h"
#include <mmintrin.h>
#include <string.h>

static inline __m64 FourWords(const void *p)
{
    __m64 v;
    memcpy(&v, p, 8);
    return v;
}

static inline __m64 Low3Words() { return _mm_setr_pi16(-1, -1, -1, 0); }

// Sum of the two dwords of a multiply-add, each shifted down first.
static inline int32_t SumShifted(__m64 pairs)
{
    __m64 s = _mm_srai_pi32(pairs, 12);
    return _mm_cvtsi64_si32(_mm_add_pi32(s, _mm_srli_si64(s, 32)));
}

// The same int32 sums as the plain product: the two dwords of each
// multiply-add are summed before the shift, and wrap the same way.
void GeomMulMatrixPacked(const GeomMatrix *a, const GeomMatrix *b, int16_t out[3][3])
{
    __m64 col[3];
    for (int c = 0; c < 3; c++) col[c] = _mm_setr_pi16(b->m[0][c], b->m[1][c], b->m[2][c], 0);
    for (int r = 0; r < 3; r++) {
        __m64 row = _mm_and_si64(FourWords(a->m[r]), Low3Words());
        __m64 p0 = _mm_madd_pi16(row, col[0]), p1 = _mm_madd_pi16(row, col[1]), p2 = _mm_madd_pi16(row, col[2]);
        __m64 e01 = _mm_srai_pi32(_mm_add_pi32(_mm_unpacklo_pi32(p0, p1), _mm_unpackhi_pi32(p0, p1)), 12);
        __m64 e2 = _mm_srai_pi32(_mm_add_pi32(p2, _mm_srli_si64(p2, 32)), 12);
        out[r][0] = (int16_t)_mm_cvtsi64_si32(e01);
        out[r][1] = (int16_t)_mm_cvtsi64_si32(_mm_srli_si64(e01, 32));
        out[r][2] = (int16_t)_mm_cvtsi64_si32(e2);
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
    for (int i = 0; i < 3; i++) {
        // Row i's three words and whatever follows, the fourth replaced by t_i.
        __m64 t = _mm_slli_si64(_mm_cvtsi32_si64(R.t[i]), 48);
        p.row[i] = _mm_or_si64(_mm_and_si64(FourWords(R.m[i]), Low3Words()), t);
    }
    return p;
}

static inline int32_t ProjectWith(const PackedRows &rows, const ShortVector *v, int32_t *sxy)
{
    // The vertex's own four words with 4096 in place of its pad.
    __m64 vec = _mm_or_si64(_mm_and_si64(FourWords(v), Low3Words()), _mm_setr_pi16(0, 0, 0, 4096));
    __m64 px = _mm_srai_pi32(_mm_madd_pi16(rows.row[0], vec), 12);
    __m64 py = _mm_srai_pi32(_mm_madd_pi16(rows.row[1], vec), 12);
    // (x, y) at once: the low halves plus the high halves.
    __m64 xy = _mm_add_pi32(_mm_unpacklo_pi32(px, py), _mm_unpackhi_pi32(px, py));
    int32_t x = _mm_cvtsi64_si32(xy);
    int32_t y = _mm_cvtsi64_si32(_mm_srli_si64(xy, 32));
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
