// The records of the item and spell table of the loaded field data.
#include "core/field_services.h"
#include "core/camera.h"
#include "core/event_scripts.h"
#include "core/field.h"
#include "core/pools.h"
#include "console/geometry.h"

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
