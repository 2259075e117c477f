// Attacks that move under their own physics and hit with a physical attack
// or a status: the thrown shot an enemy launches at the nearest opponent in
// front (pool-1 73, pool-2 82), which sticks where it lands; the weight
// dropped onto the nearest opponent (pool-1 161 and the rain 172, pool-2
// 126), which squashes and slows it; the wave sliding along the ground
// (pool-1 74, pool-3 40); and the flat blast spreading round its spawner
// (pool-1 186, also the class-0 swing, and pool-2 186).
#ifndef GAME_OBJECTS_THROWN_ATTACKS_H
#define GAME_OBJECTS_THROWN_ATTACKS_H

#include "base/object_record.h"

enum : uint32_t {
    SHOT_STUCK = 0x10000000u,         // stuck where it landed or in a record
    SHOT_MARK = 0x680u,               // a flying projectile (the barriers' mark)
    WEIGHT_REFUSED = 0x1004000u,      // not drawn: the status was refused
};

void ThrownShotStarter(ObjectRecord *starter);
void ThrownShot(ObjectRecord *shot);
void DropWeightStarter(ObjectRecord *starter);
void DropWeightRain(ObjectRecord *rain);
void DropWeight(ObjectRecord *weight);
void SlideWaveStarter(ObjectRecord *starter);
void SlideWave(ObjectRecord *wave);
void TouchBlastStarter(ObjectRecord *starter);
void TouchBlast(ObjectRecord *blast);

#endif
