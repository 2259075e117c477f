// EDIT: the edit field's text to and from arrays, blocks and variables,
// its modified flag, and its image frozen into the page.
#include "page_fixture.h"
#include "script_fixture.h"

// Each line declares one script variable; a number after a string name is its room. C3$ holds
// three characters, so line "three" stored in it later reads back as "thr".
static const char Declarations[] = "N\r\nM\r\nS$ 255\r\nC3$ 3\r\n";

static std::string FieldText(Task *task)
{
    // Cleared beforehand, so a failed call yields an empty string. Text beyond 1023 characters
    // would be cut.
    char text[1024] = "";
    GetWindowTextA(task->editField, text, sizeof text);
    return text;
}

static void PumpMessages()
{
    MSG msg;
    // Runs until the thread's queue is empty. The null window takes messages for any window of
    // this thread, which is how posted keystrokes reach the field.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

static void FillStrings(Task *task, int slot, int count)
{
    // The slot's old array is released before its pointer is overwritten. Element i then holds "e"
    // and its index, so the field's text tells which elements were taken.
    DeleteArray(task->arrays[slot]);
    task->arrays[slot] = CreateArray(ARRAY_STRING, count);
    for (int i = 0; i < count; i++) {
        StringToArray(task->arrays[slot], (uint32_t)i, ("e" + std::to_string(i)).c_str());
    }
}

static std::vector<std::string> Strings(Array *array)
{
    std::vector<std::string> out;
    for (int32_t i = 0; i < GetArraySize(array); i++) {
        // Cleared for each element, so one that is left unwritten shows as empty and not as its
        // predecessor's text.
        char text[256] = "";
        ArrayToString(array, (uint32_t)i, text, sizeof text);
        out.push_back(text);
    }
    return out;
}

TEST(EditField, WithoutAFieldNothingHappens)
{
    SnippetTask task(Declarations);
    // A row holds a script, the variable to look at afterwards and its expected text; with a null
    // name the last column is the expected report, empty for none. N starts at 5 and S$ at "x" so
    // that the 0 and the empty text must come from EDIT itself.
    RunStatementTable(task, {
        {"SET N, 5\nEDIT AG 1, 0 -> N", "N", "0"},
        {"SET N, 5\nEDIT BG 1 -> N", "N", "0"},
        {"SET S$, \"x\"\nEDIT L S$, 0", "S$", ""},
        {"EDIT AG 25, 0", nullptr, ""},
        {"EDIT BS 30, 0", nullptr, ""},
        {"EDIT S\nEDIT H\nEDIT CLE\nEDIT D\nEDIT E\nEDIT CO\nEDIT CH 1\nEDIT CLOSE", nullptr, ""},
        {"EDIT XYZ", nullptr, "Interpreter: Unknown command 'EDIT XYZ'"},
    });
    EXPECT_EQ(task.app.task->editField, nullptr);
    // EDIT OPEN needs the page that PAGE names, and 12 is not a legal one.
    TesselSetVal(task.app.task, "PAGE", 12);
    EXPECT_EQ(task.Run("EDIT OPEN 0, 0, 50, 20"), std::vector<std::string>{"Error: Illegal active page 12"});
}

TEST(EditField, TextsThroughArraysBlocksAndVariables)
{
    SnippetTask task(Declarations);
    Task *t = task.app.task;
    // The page has to be open first, because its window becomes the field's parent.
    OpenPage(FindPage(t, 1), 200, 100, TestPalette());
    ASSERT_EQ(task.Run("EDIT OPEN 10, 10, 150, 60"), std::vector<std::string>());
    ASSERT_NE(t->editField, nullptr);
    EXPECT_EQ(GetParent(t->editField), FindPage(t, 1)->window);
    // A new field starts hidden and appears only through EDIT SHOW. Without a fifth argument it
    // gets a vertical scroll bar; the next test passes 1 and gets none.
    EXPECT_FALSE(IsWindowVisible(t->editField));
    LONG style = GetWindowLongA(t->editField, GWL_STYLE);
    EXPECT_TRUE(style & ES_MULTILINE);
    EXPECT_TRUE(style & WS_VSCROLL);

    FillStrings(t, 1, 10);
    // Elements past the array's end are not taken.
    ASSERT_EQ(task.Run("EDIT AS 1, 8, 5"), std::vector<std::string>());
    // The array has ten elements, so five from index 8 leaves e8 and e9. Every element is followed
    // by a line break, the last one included.
    EXPECT_EQ(FieldText(t), "e8\r\ne9\r\n");
    // A fourth argument of 1 puts a space after each element in place of the line break.
    ASSERT_EQ(task.Run("EDIT AS 1, 0, 3, 1"), std::vector<std::string>());
    EXPECT_EQ(FieldText(t), "e0 e1 e2 ");
    ASSERT_EQ(task.Run("EDIT AS 1, 0, 0"), std::vector<std::string>());
    EXPECT_EQ(FieldText(t), "");
    ASSERT_EQ(task.Run("EDIT AS 2, 0, 3"), std::vector<std::string>());  // an empty slot
    EXPECT_EQ(FieldText(t), "");

    // Three lines into an array from index 2.
    SetWindowTextA(t->editField, "one\r\ntwo\r\nthree");
    // Slot 3 starts with only e0, so storing three lines from index 2 must lengthen the array to
    // five elements. Index 1, which nothing wrote, reads as empty.
    FillStrings(t, 3, 1);
    // AG returns the number of lines stored, or -1 when the slot holds no array. EDIT L counts
    // lines from 0, so 1 is "two", and a line past the end clears the variable.
    RunStatementTable(task, {
        {"EDIT AG 3, 2 -> N", "N", "3"},
        {"SET N, 0\nEDIT AG 4, 0 -> N", "N", "-1"},
        {"EDIT L S$, 1", "S$", "two"},
        {"EDIT L C3$, 2", "C3$", "thr"},
        {"SET S$, \"x\"\nEDIT L S$, 7", "S$", ""},
        {"EDIT AG 21, 0", nullptr, "Error: Invalid array: 21"},
        {"EDIT BG -1", nullptr, "Error: Illegal memory block number -1"},
    });
    EXPECT_EQ(Strings(t->arrays[3]), (std::vector<std::string>{"e0", "", "one", "two", "three"}));

    // The whole text into a block and back.
    RunStatementTable(task, {
        {"EDIT BG 4 -> N", "N", "15"},
        {"EDIT CLE", nullptr, ""},
        {"EDIT BS 4, 0", nullptr, ""},
    });
    // 3 + 2 + 3 + 2 + 5: both line breaks count as two characters, and a closing zero is not
    // counted.
    EXPECT_EQ(t->memory[4].length, 15u);
    // Reading the data as a C string relies on a zero byte after the 15 counted ones.
    EXPECT_EQ(std::string((char *)t->memory[4].data), "one\r\ntwo\r\nthree");
    EXPECT_EQ(FieldText(t), "one\r\ntwo\r\nthree");
    // Offset 5 skips "one" and its line break; length 3 then takes "two".
    RunStatementTable(task, {
        {"EDIT BS 4, 5, 3", nullptr, ""},
    });
    EXPECT_EQ(FieldText(t), "two");
    // From offset 10 only five characters remain, so a length of 100 is cut to "three".
    RunStatementTable(task, {
        {"EDIT BS 4, 10, 100", nullptr, ""},
    });
    EXPECT_EQ(FieldText(t), "three");
    // Offset 15 equals the block's length, which leaves nothing to take and empties the field.
    RunStatementTable(task, {
        {"EDIT BS 4, 15", nullptr, ""},
    });
    EXPECT_EQ(FieldText(t), "");

    // The modified flag: typed characters set it, new text clears it.
    RunStatementTable(task, {{"SET N, 5\nEDIT CH -> N", "N", "0"}});
    // Posted characters wait in the queue, so the text is unchanged until PumpMessages dispatches
    // them.
    PostMessageA(t->editField, WM_CHAR, 'a', 1);
    PostMessageA(t->editField, WM_CHAR, 'b', 1);
    PumpMessages();
    EXPECT_EQ(FieldText(t), "ab");
    // Typing left the flag at 1, loading an array element resets it to 0, and EDIT CH 1 sets it by
    // hand.
    RunStatementTable(task, {
        {"EDIT CH -> N", "N", "1"},
        {"EDIT AS 1, 0, 1\nEDIT CH -> N", "N", "0"},
        {"EDIT CH 1\nEDIT CH -> N", "N", "1"},
    });

    ASSERT_EQ(task.Run("EDIT D"), std::vector<std::string>());
    EXPECT_FALSE(IsWindowEnabled(t->editField));
    ASSERT_EQ(task.Run("EDIT E"), std::vector<std::string>());
    EXPECT_TRUE(IsWindowEnabled(t->editField));

    // EDIT CLOSE clears the task's handle, so a copy is needed to ask whether the window itself is
    // gone.
    HWND edit = t->editField;
    ASSERT_EQ(task.Run("EDIT CLOSE"), std::vector<std::string>());
    EXPECT_EQ(t->editField, nullptr);
    EXPECT_EQ(t->editFont, nullptr);
    EXPECT_FALSE(IsWindow(edit));
}

TEST(EditField, ShownMovedAndFrozenIntoThePage)
{
    SnippetTask task(Declarations);
    Task *t = task.app.task;
    PageWindow *record = FindPage(t, 1);
    // The mode is set before the page opens, so that it opens with pixels that can be read through
    // dibBits.
    PageSetMode(record->page, 1);
    OpenPage(record, 200, 100, TestPalette());
    ASSERT_NE(record->page->dibBits, nullptr);
    // A child window counts as visible only while its parents are, so the page window must be
    // shown too.
    ShowPageWindow(record, -1, 0, -1, 0);
    PageClearBlack(record->page);
    const int32_t scaling[4] = {1, 2, 1, 2};
    // Script coordinates are halved on both axes: 20, 20, 100, 60 becomes 10, 10, 50, 30.
    memcpy(t->scaling, scaling, sizeof scaling);
    ASSERT_EQ(task.Run("EDIT OPEN 20, 20, 100, 60, 1"), std::vector<std::string>());
    EXPECT_FALSE(GetWindowLongA(t->editField, GWL_STYLE) & WS_VSCROLL);
    // Where the field stands in its page window: left, top, width, height.
    auto place = [&] {
        RECT rect;
        GetWindowRect(t->editField, &rect);
        // GetWindowRect answers in screen coordinates; the rectangle's two corners are converted
        // as two points into the page window's own.
        MapWindowPoints(nullptr, record->window, (POINT *)&rect, 2);
        return std::vector<LONG>{rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
    };
    EXPECT_EQ(place(), (std::vector<LONG>{10, 10, 50, 30}));

    // Hidden: CO does nothing.
    ASSERT_EQ(task.Run("EDIT CO"), std::vector<std::string>());
    EXPECT_EQ(record->page->dibBits[0], 0);

    // SHOW with four numbers also moves and resizes the field, while -1 below leaves its place
    // alone.
    ASSERT_EQ(task.Run("EDIT SHOW 40, 40, 200, 100"), std::vector<std::string>());
    EXPECT_TRUE(IsWindowVisible(t->editField));
    EXPECT_EQ(t->editShown, 1);
    EXPECT_EQ(place(), (std::vector<LONG>{20, 20, 100, 50}));
    ASSERT_EQ(task.Run("EDIT SHOW -1, 0"), std::vector<std::string>());
    EXPECT_EQ(place(), (std::vector<LONG>{20, 20, 100, 50}));

    // The field's white face lands in the page; outside it stays black.
    ASSERT_EQ(task.Run("EDIT CO"), std::vector<std::string>());
    // CO hides the field after drawing it into the page but does not close it.
    EXPECT_FALSE(IsWindowVisible(t->editField));
    EXPECT_EQ(t->editShown, 0);
    ASSERT_NE(t->editField, nullptr);
    // GDI may hold drawing back in a batch, so it is flushed before the pixels are read directly.
    GdiFlush();
    int height = PageHeight(record->page);
    auto at = [&](int x, int y) {
        // Rows of an 8-bit DIB are padded to a multiple of four bytes. A positive header height
        // means the bottom row comes first: y 45 of 100 is row 54.
        int stride = (PageWidth(record->page) + 3) & ~3;
        int row = record->page->dibInfo.header.biHeight > 0 ? height - 1 - y : y;
        return record->page->dibBits[row * stride + x];
    };
    // The field covers x 20 to 119 and y 20 to 69, so this point lies inside it and the next two
    // outside.
    EXPECT_EQ(at(70, 45), 255);
    EXPECT_EQ(at(5, 5), 0);
    EXPECT_EQ(at(150, 90), 0);

    ASSERT_EQ(task.Run("EDIT SHOW\nEDIT HIDE"), std::vector<std::string>());
    EXPECT_FALSE(IsWindowVisible(t->editField));
    EXPECT_EQ(t->editShown, 0);
}
