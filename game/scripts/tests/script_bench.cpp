// Speed of the event-script interpreter: a 32-bit WORK counter raised to a
// TEMP limit by a four-instruction loop (add, compare with S, branch, jump),
// a million instructions.
#include "bench_clock.h"
#include "bench_runtime.h"
#include "base/data_block.h"
#include "scripts/event_scripts.h"
#include "tessel3d/system.h"
#include "base/globals.h"
#include <stdio.h>
#include <string.h>
#include <windows.h>

// Builds a tiny map block by hand in the bench's main memory, with the loop as script 0 and a lone
// end byte as script 1, then times RunEventScript over it for five rounds and prints the fastest.
// A counter that misses the limit makes it return 1; a slow time alone does not.
int main()
{
    MainMem = BenchMainMemory;
    uint8_t *base = MainMem + 0xE8000;
    DataBlock *map = (DataBlock *)base;
    memset(map, 0, sizeof *map);
    uint8_t *scripts = base + sizeof(DataBlock);
    const uint8_t loop[] = {
        5, 0, VAR_WIDTH_32 + VAR_ADD, 1,                                  // WORK counter += 1
        5, 0, VAR_WIDTH_32 + VAR_TEST_S + VAR_AT_LEAST - VAR_NOT_EQUAL, 0, // counter >= TEMP 0 ?
        2, 1, 0,                                                          // then script 1
        1, 0, 0,                                                          // else again
        255};
    memcpy(scripts, loop, sizeof loop);
    scripts[32] = 255;
    uint32_t *table = (uint32_t *)(base + 0x200);
    // The table holds 32-bit addresses, so the bench memory has to lie below 4 GB for these casts
    // to keep the whole pointer.
    table[0] = (uint32_t)(uintptr_t)scripts;
    table[1] = (uint32_t)(uintptr_t)(scripts + 32);
    table[2] = 0;
    map->slots[(SLOT_EVENT_SCRIPTS - 0x10) / 4] = (uint32_t)(uintptr_t)table;
    BlockChain[LEVEL_MAP] = base;
    BlockChain[LEVEL_MAP + 1] = base + 0x400;

    const uint32_t iterations = 250000;   // four instructions each
    memcpy(TempBlock, &iterations, 4);
    double best = 1e9;
    for (int round = 0; round < 5; round++) {
        // Without this reset the next round would add once, reach 250001, pass the test and stop
        // after a single pass.
        memset(WorkBlock, 0, 4);
        double start = ThreadSeconds();
        RunEventScript(map, nullptr, 0);
        double cpu = ThreadSeconds() - start;
        best = cpu < best ? cpu : best;
        uint32_t counter;
        memcpy(&counter, WorkBlock, 4);
        // The add comes before the test, so a full run ends exactly on the limit.
        if (counter != iterations) {
            printf("event scripts: the loop stopped at %u of %u\n", (unsigned)counter, (unsigned)iterations);
            return 1;
        }
    }
    printf("event scripts: a million instructions in %.1f ms of thread CPU (best of 5; target under 50 ms)\n",
           1000 * best);
    return 0;
}
