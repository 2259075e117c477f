// Family T: a hovering fighter that floats over its floor or, as a high
// flyer, over a base height that follows its quarry's floor; it strikes
// at the quarry's height, rises and dives at it, comes down to rest,
// casts one spell and releases the map set's pool-3 type 224 around
// itself (variant 0 while it moves; every variant when it swarms).
#include <stdlib.h>
#include "base/globals.h"
#include "base/pools.h"
#include "base/random.h"
#include "drawing/positional_sound.h"
#include "field/collision.h"
#include "maps/enemies/enemies.h"
#include "maps/enemies/enemy_routines.h"
#include "maps/enemies/fighter.h"
#include "maps/enemies/fighter_hovering.h"
#include "maps/mapobjects/map_objects.h"

enum {
    REST = 10, STRIKE = 11, RISE = 12, SWARM = 13, CAST = 14,
    RELEASE_TYPE = 224, SWARM_SOUND = 61, HIT_TIMER = 20, SPELL = 0x0015,
    FACES_AREA = 6, FACES_MAP = 5,
};
enum : int32_t { UNIT = 4096, DIVE_SPEED = 0x14000, REST_CLOSE = 10, SWARM_REACH = 800, REST_STIR = 180 };
enum : uint32_t { NO_FLOOR = 0x20002000u, FACE_SEARCH = 0xA0000000u };

static void Hit(Fighter *f, ObjectRecord *member)
{
    member->hitTimer = HIT_TIMER;
    member->flags |= OBJ_HIT;
    StrikeMember(f, member, FULL_POWER);
}

// Every frame of an action; the rise keeps its attack past the end of
// its animation.
static void Blow(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    if (!(e->flags & OBJ_ACTING)) return;
    ObjectRecord *member = FighterSearch(f, &f->family->shape);
    if (member) Hit(f, member);
    if ((e->flags & OBJ_ANIMATION_DONE) && e->aiState != RISE) {
        e->aiTimer = 0;
        e->flags &= ~OBJ_ACTING;
    }
}

// The pool-3 object at the fighter, told `value` through the bob phase.
static void Release(ObjectRecord *e, int16_t value)
{
    int16_t phase = e->work20;
    e->work20 = value;
    int32_t at[3] = {e->x, e->y, e->z};
    SpawnPool3Object(e, at, nullptr, RELEASE_TYPE, 0, -1);
    e->work20 = phase;
}

// Moving, variant 0 releases one now and then (the roll drawn first).
static void ReleaseWhileMoving(ObjectRecord *e)
{
    if (GameRandom() % 40 == 1 && e->work22 == 0) Release(e, 1);
}

// Pulled toward `over` units above the quarry by 1 / 2^shift of the gap.
static void PullToQuarry(ObjectRecord *e, int32_t over, int shift)
{
    e->y += (e->parent->y + over * UNIT - e->y) >> shift;
}

// Rise 200 units over the floor, dive at the quarry's height, 20 units
// over it, for (variant + 2) × 10 frames, then glide to a stop.
static const HoverDive Dive = {1, 3, 6, false, false, {2, 128}, DIVE_SPEED, 20, &ObjectRecord::floor2Height};

// Sink onto the floor (at least twice 3 units a frame near it), then rest
// in animation 5 until the timer runs out or, with the quarry away, a
// swarm stirs it.
static void Rest(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    switch (e->busy) {
    case 0:
        PlayAnimation(e, 0, 0, true);
        e->busy = 1;
        break;
    case 1: {
        e->animation = 0;
        e->flags |= OBJ_ANIMATION_LOOPS;
        e->work92 = 0;
        int32_t dy = (e->floor2Height - e->y) >> 5;
        if (abs(dy) < 3 * UNIT) dy *= 2;
        e->y += dy;
        if (abs(e->floor2Height - e->y) >> 12 < REST_CLOSE) {
            e->busy = 2;
            PlayAnimation(e, 5, 0, true);
        }
        break;
    }
    default:
        e->animation = 5;
        e->flags |= OBJ_ANIMATION_DONE;
        CountDown(e);
        if (f->distance > REST_STIR && GameRandom() % 20 == 0) {
            e->aiState = SWARM;
            e->busy = 0;
            e->aiTimer = 1;
        }
        break;
    }
}

// One swarm at a time: a call, then a release on every odd frame of
// animation 4 and a last one (told 2) at its end.
static void Swarm(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    switch (e->busy) {
    case 0:
        e->busy = 1;
        PlayAnimation(e, 4, 0, false);
        if (OtherEnemyInState(e, SWARM) || f->distance > SWARM_REACH) {
            e->aiTimer = 0;
        } else {
            int32_t sample = MapSoundSample(SWARM_SOUND);
            if (sample >= 0) PlaySoundAtRecord(e, sample, 0x300, 0x3000);
        }
        break;
    case 1:
        if (e->frame & 1) Release(e, 0);
        e->work92 = 0;
        if (e->flags & OBJ_ANIMATION_DONE) {
            e->busy = 2;
            e->aiTimer = 15;
            Release(e, 2);
        }
        break;
    default: CountDown(e); break;
    }
}

// The cast draws the fighter toward the quarry's height: 20 units over it
// while charging, 40 after.
static void Cast(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    FighterCast(f);
    if (e->busy == 1) PullToQuarry(e, 20, 3);
    if (e->busy >= 2) PullToQuarry(e, 40, 3);
}

static bool Action(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    switch (e->aiState) {
    case FIGHTER_APPROACH:
        FighterCommonState(f);
        if (e->busy == 1) ReleaseWhileMoving(e);
        return true;
    case FIGHTER_STRAFE: {
        bool moving = e->busy == 1;   // the side-step starts on the next frame
        FighterCommonState(f);
        if (moving) ReleaseWhileMoving(e);
        return true;
    }
    case REST: Rest(f); return true;
    case STRIKE: HoverStrike(f, e->parent, true, false); return true;
    case RISE: DiveState(f, Dive, (e->work22 + 2) * 10 - 1); return true;
    case SWARM: Swarm(f); return true;
    case CAST: Cast(f); return true;
    }
    return false;
}

static bool BobHeld(const Fighter *f)
{
    const ObjectRecord *e = f->enemy;
    return (e->aiState == REST || e->aiState == RISE) && !(e->flags & OBJ_ACTING);
}

static uint16_t PickSpell(Fighter *) { return SPELL; }

static int32_t SpeedBonus(const Fighter *f) { return f->enemy->work22 * 8192; }

// On the one-layer map of area 6 the faces under the fighter are found
// again every frame.
static void FrameStart(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    if (CurrentArea != FACES_AREA || CurrentMap != FACES_MAP) return;
    for (uint32_t &slot : e->faceSlots) slot = (slot & 0xFFFF) | FACE_SEARCH;
    if (CollisionMesh) FindModelFacesUnder(CollisionMesh, e, 0x8000);
}

// Coming down over no floor: it keeps its height and chooses again.
static void AfterCollision(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    if ((e->collision & NO_FLOOR) && e->aiState == REST) {
        e->aiTimer = 0;
        e->y = f->y;
    }
}

static void ChooseCast(Fighter *f) { ChooseState(f, CAST); }
static void ChooseRise(Fighter *f) { ChooseState(f, RISE); }

// The far approach gives itself ten frames more than the others.
static void FarApproach(Fighter *f)
{
    ChooseApproach(f, 100);
    f->enemy->aiTimer = (uint8_t)(f->enemy->aiTimer + 10);
}

static void Choose(Fighter *f, int band)
{
    ObjectRecord *e = f->enemy;
    int32_t r = f->roll;
    bool plain = e->work22 == 0;
    switch (band) {
    case FIGHTER_NEAR: ChooseHoverNear(f, ChooseRise); break;
    case FIGHTER_MIDDLE:
        if (r < 20) {
            if (InFront(f)) {
                ChooseRise(f);
            } else if (plain) {
                ChooseTurn(f);
            } else {
                ChooseCast(f);
            }
        } else if (r < 40) {
            ChooseApproach(f, 80);
        } else if (r < 80) {
            ChooseStrafe(f);
        } else if (100 - r > f->pressure >> 2) {
            ChooseState(f, REST);
            e->aiTimer = (uint8_t)(GameRandom() % 30 + 20);
        } else if (plain) {
            ChooseHold(f);
        } else {
            ChooseCast(f);
        }
        break;
    default:
        if (r < 50) {
            if (r < 2 * f->pressure + 10) {
                FarApproach(f);
            } else {
                ChooseFarWait(f);
            }
        } else if (r < 75) {
            if (e->work22 == 1) {
                ChooseRise(f);
            } else {
                ChooseStrafe(f);
            }
        } else {
            FarApproach(f);
        }
        break;
    }
}

static const FighterFamily FamilyT = {
    3, {0, 20, 80, 100, 0, 120}, 0, 200, {1, 128}, {1, 128}, {2, 50}, 0x7000, 0x5000, 0x5000, 0,
    0, 0, 3, 150, false, Blow, Action, Choose, nullptr, PickSpell, {1, 0, 0, 0, 0},
    true, {140, 180, 50, 60, BobHeld, &ObjectRecord::floorHeight, &ObjectRecord::floor2Height},
    0, 0, 0, 0, 0, nullptr, false, CAST, false, nullptr, nullptr, nullptr, nullptr, FrameStart,
    false, false, false, nullptr, nullptr, 0, false, 0, false, false, false, false, 0, false,
    0, false, false, 0, nullptr, false, false, nullptr, false, nullptr, AfterCollision, nullptr,
    nullptr, nullptr, nullptr, SpeedBonus,
};

void FighterEnemyT(ObjectRecord *enemy) { RunFighter(enemy, &FamilyT); }
