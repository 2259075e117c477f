// Family E: a ground fighter that strikes (variant 1 now and then with a
// status), circles in arcs, jumps, charges through the party throwing the
// members it strikes, and casts one spell at once, without a charge.
#include "base/pools.h"
#include "base/random.h"
#include "console/geometry.h"
#include "maps/enemies/enemies.h"
#include "maps/enemies/enemy_routines.h"
#include "maps/enemies/fighter.h"
#include "party/combat.h"

enum { CHARGE = 8, ARC = 9, SPELL = 12, HIT_FRAME = 10, IMPACT_TYPE = 57, MIDDLE_REACH = 700 };
enum : int32_t { FACE_SPEED = 0x5000, CHARGE_END = 0x5000, THROW_SPEED = 0x18000 };
enum : uint16_t { THE_SPELL = 0x0013 };

// The charge strikes at a quarter of the power and throws a member it
// leaves alive along its heading, at its speed.
static void ChargeBlow(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    ObjectRecord *member = FighterSearch(f, &f->family->shape);
    if (!member) return;
    member->hitTimer = 16;
    member->flags |= OBJ_HIT;
    StrikeMember(f, member, QUARTER_POWER);
    if (!(member->flags & OBJ_KNOCKED_OUT)) {
        SpawnPool1Object(e, IMPACT_TYPE, 0, -1);
        member->flags |= OBJ_AIRBORNE;
        member->vx = rsin(e->rotY) * (e->work92 >> 11);
        member->vy = THROW_SPEED;
        member->vz = rcos(e->rotY) * (e->work92 >> 11);
    }
}

// The strike lands at its frame 10; variant 1 adds a status one time in 15.
static void Blow(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    if (e->aiState == CHARGE) {
        ChargeBlow(f);
        return;
    }
    if (!(e->flags & OBJ_ACTING) || e->aiState != FIGHTER_ATTACK || e->frame != HIT_FRAME) return;
    ObjectRecord *member = EnemyBlowHitStep(e, &f->family->shape);
    if (member && e->work22 == 1 && GameRandom() % 15 == 1) EnemyTryHit(STATUS_BIT00, e, member, 0);
}

// Walk on while turning to the quarry, for a drawn time.
static void Face(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    if (e->busy == 0) {
        PlayAnimation(e, 1, 0, true);
        e->busy = 1;
        e->work92 = FACE_SPEED;
        e->aiTimer = (uint8_t)(GameRandom() % 30 + 20);
    }
    CountDown(e);
    if (((f->angle + 200) & 0xFFF) <= 400) {
        e->aiTimer = 0;
    } else {
        TurnToward(f, f->pressure + 50);
    }
}

// Rush at the quarry, steering while the timer is above 20; at 1 the
// speed starts to ebb, an eighth a frame, down to 0x5000.
static void Charge(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    if (e->busy == 0) {
        e->busy = 1;
        e->work92 = ((f->pressure & ~3) + 80) << 10;
        PlayAnimation(e, 1, 0, true);
        e->aiTimer = (uint8_t)(GameRandom() % 10 + 30);
    }
    if (e->busy == 1) {
        if (e->aiTimer > 20) Steer(f, f->pressure + 50);
        CountDown(e);
        if (e->aiTimer == 1) e->busy = 2;
    } else {
        e->work92 += -e->work92 >> 3;
        if (e->work92 < CHARGE_END) e->aiTimer = 0;
    }
}

// Curve at a drawn rate of -50 to 40 a frame.
static void Arc(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    if (e->busy == 0) {
        e->state = (int16_t)((GameRandom() % 10 - 5) * 10);
        e->busy = 1;
        e->aiTimer = (uint8_t)(GameRandom() % 10 + 20);
        e->work92 = ((f->pressure & ~3) + 20) << 10;
    }
    e->rotY += e->state;
    CountDown(e);
}

static void Strike(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    if (e->busy == 0) {
        e->busy = 1;
        PlayAnimation(e, 3, 0, false);
        e->work92 = 0;
        e->flags |= OBJ_ACTING;
    }
    if (e->flags & OBJ_ANIMATION_DONE) {
        e->aiTimer = 0;
        e->flags &= ~OBJ_ACTING;
    }
}

// The spell goes off on the state's first frame; the fighter turns to
// its quarry while the animation plays out.
static void Spell(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    if (e->busy == 0) {
        e->itemTable = THE_SPELL >> 8;
        e->itemEntry = THE_SPELL & 0xFF;
        e->work92 = 0;
        PlayAnimation(e, 4, 0, false);
        e->busy = 1;
        CastItemEffect(e, e->itemTable, e->itemEntry, -1, -1);
    }
    if (e->flags & OBJ_ANIMATION_DONE) e->aiTimer = 0;
    if (((f->angle + 200) & 0xFFF) > 400) TurnToward(f, f->pressure / 2 + 50);
}

static bool Action(Fighter *f)
{
    switch (f->enemy->aiState) {
    case FIGHTER_TURN: Face(f); return true;
    case CHARGE: Charge(f); return true;
    case ARC: Arc(f); return true;
    case FIGHTER_ATTACK: Strike(f); return true;
    case SPELL: Spell(f); return true;
    }
    return false;
}

static void ChooseCharge(Fighter *f) { ChooseState(f, CHARGE); }

static void ChooseBackOff(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    e->aiState = FIGHTER_BACK_OFF;
    e->aiTimer = (uint8_t)(GameRandom() % 20 + 20);
}

static void ChooseMiddle(Fighter *f)
{
    int32_t r = f->roll;
    if (r < 20) {
        if (InFront(f)) {
            ChooseBackOff(f);
        } else {
            ChooseTurn(f);
        }
    } else if (r < 40 || r >= 80) {
        ChooseApproach(f, 80);
    } else if (r < 60) {
        ChooseJump(f);
    } else {
        ChooseStrafe(f);
    }
}

static void Choose(Fighter *f, int band)
{
    int32_t r = f->roll;
    switch (band) {
    case FIGHTER_NEAR:
        if (r < 30) {
            if (!Engaged(f)) {
                ChooseTurn(f);
            } else if (r < 20) {
                ChooseAttack(f);
            } else {
                ChooseState(f, ARC);
            }
        } else if (r < 35) {
            ChooseState(f, SPELL);
        } else if (r >= 60 && r < 70 && f->distance > f->pressure + 100) {
            ChooseJump(f);
        } else {
            ChooseApproach(f, 80);
        }
        break;
    case FIGHTER_MIDDLE: ChooseMiddle(f); break;
    default:
        // The middle band reaches to 699: there it chooses first, then the
        // far band draws again and its choice stands.
        if (f->distance < MIDDLE_REACH) {
            ChooseMiddle(f);
            f->roll = GameRandom() % 100;
        }
        ChooseFar(f, ChooseFarLow, ChooseCharge);
        break;
    }
}

static const FighterFamily FamilyE = {
    5, {0, 30, 50, 100, 0, 100}, HIT_FRAME, 200, {1, 50}, {2, 128}, {1, 50}, 0x5000, 0x5000, 0x5000, 1,
    0, 0, 0, 250, true, Blow, Action, Choose, nullptr, nullptr, {0, 1, 1, 1, 1},
};

void FighterEnemyE(ObjectRecord *enemy) { RunFighter(enemy, &FamilyE); }
