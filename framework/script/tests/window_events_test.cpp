// The window procedure in process: real messages to a task's page windows
// become events; the scripts record what they saw.
#include "page_fixture.h"
#include "script_fixture.h"

namespace {

const char *const Main =
    "SET RUNS, RUNS + 1\r\n"
    "SET LASTEV, EVENT\r\n"
    "SET LASTB, BUTTON\r\n"
    "SET LASTHOT, HOT\r\n"
    "SET LASTKEY, KEY\r\n"
    "SET LASTX, MOUSE_X\r\n"
    "SET LASTY, MOUSE_Y\r\n"
    "SET LASTOLD, OLDHOT\r\n"
    "SET LASTTIMER, TIMER\r\n"
    "IF EVENT = EV_CLOSE\r\n"
    "  RETURN CLOSEANSWER\r\n"
    "END\r\n"
    "RETURN 0\r\n";

const char *const Declarations = "RUNS\r\nLASTEV\r\nLASTB\r\nLASTHOT\r\nLASTKEY\r\nLASTX\r\nLASTY\r\nLASTOLD\r\n"
                                 "LASTTIMER\r\nCLOSEANSWER\r\n";

struct Events {
    Events() : app({{"PAR\\MAIN.PAR", Main}, {"DATA\\VAR.INF", Declarations}})
    {
        app.Start();
        task = app.task;
    }
    HWND Window(int page) { return task->pages[page - 1].window; }
    int32_t Runs() { return app.Int("RUNS"); }
    // Runs script lines as a file of their own; answers the first report.
    std::string Run(const char *lines)
    {
        app.reports.boxes.clear();
        FILE *file = fopen("LINES.PAR", "wb");
        fputs(lines, file);
        fclose(file);
        if (Par *par = TesselLoadPar(task, "LINES.PAR", 0)) {
            TesselInterpreter(par, 1);
            TesselFreePar(par);
        }
        return app.reports.boxes.empty() ? "" : app.reports.boxes[0].substr(0, app.reports.boxes[0].find(" in "));
    }
    bool QuitPosted()
    {
        MSG message;
        return PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != 0;
    }
    ScriptApp app;
    Task *task = nullptr;
};

void PressKeys(std::initializer_list<int> keys)
{
    BYTE state[256] = {};
    for (int key : keys) {
        state[key] = 0x80;
    }
    SetKeyboardState(state);
}

}  // namespace

// Page 2 holds a picture whose hot map is region 3 on the left half and
// region 4 on the right.
TEST(WindowEvents, ButtonsAndMovesOverHotRegions)
{
    Events e;
    std::string pics = e.app.Folder() + "PICS\\";
    CreateDirectoryA(pics.c_str(), nullptr);
    std::string python = "/usr/bin/python3 " + HostPath(ThisProgramFolder() + "page_pictures.py");
    std::string output;
    ASSERT_EQ(RunHostCommand(python + " picture " + HostPath(pics + "ROOM.BMP") + " 40 20 && " + python +
                                 " regions " + HostPath(pics + "ROOM.hot") + " 40 20 3 4",
                             &output),
              0)
        << output;
    LoadPagePicture(FindPage(e.task, 2), "PICS\\ROOM.BMP", nullptr, true);
    HWND window = e.Window(2);

    // Pressed on region 3, released on region 4: no button.
    SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(e.app.Int("LASTEV"), EV_LBUTDN);
    EXPECT_EQ(e.app.Int("LASTHOT"), 3);
    SendMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(35, 5));
    EXPECT_EQ(e.app.Int("LASTEV"), EV_LBUTUP);
    EXPECT_EQ(e.app.Int("LASTHOT"), 4);
    EXPECT_EQ(e.app.Int("LASTB"), 0);
    // Pressed and released on one region: the button's number.
    SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(8, 9));
    EXPECT_EQ(e.app.Int("LASTB"), 1);
    SendMessageA(window, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(30, 5));
    SendMessageA(window, WM_RBUTTONUP, 0, MAKELPARAM(31, 6));
    EXPECT_EQ(e.app.Int("LASTB"), 2);
    EXPECT_EQ(e.app.Int("LASTX"), 31);

    // Into region 3: EV_MMOVE with the old region; inside it: no script.
    SendMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));
    EXPECT_EQ(e.app.Int("LASTEV"), EV_MMOVE);
    EXPECT_EQ(e.app.Int("LASTHOT"), 3);
    EXPECT_EQ(e.app.Int("LASTOLD"), 0);  // OLDHOT before any move into a region
    EXPECT_EQ(e.app.Int("OLDHOT"), 3);
    int32_t runs = e.Runs();
    SendMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(4, 4));
    EXPECT_EQ(e.Runs(), runs);
    SendMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(35, 4));
    EXPECT_EQ(e.app.Int("LASTOLD"), 3);
    EXPECT_EQ(e.app.Int("LASTHOT"), 4);
    // The report-every-move flag makes moves inside a region events too.
    e.task->reportMoves = 1;
    SendMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(36, 4));
    EXPECT_EQ(e.Runs(), runs + 2);
}

TEST(WindowEvents, KeysWithModifiersAndRepeatCounts)
{
    Events e;
    HWND window = e.Window(1);
    PressKeys({});
    SendMessageA(window, WM_KEYDOWN, VK_F2, 3);  // repeat count 3
    EXPECT_EQ(e.Runs(), 3);
    EXPECT_EQ(e.app.Int("LASTKEY"), 0x102);
    SendMessageA(window, WM_CHAR, 'a', 2);
    EXPECT_EQ(e.Runs(), 5);
    EXPECT_EQ(e.app.Int("LASTKEY"), 97);
    SendMessageA(window, WM_KEYDOWN, 'A', 1);  // not a special key: its character comes alone
    EXPECT_EQ(e.Runs(), 5);

    struct Case {
        std::initializer_list<int> held;
        UINT message;
        WPARAM key;
        int32_t event, code;
    };
    const Case cases[] = {
        {{VK_SHIFT}, WM_KEYDOWN, VK_F1, EV_KEYDN, 0x201},
        {{VK_CONTROL, VK_SHIFT}, WM_KEYDOWN, VK_HOME, EV_KEYDN, 0x618},
        {{VK_CONTROL}, WM_KEYDOWN, VK_DELETE, EV_KEYDN, 0x41D},
        {{}, WM_KEYDOWN, VK_F12, EV_KEYDN, 0x10C},
        {{VK_SHIFT}, WM_KEYUP, VK_F1, EV_KEYUP, 0x101},
        {{VK_CONTROL, VK_SHIFT}, WM_KEYUP, VK_HOME, EV_KEYUP, 0x118},
    };
    for (const Case &c : cases) {
        PressKeys(c.held);
        SendMessageA(window, c.message, c.key, 1);
        EXPECT_EQ(e.app.Int("LASTEV"), c.event) << c.key;
        EXPECT_EQ(e.app.Int("LASTKEY"), c.code) << c.key;
    }
    PressKeys({});
}

// Key and timer events carry the pointer's place, in script coordinates.
TEST(WindowEvents, KeyEventsReportThePointerScaled)
{
    Events e;
    OpenPage(FindPage(e.task, 1), 300, 200, TestPalette());
    int32_t scaling[4] = {1, 2, 1, 2};
    memcpy(e.task->scaling, scaling, sizeof scaling);
    HWND window = e.Window(1);
    POINT before, after, client = {0, 0};
    GetCursorPos(&before);
    SendMessageA(window, WM_KEYDOWN, VK_F3, 1);
    GetCursorPos(&after);
    if (before.x != after.x || before.y != after.y) {
        GTEST_SKIP() << "the pointer moved meanwhile";
    }
    ClientToScreen(window, &client);
    EXPECT_EQ(e.app.Int("LASTX"), 2 * (before.x - client.x));
    EXPECT_EQ(e.app.Int("LASTY"), 2 * (before.y - client.y));
}

// TIM counts ticks of the 50 ms timer; while a box is open (the modal flag)
// input and timer messages raise nothing and the counters stand still.
TEST(WindowEvents, TimersAndTheModalFlag)
{
    Events e;
    HWND window = e.Window(1);
    EXPECT_EQ(e.Run("TIM 2, 1\r\n"), "");
    EXPECT_EQ(e.task->timers[1].period, 2);
    SendMessageA(window, WM_TIMER, 1, 0);
    EXPECT_EQ(e.Runs(), 0);
    SendMessageA(window, WM_TIMER, 1, 0);
    EXPECT_EQ(e.Runs(), 1);
    EXPECT_EQ(e.app.Int("LASTEV"), EV_TIMER);
    EXPECT_EQ(e.app.Int("LASTTIMER"), 2);

    SendMessageA(window, WM_TIMER, 1, 0);
    EXPECT_EQ(e.task->timers[1].count, 1);
    e.task->modal = 1;
    SendMessageA(window, WM_TIMER, 1, 0);
    SendMessageA(window, WM_TIMER, 1, 0);
    SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageA(window, WM_KEYDOWN, VK_F1, 1);
    SendMessageA(window, WM_CHAR, 'x', 1);
    PostMessageA(window, 1332, EV_SONG, 0);
    MSG message;
    while (PeekMessageA(&message, window, 1332, 1332, PM_REMOVE)) {
        DispatchMessageA(&message);
    }
    EXPECT_EQ(e.Runs(), 1);
    EXPECT_EQ(e.task->timers[1].count, 1);
    // A close request while modal is not asked: the application ends.
    SendMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(e.Runs(), 1);
    EXPECT_TRUE(e.QuitPosted());
    e.task->modal = 0;
    SendMessageA(window, WM_TIMER, 1, 0);
    EXPECT_EQ(e.Runs(), 2);

    EXPECT_EQ(e.Run("TIM 2, 0.4\r\n"), "");
    EXPECT_EQ(e.task->timers[1].active, 0);
    EXPECT_EQ(e.Run("TIM 6, 10\r\n"), "Error: 6: Invalid timer event");
    EXPECT_EQ(e.Run("TIM 0\r\n"), "Error: 0: Invalid timer event");
}

namespace {

int32_t CloseAnswer;
int32_t TESSEL_API AnswerClose(TesselEvent *event) { return event->event == EV_CLOSE ? CloseAnswer : 0x7FFFFFFF; }

}  // namespace

TEST(WindowEvents, CloseRequestsCanBeRefused)
{
    Events e;
    HWND window = e.Window(1);
    // A user procedure's answer other than 0 keeps the window; 0x7FFFFFFF
    // lets the scripts decide.
    TesselSetUserProc(e.task, AnswerClose);
    CloseAnswer = 5;
    SendMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_FALSE(e.QuitPosted());
    EXPECT_EQ(e.Runs(), 0);
    CloseAnswer = 0x7FFFFFFF;
    TesselSetVal(e.task, "CLOSEANSWER", 1);
    SendMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_FALSE(e.QuitPosted());
    EXPECT_EQ(e.Runs(), 1);
    TesselSetVal(e.task, "CLOSEANSWER", 0);
    SendMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(e.QuitPosted());
    TesselSetUserProc(e.task, nullptr);
}

// The engine's own windows are recognised by their tags; anything else
// gets the system's default handling, also after the task is gone.
TEST(WindowEvents, ForeignWindowsGetDefaultHandling)
{
    HWND window;
    {
        Events e;
        window = e.Window(3);
        EXPECT_EQ(PageOfWindow(window), &e.task->pages[2]);
        SetWindowLongA(window, 4, 12345);
        EXPECT_EQ(PageOfWindow(window), nullptr);
        EXPECT_EQ(TesselProc(window, WM_GETTEXTLENGTH, 0, 0), 8);  // "window.3"
        SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        EXPECT_EQ(e.Runs(), 0);
        SetWindowLongA(window, 4, (LONG)(intptr_t)&e.task->pages[2]);
    }
    EXPECT_FALSE(IsWindow(window));
}
