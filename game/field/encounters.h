// Random encounters: the map's encounter table and the countdown test of the
// world update.
#ifndef GAME_FIELD_ENCOUNTERS_H
#define GAME_FIELD_ENCOUNTERS_H

#include <stdint.h>

// The map block's encounter table: rows of 8 enemy-group numbers, named by
// the map descriptor's encounter row.
enum : uint32_t { SLOT_ENCOUNTERS = 0x50 };
enum { ENCOUNTER_ROW_BYTES = 8 };

void TryRandomEncounter();

#endif
