// Whether an effect's attack shape touches a target now, which opponent or
// ally to steer toward, and whether an effect's owner can still act.  The
// hit tests pick the game core's search by the asking record's side: a
// party-side record searches the grid for enemies, any other the party.
#ifndef GAME_PARTY_HIT_TESTS_H
#define GAME_PARTY_HIT_TESTS_H

#include <stdint.h>
#include "base/party_records.h"
#include "base/object_record.h"

// Nearest searches reach below this many world units.
enum { SEARCH_RANGE = 600 };

// The record hit (unblockable) or null.
ObjectRecord *HitTestObject(ObjectRecord *record, const AttackShape *shape);
// The same, blockable: a guarding party member facing it is returned with
// FoundFlag 0, a guarding enemy facing it blocks with null.
ObjectRecord *HitTestObjectTouch(ObjectRecord *record, const AttackShape *shape);
// Around the record's owner: its opponents (opponents != 0) or its own side
// (never the owner itself).  The record hit, else the owner; null without
// an owner.
ObjectRecord *HitTestForOwner(ObjectRecord *record, int32_t opponents);
// As HitTestForOwner, into the record's stoodOn (+120): 0 when a record was
// hit, 1 when none (the owner is stored then).  Without an owner: 1 and
// stoodOn null, no search.
uint32_t HitTestForOwnerTarget(ObjectRecord *record, int32_t opponents);

// The nearest eligible record below SEARCH_RANGE units (ties keep the
// earlier record), or null.  An enemy's kind bits must lie inside the mask.
ObjectRecord *NearestPartyMember(ObjectRecord *record);
ObjectRecord *NearestEnemyWithMask(ObjectRecord *record, uint32_t mask);
// The other side (opponents != 0) or the record's own side.
ObjectRecord *NearestOpponent(ObjectRecord *record, uint32_t mask, int32_t opponents);
// The other side inside the front cone (256 either side of the heading,
// pitch -256 to +512), kind bits sharing a bit with the mask.
ObjectRecord *NearestOpponentInFront(ObjectRecord *record, uint32_t mask);

// 1 when the owner is missing, inactive, dead or pinned, or its status
// stops it acting.
int32_t IsOwnerDisabled(const ObjectRecord *record);

#endif
