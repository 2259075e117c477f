// What the scripts use of the party update and the combat resolution: the
// floating numbers, the map's random items, a member hurt by a share of its
// HP and an item or spell effect cast by an object.
#ifndef GAME_CORE_ITEM_EFFECTS_H
#define GAME_CORE_ITEM_EFFECTS_H

#include <stdint.h>
#include "core/objects.h"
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
void AddFloatingNumber(const int32_t *position, int value, int colour);
void UpdateFloatingNumbers();

// One of the eight item codes of a row of the map's item table (slot 0xB4),
// weighted towards the first: r = random mod range against 25, 42, 57, 70,
// 81, 90, 96.  0 when the map has no such row.
int PickRandomItem(int row, int range);
// 0 while the member's hit timer runs, else the hit reaction's spawn result.
int DamageMemberByPercent(ObjectRecord *member, int percent, int kind);
// The record of the item and spell table at row, entry after its pool-1
// effect was spawned for the object as its own owner; null for none.
ItemSpellRecord *CastItemEffect(ObjectRecord *object, int row, int entry, int parameter1, int parameter2);

#endif
