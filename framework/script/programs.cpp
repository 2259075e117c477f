// EXE starts a program or runs a script as a sub-program; DL loads a
// library or calls one of its functions.
#include "script.h"
#include <string.h>

// Lets a script run other code: external programs, further scripts and functions in libraries.
// StatementExecute chooses by the call target: a name with a program extension goes to
// StartProgram, anything else is loaded as a script, run to its end and destroyed here.
// StatementDll turns its arguments into 32-bit words for DllCall, and texts are passed as
// pointers.
enum { DL_WORDS = 20, DL_LITERAL_AREA = 2000 };

static bool IsProgramName(const char *name)
{
    // The kinds are in upper case, so the caller has to convert the name first. A match counts
    // anywhere in the name, not just at its end.
    static const char *const kinds[] = {".EXE", ".COM", ".PIF", ".BAT"};
    for (const char *kind : kinds) {
        if (strstr(name, kind)) {
            return true;
        }
    }
    return false;
}

static void StartProgram(Par *par, const char *name)
{
    char text[1024] = "";
    if (ReadComma(par, false)) {
        FormatScriptText(par, text);
    }
    char commandLine[1300];
    wsprintfA(commandLine, "%s %s", name, text);
    // WinExec reports success with a value above 31. A started program stores no result for the
    // script.
    if (WinExec(commandLine, SW_SHOWNORMAL) > 31) {
        return;
    }
    char message[256] = "";
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, GetLastError(), 0,
                   message, sizeof message, nullptr);
    // The system's text ends with a line break.
    size_t length = strlen(message);
    while (length && (message[length - 1] == '\n' || message[length - 1] == '\r')) {
        message[--length] = 0;
    }
    RaiseScriptError(1, "'%s' executing %s", message, commandLine);
}

void StatementExecute(Par *par)
{
    char name[TEXT_ARGUMENT];
    char label[52];
    MemoryBlock *block = ReadCallTarget(par, name, label);
    CharUpperA(name);
    // A target in a memory block is run as a script whatever its name.
    if (!block && IsProgramName(name)) {
        StartProgram(par, name);
        return;
    }
    Par *called = LoadCalledPar(par, name, block);
    if (!called) {
        return;
    }
    int32_t result;
    try {
        result = ExecuteStatements(called, label, 1);
    } catch (...) {
        // The loaded script belongs to this function, so it is released before the error travels
        // on to the caller.
        ParDestroy(called);
        Free(called);
        throw;
    }
    // The calling file's names again.
    VarSetString(par->task, "PAR$", par->fileName);
    VarSetString(par->task, "CALLER$", par->caller ? par->caller->fileName : "");
    ParDestroy(called);
    Free(called);
    StoreResult(par, result);
}

// DL library [-> target], or DL library|handle, function [, argument ...] [-> target].
static void StatementDll(Par *par)
{
    char library[TEXT_ARGUMENT];
    HMODULE module = nullptr;
    bool named = NextArgumentKind(par) == ARG_STRING;
    if (named) {
        ReadStringArgument(par, library, false);
        if (!ReadComma(par, false)) {
            // The handle stored here can take the library's place in a later DL statement.
            StoreResult(par, (int32_t)(uintptr_t)DllLoadOnce(par, library));
            return;
        }
    } else {
        module = (HMODULE)(uintptr_t)*ReadIntegerOnly(par);
        ReadComma(par, true);
    }
    char function[TEXT_ARGUMENT];
    ReadStringArgument(par, function, false);

    uint32_t words[DL_WORDS] = {};
    char literals[DL_LITERAL_AREA];
    size_t used = 0;
    int count = 0;
    while (ReadComma(par, false)) {
        // The test comes before the argument is read: twenty are accepted, and the twenty-first
        // raises the error. Unused words stay 0.
        if (count == DL_WORDS) {
            RaiseScriptError(1, "%s: more than %d arguments", function, DL_WORDS);
        }
        if (NextArgumentKind(par) != ARG_STRING) {
            words[count++] = (uint32_t)EvalInt(par);
            continue;
        }
        SkipBlanks(par);
        char c = *par->cursor;
        if (c != '"' && c != '{') {
            // A string variable: the function may change its text in place.
            words[count++] = (uint32_t)(uintptr_t)ReadStringVariable(par);
            continue;
        }
        char text[TEXT_ARGUMENT];
        ReadStringArgument(par, text, false);
        size_t length = strlen(text) + 1;
        if (used + length > sizeof literals) {
            RaiseScriptError(1, "%s: texts exceed %d bytes", function, DL_LITERAL_AREA);
        }
        // The next argument reuses text, so each literal is copied with its terminating zero to a
        // place that lasts until the call is over. With 1990 bytes used, a text of 11 characters
        // needs 12 and exceeds the 2000.
        memcpy(literals + used, text, length);
        words[count++] = (uint32_t)(uintptr_t)(literals + used);
        used += length;
    }
    uint32_t result = DllCall(par, named ? library : nullptr, module, function, words);
    StoreResult(par, (int32_t)result);
}

static const Keyword Entries[] = {{"DL", StatementDll}, {"EXE", StatementExecute}};
extern const KeywordTable ProgramKeywords = {Entries, sizeof Entries / sizeof Entries[0]};
