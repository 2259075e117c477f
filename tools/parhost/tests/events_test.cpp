// "Events": a script application that logs every event it receives, run by
// parhost with the scaling 1 2 1 2.  The X server's own input (xdotool)
// moves the pointer, clicks and types into page 1's window; the logs are
// compared with what the window procedure must make of that input, worked
// out by hand.  Timer events are counted, never timed.  Each input step
// waits until the application has logged it, and the window is brought to
// the front before each, so that a window of another test that took the
// focus meanwhile gets none of the input.
#include "parhost_app.h"
#include <string.h>
#include <string>

namespace {

// The size of a file, asked without opening it: the application rewrites
// the file at every event and must never find it open.
uint64_t SizeOf(const std::string &path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) {
        return 0;
    }
    return (uint64_t)data.nFileSizeHigh << 32 | data.nFileSizeLow;
}

// The size of the first `lines` lines of a text.
uint64_t PrefixSize(const std::string &text, int lines)
{
    size_t end = 0;
    for (int i = 0; i < lines && end != std::string::npos; i++) {
        end = text.find('\n', end);
        end = end == std::string::npos ? end : end + 1;
    }
    return end == std::string::npos ? text.size() : end;
}

}  // namespace

TEST(EventLog, InputAndTimersUnderParhost)
{
    ScratchFolder folder;
    std::string bin = StageParhostApp(folder, "EVT.EXE", "events");
    ASSERT_FALSE(HasFailure());

    // Page 1's window (the program's first) shows at a place of the test's
    // choosing, and the pointer waits away from it.
    ASSERT_EQ(RunHostCommand("xdotool mousemove 1020 760"), 0);
    STARTUPINFOA startup = {sizeof startup};
    startup.dwFlags = STARTF_USEPOSITION | STARTF_USESIZE;
    startup.dwX = 100;
    startup.dwY = 80;
    startup.dwXSize = 400;
    startup.dwYSize = 300;
    std::string command = "\"" + folder.File("EVT.EXE") + "\"";
    std::vector<char> line(command.begin(), command.end());
    line.push_back(0);
    PROCESS_INFORMATION process;
    ASSERT_TRUE(CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.Path().c_str(),
                               &startup, &process));
    // Other test programs have windows of that class and caption too.
    HWND window = nullptr;
    EXPECT_TRUE(WaitFor([&] { return (window = FindProcessWindow(process.dwProcessId, "window.1")) != nullptr; }));
    ASSERT_NE(window, nullptr);
    POINT origin = {0, 0};
    ClientToScreen(window, &origin);
    RECT frame;
    GetWindowRect(window, &frame);
    ASSERT_FALSE(frame.right > 1020 && frame.bottom > 760) << "the window lies under the waiting pointer";

    // Client positions (40, 30) and (60, 45): script positions twice those.
    auto at = [&](int x, int y) { return std::to_string(origin.x + x) + " " + std::to_string(origin.y + y); };
    struct Step {
        std::string input;
        int lines;  // logged once the step went through
    };
    const Step steps[] = {
        {"mousemove " + at(40, 30), 1},  {"click 1", 3}, {"mousemove " + at(60, 45) + " click 3", 5},
        {"key a", 6}, {"key shift+F1", 8}, {"key ctrl+shift+Home", 10},
    };
    // SEEN.LOG holds the input lines so far: once it is as long as that many
    // lines of the expected log, the step went through.
    std::string expected = Text(bin + "events\\EVENTS.LOG");
    std::string seen = folder.File("SEEN.LOG");
    for (const Step &step : steps) {
        SetForegroundWindow(window);
        std::string output;
        EXPECT_EQ(RunHostCommand("xdotool " + step.input, &output), 0) << output;
        EXPECT_TRUE(WaitFor([&] { return SizeOf(seen) >= PrefixSize(expected, step.lines); }, 60000))
            << step.input << "\n" << Text(seen);
    }
    // The timer has fired ten times once its log exists.
    EXPECT_TRUE(WaitFor([&] { return GetFileAttributesA(folder.File("TIMER.LOG").c_str()) != INVALID_FILE_ATTRIBUTES; }));

    // The first close is refused: the window stays; the second ends it.
    PostMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(WaitFor([&] { return SizeOf(seen) >= PrefixSize(expected, 11); }));
    EXPECT_TRUE(IsWindow(window));
    PostMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(WaitForExit(process), 0u);

    EXPECT_EQ(Text(folder.File("EVENTS.LOG")), expected);
    EXPECT_EQ(Text(folder.File("TIMER.LOG")), Text(bin + "events\\TIMER.LOG"));
}
