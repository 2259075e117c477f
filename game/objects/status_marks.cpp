// The status marks.  The mark's owner (+116) is the record that carries
// the status, +18 its height in world units; the marks end in the first
// update that finds the owner dead or without the status bit.
#include "objects/status_marks.h"
#include "base/combat_record.h"
#include "base/party_records.h"
#include "base/pools.h"
#include "console/geometry.h"
#include "objects/flashes.h"
#include "objects/shared_helpers.h"
#include "objects/sprite_sets.h"

namespace {

enum { UNIT = 4096, RING_SPRITE = 46, BUBBLE = 47, RING_SET = 1, BUBBLE_SET = 39 };
enum { RING_FRAMES = 3, BUBBLE_CALLS = 20 };
enum : uint32_t { STATUS_BUBBLES = 0x40, STATUS_RING = 0x80 };

// Whether the record lives and carries the status bit.
bool Carries(const ObjectRecord *record, uint32_t bit)
{
    uint32_t status = GetCombatRecord(record)->status;
    return !(status & STATUS_DEAD) && (status & bit);
}

}  // namespace

// Four sprites a quarter turn apart.
void StatusRingMark(ObjectRecord *mark)
{
    ObjectRecord *parent = mark->parent;
    mark->owner = parent;
    mark->busy = GetActorHeight(parent);
    mark->frame = RING_FRAMES;
    mark->scaleX = mark->scaleY = (int16_t)(mark->busy * 2048 / 150);
    for (int i = 0; i < 4; i++) {
        SpawnPool3Object(mark, &mark->x, SpriteSet(RING_SET), RING_SPRITE, mark->spawnParam2, -1);
        mark->rotY = (int16_t)(mark->rotY + 1024);
    }
    EndPoolObject(mark);
}

// Round the owner at a quarter of its height, as high as it is tall.
void StatusRingSprite(ObjectRecord *sprite)
{
    const ObjectRecord *owner = sprite->owner ? sprite->owner : &NullObjectRecord;
    if (!Carries(owner, STATUS_RING)) {
        EndPoolObject(sprite);
        return;
    }
    int32_t radius = sprite->busy / 4;
    sprite->x = owner->x + rsin(sprite->rotY) * radius;
    sprite->y = owner->y + sprite->busy * UNIT;
    sprite->z = owner->z + rcos(sprite->rotY) * radius;
    sprite->rotY = (int16_t)(sprite->rotY + 128);
    NextSpriteFrame(sprite, sprite->frame);
}

// A bubble over the parent every eighth call, the set-up call first.
void StatusBubbleMark(ObjectRecord *mark)
{
    ObjectRecord *parent = mark->parent;
    if (!(parent->flags & OBJ_ACTIVE) || !Carries(parent, STATUS_BUBBLES)) {
        EndPoolObject(mark);
        return;
    }
    if (mark->state == 0) {
        mark->owner = parent;
        mark->busy = GetActorHeight(parent);
        mark->scaleX = mark->scaleY = (int16_t)(mark->busy * 8192 / 150);
    }
    if ((mark->state & 7) == 0) {
        mark->rotY = (int16_t)RandomBelow(4096);
        mark->x = parent->x;
        mark->y = parent->y + mark->busy * UNIT;
        mark->z = parent->z;
        SpawnPool3Object(mark, &mark->x, SpriteSet(BUBBLE_SET), BUBBLE, mark->spawnParam2, -1);
    }
    mark->state++;
}

// Rising 4 units a call along its heading, swaying across it.
void StatusBubble(ObjectRecord *bubble)
{
    int32_t w = rsin(bubble->state * 256) >> 10;
    int32_t heading = bubble->rotY;
    bubble->x += w * rsin(heading + 2048) + rsin(heading) * 4;
    bubble->z += w * rcos(heading + 2048) + rcos(heading) * 4;
    bubble->y += 4 * UNIT;
    if (++bubble->state == BUBBLE_CALLS) {
        EndPoolObject(bubble);
    }
}
