// Family L: a guarding fighter of area 5 and 6.  It guards in front of a
// quarry that swings at it, steps aside away from it when pressed, and
// throws a short wave (variant word 0) or a ground wave (1) at frame 7 of
// its special attack.  A variant word other than 0 chooses its quarry
// anew; 0 keeps the one it was given.
#include "base/random.h"
#include "maps/enemies/enemy_routines.h"
#include "maps/enemies/fighter_guarding.h"

enum { GUARD_ANIMATION = 5, SPECIAL = 10, SPECIAL_FRAME = 7, GROUND_WAVE_TYPE = 54, BURST_TYPE = 75 };

static void Blow(Fighter *f)
{
    if (f->enemy->flags & OBJ_ACTING) {
        BasicBlowCheck(f);
    } else {
        AirStrike(f, 60);
    }
}

static bool Action(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    switch (e->aiState) {
    case FIGHTER_GUARD: GuardState(e, GUARD_ANIMATION); return true;
    case SPECIAL: {
        int16_t type = e->work22 == 0 ? BURST_TYPE : e->work22 == 1 ? GROUND_WAVE_TYPE : 0;
        SpecialAttack(f, 3, SPECIAL_FRAME, type);
        return true;
    }
    }
    return false;
}

// Near and outside the front test: the guard when the quarry is within
// the wide cone and a second draw allows it, else a turn.
static void GuardOrTurn(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    if (WithinCone(f, 4 * f->composure + 512) && GameRandom() % 100 < f->composure / 2 + 32) {
        e->aiState = FIGHTER_GUARD;
        e->aiTimer = (uint8_t)(GameRandom() % 5 + 10);
    } else {
        ChooseTurn(f);
    }
}

static void Choose(Fighter *f, int band)
{
    ObjectRecord *e = f->enemy;
    int32_t r = f->roll;
    switch (band) {
    case FIGHTER_NEAR:
        if (r < 50) {
            if (Engaged(f)) {
                ChooseAttack(f);
            } else {
                GuardOrTurn(f);
            }
        } else if (r < 70) {
            ChooseApproach(f, 100);
        } else if (r < 90 && f->distance > f->pressure + 100) {
            ChooseJump(f);
        } else {
            ChooseStrafeAround(f, 2048);
        }
        break;
    case FIGHTER_MIDDLE:
        if (r < 30) {
            ChooseInFront(f, SPECIAL);
        } else if (r < 50) {
            ChooseStrafeAround(f, 0);
        } else if (r < 90) {
            ChooseApproach(f, 100);
        } else {
            ChooseShortHold(f);
        }
        break;
    default:
        if (r < 20) {
            ChooseShortHold(f);
        } else if (r < 60) {
            ChooseTurn(f);
        } else if (r < 80) {
            ChooseJump(f);
        } else {
            e->aiState = FIGHTER_STRAFE;
            e->aiTimer = (uint8_t)(GameRandom() % 10 + (f->composure >> 1) + 20);
            e->state = (int16_t)GameRandom();
        }
        break;
    }
}

static void Watch(Fighter *f) { GuardAgainstSwing(f, f->enemy->animation != GUARD_ANIMATION, GUARD_ANIMATION, 6); }

static int8_t TargetMode(const Fighter *f) { return f->enemy->work22 ? 2 : 0; }

static const FighterFamily FamilyL = {
    0, {0, 30, 50, 100, 0, 80}, 8, 200, {1, 60}, {1, 60}, {1, 50}, 0x6000, 0x6000, 0x6000, 4,
    0, 0, 0, 250, true, Blow, Action, Choose, Watch, nullptr, {0, 1, 1, 2, 1},
    false, {}, 0, 0, 0, 0, 0, nullptr, false, 0, false, TargetMode, nullptr, nullptr, nullptr,
    nullptr, false, false, false, nullptr, nullptr, 0, false, 0, false, false, false, false,
    0, true,
};

void FighterEnemyL(ObjectRecord *enemy) { RunFighter(enemy, &FamilyL); }
