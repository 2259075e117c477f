// Test programs that run on a virtual desktop of their own.
#include "tessel_test.h"
#include <string.h>

// Restarts the test program on a named virtual desktop and hands back its exit code. The name must
// be requested before RunOnOwnDesktop is called; that starts the same command line again, and the
// copy finds itself on the desktop already and gets -1, so it runs where it is.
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

void DeclareVirtualDesktop(const char *name)
{
    // Wine makes a named desktop a virtual one when it has a size.
    HKEY key;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Wine\\Explorer\\Desktops", 0, nullptr, 0, KEY_SET_VALUE,
                        nullptr, &key, nullptr) == ERROR_SUCCESS) {
        // The 9 bytes are the eight characters of the size and the closing null, which REG_SZ data
        // counts.
        RegSetValueExA(key, name, 0, REG_SZ, (const BYTE *)"1024x768", 9);
        RegCloseKey(key);
    }
}

static bool OnDesktop(const char *name)
{
    char current[256] = "";
    DWORD size = 0;
    GetUserObjectInformationA(GetThreadDesktop(GetCurrentThreadId()), UOI_NAME, current, sizeof current - 1, &size);
    return _stricmp(current, name) == 0;
}

bool RunsOnOwnDesktopForAParent()
{
    const char *name = OwnDesktopName();
    return name && OnDesktop(name);
}

int RunOnOwnDesktop()
{
    const char *name = OwnDesktopName();
    if (!name || OnDesktop(name)) {
        return -1;
    }
    PROCESS_INFORMATION process;
    if (!StartProgram(GetCommandLineA(), nullptr, process, name)) {
        fprintf(stderr, "cannot start the tests on desktop %s\n", name);
        return 98;
    }
    // Stays 98, as for a failed start, if the exit code cannot be read.
    DWORD code = 98;
    WaitForSingleObject(process.hProcess, INFINITE);
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return (int)code;
}
