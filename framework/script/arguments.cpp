// Statement argument readers and the script formatter.
#include "script.h"
#include <ctype.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

// Reads the arguments of a script statement straight from the text at par->cursor, which the
// readers move past what they take. Numeric variables resolve to a NumericTarget, an address with
// its kind, which AssignInt and AssignDouble write through and TargetValue reads.
// ReadStringArgument and FormatScriptText call each other, so a format in braces can stand where a
// string is read. Faults go to RaiseScriptError, which throws an ErrorDescription and never
// returns; the code behind such a call relies on that.
void RaiseScriptError(int severity, const char *format, ...)
{
    ErrorDescription error;
    va_list args;
    va_start(args, format);
    vsnprintf(error.text, sizeof error.text, format, args);
    va_end(args);
    error.severity = severity;
    throw error;
}

void SkipBlanks(Par *par)
{
    char *p = par->cursor;
    // '\r' is left out on purpose: it ends the statement, and MoreArguments must still find it.
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\v' || *p == '\f') {
        p++;
    }
    par->cursor = p;
}

// Takes the separator when it is next; a required one that is missing is
// reported as "'<separator>' expected".
static bool Accept(Par *par, const char *text, bool required = false)
{
    SkipBlanks(par);
    size_t length = strlen(text);
    // When the separator is missing only blanks have been passed, so the caller can try another
    // one at the same place.
    if (strncmp(par->cursor, text, length) == 0) {
        par->cursor += length;
        return true;
    }
    if (required) {
        RaiseScriptError(2, "'%s' expected", text);
    }
    return false;
}

bool ReadComma(Par *par, bool required) { return Accept(par, ",", required); }
bool ReadArrow(Par *par, bool required) { return Accept(par, "->", required); }

bool ReadOpenParen(Par *par) { return Accept(par, "("); }

void ReadCloseParen(Par *par) { Accept(par, ")", true); }

bool ReadStar(Par *par) { return Accept(par, "*"); }

bool MoreArguments(Par *par)
{
    SkipBlanks(par);
    char c = *par->cursor;
    // A statement ends at a carriage return, character 26, a semicolon or the end of the text.
    return c != '\r' && c != 26 && c != ';' && c != 0;
}

// The casts matter: isalpha and isalnum are undefined for negative values, which a plain char
// above 127 would give.
static bool IsNameStart(char c) { return isalpha((uint8_t)c) || c == '_'; }
static bool IsNameChar(char c) { return isalnum((uint8_t)c) || c == '_'; }

// Looks ahead without taking more than blanks. Whatever is not clearly a string or a star counts
// as a number, an indirect "[name$]" included.
ArgumentKind NextArgumentKind(Par *par)
{
    SkipBlanks(par);
    const char *p = par->cursor;
    if (*p == '*') {
        return ARG_MEMORY;
    }
    if (*p == '"' || *p == '{') {
        return ARG_STRING;
    }
    // "@3$" is a local string, but "@3$[0]" is one of its bytes and so a number; the same holds
    // for "name$" and "name$[0]" below.
    if (p[0] == '@' && isdigit((uint8_t)p[1]) && p[2] == '$') {
        return p[3] == '[' ? ARG_NUMBER : ARG_STRING;
    }
    if (IsNameStart(*p)) {
        while (IsNameChar(*p)) {
            p++;
        }
        if (*p == '$' && p[1] != '[') {
            return ARG_STRING;
        }
    }
    return ARG_NUMBER;
}

// The buffer needs 32 bytes: up to 30 name characters, a type suffix and the terminator. The case
// is kept; callers convert to upper case before the lookup.
void ReadVariableName(Par *par, char *name)
{
    SkipBlanks(par);
    const char *p = par->cursor;
    if (!IsNameStart(*p)) {
        RaiseScriptError(2, "Variable name expected");
    }
    int length = 0;
    while (IsNameChar(*p) && length < 30) {
        name[length++] = *p++;
    }
    if (*p == '$' || *p == '@') {
        name[length++] = *p++;
    }
    name[length] = 0;
    par->cursor = (char *)p;
}

// "[index]" at the cursor.
static int32_t ReadIndex(Par *par)
{
    // Blanks are not skipped here, so the bracket must directly follow the name, while blanks
    // before the closing one are accepted.
    if (*par->cursor != '[') {
        RaiseScriptError(2, "'[' expected");
    }
    par->cursor++;
    int32_t index = EvalInt(par);
    SkipBlanks(par);
    if (*par->cursor != ']') {
        RaiseScriptError(2, "']' expected");
    }
    par->cursor++;
    return index;
}

// "[index]" behind a string; the byte it names.
static NumericTarget StringElement(Par *par, char *text)
{
    int32_t index = ReadIndex(par);
    // The byte behind the last usable one holds the terminator, so an index equal to the capacity
    // is refused.
    if (index < 0 || index >= StringCapacity(text)) {
        RaiseScriptError(1, "String index out of range");
    }
    return {text + index, TARGET_BYTE};
}

// The variable named by the value of a string variable: "[name$]".
static void ReadIndirectName(Par *par, char *name)
{
    par->cursor++;
    // ReadStringVariable accepts a bracketed name itself, so indirections can be nested.
    const char *text = ReadStringVariable(par);
    SkipBlanks(par);
    if (*par->cursor != ']') {
        RaiseScriptError(2, "']' expected");
    }
    par->cursor++;
    // The value is copied before it is put in upper case, because the pointer leads into the
    // script's own variable. At most 31 characters are taken.
    lstrcpynA(name, text, 32);
    CharUpperA(name);
}

static NumericTarget NamedTarget(Par *par, char *name)
{
    void *value = VarFindNoErr(par->task, name);
    if (!value) {
        RaiseScriptError(2, "%s: variable not found", name);
    }
    // The last character of the name gives the type: '$' a string, of which only an indexed byte
    // is numeric, '@' a double, anything else an integer.
    switch (name[strlen(name) - 1]) {
    case '$': return StringElement(par, (char *)value);
    case '@': return {value, TARGET_DOUBLE};
    default: return {value, TARGET_INT};
    }
}

// Accepts "[name$]", a named variable, the locals "@0" to "@9", a byte of a local string such as
// "@3$[0]", and an array element such as "@A12[5]". The address leads into the variable's own
// storage.
NumericTarget ReadNumericTarget(Par *par)
{
    SkipBlanks(par);
    char *p = par->cursor;
    char name[40];
    if (*p == '[') {
        ReadIndirectName(par, name);
        return NamedTarget(par, name);
    }
    if (*p != '@') {
        ReadVariableName(par, name);
        CharUpperA(name);
        return NamedTarget(par, name);
    }
    p++;
    if (isdigit((uint8_t)*p)) {
        int n = *p++ - '0';
        if (*p != '$') {
            par->cursor = p;
            return {&par->locals[n], TARGET_INT};
        }
        par->cursor = p + 1;
        if (*par->cursor != '[') {
            RaiseScriptError(2, "Numeric variable expected");
        }
        // The text of a local string starts one byte into its slot; ReadStringVariable applies the
        // same offset.
        return StringElement(par, (char *)par->localStrings[n] + 1);
    }
    if (*p != 'A' && *p != 'a') {
        RaiseScriptError(2, "Illegal local variable");
    }
    p++;
    if (!isdigit((uint8_t)*p)) {
        RaiseScriptError(2, "Syntax error in array accessor");
    }
    int32_t array = *p++ - '0';
    // One or two digits are taken, so the number can reach 99 and is checked against 20 below,
    // after the index has been read.
    if (isdigit((uint8_t)*p)) {
        array = array * 10 + (*p++ - '0');
    }
    par->cursor = p;
    int32_t index = ReadIndex(par);
    if (array > 20) {
        RaiseScriptError(1, "Invalid array: %d", array);
    }
    Array *object = par->task->arrays[array];
    if (!object) {
        RaiseScriptError(1, "Array %d does not exist", array);
    }
    if (object->type == ARRAY_STRING) {
        RaiseScriptError(1, "Array %d: Cannot take integer address of a string array element", array);
    }
    // The array's own class finds the element and checks the index; null means it is out of range.
    void *element = object->cls->element(object, index);
    if (!element) {
        RaiseScriptError(1, "Array %d: Illegal index %d", array, index);
    }
    return {element, object->type == ARRAY_FLOAT ? TARGET_DOUBLE : TARGET_INT};
}

NumericTarget ReadIntegerTarget(Par *par)
{
    NumericTarget target = ReadNumericTarget(par);
    // Bytes of strings pass here, only doubles are refused.
    if (target.kind == TARGET_DOUBLE) {
        RaiseScriptError(2, "Integer variable expected");
    }
    return target;
}

int32_t *ReadIntegerOnly(Par *par)
{
    NumericTarget target = ReadNumericTarget(par);
    // Callers get a plain int32_t pointer; writing through it to a string byte would also
    // overwrite the three bytes behind it.
    if (target.kind != TARGET_INT) {
        RaiseScriptError(2, "Numeric variable (no string element) expected");
    }
    return (int32_t *)target.address;
}

double *ReadDoubleOnly(Par *par)
{
    NumericTarget target = ReadNumericTarget(par);
    if (target.kind != TARGET_DOUBLE) {
        RaiseScriptError(2, "Floating point variable expected");
    }
    return (double *)target.address;
}

void AssignInt(const NumericTarget &target, int32_t value)
{
    switch (target.kind) {
    case TARGET_INT: *(int32_t *)target.address = value; break;
    case TARGET_DOUBLE: *(double *)target.address = value; break;
    // A byte keeps the low eight bits: 300 is stored as 44.
    case TARGET_BYTE: *(uint8_t *)target.address = (uint8_t)value; break;
    }
}

void AssignDouble(const NumericTarget &target, double value)
{
    if (target.kind == TARGET_DOUBLE) {
        *(double *)target.address = value;
        return;
    }
    // Converting a double outside the integer range is undefined, so the value is limited first:
    // 3e9 becomes 2147483647. NaN fails every comparison, even with itself, and ends as 0; -2.7 is
    // cut to -2.
    int32_t integer = value >= 2147483647.0 ? 2147483647
                      : value <= -2147483648.0 ? (int32_t)0x80000000
                      : value == value ? (int32_t)value : 0;
    AssignInt(target, integer);
}

int32_t TargetValue(const NumericTarget &target)
{
    // The target must not be a double, as its first four bytes would be read as an integer.
    return target.kind == TARGET_BYTE ? *(uint8_t *)target.address : *(int32_t *)target.address;
}

void StoreResult(Par *par, int32_t result)
{
    // Without an arrow the result is dropped.
    if (ReadArrow(par, false)) {
        AssignInt(ReadNumericTarget(par), result);
    }
}

int32_t NextInt(Par *par)
{
    ReadComma(par, true);
    return EvalInt(par);
}

// The default applies only when the comma is absent; once it is there, a value is evaluated.
int32_t OptionalInt(Par *par, int32_t value) { return ReadComma(par, false) ? EvalInt(par) : value; }

MemoryBlock *ReadMemoryBlock(Par *par)
{
    int32_t handle = EvalInt(par);
    MemoryBlock *block = (MemoryBlock *)(intptr_t)handle;
    // The handle is a number from the script, so it is checked before anyone uses it as a pointer.
    if (!isMemoryBlock(block)) {
        RaiseScriptError(1, "%08X: invalid memory block handle", handle);
    }
    return block;
}

MemoryBlock *ReadSource(Par *par, char *name)
{
    // A null return means that name was filled; with a block, name is left untouched.
    if (ReadStar(par)) {
        return ReadMemoryBlock(par);
    }
    ReadStringArgument(par, name, false);
    return nullptr;
}

// The capacity does not count the terminator but lstrcpynA does, hence the 1. Longer text is cut.
void StoreText(char *variable, const char *text) { lstrcpynA(variable, text, StringCapacity(variable) + 1); }

// Returns the variable's own text, not a copy, so writing to it changes the variable.
char *ReadStringVariable(Par *par)
{
    SkipBlanks(par);
    char *p = par->cursor;
    char name[40];
    if (*p == '[') {
        ReadIndirectName(par, name);
    } else if (*p == '@') {
        if (!isdigit((uint8_t)p[1]) || p[2] != '$') {
            RaiseScriptError(2, "Illegal local variable");
        }
        par->cursor = p + 3;
        return (char *)par->localStrings[p[1] - '0'] + 1;
    } else if (IsNameStart(*p)) {
        ReadVariableName(par, name);
        CharUpperA(name);
    } else {
        RaiseScriptError(2, "String variable expected");
    }
    size_t length = strlen(name);
    // An indirect name comes from script data and may be empty or lack the '$', so the length is
    // tested before the last character.
    if (!length || name[length - 1] != '$') {
        RaiseScriptError(2, "String variable expected");
    }
    char *text = (char *)VarFindNoErr(par->task, name);
    if (!text) {
        RaiseScriptError(2, "%s: variable not found", name);
    }
    return text;
}

char EscapedCharacter(char c)
{
    switch (c) {
    case 'n': return '\n';
    case 'r': return '\r';
    case 't': return '\t';
    // A digit gives the character with that code: 1 and 2 match what '^' and '~' become in
    // ReadLiteral, and 0 ends the string for later readers.
    default: return c >= '0' && c <= '9' ? (char)(c - '0') : c;
    }
}

// p must stand on the opening quote. The result points behind the closing quote, or at the line
// end when there is none; in that case pad adds one blank. The buffer needs 256 bytes.
const char *ReadLiteral(const char *p, char escape, char *out, bool pad, bool tildes)
{
    int length = 0;
    p++;
    for (;;) {
        char c = *p;
        if (c == '"') {
            p++;
            break;
        }
        if (c == '\r' || c == 26 || c == 0) {
            if (pad && length < 255) {
                out[length++] = ' ';
            }
            break;
        }
        p++;
        // An escape character just before the line end is kept as it is, so the next round still
        // sees the end.
        if (c == escape && !IsLineEnd(*p)) {
            c = EscapedCharacter(*p++);
        } else if (tildes && c == '~') {
            c = 2;
        } else if (tildes && c == '^') {
            c = 1;
        }
        // Characters beyond 255 are dropped but still read, so the cursor gets past the whole
        // literal.
        if (length < 255) {
            out[length++] = c;
        }
    }
    out[length] = 0;
    return p;
}

void ReadStringArgument(Par *par, char *buffer, bool pad)
{
    SkipBlanks(par);
    if (*par->cursor == '{') {
        par->cursor++;
        // The braces hold a format and its arguments, as in {"%d apples", n}. The pad flag has no
        // effect on this form or on a variable.
        FormatScriptText(par, buffer);
        SkipBlanks(par);
        if (*par->cursor != '}') {
            RaiseScriptError(2, "} expected");
        }
        par->cursor++;
        return;
    }
    if (*par->cursor == '"') {
        par->cursor = (char *)ReadLiteral(par->cursor, par->task->escape, buffer, pad, true);
        return;
    }
    lstrcpynA(buffer, ReadStringVariable(par), TEXT_ARGUMENT);
}

int32_t ReadAlignedText(Par *par, char *buffer)
{
    int32_t alignment = 0;
    // A leading number is the alignment and needs a comma behind it; a text standing first means
    // alignment 0.
    if (NextArgumentKind(par) != ARG_STRING) {
        alignment = EvalInt(par);
        ReadComma(par, true);
    }
    FormatScriptText(par, buffer);
    return alignment;
}

void FormatScriptText(Par *par, char *buffer)
{
    char format[TEXT_ARGUMENT];
    ReadStringArgument(par, format, false);
    char out[1024] = "";
    size_t used = 0;
    int words = 0;
    for (const char *p = format; *p && used < 255;) {
        if (*p != '%') {
            out[used++] = *p++;
            continue;
        }
        if (p[1] == '%') {
            out[used++] = '%';
            p += 2;
            continue;
        }
        const char *start = p++;
        // Each flag is taken once and in this order. A '0' flag needs no entry, since the loop
        // over the width digits takes it.
        for (const char *flag = "-+ #"; *flag; flag++) {
            if (*p == *flag) {
                p++;
            }
        }
        while (isdigit((uint8_t)*p)) {
            p++;
        }
        if (*p == '.') {
            p++;
            while (isdigit((uint8_t)*p)) {
                p++;
            }
        }
        char kind;
        if (*p == 'l') {
            p++;
            if (!*p || !strchr("diuxXo", *p)) {
                RaiseScriptError(2, "Illegal format option '%%l%c'", *p);
            }
            kind = 'd';
        } else if (*p && strchr("eEfgG", *p)) {
            kind = 'f';
        } else if (*p == 's') {
            kind = 's';
        } else if (*p && strchr("diuxXoc", *p)) {
            kind = 'd';
        } else {
            RaiseScriptError(2, "Illegal format option '%%%c'", *p);
        }
        p++;
        char directive[32];
        // The count includes the terminator: "%-5ld" has five characters and is copied with 6.
        // Each directive is then formatted on its own with the next argument.
        lstrcpynA(directive, start, (int)(p - start + 1) < 32 ? (int)(p - start + 1) : 32);
        ReadComma(par, true);
        char piece[600];
        if (kind == 'f') {
            // A floating point value counts as two words, others as one. The directive that brings
            // the total above 50 ends the text and is itself left out, so 25 doubles fit.
            words += 2;
            double value = EvalFloat(par);
            snprintf(piece, sizeof piece, directive, value);
        } else if (kind == 's') {
            words++;
            char text[TEXT_ARGUMENT];
            ReadStringArgument(par, text, false);
            snprintf(piece, sizeof piece, directive, text);
        } else {
            words++;
            int32_t value = EvalInt(par);
            // long is as wide as int on Windows, so the value suits directives with and without
            // 'l'.
            snprintf(piece, sizeof piece, directive, (long)value);
        }
        if (words > 50) {
            break;
        }
        size_t length = strlen(piece);
        // The result stops at 255 characters: with 250 used, a piece of 20 adds only 5.
        if (used + length > 255) {
            length = 255 - used;
        }
        memcpy(out + used, piece, length);
        used += length;
    }
    out[used < 255 ? used : 255] = 0;
    // The text is built in a local array, so an error halfway leaves the caller's buffer
    // unchanged. That buffer needs 256 bytes.
    strcpy(buffer, out);
}

void ReportBadPage(Task *task, const char *name, int32_t page)
{
    // Page 0 stands for the page in PAGE, so the message names that number instead. Both messages
    // throw, so this function never returns.
    if (page == 0) {
        page = VarGetInt(task, "PAGE");
    }
    if (name) {
        RaiseScriptError(1, "%s: Illegal page number %d", name, page);
    }
    RaiseScriptError(1, "Illegal active page %i", page);
}
