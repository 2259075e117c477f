// Trigger zones: the active lists of the map's zones, the test of each
// zone against an object every frame, and the counts that re-arm them.
#include "scripts/trigger_zones.h"
#include <stdlib.h>
#include "base/data_block.h"
#include "base/objects.h"
#include "base/party_records.h"
#include "base/pools.h"
#include "field/field.h"
#include "scripts/event_script.h"

// Tests one object at a time against the zones of the active lists and runs scripts, marks save
// places or refills a party member. The lists come from AddZoneList, and CheckTriggerZones leaves
// its results in each zone's run byte, inside the map data itself. ResetTriggerZoneCounts reads
// those counts to decide which zones may fire again, so it belongs after the checks of all party
// members.
uint8_t ActiveZoneLists[1 + ZONE_LISTS];
int32_t CurrentSavePlace;
uint8_t BackgroundColour[3];

// The zones of active list i (null when the map has none).
static TriggerZone *ZoneList(int i)
{
    DataBlock *map = MapBlock();
    // A slot's offset turns into an index by taking off the 0x10 bytes before the slots: 0x88
    // gives (0x88 - 0x10) / 4 = 30.
    if (!map || !map->slots[(SLOT_TRIGGER_ZONES - 0x10) / 4]) {
        return nullptr;
    }
    return (TriggerZone *)ListAddress(map, SLOT_TRIGGER_ZONES, ActiveZoneLists[1 + i], 4);
}

// The end word overlays run, kind and script, so a real zone must not have all four bytes at 255.
static inline bool ZoneEnd(const TriggerZone *zone) { return *(const int32_t *)zone == -1; }

bool AddZoneList(uint8_t list)
{
    if (ActiveZoneLists[0] >= ZONE_LISTS) {
        return false;
    }
    // With two lists active, the number goes to byte 3 and the count becomes 3. Duplicates are not
    // looked for.
    ActiveZoneLists[1 + ActiveZoneLists[0]++] = list;
    return true;
}

static bool IsPartyMember(const ObjectRecord *object) { return object->type == PARTY_OBJECT_TYPE; }

// Adds one to bits 3-5 alone, wrapping from 7 to 0: 0x8A (fired, matched 1, tested 2) becomes
// 0x92.
static void CountMatch(TriggerZone *zone) { zone->run = (uint8_t)((zone->run & ~ZONE_MATCHED) | ((((zone->run & ZONE_MATCHED) >> 3) + 1) & 7) << 3); }

void CheckTriggerZones(ObjectRecord *object)
{
    // A frozen world adds no counts either, so a reset meanwhile does not re-arm a fired zone.
    if (FieldFlags & FIELD_WORLD_FROZEN) {
        return;
    }
    int32_t x = object->x >> 12, y = object->y >> 12, z = object->z >> 12;
    bool member = IsPartyMember(object);
    for (int i = 0; i < ActiveZoneLists[0]; i++) {
        for (TriggerZone *zone = ZoneList(i); zone && !ZoneEnd(zone); zone++) {
            if (member) {
                zone->run = (uint8_t)((zone->run & ~ZONE_TESTED) | (((zone->run & ZONE_TESTED) + 1) & 7));
            }
            // Strict on both sides: centre 100 with half 10 holds 91 to 109, and a half of 0 holds
            // nothing.
            bool inside = abs(x - zone->centre[0]) < zone->half[0] && abs(y - zone->centre[1]) < zone->half[1] &&
                          abs(z - zone->centre[2]) < zone->half[2];
            bool fired = zone->run & ZONE_FIRED;
            int kind = zone->kind & 0x0F;
            // The high bits are ignored for the other kinds, but 0x19 is not a kind 9 zone and is
            // passed over.
            if (kind == 9 && zone->kind != 9) {
                continue;
            }
            switch (kind) {
            case 0:
                if (inside) {
                    RunEventScript(MapBlock(), object, zone->script);
                    zone->run |= ZONE_FIRED;
                }
                break;
            case 1:
                if (inside && member && !fired) {
                    RunEventScript(MapBlock(), object, zone->script);
                    zone->run |= ZONE_FIRED;
                } else if (!inside && member) {
                    // Kind 1 counts the members outside, kind 3 those inside: the state each must
                    // see for everyone before it fires again.
                    CountMatch(zone);
                }
                break;
            case 2:
                if (!inside) {
                    RunEventScript(MapBlock(), object, zone->script);
                    zone->run |= ZONE_FIRED;
                }
                break;
            case 3:
                if (inside && member) {
                    CountMatch(zone);
                } else if (!inside && member && !fired) {
                    RunEventScript(MapBlock(), object, zone->script);
                    zone->run |= ZONE_FIRED;
                }
                break;
            case 8:
                if (inside) {
                    CurrentSavePlace = zone->script & 0xFF;
                    FieldFlags |= FIELD_SAVE_ALLOWED;
                    BackgroundColour[0] = BackgroundColour[1] = BackgroundColour[2] = 255;
                }
                break;
            case 9:
                if (inside && member && !(object->flags & OBJ_KNOCKED_OUT)) {
                    CombatRecord *record = GetCombatRecord(object);
                    // Skipping a member who is already full keeps the spawn from repeating on each
                    // check while they stand in the zone.
                    if (record->hp != record->maxHp || record->mp != record->maxMp) {
                        record->hp = record->maxHp;
                        record->mp = record->maxMp;
                        SpawnPool1Object(object, 89, 0, -1);
                    }
                }
                break;
            default:
                break;
            }
        }
    }
}

void ResetTriggerZoneCounts()
{
    for (int i = 0; i < ActiveZoneLists[0]; i++) {
        for (TriggerZone *zone = ZoneList(i); zone && !ZoneEnd(zone); zone++) {
            int tested = zone->run & ZONE_TESTED, matched = (zone->run & ZONE_MATCHED) >> 3;
            // Re-arms when every tested member matched: 0x92 (2 of 2) becomes 0, while 0x8A (1 of
            // 2) becomes 0x80 and stays fired.
            zone->run = tested && tested == matched ? 0 : zone->run & ZONE_FIRED;
        }
    }
}

// Unlike the reset, this drops the fired bit whatever the counts say. It reaches only lists
// already added.
void ClearTriggerZones()
{
    for (int i = 0; i < ActiveZoneLists[0]; i++) {
        for (TriggerZone *zone = ZoneList(i); zone && !ZoneEnd(zone); zone++) {
            zone->run = 0;
        }
    }
}
