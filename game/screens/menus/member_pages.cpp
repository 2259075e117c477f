// The system menu's tab 0: one party member at a time on its pages
// (status, items, equipment, spells or the hunter's list, settings),
// browsed with Up/Down and Left/Right, entered with confirm and left with
// cancel.
#include "screens/menus/member_pages.h"
#include <stdio.h>
#include <string.h>
#include <initializer_list>
#include "base/data_block.h"
#include "drawing/draw_2d.h"
#include "base/event_log.h"
#include "scripts/event_scripts.h"
#include "field/field.h"
#include "field/field_hud.h"
#include "screens/menus/field_menu_entries.h"
#include "field/field_services.h"
#include "field/grid_queries.h"
#include "drawing/message.h"
#include "base/objects.h"
#include "party/status.h"
#include "screens/menus/system_menu.h"
#include "platform/sound.h"

// Runs and draws one frame of the member tab. RunMemberPages settles the shown member, refreshes
// its record, draws the panel and title, then hands over to the current page, whose input step
// comes before its drawing so that the picture shows the new state. The pages share SystemMenu:
// pageEntered is -1 while browsing and 0 or more inside a page, and the cursors and actionStep
// take their meaning from the page. Handled buttons are cleared from the pad record at page
// changes, so one press does not act twice. Window 0 holds the help text, window 2 item and slot
// names, window 3 the member panel.
enum { PAGE_STATUS, PAGE_ITEMS, PAGE_EQUIPMENT, PAGE_SPELLS, PAGE_HUNTER, PAGE_SETTINGS };
// BIN is a cursor value, not a cell: it must stay above any carried-item index, since the items
// page tells the bin from an item by it.
enum { SYSTEM_CURSOR = 24, BIN = 99, GRID_COLUMNS = 5, GRID_STEP = 28 };
enum { SHEET_MENU = 0, SHEET_PORTRAITS = 1, SHEET_SPELLS = 4 };
enum { SPRITE_TITLE_TAIL = 4, SPRITE_BIN = 26, SPRITE_QUESTION = 5, SPRITE_MARK = 6, SPRITE_COIN = 74,
       SPRITE_PROPERTY = 48, SPRITE_ROW_LABELS = 58, SPRITE_STATUS_ICONS = 62, SPRITE_EMPTY_SLOT = 64 };
enum { TEXT_DISCARD_EQUIPPED = 176, TEXT_DISCARD_QUESTION_HEAD = 177, TEXT_DISCARD_QUESTION = 178,
       TEXT_EQUIP_ROWS = 179, TEXT_BROWSE = 180, TEXT_CHOOSE_DISCARD = 175, TEXT_BIN = 197, TEXT_UNIDENTIFIED = 198,
       TEXT_UNKNOWN_SPELL = 199, TEXT_CLASS_NAMES = 200, TEXT_PANEL_HEAD = 216, TEXT_PANEL_TAIL = 218,
       TEXT_HUNTER_LABELS = 230, TEXT_TITLES = 320 };
// Both are AND masks, so the zero bits are the ones removed: the first drops 0x10207008, the
// second 0x40000006.
enum : uint32_t { DEBUG_CLEARED_FLAGS = 0xEFDF8FF7u, DEBUG_KEPT_FLAGS = 0xBFFFFFF9u };

// The state block's lists of window pictures: member panel, status, list, spell.
enum { SLOT_PANEL_LISTS = 0xCC, PANEL_MEMBER = 0, PANEL_STATUS, PANEL_LIST, PANEL_SPELL };

// One row per class, holding page kinds in browsing order. The -1 is needed: shorter rows are
// padded with 0, which would otherwise read as another status page. Classes 1, 3, 5 and 7 have the
// spell page, class 4 the hunter's page, and the others neither.
static const int8_t PageLists[8][6] = {
    {0, 1, 2, 5, -1}, {0, 1, 2, 3, 5, -1}, {0, 1, 2, 5, -1}, {0, 1, 2, 3, 5, -1},
    {0, 1, 2, 4, 5, -1}, {0, 1, 2, 3, 5, -1}, {0, 1, 2, 5, -1}, {0, 1, 2, 3, 5, -1},
};

int PageCount(int classByte)
{
    int n = 0;
    while (n < 6 && PageLists[classByte & 7][n] >= 0) n++;
    return n;
}
int PageAt(int classByte, int page)
{
    int count = PageCount(classByte);
    // Wraps both ways: with 4 pages, -1 gives the last page and 4 gives the first. This matters
    // when the shown member changes, because the page index is kept and may exceed the new class's
    // count.
    return PageLists[classByte & 7][((page % count) + count) % count];
}

// Spell pages {first spell, count} of schools 0-2; class 5 browses four.
struct SpellPage {
    uint8_t first, count;
};
// Within a school each page starts where the one before ended, so the pages cover spells 0-28,
// 0-23 and 0-19 without gaps. A change to one count must move every later start in the row.
static const SpellPage SpellPages[3][6] = {
    {{0, 5}, {5, 5}, {10, 5}, {15, 5}, {20, 6}, {26, 3}},
    {{0, 5}, {5, 6}, {11, 5}, {16, 3}, {19, 3}, {22, 2}},
    {{0, 3}, {3, 4}, {7, 2}, {9, 3}, {12, 4}, {16, 4}},
};
// Class 5 stops after the fourth page; RunSpellPage takes its upper limit from here.
int SpellPageCount(int classByte) { return (classByte & 7) == 5 ? 4 : 6; }
// A school outside 0-2 uses the pages of school 0, and the modulo keeps a non-negative page inside
// the six columns.
static SpellPage SpellPageOf(int school, int page) { return SpellPages[school >= 0 && school < 3 ? school : 0][page % 6]; }

static const uint8_t *PanelList(int n)
{
    DataBlock *state = LevelBlock(LEVEL_STATE);
    // Null is a valid answer for an absent list: DrawWindowPictures then returns without drawing.
    if (!state || !BlockSlot(state, SLOT_PANEL_LISTS) || ListLength(state, SLOT_PANEL_LISTS, 4) <= n) return nullptr;
    return ListAddress(state, SLOT_PANEL_LISTS, n, 4);
}

// Adding count before the second modulo brings negative values into range: Wrap(-1, 5) is 4. A
// count of 0 gives 0 instead of dividing by zero.
static int Wrap(int value, int count) { return count > 0 ? ((value % count) + count) % count : 0; }

// A stored width of 0 counts as 256; a missing sheet counts as no width, so the title placing
// still works.
static int SpriteWidth(SpriteDescriptor *sheet, int n) { return sheet ? (sheet[n].width ? sheet[n].width : 256) : 0; }

// --- The shown member's panel -----------------------------------------------------------------

static int PanelMember = -1;

void ResetMenuTabs()
{
    // No member has number -1, so the next RunMemberPages starts the panel text again.
    PanelMember = -1;
    CentreMapCursor();
}

static void StartPanelText(int member, ObjectRecord *speaker)
{
    PartyMemberBlock *block = MemberBlockRecord(member);
    static uint8_t panel[256];
    size_t n = 0;
    // Appends up to a zero byte, the limit or the end of the buffer, always keeping two bytes for
    // the closing zeros. The limit matters for the name, which may fill its 16 bytes without a
    // terminator. Null texts add nothing.
    auto add = [&](const uint8_t *text, size_t limit) {
        for (size_t k = 0; text && k < limit && text[k] && n + 2 < sizeof panel; k++) panel[n++] = text[k];
    };
    add(BlockText(LEVEL_STATE, TEXT_PANEL_HEAD), sizeof panel);
    add((const uint8_t *)block->combat.name, 16);
    add(BlockText(LEVEL_STATE, TEXT_CLASS_NAMES + (block->combat.classByte & 7)), sizeof panel);
    add(BlockText(LEVEL_STATE, TEXT_PANEL_TAIL), sizeof panel);
    panel[n] = panel[n + 1] = 0;
    StartMessage(panel, speaker, MessageWindowAt(3), nullptr);
    // Remembering the member lets RunMemberPages start this text once per change, not once per
    // frame.
    PanelMember = member;
}

// --- Browsing -----------------------------------------------------------------------------------

static void ResetPageCursors(PadEventRecord *pad)
{
    // Removes the buttons already used up, so a confirm pressed together with a page turn does not
    // also enter the new page in the same frame.
    pad->pressed &= (uint16_t)~(MENU_RIGHT | MENU_LEFT | MENU_CANCEL | MENU_CONFIRM);
    pad->repeat &= (uint16_t)~(MENU_RIGHT | MENU_LEFT);
    SystemMenu.actionStep = -1;
    SystemMenu.listCursor = SystemMenu.secondCursor = 0;
    PlayCursorSound();
}

static void Browse(PadEventRecord *pad)
{
    int count = PartySize > 0 ? PartySize : 1;
    int member = SystemMenu.shownMember;
    // Up moves to the next member and Down to the one before, both wrapping round the party.
    if (pad->pressed & MENU_UP) member = Wrap(member + 1, count);
    else if (pad->pressed & MENU_DOWN) member = Wrap(member - 1, count);
    int step = pad->pressed & MENU_LEFT ? -1 : pad->pressed & MENU_RIGHT ? 1 : 0;
    // A change of member takes precedence: a Left or Right pressed in the same frame is dropped by
    // ResetPageCursors, and the page index stays.
    if (member != SystemMenu.shownMember) {
        SystemMenu.shownMember = member;
        ResetPageCursors(pad);
    } else if (step) {
        int classByte = MemberBlockRecord(member)->combat.classByte;
        // The page count depends on the member's class, so the wrap uses the shown member's own
        // record.
        SystemMenu.page = Wrap(SystemMenu.page + step, PageCount(classByte));
        ResetPageCursors(pad);
    }
}

// The debug restore of a member: back on its feet with full points.
static void RestoreMember(int member)
{
    ObjectRecord *m = &PartyRecords[member];
    PartyMemberBlock *block = MemberBlockRecord(member);
    if (m->flags & OBJ_KNOCKED_OUT) {
        m->flags &= DEBUG_CLEARED_FLAGS;
        m->busy = 0;
        // A revived member that is not the controlled one rejoins as a follower: it loses its pad
        // and takes the leader's position and facing, instead of standing up where it fell.
        if (member != ControlledMember) {
            const ObjectRecord &leader = PartyRecords[ControlledMember & 3];
            m->flags |= OBJ_NOT_CONTROLLED;
            block->follower = 1;
            MemberControls[member].padNumber = PAD_NONE;
            // Copies ten consecutive 4-byte words starting at x, and six starting at face below.
            // The fields behind these two must keep their order and size in ObjectRecord.
            memcpy(&m->x, &leader.x, 10 * 4);
            memcpy(&m->face, &leader.face, 6 * 4);
        }
    }
    // Applied whether or not the member was knocked out, so the animation restarts from 0 in every
    // case.
    m->flags = (m->flags & DEBUG_KEPT_FLAGS) | OBJ_ANIMATION_LOOPS;
    m->animation = 0;
    block->combat.hp = block->combat.maxHp;
    block->combat.mp = block->combat.maxMp;
    block->combat.status = 0;
    memset((uint8_t *)block + 0x180, 0, 128);
    PlayConfirmSound();
}

// --- Status page ----------------------------------------------------------------------------------

uint32_t PointsColour(int32_t current, int32_t maximum)
{
    // A damaged save can carry a maximum of 0: no division, r = 0.
    int32_t r = maximum > 0 ? current * 255 / maximum : 0;
    // Current points can be negative or above the maximum; clamping keeps each colour part within
    // a byte.
    if (r < 0) r = 0;
    if (r > 255) r = 255;
    // The low byte stays full while the second rises, then the third. For 50 of 100, r is 127 and
    // the second byte 254; for 100 of 100, r is 255 and the third byte 254.
    if (r < 128) return 255u | (uint32_t)(2 * r) << 8;
    return 255u | 255u << 8 | (uint32_t)(2 * (r - 128)) << 16;
}

static uint32_t ExperienceThreshold(int level)
{
    // Integer division: level 10 needs 2 + 20 + 48 = 70. The cap keeps the result to four digits.
    int32_t need = level / 4 + 2 * level + 48;
    return need > 9999 ? 9999 : (uint32_t)need;
}

static void DebugLevels(ObjectRecord *object, PartyMemberBlock *block, const PadEventRecord *pad)
{
    CombatRecord &r = block->combat;
    // The buttons held with R2 choose the number of level steps: 1000, 10 or 1.
    if (pad->held & MENU_R2) {
        int times = pad->held & MENU_UPPER ? 1000 : pad->held & MENU_CANCEL ? 10 : 1;
        for (int i = 0; i < times; i++) {
            // The threshold is read again each round, because CheckLevelUp may have changed the
            // level that it depends on.
            r.experience = ExperienceThreshold(r.experienceLevel);
            CheckLevelUp(object, block);
        }
        block->money = 99999;
    }
    // Puts the member back to level 1. With both shoulder buttons held, this runs after the
    // raising above and so decides the final levels; the money stays.
    if (pad->held & MENU_L2) {
        static const int16_t BaseHp[3] = {16, 14, 15}, BaseMp[3] = {2, 8, 4};
        static const uint8_t Group[8] = {0, 1, 2, 1, 2, 2, 0, 1};
        int g = Group[r.classByte & 7];
        r.experience = 0;
        r.level = r.experienceLevel = 1;
        // Must come before the maxima, which are worked out from these attributes. In group 0,
        // with a[0] 10 and a[4] 6, maxHp is 16 + 8 = 24.
        memcpy(block->baseAttributes, block->growth, 7 * sizeof(int16_t));
        const int16_t *a = block->baseAttributes;
        r.maxHp = (int16_t)(BaseHp[g] + (a[0] + a[4]) / 2);
        r.maxMp = (int16_t)(BaseMp[g] + (a[2] + a[5]) / 2);
        r.hp = r.maxHp;
        r.mp = r.maxMp;
        for (int school = 0; school < 3; school++) {
            uint8_t *bits = (uint8_t *)r.spellMasks + 8 * school;
            // Leaves bit 0 alone set in the first four bytes of each school, so just spell 0 is
            // known there. The hunter's page reads the same bytes as counts, where this means one
            // of entry 0.
            bits[0] = 1, bits[1] = bits[2] = bits[3] = 0;
        }
    }
}

static uint8_t *DrawStatusPage(uint32_t *entry, uint8_t *packet, PartyMemberBlock *block, ObjectRecord *speaker)
{
    const CombatRecord &r = block->combat;
    packet = DrawWindowPictures(entry, packet, PanelList(PANEL_STATUS));
    packet = MenuNumber(entry, packet, 116, 32, r.level, 5, false);
    packet = MenuSprite(entry, packet, FieldSheet(SHEET_MENU), SPRITE_COIN, 180, 32);
    packet = MenuNumber(entry, packet, 188, 32, block->money, 5, true);
    const int16_t points[2][2] = {{r.hp, r.maxHp}, {r.mp, r.maxMp}};
    for (int i = 0; i < 2; i++) {
        int32_t y = 44 + 8 * i;
        // Negative points are shown as 0, as the number drawing takes an unsigned value; the
        // colour is still worked out from the raw value.
        uint32_t value = points[i][0] < 0 ? 0 : (uint32_t)points[i][0];
        packet = MenuNumber(entry, packet, 132, y, value, 4, true, PointsColour(points[i][0], points[i][1]));
        packet = MenuNumber(entry, packet, 172, y, points[i][1] < 0 ? 0 : (uint32_t)points[i][1], 4, true);
    }
    uint32_t statVariant = BlockShort(block, BLOCK_RED_TIMER) ? 7 : 0;
    for (int i = 0; i < 7; i++) {
        int16_t v = r.attributes[i];
        // Fills two columns row by row: attribute 3 lands at x 200, y 84.
        packet = MenuNumber(entry, packet, 132 + 68 * (i & 1), 76 + 8 * (i / 2), v < 0 ? 0 : (uint32_t)v, 3, true,
                            COLOUR_UNMODULATED, statVariant);
    }
    static const uint8_t Shown[4] = {0, 1, 4, 5}, DebugShown[4] = {2, 3, 6, 7};
    for (int i = 0; i < 4; i++) {
        uint8_t mark = BlockByte(block, BLOCK_ELEMENT_MARKS + Shown[i]);
        int16_t v = r.derived[Shown[i]];
        // The mark byte picks the variant: 0 is plain, a set top bit gives 7, any other value
        // gives 2.
        packet = MenuNumber(entry, packet, 132 + 68 * (i & 1), 112 + 8 * (i / 2), v < 0 ? 0 : (uint32_t)v, 3, true,
                            COLOUR_UNMODULATED, mark == 0 ? 0 : mark & 0x80 ? 7 : 2);
        if (DebugMode == 0) {
            int16_t d = r.derived[DebugShown[i]];
            packet = MenuNumber(entry, packet, 212, 172 + 8 * i, d < 0 ? 0 : (uint32_t)d, 3, true);
        }
    }
    packet = MenuNumber(entry, packet, 124, 152, r.experience, 6, false);
    uint32_t need = ExperienceThreshold(r.experienceLevel);
    // Compares before subtracting, because both values are unsigned and experience beyond the
    // threshold would wrap to a huge number.
    packet = MenuNumber(entry, packet, 196, 152, need > r.experience ? need - r.experience : 0, 4, false);
    // Bit 0x80 is left out, so the icon number is the index in this table and not the bit's
    // position: 0x100 uses icon 7.
    static const uint32_t StatusBits[9] = {0x1, 0x2, 0x4, 0x8, 0x10, 0x20, 0x40, 0x100, 0x200};
    for (int i = 0; i < 9; i++) {
        if (r.status & StatusBits[i]) {
            packet = MenuSprite(entry, packet, FieldSheet(SHEET_MENU), SPRITE_STATUS_ICONS + i, 124 + 8 * i, 136);
        }
    }
    // Text 180, then the member's title.
    static uint8_t help[256];
    const uint8_t *head = BlockText(LEVEL_STATE, TEXT_BROWSE);
    const uint8_t *title = BlockText(LEVEL_STATE, TEXT_TITLES + *(int32_t *)((uint8_t *)block + BLOCK_TITLE_WORD));
    // The remembered number lets the joined text start once instead of every frame. Without the
    // head text nothing is started, not even the title.
    if (SystemMenuText != TEXT_BROWSE && head) {
        size_t n = 0;
        for (const uint8_t *t : {head, title}) {
            for (size_t k = 0; t && t[k] && n + 2 < sizeof help; k++) help[n++] = t[k];
        }
        help[n] = help[n + 1] = 0;
        SystemMenuText = TEXT_BROWSE;
        StartMessage(help, speaker, MessageWindowAt(0), nullptr);
    }
    return packet;
}

// --- Items page ------------------------------------------------------------------------------------

static int GridMove(int cursor, int count, const PadEventRecord *pad)
{
    // A single step is taken per frame, with Left before Right, Up and Down when several are held.
    // Up and Down move by one row of five.
    int step = pad->repeat & MENU_LEFT ? -1 : pad->repeat & MENU_RIGHT ? 1 : pad->repeat & MENU_UP ? -5
             : pad->repeat & MENU_DOWN ? 5 : 0;
    if (!step) return cursor;
    // Leaving the bin: Left or Up goes to the last item, Right to the first, Down to the end of
    // the first row, which is item 2 of 3 or item 4 of 8. The caller must not pass a count of 0,
    // which would give -1.
    if (cursor == BIN) {
        if (pad->repeat & (MENU_LEFT | MENU_UP)) return count - 1;
        if (pad->repeat & MENU_RIGHT) return 0;
        return (count < 5 ? count : 5) - 1;
    }
    cursor += step;
    // Any move off either end lands on the bin: with 8 items, Down from 6 reaches 11 and so the
    // bin.
    return cursor < 0 || cursor >= count ? (int)BIN : cursor;
}

static void RunItemsPage(PadEventRecord *pad, PartyMemberBlock *block, ObjectRecord *speaker)
{
    int count = BlockByte(block, BLOCK_CARRIED_COUNT);
    // The step drives discarding: -1 looks through the items, 0 picks what to discard, 1 shows the
    // refusal for an equipped item, 2 runs the lead-in to the question, and 3 waits for the
    // answer. Both names are references, so assignments change SystemMenu itself.
    int &cursor = SystemMenu.listCursor, &step = SystemMenu.actionStep;
    // Also catches the frame after the last item was discarded: the page is left before the cursor
    // is used to look up an item.
    if (count == 0) {
        SystemMenu.pageEntered = step = -1;
    }
    if (SystemMenu.pageEntered < 0) {
        ShowMenuText(181, speaker);
        return;
    }
    // The cursor is frozen from step 1 on, so the item being asked about cannot change under the
    // question.
    if (step < 1) {
        int moved = GridMove(cursor, count, pad);
        if (moved != cursor) PlayCursorSound();
        cursor = moved;
    }
    const ItemRecord *item = cursor == BIN ? nullptr : &block->items[BlockByte(block, BLOCK_CARRIED + cursor)];
    switch (step) {
    case -1:
        if ((pad->pressed & MENU_CONFIRM) && cursor == BIN) {
            step = 0;
            PlayConfirmSound();
        } else if (pad->pressed & MENU_CANCEL) {
            SystemMenu.pageEntered = -1;
            PlayCancelSound();
        }
        if (!item) {
            ShowMenuText(TEXT_BIN, speaker);
        } else if (item->itemFlags & ITEM_IDENTIFIED) {
            static int32_t shownItem = -1;
            // Restarts the name when the cursor has moved or when a numbered text has taken window
            // 0 since; otherwise the message would begin again every frame.
            if (SystemMenuText != -2 || shownItem != cursor) {
                ShowWindowText(0, (const uint8_t *)GetNameInitialForm((const uint8_t *)item), speaker);
                shownItem = cursor;
            }
        } else {
            ShowMenuText(TEXT_UNIDENTIFIED, speaker);
        }
        break;
    case 0:
        if (pad->pressed & MENU_CANCEL) {
            step = -1;
            PlayCancelSound();
        } else if (pad->pressed & MENU_CONFIRM) {
            PlayConfirmSound();
            if (!item) {
                step = -1;
            } else if (EquippedSlot(block, BlockByte(block, BLOCK_CARRIED + cursor)) >= 0) {
                ShowMenuText(TEXT_DISCARD_EQUIPPED, speaker);
                step = 1;
            } else {
                ShowMenuText(TEXT_DISCARD_QUESTION_HEAD, speaker);
                step = 2;
            }
        } else {
            ShowMenuText(TEXT_CHOOSE_DISCARD, speaker);
        }
        break;
    case 1:
    case 2:
        if (pad->pressed & MENU_CANCEL) {
            CutWindowShort(0);
            step = 0;
            PlayCancelSound();
        } else if (!WindowWaits(0)) {
            if (step == 2) {
                // Forgets the last number so that ShowMenuText cannot skip the question as already
                // shown.
                SystemMenuText = -1;
                ShowMenuText(TEXT_DISCARD_QUESTION, speaker);
                step = 3;
            } else {
                step = 0;
            }
        }
        break;
    case 3:
        if (pad->pressed & MENU_CANCEL) {
            MessageWindow *w = MessageWindowAt(0);
            w->flags &= (uint8_t)~MESSAGE_BUTTON_WAIT;
            w->choiceCursor &= 0xFFFFFF;
            step = 0;
            PlayCancelSound();
        } else if (!WindowWaits(0)) {
            // Answer 0 means discard. It is read after the window has finished, when the choice
            // has been made.
            if (TempBlock[ANSWER_VARIABLE] == 0 && item) {
                block->items[BlockByte(block, BLOCK_CARRIED + cursor)].present = 0;
                // The carried list must be rebuilt before its count is compared with the cursor.
                // After discarding the last entry, the cursor equals the new count and moves to
                // the bin.
                RebuildCarriedItems(block);
                if (cursor >= BlockByte(block, BLOCK_CARRIED_COUNT)) cursor = BIN;
            }
            step = 0;
        }
        break;
    }
}

static uint8_t *DrawItemsPage(uint32_t *entry, uint8_t *packet, ObjectRecord *object, ObjectRecord *speaker,
                              PartyMemberBlock *block)
{
    bool entered = SystemMenu.pageEntered >= 0;
    int cursor = SystemMenu.listCursor;
    packet = DrawWindowPictures(entry, packet, PanelList(PANEL_LIST));
    SpriteDescriptor *system = SystemSprites();
    if (entered && cursor == BIN) packet = MenuSprite(entry, packet, system, SYSTEM_CURSOR, 205, 88);
    packet = MenuSprite(entry, packet, FieldSheet(SHEET_MENU), SPRITE_BIN, 216, 88,
                        entered && cursor == BIN ? PulseColour : (uint32_t)COLOUR_UNMODULATED);
    if (entered && cursor != BIN) {
        // Cursor 7 is column 2 of row 1 and gives (144, 64).
        packet = MenuSprite(entry, packet, system, SYSTEM_CURSOR, 88 + GRID_STEP * (cursor % GRID_COLUMNS),
                            36 + GRID_STEP * (cursor / GRID_COLUMNS));
    }
    packet = DrawInventoryGrid(entry, packet, object, block, GRID_X, GRID_Y);
    // Covers the empty list as well, where cursor 0 is not below the count of 0.
    if (cursor != BIN && cursor < BlockByte(block, BLOCK_CARRIED_COUNT)) {
        packet = DrawItemDetails(entry, packet, object, speaker, block, cursor, DETAILS_X, DETAILS_Y);
    }
    return packet;
}

uint8_t *DrawInventoryGrid(uint32_t *entry, uint8_t *packet, ObjectRecord *member, PartyMemberBlock *block,
                           int32_t x, int32_t y)
{
    // While browsing, -1 matches no cell, so nothing pulses.
    int highlighted = SystemMenu.pageEntered >= 0 ? SystemMenu.listCursor : -1;
    return DrawItemCells(entry, packet, block, member->slot, x, y, highlighted, FieldSheet(2), FieldSheet(SHEET_MENU));
}

uint8_t *DrawItemCells(uint32_t *entry, uint8_t *packet, PartyMemberBlock *block, int row, int32_t x, int32_t y,
                       int highlighted, SpriteDescriptor *icons, SpriteDescriptor *marks)
{
    int count = BlockByte(block, BLOCK_CARRIED_COUNT);
    for (int c = 0; c < count && c < MEMBER_ITEM_COUNT; c++) {
        int item = BlockByte(block, BLOCK_CARRIED + c);
        // The modulo keeps a bad item number inside the member's records.
        const ItemRecord &record = block->items[item % MEMBER_ITEM_COUNT];
        int32_t cx = x + GRID_STEP * (c % GRID_COLUMNS), cy = y + GRID_STEP * (c / GRID_COLUMNS);
        uint32_t colour = c == highlighted ? PulseColour : (uint32_t)COLOUR_UNMODULATED;
        // Just usable or counted items carry a quantity worth showing.
        if (record.itemFlags & (ITEM_USABLE | ITEM_COUNTED)) {
            packet = MenuNumber(entry, packet, cx + 8, cy + 16, record.count, 2, true, colour);
        }
        for (int s = 0; s < EQUIPMENT_SLOTS; s++) {
            if (block->equipment[s] == item) packet = MenuSprite(entry, packet, marks, SPRITE_MARK, cx + 12, cy + 12);
        }
        // A null icons argument makes ItemIcon use the field's sheet, whereas null marks simply
        // leave the equipped marks out.
        packet = ItemIcon(entry, packet, item, row, cx, cy, colour, icons);
    }
    return packet;
}

uint8_t *DrawItemValues(uint32_t *entry, uint8_t *packet, const ItemRecord &item, ItemValueRows rows,
                        SpriteDescriptor *marks)
{
    bool known = (item.itemFlags & ITEM_IDENTIFIED) != 0;
    // Swaps places 0 and 2 for display; the variant below follows the screen position, not the
    // element.
    static const uint8_t Order[8] = {2, 1, 0, 3, 4, 5, 6, 7};
    for (int i = 0; i < 8; i++) {
        int32_t ex = 104 + 36 * (i & 3), ey = rows.elementsY + 10 * (i / 4);
        if (known) {
            int8_t v = item.elementBonus[Order[i]];
            packet = MenuNumber(entry, packet, ex, ey, v < 0 ? 0 : (uint32_t)v, 3, true, COLOUR_UNMODULATED, i + 2);
        } else {
            packet = MenuText(entry, packet, ex, ey, "???");
        }
    }
    // Reads two 16-bit values straight from byte 48 of the record, so this depends on the layout
    // of ItemRecord.
    const int16_t *power = (const int16_t *)((const uint8_t *)&item + 48);
    for (int i = 0; i < 2; i++) {
        int32_t px = i ? 176 : 116;
        packet = known ? MenuNumber(entry, packet, px, rows.powersY, power[i] < 0 ? 0 : (uint32_t)power[i], 3, true)
                       : MenuText(entry, packet, px, rows.powersY, "???");
    }
    // These follow the low eight flag bits whether or not the item is identified; the unknown
    // marks above hide the numbers alone.
    for (int i = 0; i < 8; i++) {
        packet = MenuSprite(entry, packet, marks, SPRITE_PROPERTY, 96 + 16 * i, rows.propertiesY, COLOUR_UNMODULATED,
                            item.itemFlags >> i & 1 ? 2 : 9);
    }
    return packet;
}

uint8_t *DrawItemDetails(uint32_t *entry, uint8_t *packet, ObjectRecord *member, ObjectRecord *speaker,
                         PartyMemberBlock *block, int index, int32_t x, int32_t y)
{
    (void)member;
    // Callers may pass a cursor standing on the bin; it fails this check, and window 2 is left as
    // it was.
    if (index < 0 || index >= BlockByte(block, BLOCK_CARRIED_COUNT)) return packet;
    const ItemRecord &item = block->items[BlockByte(block, BLOCK_CARRIED + index) % MEMBER_ITEM_COUNT];
    bool known = (item.itemFlags & ITEM_IDENTIFIED) != 0;
    // Positions relative to the panel's origin (the name's place).
    int32_t dy = y - DETAILS_Y;
    packet = DrawItemValues(entry, packet, item, {dy + 128, dy + 104, dy + 152}, FieldSheet(SHEET_MENU));
    static const uint8_t Unknown[] = "????";
    ShowWindowText(2, known ? (const uint8_t *)GetItemName((const uint8_t *)&item) : Unknown, speaker);
    MessageWindowAt(2)->x = (int16_t)x;
    MessageWindowAt(2)->y = (int16_t)y;
    return packet;
}

// --- Equipment page --------------------------------------------------------------------------------

static int EquipmentRows(int classByte) { return (classByte & 7) == 0 || (classByte & 7) == 6 ? 5 : 4; }
// Row r's slot: with four rows, rows 2 and 3 are slots 3 and 4.
static int RowSlot(int classByte, int row) { return EquipmentRows(classByte) == 5 || row < 2 ? row : row + 1; }



static void RunEquipmentPage(PadEventRecord *pad, PartyMemberBlock *block, ObjectRecord *speaker)
{
    int classByte = block->combat.classByte;
    int count = BlockByte(block, BLOCK_CARRIED_COUNT);
    if (SystemMenu.pageEntered < 0) {
        ShowMenuText(182, speaker);
        return;
    }
    // Level 0 chooses a slot and level 1 an item for it. Cancel steps back one level at a time.
    if (SystemMenu.pageEntered == 0) {
        int rows = EquipmentRows(classByte);
        if (pad->repeat & MENU_UP) SystemMenu.secondCursor = Wrap(SystemMenu.secondCursor - 1, rows), PlayCursorSound();
        else if (pad->repeat & MENU_DOWN) SystemMenu.secondCursor = Wrap(SystemMenu.secondCursor + 1, rows), PlayCursorSound();
        if (pad->pressed & MENU_CONFIRM) {
            if (count == 0) {
                PlayErrorSound();
            } else {
                PlayConfirmSound();
                SystemMenu.pageEntered = 1;
                // The row is turned into a slot now, since classes with four rows skip slot 2: row
                // 2 stores slot 3. ToggleEquipment later needs the slot, not the row.
                SystemMenu.chosenEntry = RowSlot(classByte, SystemMenu.secondCursor);
                SystemMenu.listCursor = 0;
            }
        } else if (pad->pressed & MENU_CANCEL) {
            SystemMenu.actionStep = SystemMenu.pageEntered = -1;
            PlayCancelSound();
        }
        ShowMenuText(TEXT_EQUIP_ROWS, speaker);
        return;
    }
    int &cursor = SystemMenu.listCursor;
    int moved = cursor;
    if (pad->repeat & MENU_LEFT) moved = Wrap(cursor - 1, count);
    else if (pad->repeat & MENU_RIGHT) moved = Wrap(cursor + 1, count);
    else if (pad->repeat & (MENU_UP | MENU_DOWN)) {
        // With two rows of cells, Up and Down do the same thing. With 7 items, 1 goes to 6, 4
        // would reach 9 and stops at 6, and 6 goes back to 1. Five items or fewer have no second
        // row.
        if (cursor < 5 && count > 5) moved = cursor + 5 < count ? cursor + 5 : count - 1;
        else if (cursor >= 5) moved = cursor - 5;
    }
    if (moved != cursor) PlayCursorSound();
    cursor = moved;
    if (pad->pressed & MENU_CONFIRM && count > 0) {
        // A refused change keeps the player in the item list with the error sound; success returns
        // to the slot rows.
        if (ToggleEquipment(block, SystemMenu.chosenEntry, BlockByte(block, BLOCK_CARRIED + cursor))) {
            PlayConfirmSound();
            SystemMenu.pageEntered = 0;
        } else {
            PlayErrorSound();
        }
    } else if (pad->pressed & MENU_CANCEL) {
        SystemMenu.pageEntered = 0;
        PlayCancelSound();
    }
}

static uint8_t *DrawEquipmentPage(uint32_t *entry, uint8_t *packet, ObjectRecord *object, ObjectRecord *speaker,
                                  PartyMemberBlock *block)
{
    // While an item is being chosen, the grid and its details replace the slot list, and both use
    // window 2.
    if (SystemMenu.pageEntered == 1) {
        packet = DrawWindowPictures(entry, packet, PanelList(PANEL_LIST));
        packet = DrawInventoryGrid(entry, packet, object, block, GRID_X, GRID_Y);
        return DrawItemDetails(entry, packet, object, speaker, block, SystemMenu.listCursor, DETAILS_X, DETAILS_Y);
    }
    // Window 2 lists the slots' names, one row each.
    static const uint8_t RowPlaces[5][2] = {{42, 30}, {42, 42}, {42, 56}, {42, 70}, {42, 84}};
    // Large enough for five rows of 3 place bytes, 16 name bytes and a closing 13, plus the
    // leading 12 and two zeros: 103 of 124 bytes. Longer names need a larger buffer.
    static uint8_t names[5 * 24 + 4];
    size_t n = 0;
    names[n++] = 12;
    int rows = EquipmentRows(block->combat.classByte);
    for (int r = 0; r < rows; r++) {
        int slot = RowSlot(block->combat.classByte, r);
        int32_t y = 32 + 26 * r;
        int item = block->equipment[slot];
        names[n++] = 4, names[n++] = RowPlaces[r][0], names[n++] = RowPlaces[r][1];
        // An item number out of range is treated like an empty slot, so the record lookup below
        // stays within the member's items.
        if (item == EQUIPMENT_EMPTY || item >= MEMBER_ITEM_COUNT) {
            packet = MenuSprite(entry, packet, FieldSheet(SHEET_MENU), SPRITE_MARK, 100, y + 4);
            packet = MenuSprite(entry, packet, FieldSheet(SHEET_MENU), SPRITE_EMPTY_SLOT + slot, 122, y + 8);
        } else {
            const ItemRecord &record = block->items[item];
            packet = ItemIcon(entry, packet, item, object->slot, 96, y, COLOUR_UNMODULATED);
            const char *name = record.itemFlags & ITEM_IDENTIFIED ? GetItemName((const uint8_t *)&record) : "????";
            for (int k = 0; name && name[k] && k < 16; k++) names[n++] = (uint8_t)name[k];
        }
        names[n++] = 13;
    }
    names[n] = names[n + 1] = 0;
    StartMessage(names, speaker, MessageWindowAt(2), nullptr);
    if (SystemMenu.pageEntered == 0) {
        packet = MenuSprite(entry, packet, SystemSprites(), SYSTEM_CURSOR, 88, 36 + 26 * SystemMenu.secondCursor);
    }
    return packet;
}

// --- Spell and hunter's pages ---------------------------------------------------------------------

static void ShowSpellText(int school, int spell, ObjectRecord *speaker)
{
    static int32_t shown = -1;
    // Joins school and spell in one number: school 1 with spell 4 gives 260. Spell numbers must
    // stay below 256 to keep keys distinct.
    int key = school << 8 | spell;
    // The key alone is not enough: a numbered help text may have replaced the spell's text in
    // window 0, which the -2 reveals.
    if (SystemMenuText == -2 && shown == key) return;
    shown = key;
    ShowWindowText(0, BlockText(LEVEL_STATE, 2 * (SchoolTextBase(school) + spell)), speaker);
}

static void RunSpellPage(PadEventRecord *pad, PartyMemberBlock *block, ObjectRecord *speaker)
{
    int school = block->spellSchool;
    if (SystemMenu.pageEntered < 0) {
        ShowMenuText(183, speaker);
        SystemMenu.chosenEntry = -1;
        return;
    }
    int last = SpellPageCount(block->combat.classByte) - 1;
    int page = SystemMenu.secondCursor;
    // Up goes to later pages and Down to earlier ones. Unlike the cursor within a page, this stops
    // at both ends.
    if ((pad->repeat & MENU_UP) && page < last) page++;
    else if ((pad->repeat & MENU_DOWN) && page > 0) page--;
    if (page != SystemMenu.secondCursor) {
        SystemMenu.secondCursor = page;
        SystemMenu.listCursor = 0;
        // Drops a sideways move made in the same frame, so the new page opens on its first spell.
        pad->repeat &= (uint16_t)~(MENU_LEFT | MENU_RIGHT);
        PlayCursorSound();
    }
    if (pad->pressed & MENU_CANCEL) {
        SystemMenu.pageEntered = -1;
        PlayCancelSound();
        return;
    }
    SpellPage p = SpellPageOf(school, page);
    if (DebugMode == 0) {
        uint8_t *bits = (uint8_t *)block->combat.spellMasks + 8 * (school & 7);
        // Marks the shown page's spells as known before SpellKnown is asked below. Spell 13 is bit
        // 5 of byte 1 in the school's eight bytes.
        for (int i = 0; i < p.count; i++) bits[(p.first + i) / 8] |= (uint8_t)(1 << ((p.first + i) % 8));
    }
    if (pad->repeat & MENU_LEFT) SystemMenu.listCursor = Wrap(SystemMenu.listCursor - 1, p.count), PlayCursorSound();
    else if (pad->repeat & MENU_RIGHT) SystemMenu.listCursor = Wrap(SystemMenu.listCursor + 1, p.count), PlayCursorSound();
    // The cursor counts within the page: school 0, page 4, cursor 2 is spell 22.
    int spell = p.first + SystemMenu.listCursor;
    bool known = SpellKnown(block, school, spell);
    if (pad->pressed & MENU_CONFIRM) {
        // An unknown spell can be looked at but never becomes the current one from here.
        if (known) {
            BlockByte(block, BLOCK_CURRENT_SPELL) = (uint8_t)spell;
            PlayConfirmSound();
        } else {
            PlayErrorSound();
        }
    }
    if (known) ShowSpellText(school, spell, speaker);
    else ShowMenuText(TEXT_UNKNOWN_SPELL, speaker);
}

// The places of a spell's property icons: bits 4-7 of each byte from
// (100, 136), 8 apart, 6 between bytes, a new line 12 lower once x has
// reached 228 - 8 x (bits in the byte).  Answers the icons written.
int PropertyIconPlaces(const uint8_t *bytes, int count, int32_t (*places)[3], int capacity)
{
    int32_t x = 100, y = 136;
    int n = 0;
    for (int b = 0; b < count; b++) {
        int bits = 0;
        for (int k = 4; k < 8; k++) bits += bytes[b] >> k & 1;
        // Counts a byte's icons first so that one byte is never split over two lines: with three
        // bits set, the new line begins once x has reached 204.
        if (x >= 228 - 8 * bits) x = 100, y += 12;
        for (int k = 4; k < 8; k++) {
            if (!(bytes[b] >> k & 1)) continue;
            // The comma expression puts all three writes under the capacity check, while n goes on
            // counting. The answer can therefore exceed the capacity, and callers must limit their
            // loop by both.
            if (n < capacity) places[n][0] = x, places[n][1] = y, places[n][2] = k - 4;
            n++;
            x += 8;
        }
        // Added even for a byte without icons. For {0x30, 0x10} the icons stand at x 100, 108 and
        // 122.
        x += 6;
    }
    return n;
}

static uint8_t *DrawSpellPage(uint32_t *entry, uint8_t *packet, PartyMemberBlock *block)
{
    int school = block->spellSchool;
    bool entered = SystemMenu.pageEntered >= 0;
    int page = SystemMenu.secondCursor;
    SpellPage p = SpellPageOf(school, page);
    packet = DrawWindowPictures(entry, packet, PanelList(PANEL_SPELL));
    packet = MenuNumber(entry, packet, 176, 36, (uint32_t)page + 1, 1, false);
    packet = MenuNumber(entry, packet, 192, 36, (uint32_t)SpellPageCount(block->combat.classByte), 1, false);
    SpriteDescriptor *icons = FieldSheet(SHEET_SPELLS + (school & 7));
    for (int i = 0; i < p.count; i++) {
        int spell = p.first + i;
        uint32_t colour = entered && i == SystemMenu.listCursor ? PulseColour : (uint32_t)COLOUR_UNMODULATED;
        int32_t x = 96 + 20 * i;
        if (BlockByte(block, BLOCK_CURRENT_SPELL) == spell) packet = MenuSprite(entry, packet, FieldSheet(SHEET_MENU), SPRITE_MARK, x + 8, 58);
        packet = SpellKnown(block, school, spell) ? MenuSprite(entry, packet, icons, spell, x, 50, colour)
                                                  : MenuSprite(entry, packet, FieldSheet(SHEET_MENU), SPRITE_QUESTION, x, 50, colour);
    }
    // Falls back to the page's first spell when the cursor lies past the page's count, so a spell
    // of another page is not described.
    int spell = p.first + (SystemMenu.listCursor < p.count ? SystemMenu.listCursor : 0);
    ItemSpellRecord *record = ItemSpellRecordAt(school, spell);
    if (record && SpellKnown(block, school, spell)) {
        for (int k = 0; k < 14; k++) {
            // Pads the name in the shared record itself, so that drawing a fixed 14 characters
            // does not meet a zero byte. The name is no longer zero-terminated within those 14
            // bytes afterwards.
            if (!record->name[k]) record->name[k] = ' ';
        }
        packet = MenuText(entry, packet, 100, 72, record->name, 14);
        packet = MenuNumber(entry, packet, 172, 88, ((const uint8_t *)record)[20], 3, true);
        const uint8_t *bytes = (const uint8_t *)record + 32;
        // Byte 31 holds the number of property bytes, which start at 32. Limiting it to 16 fits
        // the array: 16 bytes with four bits each make at most 64 icons.
        int count = ((const uint8_t *)record)[31];
        int32_t places[64][3];
        int n = PropertyIconPlaces(bytes, count > 16 ? 16 : count, places, 64);
        for (int i = 0; i < n && i < 64; i++) {
            packet = MenuSprite(entry, packet, FieldSheet(SHEET_MENU), SPRITE_PROPERTY + places[i][2], places[i][0], places[i][1]);
        }
    } else {
        packet = MenuText(entry, packet, 100, 72, "????");
        packet = MenuText(entry, packet, 172, 88, "???");
    }
    return packet;
}

enum { HUNTER_ENTRIES = 7 };

static void RunHunterPage(PadEventRecord *pad, PartyMemberBlock *block, ObjectRecord *speaker)
{
    if (SystemMenu.pageEntered < 0) {
        ShowMenuText(183, speaker);
        return;
    }
    if (pad->repeat & MENU_UP) SystemMenu.listCursor = Wrap(SystemMenu.listCursor - 1, HUNTER_ENTRIES), PlayCursorSound();
    else if (pad->repeat & MENU_DOWN) SystemMenu.listCursor = Wrap(SystemMenu.listCursor + 1, HUNTER_ENTRIES), PlayCursorSound();
    if (pad->pressed & MENU_CONFIRM) {
        // Stored without a check of the entry's count, unlike the spell page, which tests whether
        // the spell is known.
        BlockByte(block, BLOCK_CURRENT_SPELL) = (uint8_t)SystemMenu.listCursor;
        PlayConfirmSound();
    } else if (pad->pressed & MENU_CANCEL) {
        SystemMenu.pageEntered = -1;
        PlayCancelSound();
        return;
    }
    ShowSpellText(block->spellSchool, SystemMenu.listCursor, speaker);
}

static uint8_t *DrawHunterPage(uint32_t *entry, uint8_t *packet, PartyMemberBlock *block)
{
    int school = block->spellSchool & 7;
    // For the hunter the school's eight bytes are not spell bits but one count per entry, of which
    // the first seven are shown.
    const uint8_t *counts = (const uint8_t *)block->combat.spellMasks + 8 * school;
    for (int i = 0; i < HUNTER_ENTRIES; i++) {
        uint32_t colour = i == SystemMenu.listCursor && SystemMenu.pageEntered >= 0 ? PulseColour
                                                                                    : (uint32_t)COLOUR_UNMODULATED;
        if (BlockByte(block, BLOCK_CURRENT_SPELL) == i) packet = MenuSprite(entry, packet, FieldSheet(SHEET_MENU), SPRITE_MARK, 100, 44 + 18 * i);
        packet = MenuSprite(entry, packet, FieldSheet(SHEET_SPELLS + school), i, 92, 36 + 18 * i, colour);
        packet = MenuText(entry, packet, 112, 40 + 18 * i, BlockText(LEVEL_STATE, TEXT_HUNTER_LABELS + i));
        packet = MenuNumber(entry, packet, 200, 40 + 18 * i, counts[i], 2, false);
    }
    return packet;
}

// --- Settings page ----------------------------------------------------------------------------------

static void RunSettingsPage(PadEventRecord *pad, PartyMemberBlock *block, ObjectRecord *speaker)
{
    if (SystemMenu.pageEntered < 0) {
        ShowMenuText(184, speaker);
        return;
    }
    if (pad->repeat & MENU_UP) SystemMenu.listCursor = Wrap(SystemMenu.listCursor - 1, 3), PlayCursorSound();
    else if (pad->repeat & MENU_DOWN) SystemMenu.listCursor = Wrap(SystemMenu.listCursor + 1, 3), PlayCursorSound();
    if (pad->pressed & MENU_CANCEL) {
        SystemMenu.pageEntered = -1;
        PlayCancelSound();
        return;
    }
    // A reference into the member's block: changes take effect at once, and leaving with cancel
    // does not undo them.
    uint8_t &type = BlockByte(block, BLOCK_CONTROL_TYPE);
    switch (SystemMenu.listCursor) {
    case 0:
        if (pad->pressed & MENU_LEFT) type = (uint8_t)Wrap(type - 1, 3), PlayCursorSound();
        else if (pad->repeat & MENU_RIGHT) type = (uint8_t)Wrap(type + 1, 3), PlayCursorSound();
        break;
    default: {
        // Rows 1 and 2 are on/off bytes. Left and Right both flip bit 0, so their direction does
        // not matter.
        uint8_t &setting = BlockByte(block, SystemMenu.listCursor == 1 ? BLOCK_SWITCH_A : BLOCK_SWITCH_B);
        if (pad->pressed & (MENU_LEFT | MENU_RIGHT)) setting ^= 1, PlayCursorSound();
        break;
    }
    }
}

static uint8_t *DrawSettingsPage(uint32_t *entry, uint8_t *packet, PartyMemberBlock *block)
{
    static const char *const Types[3] = {"Type A", "Type B", "Type C"};
    // Each \xe9 is one byte of the drawn text. A hex escape swallows every hex digit after it, so
    // a word with a letter from a to f right behind it would have to be split into two literals.
    static const char *const Switch[2] = {"   Activ\xe9", "D\xe9sactiv\xe9"};
    static const int32_t LabelX[3] = {100, 96, 104};
    if (SystemMenu.pageEntered >= 0) packet = MenuSprite(entry, packet, SystemSprites(), SYSTEM_CURSOR, 88, 36 + 26 * SystemMenu.listCursor);
    for (int r = 0; r < 3; r++) packet = MenuSprite(entry, packet, FieldSheet(SHEET_MENU), SPRITE_ROW_LABELS + r, LabelX[r], 36 + 26 * r);
    // The modulo, and the masks below, keep the table lookups in range whatever the stored byte
    // holds.
    packet = MenuText(entry, packet, 176, 40, Types[BlockByte(block, BLOCK_CONTROL_TYPE) % 3]);
    packet = MenuText(entry, packet, 152, 66, Switch[BlockByte(block, BLOCK_SWITCH_A) & 1]);
    return MenuText(entry, packet, 152, 92, Switch[BlockByte(block, BLOCK_SWITCH_B) & 1]);
}

// --- One frame of tab 0 -----------------------------------------------------------------------------

// The game's event log follows the pages: the page, whether it is entered,
// the item action, both cursors; and the shown member's carried-item count
// and equipment slots, each line when it changes.
static void LogPageState(int page, PartyMemberBlock *block)
{
    static char last[2][64];
    char line[2][64];
    snprintf(line[0], sizeof line[0], "member pages %d %d %d %d %d", page, (int)SystemMenu.pageEntered,
             (int)SystemMenu.actionStep, (int)SystemMenu.listCursor, (int)SystemMenu.secondCursor);
    const uint8_t *slots = block->equipment;
    snprintf(line[1], sizeof line[1], "member record %d %d %d %d %d %d", BlockByte(block, BLOCK_CARRIED_COUNT), slots[0],
             slots[1], slots[2], slots[3], slots[4]);
    // Each line is compared with its own last copy, so a moving cursor does not repeat the record
    // line.
    for (int i = 0; i < 2; i++) {
        if (strcmp(line[i], last[i]) == 0) continue;
        memcpy(last[i], line[i], sizeof last[i]);
        LogGameEvent("%s", line[i]);
    }
}

uint8_t *RunMemberPages(uint32_t *entry, uint8_t *packet, ObjectRecord *speaker, PadEventRecord *pad)
{
    int count = PartySize > 0 ? PartySize : 1;
    // Brings the member back into range if the party has become smaller since the last frame.
    SystemMenu.shownMember = Wrap(SystemMenu.shownMember, count);
    if (SystemMenu.pageEntered < 0) Browse(pad);
    int member = SystemMenu.shownMember & 3;
    ObjectRecord *object = &PartyRecords[member];
    PartyMemberBlock *block = MemberBlockRecord(member);
    // Runs before the class and the numbers are read, so this frame works from refreshed values.
    RecomputeMember(block);
    int page = PageAt(block->combat.classByte, SystemMenu.page);
    if (SystemMenu.pageEntered < 0 && (pad->pressed & MENU_CONFIRM)) {
        // Clears the confirm that entered the page; otherwise the page's own handler would take
        // the same press as a choice in this frame.
        pad->pressed &= (uint16_t)~(MENU_CONFIRM | MENU_CANCEL);
        SystemMenu.pageEntered = 0;
        PlayConfirmSound();
        if (DebugMode == 0 && page == PAGE_STATUS) RestoreMember(member);
    }
    // The pages index items through the carried list and its count, so it is renewed before any of
    // them runs.
    RebuildCarriedItems(block);
    if (DebugMode == 0) {
        for (ItemRecord &item : block->items) {
            if (item.present) item.itemFlags |= ITEM_IDENTIFIED;
        }
    }
    // The member panel.
    packet = MenuSprite(entry, packet, FieldSheet(SHEET_PORTRAITS), object->animationSet, 32, 24, COLOUR_UNMODULATED,
                        BlockByte(block, BLOCK_COLOUR));
    packet = DrawWindowPictures(entry, packet, PanelList(PANEL_MEMBER));
    // These are the bytes in which the item offer also answers (OFFER_60 to OFFER_62), so opening
    // these pages overwrites that part of an earlier offer.
    TempBlock[60] = 1, TempBlock[61] = 8;
    // Three steps per specialty, each held for four frames: specialty 2 at frame 9 gives 6 + 2 =
    // 8.
    TempBlock[62] = (uint8_t)(block->combat.specialty * 3 + FrameCounter / 4 % 3);
    if (PanelMember != member) StartPanelText(member, speaker);
    // The page's title.
    static const uint8_t Titles[6] = {0, 1, 70, 2, 3, 71};
    SpriteDescriptor *sheet = FieldSheet(SHEET_MENU);
    int title = Titles[page];
    // Centres the title and its tail together in 152 pixels from x 88: widths of 48 and 24 start
    // at 128.
    int32_t x = (152 - SpriteWidth(sheet, title) - SpriteWidth(sheet, SPRITE_TITLE_TAIL)) / 2 + 88;
    packet = MenuSprite(entry, packet, sheet, title, x, 20);
    packet = MenuSprite(entry, packet, sheet, SPRITE_TITLE_TAIL, x + SpriteWidth(sheet, title), 20);

    switch (page) {
    case PAGE_STATUS:
        if (DebugMode == 0 && (pad->held & MENU_CONFIRM)) DebugLevels(object, block, pad);
        packet = DrawStatusPage(entry, packet, block, speaker);
        // The status page has nothing to enter, so confirm has no lasting effect and browsing goes
        // on in the next frame.
        SystemMenu.pageEntered = -1;
        break;
    case PAGE_ITEMS:
        RunItemsPage(pad, block, speaker);
        packet = DrawItemsPage(entry, packet, object, speaker, block);
        break;
    case PAGE_EQUIPMENT:
        RunEquipmentPage(pad, block, speaker);
        packet = DrawEquipmentPage(entry, packet, object, speaker, block);
        break;
    case PAGE_SPELLS:
        RunSpellPage(pad, block, speaker);
        packet = DrawSpellPage(entry, packet, block);
        break;
    case PAGE_HUNTER:
        RunHunterPage(pad, block, speaker);
        packet = DrawHunterPage(entry, packet, block);
        break;
    case PAGE_SETTINGS:
        RunSettingsPage(pad, block, speaker);
        packet = DrawSettingsPage(entry, packet, block);
        break;
    }
    LogPageState(page, block);
    // The panel's and the lists' texts run here; the frame runs window 0's.
    packet = RunMessageText(packet, MessageWindowAt(3));
    return RunMessageText(packet, MessageWindowAt(2));
}
