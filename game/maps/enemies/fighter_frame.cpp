// The fighter frame: measurement, animation, blow, state, motion, landing,
// walls and the choice of a new action.
#include <string.h>
#include "console/geometry.h"
#include "field/collision.h"
#include "party/combat.h"
#include "field/field_services.h"
#include "field/grid_queries.h"
#include "base/object_helpers.h"
#include "base/globals.h"
#include "base/objects.h"
#include "base/random.h"
#include "maps/enemies/enemies.h"
#include "maps/enemies/enemy_routines.h"
#include "maps/enemies/fighter.h"
#include "base/pools.h"
#include "objects/shared_helpers.h"
#include "drawing/positional_sound.h"
#include "party/attack_hits.h"

// Runs one fighter for one frame, driven by a table of limits, speeds and optional hooks.
// RunFighter builds a temporary Fighter around the enemy record, measures the quarry, then goes
// through animation, blow, state, motion, collision, landing or wall, and last the choice of an
// action. States and choices talk through the record: aiState names the state, busy its phase (0
// means not yet entered), state a limit, heading or counter, work92 the forward speed. An aiTimer
// of 0 is the signal that the state is over and Choose must pick the next one. The Choose helpers
// are the vocabulary from which family tables build their decisions.
enum { GLOW_TYPE = 189, CHARGE_BYTE = 19 };
enum : uint32_t { LOOPS = OBJ_ANIMATION_LOOPS, DONE = OBJ_ANIMATION_DONE };

// --- Pieces ------------------------------------------------------------------------------------

int32_t Rate(const Fighter *f, PressureRate rate) { return rate.perPressure * f->pressure + rate.base; }

// Angles count 4096 to a turn, and f->angle is the quarry's bearing relative to rotY. At 100 the
// heading gains amount, at 4000 it loses it. The step is not clipped to the angle left, so callers
// stop inside a window to keep from swinging to and fro.
void TurnToward(Fighter *f, int32_t amount)
{
    f->enemy->rotY += (f->angle & 0xFFF) < 2048 ? amount : -amount;
}

// The dead zone is 256 to either side: 256 gives 512 and counts as on line, 257 gives 513 and does
// not; 3840 wraps to 0 and is on line again.
bool OffLine(const Fighter *f) { return ((f->angle + 256) & 0xFFF) > 512; }

void Steer(Fighter *f, int32_t amount)
{
    if (OffLine(f)) TurnToward(f, amount);
}

// The done flag is not touched here; a state that must not see an old one has to clear it, as
// StartSummon does.
void PlayAnimation(ObjectRecord *enemy, int16_t animation, int16_t frame, bool loops)
{
    enemy->animation = animation;
    enemy->frame = frame;
    if (loops) {
        enemy->flags |= LOOPS;
    } else {
        enemy->flags &= ~LOOPS;
    }
}

void CountDown(ObjectRecord *enemy)
{
    // Stopping at 0 keeps the byte from wrapping to 255, which would hide the end of the state
    // from RunFighter.
    if (enemy->aiTimer) enemy->aiTimer--;
}

bool HasPool1Child(const ObjectRecord *enemy)
{
    for (const ObjectRecord &r : Pool1Records) {
        if ((r.flags & OBJ_ACTIVE) && r.parent == enemy) return true;
    }
    return false;
}

// The enemy itself is left out because StartSummon asks about the state it is already in and would
// otherwise find itself.
bool OtherEnemyInState(const ObjectRecord *enemy, uint8_t state)
{
    for (const ObjectRecord &r : EnemyRecords) {
        if (&r != enemy && (r.flags & OBJ_ACTIVE) && r.aiState == state) return true;
    }
    return false;
}

// A hit needs both a returned member and FoundFlag; null means nobody was struck. Only the search
// is done here: hit timer, flags and damage are the caller's work.
ObjectRecord *FighterSearch(Fighter *f, const AttackShape *shape)
{
    ObjectRecord *e = f->enemy;
    PositionRecord at = {e->x, e->y, e->z, e->rotY, 0};
    ObjectRecord *member = FindHitPartyMember(e, &at, shape, 0);
    return member && FoundFlag ? member : nullptr;
}

void ResolveScaled(Fighter *f, ObjectRecord *member, int scale)
{
    // The power is lowered in the kind record only while ResolveAttack runs. It must be put back
    // afterwards, or the next blow would start from the reduced value. A power of 100 becomes 75,
    // 50, 25 or 12; full power matches no branch, and without a kind record the attack goes
    // unscaled.
    int16_t *power = f->kind ? &f->kind->derived[0] : nullptr;   // attack power, +0x30
    int16_t kept = power ? *power : 0;
    if (power && scale == THREE_QUARTERS) *power = (int16_t)(kept - (kept >> 2));
    if (power && scale == HALF_POWER) *power = (int16_t)(kept >> 1);
    if (power && scale == QUARTER_POWER) *power = (int16_t)(kept >> 2);
    if (power && scale == EIGHTH_POWER) *power = (int16_t)(kept >> 3);
    ResolveAttack(f->enemy, member);
    if (power) *power = kept;
}

void StrikeMember(Fighter *f, ObjectRecord *member, int scale)
{
    ResolveScaled(f, member, scale);
    PlaySoundAtRecord(member, ENEMY_BLOW_SOUND, ENEMY_BLOW_PITCH, ENEMY_BLOW_VOLUME);
}

// Pairs with ComboState, whose busy is 1 in the first swing and 2 in the second. The first lands
// at frame 8 of animation 3, the second at the frame and animation passed in.
void ComboBlow(Fighter *f, bool sound, int scale, int16_t secondSwing, int16_t secondHitFrame)
{
    ObjectRecord *e = f->enemy;
    if ((e->animation == 3 && e->frame == 8) || (e->animation == secondSwing && e->frame == secondHitFrame)) {
        ObjectRecord *member = FighterSearch(f, &f->family->shape);
        if (!member) return;
        // The first swing leaves the member open to the second.
        if (e->busy == 1) {
            member->hitTimer = 0;
        } else {
            member->hitTimer = 16;
            member->flags |= OBJ_HIT;
        }
        if (sound) {
            StrikeMember(f, member, scale);
        } else {
            ResolveScaled(f, member, scale);
        }
    }
}

// For callers that have already searched: member must not be null.
void LandBlow(Fighter *f, ObjectRecord *member)
{
    member->hitTimer = 16;
    member->flags |= OBJ_HIT;
    StrikeMember(f, member, FULL_POWER);
}

enum { IMPACT_TYPE = 57 };
enum : int32_t { THROW_SPEED = 0x18000 };

void ThrowingBlow(Fighter *f, const AttackShape *shape, int throwShift)
{
    ObjectRecord *e = f->enemy;
    ObjectRecord *member = FighterSearch(f, shape);
    if (!member) return;
    member->hitTimer = 16;
    member->flags |= OBJ_HIT;
    StrikeMember(f, member, HALF_POWER);
    // Tested after the strike, since the strike itself may knock the member out; such a member is
    // not thrown.
    if (!(member->flags & OBJ_KNOCKED_OUT)) {
        SpawnPool1Object(e, IMPACT_TYPE, 0, -1);
        member->flags |= OBJ_AIRBORNE;
        // throwShift sets how much of the speed is passed on. With work92 at 81920 and a shift of
        // 11 the factor is 40, and a full sine of 4096 gives 163840, twice the speed; a shift of
        // 12 would give the speed itself.
        member->vx = rsin(e->rotY) * (e->work92 >> throwShift);
        member->vy = THROW_SPEED;
        member->vz = rcos(e->rotY) * (e->work92 >> throwShift);
    }
}

// The blow step of a family that brings none of its own. It needs OBJ_ACTING, which ChooseAttack
// and AirStrike set.
void BasicBlowCheck(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    if (!(e->flags & OBJ_ACTING)) return;
    if (e->frame == f->family->hitFrame) {
        EnemyBlowHitStep(e, &f->family->shape);
    }
    if (e->flags & DONE) {
        // A strike that ends in the air leaves the timer alone, so that the jump goes on until it
        // lands.
        if (!(e->flags & OBJ_AIRBORNE)) e->aiTimer = 0;
        e->flags &= ~OBJ_ACTING;
    }
}

bool AirStrike(Fighter *f, int chance)
{
    ObjectRecord *e = f->enemy;
    // Only the first three frames of the animation can turn into a strike. The odds are pressure
    // in chance: pressure 16 with chance 64 accepts draws 0 to 15. The draw comes last, so no
    // random number is spent when the other tests fail; chance must not be 0.
    if (!(e->flags & OBJ_AIRBORNE) || e->frame >= 3 || GameRandom() % chance >= f->pressure) return false;
    PlayAnimation(e, 3, 0, false);
    e->flags |= OBJ_ACTING;
    return true;
}

void SpecialAttack(Fighter *f, int16_t animation, int16_t frame, int16_t type)
{
    ObjectRecord *e = f->enemy;
    if (e->busy == 0) {
        e->busy = 1;
        PlayAnimation(e, animation, 0, false);
        if (f->pressure < 30) e->work92 = 0;   // a bolder one walks on as it throws
        // Leaving here means the frame and done tests first run on the next frame, not against
        // what the previous animation left behind.
        return;
    }
    if (e->frame == frame && type) SpawnPool1Object(e, type, 0, -1);
    if (e->flags & DONE) e->aiTimer = 0;
}

// --- States ------------------------------------------------------------------------------------

// A common state's animation, looping from frame 0; none keeps the one playing.
static void StateAnimation(ObjectRecord *e, int16_t animation)
{
    if (animation >= 0) PlayAnimation(e, animation, 0, true);
}

static void Wait(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    if (e->busy == 0) {
        StateAnimation(e, f->family->animations.wait);
        e->busy = 1;
        e->work92 = 0;
    }
    // e->state is the distance at which the wait is broken off, set by choices such as
    // ChooseNearWait and ChooseFarWait.
    if (f->distance < e->state) {
        e->aiTimer = 0;
    } else {
        e->work92 = 0;
        CountDown(e);
    }
}

// The timer is not counted here: ChooseTurn's 1 holds the state until the quarry is inside the
// window.
static void Turn(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    if (e->busy == 0) {
        StateAnimation(e, f->family->animations.turn);
        e->busy = 1;
    }
    int32_t window = f->family->turnWindow;
    // With a window of 200 and the default end of 400 the turn stops within 200 either side: angle
    // 150 gives 350 and ends it, 300 gives 500 and turns on.
    if (((f->angle + window) & 0xFFF) <= (f->family->turnEnd ? f->family->turnEnd : 400)) {
        e->aiTimer = 0;
    } else {
        TurnToward(f, Rate(f, f->family->turn));
    }
    e->work92 = f->family->turnSpeed;
}

static int32_t SpeedBonus(const Fighter *f) { return f->family->speedBonus ? f->family->speedBonus(f) : 0; }

static void StartApproach(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    StateAnimation(e, f->family->animations.approach);
    e->busy = 1;
    // A family's own speed function replaces the whole sum, bonus included. Otherwise pressure 20
    // on a base of 0x5000 gives 2880 + 20480 = 23360 before the bonus.
    e->work92 = f->family->approachSpeed ? f->family->approachSpeed(f)
                                         : 144 * f->pressure + f->family->approachBase + SpeedBonus(f);
}

// Ends when the timer runs out or the quarry is nearer than e->state, the limit given to
// ChooseApproach. By default entry and first measurement share a frame, and the fighter halts on
// arrival; with approachKeepsSpeed it does neither.
static void Approach(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    bool keepsSpeed = f->family->approachKeepsSpeed;
    if (e->busy == 0 && !keepsSpeed) StartApproach(f);
    if (e->busy == 1) {
        if (f->distance < e->state) {
            e->aiTimer = 0;
            if (!keepsSpeed) e->work92 = 0;
        } else {
            CountDown(e);
            Steer(f, Rate(f, f->family->approachTurn));
        }
    }
    if (e->busy == 0 && keepsSpeed) StartApproach(f);   // measured from the next frame
}

static void Strafe(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    // The running part stands before the entry part, so the first frame only starts the animation
    // and the sideways motion begins on the next.
    if (e->busy == 1) {
        CountDown(e);
        int32_t speed = f->family->strafeSpeed ? f->family->strafeSpeed(f)
                                               : 144 * f->pressure + f->family->strafeBase + SpeedBonus(f);
        // The position is moved directly, so the time multiplier must be applied here. 4096 is
        // full speed; 2048 turns 23360 into 11680.
        int32_t s = f->multiplier * speed >> 12;
        e->x += s * rsin(e->state) >> 12;
        e->z += s * rcos(e->state) >> 12;
        // The drift follows e->state, not the heading. Forward speed has to be zero, or the motion
        // step would add a walk along rotY.
        e->work92 = 0;
        Steer(f, Rate(f, f->family->strafeTurn));
    }
    if (e->busy == 0) {
        StateAnimation(e, f->family->animations.strafe);
        e->busy = 1;
    }
}

static void Jump(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    if (e->busy == 0) {
        // No second jump from the air: the state ends at once and a new action is chosen this
        // frame.
        if (e->flags & OBJ_AIRBORNE) {
            e->aiTimer = 0;
        } else {
            PlayAnimation(e, f->family->jumpAnimation, 0, false);
            // The forward speed stays: the motion carries the jump on
            // along the heading too.
            e->work92 = f->family->jumpSpeed ? f->family->jumpSpeed
                                             : (f->pressure + (f->family->jumpBase ? f->family->jumpBase : 256)) * 64;
            int32_t step = f->multiplier * e->work92 >> 12;
            e->vx += step * rsin(e->state) >> 12;
            e->vz += step * rcos(e->state) >> 12;
            e->vy += f->family->jumpLift ? f->family->jumpLift : 0x1E000;
            e->flags |= OBJ_AIRBORNE;
            e->busy = 1;
        }
    }
    // ChooseJump's timer of 1 is never counted down; the jump lasts until landing clears the
    // airborne flag. The entry above sets that flag first, otherwise a jump would end on the frame
    // it began.
    if (!(e->flags & OBJ_AIRBORNE)) e->aiTimer = 0;
}

static void BackOff(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    if (e->busy == 1) {
        if (f->distance < e->state) {
            e->aiTimer = 0;
        } else {
            CountDown(e);
        }
    }
    // Entry comes after the test, so distance and timer count from the next frame.
    if (e->busy == 0) {
        StateAnimation(e, f->family->animations.backOff);
        e->busy = 1;
        int32_t divisor = f->family->backOffDivisor;
        // A divisor of 0 selects the 144-fold rate instead of a division. With divisor 4 and
        // pressure 20 only 5 is added to the base.
        e->work92 = f->family->backOffSpeed ? f->family->backOffSpeed(f)
                    : (divisor ? f->pressure / divisor : 144 * f->pressure) + f->family->backOffBase;
    }
}

static void Attack(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    // ChooseAttack has already started the animation and set OBJ_ACTING. Waiting for busy 1 keeps
    // a done flag seen on the entry frame from ending the strike here.
    if (e->busy == 1 && (e->flags & DONE)) {
        e->aiTimer = 0;
        e->flags &= ~OBJ_ACTING;
    }
    if (e->busy == 0) {
        e->busy = 1;
        e->flags &= ~LOOPS;
    }
}

// Four phases in busy: 0 starts the charge, 1 counts it down, 2 waits for the release frame, 3
// waits for the release animation to finish. The guard flag covers the charge only, the casting
// flag lasts to the end. Phase 0 calls family->spell unchecked, so a caller must make sure there
// is one.
void FighterCast(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    const FighterFamily *family = f->family;
    switch (e->busy) {
    case 0: {
        if (HasPool1Child(e)) {   // one spell at a time
            e->aiTimer = 0;
            return;
        }
        // Flags left over from a cast that was cut short are cleared and this attempt given up; a
        // later one then starts from a clean state.
        if (e->flags & (FIGHTER_CASTING | OBJ_GUARD)) {
            e->flags &= ~(FIGHTER_CASTING | OBJ_GUARD);
            e->aiTimer = 0;
            return;
        }
        SpawnPool2Object(e, GLOW_TYPE, 0, -1);
        e->busy = 1;
        uint16_t code = family->spell(f);
        // The high byte is the table and the low byte the entry: 0x0207 is entry 7 of table 2.
        e->itemTable = (uint8_t)(code >> 8);
        e->itemEntry = (uint8_t)code;
        const ItemSpellRecord *spell = ItemSpellRecordAt(e->itemTable, e->itemEntry);
        // From here e->state counts the charge. A missing spell record gives 0, so the first count
        // already ends it.
        e->state = spell ? ((const uint8_t *)spell)[CHARGE_BYTE] : 0;
        e->work92 = 0;
        PlayAnimation(e, family->castCharge, 0, true);
        e->flags |= FIGHTER_CASTING | OBJ_GUARD;
        if (!family->castCountsOnEntry) break;
    }
    // fall through: the charge may count from the cast's first frame
    case 1:
        // The count is lowered before the test: a charge of 3 goes 2, 1, 0 and ends on the third
        // count. A family that casts when charged skips the release animation and finishes at
        // once.
        if (--e->state < 1 && family->castsWhenCharged) {
            e->flags &= ~OBJ_GUARD;
            CastItemEffect(e, e->itemTable, e->itemEntry, -1, -1);
            e->busy = 3;
            e->flags &= ~FIGHTER_CASTING;
            e->aiTimer = 0;
        } else if (e->state < 1) {
            e->busy = 2;
            PlayAnimation(e, family->castRelease, 0, false);
            e->flags &= ~OBJ_GUARD;
        }
        break;
    case 2:
        if (e->frame == family->castReleaseFrame) {
            CastItemEffect(e, e->itemTable, e->itemEntry, -1, -1);
            // Moving to phase 3 makes the spell go off once, even if the release frame stays up
            // for several frames.
            e->busy = 3;
        }
        break;
    case 3:
        if (e->flags & DONE) {
            e->flags &= ~FIGHTER_CASTING;
            e->aiTimer = 0;
        }
        break;
    }
}

enum { SUMMON_FRAME = 9, SUMMON_REACH = 1000 };

// Refuses while an earlier child lives or another enemy is in this same state. A refusal leaves
// busy at 0 and the timer at 0, so a new action is chosen the same frame.
bool StartSummon(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    if (HasPool1Child(e) || OtherEnemyInState(e, e->aiState)) {
        e->aiTimer = 0;
        return false;
    }
    PlayAnimation(e, 3, 0, false);
    e->flags &= ~OBJ_ANIMATION_DONE;
    e->busy = 1;
    e->work92 = 0;
    return true;
}

void SummonState(Fighter *f, int16_t type, void (*childGravity)(ObjectRecord *e))
{
    ObjectRecord *e = f->enemy;
    if (e->busy == 0) {
        StartSummon(f);
        return;
    }
    // A quarry at more than 1000 calls the summoning off; at exactly 1000 it goes on.
    if (f->distance > SUMMON_REACH) {
        e->aiTimer = 0;
        return;
    }
    if (e->frame == SUMMON_FRAME) {
        // The summoned object takes its quarry from stoodOn and whatever
        // the gravity word says, both copied from this record.
        int16_t gravity = e->gravity;
        childGravity(e);
        e->stoodOn = e->parent;
        SpawnPool1Object(e, type, 0, -1);
        e->gravity = gravity;
    }
    if (e->flags & OBJ_ANIMATION_DONE) e->aiTimer = 0;
}

// The phases are tested from last to first so that a call takes one step at most. In the other
// order, the done flag of the first swing could end the second in the same call. OBJ_ACTING stays
// set across both swings.
void ComboState(ObjectRecord *e, int16_t secondSwingFrame, int16_t secondSwing)
{
    if (e->busy == 2 && (e->flags & OBJ_ANIMATION_DONE)) {
        e->aiTimer = 0;
        e->flags &= ~OBJ_ACTING;
    }
    if (e->busy == 1 && (e->flags & OBJ_ANIMATION_DONE)) {
        e->busy = 2;
        PlayAnimation(e, secondSwing, secondSwingFrame, false);
    }
    if (e->busy == 0) {
        e->busy = 1;
        PlayAnimation(e, 3, 0, false);
        e->flags |= OBJ_ACTING;
        e->work92 = 0;
    }
}

void RandomTurn(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    if (e->busy == 0) {
        // The target is drawn from 0 to 4095, so the heading is first brought into the same range
        // for the difference to make sense.
        e->rotY &= 0xFFF;
        e->state = (int16_t)(GameRandom() % 4096);
        StateAnimation(e, f->family->animations.wait);
        e->busy = 1;
    }
    // Each frame closes an eighth of the gap: 800 units apart gives a step of 100, then 700 a step
    // of 87.
    e->rotY += (e->state - e->rotY) >> 3;
    if (e->state - e->rotY < 20) {
        // Hands over to the back-off without a choice: the timer of 30 to 49 keeps Choose away,
        // and busy 0 lets BackOff make its own entry.
        e->aiState = FIGHTER_BACK_OFF;
        e->busy = 0;
        e->aiTimer = (uint8_t)(GameRandom() % 20 + 30);
    }
}

static uint8_t CastState(const FighterFamily *family) { return family->castState ? family->castState : FIGHTER_CAST; }

void FighterCommonState(Fighter *f)
{
    // Checked before the switch because a family may give its cast state a number that the switch
    // also knows.
    if (f->enemy->aiState == CastState(f->family)) {
        if (f->family->spell) FighterCast(f);
        return;
    }
    switch (f->enemy->aiState) {
    case FIGHTER_WAIT: Wait(f); break;
    case FIGHTER_TURN: Turn(f); break;
    case FIGHTER_APPROACH: Approach(f); break;
    case FIGHTER_STRAFE: Strafe(f); break;
    case FIGHTER_JUMP: Jump(f); break;
    case FIGHTER_BACK_OFF: BackOff(f); break;
    case FIGHTER_ATTACK: Attack(f); break;
    }
}

// --- Motion, landing and walls -------------------------------------------------------------------

// A fighter that steps down small drops; a landing ends a running move.
// True when it stands on its floor.
static bool StepDown(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    const FighterFamily *family = f->family;
    bool airborne = e->flags & OBJ_AIRBORNE;
    // A walker snaps down to a floor within reach, an airborne fighter must get to the floor
    // itself. With a stepDown of 50, a walker 30 units up is set down.
    int32_t reach = airborne ? 0 : family->stepDown << 12;
    if (e->y - reach <= e->floorHeight && !(e->collision & 0xA000)) {
        e->y = e->floorHeight;
        e->vy = 0;
        e->flags &= ~OBJ_AIRBORNE;
        // A strike still under way keeps its timer on landing, so the blow can play out.
        if (airborne && !(e->flags & OBJ_ACTING) && e->aiTimer) e->aiTimer = 0;
        return true;
    }
    if (!airborne && family->stepDownMarksFall && (!family->stepDownSkipsWall || e->y > e->floorHeight)) {
        e->flags |= OBJ_AIRBORNE;
    }
    return false;
}

// True when the fighter came down this frame (the wall step waits).
static bool Land(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    // With stepDown set, standing on the floor counts as a landing only for families that skip the
    // wall step; the others meet walls every frame.
    if (f->family->stepDown) return StepDown(f) && f->family->stepDownSkipsWall;
    int32_t floor = f->family->hover.floor ? e->*f->family->hover.floor : e->floorHeight;
    if (e->y <= floor && !(e->collision & 0x8000)) {
        // Read before the flag is cleared, since the result depends on whether this frame ended a
        // fall.
        bool wasAirborne = e->flags & OBJ_AIRBORNE;
        e->y = floor;
        e->vy = 0;
        e->flags &= ~OBJ_AIRBORNE;
        return wasAirborne && !f->family->hovering;
    }
    bool floats = f->family->hovering || (f->family->floating && f->family->floating(f));
    // A walker that has left its floor without jumping is marked as falling; hovering and floating
    // fighters are exempt.
    if (!(e->flags & OBJ_AIRBORNE) && e->y > floor && !floats) e->flags |= OBJ_AIRBORNE;
    return false;
}

static uint32_t Walls(const FighterFamily *family, uint32_t given)
{
    return given ? given : family->hovering ? HOVER_WALLS : FIGHTER_WALLS;
}

static bool KeepsOnWall(const Fighter *f)
{
    const FighterFamily *family = f->family;
    if (family->keepsOnWall) return family->keepsOnWall(f);
    uint32_t kept = family->wallKeeps ? family->wallKeeps : 1u << FIGHTER_BACK_OFF;
    // Bit n stands for state n, so state 3 is looked up as 0x8. The bound of 31 keeps the shift
    // within the word.
    return f->enemy->aiState < 31 && (kept & 1u << f->enemy->aiState);
}

static void MeetWall(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    const FighterFamily *family = f->family;
    if (!(e->collision & Walls(family, family->walls))) return;
    if (e->flags & OBJ_AIRBORNE) {   // only walkers are airborne here
        if (family->wallDropsBlow) e->flags &= ~OBJ_ACTING;
        e->work92 = 0;
        e->vx = e->vz = 0;
        // Only x and z go back to the frame's start. The height is kept, so the fall goes on from
        // where it was.
        e->x = f->x, e->z = f->z;
        e->aiState = FIGHTER_WAIT;
        e->aiTimer = 40;
        e->busy = 0;
        e->scaleZ = 4096;
        if (family->airWallEndsAttack) e->flags &= ~OBJ_ACTING;
        if (family->airWall) family->airWall(f);
        return;
    }
    // The reaction replaces everything below, including the return to the old position; it must do
    // what it needs of that itself.
    if (family->wallReaction) {
        family->wallReaction(f);
        return;
    }
    if (!KeepsOnWall(f)) {
        // A state not allowed to go on becomes a back-off of 20 to 59 frames.
        e->aiState = family->backOffState ? family->backOffState : FIGHTER_BACK_OFF;
        e->busy = 0;
        e->state = family->wallBackOffLimit ? family->wallBackOffLimit : 80;
        e->aiTimer = (uint8_t)(GameRandom() % 40 + 20);
    }
    e->flags &= ~OBJ_ACTING;
    e->x = f->x, e->z = f->z;
    // A hovering fighter keeps its new height unless its family says.
    if (!family->hovering || family->wallRestoresHeight) e->y = f->y;
    // Face, slots, collision bits and floor heights describe the spot just returned to. They are
    // restored with the position, or the record would mix two places.
    e->face = f->face;
    memcpy(e->faceSlots, f->faceSlots, sizeof e->faceSlots);
    e->collision = f->collision;
    if (!family->wallLeavesFloors) e->floorHeight = f->floorHeight, e->floor2Height = f->floor2Height;
    // The probe's result gives the side to turn to; 0 favours neither, so a coin decides. With a
    // result of 1 and pressure 20 the heading shifts by 84.
    int32_t r = EnemyProbeSides(e, Walls(family, family->probeWalls));
    if (r == 0) r = GameRandom() % 2 ? 1 : -1;
    e->rotY += r * (f->pressure + 64);
    if (family->onWall) family->onWall(f);
}

// The face stood on belongs to another section of the map (its section
// byte, entry point + 1, when not 0): it stops the fighter like a wall.
static void MarkOtherSection(ObjectRecord *e)
{
    const CollisionFace *face = (const CollisionFace *)e->face;
    // With CurrentEntryPoint at 2, a face of variant 0 or 3 passes and one of variant 4 is marked.
    // RunFighter calls this before MeetWall, which reads the bits.
    if (face && face->variant != 0 && face->variant != CurrentEntryPoint + 1) e->collision |= 0x800;
}

// --- Hovering ----------------------------------------------------------------------------------

enum { UNIT = 4096 };

// First frame: the base height is where it was placed; a variant word of
// 10 or more is a low flyer's (10 taken off).
static void SetUpHover(ObjectRecord *e, const FighterHover &hover, bool keepsBase)
{
    if (keepsBase) e->work72 = e->y;
    if (hover.alwaysHigh) {
        e->flags |= HIGH_FLYER;
    } else if (e->work22 < 10) {
        e->flags |= HIGH_FLYER;
    } else {
        // A word of 12 becomes 2, which would count as a high flyer on a second run. That is why
        // this runs once, under workByte.
        e->work22 -= 10;
        e->flags &= ~HIGH_FLYER;
    }
}

static void Bob(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    const FighterHover &hover = f->family->hover;
    bool high = e->flags & HIGH_FLYER;
    if (!hover.held || !hover.held(f)) {
        // The bob's phase advances by a partly random step and wraps at 4096, so that fighters
        // don't rise and fall in time.
        e->work20 = (int16_t)((e->work20 + GameRandom() % (hover.stepSpread ? hover.stepSpread : 50) + hover.step) & 0xFFF);
        int32_t base = high ? e->work72 : hover.floor ? e->*hover.floor : e->floorHeight;
        int32_t height = (high ? hover.highFlyerHeight : hover.height) * UNIT;
        // rsin reaches 4096, one unit, so an amplitude of 60 swings 60 units either way. Only an
        // eighth of the gap is closed per frame, which smooths changes of floor.
        e->y += (base + rsin(e->work20) * hover.amplitude + height - e->y) >> 3;
    }
    if (high) {
        // Down or up with the quarry whenever it stands on its floor.
        const ObjectRecord *q = e->parent;
        int32_t floor = q->*(hover.quarryFloor ? hover.quarryFloor : &ObjectRecord::floor2Height);
        // Compared in whole units, so a fraction does not matter. A jumping quarry fails the test
        // and does not pull the base height up.
        if (q->y >> 12 == floor >> 12) e->work72 = floor;
    }
}

// --- The choice ---------------------------------------------------------------------------------

bool WithinCone(const Fighter *f, int32_t half) { return ((f->angle + half) & 0xFFF) <= 2 * half; }

bool Engaged(Fighter *f)
{
    // Higher pressure narrows the cone and shortens the reach. At pressure 20 composure is 44: the
    // cone is 432 to each side and the limit 100 to 188, drawn anew at each call. At composure 0
    // the limit is exactly 100.
    return WithinCone(f, 4 * f->composure + 256) && f->distance < GameRandom() % (2 * f->composure + 1) + 100;
}

// True up to a quarter turn either side: angles 0 to 1023 and 3072 to 4095.
bool InFront(const Fighter *f) { return ((f->angle + 1024) & 0xFFF) < 2048; }

// Passes on high rolls only. At pressure 20 the bound is 20, so rolls 81 to 99 pass.
bool SpecialChance(const Fighter *f) { return 100 - f->roll < (f->pressure >> 1) + 10; }

void ChooseState(Fighter *f, uint8_t state)
{
    f->enemy->aiState = state;
    // A timer of 1 only keeps Choose from running again; the state must set its own time or end
    // itself by writing 0.
    f->enemy->aiTimer = 1;
    f->enemy->busy = 0;
}

// Leaves busy alone; Choose has normally cleared it, unless the family sets choiceKeepsBusy.
void ChooseTurn(Fighter *f)
{
    f->enemy->aiState = FIGHTER_TURN;
    f->enemy->aiTimer = 1;
}

void ChooseBlowStance(Fighter *f, uint8_t state)
{
    ObjectRecord *e = f->enemy;
    e->aiState = state;
    e->aiTimer = 1;
    e->work92 = 0;
    PlayAnimation(e, 3, 0, false);
}

void ChooseAttack(Fighter *f)
{
    ChooseBlowStance(f, FIGHTER_ATTACK);
    f->enemy->flags |= OBJ_ACTING;
}

void EndStateWhenHalted(Fighter *f, uint8_t state)
{
    if (f->enemy->aiState != state) return;
    f->enemy->aiState = FIGHTER_WAIT;
    // States and choices do not run while the multiplier is 0, so the 1 is kept until the fighter
    // moves again, and then makes a short wait.
    f->enemy->aiTimer = 1;
}

void ChooseNearWait(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    e->aiState = FIGHTER_WAIT;
    e->state = 80;
    // At composure 44 this is 42 to 81 frames.
    e->aiTimer = (uint8_t)(GameRandom() % 40 + (f->composure >> 1) + 20);
}

void ChooseStrafe(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    e->aiState = FIGHTER_STRAFE;
    e->busy = 0;
    e->aiTimer = (uint8_t)(GameRandom() % 10 + (f->composure >> 1) + 20);
    e->state = (int16_t)(GameRandom() % 4096);
}

void ChooseJump(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    e->aiState = FIGHTER_JUMP;
    e->aiTimer = 1;
    e->state = (int16_t)GameRandom();
    e->busy = 0;
}

void ChooseApproach(Fighter *f, int16_t limit)
{
    ObjectRecord *e = f->enemy;
    e->aiState = FIGHTER_APPROACH;
    e->state = limit;
    e->aiTimer = (uint8_t)(GameRandom() % 10 + (f->composure >> 1) + 20);
}

void ChooseFarWait(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    e->aiState = FIGHTER_WAIT;
    e->busy = 0;
    e->aiTimer = (uint8_t)(GameRandom() % 10 + (f->composure >> 2));
    // A bolder fighter breaks off its wait from farther away: pressure 20 gives 120.
    e->state = (int16_t)(2 * f->pressure + 80);
}

void ChooseHold(Fighter *f)
{
    f->enemy->aiState = FIGHTER_WAIT;
    // A draw of 0 is allowed: CountDown leaves it there and Choose runs again on the next frame.
    f->enemy->aiTimer = (uint8_t)(GameRandom() % 40);
}

void ChooseShortHold(Fighter *f)
{
    f->enemy->aiState = FIGHTER_WAIT;
    f->enemy->aiTimer = (uint8_t)(GameRandom() % 10 + f->composure / 4);
}

int16_t HeadingAround(Fighter *f, int32_t offset)
{
    int32_t spread = (f->pressure + 128) * 16;
    // rotY plus angle points at the quarry, so offset 0 heads for it and 2048 away from it. At
    // pressure 20 the spread is 148 * 16 = 2368, up to 1184 either side.
    return (int16_t)(f->enemy->rotY + f->angle + offset + GameRandom() % spread - spread / 2);
}

void ChooseStrafeAround(Fighter *f, int32_t offset)
{
    ObjectRecord *e = f->enemy;
    e->aiState = FIGHTER_STRAFE;
    e->aiTimer = (uint8_t)(GameRandom() % 10 + (f->composure >> 1) + 20);
    e->state = HeadingAround(f, offset);
}

void ChooseHoverFar(Fighter *f)
{
    int32_t r = f->roll;
    if (r < 50) {
        // The share of approaches grows with pressure: at 10 rolls below 30 approach, from 20 on
        // the wait is no longer reached.
        if (r < 2 * f->pressure + 10) {
            ChooseApproach(f, 100);
        } else {
            ChooseFarWait(f);
        }
    } else if (r < 75) {
        ChooseStrafe(f);
    }
}

// The near band's low rolls: a turn unless engaged, a blow under 30,
// else `close`.
static void ChooseBlowOr(Fighter *f, FighterAction close)
{
    if (!Engaged(f)) {
        ChooseTurn(f);
    } else if (f->roll < 30) {
        ChooseAttack(f);
    } else {
        close(f);
    }
}

void ChooseHoverNear(Fighter *f, FighterAction high)
{
    int32_t r = f->roll;
    if (r < 50) {
        ChooseBlowOr(f, ChooseHold);
    } else if (r < 70) {
        ChooseStrafe(f);
    } else {
        high(f);
    }
}

void ChooseInFront(Fighter *f, uint8_t state)
{
    if (InFront(f)) {
        ChooseState(f, state);
    } else {
        ChooseTurn(f);
    }
}

void ChooseNear(Fighter *f, FighterAction close, FighterAction leap, FighterAction other)
{
    int32_t r = f->roll;
    if (r < 50) {
        // Rolls 60 to 69 leap only when the quarry is farther than pressure + 100; closer in they
        // fall to the last branch.
        ChooseBlowOr(f, close);
    } else if (r >= 60 && r < 70 && f->distance > f->pressure + 100) {
        leap(f);
    } else {
        other(f);
    }
}

void ChooseFarLow(Fighter *f)
{
    // ChooseFar passes only rolls below 30, so from pressure 10 on (2 * 10 + 10 = 30) this
    // approaches every time.
    if (f->roll < 2 * f->pressure + 10) {
        ChooseApproach(f, 100);
    } else {
        ChooseFarWait(f);
    }
}

// The tables fill in two slots, rolls below 30 and 60 to 79; family E puts its charge in the
// second. A roll of -1, from a family that takes none, lands in the first.
void ChooseFar(Fighter *f, FighterAction low, FighterAction high)
{
    int32_t r = f->roll;
    if (r < 30) {
        low(f);
    } else if (r < 40) {
        ChooseStrafe(f);
    } else if (r < 60) {
        ChooseTurn(f);
    } else if (r < 80) {
        high(f);
    } else {
        ChooseJump(f);
    }
}

// Passes made by the latest Choose; 1 when it settled at once.
int32_t FighterChoiceRounds;

// A table may ask to choose again: the whole step repeats, measurement and
// roll, until it settles.
static void Choose(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    const ObjectRecord *t = e->parent;
    FighterChoiceRounds = 0;
    do {
        FighterChoiceRounds++;
        // Cleared on each pass, so a table must ask again every time it wants another round.
        f->chooseAgain = false;
        // Measured afresh, because motion and collision have moved the fighter since the frame's
        // first reading. Height is left out here, for walkers too.
        int32_t dx = (t->x - e->x) >> 12, dz = (t->z - e->z) >> 12;
        f->distance = SquareRoot0((uint32_t)(dx * dx + dz * dz));
        f->angle = (ratan2(dx, dz) - e->rotY) & 0xFFF;
        if (!f->family->choiceKeepsBusy) e->busy = 0;
        int32_t farLimit = f->family->farLimit ? f->family->farLimit : 600;
        // Both limits are exclusive: with the default, 599 is middle and 600 is far.
        int band = f->distance < f->family->nearLimit ? FIGHTER_NEAR
                   : f->distance < farLimit          ? FIGHTER_MIDDLE
                                                     : FIGHTER_FAR;
        f->roll = band == FIGHTER_FAR && f->family->farTakesNoRoll ? -1 : GameRandom() % 100;
        f->family->choose(f, band);
    } while (f->chooseAgain);
}

// --- The frame ---------------------------------------------------------------------------------

void RunFighter(ObjectRecord *enemy, const FighterFamily *family)
{
    Fighter f = {};
    f.enemy = enemy;
    f.family = family;
    f.roll = -1;
    // workByte marks the set-up as done. A family that keeps its placed quarry skips the whole
    // block, hover set-up included.
    if (enemy->workByte == 0 && !family->keepsPlacedQuarry) {
        enemy->workByte = 1;
        if (family->firstFrame) family->firstFrame(&f);
        ChooseEnemyTarget(enemy, family->targetMode ? family->targetMode(&f) : family->targeting);
        if (family->hovering && !family->noHighFlyer) SetUpHover(enemy, family->hover, !family->ownHover);
    }
    if (family->frameStart) family->frameStart(&f);
    // The place to return to if a wall is met. Taken after frameStart, so whatever that hook
    // changes is part of it, and before anything here moves the fighter.
    f.x = enemy->x, f.y = enemy->y, f.z = enemy->z;
    f.heading = enemy->rotY;
    f.face = enemy->face;
    memcpy(f.faceSlots, enemy->faceSlots, sizeof f.faceSlots);
    f.collision = (uint16_t)enemy->collision;
    f.floorHeight = enemy->floorHeight, f.floor2Height = enemy->floor2Height;
    if (family->hovering) enemy->flags &= ~OBJ_AIRBORNE;

    GetActorRecords(enemy, &f.combat, &f.entry, &f.kind);
    // A readings hook that returns true has filled in the measurements itself.
    if (!family->readings || !family->readings(&f)) {
        int32_t distance;
        GetTargetVector(enemy, &f.pressure, &distance, &f.angle, &f.multiplier, &f.status);
        // Hovering fighters measure in the plane, walkers with the height.
        const ObjectRecord *t = enemy->parent;
        int32_t dx = (t->x - enemy->x) >> 12, dy = (t->y - enemy->y) >> 12, dz = (t->z - enemy->z) >> 12;
        if (family->hovering) dy = 0;
        f.distance = family->keepsTargetDistance ? distance : SquareRoot0((uint32_t)(dx * dx + dy * dy + dz * dz));
    }
    if (family->afterTargetVector) family->afterTargetVector(&f);
    // Computed after the hook above, so a pressure changed there counts.
    f.composure = 64 - f.pressure;
    if (!family->keepsGuardFlags) EnemyCancelGuardFlags(enemy, f.status);

    // At 0 the fighter is halted: no animation, blow or state, yet motion and collision below
    // still run.
    if (f.multiplier != 0) {
        EnemyAnimate(enemy);
        if (family->guardsInState5) {
            if (enemy->aiState == FIGHTER_GUARD) {
                enemy->flags |= OBJ_GUARDING;
            } else {
                enemy->flags &= ~OBJ_GUARDING;
            }
        }
        // The blow comes after the animation step and before the state, so it sees the new frame
        // together with the phase that frame belongs to; ComboBlow relies on this to tell its
        // swings apart.
        if (family->blow) {
            family->blow(&f);
        } else {
            BasicBlowCheck(&f);
        }
        // An action returns true for a state it has handled; otherwise the common states get it.
        if (!family->action || !family->action(&f)) FighterCommonState(&f);
        if (family->afterAction) family->afterAction(&f);
        if (family->ownHover) {
            family->ownHover(&f);
        } else if (family->hovering) {
            Bob(&f);
        }
    }
    if (family->motion) {
        family->motion(&f);
    } else if (family->hovering) {
        EnemyMoveStep(enemy, f.multiplier);
    } else {
        EnemyMoveStepGravity(enemy, f.multiplier);
    }
    ResolveGroundCollision(enemy);
    if (family->afterCollision) family->afterCollision(&f);
    uint32_t cleared = family->collisionCleared ? family->collisionCleared : 0x300;
    // For a hovering fighter the family's bits are added to the fixed ones, while for a walker
    // they replace the default of 0x300.
    if (family->hovering) cleared = 0x700 | (enemy->flags & HIGH_FLYER ? 0x20002000u : 0) | family->collisionCleared;
    enemy->collision &= ~cleared;
    if (family->sectionWalls) MarkOtherSection(enemy);
    if (family->hoversFree) {
        enemy->vy = 0;
        MeetWall(&f);
    } else if (!Land(&f)) {
        MeetWall(&f);
    }
    EnemyResetOnHitTimer10(enemy);
    if (f.multiplier == 0) {
        // A halted fighter must not turn, so a heading changed by the wall step is undone.
        // Returning here also holds back the choice.
        enemy->rotY = f.heading;
        if (family->halted) family->halted(&f);
        return;
    }
    if (enemy->aiTimer == 0) Choose(&f);
    // Runs after the choice, so the hook sees the newly picked state before its first frame.
    if (family->watch) family->watch(&f);
}
