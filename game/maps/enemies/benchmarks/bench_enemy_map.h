// For the enemy benchmarks: a 1 KB map block with one enemy kind (every
// entry names kind record 0) put in the block chain, for the look-ups of
// the enemies' combat and kind records.
#ifndef GAME_MAPS_ENEMIES_BENCHMARKS_BENCH_ENEMY_MAP_H
#define GAME_MAPS_ENEMIES_BENCHMARKS_BENCH_ENEMY_MAP_H

#include "base/data_block.h"

alignas(4) static uint8_t BenchMapBlock[1024];

static inline void UseBenchEnemyMap()
{
    DataBlock *map = (DataBlock *)BenchMapBlock;
    map->slots[(SLOT_ENEMY_ENTRIES - 0x10) / 4] = (uint32_t)(uintptr_t)(BenchMapBlock + 0x200);
    map->slots[(SLOT_ENEMY_KINDS - 0x10) / 4] = (uint32_t)(uintptr_t)(BenchMapBlock + 0x280);
    BlockChain[LEVEL_MAP] = BenchMapBlock;
    BlockChain[LEVEL_MAP + 1] = BenchMapBlock + sizeof BenchMapBlock;
}

#endif
