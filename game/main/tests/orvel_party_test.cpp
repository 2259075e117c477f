// The pause menu's member pages in ORVEL.EXE on the generated fixture party:
// the fighter (at exactly half its HP), the priest and the hunter copied
// into save\ and picked in that order through the roster.  The field trace
// follows the menu (tab, page, shown member, cursors) and each member's
// block bytes 0x2B0-0x2C0, and its event lines what the pools did;
// screenshots read the points' colours.
#include "tessel_test.h"
#include "game_cd.h"
#include "save_checker.h"
#include "orvel_fixture.h"
#include "orvel_sound.h"
#include <algorithm>
#include <map>
#include <stdio.h>
#include <string>

namespace {

// The menu's part of a field trace line.
struct MenuFrame {
    long frame = -1;
    int area = 0, map = 0;
    int sub = 0, tab = 0, page = 0, entered = 0, shown = 0, list = 0, second = 0, action = 0;
    std::vector<std::vector<uint8_t>> blocks;  // bytes 0x2B0-0x2C0 of each member
    std::vector<int> pads, numbers, cooldowns, menuOpen, firstCounts;
    int cursorX = 0, cursorZ = 0;
    struct Marker {
        int x, z;
        long word;
    } markers[8] = {};
    // Member m's block byte at `at` (0x2B0-0x2C0).
    int Byte(size_t m, int at) const { return m < blocks.size() ? blocks[m][at - 0x2B0] : -1; }
};

bool ParseMenu(const std::string &line, MenuFrame &f)
{
    size_t at = line.find(" menu ");
    if (line.compare(0, 6, "frame ") != 0 || at == std::string::npos) return false;
    int state;
    if (sscanf(line.c_str(), "frame %ld state %d area %d map %d", &f.frame, &state, &f.area, &f.map) != 4) return false;
    std::istringstream in(line.substr(at + 6));
    std::string word;
    int members = 0;
    if (!(in >> f.sub >> f.tab >> f.page >> f.entered >> f.shown >> f.list >> f.second >> f.action >> word >> members) ||
        word != "members" || members < 0 || members > 4) {
        return false;
    }
    for (int m = 0; m < members; m++) {
        std::string hex;
        int pad = 0, number = 0, cooldown = 0, open = 0, count = 0;
        if (!(in >> hex >> pad >> number >> cooldown >> open >> count) || hex.size() != 34) return false;
        f.cooldowns.push_back(cooldown);
        f.menuOpen.push_back(open);
        f.firstCounts.push_back(count);
        std::vector<uint8_t> bytes;
        for (size_t i = 0; i < hex.size(); i += 2) bytes.push_back((uint8_t)strtol(hex.substr(i, 2).c_str(), nullptr, 16));
        f.blocks.push_back(bytes);
        f.pads.push_back(pad);
        f.numbers.push_back(number);
    }
    if (!(in >> word >> f.cursorX >> f.cursorZ) || word != "cursor" || !(in >> word) || word != "markers") return false;
    for (auto &m : f.markers) {
        if (!(in >> m.x >> m.z >> m.word)) return false;
    }
    return true;
}

// The bright pixels (the digits' ink) of a console rectangle of a picture:
// how many are near white and how many yellow (red and green full, no blue).
struct Ink {
    int white = 0, yellow = 0;
};

class OrvelParty : public OrvelStart {
protected:
    // The three fixture saves in save\, the trace switched on and the frame
    // hold armed (the field runs free until hold.txt is written).
    bool StartWithTheParty()
    {
        CreateDirectoryA(folder.File("save").c_str(), nullptr);
        for (const std::vector<std::string> &line : ManifestLines("plain", "party")) {
            if (line.size() != 4 || line[1] != "save") continue;
            std::string name = line[2].substr(line[2].find('\\') + 1);
            std::vector<uint8_t> bytes = ReadWholeFile(GeneratedSavesFolder() + line[2]);
            if (bytes.empty()) return false;
            folder.Write("save\\" + name, bytes.data(), bytes.size());
            roles[line[3]] = name;
        }
        if (roles.size() != 3) return false;
        SetEnvironmentVariableA("ORVEL_FIELD_TRACE", folder.File("trace.log").c_str());
        SetEnvironmentVariableA("ORVEL_FIELD_HOLD", folder.File("hold.txt").c_str());
        bool started = Start({IDOK});
        SetEnvironmentVariableA("ORVEL_FIELD_TRACE", nullptr);
        SetEnvironmentVariableA("ORVEL_FIELD_HOLD", nullptr);
        return started;
    }
    // The roster's place of each file ("roster file N NAME").
    int RosterPlace(const std::string &name) const
    {
        std::istringstream in(Events());
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            std::istringstream words(line);
            std::string roster, file, shown;
            int n;
            if (words >> roster >> file >> n >> shown && roster == "roster" && file == "file" && shown == name) return n;
        }
        return -1;
    }
    // Title, roster (fighter, priest, hunter picked in that order), Start,
    // the question's first answer: the field with the party of three.
    bool EnterWithTheParty()
    {
        if (!WaitForTitleMenuEvent() || !PressUntil("Return", "title choice 0") || !WaitForEvent("roster ready 3", StartMs)) {
            return false;
        }
        int picked = 0;
        for (const char *role : {"fighter", "priest", "hunter"}) {
            int place = RosterPlace(roles[role]);
            if (place < 0) {
                ADD_FAILURE() << role << " not on the roster: " << Events();
                return false;
            }
            if (!MoveTo("roster cursor", place) || !PressUntil("Return", "roster picked " + std::to_string(++picked))) {
                return false;
            }
        }
        return PressUntil("F2", "roster question 12") && PressUntil("Return", "state 3", StartMs) &&
               WaitFor([&] { return Menu().size() >= 10 || !Running(); }, StartMs, 500) && Menu().size() >= 10;
    }
    // The game started with the party and in the field: its window, or null
    // with a failure added.
    HWND StartInTheFieldWithTheParty()
    {
        if (!StartWithTheParty()) {
            ADD_FAILURE() << "the game did not start with the party's saves";
            return nullptr;
        }
        if (!EnterWithTheParty()) {
            ADD_FAILURE() << "not in the field; the game's log:\n" << Events();
            return nullptr;
        }
        return FindProcessWindow(process.dwProcessId, GameTitle, "Example");
    }
    // The fan the potion's script spawns on its user ("spawn p1:S type 78
    // parent mN"): the frame of the spawn, of its sound 47/1619/16383 (-1:
    // none) and of its free; the frames of its sprites' spawns (pool 3, type
    // 43, parent p1:S) and the frame its last sprite is freed (-1 until
    // then).
    struct FanTrace {
        long spawned = -1, sound = -1, freed = -1, lastSpriteFreed = -1;
        std::vector<long> sprites;
    };
    FanTrace Fan() const
    {
        FanTrace fan;
        std::string fanName, lastSprite;
        for (const TracedEvent &e : TracedEvents()) {
            const std::string &line = e.line;
            int slot = -1;
            if (fanName.empty()) {
                if (line.find(" type 78 parent m") != std::string::npos && sscanf(line.c_str(), "spawn p1:%d", &slot) == 1) {
                    fanName = "p1:" + std::to_string(slot);
                    fan.spawned = e.frame;
                }
                continue;
            }
            if (fan.freed < 0 && line == "free " + fanName) fan.freed = e.frame;
            if (fan.sound < 0 && line == "sound " + fanName + " sample 47 pitch 1619 volume 16383") fan.sound = e.frame;
            if (line.find(" type 43 parent " + fanName + " ") != std::string::npos &&
                sscanf(line.c_str(), "spawn p3:%d", &slot) == 1) {
                fan.sprites.push_back(e.frame);
                lastSprite = "p3:" + std::to_string(slot);
                fan.lastSpriteFreed = -1;
            }
            if (!lastSprite.empty() && fan.lastSpriteFreed < 0 && line == "free " + lastSprite) {
                fan.lastSpriteFreed = e.frame;
            }
        }
        return fan;
    }
    std::vector<MenuFrame> Menu() const
    {
        std::vector<MenuFrame> frames;
        std::vector<uint8_t> text = ReadWholeFile(folder.File("trace.log"));
        std::istringstream in(std::string(text.begin(), text.end()));
        for (std::string line; std::getline(in, line);) {
            MenuFrame f;
            if (ParseMenu(line, f)) frames.push_back(f);
        }
        return frames;
    }
    // Waits until `frames` more frames are traced: the picture on the
    // screen follows the trace by a few frames, however slowly they come.
    void LetFramesPass(size_t frames = 20)
    {
        size_t from = Menu().size();
        WaitFor([&] { return Menu().size() >= from + frames || !Running(); }, 60000, 250);
    }
    static bool MenuOpen(const MenuFrame &f, size_t member) { return f.menuOpen.size() > member && f.menuOpen[member]; }
    MenuFrame Now() const
    {
        std::vector<MenuFrame> frames = Menu();
        return frames.empty() ? MenuFrame() : frames.back();
    }
    // Taps of `key` until the last traced frame satisfies `done`, each a
    // TapCommand: long enough for a slow frame to read it, short of the
    // menus' repeat, which under load a timed tap could outlast.  The
    // next tap waits 12 frames and a second: a tap can reach the game late,
    // and one seen after the look moved the cursor past its goal.
    bool TapUntil(const char *key, std::function<bool(const MenuFrame &)> done, const char *what)
    {
        for (int taps = 0; taps < 12 && Running(); taps++) {
            size_t seen = Menu().size();
            if (done(Now())) return true;
            if (!Keys(TapCommand(key))) return false;
            DWORD up = GetTickCount();
            WaitFor([&] { return (Menu().size() > seen + 12 && GetTickCount() - up >= 1000) || !Running(); },
                    30000, 250);
        }
        if (done(Now())) return true;
        ADD_FAILURE() << key << " never led to " << what << "; the log:\n" << Events();
        return false;
    }
    // One tap of `key`, its effect waited for: true once the last traced
    // frame, some frames after the tap, satisfies `done`.  Under load a tap
    // can still go unseen (its way into the game's keyboard state lags
    // behind the frames); one that left `done` as it was for 20 frames and
    // three seconds is tapped again, up to three times.  A tap seen is never
    // repeated: the keys toggle, and a late first tap seen beside a second
    // one (Escape twice) closes the menu.
    bool TapOnce(const char *key, std::function<bool(const MenuFrame &)> done, const char *what)
    {
        for (int taps = 0; taps < 3 && Running(); taps++) {
            size_t from = Menu().size();
            const bool before = done(Now());
            if (!Keys(TapCommand(key))) return false;
            DWORD tapped = GetTickCount();
            bool answered = false;
            WaitFor([&] {
                std::vector<MenuFrame> t = Menu();
                answered = t.size() > from + 6 && done(t.back());
                return answered || (t.size() > from + 20 && GetTickCount() - tapped >= 3000) || !Running();
            }, 60000, 250);
            if (answered && Running()) return true;
            std::vector<MenuFrame> t = Menu();
            if (std::any_of(t.begin() + std::min(from, t.size()), t.end(),
                            [&](const MenuFrame &f) { return done(f) != before; })) {
                break;
            }
        }
        std::vector<MenuFrame> t = Menu();
        ADD_FAILURE() << key << " never led to " << what << " (" << t.size() << " frames traced, the last "
                      << (t.empty() || !done(t.back()) ? "without" : "with") << " it); the log:\n" << Events();
        return false;
    }
    // The game window's picture taken by ImageMagick (import) into
    // shot.rgb and kept as PNG under `name`; its size, or 0 x 0.  `steady`
    // for a frame the game holds.
    SIZE Shot(HWND window, const char *name, bool steady = false)
    {
        RECT client;
        std::string command = (steady ? Screen::SteadyCommand : Screen::Command)(window, folder.File("shot.rgb")), output;
        if (command.empty() || !GetClientRect(window, &client) || RunHostCommand(command, &output) != 0) {
            ADD_FAILURE() << "no screenshot: " << output;
            return SIZE{0, 0};
        }
        SIZE size = {client.right, client.bottom};
        std::ostringstream convert;
        convert << "convert -size " << size.cx << "x" << size.cy << " -depth 8 rgb:'"
                << WineToUnixPath(folder.File("shot.rgb")) << "' '" << WineToUnixPath(folder.File(name)) << "'";
        EXPECT_EQ(RunHostCommand(convert.str(), &output), 0) << output;
        return size;
    }
    // The digits' ink in a console rectangle of a new shot.
    Ink InkOf(HWND window, const char *name, int x0, int y0, int x1, int y1)
    {
        Ink ink;
        SIZE size = Shot(window, name);
        int w = size.cx, h = size.cy;
        std::vector<uint8_t> px = ReadWholeFile(folder.File("shot.rgb"));
        if (w == 0 || px.size() != (size_t)w * h * 3) return ink;
        for (int y = y0 * h / 240; y < y1 * h / 240; y++) {
            for (int x = x0 * w / 320; x < x1 * w / 320; x++) {
                const uint8_t *p = &px[(y * w + x) * 3];
                if (p[0] < 200 || p[1] < 200) continue;
                ink.white += p[2] > 200;
                ink.yellow += p[2] < 60;
            }
        }
        return ink;
    }

    // The mean colour of a console rectangle of the last shot, as
    // ImageMagick reads it.
    Rgb MagickMean(HWND window, const char *name, int x0, int y0, int x1, int y1)
    {
        Rgb c;
        c.r = c.g = c.b = -1;
        RECT client;
        if (!GetClientRect(window, &client)) return c;
        int w = client.right, h = client.bottom;
        std::ostringstream command;
        command << "convert '" << WineToUnixPath(folder.File(name)) << "' -crop " << (x1 - x0) * w / 320 << "x"
                << (y1 - y0) * h / 240 << "+" << x0 * w / 320 << "+" << y0 * h / 240
                << " +repage -scale '1x1!' -format '%[fx:round(255*r)] %[fx:round(255*g)] %[fx:round(255*b)]' info:";
        std::string output;
        EXPECT_EQ(RunHostCommand(command.str(), &output), 0) << output;
        std::istringstream(output) >> c.r >> c.g >> c.b;
        return c;
    }
    // Holds `key` until the traced frames satisfy `done` and then `more`
    // frames more are traced; the frames traced meanwhile.
    std::vector<MenuFrame> Hold(const char *key, std::function<bool(const MenuFrame &)> done, size_t more)
    {
        size_t from = Menu().size();
        std::vector<MenuFrame> frames;
        if (!Keys(std::string("xdotool keydown ") + key)) return frames;
        size_t doneAt = 0;
        WaitFor([&] {
            std::vector<MenuFrame> t = Menu();
            if (!doneAt && !t.empty() && done(t.back())) doneAt = t.size();
            return (doneAt && t.size() > doneAt + more) || !Running();
        }, 120000, 250);
        Keys(std::string("xdotool keyup ") + key);
        std::vector<MenuFrame> all = Menu();
        frames.assign(all.begin() + std::min(from, all.size()), all.end());
        return frames;
    }

    // The map picture (224 x 192 from (16, 16): 112 x 96 texels at twice
    // their size) shows its quadrants' meeting point, texel (128, 128), at
    // (128 - x, 112 + z) for the cursor (x, z): red above left, green above
    // right, blue below left, yellow below right.  Boxes 40 pixels from that
    // point (clear of the party model there) inside the picture are checked.
    void ExpectQuadrants(HWND window, const char *name, const MenuFrame &f)
    {
        const int cx = 128 - f.cursorX, cy = 112 + f.cursorZ;
        const struct {
            int dx, dy, r, g, b;
        } quadrants[] = {{-1, -1, 31, 0, 0}, {1, -1, 0, 31, 0}, {-1, 1, 0, 0, 31}, {1, 1, 31, 31, 0}};
        int checked = 0;
        for (const auto &q : quadrants) {
            int inner = std::min(std::max(cx + 40 * q.dx, 24), 222), y = std::min(std::max(cy + 40 * q.dy, 24), 190);
            // Right of the meeting point also the picture's right strip: a
            // rectangle ending past texel 255 would show it reversed there.
            for (int x : {inner, q.dx > 0 ? 222 : inner}) {
                if ((x - cx) * q.dx < 8 || (y - cy) * q.dy < 8) continue;   // the quadrant is off the picture
                if (x != inner && x - inner < 20) continue;
                Rgb c = MagickMean(window, name, x, y, x + 10, y + 10);
                EXPECT_TRUE(Near(c, q.r, q.g, q.b)) << name << ": the quadrant at (" << x << ", " << y
                                                    << ") for the cursor (" << f.cursorX << ", " << f.cursorZ << ") "
                                                    << Show(c);
                checked++;
            }
        }
        EXPECT_GE(checked, 2) << name;
    }

    // Where member m's command menu was last drawn ("event N member-menu mM
    // screen X Y" lines of the trace) and how often it was; false when it
    // never was.
    bool MenuPoint(int m, int *x, int *y, int *draws = nullptr) const
    {
        std::vector<uint8_t> text = ReadWholeFile(folder.File("trace.log"));
        std::istringstream in(std::string(text.begin(), text.end()));
        const std::string name = "m" + std::to_string(m);
        bool found = false;
        for (std::string line; std::getline(in, line);) {
            std::istringstream words(line);
            std::string event, what, member, screen;
            long frame;
            int px, py;
            if (words >> event >> frame >> what >> member >> screen >> px >> py && event == "event" &&
                what == "member-menu" && member == name && screen == "screen") {
                *x = px, *y = py, found = true;
                if (draws) ++*draws;
            }
        }
        return found;
    }
    // A shot of the next frame the field draws in full, held on the screen
    // while it is taken: under load the pacing skips frames, and those it
    // builds then lack the models and menus.  The field runs on once the
    // shot is taken.
    bool HeldShot(HWND window, const char *name)
    {
        const long after = Now().frame;
        HoldAt(after + 1);
        const long held = HeldFrame(after);
        if (held >= 0) Shot(window, name, true);
        LetGoOfTheHold();
        if (held < 0) ADD_FAILURE() << "the field never stood still for " << name;
        return held >= 0;
    }
    // How many pixels of a console rectangle differ between two shots by
    // more than 15% (ImageMagick's compare), and how many it holds.
    int ChangedPixels(HWND window, const char *without, const char *with, int x0, int y0, int x1, int y1, int *all)
    {
        RECT client;
        *all = 0;
        if (!GetClientRect(window, &client)) return -1;
        int w = client.right, h = client.bottom;
        std::ostringstream crop, command;
        crop << "[" << (x1 - x0) * w / 320 << "x" << (y1 - y0) * h / 240 << "+" << x0 * w / 320 << "+" << y0 * h / 240 << "]";
        command << "compare -metric AE -fuzz 15% '" << WineToUnixPath(folder.File(without)) << crop.str() << "' '"
                << WineToUnixPath(folder.File(with)) << crop.str() << "' null:";
        std::string output;
        int changed = -1;
        RunHostCommand(command.str(), &output);   // exit 1: the pictures differ
        std::istringstream(output) >> changed;
        *all = (x1 - x0) * w / 320 * ((y1 - y0) * h / 240);
        return changed;
    }
    // The two framed icons sit at the menu's point (the frames reach 8
    // pixels up and left of it, 4 right and down): a tenth of the box round
    // it changed from the shot without the menu, hardly a pixel of the
    // background boxes beside it.  Their mean colour would not do: the
    // frames' pulsing grey over the white model and the black ground can
    // leave a box's mean as it was.
    void ExpectMenuAt(HWND window, const char *without, const char *with, int x, int y)
    {
        const struct {
            int dx;
            bool changed;
        } boxes[] = {{0, true}, {-44, false}, {44, false}};
        for (const auto &b : boxes) {
            int x0 = x + b.dx - 12, y0 = y - 12, all;
            int changed = ChangedPixels(window, without, with, x0, y0, x0 + 20, y0 + 20, &all);
            ASSERT_GE(changed, 0) << "no comparison of " << without << " and " << with;
            EXPECT_TRUE(b.changed ? changed * 10 > all : changed * 50 < all)
                << "the box at (" << x0 << ", " << y0 << ") for the menu at (" << x << ", " << y << "): " << changed
                << " of its " << all << " pixels changed";
        }
    }

    std::map<std::string, std::string> roles;
};

TEST_F(OrvelParty, StatusColoursSpellsAndASetting)
{
    GameCdOnDrive cd;
    ASSERT_TRUE(cd.Ready());
    HWND window = StartInTheFieldWithTheParty();
    ASSERT_TRUE(window);
    MenuFrame start = Now();
    ASSERT_EQ(start.blocks.size(), 3u);
    EXPECT_EQ(start.pads[0], 0) << "the fighter holds the pad";
    EXPECT_EQ(start.Byte(1, 0x2B5), 1) << "the priest's school";

    // The fighter's status page: its HP (100 of 200, r = 127: red 255,
    // green 254, blue 0 over the field's white digit ink) shows yellow at
    // (132, 44); the hunter's (120 of 120, r = 255) white.
    ASSERT_TRUE(PressUntil("F2", "system menu open 0"));
    ASSERT_TRUE(WaitFor([&] { return Now().sub == 2 || !Running(); }, 60000, 250));
    ASSERT_TRUE(TapUntil("Left", [](const MenuFrame &f) { return f.tab == 0 && f.page == 0 && f.shown == 0; }, "status"));
    LetFramesPass();
    Ink fighter = InkOf(window, "fighter.png", 132, 44, 164, 52);
    EXPECT_GT(fighter.yellow, 0) << "the fighter's HP at half";
    EXPECT_EQ(fighter.white, 0) << "the fighter's HP at half";
    ASSERT_TRUE(TapUntil("Up", [](const MenuFrame &f) { return f.shown == 2; }, "the hunter"));
    LetFramesPass();
    Ink hunter = InkOf(window, "hunter.png", 132, 44, 164, 52);
    EXPECT_GT(hunter.white, 0) << "the hunter's full HP";
    EXPECT_EQ(hunter.yellow, 0) << "the hunter's full HP";

    // The priest's spells (page 3): spell 1 is not known and stays
    // unchosen, spell 2 becomes current (+0x2B6).
    ASSERT_TRUE(TapUntil("Down", [](const MenuFrame &f) { return f.shown == 1; }, "the priest"));
    ASSERT_TRUE(TapUntil("Right", [](const MenuFrame &f) { return f.page == 3; }, "the spells"));
    ASSERT_TRUE(TapOnce("Return", [](const MenuFrame &f) { return f.entered >= 0; }, "the spells entered"));
    EXPECT_EQ(Now().Byte(1, 0x2B6), 0);
    ASSERT_TRUE(TapUntil("Right", [](const MenuFrame &f) { return f.list == 1; }, "spell 1"));
    ASSERT_TRUE(TapOnce("Return", [](const MenuFrame &f) { return true; }, "spell 1 tried"));
    EXPECT_EQ(Now().Byte(1, 0x2B6), 0) << "spell 1 is not known";
    ASSERT_TRUE(TapUntil("Right", [](const MenuFrame &f) { return f.list == 2; }, "spell 2"));
    ASSERT_TRUE(TapOnce("Return", [](const MenuFrame &f) { return f.Byte(1, 0x2B6) == 2; }, "spell 2 current"));
    ASSERT_TRUE(TapUntil("Escape", [](const MenuFrame &f) { return f.entered < 0; }, "the spells left"));

    // Settings (page 4): switch A (+0x2BA) toggles.
    ASSERT_TRUE(TapUntil("Right", [](const MenuFrame &f) { return f.page == 4; }, "the settings"));
    const int switchA = Now().Byte(1, 0x2BA);
    ASSERT_TRUE(TapOnce("Return", [](const MenuFrame &f) { return f.entered >= 0; }, "the settings entered"));
    ASSERT_TRUE(TapUntil("Down", [](const MenuFrame &f) { return f.list == 1; }, "switch A"));
    ASSERT_TRUE(TapOnce("Right", [&](const MenuFrame &f) { return f.Byte(1, 0x2BA) == (switchA ^ 1); }, "switch A toggled"));
    EXPECT_EQ(Now().Byte(1, 0x2B6), 2) << "the spell stays";

    PostMessageA(window, WM_CLOSE, 0, 0);
    Wait(EndMs);
}

// Tabs 1-4 and the member's command menu: the key items listed, the
// emblems 0 and 3 shown at their places only, the formation giving the
// priest a new colour and the pad, the map's cursor stopping at x 144 and a
// marker set; then, the menu closed, the priest's command menu (the menu
// button, space) using one potion of the stack, a second use within the
// cool-down refused; the save tab writing the fighter's file.
TEST_F(OrvelParty, PartyTabsCommandMenuAndSave)
{
    GameCdOnDrive cd;
    ASSERT_TRUE(cd.Ready());
    HWND window = StartInTheFieldWithTheParty();
    ASSERT_TRUE(window);
    ASSERT_TRUE(PressUntil("F2", "system menu open 0"));

    // The fighter's equipment (page 2): row 3, the ring (its third carried
    // item) into slot 3 (+0x2B3).
    ASSERT_TRUE(TapUntil("Right", [](const MenuFrame &f) { return f.tab == 0 && f.page == 2; }, "the equipment"));
    ASSERT_TRUE(TapOnce("Return", [](const MenuFrame &f) { return f.entered == 0; }, "the rows"));
    ASSERT_TRUE(TapUntil("Down", [](const MenuFrame &f) { return f.second == 3; }, "row 3"));
    ASSERT_TRUE(TapOnce("Return", [](const MenuFrame &f) { return f.entered == 1; }, "the items for row 3"));
    ASSERT_TRUE(TapUntil("Right", [](const MenuFrame &f) { return f.list == 2; }, "the ring"));
    ASSERT_TRUE(TapOnce("Return", [](const MenuFrame &f) { return f.Byte(0, 0x2B3) == 2; }, "the ring in slot 3"));
    ASSERT_TRUE(TapUntil("Escape", [](const MenuFrame &f) { return f.entered < 0; }, "the equipment left"));

    // Key items 0-2: the entered list's cursor stops at the third.
    ASSERT_TRUE(PressUntil("Prior", "system menu tab 1"));
    ASSERT_TRUE(TapOnce("Return", [](const MenuFrame &f) { return f.action == 0; }, "the key items entered"));
    ASSERT_TRUE(TapUntil("Right", [](const MenuFrame &f) { return f.second == 2; }, "the third key item"));
    for (int taps = 0; taps < 2; taps++) ASSERT_TRUE(TapOnce("Right", [](const MenuFrame &f) { return true; }, "past it"));
    EXPECT_EQ(Now().second, 2) << "three key items";
    ASSERT_TRUE(TapOnce("Escape", [](const MenuFrame &f) { return f.action < 0; }, "the key items left"));

    // Emblems 0 (red) at (104, 44) and 3 (yellow) at (144, 108); none at
    // the places of 1 (green) and 4 (blue).
    ASSERT_TRUE(PressUntil("Prior", "system menu tab 2"));
    LetFramesPass();
    Shot(window, "emblems.png");
    const struct {
        int emblem, r, g, b;
        bool shown;
    } emblems[] = {{0, 31, 0, 0, true}, {3, 31, 31, 0, true}, {1, 0, 31, 0, false}, {4, 0, 0, 31, false}};
    static const int places[10][2] = {{104, 44}, {136, 60}, {152, 76}, {144, 108}, {104, 108}};
    for (const auto &e : emblems) {
        const int *p = places[e.emblem];
        Rgb c = MagickMean(window, "emblems.png", p[0] + 8, p[1] + 8, p[0] + 24, p[1] + 24);
        EXPECT_EQ(Near(c, e.r, e.g, e.b), e.shown) << "emblem " << e.emblem << " " << Show(c);
    }

    // Formation: the priest's colour variant (+0x2BD) up by one, then the
    // pad: the two exchange pad and place in the pad map (+8/+9).
    ASSERT_TRUE(PressUntil("Prior", "system menu tab 3"));
    ASSERT_TRUE(TapUntil("Right", [](const MenuFrame &f) { return f.tab == 3 && f.list == 1; }, "the priest"));
    const MenuFrame before = Now();
    const int colour = before.Byte(1, 0x2BD);
    ASSERT_TRUE(TapOnce("Up", [&](const MenuFrame &f) { return f.Byte(1, 0x2BD) != colour; }, "a colour"));
    EXPECT_EQ(Now().Byte(1, 0x2BD), (colour + 1) & 3);
    ASSERT_TRUE(TapOnce("Return", [](const MenuFrame &f) { return f.pads[1] == 0; }, "the pad handed over"));
    MenuFrame handed = Now();
    EXPECT_EQ(handed.numbers[1], before.numbers[0]) << "the priest takes the fighter's place in the pad map";
    EXPECT_EQ(handed.pads[0], before.pads[1]) << "the fighter the priest's pad";
    EXPECT_EQ(handed.numbers[0], before.numbers[1]);

    // Map: Right held stops the cursor at x 144; the picture's green and
    // yellow halves (u >= 128) fill it then.  A marker set in slot 0 holds
    // area << 16 | map << 8 | entry.
    ASSERT_TRUE(PressUntil("Prior", "system menu tab 4"));
    std::vector<MenuFrame> held = Hold("Right", [](const MenuFrame &f) { return f.cursorX == 144; }, 10);
    ASSERT_FALSE(held.empty());
    int most = -1000;
    for (const MenuFrame &f : held) most = std::max(most, f.cursorX);
    EXPECT_EQ(most, 144);
    EXPECT_EQ(Now().cursorX, 144);
    LetFramesPass();
    Shot(window, "map.png");
    ExpectQuadrants(window, "map.png", Now());
    ASSERT_TRUE(TapOnce("Return", [](const MenuFrame &f) { return f.action == 0; }, "the marker row"));
    if (Now().markers[0].word >= 0) {
        // The save's marker 0 is in use: Return frees it first.
        ASSERT_TRUE(TapOnce("Return", [](const MenuFrame &f) { return f.markers[0].word < 0; }, "marker 0 freed"));
    }
    ASSERT_TRUE(TapOnce("Return", [](const MenuFrame &f) { return f.markers[0].word >= 0; }, "a marker"));
    MenuFrame marked = Now();
    EXPECT_EQ(marked.markers[0].word >> 8, marked.area << 8 | marked.map);
    LetFramesPass();
    Shot(window, "map-centred.png");
    ExpectQuadrants(window, "map-centred.png", Now());

    // Closed; the priest's command menu: command 5 (use, the fifth of its
    // class's list), the potion used (3 -> 2), again within 40 frames refused.
    ASSERT_TRUE(PressUntil("F2", "system menu closed"));
    LetFramesPass();
    ASSERT_TRUE(HeldShot(window, "no-menu.png"));
    ASSERT_TRUE(TapOnce("space", [](const MenuFrame &f) { return f.menuOpen[1] == 1; }, "the command menu"));
    ASSERT_TRUE(HeldShot(window, "menu.png"));
    int menuX = 0, menuY = 0;
    ASSERT_TRUE(MenuPoint(1, &menuX, &menuY)) << "the priest's command menu never drawn";
    {
        // What the trace says of the menu, should its picture not show it.
        int draws = 0, lastX, lastY;
        MenuPoint(1, &lastX, &lastY, &draws);
        const MenuFrame now = Now();
        SCOPED_TRACE("the menu " + std::string(MenuOpen(now, 1) ? "open" : "closed") +
                     " in the last traced frame, drawn in " + std::to_string(draws) +
                     " traced frames, last at (" + std::to_string(lastX) + ", " + std::to_string(lastY) + ")");
        ExpectMenuAt(window, "no-menu.png", "menu.png", menuX, menuY);
    }
    ASSERT_TRUE(TapUntil("Down", [](const MenuFrame &f) { return (f.Byte(1, 0x2BE) & 15) == 4; }, "the use command"));
    ASSERT_TRUE(TapOnce("Return", [](const MenuFrame &f) { return f.Byte(1, 0x2BE) & 0x80; }, "the list open"));
    // The potion used (3 -> 2), and at once the menu opened again and its
    // list asked for, all in one go: the cool-down (40 frames) still runs,
    // the list stays shut and no second potion goes.
    size_t from = Menu().size();
    const long long beforeTheSecond = SinkBytes();
    // Three taps one after the other: a few frames of the 40.
    ASSERT_TRUE(Keys(TapCommand("Return") + TapCommand("space") + TapCommand("Return")));
    ASSERT_TRUE(WaitFor([&] { return Menu().size() > from + 60 || !Running(); }, 60000, 250));
    std::vector<MenuFrame> again = Menu();
    bool used = false, openWhileCooling = false, listWhileCooling = false;
    for (size_t i = from; i < again.size(); i++) {
        const MenuFrame &f = again[i];
        used = used || (f.firstCounts[1] == 2 && f.cooldowns[1] > 0);
        bool cooling = used && f.cooldowns[1] > 0;
        openWhileCooling = openWhileCooling || (cooling && f.menuOpen[1]);
        listWhileCooling = listWhileCooling || (cooling && (f.Byte(1, 0x2BE) & 0x80));
    }
    EXPECT_TRUE(used) << "a potion used, the cool-down set";
    EXPECT_TRUE(openWhileCooling) << "the menu opened within the cool-down";
    EXPECT_FALSE(listWhileCooling) << "no list while cooling down";
    EXPECT_EQ(Now().firstCounts[1], 2) << "no second potion";
    // The potion's script spawned the fan on the priest (operation 9,
    // pool-1 type 78): its sound, a sprite (pool 3, type 43) in each of its
    // 24 calls, the fan freed 23 frames on and its last sprite, after its 11
    // calls, 10 frames later.
    FanTrace fan;
    EXPECT_TRUE(WaitFor([&] { return (fan = Fan()).lastSpriteFreed >= 0 || !Running(); }, 60000, 500));
    ASSERT_GE(fan.spawned, 0) << "no fan spawned by the potion";
    EXPECT_EQ(fan.sound, fan.spawned);
    ASSERT_EQ(fan.sprites.size(), 24u);
    for (size_t i = 0; i < fan.sprites.size(); i++) EXPECT_EQ(fan.sprites[i], fan.spawned + (long)i) << i;
    EXPECT_EQ(fan.freed, fan.spawned + 23);
    EXPECT_EQ(fan.lastSpriteFreed, fan.freed + 10);
    ASSERT_TRUE(TapOnce("space", [](const MenuFrame &f) { return f.menuOpen[1] == 0; }, "the command menu closed"));

    // Saved by the save tab (the menu opened by the priest's pad): the
    // fighter's file holds the ring in slot 3 and the marker (x, z, entry,
    // map) at 0x1F04; check_save.py accepts its checksum and copy.
    ASSERT_TRUE(PressUntil("F2", "system menu open 1"));
    ASSERT_TRUE(PressUntil("Prior", "system menu tab 5")) << "from the map tab, kept";
    ASSERT_TRUE(PressUntilMore("Return", "system menu text 241")) << "\"Sauvegarde\" chosen";
    ASSERT_TRUE(PressUntilMore("Return", "system menu text 257")) << "the save found";
    ASSERT_TRUE(WaitFor([&] { return Count("system menu text 241") >= 2 || !Running(); }, 60000, 250));
    std::string file = folder.File("save\\" + roles["fighter"]);
    std::vector<uint8_t> saved = ReadWholeFile(file);
    ASSERT_EQ(saved.size(), 24576u);
    EXPECT_EQ(saved[0x2B3], 2) << "the ring in slot 3";
    const MenuFrame::Marker &m = marked.markers[0];
    const uint8_t marker[6] = {(uint8_t)m.x, (uint8_t)(m.x >> 8), (uint8_t)m.z, (uint8_t)(m.z >> 8), (uint8_t)m.word,
                               (uint8_t)(m.word >> 8)};
    EXPECT_EQ(memcmp(&saved[0x1F04], marker, 6), 0) << "the marker";
    std::string output;
    EXPECT_EQ(RunSaveChecker(file, "", &output), 0) << output;

    PostMessageA(window, WM_CLOSE, 0, 0);
    Wait(EndMs);
    // The list refused within the cool-down sounds the error (1775 Hz),
    // above the confirmation's band (1700 Hz) at that time.
    EXPECT_EQ(ToneStandsOut(BandLoudness(folder, beforeTheSecond, 1770, 1790),
                            BandLoudness(folder, beforeTheSecond, 1690, 1710)),
              "");
}

}  // namespace
