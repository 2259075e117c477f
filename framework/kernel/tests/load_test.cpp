/*
 * Checks the loading of files and resources into memory blocks, the shortening of names for CDs,
 * and attribute changes across a folder tree. The loading tests build their input in a scratch
 * folder or take it from a resource DLL, load it through Loaded, and compare the bytes, the size
 * and the line end stored after the data. RecordedReports collects what the loader reports in the
 * shared list, which loops over cases clear before each load. The attribute test runs several
 * calls on one tree, so each step starts from the marks the previous one left.
 */
#include "packed_fixtures.h"
#include "scramble_fixture.h"
#include "tesskern.h"
#include <string.h>
#include <string>

namespace {

struct Report {
    std::string text;
    int isError;
};
std::vector<Report> reports;
int TESSEL_API RecordReport(const char *text, int isError)
{
    reports.push_back({text, isError});
    return 0;
}
// Returning lets the failed load go on to give back null; the default error handler would end the
// process.
int TESSEL_API ReturnFromError(void) { return 0; }

// Records this thread's reports for one test, then puts the handlers back.
struct RecordedReports {
    MessageHandlerProc oldMessage = SetMessageHandler(RecordReport);
    ErrorHandlerProc oldError = SetErrorHandler(ReturnFromError);
    RecordedReports() { reports.clear(); }
    ~RecordedReports()
    {
        SetMessageHandler(oldMessage);
        SetErrorHandler(oldError);
    }
};

// The length comes from strlen, so the text ends at its first zero byte.
Bytes Text(const char *text) { return Bytes(text, text + strlen(text)); }

// Owns the loaded block and frees it at the end of the scope, so an object must not be copied.
// After a failed load, Free receives null.
struct Loaded {
    uint8_t *block;
    // The odd start value shows up if the loader leaves the size unset. The constructors load in
    // their bodies because block is declared first: loading in its initialiser would let this
    // default overwrite the size afterwards.
    uint32_t size = 0xDEADBEEF;
    Loaded(const std::string &name, uint32_t flags) { block = (uint8_t *)LoadFile(name.c_str(), flags, &size); }
    Loaded(HMODULE module, const char *name, uint32_t flags)
    {
        block = (uint8_t *)LoadResourceData(module, name, MAKEINTRESOURCEA(10) /* RT_RCDATA */, flags, &size);
    }
    ~Loaded() { Free(block); }
    // Needs a loaded block. The line end and zero that the loader adds are not part of the size.
    Bytes Data() const { return Bytes(block, block + size); }
};

}  // namespace

TEST(LoadFile, ReadsPlainFilesWithALineEndAfterThem)
{
    ScratchFolder folder;
    folder.Write("empty.txt", "");
    folder.Write("last line.txt", "first\r\nlast");
    // An empty file still gives a block: size 0, with the line end at index 0 and a zero at index
    // 1.
    Loaded empty(folder.File("empty.txt"), 0);
    ASSERT_NE(empty.block, nullptr);
    EXPECT_EQ(empty.size, 0u);
    EXPECT_EQ(empty.block[0], 0x0D);
    EXPECT_EQ(empty.block[1], 0);

    Loaded text(folder.File("last line.txt"), 3);
    ASSERT_NE(text.block, nullptr);
    // 5 + 2 + 4 characters; the added line end sits at index 11 and the zero that ends the string
    // below at index 12.
    EXPECT_EQ(text.size, 11u);
    EXPECT_EQ(std::string((char *)text.block), "first\r\nlast\r");  // then the extra zero

    // The size pointer may be null when the caller does not need the size.
    uint8_t *noSize = (uint8_t *)LoadFile(folder.File("last line.txt").c_str(), 0, nullptr);
    ASSERT_NE(noSize, nullptr);
    EXPECT_EQ(noSize[0], 'f');
    Free(noSize);
}

TEST(LoadFile, ReportsAMissingFileByTheFlags)
{
    RecordedReports recorded;
    ScratchFolder folder;
    std::string name = folder.File("missing.txt");
    // Flag 1 reports an error and 2 a warning, while 0 and 3 stay silent, unlike LoadHot, which
    // reports both ways for 3. The last case shows that further bits do not disturb flag 1.
    struct Case {
        uint32_t flags;
        int reports;
        int isError;
    } cases[] = {{0, 0, 0}, {3, 0, 0}, {1, 1, 1}, {2, 1, 0}, {1 | 4 | 16, 1, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.flags);
        reports.clear();
        Loaded missing(name, c.flags);
        EXPECT_EQ(missing.block, nullptr);
        ASSERT_EQ((int)reports.size(), c.reports);
        if (c.reports) {
            EXPECT_EQ(reports[0].text, name + ": File not found");
            EXPECT_EQ(reports[0].isError, c.isError);
        }
    }
}

TEST(LoadFile, UnpacksAndDescramblesUnlessTheFlagsForbid)
{
    ScratchFolder folder;
    Bytes text = TextContent(12000, 31);
    Bytes packed = PackWithLha(text);
    Bytes scrambled = Scramble(Text("cle"), text);
    // The loader has to undo this in reverse, unpacking first. With LOAD_NO_DESCRAMBLE the file
    // therefore comes out as the scrambled bytes.
    Bytes both = PackWithLha(scrambled);  // scrambled, then packed
    // An empty result would mean that packing failed, and the cases below would then compare
    // nothing useful.
    ASSERT_FALSE(packed.empty());
    ASSERT_FALSE(both.empty());
    folder.Write("packed", packed.data(), packed.size());
    folder.Write("scrambled", scrambled.data(), scrambled.size());
    folder.Write("both", both.data(), both.size());
    struct Case {
        const char *file;
        uint32_t flags;
        Bytes expected;
        bool asRead;  // neither unpacked nor descrambled: one more zero follows
    } cases[] = {
        {"packed", 0, text, false},
        {"packed", LOAD_NO_UNPACK, packed, true},
        {"scrambled", 0, text, false},
        {"scrambled", LOAD_NO_DESCRAMBLE, scrambled, true},
        {"both", 0, text, false},
        {"both", LOAD_NO_DESCRAMBLE, scrambled, false},
        {"both", LOAD_NO_UNPACK | LOAD_NO_DESCRAMBLE, both, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.file) + " flags " + std::to_string(c.flags));
        Loaded loaded(folder.File(c.file), c.flags);
        ASSERT_NE(loaded.block, nullptr);
        EXPECT_EQ(loaded.Data(), c.expected);
        // The line end follows the data whether or not it was unpacked or descrambled.
        EXPECT_EQ(loaded.block[loaded.size], 0x0D);
        if (c.asRead) {
            EXPECT_EQ(loaded.block[loaded.size + 1], 0);
        }
    }
}

// A file that says it is packed but cannot be unpacked is corrupted, not empty.
TEST(LoadFile, ReportsDamagedPackedFilesAsCorrupted)
{
    RecordedReports recorded;
    ScratchFolder folder;
    // The "xxxxx" at offset 2 is what marks the data as packed, as in the PACKED resource below;
    // what follows cannot be unpacked.
    Bytes damaged = Text("\x05?xxxxx and nothing more");
    folder.Write("damaged", damaged.data(), damaged.size());
    struct Case {
        uint32_t flags;
        int reports;
    } cases[] = {{0, 0}, {1, 1}, {2, 1}};
    for (const Case &c : cases) {
        reports.clear();
        Loaded loaded(folder.File("damaged"), c.flags);
        EXPECT_EQ(loaded.block, nullptr);
        ASSERT_EQ((int)reports.size(), c.reports);
        if (c.reports) {
            EXPECT_EQ(reports[0].text, folder.File("damaged") + ": corrupted file");
            EXPECT_EQ(reports[0].isError, c.flags == 1);
        }
    }
    // Without unpacking, the same bytes are ordinary content and load unchanged.
    Loaded raw(folder.File("damaged"), LOAD_NO_UNPACK);
    EXPECT_EQ(raw.Data(), damaged);
}

TEST(Resources, LoadAndPointIntoAModule)
{
    RecordedReports recorded;
    HMODULE module = LoadLibraryA("files_test_resources.dll");
    ASSERT_NE(module, nullptr);
    Loaded plain(module, "PLAIN", 0);
    ASSERT_NE(plain.block, nullptr);
    Bytes text = plain.Data();
    // The text must be long enough for packing to shrink it, which the size comparison below
    // relies on.
    EXPECT_GT(text.size(), 1000u);
    EXPECT_EQ(plain.block[plain.size], 0x0D);

    Loaded packed(module, "PACKED", 0);
    ASSERT_NE(packed.block, nullptr);
    EXPECT_EQ(packed.Data(), text);
    EXPECT_EQ(packed.block[packed.size], 0x0D);

    Loaded raw(module, "PACKED", LOAD_NO_UNPACK);
    ASSERT_NE(raw.block, nullptr);
    // Points into the module itself, so it is not freed and is valid only until FreeLibrary.
    const uint8_t *inPlace = (const uint8_t *)GetResourcePointer(module, "PACKED", MAKEINTRESOURCEA(10));
    ASSERT_NE(inPlace, nullptr);
    EXPECT_EQ(memcmp(inPlace + 2, "xxxxx", 5), 0);
    EXPECT_EQ(raw.Data(), Bytes(inPlace, inPlace + raw.size));
    EXPECT_LT(raw.size, text.size());
    EXPECT_EQ(GetResourcePointer(module, "PACKED", MAKEINTRESOURCEA(10)), inPlace);  // the same bytes, not a copy

    Loaded scrambled(module, "SCRAMBLED", 0);
    ASSERT_NE(scrambled.block, nullptr);
    EXPECT_EQ(scrambled.Data(), Text("Tessel!"));
    EXPECT_EQ(scrambled.block[scrambled.size], 0x0D);
    Loaded tagged(module, "SCRAMBLED", LOAD_NO_DESCRAMBLE);
    ASSERT_NE(tagged.block, nullptr);
    // "Tessel!" has 7 bytes, so the scrambled form carries 8 more, beginning with the four
    // compared below.
    EXPECT_EQ(tagged.size, 15u);
    EXPECT_EQ(memcmp(tagged.block, "\xEE\x9B\xE2\x9D", 4), 0);

    // Flag 1 reports a missing file, but a missing resource only gives null; the list must stay
    // empty.
    Loaded missing(module, "MISSING", 1);
    EXPECT_EQ(missing.block, nullptr);
    EXPECT_EQ(GetResourcePointer(module, "MISSING", MAKEINTRESOURCEA(10)), nullptr);
    EXPECT_TRUE(reports.empty());
    FreeLibrary(module);
}

// Accented Latin letters lose their accents, other characters become underscores, and the result
// stops at eight. For example, "\xC9lan.txt" gives E for the accented letter and an underscore for
// the dot.
TEST(CdFileNames, UpperCaseLettersAndDigitsOfEightCharacters)
{
    struct Case {
        const char *name;
        const char *cd;
    } cases[] = {
        {"\xC9lan.txt", "ELAN_TXT"},
        {"abcdefghijk", "ABCDEFGH"},
        {"short", "SHORT"},
        {"", ""},
        {"09AZaz", "09AZAZ"},
        {"\xE0\xE7\xE8\xEC\xF0\xF1\xF2\xF9", "ACEIDNOU"},
        {"\xC6\xC7\xCB\xCF\xD0\xD1\xD8\xDC", "ACEIDNOU"},
        {"\x9F\xDD\xFD\xFF\xDE\xFE\xDF", "YYYYPPS"},
        {"\xD7\xF7 -\x80\xBF.!", "________"},
    };
    for (const Case &c : cases) {
        // The name is changed in place, so each literal is first copied to a writable buffer.
        char name[32];
        strcpy(name, c.name);
        MakeCDFileName(name);
        EXPECT_STREQ(name, c.cd) << c.cd;
    }
}

namespace {

// Wine keeps no read-only mark on folders, but a hidden one.
const DWORD Mark = FILE_ATTRIBUTE_HIDDEN;

bool Marked(const ScratchFolder &folder, const char *name)
{
    return (GetFileAttributesA(folder.File(name).c_str()) & Mark) != 0;
}

const char *const TreeFiles[] = {"tree\\a.txt", "tree\\sub\\c.txt", "tree\\.dot\\d.txt"};
const char *const TreeFolders[] = {"tree\\sub", "tree\\.dot"};

// Builds a tree in which everything except the top folder is marked. Parents come first in the
// list, since CreateDirectoryA makes only one level at a time.
void MakeMarkedTree(const ScratchFolder &folder)
{
    for (const char *sub : {"tree", "tree\\sub", "tree\\.dot"}) {
        CreateDirectoryA(folder.File(sub).c_str(), nullptr);
    }
    for (const char *file : TreeFiles) {
        folder.Write(file, "x");
        SetFileAttributesA(folder.File(file).c_str(), Mark);
    }
    for (const char *sub : TreeFolders) {
        SetFileAttributesA(folder.File(sub).c_str(), FILE_ATTRIBUTE_DIRECTORY | Mark);
    }
    // Kept out of TreeFiles because it also gets the temporary attribute, which SetFileAttr is
    // expected to skip.
    folder.Write("tree\\b.tmp", "x");
    SetFileAttributesA(folder.File("tree\\b.tmp").c_str(), Mark | FILE_ATTRIBUTE_TEMPORARY);
}

}  // namespace

TEST(FileAttributes, ChangeMatchesAndOptionallySubFolders)
{
    ScratchFolder folder;
    MakeMarkedTree(folder);
    // Read before any change, because a file system may drop the attribute, and the file is then
    // treated like the others.
    bool temporaryKept = (GetFileAttributesA(folder.File("tree\\b.tmp").c_str()) & FILE_ATTRIBUTE_TEMPORARY) != 0;

    // The second argument holds the bits to keep and the third the bits to add, so this clears the
    // mark. A path ending in a separator stands for everything in that folder.
    EXPECT_NE(SetFileAttr(folder.File("tree\\").c_str(), ~Mark, 0, 0), 0);
    EXPECT_FALSE(Marked(folder, "tree\\a.txt"));
    EXPECT_TRUE(Marked(folder, "tree\\sub"));  // neither entered nor changed
    EXPECT_TRUE(Marked(folder, "tree\\sub\\c.txt"));

    // A forward slash works as well, and the last argument now takes in the sub folders and their
    // contents.
    EXPECT_NE(SetFileAttr(folder.File("tree/").c_str(), ~Mark, 0, 1), 0);
    EXPECT_FALSE(Marked(folder, "tree\\sub"));
    EXPECT_FALSE(Marked(folder, "tree\\sub\\c.txt"));
    EXPECT_TRUE(Marked(folder, "tree\\.dot\\d.txt"));  // dot folders are not entered
    if (temporaryKept) {  // only where the file system keeps the temporary mark
        EXPECT_TRUE(Marked(folder, "tree\\b.tmp"));
    }

    // A wildcard in the last component: only folders that match it are
    // entered, and the same pattern is used inside them.
    EXPECT_NE(SetFileAttr(folder.File("tree\\*.txt").c_str(), ~0u, Mark, 1), 0);
    EXPECT_TRUE(Marked(folder, "tree\\a.txt"));
    // "sub" does not match "*.txt", so it is not entered, although c.txt inside it would match.
    EXPECT_FALSE(Marked(folder, "tree\\sub\\c.txt"));
    EXPECT_NE(SetFileAttr(folder.File("tree\\s*").c_str(), ~0u, Mark, 1), 0);
    EXPECT_TRUE(Marked(folder, "tree\\sub"));
    // "sub" matches "s*" and is entered, but c.txt does not match the pattern there.
    EXPECT_FALSE(Marked(folder, "tree\\sub\\c.txt"));

    // The result is 0 when nothing matches.
    EXPECT_EQ(SetFileAttr(folder.File("tree\\*.none").c_str(), ~0u, Mark, 1), 0);
}
