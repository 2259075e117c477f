// The item menu in ORVEL.EXE, one run: from the title menu's "Menu objets"
// into the inventory viewer with the generated item saves in save\; each
// file chosen in turn (the sound ones shown, the damaged ones refused with
// text 9), the portrait's colour read off one screenshot by ImageMagick; no
// byte of the folder changes.  Then an auction between three of them: a
// sword sold for a bid handed round on the one keyboard pad, the sale's
// sound in the sink, the two changed files written back and checked on the
// host; Select+Start back to the title.
#include "tessel_test.h"
#include "game_cd.h"
#include "save_checker.h"
#include "orvel_fixture.h"
#include "orvel_sound.h"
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
        if (WaitForMore("item menu text 50", before, 20000)) return true;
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

    // The number on the last "PREFIX N by M" line, or `none`.
    int LastBy(const std::string &prefix, int m, int none) const
    {
        std::istringstream in(Events());
        std::string by = " by " + std::to_string(m);
        int value = none;
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.compare(0, prefix.size() + 1, prefix + " ") == 0 && line.size() > by.size() &&
                line.compare(line.size() - by.size(), by.size(), by) == 0) {
                value = atoi(line.c_str() + prefix.size() + 1);
            }
        }
        return value;
    }
    int Bid(int m) const { return LastBy("auction bid", m, 0); }
    // Who holds the pad after the last hand-over ("auction pad from A to B").
    int PadHolder() const
    {
        std::istringstream in(Events());
        int from, to = -1;
        for (std::string line; std::getline(in, line);) sscanf(line.c_str(), "auction pad from %d to %d", &from, &to);
        return to;
    }
    // Short taps until `now` answers `target`: a held arrow repeats, a tap a
    // slow frame misses is tapped again, an overshoot is tapped back.
    bool TapTo(std::function<int()> now, int target, const char *up, const char *down)
    {
        for (int taps = 0; taps < 12 && Running(); taps++) {
            int at = now();
            if (at == target) return true;
            std::string key = at < target ? up : down;
            if (!Keys("xdotool keydown " + key + "; sleep 0.2; xdotool keyup " + key)) return false;
            WaitFor([&] { return now() != at || !Running(); }, 10000, 250);
            Sleep(300);
        }
        if (now() == target) return true;
        ADD_FAILURE() << "never reached " << target << "; the log:\n" << Events();
        return false;
    }
    const File &Save(const char *character) const
    {
        for (const File &f : files) {
            if (f.bytes.size() > 0x110 && !strcmp((const char *)&f.bytes[0x100], character)) return f;
        }
        static File none;
        return none;
    }
    std::string CheckSave(const std::string &name)
    {
        std::string output;
        return RunSaveChecker(folder.File("save\\" + name), "", &output) == 0 ? output : "failed: " + output;
    }
};

uint32_t Money(const std::vector<uint8_t> &save) { return save.size() > 0x270 ? *(const uint32_t *)&save[0x26C] : 0; }
std::vector<uint8_t> Slot(const std::vector<uint8_t> &save, int n)
{
    size_t at = 0x300 + 640 * n;
    return save.size() >= at + 640 ? std::vector<uint8_t>(save.begin() + at, save.begin() + at + 640)
                                   : std::vector<uint8_t>();
}
std::vector<uint8_t> Store(const std::vector<uint8_t> &save)
{
    return save.size() >= 0x3F00 ? std::vector<uint8_t>(save.begin() + 0x2000, save.begin() + 0x3F00)
                                 : std::vector<uint8_t>();
}

TEST_F(OrvelItems, TheViewerShowsTheSoundSavesThenASwordIsSoldAtAuction)
{
    GameCdOnDrive cd;
    ASSERT_TRUE(cd.Ready());
    ASSERT_TRUE(PutSaves());
    ClearSoundSink();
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
        ASSERT_TRUE(WaitForMore("item file cursor 0", lists, 60000)) << Events();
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
                // Window 0 (24, 168, 208 x 48), framed by its text: the
                // window sheet's grey edge 3 texels wide down its left side,
                // its dark blue (0, 4, 10) background inside.
                Rgb edge = MagickMean(window, 24, 186, 27, 198), panel = MagickMean(window, 120, 200, 220, 210);
                EXPECT_TRUE(Near(edge, 24, 24, 24)) << "window 0's frame " << Show(edge);
                EXPECT_TRUE(Near(panel, 0, 4, 10)) << "window 0's background " << Show(panel);
            }
            ASSERT_TRUE(PressUntilMore("Return", "item menu text 50"));
        } else {
            EXPECT_TRUE(WaitForEvent("item menu text 9", 20000)) << Events();
            ASSERT_TRUE(BackAtMainMenu(back));
        }
    }
    EXPECT_EQ(Count("item menu text 9"), 3);
    for (const File &f : files) {
        EXPECT_EQ(ReadWholeFile(folder.File("save\\" + f.name)), f.bytes) << f.name << " changed by the viewer";
    }

    // "Enchère": Aubrey (A, the seller), Bertrand (B, 1250) and Dorian (C,
    // 99990) marked in that order, Start.  A offers its sword (identified, not
    // worn, price 1200); the pad passes from A to B, who raises to the minimum
    // 1200, hands the pad on to C, who raises to 1300 and confirms: C wins.
    // The transfer sounds sample 41 (300 + 25 x 41 = 1325 Hz).  Leaving is
    // refused while C's file differs from what was loaded; then it writes A and
    // C back: A 5000 + 1300, C 99990 - 1300 with the sword in its last slot
    // (9); B and every other file unchanged.
    ASSERT_TRUE(MoveTo("item menu cursor", 1));
    int lists = Count("item file cursor 0");
    ASSERT_TRUE(PressUntil("Return", "item menu choice 1"));
    ASSERT_TRUE(WaitForMore("item file cursor 0", lists, 60000)) << Events();
    std::map<std::string, int> buying = Listed();
    ASSERT_EQ(buying.size(), 7u) << Events();
    const char *const buyers[] = {"Aubrey", "Bertrand", "Dorian"};
    for (int k = 0; k < 3; k++) {
        SCOPED_TRACE(buyers[k]);
        ASSERT_TRUE(buying.count(buyers[k])) << Events();
        int file = buying[buyers[k]];
        ASSERT_TRUE(MoveTo("item file cursor", file));
        ASSERT_TRUE(PressUntil("Return", "item file " + std::to_string(file) + " mark " + std::to_string(k + 1)));
    }
    ASSERT_TRUE(PressUntil("F2", "auction with 3"));
    ASSERT_TRUE(PressUntil("Return", "item menu text 58")) << "A sells";
    ASSERT_TRUE(PressUntil("Return", "item menu text 59")) << "its sword";
    ASSERT_TRUE(WaitForEvent("auction pad from 0 to 1", 30000)) << "the seller's pad to B; " << Events();
    ASSERT_TRUE(TapTo([&] { return Bid(1); }, 1200, "Up", "Down")) << "B at the minimum";
    ASSERT_TRUE(TapTo([&] { return PadHolder(); }, 2, "Right", "Left")) << "the pad to C";
    ASSERT_TRUE(TapTo([&] { return Bid(2); }, 1300, "Up", "Down")) << "C above it";
    EXPECT_EQ(Bid(1), 1200);
    const long long beforeTheSale = SinkBytes();
    ASSERT_TRUE(PressUntil("Return", "auction sold item 0 of 0 to 2")) << "C confirms and wins";

    // C's file rewritten on the host since it was loaded (its tail copy no
    // longer the loaded record's): leaving is refused with text 62 and no
    // file changes.  C's file put back, the text read: the seller choice
    // again, and leaving writes A and C.
    const File &a = Save("Aubrey"), &c = Save("Dorian");
    ASSERT_FALSE(c.name.empty());
    std::vector<uint8_t> rewritten = c.bytes;
    rewritten[0x3F10] ^= 1;
    folder.Write("save\\" + c.name, rewritten.data(), rewritten.size());
    ASSERT_TRUE(PressUntil("Escape", "auction write-back refused"));
    EXPECT_TRUE(WaitForEvent("item menu text 62", 30000)) << Events();
    for (const File &f : files) {
        EXPECT_EQ(ReadWholeFile(folder.File("save\\" + f.name)), &f == &c ? rewritten : f.bytes)
            << f.name << " changed by the refused write-back";
    }
    folder.Write("save\\" + c.name, c.bytes.data(), c.bytes.size());
    ASSERT_TRUE(PressUntilMore("Return", "item menu text 57")) << "the seller choice again";
    int back = Count("item menu text 50");
    ASSERT_TRUE(PressUntil("Escape", "auction written back 5")) << "A and C written back";
    ASSERT_TRUE(WaitForMore("item menu text 50", back, 30000)) << Events();

    std::vector<uint8_t> newA = ReadWholeFile(folder.File("save\\" + a.name));
    std::vector<uint8_t> newC = ReadWholeFile(folder.File("save\\" + c.name));
    std::string checkA = CheckSave(a.name), checkC = CheckSave(c.name);
    EXPECT_NE(checkA.find("\nok"), std::string::npos) << checkA;
    EXPECT_NE(checkC.find("\nok"), std::string::npos) << checkC;
    EXPECT_NE(checkC.find("\nitem Epee"), std::string::npos) << "the sword's name in C's list: " << checkC;
    EXPECT_EQ(Money(newA), 5000u + 1300);
    EXPECT_EQ(Money(newC), 99990u - 1300);
    EXPECT_EQ(Slot(newA, 0), std::vector<uint8_t>(640)) << "A's sword slot is empty";
    EXPECT_EQ(Slot(newC, 9), Slot(a.bytes, 0)) << "the sword in C's last empty slot";
    EXPECT_EQ(Slot(newC, 0), Slot(c.bytes, 0)) << "C's own staff kept";
    for (int n = 1; n < 9; n++) EXPECT_EQ(Slot(newC, n)[0], 0) << "C's slot " << n;
    EXPECT_EQ(Store(newA), Store(a.bytes)) << "A's item store";
    EXPECT_EQ(Store(newC), Store(c.bytes)) << "C's item store";
    for (const File &f : files) {
        if (&f == &a || &f == &c) continue;
        EXPECT_EQ(ReadWholeFile(folder.File("save\\" + f.name)), f.bytes) << f.name << " changed";
    }

    // Select+Start (F1 and F2) at the main menu: the title again.
    int titles = Count("title menu ready");
    for (int tries = 0; tries < 4 && Count("title menu ready") == titles && Running(); tries++) {
        ASSERT_TRUE(Keys("xdotool keydown F1 keydown F2; sleep 1.5; xdotool keyup F2 keyup F1"));
        WaitFor([&] { return Count("title menu ready") > titles || !Running(); }, 60000, 250);
    }
    EXPECT_GT(Count("title menu ready"), titles) << Events();
    PostMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(Wait(EndMs), 1);
    // The sale's tone stands out of its band and above the band beside it,
    // where nothing plays.
    EXPECT_EQ(ToneStandsOut(BandLoudness(folder, beforeTheSale, 1315, 1335),
                            BandLoudness(folder, beforeTheSale, 1390, 1410)),
              "");
}

}  // namespace
