// "ClickBoard": a script application that draws on its board picture,
// marks a hot block, prints a clickable text, has a menu, a message box,
// a timer and a wait, run by parhost with the scaling 1 2 1 2.  The X
// server's own input (xdotool) clicks and types into page 1's window; the
// log's click, key, command and wait lines are compared with a golden file
// worked out by hand, and the pictures it saved are checked with PIL.
// Each input step waits until the application marked it done (a folder
// per logged line: the log itself is written only at the end).
#include "parhost_app.h"
#include <string.h>
#include <sstream>
#include <string>

namespace {

// The value of a field "NAME=value" of a log line, or -99.
int Field(const std::string &line, const std::string &name)
{
    size_t at = line.find(name + "=");
    return at == std::string::npos ? -99 : atoi(line.c_str() + at + name.size() + 1);
}

}  // namespace

TEST(ClickBoard, DrawsLogsAndSavesUnderParhost)
{
    ScratchFolder folder;
    std::string bin = StageParhostApp(folder, "CLICK.EXE", "clickboard");
    ASSERT_FALSE(HasFailure());
    CreateDirectoryA(folder.File("DATA").c_str(), nullptr);
    std::string script = WineToUnixPath(bin + "clickboard\\clickboard.py");
    std::string output;
    ASSERT_EQ(RunHostCommand("/usr/bin/python3 '" + script + "' make '" + WineToUnixPath(folder.File("DATA")) + "'",
                             &output),
              0)
        << output;

    ASSERT_EQ(RunHostCommand("xdotool mousemove 1020 760"), 0);
    STARTUPINFOA startup = {sizeof startup};
    startup.dwFlags = STARTF_USEPOSITION;
    startup.dwX = 100;
    startup.dwY = 80;
    std::string command = "\"" + folder.File("CLICK.EXE") + "\"";
    std::vector<char> line(command.begin(), command.end());
    line.push_back(0);
    BoxAnswerer answerer({IDYES}, true);
    PROCESS_INFORMATION process;
    ASSERT_TRUE(CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.Path().c_str(),
                               &startup, &process));
    HWND window = nullptr;
    EXPECT_TRUE(WaitFor([&] { return (window = FindProcessWindow(process.dwProcessId, "ClickBoard")) != nullptr; }));
    ASSERT_NE(window, nullptr);
    POINT origin = {0, 0};
    ClientToScreen(window, &origin);
    RECT client;
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, 320);
    EXPECT_EQ(client.bottom, 200);

    // Page positions: region 1 at (80, 100), the hot block at (230, 50),
    // "click me" at (20, 155).
    auto at = [&](int x, int y) { return std::to_string(origin.x + x) + " " + std::to_string(origin.y + y); };
    struct Step {
        std::string input;
        std::string done;  // the marker the application makes
    };
    const Step steps[] = {
        {"mousemove " + at(80, 100) + " click 1", "STEP2"},
        {"mousemove " + at(230, 50) + " click 1", "STEP4"},
        {"mousemove " + at(20, 155) + " click 1", "STEP6"},
        {"key a", "STEP7"},
        {"key shift+F1", "STEP9"},
        {"key Home", "STEP11"},
        {"", "TICKS"},
        {"key alt+b sleep 1 key m", "ANSWERED"},
        {"key alt+b sleep 1 key w", "STEP13"},
        {"key x", "WOKE"},
    };
    for (const Step &step : steps) {
        if (!step.input.empty()) {
            // The keys go to the active window: make the board that, on the
            // X server's side too.
            SetForegroundWindow(window);
            RunHostCommand("xdotool search --name '^ClickBoard$' windowactivate --sync", &output, 20000);
            EXPECT_EQ(RunHostCommand("xdotool " + step.input, &output), 0) << output;
        }
        EXPECT_TRUE(WaitFor([&] { return Exists(folder.File("OUT\\" + step.done)); }, 30000)) << step.input;
    }
    SetForegroundWindow(window);
    RunHostCommand("xdotool search --name '^ClickBoard$' windowactivate --sync", &output, 20000);
    EXPECT_EQ(RunHostCommand("xdotool key q", &output), 0) << output;
    EXPECT_EQ(WaitForExit(process), 3u);
    std::vector<SeenBox> boxes = answerer.Seen();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "ClickBoard");
    EXPECT_EQ(boxes[0].text, "Mark the board?");

    // Every line but the moves equals the golden log; each move leaves the
    // region the last one entered.  The timer runs beside the input, so its
    // one line may come anywhere among the events: it is checked apart.
    std::istringstream log(Text(folder.File("OUT\\EVENTS.TXT")));
    std::string kept, entry;
    int lastHot = -99, tickLines = 0;
    while (std::getline(log, entry)) {
        if (!entry.empty() && entry.back() == '\r') {
            entry.pop_back();
        }
        if (entry.rfind("TICKS=", 0) == 0) {
            EXPECT_EQ(entry, "TICKS=10");
            tickLines++;
            continue;
        }
        if (Field(entry, "EVENT") == 10) {
            if (lastHot != -99) {
                EXPECT_EQ(Field(entry, "OLDHOT"), lastHot) << entry;
            }
            lastHot = Field(entry, "HOT");
            continue;
        }
        kept += entry + "\n";
    }
    EXPECT_NE(lastHot, -99) << "no move was logged";
    EXPECT_EQ(tickLines, 1);
    EXPECT_EQ(kept, Text(bin + "clickboard\\EVENTS.TXT"));

    std::string out = WineToUnixPath(folder.File("OUT"));
    ASSERT_EQ(RunHostCommand("identify -format '%z %w %h\\n' '" + out + "/PAGE1.BMP'", &output), 0) << output;
    EXPECT_EQ(output.substr(0, output.find('\n')), "8 320 200");
    ASSERT_EQ(RunHostCommand("/usr/bin/python3 '" + script + "' check '" + out + "'", &output), 0) << output;
    EXPECT_EQ(output, "ok\n");
}
