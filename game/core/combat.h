// Combat resolution: blows, spell hits, damage and the start of an item or
// spell effect.
#ifndef GAME_CORE_COMBAT_H
#define GAME_CORE_COMBAT_H

#include <stdint.h>
#include "core/object_record.h"
#include "core/party_records.h"

// 0 when resolved, 1 when the target check refused.
int32_t ResolveAttack(ObjectRecord *attacker, ObjectRecord *target);
// 0 while the member's hit timer runs, else the hit-reaction spawn's result.
int32_t DamageMemberByPercent(ObjectRecord *member, int32_t percent, int32_t kind);
ItemSpellRecord *CastItemEffect(ObjectRecord *object, int32_t row, int32_t entry, int32_t first, int32_t second);
// One of the 8 item codes of a row of the loaded map's item table.
int32_t PickRandomItem(int32_t row, int32_t range);

#endif
