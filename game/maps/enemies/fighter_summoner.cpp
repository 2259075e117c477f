// The summoning fighter of map set 12: a walker in four variants (its
// placement word; variant 3 is variant 0 larger and tinted) that strikes
// with a chance of a status, slams a ground wave, and summons the map
// set's pillar strike (pool-1 type 223) as a swarm on its quarry or as
// pillars.  The special moves share a cooldown in work20.
#include "base/pools.h"
#include "base/random.h"
#include "console/geometry.h"
#include "maps/enemies/enemies.h"
#include "maps/enemies/enemy_routines.h"
#include "maps/enemies/fighter.h"

enum { WANDER = 3, SLAM = 10, SWARM_SUMMON = 12, PILLAR_SUMMON = 13 };
enum { HIT_FRAME = 13, SPECIAL_FRAME = 17, GROUND_WAVE_TYPE = 54, SUMMON_TYPE = 223, SUMMON_REACH = 1000 };
enum { COOLDOWN = 200, COOLDOWN_WRAP = 30000, COOLDOWN_AFTER_WRAP = 1000 };

// Variant 3 takes its look and becomes variant 0 in its first call; the
// cooldown counts every call.
static void FrameStart(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    if (e->work22 == 3) {
        e->work22 = 0;
        e->scaleX = e->scaleZ = 5000;
        e->scaleY = 4200;
        e->red = 220, e->green = 220, e->blue = 170;
    }
    if (++e->work20 > COOLDOWN_WRAP) e->work20 = COOLDOWN_AFTER_WRAP;
}

static int8_t TargetMode(const Fighter *f) { return f->enemy->work22 != 0 ? 3 : 2; }

// The strike lands at frame 13; three draws follow every landed hit, one
// for each status, and at most one status is tried.
static void Blow(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    if (!(e->flags & OBJ_ACTING)) {
        AirStrike(f, 40);
        return;
    }
    if (e->frame == HIT_FRAME) {
        ObjectRecord *member = FighterSearch(f, &f->family->shape);
        if (member) {
            LandBlow(f, member);
            int32_t bit4 = GameRandom() % 20, bit0 = GameRandom() % 20, bit2 = GameRandom() % 20;
            if (e->work22 != 0 && bit4 == 1) {
                EnemyTryHit(STATUS_BIT04, e, member, 0);
            } else if (e->work22 == 0 && bit0 == 1) {
                EnemyTryHit(STATUS_BIT00, e, member, 0);
            } else if (e->work22 == 2 && bit2 == 1) {
                EnemyTryHit(STATUS_BIT02, e, member, 0);
            }
        }
    }
    if (e->flags & OBJ_ANIMATION_DONE) {
        if (!(e->flags & OBJ_AIRBORNE)) e->aiTimer = 0;
        e->flags &= ~OBJ_ACTING;
    }
}

// Along its own heading, turning toward the drawn heading W while the
// quarry is off line.
static void Wander(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    if (e->busy == 0) {
        PlayAnimation(e, 1, 0, true);
        e->busy = 1;
        return;
    }
    CountDown(e);
    int32_t s = f->multiplier * (f->pressure + 256) * 64 >> 12;
    e->x += rsin(e->rotY) * s >> 12;
    e->z += rcos(e->rotY) * s >> 12;
    e->work92 = 0;
    if (OffLine(f)) e->rotY = (int16_t)(e->rotY + ((e->state - e->rotY) >> 3));
}

// Whether the variant may complete the special move.
static bool VariantMay(int16_t variant, int move)
{
    switch (move) {
    case SLAM: return variant == 2;
    case SWARM_SUMMON: return variant == 1;
    default: return variant != 2;
    }
}

// The slam and the two summons: turning toward the quarry all along; the
// first frame refuses the move within the cooldown (the count kept) or for
// a variant without it (the count spent), sending the fighter to a hold.
static void Special(Fighter *f, int move)
{
    ObjectRecord *e = f->enemy;
    int32_t turn = f->pressure + 128;
    e->rotY = (int16_t)(e->rotY + (f->angle < 2048 ? turn : -turn));
    if (e->busy == 0) {
        if (move == PILLAR_SUMMON && (HasPool1Child(e) || OtherEnemyInState(e, PILLAR_SUMMON))) {
            e->aiTimer = 0;
            return;
        }
        PlayAnimation(e, 4, 0, false);
        e->work92 = 0;
        e->busy = 1;
        if (e->work20 < COOLDOWN) {
            ChooseFarWait(f);
            return;
        }
        e->work20 = 0;
        if (VariantMay(e->work22, move)) return;
        if (move == PILLAR_SUMMON) {
            // A hold that ends at once: a new choice in this call.
            e->aiState = FIGHTER_WAIT;
            e->busy = 0;
            e->aiTimer = 0;
            e->state = (int16_t)(2 * f->pressure + 80);
        } else {
            ChooseFarWait(f);
        }
        return;
    }
    if (move != SLAM && f->distance > SUMMON_REACH) {
        e->aiTimer = 0;
        return;
    }
    if (e->frame == SPECIAL_FRAME) {
        if (move == SLAM) {
            SpawnPool1Object(e, GROUND_WAVE_TYPE, 0, -1);
        } else {
            // The summoned strike takes its mode from gravity and its quarry
            // from stoodOn, both copied from this record.
            int16_t gravity = e->gravity;
            e->gravity = move == SWARM_SUMMON ? 2 : 0;
            e->stoodOn = e->parent;
            SpawnPool1Object(e, SUMMON_TYPE, 0, -1);
            e->gravity = gravity;
        }
    }
    if (e->flags & OBJ_ANIMATION_DONE) e->aiTimer = 0;
}

static bool Action(Fighter *f)
{
    switch (f->enemy->aiState) {
    case WANDER: Wander(f); return true;
    case SLAM:
    case SWARM_SUMMON:
    case PILLAR_SUMMON: Special(f, f->enemy->aiState); return true;
    }
    return false;
}

static int32_t ApproachSpeed(const Fighter *f) { return (f->pressure + 128) * 128; }

// --- The choice ---------------------------------------------------------------------------------

static void ChooseSpecialByVariant(Fighter *f)
{
    switch (f->enemy->work22) {
    case 0: ChooseState(f, PILLAR_SUMMON); break;
    case 1: ChooseState(f, f->roll > 84 ? PILLAR_SUMMON : SWARM_SUMMON); break;
    case 2: ChooseState(f, SLAM); break;
    }
}

static void Choose(Fighter *f, int band)
{
    ObjectRecord *e = f->enemy;
    int32_t r = f->roll;
    switch (band) {
    case FIGHTER_NEAR:
        if (r < 50) {
            if (Engaged(f)) ChooseAttack(f);
            else ChooseTurn(f);
        } else if (r >= 60 && r < 70 && f->distance > f->pressure + 100) {
            ChooseJump(f);
        } else {
            ChooseApproach(f, 80);
        }
        break;
    case FIGHTER_MIDDLE:
        if (r < 20) {
            if (InFront(f)) ChooseFarWait(f);
            else ChooseApproach(f, 80);
        } else if (r < 40) {
            ChooseApproach(f, 80);
        } else if (r < 60) {
            ChooseJump(f);
        } else if (r < 70) {
            ChooseStrafe(f);
        } else {
            ChooseSpecialByVariant(f);
        }
        break;
    default:
        if (r < 30) {
            ChooseFarLow(f);
        } else if (r < 40) {
            ChooseStrafe(f);
        } else if (r < 80) {
            ChooseTurn(f);
        } else if (r < 90) {
            if (WithinCone(f, 4 * f->composure + 256)) {
                ChooseState(f, SLAM);
            } else {
                e->aiState = FIGHTER_APPROACH;
                e->state = 100;
                e->aiTimer = (uint8_t)(GameRandom() % 20 + (f->composure >> 1) + 20);
            }
        } else {
            ChooseJump(f);
        }
        break;
    }
}

static FighterFamily SummonerFamily()
{
    FighterFamily family = {
        2, {0, 0, 50, 100, 0, 130}, HIT_FRAME, 200, {1, 128}, {0, 80}, {0, 0}, 0, 0x5000, 0x4000, 1,
        0, 0, 0, 150, false, Blow, Action, Choose, nullptr, nullptr, {0, 1, 1, 1, 1},
        false, {}, 700,
    };
    family.targetMode = TargetMode;
    family.frameStart = FrameStart;
    family.keepsTargetDistance = true;
    family.backOffDivisor = 2;
    family.approachSpeed = ApproachSpeed;
    family.jumpBase = 192;
    family.jumpLift = 0x14000;
    return family;
}

static const FighterFamily Summoner = SummonerFamily();

void SummonerFighterEnemy(ObjectRecord *enemy) { RunFighter(enemy, &Summoner); }
