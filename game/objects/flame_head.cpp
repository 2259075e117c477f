// The flame head and the spell projectile (see flame_head.h).  Flag 0x2 on
// the caster and the head: the head has grown.  +18: frames since the
// finishing began.  The head's state counts the frames on its current
// target (+120); the projectile's state is its age.
#include "objects/flame_head.h"
#include "base/objects.h"
#include "base/party_records.h"
#include "base/pools.h"
#include "base/random.h"
#include "base/rotation.h"
#include "console/geometry.h"
#include "drawing/positional_sound.h"
#include "field/collision.h"
#include "objects/pursuit.h"
#include "objects/spell_steps.h"
#include "party/hit_tests.h"
#include <string.h>

namespace {

enum { UNIT = 4096, VOLUME = 4608, HEAD_MODEL = 31, PROJECTILE_MODEL = 30, FLAME_HEAD = 137, PROJECTILE = 138 };
enum : uint32_t { GROWN = 0x2 };
enum { GROWN_BELOW = 8256, SPIN_FRAMES = 20, TARGET_FRAMES = 40, PROJECTILE_LAST_STATE = 7, HIT_TIMER = 16 };

const AttackShape ProjectileShape = {0, 0, 60, 200, 0, 120};

ObjectRecord *Owner(const ObjectRecord *r) { return Linked(r->owner); }

// The projectile from 30 units before the head and 260 units up, reaching
// the target's position in 8 frames; the head's own place, scale and model
// word put back after.
void Spit(ObjectRecord *r, const ObjectRecord *target)
{
    const int32_t x = r->x, y = r->y, z = r->z;
    const int16_t scaleX = r->scaleX, scaleY = r->scaleY, scaleZ = r->scaleZ;
    uint8_t modelWord[4];
    memcpy(modelWord, &r->animationSet, sizeof modelWord);
    MoveAlong(r, 30, r->rotY);
    r->y += 260 * UNIT;
    int32_t dx = (target->x - r->x) >> 12, dy = (target->y - r->y) >> 12, dz = (target->z - r->z) >> 12;
    r->rotZ = (int16_t)AimAt(dx, dy, dz).pitch;
    int32_t distance = SquareRoot0((uint32_t)(dx * dx + dy * dy + dz * dz));
    LongVector v;
    RotateByAngles(&v, r->rotY, r->rotZ, distance >> 3);
    r->vx = v.x, r->vy = v.y, r->vz = v.z;
    r->scaleX = 0x400, r->scaleY = 0x800, r->scaleZ = 0x400;
    r->animationSet = PROJECTILE_MODEL;
    SpawnPool2Object(r, PROJECTILE, 0, 4);
    r->x = x, r->y = y, r->z = z;
    r->scaleX = scaleX, r->scaleY = scaleY, r->scaleZ = scaleZ;
    memcpy(&r->animationSet, modelWord, sizeof modelWord);
}

// The grown head: the finishing flag from the caster, the target kept for
// 40 frames at most, the turn toward it (or the owner's facing) and a
// projectile a frame while it has one.
void GrownHead(ObjectRecord *r)
{
    const bool finishing = IsFinishing(r);
    CopyParentFlags(r, SPELL_FINISHING);
    if (!finishing && IsFinishing(r)) {
        PlaySoundAtRecord(r, 49, 362, VOLUME);
    }
    if (HasTarget(r)) {
        r->state++;
        if (TargetDropped(r->stoodOn) || r->state >= TARGET_FRAMES) {
            DropTarget(r);
            r->state = 0;
        }
    }
    ObjectRecord *target = HasTarget(r) ? r->stoodOn : nullptr;
    if (!target) {
        target = NearestOpponent(Owner(r), 0xFFFFFFFFu, 1);
        if (target) {
            PlaySoundAtRecord(r, 35, 4096, VOLUME);
        }
    }
    int32_t yaw = Owner(r)->rotY;
    if (target) {
        r->stoodOn = target;
        MarkTarget(r, target);
        yaw = ratan2((target->x - r->x) >> 12, (target->z - r->z) >> 12);
    }
    r->rotY = (int16_t)TurnToward(r->rotY, yaw, 3);
    if (target) {
        Spit(r, target);
    }
}

}  // namespace

void FlameHeadCaster(ObjectRecord *r)
{
    if (IsFinishing(r)) {
        // Only once the head has grown: then the second such call ends it.
        if ((r->flags & GROWN) && r->busy++ != 0) {
            EndRecord(r);
        }
        return;
    }
    if (r->state == 0) {
        SetColourWord(r, 0);
        r->scaleX = 0x1400, r->scaleY = 0x3000, r->scaleZ = 5120;
        r->animationSet = HEAD_MODEL;
        if (!SpawnPool2Object(r, FLAME_HEAD, r->spawnParam2, -1)) {
            // No head would ever grow to end the effect and free the owner.
            EndRecord(r);
            return;
        }
        r->stoodOn = nullptr;
        Owner(r)->flags |= OBJ_HELD;
        PlaySoundAtRecord(r, 26, 1789, VOLUME);
    }
    if (r->flags & GROWN) {
        ChannelUpkeep(r, 3, 20, 120);
    } else if (IsOwnerDisabled(r)) {
        SetFinishing(r);
    }
    r->state++;
}

void FlameHead(ObjectRecord *r)
{
    if (IsFinishing(r)) {
        r->scaleX = (int16_t)Shrink(r->scaleX, 3);
        r->scaleZ = (int16_t)Shrink(r->scaleZ, 3);
        r->rotY = (int16_t)(r->rotY + r->busy * 64);
        if (++r->busy == SPIN_FRAMES) {
            DropTarget(r);
            EndRecord(r);
        }
        return;
    }
    ObjectRecord *owner = Owner(r);
    r->face = owner->face;
    memcpy(r->faceSlots, owner->faceSlots, sizeof r->faceSlots);
    r->collision = owner->collision;
    if (!(r->collision & 0x8000)) {
        r->x = Approach(r->x, owner->x, 2);
        r->y = Approach(r->y, owner->y + HalfHeight(owner), 3);
        r->z = Approach(r->z, owner->z, 2);
    }
    if (!(r->flags & GROWN)) {
        BrightenUpTo(r, 16, 240);
        r->scaleY = (int16_t)Approach(r->scaleY, 6144, 3);
        if (r->scaleY < GROWN_BELOW) {
            r->flags |= GROWN;
            Linked(r->parent)->flags |= GROWN;
            owner->flags &= ~OBJ_HELD;
        }
        return;
    }
    GrownHead(r);
}

void SpellProjectile(ObjectRecord *r)
{
    int32_t d = (GameRandom() & 1023) + (r->state * r->state + 8) * 128;
    r->scaleX = (int16_t)d, r->scaleY = (int16_t)(2 * d), r->scaleZ = (int16_t)d;
    r->x += r->vx, r->y += r->vy, r->z += r->vz;
    r->colourFlags = 192;
    int32_t y = r->y;
    ResolveGroundCollision(r);
    r->y = y;
    if (r->floor2Height >= y) {
        r->y = r->floor2Height;
        r->collision = 0x800;
    }
    if (Blocked(r)) {
        EndRecord(r);
        return;
    }
    ObjectRecord *hit = HitTestObject(r, &ProjectileShape);
    if (hit) {
        ApplySpellHit(r, hit, 0, 0, HIT_TIMER, 0);
    }
    if (++r->state > PROJECTILE_LAST_STATE) {
        EndRecord(r);
    }
}
