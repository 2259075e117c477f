// Script files: loading, the line table, the appended library, the pre-scan.
#include "script.h"
#include <ctype.h>
#include <string.h>

// ParLoad compares this with the first four bytes of a file; a match sends the text through
// decrypt.
static const uint32_t ScrambledSignature = 0x9DE29BEE;
// AppendLibraryLines puts this address straight into line tables, so the text is shared between
// scripts and must not be changed or freed.
static char ReturnZeroLine[] = "return 0\r\n";

char *ReadScriptFile(const char *name, uint32_t flags, uint32_t *length)
{
    char *text = (char *)LoadFile(name, flags, length);
    if (text) {
        text = (char *)Realloc(text, *length + 2);
        // The two added bytes are not counted in the length. The CR ends a last line that has no
        // line end of its own.
        text[*length] = '\r';
        text[*length + 1] = 0;
    }
    return text;
}

Par *NewPar()
{
    Par *par = (Par *)Malloc(sizeof(Par));
    par->appendedStart = -1;
    for (auto &slot : par->localStrings) {
        slot[0] = 255;
    }
    return par;
}

void GoToLine(Par *par, int32_t line)
{
    par->currentLine = line;
    // Lines count from 1. A number outside the table gives a null cursor, while currentLine still
    // holds the number asked for.
    par->cursor = line >= 1 && line <= par->lineCount ? par->lines[line - 1] : nullptr;
}

static void NewJumpCache(Par *par)
{
    Free(par->jumpCache);
    par->jumpCache = (int32_t *)Malloc(par->lineCount * sizeof(int32_t));
    // Filling with 0xFF bytes makes each entry -1, which PrescanBlocks overwrites where a line has
    // a partner or target.
    memset(par->jumpCache, 0xFF, par->lineCount * sizeof(int32_t));
}

// Splits the owned text (ending in CR and NUL) into the line table.
static void BuildLineTable(Par *par, uint32_t length)
{
    char *text = par->text;
    int32_t n = 0;
    for (uint32_t i = 0; i < length; i++) {
        n += text[i] == '\n';
    }
    // The last line is stored after the loop because it may lack a line feed, so n counts just the
    // lines before it. Both "A\nB\n" and "A\nB" give n = 1 and two lines. The table has one more
    // element for the closing null.
    if (length && text[length - 1] == '\n') {
        n--;
    }
    par->lines = (char **)Malloc((n + 2) * sizeof(char *));
    char *p = text;
    for (int32_t i = 0; i < n; i++) {
        while (*p == ' ' || *p == '\t') {
            p++;
        }
        par->lines[i] = p;
        while (*p != '\n') {
            p++;
        }
        p++;
    }
    par->lines[n] = p;
    par->lines[n + 1] = nullptr;
    par->firstLines = par->lines;
    par->lineCount = par->ownLineCount = n + 1;
    par->appendedStart = -1;
    par->appendedName[0] = par->secondAppendedName[0] = 0;
}

// The order is fixed: the library is appended to a finished line table, and the jump cache is
// sized afterwards because appending raises lineCount.
static void FinishLoad(Par *par, Task *task, const char *fileName, uint32_t length, bool append)
{
    par->task = task;
    lstrcpynA(par->fileName, fileName, sizeof par->fileName);
    BuildLineTable(par, length);
    if (append) {
        AppendLibraryLines(par);
    }
    NewJumpCache(par);
    PrescanBlocks(par);
}

bool ParLoad(Par *par, const char *fileName, Task *task, uint32_t flags, bool appendLibrary)
{
    uint32_t length = 0;
    char *text = ReadScriptFile(fileName, flags & ~LOAD_NO_DESCRAMBLE, &length);
    if (!text) {
        return false;
    }
    if (length >= 4 && *(uint32_t *)text == ScrambledSignature) {
        length = decrypt(text, length);
        // Decryption may change the length, so the ending that ReadScriptFile wrote is set again
        // at the new end.
        text[length] = '\r';
        text[length + 1] = 0;
    } else {
        length = ScriptByteCounter(text, length, task, fileName);
    }
    par->text = text;
    FinishLoad(par, task, fileName, length, appendLibrary);
    return true;
}

bool ParLoadFromMemory(Par *par, const void *data, uint32_t length, const char *fileName,
                       Task *task, bool appendLibrary)
{
    par->text = (char *)Malloc(length + 2);
    memcpy(par->text, data, length);
    par->text[length] = '\n';
    FinishLoad(par, task, fileName, length + 1, appendLibrary);
    return true;
}

void ParFromLineTable(Par *par, char **lines, Task *task)
{
    par->task = task;
    strcpy(par->fileName, "CREATED.PAR");
    // The table and its text stay the caller's: ParDestroy frees neither, so they must outlive
    // this script.
    par->sharesLines = 1;
    int32_t count = 0;
    while (lines[count]) {
        count++;
    }
    par->lines = par->firstLines = lines;
    par->lineCount = par->ownLineCount = count;
    par->appendedStart = -1;
    NewJumpCache(par);
    PrescanBlocks(par);
}

void ParCreateEmpty(Par *par, Task *task)
{
    par->task = task;
    strcpy(par->fileName, "NULLPAR");
    // A copy is needed because ParDestroy frees the text.
    par->text = Strdup(ReturnZeroLine);
    par->lines = par->firstLines = (char **)Malloc(2 * sizeof(char *));
    par->lines[0] = par->text;
    par->lineCount = par->ownLineCount = 1;
    par->appendedStart = -1;
    NewJumpCache(par);
}

void AppendLibraryLines(Par *par)
{
    Par *library = par->task->global;
    if (!library || library == par) {
        return;
    }
    int32_t own = par->ownLineCount;
    // With 10 own lines and a library of 5, "return 0" goes to index 10, the library to 11 to 15
    // and the null to 16; appendedStart is 11 and lineCount 16. The inserted line keeps a script
    // that runs off its end out of the library. Only pointers are copied, so the library's text
    // must outlive this script.
    char **lines = (char **)Malloc((own + 1 + library->lineCount + 1) * sizeof(char *));
    memcpy(lines, par->lines, own * sizeof(char *));
    lines[own] = ReturnZeroLine;
    memcpy(lines + own + 1, library->lines, (library->lineCount + 1) * sizeof(char *));
    // The first table stays in firstLines until ParDestroy; a table from an earlier append is
    // replaced and freed here.
    if (par->lines != par->firstLines) {
        Free(par->lines);
    }
    par->lines = lines;
    par->appendedStart = own + 1;
    lstrcpynA(par->appendedName, library->fileName, sizeof par->appendedName);
    par->secondAppendedStart = library->appendedStart + own + 1;
    lstrcpynA(par->secondAppendedName, library->appendedName, sizeof par->secondAppendedName);
    par->lineCount = library->lineCount + own + 1;
}

static bool IsCommentLine(const char *line)
{
    while (*line == ' ' || *line == '\t') {
        line++;
    }
    return *line == ':' || *line == ';' || *line == '\r';
}

void PrescanBlocks(Par *par)
{
    int32_t count = par->lineCount;
    int32_t *cache = par->jumpCache;
    par->prescanComplete = 0;

    // Labels and the lines that jump to them.
    struct Label {
        char word[20];
        int32_t line;
    };
    Label *labels = (Label *)Malloc((count + 1) * sizeof(Label));
    int32_t labelCount = 0;
    for (int32_t i = 0; i < count; i++) {
        const char *line = par->lines[i];
        if (line[0] == ':') {
            ReadWordAt(line + (line[1] == ':' ? 2 : 1), labels[labelCount].word);
            labels[labelCount++].line = i + 1;
        }
    }
    char word[20];
    for (int32_t i = 0; i < count; i++) {
        if (IsCommentLine(par->lines[i])) {
            continue;
        }
        const char *p = ReadWordAt(par->lines[i], word);
        if (word[0] == '#' || word[0] == 'J' || strcmp(word, "RESTORE") == 0) {
            char target[20];
            ReadWordAt(p, target);
            // The search stops at the first label of that name. Own lines come before appended
            // ones, so a script's label wins over the same name in the library.
            for (int32_t l = 0; l < labelCount; l++) {
                if (strcmp(labels[l].word, target) == 0) {
                    cache[i] = labels[l].line;
                    break;
                }
            }
        }
    }
    Free(labels);

    // Blocks: opener and closer lines point at each other.
    struct Open {
        int32_t line;
        int32_t kind;
    };
    Open *stack = (Open *)Malloc((count + 1) * sizeof(Open));
    int32_t depth = 0;
    static const char *const Openers[] = {"IF", "WHILE", "REPEAT", "FOR", "SWITCH"};
    static const char *const Loops[] = {"WEND", "UNTIL", "NEXT"};
    bool complete = true;
    for (int32_t i = 0; i < count && complete; i++) {
        ReadWordAt(par->lines[i], word);
        int32_t line = i + 1;
        bool handled = false;
        for (int k = 0; k < 5 && !handled; k++) {
            if (strcmp(word, Openers[k]) == 0) {
                // The kinds run from 1 for IF to 5 for SWITCH in the order of Openers. Loops
                // follows the same order from WHILE on, so its index plus 2 gives the matching
                // kind.
                stack[depth++] = {line, k + 1};
                handled = true;
            }
        }
        for (int k = 0; k < 3 && !handled; k++) {
            if (strcmp(word, Loops[k]) == 0) {
                handled = true;
                if (!depth || stack[depth - 1].kind != k + 2) {
                    complete = false;
                    break;
                }
                depth--;
                cache[i] = stack[depth].line;
                cache[stack[depth].line - 1] = line;
            }
        }
        if (handled) {
            continue;
        }
        if (strcmp(word, "ELSE") == 0 || strcmp(word, "END") == 0 || strcmp(word, "ENDSWITCH") == 0) {
            // The fourth character tells ENDSWITCH from ELSE and END, which both belong to an IF.
            int32_t kind = word[3] == 'S' ? 5 : 1;
            if (!depth || stack[depth - 1].kind != kind) {
                complete = false;
                break;
            }
            cache[stack[depth - 1].line - 1] = line;
            if (word[1] == 'L') {
                stack[depth - 1].line = line;
            } else {
                depth--;
            }
        }
    }
    Free(stack);
    if (!complete) {
        return;
    }

    // Cases: each CASE and DEFAULT points at the next one of its switch.
    int32_t *next = (int32_t *)Malloc((count + 1) * sizeof(int32_t));
    depth = 0;
    for (int32_t i = count - 1; i >= 0; i--) {
        ReadWordAt(par->lines[i], word);
        if (strcmp(word, "ENDSWITCH") == 0) {
            next[depth++] = i;
        } else if (strcmp(word, "SWITCH") == 0) {
            if (depth) {
                depth--;
            }
        } else if (depth && (strcmp(word, "CASE") == 0 || strcmp(word, "DEFAULT") == 0)) {
            // Going backwards, next holds the place of the case that follows, or of ENDSWITCH for
            // the last one. These entries are indices from 0, unlike the line numbers stored
            // above: cases at indices 1 and 4 with ENDSWITCH at 7 give cache[1] = 4 and cache[4] =
            // 7.
            cache[i] = next[depth - 1];
            next[depth - 1] = i;
        }
    }
    Free(next);
    par->prescanComplete = 1;
}

void FreeBlocks(Par *par)
{
    while (BlockRecord *block = par->blocks) {
        par->blocks = block->next;
        Free(block->savedStrings);
        Free(block);
    }
}

void ParDestroy(Par *par)
{
    if (!par->sharesLines) {
        Free(par->text);
        // After a library was appended there are two tables; otherwise both fields name the same
        // one, which must be freed once.
        if (par->firstLines != par->lines) {
            Free(par->firstLines);
        }
        Free(par->lines);
    }
    Free(par->jumpCache);
    par->text = nullptr;
    par->lines = par->firstLines = nullptr;
    par->jumpCache = nullptr;
    FreeBlocks(par);
}

void ParChainDestroy(Par *par)
{
    while (par) {
        // The caller is read before the script that holds the pointer is freed.
        Par *caller = par->caller;
        ParDestroy(par);
        Free(par);
        par = caller;
    }
}

Par *LoadParFile(Task *task, const char *fileName, uint32_t flags, Par *appendTo)
{
    Par *par = NewPar();
    // appendTo serves only as a yes or no; the library itself comes from task->global. A failed
    // load has stored nothing in the script, so freeing the record is enough.
    if (!ParLoad(par, fileName, task, flags, appendTo != nullptr)) {
        Free(par);
        return nullptr;
    }
    return par;
}

void ListPar(Par *par)
{
    TraceLine("%s", par->fileName);
    TraceLine("-----------");
    // ownLineCount leaves out the appended library. Lines end at CR or LF rather than NUL, so each
    // is measured first and cut at 200 characters.
    for (int32_t i = 0; i < par->ownLineCount; i++) {
        const char *line = par->lines[i];
        int length = 0;
        while (length < 200 && line[length] != '\r' && line[length] != '\n' && line[length]) {
            length++;
        }
        TraceLine("%.*s", length, line);
    }
}
