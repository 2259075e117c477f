// parhost runs the sample application as a program of its own.
#include "tessel_test.h"
#include <string>

namespace {

// parhost, the kernel and the sample application in a folder of their own
// (the library file lives beside the kernel).
struct Stage {
    Stage()
    {
        std::string bin = ThisProgramFolder();
        CopyFileA((bin + "parhost.exe").c_str(), folder.File("parhost.exe").c_str(), FALSE);
        CopyTree(bin, folder.Path(), "*.dll");
        CopyTree(bin + "parhost-demo\\", folder.Path());
    }
    std::string Command() const { return "\"" + folder.File("parhost.exe") + "\""; }
    ScratchFolder folder;
};

const char DemoReport[] =
    "Interpreter: RESULT 122 10 120 240 TEN TESSEL!!!! 3: label not found in file PAR\\MAIN.PAR,line 30";

}  // namespace

TEST(Parhost, RunsTheSampleApplication)
{
    Stage stage;
    BoxAnswerer boxes({IDABORT}, true);
    EXPECT_EQ(RunProgram(stage.Command(), stage.folder.Path().c_str()), 3);  // Abort: the scripts end
    std::vector<SeenBox> seen = boxes.Seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].caption, "Tessel Demo");
    EXPECT_EQ(seen[0].text, DemoReport);
}

TEST(Parhost, DeveloperLibraryAddsTheLineToReports)
{
    // Any library named IXA32 switches the developer settings on.
    Stage stage;
    CopyFileA(stage.folder.File("libwinpthread-1.dll").c_str(), stage.folder.File("IXA32.dll").c_str(), FALSE);
    BoxAnswerer boxes({IDABORT}, true);
    EXPECT_EQ(RunProgram(stage.Command(), stage.folder.Path().c_str()), 3);
    std::vector<SeenBox> seen = boxes.Seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, std::string(DemoReport) + "\nCurrent line=# (RESULT$)");
}

TEST(Parhost, MissingGlobalFileEndsStartUp)
{
    Stage stage;
    DeleteFileA(stage.folder.File("PAR\\GLOBAL.PAR").c_str());
    BoxAnswerer boxes({IDOK}, true);
    EXPECT_EQ(RunProgram(stage.Command(), stage.folder.Path().c_str()), 3);
    std::vector<SeenBox> seen = boxes.Seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, "PAR\\GLOBAL.PAR: File not found");
}

TEST(Parhost, ClosingTheWindowEndsWithTheQuitCode)
{
    Stage stage;
    stage.folder.Write("PAR\\MAIN.PAR", "RETURN 0\r\n");
    STARTUPINFOA startup = {sizeof startup};
    PROCESS_INFORMATION process = {};
    std::string command = stage.Command();
    ASSERT_TRUE(CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr,
                               stage.folder.Path().c_str(), &startup, &process));
    // A loaded machine that emulates 32-bit code takes its time to start
    // a program: the window is waited for, not timed.
    HWND window = nullptr;
    WaitFor([&] { return (window = FindProcessWindow(process.dwProcessId, nullptr, "xTesselWindow")) != nullptr; },
            120000, 50);
    EXPECT_NE(window, nullptr);
    if (window) PostMessageA(window, WM_CLOSE, 0, 0);
    DWORD code = 255;
    if (window && WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0) {
        GetExitCodeProcess(process.hProcess, &code);
    } else {
        TerminateProcess(process.hProcess, 255);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    EXPECT_EQ(code, 0u);
}

// Quit as an application does it: a DL call posts WM_CLOSE to page 1's
// window; EV_CLOSE writes its log and lets the window go.
TEST(ParhostQuit, ThroughADllCall)
{
    Stage stage;
    stage.folder.Write("PAR\\MAIN.PAR", "IF EVENT = EV_INIT\r\n"
                                        "  DL \"USER32.DLL\", \"PostMessageA\", _HWND(1), 16, 0, 0 -> COUNT\r\n"
                                        "  RETURN 0\r\n"
                                        "END\r\n"
                                        "IF EVENT = EV_CLOSE\r\n"
                                        "  ARRAY S 1, 1\r\n"
                                        "  SSET NAME$, \"closed after %d\", COUNT\r\n"
                                        "  V2 1, 0, NAME$\r\n"
                                        "  AS \"CLOSE.LOG\", 1, 0, 1\r\n"
                                        "  RETURN 0\r\n"
                                        "END\r\n"
                                        "RETURN 0\r\n");
    BoxAnswerer boxes({IDABORT}, true);
    EXPECT_EQ(RunProgram(stage.Command(), stage.folder.Path().c_str()), 0);
    std::vector<SeenBox> seen = boxes.Seen();
    EXPECT_TRUE(seen.empty()) << seen[0].text;
    std::vector<uint8_t> log = ReadWholeFile(stage.folder.File("CLOSE.LOG"));
    EXPECT_EQ(std::string(log.begin(), log.end()).substr(0, 14), "closed after 1");
}
