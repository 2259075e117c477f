// Small routines the whole game core and the behaviour code share: freezing
// the world, the standard motion step, party queries, the merged party flag
// block and an enemy's view of its quarry.
#ifndef GAME_BASE_OBJECT_HELPERS_H
#define GAME_BASE_OBJECT_HELPERS_H

#include <stdint.h>
#include "base/object_record.h"

// Sets (clears) OBJ_FROZEN on the party records below the party size and on
// every record of the other lists, and FIELD_WORLD_FROZEN.
void FreezeAllObjects();
void UnfreezeAllObjects();

// Position += velocity; x and z velocity lose 1/8 + 1/256; y velocity loses
// 1/256 and gains the gravity word less 1/256 of it, downward.
void ApplyObjectMotion(ObjectRecord *object);

// Party members below the party size standing on the object whose flags
// have a bit of maskA and none of maskB.
int CountPartyOnObject(const ObjectRecord *object, uint32_t maskA, uint32_t maskB);
// A party record that is active and neither knocked out nor pinned.
bool IsLivingMember(const ObjectRecord *record);

// SystemFlagBlock = OR of the flag blocks of the members below the party size.
void MergePartyFlags();

// Point n (three s16) of the enemy's 96-byte kind record in the loaded map.
int16_t *GetEnemyKindPoint(const ObjectRecord *enemy, int n);

// What an enemy sees of its quarry (its parent, a party member): pressure
// 0-64, distance in units, angle relative to its heading, speed multiplier
// (4096 = normal) and its combat status bits.
void GetTargetVector(const ObjectRecord *enemy, int32_t *pressure, int32_t *distance, int32_t *angle,
                     int32_t *speedMultiplier, uint32_t *status);

// Console sound attributes and CD audio back to their start (empty entries
// on this platform; the title and new-game screens call it).
void ResetCdAudio();

void CopyWords(const uint32_t *source, uint32_t *destination, int n);

#endif
