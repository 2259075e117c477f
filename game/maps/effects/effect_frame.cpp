// What every map effect shares: the map's effect-type and sound lists and
// the party test of effects that hit members.
#include "base/data_block.h"
#include "scripts/event_scripts.h"
#include "maps/effects/effects.h"
#include "maps/mapobjects/map_objects.h"
#include "base/object_trace.h"
#include "objects/shared_helpers.h"

enum { EFFECT_TYPE_BASE = 192 };

int32_t MapEffectType(int list, int n)
{
    static const uint32_t slots[3] = {SLOT_EFFECT_TYPES_1, SLOT_EFFECT_TYPES_2, SLOT_EFFECT_TYPES_3};
    const DataBlock *map = CurrentMapBlock();
    const uint8_t *end = map ? BlockEnd(map) : nullptr;
    const uint8_t *types = end && list >= 1 && list <= 3 ? BlockSlot(map, slots[list - 1]) : nullptr;
    if (!types || types < (const uint8_t *)map || n < 0 || types + n >= end) {
        ReportMapObjectFault("effect type list");
        return -1;
    }
    return (types[n] + EFFECT_TYPE_BASE) & 255;
}

int32_t PlayMapSlotNearListener(ObjectRecord *record, int n, int pitch, int volume)
{
    int32_t sample = MapSoundSample(n);
    if (sample < 0) {
        TRACE_EVENT("no map sound %d for %s", n, NameOf(record).text);
        return 0;
    }
    return PlaySoundNearListener(record, sample, pitch, volume);
}

bool EffectCanHitMember(const ObjectRecord *member)
{
    return (member->flags & OBJ_ACTIVE) && !(member->flags & (OBJ_KNOCKED_OUT | OBJ_PINNED));
}
