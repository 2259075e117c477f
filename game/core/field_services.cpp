// Services the scripts and the behaviours share: an effect spawned only
// where the listener can see it, and the records of the item and spell
// table of the loaded field data.
#include "core/field_services.h"
#include "core/camera.h"
#include "core/event_scripts.h"
#include "core/field.h"
#include "core/pools.h"
#include "console/geometry.h"

enum { EFFECT_RANGE = 1800, EFFECT_TYPES = 192 };

int SpawnEffectNearListener(ObjectRecord *object, int n, int row, int column)
{
    const int32_t *listener = ListenerPointer;
    int32_t dx = (object->x >> 12) - (listener[0] >> 12);
    int32_t dy = (object->y >> 12) - (listener[1] >> 12);
    int32_t dz = (object->z >> 12) - (listener[2] >> 12);
    // The field spans 16384 units a side: the squares' sum fits 32 bits.
    uint32_t square = (uint32_t)(dx * dx) + (uint32_t)(dy * dy) + (uint32_t)(dz * dz);
    if (SquareRoot0(square) >= EFFECT_RANGE) {
        return 0;
    }
    SpawnPool3Object(object, &object->x, nullptr, (EFFECT_TYPES + n) & 255, row, column);
    return 1;   // also when the pool had no room
}

// The state data's slot holding the table of rows (item classes and spell
// schools), each an array of 48-byte records.
enum { SLOT_ITEM_SPELL_ROWS = 0x9C };

ItemSpellRecord *ItemSpellRecordAt(int row, int entry)
{
    DataBlock *state = StateBlock();
    if (!state || row < 0 || entry < 0) {
        return nullptr;
    }
    const uint8_t *first = BlockTableEntry(state, SLOT_ITEM_SPELL_ROWS, (uint32_t)row);
    const uint8_t *end = BlockEnd(state);
    if (!first || !end || (uint32_t)(end - first) / sizeof(ItemSpellRecord) <= (uint32_t)entry) {
        return nullptr;
    }
    return (ItemSpellRecord *)first + entry;
}
