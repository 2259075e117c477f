// Family H: a hovering diver of area 4 (and areas 6 and 7) that strikes,
// dives from above, and (variant 0) settles on the floor to lurk until its
// quarry comes close.  Its approach and side-step quicken with the variant
// word.
#include "base/random.h"
#include "maps/enemies/enemy_routines.h"
#include "maps/enemies/fighter_hovering.h"

enum { SETTLE = 10, STRIKE = 11, DIVE = 12, HIT_FRAME = 8, HIT_TIMER = 20, CLOSE = 80, SETTLED = 10 };
enum : int32_t { UNIT = 4096, VARIANT_SPEED = 0x2000, SMALL_STEP = 3 * UNIT };
enum : uint32_t { CEILING_OR_CLIFF = 0x20002000u };

static const HoverDive Dive = {1, 3, 6, false, false, {1, 50}, 0x14000, 20};

// The dive swoops for 10 frames more with each variant.
static int32_t SwoopFrames(const ObjectRecord *e) { return (e->work22 + 2) * 10 - 1; }

static void Blow(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    if (!(e->flags & OBJ_ACTING)) return;
    if (e->frame == HIT_FRAME) {
        ObjectRecord *member = FighterSearch(f, &f->family->shape);
        if (member) {
            member->hitTimer = HIT_TIMER;
            member->flags |= OBJ_HIT;
            StrikeMember(f, member, FULL_POWER);
        }
    }
    EndBlowWithAnimation(f, DIVE);
}

static int32_t VariantSpeed(const Fighter *f) { return f->enemy->work22 * VARIANT_SPEED; }

// It keeps its speed when it arrives.
static void Approach(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    if (e->busy == 0) {
        PlayAnimation(e, 0, 0, true);
        e->busy = 1;
        e->work92 = VariantSpeed(f) + 0x7000 + 144 * f->pressure;
    }
    if (f->distance < e->state) {
        e->aiTimer = 0;
    } else {
        CountDown(e);
        Steer(f, 2 * f->pressure + 50);
    }
}

static int32_t StrafeSpeed(const Fighter *f) { return VariantSpeed(f) + 0x5000 + 144 * f->pressure; }

// Sink to the floor, a 32nd of the way a frame (twice that under 3
// units), then lurk until the quarry comes within 80 units or the timer
// runs out.  Variants other than 0 are not sent here: variant 1 leaves at
// once, the others may go straight into the dive's swoop.
static void Settle(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    if (e->busy == 0) {
        e->animation = 1, e->frame = 0;
        e->busy = 1;
        e->flags &= ~OBJ_ACTING;
    }
    if (e->work22 == 1) {
        e->aiTimer = 0;
        return;
    }
    if (e->busy == 1) {
        e->flags |= OBJ_ANIMATION_LOOPS;
        e->work92 = 0;
        e->animation = 1;
        int32_t step = (e->floorHeight - e->y) >> 5;
        if (step > -SMALL_STEP && step < SMALL_STEP) step *= 2;
        e->y += step;
        int32_t gap = e->floorHeight - e->y;
        if ((gap < 0 ? -gap : gap) >> 12 < SETTLED) {
            e->busy = 2;
            e->animation = 0, e->frame = 0;
        }
        return;
    }
    e->animation = 0;
    e->flags |= OBJ_ANIMATION_DONE;
    CountDown(e);
    if (f->distance >= CLOSE) return;
    if (e->work22 != 0 && (int32_t)(GameRandom() % 80) < f->pressure) {
        e->aiState = DIVE;
        e->busy = 2;
        e->state = 0;
        PlayAnimation(e, Dive.swoop, Dive.swoopFrame, false);
        e->flags |= OBJ_ACTING;
        return;
    }
    e->aiTimer = 0;
}

static bool Action(Fighter *f)
{
    switch (f->enemy->aiState) {
    case FIGHTER_APPROACH: Approach(f); return true;
    case SETTLE: Settle(f); return true;
    case STRIKE: HoverStrike(f, f->enemy->parent, true, false); return true;
    case DIVE: DiveState(f, Dive, SwoopFrames(f->enemy)); return true;
    }
    return false;
}

static bool BobHeld(const Fighter *f)
{
    const ObjectRecord *e = f->enemy;
    return (e->aiState == SETTLE || e->aiState == DIVE) && !(e->flags & OBJ_ACTING);
}

// Settled on a face that stops it: it goes back up to where it was.
static void AfterCollision(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    if (e->aiState == SETTLE && (e->collision & CEILING_OR_CLIFF)) {
        e->aiTimer = 0;
        e->y = f->y;
    }
}

static void ChooseSettle(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    e->aiState = SETTLE;
    e->aiTimer = (uint8_t)(GameRandom() % 30 + 20);
}

// The dive for a variant other than 0; variant 0 settles.
static void DiveOrSettle(Fighter *f)
{
    if (f->enemy->work22 != 0) {
        ChooseState(f, DIVE);
    } else {
        ChooseSettle(f);
    }
}

static void Choose(Fighter *f, int band)
{
    ObjectRecord *e = f->enemy;
    int32_t r = f->roll;
    switch (band) {
    case FIGHTER_NEAR:
        if (r < 50) {
            if (!Engaged(f)) {
                ChooseTurn(f);
            } else if (r < 30) {
                ChooseAttack(f);
            } else {
                ChooseHold(f);
            }
        } else if (r < 70) {
            ChooseStrafe(f);
        } else if (SpecialChance(f) && e->work22 == 0) {
            ChooseSettle(f);
        } else {
            ChooseState(f, DIVE);
        }
        break;
    case FIGHTER_MIDDLE:
        if (r < 20) {
            ChooseInFront(f, DIVE);
        } else if (r < 40 || (r < 60 && e->work22 == 1)) {
            ChooseApproach(f, 80);
        } else if (r < 80) {
            ChooseStrafe(f);
        } else if (SpecialChance(f)) {
            DiveOrSettle(f);
        } else {
            ChooseHold(f);
        }
        break;
    default:
        if ((r < 50 && r < 2 * f->pressure + 10) || r >= 75) {
            ChooseApproach(f, 100);
            e->aiTimer += 10;
        } else if (r < 50) {
            ChooseFarWait(f);
        } else if (e->work22 == 1) {
            ChooseState(f, DIVE);
        } else {
            ChooseStrafe(f);
        }
        break;
    }
}

static const FighterFamily FamilyH = {
    5, {0, 20, 80, 100, 0, 120}, HIT_FRAME, 200, {1, 128}, {2, 50}, {2, 50}, 0x7000, 0x5000, 0x5000, 0,
    0, 0, 0, 150, false, Blow, Action, Choose, nullptr, nullptr, {1, 0, 0, 0, 0},
    true, {140, 180, 50, 60, BobHeld, nullptr}, 0, 0, 0, 0, 0, nullptr, false, 0, false,
    nullptr, nullptr, nullptr, nullptr,
    nullptr, false, false, false, nullptr, nullptr, 0, false,
    0, false, false, false, false,
    0, false,
    0, false, false, 0, nullptr, false,
    false, nullptr, false, nullptr, AfterCollision, StrafeSpeed,
};

void FighterEnemyH(ObjectRecord *enemy) { RunFighter(enemy, &FamilyH); }
