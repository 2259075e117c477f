// The charging fighter of map set 9: a walker that keeps the quarry its
// placement gave it, strikes, lays a status with a second strike, charges
// with a strength its variant word sets, steps back, and sends a ground
// wave unless placed with variant 0.  A roll that would approach right
// after a back-step is drawn again.
#include "base/pools.h"
#include "base/random.h"
#include "console/geometry.h"
#include "drawing/positional_sound.h"
#include "maps/enemies/enemies.h"
#include "maps/enemies/enemy_routines.h"
#include "maps/enemies/fighter.h"

enum { GROUND_WAVE = 10, STATUS_STRIKE = 12, CHARGE = 13, BACK_STEP = 14 };
enum { GROUND_WAVE_TYPE = 54, WAVE_FRAME = 8, STATUS_FROM_FRAME = 13, RUSH_FRAME = 6 };
enum : int32_t { CHARGE_UNIT = 5 * 4096, CHARGE_END = 0x5000 };

// From frame 13 the second strike lands, laying status bit 7 before its
// sound.
static void StatusBlow(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    if (e->frame < STATUS_FROM_FRAME) return;
    ObjectRecord *member = FighterSearch(f, &f->family->shape);
    if (!member) return;
    member->hitTimer = 16;
    member->flags |= OBJ_HIT;
    ResolveScaled(f, member, FULL_POWER);
    EnemyTryHit(STATUS_BIT07, e, member, 0);
    PlaySoundAtRecord(member, ENEMY_BLOW_SOUND, ENEMY_BLOW_PITCH, ENEMY_BLOW_VOLUME);
}

static void Blow(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    e->flags &= ~OBJ_GUARDING;
    if (!(e->flags & OBJ_ACTING)) return;
    switch (e->aiState) {
    case STATUS_STRIKE: StatusBlow(f); break;
    case CHARGE: ThrowingChargeBlow(f); break;
    default: BasicBlowCheck(f); break;
    }
}

// The wave at frame 8; placed with variant 0 it is dropped on its first
// frame and a new choice made at once.
static void GroundWave(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    bool starting = e->busy == 0;
    SpecialAttack(f, 5, WAVE_FRAME, GROUND_WAVE_TYPE);
    if (starting && e->work22 == 0) e->aiTimer = 0;
}

static void EndOnAnimation(ObjectRecord *e)
{
    if (!(e->flags & OBJ_ANIMATION_DONE)) return;
    e->flags &= ~OBJ_ACTING;
    e->aiTimer = 0;
}

static void StatusStrike(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    if (e->busy == 0) {
        PlayAnimation(e, 3, 0, false);
        e->flags |= OBJ_ACTING;
        e->work92 = 0;
        e->busy = 1;
        return;
    }
    EndOnAnimation(e);
}

// Wind up (animation 4), rush from its frame 6 at (variant + 6) x 5 units a
// frame, losing a sixteenth a frame until under 5 units; a bold one keeps
// turning toward the quarry as it goes.
static void Charge(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    switch (e->busy) {
    case 0:
        PlayAnimation(e, 4, 0, false);
        e->busy = 1;
        break;
    case 1:
        Steer(f, 2 * f->pressure + 50);
        if (e->frame >= RUSH_FRAME) {
            e->busy = 2;
            e->work92 = (e->work22 + 6) * CHARGE_UNIT;
            e->flags |= OBJ_ACTING;
        }
        break;
    default:
        e->work92 -= e->work92 >> 4;
        if (e->work92 < CHARGE_END) {
            e->aiTimer = 0;
            e->flags &= ~OBJ_ACTING;
            e->work92 = 0;
        }
        if (f->pressure > 30) Steer(f, f->pressure + 50);
        break;
    }
}

// Backwards along the heading while the timer runs.
static void BackStep(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    if (e->busy == 0) {
        PlayAnimation(e, 1, 0, true);
        e->busy = 1;
    } else {
        CountDown(e);
        int32_t s = (f->pressure + 96) * f->multiplier * 256 >> 12;
        e->x += rsin(e->rotY + 2048) * s >> 12;
        e->z += rcos(e->rotY + 2048) * s >> 12;
    }
    e->work92 = 0;
}

static bool Action(Fighter *f)
{
    switch (f->enemy->aiState) {
    case GROUND_WAVE: GroundWave(f); return true;
    case STATUS_STRIKE: StatusStrike(f); return true;
    case CHARGE: Charge(f); return true;
    case BACK_STEP: BackStep(f); return true;
    }
    return false;
}

// --- The choice ---------------------------------------------------------------------------------

// The strike: animation 5 from frame 0, standing, the action flag set.
static void ChooseStrike(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    e->aiState = FIGHTER_ATTACK;
    e->aiTimer = 1;
    e->work92 = 0;
    PlayAnimation(e, 5, 0, false);
    e->flags |= OBJ_ACTING;
}

static void ChooseBackStep(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    e->aiState = BACK_STEP;
    e->aiTimer = (uint8_t)(GameRandom() % 20 + 20);
}

// An approach to 80, drawn again while the back-step that just ended is
// still the state.
static void ApproachOrRedraw(Fighter *f)
{
    if (f->enemy->aiState == BACK_STEP) {
        f->chooseAgain = true;
    } else {
        ChooseApproach(f, 80);
    }
}

static void ChooseNearBand(Fighter *f)
{
    int32_t r = f->roll;
    if (r < 50) {
        if (!Engaged(f)) ChooseTurn(f);
        else if (r < 30) ChooseStrike(f);
        else ChooseState(f, STATUS_STRIKE);
    } else if (r >= 60 && r < 70 && f->distance > f->pressure + 100) {
        ChooseBackStep(f);
    } else if (f->distance < 80) {
        ChooseBackStep(f);
    } else {
        ApproachOrRedraw(f);
    }
}

static void ChooseMiddleBand(Fighter *f)
{
    int32_t r = f->roll;
    if (r < 20) {
        ChooseInFront(f, CHARGE);
    } else if (r < 30) {
        ApproachOrRedraw(f);
    } else if (r < 50) {
        ChooseBackStep(f);
    } else if (r < 80) {
        ChooseStrafe(f);
    } else {
        ChooseState(f, GROUND_WAVE);
    }
}

static void ChooseFarBand(Fighter *f)
{
    int32_t r = f->roll;
    if (r < 30) {
        ChooseFarLow(f);
    } else if (r < 40) {
        ChooseStrafe(f);
    } else if (r < 60) {
        ChooseTurn(f);
    } else if (r < 80) {
        if (!WithinCone(f, 4 * f->composure + 256)) ChooseApproach(f, 100);
        else ChooseState(f, GROUND_WAVE);
    } else {
        ChooseFarWait(f);
    }
}

static void Choose(Fighter *f, int band)
{
    switch (band) {
    case FIGHTER_NEAR: ChooseNearBand(f); break;
    case FIGHTER_MIDDLE: ChooseMiddleBand(f); break;
    default: ChooseFarBand(f); break;
    }
}

static FighterFamily ChargeFamily()
{
    FighterFamily family = {
        0, {0, 30, 50, 100, 0, 100}, 8, 200, {1, 80}, {2, 128}, {2, 50}, 0x5000, 0x5000, 0x5000, 1,
        0, 0, 0, 250, false, Blow, Action, Choose, nullptr, nullptr, {0, 1, 1, 1, 1},
    };
    family.keepsPlacedQuarry = true;   // no first-frame choice: the placement's quarry stays
    return family;
}

static const FighterFamily Charger = ChargeFamily();

void ChargeFighterEnemy(ObjectRecord *enemy) { RunFighter(enemy, &Charger); }
