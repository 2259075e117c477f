// The pools' behaviours by type: the global type tables (types 0-191 mean
// the same behaviour in every map) and the per-frame updates that run them.
#ifndef GAME_OBJECTS_POOL_TYPES_H
#define GAME_OBJECTS_POOL_TYPES_H

#include "base/object_record.h"
#include "base/objects.h"

// Types 0-191 through the pool's GlobalPoolTypeTable, 192-255 through live
// table E, F or G.  Pools 2 and 3 link their records into the enemy grid.
void UpdatePool1();
void UpdatePool2();
void UpdatePool3();

// One routine per type 0-191 of each pool; never a null entry.
enum { GLOBAL_POOL_TYPES = 192 };
extern const ObjectRoutine *const GlobalPoolTypeTable1;
extern const ObjectRoutine *const GlobalPoolTypeTable2;
extern const ObjectRoutine *const GlobalPoolTypeTable3;

#endif
