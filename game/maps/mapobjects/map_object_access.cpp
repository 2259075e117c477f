// Checked access to what map data indexes: map bits named by 16-bit words,
// records found by distance in the map-object array, tables indexed by a
// placement word, party slots.  Map data is not trusted to stay in range:
// a bad index reads 0 or the NullObjectRecord and writes nothing, and the
// first fault of each kind is reported in the object trace.
#include <string.h>
#include "maps/mapobjects/map_objects.h"
#include "scripts/event_scripts.h"
#include "base/objects.h"
#include "base/object_trace.h"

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
