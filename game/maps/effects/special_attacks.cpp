// Special attacks of the strongest enemies: the map sets' own spell shot,
// the ground strike of map set 4 and the bouncing fireball of map set 5.
// Controllers and children signal each other through flags: 0x2 landed or
// ready, 0x4 a child still alive, 0x2000000 done.
#include "console/geometry.h"
#include "field/collision.h"
#include "base/objects.h"
#include "base/random.h"
#include "maps/effects/effects.h"
#include "base/pools.h"
#include "objects/shared_helpers.h"
#include "drawing/positional_sound.h"

enum : uint32_t { LANDED = 0x2, CHILD_ALIVE = 0x4, DONE = OBJ_ANIMATION_DONE, STARTED = OBJ_ANIMATION_LOOPS };
enum : uint32_t { WALL_OR_EDGE = 0x8802, FLIGHT = 0xA000, GROUND = 0x802 };
enum { FALLEN_OFF = -20000 };

static SpriteDescriptor LumpSprites[] = {{0, 96, 32, 32, 0, 0, 16, 0}};
static SpriteDescriptor FireballSprites[] = {{32, 96, 32, 32, 1, 2, 16, 0}};

void ResolveGroundKeepingHeight(ObjectRecord *r)
{
    int32_t y = r->y;
    ResolveGroundCollision(r);
    r->y = y;
}

void LumpStep(ObjectRecord *r)
{
    r->x += r->vx, r->y += r->vy, r->z += r->vz;
    r->vx -= (r->vx >> 3) + (r->vx >> 12);
    r->vz -= (r->vz >> 3) + (r->vz >> 12);
    r->vy += (r->gravity >> 8) - r->gravity;
    r->vy -= r->vy >> 12;
    ResolveGroundKeepingHeight(r);
}

bool LumpInAir(const ObjectRecord *r)
{
    return (r->collision & FLIGHT) || (!(r->collision & GROUND) && r->floorHeight < r->y);
}

bool LumpLost(const ObjectRecord *r) { return (r->flags & OBJ_FALLEN) || r->y < (FALLEN_OFF << 12); }

// --- Spell shot --------------------------------------------------------------------------------
enum { SHOT_FRAMES = 8 };

void MapSetSpellProjectile(ObjectRecord *r)
{
    static const AttackShape shape = {0, 0, 60, 200, 0, 120};
    int32_t s = 1024 + 128 * r->state * r->state + GameRandom() % 1024;
    r->scaleX = r->scaleZ = (int16_t)s;
    r->scaleY = (int16_t)(2 * s);
    r->x += r->vx, r->y += r->vy, r->z += r->vz;
    ResolveGroundKeepingHeight(r);
    if (r->floor2Height >= r->y) {
        r->y = r->floor2Height;
        r->collision = 0x800;
    }
    if (r->collision & WALL_OR_EDGE) {
        EndEffect(r);
        return;
    }
    bool blocked = false;
    ObjectRecord *member = ShapeHit(r, shape, true, &blocked);
    if (member) StrikeWith(OrSpare(r->owner), member, 16);
    if (blocked || ++r->state == SHOT_FRAMES) EndEffect(r);
}

// --- Map set 4: ground strike ------------------------------------------------------------------
enum { STRIKE_LUMP_ENTRY = 11, STRIKE_PIECE_ENTRY = 16, STRIKE_PIECES = 40, PIECE_REACH = 400, PIECE_HIT_FRAMES = 10 };

// The enemy's offset vector, turned by its rotation, as the throw's start;
// a 40-unit velocity along its heading.
static void ThrowFromEnemy(ObjectRecord *r, ObjectRecord *enemy)
{
    r->owner = enemy;
    r->work68 = -r->work68, r->work76 = -r->work76;
    r->scaleX = r->scaleY = 6144;
    r->red = r->green = r->blue = 240;
    StandAtParentOffset(r, enemy);
    SetVelocityAlong(r, enemy->rotY, r->rotZ, 40);
    r->gravity = 0x3000;
}

void GroundStrike(ObjectRecord *r)
{
    if (!(r->flags & STARTED)) {
        ThrowFromEnemy(r, OrSpare(r->parent));
        r->link = r;
        SpawnPool3Object(r, &r->x, LumpSprites, MapEffectType(3, STRIKE_LUMP_ENTRY), 0, 2);
        r->red = r->green = r->blue = 128;
        r->flags |= STARTED;
        r->scaleX = 20480, r->scaleY = 28672, r->scaleZ = 20480;
        r->otBias = -32;
        r->animationSet = 30;
        QueueEffectCue(CUE_STRIKE_THROW, r);
        return;
    }
    if ((r->flags & LANDED) && !(r->flags & CHILD_ALIVE)) {
        if (++r->state < STRIKE_PIECES) {
            r->busy = (int16_t)(GameRandom() % 64);
            r->rotY = (int16_t)(GameRandom() % 4096);
            SpawnPool2Object(r, MapEffectType(2, STRIKE_PIECE_ENTRY), 0, 2);
        }
        r->flags |= CHILD_ALIVE;
    } else if ((r->flags & LANDED) && (r->flags & CHILD_ALIVE)) {
        r->flags |= DONE;
    }
    if (r->flags & DONE) EndEffect(r);
}

void GroundStrikeLump(ObjectRecord *r)
{
    ObjectRecord *controller = OrSpare(r->link);
    LumpStep(r);
    if (LumpInAir(r)) {
        if (LumpLost(r)) {
            controller->flags |= DONE;
            EndEffect(r);
        }
        return;
    }
    controller->x = r->x, controller->y = r->floorHeight, controller->z = r->z;
    controller->flags |= LANDED;
    QueueEffectCue(CUE_LUMP_LANDS, r);
    EndEffect(r);
}

void GroundStrikePiece(ObjectRecord *r)
{
    static const AttackShape shape = {0, -200, 200, 50, 0, 400};
    ObjectRecord *controller = OrSpare(r->link);
    controller->flags &= ~CHILD_ALIVE;
    r->busy = (int16_t)(r->busy + ((PIECE_REACH - r->busy) >> 3));
    r->x = controller->x + rsin(r->rotY) * r->busy;
    r->z = controller->z + rcos(r->rotY) * r->busy;
    r->scaleX -= r->scaleX >> 4, r->scaleY -= r->scaleY >> 4, r->scaleZ -= r->scaleZ >> 4;
    if (r->state < PIECE_HIT_FRAMES) {
        r->state++;
        ObjectRecord *member = ShapeHit(r, shape, false);
        if (member) StrikeWith(OrSpare(r->owner), member, 8);
    } else if (FadeEffect(r, 8)) {
        EndEffect(r);
    }
}

// --- Map set 5: fireball -----------------------------------------------------------------------
enum : uint32_t { BOUNCED = 0x10, BOUNCE_FLAGS = 0x2010, FIREBALL_FLAGS = 0x680 };
enum { FIREBALL_ENTRY = 2, IMPACT_FLASH = 189 };

void FireballThrower(ObjectRecord *r)
{
    ObjectRecord *enemy = OrSpare(r->parent);
    r->owner = enemy;
    r->y += (GetActorHeight(enemy) & ~1) * 2048;
    r->scaleX = r->scaleY = 2560;
    r->red = r->green = r->blue = 0;
    r->colourFlags = 1;
    r->rotY = (int16_t)ratan2(r->vx, r->vz);
    SpawnPool3Object(r, &r->x, FireballSprites, MapEffectType(3, FIREBALL_ENTRY), 0, 3);
    EndEffect(r);
}

void BouncingFireball(ObjectRecord *r)
{
    static const AttackShape shape = {0, -40, 40, 40, 0, 80};
    if (r->state == 0) {
        r->state = 1;
        r->flags &= ~0x800u;
        r->flags |= FIREBALL_FLAGS;
    }
    LumpStep(r);
    if (!(r->collision & FLIGHT)) {
        if (r->collision & GROUND) {
            EndEffect(r);
            return;
        }
        if (r->floorHeight >= r->y) {
            if (r->flags & BOUNCED) {
                EndEffect(r);
                return;
            }
            r->vy = 10 << 12;
            r->flags |= BOUNCE_FLAGS;
            r->y = r->floorHeight;
        }
    }
    if (r->flags & (OBJ_KNOCKED_OUT | OBJ_FALLEN)) {
        EndEffect(r);
        return;
    }
    bool blocked = false;
    ObjectRecord *member = ShapeHit(r, shape, true, &blocked);
    if (member) {
        StrikeWith(OrSpare(r->owner), member, 16);
        PlaySoundAtRecord(r, 3, 1024, 6144);
        SpawnPool3Object(r, &r->x, nullptr, IMPACT_FLASH, 0, 4);
    }
    if (member || blocked) EndEffect(r);
}
