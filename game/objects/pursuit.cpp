// The pursuing effects' shared steps (see pursuit.h).
#include "objects/pursuit.h"
#include "base/objects.h"
#include "base/random.h"
#include "base/rotation.h"
#include "console/geometry.h"
#include "objects/spell_steps.h"

// Turns offsets and velocities into yaw and pitch, 4096 to a full turn, and keeps a pursuer's
// target link in stoodOn in step with the mark in the target's owner word. Positions are 20.12, so
// differences drop 12 bits before AimAt squares them. LaunchAtTarget sets the link but no mark,
// which is left to the pursuer's own routine.
enum { UNIT_SHIFT = 12, MOTION_SHIFT = 6 };

Aim AimAt(int32_t dx, int32_t dy, int32_t dz)
{
    Aim aim;
    aim.yaw = ratan2(dx, dz);
    aim.pitch = ratan2(dy, SquareRoot0((uint32_t)(dx * dx + dz * dz)));
    return aim;
}

Aim AimAtChest(const ObjectRecord *record, const ObjectRecord *target)
{
    return AimAt((target->x - record->x) >> UNIT_SHIFT, (target->y + HalfHeight(target) - record->y) >> UNIT_SHIFT,
                 (target->z - record->z) >> UNIT_SHIFT);
}

void FaceMotion(ObjectRecord *record)
{
    // In 1/64 units: fine enough for slow fliers, and the squares stay in
    // 32 bits up to 500 units a frame.
    int32_t vx = record->vx >> MOTION_SHIFT, vz = record->vz >> MOTION_SHIFT;
    // The raw velocity will do here, since ratan2 depends only on the ratio of its arguments and
    // nothing is squared.
    record->rotY = (int16_t)(ratan2(record->vx, record->vz) + 1024);
    record->rotZ = (int16_t)ratan2(record->vy >> MOTION_SHIFT, SquareRoot0((uint32_t)(vx * vx + vz * vz)));
}

bool HasTarget(const ObjectRecord *record) { return record->stoodOn && record->stoodOn != &NullObjectRecord; }

void LetGo(const ObjectRecord *pursuer, ObjectRecord *target)
{
    if (target && target != &NullObjectRecord && target->owner == pursuer) {
        ReleaseTarget(target);
    }
}

void DropTarget(ObjectRecord *record)
{
    LetGo(record, record->stoodOn);
    record->stoodOn = nullptr;
}

void LaunchAtTarget(ObjectRecord *record, ObjectRecord *target)
{
    record->stoodOn = target;
    int32_t dx = (target->x - record->x) >> UNIT_SHIFT, dz = (target->z - record->z) >> UNIT_SHIFT;
    int32_t dy = (target->y + HalfHeight(target) - record->y) >> UNIT_SHIFT;
    Aim aim = AimAt(dx, dy, dz);
    // The random part spans the whole circle, so the shot may leave in any direction and must be
    // steered round; 256 adds 22.5 degrees of pitch.
    record->rotY = (int16_t)(aim.yaw + (GameRandom() & 4095) + 2560);
    record->rotZ = (int16_t)(aim.pitch + 256);
    LongVector v;
    RotateByAngles(&v, record->rotY - 1024, record->rotZ, 32);
    record->vx = v.x, record->vy = v.y, record->vz = v.z;
}
