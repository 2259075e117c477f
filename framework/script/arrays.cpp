// The task's 21 numbered arrays: made, cleared and deleted (ARRAY), loaded
// from text files or memory blocks (AL), saved (AS), filled with file
// names (DIR) and sorted (SORT).
#include "script.h"
#include "kernel.h"

int32_t ReadArrayNumber(Par *par)
{
    int32_t number = EvalInt(par);
    if (number < 0 || number >= SCRIPT_SLOTS) {
        RaiseScriptError(1, "Invalid array: %d", number);
    }
    return number;
}

static void DeleteSlot(Array *&slot)
{
    DeleteArray(slot);
    slot = nullptr;
}

// ARRAY C.. array
static void StatementClose(Par *par) { DeleteSlot(par->task->arrays[ReadArrayNumber(par)]); }

// ARRAY I.. array: every element zero or empty.
static void StatementInitialise(Par *par)
{
    ClearArray(par->task->arrays[ReadArrayNumber(par)]);
}

// ARRAY M.. / S.. / F.. array, size: a new array replaces the slot's; a
// negative size is refused and leaves the slot as it is.
static void CreateInSlot(Par *par, int32_t type)
{
    int32_t number = ReadArrayNumber(par);
    int32_t size = NextInt(par);
    if (size < 0) {
        RaiseScriptError(1, "Array %d: Illegal size %d", number, size);
    }
    Array *&slot = par->task->arrays[number];
    DeleteSlot(slot);
    slot = CreateArray(type, size);
}

static void StatementIntegers(Par *par) { CreateInSlot(par, ARRAY_INTEGER); }
static void StatementStrings(Par *par) { CreateInSlot(par, ARRAY_STRING); }
static void StatementFloats(Par *par) { CreateInSlot(par, ARRAY_FLOAT); }

static const Keyword GroupEntries[] = {
    {"C", StatementClose}, {"F", StatementFloats}, {"I", StatementInitialise},
    {"M", StatementIntegers}, {"S", StatementStrings},
};
static const KeywordTable GroupKeywords = {GroupEntries, sizeof GroupEntries / sizeof GroupEntries[0]};

static void StatementArray(Par *par) { DispatchGroup(par, "ARRAY", GroupKeywords); }

// The task's escape character for array text files while an object of
// this kind lives; the thread's own comes back on every way out.
struct TaskEscape {
    explicit TaskEscape(Task *task) : previous(SetFilterChar((uint8_t)task->escape)) {}
    ~TaskEscape() { SetFilterChar(previous); }
    int previous;
};

// AL source, array [, start [, count [, skip]]] [-> target]: lines of a
// text file or of a memory block (*handle) into the array from start.
static void StatementLoadLines(Par *par)
{
    char name[TEXT_ARGUMENT];
    MemoryBlock *block = ReadSource(par, name);
    ReadComma(par, true);
    Array *array = par->task->arrays[ReadArrayNumber(par)];
    int32_t start = OptionalInt(par, 0);
    int32_t count = OptionalInt(par, -1);
    int32_t skip = OptionalInt(par, 0);
    int32_t firstLine = skip < INT32_MAX ? skip + 1 : INT32_MAX;  // the loader counts lines from 1
    int32_t result = 0;
    if (array) {
        TaskEscape escape(par->task);
        result = block ? LoadArrayLines(array, nullptr, memoryGetAddress(block), memoryGetLength(block), start,
                                        count, firstLine, 0)
                       : LoadArrayLines(array, name, nullptr, 0, start, count, firstLine, REPORT_WARNING);
    }
    StoreResult(par, result);
}

// AS file, array [, start [, count]]: elements as lines of a text file.
static void StatementSave(Par *par)
{
    char name[TEXT_ARGUMENT];
    ReadStringArgument(par, name, false);
    ReadComma(par, true);
    int32_t number = ReadArrayNumber(par);
    int32_t start = OptionalInt(par, 0);
    int32_t count = OptionalInt(par, -1);
    Array *array = par->task->arrays[number];
    if (!array) {
        return;
    }
    bool saved;
    {
        TaskEscape escape(par->task);
        saved = SaveArrayFile(array, name, start, count, REPORT_WARNING);
    }
    if (!saved) {
        RaiseScriptError(1, "Array %d: Illegal index %d", number, start);
    }
}

// DIR array, pattern [-> target]: the names of the matching files.
static void StatementDirectory(Par *par)
{
    Array *array = par->task->arrays[ReadArrayNumber(par)];
    ReadComma(par, true);
    char pattern[TEXT_ARGUMENT];
    ReadStringArgument(par, pattern, false);
    StoreResult(par, array ? DirToArray(array, pattern, 0) : 0);
}

// SORT array [, direction [, start [, count]]]
static void StatementSort(Par *par)
{
    Array *array = par->task->arrays[ReadArrayNumber(par)];
    int32_t direction = OptionalInt(par, 1);
    int32_t start = OptionalInt(par, 0);
    int32_t count = OptionalInt(par, INT32_MAX);
    if (array) {
        array->cls->sort(array, start, count, direction);
    }
}

static const Keyword Entries[] = {
    {"AL", StatementLoadLines}, {"ARR", StatementArray}, {"AS", StatementSave},
    {"DIR.", StatementDirectory}, {"SOR", StatementSort},
};
extern const KeywordTable ArrayKeywords = {Entries, sizeof Entries / sizeof Entries[0]};
