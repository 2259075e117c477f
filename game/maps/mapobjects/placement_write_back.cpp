// Objects that must be found where they were left when the party comes back
// (a raft, a floating block) write their place into their own placement
// entry of the loaded map's data, which the next placement of the group
// reads.  The group and entry numbers come from the object's words, so they
// are checked against the map's group table and the group's end marker.
#include <string.h>
#include "maps/mapobjects/map_objects.h"
#include "scripts/event_scripts.h"
#include "field/field.h"

MapObjectEntry *PlacementEntry(int group, int index)
{
    DataBlock *map = CurrentMapBlock();
    const uint8_t *end = map ? BlockEnd(map) : nullptr;
    const uint8_t *entries = end && group >= 0 ? BlockTableEntry(map, SLOT_MAP_OBJECT_GROUPS, group) : nullptr;
    if (entries && index >= 0) {
        for (int i = 0; entries + (i + 1) * sizeof(MapObjectEntry) <= end; i++) {
            MapObjectEntry *entry = (MapObjectEntry *)(uintptr_t)(entries + i * sizeof(MapObjectEntry));
            if (entry->kind == 0xFFFFFFFFu) {
                break;
            }
            if (i == index) {
                return entry;
            }
        }
    }
    ReportMapObjectFault("placement entry");
    return nullptr;
}

void WritePlacementBack(const ObjectRecord *record, int group, int index, int withHeading)
{
    MapObjectEntry *entry = PlacementEntry(group, index);
    if (!entry) {
        return;
    }
    entry->x = (int16_t)(record->x >> 12);
    entry->y = (int16_t)(record->y >> 12);
    entry->z = (int16_t)(record->z >> 12);
    if (withHeading) {
        entry->rotation[1] = record->rotY;
    }
    memset(entry->unused16, 0xFF, sizeof entry->unused16);   // the four words behind the angles: -1
}
