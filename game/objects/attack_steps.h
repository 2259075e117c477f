// What the attack spells and their emitters share: the kind bits an enemy
// is chosen by, distances in whole units, the line of sight walked from a
// record toward another in four collision steps with the record's place
// and collision fields put back after, and the small grey fades, scales
// and plain sounds of their pieces.
#ifndef GAME_OBJECTS_ATTACK_STEPS_H
#define GAME_OBJECTS_ATTACK_STEPS_H

#include <stdint.h>
#include "base/object_record.h"

enum : uint32_t {
    SIGHT_BLOCKED = 0x8800u,      // a collision word with any of these: the line is blocked
    OPPONENT_GONE = 0x40002000u,  // dead or hidden, protected: never chosen
};

// The kind bits of an enemy: its combat record's resistance word.
uint32_t EnemyKindBits(const ObjectRecord *enemy);
// Integer square root of the squared unit differences (saturated far away).
int32_t UnitDistance(const ObjectRecord *a, const ObjectRecord *b);
// An active enemy, not dead, hidden or protected, with any of the kind bits.
bool EnemyOfKind(const ObjectRecord *enemy, uint32_t kinds);

// The place and collision fields a sight walk changes.
struct SavedPlace {
    int32_t x, y, z, floorHeight, floor2Height;
    void *face;
    uint32_t faceSlots[4], collision;
};
void SavePlace(const ObjectRecord *record, SavedPlace *saved);
void RestorePlace(ObjectRecord *record, const SavedPlace *saved);
// Moves the record four times by a quarter of the way to the other (20.12),
// resolving the ground collision after each; true when no collision word
// left has any of SIGHT_BLOCKED.  The caller saves and restores.
bool WalkSightLine(ObjectRecord *record, const ObjectRecord *other);

// A spell record's opening: EndIfDeadOrHidden, and in its first call the
// target choice (mode 0), state 1 and frame counter (work22) 0; true then.
bool OpenSpellRecord(ObjectRecord *record);

// Colour + n on each channel (clamped).
void AddGrey(ObjectRecord *record, int n);
// Colour - n; the record ends (true) once red is 0.
bool DimAndEnd(ObjectRecord *record, int n);
void SetAllScales(ObjectRecord *record, int32_t scale);
// A sound that is not placed, at volume 4096 (the spell records' sounds).
void PlainSound(int sample, int pitch);

#endif
