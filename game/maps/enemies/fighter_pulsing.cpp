// The pulsing spawner of area 6: a fighter whose colour and size pulse
// every frame, that strikes with one blow and sends the map set's pool-1
// type 224 after its quarry.  Its animation always loops; only the back-off
// and the spawn change it.
#include "base/pools.h"
#include "base/random.h"
#include "console/geometry.h"
#include "maps/enemies/enemies.h"
#include "maps/enemies/enemy_routines.h"
#include "maps/enemies/fighter.h"

enum { SPAWN = 12, SPAWN_TYPE = 224, SPAWN_REACH = 1000, HIT_FRAME = 6, END_FRAME = 8, PULSE_STEP = 100 };
enum : uint32_t { PULSING = OBJ_ANIMATION_LOOPS | 0x1000 };

static void FirstFrame(Fighter *f) { f->enemy->work20 = (int16_t)(GameRandom() & 0xFFF); }

// Also while the fighter may not act: colour and scale follow the phase.
static void Pulse(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    e->flags |= PULSING;
    e->work20 = (int16_t)(e->work20 + PULSE_STEP);
    if (e->work20 > 4096) e->work20 = 0;
    int32_t s = rsin(e->work20);
    e->red = e->green = e->blue = (uint8_t)((s >> 6) + 110);
    e->scaleX = e->scaleY = e->scaleZ = (int16_t)((s >> 4) + 4096);
}

// The looping animation never finishes: the blow ends at frame 8.
static void Blow(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    if (!(e->flags & OBJ_ACTING)) return;
    if (e->frame == HIT_FRAME) EnemyBlowHitStep(e, &f->family->shape);
    if (e->frame == END_FRAME) {
        e->aiTimer = 0;
        e->flags &= ~OBJ_ACTING;
    }
}

// One spawner at a time, one child at a time; within reach the child
// inherits the quarry.  The state lasts one frame.
static void Spawn(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    if (e->busy == 0 && !StartSummon(f)) return;
    if (f->distance <= SPAWN_REACH) {
        int16_t gravity = e->gravity;
        e->stoodOn = e->parent;
        SpawnPool1Object(e, SPAWN_TYPE, 0, -1);
        e->gravity = gravity;
    }
    e->aiTimer = 0;
}

static bool Action(Fighter *f)
{
    if (f->enemy->aiState != SPAWN) return false;
    Spawn(f);
    return true;
}

static void ChooseSpawn(Fighter *f) { ChooseState(f, SPAWN); }

// The attack keeps the animation playing.
static void ChooseStrike(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    e->aiState = FIGHTER_ATTACK;
    e->aiTimer = 1;
    e->work92 = 0;
    e->flags = (e->flags & ~OBJ_ANIMATION_LOOPS) | OBJ_ACTING;
}

static void Choose(Fighter *f, int band)
{
    int32_t r = f->roll;
    switch (band) {
    case FIGHTER_NEAR:
        if (r < 50) {
            if (!Engaged(f)) {
                ChooseTurn(f);
            } else if (r >= 40) {
                ChooseSpawn(f);
            } else {
                ChooseStrike(f);
            }
        } else if (r >= 60 && r < 70 && f->distance > f->pressure + 100) {
            ChooseSpawn(f);
        } else {
            ChooseStrafe(f);
        }
        break;
    case FIGHTER_MIDDLE:
        if (r < 20) {
            ChooseTurn(f);
        } else if (r < 30) {
            ChooseSpawn(f);
        } else if (r < 40) {
            ChooseApproach(f, 80);
        } else if (r >= 70 && 100 - r < (f->pressure >> 1) + 5) {
            ChooseSpawn(f);
        } else {
            ChooseStrafe(f);
        }
        break;
    default:
        if (r < 30) {
            ChooseFarWait(f);
        } else if (r < 50) {
            ChooseStrafe(f);
        } else if (r < 70) {
            ChooseTurn(f);
        } else {
            ChooseApproach(f, 100);
        }
        break;
    }
}

// Only the back-off plays an animation of its own.
static const FighterFamily PulsingSpawner = {
    3, {0, 30, 50, 100, 0, 100}, HIT_FRAME, 200, {1, 128}, {1, 128}, {2, 50}, 20480, 20480, 20480, 0,
    0, 0, 0, 250, false, Blow, Action, Choose, nullptr, nullptr, {-1, -1, -1, -1, 1},
    false, {}, 0, 0, 0, 0, 0, nullptr, false, 0, false, nullptr, FirstFrame, nullptr, nullptr, Pulse,
};

void PulsingSpawnerEnemy(ObjectRecord *enemy) { RunFighter(enemy, &PulsingSpawner); }
