// ORVEL.EXE end to end: the program and its libraries copied into a scratch
// folder, the generated CD on R:, the renderer dialog answered.  The game
// logs the states it enters and the title menu's readiness to the file that
// ORVEL_EVENT_LOG names; the test waits on that log (every wait bounded),
// then reads the title menu off the screen once (ImageMagick's import on
// the host, cut to the game window) and leaves by closing the window; and
// a run without the CD.
#include "tessel_test.h"
#include "game_cd.h"
#include "save_checker.h"
#include "orvel_fixture.h"
#include "orvel_sound.h"
#include <climits>
#include <map>
#include <math.h>
#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>
#include <string.h>

TESSEL_OWN_DESKTOP("Orvel");

namespace {
// The keys set in a section of the configuration file.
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
    // its text offset), nothing below them.  The window's text can reach
    // the screen a frame after the title picture: a few looks.
    auto lineInk = [&](int line) { return screen.Ink(96, 132 + 6 + 12 * line + 2, 232, 132 + 6 + 12 * line + 10); };
    for (int tries = 0; tries < 5 && lineInk(4) <= 8; tries++) {
        Sleep(1000);
        screen.Take(window, folder.Path());
    }
    for (int line = 0; line < 5; line++) {
        EXPECT_GT(lineInk(line), 8) << "line " << line;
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
    int shake = 0;   // the view's vertical shake, the line's last word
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
    size_t shake = line.rfind(" shake ");
    if (shake != std::string::npos) f.shake = atoi(line.c_str() + shake + 7);
    return (bool)(in >> w >> f.screen[0] >> f.screen[1] >> w >> f.sprite[0] >> f.sprite[1]);
}

class OrvelField : public OrvelStart {
protected:
    // Set by the runs that read the game's picture: those keep the
    // configured 640 x 480 and its layout; the others draw small.
    bool readsPictures = false;
    // The game starts with its frame hold armed (ORVEL_FIELD_HOLD naming
    // hold.txt); from 0 on, it is on at once: the field stands after
    // drawing this frame or the first one after it, until HoldAt names a
    // later one.
    long firstHold = -1;
    // Starts the game with the trace on and the generated save, or the one
    // given, in the folder "save".
    bool StartWithSave(std::vector<uint8_t> save = {})
    {
        std::string saves = GameCdFolder("plain");
        saves = saves.substr(0, saves.size() - strlen("plain\\")) + "saves\\";
        CreateDirectoryA(folder.File("save").c_str(), nullptr);
        if (save.empty()) save = ReadWholeFile(saves + FieldSaveName());
        if (save.empty()) return false;
        folder.Write("save\\" + FieldSaveName(), save.data(), save.size());
        if (!readsPictures) DrawSmall();
        if (firstHold >= 0) HoldAt(firstHold);
        SetEnvironmentVariableA("ORVEL_FIELD_HOLD", folder.File("hold.txt").c_str());
        SetEnvironmentVariableA("ORVEL_FIELD_TRACE", folder.File("trace.log").c_str());
        bool started = Start({IDOK});
        SetEnvironmentVariableA("ORVEL_FIELD_TRACE", nullptr);
        SetEnvironmentVariableA("ORVEL_FIELD_HOLD", nullptr);
        return started;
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
    // The trace's last lines, for a failure's message.
    std::string TraceTail(size_t lines) const
    {
        std::string text = ReadText("trace.log");
        size_t at = text.size();
        for (size_t n = 0; n <= lines && at != std::string::npos && at > 0; n++) at = text.rfind('\n', at - 1);
        return at == std::string::npos ? text : text.substr(at + 1);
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
    // Each press is held a second and a half and two traced frames: under
    // load a frame can take longer than the second and a half.
    bool PressUntilTrace(const char *key, std::function<bool(const TraceFrame &)> done)
    {
        for (int tries = 0; tries < 4; tries++) {
            size_t from = Trace().size();
            if (!Keys(TapCommand(key, "1.5"))) return false;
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
    HWND StartInTheField(const std::vector<uint8_t> &save = {})
    {
        if (!StartWithSave(save)) return nullptr;
        if (!EnterTheField()) {
            ADD_FAILURE() << "not in the field; the game's log:\n" << Events();
            return nullptr;
        }
        return FindProcessWindow(process.dwProcessId, GameTitle, "Example");
    }
    // Holds the keys (names apart by blanks) until a frame traced from now
    // on satisfies `done`; true when one did while the game runs.
    bool HoldUntilTrace(const std::string &keys, std::function<bool(const TraceFrame &)> done, DWORD ms)
    {
        std::istringstream names(keys);
        std::string down, up;
        for (std::string key; names >> key;) {
            down += " keydown " + key;
            up += " keyup " + key;
        }
        size_t from = Trace().size();
        if (!Keys("xdotool" + down)) return false;
        bool seen = WaitFor([&] {
            std::vector<TraceFrame> t = Trace();
            for (size_t i = from; i < t.size(); i++) {
                if (done(t[i])) return true;
            }
            return !Running();
        }, ms, 250);
        Keys("xdotool" + up);
        return seen && Running();
    }
    // The index of the first event line from `from` on that starts with
    // `prefix`, or -1.
    static int FindEvent(const std::vector<TracedEvent> &events, const std::string &prefix, size_t from = 0)
    {
        for (size_t i = from; i < events.size(); i++) {
            if (events[i].line.compare(0, prefix.size(), prefix) == 0) return (int)i;
        }
        return -1;
    }
    static bool Asks(const TraceFrame &f) { return (f.windowFlags & 0x04) != 0; }
    // Up and right together: the diagonal from the start runs through the
    // question's zone; the question freezes the walk.  Should the walk pass
    // beside it (a key seen late, the enemy in the way), steering brings the
    // leader back.  True once the window asks.
    bool WalkIntoTheQuestion() { return HoldUntilTrace("Up Right", Asks, 60000) || SteerIntoTheQuestion(); }
    // The question's zone: centre (384, -256), 40 units each way.
    static long ZoneDistance(const TraceFrame &f) { return std::max(labs(f.X() - 384), labs(f.Z() + 256)); }
    // Down and left until the leader is well outside the zone.
    bool WalkOutOfTheZone()
    {
        return HoldUntilTrace("Down Left", [](const TraceFrame &f) { return ZoneDistance(f) > 100; }, 120000);
    }
    // Short walks towards (x, z), each aimed from where the trace shows the
    // leader (a walk turns the leader first, so one long walk could pass
    // beside the goal), until a frame traced from now on satisfies `done`.
    bool SteerTowards(long x, long z, std::function<bool(const TraceFrame &)> done)
    {
        size_t from = Trace().size();
        auto reached = [&] {
            std::vector<TraceFrame> t = Trace();
            return std::any_of(t.begin() + std::min(from, t.size()), t.end(), done);
        };
        for (int walks = 0; walks < 40 && Running() && !reached(); walks++) {
            const TraceFrame at = Trace().back();
            long dx = x - at.X(), dz = z - at.Z();
            std::string keys = std::string(dx > 10 ? "Right " : dx < -10 ? "Left " : "") +
                               (dz > 10 ? "Up" : dz < -10 ? "Down" : "");
            // Until done, or 30 units on.
            HoldUntilTrace(keys.empty() ? "Up" : keys, [&](const TraceFrame &f) {
                return done(f) || labs(f.X() - at.X()) + labs(f.Z() - at.Z()) > 30;
            }, 20000);
        }
        return reached() && Running();
    }
    // Back into the question's zone.  True once the window asks.
    bool SteerIntoTheQuestion() { return SteerTowards(384, -256, Asks); }
    bool EnterTheField()
    {
        return KeysToTheRosterQuestion() && PressUntil("Return", "state 3", StartMs) &&
               WaitFor([&] { return Trace().size() >= 10 || !Running(); }, StartMs, 500) && Trace().size() >= 10;
    }
    // Up to the roster's question, whose first answer (Return) enters the
    // field.
    bool KeysToTheRosterQuestion()
    {
        // A tap once the title's choice is taken ends the transition picture
        // early (150 frames otherwise, long under emulation); landing late, in
        // the roster, it picks the one file as the next step would.
        return WaitForTitleMenuEvent() && PressUntil("Return", "title choice 0") && Press("Return") &&
               WaitForEvent("roster ready 1", StartMs) &&
               (Count("roster picked 1") > 0 || PressUntil("Return", "roster picked 1")) &&
               PressUntil("F2", "roster question 12");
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

// The mean colour (0-255 each) of a console rectangle of a window picture
// in an RGB file, as ImageMagick reads it; all -1 when it cannot.
Rgb RegionMean(const std::string &rgbFile, int width, int height, int x0, int y0, int x1, int y1)
{
    Rgb mean;
    mean.r = mean.g = mean.b = -1;
    int left = x0 * width / 320, top = y0 * height / 240;
    int w = (x1 - x0) * width / 320, h = (y1 - y0) * height / 240;
    std::ostringstream command;
    command << "convert -size " << width << "x" << height << " -depth 8 rgb:'" << WineToUnixPath(rgbFile)
            << "' -crop " << w << "x" << h << "+" << left << "+" << top
            << " +repage -format '%[fx:int(255*mean.r+0.5)] %[fx:int(255*mean.g+0.5)] %[fx:int(255*mean.b+0.5)]' info:";
    std::string output;
    if (left < 0 || top < 0 || x1 * width / 320 > width || y1 * height / 240 > height ||
        RunHostCommand(command.str(), &output) != 0) {
        return mean;
    }
    std::istringstream in(output);
    in >> mean.r >> mean.g >> mean.b;
    return mean;
}

double ColourDistance(const Rgb &a, const Rgb &b) { return fabs(a.r - b.r) + fabs(a.g - b.g) + fabs(a.b - b.b); }

// The party member's model in a picture: the box of its body, just above
// the leader's projected place, stands out from the background boxes
// beside it at the same height (the field's background is dark blue, the
// model white under the map's light).  Empty when it does, else why not.
std::string ModelShows(const std::string &rgbFile, int width, int height, const TraceFrame &f)
{
    const int x = f.screen[0], y = f.screen[1];
    Rgb body = RegionMean(rgbFile, width, height, x - 5, y - 24, x + 5, y - 6);
    Rgb left = RegionMean(rgbFile, width, height, x - 42, y - 24, x - 32, y - 6);
    Rgb right = RegionMean(rgbFile, width, height, x + 32, y - 24, x + 42, y - 6);
    std::ostringstream why;
    why << "frame " << f.frame << ", leader at " << x << "," << y << ": body " << body.r << " " << body.g << " "
        << body.b << ", left " << left.r << " " << left.g << " " << left.b << ", right " << right.r << " "
        << right.g << " " << right.b;
    if (body.r < 0 || left.r < 0 || right.r < 0) {
        return "a box outside the picture; " + why.str();
    }
    if (ColourDistance(body, left) < 60 || ColourDistance(body, right) < 60) {
        return "the model does not stand out; " + why.str();
    }
    return "";
}

}  // namespace

TEST_F(OrvelField, KeysLeadIntoTheFieldAndTheWalksStopWhereTheMapSays)
{
    readsPictures = true;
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
    // the 51 step.  Pictures 20 frames apart: the leader stays in the middle,
    // the sprite object (ahead and to the right) comes down the screen.
    // Three pictures from the moment Up goes down, each with the number of
    // frames traced when it was taken.  The first waits for a frame traced
    // with Up down: on a loaded machine the key can go down between two slow
    // frames.  They are counted apart in frames, not seconds: under load a
    // second held no frame that walked.  Each is of a frame the field holds
    // on the screen (hold.txt naming frame 0: the next one drawn in full),
    // let go once it is taken: under load the pacing skips frames, and
    // those it builds then lack the models and sprites.
    size_t traced = Trace().size();
    const std::string trace = "'" + WineToUnixPath(folder.File("trace.log")) + "'";
    const std::string hold = "'" + WineToUnixPath(folder.File("hold.txt")) + "'";
    std::string frames = "$(grep -c 'frame [0-9]* state' " + trace + ")";
    std::string holds = "$(grep -c '^event [0-9]* hold' " + trace + ")";
    std::string shots = "for w in $(seq 600); do [ " + frames + " -gt " + std::to_string(traced) +
                        " ] && break; sleep 0.2; done; ";
    for (int i = 0; i < 3; i++) {
        shots += "h=" + holds + "; echo 0 > " + hold + "; for w in $(seq 600); do [ " + holds +
                 " -gt $h ] && break; sleep 0.2; done; n=" + frames + "; " +
                 Screen::SteadyCommand(window, folder.File("shot" + std::to_string(i) + ".rgb")) + "; rm -f " + hold +
                 "; echo $n >> '" + WineToUnixPath(folder.File("shots.txt")) + "'; ";
        if (i < 2) shots += "for w in $(seq 600); do [ " + frames + " -ge $((n + 20)) ] && break; sleep 0.2; done; ";
    }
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
    // Where the leader shows is read from the trace (its projection); its
    // model stands there.
    for (int i = 0; i < 3; i++) {
        const TraceFrame &f = pictures[i].first;
        EXPECT_NEAR(f.screen[0], 160, 24) << "frame " << f.frame;
        EXPECT_NEAR(f.screen[1], 120, 60) << "frame " << f.frame;
        EXPECT_EQ(ModelShows(folder.File("shot" + std::to_string(i) + ".rgb"), client.right, client.bottom, f), "")
            << "picture " << i;
    }
    // The first two 20 frames apart, the leader walking between them.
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

    // East along that edge: the blocking face beyond x 512 stops the walk
    // on the first floor (blocked by the face, not by the closed edge).
    // Turning from south the first frames go aslant and may stop at the edge.
    std::vector<TraceFrame> east = HoldUntilStopped("Right");
    ASSERT_FALSE(east.empty());
    for (size_t i = 0; i < east.size(); i++) {
        const TraceFrame &f = east[i];
        ASSERT_EQ(f.map, 1);
        ASSERT_LE(f.X(), 512) << "frame " << f.frame;
        ASSERT_EQ(f.Y(), 16) << "frame " << f.frame;
        ASSERT_EQ(f.collision & 0x8000, 0u) << "frame " << f.frame;
        if (i && f.z == east[i - 1].z && f.x != east[i - 1].x) {
            ASSERT_EQ(f.X() - east[i - 1].X(), 19) << "frame " << f.frame;
        }
    }
    EXPECT_GT(east.back().X(), 512 - 19);
    EXPECT_EQ(east.back().collision & 0x40000800u, 0x800u) << std::hex << east.back().collision;
}


// The question beside the sprite object, answered by keys: the first
// answer sets FLAG byte 0 bit 0, runs camera script 0 (a 30-frame move of
// the look-at point onto the object and of the eye to its goal) and offers
// the map's one item, taken into the last empty slot with sample 41.  Out
// of the zone and in again, the question comes back, and "Non" changes
// nothing: no flag, no item, no camera script.  Outside the save place
// "Sauvegarde" only sounds the error (sample 59, 1775 Hz).  The save place
// reaches the map's closed west and south edges: held keys, however late
// the game sees them, end a walk west and then south inside it.  The save
// there holds the flag; a save whose checksum copy was changed since is
// refused with text 259 and left as it was.  Loaded again through the
// roster, the field has the flag back.
TEST_F(OrvelField, TheQuestionBesideTheSpriteObject)
{
    readsPictures = true;
    GameCdOnDrive cd;
    ASSERT_TRUE(cd.Ready());
    ClearSoundSink();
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
    // The object trace's events in the same file: the zone's script 20 run
    // for the leader, then the question's text in the dialogue window.
    std::vector<TracedEvent> events = TracedEvents();
    int script = FindEvent(events, "script 20 by m0"), text = FindEvent(events, "text window 4 by ");
    ASSERT_GE(script, 0) << "no event line of the zone's script";
    ASSERT_GT(text, script) << "no event line of the question's text after the script's";
    EXPECT_EQ(events[text].frame, events[script].frame);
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
        // The world stands still while the question waits, and the party
        // is still drawn.
        EXPECT_EQ(ModelShows(folder.File("screen.rgb"), w, h, question), "");
    }

    // "Oui": the offer's question follows, the camera script runs.
    size_t from = Trace().size();
    ASSERT_TRUE(PressUntilTrace("Return", [&](const TraceFrame &f) { return f.camera == 2 && (f.windowFlags & 0x04); }));
    const long long beforeTheTake = SinkBytes();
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

    // Out of the zone and back in: it asks again; "Non" keeps what was
    // taken and changes nothing.
    ASSERT_TRUE(WalkOutOfTheZone()) << "the leader did not leave the zone";
    ASSERT_TRUE(SteerIntoTheQuestion()) << "the zone did not ask again; the trace ends:\n" << TraceTail(3);
    ASSERT_TRUE(Press("Down"));
    ASSERT_TRUE(PressUntilTrace("Return", [&](const TraceFrame &f) { return !(f.windowFlags & 0x07); }));
    Sleep(3000);
    const TraceFrame end = Trace().back();
    EXPECT_EQ(end.temp63, 1);
    EXPECT_EQ(end.flag, 0x01);
    EXPECT_EQ(end.items, last.items);
    EXPECT_EQ(end.camera, 1);

    // Beside the question, outside the save place.
    ASSERT_TRUE(PressUntil("F2", "system menu open 0"));
    ASSERT_TRUE(PressUntil("Next", "system menu tab 5"));
    const long long beforeTheRefusal = SinkBytes();
    ASSERT_TRUE(PressUntil("Return", "system menu refused"));
    EXPECT_EQ(Count("system menu text 241"), 0) << "no member choice";
    ASSERT_TRUE(PressUntil("F2", "system menu closed"));

    // West to the edge, then south to the edge, inside the save place; the
    // menu opens on the tab it was left at.
    std::vector<TraceFrame> west = HoldUntilStopped("Left");
    ASSERT_FALSE(west.empty());
    EXPECT_LT(west.back().X(), 40) << TraceTail(20);
    std::vector<TraceFrame> south = HoldUntilStopped("Down");
    ASSERT_FALSE(south.empty());
    EXPECT_LT(south.back().X(), 40) << TraceTail(20);
    EXPECT_LE(south.back().Z(), -740) << TraceTail(20);
    std::string save = folder.File("save\\" + FieldSaveName());
    ASSERT_TRUE(PressUntilMore("F2", "system menu open 0"));
    ASSERT_TRUE(PressUntilMore("Return", "system menu text 241")) << "\"Sauvegarde\" chosen; the log:\n" << Events();
    ASSERT_TRUE(PressUntilMore("Return", "system menu text 257")) << "the save found";
    ASSERT_TRUE(WaitFor([&] { return Count("system menu text 241") >= 2 || !Running(); }, 60000, 250));
    std::vector<uint8_t> saved = ReadWholeFile(save);
    ASSERT_EQ(saved.size(), 24576u);
    EXPECT_EQ(saved[0x1D00] & 0x01, 0x01) << "the question's flag";
    EXPECT_EQ(saved[0x1F01], 2);
    EXPECT_EQ(saved[0x1F02], 1);
    EXPECT_EQ(saved[0x1F03], 0);
    std::string output;
    EXPECT_EQ(RunSaveChecker(save, "", &output), 0) << output;

    // The checksum copy changed behind the game's back: refused, untouched.
    std::vector<uint8_t> changed = saved;
    changed[0x3FFC] ^= 0x55;
    folder.Write("save\\" + FieldSaveName(), changed.data(), changed.size());
    ASSERT_TRUE(PressUntilMore("Return", "system menu text 259"));
    Sleep(2000);
    EXPECT_EQ(ReadWholeFile(save), changed) << "the refused save was written";
    folder.Write("save\\" + FieldSaveName(), saved.data(), saved.size());
    PostMessageA(window, WM_CLOSE, 0, 0);
    Wait(EndMs);

    // Sample 41, a tone of 1325 Hz, sounded once the item was taken: the
    // loudest 50 ms of its band stand far above the sink's quiet and above
    // the band beside it at the same time.
    std::vector<double> band = BandLoudness(folder, beforeTheTake, 1300, 1350);
    std::vector<double> beside = BandLoudness(folder, beforeTheTake, 1180, 1230);
    ASSERT_FALSE(band.empty()) << "the sink holds " << ReadWholeFile(SoundSinkPath()).size() << " bytes, "
                               << beforeTheTake << " before the take";
    EXPECT_EQ(ToneStandsOut(band, beside), "");

    // The error sound: the loudest 50 ms of its band far above the band's
    // quiet and above the confirmation's band (sample 56, 1700 Hz) then.
    band = BandLoudness(folder, beforeTheRefusal, 1770, 1790);
    std::vector<double> confirm = BandLoudness(folder, beforeTheRefusal, 1690, 1710);
    EXPECT_EQ(ToneStandsOut(band, confirm), "") << "the error sound";

    // A second run from the save written: through the roster into the
    // field, the flag set from the first frame on.
    DeleteFileA(folder.File("events.log").c_str());
    DeleteFileA(folder.File("trace.log").c_str());
    readsPictures = false;
    window = StartInTheField(saved);
    ASSERT_TRUE(window);
    std::vector<TraceFrame> frames = Trace();
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.front().flag, 0x01);
    EXPECT_EQ(frames.front().area, 2);
    EXPECT_EQ(frames.front().map, 1);
    PostMessageA(window, WM_CLOSE, 0, 0);
    Wait(EndMs);
}

// A blow by keys: Right walks the leader east across the kind-1 zone whose
// script 23 brings enemy group 1 (e0 high above, e1 the target: HP 200,
// broad, on the blocking floor) and on to that floor's edge, facing e1.  Left Shift, the attack button the
// generated save assigns (Circle), strikes: the blow that does not kill
// leaves its damage line and, in the same frame, spawns the damage mark
// (pool-1 type 80), which sparks in its first update; it sparks while its
// countdown (damage / 30 + 2, at most 15) runs, waits 30 calls and is
// freed countdown + 30 frames after the blow.
TEST_F(OrvelField, ABlowOnTheEnemyTheEastZoneBrings)
{
    GameCdOnDrive cd;
    ASSERT_TRUE(cd.Ready());
    HWND window = StartInTheField();
    ASSERT_TRUE(window);
    std::vector<TraceFrame> east = HoldUntilStopped("Right");
    ASSERT_FALSE(east.empty());
    EXPECT_GT(east.back().X(), 512 - 19) << "stopped at the blocking floor's edge";
    EXPECT_LE(east.back().X(), 512);
    ASSERT_GE(FindEvent(TracedEvents(), "script 23 by m0"), 0) << "the zone's script did not run";
    EXPECT_LT(FindEvent(TracedEvents(), "damage e1 "), 0) << "a blow before the button";

    int damage = -1;
    for (int tries = 0; tries < 4 && damage < 0 && Running(); tries++) {
        ASSERT_TRUE(Press("Shift_L"));
        WaitFor([&] { return FindEvent(TracedEvents(), "damage e1 ") >= 0 || !Running(); }, 60000, 500);
        damage = FindEvent(TracedEvents(), "damage e1 ");
    }
    ASSERT_GE(damage, 0) << "no blow landed on the enemy";
    std::vector<TracedEvent> events = TracedEvents();
    int amount = 0, hp = 0;
    ASSERT_EQ(sscanf(events[damage].line.c_str(), "damage e1 amount %d hp %d", &amount, &hp), 2) << events[damage].line;
    EXPECT_GT(amount, 0);
    EXPECT_EQ(hp, 200 - amount) << "the first blow on a full 200 HP";
    // The blow's frame: the mark spawned from the enemy, then its first
    // spark (other records may spawn and end in the same frame).
    std::vector<std::string> mark;
    for (size_t i = damage + 1; i < events.size() && events[i].frame == events[damage].frame; i++) {
        const std::string &l = events[i].line;
        if (!l.compare(0, 6, "spawn ") || !l.compare(0, 6, "later ") || !l.compare(0, 5, "free ")) mark.push_back(l);
    }
    std::string all;
    for (const std::string &l : mark) all += "\n" + l;
    int slot = -1, sparks = 0;
    ASSERT_FALSE(mark.empty()) << "frame " << events[damage].frame;
    ASSERT_EQ(sscanf(mark[0].c_str(), "spawn p1:%d ", &slot), 1) << all;
    EXPECT_EQ(mark[0], "spawn p1:" + std::to_string(slot) + " type 80 parent e1 row 0 column -1") << all;
    const std::string p1 = "p1:" + std::to_string(slot);
    EXPECT_EQ(std::find(mark.begin(), mark.end(), "free " + p1), mark.end()) << all;
    for (const std::string &l : mark) {
        if (l.find(" type 50 parent " + p1 + " row 0 column -1") != std::string::npos) sparks++;
    }
    EXPECT_EQ(sparks, 1) << "one spark in the blow's frame" << all;
    const int countdown = std::min(amount / 30 + 2, 15);
    int freed = -1;
    WaitFor([&] {
        events = TracedEvents();
        for (size_t i = damage + 1; i < events.size() && freed < 0; i++) {
            if (events[i].line == "free " + p1) freed = (int)i;
        }
        return freed >= 0 || !Running();
    }, 60000, 500);
    ASSERT_GE(freed, 0) << "the mark never ended";
    EXPECT_EQ(events[freed].frame, events[damage].frame + countdown + 30);
    PostMessageA(window, WM_CLOSE, 0, 0);
    Wait(EndMs);
}

// Blows, the sound screen by F3 between them, blows again.  ORVEL.cfg
// starts at SoundVol 128.  The generated save's member has luck 0 and
// critical chance 0: each blow draws three numbers (the two spreads, the
// critical roll) and deals the same damage; its weapon's trigger (after a
// blow) puts status effect 7 on its bearer, drawing the physical roll's
// four.  After two blows F3 opens the options from the field; the sound
// screen lowers the effects 8 steps to 64, Esc
// twice; two more blows, and a fifth that kills the enemy.  The blow's sound (sample 50 of the base bank,
// 1550 Hz) is 10 dB lower after the change (-1000 hundredths of a dB),
// measured by the tone's whole energy, which no 50 ms window cuts; the
// sound screen's knob stands 64 units further left; the slowed member's
// step is half its step before; the status shows its icon on the member's
// panel; ORVEL.cfg keeps SoundVol 64.  The first blow's status also shows
// its visual over the member (pool-3 type 41), which pops up and fades and
// is freed 39 frames after its spawn.  The enemy's kind carries bit
// 0x200000: the killing blow starts death effect 82, which darkens the
// enemy while it holds it (a picture taken then shows the enemy darker
// than before the blow).
class OrvelCombat : public OrvelField {
protected:
    // A short tap: the options' quick frames repeat a held key.
    bool Tap(const std::string &key) { return Keys("xdotool keydown " + key + "; sleep 0.4; xdotool keyup " + key); }
    // Taps until the log's last "PREFIX N" says `target`, and stays there.
    bool TapTo(const std::string &prefix, int target, const char *less, const char *more)
    {
        return MoveTo(prefix, target, more, less);
    }
    // Taps until the log holds `line`: a tap a slow frame misses is tapped
    // again, half a minute on.
    bool TapUntil(const std::string &key, const std::string &line)
    {
        for (int tries = 0; tries < 3 && Count(line) == 0 && Running(); tries++) {
            if (!Tap(key)) return false;
            WaitForEvent(line, 30000);
        }
        return WaitForEvent(line, 1000);
    }
    int Blows() const
    {
        int n = 0;
        for (const TracedEvent &e : TracedEvents()) n += e.line.compare(0, 9, "damage e1") == 0;
        return n;
    }
    // One more blow on e1; the sink's length before it.
    bool Blow(long long *sinkBefore)
    {
        int before = Blows();
        *sinkBefore = SinkBytes();
        for (int tries = 0; tries < 4 && Running(); tries++) {
            if (!Press("Shift_L")) return false;
            if (WaitFor([&] { return Blows() > before || !Running(); }, 60000, 500) && Blows() > before) {
                Sleep(3000);   // its sound plays out
                return true;
            }
        }
        ADD_FAILURE() << "blow " << before + 1 << " did not land";
        return false;
    }
    // The energy of the 1550 Hz band between two lengths of the sink: the
    // sum over its 50 ms windows, so a short tone counts whole wherever the
    // windows cut it.
    double HitEnergy(long long from, long long to)
    {
        std::vector<double> band = BandLoudness(folder, from, 1525, 1575);
        size_t rest = BandLoudness(folder, to, 1525, 1575).size();
        size_t n = band.size() > rest ? band.size() - rest : 0;
        double energy = 0;
        for (size_t i = 0; i < n; i++) energy += band[i] * band[i];
        return energy;
    }
    // Whether the trace text holds the event line `line`.
    static bool HasLine(const std::string &trace, const std::string &line)
    {
        for (size_t at = trace.find(" " + line); at != std::string::npos; at = trace.find(" " + line, at + 1)) {
            size_t end = at + 1 + line.size();
            if (end == trace.size() || trace[end] == '\r' || trace[end] == '\n') return true;
        }
        return false;
    }
    // The pool-1 slot ("p1:N") of the death effect that the trace text
    // shows spawned on e1, or "".
    static std::string DeathEffectIn(const std::string &trace)
    {
        size_t at = trace.find(" type 82 parent e1 row 0 column -1");
        size_t line = at == std::string::npos ? at : trace.rfind('\n', at);
        long frame;
        int slot;
        if (at == std::string::npos ||
            sscanf(trace.c_str() + (line == std::string::npos ? 0 : line + 1), "event %ld spawn p1:%d", &frame, &slot) != 2) {
            return "";
        }
        return "p1:" + std::to_string(slot);
    }
    static size_t Occurrences(const std::string &text, const std::string &what)
    {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
        return n;
    }
    // The killing blow, watched: Shift is held until the blow lands, and
    // the game's main thread runs in spells of 50 ms, standing still while
    // the trace is read (the effect lasts about a second, less than
    // reading the trace takes), until the death effect
    // on e1 has made `calls` sparks or ended.  The effect's slot, or "".
    std::string KillWatched(size_t calls)
    {
        const size_t from = ReadText("trace.log").size();
        for (int tries = 0; tries < 4 && Running(); tries++) {
            if (!Keys("xdotool keydown Shift_L")) return "";
            bool landed = false;
            for (DWORD start = GetTickCount(); GetTickCount() - start < 60000 && Running();) {
                if (SuspendThread(process.hThread) == (DWORD)-1) {
                    ADD_FAILURE() << "the game's main thread cannot be held";
                    Keys("xdotool keyup Shift_L");
                    return "";
                }
                std::string text = ReadText("trace.log");
                text.erase(0, std::min(from, text.size()));
                if (!landed && text.find(" damage e1 amount ") != std::string::npos) {
                    landed = true;
                    Keys("xdotool keyup Shift_L");
                }
                std::string slot = DeathEffectIn(text);
                bool done = !slot.empty() && (Occurrences(text, " type 52 parent " + slot + " ") >= calls ||
                                              HasLine(text, "free " + slot));
                ResumeThread(process.hThread);
                if (done) return slot;
                Sleep(50);
            }
            if (!landed) Keys("xdotool keyup Shift_L");
            else break;
        }
        ADD_FAILURE() << "the killing blow's death effect was not seen";
        return "";
    }
    // The most common step along x of the leader between traced frames.
    static long CommonStep(const std::vector<TraceFrame> &frames)
    {
        std::map<long, int> steps;
        for (size_t i = 1; i < frames.size(); i++) {
            long step = labs(frames[i].x - frames[i - 1].x) >> 12;
            if (step) steps[step]++;
        }
        long common = 0;
        int most = 0;
        for (auto &s : steps) {
            if (s.second > most) common = s.first, most = s.second;
        }
        return common;
    }
};

TEST_F(OrvelCombat, BlowsAroundTheSoundScreen)
{
    readsPictures = true;
    GameCdOnDrive cd;
    ASSERT_TRUE(cd.Ready());
    ClearSoundSink();
    const char config[] = "[Options]\r\nSoundVol=128\r\n";
    folder.Write("ORVEL.cfg", config, sizeof config - 1);
    HWND window = StartInTheField();
    ASSERT_TRUE(window);
    Screen calm;
    ASSERT_TRUE(calm.Take(window, folder.Path()));
    std::vector<TraceFrame> east = HoldUntilStopped("Right");
    ASSERT_FALSE(east.empty());
    const long stride = CommonStep(east);
    ASSERT_GE(FindEvent(TracedEvents(), "script 23 by m0"), 0) << "the zone's script did not run";

    long long sink[6];
    ASSERT_TRUE(Blow(&sink[0]));
    ASSERT_TRUE(Blow(&sink[1]));
    sink[2] = SinkBytes();
    Screen slowed;
    ASSERT_TRUE(slowed.Take(window, folder.Path()));

    // F3 in the field: the options; main row 1 is the sound screen, its
    // row 1 the effects.
    ASSERT_TRUE(PressUntil("F3", "options main row 0"));
    ASSERT_TRUE(TapTo("options main row", 1, "Up", "Down"));
    ASSERT_TRUE(TapUntil("Return", "options sound row 0")) << Events();
    ASSERT_TRUE(TapTo("options sound row", 1, "Up", "Down"));
    Screen full, half;
    Sleep(1000);   // a frame of the sound screen drawn
    ASSERT_TRUE(full.Take(window, folder.Path()));
    ASSERT_TRUE(TapUntil("Left", "options volume sound 120")) << "from the configuration's 128";
    ASSERT_TRUE(TapTo("options volume sound", 64, "Left", "Right"));
    Sleep(1000);
    ASSERT_TRUE(half.Take(window, folder.Path()));
    ASSERT_TRUE(PressUntilMore("Escape", "options main row 1"));
    size_t field = Trace().size();
    for (int tries = 0; tries < 4 && Trace().size() < field + 10; tries++) {
        Tap("Escape");
        WaitFor([&] { return Trace().size() >= field + 10 || !Running(); }, 30000, 500);
    }
    ASSERT_GE(Trace().size(), field + 10) << "the field did not come back";

    ASSERT_TRUE(Blow(&sink[3]));
    ASSERT_TRUE(Blow(&sink[4]));
    sink[5] = SinkBytes();
    // The killing blow, watched in short spells of the game's main thread
    // until ten calls of the death effect ran.  (How its colour falls is
    // checked in process: a picture of the enemy here mixes it with its
    // sparks and its moves.)
    std::string effect = KillWatched(10);
    ASSERT_FALSE(effect.empty()) << "no death effect watched";
    ASSERT_TRUE(WaitFor([&] { return FindEvent(TracedEvents(), "free e1") >= 0 || !Running(); }, 60000, 500) &&
                FindEvent(TracedEvents(), "free e1") >= 0)
        << "the enemy was not ended";
    std::vector<TraceFrame> west;
    {
        size_t from = Trace().size();
        ASSERT_TRUE(HoldUntilTrace("Left", [&](const TraceFrame &f) { return f.X() < 440; }, 120000));
        std::vector<TraceFrame> all = Trace();
        west.assign(all.begin() + from, all.end());
    }
    PostMessageA(window, WM_CLOSE, 0, 0);
    Wait(EndMs);

    // Each blow: the same damage; in its frame the spreads' and the
    // critical roll's three draws by the member just before the damage,
    // then the trigger's roll, four draws, and effect 7 on the member.
    std::vector<TracedEvent> events = TracedEvents();
    std::vector<int> amounts;
    int searchFrom = 0;
    for (int blow = 0; blow < 4; blow++) {
        int at = FindEvent(events, "damage e1 ", searchFrom);
        ASSERT_GE(at, 0) << "blow " << blow;
        searchFrom = at + 1;
        int amount = 0, hp = 0;
        ASSERT_EQ(sscanf(events[at].line.c_str(), "damage e1 amount %d hp %d", &amount, &hp), 2);
        amounts.push_back(amount);
        EXPECT_EQ(hp, 200 - (blow + 1) * amounts[0]) << "blow " << blow;
        std::string frame;
        int draws = 0, before = 0;
        for (size_t i = 0; i < events.size(); i++) {
            if (events[i].frame != events[at].frame) continue;
            frame += "\n" + events[i].line;
        }
        for (int i = at - 1; i >= 0 && events[i].frame == events[at].frame && before < 3; i--) {
            if (events[i].line.compare(0, 5, "draw ") == 0) {
                EXPECT_NE(events[i].line.find(" by m0"), std::string::npos) << frame;
                before++;
            } else if (events[i].line.compare(0, 5, "spawn") && events[i].line.compare(0, 3, "hit")) {
                break;
            }
        }
        EXPECT_EQ(before, 3) << "blow " << blow << ":" << frame;
        int status = FindEvent(events, "status 7 m0 by m0 result 0", at);
        ASSERT_GE(status, 0) << "blow " << blow << ":" << frame;
        EXPECT_EQ(events[status].frame, events[at].frame) << frame;
        for (int i = at + 1; i < status; i++) draws += events[i].line.compare(0, 5, "draw ") == 0;
        EXPECT_EQ(draws, 4) << "blow " << blow << ":" << frame;
    }
    // By hand: the member's attack (level 12 + attribute 100) / 4 + the
    // weapon's 7 = 35, the enemy kind's defence 0 and no elements, so
    // 35 + 35 / 6 = 40 a blow: HP 160, 120, 80, 40.
    for (int amount : amounts) EXPECT_EQ(amount, 40);

    // The first blow's status visual over the member, spawned by the status
    // routine before its line: freed 39 frames after its spawn (its
    // counter runs 0 to 39 from the spawn's frame).
    [&] {
        int blow = FindEvent(events, "damage e1 "), status = FindEvent(events, "status 7 m0 by m0 result 0");
        ASSERT_GE(blow, 0);
        ASSERT_GT(status, blow);
        int spawned = -1, slot = -1;
        for (int i = blow; i < status && spawned < 0; i++) {
            if (events[i].line.find(" type 41 parent m0 row -1 column -1") != std::string::npos &&
                sscanf(events[i].line.c_str(), "spawn p3:%d", &slot) == 1) {
                spawned = i;
            }
        }
        ASSERT_GE(spawned, 0) << "no status visual";
        EXPECT_EQ(events[spawned].frame, events[status].frame);
        int freed = -1;
        for (size_t i = spawned + 1; i < events.size() && freed < 0; i++) {
            if (events[i].line == "free p3:" + std::to_string(slot)) freed = (int)i;
        }
        ASSERT_GE(freed, 0);
        EXPECT_EQ(events[freed].frame, events[spawned].frame + 39);
    }();

    // The same blow puts status 0x4 on the member, whose routine spawns
    // the status mark emitter (pool-1 type 58, mode 1) on it: its calls
    // start in that frame, a mote (pool-3 type 153) in every second call
    // from the second (frames +1, +3 ... +17, nine), and it is freed in
    // its 18th call (frame +17).
    [&] {
        int blow = FindEvent(events, "damage e1 "), status = FindEvent(events, "status 7 m0 by m0 result 0");
        ASSERT_GE(blow, 0);
        ASSERT_GT(status, blow);
        int spawned = -1, slot = -1;
        for (int i = blow; i <= status && spawned < 0; i++) {
            if (events[i].line.find(" type 58 parent m0 row 0 column -1") != std::string::npos &&
                sscanf(events[i].line.c_str(), "spawn p1:%d", &slot) == 1) {
                spawned = i;
            }
        }
        ASSERT_GE(spawned, 0) << "no status mark emitter";
        const std::string emitter = "p1:" + std::to_string(slot);
        const long from = events[spawned].frame;
        std::vector<long> motes;
        int freed = -1;
        for (size_t i = spawned + 1; i < events.size() && freed < 0; i++) {
            if (events[i].line.find(" type 153 parent " + emitter + " row 0 column -1") != std::string::npos) {
                motes.push_back(events[i].frame - from);
            }
            if (events[i].line == "free " + emitter) freed = (int)i;
        }
        EXPECT_EQ(motes, (std::vector<long>{1, 3, 5, 7, 9, 11, 13, 15, 17}));
        ASSERT_GE(freed, 0);
        EXPECT_EQ(events[freed].frame, from + 17);
    }();

    // The fifth blow leaves 0 HP: the dead bit in the blow's frame and
    // death effect 82 on the enemy, whose calls start in that frame: sound
    // 31 near the listener (twice its volume) in the first, a drifting
    // spark (pool-3 type 52) in each of its countdown + 1 (15 + a draw below
    // 5); it holds the enemy meanwhile, and its hit timer of 16 counts down
    // in the enemies' update of each frame after the effect's end, so
    // countdown + 16 frames on the enemy dies with sound 4, drops at least
    // one record (the orb or the chest, then up to three coins) and its
    // slot is freed, all in that frame.
    int kill = FindEvent(events, "damage e1 amount 40 hp 0", searchFrom);
    ASSERT_GE(kill, 0);
    std::string afterTheKill;
    for (size_t i = kill; i < events.size() && i < (size_t)kill + 60; i++) {
        afterTheKill += "\n" + std::to_string(events[i].frame) + " " + events[i].line;
    }
    int dead = FindEvent(events, "dead e1 flags ", kill);
    ASSERT_GE(dead, 0) << afterTheKill;
    EXPECT_EQ(events[dead].frame, events[kill].frame);
    unsigned deadFlags = 0;
    ASSERT_EQ(sscanf(events[dead].line.c_str(), "dead e1 flags %x", &deadFlags), 1);
    EXPECT_EQ(deadFlags & 0xC0000000u, 0xC0000000u) << "active and dead";
    ASSERT_FALSE(effect.empty()) << afterTheKill;
    const long killFrame = events[kill].frame;
    int spawnedAt = FindEvent(events, "spawn " + effect + " type 82 parent e1 ", kill);
    ASSERT_GE(spawnedAt, 0) << afterTheKill;
    EXPECT_EQ(events[spawnedAt].frame, killFrame);
    int effectSound = FindEvent(events, "sound " + effect + " sample 31 pitch 1024 volume 5120", kill);
    ASSERT_GE(effectSound, 0) << afterTheKill;
    EXPECT_EQ(events[effectSound].frame, killFrame);
    std::vector<long> sparkFrames;
    for (const TracedEvent &e : events) {
        if (e.line.find(" type 52 parent " + effect + " ") != std::string::npos) sparkFrames.push_back(e.frame);
    }
    ASSERT_GE(sparkFrames.size(), 16u) << afterTheKill;
    ASSERT_LE(sparkFrames.size(), 20u) << afterTheKill;
    for (size_t i = 0; i < sparkFrames.size(); i++) EXPECT_EQ(sparkFrames[i], killFrame + (long)i) << "call " << i;
    const long countdown = (long)sparkFrames.size() - 1;
    int effectEnd = FindEvent(events, "free " + effect, spawnedAt);
    ASSERT_GE(effectEnd, 0);
    EXPECT_EQ(events[effectEnd].frame, killFrame + countdown);
    int dies = FindEvent(events, "enemy e1 dies sound 4", dead);
    ASSERT_GE(dies, 0) << afterTheKill;
    EXPECT_EQ(events[dies].frame, killFrame + countdown + 16) << afterTheKill;
    int drops = 0, freed = -1;
    for (size_t i = dies + 1; i < events.size() && events[i].frame == events[dies].frame; i++) {
        if (events[i].line.compare(0, 5, "drop ") == 0) {
            EXPECT_NE(events[i].line.find(" from e1"), std::string::npos) << events[i].line;
            drops++;
        }
        if (events[i].line == "free e1") freed = (int)i;
    }
    EXPECT_GE(drops, 1) << afterTheKill;
    EXPECT_LE(drops, 4) << afterTheKill;
    EXPECT_GT(freed, dies) << "the slot freed in the death's frame";
    EXPECT_LT(FindEvent(events, "damage e1 ", kill + 1), 0) << "no blow after the death";

    // Half the step: 2048/4096 of the speed.
    long slowStride = CommonStep(west);
    EXPECT_GT(stride, 0);
    EXPECT_LE(labs(2 * slowStride - stride), 1) << stride << " then " << slowStride;

    // The status icon (field sheet mark 62 + 2) on member 0's panel, right
    // of the name: the panel at (5, 180) in a one-member party at size 11,
    // the icons from (63, 183), 8 apart.
    Rgb noIcon = calm.Mean(63, 183, 70, 190), icon = slowed.Mean(63, 183, 70, 190);
    EXPECT_GT(ColourDistance(noIcon, icon), 60) << Show(noIcon) << " then " << Show(icon);

    // The effects' knob (white, 8 x 10 from the frame picture) on its bar
    // (grey) at row y 108: at x 92 + 128 + 1 before, 64 units further left
    // after.
    const int knobAt[2] = {221, 157};
    for (int k = 0; k < 2; k++) {
        Rgb before = full.Mean(knobAt[k] + 1, 109, knobAt[k] + 7, 117);
        Rgb after = half.Mean(knobAt[k] + 1, 109, knobAt[k] + 7, 117);
        const Rgb &knob = k == 0 ? before : after, &bar = k == 0 ? after : before;
        EXPECT_GT(std::min(knob.r, std::min(knob.g, knob.b)), 200) << k << ": " << Show(knob);
        EXPECT_LT(bar.r, 160) << k << ": " << Show(bar);
        EXPECT_GT(bar.b, 60) << k << ": the bar under it, " << Show(bar);
    }

    // The blows' sound, 10 dB lower after the change (1 dB either way).
    double before = HitEnergy(sink[0], sink[1]) + HitEnergy(sink[1], sink[2]);
    double after = HitEnergy(sink[3], sink[4]) + HitEnergy(sink[4], sink[5]);
    ASSERT_GT(before, 0.002 * 0.002);
    ASSERT_GT(after, 0);
    double db = 10 * log10(before / after);
    EXPECT_NEAR(db, 10, 1) << before << " then " << after << "; the sink's lengths " << sink[0] << " " << sink[1] << " "
                           << sink[2] << " " << sink[3] << " " << sink[4] << " " << sink[5];
    EXPECT_NE(Config().find("SoundVol=64"), std::string::npos) << Config();
}

// The system menu's save tab by keys, in the save place the field starts
// in: F2 opens the menu, Page Down (L1) goes to tab 5, Enter chooses
// "Sauvegarde" and the member.  A read-only save is refused and left as it
// was; writable again, the next attempt saves and the checker accepts the
// file.  Then "Quitter" answered "Oui" leaves for the title.
class OrvelSave : public OrvelField {};

TEST_F(OrvelSave, InFieldSave)
{
    GameCdOnDrive cd;
    ASSERT_TRUE(cd.Ready());
    HWND window = StartInTheField();
    ASSERT_TRUE(window);
    std::string save = folder.File("save\\" + FieldSaveName());
    std::vector<uint8_t> original = ReadWholeFile(save);
    ASSERT_EQ(original.size(), 24576u);

    ASSERT_TRUE(SetFileAttributesA(save.c_str(), FILE_ATTRIBUTE_READONLY));
    ASSERT_TRUE(PressUntil("F2", "system menu open 0"));
    ASSERT_TRUE(PressUntil("Next", "system menu tab 5"));
    ASSERT_TRUE(PressUntilMore("Return", "system menu text 241")) << "\"Sauvegarde\" chosen";
    ASSERT_TRUE(PressUntilMore("Return", "system menu text 258")) << "the read-only save refused";
    EXPECT_EQ(ReadWholeFile(save), original) << "the file byte-identical";

    ASSERT_TRUE(SetFileAttributesA(save.c_str(), FILE_ATTRIBUTE_NORMAL));
    ASSERT_TRUE(PressUntilMore("Return", "system menu text 241")) << "back at the member choice";
    ASSERT_TRUE(PressUntilMore("Return", "system menu text 257")) << "the save found";
    ASSERT_TRUE(WaitFor([&] { return Count("system menu text 241") >= 3 || !Running(); }, 60000, 250));
    std::vector<uint8_t> saved = ReadWholeFile(save);
    ASSERT_EQ(saved.size(), 24576u);
    EXPECT_NE(saved, original);
    EXPECT_EQ(saved[0x1F00], 0);
    EXPECT_EQ(saved[0x1F01], 2);
    EXPECT_EQ(saved[0x1F02], 1);
    EXPECT_EQ(saved[0x1F03], 0);
    std::string output;
    EXPECT_EQ(RunSaveChecker(save, "", &output), 0) << output;
    ASSERT_EQ(RunHostCommand("dd if='" + WineToUnixPath(save) +
                                 "' bs=1 skip=4 count=64 status=none | tr -d '\\000' | iconv -f SHIFT_JIS -t UTF-8",
                             &output),
              0);
    EXPECT_EQ(output, "Ｔａｍｒｙ　Ｌ１２");

    // Back to the top choice, down to "Quitter", "Oui": the title.
    ASSERT_TRUE(PressUntilMore("Escape", "system menu text 188"));
    // The two choices wrap: Down either way.
    ASSERT_TRUE(MoveTo("system menu choice", 1, "Down", "Down")) << Events();
    ASSERT_TRUE(PressUntilMore("Return", "system menu text 240"));
    ASSERT_TRUE(PressUntil("Return", "system menu quit"));
    EXPECT_TRUE(WaitFor([&] { return Count("title menu ready") >= 2 || !Running(); }, StartMs, 500) &&
                Count("title menu ready") >= 2)
        << Events();
    PostMessageA(FindProcessWindow(process.dwProcessId, GameTitle, "Example"), WM_CLOSE, 0, 0);
    Wait(EndMs);
}

// The pause menu's member pages on a fighter carrying a weapon, a ring and
// a spare stone (the generated save with these items and its checksums
// made again): the ring goes into slot 3 by the equipment page and slot 4
// then refuses it with the error sound, the stone is thrown away from the
// items page with "Oui", and the save tab writes both into the file.  The
// game's log follows the pages' cursors.
class OrvelPages : public OrvelField {
protected:
    static std::vector<uint8_t> FighterWithARing(std::vector<uint8_t> save)
    {
        enum { ITEMS = 0x300, ITEM = 640, FLAGS = 18, IDENTIFIED = 0x8000, FIGHTERS = 1 };
        // An item's first 16 bytes are its name; the first one, non-zero,
        // is also its present flag.  One use, identified, for fighters.
        auto item = [&](int n, const char *name, uint16_t kinds) {
            uint8_t *record = &save[ITEMS + n * ITEM];
            memset(record, 0, 16);
            memcpy(record, name, strlen(name));
            record[0x10] = 1;
            uint16_t flags = IDENTIFIED | FIGHTERS | kinds;
            memcpy(record + FLAGS, &flags, 2);
        };
        const uint16_t fighters = FIGHTERS;
        memcpy(&save[0x112], &fighters, 2);   // the equip mask
        item(0, "Epee", 0x100);
        item(1, "Anneau", 0x800);
        item(2, "Caillou", 0);
        // The checksum of the record's bytes 0-0x1FFB as signed bytes, and
        // the copy of the record's last 256 bytes.
        int32_t sum = 0;
        for (int i = 0; i < 0x1FFC; i++) sum += (int8_t)save[i];
        memcpy(&save[0x1FFC], &sum, 4);
        memcpy(&save[0x3F00], &save[0x1F00], 256);
        return save;
    }
    // The last "member pages" line of the log.
    std::string PagesNow() const
    {
        std::string log = Events(), prefix = "member pages ";
        size_t at = log.rfind("\n" + prefix);
        if (at == std::string::npos) return "";
        size_t end = log.find('\r', at + 1);
        return log.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
    }
    // Taps of a direction until the pages stand at `line`, each held until
    // the log shows a move (a shorter tap falls between two slow frames).  A
    // tap may move a cursor twice; every cursor here wraps, so the taps come
    // round to it.
    bool TapUntil(const char *key, const std::string &line)
    {
        for (int taps = 0; taps < 12 && Running(); taps++) {
            if (PagesNow() == line) return true;
            if (!HoldUntilLogGrows(key, "member pages ")) return false;
            Sleep(500);   // a second move of the same tap lands before the next look
        }
        if (PagesNow() == line) return true;
        ADD_FAILURE() << key << " never led to \"" << line << "\"; the log:\n" << Events();
        return false;
    }
};

TEST_F(OrvelPages, TheRingIsEquippedTheStoneThrownAwayAndBothSaved)
{
    GameCdOnDrive cd;
    ASSERT_TRUE(cd.Ready());
    std::string saves = GameCdFolder("plain");
    saves = saves.substr(0, saves.size() - strlen("plain\\")) + "saves\\";
    std::vector<uint8_t> save = FighterWithARing(ReadWholeFile(saves + FieldSaveName()));
    ASSERT_EQ(save.size(), 24576u);
    HWND window = StartInTheField(save);
    ASSERT_TRUE(window);

    ASSERT_TRUE(PressUntil("F2", "system menu open 0"));
    ASSERT_TRUE(WaitForEvent("member record 3 0 255 255 255 255", 60000)) << Events();
    // Equipment (page 2): row 3, the ring (carried item 1).
    ASSERT_TRUE(TapUntil("Right", "member pages 1 -1 -1 0 0"));
    ASSERT_TRUE(TapUntil("Right", "member pages 2 -1 -1 0 0"));
    ASSERT_TRUE(PressUntilMore("Return", "member pages 2 0 -1 0 0"));
    for (int row = 1; row <= 3; row++) ASSERT_TRUE(TapUntil("Down", "member pages 2 0 -1 0 " + std::to_string(row)));
    ASSERT_TRUE(PressUntilMore("Return", "member pages 2 1 -1 0 3"));
    ASSERT_TRUE(TapUntil("Right", "member pages 2 1 -1 1 3"));
    ASSERT_TRUE(PressUntilMore("Return", "member record 3 0 255 255 1 255")) << "the ring in slot 3";
    // Slot 4 refuses the ring of slot 3 with the error sound (1775 Hz).
    ASSERT_TRUE(TapUntil("Down", "member pages 2 0 -1 1 4"));
    const long long beforeTheRefusal = SinkBytes();
    ASSERT_TRUE(PressUntilMore("Return", "member pages 2 1 -1 0 4"));
    ASSERT_TRUE(TapUntil("Right", "member pages 2 1 -1 1 4"));
    ASSERT_TRUE(Press("Return"));
    ASSERT_TRUE(PressUntilMore("Escape", "member pages 2 0 -1 1 4")) << "back at the rows, after the refusal";
    EXPECT_EQ(Count("member record 3 0 255 255 1 1"), 0) << "slot 4 stays empty";
    ASSERT_TRUE(PressUntilMore("Escape", "member pages 2 -1 -1 1 4"));
    // Items (page 1): the bin, the discard action, the stone, "Oui".
    ASSERT_TRUE(TapUntil("Left", "member pages 1 -1 -1 0 0"));
    ASSERT_TRUE(PressUntilMore("Return", "member pages 1 0 -1 0 0"));
    ASSERT_TRUE(TapUntil("Left", "member pages 1 0 -1 99 0"));
    ASSERT_TRUE(PressUntilMore("Return", "member pages 1 0 0 99 0"));
    for (int item = 0; item <= 2; item++) ASSERT_TRUE(TapUntil("Right", "member pages 1 0 0 " + std::to_string(item) + " 0"));
    ASSERT_TRUE(PressUntilMore("Return", "member pages 1 0 3 2 0")) << "the question";
    ASSERT_TRUE(PressUntilMore("Return", "member record 2 0 255 255 1 255")) << "the stone thrown away";
    // The stone's place left the list: the cursor is on the bin.
    ASSERT_TRUE(PressUntilMore("Escape", "member pages 1 0 -1 99 0"));
    ASSERT_TRUE(PressUntilMore("Escape", "member pages 1 -1 -1 99 0"));

    // Saved by the save tab.
    ASSERT_TRUE(PressUntil("Next", "system menu tab 5"));
    ASSERT_TRUE(PressUntilMore("Return", "system menu text 241")) << "\"Sauvegarde\" chosen";
    ASSERT_TRUE(PressUntilMore("Return", "system menu text 257")) << "the save found";
    ASSERT_TRUE(WaitFor([&] { return Count("system menu text 241") >= 2 || !Running(); }, 60000, 250));
    std::string file = folder.File("save\\" + FieldSaveName());
    std::vector<uint8_t> saved = ReadWholeFile(file);
    ASSERT_EQ(saved.size(), 24576u);
    EXPECT_EQ(saved[0x2B3], 1) << "the ring in slot 3";
    EXPECT_EQ(saved[0x2B4], 255);
    EXPECT_EQ(saved[0x300 + 2 * 640], 0) << "no stone";
    EXPECT_NE(saved[0x300 + 640], 0) << "the ring kept";
    std::string output;
    EXPECT_EQ(RunSaveChecker(file, "", &output), 0) << output;
    PostMessageA(window, WM_CLOSE, 0, 0);
    Wait(EndMs);
    // The error sound stands out of its band, and above the confirmation's
    // (1700 Hz) at that time.
    EXPECT_EQ(ToneStandsOut(BandLoudness(folder, beforeTheRefusal, 1770, 1790),
                            BandLoudness(folder, beforeTheRefusal, 1690, 1710)),
              "");
}

// The door save: map set 4 entered through entry point 3, inside door R
// (map object 0, a rising door in room-exit mode 1).  R opens at once, 193
// units in 24 frames, with map sound 0 (base sample 44, 1400 Hz, on the
// right only: the view still eases toward the party); Up held
// walks the leader off; in the frame it passes 300 units the camera mode
// becomes 3 and the leader freezes although Up is still held; R closes in
// 18 frames to its start height, and 15 frames later mode 1 comes back and
// the walk goes on, into the treasure chest north of R (map object 1, chest
// number 3): its lid (rotation z) opens 1085 in 31 frames while the world
// stands still, and it offers the map's item; Enter ("Oui") puts the item
// into the leader's slots and sets FLAG byte 0's 0x08, and the lid closes
// in 16 frames.  Down, then Up into it again: state text 291, no item.  The
// trace's "object0" words give R's state, y and flags and the leader's
// frozen bit, its "object1" words the chest's state and lid.
class OrvelDoor : public OrvelField {
protected:
    struct DoorFrame {
        TraceFrame f;
        int state = 0, position = 0, frozen = 0;
        long y = 0;
    };
    struct ChestFrame {
        TraceFrame f;
        int state = 0, lid = 0;
    };
    std::vector<DoorFrame> DoorTrace() const
    {
        std::vector<DoorFrame> frames;
        std::istringstream in(ReadText("trace.log"));
        for (std::string line; std::getline(in, line);) {
            DoorFrame d;
            size_t at = line.find(" object0 ");
            unsigned long flags = 0;
            if (ParseTraceLine(line, d.f) && at != std::string::npos &&
                sscanf(line.c_str() + at, " object0 %d %d %ld %lx frozen %d", &d.state, &d.position, &d.y, &flags,
                       &d.frozen) == 5) {
                frames.push_back(d);
            }
        }
        return frames;
    }
    std::vector<ChestFrame> ChestTrace() const
    {
        std::vector<ChestFrame> frames;
        std::istringstream in(ReadText("trace.log"));
        for (std::string line; std::getline(in, line);) {
            ChestFrame c;
            size_t at = line.find(" object1 ");
            int a = 0, b = 0;
            long y = 0;
            unsigned long flags = 0;
            if (ParseTraceLine(line, c.f) && at != std::string::npos &&
                sscanf(line.c_str() + at, " object1 %d %d %ld %lx state %d rotz %d", &a, &b, &y, &flags, &c.state,
                       &c.lid) == 6) {
                frames.push_back(c);
            }
        }
        return frames;
    }
    static int Carried(const TraceFrame &f)
    {
        return (int)std::count_if(f.items.begin(), f.items.end(), [](const std::string &i) { return i != "-"; });
    }
};

TEST_F(OrvelDoor, TheDoorClosesBehindThePartyUnderTheScriptedView)
{
    GameCdOnDrive cd;
    ASSERT_TRUE(cd.Ready());
    long doorX = 0, doorY = 0, doorZ = 0;
    bool placed = false;
    for (const std::vector<std::string> &words : ManifestLines("plain", "field")) {
        if (words.size() == 5 && words[1] == "door") {
            doorX = atol(words[2].c_str()), doorY = atol(words[3].c_str()), doorZ = atol(words[4].c_str());
            placed = true;
        }
    }
    ASSERT_TRUE(placed) << "no door in the manifest";
    std::vector<uint8_t> save = ReadWholeFile(GeneratedSavesFolder() + "door\\" + FieldSaveName());
    ASSERT_FALSE(save.empty()) << "no door save";
    ClearSoundSink();
    MuteMusic();
    HWND window = StartInTheField(save);
    ASSERT_TRUE(window);
    ASSERT_TRUE(WaitFor([&] { return DoorTrace().back().state == 205 || !Running(); }, 180000, 500))
        << "R never stood open";

    // Up held: the walk, the freeze, the walk again, into the chest, which
    // opens and asks.
    ASSERT_TRUE(Keys("xdotool keydown Up"));
    bool asked = WaitFor([&] { return Asks(Trace().back()) || !Running(); }, 300000, 500);
    Keys("xdotool keyup Up");
    ASSERT_TRUE(asked && Running()) << "the chest never asked";
    // "Oui"; then the lid closes; Down a little and Up into it again.
    ASSERT_TRUE(PressUntilTrace("Return", [](const TraceFrame &f) { return !(f.windowFlags & 0x07); }));
    ASSERT_TRUE(WaitFor([&] {
        std::vector<ChestFrame> c = ChestTrace();
        return (!c.empty() && (c.back().state == 202 || c.back().state == -1)) || !Running();
    }, 120000, 500)) << "the chest never closed";
    const long closedAt = Trace().back().Z();
    // Short taps: held until the trace shows the step, the key's release
    // comes late enough at full pace to walk the leader back past the door.
    for (int tries = 0; tries < 30 && Running() && Trace().back().Z() >= closedAt - 40; tries++) {
        ASSERT_TRUE(Keys("xdotool keydown Down; sleep 0.3; xdotool keyup Down"));
        Sleep(500);
    }
    ASSERT_LT(Trace().back().Z(), closedAt - 40) << "Down never stepped back";
    ASSERT_TRUE(Keys("xdotool keydown Up"));
    bool empty = WaitFor([&] { return FindEvent(TracedEvents(), "object text state 291") >= 0 || !Running(); },
                         180000, 500);
    Keys("xdotool keyup Up");
    PostMessageA(window, WM_CLOSE, 0, 0);
    Wait(EndMs);
    ASSERT_TRUE(empty) << "the emptied chest never said so";

    std::vector<DoorFrame> t = DoorTrace();
    ASSERT_FALSE(t.empty());
    EXPECT_EQ(t.front().f.area, 2);
    EXPECT_EQ(t.front().f.map, 0);
    // The rise: 24 consecutive frames of change up to 193 units above.
    size_t rise = 0;
    while (rise < t.size() && t[rise].y == doorY << 12) rise++;
    ASSERT_LT(rise + 24, t.size());
    for (size_t i = rise; i < rise + 24; i++) EXPECT_GT(t[i].y, t[i - 1].y) << "frame " << t[i].f.frame;
    EXPECT_EQ(t[rise + 23].y, (doorY + 193) << 12);
    EXPECT_EQ(t[rise + 24].y, t[rise + 23].y) << "risen in 24 frames";
    std::vector<TracedEvent> events = TracedEvents();
    int opened = FindEvent(events, "map sound o0 0");
    ASSERT_GE(opened, 0) << "no open sound";
    // Event lines carry the frame count during the frame, trace lines the
    // count after it.
    EXPECT_EQ(events[opened].frame + 1, t[rise].f.frame) << "on the first moving frame";

    // The view: the first frame in mode 3 is the one the leader's step
    // passed 300 units from the risen door; frozen from there while Up is
    // held.
    size_t view = rise;
    while (view < t.size() && t[view].f.camera != 3) view++;
    ASSERT_LT(view + 40, t.size());
    auto distance = [&](const DoorFrame &d) {
        double dx = d.f.X() - doorX, dy = d.f.Y() - (d.y >> 12), dz = d.f.Z() - doorZ;
        return sqrt(dx * dx + dy * dy + dz * dz);
    };
    EXPECT_LE(distance(t[view - 1]), 300);
    EXPECT_GT(distance(t[view - 1]) + 40, 300) << "a step from 300 units";
    EXPECT_EQ(t[view].frozen, 1);
    EXPECT_EQ(t[view - 1].frozen, 0);
    // The close: 18 frames of change after the request's frame, exactly
    // back at the start height; the leader held still meanwhile.
    size_t closed = view + 1;
    while (closed < t.size() && t[closed].y != doorY << 12) closed++;
    EXPECT_EQ(closed - view, 18u) << "18 frames from the close request";
    // 15 frames after the close the view comes back, the leader walks on.
    size_t back = closed;
    while (back < t.size() && t[back].f.camera == 3) back++;
    EXPECT_EQ(back - closed, 16u) << "the closing frame, then 15";
    for (size_t i = view; i < back; i++) {
        EXPECT_EQ(t[i].f.z, t[view].f.z) << "frozen at frame " << t[i].f.frame;
        EXPECT_EQ(t[i].frozen, 1) << t[i].f.frame;
    }
    ASSERT_LT(back + 3, t.size());
    EXPECT_EQ(t[back].f.camera, 1);
    EXPECT_EQ(t[back].frozen, 0);
    EXPECT_GT(t[back + 3].f.z, t[view].f.z) << "walking again";

    // Map sound 1, the close sound (base sample 50, 1550 Hz), sounded from
    // the door's place as it started to close, in the middle of the door's
    // view.  Map sound 0, the open sound (base sample 44, 1400 Hz), in the
    // field's second frame: the view still eases toward the party, the door
    // stands right of the screen's centre, so the sound is on the right
    // only (a quarter of its level) and not on the left.
    std::vector<double> band = BandLoudness(folder, 0, 1530, 1570);
    std::vector<double> beside = BandLoudness(folder, 0, 1230, 1270);
    ASSERT_FALSE(band.empty());
    EXPECT_EQ(ToneStandsOut(band, beside), "");
    std::vector<double> openRight = BandLoudness(folder, 0, 1380, 1420, 2);
    std::vector<double> besideRight = BandLoudness(folder, 0, 1230, 1270, 2);
    EXPECT_EQ(ToneStandsOut(openRight, besideRight), "") << "the open sound on the right";
    EXPECT_NE(ToneStandsOut(BandLoudness(folder, 0, 1380, 1420), beside), "") << "the open sound on the left";

    // The chest: 31 frames of the lid by 35 from the touch, the world still;
    // the answer's item and the opened bit; 16 frames of closing.
    std::vector<ChestFrame> c = ChestTrace();
    size_t open = 0;
    while (open < c.size() && c[open].lid == 0) open++;
    ASSERT_LT(open + 31, c.size()) << "the lid never opened";
    for (size_t i = 0; i < 31; i++) EXPECT_EQ(c[open + i].lid, -35 * (int)(i + 1)) << "frame " << c[open + i].f.frame;
    EXPECT_EQ(c[open + 31].lid, -1085);
    EXPECT_EQ(c[open + 30].f.z, c[open].f.z) << "the leader held still";
    const TraceFrame before = c[open].f;
    EXPECT_EQ(before.flag & 0x08, 0);
    size_t taken = open;
    while (taken < c.size() && !(c[taken].f.flag & 0x08)) taken++;
    ASSERT_LT(taken, c.size()) << "the opened bit never came";
    EXPECT_EQ(Carried(c[taken].f), Carried(before) + 1) << "the item joined the leader's";
    size_t closing = taken;
    while (closing < c.size() && c[closing].lid == -1085) closing++;
    ASSERT_LT(closing + 16, c.size());
    for (size_t i = 0; i < 15; i++) EXPECT_EQ(c[closing + i].lid, -1085 + 70 * (int)(i + 1)) << i;
    EXPECT_EQ(c[closing + 15].lid, 0) << "closed in 16 frames";
    EXPECT_EQ(Carried(c.back().f), Carried(before) + 1) << "nothing from the emptied chest";
}

// The floor save enters area 2's map 0 by map set 4's collapsing floor
// piece (map object 0, its map bit FLAG byte 0's 0x04), 80 units south of
// it.  Up walks the leader into it: in the next frame the piece wakes
// (state 1) and sets the bit, and the view shakes (the traced shakes of -2 to 2) while it
// shakes; it gives way within 30 frames (map sound 19), one time in thirty
// in that first call already (state 2 in its first traced frame), falls and shrinks
// away, and ends hidden and not solid with the flags 0x50006000.  The
// trace's "object0" words give the piece's y, flags and state.
class OrvelFloor : public OrvelField {
protected:
    struct FloorFrame {
        TraceFrame f;
        long y = 0;
        unsigned long flags = 0;
        int state = 0;
    };
    std::vector<FloorFrame> FloorTrace() const
    {
        std::vector<FloorFrame> frames;
        std::istringstream in(ReadText("trace.log"));
        for (std::string line; std::getline(in, line);) {
            FloorFrame p;
            size_t at = line.find(" object0 ");
            int a = 0, b = 0, frozen = 0, rotz = 0;
            if (ParseTraceLine(line, p.f) && at != std::string::npos &&
                sscanf(line.c_str() + at, " object0 %d %d %ld %lx frozen %d state %d rotz %d", &a, &b, &p.y, &p.flags,
                       &frozen, &p.state, &rotz) == 7) {
                frames.push_back(p);
            }
        }
        return frames;
    }
};

TEST_F(OrvelFloor, ThePieceGivesWayUnderTheLeader)
{
    GameCdOnDrive cd;
    ASSERT_TRUE(cd.Ready());
    bool placed = false;
    for (const std::vector<std::string> &words : ManifestLines("plain", "field")) {
        placed |= words.size() == 5 && words[1] == "floor";
    }
    ASSERT_TRUE(placed) << "no floor piece in the manifest";
    std::vector<uint8_t> save = ReadWholeFile(GeneratedSavesFolder() + "floor\\" + FieldSaveName());
    ASSERT_FALSE(save.empty()) << "no floor save";
    HWND window = StartInTheField(save);
    ASSERT_TRUE(window);
    ASSERT_TRUE(Keys("xdotool keydown Up"));
    bool touched = WaitFor([&] {
        std::vector<FloorFrame> t = FloorTrace();
        return (!t.empty() && (t.back().f.flag & 0x04)) || !Running();
    }, 180000, 500);
    Keys("xdotool keyup Up");
    ASSERT_TRUE(touched && Running()) << "the leader never woke the piece";
    const unsigned long gone = 0x50006000;
    bool ended = WaitFor([&] { return (FloorTrace().back().flags & gone) == gone || !Running(); }, 180000, 500);
    PostMessageA(window, WM_CLOSE, 0, 0);
    Wait(EndMs);
    ASSERT_TRUE(ended) << "the piece never went";

    std::vector<FloorFrame> t = FloorTrace();
    size_t woke = 0;
    while (woke < t.size() && !(t[woke].f.flag & 0x04)) woke++;
    ASSERT_LT(woke, t.size());
    ASSERT_GT(woke, 0u);
    EXPECT_TRUE(t[0].flags & 0x40000000) << "idle until touched";
    EXPECT_EQ(t[woke - 1].state, 0);
    EXPECT_FALSE(t[woke - 1].flags & 0x40000000) << "touched in the frame before";
    EXPECT_TRUE(t[woke].state == 1 || t[woke].state == 2) << "the bit in the piece's first call: " << t[woke].state;
    const long startY = t[woke].y;
    size_t fell = woke;
    while (fell < t.size() && t[fell].state == 1) fell++;
    ASSERT_LT(fell, t.size());
    const long calls = t[fell].f.frame - t[woke].f.frame + 1;   // the last shakes, then gives way
    EXPECT_LE(calls, 30) << "it gives way within 30 calls";
    // A frame's events carry the count before its trace line's.
    std::vector<TracedEvent> events = TracedEvents();
    int shakes = 0;
    for (const TracedEvent &e : events) {
        int x = 0, v = 99, z = 0;
        if (e.frame + 1 >= t[woke].f.frame && e.frame + 1 <= t[fell].f.frame &&
            sscanf(e.line.c_str(), "shake %d %d %d", &x, &v, &z) == 3) {
            EXPECT_TRUE(v >= -2 && v <= 2) << e.line;
            shakes++;
        }
    }
    EXPECT_EQ(shakes, (int)calls) << "one shake a call while it shakes";
    int sound = FindEvent(events, "map sound o0 19 pitch 1024 volume 4096");
    ASSERT_GE(sound, 0);
    EXPECT_EQ(events[sound].frame + 1, t[fell].f.frame) << "in the call it gives way";
    EXPECT_LT(t.back().y, startY - (500L << 12)) << "it fell";
    EXPECT_EQ(t.back().flags & gone, gone);
    EXPECT_TRUE(t.back().f.flag & 0x04);
}

// The tile save enters area 5's map 4 (map set 13) at entry point 1, on
// the greeting tile (map object 0, type 48): the tile shows map text 1
// spoken by the leader and plays map sound 4 in the field's first frames,
// which the map's sound table makes base sample 4, a 400 Hz tone in the
// sound sink.
class OrvelTile : public OrvelField {};

TEST_F(OrvelTile, TheTileGreetsThePartyWithItsTextAndSound)
{
    GameCdOnDrive cd;
    ASSERT_TRUE(cd.Ready());
    std::vector<uint8_t> save = ReadWholeFile(GeneratedSavesFolder() + "tile\\" + FieldSaveName());
    ASSERT_FALSE(save.empty()) << "no tile save";
    MuteMusic();
    HWND window = StartInTheField(save);
    ASSERT_TRUE(window);
    bool heard = WaitFor([&] { return FindEvent(TracedEvents(), "map sound o0 4 ") >= 0 || !Running(); }, 180000, 500);
    Wait(2000);   // the tone's 0.1 s into the sink
    PostMessageA(window, WM_CLOSE, 0, 0);
    Wait(EndMs);
    ASSERT_TRUE(heard) << "the tile never sounded; the trace ends:\n" << TraceTail(5);

    std::vector<TraceFrame> t = Trace();
    ASSERT_FALSE(t.empty());
    EXPECT_EQ(t.front().area, 5);
    EXPECT_EQ(t.front().map, 4);
    std::vector<TracedEvent> events = TracedEvents();
    int text = FindEvent(events, "object text map 1 speaker m0");
    ASSERT_GE(text, 0) << "no greeting";
    EXPECT_LT(events[text].frame, 14) << "within the tile's first 14 calls";
    int sound = FindEvent(events, "map sound o0 4 pitch 1024 volume 4096");
    ASSERT_GE(sound, 0);
    EXPECT_EQ(events[sound].frame, events[text].frame + 1) << "in the tile's next call";
    EXPECT_GE(FindEvent(events, "sound o0 sample 4 ", sound), 0) << "base sample 4 played";
    std::vector<double> band = BandLoudness(folder, 0, 390, 410);
    std::vector<double> beside = BandLoudness(folder, 0, 465, 485);
    EXPECT_EQ(ToneStandsOut(band, beside), "");
}

// The flash save enters area 3's map 6 (map set 6) at the entry point whose
// script, the map's delay after, spawns pool-1 type 224, the map set's
// flash starter, at map object 0: the screen brightens by 8 a frame for 30
// frames and darkens by 6 a frame over 41 more while the starter spawns 15
// and then 82 of the set's three-phase particles (pool-3 type 250); it is
// freed in its 99th call.  The field stands at the frames pictured (the
// hold), so each picture shows the frame the trace names, however slowly
// the machine runs; the trace's tint events tell the tint each frame was
// drawn with.
class OrvelFlash : public OrvelField {
protected:
    // The pictures' tests start with the hold at the field's first frame.
    void Pictured()
    {
        readsPictures = true;
        firstHold = 1;
    }
    // The mean colour of the console screen while the field stands.
    Rgb HeldPicture(HWND window)
    {
        Screen screen;
        EXPECT_TRUE(screen.Take(window, folder.Path(), true)) << "no picture";
        return screen.Mean(0, 0, 320, 240);
    }
    // The tint frame k is drawn with: the last tint event before its line
    // (a frame's events carry the count before its line's).
    static int TintOf(const std::vector<TracedEvent> &events, long k)
    {
        int tint = 0, r = 0, g = 0, b = 0;
        for (const TracedEvent &e : events) {
            if (e.frame <= k - 1 && sscanf(e.line.c_str(), "tint %d %d %d", &r, &g, &b) == 3) tint = r;
        }
        return tint;
    }
    // Answers the roster's question (Return): the field's first frame held.
    long AnswerIntoTheHold()
    {
        if (!PressUntil("Return", "state 3", StartMs)) return -1;
        return HeldFrame(0);
    }
    static double Sum(const Rgb &c) { return c.r + c.g + c.b; }
};

TEST_F(OrvelFlash, TheStarterFlashesTheScreenAndSpawnsTheParticles)
{
    GameCdOnDrive cd;
    ASSERT_TRUE(cd.Ready());
    int starterType = -1, particleType = -1;
    long delay = -1;
    for (const std::vector<std::string> &words : ManifestLines("plain", "flash")) {
        if (words.size() == 11 && words[1] == "object") {
            starterType = atoi(words[6].c_str()), particleType = atoi(words[8].c_str());
            delay = atol(words[10].c_str());
        }
    }
    ASSERT_EQ(starterType, 224) << "no flash in the manifest";
    ASSERT_EQ(particleType, 250);
    ASSERT_GT(delay, 30) << "the picture before the flash needs time";
    std::vector<uint8_t> save = ReadWholeFile(GeneratedSavesFolder() + "flash\\" + FieldSaveName());
    ASSERT_FALSE(save.empty()) << "no flash save";
    Pictured();
    ASSERT_TRUE(StartWithSave(save));
    ASSERT_TRUE(KeysToTheRosterQuestion());
    HWND window = FindProcessWindow(process.dwProcessId, GameTitle, "Example");
    ASSERT_TRUE(window);
    const long first = AnswerIntoTheHold();
    ASSERT_GT(first, 0) << "the field never stood; the game's log:\n" << Events();
    EXPECT_EQ(TintOf(TracedEvents(), first), 0) << "frame " << first;
    const Rgb dim = HeldPicture(window);
    // Frame by frame from the starter's spawn: once two frames running are
    // tinted 144 or more (of the peak's 240), that frame and the next two
    // are pictured and the brightest kept.
    long peak = -1;
    int pictured = 0;
    Rgb bright;
    HoldAt(delay - 1);
    for (long k = first; pictured < 3 && k < delay + 50;) {
        k = HeldFrame(k);
        ASSERT_GT(k, 0) << "the field stood no more; the trace ends:\n" << TraceTail(5);
        std::vector<TracedEvent> events = TracedEvents();
        if (pictured > 0 || (TintOf(events, k - 1) >= 144 && TintOf(events, k) >= 144)) {
            pictured++;
            Rgb seen = HeldPicture(window);
            if (peak < 0 || Sum(seen) > Sum(bright)) peak = k, bright = seen;
        }
        HoldAt(k + 1);
    }
    HoldAt(LONG_MAX);
    bool freed = WaitFor([&] { return FindEvent(TracedEvents(), "free p1:") >= 0 || !Running(); }, 180000, 500);
    PostMessageA(window, WM_CLOSE, 0, 0);
    Wait(EndMs);
    ASSERT_TRUE(freed) << "the starter was never freed; the trace ends:\n" << TraceTail(5);

    std::vector<TraceFrame> t = Trace();
    ASSERT_FALSE(t.empty());
    EXPECT_EQ(t.front().area, 3);
    EXPECT_EQ(t.front().map, 6);
    // The entry script runs as the map starts, before the first frame; the
    // spawn comes in the frame the delay ends, and the starter's first call
    // in that frame.
    std::vector<TracedEvent> events = TracedEvents();
    int script = FindEvent(events, "script 0 by m0");
    ASSERT_GE(script, 0) << "the entry script never ran";
    EXPECT_EQ(events[script].frame, 0);
    int spawned = FindEvent(events, "spawn p1:");
    ASSERT_GE(spawned, 0) << "no starter";
    EXPECT_EQ(events[spawned].frame, delay - 1);
    int slot = -1;
    ASSERT_EQ(sscanf(events[spawned].line.c_str(), "spawn p1:%d", &slot), 1);
    const std::string starter = "p1:" + std::to_string(slot);
    const std::string spawn = "spawn " + starter + " type 224 ";
    EXPECT_EQ(events[spawned].line.compare(0, spawn.size(), spawn), 0) << events[spawned].line;
    int freedAt = FindEvent(events, "free " + starter, spawned);
    ASSERT_GE(freedAt, 0);
    EXPECT_EQ(events[freedAt].frame - events[spawned].frame, 98) << "freed in its 99th call";
    int particles = 0;
    for (const TracedEvent &e : events) {
        particles += e.line.compare(0, 9, "spawn p3:") == 0 &&
                     e.line.find(" type 250 parent " + starter + " ") != std::string::npos;
    }
    EXPECT_EQ(particles, 15 + 82);

    // The picture at the peak is brighter than the field's first one,
    // before the flash.
    ASSERT_GT(peak, 0) << "no two frames running tinted 144 or more up to frame " << delay + 50;
    EXPECT_GT(Sum(bright), Sum(dim) + 150) << "frame " << first << " " << Show(dim) << ", frame " << peak << " "
                                           << Show(bright);
}

// The cut-scene save enters the flash map at entry point 2, whose script
// spawns map set 6's emblem cut-scene (pool-1 type 200).  From its start
// frame (the emblem's spawn): the screen brightens from frame 129, text
// 292 is shown in frame 199 and script 1 sets its FLAG bit in frame 201.
TEST_F(OrvelFlash, TheCutsceneBrightensShowsItsTextAndSetsTheFlag)
{
    GameCdOnDrive cd;
    ASSERT_TRUE(cd.Ready());
    int type = -1, text = -1, flagByte = -1, flagBit = -1;
    for (const std::vector<std::string> &words : ManifestLines("plain", "cutscene")) {
        if (words.size() == 10 && words[1] == "entry-point") {
            type = atoi(words[4].c_str()), text = atoi(words[6].c_str());
            flagByte = atoi(words[8].c_str()), flagBit = atoi(words[9].c_str());
        }
    }
    ASSERT_EQ(type, 200) << "no cut-scene in the manifest";
    ASSERT_EQ(flagByte, 0);
    std::vector<uint8_t> save = ReadWholeFile(GeneratedSavesFolder() + "cutscene\\" + FieldSaveName());
    ASSERT_FALSE(save.empty()) << "no cut-scene save";
    Pictured();
    ASSERT_TRUE(StartWithSave(save));
    ASSERT_TRUE(KeysToTheRosterQuestion());
    HWND window = FindProcessWindow(process.dwProcessId, GameTitle, "Example");
    ASSERT_TRUE(window);
    long k = AnswerIntoTheHold();
    ASSERT_GT(k, 0) << "the field never stood; the game's log:\n" << Events();
    const long first = k;
    EXPECT_EQ(TintOf(TracedEvents(), first), 0) << "frame " << first;
    const Rgb before = HeldPicture(window);
    // The start frame comes a frame or two into the field.
    long start = -1;
    for (int frames = 0; frames < 10; frames++) {
        std::vector<TracedEvent> events = TracedEvents();
        int emblem = FindEvent(events, "spawn p3:");
        if (emblem >= 0) {
            start = events[emblem].frame;
            break;
        }
        HoldAt(k + 1);
        k = HeldFrame(k);
        ASSERT_GT(k, 0) << "the field stood no more; the trace ends:\n" << TraceTail(5);
    }
    ASSERT_GE(start, 0) << "no emblem by frame " << k;
    // Pictures of the ramp's first frames (it starts at frame 129, the
    // cut-scene's view darkest there), the darkest kept, and of its top
    // (frames 151 to 157), the brightest kept.  Runs of frames: the ramp
    // steps every third frame, and one frame in three shows the field.
    Rgb dark, bright;
    long darkFrame = -1, brightFrame = -1;
    for (long offset : {130, 131, 132, 133, 134, 135, 151, 152, 153, 154, 155, 156, 157}) {
        HoldAt(start + offset);
        k = HeldFrame(k);
        ASSERT_EQ(k, start + offset) << "the trace ends:\n" << TraceTail(5);
        Rgb seen = HeldPicture(window);
        if (offset < 150 && (darkFrame < 0 || Sum(seen) < Sum(dark))) dark = seen, darkFrame = k;
        if (offset > 150 && (brightFrame < 0 || Sum(seen) > Sum(bright))) bright = seen, brightFrame = k;
    }
    HoldAt(LONG_MAX);
    bool ended = WaitFor([&] { return FindEvent(TracedEvents(), "script 1 by ") >= 0 || !Running(); }, 180000, 500);
    PostMessageA(window, WM_CLOSE, 0, 0);
    Wait(EndMs);
    ASSERT_TRUE(ended) << "the cut-scene never ended; the trace ends:\n" << TraceTail(5);

    std::vector<TracedEvent> events = TracedEvents();
    int emblem = FindEvent(events, "spawn p3:");
    ASSERT_GE(emblem, 0) << "no emblem";
    EXPECT_NE(events[emblem].line.find(" type 249 "), std::string::npos) << events[emblem].line;
    EXPECT_EQ(events[emblem].frame, start);
    int shown = FindEvent(events, "object text state " + std::to_string(text) + " ");
    ASSERT_GE(shown, 0) << "no text " << text;
    EXPECT_EQ(events[shown].frame - start, 199);
    EXPECT_EQ(events[FindEvent(events, "script 1 by ")].frame - start, 201);
    long firstWithBit = -1;
    for (const TraceFrame &f : Trace()) {
        if (firstWithBit < 0 && (f.flag & flagBit)) firstWithBit = f.frame;
    }
    EXPECT_EQ(firstWithBit - start, 202) << "the frame line written after frame 201 carries the bit";

    // The brightest stretch is brighter than the field's first frame, before
    // the start, and far brighter than the ramp's first frames.
    EXPECT_GT(Sum(bright), Sum(before)) << "frame " << first << " " << Show(before) << ", frame " << brightFrame
                                        << " " << Show(bright);
    EXPECT_GT(Sum(bright), Sum(dark) + 150) << "frame " << darkFrame << " " << Show(dark) << ", frame "
                                            << brightFrame << " " << Show(bright);
}

// The quake save enters area 6's map 0 (map set 14) at the entry point
// whose script spawns the camera quake: fifteen calls' wait, the map's
// sound 39 in the sixteenth, then the view shaken 15 frames, one smaller
// each with its sign changed (-14, 13, ... 0), and in the last script 0,
// which sets FLAG byte 0's bit 2.  Each frame line shows the shake its
// frame left.
TEST_F(OrvelFlash, TheCameraQuakeShakesFifteenFramesThenSetsTheFlag)
{
    GameCdOnDrive cd;
    ASSERT_TRUE(cd.Ready());
    int type = -1, sound = -1, flagByte = -1, flagBit = -1;
    for (const std::vector<std::string> &words : ManifestLines("plain", "quake")) {
        if (words.size() == 14 && words[1] == "area") {
            type = atoi(words[8].c_str()), sound = atoi(words[10].c_str());
            flagByte = atoi(words[12].c_str()), flagBit = atoi(words[13].c_str());
        }
    }
    ASSERT_EQ(type, 235) << "no quake in the manifest";
    ASSERT_EQ(flagByte, 0);
    std::vector<uint8_t> save = ReadWholeFile(GeneratedSavesFolder() + "quake\\" + FieldSaveName());
    ASSERT_FALSE(save.empty()) << "no quake save";
    ASSERT_TRUE(StartWithSave(save));
    ASSERT_TRUE(KeysToTheRosterQuestion());
    HWND window = FindProcessWindow(process.dwProcessId, GameTitle, "Example");
    ASSERT_TRUE(window);
    ASSERT_TRUE(PressUntil("Return", "state 3", StartMs)) << "not in the field";
    bool ended = WaitFor([&] { return FindEvent(TracedEvents(), "script 0 by ") >= 0 || !Running(); }, 180000, 500);
    WaitFor([&] { return !Trace().empty() && (Trace().back().flag & flagBit) != 0; }, 20000, 500);
    PostMessageA(window, WM_CLOSE, 0, 0);
    Wait(EndMs);
    ASSERT_TRUE(ended) << "the quake never ended; the trace ends:\n" << TraceTail(5);

    std::vector<TracedEvent> events = TracedEvents();
    int spawned = FindEvent(events, "spawn p1:");
    ASSERT_GE(spawned, 0) << "no quake";
    EXPECT_NE(events[spawned].line.find(" type 235 "), std::string::npos) << events[spawned].line;
    long start = events[spawned].frame;
    int played = FindEvent(events, "map sound plain " + std::to_string(sound) + " ");
    ASSERT_GE(played, 0) << "no map sound " << sound;
    EXPECT_EQ(events[played].frame - start, 15);
    std::vector<long> shakeFrames;
    std::vector<int> shakes;
    for (const TracedEvent &e : events) {
        int x = 0, y = 0, z = 0;
        if (sscanf(e.line.c_str(), "shake %d %d %d", &x, &y, &z) == 3) shakeFrames.push_back(e.frame - start), shakes.push_back(y);
    }
    std::vector<int> expected;
    std::vector<long> expectedFrames;
    for (int k = 0; k < 15; k++) {
        expected.push_back(k % 2 == 0 ? -(14 - k) : 14 - k);
        expectedFrames.push_back(16 + k);
    }
    EXPECT_EQ(shakes, expected);
    EXPECT_EQ(shakeFrames, expectedFrames);
    EXPECT_EQ(events[FindEvent(events, "script 0 by ")].frame - start, 30);
    // The frame lines: the shakes as the frames left them, the bit from the
    // line after the last.
    std::vector<int> lineShakes;
    long firstWithBit = -1;
    for (const TraceFrame &f : Trace()) {
        if (f.shake != 0) lineShakes.push_back(f.shake);
        if (firstWithBit < 0 && (f.flag & flagBit)) firstWithBit = f.frame;
    }
    expected.pop_back();
    EXPECT_EQ(lineShakes, expected);
    EXPECT_EQ(firstWithBit - start, 31) << "the frame line written after frame 30 carries the bit";
}

// The town save enters area 0's map 0 (map set 0) at the entry point whose
// script brings group 0 at once: map set 0's town character, 90 units
// ahead of the party and facing it, standing only, its talk script the
// map's empty script 1.  The leader stands where it arrived, facing the
// character: within 100 frames the character talks once, and not again
// while the leader stays.
class OrvelTown : public OrvelField {};

TEST_F(OrvelTown, TheCharacterAheadTalksOnceToTheLeaderStandingThere)
{
    GameCdOnDrive cd;
    ASSERT_TRUE(cd.Ready());
    int area = -1, map = -1, talk = -1;
    for (const std::vector<std::string> &words : ManifestLines("plain", "town")) {
        if (words.size() == 11 && words[1] == "area") {
            area = atoi(words[2].c_str()), map = atoi(words[4].c_str()), talk = atoi(words[10].c_str());
        }
    }
    ASSERT_EQ(area, 0) << "no town in the manifest";
    std::vector<uint8_t> save = ReadWholeFile(GeneratedSavesFolder() + "town\\" + FieldSaveName());
    ASSERT_FALSE(save.empty()) << "no town save";
    HWND window = StartInTheField(save);
    ASSERT_TRUE(window);
    bool stood = WaitFor([&] {
        std::vector<TraceFrame> t = Trace();
        return (!t.empty() && t.back().frame >= 100) || !Running();
    }, 180000, 500);
    PostMessageA(window, WM_CLOSE, 0, 0);
    Wait(EndMs);
    ASSERT_TRUE(stood) << "not 100 frames in the field; the trace ends:\n" << TraceTail(5);

    std::vector<TraceFrame> t = Trace();
    EXPECT_EQ(t.front().area, area);
    EXPECT_EQ(t.front().map, map);
    std::vector<TracedEvent> events = TracedEvents();
    int arrival = FindEvent(events, "script 0 by m0");
    std::string seen;
    for (size_t i = 0; i < events.size() && seen.size() < 3000; i++) {
        if (events[i].line.compare(0, 5, "draw ") != 0) seen += std::to_string(events[i].frame) + " " + events[i].line + "\n";
    }
    ASSERT_GE(arrival, 0) << "the entry script never ran; the events:\n" << seen;
    EXPECT_EQ(events[arrival].frame, 0);
    const std::string talks = "script " + std::to_string(talk) + " by m";
    std::vector<long> frames;
    for (const TracedEvent &e : events) {
        if (e.frame <= 100 && e.line.compare(0, talks.size(), talks) == 0) frames.push_back(e.frame);
    }
    ASSERT_EQ(frames.size(), 1u) << "the character talks once";
    EXPECT_LE(frames[0], 100);
}

// The spells save: the leader, a caster of school 0, knows spell 1, its
// current spell (in the manifest: pool-1 type 31, the heal on one ally, and
// its cost), and has a special button of its own key (space).  Holding the
// key charges the spell for its cast time, then casts it; with nobody near,
// the heal falls on its caster.  In the frame of the spawn ("spawn p1:N
// type 31 parent m0"): the status line, the heal line (HP up from the
// save's 250, and what regeneration gave since, by the amount), MP less
// the cost, sound 48/512; sound 47/1619 two frames later;
// the record freed 40 frames after.  Frame lines end with the leader's HP
// and MP.
class OrvelSpells : public OrvelField {
protected:
    struct Points {
        long frame = -1;
        int hp = -1, mp = -1;
    };
    std::vector<Points> PointsTrace() const
    {
        std::vector<Points> frames;
        std::istringstream in(ReadText("trace.log"));
        for (std::string line; std::getline(in, line);) {
            TraceFrame f;
            Points p;
            size_t at = line.rfind(" hp ");
            if (ParseTraceLine(line, f) && at != std::string::npos &&
                sscanf(line.c_str() + at, " hp %d mp %d", &p.hp, &p.mp) == 2) {
                p.frame = f.frame;
                frames.push_back(p);
            }
        }
        return frames;
    }
    // The event of frame `frame` that starts with `prefix`, or -1.
    static int EventIn(const std::vector<TracedEvent> &events, long frame, const std::string &prefix)
    {
        for (size_t i = 0; i < events.size(); i++) {
            if (events[i].frame == frame && events[i].line.compare(0, prefix.size(), prefix) == 0) return (int)i;
        }
        return -1;
    }
};

TEST_F(OrvelSpells, HoldingTheSpecialKeyCastsTheHealOnTheCaster)
{
    GameCdOnDrive cd;
    ASSERT_TRUE(cd.Ready());
    int cost = -1;
    for (const std::vector<std::string> &words : ManifestLines("plain", "spell")) {
        if (words.size() == 11 && words[1] == "0" && words[2] == "1" && words[4] == "31") cost = atoi(words[10].c_str());
    }
    ASSERT_GT(cost, 0) << "no heal spell in the manifest";
    std::vector<uint8_t> save = ReadWholeFile(GeneratedSavesFolder() + "spells\\" + FieldSaveName());
    ASSERT_FALSE(save.empty()) << "no spells save";
    HWND window = StartInTheField(save);
    ASSERT_TRUE(window);
    auto spawned = [&] {
        for (const TracedEvent &e : TracedEvents()) {
            if (e.line.find(" type 31 parent m0") != std::string::npos) return true;
        }
        return false;
    };
    // The press must fall in a frame that lets the member act: a few tries.
    bool cast = false;
    for (int tries = 0; tries < 3 && !cast && Running(); tries++) {
        ASSERT_TRUE(Keys("xdotool keydown space"));
        cast = WaitFor([&] { return spawned() || !Running(); }, 60000, 500) && spawned();
        Keys("xdotool keyup space");
    }
    ASSERT_TRUE(cast) << "no heal was cast";
    std::vector<TracedEvent> events = TracedEvents();
    int spawn = FindEvent(events, "spawn p1:");
    while (spawn >= 0 && events[spawn].line.find(" type 31 parent m0") == std::string::npos) {
        spawn = FindEvent(events, "spawn p1:", spawn + 1);
    }
    ASSERT_GE(spawn, 0);
    int slot = -1;
    ASSERT_EQ(sscanf(events[spawn].line.c_str(), "spawn p1:%d", &slot), 1);
    const long at = events[spawn].frame;
    const std::string freed = "free p1:" + std::to_string(slot);
    EXPECT_TRUE(WaitFor([&] { return EventIn(TracedEvents(), at + 40, freed) >= 0 || !Running(); }, 60000, 500));
    PostMessageA(window, WM_CLOSE, 0, 0);
    Wait(EndMs);

    events = TracedEvents();
    EXPECT_GE(EventIn(events, at, "status 43 m0 by m0 result 0"), 0);
    int heal = EventIn(events, at, "heal m0 amount ");
    ASSERT_GE(heal, 0) << "no heal line in the frame of the spawn";
    int amount = 0, hp = 0;
    ASSERT_EQ(sscanf(events[heal].line.c_str(), "heal m0 amount %d hp %d", &amount, &hp), 2);
    EXPECT_GT(amount, 0);
    EXPECT_GE(EventIn(events, at, "sound 48 pitch 512 volume 4096 4096"), 0);
    EXPECT_GE(EventIn(events, at + 2, "sound 47 pitch 1619 volume 5376 5376"), 0);
    EXPECT_GE(EventIn(events, at + 40, freed), 0);
    for (long f = at + 1; f < at + 40; f++) EXPECT_LT(EventIn(events, f, freed), 0) << "freed early, frame " << f;
    // Frame lines carry the count after their frame.
    std::vector<Points> points = PointsTrace();
    auto line = std::find_if(points.begin(), points.end(), [&](const Points &p) { return p.frame == at + 1; });
    ASSERT_TRUE(line != points.end() && line != points.begin()) << "no frame lines around the cast";
    // HP 250 up (and on by the regeneration while the field ran) by the
    // amount.
    EXPECT_GE((line - 1)->hp, 250);
    EXPECT_EQ(hp, std::min((line - 1)->hp + amount, 321));
    EXPECT_EQ(line->hp, hp);
    EXPECT_EQ(line->mp, (line - 1)->mp - cost) << "MP less the cost";
}

// The escape save: the same caster with school 0's spell 2, the party
// escape (pool-1 type 25), as its current spell.  Cast, it wraps the one
// member in two lights ("spawn p2:N type 99" twice); in the lights' 49th
// call the field exit code becomes 254 and the game state 2, the member
// leaves, and field play ends for the area selection ("state 2").
TEST_F(OrvelSpells, TheEscapeLeavesFieldPlayForTheAreaSelection)
{
    GameCdOnDrive cd;
    ASSERT_TRUE(cd.Ready());
    std::vector<uint8_t> save = ReadWholeFile(GeneratedSavesFolder() + "escape\\" + FieldSaveName());
    ASSERT_FALSE(save.empty()) << "no escape save";
    HWND window = StartInTheField(save);
    ASSERT_TRUE(window);
    auto count = [&](const std::string &piece) {
        int n = 0;
        for (const TracedEvent &e : TracedEvents()) n += e.line.find(piece) != std::string::npos;
        return n;
    };
    bool cast = false;
    for (int tries = 0; tries < 3 && !cast && Running(); tries++) {
        ASSERT_TRUE(Keys("xdotool keydown space"));
        cast = WaitFor([&] { return count(" type 25 parent m0") > 0 || !Running(); }, 60000, 500) &&
               count(" type 25 parent m0") > 0;
        Keys("xdotool keyup space");
    }
    ASSERT_TRUE(cast) << "no escape was cast";
    EXPECT_TRUE(WaitForEvent("state 2", 60000)) << Events();
    PostMessageA(window, WM_CLOSE, 0, 0);
    Wait(EndMs);
    EXPECT_EQ(count(" type 99 parent p1:"), 2);
}

// The vehicle save enters area 10's map 0 (map set 20) on the boarding
// place: the leader, alone, stands on it, so the ramp (map object 0) swings
// down from 700 by 70 a frame between map sounds 57 and 58, and the vehicle
// (map object 1, heading 1024) shows; solid though hidden since the party
// was aboard, it has the leader on it already and starts the ride in that
// frame ("script 0 by null").  The vehicle's frame
// counter is 1 in the ride's first frame; its speed, 5, rises by one where
// the counter is a multiple of 3, before it moves: the leader, carried,
// goes 5, 5, 6, 6, 6, 7 ... units along z in the ride's first 20 frames
// (within the floor's first band: no section change).  sox finds map sound
// 57, base sample 57, in the sound sink.  Trace lines carry the frame count
// after their frame, events the count during it.
class OrvelVehicle : public OrvelField {
protected:
    struct VehicleFrame {
        TraceFrame f;
        int rampZ = 0, counter = 0;
    };
    std::vector<VehicleFrame> VehicleTrace() const
    {
        std::vector<VehicleFrame> frames;
        std::istringstream in(ReadText("trace.log"));
        for (std::string line; std::getline(in, line);) {
            VehicleFrame v;
            size_t ramp = line.find(" object0 "), vehicle = line.find(" object1 ");
            int a = 0, b = 0, frozen = 0, state = 0, rotz = 0;
            long y = 0;
            unsigned long flags = 0;
            if (ParseTraceLine(line, v.f) && ramp != std::string::npos && vehicle != std::string::npos &&
                sscanf(line.c_str() + ramp, " object0 %d %d %ld %lx frozen %d state %d rotz %d", &a, &b, &y, &flags,
                       &frozen, &state, &v.rampZ) == 7 &&
                sscanf(line.c_str() + vehicle, " object1 %d %d %ld %lx state %d rotz %d", &a, &b, &y, &flags,
                       &v.counter, &rotz) == 6) {
                frames.push_back(v);
            }
        }
        return frames;
    }
};

TEST_F(OrvelVehicle, TheRampLowersAndTheVehicleCarriesTheLeader)
{
    GameCdOnDrive cd;
    ASSERT_TRUE(cd.Ready());
    int lowering = -1, lowered = -1, hertz = -1;
    for (const std::vector<std::string> &words : ManifestLines("plain", "vehicle")) {
        if (words.size() == 6 && words[1] == "ramp-sounds") {
            lowering = atoi(words[2].c_str()), lowered = atoi(words[3].c_str()), hertz = atoi(words[5].c_str());
        }
    }
    ASSERT_EQ(lowering, 57) << "no vehicle in the manifest";
    std::vector<uint8_t> save = ReadWholeFile(GeneratedSavesFolder() + "vehicle\\" + FieldSaveName());
    ASSERT_FALSE(save.empty()) << "no vehicle save";
    ClearSoundSink();
    HWND window = StartInTheField(save);
    ASSERT_TRUE(window);
    const int rideFrames = 20;
    auto rode = [&] {
        std::vector<TracedEvent> events = TracedEvents();
        int start = FindEvent(events, "script 0 by null");
        return start >= 0 && Trace().back().frame > events[start].frame + rideFrames;
    };
    bool done = WaitFor([&] { return rode() || !Running(); }, 180000, 500) && rode();
    PostMessageA(window, WM_CLOSE, 0, 0);
    Wait(EndMs);
    ASSERT_TRUE(done) << "no 20 riding frames; the trace ends:\n" << TraceTail(3);

    std::vector<TracedEvent> events = TracedEvents();
    const std::string sound = "map sound o0 ";
    int down = FindEvent(events, sound + std::to_string(lowering) + " pitch 1024 volume 6144");
    int bottom = FindEvent(events, sound + std::to_string(lowered) + " pitch 1024 volume 6144");
    int start = FindEvent(events, "script 0 by null");
    ASSERT_GE(down, 0) << "the ramp never started";
    ASSERT_GE(bottom, 0) << "the ramp never came down";
    EXPECT_EQ(events[bottom].frame - events[down].frame, 10) << "eleven calls from 700";
    EXPECT_EQ(events[start].frame, events[bottom].frame) << "the leader on the vehicle as it shows";
    std::vector<VehicleFrame> t = VehicleTrace();
    auto line = [&](long frame) {
        auto at = std::find_if(t.begin(), t.end(), [&](const VehicleFrame &v) { return v.f.frame == frame; });
        return at == t.end() ? nullptr : &*at;
    };
    std::vector<int> ramp, expectedRamp;
    for (long k = 1; k <= 11; k++) {
        const VehicleFrame *v = line(events[down].frame + k);
        ASSERT_TRUE(v) << "no line of frame " << events[down].frame + k;
        ramp.push_back(v->rampZ);
        expectedRamp.push_back(std::max(0, 700 - 70 * (int)k));
    }
    EXPECT_EQ(ramp, expectedRamp);
    std::vector<long> moves, expectedMoves;
    std::vector<int> counters, expectedCounters;
    for (int k = 1; k <= rideFrames; k++) {
        const VehicleFrame *before = line(events[start].frame + k - 1), *after = line(events[start].frame + k);
        ASSERT_TRUE(before && after) << "no lines of riding frame " << k;
        moves.push_back(after->f.Z() - before->f.Z());
        expectedMoves.push_back(5 + k / 3);
        counters.push_back(after->counter);
        expectedCounters.push_back(k);
        EXPECT_EQ(after->f.X(), before->f.X());
    }
    EXPECT_EQ(counters, expectedCounters);
    EXPECT_EQ(moves, expectedMoves);

    // Map sound 57's tone, and nothing at the band beside it.
    std::vector<double> band = BandLoudness(folder, 0, hertz - 15, hertz + 15);
    std::vector<double> beside = BandLoudness(folder, 0, hertz - 165, hertz - 135);
    ASSERT_FALSE(band.empty());
    EXPECT_EQ(ToneStandsOut(band, beside), "") << hertz << " Hz";
}

// The trap save enters area 10's map 2 (map set 21) 608 units from the
// aiming trap (map object 0), inside its range and window: it turns toward
// the leader and fires a burst of 30 shots, a pool-3 spawn of the manifest's
// type by o0 in each of 30 frames in a row, map sound 40 in the first one's
// frame only; it searches for a frame and starts the next burst, silent,
// the frame after.  The sound is base sample 40's tone at pitch 2048: sox
// finds it an octave above the sample's own.
class OrvelTrap : public OrvelField {};

TEST_F(OrvelTrap, TheTrapFiresABurstOfThirtyShotsAtTheLeader)
{
    GameCdOnDrive cd;
    ASSERT_TRUE(cd.Ready());
    int shotType = -1, sound = -1, pitch = -1, hertz = -1;
    for (const std::vector<std::string> &words : ManifestLines("plain", "trap")) {
        if (words.size() == 9 && words[1] == "shot-type") {
            shotType = atoi(words[2].c_str()), sound = atoi(words[4].c_str());
            pitch = atoi(words[6].c_str()), hertz = atoi(words[8].c_str());
        }
    }
    ASSERT_EQ(shotType, 241) << "no trap in the manifest";
    std::vector<uint8_t> save = ReadWholeFile(GeneratedSavesFolder() + "trap\\" + FieldSaveName());
    ASSERT_FALSE(save.empty()) << "no trap save";
    ClearSoundSink();
    HWND window = StartInTheField(save);
    ASSERT_TRUE(window);
    const std::string shot = " type " + std::to_string(shotType) + " parent o0 ";
    auto shotFrames = [&] {
        std::vector<long> frames;
        for (const TracedEvent &e : TracedEvents()) {
            if (e.line.compare(0, 8, "spawn p3") == 0 && e.line.find(shot) != std::string::npos) {
                frames.push_back(e.frame);
            }
        }
        return frames;
    };
    const size_t burst = 30;
    bool done = WaitFor([&] { return shotFrames().size() > burst || !Running(); }, 180000, 500) &&
                shotFrames().size() > burst;
    PostMessageA(window, WM_CLOSE, 0, 0);
    Wait(EndMs);
    ASSERT_TRUE(done) << "no second burst; the trace ends:\n" << TraceTail(3);

    std::vector<long> frames = shotFrames(), inARow, expected;
    for (size_t k = 0; k < burst; k++) {
        inARow.push_back(frames[k] - frames[0]);
        expected.push_back((long)k);
    }
    EXPECT_EQ(inARow, expected);
    EXPECT_EQ(frames[burst] - frames[burst - 1], 2) << "a frame's search between the bursts";
    std::vector<TracedEvent> events = TracedEvents();
    const std::string played = "map sound o0 " + std::to_string(sound) + " pitch " + std::to_string(pitch);
    int first = FindEvent(events, played);
    ASSERT_GE(first, 0) << "the burst was silent";
    EXPECT_EQ(events[first].frame, frames[0]);
    EXPECT_LT(FindEvent(events, played, first + 1), 0) << "the second burst is silent";

    // Base sample 40's tone an octave up, and nothing at the band beside it.
    const int heard = hertz * pitch / 1024;
    std::vector<double> band = BandLoudness(folder, 0, heard - 15, heard + 15);
    std::vector<double> beside = BandLoudness(folder, 0, heard - 165, heard - 135);
    ASSERT_FALSE(band.empty());
    EXPECT_EQ(ToneStandsOut(band, beside), "") << heard << " Hz";
}

// The final save enters area 10's map 13 (map set 27) inside the zone whose
// script spawns the final defeat (pool-1 type 208) for the leader.  With no
// boss on the map it runs on its own: the vertical shake from its 103rd
// frame, a black tint at its counter 320 that brightens by 5 a frame, and
// in the frame that brings it to white (51 frames later) the field ends
// for the ending video: that frame's line shows state 7.  No key is
// pressed.
class OrvelFinal : public OrvelField {};

TEST_F(OrvelFinal, TheFinalDefeatFadesToWhiteAndLeavesForTheEnding)
{
    GameCdOnDrive cd;
    ASSERT_TRUE(cd.Ready());
    int type = -1;
    for (const std::vector<std::string> &words : ManifestLines("plain", "final")) {
        if (words.size() == 9 && words[1] == "area") type = atoi(words[8].c_str());
    }
    ASSERT_EQ(type, 208) << "no final defeat in the manifest";
    std::vector<uint8_t> save = ReadWholeFile(GeneratedSavesFolder() + "final\\" + FieldSaveName());
    ASSERT_FALSE(save.empty()) << "no final save";
    HWND window = StartInTheField(save);
    ASSERT_TRUE(window);
    auto whiteSeen = [&] { return FindEvent(TracedEvents(), "tint 255 255 255 on") >= 0; };
    bool done = WaitFor([&] { return whiteSeen() || !Running(); }, 300000, 500) && whiteSeen();
    Sleep(2000);   // the frame's own line
    PostMessageA(window, WM_CLOSE, 0, 0);
    Wait(EndMs);
    ASSERT_TRUE(done) << "the field did not end; the trace ends:\n" << TraceTail(3);

    std::vector<TracedEvent> events = TracedEvents();
    int spawn = FindEvent(events, "spawn p1:");
    ASSERT_GE(spawn, 0);
    EXPECT_NE(events[spawn].line.find(" type 208 parent m0 "), std::string::npos) << events[spawn].line;
    int black = FindEvent(events, "tint 0 0 0 on"), white = FindEvent(events, "tint 255 255 255 on");
    ASSERT_GE(black, 0) << "no fade";
    ASSERT_GE(white, 0) << "the fade never reached white";
    // The zone fires in the party's update, so the defeat's first call is
    // in the same frame's pool update: counter 320 is its 321st call.
    EXPECT_EQ(events[black].frame - events[spawn].frame, 320);
    EXPECT_EQ(events[white].frame - events[black].frame, 51);
    std::vector<TraceFrame> frames = Trace();
    ASSERT_FALSE(frames.empty());
    // A frame's line carries the frame counter the world update has raised.
    EXPECT_EQ(frames.back().frame, events[white].frame + 1);
    EXPECT_EQ(frames.back().state, 7);
    for (const TraceFrame &f : frames) {
        if (f.frame <= events[white].frame) {
            EXPECT_EQ(f.state, 3) << "frame " << f.frame;
        }
    }
}

// The pillar save enters area 9's map 0 (map set 19) on touch switch 1
// (map object 0, a plate): once the leader is seen on it, pillar 1 (map
// object 1, 200 units east) tips for 12 frames from its first (map sound
// 20, once), falls and lands in its 38th frame: map sound 18 and 31
// effects 48 (pool-3 type 240) in that frame, then the view shakes -7, 6,
// -5, 4, -3, 2, -1, 0.  sox finds map sound 18, base sample 18, in the
// sound sink, the music muted.  (Map sound 20 is not listened for: it
// comes in the field's first world update, before the first render pass
// has set up the view it is placed by.)
class OrvelPillar : public OrvelField {};

TEST_F(OrvelPillar, TheSwitchUnderTheLeaderTopplesThePillar)
{
    GameCdOnDrive cd;
    ASSERT_TRUE(cd.Ready());
    int sound = -1, hertz = -1;
    for (const std::vector<std::string> &words : ManifestLines("plain", "pillar")) {
        if (words.size() == 9 && words[1] == "place") sound = atoi(words[6].c_str()), hertz = atoi(words[8].c_str());
    }
    ASSERT_EQ(sound, 18) << "no pillar in the manifest";
    std::vector<uint8_t> save = ReadWholeFile(GeneratedSavesFolder() + "pillar\\" + FieldSaveName());
    ASSERT_FALSE(save.empty()) << "no pillar save";
    ClearSoundSink();
    MuteMusic();
    HWND window = StartInTheField(save);
    ASSERT_TRUE(window);
    auto shaken = [&] {
        std::vector<TracedEvent> events = TracedEvents();
        int land = FindEvent(events, "map sound o1 18 ");
        return land >= 0 && Trace().back().frame > events[land].frame + 10;
    };
    bool done = WaitFor([&] { return shaken() || !Running(); }, 180000, 500) && shaken();
    PostMessageA(window, WM_CLOSE, 0, 0);
    Wait(EndMs);
    ASSERT_TRUE(done) << "the pillar never landed; the trace ends:\n" << TraceTail(3);

    std::vector<TracedEvent> events = TracedEvents();
    int tip = FindEvent(events, "map sound o1 20 pitch 1024 volume 6144");
    int land = FindEvent(events, "map sound o1 18 pitch 1024 volume 4096");
    ASSERT_GE(tip, 0) << "no tipping sound";
    ASSERT_GE(land, 0);
    EXPECT_LT(FindEvent(events, "map sound o1 20 ", tip + 1), 0) << "the tipping sound plays once";
    EXPECT_EQ(events[land].frame - events[tip].frame, 37);
    int dust = 0;
    std::vector<int> shakes;
    for (const TracedEvent &e : events) {
        dust += e.frame == events[land].frame && e.line.find(" type 240 parent o1") != std::string::npos;
        int x, y, z;
        if (e.frame > events[land].frame && sscanf(e.line.c_str(), "shake %d %d %d", &x, &y, &z) == 3) {
            shakes.push_back(y);
        }
    }
    EXPECT_EQ(dust, 31);
    shakes.resize(std::min<size_t>(shakes.size(), 8));
    EXPECT_EQ(shakes, (std::vector<int>{-7, 6, -5, 4, -3, 2, -1, 0}));

    std::vector<double> band = BandLoudness(folder, 0, hertz - 15, hertz + 15);
    std::vector<double> beside = BandLoudness(folder, 0, hertz - 165, hertz - 135);
    ASSERT_FALSE(band.empty());
    EXPECT_EQ(ToneStandsOut(band, beside), "") << hertz << " Hz";
}

// The fighter save enters area 5's map 0 (map set 11) at entry point 1,
// whose script brings the map's enemy: e0, type 0, the guarding fighter
// with variant word 0, hittable (so its blows are not refused), dropped
// from high above 300 units ahead of the leader, who stands still.  It
// lands, closes in and strikes: its blow lands on m0 (damage and sample 3
// at pitch 768, volume 6144, at the member), seen by frames 191 to 231 but
// once not by 932, so within 1800 frames of the first traced one; with
// variant word 0 it never throws the ground wave.
TEST_F(OrvelField, TheGuardingFighterOfArea5Strikes)
{
    GameCdOnDrive cd;
    ASSERT_TRUE(cd.Ready());
    std::vector<uint8_t> save = ReadWholeFile(GeneratedSavesFolder() + "fighter\\" + FieldSaveName());
    ASSERT_FALSE(save.empty()) << "no fighter save";
    HWND window = StartInTheField(save);
    ASSERT_TRUE(window);
    const long first = Trace().empty() ? 0 : Trace().front().frame;
    auto struck = [&] { return FindEvent(TracedEvents(), "damage m0 ") >= 0; };
    auto late = [&] { return !Trace().empty() && Trace().back().frame > first + 1800; };
    bool landed = WaitFor([&] { return struck() || late() || !Running(); }, 300000, 500) && struck();
    PostMessageA(window, WM_CLOSE, 0, 0);
    Wait(EndMs);
    std::vector<TracedEvent> events = TracedEvents();
    std::string seen;   // the events but the draws, for a failure's message
    for (size_t i = 0; i < events.size() && seen.size() < 3000; i++) {
        if (events[i].line.compare(0, 5, "draw ")) seen += "\n" + std::to_string(events[i].frame) + " " + events[i].line;
    }
    ASSERT_TRUE(landed) << "no blow on m0; the trace ends:\n" << TraceTail(3) << "\nevents:" << seen;
    int damage = FindEvent(events, "damage m0 ");
    EXPECT_LE(events[damage].frame, first + 1800);
    int sound = FindEvent(events, "sound m0 sample 3 pitch 768 volume 6144", damage);
    ASSERT_GE(sound, 0) << "no blow sound";
    EXPECT_EQ(events[sound].frame, events[damage].frame);
    for (const TracedEvent &e : events) EXPECT_EQ(e.line.find(" type 54 parent e0"), std::string::npos) << e.line;
}

// The quake-giant save enters area 3's map 9 (map set 7) at the entry
// point whose script brings the map's enemy: e0, type 16, the quake giant,
// 300 units ahead of the leader, who stands still.  Walking (its frames 4
// and 11) or rolling (frame 8) it steps: sample 53 at pitch 512, volume
// 6144, at the giant, and the view's vertical shake written -8, which dies
// away in the same call: the frame lines from the footfall's show 6, -5,
// then 0.
class OrvelQuakeGiant : public OrvelField {};

TEST_F(OrvelQuakeGiant, ItsFootfallsShakeTheView)
{
    GameCdOnDrive cd;
    ASSERT_TRUE(cd.Ready());
    std::vector<uint8_t> save = ReadWholeFile(GeneratedSavesFolder() + "quake-giant\\" + FieldSaveName());
    ASSERT_FALSE(save.empty()) << "no quake-giant save";
    HWND window = StartInTheField(save);
    ASSERT_TRUE(window);
    const long first = Trace().empty() ? 0 : Trace().front().frame;
    const std::string footfall = "sound e0 sample 53 pitch 512 volume 6144";
    auto stepped = [&] {
        std::vector<TracedEvent> events = TracedEvents();
        int at = FindEvent(events, footfall);
        return at >= 0 && !Trace().empty() && Trace().back().frame > events[at].frame + 3;
    };
    auto late = [&] { return !Trace().empty() && Trace().back().frame > first + 1800; };
    bool heard = WaitFor([&] { return stepped() || late() || !Running(); }, 300000, 500) && stepped();
    PostMessageA(window, WM_CLOSE, 0, 0);
    Wait(EndMs);
    std::vector<TracedEvent> events = TracedEvents();
    std::string seen;   // the events but the draws, for a failure's message
    for (size_t i = 0; i < events.size() && seen.size() < 3000; i++) {
        if (events[i].line.compare(0, 5, "draw ")) seen += "\n" + std::to_string(events[i].frame) + " " + events[i].line;
    }
    ASSERT_TRUE(heard) << "no footfall; the trace ends:\n" << TraceTail(3) << "\nevents:" << seen;
    int at = FindEvent(events, footfall);
    const long step = events[at].frame;
    int written = FindEvent(events, "shake 0 -8 0");
    ASSERT_GE(written, 0);
    EXPECT_EQ(events[written].frame, step);
    std::vector<TraceFrame> t = Trace();
    size_t line = 0;
    while (line < t.size() && (t[line].frame < step || (t[line].shake != 6 && t[line].frame <= step + 1))) line++;
    ASSERT_LT(line + 2, t.size());
    EXPECT_LE(t[line].frame, step + 1) << "the footfall's frame line, or the next";
    EXPECT_EQ(t[line].shake, 6);
    EXPECT_EQ(t[line + 1].shake, -5);
    EXPECT_EQ(t[line + 2].shake, 0);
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
