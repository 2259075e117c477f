// Map set 22's water works and movers (the sluice valve, the companion
// spawner, the called lift, the spray emitter, the ellipse mover, the
// sliding lift, the bouncing ram, the shuttle slab) and map set 23's floor
// that map bits and a script variable drive.  Neither set keeps module
// state (set 22's reset is empty, object_tables.cpp).
#include "maps/mapobjects/map_objects.h"
#include "maps/mapobjects/object_steps.h"
#include "field/camera.h"
#include "base/objects.h"
#include "base/pools.h"
#include "base/random.h"
#include "console/geometry.h"

namespace {

// A member less than `reach` units from the record, in 3D or across.
bool MemberWithin(const ObjectRecord *r, const ObjectRecord &m, bool withY, int32_t reach)
{
    int32_t dx = WholeUnits(m.x) - WholeUnits(r->x), dz = WholeUnits(m.z) - WholeUnits(r->z);
    int32_t dy = withY ? WholeUnits(m.y) - WholeUnits(r->y) : 0;
    if (dx <= -reach || dx >= reach || dy <= -reach || dy >= reach || dz <= -reach || dz >= reach) return false;
    return (int32_t)SquareRoot0((uint32_t)(dx * dx + dy * dy + dz * dz)) < reach;
}

// --- The sluice valve ----------------------------------------------------------------------------

enum { SLUICE_SOUND = 59, REVERSED_BIT = 274, WATER = 251, REVERSED_WATER = 252, HIGH_VIEW_Y = 190 };

// Loud on the side the water goes to; alike everywhere with the view up
// high.
int SluiceVolume(const ObjectRecord *r, bool open)
{
    if (ViewCentre[1] >= Units(HIGH_VIEW_Y)) return 5120;
    bool beyond = ViewCentre[0] > r->x;
    bool loud = beyond != (r->work20 == REVERSED_BIT);
    if (!open) loud = !loud;
    return loud ? 8192 : 2048;
}

// --- The called lift ------------------------------------------------------------------------------

enum : int16_t { LIFT_CALLED_UP = 1, LIFT_RISING = 2, LIFT_CALLED_DOWN = 100, LIFT_SINKING = 101 };
enum { LIFT_STEP = 7, LIFT_BOTTOM = -360, LIFT_REACH = 1200, CALL_BELOW = 39 };

// --- The spray emitter ----------------------------------------------------------------------------

enum { SPRAY = 53, SPRAY_SOUND = 32, SPRAY_REACH = 1200, BUSY_POOL = 20 };

int ActivePool3Records()
{
    int n = 0;
    for (const ObjectRecord &p : Pool3Records) n += (p.flags & OBJ_ACTIVE) != 0;
    return n;
}

// --- The ram ---------------------------------------------------------------------------------------

enum { RAM_SOUND = 42, RAM_DAMAGE = 10, HARMLESS_ABOVE = 2048 };

// --- The shuttle slab ------------------------------------------------------------------------------

enum { SLAB_REACH = 240, PAUSE_OUT = 2, PAUSE_BACK = 15 };

void Wrap(int16_t &angle)
{
    if (angle > 4096) angle = (int16_t)(angle - 4096);
    if (angle < 0) angle = (int16_t)(angle + 4096);
}

// The sliding lift's speed: it runs down once past the distance (state
// `after` when it falls below 0) and up to 20 before.  Words: speed +18,
// distance risen +92.
void SlideSpeed(ObjectRecord *r, int16_t after)
{
    int16_t &speed = r->busy;
    if (r->work92 > r->work20) {
        speed--;
        if (speed < 0) r->state = after;
    }
    if (speed < 20 && r->work92 < r->work20) speed++;
}

}  // namespace

// Turns toward its rest heading, or half a turn from it while map bit A
// (the placement's rotation x) is set, pouring water every frame.  Words:
// rest heading +22, target +18, sound timer +152.
void SluiceValveType61(ObjectRecord *r)
{
    int16_t &target = r->busy, &soundTimer = r->savedHeading;
    if (r->state == 0) {
        r->work22 = r->rotY;
        r->work20 = r->rotX;
        r->rotX = 0;
        soundTimer = 0;
    }
    bool open = MapBit(r->work20);
    target = (int16_t)(r->work22 + (open ? 2048 : 0));
    if (r->state == 0) {
        r->rotY = target;
        r->state = 1;
    }
    if (++soundTimer == 10) {
        soundTimer = 0;
        PlayMapSoundPlain(SLUICE_SOUND, 1024, SluiceVolume(r, open));
    }
    r->rotY = (int16_t)(r->rotY + ((target - r->rotY) >> 4));
    SpawnPool2Object(r, r->work20 == REVERSED_BIT ? REVERSED_WATER : WATER, 0, -1);
}

void CompanionSpawnerType63(ObjectRecord *r)
{
    if (r->state != 0) return;
    SpawnPool2Object(r, 253, 0, -1);
    r->state = 1;
}

// Between y 0 and -360 units, 7 a frame: called down from below, sent up
// when every living member not already up stands on it, down when everyone
// stands on it at the top, and up by itself while the party's centre is
// up.  With A set in the placement (+68) it only waits for everyone and
// then rises for ever.  Words: one-way +68, carrying A, set-up B.
void CalledLiftType62(ObjectRecord *r)
{
    int16_t &carrying = r->work20;
    if (r->work22 == 0) {
        r->work68 = carrying;
        carrying = 0;
        r->work22 = 1;
    }
    bool oneWay = r->work68 != 0;
    int up = 0;
    if (!oneWay) {
        for (const ObjectRecord &m : PartyRecords) {
            if (!IsLivingMember(&m) || !MemberWithin(r, m, true, LIFT_REACH)) continue;
            up += m.y >= 0;
            if (m.y < r->y - Units(CALL_BELOW) && r->state == 0) r->state = LIFT_CALLED_DOWN;
        }
    }
    int standing = StandingCount(r), living = CountLivingPartyMembers();
    if (carrying && standing == 0) carrying = 0;
    if (!carrying && r->state == 0 && standing == living - up && living - up != 0) {
        r->state = LIFT_CALLED_UP;
        carrying = 1;
    }
    if (!oneWay) {
        if (!carrying && r->state == 0 && standing == living && r->y == 0) {
            r->state = LIFT_CALLED_DOWN;
            carrying = 1;
        }
        if (ViewCentre[1] >= Units(-1) && r->state == 0) r->state = LIFT_CALLED_UP;
    }
    switch (r->state) {
    case LIFT_CALLED_UP:
        r->state = LIFT_RISING;
        r->busy = 0;
        break;
    case LIFT_RISING:
        r->y += Units(LIFT_STEP);
        if (!oneWay && r->y > 0) {
            r->y = 0;
            r->state = 0;
        }
        break;
    case LIFT_CALLED_DOWN:
        r->state = LIFT_SINKING;
        r->busy = 0;
        break;
    case LIFT_SINKING:
        r->y -= Units(LIFT_STEP);
        if (!oneWay && r->y < Units(LIFT_BOTTOM)) {
            r->y = Units(LIFT_BOTTOM);
            r->state = 0;
        }
        break;
    }
}

// Sprays from a jittered point above it while a member is within 1200
// units across: every 25th count with pool 3 busy (20 records or more),
// every 10th otherwise.  Words: sound timer +152, spray count +92.
void SprayEmitterType52(ObjectRecord *r)
{
    int16_t &soundTimer = r->savedHeading;
    if (r->state == 0) {
        r->state = 1;
        soundTimer = (int16_t)(GameRandom() % 20);
    }
    int busy = ActivePool3Records();
    bool near = false;
    for (const ObjectRecord &m : PartyRecords) near = near || (IsLivingMember(&m) && MemberWithin(r, m, false, SPRAY_REACH));
    if (!near) return;
    int16_t heading = r->rotY;
    int32_t x = r->x, y = r->y, z = r->z;
    r->rotY = (int16_t)(r->rotY + GameRandom() % 400 - 200);
    r->y += Units(130);
    r->x += Units(GameRandom() % 100 - 50);
    r->z += Units(GameRandom() % 100 - 50);
    if (++r->work92 == 1000) r->work92 = 0;
    if (r->work92 % (busy >= BUSY_POOL ? 25 : 10) == 0) {
        r->gravity = 0;
        SpawnPool1EffectNearListener(r, SPRAY, 0, -1);
    }
    soundTimer++;
    r->rotY = heading;
    r->x = x, r->y = y, r->z = z;
    if (soundTimer > 20) {
        soundTimer = 0;
        PlaySoundNearListener(r, SPRAY_SOUND, 1024, 2560);
    }
}

// Round its start on an ellipse of A across x and B across z, the phase
// (+18, the placed heading) growing by the placed rotation x (+92).
void EllipseMoverType48(ObjectRecord *r)
{
    int16_t &phase = r->busy;
    if (r->state == 0) {
        r->work68 = r->x, r->work72 = r->y, r->work76 = r->z;
        phase = r->rotY;
        r->work92 = r->rotX;
        r->rotX = 0;
        r->state = 1;
    }
    r->x = r->work68 + r->work20 * rsin(phase);
    r->z = r->work76 + r->work22 * rcos(phase);
    phase = (int16_t)(phase + (int16_t)r->work92);
    Wrap(phase);
}

// Out along its heading while somebody stands on it, A units up at most
// (20 a frame at most) and B across a frame, and back the same way once
// left at the end.
void SlidingLiftType47(ObjectRecord *r)
{
    int16_t &speed = r->busy;
    int standing = StandingCount(r);
    if (standing >= 1 && r->state == 0) {
        r->state = 1;
        speed = 0;
        r->work92 = 0;
    }
    if (standing == 0 && r->state == 2) {
        r->state = 3;
        speed = 0;
        r->work92 = 0;
    }
    if (r->state == 1) {
        r->y += Units(speed);
        r->work92 += speed;
        SlideSpeed(r, 2);
        r->x += r->work22 * rsin(r->rotY);
        r->z += r->work22 * rcos(r->rotY);
    } else if (r->state == 3) {
        r->y -= Units(speed);
        r->work92 += speed;
        SlideSpeed(r, 0);
        r->x -= r->work22 * rsin(r->rotY);
        r->z -= r->work22 * rcos(r->rotY);
    }
}

// Out from its start and back twice a turn of the phase (+18, B a frame),
// A units at most; it strikes when back, hurting only with a heading of
// 2048 or less.  Words: start (units) +68, +72, +76, struck +152.
void BouncingRamType8(ObjectRecord *r)
{
    int16_t &phase = r->busy, &struck = r->savedHeading;
    if (r->state == 0) {
        r->work68 = WholeUnits(r->x), r->work72 = WholeUnits(r->y), r->work76 = WholeUnits(r->z);
        phase = 0;
        struck = 0;
        r->state = 1;
    }
    phase = (int16_t)(phase + r->work22);
    if (((phase > 2048 && phase < 2500) || phase > 4096) && struck == 0) {
        if (r->rotY <= HARMLESS_ABOVE) {
            PlayMapSound(r, RAM_SOUND, 1024, 4096);
            ContactDamage(r, RAM_DAMAGE);
        }
        struck = 1;
    }
    if (phase > 4096) phase = (int16_t)(phase - 4096);
    if (phase < 1024 || (phase > 3000 && phase < 3500)) struck = 0;
    int32_t reach = (rsin(phase) * r->work20) >> 12;
    if (reach < 0) reach = -reach;
    r->x = Units(r->work68) + reach * rsin(r->rotY);
    r->z = Units(r->work76) + reach * rcos(r->rotY);
}

// To and fro along its heading, 240 units from its start at A a frame,
// pausing 2 frames out and 15 back.  Words: speed +18, offset A, pause
// +154, start x and z +68 and +76.
void ShuttleSlabType13(ObjectRecord *r)
{
    int16_t &speed = r->busy, &offset = r->work20, &pause = r->gravity;
    if (r->state == 0) {
        speed = offset;
        offset = 0;
        r->work68 = r->x, r->work76 = r->z;
        r->state = 1;
    }
    if (r->state == 1) {
        ClearObjectVelocity(r);
        r->z = r->work76 + offset * rsin(r->rotY);
        r->x = r->work68 + offset * rcos(r->rotY);
        offset = (int16_t)(offset + speed);
        if (offset > SLAB_REACH) {
            offset = SLAB_REACH;
            r->state = 2;
            pause = PAUSE_OUT;
        } else if (offset < 0) {
            offset = 0;
            r->state = 2;
            pause = PAUSE_BACK;
        }
    }
    if (r->state == 2 && --pause == 0) {
        speed = (int16_t)-speed;
        r->state = 1;
        r->flags &= ~OBJ_PROTECTED;
    }
}

// A = 0: not solid once map bits 265 and 266 are both set.  A = 1: event
// script 1 for each party record in every frame script variable 3 is 1.
void ScriptedFloorType63(ObjectRecord *r)
{
    if (r->work20 == 0 && MapBit(265) && MapBit(266)) r->flags |= OBJ_PROTECTED;
    if (r->work20 == 1 && ScriptVariable(3) == 1) {
        for (int i = 0; i < PARTY_CAPACITY; i++) RunMapScript(&PartyRecords[i], 1);
    }
}
