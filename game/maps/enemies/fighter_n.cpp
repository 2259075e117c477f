// Families N and S: fighters of area 5 with a wound-up leaping strike.
// Family N's blows may bring a status on the member they strike and it
// turns to face a wall; family S strikes from its own animation, moves
// faster and backs off from walls.  Neither falls off small drops.
#include "base/random.h"
#include "console/geometry.h"
#include "drawing/positional_sound.h"
#include "maps/enemies/enemies.h"
#include "maps/enemies/enemy_routines.h"
#include "maps/enemies/fighter_leaping.h"

// Gives two closely related fighters their behaviour on top of the shared RunFighter, which gets
// one table of settings and callbacks per family. Choose turns the roll and the distance band into
// an AI state, the action callbacks run that state through States, and Blow tests for hits while
// OBJ_ACTING is set. Numbers that differ between the two are read through Kind. The steps share
// the enemy record: an aiTimer of zero ends a state, busy counts its steps and work92 holds the
// forward speed.
enum {
    LEAPING_STRIKE = 7, S_BACK_OFF = 8,
    WIND_UP_STEPS = 10, ACTING_STEP = 7, FLIGHT = 100, LANDING = 101,
    LEAP_SOUND = 36, LEAP_PITCH = 1536, LEAP_VOLUME = 4608,
};
enum : int32_t { LEAP_LIFT = 0x14000, FLIGHT_END = 0xA000 };

// What tells the two apart.
struct Leaper {
    int16_t hitFrame, strikeAnimation, windUpFrame, flightFrame, endFrame;
    PressureRate windUpTurn, approachTurn;
    int32_t approachPerPressure, approachBase, strafeBase, jumpBase;
    bool statusBlows;
};

// The wind-up frame must come before the flight frame and that before the end frame: the strike
// holds the animation at the first two in turn, then waits for exactly the third.
static const Leaper N = {13, 3, 8, 13, 15, {1, 50}, {1, 128}, 144, 0xA000, 112, 192, true};
static const Leaper S = {10, 5, 5, 10, 12, {2, 50}, {2, 128}, 160, 0xF000, 160, 240, false};

static const Leaper &Kind(const Fighter *f);

static void Blow(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    const Leaper &k = Kind(f);
    if (!(e->flags & OBJ_ACTING)) return;
    if (e->frame == k.hitFrame || e->aiState == LEAPING_STRIKE) {
        ObjectRecord *member = EnemyBlowHitStep(e, &f->family->shape);
        if (member && k.statusBlows) {
            // One draw decides both statuses, so a blow tries one at most: 0 to 10 is eleven
            // chances in a hundred, 11 to 20 is ten, and the rest try none.
            int32_t r = GameRandom() % 100;
            if (r <= 10) {
                EnemyTryHit(STATUS_BIT00, e, member, 0);
            } else if (r <= 20) {
                EnemyTryHit(STATUS_BIT02, e, member, 0);
            }
        }
    }
    // The leap is left out because LeapingStrike clears the flag and the timer itself; its
    // animation running out must not cut the flight short.
    if (e->aiState != LEAPING_STRIKE && (e->flags & OBJ_ANIMATION_DONE)) {
        e->flags &= ~OBJ_ACTING;
        e->aiTimer = 0;
    }
}

// Ten frames of wind-up turning to the quarry, then a leap that slows by a
// quarter each frame; the strike is live from the seventh wind-up frame
// until the landing.  The steps follow one another within one frame.
static void LeapingStrike(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    const Leaper &k = Kind(f);
    if (e->busy == 0) e->work92 = 0;
    if (e->busy < WIND_UP_STEPS) {
        e->animation = k.strikeAnimation;
        if (e->frame > k.windUpFrame) e->frame = k.windUpFrame;
        e->busy++;
        if (e->busy == ACTING_STEP) e->flags |= OBJ_ACTING;
        if (e->busy == WIND_UP_STEPS) {
            e->busy = FLIGHT;
            e->vy += LEAP_LIFT;
            // The flight step below runs in this same call and takes the first quarter off. At
            // pressure 0 the speed starts at 327680, drops at once to 245760, and on the eighth
            // pass reaches 32805, under FLIGHT_END, which starts the landing whether or not the
            // ground is reached.
            e->work92 = (f->pressure + 256) * 1280;
            e->flags |= OBJ_AIRBORNE | OBJ_ACTING;
            PlaySoundAtRecord(e, LEAP_SOUND, LEAP_PITCH, LEAP_VOLUME);
        }
        // Only the wind-up steers, its tenth step included, so the quarry can sidestep once the
        // leap has begun.
        Steer(f, Rate(f, k.windUpTurn));
    }
    if (e->busy == FLIGHT) {
        e->animation = k.strikeAnimation;
        e->work92 -= e->work92 >> 2;
        if (e->frame > k.flightFrame) e->frame = k.flightFrame;
        if ((e->work92 & ~4095) < FLIGHT_END) e->busy = LANDING;
    }
    if (e->busy == LANDING) {
        e->animation = k.strikeAnimation;
        e->flags &= ~OBJ_ACTING;
        if (e->frame == k.endFrame) e->aiTimer = 0;
    }
}

static void Approach(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    const Leaper &k = Kind(f);
    // Here state holds the distance at which the approach is close enough; in Strafe the same
    // field is a heading.
    if (f->distance < e->state) {
        e->aiTimer = 0;
        e->work92 = 0;
        return;
    }
    CountDown(e);
    SwitchAnimation(e, 1);
    Steer(f, Rate(f, k.approachTurn));
    e->work92 = k.approachPerPressure * f->pressure + k.approachBase;
}

static void Strafe(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    CountDown(e);
    SwitchAnimation(e, 1);
    // The position is moved directly along the heading in state, with work92 kept at zero, so the
    // body can turn to the quarry while moving another way. For N at pressure 0 and multiplier
    // 4096, s is 28672, or 7 units of 4096 a frame.
    int32_t s = f->multiplier * ((f->pressure + Kind(f).strafeBase) << 8) >> 12;
    e->x += s * rsin(e->state) >> 12;
    e->z += s * rcos(e->state) >> 12;
    e->work92 = 0;
    Steer(f, 8 * f->pressure + 50);
}

static void Jump(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    // ActionS runs the states in the air too, so without this test S would launch its jump again
    // on each airborne frame.
    if (e->flags & OBJ_AIRBORNE) return;
    PlayAnimation(e, 1, 0, true);
    LeapAlong(f, (f->pressure + Kind(f).jumpBase) << 8, 0x1E000);
}

static void BackOff(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    if (e->busy == 0) {
        PlayAnimation(e, 1, 0, true);
        e->busy = 1;
        // The speed is set once, on the first call; later calls only check the distance and count
        // down.
        e->work92 = f->pressure / 2 + 0x4000;
    } else if (f->distance < e->state) {
        e->aiTimer = 0;
    } else {
        CountDown(e);
    }
}

static void States(Fighter *f)
{
    switch (f->enemy->aiState) {
    case FIGHTER_WAIT: LeaperHold(f); break;
    case FIGHTER_TURN: LeaperFace(f); break;
    case FIGHTER_APPROACH: Approach(f); break;
    case FIGHTER_STRAFE: Strafe(f); break;
    case FIGHTER_JUMP: Jump(f); break;
    case LEAPING_STRIKE: LeapingStrike(f); break;
    case S_BACK_OFF:
        if (&Kind(f) == &S) BackOff(f);
        break;
    }
}

// N's states wait for the ground too; both run the strike throughout.
static bool ActionN(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    bool striking = e->aiState == LEAPING_STRIKE;
    // The strike raises both flags itself, so without the exception it would stall at its seventh
    // wind-up step, when OBJ_ACTING goes up.
    if (striking || !(e->flags & (OBJ_ACTING | OBJ_AIRBORNE))) States(f);
    return true;
}

static bool ActionS(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    if (e->aiState == LEAPING_STRIKE || !(e->flags & OBJ_ACTING)) States(f);
    return true;
}

static void Choose(Fighter *f, int band)
{
    ObjectRecord *e = f->enemy;
    int32_t r = f->roll;
    switch (band) {
    case FIGHTER_NEAR:
        if (r < 50) {
            if (Engaged(f)) {
                ChooseBlowInPlace(f);
            } else if (!WithinCone(f, 4 * f->composure + 512)) {
                ChooseTurn(f);
            } else {
                e->aiState = LEAPING_STRIKE;
                e->aiTimer = 1;
                // LeapingStrike counts its wind-up from zero; a count left over from another state
                // would skip steps.
                e->busy = 0;
                PlayAnimation(e, 3, 0, false);
            }
        } else if (r < 70) {
            ChooseApproach(f, 100);
        } else if (r < 80) {
            ChooseStrafeAround(f, 2048);
        } else {
            ChooseJump(f);
        }
        break;
    case FIGHTER_MIDDLE:
        if (!ChooseLeaperMiddle(f)) ChooseJump(f);
        break;
    default:
        if (r < 10) {
            ChooseStandingHold(f);
        } else if (r < 50) {
            ChooseTurn(f);
        } else if (r < 90) {
            e->aiState = FIGHTER_STRAFE;
            e->aiTimer = (uint8_t)(GameRandom() % 10 + (f->composure >> 1) + 20);
            e->state = (int16_t)GameRandom();
        } else {
            ChooseJump(f);
        }
        break;
    }
}

// N meets a wall by turning to face its quarry again, without rolling back.
static void FaceFromWall(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    // In the air the state is kept and only the speed is lost. A leap stopped this way finds its
    // speed under FLIGHT_END on its next pass and goes to the landing.
    if (!(e->flags & OBJ_AIRBORNE)) {
        e->aiState = FIGHTER_TURN;
        e->aiTimer = 1;
    }
    e->work92 = 0;
}

static const FighterFamily FamilyN = {
    0, {0, 30, 50, 100, 0, 80}, 13, 200, {1, 128}, {1, 128}, {8, 50}, 0xA000, 0, 0, 1,
    0, 0, 0, 250, false, Blow, ActionN, Choose, nullptr, nullptr, {0, 1, 1, 1, 1},
    false, {}, 0, 0, 0, 0, 0, nullptr, false, 0, false, nullptr, nullptr, nullptr, nullptr,
    nullptr, false, false, false, nullptr, nullptr, 0, false, 0, false, false, false, false,
    0, false,
    12, false, false, 0, FaceFromWall, true,
};

// S_BACK_OFF appears twice, as a bit in a mask and as a plain state number near the end, where N
// has zero and its own wall callback.
static const FighterFamily FamilyS = {
    4, {0, 30, 50, 100, 0, 80}, 10, 200, {1, 128}, {2, 128}, {8, 50}, 0xF000, 0, 0x4000, 1,
    0, 0, 0, 250, false, Blow, ActionS, Choose, nullptr, nullptr, {0, 1, 1, 1, 1},
    false, {}, 0, 0, 0, 0, 1u << S_BACK_OFF, nullptr, true, 0, false, nullptr, nullptr, nullptr, nullptr,
    nullptr, false, false, false, nullptr, nullptr, 0, false, 0, false, false, false, false,
    2, false,
    12, false, false, S_BACK_OFF, nullptr, true,
};

// The family is told by the table's address, so a copy of FamilyS would be treated as N. The
// definition stands here because it needs that table.
static const Leaper &Kind(const Fighter *f) { return f->family == &FamilyS ? S : N; }

void FighterEnemyN(ObjectRecord *enemy) { RunFighter(enemy, &FamilyN); }
void FighterEnemyS(ObjectRecord *enemy) { RunFighter(enemy, &FamilyS); }
