// The party vehicle of map sets 20 and 25: the boarding place, the ramp
// that swings down, and the vehicle that drives along its heading, counts
// its distance and the ground faces it crosses, steers quarter turns into
// lanes, pitches over slopes, throws splashes and ends its ride with event
// scripts.  Its three forms differ in data (the member table below); the
// course of map set 25's second vehicle is in vehicle_course.cpp.
#include "maps/mapobjects/map_objects.h"
#include "maps/mapobjects/object_steps.h"
#include "field/collision.h"
#include "base/objects.h"
#include "base/object_helpers.h"
#include "base/random.h"
#include "console/geometry.h"

VehicleState Set20Vehicle, Set25Vehicle;
uint32_t Set20VehicleFlags, Set25VehicleFlags;
const VehicleModule Set20Vehicles = {Set20Vehicle, Set20VehicleFlags, 52};
const VehicleModule Set25Vehicles = {Set25Vehicle, Set25VehicleFlags, 50};

// --- Steering, tilt, splash -------------------------------------------------------------------

void VehicleSteer(const VehicleModule &m, ObjectRecord *r, int direction, int32_t lane)
{
    VehicleState &v = m.state;
    if (direction != 0) {
        int32_t rate = v.speed + v.speed / 64 + v.speed / 8;
        v.turnRate = direction > 0 ? rate : -rate;
        v.turnTarget = r->rotY + (direction > 0 ? 1024 : -1024);
        v.turnIdle = 0;
        v.lane = lane;
        v.splashCountdown = GameRandom() % 9;
        return;
    }
    if (v.turnIdle != 0) return;
    if (v.splashCountdown-- == 0) {
        v.splashCountdown = (GameRandom() & 7) + 1;
        VehicleSplash(m, r, v.turnRate > 0 ? 1 : 3);
        VehicleSplash(m, r, v.turnRate > 0 ? 2 : 4);
    }
    r->rotY = (int16_t)(r->rotY + v.turnRate);
    if ((v.turnRate < 0 && r->rotY <= v.turnTarget) || (v.turnRate > 0 && r->rotY >= v.turnTarget)) {
        int heading = v.turnTarget;
        v.turnIdle = 1;
        if (heading >= 4096) heading -= 4096;
        if (heading < 0) heading += 4096;
        r->rotY = (int16_t)heading;
        if (heading != 0 && heading != 2048) {
            r->x = Units(v.lane);
        } else {
            r->z = Units(v.lane);
        }
    }
}

void VehicleTilt(const VehicleModule &m, ObjectRecord *r, int start, int32_t target)
{
    VehicleState &v = m.state;
    if (start != 0) {
        if (v.tiltStep == 0) {
            v.tiltTarget = target;
            v.tiltStep = (target - r->rotZ) / 4;
        }
        return;
    }
    if (v.tiltStep == 0) return;
    r->rotZ = (int16_t)(r->rotZ + v.tiltStep);
    if ((v.tiltStep > 0 && r->rotZ >= v.tiltTarget) || (v.tiltStep < 0 && r->rotZ <= v.tiltTarget)) {
        r->rotZ = (int16_t)v.tiltTarget;
        v.tiltStep = 0;
    }
}

void VehicleSplash(const VehicleModule &m, ObjectRecord *r, int side)
{
    static const int16_t Offsets[4] = {1536, 2560, 3584, 4608};
    int32_t x = r->x, y = r->y, z = r->z;
    int16_t heading = r->rotY;
    int a = Offsets[(side - 1) & 3];
    r->x += rsin(heading + a) * 100;
    r->z += rcos(heading + a) * 100;
    r->rotY = (int16_t)(heading + (GameRandom() & 255) + 896);
    Effect(r, m.splashEffect, 7);
    if (GameRandom() % 10 == 1) {
        PlayMapSound(r, 54, 974 + GameRandom() % 100, 2048);
    }
    r->x = x, r->y = y, r->z = z;
    r->rotY = heading;
}

void ApplyVehicleSpeedRules(VehicleState &v, const ObjectRecord *r, const VehicleSpeedRule *rules, int count)
{
    int section = r->work22;
    for (int i = 0; i < count; i++) {
        const VehicleSpeedRule &rule = rules[i];
        if (section < rule.first || section > rule.last || (rule.stage5 && v.stage != 5)) continue;
        if (r->state % rule.every != 0) continue;
        v.speed += rule.step;
        if (rule.step > 0 && v.speed > rule.limit) v.speed = rule.limit;
        if (rule.step < 0 && v.speed < rule.limit) v.speed = rule.limit;
    }
}

// --- The vehicle -----------------------------------------------------------------------------
namespace {

enum RideState : int16_t { WAITING = -1, RIDING = 1, FINISHED = 2 };
enum : uint32_t { HIDDEN_NOT_SOLID = OBJ_HIDDEN | OBJ_PROTECTED };
enum { ENGINE_SOUND = 20, SECOND_SOUND = 53 };

enum EngineSound : uint8_t { ENGINE_NEAR_LISTENER, ENGINE_PLAIN, ENGINE_PLAIN_RIDING };

struct VehicleMember {
    const VehicleModule &module;
    uint32_t aboardBit, loweredBit;       // 0: no gate, always shown and solid
    EngineSound engine;
    bool secondSound;                     // map sound 53 now and then while riding
    int16_t startSpeed, rideSpeed;
    void (*startAction)();
    const VehicleSpeedRule *rules;
    int ruleCount;
    uint16_t noPitchDown[2];              // sections where the vehicle does not pitch down (0 none)
    uint16_t tiltSections[2];             // sections whose entry tilts it forward (0 none)
    uint32_t endDistance;                 // 0: the course ends the ride
    bool endPastDistance;                 // the end at D > distance rather than D >= distance
    int endScript;
    bool onCourse;                        // map set 25's second vehicle
    bool hidesAtEnd;
    int16_t notSolidWhileRiding;          // a map-object record made not solid each riding frame; -1 none
};

void RunStartScript() { RunMapScript(nullptr, 0); }

// Record 0 ends; records 4, 5 and 6 turn not solid.
void EndRecordZero()
{
    EndRecord(MapObjectAt(0));
    for (int i = 4; i <= 6; i++) MapObjectAt(i)->flags |= OBJ_PROTECTED;
}

const uint16_t ANY_SECTION = 0xFFFF;
const VehicleSpeedRule Set20Speeds[] = {{1, 1, -1, 4, 5, false}, {0, ANY_SECTION, 1, 3, 40, false}};
const VehicleSpeedRule Set25Speeds[] = {
    {1, 1, -1, 4, 5, false},  {3, 6, 1, 2, 40, false},   {11, 11, 1, 2, 40, false},
    {20, 20, 1, 2, 40, false}, {24, 24, 1, 2, 40, false}, {8, 10, -1, 3, 5, false},
    {18, 18, -1, 3, 5, false}, {22, 22, -1, 3, 5, false}, {26, 26, -1, 3, 5, false},
};

// Rows: module, gate bits, engine, second sound; start and ride speeds,
// start action, speed rules; sections without pitch-down, sections that
// tilt forward; end distance (past it or at it), end script; on the
// course, hidden at the end, the record made not solid while riding.
const VehicleMember Set20Member = {Set20Vehicles, SET20_ABOARD, SET20_RAMP_LOWERED, ENGINE_NEAR_LISTENER, false,
                                   3, 5, RunStartScript, Set20Speeds, 2,
                                   {2, 4}, {2, 4},
                                   4100, false, 1,
                                   false, false, -1};
const VehicleMember Set25Member = {Set25Vehicles, SET25_ABOARD, SET25_RAMP_LOWERED, ENGINE_PLAIN, false,
                                   30, 40, EndRecordZero, Set25Speeds, 9,
                                   {4, 0}, {4, 0},
                                   11560, true, 0,
                                   false, false, 35};
const VehicleMember CourseMember = {Set25Vehicles, 0, 0, ENGINE_PLAIN_RIDING, true,
                                    30, 25, nullptr, nullptr, 0,
                                    {0, 0}, {0, 0},
                                    0, false, 0,
                                    true, true, -1};

bool InSections(const uint16_t (&sections)[2], int s) { return s != 0 && (sections[0] == s || sections[1] == s); }

// The 16-bit face number of the slot the current face tracks; -1 on none.
int32_t GroundFaceIndex(const ObjectRecord *r)
{
    if (!r->face) return -1;
    return (int32_t)(r->faceSlots[((const CollisionFace *)r->face)->layer & 3] & 0xFFFF);
}

// The ground words kept at the frame's start, for a wall to undo the move.
struct GroundWords {
    int32_t floor, floor2;
    void *face;
    uint32_t faceSlots[4];
    uint16_t collision;
};

GroundWords KeepGround(const ObjectRecord *r)
{
    GroundWords g = {r->floorHeight, r->floor2Height, r->face, {}, (uint16_t)r->collision};
    for (int i = 0; i < 4; i++) g.faceSlots[i] = r->faceSlots[i];
    return g;
}

void RestoreGround(ObjectRecord *r, const GroundWords &g)
{
    r->x = r->work68;
    r->z = r->work76;
    r->floorHeight = g.floor;
    r->floor2Height = g.floor2;
    r->face = g.face;
    for (int i = 0; i < 4; i++) r->faceSlots[i] = g.faceSlots[i];
    r->collision = (r->collision & 0xFFFF0000u) | g.collision;
}

void PlayEngine(const VehicleMember &member, ObjectRecord *r, bool riding)
{
    VehicleState &v = member.module.state;
    r->savedHeading = (int16_t)(r->savedHeading + 1);
    int interval = 60 - v.speed < 3 ? 3 : 60 - v.speed;
    bool due = r->savedHeading > interval && !(member.module.flags & VEHICLE_SILENT);
    if (due && (riding || member.engine != ENGINE_PLAIN_RIDING)) {
        r->savedHeading = 0;
        int pitch = 718 + GameRandom() % 100;
        if (member.engine == ENGINE_NEAR_LISTENER) {
            PlayMapSound(r, ENGINE_SOUND, pitch, 4608);
        } else {
            PlayMapSoundPlain(ENGINE_SOUND, pitch, 4608);
        }
    }
    if (member.secondSound && riding && GameRandom() % 70 == 1) {
        PlayMapSoundPlain(SECOND_SOUND, 1998 + GameRandom() % 100, 2304);
    }
}

void StartRide(const VehicleMember &member, ObjectRecord *r)
{
    VehicleState &v = member.module.state;
    r->state = 1;
    r->busy = RIDING;
    v.speed = member.rideSpeed;
    v.distance = 0;
    r->work22 = 0;
    r->work20 = 0;
    v.tiltStep = 0;
    v.stage = 0;
    if (member.startAction) member.startAction();
}

void EndRide(const VehicleMember &member, ObjectRecord *r)
{
    uint32_t d = member.module.state.distance;
    if (member.endDistance == 0 || (member.endPastDistance ? d <= member.endDistance : d < member.endDistance)) return;
    r->busy = FINISHED;
    for (int i = 0; i < PARTY_CAPACITY; i++) RunMapScript(&PartyRecords[i], member.endScript);
}

void Ride(const VehicleMember &member, ObjectRecord *r, const GroundWords &kept)
{
    const VehicleModule &m = member.module;
    VehicleState &v = m.state;
    if (member.notSolidWhileRiding >= 0) MapObjectAt(member.notSolidWhileRiding)->flags |= OBJ_PROTECTED;
    v.distance += v.speed;
    VehicleSteer(m, r, 0, 0);
    VehicleTilt(m, r, 0, 0);
    if (member.onCourse) RunVehicleCourse(r);
    ApplyVehicleSpeedRules(v, r, member.rules, member.ruleCount);

    r->z += rsin(r->rotY) * v.speed;
    r->x -= rcos(r->rotY) * v.speed;
    int32_t faceBefore = GroundFaceIndex(r);
    int32_t yBefore = r->y;
    r->y += Units(200);
    ResolveGroundCollision(r);
    r->y = member.onCourse && (m.flags & VEHICLE_SILENT) ? yBefore : r->floorHeight;

    int t = v.speed < 4 ? 1 : v.speed / 4;
    CameraShakeBy(r, GameRandom() % t);
    if (GameRandom() % 30 == 1) {
        VehicleSplash(m, r, (GameRandom() & 3) + 1);
    }

    bool pitchSkipped = member.onCourse && r->work22 == 45 && (m.flags & 0x100);
    int was = WholeUnits(r->work72), now = WholeUnits(r->y);
    if (!pitchSkipped) {
        if (now > was) {
            VehicleTilt(m, r, 1, 256);
        } else if (now < was) {
            if (!InSections(member.noPitchDown, r->work22)) VehicleTilt(m, r, 1, -256);
        } else {
            VehicleTilt(m, r, 1, 0);
        }
    }
    if (GroundFaceIndex(r) != faceBefore) {
        r->work22 = (int16_t)(r->work22 + 1);
        if (InSections(member.tiltSections, r->work22)) VehicleTilt(m, r, 1, -512);
    }
    if (r->collision & FACE_BLOCKING) RestoreGround(r, kept);
    EndRide(member, r);
}

void RunVehicle(const VehicleMember &member, ObjectRecord *r)
{
    const VehicleModule &m = member.module;
    VehicleState &v = m.state;
    if (member.aboardBit) {
        if (m.flags & member.aboardBit) {
            r->flags &= ~OBJ_PROTECTED;
        } else {
            r->flags |= OBJ_PROTECTED;
        }
        if (!(m.flags & member.loweredBit)) {
            r->flags |= OBJ_HIDDEN;
            return;
        }
        r->flags &= ~HIDDEN_NOT_SOLID;
    }
    PlayEngine(member, r, r->busy == RIDING);
    if (r->state == 0) {
        r->busy = WAITING;
        v.speed = member.startSpeed;
        r->work22 = 0;
        v.turnIdle = 1;
    }
    r->work68 = r->x, r->work72 = r->y, r->work76 = r->z;
    GroundWords kept = KeepGround(r);
    r->state = (int16_t)(r->state + 1);
    if (r->state == 30000) r->state = 20000;

    if (r->busy == WAITING) {
        if (CountPartyOnObject(r, OBJ_GUARDING, OBJ_KNOCKED_OUT) == CountLivingPartyMembers()) {
            StartRide(member, r);
        }
    }
    if (r->busy == RIDING) Ride(member, r, kept);
    if (member.hidesAtEnd && r->busy == FINISHED) r->flags |= HIDDEN_NOT_SOLID;
}

}  // namespace

void PartyVehicle(ObjectRecord *r) { RunVehicle(Set20Member, r); }
void PartyVehicleType32(ObjectRecord *r) { RunVehicle(Set25Member, r); }
void CourseVehicleType20(ObjectRecord *r) { RunVehicle(CourseMember, r); }

// --- Boarding place and ramp -----------------------------------------------------------------
namespace {

struct Boarding {
    uint32_t &flags;
    uint32_t aboardBit, loweredBit;
    int text;
};
const Boarding Set20Boarding = {Set20VehicleFlags, SET20_ABOARD, SET20_RAMP_LOWERED, 2};
const Boarding Set25Boarding = {Set25VehicleFlags, SET25_ABOARD, SET25_RAMP_LOWERED, 1};

// The party gathers on it: all active records on it set the aboard bit;
// as many as live but not all active show the text once a visit.
void RunBoardingPlace(const Boarding &b, ObjectRecord *r)
{
    int living = 0, active = 0;
    ObjectRecord *first = nullptr;
    for (ObjectRecord &m : PartyRecords) {
        if (!(m.flags & OBJ_ACTIVE)) continue;
        active++;
        if (m.flags & (OBJ_KNOCKED_OUT | OBJ_PINNED)) continue;
        living++;
        if (!first) first = &m;
    }
    int on = CountPartyOnObject(r, OBJ_GUARDING, 0);
    if (on == active) {
        b.flags |= b.aboardBit;
    } else if (on == living && living != 0 && r->state == 0) {
        StartMapText(b.text, first);
        r->state = 1;
    }
    if (b.flags & b.loweredBit) r->flags |= HIDDEN_NOT_SOLID;
}

// Swings down by 70 a frame once the party is aboard; lowered, it hides on
// its second frame.
void RunLoweringRamp(const Boarding &b, ObjectRecord *r)
{
    if (!(b.flags & b.aboardBit)) return;
    if (b.flags & b.loweredBit) {
        r->state = (int16_t)(r->state + 1);
        if (r->state == 2) {
            r->state = 0;
            r->flags |= HIDDEN_NOT_SOLID;
        }
        return;
    }
    if (r->state == 0) {
        PlayMapSound(r, 57, 1024, 6144);
        r->state = 1;
    }
    r->rotZ = (int16_t)(r->rotZ - 70);
    if (r->rotZ < 0) {
        PlayMapSound(r, 58, 1024, 6144);
        r->rotZ = 0;
        b.flags |= b.loweredBit;
        r->state = 0;
    }
}

}  // namespace

void BoardingPlace(ObjectRecord *r) { RunBoardingPlace(Set20Boarding, r); }
void BoardingPlaceSet25(ObjectRecord *r) { RunBoardingPlace(Set25Boarding, r); }
void LoweringRamp(ObjectRecord *r) { RunLoweringRamp(Set20Boarding, r); }
void LoweringRampSet25(ObjectRecord *r) { RunLoweringRamp(Set25Boarding, r); }
