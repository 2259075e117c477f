// The model viewer in ORVEL.EXE: started in game state 8 (ORVEL_FIRST_STATE)
// on the generated CD's two scenes (scene 0's model red, scene 1's blue),
// driven by keys typed on the X display; the model's colour read from a
// host screenshot, the scenes from the game's event log.
#include "orvel_fixture.h"
#include "game_cd.h"

namespace {

// The mean colour where the model stands (the view's centre is (160, 190),
// the model above it): its red and blue against the black clear.
Rgb ModelArea(Screen &screen) { return screen.Mean(100, 60, 220, 240); }

class OrvelViewer : public OrvelStart {
protected:
    // Waits until the screenshot's model area leans to red (or blue); a
    // few tries, the picture may be a frame or two behind the log.
    bool ModelLeans(HWND window, bool red, std::string *seen)
    {
        Screen screen;
        for (int tries = 0; tries < 5; tries++) {
            if (screen.Take(window, folder.Path())) {
                Rgb c = ModelArea(screen);
                *seen = Show(c);
                if (red ? c.r - c.b > 15 : c.b - c.r > 15) return true;
            }
            Sleep(1000);
        }
        return false;
    }
};

}  // namespace

// Scene 0 shows red; Return held with a Left tap picks the last scene
// (the host lets Left go as soon as the game logs the choice; should a busy
// host let it go only after it repeated and wrapped back to scene 0, the tap
// is tried again), which loads once Return is let go and shows blue; F1 and
// F2 together lead to the title.
TEST_F(OrvelViewer, ScenesByKeysThenTheTitle)
{
    GameCdOnDrive cd;
    ASSERT_TRUE(cd.Ready());
    ASSERT_TRUE(StartWith("ORVEL_FIRST_STATE", "8"));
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
    EXPECT_TRUE(WaitForTitleMenuEvent());
    PostMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(Wait(EndMs), 1);
}
