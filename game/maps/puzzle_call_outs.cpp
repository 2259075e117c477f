// Call-outs that run one map's machinery: the gates of kind-3 enemies that
// open and close, the floor plates the party must stand on together, the
// lighting that follows two story bits, and the fixed records one map set's
// objects share.
#include "maps/call_outs.h"
#include "field/camera.h"
#include "field/collision.h"
#include "scripts/event_scripts.h"
#include "field/field.h"
#include "base/objects.h"
#include "base/party_records.h"
#include "base/object_helpers.h"
#include <string.h>

// --- Opening and closing gates ----------------------------------------------------------------

namespace {

enum { GATE_KIND = 3, GATE_WAIT_STEPS = 8 };
enum { GATE_START, GATE_WAIT_OPEN, GATE_OPENING, GATE_WAIT_CLOSE, GATE_CLOSING };

bool IsGate(const ObjectRecord &e) { return (e.kind & 0xFF) == GATE_KIND; }

// Frames of the record's animation (0 when its motion set is not loaded).
int AnimationFrames(const ObjectRecord &e)
{
    if (!AnimationSetTable) return 0;
    const uint8_t *motion = (const uint8_t *)(uintptr_t)AnimationSetTable[e.animationSet];
    return motion ? *(const uint16_t *)(motion + 0x16) : 0;
}

// One step of the gates; the phase and the step count of the running phase
// are the caller's.  Answers the next phase.
int StepGates(int phase, int16_t *steps, bool open)
{
    if (phase < GATE_START || phase > GATE_CLOSING) phase = GATE_START;
    switch (phase) {
    case GATE_START:
        for (ObjectRecord &e : EnemyRecords) {
            if (!IsGate(e)) continue;
            e.flags |= 0x8001000u;
            e.animation = 0;
        }
        return GATE_WAIT_OPEN;
    case GATE_WAIT_OPEN:
    case GATE_WAIT_CLOSE:
        if (open != (phase == GATE_WAIT_OPEN)) return phase;
        *steps = 0;
        return phase + 1;
    case GATE_OPENING: {
        ++*steps;
        if (*steps <= GATE_WAIT_STEPS || (*steps & 1)) return phase;
        bool raised = false;
        for (ObjectRecord &e : EnemyRecords) {
            if (IsGate(e) && e.frame < AnimationFrames(e) - 2) {
                e.frame++;
                raised = true;
            }
        }
        return raised ? phase : GATE_WAIT_CLOSE;
    }
    default: {
        bool lowered = false;
        for (ObjectRecord &e : EnemyRecords) {
            if (IsGate(e) && e.frame > 0) {
                e.frame--;
                lowered = true;
            }
        }
        return lowered ? GATE_CLOSING : GATE_WAIT_OPEN;
    }
    }
}

int16_t GateSteps, FlagGateSteps, FlagGatePhase;

}  // namespace

int32_t OpenCloseEnemyKind3(ObjectRecord *object, int32_t)
{
    object->state = (int16_t)StepGates(object->state, &GateSteps, FieldFrameCounter & 1);
    return 0;
}

int32_t OpenCloseEnemyKind3ByFlag(ObjectRecord *, int32_t)
{
    FlagGatePhase = (int16_t)StepGates(FlagGatePhase, &FlagGateSteps, FlagBlock[26] & 1);
    return 0;
}

// --- Floor plates ----------------------------------------------------------------------------

namespace {

enum { PLATES = 4, PLATE_ARMED = 1, PLATE_PARTNER_LEFT = -1, PLATE_READY = 99, PLATE_SOLVED = 206 };

// Half-open boxes in world units: x0 <= x < x1, z0 <= z < z1.
struct Box {
    int16_t x0, x1, z0, z1;
};
const Box PlateAreas[PLATES][3] = {
    {{-4200, -3849, 2020, 3000}, {-3850, -3549, 2200, 3000}, {-3550, -3219, 2020, 3000}},
    {{-4200, -3849, -200, 780}, {-3850, -3549, -200, 600}, {-3550, -3219, -200, 780}},
    {{-4200, -3219, 2650, 3000}, {-4200, -3399, 2350, 2650}, {-4200, -3219, 2020, 2350}},
    {{-4200, -3219, 450, 780}, {-4200, -3399, 150, 450}, {-4200, -3219, -200, 150}},
};

bool OnPlate(int plate, const ObjectRecord &m)
{
    int32_t x = m.x >> 12, z = m.z >> 12;
    for (const Box &b : PlateAreas[plate]) {
        if (x >= b.x0 && x < b.x1 && z >= b.z0 && z < b.z1) return true;
    }
    return false;
}

// Every living member on the plate, none down below 80 units or on a
// face that lets it pass under; an empty party solves nothing.
bool PartyOnPlate(int plate)
{
    int living = 0;
    for (int i = 0; i < MembersInUse(); i++) {
        const ObjectRecord &m = PartyRecords[i];
        if (!IsLivingMember(&m)) continue;
        living++;
        if (m.y < (80 << 12) || (m.collision & 0x2000) || !OnPlate(plate, m)) return false;
    }
    return living > 0;
}

}  // namespace

int32_t PlatePuzzle(ObjectRecord *, int32_t)
{
    for (int p = 0; p < PLATES; p++) {
        if (FlagBlock[31] & (p & 1 ? 1 : 2)) continue;   // bit 0 switches the odd plates off, bit 1 the even
        ObjectRecord &plate = MapObjectRecords[p];
        if (plate.work22 == PLATE_PARTNER_LEFT) MapObjectRecords[p ^ 2].work20 = PLATE_READY;
        if (plate.work22 == PLATE_ARMED && plate.work20 == PLATE_READY && PartyOnPlate(p)) {
            plate.work20 = PLATE_SOLVED;
            plate.savedHeading = 1;
        }
    }
    return 0;
}

// --- Lighting by story bits ----------------------------------------------------------------

// Lighting record number of map descriptors 0-3, through the map-record
// operation so that the current variant's light is taken over at once.
static void SetMapLighting(int value)
{
    for (int d = 0; d < 4; d++) {
        uint8_t instruction[6] = {8, LEVEL_MAP, (uint8_t)d, 1, VAR_ASSIGN, (uint8_t)value};
        uint32_t result;
        RunMapRecordOp(instruction, &result);
    }
}

int32_t MapVariantLight(ObjectRecord *, int32_t)
{
    enum { BITS = 34, FRAMES = 35, RISES = 36, EAST = 0x10, WEST = 0x20, FRAMES_PER_RISE = 200, RISES_TO_END = 6 };
    int32_t x = ViewCentre[0] >> 12, z = ViewCentre[2] >> 12;
    bool east = MapVariant == 0 && z >= 1 && x >= 2001, west = MapVariant == 0 && z >= 1 && x <= -2001;
    int bits = FlagBlock[BITS] & (EAST | WEST), value;
    if (bits == (EAST | WEST)) {
        value = 5;
    } else if (bits == EAST) {
        value = east ? 7 : 3;
    } else if (bits == WEST) {
        value = west ? 6 : 4;
    } else {
        value = east ? 2 : west ? 1 : 0;
    }
    if ((bits == EAST || bits == WEST) && ++FlagBlock[FRAMES] >= FRAMES_PER_RISE) {
        FlagBlock[FRAMES] = 0;
        if (++FlagBlock[RISES] >= RISES_TO_END) {
            FlagBlock[BITS] &= ~(EAST | WEST);
            FlagBlock[RISES] = 0;
            SetMapLighting(0);
            return 1;
        }
    }
    SetMapLighting(value);
    return 0;
}

// --- Fixed records --------------------------------------------------------------------------

ObjectRecord FixedRecords[FIXED_RECORDS];
FixedPlacement SharedFixedPlacement;

int32_t PlaceFixedRecord(ObjectRecord *, int32_t n)
{
    if (n < 0 || n >= FIXED_RECORDS) return 0;
    ObjectRecord &r = FixedRecords[n];
    ResolveGroundCollision(&r);
    FixedPlacement &s = SharedFixedPlacement;
    memcpy(s.faceSlots, r.faceSlots, sizeof s.faceSlots);
    s.x = r.x;
    s.y = r.y;
    s.z = r.z;
    s.collision = r.collision;
    s.floorHeight = r.floorHeight;
    s.floor2Height = r.floor2Height;
    return 0;
}
