// The three object pools of field play: the spawners every behaviour calls,
// slot reservation, the reset and the ending routine of types without a
// behaviour.  The updates that run the behaviours are objects/pool_types.h's.
#ifndef GAME_BASE_POOLS_H
#define GAME_BASE_POOLS_H

#include <stdint.h>
#include "base/object_record.h"
#include "base/objects.h"

// Each answers 1, or 0 (and changes nothing) when its pool is full.  The
// child is a copy of the parent; a palette column below 0 keeps the
// parent's.  Pools 1 and 2 spawn at the parent's position, pool 3 at the
// three 20.12 coordinates given.
int32_t SpawnPool1Object(ObjectRecord *parent, int32_t type, int32_t paletteRow, int32_t paletteColumn);
int32_t SpawnPool2Object(ObjectRecord *parent, int32_t type, int32_t paletteRow, int32_t paletteColumn);
int32_t SpawnPool3Object(ObjectRecord *parent, const int32_t position[3], SpriteDescriptor *sprites, int32_t type,
                         int32_t paletteRow, int32_t paletteColumn);

// A pool-1 object spawned for the record with its animation and frame words
// set for the spawn only (the spawn-parameter word is restored as well).
int32_t SpawnWithWords(ObjectRecord *record, int32_t type, int16_t animation, int16_t frame);

// 1 when n slots are free; the n slot numbers handed out next are then
// sorted ascending in the list, from the entry the in-use count indexes.
int32_t ReservePoolSlots(uint8_t *list, int32_t n);

// Every record of the three pools ended and every slot free (the map load).
void ResetPools();

// Ends the record: 0 into its whole flags word.
void EndPoolObject(ObjectRecord *record);
// An empty routine for table slots (NullObjectHandler's twin by address).
void NullTableEntry(ObjectRecord *record);

// One mark per slot taken by a spawn, so that the update gives back the slot
// of a record another routine ended before its own turn (the list alone
// cannot tell such a record from a free one, and its slot would stay taken
// until the map load).
extern uint8_t Pool1Taken[POOL1_CAPACITY];
extern uint8_t Pool2Taken[POOL2_CAPACITY];
extern uint8_t Pool3Taken[POOL3_CAPACITY];

// The pool a record belongs to (1-3), 0 for a record of no pool.
int PoolOf(const ObjectRecord *record);

#endif
