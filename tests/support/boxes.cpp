// Answers the modal boxes of this process from a watching thread.
#include "tessel_test.h"
#include <algorithm>
#include <tlhelp32.h>

BoxAnswerer::BoxAnswerer(std::vector<int> answers, bool childProcessesToo)
    : answers_(std::move(answers)), childProcessesToo_(childProcessesToo), stop_(0)
{
    InitializeCriticalSection(&lock_);
    desktop_ = GetThreadDesktop(GetCurrentThreadId());
    thread_ = CreateThread(nullptr, 0, Watch, this, 0, nullptr);
}

BoxAnswerer::~BoxAnswerer()
{
    InterlockedExchange(&stop_, 1);
    WaitForSingleObject(thread_, INFINITE);
    CloseHandle(thread_);
    DeleteCriticalSection(&lock_);
}

std::vector<SeenBox> BoxAnswerer::Seen()
{
    EnterCriticalSection(&lock_);
    std::vector<SeenBox> copy = seen_;
    LeaveCriticalSection(&lock_);
    return copy;
}

struct BoxSearch {
    HWND box;
    std::string longestText;
    bool childProcessesToo;
};

static bool IsChildProcess(DWORD process)
{
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) {
        return false;
    }
    PROCESSENTRY32 entry = {sizeof entry};
    bool child = false;
    for (BOOL more = Process32First(snapshot, &entry); more && !child; more = Process32Next(snapshot, &entry)) {
        child = entry.th32ProcessID == process && entry.th32ParentProcessID == GetCurrentProcessId();
    }
    CloseHandle(snapshot);
    return child;
}

static BOOL CALLBACK FindBox(HWND window, LPARAM param)
{
    DWORD process;
    GetWindowThreadProcessId(window, &process);
    BoxSearch *search = (BoxSearch *)param;
    char className[64];
    if (IsWindowVisible(window) && GetClassNameA(window, className, sizeof className) &&
        strcmp(className, "#32770") == 0 &&
        (process == GetCurrentProcessId() || (search->childProcessesToo && IsChildProcess(process)))) {
        search->box = window;
        return FALSE;
    }
    return TRUE;
}

static BOOL CALLBACK LongestStatic(HWND child, LPARAM param)
{
    char className[64], text[2048];
    if (GetClassNameA(child, className, sizeof className) && _stricmp(className, "Static") == 0 &&
        GetWindowTextA(child, text, sizeof text) > 0) {
        BoxSearch *search = (BoxSearch *)param;
        if (strlen(text) > search->longestText.size()) {
            search->longestText = text;
        }
    }
    return TRUE;
}

DWORD WINAPI BoxAnswerer::Watch(void *param)
{
    BoxAnswerer *self = (BoxAnswerer *)param;
    // Wine starts a new thread of a program on a desktop of its own on the
    // default desktop, where it would see none of the boxes: join ours.
    SetThreadDesktop(self->desktop_);
    size_t next = 0;
    while (!self->stop_) {
        BoxSearch search = {nullptr, "", self->childProcessesToo_};
        EnumWindows(FindBox, (LPARAM)&search);
        if (!search.box) {
            Sleep(20);
            continue;
        }
        // Let the box finish showing itself: on a loaded machine its text
        // can come well after the box is visible (a box without one is
        // answered after 5 s all the same).
        Sleep(50);
        for (int i = 0; i < 250; i++) {
            EnumChildWindows(search.box, LongestStatic, (LPARAM)&search);
            if (!search.longestText.empty()) {
                break;
            }
            Sleep(20);
        }
        char caption[256] = "";
        GetWindowTextA(search.box, caption, sizeof caption);
        EnterCriticalSection(&self->lock_);
        self->seen_.push_back({caption, search.longestText});
        LeaveCriticalSection(&self->lock_);
        int answer = self->answers_.empty() ? IDOK : self->answers_[std::min(next, self->answers_.size() - 1)];
        next++;
        PostMessageA(search.box, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED), (LPARAM)GetDlgItem(search.box, answer));
        for (int i = 0; i < 250 && IsWindow(search.box) && IsWindowVisible(search.box); i++) {
            Sleep(20);
        }
    }
    return 0;
}
