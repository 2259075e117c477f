// The memory card screen in ORVEL.EXE: started in game state 5
// (ORVEL_FIRST_STATE) with the four generated saves in save\, driven by
// keys typed on the X display; the ring's icons read off a screenshot, the
// card window's texts and the listings read from the game's event log.
// Then, from the title it leaves for, the options by keys: a key given to
// pad 1's R1 on the keyboard screen, another resolution on the resolution
// screen; back at the title the configuration file holds both.  A
// screenshot of the main screen shows the background picture, the box's
// frame, the cursor and the texts rendered from the CD's files.
#include "orvel_fixture.h"
#include "game_cd.h"
#include <map>
#include <set>
#include <sstream>

namespace {

class OrvelCard : public OrvelStart {
protected:
    std::vector<std::string> Saves()
    {
        std::vector<std::string> names = {FieldSaveName()};
        for (const auto &line : ManifestLines("plain", "card-save")) names.push_back(line[1]);
        return names;
    }
    bool StartOnTheCardScreen()
    {
        CreateDirectoryA(folder.File("save").c_str(), nullptr);
        for (const std::string &name : Saves()) {
            std::vector<uint8_t> bytes = ReadWholeFile(GeneratedSavesFolder() + name);
            if (bytes.size() < 0x64) return false;
            folder.Write("save\\" + name, bytes.data(), bytes.size());
            colours[name] = (uint16_t)(bytes[0x62] | bytes[0x63] << 8);
        }
        SetEnvironmentVariableA("ORVEL_FIRST_STATE", "5");
        silent = true;  // nothing here listens
        bool started = Start({IDOK});
        SetEnvironmentVariableA("ORVEL_FIRST_STATE", nullptr);
        return started && WaitForEvent("card screen ready", StartMs);
    }
    // The files of the last listing, in listing order.
    std::vector<std::string> Listed() const
    {
        std::vector<std::string> files;
        std::istringstream in(Events());
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            std::istringstream words(line);
            std::string card, file, name;
            size_t i;
            if (words >> card >> file >> i >> name && card == "card" && file == "file") {
                if (i == 0) files.clear();
                files.push_back(name);
            }
        }
        return files;
    }
    std::set<std::string> Folder() const
    {
        std::set<std::string> names;
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA(folder.File("save\\Orvel-Saving*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do names.insert(found.cFileName);
            while (FindNextFileA(search, &found));
            FindClose(search);
        }
        return names;
    }
    // How many lines of the log start with `prefix`.
    int Starting(const std::string &prefix) const
    {
        std::string log = "\n" + Events(), wanted = "\n" + prefix;
        int n = 0;
        for (size_t at = log.find(wanted); at != std::string::npos; at = log.find(wanted, at + 1)) n++;
        return n;
    }
    // A short press: the key goes up as soon as the game has logged it
    // pressed (the host shell watches the log, so no round trip through
    // this program lies between), and the next key waits until the game
    // has seen it up.  Held longer, a direction would repeat after 12
    // frames and run the cursor on.
    bool Tap(const char *key)
    {
        int pressed = Starting("card pad pressed "), released = Starting("card pad released ");
        int left = Count("card screen left");
        std::string log = WineToUnixPath(folder.File("events.log"));
        std::ostringstream command;
        command << "xdotool keydown " << key << "; i=0; while [ $(grep -c '^card pad pressed' '" << log
                << "') -le " << pressed << " ] && [ $i -lt 3000 ]; do sleep 0.02; i=$((i+1)); done; xdotool keyup "
                << key;
        if (!Keys(command.str())) return false;
        auto letGo = [&] { return Starting("card pad released ") > released || Count("card screen left") > left; };
        bool seen = Starting("card pad pressed ") > pressed && WaitFor([&] { return letGo() || !Running(); }, 60000, 100) &&
                    letGo();
        EXPECT_TRUE(seen) << key << " was not seen pressed and let go; the log:\n" << Events();
        return seen;
    }
    // One tap, then the log holds `line` once more than before.
    bool TapUntilMore(const char *key, const std::string &line, DWORD ms = 60000)
    {
        int before = Count(line);
        if (!Tap(key)) return false;
        if (WaitFor([&] { return Count(line) > before || !Running(); }, ms, 250) && Count(line) > before) return true;
        ADD_FAILURE() << key << " did not lead to another \"" << line << "\"; the log:\n" << Events();
        return false;
    }

    // The log without the lines of keys and window waits, which fall
    // between the screen's own lines as the frames go.
    std::string Steps() const
    {
        std::istringstream in(Events());
        std::string steps;
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("card pad ", 0) != 0 && line.rfind("card choice ", 0) != 0 && line.rfind("card page", 0) != 0) {
                steps += line + "\n";
            }
        }
        return steps;
    }

    // The configuration's value of a key, or -1.
    int ConfigValue(const std::string &key) const
    {
        std::istringstream in(Config());
        for (std::string line; std::getline(in, line);) {
            if (line.compare(0, key.size() + 1, key + "=") == 0) return atoi(line.c_str() + key.size() + 1);
        }
        return -1;
    }

    std::map<std::string, uint16_t> colours;  // each save's icon colour: its palette's entry 1
};

// The components of a picture's colour that stand well above its weakest
// (bits 1 red, 2 green, 4 blue; 0 for a grey), and the same of a console
// colour: an icon drawn half transparent over the grey background keeps
// its colour's shape.
int Shape(const Rgb &c)
{
    double low = std::min({c.r, c.g, c.b});
    return (c.r - low > 48 ? 1 : 0) | (c.g - low > 48 ? 2 : 0) | (c.b - low > 48 ? 4 : 0);
}

int ShapeOf(uint16_t colour)
{
    return ((colour & 31) > 15 ? 1 : 0) | ((colour >> 5 & 31) > 15 ? 2 : 0) | ((colour >> 10 & 31) > 15 ? 4 : 0);
}

}  // namespace

TEST_F(OrvelCard, RingDeleteLockedCopyExitThenTheOptions)
{
    GameCdOnDrive cd;
    ASSERT_TRUE(cd.Ready());
    ASSERT_TRUE(StartOnTheCardScreen()) << Events();
    HWND window = FindProcessWindow(process.dwProcessId, GameTitle, "Example");
    ASSERT_TRUE(window);
    ASSERT_TRUE(TapUntilMore("Return", "card text 1"));   // UTILITY: the card choice
    ASSERT_TRUE(TapUntilMore("Return", "card files 4"));  // the first card

    // The ring, once opened out: file f of 4 at angle 1024 f, radius 24,
    // its icon's centre at (77 + 24 sin, 100 - 24 cos) of the 256 x 224
    // picture, which stands centred in the 320 x 240 one (32 and 8 pixels
    // in); each save's icon one flat colour, its palette's entry 1 (drawn
    // half transparent, the selected one pulsing).  The picture may show
    // the ring a frame or two before it stands: a few tries.
    std::vector<std::string> listed = Listed();
    ASSERT_EQ(listed.size(), 4u);
    const int centres[4][2] = {{77 + 32, 76 + 8}, {101 + 32, 100 + 8}, {77 + 32, 124 + 8}, {53 + 32, 100 + 8}};
    Screen screen;
    std::string seen;
    bool matched = false;
    for (int tries = 0; tries < 6 && !matched; tries++) {
        Sleep(3000);
        ASSERT_TRUE(screen.Take(window, folder.Path()));
        matched = true;
        seen.clear();
        for (int f = 0; f < 4; f++) {
            int x = centres[f][0], y = centres[f][1];
            Rgb c = screen.Mean(x - 2, y - 2, x + 3, y + 3);
            int wanted = ShapeOf(colours[listed[f]]);
            matched = matched && Shape(c) == wanted;
            seen += listed[f] + " " + Show(c) + " wanted components " + std::to_string(wanted) + "\n";
        }
    }
    EXPECT_TRUE(matched) << seen;

    // Delete file 1: the action question (text 20), its second answer; the
    // delete question (text 0), "yes".
    ASSERT_TRUE(TapUntilMore("Right", "card file cursor 1"));
    const std::vector<std::string> listedBefore = Listed();
    ASSERT_TRUE(TapUntilMore("Return", "card choice 0"));
    EXPECT_EQ(Count("card text 20"), 1);
    ASSERT_TRUE(TapUntilMore("Down", "card choice 1"));
    ASSERT_TRUE(TapUntilMore("Return", "card choice 0"));
    ASSERT_TRUE(TapUntilMore("Return", "card files 3"));
    // The file under the cursor when the question came: a slow frame can
    // take one tap of Right for two moves.
    const std::string events = Events();
    const size_t cursorAt = events.rfind("card file cursor ", events.find("card text 20"));
    ASSERT_NE(cursorAt, std::string::npos) << events;
    const size_t cursor = (size_t)atoi(events.c_str() + cursorAt + strlen("card file cursor "));
    ASSERT_LT(cursor, listedBefore.size()) << events;
    std::string deleted = listedBefore[cursor];
    std::string steps = Steps();
    EXPECT_NE(steps.rfind("card text 21\r\ncard text 0\r\ncard text 22\r\ncard deleted " + deleted +
                          "\r\ncard text 2\r\n"),
              std::string::npos)
        << steps;
    EXPECT_EQ(Folder().count(deleted), 0u);
    EXPECT_EQ(Folder().size(), 3u);

    // A read-only file: text 23, and it stays.
    std::string locked = Listed()[0];
    ASSERT_TRUE(SetFileAttributesA(folder.File("save\\" + locked).c_str(), FILE_ATTRIBUTE_READONLY));
    ASSERT_TRUE(TapUntilMore("Return", "card choice 0"));
    ASSERT_TRUE(TapUntilMore("Down", "card choice 1"));
    ASSERT_TRUE(TapUntilMore("Return", "card choice 0"));
    int pages = Count("card page");
    ASSERT_TRUE(TapUntilMore("Return", "card text 23"));
    EXPECT_EQ(Folder().count(locked), 1u);
    ASSERT_TRUE(WaitFor([&] { return Count("card page") > pages || !Running(); }, 60000, 250));
    ASSERT_TRUE(TapUntilMore("Return", "card text 1"));  // back to the card choice

    // Copies: to the same card text 25, to the other text 26; the folder
    // stays byte for byte.
    std::map<std::string, std::vector<uint8_t>> before;
    for (const std::string &name : Folder()) before[name] = ReadWholeFile(folder.File("save\\" + name));
    ASSERT_TRUE(TapUntilMore("Return", "card files 3"));
    ASSERT_TRUE(TapUntilMore("Return", "card choice 0"));
    ASSERT_TRUE(TapUntilMore("Return", "card text 24"));  // Copier: the target card
    pages = Count("card page");
    ASSERT_TRUE(TapUntilMore("Return", "card text 25"));
    ASSERT_TRUE(WaitFor([&] { return Count("card page") > pages || !Running(); }, 60000, 250));
    ASSERT_TRUE(TapUntilMore("Return", "card text 24"));
    ASSERT_TRUE(Tap("Right"));
    pages = Count("card page");
    ASSERT_TRUE(TapUntilMore("Return", "card text 26"));
    ASSERT_TRUE(WaitFor([&] { return Count("card page") > pages || !Running(); }, 60000, 250));
    ASSERT_TRUE(TapUntilMore("Return", "card text 24"));
    for (const auto &file : before) {
        EXPECT_EQ(ReadWholeFile(folder.File("save\\" + file.first)), file.second) << file.first;
    }
    EXPECT_EQ(Folder().size(), 3u);
    SetFileAttributesA(folder.File("save\\" + locked).c_str(), FILE_ATTRIBUTE_NORMAL);

    // Out: the ring, the card choice, the top menu, EXIT: the title.
    ASSERT_TRUE(Tap("Escape"));
    ASSERT_TRUE(TapUntilMore("Escape", "card text 1"));
    ASSERT_TRUE(TapUntilMore("Escape", "card text 31"));
    ASSERT_TRUE(TapUntilMore("Down", "card top cursor 1"));
    ASSERT_TRUE(TapUntilMore("Return", "state 0"));
    ASSERT_TRUE(WaitForEvent("title menu ready", StartMs)) << Events();

    // The options, the title's fourth choice.
    ASSERT_TRUE(MoveTo("title cursor", 3));
    ASSERT_TRUE(PressUntil("Return", "title choice 3"));
    ASSERT_TRUE(WaitForEvent("options main row 0", 60000)) << Events();

    // 640 x 480 at size 11: the layout doubled, one console pixel per
    // layout unit in the screenshot.
    bool shown = false;
    for (int tries = 0; tries < 8 && !shown; tries++) {
        Sleep(2000);
        ASSERT_TRUE(screen.Take(window, folder.Path()));
        Rgb top = screen.Mean(10, 10, 60, 30), bottom = screen.Mean(10, 200, 60, 230);
        Rgb corner = screen.Mean(77, 33, 80, 36), cursor = screen.Mean(76, 78, 80, 82);
        shown = top.b > 50 && top.r < 30 && bottom.b > top.b + 80 && corner.r > 150 && corner.g > 110 &&
                corner.b < 120 && cursor.r > 200 && cursor.g > 170 && cursor.b < 80;
        if (!shown && tries == 7) {
            ADD_FAILURE() << Events() << "top " << Show(top) << ", bottom " << Show(bottom) << ", frame corner " << Show(corner)
                          << ", cursor " << Show(cursor);
        }
    }
    // The title "Options" centred at (160, 50), 35 wide; the four rows.
    EXPECT_GT(screen.Ink(142, 52, 178, 62), 60);
    EXPECT_EQ(screen.Ink(100, 52, 138, 62), 0);
    for (int row = 0; row < 4; row++) {
        EXPECT_GT(screen.Ink(92, 74 + 12 * row, 140, 84 + 12 * row), 20) << "row " << row;
    }

    // Controls, keyboard, row 0 (R1 of pad 1), then the key K.
    ASSERT_TRUE(MoveTo("options main row", 2));
    ASSERT_TRUE(PressUntil("Return", "options controls row 0"));
    ASSERT_TRUE(PressUntil("Return", "options keyboard row 0"));
    ASSERT_TRUE(PressUntil("Return", "options keyboard waits 0"));
    ASSERT_TRUE(Press("k"));
    ASSERT_TRUE(WaitFor([&] { return Last("options key 0 3") > 0 || !Running(); }, 60000, 250)) << Events();
    int code = Last("options key 0 3");
    EXPECT_EQ(code, 37) << "the scan code of K";
    ASSERT_TRUE(PressUntilMore("Escape", "options controls row 0"));
    ASSERT_TRUE(PressUntilMore("Escape", "options main row 2"));

    // Display, resolution: another one the device offers, 512 x 384 when
    // it can.
    ASSERT_TRUE(MoveTo("options main row", 0));
    ASSERT_TRUE(PressUntil("Return", "options display row 0"));
    ASSERT_TRUE(MoveTo("options display row", 5));
    ASSERT_TRUE(Press("Return"));
    ASSERT_TRUE(WaitFor([&] { return Last("options resolution row") >= 0 || !Running(); }, 60000, 250)) << Events();
    int mask = 0;
    {
        std::istringstream in(Events());
        for (std::string line; std::getline(in, line);) {
            if (line.compare(0, 20, "options resolutions ") == 0) mask = (int)strtol(line.c_str() + 20, nullptr, 16);
        }
    }
    ASSERT_EQ(mask & 4, 4) << "640 x 480 offered";
    ASSERT_EQ(Last("options resolution row"), (mask & 1) + (mask >> 1 & 1)) << "the current one, 640 x 480, chosen";
    int wanted = mask & 2 ? 1 : mask & 1 ? 0 : mask & 8 ? 3 : -1;
    ASSERT_GE(wanted, 0) << "no other resolution offered: " << mask;
    int row = 0;
    for (int k = 0; k < wanted; k++) row += (mask >> k) & 1;
    ASSERT_TRUE(MoveTo("options resolution row", row));
    ASSERT_TRUE(PressUntil("Return", "options resolution " + std::to_string(wanted)));
    ASSERT_TRUE(PressUntilMore("Escape", "options display row 5"));
    ASSERT_TRUE(PressUntilMore("Escape", "options main row 0"));

    // Leaving the options writes the configuration; the title comes back.
    ASSERT_TRUE(PressUntilMore("Escape", "title menu ready", StartMs));
    EXPECT_EQ(ConfigValue("Resolution"), wanted);
    const int largestSize[4] = {1, 7, 11, 16};
    EXPECT_EQ(ConfigValue("Size"), largestSize[wanted]) << "the largest size there";
    EXPECT_EQ(ConfigValue("K0003"), code) << "pad 1's R1, first set";
    EXPECT_NE(ConfigValue("K0103"), code) << "the old key moved to the second set";
    for (int pad = 0; pad < 4; pad++) {
        for (int set = 0; set < 2; set++) {
            for (int entry = 0; entry < 20; entry++) {
                char key[8];
                snprintf(key, sizeof key, "K%01x%01x%02x", pad, set, entry);
                if (pad || set || entry != 3) {
                    EXPECT_NE(ConfigValue(key), code) << key << ": only once";
                }
            }
        }
    }
    PostMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(Wait(EndMs), 1);
}
