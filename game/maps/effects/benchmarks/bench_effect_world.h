// For the effect benchmarks: the world they start from (a floor of 50 x 40
// tiles of 100 units, the enemies' bench map block, empty pools) and the
// CPU time of one frame of the three pools, the best of five runs.
#ifndef GAME_MAPS_EFFECTS_BENCHMARKS_BENCH_EFFECT_WORLD_H
#define GAME_MAPS_EFFECTS_BENCHMARKS_BENCH_EFFECT_WORLD_H

#include "bench_clock.h"
#include "bench_enemy_map.h"
#include "collision_mesh.h"
#include "console/geometry.h"
#include "field/collision.h"
#include "field/field.h"
#include "base/objects.h"
#include "base/pools.h"
#include "objects/pool_types.h"

static inline void StartEffectWorld()
{
    static CollisionMeshBuilder builder;
    InitGeom();
    builder.TiledFloor(-2500, -2000, 50, 40, 100, 0);
    CollisionMesh = builder.Build();
    UseBenchEnemyMap();
    ResetNullObjectRecord();
    ResetPools();
}

// Seconds of CPU a frame over `frames` frames of pools 1, 2 and 3.
static inline double PoolFrameTime(int frames)
{
    return BestOfFive([&] {
               for (int i = 0; i < frames; i++) {
                   ClearObjectGrids();
                   UpdatePool1();
                   UpdatePool2();
                   UpdatePool3();
                   FieldFrameCounter++;
               }
           }) /
           frames;
}

#endif
