// The character renderer's light step with the processor's multimedia
// instructions: each element is one multiply-add of a light row against a
// joint column (16-bit pairs summed into 32 bits), the two partial sums
// added and shifted, as the plain loop computes it.
#include "drawing/renderers.h"
#include <mmintrin.h>

__attribute__((target("mmx"))) void MultiplyLightPacked(const GeomMatrix *light, const GeomMatrix *joint,
                                                          GeomMatrix *out)
{
    GeomMatrix product = *out;
    __m64 columns[3];
    for (int k = 0; k < 3; k++) {
        columns[k] = _mm_set_pi16(0, joint->m[2][k], joint->m[1][k], joint->m[0][k]);
    }
    for (int i = 0; i < 3; i++) {
        __m64 row = _mm_set_pi16(0, light->m[i][2], light->m[i][1], light->m[i][0]);
        for (int k = 0; k < 3; k++) {
            __m64 pairs = _mm_madd_pi16(row, columns[k]);
            __m64 sum = _mm_add_pi32(pairs, _mm_srli_si64(pairs, 32));
            product.m[i][k] = (int16_t)_mm_cvtsi64_si32(_mm_srai_pi32(sum, 12));
        }
    }
    _mm_empty();
    *out = product;
}
