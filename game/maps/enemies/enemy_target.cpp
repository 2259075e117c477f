// The choice of the party member an enemy pursues.
#include "base/objects.h"
#include "base/random.h"
#include "maps/enemies/enemies.h"

// Picks the party member an enemy goes after and stores it in the enemy's parent.
// ChooseEnemyTarget first rolls whether to change at all, then whether to follow the mode or draw
// any living member. For a mode, Living and Wanted filter the four slots in the order of a random
// row.
static const uint8_t RotationOrders[4][4] = {{0, 1, 2, 3}, {1, 2, 3, 0}, {2, 3, 0, 1}, {3, 0, 1, 2}};

enum { FEMALE = 0x8, HEALTHY_RATIO = 10000 };

static bool Living(int slot)
{
    uint32_t f = PartyRecords[slot].flags;
    return (f & OBJ_ACTIVE) && !(f & (OBJ_KNOCKED_OUT | OBJ_PINNED));
}

static bool Wanted(int slot, int32_t mode)
{
    const CombatRecord *c = MemberCombatRecord(slot);
    int32_t hp = c->hp, maxHp = c->maxHp;
    switch (mode) {
    case 1: return hp > 0 && maxHp * 4096 / hp > 0;
    // The ratio grows as HP falls: 41 of 100 gives 9990 and passes, 40 of 100 gives 10240 and
    // fails. Testing hp first avoids a division by zero.
    case 2: return hp > 0 && maxHp * 4096 / hp < HEALTHY_RATIO;
    case 3: return (c->classByte & 7) == 0;
    case 4: return (c->classByte & 7) == 1;
    case 5: return (c->classByte & 7) == 3;
    case 6: return !(c->classByte & FEMALE);
    case 7: return (c->classByte & FEMALE) != 0;
    }
    return false;
}

void ChooseEnemyTarget(ObjectRecord *enemy, int32_t mode)
{
    int row = GameRandom() % 4;
    if (GameRandom() % 10 < 5) {
        return;
    }
    // Rolls 0 to 5 replace the mode, so it is followed in about one call in five.
    if (!(GameRandom() % 10 > 5)) {
        mode = -1;
    }
    if (mode == -1) {
        // With nobody living a draw would never end: the quarry stays.
        if (!Living(0) && !Living(1) && !Living(2) && !Living(3)) {
            return;
        }
        int slot;
        do {
            slot = GameRandom() % 4;
        } while (!Living(slot));
        enemy->parent = &PartyRecords[slot];
        return;
    }
    if (mode < 1 || mode > 7) {
        return;
    }
    ObjectRecord *candidate = mode <= 2 ? &PartyRecords[0] : enemy->parent;
    // The last match wins: in row 1, 2, 3, 0 with slots 0 and 2 wanted, slot 0 is taken. With no
    // match the starting candidate stays.
    for (int slot : RotationOrders[row]) {
        if (Living(slot) && Wanted(slot, mode)) {
            candidate = &PartyRecords[slot];
        }
    }
    enemy->parent = candidate;
}
