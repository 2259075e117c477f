// Table B of the map sets and the module resets every map-set switch runs.
#include "maps/mapobjects/map_objects.h"
#include "field/field.h"
#include "base/module_switch.h"

// Sets 5 and 6 have their own swing door, with a message when it closes.
enum { MESSAGE_SWING_DOOR_TYPE = 17 };

static void FillDoorSlots(ObjectRoutine *table, int set)
{
    for (int type = 0; type < MAP_TABLE_ENTRIES; type++) {
        table[type] = RisingDoor;   // an unused type behaves as a rising door
    }
    table[2] = table[3] = SwingDoor;
    table[4] = table[5] = SlidingDoor;
    table[6] = table[7] = DoorNotice;
    if (set == 5 || set == 6) {
        table[MESSAGE_SWING_DOOR_TYPE] = MessageSwingDoor;
    }
}

// The modules' own state returns to its start values: empty until a map
// set's objects keep state.
void ResetMapSet0Objects() {}
void ResetMapSet8Objects() {}
void ResetMapSet9Objects() {}
void ResetMapSet10Objects() {}
void ResetMapSet12Objects() {}
void ResetMapSet19Objects() {}
void ResetMapSet20Objects() {}
void ResetMapSet21Objects() {}
void ResetMapSet22Objects() {}
void ResetMapSet24Objects() {}
void ResetMapSet25Objects() {}

static const ModuleReset ResetsInOrder[MAP_OBJECT_MODULE_RESETS] = {
    ResetMapSet0Objects,  ResetMapSet8Objects,  ResetMapSet9Objects,  ResetMapSet10Objects,
    ResetMapSet12Objects, ResetMapSet19Objects, ResetMapSet20Objects, ResetMapSet21Objects,
    ResetMapSet22Objects, ResetMapSet24Objects, ResetMapSet25Objects,
};

void PlaceMapObjectRoutines()
{
    for (int set = 0; set < MAP_SETS; set++) {
        FillDoorSlots(MapSets[set].mapObjects, set);
    }
    for (int i = 0; i < MAP_OBJECT_MODULE_RESETS; i++) {
        MapObjectModuleResets[i] = ResetsInOrder[i];
    }
}
