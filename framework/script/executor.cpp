// The statement executor: runs a Par line by line and dispatches keywords.
#include "script.h"
#include <ctype.h>
#include <string.h>

// Executes scripts: RunInterpreter guards a run, ExecuteStatements walks a Par line by line, and
// RunLine reads a line's first word, finds its routine and calls it. FindStatement searches the
// keyword tables of the families, and DispatchGroup does the same in one table for the second word
// of a group such as EDIT. par->cursor and par->currentLine carry the position; returnFlag and
// returnValue tell the loop to stop. Exceptions steer the rest: an ErrorDescription goes to
// ShowScriptError, a ParCall moves the run to the main script, and TsEnd passes on to the caller.
char *ReadWordAt(const char *p, char *word)
{
    // A carriage return is not skipped, so a read at the end of a line gives an empty word and
    // does not run into the next line.
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\v' || *p == '\f') {
        p++;
    }
    int length = 0;
    if (*p == '#' || *p == '?') {
        word[length++] = *p++;
    } else {
        while (isalnum((uint8_t)*p) || *p == '_') {
            // At most 19 characters are kept, which with the terminator fills the callers' 20-byte
            // buffers. The rest of a longer word is still skipped, so the cursor ends up behind
            // it.
            if (length < 19) {
                word[length++] = (char)toupper((uint8_t)*p);
            }
            p++;
        }
    }
    word[length] = 0;
    return (char *)p;
}

void ReadWord(Par *par, char *word) { par->cursor = ReadWordAt(par->cursor, word); }

// --- Keyword dispatch -----------------------------------------------------------
// Each family of statements brings one table; a word selects the entry with
// the longest prefix it begins with ("X." prefixes must match the whole word).

extern const KeywordTable ControlKeywords;
extern const KeywordTable ValueKeywords;
extern const KeywordTable ArithmeticKeywords;
extern const KeywordTable BitKeywords;
extern const KeywordTable StringKeywords;
extern const KeywordTable MemoryKeywords;
extern const KeywordTable BufferKeywords;
extern const KeywordTable ArrayKeywords;
extern const KeywordTable FileKeywords;
extern const KeywordTable RegistryKeywords;
extern const KeywordTable TimeKeywords;
// Programs, libraries and settings.
extern const KeywordTable ProgramKeywords;
extern const KeywordTable SettingKeywords;
extern const KeywordTable FontKeywords;
extern const KeywordTable EditKeywords;
extern const KeywordTable PrinterKeywords;
extern const KeywordTable DrawKeywords;
extern const KeywordTable PageKeywords;
extern const KeywordTable PrintKeywords;
extern const KeywordTable HotKeywords;
extern const KeywordTable MenuKeywords;

static const KeywordTable *const Families[] = {
    &ControlKeywords,
    &ValueKeywords,
    &ArithmeticKeywords,
    &BitKeywords,
    &StringKeywords,
    &MemoryKeywords,
    &BufferKeywords,
    &ArrayKeywords,
    &FileKeywords,
    &RegistryKeywords,
    &TimeKeywords,
    &ProgramKeywords,
    &SettingKeywords,
    &FontKeywords,
    &EditKeywords,
    &PrinterKeywords,
    &DrawKeywords,
    &PageKeywords,
    &PrintKeywords,
    &HotKeywords,
    &MenuKeywords,
};

static bool Selects(const char *prefix, const char *word)
{
    size_t length = strlen(prefix);
    if (length > 1 && prefix[length - 1] == '.') {
        // The dot itself is not compared: "X." selects the word X, but not XY, because the word
        // must end where the dot stands.
        return strncmp(prefix, word, length - 1) == 0 && word[length - 1] == 0;
    }
    return strncmp(prefix, word, length) == 0;
}

// The entry of a table with the longest prefix that selects the word, if
// it is longer than the best found so far.
static void BestEntry(const KeywordTable &table, const char *word, const Keyword *&best, size_t &bestLength)
{
    for (int i = 0; i < table.count; i++) {
        const Keyword &entry = table.entries[i];
        size_t length = strlen(entry.prefix);
        // Strictly longer wins, so of two equal prefixes the first one found stays. The dot counts
        // in the length, so for the word X an entry "X." beats an entry "X".
        if (entry.prefix[0] == word[0] && length > bestLength && Selects(entry.prefix, word)) {
            best = &entry;
            bestLength = length;
        }
    }
}

StatementProc FindStatement(const char *word)
{
    const Keyword *best = nullptr;
    size_t bestLength = 0;
    // best and bestLength carry over from table to table, so the longest prefix of all families
    // wins whatever their order.
    for (const KeywordTable *family : Families) {
        BestEntry(*family, word, best, bestLength);
    }
    return best ? best->routine : nullptr;
}

void DispatchGroup(Par *par, const char *group, const KeywordTable &table)
{
    char word[20];
    ReadWord(par, word);
    const Keyword *best = nullptr;
    size_t bestLength = 0;
    BestEntry(table, word, best, bestLength);
    // An empty word ends up here too, since no prefix of one or more characters starts with the
    // terminator.
    if (!best) {
        if (group) {
            RaiseScriptError(2, "Unknown command '%s %s'", group, word);
        }
        RaiseScriptError(2, "Unknown command '%s'", word);
    }
    best->routine(par);
}

void RunStatementText(Par *par, StatementProc routine, const char *text)
{
    char line[TEXT_ARGUMENT + 2];
    // lstrcpynA keeps at most TEXT_ARGUMENT - 1 characters, which leaves room for the carriage
    // return that ends a script line.
    lstrcpynA(line, text, TEXT_ARGUMENT);
    strcat(line, "\r");
    // The cursor now points into this call's own buffer. Callers must set it anew before they read
    // on, as ExecuteStatements does with GoToLine.
    par->cursor = line;
    routine(par);
}

// --- Runs -------------------------------------------------------------------------

static void SetRunNames(Par *par)
{
    VarSetString(par->task, "PAR$", par->fileName);
    VarSetString(par->task, "CALLER$", par->caller ? par->caller->fileName : "");
}

static void Trace(Par *par)
{
    char base[MAX_PATH];
    const char *name = par->fileName;
    // The loop runs on over the whole path while name moves behind each separator, so the part
    // after the last one remains. The last dot and what follows it are then cut off.
    for (const char *p = name; *p; p++) {
        if (*p == '\\' || *p == '/' || *p == ':') {
            name = p + 1;
        }
    }
    lstrcpynA(base, name, sizeof base);
    if (char *dot = strrchr(base, '.')) {
        *dot = 0;
    }
    int length = 0;
    const char *line = par->cursor;
    while (length < 200 && line[length] != '\n' && line[length] != '\r' && line[length] != 26 && line[length]) {
        length++;
    }
    TraceWrite("%s(%d): %.*s\n", base, (int)par->currentLine, length, line);
}

// Carries the arguments to the reporting thread. It lives on the stack of ReportFault, which must
// therefore wait for the thread to finish.
struct FaultReport {
    Par *par;
    ErrorDescription error;
};

static DWORD WINAPI ShowFault(void *data)
{
    FaultReport *report = (FaultReport *)data;
    try {
        // An exception leaving a thread's start routine would end the process, so whatever the
        // report throws stops here.
        ShowScriptError(report->par, report->error, true);
    } catch (...) {
    }
    return 0;
}

// A fault the statement did not expect: reported from a thread of its own.
static void ReportFault(Par *par)
{
    FaultReport report = {par, {"General protection fault", 0}};
    HANDLE thread = CreateThread(nullptr, 0, ShowFault, &report, 0, nullptr);
    if (thread) {
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
    }
}

// Runs one statement; false when the line must run again (Retry).
static bool RunLine(Par *par)
{
    try {
        char word[20];
        ReadWord(par, word);
        // Cleared before each statement, so that only the statement just run can end the run
        // through returnFlag.
        par->returnFlag = 0;
        par->returnValue = 0;
        if (!isalpha((uint8_t)word[0]) && word[0] != '#' && word[0] != '?') {
            return true;  // empty word, digit, underscore ...: skipped
        }
        StatementProc routine = FindStatement(word);
        if (!routine) {
            RaiseScriptError(2, "Unknown command '%s'", word);
        }
        routine(par);
        return true;
    } catch (const ErrorDescription &error) {
        // Any answer but Retry counts as done, and the run goes on with the following line.
        return ShowScriptError(par, error, false) != IDRETRY;
    } catch (const ParCall &) {
        // ParCall and TsEnd are control flow, not faults. Without these two handlers the catch-all
        // below would report them as a protection fault.
        throw;
    } catch (const TsEnd &) {
        throw;
    } catch (...) {
        ReportFault(par);
        throw;
    }
}

int32_t ExecuteStatements(Par *par, const char *label, int32_t startLine)
{
    // A line outside 1 to lineCount falls back to the first line.
    if (startLine < 1 || startLine > par->lineCount) {
        startLine = 1;
    }
    GoToLine(par, startLine);
    if (label && label[0]) {
        int32_t line = 0;
        try {
            line = FindLabelByName(par, label, true);
        } catch (const ErrorDescription &error) {
            ShowScriptError(par, error, false);
        }
        FreeBlocks(par);
        // A label that was not found, or whose search raised an error, ends the run with 0 before
        // any statement is executed.
        if (!line) {
            return 0;
        }
        GoToLine(par, line);
    }
    SetRunNames(par);

    for (;;) {
        // Without a cursor there is no line to run, so a return with the value 0 is carried out in
        // its place. If that does not set returnFlag, the loop moves on a line.
        if (!par->cursor) {
            try {
                RunStatementText(par, StatementReturn, "0");
            } catch (const ErrorDescription &error) {
                ShowScriptError(par, error, false);
            }
            if (par->returnFlag) {
                return 0;
            }
            GoToLine(par, par->currentLine + 1);
            continue;
        }
        char *p = par->cursor;
        while (*p == ' ' || *p == 8) {
            p++;
        }
        par->cursor = p;
        // Lines that are empty or start with one of these characters hold no statement and are
        // passed over, untraced.
        if (*p == ':' || *p == ';' || *p == '\r' || *p == '/') {
            GoToLine(par, par->currentLine + 1);
            continue;
        }
        if (par->task->trace > 1) {
            Trace(par);
        }
        if (!RunLine(par)) {
            GoToLine(par, par->currentLine);  // Retry: the whole line again
            continue;
        }
        if (par->returnFlag) {
            return par->returnValue;
        }
        // Counts from currentLine as the statement left it, so a statement that changes
        // currentLine decides which line comes next.
        GoToLine(par, par->currentLine + 1);
    }
}

// Turns framework errors and warnings into script errors during a run.
static int TESSEL_API RunMessageHandler(const char *text, int isError)
{
    // The text goes in as an argument, not as the format, so percent signs in it do no harm. The
    // raised error leaves through the framework call that reported the message.
    RaiseScriptError(isError ? 0 : 1, "%s", text);
}

int32_t RunInterpreter(Par *par, int32_t startLine)
{
    if (!par) {
        return 0;
    }
    // The destructor puts the earlier handler back on each way out, exceptions included, so nested
    // runs restore the handlers in the right order.
    struct HandlerGuard {
        MessageHandlerProc previous = SetMessageHandler(RunMessageHandler);
        ~HandlerGuard() { SetMessageHandler(previous); }
    } guard;
    Task *task = par->task;
    int32_t result;
    ParCall call;
    try {
        return ExecuteStatements(par, "", startLine);
    } catch (const ParCall &c) {
        call = c;
    }
    // A ParCall abandons the running Par and continues in the main script at the given label or
    // line. The main script may throw another one, so this loops; the call is copied out first so
    // that the next run starts outside the handler and the stack does not grow.
    for (;;) {
        if (!task->main) {
            return 0;
        }
        // Unless the call keeps the event, the main script sees EVENT and BUTTON as 0, as in the
        // first event of the message loop.
        if (!call.keepEvent) {
            VarSetInt(task, "EVENT", 0);
            VarSetInt(task, "BUTTON", 0);
        }
        try {
            result = ExecuteStatements(task->main, call.label, call.line);
            return result;
        } catch (const ParCall &c) {
            call = c;
        }
    }
}
