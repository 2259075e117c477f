// The item menu in ORVEL.EXE, a short run: from the title menu's "Menu
// objets" into the inventory viewer with the generated item saves in
// save\; each file chosen in turn (the sound ones shown, the damaged ones
// refused with text 9), the portrait's colour read off one screenshot by
// ImageMagick, then Select+Start back to the title; no byte of the folder
// changes.
#include "tessel_test.h"
#include "game_cd.h"
#include "orvel_fixture.h"
#include <map>
#include <string>

namespace {

class OrvelItems : public OrvelStart {
protected:
    // The generated saves copied into save\: file name -> bytes, in the
    // generator's order (four sound characters, then the damaged files).
    bool PutSaves()
    {
        CreateDirectoryA(folder.File("save").c_str(), nullptr);
        for (const std::vector<std::string> &line : ManifestLines("plain", "item-save")) {
            std::string name = line[1].substr(line[1].find('\\') + 1);
            std::vector<uint8_t> bytes = ReadWholeFile(GeneratedSavesFolder() + line[1]);
            if (bytes.empty()) return false;
            folder.Write("save\\" + name, bytes.data(), bytes.size());
            files.push_back({name, bytes});
        }
        return files.size() == 7;
    }
    // The character name on each line of the viewer's last listing.
    std::map<std::string, int> Listed() const
    {
        std::map<std::string, int> lines;
        std::istringstream in(Events());
        for (std::string line; std::getline(in, line);) {
            std::istringstream words(line);
            std::string item, list, name;
            int i;
            if (words >> item >> list >> i >> name && item == "item" && list == "list") {
                if (i == 0) lines.clear();
                lines[name] = i;
            }
        }
        return lines;
    }
    // Back at the main menu: its help text shown once more than `before`
    // times; a refused file's text may need a key to go.
    bool BackAtMainMenu(int before)
    {
        auto back = [&] { return Count("item menu text 50") > before || !Running(); };
        if (WaitFor(back, 20000, 250) && Count("item menu text 50") > before) return true;
        return PressUntilMore("Return", "item menu text 50");
    }
    // The mean colour of a console rectangle of the last screenshot, as
    // ImageMagick reads it.
    Rgb MagickMean(HWND window, int x0, int y0, int x1, int y1)
    {
        RECT client;
        if (!GetClientRect(window, &client)) return Rgb();
        return ::MagickMean(folder.File("screen.rgb"), client.right, client.bottom, x0, y0, x1, y1);
    }

    struct File {
        std::string name;
        std::vector<uint8_t> bytes;
    };
    std::vector<File> files;
};

TEST_F(OrvelItems, TheViewerShowsTheSoundSavesAndRefusesTheDamagedOnes)
{
    GameCdOnDrive cd;
    ASSERT_TRUE(cd.Ready());
    ASSERT_TRUE(PutSaves());
    Screen screen;
    HWND window = StartWithTitleChoice(screen, 2);
    ASSERT_TRUE(window);
    ASSERT_TRUE(WaitForEvent("item menu ready", StartMs)) << Events();

    // The characters in the files, in the generator's order; the first four
    // load, the bad checksum, the one-block and the six-block files do not.
    const char *const names[] = {"Aubrey", "Bertrand", "Celeste", "Dorian", "Edmee", "Fabien", "Gaspard"};
    for (int k = 0; k < 7; k++) {
        SCOPED_TRACE(names[k]);
        int back = Count("item menu text 50"), lists = Count("item file cursor 0");
        ASSERT_TRUE(PressUntilMore("Return", "item menu choice 0"));
        ASSERT_TRUE(WaitFor([&] { return Count("item file cursor 0") > lists || !Running(); }, 60000, 250) &&
                    Count("item file cursor 0") > lists)
            << Events();
        std::map<std::string, int> listed = Listed();
        ASSERT_EQ(listed.size(), 7u) << Events();
        ASSERT_TRUE(listed.count(names[k])) << Events();
        int file = listed[names[k]];
        ASSERT_TRUE(MoveTo("item file cursor", file));
        bool sound = k < 4;
        std::string outcome = "item file " + std::to_string(file) + (sound ? " loaded" : " refused");
        ASSERT_TRUE(PressUntil("Return", outcome));
        if (sound) {
            if (k == 0) {
                // The portrait at (32, 48): sheet 2's cell for class byte 2,
                // the window sheet's bottom-left corner piece, a grey
                // (24, 24, 24) bar 3 texels wide down its left side and
                // nothing inside the corner.
                Sleep(1000);
                ASSERT_TRUE(screen.Take(window, folder.Path()));
                Rgb bar = MagickMean(window, 32, 49, 35, 60), inside = MagickMean(window, 38, 50, 46, 58);
                EXPECT_TRUE(Near(bar, 24, 24, 24)) << "the portrait's bar " << Show(bar);
                EXPECT_TRUE(Near(inside, 0, 0, 0)) << "inside the portrait's corner " << Show(inside);
            }
            ASSERT_TRUE(PressUntilMore("Return", "item menu text 50"));
        } else {
            EXPECT_TRUE(WaitForEvent("item menu text 9", 20000)) << Events();
            ASSERT_TRUE(BackAtMainMenu(back));
        }
    }
    EXPECT_EQ(Count("item menu text 9"), 3);

    // Select+Start (F1 and F2) at the main menu: the title again.
    int titles = Count("title menu ready");
    for (int tries = 0; tries < 4 && Count("title menu ready") == titles && Running(); tries++) {
        ASSERT_TRUE(Keys("xdotool keydown F1 keydown F2; sleep 1.5; xdotool keyup F2 keyup F1"));
        WaitFor([&] { return Count("title menu ready") > titles || !Running(); }, 60000, 250);
    }
    EXPECT_GT(Count("title menu ready"), titles) << Events();
    for (const File &f : files) {
        EXPECT_EQ(ReadWholeFile(folder.File("save\\" + f.name)), f.bytes) << f.name << " changed";
    }
    PostMessageA(FindProcessWindow(process.dwProcessId, GameTitle, "Example"), WM_CLOSE, 0, 0);
    EXPECT_EQ(Wait(EndMs), 1);
}

}  // namespace
