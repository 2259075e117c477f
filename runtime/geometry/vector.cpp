// Vector functions: normalisation, outer products, squares, weighted averages.
#include "geometry_internal.h"

// Unit vector in 4.12; the length estimate is the result, and a zero
// length leaves out as it was.
template <typename In, typename Out>
static int32_t Normalise(const In *v, Out *out)
{
    // Copied first, so that out may be the vector read.
    int32_t x = v->x, y = v->y, z = v->z;
    // Unsigned products wrap modulo 2^32 with defined results; the sum is the true squared length
    // only while that is below 2^32.
    uint32_t q = (uint32_t)x * (uint32_t)x + (uint32_t)y * (uint32_t)y + (uint32_t)z * (uint32_t)z;
    int32_t len = GeomSquareRoot(q);
    if (len == 0) return 0;
    // For (3, 4, 0) the length is 5, and the result 2457, 3276, 0, truncated toward zero. The
    // product with 4096 fits 32 bits for components from -524288 to 524287.
    out->x = (x * 4096) / len;
    out->y = (y * 4096) / len;
    out->z = (z * 4096) / len;
    return len;
}

int32_t TESSEL_API VectorNormal(LongVector *v, LongVector *out) { return Normalise(v, out); }
int32_t TESSEL_API VectorNormalS(LongVector *v, ShortVector *out) { return Normalise(v, out); }
int32_t TESSEL_API VectorNormalSS(ShortVector *v, ShortVector *out) { return Normalise(v, out); }

void TESSEL_API OuterProduct12(LongVector *a, LongVector *b, LongVector *out)
{
    // Two 4.12 factors give 24 fraction bits, and the shift takes 12 off: 4096 * 4096 >> 12 is
    // 4096. The products need 64 bits, as this one alone is already 2^24.
    int32_t x = (int32_t)(((int64_t)a->y * b->z - (int64_t)a->z * b->y) >> 12);
    int32_t y = (int32_t)(((int64_t)a->z * b->x - (int64_t)a->x * b->z) >> 12);
    int32_t z = (int32_t)(((int64_t)a->x * b->y - (int64_t)a->y * b->x) >> 12);
    // Stored only after all three are computed, so out may be a or b.
    out->x = x, out->y = y, out->z = z;
}

void TESSEL_API OuterProduct0(LongVector *a, LongVector *b, LongVector *out)
{
    // No shift, for whole-number inputs; products and differences stay in 32 bits.
    int32_t x = a->y * b->z - a->z * b->y;
    int32_t y = a->z * b->x - a->x * b->z;
    int32_t z = a->x * b->y - a->y * b->x;
    out->x = x, out->y = y, out->z = z;
}

// Squares: 64-bit where the shift follows (the int16 ones fit either way).
template <typename In, typename Out>
static Out *Square(const In *v, Out *out, int shift)
{
    // The cast applies before the multiplication: 100000 squared is 10000000000, beyond 32 bits,
    // and shifted by 12 it is 2441406. Each component depends on itself alone, so squaring in
    // place works.
    out->x = (int64_t)v->x * v->x >> shift;
    out->y = (int64_t)v->y * v->y >> shift;
    out->z = (int64_t)v->z * v->z >> shift;
    return out;
}

LongVector *TESSEL_API Square12(LongVector *v, LongVector *out) { return Square(v, out, 12); }
LongVector *TESSEL_API SquareSL12(ShortVector *v, LongVector *out) { return Square(v, out, 12); }
ShortVector *TESSEL_API SquareSS12(ShortVector *v, ShortVector *out) { return Square(v, out, 12); }
// The result is stored in 16 bits: 181 gives 32761, but 182 gives 33124, which reads back as
// -32412.
ShortVector *TESSEL_API SquareSS0(ShortVector *v, ShortVector *out) { return Square(v, out, 0); }
LongVector *TESSEL_API SquareSL0(ShortVector *v, LongVector *out) { return Square(v, out, 0); }

LongVector *TESSEL_API Square0(LongVector *v, LongVector *out)
{
    out->x = v->x * v->x, out->y = v->y * v->y, out->z = v->z * v->z;   // int32, wrapping
    return out;
}

// a·p0 + b·p1 over 4096 with 64-bit products, divided (toward zero).
template <typename V>
static void Average12(const V *a, const V *b, int32_t p0, int32_t p1, V *out)
{
    // Weights are 4.12 and need not add up to 4096. 100 and 200 with 1024 and 3072 give 716800 /
    // 4096 = 175. A sum of -1 gives 0, where a shift would give -1.
    out->x = ((int64_t)a->x * p0 + (int64_t)b->x * p1) / 4096;
    out->y = ((int64_t)a->y * p0 + (int64_t)b->y * p1) / 4096;
    out->z = ((int64_t)a->z * p0 + (int64_t)b->z * p1) / 4096;
}

template <typename V>
static void Average0(const V *a, const V *b, int32_t p0, int32_t p1, V *out)
{
    // Without the division the result keeps the scale of the weights: the same example gives
    // 716800.
    out->x = a->x * p0 + b->x * p1;
    out->y = a->y * p0 + b->y * p1;
    out->z = a->z * p0 + b->z * p1;
}

void TESSEL_API LoadAverage12(LongVector *a, LongVector *b, int32_t p0, int32_t p1, LongVector *out)
{
    Average12(a, b, p0, p1, out);
}

void TESSEL_API LoadAverageShort12(ShortVector *a, ShortVector *b, int32_t p0, int32_t p1, ShortVector *out)
{
    Average12(a, b, p0, p1, out);
}

void TESSEL_API LoadAverage0(LongVector *a, LongVector *b, int32_t p0, int32_t p1, LongVector *out)
{
    Average0(a, b, p0, p1, out);
}

void TESSEL_API LoadAverageShort0(ShortVector *a, ShortVector *b, int32_t p0, int32_t p1, ShortVector *out)
{
    // Only 16 bits are stored, so that 716800 would end as -4096.
    Average0(a, b, p0, p1, out);
}

void TESSEL_API LoadAverageByte(uint8_t *a, uint8_t *b, int32_t p0, int32_t p1, uint8_t *out)
{
    // Three bytes are written and a fourth is left alone. Weights adding up to 4096 stay in range;
    // 200 and 100, both weighted 4096, make 300 and are stored as 44.
    for (int i = 0; i < 3; i++) out[i] = (uint8_t)((a[i] * p0 + b[i] * p1) / 4096);
}
