// The numbered arrays: made, loaded, saved, listed and sorted, run as
// snippets in one task.
#include "script_fixture.h"

// Runs array statements in a SnippetTask and compares variables, error messages and written files
// with the expected results. Table rows give the statements, a variable to read and its expected
// value; where the variable is null, the text is the expected message instead. Rows of a table
// share one task, so arrays and variables carry over and many rows depend on those before them.
// Each test builds its own task from these declarations, and those that read files also pass in
// the set below.
static const char Declarations[] = "N\r\nM\r\nH\r\nF@\r\nS$ 40\r\nT$ 40\r\n";

// The doubled backslash in ESC.TXT puts a backslash and an n in the file, not a line break, so
// turning them into one is left to the load. The two .DAT files are what the directory listing
// finds.
static std::map<std::string, std::string> Files()
{
    return {{"LINES.TXT", "one\r\ntwo\r\nthree\r\nfour\r\nfive\r\nsix\r\n"},
            {"ESC.TXT", "a\\nb\r\nx~y^z\r\n"},
            {"TILDE.TXT", "a~nb\r\n"},
            {"A.DAT", "a"},
            {"B.DAT", "b"}};
}

// Reads the file's raw bytes, so escapes and CR LF line ends are compared exactly as saved.
static std::string FileText(SnippetTask &task, const char *name)
{
    std::vector<uint8_t> bytes = ReadWholeFile(task.Path(name));
    return std::string(bytes.begin(), bytes.end());
}

TEST(Arrays, MadeClearedAndDeleted)
{
    SnippetTask task(Declarations);
    RunStatementTable(task, {
        {"ARRAY S 3, 5\nV2 3, 9, \"x\"", nullptr, "Error: Array 3: Illegal index 9"},
        {"ARRAY M 3, 10\nV2 3, 9, 5\nSET N, @A3[9] + @A3[0]", "N", "5"},  // integers over the strings
        {"ARRAY M 3, -1", nullptr, "Error: Array 3: Illegal size -1"},
        {"SET N, @A3[9]", "N", "5"},  // the slot is unchanged
        {"ARRAY F 3, -3", nullptr, "Error: Array 3: Illegal size -3"},
        {"SET N, @A3[9]", "N", "5"},
        {"ARRAY I 3\nSET N, @A3[9]", "N", "0"},
        {"ARRAY F 5, 2\nV2 5, 1, 2.5\nSET F@, @A5[1]", "F@", "2.5"},
        {"ARRAY C 5\nSET F@, @A5[1]", nullptr, "EvalExpression: Array 5: Index #1 out of range"},
        {"ARRAY C 5\nARRAY I 5", nullptr, ""},
        {"ARRAY M 21, 1", nullptr, "Error: Invalid array: 21"},
        {"ARRAY C -1", nullptr, "Error: Invalid array: -1"},
        {"ARRAY X 1", nullptr, "Interpreter: Unknown command 'ARRAY X'"},
    });
}

// An array of size 0 grows to fit the lines, while a deleted one takes none and the count comes
// back 0, replacing the 9 set before. Loading three lines from index 2 leaves indices 0 to 4,
// hence the error at 5. In the last row the escape gives 10, the tilde 2 and the caret 1: 10 *
// 1000 + 2 * 10 + 1 = 10021.
TEST(Arrays, LoadedFromFilesAndBlocks)
{
    SnippetTask task(Declarations, Files());
    RunStatementTable(task, {
        {"ARRAY C 6\nSET N, 9\nAL \"LINES.TXT\", 6 -> N", "N", "0"},
        {"ARRAY S 6, 0\nAL \"LINES.TXT\", 6 -> N", "N", "6"},
        {"A2 6, 5, S$", "S$", "six"},
        // Skip 2, count 3: lines 3 to 5 from index 2.
        {"ARRAY S 6, 0\nAL \"LINES.TXT\", 6, 2, 3, 2 -> N", "N", "3"},
        {"A2 6, 2, S$, T$", "S$", "three"},
        {"A2 6, 4, S$", "S$", "five"},
        {"A2 6, 5, S$", nullptr, "Error: Array 6: Illegal index 5"},
        {"ARRAY S 6, 0\nAL \"LINES.TXT\", 6, 0, 2, 2147483647 -> N", "N", "0"},
        {"FLO \"LINES.TXT\" -> H\nARRAY S 7, 0\nAL *H, 7, 0, 2 -> N", "N", "2"},
        {"A2 7, 1, S$", "S$", "two"},
        {"AL *5, 7", nullptr, "Error: 00000005: invalid memory block handle"},
        {"AL \"MISSING.TXT\", 7", nullptr, "Error: MISSING.TXT: File not found"},
        {"AL \"LINES.TXT\", 22", nullptr, "Error: Invalid array: 22"},
        {"ARRAY S 8, 0\nAL \"ESC.TXT\", 8\nA2 8, 0, S$, T$\nSET N, S$[1] * 1000 + T$[1] * 10 + T$[3]", "N",
         "10021"},
    });
}

TEST(Arrays, EscapeCharacterOfTheTask)
{
    SnippetTask task(Declarations, Files());
    ASSERT_EQ(GetFilterChar(), '\\');
    // A tilde alone reads as the character 2; escaped it stands for itself.
    EXPECT_TRUE(task.Run("FILT \"\\~\"\nARRAY S 8, 0\nAL \"TILDE.TXT\", 8\nA2 8, 0, S$\n"
                         "AS \"TILDE2.TXT\", 8")
                    .empty());
    EXPECT_EQ(task.app.Text("S$"), "a\nb");
    // The line break held in memory is written back as the tilde and n it was loaded from.
    EXPECT_EQ(FileText(task, "TILDE2.TXT"), "a~nb\r\n");
    EXPECT_EQ(GetFilterChar(), '\\');  // the thread's own setting

    // Restored also when the save fails.
    const std::vector<std::string> failed = {"Error: NOFOLDER\\X.TXT: unable to create file"};
    EXPECT_EQ(task.Run("AS \"NOFOLDER\\X.TXT\", 8"), failed);  // '~' escapes now: the backslash stays
    EXPECT_EQ(GetFilterChar(), '\\');
    // 92 is the backslash's character code; the result is the escape character that was replaced.
    EXPECT_TRUE(task.Run("FILT 92 -> N").empty());
    EXPECT_EQ(task.app.Int("N"), '~');
}

TEST(Arrays, SavedListedAndSorted)
{
    SnippetTask task(Declarations, Files());
    // AS takes a start index and a count after the array; without a count it saves to the end.
    EXPECT_TRUE(task.Run("ARRAY S 9, 3\nV2 9, 0, \"a\\nb\", \"c~\", \"d^\"\nAS \"SAVED.TXT\", 9\n"
                         "AS \"PART.TXT\", 9, 1, 1\nAS \"TAIL.TXT\", 9, 2\nAS \"NONE.TXT\", 9, 5\n"
                         "ARRAY C 10\nAS \"EMPTY.TXT\", 10")
                    .empty());
    EXPECT_EQ(FileText(task, "SAVED.TXT"), "a\\nb\r\nc~\r\nd^\r\n");
    EXPECT_EQ(FileText(task, "PART.TXT"), "c~\r\n");
    EXPECT_EQ(FileText(task, "TAIL.TXT"), "d^\r\n");
    // Start 5 is past the last index, 2, so no lines are written.
    EXPECT_EQ(FileText(task, "NONE.TXT"), "");
    // A deleted array creates no file at all, unlike the empty result above.
    EXPECT_EQ(GetFileAttributesA(task.Path("EMPTY.TXT").c_str()), INVALID_FILE_ATTRIBUTES);

    // SORT takes direction, start and count. From 5, 9, 2, starting at 1 sorts only 9 and 2,
    // giving 529; a count of 1 changes nothing. A huge count stops at the array's end, and a start
    // outside the array leaves it as it was. The listing is sorted before its names are compared,
    // so the test doesn't rely on the order DIR finds them. An unset string sorts as empty, before
    // "a".
    RunStatementTable(task, {
        {"ARRAY S 10, 0\nDIR 10, \"*.DAT\" -> N", "N", "2"},
        {"SORT 10\nA2 10, 0, S$, T$\nSSET S$, \"%s %s\", S$, T$", "S$", "A.DAT B.DAT"},
        {"SORT 10, -1\nA2 10, 0, S$", "S$", "B.DAT"},
        {"DIR 10, \"*.NONE\" -> N", "N", "0"},
        {"ARRAY C 10\nSET N, 5\nDIR 10, \"*.DAT\" -> N", "N", "0"},
        {"DIR 21, \"*.DAT\"", nullptr, "Error: Invalid array: 21"},
        // Sorting by value, with direction, start and count.
        {"ARRAY M 11, 3\nV2 11, 0, 3, 1, 2\nSORT 11\nSSET S$, \"%d%d%d\", @A11[0], @A11[1], @A11[2]", "S$",
         "123"},
        {"SORT 11, -1\nSSET S$, \"%d%d%d\", @A11[0], @A11[1], @A11[2]", "S$", "321"},
        {"V2 11, 0, 5, 9, 2\nSORT 11, 1, 1\nSSET S$, \"%d%d%d\", @A11[0], @A11[1], @A11[2]", "S$", "529"},
        {"V2 11, 0, 5, 9, 2\nSORT 11, 1, 1, 1\nSSET S$, \"%d%d%d\", @A11[0], @A11[1], @A11[2]", "S$", "592"},
        {"V2 11, 0, 5, 9, 2\nSORT 11, -1, 1, 2147483647\nSSET S$, \"%d%d%d\", @A11[0], @A11[1], @A11[2]", "S$",
         "592"},
        {"V2 11, 0, 5, 9, 2\nSORT 11, 1, 0, 2\nSSET S$, \"%d%d%d\", @A11[0], @A11[1], @A11[2]", "S$", "592"},
        {"V2 11, 0, 5, 9, 2\nSORT 11, 1, 2147483647\nSORT 11, 1, -5\nSSET S$, \"%d%d%d\", @A11[0], @A11[1], "
         "@A11[2]",
         "S$", "592"},
        {"ARRAY F 12, 3\nV2 12, 0, 2.5, -1, 0.5\nSORT 12\nSSET S$, \"%g %g %g\", @A12[0], @A12[1], @A12[2]", "S$",
         "-1 0.5 2.5"},
        {"ARRAY S 13, 3\nV2 13, 0, \"b\", \"a\"\nSORT 13\nA2 13, 0, S$, T$, @1$\nSSET S$, \"[%s][%s][%s]\", S$, "
         "T$, @1$",
         "S$", "[][a][b]"},
        {"SORT 13, -1\nA2 13, 0, S$, T$, @1$\nSSET S$, \"[%s][%s][%s]\", S$, T$, @1$", "S$", "[b][a][]"},
        {"ARRAY C 14\nSORT 14", nullptr, ""},
        {"SORT 25", nullptr, "Error: Invalid array: 25"},
    });
}
