// The memory card screen in ORVEL.EXE: started in game state 5
// (ORVEL_FIRST_STATE) with the four generated saves in save\, driven by
// keys typed on the X display; the ring's icons read off a screenshot, the
// card window's texts and the listings read from the game's event log.
#include "orvel_fixture.h"
#include "game_cd.h"
#include <map>
#include <set>

namespace {

class OrvelCard : public OrvelStart {
protected:
    std::vector<std::string> Saves()
    {
        std::vector<std::string> names = {FieldSaveName()};
        for (const auto &line : ManifestLines("plain", "card-save")) {
            names.push_back(line[1]);
            colours[line[1]] = (uint16_t)std::stoul(line[2]);
        }
        return names;
    }
    bool StartOnTheCardScreen()
    {
        CreateDirectoryA(folder.File("save").c_str(), nullptr);
        for (const std::string &name : Saves()) {
            std::vector<uint8_t> bytes = ReadWholeFile(GeneratedSavesFolder() + name);
            if (bytes.empty()) return false;
            folder.Write("save\\" + name, bytes.data(), bytes.size());
        }
        SetEnvironmentVariableA("ORVEL_FIRST_STATE", "5");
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
    std::map<std::string, uint16_t> colours;  // the icon colour of each generated card save
};

// The strongest of a console colour's components: 0 red, 1 green, 2 blue,
// -1 for a grey.
int Dominant(const Rgb &c)
{
    double top = std::max({c.r, c.g, c.b}), low = std::min({c.r, c.g, c.b});
    if (top - low < 24) return -1;
    return top == c.r ? 0 : top == c.g ? 1 : 2;
}

int DominantOf(uint16_t colour)
{
    int r = colour & 31, g = colour >> 5 & 31, b = colour >> 10 & 31;
    return r > g && r > b ? 0 : g > b ? 1 : 2;
}

}  // namespace

// Not yet passing under Wine: a key held for 1.5 s repeats in the ring (the
// file cursor runs on), and the non-selected icons of two files did not
// show where the sample looks; left out of the runs until both are mended.
TEST_F(OrvelCard, DISABLED_RingDeleteLockedCopyAndExit)
{
    GameCdOnDrive cd;
    ASSERT_TRUE(cd.Ready());
    ASSERT_TRUE(StartOnTheCardScreen()) << Events();
    HWND window = FindProcessWindow(process.dwProcessId, GameTitle, "Example");
    ASSERT_TRUE(window);
    ASSERT_TRUE(PressUntilMore("Return", "card text 1"));   // UTILITY: the card choice
    ASSERT_TRUE(PressUntilMore("Return", "card files 4"));  // the first card

    // The ring, once opened out: file f of 4 at angle 1024 f, radius 24,
    // its icon's centre at (77 + 24 sin, 76 - 24 cos) of the 256 x 224
    // screen; each generated save's icon its own colour (drawn half
    // transparent, the selected one pulsing), the field save's transparent.
    std::vector<std::string> listed = Listed();
    ASSERT_EQ(listed.size(), 4u);
    const int centres[4][2] = {{77, 76}, {101, 100}, {77, 124}, {53, 100}};
    Screen screen;
    std::string seen;
    bool matched = false;
    for (int tries = 0; tries < 6 && !matched; tries++) {
        Sleep(3000);
        ASSERT_TRUE(screen.Take(window, folder.Path()));
        matched = true;
        seen.clear();
        for (int f = 0; f < 4; f++) {
            int x = centres[f][0] * 320 / 256, y = centres[f][1] * 240 / 224;
            Rgb c = screen.Mean(x - 2, y - 2, x + 3, y + 3);
            int wanted = colours.count(listed[f]) ? DominantOf(colours[listed[f]]) : -1;
            matched = matched && Dominant(c) == wanted;
            seen += listed[f] + " " + Show(c) + " wanted " + std::to_string(wanted) + "\n";
        }
    }
    EXPECT_TRUE(matched) << seen;

    // Delete file 1: the action choice's second answer, "yes".
    ASSERT_TRUE(PressUntilMore("Right", "card file cursor 1"));
    std::string deleted = Listed()[1];
    ASSERT_TRUE(PressUntilMore("Return", "card text 20"));
    ASSERT_TRUE(Press("Down"));
    ASSERT_TRUE(PressUntilMore("Return", "card text 0"));
    ASSERT_TRUE(PressUntilMore("Return", "card files 3"));
    std::string log = Events();
    EXPECT_NE(log.rfind("card text 22\r\ncard deleted " + deleted + "\r\ncard text 2\r\n"), std::string::npos) << log;
    EXPECT_EQ(Folder().count(deleted), 0u);
    EXPECT_EQ(Folder().size(), 3u);

    // A read-only file: text 23, and it stays.
    std::string locked = Listed()[0];
    ASSERT_TRUE(SetFileAttributesA(folder.File("save\\" + locked).c_str(), FILE_ATTRIBUTE_READONLY));
    ASSERT_TRUE(PressUntilMore("Return", "card text 20"));
    ASSERT_TRUE(Press("Down"));
    ASSERT_TRUE(PressUntilMore("Return", "card text 0"));
    ASSERT_TRUE(PressUntilMore("Return", "card text 23"));
    EXPECT_EQ(Folder().count(locked), 1u);
    ASSERT_TRUE(PressUntilMore("Return", "card text 1"));   // back to the card choice

    // Copies: to the same card text 25, to the other text 26; the folder
    // stays byte for byte.
    std::map<std::string, std::vector<uint8_t>> before;
    for (const std::string &name : Folder()) before[name] = ReadWholeFile(folder.File("save\\" + name));
    ASSERT_TRUE(PressUntilMore("Return", "card files 3"));
    ASSERT_TRUE(PressUntilMore("Return", "card text 20"));
    ASSERT_TRUE(PressUntilMore("Return", "card text 24"));  // Copier
    ASSERT_TRUE(PressUntilMore("Return", "card text 25"));
    ASSERT_TRUE(PressUntilMore("Return", "card text 24"));
    ASSERT_TRUE(Press("Right"));
    ASSERT_TRUE(PressUntilMore("Return", "card text 26"));
    ASSERT_TRUE(PressUntilMore("Return", "card text 24"));
    for (const auto &file : before) {
        EXPECT_EQ(ReadWholeFile(folder.File("save\\" + file.first)), file.second) << file.first;
    }
    EXPECT_EQ(Folder().size(), 3u);
    SetFileAttributesA(folder.File("save\\" + locked).c_str(), FILE_ATTRIBUTE_NORMAL);

    // Out: the ring, the card choice, the top menu, EXIT: the title.
    ASSERT_TRUE(Press("Escape"));
    ASSERT_TRUE(PressUntilMore("Escape", "card text 1"));
    ASSERT_TRUE(PressUntilMore("Escape", "card text 31"));
    ASSERT_TRUE(PressUntilMore("Down", "card top cursor 1"));
    ASSERT_TRUE(PressUntilMore("Return", "state 0"));
    EXPECT_TRUE(WaitForEvent("title menu ready", StartMs)) << Events();
    PostMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(Wait(EndMs), 1);
}
