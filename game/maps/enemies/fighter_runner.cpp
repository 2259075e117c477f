// The leaping attack and the choice tables that families U and X share.
#include "base/random.h"
#include "console/geometry.h"
#include "maps/enemies/fighter_runner.h"

// Carries a leap through three stages counted in busy, and picks the next action from one roll in
// each distance band. A choice is left in the enemy record: aiState names it, busy restarts at 0,
// and state holds its parameter, which the leap reads as a heading. The leap ends by zeroing
// aiTimer.
void RunnerLeap(Fighter *f, int16_t crouch)
{
    ObjectRecord *e = f->enemy;
    if (e->busy == 0) {
        if (e->flags & OBJ_AIRBORNE) {
            e->aiTimer = 0;
        } else {
            PlayAnimation(e, crouch, 0, false);
            e->busy = 1;
        }
    }
    if (e->busy == 1 && e->frame >= 10) {
        // A crouch already in animation 3 plays on from frame 10 instead of restarting.
        if (crouch != 3) PlayAnimation(e, 3, 0, false);
        e->busy = 2;
        e->vy += RUNNER_LEAP_LIFT;
        int32_t speed = 8 * f->pressure + RUNNER_LEAP_LIFT;
        // Products drop 12 bits, so 4096 counts as one: multiplier 4096 at pressure 100 gives 800
        // + 81920 = 82720.
        int32_t step = f->multiplier * speed >> 12;
        e->vx += step * rsin(e->state) >> 12;
        e->vz += step * rcos(e->state) >> 12;
        e->flags |= OBJ_AIRBORNE | OBJ_ACTING;
    }
    // The airborne flag raised at takeoff keeps this from passing as a landing in the same call.
    if (e->busy == 2 && !(e->flags & OBJ_AIRBORNE)) {
        e->flags &= ~OBJ_ACTING;
        e->aiTimer = 0;
    }
}

void RunnerStrafe(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    e->aiState = FIGHTER_STRAFE;
    e->busy = 0;
    e->aiTimer = (uint8_t)(GameRandom() % 5 + 10);
    e->state = (int16_t)(GameRandom() % 4096);
}

// A wait of a few frames that ends early once the quarry is within 80.
static void ShortWait(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    e->aiState = FIGHTER_WAIT;
    e->busy = 0;
    e->state = 80;
    // Composure 40 gives 10 to 19 frames.
    e->aiTimer = (uint8_t)(GameRandom() % 10 + (f->composure >> 2));
}

void RunnerNear(Fighter *f, FighterAction blow, FighterAction unengaged, FighterAction rest)
{
    int32_t r = f->roll;
    if (r < 50) {
        if (!Engaged(f)) {
            unengaged(f);
        } else if (r < 30) {
            blow(f);
        } else {
            ShortWait(f);
        }
    } else if (r >= 60 && r < 70 && f->distance > f->pressure + 100) {
        ChooseJump(f);
    } else {
        rest(f);
    }
    // Runs last because it rewrites all four choice fields, replacing whatever was picked above.
    if (f->distance < 100) RunnerStrafe(f);   // too close: always aside
}

static void Pause(Fighter *f)
{
    ChooseState(f, FIGHTER_WAIT);
    f->enemy->state = 80;
}

void RunnerMiddle(Fighter *f, FighterAction first)
{
    int32_t r = f->roll;
    if (r < 20) {
        first(f);
    } else if (r < 40) {
        ChooseApproach(f, 80);
    } else if (r < 60) {
        ChooseJump(f);
    } else if (r < 80) {
        ChooseStrafe(f);
    } else {
        Pause(f);
    }
}

// Fixes the distance at 100, since an action receives only the fighter.
static void FarApproach(Fighter *f) { ChooseApproach(f, 100); }

void RunnerFar(Fighter *f) { ChooseFar(f, ChooseFarLow, FarApproach); }
