// The behaviour kit's map block: a small map block in the block chain with
// the three effect-type lists, a sound list, sixteen enemy entries that
// all name kind record 0 and room for ten kind records (all zero until a
// test writes them), the kit's world around it, and the listener at the
// origin.  Effect, enemy and pool tests that read the map's lists or an
// enemy kind (the effect caster builds its combat record from one) stand
// on it.
#ifndef GAME_TESTING_MAP_BLOCK_FIXTURE_H
#define GAME_TESTING_MAP_BLOCK_FIXTURE_H

#include "tessel_test.h"
#include "behaviour_kit.h"
#include "field/camera.h"
#include "base/data_block.h"
#include "base/party_records.h"
#include "field/field.h"
#include "maps/effects/effects.h"
#include "maps/enemies/enemies.h"
#include "maps/mapobjects/map_objects.h"
#include "field/map_placement.h"
#include "base/behaviour_tables.h"
#include <string.h>
#include <string>
#include <vector>

class WithMapBlock : public ::testing::Test {
protected:
    enum { BLOCK_BYTES = 2048, TYPES_1 = 0x200, TYPES_2 = 0x240, TYPES_3 = 0x280, SOUND_TABLE = 0x2C0,
           SOUNDS = 0x300, ENEMY_ENTRIES = 0x380, ENEMY_KINDS = 0x400 };
    alignas(4) uint8_t block[BLOCK_BYTES];
    uint8_t *savedChain[2];

    void SetUp() override
    {
        KitReset();
        PlaceEffectRoutines();
        PlaceEnemyRoutines();
        ClearMapObjectFaults();
        memset(ViewCentre, 0, sizeof ViewCentre);
        memset(block, 0, sizeof block);
        Slot(SLOT_EFFECT_TYPES_1) = Address(TYPES_1);
        Slot(SLOT_EFFECT_TYPES_2) = Address(TYPES_2);
        Slot(SLOT_EFFECT_TYPES_3) = Address(TYPES_3);
        Slot(SLOT_MAP_SOUNDS) = Address(SOUND_TABLE);
        *(uint32_t *)(block + SOUND_TABLE) = Address(SOUNDS);
        // Every enemy kind entry names kind record 0 (zero stats).
        Slot(SLOT_ENEMY_ENTRIES) = Address(ENEMY_ENTRIES);
        Slot(SLOT_ENEMY_KINDS) = Address(ENEMY_KINDS);
        if (BlockChain[LEVEL_MAP] != block) {   // a case may set up again
            savedChain[0] = BlockChain[LEVEL_MAP];
            savedChain[1] = BlockChain[LEVEL_MAP + 1];
        }
        BlockChain[LEVEL_MAP] = block;
        BlockChain[LEVEL_MAP + 1] = block + BLOCK_BYTES;
    }
    void TearDown() override
    {
        if (BlockChain[LEVEL_MAP] == block || BlockChain[LEVEL_MAP] == nullptr) {
            BlockChain[LEVEL_MAP] = savedChain[0];
            BlockChain[LEVEL_MAP + 1] = savedChain[1];
        }
        KitReset();
    }
    // The generator state after which the next draw is v.
    static uint32_t Next(int v) { return (((uint32_t)v << 16) - 2531011u) * 0xB9B33155u; }
    uint32_t &Slot(uint32_t offset) { return ((DataBlock *)block)->slots[(offset - 0x10) / 4]; }
    uint32_t Address(int offset) { return (uint32_t)(uintptr_t)(block + offset); }
    // Entry n of effect list 1-3 names type (192-255 as byte type - 192).
    void SetEffectType(int list, int n, int type)
    {
        block[(list == 1 ? TYPES_1 : list == 2 ? TYPES_2 : TYPES_3) + n] = (uint8_t)(type - 192);
    }
    void SetSound(int slot, int sample) { block[SOUNDS + slot] = (uint8_t)sample; }
    // Kind record n (0-9) of the map.
    EnemyKindRecord &Kind(int n) { return ((EnemyKindRecord *)(block + ENEMY_KINDS))[n]; }
    // The live tables of a map set, as a map-set switch leaves them.
    void UseMapSet(int set) { MapHandlerTables = MapSets[set]; }
    // The kit trace's lines of one kind that contain a text.
    std::vector<std::string> Lines(const std::string &kind, const std::string &containing = "")
    {
        std::vector<std::string> out;
        for (const std::string &line : KitTrace({kind})) {
            if (line.find(containing) != std::string::npos) out.push_back(line);
        }
        return out;
    }
    // The frames of those lines.
    std::vector<int> Frames(const std::string &kind, const std::string &containing = "")
    {
        std::vector<int> out;
        for (const std::string &line : Lines(kind, containing)) out.push_back(std::stoi(line));
        return out;
    }
};

#endif
