// The enemies' ground attacks: a slash that lays a train of waves along the
// ground in the enemy's facing direction, and a fan of eleven pieces that
// sweeps outward over the ground.  Both hit party members through the
// game core's attack, in the enemy's name.
#ifndef GAME_OBJECTS_GROUND_WAVES_H
#define GAME_OBJECTS_GROUND_WAVES_H

#include "base/object_record.h"

// Pool 1: 75 the slash, 54 the fan.
void GroundSlashCaster(ObjectRecord *record);
void FanWaveCaster(ObjectRecord *record);
// Pool 2: 81 a wave of the slash, 161 a piece of the fan.
void GroundSlashWave(ObjectRecord *record);
void FanWavePiece(ObjectRecord *record);

#endif
