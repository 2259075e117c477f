// Family O: a plain fighter of area 5 with a late blow (frame 15), blows
// from the air, a jump and a ground wave at frame 17 of its special
// attack.  It also runs a dash and a turn to a heading that its choices
// never pick.
#include <stdlib.h>
#include "base/random.h"
#include "maps/enemies/enemy_routines.h"
#include "maps/enemies/fighter.h"

enum { SPECIAL = 10, DASH = 8, TURN_TO = 9, SPECIAL_FRAME = 17, GROUND_WAVE_TYPE = 54, DASH_END = 20480 };

static void Blow(Fighter *f)
{
    if (f->enemy->flags & OBJ_ACTING) {
        BasicBlowCheck(f);
    } else {
        AirStrike(f, 40);
    }
}

// A burst of speed that stretches the fighter as it runs down.
static void Dash(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    if (e->busy == 0) {
        PlayAnimation(e, 1, 0, false);
        e->work92 = ((f->pressure & ~3) + GameRandom() % 50 * 4) << 10;
        e->busy = 1;
        return;
    }
    e->animation = 2;
    e->frame = 1;
    e->work92 -= e->work92 >> 3;
    e->scaleZ = (int16_t)((e->work92 >> 5) + 4096);
    if (e->work92 < DASH_END) {
        e->aiTimer = 0;
        e->work92 = 0;
        e->scaleZ = 4096;
    }
}

static void TurnTo(ObjectRecord *e)
{
    if (e->animation != 0) PlayAnimation(e, 0, 0, true);
    e->work92 = 0;
    e->rotY += (e->state - e->rotY) >> 3;
    if (abs(e->state - e->rotY) < 50) e->aiTimer = 0;
}

static bool Action(Fighter *f)
{
    switch (f->enemy->aiState) {
    case SPECIAL: SpecialAttack(f, 4, SPECIAL_FRAME, GROUND_WAVE_TYPE); return true;
    case DASH: Dash(f); return true;
    case TURN_TO: TurnTo(f->enemy); return true;
    }
    return false;
}

static void NearApproach(Fighter *f) { ChooseApproach(f, 80); }

static void Choose(Fighter *f, int band)
{
    int32_t r = f->roll;
    switch (band) {
    case FIGHTER_NEAR: ChooseNear(f, ChooseAttack, ChooseJump, NearApproach); break;
    case FIGHTER_MIDDLE:
        if (r < 20) {
            if (InFront(f)) {
                ChooseFarWait(f);
            } else {
                ChooseTurn(f);
            }
        } else if (r < 40) {
            NearApproach(f);
        } else if (r < 60) {
            ChooseJump(f);
        } else if (r < 80) {
            ChooseStrafe(f);
        } else {
            ChooseState(f, SPECIAL);
        }
        break;
    default: ChooseFar(f, ChooseFarLow, FarSpecialOrApproach); break;
    }
}

static const FighterFamily FamilyO = {
    3, {0, 30, 50, 100, 0, 100}, 15, 200, {1, 128}, {2, 128}, {2, 50}, 0x5000, 0x5000, 0x4000, 1,
    0, 0, 0, 250, false, Blow, Action, Choose, nullptr, nullptr, {0, 1, 1, 1, 1},
    false, {}, 0, 0, 0, 0, 0, nullptr, true, 0, false, nullptr, nullptr, nullptr, nullptr,
    nullptr, false, false, false, nullptr, nullptr, 0, false, 0, false, false, false, false,
    2, false,
};

void FighterEnemyO(ObjectRecord *enemy) { RunFighter(enemy, &FamilyO); }
