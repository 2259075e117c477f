// Item scripts: the use and trigger scripts every item record carries.
#ifndef GAME_CORE_ITEM_SCRIPTS_H
#define GAME_CORE_ITEM_SCRIPTS_H

#include <stdint.h>
#include "core/object_record.h"

void RunItemUseScript(ObjectRecord *member, int32_t slot);
// Runs the trigger scripts of the member's equipment whose event code is
// event; answers the last value computed.
int32_t RunEquipmentTrigger(ObjectRecord *member, int32_t event);
// Cleared before an equipment event is raised (the trigger guard).
extern int32_t TriggerGuard;

#endif
