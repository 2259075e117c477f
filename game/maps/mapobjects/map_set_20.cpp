// Map set 20's own objects besides the party vehicle: the rolling boulder
// that marks its progress in the module's checkpoint word and the rocks
// that fall as it passes, the invisible lift, the boat that drives itself
// into place and then shows the records behind it, and the barrier only a
// member of one class opens.  Its module reset clears the vehicle flag
// word and the checkpoint word (object_tables.cpp).
#include "maps/mapobjects/map_objects.h"
#include "maps/mapobjects/object_steps.h"
#include "field/collision.h"
#include "base/object_helpers.h"
#include "base/random.h"
#include "console/geometry.h"

uint32_t Set20BoulderCheckpoints;

namespace {

enum : uint8_t { KIND_RIDERS_FOLLOW = 0x20 };
enum : uint32_t { HIDDEN_NOT_SOLID = OBJ_HIDDEN | OBJ_PROTECTED, COLLISION_WALL = 0x800 };
enum : int16_t { GONE = 99 };

// Effect n at an offset of (random mod 150 - 75, random mod 40 - 120,
// random mod 200 - zSpread) units, drawn in that order; the place restored.
void DustAround(ObjectRecord *r, int n, int zSpread)
{
    int32_t x = r->x, y = r->y, z = r->z;
    int dx = GameRandom() % 150 - 75;
    int dy = GameRandom() % 40 - 120;
    int dz = GameRandom() % 200 - zSpread;
    r->x += Units(dx), r->y += Units(dy), r->z += Units(dz);
    Effect(r, n);
    r->x = x, r->y = y, r->z = z;
}

int16_t WrapBelowZero(int v) { return (int16_t)(v < 0 ? v + 4096 : v); }

// --- The rolling boulder -----------------------------------------------------------------------

enum : int16_t { BOULDER_APPEARING = 2, BOULDER_ROLLING = 3, BOULDER_SHRINKING = 4, BOULDER_GONE = 5 };
enum : int16_t { ON_UPPER_FLOOR = -1, FALLING = 0, BOUNCING = 1, IN_TRENCH = 3 };
enum { DUST = 54, LANDING_SOUND = 26, TRENCH_FLOOR = -520, FIRST_CHECKPOINT = -800, CHECKPOINT_STEP = 200 };
enum { LAST_CHECKPOINT = 1800 };

struct Steer {
    int16_t checkpoint, turn;
};
const Steer Steering[] = {{-200, 15}, {0, -20}, {200, -25}, {400, 25}, {600, -35}, {800, 35}, {1000, -25}, {1200, 25}};

// Fall phase +20: the upper floor for ten frames, the fall, one bounce,
// then the trench floor, where the phase flips between 3 and -3.
void FallStep(ObjectRecord *r)
{
    int16_t &counter = r->busy, &phase = r->work20;
    if (phase == ON_UPPER_FLOOR) {
        if (++counter >= 10) {
            phase = FALLING;
            counter = 2;
        }
    } else if (phase == FALLING) {
        counter++;
        r->y -= Units(counter);
        if (WholeUnits(r->y) <= TRENCH_FLOOR) {
            r->y = Units(TRENCH_FLOOR);
            phase = BOUNCING;
            CameraShakeBy(r, counter);
            PlayMapSound(r, LANDING_SOUND, 1024, 4608);
            for (int i = 0; i < 6; i++) DustAround(r, DUST, 100);
        }
    } else if (phase == BOUNCING) {
        counter = (int16_t)(counter - 2);
        r->y += Units(counter);
        if (counter < 0 && WholeUnits(r->y) <= TRENCH_FLOOR) {
            r->y = Units(TRENCH_FLOOR);
            phase = IN_TRENCH;
            CameraShakeBy(r, counter);
        }
    }
}

void Roll(ObjectRecord *r)
{
    int16_t &phase = r->work20, &next = r->work22;
    int32_t &speed = r->work92;
    if (phase == IN_TRENCH || phase == -IN_TRENCH) {
        phase = (int16_t)-phase;
        CameraShakeBy(r, 2 * (phase / 3));
        for (int i = 0; i < 2; i++) DustAround(r, DUST, 180);
    }
    r->rotZ = WrapBelowZero(r->rotZ - speed * 10);
    r->z += speed * rsin(r->rotY);
    r->x -= speed * rcos(r->rotY);
    if (WholeUnits(r->z) > next) {
        int bit = (next - FIRST_CHECKPOINT) / CHECKPOINT_STEP;
        if (bit >= 0 && bit < 32) Set20BoulderCheckpoints |= 1u << bit;
        if (next == 0) r->rotY = 1024;
        next = (int16_t)(next + CHECKPOINT_STEP);
        speed++;
    }
    for (const Steer &s : Steering) {
        if (next == s.checkpoint) r->rotY = (int16_t)(r->rotY + s.turn);
    }
    if (next == LAST_CHECKPOINT) r->state = BOULDER_SHRINKING;
    FallStep(r);
}

void SetScales(ObjectRecord *r, int v) { r->scaleX = r->scaleY = r->scaleZ = (int16_t)v; }

// --- The boat ----------------------------------------------------------------------------------

enum : int16_t { BOAT_DRIVING = 1, BOAT_ARRIVED = 2 };
enum { BOAT_SOUND = 20, SLOWING_UNTIL = 210, SOLID_ON_ARRIVAL = 3, GANGWAY_TURN = 70, GANGWAY_DOWN = 1300 };

struct BoatSnapshot {
    int32_t x, z, floor, floor2;
    void *face;
    uint16_t collision;
    uint32_t faceSlots[4];
};

void BoatDrive(ObjectRecord *r)
{
    int16_t &frames = r->gravity, &lastY = r->busy, &slowTimer = r->work20, &soundTimer = r->savedHeading;
    int32_t &speed = r->work92;
    frames++;
    VehicleTilt(Set20Vehicles, r, 0, 0);
    if (++soundTimer > 40 - GameRandom() % 15) {
        soundTimer = 0;
        PlayMapSound(r, BOAT_SOUND, 718 + GameRandom() % 100, 4608);
    }
    if (WholeUnits(r->y) != lastY) {
        bool steep = (frames > 30 && frames < 75) || (frames > 100 && frames < 133);
        VehicleTilt(Set20Vehicles, r, 1, steep ? 512 : 256);
    } else {
        VehicleTilt(Set20Vehicles, r, 1, 0);
    }
    lastY = (int16_t)WholeUnits(r->y);
    r->y += Units(200);
    ResolveGroundCollision(r);
    // Over no ground at all it keeps the face it stands on rather than
    // dropping to the no-ground marker.
    r->y = (uint32_t)r->floor2Height == FLOOR_NONE ? r->floorHeight : r->floor2Height;
    if (frames <= SLOWING_UNTIL) {
        if (++slowTimer >= 11) {
            slowTimer = 0;
            if (speed > 8) speed--;
        }
    } else if (++slowTimer >= 2) {
        slowTimer = 0;
        for (int side = 1; side <= 4; side++) VehicleSplash(Set20Vehicles, r, side);
        if (--speed < 0) {
            speed = 0;
            r->state = BOAT_ARRIVED;
        }
    }
    r->z += speed * rsin(r->rotY);
    r->x += speed * rcos(r->rotY);
    CameraShakeBy(r, GameRandom() % (speed >= 4 ? speed >> 2 : 1));
    if (GameRandom() % 30 == 1) VehicleSplash(Set20Vehicles, r, GameRandom() % 4 + 1);
}

// Record 3 turns solid, the boat goes, the two records behind it show
// and the second swings down.
void BoatArrive(ObjectRecord *r)
{
    ObjectRecord *first = RecordAhead(r, 1), *second = RecordAhead(r, 2);
    MapObjectAt(SOLID_ON_ARRIVAL)->flags &= ~OBJ_PROTECTED;
    r->flags |= HIDDEN_NOT_SOLID;
    first->flags &= ~HIDDEN_NOT_SOLID;
    second->flags &= ~HIDDEN_NOT_SOLID;
    second->rotZ = (int16_t)(second->rotZ + GANGWAY_TURN);
    if (second->rotZ >= GANGWAY_DOWN) {
        second->rotZ = GANGWAY_DOWN;
        r->state = GONE;
    }
}

// --- The class barrier -------------------------------------------------------------------------

enum : int16_t { BARRIER_OPENING = 1, BARRIER_FADING = 3, BARRIER_REFUSED = 100 };
enum { OPENING_CLASS = 6, OPENING_TEXT = 298, REFUSAL_TEXT = 1, REFUSAL_WAIT = 5, FADE_SPARK = 59 };

}  // namespace

// Words: speed +92, fall counter +18, fall phase +20, next checkpoint +22
// (z in units).  It grows, rolls along its checkpoints, drops into the
// trench and shrinks away at the last one.
void RollingBoulderType27(ObjectRecord *r)
{
    CameraShakeBy(r, 0);
    if (r->state == 0) {
        Set20BoulderCheckpoints = 0;
        r->busy = 0;
        SetScales(r, 0);
        r->work92 = 10;
        r->state = BOULDER_APPEARING;
    }
    switch (r->state) {
    case BOULDER_APPEARING:
        r->rotZ = WrapBelowZero(r->rotZ - 30);
        r->scaleX = (int16_t)(r->scaleX + 200);
        r->scaleY = (int16_t)(r->scaleY + 200);
        r->scaleZ = (int16_t)(r->scaleZ + 200);
        if (r->scaleX >= 4096) {
            r->scaleX = 4096;
            r->state = BOULDER_ROLLING;
            r->busy = 0;
            r->work20 = ON_UPPER_FLOOR;
            r->work22 = FIRST_CHECKPOINT;
        }
        break;
    case BOULDER_ROLLING:
        Roll(r);
        break;
    case BOULDER_SHRINKING:
        SetScales(r, r->scaleX - 200);
        if (r->scaleX <= 0) {
            SetScales(r, 0);
            r->state = BOULDER_GONE;
        }
        break;
    }
    ContactDamage(r, 10);
}

// Falls once checkpoint bit A is set.  Words: fall speed +18, spin +92,
// drift B.
void FallingRockType26(ObjectRecord *r)
{
    int bit = r->work20;
    if (bit < 0 || bit >= 32 || !(Set20BoulderCheckpoints & 1u << bit)) return;
    if (r->state == 0) {
        r->state = 1;
        r->busy = 0;
        r->work92 = GameRandom() % 10 + 8;
        r->work22 = (int16_t)(GameRandom() % 3 - 1);
        PlayMapSound(r, 44, 512, 4096);
    }
    r->busy++;
    r->rotY = (int16_t)(r->rotY + r->work22);
    r->y -= Units(r->busy);
    r->rotZ = (int16_t)(r->rotZ + r->work92);
    if (WholeUnits(r->y) <= -3500) EndRecord(r);
}

// Never drawn; rises 10 units a frame under a member to above -60 units,
// then is back at its start at once and throws its riders.  A disabled
// lift (A not 0) never moves.  Words: start height +22 (units).
void InvisibleLiftType49(ObjectRecord *r)
{
    if (r->state == 0) {
        GiveVelocity(r, false);
        r->itemTable |= KIND_RIDERS_FOLLOW;
        r->flags |= OBJ_HIDDEN;
        if (r->work20 != 0) {
            r->state = GONE;
            return;
        }
        r->work22 = (int16_t)WholeUnits(r->y);
        if (r->flags & OBJ_GUARDING) r->state = 1;
    } else if (r->state == 1) {
        r->y += Units(10);
        if (WholeUnits(r->y) > -60) {
            r->y = Units(r->work22);
            r->state = 0;
            r->vx = 0, r->vy = 20, r->vz = 0;
            r->itemTable &= (uint8_t)~KIND_RIDERS_FOLLOW;
            GiveVelocity(r, true);
        }
    }
}

// Words: speed +92, frame count +154, last height +18 (units), slowing
// or splash timer +20, sound timer +152.  The next record and the one
// after it stay hidden and not solid until it has arrived.
void SelfDrivingBoatType59(ObjectRecord *r)
{
    r->work68 = r->x, r->work72 = r->y, r->work76 = r->z;
    BoatSnapshot s = {r->x, r->z, r->floorHeight, r->floor2Height, r->face, (uint16_t)r->collision, {}};
    for (int i = 0; i < 4; i++) s.faceSlots[i] = r->faceSlots[i];
    if (r->state == 0) {
        r->state = BOAT_DRIVING;
        r->work92 = 30;
        r->gravity = 0;
        Set20Vehicle.tiltStep = 0;
        r->busy = (int16_t)WholeUnits(r->y);
        r->work20 = 0;
        r->savedHeading = 0;
        RecordAhead(r, 1)->flags |= HIDDEN_NOT_SOLID;
        RecordAhead(r, 2)->flags |= HIDDEN_NOT_SOLID;
    }
    if (r->state == BOAT_DRIVING) {
        BoatDrive(r);
    } else if (r->state == BOAT_ARRIVED) {
        BoatArrive(r);
    }
    if (r->collision & COLLISION_WALL) {
        r->x = s.x, r->z = s.z;
        r->floorHeight = s.floor, r->floor2Height = s.floor2;
        r->face = s.face;
        r->collision = s.collision;
        for (int i = 0; i < 4; i++) r->faceSlots[i] = s.faceSlots[i];
    }
}

// Opens only to a member of class 6, once (map bit A); others are told so
// and may try again after a short wait.  Words: frame count B, text delay
// +92, fade count +18.
void ClassBarrierType61(ObjectRecord *r)
{
    if (++r->work22 > 3000) r->work22 = 300;
    if (MapBit(r->work20) && r->state == 0) r->state = GONE;
    ObjectRecord *toucher = LastToucher(r);
    if ((r->flags & OBJ_HIT) && r->state == 0) {
        if (r->work22 < 5) {
            r->state = GONE;   // touched as the map starts
        } else {
            if (toucher->flags & OBJ_NOT_CONTROLLED) return;
            if ((MemberClassByte(toucher) & 7) == OPENING_CLASS) {
                StartStateText(OPENING_TEXT, toucher);
                r->state = BARRIER_OPENING;
                SetMapBit(r->work20, 1);
            } else {
                StartMapText(REFUSAL_TEXT, toucher);
                r->state = BARRIER_REFUSED;
                r->work92 = REFUSAL_WAIT;
            }
            return;
        }
    }
    switch (r->state) {
    case BARRIER_OPENING:
    case BARRIER_OPENING + 1:
        BreakBlockByMember(r, toucher, 768);
        break;
    case BARRIER_FADING: {
        r->flags |= OBJ_HIDDEN;
        r->busy++;
        int32_t y = r->y;
        r->y += Units(30);
        Effect(r, FADE_SPARK, 9);
        r->y = y;
        if (r->busy == 5) r->state = GONE;
        break;
    }
    case GONE:
        r->flags |= HIDDEN_NOT_SOLID;
        break;
    case BARRIER_REFUSED:
        if (--r->work92 < 0) r->state = 0;
        break;
    }
}
