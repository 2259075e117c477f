// Map set 18's course ride: it starts when the whole living party stands
// on it, follows the map's faces section by section (steering and turning
// by the section it is in), throws its riders off when nobody holds on or
// it reaches a forbidden face, shrinks away, comes back at its start and
// grows again.  The module keeps the floor the ride last stood on.
#include "maps/mapobjects/map_objects.h"
#include "maps/mapobjects/object_steps.h"
#include "field/collision.h"
#include "base/random.h"
#include "console/geometry.h"

int32_t Set18FloorMemory;

namespace {

enum : int16_t { RIDE_WAITING = 0, RIDING = 1, THROWN_OFF = 2, RETURNING = 3, RIDE_OVER = -1 };
enum { SPLASH = 49, LANDING_SOUND = 21, LAST_SECTION = 56, FINAL_TURN_AFTER = 35, TOP_SPEED = 40 };
enum { START_X = 3576, START_Y = 1820, START_Z = 4694 };
enum : uint32_t { FORBIDDEN = FACE_BLOCKING | FACE_NONE, HELD_BACK = 0x100 | FACE_BLOCKING | FACE_NONE };

// Sections 23-29: the course direction each sets and the yaw offset the
// drawn ride turns toward.
struct Bend {
    int16_t direction, yawLimit;
};
const Bend Bends[] = {{1124, 100}, {1324, 300}, {1524, 500}, {1724, 700}, {1824, 800}, {1924, 900}, {2048, 1024}};
enum { FIRST_BEND = 23, LAST_BEND = 29 };

// The low half of the face word the ground face's layer selects; -1 with
// no ground face.
int32_t SelectedFaceWord(const ObjectRecord *r)
{
    const CollisionFace *face = (const CollisionFace *)r->face;
    return face ? (int32_t)(r->faceSlots[face->layer & 3] & 0xFFFF) : -1;
}

int16_t SteerBySection(int16_t steer, int section)
{
    switch (section) {
    case 10: case 11: case 21: case 22: case 23: case 26: case 27: case 28: case 29: return (int16_t)(steer + 1);
    case 43: case 44: return (int16_t)(steer - 1);
    }
    if (steer > 0) steer = (int16_t)(steer - 2);
    if (steer < 0) steer = (int16_t)(steer + 2);
    return steer;
}

void Return(ObjectRecord *r)
{
    r->x = Units(START_X), r->y = Units(START_Y), r->z = Units(START_Z);
    r->rotX = 0, r->rotY = 1024, r->rotZ = 0;
    FindFacesUnder(r);
    if (r->scaleX < 4096) {
        r->scaleX = r->scaleY = r->scaleZ = (int16_t)(r->scaleX + 300);
        return;
    }
    r->scaleX = r->scaleY = r->scaleZ = 4096;
    r->state = RIDE_WAITING;
}

// Words: steer +18, speed +20, section count +22, course direction +92,
// air frames +152, yaw offset +154.
void Ride(ObjectRecord *r)
{
    int16_t &steer = r->busy, &speed = r->work20, &section = r->work22, &air = r->savedHeading, &yaw = r->gravity;
    int32_t &direction = r->work92;
    r->rotY = (int16_t)(r->rotY - yaw);
    steer = SteerBySection(steer, section);
    r->rotY = (int16_t)(r->rotY + steer);
    int16_t across = (int16_t)(r->rotY - direction);
    r->z -= steer * rsin(across);
    r->x -= steer * rcos(across);
    r->z -= speed * rsin(direction);
    r->x += speed * rcos(direction);
    if (++speed > TOP_SPEED) speed = TOP_SPEED;

    GroundSnapshot kept = SnapshotGround(r);
    int32_t keptFace = SelectedFaceWord(r);
    r->y = Set18FloorMemory;
    ResolveGroundCollision(r);
    r->y -= Units(15);
    r->rotZ = (int16_t)(r->rotZ + 5);
    if (r->y > r->floorHeight) {
        r->rotZ = (int16_t)(r->rotZ + 10);
        air++;
    } else {
        if (r->rotZ > 20) PlayMapSound(r, LANDING_SOUND, 2048, 4096);
        air = (int16_t)(air - 2);
        r->y = r->floorHeight;
        r->rotZ = 0;
        if (air > 0) EffectsWithTimer(r, SPLASH, 4, 1);
        else air = 0;
        EffectsWithTimer(r, SPLASH, 3, 0);
    }
    Set18FloorMemory = r->floorHeight;
    if (SelectedFaceWord(r) != keptFace) {
        section++;
        if (section >= FIRST_BEND && section <= LAST_BEND) direction = Bends[section - FIRST_BEND].direction;
    }
    if (section >= FIRST_BEND && section <= LAST_BEND) {
        if (yaw < Bends[section - FIRST_BEND].yawLimit) yaw = (int16_t)(yaw + 20);
    } else if (section > LAST_BEND && yaw < 1024) {
        yaw = (int16_t)(yaw + 20 > 1024 ? 1024 : yaw + 20);
    }
    if (r->collision & FORBIDDEN) r->state = THROWN_OFF;
    if (r->collision & HELD_BACK) PutGroundBack(r, kept, true);
    r->rotY = (int16_t)(r->rotY + yaw);
    if (section > FINAL_TURN_AFTER) r->rotY = (int16_t)(r->rotY + ((2048 - r->rotY) >> 4));
}

// Frame count +18 here: the riders flung off in its first frame.
void ThrowOff(ObjectRecord *r)
{
    int16_t &frames = r->busy;
    r->rotX = (int16_t)(r->rotX + 20);
    r->rotY = (int16_t)(r->rotY + 128);
    r->rotZ = (int16_t)(r->rotZ - 50);
    r->scaleX = r->scaleY = r->scaleZ = (int16_t)(r->scaleX - 100);
    r->flags |= OBJ_PROTECTED;
    if (frames == 0) {
        GiveVelocity(r, true);
        r->vy = Units(10);
        r->vx = Units((GameRandom() % 5 - 2) * 50);
        r->vz = Units((GameRandom() % 5 - 2) * 50);
    }
    frames++;
    if (r->scaleX < 0) {
        r->scaleX = r->scaleY = r->scaleZ = 0;
        r->flags &= ~OBJ_PROTECTED;
        frames = 0;
        r->state = RETURNING;
    }
}

}  // namespace

void CourseRideType9(ObjectRecord *r)
{
    GiveVelocity(r, false);
    if (r->state == RETURNING) {
        Return(r);
        return;
    }
    int over = OverCount(r), standing = StandingCount(r);
    if (standing == CountLivingPartyMembers() && r->state == RIDE_WAITING) {
        r->state = RIDING;
        r->busy = 0;
        r->work92 = 1024;
        r->work20 = 10;
        r->work22 = 0;
        r->gravity = 0;
        Set18FloorMemory = r->floorHeight;
        r->savedHeading = 0;
    }
    if (over == 0 && r->state == RIDING) {
        r->state = THROWN_OFF;
        r->busy = 0;
    } else {
        EffectsWithTimer(r, SPLASH, 3, 2);
    }
    if (r->work22 >= LAST_SECTION && r->state == RIDING) {
        r->state = RIDE_OVER;
        for (int i = 0; i < PARTY_CAPACITY; i++) RunMapScript(&PartyRecords[i], 0);
    }
    int16_t state = r->state;
    if (state != RIDE_WAITING && state != RIDE_OVER) Ride(r);
    if (state == THROWN_OFF) ThrowOff(r);
}
