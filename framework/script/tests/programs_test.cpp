// EXE and DL: scripts run as sub-programs, programs started, and calls into
// a library of our own (CALLTEST.DLL, beside this program).
#include "script_fixture.h"
#include "script.h"
#include <float.h>
#include <stdio.h>
#include <string>

// One variable a line: a plain name is an integer, @ marks a float and $ a text with its length.
// SnippetTask::Value chooses its reader by the same last character.
static const char Declarations[] =
    "N\r\nM\r\nH\r\nI\r\nF@\r\nS$ 255\r\nT$ 255\r\nOUT$ 255\r\n";

// The library's order-sensitive sum of its arguments.
static uint32_t Mixed(std::initializer_list<uint32_t> values)
{
    // Starts at 7, so no arguments give 7. The order counts: {5, 4} gives 222 * 31 + 4 = 6886, {4,
    // 5} gives 221 * 31 + 5 = 6856. Unsigned arithmetic wraps at 32 bits.
    uint32_t r = 7;
    for (uint32_t v : values) {
        r = r * 31u + v;
    }
    return r;
}

// Script integers read back signed, so the unsigned sum is turned into the same form before it is
// compared.
static std::string Signed(uint32_t value) { return std::to_string((int32_t)value); }

static const char Twenty[] = "1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20";

TEST(DllCalls, BothConventionsEveryWidth)
{
    SnippetTask task(Declarations);
    std::string sum20 = Signed(Mixed({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}));
    std::string call20 = std::string("DL \"CALLTEST.DLL\", \"Sum20\", ") + Twenty + " -> N";
    std::string ccall20 = std::string("DL \"CALLTEST.DLL\", \"CSum20\", ") + Twenty + " -> N";
    std::string sum5 = Signed(Mixed({5, 4, 3, 2, 1}));
    // Shows the wrap: 7 * 31 + 0xFFFFFFFF is 216 in 32 bits.
    std::string sum1 = Signed(Mixed({0xFFFFFFFFu}));
    // The Sum and CSum functions are called in pairs and must agree. The c_str() pointers of
    // unnamed strings hold because temporaries live until the whole call has returned.
    RunStatementTable(task, {
        {"DL \"CALLTEST.DLL\", \"Sum0\" -> N", "N", "7"},
        {"DL \"CALLTEST.DLL\", \"CSum0\" -> N", "N", "7"},
        {"DL \"CALLTEST.DLL\", \"Sum1\", -1 -> N", "N", sum1.c_str()},
        {"DL \"CALLTEST.DLL\", \"CSum1\", -1 -> N", "N", sum1.c_str()},
        {"DL \"CALLTEST.DLL\", \"Sum5\", 5, 4, 3, 2, 1 -> N", "N", sum5.c_str()},
        {"DL \"CALLTEST.DLL\", \"CSum5\", 5, 4, 3, 2, 1 -> N", "N", sum5.c_str()},
        {call20.c_str(), "N", sum20.c_str()},
        {ccall20.c_str(), "N", sum20.c_str()},
        // Fewer arguments than the function takes: the rest are 0.
        {"DL \"CALLTEST.DLL\", \"Sum5\", 5, 4 -> N", "N", Signed(Mixed({5, 4, 0, 0, 0})).c_str()},
        // A library by its handle.
        {"DL \"CALLTEST.DLL\" -> H\nDL H, \"Sum1\", 3 -> N", "N", Signed(Mixed({3})).c_str()},
    });
}

// Eight calls a pass make 40000 in all. A slip of one 4-byte argument in each would move the stack
// by 160000 bytes.
TEST(DllCalls, ManyCallsKeepTheStackBalanced)
{
    SnippetTask task(Declarations);
    std::string loop = std::string("SET M, 0\n"
                                   "FOR I, 1, 5000\n"
                                   "  DL \"CALLTEST.DLL\", \"Sum0\" -> N\n"
                                   "  DL \"CALLTEST.DLL\", \"CSum0\" -> N\n"
                                   "  DL \"CALLTEST.DLL\", \"Sum1\", I -> N\n"
                                   "  DL \"CALLTEST.DLL\", \"CSum1\", I -> N\n"
                                   "  DL \"CALLTEST.DLL\", \"Sum5\", I, 2, 3, 4, 5 -> N\n"
                                   "  DL \"CALLTEST.DLL\", \"CSum5\", I, 2, 3, 4, 5 -> N\n"
                                   "  DL \"CALLTEST.DLL\", \"Sum20\", I, ") +
                       (Twenty + 3) +
                       " -> N\n"
                       "  DL \"CALLTEST.DLL\", \"CSum20\", I, " +
                       (Twenty + 3) +
                       " -> H\n"
                       "  IF N = H\n"
                       "    SET M, M + 1\n"
                       "  ENDIF\n"
                       "NEXT";
    EXPECT_EQ(task.Run(loop), std::vector<std::string>());
    EXPECT_EQ(task.Value("M"), "5000");
    EXPECT_EQ(task.Value("N"), Signed(Mixed({5000, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18,
                                             19, 20})));
}

TEST(DllCalls, TextsFloatsAndTheControlWord)
{
    SnippetTask task(Declarations);
    // The second "xyz" call returns 120, the code of 'x', so the first call's write did not reach
    // the text the second one got. A formatted argument is a copy too: S$ keeps "q". The 20 calls
    // of Half outnumber the eight x87 registers.
    RunStatementTable(task, {
        // A string variable is written in place; a literal is a private copy.
        {"SET S$, \"abc\"\nDL \"CALLTEST.DLL\", \"WriteText\", S$ -> N", "S$", "written"},
        {"SET N, 0", "N", "0"},
        {"DL \"CALLTEST.DLL\", \"WriteText\", \"xyz\" -> N\nDL \"CALLTEST.DLL\", \"WriteText\", \"xyz\" -> N", "N",
         "120"},
        {"SET S$, \"q\"\nDL \"CALLTEST.DLL\", \"WriteText\", {\"%s!\", S$} -> N", "S$", "q"},
        // Results left on the x87 stack are dropped: the stack never fills.
        {"FOR I, 1, 20\n  DL \"CALLTEST.DLL\", \"Half\", I\nNEXT\nSET F@, 1.5 + 2.25", "F@", "3.75"},
    });
    // A mask of 0 reads the control word without changing it.
    unsigned before = _control87(0, 0);
    EXPECT_EQ(task.Run("DL \"CALLTEST.DLL\", \"SpoilControlWord\" -> N\nSET F@, 1.0 / 3"), std::vector<std::string>());
    EXPECT_EQ(_control87(0, 0), before);
    // Compared exactly, since a division left at a lower precision would differ in its last bits.
    EXPECT_EQ(task.app.Float("F@"), 1.0 / 3.0);
}

TEST(DllCalls, Errors)
{
    SnippetTask task(Declarations);
    std::string long255(255, 'x');
    std::string literals = "DL \"CALLTEST.DLL\", \"Sum20\"";
    // Eight texts of 255 are 2040 bytes, over the limit of 2000. The seven used in fits come to
    // 1792 even with a NUL each, and must pass.
    for (int i = 0; i < 8; i++) {
        literals += ", \"" + long255 + "\"";
    }
    std::string fits = "DL \"CALLTEST.DLL\", \"Sum20\"";
    for (int i = 0; i < 7; i++) {
        fits += ", \"" + long255 + "\"";
    }
    fits += " -> N\nSET M, 1";
    std::string many = std::string("SET N, 5\nDL \"CALLTEST.DLL\", \"Sum20\", ") + Twenty + ", 21 -> N";
    // A handle is named in hexadecimal: 12345 is 00003039. A missing library is an error when a
    // function is called in it, but gives 0 when DL merely opens it.
    RunStatementTable(task, {
        {"DL \"NOSUCH.DLL\", \"Sum0\" -> N", nullptr, "Error: NOSUCH.DLL: Unable to open DLL"},
        {"DL \"CALLTEST.DLL\", \"Nothing\" -> N", nullptr,
         "Error: Function 'Nothing' not found in DLL 'CALLTEST.DLL'"},
        {"SET H, 12345\nDL H, \"Sum0\" -> N", nullptr, "Error: 00003039: Unable to open DLL"},
        {"SET N, 1\nDL \"NOSUCH.DLL\" -> N", "N", "0"},
        {"DL S$[0], \"Sum0\"", nullptr, "Interpreter: Numeric variable (no string element) expected"},
        {many.c_str(), nullptr, "Error: Sum20: more than 20 arguments"},
        {literals.c_str(), nullptr, "Error: Sum20: texts exceed 2000 bytes"},
        {fits.c_str(), "M", "1"},
    });
    EXPECT_EQ(task.app.task->modal, 0);
    // Run again because the last row of the table stored a sum in N.
    task.Run(many);
    EXPECT_EQ(task.Value("N"), "5");  // nothing was called
}

TEST(DllCalls, LibrariesLoadedOnceAndFreedAtTheEnd)
{
    // A copy that no other test loads, in the application's folder.
    SnippetTask task(Declarations);
    ASSERT_TRUE(CopyFileA((ThisProgramFolder() + "CALLTEST.DLL").c_str(), task.Path("CALLTWO.DLL").c_str(), FALSE));
    // The library must not be loaded yet, or the checks below would prove nothing about this task.
    ASSERT_EQ(GetModuleHandleA("CALLTWO.DLL"), nullptr);
    EXPECT_EQ(task.Run("DL \"CALLTWO.DLL\" -> H\nDL \"CALLTWO.DLL\" -> N\nDL H, \"Sum1\", 3 -> M"),
              std::vector<std::string>());
    // GetModuleHandleA does not raise the reference count, so looking the module up does not keep
    // it loaded.
    HMODULE module = GetModuleHandleA("CALLTWO.DLL");
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(task.Value("H"), std::to_string((int32_t)(intptr_t)module));
    EXPECT_EQ(task.Value("N"), task.Value("H"));
    EXPECT_EQ(task.Value("M"), Signed(Mixed({3})));
    Task *t = task.app.task;
    ASSERT_NE(t->libraries, nullptr);
    // Two DL statements named the library, yet the task's list has one entry.
    EXPECT_EQ(t->libraries->next, nullptr);
    TesselDeleteTaskEx(t, 0);
    // The task is already deleted; with the pointer cleared, the ScriptApp destructor does not
    // delete it again.
    task.app.task = nullptr;
    EXPECT_EQ(GetModuleHandleA("CALLTWO.DLL"), nullptr);
}

// An error-class exception raised inside the foreign function ends in the
// executor's report.
TEST(DllCalls, AFaultIsReported)
{
    ScriptRun run(Lines({"SET N, 1", "DL \"CALLTEST.DLL\", \"RaiseFault\", 5 -> N", "SET N, 2"}), "N\r\n");
    ASSERT_FALSE(run.app.reports.boxes.empty());
    EXPECT_EQ(run.app.reports.boxes[0].substr(0, 37), "Fatal error: General protection fault");
    // Still 1: the faulting call stored no result, and the line that sets 2 did not run.
    EXPECT_EQ(run.app.Int("N"), 1);
}

// --- EXE -------------------------------------------------------------------------

static std::string Escaped(const std::string &path)
{
    // Script literals treat a backslash as the start of an escape, so each one in a path is
    // doubled: C:\A becomes C:\\A.
    std::string out;
    for (char c : path) {
        out += c;
        if (c == '\\') {
            out += c;
        }
    }
    return out;
}

TEST(Execute, ScriptsAsSubPrograms)
{
    // SUB.PAR copies what it sees into variables of the caller's task, because its own arguments
    // cannot be read once it has returned.
    SnippetTask task("R\r\nX\r\nSUM\r\nL3\r\nNEXT\r\nDURING$ 255\r\nDURINGC$ 255\r\nS1$ 255\r\nS2$ 255\r\n"
                     "S3$ 255\r\nAFTER$ 255\r\nAFTERC$ 255\r\n",
                     {{"SUB.PAR", Lines({"SET X, 99", ":START", "SET DURING$, PAR$", "SET DURINGC$, CALLER$",
                                         "SET SUM, @0 * 100 + @1 * 10 + @2", "SET L3, @3", "SET S1$, @0$",
                                         "SET S2$, @1$", "SET S3$, @2$", "RETURN 77"})}});
    // A full path: the drive's colon is no label.
    std::string path = Escaped(task.Path("SUB.PAR"));
    // The label is given in lower case and still finds :START.
    std::string script = "EXE \"" + path + ":start\", 1, 2, 3, \"a\", \"b\" -> R\nSET AFTER$, PAR$\n"
                         "SET AFTERC$, CALLER$\nSET NEXT, 1";
    EXPECT_EQ(task.Run(script), std::vector<std::string>());
    EXPECT_EQ(task.Value("R"), "77");
    EXPECT_EQ(task.Value("X"), "0");  // started at the label
    // Numbers and texts are counted apart: 1, 2, 3 are @0 to @2, giving 1 * 100 + 2 * 10 + 3,
    // while "a" and "b" are @0$ and @1$.
    EXPECT_EQ(task.Value("SUM"), "123");
    // An argument that was not passed reads as 0, or as an empty text in S3$.
    EXPECT_EQ(task.Value("L3"), "0");
    EXPECT_EQ(task.Value("S1$"), "a");
    EXPECT_EQ(task.Value("S2$"), "b");
    EXPECT_EQ(task.Value("S3$"), "");
    EXPECT_EQ(task.Value("DURINGC$"), "");
    char upper[MAX_PATH];
    lstrcpyA(upper, task.Path("SUB.PAR").c_str());
    CharUpperA(upper);
    EXPECT_EQ(task.Value("DURING$"), upper);
    // PAR$ names the running file, so it must be back at the snippet after the sub-program
    // returns.
    EXPECT_EQ(task.Value("AFTER$"), "SNIPPET.PAR");
    EXPECT_EQ(task.Value("AFTERC$"), "");
    // The caller goes on with its next line after RETURN.
    EXPECT_EQ(task.Value("NEXT"), "1");
}

TEST(Execute, ScriptErrors)
{
    SnippetTask task(Declarations, {{"SUB.PAR", Lines({"RETURN @0"})}});
    RunStatementTable(task, {
        {"SET N, 5\nEXE \"SUB.PAR\", 4 -> N", "N", "4"},
        {"SET N, 5\nEXE \"SUB.PAR\", NOVARIABLE -> N", nullptr, "EvalExpression: NOVARIABLE: variable not found"},
        {"SET N, 5\nEXE \"MISSING.PAR\", 4 -> N", nullptr, "Error: MISSING.PAR: File not found"},
    });
    // The missing file left the result variable as the script had set it.
    EXPECT_EQ(task.Value("N"), "5");
    // Outside the main file LOAD runs its file as EXE does.
    RunStatementTable(task, {
        {"SET N, 5\nLOAD \"SUB.PAR\", 9 -> N", "N", "9"},
    });
}

TESSEL_CHILD(WriteCommandLine)
{
    // The last word names the file to write.
    const char *line = GetCommandLineA();
    // Splits at the last space, so the path of the file to write must not contain one.
    const char *last = strrchr(line, ' ');
    FILE *file = last ? fopen(last + 1, "wb") : nullptr;
    if (!file) {
        return 1;
    }
    // fputs adds no line end, so the file equals the command line byte for byte.
    fputs(line, file);
    fclose(file);
    return 0;
}

TEST(Execute, Programs)
{
    SnippetTask task(Declarations);
    std::string out = task.Path("OUT.TXT");
    char program[MAX_PATH];
    // The program's path is expected in capitals on the command line, whereas the arguments keep
    // their case.
    lstrcpyA(program, ThisProgramPath().c_str());
    CharUpperA(program);
    std::string script = "SET OUT$, \"" + Escaped(out) + "\"\nSET N, 5\nEXE \"" + Escaped(ThisProgramPath()) +
                         "\", \"--child=WriteCommandLine %s\", OUT$ -> N";
    EXPECT_EQ(task.Run(script), std::vector<std::string>());
    EXPECT_EQ(task.Value("N"), "5");  // no result for a started program
    std::vector<uint8_t> written;
    // EXE does not wait for the program, so the file is polled for up to 600 * 100 ms, a minute. A
    // file that is still empty counts as not written yet.
    for (int i = 0; i < 600 && written.empty(); i++) {
        Sleep(100);
        written = ReadWholeFile(out);
    }
    EXPECT_EQ(std::string(written.begin(), written.end()),
              std::string(program) + " --child=WriteCommandLine " + out);

    std::vector<std::string> reports = task.Run("EXE \"NOSUCH.EXE\", \"%d\", 5");
    ASSERT_EQ(reports.size(), 1u);
    // The text between the quotes is left unchecked; the second check shows that the arguments
    // were formatted before the report.
    EXPECT_EQ(reports[0].substr(0, 8), "Error: '");
    EXPECT_NE(reports[0].find("' executing NOSUCH.EXE 5"), std::string::npos) << reports[0];
}
