// The heavy walkers of areas 3 to 5: the quake giant, the leaping giant,
// area 4's leaping caster and the combo giant.  Each falls with a gravity
// of its own, written every frame, and dashes, leaps, rolls or spits over
// the walking frame.
#include "console/geometry.h"
#include "base/pools.h"
#include "base/random.h"
#include "field/camera.h"
#include "objects/shared_helpers.h"
#include "party/status.h"
#include "drawing/positional_sound.h"
#include "maps/enemies/enemies.h"
#include "maps/enemies/enemy_routines.h"
#include "maps/enemies/movers.h"

// Runs four large walkers whose attacks are put together from shared phases: a run-up with a push,
// a leap in three steps, a spit followed by a rest, and the strike of StrikeStep. A decision
// callback starts an attack by setting `aiState`, its phase and OBJ_ACTING, and the blow callback
// steps it until that flag is cleared. `state` and `aiTimer` change meaning with the attack,
// serving as phase, countdown or heading, so a starter must set what its attack reads first. Three
// of the four also have a callback for the sound of their steps.
enum { VOLUME = 6144, KNOCK = 30, ROLL_KNOCK = 40, SPIT_REST = 10, SPIT_ENTRY = 9 };
// Leap phases in `state`, following a wind-up of 2. The spit uses 1 and 0 of the same field for
// its animation and its rest.
enum { LAUNCH = 1, FLIGHT = 0, SIDE_SWITCH_ATTACK = 2048 };

bool SpitDue(ObjectRecord *e, uint8_t rest)
{
    e->work92 = 0;
    // Phase 1 waits for the animation; leaving it in the same call that answers true makes the
    // spit happen once per attack.
    if (e->state == 1) {
        if (!(e->flags & OBJ_ANIMATION_DONE)) return false;
        e->state = 0;
        e->aiTimer = rest;
        return true;
    }
    // The timer is lowered before the test, so `rest` must be at least 1. With 10, the attack ends
    // on the tenth call after the spit.
    if (--e->aiTimer == 0) e->flags &= ~OBJ_ACTING;
    return false;
}

// The spat object falls on its own: it takes gravity 0 from its parent.
static void SpitWithoutGravity(ObjectRecord *e)
{
    int16_t gravity = e->gravity;
    // The zero lasts for the spawn call alone, and the giant gets its own gravity back straight
    // after.
    e->gravity = 0;
    SpawnMapListEffect(e, SPIT_ENTRY, -1, -1);
    e->gravity = gravity;
}

// A dashing strike's run-up: a turn to the quarry up to `turnUntil`, then
// the push along the heading at `pushFrame` (true on that frame).
static bool DashRunUp(Mover *m, int16_t turnUntil, int32_t turn, int16_t pushFrame, int32_t push)
{
    ObjectRecord *e = m->enemy;
    // A turn limit well below the push frame commits the attacker early: the combo giant's 6 and
    // 12 fix its facing from frame 7 on.
    if (e->frame <= turnUntil) TurnBy(e, m->angle, turn);
    if (e->frame != pushFrame) return false;
    Impulse(e, e->rotY, push);
    e->work92 = 0;
    return true;
}

// A leap's wind-up (state 2: slowing, turning, until `launchFrame`) and
// launch (state 1, with its sound unless 0); true in flight (state 0).
static bool LeapPhases(Mover *m, int16_t launchFrame, int32_t push, int32_t rise, int sound, int pitch)
{
    ObjectRecord *e = m->enemy;
    if (e->state == 2) {
        // The speed loses a quarter a call: 800, 600, 450.
        e->work92 -= e->work92 >> 2;
        // The launch itself waits for the next call, so there is one more turn after this.
        if (e->frame == launchFrame) e->state = LAUNCH;
        TurnBy(e, m->angle, 64);
        return false;
    }
    if (e->state != LAUNCH) return true;
    Impulse(e, e->rotY, push);
    e->vy = rise;
    e->flags |= OBJ_AIRBORNE;
    // Changing phase here gives the push just once; the caller's flight code starts on the next
    // call.
    e->state = FLIGHT;
    e->work92 = 0;
    if (sound) PlaySoundAtRecord(e, sound, pitch, VOLUME);
    return false;
}

// A leap's flight: it ends standing with its animation; the charge hits
// once while `charging` (not in the frame it ends: one member a leap).
static void LeapFlight(Mover *m, const AttackShape *shape, bool charging)
{
    ObjectRecord *e = m->enemy;
    // The end must be tested before the ram. It clears the hit flag, and then only the OBJ_ACTING
    // test below stops a second hit in the same leap.
    if ((e->flags & OBJ_ANIMATION_DONE) && !(e->flags & OBJ_AIRBORNE)) e->flags &= ~(OBJ_ACTING | MOVER_CHARGE_HIT);
    if (charging && (e->flags & OBJ_ACTING) && !(e->flags & MOVER_CHARGE_HIT)) {
        RamMember(e, shape, e->rotY, KNOCK, true);
    }
}

// 20 to 29.
static int32_t HeavyTimer() { return GameRandom() % 10 + 20; }

// Hands the present `state` back, so that idling doesn't change it.
static void HeavyIdle(Mover *m) { ChooseWalkerState(m, 0, HeavyTimer(), m->enemy->state); }
// For AI state 2 the last argument is the stopping distance; for AI state 3 it is a heading.
static void HeavyAdvance(Mover *m, int16_t stop) { ChooseWalkerState(m, 2, HeavyTimer(), stop); }
static void HeavyAdvance100(Mover *m) { HeavyAdvance(m, 100); }
static void HeavyAdvance200(Mover *m) { HeavyAdvance(m, 200); }

// A walk away: the timer drawn first, then a heading at least 512 off the quarry.
static void WalkAside(Mover *m, int32_t timer)
{
    // The offset from the quarry is 512 to 3583, which leaves 513 on the other side of the 4096
    // turn, so the walk never points at the quarry.
    int32_t heading = m->enemy->rotY + m->bearing + 512 + GameRandom() % 3072;
    ChooseWalkerState(m, 3, timer, heading);
}

// The phase goes into `state`: 2 opens a leap in LeapPhases, 1 a spit in SpitDue. Attacks without
// such a phase can pass the present `state` to keep it.
static void StartLeapOrSpit(Mover *m, uint8_t kind, int16_t animation, int16_t phase)
{
    ObjectRecord *e = m->enemy;
    PlayAnimationOnce(e, animation);
    e->aiState = kind;
    e->state = phase;
    e->flags |= OBJ_ACTING;
}

// --- The quake giant ------------------------------------------------------------------------------

static const AttackShape QuakeLunge = {0, 40, 80, 150, 0, 120};
static const AttackShape QuakeRoll = {0, 80, 90, 150, 0, 100};
enum { ROLL = 1, QUAKE_SPIT = 2, FOOTFALL_SHAKE = -8 };

static void QuakeBlow(Mover *m)
{
    ObjectRecord *e = m->enemy;
    int32_t p = m->pressure;
    switch (e->aiState) {
    case 0:
        // Aims through frame 11, is pushed on 12 and hits from 13. At pressure 128 the turn is 96
        // a call and the push 896 * 128 = 114688.
        if (DashRunUp(m, 11, (p >> 1) + 32, 12, (p + 768) * 128)) PlaySoundAtRecord(e, 63, 1194, VOLUME);
        StrikeStep(m, &QuakeLunge, 13, true, false);
        break;
    case ROLL: {
        CountDownTimer(e);
        if (e->aiTimer == 0) e->flags &= ~(OBJ_ACTING | MOVER_CHARGE_HIT);
        // Closes a quarter of the gap to full speed on each call. At pressure 0 full speed is
        // 131072, and from rest the first steps are 32768 and 57344.
        e->work92 += ((p + 1024) * 128 - e->work92) >> 2;
        TurnBy(e, m->angle, (p >> 2) + 32);
        // The roll's last frame, once ended, rams no more: one member a roll.
        if ((e->flags & OBJ_ACTING) && !(e->flags & MOVER_CHARGE_HIT)) {
            // A strong giant throws the member to its other side.
            const EnemyKindRecord *kind = EnemyKindOf(e);
            // A quarter turn to one side of the roll, so the member is knocked out of its path.
            // Without a kind record the usual side is taken.
            int32_t side = kind && kind->derived[0] >= SIDE_SWITCH_ATTACK ? -1024 : 1024;
            RamMember(e, &QuakeRoll, e->rotY + side, ROLL_KNOCK, true);
        }
        break;
    }
    case QUAKE_SPIT:
        // The sounds are tied to phase 1, so a matching frame during the rest stays silent.
        if (e->state == 1 && e->frame == 11) PlaySoundAtRecord(e, 63, 810, VOLUME);
        if (e->state == 1 && e->frame == 13) PlaySoundAtRecord(e, 63, 900, VOLUME);
        if (SpitDue(e, SPIT_REST)) SpitWithoutGravity(e);
        break;
    }
}

// Every call, stopped or not: a footfall shakes the view, and the shake
// dies away: -8, 6, -5, then still.
static void QuakeFootfalls(Mover *m)
{
    ObjectRecord *e = m->enemy;
    // Two steps in the walking animation, and one thud each time the roll's looping animation 4
    // passes frame 8.
    if ((e->animation == 1 && (e->frame == 4 || e->frame == 11)) || (e->animation == 4 && e->frame == 8)) {
        SetViewShake(999, FOOTFALL_SHAKE, 999);
        PlaySoundAtRecord(e, 53, 512, VOLUME);
    }
    int32_t v = CameraShake[1];
    if (v == 0) return;
    // Each pass flips the sign and drops about a quarter: -8 gives -2 + 8 = 6, 6 gives 1 - 6 = -5,
    // and -5 gives -2 + 5 = 3, which lies under 4 and becomes 0. This counts on the shift rounding
    // down, as it takes -5 to -2.
    v = (v >> 2) - v;
    SetViewShake(999, v > -4 && v < 4 ? 0 : v, 999);
}

static void StartRoll(Mover *m)
{
    ObjectRecord *e = m->enemy;
    e->animation = 4;
    e->frame = 0;
    // The animation loops, so its end can't finish the roll; the timer below does, after 34 calls
    // at pressure 80.
    e->flags |= OBJ_ANIMATION_LOOPS | OBJ_ACTING;
    e->aiState = ROLL;
    e->aiTimer = (uint8_t)((m->pressure >> 3) + 24);
}

static void QuakeLungeOrTurn(Mover *m)
{
    if (InReach(m, 200)) {
        StartBlow(m, 0, 3);
    } else {
        ChooseTurnState(m);
    }
}

static void QuakeRollOrAway(Mover *m)
{
    if (FacingWithin(m->bearing, 4 * m->boldness + 256)) {
        StartRoll(m);
    } else {
        ChooseWanderAway(m);
    }
}

static void QuakeRollOrTurn(Mover *m)
{
    if (HeadingWithin(m->bearing, 1024)) {
        StartRoll(m);
    } else {
        ChooseTurnState(m);
    }
}

static void QuakeSpit(Mover *m) { StartLeapOrSpit(m, QUAKE_SPIT, 5, 1); }

// From 500 out, a draw under 30 rolls without a facing test, as the roll steers on its way; the
// nearer choices check the heading first.
static const WalkerBand QuakeDecisions[WALKER_BANDS] = {
    {500, {{30, false, StartRoll}, {60, false, ChooseIdle}, {100, false, ChooseWanderRandom}}},
    {250, {{50, false, QuakeRollOrTurn}, {70, false, QuakeSpit}, {90, false, ChooseWanderToward},
           {100, false, ChooseIdle}}},
    {0, {{60, false, QuakeLungeOrTurn}, {75, false, ChooseAdvance100}, {90, false, QuakeRollOrAway},
         {100, false, ChooseWanderAway}}},
};

// QuakeFootfalls sits in the slot that runs even while the giant is stopped, which lets the shake
// die away. The leaping and the combo giant put their step sounds in the slot after it.
static const WalkerFamily QuakeGiant = {
    {2, 128}, {2, 64}, 288, WANDER_DIRECT, 256, {2, 64}, 0x7000, false, false, 0, 0, nullptr,
    QuakeBlow, nullptr, nullptr, QuakeDecisions, nullptr, nullptr, false, QuakeFootfalls};

void QuakeGiantEnemy(ObjectRecord *enemy) { RunWalker(enemy, &QuakeGiant); }

// --- The leaping giant ----------------------------------------------------------------------------

static const AttackShape GiantDash = {0, 50, 90, 150, 0, 150};
static const AttackShape GiantLeap = {0, 50, 70, 150, 256, 170};
static const uint16_t GiantSpells[] = {0x000D, 0x0013, 0x0017};
static const SpellCast GiantCast = {6, 7, 14, {4, 50}, GiantSpells, 3};
enum { LEAPING_CHARGE = 1, JUMP_AND_SPIT = 2, JUMP_SPIT_ENTRY = 2, SPIT_WAIT = 40 };

// The jump and spit counts its phases in aiTimer: 2 the jump, 1 the fall
// (the spit once it lands), 0 the wait in `state`.
static void JumpAndSpit(ObjectRecord *e)
{
    // Phase 2 waits for frame 8 to leave the ground, and moves on at once so that the jump isn't
    // given twice.
    if (e->aiTimer == 2) {
        if (e->frame != 8) return;
        e->flags = (e->flags & ~OBJ_ANIMATION_LOOPS) | OBJ_AIRBORNE;
        e->vy = 0x64000;
        e->aiTimer = 1;
    } else if (e->aiTimer == 1) {
        // The flag was set by the phase before, so this waits for the landing.
        if (e->flags & OBJ_AIRBORNE) return;
        SpawnMapListEffect(e, JUMP_SPIT_ENTRY, -1, -1);
        // From here `state` is a countdown: on the fortieth call after this one it reaches 0 and
        // the attack ends.
        e->state = SPIT_WAIT;
        e->aiTimer = 0;
    } else if (--e->state == 0) {
        e->flags &= ~OBJ_ACTING;
    }
}

static void GiantBlow(Mover *m)
{
    ObjectRecord *e = m->enemy;
    switch (e->aiState) {
    case 0:
        DashRunUp(m, 5, 64, 6, 0x24000);
        StrikeStep(m, &GiantDash, 7, true, false);
        break;
    case LEAPING_CHARGE:
        // The charge can hit on the way up and on the way down, unlike the combo giant's leap.
        if (LeapPhases(m, 13, 0x30000, 0x32000, 32, 5456)) LeapFlight(m, &GiantLeap, true);
        break;
    case JUMP_AND_SPIT: JumpAndSpit(e); break;
    }
}

static void GiantFootfalls(Mover *m)
{
    ObjectRecord *e = m->enemy;
    if (e->animation == 1 && (e->frame == 6 || e->frame == 18)) PlaySoundAtRecord(e, 53, 512, VOLUME);
}

static void GiantWanderAway(Mover *m)
{
    // Drawn into a variable first, because C++ doesn't fix the order in which arguments are
    // evaluated, and the two random draws could otherwise change places.
    int32_t timer = HeavyTimer();
    // The spread around straight away, 2048, grows with pressure: at 0 it runs from -1024 to 1023,
    // at 128 it covers the whole turn.
    int32_t w = 16 * (m->pressure + 128);
    ChooseWalkerState(m, 3, timer, m->enemy->rotY + m->bearing + 2048 + GameRandom() % w - w / 2);
}

static void GiantAwayOrIdle(Mover *m)
{
    // Draws 70 to 99 come here and are split again: 70 to 89 walk off, 90 to 99 idle.
    if (m->roll < 90) {
        GiantWanderAway(m);
    } else {
        HeavyIdle(m);
    }
}

static void GiantChargeOrTurn(Mover *m)
{
    if (HeadingWithin(m->bearing, 512)) {
        StartLeapOrSpit(m, LEAPING_CHARGE, 4, 2);
    } else {
        ChooseTurnState(m);
    }
}

static void GiantJump(Mover *m)
{
    StartLeapOrSpit(m, JUMP_AND_SPIT, 5, m->enemy->state);
    // JumpAndSpit goes by this phase from its first call, while `state` isn't read until the
    // landing writes the wait into it.
    m->enemy->aiTimer = 2;
}

static void GiantCastOrAdvance(Mover *m)
{
    if (HeadingWithin(m->bearing, 512)) {
        StartCast(m, &GiantCast);
    } else {
        HeavyAdvance200(m);
    }
}

static void GiantDashOrTurn(Mover *m)
{
    if (FacingWithin(m->bearing, 256) && m->planar < 200) {
        StartBlow(m, 0, 3);
    } else {
        ChooseTurnState(m);
    }
}

static const WalkerBand GiantDecisions[WALKER_BANDS] = {
    {300, {{30, false, GiantChargeOrTurn}, {50, false, GiantJump}, {70, false, GiantCastOrAdvance},
           {100, false, GiantAwayOrIdle}}},
    {0, {{50, false, GiantDashOrTurn}, {75, false, HeavyAdvance200}, {100, false, GiantWanderAway}}},
};

static const WalkerFamily LeapingGiant = {
    {0, 128}, {0, 128}, 640, WANDER_DIRECT, 512, {0, 96}, 0x7FFF, false, false, 0, 0, nullptr,
    GiantBlow, nullptr, nullptr, GiantDecisions, nullptr, &GiantCast, true, nullptr, GiantFootfalls};

void LeapingGiantEnemy(ObjectRecord *enemy) { RunWalker(enemy, &LeapingGiant); }

// --- Area 4's leaping caster ----------------------------------------------------------------------

static const AttackShape CasterBlowShape = {0, 0, 50, 150, 0, 100};
static const uint16_t LeapingCasterSpells[] = {0x000B, 0x000A, 0x000C, 0x0200, 0x0201, 0x0202};
// The 6 is the length of LeapingCasterSpells and must change with it.
static const SpellCast LeapingCasterCast = {5, 6, 19, {0, 128}, LeapingCasterSpells, 6};
enum { CASTER_LEAP = 2, LEAP_HOLD_FRAME = 14 };

static void LeapingCasterBlow(Mover *m)
{
    ObjectRecord *e = m->enemy;
    if (e->aiState != CASTER_LEAP) {
        DashRunUp(m, 10, 64, 11, 0x1C000);
        StrikeStep(m, &CasterBlowShape, 13, true, false);
        return;
    }
    // The sound number 0 makes this launch silent. Until the flight begins there is nothing more
    // to do.
    if (!LeapPhases(m, 12, 0x30000, 0x18000, 0, 0)) return;
    if (e->flags & OBJ_AIRBORNE) {
        // Rising, the animation waits at its frame 14.
        if (e->vy >= 0 && e->frame > LEAP_HOLD_FRAME) e->frame = LEAP_HOLD_FRAME;
        // In the leap, hits are tried only in the air, on each call from frame 13, without the
        // MOVER_CHARGE_HIT test that LeapFlight makes.
        if (e->frame >= 13) EnemyBlowHitStep(e, &CasterBlowShape);
    } else if (e->flags & OBJ_ANIMATION_DONE) {
        e->flags &= ~OBJ_ACTING;
    }
}

// 10 to 19, shorter than the 20 to 29 of HeavyTimer.
static void CasterWalkAside(Mover *m) { WalkAside(m, GameRandom() % 10 + 10); }

static void CasterDashOrTurn(Mover *m)
{
    if (FacingWithin(m->bearing, 256)) {
        StartLeapOrSpit(m, 0, 3, 2);
    } else {
        ChooseTurnState(m);
    }
}

static void CasterLeapOrTurn(Mover *m)
{
    if (HeadingWithin(m->bearing, 512)) {
        StartLeapOrSpit(m, CASTER_LEAP, 8, 2);
    } else {
        ChooseTurnState(m);
    }
}

static void CasterCastOrTurn(Mover *m)
{
    if (HeadingWithin(m->bearing, 512)) {
        StartCast(m, &LeapingCasterCast);
    } else {
        ChooseTurnState(m);
    }
}

static void CasterAsideOrIdle(Mover *m)
{
    // Draws 80 to 99 come here: 80 to 89 walk aside, the rest idle.
    if (m->roll < 90) {
        CasterWalkAside(m);
    } else {
        HeavyIdle(m);
    }
}

static const WalkerBand LeapingCasterDecisions[WALKER_BANDS] = {
    {300, {{30, false, CasterLeapOrTurn}, {60, false, CasterCastOrTurn}, {80, false, HeavyAdvance200},
           {100, false, CasterAsideOrIdle}}},
    {0, {{50, false, CasterDashOrTurn}, {75, false, HeavyAdvance200}, {100, false, CasterWalkAside}}},
};

static const WalkerFamily LeapingCaster = {
    {0, 256}, {0, 128}, 640, WANDER_DIRECT, 512, {0, 128}, 0x6000, false, false, 0, 0, nullptr,
    LeapingCasterBlow, nullptr, nullptr, LeapingCasterDecisions, nullptr, &LeapingCasterCast, true};

void LeapingCasterEnemy(ObjectRecord *enemy) { RunWalker(enemy, &LeapingCaster); }

// --- The combo giant ------------------------------------------------------------------------------

static const AttackShape ComboStrikeShape = {0, 50, 60, 150, 0, 100};
static const AttackShape ComboLeap = {0, 50, 80, 150, 0, 100};
enum { FIRST_STRIKE = 0, SECOND_STRIKE = 1, COMBO_LEAP = 2, COMBO_SPIT = 3, STATUS_CHANCE = 30 };

// The first and second strikes; each goes on to the next with an even
// draw at its end, so a combo is one, two or three attacks long.
static void ComboStrike(Mover *m, bool second)
{
    ObjectRecord *e = m->enemy;
    if (DashRunUp(m, 6, 64, 12, 0x18000)) PlaySoundAtRecord(e, 36, 770, VOLUME);
    // The second strike's object has a 30 in 100 chance on this one frame, whether or not the blow
    // lands.
    if (second && e->frame == 12 && GameRandom() % 100 < STATUS_CHANCE) SpawnPool1Object(e, e->work20, -1, -1);
    if (e->frame >= 11) {
        ObjectRecord *member = EnemyBlowHitStep(e, &ComboStrikeShape);
        // The first strike's status needs a member hit, and the chance is drawn again for each hit
        // step that returns one.
        if (member && !second && GameRandom() % 100 < STATUS_CHANCE) {
            e->itemTable = 7;
            StatusEffectTable[STATUS_BIT00](e, member, 0);
        }
    }
    if (e->flags & OBJ_ANIMATION_DONE) {
        // Begun at the first strike, half the combos stop there, a quarter after the second, and a
        // quarter go on to the leap.
        if (GameRandom() & 1) {
            e->flags &= ~OBJ_ACTING;
        } else {
            // OBJ_ACTING stays set, so the chain goes on without a new decision; ComboBlow takes
            // up the next attack on its next call.
            e->animation = second ? 7 : 6;
            e->frame = 0;
            e->aiState = second ? COMBO_LEAP : SECOND_STRIKE;
            // The leap has to begin in the wind-up phase of LeapPhases, or it would start with the
            // launch or in flight.
            if (second) e->state = 2;
        }
    }
    e->work92 = 0;
}

static void ComboBlow(Mover *m)
{
    ObjectRecord *e = m->enemy;
    switch (e->aiState) {
    case FIRST_STRIKE: ComboStrike(m, false); break;
    case SECOND_STRIKE: ComboStrike(m, true); break;
    case COMBO_LEAP:
        // Rams only while rising; on the way down the leap passes without a charge.
        if (LeapPhases(m, 9, 0x1E000, 0x32000, 46, 3578)) LeapFlight(m, &ComboLeap, e->vy > 0);
        break;
    case COMBO_SPIT:
        if (e->state == 1 && e->frame == 10) PlaySoundAtRecord(e, 21, 810, VOLUME);
        if (SpitDue(e, SPIT_REST)) SpitWithoutGravity(e);
        break;
    }
}

static void ComboSteps(Mover *m)
{
    ObjectRecord *e = m->enemy;
    if (e->animation == 1 && (e->frame == 4 || e->frame == 9)) PlaySoundAtRecord(e, 71, 1024, VOLUME);
}

// An odd roll the first strike, an even one the second.
static void ComboStart(Mover *m)
{
    // Uses the band's draw once more: of the 0 to 49 that reach ComboOrTurn, 25 are odd and 25
    // even.
    if (m->roll & 1) {
        StartLeapOrSpit(m, FIRST_STRIKE, 3, m->enemy->state);
    } else {
        StartLeapOrSpit(m, SECOND_STRIKE, 6, m->enemy->state);
    }
}

static void ComboOrTurn(Mover *m)
{
    if (FacingWithin(m->bearing, 256)) {
        ComboStart(m);
    } else {
        ChooseTurnState(m);
    }
}

// The timer is an argument, so it is drawn before WalkAside draws the heading.
static void ComboWalkAside(Mover *m) { WalkAside(m, HeavyTimer()); }

static void ComboOrWalkAside(Mover *m)
{
    if (FacingWithin(m->bearing, 256)) {
        ComboStart(m);
    } else {
        ComboWalkAside(m);
    }
}

static void ComboSpit(Mover *m) { StartLeapOrSpit(m, COMBO_SPIT, 5, 1); }

static void ComboWalk(Mover *m)
{
    // Timer first, to keep the order of the two draws fixed. The heading falls within 1536 to
    // either side of the quarry, which leaves out the quarter turn straight away from it.
    int32_t timer = HeavyTimer();
    ChooseWalkerState(m, 3, timer, m->enemy->rotY + m->bearing + GameRandom() % 3072 - 1536);
}

// From 300 out, draws 0 to 19 spit, 20 to 39 walk, 40 to 89 advance and 90 to 99 idle.
static const WalkerBand ComboDecisions[WALKER_BANDS] = {
    {300, {{20, false, ComboSpit}, {40, false, ComboWalk}, {90, false, HeavyAdvance100}, {100, false, HeavyIdle}}},
    {0, {{50, false, ComboOrTurn}, {75, false, HeavyAdvance100}, {90, false, ComboOrWalkAside},
         {100, false, ComboWalkAside}}},
};

static const WalkerFamily ComboGiant = {
    {0, 128}, {0, 128}, 576, WANDER_DIRECT, 448, {0, 128}, 0x7FFF, false, false, 0, 0, nullptr,
    ComboBlow, nullptr, nullptr, ComboDecisions, nullptr, nullptr, true, nullptr, ComboSteps};

void ComboGiantEnemy(ObjectRecord *enemy) { RunWalker(enemy, &ComboGiant); }
