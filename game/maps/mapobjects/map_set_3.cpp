// Map set 3's own objects: a ferry that hops the party between two landings
// and two gates that open and close for it, a pad that tilts its riders off
// and a flap that swings once the pad has tilted, a shuttle on a slope, a
// lift the map's scripts drive, a pushable block that waits for the party
// before it counts, an emitter at fixed points and a block a map bit
// removes.  The ferry, the gates, the pad and the flap talk through the
// set's signal word, which no map load resets.
#include "maps/mapobjects/map_objects.h"
#include "maps/mapobjects/object_steps.h"
#include "field/camera.h"
#include "drawing/message.h"
#include "base/globals.h"
#include "base/object_helpers.h"
#include "base/objects.h"
#include "base/party_records.h"
#include "console/geometry.h"

uint32_t Set3SignalWord;

// --- The ferry gates ---------------------------------------------------------------------------
// A leaf swings 512 heading units away from the ferry's path in four calls
// when the ferry starts (signal 0x1) and back when it is half-way (0x2).
// Words: speed +18, side A (0 or 1), start heading B.
namespace {

enum { GATE_SWING = 512, GATE_REACH = 230, GATE_EFFECT = 49 };

// Effect 49 `times` times at the leaf's far end.
void GateBurst(ObjectRecord *r, int times)
{
    int16_t a = (int16_t)(r->work20 * 800 - 400 + r->rotY);
    int32_t dx = rsin(a) * GATE_REACH, dz = rcos(a) * GATE_REACH;
    r->x += dx, r->z += dz;
    Effect(r, GATE_EFFECT, times);
    r->x -= dx, r->z -= dz;
}

// One call of a swing by `turn` (signed), stopping at start + `limit`.
void GateTurn(ObjectRecord *r, int turn, int limit)
{
    int16_t start = r->work22;
    r->rotY = (int16_t)(r->rotY + turn);
    if ((limit > 0 && r->rotY >= start + limit) || (limit < 0 && r->rotY <= start + limit)) {
        r->rotY = (int16_t)(start + limit);
        r->state = 2;
    }
}

}  // namespace

void FerryGateType12(ObjectRecord *r)
{
    int16_t &speed = r->busy;
    int sign = r->work20 == 0 ? 1 : -1;   // side 0 opens toward larger headings
    if (!(Set3SignalWord & (SET3_FERRY_LEAVING | SET3_FERRY_HALF_WAY))) {
        r->state = 0;
    }
    if (Set3SignalWord & SET3_FERRY_LEAVING) {
        if (r->state == 0) {
            r->state = 1;
            speed = 40;
            r->work22 = r->rotY;
            RunMapScript(nullptr, 5);
        }
        if (r->state == 2) {
            Set3SignalWord &= ~SET3_FERRY_LEAVING;
        }
        if (r->state == 1) {
            speed = (int16_t)(speed + 40);
            if (speed > 160) {
                GateBurst(r, 11);
            }
            GateTurn(r, sign * speed, sign * GATE_SWING);
        }
    }
    if (Set3SignalWord & SET3_FERRY_HALF_WAY) {
        if (r->state == 0) {
            r->state = 1;
            speed = 240;
            r->work22 = r->rotY;
        }
        if (r->state == 2) {
            Set3SignalWord &= ~SET3_FERRY_HALF_WAY;
        }
        if (r->state == 1) {
            speed = (int16_t)(speed - 40);
            if (speed == 160) {
                GateBurst(r, 21);
            }
            GateTurn(r, -sign * speed, -sign * GATE_SWING);
        }
    }
}

// --- The hopping ferry ----------------------------------------------------------------------------
// Waits at the landing nearer the view; with the whole party aboard it hops
// 70 units a call to the other landing (32 units high, a splash at each
// hop's end) and throws the riders off there.  Words: speed +18, hop phase
// A, half-way signalled B.
namespace {

enum { FERRY_X = 4300, FERRY_Y = 800, LANDING_ONE = -500, LANDING_TWO = 2100, FERRY_SPEED = 70,
       FERRY_GROW = 400 };
enum : int16_t { FERRY_WAITING = 0, FERRY_CROSSING = 1, FERRY_BOARDED = 2, FERRY_LANDED = 99 };

int32_t FlatDistanceFromView(int x, int z)
{
    int64_t dx = (ViewCentre[0] >> 12) - x, dz = (ViewCentre[2] >> 12) - z;
    int64_t square = dx * dx + dz * dz;
    return SquareRoot0(square > 0xFFFFFFFFll ? 0xFFFFFFFFu : (uint32_t)square);
}

void PutFerryAt(ObjectRecord *r, int z)
{
    r->x = Units(FERRY_X), r->y = Units(FERRY_Y), r->z = Units(z);
    r->scaleX = r->scaleY = r->scaleZ = 0;
}

}  // namespace

void HoppingFerryType13(ObjectRecord *r)
{
    int16_t &speed = r->busy, &phase = r->work20, &signalled = r->work22;
    r->gravity = 0x6000;
    if (r->state == FERRY_WAITING) {
        GiveVelocity(r, false);
        r->flags &= ~OBJ_PROTECTED;
        int32_t toTwo = FlatDistanceFromView(FERRY_X, LANDING_TWO), toOne = FlatDistanceFromView(FERRY_X, LANDING_ONE);
        if (toTwo < toOne && WholeUnits(r->z) <= 0) {
            PutFerryAt(r, LANDING_TWO);
        } else if (toOne < toTwo && WholeUnits(r->z) > 0) {
            PutFerryAt(r, LANDING_ONE);
        }
    }
    if (r->scaleX < 4096) {
        r->scaleX = r->scaleY = r->scaleZ = (int16_t)(r->scaleX + FERRY_GROW);
        if (r->scaleX > 4096) {
            r->scaleX = r->scaleY = r->scaleZ = 4096;
        }
    }
    int aboard = CountPartyOnObject(r, OBJ_GUARDING, OBJ_KNOCKED_OUT);
    if (aboard != 0 && aboard == CountLivingPartyMembers() && r->state == FERRY_WAITING) {
        speed = WholeUnits(r->z) <= 0 ? FERRY_SPEED : -FERRY_SPEED;
        r->state = FERRY_BOARDED;
        phase = 0;
        Set3SignalWord |= SET3_FERRY_LEAVING;
    }
    switch (r->state) {
    case FERRY_BOARDED:
        if (++phase > 4) {
            r->state = FERRY_CROSSING;
            phase = 0;
            signalled = 0;
            PlayMapSound(r, 24, 784, 4096);
        }
        break;
    case FERRY_CROSSING: {
        phase = (int16_t)(phase + 128);
        r->z += Units(speed);
        if (phase > 4500 && signalled == 0) {
            Set3SignalWord |= SET3_FERRY_HALF_WAY;
            signalled = 1;
        }
        int32_t hop = rsin(phase);
        r->y = Units(FERRY_Y) + (hop < 0 ? -hop : hop) * 32;
        if (phase == 2048 || phase == 4096) {
            PlayMapSound(r, 25, 1024, 4096);
            Effect(r, 48, 13);
            Effect(r, 50, 3);
        }
        int z = WholeUnits(r->z);
        if ((speed < 0 && z < LANDING_ONE) || (speed > 0 && z > LANDING_TWO)) {
            GiveVelocity(r, true);
            r->flags |= OBJ_PROTECTED;
            r->z = Units(speed < 0 ? LANDING_ONE : LANDING_TWO);
            r->state = FERRY_LANDED;
            r->busy = 0;
            r->vx = 0;
            r->vy = Units(10);
            r->vz = Units(speed < 0 ? -70 : 40);
            ClearCarryBytes();
        }
        break;
    }
    case FERRY_LANDED:
        if (r->busy == 0) {
            ClearCarryBytes();
        }
        if (++r->busy > 14) {
            r->state = FERRY_WAITING;
        }
        break;
    }
}

// --- The tilting pad and the flap ------------------------------------------------------------------
// The pad tilts in five calls once a member stands on it and throws its
// riders off toward -z once; the flap swings when the pad has tilted.
void TiltingLaunchPadType14(ObjectRecord *r)
{
    GiveVelocity(r, false);
    if (CountPartyOnObject(r, OBJ_GUARDING, OBJ_KNOCKED_OUT) >= 1 && r->state == 0) {
        r->state = 1;
        r->busy = 0;
        Set3SignalWord |= SET3_PAD_TILTED;
    }
    if (r->state == 1) {
        r->rotZ = (int16_t)(r->rotZ + 64);
        if (++r->busy == 5) {
            r->state = 2;
            GiveVelocity(r, true);
            r->vz = Units(-60);
            r->flags |= OBJ_PROTECTED;
        }
    }
}

// Words: speed +18.
void SwingingFlapType17(ObjectRecord *r)
{
    int16_t &speed = r->busy;
    switch (r->state) {
    case 0:
        if (!(Set3SignalWord & SET3_PAD_TILTED)) {
            return;
        }
        Set3SignalWord &= ~SET3_PAD_TILTED;
        r->state = 1;
        speed = 256;
        PlayMapSound(r, 26, 1024, 4096);
        break;
    case 1:
        r->rotZ = (int16_t)(r->rotZ - speed);
        speed = (int16_t)(speed - 32);
        if (r->rotZ > 319) {
            r->state = 2;
            speed = -70;
        }
        break;
    case 2:
        r->rotZ = (int16_t)(r->rotZ - speed);
        speed = (int16_t)(speed + 16);
        if (r->rotZ <= 320) {
            r->rotZ = 320;
            r->state = 3;
        }
        break;
    }
}

// --- The slope shuttle ------------------------------------------------------------------------------
// Runs 8 calls along, turns, 8 calls back, 286 calls down the slope, 8 on,
// turns, 8 back and 286 calls up again, exactly back at its start.  Words:
// phase A, step count B, sound counter +92.
namespace {

enum { SHUTTLE_STEP = 20, SHUTTLE_CLIMB = 0xD400 };

struct ShuttlePhase {
    int16_t dx;        // whole units a call
    int32_t dy;        // 20.12 a call
    int16_t calls;     // 0: a turn
};
const ShuttlePhase ShuttlePhases[8] = {
    {SHUTTLE_STEP, 0, 8},  {0, 0, 0},
    {-SHUTTLE_STEP, 0, 8}, {-SHUTTLE_STEP, -SHUTTLE_CLIMB, 286},
    {-SHUTTLE_STEP, 0, 8}, {0, 0, 0},
    {SHUTTLE_STEP, 0, 8},  {SHUTTLE_STEP, SHUTTLE_CLIMB, 286},
};

}  // namespace

void SlopeShuttleType15(ObjectRecord *r)
{
    int16_t &phase = r->work20, &steps = r->work22;
    if (r->state == 0) {
        r->state = 1;
        r->busy = 0;
        r->work92 = 0;
    }
    if (r->work92 == 10) {
        r->work92 = 0;
        PlayMapSound(r, 27, 1024, 4096);
    }
    r->work92++;
    if (r->state != 1 || phase < 0 || phase > 7) {
        return;
    }
    const ShuttlePhase &p = ShuttlePhases[phase];
    int16_t next = (int16_t)((phase + 1) & 7);
    if (p.calls == 0) {
        r->rotY = (int16_t)(r->rotY + 64);
        if (phase == 1 && r->rotY > 4095) {
            r->rotY = 0;
            phase = next, steps = 0;
        } else if (phase == 5 && r->rotY >= 2048) {
            r->rotY = 2048;
            phase = next, steps = 0;
        }
        return;
    }
    r->x += Units(p.dx);
    r->y += p.dy;
    if (++steps == p.calls) {
        phase = next, steps = 0;
    }
}

// --- The rising lift --------------------------------------------------------------------------------
// Driven by the map's scripts: state 1 rises from (almost) 0 to 760 units,
// state 101 lowers from 600 to 5.  Words: sound counter +92.
void RisingLiftType27(ObjectRecord *r)
{
    WatchLiftBox(r, {366, 501, 1610, 1790}, true);
    switch (r->state) {
    case 1:
        r->y = 5;   // 5/4096 of a unit: the lift drops almost to 0 first
        r->state = 2;
        RunMapScript(r, 0);
        r->work92 = 0;
        break;
    case 2:
        r->y += Units(10);
        if (r->y > Units(760)) {
            r->y = Units(760);
        }
        LiftSound(r);
        break;
    case 101:
        r->y = Units(600);
        r->state = 102;
        RunMapScript(r, 0);
        r->work92 = 0;
        break;
    case 102:
        r->y -= Units(10);
        if (r->y < Units(5)) {
            r->y = Units(5);
            r->state = 250;
            RunMapScript(r, 1);
        }
        LiftSound(r);
        break;
    }
}

// --- The waiting push block -------------------------------------------------------------------------
// Set 2's counting block, but it counts only once every member stands at
// 300 units or higher and no message is open; until then it is held out of
// sight at -800 units.  Its count picks at most text 5 and script 4.
enum { WAIT_COUNT_BYTE = 26, WAIT_DEPTH = -600, WAIT_HOLD = -800, WAIT_CLEAR_HEIGHT = 300 };

static bool PartyClearOfTheHole()
{
    for (const ObjectRecord &m : PartyRecords) {
        if (IsLivingMember(&m) && m.y < Units(WAIT_CLEAR_HEIGHT)) {
            return false;
        }
    }
    return !(FieldMessageWindow && (FieldMessageWindow->flags & MESSAGE_RUNNING));
}

void WaitingPushBlockType37(ObjectRecord *r)
{
    if (r->state == 0) {
        r->busy = 0;
    }
    UpdatePushableObject(r, 0x800);
    PushSound(r);
    if (r->y < Units(WAIT_DEPTH) && PartyClearOfTheHole()) {
        EndRecord(r);
        int k = FlagBlock[WAIT_COUNT_BYTE] & 15;
        k = k < 4 ? k : 4;
        StartMapText(k + 1, LastToucher(r));
        RunMapScript(r, k);
        FlagBlock[WAIT_COUNT_BYTE]++;
    }
    if (r->y < Units(WAIT_HOLD)) {
        r->y = Units(WAIT_HOLD);
        r->flags |= OBJ_HIDDEN | OBJ_PROTECTED;
    }
    ClearObjectVelocity(r);
}

// --- The emitter and the switched block ------------------------------------------------------------
namespace {

const SprayPoint Set3Points[] = {
    {503, -200, -47, {2628, 580}, 2},     {1091, -200, 174, {1224, 3272}, 2},
    {1575, -200, -502, {2248, 200}, 2},   {1594, -200, -1110, {2048, 0}, 2},
    {408, -200, -1302, {1948, -100}, 2},
};

}  // namespace

// Two effects 60 from each of five points every call, a plain sound every
// 20 calls.  Words: sound counter +152.
void FixedPointEmitterType51(ObjectRecord *r)
{
    if (r->state == 0) {
        r->state = 1;
        r->savedHeading = 0;
    }
    if (++r->savedHeading == 20) {
        PlayMapSoundPlain(29, 1536, 2048);
        r->savedHeading = 0;
    }
    r->work20 = 1;
    SprayAtPoints(r, Set3Points, sizeof Set3Points / sizeof Set3Points[0], 60, nullptr);
}

// Gone (hidden, not solid) once map bit A is set.
void SwitchedVanishBlockType55(ObjectRecord *r)
{
    if (!MapBit(r->work20)) {
        return;
    }
    r->state = 2;
    r->flags |= OBJ_HIDDEN | OBJ_PROTECTED;
}
