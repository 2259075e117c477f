// Family R: a hovering caster of area 5 whose colour pulses with its bob,
// that swells while it side-steps away and casts from a weighted list;
// and the pieces it shares with the rammer, family P.
#include <stdlib.h>
#include "base/random.h"
#include "console/geometry.h"
#include "maps/enemies/enemies.h"
#include "maps/enemies/enemy_routines.h"
#include "maps/enemies/fighter.h"

enum { HIT_FRAME = 4, HEADING_TURN = 9, SPELL_CHOICES = 17 };
enum : int32_t { UNIT = 4096, HEADING_CLOSE = 50 };
enum : uint32_t { SHADOWLESS = OBJ_NO_SHADOW };

// --- The pieces R and P share --------------------------------------------------------------------

void SwellingStrafe(Fighter *f, int32_t swell)
{
    ObjectRecord *e = f->enemy;
    int16_t animation = f->family->animations.strafe;
    if (e->busy == 0) {
        PlayAnimation(e, animation, 0, true);
        e->busy = 1;
        e->work20 = (int16_t)((GameRandom() % 20 + f->pressure + swell) << 4);
        return;
    }
    e->animation = animation;
    CountDown(e);
    int32_t s = f->multiplier * ((f->pressure + 112) << 8) >> 12;
    e->x += s * rsin(e->state) >> 12;
    e->z += s * rcos(e->state) >> 12;
    e->work92 = 0;
    Steer(f, 2 * f->pressure + 50);
    e->work20 = (int16_t)(e->work20 - (e->work20 >> 3));
    if (e->work20 < 5) e->aiTimer = 0;
    e->scaleZ = (int16_t)(e->work20 + 4096);
}

void TurnToHeading(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    if (e->busy == 0) {
        PlayAnimation(e, 0, 0, true);
        e->busy = 1;
    }
    e->work92 = 0;
    e->rotY += (e->state - e->rotY) >> 3;
    if (abs(e->state - e->rotY) <= HEADING_CLOSE) e->aiTimer = 0;
}

void HoverStep(Fighter *f, int32_t step, int32_t height)
{
    ObjectRecord *e = f->enemy;
    e->work20 = (int16_t)((e->work20 + step) & 0xFFF);
    int32_t base = e->flags & HIGH_FLYER ? e->work72 : e->floorHeight;
    e->y += (base + rsin(e->work20) * 60 + height * UNIT - e->y) >> 3;
}

// A heading within ±(P + 128) × 8 of straight away from the quarry; the
// timer drawn first.
void ChooseAway(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    e->aiState = FIGHTER_STRAFE;
    e->aiTimer = (uint8_t)(GameRandom() % 10 + (f->composure >> 1) + 20);
    int32_t w = (f->pressure + 128) * 16;
    e->state = (int16_t)(e->rotY + f->angle + 2048 + (int32_t)(GameRandom() % w) - w / 2);
}

// The heading is never read by the turn.
void ChooseTurnAnywhere(Fighter *f)
{
    ChooseTurn(f);
    f->enemy->state = (int16_t)(GameRandom() & 4095);
}

void ChooseSwellingFar(Fighter *f)
{
    int32_t r = f->roll;
    if (r < 50) {
        ChooseHoverFar(f);
    } else if (r < 70) {
        ChooseAway(f);
    } else if (r < 90) {
        ChooseTurn(f);
    } else {
        ChooseTurnAnywhere(f);
    }
}

void ChooseHoverHold(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    e->aiState = FIGHTER_WAIT;
    e->aiTimer = (uint8_t)((f->composure >> 1) + 10);
    e->state = (int16_t)(2 * f->pressure + 80);
}

// --- Family R -------------------------------------------------------------------------------------

// Eight each of 0x0006 and 0x0208 in turn, then 0x0018 once.
static const uint16_t Spells[SPELL_CHOICES] = {
    0x0006, 0x0208, 0x0006, 0x0208, 0x0006, 0x0208, 0x0006, 0x0208, 0x0006,
    0x0208, 0x0006, 0x0208, 0x0006, 0x0208, 0x0006, 0x0208, 0x0018,
};

// Variant 0 takes one of the first two, variant 1 any of the list.
static uint16_t PickSpell(Fighter *f)
{
    return f->enemy->work22 == 0 ? Spells[GameRandom() & 1] : Spells[GameRandom() % SPELL_CHOICES];
}

static bool HasSpellList(const ObjectRecord *e) { return e->work22 == 0 || e->work22 == 1; }

static void FrameStart(Fighter *f) { f->enemy->flags |= SHADOWLESS; }

// Nothing of R's own sets the action flag; the blow is there for a flag
// left set from outside.
static void Blow(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    if ((e->flags & OBJ_ACTING) && e->frame == HIT_FRAME) EnemyBlowHitStep(e, &f->family->shape);
}

static bool Action(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    switch (e->aiState) {
    case FIGHTER_STRAFE: SwellingStrafe(f, 5); return true;
    case HEADING_TURN: TurnToHeading(f); return true;
    case FIGHTER_CAST:
        // A variant word without a list casts nothing; the refusals of a
        // running spell or a set busy flag come first, as in every cast.
        if (e->busy == 0 && !HasSpellList(e) && !HasPool1Child(e) && !(e->flags & (FIGHTER_CASTING | OBJ_GUARD))) {
            e->aiTimer = 0;
            return true;
        }
        return false;
    }
    return false;
}

// The approach holds its first frame; then the bob: a high flyer bobs in
// every state, in the cast lower and without a phase step; a low one not
// in the cast unless acting.
static void AfterAction(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    if (e->aiState == FIGHTER_APPROACH) e->frame = 0;
    bool casting = e->aiState == FIGHTER_CAST;
    if (e->flags & HIGH_FLYER) {
        if (casting) {
            HoverStep(f, 0, 140);
        } else {
            HoverStep(f, GameRandom() % 50 + 100, 160);
        }
    } else if (!casting || (e->flags & OBJ_ACTING)) {
        HoverStep(f, GameRandom() % 50 + 100, 140);
    }
}

// The frame's bob only keeps a high flyer's base height.
static bool OwnBob(const Fighter *) { return true; }

// The colour pulses with the bob's phase, also while stopped.
static void Pulse(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    uint8_t level = (uint8_t)((rsin(e->work20) >> 6) + 100);
    e->red = e->green = e->blue = level;
}

static void OnWall(Fighter *f) { f->enemy->scaleZ = 4096; }

static int32_t BackOffSpeed(const Fighter *f) { return ((f->pressure & ~7) + 32) << 9; }

static void Choose(Fighter *f, int band)
{
    int32_t r = f->roll;
    switch (band) {
    case FIGHTER_NEAR:
        if (r < 50) {
            ChooseAway(f);
        } else if (r < 70) {
            ChooseHoverHold(f);
        } else if (r < 90 && f->distance > f->pressure + 100) {
            ChooseAway(f);
        } else {
            ChooseTurnAnywhere(f);
        }
        break;
    case FIGHTER_MIDDLE:
        if (r < 20) {
            if (InFront(f)) {
                ChooseFarWait(f);
            } else {
                ChooseTurn(f);
            }
        } else if (r < 30) {
            ChooseApproach(f, 80);
        } else if (r < 60) {
            ChooseState(f, FIGHTER_CAST);
        } else {
            ChooseAway(f);
        }
        break;
    default: ChooseSwellingFar(f); break;
    }
}

static const FighterFamily FamilyR = {
    1, {0, 30, 50, 100, 0, 80}, HIT_FRAME, 400, {1, 50}, {2, 128}, {2, 50}, 0x5000, 0, 0, 0,
    0, 0, 0, 250, false, Blow, Action, Choose, Pulse, PickSpell, {0, 0, 0, 0, 0},
    true, {140, 160, 100, 60, OwnBob, nullptr}, 0, 0, 0, 0x2000A880u,
    0, nullptr, true, 0, true,
    nullptr, nullptr, AfterAction, Pulse,
    FrameStart, true, true, true, OnWall, BackOffSpeed, 800, true,
};

void FighterEnemyR(ObjectRecord *enemy) { RunFighter(enemy, &FamilyR); }
