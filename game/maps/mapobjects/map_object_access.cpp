// Checked access to what map data indexes: map and key bits named by 16-bit
// words, script variables, the items chests owe, records found by distance
// or index in the map-object array, tables indexed by a placement word,
// party slots.  Map data is not trusted to stay in range:
// a bad index reads 0 or the NullObjectRecord and writes nothing, and the
// first fault of each kind is reported in the object trace.
#include <string.h>
#include "maps/mapobjects/map_objects.h"
#include "scripts/event_scripts.h"
#include "base/objects.h"
#include "base/object_trace.h"
#include "base/combat_record.h"

int MapBit(int n)
{
    if (n < 0 || n >= MAP_BITS) {
        ReportMapObjectFault("map bit");
        return 0;
    }
    return FlagBlock[n >> 3] >> (n & 7) & 1;
}

void SetMapBit(int n, int on)
{
    if (n < 0 || n >= MAP_BITS) {
        ReportMapObjectFault("map bit");
        return;
    }
    if (on) {
        FlagBlock[n >> 3] |= (uint8_t)(1 << (n & 7));
    } else {
        FlagBlock[n >> 3] &= (uint8_t)~(1 << (n & 7));
    }
}

ObjectRecord *RecordAhead(ObjectRecord *record, int k)
{
    uintptr_t offset = (uintptr_t)record - (uintptr_t)MapObjectRecords;
    int index = (int)(offset / sizeof(ObjectRecord));
    if (offset >= sizeof MapObjectRecords || offset % sizeof(ObjectRecord) || index + k < 0 ||
        index + k >= MAP_OBJECT_CAPACITY) {
        ReportMapObjectFault("record ahead");
        return &NullObjectRecord;
    }
    return &MapObjectRecords[index + k];
}

int WordAIndex(const ObjectRecord *record)
{
    if (record->work20 < 0 || record->work20 >= 8) {
        ReportMapObjectFault("word A index");
        return -1;
    }
    return record->work20;
}

ObjectRecord *PartyMemberAt(int index)
{
    if (index < 0 || index >= PARTY_CAPACITY) {
        ReportMapObjectFault("party index");
        return &NullObjectRecord;
    }
    return &PartyRecords[index];
}

ObjectRecord *MapObjectAt(int index)
{
    if (index < 0 || index >= MAP_OBJECT_CAPACITY) {
        ReportMapObjectFault("map object index");
        return &NullObjectRecord;
    }
    return &MapObjectRecords[index];
}

int KeyBit(int n)
{
    if (n < 0 || n >= MAP_BITS) {
        ReportMapObjectFault("key bit");
        return 0;
    }
    return ItemBlock[n >> 3] >> (n & 7) & 1;
}

void SetKeyBit(int n, int on)
{
    if (n < 0 || n >= MAP_BITS) {
        ReportMapObjectFault("key bit");
        return;
    }
    if (on) {
        ItemBlock[n >> 3] |= (uint8_t)(1 << (n & 7));
    } else {
        ItemBlock[n >> 3] &= (uint8_t)~(1 << (n & 7));
    }
}

int ScriptVariable(int n)
{
    if (n < 0 || n >= VARIABLE_BLOCK_BYTES) {
        ReportMapObjectFault("script variable");
        return 0;
    }
    return TempBlock[n];
}

enum { OWED_ITEMS = 32 };

uint8_t *OwedItemByte(int slot)
{
    if (slot < 0 || slot >= OWED_ITEMS) {
        ReportMapObjectFault("owed item");
        return nullptr;
    }
    return &ItemBlock[OWED_ITEMS + slot];
}

ObjectRecord *LastToucher(const ObjectRecord *record) { return record->parent ? record->parent : &NullObjectRecord; }

int PartySlotOf(const ObjectRecord *record)
{
    uintptr_t offset = (uintptr_t)record - (uintptr_t)PartyRecords;
    if (offset >= sizeof PartyRecords || offset % sizeof(ObjectRecord)) {
        return -1;
    }
    return (int)(offset / sizeof(ObjectRecord));
}

int MemberClassByte(const ObjectRecord *record)
{
    int slot = PartySlotOf(record);
    return slot < 0 ? 0 : MemberCombatRecord(slot)->classByte;
}
