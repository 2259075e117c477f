// Floating numbers, the map's random items, hurting a member by a share of
// its HP and casting an item or spell effect.
#include "core/item_effects.h"
#include "core/event_scripts.h"
#include "core/field_services.h"
#include "core/pools.h"
#include "core/random.h"
#include <string.h>
#include "objects/object_trace.h"

// A slot is live while its countdown is not zero. Slot numbers come from NumberFreeSlots and go
// back there when the countdown runs out.
FloatingNumber FloatingNumbers[FLOATING_NUMBER_CAPACITY];

// With no free slot the number is dropped silently. The value is cut to 16 bits, and the slot is
// cleared first so nothing of its previous number remains.
void AddFloatingNumber(const int32_t position[3], int32_t value, int32_t colour)
{
    int slot = PopFreeSlot(NumberFreeSlots);
    if (slot < 0 || slot >= FLOATING_NUMBER_CAPACITY) {
        return;
    }
    FloatingNumber &n = FloatingNumbers[slot];
    memset(&n, 0, sizeof n);
    n.x = position[0];
    n.y = position[1];
    n.z = position[2];
    n.value = (int16_t)value;
    n.slot = (uint8_t)slot;
    n.colour = (uint8_t)colour;
    n.countdown = 20;
}

void UpdateFloatingNumbers()
{
    for (int i = 0; i < FLOATING_NUMBER_CAPACITY; i++) {
        FloatingNumber &n = FloatingNumbers[i];
        int c = n.countdown;
        if (c == 0) {
            continue;
        }
        n.countdown = (uint8_t)(c - 1);
        if (c == 1) {
            PushFreeSlot(NumberFreeSlots, i);
        } else {
            // The step shrinks and then turns negative. At countdown 20 it is 19 * 8192 - 65536 =
            // 90112, at 9 it is 0, and at 2 it is -57344. A number moves 19 times; the 20th update
            // frees its slot.
            n.y += (c - 1) * 8192 - 65536;
        }
    }
}

// The column is the number of boundaries at or below the roll, so a roll of 60 passes 25, 42 and
// 57 and picks column 3. With range 100 the eight columns have 25, 17, 15, 13, 11, 9, 6 and 4
// chances in 100. A smaller range shuts out the later columns: 57 reaches only columns 0 to 2.
int32_t PickRandomItem(int32_t row, int32_t range)
{
    static const int boundaries[7] = {25, 42, 57, 70, 81, 90, 96};
    int r = range > 0 ? GameRandom() % range : 0;
    int index = 0;
    while (index < 7 && boundaries[index] <= r) {
        index++;
    }
    DataBlock *map = CurrentMapBlock();
    const uint8_t *end = BlockEnd(map);
    const uint8_t *table = end ? BlockSlot(map, SLOT_ITEM_TABLE) : nullptr;
    // The whole 8-byte row must end within the map block; otherwise the answer is 0, as it is with
    // no table.
    if (!table || row < 0 || table < (const uint8_t *)map || table + 8 * (row + 1) > end) {
        return 0;
    }
    return table[8 * row + index];
}

int32_t DamageMemberByPercent(ObjectRecord *member, int32_t percent, int32_t kind)
{
    // A running hit timer shields the member from further damage, and a hit that lands restarts it
    // at 16.
    if (member->hitTimer != 0) {
        return 0;
    }
    member->hitTimer = 16;
    CombatRecord *c = GetCombatRecord(member);
    // The division drops the fraction, so 10 percent of 85 HP is 8. The next line raises anything
    // below 1 to 1, so a small share still hurts.
    int amount = percent * c->maxHp / 100;
    amount = amount < 1 ? 1 : amount;
    c->hp = (int16_t)(c->hp - amount);
    if (c->hp <= 0) {
        c->hp = 0;
        c->status |= STATUS_DEAD;
        member->flags |= OBJ_KNOCKED_OUT;
    }
    TRACE_EVENT("damage %s amount %d hp %d", NameOf(member).text, amount, (int)c->hp);
    c->statusTimers[11] = 0;
    c->status &= ~0x40u;
    AddFloatingNumber(&member->x, amount, 0);
    return SpawnWithWords(member, 80, 100, (int16_t)kind);
}

// The object's owner, stoodOn and spawn parameters are changed just for the spawn and put back
// afterwards; itemEntry and itemTable keep their new values. A negative parameter takes the
// record's own value, while 0 is passed on as 0. Without a record nothing is changed.
ItemSpellRecord *CastItemEffect(ObjectRecord *object, int32_t row, int32_t entry, int32_t parameter1, int32_t parameter2)
{
    ItemSpellRecord *record = ItemSpellRecordAt(row, entry);
    if (!record) {
        return nullptr;
    }
    object->itemEntry = (uint8_t)entry;
    object->itemTable = (uint8_t)row;
    ObjectRecord *owner = object->owner, *target = object->stoodOn;
    uint8_t p1 = object->spawnParam1, p2 = object->spawnParam2;
    object->owner = object;
    object->stoodOn = nullptr;
    object->spawnParam1 = object->spawnParam2 = 0;
    SpawnPool1Object(object, record->poolType, parameter1 >= 0 ? parameter1 : record->spawnParam1,
                     parameter2 >= 0 ? parameter2 : record->spawnParam2);
    object->owner = owner;
    object->stoodOn = target;
    object->spawnParam1 = p1;
    object->spawnParam2 = p2;
    return record;
}
