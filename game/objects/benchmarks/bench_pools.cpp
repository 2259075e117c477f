// Speed of the pools: one frame that fills all three pools from one host
// (288 spawns), updates them (pools 2 and 3 linked into the grid at spread
// positions) and frees them all in a second update.  Target: under 0.2 ms
// of CPU.
#include "bench_clock.h"
#include "field/field.h"
#include "base/objects.h"
#include "base/pools.h"
#include "objects/pool_types.h"
#include "base/behaviour_tables.h"
#include <stdio.h>

// Runs once, then ends in its next call.
static void RunOnce(ObjectRecord *record)
{
    if (record->state++) {
        record->flags = 0;
    }
}

// Enough frames for the thread clock, which counts in 15.6 ms steps.
static const int Frames = 2000;

static void Frame(ObjectRecord *host)
{
    ClearObjectGrids();
    for (int i = 0; i < POOL1_CAPACITY; i++) {
        SpawnPool1Object(host, 200, 0, -1);
    }
    for (int i = 0; i < POOL2_CAPACITY; i++) {
        host->x = (i * 97 - 6000) << 12;
        host->z = (i * 61 - 4000) << 12;
        SpawnPool2Object(host, 200, 0, -1);
        int32_t at[3] = {host->z, 0, host->x};
        SpawnPool3Object(host, at, nullptr, 200, 0, -1);
    }
    for (int update = 0; update < 2; update++) {
        UpdatePool1();
        UpdatePool2();
        UpdatePool3();
    }
}

int main()
{
    ResetPools();
    MapHandlerTables.pool1[8] = MapHandlerTables.pool2[8] = MapHandlerTables.pool3[8] = RunOnce;
    ObjectRecord host = {};
    host.flags = OBJ_ACTIVE;
    double best = BestOfFive([&] {
        for (int i = 0; i < Frames; i++) Frame(&host);
    }) / Frames;
    bool emptied = Pool1FreeSlots[0] == 0 && Pool2FreeSlots[0] == 0 && Pool3FreeSlots[0] == 0;
    printf("pools: a frame of 288 spawns, two updates and the frees in %.3f ms of CPU (target under 0.2 ms)%s\n",
           best * 1000, emptied ? "" : "; the pools were not emptied");
    return emptied && best < 0.0002 ? 0 : 1;
}
