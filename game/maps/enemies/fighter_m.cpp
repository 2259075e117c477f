// Family M: a hopping fighter of areas 5 and 6.  It hops about as it
// side-steps, leaps at its quarry with a jump attack, strikes at once
// whenever the quarry comes within 100 units, and keeps to its own
// section of the map.  Its states run only on the ground between blows.
#include "base/random.h"
#include "console/geometry.h"
#include "maps/enemies/enemies.h"
#include "maps/enemies/enemy_routines.h"
#include "maps/enemies/fighter_leaping.h"

enum { HIT_FRAME = 14, SPENT_VARIANT = 99, CLOSE = 100 };
enum : uint32_t { WALLS = 0x2000AD80u };

static void Blow(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    if (!(e->flags & OBJ_ACTING)) return;
    bool airborne = e->flags & OBJ_AIRBORNE;
    if (e->frame == HIT_FRAME || airborne) {
        if (EnemyBlowHitStep(e, &f->family->shape) && e->work22 == SPENT_VARIANT) e->work22 = 0;
    }
    if (airborne) return;
    e->work92 = 0;
    if (e->flags & OBJ_ANIMATION_DONE) {
        e->flags &= ~OBJ_ACTING;
        e->aiTimer = 0;
    }
}

static void Approach(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    if (f->distance < e->state) {
        e->aiTimer = 0;
        return;
    }
    CountDown(e);
    e->animation = 1;   // the frame runs on
    e->flags |= OBJ_ANIMATION_LOOPS;
    Steer(f, f->pressure + 128);
    e->work92 = (f->pressure + 768) << 5;
}

// Now and then a hop along the heading, else a step sideways.
static void HopOrStep(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    CountDown(e);
    SwitchAnimation(e, 1);
    if (GameRandom() % 100 < f->pressure >> 3) {
        LeapAlong(f, (f->pressure + 512) << 6, 0xA000);
        return;
    }
    int32_t s = f->multiplier * ((f->pressure + 1024) << 4) >> 12;
    e->x += s * rsin(e->state) >> 12;
    e->z += s * rcos(e->state) >> 12;
    e->work92 = 0;
    Steer(f, 2 * f->pressure + 50);
}

static void JumpAttack(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    SwitchAnimation(e, 3);
    e->flags &= ~OBJ_ANIMATION_LOOPS;
    LeapAlong(f, (f->pressure + 256) << 6, 0x14000);
    e->flags |= OBJ_ACTING;
}

static void BackOff(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    if (e->busy == 0) {
        PlayAnimation(e, 1, 0, true);
        e->busy = 1;
        e->work92 = f->pressure / 4 + 0x4000;
    } else if (f->distance < e->state) {
        e->aiTimer = 0;
    } else {
        CountDown(e);
    }
}

static bool Action(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    if (e->flags & (OBJ_ACTING | OBJ_AIRBORNE)) return true;
    switch (e->aiState) {
    case FIGHTER_WAIT: LeaperHold(f); break;
    case FIGHTER_TURN: LeaperFace(f); break;
    case FIGHTER_APPROACH: Approach(f); break;
    case FIGHTER_STRAFE: HopOrStep(f); break;
    case FIGHTER_JUMP: JumpAttack(f); break;
    case FIGHTER_BACK_OFF: BackOff(f); break;
    }
    return true;
}

static void Choose(Fighter *f, int band)
{
    int32_t r = f->roll;
    f->enemy->frame = 0;
    switch (band) {
    case FIGHTER_NEAR:
        if (r < 30 && Engaged(f)) {
            ChooseBlowInPlace(f);
        } else if (r < 50) {
            ChooseApproach(f, 80);
        } else if (r < 90 && f->distance > f->pressure + 100) {
            ChooseJump(f);
        } else {
            ChooseStrafeAround(f, 2048);
        }
        break;
    case FIGHTER_MIDDLE:
        if (!ChooseLeaperMiddle(f)) ChooseStandingHold(f);
        break;
    default:
        if (r < 50) {
            ChooseApproach(f, 100);
        } else if (r < 90) {
            ChooseTurn(f);
        } else {
            ChooseJump(f);
        }
        break;
    }
}

// Within 100 units it strikes whatever it is doing, from the frame its
// animation is at, or turns to face a quarry it cannot reach.
static void CloseStrike(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    if (f->distance >= CLOSE) return;
    if (Engaged(f)) {
        e->animation = 3;
        e->aiTimer = 1;
        e->work92 = 0;
        e->flags = (e->flags & ~OBJ_ANIMATION_LOOPS) | OBJ_ACTING;
    } else {
        e->aiState = FIGHTER_TURN;
        e->aiTimer = 1;
    }
}

static const FighterFamily FamilyM = {
    0, {0, 30, 50, 100, 0, 80}, HIT_FRAME, 200, {1, 128}, {1, 128}, {2, 50}, 0, 0, 0x4000, 3,
    0, 0, 0, 250, false, Blow, Action, Choose, CloseStrike, nullptr, {0, 1, 1, 1, 1},
    false, {}, 0, 0, WALLS, WALLS, 0, nullptr, true, 0, false, nullptr, nullptr, nullptr, nullptr,
    nullptr, false, false, false, nullptr, nullptr, 0, false, 0, false, false, false, false,
    4, false,
    12, true, true, 0, nullptr, false,
};

void FighterEnemyM(ObjectRecord *enemy) { RunFighter(enemy, &FamilyM); }
