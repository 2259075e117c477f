// An item or spell effect cast by an object: its record of the item and
// spell table spawned as the effect's pool-1 object.
#include "party/combat.h"
#include "scripts/event_scripts.h"
#include "field/field_services.h"
#include "base/pools.h"
#include "base/random.h"
#include <string.h>
#include "base/object_trace.h"

int32_t StartSpellRecord(ObjectRecord *object, int32_t type, int32_t row, int32_t entry, int32_t paletteRow,
                         int32_t paletteColumn)
{
    object->itemEntry = (uint8_t)entry;
    object->itemTable = (uint8_t)row;
    // The spell record starts as a copy of the caster that owns itself and
    // has no target yet; the caster gets its links and palette back.
    ObjectRecord *owner = object->owner, *target = object->stoodOn;
    uint8_t p1 = object->spawnParam1, p2 = object->spawnParam2;
    object->owner = object;
    object->stoodOn = nullptr;
    object->spawnParam1 = object->spawnParam2 = 0;
    int32_t spawned = SpawnPool1Object(object, type, paletteRow, paletteColumn);
    object->owner = owner;
    object->stoodOn = target;
    object->spawnParam1 = p1;
    object->spawnParam2 = p2;
    return spawned;
}

ItemSpellRecord *CastItemEffect(ObjectRecord *object, int32_t row, int32_t entry, int32_t parameter1, int32_t parameter2)
{
    ItemSpellRecord *record = ItemSpellRecordAt(row, entry);
    if (!record) {
        return nullptr;
    }
    StartSpellRecord(object, record->poolType, row, entry, parameter1 >= 0 ? parameter1 : record->spawnParam1,
                     parameter2 >= 0 ? parameter2 : record->spawnParam2);
    return record;
}
