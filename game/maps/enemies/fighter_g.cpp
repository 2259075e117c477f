// Family G: a hovering brawler of area 4 that lunges, backs away and
// swoops.  Variant 1 throws the member it strikes into the air; variant 2
// besieges the map's first map object, hovering and swooping at it, while
// it still chooses its moves by its distance to its party quarry.
#include "base/objects.h"
#include "base/pools.h"
#include "base/random.h"
#include "console/geometry.h"
#include "maps/enemies/enemy_routines.h"
#include "maps/enemies/fighter_hovering.h"

enum {
    SWOOP = 10, LUNGE = 11, RETREAT = 14, HIT_FRAME = 10, HIT_TIMER = 16, THROWING = 1, BESIEGING = 2,
    IMPACT_TYPE = 57,
};
enum : int32_t {
    UNIT = 4096, HEIGHT = 130 * UNIT, AMPLITUDE = 40, OVER_QUARRY = 40 * UNIT, UNDER_OBJECT = 160 * UNIT,
    SWOOP_RISE = 10 * UNIT, SWOOP_HEIGHT = 200, SWOOP_SPEED = 0xF000, SWOOP_END = 0xA000, THROW_RISE = 0x18000,
};
enum : uint32_t {
    BESIEGER = 0x1000, RANDOM_BEARING = 0x8, SLOWER = 0x8000, HALF_SPEED = 0x4, NO_SPEED = 0x1C0,
    OBJECT_WALLS = 0x8882, OBJECT_COLLISION_CLEARED = 0x20003000u,
};

static const AttackShape ThrowShape = {0, 0, 80, 100, 0, 100};

// What its states and bob follow: the first map object for variant 2.
static const ObjectRecord *Target(const ObjectRecord *e)
{
    return e->work22 == BESIEGING ? &MapObjectRecords[0] : e->parent;
}

// Variant 2 measures the map object itself, at no pressure.
static bool ObjectReadings(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    const ObjectRecord *t = Target(e);
    uint32_t s = f->combat ? f->combat->status : 0;
    f->status = s;
    f->pressure = 0;
    int32_t dx = (t->x - e->x) >> 12, dz = (t->z - e->z) >> 12;
    f->angle = s & RANDOM_BEARING ? GameRandom() & 4095 : (ratan2(dx, dz) - e->rotY) & 4095;
    f->multiplier = 4096;
    if (s & SLOWER) f->multiplier = 3276;
    if (s & HALF_SPEED) f->multiplier = 2048;
    if (s & NO_SPEED) f->multiplier = 0;
    f->distance = SquareRoot0((uint32_t)(dx * dx + dz * dz));
    return true;
}

static void FrameStart(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    e->flags &= ~OBJ_GUARDING;
    if (e->work22 == BESIEGING) e->flags |= BESIEGER;
}

// Variant 1 strikes on every frame of a blow at half the power and throws
// a living member: two draws for the speeds, x first.  The others strike
// at frame 10 of a blow, the shape tried from frame 10 on.
static void Blow(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    if (!(e->flags & OBJ_ACTING)) return;
    if (e->work22 == THROWING) {
        ObjectRecord *member = FighterSearch(f, &ThrowShape);
        if (member) {
            member->hitTimer = HIT_TIMER;
            member->flags |= OBJ_HIT;
            StrikeMember(f, member, HALF_POWER);
            if (!(member->flags & OBJ_KNOCKED_OUT)) {
                SpawnPool1Object(e, IMPACT_TYPE, 0, -1);
                member->flags |= OBJ_AIRBORNE;
                member->vx = rsin(e->rotY) * (GameRandom() % 10 + 25);
                member->vy = THROW_RISE;
                member->vz = rcos(e->rotY) * (GameRandom() % 10 + 25);
            }
        }
    } else if (e->frame >= HIT_FRAME) {
        ObjectRecord *member = FighterSearch(f, &f->family->shape);
        if (member && e->frame == HIT_FRAME) LandBlow(f, member);
    }
    EndBlowWithAnimation(f, SWOOP);
}

// Rise 10 units a frame to 200 over the floor, then swoop down on the
// target (work20 counting its frames) until the speed has ebbed.
static void Swoop(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    const ObjectRecord *t = Target(e);
    int32_t steer = 2 * f->pressure + 64;
    switch (e->busy) {
    case 0:
        PlayAnimation(e, 0, 0, true);
        e->work92 = 0;
        e->busy = 1;
        break;
    case 1:
        e->y += SWOOP_RISE;
        if ((e->y - e->floorHeight) >> 12 > SWOOP_HEIGHT) {
            e->busy = 2;
            e->work20 = 0;
            PlayAnimation(e, 3, 8, false);
            e->flags |= OBJ_ACTING;
            e->work92 = SWOOP_SPEED;
        }
        Steer(f, steer);
        break;
    default: {
        int32_t aim = e->work22 == BESIEGING ? t->y - UNDER_OBJECT : t->y + OVER_QUARRY;
        e->y += (aim - e->y) >> 1;
        e->work20++;
        Steer(f, steer);
        if ((e->work92 & (int32_t)0xFFFFF000) < SWOOP_END) {
            e->aiTimer = 0;
            e->flags &= ~OBJ_ACTING;
        }
        e->work92 -= e->work92 >> 5;
        break;
    }
    }
}

// Back away from the heading at (P + 96) × 256 a frame.
static void Retreat(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    if (e->busy == 1) {
        CountDown(e);
        int32_t s = (f->pressure + 96) * f->multiplier * 256 >> 12;
        e->x += s * rsin(e->rotY + 2048) >> 12;
        e->z += s * rcos(e->rotY + 2048) >> 12;
    }
    if (e->busy == 0) {
        PlayAnimation(e, 0, 0, true);
        e->work92 = 0;
        e->busy = 1;
    }
}

static bool Action(Fighter *f)
{
    switch (f->enemy->aiState) {
    case SWOOP: Swoop(f); return true;
    case LUNGE: HoverStrike(f, Target(f->enemy), false, false); return true;
    case RETREAT: Retreat(f); return true;
    }
    return false;
}

// Its own bob, 40 units about 130 over the higher floor of its own and
// its quarry's; variant 2 bobs about the map object's height itself.
static void Bob(Fighter *f)
{
    ObjectRecord *e = f->enemy;
    if (e->aiState == SWOOP && !(e->flags & OBJ_ACTING)) return;
    e->work20 = (int16_t)((e->work20 + GameRandom() % 50 + 100) & 0xFFF);
    const ObjectRecord *t = Target(e);
    int32_t wave = rsin(e->work20) * AMPLITUDE;
    if (e->work22 == BESIEGING) {
        e->y += (t->y + wave - e->y) >> 3;
        return;
    }
    int32_t floor = e->floorHeight > t->floorHeight ? e->floorHeight : t->floorHeight;
    e->y += (floor + wave + HEIGHT - e->y) >> 3;
}

static bool NoFrameBob(const Fighter *) { return true; }

static void ChooseRetreat(Fighter *f, int32_t extra)
{
    ObjectRecord *e = f->enemy;
    e->aiState = RETREAT;
    e->aiTimer = (uint8_t)(GameRandom() % 40 + extra);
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
                ChooseRetreat(f, 30);
            }
        } else if (r < 75) {
            ChooseRetreat(f, 0);
        } else {
            ChooseApproach(f, 80);
            f->enemy->aiTimer += 20;
        }
        break;
    case FIGHTER_MIDDLE:
        if (r < 20) {
            ChooseInFront(f, SWOOP);
        } else if (r < 40 || (r >= 60 && r < 80)) {
            ChooseStrafe(f);
        } else {
            ChooseState(f, SWOOP);
        }
        break;
    default: ChooseHoverFar(f); break;
    }
}

#define FAMILY_G(walls, cleared, readings)                                                                          \
    {                                                                                                               \
        0, {0, 30, 50, 100, 0, 100}, HIT_FRAME, 200, {1, 128}, {2, 128}, {8, 50}, 0x7000, 0x5000, 0x5000, 0, 0, 0, \
            0, 250, false, Blow, Action, Choose, nullptr, nullptr, {0, 0, 1, 0, 1}, true,                           \
            {130, 0, 100, AMPLITUDE, NoFrameBob, nullptr}, 0, cleared, walls, walls, 0, nullptr, false, 0, false,   \
            nullptr, nullptr, Bob, nullptr, FrameStart, false, false, false, nullptr, nullptr, 0, false, 0, false,  \
            false, false, false, 0, false, 0, false, false, 0, nullptr, false, false, nullptr, true, readings,      \
    }

static const FighterFamily FamilyG = FAMILY_G(0, 0, nullptr);
static const FighterFamily BesiegingG = FAMILY_G(OBJECT_WALLS, OBJECT_COLLISION_CLEARED, ObjectReadings);

// The variant word stays as placed, so each variant keeps its table.
void FighterEnemyG(ObjectRecord *enemy) { RunFighter(enemy, enemy->work22 == BESIEGING ? &BesiegingG : &FamilyG); }
