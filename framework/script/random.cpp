// The script engine's random generator (RANDOM, and the page dissolve):
// a linear congruential generator seeded once when the library loads.
#include "script.h"

static uint32_t RandomState;

void SeedRandom(uint32_t seed) { RandomState = seed; }

int32_t NextRandom()
{
    RandomState = RandomState * 214013u + 2531011u;
    return (int32_t)((RandomState >> 16) & 0x7FFF);
}

extern "C" uint32_t TESSEL_API TesselSetRandomState(uint32_t state)
{
    uint32_t previous = RandomState;
    RandomState = state;
    return previous;
}
