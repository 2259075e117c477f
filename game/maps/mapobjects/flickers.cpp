// Light-like objects whose grey level flickers: a sine over 16 calls with
// a little noise, in two strengths.  The wide one starts at a random phase;
// map set 16's keeps its velocity words.
#include "maps/mapobjects/map_objects.h"
#include "base/random.h"
#include "console/geometry.h"

namespace {

enum { PHASE_STEP = 256, TURN = 4096, GREY = 120, NOISE = 16, WIDE_PHASES = 15 };

void SetGrey(ObjectRecord *r, int32_t grey)
{
    r->red = r->green = r->blue = (uint8_t)grey;
    r->colourFlags = 0;
}

// One call of the flicker: the sine shifted by `shift` takes from the grey.
void Flicker(ObjectRecord *r, int shift, int16_t firstPhase)
{
    int16_t &phase = r->busy;
    if (r->state == 0) {
        r->state = 1;
        phase = firstPhase;
    }
    phase = (int16_t)(phase + PHASE_STEP);
    int32_t s = rsin(phase) >> shift;
    SetGrey(r, GREY + GameRandom() % NOISE - s);
    if (phase >= TURN) {
        phase = 0;
    }
}

// The wide flicker's first phase, drawn in its set-up call.
int16_t RandomPhase(const ObjectRecord *r)
{
    return r->state == 0 ? (int16_t)(GameRandom() % WIDE_PHASES * PHASE_STEP) : 0;
}

}  // namespace

void FlickerObject(ObjectRecord *r)
{
    ClearObjectVelocity(r);
    Flicker(r, 8, 0);
}

void WideFlickerObject(ObjectRecord *r)
{
    ClearObjectVelocity(r);
    WideFlickerSet16(r);
}

void WideFlickerSet16(ObjectRecord *r) { Flicker(r, 7, RandomPhase(r)); }
