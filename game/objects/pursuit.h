// What the pursuing spell effects share: the angles toward a point or a
// target's chest, the heading a flier takes from its own motion, the launch
// of a homing shot at a target, and letting a pursued target go.
#ifndef GAME_OBJECTS_PURSUIT_H
#define GAME_OBJECTS_PURSUIT_H

#include <stdint.h>
#include "base/object_record.h"

struct Aim {
    int32_t yaw, pitch;
};

// Toward an offset in whole units: yaw ratan2(dx, dz), pitch ratan2(dy,
// SquareRoot0(dx² + dz²)).
Aim AimAt(int32_t dx, int32_t dy, int32_t dz);
// From the record toward the target's chest (its y plus its half height).
Aim AimAtChest(const ObjectRecord *record, const ObjectRecord *target);
// Heading := the yaw of the velocity + 1024 (the models lie a quarter turn
// round); pitch := the rise of the velocity over its horizontal length.
void FaceMotion(ObjectRecord *record);

// A target link other than null or NullObjectRecord.
bool HasTarget(const ObjectRecord *record);
// The target's owner word back to 0 when it still holds the pursuer (a
// target another pursuer took since keeps its mark).
void LetGo(const ObjectRecord *pursuer, ObjectRecord *target);
// The record's target link let go (LetGo) and made null.
void DropTarget(ObjectRecord *record);

// A homing shot's launch at the target: target link, heading toward it
// with a random offset (r(4096) + 2560), pitch toward its chest + 256 and
// a velocity of 32 units along heading - 1024.
void LaunchAtTarget(ObjectRecord *record, ObjectRecord *target);

#endif
