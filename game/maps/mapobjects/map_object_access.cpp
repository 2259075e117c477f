// Checked access to what map data indexes: map bits named by 16-bit words,
// records found by distance in the map-object array, tables indexed by a
// placement word, party slots.  Map data is not trusted to stay in range:
// a bad index reads 0 or the NullObjectRecord and writes nothing, and the
// first fault of each kind is reported in the object trace.
#include <string.h>
#include "maps/mapobjects/map_objects.h"
#include "core/event_scripts.h"
#include "core/objects.h"
#include "objects/object_trace.h"

namespace {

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
        Reported[ReportedCount++] = what;
    }
    TRACE_EVENT("fault %s", what);
}

int32_t MapObjectFaultCount(const char *what) { return FindFault(what) >= 0; }

void ClearMapObjectFaults() { ReportedCount = 0; }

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
