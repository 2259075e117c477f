// Block structure and the statements that change the order of execution.
#include "script.h"
#include <ctype.h>
#include <string.h>

// --- Finding partners -------------------------------------------------------------

enum Scanner { SCAN_REPEAT, SCAN_WHILE, SCAN_FOR, SCAN_IF_END, SCAN_IF_ELSE, SCAN_SWITCH };

// Indexed by Scanner, so the order must follow the enum; the two IF scanners share one text.
static const char *const Missing[] = {
    "'REPEAT' without 'UNTIL'", "'WHILE' without 'WEND'", "'FOR' without 'NEXT'",
    "'IF' without 'END'", "'IF' without 'END'", "'SWITCH' without 'ENDSWITCH'",
};

// Compares only the first letters, ignoring case, after leading spaces, tabs and characters of
// code 8. A prefix is enough, so "UNT" accepts UNTIL in full as well as shortened forms.
static bool Begins(const char *line, const char *letters)
{
    while (*line == ' ' || *line == '\t' || *line == 8) {
        line++;
    }
    return _strnicmp(line, letters, strlen(letters)) == 0;
}

static bool IsPartner(const char *line, Scanner scanner)
{
    switch (scanner) {
    case SCAN_REPEAT: return Begins(line, "UNT");
    case SCAN_WHILE: return Begins(line, "WEN");
    case SCAN_FOR: return Begins(line, "NEX");
    // "EN" would match ENDSWITCH too, but ScanPartner steps over a complete nested SWITCH before
    // it tests for a partner, so a well-formed IF does not stop there.
    case SCAN_IF_END: return Begins(line, "EN");
    case SCAN_IF_ELSE: return Begins(line, "EL") || Begins(line, "EN");
    default: return Begins(line, "ENDS");
    }
}

// The scanner that skips a nested block opened on this line, or -1.
static int NestedScanner(const char *line)
{
    if (Begins(line, "IF")) return SCAN_IF_END;
    if (Begins(line, "WHIL")) return SCAN_WHILE;
    if (Begins(line, "REPE")) return SCAN_REPEAT;
    if (Begins(line, "SWIT")) return SCAN_SWITCH;
    if (Begins(line, "FOR")) return SCAN_FOR;
    return -1;
}

// The partner of the block opened at `from`, scanning the text; 0 when none.
static int32_t ScanPartner(Par *par, int32_t from, Scanner scanner)
{
    for (int32_t line = from + 1; line <= par->lineCount; line++) {
        const char *text = par->lines[line - 1];
        int nested = NestedScanner(text);
        // Nested blocks are tested first and skipped whole by recursion, so their ELSE and END
        // lines cannot be taken for the outer partner. With IF on 3, a nested IF on 5, its ELSE on
        // 7 and END on 9, and the outer ELSE on 11, the inner scan returns 9 and the outer one
        // goes on at 10 and finds 11.
        if (nested >= 0) {
            line = ScanPartner(par, line, (Scanner)nested);
            if (!line) {
                return 0;
            }
            continue;
        }
        if (IsPartner(text, scanner)) {
            return line;
        }
    }
    return 0;
}

// The partner line of the block opened on the current line.
static int32_t PartnerLine(Par *par, Scanner scanner)
{
    int32_t cached = par->jumpCache[par->currentLine - 1];
    // An entry of -1 means that nothing is known for the line. Until the prescan is complete even
    // a filled entry is passed over here and the text is scanned instead.
    if (par->prescanComplete && cached != -1) {
        return cached;
    }
    int32_t line = ScanPartner(par, par->currentLine, scanner);
    if (!line) {
        RaiseScriptError(2, "%s", Missing[scanner]);
    }
    return line;
}

// --- Block records ----------------------------------------------------------------

static BlockRecord *PushBlock(Par *par, BlockKind kind, int32_t start, int32_t end)
{
    BlockRecord *block = (BlockRecord *)Malloc(sizeof(BlockRecord));
    block->kind = kind;
    block->startLine = start;
    block->endLine = end;
    block->next = par->blocks;
    par->blocks = block;
    return block;
}

// The list must not be empty. The record owns savedStrings, which StatementSubroutine fills for
// frames; it is freed here for the other kinds too, so it has to be null in them.
static void PopBlock(Par *par)
{
    BlockRecord *block = par->blocks;
    par->blocks = block->next;
    Free(block->savedStrings);
    Free(block);
}

// The newest record of a kind (and end line, when given) above any frame;
// the records above it are discarded.  Null when there is none.
static BlockRecord *FindBlock(Par *par, BlockKind kind, int32_t endLine)
{
    BlockRecord *block = par->blocks;
    // Stopping at a frame keeps a subroutine from closing its caller's loops. Records above a
    // match belong to blocks left early, for example by a jump out of a REPEAT inside a FOR; NEXT
    // then drops the REPEAT record. When nothing matches, the list stays as it was.
    while (block && block->kind != BLOCK_FRAME) {
        if (block->kind == kind && (endLine < 0 || block->endLine == endLine)) {
            while (par->blocks != block) {
                PopBlock(par);
            }
            return block;
        }
        block = block->next;
    }
    return nullptr;
}

// --- Labels ---------------------------------------------------------------------------

int32_t FindLabelByName(Par *par, const char *label, bool report)
{
    for (int32_t line = 1; line <= par->lineCount; line++) {
        char *text = par->lines[line - 1];
        // The colon must be the very first character; a second colon is skipped as well. When a
        // label occurs twice the first one wins, and the comparison is case-sensitive.
        if (text[0] != ':') {
            continue;
        }
        char word[20];
        ReadWordAt(text + (text[1] == ':' ? 2 : 1), word);
        if (strcmp(word, label) == 0) {
            return line;
        }
    }
    if (report) {
        RaiseScriptError(2, "%s: label not found", label);
    }
    return 0;
}

// The cached entry belongs to the current line and not to the label passed in, so call this only
// for a label used by the statement on that line. For a label computed at run time the entry has
// to be -1, or it would override the name. Unlike PartnerLine, this does not wait for the prescan
// to complete.
int32_t FindLabel(Par *par, const char *label, bool report)
{
    int32_t cached = par->jumpCache[par->currentLine - 1];
    if (cached != -1) {
        return cached;
    }
    return FindLabelByName(par, label, report);
}

// --- Conditions and loops -------------------------------------------------------------

static void StatementIf(Par *par)
{
    // Execution goes on with the line after currentLine, so landing on the ELSE or END line starts
    // the code behind it. IF pushes no record, which is why END has nothing to close and BREAK
    // inside an IF acts on the surrounding loop or SWITCH.
    if (!EvalInt(par)) {
        par->currentLine = PartnerLine(par, SCAN_IF_ELSE);
    }
}

// Reached only by running off the end of the true branch, since a false IF lands on this line and
// continues after it. It therefore skips to the END.
static void StatementElse(Par *par) { par->currentLine = PartnerLine(par, SCAN_IF_END); }

// For words that matter as markers to the scans but have no effect when execution runs over them.
static void Nothing(Par *) {}

static void StatementWhile(Par *par)
{
    // Saved before EvalInt moves the cursor, because WEND evaluates the same text again from here
    // on each pass.
    char *condition = par->cursor;
    int32_t end = PartnerLine(par, SCAN_WHILE);
    if (!EvalInt(par)) {
        // No record has been pushed yet, and WEND itself is not run, so nothing needs to be
        // popped.
        par->currentLine = end;
        return;
    }
    PushBlock(par, BLOCK_WHILE, par->currentLine, end)->conditionPos = condition;
}

static void StatementWend(Par *par)
{
    // Matching on the end line picks the loop that this very WEND closes, even if records of
    // inner, abandoned WHILE loops lie above it.
    BlockRecord *block = FindBlock(par, BLOCK_WHILE, par->currentLine);
    if (!block) {
        RaiseScriptError(2, "'WEND' without 'WHILE'");
    }
    par->cursor = block->conditionPos;
    if (EvalInt(par)) {
        // Going back to the WHILE line resumes with the line after it. WHILE is not run again, so
        // the record stays and no second one is pushed.
        par->currentLine = block->startLine;
    } else {
        PopBlock(par);
    }
}

static void StatementRepeat(Par *par)
{
    int32_t end = PartnerLine(par, SCAN_REPEAT);
    PushBlock(par, BLOCK_REPEAT, par->currentLine, end);
}

static void StatementUntil(Par *par)
{
    BlockRecord *block = FindBlock(par, BLOCK_REPEAT, par->currentLine);
    if (!block) {
        RaiseScriptError(2, "'UNTIL' without 'REPEAT'");
    }
    // The condition is tested only here, so the body runs at least once. A true value ends the
    // loop; otherwise the record is kept and execution resumes after the REPEAT line.
    if (EvalInt(par)) {
        PopBlock(par);
    } else {
        par->currentLine = block->startLine;
    }
}

static void StatementFor(Par *par)
{
    char *variablePos = par->cursor;
    int32_t *variable = ReadIntegerOnly(par);
    ReadComma(par, true);
    int32_t start = EvalInt(par);
    ReadComma(par, true);
    int32_t limit = EvalInt(par);
    // The step defaults to 1. Start, limit and step are evaluated before the variable is assigned,
    // so they still see its old value; limit and step then stay fixed for the whole loop. The
    // limit is not tested here: with start 5 and limit 3 the body runs once.
    int32_t step = ReadComma(par, false) ? EvalInt(par) : 1;
    *variable = start;
    int32_t end = PartnerLine(par, SCAN_FOR);
    BlockRecord *block = PushBlock(par, BLOCK_FOR, par->currentLine, end);
    block->forLimit = limit;
    block->forStep = step;
    block->conditionPos = variablePos;
}

static void StatementNext(Par *par)
{
    BlockRecord *block = FindBlock(par, BLOCK_FOR, par->currentLine);
    if (!block) {
        RaiseScriptError(2, "'NEXT' without 'FOR'");
    }
    par->cursor = block->conditionPos;
    // The variable is parsed again from the FOR line, as the record keeps its text position and
    // not its address.
    int32_t *variable = ReadIntegerOnly(par);
    // Adding as unsigned makes overflow wrap instead of being undefined: 2147483647 plus 1 gives
    // -2147483648.
    int32_t value = (int32_t)((uint32_t)*variable + (uint32_t)block->forStep);
    *variable = value;
    // The direction of the test follows the sign of the step, and a step of 0 satisfies neither
    // side, ending the loop after one pass. From 1 to 5 in steps of 2 the body sees 1, 3 and 5;
    // the variable is left at 7.
    if ((block->forStep > 0 && value <= block->forLimit) || (block->forStep < 0 && value >= block->forLimit)) {
        par->currentLine = block->startLine;
    } else {
        PopBlock(par);
    }
}

// --- SWITCH ---------------------------------------------------------------------------

// The value of a CASE line's expression.
static int32_t CaseValue(Par *par, int32_t line)
{
    char *saved = par->cursor;
    char word[20];
    // Borrows the Par's cursor to evaluate the text behind the CASE word, then puts it back, so
    // the SWITCH statement's own position is kept.
    par->cursor = ReadWordAt(par->lines[line - 1], word);
    int32_t value = EvalInt(par);
    par->cursor = saved;
    return value;
}

// Tests the CASE lines in order and stops at the first match, so later CASE expressions are not
// evaluated. With SWITCH on 10, CASE 1 on 11, CASE 2 on 14 and ENDSWITCH on 17, the value 2 sets
// currentLine to 14 and execution resumes on 15.
static void StatementSwitch(Par *par)
{
    int32_t value = EvalInt(par);
    int32_t switchLine = par->currentLine;
    bool cached = par->prescanComplete != 0;
    int32_t end = cached && par->jumpCache[switchLine - 1] > 0 ? par->jumpCache[switchLine - 1] : 0;
    int32_t selected = 0, firstDefault = 0, last = 0;
    for (int32_t line = switchLine + 1; line <= par->lineCount;) {
        const char *text = par->lines[line - 1];
        if (Begins(text, "ENDS")) {
            last = line;
            break;
        }
        bool isCase = Begins(text, "CASE");
        bool isDefault = !isCase && Begins(text, "DEFA");
        if (isCase || isDefault) {
            if (isCase && CaseValue(par, line) == value) {
                selected = line;
                break;
            }
            // DEFAULT is only remembered, because a matching CASE may still follow it. Of several,
            // the first counts.
            if (isDefault && !firstDefault) {
                firstDefault = line;
            }
            int32_t next = par->jumpCache[line - 1];
            // The cached entry of a CASE or DEFAULT line names the last line to skip, so 13 makes
            // the scan resume at 14. Without one the body is walked line by line.
            line = cached && next != -1 ? next + 1 : line + 1;
            continue;
        }
        int nested = NestedScanner(text);
        if (nested >= 0) {
            // A nested block is passed over whole, which keeps the CASE lines of an inner SWITCH
            // from being tested against this value.
            int32_t partner = ScanPartner(par, line, (Scanner)nested);
            if (!partner) {
                RaiseScriptError(2, "%s", Missing[nested]);
            }
            line = partner + 1;
            continue;
        }
        line++;
    }
    if (!selected && !last) {
        RaiseScriptError(2, "'SWITCH' without 'ENDSWITCH'");
    }
    if (!selected) {
        selected = firstDefault;
    }
    if (!end) {
        // A match breaks off the scan before ENDSWITCH is seen, so the end is searched for from
        // the selected line. Without any selection the scan has already found it in last.
        end = selected ? ScanPartner(par, selected, SCAN_SWITCH) : last;
        if (!end) {
            RaiseScriptError(2, "'SWITCH' without 'ENDSWITCH'");
        }
    }
    // The start line is -1 because nothing jumps back to a SWITCH. The record is there for BREAK,
    // CONTINUE and ENDSWITCH.
    PushBlock(par, BLOCK_SWITCH, -1, end);
    // With nothing selected, the line before ENDSWITCH is set so that ENDSWITCH runs next and pops
    // the record. In the example above, the value 9 gives 16 and then 17. A selected body runs on
    // into the next CASE unless a BREAK leaves it.
    par->currentLine = selected ? selected : end - 1;
}

static void StatementEndSwitch(Par *par)
{
    // The -1 accepts any end line, so this closes the newest SWITCH of the current frame and drops
    // loop records left above it.
    if (!FindBlock(par, BLOCK_SWITCH, -1)) {
        RaiseScriptError(2, "'ENDSWITCH' without 'SWITCH'");
    }
    PopBlock(par);
}

// An optional condition: false only when one is given and it is 0.
static bool ConditionHolds(Par *par) { return !MoreArguments(par) || EvalInt(par) != 0; }

static void StatementBreak(Par *par)
{
    if (!ConditionHolds(par)) {
        return;
    }
    BlockRecord *block = par->blocks;
    if (!block || block->kind == BLOCK_FRAME) {
        RaiseScriptError(2, "misplaced 'BREAK'");
    }
    // Execution resumes after the end line, so WEND, UNTIL, NEXT or ENDSWITCH does not run and the
    // record must be popped here. The end line is read first, since PopBlock frees the record.
    par->currentLine = block->endLine;
    PopBlock(par);
}

static void StatementContinue(Par *par)
{
    if (!ConditionHolds(par)) {
        return;
    }
    BlockRecord *block = par->blocks;
    // SWITCH is no loop, so CONTINUE looks through it to the loop outside. The SWITCH records are
    // dropped below, as their ENDSWITCH will not be reached.
    while (block && block->kind == BLOCK_SWITCH) {
        block = block->next;
    }
    if (!block || block->kind == BLOCK_FRAME) {
        RaiseScriptError(2, "misplaced 'CONTINUE'");
    }
    while (par->blocks != block) {
        PopBlock(par);
    }
    // One line before the end, so that WEND, UNTIL or NEXT runs next and decides about another
    // pass. The loop's record must stay for it.
    par->currentLine = block->endLine - 1;
}

// --- Subroutines, jumps and files ---------------------------------------------------------

struct Arguments {
    int32_t integers[10];
    uint8_t strings[10][STRING_SLOT];
    int integerCount;
    int stringCount;
};

// Every argument has to be introduced by a comma. Integers and strings are counted separately: 5,
// "A", 7 gives the integers 5 and 7 and the one string A. Arguments beyond ten of a kind are still
// read, so the cursor gets past them, but are dropped. Unfilled places stay 0 or empty.
static void ReadArguments(Par *par, Arguments &arguments)
{
    memset(&arguments, 0, sizeof arguments);
    while (ReadComma(par, false)) {
        if (NextArgumentKind(par) == ARG_STRING) {
            char text[TEXT_ARGUMENT];
            ReadStringArgument(par, text, false);
            if (arguments.stringCount < 10) {
                strcpy((char *)arguments.strings[arguments.stringCount++] + 1, text);
            }
        } else {
            int32_t value = EvalInt(par);
            if (arguments.integerCount < 10) {
                arguments.integers[arguments.integerCount++] = value;
            }
        }
    }
}

static void GiveArguments(Par *par, const Arguments &arguments)
{
    memcpy(par->locals, arguments.integers, sizeof par->locals);
    // The text of a slot starts at byte 1. Byte 0 is set after the copy, which would otherwise
    // overwrite it with 0.
    for (int i = 0; i < 10; i++) {
        memcpy(par->localStrings[i], arguments.strings[i], STRING_SLOT);
        par->localStrings[i][0] = 255;
    }
}

// A label word, or a string expression in parentheses.
static void ReadLabel(Par *par, char *label)
{
    // The label buffer must hold 52 bytes; a computed label is cut to 51 characters and
    // upper-cased before it is looked up.
    SkipBlanks(par);
    if (*par->cursor == '(') {
        par->cursor++;
        char text[TEXT_ARGUMENT];
        ReadStringArgument(par, text, false);
        ReadCloseParen(par);
        lstrcpynA(label, text, 52);
        CharUpperA(label);
        return;
    }
    ReadWord(par, label);
}

void StatementSubroutine(Par *par)
{
    char label[52];
    ReadLabel(par, label);
    int32_t target = FindLabel(par, label, true);
    Arguments arguments;
    // Arguments and result target are read while the caller's locals are still in place, because
    // their expressions refer to those. Only afterwards are the locals saved in the frame and
    // replaced.
    ReadArguments(par, arguments);
    NumericTarget result = {nullptr, TARGET_INT};
    if (ReadArrow(par, false)) {
        result = ReadIntegerTarget(par);
    }
    // The frame keeps its own copy of the locals, so subroutines can nest and call themselves. Its
    // start line is the calling line, and RETURN resumes after it.
    BlockRecord *frame = PushBlock(par, BLOCK_FRAME, par->currentLine, 0);
    memcpy(frame->savedLocals, par->locals, sizeof par->locals);
    frame->savedStrings = (uint8_t(*)[STRING_SLOT])Malloc(sizeof par->localStrings);
    memcpy(frame->savedStrings, par->localStrings, sizeof par->localStrings);
    frame->resultTarget = result.address;
    frame->resultIsByte = result.kind == TARGET_BYTE;
    GiveArguments(par, arguments);
    par->currentLine = target;
}

void StatementReturn(Par *par)
{
    // Evaluated before the locals are restored, since the expression may use the subroutine's own.
    // Open loops and switches above the frame are then discarded.
    int32_t value = MoreArguments(par) ? EvalInt(par) : 0;
    while (par->blocks && par->blocks->kind != BLOCK_FRAME) {
        PopBlock(par);
    }
    BlockRecord *frame = par->blocks;
    // Without a frame the RETURN ends the whole Par, and the value is left in it for whoever runs
    // it.
    if (!frame) {
        par->returnFlag = 1;
        par->returnValue = value;
        return;
    }
    memcpy(par->locals, frame->savedLocals, sizeof par->locals);
    memcpy(par->localStrings, frame->savedStrings, sizeof par->localStrings);
    // The result is stored after the locals are restored, because the target may be one of them
    // and would be overwritten by the copy. A byte target keeps the low eight bits: 300 becomes
    // 44.
    if (frame->resultTarget) {
        if (frame->resultIsByte) {
            *(uint8_t *)frame->resultTarget = (uint8_t)value;
        } else {
            *(int32_t *)frame->resultTarget = value;
        }
    }
    par->currentLine = frame->startLine;
    PopBlock(par);
}

void StatementJump(Par *par)
{
    char label[52];
    ReadWord(par, label);
    // Block records are left alone by a jump; FindBlock and RETURN discard those that have become
    // stale.
    par->currentLine = FindLabel(par, label, true);
}

static void StatementExit(Par *par)
{
    Task *task = par->task;
    Par *caller = par->caller;
    // Only a main file that was called can hand control back to another file. In other cases EXIT
    // acts as RETURN, and so inside a subroutine just leaves that subroutine.
    if (par != task->main || !caller) {
        StatementReturn(par);
        return;
    }
    task->main = caller;
    // Execution resumes on the line after the caller's CALL. This must be built before the throw,
    // and par is gone by then, so code that catches a ParCall has to go on with task->main and not
    // with the old pointer.
    ParCall call = {caller->callLine + 1, "", 1};
    ParDestroy(par);
    Free(par);
    throw call;
}

MemoryBlock *ReadCallTarget(Par *par, char *name, char *label)
{
    label[0] = 0;
    MemoryBlock *block = nullptr;
    if (ReadStar(par)) {
        block = ReadMemoryBlock(par);
        lstrcpynA(name, memoryGetFileName(block), TEXT_ARGUMENT);
    } else {
        ReadStringArgument(par, name, false);
    }
    // The search starts at the third character so that a drive colon is not taken for the label
    // separator: "C:\A.PAR:start" gives the name C:\A.PAR and the label START. The label stays
    // empty when none is given or the target is a memory block.
    if (!block && strlen(name) > 2) {
        if (char *colon = strchr(name + 2, ':')) {
            *colon = 0;
            lstrcpynA(label, colon + 1, 52);
            CharUpperA(label);
        }
    }
    return block;
}

// The target is loaded first and its arguments are then evaluated in the calling Par, whose cursor
// stands behind the name. If that throws, the new Par is released and the error passed on. On
// success the caller of this function owns the result.
Par *LoadCalledPar(Par *par, const char *name, MemoryBlock *block)
{
    Par *called = NewPar();
    try {
        if (block) {
            ParLoadFromMemory(called, memoryGetAddress(block), memoryGetLength(block), name, par->task, true);
        } else if (!ParLoad(called, name, par->task, REPORT_WARNING, true)) {
            Free(called);
            return nullptr;
        }
        Arguments arguments;
        ReadArguments(par, arguments);
        GiveArguments(called, arguments);
    } catch (...) {
        ParDestroy(called);
        Free(called);
        throw;
    }
    return called;
}

// Reads a CALL or LOAD target and its arguments into a new Par with the
// global file appended; null when it could not be read.
static Par *LoadCallTarget(Par *par, char *label)
{
    char name[TEXT_ARGUMENT];
    MemoryBlock *block = ReadCallTarget(par, name, label);
    return LoadCalledPar(par, name, block);
}

void StatementCall(Par *par)
{
    Task *task = par->task;
    if (par != task->main) {
        RaiseScriptError(2, "'CALL' may only be used in the current main PAR-file");
    }
    ParCall call = {1, "", 0};
    Par *called = LoadCallTarget(par, call.label);
    if (!called) {
        return;
    }
    // The caller stays alive and linked, and callLine tells EXIT where to resume. Both must be set
    // before the throw, which abandons the running statement.
    called->caller = par;
    par->callLine = par->currentLine;
    task->main = called;
    throw call;
}

void StatementLoad(Par *par)
{
    Task *task = par->task;
    if (par == task->global) {
        RaiseScriptError(2, "Cannot 'LOAD' in GLOBAL.PAR");
    }
    if (par != task->main) {
        // Outside the main file LOAD runs its target as EXE does.
        VarSetInt(task, "EVENT", 0);
        VarSetInt(task, "BUTTON", 0);
        StatementExecute(par);
        return;
    }
    ParCall call = {1, "", 0};
    Par *loaded = LoadCallTarget(par, call.label);
    if (!loaded) {
        return;
    }
    // The new file takes over this one's caller, because this one is destroyed. If A calls B and B
    // loads C, an EXIT in C resumes in A after its CALL.
    loaded->caller = par->caller;
    task->main = loaded;
    ParDestroy(par);
    Free(par);
    throw call;
}

static void StatementDo(Par *par)
{
    char text[TEXT_ARGUMENT];
    ReadStringArgument(par, text, false);
    char word[20];
    char *rest = ReadWordAt(text, word);
    // These statements act on the running Par itself: its lines and labels, its block records, or
    // its place as task->main. They would not work from the separate one-line Par built below, so
    // they run directly in this one.
    if (word[0] == 'J' || word[0] == '#' || strncmp(word, "CAL", 3) == 0 || strncmp(word, "LO", 2) == 0 ||
        strncmp(word, "WA", 2) == 0) {
        StatementProc routine = FindStatement(word);
        if (!routine) {
            RaiseScriptError(2, "Unknown command '%s'", word);
        }
        RunStatementText(par, routine, rest);
        return;
    }
    char line[TEXT_ARGUMENT + 2];
    // The copy is limited to TEXT_ARGUMENT bytes with its terminator, leaving room in the buffer
    // for the line end added next.
    lstrcpynA(line, text, TEXT_ARGUMENT);
    strcat(line, "\r");
    char *lines[2] = {line, nullptr};
    Par *generated = NewPar();
    ParFromLineTable(generated, lines, par->task);
    generated->caller = par->caller;
    memcpy(generated->locals, par->locals, sizeof par->locals);
    // A destructor does the copying back, so changes to the integer locals reach par and the
    // generated Par is released even when the statement throws.
    struct Cleanup {
        Par *par, *generated;
        ~Cleanup()
        {
            memcpy(par->locals, generated->locals, sizeof par->locals);
            ParDestroy(generated);
            Free(generated);
        }
    } cleanup = {par, generated};
    ExecuteStatements(generated, "", 1);
    // Set again from par after the generated Par has run.
    VarSetString(par->task, "PAR$", par->fileName);
    VarSetString(par->task, "CALLER$", par->caller ? par->caller->fileName : "");
}

// --- READ and DATA ----------------------------------------------------------------------------

// Moves the read cursor to the next value.
static void NextDataValue(Par *par)
{
    if (par->readCursor) {
        char *p = par->readCursor;
        while (*p == ' ' || *p == '\t' || *p == 8) {
            p++;
        }
        if (*p == ',') {
            par->readCursor = p + 1;
            return;
        }
    }
    int32_t line = par->readLine < 1 ? 1 : par->readLine;
    // The line last read is used up, so the search moves on, unless the cursor stands at the very
    // start of a line. That is how RESTORE leaves it, and then the line itself is searched too.
    if (par->readCursor && !(line <= par->lineCount && par->readCursor == par->lines[line - 1])) {
        line++;
    }
    for (; line <= par->lineCount; line++) {
        char word[20];
        char *p = ReadWordAt(par->lines[line - 1], word);
        if (strcmp(word, "DATA") == 0) {
            while (*p == ' ' || *p == 8) {
                p++;
            }
            par->readLine = line;
            par->readCursor = p;
            return;
        }
    }
    RaiseScriptError(2, "READ reached the end of the file");
}

static void ReadOneValue(Par *par)
{
    ArgumentKind kind = NextArgumentKind(par);
    if (kind == ARG_MEMORY) {
        RaiseScriptError(2, "Memory handles are not allowed");
    }
    char *text = nullptr;
    NumericTarget target = {};
    if (kind == ARG_STRING) {
        // The variable is read from the READ statement first; after that the cursor is switched to
        // the DATA text, so the usual evaluators can read the value there.
        text = ReadStringVariable(par);
    } else {
        target = ReadNumericTarget(par);
    }
    NextDataValue(par);
    char *statementCursor = par->cursor;
    par->cursor = par->readCursor;
    // Stores how far the DATA text was read and returns the cursor to the READ statement, also
    // when evaluating the value throws.
    struct Restore {
        Par *par;
        char *cursor;
        ~Restore()
        {
            par->readCursor = par->cursor;
            par->cursor = cursor;
        }
    } restore = {par, statementCursor};
    if (!text) {
        int32_t integer;
        double real;
        // Numeric DATA is evaluated as an expression when it is read, and the result's type
        // selects the assignment.
        if (EvalArgument(par, &integer, &real)) {
            AssignDouble(target, real);
        } else {
            AssignInt(target, integer);
        }
        return;
    }
    char value[TEXT_ARGUMENT];
    if (NextArgumentKind(par) == ARG_STRING) {
        ReadStringArgument(par, value, false);
    } else {
        // Text without quotes is taken as it stands, up to the next comma or the line end and at
        // most 255 characters.
        SkipBlanks(par);
        int length = 0;
        char *p = par->cursor;
        while (*p != ',' && !IsLineEnd(*p) && length < 255) {
            value[length++] = *p++;
        }
        value[length] = 0;
        par->cursor = p;
    }
    lstrcpynA(text, value, StringCapacity(text) + 1);
}

static void StatementRead(Par *par)
{
    do {
        ReadOneValue(par);
    } while (ReadComma(par, false));
}

static void StatementRestore(Par *par)
{
    char label[52];
    ReadWord(par, label);
    int32_t line = FindLabel(par, label, true);
    par->readLine = line;
    // The start of the label line is the position NextDataValue recognises as freshly restored.
    par->readCursor = par->lines[line - 1];
}

static void StatementStop(Par *) { TesselErrorHandler(); }

// CASE, DEFAULT, DATA and END do nothing when execution runs over them: SWITCH, READ and the
// partner scans look for them in the text.
static const Keyword Entries[] = {
    {"#", StatementSubroutine}, {"BR", StatementBreak}, {"CAL", StatementCall}, {"CAS", Nothing},
    {"CON", StatementContinue}, {"DATA", Nothing}, {"DEFA", Nothing}, {"DO", StatementDo},
    {"EL", StatementElse}, {"EN", Nothing}, {"ENDS", StatementEndSwitch}, {"EXIT", StatementExit},
    {"FOR", StatementFor}, {"IF", StatementIf}, {"J", StatementJump}, {"LOA", StatementLoad},
    {"NEX", StatementNext}, {"REA", StatementRead}, {"REP", StatementRepeat},
    {"RES", StatementRestore}, {"RET", StatementReturn}, {"ST", StatementStop},
    {"SWI", StatementSwitch}, {"UN", StatementUntil}, {"WE", StatementWend},
    {"WHIL", StatementWhile},
};
// A const object at namespace scope is local to its file unless declared extern, so the word is
// needed for other files to link to the table.
extern const KeywordTable ControlKeywords = {Entries, sizeof Entries / sizeof Entries[0]};
