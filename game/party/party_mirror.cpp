// The map where the party meets itself: at its load each member's values
// become the enemy kind of the same number, and its class's model set and
// motion set become the map's, so the enemies spawned from those kinds
// fight and look as the party does.  The mirror enemy reads its member's
// class byte (shape, casts) from the member block itself.
#include "party/party_mirror.h"
#include "base/globals.h"
#include "base/data_block.h"
#include "scripts/event_scripts.h"
#include "field/field.h"
#include "base/objects.h"
#include "base/party_records.h"
#include <string.h>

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

// Entry i of a list of `stride`-byte entries (ended by a zero first word)
// when the list has one and it lies inside the block; else null.
static uint8_t *ListEntry(DataBlock *block, uint32_t slot, int i, int stride)
{
    const uint8_t *end = block ? BlockEnd(block) : nullptr;
    uint8_t *entry = end ? BlockSlot(block, slot) : nullptr;
    if (!entry || entry < (uint8_t *)block) {
        return nullptr;
    }
    for (int k = 0; entry + stride <= end; k++, entry += stride) {
        uint32_t first;
        memcpy(&first, entry, 4);
        if (first == 0) {
            return nullptr;
        }
        if (k == i) {
            return entry;
        }
    }
    return nullptr;
}

// The class entries: the state data keeps one model set and one motion set
// per class in the slots where a map keeps its characters' (0x2C, 8-byte
// entries; 0x7C, 4-byte entries).  Member i's class's entries go over entry
// i of the map's lists, which the map load reads after this hook; a map
// list without an entry i keeps what it has (no list grows).
static void CopyClassEntries(int i, int classIndex)
{
    static const struct {
        uint32_t slot;
        int stride;
    } Lists[] = {{SLOT_MODEL_SET_2, 8}, {SLOT_MOTION_SETS, 4}};
    for (const auto &list : Lists) {
        const uint8_t *from = ListEntry(LevelBlock(LEVEL_STATE), list.slot, classIndex, list.stride);
        uint8_t *to = ListEntry(LevelBlock(LEVEL_MAP), list.slot, i, list.stride);
        if (from && to) {
            memcpy(to, from, list.stride);
        }
    }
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
        CopyClassEntries(i, r.classByte & 7);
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
