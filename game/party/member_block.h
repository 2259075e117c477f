// The bytes of a member's PartyMemberBlock that the pages and the command
// menus use, and the rules on the block they share: the values recomputed,
// the carried-item list, the equipment slots and the spell schools.
#ifndef GAME_PARTY_MEMBER_BLOCK_H
#define GAME_PARTY_MEMBER_BLOCK_H

#include <stdint.h>
#include "base/party_records.h"

// Bytes of the PartyMemberBlock the pages and the command menus use that
// the record type leaves unnamed.
enum {
    BLOCK_RED_TIMER = 0x1EC,      // s16: the stats are drawn red while non-zero
    BLOCK_ITEM_COOLDOWN = 0x207,  // u8: frames before the next item use
    BLOCK_ELEMENT_MARKS = 0x208,  // 8 bytes: 0 none, bit 7 one colour, others another
    BLOCK_CURRENT_SPELL = 0x2B6,  // u8: current spell, or the hunter's current entry
    BLOCK_CONTROL_TYPE = 0x2B7,   // u8: 0-2
    BLOCK_SWITCH_B = 0x2B9,       // u8: 0 on, 1 off
    BLOCK_SWITCH_A = 0x2BA,
    BLOCK_COLOUR = 0x2BD,         // u8: colour variant 0-3
    BLOCK_MENU_STATE = 0x2BE,     // u8: bit 7 the entry list is open, bits 0-3 the command cursor
    BLOCK_ENTRY_CURSOR = 0x2BF,
    BLOCK_CARRIED_COUNT = 0x2C0,
    BLOCK_CARRIED = 0x2C1,        // 10 bytes: indexes of the present items in slot order
    BLOCK_ENTRY_COUNT = 0x2D0,
    BLOCK_ENTRIES = 0x2D1,        // 10 bytes
    BLOCK_MENU_BUTTON = 0x1FCA,   // u16: the member's menu button
    BLOCK_TITLE_WORD = 0x1FF8,    // s32: the member's title is field text 320 + it
};
inline uint8_t &BlockByte(PartyMemberBlock *block, int offset) { return ((uint8_t *)block)[offset]; }
inline int16_t &BlockShort(PartyMemberBlock *block, int offset) { return *(int16_t *)((uint8_t *)block + offset); }

enum : uint16_t { ITEM_USABLE = 0x1000, ITEM_COUNTED = 0x2000 };
enum : uint32_t { MENU_LIST_OPEN = 0x80 };
// The five recomputation stages in order.
void RecomputeMember(PartyMemberBlock *block);
// The carried-item list (+0x2C0, +0x2C1) from the present items; answers the count.
int RebuildCarriedItems(PartyMemberBlock *block);
// The equipment slot holding carried item `item`, or -1.
int EquippedSlot(PartyMemberBlock *block, int item);
// Spell schools: spell counts and the base of their description texts.
int SchoolSpellCount(int school);
int SchoolTextBase(int school);
bool SpellKnown(PartyMemberBlock *block, int school, int spell);

// The kind mask carried item `item` needs for equipment slot `slot` (0 when
// slots 3 and 4 would share it); the slot toggled (false: refused).
uint16_t SlotKindMask(PartyMemberBlock *block, int slot, int item);
bool ToggleEquipment(PartyMemberBlock *block, int slot, int item);
#endif
