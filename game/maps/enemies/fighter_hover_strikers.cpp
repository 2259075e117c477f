// The two hovering fighters of area 8: the striker and the charger float
// at a bobbing height over the floor their quarry stands on, strike at its
// height, and rise for a charge that throws the member it meets.  The
// charger also calls up a pool-1 effect.
#include "base/objects.h"
#include "base/pools.h"
#include "base/random.h"
#include "console/geometry.h"
#include "maps/enemies/enemy_routines.h"
#include "maps/enemies/fighter.h"

// Drives two hovering fighters with one set of states, and takes every difference between them
// from the record that Kind() picks by family pointer. RunFighter receives the family tables,
// through which the choosers set aiState, Action moves the fighter in states 11 to 13, and Blow
// tests for hits while OBJ_ACTING is set. Within a state, busy holds the step and work92 the
// forward speed, and an aiTimer of 0 ends it. The charge also uses state as its frame counter.
enum { CLOSE_ATTACK = 11, RISING_CHARGE = 12, EFFECT = 13, THROW_BURST = 57, EFFECT_TYPE = 196, EFFECT_FRAME = 20 };
// Heights and speeds carry 12 fractional bits, so RISE is 6 units a frame, CHARGE_SPEED 25 and
// THROW_RISE 24.
enum : int32_t {
    UNIT = 4096,
    RISE = 0x6000, CHARGE_SPEED = 102400, OVER_QUARRY = 20 * UNIT, THROW_RISE = 0x18000,
    CLOSE_HIT_TIMER = 10, CHARGE_HIT_TIMER = 30,
};

// What the two tell apart.
struct HoverStriker {
    int16_t closeEntry, closeAnimation;   // the close attack's animation at the choice, then in it
    int16_t riseAnimation, chargeAnimation, chargeHeldAt;   // held at: -1 for a looping charge
    int32_t climb;                        // units over the floor the charge starts at
    int16_t chargeFrames;
    // Both values are a whole number of units plus one raw step: 36865 is 9 * 4096 + 1. Compared
    // with a speed cut to whole units, it ends the charge at 9 units or less, and the charger's
    // 57345 does so at 14.
    int32_t endSpeed;                     // the charge ends under it (integer part)
    bool closeHits;
    bool effect;                          // AI state 13 calls up the pool-1 effect
};

static const HoverStriker Striker = {1, 6, 1, 5, -1, 195, 33, 36865, true, false};
static const HoverStriker Charger = {3, 3, 5, 6, 13, 175, 20, 57345, false, true};

// Declared early because Blow and Action need it, while its body needs the address of
// ChargerFamily, whose table in turn names Blow and Action.
static const HoverStriker &Kind(const Fighter *f);

// The charge's hit throws the member along the heading, as fast as the
// charge (forward speed >> 11 of sine and cosine), and up.
static void Throw(ObjectRecord *e, ObjectRecord *member)
{
    // At CHARGE_SPEED k is 50. The velocities below are assigned, not added, so the throw replaces
    // whatever motion the member had.
    int32_t k = e->work92 >> 11;
    member->flags |= OBJ_AIRBORNE;
    member->vx = rsin(e->rotY) * k;
    member->vz = rcos(e->rotY) * k;
    member->vy = THROW_RISE;
}

static void Blow(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    if (!(e->flags & OBJ_ACTING)) return;
    // The close attack tests on odd animation frames and leaves OBJ_ACTING set, so it can hit more
    // than once. With closeHits false, as for the charger, neither branch runs in this state.
    if (e->aiState == CLOSE_ATTACK && Kind(f).closeHits && (e->frame & 1)) {
        ObjectRecord *member = FighterSearch(f, &f->family->shape);
        if (!member) return;
        member->hitTimer = CLOSE_HIT_TIMER;
        member->flags |= OBJ_HIT;
        StrikeMember(f, member, QUARTER_POWER);
    } else if (e->aiState == RISING_CHARGE) {
        // One hit a charge.
        ObjectRecord *member = FighterSearch(f, &f->family->shape);
        if (!member) return;
        member->hitTimer = CHARGE_HIT_TIMER;
        member->flags |= OBJ_HIT;
        StrikeMember(f, member, HALF_POWER);
        // Read after the blow has landed: a member with the knocked-out flag gets neither the
        // burst nor the throw.
        if (!(member->flags & OBJ_KNOCKED_OUT)) {
            SpawnPool1Object(e, THROW_BURST, 0, -1);
            Throw(e, member);
        }
        // RisingCharge sets this flag once, on entering the charge, so clearing it here stops
        // further hits while the movement runs on.
        e->flags &= ~OBJ_ACTING;
    }
}

static void CloseAttack(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    if (e->busy == 0) {
        PlayAnimation(e, Kind(f).closeAnimation, 0, true);
        e->busy = 1;
        // Replaces the 1 left by ChooseClose with 10 to 19 frames. The busy test keeps this to the
        // first frame; otherwise the timer would be drawn anew each time.
        e->aiTimer = (uint8_t)(GameRandom() % 10 + 10);
    }
    // Closes a quarter of the gap each frame: 80 units become 60, then 45. The shift rounds down,
    // so from below it settles up to 3 raw steps short.
    e->y += (e->parent->y + OVER_QUARRY - e->y) >> 2;
    CountDown(e);
}

// Rise over the floor, charge along the heading for a while, glide out.
static void RisingCharge(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    const HoverStriker &kind = Kind(f);
    int32_t steer = 2 * f->pressure + 40;
    // No step here counts aiTimer down, so the state lasts until the glide sets it to 0. Steps 1
    // and 2 end by height and by frame count.
    switch (e->busy) {
    case 0:
        e->busy = 1;
        PlayAnimation(e, kind.riseAnimation, 0, true);
        e->work92 = 0;
        // Keeps Blow from testing hits during the climb; the flag comes back with the charge
        // animation.
        e->flags &= ~OBJ_ACTING;
        break;
    case 1:
        e->y += RISE;
        // The height is taken from the floor, not from the start of the climb. A striker 45 units
        // up needs 25 frames at 6 units each to reach 195.
        if (e->y >= e->floorHeight + kind.climb * UNIT) {
            e->busy = 2;
            // From here state counts charge frames, so whatever the chooser left in it must go.
            e->state = 0;
            PlayAnimation(e, kind.chargeAnimation, 0, true);
            e->flags |= OBJ_ACTING;
        }
        Steer(f, steer);
        break;
    case 2:
        e->work92 = CHARGE_SPEED;
        // The charger's animation runs up to frame 13 and is put back there whenever it passes it,
        // which holds the pose. The striker's -1 skips this.
        if (kind.chargeHeldAt >= 0 && e->frame > kind.chargeHeldAt) e->frame = kind.chargeHeldAt;
        e->y += (e->parent->y + OVER_QUARRY - e->y) >> 2;
        Steer(f, steer);
        // Counting before the test makes the charge last exactly chargeFrames frames, 33 for the
        // striker and 20 for the charger.
        if (++e->state >= kind.chargeFrames) {
            e->busy = 3;
            e->flags &= ~OBJ_ACTING;
        }
        break;
    default:
        // Loses an eighth of the speed a frame. From 102400 the charger is down to 60025 on the
        // fourth frame and stops there; the striker stops on the seventh at 40213.
        e->work92 -= e->work92 >> 3;
        if ((e->work92 & (int32_t)0xFFFFF000) < kind.endSpeed) e->aiTimer = 0;
        break;
    }
}

// The charger's effect: a pool-1 object at frame 20 of its animation 8,
// sinking to the quarry's height meanwhile.
static void Effect(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    if (e->busy == 0) {
        PlayAnimation(e, 8, 0, false);
        e->work92 = 0;
        e->busy = 1;
    }
    if (e->frame == EFFECT_FRAME) SpawnPool1Object(e, EFFECT_TYPE, 0, -1);
    if (e->flags & OBJ_ANIMATION_DONE) e->aiTimer = 0;
    // Aims at the quarry's own height, without the 20 units the other two attacks add.
    e->y += (e->parent->y - e->y) >> 2;
}

static bool Action(Fighter *f)
{
    switch (f->enemy->aiState) {
    case CLOSE_ATTACK: CloseAttack(f); return true;
    case RISING_CHARGE: RisingCharge(f); return true;
    case EFFECT:
        if (!Kind(f).effect) return false;
        Effect(f);
        return true;
    }
    return false;
}

// Names the same states that Action handles, those in which this code moves y itself. A state
// added to one needs checking in the other.
static bool BobHeld(const Fighter *f)
{
    uint8_t state = f->enemy->aiState;
    return state == CLOSE_ATTACK || state == RISING_CHARGE || (state == EFFECT && Kind(f).effect);
}

static void ChooseClose(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    e->aiState = CLOSE_ATTACK;
    e->aiTimer = 1;
    e->work92 = 0;
    // Shows only until CloseAttack first runs and switches to closeAnimation. OBJ_ACTING is set
    // already here, so Blow may test before that switch.
    PlayAnimation(e, Kind(f).closeEntry, 0, false);
    e->flags |= OBJ_ACTING;
}

static void ChooseCharge(Fighter *f) { ChooseState(f, RISING_CHARGE); }

static void ChooseStrikerCharge(Fighter *f) { ChooseInFront(f, RISING_CHARGE); }

// The roll picks a slice of the band, and a failed condition falls back to another move. Near the
// quarry, a roll of 40 holds if Engaged passes and strafes if not; a roll of 80 charges only if
// SpecialChance agrees.
static void ChooseStriker(Fighter *f, int band)
{
    int32_t r = f->roll;
    switch (band) {
    case FIGHTER_NEAR:
        if (r < 50) {
            if (!Engaged(f)) {
                ChooseStrafe(f);
            } else if (r >= 30) {
                ChooseHold(f);
            } else {
                ChooseClose(f);
            }
        } else if (r >= 70 && SpecialChance(f)) {
            ChooseCharge(f);
        } else {
            ChooseStrafe(f);
        }
        break;
    case FIGHTER_MIDDLE:
        if (r < 20) {
            ChooseStrikerCharge(f);
        } else if (r < 60) {
            ChooseApproach(f, 80);
        } else if (r < 80) {
            ChooseStrafe(f);
        } else {
            ChooseHold(f);
        }
        break;
    default:
        if (r < 60) {
            ChooseApproach(f, 100);
        } else if (r < 75) {
            ChooseStrafe(f);
        } else {
            ChooseTurn(f);
        }
        break;
    }
}

// The charger's strafe and approach take no account of its composure.
static void ChargerStrafe(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    e->aiState = FIGHTER_STRAFE;
    e->aiTimer = (uint8_t)(GameRandom() % 10 + 20);
    // A random heading over the full circle of 4096 steps.
    e->state = (int16_t)(GameRandom() & 0xFFF);
}

static void ChargerApproach(Fighter *f, int16_t limit)
{
    ObjectRecord *e = f->enemy;
    e->aiState = FIGHTER_APPROACH;
    e->state = limit;
    e->aiTimer = (uint8_t)(GameRandom() % 10 + 20);
}

static void ChooseCharger(Fighter *f, int band)
{
    int32_t r = f->roll;
    switch (band) {
    case FIGHTER_NEAR:
        if (r >= 70) {
            ChooseCharge(f);
        } else if (r >= 50) {
            ChargerStrafe(f);
        } else if (OffLine(f)) {
            // The draw still advances the generator, so removing it would change the random
            // numbers that follow.
            ChargerStrafe(f);
        } else if ((GameRandom(), f->distance >= 100)) {   // a draw that decides nothing
            ChargerStrafe(f);
        } else if (r >= 30) {
            ChooseHold(f);
        } else {
            ChooseClose(f);
        }
        break;
    case FIGHTER_MIDDLE:
        // The effect takes both ends of the range, rolls under 10 and from 80 up, so this test
        // must come before the one for under 20.
        if (r < 10 || r >= 80) {
            ChooseState(f, EFFECT);
        } else if (r < 20) {
            ChooseCharge(f);
        } else if (r < 60) {
            ChargerApproach(f, 80);
        } else {
            ChargerStrafe(f);
        }
        break;
    default: ChargerApproach(f, 100); break;
    }
}

// The values are positional and must follow the member order of FighterFamily. Members past the
// end of the list take their defaults.
static const FighterFamily StrikerFamily = {
    3, {0, 60, 80, 100, 0, 100}, 0, 200, {1, 128}, {2, 40}, {1, 50}, 40960, 20480, 0x6000, 0,
    0, 0, 0, 150, false, Blow, Action, ChooseStriker, nullptr, nullptr, {4, 4, 1, 1, 1},
    true, {140, 140, 200, 60, BobHeld, nullptr, nullptr, 100, true}, 600, 0, 0x8882, 0x8882, 0, nullptr, false,
    0, false, nullptr, nullptr, nullptr, nullptr, nullptr, true, false, false, nullptr, nullptr, 0, false, 0x7000,
};

// Runs further than the striker's table in order to reach the final true, so each value before it
// has to be written out.
static const FighterFamily ChargerFamily = {
    3, {0, 80, 100, 150, 0, 150}, 0, 200, {1, 128}, {2, 40}, {1, 50}, 40960, 20480, 0x6000, 0,
    0, 0, 0, 150, false, Blow, Action, ChooseCharger, nullptr, nullptr, {5, 5, 6, 6, 6},
    true, {140, 140, 200, 60, BobHeld, nullptr, nullptr, 100, true}, 800, 0, 0x8882, 0x8882, 0, nullptr, false,
    0, false, nullptr, nullptr, nullptr, nullptr, nullptr, true, false, false, nullptr, nullptr, 0, false, 0x7000,
    false, false, false, false, 0, false, 0, false, false, 0, nullptr, false,
    false, nullptr, false, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr, 0, true,
};

// Any family other than ChargerFamily gets the striker's numbers, so a third family using these
// functions would need its own case.
static const HoverStriker &Kind(const Fighter *f) { return f->family == &ChargerFamily ? Charger : Striker; }

void HoveringStrikerEnemy(ObjectRecord *enemy) { RunFighter(enemy, &StrikerFamily); }
void HoveringChargerEnemy(ObjectRecord *enemy) { RunFighter(enemy, &ChargerFamily); }
