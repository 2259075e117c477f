// The diving fighter of area 4: a hovering fighter that floats 180 units
// over the higher of its floor and its quarry's, strikes from above and
// rises high to dive on its quarry.  Its own hover replaces the bob; the
// variant word, once the set-up has read it, is the hover's phase, and
// work20 counts the dive's frames.
#include "console/geometry.h"
#include "base/random.h"
#include "maps/enemies/enemies.h"
#include "maps/enemies/enemy_routines.h"
#include "maps/enemies/fighter.h"

enum { DIVE = 10, STRIKE = 11, STRIKE_FRAME = 5, DIVE_STEER_FRAMES = 20, DIVE_FRAMES = 33 };
enum : int32_t {
    UNIT = 4096, RISE = 5 * UNIT, DIVE_HEIGHT = 200 * UNIT, DIVE_SPEED = 0x1E000, OVER_QUARRY = 40 * UNIT,
    HOVER_PHASE_STEP = 200, HOVER_HEIGHT = 0x6000, HOVER_BOB = 30,
};
enum { RISING = 1, DIVING = 2 };

// After the animation step: no guard; the blow at frame 5 of any action;
// a finished animation ends every action but the dive.
static void Blow(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    e->flags &= ~0x10u;
    if (!(e->flags & OBJ_ACTING)) return;
    if (e->frame == STRIKE_FRAME) EnemyBlowHitStep(e, &f->family->shape);
    if ((e->flags & OBJ_ANIMATION_DONE) && e->aiState != DIVE) {
        e->flags &= ~OBJ_ACTING;
        e->aiTimer = 0;
    }
}

// Pulled a quarter of the way to 40 units over the quarry.
static void OverQuarry(ObjectRecord *e) { e->y += (e->parent->y - e->y + OVER_QUARRY) >> 2; }

static void Dive(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    int32_t steer = 2 * f->pressure + 30;
    switch (e->busy) {
    case 0:
        PlayAnimation(e, 1, 0, true);
        e->work92 = 0;
        e->busy = RISING;
        if (e->work22 == 0) e->aiTimer = 0;   // a hover phase of 0 drops the dive
        break;
    case RISING:
        e->y += RISE;
        if (e->y - e->floorHeight > DIVE_HEIGHT) {
            e->busy = DIVING;
            e->work20 = 0;
            PlayAnimation(e, 0, 0, false);
            e->flags |= OBJ_ACTING;
        }
        Steer(f, steer);
        break;
    default:
        e->work92 = DIVE_SPEED;
        OverQuarry(e);
        e->work20++;
        if (e->work20 < DIVE_STEER_FRAMES) Steer(f, steer);
        if (e->work20 == DIVE_FRAMES) {
            e->aiTimer = 0;
            e->flags &= ~OBJ_ACTING;
        }
        break;
    }
}

static void Strike(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    OverQuarry(e);
    if (e->busy == 0) {
        e->flags &= ~OBJ_ANIMATION_LOOPS;
        e->busy = 1;
    } else if (e->flags & OBJ_ANIMATION_DONE) {
        e->flags &= ~OBJ_ACTING;
        e->aiTimer = 0;
    }
}

static bool Action(Fighter *f)
{
    switch (f->enemy->aiState) {
    case DIVE: Dive(f); return true;
    case STRIKE: Strike(f); return true;
    case 4: case 5: case 6: case 8: case 9: return true;
    }
    return false;
}

// In place of the bob, unless rising in a dive: 180 units over the higher
// floor, bobbing by 30.
static void Hover(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    if (e->aiState == DIVE && !(e->flags & OBJ_ACTING)) return;
    e->work22 = (int16_t)((e->work22 + HOVER_PHASE_STEP) & 0xFFF);
    const ObjectRecord *q = e->parent;
    int32_t h = q->floorHeight > e->floorHeight ? q->floorHeight : e->floorHeight;
    e->y += (h + (rsin(e->work22) + HOVER_HEIGHT) * HOVER_BOB - e->y) >> 3;
}

static void ChooseStrike(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    e->aiState = STRIKE;
    e->aiTimer = 1;
    e->flags = (e->flags | OBJ_ACTING) & ~OBJ_ANIMATION_LOOPS;
    e->work92 = 0;
    e->animation = f->roll < 10 ? 1 : 2;
    e->frame = 0;
}

static void Choose(Fighter *f, int band)
{
    int32_t r = f->roll;
    switch (band) {
    case FIGHTER_NEAR:
        if (r >= 50) {
            ChooseApproach(f, 80);
        } else if (!Engaged(f)) {
            ChooseTurn(f);
        } else if (r >= 30) {
            ChooseHold(f);
        } else if (f->enemy->aiState == STRIKE) {
            ChooseStrafe(f);   // never two strikes in a row
        } else {
            ChooseStrike(f);
        }
        break;
    case FIGHTER_MIDDLE:
        if (r < 20) {
            ChooseInFront(f, DIVE);
        } else if (r < 50) {
            ChooseApproach(f, 80);
        } else if (r >= 60 && r < 80) {
            ChooseStrafe(f);
        } else {
            ChooseState(f, DIVE);
        }
        break;
    default: ChooseHoverFar(f); break;
    }
}

static FighterFamily MakeDiver()
{
    FighterFamily family = {
        1, {0, 0, 80, 100, 0, 160}, STRIKE_FRAME, 200, {1, 128}, {2, 30}, {2, 30}, 0x5000, 0x5000, 0x5000, 0,
        0, 0, 0, 250, false, Blow, Action, Choose, nullptr, nullptr, {0, 0, 0, 0, 0}, true,
    };
    family.ownHover = Hover;
    return family;
}

static const FighterFamily Diver = MakeDiver();

void DiveFighterEnemy(ObjectRecord *enemy) { RunFighter(enemy, &Diver); }
