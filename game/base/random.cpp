// The game's one random generator: the seed, the draws, and the trace of
// each draw for tests.
#include "base/random.h"
#include "base/object_trace.h"

uint32_t GameRandomState = 1;
const ObjectRecord *DrawingRecord;

// Set while the frame end draws, so that its line says so.
static bool DrawingAtFrameEnd;

void SeedGameRandom(uint32_t seed) { GameRandomState = seed; }

int32_t GameRandom()
{
    GameRandomState = GameRandomState * 214013u + 2531011u;
    int32_t value = (int32_t)((GameRandomState >> 16) & 0x7FFF);
    // Who drew it: the record whose routine runs, the frame end, or (no
    // name) the field loop's own steps between the records.
    TRACE_EVENT("draw %d%s%s", (int)value, DrawingAtFrameEnd ? " frame end" : DrawingRecord ? " by " : "",
                !DrawingAtFrameEnd && DrawingRecord ? NameOf(DrawingRecord).text : "");
    return value;
}

int32_t FrameEndRandom()
{
    DrawingAtFrameEnd = true;
    int32_t value = GameRandom();
    DrawingAtFrameEnd = false;
    return value;
}
