// What every game benchmark program needs of the runtime: the entries
// tessel3d.dll exports as aliases of its shared empty bodies (the linked
// objects carry only the bodies) and the console's main memory.
#ifndef GAME_TESTING_BENCH_RUNTIME_H
#define GAME_TESTING_BENCH_RUNTIME_H

#include "base/memory_map.h"
#include "tessel3d/system.h"

extern "C" void TESSEL_API UnnamedEntry762(void *) {}
extern "C" int32_t TESSEL_API CdControlB(uint32_t, uint8_t *, uint8_t *) { return 0; }

alignas(16) static uint8_t BenchMainMemory[MAIN_MEMORY_SIZE];

#endif
