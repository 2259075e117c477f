// What every map effect shares: the map's effect-type and sound lists and
// the party test of effects that hit members.
#include "base/data_block.h"
#include "scripts/event_scripts.h"
#include "maps/effects/effects.h"
#include "maps/mapobjects/map_objects.h"
#include "base/object_trace.h"
#include "objects/shared_helpers.h"
#include "base/rotation.h"
#include "field/grid_queries.h"
#include "field/sound_cues.h"
#include "party/combat.h"
#include "party/hit_tests.h"

// Gives effect routines their common steps: map sounds and cues, fading, placement on a parent,
// velocity and hits. ShapeHit looks for a member and StrikeWith lands a blow on one; neither calls
// the other, so the effect routine has to join them. The functions act on the records passed in,
// and EffectCueLists is the shared table that QueueEffectCue reads. Positions are 20.12 fixed
// point.
int32_t PlayMapSlotNearListener(ObjectRecord *record, int n, int pitch, int volume)
{
    int32_t sample = MapSoundSample(n);
    if (sample < 0) {
        TRACE_EVENT("no map sound %d for %s", n, NameOf(record).text);
        return 0;
    }
    return PlaySoundNearListener(record, sample, pitch, volume);
}

bool EffectCanHitMember(const ObjectRecord *member)
{
    return (member->flags & OBJ_ACTIVE) && !(member->flags & (OBJ_KNOCKED_OUT | OBJ_PINNED));
}

const SoundCue *EffectCueLists[EFFECT_CUES];

void QueueEffectCue(int cue, const ObjectRecord *at)
{
    if (cue >= 0 && cue < EFFECT_CUES && EffectCueLists[cue]) {
        QueueSoundCue(EffectCueLists[cue], &at->x);
    }
}

bool FadeEffect(ObjectRecord *r, int step)
{
    AddObjectColour(r, (int16_t)-step, (int16_t)-step, (int16_t)-step);
    // Tested after the subtraction, so the call that reaches black already returns true.
    return Black(r);
}

void StandAtParentOffset(ObjectRecord *r, ObjectRecord *parent)
{
    const int16_t angles[3] = {parent->rotX, parent->rotY, parent->rotZ};
    const int32_t offset[3] = {r->work68, r->work72, r->work76};
    int32_t turned[3];
    RotateVectorByAngles(angles, offset, turned);
    r->x = parent->x + turned[0], r->y = parent->y + turned[1], r->z = parent->z + turned[2];
}

void SetVelocityAlong(ObjectRecord *r, int32_t yaw, int32_t pitch, int32_t length)
{
    LongVector v = {};
    RotateByAngles(&v, yaw, pitch, length);
    r->vx = v.x, r->vy = v.y, r->vz = v.z;
}

void StrikeWith(ObjectRecord *attacker, ObjectRecord *member, int16_t hitTimer)
{
    ResolveAttack(attacker, member);
    member->hitTimer = hitTimer;
    member->flags |= OBJ_HIT;
}

ObjectRecord *ShapeHit(ObjectRecord *r, const AttackShape &shape, bool touch, bool *blocked)
{
    ObjectRecord *found = touch ? HitTestObjectTouch(r, &shape) : HitTestObject(r, &shape);
    // FoundFlag belongs to the touch search just made, so it must be read before another search
    // runs. A refused hit returns null like a miss, and only *blocked tells them apart.
    bool refused = found && touch && FoundFlag == 0;
    if (blocked) *blocked = refused;
    return refused ? nullptr : found;
}

int32_t DistanceTo(const ObjectRecord *r, int32_t x, int32_t y, int32_t z)
{
    // Dropping the 12 fraction bits first keeps the squares small: offsets of 3, 4 and 0 units
    // give 5. The sum of squares must still fit in 32 bits.
    int32_t dx = (x - r->x) >> 12, dy = (y - r->y) >> 12, dz = (z - r->z) >> 12;
    return SquareRoot0((uint32_t)(dx * dx + dy * dy + dz * dz));
}

int32_t FirstMapModel;
