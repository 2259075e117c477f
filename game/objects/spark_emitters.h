// Short pool-1 emitters that decorate the record that spawned them, and the
// two pieces only they use: sparkle fountains and bursts, converging
// sparks, a dome of light, rising sparks, spiral marks, tumbling shards,
// offset streaks and a blackout of the scene's ambient light.  None of them
// hits; their sounds are placed at the emitter.
#ifndef GAME_OBJECTS_SPARK_EMITTERS_H
#define GAME_OBJECTS_SPARK_EMITTERS_H

#include "base/object_record.h"

// Pool 1: 64, 65, 66, 67, 68, 69, 72, 76, 77.
void SparkleFountain(ObjectRecord *record);
void SparkleBurst(ObjectRecord *record);
void DomeEmitter(ObjectRecord *record);
void ConvergingSparkEmitter(ObjectRecord *record);
void RisingSparkEmitter(ObjectRecord *record);
void ShardPairEmitter(ObjectRecord *record);
void SpiralMarkEmitter(ObjectRecord *record);
void OffsetSparkEmitter(ObjectRecord *record);
void BlackoutFlash(ObjectRecord *record);
// Pool 2: 167.
void GrowingDome(ObjectRecord *record);
// Pool 3: 156.
void RisingSpark(ObjectRecord *record);

#endif
