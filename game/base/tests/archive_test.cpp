// The archive reader on the generated game CD (drive R:, CTest lock
// "cdrom"): the base data and a state block loaded into MainMem, their
// images against ImageMagick's decoding, the base sound bank, and the data
// errors.
#include "tessel_test.h"
#include "game_cd.h"
#include "base/archive.h"
#include "base/data_block.h"
#include "base/module_switch.h"
#include "base/objects.h"
#include "base/pads.h"
#include "drawing/textures.h"
#include "quit.h"
#include <map>
#include <set>
#include <string.h>

namespace {

// Runs the loader against a generated disc and checks what lands in memory against two independent
// sources, the disc's manifest and ImageMagick. The parameterised fixture puts a disc of the given
// profile on the drive, fills the block chain with a marker byte and lends the game a sound bank
// buffer before the test body runs. The loading tests call LoadBaseData first, because the system
// block it relocates holds the entry from which the state block is then loaded. The error tests
// damage the disc or an entry and expect a QuitException and one message box. The last tests need
// no disc and cover the destinations that stand for code modules.
uint32_t Address(const void *p) { return (uint32_t)(uintptr_t)p; }

// Returns the given word of the first manifest line whose second word is the name; lines too short
// to hold that word are skipped. When nothing matches, the failure is recorded but the test goes
// on with -1, so a missing entry also shows up as later mismatches.
int ManifestNumber(const char *profile, const std::string &kind, const std::string &name, int word)
{
    for (const auto &line : ManifestLines(profile, kind)) {
        if (line.size() > (size_t)word && line[1] == name) {
            return std::stoi(line[word]);
        }
    }
    ADD_FAILURE() << "no " << kind << " " << name << " in the manifest";
    return -1;
}

// Turns two hex digits into one byte, so "4100" becomes the letter A and a 0 byte, which
// std::string keeps as part of its length. An odd last digit is dropped.
std::string Unhex(const std::string &hex)
{
    std::string text;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        text += (char)std::stoi(hex.substr(i, 2), nullptr, 16);
    }
    return text;
}

// The lists the base data and the state block carry that name archive
// entries: (slot, stride).
const std::pair<uint32_t, int> EntryLists[] = {
    {SLOT_TEXTURES, 8}, {SLOT_ENTRIES, 4}, {SLOT_CODE_MODULES, 4}, {SLOT_TRANSITION_PICTURES, 8}};

class GameCd : public ::testing::TestWithParam<const char *> {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so nothing is loaded from
        // a disc that is not there.
        ASSERT_TRUE(cd_.Ready());
        // Static because the game keeps a bare pointer to it through BaseBankBuffer; TearDown
        // takes the pointer back.
        static uint8_t bank[BASE_BANK_SIZE];
        BaseBankBuffer = bank;
        // The marker lets a test tell bytes the loader wrote from bytes it left alone; the state
        // block test looks for it just behind the last block.
        memset(GameMemory(MEM_BLOCK_CHAIN), 0xCD, MEM_BLOCK_CHAIN_END - MEM_BLOCK_CHAIN);
    }
    void TearDown() override { BaseBankBuffer = nullptr; }
    const char *Profile() const { return GetParam(); }

    // Every slot and every walked list entry of a loaded block points into
    // [start, start + size); entries naming archive entries name items of
    // the archive.
    void ExpectAddressesInside(const DataBlock *block, uint32_t size)
    {
        uint32_t start = Address(block), end = start + size;
        for (int k = 0; k < BLOCK_SLOTS; k++) {
            EXPECT_GE(block->slots[k], start) << "slot " << k;
            EXPECT_LT(block->slots[k], end) << "slot " << k;
        }
        for (int i = 0; i < FIXUP_COUNT; i++) {
            const uint8_t *entry = (const uint8_t *)(uintptr_t)block->slots[FixUpTable[i].slot];
            // A list ends at a zero first word, and the stride steps over words that are not
            // addresses, such as a texture entry's descriptor.
            for (; *(const uint32_t *)entry; entry += FixUpTable[i].stride) {
                uint32_t address = *(const uint32_t *)entry;
                EXPECT_GE(address, start) << "list of slot " << (int)FixUpTable[i].slot;
                EXPECT_LT(address, end) << "list of slot " << (int)FixUpTable[i].slot;
            }
        }
        // Items are keyed by sector and size together. The pair {0, 0} is admitted by hand because
        // the code module entries carry it and the manifest's items need not.
        std::map<std::pair<uint32_t, uint32_t>, std::string> items = {{{0, 0}, "sector zero"}};
        for (const auto &line : ManifestLines(Profile(), "item")) {
            items[{std::stoul(line[2]), std::stoul(line[3])}] = line[1];
        }
        for (auto list : EntryLists) {
            for (int i = 0; i < ListLength(block, list.first, list.second); i++) {
                const ArchiveEntry *e = (const ArchiveEntry *)ListAddress(block, list.first, i, list.second);
                // A pair not found here means that the entry was relocated to the wrong place or
                // names something the archive does not hold.
                EXPECT_EQ(items.count({e->sector, e->size}), 1u) << "slot " << list.first << " entry " << i;
            }
        }
    }
    void ExpectTexts(const DataBlock *block, const std::string &level)
    {
        auto texts = ManifestLines(Profile(), "text");
        int n = 0;
        for (const auto &line : texts) {
            // The manifest lists the texts of several levels together; n counts those of this
            // level, so the order of the lines must be the order of the block's list.
            if (line[1] == level) {
                // Control codes may carry 0 bytes: compare the whole text and its end.
                std::string expected = line.size() > 3 ? Unhex(line[3]) : "";
                const char *text = (const char *)ListAddress(block, SLOT_TEXTS, n, 4);
                // The explicit length makes the comparison run on past embedded 0 bytes, where a
                // plain C string would stop; the next check then wants the terminator exactly
                // behind the text.
                EXPECT_EQ(std::string(text, expected.size()), expected);
                EXPECT_EQ(text[expected.size()], 0);
                n++;
            }
        }
        // Catches surplus texts in the block, which the loop above would not visit.
        EXPECT_EQ(ListLength(block, SLOT_TEXTS, 4), n);
    }
    GameCdOnDrive cd_{GetParam()};
};

}  // namespace

TEST_P(GameCd, LoadsTheBaseDataAndAStateBlockIntoTheChain)
{
    // Junk goes in before the load so that the zero checks at the end prove that the loader
    // cleared the records, and not that they happened to be zero.
    memset(PartyRecords, 0x11, sizeof PartyRecords);
    memset(MemberControls, 0x22, sizeof MemberControls);
    LoadBaseData();
    uint8_t *start = GameMemory(MEM_BLOCK_CHAIN);
    int systemSize = ManifestNumber(Profile(), "block", "SYSTEM.INI", 2);
    EXPECT_EQ(BlockChain[LEVEL_SYSTEM], start);
    // The next level starts at the block's size rounded up to four bytes: 1001 bytes would put it
    // at offset 1004, and 1004 bytes at the same place.
    EXPECT_EQ(BlockChain[LEVEL_STATE], start + ((systemSize + 3) & ~3));
    ExpectAddressesInside(SystemBlock(), systemSize);
    ExpectTexts(SystemBlock(), "system");

    // Eleven state entries, eleven code modules at {0, 0}, twelve pictures.
    EXPECT_EQ(ListLength(SystemBlock(), SLOT_ENTRIES, 4), 11);
    EXPECT_EQ(ListLength(SystemBlock(), SLOT_CODE_MODULES, 4), 11);
    EXPECT_EQ(ListLength(SystemBlock(), SLOT_TRANSITION_PICTURES, 8), 12);
    for (int state = 0; state < 11; state++) {
        const ArchiveEntry *module = (const ArchiveEntry *)ListAddress(SystemBlock(), SLOT_CODE_MODULES, state, 4);
        EXPECT_EQ(module->sector, 0u);
        EXPECT_EQ(module->size, 0u);
        uint8_t *nothing = ModuleDestination(STATE_MODULE);
        // An entry of size 0 aimed at the state module's destination must come back as that
        // destination, without an error.
        EXPECT_EQ(ReadArchiveEntry(module, nothing), nothing);
    }

    // The ending video's entry names the plain state block.
    const ArchiveEntry *state = (const ArchiveEntry *)ListAddress(SystemBlock(), SLOT_ENTRIES, 7, 4);
    int stateSize = ManifestNumber(Profile(), "block", "state", 2);
    EXPECT_EQ(state->sector, (uint32_t)ManifestNumber(Profile(), "item", "state", 2));
    DataBlock *block = LoadDataBlock(LEVEL_STATE, state);
    EXPECT_EQ((uint8_t *)block, BlockChain[LEVEL_STATE]);
    // Loading a level sets the start of the level behind it, by the same rounding as for the
    // system block.
    EXPECT_EQ(BlockChain[LEVEL_AREA], (uint8_t *)block + ((stateSize + 3) & ~3));
    ExpectAddressesInside(block, stateSize);
    ExpectTexts(block, "state");
    // The system block was not touched by the state block's load.
    ExpectAddressesInside(SystemBlock(), systemSize);
    // The first byte of the next level still holds the marker, so the load did not run on past the
    // rounded end of the state block.
    EXPECT_EQ(*BlockChain[LEVEL_AREA], 0xCD);

    // The party records and control records are cleared for the game.
    ObjectRecord zero = {};
    for (int member = 0; member < 4; member++) {
        EXPECT_EQ(memcmp(&PartyRecords[member], &zero, sizeof zero), 0);
        EXPECT_EQ(MemberControls[member].padNumber, PAD_NONE);
        EXPECT_EQ(MemberControls[member].memberNumber, member);
        EXPECT_EQ(MemberControls[member].cameraPriority, 0);
    }
}

TEST_P(GameCd, BaseSoundBankTonesAndByteCount)
{
    LoadBaseData();
    std::vector<uint8_t> file = ReadWholeFile(TestCdRoot() + "snd\\Base.snd");
    ASSERT_GT(file.size(), 480u);
    // The sample data is the file less its first 480 bytes, which is 8 bytes for each of the 60
    // table entries.
    EXPECT_EQ(BaseBankBytes, (int32_t)file.size() - 480);
    uint32_t next = 0;
    for (int k = 0; k < 60; k++) {
        const SoundBankEntry &e = SoundBankTable[k];
        // Samples must lie back to back from offset 0: an entry at 0 with length 500 requires the
        // next one at 500. The last end must then equal the byte count.
        EXPECT_EQ(e.offset, next) << k;
        next = e.offset + e.length;
        // Fatal, because the loop below reads the buffer up to this offset.
        ASSERT_LE(next, (uint32_t)BaseBankBytes);
        // Sample k is a tone of 300 + 25k Hz at 11025 samples a second.
        int crossings = 0;
        for (uint32_t i = 1; i < e.length; i++) {
            // The samples are unsigned bytes with 128 as the middle line, and a tone crosses it
            // twice a cycle. For k = 4, one second of 11025 samples should give about 800
            // crossings, hence 400 Hz, and 380 to 420 passes.
            crossings += (BaseBankBuffer[e.offset + i - 1] < 128) != (BaseBankBuffer[e.offset + i] < 128);
        }
        double hertz = crossings / 2.0 * 11025.0 / e.length;
        EXPECT_NEAR(hertz, 300 + 25 * k, (300 + 25 * k) * 0.05) << k;
    }
    EXPECT_EQ(next, (uint32_t)BaseBankBytes);
}

// Takes two routes from the same TIM bytes and compares them: ImageMagick decodes the file to
// RGBA, while LoadTextureImage puts it into EmulatedVram, from where the test reads the pixels
// back through the colour table.
TEST_P(GameCd, EveryImageMatchesImageMagick)
{
    LoadBaseData();
    DataBlock *state = LoadDataBlock(LEVEL_STATE, (const ArchiveEntry *)ListAddress(SystemBlock(), SLOT_ENTRIES, 7, 4));
    struct Image {
        const ArchiveEntry *entry;
        uint32_t descriptor;
    };
    std::vector<Image> images;
    for (const DataBlock *block : {(const DataBlock *)SystemBlock(), (const DataBlock *)state}) {
        for (uint32_t slot : {SLOT_TEXTURES, SLOT_TRANSITION_PICTURES}) {
            const TextureListEntry *list = (const TextureListEntry *)BlockSlot(block, slot);
            for (int i = 0; list[i].entry; i++) {
                images.push_back({(const ArchiveEntry *)(uintptr_t)list[i].entry, list[i].descriptor});
            }
        }
    }
    // The base data: five pictures, its list padded with its first picture up
    // to the emblem picture's word 18, the emblem picture; the state block's.
    EXPECT_EQ(images.size(), 19u + 12u + 1u + 5u);
    ScratchFolder scratch;
    std::string timFile = scratch.File("image.tim"), rgbaFile = scratch.File("image.rgba");
    std::set<std::pair<const ArchiveEntry *, uint32_t>> checked;
    for (const Image &image : images) {
        // The padding repeats one picture: ImageMagick reads each once.
        if (!checked.insert({image.entry, image.descriptor}).second) {
            continue;
        }
        SCOPED_TRACE(image.entry->sector);
        uint8_t *staging = GameMemory(MEM_TEXTURE_STAGING);
        ReadArchiveEntry(image.entry, staging);
        scratch.Write("image.tim", staging, image.entry->size);
        // Removing the previous output keeps a conversion that writes nothing from being compared
        // with the last image's pixels.
        DeleteFileA(rgbaFile.c_str());
        std::string command = std::string(IMAGEMAGICK_CONVERT) + " '" + WineToUnixPath(timFile) +
                              "' -depth 8 rgba:'" + WineToUnixPath(rgbaFile) + "'";
        ASSERT_EQ(RunHostCommand(command), 0) << command;
        std::vector<uint8_t> theirs = ReadWholeFile(rgbaFile);

        // Where the image goes, read from the TIM and the descriptor.
        const uint32_t *tim = (const uint32_t *)staging;
        int mode = tim[1] & 7;
        // A TIM starts with 8 header bytes. Bit 3 of the second word says that a colour table
        // block comes next, and that block's own length, in the third word, leads on to the
        // pixels.
        const uint8_t *pixelBlock = staging + 8 + (tim[1] & 8 ? tim[2] : 0);
        const uint16_t *rect = (const uint16_t *)(pixelBlock + 4);
        // The descriptor's low byte is the page code, the next the colour table row and the third
        // a step of 64 lines. 0x020311 gives page code 17, row 3 and step 2: x = 1 * 64 = 64 and y
        // = 256 + 2 * 64 = 384. Page code 28 keeps the position written in the TIM.
        int pageCode = image.descriptor & 0xFF, row = (image.descriptor >> 8) & 0xFF;
        int x = pageCode == 28 ? rect[0] : (pageCode & 15) * 64;
        int y = pageCode == 28 ? rect[1] : (pageCode & 16) * 16 + ((image.descriptor >> 16) & 0xFF) * 64;
        // The rectangle's width counts 16-bit words, which hold four pixels in mode 0, two in mode
        // 1 and one otherwise, so 16 words are 64 pixels wide in mode 0.
        int perPixel = mode == 0 ? 4 : mode == 1 ? 2 : 1, width = rect[2] * perPixel, height = rect[3];
        TextureWord words = {};
        LoadTextureImage((uint32_t *)staging, &words, image.descriptor);
        EXPECT_EQ(words.page, (x / 64 & 15) | (y & 256) / 16 | 0x200 | (mode & 3) << 7);
        EXPECT_EQ(words.clut, (448 + row) << 6);

        // Fatal, since the loops index ImageMagick's output by this width and height.
        ASSERT_EQ(theirs.size(), (size_t)(4 * width * height));
        int mismatches = 0;
        for (int v = 0; v < height; v++) {
            for (int u = 0; u < width; u++) {
                uint16_t pixel = EmulatedVram[(y + v) * 1024 + x + u / perPixel];
                uint16_t colour = mode == 2 ? pixel
                                            : EmulatedVram[(448 + row) * 1024 +
                                                           ((pixel >> (16 / perPixel) * (u % perPixel)) &
                                                            ((1 << 16 / perPixel) - 1))];
                const uint8_t *rgb = &theirs[4 * (v * width + u)];
                // ImageMagick's 8-bit channels are rounded back to 5 bits: 132 gives (132 * 31 +
                // 127) / 255 = 16. The top bit of the colour and the alpha byte are not compared.
                mismatches += (colour & 31) != (rgb[0] * 31 + 127) / 255 ||
                              ((colour >> 5) & 31) != (rgb[1] * 31 + 127) / 255 ||
                              ((colour >> 10) & 31) != (rgb[2] * 31 + 127) / 255;
            }
        }
        EXPECT_EQ(mismatches, 0);
    }
}

// The string becomes GetParam(), which picks both the disc put on the drive and the manifest it is
// checked against.
INSTANTIATE_TEST_SUITE_P(Profiles, GameCd, ::testing::Values("plain", "strict"));

namespace {

class GameCdErrors : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(cd_.Ready()); }
    // The one box shown: "Erreur", naming the file without its ";1".
    void ExpectOneBoxNaming(const std::string &file)
    {
        std::vector<SeenBox> seen = answerer_.Seen();
        // Fatal, because the checks below read seen[0].
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].caption, "Erreur");
        EXPECT_NE(seen[0].text.find(file), std::string::npos) << seen[0].text;
        EXPECT_EQ(seen[0].text.find(";1"), std::string::npos) << seen[0].text;
    }
    GameCdOnDrive cd_{"plain"};
    BoxAnswerer answerer_{{IDOK}};
};

}  // namespace

TEST_F(GameCdErrors, MissingBaseDataEndsTheGame)
{
    ASSERT_TRUE(cd_.Remove("FRENCH\\SYSTEM.INI"));
    memset(GameMemory(MEM_BLOCK_CHAIN), 0xCD, 0x400);
    EXPECT_THROW(LoadBaseData(), QuitException);
    ExpectOneBoxNaming("R:\\FRENCH\\SYSTEM.INI");
    // The marker is still in the first byte, so the failed load left the start of the chain alone.
    EXPECT_EQ(*GameMemory(MEM_BLOCK_CHAIN), 0xCD);
}

TEST_F(GameCdErrors, MissingArchiveEndsTheGame)
{
    ASSERT_TRUE(cd_.Remove("FRENCH\\ORVEL.ALL"));
    EXPECT_THROW(LoadBaseData(), QuitException);
    ExpectOneBoxNaming("R:\\FRENCH\\ORVEL.ALL");
}

TEST_F(GameCdErrors, ShortReadEndsTheGame)
{
    // The archive cut 100 bytes into the first image of the base data.
    std::string path = TestCdRoot() + "FRENCH\\ORVEL.ALL";
    std::vector<uint8_t> archive = ReadWholeFile(path);
    // Manifest positions are in sectors of 2048 bytes, so the cut keeps what lies before the
    // picture and 100 bytes of it: the file opens, but the read comes up short.
    size_t cut = ManifestNumber("plain", "item", "system-four", 2) * 2048 + 100;
    ASSERT_GT(archive.size(), cut);
    // CREATE_ALWAYS empties the existing file before the shorter content is written. The handle
    // shares nothing, so it must be closed before the game can open the archive.
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written;
    WriteFile(file, archive.data(), (DWORD)cut, &written, nullptr);
    CloseHandle(file);
    EXPECT_THROW(LoadBaseData(), QuitException);
    ExpectOneBoxNaming("R:\\FRENCH\\ORVEL.ALL");
}

TEST_F(GameCdErrors, ABlockPastTheChainIsRefusedUnread)
{
    LoadBaseData();
    uint8_t *members = GameMemory(MEM_MEMBER_BLOCKS);
    memset(members, 0x77, 256);
    ArchiveEntry tooLong = *(const ArchiveEntry *)ListAddress(SystemBlock(), SLOT_ENTRIES, 0, 4);
    // One byte more than fits between the state level's start and the member blocks, which is the
    // smallest size that must be refused.
    tooLong.size = (uint32_t)(members - BlockChain[LEVEL_STATE]) + 1;
    EXPECT_THROW(LoadDataBlock(LEVEL_STATE, &tooLong), QuitException);
    ExpectOneBoxNaming("R:\\FRENCH\\ORVEL.ALL");
    // The pattern behind the chain is intact, so the refusal came before data was read over the
    // member blocks.
    for (int i = 0; i < 256; i++) {
        ASSERT_EQ(members[i], 0x77);
    }
}

TEST(ArchiveModules, CodeModulesReadNothing)
{
    // No disc is put on the drive here, and the entry has a real size, so success shows that the
    // destination alone decides that nothing is read.
    ArchiveEntry entry = {5, 100};
    for (CodeModule module : {STATE_MODULE, AREA_MODULE, MAP_MODULE}) {
        memset(&NullObjectRecord, 0x55, sizeof NullObjectRecord);
        uint8_t *destination = ModuleDestination(module);
        EXPECT_EQ(ReadArchiveEntry(&entry, destination), destination);
        if (module == STATE_MODULE) {
            EXPECT_EQ(NullObjectRecord.flags, 0x55555555u);  // the state module touches nothing
        } else {
            EXPECT_EQ(NullObjectRecord.flags, 0u);
            EXPECT_EQ(NullObjectRecord.parent, &NullObjectRecord);
        }
    }
    // An ordinary destination reports 0, which tells the caller that the data still has to be
    // read.
    EXPECT_EQ(SwitchMapHandlers(GameMemory(MEM_TEXTURE_STAGING)), 0);
    EXPECT_EQ(NullObjectRecord.parent, &NullObjectRecord);  // every ordinary read resets it too
}

TEST(ArchiveModules, MapModuleRunsTheModuleResets)
{
    // Static because the resets are plain function pointers: a lambda can convert to one only if
    // it captures nothing. It is zeroed separately so that a repeated run starts afresh.
    static int calls;
    calls = 0;
    // The real resets are put back at the end. The checks between are EXPECTs, which do not return
    // early, so the restore is reached even when one fails.
    ModuleReset saved[MAP_OBJECT_MODULE_RESETS];
    memcpy(saved, MapObjectModuleResets, sizeof saved);
    for (ModuleReset &reset : MapObjectModuleResets) {
        reset = [] { calls++; };
    }
    EXPECT_EQ(SwitchMapHandlers(ModuleDestination(AREA_MODULE)), 1);
    // The area module is recognised, hence the 1, but runs none of the map object resets; the map
    // module then runs eleven.
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(SwitchMapHandlers(ModuleDestination(MAP_MODULE)), 1);
    EXPECT_EQ(calls, 11);
    memcpy(MapObjectModuleResets, saved, sizeof saved);
}
