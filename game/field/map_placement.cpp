// Map objects placed from the map data (at the map load and by the event
// scripts' group operation), the map's model lists, and the faults of map
// data that the map objects and effects met: the first fault of each kind
// is kept and traced.
#include "field/map_placement.h"
#include <string.h>
#include "base/data_block.h"
#include "base/object_trace.h"
#include "base/objects.h"
#include "field/collision.h"
#include "field/field.h"

namespace {

// Turns entries of map data into live map-object records and remembers the faults met on the way.
// SpawnMapObjectGroup finds a group's list and passes it to PlaceMapObjects, which appends at
// MapObjectCount, so repeated calls add to the objects already there. MapModel checks the index of
// each model lookup. Faults are compared by their text, and ReportedCount decides which entries of
// Reported are live.
enum { FAULT_KINDS = 16 };
const char *Reported[FAULT_KINDS];
int ReportedCount;

int FindFault(const char *what)
{
    for (int i = 0; i < ReportedCount; i++) {
        if (strcmp(Reported[i], what) == 0) {
            return i;
        }
    }
    return -1;
}

}  // namespace

void ReportMapObjectFault(const char *what)
{
    if (FindFault(what) >= 0) {
        return;
    }
    if (ReportedCount < FAULT_KINDS) {
        // Only the pointer is kept, so the text must outlive its place in the table, as a string
        // literal does.
        Reported[ReportedCount++] = what;
    }
    TRACE_EVENT("fault %s", what);
}

int32_t MapObjectFaultCount(const char *what) { return FindFault(what) >= 0; }

void ClearMapObjectFaults() { ReportedCount = 0; }

ModelHeader *MapModel(int list, int i)
{
    // The word packs the first index in its low byte and the count above it: 0x0305 gives three
    // models, table entries 5 to 7, for i from 0 to 2.
    int count = MapModelLists[list] >> 8, first = MapModelLists[list] & 0xFF;
    if (i < 0 || i >= count) {
        return nullptr;
    }
    return (ModelHeader *)(uintptr_t)MapModelTable[first + i];
}

void SpawnMapObjectGroup(int group)
{
    DataBlock *map = MapBlock();
    if (group == 255 || !SlotPresent(map, SLOT_MAP_OBJECT_GROUPS) || group >= ListLength(map, SLOT_MAP_OBJECT_GROUPS, 4)) {
        return;
    }
    const MapObjectEntry *entry = (const MapObjectEntry *)ListAddress(map, SLOT_MAP_OBJECT_GROUPS, group, 4);
    if (entry) {
        PlaceMapObjects(entry);
    }
}

void PlaceMapObjects(const MapObjectEntry *entry)
{
    DataBlock *map = MapBlock();
    // On exit entry rests on the first one not placed, which the check after the loop reads to
    // tell a full pool from a finished list.
    for (; entry->kind != 0xFFFFFFFFu && MapObjectCount < MAP_OBJECT_CAPACITY; entry++) {
        ObjectRecord *record = &MapObjectRecords[MapObjectCount];
        memset(record, 0, sizeof *record);
        record->flags = 0xC0200000u;
        record->itemTable = (uint8_t)entry->kind;
        record->kind = entry->kind;
        record->slot = (uint8_t)MapObjectCount;
        record->work20 = (int16_t)entry->work;
        record->work22 = (int16_t)(entry->work >> 16);
        record->animationSet = entry->animationSet;
        record->type = entry->type;
        record->spawnParam1 = entry->spawnParam1;
        record->spawnParam2 = entry->spawnParam2;
        record->red = record->green = record->blue = 255;
        record->x = entry->x << 12;
        record->y = entry->y << 12;
        record->z = entry->z << 12;
        // The low two bits choose the form: 0 is a sprite, anything else a model.
        int kind = entry->kind & 3;
        if (kind != 0) {
            record->scaleX = record->scaleY = record->scaleZ = 4096;
            record->rotX = entry->rotation[0];
            record->rotY = entry->rotation[1];
            record->rotZ = entry->rotation[2];
            record->renderBits = kind == 1 ? 2 : 0;
            bool solid = false;
            const ModelHeader *model = MapModel(2, entry->animationSet);
            // A model counts as solid only when the entry asks for it with bit 0x80 and the second
            // word of the model's list is not 0; the length test keeps that read in range.
            if ((entry->kind & 0x80) && model && model->list && model->listLength >= 2) {
                solid = ((const uint32_t *)(uintptr_t)model->list)[1] != 0;
            }
            if (!solid) {
                record->flags |= OBJ_PROTECTED;
            }
        } else {
            record->renderBits = 1;
            record->spriteFrame = 0;
            if (SlotPresent(map, SLOT_SPRITE_LIST)) {
                record->sprite = (SpriteDescriptor *)ListAddress(map, SLOT_SPRITE_LIST, entry->animationSet, 4);
            }
            record->flags |= OBJ_PROTECTED;
            // For a sprite the three rotation values carry its two scales and otBias instead.
            record->scaleX = entry->rotation[0];
            record->scaleY = entry->rotation[1];
            record->otBias = entry->rotation[2];   // the sprite number
        }
        EmptyFaceSlots(record);
        // Without a collision mesh these stay at the entry's own height.
        record->floorHeight = record->floor2Height = record->y;
        if (CollisionMesh) {
            FindModelFacesUnder(CollisionMesh, record, 0x8000);
            ResolveGroundCollision(record);
        }
        MapObjectCount++;
    }
    if (MapObjectCount == MAP_OBJECT_CAPACITY && entry->kind != 0xFFFFFFFFu) {
        ReportMapObjectFault("map objects beyond 128");   // the rest of the group is dropped
    }
}
