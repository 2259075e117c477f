// The members' command menus at work: a pad-controlled member's small menu,
// run without pausing field play.  The menu button opens and closes it; the
// directions move between the class's commands (equip a slot, use an item,
// the current spell or hunter's entry, hand the pad on) and their entries;
// confirm carries the entry out.
#include "party/member_commands.h"
#include "base/globals.h"
#include "base/objects.h"
#include "party/item_scripts.h"
#include "party/member_block.h"
#include "platform/sound.h"
#include "base/menu_buttons.h"

// Runs a member's command menu from its pad, one frame per UpdateMemberMenu call, with the menu's
// state kept in the member's block: bit 7 of the state byte marks the entry list as open, the low
// bits pick the command, and a separate byte picks the entry. A command change goes through
// PrepareCommand, which sets the entry count and cursor, while RebuildEntries refreshes the lists
// of carried items. ConfirmEntry carries out the choice, and CloseMenu ends the menu by clearing
// OBJ_MENU_OR_HELD on the object.
enum { CURSOR_BITS = 0x0F, ITEM_COOLDOWN = 40, HUNTER_ENTRIES = 7 };
enum : uint32_t { CANNOT_USE = 0x400003C0u, NOT_A_LEADER = OBJ_KNOCKED_OUT | OBJ_PINNED };

// One row per class, indexed by the low three bits of the class byte. Every row ends in 9 and then
// -1: ClassCommands counts up to the -1, and HandOver relies on the 9 being last.
static const int8_t Commands[8][8] = {
    {0, 1, 2, 3, 4, 5, 9, -1}, {0, 1, 3, 4, 5, 6, 9, -1}, {0, 1, 3, 4, 5, 9, -1}, {0, 1, 3, 4, 5, 6, 9, -1},
    {0, 1, 3, 4, 5, 7, 9, -1}, {0, 1, 3, 4, 5, 6, 9, -1}, {0, 1, 2, 3, 4, 5, 9, -1}, {0, 1, 3, 4, 5, 6, 9, -1},
};
// Indexed by commands 0-5, so RebuildEntries must turn larger commands away first. Commands 3 and
// 4 share a mask and list the same items.
static const uint16_t KindMasks[6] = {0x100, 0x200, 0x400, 0x800, 0x800, 0x1000};

const int8_t *ClassCommands(int classByte, int *count)
{
    const int8_t *list = Commands[classByte & 7];
    int n = 0;
    while (list[n] >= 0) n++;
    *count = n;
    return list;
}

int MemberMenuCommand(PartyMemberBlock *block)
{
    int count;
    const int8_t *list = ClassCommands(block->combat.classByte, &count);
    return list[(BlockByte(block, BLOCK_MENU_STATE) & CURSOR_BITS) % count];
}

// Commands 0-5 list the carried items of their kind, in slot order.
static void RebuildEntries(PartyMemberBlock *block, int command)
{
    // The spell, hunter and hand-over lists hold no carried items; returning here keeps the count
    // PrepareCommand gave them.
    if (command > CMD_USE) return;
    int n = 0;
    for (int i = 0; i < MEMBER_ITEM_COUNT; i++) {
        if (block->items[i].present && (block->items[i].itemFlags & KindMasks[command])) {
            BlockByte(block, BLOCK_ENTRIES + n++) = (uint8_t)i;
        }
    }
    BlockByte(block, BLOCK_ENTRY_COUNT) = (uint8_t)n;
}

static void PrepareCommand(PartyMemberBlock *block, int command)
{
    uint8_t &count = BlockByte(block, BLOCK_ENTRY_COUNT), &cursor = BlockByte(block, BLOCK_ENTRY_CURSOR);
    switch (command) {
    // The count of 1 only keeps the list from looking empty, since stepping goes through
    // NextKnownSpell; the cursor is a spell number.
    case CMD_SPELL: count = 1, cursor = BlockByte(block, BLOCK_CURRENT_SPELL); break;
    case CMD_HUNTER: count = HUNTER_ENTRIES, cursor = BlockByte(block, BLOCK_CURRENT_SPELL); break;
    case CMD_HAND_OVER: count = (uint8_t)PartySize, cursor = 0; break;
    default: cursor = 0; RebuildEntries(block, command); break;
    }
}

static void CloseMenu(ObjectRecord *member, PartyMemberBlock *block)
{
    // Drops the open bit but keeps the command cursor, so the menu comes back on the same command.
    BlockByte(block, BLOCK_MENU_STATE) &= CURSOR_BITS;
    member->flags &= ~OBJ_MENU_OR_HELD;
}

// The next known spell from the cursor in a direction, wrapping; the cursor
// itself when none is found within the school's spells.
static int NextKnownSpell(PartyMemberBlock *block, int cursor, int step)
{
    int school = block->spellSchool, count = SchoolSpellCount(school);
    int at = cursor;
    for (int i = 0; i < count; i++) {
        // The second modulo lifts a negative remainder: one back from 0 in a school of 29 gives
        // -1, then 28. The loop takes at most count steps, so it ends even when no spell is known.
        at = ((at + step) % count + count) % count;
        if (SpellKnown(block, school, at)) return at;
    }
    return cursor;
}

static void HandOver(ObjectRecord *member, MemberControlRecord *control, PartyMemberBlock *block, PadEventRecord *pad)
{
    pad->pressed &= 0x0FFF;
    pad->scratch[2] = 0;   // the party update's action timer
    int chosen = BlockByte(block, BLOCK_ENTRY_CURSOR) & 3;
    ObjectRecord &other = PartyRecords[chosen];
    if (chosen == ControlledMember || (other.flags & NOT_A_LEADER)) {
        PlayErrorSound();
        return;
    }
    ControlledMember = chosen;
    // A member that is already controlled only becomes ControlledMember; one that is not also
    // takes over this member's pad.
    if (other.flags & OBJ_NOT_CONTROLLED) {
        PartyMemberBlock *theirs = MemberBlockRecord(chosen);
        int count;
        ClassCommands(theirs->combat.classByte, &count);
        BlockByte(theirs, BLOCK_ENTRY_COUNT) = (uint8_t)PartySize;
        // Leaves the other member's menu on its hand-over command, the last in its row, with the
        // list closed and the entry cursor on itself.
        BlockByte(theirs, BLOCK_MENU_STATE) = (uint8_t)(count - 1);
        BlockByte(theirs, BLOCK_ENTRY_CURSOR) = (uint8_t)chosen;
        theirs->follower = 0;
        block->follower = 1;
        MemberControlRecord &their = MemberControls[chosen];
        // Pad and member numbers are swapped rather than copied, so neither is lost or held twice.
        uint8_t padNumber = control->padNumber, place = control->memberNumber;
        control->padNumber = their.padNumber, control->memberNumber = their.memberNumber;
        their.padNumber = padNumber, their.memberNumber = place;
        other.flags &= ~OBJ_NOT_CONTROLLED;
        member->flags |= OBJ_NOT_CONTROLLED;
    }
    PlayConfirmSound();
    CloseMenu(member, block);
    PartyRecords[ControlledMember & 3].flags &= ~OBJ_MENU_OR_HELD;
}

// Confirm on an entry of the open list; true when the menu closed.
static bool ConfirmEntry(ObjectRecord *member, MemberControlRecord *control, PartyMemberBlock *block,
                         PadEventRecord *pad, int command)
{
    int cursor = BlockByte(block, BLOCK_ENTRY_CURSOR);
    int item = BlockByte(block, BLOCK_ENTRIES + cursor % MEMBER_ITEM_COUNT);
    switch (command) {
    case CMD_USE:
        if (!(block->items[item % MEMBER_ITEM_COUNT].itemFlags & ITEM_USABLE) || CurrentArea == 0 ||
            (block->combat.status & CANNOT_USE)) {
            PlayErrorSound();
            return false;
        }
        RunItemUseScript(member, item);
        RecomputeMember(block);
        PlayConfirmSound();
        BlockByte(block, BLOCK_ITEM_COOLDOWN) = ITEM_COOLDOWN;
        CloseMenu(member, block);
        return true;
    case CMD_SPELL:
    case CMD_HUNTER:
        BlockByte(block, BLOCK_CURRENT_SPELL) = (uint8_t)cursor;
        CloseMenu(member, block);
        PlayConfirmSound();
        return true;
    case CMD_HAND_OVER:
        HandOver(member, control, block, pad);
        return !(member->flags & OBJ_MENU_OR_HELD);
    default:
        // Commands 0-4 double as equipment slot numbers. The menu stays open, so several pieces
        // can be changed in a row.
        if (ToggleEquipment(block, command, item)) PlayConfirmSound();
        else PlayErrorSound();
        return false;
    }
}

void UpdateMemberMenu(ObjectRecord *member, MemberControlRecord *control, PartyMemberBlock *block, PadEventRecord *pad)
{
    uint16_t button = (uint16_t)BlockShort(block, BLOCK_MENU_BUTTON);
    bool held = (pad->held & button) != 0;
    uint8_t &state = BlockByte(block, BLOCK_MENU_STATE);
    int command = MemberMenuCommand(block);
    RebuildEntries(block, command);
    int entries = BlockByte(block, BLOCK_ENTRY_COUNT);
    if (!(state & MENU_LIST_OPEN)) {
        if (pad->pressed & (button | MENU_CANCEL)) {
            // The press is used up here: HandleMemberButtons opens the menu on the same button and
            // would reopen it if it read this record afterwards.
            pad->pressed &= (uint16_t)~(button | MENU_CANCEL);
            CloseMenu(member, block);
            PlayCancelSound();
            return;
        }
        if ((held && (pad->repeat & (MENU_LEFT | MENU_RIGHT))) || (pad->pressed & MENU_CONFIRM)) {
            if ((command == CMD_USE && BlockByte(block, BLOCK_ITEM_COOLDOWN)) || entries == 0) {
                PlayErrorSound();
            } else {
                state |= MENU_LIST_OPEN;
                PlayConfirmSound();
            }
        }
    } else if (pad->pressed & button) {
        pad->pressed &= (uint16_t)~button;
        CloseMenu(member, block);
        return;
    } else if ((held && (pad->repeat & (MENU_UP | MENU_DOWN))) || (pad->pressed & MENU_CANCEL)) {
        // Only the list closes. With the menu button held, the same up or down also moves the
        // command cursor further below.
        state &= (uint8_t)~MENU_LIST_OPEN;
        PlayCancelSound();
    } else if (entries > 0) {
        uint8_t &cursor = BlockByte(block, BLOCK_ENTRY_CURSOR);
        // With the menu button held, left and right walk the entries while up and down are left to
        // the commands; without it, all four directions walk the open list.
        int back = held ? pad->repeat & MENU_LEFT : pad->repeat & (MENU_UP | MENU_LEFT);
        int forward = held ? pad->repeat & MENU_RIGHT : pad->repeat & (MENU_RIGHT | MENU_DOWN);
        int step = back ? -1 : forward ? 1 : 0;
        if (step) {
            int moved = command == CMD_SPELL ? NextKnownSpell(block, cursor, step)
                                             : ((cursor + step) % entries + entries) % entries;
            if (moved != cursor) PlayCursorSound();
            cursor = (uint8_t)moved;
        }
        if ((pad->pressed & MENU_CONFIRM) && ConfirmEntry(member, control, block, pad, command)) return;
        if (command == CMD_SPELL) step = 0;   // the spell's own search took the directions
    }
    // The command cursor.
    if (!(state & MENU_LIST_OPEN) || held) {
        int back = held ? pad->repeat & MENU_UP : pad->repeat & (MENU_UP | MENU_LEFT);
        int forward = held ? pad->repeat & MENU_DOWN : pad->repeat & (MENU_RIGHT | MENU_DOWN);
        int step = back ? -1 : forward ? 1 : 0;
        if (step) {
            int count;
            ClassCommands(block->combat.classByte, &count);
            uint8_t moved = (uint8_t)(state + step);
            // Wraps at both ends: with 7 commands, 6 + 1 goes to 0, while 0 - 1 gives 255, whose
            // low seven bits are 127, and so goes to 6.
            if ((moved & 0x7F) >= count) moved = (uint8_t)(step < 0 ? count - 1 : 0);
            if (moved != state) {
                state = moved;
                PlayCursorSound();
                PrepareCommand(block, MemberMenuCommand(block));
            }
        }
    }
    RebuildEntries(block, MemberMenuCommand(block));
}
