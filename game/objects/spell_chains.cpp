// The bolt chain and the shrinking puff (see spell_chains.h).
#include "objects/spell_chains.h"
#include "base/party_records.h"
#include "base/pools.h"
#include "base/random.h"
#include "console/geometry.h"
#include "drawing/positional_sound.h"
#include "objects/spell_steps.h"
#include "objects/sprite_sets.h"
#include "party/hit_tests.h"

namespace {

enum {
    UNIT = 4096,
    VOLUME = 4608,
    BOLT_MODEL = 57,
    MODEL_BOLT = 100,
    BOLT_SPARK = 70,
    BOLT_FRAMES = 12,    // 480 units of flight at most
    BOLT_PUSH = 16,
    BOLT_HIT_TIMER = 16,
};

// Behind the bolt's flight, a quarter turn off its model's heading.
const AttackShape BoltShape = {-1024, -100, 50, 100, 0, 100};

// Up to 32 units either way.
int32_t Jitter() { return ((GameRandom() & 63) - 32) * UNIT; }

}  // namespace

void BoltCaster(ObjectRecord *r)
{
    r->renderBits |= 6;
    MoveAlong(r, 80, r->rotY);
    r->y += HalfHeight(Linked(r->owner));
    r->rotY = (int16_t)(r->rotY + 1024);   // the bolt model lies a quarter turn round
    r->scaleX = r->scaleY = r->scaleZ = 1600;
    SetColourWord(r, 0xFFFFFF);
    r->animationSet = BOLT_MODEL;
    SpawnPool2Object(r, MODEL_BOLT, r->spawnParam2, -1);
    PlaySoundAtRecord(r, 31, 1789, VOLUME);
    EndRecord(r);
}

void ModelBolt(ObjectRecord *r)
{
    if (r->state == 0) {
        r->flags |= OBJ_HELD;
    }
    MoveAlong(r, 40, r->rotY - 1024);
    // A spark 60 units behind, jittered on each axis in x, y, z order.
    int32_t at[3];
    at[0] = r->x + Jitter() + 60 * rsin(r->rotY + 1024);
    at[1] = r->y + Jitter();
    at[2] = r->z + Jitter() + 60 * rcos(r->rotY + 1024);
    SpawnPool3Object(r, at, SpriteSet(7), BOLT_SPARK, r->spawnParam2, -1);
    CollisionStep(r);
    if ((r->flags & OBJ_KNOCKED_OUT) || Blocked(r)) {
        EndRecord(r);
        return;
    }
    ObjectRecord *target = HitTestObject(r, &BoltShape);
    if (target) {
        ApplySpellHit(r, target, r->rotY, BOLT_PUSH, BOLT_HIT_TIMER, 0);
        PlaySoundAtRecord(r, 19, 1619, VOLUME);
        EndRecord(r);
        return;
    }
    if (++r->state == BOLT_FRAMES) {
        EndRecord(r);
    }
}

void BoltSpark(ObjectRecord *r)
{
    if (r->state == 0) {
        r->scaleX = r->scaleY = 6144;
        SetColourWord(r, 0xFFFFFF);
    } else {
        r->scaleX = (int16_t)(r->scaleX - 256);
        r->scaleY = (int16_t)(r->scaleY - 256);
        SetColourWord(r, ColourWord(r) - 0x181818);
    }
    r->y += 10 * UNIT;
    r->spriteFrame = (uint8_t)(r->state >> 1);
    if ((r->state >> 1) > 3) {
        EndRecord(r);
    } else {
        r->state++;
    }
}

void ShrinkingPuff(ObjectRecord *r)
{
    if (r->state == 0) {
        r->sprite = SpriteSet(1);
        r->scaleX = r->scaleY = 4096;
        SetColourWord(r, 0xF0F0F0);
    } else {
        r->scaleX = (int16_t)Shrink(r->scaleX, 2);
        r->scaleY = r->scaleX;
    }
    if (r->scaleX < 256) {
        EndRecord(r);
    } else {
        r->state++;
    }
}
