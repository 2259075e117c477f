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

struct WindowSearch {
    DWORD process;
    HWND window;
};

static BOOL CALLBACK FindPageOne(HWND window, LPARAM param)
{
    WindowSearch *search = (WindowSearch *)param;
    DWORD process;
    GetWindowThreadProcessId(window, &process);
    char name[64];
    if (process == search->process && IsWindowVisible(window) && GetClassNameA(window, name, sizeof name) &&
        strcmp(name, "xTesselWindow") == 0) {
        search->window = window;
        return FALSE;
    }
    return TRUE;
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
    WindowSearch search = {process.dwProcessId, nullptr};
    for (int i = 0; i < 500 && !search.window; i++) {
        Sleep(20);
        EnumWindows(FindPageOne, (LPARAM)&search);
    }
    ASSERT_NE(search.window, nullptr);
    PostMessageA(search.window, WM_CLOSE, 0, 0);
    DWORD code = 255;
    if (WaitForSingleObject(process.hProcess, 30000) == WAIT_OBJECT_0) {
        GetExitCodeProcess(process.hProcess, &code);
    } else {
        TerminateProcess(process.hProcess, 255);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    EXPECT_EQ(code, 0u);
}
