// What the scripts use of the party update and the combat resolution: the
// floating numbers, the map's random items, a member hurt by a share of its
// HP and an item or spell effect cast by an object.
#ifndef GAME_CORE_ITEM_EFFECTS_H
#define GAME_CORE_ITEM_EFFECTS_H

#include <stdint.h>
#include "core/combat.h"
#include "core/objects.h"
#include "core/party_update.h"
#include "core/party_records.h"

// 64 slots of 40 bytes: world position, value, and at 36-39: 0, slot
// number, colour kind, countdown (20 at first).
struct FloatingNumber {
    int32_t x, y, z;
    int16_t value;
    uint8_t unused14[22];
    uint8_t zero, slot, colour, countdown;
};
static_assert(sizeof(FloatingNumber) == 40 && offsetof(FloatingNumber, value) == 12 &&
                  offsetof(FloatingNumber, slot) == 37 && offsetof(FloatingNumber, countdown) == 39,
              "FloatingNumber");
extern FloatingNumber FloatingNumbers[FLOATING_NUMBER_CAPACITY];
// AddFloatingNumber and UpdateFloatingNumbers (party_update.h) keep them;
// PickRandomItem, DamageMemberByPercent and CastItemEffect are combat.h's.

#endif
