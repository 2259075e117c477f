// The system menu's member pages (tab 0), party pages (tabs 1-4) and the
// members' command menus, frame by frame with scripted pads, drawing into
// packets: a state block whose sheets name each sprite by its texture
// place (sheet n entry k at u = k, v = 64 + n), members made by the tests.
#include "script_fixture.h"
#include "state_block_fixture.h"
#include "console/geometry.h"
#include "console/packets.h"
#include "field/collision.h"
#include "base/globals.h"
#include "base/data_block.h"
#include "scripts/event_scripts.h"
#include "field/field.h"
#include "field/field_hud.h"
#include "screens/menus/field_menus.h"
#include "screens/menus/member_pages.h"
#include "drawing/message.h"
#include "base/object_helpers.h"
#include "base/objects.h"
#include "base/party_records.h"
#include "drawing/renderers.h"
#include "screens/menus/system_menu.h"
#include "platform/config.h"
#include "gtest/gtest.h"
#include "base/menu_buttons.h"
#include "party/member_block.h"
#include "party/member_commands.h"
#include <string.h>
#include <string>
#include <vector>

namespace {

// BIN is the list cursor's value for the discard bin, well outside the numbers of the carried
// items. The fixture's sheet cells start at v 64 and the digits sit at v 240, so a sprite's v
// alone tells whether it is a digit; sheet numbers have to stay below 176 for that to hold.
enum { SHEET_V = 64, SHEET_ENTRIES = 128, DIGIT_V = 240, DIGIT_CELL = TEST_GLYPH_CELL, TEXTS = 400, BIN = 99 };
// Written into BLOCK_MENU_BUTTON of each member by MemberMenus::SetUp, and passed as the held mask
// by the tests that steer with the button down.
enum : uint16_t { B = 0x1000 };   // the members' menu button in these tests

// The menu sounds heard.
struct Sounds {
    int cursor, confirm, cancel, error;
    // Lets a whole set of counts be compared at once, so a test that expects one error sound also
    // fails on an extra cursor or confirm sound.
    bool operator==(const Sounds &o) const
    {
        return cursor == o.cursor && confirm == o.confirm && cancel == o.cancel && error == o.error;
    }
};

// One textured sprite read back from a packet. The colour has red in its lowest byte, then green,
// then blue.
struct Drawn {
    int x, y, u, v;
    uint32_t colour;
};

// Fixture for the page tests. SetUp builds a party of one fighter with pad 0, the helpers run one
// frame with a given pad, and the readers below them decode the packets of the frame drawn last.
class MemberPages : public WithScripts {
protected:
    void SetUp() override
    {
        WithScripts::SetUp();
        for (int n = 0; n < FIELD_SHEET_GLYPHS; n++) {
            // The cell's own index goes into u and its sheet into v, which is what lets
            // SheetSprites recognise an entry: entry 80 of sheet 0 is drawn with u = 80, v = 64.
            for (int k = 0; k < SHEET_ENTRIES; k++) cells[n][k] = {(uint8_t)k, (uint8_t)(SHEET_V + n), 8, 8, 0, 0, 0, 0};
            // The game's tables hold 32-bit addresses, so the cells must lie where an address fits
            // in 32 bits; the cast drops the upper half otherwise.
            sheets[n] = (uint32_t)(uintptr_t)cells[n];
        }
        // Every text number gets some valid string, because a page may ask for texts a test does
        // not care about. Only text 220 needs real content, being the heading that KeyItemListText
        // puts before the names.
        for (int n = 0; n < TEXTS; n++) stateTexts[n] = (uint32_t)(uintptr_t)"t";
        stateTexts[220] = (uint32_t)(uintptr_t)"Cles: ";
        stateBlock.Install(sheets, stateTexts, DIGIT_V);
        // The loop above stops short of FIELD_SHEET_GLYPHS, so this entry can be copied only after
        // Install has been given the table.
        sheets[FIELD_SHEET_WINDOW] = sheets[FIELD_SHEET_MARKS] = sheets[FIELD_SHEET_GLYPHS];

        // A zeroed stand-alone area block in game memory, hooked into the block chain so that the
        // key items' names are found through it.
        DataBlock *area = (DataBlock *)GameMemory(MEM_BLOCK_CHAIN + 0x4000);
        memset(area, 0, sizeof *area);
        BlockChain[LEVEL_AREA] = (uint8_t *)area;
        for (int i = 0; i < 32; i++) {
            snprintf(keyNames[i], sizeof keyNames[i], "K%d", i);
            // Names and descriptions alternate: key item i has its name at 2i and its description
            // at 2i + 1.
            areaTexts[2 * i] = (uint32_t)(uintptr_t)keyNames[i];
            areaTexts[2 * i + 1] = (uint32_t)(uintptr_t)"about";
        }
        // SLOT_TEXTS is a byte offset in the block; taking off 0x10 and dividing by 4 turns it
        // into an index of the word array.
        area->slots[(SLOT_TEXTS - 0x10) / 4] = (uint32_t)(uintptr_t)areaTexts;

        // All places of the party are prepared, not just the one in use, so a test can raise
        // PartySize without further setup.
        for (int m = 0; m < PARTY_CAPACITY; m++) {
            PartyMemberBlock *block = MemberBlockRecord(m);
            memset(block, 0, sizeof *block);
            // Equipment slots hold item numbers, and 0 is a real item. Leaving the zeros of the
            // memset above would mean that item 0 is worn in every slot.
            memset(block->equipment, EQUIPMENT_EMPTY, sizeof block->equipment);
            Class(m, 0);
            MemberControls[m].padNumber = PAD_NONE;
            MemberControls[m].memberNumber = (uint8_t)m;
        }
        // Member 0 is the one with a pad; the loop above has just taken the pads from all of them.
        MemberControls[0].padNumber = 0;
        PartySize = 1;
        ControlledMember = 0;
        MenuOwner = 0;
        PacketBudget = 10000;
        // The flag works the other way round from its name: 1 keeps the debug buttons off and 0
        // turns them on, as DebugLevelsAndReset does.
        DebugMode = 1;
        CurrentArea = 2, CurrentMap = 1, CurrentEntryPoint = 0;
        MapFlagByte = 0;
        memset(&SystemMenu, 0, sizeof SystemMenu);
        // The memset gives tab 0, page 0 and member 0, but for these three fields 0 is a valid
        // choice and -1 means none: pageEntered -1 is browsing, 0 is inside the page.
        SystemMenu.actionStep = SystemMenu.chosenEntry = SystemMenu.pageEntered = -1;
        SystemMenuText = -1;
        // A marker whose word is -1 is free. A zero word would be read as a place, area 0 and map
        // 0.
        for (MapMarker &m : MapMarkers) m = {0, 0, -1};
        MapCursorX = MapCursorZ = 0;
        // Last, so that the counts a test reads with Heard start from zero.
        ClearSounds();
    }
    // Sets the class together with its equip mask, which must agree: class 4 gives bit 0x10. An
    // item's flags carry the matching class bits in their low byte, so an item with flag 2 fits
    // class 1 and not class 0.
    void Class(int member, int classByte)
    {
        MemberBlockRecord(member)->combat.classByte = (uint8_t)classByte;
        MemberBlockRecord(member)->combat.equipMask = (uint16_t)(1 << classByte);
    }
    // Puts an item into a member's slot. The upper flags give its kind, 0x100 a weapon and 0x800 a
    // ring, and the low byte the classes that can wear it. The returned pointer leads into the
    // member's block, so a test can go on filling in the record.
    ItemRecord *Carry(int member, int slot, uint16_t flags, uint16_t count = 1)
    {
        ItemRecord *item = &MemberBlockRecord(member)->items[slot];
        memset(item, 0, sizeof *item);
        // The name occupies the start of the record, so it is written after the memset; the limit
        // of 16 includes the closing zero.
        snprintf((char *)item, 16, "Item%d", slot);
        item->present = 1;
        item->itemFlags = flags;
        item->count = count;
        // The list of carried items is derived from the slots and has to be rebuilt after the
        // flags are set.
        RebuildCarriedItems(MemberBlockRecord(member));
        return item;
    }
    // Builds the pad record of one frame. A button that has just gone down is also held, so
    // pressed is merged into held. Only the four directions repeat; Confirm and Cancel act on the
    // press.
    PadEventRecord Pad(uint16_t pressed, uint16_t held)
    {
        PadEventRecord pad = {};
        pad.pressed = pressed;
        pad.repeat = pressed & (MENU_UP | MENU_DOWN | MENU_LEFT | MENU_RIGHT);
        pad.held = (uint16_t)(pressed | held);
        return pad;
    }
    // Empties the ordering table and goes back to the start of the packet buffer. Without this the
    // readers would still count sprites of earlier frames.
    void NewFrame()
    {
        ClearOTagR(table, 1024);
        packet = packets;
    }
    // One frame of tab 0, of tabs 1-4 and of member m's command menu.
    void Page(uint16_t pressed = 0, uint16_t held = 0)
    {
        NewFrame();
        PadEventRecord pad = Pad(pressed, held);
        packet = RunMemberPages(table, packet, &PartyRecords[0], &pad);
    }
    void Party(uint16_t pressed = 0, uint16_t held = 0)
    {
        NewFrame();
        PadEventRecord pad = Pad(pressed, held);
        packet = RunPartyPages(table, packet, &PartyRecords[0], &pad);
    }
    // Runs only the menu's control, with no ordering table involved. Drawing is a separate call,
    // tested in DrawnAtTheProjectedPlace.
    void Menu(uint16_t pressed = 0, uint16_t held = 0, int m = 0)
    {
        PadEventRecord pad = Pad(pressed, held);
        UpdateMemberMenu(&PartyRecords[m], &MemberControls[m], MemberBlockRecord(m), &pad);
    }
    // Window 0's text ended (as by the player), a question answered.
    void EndText(int answer = 0)
    {
        CutWindowShort(0);
        // The page reads the answer in the frame after the text has ended, so a test calls this
        // and then runs one more frame. Answer 0 agrees and 1 declines.
        TempBlock[ANSWER_VARIABLE] = (uint8_t)answer;
    }
    // Textured sprites from the sheets (v from SHEET_V), in drawing order.
    std::vector<Drawn> Sprites(int vFrom = SHEET_V, int vTo = 256) const
    {
        std::vector<Drawn> out;
        std::vector<uint32_t *> all = AllPackets();
        // AllPackets returns first what is drawn last, so the walk goes backwards.
        for (auto p = all.rbegin(); p != all.rend(); ++p) {
            // The mask keeps the primitive's kind and its texture bit, and ignores size,
            // semi-transparency and raw-texture bits. So 0x64, 0x66 and 0x7C pass, while the plain
            // rectangle 0x60 and the textured quad 0x2C do not.
            if ((PacketCode(*p) & 0xE4) != 0x64) continue;
            const Sprt *s = (const Sprt *)*p;
            // The top byte of the first word is the command code and is masked off to leave the
            // colour. vTo itself is excluded.
            if (s->t0.v >= vFrom && s->t0.v < vTo) out.push_back({s->p0.x, s->p0.y, s->t0.u, s->t0.v, Word(*p, 0) & 0xFFFFFF});
        }
        return out;
    }
    // The digits drawn on a line from x on, and their colour.
    std::string Digits(int y, int fromX, int toX = 1000, uint32_t *colour = nullptr) const
    {
        std::string text;
        for (const Drawn &d : Sprites(DIGIT_V, DIGIT_V + 1)) {
            if (d.y != y || d.x < fromX || d.x >= toX) continue;
            text += (char)('0' + d.u / DIGIT_CELL);
            if (colour) *colour = d.colour;
        }
        return text;
    }
    // Counts how often an entry of a sheet was drawn in the last frame, wherever it stands on the
    // screen.
    int SheetSprites(int sheet, int entry) const
    {
        int n = 0;
        for (const Drawn &d : Sprites()) n += d.v == SHEET_V + sheet && d.u == entry;
        return n;
    }
    // Returns the counts since the last call and clears them. A call whose result is dropped
    // therefore serves to forget the sounds of the preparation.
    static Sounds Heard()
    {
        Sounds s = {CursorSounds(), ConfirmSounds(), CancelSounds(), ErrorSounds()};
        ClearSounds();
        return s;
    }

    // These tables are members and not locals of SetUp because the state block and the area block
    // keep their addresses for the whole test.
    SpriteDescriptor cells[FIELD_SHEET_GLYPHS][SHEET_ENTRIES];
    TestStateBlock stateBlock;
    uint32_t sheets[TEST_SHEETS_END + 1];
    uint32_t stateTexts[TEXTS];
    uint32_t areaTexts[65];
    char keyNames[32][8];
};

// gtest prints the counts through this when a comparison fails, in place of raw bytes.
std::ostream &operator<<(std::ostream &o, const Sounds &s)
{
    return o << "{cursor " << s.cursor << ", confirm " << s.confirm << ", cancel " << s.cancel << ", error " << s.error << "}";
}

}  // namespace

// --- Tab 0 -----------------------------------------------------------------------------------------

TEST_F(MemberPages, PageListsFollowTheClass)
{
    // The index is a place in the class's own list, and the page is the fixed number of what is
    // shown there. The settings, page 5, are at place 3 for a fighter and at place 4 for a spell
    // class. Indexes outside the list wrap: -1 gives the last page, and 4 gives page 0 for the
    // fighter's four pages.
    const struct {
        int classByte, index, page;
    } cases[] = {
        {0, 0, 0}, {0, 2, 2}, {0, 3, 5}, {0, 4, 0}, {0, -1, 5},   // fighter: no spells
        {1, 3, 3}, {1, 4, 5}, {1, 5, 0},                          // spells
        {4, 3, 4}, {4, 4, 5},                                     // hunter: the hunter's list in place of spells
        {2, 3, 5}, {6, 3, 5}, {5, 3, 3}, {7, 3, 3},
    };
    for (const auto &c : cases) EXPECT_EQ(PageAt(c.classByte, c.index), c.page) << c.classByte << "/" << c.index;
    // The number of spell pages depends on the class; it is the limit for secondCursor in
    // KnownSpellsBecomeCurrent.
    EXPECT_EQ(SpellPageCount(5), 4);
    EXPECT_EQ(SpellPageCount(1), 6);

    // Browsing wraps the page within the list and the member within the party.
    PartySize = 3;
    // Member 1 becomes a hunter, whose list has five pages against the fighter's four.
    // SystemMenu.page is a place in the list, so place 3 carries over from member 0 and Right
    // still has one more place to go before it wraps.
    Class(1, 4);
    Page(MENU_LEFT);
    EXPECT_EQ(SystemMenu.page, 3) << "Left from the first page: the fighter's settings";
    Page(MENU_UP);
    EXPECT_EQ(SystemMenu.shownMember, 1);
    Page(MENU_RIGHT);
    EXPECT_EQ(SystemMenu.page, 4);
    EXPECT_EQ(PageAt(MemberBlockRecord(1)->combat.classByte, SystemMenu.page), 5);
    Page(MENU_RIGHT);
    EXPECT_EQ(SystemMenu.page, 0) << "past the hunter's last page";
    Page(MENU_DOWN);
    Page(MENU_DOWN);
    EXPECT_EQ(SystemMenu.shownMember, 2) << "Down from member 0 wraps to the last";
    // Six presses and six cursor sounds: the wrapping moves sound like the others.
    EXPECT_EQ(Heard(), (Sounds{6, 0, 0, 0}));
}

// The items stand in rows of five, so Down from 1 reaches 6. Down from 2 would reach 7, which is
// not carried when there are 7 items, and goes to the bin instead. From the bin, Down aims at
// place 4 but stops at the last item: with 3 items that is 2. Left and Up go to the last item,
// Right to the first.
TEST_F(MemberPages, TheBinLeadsBackIntoTheGrid)
{
    const struct {
        int count, from;
        uint16_t pad;
        int to;
    } cases[] = {
        {3, BIN, MENU_DOWN, 2}, {7, BIN, MENU_DOWN, 4}, {7, BIN, MENU_LEFT, 6}, {7, BIN, MENU_UP, 6},
        {7, BIN, MENU_RIGHT, 0}, {7, 6, MENU_RIGHT, BIN}, {7, 0, MENU_LEFT, BIN}, {7, 2, MENU_DOWN, BIN},
        {7, 1, MENU_DOWN, 6}, {7, 6, MENU_UP, 1}, {7, 3, MENU_UP, BIN},
    };
    for (const auto &c : cases) {
        // Clears the slots of the previous case, so that exactly c.count items are carried when
        // the last Carry rebuilds the list.
        for (int i = 0; i < MEMBER_ITEM_COUNT; i++) MemberBlockRecord(0)->items[i].present = 0;
        for (int i = 0; i < c.count; i++) Carry(0, i, ITEM_IDENTIFIED | 0x100 | 1);
        // The frame has to start inside the item page with no action running; otherwise the
        // directions would change page or member.
        SystemMenu.page = 1, SystemMenu.pageEntered = 0, SystemMenu.actionStep = -1;
        SystemMenu.listCursor = c.from;
        Page(c.pad);
        EXPECT_EQ(SystemMenu.listCursor, c.to) << c.count << " items from " << c.from << " pad " << c.pad;
    }
}

// Follows actionStep through a discard: 0 chooses the item, 1 waits for the refusal text to end, 2
// waits for a first text to end, 3 waits for the answer. Each way leads back to 0, so several
// items can be discarded in a row.
TEST_F(MemberPages, DiscardingAsksAndRefusesEquippedItems)
{
    Carry(0, 0, ITEM_IDENTIFIED | 0x100 | 1);
    Carry(0, 1, ITEM_IDENTIFIED | 0x200 | 1);
    // Slot 0 now holds item 0, which makes that item the equipped one; item 1 is carried but not
    // worn.
    MemberBlockRecord(0)->equipment[0] = 0;
    SystemMenu.page = 1;
    Page(MENU_CONFIRM);
    ASSERT_EQ(SystemMenu.pageEntered, 0);
    SystemMenu.listCursor = BIN;
    Page(MENU_CONFIRM);
    ASSERT_EQ(SystemMenu.actionStep, 0) << "the discard action";
    // Right from the bin lands on item 0, the equipped weapon.
    Page(MENU_RIGHT);
    Page(MENU_CONFIRM);
    EXPECT_EQ(SystemMenuText, 176) << "the equipped weapon";
    EXPECT_EQ(SystemMenu.actionStep, 1);
    EndText();
    Page();
    EXPECT_EQ(SystemMenu.actionStep, 0);
    EXPECT_TRUE(MemberBlockRecord(0)->items[0].present);

    // The declined round comes first, since the agreed one removes the item that both rounds need.
    const struct {
        int answer;
        bool kept;
    } answers[] = {{1, true}, {0, false}};
    for (const auto &a : answers) {
        SystemMenu.listCursor = 1;
        Page(MENU_CONFIRM);
        EXPECT_EQ(SystemMenu.actionStep, 2);
        // Ending the first text lets the next frame put up the question and go to step 3. The
        // answer is not read before that.
        EndText();
        Page();
        EXPECT_EQ(SystemMenuText, 178) << "the question";
        EXPECT_EQ(SystemMenu.actionStep, 3);
        EndText(a.answer);
        Page();
        EXPECT_EQ(SystemMenu.actionStep, 0);
        EXPECT_EQ(MemberBlockRecord(0)->items[1].present != 0, a.kept) << "answer " << a.answer;
    }
    // Two items were carried and one is gone; the discard must update the count along with the
    // slot.
    EXPECT_EQ(BlockByte(MemberBlockRecord(0), BLOCK_CARRIED_COUNT), 1);
}

TEST_F(MemberPages, EquipmentSlotsThreeAndFourShareNoItem)
{
    PartyMemberBlock *block = MemberBlockRecord(0);
    Carry(0, 0, ITEM_IDENTIFIED | 0x100 | 1);   // a weapon for class 0
    Carry(0, 1, ITEM_IDENTIFIED | 0x800 | 1);   // a ring
    Carry(0, 2, ITEM_IDENTIFIED | 0x800 | 2);   // a ring for class 1 only
    // The steps build on each other, so their order matters. ToggleEquipment returns true when it
    // changed the slot, which includes taking an item off: item 1 into slot 3 gives 1, and the
    // same call again gives 255. While item 1 is in one of the slots 3 and 4 the other refuses it.
    // A refusal leaves both slots as they were.
    const struct {
        int slot, item;
        bool taken;
        int slot3, slot4;
    } steps[] = {
        {3, 1, true, 1, 255},  {4, 1, false, 1, 255}, {3, 1, true, 255, 255},   // toggled empty again
        {4, 1, true, 255, 1},  {3, 1, false, 255, 1}, {0, 1, false, 255, 1},    // kind mask
        {3, 2, false, 255, 1},                                                   // equip mask
    };
    for (const auto &s : steps) {
        EXPECT_EQ(ToggleEquipment(block, s.slot, s.item), s.taken) << s.slot << "/" << s.item;
        EXPECT_EQ(block->equipment[3], s.slot3);
        EXPECT_EQ(block->equipment[4], s.slot4);
    }
    // The weapon has the kind slot 0 wants and the bit of class 0. The slot then reads 0, the
    // item's number, not to be taken for an empty slot.
    EXPECT_TRUE(ToggleEquipment(block, 0, 0));
    EXPECT_EQ(block->equipment[0], 0);
}

// The cursor counts rows, while chosenEntry holds the equipment slot behind the row. Class 1 has
// no row for slot 2, so its row 2 stands for slot 3, and its fourth Down already wraps to row 0
// where class 0 needs five.
TEST_F(MemberPages, EquipmentRowsByClass)
{
    const struct {
        int classByte, downs, row, slot;
    } cases[] = {
        {0, 4, 4, 4}, {0, 5, 0, 0}, {6, 3, 3, 3},   // five rows
        {1, 2, 2, 3}, {1, 3, 3, 4}, {1, 4, 0, 0},   // four: rows 2 and 3 are slots 3 and 4
    };
    // One item is enough for every case. It is a ring, yet the cases at row 0 enter slot 0 with
    // it: entering asks for a carried item, not for one that fits the slot.
    Carry(0, 0, ITEM_IDENTIFIED | 0x800 | 0xFF);
    for (const auto &c : cases) {
        Class(0, c.classByte);
        // The case before left pageEntered at 1, where Down would no longer move the row.
        SystemMenu.page = 2, SystemMenu.pageEntered = 0, SystemMenu.secondCursor = 0;
        for (int i = 0; i < c.downs; i++) Page(MENU_DOWN);
        EXPECT_EQ(SystemMenu.secondCursor, c.row) << c.classByte << " x" << c.downs;
        Page(MENU_CONFIRM);
        EXPECT_EQ(SystemMenu.pageEntered, 1);
        EXPECT_EQ(SystemMenu.chosenEntry, c.slot) << c.classByte << " row " << c.row;
    }
    // Without items the slot cannot be chosen.
    MemberBlockRecord(0)->items[0].present = 0;
    // The last case ended inside a slot, so the page is put back to choosing the row before the
    // refusal is tried.
    SystemMenu.pageEntered = 0;
    ClearSounds();
    Page(MENU_CONFIRM);
    EXPECT_EQ(SystemMenu.pageEntered, 0);
    EXPECT_EQ(Heard(), (Sounds{0, 0, 0, 1}));
}

TEST_F(MemberPages, StatusColoursAndExperience)
{
    // r is current * 255 / maximum, rounded down: 50 of 100 gives 127. In the lower cases red is
    // 255 and green 2r, so 25 of 100 gives r = 63 and green 126, 0x7E. In the upper ones green is
    // full as well and blue is 2(r - 128): 64 of 100 gives r = 163 and blue 70, 0x46.
    const struct {
        int current, maximum;
        uint32_t colour;
    } cases[] = {
        {50, 100, 0x00FEFF},    // r = 127: red 255, green 254
        {100, 100, 0xFEFFFF},   // r = 255: blue 254
        {25, 100, 0x007EFF},    // r = 63
        {64, 100, 0x46FFFF},    // r = 163
        {0, 0, 0x0000FF},       // a damaged save's maximum of 0: r = 0, no division
        {5, 0, 0x0000FF},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(PointsColour(c.current, c.maximum), c.colour) << c.current << "/" << c.maximum;
    }

    CombatRecord &r = MemberBlockRecord(0)->combat;
    r.hp = 50, r.maxHp = 100;
    // The two levels differ on purpose. For experienceLevel 10 the sum is 2 + 20 + 48 = 70; the
    // record's level 7 would give 1 + 14 + 48 = 63, so using the wrong one shows.
    r.experienceLevel = 10, r.experience = 20;
    r.level = 7;
    Page();
    // The frame recomputes the record: read what it drew against what it holds.
    uint32_t colour = 0;
    // The colour comes back with the digits and is compared with PointsColour for the record as it
    // stands after the frame.
    std::string hp = Digits(44, 132, 172, &colour);
    EXPECT_EQ(colour, PointsColour(r.hp, r.maxHp));
    EXPECT_EQ(Digits(152, 196), std::to_string(70 - (int)r.experience)) << "L / 4 + 2L + 48 - experience";
    EXPECT_EQ(SystemMenu.pageEntered, -1) << "the status page is never left entered";
}

TEST_F(MemberPages, DebugLevelsAndReset)
{
    // 0 turns the debug buttons on. They work on held buttons alone, which is why the frames below
    // pass no pressed ones.
    DebugMode = 0;
    const struct {
        uint16_t held;
        int levels;
    } raises[] = {{0, 1}, {MENU_CANCEL, 10}, {MENU_UPPER, 1000}};
    for (const auto &c : raises) {
        CombatRecord &r = MemberBlockRecord(0)->combat;
        // Set back in every round, so that each raise is measured from level 1.
        r.level = r.experienceLevel = 1;
        MemberBlockRecord(0)->money = 0;
        Page(0, MENU_CONFIRM | MENU_R2 | c.held);
        EXPECT_EQ(r.level, 1 + c.levels) << "held " << c.held;
        EXPECT_EQ(MemberBlockRecord(0)->money, 99999u);
    }
    // The second terms, 7 and 4, are the same in each row because every round uses the same growth
    // values; the first terms are what the class contributes.
    const struct {
        int classByte, maxHp, maxMp;
    } resets[] = {{0, 16 + 7, 2 + 4}, {3, 14 + 7, 8 + 4}, {5, 15 + 7, 4 + 4}};
    for (const auto &c : resets) {
        PartyMemberBlock *block = MemberBlockRecord(0);
        Class(0, c.classByte);
        // Seven different values, so that a reset copying the wrong one is noticed; the last, 9,
        // is looked for in baseAttributes[6] below.
        const int16_t start[7] = {10, 3, 6, 5, 4, 2, 9};
        memcpy(block->growth, start, sizeof start);
        block->combat.level = 30;
        // 24 bytes are three schools of eight, filled as if all their spells were known.
        memset(block->combat.spellMasks, 0xFF, 24);
        Page(0, MENU_CONFIRM | MENU_L2);
        EXPECT_EQ(block->combat.level, 1);
        EXPECT_EQ(block->combat.experience, 0u);
        EXPECT_EQ(block->combat.maxHp, c.maxHp) << c.classByte;
        EXPECT_EQ(block->combat.maxMp, c.maxMp) << c.classByte;
        EXPECT_EQ(block->combat.hp, c.maxHp);
        EXPECT_EQ(block->baseAttributes[6], 9);
        const uint8_t *spells = (const uint8_t *)block->combat.spellMasks;
        // Takes the first byte of each of the three schools into one number. 0x010101 means that
        // each school has kept just bit 0 there.
        EXPECT_EQ(spells[0] | spells[8] << 8 | spells[16] << 16, 0x010101) << "spell 0 of each school";
        EXPECT_EQ(spells[1] | spells[9] | spells[17], 0);
    }
    // Without debug mode nothing happens.
    DebugMode = 1;
    MemberBlockRecord(0)->combat.level = 5;
    Page(0, MENU_CONFIRM | MENU_R2);
    EXPECT_EQ(MemberBlockRecord(0)->combat.level, 5);
}

// A known spell is a bit in its school's eight bytes: byte spell / 8, bit spell % 8. Confirm on a
// known spell makes it the current one; on an unknown spell it sounds an error and leaves the
// current spell alone.
TEST_F(MemberPages, KnownSpellsBecomeCurrent)
{
    Class(0, 1);
    PartyMemberBlock *block = MemberBlockRecord(0);
    block->spellSchool = 0;
    uint8_t *known = (uint8_t *)block->combat.spellMasks;
    known[0] = 0x05;   // spells 0 and 2
    // Starts at the other known spell, so that the change to 0 is visible.
    BlockByte(block, BLOCK_CURRENT_SPELL) = 2;
    SystemMenu.page = 3, SystemMenu.pageEntered = 0;
    Page(MENU_CONFIRM);
    EXPECT_EQ(BlockByte(block, BLOCK_CURRENT_SPELL), 0);
    Page(MENU_RIGHT);
    EXPECT_EQ(SystemMenuText, 199) << "not yet known";
    Page(MENU_CONFIRM);
    EXPECT_EQ(BlockByte(block, BLOCK_CURRENT_SPELL), 0);
    EXPECT_EQ(Heard(), (Sounds{1, 1, 0, 1}));
    // Turning the spell page puts the list cursor back from 1 to 0. The page stops at the end and
    // does not wrap: 5 is the last of six, 3 the last of four.
    Page(MENU_UP);
    EXPECT_EQ(SystemMenu.secondCursor, 1) << "spell page 2";
    EXPECT_EQ(SystemMenu.listCursor, 0);
    SystemMenu.secondCursor = 5;
    Page(MENU_UP);
    EXPECT_EQ(SystemMenu.secondCursor, 5) << "the last page";
    Class(0, 5);
    SystemMenu.secondCursor = 3;
    Page(MENU_UP);
    EXPECT_EQ(SystemMenu.secondCursor, 3) << "class 5 has four pages";
}

// The four upper bits of a byte give icons 0 to 3, set 8 apart, with 6 more after each byte's
// group: 0x10 draws at 100, and the next group starts at 100 + 8 + 6 = 114. The lower bits draw
// nothing. A fourth group starts at 214, where one icon still fits; four do not, and the whole
// group moves to x 100 on the next line, 12 lower.
TEST_F(MemberPages, PropertyIconsBreakLines)
{
    const struct {
        std::vector<uint8_t> bytes;
        std::vector<std::vector<int>> places;
    } cases[] = {
        {{0x10, 0x30}, {{100, 136, 0}, {114, 136, 0}, {122, 136, 1}}},
        {{0xF0, 0xF0, 0xF0, 0x80},
         {{100, 136, 0}, {108, 136, 1}, {116, 136, 2}, {124, 136, 3}, {138, 136, 0}, {146, 136, 1}, {154, 136, 2},
          {162, 136, 3}, {176, 136, 0}, {184, 136, 1}, {192, 136, 2}, {200, 136, 3}, {214, 136, 3}}},
        {{0xF0, 0xF0, 0xF0, 0xF0},
         {{100, 136, 0}, {108, 136, 1}, {116, 136, 2}, {124, 136, 3}, {138, 136, 0}, {146, 136, 1}, {154, 136, 2},
          {162, 136, 3}, {176, 136, 0}, {184, 136, 1}, {192, 136, 2}, {200, 136, 3}, {100, 148, 0}, {108, 148, 1},
          {116, 148, 2}, {124, 148, 3}}},
        {{0x0F}, {}},
    };
    for (const auto &c : cases) {
        int32_t places[32][3];
        int n = PropertyIconPlaces(c.bytes.data(), (int)c.bytes.size(), places, 32);
        ASSERT_EQ(n, (int)c.places.size());
        for (int i = 0; i < n; i++) {
            EXPECT_EQ((std::vector<int>{places[i][0], places[i][1], places[i][2]}), c.places[i]) << "icon " << i;
        }
    }
}

// In the hunter's school each entry has a whole byte holding a count, unlike the bits of the spell
// schools. Here entry 2 has 12.
TEST_F(MemberPages, HuntersEntries)
{
    Class(0, 4);
    PartyMemberBlock *block = MemberBlockRecord(0);
    block->spellSchool = 6;
    ((uint8_t *)block->combat.spellMasks)[6 * 8 + 2] = 12;
    SystemMenu.page = 3, SystemMenu.pageEntered = 0;
    Page(MENU_UP);
    EXPECT_EQ(SystemMenu.listCursor, 6) << "wraps over seven entries";
    // From entry 6 the first Down wraps to 0, and the next two reach entry 2.
    Page(MENU_DOWN);
    Page(MENU_DOWN);
    Page(MENU_DOWN);
    Page(MENU_CONFIRM);
    EXPECT_EQ(BlockByte(block, BLOCK_CURRENT_SPELL), 2);
    // The list's lines are 18 apart starting at y 40, so entry 2's count stands at y 76.
    EXPECT_EQ(Digits(40 + 18 * 2, 200), "12") << "the entry's count";
}

TEST_F(MemberPages, SettingsToggle)
{
    PartyMemberBlock *block = MemberBlockRecord(0);
    // Place 3 in the fighter's list is the settings page.
    SystemMenu.page = 3, SystemMenu.pageEntered = 0;
    // The control type has three values and wraps, from 0 to 2. The two switches have only two, so
    // Left and Right have the same effect on them.
    Page(MENU_LEFT);
    EXPECT_EQ(BlockByte(block, BLOCK_CONTROL_TYPE), 2) << "type A steps down to C";
    Page(MENU_DOWN);
    Page(MENU_RIGHT);
    EXPECT_EQ(BlockByte(block, BLOCK_SWITCH_A), 1);
    Page(MENU_DOWN);
    Page(MENU_LEFT);
    EXPECT_EQ(BlockByte(block, BLOCK_SWITCH_B), 1);
    Page(MENU_CANCEL);
    EXPECT_EQ(SystemMenu.pageEntered, -1);
}

// --- Tabs 1-4 ---------------------------------------------------------------------------------------

TEST_F(MemberPages, KeyItemListText)
{
    // Bit i of the item block is key item i: 0x9 gives K0 and K3. The chosen name is put between
    // two control sequences, but only while the list is entered. At most twelve names are written;
    // 0x1FFF has thirteen items, so the first is replaced by dots, which can be marked like a name
    // when the cursor is on it.
    const struct {
        uint32_t bits;
        int entered, cursor;
        std::string text;
    } cases[] = {
        {0, -1, 0, "Cles: "},
        {0x9, -1, 0, "Cles: K0, K3"},
        {0x9, 0, 1, "Cles: K0, \x14\x06K3\x14\x07"},
        {0x1FFF, -1, 0, "Cles: ..., K1, K2, K3, K4, K5, K6, K7, K8, K9, K10, K11, K12"},
        {0x1FFF, 0, 0, "Cles: \x14\x06...\x14\x07, K1, K2, K3, K4, K5, K6, K7, K8, K9, K10, K11, K12"},
        {0x1000, -1, 0, "Cles: K12"},
    };
    for (const auto &c : cases) {
        memcpy(ItemBlock, &c.bits, 4);
        SystemMenu.actionStep = c.entered, SystemMenu.secondCursor = c.cursor;
        EXPECT_EQ(std::string((const char *)KeyItemListText()), c.text) << std::hex << c.bits;
    }
    // Entering needs an item; the cursor stops at both ends.
    SystemMenu.tab = TAB_KEY_ITEMS;
    // The cases above leave items in the block and a step in the menu; both are cleared before the
    // pad is tried on an empty list.
    memset(ItemBlock, 0, 4);
    SystemMenu.actionStep = -1;
    Party(MENU_CONFIRM);
    EXPECT_EQ(SystemMenu.actionStep, -1);
    ItemBlock[0] = 0x7;
    Party(MENU_CONFIRM);
    EXPECT_EQ(SystemMenu.actionStep, 0);
    Party(MENU_LEFT);
    EXPECT_EQ(SystemMenu.secondCursor, 0);
    for (int i = 0; i < 4; i++) Party(MENU_RIGHT);
    EXPECT_EQ(SystemMenu.secondCursor, 2);
    // Two moves out of four Rights, from 0 to 2, and one Confirm that entered. The Confirm on the
    // empty list and the moves against either end are silent.
    EXPECT_EQ(Heard(), (Sounds{2, 1, 0, 0}));
}

TEST_F(MemberPages, EmblemsAtTheirPlaces)
{
    SystemMenu.tab = TAB_EMBLEMS;
    // An emblem is a bit of the member's flags. Flag 12, in the second byte, is set as well but
    // must add no picture, so two sprites are expected for three bits.
    MemberBlockRecord(0)->flags[0] = 0x09;   // emblems 0 and 3
    MemberBlockRecord(0)->flags[1] = 0x10;   // flag 12
    Party();
    std::vector<Drawn> drawn;
    for (const Drawn &d : Sprites(0, 256)) {
        if (d.v >= 112 && d.v < 208) drawn.push_back(d);   // the emblem picture's rows
    }
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ((std::vector<int>{drawn[0].x, drawn[0].y, drawn[0].u, drawn[0].v}), (std::vector<int>{104, 44, 0, 112}));
    EXPECT_EQ((std::vector<int>{drawn[1].x, drawn[1].y, drawn[1].u, drawn[1].v}), (std::vector<int>{144, 108, 96, 112}));
}

// Confirm gives the pad to the member under the cursor and is refused with an error sound when
// that member has it already or has status 0x100. The three refusals come first because they must
// leave member 0 in control for the last step.
TEST_F(MemberPages, FormationHandsPadsOver)
{
    PartySize = 3;
    PartyRecords[1].flags |= OBJ_NOT_CONTROLLED;             // the computer steers member 1
    MemberBlockRecord(2)->combat.status = 0x100;            // member 2 cannot lead
    SystemMenu.tab = TAB_FORMATION;
    const struct {
        int cursor;
        uint16_t pad;
        Sounds sounds;
        int controlled;
    } steps[] = {
        {0, MENU_CONFIRM, {0, 0, 0, 1}, 0},   // the controlled member again
        {2, MENU_CONFIRM, {0, 0, 0, 1}, 0},   // status 0x100
        {0, MENU_CANCEL, {0, 0, 0, 1}, 0},    // one pad member only
        {1, MENU_CONFIRM, {0, 1, 0, 0}, 1},   // the computer's member takes the pad
    };
    for (const auto &s : steps) {
        SystemMenu.listCursor = s.cursor;
        Party(s.pad);
        EXPECT_EQ(Heard(), s.sounds) << s.cursor << "/" << s.pad;
        EXPECT_EQ(ControlledMember, s.controlled);
    }
    // The two control records exchange both fields, pad number and member number, and the two
    // party records exchange the flag that marks a member as steered by the computer.
    EXPECT_EQ(MemberControls[1].padNumber, 0);
    EXPECT_EQ(MemberControls[1].memberNumber, 0);
    EXPECT_EQ(MemberControls[0].padNumber, PAD_NONE);
    EXPECT_EQ(MemberControls[0].memberNumber, 1);
    EXPECT_FALSE(PartyRecords[1].flags & OBJ_NOT_CONTROLLED);
    EXPECT_TRUE(PartyRecords[0].flags & OBJ_NOT_CONTROLLED);
    EXPECT_EQ(MenuOwner, 1) << "the menu member was the controlled one";

    // Colour variants.
    SystemMenu.listCursor = 2;
    // Up and Down change the colour of the member under the cursor. There are four, so Down from 0
    // gives 3 and Up from 3 gives 0; the object's spawn parameter has to follow the member's block
    // each time.
    Party(MENU_DOWN);
    EXPECT_EQ(BlockByte(MemberBlockRecord(2), BLOCK_COLOUR), 3);
    EXPECT_EQ(PartyRecords[2].spawnParam2, 3);
    Party(MENU_UP);
    EXPECT_EQ(BlockByte(MemberBlockRecord(2), BLOCK_COLOUR), 0);
}

// A held direction moves the cursor by 4 in each frame: 140 becomes 144, the limit, and stays
// there. The limits are 144 either way in x and 160 in z.
TEST_F(MemberPages, MapCursorClampsAndCentres)
{
    SystemMenu.tab = TAB_MAP;
    const struct {
        int x, z;
        uint16_t held;
        int toX, toZ;
    } moves[] = {
        {140, 0, MENU_RIGHT, 144, 0}, {144, 0, MENU_RIGHT, 144, 0}, {-144, 0, MENU_LEFT, -144, 0},
        {0, 156, MENU_UP, 0, 160}, {0, 160, MENU_UP, 0, 160}, {0, -160, MENU_DOWN, 0, -160},
    };
    for (const auto &m : moves) {
        MapCursorX = (int16_t)m.x, MapCursorZ = (int16_t)m.z;
        Party(0, m.held);
        EXPECT_EQ(MapCursorX, m.toX);
        EXPECT_EQ(MapCursorZ, m.toZ);
    }
    // Cancel centres the cursor on the member: the position shifted down by 17 bits, then lowered
    // to a multiple of 4 and held within the limits. Rounding goes downwards for negative values
    // too, so -37 becomes -40 and -1 becomes -4.
    const struct {
        int x, z, cx, cz;
    } centres[] = {{37, 9, 36, 8}, {-37, -1, -40, -4}, {200, -300, 144, -160}, {-300, 500, -144, 160}};
    for (const auto &c : centres) {
        PartyRecords[0].x = c.x << 17, PartyRecords[0].z = c.z << 17;
        Party(MENU_CANCEL);
        EXPECT_EQ(MapCursorX, c.cx) << c.x;
        EXPECT_EQ(MapCursorZ, c.cz) << c.z;
    }
}

TEST_F(MemberPages, MarkersShownOnTheirMapOnly)
{
    CurrentArea = 2, CurrentMap = 1, CurrentEntryPoint = 3;
    // A marker's word holds area, map and entry point in separate bytes, area highest. With map
    // flag 0x10 the entry byte must match as well, so here | 3 is shown while the plain word is
    // not.
    const int32_t here = 2 << 16 | 1 << 8;
    const struct {
        int16_t x, z;
        int32_t word;
        uint8_t flags;
        bool shown;
    } cases[] = {
        {10, 5, here, 0, true},          // entry byte ignored
        {10, 5, here, 0x10, false},      // ... unless the map asks for it
        {10, 5, here | 3, 0x10, true},
        {10, 5, 3 << 16 | 1 << 8, 0, false},   // another area
        {10, 5, -1, 0, false},           // free
        {108, 0, here, 0, true}, {109, 0, here, 0, false},   // x 232, 233
        {-106, 0, here, 0, true}, {-107, 0, here, 0, false}, // x 18, 17
        {0, 90, here, 0, true}, {0, 91, here, 0, false},     // y 18, 17
        {0, -92, here, 0, true}, {0, -93, here, 0, false},   // y 200, 201
    };
    for (const auto &c : cases) {
        MapFlagByte = c.flags;
        int32_t x, y;
        EXPECT_EQ(MarkerShown(MapMarker{c.x, c.z, c.word}, &x, &y), c.shown) << c.x << "," << c.z << " " << std::hex << c.word;
    }
}

// Confirm opens the choice of a marker, Right moves to marker 1 and Confirm sets it. The same
// three presses again clear it, since a marker already in use is freed. The tab changes the view
// while it draws, so the view is filled beforehand and compared afterwards.
TEST_F(MemberPages, MarkerSetAndClearedAndTheViewKept)
{
    SystemMenu.tab = TAB_MAP;
    CurrentEntryPoint = 5;
    // The view translation is the negated position, scaled by 17 bits, so the marker is expected
    // at x 20 and z 30.
    ViewTranslation[0] = -(20 << 17), ViewTranslation[1] = 1234, ViewTranslation[2] = -(30 << 17);
    ViewAngles[0] = 300, ViewAngles[1] = 700, ViewAngles[2] = 5;
    for (int i = 0; i < 3; i++) {
        // Every entry gets its own value, so that one left unrestored or put in the wrong place
        // fails the comparison.
        for (int k = 0; k < 3; k++) ViewMatrix.m[i][k] = (int16_t)(i * 3 + k + 1);
        ViewMatrix.t[i] = 100 * (i + 1);
    }
    GeomMatrix matrix = ViewMatrix;
    SetGeomOffset(160, 120);
    Party(MENU_CONFIRM);
    ASSERT_EQ(SystemMenu.actionStep, 0);
    Party(MENU_RIGHT);
    Party(MENU_CONFIRM);
    EXPECT_EQ(MapMarkers[1].x, 20);
    EXPECT_EQ(MapMarkers[1].z, 30);
    EXPECT_EQ(MapMarkers[1].word, 2 << 16 | 1 << 8 | 5);
    EXPECT_EQ(SystemMenu.actionStep, -1);
    EXPECT_EQ(memcmp(&matrix, &ViewMatrix, sizeof matrix), 0) << "the view restored after the party";
    EXPECT_EQ(ViewAngles[1], 700);
    EXPECT_EQ(ViewTranslation[1], 1234);
    int32_t ox, oy;
    ReadGeomOffset(&ox, &oy);
    EXPECT_EQ(ox, 160);
    EXPECT_EQ(oy, 120);
    Party(MENU_CONFIRM);
    Party(MENU_RIGHT);
    Party(MENU_CONFIRM);
    EXPECT_EQ(MapMarkers[1].word, -1) << "a marker in use is cleared";
    // Two Rights; three Confirms for opening, setting and opening again; and the cancel sound for
    // clearing the marker.
    EXPECT_EQ(Heard(), (Sounds{2, 3, 1, 0}));
    uint8_t u, v;
    // The picture moves half a texel for each cursor unit, and z runs against v: 40 adds 20 to the
    // middle's 72, and -20 adds 10 to 80.
    MapCursorX = 40, MapCursorZ = -20;
    MapPictureRectangle(&u, &v);
    EXPECT_EQ(u, 20 + 72);
    EXPECT_EQ(v, 80 + 10);
}

// The picture's quad keeps its screen place, and its texture corners stay
// in order up to the stops (an edge on 256 would wrap to texel 0).
TEST_F(MemberPages, MapPictureQuadAtTheStops)
{
    // A sheet at place 0, 0, so the quad's texture corners are the picture rectangle itself.
    const SpriteDescriptor sheet = {0, 0, 0, 0, 0, 0, 0, 0};
    // The rectangle is 112 by 96 texels, starting at u = x / 2 + 72 and v = 80 - z / 2. At x 144
    // that is 144 to 256, and the right edge is held at 255, the largest value a texture byte has.
    // At x 140 the edge is 254 and needs no limit. At z -160 the lower edge is held in the same
    // way.
    const struct {
        int16_t x, z;
        int u0, u1, v0, v1;
    } cases[] = {
        {0, 0, 72, 184, 80, 176},
        {144, 0, 144, 255, 80, 176},     // the right stop
        {140, 0, 142, 254, 80, 176},
        {-144, 160, 0, 112, 0, 96},      // the left and top stops
        {0, -160, 72, 184, 160, 255},    // the bottom stop
        {144, -160, 144, 255, 160, 255},
    };
    for (const auto &c : cases) {
        MapCursorX = c.x, MapCursorZ = c.z;
        NewFrame();
        packet = DrawMapPicture(table, packet, sheet);
        const PolyFT4 *quad = nullptr;
        for (uint32_t *p : AllPackets()) {
            // Looks for a textured four-point polygon, whatever its semi-transparency and
            // raw-texture bits.
            if ((PacketCode(p) & 0xFC) == 0x2C) quad = (const PolyFT4 *)p;
        }
        ASSERT_NE(quad, nullptr) << c.x << "," << c.z;
        EXPECT_EQ(quad->p0.x, 16);
        EXPECT_EQ(quad->p0.y, 16);
        EXPECT_EQ(quad->p3.x, 240);
        EXPECT_EQ(quad->p3.y, 208);
        EXPECT_EQ(quad->t0.u, c.u0) << c.x << "," << c.z;
        EXPECT_EQ(quad->t3.u, c.u1) << c.x << "," << c.z;
        EXPECT_EQ(quad->t0.v, c.v0) << c.x << "," << c.z;
        EXPECT_EQ(quad->t3.v, c.v1) << c.x << "," << c.z;
    }
}

// --- Command menus ------------------------------------------------------------------------------------

class MemberMenus : public MemberPages {
protected:
    void SetUp() override
    {
        MemberPages::SetUp();
        PartySize = 2;
        for (int m = 0; m < 2; m++) {
            Class(m, 1);
            BlockShort(MemberBlockRecord(m), BLOCK_MENU_BUTTON) = (int16_t)B;
        }
        // Marks member 0's menu as open. Using an item, choosing a spell and handing the pad over
        // clear the flag, so tests with several cases set it again.
        PartyRecords[0].flags |= OBJ_MENU_OR_HELD;
        PartyRecords[1].flags |= OBJ_NOT_CONTROLLED;
        Carry(0, 0, ITEM_IDENTIFIED | 0x100 | 2);
        ItemRecord *potion = Carry(0, 1, ITEM_IDENTIFIED | ITEM_USABLE | 2, 3);
        potion->useScript = 0x8C;
        potion->scriptBytes[0] = 255;   // a script that ends at once
        Carry(0, 2, ITEM_IDENTIFIED | 0x800 | 2);
    }
    // The low seven bits are the command's place in the class's list, not the command's number;
    // bit 0x80 says that the command's own list is open.
    uint8_t &State() { return BlockByte(MemberBlockRecord(0), BLOCK_MENU_STATE); }
    uint8_t &Entry() { return BlockByte(MemberBlockRecord(0), BLOCK_ENTRY_CURSOR); }
};

TEST_F(MemberMenus, CommandListsByClass)
{
    // Command 2 appears only for classes 0 and 6, the ones whose equipment page has five rows.
    // Command 6 is for spell classes, 7 for the hunter, and 9, handing over the pad, closes every
    // list.
    const struct {
        int classByte;
        std::vector<int> commands;
    } cases[] = {
        {0, {0, 1, 2, 3, 4, 5, 9}}, {6, {0, 1, 2, 3, 4, 5, 9}}, {1, {0, 1, 3, 4, 5, 6, 9}},
        {2, {0, 1, 3, 4, 5, 9}},    {4, {0, 1, 3, 4, 5, 7, 9}}, {0x0D, {0, 1, 3, 4, 5, 6, 9}},
    };
    for (const auto &c : cases) {
        int count;
        const int8_t *list = ClassCommands(c.classByte, &count);
        EXPECT_EQ(std::vector<int>(list, list + count), c.commands) << c.classByte;
    }
}

TEST_F(MemberMenus, CursorMovesWithAndWithoutTheButton)
{
    // Command 0 now has two entries, so a move from entry 0 gives 1 in either direction, by
    // stepping or by wrapping.
    Carry(0, 3, ITEM_IDENTIFIED | 0x100 | 2);   // a second weapon
    const struct {
        uint8_t state;
        uint16_t pressed, held;
        uint8_t toState;
        int entry;
    } cases[] = {
        {0, MENU_RIGHT, 0, 1, 0},        // closed: Right moves the command
        {0, MENU_LEFT, 0, 6, 0},         // past the first: the last
        {6, MENU_DOWN, 0, 0, 0},         // past the last: the first
        {0, MENU_DOWN, B, 1, 0},         // with the button: Down
        {0, MENU_RIGHT, B, 0x80, 0},     // with the button Right opens the list
        {0x80, MENU_DOWN, 0, 0x80, 1},   // open without the button: the entry moves
        {0x80, MENU_LEFT, 0, 0x80, 1},   // ... and wraps
        {0x80, MENU_RIGHT, B, 0x80, 1},  // with the button Left and Right move the entry
        {0x80, MENU_DOWN, B, 1, 0},      // ... and Up and Down the command, the list closed
        {0x86, MENU_DOWN, B, 0, 0},      // the wrap assigns the whole byte
        {0x80, MENU_UP, B, 6, 0},
    };
    for (const auto &c : cases) {
        State() = c.state;
        Entry() = 0;
        PartyRecords[0].flags |= OBJ_MENU_OR_HELD;
        Menu(c.pressed, c.held);
        EXPECT_EQ(State(), c.toState) << (int)c.state << " pad " << c.pressed << " held " << c.held;
        EXPECT_EQ(Entry(), c.entry) << (int)c.state << " pad " << c.pressed << " held " << c.held;
    }
}

// The cool-down is tested at the first Confirm, which opens the list; the area and the status at
// the second, which uses the item. A refusal sounds an error and leaves the menu open, while a use
// starts a cool-down of 40 and closes the menu.
TEST_F(MemberMenus, ItemUseRefusals)
{
    const int use = 4;   // command 5's place in class 1's list
    const struct {
        int cooldown, area;
        uint32_t status;
        bool used;
    } cases[] = {
        {5, 2, 0, false},         // cool-down: the list does not open
        {0, 0, 0, false},         // area 0
        {0, 2, 0x100, false},     // status
        {0, 2, 0x40000000, false},
        {0, 2, 0, true},
    };
    for (const auto &c : cases) {
        PartyMemberBlock *block = MemberBlockRecord(0);
        State() = use, Entry() = 0;
        PartyRecords[0].flags |= OBJ_MENU_OR_HELD;
        BlockByte(block, BLOCK_ITEM_COOLDOWN) = (uint8_t)c.cooldown;
        CurrentArea = c.area;
        block->combat.status = c.status;
        // Forgets the sounds of the previous case.
        Heard();
        Menu(MENU_CONFIRM);
        if (c.cooldown) {
            EXPECT_EQ(State(), use) << "not opened";
            EXPECT_EQ(Heard(), (Sounds{0, 0, 0, 1}));
            continue;
        }
        ASSERT_EQ(State(), 0x80 | use);
        Menu(MENU_CONFIRM);
        EXPECT_EQ(BlockByte(block, BLOCK_ITEM_COOLDOWN), c.used ? 40 : 0) << c.area << "/" << c.status;
        EXPECT_EQ((PartyRecords[0].flags & OBJ_MENU_OR_HELD) == 0, c.used) << "the menu closes after a use";
        EXPECT_EQ(Heard().error, c.used ? 0 : 1);
    }
}

TEST_F(MemberMenus, SpellSearchSkipsUnknownSpells)
{
    PartyMemberBlock *block = MemberBlockRecord(0);
    uint8_t *known = (uint8_t *)block->combat.spellMasks;
    // Spell 28 is byte 3, bit 4: 3 * 8 + 4.
    known[0] = 0x21, known[3] = 0x10;   // spells 0, 5 and 28 of school 0
    State() = 4;
    Menu(MENU_RIGHT);   // to command 6
    ASSERT_EQ(State(), 5);
    // The count is 1 although three spells are known: here it does not give the length of the
    // list.
    EXPECT_EQ(BlockByte(block, BLOCK_ENTRY_COUNT), 1);
    Menu(MENU_CONFIRM);
    ASSERT_EQ(State(), 0x85);
    // All four directions step through the known spells, Right and Down forwards, Left and Up
    // backwards. From 28 Right wraps to 0, and from 0 Left wraps to 28. The entry is the spell's
    // number, not its rank among the known ones.
    const struct {
        uint16_t pad;
        int spell;
    } steps[] = {{MENU_RIGHT, 5}, {MENU_DOWN, 28}, {MENU_RIGHT, 0}, {MENU_LEFT, 28}, {MENU_UP, 5}};
    for (const auto &s : steps) {
        Menu(s.pad);
        EXPECT_EQ(Entry(), s.spell);
        EXPECT_EQ(State(), 0x85) << "the command stays";
    }
    Menu(MENU_CONFIRM);
    EXPECT_EQ(BlockByte(block, BLOCK_CURRENT_SPELL), 5);
    EXPECT_FALSE(PartyRecords[0].flags & OBJ_MENU_OR_HELD);
}

TEST_F(MemberMenus, EquippingFromTheMenu)
{
    PartyMemberBlock *block = MemberBlockRecord(0);
    // The first Confirm opens the command's list and the second takes its entry 0. That entry is
    // item 2, the ring, since the list holds only what fits the slot; the slot stores the item's
    // number.
    State() = 2;   // command 3: slot 3
    Menu(MENU_CONFIRM);
    Menu(MENU_CONFIRM);
    EXPECT_EQ(block->equipment[3], 2);
    Menu(MENU_DOWN, B);   // command 4: slot 4
    ASSERT_EQ(State() & 0x7F, 3);
    Heard();
    // Opens the list of command 4 directly, so that the next Confirm tries to put the same ring
    // into slot 4.
    State() |= 0x80;
    Menu(MENU_CONFIRM);
    EXPECT_EQ(block->equipment[4], EQUIPMENT_EMPTY) << "already in slot 3";
    EXPECT_EQ(Heard(), (Sounds{0, 0, 0, 1}));
}

TEST_F(MemberMenus, HandingThePadOver)
{
    // Command 9 is at place 6 in class 1's list.
    const int handOver = 6;
    const struct {
        uint32_t otherFlags;
        int entry;
        bool handed;
    } cases[] = {
        {OBJ_NOT_CONTROLLED | OBJ_KNOCKED_OUT, 1, false},   // knocked out
        {OBJ_NOT_CONTROLLED, 0, false},                     // the controlled member itself
        {OBJ_NOT_CONTROLLED, 1, true},
    };
    for (const auto &c : cases) {
        // The flags and control records are set again for every case, because a successful
        // handover rewrites them for both members.
        PartyRecords[0].flags = OBJ_ACTIVE | OBJ_PARTY_SIDE | OBJ_MENU_OR_HELD;
        PartyRecords[1].flags = OBJ_ACTIVE | OBJ_PARTY_SIDE | c.otherFlags;
        MemberControls[0].padNumber = 0, MemberControls[0].memberNumber = 0;
        MemberControls[1].padNumber = PAD_NONE, MemberControls[1].memberNumber = 1;
        ControlledMember = 0;
        State() = 0x80 | handOver;
        Entry() = (uint8_t)c.entry;
        // The list is opened here by writing the state, so the entry count that opening would have
        // supplied is written too. Entries are party members, 0 and 1.
        BlockByte(MemberBlockRecord(0), BLOCK_ENTRY_COUNT) = 2;
        Heard();
        Menu(MENU_CONFIRM);
        EXPECT_EQ(ControlledMember, c.handed ? 1 : 0);
        EXPECT_EQ(Heard().error, c.handed ? 0 : 1);
        if (!c.handed) continue;
        EXPECT_EQ(MemberControls[1].padNumber, 0);
        EXPECT_EQ(MemberControls[0].padNumber, PAD_NONE);
        EXPECT_EQ(MemberControls[0].memberNumber, 1);
        EXPECT_TRUE(PartyRecords[0].flags & OBJ_NOT_CONTROLLED);
        EXPECT_FALSE(PartyRecords[1].flags & OBJ_NOT_CONTROLLED);
        EXPECT_FALSE(PartyRecords[0].flags & OBJ_MENU_OR_HELD);
        // The new member's menu is left at the same command, with the cursor on itself, so a
        // further press can hand the pad back. The two followers now name each other.
        PartyMemberBlock *theirs = MemberBlockRecord(1);
        EXPECT_EQ(BlockByte(theirs, BLOCK_MENU_STATE), 6) << "its class's last command";
        EXPECT_EQ(BlockByte(theirs, BLOCK_ENTRY_CURSOR), 1);
        EXPECT_EQ(BlockByte(theirs, BLOCK_ENTRY_COUNT), 2);
        EXPECT_EQ(theirs->follower, 0);
        EXPECT_EQ(MemberBlockRecord(0)->follower, 1);
    }
}

TEST_F(MemberMenus, DrawnAtTheProjectedPlace)
{
    // An unrotated view at the origin, 4096 being 1.0 in this fixed-point format, so the projected
    // place depends only on the member's position and the screen offset.
    memset(&ViewMatrix, 0, sizeof ViewMatrix);
    ViewMatrix.m[0][0] = ViewMatrix.m[1][1] = ViewMatrix.m[2][2] = 4096;
    memset(ViewTranslation, 0, sizeof ViewTranslation);
    memset(ViewAngles, 0, sizeof ViewAngles);
    SetGeomOffset(160, 120);
    ObjectRecord &m = PartyRecords[0];
    m.x = 40 << 12, m.y = 0, m.z = 1000 << 12;
    // The menu hangs on a point 50 units along y from the member's position. The projection packs
    // both screen coordinates into one word, x in the lower half and y in the upper, each signed.
    int32_t position[3] = {m.x, m.y + (50 << 12), m.z}, screen[2];
    ASSERT_TRUE(ProjectWorldPoint(position, screen));
    int32_t sx = (int16_t)screen[0], sy = (int16_t)(screen[0] >> 16);
    BlockByte(MemberBlockRecord(0), BLOCK_ENTRY_COUNT) = 1;
    for (int size = 0; size <= 11; size++) {
        PictureSizeSetting = size;
        NewFrame();
        packet = DrawMemberMenu(table, packet, &m, MemberBlockRecord(0));
        const ShiftPacket *end = nullptr;
        for (uint32_t *p : AllPackets()) {
            if (PacketCode(p) == CODE_SHIFT && !end) end = (const ShiftPacket *)p;   // drawn last: linked first
        }
        ASSERT_TRUE(end) << size;
        // The scale grows with the size setting and the second term makes up for it, so that the
        // middle of the screen stays put: x 160 gives 144 + 176 = 320 at size 0 and 320 + 0 at
        // size 11. In the same way y 120 gives 240 at every size.
        EXPECT_EQ(end->shiftX, sx * (size + 9) * 32 / 320 + (11 - size) * 16) << "Size " << size;
        EXPECT_EQ(end->shiftY, sy * (size + 9) * 32 / 320 + (11 - size) * 12) << "Size " << size;
    }
    // Counted in the frame of the last size, since NewFrame has dropped the others.
    EXPECT_EQ(SheetSprites(0, 80), 1) << "command 0's icon";
    EXPECT_EQ(SheetSprites(0, 90), 2) << "the two frames";
    // Behind the view the point has no projection, and the packet pointer must come back unmoved.
    m.z = -(1000 << 12);
    NewFrame();
    uint8_t *before = packet;
    packet = DrawMemberMenu(table, packet, &m, MemberBlockRecord(0));
    EXPECT_EQ(packet, before) << "nothing when the member does not project";
}
