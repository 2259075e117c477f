// The save-file library: the file name's hash, full-width codes, the title
// and its level digits, the item-name list, and whole files written into a
// save folder of the test's own, checked by a reader written apart
// (check_save.py) and by iconv.
#include "tessel_test.h"
#include "game_cd.h"
#include "save_checker.h"
#include "console/graphics.h"
#include "party/save_file.h"
#include <string.h>
#include <memory>

namespace {

std::unique_ptr<CharacterRecord> EmptyRecord()
{
    std::unique_ptr<CharacterRecord> record(new CharacterRecord);
    memset(record.get(), 0, sizeof *record);
    return record;
}

std::string FileName(const CharacterRecord &record) { return std::string(record.fileName); }

// Full-width digit codes as the base data's text 1 carries them.
const uint8_t DigitCodes[20] = {0x82, 0x4F, 0x82, 0x50, 0x82, 0x51, 0x82, 0x52, 0x82, 0x53,
                                0x82, 0x54, 0x82, 0x55, 0x82, 0x56, 0x82, 0x57, 0x82, 0x58};

std::string Hex(const uint8_t *bytes, size_t size)
{
    std::string out;
    char two[4];
    for (size_t i = 0; i < size; i++) {
        snprintf(two, sizeof two, "%02X", bytes[i]);
        out += two;
    }
    return out;
}

// A scratch folder as the current directory, with "save\" in it.
struct SaveFolder {
    ScratchFolder folder;
    char previous[MAX_PATH];
    SaveFolder()
    {
        GetCurrentDirectoryA(sizeof previous, previous);
        SetCurrentDirectoryA(folder.Path().c_str());
        CreateDirectoryA("save", nullptr);
    }
    ~SaveFolder() { SetCurrentDirectoryA(previous); }
    std::string Unix(const std::string &name) const { return WineToUnixPath(folder.File("save\\" + name)); }
};

}  // namespace

// The hash: the same inputs give the same name; a character that would be
// the backslash is the digit 7; the shift copies the sign bit.
TEST(SaveFile, NameHash)
{
    auto record = EmptyRecord();
    MakeSaveFileName(record.get());
    EXPECT_EQ(FileName(*record), "Orvel-Saving@@@@@@@");

    record->look = 14;  // h = 28: the first character would be 92
    MakeSaveFileName(record.get());
    EXPECT_EQ(FileName(*record), "Orvel-Saving7@@@@@@");

    record->look = 0;
    record->baseValues[6] = -1;  // h = 0xFFFFFFE0: the shifts keep the ones
    MakeSaveFileName(record.get());
    EXPECT_EQ(FileName(*record), "Orvel-Saving@______");

    auto twin = EmptyRecord();
    memcpy(record->name, "Tamry", 5);
    memcpy(twin->name, "Tamry", 5);
    record->baseValues[6] = twin->baseValues[6] = 12;
    record->classByte = twin->classByte = 9;
    twin->level = 40;  // not part of the name
    MakeSaveFileName(record.get());
    MakeSaveFileName(twin.get());
    EXPECT_EQ(FileName(*record), FileName(*twin));
    EXPECT_EQ(record->fileName[19], 0);
}

TEST(SaveFile, FullWidthCodes)
{
    const struct {
        uint8_t c;
        uint16_t sjis;
    } cases[] = {
        {'0', 0x824F}, {'9', 0x8258}, {'A', 0x8260}, {'Z', 0x8279}, {'a', 0x8281}, {'z', 0x829A},
        {' ', 0x8140}, {'!', 0x8149}, {'/', 0x815E}, {':', 0x8146}, {'@', 0x8197}, {'[', 0x816D},
        {'`', 0x8165}, {'{', 0x816F}, {'~', 0x8150}, {0xC0, 0x8260}, {0xC7, 0x8262}, {0xC9, 0x8264},
        {0xD1, 0x826D}, {0x8C, 0x8272}, {0xDF, 0x8293}, {0xE9, 0x8285}, {0xFC, 0x8295}, {0xFF, 0x8278},
        {0x9A, 0x8272}, {0x01, 0x8140}, {0x7F, 0x8140}, {0xD7, 0x8140}, {0x80, 0x8140},
    };
    for (const auto &c : cases) {
        uint16_t code = ToFullWidthCode(c.c);
        const uint8_t *bytes = (const uint8_t *)&code;
        EXPECT_EQ(bytes[0] << 8 | bytes[1], c.sjis) << (int)c.c;
    }
}

// The title: prefix, the name in full-width codes, the class text, cut at
// 64 bytes; the level goes after the last full-width L, 99 then 100.
TEST(SaveFile, TitleAndLevel)
{
    SaveHeader header = {};
    const uint8_t prefix[] = {0x82, 0x6E, 0x81, 0x46, 0};  // "Ｏ："
    const uint8_t classText[] = {0x81, 0x40, 0x82, 0x6B, 0};  // "　Ｌ"
    BuildSaveTitle(&header, prefix, (const uint8_t *)"Ab\x01", classText);
    EXPECT_EQ(Hex(header.title, 16), "826E81468260828281408140826B0000");  // "Ｏ：Ａｂ　　Ｌ"
    WriteTitleLevel(&header, 99, DigitCodes);
    EXPECT_EQ(Hex(header.title + 12, 8), "826B825882580000");
    WriteTitleLevel(&header, 100, DigitCodes);
    EXPECT_EQ(Hex(header.title + 12, 10), "826B8250824F824F0000");

    // Sixteen letters fill 32 bytes; the class text is cut at 64.
    BuildSaveTitle(&header, prefix, (const uint8_t *)"ABCDEFGHIJKLMNOPQRS", classText);
    EXPECT_EQ(Hex(header.title + 4, 4), "82608261");
    EXPECT_EQ(Hex(header.title + 34, 2), "826F");  // P, the sixteenth
    EXPECT_EQ(Hex(header.title + 36, 4), "8140826B");
    memset(header.title, 0, sizeof header.title);
    const uint8_t longPrefix[61] = {0x81, 0x40, 0x81, 0x40, 0x81, 0x40, 0x81, 0x40, 0x81, 0x40, 0x81, 0x40,
                                    0x81, 0x40, 0x81, 0x40, 0x81, 0x40, 0x81, 0x40, 0x81, 0x40, 0x81, 0x40,
                                    0x81, 0x40, 0x81, 0x40, 0x81, 0x40, 0x81, 0x40, 0x81, 0x40, 0x81, 0x40,
                                    0x81, 0x40, 0x81, 0x40, 0x81, 0x40, 0x81, 0x40, 0x81, 0x40, 0x81, 0x40,
                                    0x81, 0x40, 0x81, 0x40, 0x81, 0x40, 0x81, 0x40, 0x81, 0x40, 0x81, 0x40, 0};
    BuildSaveTitle(&header, longPrefix, (const uint8_t *)"L", classText);
    EXPECT_EQ(Hex(header.title + 60, 4), "826B8140");  // cut: the class text's start
    // Digits after an L near the end stop at the title's end.
    WriteTitleLevel(&header, 7, DigitCodes);
    EXPECT_EQ(Hex(header.title + 60, 4), "826B8256");
    WriteTitleLevel(&header, 100, DigitCodes);
    EXPECT_EQ(Hex(header.title + 60, 4), "826B8250");
    EXPECT_EQ(Hex(header.zero44, 4), "00000000");

    // No L at all: no digits.
    SaveHeader plain = {};
    BuildSaveTitle(&plain, prefix, (const uint8_t *)"Ab", prefix);
    SaveHeader before = plain;
    WriteTitleLevel(&plain, 5, DigitCodes);
    EXPECT_EQ(memcmp(&before, &plain, sizeof plain), 0);
}

// Creation lists the items up to the first empty slot; later saves add
// identified, listable names the list lacks, while there is room.
TEST(SaveFile, ItemNames)
{
    auto record = EmptyRecord();
    auto item = [&](int slot, const char *name, uint16_t flags) {
        strcpy((char *)&record->items[slot], name);
        record->items[slot].itemFlags = flags;
    };
    item(0, "Sword", ITEM_IDENTIFIED);
    item(1, "Rope", 0);
    item(3, "Lamp", ITEM_IDENTIFIED);  // behind the empty slot 2
    std::unique_ptr<ItemNameList> list(new ItemNameList);
    StartItemNameList(list.get(), record.get());
    EXPECT_STREQ((char *)list->names[0], "Sword");
    EXPECT_STREQ((char *)list->names[1], "Rope");
    EXPECT_EQ(list->names[2][0], 0);

    item(2, "Key", ITEM_IDENTIFIED | ITEM_UNREGISTERED);
    item(4, "Gem", 0);
    CollectItemNames(list.get(), record.get());
    EXPECT_STREQ((char *)list->names[2], "Lamp");  // Sword is listed already; Key is never listed; Gem unknown
    EXPECT_EQ(list->names[3][0], 0);
    CollectItemNames(list.get(), record.get());
    EXPECT_EQ(list->names[3][0], 0);

    // A dropped item stays listed; a full list takes nothing more.
    memset(&record->items[3], 0, sizeof record->items[3]);
    CollectItemNames(list.get(), record.get());
    EXPECT_STREQ((char *)list->names[2], "Lamp");
    for (int i = 0; i < ITEM_NAME_ENTRIES; i++) snprintf((char *)list->names[i], ITEM_NAME_SIZE, "n%d", i);
    item(5, "Crown", ITEM_IDENTIFIED);
    std::unique_ptr<ItemNameList> full(new ItemNameList(*list));
    CollectItemNames(list.get(), record.get());
    EXPECT_EQ(memcmp(list.get(), full.get(), sizeof *full), 0);
}

// A new character's file: written by the library into a save folder, then
// read by the separate checker; the title through iconv; icon and palette
// as they stood in video memory.
TEST(SaveFile, CreatedFileReadsBack)
{
    SaveFolder saves;
    auto record = EmptyRecord();
    const uint8_t name[16] = {'Z', 0xE9, 'p', 'h', 'y', 'r', 0x01, 0xC7, 'a', 'n', 'd', 'e', 'r', 'o', 's', '!'};
    memcpy(record->name, name, sizeof name);
    record->level = 1;
    record->classByte = 0x0B;  // a female rogue
    record->affinity = 5;
    record->look = 7;
    for (int i = 0; i < 7; i++) record->baseValues[i] = (int16_t)(10 + 3 * i);
    strcpy((char *)&record->items[0], "Dagger");
    record->items[0].itemFlags = ITEM_IDENTIFIED;
    strcpy((char *)&record->items[1], "Odd stone");  // unlisted later, but listed at creation
    strcpy((char *)&record->items[3], "Lost");       // behind the empty slot
    record->area = 2;
    record->map = 1;

    // The icon grid's picture: page (64, 256), colour table at (0, 480).
    const uint16_t page = 1 | 16, colourTable = 480 << 6;
    Rect16 grid = {64, 256, 64, 256};
    std::vector<uint16_t> picture(64 * 256);
    for (size_t i = 0; i < picture.size(); i++) picture[i] = (uint16_t)(i * 40503u);
    PS_LoadImage(&grid, picture.data());
    std::vector<uint16_t> colours(256);
    for (int i = 0; i < 256; i++) colours[i] = (uint16_t)(0x1000 + i);
    Rect16 table = {0, 480, 256, 1};
    PS_LoadImage(&table, colours.data());
    DrawSync(0);

    StartSaveHeader(&record->header);
    const uint8_t prefix[] = {0x82, 0x6E, 0x82, 0x71, 0x82, 0x75, 0x82, 0x64, 0x82, 0x6B, 0x81, 0x46, 0};
    const uint8_t classText[] = {0x81, 0x40, 0x82, 0x6B, 0};
    BuildSaveTitle(&record->header, prefix, record->name, classText);
    WriteTitleLevel(&record->header, record->level, DigitCodes);
    CopySaveIcon(&record->header, page, colourTable, record->classByte);
    MakeSaveFileName(record.get());
    std::unique_ptr<ItemNameList> list(new ItemNameList);
    StartItemNameList(list.get(), record.get());
    SetCardDevice(0);
    SetCardFileName(record->fileName);
    EXPECT_GE(CreateSaveFile(record.get(), list.get()), 0);
    EXPECT_TRUE(RecordChecksumMatches(record.get()));

    // Icon: class byte 11 sits in row 2, column 3 of the grid, 128 rows
    // down and 48 units right of the page; the palette 16 x (11 + 0) along.
    for (int row = 0; row < 16; row++) {
        EXPECT_EQ(memcmp(record->header.icon + 8 * row, &picture[(2 * 64 + row) * 64 + 48], 8), 0) << row;
    }
    EXPECT_EQ(memcmp(record->header.palette, &colours[11 * 16], 32), 0);

    std::string file = saves.Unix(record->fileName);
    std::string output;
    ASSERT_EQ(RunSaveChecker(saves.folder.File("save\\" + FileName(*record)), "--empty-store", &output), 0) << output;
    EXPECT_NE(output.find("name " + FileName(*record)), std::string::npos) << output;
    EXPECT_NE(output.find("names 2\nitem Dagger\nitem Odd stone\nok"), std::string::npos) << output;
    ASSERT_EQ(RunHostCommand("dd if='" + file + "' bs=1 skip=4 count=64 status=none | tr -d '\\000' | "
                             "iconv -f SHIFT_JIS -t UTF-8",
                             &output),
              0)
        << output;
    EXPECT_EQ(output, "ＯＲＶＥＬ：Ｚｅｐｈｙｒ　Ｃａｎｄｅｒｏｓ！　Ｌ１");

    // A save folder that is not there: the creation reports it.
    auto other = EmptyRecord();
    MakeSaveFileName(other.get());
    SaveFolder elsewhere;
    RemoveDirectoryA("save");
    SetCardFileName(other->fileName);
    EXPECT_LT(CreateSaveFile(other.get(), list.get()), 0);
}

// The generated CD's saves for the card screen: real headers (one with
// three icon frames), names made from their records, accepted by the
// checker; each icon one flat colour.
TEST(SaveFile, GeneratedCardSavesPassTheChecker)
{
    std::string folder = GeneratedSavesFolder();
    auto saves = ManifestLines("plain", "card-save");
    ASSERT_EQ(saves.size(), 3u);
    for (const auto &line : saves) {
        const std::string &name = line[1];
        SCOPED_TRACE(name);
        std::string output;
        ASSERT_EQ(RunSaveChecker(folder + name, "--empty-store --icon-frames " + line[3], &output), 0) << output;
        EXPECT_NE(output.find("name " + name), std::string::npos) << output;
        std::vector<uint8_t> bytes = ReadWholeFile(folder + name);
        ASSERT_EQ(bytes.size(), (size_t)SAVE_FILE_SIZE);
        const SaveHeader *header = (const SaveHeader *)bytes.data();
        for (int c = 1; c < 16; c++) EXPECT_EQ(header->palette[c], std::stoul(line[2])) << c;
        EXPECT_EQ(header->palette[0], 0);
    }
}
