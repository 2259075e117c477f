// ErrorMessage and WarningMessage with per-thread handlers.
#include "kernel.h"
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>

// Formats error and warning reports and shows them through the calling thread's message handler
// or, without one, in a message box. An error then always goes on to the thread's error handler,
// whose result is returned. A warning gets there only when the user chooses Abort in the box. The
// caption is shared by all threads, while the handlers belong to one thread each.
static char Caption[80] = "TESSKERN";

enum { MESSAGE_LENGTH = 299 };

// wvsprintf writes at most 1024 characters and a terminator; format into
// room for that much and keep the first 299, so a long argument is cut
// rather than written past the report buffer.
static void FormatReport(char (&text)[MESSAGE_LENGTH + 1], const char *format, va_list args)
{
    char wide[1025];
    wvsprintfA(wide, format, args);
    wide[1024] = 0;
    // The array is passed by reference, so sizeof gives 300: 299 characters and the terminator.
    lstrcpynA(text, wide, sizeof text);
}

// Ends the whole process with exit code 1 and does not return.
extern "C" int TESSEL_API DefaultErrorHandler(void)
{
    exit(1);
}

extern "C" int TESSEL_VARAPI ErrorMessage(const char *format, ...)
{
    char text[MESSAGE_LENGTH + 1];
    va_list args;
    va_start(args, format);
    FormatReport(text, format, args);
    va_end(args);

    ThreadState *state = GetThreadState();
    if (state->messageHandler) {
        // The second argument tells the handler the kind of report: 1 for an error, 0 for a
        // warning.
        state->messageHandler(text, 1);
    } else {
        MessageBoxA(nullptr, text, Caption, MB_TASKMODAL | MB_ICONHAND | MB_OK);
    }
    return state->errorHandler();
}

extern "C" int TESSEL_VARAPI WarningMessage(const char *format, ...)
{
    char text[MESSAGE_LENGTH + 1];
    va_list args;
    va_start(args, format);
    FormatReport(text, format, args);
    va_end(args);

    ThreadState *state = GetThreadState();
    if (state->messageHandler) {
        // The handler's answer stands in for the box's button, and the error handler is not
        // called.
        return state->messageHandler(text, 0);
    }
    int answer;
    do {
        answer = MessageBoxA(nullptr, text, Caption,
                             MB_TASKMODAL | MB_ICONINFORMATION | MB_ABORTRETRYIGNORE);
    } while (answer == IDRETRY);
    // Retry has only shown the box again; whatever is not Abort, even a box that failed to open,
    // counts as Ignore.
    if (answer == IDABORT) {
        return state->errorHandler();
    }
    return IDIGNORE;
}

// Called without a null test, so the handler must be a function; a null message handler instead
// brings back the box.
extern "C" ErrorHandlerProc TESSEL_API SetErrorHandler(ErrorHandlerProc handler)
{
    ThreadState *state = GetThreadState();
    ErrorHandlerProc previous = state->errorHandler;
    state->errorHandler = handler;
    return previous;
}

extern "C" MessageHandlerProc TESSEL_API SetMessageHandler(MessageHandlerProc handler)
{
    ThreadState *state = GetThreadState();
    MessageHandlerProc previous = state->messageHandler;
    state->messageHandler = handler;
    return previous;
}

extern "C" void TESSEL_API SetErrorAppName(const char *name)
{
    lstrcpynA(Caption, name, sizeof Caption);
}

extern "C" int TESSEL_API outofmemory(uint32_t size) { return ErrorMessage("Out of memory. %d bytes required", size); }
// The error and warning forms share one signature, so LoadFile can pass them as a pair and let its
// flags choose.
extern "C" int TESSEL_API filenotfound(const char *name) { return ErrorMessage("%s: File not found", name); }
extern "C" int TESSEL_API warnfilenotfound(const char *name) { return WarningMessage("%s: File not found", name); }
extern "C" int TESSEL_API fileerror(const char *name) { return ErrorMessage("%s: corrupted file", name); }
extern "C" int TESSEL_API warnfileerror(const char *name) { return WarningMessage("%s: corrupted file", name); }
extern "C" int TESSEL_API filesaveerror(const char *name) { return ErrorMessage("%s: unable to create file", name); }
extern "C" int TESSEL_API warnfilesaveerror(const char *name) { return WarningMessage("%s: unable to create file", name); }
