// The flying families A to E: their movement states, attacks and decision
// tables over the flying frame.
#include "console/geometry.h"
#include "base/object_helpers.h"
#include "base/random.h"
#include "field/grid_queries.h"
#include "field/sound_cues.h"
#include "party/attack_hits.h"
#include "party/combat.h"
#include "party/status.h"
#include "drawing/positional_sound.h"
#include "maps/enemies/enemies.h"
#include "maps/enemies/enemy_routines.h"
#include "maps/enemies/movers.h"

// Gives five flyer families their movement, attack and decision callbacks, each set bound in a
// FlyerFamily table that RunFlyer drives. A decision writes aiState and aiTimer, and the state
// callback runs the timer down or zeroes it to ask for the next one; an attack raises OBJ_ACTING
// and ends by clearing it. `state` and, in E, `busy` change meaning with the action (heading, stop
// distance, attack step or climb rate), so a decision must set them to suit the action it picks.
enum { CLOSE = 300, THROW = 30, VOLUME = 6144 };
enum : int32_t { HOVER = 0xC8000, HOVER_D = 0x82000 };

// --- Movement states the flyers share -------------------------------------------------------------

void FlyerHover(Mover *m)
{
    // A quarry nearer than 300 cuts the hover short: with the timer at 0 the frame can decide
    // again at once.
    if (m->distance < CLOSE) {
        m->enemy->aiTimer = 0;
    } else {
        CountDownTimer(m->enemy);
        DecaySpeed(m->enemy);
    }
}

void FlyerTurn(Mover *m, int32_t step)
{
    // The timer is not counted here: deciders pass 1 just to keep it above zero until TurnBy
    // reports the turn complete.
    if (TurnBy(m->enemy, m->angle, step)) m->enemy->aiTimer = 0;
    DecaySpeed(m->enemy);
}

void FlyerApproach(Mover *m, int32_t stop, int32_t step, int32_t speed)
{
    if (m->distance < stop) {
        m->enemy->aiTimer = 0;
    } else {
        CountDownTimer(m->enemy);
        TurnBy(m->enemy, m->angle, step);
        ApproachSpeed(m->enemy, speed);
    }
}

// A dash: pushed along `state` every frame, turning to the quarry.
void FlyerDash(Mover *m, int32_t impulse, int32_t step)
{
    ObjectRecord *e = m->enemy;
    CountDownTimer(e);
    Impulse(e, e->state, impulse);
    // The forward speed is cleared so that the dash follows `state` and not the way the flyer
    // faces, which keeps turning.
    e->work92 = 0;
    TurnBy(e, m->angle, step);
}

static void ChooseFlyerState(ObjectRecord *e, uint8_t state, int32_t timer)
{
    e->aiState = state;
    // The narrowing keeps the low 8 bits, so a duration must stay within 1 to 255; 256 would
    // become 0 and bring the next decision on at once.
    e->aiTimer = (uint8_t)timer;
}

static int32_t ShortDuration(const Mover *m) { return GameRandom() % 10 + (m->boldness >> 2) + 10; }
static int32_t LongDuration(const Mover *m) { return GameRandom() % 10 + (m->boldness >> 1) + 20; }

static int32_t Toward(const Mover *m, int32_t spread)
{
    // Picks a heading around the quarry's, from spread / 2 below it to about as much above.
    // `spread` must be above 0 because it is the divisor; 2048 allows a quarter turn to either
    // side, with 4096 to the circle.
    return m->enemy->rotY + m->bearing + GameRandom() % spread - spread / 2;
}

// The permitted angle widens with boldness: 256 at 0, 656 at 100.
static bool FacingBold(const Mover *m) { return FacingWithin(m->bearing, 4 * m->boldness + 256); }

// The end of an attack that counts its frames in aiTimer.
static void CountAttack(ObjectRecord *e)
{
    CountDownTimer(e);
    if (e->aiTimer == 0) e->flags &= ~OBJ_ACTING;
}

// --- A and E: the swell and the ram ------------------------------------------------------------------

static const AttackShape SwellA = {0, -60, 60, 150, 0, 120};
static const AttackShape RamE = {0, 30, 80, 100, -256, 80};

static void ApproachScale(ObjectRecord *e, int32_t target)
{
    e->scaleX += (target - e->scaleX) >> 2;
    e->scaleY += (target - e->scaleY) >> 2;
    e->scaleZ += (target - e->scaleZ) >> 2;
}

// The movement states of A and E; E steers its wander by `busy`.
static void StateAE(Mover *m, int16_t wanted, bool animates)
{
    ObjectRecord *e = m->enemy;
    int32_t step = (m->pressure >> 2) + 56;
    if (animates) SetAnimation(e, e->aiState == 0 ? 0 : 1);
    switch (e->aiState) {
    case 0: FlyerHover(m); break;
    case 1: FlyerTurn(m, step); break;
    case 2: FlyerApproach(m, CLOSE, step, (m->pressure + 416) * 128); break;
    default:
        CountDownTimer(e);
        ApproachSpeed(e, (m->pressure + 320) * 128);
        SteerToward(e, wanted, step);
        break;
    }
}

static void StateA(Mover *m)
{
    StateAE(m, m->enemy->state, false);
    // work20 is also the bob's phase, so size and height target rise together; the scale target
    // runs between 3072 and 5120, a quarter either side of 4096.
    ApproachScale(m->enemy, 4096 + (rsin(m->enemy->work20) >> 2));
}

static void StateE(Mover *m) { StateAE(m, m->enemy->busy, true); }

static void AttackA(Mover *m)
{
    ObjectRecord *e = m->enemy;
    EnemyBlowHitStep(e, &SwellA);
    ApproachSpeed(e, (m->pressure + 640) * 128);
    // The body swells while the timer is 8 or more, then shrinks back. An attack begun with 16
    // thus spends 16 to 8 growing toward triple size and the rest returning.
    ApproachScale(e, e->aiTimer >= 8 ? 12288 : 4096);
    CountAttack(e);
}

static void AttackE(Mover *m)
{
    EnemyBlowHitStep(m->enemy, &RamE);
    ApproachSpeed(m->enemy, (m->pressure + 640) * 128);
    CountAttack(m->enemy);
}

// `wander` must point at the field that the family's state callback steers by: `state` for A,
// `busy` for E. A far wander takes a fully random heading, a near one a heading spread around the
// quarry, and the middle band only approaches.
static void DecideAE(Mover *m, int16_t *wander)
{
    ObjectRecord *e = m->enemy;
    int32_t d = m->planar, b = m->boldness;
    if (d >= 600) {
        int32_t r = GameRandom() % 100;
        if (r < 30) {
            ChooseFlyerState(e, 0, ShortDuration(m));
        } else if (r < 60) {
            ChooseFlyerState(e, 1, 1);
        } else {
            ChooseFlyerState(e, 3, ShortDuration(m));
            *wander = (int16_t)GameRandom();
        }
    } else if (d >= CLOSE) {
        ChooseFlyerState(e, 2, ShortDuration(m));
    } else if (GameRandom() % 100 < 60) {
        // The reach is 250 less a random 0 to 2b, so boldness 100 leaves a limit between 50 and
        // 250. The + 1 keeps the divisor above zero at boldness 0.
        if (FacingBold(m) && d < 250 - GameRandom() % (2 * b + 1)) {
            e->flags |= OBJ_ACTING;
            e->aiTimer = (uint8_t)((b >> 3) + 16);
        } else {
            ChooseFlyerState(e, 1, 1);
        }
    } else {
        ChooseFlyerState(e, 3, ShortDuration(m));
        *wander = (int16_t)Toward(m, (m->pressure + 128) * 16);
    }
}

static void DecideA(Mover *m) { DecideAE(m, &m->enemy->state); }
static void DecideE(Mover *m) { DecideAE(m, &m->enemy->busy); }

static const FlyerFamily FamilyA = {StateA, AttackA, DecideA, HOVER, 64, false, false, true, true, false};
static const FlyerFamily FamilyE = {StateE, AttackE, DecideE, HOVER, 64, true, true, false, false, false};

void FlyerEnemyA(ObjectRecord *enemy) { RunFlyer(enemy, &FamilyA); }
void FlyerEnemyE(ObjectRecord *enemy) { RunFlyer(enemy, &FamilyE); }

// --- B: the strike -----------------------------------------------------------------------------------

static const AttackShape StrikeB = {0, 30, 50, 100, 0, 80};

static void StateB(Mover *m)
{
    ObjectRecord *e = m->enemy;
    int32_t step = 2 * m->pressure + 128;
    SetAnimation(e, e->aiState == 0 ? 0 : 1);
    switch (e->aiState) {
    case 0: FlyerHover(m); break;
    case 1: FlyerTurn(m, step); break;
    // `state` is the stop distance here; DecideB writes 100 whenever it picks the approach.
    case 2: FlyerApproach(m, e->state, step, (m->pressure + 512) * 128); break;
    default:
        // In this state aiTimer is a step, not a time: 2 pushes once, 1 slides until the speed is
        // down to pressure / 8 + 1, and 0 asks for a decision. The speed test waits for the next
        // call because the push has yet to move the flyer.
        if (e->aiTimer == 2) {
            e->work92 = (m->boldness + 288) * 256;
            Impulse(e, e->state, e->work92);
            e->work92 = 0;
            e->aiTimer = 1;
        } else if (e->aiTimer == 1 && PlanarSpeed(e) <= (m->pressure >> 3) + 1) {
            e->aiTimer = 0;
        }
        e->rotY += m->angle;   // it faces the quarry while it slides
        break;
    }
}

static void AttackB(Mover *m)
{
    ObjectRecord *e = m->enemy;
    if (e->frame == 16) EnemyBlowHitStep(e, &StrikeB);
    if (e->flags & OBJ_ANIMATION_DONE) {
        e->flags &= ~OBJ_ACTING;
        e->aiTimer = 0;
    }
}

static void DecideB(Mover *m)
{
    ObjectRecord *e = m->enemy;
    int32_t d = m->planar, w = (m->pressure + 128) * 16;
    int32_t r = GameRandom() % 100;
    if (d < 250) {
        if (r < 30) {
            // Boldness lengthens this reach, unlike in DecideAE: the limit is 100 plus a random 0
            // to 2b, up to 300 at boldness 100.
            if (FacingBold(m) && d < 100 + GameRandom() % (2 * m->boldness + 1)) {
                PlayAnimationOnce(e, 3);
                e->flags |= OBJ_ACTING;
                e->aiTimer = 1;
                e->work92 = 0;
            } else {
                ChooseFlyerState(e, 1, 1);
            }
        } else if (r < 60) {
            e->state = 100;
            ChooseFlyerState(e, 2, LongDuration(m));
        } else {
            ChooseFlyerState(e, 3, 2);
            // Adding half a turn (2048) makes this a hop away from the quarry. At pressure 0 it
            // stays within a quarter turn of straight back; at 128 it may go in any direction.
            e->state = (int16_t)(Toward(m, w) + 2048);
        }
    } else if (d < 500) {
        if (r < 45) {
            ChooseFlyerState(e, 1, 1);
        } else if (r < 70) {
            ChooseFlyerState(e, 3, 2);
            e->state = (int16_t)Toward(m, w);
        } else if (r < 90) {
            e->state = 100;
            ChooseFlyerState(e, 2, LongDuration(m));
        } else {
            ChooseFlyerState(e, 0, LongDuration(m));
        }
    } else if (r < 30) {
        ChooseFlyerState(e, 0, LongDuration(m));
    } else if (r < 60) {
        ChooseFlyerState(e, 1, 1);
    } else {
        ChooseFlyerState(e, 3, 2);
        e->state = (int16_t)GameRandom();
    }
}

static const FlyerFamily FamilyB = {StateB, AttackB, DecideB, HOVER, 64, false, true, false, false, false};

void FlyerEnemyB(ObjectRecord *enemy) { RunFlyer(enemy, &FamilyB); }

// --- C: the close attack and the lunge ----------------------------------------------------------------

static const AttackShape CloseC = {0, 30, 70, 100, -256, 90};
static const AttackShape LungeC = {0, 30, 50, 120, 0, 90};

static void StateC(Mover *m)
{
    ObjectRecord *e = m->enemy;
    int32_t step = (m->pressure >> 2) + 56;
    SetAnimation(e, e->aiState == 2 ? 1 : 0);
    switch (e->aiState) {
    case 0: FlyerHover(m); break;
    case 1: FlyerTurn(m, step); break;
    case 2: FlyerApproach(m, CLOSE, step, (m->pressure + 416) * 128); break;
    default: FlyerDash(m, (m->pressure + 64) * 128, (m->pressure >> 2) + 64); break;
    }
}

// The flight of a lunge or a dash-bite: it ends once the animation has run
// and the flyer has slowed to `rest`; until it has rammed someone it keeps
// turning to the quarry and rams along `heading` (0x10000 = toward it).
void LungeFlight(Mover *m, int32_t rest, int32_t turn, const AttackShape *shape, bool toQuarry)
{
    ObjectRecord *e = m->enemy;
    int32_t v = PlanarSpeed(e);
    // Slowing down is not enough while the animation still runs, nor the reverse. MOVER_CHARGE_HIT
    // goes with the attack flag so that the next lunge can ram again.
    if ((e->flags & OBJ_ANIMATION_DONE) && v <= rest) e->flags &= ~(OBJ_ACTING | MOVER_CHARGE_HIT);
    if (v >= 3 && !(e->flags & MOVER_CHARGE_HIT)) {
        int32_t toward = e->rotY + m->angle;   // where the quarry is, before the turn
        TurnBy(e, m->angle, turn);
        RamMember(e, shape, toQuarry ? toward : e->rotY, THROW, true);
    }
}

static void AttackC(Mover *m)
{
    ObjectRecord *e = m->enemy;
    int32_t p = m->pressure;
    // aiState 0 is the close attack, timed by aiTimer; otherwise it is the lunge, where `state` 1
    // is the wind-up and 0 the flight.
    if (e->aiState == 0) {
        // DecideC raises the flag for this attack without starting an animation, so the first
        // frame does it here; the test keeps later frames from restarting it.
        if (e->animation != 3) PlayAnimationOnce(e, 3);
        TurnBy(e, m->angle, (p >> 1) + 64);
        EnemyBlowHitStep(e, &CloseC);
        ApproachSpeed(e, (p + 640) * 128);
        CountAttack(e);
    } else if (e->state == 1) {
        e->work92 = 0;
        TurnBy(e, m->angle, (p >> 1) + 64);
        if (e->frame == 16) {
            Impulse(e, e->rotY, (p + 1280) * 128);
            e->state = 0;
            e->work92 = (p + 96) * 128;
        }
    } else {
        LungeFlight(m, (p >> 3) + 1, (p >> 3) + 32, &LungeC, true);
    }
}

static void DecideC(Mover *m)
{
    ObjectRecord *e = m->enemy;
    int32_t d = m->planar, p = m->pressure, b = m->boldness;
    int32_t r = GameRandom() % 100;
    if (d < 250) {
        if (r < 60) {
            if (FacingBold(m) && d < 300 - GameRandom() % (2 * b + 1)) {
                e->flags |= OBJ_ACTING;
                ChooseFlyerState(e, 0, (b >> 3) + 16);
            } else {
                ChooseFlyerState(e, 1, 1);
            }
        } else {
            ChooseFlyerState(e, 3, ShortDuration(m));
            e->state = (int16_t)Toward(m, (p + 128) * 16);
        }
    } else if (d < 500) {
        if (r < 60) {
            if (FacingBold(m)) {
                PlayAnimationOnce(e, 4);
                e->aiState = 1;
                e->state = 1;
                e->flags |= OBJ_ACTING;
            } else {
                ChooseFlyerState(e, 3, ShortDuration(m));
                // The + 1 keeps the spread above zero: at pressure 0 the dash goes straight at the
                // quarry, at 100 it strays up to 800 either way.
                e->state = (int16_t)Toward(m, 16 * p + 1);
            }
        } else if (r < 80) {
            ChooseFlyerState(e, 2, ShortDuration(m));
        }   // else the decision runs again next frame
    } else if (r < 30) {
        ChooseFlyerState(e, 0, ShortDuration(m));
    } else if (r < 60) {
        ChooseFlyerState(e, 1, 1);
    } else {
        ChooseFlyerState(e, 3, ShortDuration(m));
        e->state = (int16_t)GameRandom();
    }
}

static const FlyerFamily FamilyC = {StateC, AttackC, DecideC, HOVER, 64, false, false, true, false, false};

void FlyerEnemyC(ObjectRecord *enemy) { RunFlyer(enemy, &FamilyC); }

// --- D: dash-bite, pounce and spit ---------------------------------------------------------------------

static const AttackShape BiteD = {0, 30, 70, 100, 0, 100};
// Wing beats, the pounce's impact and the spit, at the flyer.
const SoundCue WingBeatCues[] = {{36, 2, 1, 0, 682, VOLUME}, {36, 0, 1, 0, 724, VOLUME}};
const SoundCue PounceImpactCues[] = {{54, 1, 1, 0, 894, VOLUME}, {54, 1, 1, 0, 979, VOLUME}, {54, 0, 1, 0, 1024, VOLUME}};
const SoundCue SpitCues[] = {{35, 1, 1, 0, 1619, VOLUME}, {35, 0, 1, 0, 2048, VOLUME}};
enum { BITE = 0, POUNCE = 1, SPIT = 2, SPIT_FRAME = 18, SPIT_TILT = 3796, SPIT_SPEED = 60 };

// Steps and speeds are fixed here, not scaled by pressure: the approach works up toward 16 units a
// frame and the dash pushes with 4.
void FlyerStatesD(Mover *m)
{
    ObjectRecord *e = m->enemy;
    SetAnimation(e, e->aiState == 2 ? 1 : 0);
    switch (e->aiState) {
    case 0: FlyerHover(m); break;
    case 1: FlyerTurn(m, 128); break;
    case 2: FlyerApproach(m, CLOSE, 128, 0x10000); break;
    default: FlyerDash(m, 0x4000, 128); break;
    }
}

static void StateD(Mover *m)
{
    FlyerStatesD(m);
    ObjectRecord *e = m->enemy;
    if (e->animation == 1 && e->frame == 9) QueueSoundCue(WingBeatCues, &e->x);
}

// Climbs through frame 9, sinks from frame 10 and can hit from frame 12. `state` is the climb rate
// and must start at 0, as DecideD has StartD set it: it gains 4 units a frame, so nine such frames
// lift the flyer 4 + 8 + ... + 36 = 180 units.
static void Pounce(Mover *m)
{
    ObjectRecord *e = m->enemy;
    if (e->frame == 1) PlaySoundAtRecord(e, 2, 810, VOLUME);
    if (e->frame == 10) PlaySoundAtRecord(e, 36, 1024, VOLUME);
    if (e->frame <= 9) {
        e->state += 4;
        e->y += e->state * 4096;
        // In a family with heightPauses this flag stops RunFlyer from easing the height; it stays
        // set through the fall and is cleared together with the attack flag.
        e->flags |= MOVER_RISEN;
        TurnBy(e, m->angle, 40);
        return;
    }
    if (e->frame >= 12) {
        PositionRecord at = {e->x, e->y, e->z, e->rotY, 0};
        ObjectRecord *member = FindHitPartyMember(e, &at, &BiteD, 0);
        if (member && FoundFlag) {
            member->hitTimer = 16;
            member->flags |= OBJ_HIT;
            ResolveAttack(e, member);
            int32_t r = GameRandom() % 100;
            if (r < 40) {
                e->itemTable = 7;
                StatusEffectTable[r < 20 ? STATUS_BIT00 : STATUS_BIT02](e, member, 0);
            }
            PlaySoundAtRecord(member, ENEMY_BLOW_SOUND, ENEMY_BLOW_PITCH, ENEMY_BLOW_VOLUME);
            QueueSoundCue(PounceImpactCues, &e->x);
        }
    }
    if (e->flags & OBJ_ANIMATION_DONE) e->flags &= ~(OBJ_ACTING | MOVER_RISEN);
    // The fall covers a quarter of the remaining height each frame, toward the reference floor
    // itself and not the hover height.
    e->y += (ReferenceHeight(e) - e->y) >> 2;
}

// The projectile inherits gravity, tilt, speed and its launch offset (the
// kind's point 0) from the flyer; the first three are put back after.
static void Spit(ObjectRecord *e)
{
    int16_t gravity = e->gravity, tilt = e->rotZ;
    int32_t speed = e->work92;
    e->gravity = 0, e->rotZ = SPIT_TILT, e->work92 = SPIT_SPEED;
    const int16_t *point = GetEnemyKindPoint(e, 0);
    e->work68 = point ? point[0] * 4096 : 0;
    e->work72 = point ? point[1] * 4096 : 0;
    e->work76 = point ? point[2] * 4096 : 0;
    SpawnMapListEffect(e, e->work22, 0, 2);
    e->gravity = gravity, e->rotZ = tilt, e->work92 = speed;
    QueueSoundCue(SpitCues, &e->x);
}

static void AttackD(Mover *m)
{
    ObjectRecord *e = m->enemy;
    switch (e->aiState) {
    case BITE:
        if (e->state == 1) {
            e->work92 = 0;
            TurnBy(e, m->angle, 128);
            if (e->frame == 10) {
                Impulse(e, e->rotY, 0x28000);
                e->work92 = 0x5000;
                e->state = 0;
                PlaySoundAtRecord(e, 37, 4096, VOLUME);
            }
        } else {
            LungeFlight(m, 8, 40, &BiteD, false);
        }
        break;
    case POUNCE: Pounce(m); break;
    case SPIT:
        if (e->state == 1) {
            if (e->frame == SPIT_FRAME) Spit(e);
            if (e->flags & OBJ_ANIMATION_DONE) {
                // Fifteen frames of recovery, counted from the next call by the branch below,
                // which decrements before it tests and so relies on a start above zero.
                e->aiTimer = 15;
                e->state = 0;
            }
        } else if (--e->aiTimer == 0) {
            e->flags &= ~OBJ_ACTING;
        }
        e->work92 = 0;
        break;
    }
}

// `step` is the first value of `state`: 1 for the bite and the spit, which wait on their
// animation, 0 for the pounce, which reads it as a climb rate. The flag hands the coming frames to
// AttackD.
static void StartD(ObjectRecord *e, uint8_t attack, int16_t animation, int16_t step)
{
    PlayAnimationOnce(e, animation);
    e->aiState = attack;
    e->state = step;
    e->flags |= OBJ_ACTING;
}

static void DecideD(Mover *m)
{
    ObjectRecord *e = m->enemy;
    int32_t r = GameRandom() % 100;
    bool facing = FacingWithin(m->bearing, 256);
    bool dash = false;
    if (m->planar < CLOSE) {
        if (r >= 60) dash = true;
        else if (facing) StartD(e, POUNCE, 5, 0);
        else ChooseFlyerState(e, 1, 1);
    } else if (r < 30) {
        if (!facing) ChooseFlyerState(e, 1, 1);
        else if (r & 1) StartD(e, BITE, 3, 1);
        else StartD(e, SPIT, 4, 1);
    } else if (r < 80) {
        ChooseFlyerState(e, 2, GameRandom() % 10 + 20);
    } else {
        dash = true;
    }
    if (dash) {
        ChooseFlyerState(e, 3, GameRandom() % 10 + 10);
        // The offset of up to 1536 is three eighths of a turn, so the dash may slant back from the
        // quarry but not lead straight away.
        e->state = (int16_t)(e->rotY + m->bearing + GameRandom() % 3072 - 1536);
    }
}

static const FlyerFamily FamilyD = {StateD, AttackD, DecideD, HOVER_D, 32, false, true, false, false, true};

void FlyerEnemyD(ObjectRecord *enemy) { RunFlyer(enemy, &FamilyD); }
