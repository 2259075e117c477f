// The system menu on the generated CD's field (drive R:) with the generated
// character save in a scratch save folder: the tab switch and its skips,
// the save tab's refusals and card errors, a save read back by the
// separate checker, and quitting.
#include "drawing_fixture.h"
#include "game_cd.h"
#include "save_checker.h"
#include "generated_field.h"
#include "tessel_test.h"
#include "console/graphics.h"
#include "console/packets.h"
#include "screens/menus/depot_menu.h"
#include "scripts/event_scripts.h"
#include "screens/menus/field_menu_entries.h"
#include "screens/menus/field_menus.h"
#include "field/field_services.h"
#include "field/field.h"
#include "screens/menus/member_pages.h"
#include "drawing/message.h"
#include "base/objects.h"
#include "base/party_records.h"
#include "party/party_update.h"
#include "drawing/renderers.h"
#include "party/save_file.h"
#include "screens/menus/system_menu.h"
#include "platform/card.h"
#include "platform/input.h"
#include "gtest/gtest.h"
#include "scripts/trigger_zones.h"
#include "base/globals.h"
#include "base/menu_buttons.h"
#include "party/member_block.h"
#include <string.h>
#include <memory>
#include <string>
#include <vector>

namespace {

enum { EMBLEM_FLAG = 12 };
const char OfferedName[] = "Baie rouge";

class SystemMenuTest : public WithGameDrawing {
protected:
    void SetUp() override
    {
        WithGameDrawing::SetUp();
        static bool cardStarted = false;
        if (!cardStarted) {
            InitCardAndInput();   // the card events, once per process
            ReleaseInputDevice();
            cardStarted = true;
        }
        cd.reset(new GameCdOnDrive("plain"));
        ASSERT_TRUE(cd->Ready());
        ForgetLoadedField();
        memset(ItemBlock, 0, sizeof ItemBlock);
        LoadGeneratedFieldMap(0);
        memset(PadEvents, 0, sizeof PadEvents);
        PadEvents[0].flags = PAD_PRESENT;

        GetCurrentDirectoryA(MAX_PATH, previous);
        SetCurrentDirectoryA(folder.Path().c_str());
        CreateDirectoryA("save", nullptr);
        name = FieldSaveName();
        ASSERT_FALSE(name.empty());
        original = ReadWholeFile(GeneratedSave());
        ASSERT_EQ(original.size(), (size_t)SAVE_FILE_SIZE);
        WriteSave(original);
        memcpy(MemberBlock(0), original.data(), SAVE_RECORD_SIZE);   // the character as the roster loads it
        PartyRecords[0].flags |= OBJ_PARTY_SIDE;
        PartyRecords[0].slot = 0;
        ControlledMember = 0;
        CurrentArea = 2, CurrentMap = 1, CurrentSavePlace = 0;

        memset(&SystemMenu, 0, sizeof SystemMenu);
        SystemMenu.tab = TAB_SAVE;
        MenuSubState = MENU_PLAY;
        CheckSystemMenuStart();   // nothing pressed: stays closed
        ASSERT_EQ(MenuSubState, MENU_PLAY);
        PadEvents[0].pressed = MENU_START;
        CheckSystemMenuStart();
        PadEvents[0].pressed = 0;
        ASSERT_EQ(MenuSubState, MENU_OPENING);
        MenuSubState = MENU_OPEN;
        FieldFlags |= FIELD_MENU_OPEN | FIELD_SAVE_ALLOWED;
        start = packet;
    }
    void TearDown() override
    {
        SetFileAttributesA(SavePath().c_str(), FILE_ATTRIBUTE_NORMAL);
        SetCurrentDirectoryA(previous);
        MenuSubState = MENU_PLAY;
        WithGameDrawing::TearDown();
    }

    // The generator's save, in "saves" beside the profiles' folders.
    std::string GeneratedSave() const
    {
        std::string plain = GameCdFolder("plain");
        return plain.substr(0, plain.size() - strlen("plain\\")) + "saves\\" + name;
    }
    std::string SavePath() const { return folder.File("save\\" + name); }
    void WriteSave(const std::vector<uint8_t> &bytes) { folder.Write("save\\" + name, bytes.data(), bytes.size()); }
    std::vector<uint8_t> ReadSave() const { return ReadWholeFile(SavePath()); }

    // One menu frame with these buttons pressed (directions in the repeat
    // byte as well).
    void Frame(uint16_t pressed = 0)
    {
        packet = start;
        PadEvents[0].pressed = pressed;
        PadEvents[0].repeat = pressed & (MENU_UP | MENU_DOWN | MENU_LEFT | MENU_RIGHT);
        packet = RunSystemMenu(table, packet, table + 1023, &PartyRecords[0], &PadEvents[0]);
        PadEvents[0].pressed = PadEvents[0].repeat = 0;
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; i++) Frame();
    }
    // Save, then the first member: the card sequence runs until the menu
    // stands at a text of its own.
    void SaveMember()
    {
        Frame(MENU_CONFIRM);   // "Sauvegarde"
        ASSERT_EQ(SystemMenu.chosenEntry, CHOSEN_SAVE);
        Frames(2);
        EXPECT_EQ(SystemMenuText, TEXT_CHOOSE_MEMBER_TEXT);
        Frame(MENU_CONFIRM);   // the member
        ASSERT_EQ(SystemMenu.actionStep, 0);
        Frames(8);
    }
    // The shown text waits for the player; confirm lets it end, and the
    // menu is back at the member choice.
    void DismissToMemberChoice()
    {
        EXPECT_TRUE(MessageWindowAt(0)->flags & MESSAGE_PAGE_WAIT) << "the text waits for the player";
        Frame(MENU_CONFIRM);
        Frames(3);
        EXPECT_EQ(SystemMenu.actionStep, -1) << "back at the member choice";
        EXPECT_EQ(SystemMenu.chosenEntry, CHOSEN_SAVE);
        EXPECT_EQ(SystemMenuText, TEXT_CHOOSE_MEMBER_TEXT);
    }
    static constexpr int TEXT_CHOOSE_MEMBER_TEXT = 241;

    // The generated fixture party (saves/party): the fighter as member 0,
    // pad 0 (its save also in the scratch save folder, so that the save tab
    // rewrites it), the priest and the hunter as members 1 and 2, steered by
    // the computer, standing where the leader stands.
    void LoadFixtureParty()
    {
        int loaded = 0;
        for (const std::vector<std::string> &words : ManifestLines("plain", "party")) {
            if (words.size() != 4 || words[1] != "save") continue;
            int m = words[3] == "fighter" ? 0 : words[3] == "priest" ? 1 : 2;
            std::vector<uint8_t> image = ReadWholeFile(GeneratedSavesFolder() + words[2]);
            ASSERT_EQ(image.size(), (size_t)SAVE_FILE_SIZE) << words[2];
            memcpy(MemberBlock(m), image.data(), SAVE_RECORD_SIZE);
            if (m == 0) {
                name = words[2].substr(words[2].find('\\') + 1);
                original = image;
                WriteSave(image);
            }
            loaded++;
        }
        ASSERT_EQ(loaded, 3);
        PartySize = 3;
        for (int m = 0; m < 3; m++) {
            if (m) PartyRecords[m] = PartyRecords[0];
            PartyRecords[m].slot = (uint8_t)m;
            PartyRecords[m].flags |= OBJ_ACTIVE | OBJ_PARTY_SIDE;
            if (m) PartyRecords[m].flags |= OBJ_NOT_CONTROLLED;
            MemberControls[m].padNumber = m ? PAD_NONE : 0;
            MemberControls[m].memberNumber = (uint8_t)m;
            RecomputeMember(MemberBlockRecord(m));
        }
        ControlledMember = 0;
        DebugMode = 1;   // not the debug mode: spells stay unknown, items unidentified
        for (MapMarker &marker : MapMarkers) marker = {0, 0, -1};
        memset(ItemBlock, 0, sizeof ItemBlock);
        UseCountingSounds();   // in place of the CD's bank: the menu sounds counted
    }
    static int Errors()
    {
        int n = ErrorSounds();
        ClearSounds();
        return n;
    }

    std::unique_ptr<GameCdOnDrive> cd;
    ScratchFolder folder;
    char previous[MAX_PATH] = {};
    std::string name;
    std::vector<uint8_t> original;
    uint8_t *start = nullptr;
};

TEST_F(SystemMenuTest, TabSwitchSkipsTheKeyItemAndEmblemTabs)
{
    struct Case {
        int from, step;
        bool keyItems, emblems;
        int to;
    } cases[] = {
        {3, -1, false, false, 0}, {0, 1, false, false, 3}, {0, -1, false, false, 5}, {5, 1, false, false, 0},
        {3, -1, false, true, 2},  {3, -1, true, false, 1}, {0, 1, true, false, 1},   {1, 1, true, false, 3},
        {0, 1, false, true, 2},   {4, 1, false, false, 5}, {2, -1, true, true, 1},   {5, -1, true, true, 4},
    };
    for (const Case &c : cases) {
        ItemBlock[3] = c.keyItems ? 0x80 : 0;   // bit 31: still among the first 32
        uint8_t *flags = MemberBlock(0) + MEMBER_FLAGS;
        flags[EMBLEM_FLAG / 8] = c.emblems ? (uint8_t)(1 << EMBLEM_FLAG % 8) : 0;
        EXPECT_EQ(NextSystemMenuTab(c.from, c.step), c.to)
            << c.from << (c.step < 0 ? " L1" : " R1") << " keys " << c.keyItems << " emblems " << c.emblems;
    }
    ItemBlock[3] = 0;
    MemberBlock(0)[MEMBER_FLAGS + EMBLEM_FLAG / 8] = 0;
    ItemBlock[4] = 1;   // bit 32 does not count
    EXPECT_EQ(NextSystemMenuTab(0, 1), 3);

    // Through the frame: L1 from the save tab, then back with R1; a chosen
    // entry of the save tab holds the tab and Start.
    Frame(MENU_L1);
    EXPECT_EQ(SystemMenu.tab, TAB_MAP);
    Frame(MENU_R1);
    EXPECT_EQ(SystemMenu.tab, TAB_SAVE);
    EXPECT_EQ(SystemMenu.chosenEntry, CHOSEN_NONE);
    Frame(MENU_DOWN);
    Frame(MENU_CONFIRM);   // "Quitter"
    ASSERT_EQ(SystemMenu.chosenEntry, CHOSEN_QUIT);
    Frame(MENU_L1);
    Frame(MENU_START);
    EXPECT_EQ(SystemMenu.tab, TAB_SAVE);
    EXPECT_EQ(MenuSubState, MENU_OPEN) << "Start while the quit question is open";
    Frame(MENU_CANCEL);
    ASSERT_EQ(SystemMenu.chosenEntry, CHOSEN_NONE);
    Frame(MENU_START);
    EXPECT_EQ(MenuSubState, MENU_CLOSING);
    EXPECT_FALSE(FieldFlags & FIELD_MENU_OPEN);
}

// Window 2 lays out the item lists: its list flag and its text are up on
// the items and equipment pages only, and the member's panel gets its own
// text layer back when the menu closes.
TEST_F(SystemMenuTest, WindowTwoShowsItsListOnTheItemAndEquipmentPagesOnly)
{
    MessageWindow *lists = MessageWindowAt(2);
    const uint32_t panelLayer = lists->textLayer;
    const struct {
        uint16_t pressed;
        int tab, page;
        bool listed;
    } steps[] = {
        {MENU_R1, TAB_MEMBERS, 0, false}, {MENU_RIGHT, TAB_MEMBERS, 1, true}, {MENU_RIGHT, TAB_MEMBERS, 2, true},
        {MENU_RIGHT, TAB_MEMBERS, 3, false}, {MENU_LEFT, TAB_MEMBERS, 2, true}, {MENU_R1, 3, 0, false},
        {MENU_L1, TAB_MEMBERS, 0, false}, {MENU_LEFT, TAB_MEMBERS, 3, false}, {MENU_LEFT, TAB_MEMBERS, 2, true},
        {MENU_L1, TAB_SAVE, 0, false},
    };
    for (const auto &s : steps) {
        Frame(s.pressed);
        ASSERT_EQ(SystemMenu.tab, s.tab);
        ASSERT_EQ(SystemMenu.page, s.page);
        EXPECT_EQ(lists->listFlag, s.listed ? 1 : 0) << "tab " << s.tab << " page " << s.page;
        EXPECT_EQ((lists->textLayer & ATTRIBUTE_SHOWN) != 0, s.listed) << "tab " << s.tab << " page " << s.page;
    }
    Frame(MENU_R1);
    Frame(MENU_RIGHT);
    Frame(MENU_RIGHT);
    ASSERT_EQ(lists->listFlag, 1);
    Frame(MENU_START);
    ASSERT_EQ(MenuSubState, MENU_CLOSING);
    EXPECT_EQ(lists->textLayer, panelLayer) << "the panel's text layer (shown bit and offsets) is back";
    EXPECT_EQ(lists->listFlag, 0);
}

// The generated character through the pause menu's tabs 0-4: the ring
// equipped into slot 3 by the equipment page, a spare item discarded from
// the items page with the question's "Oui", the key items' names from the
// area block, an emblem tab, the colour variant from the formation, the map
// cursor held at its edge.
TEST_F(SystemMenuTest, TheMemberAndPartyTabsChangeTheGeneratedCharacter)
{
    PartyMemberBlock *block = MemberBlockRecord(0);
    ASSERT_EQ(block->combat.classByte & 7, 0) << "the generated fighter";
    block->combat.equipMask = 1;
    const uint16_t fighter = ITEM_IDENTIFIED | 1;
    block->items[0].itemFlags = fighter | 0x100;
    ItemRecord &ring = block->items[1], &spare = block->items[2];
    memset(&ring, 0, sizeof ring);
    memcpy(&ring, "Anneau", 6);
    ring.present = 1, ring.itemFlags = fighter | 0x800;
    spare = ring;
    memcpy(&spare, "Caillou", 7);
    spare.itemFlags = fighter;
    ItemBlock[0] = 0x07;   // key items 0-2
    uint8_t *flags = MemberBlock(0) + MEMBER_FLAGS;
    flags[0] = 0x09, flags[EMBLEM_FLAG / 8] |= 1 << EMBLEM_FLAG % 8;   // emblems 0 and 3, the emblem tab

    Frame(MENU_R1);
    ASSERT_EQ(SystemMenu.tab, TAB_MEMBERS);
    EXPECT_EQ(SystemMenuText, 180) << "the status page's help";
    // Equipment: row 3 is slot 3; the ring is the second carried item.
    Frame(MENU_RIGHT);
    EXPECT_EQ(SystemMenuText, 181);
    Frame(MENU_RIGHT);
    EXPECT_EQ(SystemMenuText, 182);
    const uint16_t equip[] = {MENU_CONFIRM, MENU_DOWN, MENU_DOWN, MENU_DOWN, MENU_CONFIRM, MENU_RIGHT, MENU_CONFIRM};
    for (uint16_t pressed : equip) Frame(pressed);
    EXPECT_EQ(block->equipment[3], 1) << "the ring in slot 3";
    EXPECT_EQ(SystemMenu.pageEntered, 0) << "back at the slot rows";
    Frame(MENU_CANCEL);
    // Items: to the bin, the discard action, the spare item, "Oui".
    Frame(MENU_LEFT);
    ASSERT_EQ(SystemMenu.page, 1);
    const uint16_t discard[] = {MENU_CONFIRM, MENU_LEFT, MENU_CONFIRM, MENU_RIGHT, MENU_RIGHT, MENU_RIGHT, MENU_CONFIRM};
    for (uint16_t pressed : discard) Frame(pressed);
    EXPECT_EQ(SystemMenu.actionStep, 2) << "the discard text runs";
    for (int i = 0; i < 8 && SystemMenu.actionStep != 3; i++) Frame();
    ASSERT_EQ(SystemMenu.actionStep, 3) << "the question";
    Frames(3);
    ASSERT_TRUE(MessageWindowAt(0)->flags & MESSAGE_BUTTON_WAIT) << "the question waits";
    Frame(MENU_CONFIRM);
    Frames(2);
    EXPECT_EQ(spare.present, 0) << "the spare item is gone";
    EXPECT_EQ(ring.present, 1);
    EXPECT_EQ(MemberBlock(0)[0x2C0], 2) << "two items carried";
    EXPECT_EQ(SystemMenu.actionStep, 0);
    Frame(MENU_CANCEL);
    Frame(MENU_CANCEL);
    ASSERT_EQ(SystemMenu.pageEntered, -1);

    // Key items: the names from the area block, the cursor's framed.
    Frame(MENU_R1);
    ASSERT_EQ(SystemMenu.tab, TAB_KEY_ITEMS);
    Frame(MENU_CONFIRM);
    Frame(MENU_RIGHT);
    EXPECT_EQ(std::string((const char *)KeyItemListText()),
              "Objets cl\xe9s : Cl\xe9 de fer, \x14\x06Lettre\x14\x07, Amulette");
    Frame(MENU_CANCEL);
    Frame(MENU_R1);
    EXPECT_EQ(SystemMenu.tab, TAB_EMBLEMS);
    // Formation: Up raises the colour variant of the cursor's member.
    Frame(MENU_R1);
    ASSERT_EQ(SystemMenu.tab, TAB_FORMATION);
    const uint8_t variant = MemberBlock(0)[0x2BD];
    Frame(MENU_UP);
    EXPECT_EQ(MemberBlock(0)[0x2BD], (variant + 1) & 3);
    EXPECT_EQ(PartyRecords[0].spawnParam2, (variant + 1) & 3);
    // Map: Right held walks the cursor to x 144 and no further.
    Frame(MENU_R1);
    ASSERT_EQ(SystemMenu.tab, TAB_MAP);
    PadEvents[0].held = MENU_RIGHT;
    Frames(80);
    PadEvents[0].held = 0;
    EXPECT_EQ(MapCursorX, 144);
    Frame(MENU_R1);
    EXPECT_EQ(SystemMenu.tab, TAB_SAVE);
}

TEST_F(SystemMenuTest, SavingOutsideASavePlaceAndRefusedMembersPlayTheError)
{
    FieldFlags &= ~FIELD_SAVE_ALLOWED;
    Frame(MENU_CONFIRM);
    EXPECT_EQ(SystemMenu.chosenEntry, CHOSEN_NONE) << "no save point";
    FieldFlags |= FIELD_SAVE_ALLOWED;
    Frame(MENU_CONFIRM);
    ASSERT_EQ(SystemMenu.chosenEntry, CHOSEN_SAVE);

    struct Case {
        const char *what;
        uint32_t flags;
        bool header;
    } cases[] = {{"knocked out", OBJ_KNOCKED_OUT, true}, {"no save header", 0, false}};
    for (const Case &c : cases) {
        uint32_t word = 0;
        memcpy(&word, MemberBlock(0), 4);
        PartyRecords[0].flags |= c.flags;
        if (!c.header) memset(MemberBlock(0), 0, 4);
        Frame(MENU_CONFIRM);
        EXPECT_EQ(SystemMenu.actionStep, -1) << c.what;
        PartyRecords[0].flags &= ~c.flags;
        memcpy(MemberBlock(0), &word, 4);
    }
    Frame(MENU_CANCEL);
    EXPECT_EQ(SystemMenu.chosenEntry, CHOSEN_NONE);
    EXPECT_EQ(ReadSave(), original);
}

TEST_F(SystemMenuTest, AMissingSaveShowsTheNameAndReturnsToTheMemberChoice)
{
    ASSERT_TRUE(DeleteFileA(SavePath().c_str()));
    SaveMember();
    EXPECT_EQ(SystemMenuText, TEXT_NO_SAVE_BEFORE);
    EXPECT_EQ(SystemMenu.saveStep, SAVE_STEP_NOT_FOUND);
    // The composed text: text 253, the name, text 254.
    const MessageWindow *help = MessageWindowAt(0);
    ASSERT_TRUE(help->text);
    DismissToMemberChoice();
    EXPECT_EQ(SystemMenu.chosenCardSlot, -1);
    Frames(5);
    EXPECT_EQ(SystemMenu.actionStep, -1) << "the error does not come back by itself";
}

// The depot at a save place finds no save of the member: one message of
// text 253, the character's name and text 254, and the menu only leaves.
TEST_F(SystemMenuTest, TheDepotNamesTheMemberWithoutASave)
{
    ASSERT_TRUE(DeleteFileA(SavePath().c_str()));
    Depot = {};
    FieldMenu.mode = FIELD_MENU_FULL;
    FieldMenu.member = 0;
    packet = FieldMenuBody(table + 1023, start, &PartyRecords[0], nullptr);
    EXPECT_EQ(Depot.step, DEPOT_EXIT);
    EXPECT_EQ(Depot.lastTextLevel, LEVEL_STATE);
    EXPECT_EQ(Depot.lastText, TEXT_NO_SAVE_BEFORE);
    const uint8_t *text = NoSaveText(0);
    const std::string wanted = std::string("Pas de sauvegarde pour Tamry.") + char(15);
    EXPECT_EQ(std::string((const char *)text), wanted);
    EXPECT_EQ(text[wanted.size() + 1], 0) << "ended by a 16-bit zero";
    const MessageWindow *window = MessageWindowAt(8);
    EXPECT_TRUE(window->text >= text && window->text <= text + wanted.size()) << "the depot's window shows it";
    Depot = {};
}

TEST_F(SystemMenuTest, AReadOnlySaveIsLeftAsItWasThenTheNextAttemptSaves)
{
    // What the save keeps: a flag bit, an item taken on the way.
    FlagBlock[0] = 0x01;
    CharacterRecord *record = MemberCharacterRecord(0);
    ItemRecord &taken = record->items[1];
    memset(&taken, 0, sizeof taken);
    memcpy(&taken, OfferedName, sizeof OfferedName - 1);
    taken.itemFlags = ITEM_IDENTIFIED;
    std::vector<uint8_t> before(MemberBlock(0), MemberBlock(0) + SAVE_RECORD_SIZE);

    ASSERT_TRUE(SetFileAttributesA(SavePath().c_str(), FILE_ATTRIBUTE_READONLY));
    SaveMember();
    EXPECT_EQ(SystemMenuText, TEXT_CARD_FAILED);
    EXPECT_EQ(ReadSave(), original) << "the file byte-identical";
    EXPECT_EQ(memcmp(before.data(), MemberBlock(0), SAVE_RECORD_SIZE), 0) << "the record in memory as it was";
    DismissToMemberChoice();

    ASSERT_TRUE(SetFileAttributesA(SavePath().c_str(), FILE_ATTRIBUTE_NORMAL));
    Frame(MENU_CONFIRM);
    Frames(8);
    EXPECT_EQ(SystemMenuText, TEXT_CHOOSE_MEMBER_TEXT);
    std::vector<uint8_t> saved = ReadSave();
    ASSERT_EQ(saved.size(), (size_t)SAVE_FILE_SIZE);
    EXPECT_EQ(memcmp(saved.data(), MemberBlock(0), SAVE_RECORD_SIZE), 0) << "the record in memory is the one saved";
    EXPECT_EQ(saved[0x1D00], 0x01);
    EXPECT_EQ(saved[0x1F00], 0);
    EXPECT_EQ(saved[0x1F01], 2);
    EXPECT_EQ(saved[0x1F02], 1);
    EXPECT_EQ(saved[0x1F03], 0);
    EXPECT_EQ(memcmp(&saved[SAVE_ITEM_STORE], &original[SAVE_ITEM_STORE], SAVE_ITEM_STORE_SIZE), 0)
        << "the item store from the file";

    std::string output;
    ASSERT_EQ(RunSaveChecker(GeneratedSave(), "--empty-store", &output), 0) << "the generated save: " << output;
    EXPECT_NE(output.find("names 1\nitem \x01\nok"), std::string::npos) << output;
    ASSERT_EQ(RunSaveChecker(SavePath(), "", &output), 0) << output;
    EXPECT_NE(output.find("names 2\nitem \x01\nitem Baie rouge\nok"), std::string::npos) << output;
    ASSERT_EQ(RunHostCommand("dd if='" + WineToUnixPath(SavePath()) +
                                 "' bs=1 skip=4 count=64 status=none | tr -d '\\000' | iconv -f SHIFT_JIS -t UTF-8",
                             &output),
              0)
        << output;
    EXPECT_EQ(output, "Ｔａｍｒｙ　Ｌ１２") << "level 12 behind the title's L";
}

TEST_F(SystemMenuTest, ASaveWrittenByAnotherGameIsRefused)
{
    std::vector<uint8_t> other = original;
    other[SAVE_TAIL_COPY + 0xFC] ^= 0x55;   // the checksum copy
    WriteSave(other);
    std::vector<uint8_t> before(MemberBlock(0), MemberBlock(0) + SAVE_RECORD_SIZE);
    SaveMember();
    EXPECT_EQ(SystemMenuText, TEXT_NOT_THIS_RECORD);
    EXPECT_EQ(ReadSave(), other) << "nothing written";
    EXPECT_EQ(memcmp(before.data(), MemberBlock(0), SAVE_RECORD_SIZE), 0);
    DismissToMemberChoice();
}

TEST_F(SystemMenuTest, QuitAnsweredYesLeavesForTheTitleAndNoReturns)
{
    for (int answer = 1; answer >= 0; answer--) {
        FieldExitCode = 0;
        GameState = 9;
        FieldFlags &= ~FIELD_LEAVE;
        SystemMenu.secondCursor = 0;
        Frame(MENU_DOWN);
        Frame(MENU_CONFIRM);   // "Quitter"
        ASSERT_EQ(SystemMenu.chosenEntry, CHOSEN_QUIT);
        Frames(4);
        ASSERT_EQ(SystemMenuText, 240);
        ASSERT_TRUE(MessageWindowAt(0)->flags & MESSAGE_BUTTON_WAIT) << "the question waits";
        if (answer) Frame(MENU_DOWN);
        Frame(MENU_CONFIRM);
        Frames(3);
        if (answer) {
            EXPECT_EQ(SystemMenu.chosenEntry, CHOSEN_NONE) << "back at the top choice";
            EXPECT_EQ(FieldExitCode, 0);
            EXPECT_FALSE(FieldFlags & FIELD_LEAVE);
        } else {
            EXPECT_EQ(FieldExitCode, 254);
            EXPECT_TRUE(FieldFlags & FIELD_LEAVE);
            EXPECT_EQ(GameState, 0);
        }
    }
}

// The fixture party through tabs 0-4 and the save tab: the fighter's points
// at exactly half, the ring into slot 3 and then refused for slot 4, the
// equipped weapon refused by the bin; the priest's known spells made current
// and an unknown one refused; a setting toggled; the hunter's entry chosen;
// the priest given the pad by the formation and its colour changed; a marker
// set; the fighter saved with the ring and the marker.
TEST_F(SystemMenuTest, TheFixturePartyThroughTheMemberAndPartyTabs)
{
    ASSERT_NO_FATAL_FAILURE(LoadFixtureParty());
    PartyMemberBlock *fighter = MemberBlockRecord(0), *priest = MemberBlockRecord(1), *hunter = MemberBlockRecord(2);
    ASSERT_EQ(fighter->combat.hp * 2, fighter->combat.maxHp) << "exactly half";
    EXPECT_EQ(PointsColour(fighter->combat.hp, fighter->combat.maxHp), 0x00FEFFu) << "r = 127: red 255, green 254";
    EXPECT_EQ(PointsColour(hunter->combat.hp, hunter->combat.maxHp), 0xFEFFFFu) << "r = 255: near white";

    // Equipment: the ring (third carried item) into slot 3, then into slot 4.
    Frame(MENU_R1);
    ASSERT_EQ(SystemMenu.tab, TAB_MEMBERS);
    ASSERT_EQ(SystemMenu.shownMember, 0);
    Frame(MENU_RIGHT);
    Frame(MENU_RIGHT);
    ASSERT_EQ(SystemMenu.page, 2);
    const uint16_t slot3[] = {MENU_CONFIRM, MENU_DOWN, MENU_DOWN, MENU_DOWN, MENU_CONFIRM, MENU_RIGHT, MENU_RIGHT, MENU_CONFIRM};
    for (uint16_t pressed : slot3) Frame(pressed);
    EXPECT_EQ(fighter->equipment[3], 2) << "the ring in slot 3";
    EXPECT_EQ(Errors(), 0);
    const uint16_t slot4[] = {MENU_DOWN, MENU_CONFIRM, MENU_RIGHT, MENU_RIGHT, MENU_CONFIRM};
    for (uint16_t pressed : slot4) Frame(pressed);
    EXPECT_EQ(fighter->equipment[4], EQUIPMENT_EMPTY);
    EXPECT_EQ(Errors(), 1) << "the ring is in slot 3 already";
    Frame(MENU_CANCEL);
    Frame(MENU_CANCEL);
    ASSERT_EQ(SystemMenu.pageEntered, -1);
    // Items: the bin, then the equipped weapon.
    Frame(MENU_LEFT);
    ASSERT_EQ(SystemMenu.page, 1);
    const uint16_t weapon[] = {MENU_CONFIRM, MENU_LEFT, MENU_CONFIRM, MENU_RIGHT, MENU_CONFIRM};
    for (uint16_t pressed : weapon) Frame(pressed);
    EXPECT_EQ(SystemMenuText, 176) << "an equipped item is not thrown away";
    EXPECT_EQ(SystemMenu.actionStep, 1);
    Frame(MENU_CANCEL);
    Frame(MENU_CANCEL);
    Frame(MENU_CANCEL);
    ASSERT_EQ(SystemMenu.pageEntered, -1);
    EXPECT_EQ(fighter->items[0].present, 1);

    // The priest's spells (page 3 of class 1): 0 and 2 known on spell page
    // 1, 5 and 9 on page 2.
    Frame(MENU_UP);
    ASSERT_EQ(SystemMenu.shownMember, 1);
    Frame(MENU_RIGHT);
    Frame(MENU_RIGHT);
    ASSERT_EQ(SystemMenu.page, 3);
    Frame(MENU_CONFIRM);
    const struct {
        uint16_t pressed;
        int current, errors;
    } spells[] = {
        {MENU_RIGHT, 0, 0}, {MENU_CONFIRM, 0, 1},                       // spell 1: not known
        {MENU_RIGHT, 0, 0}, {MENU_CONFIRM, 2, 0},                       // spell 2
        {MENU_UP, 2, 0},    {MENU_CONFIRM, 5, 0},                       // page 2: spell 5
        {MENU_LEFT, 5, 0},  {MENU_LEFT, 5, 0},   {MENU_CONFIRM, 9, 0},  // wraps to spell 10, back to 9
    };
    for (const auto &s : spells) {
        Frame(s.pressed);
        EXPECT_EQ(BlockByte(priest, BLOCK_CURRENT_SPELL), s.current) << "step " << (&s - spells);
        EXPECT_EQ(Errors(), s.errors) << "step " << (&s - spells);
    }
    const ItemSpellRecord *record = ItemSpellRecordAt(1, 9);
    ASSERT_TRUE(record) << "the spell table of the field data";
    EXPECT_EQ(std::string(record->name, 8), "Sort 1-9");
    EXPECT_EQ(((const uint8_t *)record)[20], 12) << "cost";
    Frame(MENU_CANCEL);
    // Settings (page 5, the next): switch A toggles.
    Frame(MENU_RIGHT);
    ASSERT_EQ(SystemMenu.page, 4);
    const uint8_t switchA = BlockByte(priest, BLOCK_SWITCH_A);
    const uint16_t toggle[] = {MENU_CONFIRM, MENU_DOWN, MENU_RIGHT};
    for (uint16_t pressed : toggle) Frame(pressed);
    EXPECT_EQ(BlockByte(priest, BLOCK_SWITCH_A), switchA ^ 1);
    Frame(MENU_CANCEL);
    // The hunter's list (page 4 of class 4, the fourth page): from entry 0
    // Up wraps to 6, Down twice to 1.
    Frame(MENU_UP);
    ASSERT_EQ(SystemMenu.shownMember, 2);
    Frame(MENU_LEFT);
    ASSERT_EQ(SystemMenu.page, 3);
    Frame(MENU_CONFIRM);
    const uint16_t hunt[] = {MENU_UP, MENU_DOWN, MENU_DOWN, MENU_CONFIRM};
    for (uint16_t pressed : hunt) Frame(pressed);
    EXPECT_EQ(BlockByte(hunter, BLOCK_CURRENT_SPELL), 1);
    EXPECT_EQ(((const uint8_t *)hunter->combat.spellMasks)[6 * 8 + 3], 12) << "the counts from the save";
    Frame(MENU_CANCEL);

    // Emblems 0 and 3: the picture at texture word 18, both cut from it.
    uint8_t *flags = MemberBlock(0) + MEMBER_FLAGS;
    flags[0] = 0x09, flags[EMBLEM_FLAG / 8] |= 1 << EMBLEM_FLAG % 8;
    EXPECT_EQ(TextureWordAt(18).page, 0x21D) << "4-bit, x 832, y 256";
    EXPECT_EQ(TextureWordAt(18).clut, (448 + 23) << 6);
    ClearOTagR(table, 1024);   // this frame's packets only
    Frame(MENU_R1);
    ASSERT_EQ(SystemMenu.tab, TAB_EMBLEMS);
    int emblems = 0;
    for (uint32_t *p : AllPackets()) {
        if ((PacketCode(p) & 0xE4) == 0x64 && ((const Sprt *)p)->clut == TextureWordAt(18).clut) emblems++;
    }
    EXPECT_EQ(emblems, 2);

    // Formation: the priest, steered by the computer, takes the pad; then
    // the hunter cannot lead.
    Frame(MENU_R1);
    ASSERT_EQ(SystemMenu.tab, TAB_FORMATION);
    SystemMenu.listCursor = 0;
    Frame(MENU_RIGHT);
    const uint8_t variant = BlockByte(priest, BLOCK_COLOUR);
    Frame(MENU_UP);
    EXPECT_EQ(BlockByte(priest, BLOCK_COLOUR), (variant + 1) & 3);
    EXPECT_EQ(PartyRecords[1].spawnParam2, (variant + 1) & 3);
    Frame(MENU_CONFIRM);
    EXPECT_EQ(ControlledMember, 1);
    EXPECT_EQ(MemberControls[1].padNumber, 0);
    EXPECT_EQ(MemberControls[1].memberNumber, 0);
    EXPECT_EQ(MemberControls[0].padNumber, PAD_NONE);
    EXPECT_EQ(MemberControls[0].memberNumber, 1);
    hunter->combat.status = 0x40;
    Frame(MENU_RIGHT);
    Frame(MENU_CONFIRM);
    EXPECT_EQ(ControlledMember, 1);
    EXPECT_EQ(Errors(), 1) << "status 0x40 cannot lead";
    hunter->combat.status = 0;

    // Map: the picture's sheet, a marker set where the view looks.
    Frame(MENU_R1);
    ASSERT_EQ(SystemMenu.tab, TAB_MAP);
    EXPECT_EQ(TextureWordAt(192 + 1).page, 0x20F) << "the map picture: 4-bit, x 960, y 0";
    CurrentEntryPoint = 0;
    ViewTranslation[0] = -(20 << 17), ViewTranslation[2] = -(30 << 17);
    Frame(MENU_CONFIRM);
    Frame(MENU_CONFIRM);
    EXPECT_EQ(MapMarkers[0].x, 20);
    EXPECT_EQ(MapMarkers[0].z, 30);
    EXPECT_EQ(MapMarkers[0].word, 2 << 16 | 1 << 8);

    // Saved: the fighter's file holds the ring in slot 3 and the marker.
    Frame(MENU_R1);
    ASSERT_EQ(SystemMenu.tab, TAB_SAVE);
    SaveMember();
    std::vector<uint8_t> saved = ReadSave();
    ASSERT_EQ(saved.size(), (size_t)SAVE_FILE_SIZE);
    EXPECT_EQ(saved[0x2B3], 2) << "the ring in slot 3";
    const uint8_t marker[6] = {20, 0, 30, 0, 0x00, 0x01};
    EXPECT_EQ(memcmp(&saved[0x1F04], marker, 6), 0) << "x 20, z 30, map 1 entry 0";
    std::string output;
    ASSERT_EQ(RunSaveChecker(SavePath(), "", &output), 0) << output;
    EXPECT_NE(output.find("\nok"), std::string::npos) << output;
}

// The priest's command menu through the party update: the menu button
// opens it, command 5 uses the stack of three (two left, HP + 50), the
// menu closes; a use again within 40 frames of the party update is refused
// and the 40th frame lets it through.
TEST_F(SystemMenuTest, TheFixturePriestsCommandMenuUsesTheStackAndCoolsDown)
{
    ASSERT_NO_FATAL_FAILURE(LoadFixtureParty());
    MenuSubState = MENU_PLAY;
    FieldFlags &= ~FIELD_MENU_OPEN;
    PartyMemberBlock *priest = MemberBlockRecord(1);
    ObjectRecord &member = PartyRecords[1];
    ControlledMember = 1;
    PartyRecords[0].flags |= OBJ_NOT_CONTROLLED;
    member.flags &= ~OBJ_NOT_CONTROLLED;
    MemberControls[0].padNumber = PAD_NONE, MemberControls[1].padNumber = 0;
    const uint16_t button = (uint16_t)BlockShort(priest, BLOCK_MENU_BUTTON);
    ASSERT_EQ(button, 0x1000);
    ItemRecord &potion = priest->items[0];
    ASSERT_EQ(potion.count, 3);
    const int hp = priest->combat.hp;
    auto step = [&](uint16_t pressed) {
        PadEvents[0].pressed = PadEvents[0].held = pressed;
        PadEvents[0].repeat = pressed & (MENU_UP | MENU_DOWN | MENU_LEFT | MENU_RIGHT);
        UpdatePartyMember(1);
        PadEvents[0].pressed = PadEvents[0].held = PadEvents[0].repeat = 0;
    };
    const int use = 4;   // command 5 in class 1's list
    step(button);
    ASSERT_TRUE(member.flags & OBJ_MENU_OR_HELD) << "the button opens the menu";
    for (int i = 0; i < use; i++) step(MENU_RIGHT);
    ASSERT_EQ(BlockByte(priest, BLOCK_MENU_STATE), use);
    step(MENU_CONFIRM);
    ASSERT_EQ(BlockByte(priest, BLOCK_MENU_STATE), 0x80 | use);
    ClearSounds();
    step(MENU_CONFIRM);
    EXPECT_EQ(potion.count, 2);
    EXPECT_EQ(priest->combat.hp, hp + 50);
    EXPECT_EQ(BlockByte(priest, BLOCK_ITEM_COOLDOWN), 40);
    EXPECT_FALSE(member.flags & OBJ_MENU_OR_HELD) << "closed after the use";
    EXPECT_EQ(ConfirmSounds(), 1);

    step(button);   // frame 1 after the use
    ASSERT_TRUE(member.flags & OBJ_MENU_OR_HELD);
    EXPECT_EQ(BlockByte(priest, BLOCK_MENU_STATE), use) << "the command kept";
    ClearSounds();
    step(MENU_CONFIRM);   // frame 2
    EXPECT_EQ(BlockByte(priest, BLOCK_MENU_STATE), use) << "the list stays shut";
    EXPECT_EQ(Errors(), 1);
    int frames = 2;
    while (BlockByte(priest, BLOCK_ITEM_COOLDOWN) && frames < 100) step(0), frames++;
    EXPECT_EQ(frames, 40) << "the party update counts the cool-down down";
    step(MENU_CONFIRM);
    EXPECT_EQ(BlockByte(priest, BLOCK_MENU_STATE), 0x80 | use);
    step(MENU_CONFIRM);
    EXPECT_EQ(potion.count, 1);
}

}  // namespace
