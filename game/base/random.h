// The game's one random generator.  Every random number of the game comes
// from it in a fixed order of draws, so the order is part of the behaviour:
// the console library start seeds it with 1 and every frame end draws once
// besides the game's own draws.  "A number below N" is GameRandom() % N.
// It is not the C library's rand.
#ifndef GAME_BASE_RANDOM_H
#define GAME_BASE_RANDOM_H

#include <stdint.h>

struct ObjectRecord;

extern uint32_t GameRandomState;
void SeedGameRandom(uint32_t seed);
int32_t GameRandom();   // 0 to 32767
// The frame end's own draw.
int32_t FrameEndRandom();

// For the object trace's "draw" lines: the record whose routine runs (the
// world update's loops set it around each record), null outside them.
extern const ObjectRecord *DrawingRecord;

#endif
