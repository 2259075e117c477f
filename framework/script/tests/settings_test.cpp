// INI, WI, GROUP, TR and CP, read back through the system's own registry
// and profile calls and a stand-in Program Manager.
#include "script_fixture.h"
#include "script.h"
#include <stdio.h>

// Checks each settings statement from two sides: a snippet writes and reads a value in script, and
// then the test asks Windows for the same value. Each test opens a SnippetTask of its own on these
// declarations, but the registry key and the PROGCALL.INI file lie outside it. The two INI tests
// share those names, so both clear them before running a row. The task flags registry, trace and
// console are set directly on the Task before the snippet that depends on them.
static const char Declarations[] = "N\r\nM\r\nS$ 255\r\nT$ 255\r\nC4$ 4\r\n";

// A profile name without a folder is looked up by Windows in this folder, so this is the path to
// delete or test when a snippet says just "PROGCALL.INI".
static std::string WindowsFile(const char *name)
{
    char folder[MAX_PATH];
    GetWindowsDirectoryA(folder, sizeof folder);
    return std::string(folder) + "\\" + name;
}

// RegDeleteKeyA refuses a key that still has subkeys, so "Opts" has to go before its parent. The
// results are ignored because the key may not exist yet.
static void DeleteTesselKey(const char *file)
{
    RegDeleteKeyA(HKEY_CURRENT_USER, (std::string("Software\\Tessel\\") + file + "\\Opts").c_str());
    RegDeleteKeyA(HKEY_CURRENT_USER, (std::string("Software\\Tessel\\") + file).c_str());
}

TEST(Settings, RegistryWhenAllowed)
{
    SnippetTask task(Declarations);
    // The flag has to be set before the first INI statement, since it decides between registry and
    // file.
    task.app.task->registry = 1;
    DeleteTesselKey("PROGCALL.INI");
    // With the old file gone, its absence at the end of the test shows that the bare name went to
    // the registry alone.
    DeleteFileA(WindowsFile("PROGCALL.INI").c_str());
    // The order of rows matters: the first two store Level and Name, which the later rows read. A
    // SET before a read of a missing entry makes -1 or the empty text distinguishable from a
    // target left untouched. C4$ holds four characters, so "5% of all" arrives as "5% o".
    RunStatementTable(task, {
        {"INI IS \"PROGCALL.INI\", \"Opts\", \"Level\", 42\nINI IG \"PROGCALL.INI\", \"Opts\", \"Level\" -> N", "N",
         "42"},
        {"INI SS \"PROGCALL.INI\", \"Opts\", \"Name\", \"%d%% of %s\", 5, \"all\"\n"
         "INI SG \"PROGCALL.INI\", \"Opts\", \"Name\" -> S$",
         "S$", "5% of all"},
        {"SET N, 0\nINI IG \"PROGCALL.INI\", \"Opts\", \"Missing\" -> N", "N", "-1"},
        {"SET S$, \"x\"\nINI SG \"PROGCALL.INI\", \"Opts\", \"Missing\" -> S$", "S$", ""},
        // A text is no integer, an integer no text.
        {"INI IG \"PROGCALL.INI\", \"Opts\", \"Name\" -> N", "N", "-1"},
        {"INI SG \"PROGCALL.INI\", \"Opts\", \"Level\" -> S$", "S$", ""},
        {"INI SG \"PROGCALL.INI\", \"Opts\", \"Name\" -> C4$", "C4$", "5% o"},
        {"INI SG \"PROGCALL.INI\", \"Opts\", \"Name\" -> N", nullptr, "Interpreter: String variable expected"},
    });
    HKEY key;
    // Stops the test on failure, because the queries below need an open key.
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Tessel\\PROGCALL.INI\\Opts", 0, KEY_READ, &key),
              ERROR_SUCCESS);
    DWORD type = 0, value = 0, size = sizeof value;
    EXPECT_EQ(RegQueryValueExA(key, "Level", nullptr, &type, (BYTE *)&value, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, (DWORD)REG_DWORD);
    EXPECT_EQ(value, 42u);
    char text[64] = "";
    // The query for Level has overwritten size with the length of its data, so it must hold the
    // buffer's size again before the text is read.
    size = sizeof text;
    EXPECT_EQ(RegQueryValueExA(key, "Name", nullptr, &type, (BYTE *)text, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, (DWORD)REG_SZ);
    EXPECT_STREQ(text, "5% of all");
    RegCloseKey(key);
    EXPECT_EQ(GetFileAttributesA(WindowsFile("PROGCALL.INI").c_str()), INVALID_FILE_ATTRIBUTES);

    // A name with a folder always uses the file itself.
    std::string file = task.Path("APP.INI");
    // A script string reads a doubled backslash as one, so each backslash of the path is doubled
    // before it is put between quotes.
    std::string escaped;
    for (char c : file) {
        escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
    }
    // StatementCase keeps just a pointer, and the joined string behind c_str() lives until the end
    // of this statement. The row therefore has to be built inside the call and not in a variable
    // declared earlier.
    RunStatementTable(task, {
        {("INI IS \"" + escaped + "\", \"Opts\", \"Level\", -7\nINI IG \"" + escaped +
          "\", \"Opts\", \"Level\" -> N").c_str(),
         "N", "-7"},
    });
    // The function returns an unsigned number, so the stored -7 comes back as its 32-bit pattern.
    EXPECT_EQ(GetPrivateProfileIntA("Opts", "Level", 0, file.c_str()), (UINT)-7);
    DeleteTesselKey("PROGCALL.INI");
}

TEST(Settings, FilesWhenTheRegistryIsOff)
{
    SnippetTask task(Declarations);
    task.app.task->registry = 0;
    DeleteTesselKey("PROGCALL.INI");
    std::string file = WindowsFile("PROGCALL.INI");
    DeleteFileA(file.c_str());
    RunStatementTable(task, {
        {"INI IS \"PROGCALL.INI\", \"Opts\", \"Level\", 42\nINI IG \"PROGCALL.INI\", \"Opts\", \"Level\" -> N", "N",
         "42"},
        {"INI SS \"PROGCALL.INI\", \"Opts\", \"Name\", \"100%%\"\nINI SG \"PROGCALL.INI\", \"Opts\", \"Name\" -> S$",
         "S$", "100%"},
        {"SET N, 0\nINI IG \"PROGCALL.INI\", \"Opts\", \"Missing\" -> N", "N", "-1"},
        {"SET S$, \"x\"\nINI SG \"PROGCALL.INI\", \"Opts\", \"Missing\" -> S$", "S$", ""},
    });
    char text[64] = "";
    // The bare name makes Windows look in its own folder, the same place that WindowsFile names.
    GetPrivateProfileStringA("Opts", "Name", "", text, sizeof text, "PROGCALL.INI");
    EXPECT_STREQ(text, "100%");
    EXPECT_EQ(GetPrivateProfileIntA("Opts", "Level", 0, "PROGCALL.INI"), 42u);
    HKEY key;
    // The key was deleted at the start, so finding it now would mean that a statement wrote to the
    // registry despite the flag.
    EXPECT_NE(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Tessel\\PROGCALL.INI\\Opts", 0, KEY_READ, &key),
              ERROR_SUCCESS);
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, "PROGCALL.INI");  // flush the profile cache
    DeleteFileA(file.c_str());
}

TEST(Settings, WinIniEntries)
{
    // These entries go to the user's real WIN.INI settings, under a section name used by this test
    // alone.
    WriteProfileStringA("ProgcallTest", "Count", "17");
    WriteProfileStringA("ProgcallTest", "Name", "seventeen");
    SnippetTask task(Declarations);
    RunStatementTable(task, {
        {"WI I \"ProgcallTest\", \"Count\" -> N", "N", "17"},
        {"WI S \"ProgcallTest\", \"Name\" -> S$", "S$", "seventeen"},
        {"WI S \"ProgcallTest\", \"Name\" -> C4$", "C4$", "seve"},
        {"WI I \"ProgcallTest\", \"Missing\" -> N", "N", "-1"},
        {"SET S$, \"x\"\nWI S \"ProgcallTest\", \"Missing\" -> S$", "S$", ""},
    });
    // A null key name removes the whole section, including both entries written above.
    WriteProfileStringA("ProgcallTest", nullptr, nullptr);
}

TEST(Settings, ProgramManagerGroups)
{
    ProgmanStandIn server;
    SnippetTask task(Declarations);
    // Long and one-letter forms of the same subcommand are mixed here, such as CREATE and C, or
    // ADD and A. An empty vector means that none of the eight lines showed a report.
    EXPECT_EQ(task.Run("GROUP CREATE \"Games\"\n"
                       "GROUP C \"Games\", \"GAMES.GRP\"\n"
                       "GROUP ADD \"C:\\\\ORVEL\\\\ORVEL.EXE\", \"Orvel\"\n"
                       "GROUP A \"C:\\\\ORVEL\\\\ORVEL.EXE\", \"Orvel\", \"C:\\\\ORVEL\\\\ORVEL.ICO\", 2\n"
                       "GROUP DELETE \"Orvel\"\n"
                       "GROUP KILL \"Games (old)\"\n"
                       "GROUP RELOAD \"Games\"\n"
                       "GROUP SHOW \"Games\""),
              std::vector<std::string>());
    // Eight statements give nine commands, because GROUP SHOW sends ShowGroup twice, first with 2
    // and then with 1. The name with parentheses is sent in quotes, while plain names go without
    // them.
    std::vector<std::string> expected = {
        "[CreateGroup(Games)]",
        "[CreateGroup(Games,GAMES.GRP)]",
        "[AddItem(C:\\ORVEL\\ORVEL.EXE,Orvel)]",
        "[AddItem(C:\\ORVEL\\ORVEL.EXE,Orvel,C:\\ORVEL\\ORVEL.ICO,2)]",
        "[DeleteItem(Orvel)]",
        "[DeleteGroup(\"Games (old)\")]",
        "[ReloadGroup(Games)]",
        "[ShowGroup(Games,2)]",
        "[ShowGroup(Games,1)]",
    };
    EXPECT_EQ(server.Commands(), expected);
    // Refused commands raise nothing.
    server.accept = false;
    EXPECT_EQ(task.Run("GROUP RELOAD \"Games\""), std::vector<std::string>());
    // An unknown subcommand is reported even while the server refuses commands, so the two kinds
    // of failure stay distinct.
    EXPECT_EQ(task.Run("GROUP XYZ \"Games\""), std::vector<std::string>{"Interpreter: Unknown command 'GROUP XYZ'"});
}

TEST(Settings, TraceLevelAndConsoleText)
{
    SnippetTask task(Declarations);
    Task *t = task.app.task;
    // The expectations for TR hold for a task whose ixa32 is null: TR 2 is accepted without a
    // report, yet trace stays 0.
    ASSERT_EQ(t->ixa32, nullptr);
    t->trace = 0;
    EXPECT_EQ(task.Run("TR 2"), std::vector<std::string>());
    EXPECT_EQ(t->trace, 0);
    EXPECT_EQ(task.Run("LOG 0"), std::vector<std::string>());
    EXPECT_EQ(t->logoMode, 0);

    // With the console flag CP writes the text unchanged to standard output.
    std::string path = task.Path("OUT.TXT");
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // The old handle is kept so that standard output can be put back before the file is closed;
    // otherwise it would refer to a closed handle.
    HANDLE previous = GetStdHandle(STD_OUTPUT_HANDLE);
    SetStdHandle(STD_OUTPUT_HANDLE, file);
    t->console = 1;
    // SET formats "5%%s" to "5%s", and CP then passes it through "%s", so the percent sign in the
    // value must not be formatted again.
    std::vector<std::string> reports = task.Run("SET N, 7\nSET S$, \"5%%s\"\nCP \"100%% at %d;\", N\nCP \"%s\", S$");
    t->console = 0;
    SetStdHandle(STD_OUTPUT_HANDLE, previous);
    CloseHandle(file);
    EXPECT_EQ(reports, std::vector<std::string>());
    // Read after CloseHandle. The two CP texts follow each other directly, which shows that CP
    // adds no line break.
    std::vector<uint8_t> written = ReadWholeFile(path);
    EXPECT_EQ(std::string(written.begin(), written.end()), "100% at 7;5%s");
}
