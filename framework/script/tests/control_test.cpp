// Blocks, loops, subroutines, files and READ/DATA, run as scripts.
#include "script_fixture.h"

static const char *const LoopDeclarations[] = {"T", "A", "B", "C", "D", "E", "F", "G", "H", "I"};

// The tail lands behind the final RETURN, so it is never executed; it can affect the run only
// through code that scans the script text for blocks.
static std::string LoopScript(const char *tail)
{
    // In the WHILE loop, I = 1, 4, 7 count in C, I = 2, 5, 8 count in D, and 3 and 6 go straight
    // to the next round. BREAK inside SWITCH leaves just the SWITCH; the BREAK with a condition
    // after ENDSWITCH ends the loop at I = 8.
    return Lines({
        "FOR I, 1, 5",
        "  SET T, T + I",
        "NEXT",
        "FOR I, 5, 1",
        "  SET A, A + 1",
        "NEXT",
        "FOR I, 1, 3, 0",
        "  SET B, B + 1",
        "NEXT",
        "SET I, 0",
        "WHILE I < 10",
        "  SET I, I + 1",
        "  SWITCH I MOD 3",
        "  CASE 0",
        "    CONTINUE",
        "  CASE 1",
        "    SET C, C + 1",
        "    BREAK",
        "  DEFAULT",
        "    SET D, D + 1",
        "  ENDSWITCH",
        "  BREAK I >= 8",
        "WEND",
        "REPEAT",
        "  SET E, E + 1",
        "UNTIL E >= 3",
        "SWITCH 42",
        "CASE 1",
        "  SET F, 1",
        "ENDSWITCH",
        "SET G, 1",
        "IF 0",
        "  SET H, 1",
        "ELSE",
        "  IF 1",
        "    SET H, 2",
        "  ENDIF",
        "ENDE",
        "RETURN",
    }) + tail;
}

// The same blocks with the jump cache and, after a stray closer that stops
// the pre-scan, with the text scanners alone.
class Loops : public testing::TestWithParam<const char *> {};

TEST_P(Loops, RunAsWritten)
{
    std::string declarations;
    for (const char *name : LoopDeclarations) {
        declarations += std::string(name) + "\r\n";
    }
    ScriptRun run(LoopScript(GetParam()), declarations);
    ASSERT_NE(run.app.task, nullptr);
    EXPECT_EQ(run.app.Int("T"), 15);
    EXPECT_EQ(run.app.Int("A"), 1);  // start above the limit: once
    EXPECT_EQ(run.app.Int("B"), 1);  // step 0: once
    EXPECT_EQ(run.app.Int("C"), 3);
    EXPECT_EQ(run.app.Int("D"), 3);
    EXPECT_EQ(run.app.Int("I"), 8);
    EXPECT_EQ(run.app.Int("E"), 3);
    // No CASE matches 42 and there is no DEFAULT, so the whole SWITCH is passed over and the run
    // goes on with SET G.
    EXPECT_EQ(run.app.Int("F"), 0);
    EXPECT_EQ(run.app.Int("G"), 1);
    EXPECT_EQ(run.app.Int("H"), 2);
    EXPECT_TRUE(run.app.reports.boxes.empty());
}
INSTANTIATE_TEST_SUITE_P(Scripts, Loops, testing::Values("", "WEND\r\n"));

TEST(Subroutines, ArgumentsLocalsAndResults)
{
    // Numbers and texts among the arguments are counted apart: after 21, "abc" is still @0$. The
    // callee's SET @1, 99 touches its own locals, so L gets the caller's 5. A name in parentheses
    // is evaluated first, and "double" finds :DOUBLE whatever the case.
    ScriptRun run(Lines({
        "SET @1, 5",
        "SET NAME$, \"double\"",
        "# DOUBLE, 21, \"abc\" -> R",
        "SET L, @1",
        "SET S$, \"x\"",
        "# GREET, \"World\" -> S$[0]",
        "J SKIP",
        "SET Z, 1",
        ":SKIP",
        "# (NAME$), 2, \"abcd\" -> Q",
        "# GLOBALSUB -> W",
        "RETURN 7",
        ":DOUBLE",
        "SET @1, 99",
        "SET LENGTH, LEN(@0$)",
        "RETURN @0 * 2",
        ":GREET",
        "SET G$, @0$",
        "RETURN 'H'",
    }), Lines({"R", "L", "Z", "Q", "W", "LENGTH", "S$", "G$", "NAME$", "QQ"}),
        {{"PAR\\GLOBAL.PAR", Lines({"RETURN 0", ":GLOBALSUB", "SET QQ, 1/0", "RETURN 4"})}});
    ASSERT_NE(run.app.task, nullptr);
    EXPECT_EQ(run.app.Int("R"), 42);
    EXPECT_EQ(run.app.Int("L"), 5);
    // DOUBLE ran twice and the second call passed "abcd", so LENGTH holds 4 and not the 3 of
    // "abc".
    EXPECT_EQ(run.app.Int("LENGTH"), 4);
    // The result 'H' is a character code stored into position 0 of "x", which gives "H".
    EXPECT_EQ(run.app.Text("S$"), "H");
    EXPECT_EQ(run.app.Text("G$"), "World");
    EXPECT_EQ(run.app.Int("Z"), 0);
    EXPECT_EQ(run.app.Int("Q"), 4);
    EXPECT_EQ(run.app.Int("W"), 4);
    // A line of the appended global file is reported as that file's line.
    const std::vector<std::string> expected = {
        "EvalExpression: Division by zero in file PAR\\GLOBAL.PAR,line 3"};
    EXPECT_EQ(run.app.reports.boxes, expected);
    // This runs the script once more, division by zero included, so the boxes have to be compared
    // before it.
    EXPECT_EQ(run.app.Event(), 7);
}

TEST(ReadData, ValuesInOrderAndRestore)
{
    ScriptRun run(Lines({
        "READ A, B@, C$",
        "READ D$",
        "RESTORE SECOND",
        "READ E",
        "READ F",
        "DATA 1, 2.5, \"three\"",
        "DATA raw text, 9",
        ":SECOND",
        "DATA 7 * 6",
    }), Lines({"A", "B@", "C$", "D$", "E", "F"}));
    ASSERT_NE(run.app.task, nullptr);
    EXPECT_EQ(run.app.Int("A"), 1);
    EXPECT_EQ(run.app.Float("B@"), 2.5);
    EXPECT_EQ(run.app.Text("C$"), "three");
    EXPECT_EQ(run.app.Text("D$"), "raw text");
    EXPECT_EQ(run.app.Int("E"), 42);
    const std::vector<std::string> expected = {
        "Interpreter: READ reached the end of the file in file PAR\\MAIN.PAR,line 5"};
    EXPECT_EQ(run.app.reports.boxes, expected);
}

TEST(Files, CallExitDoAndLoad)
{
    // CALL enters SUB.PAR at :ENTRY, so X stays 0, and EXIT returns to the line after the CALL. DO
    // "J DONE" jumps within the main file and skips SET C, 99. The doubled backslashes are meant
    // for the script, whose strings have escapes of their own.
    ScriptApp app({
        {"PAR\\MAIN.PAR", Lines({
             "SET A, A + 1",
             "IF A = 1",
             "  CALL \"PAR\\\\SUB.PAR:ENTRY\", 5, \"five\"",
             "ENDIF",
             "SET B, B + 1",
             "DO \"SET C, 3\"",
             "DO \"SET @3, @3 + 9\"",  // the generated line shares the locals
             "SET D, @3",
             "DO \"J DONE\"",
             "SET C, 99",
             ":DONE",
             "SET BACK$, PAR$",
             "IF A = 2",
             "  LOAD \"PAR\\\\OTHER.PAR\"",
             "ENDIF",
         })},
        {"PAR\\SUB.PAR", Lines({"SET X, 1", ":ENTRY", "SET P, @0", "SET P$, @0$", "SET FROM$, CALLER$",
                                "SET E, EVENT", "EXIT"})},
        {"PAR\\OTHER.PAR", Lines({"SET L, L + 1"})},
        {"DATA\\VAR.INF", Lines({"A", "B", "C", "D", "X", "P", "E", "L", "P$", "FROM$", "BACK$"})},
    });
    ASSERT_NE(app.Start(), nullptr);
    // The first run of the main file happens here and not in Start: A is 1 afterwards.
    app.Event(EV_KEYDN);
    EXPECT_EQ(app.Int("A"), 1);
    EXPECT_EQ(app.Int("B"), 1);
    EXPECT_EQ(app.Int("C"), 3);
    EXPECT_EQ(app.Int("D"), 9);
    EXPECT_EQ(app.Int("X"), 0);
    EXPECT_EQ(app.Int("P"), 5);
    EXPECT_EQ(app.Int("E"), 0);  // CALL clears EVENT
    EXPECT_EQ(app.Text("P$"), "five");
    EXPECT_EQ(app.Text("FROM$"), "PAR\\MAIN.PAR");
    EXPECT_EQ(app.Text("BACK$"), "PAR\\MAIN.PAR");
    app.Event();  // A = 2: LOAD replaces the main file
    // OTHER.PAR runs within the same event that loads it, so L is 1 already. The next event runs
    // it again and leaves A at 2.
    EXPECT_EQ(app.Int("L"), 1);
    app.Event();
    EXPECT_EQ(app.Int("L"), 2);
    EXPECT_EQ(app.Int("A"), 2);
    EXPECT_TRUE(app.reports.boxes.empty());
}

TEST(Files, CallAMemoryBlock)
{
    ScriptApp app({
        {"PAR\\MAIN.PAR", Lines({"CALL *H, 6"})},
        {"BLOCK.PAR", "SET FROM$, PAR$\r\nSET N, @0 * 7"},  // no final line feed
        {"DATA\\VAR.INF", Lines({"H", "N", "FROM$"})},
    });
    ASSERT_NE(app.Start(), nullptr);
    MemoryBlock *block = CreateMemoryBlock("BLOCK.PAR", 0);
    ASSERT_NE(block, nullptr);
    // The script addresses the block by number, so the handle travels through a 32-bit integer
    // variable, and CALL *H turns it back into a block.
    TesselSetVal(app.task, "H", (int32_t)(intptr_t)block);
    app.Event(EV_KEYDN);
    EXPECT_EQ(app.Int("N"), 42);
    EXPECT_EQ(app.Text("FROM$"), "BLOCK.PAR");
    EXPECT_TRUE(app.reports.boxes.empty());
    // The block holds the script text that CALL runs, so it is freed after the event.
    FreeMemoryBlock(block);

    // BAD was never set and is 0; the handle is refused with a report.
    ScriptRun run(Lines({"CALL *BAD"}), Lines({"BAD"}));
    const std::vector<std::string> expected = {
        "Error: 00000000: invalid memory block handle in file PAR\\MAIN.PAR,line 1"};
    EXPECT_EQ(run.app.reports.boxes, expected);
}
