// Map objects placed from the map data, the map's model lists, and the
// faults of map data that the map objects and effects met.
#ifndef GAME_FIELD_MAP_PLACEMENT_H
#define GAME_FIELD_MAP_PLACEMENT_H

#include <stdint.h>
#include "field/field.h"

// Places map-object group n of the map block (255 or past the list: none).
void SpawnMapObjectGroup(int group);
// Places the entries up to the kind of -1 behind the map objects placed so
// far (as many as fit), standing on the floor under them.
void PlaceMapObjects(const MapObjectEntry *entries);

// An index map data gives that lies outside its table reads 0 (or the
// NullObjectRecord), skips its write, and is reported once per kind.
void ReportMapObjectFault(const char *what);
int32_t MapObjectFaultCount(const char *what);   // reports of that kind so far (0 or 1)
void ClearMapObjectFaults();

#endif
