// The view shake and the spawn relays.  Item and spell data name only
// pool-1 types; a relay starts the pool-2 or pool-3 type its palette row
// names.
#include "objects/item_controllers.h"
#include "field/camera.h"
#include "base/pools.h"
#include "objects/shared_helpers.h"

enum { LEAVE = 999 };

// The view's y offset starts at the palette column and becomes
// (y >> 2) - y a call, flipping and shrinking; at 1 or less the shake
// ends and the last value stays.
void ViewShake(ObjectRecord *shake)
{
    if (shake->state == 0) {
        shake->state = 1;
        SetViewShake(LEAVE, shake->spawnParam1, LEAVE);
        return;
    }
    int32_t y = CameraShake[1];
    y = (y >> 2) - y;
    SetViewShake(LEAVE, y, LEAVE);
    if (y >= -1 && y <= 1) {
        EndPoolObject(shake);
    }
}

void SpawnRelay2(ObjectRecord *relay)
{
    SpawnPool2Object(relay, relay->spawnParam2, 0, -1);
    EndPoolObject(relay);
}

void SpawnRelay3(ObjectRecord *relay)
{
    SpawnPool3Object(relay, &relay->x, relay->sprite, relay->spawnParam2, 0, -1);
    EndPoolObject(relay);
}
