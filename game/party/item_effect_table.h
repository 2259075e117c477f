// The effect routines an item or spell entry names (ItemEffectTable), each
// called as (user, target, 0) and answering 0 when applied, 1 when refused:
// entries 0-6 the member effects (MemberEffectTable), entry 7 an empty
// routine, entry 8 + k the status routine k (StatusEffectTable).
#ifndef GAME_PARTY_ITEM_EFFECT_TABLE_H
#define GAME_PARTY_ITEM_EFFECT_TABLE_H

#include <stdint.h>
#include <array>
#include "base/object_record.h"

typedef int32_t (*ItemEffect)(ObjectRecord *user, ObjectRecord *target, int32_t keep);
enum { ITEM_EFFECTS = 56, ITEM_EFFECT_EMPTY = 7, ITEM_EFFECT_STATUS = 8 };
extern const std::array<ItemEffect, ITEM_EFFECTS> ItemEffectTable;

// Entry n of the table; an entry the table does not hold (n >= 56) takes
// the empty routine's path: 1, nothing done.
int32_t RunItemEffect(int n, ObjectRecord *user, ObjectRecord *target);

#endif
