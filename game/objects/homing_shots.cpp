// The homing status shots (see homing_shots.h).  The shot's counter is its
// state; its target (+120) is chosen once, when still none; base height in
// +72; frame count in +26.
#include "objects/homing_shots.h"
#include "base/objects.h"
#include "base/party_records.h"
#include "base/pools.h"
#include "base/random.h"
#include "base/rotation.h"
#include "console/geometry.h"
#include "drawing/positional_sound.h"
#include "field/sound_cues.h"
#include "objects/flashes.h"
#include "objects/shared_helpers.h"
#include "objects/spell_steps.h"
#include "objects/sprite_sets.h"
#include "party/hit_tests.h"
#include "party/status.h"

namespace {

enum { UNIT = 4096, VOLUME = 4608, SHOT_CALLS = 40, SOUND_PERIOD = 14, TURN = 64, KEEP = 31 };
enum { SHRINKING_MODEL = 124 };
// Status routines by their number in the status effect table.
enum { STATUS_BIT06 = 11, STATUS_BIT03 = 8, STATUS_BIT05 = 10 };

const AttackShape ShotShape = {0, -60, 60, 100, 0, 120};

// By member (shot type 83 + n): the starter's frame count, the shot's
// sprite set, the trail's sprite set and frame count (0: no trail).
struct Member {
    uint8_t starterFrames, shotSet, trailSet, trailFrames;
};
const Member Members[3] = {{4, 36, 16, 1}, {1, 37, 0, 0}, {4, 34, 34, 4}};

int MemberOf(const ObjectRecord *r, int first) { return (r->type - first) % 3; }

// The end of every way out: the owner free again, the shot ended.
void EndShot(ObjectRecord *r)
{
    if (r->owner) {
        r->owner->flags &= ~OBJ_HELD;
    }
    EndRecord(r);
}

const SoundCue BurstCues[] = {
    {28, 3, 1, 0, 512, VOLUME}, {28, 3, 1, 0, 809, VOLUME}, {28, 3, 1, 0, 1024, VOLUME}, {28, 0, 1, 0, 1619, VOLUME},
};

// Type 83: a flash on the record hit, at its middle, following it.
void FlashOn(ObjectRecord *r, ObjectRecord *hit)
{
    FlashParameters p = {};
    p.followed = hit;
    p.offset[1] = HalfHeight(hit);
    p.decayShift = KEEP;
    p.scale = p.targetScale = (int16_t)(GetActorHeight(hit) * 4096 / 75);
    p.approachShift = KEEP;
    p.colour = 96;
    p.drawMode = 1;
    p.frames = 7;
    SpawnFlash(r, p, &r->x, SpriteSet(3), POOL3_FLASH, 0, 3);
    PlaySoundAtRecord(r, 33, 809, VOLUME);
}

// Type 84: six flashes flying out from the record hit.
void BurstOn(ObjectRecord *r, ObjectRecord *hit)
{
    for (int i = 0; i < 6; i++) {
        FlashParameters p = {};
        p.colour = 240;
        p.drawMode = 1;
        p.decayShift = 2;
        p.approachShift = 2;
        p.frames = r->frame;
        int32_t heading = RandomBelow(4096), elevation = RandomBelow(1024);
        LongVector v;
        RotateByAngles(&v, heading, elevation, 32);
        p.velocity[0] = v.x, p.velocity[1] = v.y, p.velocity[2] = v.z;
        p.targetScale = (int16_t)(5120 + RandomBelow(2048));
        SpawnFlash(r, p, &hit->x, SpriteSet(37), POOL3_FLASH, r->spawnParam2, -1);
    }
    QueueSoundCue(BurstCues, &r->x);
}

// The hit: the owner takes the shot's item/spell word; the status, the
// hit flag and timer (type 83 after the status, the others before), then
// the type's visual.
void Hit(ObjectRecord *r, ObjectRecord *hit)
{
    ObjectRecord *owner = Linked(r->owner);
    if (r->owner) {
        owner->itemEntry = r->itemEntry, owner->itemTable = r->itemTable;
    }
    const int member = MemberOf(r, 83);
    static const int Status[3] = {STATUS_BIT06, STATUS_BIT03, STATUS_BIT05};
    if (member != 0) {
        hit->flags |= OBJ_HIT;
        hit->hitTimer = 16;
    }
    const bool applied = StatusEffectTable[Status[member]](owner, hit, 0) == 0;
    if (member == 0) {
        hit->flags |= OBJ_HIT;
        hit->hitTimer = 16;
        FlashOn(r, hit);
    } else if (member == 1 && applied) {
        BurstOn(r, hit);
    } else if (member == 2 && applied) {
        r->animationSet = 2;
        r->link = hit;
        SpawnPool2Object(r, SHRINKING_MODEL, r->spawnParam2, -1);
        PlaySoundAtRecord(r, 30, 512, VOLUME);
    }
}

}  // namespace

void Pool1Type160Emitter(ObjectRecord *r)
{
    const int member = r->type == 160 ? 0 : r->type == 167 ? 1 : 2;
    r->y += HalfHeight(Linked(r->owner));
    r->otBias = -20;
    SetColour(r, 128, 128, 128);
    r->scaleX = r->scaleY = 8192;
    r->stoodOn = nullptr;
    r->frame = Members[member].starterFrames;
    if (member != 1) {
        r->scaleZ = KEEP;
        r->vx = r->vy = r->vz = 0;
        r->gravity = (int16_t)0xD000;
    }
    SpawnPool3Object(r, &r->x, SpriteSet(Members[member].shotSet), 83 + member, r->spawnParam2, -1);
    EndRecord(r);
}

void HomingStatusShot(ObjectRecord *r)
{
    const int member = MemberOf(r, 83);
    if (r->state == 0) {
        r->flags |= OBJ_HELD;
        if (r->owner) r->owner->flags |= OBJ_HELD;
        r->work72 = r->y;
    }
    if (!r->stoodOn) {
        r->stoodOn = NearestOpponentInFront(r, 0xFFFFFFFFu);
    }
    if (r->stoodOn) {
        const ObjectRecord *t = r->stoodOn;
        int32_t d = (ratan2((t->x - r->x) >> 12, (t->z - r->z) >> 12) - r->rotY) & 4095;
        if (d > TURN && d < 4096 - TURN) {
            r->rotY = (int16_t)((r->rotY + (d < 2048 ? TURN : -TURN)) & 4095);
        }
    }
    r->x += rsin(r->rotY) * 10;
    r->z += rcos(r->rotY) * 10;
    r->y = r->work72 + rsin(r->state * 256) * 32;
    if (member == 1) {
        r->scaleX = r->scaleY = (int16_t)(6144 + rsin(r->state * 512) / 2);
    }
    const Member &m = Members[member];
    if (m.trailSet) {
        int16_t frames = r->frame;
        r->frame = m.trailFrames;
        int32_t at[3];
        for (int i = 0; i < 3; i++) at[i] = (&r->x)[i] + (RandomBelow(64) - 32) * UNIT;
        SpawnPool3Object(r, at, SpriteSet(m.trailSet), POOL3_SPARK, r->spawnParam2, -1);
        r->frame = frames;
    }
    CollisionStep(r);
    if ((r->flags & OBJ_KNOCKED_OUT) || Blocked(r)) {
        EndShot(r);
        return;
    }
    ObjectRecord *hit = HitTestObject(r, &ShotShape);
    if (hit) {
        Hit(r, hit);
        EndShot(r);
        return;
    }
    NextSpriteFrame(r, r->frame);
    if (r->state % SOUND_PERIOD == 0) {
        PlaySoundAtRecord(r, 23, 256, VOLUME);
    }
    if (++r->state == SHOT_CALLS) {
        EndShot(r);
    }
}

// Shrinks on the record hit (+112) at its middle; ends in the call that
// brings its colour to 0 (the 15th).  Follow height in +18, shrink step in
// +20.
void ShrinkingHitModel(ObjectRecord *r)
{
    const ObjectRecord *t = Linked(r->link);
    if (r->state == 0) {
        r->state = 1;
        SetColour(r, 240, 240, 240);
        r->busy = (int16_t)(GetActorHeight(t) / 2);
        r->scaleX = r->scaleY = r->scaleZ = (int16_t)(r->busy * 4096 / 150);
        r->work20 = (int16_t)(r->scaleX / 16);
    }
    FollowAbove(r, t, r->busy);
    r->scaleX = (int16_t)(r->scaleX - r->work20);
    r->scaleY = r->scaleZ = r->scaleX;
    FadeAndEnd(r, 16);
}
