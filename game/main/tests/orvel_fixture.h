// What the ORVEL.EXE runs share: the program copied into a scratch folder
// and started on a desktop of its own, its event log waited on, keys typed
// on the X display and the game window's picture read from a host
// screenshot.
#ifndef GAME_MAIN_TESTS_ORVEL_FIXTURE_H
#define GAME_MAIN_TESTS_ORVEL_FIXTURE_H

#include "tessel_test.h"
#include <math.h>
#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>
#include <stdlib.h>
#include <string.h>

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
    // The host command that reads the window's picture into an RGB file.
    static std::string Command(HWND window, const std::string &rgbFile)
    {
        std::string capture = Capture(window, rgbFile);
        return capture.empty() ? "" : FindDesktop() + capture;
    }
    // The same for a picture that stands (a frame the game holds): shots
    // until two in a row agree, at most ten, since the window can show a
    // frame some time after the game presented it.
    static std::string SteadyCommand(HWND window, const std::string &rgbFile)
    {
        std::string capture = Capture(window, rgbFile), again = Capture(window, rgbFile + ".again");
        if (capture.empty()) return "";
        const std::string file = "'" + WineToUnixPath(rgbFile) + "'", other = "'" + WineToUnixPath(rgbFile + ".again") + "'";
        return FindDesktop() + capture + "; for t in $(seq 10); do " + again + "; cmp -s " + file + " " + other +
               " && break; mv " + other + " " + file + "; done; rm -f " + other;
    }
    // Its two steps: the desktop's X window into $w, and the picture read
    // from it (empty when the window cannot tell its place).
    static std::string FindDesktop()
    {
        return std::string("w=$(xdotool search --name '") + Desktop + " - Wine desktop' | head -1); ";
    }
    static std::string Capture(HWND window, const std::string &rgbFile)
    {
        RECT client;
        POINT origin = {0, 0};
        if (!GetClientRect(window, &client) || !ClientToScreen(window, &origin) || client.right < 320) {
            return "";
        }
        std::ostringstream command;
        command << "import -window $w -crop " << client.right << "x" << client.bottom << "+" << origin.x << "+"
                << origin.y << " +repage -depth 8 rgb:'" << WineToUnixPath(rgbFile) << "'";
        return command.str();
    }
    // The window's picture into folder's screen.rgb; `steady` for a frame
    // the game holds.
    bool Take(HWND window, const std::string &folder, bool steady = false)
    {
        RECT client;
        std::string command = (steady ? SteadyCommand : Command)(window, folder + "screen.rgb");
        if (command.empty() || !GetClientRect(window, &client)) {
            return false;
        }
        width_ = client.right, height_ = client.bottom;
        std::string output;
        if (RunHostCommand(command, &output) != 0) {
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
        char overrides[512] = "";
        DWORD had = GetEnvironmentVariableA("WINEDLLOVERRIDES", overrides, sizeof overrides);
        if (silent) SetEnvironmentVariableA("WINEDLLOVERRIDES", (std::string(overrides) + ";dsound=d").c_str());
        bool started = StartProgram("\"" + folder.File("ORVEL.EXE") + "\"", folder.Path().c_str(), process, Desktop);
        if (silent) SetEnvironmentVariableA("WINEDLLOVERRIDES", had ? overrides : nullptr);
        SetEnvironmentVariableA("ORVEL_EVENT_LOG", nullptr);
        return started;
    }
    // Set by the runs that listen to nothing: the game starts without
    // DirectSound, as on a machine with no sound device, since Wine's mixer
    // resampling the title music takes a whole emulated core.
    bool silent = false;
    // Has the game draw at 320 x 240, unless ORVEL.cfg names a resolution,
    // for the runs that read no picture (the layout there is not the
    // 640 x 480 one scaled down): Mesa's software rasterizer, which takes
    // more processor time than the game itself at 640 x 480, then fills a
    // quarter of the pixels.
    void DrawSmall() { SetOption("Resolution", "0"); }
    // Has the game play its music at the lowest volume (CdVol 0), for the
    // runs that listen for one sound: the tracks sweep through the tones of
    // the samples, and a sweep crossing a sample's band stands out in it as
    // a tone would.
    void MuteMusic() { SetOption("CdVol", "0"); }
    // Writes key=value into ORVEL.cfg's "Options" unless the file names the
    // key already.
    void SetOption(const std::string &key, const std::string &value)
    {
        std::string config = Config();
        if (config.find(key + "=") != std::string::npos) return;
        const std::string section = "[Options]\r\n", line = key + "=" + value + "\r\n";
        size_t at = config.find(section);
        if (at == std::string::npos) {
            config += section + line;
        } else {
            config.insert(at + section.size(), line);
        }
        folder.Write("ORVEL.cfg", config.data(), config.size());
    }
    // Starts the game with one of its test switches (ORVEL_FIRST_STATE,
    // ORVEL_DEBUG_MODE) set, its first box answered OK.
    bool StartWith(const char *variable, const char *value)
    {
        SetEnvironmentVariableA(variable, value);
        bool started = Start({IDOK});
        SetEnvironmentVariableA(variable, nullptr);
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
    // The number on the log's last "PREFIX N" line, or -1.
    int Last(const std::string &prefix) const
    {
        std::istringstream in(Events());
        int value = -1;
        for (std::string line; std::getline(in, line);) {
            if (line.compare(0, prefix.size() + 1, prefix + " ") == 0) value = atoi(line.c_str() + prefix.size() + 1);
        }
        return value;
    }
    // Waits until the log holds `line` (a whole line); false when the
    // game ended or the time ran out first.
    bool WaitForEvent(const std::string &line, DWORD ms)
    {
        std::string wanted = "\n" + line + "\r\n";
        return WaitFor([&] { return ("\n" + Events()).find(wanted) != std::string::npos || !Running(); }, ms, 250) &&
               ("\n" + Events()).find(wanted) != std::string::npos;
    }
    // Waits for the title menu's line in the log; on failure says how the
    // game ended and which boxes it showed.
    bool WaitForTitleMenuEvent()
    {
        if (WaitForEvent("title menu ready", StartMs)) {
            return true;
        }
        DWORD code = STILL_ACTIVE;
        GetExitCodeProcess(process.hProcess, &code);
        std::string shown;
        for (const SeenBox &box : boxes->Seen()) shown += " [" + box.caption + ": " + box.text + "]";
        ADD_FAILURE() << "no title menu; the game " << (Running() ? "still runs" : "ended") << " (exit code 0x"
                      << std::hex << code << std::dec << "); boxes:" << (shown.empty() ? " none" : shown)
                      << "; its log:\n" << Events();
        return false;
    }
    // The game window once the title menu waits for a choice, its picture
    // taken: the four quarters of the title picture at full brightness.
    // The frame logged may show a frame or two later: a few tries.
    HWND WaitForTitleMenu(Screen &screen)
    {
        if (!WaitForTitleMenuEvent()) {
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
    // xdotool with the X focus on the game's window first.
    bool Keys(const std::string &actions)
    {
        std::string output;
        // Focused again only when it has to be: a new focus resends the keys
        // held at that moment.  (No double quotes: the command travels
        // inside a quoted Windows command line.)
        // The window search is tried for a few seconds: the game's window
        // can be between two modes when it is asked.
        int code = RunHostCommand("for i in 1 2 3 4 5; do w=$(xdotool search --name '^Orvel & Tamry$' | tail -1); "
                                  "[ x$w = x ] || break; sleep 1; done; "
                                  "f=$(xdotool getwindowfocus); [ x$w != x ] || exit 1; "
                                  "[ x$f = x$w ] || xdotool windowfocus $w; " + actions,
                                  &output);
        EXPECT_EQ(code, 0) << actions << ": " << output;
        return code == 0;
    }
    // A key held long enough for a slow frame to see it (the pads read the
    // keyboard's state once a frame).
    bool Press(const char *key) { return Keys(std::string("xdotool keydown ") + key + "; sleep 1.5; xdotool keyup " + key); }
    // A host command: counts the lines of the game's `file` that start with
    // `prefix`, runs `first`, then waits until `more` more such lines are
    // there (at most `atMost` seconds, about) and `atLeast` seconds have
    // passed.
    std::string GrowsCommand(const char *file, const std::string &prefix, int more, const char *atLeast,
                             const std::string &first, double atMost = 60)
    {
        std::string log = WineToUnixPath(folder.File(file));
        std::string count = "$(grep -c -a '^" + prefix + "' '" + log + "')";
        return "n=$((" + count + " + " + std::to_string(more - 1) + ")); " + first + "; sleep " + atLeast +
               "; i=0; while [ " + count + " -le $n ] && [ $i -lt " + std::to_string((int)(atMost * 50)) +
               " ]; do sleep 0.02; i=$((i+1)); done; ";
    }
    // The host command of one tap in a traced run: `key` held for two
    // traced frames and `atLeast` seconds at the least, never much longer
    // (a menu's direction repeats 12 frames on).
    std::string TapCommand(const std::string &key, const char *atLeast = "0.3")
    {
        return GrowsCommand("trace.log", "frame ", 2, atLeast, "xdotool keydown " + key) + "xdotool keyup " + key + "; ";
    }
    // Holds `key` until the game's event log has one more line starting
    // with `prefix`, then lets it go.  The watch runs on the host: a hold
    // timed from here lasts a host command longer, enough under load for a
    // menu's repeat to move the cursor again.
    bool HoldUntilLogGrows(const std::string &key, const std::string &prefix)
    {
        return Keys(GrowsCommand("events.log", prefix, 1, "0", "xdotool keydown " + key) + "xdotool keyup " + key);
    }
    // Presses the key until the log holds `line`; a few tries.
    bool PressUntil(const char *key, const std::string &line, DWORD ms = 60000)
    {
        for (int tries = 0; tries < 4; tries++) {
            if (!Press(key)) return false;
            if (WaitForEvent(line, ms)) return true;
        }
        ADD_FAILURE() << key << " never led to \"" << line << "\"; the log:\n" << Events();
        return false;
    }
    // Waits until the log holds `line` more than `before` times.
    bool WaitForMore(const std::string &line, int before, DWORD ms)
    {
        return WaitFor([&] { return Count(line) > before || !Running(); }, ms, 250) && Count(line) > before;
    }
    // How many times the log holds `line` as a whole line.
    int Count(const std::string &line) const
    {
        std::string log = "\n" + Events(), wanted = "\n" + line + "\r\n";
        int n = 0;
        for (size_t at = log.find(wanted); at != std::string::npos; at = log.find(wanted, at + 1)) n++;
        return n;
    }
    // Presses the key until the log holds `line` once more than before.
    bool PressUntilMore(const char *key, const std::string &line, DWORD ms = 60000)
    {
        int before = Count(line);
        for (int tries = 0; tries < 4; tries++) {
            if (!Press(key)) return false;
            if (WaitForMore(line, before, ms)) return true;
        }
        ADD_FAILURE() << key << " never led to another \"" << line << "\"; the log:\n" << Events();
        return false;
    }
    // Taps of `down` or `up` until the log's last "PREFIX N" says `target`,
    // each held until the log shows a move: a tap of a fixed length falls
    // between two slow frames, or moves twice in the menus' quick ones (a
    // held direction repeats 12 frames on).  The cursor must stay there a
    // moment: under load a tap's second move can land late.
    bool MoveTo(const std::string &prefix, int target, const char *down = "Down", const char *up = "Up")
    {
        for (int tries = 0; tries < 16; tries++) {
            int at = Last(prefix);
            if (at == target) {
                Sleep(1000);
                if (Last(prefix) == target) return true;
                continue;
            }
            if (!Running()) break;
            if (!HoldUntilLogGrows(at < target ? down : up, prefix + " ")) return false;
            WaitFor([&] { return Last(prefix) != at || !Running(); }, 10000, 250);
        }
        ADD_FAILURE() << prefix << " never reached " << target << "; the log:\n" << Events();
        return false;
    }
    // Starts the game (the generated CD on its drive) and takes title menu
    // choice `choice`: the game window, or null with a failure added.
    HWND StartWithTitleChoice(Screen &screen, int choice)
    {
        if (!Start({IDOK})) {
            ADD_FAILURE() << "the game did not start";
            return nullptr;
        }
        HWND window = WaitForTitleMenu(screen);
        bool chosen = window && MoveTo("title cursor", choice) &&
                      PressUntil("Return", "title choice " + std::to_string(choice));
        return chosen ? window : nullptr;
    }
    // The field trace's event lines ("event FRAME LINE", when the game ran
    // with ORVEL_FIELD_TRACE naming trace.log): the frame and the line,
    // without the file's line end (the game writes text mode).
    struct TracedEvent {
        long frame;
        std::string line;
    };
    std::vector<TracedEvent> TracedEvents() const
    {
        std::vector<uint8_t> text = ReadWholeFile(folder.File("trace.log"));
        std::istringstream in(std::string(text.begin(), text.end()));
        std::vector<TracedEvent> events;
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            char *rest = nullptr;
            if (line.compare(0, 6, "event ") != 0) continue;
            long frame = strtol(line.c_str() + 6, &rest, 10);
            if (rest && *rest == ' ') events.push_back({frame, rest + 1});
        }
        return events;
    }
    // The field's frame hold (ORVEL_FIELD_HOLD naming hold.txt at the
    // game's start): HoldAt asks the field to stand after drawing this frame
    // or the first one after it, until a later one is asked for; without
    // hold.txt the field runs free.
    void HoldAt(long frame) { folder.Write("hold.txt", std::to_string(frame) + "\n"); }
    void LetGoOfTheHold() { DeleteFileA(folder.File("hold.txt").c_str()); }
    // The frame the field stands at, once it stands at one after `after`;
    // -1 when the game ended or the time ran out first.
    long HeldFrame(long after)
    {
        long held = -1;
        WaitFor([&] {
            for (const TracedEvent &e : TracedEvents()) {
                if (e.line == "hold" && e.frame > after) held = e.frame;
            }
            return held >= 0 || !Running();
        }, StartMs, 100);
        return held;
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

// The mean colour of a console rectangle of a screenshot in an RGB file
// of the window's device size, as ImageMagick reads it.
inline Rgb MagickMean(const std::string &rgbFile, int w, int h, int x0, int y0, int x1, int y1)
{
    Rgb c;
    std::ostringstream command;
    command << "convert -size " << w << "x" << h << " -depth 8 rgb:'" << WineToUnixPath(rgbFile) << "' -crop "
            << (x1 - x0) * w / 320 << "x" << (y1 - y0) * h / 240 << "+" << x0 * w / 320 << "+" << y0 * h / 240
            << " +repage -scale '1x1!' -format '%[fx:round(255*r)] %[fx:round(255*g)] %[fx:round(255*b)]' info:";
    std::string output;
    EXPECT_EQ(RunHostCommand(command.str(), &output), 0) << output;
    std::istringstream(output) >> c.r >> c.g >> c.b;
    return c;
}

}  // namespace

#endif
