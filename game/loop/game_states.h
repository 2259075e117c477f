// The state dispatcher and the two state routines of the game core: the
// area selection that opens field play and the game-over picture.
#ifndef GAME_LOOP_GAME_STATES_H
#define GAME_LOOP_GAME_STATES_H

#include <stdint.h>
#include "base/object_record.h"

// The routine of each game state.  Tests may put routines of their own here.
typedef void (*StateRoutine)();
extern StateRoutine GameStateRoutines[11];

// Runs the current state's routine (Zoom8BitTextures 0, the texture cache
// dropped first).  A state outside 0-10 ends the game by the quit path
// after a box.
void DispatchGameState();
void RunAreaSelectState();
void RunFieldStateEntry();
void RunNamingState();

// --- Area selection -------------------------------------------------------------------------
enum { AREA_INDEXES = 16, SELECTABLE_INDEXES = 12, STAR_FRAMES = 7 };
extern const uint8_t IndexToArea[AREA_INDEXES];
extern const uint8_t AreaToIndex[AREA_INDEXES];
// Open areas by the merged party flags (byte 30): bit n opens OpenedByFlag[n].
extern const uint8_t OpenedByFlag[8];
// Fills open[0..AREA_INDEXES) by selection index; indexes 10 and up are closed.
void FindOpenIndexes(bool open[AREA_INDEXES]);
// The next open index from `index` in direction -1 or +1 (wrapping from
// below 0 to 11 and from above 10 to 0).
int StepAreaIndex(const bool open[AREA_INDEXES], int index, int direction);

void RunAreaSelect();

// --- Game over --------------------------------------------------------------------------------
enum { GAME_OVER_FRAMES = 500, GAME_OVER_LOCKED_FRAMES = 32 };
void RunGameOver();
void RunGameOver2();

#endif
