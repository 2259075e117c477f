// The generated CD's field map (area 2, map 1) loaded as the field state
// loads it, with one class-1 member (19 units a frame), alive and with MP
// (the status tick runs), controlled by pad 0 in the control mode given.
#ifndef GAME_TESTING_GENERATED_FIELD_H
#define GAME_TESTING_GENERATED_FIELD_H

#include "base/archive.h"
#include "field/collision.h"
#include "base/globals.h"
#include "base/data_block.h"
#include "scripts/event_scripts.h"
#include "field/field.h"
#include "base/objects.h"
#include "base/pads.h"
#include "base/party_records.h"
#include "drawing/textures.h"
#include "maps/map_load.h"
#include "scripts/trigger_zones.h"
#include <string.h>

// Forgets what an earlier test loaded (bank, mesh, zones, field flags, the
// party and the script variables), so the next load starts as a new game.
inline void ForgetLoadedField()
{
    BaseBankBuffer = nullptr;
    CollisionMesh = nullptr;
    ActiveZoneLists[0] = 0;
    FieldFlags = 0;
    memset(PartyRecords, 0, sizeof PartyRecords);
    memset(FlagBlock, 0, sizeof FlagBlock);
    memset(TempBlock, 0, sizeof TempBlock);
}

// Any map of the generated CD (the field map is area 2, map 1; every other
// area's maps are one small map), loaded the same way, entered through
// the entry point given.
inline void LoadGeneratedMap(int area, int map, uint8_t controlMode, int entryPoint = 0)
{
    LoadBaseData();
    StateDataEntry = (const ArchiveEntry *)ListAddress(SystemBlock(), SLOT_ENTRIES, STATE_FIELD, 4);
    LoadStateData();
    CurrentArea = area;
    LoadArea();
    CurrentMap = map;
    CurrentEntryPoint = entryPoint;
    LoadedMap = -1;
    FieldExitCode = EXIT_CHANGE_MAP;
    ExitMember = 0;
    PartySize = 1;
    PartyRecords[0].type = PARTY_OBJECT_TYPE;
    CombatRecord &record = MemberBlockRecord(0)->combat;
    record.classByte = 1;
    record.maxHp = record.hp = 100;
    record.maxMp = record.mp = 10;
    ((uint8_t *)MemberBlockRecord(0))[0x2B7] = controlMode;
    LoadMap();
    MemberControls[0].padNumber = 0;
    PadEvents[0].flags = PAD_PRESENT;
}

inline void LoadGeneratedFieldMap(uint8_t controlMode) { LoadGeneratedMap(2, 1, controlMode); }

#endif
