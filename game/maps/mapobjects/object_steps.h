// The small steps the map sets' own routines share: whole units, effects,
// the camera shake, contact damage, the end of a record, the riders' carry
// bytes and the kind byte's velocity bit; and the larger pieces several
// sets run with a difference (the bobbing platform, the breaking of a
// block by a member, the periodic sound, the push sound, the lift's watch
// of the party, the visit of fixed points).  Only the map objects' own
// files include it.
#ifndef GAME_MAPS_MAPOBJECTS_OBJECT_STEPS_H
#define GAME_MAPS_MAPOBJECTS_OBJECT_STEPS_H

#include <stdint.h>
#include "maps/mapobjects/map_objects.h"
#include "field/field_services.h"
#include "objects/shared_helpers.h"
#include "base/pads.h"
#include "base/party_records.h"
#include "party/party_update.h"
#include "base/globals.h"
#include "base/objects.h"
#include "base/object_helpers.h"

inline int32_t Units(int n) { return n * 4096; }
inline int WholeUnits(int32_t v) { return v >> 12; }

inline void Effect(ObjectRecord *r, int n, int times = 1)
{
    for (int i = 0; i < times; i++) {
        SpawnEffectNearListener(r, n, 0, -1);
    }
}

// Effect n `count` times with the timer word (+18) at `timer` for the
// spawns (children copy it), then back.
inline void EffectsWithTimer(ObjectRecord *r, int n, int count, int16_t timer)
{
    int16_t kept = r->busy;
    r->busy = timer;
    Effect(r, n, count);
    r->busy = kept;
}

inline void CameraShakeBy(ObjectRecord *r, int v) { SetViewOffsetNearListener(r, 999, v, 999); }
inline void ContactDamage(ObjectRecord *r, int percent) { DamagePartyOnContact(r, percent, 0, 0, 0); }
inline void EndRecord(ObjectRecord *r) { r->flags &= ~OBJ_ACTIVE; }

inline ObjectRecord *Leader() { return &PartyRecords[ControlledMember & 3]; }

// A pushed object's x or z velocity beyond 2 units a call.
inline bool MovedFast(const ObjectRecord *r) { return r->vx > 8192 || r->vx < -8192 || r->vz > 8192 || r->vz < -8192; }

// A place kept in the map's variable block: whole units x, y, z as signed
// 16-bit words, high byte first, from byte `at`.
inline int32_t SavedPlaceWord(int at, int n)
{
    return (int16_t)(FlagBlock[at + 2 * n] << 8 | FlagBlock[at + 2 * n + 1]);
}
inline void SavePlaceWord(int at, int n, int32_t v)
{
    FlagBlock[at + 2 * n] = (uint8_t)(v >> 8);
    FlagBlock[at + 2 * n + 1] = (uint8_t)v;
}
inline void SavePlace(const ObjectRecord *r, int at)
{
    SavePlaceWord(at, 0, WholeUnits(r->x));
    SavePlaceWord(at, 1, WholeUnits(r->y));
    SavePlaceWord(at, 2, WholeUnits(r->z));
}
inline void LoadSavedPlace(ObjectRecord *r, int at)
{
    r->x = Units(SavedPlaceWord(at, 0)), r->y = Units(SavedPlaceWord(at, 1)), r->z = Units(SavedPlaceWord(at, 2));
}

// The record's place, ground face, collision word and face words become
// the party's last safe position (a member falling off is put back there).
inline void KeepLastSafePosition(const ObjectRecord *r)
{
    LastSafePosition.x = r->x;
    LastSafePosition.y = r->y;
    LastSafePosition.z = r->z;
    LastSafePosition.face = r->face;
    LastSafePosition.collision = (uint16_t)r->collision;
    for (int i = 0; i < 4; i++) LastSafePosition.faceSlots[i] = r->faceSlots[i];
}

// The four face words emptied (their numbers kept), both floor words at
// the record's height and the faces under it found again.
void FindFacesUnder(ObjectRecord *r);

// A fading echo: map sound n at pitch 1024 with the five volumes in turn
// at echo counts 0, 3, 6, 9 and 12.  Words: echo count +152, counted here.
void FadingEcho(ObjectRecord *r, int n, const int16_t (&volumes)[5]);

// y grows by rsin(heading) shifted left by `shift` after the heading
// grows by `step` (4096 taken off above 4096): a bob whose size the shift
// sets.
void Bob(ObjectRecord *r, int16_t step, int shift);

// Four of effect n (A = 0-3, B = `b`) `distance` units along the heading
// turned by `turn` and `up` units higher; the record's place, heading,
// words and velocity restored.
void BurstOfFour(ObjectRecord *r, int n, int turn, int distance, int up, int b);

// Kind byte bit 4: members standing on the object take its velocity.
enum : uint8_t { KIND_GIVES_VELOCITY = 0x10 };
inline void GiveVelocity(ObjectRecord *r, bool on)
{
    r->itemTable = (uint8_t)(on ? r->itemTable | KIND_GIVES_VELOCITY : r->itemTable & ~KIND_GIVES_VELOCITY);
}

// The members standing on the record, and those over it within reach.
inline int StandingCount(const ObjectRecord *r) { return CountPartyOnObject(r, OBJ_GUARDING, OBJ_KNOCKED_OUT); }
inline int OverCount(const ObjectRecord *r) { return CountPartyOnObject(r, OBJ_MEMBER_OVER, OBJ_KNOCKED_OUT); }

// Where a record stood on the mesh before a move, put back when the move
// met a wall: place, floors, ground face, face words and the collision
// word's low half (its high bits are lost).
struct GroundSnapshot {
    int32_t x, y, z, floor, floor2;
    void *face;
    uint16_t collision;
    uint32_t faceSlots[4];
};
inline GroundSnapshot SnapshotGround(const ObjectRecord *r)
{
    GroundSnapshot s = {r->x, r->y, r->z, r->floorHeight, r->floor2Height, r->face, (uint16_t)r->collision, {}};
    for (int i = 0; i < 4; i++) s.faceSlots[i] = r->faceSlots[i];
    return s;
}
inline void PutGroundBack(ObjectRecord *r, const GroundSnapshot &s, bool withY)
{
    r->x = s.x, r->z = s.z;
    if (withY) r->y = s.y;
    r->floorHeight = s.floor, r->floor2Height = s.floor2;
    r->face = s.face;
    r->collision = s.collision;
    for (int i = 0; i < 4; i++) r->faceSlots[i] = s.faceSlots[i];
}

// Byte 2 of the four members' control records: lifts, springs and ferries
// clear it while they carry the party.
inline void ClearCarryBytes()
{
    for (MemberControlRecord &c : MemberControls) c.carry = 0;
}

// The bobbing platform of sets 1 and 2: bobs with its riders, a script
// sinks it (state 2, a faster fall each call) and raises it (state 5).
// Set 2's form squeezes the members it lands beside and can be made solid
// again (state 4).
struct BobbingForm {
    int bobDamage;        // contact damage while it bobs; 0 none
    int16_t sinkSpeed, sinkGain;
    bool squeezes;
};
void BobbingPlatform(ObjectRecord *r, const BobbingForm &form);

// Member `member` breaks the block: animation 6 while the world stands
// still (states 1 and 2), sample 8 at `pitch` at the end; state 3 then is
// the caller's.
void BreakBlockByMember(ObjectRecord *r, ObjectRecord *member, int pitch);

// Map sound n every `calls` calls, scaled to the range, the source hidden.
// Words: timer +18.
void PeriodicSound(ObjectRecord *r, int n, int calls, int pitch, int volume, int32_t range);

// A pushable block's sound: map sound 45 when it moved more than a unit in
// x or z this frame, then not for 20 calls.  Words: sound pause +18.
void PushSound(ObjectRecord *r);

// A lift's watch of the party: a member over it is put back onto it when
// it falls, else event script 1 runs for the lift; with the whole party in
// the box (bounds excluded, whole units) script 2 runs for the leader in
// state 0 (when `gate` allows), and an empty box turns state 250 into 0.
struct LiftBox {
    int x0, x1, z0, z1;
};
void WatchLiftBox(ObjectRecord *r, const LiftBox &box, bool gate);
// A sound every 10 calls (map sound 27 at pitch 512).  Words: counter +92.
void LiftSound(ObjectRecord *r);

// Map sound n plain every `calls` calls, the first at once.  Words: count
// +152 (0 at set-up).
void PlainSoundEvery(ObjectRecord *r, int calls, int n, int pitch, int volume);

// Fixed points an emitter visits (whole units), with up to two headings.
struct SprayPoint {
    int16_t x, y, z;
    int16_t headings[2];
    uint8_t headingCount;
};
// The record moved to each point in turn with each heading, effect n spawned
// there, `atPoint` called (when given) once the point's effects are out;
// the record's place and heading restored.
void SprayAtPoints(ObjectRecord *r, const SprayPoint *points, int count, int n, void (*atPoint)(ObjectRecord *r));

// A vehicle's speed step (party_vehicle.cpp): in sections first-last (the
// section counter +22) on frames whose counter (+16) `every` divides, V
// changes by step, held at the limit; `stage5` rules only in the course's
// stage 5.
struct VehicleSpeedRule {
    uint16_t first, last;
    int8_t step;
    uint8_t every;
    int16_t limit;
    bool stage5;
};
void ApplyVehicleSpeedRules(VehicleState &v, const ObjectRecord *r, const VehicleSpeedRule *rules, int count);

// A shake dying away: t turns sign and moves one step toward 0 (10 gives
// -9, 8, -7 ... 0), the view is shaken by it; true once it is 0.
inline bool DyingShake(ObjectRecord *r, int16_t &t)
{
    t = (int16_t)(t > 0 ? -t + 1 : t < 0 ? -t - 1 : 0);
    CameraShakeBy(r, t);
    return t == 0;
}

// The record k ahead, or a scratch record that takes the moves of one the
// array does not have (RecordAhead reports it).
inline ObjectRecord *RecordAheadOrScratch(ObjectRecord *r, int k)
{
    static ObjectRecord scratch;
    ObjectRecord *p = RecordAhead(r, k);
    return p == &NullObjectRecord ? &scratch : p;
}

// True on every `calls`-th call, the count kept in the word given.
inline bool EveryCalls(int16_t &count, int calls)
{
    if (++count < calls) return false;
    count = 0;
    return true;
}

// The state as a call count that starts over: the count this call acts
// on; the state then counts on, or returns to 0 after `last`.
inline int CountCycleCall(ObjectRecord *r, int last = 80)
{
    int call = r->state;
    r->state = (int16_t)(call >= last ? 0 : call + 1);
    return call;
}

// The velocity cleared; false while the idle marker is set (until the
// record is touched or stood on).
inline bool ClearedAndTouched(ObjectRecord *r)
{
    ClearObjectVelocity(r);
    return !(r->flags & OBJ_KNOCKED_OUT);
}

// The set-up of a record that turns from its rest angle: state 1, speed
// (+18) 0, A the rest angle (rotation z).
inline void StartFromRest(ObjectRecord *r)
{
    r->state = 1;
    r->busy = 0;
    r->work20 = r->rotZ;
}

#endif
