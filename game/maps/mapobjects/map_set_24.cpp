// Map set 24's own objects: the ambient sound, the vent, the spiral lift
// between its two stations and the rising lift, the hidden splash source,
// the float that drifts down a channel, the collapsing ledge, the hidden
// marker that moves itself, and the bobbing emitter and object.  The set
// keeps no module state (its reset is empty, object_tables.cpp).
#include "maps/mapobjects/map_objects.h"
#include "maps/mapobjects/object_steps.h"
#include "field/camera.h"
#include "field/collision.h"
#include "scripts/trigger_zones.h"
#include "base/pools.h"
#include "base/random.h"
#include "console/geometry.h"

namespace {

// Whole-unit distance from the record to the party's centre.
int32_t ViewCentreDistance(const ObjectRecord *r)
{
    return UnitLength(WholeUnits(ViewCentre[0]) - WholeUnits(r->x), WholeUnits(ViewCentre[1]) - WholeUnits(r->y),
                      WholeUnits(ViewCentre[2]) - WholeUnits(r->z));
}

// --- The vent -----------------------------------------------------------------------------------
enum : int16_t { VENT_IDLE = 0, VENT_PUFFING = 1, VENT_BLOWING = 2 };
enum { VENT_REACH = 3000, PUFF = 203, BLAST = 202 };

// --- The spiral lift ----------------------------------------------------------------------------
enum : int16_t { SPIRAL_WAITING = 0, SPIRAL_MOVING = 1, SPIRAL_ARRIVED = 2 };
enum { LOWER_Y = 200, UPPER_Y = 400, SPIRAL_TURN = 50, SPIRAL_CLIMB = 10, SPIRAL_STEP = 20 };
const int16_t LowerStation[3] = {3500, LOWER_Y, 4600}, UpperStation[3] = {3761, UPPER_Y, 4349};

void PutAt(ObjectRecord *r, const int16_t (&p)[3]) { r->x = Units(p[0]), r->y = Units(p[1]), r->z = Units(p[2]); }

// --- The rising lift ----------------------------------------------------------------------------
enum : int16_t { RISING = 1, SLOWING = 2, LOWERING = 3, AT_TOP = 99 };

// --- The drifting float -------------------------------------------------------------------------
enum : int16_t { FLOAT_STARTING = 1, FLOAT_DRIFTING = 2, FLOAT_PARKED = 99 };
enum : uint32_t { ON_CHANNEL = 0x100, FLOAT_WALL = FACE_BLOCKING | FACE_NONE };
enum { CHANNEL_LEFT = -105, CHANNEL_RIGHT = -95, FLOAT_TOP_SPEED = 40, FALL_STEP = 13, FALL_FLOOR = -10000 };
const int16_t FloatPark[3] = {-100, -4080, -2161};

// y's bob and the float's display offset: rsin(heading) shifted by +18,
// 100 units up.
int32_t FloatLift(const ObjectRecord *r) { return (rsin(r->rotY) << (r->busy & 31)) + Units(100); }

// --- The collapsing ledge -----------------------------------------------------------------------
enum : int16_t { LEDGE_WAITING = 1, LEDGE_SINKING = 2, LEDGE_TIPPING = 3, LEDGE_DUST = 4, LEDGE_DOWN = 99 };
enum { LEDGE_REACH = 500, LEDGE_SOUND = 34, LEDGE_DUST_EFFECT = 61 };

// View shake of the ledge's count (+22) after one step down, its sign
// turned on odd steps (+20).
void LedgeShake(ObjectRecord *r)
{
    r->work22 = (int16_t)(r->work22 - 1);
    CameraShakeBy(r, r->work20 & 1 ? -r->work22 : r->work22);
}

// The bob of the emitter and the object: heading + 68 (4096 itself
// stays), y + rsin(heading) shifted by the shift A gave +18.
void BobAbout(ObjectRecord *r, bool emits)
{
    if (r->state == 0) {
        r->busy = r->work20;
        r->work20 = 0;
        r->state = 1;
    }
    r->rotY = (int16_t)(r->rotY + 68);
    if (r->rotY > 4096) r->rotY = (int16_t)(r->rotY - 4096);
    r->y += rsin(r->rotY) << (r->busy & 31);
    if (emits) Effect(r, 60);
}

}  // namespace

// Map sound 25 plain at a random pitch and volume every 150 to 250 frames.
void AmbientSoundObject(ObjectRecord *r)
{
    if (r->state == 0) {
        r->busy = 0;
        r->state = 1;
    }
    r->busy++;
    bool chance = GameRandom() % 200 == 1;
    if ((chance && r->busy > 150) || r->busy > 250) {
        r->busy = 0;
        int pitch = 500 + GameRandom() % 200;
        PlayMapSoundPlain(25, pitch, 2500 + GameRandom() % 2000);
    }
}

// Puffs (pool-1 type 203) in frames 31-41 of a visit within 3000 units of
// the party's centre, then blasts (type 202) for 10 to 14 frames.  Idle for
// the whole visit when the map was entered by another entry point than 0.
void VentType59(ObjectRecord *r)
{
    if (CurrentEntryPoint != 0) return;
    int16_t &timer = r->busy;
    if (ViewCentreDistance(r) >= VENT_REACH) {
        r->state = VENT_IDLE;
    } else if (r->state == VENT_IDLE) {
        r->state = VENT_PUFFING;
        timer = 0;
    }
    if (r->state == VENT_PUFFING) {
        timer++;
        if (timer > 30 && timer < 42) SpawnPool1Object(r, PUFF, 0, -1);
        int draw = GameRandom() % 100;
        if (timer > 100 || (timer > 50 && draw == 1)) {
            r->state = VENT_BLOWING;
            timer = (int16_t)(GameRandom() % 5 + 10);
        }
    } else if (r->state == VENT_BLOWING) {
        if (--timer >= 0) SpawnPool1Object(r, BLAST, 0, -1);
        else r->state = VENT_IDLE;
    }
}

// Between (3500, 200, 4600) and (3761, 400, 4349) units in 20 frames,
// turning 1000; it goes when everyone stands on it and is called down from
// the top by a member below.  Words: turn +18, climb +20 (units a frame).
void SpiralLiftType60(ObjectRecord *r)
{
    int16_t &turn = r->busy, &climb = r->work20;
    if (r->state == SPIRAL_WAITING) {
        if (StandingCount(r) == CountLivingPartyMembers()) {
            bool below = r->y == Units(LOWER_Y);
            turn = below ? SPIRAL_TURN : -SPIRAL_TURN;
            climb = below ? SPIRAL_CLIMB : -SPIRAL_CLIMB;
            r->state = SPIRAL_MOVING;
        }
        if (r->y == Units(UPPER_Y)) {
            for (const ObjectRecord &m : PartyRecords) {
                if (!IsLivingMember(&m) || m.y >= Units(UPPER_Y)) continue;
                turn = -SPIRAL_TURN, climb = -SPIRAL_CLIMB;
                r->state = SPIRAL_MOVING;
            }
        }
    } else if (r->state == SPIRAL_MOVING) {
        r->rotY = (int16_t)(r->rotY + turn);
        r->y += Units(climb);
        if (turn > 0) {
            r->x -= SPIRAL_STEP * rsin(r->rotY);
            r->z += SPIRAL_STEP * rcos(r->rotY);
        } else {
            r->x += SPIRAL_STEP * rsin(r->rotY);
            r->z -= SPIRAL_STEP * rcos(r->rotY);
            r->x -= Units(1);
        }
        if (r->y == Units(LOWER_Y)) {
            r->state = SPIRAL_ARRIVED;
            PutAt(r, LowerStation);
        } else if (r->y == Units(UPPER_Y)) {
            r->state = SPIRAL_ARRIVED;
            PutAt(r, UpperStation);
        }
    } else if (r->state == SPIRAL_ARRIVED && StandingCount(r) == 0) {
        r->state = SPIRAL_WAITING;
    }
}

// Up with everyone on it, speeding up to A a frame until B units risen,
// then slowing to a stop; back down to its rest height once left.  Words:
// speed +18, risen +92, rest height (units) +154.
void RisingLiftType45(ObjectRecord *r)
{
    int16_t &speed = r->busy, &rest = r->gravity;
    int standing = StandingCount(r);
    if (standing == CountLivingPartyMembers() && r->state == 0) {
        r->state = RISING;
        speed = 0;
        r->work92 = 0;
        rest = (int16_t)WholeUnits(r->y);
    }
    if (standing == 0 && r->state == AT_TOP) r->state = LOWERING;
    switch (r->state) {
    case RISING:
        r->y += Units(speed);
        r->work92 += speed;
        if (speed < r->work20) speed++;
        if (r->work92 > r->work22) r->state = SLOWING;
        break;
    case SLOWING:
        r->y += Units(speed);
        if (speed-- == 1) r->state = AT_TOP;
        break;
    case LOWERING:
        r->y += Units(speed);
        if (--speed < -30) speed = -30;
        if (WholeUnits(r->y) < rest) {
            r->y = Units(rest);
            r->state = 0;
        }
        break;
    }
}

// Hidden; one frame in 120 a splash somewhere within 300 units.
void HiddenSplashSourceType51(ObjectRecord *r)
{
    r->flags |= OBJ_HIDDEN;
    if (GameRandom() % 120 != 1) return;
    int16_t heading = r->rotY;
    int32_t x = r->x, y = r->y, z = r->z;
    r->x += Units(GameRandom() % 600 - 300);
    r->z += Units(GameRandom() % 600 - 300);
    r->rotY = (int16_t)(2872 + GameRandom() % 500);
    int sample = GameRandom() & 1 ? 34 : 31;
    PlaySoundNearListener(r, sample, 246 + GameRandom() % 20, 8192);
    r->work22 = 3;
    Effect(r, 50);
    r->rotY = heading;
    r->x = x, r->y = y, r->z = z;
}

// Down the channel (x held between -105 and -95 units) at A units a frame,
// A growing every 4th frame on the channel up to 40; off it, it falls 13
// units a frame and slows.  State 1 (written by the map's scripts) starts
// a run, 99 parks it.  Words: speed A, frame count B, fall height (units,
// 0 not falling) +92, bob shift +18, height before the move (units) +154.
void DriftingFloatType53(ObjectRecord *r)
{
    int16_t &speed = r->work20, &frames = r->work22, &before = r->gravity;
    int32_t &fall = r->work92;
    if (r->state == FLOAT_PARKED) {
        PutAt(r, FloatPark);
        r->busy = 0;
    } else {
        if (r->state == FLOAT_DRIFTING) r->y -= FloatLift(r);
        if (r->state == FLOAT_STARTING) {
            r->state = FLOAT_DRIFTING;
            speed = 5, frames = 0, fall = 0;
        }
        GroundSnapshot kept = SnapshotGround(r);
        r->work68 = r->x, r->work72 = r->y, r->work76 = r->z;
        if (WholeUnits(r->x) < CHANNEL_LEFT) r->x += Units(3);
        if (WholeUnits(r->x) > CHANNEL_RIGHT) r->x -= Units(3);
        r->z += Units(speed);
        if (++frames > 3 && (r->collision & ON_CHANNEL)) {
            frames = 0;
            if (speed < FLOAT_TOP_SPEED) speed++;
        }
        before = (int16_t)WholeUnits(r->y);
        ResolveGroundCollision(r);
        if (r->collision & FLOAT_WALL) {
            PutGroundBack(r, kept, false);
            r->vx = -r->vx, r->vz = -r->vz;
        }
        if (!(r->collision & ON_CHANNEL) && fall == 0) fall = before;
        if (r->flags & OBJ_FALLEN) EndRecord(r);
        if (r->y > r->floorHeight) r->y = r->floorHeight;
        if (fall != 0) {
            r->y = Units(fall);
            fall -= FALL_STEP;
            if (fall < FALL_FLOOR) fall = FALL_FLOOR;
            if (r->y < r->floorHeight) r->y = r->floorHeight;
            if (++frames > 1) {
                frames = 0;
                if (speed > 0) speed--;
            }
        }
    }
    r->rotY = (int16_t)(r->rotY + 68);
    if (r->rotY >= 4096) r->rotY = (int16_t)(r->rotY - 4096);
    r->y += FloatLift(r);
    if (r->state != FLOAT_PARKED) CheckTriggerZones(r);
}

// Sinks for 30 frames once the listener comes within 500 units, tips over
// shaking the view, and raises dust from its edge.  Words: counters +18
// and +20, shake +22.
void CollapsingLedgeType54(ObjectRecord *r)
{
    int16_t &count = r->busy, &steps = r->work20, &shake = r->work22;
    if (r->state == 0) r->state = LEDGE_WAITING;
    if (ListenerDistance(r) < LEDGE_REACH && r->state == LEDGE_WAITING) {
        r->state = LEDGE_SINKING;
        count = 0;
        PlayMapSound(r, LEDGE_SOUND, 1024, 2560);
    }
    switch (r->state) {
    case LEDGE_SINKING:
        r->z += 5 * rsin(r->rotY);
        r->x -= 5 * rcos(r->rotY);
        r->y -= count * 1800;
        CameraShakeBy(r, GameRandom() % 5 - 2);
        if (count & 1) Effect(r, LEDGE_DUST_EFFECT);
        if (++count == 30) {
            PlayMapSound(r, LEDGE_SOUND, 512, 4096);
            r->state = LEDGE_TIPPING;
            count = 0, steps = 0, shake = 20;
        }
        break;
    case LEDGE_TIPPING:
        if (shake > 0) LedgeShake(r);
        r->rotZ = (int16_t)(r->rotZ + count);
        if (++count > 40) count = 40;
        if (++steps == 20) {
            r->state = LEDGE_DUST;
            steps = 0, shake = 10;
        }
        break;
    case LEDGE_DUST: {
        int32_t x = r->x, y = r->y, z = r->z;
        r->y += Units(70);
        r->x += 60 * rsin(r->rotY + 1024);
        r->z += 60 * rcos(r->rotY + 1024);
        Effect(r, LEDGE_DUST_EFFECT, 6);
        r->x = x, r->y = y, r->z = z;
        if (shake > 0) {
            LedgeShake(r);
            if (shake == 0) r->state = LEDGE_DOWN;
        }
        steps++;
        break;
    }
    }
}

// Hidden and not solid; once the party's centre comes within 150 units it
// moves itself to z 5 after 10 frames and to z 405 after 10 more.
void HiddenMarkerType58(ObjectRecord *r)
{
    r->flags |= OBJ_PROTECTED | OBJ_HIDDEN;
    if (ViewCentreDistance(r) > 150 && r->state == 0) return;
    if (r->state == 0) {
        r->state = 1;
        r->busy = 0;
    }
    if (r->state == 1 && ++r->busy == 10) {
        r->state = 2;
        r->busy = 0;
        r->z = Units(5);
    } else if (r->state == 2 && ++r->busy == 10) {
        r->state = 3;
        r->busy = 0;
        r->z = Units(405);
    }
}

void BobbingEmitterType63(ObjectRecord *r) { BobAbout(r, true); }
void BobbingObjectType24(ObjectRecord *r) { BobAbout(r, false); }
