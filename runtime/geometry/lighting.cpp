// Lighting and colour: normal -> light intensities (light matrix) ->
// colour (colour matrix and back colour) -> material colour -> depth cue.
#include "geometry_internal.h"
#include <math.h>

// Stage 1: intensities of the three lights, never negative.
static void Light(const ShortVector *n, int32_t l[3])
{
    // Matrix rows and the normal are both 4.12, so a normal of (4096, 0, 0) against a row (4096,
    // 0, 0) gives 4096, full intensity. A normal facing away from a light gives a negative sum,
    // which becomes 0.
    const GeomMatrix &L = GeomLightMatrix;
    for (int i = 0; i < 3; i++) {
        int32_t v = (L.m[i][0] * n->x + L.m[i][1] * n->y + L.m[i][2] * n->z) >> 12;
        l[i] = v < 0 ? 0 : v;
    }
}

// Stage 1's exponent: (l / 4096) raised to 2^e, back in 4.12.
static void Exponent(int32_t l[3], int32_t matp)
{
    // An exponent of 2^0 changes nothing, and negative values of matp are treated the same way.
    if (matp <= 0) return;
    // With matp 2 the power is 4, so an intensity of 2048 (0.5) falls to 256 (0.0625). Full
    // intensity, 4096, stays put.
    double power = ldexp(1.0, matp < 31 ? matp : 31);
    for (int i = 0; i < 3; i++) {
        double v = pow(l[i] / 4096.0, power) * 4096.0;
        // Intensities above 4096 grow under the power and may reach infinity; converting such a
        // double to int32 is undefined, hence the test before the cast.
        l[i] = v >= 2147483647.0 ? INT32_MAX : (int32_t)v;
    }
}

// Stage 2: the colour matrix, 64-bit products, low 32 bits kept.
static void Colour(const int32_t l[3], int32_t c[3])
{
    const GeomMatrix &C = GeomColorMatrix;
    for (int i = 0; i < 3; i++) {
        // Intensities may come straight from a caller's LongVector and use all 32 bits, so each
        // product is widened before it is summed.
        int64_t sum = (int64_t)C.m[i][0] * l[0] + (int64_t)C.m[i][1] * l[1] + (int64_t)C.m[i][2] * l[2];
        c[i] = (int32_t)(sum >> 12);
    }
}

// Stages 2 and 3: colour plus 16 times the back colour.
static void Lit(const int32_t l[3], int32_t c[3])
{
    const uint8_t back[3] = {GeomBackColor.r, GeomBackColor.g, GeomBackColor.b};
    Colour(l, c);
    // Negative channels are raised to 0 before the addition, which makes the back colour a floor:
    // c = -300 with a back value of 10 gives 160. The factor 16 brings a byte to the 4.12 scale,
    // 255 becoming 4080.
    for (int i = 0; i < 3; i++) c[i] = (c[i] < 0 ? 0 : c[i]) + 16 * back[i];
}

static inline uint8_t Clamp255(int32_t v) { return (uint8_t)(v < 0 ? 0 : v > 255 ? 255 : v); }

// Lets loops index the colour as bytes 0 to 2, so r, g and b must stay adjacent and in this order
// in ColorVector.
static inline uint8_t *Channels(ColorVector *c) { return &c->r; }

// Stage 4b: times the material colour, which also gives the code byte.
static void Material(const int32_t c[3], const ColorVector *rgb, ColorVector *out)
{
    const uint8_t m[3] = {rgb->r, rgb->g, rgb->b};
    ColorVector k;
    // A channel of 2048 halves a material value of 200 to 100; 8192 would give 400 and is held at
    // 255. Building the result in k lets out be the same object as rgb.
    for (int i = 0; i < 3; i++) Channels(&k)[i] = Clamp255((c[i] * m[i]) >> 12);
    k.code = rgb->code;
    *out = k;
}

// Stage 5: toward the far colour by p (4.12); low byte kept, no clamp.
static void DepthCue(const uint8_t k[3], int32_t p, ColorVector *out)
{
    const uint8_t fog[3] = {GeomFarColor.r, GeomFarColor.g, GeomFarColor.b};
    // p = 0 keeps k and p = 4096 gives the far colour; k = 100, far = 200 and p = 1024 give 125.
    // Outside that range the result can wrap: p = 8192 gives 300, stored as 44.
    for (int i = 0; i < 3; i++) Channels(out)[i] = (uint8_t)((p * fog[i] + (4096 - p) * k[i]) >> 12);
}

static void LitMaterial(const int32_t l[3], ColorVector *rgb, ColorVector *out)
{
    int32_t c[3];
    Lit(l, c);
    Material(c, rgb, out);
}

static void LitMaterialCued(const int32_t l[3], ColorVector *rgb, int32_t p, ColorVector *out)
{
    ColorVector k;
    LitMaterial(l, rgb, &k);
    uint8_t ch[3] = {k.r, k.g, k.b};
    // Only r, g and b are rewritten, so k keeps the code byte that Material copied from rgb.
    DepthCue(ch, p, &k);
    *out = k;
}

void TESSEL_API SetBackColor(int32_t r, int32_t g, int32_t b)
{
    // Each component keeps its low byte only, so 256 is stored as 0.
    GeomBackColor = {(uint8_t)r, (uint8_t)g, (uint8_t)b};
}

void TESSEL_API SetFarColor(int32_t r, int32_t g, int32_t b)
{
    GeomFarColor = {(uint8_t)r, (uint8_t)g, (uint8_t)b};
}

void TESSEL_API LocalLight(ShortVector *n, LongVector *out)
{
    int32_t l[3];
    Light(n, l);
    out->x = l[0], out->y = l[1], out->z = l[2];
}

void TESSEL_API LightColor(LongVector *l, LongVector *out)
{
    int32_t c[3];
    // Colour reads x, y and z as an array of three, which relies on their being adjacent in
    // LongVector. The results go through c, so out may be l itself.
    Colour(&l->x, c);
    out->x = c[0] < 0 ? 0 : c[0];
    out->y = c[1] < 0 ? 0 : c[1];
    out->z = c[2] < 0 ? 0 : c[2];
}

void TESSEL_API NormalColor(ShortVector *n, ColorVector *out)
{
    int32_t l[3], c[3];
    Light(n, l);
    Lit(l, c);
    uint8_t k[3];
    // The cap comes before the shift because 4096 >> 4 is 256, which would wrap to 0 in a byte.
    // Lit has already removed negatives.
    for (int i = 0; i < 3; i++) k[i] = (uint8_t)((c[i] < 4095 ? c[i] : 4095) >> 4);
    out->r = k[0], out->g = k[1], out->b = k[2];   // the code byte stays
}

void TESSEL_API NormalColor3(ShortVector *n0, ShortVector *n1, ShortVector *n2,
                             ColorVector *o0, ColorVector *o1, ColorVector *o2)
{
    NormalColor(n0, o0);
    NormalColor(n1, o1);
    NormalColor(n2, o2);
}

void TESSEL_API NormalColorCol(ShortVector *n, ColorVector *rgb, ColorVector *out)
{
    int32_t l[3];
    Light(n, l);
    LitMaterial(l, rgb, out);
}

void TESSEL_API NormalColorCol3(ShortVector *n0, ShortVector *n1, ShortVector *n2, ColorVector *rgb,
                                ColorVector *o0, ColorVector *o1, ColorVector *o2)
{
    // The material is read afresh for each vertex, so o0 and o1 must not be rgb, or the later
    // vertices would take the changed colour.
    NormalColorCol(n0, rgb, o0);
    NormalColorCol(n1, rgb, o1);
    NormalColorCol(n2, rgb, o2);
}

void TESSEL_API NormalColorDpq(ShortVector *n, ColorVector *rgb, int32_t p, ColorVector *out)
{
    int32_t l[3];
    Light(n, l);
    LitMaterialCued(l, rgb, p, out);
}

void TESSEL_API NormalColorDpq3(ShortVector *n0, ShortVector *n1, ShortVector *n2, ColorVector *rgb, int32_t p,
                                ColorVector *o0, ColorVector *o1, ColorVector *o2)
{
    NormalColorDpq(n0, rgb, p, o0);
    NormalColorDpq(n1, rgb, p, o1);
    NormalColorDpq(n2, rgb, p, o2);
}

// Takes finished intensities, such as LocalLight's output, and so starts at the colour matrix.
void TESSEL_API ColorCol(LongVector *l, ColorVector *rgb, ColorVector *out) { LitMaterial(&l->x, rgb, out); }

void TESSEL_API ColorDpq(LongVector *l, ColorVector *rgb, int32_t p, ColorVector *out)
{
    LitMaterialCued(&l->x, rgb, p, out);
}

void TESSEL_API ColorMatCol(ShortVector *n, ColorVector *rgb, ColorVector *out, int32_t matp)
{
    int32_t l[3];
    Light(n, l);
    // The exponent must act on the raw intensities, before the colour matrix mixes the three
    // lights together.
    Exponent(l, matp);
    LitMaterial(l, rgb, out);
}

void TESSEL_API ColorMatDpq(ShortVector *n, ColorVector *rgb, int32_t p, ColorVector *out, int32_t matp)
{
    int32_t l[3];
    Light(n, l);
    Exponent(l, matp);
    LitMaterialCued(l, rgb, p, out);
}

void TESSEL_API DpqColorLight(LongVector *l, ColorVector *rgb, int32_t p, ColorVector *out)
{
    const int32_t li[3] = {l->x, l->y, l->z};
    const uint8_t m[3] = {rgb->r, rgb->g, rgb->b};
    uint8_t k[3];
    // Here l scales the material channel by channel, with neither the colour matrix nor the back
    // colour. The clamp keeps the value a byte for DepthCue.
    for (int i = 0; i < 3; i++) k[i] = Clamp255((m[i] * li[i]) >> 12);
    ColorVector c;
    c.code = rgb->code;
    DepthCue(k, p, &c);
    *out = c;
}

void TESSEL_API DpqColor(ColorVector *rgb, int32_t p, ColorVector *out)
{
    const uint8_t k[3] = {rgb->r, rgb->g, rgb->b};
    DepthCue(k, p, out);   // the code byte stays
}

void TESSEL_API DpqColor3(ColorVector *c0, ColorVector *c1, ColorVector *c2, int32_t p,
                          ColorVector *o0, ColorVector *o1, ColorVector *o2)
{
    DpqColor(c0, p, o0);
    DpqColor(c1, p, o1);
    DpqColor(c2, p, o2);
}

void TESSEL_API Intpl(LongVector *l, int32_t p, ColorVector *out)
{
    const int32_t li[3] = {l->x, l->y, l->z};
    const uint8_t fog[3] = {GeomFarColor.r, GeomFarColor.g, GeomFarColor.b};
    for (int i = 0; i < 3; i++) {
        uint8_t v;
        // Values outside 0 to 4095 saturate at once, without regard to p or the far colour.
        // Between them, the shift by 4 turns 4.12 into the byte scale: l = 2048, p = 2048 and a
        // far value of 200 give 164.
        if (li[i] < 0) v = 0;
        else if (li[i] >= 4096) v = 255;
        else v = (uint8_t)((p * fog[i] + (((4096 - p) * li[i]) >> 4)) >> 12);
        Channels(out)[i] = v;
    }
}

// ---- Transforms with lighting: no depth cueing despite the names. ----

int32_t TESSEL_API RotColorDpq(ShortVector *v, ShortVector *n, ColorVector *rgb, int32_t *sxy,
                               ColorVector *out, int32_t *flag)
{
    int32_t p;
    // RotTransPers needs somewhere to put its depth-cue factor; p is then dropped and the colour
    // is lit without it.
    int32_t otz = RotTransPers(v, sxy, &p, flag);
    NormalColorCol(n, rgb, out);
    return otz;
}

int32_t TESSEL_API RotColorDpq3(ShortVector *v0, ShortVector *v1, ShortVector *v2,
                                ShortVector *n0, ShortVector *n1, ShortVector *n2, ColorVector *rgb,
                                int32_t *sxy0, int32_t *sxy1, int32_t *sxy2,
                                ColorVector *o0, ColorVector *o1, ColorVector *o2, int32_t *flag)
{
    int32_t p;
    int32_t otz = RotTransPers3(v0, v1, v2, sxy0, sxy1, sxy2, &p, flag);
    NormalColorCol3(n0, n1, n2, rgb, o0, o1, o2);
    return otz;
}

int32_t TESSEL_API RotAverageNclipColorDpq3(ShortVector *v0, ShortVector *v1, ShortVector *v2,
                                            ShortVector *n0, ShortVector *n1, ShortVector *n2, ColorVector *rgb,
                                            int32_t *sxy0, int32_t *sxy1, int32_t *sxy2,
                                            ColorVector *o0, ColorVector *o1, ColorVector *o2,
                                            int32_t *otz, int32_t *flag)
{
    int32_t p;
    // The colours are computed and 1 is returned whatever RotNclip3 yields; otz is handed straight
    // to it.
    RotNclip3(v0, v1, v2, sxy0, sxy1, sxy2, &p, otz, flag);
    NormalColorCol3(n0, n1, n2, rgb, o0, o1, o2);
    return 1;
}

int32_t TESSEL_API RotColorMatDpq(ShortVector *v, ShortVector *n, ColorVector *rgb, int32_t *sxy,
                                  ColorVector *out, int32_t matp, int32_t *)
{
    int32_t p, flag;   // the caller's flag is not written
    int32_t otz = RotTransPers(v, sxy, &p, &flag);
    // Unlike the three transforms above, this one does pass p on, so its colour is depth cued.
    ColorMatDpq(n, rgb, p, out, matp);
    return otz;
}
