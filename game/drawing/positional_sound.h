// Sounds placed in the world: the gains of a point by where the renderers'
// projection puts it on the screen, and a sound effect played there.
#ifndef GAME_DRAWING_POSITIONAL_SOUND_H
#define GAME_DRAWING_POSITIONAL_SOUND_H

#include <stdint.h>
#include "base/object_record.h"

// The gains of a sound at a projected point (ProjectWorldPoint's screen x
// and depth word); 1 when either is non-zero.
int GainsAtScreenPoint(int screenX, int depth, int volume, int32_t *left, int32_t *right);
// The same for a 20.12 world position, projected with the current camera.
int ComputePositionalGains(const int32_t *position, int volume, int32_t *left, int32_t *right);
void PlaySoundAtPosition(int sample, int pitch, int volume, const int32_t *position);
// The game core's projection (the model renderers'): screen x in the low and
// y in the high half of the first word, depth / 4 in the second; 1 when on
// screen.
int ProjectWorldPoint(const int32_t *position, int32_t *screen);
// The projection the positional sounds use (ProjectWorldPoint; tests put
// one of their own here).
extern int (*WorldProjection)(const int32_t *position, int32_t *screen);

// PlaySoundAtPosition at the record's position, with its "sound" trace line
// (the record, sample, pitch and volume as passed).
void PlaySoundAtRecord(ObjectRecord *record, int sample, int pitch, int volume);

#endif
