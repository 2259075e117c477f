// A party member against the solid map objects around it: their models
// push it, carry it when it stands on them, and run their contact scripts.
#ifndef GAME_PARTY_MAP_OBJECT_CONTACT_H
#define GAME_PARTY_MAP_OBJECT_CONTACT_H

#include <stdint.h>
#include "base/object_record.h"

// What a member standing on a moving map object is carried by.
struct PushRecord {
    int32_t x, y, z;        // the object's position (reference point)
    int32_t top;            // the height of a blocking contact
    int32_t dx, dy, dz;     // the member's offset from the object
    int32_t vx, vy, vz;     // the object's motion
};
// 1 when the member touches or stands on the map object's model.
int CollideWithMapObjectModel(ObjectRecord *object, ObjectRecord *member, PushRecord *push);
// Every map object in the 3 x 3 cells around the member against it.
int32_t CollideWithMapObjects(ObjectRecord *member, PushRecord *push);

#endif
