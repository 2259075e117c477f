// Runs the console-library program of console_demo.cpp from a scratch folder.
#include "tessel_test.h"

static std::string Demo() { return ThisProgramFolder() + "console_demo.exe"; }

TEST(FrameDemo, SixtyFramesThenQuit)
{
    ScratchFolder folder;
    // The timing log is written into the current folder when the runtime unloads.
    EXPECT_EQ(0, RunProgram("\"" + Demo() + "\"", folder.Path().c_str(), 120000));
    std::vector<uint8_t> log = ReadWholeFile(folder.File("VS.Log"));
    std::string text(log.begin(), log.end());
    EXPECT_NE(std::string::npos, text.find("VSyncCounter="));
}

TEST(FrameDemo, WithoutTheDeviceLibrary)
{
    // The program and everything it links, but no devpick.dll.
    ScratchFolder folder;
    for (const char *name : {"console_demo.exe", "tessel3d.dll", "TESSKERN.DLL", "libgcc_s_dw2-1.dll",
                             "libstdc++-6.dll", "libwinpthread-1.dll"}) {
        ASSERT_TRUE(CopyFileA((ThisProgramFolder() + name).c_str(), folder.File(name).c_str(), FALSE)) << name;
    }
    BoxAnswerer boxes({IDOK}, true);
    EXPECT_EQ(3, RunProgram("\"" + folder.File("console_demo.exe") + "\"", folder.Path().c_str()));
    auto seen = boxes.Seen();
    ASSERT_EQ(1u, seen.size());
    EXPECT_EQ("3D-Graphics initialisation error", seen[0].text);
}

// The same program built for consolrt, run from its folder beside the
// stand-in of the older device library.
static std::string OlderDemo() { return ThisProgramFolder() + "legacy\\console_demo.exe"; }

TEST(FrameDemo, TheOlderBuildDrawsTheSameScene)
{
    ScratchFolder folder;
    EXPECT_EQ(0, RunProgram("\"" + OlderDemo() + "\"", folder.Path().c_str(), 120000));
    // No timing log in this build.
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(folder.File("VS.Log").c_str()));
}

TEST(FrameDemo, TheOlderBuildWithoutADevice)
{
    // The stand-in told to make no device: "Fehler", exit code 3.
    ScratchFolder folder;
    SetEnvironmentVariableA("DEVPICK_STANDIN", "fail");
    BoxAnswerer boxes({IDOK}, true);
    int code = RunProgram("\"" + OlderDemo() + "\"", folder.Path().c_str());
    SetEnvironmentVariableA("DEVPICK_STANDIN", nullptr);
    EXPECT_EQ(3, code);
    auto seen = boxes.Seen();
    ASSERT_EQ(1u, seen.size());
    EXPECT_EQ("Fehler", seen[0].text);
}
