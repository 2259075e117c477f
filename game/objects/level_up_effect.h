// The effect of a learned spell over the member (pool-1 type 188): two
// rings turning with the member (pool-2 type 188) and the glow of the
// spell's icon (pool-3 type 188).
#ifndef GAME_OBJECTS_LEVEL_UP_EFFECT_H
#define GAME_OBJECTS_LEVEL_UP_EFFECT_H

#include "base/object_record.h"

void LevelUpEffect(ObjectRecord *effect);
void LevelUpRing(ObjectRecord *ring);
void LevelUpGlow(ObjectRecord *glow);

#endif
