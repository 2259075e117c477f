// The behaviour tables: for each of the 28 map sets the routines of its
// enemies (table A), map objects (B), script call-outs (C), hooks (D) and
// pool types 192-255 (E, F, G), the default block, the live copies that all
// dispatch uses, and the per-area hooks.  A code module's read switches the
// live tables (base/module_switch.h); the map sets place the behaviours in
// them (maps/map_sets.h).
#ifndef GAME_BASE_BEHAVIOUR_TABLES_H
#define GAME_BASE_BEHAVIOUR_TABLES_H

#include <stdint.h>
#include "base/object_record.h"
#include "base/objects.h"
#include "base/pads.h"

enum { MAP_SETS = 28, DEFAULT_MAP_SET = 255, MAP_INDEXES = 176 };
enum { ENEMY_TYPES = 32, MAP_TABLE_ENTRIES = 64, SET0_CALL_OUTS = 72 };
enum { MAP_BLOCK_ENEMY_GROUPS = 0x34 };

// A map script call-out: the script's object and a 16-bit argument; the
// answer becomes the script's result word.
typedef int32_t (*CallOut)(ObjectRecord *object, int32_t argument);
// A map hook (table D): D[0] after the map load and D[8] each world update
// run with nothing; D[10] draws the paused picture; D[32] is the floor hook
// (the member).  Returns the packet position.
typedef uint8_t *(*MapHook)(uint32_t *table, uint8_t *packet, ObjectRecord *object, PadEventRecord *pad);
typedef void (*AreaHook)();

struct MapSetTables {
    ObjectRoutine enemies[ENEMY_TYPES];             // A
    ObjectRoutine mapObjects[MAP_TABLE_ENTRIES];    // B
    CallOut callOuts[SET0_CALL_OUTS];               // C: set 0 has 72, the others 64
    MapHook hooks[MAP_TABLE_ENTRIES];               // D
    ObjectRoutine pool1[MAP_TABLE_ENTRIES];         // E
    ObjectRoutine pool2[MAP_TABLE_ENTRIES];         // F
    ObjectRoutine pool3[MAP_TABLE_ENTRIES];         // G
};
enum { HOOK_MAP_LOADED = 0, HOOK_WORLD_UPDATE = 8, HOOK_PAUSED = 10, HOOK_FLOOR = 32, HOOK_GROUND = 63 };

// The map sets' tables (filled with the empty routines until behaviours are
// placed in them), the default block whose every entry is MapError, and
// the live copies all dispatch uses.
extern MapSetTables MapSets[MAP_SETS];
extern MapSetTables DefaultMapSet;
extern MapSetTables MapHandlerTables;
// Map set of (area x 16 + map); DEFAULT_MAP_SET for pairs no set names.
extern const uint8_t MapSetIndex[MAP_INDEXES];
int MapSetOf(int area, int map);
// The empty call-out (answers 0) and hook (returns the packet as it is).
int32_t EmptyCallOut(ObjectRecord *object, int32_t argument);
uint8_t *EmptyHook(uint32_t *table, uint8_t *packet, ObjectRecord *object, PadEventRecord *pad);

// Hook 63 settles a record against the map's faces after a move (in map
// set 6 the raft's face tracking; empty elsewhere).  Its arguments are the
// record, its position before the move and a face mask: RunGroundHook
// hands the position as the hook's table argument and the mask as its
// packet argument.
inline void RunGroundHook(ObjectRecord *record, const int32_t start[3], uint32_t mask)
{
    MapHandlerTables.hooks[HOOK_GROUND]((uint32_t *)(uintptr_t)start, (uint8_t *)(uintptr_t)mask, record, nullptr);
}

// Per area 32 hooks; slot 8 runs after an area change.
enum { AREA_HOOKS = 32, HOOK_AREA_ENTRY = 8 };
extern AreaHook AreaHookTables[11][AREA_HOOKS];
extern AreaHook LiveAreaHooks[AREA_HOOKS];

// Sets the map-error status to 2; returns 6.
extern int32_t MapErrorStatus;
int32_t MapError();

// The live tables from the current area's hooks, and from the current
// map's set (the default block for a pair no set names).
void SwitchAreaHooks();
void SwitchMapSetTables();

#endif
