// The debug menu (debug mode only): jumps to any area or map, the party
// size, the script variable blocks bit by bit, texture pages, a restart and
// the debug display switch.
#include "screens/menus/debug_menu.h"
#include <string.h>
#include "console/packets.h"
#include "base/globals.h"
#include "drawing/draw_2d.h"
#include "scripts/event_scripts.h"
#include "field/field.h"
#include "field/field_hud.h"
#include "base/objects.h"
#include "base/party_records.h"

// Steps a cursor over a column of entries and lets the pad change the value beside the chosen one,
// writing straight into the game's own globals and records. RunDebugMenu is the frame: names are
// drawn first, then the input is applied, then the values, so a change shows in the frame that
// made it. Choices live in DebugMenu between frames, while block contents are read from the blocks
// on each draw. Holding confirm locks the cursor and turns the directions into editing keys for
// the blocks and the texture preview. Map jumps and restarts only set exit codes and the leave
// flag for the field to act on.
DebugMenuValues DebugMenu = {0, 0, 0, 1, {}, 0, 4, 0, 0, 1};

// The order matters: DrawNames is given slot 0 for its text, and DrawValues takes its numbers from
// slot 1.
void FieldDebugFonts(SpriteDrawRecord fonts[2])
{
    fonts[0] = {FieldSheet(FIELD_SHEET_GLYPHS), 0x808080, 0, 0, 4096, 4096, 0};
    fonts[1] = {FieldSheet(FIELD_SHEET_DIGITS), 0x808080, 0, 0, 4096, 4096, 0};
}

// The order must follow the DEBUG_ entries, since one number serves as row, cursor and name index:
// DEBUG_TEX is 8 and the ninth name is TEX. A new entry needs its name at the same place.
const char *const DebugMenuNames[DEBUG_ENTRIES] = {"QUEST", "MAP",    "PLAYER", "FLAG",    "WORK",
                                                   "TEMP",  "ITEM",   "SYSTEM", "TEX",     "REBOOT",
                                                   "MENU",  "MONITOR", "FONT"};

enum : uint16_t {
    PAD_UP = 0x10, PAD_RIGHT = 0x20, PAD_DOWN = 0x40, PAD_LEFT = 0x80, PAD_CLEAR = 0x4000, PAD_CONFIRM = 0x8000,
};
enum { MENU_X = 24, MENU_Y = 24, LINE_STEP = 11, CURSOR_X = 12, VALUE_X = 80, BITS_X = 112, PREVIEW_WIDTH = 224 };

void CopyFieldToDebugMenu()
{
    // Any selection that was stepped to but not confirmed is replaced here. The cursor, block
    // indexes, bit and texture page are left as they were.
    DebugMenu.area = CurrentArea;
    DebugMenu.map = CurrentMap;
    DebugMenu.partySize = PartySize;
}

// The second addition handles negative values, because % keeps the sign in C++: -1 with a count of
// 13 becomes 12. A count of zero gives 0 instead of a division by zero.
static int Wrap(int value, int count) { return count > 0 ? ((value % count) + count) % count : 0; }

// Left (-1), right (+1) or neither in a word of direction bits.
static int Sideways(uint16_t word) { return (word & PAD_RIGHT) ? 1 : (word & PAD_LEFT) ? -1 : 0; }

// --- Leaving the field ---------------------------------------------------------------------------

static void StartMap(int map)
{
    // CurrentArea is not touched, so a jump to another area must set it before calling this.
    CurrentMap = map;
    // Without this, picking the map that is already running would leave LoadedMap and CurrentMap
    // equal.
    LoadedMap = 255;
    ExitMember = ControlledMember;
    FieldFlags |= FIELD_LEAVE;
    CurrentEntryPoint = 0;
    FieldExitCode = EXIT_CHANGE_MAP;
}

static void LeaveForState(int state)
{
    // Both restart entries share this exit code; only the state stored below tells them apart.
    FieldExitCode = EXIT_GAME_OVER;
    FieldFlags |= FIELD_LEAVE;
    GameState = state;
}

// --- The party size --------------------------------------------------------------------------------

static void SetPartySize(int size)
{
    PartySize = size;
    // Members 1 and up are rebuilt as copies of member 0, whether the party grows or shrinks.
    // Member 0 itself is left alone.
    for (int m = 1; m < PARTY_CAPACITY; m++) {
        ObjectRecord &member = PartyRecords[m];
        // Saved before the whole record is overwritten, so that each member keeps its own
        // animation set.
        uint8_t own = member.animationSet;
        member = PartyRecords[0];
        member.animationSet = own;
        MemberControls[m] = MemberControls[0];
        member.contactBits = 0;
        member.slot = (uint8_t)m;
        member.spawnParam1 = (uint8_t)m;   // the display byte
        // The copied controls would otherwise carry member 0's pad number, and one pad would be
        // assigned to several members.
        MemberControls[m].padNumber = PAD_NONE;
        MemberControls[m].memberNumber = (uint8_t)m;
        member.flags |= OBJ_NOT_CONTROLLED;
        // The active flag comes with the copy of member 0, so only the members beyond the size
        // need a change: size 2 leaves member 1 as copied and clears the flag from member 2 on.
        if (m >= size) member.flags &= ~OBJ_ACTIVE;
    }
    // Control and menu ownership go back to member 0, because the member that held them may just
    // have been made inactive.
    ControlledMember = 0;
    MenuOwner = 0;
}

// --- The variable blocks ------------------------------------------------------------------------------

static uint8_t *BlockOf(int entry)
{
    switch (entry) {
    case DEBUG_FLAG: return FlagBlock;
    case DEBUG_WORK: return WorkBlock;
    case DEBUG_TEMP: return TempBlock;
    case DEBUG_ITEM: return ItemBlock;
    default: return SystemFlagBlock;
    }
}
static int IndexSlot(int entry) { return entry == DEBUG_SYSTEM ? 4 : entry - DEBUG_FLAG; }
static int BlockBytes(int entry) { return entry == DEBUG_SYSTEM ? 32 : 64; }

static void ChangeBit(int entry, int index, bool set)
{
    // DebugMenu.bit has to stay within 0-7 for the mask to fit a byte; EditBlock clamps it. Bit 5
    // gives 0x20.
    uint8_t mask = (uint8_t)(1 << DebugMenu.bit);
    uint8_t *block = BlockOf(entry);
    block[index] = set ? block[index] | mask : block[index] & ~mask;
    // The system flags also exist as a copy in each party member's block, so the same bit is
    // changed there to keep the copies in step.
    if (entry == DEBUG_SYSTEM) {
        for (int m = 0; m < PartySize && m < PARTY_CAPACITY; m++) {
            uint8_t &flags = MemberBlockRecord(m)->flags[index];
            flags = set ? flags | mask : flags & ~mask;
        }
    }
}

static void ClearBlock(int entry)
{
    // Clears the whole block, not just the selected byte; the members' copies of the system flags
    // follow below.
    memset(BlockOf(entry), 0, (size_t)BlockBytes(entry));
    if (entry == DEBUG_SYSTEM) {
        for (int m = 0; m < PartySize && m < PARTY_CAPACITY; m++) {
            memset(MemberBlockRecord(m)->flags, 0, MEMBER_FLAG_BYTES);
        }
    }
}

static void EditBlock(int entry, const PadEventRecord *pad)
{
    // A reference into DebugMenu, so each block remembers its own selected byte when the cursor
    // moves to another entry.
    uint8_t &index = DebugMenu.index[IndexSlot(entry)];
    int bytes = BlockBytes(entry);
    if (!(pad->held & PAD_CONFIRM)) {
        // Wraps at both ends: left from byte 0 of a 64-byte block selects byte 63.
        index = (uint8_t)Wrap(index + Sideways(pad->repeat), bytes);
    } else if (entry == DEBUG_TEMP) {
        int step = (pad->repeat & PAD_UP) ? 1 : (pad->repeat & PAD_DOWN) ? -1 : 0;
        // This block is edited as whole byte values, so a step wraps within the byte: 255 up
        // becomes 0, and 0 down becomes 255.
        TempBlock[index] = (uint8_t)(TempBlock[index] + step);
    } else {
        // Left raises the bit cursor (the bits are drawn from bit 7 on the left).
        int bit = DebugMenu.bit - Sideways(pad->repeat);
        // Unlike the byte index, the bit cursor stops at the ends.
        DebugMenu.bit = bit < 0 ? 0 : bit > 7 ? 7 : bit;
        if (pad->pressed & PAD_UP) ChangeBit(entry, index, true);
        if (pad->pressed & PAD_DOWN) ChangeBit(entry, index, false);
    }
    // Tested outside the branches above, so it works with or without confirm held.
    if (pad->pressed & PAD_CLEAR) ClearBlock(entry);
}

// --- Texture pages ----------------------------------------------------------------------------------

// The frame-buffer pages (0-3 and 16-19) are stepped over.
static int StepPage(int page, int step)
{
    // The mask wraps the step within 32 pages. Landing on the edge of a skipped range jumps across
    // it in the direction of travel: 31 up gives 0 and so 4, 4 down gives 3 and so 31, 15 up gives
    // 16 and so 20. This relies on steps of one and a start outside the skipped ranges.
    page = (page + step) & 31;
    if (page == 0) return 4;
    if (page == 3) return 31;
    if (page == 16) return 20;
    if (page == 19) return 15;
    return page;
}

static void EditPreview(const PadEventRecord *pad)
{
    if (!(pad->held & PAD_CONFIRM)) {
        int step = Sideways(pad->repeat);
        if (step) {
            DebugMenu.texturePage = StepPage(DebugMenu.texturePage, step);
            // A new page is shown from its corner, not at the offset the last one was scrolled to.
            DebugMenu.previewU = DebugMenu.previewV = 0;
        }
        return;
    }
    // Raising the offset moves the picture left, so it follows the direction held. The offsets are
    // bytes and wrap by themselves: 252 + 4 is 0. Since held is tested, scrolling goes on each
    // frame.
    if (pad->held & PAD_LEFT) DebugMenu.previewU += 4;
    if (pad->held & PAD_RIGHT) DebugMenu.previewU -= 4;
    if (pad->held & PAD_UP) DebugMenu.previewV += 4;
    if (pad->held & PAD_DOWN) DebugMenu.previewV -= 4;
}

// --- The entries ----------------------------------------------------------------------------------------

static void UpdateEntry(const PadEventRecord *pad)
{
    bool confirm = pad->pressed & PAD_CONFIRM;
    int side = Sideways(pad->repeat);
    switch (DebugMenu.cursor) {
    case DEBUG_QUEST:
        if (side) {
            DebugMenu.area = Wrap(DebugMenu.area + side, AreaEntryCount);
            // A map number belongs to its area, so it falls back to 0 once another area is
            // selected, matching the map that confirm starts.
            if (DebugMenu.area != CurrentArea) DebugMenu.map = 0;
        }
        if (confirm) {
            // Overwritten along with CurrentArea so that the two differ even when the running area
            // is chosen again; StartMap does the same for the map.
            LoadedArea = 255;
            CurrentArea = DebugMenu.area;
            StartMap(0);
        }
        break;
    case DEBUG_MAP:
        if (side) {
            DebugMenu.map = Wrap(DebugMenu.map + side, MapEntryCount);
            // This entry jumps within the running area, so an area selected but not confirmed in
            // the row above is dropped.
            DebugMenu.area = CurrentArea;
        }
        if (confirm) StartMap(DebugMenu.map);
        break;
    case DEBUG_PLAYER:
        if (side) {
            int size = DebugMenu.partySize + side;
            DebugMenu.partySize = size < 1 ? 4 : size > 4 ? 1 : size;
        }
        // Takes effect without confirm. The comparison keeps the member records from being rebuilt
        // on each frame the cursor rests here.
        if (DebugMenu.partySize != PartySize) SetPartySize(DebugMenu.partySize);
        break;
    case DEBUG_FLAG:
    case DEBUG_WORK:
    case DEBUG_TEMP:
    case DEBUG_ITEM:
    case DEBUG_SYSTEM:
        EditBlock(DebugMenu.cursor, pad);
        break;
    case DEBUG_TEX:
        EditPreview(pad);
        break;
    case DEBUG_REBOOT:
        if (confirm) LeaveForState(STATE_END_SEQUENCE);
        break;
    case DEBUG_MENU:
        if (confirm) LeaveForState(STATE_NEW_GAME);
        break;
    case DEBUG_MONITOR:
    case DEBUG_FONT: {
        int value = (pad->pressed & PAD_LEFT) ? 0 : (pad->pressed & PAD_RIGHT) ? 1 : -1;
        // With neither direction pressed, the current setting stays.
        if (value < 0) break;
        if (DebugMenu.cursor == DEBUG_MONITOR) DebugDisplaySwitch = (uint8_t)value;
        else DebugMenu.font = value;
        break;
    }
    }
}

// --- Drawing -------------------------------------------------------------------------------------------

static uint8_t *Text(uint32_t *table, uint8_t *packet, const SpriteDrawRecord *font, int x, int y, const char *text)
{
    // Works on a copy, so the caller's font record keeps its own position and can serve the next
    // text.
    SpriteDrawRecord at = *font;
    at.x = x;
    at.y = y;
    return DrawText(table, packet, &at, (const uint8_t *)text, 0, font->colour, -1);
}

static uint8_t *Number(uint32_t *table, uint8_t *packet, const SpriteDrawRecord *font, int x, int y, uint32_t value,
                       int digits)
{
    SpriteDrawRecord at = *font;
    at.x = x;
    at.y = y;
    return DrawNumber(table, packet, &at, value, (uint32_t)digits | NUMBER_KEEP_PLACES);
}

static uint8_t *DrawPreview(uint32_t *table, uint8_t *packet)
{
    // Linked in front of the mode packet, so drawn after it.
    Sprt *sprite = (Sprt *)packet;
    *(uint32_t *)&sprite->c0 = CodeWord(CODE_SPRT | SPRITE_RAW, 0x808080);
    sprite->p0 = {0, 0};
    sprite->t0 = {DebugMenu.previewU, DebugMenu.previewV};
    sprite->clut = 0x7000;
    sprite->w = PREVIEW_WIDTH;
    sprite->h = 255;
    packet = AppendPacket<Sprt>(table, packet);
    DrawModeCommand *mode = (DrawModeCommand *)packet;
    // The low five bits carry the page number, the same 0-31 range that StepPage walks.
    mode->word = (uint32_t)CODE_DRAW_MODE << 24 | (uint32_t)((DebugMenu.texturePage & 0x1F) | 0x200);
    return AppendPacket<DrawModeCommand>(table, packet);
}

static uint8_t *DrawNames(uint32_t *table, uint8_t *packet, const SpriteDrawRecord *text)
{
    for (int i = 0; i < DEBUG_ENTRIES; i++) {
        packet = Text(table, packet, text, MENU_X, MENU_Y + LINE_STEP * i, DebugMenuNames[i]);
    }
    return packet;
}

static uint8_t *DrawValues(uint32_t *table, uint8_t *packet, const SpriteDrawRecord *fonts)
{
    const SpriteDrawRecord *text = &fonts[0], *numbers = &fonts[1];
    int cursor = DebugMenu.cursor;
    packet = Text(table, packet, text, CURSOR_X, MENU_Y + LINE_STEP * cursor, ">");
    if (cursor >= DEBUG_FLAG && cursor <= DEBUG_SYSTEM && cursor != DEBUG_TEMP) {
        // Marks the bit being edited, 8 above its row: bit 7 gives x 112, which is BITS_X, and bit
        // 0 gives 168, the last digit's place. The temp block has no marker because it is shown as
        // one number.
        packet = Text(table, packet, text, (21 - DebugMenu.bit) * 8, 16 + LINE_STEP * cursor, "v");
    }
    // Names, cursor and bit marker need only the text font, so they still appear without the digit
    // sheet.
    if (!numbers->descriptors) return packet;
    auto y = [](int entry) { return MENU_Y + LINE_STEP * entry; };
    packet = Number(table, packet, numbers, VALUE_X, y(DEBUG_QUEST), (uint32_t)DebugMenu.area, 2);
    packet = Number(table, packet, numbers, VALUE_X, y(DEBUG_MAP), (uint32_t)DebugMenu.map, 2);
    packet = Number(table, packet, numbers, VALUE_X, y(DEBUG_PLAYER), (uint32_t)DebugMenu.partySize, 2);
    for (int entry = DEBUG_FLAG; entry <= DEBUG_SYSTEM; entry++) {
        int index = DebugMenu.index[IndexSlot(entry)];
        uint8_t value = BlockOf(entry)[index];
        packet = Number(table, packet, numbers, VALUE_X, y(entry), (uint32_t)index, 2);
        if (entry == DEBUG_TEMP) {
            packet = Number(table, packet, numbers, BITS_X, y(entry), value, 3);
            continue;
        }
        for (int bit = 7; bit >= 0; bit--) {
            // The bit number runs down while x runs up, which puts bit 7 on the left.
            packet = Number(table, packet, numbers, BITS_X + 8 * (7 - bit), y(entry), (uint32_t)(value >> bit & 1), 1);
        }
    }
    return Number(table, packet, numbers, VALUE_X, y(DEBUG_TEX), (uint32_t)DebugMenu.texturePage, 2);
}

uint8_t *RunDebugMenu(uint32_t *table, uint8_t *packet, SpriteDrawRecord *fonts, PadEventRecord *pad)
{
    // Missing fonts suppress the text only; input is still handled and the texture preview is
    // still drawn.
    bool drawn = fonts && fonts[0].descriptors;
    if (drawn) packet = DrawNames(table, packet, &fonts[0]);
    if (pad) {
        // While confirm is held, up and down belong to the entry being edited, so the cursor must
        // not move.
        if (!(pad->held & PAD_CONFIRM)) {
            int step = (pad->repeat & PAD_UP) ? -1 : (pad->repeat & PAD_DOWN) ? 1 : 0;
            DebugMenu.cursor = Wrap(DebugMenu.cursor + step, DEBUG_ENTRIES);
        }
        UpdateEntry(pad);
    }
    if (drawn) packet = DrawValues(table, packet, fonts);
    if (DebugMenu.cursor == DEBUG_TEX) packet = DrawPreview(table, packet);
    return packet;
}
