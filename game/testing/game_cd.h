// The generated game CD in tests: puts a profile of it onto the test CD
// drive R: for the lifetime of the object (tests that use it run in a Wine
// world of their own, whose drive R: is theirs alone) and points the game's
// language folder there.
#ifndef GAME_TESTING_GAME_CD_H
#define GAME_TESTING_GAME_CD_H

#include <string>
#include <vector>

class GameCdOnDrive {
public:
    explicit GameCdOnDrive(const char *profile = "plain");
    ~GameCdOnDrive();
    bool Ready() const { return ready_; }
    // Removes one file of the CD again (a missing file's test).
    bool Remove(const std::string &relativePath);

private:
    bool CopyFolder(const std::string &from, const std::string &to);
    std::vector<std::string> files_, folders_;
    bool ready_ = false;
};

// The generated CD folder of a profile, as a Windows path ending in '\'.
std::string GameCdFolder(const char *profile);
// The generated saves' folder (beside the profiles), ending in '\\'.
std::string GeneratedSavesFolder();
// The lines of the profile's manifest: "item NAME SECTOR SIZE",
// "block NAME SIZE", "text LEVEL INDEX HEX".
std::vector<std::string> GameCdManifest(const char *profile);
// The manifest's lines that start with the words given, split into words.
std::vector<std::vector<std::string>> ManifestLines(const char *profile, const std::string &kind);
// The file name of the generated character save (in "saves" beside the
// profiles' folders): "Orvel-Saving" and its record's hash.
std::string FieldSaveName();

#endif
