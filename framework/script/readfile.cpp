// Whole script and declaration files, with a carriage return behind the data.
#include "script.h"

// Loads a whole file into a buffer that the caller then owns; a file that cannot be opened gives
// null, reported as the low two bits of flags ask.
char *ReadScriptFile(const char *name, uint32_t flags, uint32_t *length)
{
    HANDLE file = CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        if ((flags & 3) == REPORT_ERROR) {
            filenotfound(name);
        } else if ((flags & 3) == REPORT_WARNING) {
            warnfilenotfound(name);
        }
        return nullptr;
    }
    DWORD size = GetFileSize(file, nullptr);
    char *text = (char *)Malloc(size + 2);
    DWORD read = 0;
    ReadFile(file, text, size, &read, nullptr);
    CloseHandle(file);
    // Ends a last line that has no return of its own; length leaves it out.
    text[read] = '\r';
    *length = read;
    return text;
}
