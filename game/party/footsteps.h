// The floor hooks of map sets 1-8: splashes on wet floors, and in sets 4
// and 8 the hunter's trail over hidden ways.
#ifndef GAME_PARTY_FOOTSTEPS_H
#define GAME_PARTY_FOOTSTEPS_H

#include <stdint.h>
#include "base/object_record.h"
#include "base/pads.h"

enum { FOOTSTEP_SETS = 8 };
// The state block's sprite table of the hunter's trail.
enum { FIELD_SHEET_TRAIL = 18 };

uint8_t *FootstepSplash(uint32_t *table, uint8_t *packet, ObjectRecord *member, PadEventRecord *pad);
uint8_t *FootstepSplashAndTrail(uint32_t *table, uint8_t *packet, ObjectRecord *member, PadEventRecord *pad);
// Hook 32 of map sets 1-8.
void PlaceFootstepHooks();

#endif
