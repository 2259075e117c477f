// The game's event log: opened, appended to and closed per line, so that a
// reader never finds it half written or held open.
#include "base/event_log.h"
#include <windows.h>
#include <stdarg.h>
#include <stdio.h>

void LogGameEvent(const char *format, ...)
{
    static char path[MAX_PATH];
    static int state;  // 0 not yet asked, 1 logging, 2 not logging
    if (state == 0) {
        DWORD length = GetEnvironmentVariableA("ORVEL_EVENT_LOG", path, sizeof path);
        state = length > 0 && length < sizeof path ? 1 : 2;
    }
    if (state != 1) {
        return;
    }
    char line[256];
    va_list arguments;
    va_start(arguments, format);
    int length = vsnprintf(line, sizeof line - 2, format, arguments);
    va_end(arguments);
    if (length < 0) {
        return;
    }
    length = length < (int)sizeof line - 2 ? length : (int)sizeof line - 3;
    line[length++] = '\r';
    line[length++] = '\n';
    HANDLE file = CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return;
    }
    DWORD written;
    WriteFile(file, line, (DWORD)length, &written, nullptr);
    CloseHandle(file);
}
