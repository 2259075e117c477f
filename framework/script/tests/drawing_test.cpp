// Drawing, page, text, time, cursor, hot-region and menu statements run as
// snippets on the pages of one task; the text console and antialiased text
// checked against plain GDI drawing of the same text.
#include "page_fixture.h"
#include "script_fixture.h"
#include <string.h>

namespace {

// The variables the snippets store their results in. Names such as PAGE and CURCOLOR, which the
// tables also read, are not declared here.
const char Declarations[] = "N\r\nM\r\nK\r\nA1\r\nA2\r\nA3\r\nA4\r\nA5\r\nF@\r\nS$ 255\r\nT$ 255\r\n";

// Page 1 open in mode 1 at 200 x 100 (scaling off).
struct Drawing : SnippetTask {
    // Page 1 is opened last and so is the current page: snippets that name no page draw on it.
    Drawing() : SnippetTask(Declarations)
    {
        Run("PAGE MODE 1\nPAGE OPEN 2, 200, 100\nPAGE OPEN 1, 200, 100");
    }
    // Page numbers start at 1. The result of FindPage is used unchecked, so the page must be open.
    Page *PageOf(int number) { return FindPage(app.task, number)->page; }
    // Reads one palette index straight from the bitmap's memory. Rows are padded to 4 bytes and
    // stored bottom up: on a page 200 wide and 100 high, y = 0 starts at byte 99 * 200 = 19800.
    uint8_t At(int number, int x, int y)
    {
        // GDI may still hold drawing calls in its batch; without the flush the memory could show
        // the page before them.
        GdiFlush();
        Page *page = PageOf(number);
        uint32_t row = ((uint32_t)page->dibInfo.header.biWidth + 3) & ~3u;
        return page->dibBits[(page->dibInfo.header.biHeight - 1 - y) * row + x];
    }
    // Copies the whole bitmap, row padding included, so that two states of a page can be compared
    // with one ==.
    std::vector<uint8_t> Pixels(int number)
    {
        GdiFlush();
        Page *page = PageOf(number);
        uint32_t size = (((uint32_t)page->dibInfo.header.biWidth + 3) & ~3u) * page->dibInfo.header.biHeight;
        return std::vector<uint8_t>(page->dibBits, page->dibBits + size);
    }
};

}  // namespace

TEST(PageStatements, ErrorsAndPages)
{
    Drawing d;
    // A row is a snippet, a variable and the expected text. With a variable, its value is
    // compared; with nullptr, the report is, and "" stands for no report. The rows share one task,
    // so what a row sets is there for the next: the last row leaves PAGE at 0 and would upset a
    // drawing row after it.
    RunStatementTable(d, {
        {"PAGE XYZ", nullptr, "Interpreter: Unknown command 'PAGE XYZ'"},
        {"PAGE SET 3", nullptr, "Error: 3: page does not exist"},
        {"PAGE SHOW 11", nullptr, "Error: PAGE SHOW: Illegal page number 11"},
        {"PAGE CLOSE -11", nullptr, "Error: PAGE CLOSE: Illegal page number -11"},
        {"PAGE SIZE 5 -> A1, A2", "A1", "0"},
        {"PAGE SIZE 1 -> A1, A2", "A2", "100"},
        {"PAGE SIZE 1, A1", nullptr, "Interpreter: '->' expected"},
        // Closing the current page makes page 1 current.
        {"PAGE OPEN 3, 10, 10\nPAGE CLOSE 3", "PAGE", "1"},
        {"PAGE OPEN 3, 10, 10\nPAGE SET 2\nPAGE CLOSE 3", "PAGE", "2"},
        {"PIC 11, \"NONE.BMP\"", nullptr, "Error: PIC: Illegal page number 11"},
        {"PSAVE 11, \"X.BMP\"", nullptr, "Error: PSAVE: Illegal page number 11"},
        {"PAGE SET 1\nSET PAGE, 0\nPL 1, 1", nullptr, "Error: Illegal active page 0"},
    });
}

TEST(PageStatements, BytesOfMemoryBlocks)
{
    Drawing d;
    // Block 3 keeps its four bytes from row to row. Offset 3 is the last of them, and the read
    // that runs on past it gives 0. Values are cut to a byte: 300 becomes 300 - 256 = 44.
    RunStatementTable(d, {
        {"MAL 3, 4\nPO 3, 0, 1, 2, 3, 4\nPE 3, 3 -> A1, A2", "A1", "4"},
        {"PE 3, 3 -> A1, A2", "A2", "0"},
        {"PO 3, 1, 300\nPE 3, 1 -> A1", "A1", "44"},
        {"PO 3, -1, 9, 8\nPE 3, -1 -> A1, A2", "A2", "8"},
        {"PE 21, 0 -> A1", nullptr, "Error: Illegal memory block number 21"},
    });
}

TEST(DrawStatements, ColoursAndModes)
{
    Drawing d;
    // Components wrap and are not clamped: 300 becomes 44, or 0x2C, and 0x2C0000 is 2883584. A
    // single number keeps its low 24 bits, so -1 becomes 16777215.
    RunStatementTable(d, {
        {"COL 300, 0, 0", "CURCOLOR", "2883584"},
        {"COL 255, 0, 0", "CURCOLOR", "16711680"},
        {"COL 16711680", "CURCOLOR", "16711680"},
        {"COL -1", "CURCOLOR", "16777215"},
    });
    d.Run("COL 255, 0, 0");
    // Three components and one packed number must lead to the same page colour.
    COLORREF named = d.PageOf(1)->colour;
    d.Run("COL 0x00FF0000");
    EXPECT_EQ(d.PageOf(1)->colour, named);

    // An outline in exclusive-or drawn twice leaves the page as it was.
    d.Run("COL 0, 255, 0\nFRE 0, 0, 200, 100, 0\nCOL 0, 0, 255\nFRE 20, 20, 30, 30, 0");
    std::vector<uint8_t> before = d.Pixels(1);
    d.Run("COL 255, 255, 255\nRECT 10, 10, 40, 40, 4");
    // Shows that the first outline drew something; otherwise the comparison after the second one
    // would hold for a statement that does nothing.
    EXPECT_NE(d.Pixels(1), before);
    d.Run("RECT 10, 10, 40, 40, 4");
    EXPECT_EQ(d.Pixels(1), before);

    // The outline excludes its right and bottom edges; LI draws in the colour.
    d.Run("COL 0, 0, 0\nFRE 0, 0, 200, 100, 0\nCOL 255, 0, 0\nRECT 10, 10, 5, 5, 0\nLI 0, 50, 199, 50, 0");
    // The outline at 10, 10 with size 5 covers 10 to 14 in both directions. So (14, 14) is red,
    // (15, 15) lies outside, and (12, 12) shows that the inside is not filled.
    uint8_t red = d.At(1, 10, 10);
    EXPECT_NE(red, d.At(1, 0, 0));
    EXPECT_EQ(d.At(1, 14, 14), red);
    EXPECT_NE(d.At(1, 15, 15), red);
    EXPECT_NE(d.At(1, 12, 12), red);
    EXPECT_EQ(d.At(1, 100, 50), red);
}

TEST(DrawStatements, ScalingFadeAndMessages)
{
    Drawing d;
    // A first pair of 3 and 0 does not stay: its first value reads back as 0, while the fourth is
    // kept. In the EXCHANGE rows, areas of 20 x 20 at (0, 0) and (10, 10) overlap on one page, and
    // 190 + 20 = 210 passes the page width of 200.
    RunStatementTable(d, {
        {"SCALING 3, 0, 1, 2\nSCALING -> A1, A2, A3, A4", "A1", "0"},
        {"SCALING -> A1, A2, A3, A4", "A4", "2"},
        {"SCALING 0, 0, 0, 0\nFAD -> A1, A2, A3, A4, A5", "A1", "4"},
        {"FAD -> A1, A2, A3, A4, A5", "A3", "5"},
        {"FAD -> A1, A2, A3, A4, A5", "A5", "40"},
        {"FAD 1, 2, 3, 4, 5\nFAD -> A1, A2, A3, A4, A5", "A4", "4"},
        {"COPY 2, -5", nullptr, "Error: Source page does not exist"},
        {"COPY 11, 1", nullptr, "Error: COPY: Illegal page number 11"},
        {"COPY 2, 1, 0, 0, 10, 10", nullptr, ""},
        {"EXCHANGE 1, 1, 0, 0, 20, 20, 10, 10", nullptr, "Error: Overlapping exchange-areas"},
        {"EXCHANGE 1, 2, 190, 0, 20, 20", nullptr, "Error: Exchange-area out of bounds"},
        {"EXCHANGE 1, -5, 0, 0, 20, 20", nullptr, "Error: Two existing pages expected"},
        {"XCS 1, 2, 1, 0, 0, 20, 20, 50, 50", nullptr, ""},
        {"SPRITE 2, -6, 1, 0, 0, 10, 10", nullptr, "Error: Source page does not exist"},
        {"SPRITE 2, 1, 1, 0, 0, 10, 10", nullptr, ""},
        {"SPRITE 12, 1, 1, 0, 0, 10, 10", nullptr, "Error: SPRITE: Illegal page number 12"},
        {"SIZE -5 -> A1, A2", "A1", "0"},
        {"SIZE 1 -> A1, A2", "A2", "100"},
        {"TIT 11, \"X\"", nullptr, "Error: Illegal active page 11"},
        {"CENTER 12", nullptr, "Error: CENTER: Illegal page number 12"},
    });
    // With scaling 2, 1, 2, 1 a text 40 pixels wide measures 20.
    d.Run("SCALING 2, 1, 2, 1\nSDIM \"MMMM\" -> A1, A2\nSCALING 0, 0, 0, 0\nSDIM \"MMMM\" -> A3, A4");
    int scaled = d.app.Int("A1"), plain = d.app.Int("A3");
    // Halving rounds up, so a plain width of 41 would measure 21.
    EXPECT_EQ(scaled, (plain + 1) / 2);
}

TEST(DrawStatements, CopiesAndExchangesMovePixels)
{
    Drawing d;
    d.Run("PAGE SET 1\nCOL 255, 0, 0\nFRE 0, 0, 200, 100, 0\nPAGE SET 2\nCOL 0, 0, 255\nFRE 0, 0, 200, 100, 0");
    uint8_t red = d.At(1, 0, 0), blue = d.At(2, 0, 0);
    // The arguments give the corner on page 1, the size, then the corner on page 2. The 10 x 10
    // square at (0, 0) changes places with the one at (50, 50), and (15, 15) on page 1 lies just
    // outside and stays red.
    d.Run("EXCHANGE 1, 2, 0, 0, 10, 10, 50, 50");
    EXPECT_EQ(d.At(1, 5, 5), blue);
    EXPECT_EQ(d.At(2, 55, 55), red);
    EXPECT_EQ(d.At(1, 15, 15), red);
    d.Run("COPY 2, 1, 100, 0, 10, 10, 0, 0");
    EXPECT_EQ(d.At(2, 105, 5), blue);
    EXPECT_EQ(d.At(2, 115, 5), blue);
    // Without coordinates the whole page is copied. Page 1 is still red at (115, 5), since the
    // exchange touched only its top left corner.
    d.Run("COPY 2, 1");
    EXPECT_EQ(d.At(2, 115, 5), red);
}

TEST(CursorStatements, CodesAndSlots)
{
    Drawing d;
    // The two numbers of GE are the first region and the one after the last: 3, 6 reads regions 3
    // to 5. Small letters come back as capitals, and '!' comes back as 'A'.
    RunStatementTable(d, {
        {"DEF 0, \"AI:\"\nGE 1, 0, 3, T$", "T$", "AI:"},
        {"DEF 0, \"a!#,>\"\nGE 1, 0, 5, T$", "T$", "AA#,>"},
        {"DEF 2, 3, \"ABC\"\nGE 2, 3, 6, T$", "T$", "ABC"},
        {"DEF -1, \"C\"\nGE 1, -1, 0, T$", "T$", "C"},
        // A first region below -1 would write before the table.
        {"DEF -2, \"CCCC\"", nullptr, "Error: Illegal hot region -2"},
        {"DEF 11, 0, \"A\"", nullptr, "Error: Illegal active page 11"},
        {"CURSOR 20, \"NONE.CUR\"", nullptr, ""},
        {"XCURSOR 5, 1, 0, 0, 0, 8, 8", nullptr, "Error: Illegal XCURSOR 5"},
        {"XCURSOR 0, 11, 0, 0, 0, 8, 8", nullptr, "Error: XCURSOR: Illegal page number 11"},
    });
    // The table is shifted by one to make room for region -1, so region n stands at index n + 1.
    // Letters count on from A = 10, which makes C 12.
    EXPECT_EQ(d.app.task->pages[0].cursors[0], 12);  // region -1: the cross
    d.Run("GE T$");
    // Without numbers GE reads the current page from region 0, where the second row of the table
    // left its codes.
    EXPECT_EQ(d.Value("T$").substr(0, 5), "AA#,>");
    Task *task = d.app.task;
    HCURSOR arrow = task->cursorTable[DEFAULT_CURSOR];
    // Slot 38 still holds the default arrow here. This gives the check after CURSOR 12 its
    // meaning, since that statement fills this very slot.
    EXPECT_EQ(task->cursorTable[38], arrow);
    // The kernel's own cursors stand in their slots: the open hand (H),
    // the cross-hair (K), the pen (P), the question mark (Q).
    for (int slot : {17, 20, 22, 25, 26, 27}) {
        EXPECT_NE(task->cursorTable[slot], arrow) << slot;
    }
    EXPECT_NE(LoadCursorA(task->resourceModule, MAKEINTRESOURCEA(10)), nullptr);
    d.Run("PAGE SET 1\nCOL 255, 255, 255\nFRE 0, 0, 32, 32, 0\nCURSOR 12, 1, 0, 0, 5, 5");
    // Differing from the arrow is not enough: a cursor that could not be made might leave null in
    // the slot, so that is checked as well.
    EXPECT_NE(task->cursorTable[38], arrow);
    EXPECT_NE(task->cursorTable[38], nullptr);
    EXPECT_EQ(CursorCharacter(38), '%');
}

TEST(CursorStatements, MoveOntoRegionShowsItsCursor)
{
    Drawing d;
    d.Run("HOTB 8, 4, 48, 48, 3\nDEF 3, \"I\"\nHOTR 3 -> A1, A2, A3, A4");
    EXPECT_EQ(d.Value("A1"), "8");
    EXPECT_EQ(d.Value("A2"), "4");
    Task *task = d.app.task;
    HWND window = task->pages[0].window;
    SendMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
    EXPECT_EQ(task->shownCursor, task->cursorTable[18]);
    SendMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(100, 80));
    EXPECT_EQ(task->shownCursor, task->cursorTable[DEFAULT_CURSOR]);
    // KI alone clears the regions, so the width of region 3 reads 0. In the second row HOTL brings
    // back what HOTS had stored before KI removed it.
    RunStatementTable(d, {
        {"KI\nHOTR 3 -> A1, A2, A3, A4", "A3", "0"},
        {"HOTB 100, 60, 16, 16, 4\nHOTS\nKI 4, 5\nHOTL\nHOTR 4 -> A1, A2, A3, A4", "A1", "100"},
    });
}

TEST(MenuStatements, OrderStatesAndErrors)
{
    Drawing d;
    // Menus and items are added out of order on purpose of the checks below, which expect them
    // sorted by number. The state of item 5 is set to 3, read back, and ends at 0, and the refused
    // rows must leave nothing behind.
    RunStatementTable(d, {
        {"MEN 3, \"Three\"\nMEN 1, \"One\"\nMEN 2, \"Two\"", nullptr, ""},
        {"MEN 2, 5, \"Five\"\nMEN 2, 2, \"Two\"\nMEN 2, 9, \"Nine\"", nullptr, ""},
        {"MEN 2, 5, 3 -> A1", "A1", "3"},
        {"MEN 2, 5 -> A1", "A1", "3"},
        {"MEN 2, 5, 0\nMEN 2, 5 -> A1", "A1", "0"},
        // Menu faults are quiet outside strict mode; the statement ends.
        {"MEN 4, 1, \"X\"", nullptr, ""},
        {"MEN 11, \"X\"", nullptr, ""},
        {"MEN 2, 100, \"X\"", nullptr, ""},
        {"MBAR SHOW", nullptr, ""},
        {"MBAR XYZ", nullptr, "Interpreter: Unknown command 'MBAR XYZ'"},
    });
    PageWindow *record = &d.app.task->pages[0];
    // Menu n is kept at index n - 1, so index 3 is menu 4. It was never given a title, and adding
    // an item to it must not create it.
    EXPECT_EQ(record->popups[3], nullptr);
    EXPECT_EQ(GetMenuItemCount(record->popups[1]), 3);
    char title[32];
    const char *const titles[] = {"One", "Two", "Three"};
    for (int i = 0; i < 3; i++) {
        GetMenuStringA(record->menuBar, i, title, sizeof title, MF_BYPOSITION);
        EXPECT_STREQ(title, titles[i]);
    }
    HMENU popup = record->popups[1];
    // An item's command number is 100 times its menu plus the item: menu 2, item 5 is 205. Item
    // 100 was refused; it would have come out as 300, outside the numbers of menu 2.
    const UINT ids[] = {202, 205, 209};
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(GetMenuItemID(popup, i), ids[i]);
    }
    EXPECT_EQ(GetMenuState(popup, 205, MF_BYCOMMAND) & MF_CHECKED, 0u);
    // State 3 is both bits at once: the item is checked and grayed.
    d.Run("MEN 2, 5, 3");
    EXPECT_NE(GetMenuState(popup, 205, MF_BYCOMMAND) & MF_CHECKED, 0u);
    EXPECT_NE(GetMenuState(popup, 205, MF_BYCOMMAND) & MF_GRAYED, 0u);
    // An item without a text becomes a separator, which can still be found by its command number.
    d.Run("MEN 2, 7");
    EXPECT_NE(GetMenuState(popup, 207, MF_BYCOMMAND) & MF_SEPARATOR, 0u);
    EXPECT_TRUE(record->menuShown);
    d.Run("MEN 2\nMBAR HIDE");
    EXPECT_FALSE(record->menuShown);
    // With menu 2 gone, "Three" moves up to position 1.
    GetMenuStringA(record->menuBar, 1, title, sizeof title, MF_BYPOSITION);
    EXPECT_STREQ(title, "Three");
    d.Run("MEN");
    EXPECT_EQ(record->menuBar, nullptr);
}

TEST(MessageStatements, BoxAndMouse)
{
    Drawing d;
    // The answer has to be in place before the statement runs, because the box is answered from
    // it. IDYES is 6, the value expected in A1.
    d.app.reports.answer = IDYES;
    EXPECT_EQ(d.Run("MES \"Mark?\", \"Board\", MB_YESNO + MB_ICONQUESTION -> A1\nMOU 1"),
              std::vector<std::string>{"Mark?"});
    EXPECT_EQ(d.Value("A1"), "6");
    EXPECT_EQ(d.app.task->reportMoves, 1);
    // The count or flag for open boxes must be back at 0 once the box is answered.
    EXPECT_EQ(d.app.task->modal, 0);
}

TEST(TimeStatements, DateTicksAndFlush)
{
    Drawing d;
    SYSTEMTIME now;
    GetLocalTime(&now);
    char date[256];
    GetDateFormatA(LOCALE_USER_DEFAULT, DATE_LONGDATE, &now, nullptr, date, sizeof date);
    d.Run("DATE T$");
    EXPECT_EQ(d.Value("T$"), date);
    d.Run("SET A1, 0\nDATE -> A1, A2, A3");
    EXPECT_EQ(d.app.Int("A1"), now.wYear);
    EXPECT_EQ(d.app.Int("A2"), now.wMonth);
    d.Run("TIC -> A1");
    // TIC counts hundredths of a second, so the milliseconds are divided by 10; the tolerance of
    // 500 is five seconds.
    EXPECT_NEAR((double)(uint32_t)d.app.Int("A1"), GetTickCount() / 10.0, 500.0);
    RunStatementTable(d, {{"TIM 6, 10", nullptr, "Error: 6: Invalid timer event"}});

    // FLU 2048 takes the timer messages and leaves the keys.
    HWND window = d.app.task->pages[0].window;
    // The number 77 tells this posted message from those of the task's own timers, which may
    // arrive at any moment.
    PostMessageA(window, WM_TIMER, 77, 0);
    PostMessageA(window, WM_KEYDOWN, 'A', 0);
    d.Run("FLU 2048");
    // (The task's own timers go on posting theirs.)
    MSG message;
    while (PeekMessageA(&message, window, WM_TIMER, WM_TIMER, PM_REMOVE)) {
        EXPECT_NE(message.wParam, 77u);
    }
    // The key must still be in the queue. It is asked for by its own message range, so other
    // waiting messages do not matter.
    EXPECT_TRUE(PeekMessageA(&message, window, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
}

// Waits in the main file: the wait script takes the events until one of
// its numbers comes; then the waiting script goes on after WA.
TEST(TimeStatements, WaitsInTheMainFile)
{
    struct Case {
        const char *wait;
        std::vector<int32_t> events;  // the last one wakes the script
    };
    // The events before the last must leave the script waiting. A plain WA is woken by a key, or
    // by the right button's release after its press; the left releases around that press do not
    // count. WA -1 goes on at the first event, even a timer.
    const Case cases[] = {
        {"WA 4, 1", {EV_TIMER, EV_MMOVE, EV_KEYDN}},
        {"WA 4, 1", {EV_TIMER, EV_LBUTDN}},
        {"WA", {EV_TIMER, EV_LBUTUP, EV_RBUTDN, EV_LBUTUP, EV_RBUTUP}},
        {"WA", {EV_KEYDN}},
        {"WA -1", {EV_TIMER}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.wait);
        // The wait stands in the branch for EV_INIT, so starting the task already brings the
        // script to it. The events that follow are sent while it is waiting.
        std::string main = Lines({"IF EVENT = EV_INIT", c.wait, "SET AFTER, WAITEVENT", "SET SEEN, EVENT", "END",
                                  "RETURN 0"});
        ScriptRun run(main, "AFTER\r\nSEEN\r\n");
        EXPECT_EQ(run.app.Int("AFTER"), 0);
        for (size_t i = 0; i < c.events.size(); i++) {
            run.app.Event(c.events[i]);
            // AFTER stays 0 until the waking event and then holds that event's number, which shows
            // both that the script went on and why.
            EXPECT_EQ(run.app.Int("AFTER"), i + 1 == c.events.size() ? c.events[i] : 0) << i;
        }
        EXPECT_EQ(run.app.Int("SEEN"), c.events.back());
        // The first box is read only if the check fails, and then there is at least one.
        EXPECT_TRUE(run.app.reports.boxes.empty()) << run.app.reports.boxes[0];
    }
}

// --- The text console ------------------------------------------------------------------

namespace {

// A mode-1 page of its own with the system font, and the same text drawn
// plainly for comparison.
struct ConsolePage {
    TestPage page{1, 300, 120};
    TEXTMETRICA metrics;
    // The metrics come from the page's own device context, so line heights in the tests follow
    // whatever font the system supplies.
    ConsolePage()
    {
        page.page.colour = RGB(255, 255, 255);
        HDC dc = PageGetDC(&page.page);
        GetTextMetricsA(dc, &metrics);
        PageReleaseDC(&page.page, dc);
    }
    // Measures in the same font that the console draws with. The tests build their window widths
    // from this, so that a line breaks at the same character with any font.
    int Width(const char *text)
    {
        HDC dc = PageGetDC(&page.page);
        SIZE size;
        GetTextExtentPoint32A(dc, text, (int)strlen(text), &size);
        PageReleaseDC(&page.page, dc);
        return size.cx;
    }
    // The top of a run on the first line, relative to the window.
    int Top() const { return metrics.tmAscent - metrics.tmDescent + metrics.tmDescent - metrics.tmHeight + 1; }
    std::vector<uint8_t> Pixels()
    {
        GdiFlush();
        Page &p = page.page;
        uint32_t size = (((uint32_t)p.dibInfo.header.biWidth + 3) & ~3u) * p.dibInfo.header.biHeight;
        return std::vector<uint8_t>(p.dibBits, p.dibBits + size);
    }
    // Draws without a background, so pixels outside the letters keep the page's first value and
    // the buffer can be compared byte for byte with a console page.
    void Plain(int x, int y, const char *text)
    {
        HDC dc = PageGetDC(&page.page);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, page.page.colour);
        TextOutA(dc, x, y, text, (int)strlen(text));
        PageReleaseDC(&page.page, dc);
    }
};

}  // namespace

TEST(TextConsole, LinesBreakWhereTheyMust)
{
    ConsolePage a, b;
    int word = a.Width("word");
    // The window takes two words, a space and 2 pixels more, so "wordword" fits on one line and no
    // break forces it out early.
    ASSERT_EQ(ConsoleOpen(&a.page.page, 10, 5, 2 * word + a.Width(" ") + 2, 100), 0);
    // Two short prints stand on one line, drawn only by the final flush.
    ConsolePrint(&a.page.page, "word");
    ConsolePrint(&a.page.page, "word");
    // A pen still at 0 shows that the text is pending; the flush then ends the line and moves the
    // pen down by one line height.
    EXPECT_EQ(a.page.page.console->penY, 0);
    ConsoleFlush(&a.page.page);
    EXPECT_EQ(a.page.page.console->penY, a.metrics.tmHeight);
    // The window starts at y = 5 and Top() adds the run's offset. With ascent 13, descent 3 and
    // height 16 that offset is 13 - 16 + 1 = -2, so the text is drawn at y = 3.
    b.Plain(10, 5 + b.Top(), "wordword");
    EXPECT_EQ(a.Pixels(), b.Pixels());

    // A soft hyphen at the break shows '-'; inside a line it disappears.
    ConsolePage c, e;
    int width = c.Width("abc-") + 1;
    // The case depends on these widths: "abcd" must be too wide, to force the break at the hyphen,
    // and "de" must fit on the second line.
    ASSERT_GT(c.Width("abcd"), width + 1);
    ASSERT_LE(c.Width("de"), width);
    ASSERT_EQ(ConsoleOpen(&c.page.page, 0, 0, width, 100), 0);
    // The literal is split after \x02 because d and e are hexadecimal digits and would otherwise
    // be read as part of the escape.
    ConsolePrint(&c.page.page, "abc\x02" "de\r");
    e.Plain(0, e.Top(), "abc-");
    e.Plain(0, e.Top() + e.metrics.tmHeight, "de");
    EXPECT_EQ(c.Pixels(), e.Pixels());
    ConsolePage f, g;
    ASSERT_EQ(ConsoleOpen(&f.page.page, 0, 0, 280, 100), 0);
    ConsolePrint(&f.page.page, "abc\x02" "def\r");
    g.Plain(0, g.Top(), "abcdef");
    EXPECT_EQ(f.Pixels(), g.Pixels());

    // A word wider than the window is cut at the overflowing character.
    ConsolePage h, k;
    // Three letters and one spare pixel: the fourth M overflows, and with no place to break in the
    // word the rest goes to the next line.
    ASSERT_EQ(ConsoleOpen(&h.page.page, 0, 0, h.Width("MMM") + 1, 100), 0);
    ConsolePrint(&h.page.page, "MMMMM\r");
    k.Plain(0, k.Top(), "MMM");
    k.Plain(0, k.Top() + k.metrics.tmHeight, "MM");
    EXPECT_EQ(h.Pixels(), k.Pixels());
}

TEST(TextConsole, TabsAlignmentAndJustification)
{
    ConsolePage a;
    ASSERT_EQ(ConsoleOpen(&a.page.page, 0, 0, 300, 100), 0);
    const int32_t stops[10] = {100, 200, -1, -1, -1, -1, -1, -1, -1, -1};
    // The fixed stops come first and -1 marks an unused one. From 150 the next is 200; past the
    // last stop multiples of the width 64 count, so 250 goes to 256. A third argument of 2 picks
    // the second stop, and -1 gives no distance.
    ConsoleSetTabs(&a.page.page, 64, stops);
    EXPECT_EQ(150 + ConsoleTabDistance(&a.page.page, 150, 0), 200);
    EXPECT_EQ(250 + ConsoleTabDistance(&a.page.page, 250, 0), 256);
    EXPECT_EQ(50 + ConsoleTabDistance(&a.page.page, 50, 2), 200);
    EXPECT_EQ(ConsoleTabDistance(&a.page.page, 50, -1), 0);

    // A centred line's final flush centres it.
    ConsolePage c, d;
    ASSERT_EQ(ConsoleOpen(&c.page.page, 0, 0, 300, 100), 0);
    ConsolePrintAlignment(&c.page.page, 'C');
    ConsolePrint(&c.page.page, "centre");
    ConsoleFlush(&c.page.page);
    d.Plain((300 - d.Width("centre")) / 2, d.Top(), "centre");
    EXPECT_EQ(c.Pixels(), d.Pixels());

    // Justified: the full line reaches the window's right edge, the
    // paragraph's last line stays left.
    ConsolePage j, l;
    // Half of "dd" is too little for the word, so the line must break before it and the first
    // three words are spread over the window.
    int window = j.Width("aa bb cc") + j.Width("dd") / 2;
    ASSERT_EQ(ConsoleOpen(&j.page.page, 0, 0, window, 100), 0);
    ConsolePrintAlignment(&j.page.page, 'B');
    ConsolePrint(&j.page.page, "aa bb cc dd\r");
    l.Plain(0, l.Top() + l.metrics.tmHeight, "dd");
    GdiFlush();
    // The second line equals the plain text; the first ends near the edge.
    std::vector<uint8_t> got = j.Pixels(), want = l.Pixels();
    uint32_t row = (300 + 3) & ~3u;
    int rightmost = -1;
    for (int y = 0; y < j.metrics.tmHeight; y++) {
        // The search goes two pixels past the window's edge, so that a line running over it is
        // noticed by the upper limit below.
        for (int x = 0; x < window + 2; x++) {
            int top = 120 - 1 - y;
            if (got[top * row + x] != 0) {
                rightmost = x > rightmost ? x : rightmost;
            }
        }
    }
    // A few pixels of slack are left because a letter need not fill its cell up to the right side.
    EXPECT_GE(rightmost, window - 4);
    EXPECT_LT(rightmost, window);
    for (int y = j.metrics.tmHeight; y < 2 * j.metrics.tmHeight; y++) {
        int top = 120 - 1 - y;
        // The second line is compared over whole bitmap rows, so any stretching or shift of "dd"
        // would show.
        EXPECT_TRUE(std::equal(got.begin() + top * row, got.begin() + top * row + row, want.begin() + top * row))
            << y;
    }
}

TEST(TextConsole, LongPrintsGrowThePendingText)
{
    ConsolePage a;
    std::string text(12000, 'x');
    // The two prints must add up in one buffer: 2 * 12000 = 24000 characters. The last five are
    // read back to see that the text survived the growth.
    ConsolePrint(&a.page.page, text.c_str());  // no window: nothing is drawn
    ConsolePrint(&a.page.page, text.c_str());
    EXPECT_GE(a.page.page.console->pendingLength, 24000);
    EXPECT_EQ(std::string(a.page.page.console->pending + a.page.page.console->pendingLength - 5, 5), "xxxxx");
}

TEST(PrintStatements, OptionsAndHitValues)
{
    Drawing d;
    // The item list of ?A begins after a comma, which is why the form without the last comma is
    // refused. Array 1 is made with size 3, so index 7 is out of range.
    RunStatementTable(d, {
        {"?X", nullptr, "Interpreter: Unknown command '?X'"},
        {"?5", nullptr, ""},
        {"TA 40", nullptr, "EvalExpression: Expression missing"},
        {"?A 25, 1,", nullptr, "Error: Invalid array: 25"},
        {"ARRAY S 1, 3\n?A 1, 7,", nullptr, "Error: Array 1: Illegal index 7"},
        {"?A 1, 0", nullptr, "Interpreter: ',' expected"},
    });
    Page *page = d.PageOf(1);
    d.Run("TA 40, 100, 200");
    int32_t stops[10];
    ConsoleTabStops(page, stops, 10);
    EXPECT_EQ(ConsoleTabWidth(page), 40);
    // With a width given, the first stop is 0 and the listed ones follow from index 1. With the
    // width left out, as in "TA , 7, 8", they start at index 0 and the width stays 40.
    EXPECT_EQ(stops[0], 0);
    EXPECT_EQ(stops[1], 100);
    EXPECT_EQ(stops[2], 200);
    d.Run("TA , 7, 8");
    ConsoleTabStops(page, stops, 10);
    EXPECT_EQ(ConsoleTabWidth(page), 40);
    EXPECT_EQ(stops[0], 7);
    d.Run("TA");
    ConsoleTabStops(page, stops, 10);
    EXPECT_EQ(stops[0], -1);

    // Text printed with hit value 7 answers 7 on its line box; text after
    // the value went back to -1 answers nothing.
    d.Run("TE 0, 0, 200, 100\n?H 7, \"click me\"\n?\n? \"plain\"\n?");
    PageWindow *record = FindPage(d.app.task, 1);
    // Two finished lines moved the pen down, so half of it is one line. The hot-region checks use
    // the middle of each line.
    int lineHeight = page->console->penY / 2;
    EXPECT_EQ(GetHot(record->hot, 2, lineHeight / 2), 7);
    EXPECT_NE(GetHot(record->hot, 2, lineHeight + lineHeight / 2), 7);
    // A hit value given together with items holds for those items only; given alone, as in ?H 3,
    // it stays for the prints that follow.
    EXPECT_EQ(ConsoleHotValue(page), -1);
    d.Run("?H 3\n? \"x\"");
    EXPECT_EQ(ConsoleHotValue(page), 3);
    // ?C with items returns to the previous alignment; ?C alone stays.
    d.Run("?C \"mid\"");
    EXPECT_EQ(ConsoleAlignment(page), 'L');
    d.Run("?C");
    EXPECT_EQ(ConsoleAlignment(page), 'C');
}

// --- Antialiased text and packed pictures -----------------------------------------------------

TEST(AntialiasedText, PlainWithoutMixMapAndShadows)
{
    ConsolePage a, b;
    // Without a colour-mix map the text is drawn plainly, shadows at half
    // their offsets.
    ShadowEntry shadow = {2, 2, 0x000000, nullptr};
    // PALETTEINDEX names the palette entry directly, so both pages get the same pixel values
    // without any colour matching.
    a.page.page.colour = PALETTEINDEX(200);
    b.page.page.colour = PALETTEINDEX(200);
    HDC dc = PageGetDC(&a.page.page);
    PageFill(&a.page.page, PALETTEINDEX(255));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, PALETTEINDEX(200));
    // The shadow's offset of 2, 2 is halved to 1, 1, so the plain page draws it at (11, 11). It
    // goes down before the text, which must cover it where the two meet.
    EXPECT_EQ(AntialiasedTextOut(dc, 10, 10, "Shadow", 6, &shadow, a.page.page.paletteSlot, 2.0), 1);
    PageReleaseDC(&a.page.page, dc);
    dc = PageGetDC(&b.page.page);
    PageFill(&b.page.page, PALETTEINDEX(255));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    TextOutA(dc, 11, 11, "Shadow", 6);
    SetTextColor(dc, PALETTEINDEX(200));
    TextOutA(dc, 10, 10, "Shadow", 6);
    PageReleaseDC(&b.page.page, dc);
    EXPECT_EQ(a.Pixels(), b.Pixels());
}

TEST(AntialiasedText, DoubledFontComesOutAtPlainSize)
{
    ConsolePage a, b;
    // The map belongs to the palette slot and not to the page, so it has to be freed at the end;
    // pages using the slot later would otherwise find it.
    MixMapBuild(a.page.page.paletteSlot);
    ASSERT_NE(PaletteSlotAt(a.page.page.paletteSlot)->mixMap, nullptr);
    // Finds the smallest box around the nonzero pixels. It starts inside out, so a blank page
    // keeps right = -1, which the check on the plain text then catches.
    auto Extent = [](ConsolePage &p) {
        std::vector<uint8_t> pixels = p.Pixels();
        uint32_t row = (300 + 3) & ~3u;
        RECT box = {1000, 1000, -1, -1};
        for (int y = 0; y < 120; y++) {
            for (int x = 0; x < 300; x++) {
                if (pixels[(119 - y) * row + x] != 0) {
                    box.left = x < box.left ? x : box.left;
                    box.right = x > box.right ? x : box.right;
                    box.top = y < box.top ? y : box.top;
                    box.bottom = y > box.bottom ? y : box.bottom;
                }
            }
        }
        return box;
    };
    for (ConsolePage *p : {&a, &b}) {
        HDC dc = PageGetDC(&p->page.page);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, PALETTEINDEX(255));
        if (p == &a) {
            AntialiasedTextOut(dc, 20, 20, "Wide text", 9, nullptr, a.page.page.paletteSlot, 2.0);
        } else {
            TextOutA(dc, 20, 20, "Wide text", 9);
        }
        PageReleaseDC(&p->page.page, dc);
    }
    RECT smooth = Extent(a), plain = Extent(b);
    ASSERT_GE(plain.right, 0);
    // Smoothing may add or drop faint pixels at the edges, so the position and size are compared
    // with a margin and not the pixels themselves.
    EXPECT_NEAR(smooth.left, plain.left, 3);
    EXPECT_NEAR(smooth.right - smooth.left, plain.right - plain.left, 6);
    EXPECT_NEAR(smooth.bottom - smooth.top, plain.bottom - plain.top, 4);
    MixMapFree(a.page.page.paletteSlot);
}

TEST(PackedDibs, CreatedPictureLayout)
{
    PackedDib picture = {};
    LOGPALETTE *colours = TestPalette();
    PackedDibCreate(&picture, 3, 2, colours);
    // The palette still belongs to the caller after the call and is freed here.
    Free(colours);
    // A row of 3 pixels is padded to 4 bytes, and two rows make 8.
    EXPECT_EQ(picture.info->biSizeImage, 8u);
    // The pixels follow the 14-byte file header, the 40-byte info header and 256 colours of 4
    // bytes: 14 + 40 + 1024 = 1078. The file size adds the 8 bytes of pixels.
    EXPECT_EQ((uint8_t *)picture.pixels - picture.image, 1078);
    EXPECT_EQ(((BITMAPFILEHEADER *)picture.image)->bfSize, 1078u + 8);
    EXPECT_EQ(picture.height, 2);
    DibFree(&picture);
    // Freeing must also clear the pointer, so that the structure no longer refers to the released
    // memory.
    EXPECT_EQ(picture.image, nullptr);
}
