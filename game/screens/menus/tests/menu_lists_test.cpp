// The party menu's lists drawn into packets: the exchange's wares by class
// with its cursor, scroll and purchase, the depot's rows and detail panel;
// and the menu button dropping the cached icon page.
#include "script_fixture.h"
#include "state_block_fixture.h"
#include "console/packets.h"
#include "screens/menus/depot_menu.h"
#include "scripts/event_scripts.h"
#include "field/field.h"
#include "field/field_hud.h"
#include "screens/menus/field_menu_entries.h"
#include "party/member_steps.h"
#include "screens/menus/menu_lists.h"
#include "drawing/message.h"
#include "base/objects.h"
#include "base/party_records.h"
#include "drawing/textures.h"
#include "gtest/gtest.h"
#include "base/globals.h"
#include <string.h>
#include <string>

namespace {

// WARES sizes the item table and also gives the p % WARES pattern of the exchange row. Ware 3
// would stand at EMPTY_POSITION by that pattern, but the position is left out, so cases with
// position 3 test the gap and not the ware.
enum { CELL = TEST_GLYPH_CELL, WARES = 6, EMPTY_POSITION = 3, CURRENCY_SLOT = 0, MAP_ICON_PAGE = 534, MAP_CLUT_ROW = 476 };

struct Icon {
    int x, y, u, v, clut, page;
};
struct Glyph {
    int x, y, u, v, clut;
};

// Member 0 of class 2 with its currency stack in slot 0; a state block
// with glyph and digit sheets and a text list; the map's item table of six
// wares (ware 5 not identified) and an exchange table whose class-2 row
// holds ware p % 6 at position p (position 3 empty), price 10 p + 5.
class MenuLists : public WithScripts {
protected:
    void SetUp() override
    {
        WithScripts::SetUp();
        // Every text number gets a readable string, so a menu that asks for any of the 300 finds
        // one. The pointers are kept as 32-bit words, which requires the literals' addresses to
        // fit in 32 bits.
        for (int n = 0; n < 300; n++) stateTexts[n] = (uint32_t)(uintptr_t)"text";
        stateTexts[TEXT_UNIDENTIFIED] = (uint32_t)(uintptr_t)"UNKNOWN";
        stateBlock.Install(sheets, stateTexts, 64);
        // Has to follow Install, which is what fills the glyph entry copied here. With every other
        // sheet equal to the glyph sheet, text from any of them can be read back by Line(); the
        // digit sheet stays apart so that Digits() can tell its cells by v.
        for (int n = 0; n <= FIELD_SHEET_MARKS; n++) {
            if (n != FIELD_SHEET_DIGITS) sheets[n] = sheets[FIELD_SHEET_GLYPHS];
        }

        Table(SLOT_TEXTS, {{'T', '0', 0}, {'B', 'u', 'y', '?', 0}, {'S', 'h', 'u', 't', 0}, {'P', 'o', 'o', 'r', 0},
                           {'T', 'h', 'a', 'n', 'k', 's', 0}, {'F', 'u', 'l', 'l', 0}});
        ExchangeTable table;
        // 0xFFFF is the mark of an empty position. Filling the whole table with it leaves position
        // 3 of class 2 and the complete row of class 3 empty without further work.
        memset(&table, 0xFF, sizeof table);
        for (int p = 0; p < EXCHANGE_ROW; p++) {
            if (p != EMPTY_POSITION) table.items[2][p] = (uint16_t)(p % WARES);
            // The class 5 row sells ware 1 at every position, while prices belong to the position
            // and are shared by all classes: position 9 costs 95 whichever class looks at it.
            table.items[5][p] = 1;
            table.prices[p] = (uint16_t)(10 * p + 5);
        }
        Bytes bytes((const uint8_t *)&table, (const uint8_t *)&table + sizeof table);
        Slot(SLOT_EXCHANGE_TABLE, bytes);
        Close();

        memset(wares, 0, sizeof wares);
        for (int n = 0; n < WARES; n++) {
            ItemRecord *ware = (ItemRecord *)(wares + n * ITEM_DATA_SIZE);
            snprintf((char *)ware, 16, "Ware%d", n);
            ware->itemFlags = n == 5 ? 0 : ITEM_IDENTIFIED;
            ware->count = 1;
        }
        // The end pointer is one past the last ware, so the table holds exactly six records.
        MapItemTable = wares;
        MapItemTableEnd = wares + WARES * ITEM_DATA_SIZE;
        MapIconWords = {MAP_ICON_PAGE, MAP_CLUT_ROW << 6};

        // The member blocks are globals that outlive a test, so each one starts from zeroed
        // records.
        for (int m = 0; m < PARTY_CAPACITY; m++) memset(MemberBlockRecord(m), 0, sizeof(PartyMemberBlock));
        PartyMemberBlock *block = MemberBlockRecord(0);
        // Equipment entries are item slot numbers, so the zeroes left by the memset would mean
        // that slot 0 is worn. The depot test relies on this: its item in slot 0 must show no "E".
        memset(block->equipment, EQUIPMENT_EMPTY, sizeof block->equipment);
        block->combat.classByte = 2;
        Carry(CURRENCY_SLOT, "Coins", ITEM_IDENTIFIED | 0x1000, 40)->identity = ITEM_CURRENCY;
        PartySize = 1;
        PacketBudget = 10000;
        FieldFlags = 0;
        memset(TempBlock, 0, VARIABLE_BLOCK_BYTES);
        memset(&Depot, 0, sizeof Depot);
        // The menu opens only after the tables, member and flags above are in place. The sounds
        // are cleared last, so tests count just those made by their own presses.
        OpenShortFieldMenu(&PartyRecords[0], 0);
        ClearSounds();
    }
    // Overwrites the slot and returns the record so the caller can add an identity. It does not
    // touch the member's item count byte; a test that depends on that count sets it itself. The
    // name is limited to 16 bytes.
    ItemRecord *Carry(int slot, const char *name, uint16_t flags, uint16_t count)
    {
        ItemRecord *item = &MemberBlockRecord(0)->items[slot];
        memset(item, 0, sizeof *item);
        strncpy((char *)item, name, 16);
        item->itemFlags = flags;
        item->count = count;
        return item;
    }
    // One exchange frame with these pad bits newly pressed (and repeated).
    void Press(uint16_t bits)
    {
        PadEventRecord pad = {};
        // The same bits go into all three fields, so the frame reacts whether it reads fresh
        // presses or repeats; each call therefore counts as one step of the cursor.
        pad.pressed = pad.repeat = pad.held = bits;
        // The returned pointer is where the next packet goes. Packets of successive presses pile
        // up in the table until NewFrame(), so a drawing test clears it before the frame it reads.
        packet = ExchangeFrame(table, packet, &PartyRecords[0], &pad);
    }
    // The packets in the order they were made (the table draws the last
    // one linked first).
    std::vector<uint32_t *> Made() const
    {
        std::vector<uint32_t *> all = AllPackets();
        return std::vector<uint32_t *>(all.rbegin(), all.rend());
    }
    std::vector<Icon> Icons() const
    {
        std::vector<Icon> icons;
        for (uint32_t *p : Made()) {
            // The two low bits of a PlayStation primitive code select semi-transparency and raw
            // texture. Masking them finds the quad in all its blending variants.
            if ((PacketCode(p) & ~3) != CODE_POLY_FT4) continue;
            const PolyFT4 *q = (const PolyFT4 *)p;
            icons.push_back({q->p0.x, q->p0.y, q->t0.u, q->t0.v, q->clut, q->page});
        }
        return icons;
    }
    // The glyphs drawn from the glyph sheet (v below 64) and the digit
    // sheet (v 64), in drawing order.
    std::vector<Glyph> Cells(bool digitSheet) const
    {
        std::vector<Glyph> cells;
        for (uint32_t *p : Made()) {
            if ((PacketCode(p) & ~3) != CODE_SPRT) continue;
            const Sprt *s = (const Sprt *)p;
            if ((s->t0.v >= 64) == digitSheet) cells.push_back({s->p0.x, s->p0.y, s->t0.u, s->t0.v, s->clut});
        }
        return cells;
    }
    // The glyph-sheet text drawn on one line from x onwards, read back from
    // the cells' places in the sheet.
    std::string Line(int y, int fromX, int toX = 1000) const
    {
        std::string text;
        for (const Glyph &g : Cells(false)) {
            // The sheet holds 16 characters a row in character code order, so the cell gives the
            // code back: '>' is 62, column 14 of row 3, since 14 + 3 * 16 = 62. The x range
            // includes fromX but not toX, which lets neighbouring columns be read separately.
            if (g.y == y && g.x >= fromX && g.x < toX) text += (char)(g.u / CELL + g.v / CELL * 16);
        }
        return text;
    }
    // The digits drawn on one line.
    std::string Digits(int y) const
    {
        std::string text;
        for (const Glyph &g : Cells(true)) {
            // Only digits in drawing order are collected, so separate numbers on one line run
            // together: 30 and 2 read as "302".
            if (g.y == y) text += (char)('0' + g.u / CELL);
        }
        return text;
    }
    // Forgets the packets drawn so far.
    void NewFrame() { ClearOTagR(table, 1024); }
    // Counts visible rows, not list positions, so scrolling does not change it. Icons sit at this
    // y and the row's text 8 lower.
    static int RowY(int row) { return LIST_TOP + LIST_ROW_STEP * row; }

    TestStateBlock stateBlock;
    uint32_t sheets[TEST_SHEETS_END + 1];
    uint32_t stateTexts[300];
    // The global MapItemTable points into this array, so SetUp has to aim it again for each test's
    // own fixture.
    uint8_t wares[WARES * ITEM_DATA_SIZE];
};

}  // namespace

TEST_F(MenuLists, ExchangeWaresComeFromTheClassRow)
{
    // Ware and price follow from the position: 22 gives ware 22 % 6 = 4 at 10 * 22 + 5 = 225. It
    // is the last valid position; 23 is already outside the row.
    const struct {
        int classByte, position;
        bool present;
        int item, price;
    } cases[] = {
        {2, 0, true, 0, 5},     {2, 7, true, 1, 75},  {2, 22, true, 4, 225}, {2, EMPTY_POSITION, false, 0, 0},
        {2, 23, false, 0, 0},   {5, 9, true, 1, 95},  {0x0A, 4, true, 4, 45},   // low three bits: class 2
        {3, 0, false, 0, 0},                          // a row of empty positions
    };
    for (const auto &c : cases) {
        MemberBlockRecord(0)->combat.classByte = (uint8_t)c.classByte;
        // Starting from -1, a call that reports a ware but leaves the outputs unwritten fails the
        // comparisons below.
        int item = -1, price = -1;
        EXPECT_EQ(ExchangeWare(0, c.position, &item, &price), c.present) << c.classByte << "/" << c.position;
        if (c.present) {
            EXPECT_EQ(item, c.item) << c.classByte << "/" << c.position;
            EXPECT_EQ(price, c.price) << c.classByte << "/" << c.position;
        }
    }
    // The slot constant is a byte offset into the map, whose slot words start at 0x10 and are four
    // bytes each: an offset of 0x18 would be word 2. A zero word means the map has no such table.
    map->slots[(SLOT_EXCHANGE_TABLE - 0x10) / 4] = 0;
    int item, price;
    EXPECT_FALSE(ExchangeWare(0, 0, &item, &price)) << "a map without exchange table";
}

TEST_F(MenuLists, ExchangeCursorScrollsOverTwentyThreePositions)
{
    enum : uint16_t { UP = 0x10, DOWN = 0x40 };
    // Each step goes on from where the one before stopped, so their order matters. The selected
    // position is scroll + cursor: 18 + 4 = 22 is the last, and two more downs change nothing and
    // stay silent. Of the five ups, four bring the cursor from 4 to 0 and the fifth scrolls from
    // 18 to 17. One sound is made per real move.
    const struct {
        uint16_t pad;
        int times, cursor, scroll, sounds;
    } steps[] = {
        {UP, 1, 0, 0, 0},      // nothing above the first
        {DOWN, 4, 4, 0, 4},    // the five rows
        {DOWN, 18, 4, 18, 18}, // then the list scrolls to its end
        {DOWN, 2, 4, 18, 0},
        {UP, 5, 0, 17, 5},
    };
    for (const auto &s : steps) {
        ClearSounds();
        for (int i = 0; i < s.times; i++) Press(s.pad);
        EXPECT_EQ(Exchange.cursor, s.cursor) << s.pad << " x" << s.times;
        EXPECT_EQ(Exchange.scroll, s.scroll) << s.pad << " x" << s.times;
        EXPECT_EQ(CursorSounds(), s.sounds) << s.pad << " x" << s.times;
    }
    // The position's ware text: position 17 holds ware 5, not identified.
    EXPECT_EQ(Depot.lastTextLevel, LEVEL_STATE);
    EXPECT_EQ(Depot.lastText, TEXT_UNIDENTIFIED);
    // Moves the cursor to 1 with scroll 17. Position 18 holds ware 18 % 6 = 0, an identified one,
    // so its name itself stands in the window instead of a state text.
    Press(DOWN);
    EXPECT_STREQ((const char *)MessageWindowAt(8)->text, "Ware0") << "position 18";
}

TEST_F(MenuLists, ExchangeListDrawsIconNameAndPriceOfTheFiveRows)
{
    // Scroll 2 and cursor 1 select position 3, the empty one, to show that the cursor is drawn
    // even on a row without a ware.
    Exchange.scroll = 2;
    Exchange.cursor = 1;
    NewFrame();
    // A frame without buttons only draws; scroll and cursor stay as set above.
    Press(0);
    // Positions 2-6: wares 2, (3 empty), 4, 5, 0.
    std::vector<Icon> icons = Icons();
    ASSERT_EQ(icons.size(), 4u);
    const struct {
        int row, ware;
    } rows[] = {{0, 2}, {2, 4}, {3, 5}, {4, 0}};
    for (size_t i = 0; i < icons.size(); i++) {
        int row = rows[i].row, ware = rows[i].ware;
        SCOPED_TRACE(row);
        EXPECT_EQ(icons[i].x, LIST_ICON_X);
        EXPECT_EQ(icons[i].y, RowY(row));
        // Icons are 24 pixels square, ten to a row of the page, and the first row starts at v 96.
        // Ware 4 is at u 96, v 96.
        EXPECT_EQ(icons[i].u, ware % 10 * 24);
        EXPECT_EQ(icons[i].v, (ware / 10 + 4) * 24);
        // Each ware has its own palette, counted on from the map's palette word: 476 << 6 is
        // 30464, so ware 4 uses 30468.
        EXPECT_EQ(icons[i].clut, (MAP_CLUT_ROW << 6) + ware);
        EXPECT_EQ(icons[i].page, MAP_ICON_PAGE);
        // The price goes with the position, not the ware: row 4 shows position 6 and 65, although
        // its ware 0 also stands at position 0 for 5.
        EXPECT_EQ(Digits(RowY(row) + 8), std::to_string(10 * (row + 2) + 5));
    }
    EXPECT_EQ(Line(RowY(0) + 8, LIST_NAME_X), "Ware2");
    EXPECT_EQ(Line(RowY(3) + 8, LIST_NAME_X), "????") << "not identified";
    EXPECT_EQ(Line(RowY(1) + 8, LIST_CURSOR_X, LIST_ICON_X), ">") << "the cursor on row 1";
}

TEST_F(MenuLists, PurchaseAsksThenPaysAndOffers)
{
    MessageWindow *menu = MessageWindowAt(8);
    FieldMessageWindow = MessageWindowAt(4);
    // Exactly the price (position 5: ware 5, not identified, 55) with all
    // ten slots taken.
    MemberBlockRecord(0)->items[CURRENCY_SLOT].count = 55;
    // Starts at slot 1 so that the coins in CURRENCY_SLOT are kept.
    for (int s = 1; s < MEMBER_ITEM_COUNT; s++) Carry(s, ("Kept" + std::to_string(s)).c_str(), ITEM_IDENTIFIED, 1);
    ((uint8_t *)MemberBlockRecord(0))[MEMBER_ITEM_COUNT_BYTE] = MEMBER_ITEM_COUNT;
    // Four downs reach the bottom row and the fifth scrolls by one: cursor 4 and scroll 1 give
    // position 5.
    for (int i = 0; i < 5; i++) Press(0x40);
    Press(0x8000);
    // The armed value is the position plus one, which leaves 0 free to mean that no purchase is
    // waiting.
    EXPECT_EQ(Exchange.armed, 6);
    EXPECT_STREQ((const char *)menu->text, "Buy?");
    ASSERT_NE(menu->endCallback, nullptr);
    Press(0x40);
    EXPECT_EQ(Exchange.cursor, 4) << "the list stands still while the question runs";
    EXPECT_EQ(Exchange.scroll, 1);
    menu->endCallback(menu->speaker);   // the question answered "yes" (TEMP 63 = 0)
    Press(0);
    EXPECT_EQ(Depot.lastTextLevel, LEVEL_MAP);
    EXPECT_EQ(Depot.lastText, TEXT_BOUGHT);
    const ItemRecord &bought = MemberBlockRecord(0)->items[CURRENCY_SLOT];
    EXPECT_STREQ((const char *)&bought, "Ware5") << "the whole stack paid made room";
    EXPECT_TRUE(bought.itemFlags & ITEM_IDENTIFIED) << "what is bought is known";
    EXPECT_EQ(((uint8_t *)MemberBlockRecord(0))[MEMBER_ITEM_COUNT_BYTE], MEMBER_ITEM_COUNT - 1);
    EXPECT_EQ(Exchange.armed, 0);

    // Not enough, and a question answered "no".
    Carry(CURRENCY_SLOT, "Coins", ITEM_IDENTIFIED | 0x1000, 40)->identity = ITEM_CURRENCY;
    // The coins stay at 40 for two different reasons. Four downs select position 4 at 45, more
    // than the member has, so even a "yes" (0) fails. One down selects position 1 at 15, which
    // could be paid, but the answer is "no" (1).
    const struct {
        int downs, answer, text, left;
    } cases[] = {{4, 0, TEXT_NOT_ENOUGH, 40}, {1, 1, TEXT_EXCHANGE_CLOSED, 40}};
    for (const auto &c : cases) {
        // Clears cursor, scroll and armed, so the downs of each case count from position 0.
        Exchange = {};
        for (int i = 0; i < c.downs; i++) Press(0x40);
        Press(0x8000);
        // The answer has to be in place before the callback runs, as the question's result is read
        // from this variable.
        TempBlock[ANSWER_VARIABLE] = (uint8_t)c.answer;
        menu->endCallback(menu->speaker);
        Press(0);
        EXPECT_EQ(Depot.lastText, c.text) << c.downs;
        EXPECT_EQ(MemberBlockRecord(0)->items[CURRENCY_SLOT].count, c.left) << c.downs;
    }
    // An empty position refuses with the error sound; cancel closes.
    Exchange = {};
    for (int i = 0; i < EMPTY_POSITION; i++) Press(0x40);
    Press(0x8000);
    EXPECT_EQ(Exchange.armed, 0);
    Press(0x4000);
    EXPECT_FALSE(FieldFlags & FIELD_PAUSED);
}

// A member still linked to a chest it touched buys: the chest is
// forgotten, so the ware arrives identified and the chest stays where it is.
TEST_F(MenuLists, APurchaseForgetsTheChestTheMemberTouched)
{
    MessageWindow *menu = MessageWindowAt(8);
    FieldMessageWindow = MessageWindowAt(4);
    ObjectRecord *chest = &DropRecords[3];
    chest->flags |= OBJ_ACTIVE;
    PartyRecords[0].parent = chest;
    // More than the price, so 44 coins remain in their slot and the ware lands in another one.
    // That is why it is looked up by name below.
    MemberBlockRecord(0)->items[CURRENCY_SLOT].count = 99;
    for (int i = 0; i < 5; i++) Press(0x40);
    Press(0x8000);
    menu->endCallback(menu->speaker);   // "yes"
    Press(0);
    EXPECT_EQ(Depot.lastText, TEXT_BOUGHT);
    // An object without a parent points to the shared null record, not to a null pointer.
    EXPECT_EQ(PartyRecords[0].parent, &NullObjectRecord);
    EXPECT_TRUE(chest->flags & OBJ_ACTIVE) << "the chest is not taken with the ware";
    EXPECT_EQ(MemberBlockRecord(0)->items[CURRENCY_SLOT].count, 99 - 55);
    // Stays false if the ware is not found at all, so a missing item fails the check too.
    bool identified = false;
    for (const ItemRecord &item : MemberBlockRecord(0)->items) {
        if (strcmp((const char *)&item, "Ware5") == 0) identified = (item.itemFlags & ITEM_IDENTIFIED) != 0;
    }
    EXPECT_TRUE(identified) << "a ware is not a chest item: it keeps its identified flag";
    // DropRecords is global and SetUp does not reset it; an active chest would carry over into
    // later tests.
    chest->flags &= ~OBJ_ACTIVE;
}

TEST_F(MenuLists, DepotRowsShowCarriedColourCountsMarksAndTheDetail)
{
    ItemRecord *work = DepotWorkList();
    memset(work, 0, WORK_ENTRIES * sizeof(ItemRecord));
    // The entry numbers have gaps on purpose: row 3 shows entry 11. Code that mixed up the row
    // with the entry would pick the wrong icon, name or count.
    const struct {
        int entry;
        const char *name;
        uint16_t flags, count;
        bool carried;
    } entries[] = {
        {0, "Sword", ITEM_IDENTIFIED | 0x05, 1, true}, {1, "Herb", ITEM_IDENTIFIED | 0x1000, 12, true},
        {2, "Shield", ITEM_IDENTIFIED, 1, true},        {11, "Odd", 0x1000, 3, false},
        {13, "Ring", ITEM_IDENTIFIED, 1, false},       {15, "Rope", ITEM_IDENTIFIED, 1, false},
    };
    Depot.presentCount = 0;
    for (const auto &e : entries) {
        strncpy((char *)&work[e.entry], e.name, 16);
        work[e.entry].itemFlags = e.flags;
        work[e.entry].count = e.count;
        Depot.carried[e.entry] = e.carried;
        // The present list packs the used entries together; its index is the list position, its
        // value the entry in the work list.
        Depot.present[Depot.presentCount++] = e.entry;
    }
    work[0].elementBonus[0] = 5;
    work[0].elementBonus[5] = -3;
    work[0].modifiers[8] = 30;    // item word 0x30: attack
    work[0].modifiers[9] = -2;    // 0x32: defence
    // Slot 2 is the Shield, whose row alone must carry the "E".
    MemberBlockRecord(0)->equipment[1] = 2;
    Depot.scroll = 0;
    Depot.cursor = 0;
    NewFrame();
    packet = DrawDepotList(table, packet, 0);

    std::vector<Icon> icons = Icons();
    ASSERT_EQ(icons.size(), 5u) << "five rows of six";
    for (int row = 0; row < 5; row++) {
        int e = entries[row].entry;
        EXPECT_EQ(icons[row].y, RowY(row));
        EXPECT_EQ(icons[row].u, e % 10 * 24) << e;
        // Same grid of ten 24-pixel icons a row, here starting at v 136: entry 11 is at u 24, v
        // 160.
        EXPECT_EQ(icons[row].v, 136 + e / 10 * 24) << e;
        EXPECT_EQ(icons[row].clut, (208 + e / 4) << 6 | (60 + e % 4)) << e;
        EXPECT_EQ(icons[row].page, 0x200 | 15) << e;
    }
    EXPECT_EQ(Line(RowY(0) + 8, LIST_NAME_X), "Sword");
    EXPECT_EQ(Line(RowY(3) + 8, LIST_NAME_X), "UNKNOWN") << "the unidentified item's text";
    // Carried names in colour variant 7, the others in 1.
    int carriedClut = -1, leftClut = -1;
    for (const Glyph &g : Cells(false)) {
        if (g.y == RowY(0) + 8 && g.x >= LIST_NAME_X) carriedClut = g.clut;
        if (g.y == RowY(4) + 8 && g.x >= LIST_NAME_X) leftClut = g.clut;
    }
    // Only the difference is compared, so the test does not depend on where the palettes start. If
    // neither name were drawn, both would still be -1 and the difference 0 would fail.
    EXPECT_EQ(carriedClut - leftClut, CARRIED_COLOUR - LEFT_COLOUR);
    EXPECT_EQ(Digits(RowY(1) + 8), "12") << "stack counts of stackable items only";
    // An unidentified stack hides its name but not its count.
    EXPECT_EQ(Digits(RowY(3) + 8), "3");
    EXPECT_EQ(Digits(RowY(0) + 8), "");
    EXPECT_EQ(Line(RowY(2) + 8, LIST_MARK_X, LIST_ICON_X), "E") << "equipped";
    EXPECT_EQ(Line(RowY(0) + 8, LIST_MARK_X, LIST_ICON_X), "");
    EXPECT_EQ(Line(RowY(0) + 8, LIST_CURSOR_X, LIST_MARK_X), ">");
    // The detail of the Sword: bonuses, attack and defence, flag bits 0 and 2.
    EXPECT_EQ(Digits(DETAIL_TOP + DETAIL_LINE), "5000");
    // The eight bonuses stand in two lines of four, so index 5 is the second value of the second
    // line: 0, -3, 0, 0. The minus comes from the glyph sheet and the digits from their own, so
    // the two are read back separately.
    EXPECT_EQ(Line(DETAIL_TOP + 2 * DETAIL_LINE, 0), "-");
    EXPECT_EQ(Digits(DETAIL_TOP + 2 * DETAIL_LINE), "0300");
    EXPECT_EQ(Line(DETAIL_TOP + 3 * DETAIL_LINE, 0, LIST_ICON_X + 160), "-") << "the defence";
    EXPECT_EQ(Digits(DETAIL_TOP + 3 * DETAIL_LINE), "302");
    // One mark per bit of the low flag byte, lowest bit first: 0x05 has bits 0 and 2 set.
    EXPECT_EQ(Line(DETAIL_TOP + 3 * DETAIL_LINE, LIST_ICON_X + 160), "*.*.....");

    // The unidentified item under the cursor: "????" and "???" values.
    Depot.cursor = 3;
    // Without this the Sword's packets would still be in the table and be read together with the
    // new detail.
    NewFrame();
    packet = DrawDepotList(table, packet, 0);
    EXPECT_EQ(Line(DETAIL_TOP, LIST_NAME_X), "????");
    EXPECT_EQ(Digits(DETAIL_TOP + DETAIL_LINE), "");
    EXPECT_EQ(Line(DETAIL_TOP + DETAIL_LINE, 0), "????????????");
}

TEST_F(MenuLists, TheMenuButtonDropsTheIconPageOnce)
{
    enum : uint16_t { MENU = 0x2000 };
    const uint32_t key = 480 * 64;
    FillPage4(24);
    FillPage4(23);
    FillClut(key, 1);
    *(uint16_t *)((uint8_t *)MemberBlockRecord(0) + 0x1FCA) = MENU;
    ObjectRecord *m = &PartyRecords[0];
    m->flags = OBJ_ACTIVE | OBJ_PARTY_SIDE;
    memset(MemberControls, 0, sizeof MemberControls);
    PadEventRecord pad = {};
    // The press drops page 24 only when it opens the menu. With the menu already open its icons
    // are in use, so the page must survive.
    const struct {
        bool menuOpen;
        bool dropped;
    } cases[] = {{false, true}, {true, false}};
    for (const auto &c : cases) {
        // Both pages are cached again for each case, because the first one drops page 24.
        Cache(24, key, 0, 0, 15, 15);
        Cache(23, key, 0, 0, 15, 15);
        ASSERT_NE(TextureOf(24, key), nullptr);
        if (c.menuOpen) m->flags |= OBJ_MENU_OR_HELD;
        pad.pressed = MENU;
        HandleMemberButtons(m, 0, &pad);
        EXPECT_EQ(TextureOf(24, key) == nullptr, c.dropped) << c.menuOpen;
        EXPECT_NE(TextureOf(23, key), nullptr) << "other pages stay";
        EXPECT_TRUE(m->flags & OBJ_MENU_OR_HELD);
    }
}
