// The rules on a member's block the pages and the command menus share: the
// values recomputed, the carried-item list, the equipment slots and the
// spell schools.
#include "party/member_block.h"

void RecomputeMember(PartyMemberBlock *block)
{
    CopyMemberBaseStats(block);
    ApplyStatPenalty(&block->combat);
    DeriveMemberStats(block);
    ApplyEquipmentBonuses(block);
    ApplyStatusModifiers(&block->combat);
}

int RebuildCarriedItems(PartyMemberBlock *block)
{
    int count = 0;
    for (int i = 0; i < MEMBER_ITEM_COUNT; i++) {
        if (block->items[i].present) BlockByte(block, BLOCK_CARRIED + count++) = (uint8_t)i;
    }
    BlockByte(block, BLOCK_CARRIED_COUNT) = (uint8_t)count;
    return count;
}

int EquippedSlot(PartyMemberBlock *block, int item)
{
    for (int s = 0; s < EQUIPMENT_SLOTS; s++) {
        if (block->equipment[s] == item) return s;
    }
    return -1;
}

static const uint8_t SpellCounts[7] = {29, 24, 20, 1, 1, 1, 38};
static const uint8_t TextBases[4] = {0, 29, 53, 73};

int SchoolSpellCount(int school) { return school >= 0 && school < 7 ? SpellCounts[school] : 1; }
int SchoolTextBase(int school) { return school >= 0 && school < 4 ? TextBases[school] : TextBases[3]; }

bool SpellKnown(PartyMemberBlock *block, int school, int spell)
{
    if (school < 0 || school > 7 || spell < 0 || spell >= 64) return false;
    const uint8_t *bits = (const uint8_t *)block->combat.spellMasks + 8 * school;
    return (bits[spell / 8] >> (spell % 8) & 1) != 0;
}

// --- Equipment slots -------------------------------------------------------------------------------

// The kind mask an item needs to go into slot s; 0 when slots 3 and 4 would share it.
uint16_t SlotKindMask(PartyMemberBlock *block, int slot, int item)
{
    static const uint16_t Masks[5] = {0x100, 0x200, 0x400, 0x800, 0x800};
    if (slot == 3 && block->equipment[4] == item) return 0;
    if (slot == 4 && block->equipment[3] == item) return 0;
    return Masks[slot];
}

// Toggles item into slot: emptied when it holds the item, else set to it.
// False (and nothing changed) when the item may not go there.
bool ToggleEquipment(PartyMemberBlock *block, int slot, int item)
{
    uint16_t flags = block->items[item % MEMBER_ITEM_COUNT].itemFlags;
    if (!(SlotKindMask(block, slot, item) & flags) || !(block->combat.equipMask & flags)) return false;
    block->equipment[slot] = block->equipment[slot] == item ? (uint8_t)EQUIPMENT_EMPTY : (uint8_t)item;
    RecomputeMember(block);
    return true;
}
