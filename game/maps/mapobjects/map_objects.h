// Map objects: the routines of table B (the doors every map set shares),
// the helpers map objects and effects call, the module resets run at every
// map-set switch, and bounds-checked access to what map data indexes.
#ifndef GAME_MAPS_MAPOBJECTS_MAP_OBJECTS_H
#define GAME_MAPS_MAPOBJECTS_MAP_OBJECTS_H

#include <stdint.h>
#include "base/object_record.h"
#include "field/field_services.h"
#include "field/map_placement.h"

// --- Tables and module resets (object_tables.cpp) -------------------------------------------
// Table B of every map set: the door types in slots 2-7, MessageSwingDoor
// in slot 17 of sets 5 and 6, RisingDoor everywhere else; and the module
// resets in their order.  Run once before the first map-set switch.
void PlaceMapObjectRoutines();

// Module resets of the map sets that keep state (0, 8, 9, 10, 12, 19, 20,
// 21, 22, 24, 25, in that order).
void ResetMapSet0Objects();
void ResetMapSet8Objects();
void ResetMapSet9Objects();
void ResetMapSet10Objects();
void ResetMapSet12Objects();
void ResetMapSet19Objects();
void ResetMapSet20Objects();
void ResetMapSet21Objects();
void ResetMapSet22Objects();
void ResetMapSet24Objects();
void ResetMapSet25Objects();

// --- Checked access (map_object_access.cpp) -------------------------------------------------
// An index map data gives that lies outside its table reads 0 (or the
// NullObjectRecord), skips its write, and is reported once per kind.
// (ReportMapObjectFault, field/map_placement.h.)

enum { MAP_BITS = 512 };
int MapBit(int n);                      // bit n mod 8 of byte n / 8 of the map's variable block
void SetMapBit(int n, int on);
// The map object k records after (k < 0: before) the record.
ObjectRecord *RecordAhead(ObjectRecord *record, int k);
// Placement word A as an index of an 8-entry table; -1 outside it.
int WordAIndex(const ObjectRecord *record);
// Party record 0-3; the NullObjectRecord for any other index.
ObjectRecord *PartyMemberAt(int index);

// --- Placement write-back (placement_write_back.cpp) -----------------------------------------
struct MapObjectEntry;
// Entry `index` of the loaded map's placement group `group`; null for a
// group the map lacks or an index at or past the group's end.
MapObjectEntry *PlacementEntry(int group, int index);
// The record's place in whole units (and its heading when asked) written
// into that entry, -1 into the entry's four words at 16-22; nothing for an
// entry PlacementEntry does not find.
void WritePlacementBack(const ObjectRecord *record, int group, int index, int withHeading);

// --- Helpers (map_object_helpers.cpp) ------------------------------------------------------
// (The sounds and effects near the listener: field/field_services.h.)
int FirstLivingPartyMember();
int CountLivingPartyMembers();
uint32_t DamagePartyOnContact(ObjectRecord *record, int percent, int selector, int kind, int hitTimer);
void AddObjectVelocity(ObjectRecord *record, int32_t dx, int32_t dy, int32_t dz);
void ClearObjectVelocity(ObjectRecord *record);
int32_t UpdatePushableObject(ObjectRecord *record, uint32_t stopMask);

// Entry n of the map's sound table, played near the listener at pitch 1024
// and volume 4096; nothing for a sound the table does not have.
void PlayMapSound(ObjectRecord *record, int n);
// Map text or state text n in the field's message window.
void StartMapText(int n, ObjectRecord *speaker);
void StartStateText(int n, ObjectRecord *speaker);

// --- The door machine (doors.cpp, door_types.cpp) ------------------------------------------
int UpdateDoorCommon(ObjectRecord *record, int openSound, int closeSound);
int UpdateRoomExit(ObjectRecord *record, int openSound, int closeSound);
void RisingDoor(ObjectRecord *record);
void SwingDoor(ObjectRecord *record);
void SlidingDoor(ObjectRecord *record);
void DoorNotice(ObjectRecord *record);
void MessageSwingDoor(ObjectRecord *record);

// The door module's shared state: set before use, no reset.
struct DoorView {
    int16_t angles[3];
    int32_t eye[3];
    int32_t focus[3];
};
extern uint8_t RoomExitFlag;
extern uint8_t SavedEnemyFreezes[4];
extern DoorView DoorViewRecords;
extern int32_t SavedCameraMode;

#endif
