// Three effects that travel and then explode: a wheel that charges at its
// owner's front, rolls forward while the owner holds the button and bursts
// into flashes and shells; a ground wave that slides forward and then
// erupts in place for 80 frames; and a shower of bodies dropped from high
// behind the owner that burst where they land.
#ifndef GAME_OBJECTS_FIRE_WHEEL_H
#define GAME_OBJECTS_FIRE_WHEEL_H

#include "base/object_record.h"

// Pool 1: 20, 23, 27, 101.
void FireWheel(ObjectRecord *record);
void GroundWave(ObjectRecord *record);
void SkyDropCaster(ObjectRecord *record);
void SkyDrop(ObjectRecord *record);
// Pool 2: 115, 116.
void WaveRing(ObjectRecord *record);
void WaveEruptionPillar(ObjectRecord *record);

#endif
