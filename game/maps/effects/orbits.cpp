// Particles on circles and spheres about their spawn point: spirals that
// close in or open out, rings that widen while they rise, sparks that fly
// outwards, swirls over a sphere that contract and then burst, and sparks
// that run straight into the centre of a sphere.
#include "console/geometry.h"
#include "base/behaviour_tables.h"
#include "base/globals.h"
#include "maps/effects/effects.h"
#include "maps/effects/particle_kit.h"

enum { U = 4096 };

static SpriteDescriptor Dots253A[MAP_SETS][1], Dots194[MAP_SETS][1], Dots252C[MAP_SETS][1], Rings249A[MAP_SETS][3],
    Puffs247B[MAP_SETS][4], Dots244C[MAP_SETS][1], Wisps250[MAP_SETS][2][7], Puffs253C[MAP_SETS][1],
    Puffs246A[MAP_SETS][4], Spirals[MAP_SETS][4], Swirls253B[MAP_SETS][1], Swirls252D[MAP_SETS][1];

static struct OrbitTables {
    OrbitTables()
    {
        const SpriteDescriptor glow = {0, 0, 8, 8, 1, 2, 16, 0}, dot = {0, 0, 8, 8, 1, 3, 16, 0};
        FillSetTables(Dots253A[0], 1, &glow);
        FillSetTables(Dots194[0], 1, &dot);
        FillSetTables(Dots252C[0], 1, &dot);
        const SpriteDescriptor rings[3] = {{168, 24, 24, 24, 1, 2, 16, 0}, {192, 24, 24, 24}, {216, 24, 24, 24}};
        FillSetTables(Rings249A[0], 3, rings);
        const SpriteDescriptor set23Rings[3] = {{0, 0, 8, 8, 1, 3, 16, 0}, {72, 0, 16, 16}, {8, 8, 8, 8}};
        for (int i = 0; i < 3; i++) Rings249A[23][i] = set23Rings[i];
        const SpriteDescriptor puffs[4] = {{64, 136, 32, 32, 1, 2, 16, 0}, {96, 136, 32, 32}, {128, 136, 32, 32},
                                           {160, 136, 32, 32}};
        FillSetTables(Puffs247B[0], 4, puffs);
        FillSetTables(Spirals[0], 4, puffs);
        FillSetTables(Dots244C[0], 1, &dot);
        const SpriteDescriptor wisps[2][7] = {
            {{0, 80, 31, 31, 1, 2, 8, 0}, {32, 80, 31, 31}, {64, 80, 31, 31}, {96, 80, 31, 31}, {128, 80, 31, 31},
             {160, 80, 31, 31}, {192, 80, 31, 31}},
            {{0, 0, 47, 47, 1, 2, 8, 0}, {48, 0, 47, 47}, {96, 0, 47, 47}, {144, 0, 47, 47}, {192, 0, 47, 47},
             {0, 80, 31, 31}, {32, 80, 31, 31}}};
        FillSetTables(Wisps250[0][0], 14, wisps[0]);
        Wisps250[26][0][0].textureWord = Wisps250[26][1][0].textureWord = 5;
        const SpriteDescriptor puff253 = {24, 0, 24, 24, 1, 2, 16, 0};
        FillSetTables(Puffs253C[0], 1, &puff253);
        const SpriteDescriptor sparks[4] = {{0, 0, 32, 32, 1, 3, 24, 0}, {32, 0, 32, 32}, {64, 0, 32, 32},
                                            {96, 0, 32, 32}};
        FillSetTables(Puffs246A[0], 4, sparks);
        const SpriteDescriptor swirl = {224, 112, 31, 31, 1, 2, 8, 0};
        FillSetTables(Swirls253B[0], 1, &swirl);
        FillSetTables(Swirls252D[0], 1, &swirl);
        Swirls253B[27][0].textureWord = Swirls252D[27][0].textureWord = 5;
    }
} Tables;

// Angle in rotY, radius in gravity, radius step in work92, wave in busy.
void Pool3Type253ParticleA(ObjectRecord *r, int set, int)
{
    if (r->state == 0) {
        StartSprite(r, Dots253A[set]);
        r->rotY = (int16_t)Draw(4096);
        OffsetBy(r, 0, Draw(760) - 380, 0);
        SaveCentre(r);
        r->gravity = (int16_t)(Draw(100) + 300);
        SetColour(r, 0, 0, 0);
        r->work92 = Draw(10) + 5;
        SetPalette(r, 0, 9);
        r->busy = (int16_t)Draw(4096);
        SetScale(r, Draw(1024) + 4096);
    }
    ClampedColourStep(r, 20);
    if (r->red >= 128) SetColour(r, 128, 128, 128);
    OrbitStep(r, r->gravity, r->rotY);
    r->y = r->vy + 50 * rsin(r->busy + r->rotY);
    r->rotY = (int16_t)(r->rotY + 20 * r->work92);
    r->gravity = (int16_t)(r->gravity - r->work92);
    if (r->gravity < 50) EndParticle(r);
}

// Angle in busy, radius in work20, angle step in work22, life in work92.
void Pool3Type194Particle(ObjectRecord *r, int set, int)
{
    if (r->state == 0) {
        StartSprite(r, Dots194[set]);
        SetPalette(r, 0, set == 26 ? 9 : 2);
        SetScale(r, 2048);
        OffsetBy(r, Draw(30) - 15, 0, 0);
        OffsetBy(r, 0, 0, Draw(30) - 15);
        SaveCentre(r);
        r->busy = (int16_t)Draw(4096);
        r->work20 = (int16_t)(Draw(45) + 30);
        r->work22 = (int16_t)(Draw(30) + 30);
        r->work92 = Draw(30) + 30;
    }
    OrbitStep(r, r->work20, r->busy);
    OffsetBy(r, 0, 8, 0);
    r->busy = (int16_t)(r->busy + r->work22);
    if (--r->work92 < 0) EndParticle(r);
}

// Angle in busy (fixed), radius in work20, rise in work22.
void Pool3Type252ParticleC(ObjectRecord *r, int set, int)
{
    if (r->state == 0) {
        StartSprite(r, Dots252C[set]);
        SetPalette(r, -12, 7);
        r->busy = (int16_t)Draw(4096);
        r->work20 = (int16_t)Draw(200);
        SaveCentre(r);
        r->work22 = (int16_t)(Draw(4) + 3);
        SetScale(r, Draw(2048) + 3072);
        int32_t red = 160 + Draw(50);
        int32_t green = 160 + Draw(50);
        int32_t blue = 160 + Draw(50);
        SetColour(r, red, green, blue);
    }
    OrbitStep(r, r->work20, r->busy);
    OffsetBy(r, 0, r->work22++, 0);
    ClampedColourStep(r, -8);
    if (r->red == 0) EndParticle(r);
}

// Draws itself with its set's Pool3Type255Particle table, which every
// set-up makes semi-transparent for good.  Azimuth in busy, elevation in
// work20, radius in gravity, shrink in work92.
void Pool3Type252ParticleE(ObjectRecord *r, int set, int)
{
    if (r->state == 0) {
        StartSprite(r, Dot255Table(set));
        r->sprite[0].primitiveBits = SPRITE_SEMI;
        SetScale(r, 2048);
        SetPalette(r, 0, 9);
        r->busy = (int16_t)Draw(4096);
        r->work20 = (int16_t)(Draw(1024) + r->rotY + 2048);
        r->gravity = (int16_t)(Draw(100) + 100);
        r->work92 = Draw(20) + 10;
        SaveCentre(r);
    }
    r->gravity = (int16_t)(r->gravity - r->work92);
    if (r->gravity < 0) {
        r->gravity = 0;
        EndParticle(r);
    }
    int32_t q = (r->gravity * rcos(r->work20)) >> 12;
    r->x = r->vx + q * rsin(r->busy);
    r->y = r->vy + q * rcos(r->busy);
    r->z = r->vz + r->gravity * rsin(r->work20);
}

// Widening rings.  Angle in busy, radius in gravity, the largest radius in
// work20, rise in savedHeading, the call count in work92.
void Pool3Type249ParticleA(ObjectRecord *r, int set, int)
{
    bool late = set == 23;
    if (r->state == 0) {
        StartSprite(r, Rings249A[set]);
        SetScale(r, Draw(1000) + (late ? 3500 : 1500));
        SetPalette(r, 0, Draw(3) <= 1 ? 9 : 2);
        OffsetBy(r, 0, Draw(30), 0);
        r->busy = (int16_t)Draw(4096);
        r->gravity = late ? 40 : 0;
        r->work92 = 0;
        r->work20 = (int16_t)(Draw(120) + (late ? 90 : 60));
        r->savedHeading = (int16_t)Draw(7);
        SaveCentre(r);
    }
    OrbitStep(r, r->gravity, r->busy);
    r->busy = (int16_t)(r->busy + (late ? 100 : 250));
    OffsetBy(r, 0, r->savedHeading, 0);
    r->gravity = (int16_t)(r->gravity + 5 < r->work20 ? r->gravity + 5 : r->work20);
    if ((++r->work92 & 1) && !late) WrapFrame(r, 3);
    if (r->work92 > 30) FlooredColourStep(r, 10);
}

// Palette column of a member that looks different in maps 16 and 4.
static int MapPalette(bool map4Too)
{
    if (CurrentMap == 16) return 9;
    return map4Too && CurrentMap == 4 ? 2 : 6;
}

// Rising rings of puffs.  Angle in busy, radius step in work20, radius in
// work92, rise in work22, the frame's sub-counter in gravity.
void Pool3Type247ParticleB(ObjectRecord *r, int set, int type)
{
    bool dim = (set == 6 || set == 7) && type == 247;
    if (r->state == 0) {
        StartSprite(r, Puffs247B[set]);
        SetScale(r, 8192);
        int column = set == 23 ? MapPalette(true) : set == 26 ? MapPalette(false) : dim || set == 10 || set == 24 ? 2 : 9;
        SetPalette(r, 0, column);
        r->busy = (int16_t)Draw(4096);
        r->work20 = (int16_t)(Draw(10) + 10);
        r->work92 = 0;
        r->work22 = (int16_t)(Draw(5) + 3);
        SaveCentre(r);
        r->gravity = 0;
        int32_t c = set == 10 ? 255 : 128;
        SetColour(r, c, c, c);
    }
    OrbitStep(r, r->work92, r->busy);
    OffsetBy(r, 0, r->work22, 0);
    r->work92 += r->work20;
    r->gravity++;
    if (set == 10) {
        WrappingColourStep(r, -1);
    } else {
        ClampedColourStep(r, set == 24 ? -2 : -5);
    }
    if (dim) r->green--, r->blue--;
    if (r->gravity > 3) {
        r->gravity = 0;
        r->spriteFrame++;
    }
    if (r->spriteFrame == 4) EndParticle(r);
}

// Dots closing in on an ellipse.  Radius in busy, the contraction rate in
// work20, angle in work22; the members of type 240 swap the y and z terms.
void Pool3Type244ParticleC(ObjectRecord *r, int set, int type)
{
    if (r->state == 0) {
        StartSprite(r, Dots244C[set]);
        SetScale(r, 0);
        SetPalette(r, 0, 9);
        r->work20 = 10;
        SaveCentre(r);
        r->busy = (int16_t)(set == 8 && type == 244 ? Draw(150) + 170 : Draw(200) + 250);
        r->work22 = (int16_t)Draw(4096);
        if (set == 23) r->otBias = -30;
    }
    SetScale(r, r->scaleX + 500 < 4096 ? r->scaleX + 500 : 4096);
    int32_t quarter = r->busy >> 2, across = r->busy * rcos(r->rotY);
    r->x = r->vx + quarter * rsin(r->work22);
    if (type == 240) {
        r->y = r->vy + quarter * rcos(r->work22);
        r->z = r->vz + across;
    } else {
        r->y = r->vy + across;
        r->z = r->vz + quarter * rcos(r->work22);
    }
    r->busy = (int16_t)(r->busy - (r->work20 >> 1));
    r->work20++;
    r->work22 = (int16_t)((r->work22 + 100) & 4095);
    OffsetBy(r, Draw(6) - 3, 0, 0);
    OffsetBy(r, 0, 0, Draw(6) - 3);
    if (r->busy < 0) EndParticle(r);
}

// Rising wisps on a small circle, by the variant in work20 (0 or 1; any
// other keeps the spawner's look and counters).  Angle in busy, radius in
// work20, life in work92, the frame's sub-counter in work22.  They go black
// but live out their life.
void Pool3Type250Particle(ObjectRecord *r, int set, int)
{
    if (r->state == 0) {
        r->state = 1;
        int variant = r->work20;
        if (variant == 0 || variant == 1) {
            r->sprite = Wisps250[set][variant];
            r->spriteFrame = 0;
            SetPalette(r, 0, set == 26 ? 2 : 1);
            SetScale(r, Draw(512) + (variant == 0 ? 4096 : 3072));
            r->busy = (int16_t)Draw(4096);
            SetColour(r, 96, 96, 96);
            r->work20 = (int16_t)(Draw(30) + 30);
            if (variant == 0) {
                r->work92 = Draw(20) + 20;
                OffsetBy(r, 0, -20 - Draw(20), 0);
            } else {
                r->work92 = 14;
                OffsetBy(r, 0, Draw(120), 0);
            }
        }
        SaveCentre(r);
        r->work22 = 0;
    }
    FloorColour(r, 3);
    r->busy = (int16_t)((r->busy + 64) & 4095);
    OrbitStep(r, r->work20, r->busy);
    OffsetBy(r, 0, 10, 0);
    if (++r->work22 == 2) {
        r->work22 = 0;
        WrapFrame(r, 7);
    }
    if (--r->work92 <= 0) EndParticle(r);
}

// Puffs drifting back from the spawner's heading.  Radius in busy, its step
// in work92, life in work22, wave in work20, fade in gravity.
void Pool3Type253ParticleC(ObjectRecord *r, int set, int)
{
    if (r->state == 0) {
        StartSprite(r, Puffs253C[set]);
        SetPalette(r, 0, 1);
        SetColour(r, 150, 150, 150);
        r->busy = 0;
        r->work92 = Draw(15) + 20;
        SaveCentre(r);
        SetScale(r, Draw(1024) + 1024);
        r->rotY = (int16_t)(r->rotY + 2048);
        r->work22 = (int16_t)(Draw(20) + 30);
        r->work20 = (int16_t)Draw(4096);
        r->gravity = (int16_t)(-2 - Draw(3));
    }
    WaveDriftStep(r, r->busy, r->rotY, r->work20);
    r->work20 = (int16_t)((r->work20 + 120) & 4095);
    r->busy = (int16_t)(r->busy + r->work92);
    ClampedColourStep(r, r->gravity);
    if (--r->work22 < 0) EndParticle(r);
}

// Straight up, faster each call, a new frame each call.  Angle in busy,
// radius (0) in savedHeading, rise in vy (quarter units), growth in work20,
// the frame's sub-counter in gravity against work22, life in work92.
void RisingSpiralParticle(ObjectRecord *r, int set, int)
{
    if (r->state == 0) {
        StartSprite(r, Spirals[set]);
        SetPalette(r, 0, 2);
        r->busy = (int16_t)Draw(4096);
        r->savedHeading = 0;
        r->vx = r->x, r->vz = r->z;
        SetScale(r, Draw(1024) + 3072);
        r->vy = Draw(2) + 1;
        r->work22 = 0;
        r->gravity = 0;
        int32_t red = 64 + Draw(25);
        int32_t green = 32 + Draw(25);
        int32_t blue = 32 + Draw(25);
        SetColour(r, red, green, blue);
        r->work20 = 100;
        r->work92 = Draw(15) + 25;
    }
    r->y += r->vy * (U / 4);
    r->vy += 1 + r->work20 / 120;
    OrbitStep(r, r->savedHeading, r->busy);
    r->busy = (int16_t)(r->busy + 100);
    if (++r->gravity >= r->work22) {
        r->gravity = 0;
        WrapFrame(r, 4);
    }
    SetScale(r, r->scaleX + r->work20 + 80);
    ClampedColourStep(r, -2, -1, -2);
    if (--r->work92 < 0) EndParticle(r);
}

// Sparks thrown outwards after a hidden delay, flickering once past frame
// 2.  Direction in busy, rise in work20, outward speed in work22, delay in
// gravity, sub-counter in work92, frame period in savedHeading.
void Pool3Type246ParticleA(ObjectRecord *r, int set, int)
{
    if (r->state == 0) {
        StartSprite(r, Puffs246A[set]);
        SetPalette(r, 0, 1);
        r->busy = (int16_t)Draw(4096);
        SetScale(r, Draw(1024) + 1800);
        r->work20 = (int16_t)(Draw(11) + 10);
        r->work22 = (int16_t)(Draw(8) + 15);
        r->gravity = (int16_t)Draw(10);
        r->work92 = 0;
        r->savedHeading = (int16_t)((r->work20 + 20 < r->work22 ? r->work20 + 20 : r->work22) >> 2);
        OffsetBy(r, 0, 50, 0);
        Hide(r);
    }
    if (r->state == 1) {
        // A delay of 0 runs out on the first count, as 1 does.
        if (++r->work92 < r->gravity) return;
        r->state = 2;
        Show(r);
        r->work92 = 0;
    }
    r->work20--;
    if (r->spriteFrame >= 2) {
        if (r->work20 & 1) Show(r);
        else Hide(r);
    }
    OffsetBy(r, 0, r->work20, 0);
    HeadingStep(r, r->work22, r->busy);
    if (r->work20 < -20) EndParticle(r);
    if (++r->work92 == r->savedHeading) {
        r->work92 = 0;
        if (r->spriteFrame < 3) r->spriteFrame++;
    }
}

// The sphere swirls: azimuth in busy, elevation in work20, radius in
// gravity, radius step in work92, scale step in work68, angle steps in
// work72 and work76; work22 counts on from the spawner's.  Both burst out
// in state 3 until their blue byte is 0.
static void StartSwirl(ObjectRecord *r, SpriteDescriptor *sprites, int set, int32_t radius)
{
    StartSprite(r, sprites);
    SetPalette(r, 0, set == 27 ? 12 : 11);
    if (set == 27) r->otBias = -60;
    r->busy = (int16_t)Draw(4096);
    r->work20 = (int16_t)Draw(1024);
    r->gravity = (int16_t)(Draw(100) + radius);
    SaveCentre(r);
    r->work92 = Draw(15) + 13;
    SetColour(r, 0, 0, 0);
}

static void TurnSwirl(ObjectRecord *r, int32_t da, int32_t db)
{
    r->busy = (int16_t)(r->busy + da);
    r->work20 = (int16_t)(r->work20 + db);
}

// The contraction's common end: s down by one, +10 brighter, s at least 2;
// true when work22 has passed 60 (state 3 from now).
static bool SwirlContracts(ObjectRecord *r)
{
    r->work92--;
    ClampedColourStep(r, 10);
    if (r->work92 < 2) r->work92 = 2;
    if (r->work22 <= 60) return false;
    r->state = 3;
    return true;
}

static void SwirlBursts(ObjectRecord *r)
{
    SphereStep(r, r->gravity, r->busy, r->work20);
    r->gravity = (int16_t)(r->gravity + r->work92);
    ClampedColourStep(r, -7, -7, -5);
    int32_t s = r->scaleX - 2 * r->work68;
    r->scaleX = (int16_t)(s < 512 ? 512 : s);
    s = r->scaleY - 2 * r->work68;
    r->scaleY = (int16_t)(s < 512 ? 512 : s);
}

void Pool3Type253ParticleB(ObjectRecord *r, int set, int)
{
    if (r->state == 0) {
        StartSwirl(r, Swirls253B[set], set, 300);
        SetScale(r, Draw(1024) + 1024);
        r->work68 = Draw(150);
        r->work72 = Draw(100);
        r->work76 = Draw(100);
    }
    if (r->state == 1) {
        SphereStep(r, r->gravity, r->busy, r->work20);
        TurnSwirl(r, r->work72, r->work76);
        r->gravity = (int16_t)(r->gravity - r->work92);
        bool wide = r->gravity > 250;
        SetScale(r, r->scaleX + (wide ? r->work68 : 2 * r->work68));
        if (!wide) TurnSwirl(r, r->work72, r->work76);
        if (r->work22 == 40) r->work68 = (-r->work68) >> 1;
        if (SwirlContracts(r)) {
            r->work92 = Draw(50) + 40;
            r->work68 = Draw(150) + 200;
        }
    }
    if (r->state == 3) {
        SwirlBursts(r);
        r->work68 = r->work68 - 10 < 10 ? 10 : r->work68 - 10;
        r->work92 -= r->work92 >> 3;
        if (r->blue == 0) EndParticle(r);
    }
    r->work22++;
}

void Pool3Type252ParticleD(ObjectRecord *r, int set, int)
{
    if (r->state == 0) {
        StartSwirl(r, Swirls252D[set], set, 400);
        SetScale(r, Draw(512) + 1024);
        r->work72 = Draw(100);
        r->work76 = Draw(100);
    }
    if (r->state == 1) {
        SphereStep(r, r->gravity, r->busy, r->work20);
        TurnSwirl(r, r->work72, r->work76);
        r->gravity = (int16_t)(r->gravity - r->work92);
        if (r->gravity < 280) TurnSwirl(r, -(r->work72 >> 1), -(r->work76 >> 1));
        if (SwirlContracts(r)) {
            r->work92 = Draw(20) + 40;
            r->work68 = Draw(150) + 70;
        }
    }
    if (r->state == 3) {
        SwirlBursts(r);
        r->work68 -= 5;
        if (r->blue == 0) EndParticle(r);
    }
    r->work22++;
}
