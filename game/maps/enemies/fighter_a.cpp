// Family A: a hovering fighter that circles its quarry, strikes at its
// height, dives on it from above and (variant 1) clings to it until the
// player shakes it off.
#include "base/objects.h"
#include "base/pads.h"
#include "base/random.h"
#include "console/geometry.h"
#include "maps/enemies/enemy_routines.h"
#include "maps/enemies/fighter.h"

enum { STRIKE = 11, DIVE = 12, CLING = 13, HIT_TIMER = 4, CLINGING_FRAME = 2 };
enum : int32_t {
    UNIT = 4096,
    DIVE_SPEED = 0x19000, DIVE_END = 0xA000, DIVE_RISE = 3 * UNIT, DIVE_HEIGHT = 200, DIVE_FRAMES = 32,
    OUT_OF_REACH = 180 * UNIT, OVER_QUARRY = 40 * UNIT, CLING_NEAR = 60, CLING_AT = 80, CLING_CLOSE = 0x5000,
};
enum : uint16_t { DIRECTIONS = 0xF0 };

static void Hit(Fighter *f, ObjectRecord *member, int scale)
{
    member->hitTimer = HIT_TIMER;
    member->flags |= OBJ_HIT;
    StrikeMember(f, member, scale);
}

// Every frame of an action; a cling strikes only at its animation's frame
// 2, at a quarter of the power.
static void Blow(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    if (!(e->flags & OBJ_ACTING)) return;
    if (e->aiState != CLING) {
        ObjectRecord *member = FighterSearch(f, &f->family->shape);
        if (member) Hit(f, member, FULL_POWER);
    } else if (e->frame == CLINGING_FRAME) {
        ObjectRecord *member = FighterSearch(f, &f->family->shape);
        if (member) Hit(f, member, QUARTER_POWER);
    }
    if ((e->flags & OBJ_ANIMATION_DONE) && e->aiState != DIVE) {
        e->flags &= ~OBJ_ACTING;
        e->aiTimer = 0;
    }
}

// Too far below the quarry to reach it: the action ends.
static bool OutOfReach(const ObjectRecord *e) { return e->y + OUT_OF_REACH < e->parent->y; }

static void Strike(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    if (e->busy == 0) {
        e->busy = 1;
        e->flags &= ~OBJ_ANIMATION_LOOPS;
    }
    if (OutOfReach(e)) {
        e->aiTimer = 0;
        e->flags &= ~OBJ_ACTING;
        return;
    }
    e->y += (e->parent->y + OVER_QUARRY - e->y) >> 2;
    if (e->flags & OBJ_ANIMATION_DONE) {
        e->aiTimer = 0;
        e->flags &= ~OBJ_ACTING;
    }
}

// Rise 200 units over the floor, swoop down on the quarry for 32 frames,
// then glide to a stop.
static void Dive(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    int32_t steer = 2 * f->pressure + 40;
    switch (e->busy) {
    case 0:
        PlayAnimation(e, 1, 0, true);
        e->work92 = 0;
        e->busy = 1;
        break;
    case 1:
        e->y += DIVE_RISE;
        if ((e->y - e->floorHeight) >> 12 > DIVE_HEIGHT) {
            e->busy = 2;
            e->state = 0;
            PlayAnimation(e, 1, 0, true);
            e->flags |= OBJ_ACTING;
        }
        Steer(f, steer);
        break;
    case 2:
        e->work92 = DIVE_SPEED;
        if (OutOfReach(e)) {
            e->aiTimer = 0;
            e->flags &= ~OBJ_ACTING;
            e->work92 = 0;
            break;
        }
        e->state++;
        e->y += (e->parent->y + OVER_QUARRY - e->y) >> 2;
        Steer(f, steer);
        if (e->state > DIVE_FRAMES) {
            e->busy = 3;
            e->flags &= ~OBJ_ACTING;
        }
        break;
    default:
        e->work92 -= e->work92 >> 3;
        if ((e->work92 & (int32_t)0xFFFFF000) < DIVE_END) e->aiTimer = 0;
        break;
    }
}

// Close in on a point beside the quarry, on the side it was seen from
// (the angle α kept negated in busy), then hold on there, striking, until
// the timer runs out; each new press of a direction takes 5 frames off.
static void Cling(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    const ObjectRecord *q = e->parent;
    if (e->busy == 0) {
        if (e->work22 != 1) {   // only the clinging variant
            e->aiTimer = 0;
            return;
        }
        e->busy = (int16_t)-(f->angle ? f->angle : 1);
        e->work92 = 0;
        PlayAnimation(e, 1, 0, true);
    }
    int32_t steer = 2 * f->pressure + 128;
    if (e->busy < 0) {
        int16_t alpha = (int16_t)-e->busy;
        e->x += (rsin(alpha) * CLING_NEAR + q->x - e->x) >> 3;
        e->z += (rcos(alpha) * CLING_NEAR + q->z - e->z) >> 3;
        e->y += (q->y + OVER_QUARRY - e->y) >> 3;
        int32_t v = rsin(alpha) * CLING_AT + q->x - e->x;
        int32_t gap = v >> 3;
        if (v < 0) gap = -gap;
        if ((gap & (int32_t)0xFFFFF000) < CLING_CLOSE) {
            e->busy = alpha;
            e->flags |= OBJ_ACTING;
            PlayAnimation(e, 1, 0, true);
        }
        Steer(f, steer);
        CountDown(e);
        return;
    }
    int16_t alpha = e->busy;
    e->x = q->x + rsin(alpha) * CLING_AT;
    e->z = q->z + rcos(alpha) * CLING_AT;
    e->y = q->y + OVER_QUARRY;
    CountDown(e);
    Steer(f, steer);
    if (q->flags & OBJ_KNOCKED_OUT) e->aiTimer = 0;
    const PadEventRecord *pad = StrugglePad(q);
    if (pad && (pad->pressed & DIRECTIONS)) e->aiTimer = (uint8_t)(e->aiTimer > 5 ? e->aiTimer - 5 : 0);
}

static bool Action(Fighter *f)
{
    switch (f->enemy->aiState) {
    case FIGHTER_WANDER: RandomTurn(f); return true;
    case STRIKE: Strike(f); return true;
    case DIVE: Dive(f); return true;
    case CLING: Cling(f); return true;
    }
    return false;
}

// A high flyer does not bob in its dive; a low one neither while it rises
// nor in state 10, unless it acts.
static bool BobHeld(const Fighter *f)
{
    const ObjectRecord *e = f->enemy;
    if (e->flags & HIGH_FLYER) return e->aiState == DIVE;
    return (e->aiState == FIGHTER_CAST || e->aiState == DIVE) && !(e->flags & OBJ_ACTING);
}

// The cling when the clinging variant is not clinging already, else `other`.
static void ClingOr(Fighter *f, FighterAction other)
{
    ObjectRecord *e = f->enemy;
    if (e->work22 == 1 && e->aiState != CLING) {
        e->aiState = CLING;
        e->aiTimer = (uint8_t)(GameRandom() % 40 + 40);
    } else {
        other(f);
    }
}

static void Wander(Fighter *f) { ChooseState(f, FIGHTER_WANDER); }

static void ChooseStrike(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    e->aiState = STRIKE;
    e->aiTimer = 1;
    e->work92 = 0;
    PlayAnimation(e, 1, 0, false);
    e->flags |= OBJ_ACTING;
}

static void Choose(Fighter *f, int band)
{
    int32_t r = f->roll;
    switch (band) {
    case FIGHTER_NEAR:
        if (r < 50) {
            if (!Engaged(f)) {
                ClingOr(f, Wander);
            } else if (r < 30) {
                ChooseStrike(f);
            } else {
                ClingOr(f, ChooseHold);
            }
        } else if (r < 70) {
            ChooseStrafe(f);
        } else {
            ChooseState(f, SpecialChance(f) ? (uint8_t)DIVE : (uint8_t)FIGHTER_WANDER);
        }
        break;
    case FIGHTER_MIDDLE:
        if (r < 20) {
            ChooseInFront(f, DIVE);
        } else if (r < 40) {
            ChooseApproach(f, 80);
        } else if (r < 80) {
            ChooseStrafe(f);
        } else if (SpecialChance(f)) {
            Wander(f);
        } else {
            ChooseHold(f);
        }
        break;
    default: ChooseHoverFar(f); break;
    }
}

static const FighterFamily FamilyA = {
    3, {0, 20, 80, 100, 0, 80}, 0, 200, {1, 128}, {2, 40}, {2, 50}, 0x6000, 0x5000, 0xA000, 0,
    0, 0, 0, 150, false, Blow, Action, Choose, nullptr, nullptr, {0, 0, 1, 1, 1},
    true, {170, 140, 50, 60, BobHeld, nullptr},
};

void FighterEnemyA(ObjectRecord *enemy) { RunFighter(enemy, &FamilyA); }
