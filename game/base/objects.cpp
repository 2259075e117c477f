// The object lists, their free-slot lists and the object grids.
#include "base/objects.h"
#include "base/combat_record.h"
#include "base/pads.h"
#include <string.h>

// Holds the world's records in fixed arrays and offers two ways into them: free-slot stacks that
// hand out array indices, and grids of linked chains that find records by position. A list must go
// through InitFreeSlots before use, because a zeroed one has capacity 0 and refuses each pop.
ObjectRecord PartyRecords[PARTY_CAPACITY];
ObjectRecord MapObjectRecords[MAP_OBJECT_CAPACITY];
ObjectRecord EnemyRecords[ENEMY_CAPACITY];
ObjectRecord DropRecords[DROP_CAPACITY];
ObjectRecord Pool1Records[POOL1_CAPACITY];
ObjectRecord Pool2Records[POOL2_CAPACITY];
ObjectRecord Pool3Records[POOL3_CAPACITY];
ObjectRecord StarRecords[STAR_COUNT];
ObjectRecord NullObjectRecord;
ObjectRecord EffectCasterRecord;

CombatRecord EnemyCombatRecords[ENEMY_COMBAT_RECORDS];

uint32_t *AnimationSetTable;
int32_t PartySize;
uint32_t FieldFlags;
uint8_t SystemFlagBlock[32];

uint8_t EnemyFreeSlots[2 + ENEMY_CAPACITY];
uint8_t DropFreeSlots[2 + DROP_CAPACITY];
uint8_t Pool1FreeSlots[2 + POOL1_CAPACITY];
uint8_t Pool2FreeSlots[2 + POOL2_CAPACITY];
uint8_t Pool3FreeSlots[2 + POOL3_CAPACITY];
uint8_t NumberFreeSlots[2 + FLOATING_NUMBER_CAPACITY];

PadBuffer RawPadBuffer;
PadBuffer NormalPadBuffer;
PadEventRecord PadEvents[PAD_EVENT_RECORDS];
MemberControlRecord MemberControls[4];

void ResetNullObjectRecord()
{
    memset(&NullObjectRecord, 0, sizeof NullObjectRecord);
    // The memset leaves the parent null; pointing it back here lets code follow parent links
    // without meeting a null pointer.
    NullObjectRecord.parent = &NullObjectRecord;
}

void NullObjectHandler(ObjectRecord *) {}

void InitFreeSlots(uint8_t *list, int capacity)
{
    list[0] = 0;
    list[1] = (uint8_t)capacity;
    for (int i = 0; i < capacity; i++) {
        list[2 + i] = (uint8_t)i;
    }
}

int PopFreeSlot(uint8_t *list)
{
    if (list[0] >= list[1]) {
        return -1;
    }
    // Free numbers begin right after the in-use count's worth of stale entries: with 2 in use on a
    // fresh list, this returns slot 2 and the count becomes 3.
    return list[2 + list[0]++];
}

int PushFreeSlot(uint8_t *list, int slot)
{
    if (list[0] != 0) {
        list[0]--;
        list[2 + list[0]] = (uint8_t)slot;
    }
    return list[0];
}

void ClearObjectGrids()
{
    memset(MapObjectGrid(), 0, GRID_SIZE * GRID_SIZE * sizeof(ObjectRecord *));
    memset(EnemyGrid(), 0, GRID_SIZE * GRID_SIZE * sizeof(ObjectRecord *));
}

bool LinkIntoGrid(ObjectRecord **grid, ObjectRecord *record)
{
    int cx = GridCell(record->x), cz = GridCell(record->z);
    if (cx < 0 || cx >= GRID_SIZE || cz < 0 || cz >= GRID_SIZE) {
        return false;
    }
    ObjectRecord **head = &grid[cz * GRID_SIZE + cx];
    // Linking a record that already heads this cell would chain it to itself, so clear the grid
    // before linking the same records again.
    record->gridNext = *head;
    *head = record;
    return true;
}
