// Setup3DDevice with the configuration file beside this program, and its
// dialog driven from a watching thread as a user would.
#include "fixture.h"
#include <algorithm>
#include <functional>

// --- The configuration file ----------------------------------------------------------
static std::string ConfigPath()
{
    std::string path = ThisProgramPath();
    // Swaps the program's extension for .cfg, keeping the folder and the base name.
    return path.substr(0, path.rfind('.')) + ".cfg";
}

static std::string Key(const char *section, const char *key)
{
    char text[300];
    // The default text marks a missing key, so a test can tell it from a key that is present but
    // empty.
    GetPrivateProfileStringA(section, key, "<none>", text, sizeof text, ConfigPath().c_str());
    return text;
}

// Driver, Description, Resolution, Size and Small as the file holds them.
static void ExpectWritten(const std::vector<std::string> &expected)
{
    std::vector<std::string> written = {Key("D3DDriver", "Driver"), Key("D3DDriver", "Description"),
                                        Key("Options", "Resolution"), Key("Options", "Size"),
                                        Key("Options", "Small")};
    EXPECT_EQ(written, expected);
}

static void WriteKey(const char *section, const char *key, const char *value)
{
    WritePrivateProfileStringA(section, key, value, ConfigPath().c_str());
}

// --- The dialog, as the user sees it -------------------------------------------------
struct DialogView {
    std::string caption, rendererLabel, okText;
    std::vector<std::string> renderers, resolutions;
    // These starting values remain if the dialog never appears, so the comparisons in the tests
    // fail instead of reading stale data.
    int renderer = -1;
    std::string resolution;
    COLORREF logoCentre = CLR_INVALID;
};

static std::vector<std::string> ListItems(HWND list)
{
    std::vector<std::string> items;
    // A list that reports an error answers -1, which skips the loop and gives no items.
    int count = (int)SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < count; i++) {
        char text[300] = "";
        SendMessageA(list, LB_GETTEXT, i, (LPARAM)text);
        items.push_back(text);
    }
    return items;
}

static std::string WindowText(HWND window)
{
    char text[300] = "";
    GetWindowTextA(window, text, sizeof text);
    return text;
}

// Called by EnumWindows for each top-level window; returning FALSE ends the search at the first
// match, and found is left untouched if there is none.
static BOOL CALLBACK FindOurDialog(HWND window, LPARAM found)
{
    DWORD process;
    GetWindowThreadProcessId(window, &process);
    char className[64];
    // "#32770" is the class Windows gives to every standard dialog, so the process check is needed
    // to leave out dialogs of other programs.
    if (process == GetCurrentProcessId() && IsWindowVisible(window) &&
        GetClassNameA(window, className, sizeof className) && strcmp(className, "#32770") == 0) {
        *(HWND *)found = window;
        return FALSE;
    }
    return TRUE;
}

// Waits for the dialog, reads it, lets `act` click on it, then presses `button`.
class DialogUser {
public:
    typedef std::function<void(HWND)> Action;
    // Must be constructed before Setup3DDevice is called, as that call does not return until a
    // button is pressed. The thread starts in the body, once the button and the action are stored.
    DialogUser(int button, Action act = nullptr) : button_(button), act_(act)
    {
        thread_ = CreateThread(nullptr, 0, Run, this, 0, nullptr);
    }
    ~DialogUser()
    {
        // The thread works on this object's members, so the object waits for it before they go
        // away.
        WaitForSingleObject(thread_, 30000);
        CloseHandle(thread_);
    }
    DialogView Seen()
    {
        // The view is filled in by the other thread, so it is read only after waiting for that
        // thread to end.
        WaitForSingleObject(thread_, 30000);
        return seen_;
    }

    static void ChooseRenderer(HWND dialog, int index)
    {
        HWND list = GetDlgItem(dialog, 1000);
        SendMessageA(list, LB_SETCURSEL, index, 0);
        // LB_SETCURSEL does not notify the parent window as a click would, so the notification is
        // sent by hand; without it the dialog would not react to the new selection.
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(1000, LBN_SELCHANGE), (LPARAM)list);
    }
    static void ChooseResolution(HWND dialog, const char *name)
    {
        HWND list = GetDlgItem(dialog, 1003);
        // Starts the search from the top of the list and selects the first item that begins with
        // the name. This does not notify the parent either.
        SendMessageA(list, LB_SELECTSTRING, (WPARAM)-1, (LPARAM)name);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(1003, LBN_SELCHANGE), (LPARAM)list);
    }

private:
    static DWORD WINAPI Run(void *self)
    {
        ((DialogUser *)self)->Use();
        return 0;
    }
    void Use()
    {
        HWND dialog = nullptr;
        // Looks every 20 ms, 1500 times, which is about 30 seconds.
        for (int i = 0; i < 1500 && !dialog; i++) {
            EnumWindows(FindOurDialog, (LPARAM)&dialog);
            Sleep(20);
        }
        if (!dialog) {
            return;
        }
        Sleep(100);  // let it finish showing itself
        // Everything is read before the action runs, so the view shows the dialog as it opened and
        // not what the action changed.
        seen_.caption = WindowText(dialog);
        seen_.rendererLabel = WindowText(GetDlgItem(dialog, 1001));
        seen_.okText = WindowText(GetDlgItem(dialog, IDOK));
        seen_.renderers = ListItems(GetDlgItem(dialog, 1000));
        seen_.resolutions = ListItems(GetDlgItem(dialog, 1003));
        seen_.renderer = (int)SendDlgItemMessageA(dialog, 1000, LB_GETCURSEL, 0, 0);
        int chosen = (int)SendDlgItemMessageA(dialog, 1003, LB_GETCURSEL, 0, 0);
        // With nothing selected the answer is -1, and the resolution stays empty.
        if (chosen >= 0 && chosen < (int)seen_.resolutions.size()) {
            seen_.resolution = seen_.resolutions[chosen];
        }
        // The logo shows once the dialog's thread has painted it: look until
        // it is there (red) or a while has passed.
        HWND logo = GetDlgItem(dialog, 1004);
        RECT area;
        GetClientRect(logo, &area);
        for (int i = 0; i < 500 && seen_.logoCentre != RGB(255, 0, 0); i++) {
            HDC dc = GetDC(logo);
            seen_.logoCentre = GetPixel(dc, area.right / 2, area.bottom / 2);
            ReleaseDC(logo, dc);
            if (seen_.logoCentre != RGB(255, 0, 0)) Sleep(20);
        }
        // Runs on this thread, not the dialog's; the messages it sends return once the dialog has
        // handled them, so it can read the results at once.
        if (act_) {
            act_(dialog);
        }
        // Posted, not sent, so this thread does not wait for a handler that closes the dialog or
        // ends the process.
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(button_, BN_CLICKED), (LPARAM)GetDlgItem(dialog, button_));
    }
    int button_;
    Action act_;
    DialogView seen_;
    HANDLE thread_;
};

// A 320 x 240 logo with its palette, as the game hands them over.
struct Logo {
    Logo()
    {
        HDC screen = GetDC(nullptr);
        // Made from the screen's context, because a bitmap made from a fresh memory context would
        // be monochrome and could not show red.
        bitmap = CreateCompatibleBitmap(screen, 320, 240);
        ReleaseDC(nullptr, screen);
        struct {
            WORD version, count;
            PALETTEENTRY entries[2];
        } table = {0x300, 2, {{0, 0, 0, 0}, {255, 255, 255, 0}}};
        // LOGPALETTE declares room for one entry only, so a struct with the same start and two
        // entries is passed in its place.
        palette = CreatePalette((LOGPALETTE *)&table);
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, bitmap);
        RECT all = {0, 0, 320, 240};
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        FillRect(dc, &all, red);
        DeleteObject(red);
        // A bitmap can be selected into only one device context at a time, so it is released here
        // before anyone else draws with it.
        SelectObject(dc, old);
        DeleteDC(dc);
    }
    ~Logo()
    {
        DeleteObject(bitmap);
        DeleteObject(palette);
    }
    HBITMAP bitmap;
    HPALETTE palette;
};

class RendererSetup : public ::testing::Test {
protected:
    // Each test starts without a configuration file and writes just the keys it needs.
    void SetUp() override { DeleteFileA(ConfigPath().c_str()); }
    void TearDown() override
    {
        DeleteFileA(ConfigPath().c_str());
        SetDllDirectoryA(nullptr);
    }
    // Glide boards appear through the stand-in library in "glide\".
    static void WithGlideBoard() { SetDllDirectoryA((ThisProgramFolder() + "glide").c_str()); }
};

TEST_F(RendererSetup, WithoutLogoTheFileDecidesAndIsWrittenBack)
{
    // A null driver leaves the key out of the file, and "!!" is then what gets written back for
    // it.
    struct Case { const char *driver; int glide, software; const char *written; };
    const Case cases[] = {
        {"glide", 1, 0, "glide"},
        {"Software", 0, 1, "Software"},
        {"display", 0, 0, "display"},
        {nullptr, 0, 0, "!!"},
    };
    for (const Case &c : cases) {
        DeleteFileA(ConfigPath().c_str());
        if (c.driver) {
            WriteKey("D3DDriver", "Driver", c.driver);
        }
        WriteKey("Options", "Resolution", "4");
        // No bitmap means no dialog, so no DialogUser is needed and the file alone settles the
        // renderer.
        EXPECT_NE(Setup3DDevice(nullptr, nullptr, nullptr), 0);
        EXPECT_EQ(RendererGlide, c.glide) << c.written;
        EXPECT_EQ(RendererSoftware, c.software) << c.written;
        EXPECT_EQ(Key("D3DDriver", "Driver"), c.written);
        EXPECT_EQ(Key("D3DDriver", "Description"), "!!");
        EXPECT_EQ(Key("Options", "Size"), "<none>");  // the resolution did not change
    }
    // A driver name longer than its 19 characters is cut, not overrun.
    WriteKey("D3DDriver", "Driver", "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    Setup3DDevice(nullptr, nullptr, nullptr);
    EXPECT_EQ(Key("D3DDriver", "Driver"), "ABCDEFGHIJKLMNOPQRS");
}

TEST_F(RendererSetup, DialogListsRenderersAndPicksTheLastWhenNoneIsConfigured)
{
    WithGlideBoard();
    WriteKey("Options", "Resolution", "4");  // Glide offers only 640 x 480
    Logo logo;
    DialogUser user(IDOK);
    Setup3DDevice(logo.bitmap, logo.palette, nullptr);
    DialogView seen = user.Seen();

    EXPECT_EQ(seen.caption, "System Startup");
    EXPECT_EQ(seen.logoCentre, RGB(255, 0, 0));
    EXPECT_EQ(seen.rendererLabel, "Select Renderer");
    ASSERT_GE(seen.renderers.size(), 2u);
    EXPECT_EQ(seen.renderers.front(), "Direct3D Software Emulation");
    EXPECT_EQ(seen.renderers.back(), "3Dfx Glide");
    // Neither a driver nor a description is in the file, so the last renderer in the list is
    // preselected.
    EXPECT_EQ(seen.renderer, (int)seen.renderers.size() - 1);
    EXPECT_EQ(seen.resolutions, std::vector<std::string>{"640x480"});
    EXPECT_EQ(seen.resolution, "640x480");

    // The configured index 4 is not offered by this renderer, so the file ends up with index 2,
    // the 640x480 shown in the dialog.
    ExpectWritten({"Glide", "3Dfx Glide", "2", "11", "0"});
    EXPECT_EQ(RendererGlide, 1);
}

TEST_F(RendererSetup, ChoosingSoftwareAndASmallResolution)
{
    WriteKey("D3DDriver", "Description", "direct3d software");  // a prefix, any case
    // Replaces the dialog's own wording: entry 0 is the caption, 1 the renderer label and 3 the OK
    // button.
    const char *texts[5] = {"Demarrage", "Rendu", "Resolution", "Oui", "Non"};
    Logo logo;
    DialogUser user(IDOK, [](HWND dialog) { DialogUser::ChooseResolution(dialog, "512x384"); });
    Setup3DDevice(logo.bitmap, logo.palette, texts);
    DialogView seen = user.Seen();

    EXPECT_EQ(seen.caption, "Demarrage");
    EXPECT_EQ(seen.rendererLabel, "Rendu");
    EXPECT_EQ(seen.okText, "Oui");
    EXPECT_EQ(seen.renderer, 0);
    EXPECT_EQ(seen.resolution, "640x480");  // the default index
    // Stops here with a clear reason on a display that lacks the mode, since the values checked
    // next depend on it having been selected.
    ASSERT_NE(std::find(seen.resolutions.begin(), seen.resolutions.end(), "512x384"), seen.resolutions.end())
        << "the display offers no 512 x 384 16-bit mode";
    ExpectWritten({"Software", "Direct3D Software Emulation", "1", "7", "1"});
    EXPECT_EQ(RendererSoftware, 1);
    EXPECT_EQ(RendererGlide, 0);
}

TEST_F(RendererSetup, ChangingRendererRefillsTheResolutions)
{
    WithGlideBoard();
    WriteKey("D3DDriver", "Description", "Direct3D Software Emulation");
    WriteKey("Options", "Resolution", "3");
    // Declared before the user so that it outlives the thread that fills it in; it is read only
    // after Seen() has waited for that thread.
    std::vector<std::string> afterGlide;
    Logo logo;
    DialogUser user(IDOK, [&](HWND dialog) {
        int last = (int)SendDlgItemMessageA(dialog, 1000, LB_GETCOUNT, 0, 0) - 1;
        DialogUser::ChooseRenderer(dialog, last);
        afterGlide = ListItems(GetDlgItem(dialog, 1003));
    });
    Setup3DDevice(logo.bitmap, logo.palette, nullptr);
    DialogView seen = user.Seen();
    EXPECT_EQ(seen.renderer, 0);
    EXPECT_EQ(seen.resolution, "800x600");
    EXPECT_EQ(afterGlide, std::vector<std::string>{"640x480"});
    // Index 3 was configured and shown as 800x600, but switching the renderer left only 640x480,
    // so index 2 is written.
    ExpectWritten({"Glide", "3Dfx Glide", "2", "11", "0"});
}

// Runs in a process of its own, because Cancel would end the test program too. The value 7 differs
// from the exit code 0 that the test expects, so a return from Setup3DDevice is noticed.
TESSEL_CHILD(CancelRendererDialog)
{
    Logo logo;
    DialogUser user(IDCANCEL);
    Setup3DDevice(logo.bitmap, logo.palette, nullptr);
    return 7;  // not reached: Cancel ends the process
}

TEST_F(RendererSetup, CancelEndsTheProcessAndWritesNothing)
{
    WriteKey("Options", "Resolution", "3");
    // The whole file is compared byte by byte, so even a rewritten or added key would show.
    std::vector<uint8_t> before = ReadWholeFile(ConfigPath());
    EXPECT_EQ(RunSelfChild("CancelRendererDialog"), 0);
    EXPECT_EQ(ReadWholeFile(ConfigPath()), before);
}
