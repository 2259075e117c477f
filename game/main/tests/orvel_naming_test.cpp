// Character creation in ORVEL.EXE, a short run: from the title menu's
// "Sélection des personnages" with no save folder into the class carousel;
// Right to class byte 9, whose model (a box in the class's red) then stands
// alone in the middle of the screen.
#include "tessel_test.h"
#include "game_cd.h"
#include "orvel_fixture.h"
#include <string>

namespace {

class OrvelNaming : public OrvelStart {
protected:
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

TEST_F(OrvelNaming, RightNineTimesPutsClassNineAloneInTheMiddle)
{
    GameCdOnDrive cd;
    ASSERT_TRUE(cd.Ready());
    Screen screen;
    HWND window = StartWithTitleChoice(screen, 1);
    ASSERT_TRUE(window);
    ASSERT_TRUE(WaitForEvent("naming ready", StartMs)) << Events();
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
    PostMessageA(FindProcessWindow(process.dwProcessId, GameTitle, "Example"), WM_CLOSE, 0, 0);
    EXPECT_EQ(Wait(EndMs), 1);
}

}  // namespace
