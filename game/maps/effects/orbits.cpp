// Particles on circles and spheres about their spawn point: a spiral that
// closes in while it brightens, dots that circle while they rise, and sparks
// that run straight into the centre of a sphere.
#include "console/geometry.h"
#include "base/behaviour_tables.h"
#include "maps/effects/effects.h"
#include "maps/effects/particle_kit.h"

enum { U = 4096 };

static SpriteDescriptor Dots253A[MAP_SETS][1], Dots194[MAP_SETS][1], Dots252C[MAP_SETS][1];

static struct OrbitTables {
    OrbitTables()
    {
        const SpriteDescriptor glow = {0, 0, 8, 8, 1, 2, 16, 0}, dot = {0, 0, 8, 8, 1, 3, 16, 0};
        FillSetTables(Dots253A[0], 1, &glow);
        FillSetTables(Dots194[0], 1, &dot);
        FillSetTables(Dots252C[0], 1, &dot);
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
