// Family X: a fast ground fighter close to family U that charges through
// its quarry with its attack flag set for the whole charge, leaps, and
// from the middle band raises a map-set effect and holds its pose.
#include "base/pools.h"
#include "base/random.h"
#include "maps/enemies/enemy_routines.h"
#include "maps/enemies/fighter_runner.h"

enum { SPECIAL = 12, SPECIAL_TYPE = 220, SPECIAL_REACH = 2500, WIND_UP_END = 6 };

// Every frame of an attack may strike; a member once struck stays out of
// the search while its hit timer runs.
static void Blow(Fighter *f)
{
    if (!(f->enemy->flags & OBJ_ACTING)) return;
    ObjectRecord *member = FighterSearch(f, &f->family->shape);
    if (member) LandBlow(f, member);
}

static void Rush(ObjectRecord *e, int16_t animation)
{
    PlayAnimation(e, animation, 0, false);
    e->busy = 2;
    e->work92 = RUNNER_RUSH;
    e->flags |= OBJ_ACTING;
    e->flags &= ~OBJ_ANIMATION_DONE;
}

// A wind-up in animation 0 until past its frame 6, then a rush in
// animation 3; over pressure 50 the rush starts at once, in animation 5.
static void Charge(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    int32_t turn = Rate(f, f->family->approachTurn);
    if (e->busy == 0) {
        PlayAnimation(e, 0, 0, false);
        e->busy = 1;
        if (f->pressure > 50) Rush(e, 5);
    }
    if (e->busy == 1) {
        Steer(f, turn);
        if (e->frame > WIND_UP_END) Rush(e, 3);
    }
    if (e->busy == 2) {
        Steer(f, turn);
        if (e->flags & OBJ_ANIMATION_DONE) {
            e->flags &= ~OBJ_ACTING;
            e->aiTimer = 0;
        }
    }
}

// Animation 4, then pool-1 type 220 (the map set's own effect) when the
// quarry is nearer than 2500 units, then the pose held while the AI timer
// runs.  The spawn reads the gravity word: it is 0 for the call.
static void Special(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    int32_t turn = Rate(f, f->family->approachTurn);
    if (e->busy == 0) {
        PlayAnimation(e, 4, 0, false);
        e->flags &= ~OBJ_ANIMATION_DONE;
        e->busy = 1;
        e->work92 = 0;
    }
    if (e->busy == 1) {
        Steer(f, turn);
        if (e->flags & OBJ_ANIMATION_DONE) {
            e->busy = 2;
            if (f->distance < SPECIAL_REACH) {
                int16_t gravity = e->gravity;
                e->gravity = 0;
                SpawnPool1Object(e, SPECIAL_TYPE, 0, -1);
                e->gravity = gravity;
            }
        }
    }
    if (e->busy == 2) {
        Steer(f, turn);
        CountDown(e);
    }
}

static bool Action(Fighter *f)
{
    switch (f->enemy->aiState) {
    case FIGHTER_JUMP: RunnerLeap(f, 0); return true;
    case FIGHTER_ATTACK: Charge(f); return true;
    case SPECIAL: Special(f); return true;
    }
    return false;
}

// A status that stops the fighter ends its special.
static void Halted(Fighter *f) { EndStateWhenHalted(f, SPECIAL); }

// Entered without the attack flag: the charge raises it when it rushes.
static void ChooseCharge(Fighter *f) { ChooseBlowStance(f, FIGHTER_ATTACK); }

// A turn under 60; above, nothing: the choice comes back next frame.
static void TurnUnder60(Fighter *f)
{
    if (f->roll < 60) ChooseTurn(f);
}

static void ChooseSpecial(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    e->aiState = SPECIAL;
    e->busy = 0;
    e->aiTimer = (uint8_t)(GameRandom() % 30 + (f->pressure >> 1) + 30);
}

static void Choose(Fighter *f, int band)
{
    switch (band) {
    case FIGHTER_NEAR: RunnerNear(f, ChooseCharge, ChooseTurn, TurnUnder60); break;
    case FIGHTER_MIDDLE: RunnerMiddle(f, ChooseSpecial); break;
    default: RunnerFar(f); break;
    }
}

static const FighterFamily FamilyX = {
    2, {0, 30, 50, 100, 0, 100}, 0, 200, {1, 50}, {2, 50}, {2, 50}, 0xC000, 0x6000, 0x7000, 3,
    0, 0, 0, 230, true, Blow, Action, Choose, nullptr, nullptr, {0, 1, 3, 1, 1},
    false, {}, 0, 0, 0, 0, FIGHTER_KEEPS_NO_STATE, nullptr, false, 0, false, nullptr, nullptr, nullptr, Halted,
    nullptr, false, false, false, nullptr, nullptr, 0, false,
    0x3000, false, true, true,
};

void FighterEnemyX(ObjectRecord *enemy) { RunFighter(enemy, &FamilyX); }
