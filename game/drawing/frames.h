// The frame routines every screen draws with: the two frame pairs (draw and
// display environments) swapped at each frame's end, and the beginning and
// end of a frame (its ordering table, packet area, uploads and pads).
#ifndef GAME_DRAWING_FRAMES_H
#define GAME_DRAWING_FRAMES_H

#include <stdint.h>
#include "console/graphics.h"

// Pair A draws at (0, 0) and shows (0, 240); pair B the other way round.
struct FramePair {
    DrawEnv draw;
    DispEnv disp;
};
extern FramePair FramePairs[2];
extern FramePair *CurrentPair;

// Fills both frame pairs as the game uses them.
void SetUpFramePairs();

// Picks this frame's ordering table and packet area by the current pair,
// clears the table reversed, empties the deferred uploads, resets the
// packet budget and steps the base block's colour cycling.
void BeginFrame(uint32_t **table, uint32_t **lastEntry, uint8_t **packet);
// Finishes the frame (draws it, waits vsyncs, reads pads when asked) and
// begins the next one.
void EndFrame(uint32_t **table, uint32_t **lastEntry, uint8_t **packet, int32_t vsyncs, int32_t readInput);

#endif
