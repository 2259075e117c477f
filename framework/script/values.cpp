// Assignment and the exit-logo mode: the statements every script needs.
#include "script.h"
#include <string.h>

// SET target, value  or  SET string$, format [, values ...]
static void StatementSet(Par *par)
{
    if (NextArgumentKind(par) == ARG_STRING) {
        char *text = ReadStringVariable(par);
        ReadComma(par, true);
        char value[TEXT_ARGUMENT];
        FormatScriptText(par, value);
        lstrcpynA(text, value, StringCapacity(text) + 1);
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

static const Keyword Entries[] = {
    {"LOG", StatementLogo},
    {"SE", StatementSet},
};
extern const KeywordTable ValueKeywords = {Entries, sizeof Entries / sizeof Entries[0]};
