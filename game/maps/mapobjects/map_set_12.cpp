// Map set 12's own objects: the bobbing object and the colour mover that
// later sets place too, the crusher, flip tiles, the sinking floor, the
// shuttle, pushable blocks (one tracked in the module's tables), the two
// bouncing boulders, the lowering block, the platform a whole party sinks,
// the slide, the bounce pad, the charging block, an emitter, the step
// turner and the hidden block.
#include "maps/mapobjects/map_objects.h"
#include "maps/mapobjects/object_steps.h"
#include "field/camera.h"
#include "field/collision.h"
#include "base/globals.h"
#include "base/object_helpers.h"
#include "base/objects.h"
#include "base/random.h"
#include "scripts/trigger_zones.h"
#include "console/geometry.h"
#include <stdlib.h>

Set12ModuleState Set12Module;

void ResetMapSet12Objects()
{
    for (int i = 0; i < 8; i++) {
        Set12Module.blockX[i] = 100, Set12Module.blockY[i] = 605, Set12Module.blockZ[i] = -1300;
    }
}

namespace {

int16_t Turn(int16_t phase, int step)
{
    phase = (int16_t)(phase + step);
    return (int16_t)(phase > 4096 ? phase - 4096 : phase);
}

bool Fit(const ObjectRecord *m) { return (m->flags & OBJ_ACTIVE) && !(m->flags & (OBJ_KNOCKED_OUT | OBJ_PINNED)); }

// A fit member within `range` units in x and z.
bool MemberWithin(const ObjectRecord *r, int range)
{
    for (const ObjectRecord &m : PartyRecords) {
        if (Fit(&m) && UnitLength(WholeUnits(m.x - r->x), 0, WholeUnits(m.z - r->z)) <= range) return true;
    }
    return false;
}

// The spinning flip of the flip tiles: timer 10 and not solid at its start,
// then the timer grows by 20 and rotation z by the timer.
void StartFlip(ObjectRecord *r)
{
    r->busy = 10;
    r->flags |= OBJ_PROTECTED;
    PlayMapSound(r, 32, 2048, 4096);
}
void Flip(ObjectRecord *r)
{
    r->busy = (int16_t)(r->busy + 20);
    r->rotZ = (int16_t)(r->rotZ + r->busy);
}

}  // namespace

// --- Families later sets place ----------------------------------------------------------------
// y = its placed height + rsin(phase) × A, the phase growing by B.  Words:
// phase +18, height +154.
void BobbingObjectType8(ObjectRecord *r)
{
    if (r->state == 0) {
        r->state = 1;
        r->busy = (int16_t)(GameRandom() % 4000);
        r->gravity = (int16_t)WholeUnits(r->y);
    }
    r->y = Units(r->gravity) + rsin(r->busy) * r->work20;
    r->busy = Turn(r->busy, r->work22);
}

// Breathes in scale and flickers red-grey.  Words: phase +18.
void MoverType47(ObjectRecord *r)
{
    ClearObjectVelocity(r);
    if (r->state == 0) {
        r->state = 1;
        r->busy = (int16_t)((GameRandom() % 15) * 256);
    }
    r->busy = (int16_t)(r->busy + 256 >= 4096 ? r->busy + 256 - 4096 : r->busy + 256);
    int s = rsin(r->busy) >> 7;
    r->red = (uint8_t)(118 + GameRandom() % 40 - s);
    r->green = (uint8_t)(128 - GameRandom() % 30 - s);
    r->blue = (uint8_t)(128 - GameRandom() % 30 - s);
    r->colourFlags = 0;
    r->scaleX = r->scaleY = r->scaleZ = (int16_t)(4096 + (rsin(r->busy) >> 4));
}

// --- Traps ------------------------------------------------------------------------------------
// Falls faster and faster from its height (A) to 260 below, solid from 160
// below, strikes, waits 15, climbs back 10 a call, waits 15.  Words: speed
// +18, height A.
void CrusherTrapType9(ObjectRecord *r)
{
    ClearObjectVelocity(r);
    const int32_t top = Units(r->work20);
    switch (r->state) {
    case 0:
        r->state = 1;
        r->busy = 10;
        r->work20 = (int16_t)WholeUnits(r->y);
        PlayMapSound(r, 33, 1024, 4096);
        break;
    case 1:
        r->busy = (int16_t)(r->busy + 2);
        r->y -= Units(r->busy);
        r->vy -= Units(r->busy);
        if (r->y <= top - Units(160)) r->flags &= ~OBJ_PROTECTED;
        if (r->y <= top - Units(260)) {
            r->y = top - Units(260);
            r->state = 2;
            r->busy = 0;
            PlaySoundNearListener(r, 11, 1619, 2048);
            ContactDamage(r, 15);
        }
        break;
    case 2:
        if (++r->busy == 15) r->state = 3, r->busy = 0;
        break;
    case 3:
        r->y += Units(10);
        r->vy += Units(10);
        if (r->y >= top) r->state = 4;
        break;
    case 4:
        if (++r->busy == 15) {
            r->state = 1;
            r->busy = 0;
            r->y = top;
            PlayMapSound(r, 33, 2048, 4096);
        }
        break;
    }
}

// Once touched or stood on: flips ten calls and waits for the next touch.
void FlipTileType10(ObjectRecord *r)
{
    ClearObjectVelocity(r);
    if (r->flags & OBJ_KNOCKED_OUT) {
        return;
    }
    if (r->state == 0) {
        StartFlip(r);
    } else {
        Flip(r);
    }
    if (++r->state > 9) r->flags |= OBJ_KNOCKED_OUT | OBJ_PROTECTED;
}

// Touched or stood on, it touches its records A and B away and flips.
// Words: flip count +154.
void LinkedFlipTileType54(ObjectRecord *r)
{
    switch (r->state) {
    case 0:
        if (r->flags & (OBJ_GUARDING | OBJ_HIT)) {
            RecordAhead(r, r->work20)->flags |= OBJ_HIT;
            RecordAhead(r, r->work22)->flags |= OBJ_HIT;
            r->state = 1;
        }
        break;
    case 1:
        StartFlip(r);
        r->state = 2;
        r->gravity = 1;
        break;
    case 2:
        Flip(r);
        if (++r->gravity > 9) {
            r->state = 99;
            r->flags |= OBJ_KNOCKED_OUT | OBJ_PROTECTED;
        }
        break;
    }
}

// Once touched or stood on: 25 calls sinking faster (0, 1, 2 ... units)
// and turning, then it settles at -400 and rests.  Bytes: state low s,
// high v (sink speed); B low c, high n (calls).  Words: rest angle A.
void SinkingFloorType12(ObjectRecord *r)
{
    ClearObjectVelocity(r);
    if (r->flags & OBJ_KNOCKED_OUT) {
        return;
    }
    int s = r->state & 0xFF, v = r->state >> 8 & 0xFF, c = r->work22 & 0xFF, n = r->work22 >> 8 & 0xFF;
    if (s == 0) {
        s = 1, v = c = n = 0;
        r->work20 = r->rotZ;
        Effect(r, 51, 21);
    } else if (s == 1) {
        r->y -= Units(v);
        c++, n++;
        if (c == 1) c = 0, v++;
        r->rotZ = (int16_t)(r->rotZ + 18);
        if (n == 25) {
            s = 2;
            PlayMapSound(r, 37, 2048, 4096);
            Effect(r, 52, 21);
        }
    } else if (s == 2) {
        bool moved = false;
        if (r->rotZ > r->work20) r->rotZ = (int16_t)(r->rotZ - 28), moved = true;
        if (r->y > Units(-400)) r->y -= Units(3), moved = true;
        if (!moved) {
            r->rotZ = r->work20;
            r->y = Units(-400);
            s = 3;
            r->flags |= OBJ_KNOCKED_OUT | OBJ_PINNED;
        }
    }
    r->state = (int16_t)(v << 8 | s);
    r->work22 = (int16_t)(n << 8 | c);
}

// --- Moving blocks ----------------------------------------------------------------------------
// A units a call along its heading until B, then back; its velocity words
// carry the riders.  Words: distance +154.
void ShuttleBlockType13(ObjectRecord *r)
{
    if (r->state == 0) {
        r->state = 1;
        r->gravity = 0;
        PlayMapSound(r, 29, 2048, 4096);
        return;
    }
    int sign = r->state == 1 ? 1 : -1;
    int32_t dx = sign * rcos(r->rotY) * r->work20, dz = sign * rsin(r->rotY) * r->work20;
    r->x += dx, r->z += dz;
    r->vx = dx, r->vy = 0, r->vz = dz;
    r->gravity = (int16_t)(r->gravity + r->work20);
    if (r->gravity > r->work22) {
        PlayMapSound(r, 29, 2048, 4096);
        r->state = (int16_t)(r->state == 1 ? 2 : 1);
        r->gravity = 0;
    }
}

// The push of a block: its sound (when pushed fast, then not for 10 calls),
// the trigger zones, the velocity cleared.  Words: pause +152.
static void PushedBlock(ObjectRecord *r, int sound, int pitch, int volume)
{
    int16_t &pause = r->savedHeading;
    if (MovedFast(r) && pause == 0) {
        PlayMapSound(r, sound, pitch, volume);
        pause = 10;
    }
    if (pause > 0) pause--;
}

void PushBlockType14(ObjectRecord *r)
{
    if (r->state == 0) {
        r->state = 1;
        r->savedHeading = 0;
    }
    if (UpdatePushableObject(r, 2112) == 1) EndRecord(r);
    PushedBlock(r, CurrentMap == 6 ? 30 : 22, 2048, 4096);
    CheckTriggerZones(r);
    ClearObjectVelocity(r);
}

// Block A (0-7) keeps its place in the module's tables; set up outside its
// target box it goes home.  A outside 0-7 does nothing.
void TrackedPushBlockType30(ObjectRecord *r)
{
    int i = WordAIndex(r);
    if (i < 0) {
        return;
    }
    int32_t &x = Set12Module.blockX[i], &y = Set12Module.blockY[i], &z = Set12Module.blockZ[i];
    if (r->state == 0) {
        r->state = 1;
        r->savedHeading = 0;
        if (!(x > 200 && x < 400 && z > -1400 && z < -1200)) x = 100, y = 605, z = -1300;
    }
    r->x = Units(x), r->y = Units(y), r->z = Units(z);
    if (UpdatePushableObject(r, 35008) == 1) EndRecord(r);
    PushedBlock(r, 30, 1024, 2816);
    x = WholeUnits(r->x), y = WholeUnits(r->y), z = WholeUnits(r->z);
    CheckTriggerZones(r);
    ClearObjectVelocity(r);
}

// A script writes state 1: down A units a call to B below where it stood,
// a sound every 7 calls.  Words: height +18, sound count +152.
void LoweringBlockType20(ObjectRecord *r)
{
    int16_t &count = r->savedHeading;
    if (r->state == 0) {
        count = 7;
        r->busy = (int16_t)WholeUnits(r->y);
    } else if (r->state == 1) {
        if (count == 7) PlayMapSound(r, 31, 768, 4096);
        if (--count == 0) count = 7;
        r->y -= Units(r->work20);
        if (r->y < Units(r->busy - r->work22)) {
            r->y = Units(r->busy - r->work22);
            r->state = 2;
            PlayMapSound(r, 31, 512, 4096);
        }
    }
}

// --- The bouncing boulders --------------------------------------------------------------------
// While the view centre is in its zone: grows, drops to its floor, then
// bounces along z (a landing every 32 calls), and shrinks away after its
// run to start over.  Words: spin speed in the state, run +18, bounce
// phase A, mode B, last place +68-+76.
namespace {

enum { APPEARING = 1, DROPPING = 2, BOUNCING = 0 };

struct Boulder {
    int side;              // +1: the zone and the turn of type 16; -1 those of type 17
    int16_t startX, startZ;  // startX 0: the placed x
    int16_t dropFloor, run;
    int spray, sprayCount;
    bool randomStart;      // a random start y and a random run timer after the drop
};

const Boulder Boulders[2] = {
    {1, 2000, -4100, -2650, 245, 48, 15, false},
    {-1, 0, 2100, -5300, 170, 49, 9, true},
};

bool InZone(const Boulder &b)
{
    int x = WholeUnits(ViewCentre[0]);
    return (b.side > 0 ? x >= 0 : x <= 0) && WholeUnits(ViewCentre[1]) <= -500;
}

void Spray(ObjectRecord *r, const Boulder &b) { Effect(r, b.spray, b.sprayCount); }

}  // namespace

void BouncingBoulder(ObjectRecord *r)
{
    const Boulder &b = Boulders[r->type == 17];
    if (!InZone(b)) {
        return;
    }
    ClearObjectVelocity(r);
    int16_t &run = r->busy, &phase = r->work20, &mode = r->work22;
    if (r->state == 0) {
        r->state = 16;
        run = 0, phase = 0, mode = APPEARING;
        r->scaleX = r->scaleY = 0;
        if (!b.randomStart) r->x = Units(b.startX);
        r->y = b.randomStart ? Units(GameRandom() % 3000 - 3700) : Units(-1700);
        r->z = Units(b.startZ);
        ResolveGroundCollision(r);
    }
    switch (mode) {
    case APPEARING:
        r->scaleX = r->scaleY = (int16_t)(r->scaleX + 200);
        if (r->scaleX > 4096) r->scaleX = r->scaleY = 4096, mode = DROPPING;
        break;
    case DROPPING:
        phase++;
        r->rotZ = (int16_t)(r->rotZ + b.side * 16);
        r->y -= Units(phase);
        if (r->y <= Units(b.dropFloor)) {
            mode = BOUNCING;
            phase = -64;
            if (b.randomStart) run = (int16_t)(GameRandom() % 20);
        }
        break;
    case BOUNCING:
        if (rsin(phase) == 0) {
            CameraShakeBy(r, 0);
            Spray(r, b);
            PlayMapSound(r, 25, 768, 6144);
        }
        run++;
        r->work68 = r->x, r->work72 = r->y, r->work76 = r->z;
        r->z += b.side * (run + 640) * 128;
        ResolveGroundCollision(r);
        r->y = r->floorHeight + Units(30) + abs(rsin(phase)) * 256;
        phase = Turn(phase, 64);
        if (rsin(phase) == 0) {
            r->state = (int16_t)(r->state + 32);
            CameraShakeBy(r, 30);
            Spray(r, b);
        }
        r->rotZ = (int16_t)((r->rotZ + b.side * r->state) & 4095);
        if (run > b.run) {
            r->scaleX = (int16_t)(r->scaleX - 200);
            r->scaleY = (int16_t)(r->scaleY - 200);
            if (r->scaleX < 0 || r->scaleY < 0) r->scaleX = r->scaleY = 0, r->state = 0;
        }
        ContactDamage(r, 10);
        break;
    }
}

// --- Platforms --------------------------------------------------------------------------------
// With two or more fit members and every living one standing on it, it
// sinks 35 calls, then turns and shrinks away.
void GroupSinkPlatformType35(ObjectRecord *r)
{
    int fit = 0;
    for (const ObjectRecord &m : PartyRecords) fit += Fit(&m) && !(m.flags & OBJ_NOT_CONTROLLED);
    bool everyoneOn = CountPartyOnObject(r, OBJ_GUARDING, OBJ_KNOCKED_OUT) == CountLivingPartyMembers();
    if (fit >= 2 && everyoneOn) {
        r->state = 1;
    }
    switch (r->state) {
    case 0:
        r->busy = 0;
        break;
    case 1:
        r->y -= Units(5);
        if (++r->busy > 35) r->state = 2, r->flags |= OBJ_PROTECTED;
        break;
    case 2:
        r->rotY = (int16_t)(r->rotY + 50);
        r->scaleX = (int16_t)(r->scaleX - 100);
        r->scaleZ = (int16_t)(r->scaleZ - 100);
        if (r->scaleX < 0 || r->scaleZ < 0) r->scaleX = r->scaleZ = 0, r->flags |= OBJ_HIDDEN;
        break;
    }
}

// A member within 200 units sets it sliding along its heading 3 units a
// call with dust; past 45 event script A runs once; it stops past 70.
// Words: start x and z in the velocity words x and z, script run +92.
void ProximitySlideType40(ObjectRecord *r)
{
    if (r->state == 0) {
        r->state = 1;
        r->busy = 0;
        r->vx = r->x, r->vz = r->z;
        r->work92 = 0;
    }
    if (r->state == 1 && MemberWithin(r, 200)) {
        r->state = 2;
        PlayMapSound(r, 38, 768, 10240);
    }
    if (r->state != 2) {
        return;
    }
    if (r->busy > 45 && r->work92 == 0) {
        RunMapScript(r, r->work20);
        r->work92 = 1;
        return;
    }
    Effect(r, 55);
    if (GameRandom() % 2 == 0) Effect(r, 55);
    r->x = r->vx + rcos(r->rotY) * r->busy;
    r->z = r->vz + rsin(r->rotY) * r->busy;
    r->busy = (int16_t)(r->busy + 3);
    if (r->busy > 70) r->state = 3;
}

// Throws those standing on it up (5 percent, airborne, 25 units a call);
// rises 35 calls once its record A away comes within 1000 units.
void BouncePadType41(ObjectRecord *r)
{
    uint32_t thrown = DamagePartyOnContact(r, 5, 1, 0, 0);
    for (int n = 0; n < 4; n++) {
        if (!(thrown >> n & 1)) continue;
        PartyRecords[n].flags |= OBJ_AIRBORNE;
        PartyRecords[n].vy = Units(25);
    }
    if (r->state == 0) {
        r->state = 1;
    } else if (r->state == 1) {
        const ObjectRecord *o = RecordAhead(r, r->work20);
        if (UnitLength(WholeUnits(o->x - r->x), WholeUnits(o->y - r->y), WholeUnits(o->z - r->z)) <= 1000) {
            r->state = 2;
            r->busy = 0;
            PlayMapSound(r, 43, 512, 8192);
        }
    } else if (r->state == 2) {
        r->y += Units(5);
        if (++r->busy > 34) r->state = 3;
    }
}

// A script writes state 1: it charges along its heading (speeding up to 16
// while A counts down, then slowing to a stop), throwing the members in
// front of it.  Words: hold +18, run A, speed +92, sound count +152.
void ChargingBlockType42(ObjectRecord *r)
{
    r->scaleX = 4300;
    if (r->state == 0) {
        r->busy = 0, r->work92 = 0, r->savedHeading = 0;
        return;
    }
    if (r->state == 2) {
        r->flags &= ~OBJ_PROTECTED;
        return;
    }
    if (r->state != 1) {
        return;
    }
    if (r->savedHeading == 0) PlayMapSound(r, 42, 768, 6144);
    if (++r->savedHeading == 15) r->savedHeading = 0;
    if (--r->busy < 0) r->busy = 0, r->flags &= ~OBJ_PROTECTED;
    if (--r->work20 >= 0) {
        if (r->work92 < 16) r->work92++;
    } else if (--r->work92 < 0) {
        r->state = 2;
    }
    r->x += rsin(r->rotY) * r->work92;
    r->z += rcos(r->rotY) * r->work92;
    r->work22 = 0;
    Effect(r, 56, 6);
    const bool alongX = r->rotY == 0 || r->rotY == 2048;
    for (int n = 0; n < 4; n++) {
        ObjectRecord &m = PartyRecords[n];
        int dx = WholeUnits(m.x - r->x), dz = WholeUnits(m.z - r->z);
        if (!(m.flags & OBJ_ACTIVE) || abs(dx) >= 300 || abs(dz) >= 300 || m.y <= r->y - Units(200)) continue;
        r->busy = 2;
        m.flags |= OBJ_AIRBORNE;
        int d = alongX ? dx : dz;
        if (abs(d) > 190) (alongX ? m.x : m.z) += d > 0 ? -Units(10) : Units(10);
        m.vx = rsin(r->rotY) * 100, m.vy = Units(10), m.vz = rcos(r->rotY) * 100;
        r->contactBits |= (uint8_t)(1 << n);
    }
    ContactDamage(r, 10);
}

// --- Emitter, turner and hidden block ---------------------------------------------------------
void FixedPointEmitterType52(ObjectRecord *r)
{
    static const SprayPoint points[] = {
        {1900, -250, -5350, {0}, 1}, {2250, -250, -4900, {1024}, 1}, {2250, -250, -5700, {1024}, 1}};
    if (WholeUnits(ViewCentre[1]) >= -500) {   // the spray only while the view is up there
        r->work20 = 0;
        SprayAtPoints(r, points, 3, 59, nullptr);
    }
    if (r->state == 0) {
        r->state = 1;
        r->savedHeading = 0;
    }
    PlainSoundEvery(r, 20, 23, 1280, 2048);
}

// Waits 10-69 calls, then turns a quarter (rotation z) every 40-69 calls,
// 5-9 times one way, then the other.  Words: target A, direction B,
// timer +18, turns left +154.
void StepTurnerType53(ObjectRecord *r)
{
    if (r->state == 0) {
        r->state = 2;
        r->busy = (int16_t)(GameRandom() % 60 + 10);
        r->work22 = (int16_t)(GameRandom() % 2 ? 1 : -1);
        r->work20 = (int16_t)(r->rotZ + r->work22 * 1024);
        r->gravity = (int16_t)(GameRandom() % 5 + 5);
    } else if (r->state == 2) {
        if (--r->busy <= 0) r->state = 1, r->busy = (int16_t)(GameRandom() % 30 + 40);
    } else if (r->state == 1) {
        r->rotZ = (int16_t)(r->rotZ + (r->work20 - r->rotZ) / 8);
        if (--r->busy > 0) return;
        PlayMapSound(r, 29, 4608, 4096);
        if (r->rotZ > 4000 || r->rotZ < -4000) r->rotZ = r->work20 = 0;
        r->work20 = (int16_t)(r->work20 + r->work22 * 1024);
        r->busy = (int16_t)(GameRandom() % 30 + 40);
        if (--r->gravity <= 0) {
            r->gravity = (int16_t)(GameRandom() % 5 + 5);
            r->work22 = (int16_t)-r->work22;
        }
    }
}

void HiddenBlockType55(ObjectRecord *r)
{
    r->scaleX = 4300;
    r->flags |= OBJ_HIDDEN;
}
