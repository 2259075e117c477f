/*
 * Steps one shared 32-bit state and answers 0 to 32767; equal seeds give equal sequences.
 */
#include "core/random.h"

uint32_t GameRandomState = 1;

void SeedGameRandom(uint32_t seed) { GameRandomState = seed; }

int32_t GameRandom()
{
    GameRandomState = GameRandomState * 214013u + 2531011u;
    return (int32_t)((GameRandomState >> 16) & 0x7FFF);
}
