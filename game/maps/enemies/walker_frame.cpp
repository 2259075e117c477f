// The walking frame: animation, action, motion, ground contact and the
// decision, the AI movement states the walkers share, the spell-cast
// sequence and the decisions' pieces.
#include "console/geometry.h"
#include "field/collision.h"
#include "field/field_services.h"
#include "base/pools.h"
#include "base/random.h"
#include "party/combat.h"
#include "maps/enemies/enemies.h"
#include "maps/enemies/movers.h"

// Runs one frame of a walking enemy, with the differences between enemies supplied by a
// WalkerFamily table. RunWalker measures the quarry, animates, runs a single action (blow, spell,
// stand-off, pounce chance or movement state), then moves the enemy and resolves its contacts.
// When aiTimer is 0 and nothing holds the enemy, Decide picks the next action from the family's
// distance bands. The choice lives in aiState, aiTimer and state, whose meaning depends on the
// action under way.
enum { GLOW_TYPE = 189, CAST_TIME_BYTE = 19, CAST_ANIMATION = 5, CAST_FRAME = 7, CLOSE = 300 };
enum : uint32_t { CAST_CANCEL = 0x400003E8u };

// The cast holds only for a Mover filled by RunWalker. Helpers shared with enemies on another
// frame, such as ChooseWalkerState, must not call this.
static const WalkerFamily *FamilyOf(const Mover *m) { return (const WalkerFamily *)m->family; }

// With perPressure 1 and base 32, pressure 64 gives a rate of 96.
static int32_t RateOf(const Mover *m, MoverRate rate) { return rate.perPressure * m->pressure + rate.base; }

void CountDownTimer(ObjectRecord *enemy)
{
    // Stops at 0, which RunWalker reads as time to decide; a further decrement would wrap the byte
    // to 255.
    if (enemy->aiTimer) enemy->aiTimer--;
}

// --- The movement states -------------------------------------------------------------------------

static void Wander(Mover *m)
{
    ObjectRecord *e = m->enemy;
    const WalkerFamily *family = FamilyOf(m);
    int32_t v = (m->pressure + family->wanderSpeedBase) * 128;
    if (family->wander == WANDER_STEER) {
        e->work92 = v;
        SteerToward(e, e->state, (m->pressure >> 1) + 32);
        return;
    }
    // A drifting walker keeps the work92 it had; the remaining kinds clear it, as they are moved
    // directly below.
    if (family->wander != WANDER_DRIFT) e->work92 = 0;
    // The chance is pressure / 16 in 100 per frame: pressure 160 gives 10. The number is drawn for
    // hopping families only, so reordering the tests would shift the random sequence.
    if (family->wander == WANDER_HOP && GameRandom() % 100 < (m->pressure >> 4)) {
        Impulse(e, e->state, (m->pressure + 320) * 128);
        e->vy = 81920;
        e->flags |= OBJ_AIRBORNE;
        return;
    }
    // The multiplier is a fraction of 4096, so 2048 halves the speed. A fixed wanderSpeed replaces
    // the result afterwards and is not scaled.
    if (family->wander == WANDER_SCALED) v = m->multiplier * v >> 12;
    if (family->wanderSpeed) v = family->wanderSpeed;
    e->x += rsin(e->state) * v >> 12;
    e->z += rcos(e->state) * v >> 12;
    // The walker moves along the heading in state while its body turns toward the quarry.
    TurnBy(e, m->angle, RateOf(m, family->wanderTurn));
}

static void MovementState(Mover *m)
{
    ObjectRecord *e = m->enemy;
    const WalkerFamily *family = FamilyOf(m);
    switch (e->aiState) {
    case 0:
        SetAnimation(e, 0);
        // A close quarry ends the idling early: with aiTimer 0, RunWalker can decide again in this
        // same frame.
        if (m->distance < CLOSE) {
            e->aiTimer = 0;
        } else {
            CountDownTimer(e);
            e->work92 = 0;
        }
        break;
    case 1:
        SetAnimation(e, 1);
        // The timer is not counted here; the turn lasts until TurnBy reports that it is done.
        if (TurnBy(e, m->angle, RateOf(m, family->turn))) e->aiTimer = 0;
        e->work92 = 0;
        break;
    case 2:
        SetAnimation(e, 1);
        // For an advance, state holds the distance at which to stop.
        if (m->distance < e->state) {
            e->aiTimer = 0;
        } else {
            CountDownTimer(e);
            TurnBy(e, m->angle, RateOf(m, family->advanceTurn));
            e->work92 = family->advanceSpeed ? family->advanceSpeed : (m->pressure + family->advanceSpeedBase) * 128;
        }
        break;
    case 3:
        // The timer does not run down on this path, so a family without a wander must not have
        // state 3 among its decisions.
        if (family->wander == WANDER_NONE) break;
        CountDownTimer(e);
        SetAnimation(e, 1);
        Wander(m);
        break;
    }
}

// --- The spell sequence ---------------------------------------------------------------------------

void StartSpell(Mover *m)
{
    ObjectRecord *e = m->enemy;
    PlayAnimationOnce(e, 4);
    e->state = 3;
    e->flags |= OBJ_ANIMATION_LOOPS | MOVER_CASTING;
}

static void SpellStep(Mover *m)
{
    ObjectRecord *e = m->enemy;
    if (m->status & CAST_CANCEL) {
        e->flags &= ~MOVER_CASTING;
        e->aiTimer = 0;
        return;
    }
    switch (e->state) {
    case 3: {
        SpawnPool2Object(e, GLOW_TYPE, 0, 0);
        // A spell set outside the table reads set (n AND 3).
        uint16_t spell = FamilyOf(m)->spells[e->work20 & 3][GameRandom() % 3];
        // The high byte is the table and the low byte the entry: 0x0305 means table 3, entry 5.
        e->itemTable = (uint8_t)(spell >> 8);
        e->itemEntry = (uint8_t)spell;
        const ItemSpellRecord *record = ItemSpellRecordAt(e->itemTable, e->itemEntry);
        e->aiTimer = record ? ((const uint8_t *)record)[CAST_TIME_BYTE] : 0;
        e->state = 2;
        e->work92 = 0;
        break;
    }
    case 2:
        if (--e->aiTimer == 0) e->state = 1;   // a byte: 0 winds up for 256 frames
        TurnBy(e, m->angle, 4 * m->pressure + 50);
        break;
    case 1: {
        const WalkerFamily *family = FamilyOf(m);
        // A castAnimation of 0 selects the default animation and the default frame together;
        // castFrame counts only beside a castAnimation.
        int16_t release = family->castAnimation ? family->castAnimation : (int16_t)CAST_ANIMATION;
        // The first pass starts the release animation, and later passes wait for its casting
        // frame. State 0 then prevents a second cast.
        if (e->animation != release) {
            PlayAnimationOnce(e, release);
            e->flags &= ~OBJ_GUARD;
        } else if (e->frame == (family->castAnimation ? family->castFrame : CAST_FRAME)) {
            CastItemEffect(e, e->itemTable, e->itemEntry, -1, -1);
            e->state = 0;
        }
        break;
    }
    default:
        // Clears the bit that routes RunWalker here. The wind-up left aiTimer at 0, so no further
        // wait is set.
        if (e->flags & OBJ_ANIMATION_DONE) e->flags &= ~0x800u;
        break;
    }
}

// --- Blows and decisions ---------------------------------------------------------------------------

void StartBlow(Mover *m, uint8_t kind, int16_t animation)
{
    ObjectRecord *e = m->enemy;
    e->flags |= OBJ_ACTING;
    PlayAnimationOnce(e, animation);
    // During a blow aiState holds the blow's kind, replacing the movement state's number.
    e->aiState = kind;
    e->work92 = 0;
}

bool InReach(Mover *m, int32_t reach)
{
    int32_t b = m->boldness;
    // Boldness 64 allows a bearing of 512 and adds 0 to 128 to the reach. The + 1 keeps the
    // modulus from being 0 at boldness 0, and nothing is drawn when the facing test fails.
    return FacingWithin(m->bearing, 4 * b + 256) && m->planar < GameRandom() % (2 * b + 1) + reach;
}

void EndBlowOnGround(ObjectRecord *enemy)
{
    if (!(enemy->flags & OBJ_AIRBORNE) && (enemy->flags & OBJ_ANIMATION_DONE)) {
        enemy->flags &= ~OBJ_ACTING;
        enemy->aiTimer = 0;
    }
}

void BlowBetween(Mover *m, const AttackShape *shape, int16_t first, int16_t last)
{
    if (m->enemy->frame >= first && m->enemy->frame <= last) EnemyBlowHitStep(m->enemy, shape);
}

void PounceChance(Mover *m)
{
    // Rolled on each airborne frame without a blow: pressure 100 gives 25 in 100.
    if (GameRandom() % 100 < (m->pressure >> 2)) StartBlow(m, 0, 3);
}

// Boldness 40 gives 40 to 49 frames. The result is stored in a byte, so a boldness above 453 could
// wrap it.
static int32_t WalkerDuration(const Mover *m) { return GameRandom() % 10 + (m->boldness >> 1) + 20; }

static int32_t HeadingToward(const Mover *m)
{
    // Pressure 0 scatters the heading from -1024 to +1023 around the quarry; pressure 128 covers
    // the whole circle.
    int32_t w = 16 * (m->pressure + 128);
    return m->enemy->rotY + m->bearing + GameRandom() % w - w / 2;
}

void ChooseWalkerState(Mover *m, uint8_t state, int32_t timer, int32_t param)
{
    m->enemy->aiState = state;
    m->enemy->aiTimer = (uint8_t)timer;
    m->enemy->state = (int16_t)param;
}

void ChooseIdle(Mover *m) { ChooseWalkerState(m, 0, WalkerDuration(m), m->enemy->state); }
void ChooseTurnState(Mover *m) { ChooseWalkerState(m, 1, 1, m->enemy->state); }
void ChooseAdvance(Mover *m, int16_t stop) { ChooseWalkerState(m, 2, WalkerDuration(m), stop); }
void ChooseAdvance100(Mover *m) { ChooseAdvance(m, 100); }

// The duration is drawn before the heading.
void ChooseWanderToward(Mover *m)
{
    int32_t timer = WalkerDuration(m);
    ChooseWalkerState(m, 3, timer, HeadingToward(m));
}

void ChooseWanderAway(Mover *m)
{
    int32_t timer = WalkerDuration(m);
    ChooseWalkerState(m, 3, timer, HeadingToward(m) + 2048);
}

void ChooseWanderRandom(Mover *m)
{
    int32_t timer = WalkerDuration(m);
    ChooseWalkerState(m, 3, timer, (int16_t)GameRandom());
}

static void Decide(Mover *m)
{
    MeasureForDecision(m);
    m->roll = GameRandom() % 100;
    // Bands run from far to near, and the last must start at 0 to stop the search. Row limits are
    // cumulative, and the first one above the roll wins: with limits 60, 80 and 100, a roll of 65
    // takes the second row.
    const WalkerBand *band = FamilyOf(m)->decisions;
    while (m->planar < band->from) band++;
    for (const WalkerRow &row : band->rows) {
        if (m->roll < row.below + (row.halfPressure ? m->pressure >> 1 : 0)) {
            row.choose(m);
            return;
        }
    }
}

// --- The frame -------------------------------------------------------------------------------------

void RunWalker(ObjectRecord *enemy, const WalkerFamily *family)
{
    Mover m;
    MeasureQuarry(&m, enemy, family);
    // A multiplier of 0 skips animation, action and decision, but motion and contact below still
    // run.
    if (m.multiplier != 0) {
        EnemyAnimate(enemy);
        if ((enemy->flags & OBJ_ACTING) && (m.status & 0x10)) {
            enemy->flags &= ~OBJ_ACTING;   // the blow, and a latch, cancelled
            enemy->aiTimer = 0;
            // Cleared before the motion step, so LatchedMotion no longer carries the enemy along
            // in this frame.
            if (family->latches) enemy->spriteFrame &= ~1;
        } else if (enemy->flags & OBJ_ACTING) {
            family->blow(&m);
        } else if (enemy->flags & 0x800) {
            if (family->spells) SpellStep(&m);
        } else if (enemy->flags & MOVER_STAND_OFF) {
            if (family->standOff) family->standOff(&m);
        } else if (enemy->flags & OBJ_AIRBORNE) {
            if (family->pounces) PounceChance(&m);
        } else if (!family->state || !family->state(&m)) {
            MovementState(&m);
        }
    }
    if (family->gravity) enemy->gravity = family->gravity;
    // A latched enemy is placed relative to its quarry instead of taking its own move step.
    // Collision follows either way, so that the contact code works from the new position.
    if (!family->latches || !LatchedMotion(&m)) EnemyMoveStepGravity(enemy, m.multiplier);
    ResolveGroundCollision(enemy);
    if (family->latches) {
        // Called without a null test: a family that latches must supply a contact routine.
        family->contact(&m);
        LatchReaction(&m);
    } else {
        EnemyGroundContact(enemy);
        EnemyReactToBlockB(enemy, m.combat);
    }
    // Deciding comes last, so a chosen state or blow first acts in the next frame.
    if (m.multiplier != 0 && !(enemy->flags & ENEMY_BUSY_OR_AIRBORNE) && enemy->aiTimer == 0 &&
        !(family->latches && Latched(enemy))) {
        Decide(&m);
    }
}
