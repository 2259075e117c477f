// Status effects: the per-frame status tick and level-up.
#ifndef GAME_CORE_STATUS_H
#define GAME_CORE_STATUS_H

#include "core/object_record.h"

void UpdateCombatStatus(ObjectRecord *object);
void CheckLevelUp(ObjectRecord *member);

#endif
