// Map set 1's own objects: a tile that crumbles under the party, a bobbing
// platform, a rock that drops on whoever comes near, a lift the map's
// scripts drive, debris and a drifting object a key item lets fall, a lever
// pair held by a button, blocks a member breaks and a block that fades
// away.  Indices the map data gives (party members, records ahead, bits)
// go through the checked accessors.
#include "maps/mapobjects/map_objects.h"
#include "maps/mapobjects/object_steps.h"
#include "field/collision.h"
#include "field/field_services.h"
#include "base/object_helpers.h"
#include "base/objects.h"
#include "base/pads.h"
#include "base/party_records.h"
#include "base/pools.h"
#include "base/random.h"
#include "objects/shared_helpers.h"
#include "party/party_update.h"
#include "console/geometry.h"

namespace {

// The leader when living, else the living member of the lowest (or the
// highest) index; null when none lives.
ObjectRecord *LivingLeaderOr(bool lowest)
{
    ObjectRecord *leader = &PartyRecords[ControlledMember & 3];
    if (IsLivingMember(leader)) {
        return leader;
    }
    ObjectRecord *found = nullptr;
    for (ObjectRecord &m : PartyRecords) {
        if (IsLivingMember(&m) && (!found || !lowest)) {
            found = &m;
        }
    }
    return found;
}

}  // namespace

// --- The crumbling tile ------------------------------------------------------------------
// Once a member has touched or stood on it: gives way on a draw of 1 mod 15,
// at the latest in its 20th call, and falls spinning.  Words: timer, then
// fall speed +18; roll speed A; turn speed B.
void CrumblingTileType10(ObjectRecord *r)
{
    if (r->flags & OBJ_KNOCKED_OUT) {
        return;
    }
    if (r->state == 0) {
        r->state = 1;
        r->busy = 0;
        r->flags |= OBJ_PROTECTED;
    }
    if (r->state == 1) {
        int32_t draw = GameRandom();
        int before = r->busy++;
        if (draw % 15 == 1 || before == 19) {
            PlayMapSound(r, 16, 1536, 4096);
            Effect(r, 53, 2);
            r->state = 2;
            r->busy = 5;
            r->work20 = (int16_t)(GameRandom() % 120 - 60);
            r->work22 = (int16_t)(GameRandom() % 50 - 25);
        }
    } else if (r->state == 2) {
        r->rotY = (int16_t)(r->rotY + r->work22);
        r->y -= Units(r->busy);
        r->rotZ = (int16_t)(r->rotZ + r->work20);
        r->busy = (int16_t)(r->busy + 2);
        if (r->y < Units(-4000)) {
            EndRecord(r);
        }
    }
}

// --- The bobbing platform ----------------------------------------------------------------
// Bobs about 81 units over 32 calls, riders following its velocity; a script
// sinks it (state 2) or raises it back (state 5).  Words: phase +18, sink
// speed A.
namespace {

enum { SINK_FLOOR = -200, RAISED = 400, SQUEEZED = 0x20000000, SQUEEZE_COLLISION = 0x8000 };

// Set 2's platform, come down: the members beside it squeezed, then hurt.
void Squeeze(ObjectRecord *r)
{
    for (int n = 0; n < PARTY_CAPACITY; n++) {
        ObjectRecord *m = &PartyRecords[n];
        if (IsLivingMember(m) && (r->contactBits & 1 << n)) {
            m->flags |= SQUEEZED;
            m->collision |= SQUEEZE_COLLISION;
        }
    }
    ContactDamage(r, 5);
}

}  // namespace

void BobbingPlatform(ObjectRecord *r, const BobbingForm &form)
{
    if (form.bobDamage) {
        ContactDamage(r, form.bobDamage);
    }
    if (r->state == 0) {
        r->state = 1;
        r->work20 = form.sinkSpeed;
        r->busy = (int16_t)(GameRandom() % 31 * 128);
    }
    switch (r->state) {
    case 1: {
        int32_t rise = rsin(r->busy) * 8;
        r->y += rise;
        AddObjectVelocity(r, 0, rise, 0);
        r->busy = (int16_t)(r->busy + 128);
        if (r->busy > 4095) {
            r->busy = 0;
        }
        break;
    }
    case 2:
        r->y -= Units(r->work20);
        r->work20 = (int16_t)(r->work20 + form.sinkGain);
        if (r->y <= Units(SINK_FLOOR)) {
            r->y = Units(SINK_FLOOR);
            r->state = 3;
            r->flags |= OBJ_KNOCKED_OUT;
            PlayMapSound(r, 35, 2048, 4096);
            CameraShakeBy(r, 40);
            if (form.squeezes) {
                Squeeze(r);
            }
        }
        break;
    case 4:
        if (form.squeezes) {
            r->flags &= ~OBJ_PROTECTED;
        }
        break;
    case 5:
        r->y += Units(10);
        if (r->y >= Units(RAISED)) {
            r->y = Units(RAISED);
            r->state = 0;
        }
        break;
    }
}

void BobbingPlatformType11(ObjectRecord *r) { BobbingPlatform(r, {10, 5, 2, false}); }

// --- The falling rock --------------------------------------------------------------------
// Hidden above the ground until a living member comes within 600 units
// (x and z), then falls, lands with a shake and pieces, blinks and is lifted
// out of sight again.  Words: fall speed +18, shake value A; the ground's
// height below it in the second floor word.
namespace {

bool MemberWithin(const ObjectRecord *r, int range)
{
    for (const ObjectRecord &m : PartyRecords) {
        int32_t dx = (m.x >> 12) - (r->x >> 12), dz = (m.z >> 12) - (r->z >> 12);
        if (IsLivingMember(&m) && SquareRoot0((uint32_t)(dx * dx + dz * dz)) < range) {
            return true;
        }
    }
    return false;
}

void SetUpRock(ObjectRecord *r)
{
    r->state = 1;
    FindFacesUnder(r);
    ResolveGroundCollision(r);
    r->busy = 10;
    r->scaleX = r->scaleY = r->scaleZ = 8192;
    r->y += Units(GameRandom() % 400 - 200);
    r->flags &= ~OBJ_HIDDEN;
    SpawnPool3Object(r, &r->x, nullptr, 240, 0, -1);   // its shadow
}

}  // namespace

void FallingRockTrapType18(ObjectRecord *r)
{
    if (r->state == 0) {
        SetUpRock(r);
    }
    switch (r->state) {
    case 1:
        r->flags |= OBJ_HIDDEN;
        if (MemberWithin(r, 600)) {
            r->state = 2;
            r->busy = 0;
            r->flags &= ~OBJ_HIDDEN;
        }
        break;
    case 2:
        r->busy = (int16_t)(r->busy + 4);
        r->y -= Units(r->busy);
        if (r->y < r->floor2Height) {
            r->state = 3;
            r->y = r->floor2Height - Units(10);
            r->work20 = 10;
            PlayMapSound(r, 17, 2048, 4096);
            ContactDamage(r, 10);
            Effect(r, 56, 11 + GameRandom() % 5);
        }
        break;
    case 3: {
        // 10, -9, 8, -7, ... 0: drawn on the positive steps.
        int16_t &shake = r->work20;
        CameraShakeBy(r, shake);
        if (shake >= 0) {
            shake = (int16_t)(1 - shake);
            r->flags &= ~OBJ_HIDDEN;
        } else {
            shake = (int16_t)(-shake - 1);
            r->flags |= OBJ_HIDDEN;
        }
        if (shake == 0) {
            r->state = 1;
            r->y += Units(GameRandom() % 300 + 800);
            r->flags &= ~OBJ_HIDDEN;
        }
        break;
    }
    }
}

// --- The pit lift -------------------------------------------------------------------------
// Moves between -420 and -1300 units when the map's scripts ask (states 1
// and 101); a member over it falls back onto it.  Words: sound counter +92.
namespace {

enum { LIFT_BIT = 230, LIFT_TOP = -420, LIFT_LOW = -1180, LIFT_BOTTOM = -1300, LIFT_STEP = 10 };

// Living members inside the box, bounds excluded.
int MembersInBox(const LiftBox &box)
{
    int n = 0;
    for (const ObjectRecord &m : PartyRecords) {
        int32_t x = m.x >> 12, z = m.z >> 12;
        n += IsLivingMember(&m) && x > box.x0 && x < box.x1 && z > box.z0 && z < box.z1;
    }
    return n;
}

}  // namespace

void LiftSound(ObjectRecord *r)
{
    if (r->work92 == 10) {
        r->work92 = 0;
        PlayMapSound(r, 27, 512, 4096);
    }
    r->work92++;
}

void WatchLiftBox(ObjectRecord *r, const LiftBox &box, bool gate)
{
    if (CountPartyOnObject(r, OBJ_MEMBER_OVER, OBJ_KNOCKED_OUT)) {
        KeepLastSafePosition(r);
    } else {
        RunMapScript(r, 1);
    }
    int inside = MembersInBox(box), living = CountLivingPartyMembers();
    if (inside == 0 && living != 0 && r->state == 250) {
        r->state = 0;
    }
    if (inside != 0 && inside == living && r->state == 0 && gate) {
        ObjectRecord *m = LivingLeaderOr(false);
        RunMapScript(m ? m : &PartyRecords[ControlledMember & 3], 2);
    }
}

void PitLiftType28(ObjectRecord *r)
{
    WatchLiftBox(r, {2027, 2147, 0, 180}, MapBit(LIFT_BIT));
    if (!MapBit(LIFT_BIT)) {
        r->flags |= OBJ_HIDDEN | OBJ_PROTECTED;
        RunMapScript(r, 1);
        return;
    }
    switch (r->state) {
    case 0:
        r->y = Units(LIFT_TOP);
        r->flags &= ~(OBJ_HIDDEN | OBJ_PROTECTED);
        break;
    case 101:
        r->y = Units(LIFT_LOW);
        r->state = 102;
        RunMapScript(r, 0);
        r->work92 = 0;
        break;
    case 102:
        r->y += Units(LIFT_STEP);
        if (r->y > Units(LIFT_TOP)) {
            r->y = Units(LIFT_TOP);
            r->state = 250;
            RunMapScript(r, 1);
        }
        LiftSound(r);
        break;
    case 1:
        r->y = Units(LIFT_TOP);
        r->state = 2;
        RunMapScript(r, 0);
        r->work92 = 0;
        break;
    case 2:
        r->y -= Units(LIFT_STEP);
        if (r->y < Units(LIFT_BOTTOM)) {
            r->y = Units(LIFT_BOTTOM);
        }
        LiftSound(r);
        break;
    }
}

// --- Falling debris -------------------------------------------------------------------------
// Falls once key bit 4 is set, spinning, splashing between -700 and -800
// units.  Words: fall speed +18, spin A, splashed +152.  Type 30 waits 7
// calls first (state 2), spins at a constant 15 and splashes lower.
namespace {

enum { RELEASE_KEY = 4 };

void Debris(ObjectRecord *r, bool delayed)
{
    if (r->state == 0 && !KeyBit(RELEASE_KEY)) {
        return;
    }
    if (r->state == 0) {
        r->flags |= OBJ_PROTECTED;
        PlayMapSound(r, 43, delayed ? 768 : 512, 4096);
        r->state = delayed ? 2 : 1;
        r->busy = 3;
        r->savedHeading = 0;
        r->work20 = (int16_t)(delayed ? 15 : -(GameRandom() % 30) - 10);
    }
    if (r->state == 2) {
        if (r->busy == 9) {
            r->state = 1;
            r->busy = 3;
        } else {
            r->busy++;
        }
    } else if (r->state == 1) {
        r->y -= Units(r->busy);
        if (r->busy < 10) {
            r->busy++;
        }
        r->rotZ = (int16_t)(r->rotZ + r->work20);
        if (r->y > Units(-800) && r->y < Units(-700)) {
            if (!r->savedHeading) {
                PlayMapSound(r, 44, delayed ? 512 : 768, 4096);
                r->savedHeading = 1;
            }
            Effect(r, 50, 4);
        }
        if (r->y < Units(-1200)) {
            EndRecord(r);
        }
    }
}

}  // namespace

void FallingDebrisType29(ObjectRecord *r) { Debris(r, false); }
void FallingDebrisType30(ObjectRecord *r) { Debris(r, true); }

// --- The drifting object -------------------------------------------------------------------
// Drops once key bit 4 is set, lands at -750 units, drifts out along a
// curve, turns, drifts straight and sinks; it watches for the member named
// by script variable 2 falling below -900 units.  A script's state 255
// holds it where it is.  Words: timer / fall speed +18, course A, drift
// speed B, turn +68, turn rate +92, splashed +152, steps +154.
namespace {

enum : int16_t { DROPPING = 1, DELAY = 2, DRIFTING_OUT = 3, TURNING = 4, STRAIGHT = 5, DRIFTING_ON = 6,
                 SINKING = 7, SUNK = 8, HELD = 255 };

// The object's drift along its course by half its drift speed.
void Drift(ObjectRecord *r, int16_t course)
{
    r->x += rsin(course) * (r->work22 >> 1);
    r->z += rcos(course) * (r->work22 >> 1);
}

void Limit(int16_t &v, int most) { if (v > most) v = (int16_t)most; }

// The member script variable 2 names, when that member has fallen below
// -900 units: event script n for it when living, else for the leader or
// the first living member.
void WatchFallenMember(int n)
{
    ObjectRecord *named = PartyMemberAt(ScriptVariable(2));
    if (named == &NullObjectRecord || named->y >= Units(-900)) {
        return;
    }
    ObjectRecord *m = IsLivingMember(named) ? named : LivingLeaderOr(true);
    if (m) {
        RunMapScript(m, n);
    }
}

}  // namespace

void DriftingObjectType31(ObjectRecord *r)
{
    bool released = KeyBit(RELEASE_KEY);
    if (!released && r->state == 0) {
        return;
    }
    if (r->state >= DRIFTING_OUT && r->state <= SINKING) {
        Effect(r, 51, 2);
    }
    if (r->state == 0) {
        r->state = DELAY;
        r->busy = 3;
        r->savedHeading = 0;
    }
    if (released && r->state != HELD) {
        WatchFallenMember(3);
    }
    int16_t &course = r->work20, &speed = r->work22, &steps = r->gravity;
    int32_t &turn = r->work68, &turnRate = r->work92;
    switch (r->state) {
    case DROPPING:
        r->y -= Units(r->busy);
        if (r->busy < 10) r->busy++;
        r->rotZ = (int16_t)(r->rotZ - 10);
        if (r->y < Units(-750)) {
            if (!r->savedHeading) {
                PlayMapSound(r, 44, 768, 4096);
                r->savedHeading = 1;
            }
            r->y = Units(-750);
            Effect(r, 50, 11);
            r->state = DRIFTING_OUT;
            ObjectRecord *named = PartyMemberAt(ScriptVariable(2));
            if ((r->flags & OBJ_MEMBER_OVER) && released && named != &NullObjectRecord) {
                RunMapScript(named, 0);
            }
        }
        break;
    case DELAY:
        if (++r->busy == 20) {
            r->state = DROPPING;
            r->busy = 3;
            course = 1300;
            speed = 0;
            steps = 0;
            turn = 0;
        }
        break;
    case DRIFTING_OUT:
        steps++;
        Drift(r, course);
        course = (int16_t)(course - 10);
        speed++;
        if (course < -200) {
            r->state = TURNING;
            turnRate = -10;
            break;
        }
        Limit(speed, 20);
        r->rotY = (int16_t)(r->rotY + (turn >> 1));
        if (turn < 20) turn++;
        r->rotZ = (int16_t)(r->rotZ + 5 > 0 ? 0 : r->rotZ + 5);
        break;
    case TURNING:
        steps++;
        Drift(r, course);
        course = (int16_t)(course + turnRate);
        speed++;
        turnRate = turnRate + 9 > 20 ? 20 : turnRate + 9;
        if (steps > 170) turnRate -= 6;
        if (steps > 244) {
            r->state = STRAIGHT;
            r->busy = 0;
            break;
        }
        Limit(speed, 20);
        r->rotY = (int16_t)(r->rotY + (turn >> 1));
        if (turn > -10) turn--;
        break;
    case STRAIGHT:
        r->busy++;
        r->rotY = (int16_t)(r->rotY + 8);
        r->x += Units(2);
        r->z += Units(2);
        if (r->busy > 60) {
            r->state = DRIFTING_ON;
            course = 700;
            speed = 0;
        }
        break;
    case DRIFTING_ON:
        steps++;
        r->rotY = (int16_t)(r->rotY + 8);
        Drift(r, course);
        speed++;
        Limit(speed, 40);
        if (steps > 284) {
            r->state = SINKING;
            r->busy = 13;
        }
        break;
    case SINKING:
        steps++;
        r->rotY = (int16_t)(r->rotY + 8);
        r->rotZ = (int16_t)(r->rotZ - 20);
        Drift(r, course);
        r->y -= Units(r->busy);
        r->busy++;
        speed = (int16_t)(speed - 2 < 5 ? 5 : speed - 2);
        if (r->y < Units(-1400)) {
            r->state = SUNK;
            r->busy = 0;
        }
        break;
    case SUNK:
        r->busy++;
        r->flags |= OBJ_HIDDEN | OBJ_PROTECTED;
        if (r->busy > 59) {
            EndRecord(r);
        }
        break;
    }
}

// --- The held lever pair -------------------------------------------------------------------
// A script pulls it (state 1); it stays pulled while member A's pad holds
// Circle or Square, then swings back and eases toward 800.  The partner is
// the record B ahead.  Words: timer +18.
namespace {

enum : uint16_t { HOLD_BUTTONS = 0x2000 | 0x8000 };

// What member n's pad holds; nothing for a member or pad outside the tables.
uint16_t HeldByMember(int n)
{
    if (PartyMemberAt(n) == &NullObjectRecord) {
        return 0;
    }
    uint8_t pad = MemberControls[n].padNumber;
    return pad < PAD_EVENT_RECORDS ? PadEvents[pad].held : 0;
}

void Ease(ObjectRecord *r) { r->rotZ = (int16_t)(r->rotZ + ((800 - r->rotZ) >> 2)); }

}  // namespace

void HeldLeverPairType32(ObjectRecord *r)
{
    // A partner outside the array is reported; its moves go nowhere.
    ObjectRecord scratch = {};
    ObjectRecord *partner = RecordAhead(r, r->work22);
    if (partner == &NullObjectRecord) {
        partner = &scratch;
    }
    if (r->state == 0) {
        r->busy = 0;
        r->state = 99;
    }
    switch (r->state) {
    case 1:
        r->rotZ = (int16_t)(r->rotZ - 100);
        partner->rotZ = (int16_t)(partner->rotZ - 75);
        if (r->rotZ < -200) {
            r->rotZ = -200;
            partner->rotZ = 50;
        }
        if (++r->busy == 10) {
            r->state = 2;
            r->busy = 0;
        }
        break;
    case 2:
        if (!(HeldByMember(r->work20) & HOLD_BUTTONS)) {
            r->state = 3;
            r->busy = 0;
        }
        break;
    case 3:
        r->rotZ = (int16_t)(r->rotZ + 100);
        partner->rotZ = (int16_t)(partner->rotZ + 75);
        if (++r->busy == 10) {
            r->state = 99;
            r->busy = 0;
        }
        break;
    }
    if (r->state == 99) {
        Ease(r);
        Ease(partner);
    }
}

// --- Breakable blocks ------------------------------------------------------------------------
// A member breaks the block with animation 6 while the world stands still;
// the block then bursts into pieces over five calls and is gone.
namespace {

enum { BREAK_ANIMATION = 6, BREAK_SAMPLE = 8, DWARF = 6, DWARF_TEXT = 298 };

struct Burst {
    int rise, pieces54, pieces49;
};

// State 3: five calls of pieces, raised for them, then state 99.
void BurstIntoPieces(ObjectRecord *r, const Burst &burst)
{
    r->busy++;
    r->flags |= OBJ_HIDDEN;
    r->y += Units(burst.rise);
    Effect(r, 54, burst.pieces54);
    Effect(r, 49, burst.pieces49);
    r->y -= Units(burst.rise);
    if (r->busy == 5) {
        r->state = 99;
    }
}

}  // namespace

void BreakBlockByMember(ObjectRecord *r, ObjectRecord *member, int pitch)
{
    if (r->state == 1 || r->state == 2) {
        member->animation = BREAK_ANIMATION;
    }
    switch (r->state) {
    case 1:
        r->state = 2;
        r->flags |= OBJ_PROTECTED;
        member->frame = 0;
        FreezeAllObjects();
        r->flags &= ~OBJ_FROZEN;
        break;
    case 2:
        if (member->frame + 1 < MotionFrameCount(member)) {
            member->frame++;
            break;
        }
        PlaySoundNearListener(r, BREAK_SAMPLE, pitch, 4096);
        member->flags |= OBJ_ANIMATION_DONE;
        UnfreezeAllObjects();
        r->state = 3;
        r->busy = 0;
        break;
    }
}

// A script sets state 1 when member A breaks it.
void ScriptedBreakableBlockType35(ObjectRecord *r)
{
    int16_t state = r->state;
    BreakBlockByMember(r, PartyMemberAt(r->work20), 1024);
    if (state == 3) {
        BurstIntoPieces(r, {60, 5, 1});
    }
    if (r->state == 99) {
        r->flags |= OBJ_HIDDEN;
    }
}

// Only a Dwarf's touch breaks it, with a text first.
void DwarfBreakableBlockType47(ObjectRecord *r)
{
    ObjectRecord *toucher = LastToucher(r);
    if (r->state == 0) {
        if ((r->flags & OBJ_HIT) && (MemberClassByte(toucher) & 7) == DWARF &&
            !(toucher->flags & OBJ_NOT_CONTROLLED)) {
            StartStateText(DWARF_TEXT, toucher);
            r->state = 1;
        }
        return;
    }
    int16_t state = r->state;
    BreakBlockByMember(r, toucher, 768);
    if (state == 3) {
        BurstIntoPieces(r, {30, 9, 2});
    }
    if (r->state == 99) {
        r->flags |= OBJ_HIDDEN | OBJ_PROTECTED;
    }
}

// --- The vanishing block --------------------------------------------------------------------
// Fades out while map bit A is set, then is neither drawn nor solid.
void VanishingBlockType55(ObjectRecord *r)
{
    if (!MapBit(r->work20)) {
        return;
    }
    if (r->state == 0) {
        r->state = 1;
    }
    if (r->state == 1) {
        AddObjectColour(r, -250, -250, -250);
        if (r->red == 0) {
            r->state = 2;
        }
    } else if (r->state == 2) {
        r->flags |= OBJ_HIDDEN | OBJ_PROTECTED;
    }
}
