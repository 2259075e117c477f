// Map set 1's sound and effect sources and its moving floors: the sound
// source every 15 calls (a family of sets 1 and 3) and its hidden twin
// with its own pitch and volume, the emitter that sprays three fixed points
// of the map, the conveyor, the floating mover (sets 1 to 3) and the
// pushable block (sets 1 to 3, each with its stop mask).
#include "maps/mapobjects/map_objects.h"
#include "field/field_services.h"
#include "base/objects.h"
#include "base/random.h"
#include "console/geometry.h"

namespace {

enum { SOURCE_SOUND = 19, SOURCE_CALLS = 15 };

// A sound every 15 calls, its volume falling to 0 at the range.  Words:
// timer +18.
void PeriodicSound(ObjectRecord *r, int pitch, int volume, int32_t range)
{
    if (r->state == 0) {
        r->state = 1;
        r->busy = 0;
        r->flags |= OBJ_HIDDEN;
    }
    if (++r->busy == SOURCE_CALLS) {
        r->busy = 0;
        PlayMapSoundScaled(r, SOURCE_SOUND, pitch, volume, range);
    }
}

struct SprayPoint {
    int16_t x, y, z, headings[2];
};
const SprayPoint SprayPoints[] = {
    {1300, -830, -4071, {2248, 200}},
    {-224, -830, -4950, {1224, 2872}},
    {-1060, -830, -2350, {2560, 512}},
};
enum { SPRAY_EFFECT = 60, SPRAY_PITCH = 2048, SPRAY_VOLUME = 6144, SPRAY_RANGE = 3000 };

}  // namespace

void SoundSourceType25(ObjectRecord *r) { PeriodicSound(r, 2048, 4096, 1500); }

// Pitch B, volume A.
void HiddenSoundSourceType54(ObjectRecord *r) { PeriodicSound(r, r->work22, r->work20, 1500); }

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
    bool sounds = r->busy == 0;
    if (sounds) {
        PlayMapSoundScaled(r, SOURCE_SOUND, SPRAY_PITCH, SPRAY_VOLUME, SPRAY_RANGE);
    }
    const int32_t x = r->x, y = r->y, z = r->z;
    const int16_t heading = r->rotY;
    r->work20 = 1;
    for (const SprayPoint &p : SprayPoints) {
        r->x = p.x << 12, r->y = p.y << 12, r->z = p.z << 12;
        for (int16_t h : p.headings) {
            r->rotY = h;
            SpawnEffectNearListener(r, SPRAY_EFFECT, 0, -1);
        }
        if (sounds) {
            PlayMapSoundScaled(r, SOURCE_SOUND, SPRAY_PITCH, SPRAY_VOLUME, SPRAY_RANGE);
        }
    }
    r->x = x, r->y = y, r->z = z;
    r->rotY = heading;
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
        r->flags &= ~OBJ_ACTIVE;
        return;
    }
    bool moved = r->work68 > 4096 || r->work68 < -4096 || r->work76 > 4096 || r->work76 < -4096;
    if (moved && r->busy == 0) {
        PlayMapSound(r, 45, 2048, 4096);
        r->busy = 20;
    }
    if (r->busy > 0) {
        r->busy--;
    }
    ClearObjectVelocity(r);
}

}  // namespace

void PushBlockType41(ObjectRecord *r) { PushBlock(r, 0x882); }
void PushBlockType41Set3(ObjectRecord *r) { PushBlock(r, 0x800); }
