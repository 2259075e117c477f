// The timed status effects.  A counter is the record's state: 0 in its
// first call, one more after each; a step "at n" runs in the call whose
// counter is n.  A visual's target is its +120 (the starter's parent).
// Ranges are drawn as GameRandom() % span + low, in the order given.
#include "objects/status_visuals.h"
#include "base/object_helpers.h"
#include "base/objects.h"
#include "base/pools.h"
#include "console/geometry.h"
#include "drawing/positional_sound.h"
#include "field/field_services.h"
#include "field/sound_cues.h"
#include "objects/effect_caster.h"
#include "objects/shared_helpers.h"
#include "objects/sprite_sets.h"

namespace {

enum { UNIT = 4096, VOLUME = 4608, GRAVITY = 0x4000 };
enum { PUFF_PARTICLE = 60, RISING_PUFF = 61, SHRINK_MODEL = 95 };
// The status routines the effects end with (StatusEffectTable): bits 0x1,
// 0x4, 0x8, 0x10 and 0x20.
enum { POISON = 30, SLOW = 7, BIT_03 = 8, BIT_04 = 9, BIT_05 = 10 };
enum { PUFF_CALLS = 16, HURT_PERCENT = 5, CLOUD_CALLS = 8, PUFF_REACH = 60 };

// The record's target, or the null record for none.
ObjectRecord *TargetOf(const ObjectRecord *r) { return r->stoodOn ? r->stoodOn : &NullObjectRecord; }

void AtTargetRaised(ObjectRecord *r, const ObjectRecord *target, int32_t units)
{
    r->x = target->x;
    r->y = target->y + units * UNIT;
    r->z = target->z;
}

// A point within reach of the record along a random angle (drawn first,
// then the distance), at its height.
void NearPoint(const ObjectRecord *r, int32_t at[3], int32_t *angle)
{
    *angle = RandomBelow(4096);
    int32_t d = RandomBelow(PUFF_REACH);
    at[0] = r->x + rsin(*angle) * d;
    at[1] = r->y;
    at[2] = r->z + rcos(*angle) * d;
}

// The sound-cue list of the cloud: sample 3 now and one frame on.
const SoundCue CloudCues[] = {{3, 1, 1, 0, 256, VOLUME}, {3, 0, 1, 0, 256, VOLUME}};

// Heading + 128, a random frame 0-3, 60 units out along the heading and
// 150 units up with a bob of 32 units over 16 calls.
void OrbitStep(ObjectRecord *r, const ObjectRecord *target)
{
    r->rotY = (int16_t)(r->rotY + 128);
    r->spriteFrame = (uint8_t)RandomBelow(4);
    r->x = target->x + rsin(r->rotY) * 60;
    r->y = target->y + 150 * UNIT + rsin(r->state * 256) * 32;
    r->z = target->z + rcos(r->rotY) * 60;
}

// The end of a visual's call: its sound when due (counter mod period = 1;
// period ONCE: at counter 1 only), then in its last call its status on the
// target, which ends it; else the counter grows.
enum { ONCE = 0 };
void RunCourse(ObjectRecord *r, ObjectRecord *target, int sample, int pitch, int period, bool last, int routine)
{
    if ((period == ONCE ? r->state : r->state % period) == 1) {
        PlaySoundAtRecord(r, sample, pitch, VOLUME);
    }
    if (last) {
        ApplyStatusAsCaster(r, target, routine);
        return;
    }
    r->state++;
}

// The four starters' visuals (types 182-185): pool and type, sprite set,
// spawn column, the starter's own column, and what the starter writes for
// the copy (colour and scale; 0 leaves them).
struct StarterVisual {
    uint8_t pool, type, set;
    int8_t column;
    uint8_t ownColumn;
    uint8_t colour;
    int16_t scale;
    uint8_t model;
};
const StarterVisual StarterVisuals[4] = {
    {3, 63, 5, 9, 0, 240, 6144, 0},      // 182 sparkles
    {3, 64, 34, 9, 0, 128, 6144, 0},     // 183 orbit
    {2, SHRINK_MODEL, 0, -1, 13, 240, 4096, 2},  // 184 shrinking model
    {3, 62, 33, -1, 0, 0, 0, 0},         // 185 halo
};

}  // namespace

// Sixteen puffs around the parent, then 5 % of its maximum HP.
void PuffAndHurtEffect(ObjectRecord *effect)
{
    ObjectRecord *parent = effect->parent;
    if (effect->state == 0) {
        SetPalette(effect, 0, 0);
        SetColour(effect, 240, 240, 240);
        effect->colourFlags = 0;
        effect->scaleX = effect->scaleY = 4096;
        effect->spriteFrame = 0;
        effect->gravity = GRAVITY;
    } else if (effect->state == 1) {
        PlaySoundAtRecord(effect, 11, 1024, VOLUME);
    }
    int32_t at[3], angle;
    NearPoint(parent, at, &angle);
    effect->vx = rsin(angle) * 8;
    effect->vy = 16 * UNIT;
    effect->vz = rcos(angle) * 8;
    SpawnPool3Object(effect, at, SpriteSet(35), PUFF_PARTICLE, 0, 0);
    if (++effect->state == PUFF_CALLS) {
        effect->flags = 0;
        DamageMemberByPercent(parent, HURT_PERCENT, 0);
    }
}

// Frames 0 to 3, two calls each.
void PuffParticle(ObjectRecord *puff)
{
    int frame = puff->state / 2;
    if (frame > 3) {
        EndPoolObject(puff);
        return;
    }
    ApplyObjectMotion(puff);
    puff->spriteFrame = (uint8_t)frame;
    puff->state++;
}

// Four rising puffs, the cloud's two sounds, then status bit 0x1 on the
// parent in the 8th call.
void StatusCloudEffect(ObjectRecord *effect)
{
    ObjectRecord *parent = effect->parent;
    if (effect->state == 0) {
        SetPalette(effect, 0, 0);
        SetColour(effect, 240, 240, 240);
        effect->scaleX = effect->scaleY = 6144;
        effect->spriteFrame = 0;
        effect->gravity = GRAVITY;
    } else if (effect->state == 1) {
        QueueSoundCue(CloudCues, &effect->x);
    }
    if (!(effect->state & 1)) {
        int32_t at[3], angle;
        NearPoint(parent, at, &angle);
        SpawnPool3Object(effect, at, SpriteSet(3), RISING_PUFF, 0, 3);
    }
    if (++effect->state == CLOUD_CALLS) {
        ApplyStatusAsCaster(effect, parent, POISON);
    }
}

// Frames 0 to 6, two calls each, 10 units up a call.
void RisingPuff(ObjectRecord *puff)
{
    int frame = puff->state / 2;
    if (frame > 6) {
        EndPoolObject(puff);
        return;
    }
    puff->y += 10 * UNIT;
    puff->spriteFrame = (uint8_t)frame;
    puff->state++;
}

void StatusVisualStarter(ObjectRecord *starter)
{
    const StarterVisual &v = StarterVisuals[(starter->type - 182) & 3];
    starter->stoodOn = starter->parent;
    SetPalette(starter, 0, v.ownColumn);
    if (v.colour) {
        SetColour(starter, v.colour, v.colour, v.colour);
    }
    if (v.scale) {
        starter->scaleX = starter->scaleY = v.scale;
    }
    starter->spriteFrame = 0;
    if (v.pool == 2) {
        starter->animationSet = v.model;
        starter->scaleZ = v.scale;
        SpawnPool2Object(starter, v.type, 0, v.column);
    } else {
        SpawnPool3Object(starter, &starter->x, SpriteSet(v.set), v.type, 0, v.column);
    }
    EndPoolObject(starter);
}

// 80 units over the target, swelling and brightening to counter 32 and
// back; status bit 0x8 at 64.
void StatusHalo(ObjectRecord *halo)
{
    ObjectRecord *target = TargetOf(halo);
    int counter = halo->state;
    AtTargetRaised(halo, target, 80);
    halo->spriteFrame = (uint8_t)((counter / 2) & 3);
    int32_t s = rsin(counter * 32);
    SetColour(halo, s * 255 / 4096, s * 255 / 4096, s * 255 / 4096);
    halo->scaleX = halo->scaleY = (int16_t)(2 * s);
    RunCourse(halo, target, 23, 256, 15, counter == 64, BIT_03);
}

// Sparkles at random points over the target; status bit 0x4 at 32.
void StatusSparkles(ObjectRecord *sparkles)
{
    ObjectRecord *target = TargetOf(sparkles);
    int counter = sparkles->state;
    sparkles->spriteFrame = (uint8_t)RandomBelow(3);
    sparkles->x = target->x + RandomBelow(51) * UNIT;
    sparkles->z = target->z + RandomBelow(51) * UNIT;
    sparkles->y = target->y + RandomBelow(151) * UNIT;
    RunCourse(sparkles, target, 20, 2048, 6, counter == 32, SLOW);
}

// Round the target; status bit 0x10 at 64.
void StatusOrbit(ObjectRecord *orbit)
{
    ObjectRecord *target = TargetOf(orbit);
    OrbitStep(orbit, target);
    RunCourse(orbit, target, 26, 512, ONCE, orbit->state == 64, BIT_04);
}

// Round its target while it has one, its sound in its second call; ends
// at 64.
void OrbitingSprite(ObjectRecord *orbit)
{
    if (orbit->stoodOn && orbit->stoodOn != &NullObjectRecord) {
        OrbitStep(orbit, orbit->stoodOn);
    }
    if (orbit->state == 1) {
        PlaySoundAtRecord(orbit, 26, 512, VOLUME);
    }
    if (orbit->state == 64) {
        EndPoolObject(orbit);
        return;
    }
    orbit->state++;
}

// 80 units over the target, shrinking and darkening by 8 a call; status
// bit 0x20 in the call that finds every channel at 8 or less (the
// starter's 240: the 30th call).
void StatusShrinkModel(ObjectRecord *model)
{
    ObjectRecord *target = TargetOf(model);
    bool faded = model->red <= 8 && model->green <= 8 && model->blue <= 8;
    AtTargetRaised(model, target, 80);
    model->scaleX = (int16_t)(model->scaleX - 128);
    model->scaleY = (int16_t)(model->scaleY - 128);
    model->scaleZ = (int16_t)(model->scaleZ - 128);
    AddObjectColour(model, -8, -8, -8);
    RunCourse(model, target, 49, 256, ONCE, faded, BIT_05);
}
