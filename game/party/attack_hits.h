// What an attack hits, searched in the object grids: every target the
// member's blow resolves against, the first target an effect reaches, and
// the party member an enemy's blow reaches (whose guard runs its trigger).
#ifndef GAME_PARTY_ATTACK_HITS_H
#define GAME_PARTY_ATTACK_HITS_H

#include <stdint.h>
#include "field/grid_queries.h"

ObjectRecord *HitTargetsInGrid(ObjectRecord *attacker, const PositionRecord *position, const AttackShape *shape);
ObjectRecord *FindHitTargetInGrid(ObjectRecord *attacker, const PositionRecord *position, const AttackShape *shape,
                                  uint32_t options);
ObjectRecord *FindHitPartyMember(ObjectRecord *attacker, const PositionRecord *position, const AttackShape *shape,
                                 uint32_t options);
enum : uint32_t { HIT_IGNORE_GUARD = 0x800 };

#endif
