/*
 * Checks the lighting calls against colours worked out by hand and against a 64-bit model of the
 * same stages. The model takes a normal to light intensities, those to a colour with the back
 * colour added, then multiplies by the material and blends toward the far colour, rounding down at
 * each division. The light and colour matrices, back colour and far colour are global library
 * state, so a test must set them before the calls that use them. The fixture puts both colours
 * back to black before every test, and these tests leave the packed switch at 0.
 */
#include "geometry_test.h"

using GeomLighting = Geometry;

// The code byte is compared as well, because some calls copy it from the material and others must
// leave the output's own value alone.
static void ExpectColor(const ColorVector &c, int r, int g, int b, int code)
{
    EXPECT_EQ(c.r, r);
    EXPECT_EQ(c.g, g);
    EXPECT_EQ(c.b, b);
    EXPECT_EQ(c.code, code);
}

// One light along +x, white; back colour as given.
static void WhiteLightAlongX()
{
    // In 4.12 a 4096 stands for 1.0. Only the first light has a direction, and the first column of
    // the colour matrix spreads it equally over red, green and blue, so a normal of 4096 along x
    // gives 4096 in every channel.
    GeomMatrix light = {}, colour = {};
    light.m[0][0] = 4096;
    colour.m[0][0] = colour.m[1][0] = colour.m[2][0] = 4096;
    SetLightMatrix(&light);
    SetColorMatrix(&colour);
}

TEST_F(GeomLighting, WorkedExamples)
{
    WhiteLightAlongX();
    ShortVector facing = {4096, 0, 0, 0}, away = {-4096, 0, 0, 0};
    // The odd code 0x77 shows that NormalColor does not write the code, while NormalColorCol
    // replaces it with the material's 0x30.
    ColorVector out = {1, 2, 3, 0x77}, rgb = {128, 64, 32, 0x30};
    NormalColor(&facing, &out);
    ExpectColor(out, 255, 255, 255, 0x77);
    NormalColorCol(&facing, &rgb, &out);
    ExpectColor(out, 128, 64, 32, 0x30);
    // The dot product is -4096 and is clamped to 0, so nothing but the back colour can remain.
    NormalColor(&away, &out);
    ExpectColor(out, 0, 0, 0, 0x30);

    SetBackColor(16, 16, 16);
    NormalColor(&away, &out);
    ExpectColor(out, 16, 16, 16, 0x30);

    // Without this reset the last check below would see 4096 + 16 * 16 = 4352 and give 4352 * 128
    // / 4096 = 136 instead of 128.
    SetBackColor(0, 0, 0);
    SetFarColor(200, 100, 50);
    // A weight of 4096 yields the far colour alone, a weight of 0 the material alone.
    NormalColorDpq(&away, &rgb, 4096, &out);
    ExpectColor(out, 200, 100, 50, 0x30);
    NormalColorDpq(&facing, &rgb, 0, &out);
    ExpectColor(out, 128, 64, 32, 0x30);

    // Intensities carry 16 steps per colour level: -5 is clamped to 0, 2048 becomes 2048 / 16 =
    // 128, and 5000 is held at 4095, which gives 255.
    LongVector l = {-5, 2048, 5000, 0};
    out.code = 0x12;
    Intpl(&l, 0, &out);
    ExpectColor(out, 0, 128, 255, 0x12);
    l = {1024, 1024, 1024, 0};
    Intpl(&l, 2048, &out);   // halfway to the fog colour
    ExpectColor(out, 100 + 32, 50 + 32, 25 + 32, 0x12);
}

// The stages as stated, in 64 bits.
struct Reference {
    // Colour reads l and Material reads c, so l must be filled first, by LightFrom or by hand.
    // Colour leaves l unchanged and may therefore run again with another back colour.
    int64_t l[3], c[3];
    void LightFrom(const ShortVector &n)
    {
        const GeomMatrix &L = GeomLightMatrix;
        for (int i = 0; i < 3; i++) {
            // The sum wraps to 32 bits before the division, whereas Colour wraps after it. Normals
            // within 4096 keep this sum to 3 * 32768 * 4096 = 402653184, so an intensity is at
            // most 98304.
            int64_t v = FloorDiv(Wrap32((int64_t)L.m[i][0] * n.x + (int64_t)L.m[i][1] * n.y + (int64_t)L.m[i][2] * n.z), 4096);
            l[i] = v < 0 ? 0 : v;
        }
    }
    void Colour(const uint8_t back[3])
    {
        const GeomMatrix &C = GeomColorMatrix;
        for (int i = 0; i < 3; i++) {
            int64_t v = Wrap32(FloorDiv(C.m[i][0] * l[0] + C.m[i][1] * l[1] + C.m[i][2] * l[2], 4096));
            // The back colour is added after the clamp, so light below zero cannot darken it. It
            // is scaled by 16 to match the intensities: 16 becomes 256.
            c[i] = (v < 0 ? 0 : v) + 16 * back[i];
        }
    }
    ColorVector Material(const ColorVector &rgb) const
    {
        const uint8_t m[3] = {rgb.r, rgb.g, rgb.b};
        uint8_t k[3];
        for (int i = 0; i < 3; i++) {
            int64_t v = FloorDiv(c[i] * m[i], 4096);
            k[i] = (uint8_t)(v < 0 ? 0 : v > 255 ? 255 : v);
        }
        return {k[0], k[1], k[2], rgb.code};
    }
};

static ColorVector Cue(ColorVector k, int64_t p, const uint8_t fog[3])
{
    // The pointer walks from r to g and b, which relies on the three lying side by side in that
    // order. The code byte is not touched.
    uint8_t *ch = &k.r;
    for (int i = 0; i < 3; i++) ch[i] = (uint8_t)FloorDiv(p * fog[i] + (4096 - p) * ch[i], 4096);
    return k;
}

TEST_F(GeomLighting, RandomLightsMatchTheStages)
{
    Random rnd;
    for (int i = 0; i < 1000; i++) {
        GeomMatrix light = RandomMatrix(rnd), colour = RandomMatrix(rnd);
        // Entries up to 5000 keep the colour sum within 32 bits: 3 * 98304 * 5000 = 1474560000.
        for (auto &row : colour.m)
            for (auto &e : row) e = (int16_t)rnd.Range(-1000, 5000);
        SetLightMatrix(&light);
        SetColorMatrix(&colour);
        uint8_t back[3] = {(uint8_t)rnd.Next(), (uint8_t)rnd.Next(), (uint8_t)rnd.Next()};
        uint8_t fog[3] = {(uint8_t)rnd.Next(), (uint8_t)rnd.Next(), (uint8_t)rnd.Next()};
        SetBackColor(back[0], back[1], back[2]);
        SetFarColor(fog[0], fog[1], fog[2]);
        ShortVector n[3];
        for (ShortVector &x : n) x = {(int16_t)rnd.Range(-4096, 4096), (int16_t)rnd.Range(-4096, 4096), (int16_t)rnd.Range(-4096, 4096), 0};
        ColorVector rgb = {(uint8_t)rnd.Next(), (uint8_t)rnd.Next(), (uint8_t)rnd.Next(), (uint8_t)rnd.Next()};
        int32_t p = rnd.Range(0, 4096);

        Reference ref[3];
        for (int j = 0; j < 3; j++) {
            ref[j].LightFrom(n[j]);
            ref[j].Colour(back);
        }
        ColorVector o[3] = {}, want;
        NormalColorCol3(&n[0], &n[1], &n[2], &rgb, &o[0], &o[1], &o[2]);
        for (int j = 0; j < 3; j++) {
            want = ref[j].Material(rgb);
            ExpectColor(o[j], want.r, want.g, want.b, want.code);
        }
        NormalColorDpq3(&n[0], &n[1], &n[2], &rgb, p, &o[0], &o[1], &o[2]);
        for (int j = 0; j < 3; j++) {
            want = Cue(ref[j].Material(rgb), p, fog);
            ExpectColor(o[j], want.r, want.g, want.b, want.code);
        }
        // NormalColor3 gets no material, so a different code in each output shows that none is
        // overwritten or swapped.
        for (int j = 0; j < 3; j++) o[j].code = (uint8_t)(0x40 + j);
        NormalColor3(&n[0], &n[1], &n[2], &o[0], &o[1], &o[2]);
        for (int j = 0; j < 3; j++) {
            int64_t *c = ref[j].c;
            // The limit comes before the shift because 4096 >> 4 is 256, which no longer fits a
            // byte.
            ExpectColor(o[j], (c[0] < 4095 ? c[0] : 4095) >> 4, (c[1] < 4095 ? c[1] : 4095) >> 4,
                        (c[2] < 4095 ? c[2] : 4095) >> 4, 0x40 + j);
        }

        LongVector local, lit;
        LocalLight(&n[0], &local);
        EXPECT_EQ(local.x, ref[0].l[0]); EXPECT_EQ(local.y, ref[0].l[1]); EXPECT_EQ(local.z, ref[0].l[2]);
        // Given intensities (negative ones too) go straight into the colour matrix.
        LongVector given = {rnd.Range(-9000, 9000), rnd.Range(-9000, 9000), rnd.Range(-9000, 9000), 0};
        // LightFrom is bypassed, so negative intensities enter the colour matrix unclamped.
        Reference g;
        g.l[0] = given.x, g.l[1] = given.y, g.l[2] = given.z;
        uint8_t noBack[3] = {0, 0, 0};
        // LightColor is expected to leave out the back colour, ColorCol and ColorDpq to add it,
        // hence the second Colour call below.
        g.Colour(noBack);
        LightColor(&given, &lit);
        EXPECT_EQ(lit.x, g.c[0]); EXPECT_EQ(lit.y, g.c[1]); EXPECT_EQ(lit.z, g.c[2]);
        g.Colour(back);
        want = g.Material(rgb);
        ColorCol(&given, &rgb, &o[0]);
        ExpectColor(o[0], want.r, want.g, want.b, want.code);
        want = Cue(want, p, fog);
        ColorDpq(&given, &rgb, p, &o[0]);
        ExpectColor(o[0], want.r, want.g, want.b, want.code);
        if (HasFailure()) return;
    }
}

TEST_F(GeomLighting, DepthCueingOfGivenColours)
{
    SetFarColor(255, 0, 100);
    ColorVector c[3] = {{0, 255, 100, 1}, {10, 20, 30, 2}, {200, 200, 200, 3}}, o[3] = {{0, 0, 0, 0x55}, {}, {}};
    uint8_t fog[3] = {255, 0, 100};
    // A weight of 1024 is a quarter of the far colour: red goes from 0 to 1024 * 255 / 4096 = 63,
    // rounded down, and green from 255 to 191.
    DpqColor3(&c[0], &c[1], &c[2], 1024, &o[0], &o[1], &o[2]);
    for (int j = 0; j < 3; j++) {
        ColorVector want = Cue(c[j], 1024, fog);
        EXPECT_EQ(o[j].r, want.r); EXPECT_EQ(o[j].g, want.g); EXPECT_EQ(o[j].b, want.b);
    }
    EXPECT_EQ(o[0].code, 0x55);   // not written
    // Beyond 4096 the blend is not clamped: the low byte is kept.
    DpqColor(&c[2], 8192, &o[0]);
    // Twice the far colour minus the input is 310, whose low byte is 54.
    EXPECT_EQ(o[0].r, (uint8_t)(2 * 255 - 200));
    EXPECT_EQ(o[0].g, (uint8_t)(-200));

    LongVector l = {2048, 8192, -4096, 0};
    ColorVector rgb = {100, 200, 50, 0x2C};
    // Here the intensities scale the material directly: 8192 * 200 / 4096 = 400 is held at 255,
    // and the negative one gives 0.
    DpqColorLight(&l, &rgb, 0, &o[1]);
    ExpectColor(o[1], 50, 255, 0, 0x2C);
    DpqColorLight(&l, &rgb, 2048, &o[1]);
    ExpectColor(o[1], (255 + 50) / 2, 255 / 2, 50, 0x2C);
}

TEST_F(GeomLighting, MaterialExponent)
{
    WhiteLightAlongX();
    ShortVector half = {2048, 0, 0, 0};
    ColorVector rgb = {255, 255, 255, 0x3C}, out;
    ColorMatCol(&half, &rgb, &out, 0);   // no exponent: 2048 * 255 / 4096
    ExpectColor(out, 127, 127, 127, 0x3C);
    // One step squares the intensity: 2048 * 2048 / 4096 = 1024, then 1024 * 255 / 4096 = 63. A
    // second step leaves 256 and so 15.
    ColorMatCol(&half, &rgb, &out, 1);   // 0.5 squared
    ExpectColor(out, 63, 63, 63, 0x3C);
    ColorMatCol(&half, &rgb, &out, 2);   // 0.5 to the fourth
    ExpectColor(out, 15, 15, 15, 0x3C);
    ColorMatCol(&half, &rgb, &out, 1000);   // 2^31 at most: nothing left
    ExpectColor(out, 0, 0, 0, 0x3C);
    SetFarColor(40, 40, 40);
    ColorMatDpq(&half, &rgb, 2048, &out, 1);
    ExpectColor(out, (40 + 63) / 2, (40 + 63) / 2, (40 + 63) / 2, 0x3C);
}

TEST_F(GeomLighting, TransformsWithLighting)
{
    WhiteLightAlongX();
    SetGeomScreen(1000);
    SetGeomOffset(160, 120);
    GeomRotTrans = Identity(0, 0, 1000);
    ShortVector v[3] = {{100, -50, 0, 0}, {0, 0, 0, 0}, {-100, 50, 1000, 0}};
    ShortVector n[3] = {{4096, 0, 0, 0}, {2048, 0, 0, 0}, {-4096, 0, 0, 0}};
    ColorVector rgb = {128, 64, 32, 0x34}, o[3];
    int32_t sxy[3], flag = 7, otz = 9;
    SetFarColor(255, 255, 255);   // would show if any depth cue ran

    // The answer is a quarter of the depth: 1000 / 4 = 250. With the screen distance equal to the
    // depth, x and y are only moved by the offset, to 260 and 70, and packed with y in the upper
    // half.
    EXPECT_EQ(RotColorDpq(&v[0], &n[0], &rgb, &sxy[0], &o[0], &flag), 250);
    EXPECT_EQ(sxy[0], 70 * 65536 + 260);
    EXPECT_EQ(flag, 0);
    ExpectColor(o[0], 128, 64, 32, 0x34);

    // The flag starts at 7 so that the 0 checked afterwards must come from the call.
    flag = 7;
    EXPECT_EQ(RotColorDpq3(&v[0], &v[1], &v[2], &n[0], &n[1], &n[2], &rgb, &sxy[0], &sxy[1], &sxy[2],
                           &o[0], &o[1], &o[2], &flag), 500);
    EXPECT_EQ(sxy[1], 120 * 65536 + 160);
    // The third vertex lies at depth 2000, so its offsets are halved, and the answer 500 is a
    // quarter of this last depth.
    EXPECT_EQ(sxy[2], (120 + 25) * 65536 + 160 - 50);
    EXPECT_EQ(flag, 0);
    ExpectColor(o[1], 64, 32, 16, 0x34);
    ExpectColor(o[2], 0, 0, 0, 0x34);

    flag = 7;
    // The screen points (260, 70), (160, 120) and (110, 145) lie on one line, so their signed area
    // is 0. The call is still expected to answer 1, with otz overwritten by 0.
    EXPECT_EQ(RotAverageNclipColorDpq3(&v[0], &v[1], &v[2], &n[0], &n[1], &n[2], &rgb, &sxy[0], &sxy[1],
                                       &sxy[2], &o[0], &o[1], &o[2], &otz, &flag), 1);
    EXPECT_EQ(otz, 0);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(GeomSz, 2000);
    ExpectColor(o[0], 128, 64, 32, 0x34);

    // p comes out of the transform as 1: a material 255 cued toward black gives 254.
    SetFarColor(0, 0, 0);
    ColorVector white = {255, 255, 255, 0x20};
    flag = 7;
    EXPECT_EQ(RotColorMatDpq(&v[0], &n[0], &white, &sxy[0], &o[0], 0, &flag), 250);
    // The blend is (1 * 0 + 4095 * 255) / 4096, just under 255, and rounds down to 254.
    ExpectColor(o[0], 254, 254, 254, 0x20);
    EXPECT_EQ(flag, 7);
}
