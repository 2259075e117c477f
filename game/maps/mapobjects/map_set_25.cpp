// Map set 25's own objects besides the vehicle ensemble: the launch point
// an event script fires, and the objects that appear once the ride is
// over.  Its module reset clears the vehicle flag word (object_tables.cpp).
#include "maps/mapobjects/map_objects.h"
#include "maps/mapobjects/object_steps.h"
#include "objects/shared_helpers.h"
#include "base/pools.h"

namespace {
enum : int16_t { LAUNCH_RESTING = 99, LAUNCH_FIRE = 1 };
enum { LAUNCH_TYPE = 255, LAUNCH_SAMPLE = 38, AFTER_RIDE_TURNING_SLOT = 37 };
}  // namespace

// Takes its launch velocity from its placement (A, rotation x, B) and
// fires a pool-2 object with it for every write of state 1.
void LaunchPointType36(ObjectRecord *r)
{
    if (r->state == 0) {
        r->state = LAUNCH_RESTING;
        r->vx = r->work20;
        r->vy = r->rotX;
        r->vz = r->work22;
        r->rotX = 0;
        return;
    }
    if (r->state != LAUNCH_FIRE) return;
    StartSound(LAUNCH_SAMPLE, 1500, 5376, 5376);
    SpawnPool2Object(r, LAUNCH_TYPE, 0, -1);
    r->state = LAUNCH_RESTING;
}

// Hidden and not solid until record 0's ride state (+18) is 2, finished;
// then shown, and slot 37 turns toward 1300.
void AfterRideObjectType37(ObjectRecord *r)
{
    const uint32_t hiddenNotSolid = OBJ_HIDDEN | OBJ_PROTECTED;
    if (MapObjectAt(0)->busy != 2) {
        r->flags |= hiddenNotSolid;
        return;
    }
    r->flags &= ~hiddenNotSolid;
    if (r->slot == AFTER_RIDE_TURNING_SLOT) r->rotZ = (int16_t)(r->rotZ + ((1300 - r->rotZ) >> 3));
}
