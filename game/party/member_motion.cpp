// How the ground moves a party member besides its own walk: the push of the
// floor it stands on, the rogue's back flip off a wall, and the map object
// it rides.
#include "party/member_actions.h"
#include "field/collision.h"
#include "base/party_records.h"
#include "base/rotation.h"

Ride MemberRides[PARTY_CAPACITY];

// The reversed, halved speed of a member's back flip; 0 while it is not in one.
static int32_t BackFlipSpeeds[PARTY_CAPACITY];

void SetFloorPush(ObjectRecord *m)
{
    const CollisionFace *face = (const CollisionFace *)m->face;
    uint16_t material = face && !m->stoodOn && !(m->flags & OBJ_AIRBORNE) ? face->material : 0;
    m->work68 = (int8_t)(material & 0xFF) * 4096;
    m->work76 = (int8_t)(material >> 8) * 4096;
}

bool StartBackFlip(ObjectRecord *m, int32_t index)
{
    if ((GetCombatRecord(m)->classByte & 7) != 2 || !(m->flags & OBJ_AIRBORNE) || m->vy <= 0 ||
        BackFlipSpeeds[index & 3] != 0 || m->work92 == 0) {
        return false;
    }
    m->vy = BACK_FLIP_RISE;
    BackFlipSpeeds[index & 3] = -m->work92 / 2;
    return true;
}

int32_t BackFlipSpeed(const ObjectRecord *m, int32_t index)
{
    int32_t &speed = BackFlipSpeeds[index & 3];
    if (!(m->flags & OBJ_AIRBORNE)) {
        speed = 0;
    }
    return speed ? speed : m->work92;
}

void CarryOnMapObject(ObjectRecord *m, int32_t index)
{
    Ride &ride = MemberRides[index & 3];
    ObjectRecord *object = ride.object;
    if (!object || object != m->stoodOn || !(object->flags & OBJ_ACTIVE)) {
        return;
    }
    // Turned with the object about its centre, then moved with it.
    int32_t turn = (object->rotY - ride.heading) & 4095;
    if (turn) {
        int64_t ox = m->x - ride.x, oz = m->z - ride.z;
        int64_t s = TableSin(turn), c = TableCos(turn);
        m->x = ride.x + (int32_t)((ox * c + oz * s) >> 12);
        m->z = ride.z + (int32_t)((oz * c - ox * s) >> 12);
        m->rotY = (int16_t)((m->rotY + turn) & 4095);
    }
    m->x += object->x - ride.x;
    m->y += object->y - ride.y;
    m->z += object->z - ride.z;
}

void NoteRide(const ObjectRecord *m, int32_t index)
{
    Ride &ride = MemberRides[index & 3];
    ride.object = m->stoodOn;
    if (ride.object) {
        ride.x = ride.object->x;
        ride.y = ride.object->y;
        ride.z = ride.object->z;
        ride.heading = ride.object->rotY;
    }
}
