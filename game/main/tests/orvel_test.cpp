// ORVEL.EXE end to end: the program and its libraries copied into a scratch
// folder, the generated CD on R:, the renderer dialog answered; the title
// menu read off the screen (ImageMagick's import on the host, cut to the
// game window), then left by closing the window; and a run without the CD.
#include "tessel_test.h"
#include "game_cd.h"
#include <math.h>
#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>

TESSEL_OWN_DESKTOP("Orvel");

namespace {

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
        command << "w=$(xdotool search --name 'Orvel - Wine desktop' | head -1); "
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

// Answers the dialogs and message boxes of one process (known by its id)
// in turn, recording each one's caption and longest text.  Polled from the
// test's own thread while it waits.
class ProcessBoxes {
public:
    ProcessBoxes(DWORD process, std::vector<int> answers) : process_(process), answers_(answers) {}
    const std::vector<SeenBox> &Seen() const { return seen_; }
    void Poll()
    {
        Search search = {process_, nullptr, ""};
        EnumWindows(FindBox, (LPARAM)&search);
        if (!search.box) {
            answered_ = nullptr;
            return;
        }
        if (search.box == answered_) {
            return;  // still closing
        }
        Sleep(1000);  // the dialog fills its lists first
        EnumChildWindows(search.box, LongestText, (LPARAM)&search);
        char caption[256] = "";
        GetWindowTextA(search.box, caption, sizeof caption);
        seen_.push_back({caption, search.text});
        int answer = answers_[std::min(next_++, answers_.size() - 1)];
        PostMessageA(GetDlgItem(search.box, answer), BM_CLICK, 0, 0);
        answered_ = search.box;
    }

private:
    struct Search {
        DWORD process;
        HWND box;
        std::string text;
    };
    static BOOL CALLBACK FindBox(HWND window, LPARAM param)
    {
        Search *search = (Search *)param;
        DWORD process = 0;
        char name[64];
        GetWindowThreadProcessId(window, &process);
        if (process == search->process && IsWindowVisible(window) && GetClassNameA(window, name, sizeof name) &&
            strcmp(name, "#32770") == 0) {
            search->box = window;
            return FALSE;
        }
        return TRUE;
    }
    static BOOL CALLBACK LongestText(HWND child, LPARAM param)
    {
        char name[64], text[1024];
        Search *search = (Search *)param;
        if (GetClassNameA(child, name, sizeof name) && _stricmp(name, "Static") == 0 &&
            GetWindowTextA(child, text, sizeof text) > (int)search->text.size()) {
            search->text = text;
        }
        return TRUE;
    }
    DWORD process_;
    std::vector<int> answers_;
    std::vector<SeenBox> seen_;
    size_t next_ = 0;
    HWND answered_ = nullptr;
};

class OrvelStart : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char *pattern : {"ORVEL.EXE", "*.dll", "*.DLL"}) {
            CopyTree(ThisProgramFolder(), folder.Path(), pattern);
        }
    }
    // Starts the game with its boxes answered in turn.
    bool Start(std::vector<int> answers)
    {
        if (!StartProgram("\"" + folder.File("ORVEL.EXE") + "\"", folder.Path().c_str(), process, "Orvel")) {
            return false;
        }
        boxes.reset(new ProcessBoxes(process.dwProcessId, answers));
        return true;
    }
    // The exit code once the process has ended (-1 when it did not in time).
    int Wait(DWORD ms)
    {
        DWORD code = (DWORD)-1, start = GetTickCount();
        while (WaitForSingleObject(process.hProcess, 200) == WAIT_TIMEOUT && GetTickCount() - start < ms) {
            boxes->Poll();
        }
        if (WaitForSingleObject(process.hProcess, 0) != WAIT_OBJECT_0) {
            TerminateProcess(process.hProcess, 99);
            WaitForSingleObject(process.hProcess, 10000);
            code = (DWORD)-1;
        } else {
            GetExitCodeProcess(process.hProcess, &code);
        }
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        return (int)code;
    }
    // The game's window (the console runtime's, titled by the game) once
    // the title menu is on screen: the four quarters of the title picture
    // at full brightness.
    HWND WaitForTitleMenu(Screen &screen)
    {
        for (int tries = 0; tries < 240; tries++) {
            Sleep(500);
            boxes->Poll();
            HWND window = GameWindow();
            if (window && IsWindowVisible(window) && screen.Take(window, folder.Path()) &&
                Near(screen.Mean(10, 10, 60, 60), 31, 3, 3) && Near(screen.Mean(260, 10, 310, 60), 3, 31, 3) &&
                Near(screen.Mean(10, 180, 60, 230), 3, 3, 31) && Near(screen.Mean(260, 180, 310, 230), 31, 31, 3)) {
                return window;
            }
        }
        return nullptr;
    }
    // The game's own window: titled by the game, not a dialog.
    struct WindowSearch {
        DWORD process;
        HWND found;
    };
    static BOOL CALLBACK IsGameWindow(HWND window, LPARAM param)
    {
        WindowSearch *search = (WindowSearch *)param;
        DWORD owner = 0;
        char name[64], title[64];
        GetWindowThreadProcessId(window, &owner);
        if (owner == search->process && GetClassNameA(window, name, sizeof name) && strcmp(name, "#32770") &&
            GetWindowTextA(window, title, sizeof title) && strcmp(title, GameTitle) == 0) {
            search->found = window;
            return FALSE;
        }
        return TRUE;
    }
    HWND GameWindow() const
    {
        WindowSearch search = {process.dwProcessId, nullptr};
        EnumWindows(IsGameWindow, (LPARAM)&search);
        return search.found;
    }
    bool Type(const std::string &keys)
    {
        std::string output;
        int code = RunHostCommand("w=$(xdotool search --name 'Orvel - Wine desktop' | head -1); xdotool windowfocus $w; " + keys,
                                  &output);
        EXPECT_EQ(code, 0) << keys << ": " << output;
        return code == 0;
    }
    std::string Config() const
    {
        std::vector<uint8_t> text = ReadWholeFile(folder.File("ORVEL.cfg"));
        return std::string(text.begin(), text.end());
    }

    ScratchFolder folder;
    PROCESS_INFORMATION process = {};
    std::unique_ptr<ProcessBoxes> boxes;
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
    ASSERT_TRUE(window) << "top left " << Show(screen.Mean(10, 10, 60, 60)) << ", top right "
                        << Show(screen.Mean(260, 10, 310, 60)) << ", bottom left " << Show(screen.Mean(10, 180, 60, 230))
                        << ", bottom right " << Show(screen.Mean(260, 180, 310, 230));
    // Five lines of glyphs in the menu window (lines 12 pixels apart from
    // its text offset), nothing below them.
    for (int line = 0; line < 5; line++) {
        int y = 132 + 6 + 12 * line;
        EXPECT_GT(screen.Ink(96, y + 2, 232, y + 10), 8) << "line " << line;
    }
    EXPECT_EQ(screen.Ink(96, 132 + 6 + 60 + 4, 232, 132 + 6 + 72), 0);

    // Closing the window: the quit path runs, the configuration is written.
    PostMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(Wait(60000), 1);
    auto seen = boxes->Seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].caption, GameTitle);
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

// Not yet passing here: the keys typed with xdotool do not reach the game's
// DirectInput keyboard on the test's own desktop (the title menu stays).
TEST_F(OrvelStart, DISABLED_QuitterByTypedKeys)
{
    GameCdOnDrive cd;
    ASSERT_TRUE(cd.Ready());
    ASSERT_TRUE(Start({IDOK}));
    Screen screen;
    HWND window = WaitForTitleMenu(screen);
    ASSERT_TRUE(window);
    // "Quitter" is the fifth line.  Each key is held over several frames:
    // the pads read the keyboard's state once a frame.
    SetForegroundWindow(window);
    std::string keys;
    for (const char *key : {"Down", "Down", "Down", "Down", "Return"}) {
        keys += std::string("xdotool keydown ") + key + "; sleep 0.6; xdotool keyup " + key + "; sleep 0.6; ";
    }
    Type(keys);
    EXPECT_EQ(Wait(60000), 0);
    EXPECT_EQ(Config().find("SoundVol"), std::string::npos);
}

TEST_F(OrvelStart, WithoutTheCd)
{
    GameCdOnDrive cd;
    ASSERT_TRUE(cd.Ready());
    ASSERT_TRUE(cd.Remove("Orvel&Tamry"));
    ASSERT_TRUE(Start({IDCANCEL}));
    EXPECT_EQ(Wait(60000), 1);
    auto seen = boxes->Seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].caption, "Erreur");
    EXPECT_EQ(seen[0].text, "Please insert Orvel & Tamry CD!");
}
