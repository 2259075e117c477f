// A virtual desktop of the calling thread's own.
#include "tessel_test.h"

void DeclareVirtualDesktop(const char *name)
{
    // Wine makes a named desktop a virtual one when it has a size.
    HKEY key;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Wine\\Explorer\\Desktops", 0, nullptr, 0,
                        KEY_SET_VALUE, nullptr, &key, nullptr) == ERROR_SUCCESS) {
        RegSetValueExA(key, name, 0, REG_SZ, (const BYTE *)"1024x768", 9);
        RegCloseKey(key);
    }
}

bool UseOwnDesktop(const char *name)
{
    DeclareVirtualDesktop(name);
    HDESK desktop = CreateDesktopA(name, nullptr, nullptr, 0, GENERIC_ALL, nullptr);
    return desktop && SetThreadDesktop(desktop);
}
