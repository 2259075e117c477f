// The members' command menus drawn: a pad-controlled member's small menu
// beside it on screen, its command (equip a slot, use an item, the current
// spell or hunter's entry, hand the pad on) and the command's current entry,
// each in a small frame.
#include <string.h>
#include "drawing/draw_2d.h"
#include "field/field_hud.h"
#include "screens/menus/field_menus.h"
#include "base/globals.h"
#include "party/item_scripts.h"
#include "screens/menus/member_pages.h"
#include "base/objects.h"
#include "drawing/renderers.h"
#include "screens/menus/system_menu.h"
#include "base/object_trace.h"
#include "platform/config.h"
#include "platform/sound.h"
#include "drawing/positional_sound.h"

// Field sheet 0: the command icons (one per command number), the frame
// (24 x 24) and the small mark.
enum { SPRITE_COMMANDS = 80, SPRITE_FRAME = 90, SPRITE_MARK = 6 };

// --- Drawing ---------------------------------------------------------------------------------------

uint8_t *DrawMemberMenu(uint32_t *entry, uint8_t *packet, ObjectRecord *member, PartyMemberBlock *block)
{
    // World coordinates carry 12 fraction bits, so the anchor lies 50 units from the member along
    // y. When the projection fails, nothing is drawn and no layer state has been touched yet.
    int32_t position[3] = {member->x, member->y + (50 << 12), member->z}, screen[2];
    if (!ProjectWorldPoint(position, screen)) return packet;
    // Both coordinates come packed in one word, x low and y high; the 16-bit casts keep negative
    // positions negative.
    int32_t sx = (int16_t)screen[0], sy = (int16_t)(screen[0] >> 16);
    TRACE_EVENT("member-menu %s screen %d %d", NameOf(member).text, (int)sx, (int)sy);
    int32_t size = PictureSizeSetting;
    // The switch is forced on for this layer and put back at the end. The offsets are set to zero
    // there instead, so a caller's own offsets do not survive this call.
    int32_t switchWas = ScaledLayerSwitch;
    ScaledLayerSwitch = 1;
    // Multiplies before dividing to keep precision. With sx 100 and size 5: 100 * 14 * 32 / 320 =
    // 140, plus 6 * 16, gives 236.
    ScaledLayerOffsetX = sx * (size + 9) * 32 / 320 + (11 - size) * 16;
    ScaledLayerOffsetY = sy * (size + 9) * 32 / 320 + (11 - size) * 12;
    bool open = (BlockByte(block, BLOCK_MENU_STATE) & MENU_LIST_OPEN) != 0;
    // Just one of the two parts pulses: the command while the list is closed, its entry while the
    // list is open.
    uint32_t first = open ? (uint32_t)MENU_DIMMED : PulseColour, second = open ? PulseColour : (uint32_t)MENU_DIMMED;
    int command = MemberMenuCommand(block);
    SpriteDescriptor *sheet = FieldSheet(0);
    packet = BeginScaledLayer(entry, packet);
    packet = MenuSprite(entry, packet, sheet, SPRITE_COMMANDS + command, -11, -11, first);
    packet = MenuSprite(entry, packet, sheet, SPRITE_FRAME, -15, -15, first, 2);
    int entries = BlockByte(block, BLOCK_ENTRY_COUNT);
    int cursor = BlockByte(block, BLOCK_ENTRY_CURSOR);
    if (entries > 0) {
        if (command <= CMD_USE) {
            // For equip and use, the cursor indexes a list of item numbers; the modulo keeps the
            // read inside that list.
            int item = BlockByte(block, BLOCK_ENTRIES + cursor % MEMBER_ITEM_COUNT);
            for (int s = 0; s < EQUIPMENT_SLOTS; s++) {
                if (block->equipment[s] == item) packet = MenuSprite(entry, packet, sheet, SPRITE_MARK, 3, 3, second);
            }
            packet = ItemIcon(entry, packet, item, member->slot, -9, -9, second);
        } else if (command == CMD_SPELL || command == CMD_HUNTER) {
            // Here the cursor itself is the spell or entry number, with no list lookup, and so can
            // be compared directly with the current one.
            if (cursor == BlockByte(block, BLOCK_CURRENT_SPELL)) packet = MenuSprite(entry, packet, sheet, SPRITE_MARK, 3, 3, second);
            packet = MenuSprite(entry, packet, FieldSheet(4 + (block->spellSchool & 7)), cursor, -5, -5, second);
        } else {
            // The remaining case shows another member's picture; the mask keeps the index within
            // 0-3.
            int other = cursor & 3;
            packet = MenuSprite(entry, packet, FieldSheet(1), 4 + PartyRecords[other].animationSet, -5, -5, second,
                                BlockByte(MemberBlockRecord(other), BLOCK_COLOUR));
        }
        packet = MenuSprite(entry, packet, sheet, SPRITE_FRAME, -9, -9, second, 6);
    }
    packet = EndScaledLayer(entry, packet);
    ScaledLayerSwitch = switchWas;
    ScaledLayerOffsetX = ScaledLayerOffsetY = 0;
    return packet;
}
