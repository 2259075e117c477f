// The walkers of area 3: the striker, the guarding thrower and the caster,
// and the pieces the heavier walkers share with them (the strike held in
// the air, walk-or-hop).
#include "console/geometry.h"
#include "base/random.h"
#include "maps/enemies/enemies.h"
#include "maps/enemies/enemy_routines.h"
#include "maps/enemies/movers.h"

// Runs three walkers: one that just strikes, one that strikes, throws, guards and leaps, and one
// that strikes, charges and casts. Decision callbacks start an attack, and the blow callback steps
// it by `aiState` and frame until OBJ_ACTING is cleared. The thrower and the caster also take over
// AI state 3 through a state callback and move by WalkOrHop. StrikeStep and HeadingWithin are
// called from walkers_heavy.cpp too, so a change to their frame or angle rules reaches the heavy
// walkers.
enum { STRIKE = 0, THROW = 1, LEAP = 4, STRIKE_ANIMATION = 3, THROW_ANIMATION = 4, GUARD_ANIMATION = 5 };
// THROW above is an AI state, while the same name in walkers.cpp is the 30 given to RamMember;
// here that value is CHARGE_KNOCK.
enum { THROW_LIST_ENTRY = 1, THROW_FRAME = 14, THROW_RISE = 0x18000, CHARGE_KNOCK = 30 };

// --- Shared pieces -----------------------------------------------------------------------------

void StrikeStep(Mover *m, const AttackShape *shape, int16_t hitFrame, bool onward, bool resolveFirst)
{
    ObjectRecord *e = m->enemy;
    // With a hit frame of 13, `onward` tries the hit on 13, 14 and so on; without it, on 13 alone.
    if (onward ? e->frame >= hitFrame : e->frame == hitFrame) {
        if (resolveFirst) {
            BlowResolvedFirst(e, shape);
        } else {
            EnemyBlowHitStep(e, shape);
        }
    }
    if (e->flags & OBJ_AIRBORNE) {
        // Held on its hit frame until it lands.
        if (e->frame >= hitFrame) e->frame--;
        // Leaving here keeps both the speed and OBJ_ACTING, so a strike can't end in mid-air even
        // if its animation is done.
        return;
    }
    e->work92 = 0;
    if (e->flags & OBJ_ANIMATION_DONE) e->flags &= ~OBJ_ACTING;
}

// Angles run 4096 to a turn, and the mask folds negative ones in. With a half of 1024, -1024
// becomes 0 and passes, 1023 becomes 2047 and passes, 1024 becomes 2048 and fails. A half of 2048
// lets any angle through.
bool HeadingWithin(int32_t angle, int32_t half) { return ((angle + half) & 0xFFF) < 2 * half; }

// AI state 3 of the thrower and the caster: now and then a hop along
// `state`, else a walk step along it and a turn to the quarry.  `scaled`:
// both by the speed multiplier.
static void WalkOrHop(Mover *m, int32_t rise, bool scaled)
{
    ObjectRecord *e = m->enemy;
    // 4096 stands for one, so the unscaled walker goes through the same arithmetic without a
    // change in speed.
    int32_t p = m->pressure, scale = scaled ? m->multiplier : 4096;
    CountDownTimer(e);
    SetAnimation(e, 1);
    // The hop's chance on each call is an eighth of the pressure in a hundred: 10 at pressure 80,
    // none below 8.
    if (GameRandom() % 100 < (p >> 3)) {
        e->work92 = (p + 256) * 128;
        Impulse(e, e->state, scale * e->work92 >> 12);
        e->vy += rise;
        e->flags |= OBJ_AIRBORNE;
    } else {
        // The step moves the position itself and not the velocity. At pressure 128 and scale 4096,
        // w is 256 * 128 = 32768, split between x and z by the heading.
        int32_t w = scale * ((p + 128) * 128) >> 12;
        e->x += rsin(e->state) * w >> 12;
        e->z += rcos(e->state) * w >> 12;
        TurnBy(e, m->angle, 4 * p + 50);
    }
    // The motion has been applied above in both branches, so no speed is left in work92.
    e->work92 = 0;
}

static void StartStrike(Mover *m) { StartBlow(m, STRIKE, STRIKE_ANIMATION); }

static void StrikeOrTurn(Mover *m)
{
    if (InReach(m, 100)) {
        StartStrike(m);
    } else {
        ChooseTurnState(m);
    }
}

// --- The striker -------------------------------------------------------------------------------

static const AttackShape StrikeShape = {0, 30, 50, 80, 0, 60};

static void StrikerBlow(Mover *m) { StrikeStep(m, &StrikeShape, 12, false, false); }

// The strike keeps the AI state the decision found.
static void StrikeOrWander(Mover *m)
{
    if (InReach(m, 100)) {
        // Any AI state will do, because StrikerBlow doesn't look at it: this walker has a single
        // attack.
        StartBlow(m, m->enemy->aiState, STRIKE_ANIMATION);
    } else {
        ChooseWanderToward(m);
    }
}

static void Advance90(Mover *m) { ChooseAdvance(m, 90); }

static const WalkerBand StrikerDecisions[WALKER_BANDS] = {
    {500, {{30, false, ChooseIdle}, {60, false, ChooseTurnState}, {100, false, ChooseWanderRandom}}},
    {250, {{50, false, Advance90}, {80, false, ChooseWanderToward}, {100, false, ChooseIdle}}},
    {0, {{40, false, StrikeOrWander}, {80, false, Advance90}, {100, false, ChooseWanderToward}}},
};

static const WalkerFamily Striker = {
    {1, 32}, {1, 64}, 160, WANDER_STEER, 160, {0, 0}, 0, false, false, 0, 0, nullptr,
    StrikerBlow, nullptr, nullptr, StrikerDecisions, nullptr};

void StrikeWalkerEnemy(ObjectRecord *enemy) { RunWalker(enemy, &Striker); }

// --- The guarding thrower ---------------------------------------------------------------------

static const AttackShape GuardStrike = {0, 30, 50, 100, 0, 80};

// The thrown object takes its velocities from the thrower; its own are
// put back after the spawn.
static void Throw(ObjectRecord *e)
{
    int32_t vx = e->vx, vy = e->vy, vz = e->vz;
    // A speed of 40 to 55. The sine isn't shifted down by 12 here, so it counts in units of 4096:
    // at full sine, 40 gives 163840.
    int32_t g = 40 + (GameRandom() & 15);
    e->vx = rsin(e->rotY) * g;
    e->vz = rcos(e->rotY) * g;
    e->vy = THROW_RISE;
    SpawnMapListEffect(e, THROW_LIST_ENTRY, -1, -1);
    e->vx = vx, e->vy = vy, e->vz = vz;
}

static void ThrowerBlow(Mover *m)
{
    ObjectRecord *e = m->enemy;
    if (e->aiState == STRIKE) {
        StrikeStep(m, &GuardStrike, 8, false, true);
        return;
    }
    if (e->aiState != THROW) return;
    // The exact test lets one object go per throw; the attack itself lasts until the animation
    // ends.
    if (e->frame == THROW_FRAME) Throw(e);
    if (e->flags & OBJ_ANIMATION_DONE) e->flags &= ~OBJ_ACTING;
}

static void GuardStance(Mover *m)
{
    ObjectRecord *e = m->enemy;
    // First the guard animation plays out, then the timer runs down. The turn below isn't tied to
    // either, so the guard follows the quarry all the while.
    if (e->flags & OBJ_ANIMATION_DONE) {
        CountDownTimer(e);
        if (e->aiTimer == 0) e->flags &= ~MOVER_STAND_OFF;
    }
    TurnBy(e, m->angle, m->pressure + 64);
}

static bool ThrowerState(Mover *m)
{
    ObjectRecord *e = m->enemy;
    // Walking is done wholly by this callback, which goes with WANDER_NONE in the family table.
    if (e->aiState == 3) {
        WalkOrHop(m, 0xA000, true);
        return true;
    }
    // LEAP has to equal the 4 that LeapOrWanderAway writes, along with a random heading in
    // `state`.
    if (e->aiState != LEAP) return false;
    PlayAnimationOnce(e, 6);
    e->flags |= OBJ_AIRBORNE;
    // A passing value, cleared again below: pressure 96 gives 256 * 256 = 65536 before the
    // multiplier.
    e->work92 = (m->pressure + 160) * 256;
    int32_t v = m->multiplier * e->work92 >> 12;
    e->vx = rsin(e->state) * v >> 12;
    e->vz = rcos(e->state) * v >> 12;
    e->vy = 0x19000;
    e->work92 = 0;
    return true;
}

static void StrikeGuardOrTurn(Mover *m)
{
    ObjectRecord *e = m->enemy;
    // Boldness widens the facing window and raises the guard's chance: at 36 the window is 656 and
    // the chance 50 in a hundred.
    int32_t b = m->boldness;
    if (InReach(m, 100)) {
        StartStrike(m);
    } else if (FacingWithin(m->bearing, 4 * b + 512) && GameRandom() % 100 < (b >> 1) + 32) {
        PlayAnimationOnce(e, GUARD_ANIMATION);
        e->flags |= MOVER_STAND_OFF;
        e->work92 = 0;
        e->aiTimer = (uint8_t)(GameRandom() % 5 + 10);
    } else {
        ChooseTurnState(m);
    }
}

static void ThrowOrTurn(Mover *m)
{
    // 1024 to either side makes the front half of the circle.
    if (HeadingWithin(m->bearing, 1024)) {
        StartBlow(m, THROW, THROW_ANIMATION);
    } else {
        ChooseTurnState(m);
    }
}

static const WalkerBand ThrowerDecisions[WALKER_BANDS] = {
    {500, {{30, false, ChooseIdle}, {60, false, ChooseTurnState}, {100, false, ChooseWanderRandom}}},
    {250, {{16, true, ThrowOrTurn}, {70, false, ChooseWanderToward}, {90, false, ChooseAdvance100},
           {100, false, ChooseIdle}}},
    {0, {{30, false, StrikeGuardOrTurn}, {60, false, ChooseAdvance100}, {75, false, LeapOrWanderAway},
         {100, false, ChooseWanderAway}}},
};

static const WalkerFamily GuardThrower = {
    {2, 128}, {2, 128}, 192, WANDER_NONE, 0, {0, 0}, 0, false, true, 0, 0, nullptr,
    ThrowerBlow, ThrowerState, GuardStance, ThrowerDecisions, nullptr};

void GuardThrowerEnemy(ObjectRecord *enemy) { RunWalker(enemy, &GuardThrower); }

// --- The caster -------------------------------------------------------------------------------

static const AttackShape CasterStrike = {0, 20, 60, 100, 0, 80};
static const AttackShape CasterCharge = {0, 40, 50, 100, 0, 70};
static const uint16_t CasterSpells[] = {0x0003, 0x000D, 0x0013};
// The 3 is the length of CasterSpells and must change with it.
static const SpellCast CasterCast = {5, 6, 17, {4, 50}, CasterSpells, 3};

static void CasterBlow(Mover *m)
{
    ObjectRecord *e = m->enemy;
    if (e->aiState == STRIKE) {
        StrikeStep(m, &CasterStrike, 13, true, false);
        return;
    }
    int32_t v = PlanarSpeed(e);
    // The charge ends when the animation is over and the slide has slowed to (pressure >> 3) + 1,
    // 11 at pressure 80. Ramming sits in the else branch, so the ending call, which clears the hit
    // flag, can't hit once more.
    if ((e->flags & OBJ_ANIMATION_DONE) && v <= (m->pressure >> 3) + 1) {
        e->flags &= ~(OBJ_ACTING | MOVER_CHARGE_HIT);
    } else if (e->frame >= 17 && v >= 6 && !(e->flags & MOVER_CHARGE_HIT)) {
        RamMember(e, &CasterCharge, e->rotY, CHARGE_KNOCK, true);
    }
    // The speed v was measured before this push, so the new speed counts from the next call, when
    // ramming can begin at frame 17.
    if (e->frame == 16) Impulse(e, e->rotY, (m->pressure + 864) * 128);
    e->work92 = 0;
}

static bool CasterState(Mover *m)
{
    if (m->enemy->aiState != 3) return false;
    WalkOrHop(m, 0x10000, false);
    return true;
}

static void CasterMiddle(Mover *m)
{
    // The band sends draws 0 to 44 here, and the same draw is split again: under 30 casts, 30 to
    // 44 charges.
    if (!FacingWithin(m->bearing, 4 * m->boldness + 256)) {
        ChooseTurnState(m);
    } else if (m->roll < 30) {
        StartCast(m, &CasterCast);
    } else {
        StartBlow(m, THROW, 4);
    }
}

static void CastOrTurn(Mover *m)
{
    if (FacingWithin(m->bearing, 4 * m->boldness + 256)) {
        StartCast(m, &CasterCast);
    } else {
        ChooseTurnState(m);
    }
}

static const WalkerBand CasterDecisions[WALKER_BANDS] = {
    {500, {{30, false, CastOrTurn}, {60, false, ChooseIdle}, {100, false, ChooseWanderRandom}}},
    {250, {{45, false, CasterMiddle}, {70, false, ChooseWanderToward}, {90, false, ChooseAdvance100},
           {100, false, ChooseIdle}}},
    {0, {{30, false, StrikeOrTurn}, {60, false, ChooseAdvance100}, {100, false, ChooseWanderAway}}},
};

// The family names the same cast record that the starters pass to StartCast; keep the two alike.
static const WalkerFamily CasterWalker = {
    {2, 128}, {2, 128}, 192, WANDER_NONE, 0, {0, 0}, 0, false, false, 0, 0, nullptr,
    CasterBlow, CasterState, nullptr, CasterDecisions, nullptr, &CasterCast};

void CasterWalkerEnemy(ObjectRecord *enemy) { RunWalker(enemy, &CasterWalker); }
