// Family W: a floating fighter.  While it moves (animation 1) it bobs 48
// to 112 units over its floor and feels no gravity; in its other
// animations it sinks at half gravity.  It strikes twice, the second blow
// maybe bringing a status, casts from a list of fifteen spells and
// summons the map set's pool-1 type 219.
#include "base/random.h"
#include "console/geometry.h"
#include "maps/enemies/enemies.h"
#include "maps/enemies/enemy_routines.h"
#include "maps/enemies/fighter.h"

enum {
    SUMMONING = 12, SUMMON_TYPE = 219, MOVING = 1,
    FIRST_BLOW = 13, SECOND_BLOW = 19, FIRST_HIT_TIMER = 3, STATUS_CHANCE = 33,
};
enum : int32_t { BOB_CENTRE = 0x2800 };

static const uint16_t Spells[15] = {0x0014, 0x0011, 0x0014, 0x0011, 0x0102, 0x0103, 0x0200, 0x0207,
                                    0x0208, 0x0200, 0x0207, 0x0208, 0x0200, 0x0207, 0x0208};

// Every variant word casts from the one list.
static uint16_t PickSpell(Fighter *) { return Spells[GameRandom() % 15]; }

static void FirstFrame(Fighter *f) { f->enemy->work20 = (int16_t)(GameRandom() % 4096); }

// The first blow leaves a short hit timer so that the second can strike
// the same member; only a landed second blow may bring the status.
static void Blow(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    if (!(e->flags & OBJ_ACTING)) return;
    if (e->frame == FIRST_BLOW || e->frame == SECOND_BLOW) {
        ObjectRecord *member = FighterSearch(f, &f->family->shape);
        if (member) {
            member->hitTimer = e->frame == FIRST_BLOW ? FIRST_HIT_TIMER : 16;
            member->flags |= OBJ_HIT;
            StrikeMember(f, member, FULL_POWER);
            if (e->frame == SECOND_BLOW && GameRandom() % 100 < STATUS_CHANCE) EnemyTryHit(STATUS_BIT02, e, member, 0);
        }
    }
    if (e->flags & OBJ_ANIMATION_DONE) {
        if (!(e->flags & OBJ_AIRBORNE)) e->aiTimer = 0;
        e->flags &= ~OBJ_ACTING;
    }
}

// Variant 0 summons with gravity word 2 or 0; other variants pass their own.
static void ChildGravity(ObjectRecord *e)
{
    if (e->work22 == 0) e->gravity = GameRandom() % 10 < 5 ? 2 : 0;
}

static bool Action(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    switch (e->aiState) {
    case FIGHTER_JUMP:
        // A new choice follows the jump's first frame: the fighter carries
        // the jump's push into its next action.
        if (e->busy == 0) e->aiTimer = 0;
        return false;
    case SUMMONING: SummonState(f, SUMMON_TYPE, ChildGravity); return true;
    }
    return false;
}

// Moving, it bobs toward 80 ± 32 units over its floor.
static void Bob(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    if (e->animation != MOVING) return;
    int32_t s = rsin(e->work20);
    e->y += (e->floor2Height + (s + BOB_CENTRE) * 32 - e->y) >> 3;
    e->work20 = (int16_t)(e->work20 + GameRandom() % 30 + 70);
}

static bool Floating(const Fighter *f) { return f->enemy->animation == MOVING; }

// The skeleton's motion, but no gravity while moving and half of it
// otherwise.
static void Motion(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    if (Floating(f)) {
        EnemyMoveStep(e, f->multiplier);
        return;
    }
    int16_t gravity = e->gravity;
    e->gravity = (int16_t)(gravity >> 1);
    EnemyMoveStepGravity(e, f->multiplier);
    e->gravity = gravity;
}

static void Cast(Fighter *f) { ChooseState(f, FIGHTER_CAST); }
static void Summon(Fighter *f) { ChooseState(f, SUMMONING); }

static void StrafeOrCast(Fighter *f)
{
    if (f->roll < 60) {
        ChooseStrafe(f);
    } else {
        Cast(f);
    }
}

static void CastOrApproach(Fighter *f)
{
    if (SpecialChance(f)) {
        Cast(f);
    } else {
        ChooseApproach(f, 100);
    }
}

static void Choose(Fighter *f, int band)
{
    int32_t r = f->roll;
    switch (band) {
    case FIGHTER_NEAR: ChooseNear(f, ChooseNearWait, Summon, StrafeOrCast); break;
    case FIGHTER_MIDDLE:
        if (r < 20) {
            ChooseInFront(f, FIGHTER_CAST);
        } else if (r < 40) {
            ChooseApproach(f, 80);
        } else if (r < 70) {
            Cast(f);
        } else if (SpecialChance(f)) {
            Summon(f);
        } else {
            ChooseStrafe(f);
        }
        break;
    default: ChooseFar(f, ChooseFarWait, CastOrApproach); break;
    }
}

static const FighterFamily FamilyW = {
    6, {0, 20, 50, 100, 0, 50}, SECOND_BLOW, 200, {1, 128}, {1, 128}, {2, 50}, 0x7000, 0x6000, 0x7000, 4,
    5, 6, 9, 250, false, Blow, Action, Choose, nullptr, PickSpell, {0, 1, 1, 1, 1},
    false, {}, 0, 0, 0, 0, 0, nullptr, false, 0, false, nullptr, FirstFrame, Bob,
    nullptr, nullptr, false, false, false, nullptr, nullptr, 0, false, 0, false, false, false, false, 0, false,
    0, false, false, 0, nullptr, false, false, nullptr, false, nullptr, nullptr, nullptr,
    nullptr, Motion, Floating,
};

void FighterEnemyW(ObjectRecord *enemy) { RunFighter(enemy, &FamilyW); }
