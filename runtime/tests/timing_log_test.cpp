// The timing log that the runtime writes into the current folder when it
// unloads: one record per VSync call.
#include "tessel_test.h"
#include "tessel3d/setup.h"

// The test starts its own program again as a child in a scratch folder, because the log is written
// only when the runtime unloads, and reads the log after the child has ended. The child finds the
// sync call by its ordinal and returns 2 if that is absent or the initial mode is not catch-up.
TESSEL_CHILD(TimingLogAtUnload)
{
    typedef int32_t(TESSEL_API * Entry)(int32_t);
    Entry sync = (Entry)GetProcAddress(GetModuleHandleA("tessel3d.dll"), MAKEINTRESOURCEA(132));
    if (!sync || SetTimingMode(TIMING_NO_WAIT) != TIMING_CATCH_UP) {
        return 2;
    }
    sync(0);
    sync(2);
    sync(-1);
    return 0;
}

TEST(TimingLog, WrittenIntoTheCurrentFolderAtUnload)
{
    ScratchFolder folder;
    ASSERT_EQ(RunProgram("\"" + ThisProgramPath() + "\" --child=TimingLogAtUnload", folder.Path().c_str()), 0);
    std::vector<uint8_t> bytes = ReadWholeFile(folder.File("VS.Log"));
    std::string text(bytes.begin(), bytes.end());
    size_t records = 0;
    for (size_t at = 0; (at = text.find("------------------------\r\nVSyncCounter=", at)) != std::string::npos; at++) {
        records++;
    }
    // Three calls leave two records, since sync(-1) only asks for the counter.
    EXPECT_EQ(records, 2u);
    // Mode holds the sync count, not the timing mode; sync(0) is logged as 1.
    EXPECT_NE(text.find("Mode=1\r\n"), std::string::npos);
    EXPECT_NE(text.find("Mode=2\r\n"), std::string::npos);
}
