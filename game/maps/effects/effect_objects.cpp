// Effect objects: pool-3 sprites that carry an attack's look - the swarm
// sprite that flies to its target and tells its controller, the leaping
// flame that chains copies of itself, and the rising puff.
#include "console/geometry.h"
#include "field/collision.h"
#include "field/field_services.h"
#include "base/objects.h"
#include "base/random.h"
#include "maps/effects/effects.h"
#include "base/pools.h"
#include "objects/shared_helpers.h"

// Runs three kinds of sprite as small state machines, one step per call: state 0 sets the record
// up and goes straight on to the next step, and EndEffect finishes it. SwarmSprite picks Homing or
// Drain by the sprite's work68; both open with Approach, and SwarmSound follows the movement.
// Homing reports its arrival by setting work68 of the controller. Work words change meaning
// between states, so a state change must reset the words that the next state reads.
static SpriteDescriptor SwarmSprites[] = {
    {0, 128, 16, 16, 1, 2, 16, 0}, {16, 128, 16, 16, 1, 2, 16, 0}, {32, 128, 16, 16, 1, 2, 16, 0},
    {48, 128, 16, 16, 1, 2, 16, 0},
};
static SpriteDescriptor FlameSprites[] = {
    {64, 128, 32, 32, 1, 2, 16, 0}, {96, 128, 32, 32, 1, 2, 16, 0}, {128, 128, 32, 32, 1, 2, 16, 0},
    {160, 128, 32, 32, 1, 2, 16, 0},
};
static SpriteDescriptor RisingPuffSprites[] = {
    {0, 160, 32, 32, 1, 2, 16, 0},  {32, 160, 32, 32, 1, 2, 16, 0},  {64, 160, 32, 32, 1, 2, 16, 0},
    {96, 160, 32, 32, 1, 2, 16, 0}, {128, 160, 32, 32, 1, 2, 16, 0}, {160, 160, 32, 32, 1, 2, 16, 0},
    {192, 160, 32, 32, 1, 2, 16, 0},
};

// --- Swarm sprite ------------------------------------------------------------------------------
enum { SWARM_HOMING, SWARM_DRAIN };
// SWARM_RAISE and SWARM_REACHED are whole world units, while SWARM_MISSED is a value of the busy
// counter, which runs on below zero.
enum { SWARM_RAISE = 60, SWARM_REACHED = 140, SWARM_MISSED = -15 };
enum : uint32_t { SWARM_STOPS = 0x8800 };

// Covers an eighth of the remaining way per call, so a sprite 800 units off moves 100, then 87.5.
// About a quarter of the distance is left after 10 calls and 9 percent after 18.
static void Toward(ObjectRecord *r, int32_t x, int32_t y, int32_t z)
{
    r->x += (x - r->x) >> 3, r->y += (y - r->y) >> 3, r->z += (z - r->z) >> 3;
}

// Map sets 14 and 15 hum while the sprite's radius is 0.
static void SwarmSound(ObjectRecord *r, int mapSet, int mode)
{
    if ((mapSet != 14 && mapSet != 15) || r->work72 != 0) return;
    static const int16_t circlePitches[5] = {1024, 809, 512, 405, 256};
    int period = mode == SWARM_DRAIN ? 8 : 10;
    int16_t count = r->savedHeading;
    // The count runs 0 to 7 when draining and 0 to 9 when homing, so a sound tied to count 0
    // repeats every eighth or tenth call.
    r->savedHeading = (int16_t)((count + 1) % period);
    if (mode == SWARM_DRAIN) {
        if (count == 0) PlaySoundNearListener(r, 22, r->state == 1 ? 512 : 405, 4608);
    } else if (r->state == 3) {
        if (count < 5) PlaySoundNearListener(r, 49, circlePitches[count], 4096);
    } else if (count == 0 && (r->state == 1 || (r->state == 2 && mapSet == 15))) {
        PlaySoundNearListener(r, 14, r->state == 1 ? 300 : 400, 4096);
    }
}

// Eases toward the scatter point in vx, vy, vz and toward the scale in work22. Both callers start
// with busy at 10 and black, so the sprite leaves with each colour at 100 and about three quarters
// of its full scale.
static void Approach(ObjectRecord *r, int mode)
{
    Toward(r, r->vx, r->vy, r->vz);
    r->scaleX = (int16_t)(r->scaleX + ((r->work22 - r->scaleX) >> 3));
    r->scaleY = (int16_t)(r->scaleY + ((r->work22 - r->scaleY) >> 3));
    AddObjectColour(r, 10, 10, 10);
    if (--r->busy == 0) {
        r->state = 2;
        r->busy = mode == SWARM_HOMING ? 18 : 20;
    }
}

static void Homing(ObjectRecord *r, ObjectRecord *target, ObjectRecord *controller)
{
    if (r->state == 0) {
        r->sprite = SwarmSprites;
        r->spawnParam1 = 13, r->spawnParam2 = 1;
        r->state = 1;
        r->spriteFrame = (uint8_t)(GameRandom() % 3);
        r->vx = r->x + ((GameRandom() % 300 - 150) << 12);
        r->vz = r->z + ((GameRandom() % 300 - 150) << 12);
        r->vy = r->y + ((80 + GameRandom() % 300) << 12);
        r->busy = 10;
        r->scaleX = r->scaleY = r->scaleZ = 0;
        r->red = r->green = r->blue = 0;
        r->work22 = (int16_t)(4096 + GameRandom() % 2048);
    }
    if (r->state == 1) {
        Approach(r, SWARM_HOMING);
    } else if (r->state == 2) {
        int32_t goalY = target->y + (SWARM_RAISE << 12);
        Toward(r, target->x, goalY, target->z);
        AddObjectColour(r, -3, -4, -3);
        // The first 18 calls only fly. The distance is then tested on each call while busy goes
        // from 0 to -16, and a sprite still too far away at -16 ends.
        if (--r->busy <= 0) {
            if (DistanceTo(r, target->x, goalY, target->z) < SWARM_REACHED) {
                controller->work68 = 1;
                r->state = 3;
                // SwarmSound runs later in this same call with state 3 and radius 0, so clearing
                // the count makes it start at the first circle pitch.
                r->savedHeading = 0;
                r->busy = (int16_t)(3 + GameRandom() % 5);
                // From here work22 is the angle, work72 the radius, work20 the radius to grow to,
                // busy the rise per call in units and work92 the calls left.
                r->work22 = (int16_t)(GameRandom() % 4096);
                r->work72 = 0;
                r->work20 = (int16_t)(40 + GameRandom() % 30);
                r->work92 = 30 + GameRandom() % 20;
                r->vx = target->x, r->vz = target->z;
                r->y = target->y + (30 << 12);
                r->red = 100, r->green = 60, r->blue = 100;
            } else if (r->busy < SWARM_MISSED) {
                EndEffect(r);
            }
        }
    } else if (r->state == 3) {
        r->vx = target->x, r->vz = target->z;
        // rsin and rcos give 4096 for 1.0, so a radius in whole units comes out as a 20.12 offset:
        // 40 * 4096 is 40 units.
        r->x = r->vx + rsin(r->work22) * r->work72;
        r->z = r->vz + rcos(r->work22) * r->work72;
        r->work22 += 150;
        r->y += r->busy << 12;
        // The shift rounds down, so growth stops 7 short: with work20 at 40 the radius goes 0, 5,
        // 9 and settles at 33.
        r->work72 += (r->work20 - r->work72) >> 3;
        if (r->work92-- <= 1) EndEffect(r);
    }
    // Homing cycles pictures 0 to 2; the fourth entry of the table is the one Drain shows.
    r->spriteFrame = (uint8_t)((r->spriteFrame + 1) % 3);
    ResolveGroundCollision(r);
    if (r->collision & SWARM_STOPS) EndEffect(r);
}

static void Drain(ObjectRecord *r, ObjectRecord *target, ObjectRecord *controller)
{
    if (r->state == 0) {
        r->sprite = SwarmSprites;
        r->spriteFrame = 3;
        r->spawnParam1 = 9, r->spawnParam2 = 0;
        r->state = 1;
        // A draining sprite starts on the target wherever it was spawned, scatters from there and
        // then flies to the controller.
        r->x = target->x, r->y = target->y, r->z = target->z;
        r->vx = target->x + ((GameRandom() % 160 - 80) << 12);
        r->vz = target->z + ((GameRandom() % 160 - 80) << 12);
        r->vy = target->y + ((180 + GameRandom() % 200) << 12);
        r->busy = 10;
        r->scaleX = r->scaleY = r->scaleZ = 0;
        r->red = r->green = r->blue = 0;
        r->work22 = (int16_t)(2000 + GameRandom() % 1000);
    }
    if (r->state == 1) {
        Approach(r, SWARM_DRAIN);
    } else if (r->state == 2) {
        Toward(r, controller->x, controller->y + (SWARM_RAISE << 12), controller->z);
        // From 100 per colour, green is gone after 10 calls and red and blue after 17, so the
        // sprite is black before its 20 calls run out.
        AddObjectColour(r, -6, -10, -6);
        if (--r->busy == 0) EndEffect(r);
    }
}

void SwarmSprite(ObjectRecord *r, int mapSet)
{
    ObjectRecord *target = r->stoodOn, *controller = r->parent;
    if (!target || !controller) {
        // Map set 11 waits; the others fly on against the spare record.
        if (mapSet == 11) return;
        target = OrSpare(target), controller = OrSpare(controller);
    }
    int mode = r->work68 == 1 ? SWARM_DRAIN : SWARM_HOMING;
    if (mode == SWARM_DRAIN) {
        Drain(r, target, controller);
    } else {
        Homing(r, target, controller);
    }
    // A sprite that ended during this call makes no further sound.
    if (r->flags & OBJ_ACTIVE) SwarmSound(r, mapSet, mode);
}

// --- Leaping flame -----------------------------------------------------------------------------
enum { FLAME_TYPE_ENTRY = 50, FLAME_ARC_END = 2048 };

void LeapingFlame(ObjectRecord *r, int mapSet)
{
    if (r->state == 0) {
        r->state = 1;
        r->sprite = FlameSprites;
        // work22 must be 0 to 3 here, since it picks the picture: 3 gives the first and 0 the
        // last.
        r->spriteFrame = (uint8_t)(3 - r->work22);
        r->spawnParam1 = 2, r->spawnParam2 = 0;
        r->busy = 2;
        r->vx = r->x, r->vy = r->y, r->vz = r->z;
        r->gravity = 0;
        r->scaleX = r->scaleY = (int16_t)(3072 + GameRandom() % 1024);
        r->work92 = 80 + GameRandom() % 50;
        if (mapSet == 24) r->red = 250, r->green = 120, r->blue = 120;
    }
    // busy starts at 2 and the set-up call counts too, so the flame leaps on its third call.
    if (r->state == 1 && --r->busy < 0) {
        if (r->work22 == 3) PlaySoundNearListener(r, 30, 512, 6144);
        r->work22--;
        r->state = 2;
        // Lowered before the spawn: a flame with 3 spawns one more at 2, while one with 0 reaches
        // -1 and ends the chain. The spawn also comes before the arc moves this record, which
        // therefore still stands at its start point.
        if (r->work22 >= 0) {
            SpawnEffectNearListener(r, FLAME_TYPE_ENTRY, 0, -1);
        } else {
            r->work22 = 0;
        }
    }
    if (r->state == 2) {
        // gravity serves as the angle of a half circle around the start point, from +work92 to
        // -work92 along x. At 100 a call it passes 2048 on the 21st call.
        r->x = r->vx + rcos(r->gravity) * r->work92;
        r->y = r->vy + rsin(r->gravity) * r->work92;
        r->gravity += 100;
        if (r->gravity > FLAME_ARC_END) EndEffect(r);
    }
}

// --- Rising puff -------------------------------------------------------------------------------
void RisingPuff(ObjectRecord *r, int mapSet)
{
    bool set24 = mapSet == 24;
    if (r->state == 0) {
        r->state = 1;
        r->sprite = RisingPuffSprites;
        r->spriteFrame = 0;
        r->spawnParam1 = 2, r->spawnParam2 = 0;
        r->work20 = 0;
        r->busy = (int16_t)(GameRandom() % 4096);
        r->vx = r->x, r->vz = r->z;
        r->scaleX = r->scaleY = (int16_t)(2048 + GameRandom() % 1024);
        r->work22 = 0;
        r->gravity = 0;
        r->vy = 2 + GameRandom() % 2;
        int base = set24 ? 90 : 32;
        r->red = (uint8_t)(base + GameRandom() % 25);
        r->green = (uint8_t)(base + GameRandom() % 25);
        r->blue = (uint8_t)(base + GameRandom() % 25);
        r->work92 = 40 + GameRandom() % 15;
        if (set24) {
            r->y += 100 << 12;
            PlaySoundNearListener(r, 30, 256, 8192);
        }
    }
    r->y += r->vy << 12;
    // vy is a speed in whole units, unlike vx and vz, which hold the start position. Outside set
    // 24 it grows each call, so a start of 2 rises 2, 3, then 4 units.
    if (!set24) r->vy++;
    r->x = r->vx + rsin(r->busy) * r->work20;
    r->z = r->vz + rcos(r->busy) * r->work20;
    r->busy += 100;
    // The longest life is 55 calls, which takes the largest starting scale from 3071 to 30571,
    // below the 16-bit limit of 32767. A longer life or faster growth must keep to that limit.
    r->scaleX += 500, r->scaleY += 500;
    r->spriteFrame = (uint8_t)(r->spriteFrame >= (set24 ? 3 : 6) ? 0 : r->spriteFrame + 1);
    AddObjectColour(r, -1, -2, -2);
    if (--r->work92 < 0) EndEffect(r);
}
