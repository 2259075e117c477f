// Families K and Q, the guarding fighters: a blow, a two-blow combo, a
// charge that throws the member it strikes, an effect attack by variant
// word, blows from the air, and a guard raised when the quarry swings at
// it.  Family Q is the slower; its table is here, family K's beside it.
#include "console/geometry.h"
#include "field/grid_queries.h"
#include "base/random.h"
#include "maps/enemies/enemy_routines.h"
#include "maps/enemies/fighter_guarding.h"
#include "base/pools.h"
#include "party/attack_hits.h"

// Runs the attacks, the guard and the choices of fighters that block their quarry's swings. The
// family table hands these functions to RunFighter: the chooser picks a state, GuardingAction
// steps it, GuardingBlow lands its hits while OBJ_ACTING is set, and GuardingWatch may replace it
// with a guard. Busy is the step within a state and must be zero when one starts from its
// beginning, work22 is the variant word and work92 the forward speed. What differs by family is
// read through Guarding.
enum {
    EFFECT_ATTACK = 10, COMBO = 12, LUNGE = 13, SECOND_SWING_SPAWN_FRAME = 6,
    IMPACT_TYPE = 57, GROUND_WAVE_TYPE = 54, BURST_TYPE = 75,
    LUNGE_END = 0xA000, THROW_SPEED = 0x18000,
};

static const AttackShape LungeShape = {0, 0, 80, 100, 0, 100};

// The cast holds only because the FighterFamily is the first member of a GuardingFamily. A fighter
// run with a plain FighterFamily must not reach the functions that call this.
static const GuardingFamily &Guarding(const Fighter *f) { return *(const GuardingFamily *)f->family; }

void GuardingBlow(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    const GuardingFamily &g = Guarding(f);
    if (!(e->flags & OBJ_ACTING)) {
        AirStrike(f, 60);
        return;
    }
    if (e->aiState == COMBO) {
        ComboBlow(f, true, g.comboScale);
        return;
    }
    if (e->aiState == LUNGE) {
        ObjectRecord *member = FighterSearch(f, &LungeShape);
        if (!member) return;
        member->hitTimer = 16;
        member->flags |= OBJ_HIT;
        StrikeMember(f, member, g.chargeScale);
        if (!(member->flags & OBJ_KNOCKED_OUT)) {
            SpawnPool1Object(e, IMPACT_TYPE, 0, -1);
            member->flags |= OBJ_AIRBORNE;
            // The throw follows the lunge's heading at about half its speed: a work92 of 0x20000
            // gives a factor of 16, and a full sine of 4096 makes that 0x10000.
            member->vx = rsin(e->rotY) * (e->work92 >> 13);
            member->vy = THROW_SPEED;
            member->vz = rcos(e->rotY) * (e->work92 >> 13);
        }
        e->flags &= ~OBJ_ACTING;   // a lunge strikes once
        return;
    }
    BasicBlowCheck(f);
}

void GuardState(ObjectRecord *e, int16_t animation)
{
    // The timer starts to fall only when the raising animation is done, so it measures how long
    // the finished guard is held. The zero test keeps the count from wrapping.
    if (e->busy == 1 && e->aiTimer != 0 && (e->flags & OBJ_ANIMATION_DONE)) e->aiTimer--;
    if (e->busy == 0) {
        e->busy = 1;
        PlayAnimation(e, animation, 0, false);
        e->work92 = 0;
    }
}

static void EffectAttack(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    if (e->busy == 1) {
        if (e->frame == 8 && e->work22 >= 0 && e->work22 < 3) {
            int16_t type = Guarding(f).specialByVariant[e->work22];
            if (type) SpawnPool1Object(e, type, 0, -1);
        }
        if (e->flags & OBJ_ANIMATION_DONE) e->aiTimer = 0;
    }
    if (e->busy == 0) {
        e->busy = 1;
        PlayAnimation(e, 5, 0, false);
        if (f->pressure < 30) e->work92 = 0;
        // Variant 0 gives the attack up on its first call, before frame 8 could spawn anything.
        if (e->work22 == 0) e->aiTimer = 0;
    }
}

static void Lunge(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    const GuardingFamily &g = Guarding(f);
    // The steps are tested from last to first, so each one begins on the call after the step that
    // set it. From a speed of 0x20000, losing a sixteenth a call, the run lasts nineteen calls.
    if (e->busy == 2) {
        e->work92 -= e->work92 >> 4;
        if (e->work92 < LUNGE_END) {
            e->aiTimer = 0;
            e->flags &= ~OBJ_ACTING;
            e->work92 = 0;
        }
    }
    if (e->busy == 1) {
        Steer(f, 2 * f->pressure + 50);
        if (e->frame >= 4) {
            e->flags |= OBJ_ACTING;
            e->busy = 2;
            e->work92 = (e->work22 + g.chargeVariantAdd) * g.chargeStep;
        }
    }
    if (e->busy == 0) {
        if (g.variant0Approaches && e->work22 == 0) {
            ChooseApproach(f, 80);
            // The approach starts from its own first step, not from a step count of the lunge.
            e->busy = 0;
            return;
        }
        e->busy = 1;
        PlayAnimation(e, 4, 0, false);
        e->work92 = 0;
    }
}

static void Combo(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    const GuardingFamily &g = Guarding(f);
    if (g.secondSwingSpawn && e->busy == 2 && e->frame == SECOND_SWING_SPAWN_FRAME) {
        SpawnPool1Object(e, g.secondSwingSpawn, 0, -1);
    }
    ComboState(e, g.secondSwingFrame);
}

bool GuardingAction(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    switch (e->aiState) {
    case FIGHTER_GUARD: GuardState(e, 6); return true;
    case EFFECT_ATTACK: EffectAttack(f); return true;
    case FIGHTER_ATTACK:
        // With busy still zero, a done flag left by an earlier animation cannot end the blow
        // before it starts.
        if (e->busy == 1 && (e->flags & OBJ_ANIMATION_DONE)) {
            if (Guarding(f).blowEndsInWait) {
                e->aiState = FIGHTER_WAIT;
            } else {
                e->aiTimer = 0;
            }
            e->flags &= ~OBJ_ACTING;
        }
        if (e->busy == 0) {
            e->busy = 1;
            // A looping animation never reports its end, and the blow waits for that end.
            e->flags &= ~OBJ_ANIMATION_LOOPS;
        }
        return true;
    case COMBO: Combo(f); return true;
    case LUNGE: Lunge(f); return true;
    }
    return false;
}

static void ChooseCombo(Fighter *f) { ChooseState(f, COMBO); }

// The choice table family Q shares with the combo-charge fighter: the
// combo (12), the lunge or charge (13) and the effect attack (10).
static void NearApproach(Fighter *f) { ChooseApproach(f, 80); }
static void FarApproach(Fighter *f) { ChooseApproach(f, 100); }

// The effect attack when the quarry is within the engaged cone.
void FarSpecialOrApproach(Fighter *f)
{
    if (WithinCone(f, 4 * f->composure + 256)) {
        // Family O uses this chooser as well, and its own state 10 is its special attack, so the
        // number must stay the same in both.
        ChooseState(f, EFFECT_ATTACK);
    } else {
        FarApproach(f);
    }
}

void ChooseComboFighter(Fighter *f, int band)
{
    int32_t r = f->roll;
    switch (band) {
    case FIGHTER_NEAR: ChooseNear(f, ChooseCombo, ChooseJump, NearApproach); break;
    case FIGHTER_MIDDLE:
        if (r < 20) {
            ChooseInFront(f, LUNGE);
        } else if (r < 40) {
            NearApproach(f);
        } else if (r < 60) {
            ChooseJump(f);
        } else if (r < 80) {
            ChooseStrafe(f);
        } else {
            ChooseState(f, EFFECT_ATTACK);
        }
        break;
    default: ChooseFar(f, ChooseFarLow, FarSpecialOrApproach); break;
    }
}

// Without a choice this frame no roll was drawn: the forward step stands
// in for it, so a standing fighter may guard and a moving one not.
void GuardAgainstSwing(Fighter *f, bool free, int16_t animation, int16_t frame)
{
    ObjectRecord *e = f->enemy;
    // With multiplier 4096, a standing fighter gets 0, which is under any positive composure,
    // while a speed of 0x5000 gives 20480 and rules the guard out.
    int32_t roll = f->roll >= 0 ? f->roll : f->multiplier * e->work92 >> 12;
    if (WithinCone(f, 4 * f->composure + 512) && (e->parent->flags & OBJ_ACTING) && roll < f->composure &&
        !(e->flags & OBJ_AIRBORNE) && free && f->distance < 200) {
        e->aiState = FIGHTER_GUARD;
        PlayAnimation(e, animation, frame, false);
        e->work92 = 0;
        // GuardState would otherwise run its first step and restart the animation at frame 0,
        // losing the frame given here.
        e->busy = 1;
        e->aiTimer = (uint8_t)(GameRandom() % 5 + 5);
    }
}

// Which states a guard may interrupt depends on the order of the state numbers: those up to
// FIGHTER_STRAFE are free, higher ones are not.
void GuardingWatch(Fighter *f) { GuardAgainstSwing(f, f->enemy->aiState <= FIGHTER_STRAFE, 6, 7); }

static const GuardingFamily FamilyQ = {
    {
        3, {0, 30, 50, 100, 0, 100}, 8, 200, {1, 128}, {2, 128}, {2, 50}, 0x5000, 0x5000, 0x5000, 1,
        0, 0, 0, 250, true, GuardingBlow, GuardingAction, ChooseComboFighter, GuardingWatch, nullptr,
        {0, 1, 1, 1, 1},
    },
    THREE_QUARTERS, HALF_POWER, 7, 0, 15, 8192, false, {0, BURST_TYPE, GROUND_WAVE_TYPE}, true,
};

void FighterEnemyQ(ObjectRecord *enemy) { RunFighter(enemy, &FamilyQ.family); }
