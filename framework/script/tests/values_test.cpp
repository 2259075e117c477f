// Words to statements, arithmetic, bit and value statements, run as
// snippets in one task.
#include "script_fixture.h"

// Checks which statement a word selects and what the arithmetic, bit, array and random statements
// leave in their targets. Each test runs its rows in one task of its own, so arrays and variables
// made by one row can be read by later ones. Many rows repeat an operation on N, on F@ and on
// S$[0], since a 32-bit integer, a double and a single byte follow different rules. The random
// test steps a copy of the generator alongside the engine's.
static const char Declarations[] = "N\r\nM\r\nK\r\nF@\r\nG@\r\nS$ 255\r\nT$ 255\r\nC3$ 3\r\n";

// Every word selects its statement by the leading letters; whole-word
// prefixes take no more letters.
TEST(Dispatch, WordsSelectTheirStatements)
{
    SnippetTask task(Declarations);
    // The expected values are picked so that a neighbouring statement would give something else.
    // RORL turns 2 right by two places, which puts its single bit at the top and gives
    // -2147483648. ROLWORD and RORBYTE look at the low 16 or 8 bits alone, so 0x10000 and 0x100
    // both become 0. MODULO, ROLX and DIRX are refused, although longer forms such as ROLLING and
    // SUBTRACT are accepted.
    RunStatementTable(task, {
        {"SET N, 7\nMOD N, 4", "N", "3"},
        {"SET N, 7\nMODULO N, 4", nullptr, "Interpreter: Unknown command 'MODULO'"},
        {"SET N, 1\nROL N, 1", "N", "2"},
        {"SET N, 1\nROLL N, 2", "N", "4"},
        {"SET N, 1\nROLLING N, 3", "N", "8"},
        {"SET N, 1\nROLX N, 3", nullptr, "Interpreter: Unknown command 'ROLX'"},
        {"SET N, 2\nROR N, 1", "N", "1"},
        {"SET N, 2\nRORL N, 2", "N", "-2147483648"},
        {"SET N, 0x10000\nROLWORD N, 1", "N", "0"},
        {"SET N, 0x100\nRORBYTE N, 1", "N", "0"},
        {"SET N, 5\nSUBTRACT N, 2", "N", "3"},
        {"SET N, 5\nSUPPER T$, \"ab\"", "T$", "AB"},
        {"SET N, 5\nSGNX -3 -> N", "N", "-1"},
        {"SET N, 1\nSHLEFT N, 3", "N", "8"},
        {"SET N, 5\nINCREMENT N", "N", "6"},
        {"SET N, 5\nDECREMENT N", "N", "4"},
        {"SET N, 9\nDIVIDE N, 2", "N", "4"},
        {"SET N, 3\nMULTIPLY N, 3", "N", "9"},
        {"SET N, 3\nMINIMUM 4, 2 -> N", "N", "2"},
        {"SET N, 3\nMAXIMUM 4, 2 -> N", "N", "4"},
        {"SET N, 3\nNEGATE N", "N", "-3"},
        {"SET N, 3\nNOT N", "N", "-4"},
        {"SET N, 3\nORB N, 4", "N", "7"},
        {"SET N, 3\nXOR N, 1", "N", "2"},
        {"SET N, 6\nANDB N, 3", "N", "2"},
        {"SET N, 6\nADD N, 3", "N", "9"},
        {"SET N, 6\nABS -4 -> N", "N", "4"},
        {"VALUE NEWVALUE, 4\nSET N, NEWVALUE", "N", "4"},
        {"SSET T$, \"%d\", 4", "T$", "4"},
        {"SET T$, \"ABC\"\nSCATTER T$, \"D\"", "T$", "ABCD"},
        {"SET T$, \"ABC\"\nSDELETE T$, 1", "T$", "A"},
        {"SRE T$, 0, 0, 1", nullptr, "Interpreter: Unknown command 'SRE'"},
        {"MAL 0, 4\nMS 0, 0, 4, 65\nSREAD T$, 0, 0, 4", "T$", "AAAA"},
        {"DIR 1, \"*.NONE\" -> N", "N", "0"},
        {"DIRX 1, \"*.NONE\"", nullptr, "Interpreter: Unknown command 'DIRX'"},
        {"FILE XYZ \"a\"", nullptr, "Interpreter: Unknown command 'FILE XYZ'"},
        {"ARRAY XYZ 1", nullptr, "Interpreter: Unknown command 'ARRAY XYZ'"},
        {"ARRAYS MAKE 1, 2\nV2 1, 1, 5\nSET N, @A1[1]", "N", "5"},
        {"SET N, 0\nRANDOMIZE N, 1", "N", "0"},
        {"F2X T$, 0.5", "T$", "0.5"},
        {"L2X T$, 12", "T$", "12"},
    });
}

// A byte target is unsigned and keeps the low 8 bits of the result: 65 + 300 = 365 becomes 109,
// the letter m, and 16 * 17 = 272 becomes 16. The divisor is cut the same way, so dividing a byte
// by 256 counts as division by zero.
TEST(Arithmetic, TargetsOfEveryKind)
{
    SnippetTask task(Declarations);
    // Integers wrap at 32 bits, and division rounds toward zero: -7 by 2 gives -3, with a
    // remainder of -1 for -7 by 3. Dividing -2147483648 by -1 has no 32-bit result and is reported
    // as division by zero, whereas MOD answers 0. A double divided by 0 raises no report and
    // becomes larger than 1e300. SGN gives 1 for 0.
    RunStatementTable(task, {
        {"SET F@, 0\nAB -5 -> F@", "F@", "5"},
        {"AB -2.5 -> N", nullptr, "Interpreter: Floating point variable expected"},
        {"SET N, 0\nAB -2147483647 - 1 -> N", "N", "-2147483648"},
        {"SET S$, \"A\"\nAD S$[0], 300", "S$", "m"},
        {"SET N, 2147483647\nAD N, 1", "N", "-2147483648"},
        {"SET F@, 1.5\nAD F@, 0.25", "F@", "1.75"},
        {"SET S$, \"x\"\nSET S$[0], 200\nDIV S$[0], 7\nSET N, S$[0]", "N", "28"},
        {"SET S$, \"x\"\nDIV S$[0], 256", nullptr, "Fatal error: Division by zero"},
        {"SET N, 1\nDIV N, 0", nullptr, "Fatal error: Division by zero"},
        {"SET N, -2147483648\nDIV N, -1", nullptr, "Fatal error: Division by zero"},
        {"SET N, -7\nDIV N, 2", "N", "-3"},
        {"SET F@, 1\nDIV F@, 0\nSET N, F@ > 1e300", "N", "1"},
        {"SET N, -7\nMOD N, 3", "N", "-1"},
        {"SET F@, 7.5\nMOD F@, 2", "F@", "1.5"},
        {"SET S$, \"x\"\nSET S$[0], 200\nMOD S$[0], 7\nSET N, S$[0]", "N", "4"},
        {"SET S$, \"x\"\nMOD S$[0], 512", nullptr, "Fatal error: Division by zero"},
        {"SET N, 5\nMOD N, 0", nullptr, "Fatal error: Division by zero"},
        {"SET N, -2147483648\nMOD N, -1", "N", "0"},
        {"SET S$, \"x\"\nSET S$[0], 16\nMU S$[0], 17\nSET N, S$[0]", "N", "16"},
        {"SET N, 65536\nMU N, 65536", "N", "0"},
        {"SET F@, 1.5\nMU F@, 3", "F@", "4.5"},
        {"SET S$, \"x\"\nSET S$[0], 1\nNEG S$[0]\nSET N, S$[0]", "N", "255"},
        {"SET N, -2147483648\nNEG N", "N", "-2147483648"},
        {"SET F@, 2.5\nNEG F@", "F@", "-2.5"},
        {"SET S$, \"x\"\nSET S$[0], 0\nSUB S$[0], 1\nSET N, S$[0]", "N", "255"},
        {"SET F@, 1\nSUB F@, 0.5", "F@", "0.5"},
        {"SET N, 2147483647\nINC N", "N", "-2147483648"},
        {"SET S$, \"x\"\nSET S$[0], 0\nDEC S$[0]\nSET N, S$[0]", "N", "255"},
        {"INC F@", nullptr, "Interpreter: Integer variable expected"},
        {"SGN 0 -> N", "N", "1"},
        {"SGN -7 -> F@", "F@", "-1"},
        {"SGN 3, N", nullptr, "Interpreter: '->' expected"},
        {"MAX 3, -7, 12 -> N", "N", "12"},
        {"MI 3, -7, 12 -> N", "N", "-7"},
        {"MAX 5 -> N", "N", "5"},
        {"MAX 5, 6", nullptr, "Interpreter: '->' expected"},
    });
}

// SHR keeps the sign of an integer, so -8 becomes -4, but treats a byte as unsigned, so 200
// becomes 100. An integer shift uses the count modulo 32, which makes 33 act as 1, while shifting
// a byte left by 8 clears it.
TEST(Bits, ShiftsAndRotations)
{
    SnippetTask task(Declarations);
    // The W and B rotations drop the bits above their width: 0x181 rotated as a byte by 4 is 0x81
    // turned into 0x18, or 24. A negative count turns the other way, and 16 places on a word are a
    // full turn that leaves 0x2345, or 9029. On a byte target RORW still rotates 16 bits: 1 turned
    // right by 9 lands on bit 7, giving 128.
    RunStatementTable(task, {
        {"SET N, 5\nOR N, 2", "N", "7"},
        {"SET N, 12\nAND N, 10", "N", "8"},
        {"SET N, 12\nXO N, 10", "N", "6"},
        {"SET N, 5\nNO N, 99", "N", "-6"},
        {"SET S$, \"x\"\nSET S$[0], 0x0F\nNO S$[0]\nSET N, S$[0]", "N", "240"},
        {"SET S$, \"x\"\nSET S$[0], 0x0F\nOR S$[0], 0x1F0\nSET N, S$[0]", "N", "255"},
        {"AND F@, 1", nullptr, "Interpreter: Integer variable expected"},
        {"SET N, -8\nSHR N, 1", "N", "-4"},
        {"SET S$, \"x\"\nSET S$[0], 200\nSHR S$[0], 1\nSET N, S$[0]", "N", "100"},
        {"SET S$, \"x\"\nSET S$[0], 200\nSHL S$[0], 1\nSET N, S$[0]", "N", "144"},
        {"SET S$, \"x\"\nSET S$[0], 200\nSHL S$[0], 8\nSET N, S$[0]", "N", "0"},
        {"SET N, 1\nSHL N, 33", "N", "2"},
        {"SHL F@, 1", nullptr, "Interpreter: Integer variable expected"},
        {"SET N, -2147483647\nROL N, 1", "N", "3"},
        {"SET N, 0x18001\nROLW N, 1", "N", "3"},
        {"SET N, 0x181\nROLB N, 4", "N", "24"},
        {"SET N, 3\nROL N, -1", "N", "-2147483647"},
        {"SET N, 1\nRORW N, 1", "N", "32768"},
        {"SET N, 0x12345\nRORW N, 16", "N", "9029"},
        {"SET N, 0x102\nRORB N, 1", "N", "1"},
        {"SET S$, \"x\"\nSET S$[0], 1\nRORB S$[0], 1\nSET N, S$[0]", "N", "128"},
        {"SET S$, \"x\"\nSET S$[0], 1\nROL S$[0], 1\nSET N, S$[0]", "N", "2"},
        {"SET S$, \"x\"\nSET S$[0], 1\nRORW S$[0], 9\nSET N, S$[0]", "N", "128"},
        {"ROL F@, 1", nullptr, "Interpreter: Integer variable expected"},
    });
}

// V2 and A2 convert between the type of the array and that of each variable. Text that is no
// number reads as 0, and a text too long for its target is cut, as "twelve chars" is to "twe" in
// C3$.
TEST(Values, NumbersTextArraysAndDeclarations)
{
    SnippetTask task(Declarations);
    // The rows build on each other: array 2 is filled once and read by the rows after it. A2 fills
    // its targets from left to right, so when index 4 fails, M already holds element 3, 2.25 cut
    // to 2, which the next row checks. VA sets a variable that exists and creates one that does
    // not. ARG gives an empty text for an index outside the arguments.
    RunStatementTable(task, {
        {"F2 T$, 0.1", "T$", "0.1"},
        {"F2 T$, 1000000.0 * 1000000", "T$", "1e+12"},
        {"L2 T$, -7", "T$", "-7"},
        {"L2 C3$, 12345", "C3$", "123"},
        {"L2 N, 1", nullptr, "Interpreter: String variable expected"},
        {"ARRAY F 2, 4\nV2 2, 1, 1.5, 7, \"2.25\"\nA2 2, 1, F@, N, G@", "F@", "1.5"},
        {"SET N, 0\nA2 2, 2, N", "N", "7"},
        {"A2 2, 3, G@", "G@", "2.25"},
        {"A2 2, 0, T$", "T$", "0"},
        {"SET N, 0\nSET M, 0\nA2 2, 3, M, N", nullptr, "Error: Array 2: Illegal index 4"},
        {"SET N, M", "N", "2"},  // the target before the bad index is filled
        {"ARRAY S 3, 2\nV2 3, 0, \"twelve chars\", 12\nA2 3, 0, C3$, N", "C3$", "twe"},
        {"SET N, 0\nA2 3, 1, N", "N", "12"},
        {"SET S$, \"x\"\nV2 3, 0, \"AB\"\nA2 3, 0, S$[0]\nSET N, S$[0]", "N", "0"},
        {"A2 21, 0, N", nullptr, "Error: Invalid array: 21"},
        {"ARRAY C 4\nA2 4, 0, N", nullptr, "Error: Array 4 does not exist"},
        {"V2 4, 0, 1", nullptr, "Error: Array 4 does not exist"},
        {"V2 3, 2, 1", nullptr, "Error: Array 3: Illegal index 2"},
        {"VA TEXT$, 80, \"abc\"\nSET T$, TEXT$\nSET N, LEN(TEXT$)", "T$", "abc"},
        {"SET TEXT$, \"%s%s%s%s\", T$, T$, T$, T$\nSET T$, TEXT$", "T$", "abcabcabcabc"},
        {"VA N, 42", "N", "42"},
        {"VA FRESH@, 2.5\nSET F@, FRESH@", "F@", "2.5"},
        {"VA FRESH$\nSET T$, \"[%s]\", FRESH$", "T$", "[]"},
        {"ARG 0, T$\nSET N, LEN(T$) > 4", "N", "1"},
        {"SET T$, \"x\"\nARG ARGC, T$", "T$", ""},
        {"SET T$, \"x\"\nARG -1, T$", "T$", ""},
    });
}

// The generator of the RANDOM statement, from a known state.
static int32_t Draw(uint32_t &state)
{
    // Unsigned arithmetic wraps at 32 bits, which the generator relies on.
    state = state * 214013u + 2531011u;
    // Bits 16 to 30 form the draw, so it lies between 0 and 32767.
    return (int32_t)((state >> 16) & 0x7FFF);
}

TEST(Random, TheEnginesOwnGenerator)
{
    SnippetTask task(Declarations);
    uint32_t state = 12345;
    // The engine and the local state start from the same value and stay in step as long as each
    // RANDOM is matched by one Draw.
    TesselSetRandomState(state);
    EXPECT_TRUE(task.Run("RANDOM N, 6\nRANDOM M, -1000\nRANDOM F@\nRANDOM K, 65536").empty());
    // The declarators are evaluated from left to right, so r1 to r4 follow the order of the
    // statements in the snippet.
    int32_t r1 = Draw(state), r2 = Draw(state), r3 = Draw(state), r4 = Draw(state);
    EXPECT_EQ(task.app.Int("N"), r1 * 6 / 32768);
    // A negative range gives values from 0 down to -999, since the division rounds toward zero.
    EXPECT_EQ(task.app.Int("M"), r2 * -1000 / 32768);
    EXPECT_EQ(task.app.Float("F@"), r3 / 32768.0);
    // The factor 65536 / 32768 is exactly 2, so with this range K is always even.
    EXPECT_EQ(task.app.Int("K"), r4 * 2);

    // The state that draws 32767 next: a floating target stays below 1.
    uint32_t inverse = 214013u;  // Newton's steps double the correct low bits
    // An odd number is its own inverse modulo 8, so three bits are right at the start. The steps
    // make that 6, 12, 24 and then more than the 32 needed.
    for (int i = 0; i < 5; i++) {
        inverse *= 2u - 214013u * inverse;
    }
    // Solves the generator's equation backwards: the next state becomes 0x7FFF0000, whose bits 16
    // to 30 are all set.
    state = (0x7FFF0000u - 2531011u) * inverse;
    TesselSetRandomState(state);
    // Draw advances the local state, so the engine had to receive it first. The assertion confirms
    // the inverse before the engine is judged by it.
    ASSERT_EQ(Draw(state), 32767);
    task.Run("RANDOM F@");
    // The divisor is a power of two, so the quotient is exact and can be compared without a
    // tolerance.
    EXPECT_EQ(task.app.Float("F@"), 32767 / 32768.0);

    // Ranges over many draws.
    EXPECT_TRUE(task.Run("SET M, 0\nFOR K, 1, 500\n  RANDOM N, 6\n  IF N < 0 OR N > 5\n    SET M, 1\n  END\n"
                         "  RANDOM F@\n  IF F@ < 0 OR F@ >= 1\n    SET M, 1\n  END\n  RANDOM N, 1\n  SET M, M + N\n"
                         "NEXT")
                    .empty());
    // M collects every failure of the 500 rounds: it is set to 1 by a value out of range, and it
    // also adds each RANDOM N, 1, which can only be 0.
    EXPECT_EQ(task.app.Int("M"), 0);
}
