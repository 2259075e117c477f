// The task interface, start-up settings and the variable store.
#include "script_fixture.h"
#include <string.h>

// Checks a task from start-up to deletion: the variables it declares, the system values it fills
// in, the lines its executor skips and the results its interface returns. ScriptRun serves tests
// that need one finished run of MAIN.PAR, while ScriptApp is used directly where the test controls
// start-up, events or single files. Start-up settings cannot be varied inside this process, so the
// last test runs copies of the program and reads the outcome from their exit codes.
TEST(Variables, DeclarationFile)
{
    ScriptRun run("", Lines({"S$", "T$ 0", "LONGNAME$ 300", "D@ 17", "EVENT", "N   a comment", "N", "lower"}));
    ASSERT_NE(run.app.task, nullptr);
    const std::string longText(300, 'x');
    struct Case {
        const char *name;
        size_t capacity;
    };
    // Each variable is given 300 characters, so the length read back is its real capacity. No size
    // and a size of 0 both give 247, a request for 300 is held to 240, and CDPATH$ keeps 3.
    for (const Case &c : {Case{"S$", 247}, Case{"T$", 247}, Case{"LONGNAME$", 240}, Case{"CDPATH$", 3}}) {
        TesselSetString(run.app.task, c.name, longText.c_str());
        EXPECT_EQ(run.app.Text(c.name).size(), c.capacity) << c.name;
    }
    TesselSetFloat(run.app.task, "D@", 2.75);
    EXPECT_EQ(run.app.Float("D@"), 2.75);
    EXPECT_NE(TesselFindVarNoErr(run.app.task, "LOWER"), nullptr);
    EXPECT_EQ(TesselFindVarNoErr(run.app.task, "event"), nullptr);  // names are upper case
    // One box in all: declaring N twice, adding a comment after a name or looking up a missing
    // name with TesselFindVarNoErr reports nothing.
    const std::vector<std::string> expected = {"EVENT: redefined system variable"};
    EXPECT_EQ(run.app.reports.boxes, expected);
}

TEST(Variables, SystemValues)
{
    ScriptRun run("");
    ASSERT_NE(run.app.task, nullptr);
    EXPECT_EQ(run.app.Int("PAGE"), 1);
    EXPECT_EQ(run.app.Int("EV_XSAMPLE"), 17);
    EXPECT_EQ(run.app.Int("VIDEOLEN"), -1);
    EXPECT_EQ(run.app.Int("FRAMESYNC"), 1);
    // Script integers have 32 bits, so the predefined key handle is compared after the same
    // narrowing.
    EXPECT_EQ(run.app.Int("HKEY_LOCAL_MACHINE"), (int32_t)(intptr_t)HKEY_LOCAL_MACHINE);
    EXPECT_EQ(run.app.Int("VFW"), 1);
    EXPECT_EQ(run.app.Int("FILTER"), '\\');
    EXPECT_DOUBLE_EQ(run.app.Float("PI@"), 3.141592653589793);
    EXPECT_EQ(run.app.Int("SCREENCX"), GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(run.app.Text("PROGDIR$"), "C:\\");
    EXPECT_EQ(run.app.Text("MYPATH$"), run.app.Folder());
    EXPECT_EQ(run.app.Text("MYNAME$"), ThisProgramPath());
    EXPECT_EQ(run.app.Text("CDPATH$"), TestCdPresent() ? TestCdRoot() : "");
    std::string temp = run.app.Text("TEMPDIR$");
    // Together with the next check this demands exactly one backslash at the end.
    EXPECT_EQ(temp.back(), '\\');
    EXPECT_NE(temp[temp.size() - 2], '\\');
    EXPECT_EQ(run.app.Text("PAR$"), "PAR\\MAIN.PAR");
}

TEST(Executor, SkippedLinesAndNoOps)
{
    // The block words at the top stand outside any block and must do nothing. VN$ holds "count" in
    // lower case, yet the bracketed name reaches COUNT. RETURN ends the script with A + 4 = 5
    // before the last SET, so A stays 1.
    ScriptRun run(Lines({
        "   ; a comment after blanks",
        "/ a slash line",
        "\t;tab and semicolon: an empty word",
        "ENDIF",
        "ENDE",
        "DEFAULT",
        "CASE 3",
        "DATA 1, 2",
        "123 starts with a digit",
        "_X starts with an underscore",
        "IF 1",
        "  SET A, 1",
        "END",
        "SET VN$, \"count\"",
        "SET [VN$], 5",  // the variable named by VN$
        "RETURN A + 4",
        "SET A, 2",
    }), Lines({"A", "VN$", "COUNT"}));
    EXPECT_EQ(run.app.Int("A"), 1);
    EXPECT_EQ(run.app.Int("COUNT"), 5);
    EXPECT_TRUE(run.app.reports.boxes.empty());
    // ScriptRun has already run the script once; this second run sets A to 1 again and so returns
    // the same 5.
    EXPECT_EQ(run.app.Event(), 5);
}

static int32_t TESSEL_API TakeKeys(TesselEvent *event)
{
    // Returning 0x7FFFFFFF leaves the event to the scripts; any other value, here 99 for a key
    // press, becomes the result of the event.
    return event->event == EV_KEYDN ? 99 : 0x7FFFFFFF;
}

TEST(TaskInterface, EventsUserProcAndResults)
{
    ScriptApp app({{"PAR\\GLOBAL.PAR", Lines({"SET G, G + 1", "RETURN 2"})},
                   {"PAR\\MAIN.PAR", Lines({"SET M, EVENT", "RETURN 1"})},
                   {"PAR\\INIT.PAR", Lines({"SET I, 7"})},
                   {"DATA\\VAR.INF", Lines({"G", "M", "I"})}});
    Task *task = app.Start();
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(app.Int("I"), 7);  // the initial script ran once
    // The timer event answers with the 1 of MAIN.PAR alone, while closing below gives 2 | 1 = 3.
    EXPECT_EQ(app.Event(EV_TIMER), 1);
    EXPECT_EQ(app.Int("M"), EV_TIMER);
    EXPECT_EQ(app.Event(EV_CLOSE), 3);  // global and main results or'ed
    EXPECT_EQ(TesselSetUserProc(task, TakeKeys), nullptr);
    EXPECT_EQ(app.Event(EV_KEYDN), 99);
    // G goes up with each run of GLOBAL.PAR, so this total pins down how many runs the events so
    // far have caused.
    EXPECT_EQ(app.Int("G"), 2);
    EXPECT_EQ(app.Event(EV_MMOVE), 1);

    // A loaded script can be run without an event, and its RETURN value comes back directly. The
    // caller frees it.
    Par *par = TesselLoadPar(task, "PAR\\MAIN.PAR", 0);
    ASSERT_NE(par, nullptr);
    EXPECT_EQ(TesselInterpreter(par, 2), 1);
    TesselFreePar(par);
    EXPECT_EQ(TesselLoadPar(task, "PAR\\NONE.PAR", 0), nullptr);
    Par *empty = TesselCreateEmptyPar(task);
    EXPECT_EQ(TesselInterpreter(empty, 1), 0);
    TesselFreePar(empty);

    EXPECT_EQ(TesselFindVar(task, "MISSING"), nullptr);
    const std::vector<std::string> expected = {"MISSING: variable not found"};
    EXPECT_EQ(app.reports.boxes, expected);
    EXPECT_STREQ(TesselGetProfile(task), TesselGetProfile(nullptr));

    EXPECT_EQ(TesselDeleteTaskEx(task, 0), 1);
    // The fixture must not keep a pointer to a deleted task. The local copy stays, to try the
    // calls below with a handle that is no longer valid.
    app.task = nullptr;
    EXPECT_EQ(TesselSendEvent(task, EV_INIT), 0);  // a deleted task
    EXPECT_EQ(TesselDeleteTask(task), 0);
    EXPECT_EQ(TesselGetVal(task, "PAGE"), 0);
}

TEST(TaskInterface, StartUpEndsOnMissingFiles)
{
    ScriptApp app({{"PAR\\INIT.PAR", Lines({"SET CENTER, 1", "STOP"})}});
    // ScriptApp creates an empty VAR.INF when none is given, so it has to be removed again. The
    // relative path works because the application's folder is the current one.
    DeleteFileA("DATA\\VAR.INF");
    EXPECT_EQ(app.Start(), nullptr);
    const std::vector<std::string> expected = {"DATA\\VAR.INF: File not found"};
    EXPECT_EQ(app.reports.framework, expected);
    MSG quit;
    // PM_REMOVE takes the quit message out of this thread's queue, where a later message loop
    // would otherwise find it.
    ASSERT_TRUE(PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(quit.wParam, 3u);
}

TEST(TaskInterface, ExecuteRunsOneFile)
{
    ScriptApp app({{"RUN.PAR", Lines({"SET CENTER, 1"})},
                   {"STOPS.PAR", Lines({"STOP"})},
                   {"FAILS.PAR", Lines({"QUERY", "SET CENTER, 2"})}});
    // No Start is needed here. The result is 1 when the file runs to its end and 0 when STOP or a
    // report ends it.
    EXPECT_EQ(TesselExecute("RUN", 0), 1);        // ".par" appended
    EXPECT_EQ(TesselExecute("STOPS.PAR", 0), 0);
    EXPECT_EQ(TesselExecute("FAILS.PAR", 0), 1);  // reported and ignored
    EXPECT_EQ(TesselExecute("FAILS.PAR", 1), 0);  // console: the report ends it
    // FAILS.PAR runs twice but leaves one box, because the console run does not show its report as
    // a box.
    const std::vector<std::string> expected = {
        "Interpreter: Unknown command 'QUERY' in file FAILS.PAR,line 1"};
    EXPECT_EQ(app.reports.boxes, expected);
}

// --- Settings, read by a copy of this program with a settings file of its own ---

TESSEL_CHILD(StartUp)
{
    ScriptApp app({{"PAR\\MAIN.PAR", Lines({"SET CENTER, _HWND(1)"})}});
    if (!app.Start()) {
        // Lies outside the range 0 to 7 that the bits below can form, so a failed start cannot
        // pass for a result.
        return 100;
    }
    app.Event();
    // The exit code carries three independent answers: 1 for the scaling report, 2 for a popup
    // window and 4 for the expected TEMPDIR$.
    int result = 0;
    for (const std::string &box : app.reports.boxes) {
        if (box.find("Incorrect setting for 'scaling' in ") == 0) {
            result |= 1;
        }
    }
    HWND window = (HWND)(intptr_t)app.Int("CENTER");
    if (IsWindow(window) && (GetWindowLongA(window, GWL_STYLE) & WS_POPUP)) {
        result |= 2;
    }
    if (app.Text("TEMPDIR$") == "C:\\windows\\temp\\") {
        result |= 4;
    }
    return result;
}

// Copies this program beside a settings file of the same base name, runs the copy as the StartUp
// child and returns its exit code.
static int RunWithSettings(const std::string &settings, const char *arguments, const char *temp)
{
    // The process id separates programs running at once, and the counter separates calls within
    // one of them.
    static int counter;
    std::string name = ThisProgramFolder() + "settings" + std::to_string(GetCurrentProcessId()) + "_" +
                       std::to_string(++counter);
    CopyFileA(ThisProgramPath().c_str(), (name + ".exe").c_str(), FALSE);
    // Binary mode keeps the CR LF pairs from Lines as they are.
    FILE *file = fopen((name + ".ini").c_str(), "wb");
    fwrite(settings.data(), 1, settings.size(), file);
    fclose(file);
    char previous[MAX_PATH] = "";
    GetEnvironmentVariableA("TEMP", previous, sizeof previous);
    // The child inherits this environment, so TEMP has to be set before the start. It is put back
    // afterwards for the tests that follow.
    SetEnvironmentVariableA("TEMP", temp);
    int code = RunProgram("\"" + name + ".exe\" --child=StartUp " + arguments);
    SetEnvironmentVariableA("TEMP", previous);
    DeleteFileA((name + ".exe").c_str());
    DeleteFileA((name + ".ini").c_str());
    return code;
}

// Both runs pass the same faulty scaling value, and only the strict one reports it. TEMP is given
// once without and once with its final backslash, and both must yield the same TEMPDIR$, hence the
// 4 in each result.
TEST(Settings, FullScreenScalingStrictAndTemp)
{
    // 7 acts as 1 (full-screen first window); "/STRICT" turns the scaling
    // report on; no declaration file for "(none)".
    EXPECT_EQ(RunWithSettings(Lines({"[startup]", "fullscreen=7", "scaling=1 2 3", "var.inf=(none)"}), "/strict",
                              "C:\\windows\\temp"),
              1 | 2 | 4);
    // 2: normal windows; without the developer library strict is off.
    EXPECT_EQ(RunWithSettings(Lines({"[startup]", "fullscreen=2", "scaling=1 2 3", "var.inf=(none)",
                                     "[warnings]", "strict=1"}), "", "C:\\windows\\temp\\"),
              4);
}
