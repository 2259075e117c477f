// Numbered memory blocks and framework memory blocks, run as snippets in
// one task.
#include "script_fixture.h"

// Runs script statements on numbered memory blocks and on framework blocks known by handle,
// checking lengths, contents, refusals and messages. A table row gives a snippet, a variable and
// the value it must end with, or, with nullptr as the variable, the message expected. Rows share
// the test's task, so blocks, files and variables left by one row feed later ones and their order
// matters. The last test runs snippets directly and asks which handles are live. G@ has to stay
// undeclared, because one row expects it not to be found.
static const char Declarations[] = "N\r\nM\r\nK\r\nR\r\nF@\r\nH1\r\nH2\r\nH3\r\nS$ 40\r\nU$ 20\r\n";

// Bytes 0 to 99 and a short text file.
static std::map<std::string, std::string> Files()
{
    std::string hundred;
    for (int i = 0; i < 100; i++) {
        // Each byte equals its offset, so a value read back tells where it came from: a load from
        // offset 90 must put 90 first and 99 last, checked as 90 * 100 + 99 = 9099.
        hundred += (char)i;
    }
    // Ten distinct letters make start and length visible: loading from offset 3 must give 7 bytes,
    // DEFGHIJ.
    return {{"HUNDRED.BIN", hundred}, {"TEXT.TXT", "ABCDEFGHIJ"}};
}

// A request that starts outside the block must change nothing, and one that runs past the end is
// cut. 2147483647 is used as offset and count together because their sum overflows 32 bits.
TEST(MemoryBlocks, AllocateCopyFillAndText)
{
    SnippetTask task(Declarations);
    // 117901063 is 0x07070707: MC asks for 100 bytes, but block 2 has only four sevens, so byte 4
    // of block 1 onwards stays zero. 1510 is 1 * 1000 + 255 + 255, so the fill at 8 left byte 7
    // alone. 177 is 65 + 66 + 0 + 0 + 0 + 46; that row copies block 4 to block 0 first, since PEEK
    // reads block 0.
    RunStatementTable(task, {
        {"MAL 3, 10\nML 3 -> N", "N", "10"},
        {"SET N, MEMORYLEN(3)", "N", "10"},
        {"MF 3\nML 3 -> N", "N", "0"},
        {"SET N, _MEMORYPTR(3)", "N", "0"},
        {"ML 3 N", nullptr, "Interpreter: '->' expected"},
        {"MF 21", nullptr, "Error: Illegal memory block number 21"},
        {"MAL -1, 4", nullptr, "Error: Illegal memory block number -1"},
        // MAL keeps the first bytes, growing or shrinking.
        {"MAL 0, 4\nLPO 0, 0, 0x04030201\nMAL 0, 100\nMAL 0, 2\nMAL 0, 4\nSET N, PEEK(0) + PEEK(1) * 256", "N", "513"},
        {"MAL 0, -5\nML 0 -> N", "N", "4"},  // a negative length is refused
        // MC cuts the count to both blocks.
        {"MAL 1, 10\nMS 1, 0, 10, 0\nMAL 2, 4\nMS 2, 0, 4, 7\nMC 1, 0, 2, 0, 100\nLPE 1, 0 -> N, M", "N",
         "117901063"},
        {"LPE 1, 4 -> N", "N", "0"},
        {"MC 1, 8, 2, 0, 100\nWPE 1, 8 -> N", "N", "1799"},
        {"MS 1, 0, 10, 0\nMC 1, 0, 2, 3, 2147483647\nLPE 1, 0 -> N", "N", "7"},
        {"MS 1, 0, 10, 0\nMC 1, 10, 2, 0, 4\nMC 1, 2147483647, 2, 0, 4\nMC 1, -1, 2, 0, 4\nMC 1, 0, 2, -1, 4\n"
         "MC 1, 0, 2, 0, -4\nMC 1, 0, 2, 4, 4\nLPE 1, 0 -> N, M\nSET N, N + M",
         "N", "0"},
        // MC within one block: the ranges overlap.
        {"SWRITE 1, 0, \"ABCDEFGHIJ\", 10\nMC 1, 2, 1, 0, 5\nSREAD S$, 1, 0, 10", "S$", "ABABCDEHIJ"},
        {"SWRITE 1, 0, \"ABCDEFGHIJ\", 10\nMC 1, 0, 1, 2, 8\nSREAD S$, 1, 0, 10", "S$", "CDEFGHIJIJ"},
        {"MC 1, 0, 21, 0, 1", nullptr, "Error: Illegal memory block number 21"},
        // MS sets bytes from the offset, cut at the end.
        {"MAL 0, 10\nMS 0, 0, 10, 1\nMS 0, 8, 100, 255\nSET N, PEEK(7) * 1000 + PEEK(8) + PEEK(9)", "N", "1510"},
        {"MS 0, 10, 1, 7\nMS 0, -1, 1, 7\nMS 0, 2147483647, 2147483647, 7\nMS 0, 0, -1, 7\nSET N, PEEK(0)", "N",
         "1"},
        {"MS 0, 9, 2147483647, 3\nSET N, PEEK(9) * 1000 + PEEK(8)", "N", "3255"},
        // SREAD and SWRITE.
        {"MAL 4, 10\nMS 4, 0, 10, 0\nSWRITE 4, 0, \"ABC\", 3\nSREAD U$, 4, 0, 100", "U$", "ABC"},
        {"SREAD U$, 4, 1, 1", "U$", "B"},
        {"SET U$, \"keep\"\nSREAD U$, 4, 11, 1", "U$", "keep"},
        {"SET U$, \"keep\"\nSREAD U$, 4, -1, 1", "U$", "keep"},
        {"SET U$, \"keep\"\nSREAD U$, 4, 0, -1", "U$", "keep"},
        {"SET U$, \"keep\"\nSREAD U$, 4, 2147483647, 2147483647", "U$", "keep"},
        {"SET U$, \"keep\"\nSREAD U$, 5, 0, 4", "U$", "keep"},  // no buffer
        {"SREAD U$, 21, 0, 1", nullptr, "Error: Illegal memory block number 21"},
        {"MS 4, 0, 10, 65\nSREAD U$, 4, 0, 2147483647", "U$", "AAAAAAAAAA"},
        {"SREAD @1$, 4, 0, 2147483647\nSET N, LEN(@1$)", "N", "10"},
        // SWRITE of AB at 8 with count 5 into 10 bytes writes 2 bytes, no zero.
        {"MS 4, 0, 10, 46\nSWRITE 4, 8, \"AB\", 5\nSREAD U$, 4, 0, 20", "U$", "........AB"},
        {"MS 4, 0, 10, 46\nSWRITE 4, 0, \"AB\", 5\nSET N, PEEK(0)\nMC 0, 0, 4, 0, 10\n"
         "SET N, PEEK(0) + PEEK(1) + PEEK(2) + PEEK(3) + PEEK(4) + PEEK(5)",
         "N", "177"},  // A, B, three zeros, '.'
        {"MS 4, 0, 10, 46\nSWRITE 4, 3, \"ABCDEF\", 2\nSREAD U$, 4, 0, 20", "U$", "...AB....."},
        {"MS 4, 0, 10, 46\nSWRITE 4, 10, \"AB\", 2\nSWRITE 4, -1, \"AB\", 2\nSWRITE 4, 2147483647, \"AB\", "
         "2147483647\nSWRITE 4, 0, \"AB\", -1\nSREAD U$, 4, 0, 20",
         "U$", ".........."},
        {"SWRITE 21, 0, \"A\", 1", nullptr, "Error: Illegal memory block number 21"},
    });
}

// A value that does not fit whole is refused, not cut: a read gives 0 and a write leaves the block
// as it was. In 8 bytes, LPO at 6 would need bytes 6 to 9, so the 2 at offset 4 must survive.
TEST(MemoryBuffers, ValuesAtOffsets)
{
    SnippetTask task(Declarations);
    // WPO keeps the low 16 bits and WPE reads them unsigned: 0x12345 becomes 0x2345, which is
    // 9029, and -1 becomes 65535, so N - M is -56506. LPE reads signed, so four bytes of 255 give
    // -1.
    RunStatementTable(task, {
        {"MAL 0, 8\nMS 0, 0, 8, 0\nLPO 0, 0, 1, 2\nLPE 0, 0 -> N, M\nSET N, N * 10 + M", "N", "12"},
        {"LPO 0, 6, 9\nLPE 0, 4 -> N", "N", "2"},
        {"LPO 0, 2147483647, 9\nLPO 0, -1, 9\nLPE 0, 4 -> N", "N", "2"},
        {"MS 0, 0, 8, 255\nWPE 0, 0 -> N", "N", "65535"},
        {"LPE 0, 0 -> N", "N", "-1"},
        {"LPE 0, 6 -> N", "N", "0"},
        {"LPE 0, 2147483646 -> N", "N", "0"},
        {"WPE 0, 6, 4 -> N", nullptr, "Interpreter: '->' expected"},
        {"WPE 0, 6 -> N, M\nSET N, N + M", "N", "65535"},
        {"WPO 0, 0, 0x12345, -1\nWPE 0, 0 -> N, M\nSET N, N - M", "N", "-56506"},
        {"WPE 0, 0 -> F@", "F@", "9029"},
        {"FPO 0, 0, 2.5\nFPE 0, 0 -> F@", "F@", "2.5"},
        {"FPE 0, 0 -> N", "N", "2"},
        {"FPE 0, -8 -> F@", "F@", "0"},
        {"FPO 0, -8, 7.5\nFPO 0, 1, 7.5\nFPE 0, 0 -> F@", "F@", "2.5"},
        {"MAL 0, 12\nFPO 0, 0, 1, 2\nFPE 0, 0 -> F@, G@", nullptr, "Interpreter: G@: variable not found"},
        {"FPE 0, 8 -> F@", "F@", "0"},
        {"LPO 22, 0, 1", nullptr, "Error: Illegal memory block number 22"},
    });
}

TEST(MemoryBuffers, FilesAndFrameworkBlocks)
{
    SnippetTask task(Declarations, Files());
    // 410 means 4 bytes loaded into a block still 10 long: BLOA does not shrink it. *N fails with
    // 00000007 because the row before left 7 in N. BP puts two sevens over bytes 2 and 3 of
    // OUT.BIN; dividing by 65536 drops the lower two bytes and leaves 0x0707, 1799.
    RunStatementTable(task, {
        {"MF 5\nBLOA 5, \"HUNDRED.BIN\", 90 -> N", "N", "10"},
        {"ML 5 -> N", "N", "10"},
        {"MAL 0, 10\nMC 0, 0, 5, 0, 10\nSET N, PEEK(0) * 100 + PEEK(9)", "N", "9099"},
        {"BLOA 5, \"HUNDRED.BIN\", 0, 0 -> N", "N", "0"},
        {"BLOA 5, \"HUNDRED.BIN\", 2, 4 -> N\nML 5 -> M\nSET N, N * 100 + M", "N", "410"},  // stays at 10
        {"BLOA 5, \"HUNDRED.BIN\", 100 -> N", "N", "0"},
        {"BLOA 5, \"HUNDRED.BIN\", -1 -> N", "N", "0"},
        {"BLOA 5, \"HUNDRED.BIN\", 2147483647, 2147483647 -> N", "N", "0"},
        {"BLOA 5, \"MISSING.BIN\" -> N", nullptr, "Error: MISSING.BIN: File not found"},
        // Framework memory blocks as sources.
        {"FLO \"TEXT.TXT\" -> H1\nMF 6\nBLOA 6, *H1, 3 -> N", "N", "7"},
        {"SREAD S$, 6, 0, 40", "S$", "DEFGHIJ"},
        {"BLOA 6, *H1, -3 -> N", "N", "0"},
        {"BLOA 6, *H1, 3, 2147483647 -> N", "N", "7"},
        {"BLOA 6, *N", nullptr, "Error: 00000007: invalid memory block handle"},
        {"FLO \"TEXT.TXT\" -> F@", nullptr, "Interpreter: Numeric variable (no string element) expected"},
        {"FLO \"MISSING.TXT\" -> H2", nullptr, "Error: MISSING.TXT: File not found"},
        // BS and BP write files.
        {"MF 7\nBS 7, \"EMPTY.BIN\" -> N\nSET M, EXIST(\"EMPTY.BIN\")\nSET N, N * 10 + M", "N", "0"},
        {"BS 6, \"OUT.BIN\" -> N", "N", "7"},
        {"BS 6, \"OUT.BIN\", 3 -> N\nSET M, 0\nFLE \"OUT.BIN\" -> M\nSET N, N * 10 + M", "N", "33"},
        {"MAL 2, 4\nMS 2, 0, 4, 7\nBS 6, \"OUT.BIN\"\nBP 2, \"OUT.BIN\", 2, 2 -> N\nBLOA 8, \"OUT.BIN\" -> M\nSREAD S$, 8, 0, 2", "S$",
         "DE"},
        {"LPE 8, 0 -> N\nSET N, N / 65536", "N", "1799"},  // bytes 2 and 3 came from block 2
        {"BP 6, \"OUT.BIN\", 10 -> N\nFLE \"OUT.BIN\" -> M", "M", "17"},
        {"BP 6, \"NEW.BIN\", 0, 2 -> N\nFLE \"NEW.BIN\" -> M", "M", "2"},
        {"BP 6, \"NEW.BIN\", -4 -> N", "N", "0"},
        {"BS 6, \"NOFOLDER\\\\X.BIN\"", nullptr, "Fatal error: NOFOLDER\\X.BIN: unable to create file"},
    });
    // The last BP on this file had offset -4 and must have written nothing, so the two bytes from
    // the row before remain.
    EXPECT_EQ(ReadWholeFile(task.Path("NEW.BIN")), (std::vector<uint8_t>{'D', 'E'}));
}

TEST(MemoryBuffers, FreeingLoadedBlocks)
{
    SnippetTask task(Declarations, Files());
    auto load = [&] {
        // ASSERT_TRUE returns only from the lambda, so the test goes on after a failed load.
        ASSERT_TRUE(task.Run("FLO \"TEXT.TXT\" -> H1\nFLO \"TEXT.TXT\" -> H2\nFLO \"TEXT.TXT\", 1 -> H3").empty());
    };
    // Script variables hold a handle as a number, and the lookup is also asked about numbers whose
    // block has been freed.
    auto live = [&](const char *name) { return isMemoryBlock((void *)(intptr_t)task.app.Int(name)) != 0; };

    load();
    EXPECT_TRUE(task.Run("FF").empty());  // alone: frees nothing
    EXPECT_TRUE(live("H1") && live("H2") && live("H3"));
    EXPECT_TRUE(task.Run("FF , H2").empty());  // all but H2
    EXPECT_FALSE(live("H1") || live("H3"));
    EXPECT_TRUE(live("H2"));
    EXPECT_TRUE(task.Run("FF H2").empty());
    EXPECT_FALSE(live("H2"));

    load();
    EXPECT_TRUE(task.Run("FF H1, H3").empty());  // exactly those
    EXPECT_FALSE(live("H1") || live("H3"));
    EXPECT_TRUE(live("H2"));
    const std::vector<std::string> invalid = {"Error: 00000005: invalid memory block handle"};
    EXPECT_EQ(task.Run("FF 5"), invalid);
    // No block matches the kept 0, so H2, the only one left of this round, must be freed too.
    EXPECT_TRUE(task.Run("FF , 0").empty());  // a kept handle need not be a block
    EXPECT_FALSE(live("H2"));
}
