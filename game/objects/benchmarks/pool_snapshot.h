// What the pool benchmarks share: a copy of the three pools (records,
// free-slot lists and spawn marks) taken once and put back before each
// measured frame, so that every frame runs the same records at the same
// point of their lives, the frame itself (the grids cleared, the three
// pool updates) and its best CPU time.
#ifndef GAME_OBJECTS_BENCHMARKS_POOL_SNAPSHOT_H
#define GAME_OBJECTS_BENCHMARKS_POOL_SNAPSHOT_H

#include "bench_clock.h"
#include "base/objects.h"
#include "base/pools.h"
#include "objects/pool_types.h"
#include <string.h>

struct PoolSnapshot {
    ObjectRecord pool1[POOL1_CAPACITY], pool2[POOL2_CAPACITY], pool3[POOL3_CAPACITY];
    uint8_t list1[sizeof Pool1FreeSlots], list2[sizeof Pool2FreeSlots], list3[sizeof Pool3FreeSlots];
    uint8_t taken1[POOL1_CAPACITY], taken2[POOL2_CAPACITY], taken3[POOL3_CAPACITY];
};

// save: the pools into the snapshot; otherwise the snapshot into the pools.
inline void TakePools(PoolSnapshot *s, bool save)
{
    auto copy = [save](void *kept, void *live, size_t n) { save ? memcpy(kept, live, n) : memcpy(live, kept, n); };
    copy(s->pool1, Pool1Records, sizeof Pool1Records);
    copy(s->pool2, Pool2Records, sizeof Pool2Records);
    copy(s->pool3, Pool3Records, sizeof Pool3Records);
    copy(s->list1, Pool1FreeSlots, sizeof Pool1FreeSlots);
    copy(s->list2, Pool2FreeSlots, sizeof Pool2FreeSlots);
    copy(s->list3, Pool3FreeSlots, sizeof Pool3FreeSlots);
    copy(s->taken1, Pool1Taken, sizeof Pool1Taken);
    copy(s->taken2, Pool2Taken, sizeof Pool2Taken);
    copy(s->taken3, Pool3Taken, sizeof Pool3Taken);
}

inline void PoolFrame()
{
    ClearObjectGrids();
    UpdatePool1();
    UpdatePool2();
    UpdatePool3();
}

// Takes the pools as they stand, then the least CPU seconds a frame from
// them over five runs of `frames` frames, each frame from the snapshot.
inline double BestPoolFrameSeconds(int frames)
{
    static PoolSnapshot saved;
    TakePools(&saved, true);
    return BestOfFive([frames] {
        for (int i = 0; i < frames; i++) {
            TakePools(&saved, false);
            PoolFrame();
        }
    }) / frames;
}

#endif
