// Family J: a hovering fighter of area 4 that strikes from above and casts
// one of a few spells after a charged wind-up, sinking to its quarry's
// height while it does either.
#include "base/random.h"
#include "maps/enemies/enemy_routines.h"
#include "maps/enemies/fighter.h"

enum { HIT_FRAME = 12, OTHER_SPELL = 0x0020 };
enum : int32_t { UNIT = 4096, OUT_OF_REACH = 180 * UNIT, CAST_OVER = 20 * UNIT, STRIKE_OVER = 40 * UNIT };

static const uint16_t FirstList[] = {0x0006, 0x0008, 0x000A};
static const uint16_t SecondList[] = {0x000B, 0x000E, 0x0010, 0x0015, 0x0018};

// A variant word without a list casts one fixed code, without a draw.
static uint16_t PickSpell(Fighter *f)
{
    switch (f->enemy->work22) {
    case 0: return FirstList[GameRandom() % 3];
    case 1: return SecondList[GameRandom() % 5];
    }
    return OTHER_SPELL;
}

// Too far below the quarry to reach it.
static bool OutOfReach(const ObjectRecord *e) { return e->y + OUT_OF_REACH < e->parent->y; }

// No cast from out of reach; while charging it closes an eighth of the
// gap to 20 units over the quarry a frame.
static void Cast(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    if (e->busy == 0 && OutOfReach(e)) {
        e->aiTimer = 0;
        return;
    }
    bool charging = e->busy <= 1;
    FighterCast(f);
    if (charging && e->busy >= 1) e->y += (e->parent->y + CAST_OVER - e->y) >> 3;
}

// The strike closes a quarter of the gap to 40 units over the quarry a
// frame, from its first frame; the end test starts on the next.
static void Strike(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    bool started = e->busy == 1;
    e->busy = 1;
    e->flags &= ~OBJ_ANIMATION_LOOPS;
    if (OutOfReach(e)) {
        e->aiTimer = 0;
        e->flags &= ~OBJ_ACTING;
        return;
    }
    e->y += (e->parent->y + STRIKE_OVER - e->y) >> 2;
    if (started && (e->flags & OBJ_ANIMATION_DONE)) {
        e->aiTimer = 0;
        e->flags &= ~OBJ_ACTING;
    }
}

static bool Action(Fighter *f)
{
    switch (f->enemy->aiState) {
    case FIGHTER_CAST: Cast(f); return true;
    case FIGHTER_ATTACK: Strike(f); return true;
    }
    return false;
}

// No bob in a cast unless acting.
static bool BobHeld(const Fighter *f)
{
    return f->enemy->aiState == FIGHTER_CAST && !(f->enemy->flags & OBJ_ACTING);
}

static void CastOrHold(Fighter *f)
{
    if (SpecialChance(f)) {
        ChooseState(f, FIGHTER_CAST);
    } else {
        ChooseHold(f);
    }
}

static void Choose(Fighter *f, int band)
{
    int32_t r = f->roll;
    switch (band) {
    case FIGHTER_NEAR: ChooseHoverNear(f, CastOrHold); break;
    case FIGHTER_MIDDLE:
        if (r < 20) {
            ChooseInFront(f, FIGHTER_CAST);
        } else if (r < 40) {
            ChooseApproach(f, 80);
        } else if (r < 80) {
            ChooseStrafe(f);
        } else {
            CastOrHold(f);
        }
        break;
    default: ChooseHoverFar(f); break;
    }
}

static const FighterFamily FamilyJ = {
    3, {0, 50, 80, 100, 0, 100}, HIT_FRAME, 200, {1, 50}, {2, 50}, {2, 50}, 0x5000, 0x5000, 0x5000, 0,
    4, 5, 16, 150, false, nullptr, Action, Choose, nullptr, PickSpell, {0, 0, 0, 0, 0},
    true, {140, 140, 100, 60, BobHeld, nullptr}, 0, 0, 0, 0,
    1u << FIGHTER_BACK_OFF | 1u << FIGHTER_CAST, nullptr, false, 0, true,
};

void FighterEnemyJ(ObjectRecord *enemy) { RunFighter(enemy, &FamilyJ); }
