// Child processes, scratch folders and the test CD drive.
#include "tessel_test.h"
#include <stdio.h>
#include <string.h>

// Starts programs and waits for them, makes and removes temporary folders, copies trees, reads and
// writes files and finds a process's window. RunSelfChild builds a command line for RunProgram,
// which goes through StartProgram and adds the wait, the time limit and the closing of handles.
// The tree functions need folder paths that end in a backslash, because they append names
// directly.
std::string ThisProgramPath()
{
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, sizeof path);
    return path;
}

std::string ThisProgramFolder()
{
    std::string path = ThisProgramPath();
    return path.substr(0, path.find_last_of('\\') + 1);
}

bool StartProgram(const std::string &commandLine, const char *folder, PROCESS_INFORMATION &process,
                  const char *desktop)
{
    STARTUPINFOA startup = {sizeof startup};
    // The process must belong to its desktop from its start: Wine's X11
    // driver places a process's windows in its first desktop's window, which
    // goes away when that desktop has no thread left.
    std::string desktopPath = std::string("WinSta0\\") + (desktop ? desktop : "");
    if (desktop) {
        DeclareVirtualDesktop(desktop);
        startup.lpDesktop = &desktopPath[0];
    }
    process = {};
    // CreateProcess takes the command line as a writable buffer, so the const string is copied and
    // given its closing null.
    std::vector<char> line(commandLine.begin(), commandLine.end());
    line.push_back(0);
    return CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, folder, &startup, &process);
}

int RunProgram(const std::string &commandLine, const char *folder, DWORD timeoutMs, const char *desktop)
{
    PROCESS_INFORMATION process;
    if (!StartProgram(commandLine, folder, process, desktop)) {
        return -1;
    }
    // The answer is -1 both for a program that did not start and for one stopped at the time
    // limit: the exit code is read only after a finished wait, so the 255 below is not returned.
    DWORD code = (DWORD)-1;
    if (WaitForSingleObject(process.hProcess, timeoutMs) == WAIT_OBJECT_0) {
        GetExitCodeProcess(process.hProcess, &code);
    } else {
        TerminateProcess(process.hProcess, 255);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return (int)code;
}

int RunSelfChild(const char *name, const std::string &extraArguments, DWORD timeoutMs)
{
    std::string line = "\"" + ThisProgramPath() + "\" --child=" + name;
    if (!extraArguments.empty()) {
        line += " " + extraArguments;
    }
    return RunProgram(line, nullptr, timeoutMs);
}

ScratchFolder::ScratchFolder()
{
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    static LONG counter;
    // The process id keeps programs running side by side apart, the counter the folders within
    // one. A name that exists already makes CreateDirectory fail and the next number is tried:
    // tessel-120-1, then tessel-120-2 for process 120.
    for (;;) {
        char name[MAX_PATH];
        snprintf(name, sizeof name, "%stessel-%lu-%ld\\", temp, GetCurrentProcessId(),
                 InterlockedIncrement(&counter));
        if (CreateDirectoryA(name, nullptr)) {
            path_ = name;
            return;
        }
    }
}

// Empties the folder depth first, since RemoveDirectory takes only an empty one.
static void RemoveTree(const std::string &folder)
{
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            std::string name = found.cFileName;
            if (name == "." || name == "..") {
                continue;
            }
            std::string path = folder + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTree(path + "\\");
            } else {
                // DeleteFile refuses a read-only file, so the attribute is cleared first.
                SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(path.c_str());
            }
        } while (FindNextFileA(search, &found));
        // The search holds the folder open and has to end before the folder can go.
        FindClose(search);
    }
    RemoveDirectoryA(folder.c_str());
}

ScratchFolder::~ScratchFolder() { RemoveTree(path_); }

// The pattern chooses among the entries of the top folder, sub-folders included; the recursive
// call passes none and uses the default. The target folder must exist already, as only its
// sub-folders are created here. Files of the same name are overwritten, and a pattern that matches
// nothing copies nothing without a report.
void CopyTree(const std::string &from, const std::string &to, const char *pattern)
{
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((from + pattern).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return;
    }
    do {
        std::string name = found.cFileName;
        if (name == "." || name == "..") {
            continue;
        }
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            CreateDirectoryA((to + name).c_str(), nullptr);
            CopyTree(from + name + "\\", to + name + "\\");
        } else {
            CopyFileA((from + name).c_str(), (to + name).c_str(), FALSE);
        }
    } while (FindNextFileA(search, &found));
    FindClose(search);
}

void ScratchFolder::Write(const std::string &name, const void *data, size_t size) const
{
    FILE *file = fopen(File(name).c_str(), "wb");
    ASSERT_NE(file, nullptr) << File(name);
    fwrite(data, 1, size, file);
    fclose(file);
}

void ScratchFolder::Write(const std::string &name, const std::string &text) const
{
    Write(name, text.data(), text.size());
}

// A file that cannot be opened gives the same empty result as an empty file, so the caller has to
// tell them apart if it matters.
std::vector<uint8_t> ReadWholeFile(const std::string &path)
{
    std::vector<uint8_t> bytes;
    FILE *file = fopen(path.c_str(), "rb");
    if (!file) {
        return bytes;
    }
    uint8_t chunk[65536];
    size_t got;
    while ((got = fread(chunk, 1, sizeof chunk, file)) > 0) {
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    fclose(file);
    return bytes;
}

std::string TestCdRoot() { return "R:\\"; }

bool TestCdPresent() { return GetDriveTypeA("R:\\") == DRIVE_CDROM; }

std::string UnixToWinePath(const std::string &path)
{
    std::string wine = "Z:" + path;
    for (char &c : wine) {
        if (c == '/') {
            c = '\\';
        }
    }
    return wine;
}

struct WindowSearch {
    DWORD process;
    const char *caption;
    const char *className;
    HWND found;
};

// TRUE goes on to the next window and FALSE ends the enumeration, so the first match is kept. A
// null caption or class name matches anything, while a window without a title fails when a caption
// is asked for.
static BOOL CALLBACK MatchWindow(HWND window, LPARAM param)
{
    WindowSearch *search = (WindowSearch *)param;
    DWORD owner = 0;
    char text[256] = "";
    GetWindowThreadProcessId(window, &owner);
    if (owner != search->process || !IsWindowVisible(window)) {
        return TRUE;
    }
    if (search->caption && (!GetWindowTextA(window, text, sizeof text) || strcmp(text, search->caption) != 0)) {
        return TRUE;
    }
    if (search->className && (!GetClassNameA(window, text, sizeof text) || strcmp(text, search->className) != 0)) {
        return TRUE;
    }
    search->found = window;
    return FALSE;
}

HWND FindProcessWindow(DWORD process, const char *caption, const char *className)
{
    WindowSearch search = {process, caption, className, nullptr};
    EnumWindows(MatchWindow, (LPARAM)&search);
    return search.found;
}
