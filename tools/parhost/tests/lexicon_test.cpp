// "Lexicon": a script application that runs the value, text, memory, array,
// file and registry statements once and logs every result.  parhost runs
// it as LEX.EXE; the log, the block file, the moved and copied files and
// the registry value are compared with what the statements must give,
// worked out by hand.
#include "parhost_app.h"
#include <string>

namespace {

bool ReadOnly(const std::string &path)
{
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
}

// The 32 bytes that the memory block statements leave in OUT\BLOCK.BIN.
const uint8_t BlockBytes[32] = {
    'L', 'E', 'L', 'E', 'X', 'I', 'C', 0,        // SWRITE "LEXICON", then MC 0, 2, 0, 0, 5
    0x01, 0x02, 0x03, 0x04, 0xFF, 0xFF, 0xFF, 0xFF,  // LPO 0x04030201, -1
    0x45, 0x23, '*', '*', '*', '*', '*', '*',        // WPO 0x12345, MS 18, 6, 42
    0, 0, 0, 0, 0, 0, 0x04, 0x40,                    // FPO 2.5
};

}  // namespace

TEST(Lexicon, RunsToItsGoldenResults)
{
    ScratchFolder folder;
    std::string bin = StageParhostApp(folder, "LEX.EXE", "lexicon");
    ASSERT_FALSE(HasFailure());
    RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\LexTest");

    BoxAnswerer boxes({IDABORT}, true);
    EXPECT_EQ(RunProgram("\"" + folder.File("LEX.EXE") + "\"", folder.Path().c_str()), 3);  // ST
    for (const SeenBox &box : boxes.Seen()) {
        ADD_FAILURE() << box.caption << ": " << box.text;
    }

    EXPECT_EQ(Text(folder.File("OUT\\RESULT.TXT")), Text(bin + "lexicon\\RESULT.TXT"));
    std::vector<uint8_t> block = ReadWholeFile(folder.File("OUT\\BLOCK.BIN"));
    EXPECT_EQ(block, std::vector<uint8_t>(BlockBytes, BlockBytes + sizeof BlockBytes));

    // Copies, moves, deletions and attributes.
    std::string words = Text(folder.File("DATA\\WORDS.TXT"));
    EXPECT_EQ(words.size(), 342u);
    EXPECT_EQ(Text(folder.File("OUT\\COPY.TXT")), words);
    EXPECT_EQ(Text(folder.File("OUT\\COPY2.TXT")), words);
    EXPECT_EQ(Text(folder.File("OUT\\RENAMED.TXT")), words);
    EXPECT_EQ(Text(folder.File("OUT\\MOVED\\VAR.INF")), Text(folder.File("DATA\\VAR.INF")));
    EXPECT_FALSE(Exists(folder.File("OUT\\TEMP.TXT")));
    EXPECT_FALSE(Exists(folder.File("OUT\\ALL")));
    EXPECT_TRUE(ReadOnly(folder.File("OUT\\COPY.TXT")));
    EXPECT_FALSE(ReadOnly(folder.File("OUT\\COPY2.TXT")));

    // The registry value, as the system's own tool finds it.
    EXPECT_EQ(RunProgram("reg query \"HKCU\\Software\\LexTest\" /v Word"), 0);
    EXPECT_NE(RunProgram("reg query \"HKCU\\Software\\LexTest\" /v None"), 0);
    RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\LexTest");
}
