// The learned spell's effect.  The controller hands its rings the member
// (owner) and the member's height (+18); the rings and the glow stand in
// front of the member at half its height, turning with it.  The member's
// sprite set and frame at the spawn are the school's icons and the spell,
// which the glow shows.
#include "objects/level_up_effect.h"
#include "objects/item_use.h"
#include "base/party_records.h"
#include "base/pools.h"
#include "console/geometry.h"
#include "objects/labels.h"
#include "objects/shared_helpers.h"
#include "objects/sprite_sets.h"

namespace {

enum { UNIT = 4096, RING = 188, GLOW = 188 };
enum { FIRST_RING_MODEL = 24, TILTED_RING_MODEL = 25, RING_CALLS = 32, GLOW_CALL = 24 };

// In front of the owner by half the height (+18), half the height up.
void BesideOwner(ObjectRecord *r)
{
    const ObjectRecord *owner = r->owner;
    int32_t half = r->busy / 2;
    r->rotY = owner->rotY;
    r->x = owner->x + rsin(r->rotY) * half;
    r->y = owner->y + half * UNIT;
    r->z = owner->z + rcos(r->rotY) * half;
}

// The glow of the spell's icon and six fountain sparks a sixth of a turn
// apart, 16 units out and 16 up.
void Fountain(ObjectRecord *ring)
{
    SpriteDescriptor *icon = ring->sprite ? ring->sprite + ring->spriteFrame : nullptr;
    SpawnPool3Object(ring, &ring->x, icon, GLOW, 0, 0);
    SpawnFountainSparks(ring);
}

}  // namespace

void LevelUpEffect(ObjectRecord *effect)
{
    ObjectRecord *member = effect->parent;
    effect->owner = member;
    effect->busy = GetActorHeight(member);
    effect->y += effect->busy / 2 * UNIT;
    effect->scaleX = effect->scaleY = effect->scaleZ = 6172;
    static const int models[2] = {FIRST_RING_MODEL, TILTED_RING_MODEL};
    for (int model : models) {
        effect->animationSet = (uint8_t)model;
        SpawnPool2Object(effect, RING, 1, 13);
    }
    EndPoolObject(effect);
}

// The counter is the state; the ring ends in the call that brings it to 32.
void LevelUpRing(ObjectRecord *ring)
{
    BesideOwner(ring);
    if (ring->animationSet == TILTED_RING_MODEL) {
        if (ring->rotZ < 2048) {
            ring->rotZ = (int16_t)(ring->rotZ + 96);
        }
        if (ring->state == GLOW_CALL) {
            Fountain(ring);
        }
    }
    if (++ring->state == RING_CALLS) {
        EndPoolObject(ring);
    }
}

void LevelUpGlow(ObjectRecord *glow)
{
    if (glow->state == 0) {
        SetUpLabel(glow);
    }
    BesideOwner(glow);
    if (PopUpAndFade(glow, glow->state, 3, 2)) {
        EndPoolObject(glow);
        return;
    }
    glow->state++;
}
