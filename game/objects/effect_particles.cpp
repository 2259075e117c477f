// The particles and pieces the damage, death and healing effects scatter:
// the damage spark (pool-3 type 50), the six death particles (pool-3 types
// 51-56), the death shard (pool-2 type 90), the heal sparkle (pool-3 type
// 59) and the heal ring (pool-2 type 89).  Each is a copy of the effect that
// spawned it and reads the effect's spread from its own copy of +20.  The
// set-up call is also the particle's first step.
#include "objects/effect_particles.h"
#include "console/geometry.h"
#include "base/random.h"
#include "base/pools.h"
#include "objects/shared_helpers.h"
#include "objects/sprite_sets.h"

namespace {

enum { UNIT = 4096, LAST_SPARK_FRAME = 6, SHARD_MODEL = 18, RING_MODEL = 0 };

void FadeBy(ObjectRecord *r, int16_t step)
{
    AddObjectColour(r, (int16_t)-step, (int16_t)-step, (int16_t)-step);
}

// Sphere motion: the start point in +68/+72/+76, the unit direction of the
// two angles (heading a, elevation b) in the velocity words, the radius in
// +18 and its growth in +22.
void StartOnSphere(ObjectRecord *r, int32_t heading, int32_t elevation, int16_t radius, int16_t growth)
{
    r->work68 = r->x, r->work72 = r->y, r->work76 = r->z;
    int32_t level = rcos(elevation);
    r->vx = rsin(heading) * level / UNIT;
    r->vy = rsin(elevation);
    r->vz = rcos(heading) * level / UNIT;
    r->busy = radius;
    r->work22 = growth;
}

void StepOnSphere(ObjectRecord *r)
{
    r->x = r->work68 + r->vx * r->busy;
    r->y = r->work72 + r->vy * r->busy;
    r->z = r->work76 + r->vz * r->busy;
    r->busy = (int16_t)(r->busy + r->work22);
}

// Frame time in +22, calls since the last frame in +18: true once the
// sprite advances past the last spark frame.
bool SparkFrameEnds(ObjectRecord *r)
{
    if (++r->busy < r->work22) {
        return false;
    }
    r->busy = 0;
    return ++r->spriteFrame > LAST_SPARK_FRAME;
}

// --- The damage spark and the death particles (pool 3) --------------------------------------------

void SetUpDamageSpark(ObjectRecord *r, int32_t spread)
{
    r->sprite = SpriteSet(25);
    SetPalette(r, 1, r->work22 + 4);
    r->scaleX = r->scaleY = (int16_t)(2500 + RandomBelow(1024));
    r->x += (RandomBelow(spread >> 1) - (spread >> 2)) * UNIT;
    r->z += (RandomBelow(spread >> 1) - (spread >> 2)) * UNIT;
    r->y += RandomBelow(spread) * UNIT;
    r->work22 = (int16_t)RandomBetween(1, 2);
    r->busy = 0;
    SetColour(r, 128, 128, 128);
    r->colourFlags &= (uint8_t)~2;
}

void SetUpRisingSpark(ObjectRecord *r, int32_t)
{
    r->sprite = SpriteSet(25);
    SetPalette(r, 2, 0);
    r->scaleX = r->scaleY = (int16_t)(3072 + RandomBelow(1024));
    r->work72 = RandomBetween(1, 2);
    int red = RandomBetween(32, 56), green = RandomBetween(60, 84), blue = RandomBetween(64, 88);
    SetColour(r, red, green, blue);
    r->busy = (int16_t)RandomBetween(25, 39);
}

// Types 52 and 53: scattered within a quarter of the spread either way
// across and up to half of it (53: its half plus one) upward.
void SetUpHangingSpark(ObjectRecord *r, int32_t spread)
{
    int32_t modulus = spread / 2 + (r->type == 53);
    r->sprite = SpriteSet(25);
    SetPalette(r, 2, 0);
    r->x += (RandomBelow(modulus) - spread / 4) * UNIT;
    r->z += (RandomBelow(modulus) - spread / 4) * UNIT;
    r->y += RandomBelow(modulus) * UNIT;
    r->scaleX = r->scaleY = 3000;
    SetColour(r, 160, 160, 160);
    r->work22 = (int16_t)RandomBetween(2, 3);
    r->busy = 0;
}

void SetUpBurstSpark(ObjectRecord *r, int32_t spread)
{
    r->sprite = SpriteSet(31);
    SetPalette(r, 15, 1);
    r->y += spread / 2 * UNIT;
    int32_t heading = RandomBelow(4096), elevation = RandomBelow(4096);
    StartOnSphere(r, heading, elevation, (int16_t)(spread / 2), (int16_t)RandomBetween(8, 13));
    r->scaleX = r->scaleY = (int16_t)(3072 + RandomBelow(1024));
    int red = RandomBetween(200, 249), green = RandomBetween(200, 249), blue = RandomBetween(200, 249);
    SetColour(r, red, green, blue);
    r->work20 = (int16_t)RandomBetween(9, 15);     // the fade step
    r->aiState = (uint8_t)RandomBetween(1, 2);     // calls a frame
    r->aiTimer = 0;
}

void SetUpFallingSpark(ObjectRecord *r, int32_t spread)
{
    r->sprite = SpriteSet(32);
    SetPalette(r, 12, 0);
    r->vx = (RandomBelow(spread / 8) - spread / 16) * UNIT;
    r->vz = (RandomBelow(spread / 8) - spread / 16) * UNIT;
    r->vy = (spread / 16 + RandomBelow(spread / 16)) * UNIT;
    r->y += spread / 4 * UNIT;
    r->scaleX = r->scaleY = 4096;
    SetColour(r, 160, 160, 160);
    r->busy = 0;
}

void SetUpShell(ObjectRecord *r, int32_t spread)
{
    r->sprite = SpriteSet(30);
    SetPalette(r, 13, 1);
    r->scaleX = (int16_t)(3072 + RandomBelow(512) + spread * 10);
    r->scaleY = (int16_t)(3072 + RandomBelow(512) + spread * 10);
    r->scaleZ = (int16_t)(3072 + RandomBelow(512) + spread * 10);
    r->y += spread / 4 * UNIT;
    int32_t heading = RandomBelow(4096), elevation = RandomBetween(200, 999);
    StartOnSphere(r, heading, elevation, (int16_t)(spread / 2), (int16_t)RandomBetween(6, 10));
    int red = RandomBetween(200, 229), green = RandomBetween(200, 229), blue = RandomBetween(200, 229);
    SetColour(r, red, green, blue);
}

// Each step answers true when the particle ends.
bool StepDamageSpark(ObjectRecord *r)
{
    FadeBy(r, 4);
    return SparkFrameEnds(r);
}

bool StepRisingSpark(ObjectRecord *r)
{
    r->y += r->work72 * 1024;
    r->work72 += r->work20 / 120 + 1;
    r->scaleX = (int16_t)(r->scaleX + r->work20 + 80);
    r->scaleY = (int16_t)(r->scaleY + r->work20 + 80);
    r->spriteFrame = (uint8_t)((r->spriteFrame + 1) % (LAST_SPARK_FRAME + 1));
    AddObjectColour(r, -2, -1, -2);
    return --r->busy < 0;
}

bool StepHangingSpark(ObjectRecord *r)
{
    FadeBy(r, 2);
    if (r->type == 52) {
        r->y += 8 * UNIT;
    }
    return SparkFrameEnds(r);
}

bool StepBurstSpark(ObjectRecord *r)
{
    StepOnSphere(r);
    r->scaleX = (int16_t)(r->scaleX + 50);
    r->scaleY = (int16_t)(r->scaleY + 50);
    if (++r->aiTimer >= r->aiState) {
        r->aiTimer = 0;
        r->spriteFrame = (uint8_t)((r->spriteFrame + 1) % 3);
    }
    FadeBy(r, r->work20);
    return r->red == 0;
}

bool StepFallingSpark(ObjectRecord *r)
{
    r->x += r->vx, r->y += r->vy, r->z += r->vz;
    r->vy -= UNIT;
    if ((++r->busy & 1) == 0 && r->spriteFrame < 3) {
        r->spriteFrame++;
    }
    return r->vy < -10 * UNIT;
}

bool StepShell(ObjectRecord *r)
{
    StepOnSphere(r);
    r->scaleX = (int16_t)(r->scaleX - 300);
    r->scaleY = (int16_t)(r->scaleY - 300);
    r->scaleZ = (int16_t)(r->scaleZ - 300);
    FadeBy(r, 30);
    return (r->red | r->green | r->blue) == 0;
}

struct Particle {
    void (*setUp)(ObjectRecord *r, int32_t spread);
    bool (*step)(ObjectRecord *r);
};

// Types 50-56.
const Particle Particles[7] = {
    {SetUpDamageSpark, StepDamageSpark}, {SetUpRisingSpark, StepRisingSpark},
    {SetUpHangingSpark, StepHangingSpark}, {SetUpHangingSpark, StepHangingSpark},
    {SetUpBurstSpark, StepBurstSpark},   {SetUpFallingSpark, StepFallingSpark},
    {SetUpShell, StepShell},
};

void RunParticle(ObjectRecord *r, const Particle &p)
{
    if (r->state == 0) {
        r->state = 1;
        r->spriteFrame = 0;
        p.setUp(r, r->work20);
    }
    if (p.step(r)) {
        EndPoolObject(r);
    }
}

}  // namespace

void DamageSpark(ObjectRecord *record)
{
    RunParticle(record, Particles[0]);
}

void DeathParticle(ObjectRecord *record)
{
    RunParticle(record, Particles[record->type - 50]);
}

// --- The death shard (pool 2) -------------------------------------------------------------------------

// The spin speeds of the three angles: +20 (the spread is read only at
// set-up), +152 and +154.
void DeathShard(ObjectRecord *r)
{
    if (r->state == 0) {
        int32_t spread = r->work20;
        r->state = 1;
        r->animationSet = SHARD_MODEL;
        SetPalette(r, 3, 1);
        r->scaleX = (int16_t)(10 * spread + RandomBelow(1024));
        r->scaleY = (int16_t)(10 * spread + RandomBelow(1024));
        r->scaleZ = (int16_t)(10 * spread + RandomBelow(1024));
        r->y += spread / 4 * UNIT;
        int32_t heading = RandomBelow(4096), elevation = RandomBetween(200, 999);
        StartOnSphere(r, heading, elevation, (int16_t)(spread / 2), (int16_t)RandomBetween(5, 9));
        r->work20 = (int16_t)RandomBetween(-300, 299);
        r->savedHeading = (int16_t)RandomBetween(-300, 299);
        r->gravity = (int16_t)RandomBetween(-300, 299);
        int red = RandomBelow(200), green = RandomBelow(50), blue = RandomBelow(50);
        SetColour(r, red, green, blue);
    }
    StepOnSphere(r);
    r->scaleX = (int16_t)(r->scaleX - 100);
    r->scaleY = (int16_t)(r->scaleY - 100);
    r->scaleZ = (int16_t)(r->scaleZ - 100);
    r->rotX = (int16_t)(r->rotX + r->work20);
    r->rotY = (int16_t)(r->rotY + r->savedHeading);
    r->rotZ = (int16_t)(r->rotZ + r->gravity);
    AddObjectColour(r, 10, 10, 10);
    if (r->scaleX < 0) {
        EndPoolObject(r);
    }
}

// --- The heal sparkle (pool 3) and ring (pool 2) ---------------------------------------------------

enum { FULL_HEAL = 100, SPARKLE_RADIUS = 80, SPARKLE_TURN = 100, SPARKLE_FADE_FROM = 9 };

// On an 80-unit circle around the spawn point (+68, +76): the angle in
// +22, the calls in +18, the rise speed in +72 (units).  The percent is
// the copied frame word of the healing effect.
void HealSparkle(ObjectRecord *r)
{
    if (r->state == 0) {
        r->state = 1;
        r->spriteFrame = 0;
        r->sprite = SpriteSet(17);
        SetPalette(r, 6, 0);
        r->scaleX = r->scaleY = (int16_t)(4500 + RandomBelow(1024));
        r->work22 = (int16_t)RandomBelow(4096);
        r->work68 = r->x, r->work76 = r->z;
        r->y = r->floorHeight;
        r->work72 = 10;
        r->busy = 0;
        if (r->frame != FULL_HEAL) {
            int red = RandomBetween(150, 249), green = RandomBetween(150, 249), blue = RandomBetween(150, 249);
            SetColour(r, red, green, blue);
        }
    }
    r->work22 = (int16_t)((r->work22 + SPARKLE_TURN) & 4095);
    r->x = r->work68 + rsin(r->work22) * SPARKLE_RADIUS;
    r->z = r->work76 + rcos(r->work22) * SPARKLE_RADIUS;
    r->y += r->work72 * UNIT;
    r->work72++;
    if (++r->busy >= SPARKLE_FADE_FROM) {
        FadeBy(r, 10);
    }
    if ((r->red | r->green | r->blue) == 0) {
        EndPoolObject(r);
    }
}

enum { RING_WAITS = 1, RING_BRIGHTENS = 2, RING_HOLDS = 3, RING_FADES = 4 };

// The green and blue steps in +68 and +76, the delays in +18.
void HealRing(ObjectRecord *r)
{
    if (r->state == 0) {
        r->state = RING_WAITS;
        r->animationSet = RING_MODEL;
        SetPalette(r, 3, 1);
        r->y = r->floorHeight;
        r->scaleX = (int16_t)RandomBetween(400, 2399);
        r->scaleY = 28000;
        r->scaleZ = (int16_t)RandomBetween(400, 1399);
        r->rotY = (int16_t)RandomBelow(4096);
        r->renderBits |= RENDER_FLAT;
        SetColour(r, 0, 0, 0);
        r->work68 = RandomBetween(6, 9);
        r->work76 = RandomBetween(6, 9);
        r->busy = (int16_t)RandomBelow(10);
    }
    if (r->state == RING_WAITS) {
        if (r->busy > 0) {
            r->busy--;
            return;
        }
        r->state = RING_BRIGHTENS;
    }
    if (r->state == RING_BRIGHTENS) {
        AddObjectColour(r, 4, (int16_t)r->work68, (int16_t)r->work76);
        if (r->green > 110) {
            r->state = RING_HOLDS;
        }
        return;
    }
    if (r->state == RING_HOLDS) {
        r->busy = (int16_t)RandomBetween(5, 14);
        r->state = RING_FADES;
        return;
    }
    if (r->busy > 0) {
        r->busy--;
        return;
    }
    AddObjectColour(r, -6, -3, -6);
    if (r->green < 60) {
        r->scaleX = (int16_t)(r->scaleX + 40);
        r->scaleZ = (int16_t)(r->scaleZ + 40);
    }
    if (r->green == 0) {
        EndPoolObject(r);
    }
}
