// The expression evaluator: recursive descent straight over the text, one
// token of look-ahead, no tree.
#include "script.h"
#include <ctype.h>
#include <errno.h>
#include <math.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <string>

namespace {

// Named tokens start at 256 so that a single byte can serve as its own token: Next stores '('
// simply as 40. T_OPERAND marks a variable, local, array element or indirect evaluation that is
// recognised but not yet read.
enum Token {
    T_END = 256, T_VALUE, T_STRING, T_FUNCTION, T_OPERAND,
    T_OR, T_AND, T_SHL, T_SHR, T_EQUAL_CASE, T_EQUAL, T_NOT_EQUAL,
    T_LESS_EQUAL, T_GREATER_EQUAL, T_LESS, T_GREATER, T_SEPARATOR, T_NOT, T_MOD,
};

// isFloat tells which member counts; Int and Float leave the other at 0, so read a number through
// AsDouble, Truth or a test of isFloat.
struct Value {
    bool isFloat;
    int32_t integer;
    double real;
};

Value Int(int32_t v) { return {false, v, 0}; }
Value Float(double v) { return {true, 0, v}; }
double AsDouble(const Value &v) { return v.isFloat ? v.real : v.integer; }
bool Truth(const Value &v) { return v.isFloat ? v.real != 0.0 : v.integer != 0; }

// Evaluator state: one set for the library, reused by nested evaluations.
const char *Pos;
// The look-ahead token. A grammar routine is entered with its first token here and returns with
// the first token it could not use, so each consumed token must be followed by Next.
int Tok;
Value TokValue;
// Start of the look-ahead token in the text. Argument hands it back as the new cursor, so code
// that evaluates something nested saves it and puts it back.
const char *TokStart;
Par *CurPar;
Task *CurTask;
// Shared by all string operands: 259 characters and the NUL. The next string read overwrites it,
// so a text needed longer must be copied first.
char StringOperand[260];
char FunctionName[20];

void Next();
Value Expression();

// Callers count on control not coming back: several end in Fail without returning a value. The
// finished text goes through "%s" so that a percent sign in it is not taken as a format.
[[noreturn]] void Fail(const char *format, ...)
{
    char text[256];
    va_list args;
    va_start(args, format);
    wvsprintfA(text, format, args);
    va_end(args);
    RaiseScriptError(4, "%s", text);
}

// Cuts towards zero and limits to the int32_t range, because casting a double outside that range
// is undefined: -3.9 gives -3, 1e10 gives 2147483647.
int32_t Truncate(double v)
{
    // Only a NaN differs from itself; it becomes 0.
    if (!(v == v)) {
        return 0;
    }
    if (v >= 2147483647.0) {
        return 2147483647;
    }
    if (v <= -2147483648.0) {
        return (int32_t)0x80000000;
    }
    return (int32_t)v;
}

bool IsNameStart(char c) { return isalpha((uint8_t)c) || c == '_'; }
bool IsNameChar(char c) { return isalnum((uint8_t)c) || c == '_'; }

// Reads a name at Pos, upper-cased, 19 characters kept.
void ReadName(char *name)
{
    int length = 0;
    while (IsNameChar(*Pos)) {
        // Further characters are skipped, not left in the text, so names that agree in their first
        // 19 characters are the same name. Callers pass 24 bytes, which leaves room for a type
        // suffix.
        if (length < 19) {
            name[length++] = (char)toupper((uint8_t)*Pos);
        }
        Pos++;
    }
    name[length] = 0;
}

char Escape() { return CurTask ? CurTask->escape : '\\'; }

// The byte at an index of a string whose capacity byte precedes it; Pos
// stands behind the '['.
Value IndexedByte(const char *text)
{
    // Evaluating the index moves TokStart into the brackets; it has to point at the whole operand
    // again afterwards. When ']' is the current token, Pos already stands behind it.
    const char *start = TokStart;
    Next();
    Value index = Expression();
    if (Tok != ']') {
        Fail("']' expected");
    }
    int32_t i = index.isFloat ? Truncate(index.real) : index.integer;
    // The limit is the capacity, not the length of the present text, so bytes behind the
    // terminating NUL can be read too.
    if (i < 0 || i >= StringCapacity(text)) {
        Fail("String index out of range");
    }
    TokStart = start;
    return Int((uint8_t)text[i]);
}

void SetString(const char *text)
{
    lstrcpynA(StringOperand, text, sizeof StringOperand);
    Tok = T_STRING;
}

void SetValue(const Value &v)
{
    TokValue = v;
    Tok = T_VALUE;
}

// An element of one of the task's arrays; an empty slot has no elements.
Value ArrayElement(int32_t number, int32_t index)
{
    // ReadLocalOrArray has already refused a missing task and numbers above 20; this line relies
    // on both checks.
    Array *array = CurTask->arrays[number];
    if (array && array->type == ARRAY_INTEGER) {
        int32_t value;
        if (array->cls->getInteger(array, index, &value)) {
            return Int(value);
        }
    } else if (array) {
        double value;
        if (array->cls->getDouble(array, index, &value)) {
            return Float(value);
        }
    }
    // Reached for an empty slot as well as for an index that the array's getter refuses.
    Fail("Array %d: Index #%d out of range", number, index);
}

void ReadNumber()
{
    const char *start = Pos;
    // The prefix counts only with a digit behind it; otherwise the decimal branch reads the 0 and
    // leaves the letter as the start of the next token.
    if (Pos[0] == '0' && (Pos[1] == 'x' || Pos[1] == 'X') && isxdigit((uint8_t)Pos[2])) {
        char *end;
        SetValue(Int(strtol(Pos, &end, 16)));
        Pos = end;
        return;
    }
    if (Pos[0] == '0' && (Pos[1] == 'b' || Pos[1] == 'B') && (Pos[2] == '0' || Pos[2] == '1')) {
        char *end;
        // strtoul takes all 32 bits, so 32 ones give -1.
        SetValue(Int((int32_t)strtoul(Pos + 2, &end, 2)));
        Pos = end;
        return;
    }
    char *end;
    errno = 0;
    long v = strtol(start, &end, 10);
    // A point behind the digits, or a number too large for a 32-bit long, has the text read again
    // as a double: 3000000000 becomes 3e9. An exponent alone does not, so 1e5 yields 1 and stops
    // before the e.
    if (*end == '.' || errno == ERANGE) {
        SetValue(Float(strtod(start, &end)));
    } else {
        SetValue(Int((int32_t)v));
    }
    Pos = end;
}

void ReadLiteralOperand()
{
    char escape = Escape();
    int length = 0;
    Pos++;
    // The end of the line or of the text closes a literal as well as the quote does, so a missing
    // quote is no error.
    while (*Pos != '"' && *Pos != '\r' && *Pos != 26 && *Pos) {
        char c = *Pos++;
        // The escaped character is taken here, past the loop's test, which lets an escaped quote
        // become part of the text. An escape character right before the end of the line stands for
        // itself.
        if (c == escape && *Pos && *Pos != '\r') {
            c = *Pos++;
            c = c == '~' ? 2 : EscapedCharacter(c);
        }
        // Excess characters are still consumed, so that Pos ends behind the closing quote.
        if (length < 259) {
            StringOperand[length++] = c;
        }
    }
    if (*Pos == '"') {
        Pos++;
    }
    StringOperand[length] = 0;
    Tok = T_STRING;
}

// "@n", "@n$", "@n$[i]" and "@An[i]"; Pos stands behind the '@'.
void ReadLocalOrArray()
{
    if (*Pos == 'A' || *Pos == 'a') {
        Pos++;
        if (!isdigit((uint8_t)*Pos)) {
            Fail("Array accessor syntax Error");
        }
        // One or two digits: "@A12[3]" gives 1 * 10 + 2 = 12, element 3.
        int32_t array = *Pos++ - '0';
        if (isdigit((uint8_t)*Pos)) {
            array = array * 10 + (*Pos++ - '0');
        }
        if (*Pos != '[') {
            Fail("'[' expected");
        }
        if (array > 20 || !CurTask) {
            Fail("Invalid array #%d", array);
        }
        Pos++;
        const char *start = TokStart;
        Next();
        Value index = Expression();
        if (Tok != ']') {
            Fail("']' expected");
        }
        Value element = ArrayElement(array, index.isFloat ? Truncate(index.real) : index.integer);
        TokStart = start;
        SetValue(element);
        return;
    }
    if (!isdigit((uint8_t)*Pos) || !CurPar) {
        Fail("Illegal local variable");
    }
    // A local has exactly one digit; in "@12" the 2 is left for the next token.
    int n = *Pos++ - '0';
    if (*Pos != '$') {
        SetValue(Int(CurPar->locals[n]));
        return;
    }
    Pos++;
    // The text begins one byte in, behind the capacity byte that IndexedByte's range check depends
    // on.
    const char *text = (const char *)CurPar->localStrings[n] + 1;
    if (*Pos == '[') {
        Pos++;
        SetValue(IndexedByte(text));
    } else {
        SetString(text);
    }
}

void ReadVariable(char *name)
{
    char suffix = 0;
    if (*Pos == '@' || *Pos == '$') {
        suffix = *Pos++;
        size_t length = strlen(name);
        // The suffix belongs to the name that is looked up and also decides how the address found
        // is read: '@' as a double, '$' as text, none as a 32-bit integer.
        name[length] = suffix;
        name[length + 1] = 0;
    }
    void *value = CurTask ? VarFindNoErr(CurTask, name) : nullptr;
    if (!value) {
        Fail("%s: variable not found", name);
    }
    if (suffix == '@') {
        SetValue(Float(*(double *)value));
    } else if (suffix == '$') {
        if (*Pos == '[') {
            Pos++;
            SetValue(IndexedByte((const char *)value));
        } else {
            SetString((const char *)value);
        }
    } else {
        SetValue(Int(*(int32_t *)value));
    }
}

// "[name$]" or "[@n$]": the string's text evaluated as one expression.
void ReadIndirect()
{
    while (*Pos == ' ' || *Pos == 8) {
        Pos++;
    }
    const char *text = nullptr;
    if (*Pos == '@' && isdigit((uint8_t)Pos[1]) && Pos[2] == '$') {
        if (!CurPar) {
            Fail("Illegal local variable");
        }
        text = (const char *)CurPar->localStrings[Pos[1] - '0'] + 1;
        Pos += 3;
    } else if (IsNameStart(*Pos)) {
        char name[24];
        ReadName(name);
        if (*Pos != '$') {
            Fail("String type expected");
        }
        Pos++;
        strcat(name, "$");
        text = CurTask ? (const char *)VarFindNoErr(CurTask, name) : nullptr;
        if (!text) {
            Fail("%s: variable not found", name);
        }
    } else {
        Fail("String type expected");
    }
    while (*Pos == ' ' || *Pos == 8) {
        Pos++;
    }
    if (*Pos != ']') {
        Fail("']' expected");
    }
    // Pos is about to move into the copy, so the place behind the ']' is kept for the return.
    const char *after = Pos + 1;
    const char *start = TokStart;
    std::string copy = text;  // freed on every path
    Pos = copy.c_str();
    Next();
    if (Tok == T_END) {
        Fail("Expression missing");
    }
    // The text counts as one operand: with "1+2" in s$, [s$]*3 is 9, not 7.
    Value v = Expression();
    // The string must be used up completely, whereas Argument simply stops where the expression
    // ends.
    if (Tok != T_END) {
        Fail("Syntax error");
    }
    // Both pointers must leave the copy before it is freed on return; otherwise the outer
    // evaluation would go on in released memory.
    Pos = after;
    TokStart = start;
    SetValue(v);
}

struct Operator {
    const char *text;
    int token;
};
// Next takes the first match, so longer symbols must stand before their own beginnings: with "<"
// first, "<=" would be read as two tokens. "->" and "," share a token that no operator accepts,
// and thereby end an expression.
const Operator Symbols[] = {
    {"&&", T_AND}, {"||", T_OR}, {"<<", T_SHL}, {">>", T_SHR}, {"==", T_EQUAL_CASE},
    {"!=", T_NOT_EQUAL}, {"<>", T_NOT_EQUAL}, {"<=", T_LESS_EQUAL}, {">=", T_GREATER_EQUAL},
    {"->", T_SEPARATOR}, {"=", T_EQUAL}, {"<", T_LESS}, {">", T_GREATER}, {"!", T_NOT},
    {"%", T_MOD}, {",", T_SEPARATOR},
};
const Operator Words[] = {
    {"AND", T_AND}, {"OR", T_OR}, {"NOT", T_NOT}, {"MOD", T_MOD}, {"SHL", T_SHL}, {"SHR", T_SHR},
};

// Sets Tok and TokStart and leaves Pos behind the token, except for T_OPERAND and T_END, where Pos
// stays at its start. A T_OPERAND therefore has to go through Resolve before the next call, or the
// same token comes again.
void Next()
{
    while (*Pos == ' ' || *Pos == 8) {
        Pos++;
    }
    TokStart = Pos;
    char c = *Pos;
    if (c == 0 || c == '\r' || c == 26) {
        Tok = T_END;
        return;
    }
    if (isdigit((uint8_t)c)) {
        ReadNumber();
        return;
    }
    if (c == '.' && isdigit((uint8_t)Pos[1])) {
        char *end;
        SetValue(Float(strtod(Pos, &end)));
        Pos = end;
        return;
    }
    if (c == '$' && isxdigit((uint8_t)Pos[1])) {
        char *end;
        SetValue(Int((int32_t)strtoul(Pos + 1, &end, 16)));
        Pos = end;
        return;
    }
    if (c == '\'') {
        // Pos[1] is tested first so that Pos[2] is not read beyond the end of the text. 'A' gives
        // 65.
        if (!Pos[1] || Pos[2] != '\'') {
            Fail("\"'\" expected");
        }
        SetValue(Int((uint8_t)Pos[1]));
        Pos += 3;
        return;
    }
    if (c == '"') {
        ReadLiteralOperand();
        return;
    }
    if (c == '@' || c == '[') {
        Tok = T_OPERAND;  // read when it is used (Resolve)
        return;
    }
    if (IsNameStart(c)) {
        char name[24];
        ReadName(name);
        // The parenthesis must follow directly: "LEN (" is read as a variable named LEN.
        if (*Pos == '(') {
            strcpy(FunctionName, name);
            Pos++;
            Tok = T_FUNCTION;
            return;
        }
        for (const Operator &w : Words) {
            if (strcmp(name, w.text) == 0) {
                Tok = w.token;
                return;
            }
        }
        // Back to the name's start, because Resolve reads it again together with its suffix.
        Pos = TokStart;
        Tok = T_OPERAND;
        return;
    }
    for (const Operator &s : Symbols) {
        size_t length = strlen(s.text);
        if (strncmp(Pos, s.text, length) == 0) {
            Pos += length;
            Tok = s.token;
            return;
        }
    }
    Pos++;
    // Any other byte is its own token. The cast keeps bytes from 128 up positive and below the
    // named tokens; one that the grammar does not know ends the expression.
    Tok = (uint8_t)c;
}

// Variables, locals, array elements and indirect evaluations are read only
// when the grammar uses them, so that text after a complete expression is
// never looked at.
void Resolve()
{
    if (Tok != T_OPERAND) {
        return;
    }
    // Afterwards Tok is T_VALUE or T_STRING and Pos is behind the operand, but the look-ahead is
    // not yet fetched; that Next is the caller's task.
    Pos = TokStart;
    if (*Pos == '@') {
        Pos++;
        ReadLocalOrArray();
    } else if (*Pos == '[') {
        Pos++;
        ReadIndirect();
    } else {
        char name[24];
        ReadName(name);
        ReadVariable(name);
    }
}

// The operand at the current token is a string (not an indexed byte).
bool AtStringOperand()
{
    if (Tok == T_STRING) {
        return true;
    }
    if (Tok != T_OPERAND) {
        return false;
    }
    // Only looks ahead and moves nothing, so Expression can choose between string and number
    // before anything is read. "a$" is a string, while "a$[0]" is a number.
    const char *p = TokStart;
    if (p[0] == '@') {
        return isdigit((uint8_t)p[1]) && p[2] == '$' && p[3] != '[';
    }
    if (!IsNameStart(*p)) {
        return false;
    }
    while (IsNameChar(*p)) {
        p++;
    }
    return p[0] == '$' && p[1] != '[';
}

// --- Built-in functions ---------------------------------------------------------

Value NumberArgument() { return Expression(); }
int32_t IntegerArgument()
{
    Value v = Expression();
    return v.isFloat ? Truncate(v.real) : v.integer;
}
// Takes a single string operand, not a comparison. The result points into StringOperand and lasts
// only until another string is read.
const char *StringArgument()
{
    if (!AtStringOperand()) {
        Fail("String type expected");
    }
    Resolve();
    Next();
    return StringOperand;
}
// EvalExpression runs without a task, so functions that need one fail there.
Task *NeedTask()
{
    if (!CurTask) {
        Fail("Syntax error");
    }
    return CurTask;
}

// The result is a float even when it is whole: SQRT(4) is 2.0, which the bit operators refuse. A
// NaN, as from SQRT(-1), raises no error here and becomes 0 if converted to an integer.
Value FloatOf(double (*f)(double)) { return Float(f(AsDouble(NumberArgument()))); }

Value FnAbs()
{
    Value v = NumberArgument();
    if (v.isFloat) {
        return Float(fabs(v.real));
    }
    // Negated as unsigned because the most negative integer has no positive counterpart; it stays
    // as it is.
    return Int(v.integer < 0 ? (int32_t)(0u - (uint32_t)v.integer) : v.integer);
}
Value FnAcos() { return FloatOf(acos); }
Value FnAsin() { return FloatOf(asin); }
Value FnAtan() { return FloatOf(atan); }
Value FnCos() { return FloatOf(cos); }
Value FnCosh() { return FloatOf(cosh); }
Value FnExist()
{
    const char *path = StringArgument();
    return Int(GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES);
}
Value FnExp() { return FloatOf(exp); }
Value FnLen() { return Int((int32_t)strlen(StringArgument())); }
Value FnLn() { return FloatOf(log); }
Value FnLog10() { return FloatOf(log10); }
Value FnMemoryLen()
{
    int32_t n = IntegerArgument();
    Task *task = NeedTask();
    return Int(n >= 0 && n < SCRIPT_SLOTS ? (int32_t)task->memory[n].length : 0);
}
Value FnPeek()
{
    int32_t i = IntegerArgument();
    Task *task = NeedTask();
    // Memory slot 0 is the one read. An index outside it gives -1, which cannot be confused with a
    // byte from 0 to 255.
    if (i < 0 || (uint32_t)i >= task->memory[0].length) {
        return Int(-1);
    }
    return Int(((uint8_t *)task->memory[0].data)[i]);
}
// Zero counts as positive, so the result is -1 or 1.
Value FnSgn() { return Int(AsDouble(NumberArgument()) < 0 ? -1 : 1); }
Value FnSin() { return FloatOf(sin); }
Value FnSinh() { return FloatOf(sinh); }
Value FnSqrt() { return FloatOf(sqrt); }
Value FnTan() { return FloatOf(tan); }
Value FnTanh() { return FloatOf(tanh); }
// Hundredths of a second. After the division even the highest tick count fits a positive int32_t.
Value FnTicker() { return Int((int32_t)(GetTickCount() / 10)); }
Value FnArray()
{
    int32_t n = IntegerArgument();
    Task *task = NeedTask();
    return Int(n >= 0 && n < SCRIPT_SLOTS ? (int32_t)(intptr_t)task->arrays[n] : 0);
}
Value FnHot()
{
    int32_t page = IntegerArgument();
    PageWindow *record = FindPage(NeedTask(), page);
    return Int(record ? (int32_t)(intptr_t)record->hot : 0);
}
Value FnPage()
{
    int32_t page = IntegerArgument();
    PageWindow *record = FindPage(NeedTask(), page);
    return Int(record ? (int32_t)(intptr_t)record->page : 0);
}
Value FnTessel() { return Int((int32_t)(intptr_t)CurTask); }
Value FnWindow()
{
    int32_t page = IntegerArgument();
    PageWindow *record = FindPage(NeedTask(), page);
    return Int(record ? (int32_t)(intptr_t)record->window : 0);
}
Value FnMemoryPtr()
{
    int32_t n = IntegerArgument();
    Task *task = NeedTask();
    return Int(n >= 0 && n < SCRIPT_SLOTS ? (int32_t)(intptr_t)task->memory[n].data : 0);
}

struct Function {
    const char *name;
    Value (*routine)();
};
// CallFunction searches by halves, so the names must stay in strcmp order; '_' sorts behind the
// capital letters. Names are compared in upper case and cannot exceed 19 characters.
const Function Functions[] = {
    {"ABS", FnAbs}, {"ACOS", FnAcos}, {"ASIN", FnAsin}, {"ATAN", FnAtan}, {"COS", FnCos},
    {"COSH", FnCosh}, {"EXIST", FnExist}, {"EXP", FnExp}, {"LEN", FnLen}, {"LN", FnLn},
    {"LOG10", FnLog10}, {"MEMORYLEN", FnMemoryLen}, {"PEEK", FnPeek}, {"SGN", FnSgn},
    {"SIN", FnSin}, {"SINH", FnSinh}, {"SQRT", FnSqrt}, {"TAN", FnTan}, {"TANH", FnTanh},
    {"TICKER", FnTicker}, {"_HARRAY", FnArray}, {"_HHOT", FnHot}, {"_HPAGE", FnPage},
    {"_HTESSEL", FnTessel}, {"_HWND", FnWindow}, {"_MEMORYPTR", FnMemoryPtr},
};

Value CallFunction()
{
    const Function *found = nullptr;
    int low = 0, high = (int)(sizeof Functions / sizeof Functions[0]) - 1;
    while (low <= high) {
        int middle = (low + high) / 2;
        int order = strcmp(FunctionName, Functions[middle].name);
        if (order == 0) {
            found = &Functions[middle];
            break;
        }
        if (order < 0) {
            high = middle - 1;
        } else {
            low = middle + 1;
        }
    }
    if (!found) {
        Fail("%s: Unknown function", FunctionName);
    }
    // The lookup comes before this because a call inside the argument, as in ABS(SIN(1)),
    // overwrites FunctionName. A routine without arguments leaves the ')' as the current token.
    Next();
    Value v = found->routine();
    if (Tok != ')') {
        Fail("')' expected");
    }
    Next();
    return v;
}

// --- Grammar --------------------------------------------------------------------

Value Unary();

Value Primary()
{
    if (Tok == '(') {
        Next();
        Value v = Expression();
        if (Tok != ')') {
            Fail("')' expected");
        }
        Next();
        return v;
    }
    Resolve();
    if (Tok == T_VALUE) {
        // Copied before Next, which overwrites TokValue if another number follows.
        Value v = TokValue;
        Next();
        return v;
    }
    if (Tok == T_FUNCTION) {
        return CallFunction();
    }
    // A string lands here too: it can only be used through Expression or StringArgument.
    Fail("Syntax error");
}

// Refuses a float even when it is whole, so 2.0 & 1 is an error.
int32_t NeedInteger(const Value &v)
{
    if (v.isFloat) {
        Fail("Illegal floating point operation");
    }
    return v.integer;
}

// Prefix operators bind tighter than all others, NOT included: NOT 1 = 2 means (NOT 1) = 2 and
// gives 0.
Value Unary()
{
    switch (Tok) {
    case T_NOT: {
        Next();
        return Int(!Truth(Unary()));
    }
    case '-': {
        Next();
        Value v = Unary();
        return v.isFloat ? Float(-v.real) : Int((int32_t)(0u - (uint32_t)v.integer));
    }
    case '+':
        Next();
        return Unary();
    case '~': {
        Next();
        return Int(~NeedInteger(Unary()));
    }
    default:
        return Primary();
    }
}

// Shifts bind tighter than multiplication and addition, unlike in C: 1+1<<3 is 1+8 = 9.
Value Shift()
{
    Value left = Unary();
    while (Tok == T_SHL || Tok == T_SHR) {
        int op = Tok;
        Next();
        Value right = Unary();
        int32_t a = NeedInteger(left);
        // Only the low five bits count, so a shift by 33 is one by 1 and the C++ shift stays
        // defined.
        int count = NeedInteger(right) & 31;
        left = Int(op == T_SHL ? (int32_t)((uint32_t)a << count) : a >> count);
    }
    return left;
}

Value Multiplicative()
{
    Value left = Shift();
    while (Tok == '*' || Tok == '/' || Tok == T_MOD) {
        int op = Tok;
        Next();
        Value right = Shift();
        // Covers integers and floats alike, for both division and remainder.
        if (op != '*' && AsDouble(right) == 0.0) {
            Fail("Division by zero");
        }
        if (left.isFloat || right.isFloat) {
            double a = AsDouble(left), b = AsDouble(right);
            left = Float(op == '*' ? a * b : op == '/' ? a / b : fmod(a, b));
        } else {
            int32_t a = left.integer, b = right.integer;
            if (op == '*') {
                left = Int((int32_t)((uint32_t)a * (uint32_t)b));
            } else if (b == -1) {  // also keeps the most negative integer from trapping
                left = Int(op == '/' ? (int32_t)(0u - (uint32_t)a) : 0);
            } else {
                // Integer division cuts towards zero and the remainder takes the sign of the left
                // side: -7/2 is -3 and -7 % 2 is -1. One float operand is enough for the other
                // branch: 5/2.0 is 2.5.
                left = Int(op == '/' ? a / b : a % b);
            }
        }
    }
    return left;
}

Value Additive()
{
    Value left = Multiplicative();
    while (Tok == '+' || Tok == '-') {
        int op = Tok;
        Next();
        Value right = Multiplicative();
        if (left.isFloat || right.isFloat) {
            double a = AsDouble(left), b = AsDouble(right);
            left = Float(op == '+' ? a + b : a - b);
        } else {
            uint32_t a = left.integer, b = right.integer;
            // Unsigned arithmetic makes an overflow wrap round: 2147483647 + 1 gives -2147483648.
            left = Int((int32_t)(op == '+' ? a + b : a - b));
        }
    }
    return left;
}

// The bit operators bind tighter than comparisons, unlike in C: 6 & 2 = 2 means (6 & 2) = 2 and
// gives 1.
Value BitAnd()
{
    Value left = Additive();
    while (Tok == '&') {
        Next();
        Value right = Additive();
        left = Int(NeedInteger(left) & NeedInteger(right));
    }
    return left;
}

Value BitXor()
{
    Value left = BitAnd();
    while (Tok == '^') {
        Next();
        Value right = BitAnd();
        left = Int(NeedInteger(left) ^ NeedInteger(right));
    }
    return left;
}

Value BitOr()
{
    Value left = BitXor();
    while (Tok == '|') {
        Next();
        Value right = BitXor();
        left = Int(NeedInteger(left) | NeedInteger(right));
    }
    return left;
}

// -1, 0 or 1 for two numbers; integers compared signed.
int Compare(const Value &a, const Value &b)
{
    if (a.isFloat || b.isFloat) {
        double x = AsDouble(a), y = AsDouble(b);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    return a.integer < b.integer ? -1 : a.integer > b.integer ? 1 : 0;
}

// Turns the sign of a comparison into a truth value, for numbers and strings alike. The default
// stands for T_GREATER_EQUAL, so only comparison tokens may be passed.
bool Holds(int op, int order)
{
    switch (op) {
    case T_EQUAL: case T_EQUAL_CASE: return order == 0;
    case T_NOT_EQUAL: return order != 0;
    case T_LESS: return order < 0;
    case T_GREATER: return order > 0;
    case T_LESS_EQUAL: return order <= 0;
    default: return order >= 0;
    }
}

// Chains work from the left on the 0 or 1 of the step before: 3 > 2 > 1 becomes 1 > 1, which is 0.
Value Order()
{
    Value left = BitOr();
    while (Tok == T_LESS || Tok == T_GREATER || Tok == T_LESS_EQUAL || Tok == T_GREATER_EQUAL) {
        int op = Tok;
        Next();
        Value right = BitOr();
        left = Int(Holds(op, Compare(left, right)));
    }
    return left;
}

Value Equality()
{
    Value left = Order();
    while (Tok == T_EQUAL_CASE || Tok == T_EQUAL || Tok == T_NOT_EQUAL) {
        int op = Tok;
        Next();
        Value right = Order();
        left = Int(Holds(op, Compare(left, right)));
    }
    return left;
}

Value LogicalAnd()
{
    Value left = Equality();
    while (Tok == T_AND) {
        Next();
        Value right = Equality();
        // Both sides are already evaluated, so the left one does not guard the right: 0 && 1/0
        // still fails with a division by zero. LogicalOr behaves the same way.
        left = Int(Truth(left) && Truth(right));
    }
    return left;
}

Value LogicalOr()
{
    Value left = LogicalAnd();
    while (Tok == T_OR) {
        Next();
        Value right = LogicalAnd();
        left = Int(Truth(left) || Truth(right));
    }
    return left;
}

Value Conditional()
{
    Value condition = LogicalOr();
    if (Tok != '?') {
        return condition;
    }
    Next();
    // No conditional of its own fits here without parentheses, whereas the part behind ':' may
    // continue the chain.
    Value first = LogicalOr();
    if (Tok != ':') {
        Fail("':' expected");
    }
    Next();
    Value second = Conditional();
    // Both results have been evaluated by now, so with x = 0 even x ? 10/x : 0 fails.
    return Truth(condition) ? first : second;
}

Value StringComparison()
{
    char first[sizeof StringOperand];
    // Reading the second operand overwrites StringOperand.
    strcpy(first, StringOperand);
    Next();
    if (Tok == T_END) {
        Fail("Syntax error");
    }
    int op = Tok;
    Next();
    if (!AtStringOperand()) {
        Fail("String type expected");
    }
    Resolve();
    char second[sizeof StringOperand];
    strcpy(second, StringOperand);
    switch (op) {
    case T_EQUAL_CASE: case T_EQUAL: case T_NOT_EQUAL:
    case T_LESS: case T_GREATER: case T_LESS_EQUAL: case T_GREATER_EQUAL:
        break;
    default:
        Fail("Illegal string comparison operator");
    }
    // Only "=" ignores case; "==" and the other operators compare the texts as written.
    if (op == T_EQUAL) {
        CharUpperA(first);
        CharUpperA(second);
    }
    Next();
    // lstrcmpA orders by the rules of the locale, not by byte values.
    return Int(Holds(op, lstrcmpA(first, second)));
}

Value Expression()
{
    // A string comparison makes up a whole expression, so combining two needs parentheses: (a$ =
    // "x") AND (b$ = "y"). Without them the evaluation ends at the AND.
    if (AtStringOperand()) {
        Resolve();
        return StringComparison();
    }
    return Conditional();
}

// Evaluates one argument at the Par's cursor.
Value Argument(Par *par)
{
    char *p = par->cursor;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\v' || *p == '\f') {
        p++;
    }
    par->cursor = p;
    // "&name" gives the address of a numeric variable as an integer; it must be followed directly
    // by a name, '@' or '['.
    if (*p == '&' && (IsNameStart(p[1]) || p[1] == '@' || p[1] == '[')) {
        par->cursor++;
        NumericTarget target = ReadNumericTarget(par);
        if (target.kind == TARGET_BYTE) {
            RaiseScriptError(2, "Numeric variable (no string element) expected");
        }
        return Int((int32_t)(intptr_t)target.address);
    }
    // An omitted argument counts as 0, and the cursor stays on the separator for the caller to
    // read.
    if ((p[0] == '-' && p[1] == '>') || p[0] == ',') {
        return Int(0);
    }
    CurPar = par;
    CurTask = par->task;
    Pos = p;
    Next();
    if (Tok == T_END) {
        Fail("Expression missing");
    }
    Value v = Expression();
    // Pos is already behind the look-ahead token, so the cursor goes to that token's start: after
    // "1+2, 5" it stands on the comma.
    par->cursor = (char *)TokStart;
    return v;
}

}  // namespace

// Fills both results whatever the type, and returns whether the value was a float: 2.7 gives 2.7,
// 2 and true.
bool EvalArgument(Par *par, int32_t *integer, double *real)
{
    Value v = Argument(par);
    if (v.isFloat) {
        *real = v.real;
        *integer = Truncate(v.real);
    } else {
        *integer = v.integer;
        *real = v.integer;
    }
    return v.isFloat;
}

int32_t EvalInt(Par *par)
{
    Value v = Argument(par);
    return v.isFloat ? Truncate(v.real) : v.integer;
}

double EvalFloat(Par *par) { return AsDouble(Argument(par)); }

extern "C" int32_t TESSEL_API EvalExpression(const char *text, int32_t *value)
{
    // Script errors arrive as exceptions, which must not leave a function with C linkage; they
    // become a return value of 0.
    try {
        // With neither Par nor task, locals, variables and arrays raise an error instead of using
        // those of an earlier evaluation.
        CurPar = nullptr;
        CurTask = nullptr;
        Pos = text ? text : "";
        Next();
        if (Tok == T_END) {
            return 0;
        }
        Value v = Expression();
        *value = v.isFloat ? Truncate(v.real) : v.integer;
        // Text behind a complete expression is ignored: "1+2 x" stores 3 and succeeds.
        return 1;
    } catch (...) {
        return 0;
    }
}
