// The model viewer, then character creation, in one run of ORVEL.EXE.
// The viewer: started in game state 8 (ORVEL_FIRST_STATE) on the generated
// CD's two scenes (scene 0's model red, scene 1's blue), driven by keys
// typed on the X display; the model's colour read from a host screenshot,
// the scenes from the game's event log; F1 and F2 lead to the title.
//
// Character creation from end to end, driven by the log: the title's
// "Sélection des personnages" with an empty save folder into the class
// carousel, Right to class byte 9, whose model (a box in the class's red)
// then stands alone in the middle of the screen, a typed name, look and
// affinity confirmed, the dice thrown, their result declined once and
// thrown again, the pool spread with Up and Right, the save file made
// ("Oui") and no other character ("Non"): the roster lists the new file.
// Then on the host the file is checked on its own terms and every face is
// worked out again from the generator state the log gives with it.
#include "tessel_test.h"
#include "game_cd.h"
#include "save_checker.h"
#include "orvel_fixture.h"
#include <sstream>
#include <stdio.h>
#include <string.h>
#include <string>
#include <vector>

namespace {

class OrvelNamingWalk : public OrvelStart {
protected:
    // The log's lines that start with `prefix`, in order.
    std::vector<std::string> Lines(const std::string &prefix) const
    {
        std::istringstream in(Events());
        std::vector<std::string> found;
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.compare(0, prefix.size(), prefix) == 0) found.push_back(line);
        }
        return found;
    }
    // A tap held until the game logs anything (a second at most); or, where
    // the press opens the name entry, a short one of fixed length: Return
    // held past the keyboard's repeat would also type its character into
    // the entry.
    bool Tap(const char *key, bool timed)
    {
        std::string down = std::string("xdotool keydown ") + key;
        return Keys((timed ? down + "; sleep 0.3; " : GrowsCommand("events.log", "", 1, "0.2", down, 1)) +
                    "xdotool keyup " + key);
    }
    // Taps `key` until the log holds `line` once more than before, for two
    // minutes at most.  A tap the game did not answer (a text still running
    // takes no key) is tried again soon; one it answered (the log grew) is
    // given `answeredMs` to get there, the line coming with the press or a
    // frame after it, else it took a step on the way (a text, a die).
    bool Advance(const char *key, const std::string &line, DWORD answeredMs = 3000, bool timed = false)
    {
        int before = Count(line);
        for (DWORD start = GetTickCount(); GetTickCount() - start < 120000 && Running();) {
            size_t logged = Events().size();
            if (!Tap(key, timed)) return false;
            bool answered = WaitFor([&] { return Events().size() > logged || !Running(); }, 2000, 250);
            if (WaitForMore(line, before, answered ? answeredMs : 0)) return true;
        }
        ADD_FAILURE() << key << " never led to another \"" << line << "\" (" << before << " before, " << Count(line)
                      << " now); the log:\n" << Events();
        return false;
    }
    // Holds `key` until the last "naming values" line has a pool of at
    // most `pool`.
    bool HoldUntilPool(const char *key, int pool)
    {
        std::string log = WineToUnixPath(folder.File("events.log"));
        std::ostringstream command;
        command << "xdotool keydown " << key << "; i=0; while [ $i -lt 1500 ]; do p=$(grep '^naming values' '" << log
                << "' | tail -1 | sed 's/.* pool \\([0-9]*\\) .*/\\1/'); [ x$p != x ] && [ $p -le " << pool
                << " ] && break; sleep 0.05; i=$((i+1)); done; xdotool keyup " << key;
        return Keys(command.str()) && LastPool() <= pool;
    }
    // A number of the last "naming values" line: the one after `word`.
    int LastValuesWord(const char *word) const
    {
        std::vector<std::string> values = Lines("naming values ");
        if (values.empty()) return -1;
        size_t at = values.back().find(word);
        return at == std::string::npos ? -1 : atoi(values.back().c_str() + at + strlen(word));
    }
    int LastPool() const { return LastValuesWord(" pool "); }
    int SelectedValue() const { return LastValuesWord(" selected "); }
    // Waits until the screenshot's model area leans to red (or blue); a
    // few tries, the picture may be a frame or two behind the log.
    bool ModelLeans(HWND window, bool red, std::string *seen)
    {
        Screen screen;
        for (int tries = 0; tries < 5; tries++) {
            if (screen.Take(window, folder.Path())) {
                // Where the model stands (the view's centre is (160, 190),
                // the model above it): its red and blue against the black
                // clear.
                Rgb c = screen.Mean(100, 60, 220, 240);
                *seen = Show(c);
                if (red ? c.r - c.b > 15 : c.b - c.r > 15) return true;
            }
            Sleep(1000);
        }
        return false;
    }
    // Device pixels of a console rectangle in class byte 9's red: red well
    // above green and blue.
    static int Red(const std::vector<uint8_t> &rgb, int width, int height, int x0, int x1)
    {
        int count = 0;
        for (int y = 0; y < height; y++) {
            for (int x = x0 * width / 320; x < x1 * width / 320; x++) {
                const uint8_t *p = &rgb[(y * width + x) * 3];
                count += p[0] > 40 && p[0] > 2 * p[1] + 10 && p[0] > 2 * p[2] + 10;
            }
        }
        return count;
    }
};

// ASCII letters and digits as their full-width forms, in UTF-8.
std::string FullWidth(const std::string &text)
{
    std::string out;
    for (unsigned char c : text) {
        unsigned code = 0xFF01 + (c - 0x21);
        out += (char)(0xE0 | code >> 12);
        out += (char)(0x80 | (code >> 6 & 63));
        out += (char)(0x80 | (code & 63));
    }
    return out;
}

// The game's generator: state * 214013 + 2531011, the draw bits 16-30.
int Draw(uint32_t &state)
{
    state = state * 214013u + 2531011u;
    return (int)(state >> 16 & 0x7FFF);
}

TEST_F(OrvelNamingWalk, TheViewersScenesThenANewCharacterIsSavedAndListed)
{
    GameCdOnDrive cd;
    ASSERT_TRUE(cd.Ready());
    ASSERT_TRUE(CreateDirectoryA(folder.File("save").c_str(), nullptr));
    silent = true;  // nothing here listens
    ASSERT_TRUE(StartWith("ORVEL_FIRST_STATE", "8"));
    // Scene 0 shows red; Return held with a Left tap picks the last scene
    // (the host lets Left go as soon as the game logs the choice; should a
    // busy host let it go only after it repeated and wrapped back to scene
    // 0, the tap is tried again), which loads once Return is let go and
    // shows blue; F1 and F2 together lead to the title.
    ASSERT_TRUE(WaitForEvent("viewer scene 0 motions 2", StartMs)) << Events();
    HWND window = FindProcessWindow(process.dwProcessId, GameTitle, "Example");
    ASSERT_TRUE(window);
    std::string seen;
    EXPECT_TRUE(ModelLeans(window, true, &seen)) << "scene 0's model is not red: " << seen;

    ASSERT_TRUE(Keys("xdotool keydown Return; sleep 1.5"));
    for (int tries = 0; tries < 3 && Last("viewer choice") != 1; tries++) {
        ASSERT_TRUE(HoldUntilLogGrows("Left", "viewer choice 1"));
        Sleep(1500);
    }
    EXPECT_EQ(Last("viewer choice"), 1) << Events();
    ASSERT_TRUE(Keys("xdotool keyup Return"));
    ASSERT_TRUE(WaitForEvent("viewer scene 1 motions 3", 60000)) << Events();
    EXPECT_TRUE(ModelLeans(window, false, &seen)) << "scene 1's model is not blue: " << seen;

    // Both must go down in one frame: a frame that ends between the two
    // keys sees one press, so the pair is tried again.
    for (int tries = 0; tries < 4 && !WaitForEvent("title menu ready", tries ? 60000 : 0); tries++) {
        ASSERT_TRUE(Keys("xdotool keydown F1 F2; sleep 1.5; xdotool keyup F1 F2"));
    }
    ASSERT_TRUE(WaitForTitleMenuEvent());

    // Either of the title's first two choices leads to the naming screens
    // while the save folder is empty; the game runs into the field take
    // the first.
    ASSERT_TRUE(MoveTo("title cursor", 1));
    ASSERT_TRUE(PressUntil("Return", "title choice 1"));
    ASSERT_TRUE(WaitForEvent("naming ready", StartMs)) << Events();
    Screen screen;
    ASSERT_TRUE(MoveTo("naming class", 9, "Right", "Left"));

    // The carousel turns and the other models shrink away within a second
    // or two of frames; a few tries for slow frames.
    RECT client;
    bool alone = false;
    int middle = 0, sides = 0;
    for (int tries = 0; tries < 8 && !alone; tries++) {
        Sleep(2000);
        ASSERT_TRUE(screen.Take(window, folder.Path()));
        ASSERT_TRUE(GetClientRect(window, &client));
        std::vector<uint8_t> rgb = ReadWholeFile(folder.File("screen.rgb"));
        middle = Red(rgb, client.right, client.bottom, 110, 210);
        sides = Red(rgb, client.right, client.bottom, 0, 100) + Red(rgb, client.right, client.bottom, 220, 320);
        alone = middle > 100 && sides < middle / 20;
    }
    EXPECT_TRUE(alone) << "red device pixels in the middle " << middle << ", at the sides " << sides
                       << "; the middle's mean colour " << Show(screen.Mean(110, 60, 210, 180)) << "; the log:\n"
                       << Events();
    EXPECT_EQ(Last("naming class"), 9);
    ASSERT_TRUE(Advance("Return", "naming state 1", 3000, true));

    // The name typed, Return: the look choice.
    Sleep(2000);
    ASSERT_TRUE(Keys("xdotool type --delay 400 Tamry"));
    EXPECT_TRUE(WaitForEvent("naming key 121", 20000)) << "the last letter typed; the log:\n" << Events();
    ASSERT_TRUE(Advance("Return", "naming state 3"));
    EXPECT_EQ(Count("naming name Tamry"), 1) << Events();
    std::string name = Lines("naming name ").back().substr(12);
    // The look under the cursor (column 0, row 0) with class 9's female
    // bit; the affinity as it stands.
    ASSERT_TRUE(Advance("Return", "naming state 4"));
    EXPECT_EQ(Last("naming look"), 1);
    ASSERT_TRUE(Advance("Return", "naming state 5"));
    int affinity = Last("naming affinity");
    ASSERT_GE(affinity, 0);

    // A throw, its result declined (Escape on its question: the pool
    // starts again at 15), a second throw taken.
    ASSERT_TRUE(Advance("Return", "naming step 59"));
    ASSERT_TRUE(Advance("Return", "naming step 60"));
    ASSERT_TRUE(Advance("Escape", "naming step 57"));
    ASSERT_TRUE(Advance("Return", "naming step 59"));
    int pool = Last("naming pool");
    ASSERT_TRUE(Advance("Return", "naming state 6"));

    // The pool spread: half on the first value, the rest on the second.
    ASSERT_TRUE(HoldUntilPool("Up", pool / 2)) << Events();
    for (int tries = 0; tries < 5 && SelectedValue() == 0; tries++) {
        ASSERT_TRUE(Keys("xdotool keydown Right; sleep 0.3; xdotool keyup Right"));
        WaitFor([&] { return SelectedValue() != 0 || !Running(); }, 8000, 250);
    }
    ASSERT_GT(SelectedValue(), 0) << Events();
    ASSERT_TRUE(HoldUntilPool("Up", 0)) << Events();
    ASSERT_TRUE(Advance("Return", "naming step 129"));
    ASSERT_TRUE(Advance("Return", "naming state 7"));
    ASSERT_TRUE(WaitFor([&] { return !Lines("naming saved ").empty() || !Running(); }, 60000, 250)) << Events();
    ASSERT_TRUE(Advance("Return", "naming text 118"));
    // Down held a while (the cursor stops on "Non"): a tap can fall between
    // two slow frames, or before the choice is shown.
    ASSERT_TRUE(Keys("xdotool keydown Down; sleep 3; xdotool keyup Down"));
    ASSERT_TRUE(Advance("Return", "roster ready 1", 20000)) << "\"Non\": no other character";
    std::string row = name.substr(0, 11);
    row.resize(11, ' ');
    EXPECT_EQ(Count("roster row 0 " + row + "Pre.N1"), 1) << Events();

    // The one file in save\, checked on the host: class byte 9, the look
    // and affinity taken, values from class 1's row (8 16 24 8 8 16 16)
    // spending the pool; the title text 77, the name full-width, text 79.
    std::string saved = Lines("naming saved ").back().substr(13);
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA(folder.File("save\\*").c_str(), &found);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    std::vector<std::string> files;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) files.push_back(found.cFileName);
    } while (FindNextFileA(find, &found));
    FindClose(find);
    ASSERT_EQ(files, std::vector<std::string>({saved}));
    ASSERT_EQ(saved.size(), 19u);
    EXPECT_EQ(saved.compare(0, 12, "Orvel-Saving"), 0);
    std::string output;
    std::string spec = "9," + std::to_string(affinity) + ",1,8/16/24/8/8/16/16," + std::to_string(pool);
    EXPECT_EQ(RunSaveChecker(folder.File("save\\" + saved), "--new " + spec + " --icon 9", &output), 0) << output;
    EXPECT_NE(output.find("title 冒険者" + FullWidth(name) + "　Ｂ\n"), std::string::npos) << output;
    EXPECT_NE(output.find("icon of class byte 9\n"), std::string::npos) << output;
    EXPECT_EQ(FullWidth("Tamry"), "Ｔａｍｒｙ");

    // Every face from the generator state logged with it; the pools from
    // the faces: 15 at each start, three faces added, equal ones under 99
    // throw again, the result cut to 99.
    std::vector<std::string> dice = Lines("naming die ");
    ASSERT_GE(dice.size(), 6u);
    std::vector<int> faces;
    for (const std::string &line : dice) {
        int die = -1, face = -1;
        unsigned state = 0;
        ASSERT_EQ(sscanf(line.c_str(), "naming die %d face %d state %u", &die, &face, &state), 3) << line;
        uint32_t s = state;
        EXPECT_EQ(face, Draw(s) % 6 + 1) << line;
        EXPECT_EQ(die, (int)faces.size() % 3) << line;
        faces.push_back(face);
    }
    std::vector<int> pools, logged;
    int sum = 15;
    for (size_t i = 0; i + 2 < faces.size(); i += 3) {
        sum += faces[i] + faces[i + 1] + faces[i + 2];
        bool again = faces[i] == faces[i + 1] && faces[i + 1] == faces[i + 2] && sum < 99;
        pools.push_back(again ? sum : (sum < 99 ? sum : 99));
        // A result (not a throw again) ends the series: the next throw is
        // after the decline, from 15.
        if (!again) sum = 15;
    }
    for (const std::string &line : Lines("naming pool ")) logged.push_back(atoi(line.c_str() + 12));
    EXPECT_EQ(pools, logged);
    EXPECT_EQ(pools.back(), pool);

    PostMessageA(FindProcessWindow(process.dwProcessId, GameTitle, "Example"), WM_CLOSE, 0, 0);
    Wait(EndMs);
}

}  // namespace
