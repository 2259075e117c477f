// File and folder statements: test, measure, copy, move, delete and change
// attributes of files (EXIS, FLE, FC, RENAME, DEL, FAT), folders (CH, MK,
// RMDIR, DIS), the file and folder dialogs (FILE, DIRD), CD names (CD) and
// the escape character (FILT).
//
// Failures of the file system are never script errors here: they show in
// the results that the scripts ask for, or not at all.
#include "script.h"
#include <shellapi.h>
#include <string.h>
#include <initializer_list>

// The drive and folder part of a path (up to its last separator).
static void FolderOf(const char *path, char *folder)
{
    size_t length = 0;
    for (size_t i = 0; path[i]; i++) {
        if (path[i] == '\\' || path[i] == '/' || path[i] == ':') {
            length = i + 1;
        }
    }
    memcpy(folder, path, length);
    folder[length] = 0;
}

// Calls each(path, name) for every match of a pattern that is neither a
// folder nor a temporary file; path is the pattern's folder and the name.
template <typename Each> static void ForEachFile(const char *pattern, Each each)
{
    char folder[MAX_PATH];
    FolderOf(pattern, folder);
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern, &found);
    if (search == INVALID_HANDLE_VALUE) {
        return;
    }
    do {
        if (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_TEMPORARY)) {
            continue;
        }
        char path[2 * MAX_PATH];
        strcpy(path, folder);
        strcat(path, found.cFileName);
        each(path, found.cFileName);
    } while (FindNextFileA(search, &found));
    FindClose(search);
}

static bool HasWildcard(const char *name) { return strpbrk(name, "*?") != nullptr; }

static void EndWithBackslash(char *path)
{
    size_t length = strlen(path);
    if (!length || path[length - 1] != '\\') {
        strcpy(path + length, "\\");
    }
}

static void DropBackslash(char *path)
{
    size_t length = strlen(path);
    if (length && path[length - 1] == '\\') {
        path[length - 1] = 0;
    }
}

static void ClearReadOnly(const char *path)
{
    DWORD attributes = GetFileAttributesA(path);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
        SetFileAttributesA(path, attributes & ~FILE_ATTRIBUTE_READONLY);
    }
}

// A text argument; room for a backslash, "*.*" or a second NUL behind it.
struct PathArgument {
    char text[TEXT_ARGUMENT + 4];
};

static PathArgument ReadPath(Par *par)
{
    PathArgument path;
    ReadStringArgument(par, path.text, false);
    return path;
}

// "text, " where statements take two paths.
static PathArgument ReadPathAndComma(Par *par)
{
    PathArgument path = ReadPath(par);
    ReadComma(par, true);
    return path;
}

// --- Tests and measures ----------------------------------------------------------

// EXIS file -> target: 1 when a file or folder of that name exists.
static void StatementExists(Par *par)
{
    PathArgument name = ReadPath(par);
    ReadArrow(par, true);
    AssignInt(ReadNumericTarget(par), GetFileAttributesA(name.text) != INVALID_FILE_ATTRIBUTES);
}

// FLE file -> target: its size, or -1 when it cannot be read.
static void StatementFileLength(Par *par)
{
    PathArgument name = ReadPath(par);
    ReadArrow(par, true);
    NumericTarget target = ReadNumericTarget(par);
    HANDLE file = CreateFileA(name.text, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    int32_t length = -1;
    if (file != INVALID_HANDLE_VALUE) {
        length = (int32_t)GetFileSize(file, nullptr);
        CloseHandle(file);
    }
    AssignInt(target, length);
}

// DIS drive [-> target]: free bytes of the drive (the current one unless
// the text begins with a letter), at most 2147483647.
static void StatementDiskSpace(Par *par)
{
    PathArgument drive = ReadPath(par);
    CharUpperA(drive.text);
    char root[4] = {drive.text[0], ':', '\\', 0};
    ULARGE_INTEGER available, total, freeBytes;
    int32_t result = 0;
    if (GetDiskFreeSpaceExA(drive.text[0] >= 'A' && drive.text[0] <= 'Z' ? root : nullptr, &available, &total,
                            &freeBytes)) {
        result = freeBytes.QuadPart > INT32_MAX ? INT32_MAX : (int32_t)freeBytes.QuadPart;
    }
    StoreResult(par, result);
}

// CD text -> string$: the name as it is written on the product CD.
static void StatementCdName(Par *par)
{
    PathArgument name = ReadPath(par);
    ReadArrow(par, true);
    char *text = ReadStringVariable(par);
    name.text[8] = 0;
    MakeCDFileName(name.text);
    StoreText(text, name.text);
}

// --- Changes -------------------------------------------------------------------------

// CH folder [-> target]
static void StatementChangeFolder(Par *par)
{
    PathArgument folder = ReadPath(par);
    StoreResult(par, SetCurrentDirectoryA(folder.text) != 0);
}

// MK folder [-> target]: only the last folder of the path is made.
static void StatementMakeFolder(Par *par)
{
    PathArgument folder = ReadPath(par);
    DropBackslash(folder.text);
    StoreResult(par, CreateDirectoryA(folder.text, nullptr) != 0);
}

// RMDIR folder [-> target]: only an empty folder goes.
static void StatementRemoveFolder(Par *par)
{
    PathArgument folder = ReadPath(par);
    DropBackslash(folder.text);
    StoreResult(par, RemoveDirectoryA(folder.text) != 0);
}

// DEL pattern: the matching files; a folder ending in a backslash loses
// the files directly in it.
static void StatementDelete(Par *par)
{
    PathArgument pattern = ReadPath(par);
    size_t length = strlen(pattern.text);
    if (length && pattern.text[length - 1] == '\\') {
        strcat(pattern.text, "*.*");
    }
    ForEachFile(pattern.text, [](const char *path, const char *) { DeleteFileA(path); });
}

// RENAME target, source: moves a file or folder, or with a wildcard every
// matching file into the target folder.
static void StatementRename(Par *par)
{
    PathArgument target = ReadPathAndComma(par);
    PathArgument source = ReadPath(par);
    if (!HasWildcard(source.text)) {
        MoveFileA(source.text, target.text);
        return;
    }
    EndWithBackslash(target.text);
    ForEachFile(source.text, [&target](const char *path, const char *name) {
        char moved[2 * MAX_PATH];
        strcpy(moved, target.text);
        strcat(moved, name);
        MoveFileA(path, moved);
    });
}

// FAT pattern, sub-folders, read-only [, hidden [, system]]: a value of 0
// or more sets (not 0) or clears (0) its attribute, a negative one keeps it.
static void StatementAttributes(Par *par)
{
    PathArgument pattern = ReadPathAndComma(par);
    int32_t recurse = EvalInt(par);
    static const uint32_t Bits[3] = {FILE_ATTRIBUTE_READONLY, FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_SYSTEM};
    uint32_t keep = 0xFFFFFFFFu, set = 0;
    for (int i = 0; i < 3; i++) {
        if (!ReadComma(par, i == 0)) {
            break;
        }
        int32_t value = EvalInt(par);
        if (value >= 0) {
            keep &= ~Bits[i];
            set |= value ? Bits[i] : 0;
        }
    }
    SetFileAttr(pattern.text, keep, set, recurse);
}

// The shell copies a folder; its copies lose their read-only attribute.
static int32_t CopyFolder(Task *task, PathArgument target, PathArgument source)
{
    for (PathArgument *path : {&target, &source}) {
        for (char *p = path->text; *p; p++) {
            if (*p == '/') {
                *p = '\\';
            }
        }
        DropBackslash(path->text);
        path->text[strlen(path->text) + 1] = 0;  // the list ends with a second NUL
    }
    PageWindow *page = FindPage(task, 0);
    SHFILEOPSTRUCTA operation = {};
    operation.hwnd = page ? page->window : nullptr;
    operation.wFunc = FO_COPY;
    operation.pFrom = source.text;
    operation.pTo = target.text;
    operation.fFlags = FOF_NOCONFIRMATION | FOF_NOCONFIRMMKDIR;
    SHFileOperationA(&operation);
    strcat(target.text, "\\*.*");
    SetFileAttr(target.text, ~(uint32_t)FILE_ATTRIBUTE_READONLY, 0, 1);
    return !operation.fAnyOperationsAborted;
}

// FC [mode,] target, source [, overwrite] [-> target]: one file (never
// over an existing one), every match of a wildcard into a folder, or with
// a mode other than 0 a whole folder.
static void StatementFileCopy(Par *par)
{
    int32_t mode = 0;
    if (NextArgumentKind(par) != ARG_STRING) {
        mode = EvalInt(par);
        ReadComma(par, true);
    }
    PathArgument target = ReadPathAndComma(par);
    PathArgument source = ReadPath(par);
    bool overwrite = OptionalInt(par, 0) != 0;
    int32_t result;
    if (mode) {
        result = CopyFolder(par->task, target, source);
    } else if (!HasWildcard(source.text)) {
        result = CopyFileA(source.text, target.text, TRUE) != 0;
        if (result) {
            ClearReadOnly(target.text);
        }
    } else {
        EndWithBackslash(target.text);
        result = 1;
        ForEachFile(source.text, [&](const char *path, const char *name) {
            char copy[2 * MAX_PATH];
            strcpy(copy, target.text);
            strcat(copy, name);
            if (CopyFileA(path, copy, !overwrite)) {
                ClearReadOnly(copy);
            } else {
                result = 0;
            }
        });
    }
    StoreResult(par, result);
}

// --- Dialogs ---------------------------------------------------------------------------

// DIRD folder [, caption [, OK [, cancel]]] -> string$, target
static void StatementChooseFolder(Par *par)
{
    Task *task = par->task;
    PathArgument folder = ReadPath(par);
    PathArgument texts[3];
    int given = 0;
    while (given < 3 && ReadComma(par, false)) {
        texts[given++] = ReadPath(par);
    }
    ReadArrow(par, true);
    char *chosen = ReadStringVariable(par);
    ReadComma(par, true);
    NumericTarget target = ReadNumericTarget(par);

    ChooseDirectoryRequest request = {};
    request.size = sizeof request;
    PageWindow *page = FindPage(task, 0);
    request.owner = page ? page->window : nullptr;
    request.caption = given > 0 ? texts[0].text : nullptr;
    request.okText = given > 1 ? texts[1].text : nullptr;
    request.cancelText = given > 2 ? texts[2].text : nullptr;
    lstrcpynA(request.path, folder.text, sizeof request.path);
    int result;
    {
        ModalDialog modal(task);
        result = ChooseDirectory(&request);
    }
    StoreText(chosen, request.path);
    AssignInt(target, result);
}

// FILE O.. / S.. title, file, filter, index, extension -> string$: the
// chosen name, empty when the dialog was cancelled.
static void FileDialog(Par *par, bool save)
{
    Task *task = par->task;
    PathArgument title = ReadPathAndComma(par);
    char file[TEXT_ARGUMENT];
    ReadStringArgument(par, file, false);
    ReadComma(par, true);
    PathArgument filter = ReadPathAndComma(par);
    int32_t index = EvalInt(par);
    ReadComma(par, true);
    PathArgument extension = ReadPath(par);
    ReadArrow(par, true);
    char *chosen = ReadStringVariable(par);

    size_t length = strlen(filter.text);
    for (size_t i = 0; i < length; i++) {
        if (filter.text[i] == '|') {
            filter.text[i] = 0;
        }
    }
    filter.text[length + 1] = 0;
    OPENFILENAMEA dialog = {};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = task->pages[0].window;
    dialog.lpstrFilter = length ? filter.text : nullptr;
    dialog.nFilterIndex = index;
    dialog.lpstrFile = file;
    dialog.nMaxFile = sizeof file;
    dialog.lpstrTitle = title.text;
    dialog.lpstrDefExt = extension.text;
    dialog.Flags = save ? OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_NOCHANGEDIR
                        : OFN_FILEMUSTEXIST | OFN_NOCHANGEDIR;
    BOOL chose;
    {
        ModalDialog modal(task);
        chose = save ? GetSaveFileNameA(&dialog) : GetOpenFileNameA(&dialog);
    }
    StoreText(chosen, chose ? file : "");
}

static void StatementOpenDialog(Par *par) { FileDialog(par, false); }
static void StatementSaveDialog(Par *par) { FileDialog(par, true); }

static const Keyword DialogEntries[] = {{"O", StatementOpenDialog}, {"S", StatementSaveDialog}};
static const KeywordTable DialogKeywords = {DialogEntries, sizeof DialogEntries / sizeof DialogEntries[0]};

static void StatementFileDialog(Par *par) { DispatchGroup(par, "FILE", DialogKeywords); }

// FILT [value] [-> target]: a new escape character (a text gives its first
// character); the target takes the previous one.
static void StatementFilter(Par *par)
{
    Task *task = par->task;
    int32_t previous = (uint8_t)task->escape;
    SkipBlanks(par);
    if (MoreArguments(par) && strncmp(par->cursor, "->", 2) != 0) {
        if (NextArgumentKind(par) == ARG_STRING) {
            char text[TEXT_ARGUMENT];
            ReadStringArgument(par, text, false);
            task->escape = text[0];
        } else {
            task->escape = (char)EvalInt(par);
        }
    }
    StoreResult(par, previous);
}

static const Keyword Entries[] = {
    {"CD", StatementCdName},        {"CH", StatementChangeFolder},   {"DEL", StatementDelete},
    {"DIRD", StatementChooseFolder}, {"DIS", StatementDiskSpace},     {"EXIS", StatementExists},
    {"FAT", StatementAttributes},    {"FC", StatementFileCopy},       {"FILE", StatementFileDialog},
    {"FILT", StatementFilter},       {"FLE", StatementFileLength},    {"MK", StatementMakeFolder},
    {"REN", StatementRename},        {"RM", StatementRemoveFolder},
};
extern const KeywordTable FileKeywords = {Entries, sizeof Entries / sizeof Entries[0]};
