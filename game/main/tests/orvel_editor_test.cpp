// The debug mode's character editor in ORVEL.EXE: debug mode by the test
// switch (ORVEL_DEBUG_MODE), F1 held while the title's first choice is
// taken, then F2: the default party of four with the debug amounts, and the
// prologue (game state 2); read from the game's event log.
#include "orvel_fixture.h"
#include "game_cd.h"

namespace {
class OrvelEditor : public OrvelStart {};
}  // namespace

TEST_F(OrvelEditor, TheEditorStartsThePrologueWithTheDefaultParty)
{
    GameCdOnDrive cd;
    ASSERT_TRUE(cd.Ready());
    DrawSmall();  // the run reads no picture
    silent = true;  // and listens to nothing
    ASSERT_TRUE(StartWith("ORVEL_DEBUG_MODE", "1"));
    ASSERT_TRUE(WaitForTitleMenuEvent());
    // F1 stays down until the editor is up.
    std::string log = WineToUnixPath(folder.File("events.log"));
    ASSERT_TRUE(Keys("xdotool keydown F1; sleep 1.5; xdotool keydown Return; sleep 1.5; xdotool keyup Return; i=0; "
                     "while ! grep -q '^editor ready' '" + log + "' && [ $i -lt 3000 ]; do sleep 0.05; i=$((i+1)); done; "
                     "sleep 1; xdotool keyup F1"));
    ASSERT_TRUE(WaitForEvent("editor ready", 60000)) << Events();
    ASSERT_TRUE(PressUntil("F2", "editor party 4")) << Events();
    const int classes[4] = {0, 9, 2, 11};
    for (int k = 0; k < 4; k++) {
        std::string line = "editor member " + std::to_string(k) + " class " + std::to_string(classes[k]) +
                           " hp 9000 mp 200";
        EXPECT_EQ(Count(line), 1) << line << "\n" << Events();
    }
    EXPECT_TRUE(WaitForEvent("state 2", 60000)) << Events();
    HWND window = FindProcessWindow(process.dwProcessId, GameTitle, "Example");
    ASSERT_TRUE(window);
    PostMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(Wait(EndMs), 1);
}
