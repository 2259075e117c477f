// Family C: a hovering caster that lunges at its quarry, breathes the map
// set's attack (pool-1 type 223) and casts one of two spells its variant
// word picks.
#include "base/pools.h"
#include "base/random.h"
#include "console/geometry.h"
#include "maps/enemies/enemy_routines.h"
#include "maps/enemies/fighter.h"

enum { LUNGE = 11, BREATH = 12, HIT_FRAME = 14, HIT_TIMER = 16, BREATH_TYPE = 223, BREATH_FRAME = 23 };
enum : int32_t {
    UNIT = 4096, OUT_OF_REACH = 180 * UNIT, OVER_QUARRY = 30 * UNIT, LUNGE_FRAME = 12, LUNGE_END = 0x5000,
    CLOSE = 80, BREATH_REACH = 2500,
};

// Two spells per variant word (row × 256 + entry).
static const uint16_t Spells[4][2] = {{0x0000, 0x000A}, {0x000A, 0x0014}, {0x0008, 0x000C}, {0x000C, 0x0016}};
// A variant without a list casts this, without a draw.
enum : uint16_t { OTHER_SPELL = 0x0020 };

static uint16_t PickSpell(Fighter *f)
{
    int variant = f->enemy->work22;
    if (variant < 0 || variant > 3) return OTHER_SPELL;
    return Spells[variant][GameRandom() % 2];
}

// The bob's phase starts anywhere.
static void FirstFrame(Fighter *f) { f->enemy->work20 = (int16_t)(GameRandom() % 4096); }

// The lunge strikes at its frame 14, a member once.
static void Blow(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    if (!(e->flags & OBJ_ACTING) || e->frame != HIT_FRAME) return;
    ObjectRecord *member = FighterSearch(f, &f->family->shape);
    if (!member || member->hitTimer != 0) return;
    member->hitTimer = HIT_TIMER;
    member->flags |= OBJ_HIT;
    StrikeMember(f, member, FULL_POWER);
}

// Rise to the quarry's height, then shoot forward at frame 12 and glide.
static void Lunge(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    if (e->y + OUT_OF_REACH < e->parent->y) {
        e->aiTimer = 0;
        e->flags &= ~OBJ_ACTING;
    }
    e->y += (e->parent->y + OVER_QUARRY - e->y) >> 2;
    if (e->frame == LUNGE_FRAME) {
        e->flags |= OBJ_ACTING;
        e->work92 = ((f->pressure & ~3) + 80) << 10;
    }
    if (e->frame < HIT_FRAME) {
        if (f->distance > CLOSE) Steer(f, f->pressure + 30);
    } else {
        e->work92 -= e->work92 >> 3;
        if (e->work92 < LUNGE_END) {
            e->flags &= ~OBJ_ACTING;
            e->aiTimer = 0;
        }
    }
}

// Turn on the quarry while breathing; the map set's breath starts at
// frame 23 when the quarry is within reach.
static void Breath(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    if (e->busy == 0) {
        PlayAnimation(e, 6, 0, false);
        e->busy = 1;
        e->aiTimer = (uint8_t)((f->composure >> 2) + 50);
    }
    if (((f->angle + 150) & 0xFFF) > 300 && f->distance > CLOSE) TurnToward(f, f->pressure + 30);
    CountDown(e);
    if (e->frame == BREATH_FRAME && f->distance < BREATH_REACH) SpawnPool1Object(e, BREATH_TYPE, 0, -1);
}

static bool Action(Fighter *f)
{
    switch (f->enemy->aiState) {
    case LUNGE: Lunge(f); return true;
    case BREATH: Breath(f); return true;
    }
    return false;
}

// No bob in a cast (nor, for a low flyer, in the breath) unless acting.
static bool BobHeld(const Fighter *f)
{
    const ObjectRecord *e = f->enemy;
    if (e->flags & OBJ_ACTING) return false;
    return e->aiState == FIGHTER_CAST || (!(e->flags & HIGH_FLYER) && e->aiState == BREATH);
}

// Stopped by its status, it gives up a breath.
static void Halted(Fighter *f) { EndStateWhenHalted(f, BREATH); }

static void ChooseLunge(Fighter *f) { ChooseBlowStance(f, LUNGE); }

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
                ChooseLunge(f);
            } else {
                e->aiState = FIGHTER_WAIT;   // one frame of hold, then a new choice
                e->aiTimer = 0;
            }
        } else if (r < 70) {
            ChooseStrafe(f);
        } else if (SpecialChance(f)) {
            ChooseState(f, FIGHTER_CAST);
        } else {
            ChooseHold(f);
        }
        break;
    case FIGHTER_MIDDLE:
        if (r < 20) {
            ChooseState(f, ((f->angle + 500) & 0xFFF) < 2048 ? (uint8_t)BREATH : (uint8_t)FIGHTER_TURN);
        } else if (r < 40) {
            ChooseApproach(f, 80);
        } else if (r < 80) {
            ChooseStrafe(f);
        } else if (SpecialChance(f) && e->work22 != 0 && e->work22 != 1) {
            ChooseState(f, FIGHTER_CAST);
        } else {
            ChooseState(f, BREATH);
        }
        break;
    default: ChooseHoverFar(f); break;
    }
}

static const FighterFamily FamilyC = {
    5, {0, 50, 80, 100, 0, 100}, HIT_FRAME, 200, {1, 40}, {1, 40}, {1, 50}, 0xA000, 0x8000, 0x9000, 0,
    4, 5, 13, 150, false, Blow, Action, Choose, nullptr, PickSpell, {0, 0, 0, 0, 0},
    true, {110, 140, 50, 60, BobHeld, nullptr}, 0, 0, 0, 0,
    1u << FIGHTER_BACK_OFF | 1u << FIGHTER_CAST, nullptr, false, 0, true,
    nullptr, FirstFrame, nullptr, Halted,
};

void FighterEnemyC(ObjectRecord *enemy) { RunFighter(enemy, &FamilyC); }
