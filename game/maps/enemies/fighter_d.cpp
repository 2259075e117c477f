// Family D: a leaping brawler of area 1 (and area 10) that strikes, chains
// two blows, leaps into a ground blow that throws the member away, jumps,
// roars (variant 1 sends a shock wave along the ground) and strikes from
// the air.
#include "base/pools.h"
#include "base/random.h"
#include "console/geometry.h"
#include "maps/enemies/enemy_routines.h"
#include "maps/enemies/fighter.h"

enum {
    ROAR = 10, STRIKE = 11, DOUBLE_BLOW = 12, LEAP = 13, HIT_FRAME = 8, HIT_TIMER = 16,
    SECOND_SWING = 6, SECOND_SWING_FRAME = 7, SECOND_HIT_FRAME = 12, ROAR_FRAME = 10, LEAP_FRAME = 9,
    IMPACT_TYPE = 57, GROUND_WAVE_TYPE = 54, AIR_STRIKE_CHANCE = 60, CLOSE = 100,
};
enum : int32_t { LEAP_LIFT = 0x1E000, THROW_RISE = 0x18000 };

static const AttackShape LeapShape = {0, -100, 200, 100, 0, 200};

// The leap's blow throws a member that lives on by an eighth of its
// offset from the fighter, and ends the blow.
static void LeapBlow(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    ObjectRecord *member = FighterSearch(f, &LeapShape);
    if (!member) return;
    member->hitTimer = HIT_TIMER;
    member->flags |= OBJ_HIT;
    StrikeMember(f, member, HALF_POWER);
    if (!(member->flags & OBJ_KNOCKED_OUT)) {
        SpawnPool1Object(e, IMPACT_TYPE, 0, -1);
        member->flags |= OBJ_AIRBORNE;
        member->vx = -((e->x - member->x) >> 3);
        member->vy = THROW_RISE;
        member->vz = -((e->z - member->z) >> 3);
    }
    e->flags &= ~OBJ_ACTING;
}

// Without a blow, now and then a strike from the air.
static void Blow(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    if (!(e->flags & OBJ_ACTING)) {
        AirStrike(f, AIR_STRIKE_CHANCE);
        return;
    }
    switch (e->aiState) {
    case DOUBLE_BLOW: ComboBlow(f, true, THREE_QUARTERS, SECOND_SWING, SECOND_HIT_FRAME); break;
    case LEAP: LeapBlow(f); break;
    default: BasicBlowCheck(f); break;
    }
}

// A finished animation ends the roar, also one left from the state
// before; variant 0 ends it at once, variant 1 sends the ground wave.
static void Roar(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    if (e->flags & OBJ_ANIMATION_DONE) e->aiTimer = 0;
    if (e->busy == 0) {
        e->busy = 1;
        PlayAnimation(e, 6, 0, false);
        if (f->pressure < 30) e->work92 = 0;
        if (e->work22 == 0) e->aiTimer = 0;
    }
    if (e->frame == ROAR_FRAME && e->work22 == 1) SpawnPool1Object(e, GROUND_WAVE_TYPE, 0, -1);
}

// The strike starts its animation afresh on its first frame.
static void Strike(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    if (e->busy == 1 && (e->flags & OBJ_ANIMATION_DONE)) {
        e->aiTimer = 0;
        e->flags &= ~OBJ_ACTING;
    }
    if (e->busy == 0) {
        PlayAnimation(e, 3, 0, false);
        e->flags &= ~OBJ_ANIMATION_DONE;
        e->busy = 1;
    }
}

// Crouch and steer until frame 9, then spring up, striking on the way.
static void Leap(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    if (e->busy == 2) {
        e->work92 -= e->work92 >> 4;
        if (e->flags & OBJ_ANIMATION_DONE) e->aiTimer = 0;
    }
    if (e->busy == 1) {
        Steer(f, 2 * f->pressure + 50);
        if (e->frame > LEAP_FRAME) {
            e->busy = 2;
            e->vy += LEAP_LIFT;
            e->flags |= OBJ_AIRBORNE | OBJ_ACTING;
        }
    }
    if (e->busy == 0) {
        e->busy = 1;
        PlayAnimation(e, 5, 0, false);
        e->work92 = 0;
    }
}

static bool Action(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    switch (e->aiState) {
    case ROAR: Roar(f); return true;
    case STRIKE: Strike(f); return true;
    case DOUBLE_BLOW: ComboState(e, SECOND_SWING_FRAME, SECOND_SWING); return true;
    case LEAP: Leap(f); return true;
    }
    return false;
}

static void ChooseBackOff(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    e->aiState = FIGHTER_BACK_OFF;
    e->aiTimer = (uint8_t)(GameRandom() % 20 + 20);
}

static void Choose(Fighter *f, int band)
{
    int32_t r = f->roll;
    switch (band) {
    case FIGHTER_NEAR:
        if (r < 50) {
            if (!Engaged(f)) {
                ChooseTurn(f);
            } else if (r < 30) {
                ChooseAttack(f);
            } else {
                ChooseState(f, DOUBLE_BLOW);
            }
        } else if (r < 60) {
            ChooseApproach(f, 80);
        } else if (r < 90 && f->distance < CLOSE) {
            ChooseState(f, LEAP);
        } else {
            ChooseStrafe(f);
        }
        break;
    case FIGHTER_MIDDLE:
        if (r < 20) {
            if (InFront(f)) {
                ChooseBackOff(f);
            } else {
                ChooseTurn(f);
            }
        } else if (r < 40) {
            ChooseApproach(f, 80);
        } else if (r < 60) {
            ChooseJump(f);
        } else if (r < 80) {
            ChooseStrafe(f);
        } else {
            ChooseState(f, ROAR);
        }
        break;
    default: ChooseFar(f, ChooseFarLow, FarSpecialOrApproach); break;
    }
}

static const FighterFamily FamilyD = {
    3, {0, 30, 50, 100, 0, 100}, HIT_FRAME, 200, {1, 60}, {1, 60}, {2, 50}, 0x6000, 0x5000, 0x5000, 4,
    0, 0, 0, 250, true, Blow, Action, Choose, nullptr, nullptr, {0, 1, 1, 1, 1},
};

void FighterEnemyD(ObjectRecord *enemy) { RunFighter(enemy, &FamilyD); }
