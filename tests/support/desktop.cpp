// Test programs that run on a virtual desktop of their own.
#include "tessel_test.h"
#include <string.h>

static const char *&OwnDesktopName()
{
    static const char *name;
    return name;
}

bool RequestOwnDesktop(const char *name)
{
    OwnDesktopName() = name;
    return true;
}

static bool OnDesktop(const char *name)
{
    char current[256] = "";
    DWORD size = 0;
    GetUserObjectInformationA(GetThreadDesktop(GetCurrentThreadId()), UOI_NAME, current, sizeof current - 1, &size);
    return _stricmp(current, name) == 0;
}

int RunOnOwnDesktop()
{
    const char *name = OwnDesktopName();
    if (!name || OnDesktop(name)) {
        return -1;
    }
    // Wine makes a named desktop a virtual one when it has a size.
    HKEY key;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Wine\\Explorer\\Desktops", 0, nullptr, 0, KEY_SET_VALUE,
                        nullptr, &key, nullptr) == ERROR_SUCCESS) {
        RegSetValueExA(key, name, 0, REG_SZ, (const BYTE *)"1024x768", 9);
        RegCloseKey(key);
    }
    // The process must belong to the desktop from its start: Wine's X11 driver
    // places a process's windows in its first desktop's window, which goes
    // away when that desktop has no thread left.
    std::string desktop = std::string("WinSta0\\") + name;
    STARTUPINFOA startup = {sizeof startup};
    startup.lpDesktop = &desktop[0];
    PROCESS_INFORMATION process = {};
    std::string command = GetCommandLineA();
    std::vector<char> line(command.begin(), command.end());
    line.push_back(0);
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        fprintf(stderr, "cannot start the tests on desktop %s\n", name);
        return 98;
    }
    DWORD code = 98;
    WaitForSingleObject(process.hProcess, INFINITE);
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return (int)code;
}
