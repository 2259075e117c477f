// The item menu (game state 6): its rules worked by hand, its file checks
// and the auction's write-back on a scratch save folder, and a run through
// the menu on the real device with keys played in.
#include "game_start_fixture.h"
#include "core/member_pages.h"
#include "core/save_file.h"
#include "core/stand_in_log.h"
#include "screens/auction.h"
#include "screens/item_menu.h"
#include "screens/screens.h"
#include <functional>
#include <string>
#include <vector>

TESSEL_OWN_DESKTOP("ItemMenuTest");

namespace {

enum { SCAN_ENTER = 28, SCAN_ESCAPE = 1, SCAN_SELECT = 59, SCAN_START = 60 };

// Fields not given stay zero. The name is copied without a terminator, so it must fit the record's
// name field, and an empty name would leave the present byte zero, which marks an empty slot.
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
    std::string name;
    std::vector<uint8_t> bytes;
};
// Starts from a generated save so that whatever is not set here stays valid. The caller must not
// pass more items than the record holds, as the copy loop has no limit of its own.
Save MakeSave(const char *who, uint32_t money, std::vector<ItemRecord> items)
{
    std::vector<uint8_t> image = ReadWholeFile(GeneratedSavesFolder() + FieldSaveName());
    image.resize(SAVE_FILE_SIZE);
    CharacterRecord *record = (CharacterRecord *)image.data();
    memset(record->name, 0, sizeof record->name);
    memcpy(record->name, who, strlen(who));
    ((PartyMemberBlock *)record)->money = money;
    memset(record->items, 0, sizeof record->items);
    for (size_t i = 0; i < items.size(); i++) record->items[i] = items[i];
    // The order matters: the file name comes from the renamed record, the checksum is taken once
    // the record is finished, and the tail is copied last so that its copy carries the new
    // checksum. A save whose copy differs is refused by LoadSavedCharacter.
    MakeSaveFileName(record);
    record->checksum = RecordChecksum(image.data());
    memcpy(&image[SAVE_TAIL_COPY], &image[SAVE_TAIL], SAVE_TAIL_SIZE);
    return {record->fileName, image};
}

const uint16_t WEAPON = ITEM_IDENTIFIED | 0x0100;

}  // namespace

// --- The rules, by hand -------------------------------------------------------------------------

TEST(AuctionRules, BidsGoUpAndDownByTheirRules)
{
    // Lowering goes to the next hundred beneath: 1250 gives 1200, and 1200 gives 1100. With a
    // minimum of 1230 the result 1200 is too low, so the bid falls back to 0. Raising from 0
    // starts at the minimum, and 1200 plus a hundred is cut to the 1250 of money at hand. LowerBid
    // takes no money, so that column has no effect in the lowering rows.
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
        int32_t next = c.up ? RaiseBid(c.bid, c.minimum, c.money) : LowerBid(c.bid, c.minimum);
        EXPECT_EQ(next, c.next) << c.what;
    }
}

TEST(AuctionRules, TheSingleHighestBidWinsElseTheSeller)
{
    // The best bid is reported even when a tie gives the item back: two bids of 1300 return seller
    // 0 with a best of 1300. In the last row the seller's own 5000 is left out, so the best is 0.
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
        // Starts at a value no row expects, so a call that failed to set it would show even where
        // the best bid is 0.
        int32_t best = -1;
        EXPECT_EQ(AuctionWinner(c.bids, 4, c.seller, &best), c.winner) << c.bids[1] << " " << c.bids[2];
        EXPECT_EQ(best, c.best);
    }
}

// The price is the base plus twice the sum of the modifiers' magnitudes plus twice the signed sum
// of the element bonuses: 1000 + 2 x (5 + 7) + 2 x (-30 + 4) = 972.
TEST(AuctionRules, PriceCountsModifierMagnitudesAndSignedElements)
{
    ItemRecord item = MakeItem("Epee", WEAPON, 1000);
    EXPECT_EQ(ItemPrice(&item), 1000);
    item.modifiers[0] = -5, item.modifiers[9] = 7;    // magnitudes: 2 x 12
    item.elementBonus[2] = -30, item.elementBonus[5] = 4;  // signed: 2 x -26
    EXPECT_EQ(ItemPrice(&item), 1000 + 24 - 52);
    // The field is a signed 16-bit one holding -1 here; the price must read it as 65535, or the
    // total would come out negative.
    item.price = (int16_t)0xFFFF;  // the base price is unsigned
    EXPECT_EQ(ItemPrice(&item), 65535 + 24 - 52);
}

TEST(AuctionRules, MarksKeepTheirOrder)
{
    // The marks and their count are globals that outlast a test, and they must be cleared together
    // to agree.
    memset(ItemFileMarks, 0, sizeof ItemFileMarks);
    ItemFileMarkCount = 0;
    EXPECT_EQ(ToggleFileMark(3), 1);
    EXPECT_EQ(ToggleFileMark(1), 1);
    EXPECT_EQ(ToggleFileMark(2), 1);
    EXPECT_EQ(ToggleFileMark(1), 0);
    // A file's mark is its place in the order of marking, counted from 1, with 0 for unmarked.
    // Files 3, 1 and 2 got places 1, 2 and 3; taking file 1 out moves file 2 up to place 2 and
    // leaves file 3 at place 1.
    EXPECT_EQ(ItemFileMarks[3], 1);
    EXPECT_EQ(ItemFileMarks[2], 2);
    EXPECT_EQ(ItemFileMarks[1], 0);
    EXPECT_EQ(ToggleFileMark(5), 1);
    EXPECT_EQ(ToggleFileMark(6), 1);
    EXPECT_EQ(ItemFileMarkCount, 4);
    // Files 3, 2, 5 and 6 hold the four places, so the toggle answers -1.
    EXPECT_EQ(ToggleFileMark(7), -1) << "a fifth mark";
}

// A line is eleven columns of name, padded or cut, then four of class, then N and the level
// without padding. "Maximilianus" loses its last letter and runs straight into "Elf ", while an
// empty name still keeps its eleven blanks.
TEST(ItemMenuRules, ListLinesCutNamesAtEleven)
{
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
        // No terminator is copied; the zeroed record supplies it.
        memcpy(record.name, c.name, strlen(c.name));
        record.classByte = c.classByte;
        record.level = c.level;
        char line[ITEM_LINE_SIZE + 1];
        ItemFileLine(&record, line);
        EXPECT_STREQ(line, c.line);
    }
}

// Joining needs usable items with the same name and trigger. 5 and 7 give 12; 90 and 30 would give
// 120, so the stack stops at 99 and the other 21 are lost, because the stored stack is emptied all
// the same.
TEST(ItemMenuRules, StoredUsableStacksJoinEqualCarriedOnes)
{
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
        ItemRecord carried[MEMBER_ITEM_COUNT] = {}, stored[SAVE_STORE_ITEMS] = {};
        // The two stacks sit in different slots, so a match has to come from their contents and
        // not from their positions.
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
    // Gives the file's index in the card list as last built, or -1 if it is not there. Build the
    // list first, and look the index up again after a rebuild.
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
    // Flipped after MakeSave took the checksum, so the record no longer matches it.
    bad.bytes[0x200] ^= 1;
    Save oneBlock = MakeSave("Celeste", 0, {});
    // The two resized saves test the length check: resize cuts the image or appends zeros and
    // changes no byte that stays.
    oneBlock.bytes.resize(CARD_BLOCK_SIZE);
    Save sixBlocks = MakeSave("Dorian", 99990, {});
    sixBlocks.bytes.resize(6 * CARD_BLOCK_SIZE);
    Save copyOff = MakeSave("Edmee", 10, {});
    // The record and its own checksum are still good here, so a refusal shows that the tail's copy
    // is compared as well.
    copyOff.bytes[SAVE_TAIL_COPY + 0xFC] ^= 1;  // the checksum's copy
    // The store holds a stack equal to the carried one.
    ItemRecord stored = MakeItem("Potion", ITEM_USABLE, 10, 97, 3);
    // This goes in after the checksum was taken and the save must still load: the item store lies
    // outside what the checksum covers.
    memcpy(&good.bytes[SAVE_ITEM_STORE + 2 * ITEM_RECORD_SIZE], &stored, sizeof stored);
    for (const Save *s : {&good, &bad, &oneBlock, &sixBlocks, &copyOff}) Put(saves, *s);

    // The list takes in the damaged files too; they are turned away at loading.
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
    // Loading puts the record in member slot 0 and stages the file's store at MEM_VIEW_STORE. The
    // good save is loaded again first, since the refused files were tried in the same slot. 5
    // carried and 97 stored make 102, cut to 99.
    MergeStoredItems(MemberBlockRecord(0)->items, (ItemRecord *)GameMemory(MEM_VIEW_STORE));
    EXPECT_EQ(MemberBlockRecord(0)->items[0].count, 99);
    // The merge changes memory alone, so the file keeps its two separate stacks.
    EXPECT_EQ(Read(saves, good.name), good.bytes);
}

// A sale from A to C, then the write-back; at each failure point every file
// stays as it was.
TEST_F(ItemMenuTest, TheWriteBackWritesEveryChangedFileOrNone)
{
    enum Fault { NONE, COPY_MISMATCH, HELD, SECOND_WRITE_FAILS };
    // Each fault gets a fresh folder and fresh saves, so a pass cannot inherit files from the one
    // before it.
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
        // Loading from slot 0 up makes A, B and C members 0, 1 and 2, the numbers that the
        // transfer and the changed bits use below.
        PartySize = 0;
        for (const Save *s : {&a, &b, &c}) {
            ASSERT_TRUE(LoadSavedCharacter(Listed(s->name), PartySize));
            PartySize++;
        }
        ItemMenu.changedBits = 0;
        MemberBlockRecord(2)->money -= 1230;
        MemberBlockRecord(0)->money += 1230;
        // Member 0 hands its item 0 to member 2, so bits 0 and 2 are set, 0b101. B's bit stays
        // clear, and its file must not be written.
        TransferAuctionItem(0, 0, 2);
        EXPECT_EQ(ItemMenu.changedBits, 0b101);

        std::string guard;
        HANDLE held = INVALID_HANDLE_VALUE;
        if (fault == COPY_MISMATCH) {
            std::vector<uint8_t> newer = c.bytes;
            // The file on disk changes after C was loaded, so its tail copy no longer agrees with
            // its tail when the write-back looks at it.
            newer[SAVE_TAIL_COPY + 1] ^= 1;
            Put(saves, c.name, newer);
            // The later comparison must expect the altered file, as that is what the write-back
            // has to leave alone.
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
            // A file cannot be created where a folder already has its name, so writing C's new
            // image fails although nothing is wrong with A's.
            CreateDirectoryA(guard.c_str(), nullptr);
        }
        bool written = WriteBackAuctionCharacters();
        if (!guard.empty()) RemoveDirectoryA(guard.c_str());
        // The handle shares nothing, so it must be closed before the files are read back below, or
        // reading C would fail by itself.
        if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
        EXPECT_EQ(written, fault == NONE);
        if (fault != NONE) {
            for (const Save *s : {&a, &b, &c}) {
                std::vector<uint8_t> now = Read(saves, s->name);
                // Finds the first differing byte for the failure message; the test itself compares
                // the whole files.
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
        // C came with items in slots 0 and 1, and slot 1 already holds an Epee of its own, so the
        // bought one has to be looked for by its slot.
        EXPECT_EQ(memcmp((const char *)&rc->items[9], "Epee", 4), 0) << "the last empty slot";
        for (const std::vector<uint8_t> *file : {&newA, &newC}) {
            const CharacterRecord *r = (const CharacterRecord *)file->data();
            EXPECT_TRUE(RecordChecksumMatches(r));
            EXPECT_EQ(memcmp(&(*file)[SAVE_TAIL_COPY], &(*file)[SAVE_TAIL], SAVE_TAIL_SIZE), 0);
            // Both files are compared with A's store because all the saves come from the same
            // generated file, so A and C began with equal stores.
            EXPECT_EQ(memcmp(&(*file)[SAVE_ITEM_STORE], &a.bytes[SAVE_ITEM_STORE], SAVE_ITEM_STORE_SIZE), 0);
        }
        // Success clears the bits, so a character already written no longer counts as changed.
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
    // Builds a condition for a key step. The viewer's step is compared only when the viewer is the
    // wanted screen; for other screens the second argument is ignored.
    auto at = [](int sub, int step) {
        return [=] { return ItemMenu.subScreen == sub && (sub != ITEM_VIEWER || ItemMenu.viewerStep == step); };
    };
    bool flagInMenu = false;
    int mergedCount = 0;
    // A step's keys are meant for the moment its condition holds, so the order here is the path
    // through the menu: into the viewer, choose the file, leave, then end the menu.
    keys.steps = {
        {at(ITEM_MAIN, 0), {SCAN_ENTER}},              // Invertaire
        {at(ITEM_VIEWER, VIEW_CHOOSE), {SCAN_ENTER}},  // the one file
        {[&] {
             // These values are taken here because they have to be seen while the menu runs; by
             // the time DispatchGameState returns, the flag is off again.
             flagInMenu = ItemMenuFlag != 0;
             mergedCount = MemberBlockRecord(0)->items[0].count;
             return at(ITEM_VIEWER, VIEW_SHOW)();
         },
         {SCAN_ESCAPE}},
        {at(ITEM_MAIN, 0), {SCAN_SELECT}},              // alone: nothing
        {at(ITEM_MAIN, 0), {SCAN_SELECT, SCAN_START}},  // together: the title
    };
    // The scripted keys must be in place before the menu starts, as DispatchGameState does not
    // return until the menu has been left.
    input.keyboard = &keys;
    Enter(STATE_ITEM_MENU);
    DispatchGameState();
    // keys is local to this test, so the fixture must not be left pointing at it.
    input.keyboard = &keyboard;
    EXPECT_EQ(GameState, STATE_TITLE);
    EXPECT_TRUE(flagInMenu) << "the single-pad flag is on while the menu runs";
    EXPECT_EQ(ItemMenuFlag, 0) << "and off after it";
    // Had SELECT alone ended the menu, the last step would never have been played and this count
    // would fall short.
    EXPECT_EQ(keys.next, keys.steps.size());
    // 5 carried and 7 from the store's first slot.
    EXPECT_EQ(mergedCount, 12) << "the stored stack joined the carried one";
    EXPECT_EQ(Read(saves, good.name), good.bytes);
}
