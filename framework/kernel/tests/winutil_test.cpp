#include "tessel_test.h"
#include "tesskern.h"
#include <commctrl.h>
#include <ddeml.h>
#include <string.h>

namespace {
// --- The folder chooser, run on its own thread and driven from the test ---
struct Chooser {
    ChooseDirectoryRequest request = {};
    // Written by the dialog's thread and read after Close has waited for it. The start value -2
    // differs from the results tested here: 1, 0 and -1.
    int result = -2;
    HANDLE thread = nullptr;
    HWND dialog = nullptr, tree = nullptr, edit = nullptr;

    // ChooseDirectory returns only when the dialog is closed, so it needs a thread of its own. The
    // Chooser is passed as a bare pointer and must outlive that thread.
    static DWORD WINAPI Run(void *self)
    {
        Chooser *chooser = (Chooser *)self;
        chooser->result = ChooseDirectory(&chooser->request);
        return 0;
    }
    // Called for each window of the dialog's thread. The caption tells the dialog from other
    // windows there; without a caption in the request the German default is expected. FALSE ends
    // the search, TRUE goes on to the next window.
    static BOOL CALLBACK FindDialog(HWND window, LPARAM self)
    {
        char caption[64] = "";
        GetWindowTextA(window, caption, sizeof caption);
        Chooser *chooser = (Chooser *)self;
        const char *expected = chooser->request.caption ? chooser->request.caption : "Verzeichnis ausw\xe4hlen";
        if (strcmp(caption, expected) == 0) {
            ((Chooser *)self)->dialog = window;
            return FALSE;
        }
        return TRUE;
    }
    // Caption and button texts must be set before this call, as the new thread reads the request
    // at once. Returns false if no dialog turned up in time.
    bool Open(const std::string &path)
    {
        request.size = sizeof request;
        lstrcpynA(request.path, path.c_str(), sizeof request.path);
        DWORD id;
        thread = CreateThread(nullptr, 0, Run, this, 0, &id);
        // Waits about five seconds at most, 500 times 10 ms. EnumThreadWindows calls FindDialog on
        // this same thread, so dialog needs no locking.
        for (int i = 0; i < 500 && !dialog; i++) {
            Sleep(10);
            EnumThreadWindows(id, FindDialog, (LPARAM)this);
        }
        // 1000 and 1001 are the control ids of the folder tree and the path field.
        tree = GetDlgItem(dialog, 1000);
        edit = GetDlgItem(dialog, 1001);
        return dialog != nullptr;
    }
    // Call it after the dialog has been sent IDOK or IDCANCEL; it waits for the thread, and only
    // then is result final.
    int Close()
    {
        WaitForSingleObject(thread, 10000);
        CloseHandle(thread);
        return result;
    }
    // Asks the tree to copy the item's text into a local buffer. The text stays empty if the item
    // cannot be read.
    std::string Text(HTREEITEM item)
    {
        char text[MAX_PATH] = "";
        TVITEMA info = {};
        info.mask = TVIF_TEXT;
        info.hItem = item;
        info.pszText = text;
        info.cchTextMax = sizeof text;
        SendMessageA(tree, TVM_GETITEMA, 0, (LPARAM)&info);
        return text;
    }
    std::string EditText()
    {
        char text[300] = "";
        GetWindowTextA(edit, text, sizeof text);
        return text;
    }
    // Sent, not posted: the tree has handled the key, with any change of selection, before this
    // returns, so the checks can follow directly.
    void Key(UINT key) { SendMessageA(tree, WM_KEYDOWN, key, 0); }
};

std::string Lower(std::string text)
{
    for (char &c : text) {
        // tolower needs a value in the range of unsigned char; a plain char such as 0xE4 could be
        // negative.
        c = (char)tolower((unsigned char)c);
    }
    return text;
}
}  // namespace

TEST(FolderChooser, OpensAlongThePathAndAppendsTheRememberedName)
{
    ScratchFolder folder;
    // CreateDirectoryA makes one level at a time, so parents come first. DATA has no sub-folder
    // and OTHER has one, which gives both cases for the child marks below.
    CreateDirectoryA(folder.File("GAMES").c_str(), nullptr);
    CreateDirectoryA(folder.File("GAMES\\DATA").c_str(), nullptr);
    CreateDirectoryA(folder.File("GAMES\\OTHER").c_str(), nullptr);
    CreateDirectoryA(folder.File("GAMES\\OTHER\\DEEPER").c_str(), nullptr);
    std::string start = folder.File("GAMES\\DATA");

    Chooser chooser;
    ASSERT_TRUE(chooser.Open(start));
    HTREEITEM selected = TreeView_GetSelection(chooser.tree);
    EXPECT_EQ(chooser.Text(selected), "DATA");
    HTREEITEM games = TreeView_GetParent(chooser.tree, selected);
    EXPECT_EQ(chooser.Text(games), "GAMES");
    EXPECT_EQ(chooser.EditText(), start);

    // Only fixed and removable drives from C on: not the test CD R:.
    for (HTREEITEM root = TreeView_GetRoot(chooser.tree); root; root = TreeView_GetNextSibling(chooser.tree, root)) {
        std::string text = chooser.Text(root);
        // A root reads like "C: " followed by more text, so characters 1 and 2 are the colon and
        // the space.
        EXPECT_EQ(text.substr(1, 2), ": ");
        EXPECT_TRUE(text[0] >= 'C' && text[0] <= 'Z' && text[0] != 'R') << text;
    }
    // Listed sub-folders show whether they have their own.
    HTREEITEM other = TreeView_GetNextSibling(chooser.tree, selected);
    ASSERT_EQ(chooser.Text(other), "OTHER");
    TVITEMA info = {};
    info.mask = TVIF_CHILDREN | TVIF_PARAM;
    info.hItem = other;
    TreeView_GetItem(chooser.tree, &info);
    // Marked as having children although none are in the tree yet; the child lookup further down
    // still finds nothing.
    EXPECT_EQ(info.cChildren, 1);
    // The item's parameter is 7 while its sub-folders are not listed and 0 after the expansion,
    // checked below.
    EXPECT_EQ(info.lParam, 7);
    info.hItem = selected;
    TreeView_GetItem(chooser.tree, &info);
    EXPECT_EQ(info.cChildren, 0);

    // Selecting GAMES by keyboard shows it with the remembered name.
    chooser.Key(VK_LEFT);
    EXPECT_EQ(TreeView_GetSelection(chooser.tree), games);
    EXPECT_EQ(Lower(chooser.EditText()), Lower(folder.File("GAMES\\DATA\\")));

    // Typing in the field ends the appending.
    SendMessageA(chooser.dialog, WM_NEXTDLGCTL, (WPARAM)chooser.edit, TRUE);
    SendMessageA(chooser.edit, WM_CHAR, 'x', 0);
    // Down to DATA and back up to GAMES, so that GAMES is selected anew and the field is filled
    // again, this time without DATA.
    chooser.Key(VK_DOWN);
    chooser.Key(VK_UP);
    EXPECT_EQ(Lower(chooser.EditText()), Lower(folder.File("GAMES\\")));

    // Expanding a folder lists its sub-folders then, once.
    EXPECT_EQ(TreeView_GetChild(chooser.tree, other), nullptr);
    // From GAMES the first step goes to DATA, the second to OTHER.
    chooser.Key(VK_DOWN);
    chooser.Key(VK_DOWN);
    ASSERT_EQ(TreeView_GetSelection(chooser.tree), other);
    chooser.Key(VK_RIGHT);
    HTREEITEM deeper = TreeView_GetChild(chooser.tree, other);
    EXPECT_EQ(chooser.Text(deeper), "DEEPER");
    // A second entry here would mean that the folder had been listed twice.
    EXPECT_EQ(TreeView_GetNextSibling(chooser.tree, deeper), nullptr);
    info.hItem = other;
    TreeView_GetItem(chooser.tree, &info);
    EXPECT_EQ(info.lParam, 0);

    // The text in the field decides, not the folder selected in the tree, and the result gets a
    // closing backslash.
    SetWindowTextA(chooser.edit, "C:\\TEMP");
    SendMessageA(chooser.dialog, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(chooser.Close(), 1);
    EXPECT_STREQ(chooser.request.path, "C:\\TEMP\\");
}

TEST(FolderChooser, CancelAndWrongSizes)
{
    Chooser chooser;
    // Set before Open, since FindDialog looks for this caption too.
    chooser.request.caption = "Pick one";
    chooser.request.okText = "Go";
    ASSERT_TRUE(chooser.Open("C:\\"));
    char text[32];
    GetDlgItemTextA(chooser.dialog, IDOK, text, sizeof text);
    EXPECT_STREQ(text, "Go");
    GetDlgItemTextA(chooser.dialog, IDCANCEL, text, sizeof text);
    // The request names no text for this button, so the German default stays.
    EXPECT_STREQ(text, "Abbruch");
    EXPECT_EQ(chooser.Text(TreeView_GetSelection(chooser.tree)).substr(0, 2), "C:");
    SendMessageA(chooser.dialog, WM_COMMAND, IDCANCEL, 0);
    EXPECT_EQ(chooser.Close(), 0);

    ChooseDirectoryRequest wrong = {};
    wrong.size = 279;
    // Called on the test's own thread: a wrong size must be refused before any dialog opens, or
    // the call would wait for a user.
    EXPECT_EQ(ChooseDirectory(&wrong), -1);
}

// --- Program Manager commands, answered by a stand-in server ---------------
TEST(ProgramManager, SendsCommandsAndReportsTheAnswer)
{
    // Has to be running before the first command, and collects them in order until Clear.
    ProgmanStandIn server;
    // An empty group file is left out along with its comma, as the first expected string shows.
    EXPECT_EQ(pmCreateGroup("Games", ""), 1);
    EXPECT_EQ(pmCreateGroup("Games", "GAMES.GRP"), 1);
    // Only the low 16 bits are sent: 0x10003 arrives as 3.
    EXPECT_EQ(pmShowGroup("Games", 0x10003), 1);
    // Without an icon file the icon index is dropped too; the next call has both and sends index
    // 2.
    EXPECT_EQ(pmAddItem("C:\\ORVEL\\ORVEL.EXE", "Orvel", "", 0), 1);
    EXPECT_EQ(pmAddItem("C:\\ORVEL\\ORVEL.EXE", "Orvel", "C:\\ORVEL\\ORVEL.ICO", 2), 1);
    EXPECT_EQ(pmDeleteItem("Orvel"), 1);
    EXPECT_EQ(pmReplaceItem("Orvel"), 1);
    EXPECT_EQ(pmReload("Games"), 1);
    EXPECT_EQ(pmDeleteGroup("Games"), 1);
    // Names that would close the command and open another go in quotes.
    EXPECT_EQ(pmDeleteGroup("Games (old)"), 1);
    EXPECT_EQ(pmDeleteGroup("x)][DeleteGroup(Main"), 1);
    const char *expected[] = {
        "[CreateGroup(Games)]", "[CreateGroup(Games,GAMES.GRP)]", "[ShowGroup(Games,3)]",
        "[AddItem(C:\\ORVEL\\ORVEL.EXE,Orvel)]", "[AddItem(C:\\ORVEL\\ORVEL.EXE,Orvel,C:\\ORVEL\\ORVEL.ICO,2)]",
        "[DeleteItem(Orvel)]", "[ReplaceItem(Orvel)]", "[ReloadGroup(Games)]", "[DeleteGroup(Games)]",
        "[DeleteGroup(\"Games (old)\")]", "[DeleteGroup(\"x)][DeleteGroup(Main\")]",
    };
    std::vector<std::string> executed = server.Commands();
    // Stops the test on a different count, because the loop indexes expected by the number of
    // commands received.
    ASSERT_EQ(executed.size(), sizeof expected / sizeof *expected);
    for (size_t i = 0; i < executed.size(); i++) {
        EXPECT_EQ(executed[i], expected[i]);
    }

    // Refused without sending: empty names, and names that cannot be quoted.
    server.Clear();
    EXPECT_EQ(pmDeleteGroup(""), 0);
    EXPECT_EQ(pmDeleteGroup(nullptr), 0);
    EXPECT_EQ(pmShowGroup("", 1), 0);
    EXPECT_EQ(pmDeleteItem(""), 0);
    // The name holds a quotation mark itself, which would end the quoted text early, so quoting
    // cannot keep it in one argument.
    EXPECT_EQ(pmDeleteGroup("a\")][DeleteGroup(\"Main"), 0);
    EXPECT_TRUE(server.Commands().empty());

    // A command Program Manager turns down answers 0.
    server.accept = false;
    EXPECT_EQ(pmReload("Games"), 0);
}

// --- Cursors, messages, windows, printers -----------------------------------
TEST(WindowsUtilities, CursorMasksFollowThePixelColours)
{
    BITMAPINFO info = {};
    // The negative height stores the top row first, and 32-bit rows have no padding, so the pixel
    // at x, y is pixels[y * 40 + x].
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 40, -40, 1, 32, BI_RGB};
    uint32_t *pixels;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, (void **)&pixels, nullptr, 0);
    for (int i = 0; i < 40 * 40; i++) {
        pixels[i] = 0x808080;  // sum 384: transparent
    }
    struct Case {
        // The two bits combine as in any Windows cursor: 0 and 0 draw black, 0 and 1 white, 1 and
        // 0 leave the screen, 1 and 1 invert it. For example 0x1E140A sums to 30 + 20 + 10 = 60,
        // under 64 and so black, while 0xFAFAFA sums to 750 and is white.
        uint32_t colour;  // 0xRRGGBB
        int andBit, xorBit;
    } cases[] = {
        {0x000000, 0, 0}, {0x1E140A, 0, 0},  // sums under 64: black
        {0xFAFAFA, 0, 1}, {0xFFFFFF, 0, 1},  // 705 and more: white
        {0xC80000, 1, 1},                    // pure red 200: inverted
        {0x640000, 1, 0},                    // pure red 100: transparent
        {0xC80100, 1, 0},                    // not pure: transparent
        {0x808080, 1, 0},
    };
    const int x = 3, y = 5;  // the square's corner in the bitmap
    for (int i = 0; i < 8; i++) {
        // Row 1 of the square, starting at index 6 * 40 + 3 = 243. A wrong corner or a flipped
        // image would find the grey background instead.
        pixels[(y + 1) * 40 + x + i] = cases[i].colour;
    }
    HCURSOR cursor = CreateCursorFromBitmap(GetModuleHandleA(nullptr), x, y, 4, 6, bitmap, nullptr);
    ASSERT_NE(cursor, nullptr);
    ICONINFO icon = {};
    ASSERT_TRUE(GetIconInfo(cursor, &icon));
    EXPECT_EQ(icon.xHotspot, 4u);
    EXPECT_EQ(icon.yHotspot, 6u);
    // A one-colour 32 by 32 cursor has a mask 64 rows high at 4 bytes a row: the AND rows first,
    // the XOR rows below them.
    uint8_t masks[4 * 64] = {};
    ASSERT_EQ(GetBitmapBits(icon.hbmMask, sizeof masks, masks), (LONG)sizeof masks);
    for (int i = 0; i < 8; i++) {
        SCOPED_TRACE(i);
        // Row 1 begins at byte 4, and its XOR partner, row 33, at byte 132. The highest bit is the
        // leftmost pixel, hence 7 - i.
        EXPECT_EQ((masks[1 * 4] >> (7 - i)) & 1, cases[i].andBit);
        EXPECT_EQ((masks[(32 + 1) * 4] >> (7 - i)) & 1, cases[i].xorBit);
    }
    // GetIconInfo makes new bitmaps that belong to the caller; destroying the cursor does not free
    // them.
    DeleteObject(icon.hbmMask);
    DestroyCursor(cursor);
    DeleteObject(bitmap);
}

TEST(WindowsUtilities, FlushMessagesRemovesTheChosenKinds)
{
    HWND window = CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    MSG msg;
    // Empties the queue first, so that only the messages posted below are counted.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    const UINT posted[] = {WM_KEYDOWN, WM_MOUSEMOVE, WM_CHAR, WM_TIMER, WM_LBUTTONDOWN, WM_KEYUP, WM_RBUTTONUP};
    for (UINT message : posted) {
        PostMessageA(window, message, 0, 0);
    }
    FlushMessages(FLUSH_KEYS | FLUSH_TIMER);
    std::vector<UINT> left;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        left.push_back(msg.message);
    }
    // The characters go with the key messages, and what remains keeps its order.
    EXPECT_EQ(left, (std::vector<UINT>{WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_RBUTTONUP}));

    // The loop above has emptied the queue, so the same seven are posted again and the other kinds
    // flushed: keys and timer must now survive.
    for (UINT message : posted) {
        PostMessageA(window, message, 0, 0);
    }
    FlushMessages(FLUSH_MOUSEMOVE | FLUSH_LBUTTONDOWN | FLUSH_RBUTTONUP);
    left.clear();
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        left.push_back(msg.message);
    }
    EXPECT_EQ(left, (std::vector<UINT>{WM_KEYDOWN, WM_CHAR, WM_TIMER, WM_KEYUP}));
    DestroyWindow(window);
}

TEST(WindowsUtilities, CenterWindowKeepsTheSize)
{
    HWND window = CreateWindowA("STATIC", "", WS_POPUP, 3, 4, 201, 101, nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(CenterWindow(window));
    RECT rect;
    GetWindowRect(window, &rect);
    // The odd sizes bring in rounding: on a screen 1024 wide, (1024 - 201) / 2 is 411, with the
    // half pixel dropped.
    EXPECT_EQ(rect.left, (GetSystemMetrics(SM_CXSCREEN) - 201) / 2);
    EXPECT_EQ(rect.top, (GetSystemMetrics(SM_CYSCREEN) - 101) / 2);
    EXPECT_EQ(rect.right - rect.left, 201);
    EXPECT_EQ(rect.bottom - rect.top, 101);
    DestroyWindow(window);
}

namespace {
// A stand-in default printer: its settings, and the context asked of it.
struct PrinterCall {
    // Neither 1 for a device context nor 0 for an information context, so a call that never came
    // shows.
    int create = -1;
    std::string driver, device, output;
    short orientation = 0;
    DWORD fields = 0;
} printerCall;

BOOL TESSEL_API FakePrintDialog(PRINTDLGA *dialog)
{
    // Answers only a request for the defaults with no other flag, which is the one that shows no
    // dialog.
    if (dialog->Flags != PD_RETURNDEFAULT) {
        return FALSE;
    }
    const char names[] = "winspool\0Laser 5\0LPT1:\0";
    // As with the real PrintDlg, both blocks are movable global memory and pass to the caller.
    dialog->hDevNames = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DEVNAMES) + sizeof names);
    DEVNAMES *devNames = (DEVNAMES *)GlobalLock(dialog->hDevNames);
    memcpy(devNames + 1, names, sizeof names);
    devNames->wDriverOffset = sizeof(DEVNAMES);
    // Offsets count from the start of the structure: "winspool" and its zero take 9 characters,
    // "Laser 5" and its zero 8 more, which makes 17 for the port.
    devNames->wDeviceOffset = sizeof(DEVNAMES) + 9;
    devNames->wOutputOffset = sizeof(DEVNAMES) + 17;
    GlobalUnlock(dialog->hDevNames);
    dialog->hDevMode = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DEVMODEA));
    DEVMODEA *mode = (DEVMODEA *)GlobalLock(dialog->hDevMode);
    mode->dmSize = sizeof *mode;
    mode->dmOrientation = DMORIENT_PORTRAIT;
    mode->dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES;
    GlobalUnlock(dialog->hDevMode);
    return TRUE;
}

HDC TESSEL_API FakePrinterContext(int create, const char *driver, const char *device, const char *output,
                                  const DEVMODEA *mode)
{
    printerCall.create = create;
    // Copied into strings, because the pointers may lead into the blocks of FakePrintDialog, which
    // need not last beyond this call.
    printerCall.driver = driver;
    printerCall.device = device;
    printerCall.output = output;
    printerCall.orientation = mode->dmOrientation;
    printerCall.fields = mode->dmFields;
    // Not a real context, just a value to recognise; it must not be drawn on or deleted.
    return (HDC)0x1234;
}
}  // namespace

TEST(WindowsUtilities, PrinterContextsOfTheDefaultPrinter)
{
    SetPrinterProcs(FakePrintDialog, FakePrinterContext);
    EXPECT_EQ(GetPrinterDC(DMORIENT_LANDSCAPE), (HDC)0x1234);
    EXPECT_EQ(printerCall.create, 1);
    EXPECT_EQ(printerCall.driver, "winspool");
    EXPECT_EQ(printerCall.device, "Laser 5");
    EXPECT_EQ(printerCall.output, "LPT1:");
    EXPECT_EQ(printerCall.orientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ(printerCall.fields, (DWORD)DM_ORIENTATION);  // the orientation alone
    // With 0 neither the orientation nor the field bits are changed, so portrait and all three
    // bits arrive as the fake printer set them.
    EXPECT_EQ(GetPrinterIC(0), (HDC)0x1234);  // the printer's own setting
    EXPECT_EQ(printerCall.create, 0);
    EXPECT_EQ(printerCall.orientation, DMORIENT_PORTRAIT);
    EXPECT_EQ(printerCall.fields, (DWORD)(DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES));
    // Reached even after a failed check, as those above are EXPECTs. With the fakes still in
    // place, a later test would get 0x1234 where PrinterContexts expects null.
    SetPrinterProcs(nullptr, nullptr);
}

TEST(WindowsUtilities, PrinterContexts)
{
    // This machine has no printer at all.
    EXPECT_EQ(GetPrinterDC(0), nullptr);
    EXPECT_EQ(GetPrinterIC(2), nullptr);
    // The screen can replace a printer here, since GetDeviceCaps gives a width and height in
    // millimetres for it too.
    HDC screen = GetDC(nullptr);
    int32_t size[2] = {};
    EXPECT_EQ(GetPrinterPageSize(screen, size), 1);
    EXPECT_EQ(size[0], GetDeviceCaps(screen, HORZSIZE));
    EXPECT_EQ(size[1], GetDeviceCaps(screen, VERTSIZE));
    ReleaseDC(nullptr, screen);
}
