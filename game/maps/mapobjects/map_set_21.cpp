// Map set 21's own objects, all moving scenery: the tumbling block, the
// orbiting and circling objects, the rotating gate, the swaying object,
// the dropping platform, the collapsing column and the puff source.  The
// set keeps no module state (its reset is empty, object_tables.cpp).
#include "maps/mapobjects/map_objects.h"
#include "maps/mapobjects/object_steps.h"
#include "base/object_helpers.h"
#include "base/random.h"
#include "console/geometry.h"

namespace {

enum { TUMBLE_STEP = 25600, TUMBLE_DEPTH = 550, TUMBLE_RADIUS = 90 };

// x moves at heading 0, z at 3072; other headings tumble in place.
void TumbleAlong(ObjectRecord *r, int32_t step)
{
    if (r->rotY == 0) r->x += step;
    if (r->rotY == 3072) r->z += step;
}

// The start place in units in +18, +20, +22.
void KeepStart(ObjectRecord *r)
{
    r->busy = (int16_t)WholeUnits(r->x);
    r->work20 = (int16_t)WholeUnits(r->y);
    r->work22 = (int16_t)WholeUnits(r->z);
    r->state = 1;
}

void SetScales(ObjectRecord *r, int v) { r->scaleX = r->scaleY = r->scaleZ = (int16_t)v; }

enum { SWAY_SOUND = 35 };
enum : int16_t { PLATFORM_WAITING = 1, PLATFORM_FALLING = 2, PLATFORM_VANISHING = 3, PLATFORM_RETURNING = 4 };
enum { PUFF = 54 };

}  // namespace

// Rises to its base (+18, from A) with rotation z 0, sinks 550 below it
// with 2048, and tumbles over the top (state 2) or along the bottom
// (state 3) 6.25 units a frame.
void TumblingBlockType15(ObjectRecord *r)
{
    int16_t &base = r->busy;
    if (r->state == 0) {
        r->state = 1;
        base = r->work20;
        r->work20 = 0;
    }
    switch (r->state) {
    case 1:
        if (r->rotZ == 0) {
            r->y += Units(10);
            if (WholeUnits(r->y) > base) r->state = 2;
        } else if (r->rotZ == 2048) {
            r->y -= Units(10);
            if (WholeUnits(r->y) < base - TUMBLE_DEPTH) r->state = 3;
        }
        break;
    case 2: {
        TumbleAlong(r, -TUMBLE_STEP);
        int32_t s = rsin(r->rotZ);
        r->rotZ = (int16_t)(r->rotZ - 64);
        r->y = Units(base) - TUMBLE_RADIUS * s;
        if (r->rotZ <= -2048) {
            r->rotZ = 2048;
            r->state = 1;
        }
        break;
    }
    case 3: {
        TumbleAlong(r, TUMBLE_STEP);
        int32_t s = rsin(r->rotZ);
        r->rotZ = (int16_t)(r->rotZ - 64);
        r->y = Units(base) - TUMBLE_RADIUS * s - Units(TUMBLE_DEPTH);
        if (r->rotZ < 1) {
            r->rotZ = 0;
            r->state = 1;
        }
        break;
    }
    }
}

// Round its start 690 units out, up and down twice a turn.
void OrbitingObjectType16(ObjectRecord *r)
{
    if (r->state == 0) KeepStart(r);
    r->x = Units(r->busy) + 690 * rsin(r->rotY);
    r->z = Units(r->work22) + 690 * rcos(r->rotY);
    r->y = Units(r->work20) + 200 * rsin(2 * r->rotY);
    r->rotY = (int16_t)(r->rotY + 12);
    if (r->rotY > 4096) r->rotY = (int16_t)(r->rotY - 4096);
}

// Round its start 450 units out the other way, at its own height.
void CirclingObjectType17(ObjectRecord *r)
{
    if (r->state == 0) KeepStart(r);
    r->x = Units(r->busy) + 450 * rsin(r->rotY);
    r->z = Units(r->work22) + 450 * rcos(r->rotY);
    r->rotY = (int16_t)(r->rotY - 15);
    if (r->rotY < 0) r->rotY = (int16_t)(r->rotY + 4096);
}

// Waits B frames, turns a half turn at A a frame, waits, turns back.  The
// wait counts before it compares, so B of 0 or 1 never pauses, and a wait
// that ends turns in the same frame.  Words: rest heading +18, wait
// counter +92.
void RotatingGateType33(ObjectRecord *r)
{
    int16_t &rest = r->busy;
    if (r->state == 0) {
        r->state = 1;
        rest = r->rotY;
        r->work92 = 0;
    }
    switch (r->state) {
    case 1:
        if (++r->work92 < r->work22) break;
        r->state = 2;
        [[fallthrough]];
    case 2:
        r->rotY = (int16_t)(r->rotY + r->work20);
        if (r->rotY >= rest + 2048) {
            r->rotY = (int16_t)(rest + 2048);
            r->state = 3;
            r->work92 = 0;
        }
        break;
    case 3:
        if (++r->work92 < r->work22) break;
        r->state = 4;
        [[fallthrough]];
    case 4:
        r->rotY = (int16_t)(r->rotY - r->work20);
        if (r->rotY <= rest) {
            r->rotY = rest;
            r->state = 1;
            r->work92 = 0;
        }
        break;
    }
}

// Rotation z swings as rsin(phase) / divisor, every second swing divided
// by A - 5 instead of A (A at least 6), with map sound 35 at each half
// swing.  Words: phase +18, second divisor +92, half-swing sounded +152;
// phase step B.
void SwayingObjectType23(ObjectRecord *r)
{
    int16_t &phase = r->busy, &halfSounded = r->savedHeading;
    if (r->state == 0) {
        r->state = 1;
        phase = 0;
        r->work92 = 0;
        if (r->work20 <= 5) r->work20 = 6;
        halfSounded = 0;
    }
    int32_t divisor = r->work92 != 0 ? r->work92 : r->work20;
    r->rotZ = (int16_t)(rsin(phase) / divisor);
    phase = (int16_t)(phase + r->work22);
    if (phase > 2048 && halfSounded == 0) {
        halfSounded = 1;
        PlayMapSound(r, SWAY_SOUND, 1280, 4096);
    }
    if (phase >= 4096) {
        PlayMapSound(r, SWAY_SOUND, 1280, 4096);
        phase = (int16_t)(phase - 4096);
        halfSounded = 0;
        r->work92 = r->work92 == 0 ? r->work20 - 5 : 0;
    }
}

// Once every living member stands on it: waits A frames, falls, shrinks
// away and grows back at its rest height.  Words: counter +18, rest
// height +154 (units).
void DroppingPlatformType44(ObjectRecord *r)
{
    int16_t &counter = r->busy, &rest = r->gravity;
    if (r->state == 0 && CountPartyOnObject(r, OBJ_GUARDING, OBJ_KNOCKED_OUT) == CountLivingPartyMembers()) {
        r->state = PLATFORM_WAITING;
        counter = 0;
        rest = (int16_t)WholeUnits(r->y);
    }
    switch (r->state) {
    case PLATFORM_WAITING:
        if (++counter > r->work20) {
            r->state = PLATFORM_FALLING;
            counter = 5;
        }
        break;
    case PLATFORM_FALLING:
        r->y -= Units(counter);
        if (++counter > 100) r->state = PLATFORM_VANISHING;
        r->rotZ = (int16_t)(r->rotZ + 10);
        break;
    case PLATFORM_VANISHING:
        SetScales(r, r->scaleX - 200);
        if (r->scaleX < 0) {
            SetScales(r, 0);
            r->state = PLATFORM_RETURNING;
            r->y = Units(rest);
            r->rotZ = 0;
        }
        break;
    case PLATFORM_RETURNING:
        SetScales(r, r->scaleX + 200);
        if (r->scaleX > 4096) {
            SetScales(r, 4096);
            r->state = 0;
        }
        break;
    }
}

// Shudders for 7 frames, then topples along its heading, faster as it
// goes, and is gone in its 120th frame.  Words: frame count +18.
void CollapsingColumnType25(ObjectRecord *r)
{
    int16_t &frames = r->busy;
    if (r->state == 0) {
        r->state = 1;
        frames = 0;
        PlayMapSound(r, 34, 1024, 4096);
    }
    frames++;
    if (frames < 8) {
        r->y -= Units(7);
        r->z += 10 * rsin(r->rotY) + Units(GameRandom() % 5 - 2);
        r->x += Units(2) - 10 * rcos(r->rotY) - Units(GameRandom() % 5);
        CameraShakeBy(r, GameRandom() % 7 - 3);
    } else {
        CameraShakeBy(r, 0);
        r->rotY = (int16_t)(r->rotY + 3);
        r->rotZ = (int16_t)(r->rotZ - 35);
        r->y -= Units(7 + (frames - 8) / 2);
        r->z += 9 * rsin(r->rotY);
        r->x -= 9 * rcos(r->rotY);
    }
    if (frames == 120) EndRecord(r);
}

// A pool-1 puff (effect 54) one time in three at set-up, then after 70
// frames one frame in twenty, and always once past 100.  Words: frames
// since the last puff +18.
void PuffSourceType60(ObjectRecord *r)
{
    int16_t &frames = r->busy;
    if (r->state == 0) {
        r->state = 1;
        frames = 0;
        if (GameRandom() % 3 == 1) SpawnPool1EffectNearListener(r, PUFF, 0, -1);
    }
    frames++;
    if (frames > 70 && (GameRandom() % 20 == 1 || frames > 100)) {
        frames = 0;
        SpawnPool1EffectNearListener(r, PUFF, 0, -1);
    }
}
