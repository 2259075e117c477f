// The puffing fighter of map set 6: a walker whose melee breathes drifting
// puffs (the map set's pool-3 type 239) at random in every frame of the
// swing, and whose blow lands only at frame 16.
#include "base/pools.h"
#include "base/random.h"
#include "maps/enemies/enemy_routines.h"
#include "maps/enemies/fighter.h"

enum { PUFF = 239, PUFF_WALLS = 0x2000AF82 };

// The melee (AI state 11): a puff on one draw in three each frame; the
// animation's end ends it.
static bool Action(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    if (e->aiState != FIGHTER_ATTACK) return false;
    e->work92 = 0;
    if (GameRandom() % 3 == 1) SpawnPool3Object(e, &e->x, nullptr, PUFF, 0, -1);
    if (e->flags & OBJ_ANIMATION_DONE) {
        e->flags &= ~OBJ_ACTING;
        e->aiTimer = 0;
    }
    return true;
}

static void Choose(Fighter *f, int band)
{
    int32_t r = f->roll;
    switch (band) {
    case FIGHTER_NEAR:
        if (r < 40) {
            if (Engaged(f)) ChooseAttack(f);
            else ChooseTurn(f);
        } else if (r < 60) {
            ChooseStrafe(f);
        } else if (r < 70 && f->distance > f->pressure + 100) {
            ChooseJump(f);
        } else {
            ChooseApproach(f, 80);
        }
        break;
    case FIGHTER_MIDDLE:
        if (r < 20) {
            if (!InFront(f)) ChooseTurn(f);   // facing it already: nothing, a new roll next frame
        } else if (r < 40) {
            ChooseApproach(f, 80);
        } else if (r < 60) {
            ChooseJump(f);
        } else {
            ChooseStrafe(f);
        }
        break;
    default: ChooseFar(f, ChooseFarLow, ChooseJump); break;
    }
}

// Wait, turn, approach, strafe and back-off animations.
static const FighterAnimations Animations = {0, 1, 1, 1, 1};

static const FighterFamily Puff = {
    0, {0, 30, 50, 100, 0, 100}, 16, 200, {1, 40}, {2, 40}, {8, 40}, 0x5000, 0x5000, 0x7000, 1,
    0, 0, 0, 250, false, nullptr, Action, Choose, nullptr, nullptr, Animations,
    false, {}, 0, 0, PUFF_WALLS, PUFF_WALLS,
};

void PuffFighterEnemy(ObjectRecord *enemy) { RunFighter(enemy, &Puff); }
