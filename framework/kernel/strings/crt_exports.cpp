// Run-time services passed on to other modules by export number 1 to 10.
#include "kernel.h"
#include <math.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// vsprintf sets no limit, so the buffer must hold the whole text and its final null; the result
// counts the characters without that null, or is negative on failure.
extern "C" int TESSEL_VARAPI TkSprintf(char *buffer, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    int written = vsprintf(buffer, format, args);
    va_end(args);
    return written;
}

extern "C" int TESSEL_VARAPI TkVsprintf(char *buffer, const char *format, char *args)
{
    // The argument list arrives as char *, the form a va_list has in the Windows C run-time.
    return vsprintf(buffer, format, (va_list)args);
}

extern "C" double TESSEL_VARAPI TkPow(double x, double y) { return pow(x, y); }

extern "C" void TESSEL_VARAPI TkSplitPath(const char *path, char *drive, char *dir, char *name, char *ext)
{
    // An output may be null when that part is not wanted.
    _splitpath(path, drive, dir, name, ext);
}

extern "C" void TESSEL_VARAPI TkMakePath(char *path, const char *drive, const char *dir, const char *name,
                                         const char *ext)
{
    _makepath(path, drive, dir, name, ext);
}

// long is 32 bits on Windows; numbers out of range come back as the largest or smallest long.
extern "C" int32_t TESSEL_VARAPI TkStrtol(const char *text, char **end, int base) { return strtol(text, end, base); }

extern "C" int TESSEL_VARAPI TkStrnicmp(const char *a, const char *b, uint32_t count) { return _strnicmp(a, b, count); }

extern "C" int TESSEL_VARAPI TkSscanf(const char *text, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    int fields = vsscanf(text, format, args);
    va_end(args);
    // The number of fields converted and stored, or EOF when the text ends before the first.
    return fields;
}

extern "C" int TESSEL_VARAPI TkArgc(void) { return __argc; }
extern "C" char **TESSEL_VARAPI TkArgv(void) { return __argv; }
