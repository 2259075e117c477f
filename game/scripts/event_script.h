// Event scripts: the byte-coded scripts of the map block (slot 0x8C) that
// map entry and exit, trigger zones, map objects and the two per-map
// script lists run for an object.
#ifndef GAME_SCRIPTS_EVENT_SCRIPT_H
#define GAME_SCRIPTS_EVENT_SCRIPT_H

#include <stdint.h>
#include "base/data_block.h"
#include "base/object_record.h"
#include "field/field.h"

// Script numbers 0xFFFF and above do nothing.
void RunEventScript(DataBlock *map, ObjectRecord *object, int32_t script);
void RunEventScriptNow(DataBlock *map, ObjectRecord *object, int32_t script);

// A count byte and up to 31 script numbers each; the map load gives each
// list the map descriptor's list (or leaves it empty).
enum { SCRIPT_LIST_ENTRIES = 31 };
extern uint8_t PendingScriptList[1 + SCRIPT_LIST_ENTRIES];
extern uint8_t FrameScriptList[1 + SCRIPT_LIST_ENTRIES];
void RunScriptList(DataBlock *map, ObjectRecord *object, uint8_t *list);
void RunPendingScripts(DataBlock *map);
void RunFrameScripts(DataBlock *map);

#endif
