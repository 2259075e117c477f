/*
 * Checks number reading, the comparison of length-prefixed strings and the run-time functions
 * exported by number. Most tests run a table of inputs against fixed results, so a new case is one
 * more row.
 */
#include "tessel_test.h"
#include "tesskern.h"
#include <string>

TEST(Numbers, StrtolongReadsTheFrameworkNotation)
{
    // A leading zero does not mean octal: "010" is 10. Signs may repeat with blanks between them,
    // and each minus flips the result. The magnitude stops at INT32_MAX before the sign is
    // applied, so "-2147483648" gives -2147483647.
    struct Case {
        const char *text;
        int32_t value;
        int used;  // characters consumed, -1 when not checked
    } cases[] = {
        {"  $ff", 255, 5},   {"-$10", -16, 4},  {"0b1011", 11, 6}, {"0B11x", 3, 4},
        {"010", 10, 3},      {"0x10", 16, 4},   {"+ +7", 7, 4},    {"--5", 5, 3},
        {"-+-\t-8", -8, -1}, {"0", 0, 1},       {"42abc", 42, 2},  {"$", 0, -1},
        {"", 0, 0},          {"-2147483648", -INT32_MAX, 11},       {"\n 12", 12, 4},
    };
    for (const Case &c : cases) {
        char *end = nullptr;
        EXPECT_EQ(strtolong(c.text, &end), c.value) << c.text;
        if (c.used >= 0) {
            EXPECT_EQ(end - c.text, c.used) << c.text;
        }
    }
    EXPECT_EQ(strtolong(nullptr, nullptr), 0);
}

TEST(Numbers, StrtolongSurvivesLongRunsOfSigns)
{
    // A reader that called itself once per sign would need 200000 stack frames here.
    std::string text(200000, '-');
    text += "9";
    EXPECT_EQ(strtolong(text.c_str(), nullptr), 9);  // an even number of minus signs
}

TEST(Numbers, StrtodoubleFallsBackToTheFrameworkNotation)
{
    EXPECT_DOUBLE_EQ(strtodouble("2.5"), 2.5);
    EXPECT_DOUBLE_EQ(strtodouble("$10"), 16.0);
    // Plain strtod would stop after the 0, so 5.0 has to come from the framework's own notation.
    EXPECT_DOUBLE_EQ(strtodouble("0b101"), 5.0);
    EXPECT_DOUBLE_EQ(strtodouble("0"), 0.0);
    EXPECT_DOUBLE_EQ(strtodouble("-1e3"), -1000.0);
    EXPECT_DOUBLE_EQ(strtodouble(nullptr), 0.0);
}

TEST(CountedStrings, CompareAsTheKernelDefinesIt)
{
    // The first byte is the length. Different lengths give 1 whichever side is longer, so pstrcmp
    // cannot serve as a sort order; just equal lengths are ordered by content, as unsigned bytes.
    struct Case {
        const char *a, *b;
        int pstr;
    } cases[] = {
        {"\3abc", "\3abc", 0}, {"\2ab", "\3abc", 1}, {"\3abc", "\2ab", 1}, {"\3abd", "\3abc", 1},
        {"\3abc", "\3abd", -1}, {"\0", "\0", 0},     {"\1\xff", "\1\x01", 1}, {"\4abca", "\3abd", 1},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(pstrcmp((const unsigned char *)c.a, (const unsigned char *)c.b), c.pstr) << c.a << " / " << c.b;
    }
    EXPECT_EQ(cpstrcmp("abc", (const unsigned char *)"\3abc"), 0);
    EXPECT_EQ(cpstrcmp("abb", (const unsigned char *)"\3abc"), -1);
    EXPECT_EQ(cpstrcmp("abcd", (const unsigned char *)"\3abc"), 1);
    EXPECT_EQ(cpstrcmp("\xe9", (const unsigned char *)"\1a"), 1);  // unsigned bytes
}

// The run-time services as another module reaches them: by number only.
TEST(RuntimeExports, ReachableByNumber)
{
    HMODULE kernel = GetModuleHandleA("TESSKERN.DLL");
    ASSERT_NE(kernel, nullptr);
    // MAKEINTRESOURCEA passes the number in place of a name pointer. The result carries no type,
    // so each cast below must match the function's real signature and calling convention.
    auto entry = [&](int number) { return (void *)GetProcAddress(kernel, MAKEINTRESOURCEA(number)); };
    for (int number = 1; number <= 10; number++) {
        EXPECT_NE(entry(number), nullptr) << number;
    }

    char buffer[64];
    auto sprintfEntry = (int(__cdecl *)(char *, const char *, ...))entry(1);
    EXPECT_EQ(sprintfEntry(buffer, "%s-%03d-%.2f", "tk", 7, 1.5), 11);
    EXPECT_STREQ(buffer, "tk-007-1.50");

    auto powEntry = (double(__cdecl *)(double, double))entry(3);
    EXPECT_DOUBLE_EQ(powEntry(2.0, 10.0), 1024.0);

    char drive[8], dir[64], name[64], ext[16], path[128];
    auto split = (void(__cdecl *)(const char *, char *, char *, char *, char *))entry(4);
    split("C:\\GAME\\DATA\\FONT.PIC", drive, dir, name, ext);
    EXPECT_STREQ(drive, "C:");
    EXPECT_STREQ(dir, "\\GAME\\DATA\\");
    EXPECT_STREQ(name, "FONT");
    EXPECT_STREQ(ext, ".PIC");
    auto make = (void(__cdecl *)(char *, const char *, const char *, const char *, const char *))entry(5);
    make(path, "R", "\\FRENCH\\", "ORVEL", "ALL");
    EXPECT_STREQ(path, "R:\\FRENCH\\ORVEL.ALL");

    auto strtolEntry = (long(__cdecl *)(const char *, char **, int))entry(6);
    EXPECT_EQ(strtolEntry("0x1f", nullptr, 0), 31);
    auto nicmp = (int(__cdecl *)(const char *, const char *, unsigned))entry(7);
    // Nine characters are compared without regard to case, so the final X is not reached.
    EXPECT_EQ(nicmp("ORVEL.cfg", "orvel.CFGX", 9), 0);
    auto scan = (int(__cdecl *)(const char *, const char *, ...))entry(8);
    int a = 0, b = 0;
    EXPECT_EQ(scan("12 34", "%d %d", &a, &b), 2);
    EXPECT_EQ(a + b, 46);

    auto argc = (int(__cdecl *)())entry(9);
    auto argv = (char **(__cdecl *)())entry(10);
    ASSERT_GE(argc(), 1);
    // Depends on the test program's own file name containing "kernel_tests".
    EXPECT_NE(std::string(argv()[0]).find("kernel_tests"), std::string::npos);
}
