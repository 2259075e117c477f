// Particles that do more than move and fade: sprites that wait hidden before
// they show, sparks set on a chord of a circle, one-frame afterimages between
// two points, sprites that back away and then circle a fixed point of the
// map, and a drop that falls to a height and bursts there.
#include "console/geometry.h"
#include "base/behaviour_tables.h"
#include "base/globals.h"
#include "maps/effects/effects.h"
#include "maps/effects/particle_kit.h"

enum { U = 4096 };

static SpriteDescriptor Puffs247A[MAP_SETS][4], Drops241B[MAP_SETS][4], Drops243B[MAP_SETS][4],
    Bubbles240D[MAP_SETS][3], Chords240B[MAP_SETS][4], Images240C[MAP_SETS][3], Vortex247C[MAP_SETS][4],
    Falling252B[MAP_SETS][1], Bursts252B[MAP_SETS][4];

static struct DelayedTables {
    DelayedTables()
    {
        const SpriteDescriptor puffs[4] = {{0, 160, 31, 31, 1, 2, 24, 0}, {32, 160, 31, 31}, {64, 160, 31, 31},
                                           {96, 160, 31, 31}};
        FillSetTables(Puffs247A[0], 4, puffs);
        const SpriteDescriptor drops[4] = {{72, 48, 24, 24, 0, 3, 16, 0}, {96, 48, 24, 24}, {120, 48, 24, 24},
                                           {144, 48, 24, 24}};
        FillSetTables(Drops241B[0], 4, drops);
        FillSetTables(Drops243B[0], 4, drops);
        const SpriteDescriptor bubbles[3] = {{96, 136, 32, 32, 1, 3, 16, 0}, {128, 136, 32, 32}, {160, 136, 32, 32}};
        FillSetTables(Bubbles240D[0], 3, bubbles);
        const SpriteDescriptor chords[4] = {{8, 8, 8, 8, 1, 3, 16, 0}, {16, 8, 8, 8}, {8, 16, 8, 8}, {16, 16, 8, 7}};
        FillSetTables(Chords240B[0], 4, chords);
        const SpriteDescriptor set18Chords[4] = {{48, 200, 24, 24, 1, 1, 0, 0}, {72, 200, 24, 24}, {96, 200, 24, 24},
                                                 {120, 200, 24, 24}};
        for (int i = 0; i < 4; i++) Chords240B[18][i] = set18Chords[i];
        const SpriteDescriptor images[3] = {{0, 48, 24, 24, 1, 3, 16, 0}, {24, 48, 24, 24}, {48, 48, 24, 24}};
        FillSetTables(Images240C[0], 3, images);
        const SpriteDescriptor vortex[4] = {{0, 32, 31, 31, 1, 3, 24, 0}, {32, 32, 31, 31}, {64, 32, 31, 31},
                                            {96, 32, 31, 31}};
        FillSetTables(Vortex247C[0], 4, vortex);
        const SpriteDescriptor drop = {0, 192, 23, 23, 1, 2, 3, 0};
        FillSetTables(Falling252B[0], 1, &drop);
        const SpriteDescriptor bursts[4] = {{0, 232, 24, 23, 1, 2, 3, 0}, {24, 232, 24, 23}, {48, 232, 24, 23},
                                            {72, 232, 24, 23}};
        FillSetTables(Bursts252B[0], 4, bursts);
    }
} Tables;

// Puffs on a square about the spawn point, rising after a hidden delay.
// Counter in busy, delay in work20.
void Pool3Type247ParticleA(ObjectRecord *r, int set, int)
{
    if (r->state == 0) {
        StartSprite(r, Puffs247A[set]);
        SetScale(r, 4096);
        SetPalette(r, 0, 5);
        int32_t i = 0, j = 0;
        if (Draw(2) == 0) {
            i = Draw(3) - 1;
        } else {
            j = Draw(3) - 1;
        }
        int32_t d = Draw(200) - 100;
        OffsetBy(r, 100 * i + (i == 0 ? d : 0), 0, 100 * j + (j == 0 ? d : 0));
        DrawOffset(r, {10, -5}, {10, -5}, {10, -5});
        Hide(r);
        r->busy = 0;
        SetColour(r, 80, 80, 80);
        r->work20 = (int16_t)Draw(10);
    }
    if (r->state == 1) {
        if (++r->busy <= r->work20) return;
        r->state = 2;
        Show(r);
        r->busy = 0;
    }
    OffsetBy(r, 0, 5, 0);
    r->busy++;
    r->spriteFrame = (uint8_t)(r->busy >> 2);
    if (r->spriteFrame == 4) EndParticle(r);
}

// The sinking drops' two states: hidden until a draw of 1 in 5 or the
// seventh call, then sinking faster and faster through four frames.
// Counter in busy, sinking speed in work20.
static void SinkingDrop(ObjectRecord *r)
{
    if (r->state == 1) {
        r->busy++;
        if (Draw(5) != 1 && r->busy <= 6) return;
        r->state = 2;
        r->busy = 0;
        r->work22 = 0;
        r->work20 = (int16_t)(Draw(10) + 2);
        Show(r);
    }
    OffsetBy(r, 0, -r->work20, 0);
    r->work20 = (int16_t)(r->work20 + 2);
    if (++r->busy > 5) {
        r->busy = 0;
        r->spriteFrame++;
    }
    if (r->spriteFrame == 4) EndParticle(r);
}

static void StartDrop(ObjectRecord *r, SpriteDescriptor *sprites)
{
    StartSprite(r, sprites);
    r->scaleX = r->scaleY = r->scaleZ = 2048;
}

// Drops on the sides of a square that the spawner names by the bits of busy.
void Pool3Type241ParticleB(ObjectRecord *r, int set, int)
{
    if (r->state == 0) {
        StartDrop(r, Drops241B[set]);
        SetPalette(r, 1, 2);
        int sides = r->busy;
        if (sides & 1) OffsetBy(r, 100, 0, Draw(200) - 100);
        if (sides & 2) {
            int32_t dx = Draw(200) - 100;
            OffsetBy(r, dx, 0, 100);
        }
        if (sides & 4) OffsetBy(r, -100, 0, Draw(200) - 100);
        if (sides & 8) {
            int32_t dx = Draw(200) - 100;
            OffsetBy(r, dx, 0, -100);
        }
        r->busy = 0;
        Hide(r);
        OffsetBy(r, 0, Draw(15) + 15, 0);
    }
    SinkingDrop(r);
}

// Drops 100 units to one side or the other.
void Pool3Type243ParticleB(ObjectRecord *r, int set, int)
{
    if (r->state == 0) {
        StartDrop(r, Drops243B[set]);
        SetPalette(r, 0, 3);
        OffsetBy(r, Draw(2) == 1 ? 100 : -100, 0, 0);
        OffsetBy(r, 0, 0, Draw(200) - 100);
        r->busy = 0;
        Hide(r);
    }
    SinkingDrop(r);
}

// Hidden until a draw of 1 in 5 or the third call: true on the call it is
// shown (the state is then 2).  Counter in busy.
static bool Released(ObjectRecord *r)
{
    r->busy++;
    if (Draw(5) != 1 && r->busy != 3) return false;
    r->state = 2;
    Show(r);
    return true;
}

// Bubbles that pop through three frames, each drawn once.
void Pool3Type240ParticleD(ObjectRecord *r, int set, int type)
{
    if (r->state == 0) {
        StartSprite(r, Bubbles240D[set]);
        SetScale(r, 4096);
        SetPalette(r, 0, 3);
        DrawOffset(r, type == 241 ? Range{200, -100} : Range{400, -200}, {30, -15}, {100, -50});
        r->busy = 0;
        Hide(r);
    }
    if (r->state == 1) {
        Released(r);
        return;
    }
    if (++r->spriteFrame == 3) {
        r->spriteFrame = 0;
        EndParticle(r);
    }
}

// The chord sparks' members: angle offsets, circle radius, base scale,
// palette column, draw-order bias (kept when absent) and whether the spark
// rises in its second state.
struct ChordMember {
    int32_t alpha, beta, radius, scale, column;
    bool keepsBias, rises;
};
static const ChordMember ChordEarly = {512, 1024, 150, 6000, 9, false, false};
static const ChordMember ChordMiddle = {700, 1300, 250, 6000, 9, false, false};
static const ChordMember ChordLate = {700, 1300, 200, 2048, 6, true, true};

static const ChordMember &ChordOf(int set)
{
    return set == 18 ? ChordLate : set <= 2 ? ChordEarly : ChordMiddle;
}

// The spark's place: the j-th of n steps from A towards B on the circle.
static void PlaceOnChord(ObjectRecord *r, const ChordMember &m, int variant)
{
    int k = variant == 2 ? Draw(8) : Draw(6);
    int32_t angleA, angleB, n;
    if (k == 0 || k == 4) {
        angleA = m.alpha, angleB = -m.alpha, n = 8;
    } else if (k == 1 || k >= 6) {
        angleA = -m.alpha, angleB = -m.beta, n = 4;
    } else if (k == 2 || k == 5) {
        angleA = -m.beta, angleB = m.beta, n = 8;
    } else {
        angleA = m.beta, angleB = m.alpha, n = 4;
    }
    int32_t ax = (m.radius * rsin(r->rotY + angleA) >> 12) + Draw(20) - 10;
    int32_t az = (m.radius * rcos(r->rotY + angleA) >> 12) + Draw(20) - 10;
    int32_t bx = (m.radius * rsin(r->rotY + angleB) >> 12) + Draw(20) - 10;
    int32_t bz = (m.radius * rcos(r->rotY + angleB) >> 12) + Draw(20) - 10;
    int32_t j = Draw(n) + 1;
    OffsetBy(r, ax - j * ((ax - bx) / n), 0, az - j * ((az - bz) / n));
}

// Sparks on a chord that wait hidden and flicker, then jitter through four
// frames.  The variant comes in busy and is kept in gravity (any other
// value keeps the spawner's gravity); counter in work20, frame count in
// work22.
void Pool3Type240ParticleB(ObjectRecord *r, int set, int)
{
    const ChordMember &m = ChordOf(set);
    if (r->state == 0) {
        if (!m.keepsBias) r->otBias = 20;
        r->sprite = Chords240B[set];
        r->scaleX = (int16_t)(Draw(600) + m.scale);
        r->scaleY = (int16_t)(Draw(600) + m.scale);
        int variant = r->busy;
        PlaceOnChord(r, m, variant);
        OffsetBy(r, 0, -(10 + Draw(20)), 0);
        SaveCentre(r);
        SetPalette(r, 0, m.column);
        r->state = 1;
        if (variant == 0) {
            r->gravity = 0;
        } else if (variant == 1) {
            r->gravity = 1;
            GrowScale(r, 1024);
        } else if (variant == 2) {
            r->gravity = 2;
            GrowScale(r, -800);
        }
        int32_t times = r->gravity == 1 || r->gravity == 2 ? 1 : 2;
        r->busy = (int16_t)((Draw(5) + 8) * times);
        r->work20 = 0, r->work22 = 0;
        r->spriteFrame = 0;
    }
    if (r->state == 1) {
        Hide(r);
        r->work20++;
        if (r->work20 > 3 && (r->gravity == 0 || r->gravity == 1)) Show(r);
        int32_t k = Draw(10);
        if (r->work20 <= 8 && k != 0) return;
        Show(r);
        if (!m.rises) OffsetBy(r, 0, -15, 0);
        r->state = 2;
        r->work20 = 0;
    }
    if (m.rises) OffsetBy(r, 0, r->busy, 0);
    OffsetBy(r, Draw(20) - 10, 0, 0);
    OffsetBy(r, 0, 0, Draw(20) - 10);
    r->work22++;
    r->spriteFrame = (uint8_t)(r->work22 >> (m.rises ? 1 : 2));
    if (r->spriteFrame == 4) EndParticle(r);
}

// Drawn in exactly one frame: busy sixths of the way from the spawn point
// towards the spawner's second point (velocity words), plus a jitter; the
// frame is work22's low byte.
void Pool3Type240ParticleC(ObjectRecord *r, int set, int)
{
    int32_t base = set >= 20 ? 1792 : 3840;
    r->sprite = Images240C[set];
    r->scaleX = (int16_t)(Draw(512) + base);
    r->scaleY = (int16_t)(Draw(512) + base);
    SetPalette(r, 0, 9);
    r->spriteFrame = (uint8_t)r->work22;
    if (r->state == 1) {
        EndParticle(r);
        return;
    }
    r->x -= (r->x - r->vx) / 6 * r->busy;
    r->y -= (r->y - r->vy) / 6 * r->busy;
    r->z -= (r->z - r->vz) / 6 * r->busy;
    DrawOffset(r, {30, -15}, {40, -20}, {30, -15});
    r->state = 1;
}

// Backs away from the spawner's heading, then circles (2200, 0) of the map
// while it rises and at last shrinks away.  Counter in busy, angle in
// work20, angle step in work22, the frame's sub-counter in gravity.
enum { VORTEX_X = 2200, VORTEX_RADIUS = 150 };
void Pool3Type247ParticleC(ObjectRecord *r, int set, int)
{
    if (r->state == 0) {
        StartSprite(r, Vortex247C[set]);
        SetPalette(r, 0, set == 9 ? 10 : 5);
        HeadingStep(r, -80, r->rotY);
        OffsetBy(r, 0, 80, 0);
        SetScale(r, 2048);
        r->busy = 0;
        r->gravity = 0;
    }
    if (r->state == 1) {
        HeadingStep(r, -15, r->rotY);
        if (++r->busy == 10) {
            r->state = 2;
            r->busy = 0;
            r->work20 = (int16_t)Draw(4096);
            r->work22 = (int16_t)(Draw(100) + 50);
        }
    }
    if (r->state == 2) {
        r->x = VORTEX_X * U + VORTEX_RADIUS * rsin(r->work20);
        r->z = VORTEX_RADIUS * rcos(r->work20);
        r->work20 = (int16_t)((r->work20 + r->work22) & 4095);
        OffsetBy(r, 0, 8, 0);
        if (++r->busy >= 28) {
            SetScale(r, r->scaleX - 160);
            if (r->scaleX <= 0) EndParticle(r);
        }
    }
    if (++r->gravity == 3) {
        r->gravity = 0;
        WrapFrame(r, 4);
    }
    DrawOffset(r, {20, -10}, {20, -10}, {20, -10});
}

// Falls from 1000 units up, faster and faster, to a height limit that map
// flag byte 29 bit 0x10 and the variant in work20 choose, and bursts there;
// one variant vanishes at its limit.  Fall speed in work92, counter in busy.
enum { FLOOR_FLAGS = 29, LOW_FLOOR = 0x10 };
void Pool3Type252ParticleB(ObjectRecord *r, int set, int)
{
    if (r->state == 0) {
        OffsetBy(r, 0, 1000, 0);
        StartSprite(r, Falling252B[set]);
        SetPalette(r, 0, 14);
        r->work92 = 10;
        SetScale(r, 2048);
    }
    if (r->state == 1) {
        r->work92 += 2;
        OffsetBy(r, 0, -r->work92, 0);
        int32_t limit = -300, burstAt = -300;
        if (FlagBlock[FLOOR_FLAGS] & LOW_FLOOR) {
            limit = r->work20 == 0 ? -400 : -480;
            burstAt = r->work20 == 0 ? -300 : -480;
        }
        if (r->y < limit * U) {
            r->y = burstAt * U;
            if ((FlagBlock[FLOOR_FLAGS] & LOW_FLOOR) && r->work20 == 0) {
                EndParticle(r);
                return;
            }
            r->state = 2;
        }
    }
    if (r->state == 2) {
        r->state = 3;
        SetPalette(r, 0, 14);
        r->sprite = Bursts252B[set];
        r->spriteFrame = 0;
        r->busy = 0;
        SetScale(r, Draw(1024) + 1500);
    }
    if (r->state == 3) {
        r->busy++;
        ClampedColourStep(r, -50);
        SetScale(r, r->scaleX + 400);
        if (r->busy > 2) {
            r->busy = 0;
            if (r->spriteFrame < 3) r->spriteFrame++;
        }
        if (r->red == 0) EndParticle(r);
    }
}
