// Family I: a ground fighter that strikes once and casts from a spell list
// its variant word picks.  The second form (map sets 15 and 16) strikes
// and casts on other frames, turns and strafes more slowly and summons in
// place of some jumps and casts.
#include "base/globals.h"
#include "field/field.h"
#include "base/objects.h"
#include "base/random.h"
#include "maps/enemies/enemy_routines.h"
#include "maps/enemies/fighter.h"
#include "base/pools.h"

enum { SUMMONING = 12, SUMMON_TYPE = 223, OTHER_SPELL = 0x0020 };

static const uint16_t FirstListA[] = {0x0008, 0x000B, 0x0201, 0x0202};
static const uint16_t FirstListB[] = {0x020D, 0x020C, 0x0015};
static const uint16_t SecondListA[] = {0x0004, 0x000A, 0x000C, 0x000E};
static const uint16_t SecondListB[] = {0x000B, 0x000F, 0x0014, 0x000B, 0x000F};

static bool SecondForm(const Fighter *f);

// List A takes "rand AND 3", list B rand % its length; any other variant
// word casts one fixed code without a draw.
static uint16_t PickSpell(Fighter *f)
{
    bool second = SecondForm(f);
    switch (f->enemy->work22) {
    case 0: return (second ? SecondListA : FirstListA)[GameRandom() & 3];
    case 1: return second ? SecondListB[GameRandom() % 5] : FirstListB[GameRandom() % 3];
    }
    return OTHER_SPELL;
}

// The summoned object takes its kind from the gravity word.
static void ChildGravity(ObjectRecord *e)
{
    if (e->work22 == 0) e->gravity = (int16_t)(GameRandom() % 2 * 2);
    if (e->work22 == 1) e->gravity = (int16_t)(GameRandom() % 2 + 1);
}

static bool Action(Fighter *f)
{
    if (f->enemy->aiState == SUMMONING && SecondForm(f)) {
        SummonState(f, SUMMON_TYPE, ChildGravity);
        return true;
    }
    return false;
}

// The summon where the first form jumps or casts.
static void Leap(Fighter *f)
{
    if (SecondForm(f)) {
        ChooseState(f, SUMMONING);
    } else {
        ChooseJump(f);
    }
}

static void Special(Fighter *f)
{
    ChooseState(f, SecondForm(f) ? (uint8_t)SUMMONING : (uint8_t)FIGHTER_CAST);
}

static void FarApproach(Fighter *f) { ChooseApproach(f, 100); }

// The first form casts here when the special chance holds.
static void FarCastOrApproach(Fighter *f)
{
    if (!SecondForm(f) && SpecialChance(f)) {
        ChooseState(f, FIGHTER_CAST);
    } else {
        FarApproach(f);
    }
}

static void Choose(Fighter *f, int band)
{
    int32_t r = f->roll;
    switch (band) {
    case FIGHTER_NEAR: ChooseNear(f, ChooseNearWait, Leap, ChooseStrafe); break;
    case FIGHTER_MIDDLE:
        if (r < (SecondForm(f) ? 15 : 20)) {
            ChooseInFront(f, FIGHTER_CAST);
        } else if (r < 40) {
            ChooseApproach(f, 80);
        } else if (r < 70) {
            ChooseJump(f);
        } else if (SpecialChance(f)) {
            Special(f);
        } else {
            ChooseStrafe(f);
        }
        break;
    default: ChooseFar(f, ChooseFarWait, FarCastOrApproach); break;
    }
}

// Wait, turn, approach, strafe and back-off animations.
static const FighterAnimations Animations = {0, 1, 1, 1, 1};

static const FighterFamily FirstForm = {
    2, {0, 30, 50, 100, 0, 100}, 11, 200, {1, 128}, {2, 128}, {8, 50}, 0x5000, 0x5000, 0x5000, 1,
    4, 5, 7, 250, false, nullptr, Action, Choose, nullptr, PickSpell, Animations,
};

static const FighterFamily SecondFormFamily = {
    1, {0, 30, 50, 100, 0, 100}, 9, 128, {1, 128}, {1, 128}, {2, 50}, 0x5000, 0x5000, 0x5000, 1,
    0, 3, 9, 250, false, nullptr, Action, Choose, nullptr, PickSpell, Animations,
};

static bool SecondForm(const Fighter *f) { return f->family == &SecondFormFamily; }

// Map sets 15 and 16 (area 6's maps 5 to 11) run the second form, every
// other set the first.
void FighterEnemyI(ObjectRecord *enemy)
{
    int set = MapSetOf(CurrentArea, CurrentMap);
    RunFighter(enemy, set == 15 || set == 16 ? &SecondFormFamily : &FirstForm);
}
