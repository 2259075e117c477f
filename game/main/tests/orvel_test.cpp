// ORVEL.EXE end to end: the program and its libraries copied into a scratch
// folder, the generated CD on R:, the renderer dialog answered.  The game
// logs the states it enters and the title menu's readiness to the file that
// ORVEL_EVENT_LOG names; the test waits on that log (every wait bounded),
// then reads the title menu off the screen once (ImageMagick's import on
// the host, cut to the game window) and leaves by closing the window; and
// a run without the CD.
#include "tessel_test.h"
#include "game_cd.h"
#include <math.h>
#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>

TESSEL_OWN_DESKTOP("Orvel");

namespace {

// The test and the game run on a virtual desktop of their own: the game
// sets a display mode.
const char Desktop[] = "Orvel";
const char GameTitle[] = "Orvel & Tamry";

struct Rgb {
    double r = 0, g = 0, b = 0;
};

// The game window's picture: 320 x 240 console pixels, read from a host
// screenshot of the desktop cut to the window's client area.
class Screen {
public:
    bool Take(HWND window, const std::string &folder)
    {
        RECT client;
        POINT origin = {0, 0};
        if (!GetClientRect(window, &client) || !ClientToScreen(window, &origin) || client.right < 320) {
            return false;
        }
        width_ = client.right, height_ = client.bottom;
        std::string rgb = WineToUnixPath(folder + "screen.rgb");
        std::ostringstream command;
        command << "w=$(xdotool search --name '" << Desktop << " - Wine desktop' | head -1); "
                << "import -window $w -crop " << width_ << "x" << height_ << "+" << origin.x << "+" << origin.y
                << " +repage -depth 8 rgb:'" << rgb << "'";
        std::string output;
        if (RunHostCommand(command.str(), &output) != 0) {
            ADD_FAILURE() << output;
            return false;
        }
        pixels_ = ReadWholeFile(folder + "screen.rgb");
        return pixels_.size() == (size_t)width_ * height_ * 3;
    }
    // Mean colour of a rectangle in console pixels.
    Rgb Mean(int x0, int y0, int x1, int y1) const
    {
        Rgb sum;
        int n = 0;
        for (int y = y0 * height_ / 240; y < y1 * height_ / 240; y++) {
            for (int x = x0 * width_ / 320; x < x1 * width_ / 320; x++) {
                const uint8_t *p = &pixels_[(y * width_ + x) * 3];
                sum.r += p[0], sum.g += p[1], sum.b += p[2];
                n++;
            }
        }
        if (n) {
            sum.r /= n, sum.g /= n, sum.b /= n;
        }
        return sum;
    }
    // Device pixels of a console rectangle that are near white (glyph ink).
    int Ink(int x0, int y0, int x1, int y1) const
    {
        int count = 0;
        for (int y = y0 * height_ / 240; y < y1 * height_ / 240; y++) {
            for (int x = x0 * width_ / 320; x < x1 * width_ / 320; x++) {
                const uint8_t *p = &pixels_[(y * width_ + x) * 3];
                count += p[0] > 200 && p[1] > 200 && p[2] > 200;
            }
        }
        return count;
    }

private:
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> pixels_;
};

bool Near(const Rgb &c, int r, int g, int b)
{
    // Console colours doubled: component c of 0-31 shows as about 8c.
    return fabs(c.r - r * 8) < 40 && fabs(c.g - g * 8) < 40 && fabs(c.b - b * 8) < 40;
}

std::string Show(const Rgb &c)
{
    std::ostringstream text;
    text << "(" << (int)c.r << ", " << (int)c.g << ", " << (int)c.b << ")";
    return text.str();
}

// The game takes a minute or more to reach its title menu on a loaded
// machine emulating 32-bit code; these bound every wait on it.
constexpr DWORD StartMs = 240000, EndMs = 90000;

class OrvelStart : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char *pattern : {"ORVEL.EXE", "*.dll", "*.DLL"}) {
            CopyTree(ThisProgramFolder(), folder.Path(), pattern);
        }
    }
    void TearDown() override
    {
        if (process.hProcess) {
            Wait(0);
        }
    }
    // Starts the game, logging to the scratch folder, with its boxes
    // answered in turn.
    bool Start(std::vector<int> answers)
    {
        boxes.reset(new BoxAnswerer(answers, true));
        SetEnvironmentVariableA("ORVEL_EVENT_LOG", folder.File("events.log").c_str());
        bool started = StartProgram("\"" + folder.File("ORVEL.EXE") + "\"", folder.Path().c_str(), process, Desktop);
        SetEnvironmentVariableA("ORVEL_EVENT_LOG", nullptr);
        return started;
    }
    bool Running() const { return WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT; }
    // The exit code once the process has ended, or -1 when it had not
    // within `ms` (it is ended then).
    int Wait(DWORD ms)
    {
        DWORD code = (DWORD)-1;
        if (WaitForSingleObject(process.hProcess, ms) != WAIT_OBJECT_0) {
            TerminateProcess(process.hProcess, 99);
            WaitForSingleObject(process.hProcess, 10000);
        } else {
            GetExitCodeProcess(process.hProcess, &code);
        }
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        process = {};
        return (int)code;
    }
    // The game's event log so far.
    std::string Events() const
    {
        std::vector<uint8_t> text = ReadWholeFile(folder.File("events.log"));
        return std::string(text.begin(), text.end());
    }
    // Waits until the log holds `line` (a whole line); false when the
    // game ended or the time ran out first.
    bool WaitForEvent(const std::string &line, DWORD ms)
    {
        std::string wanted = "\n" + line + "\r\n";
        return WaitFor([&] { return ("\n" + Events()).find(wanted) != std::string::npos || !Running(); }, ms, 250) &&
               ("\n" + Events()).find(wanted) != std::string::npos;
    }
    // The game window once the title menu waits for a choice, its picture
    // taken: the four quarters of the title picture at full brightness.
    // The frame logged may show a frame or two later: a few tries.
    HWND WaitForTitleMenu(Screen &screen)
    {
        if (!WaitForEvent("title menu ready", StartMs)) {
            DWORD code = STILL_ACTIVE;
            GetExitCodeProcess(process.hProcess, &code);
            ADD_FAILURE() << "no title menu; the game " << (Running() ? "still runs" : "ended")
                          << " (exit code 0x" << std::hex << code << std::dec << "); its log:\n" << Events();
            return nullptr;
        }
        HWND window = FindProcessWindow(process.dwProcessId, GameTitle, "Example");
        for (int tries = 0; window && tries < 3; tries++) {
            if (screen.Take(window, folder.Path()) && Near(screen.Mean(10, 10, 60, 60), 31, 3, 3) &&
                Near(screen.Mean(260, 10, 310, 60), 3, 31, 3) && Near(screen.Mean(10, 180, 60, 230), 3, 3, 31) &&
                Near(screen.Mean(260, 180, 310, 230), 31, 31, 3)) {
                return window;
            }
            Sleep(1000);
        }
        ADD_FAILURE() << (window ? "the title picture is not on screen: top left " : "no game window ")
                      << Show(screen.Mean(10, 10, 60, 60)) << ", top right " << Show(screen.Mean(260, 10, 310, 60))
                      << ", bottom left " << Show(screen.Mean(10, 180, 60, 230)) << ", bottom right "
                      << Show(screen.Mean(260, 180, 310, 230));
        return nullptr;
    }
    std::string Config() const
    {
        std::vector<uint8_t> text = ReadWholeFile(folder.File("ORVEL.cfg"));
        return std::string(text.begin(), text.end());
    }

    ScratchFolder folder;
    PROCESS_INFORMATION process = {};
    std::unique_ptr<BoxAnswerer> boxes;
};

int KeysIn(const std::string &config, const char *section)
{
    std::istringstream in(config);
    bool inside = false;
    int keys = 0;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] == '[') {
            inside = line == std::string("[") + section + "]";
        } else if (inside && line.find('=') != std::string::npos) {
            keys++;
        }
    }
    return keys;
}

}  // namespace

TEST_F(OrvelStart, TitleMenuThenClosingTheWindow)
{
    GameCdOnDrive cd;
    ASSERT_TRUE(cd.Ready());
    ClearSoundSink();
    ASSERT_TRUE(Start({IDOK}));
    Screen screen;
    HWND window = WaitForTitleMenu(screen);
    ASSERT_TRUE(window);
    // Five lines of glyphs in the menu window (lines 12 pixels apart from
    // its text offset), nothing below them.
    for (int line = 0; line < 5; line++) {
        int y = 132 + 6 + 12 * line;
        EXPECT_GT(screen.Ink(96, y + 2, 232, y + 10), 8) << "line " << line;
    }
    EXPECT_EQ(screen.Ink(96, 132 + 6 + 60 + 4, 232, 132 + 6 + 72), 0);

    // Closing the window: the quit path runs, the configuration is written.
    PostMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(Wait(EndMs), 1);
    auto seen = boxes->Seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].caption, GameTitle);
    EXPECT_EQ(Events().find("state 0\r\ntitle menu ready\r\n"), 0u) << Events();
    std::string config = Config();
    for (const char *key : {"SoundVol", "CdVol", "Gamma", "Small", "Size", "Resolution", "Timing"}) {
        EXPECT_NE(config.find(std::string(key) + "="), std::string::npos) << key;
    }
    EXPECT_EQ(KeysIn(config, "Controls"), 240);

    // Title01 (a tone rising from 400 to 1000 Hz) played.
    SinkSound sound;
    if (ReadClosedSoundSink(sound)) {
        SinkSound part = SoundingPart(sound);
        ASSERT_GT(part.samples.size(), (size_t)part.channels * 1000);
        int crossings = 0;
        for (size_t i = part.channels; i < part.samples.size(); i += part.channels) {
            crossings += (part.samples[i - part.channels] < 0) != (part.samples[i] < 0);
        }
        double hertz = crossings / 2.0 * part.rate / (part.samples.size() / part.channels);
        EXPECT_GT(hertz, 380);
        EXPECT_LT(hertz, 1020);
    }
}

// "Quitter" by keys is tested in the game start tests, through a scripted
// keyboard: keys sent to a program on a desktop of its own (typed on the X
// display or by SendInput) reach its window messages under this Wine, but
// never its DirectInput keyboard.

TEST_F(OrvelStart, WithoutTheCd)
{
    GameCdOnDrive cd;
    ASSERT_TRUE(cd.Ready());
    ASSERT_TRUE(cd.Remove("Orvel&Tamry"));
    ASSERT_TRUE(Start({IDCANCEL}));
    EXPECT_EQ(Wait(EndMs), 1);
    auto seen = boxes->Seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].caption, "Erreur");
    EXPECT_EQ(seen[0].text, "Please insert Orvel & Tamry CD!");
}
