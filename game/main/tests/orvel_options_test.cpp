// The options by keys in ORVEL.EXE: from the title menu into the options,
// a key given to pad 1's R1 on the keyboard screen, another resolution on
// the resolution screen; back at the title the configuration file holds
// both.  A screenshot of the main screen shows the background picture, the
// box's frame, the cursor and the texts rendered from the CD's files.
#include "tessel_test.h"
#include "game_cd.h"
#include "orvel_fixture.h"
#include <sstream>
#include <string>

namespace {

class OrvelOptions : public OrvelStart {
protected:
    // The configuration's value of a key, or -1.
    int ConfigValue(const std::string &key) const
    {
        std::istringstream in(Config());
        for (std::string line; std::getline(in, line);) {
            if (line.compare(0, key.size() + 1, key + "=") == 0) return atoi(line.c_str() + key.size() + 1);
        }
        return -1;
    }
};

TEST_F(OrvelOptions, KeysChangeAKeyAndTheResolution)
{
    GameCdOnDrive cd;
    ASSERT_TRUE(cd.Ready());
    Screen screen;
    HWND window = StartWithTitleChoice(screen, 3);
    ASSERT_TRUE(window);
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
    PostMessageA(FindProcessWindow(process.dwProcessId, GameTitle, "Example"), WM_CLOSE, 0, 0);
    EXPECT_EQ(Wait(EndMs), 1);
}

}  // namespace
