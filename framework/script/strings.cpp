// String statements: formatted assignment, joining, parts, search, case
// and conversion to numbers.
//
// Every statement writes at most the variable's capacity characters, so the
// byte behind them (the last of the value area) stays 0.  Positions count
// from 0; numbers out of range change nothing, empty the value or cut it.
#include "script.h"
#include <string.h>

void AssignFormattedText(Par *par)
{
    char *text = ReadStringVariable(par);
    ReadComma(par, true);
    char value[TEXT_ARGUMENT];
    FormatScriptText(par, value);
    StoreText(text, value);
}

// "string$, text": the destination and a copy of the text.
static char *ReadVariableAndText(Par *par, char *text)
{
    char *variable = ReadStringVariable(par);
    ReadComma(par, true);
    ReadStringArgument(par, text, false);
    return variable;
}

// SCAT string$ [, text ...]: joins within 256 characters; the text that
// reaches the limit is cut and the rest of the line is not read.
static void StatementConcatenate(Par *par)
{
    char *variable = ReadStringVariable(par);
    char work[TEXT_ARGUMENT + 1];
    strcpy(work, variable);
    size_t used = strlen(work);
    while (ReadComma(par, false)) {
        char text[TEXT_ARGUMENT];
        ReadStringArgument(par, text, false);
        size_t length = strlen(text);
        if (used + length > TEXT_ARGUMENT) {
            memcpy(work + used, text, TEXT_ARGUMENT - used);
            used = TEXT_ARGUMENT;
            break;
        }
        memcpy(work + used, text, length);
        used += length;
    }
    work[used] = 0;
    StoreText(variable, work);
}

// "string$, text, start [, number]" of SAPPEND and SREP.
struct TextEdit {
    char *variable;
    char text[TEXT_ARGUMENT];
    int32_t start;
    int32_t second;  // 256 when left out
    int32_t textLength;
};

static void ReadTextEdit(Par *par, TextEdit &edit)
{
    edit.variable = ReadVariableAndText(par, edit.text);
    edit.start = NextInt(par);
    edit.second = OptionalInt(par, 256);
    edit.textLength = (int32_t)strlen(edit.text);
}

// Writes at most n characters of a text at position `at`, within the
// capacity, and ends the value behind them.
static void PutText(char *variable, int32_t at, const char *text, int32_t n)
{
    if (n > StringCapacity(variable) - at) {
        n = StringCapacity(variable) - at;
    }
    if (n > 0) {
        memcpy(variable + at, text, n);
        variable[at + n] = 0;
    }
}

// SAPPEND string$, text, start [, count]: part of the text from start.
static void StatementAppend(Par *par)
{
    TextEdit edit;
    ReadTextEdit(par, edit);
    int32_t start = edit.start, count = edit.second, rest = edit.textLength - start;
    if (start < 0 || rest < 0 || count < 0) {
        return;
    }
    PutText(edit.variable, (int32_t)strlen(edit.variable), edit.text + start, rest < count ? rest : count);
}

// SCOPY string$, text [, start [, count]]: the part of the text from start.
static void StatementCopy(Par *par)
{
    char text[TEXT_ARGUMENT];
    char *variable = ReadVariableAndText(par, text);
    int32_t start = OptionalInt(par, 0);
    int32_t count = OptionalInt(par, 256);
    if ((uint32_t)start >= strlen(text)) {
        variable[0] = 0;
        return;
    }
    uint32_t n = (uint32_t)count < (uint32_t)StringCapacity(variable) ? (uint32_t)count : StringCapacity(variable);
    lstrcpynA(variable, text + start, (int)n + 1);
}

// SDEL string$ [, start [, count]]: no start empties the value.
static void StatementDelete(Par *par)
{
    char *variable = ReadStringVariable(par);
    int32_t start = OptionalInt(par, -1);
    int32_t count = OptionalInt(par, -1);
    int32_t length = (int32_t)strlen(variable);
    if (start < 0) {
        variable[0] = 0;
    } else if (start >= length) {
        return;
    } else if (count >= 0 && count < length - start) {
        memmove(variable + start, variable + start + count, length - start - count + 1);
    } else {
        variable[start] = 0;
    }
}

// SFILL string$, code, start [, count]: bytes from start, within the
// capacity; a fill past the old text ends the value behind it.
static void StatementFill(Par *par)
{
    char *variable = ReadStringVariable(par);
    int32_t code = NextInt(par);
    int32_t start = NextInt(par);
    int32_t count = OptionalInt(par, 256);
    int32_t room = StringCapacity(variable) - start;
    if (start < 0 || count < 0 || room <= 0) {
        return;
    }
    int32_t n = count < room ? count : room;
    int32_t length = (int32_t)strlen(variable);
    memset(variable + start, code, n);
    if (start <= length && n > length - start) {
        variable[start + n] = 0;
    }
}

// The first occurrence at or after `from`, when its position is below the
// limit (compared unsigned); -1 otherwise.
static int32_t FindBelow(const char *text, const char *pattern, size_t from, int32_t limit)
{
    if (from > strlen(text)) {
        return -1;
    }
    const char *found = strstr(text + from, pattern);
    if (!found || (uint32_t)(found - text) >= (uint32_t)limit) {
        return -1;
    }
    return (int32_t)(found - text);
}

// SFIND text, pattern [, start [, limit [, direction]]] -> target: the
// first occurrence, or with a direction of 0 or less the last one, below
// the limit.
static void StatementFind(Par *par)
{
    char text[TEXT_ARGUMENT], pattern[TEXT_ARGUMENT];
    ReadStringArgument(par, text, false);
    ReadComma(par, true);
    ReadStringArgument(par, pattern, false);
    int32_t start = OptionalInt(par, 0);
    int32_t limit = OptionalInt(par, 256);
    int32_t direction = OptionalInt(par, 1);
    ReadArrow(par, true);
    NumericTarget target = ReadNumericTarget(par);
    int32_t result = -1;
    if ((uint32_t)start < strlen(text)) {
        result = FindBelow(text, pattern, start, limit);
        for (int32_t next = result; direction <= 0 && next >= 0;) {
            result = next;
            next = FindBelow(text, pattern, (size_t)next + 1, limit);
        }
    }
    AssignInt(target, result);
}

// SINS string$, text, position: the text inserted, the value cut.
static void StatementInsert(Par *par)
{
    char text[TEXT_ARGUMENT];
    char *variable = ReadVariableAndText(par, text);
    int32_t position = NextInt(par);
    if (position < 0 || (int32_t)strlen(variable) < position) {
        return;
    }
    char joined[3 * TEXT_ARGUMENT];
    memcpy(joined, variable, position);
    strcpy(joined + position, text);
    strcat(joined, variable + position);
    StoreText(variable, joined);
}

// SREP string$, text, start [, end]: overwrites from start, the text cut to
// end - start + 1 characters; a text past the old end ends the value.
static void StatementReplace(Par *par)
{
    TextEdit edit;
    ReadTextEdit(par, edit);
    char *variable = edit.variable;
    int32_t start = edit.start, length = (int32_t)strlen(variable);
    if (start < 0 || start > length) {
        return;
    }
    int64_t room = (int64_t)edit.second - start + 1;
    int32_t textLength = edit.textLength;
    if (room < textLength) {
        textLength = room > 0 ? (int32_t)room : 0;
    }
    if (start + textLength <= length) {
        memcpy(variable + start, edit.text, textLength);
        return;
    }
    PutText(variable, start, edit.text, textLength);
}

static void ChangeCase(Par *par, LPSTR (WINAPI *convert)(LPSTR))
{
    char text[TEXT_ARGUMENT];
    char *variable = ReadVariableAndText(par, text);
    convert(text);
    StoreText(variable, text);
}

static void StatementLower(Par *par) { ChangeCase(par, CharLowerA); }
static void StatementUpper(Par *par) { ChangeCase(par, CharUpperA); }

// S2F float@, text  /  S2L target, text: the framework's number readers.
static void StatementTextToFloat(Par *par)
{
    double *value = ReadDoubleOnly(par);
    ReadComma(par, true);
    char text[TEXT_ARGUMENT];
    ReadStringArgument(par, text, false);
    *value = strtodouble(text);
}

static void StatementTextToInteger(Par *par)
{
    NumericTarget target = ReadIntegerTarget(par);
    ReadComma(par, true);
    char text[TEXT_ARGUMENT];
    ReadStringArgument(par, text, false);
    AssignInt(target, strtolong(text, nullptr));
}

static const Keyword Entries[] = {
    {"S2F", StatementTextToFloat}, {"S2L", StatementTextToInteger}, {"SAP", StatementAppend},
    {"SCAT", StatementConcatenate}, {"SCO", StatementCopy},          {"SDE", StatementDelete},
    {"SFIL", StatementFill},        {"SFIN", StatementFind},         {"SIN", StatementInsert},
    {"SLO", StatementLower},        {"SREP", StatementReplace},      {"SS", AssignFormattedText},
    {"SUP", StatementUpper},
};
extern const KeywordTable StringKeywords = {Entries, sizeof Entries / sizeof Entries[0]};
