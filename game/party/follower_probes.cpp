// A follower looks ahead before it walks: a scratch copy of it steps along
// its heading over the collision mesh.  Harmful floors, gaps and steps
// beyond its reach make it jump; a wall makes it turn along the wall.
#include <stdlib.h>
#include "field/collision.h"
#include "party/member_actions.h"
#include "party/member_steps.h"
#include "base/party_records.h"
#include "base/rotation.h"

enum { PROBE_STEPS = 4, WALL_SLANT = 1064, WALL_TURN_SNAP = 128 };
enum : int32_t { STEP_UP_REACH = 50 << 12, DROP_REACH = 100 << 12 };
enum : uint32_t { FACE_MARKED_STEP = 0x100, STATUS_FLOATING = 0x400000 };
enum { HARMLESS_FLOOR_CLASS = 7 };

enum WayAhead { WAY_FREE, WAY_JUMP, WAY_WALL };

static bool StandsOnAnything(const ObjectRecord *probe)
{
    for (uint32_t slot : probe->faceSlots) {
        if (!((slot >> 16) & FACE_NONE)) {
            return true;
        }
    }
    return false;
}

// What the probe found where it stands now.
static WayAhead JudgeProbe(const ObjectRecord *member, const ObjectRecord *probe, bool harmless)
{
    uint32_t result = probe->collision;
    if ((result & FACE_HARMFUL) && !harmless) {
        return WAY_JUMP;
    }
    if (result & COLLISION_OFF_CLOSED_EDGE) {
        return WAY_WALL;
    }
    if (!StandsOnAnything(probe)) {
        return WAY_JUMP;   // a gap: nothing under the way
    }
    // A step too high leaves the probe blocked under the higher face: its
    // plane still tells the height.
    const CollisionFace *face = (const CollisionFace *)probe->face;
    int32_t position[3] = {probe->x, probe->y, probe->z};
    int32_t floor = face ? FaceHeightAt(CollisionMesh, face, position) : probe->floorHeight;
    if (floor - member->floorHeight > STEP_UP_REACH || member->floorHeight - floor > DROP_REACH ||
        (result & FACE_MARKED_STEP)) {
        return WAY_JUMP;
    }
    return result & FACE_BLOCKING ? WAY_WALL : WAY_FREE;
}

// Turns from the previous heading toward the way along the wall on the
// side of the current heading, slanted a little away from the wall.
static void TurnAlongWall(ObjectRecord *m, const ObjectRecord *probe, const int32_t from[3], int32_t previous)
{
    int32_t edge = FaceEdgeAngle(probe, from);
    int32_t heading = m->rotY & 4095;
    int32_t into = (edge + 1024) & 4095;   // across the wall, toward it
    if (abs(HeadingDifference(into, heading)) > 1024) {
        into = (edge - 1024) & 4095;
    }
    int32_t side = HeadingDifference(heading, into) >= 0 ? 1 : -1;
    int32_t target = (into + side * WALL_SLANT) & 4095;
    int32_t remaining = HeadingDifference(target, previous);
    m->rotY = (int16_t)(abs(remaining) > WALL_TURN_SNAP ? (previous + remaining / 4) & 4095 : target);
}

bool ProbeFollowerWay(ObjectRecord *m, int index, int32_t speed, int32_t distance, int32_t previousHeading)
{
    if (speed <= 0 || (m->flags & OBJ_AIRBORNE) || ControlByte(index, CONTROL_JUMPED) || !CollisionMesh) {
        return false;
    }
    const CombatRecord &record = MemberBlockRecord(index)->combat;
    bool harmless = (record.classByte & 7) == HARMLESS_FLOOR_CLASS || (record.status & STATUS_FLOATING);
    ObjectRecord probe = *m;
    int32_t stepX = speed * TableSin(m->rotY), stepZ = speed * TableCos(m->rotY);
    // No further than the leader: the way beyond it is not the follower's.
    for (int k = 0; k < PROBE_STEPS && (k + 1) * speed <= distance; k++) {
        int32_t from[3] = {probe.x, probe.y, probe.z};
        probe.x += stepX;
        probe.z += stepZ;
        ResolveGroundCollision(&probe);
        switch (JudgeProbe(m, &probe, harmless)) {
        case WAY_JUMP:
            StartMemberJump(m, index, JUMP_SPEED);
            return true;
        case WAY_WALL:
            TurnAlongWall(m, &probe, from, previousHeading);
            return false;
        case WAY_FREE:
            break;
        }
    }
    return false;
}
