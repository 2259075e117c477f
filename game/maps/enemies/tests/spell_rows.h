// For the casting enemies' tests: a state block with three rows of spell
// records (row 0 to entry 39, rows 1 and 2 to entry 15), each spawning
// pool-1 type 100 and taking 3 frames to cast, put first in the block chain
// with an empty area block behind it; and the attack an enemy's combat
// record takes from a kind attack value.
#ifndef GAME_MAPS_ENEMIES_TESTS_SPELL_ROWS_H
#define GAME_MAPS_ENEMIES_TESTS_SPELL_ROWS_H

#include "base/data_block.h"
#include "base/party_records.h"
#include "field/field_services.h"
#include <string.h>

struct SpellRows {
    enum { STATE_BYTES = 0x2000, AREA_BYTES = 0x100, ROWS = 0x100 };
    enum { SPELL_POOL_TYPE = 100, CAST_TIME = 3 };
    alignas(4) uint8_t block[STATE_BYTES + AREA_BYTES];
    uint8_t *saved[2];

    void Install()
    {
        static const int rowAt[3] = {0x200, 0x1000, 0x1400}, entries[3] = {40, 16, 16};
        memset(block, 0, sizeof block);
        uint32_t *rows = (uint32_t *)(block + ROWS);
        for (int row = 0; row < 3; row++) {
            rows[row] = (uint32_t)(uintptr_t)(block + rowAt[row]);
            for (int entry = 0; entry < entries[row]; entry++) {
                ItemSpellRecord *s = Spell(row, entry);
                s->poolType = SPELL_POOL_TYPE;
                ((uint8_t *)s)[19] = CAST_TIME;
            }
        }
        ((DataBlock *)block)->slots[(0x9C - 0x10) / 4] = (uint32_t)(uintptr_t)rows;
        if (BlockChain[LEVEL_STATE] != block) {   // a case may set up again
            saved[0] = BlockChain[LEVEL_STATE], saved[1] = BlockChain[LEVEL_AREA];
        }
        BlockChain[LEVEL_STATE] = block;
        BlockChain[LEVEL_AREA] = block + STATE_BYTES;
    }
    void Remove() { BlockChain[LEVEL_STATE] = saved[0], BlockChain[LEVEL_AREA] = saved[1]; }
    ItemSpellRecord *Spell(int row, int entry)
    {
        return (ItemSpellRecord *)(uintptr_t)((uint32_t *)(block + ROWS))[row] + entry;
    }
};

// The attack the enemy's record takes from a kind attack value (a blow
// refreshes the record from the kind); the kind's value put back.
inline int16_t AttackFromKind(ObjectRecord *enemy, int16_t power)
{
    EnemyKindRecord *kind = EnemyKindOf(enemy);
    int16_t kept = kind->derived[0];
    kind->derived[0] = power;
    int16_t attack = RefreshEnemyRecord(enemy, EnemyCombatRecords[enemy->slot].statusKind)->derived[0];
    kind->derived[0] = kept;
    return attack;
}

#endif
