/*
 * Checks the kernel's integer, floating-point and string arrays: conversion, resizing, sorting,
 * refused handles, and loading, saving and folder listing. Arrays are held in Owned, which
 * releases them when a test ends, and are mostly compared as text through Text and Texts, so one
 * form of expectation serves the three element types. File tests work inside a ScratchFolder, and
 * RecordedReports collects the error reports that the flags ask for. The escape character used by
 * text files belongs to the thread, so a test that changes it has to put it back before later
 * loads on that thread.
 */
#include "tessel_test.h"
#include "tesskern.h"
#include "recorded_reports.h"
#include "packed_fixtures.h"
#include <string.h>
#include <string>

namespace {

std::string Text(Array *array, uint32_t index)
{
    // The preset text tells a call that leaves the buffer alone ("unchanged") from one that
    // empties it ("").
    char buffer[300] = "unchanged";
    ArrayToString(array, index, buffer, sizeof buffer);
    return buffer;
}

std::vector<std::string> Texts(Array *array)
{
    std::vector<std::string> texts;
    // A handle that is not an array has size -1, which gives an empty list here.
    for (int32_t i = 0; i < GetArraySize(array); i++) texts.push_back(Text(array, i));
    return texts;
}

double Double(Array *array, uint32_t index)
{
    // Preset to -1 so that a call which stores nothing cannot pass for an element of zero.
    double value = -1;
    array->cls->getDouble(array, index, &value);
    return value;
}

// An array released at the end of the test.
struct Owned {
    Array *array;
    // array is null when CreateArray refuses, so tests check it before use. An Owned must not be
    // copied: both copies would release the same array.
    explicit Owned(int32_t type, int32_t count = 0) : array(CreateArray(type, count)) {}
    ~Owned() { DeleteArray(array); }
    operator Array *() const { return array; }
    Array *operator->() const { return array; }
};

// Thread procedure that hands the new thread's escape character back as its exit code.
DWORD WINAPI ReportFilterChar(void *)
{
    return (DWORD)GetFilterChar();
}

}  // namespace

TEST(Arrays, ElementsConvertBetweenTypes)
{
    Owned ints(ARRAY_INTEGER, 3), strings(ARRAY_STRING, 3), floats(ARRAY_FLOAT, 3);
    ASSERT_TRUE(ints.array && strings.array && floats.array);
    EXPECT_EQ(GetArrayType(ints), ARRAY_INTEGER);
    EXPECT_EQ(GetArrayType(strings), ARRAY_STRING);
    EXPECT_EQ(GetArrayType(floats), ARRAY_FLOAT);

    // New elements are zero or missing.
    EXPECT_EQ(Text(ints, 2), "0");
    EXPECT_EQ(Text(strings, 2), "");
    EXPECT_EQ(Text(floats, 2), "0");
    EXPECT_EQ(strings->cls->element(strings, 2), nullptr);

    // The same three values go into each type: hexadecimal text, an integer and a double.
    for (Array *a : {ints.array, strings.array, floats.array}) {
        EXPECT_EQ(StringToArray(a, 0, "$1f"), 1);
        EXPECT_EQ(IntToArray(a, 1, -42), 1);
        EXPECT_EQ(a->cls->setDouble(a, 2, -2.75), 1);
    }
    // The integer array drops the fraction toward zero, so -2.75 becomes -2 and not -3.
    EXPECT_EQ(Texts(ints), (std::vector<std::string>{"31", "-42", "-2"}));
    // A string array keeps the text as given; "$1f" is turned into 31 only when read as a number.
    EXPECT_EQ(Texts(strings), (std::vector<std::string>{"$1f", "-42", "-2.75"}));
    EXPECT_EQ(Texts(floats), (std::vector<std::string>{"31", "-42", "-2.75"}));
    EXPECT_EQ(ArrayToInt(strings, 0), 31);
    EXPECT_EQ(ArrayToInt(floats, 2), -2);  // toward zero
    EXPECT_DOUBLE_EQ(Double(strings, 2), -2.75);
    EXPECT_DOUBLE_EQ(Double(ints, 1), -42.0);
    // element gives the text itself for a string array and the address of the value for an integer
    // array.
    EXPECT_STREQ((const char *)strings->cls->element(strings, 2), "-2.75");
    EXPECT_EQ(*(int32_t *)ints->cls->element(ints, 1), -42);

    // Short buffers: at most size - 1 characters.
    char small[4] = "xyz";
    // A size of 3 leaves two characters and the null: "-2.75" is cut to "-2", and the call still
    // succeeds.
    EXPECT_EQ(ArrayToString(strings, 2, small, 3), 1);
    EXPECT_STREQ(small, "-2");

    // Indexes at or beyond the count fail; outputs are cleared first.
    int32_t value = 5;
    EXPECT_EQ(ArrayToIntEx(ints, 3, &value), 0);
    EXPECT_EQ(value, 0);
    // ArrayToInt has no separate status, so failure shares 0x7FFFFFFF with a valid element;
    // ArrayToIntEx tells the two apart.
    EXPECT_EQ(ArrayToInt(ints, 7), 0x7FFFFFFF);
    EXPECT_EQ(Text(strings, 3), "");           // emptied although the index fails
    EXPECT_EQ(Text(ints, 3), "unchanged");
    // The index is unsigned, so this is far beyond the count and does not mean -1.
    EXPECT_EQ(IntToArray(strings, 0xFFFFFFFF, 1), 0);
    EXPECT_EQ(floats->cls->element(floats, 3), nullptr);

    EXPECT_EQ(ClearArray(strings), 1);
    // Clearing empties the elements but keeps their count.
    EXPECT_EQ(Texts(strings), (std::vector<std::string>{"", "", ""}));
    EXPECT_EQ(ClearArray(floats), 1);
    EXPECT_EQ(Double(floats, 2), 0.0);
}

// Doubles beyond the integers' range (and not-a-number) read as integers
// give 0x80000000, whichever way they are asked.
TEST(Arrays, DoublesOutsideTheIntegersRange)
{
    Owned floats(ARRAY_FLOAT, 4), ints(ARRAY_INTEGER, 4);
    ASSERT_TRUE(floats.array && ints.array);
    // The last is in range: toward zero it is the smallest integer.
    const char *texts[] = {"1e30", "-1e30", "2147483648", "-2147483648.5"};
    for (int i = 0; i < 4; i++) {
        SCOPED_TRACE(texts[i]);
        ASSERT_EQ(StringToArray(floats, i, texts[i]), 1);
        // INT32_MIN has the bit pattern 0x80000000.
        EXPECT_EQ(ArrayToInt(floats, i), INT32_MIN);
        // The second way: the double is converted when stored in an integer array rather than when
        // read from a float array.
        ASSERT_EQ(ints->cls->setDouble(ints, i, Double(floats, i)), 1);
        EXPECT_EQ(ArrayToInt(ints, i), INT32_MIN);
    }
    // Larger than INT32_MAX as a double but in range once the fraction is dropped, so a limit
    // tested before truncation would wrongly refuse it.
    EXPECT_EQ(ints->cls->setDouble(ints, 0, 2147483647.9), 1);
    EXPECT_EQ(ArrayToInt(ints, 0), INT32_MAX);
}

TEST(Arrays, ResizeKeepsElements)
{
    Owned strings(ARRAY_STRING, 2);
    StringToArray(strings, 0, "one");
    StringToArray(strings, 1, "two");
    EXPECT_EQ(ExpandArray(strings, 5), 1);
    EXPECT_EQ(Texts(strings), (std::vector<std::string>{"one", "two", "", "", ""}));
    // Shrinking has to discard "two" for good: after growing again, element 1 must be empty and
    // not the old text.
    EXPECT_EQ(ExpandArray(strings, 1), 1);
    EXPECT_EQ(GetArraySize(strings), 1);
    EXPECT_EQ(ExpandArray(strings, 3), 1);
    EXPECT_EQ(Texts(strings), (std::vector<std::string>{"one", "", ""}));
    EXPECT_EQ(ExpandArray(strings, -1), 0);  // refused
    EXPECT_EQ(GetArraySize(strings), 3);
    Owned floats(ARRAY_FLOAT, 1);
    // The byte count wraps to 0 in 32 bits whether an element takes four bytes or eight, so an
    // unchecked multiplication would ask for a tiny block.
    EXPECT_EQ(ExpandArray(floats, 0x40000000), 0);  // more than the address space
    EXPECT_EQ(GetArraySize(floats), 1);
    // 3 is not an array type.
    EXPECT_EQ(CreateArray(3, 1), nullptr);
}

TEST(Arrays, HandlesThatAreNotArrays)
{
    static char notAnArray[32] = "not an array at all";
    // Three kinds of wrong handle: null, readable memory that holds something else, and an address
    // too low to be readable.
    Array *bad[] = {nullptr, (Array *)notAnArray, (Array *)(uintptr_t)0x10};
    for (Array *a : bad) {
        char buffer[8] = "keep";
        int32_t value = 3;
        EXPECT_EQ(isArray(a), 0);
        EXPECT_EQ(GetArraySize(a), -1);
        EXPECT_EQ(GetArrayType(a), -1);
        EXPECT_EQ(ArrayToInt(a, 0), 0x7FFFFFFF);
        EXPECT_EQ(ArrayToString(a, 0, buffer, sizeof buffer), 0);
        // With a wrong handle the buffer stays as it was, whereas a string array given a wrong
        // index empties it.
        EXPECT_STREQ(buffer, "keep");
        EXPECT_EQ(ArrayToIntEx(a, 0, &value), 0);
        EXPECT_EQ(StringToArray(a, 0, "1"), 0);
        EXPECT_EQ(IntToArray(a, 0, 1), 0);
        EXPECT_EQ(ClearArray(a), 0);
        EXPECT_EQ(ExpandArray(a, 4), 0);
        EXPECT_EQ(SortArray(a, 0, 0, 1), 0);
        EXPECT_EQ(SaveArray(a, "x.txt", 0, -1, 0), 0);
        EXPECT_EQ(LoadArray(a, "x.txt", 0, 0, 0, 0), 0);
        EXPECT_EQ(DirArray(a, "*.*", 0), 0);
        // There is no result to compare; the check is that the call returns without a fault.
        DeleteArray(a);
    }
}

TEST(Arrays, SortByValueFromStart)
{
    Owned ints(ARRAY_INTEGER, 7);
    // The two extremes catch a comparison by subtraction, which overflows: INT32_MIN - 9 would
    // wrap to a positive number.
    const int32_t values[] = {9, INT32_MIN, INT32_MAX, -1, 0, 5, 3};
    // Sorting is done in place, so each case needs the starting order again.
    auto reset = [&]() {
        for (int i = 0; i < 7; i++) IntToArray(ints, i, values[i]);
    };
    struct Case {
        int32_t start, count, direction;
        std::vector<std::string> result;
    } cases[] = {
        {0, 0x7FFFFFFF, 1, {"-2147483648", "-1", "0", "3", "5", "9", "2147483647"}},
        {0, 0, -1, {"2147483647", "9", "5", "3", "0", "-1", "-2147483648"}},
        {2, 3, 1, {"9", "-2147483648", "-1", "0", "2147483647", "5", "3"}},   // count elements from start
        {4, -5, 1, {"9", "-2147483648", "2147483647", "-1", "0", "3", "5"}},  // from start to the end
        {6, 9, 1, {"9", "-2147483648", "2147483647", "-1", "0", "5", "3"}},   // one element: nothing
        {-1, 3, 1, {"9", "-2147483648", "2147483647", "-1", "0", "5", "3"}},
        {7, 3, 1, {"9", "-2147483648", "2147483647", "-1", "0", "5", "3"}},
    };
    for (const Case &c : cases) {
        reset();
        // The call succeeds even for a start of -1 or 7, outside the seven elements; the order is
        // then unchanged.
        EXPECT_EQ(SortArray(ints, c.start, c.count, c.direction), 1);
        EXPECT_EQ(Texts(ints), c.result) << c.start << " " << c.count;
    }

    Owned floats(ARRAY_FLOAT, 4);
    // Several values differ by less than 1, so comparing them as integers would leave them out of
    // order.
    const double doubles[] = {0.5, 3.0, 0.2, -0.1};
    for (int i = 0; i < 4; i++) floats->cls->setDouble(floats, i, doubles[i]);
    SortArray(floats, 0, 0x7FFFFFFF, 1);
    EXPECT_EQ(Texts(floats), (std::vector<std::string>{"-0.1", "0.2", "0.5", "3"}));

    // Elements 1 and 4 are not set and stay missing.
    Owned strings(ARRAY_STRING, 5);
    StringToArray(strings, 0, "b");
    StringToArray(strings, 2, "B");
    StringToArray(strings, 3, "a");
    SortArray(strings, 0, 0, 1);
    EXPECT_EQ(strings->cls->element(strings, 0), nullptr);  // missing strings first
    EXPECT_EQ(strings->cls->element(strings, 1), nullptr);
    // The first two texts belong to the missing strings and are skipped in the comparison.
    std::vector<std::string> ascending = Texts(strings);
    EXPECT_EQ(std::vector<std::string>(ascending.begin() + 2, ascending.end()),
              (std::vector<std::string>{"a", "b", "B"}));  // lstrcmpA's order
    SortArray(strings, 0, 0, -1);
    EXPECT_EQ(Text(strings, 0), "B");
    EXPECT_EQ(strings->cls->element(strings, 4), nullptr);  // and last descending
}

TEST(ArrayTextFiles, LinesEscapesAndLongLines)
{
    ScratchFolder folder;
    std::string longLine(300, 'x'), blankLine(300, 'y');
    // A line holds at most 255 characters. The 300 x's have no blank and split into 255 and 45;
    // this line breaks at its blank into 199 and 100, and the blank is dropped. A tab serves as a
    // break in the same way.
    blankLine[199] = ' ';
    std::string tabbed = std::string(250, 't') + "\t" + std::string(20, 'u');
    folder.Write("lines.txt", "plain\r\n"
                              "a\\nb\\tc\\r\r\n"
                              "tilde~caret^\\3\\9\\q\\\\\r\n"
                              "cut\\0here\n"
                              "escape at end\\\n"
                              "\n" +
                                  longLine + "\n" + blankLine + "\r\n" + tabbed + "\n" + "no final line feed");
    Owned strings(ARRAY_STRING);
    // Ten line ends and the final text make 11 lines in the file before splitting, but the long
    // ones count twice or once more each, giving 13 elements.
    EXPECT_EQ(LoadArray(strings, folder.File("lines.txt").c_str(), 0, 0, 0, 0), 13);
    std::vector<std::string> expected = {
        "plain", "a\nb\tc\r", "tilde\2caret\1\3\tq\\", "cut", "escape at end", "",
        std::string(255, 'x'), std::string(45, 'x'), std::string(199, 'y'), std::string(100, 'y'),
        std::string(250, 't'), std::string(20, 'u'), "no final line feed"};
    // A plain ~ loads as character 2 and ^ as character 1. An escape before a digit gives that
    // character code, so \9 is a tab; before an ordinary letter such as q it just disappears, and
    // \0 ends the string.
    EXPECT_EQ(Texts(strings), expected);

    // Another escape character, set for this thread only.
    EXPECT_EQ(SetFilterChar('%'), '\\');
    folder.Write("percent.txt", "50%% off%n\\n");
    Owned other(ARRAY_STRING);
    EXPECT_EQ(LoadArray(other, folder.File("percent.txt").c_str(), 0, 0, 0, 0), 1);
    // With % as the escape, %% gives one % and %n a line feed, while the backslash is now ordinary
    // text.
    EXPECT_EQ(Text(other, 0), "50% off\n\\n");
    HANDLE thread = CreateThread(nullptr, 0, ReportFilterChar, nullptr, 0, nullptr);
    // The exit code is the thread's answer only once it has ended.
    WaitForSingleObject(thread, INFINITE);
    DWORD otherCharacter = 0;
    GetExitCodeThread(thread, &otherCharacter);
    CloseHandle(thread);
    EXPECT_EQ(otherCharacter, (DWORD)'\\');  // each thread has its own
    // Put back, as later tests on this thread expect the backslash.
    EXPECT_EQ(SetFilterChar('\\'), '%');
    EXPECT_EQ(GetFilterChar(), '\\');
}

TEST(ArrayTextFiles, PackedFilesAreUnpacked)
{
    std::string text;
    // The escape at the end of each line shows that unpacking comes before the lines are
    // interpreted.
    for (int i = 0; i < 400; i++) text += "ligne " + std::to_string(i) + " du coffre\\t\r\n";
    Bytes packed = PackWithLha(Bytes(text.begin(), text.end()));
    ASSERT_FALSE(packed.empty());
    ScratchFolder folder;
    folder.Write("packed.txt", packed.data(), packed.size());
    Owned strings(ARRAY_STRING);
    EXPECT_EQ(LoadArray(strings, folder.File("packed.txt").c_str(), 0, 0, 0, 16), 400);  // 16: ignored here
    EXPECT_EQ(Text(strings, 399), "ligne 399 du coffre\t");
}

TEST(ArrayTextFiles, LoadPositionsAndLimits)
{
    ScratchFolder folder;
    folder.Write("three.txt", "one\r\ntwo\r\nthree\r\n");
    folder.Write("five.txt", "1\n2\n3\n4\n5\n");
    std::string three = folder.File("three.txt"), five = folder.File("five.txt");

    Owned strings(ARRAY_STRING);
    // The third argument is the index of the first element filled. The result counts the lines
    // stored, not the new size: 3 lines from index 5 make 8 elements, with the first five missing.
    EXPECT_EQ(LoadArray(strings, three.c_str(), 5, 0, 0, 0), 3);
    EXPECT_EQ(Texts(strings), (std::vector<std::string>{"", "", "", "", "", "one", "two", "three"}));
    EXPECT_EQ(strings->cls->element(strings, 4), nullptr);

    Owned skipped(ARRAY_STRING, 4);
    EXPECT_EQ(LoadArray(skipped, three.c_str(), 0, 0, 4, 0), 0);  // skips past the end
    EXPECT_EQ(GetArraySize(skipped), 4);
    // The fifth argument is the number of the first line to load, counted from 1: here 2 begins
    // with "two", while 4 above lies beyond the last line. 0 also begins at the first line.
    EXPECT_EQ(LoadArray(skipped, three.c_str(), 1, 0, 2, 0), 2);
    EXPECT_EQ(Texts(skipped), (std::vector<std::string>{"", "two", "three", ""}));

    Owned fixed(ARRAY_INTEGER, 2);
    // Without growing, loading stops when the two elements are full, though the file has five
    // lines.
    EXPECT_EQ(LoadArray(fixed, five.c_str(), 0, 0, 1, ARRAY_NO_GROW), 2);
    EXPECT_EQ(GetArraySize(fixed), 2);
    // Index 2 is just past the end, so there is no element to fill.
    EXPECT_EQ(LoadArray(fixed, five.c_str(), 2, 0, 1, ARRAY_NO_GROW), 0);
    Owned limited(ARRAY_INTEGER);
    // The fourth argument limits the number of lines; 0 and -1 set no limit.
    EXPECT_EQ(LoadArray(limited, five.c_str(), 0, 3, 0, 0), 3);
    EXPECT_EQ(Texts(limited), (std::vector<std::string>{"1", "2", "3"}));
    Owned many(ARRAY_FLOAT);
    EXPECT_EQ(LoadArray(many, five.c_str(), 0, -1, 0, 0), 5);
    EXPECT_EQ(LoadArray(many, five.c_str(), -2, 0, 0, 0), 0);
    EXPECT_EQ(LoadArray(many, five.c_str(), INT32_MAX, 0, 0, 0), 0);  // no room to grow
    // The refused starts must leave the earlier five elements alone.
    EXPECT_EQ(GetArraySize(many), 5);

    // A missing file: -1, reported as the flags ask.
    for (uint32_t flags : {0u, 1u, 2u, 3u}) {
        RecordedReports reports;
        std::string missing = folder.File("missing.txt");
        EXPECT_EQ(LoadArray(strings, missing.c_str(), 0, 0, 0, flags), -1);
        std::vector<Report> expected;
        // Loading treats 1 and 2 as alternatives: each gives its own kind of report, and 3 gives
        // none.
        if (flags == 1 || flags == 2) expected.push_back({missing + ": File not found", flags == 1});
        EXPECT_EQ(reports.All(), expected) << flags;
    }
    // The failed loads leave the eight elements from the start of this test.
    EXPECT_EQ(GetArraySize(strings), 8);
}

TEST(ArrayTextFiles, SavedArraysLoadBackEqual)
{
    ScratchFolder folder;
    Owned strings(ARRAY_STRING, 6);
    std::string everyByte;
    for (int c = 1; c < 256; c++) {
        everyByte += (char)c;
        if (everyByte.size() == 100) {
            everyByte += ' ';
        }
    }
    const char *elements[] = {"a\nb", "\2", "~^\\", "tab\there", "\r\n\x03\x08"};
    for (int i = 0; i < 5; i++) StringToArray(strings, i, elements[i]);
    // The first 200 characters are codes 1 to 199 with one blank inserted after code 100.
    StringToArray(strings, 5, everyByte.substr(0, 200).c_str());
    std::string file = folder.File("saved.txt");
    // A count of -1 saves from the start index to the end.
    ASSERT_EQ(SaveArray(strings, file.c_str(), 0, -1, 0), 1);
    std::vector<uint8_t> bytes = ReadWholeFile(file);
    std::string saved(bytes.begin(), bytes.end());
    // Line feeds, ~, ^ and the backslash are escaped, character 2 is written as a plain ~, and a
    // tab stays as it is.
    const std::string head = "a\\nb\r\n~\r\n\\~\\^\\\\\r\ntab\there\r\n";
    EXPECT_EQ(saved.substr(0, head.size()), head);

    Owned loaded(ARRAY_STRING);
    EXPECT_EQ(LoadArray(loaded, file.c_str(), 0, 0, 0, 0), 6);
    EXPECT_EQ(Texts(loaded), Texts(strings));

    // Part of an array; counts of 0 write an empty file.
    ASSERT_EQ(SaveArray(strings, file.c_str(), 3, 1, 0), 1);
    EXPECT_EQ(ReadWholeFile(file), std::vector<uint8_t>({'t', 'a', 'b', '\t', 'h', 'e', 'r', 'e', '\r', '\n'}));
    // A count of 0 means no elements here, whereas a limit of 0 in LoadArray means no limit.
    ASSERT_EQ(SaveArray(strings, file.c_str(), 3, 0, 0), 1);
    EXPECT_TRUE(ReadWholeFile(file).empty());
    Owned numbers(ARRAY_FLOAT, 2);
    numbers->cls->setDouble(numbers, 1, 1.5e-7);
    // The count of 5 goes beyond the two elements and is cut to them.
    ASSERT_EQ(SaveArray(numbers, file.c_str(), 0, 5, 0), 1);
    std::vector<uint8_t> text = ReadWholeFile(file);
    EXPECT_EQ(std::string(text.begin(), text.end()), "0\r\n1.5e-07\r\n");

    // A file that cannot be created.
    for (uint32_t flags : {0u, 1u, 2u, 3u}) {
        RecordedReports reports;
        std::string bad = folder.File("no such folder\\x.txt");
        EXPECT_EQ(SaveArray(strings, bad.c_str(), 0, -1, flags), 0);
        std::vector<Report> expected;
        // Saving treats the two flags as independent bits, unlike loading: 3 gives both reports,
        // in this order.
        if (flags & 1) expected.push_back({bad + ": unable to create file", true});
        if (flags & 2) expected.push_back({bad + ": unable to create file", false});
        EXPECT_EQ(reports.All(), expected) << flags;
    }
}

TEST(ArrayTextFiles, FolderListings)
{
    ScratchFolder folder;
    for (const char *name : {"b.dat", "a.dat", "c.txt", "temp.dat"}) folder.Write(name, "x");
    // The folder's name fits the pattern, so leaving it out depends on its being a folder.
    CreateDirectoryA(folder.File("sub.dat").c_str(), nullptr);
    // Wine keeps no temporary attribute; where it sticks, such files are left out.
    SetFileAttributesA(folder.File("temp.dat").c_str(), FILE_ATTRIBUTE_TEMPORARY);
    // Read back to learn whether the attribute was kept; the expected list depends on it.
    bool temporary = GetFileAttributesA(folder.File("temp.dat").c_str()) & FILE_ATTRIBUTE_TEMPORARY;
    std::vector<std::string> expected = {"a.dat", "b.dat"};
    if (!temporary) expected.push_back("temp.dat");
    std::string pattern = folder.File("*.dat");

    // One element is too few for the matches, so the listing has to grow the array.
    Owned names(ARRAY_STRING, 1);
    EXPECT_EQ(DirArray(names, pattern.c_str(), 0), (int32_t)expected.size());
    std::vector<std::string> found = Texts(names);
    // The order in which the system returns names is not part of the check.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, expected);  // no folders

    Owned one(ARRAY_STRING, 1);
    // More files match, but only the one existing element may be filled.
    EXPECT_EQ(DirArray(one, pattern.c_str(), ARRAY_NO_GROW), 1);
    EXPECT_EQ(GetArraySize(one), 1);
    Owned kept(ARRAY_STRING, 5);
    EXPECT_EQ(DirArray(kept, folder.File("*.txt").c_str(), 0), 1);
    // An array larger than the listing is not shrunk to it.
    EXPECT_EQ(GetArraySize(kept), 5);
    // No match counts as an empty listing, not as an error.
    EXPECT_EQ(DirArray(kept, folder.File("*.none").c_str(), 0), 0);
    SetFileAttributesA(folder.File("temp.dat").c_str(), FILE_ATTRIBUTE_NORMAL);
}
