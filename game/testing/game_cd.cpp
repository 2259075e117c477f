// The generated game CD put onto the test drive R: and its manifest read.
#include "game_cd.h"
#include <windows.h>
#include <sstream>
#include "base/archive.h"
#include "tessel_test.h"

// Builds Windows paths into the generated CD, parses its manifests and copies a profile onto the
// test drive. GameCdOnDrive copies in its constructor, recording what it puts there in files_ and
// folders_, and its destructor works from those two lists to take it off again. ManifestLines
// splits what GameCdManifest reads, and FieldSaveName searches that result.
std::string GameCdFolder(const char *profile)
{
    return UnixToWinePath(std::string(GAME_CD_DIR) + "/" + profile) + "\\";
}

std::string GeneratedSavesFolder()
{
    return UnixToWinePath(std::string(GAME_CD_DIR) + "/saves") + "\\";
}

std::vector<std::string> GameCdManifest(const char *profile)
{
    std::vector<uint8_t> text = ReadWholeFile(UnixToWinePath(std::string(GAME_CD_DIR) + "/" + profile + ".manifest"));
    std::vector<std::string> lines;
    std::istringstream in(std::string(text.begin(), text.end()));
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::vector<std::string>> ManifestLines(const char *profile, const std::string &kind)
{
    std::vector<std::vector<std::string>> found;
    for (const std::string &line : GameCdManifest(profile)) {
        std::istringstream in(line);
        std::vector<std::string> words;
        for (std::string w; in >> w;) {
            words.push_back(w);
        }
        // Blank lines give no words, so the emptiness test must come before words[0]. The kind
        // stays in the result as word 0.
        if (!words.empty() && words[0] == kind) {
            found.push_back(words);
        }
    }
    return found;
}

GameCdOnDrive::GameCdOnDrive(const char *profile)
{
    ready_ = TestCdPresent() && CopyFolder(GameCdFolder(profile), TestCdRoot());
    LanguageFolder[0] = TestCdRoot()[0];
}

GameCdOnDrive::~GameCdOnDrive()
{
    // Files go first because RemoveDirectoryA only removes empty folders. Clearing the attributes
    // matters since CopyFileA carries over read-only, which would make DeleteFileA fail.
    for (auto file = files_.rbegin(); file != files_.rend(); ++file) {
        SetFileAttributesA(file->c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(file->c_str());
    }
    // CopyFolder records a parent before its children, so walking backwards removes the deepest
    // folders first.
    for (auto folder = folders_.rbegin(); folder != folders_.rend(); ++folder) {
        RemoveDirectoryA(folder->c_str());
    }
    LanguageFolder[0] = '@';
}

bool GameCdOnDrive::Remove(const std::string &relativePath)
{
    return DeleteFileA((TestCdRoot() + relativePath).c_str()) != 0;
}

bool GameCdOnDrive::CopyFolder(const std::string &from, const std::string &to)
{
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((from + "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return false;
    }
    bool ok = true;
    do {
        std::string name = found.cFileName;
        if (name == "." || name == "..") {
            continue;
        }
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            // Only folders created here are recorded, so one that already existed is left in place
            // by the destructor.
            if (CreateDirectoryA((to + name).c_str(), nullptr)) {
                folders_.push_back(to + name);
            }
            ok = ok && CopyFolder(from + name + "\\", to + name + "\\");
        } else {
            // After the first failure the && skips further copies, though the walk goes on and
            // still records names.
            ok = ok && CopyFileA((from + name).c_str(), (to + name).c_str(), FALSE);
            files_.push_back(to + name);
        }
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return ok;
}

std::string FieldSaveName()
{
    for (const std::vector<std::string> &words : ManifestLines("plain", "save")) {
        // Needs exactly three words, as in "save field NAME"; the first match wins, and no match
        // gives an empty string.
        if (words.size() == 3 && words[1] == "field") return words[2];
    }
    return "";
}
