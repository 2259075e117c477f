// The three-phase glowing dot the screen flash throws out: phase 0 spirals
// in while it brightens, phase 1 spirals out while it fades, phase 2 rises
// faster and faster and fades after a delay.  The phase comes in work20;
// each map set that installs it has its own sprite table.
#include "console/geometry.h"
#include "maps/effects/effects.h"
#include "maps/effects/particle_kit.h"

// Fields: the centre (or start point) in vx-vz, the angle in rotY, the
// radius (phase 2: the acceleration) in gravity, the radius step (phase 2:
// the rise speed) in work92, the wave phase (phase 2: the delay) in busy.
enum { COLUMN = 2, ROW = 1, WAVE = 40, INNER_LIMIT = 80 };

static void OrbitAndWave(ObjectRecord *r)
{
    OrbitStep(r, r->gravity, r->rotY);
    r->y = r->vy + WAVE * rsin(r->busy + r->rotY);
}

// Phases 0 and 1 start alike up to the centre.
static void StartSpiral(ObjectRecord *r, SpriteDescriptor *sprites)
{
    StartSprite(r, sprites);
    r->rotY = (int16_t)Draw(4096);
    OffsetBy(r, 0, 100, 0);
    SaveCentre(r);
}

static void InwardSpiral(ObjectRecord *r, SpriteDescriptor *sprites)
{
    if (r->state == 0) {
        StartSpiral(r, sprites);
        r->gravity = (int16_t)(Draw(100) + 300);
        SetColour(r, 0, 0, 0);
        r->work92 = Draw(8) + 8;
        SetPalette(r, ROW, COLUMN);
        r->busy = (int16_t)Draw(4096);
        SetScale(r, Draw(1024) + 2048);
    }
    ClampedColourStep(r, 20);
    if (r->red >= 128) r->red = 128;
    if (r->green >= 140) r->green = 140;
    if (r->blue >= 170) r->blue = 170;
    OrbitAndWave(r);
    r->gravity = (int16_t)(r->gravity - r->work92);
    r->rotY = (int16_t)(r->rotY + 4 * r->work92);
    if (r->gravity < INNER_LIMIT) {
        EndParticle(r);
    }
}

static void OutwardSpiral(ObjectRecord *r, SpriteDescriptor *sprites)
{
    if (r->state == 0) {
        StartSpiral(r, sprites);
        r->gravity = (int16_t)(Draw(50) + 50);
        SetColour(r, 128, 140, 170);
        r->work92 = Draw(8) + 4;
        SetPalette(r, ROW, COLUMN);
        r->busy = (int16_t)Draw(4096);
        SetScale(r, Draw(1048) + 2048);
    }
    ClampedColourStep(r, -5);
    OrbitAndWave(r);
    r->gravity = (int16_t)(r->gravity + r->work92);
    r->rotY = (int16_t)(r->rotY - 2 * r->work92);
    if (r->red == 0) {
        EndParticle(r);
    }
}

static void RisingDot(ObjectRecord *r, SpriteDescriptor *sprites)
{
    if (r->state == 0) {
        StartSprite(r, sprites);
        r->rotY = (int16_t)Draw(4096);
        int32_t dx = Draw(240) - 120;
        int32_t dz = Draw(240) - 120;
        OffsetBy(r, dx, 0, dz);
        SaveCentre(r);
        r->work92 = 0;
        SetColour(r, 90, 120, 170);
        r->gravity = (int16_t)(Draw(3) + 1);
        SetPalette(r, ROW, COLUMN);
        int32_t v = Draw(1048);
        r->scaleX = (int16_t)(v + 2048);
        r->scaleY = (int16_t)(v + 4096);
        r->busy = (int16_t)(Draw(5) + 5);
    }
    OffsetBy(r, 0, r->work92, 0);
    r->work92 += r->gravity;
    if (--r->busy >= 0) {
        return;
    }
    ClampedColourStep(r, -10);
    if (r->red == 0) {
        EndParticle(r);
    }
}

void ThreePhaseParticle(ObjectRecord *r, SpriteDescriptor *sprites)
{
    if (r->work20 == 0) {
        InwardSpiral(r, sprites);
    } else if (r->work20 == 1) {
        OutwardSpiral(r, sprites);
    } else if (r->work20 == 2) {
        RisingDot(r, sprites);
    }
}

// Each installing set's own table: one 8 x 8 dot, semi-transparent.
static const uint8_t SETS[] = {1, 2, 3, 6, 7, 9, 13, 14, 15, 16};
enum { SET_COUNT = sizeof SETS };
static SpriteDescriptor DotSprites[SET_COUNT][1] = {
    {{0, 0, 8, 8, 1, 2, 16, 0}}, {{0, 0, 8, 8, 1, 2, 16, 0}}, {{0, 0, 8, 8, 1, 2, 16, 0}},
    {{0, 0, 8, 8, 1, 2, 16, 0}}, {{0, 0, 8, 8, 1, 2, 16, 0}}, {{0, 0, 8, 8, 1, 2, 16, 0}},
    {{0, 0, 8, 8, 1, 2, 16, 0}}, {{0, 0, 8, 8, 1, 2, 16, 0}}, {{0, 0, 8, 8, 1, 2, 16, 0}},
    {{0, 0, 8, 8, 1, 2, 16, 0}},
};

SpriteDescriptor *ThreePhaseSprites(int mapSet)
{
    for (int i = 0; i < SET_COUNT; i++) {
        if (SETS[i] == mapSet) {
            return DotSprites[i];
        }
    }
    return nullptr;
}

void ThreePhaseParticleEntry(ObjectRecord *record, int mapSet)
{
    ThreePhaseParticle(record, ThreePhaseSprites(mapSet));
}
