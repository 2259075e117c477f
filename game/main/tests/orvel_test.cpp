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
#include <string.h>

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
    // The host command that reads the window's picture into an RGB file.
    static std::string Command(HWND window, const std::string &rgbFile)
    {
        RECT client;
        POINT origin = {0, 0};
        if (!GetClientRect(window, &client) || !ClientToScreen(window, &origin) || client.right < 320) {
            return "";
        }
        std::ostringstream command;
        command << "w=$(xdotool search --name '" << Desktop << " - Wine desktop' | head -1); "
                << "import -window $w -crop " << client.right << "x" << client.bottom << "+" << origin.x << "+"
                << origin.y << " +repage -depth 8 rgb:'" << WineToUnixPath(rgbFile) << "'";
        return command.str();
    }
    bool Take(HWND window, const std::string &folder)
    {
        RECT client;
        std::string command = Command(window, folder + "screen.rgb");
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


// --- Into the field by keys --------------------------------------------------------------------
//
// Keys typed on the X display (xdotool) reach the game's DirectInput
// keyboard when the X focus is on the game's own X window: once the game
// has set its display mode, keys sent to the focused desktop window still
// arrive as window messages, but not at DirectInput.  The game starts from
// the generated CD with the generated save in save\ and ORVEL_FIELD_TRACE
// set; the test walks the map by holding directions and reads where the
// leader went from the trace.

namespace {

// One line of the field trace.
struct TraceFrame {
    long frame = 0;
    int state = 0, area = 0, map = 0;
    long x = 0, y = 0, z = 0, floor = 0, floor2 = 0;
    unsigned long collision = 0;
    int flag = 0, temp63 = 0, camera = 0, windowFlags = 0, choice = 0;
    bool hasWindow = false;
    int windowPlace[4] = {};  // x, y, width, height
    std::vector<std::string> items;
    long eye[3] = {}, look[3] = {};
    int screen[2] = {}, sprite[2] = {};
    long X() const { return x >> 12; }
    long Y() const { return y >> 12; }
    long Z() const { return z >> 12; }
};

bool ParseTraceLine(const std::string &line, TraceFrame &f)
{
    std::istringstream in(line);
    std::string w;
    std::string tags[8];
    if (!(in >> tags[0] >> f.frame >> tags[1] >> f.state >> tags[2] >> f.area >> tags[3] >> f.map >> tags[4] >> f.x >>
          f.y >> f.z >> tags[5] >> f.floor >> f.floor2 >> tags[6] >> std::hex >> f.collision >> tags[7] >> f.flag >>
          std::dec) ||
        tags[0] != "frame" || tags[6] != "collision") {
        return false;
    }
    if (!(in >> w >> f.temp63 >> w) || w != "items") return false;
    f.items.resize(10);
    for (std::string &item : f.items) in >> item;
    if (!(in >> w >> f.camera >> w >> f.eye[0] >> f.eye[1] >> f.eye[2] >> w >> f.look[0] >> f.look[1] >> f.look[2] >>
          w >> w)) {
        return false;
    }
    f.hasWindow = w != "none";
    if (f.hasWindow) {
        f.windowFlags = (int)strtol(w.c_str(), nullptr, 16);
        if (!(in >> f.choice >> f.windowPlace[0] >> f.windowPlace[1] >> f.windowPlace[2] >> f.windowPlace[3])) {
            return false;
        }
    }
    return (bool)(in >> w >> f.screen[0] >> f.screen[1] >> w >> f.sprite[0] >> f.sprite[1]);
}

class OrvelField : public OrvelStart {
protected:
    // Starts the game with the generated save in save\ and the trace on.
    bool StartWithSave()
    {
        std::string saves = GameCdFolder("plain");
        saves = saves.substr(0, saves.size() - strlen("plain\\")) + "saves\\";
        CreateDirectoryA(folder.File("save").c_str(), nullptr);
        std::vector<uint8_t> save = ReadWholeFile(saves + "Orvel-Saving0000001");
        if (save.empty()) return false;
        folder.Write("save\\Orvel-Saving0000001", save.data(), save.size());
        SetEnvironmentVariableA("ORVEL_FIELD_TRACE", folder.File("trace.log").c_str());
        bool started = Start({IDOK});
        SetEnvironmentVariableA("ORVEL_FIELD_TRACE", nullptr);
        return started;
    }
    // xdotool with the X focus on the game's window first.
    bool Keys(const std::string &actions)
    {
        std::string output;
        // Focused again only when it has to be: a new focus resends the keys
        // held at that moment.  (No double quotes: the command travels
        // inside a quoted Windows command line.)
        int code = RunHostCommand("w=$(xdotool search --name '^Orvel & Tamry$' | tail -1); "
                                  "f=$(xdotool getwindowfocus); [ x$w != x ] || exit 1; "
                                  "[ x$f = x$w ] || xdotool windowfocus $w; " + actions,
                                  &output);
        EXPECT_EQ(code, 0) << actions << ": " << output;
        return code == 0;
    }
    // A key held long enough for a slow frame to see it (the pads read the
    // keyboard's state once a frame).
    bool Press(const char *key) { return Keys(std::string("xdotool keydown ") + key + "; sleep 1.5; xdotool keyup " + key); }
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
    std::vector<TraceFrame> Trace() const
    {
        std::vector<TraceFrame> frames;
        std::istringstream in(ReadText("trace.log"));
        for (std::string line; std::getline(in, line);) {
            TraceFrame f;
            if (ParseTraceLine(line, f)) frames.push_back(f);
        }
        return frames;
    }
    std::string ReadText(const char *name) const
    {
        std::vector<uint8_t> text = ReadWholeFile(folder.File(name));
        return std::string(text.begin(), text.end());
    }
    // Holds a direction until the leader has moved and then stood for
    // `still` frames (or the time runs out); the frames traced meanwhile.
    // `during` runs about once a second while the key is down.
    // `alsoRun` is a host command run once the key is down.
    std::vector<TraceFrame> HoldUntilStopped(const char *key, const std::string &alsoRun = "", DWORD ms = 180000,
                                             size_t still = 8)
    {
        size_t from = Trace().size();
        std::vector<TraceFrame> frames;
        if (!Keys(std::string("xdotool keydown ") + key + (alsoRun.empty() ? "" : "; " + alsoRun))) return frames;
        DWORD start = GetTickCount();
        while (GetTickCount() - start < ms && Running()) {
            Sleep(1000);
            std::vector<TraceFrame> all = Trace();
            frames.assign(all.begin() + std::min(from, all.size()), all.end());
            size_t n = frames.size();
            bool moved = n && (frames[0].x != frames[n - 1].x || frames[0].z != frames[n - 1].z);
            bool stood = n > still;
            for (size_t i = n > still ? n - still : 0; stood && i < n; i++) {
                stood = frames[i].x == frames[n - 1].x && frames[i].z == frames[n - 1].z;
            }
            if ((moved && stood) || (!moved && n > 200)) break;  // done, or not walking at all
        }
        Keys(std::string("xdotool keyup ") + key);
        // The next key goes down once the game has seen this one up.
        size_t upAt = Trace().size();
        WaitFor([&] { return Trace().size() > upAt + 10 || !Running(); }, 60000, 250);
        EXPECT_FALSE(frames.empty()) << key << ": no field frames";
        return frames;
    }
    // Presses the key until a traced frame satisfies `done`; a few tries.
    bool PressUntilTrace(const char *key, std::function<bool(const TraceFrame &)> done)
    {
        for (int tries = 0; tries < 4; tries++) {
            size_t from = Trace().size();
            if (!Press(key)) return false;
            bool seen = WaitFor([&] {
                std::vector<TraceFrame> t = Trace();
                for (size_t i = from; i < t.size(); i++) {
                    if (done(t[i])) return true;
                }
                return !Running();
            }, 60000, 500);
            if (seen && Running()) return true;
        }
        ADD_FAILURE() << key << ": the trace never showed it";
        return false;
    }
    // Into the field by keys: the title's first choice, the roster's one
    // file picked, Start, its question's first answer.
    // The game from its save into the field by keys; its window, or null.
    HWND StartInTheField()
    {
        if (!StartWithSave()) return nullptr;
        if (!EnterTheField()) {
            ADD_FAILURE() << "not in the field; the game's log:\n" << Events();
            return nullptr;
        }
        return FindProcessWindow(process.dwProcessId, GameTitle, "Example");
    }
    // Up and right together: the diagonal from the start runs through the
    // question's zone (centre (384, -256)); the question freezes the walk.
    // True once the window asks.
    bool WalkIntoTheQuestion()
    {
        size_t from = Trace().size();
        if (!Keys("xdotool keydown Up keydown Right")) return false;
        bool asked = WaitFor([&] {
            std::vector<TraceFrame> t = Trace();
            for (size_t i = from; i < t.size(); i++) {
                if (t[i].windowFlags & 0x04) return true;
            }
            return !Running();
        }, 120000, 500);
        Keys("xdotool keyup Up keyup Right");
        return asked && Running();
    }
    bool EnterTheField()
    {
        if (!WaitForEvent("title menu ready", StartMs)) {
            ADD_FAILURE() << "no title menu; the log:\n" << Events();
            return false;
        }
        return PressUntil("Return", "title choice 0") && WaitForEvent("roster ready 1", StartMs) &&
               PressUntil("Return", "roster picked 1") && PressUntil("F2", "roster question 12") &&
               PressUntil("Return", "state 3", StartMs) &&
               WaitFor([&] { return Trace().size() >= 10 || !Running(); }, StartMs, 500) && Trace().size() >= 10;
    }
};

// The mean place of the sprite object's magenta (colour 1 of its square)
// inside a console rectangle of the game window's picture.
struct FieldPicture {
    int magenta = 0;
    double magentaX = 0, magentaY = 0;
};

FieldPicture ReadFieldPicture(const std::vector<uint8_t> &rgb, int width, int height, int x0, int y0, int x1, int y1)
{
    FieldPicture p;
    for (int y = y0 * height / 240; y < y1 * height / 240; y++) {
        for (int x = x0 * width / 320; x < x1 * width / 320; x++) {
            const uint8_t *c = &rgb[(y * width + x) * 3];
            if (c[0] > 200 && c[1] < 60 && c[2] > 200) {
                p.magenta++, p.magentaX += x * 320.0 / width, p.magentaY += y * 240.0 / height;
            }
        }
    }
    if (p.magenta) p.magentaX /= p.magenta, p.magentaY /= p.magenta;
    return p;
}

}  // namespace

TEST_F(OrvelField, KeysLeadIntoTheFieldAndTheWalksStopWhereTheMapSays)
{
    GameCdOnDrive cd;
    ASSERT_TRUE(cd.Ready());
    HWND window = StartInTheField();
    ASSERT_TRUE(window);

    // Area 2, map 1: the leader at the entry point, on the floor at 16.
    TraceFrame first = Trace()[0];
    EXPECT_EQ(first.state, 3);
    EXPECT_EQ(first.area, 2);
    EXPECT_EQ(first.map, 1);
    EXPECT_EQ(first.X(), 256);
    EXPECT_EQ(first.Y(), 16);
    EXPECT_EQ(first.Z(), -384);
    EXPECT_EQ(first.floor >> 12, 16);
    EXPECT_EQ(first.collision & 0x8800, 0u);

    // North: at 16 over the first floor, up the 50 step to 66, stopped by
    // the 51 step.  Pictures a second apart: the leader stays in the middle,
    // the sprite object (ahead and to the right) comes down the screen.
    // Three pictures a second apart from the moment Up goes down, each with
    // the number of frames traced when it was taken.
    std::string shots;
    for (int i = 0; i < 3; i++) {
        shots += "n=$(wc -l < '" + WineToUnixPath(folder.File("trace.log")) + "'); " +
                 Screen::Command(window, folder.File("shot" + std::to_string(i) + ".rgb")) + "; echo $n >> '" +
                 WineToUnixPath(folder.File("shots.txt")) + "'; sleep 1; ";
    }
    size_t traced = Trace().size();
    std::vector<TraceFrame> north = HoldUntilStopped("Up", shots);
    ASSERT_FALSE(north.empty());
    for (const TraceFrame &f : north) {
        ASSERT_EQ(f.X(), 256) << "frame " << f.frame;
        ASSERT_EQ(f.Y(), f.Z() > 0 ? 66 : 16) << "frame " << f.frame << " z " << f.Z();
        ASSERT_EQ(f.collision & 0x8000, 0u) << "frame " << f.frame;
    }
    for (size_t i = 1; i < north.size(); i++) {
        long step = north[i].Z() - north[i - 1].Z();
        ASSERT_TRUE(step == 0 || step == 19) << "frame " << north[i].frame << " step " << step;
    }
    EXPECT_EQ(north.back().Z(), 243);
    EXPECT_EQ(north.back().Y(), 66);
    RECT client;
    GetClientRect(window, &client);
    std::vector<TraceFrame> all = Trace();
    std::istringstream counts(ReadText("shots.txt"));
    std::vector<std::pair<TraceFrame, FieldPicture>> pictures;
    for (int i = 0; i < 3; i++) {
        size_t n = 0;
        counts >> n;
        std::vector<uint8_t> rgb = ReadWholeFile(folder.File("shot" + std::to_string(i) + ".rgb"));
        ASSERT_EQ(rgb.size(), (size_t)client.right * client.bottom * 3) << "picture " << i;
        ASSERT_TRUE(n > traced && n <= all.size()) << "picture " << i << " at trace line " << n;
        pictures.push_back({all[n - 1], ReadFieldPicture(rgb, client.right, client.bottom, 170, 0, 320, 240)});
    }
    // Where the leader shows is read from the trace (its projection).
    for (const auto &shot : pictures) {
        EXPECT_NEAR(shot.first.screen[0], 160, 24) << "frame " << shot.first.frame;
        EXPECT_NEAR(shot.first.screen[1], 120, 60) << "frame " << shot.first.frame;
    }
    // The first two a second apart, the leader walking between them.
    const auto &early = pictures[0], &late = pictures[1];
    ASSERT_GT(late.first.Z(), early.first.Z()) << "no walk between the first two pictures";
    EXPECT_GT(late.first.sprite[1] - early.first.sprite[1], 5) << "the sprite object does not come down the screen";
    ASSERT_GT(early.second.magenta, 0);
    ASSERT_GT(late.second.magenta, 0);
    EXPECT_GT(late.second.magentaY - early.second.magentaY, 5)
        << "the sprite object's picture does not come down the screen";

    // Back south: down the 50 step to 16 and along the first floor to its
    // south edge, which the map closes.  (Turning round beside the 51 step
    // the first frames go aslant: x and the last units before the edge
    // vary.)
    std::vector<TraceFrame> south = HoldUntilStopped("Down");
    ASSERT_FALSE(south.empty());
    bool down = false;
    for (const TraceFrame &f : south) {
        ASSERT_EQ(f.area, 2);
        ASSERT_EQ(f.map, 1);
        ASSERT_EQ(f.collision & 0x8000, 0u) << "frame " << f.frame;
        down = down || (f.Z() < 0 && f.Y() == 16);
    }
    EXPECT_TRUE(down);
    EXPECT_LE(south.back().Z(), -740);
    EXPECT_GE(south.back().Z(), -759);
    EXPECT_EQ(south.back().Y(), 16);
}


// The question beside the sprite object, answered by keys: the first
// answer sets FLAG byte 0 bit 0, runs camera script 0 (a 30-frame move of
// the look-at point onto the object and of the eye to its goal) and offers
// the map's one item, taken into the last empty slot.
TEST_F(OrvelField, TheQuestionBesideTheSpriteObject)
{
    GameCdOnDrive cd;
    ASSERT_TRUE(cd.Ready());
    HWND window = StartInTheField();
    ASSERT_TRUE(window);
    if (!Trace().back().hasWindow) {
        GTEST_SKIP() << "the field has no standing message window in this build";
    }
    Screen before;
    ASSERT_TRUE(before.Take(window, folder.Path()));
    std::vector<uint8_t> beforePixels = ReadWholeFile(folder.File("screen.rgb"));
    const TraceFrame start = Trace().back();

    ASSERT_TRUE(WalkIntoTheQuestion()) << "no question";
    // The object trace's events in the same file: the question's text
    // started in the dialogue window.
    std::string events = ReadText("trace.log");
    size_t text = events.find(" text window 4 by ");
    ASSERT_NE(text, std::string::npos) << "no event line of the question's text";
    EXPECT_EQ(events.rfind("\nevent ", text), events.rfind('\n', text - 1)) << "an event line";
    TraceFrame question = Trace().back();
    EXPECT_LT(abs(question.X() - 384), 40);
    EXPECT_LT(abs(question.Z() + 256), 40);
    // The window is on screen where its record puts it, and was not before.
    Sleep(2000);  // it eases into place
    question = Trace().back();
    Screen during;
    ASSERT_TRUE(during.Take(window, folder.Path()));
    std::vector<uint8_t> duringPixels = ReadWholeFile(folder.File("screen.rgb"));
    ASSERT_EQ(duringPixels.size(), beforePixels.size());
    {
        RECT client;
        GetClientRect(window, &client);
        int w = client.right, h = client.bottom, changed = 0, total = 0;
        const int *p = question.windowPlace;
        for (int y = p[1] * h / 240; y < (p[1] + p[3]) * h / 240 && y < h; y++) {
            for (int x = p[0] * w / 320; x < (p[0] + p[2]) * w / 320 && x < w; x++) {
                const uint8_t *a = &beforePixels[(y * w + x) * 3], *b = &duringPixels[(y * w + x) * 3];
                changed += abs(a[0] - b[0]) + abs(a[1] - b[1]) + abs(a[2] - b[2]) > 48;
                total++;
            }
        }
        EXPECT_GT(total, 1000) << "window at " << p[0] << ", " << p[1] << " size " << p[2] << " x " << p[3];
        EXPECT_GT(changed, total / 3) << "the window does not show where its record puts it";
    }

    // "Oui": the offer's question follows, the camera script runs.
    size_t from = Trace().size();
    ASSERT_TRUE(PressUntilTrace("Return", [&](const TraceFrame &f) { return f.camera == 2 && (f.windowFlags & 0x04); }));
    ASSERT_TRUE(PressUntilTrace("Return", [&](const TraceFrame &f) { return f.items[9] != "-"; }));
    ASSERT_TRUE(WaitFor([&] { return Trace().back().camera == 1 || !Running(); }, 180000, 500));
    std::vector<TraceFrame> traced = Trace();
    std::vector<TraceFrame> after(traced.begin() + from, traced.end());
    const TraceFrame &last = after.back();
    EXPECT_EQ(last.flag, 0x01);
    EXPECT_EQ(last.temp63, 0);
    EXPECT_EQ(last.items[9], "1:8000");
    for (int slot = 1; slot < 9; slot++) EXPECT_EQ(last.items[slot], start.items[slot]) << slot;
    EXPECT_EQ(last.camera, 1);

    // The timed move: from the first change on, 30 equal steps of
    // (goal - start) / 30 for the eye and the look-at point.
    const long eyeGoal[3] = {200, -300, 1400}, lookGoal[3] = {384 << 12, 40 << 12, -200 << 12};
    size_t first = 0;
    while (first + 1 < after.size() && !(after[first].camera == 2 && after[first + 1].camera == 2 &&
                                         memcmp(after[first].eye, after[first + 1].eye, sizeof after[first].eye))) {
        first++;
    }
    ASSERT_LT(first + 30, after.size()) << "no timed move";
    for (int i = 0; i < 3; i++) {
        long eyeStep = (eyeGoal[i] - after[first].eye[i]) / 30, lookStep = (lookGoal[i] - after[first].look[i]) / 30;
        for (int k = 1; k <= 30; k++) {
            ASSERT_EQ(after[first + k].camera, 2) << k;
            ASSERT_EQ(after[first + k].eye[i], after[first].eye[i] + eyeStep * k) << "eye " << i << " step " << k;
            ASSERT_EQ(after[first + k].look[i], after[first].look[i] + lookStep * k) << "look-at " << i << " step " << k;
        }
        EXPECT_LE(labs(after[first + 30].eye[i] - eyeGoal[i]), 30) << i;
        EXPECT_LE(labs(after[first + 30].look[i] - lookGoal[i]), 30) << i;
    }

    PostMessageA(window, WM_CLOSE, 0, 0);
    Wait(EndMs);
}

// "Non" to the question changes nothing: no flag, no item, no camera
// script.
TEST_F(OrvelField, AnsweringNoChangesNothing)
{
    GameCdOnDrive cd;
    ASSERT_TRUE(cd.Ready());
    HWND window = StartInTheField();
    ASSERT_TRUE(window);
    const TraceFrame start = Trace().back();
    ASSERT_TRUE(WalkIntoTheQuestion()) << "no question";
    ASSERT_TRUE(Press("Down"));
    ASSERT_TRUE(PressUntilTrace("Return", [&](const TraceFrame &f) { return !(f.windowFlags & 0x07); }));
    Sleep(3000);
    TraceFrame end = Trace().back();
    EXPECT_EQ(end.temp63, 1);
    EXPECT_EQ(end.flag, start.flag);
    EXPECT_EQ(end.items, start.items);
    EXPECT_EQ(end.camera, 1);
    PostMessageA(window, WM_CLOSE, 0, 0);
    Wait(EndMs);
}

// "Quitter" by keys is tested in the game start tests, through a scripted
// keyboard.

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
