// Map set 1's sound and effect sources and its moving floors: the sound
// source every 15 calls (a family of sets 1 and 3) and its hidden twin
// with its own pitch and volume, the emitter that sprays three fixed points
// of the map, the conveyor, the floating mover (sets 1 to 3) and the
// pushable block (sets 1 to 3, each with its stop mask).
#include "maps/mapobjects/map_objects.h"
#include "maps/mapobjects/object_steps.h"
#include "field/field_services.h"
#include "base/objects.h"
#include "base/random.h"
#include "console/geometry.h"

namespace {

enum { SOURCE_SOUND = 19, SOURCE_CALLS = 15 };

const SprayPoint SprayPoints[] = {
    {1300, -830, -4071, {2248, 200}, 2},
    {-224, -830, -4950, {1224, 2872}, 2},
    {-1060, -830, -2350, {2560, 512}, 2},
};
enum { SPRAY_EFFECT = 60, SPRAY_PITCH = 2048, SPRAY_VOLUME = 6144, SPRAY_RANGE = 3000 };

void SoundFromPoint(ObjectRecord *r)
{
    if (r->busy == 0) {
        PlayMapSoundScaled(r, SOURCE_SOUND, SPRAY_PITCH, SPRAY_VOLUME, SPRAY_RANGE);
    }
}

}  // namespace

void PeriodicSound(ObjectRecord *r, int n, int calls, int pitch, int volume, int32_t range)
{
    if (r->state == 0) {
        r->state = 1;
        r->busy = 0;
        r->flags |= OBJ_HIDDEN;
    }
    if (++r->busy == calls) {
        r->busy = 0;
        PlayMapSoundScaled(r, n, pitch, volume, range);
    }
}

void SoundSourceType25(ObjectRecord *r) { PeriodicSound(r, SOURCE_SOUND, SOURCE_CALLS, 2048, 4096, 1500); }

// Pitch B, volume A.
void HiddenSoundSourceType54(ObjectRecord *r)
{
    PeriodicSound(r, SOURCE_SOUND, SOURCE_CALLS, r->work22, r->work20, 1500);
}

void SprayAtPoints(ObjectRecord *r, const SprayPoint *points, int count, int n, void (*atPoint)(ObjectRecord *r))
{
    const int32_t x = r->x, y = r->y, z = r->z;
    const int16_t heading = r->rotY;
    for (int i = 0; i < count; i++) {
        const SprayPoint &p = points[i];
        r->x = p.x << 12, r->y = p.y << 12, r->z = p.z << 12;
        for (int h = 0; h < p.headingCount; h++) {
            r->rotY = p.headings[h];
            SpawnEffectNearListener(r, n, 0, -1);
        }
        if (atPoint) {
            atPoint(r);
        }
    }
    r->x = x, r->y = y, r->z = z;
    r->rotY = heading;
}

// The record visits each point to spray two effects there (placement word
// A set to 1 for them) and to sound from it when its timer wraps.
void FixedPointEmitterType50(ObjectRecord *r)
{
    if (r->state == 0) {
        r->state = 1;
        r->busy = 0;
    }
    if (++r->busy == SOURCE_CALLS) {
        r->busy = 0;
    }
    SoundFromPoint(r);
    r->work20 = 1;
    SprayAtPoints(r, SprayPoints, 3, SPRAY_EFFECT, SoundFromPoint);
}

// Carries whoever stands on it 8 units a frame along its heading, with a
// sound every 5 calls (the state word counts them).
void ConveyorType39(ObjectRecord *r)
{
    ClearObjectVelocity(r);
    AddObjectVelocity(r, rcos(r->rotY) * 8, 0, -rsin(r->rotY) * 8);
    if (r->state == 0) {
        PlayMapSound(r, 16, 1280, 2048);
    }
    r->state = (int16_t)((r->state + 1) % 5);
}

// Floats up to 128 units above and below a point 100 units under where it
// was placed, turning slowly.  Words: phase +18, turn A, base height B
// (whole units).
void MoverType40(ObjectRecord *r)
{
    ClearObjectVelocity(r);
    if (r->state == 0) {
        r->state = 1;
        r->busy = (int16_t)(GameRandom() % 4000);
        r->work20 = (int16_t)(GameRandom() % 3 - 1);
        r->work22 = (int16_t)(r->y >> 12);
    }
    int32_t y = (rsin(r->busy) + r->work22 * 32 - 3200) * 128;
    AddObjectVelocity(r, 0, y - r->y, 0);
    r->y = y;
    r->busy = (int16_t)(r->busy + 50);
    if (r->busy > 4096) {
        r->busy = (int16_t)(r->busy - 4096);
    }
    r->rotY = (int16_t)(r->rotY + r->work20 * 4);
}

void PushSound(ObjectRecord *r)
{
    bool moved = r->work68 > 4096 || r->work68 < -4096 || r->work76 > 4096 || r->work76 < -4096;
    if (moved && r->busy == 0) {
        PlayMapSound(r, 45, 2048, 4096);
        r->busy = 20;
    }
    if (r->busy > 0) {
        r->busy--;
    }
}

namespace {

// Pushed by the party; a sound when it moves more than a unit a frame, at
// most every 20 calls; gone once it has fallen out of the map.  Words:
// sound pause +18.
void PushBlock(ObjectRecord *r, uint32_t stopMask)
{
    if (r->state == 0) {
        r->busy = 0;
    }
    if (UpdatePushableObject(r, stopMask)) {
        EndRecord(r);
        return;
    }
    PushSound(r);
    ClearObjectVelocity(r);
}

}  // namespace

void PushBlockType41(ObjectRecord *r) { PushBlock(r, 0x882); }
void PushBlockType41Set3(ObjectRecord *r) { PushBlock(r, 0x800); }
