// The steps every spell effect shares: the small moves, easings and fades
// its rows are written in, the spell hit, the held-button upkeep, the
// finishing protocol, target marking, the sound-cue lists, the spell
// record's target choice and end, the hit wrappers and the start of a
// spell from a caster.
//
// Fields as the spell effects use them: state (+16) counts calls unless a
// routine says otherwise; busy (+18), work20 and work22 are per-routine
// sizes, angles, radii and counters; work68-work76 an offset or a point;
// vx-vz (+80) a velocity, an origin or a scale to reach; work92 a speed;
// parent (+108), link (+112, the anchor), owner (+116, in whose name the
// chain hits) and stoodOn (+120, the target) the links; a missing link
// reads NullObjectRecord.
#ifndef GAME_OBJECTS_SPELL_STEPS_H
#define GAME_OBJECTS_SPELL_STEPS_H

#include <stdint.h>
#include "base/object_record.h"
#include "base/objects.h"
#include "platform/sound.h"

enum : uint32_t {
    SPELL_FINISHING = 0x2000000u,     // the finishing flag: wind down and end
    SPELL_SECOND_STAGE = 0x1000000u,  // a second stage, where a routine says so
    SPELL_DROPPED = 0x50000000u,      // dead or hidden, or pinned: a pursued target let go
};

// --- Links and the notation -------------------------------------------------------------------
// The record linked, or NullObjectRecord for a null link.
inline ObjectRecord *Linked(ObjectRecord *link) { return link ? link : &NullObjectRecord; }

// d whole units along angle a (x by sin, z by cos).
void MoveAlong(ObjectRecord *record, int32_t units, int32_t angle);
// Half of the body height, 20.12: (GetActorHeight AND NOT 1) x 2048.
int32_t HalfHeight(const ObjectRecord *record);
// The record's position with its half height added to y.
void ChestOf(const ObjectRecord *record, int32_t out[3]);
// Position := the other's, plus units on y.
void FollowAbove(ObjectRecord *record, const ObjectRecord *followed, int32_t units);
// Position := the target's (+120) x and z on its floor.
inline void FollowTargetFloor(ObjectRecord *record)
{
    const ObjectRecord *target = Linked(record->stoodOn);
    record->x = target->x, record->y = target->floorHeight, record->z = target->z;
}

// v + ((t - v) >> k) and v - (v >> k), arithmetic shifts; callers keep
// 16-bit fields 16-bit.
inline int32_t Approach(int32_t value, int32_t target, int shift) { return value + ((target - value) >> shift); }
inline int32_t Shrink(int32_t value, int shift) { return value - (value >> shift); }
// The shorter way round by (difference >> k).
int32_t TurnToward(int32_t angle, int32_t target, int shift);

// The four bytes +56 to +59 as one word.
uint32_t ColourWord(const ObjectRecord *record);
void SetColourWord(ObjectRecord *record, uint32_t word);
// The word less n x 0x010101.
void FadeBy(ObjectRecord *record, int n);
// The same; the record ends (true) when the word was n x 0x010101 before.
bool FadeAndEnd(ObjectRecord *record, int n);
// n x 0x010101 more while the word is below L x 0x010101.
void BrightenUpTo(ObjectRecord *record, int n, int limit);

// d = RotateByAngles(yaw, pitch, step); each velocity word v := (v + d) -
// ((v + d) >> 3); the position moves by it (a steady 7 x step a frame).
void SteerToward(ObjectRecord *record, int32_t yaw, int32_t pitch, int32_t step);
// ResolveGroundCollision with y put back: only x and z are corrected.
void CollisionStep(ObjectRecord *record);
// Onto the floor (+96) when at or below it; the collision word 0x800.
void GroundClamp(ObjectRecord *record);
// The collision word: AND 0x8802 (blocked); (>> 8) AND 0xA0, or AND 0x802
// clear (clear).
bool Blocked(const ObjectRecord *record);
bool Clear(const ObjectRecord *record);
// Ends the record (0 into its flags).
void EndRecord(ObjectRecord *record);

// --- Hits, upkeep and the finishing protocol --------------------------------------------------
// The spell's damage in the owner's name with the record's table and entry
// (pair 0 or 1), a push (none when push is 0), the hit timer and the hit
// flag on the target.
void ApplySpellHit(ObjectRecord *record, ObjectRecord *target, int32_t pushAngle, int32_t push, int16_t timer,
                   int32_t pair);
// Once a frame for a held-button caster: a party-side record finishes when
// its member lets go of the action buttons, or pays cost MP at each period
// of FieldFrameCounter (finishing at 0); any other record finishes at
// state enemyFrames; both when the owner is disabled.
void ChannelUpkeep(ObjectRecord *record, int32_t cost, int32_t period, int32_t enemyFrames);
// Whether party member n holds one of its action buttons (word 0x1FC4 of
// its block) on the pad its control record names (none past the pad
// records).
bool HoldsActionButtons(int member);
// At a multiple of period of FieldFrameCounter, member n pays cost MP;
// false when it had less (its MP is then 0).  Cost or period 0 pays nothing.
bool PayUpkeepMp(int member, int32_t cost, int32_t period);
inline bool IsFinishing(const ObjectRecord *record) { return (record->flags & SPELL_FINISHING) != 0; }
inline void SetFinishing(ObjectRecord *record) { record->flags |= SPELL_FINISHING; }
// flags OR (parent flags AND mask): children of a lasting parent take its
// finishing flag (and, where a routine says so, its second stage).
void CopyParentFlags(ObjectRecord *record, uint32_t mask);

// A pursuer writes itself into its opponent's owner word (the searches then
// skip it) and 0 when it lets go; a target with any of SPELL_DROPPED is let go.
inline void MarkTarget(ObjectRecord *record, ObjectRecord *target) { target->owner = record; }
inline void ReleaseTarget(ObjectRecord *target) { target->owner = nullptr; }
inline bool TargetDropped(const ObjectRecord *target) { return (target->flags & SPELL_DROPPED) != 0; }

// Cue lists 1 to 8 (null for another number), played by QueueSoundCue.
const SoundCue *SpellCueList(int n);

// --- The spell record's own steps -------------------------------------------------------------
// Target := owner, then the nearest ally in the owner's reach (mode 0), or
// with the dead party records made findable for the search (mode 1); null
// without an owner.  Answers the target stored.
ObjectRecord *ChooseSpellTarget(ObjectRecord *record, int mode);
// The ambient request's mode 0, and the record's active bit cleared.
void EndSpellEffect(ObjectRecord *record);
// A record marked dead or hidden loses its active bit (its step goes on).
void EndIfDeadOrHidden(ObjectRecord *record);
int CountActivePool3Objects();
// 1 when the target is inactive, pinned, hit this frame, busy or in its
// hit timer; else ReviveTarget's answer made 0 or 1.
int32_t ReviveWrapper(ObjectRecord *caster, ObjectRecord *target, int32_t argument);
// The hit pre-check, then status effect n (the status effect table's
// numbering, SpellWrapper below): 1 when refused or when the effect
// answered non-zero, else 0.  Map effects use it too.
int32_t HitWrapper(int effect, ObjectRecord *attacker, ObjectRecord *target, int32_t argument);
// The status effects the spell records' wrappers call.
enum SpellWrapper {
    WRAP_APPLY_STATUS_BIT25 = 1,
    WRAP_APPLY_STATUS_BIT26 = 2,
    WRAP_APPLY_STATUS_BIT12 = 17,
    WRAP_APPLY_STATUS_BIT18 = 23,
    WRAP_APPLY_STATUS_BIT24 = 33,
    WRAP_CURE_STATUS_BIT00 = 34,
    WRAP_CURE_STATUS_BIT02 = 35,
    WRAP_CURE_STATUS_BIT01 = 36,
    WRAP_CURE_STATUS_BITS03_09 = 37,
    WRAP_CURE_STATUS_BIT08 = 38,
    WRAP_CURE_STATUS_BIT04 = 39,
    WRAP_CURE_STATUS_BIT05 = 40,
    WRAP_CURE_ALL_STATUS = 41,
    WRAP_CLEAR_STACK_COUNTER = 42,
    WRAP_HEAL_TARGET = 43,
    WRAP_HEAL_SHARED = 44,
    WRAP_HEAL_FULL = 45,
    WRAP_REVIVE_TARGET = 46,
};
// A ConvergingSpark (pool-2 type 112) on the anchor: the record's model,
// palette, link, offset (80 units up), heading 1024 + r%1024, pitch r%4096,
// angle step, radius 200 and scale written into it first (and kept).
void SpawnConvergingSpark(ObjectRecord *record, ObjectRecord *anchor, int paletteColumn, int paletteRow);

// (A spell started from a caster without an item record: StartSpellRecord,
// party/combat.h.)

#endif
