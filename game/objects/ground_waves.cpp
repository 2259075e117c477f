// The slash and the fan (see ground_waves.h).  The slash caster lays one
// wave a call, 8 units further each time, until a wave ends: the wave
// writes 8 into the caster's state, which then counts to 16 and ends; so a
// slash lays 8 waves.  Only the first wave sounds and hits; it leaves the
// echo bit on the caster, which the later waves inherit.
#include "objects/ground_waves.h"
#include "base/objects.h"
#include "base/pools.h"
#include "base/random.h"
#include "base/rotation.h"
#include "drawing/positional_sound.h"
#include "field/collision.h"
#include "objects/shared_helpers.h"
#include "objects/spell_steps.h"
#include "party/attack_hits.h"
#include "party/combat.h"

namespace {

enum { UNIT = 4096, VOLUME = 6144, SLASH_WAVE = 81, FAN_PIECE = 161, FAN_PIECES = 11 };
enum : int16_t { STOPPED = (int16_t)0x8000, ECHO = 0x4000 };
enum : uint32_t {
    PROJECTILE = 0x682,               // cancelled by the repelling barrier, and acting
    ENEMY_SIDE = 0x400000 | 0x200000,  // an enemy's or a map object's wave searches the party
    WALL_OR_STEP = 0x802,
    OFF_GROUND = 0x8802,
};
enum { SLASH_END = 15, WAVE_CALLS = 8, FAN_CALLS = 60, FAN_WIND_DOWN = 5, GROUND_REACH = 50 };

const AttackShape SlashShape = {0, -50, 50, 130, 0, 100};
const AttackShape FanShape = {0, -50, 50, 80, 0, 100};

// Each channel less n, as plain bytes.
void DarkenBytes(ObjectRecord *r, int n)
{
    r->red = (uint8_t)(r->red - n), r->green = (uint8_t)(r->green - n), r->blue = (uint8_t)(r->blue - n);
}

// The first party member (an enemy's search) or grid target in the shape
// at the record's position; null for none or for a guard that blocked it.
ObjectRecord *ShapeHit(ObjectRecord *r, ObjectRecord *attacker, const AttackShape *shape, bool party)
{
    PositionRecord at = {r->x, r->y, r->z, r->rotY, 0};
    ObjectRecord *hit = party ? FindHitPartyMember(attacker, &at, shape, 0) : FindHitTargetInGrid(attacker, &at, shape, 0);
    return hit && FoundFlag ? hit : nullptr;
}

void Strike(ObjectRecord *attacker, ObjectRecord *target, int16_t timer)
{
    ResolveAttack(attacker, target);
    target->hitTimer = timer;
    target->flags |= OBJ_HIT;
}

// The vertical distance from the floor, in 20.12, made positive.
uint32_t OffFloor(const ObjectRecord *r)
{
    int32_t d = r->y - r->floorHeight;
    return (uint32_t)(d < 0 ? -d : d);
}

}  // namespace

void GroundSlashCaster(ObjectRecord *r)
{
    EndIfDeadOrHidden(r);
    if (r->state != 0) {
        // States 1 and 2 are never reached (a wave writes 8), kept as the
        // caster's second spawn.
        if (r->state == 1 || r->state == 2) {
            DarkenBytes(r, 64);
            r->flags |= OBJ_PROTECTED;
            SpawnPool2Object(r, SLASH_WAVE, 0, 4);
            r->flags &= ~OBJ_PROTECTED;
        }
        if (++r->state > SLASH_END) {
            EndRecord(r);
        }
        return;
    }
    r->renderBits |= RENDER_ORIGIN;
    SetColour(r, 255, 255, 255);
    r->flags |= PROJECTILE;
    r->scaleX = 2048, r->scaleY = 5500, r->scaleZ = 3072;
    MoveAlong(r, 8, r->rotY);
    r->vx = 72 * rsin(r->rotY);
    r->vz = 72 * rcos(r->rotY);
    r->animationSet = 30;
    r->stoodOn = r->parent;
    SpawnPool2Object(r, SLASH_WAVE, 0, 4);
    if (!(r->busy & ECHO)) {
        PlaySoundAtRecord(r, 35, 3238, VOLUME);
    }
    r->busy |= ECHO;
}

// Slides along the caster's velocity, keeping 5/8 of it a call, shrinks and
// darkens; stops (with every later wave of its train) at a wall, a step or
// a drop of more than 50 units; ends in its 8th call.
void GroundSlashWave(ObjectRecord *r)
{
    ObjectRecord *caster = Linked(r->parent);
    r->owner = caster->parent;
    if (caster->flags & OBJ_KNOCKED_OUT) {
        r->flags &= ~OBJ_ACTIVE;
    }
    if (r->state == 0) {
        r->busy &= ~STOPPED;
    }
    r->x += r->vx;
    r->z += r->vz;
    r->scaleX = (int16_t)(r->scaleX - 112);
    r->scaleZ = (int16_t)(r->scaleZ - 240);
    r->vx = r->vx - (r->vx >> 3) - (r->vx >> 2);
    r->vz = r->vz - (r->vz >> 3) - (r->vz >> 2);
    if (r->red >= 15) {
        DarkenBytes(r, 15);
    }
    if (!(r->busy & STOPPED)) {
        ResolveGroundCollision(r);
        // y grows upward: the wave goes on at most 50 units above its floor
        // and settles onto a floor less than 50 units below it.
        const int32_t reach = GROUND_REACH * UNIT;
        if (!(r->collision & WALL_OR_STEP) && r->y <= r->floorHeight + reach && !(r->flags & OBJ_KNOCKED_OUT) &&
            !(caster->busy & STOPPED)) {
            if (r->y < r->floorHeight + reach && r->y >= r->floorHeight) {
                r->y = r->floorHeight;
            }
        } else {
            r->busy |= STOPPED;
            caster->busy |= STOPPED;
            r->vx = r->vz = 0;
        }
    }
    if (!(r->busy & ECHO)) {
        ObjectRecord *owner = Linked(r->owner);
        ObjectRecord *hit = ShapeHit(r, owner, &SlashShape, (r->flags & ENEMY_SIDE) != 0);
        if (hit) {
            Strike(owner, hit, 20);
        }
    }
    if (++r->state == WAVE_CALLS) {
        caster->state = WAVE_CALLS;
        EndRecord(r);
    }
}

// Origin in vx-vz, direction in +18, distance in +154 (units), speed in
// +92, calls of travel in +22.
void FanWaveCaster(ObjectRecord *r)
{
    EndIfDeadOrHidden(r);
    if (r->state == 0) {
        ChooseSpellTarget(r, 0);
        PlaySoundAtRecord(r, 35, 1600, VOLUME);
        r->vx = r->x, r->vy = r->y, r->vz = r->z;
        r->scaleX = (int16_t)(r->scaleX >> 2);
        r->scaleY = (int16_t)(r->scaleY >> 1);
        r->scaleZ = (int16_t)(r->scaleZ >> 2);
        r->busy = r->rotY;
        r->state = 1;
        r->work22 = 0;
        r->work92 = 30;
        r->gravity = 0;
        SetColour(r, 250, 250, 250);
        // The first piece keeps the enemy's pitch, the others 2713 to 4090.
        for (int i = 0; i < FAN_PIECES; i++) {
            SpawnPool2Object(r, FAN_PIECE, 0, -1);
            r->scaleX = (int16_t)(r->scaleX + 600);
            r->scaleY = (int16_t)(r->scaleY + 600);
            r->scaleZ = (int16_t)(r->scaleZ + 600);
            r->rotZ = (int16_t)(2713 + 153 * i);
            AddObjectColour(r, -10, -20, -20);
        }
    }
    if (r->state == 1) {
        r->x = r->vx + r->gravity * rsin(r->busy);
        r->z = r->vz + r->gravity * rcos(r->busy);
        r->gravity = (int16_t)(r->gravity + r->work92);
        ResolveGroundCollision(r);
        if ((r->collision & OFF_GROUND) || OffFloor(r) > (uint32_t)(GROUND_REACH * UNIT)) {
            r->state = 2;
            r->busy = FAN_WIND_DOWN;
        } else {
            r->y = r->floorHeight;
        }
        ObjectRecord *enemy = Linked(r->parent);
        ObjectRecord *hit = ShapeHit(r, enemy, &FanShape, true);
        if (hit) {
            Strike(enemy, hit, 16);
        }
        if (++r->work22 == FAN_CALLS) {
            r->state = 2;
            r->busy = FAN_WIND_DOWN;
        }
    }
    if (r->state == 2 && --r->busy <= 0) {
        EndRecord(r);
    }
}

// Rides on the caster, its pitch flickering by up to 75 either way about
// the one it was given; ends once the caster winds down.
void FanWavePiece(ObjectRecord *r)
{
    const ObjectRecord *caster = Linked(r->parent);
    r->x = caster->x, r->y = caster->y, r->z = caster->z;
    if (caster->state == 2) {
        r->flags &= ~OBJ_ACTIVE;
    }
    if (r->state == 0) {
        r->rotY = (int16_t)(r->rotY + 1024);
        r->state = 1;
        r->animationSet = 16;
        SetPalette(r, 0, 13);
        r->work20 = r->rotZ;
    }
    r->rotZ = (int16_t)(r->work20 + RandomBelow(150) - 75);
}
