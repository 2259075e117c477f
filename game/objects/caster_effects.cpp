// The effects around the caster (see caster_effects.h).  r(n) is a draw
// AND (n - 1), in the order written; sounds are placed at the record at
// volume 4608.  Every hit uses pair 0 and none ends its effect.
//
// Shard emitter: +20 shards still circling, +22 shards still alive.
// Shard: +18 its spin; the finishing flag marks it flung.  Vortex: +22 its
// speed, +20 the rings it raised, flag 0x1000000 a ring has faded.  Ring:
// +18 the size to reach, +20 its radius, +22 the radius to reach.
#include "objects/caster_effects.h"
#include "base/object_helpers.h"
#include "base/objects.h"
#include "base/party_records.h"
#include "base/pools.h"
#include "base/random.h"
#include "console/geometry.h"
#include "drawing/positional_sound.h"
#include "field/collision.h"
#include "field/field.h"
#include "objects/shared_helpers.h"
#include "objects/spell_steps.h"
#include "objects/sprite_sets.h"
#include "party/hit_tests.h"

namespace {

enum { UNIT = 4096, VOLUME = 4608 };
enum { ORBITING_SHARD = 105, ORB_SHELL = 106, ANCHORED_SHELL = 108, VORTEX_RING = 121, VORTEX_FLASH = 122,
       FADING_DEBRIS = 131, SHARD_BURST = 75, ORB_GLOW = 77, SPIRAL_MOTE = 80 };
enum { SHARDS = 4, SHARD_STATES = 16, FLING_SPIN = 16, WHIRL_LAST = 12, VORTEX_FRAMES = 200, FLASHES_UNTIL = 180,
       PULL_REACH = 800 };
enum : uint32_t { FLUNG = SPELL_FINISHING, RING_FADED = SPELL_SECOND_STAGE, SHARD_LOST = 0x60000000u };

const AttackShape ShardShape = {0, -50, 50, 100, 0, 100};
const AttackShape OrbShape = {0, -70, 70, 100, 0, 140};
const AttackShape VortexShape = {0, -256, 256, 300, 0, 512};

int32_t R(uint32_t n) { return (int32_t)((uint32_t)GameRandom() & (n - 1)); }
void Sound(ObjectRecord *r, int sample, int pitch) { PlaySoundAtRecord(r, sample, pitch, VOLUME); }
bool DeadOrHidden(const ObjectRecord *r) { return (r->flags & OBJ_KNOCKED_OUT) != 0; }
ObjectRecord *Owner(const ObjectRecord *r) { return Linked(r->owner); }

void HoldOwner(ObjectRecord *r, bool held)
{
    ObjectRecord *o = Owner(r);
    o->flags = held ? o->flags | OBJ_HELD : o->flags & ~OBJ_HELD;
}

// A hit test with the shape; a target found takes the spell's hit with
// the push (along the heading, or toward the record) and, when sample is
// not 0, the hit sound.
enum PushAlong { NO_PUSH, ALONG_HEADING, TOWARD_RECORD };
void HitWith(ObjectRecord *r, const AttackShape &shape, PushAlong along, int sample, int pitch)
{
    ObjectRecord *t = HitTestObject(r, &shape);
    if (!t) {
        return;
    }
    const int32_t angle = along == TOWARD_RECORD ? ratan2(t->x - r->x, t->z - r->z) + 2048 : r->rotY;
    ApplySpellHit(r, t, angle, along == NO_PUSH ? 0 : 16, 16, 0);
    if (sample) {
        Sound(r, sample, pitch);
    }
}

void SetScale(ObjectRecord *r, int32_t scale) { r->scaleX = r->scaleY = r->scaleZ = (int16_t)scale; }

void AroundOwner(ObjectRecord *shard, const ObjectRecord *owner)
{
    shard->x = owner->x + 90 * rsin(shard->rotY);
    shard->z = owner->z + 90 * rcos(shard->rotY);
}

// A shard that ends: it no longer circles (unless flung) nor lives.
void ShardGone(ObjectRecord *shard)
{
    ObjectRecord *emitter = Linked(shard->parent);
    if (!(shard->flags & FLUNG)) {
        emitter->work20--;
    }
    emitter->work22--;
    EndRecord(shard);
}

// The shard's spin slows by an eighth a frame while it circles 90 units
// round the owner and rises 7 units; below 16 it is flung off ahead of the
// owner, a quarter turn either side.
void CircleOrFling(ObjectRecord *r)
{
    if (r->busy < FLING_SPIN) {
        ApplyObjectMotion(r);
        return;
    }
    const ObjectRecord *owner = Owner(r);
    r->busy = (int16_t)Shrink(r->busy, 3);
    r->rotY = (int16_t)(r->rotY + r->busy);
    AroundOwner(r, owner);
    r->y += 7 * UNIT;
    if (r->busy < FLING_SPIN) {
        r->gravity = 0x6000;
        const int32_t a = R(512) + owner->rotY - 256;
        r->vx = rsin(a) * (R(32) + 50);
        r->vz = rcos(a) * (R(32) + 50);
        Linked(r->parent)->work20--;
        r->flags |= FLUNG;
    }
}

// A small flash at each vortex ring; position, heading and pitch kept.
void VortexFlashAt(ObjectRecord *r)
{
    const int16_t heading = r->rotY, pitch = r->rotZ;
    SetScale(r, 0x6000);
    SetColourWord(r, 0xF0F0F0);
    r->rotY = (int16_t)GameRandom();
    r->rotZ = (int16_t)GameRandom();
    r->animationSet = 29;
    SpawnPool2Object(r, VORTEX_FLASH, 0, 7);
    r->rotY = heading, r->rotZ = pitch;
    Sound(r, 15, 2048);
    AmbientSet.current[0] = AmbientSet.current[1] = AmbientSet.current[2] = 255;
}

// A piece of debris on the floor 256 to 511 units off; everything written
// for it is put back.
void DropDebris(ObjectRecord *r)
{
    const ObjectRecord saved = *r;
    const int32_t f = GameRandom();
    const int32_t d = R(256) | 0x100;
    r->x += d * rsin(f);
    r->z += d * rcos(f);
    r->y = r->floorHeight;
    SetColourWord(r, 0xF0F0F0);
    SetScale(r, 0x5000);
    r->rotY = (int16_t)GameRandom();
    r->rotZ = 1024;
    r->animationSet = (uint8_t)(8 + R(4));
    SpawnPool2Object(r, FADING_DEBRIS, 0, 7);
    r->x = saved.x, r->y = saved.y, r->z = saved.z;
    r->rotY = saved.rotY, r->rotZ = saved.rotZ;
    SetColourWord(r, ColourWord(&saved));
    r->scaleX = saved.scaleX, r->scaleY = saved.scaleY, r->scaleZ = saved.scaleZ;
    r->animationSet = saved.animationSet;
}

// The core ring and eight rings at random tilts, each an eighth of a turn
// apart; the rings raised are counted in +20.
void RaiseVortex(ObjectRecord *r)
{
    const ObjectRecord *owner = Owner(r);
    HoldOwner(r, true);
    r->flags |= OBJ_HELD;
    r->renderBits = (uint16_t)((r->renderBits & ~1) | 6);
    r->otBias = -64;
    r->y += HalfHeight(owner);
    SetColourWord(r, 0);
    SetScale(r, 0);
    r->busy = 6144;
    r->work20 = 0;
    r->work22 = 0;
    r->animationSet = 2;
    int rings = SpawnPool2Object(r, VORTEX_RING, 0, 7);
    r->busy = 8192;
    r->animationSet = 48;
    for (int i = 0; i < 8; i++) {
        r->work22 = (int16_t)(R(32) + 150);
        r->rotY = (int16_t)(((i * 512) | R(64)) - 32);
        r->rotZ = (int16_t)(R(512) - 256);
        rings += SpawnPool2Object(r, VORTEX_RING, 0, 1);
    }
    r->work20 = (int16_t)rings;
    r->work22 = 25;
    r->rotY = owner->rotY;
}

// Every active record of the other side within 800 units across is turned
// round the vortex as it is drawn in.
void PullOpponents(const ObjectRecord *r)
{
    const bool partySide = (r->flags & OBJ_PARTY_SIDE) != 0;
    ObjectRecord *list = partySide ? EnemyRecords : PartyRecords;
    const int count = partySide ? ENEMY_CAPACITY : PARTY_CAPACITY;
    for (int i = 0; i < count; i++) {
        ObjectRecord *o = &list[i];
        if (!(o->flags & OBJ_ACTIVE)) {
            continue;
        }
        const int32_t dx = (o->x >> 12) - (r->x >> 12), dz = (o->z >> 12) - (r->z >> 12);
        if ((int32_t)SquareRoot0((uint32_t)(dx * dx + dz * dz)) >= PULL_REACH) {
            continue;
        }
        const int32_t a = ratan2(dx, dz) - 1536;
        o->vx += 4 * rsin(a);
        o->vz += 4 * rcos(a);
    }
}

void VortexActive(ObjectRecord *r)
{
    const ObjectRecord *owner = Owner(r);
    if (r->state == 0) {
        RaiseVortex(r);
    }
    {
        const int16_t heading = r->rotY, pitch = r->rotZ;
        r->scaleX = r->scaleY = 0x3000;
        SetColourWord(r, 0);
        r->busy = (int16_t)(R(128) + 800);
        r->frame = 3;
        r->rotY = (int16_t)GameRandom();
        r->rotZ = (int16_t)(R(512) - 256);
        SpawnPool3Object(r, &r->x, SpriteSet(1), SPIRAL_MOTE, 0, 7);
        r->rotY = heading, r->rotZ = pitch;
    }
    if (r->work22 != 0) {
        r->work22--;
    }
    if (r->work22 == 0) {
        if (r->state < FLASHES_UNTIL && R(16) == 0) {
            VortexFlashAt(r);
        }
        if (r->state < VORTEX_FRAMES && (r->state & 3) == 0) {
            DropDebris(r);
        }
        HitWith(r, VortexShape, NO_PUSH, 0, 0);
    }
    MoveAlong(r, r->work22, r->rotY);
    CollisionStep(r);
    if (Blocked(r)) {
        r->work22 = 0;
    }
    PullOpponents(r);
    RequestAmbientColour(64, 80, 96, 2);
    SetViewShake(999, R(16) - 8, 999);
    if (r->state >= VORTEX_FRAMES || DeadOrHidden(r) || DeadOrHidden(owner)) {
        SetFinishing(r);
        r->state = 0;
        RequestAmbientMode(0);
    }
}

}  // namespace

// --- Shards --------------------------------------------------------------------------------------

// A shard each fourth state from 0 to 12 at the owner's feet.  A shard the
// pool had no room for counts as gone at once, so that the owner is let go
// and the emitter ends whatever was spawned.
void OrbitingShardEmitter(ObjectRecord *r)
{
    ObjectRecord *owner = Owner(r);
    if (r->state >= SHARD_STATES) {
        if (r->work20 <= 0) {
            HoldOwner(r, false);
        }
        if (r->work22 <= 0) {
            EndRecord(r);
        }
        return;
    }
    if (r->state == 0) {
        HoldOwner(r, true);
        SetColourWord(r, 0x1000000);
        r->spriteFrame = 0;
        r->renderBits = (uint16_t)((r->renderBits & ~4) | 2);
        r->work20 = SHARDS;
        r->work22 = SHARDS;
    }
    r->x = owner->x, r->z = owner->z;
    r->y = owner->floorHeight;
    if ((r->state & 3) == 0) {
        if (!SpawnPool2Object(r, ORBITING_SHARD, r->spawnParam2, -1)) {
            r->work20--;
            r->work22--;
        }
        Sound(r, 22, 809);
    }
    r->state++;
}

void OrbitingShard(ObjectRecord *r)
{
    if (r->state == 0) {
        const ObjectRecord *owner = Owner(r);
        r->flags |= OBJ_HELD;
        r->rotY = (int16_t)GameRandom();
        r->rotZ = (int16_t)GameRandom();
        r->y = owner->floorHeight + 1;
        AroundOwner(r, owner);
        SetScale(r, R(512) | 0x600);
        SetColourWord(r, 0x2FFFFFF);
        r->animationSet = 27;
        SpawnPool3Object(r, &r->x, SpriteSet(6), SHARD_BURST, r->spawnParam2, -1);
        r->busy = 512;
    } else {
        CircleOrFling(r);
    }
    ResolveGroundCollision(r);
    if (((r->collision >> 8) & 0xA0) != 0 || ((r->collision & 0x802) == 0 && r->floorHeight < r->y)) {
        HitWith(r, ShardShape, ALONG_HEADING, 0, 0);
        r->state++;
        if (r->flags & SHARD_LOST) {
            ShardGone(r);
        }
        return;
    }
    r->y = r->floorHeight;   // landed or walled: a burst where it stopped
    SpawnPool3Object(r, &r->x, SpriteSet(6), SHARD_BURST, r->spawnParam2, -1);
    ShardGone(r);
    Sound(r, 4, 1194);
}

// Pictures 0 to 3 of its set, two frames each.
void ShardBurst(ObjectRecord *r)
{
    if (r->state == 0) {
        r->scaleX = r->scaleY = 0x1000;
        SetColourWord(r, 0x1000000);
        r->otBias = -20;
    }
    if (r->state > 7) {
        EndRecord(r);
        return;
    }
    r->spriteFrame = (uint8_t)(r->state >> 1);
    r->state++;
}

// --- The channelled orb and the whirl --------------------------------------------------------------

void ChannelledOrb(ObjectRecord *r)
{
    ObjectRecord *owner = Owner(r);
    if (IsFinishing(r)) {
        HoldOwner(r, false);
        EndRecord(r);
        RequestAmbientMode(0);
        return;
    }
    if (r->state == 0) {
        HoldOwner(r, true);
        r->renderBits |= 6;
        r->flags |= OBJ_HELD;
        r->otBias = -20;
        SpawnPool3Object(r, &r->x, SpriteSet(13), ORB_GLOW, r->spawnParam2, -1);
        r->busy = 4096;
        SpawnPool2Object(r, ORB_SHELL, r->spawnParam2, -1);
        SpawnPool2Object(r, ORB_SHELL, r->spawnParam2, -1);
        r->y += HalfHeight(owner);
        r->vx = 40 * rsin(r->rotY);
        r->vz = 40 * rcos(r->rotY);
        RequestAmbientColour(196, 196, 196, 2);
        Sound(r, 45, 1024);
    }
    if (r->state >= SHARD_STATES) {
        ChannelUpkeep(r, 2, 20, 120);
    }
    r->x += r->vx;
    r->z += r->vz;
    r->vx = r->vx - (r->vx >> 3) - (r->vx >> 8);
    r->vz = r->vz - (r->vz >> 3) - (r->vz >> 8);
    CollisionStep(r);
    if (Blocked(r)) {
        r->vx = r->vz = 0;
    }
    HitWith(r, OrbShape, ALONG_HEADING, 15, 2728);
    if (DeadOrHidden(r) || DeadOrHidden(owner)) {
        SetFinishing(r);
    }
    r->state++;
}

// Two shells ride on the owner (a wide one, then one at its chest) while
// the whirl spins there for 14 calls.
void WhirlCaster(ObjectRecord *r)
{
    ObjectRecord *owner = Owner(r);
    if (r->state == 0) {
        HoldOwner(r, true);
        r->renderBits |= 6;
        r->link = owner;
        SetScale(r, 0);
        SetColourWord(r, 0x808080);
        r->otBias = -20;
        r->work68 = r->work72 = r->work76 = 0;
        r->vx = 0x1800, r->vy = 0x1C00, r->vz = 0x1800;
        r->animationSet = 7;
        SpawnPool2Object(r, ANCHORED_SHELL, 0, 4);
        r->work72 = HalfHeight(owner);
        r->vx = r->vy = r->vz = 0x1000;
        r->animationSet = 2;
        SpawnPool2Object(r, ANCHORED_SHELL, r->spawnParam2, -1);
        Sound(r, 35, 6474);
    }
    r->x = owner->x, r->y = owner->y, r->z = owner->z;
    r->rotY = (int16_t)(r->rotY + 204);
    HitWith(r, OrbShape, TOWARD_RECORD, 30, 2048);
    if (r->state > WHIRL_LAST || DeadOrHidden(r)) {
        HoldOwner(r, false);
        EndRecord(r);
        return;
    }
    r->state++;
}

// --- The vortex ------------------------------------------------------------------------------------

// 200 active frames (sliding 300 units, then flashing, dropping debris and
// hitting), then it waits for a ring to fade.  With no ring raised there is
// none to wait for.
void VortexCaster(ObjectRecord *r)
{
    if (!IsFinishing(r)) {
        VortexActive(r);
    } else if ((r->flags & RING_FADED) || r->work20 <= 0) {
        EndRecord(r);
        HoldOwner(r, false);
        return;
    }
    if (r->state % 14 == 0) {
        Sound(r, 35, 1024);
        Sound(r, 45, 512);
    }
    r->state++;
}

void VortexRing(ObjectRecord *r)
{
    ObjectRecord *parent = Linked(r->parent);
    r->rotY = (int16_t)(r->rotY - 128);
    if (IsFinishing(r)) {
        r->scaleX = (int16_t)Shrink(r->scaleX, 3);
        r->work20 = (int16_t)Shrink(r->work20, 3);
        if (FadeAndEnd(r, 8)) {
            parent->flags |= RING_FADED;
            return;
        }
    } else {
        CopyParentFlags(r, SPELL_FINISHING);
        r->scaleX = (int16_t)Approach(r->scaleX, r->busy, 3);
        r->work20 = (int16_t)Approach(r->work20, r->work22, 3);
        if (ColourWord(r) < 0xF0F0F0) {
            SetColourWord(r, ColourWord(r) + 0x080808);
        }
    }
    r->scaleY = r->scaleZ = r->scaleX;
    r->x = parent->x + r->work20 * rsin(r->rotY - 1024);
    r->z = parent->z + r->work20 * rcos(r->rotY - 1024);
    r->y = parent->y;
}
