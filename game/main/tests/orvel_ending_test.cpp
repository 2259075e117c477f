// The ending video and the end sequence in ORVEL.EXE, each entered directly
// (ORVEL_FIRST_STATE).  State 7: no video plays under Wine, the title comes
// back with its picture and its cursor sound, "Quitter" ends the program
// with 0.  State 10: a screenshot of a frame held during the fade-in (dim)
// and one after it (full, scrolled), read by ImageMagick; Return during the fade is ignored,
// after it the title follows.  The end sequence logs each frame's scroll,
// after-count and brightness.
#include "orvel_fixture.h"
#include "orvel_sound.h"
#include "game_cd.h"

namespace {

class OrvelEnding : public OrvelStart {
protected:
    // The last screenshot's mean colour over a console rectangle.
    Rgb ShotMean(HWND window, int x0, int y0, int x1, int y1)
    {
        RECT client;
        if (!GetClientRect(window, &client)) return Rgb();
        return MagickMean(folder.File("screen.rgb"), client.right, client.bottom, x0, y0, x1, y1);
    }
    // The host command that waits for the log's line starting with `start`.
    std::string WaitOnHost(const std::string &start)
    {
        return "i=0; while ! grep -q '^" + start + "' " + LogOnHost() + " && [ $i -lt 3000 ]; do sleep 0.02; i=$((i+1)); done; ";
    }
    // The host command that writes the end sequence's last logged scroll
    // to `file`.
    std::string ScrollOnHost(const char *file)
    {
        return "grep -a '^end scroll' " + LogOnHost() + " | tail -1 | cut -d' ' -f3 > '" +
               WineToUnixPath(folder.File(file)) + "'; ";
    }
    std::string LogOnHost() { return "'" + WineToUnixPath(folder.File("events.log")) + "'"; }
    int Number(const char *file)
    {
        std::vector<uint8_t> text = ReadWholeFile(folder.File(file));
        return text.empty() ? -1 : atoi(std::string(text.begin(), text.end()).c_str());
    }
};

// Whether a shot's colour is the picture's full colour (31 in the one
// channel `lit`, 0 in the others) at a brightness between `low` and `high`
// (of 128).
bool Lit(const Rgb &c, int lit, int low, int high)
{
    double channels[3] = {c.r, c.g, c.b};
    for (int k = 0; k < 3; k++) {
        if (k != lit && channels[k] > 16) return false;
    }
    // At least a little light: the halves show in their colours.
    return channels[lit] >= std::max(8.0, 248.0 * low / 128 - 16) && channels[lit] <= 255.0 * high / 128 + 16;
}

}  // namespace

// Nothing plays: the device is made again and the title shows.  The cursor
// moves down to "Quitter" with its sound (sample 58, 1750 Hz), which the
// sink holds beside a quiet band; the choice ends the program with 0.
TEST_F(OrvelEnding, TheVideoStateGivesBackTheTitleWithItsSound)
{
    GameCdOnDrive cd;
    ASSERT_TRUE(cd.Ready());
    ClearSoundSink();
    ASSERT_TRUE(StartWith("ORVEL_FIRST_STATE", "7"));
    Screen screen;
    ASSERT_TRUE(WaitForTitleMenu(screen));
    std::string log = Events();
    size_t video = log.find("state 7\r\n"), title = log.find("state 0\r\n");
    ASSERT_NE(video, std::string::npos) << log;
    EXPECT_TRUE(title != std::string::npos && title > video) << log;
    const long long before = SinkBytes();
    ASSERT_TRUE(MoveTo("title cursor", 4));
    ASSERT_TRUE(PressUntil("Return", "title choice 4"));
    EXPECT_EQ(Wait(EndMs), 0);
    EXPECT_EQ(ToneStandsOut(BandLoudness(folder, before, 1740, 1760), BandLoudness(folder, before, 1600, 1620)), "")
        << "the cursor sound";
}

// The left half red, the right one blue (the generated CD's block).  Return
// goes down once the fade's tenth frame is logged and stays down while a
// frame from the 12th on is held on the screen (ORVEL_END_HOLD) and
// pictured: both halves in their colours at the brightness logged for that
// frame (4 a frame, of 128), the right one from x = 256; the game logs the
// press as ignored and goes on.  Past frame 120 the picture is full and
// scrolled by a quarter of the scroll, and Return leads to the title.
TEST_F(OrvelEnding, TheEndSequenceFadesInScrollsAndLeavesOnlyAfterTheFade)
{
    GameCdOnDrive cd;
    ASSERT_TRUE(cd.Ready());
    silent = true;  // nothing here listens
    SetEnvironmentVariableA("ORVEL_END_HOLD", folder.File("hold.txt").c_str());
    const bool started = StartWith("ORVEL_FIRST_STATE", "10");
    SetEnvironmentVariableA("ORVEL_END_HOLD", nullptr);
    ASSERT_TRUE(started);
    ASSERT_TRUE(WaitForEvent("state 10", StartMs)) << Events();
    HWND window = FindProcessWindow(process.dwProcessId, GameTitle, "Example");
    ASSERT_TRUE(window);
    std::string shot = Screen::Command(window, folder.File("screen.rgb"));
    ASSERT_FALSE(shot.empty());
    size_t import = shot.find("; import ");
    ASSERT_NE(import, std::string::npos) << shot;
    // The window is looked up before the wait, so that the shot is quick.
    std::string find = shot.substr(0, import + 2), take = shot.substr(import + 2);

    // The frame held is pictured however late the pacing runs: frames it
    // skips are never shown otherwise, and under load that can be all of
    // the fade's.  A held frame pictured black (likely the window activated
    // while the game stood, which clears it) gives way to the next one, up
    // to five; the last one pictured is judged.
    const std::string hold = "'" + WineToUnixPath(folder.File("hold.txt")) + "'";
    ASSERT_TRUE(Keys(find + WaitOnHost("end scroll 10 ") + "xdotool keydown Return; echo 12 > " + hold));
    int held = -1, brightness = -1;
    Rgb dimLeft, dimRight;
    for (int tries = 0; tries < 5; tries++) {
        const int before = held;
        ASSERT_TRUE(WaitFor([&] { return (held = Last("end hold")) > before || !Running(); }, 60000, 100)) << Events();
        ASSERT_TRUE(held >= 12 && held < 32) << Events();
        std::string output;
        ASSERT_EQ(RunHostCommand(Screen::SteadyCommand(window, folder.File("screen.rgb")), &output), 0) << output;
        dimLeft = ShotMean(window, 8, 20, 240, 220), dimRight = ShotMean(window, 262, 20, 316, 220);
        const std::string frameLine = "end scroll " + std::to_string(held) + " after 0 brightness ";
        const size_t at = Events().find(frameLine);
        ASSERT_NE(at, std::string::npos) << Events();
        brightness = atoi(Events().c_str() + at + frameLine.size());
        if (dimLeft.r > 4 || dimRight.b > 4) break;
        folder.Write("hold.txt", std::to_string(held + 1) + "\n");
    }
    ASSERT_TRUE(Keys("rm -f " + hold + "; sleep 0.3; xdotool keyup Return"));
    EXPECT_TRUE(Lit(dimLeft, 0, brightness - 8, brightness + 8))
        << "left " << Show(dimLeft) << " at frame " << held << ", brightness " << brightness;
    EXPECT_TRUE(Lit(dimRight, 2, brightness - 8, brightness + 8))
        << "right " << Show(dimRight) << " at frame " << held << ", brightness " << brightness;
    EXPECT_TRUE(WaitForEvent("end scroll 40 after 0 brightness 128", 60000)) << Events();
    int ignored = Last("end press ignored");
    EXPECT_TRUE(ignored >= 10 && ignored < 33) << Events();

    ASSERT_TRUE(WaitForEvent("end scroll 120 after 0 brightness 128", 60000)) << Events();
    ASSERT_TRUE(Keys(find + ScrollOnHost("before") + take + "; " + ScrollOnHost("after")));
    int from = Number("before"), to = Number("after");
    // The halves meet at 256 - s / 4, s between the frames logged around
    // the shot (the picture shown may be some 24 frames behind the log).
    int meetLeft = 256 - (to + 2) / 4, meetRight = 256 - (from - 24) / 4;
    ASSERT_LT(meetRight, 240) << "scrolled " << from << " to " << to;
    Rgb left = ShotMean(window, 8, 20, meetLeft - 4, 220), right = ShotMean(window, meetRight + 4, 20, 316, 220);
    EXPECT_TRUE(Lit(left, 0, 128, 128)) << "left " << Show(left) << ", scroll " << from << " to " << to;
    EXPECT_TRUE(Lit(right, 2, 128, 128)) << "right " << Show(right) << ", scroll " << from << " to " << to;
    EXPECT_EQ(Count("state 0"), 0) << Events();

    ASSERT_TRUE(PressUntil("Return", "state 0"));
    EXPECT_TRUE(WaitForTitleMenuEvent());
    PostMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(Wait(EndMs), 1);
}
