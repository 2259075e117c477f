// The three object pools of field play: the spawners every behaviour calls,
// the per-frame updates the field loop calls, slot reservation and the
// ending routine of types without a behaviour.
#ifndef GAME_OBJECTS_POOLS_H
#define GAME_OBJECTS_POOLS_H

#include <stdint.h>
#include "core/object_record.h"
#include "core/objects.h"

// Each answers 1, or 0 (and changes nothing) when its pool is full.  The
// child is a copy of the parent; a palette column below 0 keeps the
// parent's.  Pools 1 and 2 spawn at the parent's position, pool 3 at the
// three 20.12 coordinates given.
int32_t SpawnPool1Object(ObjectRecord *parent, int32_t type, int32_t paletteRow, int32_t paletteColumn);
int32_t SpawnPool2Object(ObjectRecord *parent, int32_t type, int32_t paletteRow, int32_t paletteColumn);
int32_t SpawnPool3Object(ObjectRecord *parent, const int32_t position[3], SpriteDescriptor *sprites, int32_t type,
                         int32_t paletteRow, int32_t paletteColumn);

// 1 when n slots are free; the n slot numbers handed out next are then
// sorted ascending in the list, from the entry the in-use count indexes.
int32_t ReservePoolSlots(uint8_t *list, int32_t n);

// Types 0-191 through the pool's GlobalPoolTypeTable, 192-255 through live
// table E, F or G.  Pools 2 and 3 link their records into the enemy grid.
void UpdatePool1();
void UpdatePool2();
void UpdatePool3();

// Every record of the three pools ended and every slot free (the map load).
void ResetPools();

// Ends the record: 0 into its whole flags word.
void EndPoolObject(ObjectRecord *record);
// An empty routine for table slots (NullObjectHandler's twin by address).
void NullTableEntry(ObjectRecord *record);

// The pool a record belongs to (1-3), 0 for a record of no pool.
int PoolOf(const ObjectRecord *record);

// One routine per type 0-191 of each pool; never a null entry.
enum { GLOBAL_POOL_TYPES = 192 };
extern const ObjectRoutine *const GlobalPoolTypeTable1;
extern const ObjectRoutine *const GlobalPoolTypeTable2;
extern const ObjectRoutine *const GlobalPoolTypeTable3;
// Stands for the behaviours not built yet: ends the record as EndPoolObject
// does and traces its pool and type.
void LaterPoolBehaviour(ObjectRecord *record);

#endif
