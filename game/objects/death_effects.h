// The effect over a dying enemy, by the enemy's kind (pool-1 types 81-85).
#ifndef GAME_OBJECTS_DEATH_EFFECTS_H
#define GAME_OBJECTS_DEATH_EFFECTS_H

#include "core/object_record.h"

void EnemyDeathEffect(ObjectRecord *effect);

#endif
