// The item and spell entries' effect routines (see item_effect_table.h).
// The member and status entries call through their own tables at the time
// of the call, so that a routine set into those tables later is the one run.
#include "party/item_effect_table.h"
#include "party/combat.h"
#include "party/status.h"
#include "base/object_trace.h"
#include <utility>

namespace {

static_assert((int)ITEM_EFFECT_EMPTY == (int)MEMBER_EFFECTS && (int)ITEM_EFFECT_STATUS + (int)STATUS_ROUTINES == (int)ITEM_EFFECTS,
              "ItemEffectTable");

template <int N>
int32_t MemberEntry(ObjectRecord *user, ObjectRecord *target, int32_t)
{
    return MemberEffectTable[N](user, target);
}

template <int K>
int32_t StatusEntry(ObjectRecord *user, ObjectRecord *target, int32_t keep)
{
    return (int32_t)StatusEffectTable[K](user, target, keep);
}

// Entry 7 names no effect: it does nothing and answers "refused".
int32_t EmptyEntry(ObjectRecord *, ObjectRecord *, int32_t)
{
    TRACE_EVENT("item effect empty");
    return 1;
}

template <int... N, int... K>
constexpr std::array<ItemEffect, ITEM_EFFECTS> BuildTable(std::integer_sequence<int, N...>,
                                                          std::integer_sequence<int, K...>)
{
    return {{MemberEntry<N>..., EmptyEntry, StatusEntry<K>...}};
}

}  // namespace

const std::array<ItemEffect, ITEM_EFFECTS> ItemEffectTable =
    BuildTable(std::make_integer_sequence<int, MEMBER_EFFECTS>(), std::make_integer_sequence<int, STATUS_ROUTINES>());

int32_t RunItemEffect(int n, ObjectRecord *user, ObjectRecord *target)
{
    return n >= 0 && n < ITEM_EFFECTS ? ItemEffectTable[n](user, target, 0) : EmptyEntry(user, target, 0);
}
