// Script errors as the user sees them, and the answers to the report.
#include "script_fixture.h"

TEST(Reports, StatementErrors)
{
    struct Case {
        const char *line;
        const char *report;
    };
    // An unknown command is quoted up to 19 characters: the 25 letters of the second case are cut
    // after S.
    const Case cases[] = {
        {"FOO", "Interpreter: Unknown command 'FOO'"},
        {"QBCDEFGHIJKLMNOPQRSTUVWXY", "Interpreter: Unknown command 'QBCDEFGHIJKLMNOPQRS'"},
        {"IF 0", "Interpreter: 'IF' without 'END'"},
        {"FOR N, 1, 2", "Interpreter: 'FOR' without 'NEXT'"},
        {"SWITCH 1", "Interpreter: 'SWITCH' without 'ENDSWITCH'"},
        {"WEND", "Interpreter: 'WEND' without 'WHILE'"},
        {"BREAK", "Interpreter: misplaced 'BREAK'"},
        {"J NOWHERE", "Interpreter: NOWHERE: label not found"},
        {"SET X, 1", "Interpreter: X: variable not found"},
        {"SET N 1", "Interpreter: ',' expected"},
        {"SET S$, \"%q\"", "Interpreter: Illegal format option '%q'"},
        {"SET S$, \"%lf\", 1", "Interpreter: Illegal format option '%lf'"},
        {"SET S$[300], 1", "Error: String index out of range"},
        {"SET N, @X", "EvalExpression: Illegal local variable"},
        {"READ N", "Interpreter: READ reached the end of the file"},
        {"CALL \"NONE.PAR\"", "Error: NONE.PAR: File not found"},
    };
    for (const Case &c : cases) {
        // A new application for each case, so neither variables nor reports carry over to the
        // next.
        ScriptRun run(c.line, Lines({"N", "S$ 10"}));
        ASSERT_FALSE(run.app.reports.boxes.empty()) << c.line;
        EXPECT_EQ(run.app.reports.boxes[0], std::string(c.report) + " in file PAR\\MAIN.PAR,line 1") << c.line;
    }
}

TEST(Reports, FormattedTextAndLiterals)
{
    // %5.2f pads 3.14 to five places.
    ScriptRun run(Lines({
        "SET S$, \"%5.2f|%s|%ld|%x|%%\", 3.14159, \"ab\", -7, 255",
        "SET T$, \"A~B^C\\n\\65\"",
        "SET U$, {\"%03d\", 7}",
    }), Lines({"S$", "T$", "U$"}));
    EXPECT_EQ(run.app.Text("S$"), " 3.14|ab|-7|ff|%");
    // ~ becomes character 2 and ^ character 1. The numeric escape takes one digit, so \65 is
    // character 6 and then "5". The "5" is a literal of its own because C++ would read \65 as a
    // single octal character.
    EXPECT_EQ(run.app.Text("T$"), std::string("A\2B\1C\n\6") + "5");
    EXPECT_EQ(run.app.Text("U$"), "007");
    EXPECT_TRUE(run.app.reports.boxes.empty());
}

// The box procedure gets no context argument, so the task and the number of calls are kept in
// statics that the test resets.
static Task *RetryTask;
static int RetryCalls;

// First report: mend the cause and retry; second: abort.
static int TESSEL_API FixThenAbort(const char *text, const char *, UINT)
{
    CurrentReports->boxes.push_back(text);
    if (RetryCalls++ == 0) {
        // D starts at 0 and makes 10 / D fail; with 2 the repeated line gives 5.
        TesselSetVal(RetryTask, "D", 2);
        return IDRETRY;
    }
    return IDABORT;
}

TEST(Reports, RetryRunsTheLineAgainAndAbortEndsTheScript)
{
    ScriptApp app({{"PAR\\MAIN.PAR", Lines({"SET R, 10 / D", "SET AFTER, 1", "SET S, 1 / 0", "SET LAST, 1"})},
                   {"DATA\\VAR.INF", Lines({"R", "D", "AFTER", "S", "LAST"})}});
    ASSERT_NE(app.Start(), nullptr);
    RetryTask = app.task;
    RetryCalls = 0;
    // Replaces the procedure installed by app.reports, whose destructor later restores the one
    // from before both.
    TesselSetBoxProc(FixThenAbort);
    app.Event();
    EXPECT_EQ(app.Int("R"), 5);
    EXPECT_EQ(app.Int("AFTER"), 1);
    // The abort at 1 / 0 ended the script before this line.
    EXPECT_EQ(app.Int("LAST"), 0);
    EXPECT_EQ(app.reports.boxes.size(), 2u);
}
