// The depot in a scratch save folder: the list built from the carried
// items and the save file's depot, the carry rules, and the save file
// written back, read here by the test's own reading of the file's layout.
#include "script_fixture.h"
#include "tessel_test.h"
#include "screens/menus/depot_menu.h"
#include "scripts/event_scripts.h"
#include "base/objects.h"
#include "base/globals.h"
#include <string.h>
#include <vector>

namespace {

// The save file as this test reads it.
enum {
    // Offsets in the file: block 0 fills 0-0x1FFF and the depot starts at 0x2000. Twelve 640-byte
    // records end at 0x3E00, below the copy at 0x3F00. The copy's 256 bytes run up to the registry
    // at 0x4000, which takes the last 0x2000 bytes.
    FILE_BYTES = 0x6000, FILE_DEPOT = 0x2000, FILE_COPY = 0x3F00, FILE_REGISTRY = 0x4000,
    // These two are offsets inside a member's block. The copy starts from block offset 0x1F00, so
    // the checksum word at 0x1FFC lies 252 bytes into it.
    BLOCK_NAME = 0x1FD0, BLOCK_CHECKSUM = 0x1FFC, RECORD = 640,
};
const char SaveName[] = "Orvel-SavingTST0001";

// Holds both sides of a save: member 0's block in memory and `file`, an image of the file on disk.
// Tests fill records with Name(), then call Load(), which writes the image out and builds the
// list. A later change to the image reaches the disk only through another WriteFile().
class DepotSave : public WithScripts {
protected:
    ScratchFolder folder;
    char previous[MAX_PATH] = {};
    std::vector<uint8_t> file = std::vector<uint8_t>(FILE_BYTES);

    void SetUp() override
    {
        WithScripts::SetUp();
        GetCurrentDirectoryA(MAX_PATH, previous);
        // The save folder is named by a relative path, so the current directory must be the
        // scratch folder before it is created.
        SetCurrentDirectoryA(folder.Path().c_str());
        CreateDirectoryA("save", nullptr);
        PartySize = 1;
        memset(MemberBlock(0), 0, MEMBER_BLOCK_SIZE);
        memcpy(MemberBlock(0) + BLOCK_NAME, SaveName, sizeof SaveName);
        SetChecksumWord(0x1234);
        memset(&Depot, 0, sizeof Depot);
    }
    void TearDown() override
    {
        // Leaves the scratch folder before the fixture's members are destroyed: Windows does not
        // remove a directory that is a process's current one.
        SetCurrentDirectoryA(previous);
        WithScripts::TearDown();
    }
    // Puts one value in the record's checksum and in the image's copy of it, which makes the file
    // count as this record's save. A test that wants a foreign save changes one side afterwards.
    void SetChecksumWord(int32_t value)
    {
        memcpy(MemberBlock(0) + BLOCK_CHECKSUM, &value, 4);
        memcpy(&file[FILE_COPY + 256 - 4], &value, 4);
    }
    // Lays out a record by raw offsets, independent of ItemRecord's declaration. A 16-character
    // name fills its field with no terminator. Flag 0x8000, the default, marks the item
    // identified.
    static void Name(uint8_t *record, const char *name, uint16_t flags = 0x8000, uint16_t count = 1,
                     int16_t identity = 0)
    {
        memset(record, 0, RECORD);
        strncpy((char *)record, name, 16);
        memcpy(record + 0x10, &count, 2);
        memcpy(record + 0x12, &flags, 2);
        memcpy(record + 0x86, &identity, 2);
    }
    uint8_t *Carried(int slot) { return MemberBlock(0) + 0x300 + slot * RECORD; }
    uint8_t *Stored(int slot) { return &file[FILE_DEPOT + slot * RECORD]; }
    void WriteFile() { folder.Write(std::string("save\\") + SaveName, file.data(), file.size()); }
    std::vector<uint8_t> ReadBack() { return ReadWholeFile(folder.File(std::string("save\\") + SaveName)); }
    // Returns the number of entries in the list, counted after stored stacks have merged into
    // carried ones.
    int Load()
    {
        WriteFile();
        ItemRecord depot[SAVE_STORE_ITEMS];
        EXPECT_EQ(ReadDepotItems(0, depot), DEPOT_OK);
        return BuildDepotList(0, depot);
    }
    static uint16_t Word(const uint8_t *record, int at) { return (uint16_t)(record[at] | record[at + 1] << 8); }
};

TEST_F(DepotSave, StacksMergeIntoTheCarriedStackUpTo99)
{
    // In the work list the carried slots are entries 0-9 and the depot's follow from 10, so
    // Stored(2) is checked as work[12].
    Name(Carried(0), "Herb", 0x9000, 60, 5);
    Name(Carried(1), "Rope");
    Name(Stored(0), "Herb", 0x1000, 30, 5);
    Name(Stored(1), "Herb", 0x1000 | 0x40, 20, 5);
    Name(Stored(2), "Herb", 0x1000, 7, 6);     // another identity
    Name(Stored(3), "Herb", 0x2000, 7, 5);     // other stack bits
    Name(Stored(4), "Rope");                    // not stackable
    EXPECT_EQ(Load(), 5);
    const ItemRecord *work = DepotWorkList();
    // 60 + 30 + 20 makes 110, cut to 99. Both stored stacks are gone afterwards, so the surplus of
    // 11 is not kept as a stack of its own.
    EXPECT_EQ(work[0].count, 99);
    EXPECT_EQ(work[0].itemFlags, 0x9000 | 0x40) << "the flags are ORed";
    EXPECT_EQ(work[10].present, 0);
    EXPECT_EQ(work[11].present, 0);
    EXPECT_EQ(work[12].count, 7);
    EXPECT_EQ(work[13].count, 7);
    EXPECT_EQ(work[14].present, 'R');
}

TEST_F(DepotSave, CarryRulesRefuseTheEleventhItemAndAFullDepot)
{
    for (int i = 0; i < 10; i++) Name(Carried(i), ("Item" + std::to_string(i)).c_str());
    for (int i = 0; i < 12; i++) Name(Stored(i), ("Kept" + std::to_string(i)).c_str());
    MemberBlockRecord(0)->equipment[0] = 3;
    // SetUp zeroes the block, and an equipment entry of 0 means carried slot 0. Without this the
    // other entries would all hold item 0 as equipped.
    for (int e = 1; e < EQUIPMENT_SLOTS; e++) MemberBlockRecord(0)->equipment[e] = EQUIPMENT_EMPTY;
    EXPECT_EQ(Load(), 22);
    EXPECT_EQ(ToggleCarried(0, 10), TEXT_CARRY_LIMIT) << "an eleventh item";
    EXPECT_EQ(ToggleCarried(0, 3), -1) << "an equipped item stays";
    EXPECT_EQ(LeaveDepotList(), DEPOT_EXIT) << "nothing changed";
    // Leaves 9 carried and 13 for a depot of 12, which is refused on leaving, not at the toggle.
    // Taking entry 12 next brings it back to 10 and 12.
    EXPECT_EQ(ToggleCarried(0, 4), 0);
    EXPECT_EQ(LeaveDepotList(), TEXT_DEPOT_FULL) << "thirteen would stay in the depot";
    EXPECT_EQ(ToggleCarried(0, 12), 0);
    EXPECT_EQ(LeaveDepotList(), DEPOT_SAVE);
}

TEST_F(DepotSave, SavingWritesTheWholeLayout)
{
    Name(Carried(0), "Sword");
    Name(Carried(1), "Herb", 0x9000, 3, 5);
    Name(Carried(2), "Secret", 0x8000 | 0x4000);   // identified but never registered
    Name(Carried(3), "Stone", 0x0000);              // not identified
    MemberBlockRecord(0)->equipment[0] = 1;
    for (int e = 1; e < EQUIPMENT_SLOTS; e++) MemberBlockRecord(0)->equipment[e] = EQUIPMENT_EMPTY;
    Name(Stored(0), "Lamp");
    // The sword is registered beforehand, so the final list also shows that a known name is not
    // added twice.
    memcpy(&file[FILE_REGISTRY], "Sword\0\0\0\0\0\0\0\0\0\0\0", 16);
    for (int i = 0; i < 64; i++) FlagBlock[i] = (uint8_t)i, ItemBlockCopy[i] = (uint8_t)(100 + i);
    EXPECT_EQ(Load(), 5);
    EXPECT_EQ(ToggleCarried(0, 0), 0);   // the sword goes into the depot
    // ToggleCarried counts the entries present: the lamp is number 4 after four carried items,
    // although its work-list slot is 10.
    EXPECT_EQ(ToggleCarried(0, 4), 0);   // the lamp is carried
    ASSERT_EQ(LeaveDepotList(), DEPOT_SAVE);
    EXPECT_EQ(SaveDepot(0, 6, 2, 9), TEXT_SAVED);

    std::vector<uint8_t> saved = ReadBack();
    ASSERT_EQ(saved.size(), (size_t)FILE_BYTES);
    const uint8_t *block = saved.data();
    EXPECT_STREQ((const char *)block + 0x300, "Herb") << "carried items close up from slot 0";
    EXPECT_STREQ((const char *)block + 0x300 + 3 * RECORD, "Lamp");
    EXPECT_EQ(block[0x300 + 4 * RECORD], 0);
    // The herb was in slot 1 and moves to 0 when the sword leaves, so equipment entry 0 must
    // change from 1 to 0.
    EXPECT_EQ(block[0x2B0], 0) << "the equipped herb's slot follows it";
    EXPECT_EQ(block[0x2C0], 4);
    EXPECT_STREQ((const char *)&saved[FILE_DEPOT], "Sword");
    EXPECT_EQ(saved[FILE_DEPOT + RECORD], 0);
    int32_t sum = 0, checksum, copy;
    // Bytes are summed as signed, so 0xFF counts as -1, and the sum stops before the checksum word
    // itself.
    for (int i = 0; i < BLOCK_CHECKSUM; i++) sum += (int8_t)block[i];
    memcpy(&checksum, block + BLOCK_CHECKSUM, 4);
    memcpy(&copy, &saved[FILE_COPY + 252], 4);
    EXPECT_EQ(checksum, sum);
    EXPECT_EQ(copy, sum) << "the copy carries block 0's last 256 bytes";
    EXPECT_EQ(memcmp(&saved[FILE_COPY], block + 0x1F00, 256), 0);
    EXPECT_EQ(block[0x1D00 + 5], 5) << "FlagBlock first";
    EXPECT_EQ(block[0x1D00 + 7 * 64 + 1], 101) << "ItemBlock's copy last";
    EXPECT_EQ(block[0x1F00], 0);
    EXPECT_EQ(block[0x1F01], 6);
    EXPECT_EQ(block[0x1F02], 2);
    EXPECT_EQ(block[0x1F03], 9);
    std::vector<std::string> registry;
    for (int n = 0; saved[FILE_REGISTRY + 16 * n]; n++) registry.push_back((const char *)&saved[FILE_REGISTRY + 16 * n]);
    EXPECT_EQ(registry, (std::vector<std::string>{"Sword", "Herb", "Lamp"}));
    EXPECT_TRUE(Depot.saved);
}

TEST_F(DepotSave, AnotherRecordsSaveIsNotOverwritten)
{
    Name(Carried(0), "Sword");
    Name(Stored(0), "Lamp");
    EXPECT_EQ(Load(), 2);
    ToggleCarried(0, 1);
    SetChecksumWord(0x1234);
    int32_t other = 0x4321;
    // Changes the image alone: memory keeps 0x1234 while the file says 0x4321, and that difference
    // is what the save is refused for.
    memcpy(&file[FILE_COPY + 252], &other, 4);
    WriteFile();
    std::vector<uint8_t> before = ReadBack();
    EXPECT_EQ(SaveDepot(0, 1, 1, 1), TEXT_NOT_THIS_RECORD);
    EXPECT_EQ(ReadBack(), before);
    EXPECT_FALSE(Depot.saved);
    DeleteFileA(folder.File(std::string("save\\") + SaveName).c_str());
    EXPECT_EQ(SaveDepot(0, 1, 1, 1), TEXT_CARD_FAILED) << "no save file";
}

// A save that cannot be replaced (read-only) stays as it was, and so does
// the record's checksum in memory: the next save, once the file is
// writable again, is not refused as another record's.  No half-written
// file is left beside it.
TEST_F(DepotSave, AFailedSaveLeavesFileAndRecordAsTheyWere)
{
    Name(Carried(0), "Sword");
    Name(Stored(0), "Lamp");
    EXPECT_EQ(Load(), 2);
    std::string path = folder.File(std::string("save\\") + SaveName);
    std::vector<uint8_t> before = ReadBack();
    // The file can still be read and recognised, so the failure comes at replacing it, after the
    // new contents have been prepared.
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(SaveDepot(0, 1, 1, 1), TEXT_CARD_FAILED);
    EXPECT_EQ(ReadBack(), before);
    EXPECT_EQ(MemberCharacterRecord(0)->checksum, 0x1234);
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(folder.File("save\\*.new").c_str(), &found);
    EXPECT_EQ(search, INVALID_HANDLE_VALUE) << found.cFileName;
    if (search != INVALID_HANDLE_VALUE) FindClose(search);
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(SaveDepot(0, 1, 1, 1), TEXT_SAVED);
    EXPECT_NE(ReadBack(), before);
}

TEST_F(DepotSave, TheRegistryStopsAt512Names)
{
    std::vector<uint8_t> registry(0x2000);
    // Fills entries 0-510 of the 512 that fit in 0x2000 bytes. Of the two items passed next, the
    // first takes entry 511 and the second is dropped.
    for (int n = 0; n < 511; n++) snprintf((char *)&registry[16 * n], 16, "Name%d", n);
    ItemRecord items[2] = {};
    Name((uint8_t *)&items[0], "Extra");
    Name((uint8_t *)&items[1], "Another");
    CollectItemNames((ItemNameList *)registry.data(), items, 2);
    EXPECT_STREQ((const char *)&registry[16 * 511], "Extra") << "the 512th name fills the block";
    CollectItemNames((ItemNameList *)registry.data(), items + 1, 1);
    EXPECT_STREQ((const char *)&registry[16 * 511], "Extra") << "no room for a 513th";
}

TEST_F(DepotSave, ExchangeRefusals)
{
    Name(Carried(0), "Coins", 0x9000, 40, ITEM_CURRENCY);
    PartyRecords[0].flags = OBJ_ACTIVE | OBJ_PARTY_SIDE;
    // 10 coins out of 40 would be enough, so the refusal here comes from TempBlock[63] alone. The
    // next call asks for one coin more than the stack holds.
    TempBlock[63] = 1;
    EXPECT_EQ(BuyExchangeItem(&PartyRecords[0], 0, 10), TEXT_EXCHANGE_CLOSED);
    TempBlock[63] = 0;
    EXPECT_EQ(BuyExchangeItem(&PartyRecords[0], 0, 41), TEXT_NOT_ENOUGH);
    EXPECT_EQ(Word(Carried(0), 0x10), 40);
}

}  // namespace
