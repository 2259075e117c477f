// The mark over a record that took damage (pool-1 type 80) and the healing
// controller over a party member (pool-1 type 89).
#ifndef GAME_OBJECTS_DAMAGE_MARKS_H
#define GAME_OBJECTS_DAMAGE_MARKS_H

#include "base/object_record.h"

void DamageMark(ObjectRecord *mark);
void HealByPercent(ObjectRecord *heal);

#endif
