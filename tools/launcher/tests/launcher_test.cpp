// The start program: its probes as Wine answers them, its course for other
// systems (answers put into the probe table), the game started from its own
// folder, the CD search and the installers run from the CD.
#include "launcher.h"
#include "tessel_test.h"

// --- Helpers ----------------------------------------------------------------

// Box texts as the answerer reads them back.
static std::string Ansi(const wchar_t *text)
{
    char buffer[1024];
    int length = WideCharToMultiByte(CP_ACP, 0, text, -1, buffer, sizeof buffer, nullptr, nullptr);
    return std::string(buffer, length > 0 ? length - 1 : 0);
}

static const std::string RefusalText = Ansi(
    L"Windows NT 4 ou une version précédente est installé sur cet ordinateur. "
    L"Orvel & Tamry ne fonctionne pas avec ce système !");
static const std::string MissingText = Ansi(
    L"Pour faire fonctionner Orvel & Tamry, les composants suivants doivent être installés:\n");
static const std::string NoCdText = Ansi(L"Muß noch übersetzt werden!!!");
static const std::string DxMediaLine = "R:\\DXMEDIA\\DXMEDIA.EXE -id:Orvel&Tamry -NQ|";
static const std::string DxSetupLine = "R:\\DIRECTX\\DXSETUP.EXE|";

static std::string StandinPath() { return ThisProgramFolder() + "launcher_standin.exe"; }

// The probe table answering as a given system would.
static DWORD FakeLevel, FakePlatform;
static BOOL FakeMixer;
static void FakeProbeDirectX(DWORD *level, DWORD *platform)
{
    *level = FakeLevel;
    *platform = FakePlatform;
}
static BOOL FakeHasOverlayMixer() { return FakeMixer; }

struct FakeSystem {
    FakeSystem(DWORD platform, DWORD level, BOOL mixer)
    {
        FakePlatform = platform;
        FakeLevel = level;
        FakeMixer = mixer;
        SystemProbes = {FakeProbeDirectX, FakeHasOverlayMixer};
    }
    ~FakeSystem() { SystemProbes = {ProbeDirectX, HasOverlayMixer}; }
};

// Every stand-in program that runs appends "command line|folder" here.
class StandinLog {
public:
    StandinLog() { SetEnvironmentVariableA("TESSEL_STANDIN_LOG", folder_.File("ran.txt").c_str()); }
    ~StandinLog() { SetEnvironmentVariableA("TESSEL_STANDIN_LOG", nullptr); }
    // The lines so far, once there are at least `count` (or after 10 s).
    std::vector<std::string> Lines(size_t count = 0)
    {
        std::vector<std::string> lines;
        for (int wait = 0; wait < 500; wait++) {
            lines.clear();
            std::vector<uint8_t> bytes = ReadWholeFile(folder_.File("ran.txt"));
            std::string text(bytes.begin(), bytes.end());
            for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
                lines.push_back(text.substr(start, end - start));
            }
            if (lines.size() >= count) {
                break;
            }
            Sleep(20);
        }
        return lines;
    }

private:
    ScratchFolder folder_;
};

static void ExpectBoxes(const std::vector<SeenBox> &seen, const std::vector<SeenBox> &expected)
{
    ASSERT_EQ(seen.size(), expected.size());
    for (size_t i = 0; i < seen.size(); i++) {
        EXPECT_EQ(seen[i].caption, expected[i].caption) << "box " << i;
        EXPECT_EQ(seen[i].text, expected[i].text) << "box " << i;
    }
}

// --- The probes as Wine answers them -------------------------------------------

TEST(LauncherProbes, WineIsNtWithDirectX6AndNoOverlayMixer)
{
    DWORD level = 1, platform = 1;
    ProbeDirectX(&level, &platform);
    EXPECT_EQ(platform, (DWORD)PLATFORM_NT);
    EXPECT_EQ(level, (DWORD)DXLEVEL_6);
    EXPECT_FALSE(HasOverlayMixer());
}

TEST(LauncherProbes, WindowsVersionsDecideWhatIsProbed)
{
    struct Case {
        bool readable;
        DWORD platformId, major, minor;
        DWORD level, platform;
    } cases[] = {
        {false, 0, 0, 0, DXLEVEL_NONE, PLATFORM_UNKNOWN},
        {true, VER_PLATFORM_WIN32_NT, 3, 51, DXLEVEL_NONE, PLATFORM_UNKNOWN},
        // NT 4: only DirectInput is looked for, and Wine has it.
        {true, VER_PLATFORM_WIN32_NT, 4, 0, DXLEVEL_3, PLATFORM_NT},
        // Windows 95 and 98: the DirectDraw probe, answered by Wine's DirectDraw.
        {true, VER_PLATFORM_WIN32_WINDOWS, 4, 0, DXLEVEL_6, PLATFORM_WIN95},
        {true, VER_PLATFORM_WIN32_WINDOWS, 4, 10, DXLEVEL_6, PLATFORM_WIN95},
        {true, VER_PLATFORM_WIN32_NT, 5, 0, DXLEVEL_6, PLATFORM_NT},
    };
    for (const Case &c : cases) {
        OSVERSIONINFOA version = {};
        version.dwOSVersionInfoSize = sizeof version;
        version.dwPlatformId = c.platformId;
        version.dwMajorVersion = c.major;
        version.dwMinorVersion = c.minor;
        DWORD level = 0x1234, platform = 0x1234;
        ProbeDirectXFor(c.readable ? &version : nullptr, &level, &platform);
        EXPECT_EQ(level, c.level) << c.platformId << " " << c.major << "." << c.minor;
        EXPECT_EQ(platform, c.platform) << c.platformId << " " << c.major << "." << c.minor;
    }
}

// --- The course for other systems (no CD needed) --------------------------------

TEST(LauncherCourse, BoxAndExitCodeFollowWhatIsInstalled)
{
    const std::string Caption = "Orvel & Tamry";
    struct Case {
        const char *system;
        DWORD platform, level;
        BOOL mixer;
        int exitCode;
        std::vector<SeenBox> boxes;
    } cases[] = {
        {"NT 4 with DirectX 3", PLATFORM_NT, DXLEVEL_3, TRUE, 0, {{"Erreur", RefusalText}}},
        {"NT with no DirectX", PLATFORM_NT, DXLEVEL_NONE, TRUE, 0, {{"Erreur", RefusalText}}},
        {"Windows 2000, DirectX 5, mixer", PLATFORM_NT, DXLEVEL_5, TRUE, 1, {}},
        {"Windows 98, DirectX 6, mixer", PLATFORM_WIN95, DXLEVEL_6, TRUE, 1, {}},
        {"no DirectDraw2, mixer", PLATFORM_WIN95, DXLEVEL_1, TRUE, 0, {{Caption, MissingText + "DirectX 6.0\n"}}},
        {"DirectX 5, no mixer", PLATFORM_WIN95, DXLEVEL_5, FALSE, 0,
         {{Caption, MissingText + "DirectX 6.0\nDirectX Media"}}},
        {"Windows 2000, no mixer", PLATFORM_NT, DXLEVEL_5, FALSE, 0, {{Caption, MissingText + "DirectX Media\n"}}},
        {"probe failed, no mixer", PLATFORM_UNKNOWN, DXLEVEL_NONE, FALSE, 0,
         {{Caption, MissingText + "DirectX 6.0\nDirectX Media"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.system);
        FakeSystem system(c.platform, c.level, c.mixer);
        BoxAnswerer answerer({IDCANCEL});
        EXPECT_EQ(LauncherMain("C:\\nowhere\\launcher.exe", TRUE), c.exitCode);
        ExpectBoxes(answerer.Seen(), c.boxes);
    }
}

// --- The CD search and the installers -------------------------------------------

// The test CD R: with or without the game CD's files; what was there before
// is put back afterwards.
class LauncherCd : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(TestCdPresent());
        keptAside_ = MoveFileA(CdFile().c_str(), (CdFile() + ".kept").c_str());
    }
    void TearDown() override
    {
        DeleteFileA(CdFile().c_str());
        DeleteFileA((TestCdRoot() + "DXMEDIA\\DXMEDIA.EXE").c_str());
        DeleteFileA((TestCdRoot() + "DIRECTX\\DXSETUP.EXE").c_str());
        RemoveDirectoryA((TestCdRoot() + "DXMEDIA").c_str());
        RemoveDirectoryA((TestCdRoot() + "DIRECTX").c_str());
        if (keptAside_) {
            MoveFileA((CdFile() + ".kept").c_str(), CdFile().c_str());
        }
    }
    static std::string CdFile() { return TestCdRoot() + "Orvel&Tamry"; }
    // The marker file and stand-ins for the two installers.
    void InsertGameCd()
    {
        HANDLE file = CreateFileA(CdFile().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        CloseHandle(file);
        CreateDirectoryA((TestCdRoot() + "DXMEDIA").c_str(), nullptr);
        CreateDirectoryA((TestCdRoot() + "DIRECTX").c_str(), nullptr);
        ASSERT_TRUE(CopyFileA(StandinPath().c_str(), (TestCdRoot() + "DXMEDIA\\DXMEDIA.EXE").c_str(), FALSE));
        ASSERT_TRUE(CopyFileA(StandinPath().c_str(), (TestCdRoot() + "DIRECTX\\DXSETUP.EXE").c_str(), FALSE));
    }

private:
    BOOL keptAside_ = FALSE;
};

TEST_F(LauncherCd, FindsTheCdRoot)
{
    InsertGameCd();
    BoxAnswerer answerer({IDCANCEL});
    EXPECT_EQ(FindGameCd(), 0);
    EXPECT_STREQ(CdPath, "R:\\");
    EXPECT_TRUE(answerer.Seen().empty());
}

TEST_F(LauncherCd, AsksAgainAfterEachOkUntilCancel)
{
    BoxAnswerer answerer({IDOK, IDOK, IDCANCEL});
    EXPECT_EQ(FindGameCd(), 1);
    ExpectBoxes(answerer.Seen(), {{"???", NoCdText}, {"???", NoCdText}, {"???", NoCdText}});
}

TEST_F(LauncherCd, CancelAtTheCdSearchEndsWithoutInstalling)
{
    StandinLog log;
    FakeSystem system(PLATFORM_WIN95, DXLEVEL_3, FALSE);
    BoxAnswerer answerer({IDOK, IDCANCEL});
    EXPECT_EQ(LauncherMain("C:\\nowhere\\launcher.exe", TRUE), 1);
    EXPECT_EQ(answerer.Seen().size(), 2u);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(LauncherCd, RunsTheMissingInstallersFromTheCd)
{
    InsertGameCd();
    struct Case {
        DWORD platform, level;
        BOOL mixer;
        std::vector<std::string> installers;
    } cases[] = {
        {PLATFORM_WIN95, DXLEVEL_3, FALSE, {DxMediaLine, DxSetupLine}},
        {PLATFORM_WIN95, DXLEVEL_5, TRUE, {DxSetupLine}},
        {PLATFORM_NT, DXLEVEL_5, FALSE, {DxMediaLine}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.installers.size() == 2 ? "both" : c.installers[0]);
        StandinLog log;
        FakeSystem system(c.platform, c.level, c.mixer);
        BoxAnswerer answerer({IDOK});
        EXPECT_EQ(LauncherMain("C:\\nowhere\\launcher.exe", TRUE), 1);
        EXPECT_EQ(answerer.Seen().size(), 1u);
        // The launcher waits for each installer: all have run when it ends.
        std::vector<std::string> lines = log.Lines();
        ASSERT_EQ(lines.size(), c.installers.size());
        for (size_t i = 0; i < lines.size(); i++) {
            EXPECT_EQ(lines[i].substr(0, c.installers[i].size()), c.installers[i]);
        }
    }
}

// --- launcher.exe itself, beside a stand-in game ---------------------------------

// launcher.exe copied with a stand-in "ORVEL.EXE" into a folder of its own,
// started from another folder.
class LauncherCopy {
public:
    LauncherCopy()
    {
        EXPECT_TRUE(CopyFileA((ThisProgramFolder() + "launcher.exe").c_str(), folder_.File("launcher.exe").c_str(), FALSE));
        EXPECT_TRUE(CopyFileA(StandinPath().c_str(), folder_.File("ORVEL.EXE").c_str(), FALSE));
    }
    int Run(const std::string &arguments)
    {
        std::string line = "\"" + folder_.File("launcher.exe") + "\"" + arguments;
        return RunProgram(line, ThisProgramFolder().c_str());
    }
    // The folder as the stand-in reports its current folder.
    std::string Folder() const { return folder_.Path().substr(0, folder_.Path().size() - 1); }

private:
    ScratchFolder folder_;
};

TEST(LauncherProgram, StartsTheGameInItsOwnFolderOnlyWithoutArguments)
{
    StandinLog log;
    LauncherCopy launcher;
    BoxAnswerer answerer({IDCANCEL}, true);
    // Wine has no overlay mixer: the box offers DirectX Media; Cancel ends with 0.
    EXPECT_EQ(launcher.Run(" -nogame"), 0);
    EXPECT_EQ(launcher.Run(""), 0);
    ExpectBoxes(answerer.Seen(), {{"Orvel & Tamry", MissingText + "DirectX Media\n"},
                                  {"Orvel & Tamry", MissingText + "DirectX Media\n"}});
    log.Lines(1);  // the game started by the second run
    Sleep(300);    // one wrongly started by the first run would have written by now
    std::vector<std::string> lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "ORVEL.EXE|" + launcher.Folder());
}

class LauncherProgramCd : public LauncherCd {};

TEST_F(LauncherProgramCd, StartsTheGameThenTheMediaInstaller)
{
    InsertGameCd();
    StandinLog log;
    LauncherCopy launcher;
    BoxAnswerer answerer({IDOK}, true);
    EXPECT_EQ(launcher.Run(""), 1);
    std::vector<std::string> lines = log.Lines(2);
    ASSERT_EQ(lines.size(), 2u);
    // The game runs on its own while the launcher waits for the installer.
    std::vector<std::string> sorted = lines;
    if (sorted[0].find("ORVEL.EXE") != 0) {
        std::swap(sorted[0], sorted[1]);
    }
    EXPECT_EQ(sorted[0], "ORVEL.EXE|" + launcher.Folder());
    EXPECT_EQ(sorted[1], DxMediaLine + launcher.Folder());
}
