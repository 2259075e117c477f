// The item menu (game state 6): its rules worked by hand, its file checks
// and the auction's write-back on a scratch save folder, and a run through
// the menu on the real device with keys played in.
#include "game_start_fixture.h"
#include "state_block_fixture.h"
#include "console/graphics.h"
#include "drawing/draw_2d.h"
#include "field/field_hud.h"
#include "screens/menus/member_pages.h"
#include "party/save_file.h"
#include "screens/auction.h"
#include "screens/item_menu.h"
#include "screens/screens.h"
#include "base/globals.h"
#include "base/menu_buttons.h"
#include "party/member_block.h"
#include "loop/game_states.h"
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

// Checks the item menu on three levels: its rules as plain calls on hand-made records, its loading
// and write-back on saves in a scratch folder, and the menu itself with keys played in or its
// sprites read back. MakeItem and MakeSave build the input and Put writes it to the folder;
// BuildItemFileList then runs before a test looks a file up by name and loads it into a member
// slot. The menu's state lives in globals such as ItemMenu, Auction, the file marks and the member
// records, so tests reset what they depend on. AuctionScreen adds to the file fixture a set of
// cells whose texture coordinates tell which sprite was drawn.
TESSEL_OWN_DESKTOP("ItemMenuTest");

namespace {

// Keyboard scan codes of Enter, Escape, F1 and F2, which the played runs use to confirm, to go
// back, and as the pad's Select and Start.
enum { SCAN_ENTER = 28, SCAN_ESCAPE = 1, SCAN_SELECT = 59, SCAN_START = 60 };

// The record starts zeroed and the name is copied without its terminator, so the bytes after it
// stay 0. An empty name would leave the present byte 0, which is an empty slot, and a name must
// fit the record's name field because nothing here cuts it.
ItemRecord MakeItem(const char *name, uint16_t flags, int16_t price, uint16_t count = 1, uint16_t trigger = 0)
{
    ItemRecord item = {};
    memcpy((char *)&item, name, strlen(name));  // the name's first byte is the present byte
    item.itemFlags = flags;
    item.price = price;
    item.count = count;
    item.triggerEvent = trigger;
    return item;
}

// A save of the generated field character renamed, with its money and
// items; the file name and the checksums follow the record.
struct Save {
    // The file name that MakeSaveFileName stored in the record, not the character's name. Put
    // writes the file under it and Listed searches the directory for it.
    std::string name;
    std::vector<uint8_t> bytes;
};
// Starts from a real save so that everything not overwritten here stays plausible, then edits the
// record in place through a pointer into the image. The image must not be resized after that
// pointer is taken, and the item list must fit the record's item slots.
Save MakeSave(const char *who, uint32_t money, std::vector<ItemRecord> items)
{
    std::vector<uint8_t> image = ReadWholeFile(GeneratedSavesFolder() + FieldSaveName());
    image.resize(SAVE_FILE_SIZE);
    CharacterRecord *record = (CharacterRecord *)image.data();
    memset(record->name, 0, sizeof record->name);
    memcpy(record->name, who, strlen(who));
    ((PartyMemberBlock *)record)->money = money;
    memset(record->items, 0, sizeof record->items);
    // Worn equipment is cleared together with the items, since an equipment slot refers to an item
    // by its position and would otherwise point at whatever item now sits there.
    memset(((PartyMemberBlock *)record)->equipment, EQUIPMENT_EMPTY, sizeof ((PartyMemberBlock *)record)->equipment);
    for (size_t i = 0; i < items.size(); i++) record->items[i] = items[i];
    // The last steps depend on each other. The file name is part of the record, so it comes before
    // the checksum, and the checksum lies in the tail, so the tail is copied last; copied earlier,
    // the two tails would differ and the save would be refused.
    MakeSaveFileName(record);
    record->checksum = RecordChecksum(image.data());
    memcpy(&image[SAVE_TAIL_COPY], &image[SAVE_TAIL], SAVE_TAIL_SIZE);
    return {record->fileName, image};
}

// Flags of an item that may be auctioned. The shields in these tests carry the same value as the
// swords, while the potions and the ring lack the identified bit.
const uint16_t WEAPON = ITEM_IDENTIFIED | 0x0100;

}  // namespace

// --- The rules, by hand -------------------------------------------------------------------------

TEST(AuctionRules, BidsGoUpAndDownByTheirRules)
{
    // A step is a hundred, bounded at both ends. Going down, 1250 falls to the hundred below,
    // 1200, but with a minimum of 1230 that is too low and the bid drops to 0. Going up, the first
    // step jumps from 0 to the minimum, and 1200 + 100 = 1300 is cut to the 1250 the member owns.
    // A minimum above the money leaves the bid at 0.
    struct Case {
        const char *what;
        bool up;
        int32_t bid, minimum;
        uint32_t money;
        int32_t next;
    } cases[] = {
        {"lowered off the hundred", false, 1250, 0, 5000, 1200},
        {"lowered from a hundred", false, 1200, 0, 5000, 1100},
        {"lowered below the minimum", false, 1250, 1230, 5000, 0},
        {"nothing to lower", false, 0, 1200, 5000, 0},
        {"raised to the minimum", true, 0, 1200, 1250, 1200},
        {"raised to the money", true, 1200, 1200, 1250, 1250},
        {"at the money", true, 1250, 1200, 1250, 1250},
        {"minimum beyond the money", true, 0, 1300, 1250, 0},
        {"never past 99999", true, 99950, 0, 200000, 99999},
        {"a negative minimum: up by a hundred", true, 0, -40, 5000, 100},
    };
    for (const Case &c : cases) {
        // LowerBid takes no money argument, so the money column has no effect in the rows that go
        // down.
        int32_t next = c.up ? RaiseBid(c.bid, c.minimum, c.money) : LowerBid(c.bid, c.minimum);
        EXPECT_EQ(next, c.next) << c.what;
    }
}

TEST(AuctionRules, TheSingleHighestBidWinsElseTheSeller)
{
    // On a tie for the highest bid the seller is returned as the winner while best still reports
    // the tied amount, so a caller can tell a tie (seller, 1300) from no bids at all (seller, 0).
    // In the third row the tie at 1300 must be forgotten once 1400 is met.
    struct Case {
        int32_t bids[4];
        int seller, winner;
        int32_t best;
    } cases[] = {
        {{0, 1200, 1300, 0}, 0, 2, 1300},
        {{0, 1300, 1300, 0}, 0, 0, 1300},     // a tie: the seller
        {{0, 1300, 1300, 1400}, 0, 3, 1400},  // a higher bid after the tie
        {{0, 0, 0, 0}, 1, 1, 0},              // nobody bids
        {{5000, 0, 0, 0}, 0, 0, 0},           // the seller's own word counts for nothing
    };
    for (const Case &c : cases) {
        // Starts at a value no row expects, so the rows with a best bid of 0 also show that the
        // function stored its result.
        int32_t best = -1;
        EXPECT_EQ(AuctionWinner(c.bids, 4, c.seller, &best), c.winner) << c.bids[1] << " " << c.bids[2];
        EXPECT_EQ(best, c.best);
    }
}

TEST(AuctionRules, PriceCountsModifierMagnitudesAndSignedElements)
{
    // Without modifiers or elements the price is the base price alone, which gives the later sums
    // a fixed starting point: 1000 + 2 x (5 + 7) + 2 x (-30 + 4) = 972.
    ItemRecord item = MakeItem("Epee", WEAPON, 1000);
    EXPECT_EQ(ItemPrice(&item), 1000);
    item.modifiers[0] = -5, item.modifiers[9] = 7;    // magnitudes: 2 x 12
    item.elementBonus[2] = -30, item.elementBonus[5] = 4;  // signed: 2 x -26
    EXPECT_EQ(ItemPrice(&item), 1000 + 24 - 52);
    // Stored in a signed 16-bit field this is -1; read as unsigned it counts as 65535, and the sum
    // becomes 65507. A sign-extending read would give -29.
    item.price = (int16_t)0xFFFF;  // the base price is unsigned
    EXPECT_EQ(ItemPrice(&item), 65535 + 24 - 52);
}

TEST(AuctionRules, MarksKeepTheirOrder)
{
    // Marks and their count are globals that other tests change too, and they have to be cleared
    // together because the count decides the number the next mark gets.
    memset(ItemFileMarks, 0, sizeof ItemFileMarks);
    ItemFileMarkCount = 0;
    // A mark holds its position in the order of choosing, counted from 1, and 0 means unmarked.
    // Files 3, 1 and 2 get 1, 2 and 3; taking file 1 away closes the gap, so file 2 moves from 3
    // to 2, and files 5 and 6 then get 3 and 4.
    EXPECT_EQ(ToggleFileMark(3), 1);
    EXPECT_EQ(ToggleFileMark(1), 1);
    EXPECT_EQ(ToggleFileMark(2), 1);
    EXPECT_EQ(ToggleFileMark(1), 0);
    EXPECT_EQ(ItemFileMarks[3], 1);
    EXPECT_EQ(ItemFileMarks[2], 2);
    EXPECT_EQ(ItemFileMarks[1], 0);
    EXPECT_EQ(ToggleFileMark(5), 1);
    EXPECT_EQ(ToggleFileMark(6), 1);
    EXPECT_EQ(ItemFileMarkCount, 4);
    EXPECT_EQ(ToggleFileMark(7), -1) << "a fifth mark";
}

TEST(ItemMenuRules, ListLinesCutNamesAtEleven)
{
    // A line is eleven columns of name, four of class and then N with the level. Roderic is padded
    // with four blanks, the twelve letters of Maximilianus lose the last one and run straight into
    // the class, and an empty name still takes its eleven columns.
    struct Case {
        const char *name;
        uint8_t classByte;
        uint16_t level;
        const char *line;
    } cases[] = {
        {"Roderic", 2, 7, "Roderic    Vol.N7"},
        {"Maximilianus", 8 | 5, 42, "MaximilianuElf N42"},
        {"", 7, 100, "           Lut.N100"},
    };
    for (const Case &c : cases) {
        CharacterRecord record = {};
        memcpy(record.name, c.name, strlen(c.name));
        record.classByte = c.classByte;
        record.level = c.level;
        // One byte more than the line's size, for the terminator that EXPECT_STREQ relies on.
        char line[ITEM_LINE_SIZE + 1];
        ItemFileLine(&record, line);
        EXPECT_STREQ(line, c.line);
    }
}

TEST(ItemMenuRules, StoredUsableStacksJoinEqualCarriedOnes)
{
    // Stacks join when both are usable and agree in name and trigger. In the capped row 90 + 30 =
    // 120 becomes 99 and the stored slot is emptied all the same, so the surplus 21 is lost. In
    // the rows that do not join, both slots keep what they had.
    struct Case {
        const char *what;
        ItemRecord carried, stored;
        uint16_t count;
        bool storedKept;
    } cases[] = {
        {"joined", MakeItem("Potion", ITEM_USABLE, 10, 5, 3), MakeItem("Potion", ITEM_USABLE, 10, 7, 3), 12, false},
        {"capped at 99", MakeItem("Potion", ITEM_USABLE, 10, 90, 3), MakeItem("Potion", ITEM_USABLE, 10, 30, 3), 99,
         false},
        {"another trigger", MakeItem("Potion", ITEM_USABLE, 10, 5, 3), MakeItem("Potion", ITEM_USABLE, 10, 7, 4), 5,
         true},
        {"another name", MakeItem("Potion", ITEM_USABLE, 10, 5, 3), MakeItem("Elixir", ITEM_USABLE, 10, 7, 3), 5, true},
        {"not usable", MakeItem("Potion", 0, 10, 5, 3), MakeItem("Potion", 0, 10, 7, 3), 5, true},
    };
    for (const Case &c : cases) {
        // The two stacks sit in different slots, 4 and 2, so a merge that compared slots of equal
        // number would find nothing to join.
        ItemRecord carried[MEMBER_ITEM_COUNT] = {}, stored[SAVE_STORE_ITEMS] = {};
        carried[4] = c.carried;
        stored[2] = c.stored;
        MergeStoredItems(carried, stored);
        EXPECT_EQ(carried[4].count, c.count) << c.what;
        EXPECT_EQ(stored[2].present != 0, c.storedKept) << c.what;
    }
}

// --- Files ----------------------------------------------------------------------------------------

class ItemMenuTest : public GameStartFixture {
protected:
    // Enters the state and loads its graphics without running the menu, so that a test can call
    // the menu's functions one by one. The tests that play the whole menu enter the state again
    // right before DispatchGameState.
    void SetUp() override
    {
        GameStartFixture::SetUp();
        Enter(STATE_ITEM_MENU);
        LoadScreenGraphics();
    }
    void Put(SaveFolder &folder, const Save &save) { Put(folder, save.name, save.bytes); }
    void Put(SaveFolder &folder, const std::string &name, const std::vector<uint8_t> &bytes)
    {
        folder.folder.Write("save\\" + name, bytes.data(), bytes.size());
    }
    std::vector<uint8_t> Read(SaveFolder &folder, const std::string &name)
    {
        return ReadWholeFile(folder.folder.File("save\\" + name));
    }
    // Turns a file name into the index that LoadSavedCharacter and the file marks use. Tests go
    // through it because the order of the directory need not be the order in which they wrote the
    // files. It sees the directory as last read, and gives -1 for a name that is not in it.
    int Listed(const std::string &name)
    {
        for (int i = 0; i < CardDir.fileCount; i++) {
            if (name == CardEntries[i].name) return i;
        }
        return -1;
    }
};

TEST_F(ItemMenuTest, OnlyWholeSoundSavesLoad)
{
    SaveFolder saves({});
    Save good = MakeSave("Aubrey", 5000, {MakeItem("Potion", ITEM_USABLE, 10, 5, 3)});
    Save bad = MakeSave("Bertrand", 1250, {});
    // Changed after MakeSave has computed the checksum, so the record no longer matches it while
    // size and tail copy stay right. Each of the other spoilt saves likewise differs from a good
    // one in a single respect.
    bad.bytes[0x200] ^= 1;
    Save oneBlock = MakeSave("Celeste", 0, {});
    oneBlock.bytes.resize(CARD_BLOCK_SIZE);
    Save sixBlocks = MakeSave("Dorian", 99990, {});
    // Growing the vector appends zero bytes, so the front part is still a complete, correct save
    // and the length alone is the reason to refuse it.
    sixBlocks.bytes.resize(6 * CARD_BLOCK_SIZE);
    Save copyOff = MakeSave("Edmee", 10, {});
    copyOff.bytes[SAVE_TAIL_COPY + 0xFC] ^= 1;  // the checksum's copy
    // The store holds a stack equal to the carried one.
    ItemRecord stored = MakeItem("Potion", ITEM_USABLE, 10, 97, 3);
    // Written after the checksum was computed, and the save is still expected to load: the item
    // store must stay outside what the record's checksum covers.
    memcpy(&good.bytes[SAVE_ITEM_STORE + 2 * ITEM_RECORD_SIZE], &stored, sizeof stored);
    for (const Save *s : {&good, &bad, &oneBlock, &sixBlocks, &copyOff}) Put(saves, *s);

    // All five files are listed, including the spoilt ones. Listing does not check contents; the
    // refusal comes when a file is loaded.
    ASSERT_EQ(BuildItemFileList(), 5);
    struct Case {
        const Save *save;
        bool loads;
    } cases[] = {{&good, true}, {&bad, false}, {&oneBlock, false}, {&sixBlocks, false}, {&copyOff, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.save->name);
        int file = Listed(c.save->name);
        ASSERT_GE(file, 0);
        EXPECT_EQ(LoadSavedCharacter(file, 0), c.loads);
        EXPECT_EQ(Read(saves, c.save->name), c.save->bytes) << "the file is not changed";
    }
    // The viewer's merge on the loaded record and the staged store.
    ASSERT_TRUE(LoadSavedCharacter(Listed(good.name), 0));
    // Loading has put the file's item store into the staging memory, so this must follow the load
    // of the same file. The merge works on the two memory copies: 5 + 97 = 102 is capped at 99,
    // and the file itself stays as it was.
    MergeStoredItems(MemberBlockRecord(0)->items, (ItemRecord *)GameMemory(MEM_VIEW_STORE));
    EXPECT_EQ(MemberBlockRecord(0)->items[0].count, 99);
    EXPECT_EQ(Read(saves, good.name), good.bytes);
}

// The generated CD's item-menu saves: four sound characters (their list
// lines and money), then a bad checksum, one block and six blocks, refused;
// the viewer's merge of Aubrey's stored potions; no file changes.
TEST_F(ItemMenuTest, TheGeneratedSavesLoadOrAreRefused)
{
    // Each manifest row is used as a path in its second field and a byte count in its third. The
    // row order matters, since the first four rows are taken as the sound saves and the last three
    // as the refused ones.
    std::vector<std::vector<std::string>> lines = ManifestLines("plain", "item-save");
    ASSERT_EQ(lines.size(), 7u);
    SaveFolder saves({});
    std::vector<std::string> names;
    std::vector<std::vector<uint8_t>> images;
    for (const std::vector<std::string> &line : lines) {
        images.push_back(ReadWholeFile(GeneratedSavesFolder() + line[1]));
        // Keeps what follows the first backslash. Without one, find gives npos, npos + 1 wraps to
        // 0 and the whole string is kept.
        names.push_back(line[1].substr(line[1].find('\\') + 1));
        ASSERT_EQ(images.back().size(), std::stoul(line[2]));
        Put(saves, names.back(), images.back());
    }
    ASSERT_EQ(BuildItemFileList(), 7);
    struct Case {
        const char *name;
        uint32_t money;
    } sound[] = {{"Aubrey", 5000}, {"Bertrand", 1250}, {"Celeste", 0}, {"Dorian", 99990}};
    for (size_t i = 0; i < names.size(); i++) {
        SCOPED_TRACE(names[i]);
        int file = Listed(names[i]);
        ASSERT_GE(file, 0);
        EXPECT_EQ(LoadSavedCharacter(file, 0), i < 4);
        // The test on i also guards the table, which has four entries for seven files.
        if (i < 4) {
            EXPECT_EQ(std::string(ItemFileLines[file]).substr(0, strlen(sound[i].name)), sound[i].name);
            EXPECT_EQ(MemberBlockRecord(0)->money, sound[i].money);
        }
        if (i == 0) {
            MergeStoredItems(MemberBlockRecord(0)->items, (ItemRecord *)GameMemory(MEM_VIEW_STORE));
            EXPECT_EQ(MemberBlockRecord(0)->items[1].count, 5 + 7) << "the stored potions joined the carried ones";
        }
        EXPECT_EQ(Read(saves, names[i]), images[i]);
    }
}

// A sale from A to C, then the write-back; at each failure point every file
// stays as it was.
TEST_F(ItemMenuTest, TheWriteBackWritesEveryChangedFileOrNone)
{
    enum Fault { NONE, COPY_MISMATCH, HELD, SECOND_WRITE_FAILS };
    // Every round builds its own folder and saves, so the leftovers of a failed write-back cannot
    // reach the next one. The round without a fault comes last and is the one that runs on to the
    // checks after the loop's continue.
    for (Fault fault : {COPY_MISMATCH, HELD, SECOND_WRITE_FAILS, NONE}) {
        SCOPED_TRACE(fault);
        SaveFolder saves({});
        Save a = MakeSave("Aubrey", 5000, {MakeItem("Epee", WEAPON, 1200)});
        Save b = MakeSave("Bertrand", 1250, {MakeItem("Potion", ITEM_USABLE, 10, 5, 3)});
        Save c = MakeSave("Celeste", 1250, {MakeItem("Bouclier", WEAPON, 300), MakeItem("Epee", WEAPON, 50)});
        for (const Save *s : {&a, &b, &c}) Put(saves, *s);
        ASSERT_EQ(BuildItemFileList(), 3);
        memset(ItemFileMarks, 0, sizeof ItemFileMarks);
        ItemFileMarkCount = 0;
        // Doubles as the slot to load into, so A, B and C land in slots 0, 1 and 2 and the party
        // size ends at 3, in step with the bits of changedBits.
        PartySize = 0;
        for (const Save *s : {&a, &b, &c}) {
            ASSERT_TRUE(LoadSavedCharacter(Listed(s->name), PartySize));
            PartySize++;
        }
        ItemMenu.changedBits = 0;
        // The money is moved by hand because TransferAuctionItem moves the item and marks the two
        // members; the sums checked below hold only if it leaves the money alone. C keeps 1250 -
        // 1230 = 20.
        MemberBlockRecord(2)->money -= 1230;
        MemberBlockRecord(0)->money += 1230;
        TransferAuctionItem(0, 0, 2);
        // Bit m stands for member m: bit 0 is the seller A, bit 2 the buyer C, and B's bit stays
        // clear, so its file must not be written.
        EXPECT_EQ(ItemMenu.changedBits, 0b101);

        std::string guard;
        HANDLE held = INVALID_HANDLE_VALUE;
        if (fault == COPY_MISMATCH) {
            std::vector<uint8_t> newer = c.bytes;
            newer[SAVE_TAIL_COPY + 1] ^= 1;
            Put(saves, c.name, newer);
            // From here on the altered file is the expected one. The write-back has to leave it
            // exactly as found, rather than bring back the version it loaded earlier.
            c.bytes = newer;
        } else if (fault == HELD) {
            // Another program has C open alone (read-only attributes do not
            // stop the root user Wine runs as here).
            held = CreateFileA(saves.folder.File("save\\" + c.name).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
            ASSERT_NE(held, INVALID_HANDLE_VALUE);
        } else if (fault == SECOND_WRITE_FAILS) {
            // A folder where C's new image would be written.
            guard = saves.folder.File("save\\~" + c.name.substr(SAVE_NAME_PREFIX_LENGTH, 7) + ".new");
            CreateDirectoryA(guard.c_str(), nullptr);
        }
        bool written = WriteBackAuctionCharacters();
        // Both obstacles go before the files are compared. C's handle was opened without sharing,
        // so Read could not open the file while it exists.
        if (!guard.empty()) RemoveDirectoryA(guard.c_str());
        if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
        EXPECT_EQ(written, fault == NONE);
        if (fault != NONE) {
            for (const Save *s : {&a, &b, &c}) {
                std::vector<uint8_t> now = Read(saves, s->name);
                // Finds the first differing byte for the message alone; the verdict is the
                // comparison of the whole contents, which also catches a difference in length.
                size_t first = 0;
                while (first < now.size() && first < s->bytes.size() && now[first] == s->bytes[first]) first++;
                EXPECT_TRUE(now == s->bytes) << s->name << " differs from byte " << first << " of " << now.size();
            }
            EXPECT_EQ(ItemMenu.changedBits, 0b101) << "kept for another try";
            EXPECT_EQ(Listed(a.name) >= 0, true);
            continue;
        }
        EXPECT_EQ(Read(saves, b.name), b.bytes) << "B took no part";
        std::vector<uint8_t> newA = Read(saves, a.name), newC = Read(saves, c.name);
        ASSERT_EQ(newA.size(), (size_t)SAVE_FILE_SIZE);
        ASSERT_EQ(newC.size(), (size_t)SAVE_FILE_SIZE);
        const CharacterRecord *ra = (const CharacterRecord *)newA.data(), *rc = (const CharacterRecord *)newC.data();
        EXPECT_EQ(((const PartyMemberBlock *)ra)->money, 5000u + 1230);
        EXPECT_EQ(((const PartyMemberBlock *)rc)->money, 1250u - 1230);
        EXPECT_EQ(ra->items[0].present, 0);
        // C carries items in slots 0 and 1, so slots 2 to 9 are free and the sword goes into the
        // highest of them.
        EXPECT_EQ(memcmp((const char *)&rc->items[9], "Epee", 4), 0) << "the last empty slot";
        for (const std::vector<uint8_t> *file : {&newA, &newC}) {
            const CharacterRecord *r = (const CharacterRecord *)file->data();
            EXPECT_TRUE(RecordChecksumMatches(r));
            EXPECT_EQ(memcmp(&(*file)[SAVE_TAIL_COPY], &(*file)[SAVE_TAIL], SAVE_TAIL_SIZE), 0);
            // Comparing both files with A's store is enough, because every save of this test was
            // made from the same source file and MakeSave does not touch the store.
            EXPECT_EQ(memcmp(&(*file)[SAVE_ITEM_STORE], &a.bytes[SAVE_ITEM_STORE], SAVE_ITEM_STORE_SIZE), 0);
        }
        EXPECT_EQ(ItemMenu.changedBits, 0);
    }
}

// --- The menu on the device -----------------------------------------------------------------------

TEST_F(ItemMenuTest, TheViewerListsLoadsAndLeavesThenSelectStartEnds)
{
    SaveFolder saves({});
    Save good = MakeSave("Aubrey", 5000, {MakeItem("Potion", ITEM_USABLE, 10, 5, 3)});
    ItemRecord stored = MakeItem("Potion", ITEM_USABLE, 10, 7, 3);
    memcpy(&good.bytes[SAVE_ITEM_STORE], &stored, sizeof stored);
    Put(saves, good);
    StepKeys keys;
    // The viewer's step is compared only on the viewer screen; for any other sub-screen the second
    // argument is ignored, which is why the main screen can be asked for with step 0.
    auto at = [](int sub, int step) {
        return [=] { return ItemMenu.subScreen == sub && (sub != ITEM_VIEWER || ItemMenu.viewerStep == step); };
    };
    bool flagInMenu = false;
    int mergedCount = 0;
    // Both windows framed and on a background, from the block's own sheet,
    // once their texts have run.
    std::vector<bool> framed;
    // The attributes of frame and background are combined with and, so a window counts only when
    // both have the shown bit. The sheet must be set as well, or two null sheets would pass as
    // equal.
    auto shown = [] {
        for (int w = 0; w < 2; w++) {
            const MessageWindow *window = MessageWindowAt(w);
            if (!(window->frameAttribute & window->backgroundAttribute & ATTRIBUTE_SHOWN)) return false;
        }
        return MessageWindowSheet && MessageWindowSheet == ItemMenuSheet(ITEM_SHEET_WINDOW);
    };
    keys.steps = {
        {at(ITEM_MAIN, 0), {SCAN_ENTER}},              // Invertaire
        {[&] {
             // Taken at every evaluation of this condition, so the whole stretch from the main
             // screen until the list accepts a choice is sampled, not just its last frame.
             framed.push_back(shown());
             return at(ITEM_VIEWER, VIEW_CHOOSE)();
         },
         {SCAN_ENTER}},                                // the one file
        {[&] {
             // Stored on each evaluation, so what remains is the value from the one that found the
             // viewer showing the character, after the merge: 5 + 7 = 12.
             flagInMenu = ItemMenuFlag != 0;
             mergedCount = MemberBlockRecord(0)->items[0].count;
             return at(ITEM_VIEWER, VIEW_SHOW)();
         },
         {SCAN_ESCAPE}},
        {at(ITEM_MAIN, 0), {SCAN_SELECT}},              // alone: nothing
        {at(ITEM_MAIN, 0), {SCAN_SELECT, SCAN_START}},  // together: the title
    };
    input.keyboard = &keys;
    Enter(STATE_ITEM_MENU);
    DispatchGameState();
    // The scripted keyboard is a local object, so the fixture's own is put back before it goes out
    // of scope.
    input.keyboard = &keyboard;
    EXPECT_EQ(GameState, STATE_TITLE);
    EXPECT_TRUE(flagInMenu) << "the single-pad flag is on while the menu runs";
    EXPECT_EQ(ItemMenuFlag, 0) << "and off after it";
    // Shows that every step was reached. Had Select alone already left the menu, the last step
    // would still be waiting here.
    EXPECT_EQ(keys.next, keys.steps.size());
    EXPECT_EQ(mergedCount, 12) << "the stored stack joined the carried one";
    // Without this, a run that took no samples would pass the next check, since an empty list has
    // no false entries.
    EXPECT_FALSE(framed.empty());
    EXPECT_EQ(std::count(framed.begin(), framed.end(), false), 0) << "the windows' frames and backgrounds";
    EXPECT_EQ(Read(saves, good.name), good.bytes);
}

// The auction played on the keyboard, one pad handed round: A sells its
// sword; B and C tie (text 60), C raises but carries ten items (text 61), C
// lowers and B wins at its money's end; leaving while B's file is held is
// refused (text 62, nothing written), leaving again writes A and B back.
TEST_F(ItemMenuTest, AnAuctionHandsThePadRoundAndWritesTheSaleBack)
{
    SaveFolder saves({});
    Save a = MakeSave("Aubrey", 5000, {MakeItem("Epee", WEAPON, 1200)});
    Save b = MakeSave("Bertrand", 1250, {MakeItem("Potion", ITEM_USABLE, 10, 5, 3)});
    Save c = MakeSave("Celeste", 5000, std::vector<ItemRecord>(MEMBER_ITEM_COUNT, MakeItem("Baie", ITEM_USABLE, 5, 2)));
    for (const Save *s : {&a, &b, &c}) Put(saves, *s);
    ASSERT_EQ(BuildItemFileList(), 3);
    const int files[3] = {Listed(a.name), Listed(b.name), Listed(c.name)};

    StepKeys keys;
    keys.limit = 900;
    auto step = [&](std::function<bool()> ready, std::vector<int> pressed) { keys.steps.push_back({ready, pressed}); };
    auto holds = [](int m) { return MemberControls[m].padNumber == 0; };
    auto bid = [](int m) { return Auction.bids[m]; };
    auto bidding = [] { return ItemMenu.subScreen == ITEM_AUCTION && Auction.step == AUCTION_BIDDING; };
    std::vector<int> texts;
    // Notes the text whenever it differs from the last one noted. It returns true so that it can
    // stand first in each condition and run at every evaluation, even when the rest of the
    // condition is not yet met; placed later, it could miss a text.
    auto record = [&] {
        if (texts.empty() || texts.back() != ItemMenu.shownText) texts.push_back(ItemMenu.shownText);
        return true;
    };

    step([] { return ItemMenu.subScreen == ITEM_MAIN; }, {SCAN_DOWN});
    step([] { return ItemMenu.mainCursor == 1; }, {SCAN_ENTER});  // Enchère
    // Mark A, B and C in that order, then Start.
    int cursor = 0;
    // Runs while the script is built, not while it is played: cursor is a forecast of where the
    // menu's cursor will be. With files at 0, 1 and 2 it adds no move for A and one move down each
    // for B and C; in another order it adds moves up. The conditions capture by value because
    // cursor and k go on changing here.
    for (int k = 0; k < 3; k++) {
        for (; cursor != files[k]; cursor += files[k] > cursor ? 1 : -1) {
            step([=] { return ItemMenu.subScreen == ITEM_CHOICE && ItemMenu.busy == 0 && ItemMenu.listCursor == cursor; },
                 {files[k] > cursor ? SCAN_DOWN : SCAN_UP});
        }
        // Waiting for the count k makes sure the previous mark has been taken before the next
        // Enter is played.
        step([=] { return ItemMenu.subScreen == ITEM_CHOICE && ItemMenu.busy == 0 && ItemMenu.listCursor == cursor &&
                          ItemFileMarkCount == k; },
             {SCAN_ENTER});
    }
    step([] { return ItemFileMarkCount == 3; }, {SCAN_START});
    step([&] { return record() && ItemMenu.subScreen == ITEM_AUCTION && Auction.step == AUCTION_SELLER && holds(0); },
         {SCAN_ENTER});  // A sells
    step([&] { return record() && Auction.step == AUCTION_ITEM; }, {SCAN_ENTER});  // its sword
    step([&] { return record() && bidding() && holds(1); }, {SCAN_UP});             // B: the minimum
    step([&] { return record() && bid(1) == 1200; }, {SCAN_RIGHT});               // the pad to C
    step([&] { return record() && holds(2) && bid(2) == 0; }, {SCAN_UP});          // C: the same
    step([&] { return record() && bid(2) == 1200; }, {SCAN_ENTER});               // C done: a tie
    step([&] { return record() && ItemMenu.shownText == ITEM_TEXT_TIE; }, {SCAN_UP});  // C: 1300
    step([&] { return record() && bid(2) == 1300; }, {SCAN_ENTER});               // C done: ten items
    step([&] { return record() && ItemMenu.shownText == ITEM_TEXT_FULL; }, {SCAN_LEFT});  // the pad to B
    // A step from 1200 would reach 1300, but B is stopped at its 1250. That is still below C's
    // 1300, so C has to go down to 1200 before B can win.
    step([&] { return record() && holds(1); }, {SCAN_UP});                         // B: its 1250
    step([&] { return record() && bid(1) == 1250; }, {SCAN_RIGHT});
    step([&] { return record() && holds(2); }, {SCAN_DOWN});                       // C: 1200
    step([&] { return record() && bid(2) == 1200; }, {SCAN_LEFT});
    step([&] { return record() && holds(1) && bid(2) == 1200; }, {SCAN_ENTER});   // B done: sold
    // Leaving while another program has B open alone: text 62 waits, no
    // file changes; once read, the seller choice again, and leaving once
    // more writes both.
    HANDLE held = INVALID_HANDLE_VALUE;
    bool untouched = false;
    // Opens the file inside the condition, and only once it is met: that is the last moment before
    // Escape starts the write-back, and by then the menu has long finished loading B. Bits 0 and 1
    // are the seller A and the buyer B.
    step([&] {
        bool ready = record() && ItemMenu.subScreen == ITEM_AUCTION && Auction.step == AUCTION_SELLER &&
                     ItemMenu.changedBits == 0b011 && holds(0);
        if (ready) {
            held = CreateFileA(saves.folder.File("save\\" + b.name).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        }
        return ready;
    },
         {SCAN_ESCAPE});
    step([&] {
        bool ready = record() && ItemMenu.subScreen == ITEM_WRITE_BACK && WindowWaits(0) &&
                     ItemMenu.shownText == ITEM_TEXT_NOT_WRITTEN;
        if (ready) {
            // Closed before the comparison, because Read could not open B's file while the
            // exclusive handle exists. It also clears the way for the second attempt to leave.
            CloseHandle(held);
            untouched = Read(saves, a.name) == a.bytes && Read(saves, b.name) == b.bytes;
        }
        return ready;
    },
         {SCAN_ENTER});
    // The changed bits survive the refusal, so the next Escape starts another write-back with the
    // same two members instead of simply leaving.
    step([&] {
        return record() && ItemMenu.subScreen == ITEM_AUCTION && Auction.step == AUCTION_SELLER &&
               ItemMenu.changedBits == 0b011 && ItemMenu.shownText == ITEM_TEXT_SELLER;
    },
         {SCAN_ESCAPE});
    // The bits are 0 once both files are written, which tells this visit to the main screen from
    // the first one.
    step([&] { return record() && ItemMenu.subScreen == ITEM_MAIN && ItemMenu.changedBits == 0; },
         {SCAN_SELECT, SCAN_START});
    input.keyboard = &keys;
    Enter(STATE_ITEM_MENU);
    // A run that is broken off by QuitException is caught here, so that the assertion below can
    // report the step it stopped at together with the state of the auction.
    try {
        DispatchGameState();
    } catch (const QuitException &) {
    }
    input.keyboard = &keyboard;
    ASSERT_EQ(keys.next, keys.steps.size())
        << "stopped before step " << keys.next << " at sub-screen " << ItemMenu.subScreen << " step " << Auction.step
        << " bids " << Auction.bids[1] << " " << Auction.bids[2] << " pads " << (int)MemberControls[0].padNumber << " "
        << (int)MemberControls[1].padNumber << " " << (int)MemberControls[2].padNumber << " text "
        << ItemMenu.shownText << " cursor " << ItemMenu.listCursor << " marks " << ItemFileMarkCount;
    EXPECT_EQ(GameState, STATE_TITLE);
    // The bidding text returns after the tie and after the full inventory as soon as C raises or
    // the pad moves on, hence its three places in the list.
    const std::vector<int> shown = {ITEM_TEXT_SELLER, ITEM_TEXT_ITEM, ITEM_TEXT_BIDS, ITEM_TEXT_TIE,
                                    ITEM_TEXT_BIDS,   ITEM_TEXT_FULL, ITEM_TEXT_BIDS, ITEM_TEXT_SELLER,
                                    ITEM_TEXT_NOT_WRITTEN, ITEM_TEXT_SELLER, ITEM_TEXT_MAIN};
    EXPECT_EQ(texts, shown);
    EXPECT_TRUE(untouched) << "the refused write-back changed a file";

    std::vector<uint8_t> newA = Read(saves, a.name), newB = Read(saves, b.name);
    ASSERT_EQ(newA.size(), (size_t)SAVE_FILE_SIZE);
    ASSERT_EQ(newB.size(), (size_t)SAVE_FILE_SIZE);
    const PartyMemberBlock *ra = (const PartyMemberBlock *)newA.data(), *rb = (const PartyMemberBlock *)newB.data();
    // B pays its own bid of 1250, not the minimum: A ends with 6250 and B with 0.
    EXPECT_EQ(ra->money, 5000u + 1250);
    EXPECT_EQ(rb->money, 0u);
    EXPECT_EQ(ra->items[0].present, 0);
    EXPECT_EQ(memcmp((const char *)&rb->items[MEMBER_ITEM_COUNT - 1], "Epee", 4), 0) << "the last empty slot";
    EXPECT_EQ(memcmp((const char *)&rb->items[0], "Potion", 6), 0);
    for (const std::vector<uint8_t> *file : {&newA, &newB}) {
        EXPECT_TRUE(RecordChecksumMatches((const CharacterRecord *)file->data()));
        EXPECT_EQ(memcmp(&(*file)[SAVE_TAIL_COPY], &(*file)[SAVE_TAIL], SAVE_TAIL_SIZE), 0);
    }
    EXPECT_EQ(Read(saves, c.name), c.bytes) << "C bought nothing";
}

// --- The auction's drawing --------------------------------------------------------------------------

namespace {

// Sheets of the test's own: entry k of sheet n is an 8 x 8 cell at u = k,
// v = 64 + n, so that each sprite names its sheet and entry; the icon strip
// (sheet 3's first cell) moves by 24 per item in u and per member in v.
// Glyph c is the cell at u = 8 (c & 15), v = 8 (c >> 4); digit d at u = 8d,
// v = 240.
enum { SHEET_V = 64, SHEET_ENTRIES = 64, DIGIT_V = 240, MENU_TEXTS = 64 };
// PulseColour is set to this before each test, so a sprite in exactly this colour is one the
// auction drew as pulsing.
enum : uint32_t { PULSE = 0x707070 };

// One sprite read back from its drawing packet: screen position, texture cell and 24-bit colour.
struct Drawn {
    int x, y, u, v;
    uint32_t colour;
};

int IconV(int member) { return SHEET_V + ITEM_SHEET_ICONS + 24 * member; }

}  // namespace

class AuctionScreen : public ItemMenuTest {
protected:
    void SetUp() override
    {
        ItemMenuTest::SetUp();
        // The sheets hold addresses as 32-bit values, so the arrays must lie where 32 bits can
        // reach them, and they are members because the state block goes on using them while the
        // test runs.
        for (int n = 0; n < FIELD_SHEET_GLYPHS; n++) {
            for (int k = 0; k < SHEET_ENTRIES; k++) cells[n][k] = {(uint8_t)k, (uint8_t)(SHEET_V + n), 8, 8, 0, 0, 0, 0};
            sheets[n] = (uint32_t)(uintptr_t)cells[n];
        }
        for (int n = 0; n < MENU_TEXTS; n++) texts[n] = (uint32_t)(uintptr_t)"\x0c";
        texts[MENU_TEXTS] = 0;
        stateBlock.Install(sheets, texts, DIGIT_V);
        sheets[FIELD_SHEET_WINDOW] = sheets[FIELD_SHEET_MARKS] = sheets[0];
        ScaledLayerSwitch = 0;
        PulseColour = PULSE;
        ItemMenu = {};
        ItemMenu.shownText = -1;
        Auction = {};

        // Aubrey sells: a weapon worth 1200 + 2 x (5 + 35 + 20) + 2 x 12,
        // a stack of seven, an equipped shield.
        ItemRecord sword = MakeItem("Epee", WEAPON, 1200);
        sword.modifiers[0] = -5, sword.modifiers[8] = 35, sword.modifiers[9] = 20;
        sword.elementBonus[2] = 12;
        Member(0, "Aubrey", 2, 5000, {sword, MakeItem("Potion", ITEM_USABLE, 10, 7), MakeItem("Bouclier", WEAPON, 300)});
        // An equipment slot holds the index of the worn item: 2 is the shield, the third item in
        // the list.
        MemberBlockRecord(0)->equipment[1] = 2;
        // Bertrand: two items of one price (the first is his best), the
        // second unidentified.
        Member(1, "Bertrand", 0, 1250, {MakeItem("Dague", WEAPON, 600), MakeItem("Anneau", 0x0800, 600)});
        Member(2, "Celeste", 5, 2000, {});
        PartySize = 3;
        // Covers all four control blocks although the party has three members, so that no pad
        // handed out by an earlier test is left over.
        for (int m = 0; m < 4; m++) {
            MemberControls[m].padNumber = PAD_NONE;
            MemberControls[m].memberNumber = (uint8_t)m;
            MemberControls[m].cameraPriority = 0;
        }
        memset(&PadEvents[0], 0, sizeof PadEvents[0]);
    }
    void Member(int m, const char *name, uint8_t classByte, uint32_t money, std::vector<ItemRecord> items)
    {
        PartyMemberBlock *block = MemberBlockRecord(m);
        // The order matters: after the general clear each equipment slot is 0, which would mean
        // that item 0 is worn, so the slots are then set to empty. The carried-item data is
        // rebuilt last, from the finished item list.
        memset(block, 0, sizeof *block);
        memset(block->equipment, EQUIPMENT_EMPTY, sizeof block->equipment);
        CharacterRecord *record = MemberCharacterRecord(m);
        memcpy(record->name, name, strlen(name));
        record->classByte = classByte;
        block->money = money;
        for (size_t i = 0; i < items.size(); i++) block->items[i] = items[i];
        RebuildCarriedItems(block);
    }
    // One frame of the auction as it stands, with the buttons given pressed
    // on the first pad; its sprites in order.
    std::vector<Drawn> Frame(uint16_t pressed = 0)
    {
        // An ordering table of the test's own (the frame's start would cycle
        // palettes by the real state block's lists), in the staging area the
        // drawing leaves alone: packets link by 24-bit addresses.
        uint32_t *table = (uint32_t *)GameMemory(MEM_VIEW_ITEMS);
        // The packets follow directly after the 16 table entries in the same staging memory.
        uint8_t *packets = (uint8_t *)(table + 16);
        // Links the entries from the last to the first, so a walk that begins at the last entry
        // meets whatever was hung there and then runs down the rest of the table to the end mark.
        ClearOTagR(table, 16);
        uint32_t *last = &table[15];
        PacketBudget = 10000;
        memset(&PadEvents[0], 0, sizeof PadEvents[0]);
        PadEvents[0].pressed = pressed;
        RunAuction(last, packets, &PadEvents[0]);
        std::vector<Drawn> drawn;
        // The low 24 bits of a packet's first word are the address of the next one. The walk
        // starts from the link in the last entry, where RunAuction was told to hang its packets.
        for (uint32_t link = *last & 0xFFFFFF; link != PACKET_END; link = *(uint32_t *)(uintptr_t)link & 0xFFFFFF) {
            const uint32_t *p = (const uint32_t *)(uintptr_t)link;
            // The table's own entries are bare links without drawing data, so they are passed
            // over.
            if (p >= table && p <= last) continue;
            // The top byte of the second word is the drawing code. The mask keeps its upper three
            // bits and bit 2, so 0x64, 0x66, 0x74 and 0x7C all pass: textured sprites of any size,
            // opaque or half transparent. The third word holds y above x, both signed, and the
            // fourth has u and v in its low bytes.
            if (((p[1] >> 24) & 0xE4) != 0x64) continue;
            drawn.push_back({(int16_t)p[2], (int16_t)(p[2] >> 16), (int)(p[3] & 0xFF), (int)((p[3] >> 8) & 0xFF),
                             p[1] & 0xFFFFFF});
        }
        return drawn;
    }
    static const Drawn *Find(const std::vector<Drawn> &drawn, int u, int v, int x, int y)
    {
        for (const Drawn &d : drawn)
            if (d.u == u && d.v == v && d.x == x && d.y == y) return &d;
        return nullptr;
    }
    // The glyphs (or digits) drawn on line y from x on, one cell after another.
    static std::string Line(const std::vector<Drawn> &drawn, int x, int y, bool digits)
    {
        std::string text;
        // Each pass searches the whole list for a cell at x and then moves 8 to the right, so the
        // drawing order does not matter. The first position without a fitting cell ends the text.
        for (bool more = true; more;) {
            more = false;
            for (const Drawn &d : drawn) {
                if (d.x != x || d.y != y) continue;
                if (digits && d.v == DIGIT_V) {
                    text += (char)('0' + d.u / 8);
                } else if (!digits && d.v < SHEET_V) {
                    // Undoes the glyph layout: E is code 69, drawn from u = 40 and v = 32, and 32
                    // / 8 x 16 + 40 / 8 = 69. Glyph rows below v = 64 cover the codes up to 127.
                    text += (char)(d.v / 8 * 16 + d.u / 8);
                } else {
                    continue;
                }
                x += 8, more = true;
                break;
            }
        }
        return text;
    }
    // A number drawn right-aligned in `places` cells from x: leading places stay empty.
    static std::string Number(const std::vector<Drawn> &drawn, int x, int y, int places)
    {
        // Takes the first cell from which digits can be read. A 7 in two places from x = 132 is
        // found at 140; if no place holds a digit the result is empty.
        for (int k = 0; k < places; k++) {
            std::string digits = Line(drawn, x + 8 * k, y, true);
            if (!digits.empty()) return digits;
        }
        return "";
    }

    SpriteDescriptor cells[FIELD_SHEET_GLYPHS][SHEET_ENTRIES];
    TestStateBlock stateBlock;
    uint32_t sheets[TEST_SHEETS_END + 1];
    uint32_t texts[MENU_TEXTS + 1];
};

// What each step draws where, as a table of auction states and the sprites,
// numbers and words expected.
TEST_F(AuctionScreen, EachStepDrawsItsPanelsInTheirPlaces)
{
    // ANY skips the colour check, and PLAIN asks for a colour that is neither the pulse nor the
    // dimmed one.
    enum { ANY = 0, PULSING = 1, DIMMED = 2, PLAIN = 3 };
    struct Sprite {
        int u, v, x, y, colour;
    };
    struct Words {
        int x, y, places;  // places 0: glyphs, else a number right-aligned in so many places
        const char *text;
    };
    struct Case {
        const char *what;
        std::function<void()> setUp;
        std::vector<Sprite> sprites;
        std::vector<Words> words;
        std::vector<Sprite> absent;
    };
    const int P = SHEET_V + ITEM_SHEET_PORTRAITS, PANEL = SHEET_V + ITEM_SHEET_PANELS, MARKS = SHEET_V;
    // The pointer comes from the system sprites instead of the test's own sheets, so its cell is
    // read from there and not computed.
    SpriteDescriptor *system = SystemSprites();
    ASSERT_NE(system, nullptr);
    const int pointerU = system[24].u, pointerV = system[24].v;
    const Case cases[] = {
        {"seller: portraits, money and best items in three columns, the seller's portrait pulsing",
         [] { Auction.step = AUCTION_SELLER, Auction.seller = 1; },
         {{2, P, 28, 48, PLAIN}, {0, P, 81, 48, PULSING}, {5, P, 134, 48, PLAIN},
          {48, PANEL, 24, 100, ANY}, {48, PANEL, 77, 100, ANY}, {48, PANEL, 130, 100, ANY},
          {0, IconV(0), 36, 116, ANY}, {0, IconV(1), 89, 116, ANY}},
         {{32, 100, 5, "5000"}, {85, 100, 5, "1250"}, {138, 100, 5, "2000"}, {24, 144, 6, "1344"},
          {77, 144, 6, "600"}},
         {{24, IconV(1), 89, 116, ANY}, {0, IconV(2), 142, 116, ANY}}},
        {"item: the pointer on cell 0, the seller's grid, the weapon's values and name",
         [] { Auction.step = AUCTION_ITEM, Auction.seller = 0, Auction.itemCursor = 0; },
         {{(int)pointerU, (int)pointerV, 88, 48, ANY}, {0, IconV(0), 96, 44, ANY}, {24, IconV(0), 124, 44, ANY},
          {48, IconV(0), 152, 44, ANY}, {6, MARKS, 164, 56, ANY}, {2, P, 32, 48, ANY},
          {48, MARKS, 96, 148, ANY}, {48, MARKS, 208, 148, ANY}},
         {{132, 60, 2, "7"}, {104, 126, 3, "12"}, {140, 126, 3, "0"}, {104, 136, 3, "0"}, {116, 112, 3, "35"},
          {176, 112, 3, "20"}, {96, 84, 0, "Epee"}, {32, 28, 0, "Aubrey"}},
         {{0, P, 81, 48, ANY}}},
        {"item: an unidentified ring shows question marks",
         [] { Auction.step = AUCTION_ITEM, Auction.seller = 1, Auction.itemCursor = 1; },
         {{(int)pointerU, (int)pointerV, 116, 48, ANY}, {0, IconV(1), 96, 44, ANY}, {24, IconV(1), 124, 44, ANY},
          {0, P, 32, 48, ANY}},
         {{96, 100, 0, "????"}, {104, 126, 0, "???"}, {212, 136, 0, "???"}, {116, 112, 0, "???"},
          {32, 28, 0, "Bertrand"}},
         {}},
        {"bidding: the gavel a quarter of the way to the highest bidder, bids and money left",
         [] {
             // The gavel moves a quarter of the remaining way in a frame: C leads with 1300 and
             // its column is at 142, so from 90 it goes to 90 + 52 / 4 = 103. The money shown is
             // what each bid leaves: 1250 - 1200 = 50 for B and 2000 - 1300 = 700 for C.
             Auction.step = AUCTION_BIDDING, Auction.seller = 0, Auction.itemCursor = 0;
             Auction.bids[1] = 1200, Auction.bids[2] = 1300;
             Auction.gavelX = 90;
             MemberControls[1].padNumber = 0;
         },
         {{0, IconV(0), 90 + (142 - 90) / 4, 48, ANY}, {48, PANEL, 24, 132, ANY}, {48, PANEL, 77, 132, ANY},
          {48, PANEL, 130, 132, ANY}, {2, P, 28, 72, DIMMED}, {0, P, 81, 72, PULSING}, {5, P, 134, 72, PLAIN}},
         {{85, 124, 5, "1200"}, {138, 124, 5, "1300"}, {32, 132, 5, "5000"}, {85, 132, 5, "50"},
          {138, 132, 5, "700"}},
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A case sets only the fields it names, and the rest carries over from the case before, so
        // the order of the cases counts.
        c.setUp();
        std::vector<Drawn> drawn = Frame();
        for (const Sprite &s : c.sprites) {
            const Drawn *d = Find(drawn, s.u, s.v, s.x, s.y);
            EXPECT_TRUE(d) << "u " << s.u << " v " << s.v << " at " << s.x << ", " << s.y;
            if (!d) continue;
            if (s.colour == PULSING) {
                EXPECT_EQ(d->colour, (uint32_t)PULSE) << s.x << ", " << s.y;
            } else if (s.colour == DIMMED) {
                EXPECT_EQ(d->colour, (uint32_t)MENU_DIMMED) << s.x << ", " << s.y;
            } else if (s.colour == PLAIN) {
                EXPECT_TRUE(d->colour != PULSE && d->colour != MENU_DIMMED) << s.x << ", " << s.y;
            }
        }
        for (const Words &w : c.words) {
            std::string seen = w.places ? Number(drawn, w.x, w.y, w.places) : Line(drawn, w.x, w.y, false);
            if (w.places) {
                EXPECT_EQ(seen, w.text) << "at " << w.x << ", " << w.y;
            } else {
                // Glyphs are searched for the word rather than compared, since the line may run on
                // past it; numbers must match exactly.
                EXPECT_NE(seen.find(w.text), std::string::npos) << "at " << w.x << ", " << w.y << ": " << seen;
            }
        }
        for (const Sprite &s : c.absent) EXPECT_FALSE(Find(drawn, s.u, s.v, s.x, s.y)) << s.x << ", " << s.y;
    }
}

// Confirm on the item step: only an identified piece of equipment that is
// not worn goes to the bidding, its price the minimum bid (script
// variables 32-35); then nobody bidding goes back to the item step.
TEST_F(AuctionScreen, OnlyAWeaponOrArmourNotWornIsOfferedAndNoBidReturns)
{
    // The minimum bid is stored even when the item is refused, as the 10, 300 and 600 show, and an
    // empty cell gives 0. What decides is the step.
    struct Case {
        const char *what;
        int seller, cursor;
        int32_t step, minimum;
    } cases[] = {
        {"an identified weapon", 0, 0, AUCTION_BIDDING, 1344},
        {"a potion", 0, 1, AUCTION_ITEM, 10},
        {"the equipped shield", 0, 2, AUCTION_ITEM, 300},
        {"an unidentified ring", 1, 1, AUCTION_ITEM, 600},
        {"an empty cell", 1, 4, AUCTION_ITEM, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Auction = {};
        Auction.step = AUCTION_ITEM, Auction.seller = c.seller, Auction.itemCursor = c.cursor;
        Frame(MENU_CONFIRM);
        EXPECT_EQ(Auction.step, c.step);
        EXPECT_EQ(Auction.minimumBid, c.minimum);
        int32_t variable;
        // The four one-byte script variables are read together as one 32-bit number, lowest byte
        // first: 1344 is 0x540, so variable 32 holds 0x40 and variable 33 holds 5.
        memcpy(&variable, &TempBlock[32], sizeof variable);
        EXPECT_EQ(variable, c.minimum);
        if (c.step == AUCTION_BIDDING) {
            // The gavel starts above the seller's own column; the columns are 53 apart, with the
            // first at 36.
            EXPECT_EQ(Auction.gavelX, 53 * c.seller + 36);
        }
    }
    // Aubrey's sword on offer; Bertrand holds the pad and confirms without a bid.
    Auction = {};
    Auction.step = AUCTION_BIDDING, Auction.seller = 0, Auction.itemCursor = 0;
    MemberControls[1].padNumber = 0;
    // With all bids at 0 the seller counts as the winner, and that means no sale: the item step
    // returns, and sword and money stay with Aubrey.
    Frame(MENU_CONFIRM);
    EXPECT_EQ(Auction.step, AUCTION_ITEM);
    EXPECT_EQ(MemberControls[1].padNumber, PAD_NONE) << "the pads are taken back";
    EXPECT_NE(MemberBlockRecord(0)->items[0].present, 0) << "nothing sold";
    EXPECT_EQ(MemberBlockRecord(0)->money, 5000u);
}
