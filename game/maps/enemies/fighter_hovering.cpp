// Pieces the hovering fighters of area 4 share: the strike at the quarry's
// height, the dive and the end of a blow.
#include "maps/enemies/fighter_hovering.h"

// Moves a hovering fighter up or down while it strikes or dives, and decides when the attack is
// over. HoverStrike and DiveState advance one frame a call, with busy as the step and heights in
// 1/4096 units. They finish by setting aiTimer to 0 and clearing OBJ_ACTING, as does
// EndBlowWithAnimation for blows that last as long as their animation.
enum : int32_t {
    UNIT = 4096, OUT_OF_REACH = 180 * UNIT, RISING_REACH = 0x11B000, OVER_QUARRY = 40 * UNIT, RISE = 3 * UNIT,
    DIVE_HEIGHT = 200, GLIDE_END = 0xA000,
};

static void GiveUp(ObjectRecord *e, bool stops)
{
    e->aiTimer = 0;
    e->flags &= ~OBJ_ACTING;
    if (stops) e->work92 = 0;
}

void HoverStrike(Fighter *f, const ObjectRecord *target, bool reach, bool stops)
{
    ObjectRecord *e = f->enemy;
    // Read before busy changes, so the done flag is ignored on the first frame.
    bool entering = e->busy == 0;
    if (entering) {
        e->busy = 1;
        e->flags &= ~OBJ_ANIMATION_LOOPS;
    }
    if (reach && e->y + OUT_OF_REACH < target->y) {
        GiveUp(e, stops);
        return;
    }
    e->y += (target->y + OVER_QUARRY - e->y) >> 2;
    if (!entering && (e->flags & OBJ_ANIMATION_DONE)) GiveUp(e, false);
}

void DiveState(Fighter *f, const HoverDive &dive, int32_t frames)
{
    ObjectRecord *e = f->enemy;
    const ObjectRecord *q = e->parent;
    int32_t steer = Rate(f, dive.steer);
    switch (e->busy) {
    case 0:
        PlayAnimation(e, dive.rise, 0, true);
        e->work92 = 0;
        e->busy = 1;
        break;
    case 1: {
        int32_t before = e->y;
        e->y += RISE;
        // Whole units must exceed 200: from the floor, 67 rises of 3 units reach 201.
        if ((e->y - e->floorHeight) >> 12 > DIVE_HEIGHT) {
            e->busy = 2;
            e->state = 0;
            PlayAnimation(e, dive.swoop, dive.swoopFrame, dive.swoopLoops);
            e->flags |= OBJ_ACTING;
        }
        Steer(f, steer);
        // Comes after the step change, so it can cancel a swoop begun in this same frame.
        if (dive.abortsRising && before + RISING_REACH < q->y) GiveUp(e, true);
        break;
    }
    case 2:
        e->work92 = dive.speed;
        if (!dive.abortsRising && e->y + OUT_OF_REACH < q->y) {
            GiveUp(e, true);
            break;
        }
        e->state++;
        e->y += (q->y + dive.over * UNIT - e->y) >> 2;
        Steer(f, steer);
        // The test is strict, so a frames value of 10 gives 11 swoop frames.
        if (e->state > frames) {
            e->busy = 3;
            e->flags &= ~OBJ_ACTING;
        }
        break;
    default:
        e->work92 -= e->work92 >> 3;
        // Ends the glide once the speed falls below 10 units a frame.
        if ((e->work92 & (int32_t)0xFFFFF000) < GLIDE_END) e->aiTimer = 0;
        break;
    }
}

void EndBlowWithAnimation(Fighter *f, uint8_t keeps)
{
    ObjectRecord *e = f->enemy;
    if ((e->flags & OBJ_ACTING) && (e->flags & OBJ_ANIMATION_DONE) && e->aiState != keeps) {
        e->flags &= ~OBJ_ACTING;
        e->aiTimer = 0;
    }
}
