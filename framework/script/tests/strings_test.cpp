// String statements, run as snippets in one task.
#include "script_fixture.h"

// Runs the string statements through tables of snippets and compares the target variable, or the
// first report, after each one. Both tests open their own task on these declarations, and the
// declared capacities are part of the tests: C5$ and C2$ show where a result is cut, while S$ and
// T$ have room to spare. Variables carry over between rows, so most rows set their target first.
static const char Declarations[] = "N\r\nF@\r\nS$ 255\r\nT$ 255\r\nC5$ 5\r\nC2$ 2\r\n";

// Positions count from 0 and the number after a position is a length. SDEL at 2 for 2 characters
// takes "CD" out of "ABCDEF" and leaves "ABEF". A negative position, or one past the end, leaves
// the target of SDEL, SINS, SREP or SFILL as it was, while a position equal to the length still
// appends.
TEST(Strings, PartsSearchAndCase)
{
    SnippetTask task(Declarations);
    // SFIND takes a start, a length and a direction: with 0, 3, -1 it searches "ABA" backwards and
    // finds B at 1, not at 3. A length of -1 means the rest of the text for SCOPY but nothing for
    // SAPPEND. Inserting "XY" into "ABCD" at 1 gives "AXYBCD", which C5$ cuts to "AXYBC".
    RunStatementTable(task, {
        {"SET S$, \"ABCDEF\"\nSDEL S$, 2, 2", "S$", "ABEF"},
        {"SET S$, \"ABCDEF\"\nSDEL S$, 2", "S$", "AB"},
        {"SET S$, \"ABCDEF\"\nSDEL S$", "S$", ""},
        {"SET S$, \"ABCDEF\"\nSDEL S$, 9", "S$", "ABCDEF"},
        {"SET S$, \"ABCDEF\"\nSDEL S$, 1, 5", "S$", "A"},
        {"SET S$, \"x\"\nSCOPY S$, \"ABCDEF\", 2, 3", "S$", "CDE"},
        {"SET S$, \"x\"\nSCOPY S$, \"ABCDEF\", 6", "S$", ""},
        {"SET S$, \"x\"\nSCOPY S$, \"ABCDEF\", -1", "S$", ""},
        {"SET S$, \"x\"\nSCOPY S$, \"ABCDEF\", 1, -1", "S$", "BCDEF"},
        {"SCOPY C2$, \"ABCDEF\"", "C2$", "AB"},
        {"SFIND \"ABAB\", \"B\" -> N", "N", "1"},
        {"SFIND \"ABAB\", \"B\", 0, 256, -1 -> N", "N", "3"},
        {"SFIND \"ABAB\", \"B\", 0, 3, -1 -> N", "N", "1"},
        {"SFIND \"ABAB\", \"B\", 4 -> N", "N", "-1"},
        {"SFIND \"ABAB\", \"B\", 2 -> N", "N", "3"},
        {"SFIND \"ABAB\", \"B\", 0, 1 -> N", "N", "-1"},
        {"SFIND \"ABAB\", \"B\", -1 -> N", "N", "-1"},
        {"SFIND \"ABAB\", \"\", 2 -> N", "N", "2"},
        {"SFIND \"ABAB\", \"\", 0, 256, -1 -> N", "N", "4"},
        {"SFIND \"ABAB\", \"B\", 0 N", nullptr, "Interpreter: '->' expected"},
        {"SET S$, \"ABC\"\nSINS S$, \"XY\", 1", "S$", "AXYBC"},
        {"SET S$, \"ABC\"\nSINS S$, \"XY\", 3", "S$", "ABCXY"},
        {"SET S$, \"ABC\"\nSINS S$, \"XY\", 4", "S$", "ABC"},
        {"SET S$, \"ABC\"\nSINS S$, \"XY\", -1", "S$", "ABC"},
        {"SET C5$, \"ABCD\"\nSINS C5$, \"XY\", 1", "C5$", "AXYBC"},
        {"SET S$, \"ABCD\"\nSREP S$, \"XY\", 1", "S$", "AXYD"},
        {"SET S$, \"ABCD\"\nSREP S$, \"XY\", 3", "S$", "ABCXY"},
        {"SET S$, \"ABCD\"\nSREP S$, \"XY\", 1, 1", "S$", "AXCD"},
        {"SET S$, \"ABCD\"\nSREP S$, \"XY\", 1, 0", "S$", "ABCD"},
        {"SET S$, \"ABCD\"\nSREP S$, \"XY\", 5", "S$", "ABCD"},
        {"SET C5$, \"ABCD\"\nSREP C5$, \"XYZ\", 3", "C5$", "ABCXY"},
        {"SET S$, \"ABCD\"\nSFILL S$, 42, 1, 2", "S$", "A**D"},
        {"SET C5$, \"ABCD\"\nSFILL C5$, 42, 1, 10", "C5$", "A****"},
        // Local strings have the full capacity of 255.
        {"SET @1$, \"AB\"\nSFILL @1$, 42, 2\nSET N, LEN(@1$)", "N", "255"},
        {"SET @1$, \"AB\"\nSFILL @1$, 42, 2\nSCOPY T$, @1$, 250", "T$", "*****"},
        {"SET S$, \"AB\"\nSFILL S$, 42, 5, 2", "S$", "AB"},
        {"SET S$, \"AB\"\nSFILL S$, 42, -1, 2", "S$", "AB"},
        {"SET C5$, \"AB\"\nSFILL C5$, 42, 5, 2", "C5$", "AB"},
        {"SET S$, \"AB\"\nSAPPEND S$, \"XYZ\", 1, 1", "S$", "ABY"},
        {"SET S$, \"AB\"\nSAPPEND S$, \"XYZ\", 1", "S$", "ABYZ"},
        {"SET S$, \"AB\"\nSAPPEND S$, \"XYZ\", 4", "S$", "AB"},
        {"SET S$, \"AB\"\nSAPPEND S$, \"XYZ\", 0, -1", "S$", "AB"},
        {"SET C5$, \"AB\"\nSAPPEND C5$, \"XYZW\", 0", "C5$", "ABXYZ"},
        {"SET S$, \"x\"\nSLOWER S$, \"MiXeD \xC4\"", "S$", "mixed \xE4"},
        {"SET S$, \"x\"\nSUPPER S$, \"MiXeD \xE4\"", "S$", "MIXED \xC4"},
        {"SUPPER C2$, \"abc\"", "C2$", "AB"},
        {"SDEL N", nullptr, "Interpreter: String variable expected"},
        {"SCOPY S$ \"A\"", nullptr, "Interpreter: ',' expected"},
    });
}

// SCAT reads its own target as it was before the statement: from "AB", the parts "CD", S$ and a
// formatted 5 give "ABCDAB5", although "CD" is already appended when S$ is reached.
TEST(Strings, JoiningFormattingAndNumbers)
{
    SnippetTask task(Declarations);
    // In the long SCAT row the copy from position 248 shows two of the 250 filled letters and then
    // "01234", seven characters up to the limit of 255. S2L skips leading blanks, stops at the
    // first character that does not fit and gives 0 for no number at all. Stored in one byte, 321
    // becomes 321 - 256 = 65.
    RunStatementTable(task, {
        {"SSET S$, \"%s=%d\", \"abc\", 12", "S$", "abc=12"},
        {"SSET C5$, \"%s=%d\", \"abc\", 12", "C5$", "abc=1"},
        {"SSET S$, \"%q\", 1", nullptr, "Interpreter: Illegal format option '%q'"},
        {"SET S$, \"AB\"\nSCAT S$, \"CD\", S$, {\"%d\", 5}", "S$", "ABCDAB5"},
        {"SET S$, \"AB\"\nSCAT S$", "S$", "AB"},
        {"SET C5$, \"AB\"\nSCAT C5$, \"CDEF\"", "C5$", "ABCDE"},
        // 250 characters and two texts of 10: the first is cut at 256, the
        // second (a missing variable) is not read at all.
        {"SFILL @1$, 65, 0, 250\nSCAT @1$, \"0123456789\", NOSUCH$\nSET N, LEN(@1$)", "N", "255"},
        {"SFILL @1$, 65, 0, 250\nSCAT @1$, \"0123456789\", NOSUCH$\nSCOPY S$, @1$, 248", "S$", "AA01234"},
        {"S2L N, \"$FF\"", "N", "255"},
        {"S2L N, \"0b101\"", "N", "5"},
        {"S2L N, \"0x1F\"", "N", "31"},
        {"S2L N, \" -12abc\"", "N", "-12"},
        {"S2L N, \"abc\"", "N", "0"},
        {"SET S$, \"xy\"\nS2L S$[1], \"321\"\nSET N, S$[1]", "N", "65"},
        {"S2L F@, \"1\"", nullptr, "Interpreter: Integer variable expected"},
        {"S2F F@, \"2.5\"", "F@", "2.5"},
        {"S2F F@, \"$10\"", "F@", "16"},
        {"S2F N, \"2.5\"", nullptr, "Interpreter: Floating point variable expected"},
    });
}
