// The walking families A, B, E, F, G and H: their blows, special moves and
// decision tables over the walking frame.
#include "console/geometry.h"
#include "base/pools.h"
#include "base/random.h"
#include "field/grid_queries.h"
#include "party/attack_hits.h"
#include "party/combat.h"
#include "drawing/positional_sound.h"
#include "maps/enemies/enemies.h"
#include "maps/enemies/enemy_routines.h"
#include "maps/enemies/movers.h"

// Runs six kinds of walking enemy, each described by a table of numbers and callbacks that its
// entry function hands to RunWalker. A decision table picks a starter by distance band and random
// draw; the starter begins an attack, or falls back to a turn or a wander when the quarry is badly
// placed. The family's blow callback then moves the attack on by animation frame, with `aiState`
// telling which attack it is and `state` or `aiTimer` holding its phase. Charges and dashes end by
// clearing OBJ_ACTING, so a new attack needs a path that reaches that point.
enum { MELEE = 0, SECOND = 1, MISSILE_TYPE = 73, THROW = 30, CHARGE_ANIMATION = 4 };
// Phases of the charge of E and F, kept in `state` and counted down: 2 winds up, 1 pushes off for
// a single call, 0 rams until the end.
enum { WIND_UP = 2, DASH = 1, RAM = 0 };

// A held frame: while airborne the animation stands at `limit` at most.
static void HoldAirborne(ObjectRecord *e, int16_t limit)
{
    // Steps back to one below the limit: with a limit of 9, frame 9 or 11 becomes 8, so the
    // animation can't run on before the landing. On the ground the frame is left alone.
    if ((e->flags & OBJ_AIRBORNE) && e->frame >= limit) e->frame = limit - 1;
}

// Both flags go together: a MOVER_CHARGE_HIT left over would keep Ram from trying a hit in the
// next charge.
static void EndCharge(ObjectRecord *e) { e->flags &= ~(OBJ_ACTING | MOVER_CHARGE_HIT); }

// The decision's "approach": the spell when facing, else a turn.
static void Approach(Mover *m)
{
    // The facing window widens with boldness: 256 at 0, 512 at 64.
    if (FacingWithin(m->bearing, 4 * m->boldness + 256)) {
        StartSpell(m);
    } else {
        ChooseTurnState(m);
    }
}

// --- A: melee and spells -------------------------------------------------------------------------

static const uint16_t SpellSetsA[4][3] = {
    {0x0000, 0x0003, 0x0008}, {0x000A, 0x0010, 0x020C}, {0x0003, 0x0008, 0x0200}, {0x0008, 0x0200, 0x0101}};
static const AttackShape MeleeA = {0, 0, 50, 100, 0, 90};

static void BlowA(Mover *m)
{
    ObjectRecord *e = m->enemy;
    // Frame 8 and the later ones all run the hit step, unlike B's melee, which strikes on frame 9
    // alone.
    if (e->frame >= 8) EnemyBlowHitStep(e, &MeleeA);
    // With its own frame as the limit the comparison is true whatever the frame, so each airborne
    // call steps the animation back by one wherever it stands.
    HoldAirborne(e, e->frame);
    EndBlowOnGround(e);
    e->work92 = 0;
}

// Table entries take the mover alone, so the two wrappers below fix the reach: 80 for A, 100 for
// B, E and F. Out of reach, the draw is spent on a turn.
static void MeleeOrTurn(Mover *m, int32_t reach)
{
    if (InReach(m, reach)) {
        StartBlow(m, MELEE, 3);
    } else {
        ChooseTurnState(m);
    }
}

static void MeleeOrTurn80(Mover *m) { MeleeOrTurn(m, 80); }
static void MeleeOrTurn100(Mover *m) { MeleeOrTurn(m, 100); }

// Bands run from far to near, and the numbers within one are running upper bounds for the draw.
// From 500 out, 0 to 29 approaches, 30 to 59 idles and 60 to 99 wanders. The last bound must be
// 100, and the last band must start at 0, or some cases would have no choice.
static const WalkerBand DecisionsA[WALKER_BANDS] = {
    {500, {{30, false, Approach}, {60, false, ChooseIdle}, {100, false, ChooseWanderRandom}}},
    {250, {{45, false, Approach}, {70, false, ChooseWanderToward}, {90, false, ChooseAdvance100},
           {100, false, ChooseIdle}}},
    {0, {{30, false, MeleeOrTurn80}, {60, false, ChooseAdvance100}, {100, false, ChooseWanderAway}}},
};

static const WalkerFamily FamilyA = {
    {2, 128}, {2, 128}, 192, WANDER_DIRECT, 128, {4, 50}, 0, false, false, 0, 0, SpellSetsA,
    BlowA, nullptr, nullptr, DecisionsA, nullptr};

void WalkerEnemyA(ObjectRecord *enemy) { RunWalker(enemy, &FamilyA); }

// --- B: melee, missile, pounce and leap ----------------------------------------------------------

static const AttackShape MeleeB = {0, 30, 50, 100, 0, 70};

static void BlowB(Mover *m)
{
    ObjectRecord *e = m->enemy;
    if (e->aiState == MELEE) {
        if (e->frame == 9) {
            BlowResolvedFirst(e, &MeleeB);
        }
        HoldAirborne(e, 9);
        e->work92 = 0;
    } else if (e->frame == 7) {
        // The exact frame test gives one missile as the animation passes frame 7; a test for 7
        // onward would spawn one on the later frames too.
        SpawnPool1Object(e, MISSILE_TYPE, 0, -1);
    }
    EndBlowOnGround(e);
}

// AI state 4: the leap of B (added) and H (set).
static bool LeapB(Mover *m)
{
    ObjectRecord *e = m->enemy;
    // False leaves the other AI states to the walking frame; true reports this one as dealt with.
    if (e->aiState != 4) return false;
    PlayAnimationOnce(e, 4);
    e->flags |= OBJ_AIRBORNE;
    // The multiplier is fixed point with 4096 as one, and the shift comes after the whole product:
    // pressure 64 at multiplier 4096 gives 256 * 128 = 32768.
    int32_t v = m->multiplier * ((m->pressure + 192) * 128) >> 12;
    Impulse(e, e->state, v);
    e->vy += 102400;
    e->work92 = 0;
    return true;
}

static void MissileFar(Mover *m)
{
    // The far band has no upper end, so the shot brings its own limit of 700.
    if (m->planar < 700 && FacingWithin(m->bearing, 4 * m->boldness + 256)) {
        StartBlow(m, SECOND, 3);
    } else {
        ChooseTurnState(m);
    }
}

static void MissileMiddle(Mover *m)
{
    // No distance test is needed here, since this band ends at 500 where the far one begins. The
    // window is a fixed 1024 whatever the boldness.
    if (FacingWithin(m->bearing, 1024)) {
        StartBlow(m, SECOND, 3);
    } else {
        ChooseTurnState(m);
    }
}

// The leap: AI state 4 along a random heading, aiTimer left as it is.
void LeapOrWanderAway(Mover *m)
{
    // Pressure asks for more room: at 60 the leap needs a distance above 160. The heading put in
    // `state` is read back by LeapB and by ThrowerState in walkers_area3.cpp, so both must keep 4
    // as the AI state of their leap.
    if (m->planar > m->pressure + 100) {
        m->enemy->aiState = 4;
        m->enemy->state = (int16_t)GameRandom();
    } else {
        ChooseWanderAway(m);
    }
}

static const WalkerBand DecisionsB[WALKER_BANDS] = {
    {500, {{8, true, MissileFar}, {60, false, ChooseIdle}, {100, false, ChooseWanderRandom}}},
    {250, {{8, true, MissileMiddle}, {70, false, ChooseWanderToward}, {90, false, ChooseAdvance100},
           {100, false, ChooseIdle}}},
    {0, {{45, false, MeleeOrTurn100}, {60, false, ChooseAdvance100}, {75, false, LeapOrWanderAway},
         {100, false, ChooseWanderAway}}},
};

// LeapB fills the slot after the blow callback. A family whose table uses LeapOrWanderAway needs
// such a callback to carry out AI state 4.
static const WalkerFamily FamilyB = {
    {2, 128}, {2, 128}, 192, WANDER_SCALED, 128, {4, 50}, 0, false, true, 0, 0, nullptr,
    BlowB, LeapB, nullptr, DecisionsB, nullptr};

void WalkerEnemyB(ObjectRecord *enemy) { RunWalker(enemy, &FamilyB); }

// --- E and F: melee and charge ------------------------------------------------------------------

static const AttackShape MeleeE = {0, 50, 60, 100, 0, 80};
static const AttackShape MeleeF = {0, 30, 70, 150, -256, 80};
static const AttackShape ChargeF = {0, 30, 50, 150, 0, 80};

static void WindUp(Mover *m)
{
    ObjectRecord *e = m->enemy;
    // The walking speed bleeds off by a sixteenth a call, 1600 to 1500 for instance; below 16 the
    // shift yields 0 and the rest stays.
    e->work92 -= e->work92 >> 4;
    TurnBy(e, m->angle, (m->pressure >> 2) + 32);
    // DASH is acted on at the next call, because the caller's switch has already chosen the
    // wind-up for this one.
    if (e->frame == 14) e->state = DASH;
}

static void Ram(Mover *m, const AttackShape *shape, int32_t heading)
{
    // Once the flag is set the rest of the charge passes through members without another try;
    // EndCharge clears it for the next charge.
    if (!(m->enemy->flags & MOVER_CHARGE_HIT)) RamMember(m->enemy, shape, heading, THROW, true);
}

static void StartCharge(Mover *m)
{
    StartBlow(m, SECOND, CHARGE_ANIMATION);
    // BlowE and BlowF go by this phase from their first call: a stale 0 would skip the wind-up and
    // the push and go straight to ramming.
    m->enemy->state = WIND_UP;
}

static void BlowE(Mover *m)
{
    ObjectRecord *e = m->enemy;
    if (e->aiState == MELEE) {
        BlowBetween(m, &MeleeE, 12, 15);
        e->work92 = 0;
        EndBlowOnGround(e);
        return;
    }
    switch (e->state) {
    case WIND_UP: WindUp(m); break;
    case DASH:
        // Moving on to RAM in the same call keeps the push from being added twice. At pressure 128
        // it is 1024 * 128 = 131072.
        Impulse(e, e->rotY, (m->pressure + 896) * 128);
        e->work92 = 0;
        e->state = RAM;
        break;
    default:
        Ram(m, &MeleeE, e->rotY);
        // The timer runs only once the animation is over, and the nonzero test stops it from
        // wrapping below 0. Started at 8, it ends the charge on the eighth such call, and Ram
        // above still gets its try on that call.
        if ((e->flags & OBJ_ANIMATION_DONE) && e->aiTimer && --e->aiTimer == 0) EndCharge(e);
        break;
    }
}

static void ChargeEOrTurn(Mover *m)
{
    if (FacingWithin(m->bearing, 1024)) {
        StartCharge(m);
        // BlowE needs this above 0: with a timer of 0 its ram phase would not reach EndCharge.
        m->enemy->aiTimer = 8;
    } else {
        ChooseTurnState(m);
    }
}

static const WalkerBand DecisionsE[WALKER_BANDS] = {
    {500, {{30, false, ChooseIdle}, {60, false, ChooseTurnState}, {100, false, ChooseWanderRandom}}},
    {250, {{45, false, ChargeEOrTurn}, {70, false, ChooseWanderToward}, {90, false, ChooseAdvance100},
           {100, false, ChooseIdle}}},
    {0, {{30, false, MeleeOrTurn100}, {60, false, ChooseAdvance100}, {100, false, ChooseWanderAway}}},
};

static const WalkerFamily FamilyE = {
    {2, 128}, {2, 128}, 192, WANDER_DIRECT, 128, {4, 50}, 0, false, false, 0, 0, nullptr,
    BlowE, nullptr, nullptr, DecisionsE, nullptr};

void WalkerEnemyE(ObjectRecord *enemy) { RunWalker(enemy, &FamilyE); }

static void BlowF(Mover *m)
{
    ObjectRecord *e = m->enemy;
    if (e->aiState == MELEE) {
        // F aims through frame 8 and is pushed along its facing on frame 9, before the hit frames
        // from 10 on, so the lunge no longer follows a quarry that moves aside.
        if (e->frame <= 8) TurnBy(e, m->angle, (m->pressure >> 1) + 32);
        if (e->frame == 9) Impulse(e, e->rotY, (m->pressure + 768) * 128);
        BlowBetween(m, &MeleeF, 10, 13);
        e->work92 = 0;
        EndBlowOnGround(e);
        return;
    }
    switch (e->state) {
    case WIND_UP: WindUp(m); break;
    case DASH:
        Impulse(e, e->rotY, (m->pressure + 1088) * 128);
        e->vy = 0x24000;
        // This charge is also a jump, so it needs no timer as E's does. The ram phase ends when
        // the animation is done and the flag set here has been cleared by landing.
        e->flags |= OBJ_AIRBORNE;
        e->state = RAM;
        break;
    default:
        Ram(m, &ChargeF, e->rotY);
        if ((e->flags & OBJ_ANIMATION_DONE) && !(e->flags & OBJ_AIRBORNE)) EndCharge(e);
        break;
    }
}

static void ChargeFOrTurn(Mover *m)
{
    if (FacingWithin(m->bearing, 1024)) {
        StartCharge(m);
    } else {
        ChooseTurnState(m);
    }
}

static void ChargeFOrWanderAway(Mover *m)
{
    // Badly placed, this near choice backs away, where the middle band's ChargeFOrTurn turns to
    // try again.
    if (FacingWithin(m->bearing, 4 * m->boldness + 256)) {
        StartCharge(m);
    } else {
        ChooseWanderAway(m);
    }
}

static const WalkerBand DecisionsF[WALKER_BANDS] = {
    {500, {{50, false, ChooseIdle}, {100, false, ChooseWanderRandom}}},
    {250, {{45, false, ChargeFOrTurn}, {70, false, ChooseWanderToward}, {90, false, ChooseAdvance100},
           {100, false, ChooseIdle}}},
    {0, {{50, false, MeleeOrTurn100}, {75, false, ChooseAdvance100}, {90, false, ChargeFOrWanderAway},
         {100, false, ChooseWanderAway}}},
};

static const WalkerFamily FamilyF = {
    {2, 128}, {2, 128}, 192, WANDER_DIRECT, 128, {4, 50}, 0x6000, false, false, 0, 0, nullptr,
    BlowF, nullptr, nullptr, DecisionsF, nullptr};

void WalkerEnemyF(ObjectRecord *enemy) { RunWalker(enemy, &FamilyF); }

// --- G: leap and spin ------------------------------------------------------------------------------

static const AttackShape MeleeG = {0, 50, 50, 100, 0, 120};
static const AttackShape SpinG = {0, 50, 130, 100, -256, 150};
// Kept in `aiTimer`, which the G code uses as a flag and not as a count: 2 adds a leap to the
// attack, 1 leaves it on the ground.
enum { WITH_LEAP = 2 };

static void BlowG(Mover *m)
{
    ObjectRecord *e = m->enemy;
    int32_t p = m->pressure;
    if (e->aiState == MELEE) {
        if (e->frame < 12) TurnBy(e, m->angle, (p >> 1) + 64);
        // Turning stops just before this frame, so the leap goes along a settled facing. The hits
        // come at 16 and 17, and HoldAirborne keeps the blow from running out while G is still in
        // the air.
        if (e->frame == 12 && e->aiTimer == WITH_LEAP) {
            Impulse(e, e->rotY, (p + 768) * 128);
            e->vy = 0x17000;
            e->flags |= OBJ_AIRBORNE;
        }
        BlowBetween(m, &MeleeG, 16, 17);
        HoldAirborne(e, 17);
        EndBlowOnGround(e);
        e->work92 = 0;
        return;
    }
    // In the spin, `state` 1 is the aiming, which lasts through frame 7; 0 is the spin itself.
    if (e->state == 1) {
        if (e->frame == 7) {
            if (e->aiTimer == WITH_LEAP) {
                // The push follows the facing from before this call's turn, as TurnBy comes after
                // it.
                Impulse(e, e->rotY, (p + 1088) * 128);
                e->vy = 0x14000;
                e->flags |= OBJ_AIRBORNE;
            }
            e->state = 0;
        }
        TurnBy(e, m->angle, (p >> 1) + 64);
        return;
    }
    if ((e->flags & OBJ_ANIMATION_DONE) && !(e->flags & OBJ_AIRBORNE)) EndCharge(e);
    // The throw heads for the quarry and not along the facing: `angle` is the turn still missing,
    // so adding it to rotY gives the quarry's direction.
    if (e->frame >= 10 && e->frame <= 14) Ram(m, &SpinG, e->rotY + m->angle);
}

static void StartBlowG(Mover *m, uint8_t kind)
{
    StartBlow(m, kind, kind == MELEE ? 3 : 5);
    // The range at the start settles it for the whole attack: 149 stays on the ground, 150 leaps.
    m->enemy->aiTimer = m->planar < 150 ? 1 : WITH_LEAP;
    // BlowG's melee doesn't read `state`, so only the spin is given its aiming phase.
    if (kind != MELEE) m->enemy->state = 1;
}

static void SpinOrTurn(Mover *m)
{
    if (FacingWithin(m->bearing, 1024)) {
        StartBlowG(m, SECOND);
    } else {
        ChooseTurnState(m);
    }
}

// Near: the melee in reach; else the spin, wider, on a draw of its own.
static void MeleeSpinOrTurn(Mover *m)
{
    // With boldness 50 the spin's range limit is drawn from 300 to 400; the + 1 keeps the modulo
    // from being 0 at boldness 0. Facing is tested first, so a badly turned enemy uses up no
    // random number.
    int32_t b = m->boldness;
    if (InReach(m, 300)) {
        StartBlowG(m, MELEE);
    } else if (FacingWithin(m->bearing, 4 * b + 768) && m->planar < GameRandom() % (2 * b + 1) + 300) {
        StartBlowG(m, SECOND);
    } else {
        ChooseTurnState(m);
    }
}

static const WalkerBand DecisionsG[WALKER_BANDS] = {
    {600, {{50, false, ChooseIdle}, {100, false, ChooseWanderRandom}}},
    {300, {{45, false, SpinOrTurn}, {70, false, ChooseWanderToward}, {90, false, ChooseAdvance100},
           {100, false, ChooseIdle}}},
    {0, {{50, false, MeleeSpinOrTurn}, {75, false, ChooseAdvance100}, {100, false, ChooseWanderAway}}},
};

static const WalkerFamily FamilyG = {
    {2, 128}, {2, 128}, 256, WANDER_DIRECT, 224, {1, 128}, 0x6000, false, false, 0, 0, nullptr,
    BlowG, nullptr, nullptr, DecisionsG, nullptr};

void WalkerEnemyG(ObjectRecord *enemy) { RunWalker(enemy, &FamilyG); }

// --- H: melee, dash, leap, pounce and stand-off ------------------------------------------------------

static const AttackShape MeleeH = {0, 40, 50, 100, 0, 120};
static const AttackShape DashH = {0, 0, 60, 100, 0, 90};

static void BlowH(Mover *m)
{
    ObjectRecord *e = m->enemy;
    int32_t p = m->pressure;
    if (e->aiState == MELEE) {
        BlowBetween(m, &MeleeH, 14, 16);
        if (e->flags & OBJ_AIRBORNE) {
            // In the air the blow steps back a frame and leaves after its hit test, so it neither
            // turns, pushes nor ends before landing.
            e->frame--;
            return;
        }
        if (e->frame < 13) TurnBy(e, m->angle, p + 32);
        if (e->frame == 13) Impulse(e, e->rotY, (p + 640) * 128);
        EndBlowOnGround(e);
        return;
    }
    int32_t s = PlanarSpeed(e);
    if (e->frame >= 9) {
        // The dash lasts as long as its slide, not its animation: it goes back to frame 8 until
        // the speed has fallen to (p >> 3) + 1, which is 9 at pressure 64.
        e->frame = 8;
        if (s <= (p >> 3) + 1) e->flags &= ~OBJ_ACTING;
        return;
    }
    if (e->frame == 3) Impulse(e, e->rotY, (p + 864) * 128);
    // The speed was read before the push of frame 3. A dash slowed to 5 or less knocks nobody
    // back, even if its frames are still running.
    if (e->frame >= 4 && s > 5) RamMember(e, &DashH, e->rotY, THROW, false);   // knocks back, no damage
}

static bool LeapH(Mover *m)
{
    ObjectRecord *e = m->enemy;
    if (e->aiState != 4) return false;
    PlayAnimationOnce(e, 5);
    e->flags |= OBJ_AIRBORNE;
    int32_t v = m->multiplier * ((m->pressure + 640) * 128) >> 12;
    // The velocity is replaced, so motion from before the leap doesn't carry over. The product
    // with the sine must fit 32 bits, which holds while v is below 524288; pressure 128 at
    // multiplier 4096 gives 98304.
    e->vx = v * rsin(e->state) >> 12;
    e->vz = v * rcos(e->state) >> 12;
    e->vy = 0x1C000;
    e->work92 = 0;
    return true;
}

static void StandOffH(Mover *m)
{
    ObjectRecord *e = m->enemy;
    TurnBy(e, m->angle, m->pressure + 64);
    // Turning goes on throughout, but the timer waits for the animation to finish, so its count
    // comes on top of the animation's length.
    if ((e->flags & OBJ_ANIMATION_DONE) && e->aiTimer && --e->aiTimer == 0) e->flags &= ~MOVER_STAND_OFF;
}

// Near, the draw under 50: the melee in reach, else the stand-off on a
// draw of its own, else a turn.
static void MeleeStandOffOrTurn(Mover *m)
{
    ObjectRecord *e = m->enemy;
    // The stand-off's chance is half the boldness plus 32 in a hundred: 50 at boldness 36, certain
    // from 136 up. It is drawn only when the facing fits.
    int32_t b = m->boldness;
    if (InReach(m, 200)) {
        StartBlow(m, MELEE, 3);
    } else if (FacingWithin(m->bearing, 4 * b + 512) && GameRandom() % 100 < (b >> 1) + 32) {
        PlayAnimationOnce(e, 4);
        // The stand-off has a flag of its own in place of OBJ_ACTING, and StandOffH clears it
        // after the 10 to 14 calls drawn below.
        e->flags |= MOVER_STAND_OFF;
        e->work92 = 0;
        e->aiTimer = (uint8_t)(GameRandom() % 5 + 10);
    } else {
        ChooseTurnState(m);
    }
}

static void DashOrWanderAway(Mover *m)
{
    if (FacingWithin(m->bearing, 4 * m->boldness + 256)) {
        StartBlow(m, SECOND, 4);
    } else {
        ChooseWanderAway(m);
    }
}

static void LeapOrDash(Mover *m)
{
    if (m->planar > m->pressure + 100) {
        // The last argument is the heading that LeapH reads from `state`. The timer is set to 1 as
        // well, where LeapOrWanderAway leaves it alone.
        ChooseWalkerState(m, 4, 1, (int16_t)GameRandom());
    } else {
        DashOrWanderAway(m);
    }
}

static const WalkerBand DecisionsH[WALKER_BANDS] = {
    {500, {{30, false, ChooseIdle}, {60, false, ChooseTurnState}, {100, false, ChooseWanderRandom}}},
    {250, {{45, false, ChooseTurnState}, {70, false, ChooseWanderToward}, {90, false, ChooseAdvance100},
           {100, false, ChooseIdle}}},
    {0, {{50, false, MeleeStandOffOrTurn}, {70, false, LeapOrDash}, {90, false, DashOrWanderAway},
         {100, false, ChooseWanderAway}}},
};

// The callbacks are, in order, the blow, the extra AI state and the stand-off. Only H among the
// families of walkers.cpp fills all three.
static const WalkerFamily FamilyH = {
    {2, 128}, {2, 128}, 256, WANDER_HOP, 192, {4, 50}, 0, false, true, 0, 0, nullptr,
    BlowH, LeapH, StandOffH, DecisionsH, nullptr};

void WalkerEnemyH(ObjectRecord *enemy) { RunWalker(enemy, &FamilyH); }
