// Map set 4's own objects: a floor piece that collapses under the party and
// is remembered as collapsed (its map bit), an object that floats up and
// down and one that circles, an emitter that bursts now and then, and two
// sound sources.
#include "maps/mapobjects/map_objects.h"
#include "maps/mapobjects/object_steps.h"
#include "base/objects.h"
#include "base/random.h"
#include "console/geometry.h"

// --- Floating and circling -------------------------------------------------------------------
// 200 units each way about where it was placed, a sound about twice a
// swing.  Words: phase +18, base height A (whole units).
void FloatingObjectType8(ObjectRecord *r)
{
    if (r->state == 0) {
        r->state = 1;
        r->work20 = (int16_t)WholeUnits(r->y);
        r->busy = (int16_t)(GameRandom() % 4090);
    }
    r->y = Units(r->work20) + rsin(r->busy) * 200;
    r->busy = (int16_t)(r->busy + 30);
    if (r->busy > 4096) r->busy = (int16_t)(r->busy - 4096);
    if ((r->busy > 2048 && r->busy < 2078) || (r->busy > 0 && r->busy < 30)) {
        PlayMapSound(r, 21, 1024, 4096);
    }
}

// A circle of 200 units about where it was placed.  Words: phase +18,
// centre x A and z B (whole units).
void CirclingObjectType9(ObjectRecord *r)
{
    if (r->state == 0) {
        r->state = 1;
        r->busy = (int16_t)(GameRandom() % 4090);
        r->work20 = (int16_t)WholeUnits(r->x);
        r->work22 = (int16_t)WholeUnits(r->z);
    }
    r->x = Units(r->work20) + rsin(r->busy) * 200;
    r->z = Units(r->work22) + rcos(r->busy) * 200;
    r->busy = (int16_t)(r->busy + 20);
    if (r->busy > 4096) r->busy = (int16_t)(r->busy - 4096);
}

// --- The collapsing floor --------------------------------------------------------------------
// The first touch sets map bit A and the piece shakes, gives way within 30
// calls, falls with a shake that dies down, then shrinks away; placed again
// with its bit set it ends at once.  Words: timer +18 (the fall's t in
// state 2).  A finished piece rests hidden and not solid.
namespace {

enum : int16_t { SHAKING = 1, COLLAPSING = 2, SHRINKING = 3 };
enum : uint32_t { GONE = OBJ_KNOCKED_OUT | OBJ_PINNED | OBJ_HIDDEN | OBJ_PROTECTED };
enum { GIVE_WAY_CALLS = 30, SHAKE_UNTIL = 58, FALL_UNTIL = 300, SHRINK_STEP = 64 };

}  // namespace

void CollapsingFloorType10(ObjectRecord *r)
{
    if (r->flags & OBJ_KNOCKED_OUT) {
        if (r->state == 0 && MapBit(r->work20)) {
            EndRecord(r);
        }
        return;
    }
    int16_t &t = r->busy;
    if (r->state == 0) {
        r->state = SHAKING;
        t = 0;
        SetMapBit(r->work20, 1);
        r->work20 = 0;
    }
    switch (r->state) {
    case SHAKING:
        t++;
        CameraShakeBy(r, GameRandom() % 5 - 2);
        if (GameRandom() % 30 == 1 || t == GIVE_WAY_CALLS) {
            r->state = COLLAPSING;
            t = (int16_t)(GameRandom() % 5);
            PlayMapSound(r, 19, 1024, 4096);
        }
        break;
    case COLLAPSING:
        if (t < SHAKE_UNTIL) {
            CameraShakeBy(r, GameRandom() % (((60 - t) >> 2) + 1) - ((60 - t) >> 3));
        }
        r->y -= t * 512;
        t = (int16_t)(t + 2 + GameRandom() % 3);
        r->x += rsin(r->rotY) * 2 + GameRandom() % 5 * 4096;
        r->z += rcos(r->rotY) * 2 + GameRandom() % 5 * 4096;
        r->rotY = (int16_t)(r->rotY + GameRandom() % 20 - 10);
        r->rotZ = (int16_t)(r->rotZ + GameRandom() % 20 - 10);
        if (t >= FALL_UNTIL) {
            r->state = SHRINKING;
            CameraShakeBy(r, 0);
        }
        break;
    case SHRINKING:
        r->rotY = (int16_t)(r->rotY + 64);
        r->scaleX = (int16_t)(r->scaleX - SHRINK_STEP);
        r->scaleZ = (int16_t)(r->scaleZ - SHRINK_STEP);
        if (r->scaleX < 1) {
            r->scaleX = r->scaleZ = 0;
            r->flags |= GONE;
        }
        break;
    }
}

// --- The burst emitter -----------------------------------------------------------------------
// After 41 calls a burst of six effects (49 facing heading 0, 50 otherwise),
// then one every 17 to 61 calls; a script's state 99 sprays and sounds at
// random.  Words: timer +18.
namespace {

enum : int16_t { BURSTING = 1, BETWEEN = 2, STARTING = 3, SCRIPTED = 99 };

}  // namespace

void PeriodicBurstEmitterType11(ObjectRecord *r)
{
    int16_t &timer = r->busy;
    if (r->state == 0) {
        r->state = STARTING;
        timer = 0;
    }
    switch (r->state) {
    case STARTING:
        if (++timer > 40) {
            r->state = BURSTING;
            timer = 0;
        }
        break;
    case BURSTING:
        if (timer == 0) {
            Effect(r, r->rotY != 0 ? 50 : 49, 6);
        }
        timer = (int16_t)(timer + 512);
        if (timer > 8000) {
            r->state = BETWEEN;
            timer = 0;   // the wait counts from 0
        }
        break;
    case BETWEEN:
        if (++timer == 45 || GameRandom() % 45 == 1) {
            r->state = BURSTING;
            timer = 0;
        }
        break;
    case SCRIPTED:
        if (GameRandom() % 2 == 0) {
            Effect(r, 48);
        }
        if (GameRandom() % 30 == 0) {
            PlayMapSound(r, 16, 1024, 4096);
        }
        break;
    }
}

// --- Sound sources ----------------------------------------------------------------------------
// Hidden, map sound 20 every 20 calls near the listener.  Words: timer +18.
void HiddenSoundSourceType13(ObjectRecord *r)
{
    if (r->state == 0) {
        r->state = 1;
        r->busy = 0;
        r->flags |= OBJ_HIDDEN;
    }
    if (++r->busy == 20) {
        PlayMapSound(r, 20, 1024, 8192);
        r->busy = 0;
    }
}

// Map sound 17 every 20 calls, alike anywhere in the map; hidden when A is
// 1.  Words: timer +18.
void PlainSoundSourceType14(ObjectRecord *r)
{
    if (r->state == 0) {
        r->state = 1;
        r->busy = 0;
        if (r->work20 == 1) {
            r->flags |= OBJ_HIDDEN;
        }
    }
    if (++r->busy == 20) {
        PlayMapSoundPlain(17, 1024, 2048);
        r->busy = 0;
    }
}
