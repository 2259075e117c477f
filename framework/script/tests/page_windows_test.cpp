// Page windows of a task: finding pages, scaling, text placement, pictures
// with their hot maps, the task palette on a palette display, and the dissolve.
#include "page_fixture.h"
#include "script_fixture.h"

namespace {

struct Window {
    Window() : app({})
    {
        app.Start();
        task = app.task;
    }
    ScriptApp app;
    Task *task = nullptr;
};

}  // namespace

TEST(PageWindows, FindPageByNumber)
{
    Window w;
    ASSERT_NE(w.task, nullptr);
    TesselSetVal(w.task, "PAGE", 3);
    EXPECT_EQ(FindPage(w.task, 0), &w.task->pages[2]);
    EXPECT_EQ(FindPage(w.task, 0)->number, 3);
    EXPECT_EQ(FindPage(w.task, -10)->number, -10);
    EXPECT_EQ(FindPage(w.task, 11), nullptr);
    EXPECT_EQ(FindPage(w.task, -11), nullptr);
    TesselSetVal(w.task, "PAGE", 0);
    EXPECT_EQ(FindPage(w.task, 0), nullptr);
    // Pages with windows carry the tag, the record and a hot-region object.
    PageWindow *record = FindPage(w.task, 2);
    EXPECT_EQ(PageOfWindow(record->window), record);
    EXPECT_NE(record->hot, nullptr);
    EXPECT_EQ(FindPage(w.task, -2)->hot, nullptr);
    EXPECT_EQ(record->cursors[0], DEFAULT_CURSOR);
    EXPECT_EQ(record->cursors[256], DEFAULT_CURSOR);
    char caption[32];
    GetWindowTextA(record->window, caption, sizeof caption);
    EXPECT_STREQ(caption, "window.2");
    EXPECT_TRUE(IsPage(record->page));
}

TEST(PageWindows, ScalingBetweenScriptAndPage)
{
    Window w;
    struct Case {
        int32_t scaling[4];
        int32_t scriptX, scriptY, pageX, pageY;  // script to page
        int32_t backX, backY;                    // page to script of the page values
    };
    const Case cases[] = {
        {{640, 800, 480, 600}, 400, 300, 320, 240, 400, 300},
        {{0, 0, 0, 0}, 400, 300, 400, 300, 400, 300},
        {{1, 2, 1, 2}, -3, 7, -1, 4, -2, 8},
        // A zero denominator switches its axis off.
        {{5, 0, 1, 2}, 10, 10, 10, 5, 10, 10},
        {{-1, -1, 1, 1}, INT32_MIN, 9, INT32_MIN, 9, INT32_MIN, 9},
    };
    for (const Case &c : cases) {
        memcpy(w.task->scaling, c.scaling, sizeof c.scaling);
        int32_t x = c.scriptX, y = c.scriptY;
        ScaleToPage(w.task, &x, &y);
        EXPECT_EQ(x, c.pageX) << c.scaling[0] << " " << c.scaling[1];
        EXPECT_EQ(y, c.pageY);
        ScaleToScript(w.task, &x, &y);
        EXPECT_EQ(x, c.backX);
        EXPECT_EQ(y, c.backY);
    }
}

TEST(PageWindows, TextAlignment)
{
    struct Case {
        int x, textWidth, areaWidth, mode, expected;
    };
    const Case cases[] = {
        {-1, 100, 640, 1, 270}, {600, 100, 640, 2, 500}, {-40, 100, 640, 2, 500}, {50, 100, 640, 1, 0},
        {-7, 100, 640, 1, -57}, {33, 100, 640, 0, 33},   {33, 100, 640, 3, 100},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(TextAlignX(c.x, c.textWidth, c.areaWidth, c.mode), c.expected)
            << c.x << " " << c.mode;
    }
}

// "PICS\ROOM.BMP" and "PICS\ROOM" both read "PICS\ROOM.hot"; closing the
// page discards the map and the next picture brings its own.
TEST(PageWindows, PicturesBringTheirHotMaps)
{
    Window w;
    std::string pics = w.app.Folder() + "PICS\\";
    CreateDirectoryA(pics.c_str(), nullptr);
    std::string python = "/usr/bin/python3 " + HostPath(ThisProgramFolder() + "page_pictures.py");
    std::string output;
    ASSERT_EQ(RunHostCommand(python + " picture " + HostPath(pics + "ROOM.BMP") + " 200 60 && cp " +
                                 HostPath(pics + "ROOM.BMP") + " " + HostPath(pics + "ROOM") + " && " + python +
                                 " regions " + HostPath(pics + "ROOM.hot") + " 200 60 3 4",
                             &output),
              0)
        << output;

    for (const char *name : {"PICS\\ROOM.BMP", "PICS\\ROOM"}) {
        SCOPED_TRACE(name);
        PageWindow *record = FindPage(w.task, 2);
        LoadPagePicture(record, name, nullptr, true);
        ASSERT_EQ(PageWidth(record->page), 200);
        EXPECT_EQ(PageHot(record, 5, 5), 3);
        EXPECT_EQ(PageHot(record, 199, 59), 4);
        RECT client;  // sized to the picture
        GetClientRect(record->window, &client);
        EXPECT_EQ(client.right, 200);
        EXPECT_EQ(client.bottom, 60);
        ClosePageWindow(record);
        EXPECT_EQ(record->page->bitmap, nullptr);
        EXPECT_EQ(PageHot(record, 5, 5), -1);
        OpenPage(record, 200, 60, TestPalette());
        EXPECT_EQ(PageHot(record, 5, 5), -1);
        EXPECT_EQ(w.app.Int("PAGE"), 2);
        ClosePageWindow(record);
    }
    // Without its hot map a picture leaves the regions empty.
    PageWindow *record = FindPage(w.task, 3);
    LoadPagePicture(record, "PICS\\ROOM.BMP", nullptr, false);
    EXPECT_EQ(PageHot(record, 5, 5), -1);
}

namespace {

int WINAPI PaletteDeviceCaps(HDC dc, int index) { return index == RASTERCAPS ? RC_PALETTE : GetDeviceCaps(dc, index); }

PaletteDisplay PlayedPaletteDisplay()
{
    return {PaletteDeviceCaps, GetSystemPaletteEntries, GetSystemPaletteUse, SetSystemPaletteUse, GetSysColor,
            SetSysColors};
}

}  // namespace

// The display here has no palette: the engine asks at the time of use, so
// a played palette display shows its decisions.
TEST(PageWindows, Page1PaletteBecomesTheTaskPaletteOnAPaletteDisplay)
{
    Window w;
    PageWindow *main = FindPage(w.task, 1);
    OpenPage(main, 20, 10, TestPalette());
    EXPECT_EQ(w.task->palette, nullptr);

    PaletteDisplay played = PlayedPaletteDisplay();
    SetPaletteDisplay(&played);
    LOGPALETTE *other = TestPalette();
    other->palPalEntry[5].peBlue = 1;
    OpenPage(main, 20, 10, other);
    EXPECT_EQ(w.task->palette, main->page->palette);
    EXPECT_EQ(main->contentsVisible, 1);
    // Another page's palette does not change the task's.
    OpenPage(FindPage(w.task, 2), 20, 10, TestPalette());
    EXPECT_EQ(w.task->palette, main->page->palette);
    SetPaletteDisplay(nullptr);
}

namespace {

// A clock that moves only when the dissolve waits (or by `stepCost` per reading).
DWORD FakeTime;
DWORD StepCost;
std::vector<DWORD> Waits;
DWORD FakeNow()
{
    FakeTime += StepCost;
    return FakeTime;
}
void FakeWait(DWORD milliseconds)
{
    Waits.push_back(milliseconds);
    FakeTime += milliseconds;
}

}  // namespace

TEST(PageWindows, DissolveTakesItsStepsOnTheClock)
{
    Window w;
    PageWindow *main = FindPage(w.task, 1);
    OpenPage(main, 100, 60, TestPalette());
    DissolveClock saved = Dissolve;
    Dissolve = {FakeNow, FakeWait};

    // The default: 25 steps of 40 ms, each waiting the whole step.
    Waits.clear();
    StepCost = 0;
    DissolvePage(main);
    EXPECT_EQ(Waits, std::vector<DWORD>(25, 40));

    // Steps that take 100 ms overrun by 60 each: past one and a half times
    // the planned 1000 ms after the ninth, the rest are skipped.
    Waits.clear();
    StepCost = 100;
    FakeTime = 0;
    DissolvePage(main);
    EXPECT_TRUE(Waits.empty());
    EXPECT_EQ(FakeTime, 9u * 2 * 100);  // two readings a step

    Dissolve = saved;
}
