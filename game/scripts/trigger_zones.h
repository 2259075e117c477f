// Trigger zones: boxes of the map data that run an event script when an
// object enters or leaves them, mark save places, and refill the party.
#ifndef GAME_SCRIPTS_TRIGGER_ZONES_H
#define GAME_SCRIPTS_TRIGGER_ZONES_H

#include <stddef.h>
#include <stdint.h>
#include "base/object_record.h"

// 16 bytes in the map data, in lists ended by a control word of -1.
struct TriggerZone {
    uint8_t run;             // bits 0-2 tested, 3-5 matched this frame, bit 7 fired
    uint8_t kind;            // bits 0-3; kind 9 only as the whole byte
    uint16_t script;         // event script (kinds 0-3); save place (kind 8, low byte)
    int16_t centre[3];
    int16_t half[3];
};
enum : uint8_t { ZONE_FIRED = 0x80, ZONE_TESTED = 0x07, ZONE_MATCHED = 0x38 };
enum { ZONE_LISTS = 31 };

// Byte 0 the count, then up to 31 list numbers of the map block's zone
// lists (slot 0x88).
extern uint8_t ActiveZoneLists[1 + ZONE_LISTS];
extern int32_t CurrentSavePlace;
extern uint8_t BackgroundColour[3];
// Appends a list; false when the set is full (nothing changes).
bool AddZoneList(uint8_t list);

void CheckTriggerZones(ObjectRecord *object);
void ResetTriggerZoneCounts();
// Byte 0 of every zone of the active lists cleared (start of a map run).
void ClearTriggerZones();

static_assert(sizeof(TriggerZone) == 16 && offsetof(TriggerZone, script) == 2 && offsetof(TriggerZone, centre) == 4 &&
                  offsetof(TriggerZone, half) == 10,
              "TriggerZone");

#endif
