// A fighter with three rows of spell records to cast from, and the attack
// a blow at a given kind power leaves on its record; blows at a set power.
#ifndef GAME_MAPS_ENEMIES_TESTS_FIGHTER_TRACE_FIXTURE_H
#define GAME_MAPS_ENEMIES_TESTS_FIGHTER_TRACE_FIXTURE_H

#include "fighter_fixture.h"
#include "base/data_block.h"
#include "base/party_records.h"
#include "maps/enemies/fighter.h"
#include "base/pools.h"

namespace {

enum { STATE_BYTES = 0x2000, AREA_BYTES = 0x100, ROWS = 0x100, ROW_0 = 0x200, ROW_1 = 0x1000, ROW_2 = 0x1400 };
enum { SPELL_POOL_TYPE = 100, CHARGE = 3 };
// A blow that lands: sample 3 at pitch 0x300, volume 0x1800, at the member.
static const char *const STRIKE = "0 sound m0 sample 3 pitch 768 volume 6144";
typedef std::vector<std::string> Sounds;

class FighterTrace : public WithFighter {
protected:
    // A state block with three rows of spell records, an empty area block
    // behind it.
    alignas(4) uint8_t stateBlock[STATE_BYTES + AREA_BYTES];
    uint8_t *savedState[2];

    void SetUp() override
    {
        WithFighter::SetUp();
        memset(stateBlock, 0, sizeof stateBlock);
        uint32_t *rows = (uint32_t *)(stateBlock + ROWS);
        rows[0] = Address(ROW_0), rows[1] = Address(ROW_1), rows[2] = Address(ROW_2), rows[3] = 0;
        ((DataBlock *)stateBlock)->slots[(0x9C - 0x10) / 4] = Address(ROWS);
        // Row 0 to entry 39, rows 1 and 2 to entry 15.
        for (int row : {ROW_0, ROW_1, ROW_2}) {
            for (int entry = 0; entry < (row == ROW_0 ? 40 : 16); entry++) {
                ItemSpellRecord *s = (ItemSpellRecord *)(stateBlock + row) + entry;
                s->poolType = SPELL_POOL_TYPE;
                ((uint8_t *)s)[19] = CHARGE;
            }
        }
        savedState[0] = BlockChain[LEVEL_STATE], savedState[1] = BlockChain[LEVEL_AREA];
        BlockChain[LEVEL_STATE] = stateBlock;
        BlockChain[LEVEL_AREA] = stateBlock + STATE_BYTES;
    }
    void TearDown() override
    {
        BlockChain[LEVEL_STATE] = savedState[0], BlockChain[LEVEL_AREA] = savedState[1];
        WithFighter::TearDown();
    }
    uint32_t Address(int offset) { return (uint32_t)(uintptr_t)(stateBlock + offset); }
    // The attack the fighter's record takes from a kind power word (the
    // blow refreshes the record from the kind); the kind word put back.
    int16_t AttackFrom(EnemyKindRecord *kind, int16_t power)
    {
        int16_t kept = kind->derived[0];
        kind->derived[0] = power;
        int16_t attack = RefreshEnemyRecord(enemy, EnemyCombatRecords[1].statusKind)->derived[0];
        kind->derived[0] = kept;
        return attack;
    }
};

// Blows at a kind power of 100 on a member that outlives them.
class FighterBlows : public FighterTrace {
protected:
    EnemyKindRecord *kind = nullptr;
    void SetUp() override
    {
        FighterTrace::SetUp();
        kind = EnemyKindOf(enemy);
        kind->derived[0] = 100;
        // The member outlives the blows: a status reaches only the living.
        MemberCombatRecord(0)->maxHp = MemberCombatRecord(0)->hp = 9000;
    }
    // The state as the choice leaves it, with its animation.
    void Enter(int state, int animation, bool acting)
    {
        enemy->aiState = (uint8_t)state, enemy->aiTimer = 1, enemy->busy = 0;
        PlayAnimation(enemy, (int16_t)animation, 0, false);
        if (acting) enemy->flags |= OBJ_ACTING;
    }
    size_t Damage() { return Lines("damage").size(); }
};

}  // namespace

#endif
