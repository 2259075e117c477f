// The trail charger of area 10: a ground fighter that winds up and charges
// its quarry, leaving a trail of pool-3 objects and throwing the member it
// meets, and that calls up a pool-1 object from a stand.
#include "base/objects.h"
#include "base/pools.h"
#include "base/random.h"
#include "console/geometry.h"
#include "maps/enemies/enemy_routines.h"
#include "maps/enemies/fighter.h"

enum { CHARGE = 8, SPAWN = 12, THROW_BURST = 57, TRAIL = 238, CALLED = 220, FAR_ENOUGH = 550, AHEAD = 180 };
enum : int32_t { WALK_SPEED = 20480, CHARGE_END = 20480, THROW_RISE = 0x18000 };

// Within 200 of the heading.
static bool Within200(const Fighter *f) { return ((f->angle + 200) & 0xFFF) <= 400; }

static void Walk(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    if (e->busy == 0) {
        PlayAnimation(e, 1, 0, true);
        e->work92 = WALK_SPEED;
        e->busy = 1;
        e->aiTimer = (uint8_t)(GameRandom() % 30 + 20);
    }
    CountDown(e);
    if (!Within200(f)) TurnToward(f, f->pressure + 50);
}

static void Approach(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    if (e->busy == 0) {
        PlayAnimation(e, 1, 0, true);
        e->work92 = 144 * f->pressure + WALK_SPEED;
        e->busy = 1;
    }
    if (f->distance < e->state) {
        e->aiTimer = 0;
        e->work92 = 0;
    } else {
        CountDown(e);
        if (!Within200(f)) TurnToward(f, f->pressure + 50);
    }
}

// Wind up until the timer runs out, charge leaving the trail, glide out.
static void Charge(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    switch (e->busy) {
    case 0:
        PlayAnimation(e, 0, 0, true);
        e->work92 = 0;
        e->busy = 1;
        break;
    case 1:
        Steer(f, f->pressure + 100);
        if (e->aiTimer && --e->aiTimer == 0) {
            e->busy = 2;
            e->work92 = ((f->pressure & ~3) + 120) * 1024;
            PlayAnimation(e, 4, 0, true);
            e->aiTimer = (uint8_t)(GameRandom() % 10 + 30);
            e->flags |= OBJ_ACTING;
        }
        break;
    case 2:
        SpawnPool3Object(e, &e->x, nullptr, TRAIL, 0, -1);
        if (GameRandom() % 3 == 1) SpawnPool3Object(e, &e->x, nullptr, TRAIL, 0, -1);
        if (e->aiTimer > 10) Steer(f, f->pressure + 50);
        CountDown(e);
        if (e->aiTimer <= 2) e->busy = 3;
        break;
    default:
        e->work92 -= e->work92 >> 3;
        if (e->work92 < CHARGE_END) e->aiTimer = 0;
        break;
    }
}

// From a stand: a pool-1 object that takes a gravity word of 1 as its
// setting.
static void Spawn(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    if (e->busy == 0) {
        int16_t gravity = e->gravity;
        e->gravity = 1;
        SpawnPool1Object(e, CALLED, 0, -1);
        e->gravity = gravity;
        PlayAnimation(e, 2, 0, true);
        e->busy = 1;
        e->aiTimer = 10;
        e->work92 = 0;
        e->flags &= ~OBJ_ACTING;
        return;
    }
    CountDown(e);
    Steer(f, f->pressure + 50);
}

static bool Action(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    switch (e->aiState) {
    case FIGHTER_TURN: Walk(f); return true;
    case FIGHTER_APPROACH: Approach(f); return true;
    case FIGHTER_STRAFE:
    case FIGHTER_JUMP: e->aiTimer = 0; return true;
    case FIGHTER_BACK_OFF:   // the frame's back-off, which drops the blow at its start
        if (e->busy == 0) e->flags &= ~OBJ_ACTING;
        return false;
    case CHARGE: Charge(f); return true;
    case SPAWN: Spawn(f); return true;
    }
    return false;
}

// The charge's one hit: the burst 180 units ahead, the member thrown.
static void Blow(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    if (e->aiState != CHARGE || !(e->flags & OBJ_ACTING)) return;
    ObjectRecord *member = FighterSearch(f, &f->family->shape);
    if (!member) return;
    LandBlow(f, member);
    if (!(member->flags & OBJ_KNOCKED_OUT)) {
        int32_t x = e->x, z = e->z;
        e->x += rsin(e->rotY) * AHEAD;
        e->z += rcos(e->rotY) * AHEAD;
        SpawnPool1Object(e, THROW_BURST, 0, -1);
        e->x = x, e->z = z;
        int32_t k = e->work92 >> 11;
        member->flags |= OBJ_AIRBORNE;
        member->vx = rsin(e->rotY) * k;
        member->vz = rcos(e->rotY) * k;
        member->vy = THROW_RISE;
    }
    e->flags &= ~OBJ_ACTING;
}

static void ChargeWithWindUp(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    e->aiState = CHARGE;
    e->busy = 0;
    e->aiTimer = (uint8_t)(GameRandom() % 10 + (f->composure >> 2));
}

// One roll for every band: a charge, a walk, or a spawn when close and
// not just after one.
static void Choose(Fighter *f, int)
{
    ObjectRecord *e = f->enemy;
    int32_t r = f->roll;
    if (r >= 50 && r < 80) {
        ChooseState(f, FIGHTER_TURN);
        return;
    }
    if (r < 50) ChargeWithWindUp(f);
    if (f->distance >= FAR_ENOUGH || e->aiState == SPAWN) {
        ChargeWithWindUp(f);
    } else {
        ChooseState(f, SPAWN);
    }
}

static void Halted(Fighter *f) { EndStateWhenHalted(f, SPAWN); }

static const FighterFamily TrailCharger = {
    1, {0, 30, 50, 100, 0, 100}, 0, 200, {1, 128}, {1, 50}, {1, 50}, WALK_SPEED, 20480, WALK_SPEED, 0,
    0, 0, 0, 250, true, Blow, Action, Choose, nullptr, nullptr, {0, 1, 1, 1, 1},
    false, {}, 600, 0, 0, 0xAD82, 0, nullptr, false,
    0, false, nullptr, nullptr, nullptr, Halted, nullptr, false, false, false, nullptr, nullptr, 0, false, 0,
    false, true, false, false, 0, false, 0, false, false, 0, nullptr, false,
    false, nullptr, false, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr, 200, false,
};

void TrailChargerEnemy(ObjectRecord *enemy) { RunFighter(enemy, &TrailCharger); }
