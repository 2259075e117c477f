// Family F: a hovering caster of area 4 (and area 10) that strikes in
// flurries, dives from above and casts a spell its variant word picks.
#include "base/random.h"
#include "maps/enemies/enemy_routines.h"
#include "maps/enemies/fighter_hovering.h"

enum { FLURRY = 11, DIVE = 12, HIT_FRAME = 17, FLURRY_HIT_TIMER = 8, HIT_TIMER = 4 };
enum : int32_t { UNIT = 4096, OUT_OF_REACH = 180 * UNIT, OVER_QUARRY = 20 * UNIT };

static const uint16_t Spells[4] = {0x000D, 0x0207, 0x0208, 0x0200};
// Variant 1 casts one spell; another variant, without a list, this one,
// without a draw.
enum : uint16_t { VARIANT_1_SPELL = 0x0200, OTHER_SPELL = 0x0020 };

static uint16_t PickSpell(Fighter *f)
{
    switch (f->enemy->work22) {
    case 0: return Spells[GameRandom() % 4];
    case 1: return VARIANT_1_SPELL;
    default: return OTHER_SPELL;
    }
}

// The flurry strikes on every frame at an eighth of the power; other
// blows only at frame 17.
static void Blow(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    if (!(e->flags & OBJ_ACTING)) return;
    bool flurry = e->aiState == FLURRY;
    if (flurry || e->frame == HIT_FRAME) {
        ObjectRecord *member = FighterSearch(f, &f->family->shape);
        if (member) {
            member->hitTimer = flurry ? FLURRY_HIT_TIMER : HIT_TIMER;
            member->flags |= OBJ_HIT;
            StrikeMember(f, member, flurry ? EIGHTH_POWER : FULL_POWER);
        }
    }
    EndBlowWithAnimation(f, DIVE);
}

// The cast is given up when the quarry is 180 units or more above; while
// it runs the caster closes an eighth of the way to 20 units over it.
static void Cast(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    const ObjectRecord *q = e->parent;
    if (e->busy == 0 && !HasPool1Child(e) && !(e->flags & (FIGHTER_CASTING | OBJ_GUARD)) &&
        e->y + OUT_OF_REACH < q->y) {
        e->aiTimer = 0;
        e->flags &= ~(FIGHTER_CASTING | OBJ_GUARD | OBJ_ACTING);
        e->work92 = 0;
        return;
    }
    FighterCast(f);
    if (e->busy != 0) e->y += (q->y + OVER_QUARRY - e->y) >> 3;
}

static const HoverDive Dive = {4, 3, 0, true, true, {2, 128}, 0x1E000, 40};

static bool Action(Fighter *f)
{
    switch (f->enemy->aiState) {
    case FIGHTER_CAST: Cast(f); return true;
    case FLURRY: HoverStrike(f, f->enemy->parent, true, true); return true;
    case DIVE: DiveState(f, Dive, 32); return true;
    }
    return false;
}

static bool BobHeld(const Fighter *f) { return f->enemy->aiState == DIVE && !(f->enemy->flags & OBJ_ACTING); }

// The dive for a variant other than 0, the cast for variant 0.
static void DiveOrCast(Fighter *f) { ChooseState(f, f->enemy->work22 != 0 ? (uint8_t)DIVE : (uint8_t)FIGHTER_CAST); }

static void SpecialOrHold(Fighter *f)
{
    if (SpecialChance(f)) {
        DiveOrCast(f);
    } else {
        ChooseHold(f);
    }
}

static void Choose(Fighter *f, int band)
{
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
        } else {
            SpecialOrHold(f);
        }
        break;
    case FIGHTER_MIDDLE:
        if (r < 20) {
            ChooseInFront(f, FIGHTER_CAST);
        } else if (r < 40) {
            ChooseApproach(f, 80);
        } else if (r < 80) {
            ChooseStrafe(f);
        } else {
            SpecialOrHold(f);
        }
        break;
    default: ChooseHoverFar(f); break;
    }
}

static const FighterFamily FamilyF = {
    3, {0, 20, 50, 100, 0, 80}, HIT_FRAME, 200, {1, 128}, {2, 128}, {8, 50}, 0x5000, 0x5000, 0x5000, 0,
    5, 6, 3, 150, false, Blow, Action, Choose, nullptr, PickSpell, {0, 0, 0, 0, 0},
    true, {140, 180, 100, 60, BobHeld, nullptr}, 0, 0, 0, 0, 0, nullptr, false, 0, true,
};

void FighterEnemyF(ObjectRecord *enemy) { RunFighter(enemy, &FamilyF); }
