/*
 * Exercises the console and host file interfaces on real files. A console name such as bu00:NAME
 * is stored as bu00~NAME in the current folder, so the fixture enters a scratch folder before each
 * test and the checks look at the disk beside the calls' answers. The two interfaces report
 * success and failure differently, and the tests pin those values down. The last test dumps the
 * runtime's shared video memory and clears it at the end.
 */
#include "tessel_test.h"
#include "tessel3d/system.h"
#include <string.h>
#include <string>

// Runs in a scratch folder made current, as the game's card layer makes its
// save folder current.
class InFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        GetCurrentDirectoryA(sizeof home_, home_);
        ASSERT_TRUE(SetCurrentDirectoryA(folder_.Path().c_str()));
    }
    // Leaves the scratch folder before folder_ is destroyed, since Windows does not remove a
    // directory that is a process's current one.
    void TearDown() override { SetCurrentDirectoryA(home_); }
    bool Exists(const std::string &name) const
    {
        return GetFileAttributesA(folder_.File(name).c_str()) != INVALID_FILE_ATTRIBUTES;
    }
    ScratchFolder folder_;
    char home_[MAX_PATH];
};

class ConsoleFiles : public InFolder {};
class HostFiles : public InFolder {};

TEST_F(ConsoleFiles, CardFileRoundTrip)
{
    EXPECT_EQ(PS_open("bu00:ORVELSAVE01", CONSOLE_OPEN_READ), -1);  // must exist
    int32_t file = PS_open("bu00:ORVELSAVE01", CONSOLE_OPEN_CREATE | CONSOLE_OPEN_READ | CONSOLE_OPEN_WRITE);
    ASSERT_NE(file, -1);
    EXPECT_TRUE(Exists("bu00~ORVELSAVE01"));
    uint8_t block[8192];
    for (int i = 0; i < 8192; i++) {
        // Byte 128 holds 128 * 7 mod 256 = 128 while byte 0 holds 0, so the comparison after
        // seeking to 128 would notice data read from the start.
        block[i] = (uint8_t)(i * 7);
    }
    EXPECT_EQ(PS_write(file, block, 8192), 8192);
    // The last argument picks the origin: 0 the start, 1 the current position, 2 the end. The
    // answer is the new position, so 28 onward from 100 gives 128.
    EXPECT_EQ(PS_lseek(file, 0, 2), 8192);
    EXPECT_EQ(PS_lseek(file, 100, 0), 100);
    EXPECT_EQ(PS_lseek(file, 28, 1), 128);
    uint8_t back[8192] = {};
    EXPECT_EQ(PS_read(file, back, 8192), 8192 - 128);
    EXPECT_EQ(memcmp(back, block + 128, 8192 - 128), 0);
    EXPECT_EQ(PS_read(file, back, 10), 0);  // at the end
    // Success is non-zero here, whereas PCclose answers 0 for it.
    EXPECT_NE(PS_close(file), 0);

    // Opened for reading only: writing fails.
    file = PS_open("bu00:ORVELSAVE01", CONSOLE_OPEN_READ);
    ASSERT_NE(file, -1);
    EXPECT_EQ(PS_write(file, block, 16), -1);
    EXPECT_EQ(PS_lseek(file, -5, 0), -1);
    PS_close(file);

    EXPECT_NE(PS_rename("bu00:ORVELSAVE01", "bu00:ORVELSAVE02"), 0);
    EXPECT_TRUE(Exists("bu00~ORVELSAVE02"));
    EXPECT_FALSE(Exists("bu00~ORVELSAVE01"));
    EXPECT_EQ(PS_rename("bu00:MISSING", "bu00:OTHER"), 0);
}

// Readers share a file: the card screen lists and copies a save another
// reader (a checker, a second listing) may hold open at the same moment.
// A writer has it alone, and no writer comes in while it is read.
TEST_F(ConsoleFiles, ReadersShareAFileWritersHaveItAlone)
{
    folder_.Write("bu00~ORVELSAVE01", "save");
    int32_t reader = PS_open("bu00:ORVELSAVE01", CONSOLE_OPEN_READ);
    ASSERT_NE(reader, -1);
    int32_t second = PS_open("bu00:ORVELSAVE01", CONSOLE_OPEN_READ);
    EXPECT_NE(second, -1);
    EXPECT_EQ(ReadWholeFile(folder_.File("bu00~ORVELSAVE01")), std::vector<uint8_t>({'s', 'a', 'v', 'e'}));
    EXPECT_EQ(PS_open("bu00:ORVELSAVE01", CONSOLE_OPEN_WRITE), -1);
    PS_close(second);
    PS_close(reader);

    // Asking for writing makes the open exclusive, so the reader tried next is refused until this
    // handle is closed.
    int32_t writer = PS_open("bu00:ORVELSAVE01", CONSOLE_OPEN_READ | CONSOLE_OPEN_WRITE);
    ASSERT_NE(writer, -1);
    EXPECT_EQ(PS_open("bu00:ORVELSAVE01", CONSOLE_OPEN_READ), -1);
    PS_close(writer);
    reader = PS_open("bu00:ORVELSAVE01", CONSOLE_OPEN_READ);
    EXPECT_NE(reader, -1);
    PS_close(reader);
}

TEST_F(ConsoleFiles, EraseTellsWhetherTheFileIsGone)
{
    folder_.Write("bu00~ORVELSAVE01", "x");
    EXPECT_EQ(erase("bu00:ORVELSAVE01"), 0);  // deleted
    EXPECT_FALSE(Exists("bu00~ORVELSAVE01"));
    EXPECT_EQ(erase("bu00:ORVELSAVE01"), 1);  // nothing left: the card screens' success
    // A file that cannot be deleted is never reported gone.
    folder_.Write("bu00~LOCKED", "x");
    SetFileAttributesA(folder_.File("bu00~LOCKED").c_str(), FILE_ATTRIBUTE_READONLY);
    // Answer 0 covers both a deletion just done and a failed one; only 1 says that nothing is
    // left. Repeating the call must not turn the failure into 1.
    for (int attempt = 0; attempt < 10; attempt++) {
        EXPECT_EQ(erase("bu00:LOCKED"), 0) << attempt;
    }
    EXPECT_TRUE(Exists("bu00~LOCKED"));
}

TEST_F(ConsoleFiles, DirectoryEntriesNameTheFileAfterItsDevice)
{
    folder_.Write("bu00~ORVELSAVE01", std::string(3 * 8192, 'a'));
    folder_.Write("bu10~ORVELSAVE02", "b");
    folder_.Write("other", "c");
    DirEntry entry;
    memset(&entry, 0xEE, sizeof entry);
    ASSERT_EQ(firstfile("bu00:ORV*", &entry), &entry);
    EXPECT_STREQ(entry.name, "ORVELSAVE01");
    EXPECT_EQ(entry.size, 3 * 8192);
    EXPECT_EQ(entry.attribute, 0xEEEEEEEEu);  // only name and size are written
    // The pattern is bound to its device: neither the bu10 file nor the one without a device
    // prefix turns up.
    EXPECT_EQ(nextfile(&entry), nullptr);

    ASSERT_EQ(firstfile("bu10:*", &entry), &entry);
    EXPECT_STREQ(entry.name, "ORVELSAVE02");  // '~' as the sixth character
    EXPECT_EQ(firstfile("bu00:NOTHING*", &entry), nullptr);
    EXPECT_EQ(nextfile(&entry), nullptr);  // the failed search is closed
}

TEST_F(ConsoleFiles, LongNamesAreCutOrRefused)
{
    std::string thirty = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123";
    folder_.Write("bu00~" + thirty, "x");
    DirEntry entry;
    ASSERT_EQ(firstfile("bu00:ABC*", &entry), &entry);
    // Nineteen characters and the terminator are kept of the thirty.
    EXPECT_EQ(std::string(entry.name), thirty.substr(0, 19));
    // A name longer than 255 characters is refused, never shortened.
    std::string huge = "bu00:" + std::string(400, 'N');
    EXPECT_EQ(PS_open(huge.c_str(), CONSOLE_OPEN_CREATE | CONSOLE_OPEN_WRITE), -1);
    EXPECT_EQ(firstfile(huge.c_str(), &entry), nullptr);
    // Refusal answers 0, not the 1 that would report the file gone.
    EXPECT_EQ(erase(huge.c_str()), 0);
    EXPECT_EQ(cd(huge.c_str()), 0);
    EXPECT_EQ(PS_rename("bu00:X", huge.c_str()), 0);
    // Each part is under 255 characters, but the whole name has 7 + 250 + 1 + 250 = 508.
    std::string cdrom = "cdrom:\\" + std::string(250, 'D') + "\\" + std::string(250, 'F');
    EXPECT_EQ(PS_open(cdrom.c_str(), CONSOLE_OPEN_READ), -1);
}

TEST_F(ConsoleFiles, CdNamesAndChangingFolder)
{
    folder_.Write("FILE.DAT", "data");
    int32_t file = PS_open("cdrom:FILE.DAT", CONSOLE_OPEN_READ);
    ASSERT_NE(file, -1);
    char text[8] = {};
    EXPECT_EQ(PS_read(file, text, 8), 4);
    EXPECT_STREQ(text, "data");
    PS_close(file);
    CreateDirectoryA(folder_.File("save").c_str(), nullptr);
    EXPECT_NE(cd("save"), 0);
    char now[MAX_PATH];
    GetCurrentDirectoryA(sizeof now, now);
    // GetCurrentDirectoryA gives no trailing backslash for a subfolder, so one is added to match.
    EXPECT_EQ(std::string(now) + "\\", folder_.File("save\\"));
    EXPECT_EQ(cd("missing"), 0);
}

TEST_F(HostFiles, OpenReadAndCreate)
{
    CreateDirectoryA(folder_.File("DATA").c_str(), nullptr);
    folder_.Write("DATA\\FILE.ALL", "0123456789");
    // The leading backslash and the ;1 suffix are dropped, so this opens DATA\FILE.ALL below the
    // current folder.
    int32_t file = PCopen("\\DATA\\FILE.ALL;1", 0, 0);
    ASSERT_NE(file, -1);
    EXPECT_EQ(PClseek(file, 0, 2), 10);
    EXPECT_EQ(PClseek(file, 4, 0), 4);
    char text[16] = {};
    EXPECT_EQ(PCread(file, text, 16), 6);
    EXPECT_STREQ(text, "456789");
    // A failed write answers 0 here, where PS_write answers -1.
    EXPECT_EQ(PCwrite(file, "x", 1), 0);  // opened for reading
    // Reads are shared: a second reader opens it too.
    int32_t second = PCopen("DATA\\FILE.ALL", 0, 0);
    EXPECT_NE(second, -1);
    EXPECT_EQ(PCclose(second), 0);
    EXPECT_EQ(PCclose(file), 0);

    EXPECT_EQ(PCopen("\\DATA\\MISSING.ALL;1", 0, 0), -1);
    EXPECT_EQ(PCread(-1, text, 4), 0);

    file = PCcreat("\\DATA\\NEW.BIN;1", 0);
    ASSERT_NE(file, -1);
    EXPECT_EQ(PCwrite(file, "abc", 3), 3);
    PCclose(file);
    EXPECT_EQ(ReadWholeFile(folder_.File("DATA\\NEW.BIN")), std::vector<uint8_t>({'a', 'b', 'c'}));
    file = PCcreat("DATA\\NEW.BIN", 0);  // truncates
    PCclose(file);
    EXPECT_TRUE(ReadWholeFile(folder_.File("DATA\\NEW.BIN")).empty());

    file = PCopen("DATA\\NEW.BIN", 2, 0);
    EXPECT_EQ(PCwrite(file, "zz", 2), 2);
    PCclose(file);
    EXPECT_EQ(PCopen(("\\" + std::string(300, 'L')).c_str(), 0, 0), -1);
}

TEST_F(HostFiles, TextureAndVideoMemoryDumps)
{
    uint8_t *vram = (uint8_t *)EmulatedVram;
    for (uint32_t i = 0; i < VIDEO_MEMORY_SIZE; i++) {
        // Lines are 2048 bytes, and 2048 * 31 is a multiple of 256, so the product alone would
        // make all lines equal. Adding the line number, i >> 11, lets a dump that takes the wrong
        // line be noticed.
        vram[i] = (uint8_t)(i * 31 + (i >> 11));
    }
    PCsaveTexture(26);
    std::vector<uint8_t> texture = ReadWholeFile(folder_.File("Tex0x1a.bin"));
    ASSERT_EQ(texture.size(), 65536u);
    for (int row : {0, 1, 128, 255}) {
        // The dump packs 256 lines of 256 bytes together, while in video memory lines lie 2048
        // bytes apart; page 26 is expected from unit 640, byte 1280, of each line.
        EXPECT_EQ(memcmp(&texture[row * 256], vram + row * 2048 + 640 * 2, 256), 0) << row;
    }
    DumpVideoMemory("vram.bin");
    std::vector<uint8_t> whole = ReadWholeFile(folder_.File("vram.bin"));
    ASSERT_EQ(whole.size(), VIDEO_MEMORY_SIZE);
    EXPECT_EQ(memcmp(whole.data(), vram, VIDEO_MEMORY_SIZE), 0);
    // Video memory is shared by the process, and VideoMemoryStartsZeroed expects zeros in it.
    memset(vram, 0, VIDEO_MEMORY_SIZE);
}
