// Pool-2 particles: models that grow and fade (the model in animationSet).
// The map's first own model is the one after the shared set's.
#include "console/geometry.h"
#include "base/globals.h"
#include "field/field.h"
#include "maps/effects/effects.h"
#include "maps/effects/particle_kit.h"

enum { U = 4096, LARGEST_SCALE = 30000 };

static void GrowModel(ObjectRecord *r, int32_t d)
{
    r->scaleX = (int16_t)(r->scaleX + d);
    r->scaleY = (int16_t)(r->scaleY + d);
    r->scaleZ = (int16_t)(r->scaleZ + d);
}

// Grown by d on all axes; at 30000 it stops there and ends.
static void GrowToLargest(ObjectRecord *r, int32_t d)
{
    GrowModel(r, d);
    if (r->scaleX >= LARGEST_SCALE) {
        SetModelScale(r, LARGEST_SCALE);
        EndParticle(r);
    }
}

static void StartModel(ObjectRecord *r, int32_t model, int column, int32_t scale)
{
    r->state = 1;
    r->animationSet = (uint8_t)model;
    SetPalette(r, 0, column);
    SetModelScale(r, scale);
}

// The model is work20's low byte; map sets 23 and 26 tint by map.
void Pool2Type194ParticleA(ObjectRecord *r, int set, int)
{
    if (r->state == 0) {
        int column = 9;
        if (r->work20 != 1 && (set == 23 || set == 26)) {
            column = CurrentMap == 16 ? 13 : 15;
            if (set == 23 && CurrentMap == 4) column = 2;
        }
        StartModel(r, r->work20 & 0xFF, r->work20 == 1 ? 2 : column, 0);
        r->rotZ = 0;
        r->y += 20 * U;
        SetColour(r, 255, 255, 255);
    }
    GrowModel(r, r->animationSet == 1 ? 400 : 800);
    FlooredColourStep(r, 6);
}

void Pool2Type255ParticleA(ObjectRecord *r, int, int)
{
    if (r->state == 0) {
        StartModel(r, SharedModelCount, 3, 0);
        r->y += 80 * U;
        r->rotZ = 0;
        SetColour(r, 180, 180, 180);
    }
    GrowModel(r, 1400);
    ClampedColourStep(r, -10);
    if (r->red == 0) EndParticle(r);
}

// Growth in busy: 900, then 40 more each call up to 1000.
void Pool2Type194ParticleB(ObjectRecord *r, int, int)
{
    if (r->state == 0) {
        StartModel(r, SharedModelCount, 3, 3000);
        r->busy = 900;
        SetColour(r, 255, 255, 255);
    }
    ClampedColourStep(r, -12);
    int32_t growth = r->busy;
    r->busy = (int16_t)(growth + 40 < 1000 ? growth + 40 : 1000);
    GrowToLargest(r, growth);
}

// Out along the reverse of the spawner's heading (work72) with a wave
// (work20) about the saved centre.  Radius in busy, its growth in work92,
// life in work22, fade in gravity.
void Pool2Type255ParticleB(ObjectRecord *r, int, int)
{
    if (r->state == 0) {
        StartModel(r, 0, 3, 0);
        r->scaleX = r->scaleZ = 300;
        SetColour(r, 150, 150, 150);
        r->busy = 0;
        r->work92 = Draw(25) + 40;
        SaveCentre(r);
        r->work22 = (int16_t)(Draw(20) + 30);
        r->rotZ = 1024;
        r->work72 = r->rotY + 2048;
        r->rotY = (int16_t)(r->rotY + 3072);
        r->gravity = (int16_t)(-2 - Draw(3));
        r->work20 = (int16_t)Draw(2048);
    }
    WaveDriftStep(r, r->busy, r->work72, r->work20);
    r->busy = (int16_t)(r->busy + r->work92);
    r->work92 += 2;
    ClampedColourStep(r, r->gravity);
    r->scaleY = (int16_t)(r->scaleY + 500 < 6000 ? r->scaleY + 500 : 6000);
    if (--r->work22 < 0) EndParticle(r);
}

// Spinning while it grows.  Spins in busy (y) and work20 (z), growth in
// work92; the type-200 member grows and fades at half the pace.
void Pool2Type206Particle(ObjectRecord *r, int, int type)
{
    bool slow = type == 200;
    if (r->state == 0) {
        StartModel(r, SharedModelCount, 3, 0);
        r->rotY = (int16_t)Draw(4096);
        r->rotZ = (int16_t)Draw(4096);
        r->busy = (int16_t)(Draw(200) - 100);
        r->work20 = (int16_t)(Draw(200) - 100);
        r->work92 = slow ? Draw(400) + 200 : Draw(800) + 400;
    }
    ClampedColourStep(r, slow ? -2 : -4);
    r->rotZ = (int16_t)(r->rotZ + r->work20);
    r->rotY = (int16_t)(r->rotY + r->busy);
    GrowToLargest(r, r->work92);
}
