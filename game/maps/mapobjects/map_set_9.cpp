// Map set 9's own objects: movers on circles, ellipses and waves, the
// spinning plate, the step lift, the platform that falls and comes back,
// the swaying heading and the swinging hammer.  The switch word the
// levers and gates share (map_set_9_families.cpp) is the module's state.
#include "maps/mapobjects/map_objects.h"
#include "maps/mapobjects/object_steps.h"
#include "field/field_services.h"
#include "base/objects.h"
#include "base/random.h"
#include "console/geometry.h"

// --- Path movers ------------------------------------------------------------------------------
// The position rewritten each call from a centre taken at set-up (whole
// units) and the sines of one or two phases.
namespace {

enum Axis : uint8_t { AXIS_X, AXIS_Y, AXIS_Z, AXIS_NONE };
enum Start : uint8_t { START_RANDOM, START_0, START_2048 };

// Up to two terms a axis: centre word + amplitude × rsin or rcos (phase t).
struct PathTerm {
    Axis axis;
    int16_t amplitude;
    bool cosine;
};
struct PathMover {
    Start start;
    Axis centreA, centreB;   // the axes A and B keep (B perhaps none)
    uint8_t terms;
    PathTerm term[2];
    int16_t step;
};

const PathMover CircleMover31 = {START_RANDOM, AXIS_X, AXIS_Z, 2, {{AXIS_X, 100, false}, {AXIS_Z, 100, true}}, 32};
const PathMover SwayMover32 = {START_RANDOM, AXIS_X, AXIS_NONE, 1, {{AXIS_X, 100, false}, {}}, 48};
const PathMover EllipseMover33 = {START_RANDOM, AXIS_Z, AXIS_Y, 2, {{AXIS_Z, 300, false}, {AXIS_Y, 200, true}}, 32};
const PathMover EllipseMover37 = {START_0, AXIS_X, AXIS_Z, 2, {{AXIS_X, 250, false}, {AXIS_Z, 100, true}}, 32};
const PathMover CircleMover38 = {START_2048, AXIS_X, AXIS_Z, 2, {{AXIS_X, 280, false}, {AXIS_Z, 280, true}}, 32};

int32_t &Coordinate(ObjectRecord *r, Axis a) { return a == AXIS_X ? r->x : a == AXIS_Y ? r->y : r->z; }

int16_t Grow(int16_t phase, int step)
{
    phase = (int16_t)(phase + step);
    return (int16_t)(phase > 4096 ? phase - 4096 : phase);
}

void MoveOnPath(ObjectRecord *r, const PathMover &p)
{
    if (r->state == 0) {
        r->state = 1;
        r->busy = (int16_t)(p.start == START_RANDOM ? GameRandom() % 4000 : p.start == START_2048 ? 2048 : 0);
        r->work20 = (int16_t)WholeUnits(Coordinate(r, p.centreA));
        if (p.centreB != AXIS_NONE) r->work22 = (int16_t)WholeUnits(Coordinate(r, p.centreB));
    }
    for (int i = 0; i < p.terms; i++) {
        const PathTerm &t = p.term[i];
        int32_t centre = t.axis == p.centreA ? r->work20 : r->work22;
        Coordinate(r, t.axis) = Units(centre) + t.amplitude * (t.cosine ? rcos(r->busy) : rsin(r->busy));
    }
    r->busy = Grow(r->busy, p.step);
}

}  // namespace

void CircleMoverType31(ObjectRecord *r) { MoveOnPath(r, CircleMover31); }
void SwayMoverType32(ObjectRecord *r) { MoveOnPath(r, SwayMover32); }
void EllipseMoverType33(ObjectRecord *r) { MoveOnPath(r, EllipseMover33); }
void EllipseMoverType37(ObjectRecord *r) { MoveOnPath(r, EllipseMover37); }
void CircleMoverType38(ObjectRecord *r) { MoveOnPath(r, CircleMover38); }

// A circle in x and z with a second wave in z.  Words: phases +18 and A,
// centre words +68 (x) and +76 (z).
void DoubleWaveMoverType36(ObjectRecord *r)
{
    int16_t &t = r->busy, &u = r->work20;
    if (r->state == 0) {
        r->state = 1;
        t = u = (int16_t)(r->rotY != 0 ? 2048 : 0);
        r->work68 = r->x, r->work76 = r->z;
    }
    r->x = r->work68 + 170 * rsin(t);
    r->z = r->work76 + 170 * rcos(t) + 200 * rcos(u);
    t = Grow(t, 32);
    u = Grow(u, 48);
}

// --- Plates and lifts -------------------------------------------------------------------------
// Once stood on: three calls, then a full turn of 144 a call, and it waits
// again.  Words: count A.
void SpinPlateType34(ObjectRecord *r)
{
    if (r->flags & OBJ_KNOCKED_OUT) {
        return;
    }
    if (r->state == 0) {
        r->state = 1;
        r->busy = 0;
        r->work20 = 0;
    }
    if (r->work20 < 3) {
        r->work20++;
        return;
    }
    r->rotZ = (int16_t)(r->rotZ + 144);
    if (r->rotZ > 4096) {
        r->rotZ = 0;
        r->state = 0;
        r->flags |= OBJ_KNOCKED_OUT;
    }
}

// Down to 200 while pressed (stood on, or a member over it once moving),
// back up to 400 otherwise, 10 units a call.
void StepLiftType35(ObjectRecord *r)
{
    bool pressed = (r->state == 0 && (r->flags & OBJ_GUARDING)) || (r->state == 1 && (r->flags & OBJ_MEMBER_OVER));
    if (pressed) {
        if (r->y > Units(200)) {
            r->state = 1;
            r->y -= Units(10);
        }
    } else if (r->y < Units(400)) {
        r->state = 0;
        r->y += Units(10);
    }
}

// With a member over it: falls faster each call, shrinks away below -300,
// comes back from 900 after 20 calls growing, and settles at 400.  Words:
// fall +18, phase A.
void FallingPlatformType39(ObjectRecord *r)
{
    if (!(r->flags & OBJ_MEMBER_OVER) && r->state == 0) {
        return;
    }
    if (r->state == 0) {
        r->state = 1;
        r->busy = 0;
        r->work20 = 0;
    }
    switch (r->work20) {
    case 0:
        r->busy++;
        r->y -= Units(r->busy);
        if (r->y < Units(-300)) {
            r->rotY = (int16_t)(r->rotY + 64);
            r->scaleX = (int16_t)(r->scaleX - 200);
            r->scaleZ = (int16_t)(r->scaleZ - 200);
            if (r->scaleZ < 0) {
                r->scaleX = r->scaleZ = 0;
                r->y = Units(900);
                r->busy = 0;
                r->work20 = 1;
            }
        }
        break;
    case 1:
        if (++r->busy == 20) r->work20 = 2;
        break;
    case 2:
        if (r->scaleX < 4096) {
            r->scaleX = (int16_t)(r->scaleX + 200);
            r->scaleZ = (int16_t)(r->scaleZ + 200);
            r->rotY = (int16_t)(r->rotY - 64);
        } else {
            r->scaleX = r->scaleZ = 4096;
        }
        if (r->y > Units(400)) {
            r->y -= Units(10);
        } else {
            r->y = Units(400);
            r->state = 0;
            r->flags &= ~OBJ_PROTECTED;
            r->flags |= OBJ_KNOCKED_OUT;
        }
        break;
    }
}

// The heading sways an eighth of a sine about the one placed.  Words: base
// heading in the state, phase B.
void HeadingSwayType40(ObjectRecord *r)
{
    if (r->state == 0) {
        r->state = r->rotY ? r->rotY : 1;
        r->work22 = r->work20;
    }
    r->rotY = (int16_t)(r->state + (rsin(r->work22) >> 3));
    r->work22 = Grow(r->work22, 64);
}

// --- The hammer -------------------------------------------------------------------------------
// Swings down from its top angle (A) faster each call, strikes members
// within 50 units of a point 150 units out (each at most once in 60
// calls), bursts at the bottom and swings back.  Words: speed +18, top A,
// sway phase B, base heading +68, sound played +154.
namespace {

enum : int16_t { SWINGING_DOWN = 1, SWINGING_BACK = 2 };
enum { STRIKE_REACH = 150, STRIKE_RANGE = 50, HAMMER_DAMAGE = 10, HAMMER_KIND = 9, STRUCK_CALLS = 60 };

void Strike(int32_t px, int32_t pz)
{
    for (ObjectRecord &m : PartyRecords) {
        if (!(m.flags & OBJ_ACTIVE) || (m.flags & (OBJ_KNOCKED_OUT | OBJ_PINNED)) || m.hitTimer != 0) continue;
        int64_t dx = WholeUnits(m.x) - WholeUnits(px), dz = WholeUnits(m.z) - WholeUnits(pz);
        if ((int)SquareRoot0((uint32_t)(dx * dx + dz * dz)) > STRIKE_RANGE) continue;
        m.flags |= OBJ_HIT;
        DamageMemberByPercent(&m, HAMMER_DAMAGE, HAMMER_KIND);
        m.hitTimer = STRUCK_CALLS;
    }
}

}  // namespace

void SwingingHammerType41(ObjectRecord *r)
{
    int16_t &speed = r->busy, &top = r->work20;
    if (r->state == 0) {
        r->state = GameRandom() % 2 == 0 ? SWINGING_DOWN : SWINGING_BACK;
        speed = 0;
        r->work22 = top;
        top = r->rotZ;
        r->gravity = 0;
        r->work68 = r->rotY;
        r->rotZ = (int16_t)(top - GameRandom() % 1700);
    }
    r->rotY = (int16_t)(r->work68 + (rsin(r->work22) >> 3));
    r->work22 = Grow(r->work22, 64);
    if (r->state == SWINGING_DOWN) {
        ContactDamage(r, HAMMER_DAMAGE);
        if (r->gravity == 0) {
            PlaySoundNearListener(r, 2, 800, 4096);
            r->gravity = 1;
        }
        r->rotZ = (int16_t)(r->rotZ - speed);
        speed = (int16_t)(speed + 15);
        if (r->rotZ > top - 1000) return;
        int32_t px = r->x + rsin(r->rotY - 1024) * STRIKE_REACH, pz = r->z + rcos(r->rotY - 1024) * STRIKE_REACH;
        Strike(px, pz);
        if (r->rotZ <= top - 1792) {
            PlayMapSound(r, 38, 1024, 4096);
            r->rotZ = (int16_t)(top - 1792);
            r->state = SWINGING_BACK;
            int32_t x = r->x, z = r->z;
            int16_t heading = r->rotY;
            r->x = px, r->z = pz;
            r->rotY = (int16_t)(heading - 1024);
            int n = GameRandom() % 6 + 4;
            for (int i = 0; i < n; i++) Effect(r, 58);
            r->x = x, r->z = z, r->rotY = heading;
        }
    } else if (r->state == SWINGING_BACK) {
        r->rotZ = (int16_t)(r->rotZ + 60);
        if (r->rotZ > top) {
            r->state = SWINGING_DOWN;
            speed = 100;
            r->gravity = 0;
        }
    }
}
