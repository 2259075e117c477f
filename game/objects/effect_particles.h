// The particles and pieces of the damage, death and healing effects.
#ifndef GAME_OBJECTS_EFFECT_PARTICLES_H
#define GAME_OBJECTS_EFFECT_PARTICLES_H

#include "base/object_record.h"

// Pool 3: type 50 (`DamageSpark`), types 51-56 (`DeathParticle`, type 51
// the rising spark), type 59 (`HealSparkle`).
void DamageSpark(ObjectRecord *record);
void DeathParticle(ObjectRecord *record);
void HealSparkle(ObjectRecord *record);
// Pool 2: type 90 (`DeathShard`), type 89 (`HealRing`).
void DeathShard(ObjectRecord *record);
void HealRing(ObjectRecord *record);

#endif
