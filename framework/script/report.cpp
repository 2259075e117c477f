// Error reports of the script engine and its trace output.
#include "script.h"
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

// Turns a script failure into a message with file and line, and its answer into what the caller
// does next. ShowScriptError builds the text from the Par's position and callers, then picks the
// console, the fault form or an ordinary box. Boxes go through BoxProc while one is set, otherwise
// to the system. Traces take their own path: both trace calls format into a local buffer and hand
// it to WriteTrace.
static TesselBoxProc BoxProc;

extern "C" TesselBoxProc TESSEL_API TesselSetBoxProc(TesselBoxProc proc)
{
    TesselBoxProc previous = BoxProc;
    BoxProc = proc;
    return previous;
}

int ScriptMessageBox(const char *text, const char *caption, UINT flags)
{
    // The hook gets an empty caption for null, while MessageBoxA gets the null itself and shows
    // its default title.
    if (BoxProc) {
        return BoxProc(text, caption ? caption : "", flags);
    }
    return MessageBoxA(nullptr, text, caption, flags);
}

int ScriptBox(Task *task, const char *text, UINT flags)
{
    return ScriptMessageBox(text, task ? task->appName : "Tessel", flags);
}

// Indexed by severity 0 to 4; every entry must take text, file and line in this order.
static const char *const Templates[] = {
    "Fatal error: %s in file %s,line %i",
    "Error: %s in file %s,line %i",
    "Interpreter: %s in file %s,line %i",
    "Error: %s in file %s,line %i",
    "EvalExpression: %s in file %s,line %i",
};

// Script lines end at a return or line feed rather than a NUL, so printing one needs its length;
// null counts as 0.
static int LineLength(const char *line)
{
    int length = 0;
    while (line && line[length] != '\r' && line[length] != '\n' && line[length]) {
        length++;
    }
    return length;
}

// The fault form: a stop box owned by a topmost pop-up of its own class.
static void ShowFaultBox(Task *task, const char *message)
{
    if (BoxProc) {
        BoxProc(message, task->appName, MB_ICONSTOP | MB_OK);
        return;
    }
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "TesselErrorOwner";
    RegisterClassA(&windowClass);
    HWND owner = CreateWindowExA(0, "TesselErrorOwner", "", WS_POPUP, 100, 100, 10, 10, nullptr,
                                 nullptr, windowClass.hInstance, nullptr);
    ShowWindow(owner, SW_SHOW);
    SetWindowPos(owner, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    MessageBoxA(owner, message, task->appName, MB_ICONSTOP | MB_OK);
    // The window has to go first, as a class cannot be unregistered while a window of it exists.
    DestroyWindow(owner);
    UnregisterClassA("TesselErrorOwner", windowClass.hInstance);
}

int ShowScriptError(Par *par, const ErrorDescription &error, bool faultForm)
{
    Task *task = par->task;
    if (error.severity == 3 && !task->strict) {
        return IDIGNORE;
    }
    task->scriptBytes = -1;

    int32_t line = par->currentLine;
    const char *file = par->fileName;
    bool own = par->appendedStart < 0 || line < par->appendedStart;
    if (!own) {
        if (par->secondAppendedName[0] && line >= par->secondAppendedStart) {
            file = par->secondAppendedName;
            line -= par->secondAppendedStart;
        } else {
            file = par->appendedName;
            line -= par->appendedStart;
        }
    }
    int severity = error.severity >= 0 && error.severity <= 4 ? error.severity : 1;
    char message[2048];
    int used = snprintf(message, sizeof message, Templates[severity], error.text, file, (int)line);

    if (task->ixa32) {
        // Uses the unshifted currentLine, because lines also holds the appended text; numbers
        // start at 1, the table at 0.
        const char *text = par->currentLine >= 1 && par->currentLine <= par->lineCount
                               ? par->lines[par->currentLine - 1] : "";
        if (!own) {
            used += snprintf(message + used, sizeof message - used, "\nMain PAR file: %s", par->fileName);
        }
        used += snprintf(message + used, sizeof message - used, "\nCurrent line=%.*s",
                         LineLength(text), text);
        if (par->caller) {
            used += snprintf(message + used, sizeof message - used, "\n");
        }
        // A caller is added only while more than 300 bytes remain, so a deep chain loses its
        // outermost callers.
        for (Par *caller = par->caller; caller && used < (int)sizeof message - 300; caller = caller->caller) {
            used += snprintf(message + used, sizeof message - used, "\ncalled from %s, line %d",
                             caller->fileName, (int)caller->callLine);
            if (caller->appendedStart > 0 && caller->callLine >= caller->appendedStart) {
                used += snprintf(message + used, sizeof message - used, "(%s, line %d)", caller->appendedName,
                                 (int)(caller->callLine - caller->ownLineCount - 1));
            }
        }
    }

    if (task->console) {
        printf("%s\n", message);
        fflush(stdout);
        if (faultForm) {
            return 3;
        }
        TesselErrorHandler();
    }
    if (faultForm) {
        ShowFaultBox(task, message);
        return IDOK;
    }
    // While this is set the windows raise no events, so no event script starts behind the open
    // box.
    task->modal = 1;
    int answer = ScriptBox(task, message,
                           severity == 0 ? MB_ICONSTOP | MB_OK | MB_TASKMODAL
                                         : MB_ICONEXCLAMATION | MB_ABORTRETRYIGNORE | MB_TASKMODAL);
    task->modal = 0;
    // Severity 0 offers only OK, which is neither answer here, so a fatal error goes on to the
    // handler just as Abort does.
    if (answer == IDRETRY || answer == IDIGNORE) {
        return answer;
    }
    TesselErrorHandler();
    return answer;
}

// Traces go to a console of their own when the system grants one.
static int TraceTarget;  // 0 not asked yet, 1 console, 2 debugger

static void WriteTrace(const char *text)
{
    if (!TraceTarget) {
        // Asked once for the process: if AllocConsole fails, as it does when a console is already
        // attached, all traces go to the debugger.
        TraceTarget = AllocConsole() ? 1 : 2;
    }
    if (TraceTarget == 1) {
        DWORD written;
        WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text, (DWORD)strlen(text), &written, nullptr);
    } else {
        OutputDebugStringA(text);
    }
}

void TraceWrite(const char *format, ...)
{
    char text[1256];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    WriteTrace(text);
}

void TraceLine(const char *format, ...)
{
    char text[1256];
    va_list args;
    va_start(args, format);
    int length = vsnprintf(text, sizeof text - 1, format, args);
    va_end(args);
    // vsnprintf answers the full length even when it cuts the text. Limiting it to 1254 puts the
    // return at 1254 and the NUL at 1255, the last byte.
    if (length < 0 || length > (int)sizeof text - 2) {
        length = (int)sizeof text - 2;
    }
    text[length] = '\r';
    text[length + 1] = 0;
    WriteTrace(text);
}
