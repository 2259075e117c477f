/*
 * Takes graphics through start, restart, resolution change, window messages and shutdown on the
 * recording device, then reads the pads from a pretended keyboard. The tests work on the runtime's
 * globals (GraphicsDevice, GraphicsWindow, Textures), so the fixture prepares them before each
 * start and puts back what a test took away. Starts that fail and quits that nothing catches end
 * the process, so those run in child processes and are judged by their exit codes.
 */
#include "fixture.h"
#include "quit.h"

// The pad code asks for keys through this pointer, which lets a test answer in place of the
// keyboard.
extern SHORT(WINAPI *PadKeyState)(int key);

// May be called again for every test: registering the class a second time fails harmlessly, and
// CreateWindowA finds the one already there. The window is never shown.
static HWND MakeWindow()
{
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "FrameTestWindow";
    RegisterClassA(&windowClass);
    return CreateWindowA("FrameTestWindow", "frame test", WS_POPUP, 0, 0, 64, 64, nullptr, nullptr,
                         GetModuleHandleA(nullptr), nullptr);
}

static HWND CreatedWindow;
// Keeps the window that graphics start reports; SetUp clears it, so a value seen later comes from
// the test's own start.
static void TESSEL_API NoteWindow(void *window) { CreatedWindow = (HWND)window; }

// Graphics started on the recording device, as when the device object
// already exists (a second start): no device library is loaded.
class GraphicsLifetime : public WithFrame {
protected:
    void SetUp() override
    {
        WithFrame::SetUp();
        window = MakeWindow();
        // The device and the runtime must name the same window, as they would after an earlier
        // start.
        device.window = GraphicsWindow = window;
        DestroyTextureCache(Textures);  // graphics start makes its own
        Textures = nullptr;
        SetWindowCallback(NoteWindow);
        CreatedWindow = nullptr;
    }
    void TearDown() override
    {
        // A test that shut down fully, by ResetGraph(-2) or by a quit, leaves no device to reset.
        if (GraphicsDevice) {
            ResetGraph(-1);
        }
        // WithFrame's set-up had made a cache that SetUp destroyed, so one is handed back before
        // its tear-down runs.
        if (!Textures) {
            Textures = CreateTextureCache();
        }
        SetWindowCallback(nullptr);
        EnableKBInput(0);
        // After a full shutdown the window is already gone; the call then just fails and its
        // result is ignored.
        DestroyWindow(window);
        WithFrame::TearDown();
    }
    HWND window = nullptr;  // the fake forgets it when its device goes
};

TEST_F(GraphicsLifetime, StartStopAndShutDown)
{
    ASSERT_TRUE(IsWindow(window));
    EXPECT_EQ(1, InitGraphDevice(0, 3));
    const FakeCall *create = device.Last("CreateDevice");
    ASSERT_NE(nullptr, create);
    // Resolution index 3 stands for 800 x 600.
    EXPECT_EQ((std::vector<uint32_t>{0, 800, 600}), create->args);
    EXPECT_EQ(window, CreatedWindow);
    EXPECT_EQ(ResolutionIndex, 3);
    EXPECT_NE(nullptr, Textures);
    EXPECT_EQ(1u, device.Count("SetImmediateRelease"));
    EXPECT_EQ(2, FntOpen(0, 0, 8, 8, 0, 4));  // graphics start opened stream 1
    EXPECT_EQ(0x7F7F7Fu, MainVertices[2].color);
    EXPECT_FLOAT_EQ(0.0001f, MainVertices[2].sz);

    ResetGraph(-1);  // the device goes, window and object stay
    EXPECT_EQ(1u, device.Count("ReleaseDevice"));
    EXPECT_EQ(nullptr, Textures);
    EXPECT_EQ(&device, GraphicsDevice);
    EXPECT_TRUE(IsWindow(window));

    // A restart on the object that was kept. The calls were not cleared, so the count of two
    // includes the first start.
    InitGraphDevice(0, 2);
    EXPECT_EQ(2u, device.Count("CreateDevice"));
    ResetGraph(-2);
    EXPECT_TRUE(device.destroyed);
    EXPECT_EQ(nullptr, GraphicsDevice);
    EXPECT_FALSE(IsWindow(window));

    // Other modes only note the resolution.
    InitGraphDevice(5, 4);
    EXPECT_EQ(4, ResolutionIndex);
}

TEST_F(GraphicsLifetime, KeyBufferAndActivation)
{
    InitGraphDevice(0, 2);
    // The window was made with DefWindowProcA, which keeps no characters; those read back below
    // were taken by the handling that graphics start put in place.
    SendMessageA(window, WM_CHAR, 'a', 0);  // disabled: not kept
    EXPECT_EQ(0, EnableKBInput(1));
    SendMessageA(window, WM_CHAR, 'b', 0);
    // 0x1E9 is cut to 0xE9.
    SendMessageA(window, WM_CHAR, 0x1E9, 0);  // the low byte
    EXPECT_EQ('b', GetKBChar());
    EXPECT_EQ(0xE9, GetKBChar());
    EXPECT_EQ(0, GetKBChar());
    SendMessageA(window, WM_CHAR, 'c', 0);
    // The answer is the setting before the call, and switching off also drops the waiting 'c'.
    EXPECT_EQ(1, EnableKBInput(0));
    EXPECT_EQ(0, GetKBChar());

    // Coming back to the foreground takes the texture off and forgets the selection.
    Selection = {3, 4, 0};
    device.ClearCalls();
    SendMessageA(window, WM_ACTIVATEAPP, 1, 0);
    const FakeCall *texture = device.Last("SetTexture");
    ASSERT_NE(nullptr, texture);
    EXPECT_EQ(nullptr, texture->texture);
    EXPECT_EQ(-1, Selection.key);
}

// Rows of a 64 x 64 white-on-black picture that hold drawn text.
static std::vector<int> InkedRows(const uint32_t *pixels)
{
    // Each row is listed once and in rising order, so front and back are the top and bottom inked
    // rows. A blank picture gives an empty list, which callers must rule out before using either.
    std::vector<int> rows;
    for (int y = 0; y < 64; y++) {
        for (int x = 0; x < 64; x++) {
            if (pixels[y * 64 + x] & 0xFFFFFF) {
                rows.push_back(y);
                break;
            }
        }
    }
    return rows;
}

TEST_F(GraphicsLifetime, DeferredTextIsDrawnAfterTheScene)
{
    InitGraphDevice(0, 2);
    // The recording device hands out one memory DC; give it a picture to draw on.
    HDC dc;
    device.GetBackDC(&dc);
    BITMAPINFO info = {};
    // The negative height stores the top row first, so pixels[y * 64 + x] is the point (x, y); at
    // 32 bits a pixel the rows need no padding.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 64, -64, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    uint32_t *pixels = nullptr;
    HBITMAP picture = CreateDIBSection(dc, &info, DIB_RGB_COLORS, (void **)&pixels, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, picture);

    EXPECT_EQ(1, WinCreateFont(0, 0, 16, 1, 0, "Arial", 255, 255, 255));
    EXPECT_EQ(5, WinDrawText(0, 1, 4, 10, "AB\nC"));
    uint32_t table[1];
    ClearOTagR(table, 1);
    // Clearing here leaves only what DrawOTag does in the counts below: one borrowed DC for the
    // whole list, given back once.
    device.ClearCalls();
    DrawOTag(table);
    EXPECT_EQ(1u, device.Count("GetBackDC"));
    EXPECT_EQ(1u, device.Count("ReleaseBackDC"));
    // Two lines: ink from y 10 on and again a line height (16) lower.
    std::vector<int> rows = InkedRows(pixels);
    ASSERT_FALSE(rows.empty());
    // The first line covers rows 10 to 25 and the second 26 to 41. The bounds leave room for the
    // blank rows that a font keeps around its letters.
    EXPECT_GE(rows.front(), 10);
    EXPECT_LT(rows.front(), 26);
    EXPECT_GE(rows.back(), 26);
    EXPECT_LT(rows.back(), 42);

    device.ClearCalls();
    DrawOTag(table);  // the list was emptied
    EXPECT_EQ(0u, device.Count("GetBackDC"));
    // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
    SelectObject(dc, old);
    DeleteObject(picture);
}

// Runs on a second thread, since the main one is held inside PollMessages. The flag is set before
// the empty message is posted, so a wait that the message wakes finds the window active.
static DWORD WINAPI ActivateLater(void *arg)
{
    Sleep(300);
    FakeDevice *fake = (FakeDevice *)((void **)arg)[0];
    fake->active = 1;
    PostThreadMessageA((DWORD)(uintptr_t)((void **)arg)[1], WM_NULL, 0, 0);
    return 0;
}

TEST_F(GraphicsLifetime, InactiveWindowHoldsTheProgram)
{
    InitGraphDevice(0, 2);
    device.active = 0;
    void *args[2] = {&device, (void *)(uintptr_t)GetCurrentThreadId()};
    HANDLE thread = CreateThread(nullptr, 0, ActivateLater, args, 0, nullptr);
    DWORD before = GetTickCount();
    EXPECT_EQ(0, PollMessages());
    // Less than the 300 ms slept, because GetTickCount moves in coarse steps and the thread may
    // begin sleeping before the first reading.
    EXPECT_GE(GetTickCount() - before, 250u);
    EXPECT_EQ(1, device.active);
    // The thread reads args from this stack frame, so it must end before the test returns.
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
}

TEST_F(GraphicsLifetime, QuitMessageShutsDownAndRaisesTheQuit)
{
    InitGraphDevice(0, 2);
    PostQuitMessage(0);
    bool caught = false;
    try {
        PollMessages();
    } catch (const QuitException &quit) {
        // The exception arrives only after the shutdown: by then the device is destroyed and the
        // global is null.
        caught = quit.code == 0xE0000001u;
    }
    EXPECT_TRUE(caught);
    EXPECT_TRUE(device.destroyed);
    EXPECT_EQ(nullptr, GraphicsDevice);
}

TEST_F(GraphicsLifetime, SoftwareDriverFiltersNearest)
{
    RendererSoftware = 1;
    InitGraphDevice(0, 2);
    // Cleared right after the start, so the nearest filter below must come from what the start
    // noted in TexFilterPossible.
    RendererSoftware = 0;
    EXPECT_EQ(0, TexFilterPossible);
    ASSERT_NE(nullptr, device.Last("SetTextureFilter"));
    EXPECT_EQ((uint32_t)D3DFILTER_NEAREST, device.Last("SetTextureFilter")->args[0]);
    SetTextureFilterMode(1);  // whatever the game asks
    EXPECT_EQ((uint32_t)D3DFILTER_NEAREST, device.Last("SetTextureFilter")->args[0]);
    TexFilterPossible = 1;
}

static uint8_t ChildMemory[MAIN_MEMORY_SIZE];

// A child runs without the fixture, so it sets the globals itself. Reaching the return would give
// exit code 0 and fail the parent's check for 3.
TESSEL_CHILD(FailingDevice)
{
    static FakeDevice fake;
    fake.window = MakeWindow();
    fake.result = E_FAIL;  // CreateDevice fails
    MainMem = ChildMemory;
    GraphicsDevice = &fake;
    GraphicsWindow = fake.window;
    InitGraphDevice(0, 2);
    return 0;
}

// The driver "GLIDE" names a device library that does not exist here.
TESSEL_CHILD(MissingGlideLibrary)
{
    MainMem = ChildMemory;
    RendererGlide = 1;
    InitGraphDevice(0, 2);
    return 0;
}

// A quit that nothing catches ends the process with exit code 1.
TESSEL_CHILD(UncaughtQuit)
{
    PostQuitMessage(0);
    PollMessages();
    return 0;
}

TEST(GraphicsFailure, FailedStartsEndWithExitCode3)
{
    for (const char *child : {"FailingDevice", "MissingGlideLibrary"}) {
        // Must exist before the child starts, whose error box waits for an answer. A new one for
        // each child keeps the count of boxes at one.
        BoxAnswerer boxes({IDOK}, true);
        EXPECT_EQ(3, RunSelfChild(child)) << child;
        auto seen = boxes.Seen();
        ASSERT_EQ(1u, seen.size()) << child;
        EXPECT_EQ("3D-Graphics initialisation error", seen[0].text);
    }
    EXPECT_EQ(1, RunSelfChild("UncaughtQuit"));
}

TEST_F(GraphicsLifetime, ResolutionChange)
{
    InitGraphDevice(0, 2);
    EXPECT_EQ(1, ChangeResolution(1));
    const FakeCall *change = device.Last("ChangeDeviceResolution");
    ASSERT_NE(nullptr, change);
    EXPECT_EQ((std::vector<uint32_t>{512, 384}), change->args);
    EXPECT_EQ(1, ResolutionIndex);
    device.result = E_FAIL;
    // A refused change answers 0 and keeps the index of the last resolution that worked.
    EXPECT_EQ(0, ChangeResolution(4));
    EXPECT_EQ(1, ResolutionIndex);
    device.result = 0;
}

// --- Pads ----------------------------------------------------------------------------------

static int HeldKey;
// Reports one held key at a time, with the top bit set as Windows marks a key that is down.
static SHORT WINAPI FakeKeyState(int key) { return key == HeldKey ? (SHORT)0x8000 : 0; }

using Pads = WithFrame;

TEST_F(Pads, FromTheKeyboard)
{
    SHORT(WINAPI *saved)(int) = PadKeyState;
    PadKeyState = FakeKeyState;
    HeldKey = VK_LEFT;
    // The 9s tell bytes that were written from bytes left alone.
    uint8_t one[4] = {9, 9, 9, 9}, two[4] = {9, 9, 9, 9};
    EXPECT_EQ(1, InitPAD(one, 4, two, 4));
    EXPECT_EQ(0x41, one[1]);
    EXPECT_EQ(0xFF, two[0]);  // no second joystick here
    EXPECT_EQ(0xFF, two[1]);

    EXPECT_EQ(0, PollPads(1));  // not started: nothing
    EXPECT_EQ(0, one[2]);
    StartPAD();
    PollPads(1);
    // A pressed button is a cleared bit: left takes bit 7 out of 0xFF, leaving 0x7F.
    EXPECT_EQ(0x7F, one[2]);
    EXPECT_EQ(0xFF, one[3]);
    HeldKey = '1';
    // PadRead asks the keyboard itself and sets bits for pressed buttons. The buffer follows at
    // the next PollPads, with the same button as a cleared bit: 0xFE.
    EXPECT_EQ(0x0001u, PadRead(0));
    PollPads(1);
    EXPECT_EQ(0xFF, one[2]);
    EXPECT_EQ(0xFE, one[3]);
    // While characters are typed, keys press no buttons.
    EnableKBInput(1);
    EXPECT_EQ(0u, PadRead(0));
    EnableKBInput(0);
    StopPAD();
    // The pointer is shared by the whole program, so later tests need the real function back.
    PadKeyState = saved;
}
