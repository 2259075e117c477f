// Pieces the leaping fighters share: their hold, face, leap and choices.
#include "base/random.h"
#include "console/geometry.h"
#include "maps/enemies/fighter_leaping.h"

// Supplies the small moves leaping fighters are built from. The hold and face states stop the
// forward speed in work92 and set aiTimer to 0 when their condition is met, while the choosers
// prepare the next move.
void SwitchAnimation(ObjectRecord *e, int16_t animation)
{
    if (e->animation != animation) PlayAnimation(e, animation, 0, true);
}

void LeaperHold(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    if (f->distance < 300) {
        e->aiTimer = 0;
        return;
    }
    e->work92 = 0;
    CountDown(e);
}

void LeaperFace(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    e->work92 = 0;
    // Adding 200 before the mask folds both sides into one test: 4000, which is -96, becomes 104
    // and passes, while 300 becomes 500 and fails.
    if (((f->angle + 200) & 0xFFF) <= 400) {
        e->aiTimer = 0;
        return;
    }
    TurnToward(f, f->pressure + 128);
    SwitchAnimation(e, 1);
}

void LeapAlong(Fighter *f, int32_t speed, int32_t lift)
{
    ObjectRecord *e = f->enemy;
    e->work92 = speed;
    int32_t step = f->multiplier * speed >> 12;
    // Added to the present velocity, so earlier motion carries into the leap.
    e->vx += rsin(e->state) * step >> 12;
    e->vz += rcos(e->state) * step >> 12;
    e->vy += lift;
    e->flags |= OBJ_AIRBORNE;
}

void ChooseBlowInPlace(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    PlayAnimation(e, 3, 0, false);
    e->aiTimer = 1;
    e->work92 = 0;
    e->flags |= OBJ_ACTING;
}

void ChooseStandingHold(Fighter *f)
{
    PlayAnimation(f->enemy, 0, 0, true);
    ChooseShortHold(f);
}

bool ChooseLeaperMiddle(Fighter *f)
{
    int32_t r = f->roll;
    if (r < 30) {
        if (InFront(f)) {
            ChooseStandingHold(f);
        } else {
            ChooseTurn(f);
        }
    } else if (r < 50) {
        ChooseStrafeAround(f, 0);
    } else if (r < 90) {
        ChooseApproach(f, 100);
    } else {
        // Nothing has been chosen for rolls from 90 up; the caller must choose.
        return false;
    }
    return true;
}
