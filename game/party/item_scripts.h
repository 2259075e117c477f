// Item scripts: the use and trigger scripts every ItemRecord carries, run
// for a party member (its target is the record in its +120 word).
#ifndef GAME_PARTY_ITEM_SCRIPTS_H
#define GAME_PARTY_ITEM_SCRIPTS_H

#include <stdint.h>
#include "base/object_record.h"
#include "base/party_records.h"
#include "party/status.h"

// One bit per equipment slot while that slot's trigger script runs; the
// party update, the hit resolution and the record refresh clear it.
extern int32_t TriggerGuard;
enum { TRIGGER_STACK = 8 };
extern uint8_t TriggerDepth;

void RunItemUseScript(ObjectRecord *member, int32_t slot);
// Runs the trigger scripts of the member's equipment whose event code is
// event; answers the last value computed.
int32_t RunEquipmentTrigger(ObjectRecord *member, int32_t event);
void RunItemTriggerScript(ObjectRecord *member, PartyMemberBlock *block, ItemRecord *item);
void RunItemScript(ObjectRecord *member, PartyMemberBlock *block, ItemRecord *item, const uint8_t *script);

// Item operation 18 calls the status effects (status.h) as
// StatusEffectTable[n](member, target, quiet).

#endif
