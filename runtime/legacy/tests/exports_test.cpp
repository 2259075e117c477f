// consolrt's export table against tessel3d's, with the differences the
// design note lists: the same console entries at the same numbers, no data,
// none of the PC additions of the Parts its back end replaces, and two
// exports of its own.
#include "tessel_test.h"
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace {

struct Export {
    int number = 0;  // 0: by name only
    bool named = true, data = false;
    std::string target;
};

std::map<std::string, Export> ReadTable(const char *path)
{
    std::map<std::string, Export> table;
    std::ifstream file(path);
    std::string line;
    std::regex entry(R"(^\s+([A-Za-z_][A-Za-z_0-9]*)(@\d+)?(=(\S+))?(\s+@(\d+))?(\s+NONAME)?(\s+DATA)?\s*$)");
    while (std::getline(file, line)) {
        std::smatch m;
        if (std::regex_match(line, m, entry)) {
            Export e;
            e.number = m[6].matched ? std::stoi(m[6]) : 0;
            e.named = !m[7].matched;
            e.data = m[8].matched;
            e.target = m[4];
            table[m[1]] = e;
        }
    }
    return table;
}

std::string ReadText(const char *path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The names in backticks of the design note's list item that starts with `item`.
std::set<std::string> NoteList(const std::string &note, const std::string &item)
{
    std::set<std::string> names;
    size_t at = note.find("\n- " + item);
    if (at == std::string::npos) {
        ADD_FAILURE() << "the design note has no item \"" << item << "\"";
        return names;
    }
    size_t end = note.find("\n- ", at + 1);
    size_t blank = note.find("\n\n", at + 1);
    end = std::min(end, blank);
    std::string text = note.substr(at, end - at);
    std::regex name("`([A-Za-z_0-9]+)`");
    for (std::sregex_iterator i(text.begin(), text.end(), name), last; i != last; ++i) {
        names.insert((*i)[1]);
    }
    return names;
}

}  // namespace

TEST(OlderExports, TheTablesDifferAsTheDesignNoteSays)
{
    std::map<std::string, Export> shipped = ReadTable(TESSEL3D_EXPORT_TABLE);
    std::map<std::string, Export> older = ReadTable(CONSOLRT_EXPORT_TABLE);
    std::string note = ReadText(DESIGN_NOTE);
    ASSERT_GT(shipped.size(), 800u);
    ASSERT_FALSE(note.empty());

    std::set<std::string> omitted = NoteList(note, "Not exported by consolrt:");
    std::set<std::string> added = NoteList(note, "Exported by consolrt only:");
    EXPECT_EQ(19u, omitted.size());
    EXPECT_EQ((std::set<std::string>{"SetAddr", "IxaGetMemoryBases"}), added);

    std::set<std::string> missing;
    for (const auto &[name, e] : shipped) {
        auto found = older.find(name);
        if (e.data) {
            EXPECT_TRUE(found == older.end()) << name << ": data is not exported";
            continue;
        }
        if (found == older.end()) {
            missing.insert(name);
            continue;
        }
        // Every function at its number, named where tessel3d names it.
        EXPECT_EQ(e.number, found->second.number) << name;
        EXPECT_EQ(e.named, found->second.named) << name;
    }
    EXPECT_EQ(omitted, missing);
    for (const auto &[name, e] : older) {
        EXPECT_FALSE(e.data) << name;
        if (!shipped.count(name)) {
            EXPECT_TRUE(added.count(name)) << name << " is not in the design note";
            EXPECT_TRUE(e.named) << name;
        }
    }
    // The older build's own bodies where tessel3d has the shared ones.
    for (const char *name : {"DrawSync", "BreakDraw", "GetD3DMaterial"}) {
        EXPECT_FALSE(shipped.at(name).target.empty()) << name;
        EXPECT_TRUE(older.at(name).target.empty()) << name;
    }
}
