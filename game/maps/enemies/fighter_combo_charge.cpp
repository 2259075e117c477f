// The combo-charge fighter: a ground fighter with a blow, a two-swing
// combo, a charge that throws the member it strikes, a wave by variant
// word and a pounce from the air.  It chooses as family Q does.
#include "base/pools.h"
#include "base/random.h"
#include "console/geometry.h"
#include "maps/enemies/enemy_routines.h"
#include "maps/enemies/fighter.h"

enum { WAVE = 10, COMBO = 12, CHARGE = 13, GROUND_WAVE_TYPE = 54, BURST_TYPE = 75, WAVE_FRAME = 8 };
enum : int32_t { CHARGE_STEP = 20480, CHARGE_END = 40960 };

static const AttackShape ChargeShape = {0, 0, 80, 100, 0, 100};

// The charge's blow: half power, the member thrown by the speed >> 13.
void ThrowingChargeBlow(Fighter *f) { ThrowingBlow(f, &ChargeShape, 13); }

static void Blow(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    if (!(e->flags & OBJ_ACTING)) {
        // A pounce from the air while the pressure is high.
        if ((e->flags & OBJ_AIRBORNE) && e->frame < 3 && GameRandom() % 60 < f->pressure) {
            PlayAnimation(e, 5, 0, false);
            e->flags |= OBJ_ACTING;
        }
        return;
    }
    switch (e->aiState) {
    case COMBO: ComboBlow(f, false); break;
    case CHARGE: ThrowingChargeBlow(f); break;
    default: BasicBlowCheck(f); break;
    }
}

// A wave thrown at frame 8: the ground wave for variant 1, the burst for 0.
static void Wave(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    if (e->busy == 0) {
        e->busy = 1;
        PlayAnimation(e, 5, 0, false);
        if (f->pressure < 30) e->work92 = 0;   // a bolder one walks on as it throws
    } else if (e->frame == WAVE_FRAME) {
        if (e->work22 == 1) SpawnPool1Object(e, GROUND_WAVE_TYPE, 0, -1);
        if (e->work22 == 0) SpawnPool1Object(e, BURST_TYPE, 0, -1);
    }
    if (e->flags & OBJ_ANIMATION_DONE) e->aiTimer = 0;
}

// Wind up, then rush along the heading at (variant + 4) × 20480, losing a
// thirty-second a frame until below 40960.
static void Charge(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    switch (e->busy) {
    case 0:
        e->busy = 1;
        PlayAnimation(e, 4, 0, false);
        e->work92 = 0;
        break;
    case 1:
        Steer(f, 2 * f->pressure + 50);
        if (e->frame >= 6) {
            e->busy = 2;
            e->work92 = (e->work22 + 4) * CHARGE_STEP;
            e->flags |= OBJ_ACTING;
        }
        break;
    default:
        e->work92 -= e->work92 >> 5;
        if (e->work92 < CHARGE_END) {
            e->aiTimer = 0;
            e->work92 = 0;
            e->flags &= ~OBJ_ACTING;
        }
        break;
    }
}

static bool Action(Fighter *f)
{
    switch (f->enemy->aiState) {
    case WAVE: Wave(f); return true;
    case COMBO: ComboState(f->enemy); return true;
    case CHARGE: Charge(f); return true;
    }
    return false;
}

static const FighterFamily ComboCharge = {
    3, {0, 30, 50, 100, 0, 100}, 8, 200, {1, 128}, {2, 128}, {2, 50}, 0x5000, 0x5000, 0x5000, 1,
    0, 0, 0, 250, true, Blow, Action, ChooseComboFighter, nullptr, nullptr, {0, 0, 1, 1, 1},
};

void ComboChargeFighterEnemy(ObjectRecord *enemy) { RunFighter(enemy, &ComboCharge); }
