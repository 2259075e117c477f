// The slow homing shots of three status spells: a starter places a shot
// at the caster's chest, which steers toward the nearest opponent in front
// of it, bobs as it flies, trails sparks and applies its status to what it
// touches; its owner is held while it flies.
#ifndef GAME_OBJECTS_HOMING_SHOTS_H
#define GAME_OBJECTS_HOMING_SHOTS_H

#include "base/object_record.h"

// Pool 1: 160, 167 and 168, the starters of shots 83, 84 and 85.
void Pool1Type160Emitter(ObjectRecord *record);
// Pool 3: 83, 84, 85.
void HomingStatusShot(ObjectRecord *record);
// Pool 2: 124, the model that shrinks on a record shot 85 hit.
void ShrinkingHitModel(ObjectRecord *record);

#endif
