// Code modules: the console data named a code module for each game state,
// area and map.  On the PC the routines are all in the program, and reading
// a module switches the routine tables instead.
#ifndef GAME_BASE_MODULE_SWITCH_H
#define GAME_BASE_MODULE_SWITCH_H

#include <stdint.h>

// 1 when the destination is a code-module number (nothing is to be read),
// 0 otherwise.  Every call but the state module's resets NullObjectRecord.
int32_t SwitchMapHandlers(uint8_t *destination);

// What the area and map modules switch: the area's hook table and the map
// set's routine tables.  The field state's map sets fill them in.
void SwitchAreaHooks();
void SwitchMapSetTables();

// The map-object modules that keep static values reset them at every
// map-set switch, whatever the map set.
enum { MAP_OBJECT_MODULE_RESETS = 11 };
typedef void (*ModuleReset)();
extern ModuleReset MapObjectModuleResets[MAP_OBJECT_MODULE_RESETS];

#endif
