// Family U: a fast ground fighter that runs at its quarry, walks as it
// turns, steps aside when the quarry comes close and attacks with a lunge
// or a leap.  It casts nothing and spawns nothing.
#include "maps/enemies/enemy_routines.h"
#include "maps/enemies/fighter_runner.h"

enum { LUNGE_FRAME = 10, WALL_KEEPER_KIND = 11 };

// From frame 10 the blow searches on every frame while the attack flag is
// set (a guarding member hears each block), but only frame 10 can wound.
static void Blow(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    if (!(e->flags & OBJ_ACTING) || e->frame < LUNGE_FRAME) return;
    ObjectRecord *member = FighterSearch(f, &f->family->shape);
    if (member && e->frame == LUNGE_FRAME) LandBlow(f, member);
}

// Animation 3 (from frame 10 when the pressure is over 50); at frame 10 a
// burst of speed, steering on; the animation's end ends it.
static void Lunge(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    if (e->busy == 0) {
        PlayAnimation(e, 3, f->pressure > 50 ? LUNGE_FRAME : 0, false);
        e->busy = 1;
    }
    if (e->busy == 1 && e->frame >= LUNGE_FRAME) {
        e->busy = 2;
        e->work92 = RUNNER_RUSH;
        e->flags |= OBJ_ACTING;
        Steer(f, Rate(f, f->family->approachTurn));
    }
    if (e->busy == 2 && (e->flags & OBJ_ANIMATION_DONE)) {
        e->flags &= ~OBJ_ACTING;
        e->aiTimer = 0;
    }
}

static bool Action(Fighter *f)
{
    switch (f->enemy->aiState) {
    case FIGHTER_JUMP: RunnerLeap(f, 3); return true;
    case FIGHTER_ATTACK: Lunge(f); return true;
    }
    return false;
}

// Only enemies of kind 11 keep a running back-off when they meet a wall
// again.
static bool KeepsOnWall(const Fighter *f)
{
    return f->enemy->aiState == FIGHTER_BACK_OFF && (f->enemy->kind & 0xFF) == WALL_KEEPER_KIND;
}

// A turn leaves a fighter already turning as it is: the choice comes back
// on the next frame.
static void TurnUnlessTurning(Fighter *f)
{
    if (f->enemy->aiState != FIGHTER_TURN) ChooseTurn(f);
}

static void Choose(Fighter *f, int band)
{
    f->enemy->flags &= ~OBJ_ACTING;   // no attack outlives a choice
    switch (band) {
    case FIGHTER_NEAR: RunnerNear(f, ChooseAttack, TurnUnlessTurning, RunnerStrafe); break;
    case FIGHTER_MIDDLE: RunnerMiddle(f, ChooseTurn); break;
    default: RunnerFar(f); break;
    }
}

static const FighterFamily FamilyU = {
    3, {0, 30, 50, 100, 0, 100}, LUNGE_FRAME, 200, {1, 50}, {2, 50}, {1, 50}, 0xC000, 0x6000, 0xC000, 3,
    0, 0, 0, 230, true, Blow, Action, Choose, nullptr, nullptr, {0, 1, 1, 1, 1},
    false, {}, 0, 0, 0, 0, 0, KeepsOnWall, false, 0, false, nullptr, nullptr, nullptr, nullptr,
    nullptr, false, false, false, nullptr, nullptr, 0, false,
    0x5000, false, true, true, true,
};

void FighterEnemyU(ObjectRecord *enemy) { RunFighter(enemy, &FamilyU); }
