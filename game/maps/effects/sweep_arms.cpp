// Sweep arms and their emitters (map sets 14, 15, 16, 23, 24, 26): an
// emitter on an enemy launches two arms that swing out beside it and strike
// each party member in front of it once, or releases a swarm that lays a
// stacking status on the enemy's quarry; the arms' first-frame flashes.
#include "console/geometry.h"
#include "base/objects.h"
#include "base/pools.h"
#include "base/random.h"
#include "drawing/drawing.h"
#include "field/field_services.h"
#include "maps/effects/effects.h"
#include "maps/effects/effect_routines.h"
#include "maps/effects/particle_kit.h"
#include "maps/enemies/enemies.h"
#include "objects/shared_helpers.h"
#include "objects/spell_steps.h"

enum { U = 4096, ARM = 223, ARM_SIDE = 200, PIVOT_RISE = 115 };

// --- The arm ------------------------------------------------------------------------------------
// Pivot 14 units to the arm's side of the owner, 115 units up; the side in
// work92, or in gravity for map set 26's arm.
static void PivotBeside(ObjectRecord *r, const ObjectRecord *q, int32_t side)
{
    r->x = q->x + 14 * rsin(q->rotY + side);
    r->z = q->z + 14 * rcos(q->rotY + side);
    r->y = q->y + PIVOT_RISE * U;
}
static void PivotBySide(ObjectRecord *r, const ObjectRecord *q, const ObjectRecord *) { PivotBeside(r, q, r->work92); }
static void PivotByGravity(ObjectRecord *r, const ObjectRecord *q, const ObjectRecord *) { PivotBeside(r, q, r->gravity); }

// Map set 23's: 15 units to the side, moved by the emitter's velocity words
// turned by the owner's heading, at the owner's height plus the emitter's vy.
static void PivotByEmitter(ObjectRecord *r, const ObjectRecord *q, const ObjectRecord *e)
{
    int32_t h = q->rotY, ox = e->vx >> 12, oz = e->vz >> 12;
    r->x = q->x + 15 * rsin(q->rotY + r->work92) - ox * rcos(h) - oz * rsin(h);
    r->z = q->z + 15 * rcos(q->rotY + r->work92) + ox * rsin(h) - oz * rcos(h);
    r->y = q->y + e->vy;
}

// What a hit applies by variant (gravity): a status effect, a random choice
// among the first 9 or 7 of the sweeps' list, or nothing.
enum { NO_HIT = -1, CHOICE_OF_NINE = -9, CHOICE_OF_SEVEN = -7 };

static void ArmStatusHit(ObjectRecord *r, ObjectRecord *q, ObjectRecord *member, const int8_t (&byVariant)[3])
{
    if (r->gravity < 0 || r->gravity > 2) return;
    int32_t effect = byVariant[r->gravity];
    if (effect == CHOICE_OF_NINE || effect == CHOICE_OF_SEVEN) effect = SweepChoiceOfNine[GameRandom() % -effect];
    if (effect != NO_HIT) HitWrapper(effect, q, member, 0);
}
static void Set15Hit(ObjectRecord *r, ObjectRecord *q, ObjectRecord *m)
{
    static const int8_t hits[3] = {STATUS_BIT02, CHOICE_OF_NINE, NO_HIT};
    ArmStatusHit(r, q, m, hits);
}
static void Set16Hit(ObjectRecord *r, ObjectRecord *q, ObjectRecord *m)
{
    static const int8_t hits[3] = {STATUS_BIT02, CHOICE_OF_SEVEN, STATUS_BIT03};
    ArmStatusHit(r, q, m, hits);
}
static void Set23Hit(ObjectRecord *r, ObjectRecord *q, ObjectRecord *m)
{
    static const int8_t hits[3] = {STATUS_BIT02, CHOICE_OF_NINE, STATUS_BIT03};
    ArmStatusHit(r, q, m, hits);
}
static void Set24Hit(ObjectRecord *, ObjectRecord *q, ObjectRecord *m) { HitWrapper(STATUS_BIT03, q, m, 0); }
static void Set26Hit(ObjectRecord *, ObjectRecord *, ObjectRecord *m) { DamageMemberByPercent(m, 5, 0); }

// Colours by variant (a row of 0, 0, 0 and not fixed: the colour kept);
// fixed: the first row whatever the variant.
static const struct {
    uint8_t set;
    bool fixedColour;
    uint8_t colours[3][3];
    SweepStroke stroke;
} ArmMembers[] = {
    {15, false, {{0, 130, 150}, {150, 0, 0}, {0, 0, 0}}, {PivotBySide, Set15Hit, 222}},
    {16, false, {{0, 130, 150}, {150, 0, 0}, {150, 0, 200}}, {PivotBySide, Set16Hit, 222}},
    {23, false, {{0, 130, 150}, {150, 0, 0}, {150, 0, 150}}, {PivotByEmitter, Set23Hit, 223}},
    {24, true, {{150, 0, 200}}, {PivotBySide, Set24Hit, 236}},
    {26, true, {{150, 150, 150}}, {PivotByGravity, Set26Hit, 223}},
};

static int ArmMember(int mapSet)
{
    for (int i = 0; i < (int)(sizeof ArmMembers / sizeof ArmMembers[0]); i++) {
        if (ArmMembers[i].set == mapSet) return i;
    }
    return 0;
}

void SweepArm(ObjectRecord *r, int mapSet)
{
    const auto &m = ArmMembers[ArmMember(mapSet)];
    if (r->state == 0) {
        const uint8_t *colour = nullptr;
        if (m.fixedColour) colour = m.colours[0];
        else if (r->gravity >= 0 && r->gravity <= 2 && (m.colours[r->gravity][0] | m.colours[r->gravity][1] | m.colours[r->gravity][2]))
            colour = m.colours[r->gravity];
        SweepStrokeSetUp(r, colour);
    }
    SweepStrokeSteps(r, OrSpare(r->owner), OrSpare(r->parent), m.stroke);
}

// --- The arm's flash -------------------------------------------------------------------------
// Eleven frames cycling three pictures; map set 16's (the sweep's) and 23's
// (the arm's) follow the swing's pivot, 26's stays put.
static const SpriteDescriptor FlashTable[3] = {
    {0, 208, 15, 15, 1, 2, 16, 0}, {16, 208, 15, 15, 1, 2, 16, 0}, {32, 208, 15, 15, 1, 2, 16, 0},
};
static SpriteDescriptor FlashSprites[3][3] = {
    {FlashTable[0], FlashTable[1], FlashTable[2]},
    {FlashTable[0], FlashTable[1], FlashTable[2]},
    {FlashTable[0], FlashTable[1], FlashTable[2]},
};
enum { FLASH_FRAMES = 11 };

void SweepArmFlash(ObjectRecord *r, int mapSet)
{
    int member = mapSet == 16 ? 0 : mapSet == 23 ? 1 : 2;
    if (member < 2) {
        const ObjectRecord *t = OrSpare(r->owner), *p = OrSpare(r->parent);
        int32_t side = r->rotY + r->work92 - 3072;
        r->y = t->y + p->vy;
        if (member == 0) {
            r->x = t->x + rsin(side) * 15 + p->vx;
            r->z = t->z + rcos(side) * 15 + p->vz;
        } else {
            r->x = t->x + rsin(side) * 15 - rsin(t->rotY) * (p->vz >> 12) - rcos(r->rotY) * (p->vx >> 12);
            r->z = t->z + rcos(side) * 15 + rsin(r->rotY) * (p->vx >> 12) - rcos(t->rotY) * (p->vz >> 12);
        }
    }
    if (r->state == 0) {
        r->sprite = FlashSprites[member];
        SetPalette(r, 0, 2);
        SetScale(r, 4000);
        r->busy = FLASH_FRAMES;
        RandomFrame(r, 3);
        r->state = 1;
    }
    WrapFrame(r, 3);
    if (--r->busy <= 0) EndEffect(r);
}

// --- Emitters ---------------------------------------------------------------------------------
// Map sets 15 (A, with sounds) and 24 (B): arms for variants 0 and 1 (B: 0),
// the swarm for variant 2; on the enemy, ending with it.
void DualAttackEmitter(ObjectRecord *r, int mapSet)
{
    bool memberA = mapSet == 15;
    ObjectRecord *enemy = OrSpare(r->parent);
    r->x = enemy->x, r->y = enemy->y, r->z = enemy->z;
    if (EffectSourceGone(enemy)) {
        EndEffect(r);
        if (!memberA && (r->gravity == 0 || r->gravity == 1)) ScreenTintA = {0, 0, 0, 1};
        return;
    }
    if (r->gravity == 0 || (memberA && r->gravity == 1)) {
        const SweepLaunch launch = {ARM, ARM_SIDE, -1, memberA, false};
        SweepLauncherSteps(r, enemy, launch);
    } else if (r->gravity == 2) {
        const SwarmKind swarm = {memberA ? 223 : 237, true, memberA, false};
        SwarmController(r, swarm);
    }
}

// Map set 26: the arms' launch with the side in gravity; stays where it
// was spawned and outlives its enemy.
void SweepArmEmitter(ObjectRecord *r)
{
    static const SweepLaunch launch = {ARM, ARM_SIDE, -1, false, true};
    SweepLauncherSteps(r, OrSpare(r->parent), launch);
}

// Map set 14: the swarm alone, a sprite every third frame until its count
// runs out.
void SwarmAttackEmitter(ObjectRecord *r)
{
    static const SwarmKind swarm = {223, true, false, true};
    SwarmController(r, swarm);
}
