// File, folder, dialog and registry statements, run as snippets in one
// task inside a scratch folder.
#include "script_fixture.h"

static const char Declarations[] = "N\r\nM\r\nK\r\nS$ 80\r\nC3$ 3\r\n";

static void WriteFile(SnippetTask &task, const std::string &name, const std::string &text)
{
    // Binary mode writes the bytes as given. A failed ASSERT leaves only this helper, and the
    // calling test carries on.
    FILE *file = fopen(task.Path(name).c_str(), "wb");
    ASSERT_NE(file, nullptr) << name;
    fwrite(text.data(), 1, text.size(), file);
    fclose(file);
}

static void MakeFolder(SnippetTask &task, const std::string &name)
{
    CreateDirectoryA(task.Path(name).c_str(), nullptr);
}

static bool Exists(SnippetTask &task, const std::string &name)
{
    // Folders have attributes too, so this is true for files and folders alike.
    return GetFileAttributesA(task.Path(name).c_str()) != INVALID_FILE_ATTRIBUTES;
}

static std::string FileText(SnippetTask &task, const std::string &name)
{
    std::vector<uint8_t> bytes = ReadWholeFile(task.Path(name));
    return std::string(bytes.begin(), bytes.end());
}

TEST(Files, TestsMeasuresAndNames)
{
    // The empty file separates a length of 0 from the -1 that FLE gives for a missing one.
    SnippetTask task(Declarations, {{"OLD.TXT", "0123456789"}, {"EMPTY.TXT", ""}});
    MakeFolder(task, "SUB");
    // CD keeps at most eight characters, in capitals, and turns '-' and '.' into '_'. Disk figures
    // depend on the machine, so only N > 0 is checked. The CH row packs three flags: 110 means
    // both folder changes worked and OLD.TXT was not found from inside SUB. Its ".." also returns
    // to the folder that later rows rely on.
    RunStatementTable(task, {
        {"EXIS \"OLD.TXT\" -> N", "N", "1"},
        {"EXIS \"SUB\" -> N", "N", "1"},
        {"EXIS \"NONE.TXT\" -> N", "N", "0"},
        {"EXIS \"OLD.TXT\", N", nullptr, "Interpreter: '->' expected"},
        {"FLE \"OLD.TXT\" -> N", "N", "10"},
        {"FLE \"EMPTY.TXT\" -> N", "N", "0"},
        {"FLE \"NONE.TXT\" -> N", "N", "-1"},
        {"CD \"abcdefghi.txt\" -> S$", "S$", "ABCDEFGH"},
        {"CD \"a-b.c\" -> S$", "S$", "A_B_C"},
        {"CD \"abcdef\" -> C3$", "C3$", "ABC"},
        {"CD \"abc\" -> N", nullptr, "Interpreter: String variable expected"},
        {"DIS \"\" -> N\nSET N, N > 0", "N", "1"},
        {"DIS \"c\" -> N\nSET N, N > 0", "N", "1"},
        {"DIS \"c\"", nullptr, ""},
        {"CH \"SUB\" -> N\nEXIS \"OLD.TXT\" -> K\nCH \"..\" -> M\nSET N, N * 100 + M * 10 + K", "N", "110"},
        {"CH \"NOWHERE\" -> N", "N", "0"},
    });
}

TEST(Files, FoldersDeleteAndRename)
{
    SnippetTask task(Declarations, {{"OLD.TXT", "old"}});
    MakeFolder(task, "SUB");
    MakeFolder(task, "SUB\\INNER");
    WriteFile(task, "SUB\\A.TXT", "a");
    WriteFile(task, "SUB\\B.DAT", "b");
    WriteFile(task, "SUB\\INNER\\C.TXT", "c");
    // Two flags are packed as N * 10 + M, so 10 means the first holds and the second does not. MK
    // makes no missing parents, and RMDIR refuses a folder with contents. DEL on a bare folder
    // path removes the files directly in it but not those in subfolders. RENAME takes the new name
    // first and the old one second. The rows build on each other's files, so their order matters.
    RunStatementTable(task, {
        {"MK \"NEW\\\\\" -> N", "N", "1"},
        {"MK \"NEW\" -> N", "N", "0"},
        {"MK \"NOPE\\\\NEW\" -> N", "N", "0"},
        {"RMDIR \"NEW\\\\\" -> N\nEXIS \"NEW\" -> M\nSET N, N * 10 + M", "N", "10"},
        {"RMDIR \"SUB\" -> N", "N", "0"},
        {"RMDIR \"NONE\"", nullptr, ""},
        {"DEL \"SUB\\\\*.DAT\"\nEXIS \"SUB\\\\B.DAT\" -> N\nEXIS \"SUB\\\\A.TXT\" -> M\nSET N, N * 10 + M", "N",
         "1"},
        {"DEL \"SUB\\\\\"\nEXIS \"SUB\\\\A.TXT\" -> N\nEXIS \"SUB\\\\INNER\\\\C.TXT\" -> M\nSET N, N * 10 + M",
         "N", "1"},
        {"DEL \"NONE\\\\*.*\"", nullptr, ""},
        {"RENAME \"NEW.TXT\", \"OLD.TXT\"\nEXIS \"NEW.TXT\" -> N\nEXIS \"OLD.TXT\" -> M\nSET N, N * 10 + M", "N",
         "10"},
        {"RENAME \"SUB\\\\INNER\\\\D.TXT\", \"NEW.TXT\"\nEXIS \"SUB\\\\INNER\\\\D.TXT\" -> N", "N", "1"},
        {"RENAME \"X.TXT\", \"NONE.TXT\"\nEXIS \"X.TXT\" -> N", "N", "0"},
    });
    // Wildcards move every matching file into the target folder.
    WriteFile(task, "SUB\\E.TXT", "e");
    WriteFile(task, "SUB\\F.TXT", "f");
    WriteFile(task, "SUB\\G.DAT", "g");
    // BACKUP is made first, because the wildcard form moves files into an existing folder.
    EXPECT_TRUE(task.Run("MK \"BACKUP\"\nRENAME \"BACKUP\", \"SUB\\\\*.TXT\"").empty());
    EXPECT_TRUE(Exists(task, "BACKUP\\E.TXT") && Exists(task, "BACKUP\\F.TXT") && Exists(task, "SUB\\G.DAT"));
    EXPECT_FALSE(Exists(task, "SUB\\E.TXT") || Exists(task, "BACKUP\\G.DAT"));
    EXPECT_EQ(FileText(task, "BACKUP\\F.TXT"), "f");
    EXPECT_TRUE(Exists(task, "SUB\\INNER"));  // folders are never moved by a wildcard
}

TEST(Files, CopiesAndAttributes)
{
    SnippetTask task(Declarations, {{"OLD.TXT", "old"}, {"NEWER.TXT", "newer"}});
    MakeFolder(task, "SRC");
    MakeFolder(task, "SRC\\INNER");
    MakeFolder(task, "DEST");
    WriteFile(task, "SRC\\A.TXT", "a");
    WriteFile(task, "SRC\\B.TXT", "b");
    WriteFile(task, "SRC\\C.DAT", "c");
    WriteFile(task, "SRC\\INNER\\D.TXT", "d");
    // This older copy blocks the first wildcard copy, and its different text shows whether a later
    // one replaced it.
    WriteFile(task, "DEST\\A.TXT", "old a");
    // Copies of a read-only file must come out writable, which is checked for both the wildcard
    // and the tree copy.
    SetFileAttributesA(task.Path("SRC\\B.TXT").c_str(), FILE_ATTRIBUTE_READONLY);
    // FC takes the target first. For a single file a final 1 still does not replace an existing
    // target, but for a wildcard it does: DEST\A.TXT goes from "old a" to "a". A wildcard that
    // matches nothing still counts as success. A leading 1 copies a whole tree. In FAT, -1 leaves
    // an attribute as it is, so the two calls each set one and both are on at the end.
    RunStatementTable(task, {
        {"FC \"COPY.TXT\", \"OLD.TXT\" -> N", "N", "1"},
        {"FC \"COPY.TXT\", \"NEWER.TXT\", 1 -> N", "N", "0"},  // never over an existing file
        {"FC \"COPY.TXT\", \"NONE.TXT\"", nullptr, ""},
        {"FC \"DEST\", \"SRC\\\\*.TXT\" -> N", "N", "0"},       // A.TXT exists
        {"FC \"DEST\\\\\", \"SRC\\\\*.TXT\", 1 -> N", "N", "1"},
        {"FC \"DEST\", \"SRC\\\\*.NONE\" -> N", "N", "1"},
        {"FC 1, \"TREE\", \"SRC\" -> N", "N", "1"},
        {"FC 1, \"TREE2\", \"SRC\\\\\" -> N", "N", "1"},
        {"FAT \"OLD.TXT\", 0, -1, 1\nFAT \"OLD.TXT\", 0, 1, -1", nullptr, ""},
        {"FAT \"OLD.TXT\", 0", nullptr, "Interpreter: ',' expected"},
    });
    EXPECT_EQ(FileText(task, "COPY.TXT"), "old");
    EXPECT_EQ(FileText(task, "DEST\\A.TXT"), "a");
    EXPECT_EQ(FileText(task, "DEST\\B.TXT"), "b");
    EXPECT_FALSE(Exists(task, "DEST\\C.DAT"));
    EXPECT_EQ(GetFileAttributesA(task.Path("DEST\\B.TXT").c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
    // A closing backslash on the source makes no difference: both trees hold the same files, those
    // of the inner folder included.
    for (const char *tree : {"TREE", "TREE2"}) {
        SCOPED_TRACE(tree);
        EXPECT_EQ(FileText(task, std::string(tree) + "\\A.TXT"), "a");
        EXPECT_EQ(FileText(task, std::string(tree) + "\\INNER\\D.TXT"), "d");
        EXPECT_EQ(GetFileAttributesA(task.Path(std::string(tree) + "\\B.TXT").c_str()) & FILE_ATTRIBUTE_READONLY,
                  0u);
    }
    DWORD attributes = GetFileAttributesA(task.Path("OLD.TXT").c_str());
    EXPECT_EQ(attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN),
              (DWORD)(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
    // FAT accepts wildcards too, and zeros clear both attributes.
    EXPECT_TRUE(task.Run("FAT \"*.TXT\", 0, 0, 0").empty());
    attributes = GetFileAttributesA(task.Path("OLD.TXT").c_str());
    EXPECT_EQ(attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN), 0u);
    // Windows refuses to delete a read-only file, so the attribute is taken off before the test
    // ends.
    SetFileAttributesA(task.Path("SRC\\B.TXT").c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(Files, EscapeCharacter)
{
    SnippetTask task(Declarations);
    // The setting carries over from row to row, so the order matters. 92 is the backslash and 126
    // the tilde. While the tilde is active, "\n" in a script string stays two characters. An empty
    // FILT string changes nothing, and the last row brings the backslash back by its number.
    RunStatementTable(task, {
        {"FILT -> N", "N", "92"},
        {"FILT \"\\~\" -> N\nSET S$, \"a~nb\"", "S$", "a\nb"},  // from the next line on
        {"FILT -> N\nSET S$, \"a\\nb\"", "S$", "a\\nb"},
        {"FILT \"\" -> N\nSET K, FILTER", "N", "126"},
        {"FILT 92\nSET S$, \"x\\ty\"", "S$", "x\ty"},
    });
}

// A visible dialog of this process, or null.
static BOOL CALLBACK FindDialog(HWND window, LPARAM found)
{
    DWORD process;
    GetWindowThreadProcessId(window, &process);
    char name[64];
    // #32770 is the window class of standard Windows dialogs. The process check keeps dialogs of
    // other programs out.
    if (process == GetCurrentProcessId() && IsWindowVisible(window) && GetClassNameA(window, name, sizeof name) &&
        strcmp(name, "#32770") == 0) {
        *(HWND *)found = window;
        // FALSE ends the enumeration, so the first match is kept.
        return FALSE;
    }
    return TRUE;
}

static HWND OpenDialog()
{
    HWND found = nullptr;
    EnumWindows(FindDialog, (LPARAM)&found);
    return found;
}

TEST(Files, DialogsCancelled)
{
    SnippetTask task(Declarations);
    EXPECT_EQ(task.Run("FILE QUIT \"a\""), std::vector<std::string>{"Interpreter: Unknown command 'FILE QUIT'"});
    // The dialogs are modal and hold up the script until closed, so whatever cancels them has to
    // be in place before the table runs.
    BoxAnswerer answerer({IDCANCEL});
    // A cancelled FILE dialog empties the string variable. A cancelled DIRD sets N to 0 and leaves
    // the starting folder in S$.
    RunStatementTable(task, {
        {"SET S$, \"x\"\nFILE OPEN \"Pick a file\", \"A.TXT\", \"Texts|*.TXT|All|*.*\", 1, \"TXT\" -> S$", "S$",
         ""},
        {"SET S$, \"x\"\nFILE SAVE \"Save a file\", \"\", \"\", 0, \"\" -> S$", "S$", ""},
        {"DIRD \"C:\\\\\", \"Pick a folder\" -> S$, N", "N", "0"},
        {"DIRD \"C:\\\\\", \"Pick a folder\", \"Take\", \"Leave\" -> S$, N", "S$", "C:\\"},
    });
    std::vector<SeenBox> seen = answerer.Seen();
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].caption, "Pick a file");
    EXPECT_EQ(seen[1].caption, "Save a file");
    EXPECT_EQ(seen[2].caption, "Pick a folder");
    // None of the cancelled dialogs may stay on screen.
    EXPECT_EQ(OpenDialog(), nullptr);
}

// While a dialog is open a click on page 1 raises no event; afterwards it
// does.
static LONG Clicks;

static int32_t TESSEL_API CountClicks(TesselEvent *event)
{
    if (event->event == EV_LBUTDN) {
        // The test compares this count with 0 after a click made during a dialog and with 1 after
        // a click made later.
        InterlockedIncrement(&Clicks);
    }
    return 0;
}

static DWORD WINAPI ClickThenCancel(void *page)
{
    HWND dialog = nullptr;
    // The test's own thread is held inside the dialog, so this one polls for it: up to 1000 tries
    // of 20 ms, about 20 seconds. The loop stops as soon as a dialog is found.
    for (int i = 0; i < 1000 && !(dialog = OpenDialog()); i++) {
        Sleep(20);
    }
    PostMessageA((HWND)page, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    // Gives the dialog's message loop time to dispatch the click. If the dialog closed first, the
    // click would be handled afterwards and counted.
    Sleep(300);
    // The same message the Cancel button sends; it closes the dialog and lets the script continue.
    PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    return 0;
}

TEST(Files, DialogsHoldTheTasksEvents)
{
    SnippetTask task(Declarations);
    ASSERT_TRUE(task.Run("SET N, _HWND(1)").empty());
    // Scripts hold a window handle as a 32-bit number. Widening it through intptr_t extends the
    // sign, as Windows requires for handles on 64-bit systems.
    HWND page = (HWND)(intptr_t)task.app.Int("N");
    ASSERT_TRUE(IsWindow(page));
    TesselSetUserProc(task.app.task, CountClicks);
    for (const char *dialog : {"FILE S \"Save\", \"\", \"\", 0, \"\" -> S$", "DIRD \"C:\\\\\" -> S$, N"}) {
        SCOPED_TRACE(dialog);
        // Each round counts from zero, because the previous dialog's round ends at 1.
        Clicks = 0;
        HANDLE thread = CreateThread(nullptr, 0, ClickThenCancel, page, 0, nullptr);
        EXPECT_TRUE(task.Run(dialog).empty());
        // The thread must be finished before the count is read and before the next round opens
        // another dialog.
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
        EXPECT_EQ(Clicks, 0);
        // The same click again, with no dialog open. Counting it now shows that the 0 before came
        // from the dialog and not from a click that never counts.
        PostMessageA(page, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        MSG message;
        // Only the page's own messages are taken from the queue and dispatched.
        while (PeekMessageA(&message, page, 0, 0, PM_REMOVE)) {
            DispatchMessageA(&message);
        }
        EXPECT_EQ(Clicks, 1);
    }
    // The callback is taken off again before the task goes away.
    TesselSetUserProc(task.app.task, nullptr);
}

TEST(Registry, WrittenAndReadBack)
{
    SnippetTask task(Declarations);
    // Values left by an earlier run would falsify the rows that expect "None" to be missing.
    RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\TesselTable");
    // With a value the statement writes; with -> it reads the value and a success flag. On failure
    // a string variable keeps its text but a number becomes 0. Reading into a variable of the
    // wrong type also counts as failure. M * 10 + N packs value and flag: 1234 read successfully
    // gives 12341.
    RunStatementTable(task, {
        {"REGISTRY HKEY_CURRENT_USER, \"Software\\\\TesselTable\", \"Text\", \"abc\"\n"
         "REGISTRY HKEY_CURRENT_USER, \"Software\\\\TesselTable\", \"Text\" -> S$, N",
         "S$", "abc"},
        {"SET N, 5\nREGISTRY HKEY_CURRENT_USER, \"Software\\\\TesselTable\", \"Text\" -> S$, N", "N", "1"},
        {"SET N, 5\nREGISTRY HKEY_CURRENT_USER, \"Software\\\\TesselTable\", \"Text\" -> M, N", "N", "0"},
        {"SET S$, \"keep\"\nREGISTRY HKEY_CURRENT_USER, \"Software\\\\TesselTable\", \"None\" -> S$, N\n"
         "SSET S$, \"%s %d\", S$, N",
         "S$", "keep 0"},
        {"SET M, 5\nREGISTRY HKEY_CURRENT_USER, \"Software\\\\TesselTable\", \"None\" -> M, N\nSET M, M * 10 + N",
         "M", "0"},
        {"REGISTRY HKEY_CURRENT_USER, \"Software\\\\TesselTable\", \"Number\", 1234\n"
         "REGISTRY HKEY_CURRENT_USER, \"Software\\\\TesselTable\", \"Number\" -> M, N\nSET M, M * 10 + N",
         "M", "12341"},
        {"SET S$, \"keep\"\nREGISTRY HKEY_CURRENT_USER, \"Software\\\\TesselTable\", \"Number\" -> S$, N\n"
         "SSET S$, \"%s %d\", S$, N",
         "S$", "keep 0"},
        {"SET N, 5\nREGISTRY HKEY_CURRENT_USER, \"Software\\\\TesselNone\", \"Number\" -> M, N", "N", "0"},
        {"REGISTRY HKEY_CURRENT_USER, \"Software\\\\TesselTable\", \"Number\" -> M", nullptr,
         "Interpreter: ',' expected"},
        {"REGISTRY HKEY_CURRENT_USER, \"Software\\\\TesselTable\", \"Number\" 5", nullptr,
         "Interpreter: ',' expected"},
        // A root that is no key: nothing is written and the value is not read.
        {"REGISTRY 0, \"Software\\\\TesselTable\", \"Bad\", NOSUCH", nullptr, ""},
    });
    HKEY key;
    // Reading through the Windows API checks the stored name, type and text independently of the
    // script's own reading.
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\TesselTable", 0, KEY_READ, &key), ERROR_SUCCESS);
    char text[16] = "";
    DWORD type = 0, size = sizeof text;
    EXPECT_EQ(RegQueryValueExA(key, "Text", nullptr, &type, (BYTE *)text, &size), ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(type, (DWORD)REG_SZ);
    EXPECT_STREQ(text, "abc");
    // Removes the test's key so that nothing stays behind in the user's registry.
    RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\TesselTable");
}
