// Three ground fighters of single blows: the leap-striker, whose blows
// exist only in the air, the twin-blow fighter, whose second blow may
// bring a status, and the status-blow fighter, whose one blow seldom does.
#include "base/random.h"
#include "drawing/positional_sound.h"
#include "maps/enemies/enemies.h"
#include "maps/enemies/enemy_routines.h"
#include "maps/enemies/fighter.h"

// Each enemy here is a constant table of numbers and callbacks handed to RunFighter. A choosing
// callback turns the roll and the distance band into an AI state, an action callback carries that
// state forward, and a blow callback looks for a victim at set animation frames. They work
// together through the enemy's record: OBJ_ACTING arms the blow, and aiTimer at zero ends the
// state. An action must therefore raise the flag before its blow frame comes. The last two
// fighters share one action routine and most of their choices.
enum { CIRCLE = 5, FIRST_BLOW = 11, SECOND_BLOW = 12, SECOND_BLOW_PITCH = 512 };
enum : int32_t { LEAP_BASE = 57344, LEAP_LIFT = 0x1E000 };

// --- The leap-striker ---------------------------------------------------------------------------

// Its blows exist only in the air: on the ground the action is dropped.
static void LeapBlow(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    // Dropping the flag before the frame test means that a landed enemy cannot strike, even if its
    // animation reaches frame 11 on the ground.
    if (!(e->flags & OBJ_AIRBORNE)) e->flags &= ~OBJ_ACTING;
    if ((e->flags & OBJ_ACTING) && e->frame == 11) {
        ObjectRecord *member = EnemyBlowHitStep(e, &f->family->shape);
        if (member && GameRandom() % 3 == 1) EnemyTryHit(STATUS_BIT00, e, member, 0);
    }
}

// Circle round toward a heading drawn at the start.
static void Circle(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    // Entry relies on busy being 0; the heading is drawn once here and kept in state, and turning
    // starts on the next call.
    if (e->busy == 0) {
        e->state = (int16_t)(GameRandom() % 4096);
        PlayAnimation(e, 1, 0, true);
        e->busy = 1;
        e->work92 = 144 * f->pressure + 20480;
        return;
    }
    int32_t turn = 2 * f->pressure + 80;
    // The drawn heading alone picks the side: 1000 turns by plus 80 a call at pressure 0, 3000 by
    // minus 80, whatever the present heading is.
    e->rotY += e->state < 2048 ? turn : -turn;
    // The mask wraps the difference into 0 to 4095, so the window lies on one side only. With
    // state 1000, a heading of 500 leaves 500 and ends the circling, while 1010 wraps to 4086 and
    // goes on.
    if (((e->state - e->rotY) & 0xFFF) < 600) e->aiTimer = 0;
}

// Crouch until frame 8, then leap at the quarry and strike in the air.
static void LeapStrike(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    switch (e->busy) {
    case 0:
        e->work92 = 0;
        PlayAnimation(e, 3, 0, false);
        e->busy = 1;
        break;
    case 1:
        Steer(f, 2 * f->pressure + 128);
        // Steering stops with the crouch: later steps leave the heading alone, so the leap keeps
        // the direction reached by frame 8.
        if (e->frame == 8) e->busy = 2;
        break;
    case 2:
        // An enemy already off the ground gives up the leap, so the lift is not added to a jump or
        // fall in progress.
        if (e->flags & OBJ_AIRBORNE) {
            e->aiTimer = 0;
            break;
        }
        e->work92 = 144 * f->pressure + LEAP_BASE;
        e->vy += LEAP_LIFT;
        // Both flags go up together because LeapBlow clears OBJ_ACTING whenever OBJ_AIRBORNE is
        // not set.
        e->flags |= OBJ_AIRBORNE | OBJ_ACTING;
        e->busy = 3;
        break;
    default:
        // This step waits for the airborne flag to drop, so the landing and not the animation ends
        // the attack.
        if (!(e->flags & OBJ_AIRBORNE)) {
            e->aiTimer = 0;
            e->flags &= ~OBJ_ACTING;
        }
        break;
    }
}

static bool LeapAction(Fighter *f)
{
    switch (f->enemy->aiState) {
    case CIRCLE: Circle(f); return true;
    case FIRST_BLOW: LeapStrike(f); return true;
    }
    return false;
}

static void ChooseBackOff(Fighter *f)
{
    f->enemy->aiState = FIGHTER_BACK_OFF;
    // The timer starts between 30 and 49, which fits its eight bits.
    f->enemy->aiTimer = (uint8_t)(GameRandom() % 20 + 30);
}

// A turn when the quarry is not ahead; with it ahead nothing is chosen.
static void TurnUnlessAhead(Fighter *f)
{
    if (!InFront(f)) ChooseTurn(f);
}

static void ChooseLeap(Fighter *f, int band)
{
    int32_t r = f->roll;
    switch (band) {
    case FIGHTER_NEAR:
        if (r < 50) {
            if (Engaged(f)) {
                ChooseState(f, FIRST_BLOW);
            } else {
                ChooseTurn(f);
            }
        } else if (r < 80) {
            ChooseApproach(f, 80);
        } else {
            ChooseJump(f);
        }
        break;
    case FIGHTER_MIDDLE:
        if (r < 20) {
            TurnUnlessAhead(f);
        } else if (r < 40) {
            ChooseApproach(f, 80);
        } else if (r < 60) {
            ChooseJump(f);
        } else if (r < 80) {
            ChooseBackOff(f);
        } else {
            ChooseState(f, CIRCLE);
        }
        break;
    default:
        if (r < 50) {
            ChooseApproach(f, 100);
        } else if (r < 60) {
            ChooseBackOff(f);
        } else if (r < 80) {
            ChooseState(f, CIRCLE);
        } else {
            ChooseJump(f);
        }
        break;
    }
}

// The entries are positional and must keep the field order of FighterFamily; fields after the last
// entry take their default values.
static const FighterFamily LeapStriker = {
    0, {0, -50, 50, 100, 0, 130}, 11, 200, {1, 128}, {2, 128}, {0, 0}, 0x5000, 0, 0x5000, 1,
    0, 0, 0, 250, true, LeapBlow, LeapAction, ChooseLeap, nullptr, nullptr, {0, 0, 1, 1, 1},
};

void LeapStrikeFighterEnemy(ObjectRecord *enemy) { RunFighter(enemy, &LeapStriker); }

// --- The twin-blow and status-blow fighters ------------------------------------------------------

static void TwinBlow(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    if (!(e->flags & OBJ_ACTING)) return;
    // The state is tested along with the flag, since BlowAction leaves OBJ_ACTING set after the
    // second blow; without it, frame 10 or 11 of a later animation could strike.
    if (e->aiState == FIRST_BLOW && e->frame == 11) {
        EnemyBlowHitStep(e, &f->family->shape);
    } else if (e->aiState == SECOND_BLOW && e->frame == 10) {
        ObjectRecord *member = FighterSearch(f, &f->family->shape);
        if (!member) return;
        member->hitTimer = 16;
        member->flags |= OBJ_HIT;
        ResolveScaled(f, member, FULL_POWER);
        // A connecting second blow always makes this call; the roll only picks the status bit,
        // STATUS_BIT02 one time in three.
        EnemyTryHit(GameRandom() % 3 == 1 ? STATUS_BIT02 : STATUS_BIT00, e, member, 0);
        PlaySoundAtRecord(member, ENEMY_BLOW_SOUND, SECOND_BLOW_PITCH, ENEMY_BLOW_VOLUME);
    }
}

static void StatusBlow(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    // No state is tested here: this fighter's only blow is FIRST_BLOW, for which BlowAction clears
    // the flag at the animation's end.
    if (!(e->flags & OBJ_ACTING) || e->frame != 10) return;
    ObjectRecord *member = EnemyBlowHitStep(e, &f->family->shape);
    if (member && GameRandom() % 15 == 1) EnemyTryHit(STATUS_BIT02, e, member, 0);
}

// Standing still through the blow's animation; the first blow ends the
// action with it, the second leaves the action flag set.
static bool BlowAction(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    if (e->aiState != FIRST_BLOW && e->aiState != SECOND_BLOW) return false;
    // Speed is zeroed on each call, so nothing left from an earlier move carries the enemy along
    // during the blow.
    e->work92 = 0;
    if (e->flags & OBJ_ANIMATION_DONE) {
        e->aiTimer = 0;
        if (e->aiState == FIRST_BLOW) e->flags &= ~OBJ_ACTING;
    }
    return true;
}

static void ChooseBlow(Fighter *f, uint8_t state, int16_t animation)
{
    ObjectRecord *e = f->enemy;
    e->aiState = state;
    // The 1 is no duration: BlowAction does not count it down, but writes zero when the animation
    // is done.
    e->aiTimer = 1;
    e->work92 = 0;
    PlayAnimation(e, animation, 0, false);
    e->flags |= OBJ_ACTING;
}

// The bands both share; the near band's blows under 40 are each one's.
static void ChooseAfterBlows(Fighter *f, int band)
{
    int32_t r = f->roll;
    switch (band) {
    case FIGHTER_NEAR:
        // Both callers keep near rolls under 40 for themselves, so this branch takes 40 to 59. A
        // roll of 60 to 69 jumps only from far enough off: at pressure 20, distance 121 jumps and
        // 120 falls through to the approach.
        if (r < 60) {
            ChooseStrafe(f);
        } else if (r < 70 && f->distance > f->pressure + 100) {
            ChooseJump(f);
        } else {
            ChooseApproach(f, 80);
        }
        break;
    case FIGHTER_MIDDLE:
        if (r < 20) {
            TurnUnlessAhead(f);
        } else if (r < 50) {
            ChooseApproach(f, 80);
        } else if (r < 70) {
            ChooseJump(f);
        } else {
            ChooseStrafe(f);
        }
        break;
    default:
        if (r < 30) {
            // Pressure turns waiting into approaching: at 5 the limit is 20, so rolls 20 to 29
            // wait; from 10 up the limit is at least 30 and none of them do.
            if (r < 2 * f->pressure + 10) {
                ChooseApproach(f, 100);
            } else {
                ChooseFarWait(f);
            }
        } else if (r < 40) {
            ChooseStrafe(f);
        } else if (r < 60) {
            ChooseTurn(f);
        } else {
            ChooseJump(f);
        }
        break;
    }
}

static void ChooseTwin(Fighter *f, int band)
{
    // Composure divides the rolls under 40 between the blows. At 40 the limit is 30, so 0 to 29
    // give the first blow and 30 to 39 the second; from 60 up the second is not chosen.
    if (band != FIGHTER_NEAR || f->roll >= 40) {
        ChooseAfterBlows(f, band);
    } else if (!Engaged(f)) {
        ChooseTurn(f);
    } else if (f->roll < f->composure / 2 + 10) {
        ChooseBlow(f, FIRST_BLOW, 3);
    } else {
        ChooseBlow(f, SECOND_BLOW, 4);
    }
}

static void ChooseStatus(Fighter *f, int band)
{
    if (band != FIGHTER_NEAR || f->roll >= 40) {
        ChooseAfterBlows(f, band);
    } else if (Engaged(f)) {
        ChooseBlow(f, FIRST_BLOW, 3);
    } else {
        ChooseTurn(f);
    }
}

static const FighterFamily TwinBlower = {
    0, {0, 30, 50, 100, 0, 100}, 11, 200, {1, 60}, {2, 40}, {8, 40}, 0x7000, 0x5000, 0x7000, 1,
    0, 0, 0, 250, false, TwinBlow, BlowAction, ChooseTwin, nullptr, nullptr, {0, 0, 1, 1, 1},
    false, {}, 0, 0x100,
};

static const FighterFamily StatusBlower = {
    0, {0, 30, 50, 100, 0, 100}, 10, 200, {1, 40}, {2, 40}, {2, 40}, 0x9000, 0x7000, 0x7000, 1,
    0, 0, 0, 250, false, StatusBlow, BlowAction, ChooseStatus, nullptr, nullptr, {0, 0, 1, 1, 1},
    false, {}, 0, 0x100,
};

void TwinBlowFighterEnemy(ObjectRecord *enemy) { RunFighter(enemy, &TwinBlower); }
void StatusBlowFighterEnemy(ObjectRecord *enemy) { RunFighter(enemy, &StatusBlower); }
