// The effect over a dying enemy, by the enemy's kind (pool-1 types 81-85).
#ifndef GAME_OBJECTS_DEATH_EFFECTS_H
#define GAME_OBJECTS_DEATH_EFFECTS_H

#include "base/object_record.h"

void EnemyDeathEffect(ObjectRecord *effect);
// The three size words of the enemy's kind record added up; a third of it
// is the enemy's mean size, the spread its effects scatter over.
int32_t BodySizeSum(const ObjectRecord *enemy);

#endif
