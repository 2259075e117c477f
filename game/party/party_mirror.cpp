// The map where the party meets itself: at its load each member's values
// become the enemy kind of the same number, so the enemies spawned from
// those kinds fight as the party does.  Only the kind records change: the
// mirror enemy reads its member's class byte (shape, casts) from the
// member block itself, and no map table takes a class's entries.
#include "party/party_mirror.h"
#include "base/globals.h"
#include "base/data_block.h"
#include "scripts/event_scripts.h"
#include "field/field.h"
#include "base/objects.h"
#include "base/party_records.h"

// The record at index i of a map slot, or null when the slot is empty or
// the record would run past the block's end.
static uint8_t *MapRecord(uint32_t slot, int i, uint32_t size)
{
    DataBlock *map = LevelBlock(LEVEL_MAP);
    uint8_t *first = map ? BlockSlot(map, slot) : nullptr;
    const uint8_t *end = map ? BlockEnd(map) : nullptr;
    if (!first || !end || first + (i + 1) * size > end) {
        return nullptr;
    }
    return first + i * size;
}

void CopyPartyToEnemyKinds()
{
    if (CurrentMap != MIRROR_MAP) {
        return;
    }
    for (int i = 0; i < PartySize && i < PARTY_CAPACITY; i++) {
        PartyMemberBlock *block = MemberBlockRecord(i);
        // The member as it stands without its status: base copy, derived
        // values and equipment.
        CopyMemberBaseStats(block);
        DeriveMemberStats(block);
        ApplyEquipmentBonuses(block);
        const CombatRecord &r = block->combat;
        EnemyKindRecord *kind = (EnemyKindRecord *)MapRecord(SLOT_ENEMY_KINDS, i, sizeof(EnemyKindRecord));
        if (!kind) {
            continue;
        }
        kind->level = r.level;
        kind->hp = r.maxHp;
        kind->mp = r.maxMp;
        kind->luck = r.attributes[6];
        kind->critical = r.attributes[7];
        for (int k = 0; k < 8; k++) {
            kind->derived[k] = r.derived[k];
        }
        for (int k = 0; k < 4; k++) {
            kind->body[k] = ClassTable[r.classByte & 7][k];
        }
    }
}
