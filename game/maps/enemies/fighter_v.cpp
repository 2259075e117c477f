// Family V: a ground fighter that keeps its distance.  Close in it backs
// away or charges with one heavy blow; further off it casts, rising toward
// its quarry's height while it charges the spell, or casts a fixed spell
// at once; it strafes a great deal.  It fights the member it was placed
// with and never chooses another.
#include "base/random.h"
#include "console/geometry.h"
#include "maps/enemies/enemy_routines.h"
#include "maps/enemies/fighter.h"
#include "party/combat.h"

enum { FIXED_CAST = 12, BACKSTEP = 14, BLOW_FRAME = 23, FIXED_SPELL = 0x15, CLOSE = 80 };
enum : int32_t { CHARGE_SPEED = 0xF000, CHARGE_SLOWING = 0x1000, RISE_ABOVE = 20 << 12 };

static const uint16_t Spells[] = {0x000A, 0x000C, 0x000B, 0x000D};

static uint16_t PickSpell(Fighter *) { return Spells[GameRandom() & 3]; }

// One blow at frame 23; a hit ends the attack flag, so it strikes once.
static void Blow(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    if (!(e->flags & OBJ_ACTING) || e->frame != BLOW_FRAME) return;
    ObjectRecord *member = FighterSearch(f, &f->family->shape);
    if (!member) return;
    LandBlow(f, member);
    e->flags &= ~OBJ_ACTING;
}

// Animation 3 from a forward speed of 0xF000 that slows by 0x1000 a frame.
static void Charge(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    if (e->busy == 1) {
        e->work92 = e->work92 > CHARGE_SLOWING ? e->work92 - CHARGE_SLOWING : 0;
        if (e->flags & OBJ_ANIMATION_DONE) {
            e->flags &= ~OBJ_ACTING;
            e->aiTimer = 0;
        }
    }
    if (e->busy == 0) {
        e->work92 = CHARGE_SPEED;
        PlayAnimation(e, 3, 0, false);
        e->flags |= OBJ_ACTING;
        e->busy = 1;
    }
}

// Animation 4 to its end, turning toward the quarry, then spell 0x0015:
// no glow, no charge time and no wait for earlier spells.
static void FixedCast(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    if (e->busy == 2) {
        e->itemTable = 0;
        e->itemEntry = FIXED_SPELL;
        CastItemEffect(e, 0, FIXED_SPELL, -1, -1);
        e->aiTimer = 0;
    }
    if (e->busy == 1) {
        if (e->flags & OBJ_ANIMATION_DONE) e->busy = 2;
        if (!WithinCone(f, 200)) TurnToward(f, (f->pressure >> 1) + 50);
    }
    if (e->busy == 0) {
        e->work92 = 0;
        PlayAnimation(e, 4, 0, false);
        e->busy = 1;
    }
}

// Backwards, facing the quarry, at (P + 96) / 16 units a frame.
static void Backstep(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    if (e->busy == 1) {
        CountDown(e);
        int32_t s = (f->pressure + 96) * f->multiplier * 256 >> 12;
        e->x += s * rsin(e->rotY + 2048) >> 12;
        e->z += s * rcos(e->rotY + 2048) >> 12;
    }
    if (e->busy == 0) {
        PlayAnimation(e, 1, 0, true);
        e->busy = 1;
        e->work92 = 0;
    }
}

static bool Action(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    switch (e->aiState) {
    case FIGHTER_CAST:
        // While the spell charges the fighter closes an eighth of the gap
        // to 20 units above its quarry; the frame's cast runs on.
        if (e->busy == 1) e->y += (e->parent->y + RISE_ABOVE - e->y) >> 3;
        return false;
    case FIGHTER_ATTACK: Charge(f); return true;
    case FIXED_CAST: FixedCast(f); return true;
    case BACKSTEP: Backstep(f); return true;
    }
    return false;
}

static void ChooseBackstep(Fighter *f)
{
    f->enemy->aiState = BACKSTEP;
    f->enemy->aiTimer = (uint8_t)(GameRandom() % 20 + 20);
}

// Straight out of a backstep it never approaches: it chooses again.
static void ApproachUnlessBackstepping(Fighter *f)
{
    if (f->enemy->aiState == BACKSTEP) {
        f->chooseAgain = true;
    } else {
        ChooseApproach(f, 80);
    }
}

// The attack the frame chooses, from animation 5.
static void ChooseCharge(Fighter *f)
{
    ChooseAttack(f);
    PlayAnimation(f->enemy, 5, 0, false);
}

static void ChooseNearBand(Fighter *f)
{
    int32_t r = f->roll;
    if (r < 50) {
        if (!Engaged(f)) {
            ChooseTurn(f);
        } else if (r < 40) {
            ChooseCharge(f);
        } else {
            ChooseState(f, FIXED_CAST);
        }
    } else if (f->distance < CLOSE || (r >= 60 && r < 70 && f->distance > f->pressure + 100)) {
        ChooseBackstep(f);
    } else {
        ApproachUnlessBackstepping(f);
    }
}

static void Choose(Fighter *f, int band)
{
    int32_t r = f->roll;
    switch (band) {
    case FIGHTER_NEAR: ChooseNearBand(f); break;
    case FIGHTER_MIDDLE:
        if (r < 20) {
            ChooseInFront(f, FIGHTER_CAST);
        } else if (r < 30) {
            ApproachUnlessBackstepping(f);
        } else if (r < 50) {
            ChooseBackstep(f);
        } else if (r < 90) {
            ChooseStrafe(f);
        } else {
            ChooseState(f, FIGHTER_CAST);
        }
        break;
    default:
        if (r < 30) {
            ChooseFarLow(f);
        } else if (r < 40) {
            ChooseStrafe(f);
        } else if (r < 60) {
            ChooseTurn(f);
        } else if (r < 80) {
            ChooseApproach(f, 100);
        } else {
            ChooseFarWait(f);
        }
        break;
    }
}

static const FighterFamily FamilyV = {
    0, {0, 50, 80, 100, 0, 100}, BLOW_FRAME, 200, {1, 80}, {1, 128}, {2, 50}, 0x5000, 0x5000, 0x5000, 1,
    4, 5, 25, 250, true, Blow, Action, Choose, nullptr, PickSpell, {0, 1, 1, 1, 1},
    false, {}, 800, 0, 0, 0, 0, nullptr, false, 0, false, nullptr, nullptr, nullptr, nullptr,
    nullptr, false, false, false, nullptr, nullptr, 0, false,
    0, true, false, false,
};

void FighterEnemyV(ObjectRecord *enemy) { RunFighter(enemy, &FamilyV); }
