// Family P: a hovering rammer of area 5.  It flies at its quarry with a
// speed that ebbs while its body stretches with it, swells while it
// side-steps away, and launches its map set's sweep (pool-1 type 222) or
// sends a seeker (type 221) as it sets out on an approach.
#include "base/pools.h"
#include "base/random.h"
#include "maps/enemies/enemies.h"
#include "maps/enemies/enemy_routines.h"
#include "maps/enemies/fighter.h"

enum { RAM = 8, HEADING_TURN = 9, LAUNCH_TYPE = 222, SEEKER_TYPE = 221 };
enum : int32_t {
    UNIT = 4096, RAM_END = 0x7000, LAUNCH_LIFT = 0x3C000, LAUNCH_GRAVITY = 2,
    SINK_LIMIT = 140 * UNIT, SINK_TO = 40 * UNIT,
};

// Every frame of the ram strikes; a member is struck once, its hit timer
// keeping it from the search.
static void Blow(Fighter *f)
{
    if (f->enemy->flags & OBJ_ACTING) EnemyBlowHitStep(f->enemy, &f->family->shape);
}

// Fly along the heading from a drawn speed, losing a sixteenth a frame
// until under 0x7000; the body stretched by the speed.
static void Ram(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    if (e->busy == 0) {
        e->animation = 0;
        e->frame = 0;
        e->flags |= OBJ_ACTING;
        e->work92 = ((f->pressure & ~3) + (int32_t)(GameRandom() % 50) * 4) << 10;
        e->busy = 1;
        return;
    }
    e->animation = 0;
    e->work92 -= e->work92 >> 4;
    if (e->work92 < RAM_END) {
        e->aiTimer = 0;
        e->work92 = 0;
        e->flags &= ~OBJ_ACTING;
    }
    Steer(f, 2 * f->pressure + 128);
    e->scaleZ = (int16_t)((e->work92 >> 5) + 4096);
}

static bool Action(Fighter *f)
{
    switch (f->enemy->aiState) {
    case FIGHTER_STRAFE: SwellingStrafe(f, 10); return true;
    case RAM: Ram(f); return true;
    case HEADING_TURN: TurnToHeading(f); return true;
    }
    return false;
}

// The approach holds its frame 1.  The bob: none in a ram whose action
// has ended, where a high flyer over its quarry sinks toward its floor.
static void AfterAction(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    const ObjectRecord *q = e->parent;
    bool high = e->flags & HIGH_FLYER;
    if (e->aiState == FIGHTER_APPROACH) e->frame = 1;
    if (e->aiState == RAM && !(e->flags & OBJ_ACTING)) {
        if (high && e->y + SINK_LIMIT > q->y) e->y += (q->floor2Height + SINK_TO - e->y) >> 3;
    } else if (high) {
        HoverStep(f, GameRandom() % 100 + 100, 140);
    } else {
        HoverStep(f, GameRandom() % 50 + 50, 140);
    }
}

// The frame's bob only keeps a high flyer's base height.
static bool OwnBob(const Fighter *) { return true; }

static int32_t BackOffSpeed(const Fighter *f) { return f->pressure / 2 + 0x4000; }

// The sweep emitter takes its start from the spawner's velocities and
// gravity word: they are lent for the spawn, the gravity word kept.
static void Launch(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    int32_t vx = e->vx, vy = e->vy, vz = e->vz;
    e->vx = 0, e->vy = LAUNCH_LIFT, e->vz = 0;
    e->gravity = LAUNCH_GRAVITY;
    SpawnPool1Object(e, LAUNCH_TYPE, 0, -1);
    e->vx = vx, e->vy = vy, e->vz = vz;
}

// The seeker takes its quarry from stoodOn.
static void SendSeeker(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    e->stoodOn = e->parent;
    SpawnPool1Object(e, SEEKER_TYPE, 0, -1);
}

static void Choose(Fighter *f, int band)
{
    ObjectRecord *e = f->enemy;
    int32_t r = f->roll;
    e->scaleX = e->scaleY = e->scaleZ = 4096;
    switch (band) {
    case FIGHTER_NEAR:
        if (r < 50) {
            ChooseAway(f);
        } else if (r < 70) {
            ChooseHoverHold(f);
        } else if (r < 90 && f->distance > f->pressure + 100) {
            ChooseState(f, RAM);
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
        } else if (r < 35) {
            ChooseApproach(f, 80);
            if (r < 25) Launch(f);
            if (r == 27) SendSeeker(f);
        } else if (r < 60) {
            ChooseTurnAnywhere(f);
        } else if (r < 90) {
            ChooseState(f, RAM);
        } else {
            ChooseAway(f);
        }
        break;
    default: ChooseSwellingFar(f); break;
    }
}

static const FighterFamily FamilyP = {
    3, {0, 30, 50, 100, 0, 80}, 0, 200, {1, 50}, {2, 128}, {2, 50}, 0xA000, 0, 0, 0,
    0, 0, 0, 250, false, Blow, Action, Choose, nullptr, nullptr, {1, 1, 2, 1, 1},
    true, {140, 140, 100, 60, OwnBob, nullptr}, 0, 0, 0, 0,
    0, nullptr, true, 0, false,
    nullptr, nullptr, AfterAction, nullptr,
    nullptr, false, true, false, nullptr, BackOffSpeed, 0, false,
};

void FighterEnemyP(ObjectRecord *enemy) { RunFighter(enemy, &FamilyP); }
