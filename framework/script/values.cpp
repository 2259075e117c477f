// Moving values: SET, numbers into text (F2, L2), array elements to and
// from variables (A2, V2), variables declared at run time (VA), program
// arguments (ARG) and the exit-logo mode (LOG).
#include "script.h"
#include <stdio.h>
#include <string.h>

// SET target, value  or  SET string$, format [, values ...]
static void StatementSet(Par *par)
{
    if (NextArgumentKind(par) == ARG_STRING) {
        AssignFormattedText(par);
        return;
    }
    NumericTarget target = ReadNumericTarget(par);
    ReadComma(par, true);
    if (target.kind == TARGET_DOUBLE) {
        AssignDouble(target, EvalFloat(par));
    } else {
        AssignInt(target, EvalInt(par));
    }
}

static void StatementLogo(Par *par) { par->task->logoMode = EvalInt(par); }

// F2 string$, float  /  L2 string$, integer: the number as text.
static void StatementFloatToText(Par *par)
{
    char *text = ReadStringVariable(par);
    ReadComma(par, true);
    char number[64];
    snprintf(number, sizeof number, "%g", EvalFloat(par));
    StoreText(text, number);
}

static void StatementIntegerToText(Par *par)
{
    char *text = ReadStringVariable(par);
    ReadComma(par, true);
    char number[16];
    snprintf(number, sizeof number, "%ld", (long)EvalInt(par));
    StoreText(text, number);
}

// "array, index," of A2 and V2: the array, which must exist.
static Array *ReadElementStart(Par *par, int32_t *number, int32_t *index)
{
    *number = ReadArrayNumber(par);
    ReadComma(par, true);
    *index = EvalInt(par);
    ReadComma(par, true);
    Array *array = par->task->arrays[*number];
    if (!array) {
        RaiseScriptError(1, "Array %d does not exist", *number);
    }
    return array;
}

[[noreturn]] static void IllegalIndex(int32_t array, int32_t index)
{
    RaiseScriptError(1, "Array %d: Illegal index %d", array, index);
}

// A2 array, index, target [, target ...]: consecutive elements into the
// targets; those before a bad index are already filled.
static void StatementArrayToVariables(Par *par)
{
    int32_t number, index;
    Array *array = ReadElementStart(par, &number, &index);
    do {
        bool found;
        if (NextArgumentKind(par) == ARG_STRING) {
            char *text = ReadStringVariable(par);
            char element[TEXT_ARGUMENT];
            found = array->cls->getString(array, (uint32_t)index, element, StringCapacity(text) + 1);
            if (found) {
                strcpy(text, element);
            }
        } else {
            NumericTarget target = ReadNumericTarget(par);
            int32_t integer;
            double real;
            if (target.kind == TARGET_DOUBLE) {
                found = array->cls->getDouble(array, (uint32_t)index, &real);
                if (found) {
                    AssignDouble(target, real);
                }
            } else {
                found = array->cls->getInteger(array, (uint32_t)index, &integer);
                if (found) {
                    AssignInt(target, integer);
                }
            }
        }
        if (!found) {
            IllegalIndex(number, index);
        }
        index++;
    } while (ReadComma(par, false));
}

// V2 array, index, value [, value ...]: the values into consecutive
// elements; the array converts them to its own type.
static void StatementVariablesToArray(Par *par)
{
    int32_t number, index;
    Array *array = ReadElementStart(par, &number, &index);
    do {
        bool stored;
        if (NextArgumentKind(par) == ARG_STRING) {
            char text[TEXT_ARGUMENT];
            ReadStringArgument(par, text, false);
            stored = array->cls->setString(array, (uint32_t)index, text);
        } else {
            int32_t integer;
            double real;
            stored = EvalArgument(par, &integer, &real) ? array->cls->setDouble(array, (uint32_t)index, real)
                                                        : array->cls->setInteger(array, (uint32_t)index, integer);
        }
        if (!stored) {
            IllegalIndex(number, index);
        }
        index++;
    } while (ReadComma(par, false));
}

// VA name [, capacity] [, value]: declares a variable (an existing one is
// kept, a full store declares nothing) and assigns the value if given.
static void StatementDeclare(Par *par)
{
    Task *task = par->task;
    char name[40];
    ReadVariableName(par, name);
    char type = name[strlen(name) - 1];
    int32_t capacity = 255;
    if (type == '$' && ReadComma(par, false)) {
        capacity = EvalInt(par);
    }
    VarDeclare(task, name, capacity);
    if (!ReadComma(par, false)) {
        return;
    }
    if (type == '$') {
        char text[TEXT_ARGUMENT];
        ReadStringArgument(par, text, false);
        VarSetString(task, name, text);
    } else if (type == '@') {
        VarSetFloat(task, name, EvalFloat(par));
    } else {
        VarSetInt(task, name, EvalInt(par));
    }
}

// ARG n, string$: program argument n (0 is the program); empty outside.
static void StatementArgument(Par *par)
{
    int32_t n = EvalInt(par);
    ReadComma(par, true);
    char *text = ReadStringVariable(par);
    StoreText(text, n >= 0 && n < TkArgc() ? TkArgv()[n] : "");
}

static const Keyword Entries[] = {
    {"A2", StatementArrayToVariables}, {"ARG", StatementArgument}, {"F2", StatementFloatToText},
    {"L2", StatementIntegerToText},    {"LOG", StatementLogo},     {"SE", StatementSet},
    {"V2", StatementVariablesToArray}, {"VA", StatementDeclare},
};
extern const KeywordTable ValueKeywords = {Entries, sizeof Entries / sizeof Entries[0]};
