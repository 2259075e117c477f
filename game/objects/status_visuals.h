// The timed status effects that item and spell data start on a record:
// the puffs that cost a twentieth of the HP (pool-1 type 180, puffs pool-3
// 60), the status cloud (pool-1 181, rising puffs pool-3 61), the four
// visual starters (pool-1 182-185) with their visuals (pool-3 62-64,
// pool-2 95), and the orbiting sprite of a status (pool-3 187).  Each
// visual applies its status through the effect caster when it has run
// its course.
#ifndef GAME_OBJECTS_STATUS_VISUALS_H
#define GAME_OBJECTS_STATUS_VISUALS_H

#include "base/object_record.h"

void PuffAndHurtEffect(ObjectRecord *effect);
void PuffParticle(ObjectRecord *puff);
void StatusCloudEffect(ObjectRecord *effect);
void RisingPuff(ObjectRecord *puff);
void StatusVisualStarter(ObjectRecord *starter);
void StatusHalo(ObjectRecord *halo);
void StatusSparkles(ObjectRecord *sparkles);
void StatusOrbit(ObjectRecord *orbit);
void StatusShrinkModel(ObjectRecord *model);
void OrbitingSprite(ObjectRecord *orbit);

#endif
