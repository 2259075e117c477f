// The families map sets 14 and 15 both place, each routine written once
// with its members' differences in a table beside it: the half-turn tile,
// the easing lift, the shuttles of types 22 to 24, the piston ram, the
// three-position lever, the sound source that plays twice, the platform
// that grows the record it names, the pressure plate, the corner beacons
// and the burst a map bit starts.
#include "maps/mapobjects/map_objects.h"
#include "maps/mapobjects/object_steps.h"
#include "base/globals.h"
#include "base/object_helpers.h"
#include "base/random.h"
#include "console/geometry.h"

// --- The half-turn tile -----------------------------------------------------------------------
// Touched or stood on, it turns half a turn, faster to 1300 then slower,
// sets its end pose and waits for the next touch.  Words: speed +18,
// start angle A.
namespace {

struct HalfTurnMember {
    bool wraps;        // the start angle kept within 0-4095
    int16_t endTurn;   // the end pose: the start angle and this
};
const HalfTurnMember HalfTurnSet14 = {false, 0}, HalfTurnSet15 = {true, 2048};

void HalfTurn(ObjectRecord *r, const HalfTurnMember &m)
{
    if (!ClearedAndTouched(r)) {
        return;
    }
    switch (r->state) {
    case 0:
        if (m.wraps) r->rotZ &= 4095;
        StartFromRest(r);
        break;
    case 1:
        r->busy++;
        r->rotZ = (int16_t)(r->rotZ + r->busy);
        if (r->rotZ >= r->work20 + 1300) r->state = 2;
        break;
    case 2:
        r->busy--;
        r->rotZ = (int16_t)(r->rotZ + r->busy);
        if (r->rotZ >= r->work20 + 2048) {
            r->rotZ = (int16_t)(m.wraps ? (r->work20 + m.endTurn) & 4095 : r->work20 + m.endTurn);
            r->state = 0;
            r->flags |= OBJ_KNOCKED_OUT;
        }
        break;
    }
}

}  // namespace

void HalfTurnTile(ObjectRecord *r) { HalfTurn(r, HalfTurnSet14); }
void HalfTurnTileSet15(ObjectRecord *r) { HalfTurn(r, HalfTurnSet15); }

// --- The easing lift --------------------------------------------------------------------------
// Rises 800 units and falls back, speeding up in its lower zone and
// slowing down above 600.  Words: speed +18, acceleration A, floor B.
static void EasingLift(ObjectRecord *r, int lowerZone)
{
    ClearObjectVelocity(r);
    if (r->state == 0) {
        r->state = 1;
        r->busy = 0;
        r->work20 = 0;
        r->work22 = (int16_t)WholeUnits(r->y);
        return;
    }
    r->y += Units(r->busy);
    r->vy += Units(r->busy);
    const int32_t floor = Units(r->work22);
    if (r->y <= floor + Units(lowerZone)) r->busy = (int16_t)(r->busy + r->work20);
    if (r->y >= floor + Units(600)) r->busy = (int16_t)(r->busy - r->work20);
    if (r->y <= floor) r->busy = r->work20 = 1;
    if (r->y >= floor + Units(800)) r->busy = -1, r->work20 = 1;
}

void MoverType18(ObjectRecord *r) { EasingLift(r, 200); }
void MoverType18Set15(ObjectRecord *r) { EasingLift(r, 160); }

// --- The shuttles -----------------------------------------------------------------------------
// Out along the heading and exactly back: the state counts calls, the speed
// grows to 10 in calls 1-10, falls from the brake call on and at 0 the
// count jumps to 101; the way back mirrors it and ends in state 0.  The
// velocity words take the move.  Words: speed +18.
namespace {

struct ShuttleMember {
    int16_t brake, returnBrake;
};
const ShuttleMember Shuttles[] = {{26, 126}, {42, 142}, {58, 158}};   // types 22, 23, 24

void Shuttle(ObjectRecord *r, const ShuttleMember &m)
{
    ClearObjectVelocity(r);
    int call = r->state;
    r->state = (int16_t)(call + 1);
    if (call >= 1 && call <= 10) {
        r->busy++;
    } else if (call >= m.brake && call < 100) {
        if (--r->busy == 0) r->state = 101;
    } else if (call >= 101 && call <= 110) {
        r->busy--;
    } else if (call >= m.returnBrake) {
        if (++r->busy == 0) r->state = 0;
    }
    int32_t dz = rsin(r->rotY) * r->busy, dx = -rcos(r->rotY) * r->busy;
    r->z += dz;
    r->x += dx;
    AddObjectVelocity(r, dx, 0, dz);
}

}  // namespace

void MoverType22(ObjectRecord *r) { Shuttle(r, Shuttles[0]); }
void MoverType22For23(ObjectRecord *r) { Shuttle(r, Shuttles[1]); }
void MoverType22For24(ObjectRecord *r) { Shuttle(r, Shuttles[2]); }

// --- The piston ram ---------------------------------------------------------------------------
// Draws back 200 units against its heading (calls 1-25), a sound at 26,
// thrusts back out (41-65), a sound at 67, starts over at 80.  Map set
// 14's ram, while it stands drawn back (26-40), hurts those touching it and
// throws them back away from its heading, not solid for two calls after.
// The contact bits are read before the damage clears them.  Words: not
// solid count +18.
namespace {

void ThrowBack(ObjectRecord *r)
{
    const uint8_t touching = r->contactBits & 15;
    DamagePartyOnContact(r, 1, 0, 0, 6);
    if (r->busy > 0) r->busy--;
    if (r->busy == 0) r->flags &= ~OBJ_PROTECTED;
    const int away = r->rotY + 2048;
    for (int n = 0; n < PARTY_CAPACITY; n++) {
        ObjectRecord &m = PartyRecords[n];
        if (!(touching & 1 << n) || !IsLivingMember(&m)) continue;
        r->busy = 2;
        r->flags |= OBJ_PROTECTED;
        m.flags |= OBJ_AIRBORNE;
        m.vx = 40 * rsin(away);
        m.vy = Units(10);
        m.vz = 40 * rcos(away);
    }
    r->contactBits = 0;
}

void Ram(ObjectRecord *r, bool throws)
{
    ClearObjectVelocity(r);
    int call = CountCycleCall(r);
    if (call >= 1 && call <= 25) {
        r->x -= 8 * rsin(r->rotY);
        r->z -= 8 * rcos(r->rotY);
    } else if (call >= 41 && call <= 65) {
        r->x += 8 * rsin(r->rotY);
        r->z += 8 * rcos(r->rotY);
    }
    if (call == 26 || call == 67) PlayMapSound(r, 19, 1024, 4096);
    if (throws && call >= 26 && call <= 40) ThrowBack(r);
}

}  // namespace

void PistonRam(ObjectRecord *r) { Ram(r, true); }
void PistonRamSet15(ObjectRecord *r) { Ram(r, false); }

// --- The three-position lever -----------------------------------------------------------------
// Rotation z rests at -600, 0 or 600; scripts write the motions.  Map bits
// A and B tell where it stands: map set 14's lever changes them as a turn
// ends, map set 15's in every call of the turn (except the turn up to 0,
// which leaves them).  A turn plays map sound 36 in its first call.  Words:
// sound flag +152 (cleared as a turn ends).
namespace {

enum : int8_t { LEAVE = -1 };
struct LeverMotion {
    int16_t state, step, stop, rest;
    int8_t bitA, bitB;               // when it ends (set 14; also the at-once states)
    int8_t runningA, runningB;       // in every call (set 15)
};
const LeverMotion LeverMotions[] = {
    {1, 80, 600, 100, 1, 0, 1, 0},     {2, -80, -600, 101, 0, 1, 0, 1},
    {4, 80, 0, 102, 0, 0, LEAVE, LEAVE}, {5, -80, 0, 102, 0, 0, 0, 0},
    {11, 0, 600, 100, 1, 0, LEAVE, LEAVE}, {12, 0, -600, 101, 0, 1, LEAVE, LEAVE},
    {13, 0, 0, 102, 0, 0, LEAVE, LEAVE},
};

void SetLeverBits(ObjectRecord *r, int a, int b)
{
    if (a != LEAVE) SetMapBit(r->work20, a);
    if (b != LEAVE) SetMapBit(r->work22, b);
}

void ThreePositionLever(ObjectRecord *r, bool bitsWhileMoving)
{
    if (r->state == 0) {
        r->busy = 0;
        r->work92 = 0;
        r->savedHeading = 0;
        return;
    }
    if (r->state == 3) {
        if (bitsWhileMoving) SetLeverBits(r, 0, 0);
        r->state = r->rotZ < 0 ? 4 : 5;
        return;
    }
    for (const LeverMotion &m : LeverMotions) {
        if (m.state != r->state) continue;
        bool atOnce = m.step == 0;
        if (!atOnce) {
            if (r->savedHeading == 0) PlayMapSound(r, 36, 1024, 4096);
            r->savedHeading = 1;
            if (bitsWhileMoving) SetLeverBits(r, m.runningA, m.runningB);
            r->rotZ = (int16_t)(r->rotZ + m.step);
        }
        if (atOnce || (m.step > 0 ? r->rotZ >= m.stop : r->rotZ <= m.stop)) {
            r->rotZ = m.stop;
            r->state = m.rest;
            r->savedHeading = 0;
            if (atOnce || !bitsWhileMoving) SetLeverBits(r, m.bitA, m.bitB);
        }
        return;
    }
}

}  // namespace

void SoundSourceType29(ObjectRecord *r) { ThreePositionLever(r, false); }
void SoundSourceType29Set15(ObjectRecord *r) { ThreePositionLever(r, true); }

// --- The sound source that plays twice --------------------------------------------------------
// Hidden; every 10 calls, on one draw in the member's divisor, map sound 30
// at a random volume and again 3 calls later at a higher pitch.  Words:
// count +18, calls since the first A, volume B.
static void DoubleSound(ObjectRecord *r, int divisor, int volumeBase)
{
    switch (r->state) {
    case 0:
        r->state = 1;
        r->busy = 0;
        r->flags |= OBJ_HIDDEN;
        break;
    case 1:
        if (EveryCalls(r->busy, 10) && GameRandom() % divisor == 1) {
            r->state = 2;
            r->work20 = 0;
            r->work22 = (int16_t)((GameRandom() & 0x3FF) + volumeBase);
        }
        break;
    case 2:
        if (r->work20 == 0) PlayMapSound(r, 30, 1024, r->work22);
        if (r->work20 == 3) {
            PlayMapSound(r, 30, 1280, r->work22);
            r->state = 1;
            r->busy = 0;
        }
        r->work20++;
        break;
    }
}

void SoundSourceType35(ObjectRecord *r) { DoubleSound(r, 20, 3072); }
void SoundSourceType35Set15(ObjectRecord *r) { DoubleSound(r, 5, 4096); }

// --- The platform that grows its record -------------------------------------------------------
// With B 0: stood on (or its map bit set, a stand for good) it sits 30
// units low and the record A away grows to full size in x and z, 500 a
// call; left, it rises back and the record shrinks away.  With B set a
// stand only sets its map bit.  Words: height +18.
static void GrowingPlatform(ObjectRecord *r, int mapBit)
{
    if (r->state == 0) {
        r->state = 1;
        r->busy = (int16_t)WholeUnits(r->y);
    }
    int n = CountPartyOnObject(r, OBJ_GUARDING, OBJ_KNOCKED_OUT);
    if (r->work22 != 0) {
        if (n > 0) SetMapBit(mapBit, 1);
        return;
    }
    if (MapBit(mapBit)) n = 1;
    ObjectRecord *t = RecordAheadOrScratch(r, r->work20);
    if (n == 0) {
        r->y = Units(r->busy);
        t->scaleX = t->scaleZ = (int16_t)(t->scaleX > 500 ? t->scaleX - 500 : 0);
    } else {
        r->y = Units(r->busy - 30);
        t->scaleX = t->scaleZ = (int16_t)(t->scaleX < 4096 - 500 ? t->scaleX + 500 : 4096);
    }
}

void PartyPlatformType41A(ObjectRecord *r) { GrowingPlatform(r, 35 * 8 + 3); }       // byte 35, 0x08
void PartyPlatformType41ASet15(ObjectRecord *r) { GrowingPlatform(r, 35 * 8 + 7); }  // byte 35, 0x80

// --- The pressure plate -----------------------------------------------------------------------
// Pressed it sits 30 units low with its map bit (A) set; released it is
// back with the bit clear.  Map set 14's plate is pressed by a member over
// it while none stands on it, set 15's by a member standing on it.
// Words: height +18.
static void Plate(ObjectRecord *r, bool pressedFromAbove)
{
    if (r->state == 0) {
        r->state = 1;
        r->busy = (int16_t)WholeUnits(r->y);
    }
    const int standing = CountPartyOnObject(r, OBJ_GUARDING, OBJ_KNOCKED_OUT);
    const bool pressed = pressedFromAbove ? CountPartyOnObject(r, OBJ_MEMBER_OVER, OBJ_KNOCKED_OUT) > 0 && standing == 0
                                          : standing > 0;
    r->y = Units(pressed ? r->busy - 30 : r->busy);
    SetMapBit(r->work20, pressed);
}

void PressurePlate(ObjectRecord *r) { Plate(r, true); }
void PressurePlateSet15(ObjectRecord *r) { Plate(r, false); }

// --- The corner beacons -----------------------------------------------------------------------
// One record shows a light at each corner whose bit of map byte 34 is set
// (it stays at the last corner lit).  Map set 14's plays sample 45 once
// for each corner lit after its first 10 calls.  Words: one flag a corner
// (1 waiting, 2 sounded) in the state, timer, A and B; call count +152.
namespace {

struct Corner {
    uint8_t bit;
    int16_t x, z;
    int16_t ObjectRecord::*flag;
};
const Corner Corners[] = {
    {0x04, -2400, 3600, &ObjectRecord::state}, {0x08, -2400, -3600, &ObjectRecord::busy},
    {0x10, 2400, -3600, &ObjectRecord::work20}, {0x20, 2400, 3600, &ObjectRecord::work22},
};

void Beacons(ObjectRecord *r, bool sounds)
{
    enum { CORNER_BYTE = 34 };
    if (sounds) {
        if (r->state == 0) {
            r->state = r->busy = r->work20 = r->work22 = 1;
            r->savedHeading = 0;
        }
        if (++r->savedHeading > 19) r->savedHeading = 10;
    }
    r->y = 0;
    for (const Corner &c : Corners) {
        if (!(FlagBlock[CORNER_BYTE] & c.bit)) continue;
        r->x = Units(c.x), r->z = Units(c.z);
        Effect(r, 60);
        if (sounds && r->*c.flag == 1 && r->savedHeading > 10) {
            PlaySoundNearListener(r, 45, 128, 6144);
            r->*c.flag = 2;
        }
    }
}

}  // namespace

void CornerBeacons(ObjectRecord *r) { Beacons(r, true); }
void CornerBeaconsSet15(ObjectRecord *r) { Beacons(r, false); }

// --- The burst on a map bit -------------------------------------------------------------------
// Waiting, its map bit (A) starts 71 calls of effect 59: 3, then 2 a call
// for 35 calls, then 1 for 35.  Map set 14's waits in state 99 and counts
// its calls: a bit set within its first 5 calls (the map entered with it
// set) ends it without a burst.  Words: countdown +18, call count +152.
static void Burst(ObjectRecord *r, bool countsCalls)
{
    const int16_t waiting = countsCalls ? 99 : 0;
    if (countsCalls) {
        if (r->state == 0) {
            r->state = 99;
            r->savedHeading = 0;
        }
        if (++r->savedHeading > 2000) r->savedHeading = 10;
    }
    if (r->state == waiting) {
        if (MapBit(r->work20)) {
            bool early = countsCalls && r->savedHeading <= 5;
            r->state = early ? 2 : 1;
            r->busy = 70;
        }
    } else if (r->state == 1) {
        Effect(r, 59, r->busy / 35 + 1);
        if (--r->busy < 0) r->state = 2;
    }
}

void BurstOnBit(ObjectRecord *r) { Burst(r, true); }
void BurstOnBitSet15(ObjectRecord *r) { Burst(r, false); }
