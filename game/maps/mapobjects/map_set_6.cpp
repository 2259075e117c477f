// Map set 6's own objects: the raft the party paddles with the shoulder
// buttons (its own camera, its place written back into its placement
// entry), the object that moves once the raft has passed, the toppling
// pillar, the falling rock and the four statues whose facings live in the
// map variables.  The raft's camera records, its place and its probe are
// the module's state: zero at program start, never reset.
#include "maps/mapobjects/map_objects.h"
#include "maps/mapobjects/object_steps.h"
#include "field/camera.h"
#include "field/collision.h"
#include "field/field.h"
#include "base/behaviour_tables.h"
#include "base/globals.h"
#include "base/object_helpers.h"
#include "base/objects.h"
#include "base/random.h"
#include "console/geometry.h"

int16_t RaftAngles[3];
int32_t RaftEye[3];
RaftPlaceRecord RaftPlace;
ObjectRecord RaftProbe;

// --- The raft ---------------------------------------------------------------------------------
namespace {

enum { RAFT_TYPE = 20, RAFT_START_SCRIPT_Z = 4588, RAFT_EYE_DISTANCE = 1800, RAFT_HANDED_OVER = 256 };
enum : uint32_t { CANNOT_PADDLE = OBJ_KNOCKED_OUT | OBJ_PINNED | OBJ_NOT_CONTROLLED, FACE_ON_RAFT = 0x20000000u,
                  PROBE_MASK = 0x2000, PROBE_HIT = 0x8000 | 0x0800 };

// Turn gain, speed gain and limit by the number of paddlers (none: no
// strokes and a limit of 0, so the raft stands).
struct Paddling {
    int16_t turn, speed, limit;
};
const Paddling PaddlingBy[5] = {{0, 0, 0}, {8, 4, 35}, {4, 2, 43}, {3, 2, 50}, {2, 1, 60}};

// The six moves of the outline probe: angle from the heading, distance.
const int16_t ProbeMoves[6][2] = {{1024, 220}, {3584, 150}, {3072, 330}, {2048, 220}, {1024, 330}, {512, 150}};

struct RaftKeep {
    int32_t x, y, z;
    int16_t heading;
    uint32_t faceSlots[4];
    void *face;
    uint16_t collision;
};

RaftKeep Keep(const ObjectRecord *r)
{
    RaftKeep k = {r->x, r->y, r->z, r->rotY, {}, r->face, (uint16_t)r->collision};
    for (int i = 0; i < 4; i++) k.faceSlots[i] = r->faceSlots[i];
    return k;
}

void Restore(ObjectRecord *r, const RaftKeep &k)
{
    r->x = k.x, r->y = k.y, r->z = k.z;
    r->rotY = k.heading;
    for (int i = 0; i < 4; i++) r->faceSlots[i] = k.faceSlots[i];
    r->face = k.face;
    r->collision = (r->collision & 0xFFFF0000u) | k.collision;
}

int32_t StepToward0(int32_t v) { return v > 0 ? v - 1 : v < 0 ? v + 1 : 0; }
int32_t Limit(int32_t v, int limit) { return v > limit ? limit : v < -limit ? -limit : v; }

void SetUpRaft(ObjectRecord *r)
{
    if (UnitLength(WholeUnits(ViewCentre[0]) - WholeUnits(r->x), WholeUnits(ViewCentre[1]) - WholeUnits(r->y),
                   WholeUnits(ViewCentre[2]) - WholeUnits(r->z)) < 100) {
        r->x = ViewCentre[0], r->y = ViewCentre[1], r->z = ViewCentre[2];
    }
    FindFacesUnder(r);
    int vx = WholeUnits(ViewCentre[0]), vz = WholeUnits(ViewCentre[2]);
    if (MapBit(RAFT_HANDED_OVER) && vx > -100 && vx < 300 && vz > 1000 && vz < 1300) {
        r->x = Units(-150), r->z = Units(2400);
        r->rotY = 1024;
        FindFacesUnder(r);
    }
    r->gravity = 0;
    r->state = (int16_t)(r->work20 * 256 + r->work22);
    r->busy = 0;
    r->work20 = r->work22 = 0;
}

// The party's camera on the raft: the eye record copied and backed off,
// the angles following the riders.
void TakeCamera()
{
    CameraScript.startMode = CameraMode;
    CameraMode = CAMERA_SCRIPT_ENDING;
    for (int i = 0; i < 3; i++) RaftEye[i] = EyePositionPointer[i];
    EyePositionPointer = RaftEye;
    ViewAnglePointer = RaftAngles;
}

void GiveCameraBack()
{
    for (int i = 0; i < 3; i++) CameraScript.angles[i] = (int16_t)(RaftAngles[i] & 4095);
    EndCameraScript();
}

// The presses of one member's pad this call.
uint16_t Pressed(int member)
{
    int pad = MemberControls[member].padNumber;
    return pad < PAD_EVENT_RECORDS ? PadEvents[pad].pressed : 0;
}

void Paddle(ObjectRecord *r, const Paddling &gain)
{
    for (int n = 0; n < PARTY_CAPACITY; n++) {
        if (!IsLivingMember(&PartyRecords[n])) continue;
        uint16_t pressed = Pressed(n);
        if (pressed & 0x0400) r->work20 = (int16_t)(r->work20 - gain.turn), r->work22 = (int16_t)(r->work22 + gain.speed);
        if (pressed & 0x0800) r->work20 = (int16_t)(r->work20 + gain.turn), r->work22 = (int16_t)(r->work22 + gain.speed);
        if (pressed & 0x0100) r->work20 = (int16_t)(r->work20 + gain.turn), r->work22 = (int16_t)(r->work22 - gain.speed);
        if (pressed & 0x0200) r->work20 = (int16_t)(r->work20 - gain.turn), r->work22 = (int16_t)(r->work22 - gain.speed);
    }
}

bool AnyPartyRecord(uint32_t all)
{
    for (const ObjectRecord &m : PartyRecords) {
        if ((m.flags & OBJ_ACTIVE) && (m.flags & all) == all) return true;
    }
    return false;
}

void WriteRaftPlace(ObjectRecord *r)
{
    MapObjectEntry *entry = PlacementEntry(r->state >> 8, r->state & 255);
    if (entry && entry->type == RAFT_TYPE) {
        WritePlacementBack(r, r->state >> 8, r->state & 255, 1);
    }
    RaftPlace = {(int16_t)WholeUnits(r->x), (int16_t)WholeUnits(r->y), (int16_t)WholeUnits(r->z), r->rotY};
}

}  // namespace

int RaftBlocked(const ObjectRecord *r)
{
    RaftProbe = *r;
    int hit = 0;
    for (int i = 0; i < 6; i++) {
        int32_t start[3] = {RaftProbe.x, RaftProbe.y, RaftProbe.z};
        int a = r->rotY + ProbeMoves[i][0], d = ProbeMoves[i][1];
        RaftProbe.x += rsin(a) * d;
        RaftProbe.z += rcos(a) * d;
        RunGroundHook(&RaftProbe, start, PROBE_MASK);
        if (RaftProbe.collision & PROBE_HIT) hit = i + 1;
    }
    return hit;
}

// Words: entry reference (group × 256 + index) in the state, turn rate A,
// speed B, ride flag +154.
void SteerableRaftType20(ObjectRecord *r)
{
    int16_t &turn = r->work20, &speed = r->work22, &riding = r->gravity;
    if (r->z > Units(RAFT_START_SCRIPT_Z)) {
        for (ObjectRecord &m : PartyRecords) {
            if (IsLivingMember(&m)) RunMapScript(&m, 0);
        }
    }
    if (r->state == 0) {
        SetUpRaft(r);
    }
    // Who is aboard: a member on a face of the raft's layer standing on a
    // raft.  Over no ground face nobody is counted.
    int living = 0, aboard = 0, off = 0;
    const CollisionFace *ground = (const CollisionFace *)r->face;
    for (ObjectRecord &m : PartyRecords) {
        if (!IsLivingMember(&m)) continue;
        living++;
        if (!ground) continue;
        if (!(m.faceSlots[ground->layer & 3] & FACE_ON_RAFT)) {
            off++;
        } else if (m.stoodOn && m.stoodOn->type == RAFT_TYPE) {
            aboard++;
            RaftAngles[0] = (int16_t)(r->rotX + 512);
            RaftAngles[1] = (int16_t)(-1024 - r->rotY);
            RaftAngles[2] = r->rotZ;
        }
    }
    if (living && aboard == living && riding == 0) {
        TakeCamera();
        riding = 1;
    }
    if (living && off == living) {
        if (riding == 1) {
            GiveCameraBack();
            turn = speed = 0;
        }
        riding = 0;
        return;
    }
    if (riding != 1 || aboard + off == 0 || aboard != living || AnyPartyRecord(OBJ_PINNED)) {
        turn = speed = 0;
        return;
    }
    r->scaleX = r->scaleZ = 4096;
    RaftEye[2] += (RAFT_EYE_DISTANCE - RaftEye[2]) / 8;
    KeepLastSafePosition(r);

    turn = (int16_t)StepToward0(turn);
    speed = (int16_t)StepToward0(speed);
    RaftKeep kept = Keep(r);
    int paddlers = 0;
    for (const ObjectRecord &m : PartyRecords) {
        paddlers += (m.flags & OBJ_ACTIVE) && !(m.flags & CANNOT_PADDLE);
    }
    const Paddling &gain = PaddlingBy[paddlers];
    Paddle(r, gain);
    if (AnyPartyRecord(OBJ_KNOCKED_OUT | OBJ_HELD)) {
        turn = speed = 0;
    }
    turn = (int16_t)Limit(turn, gain.limit);
    speed = (int16_t)Limit(speed, gain.limit);
    if (turn || speed) {
        for (int i = 0; i < 2; i++) {
            Effect(r, 48);
            if (GameRandom() % 6 == 1) Effect(r, 48);
        }
    }
    r->rotY = (int16_t)(r->rotY + turn);
    r->x += rsin(r->rotY + 1024) * speed;
    r->z += rcos(r->rotY + 1024) * speed;
    ResolveGroundCollision(r);
    if (RaftBlocked(r)) {
        Restore(r, kept);
        turn = speed = 0;
    }
    r->floorHeight = r->floor2Height = r->y;
    ResolveGroundCollision(r);
    WriteRaftPlace(r);
}

// Stands at its home while the raft is at z -99 or beyond, else at its
// second place (words +48-+52 at set-up, in whole units).  Words: second
// place in +18, A, B; home +68, +72, +76 (whole units).
void RaftLinkedObjectType21(ObjectRecord *r)
{
    if (r->state == 0) {
        r->busy = r->rotX, r->work20 = r->rotY, r->work22 = r->rotZ;
        r->rotX = r->rotY = r->rotZ = 0;
        r->work68 = WholeUnits(r->x), r->work72 = WholeUnits(r->y), r->work76 = WholeUnits(r->z);
        r->state = 1;
    }
    bool home = RaftPlace.z >= -99;
    r->x = Units(home ? r->work68 : r->busy);
    r->y = Units(home ? r->work72 : r->work20);
    r->z = Units(home ? r->work76 : r->work22);
}

// --- Pillar and rock --------------------------------------------------------------------------
// Both wait for their map bit (placement word A).  The pillar topples to
// 1200 with an echo, blinks for 21 calls and is gone.  Words: fall speed
// +18, echo count +152.
void TopplingPillarType11(ObjectRecord *r)
{
    static const int16_t echo[5] = {8192, 4096, 2048, 1024, 512};
    switch (r->state) {
    case 0:
        if (MapBit(r->work20)) r->state = 1;
        break;
    case 1:
        r->busy = 10;
        r->state = 2;
        r->savedHeading = 0;
        break;
    case 2:
        FadingEcho(r, 33, echo);
        r->rotZ = (int16_t)(r->rotZ + r->busy);
        r->busy++;
        if (r->rotZ >= 1200) {
            r->state = 3;
            r->busy = 0;
        }
        break;
    case 3:
        if (r->busy & 1) {
            r->flags &= ~OBJ_HIDDEN;
        } else {
            r->flags |= OBJ_HIDDEN;
        }
        if (++r->busy == 21) {
            r->state = 100;
            r->flags |= OBJ_HIDDEN;
        }
        break;
    }
}

// After a delay of B - 8 calls (at least 1) the rock falls turning and
// rolling at random rates, with an echo, to 4000 units down.  Words: delay
// B, count then fall speed +18, roll +92, echo +152, turn +154.
void FallingRockType12(ObjectRecord *r)
{
    static const int16_t echo[5] = {2048, 1024, 512, 256, 128};
    switch (r->state) {
    case 0:
        if (MapBit(r->work20)) r->state = 1;
        break;
    case 1:
        r->work22 = (int16_t)(r->work22 - 8 < 1 ? 1 : r->work22 - 8);
        r->busy = 0;
        r->state = 2;
        break;
    case 2:
        if (++r->busy >= r->work22) {
            r->state = 3;
            r->busy = 20;
            r->work92 = GameRandom() % 60 + 1;
            r->savedHeading = 0;
            r->gravity = (int16_t)(GameRandom() % 20 + 1);
        }
        break;
    case 3:
        FadingEcho(r, 34, echo);
        r->busy++;
        r->rotZ = (int16_t)(r->rotZ + r->work92);
        r->rotY = (int16_t)(r->rotY + r->gravity);
        r->y -= Units(r->busy);
        if (WholeUnits(r->y) < -4000) r->state = 100;
        break;
    }
}

// --- Statues ----------------------------------------------------------------------------------
// Statue n (word A, 0-3) faces by bits 2n and 2n+1 of map byte 29; a script
// turns it a quarter (state 1), which clears map bit 217 and stores the new
// facing.  Words: start heading B, sound counter +152.
namespace {

enum { FACING_BYTE = 29, TURNED_BIT = 217, STATUES = 4 };
const int16_t Facings[4] = {2560, 1536, 512, 3584};

int FacingOf(int16_t heading)
{
    for (int i = 0; i < 4; i++) {
        if (Facings[i] == heading) return i;
    }
    return 0;
}

}  // namespace

void QuarterTurnStatueType13(ObjectRecord *r)
{
    int n = r->work20;
    bool known = n >= 0 && n < STATUES;
    if (!known) {
        ReportMapObjectFault("statue number");
    }
    switch (r->state) {
    case 0:
        r->rotY = Facings[known ? FlagBlock[FACING_BYTE] >> (2 * n) & 3 : 0];
        break;
    case 1:
        r->busy = 32;
        r->work22 = r->rotY;
        r->state = 2;
        r->savedHeading = 0;
        break;
    case 2:
        if (++r->savedHeading == 4) {
            PlayMapSound(r, 30, 1024, 4096);
            r->savedHeading = 0;
        }
        r->rotY = (int16_t)(r->rotY + 32);
        if (r->rotY > r->work22 + 1024) {
            SetMapBit(TURNED_BIT, 0);
            r->state = 0;
            int heading = r->work22 + 1024;
            r->rotY = (int16_t)(heading >= 4096 ? heading - 4096 : heading);
            if (known) {
                FlagBlock[FACING_BYTE] =
                    (uint8_t)((FlagBlock[FACING_BYTE] & ~(3 << 2 * n)) | FacingOf(r->rotY) << 2 * n);
            }
        }
        break;
    }
}
