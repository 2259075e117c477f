// The variable store: packed name/value records, found by bisection.
#include "script.h"
#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// Record layout: size, value offset, name and NUL, [capacity], value.
enum {
    // BuildVariableStore writes the system variables without checking for room, so the first block
    // has to hold all of them and the end mark.
    INITIAL_BLOCK = 4596,
    BLOCK_GROWTH = 1024,
    DYNAMIC_REGION = 0x60000,
    // Stands where the next record's size byte would be. It can't be taken for a size, because
    // CutCapacity keeps string records at 254 bytes or less.
    END_OF_RECORDS = 255,
};

namespace {

struct BuiltIn {
    const char *name;
    int32_t integer;
    double real;
    int capacity;        // strings only
    const char *text;    // strings only; null: filled with '@'
};

// This is the smallest int32_t, so adding 1 to 6 can't overflow and gives 0x80000001 to
// 0x80000006, the bit patterns of the predefined registry keys.
const int32_t HkeyBase = (int32_t)0x80000000;

// Fields left out are zero, so a bare name starts as integer 0 or real 0.0. The "-" entry has to
// stay last: IsBuiltInName stops at it, and the records of declared variables follow it in the
// block.
const BuiltIn BuiltIns[] = {
    {"WINDIR$", 0, 0, 160, nullptr}, {"TEMPDIR$", 0, 0, 160, nullptr},
    {"PROGDIR$", 0, 0, 160, "C:\\"}, {"CALLER$", 0, 0, 160, nullptr},
    {"SERVICE$", 0, 0, 160, nullptr}, {"PAR$", 0, 0, 160, nullptr},
    {"MYPATH$", 0, 0, 160, nullptr}, {"MYNAME$", 0, 0, 160, nullptr},
    {"CMDLINE$", 0, 0, 160, nullptr}, {"CDPATH$", 0, 0, 3, ""},
    {"EVENT"}, {"TIMER"}, {"VALID"}, {"MOUSE_X"}, {"MOUSE_Y"}, {"KEY"}, {"BUTTON"},
    {"WINDOW"}, {"COMMAND"},
    {"CURCOLOR"}, {"SONGTIME"}, {"SAMPLETIME"}, {"VIDEOFRAME", -1}, {"VIDEOSPEED", 100},
    {"VIDEOLEN", -1}, {"WAVECAPS"}, {"MIDI"}, {"WAVE"},
    {"PAGE", 1}, {"ARGC"}, {"HOT"}, {"VFW"}, {"OLDHOT"}, {"MYSYSTEM"}, {"SCREENCX"},
    {"SCREENCY"}, {"SCREEN"}, {"COLORS"}, {"CENTER"}, {"MEMFREE"}, {"ANI"},
    {"ANIFRAME1", -1}, {"ANIFRAME2", -1}, {"ANIFRAME3", -1}, {"ANIFRAME4", -1}, {"ANIFRAME5", -1},
    {"EV_INIT", 0}, {"EV_LBUTDN", 1}, {"EV_RBUTDN", 2}, {"EV_MBUTDN", 3}, {"EV_KEYDN", 4},
    {"EV_TIMER", 5}, {"EV_COMMAND", 6}, {"EV_LBUTUP", 7}, {"EV_RBUTUP", 8}, {"EV_MBUTUP", 9},
    {"EV_MMOVE", 10}, {"EV_CLOSE", 11}, {"EV_SOUND", 12}, {"EV_SAMPLE", 12}, {"EV_SONG", 13},
    {"EV_VIDEO", 14}, {"EV_ANI", 15}, {"EV_KEYUP", 16}, {"EV_XSAMPLE", 17},
    {"TONAL_RED@"}, {"TONAL_BLUE@"}, {"TONAL_GREEN@"}, {"GAMMA_RED@"}, {"GAMMA_BLUE@"},
    {"GAMMA_GREEN@"}, {"BRIGHT_RED"}, {"BRIGHT_BLUE"}, {"BRIGHT_GREEN"},
    {"PI@"}, {"E@"}, {"EPSILON@"},
    {"FULLSCREEN"}, {"SKIP_FRAMES"}, {"ZOOM_BY2"},
    {"MB_OK", 0}, {"MB_OKCANCEL", 1}, {"MB_ABORTRETRYIGNORE", 2}, {"MB_YESNOCANCEL", 3},
    {"MB_YESNO", 4}, {"MB_RETRYCANCEL", 5}, {"MB_ICONSTOP", 16}, {"MB_ICONQUESTION", 32},
    {"MB_ICONEXCLAMATION", 48}, {"MB_ICONINFORMATION", 64}, {"MB_DEFBUTTON1", 0},
    {"MB_DEFBUTTON2", 256}, {"MB_DEFBUTTON3", 512}, {"IDOK", 1}, {"IDCANCEL", 2},
    {"IDABORT", 3}, {"IDRETRY", 4}, {"IDIGNORE", 5}, {"IDYES", 6}, {"IDNO", 7},
    {"MYSYSTEM$", 0, 0, 144, nullptr}, {"VERSION"},
    {"WAITEVENT"}, {"FRAMEEVENT"}, {"FRAME_X"}, {"FRAME_Y"}, {"FRAME_START"}, {"FRAME_BREAK"},
    {"FRAME_END"}, {"FRAMESYNC", 1},
    {"PHYSMEM"}, {"PAGEMEM"}, {"PHYSTOTAL"}, {"PAGETOTAL"},
    {"FILTER"}, {"WAVEVOL"}, {"MIDIVOL"}, {"XSAMPLE"},
    {"HKEY_CLASSES_ROOT", HkeyBase}, {"HKEY_CURRENT_USER", HkeyBase + 1},
    {"HKEY_LOCAL_MACHINE", HkeyBase + 2}, {"HKEY_USERS", HkeyBase + 3},
    {"HKEY_PERFORMANCE_DATA", HkeyBase + 4}, {"HKEY_CURRENT_CONFIG", HkeyBase + 5},
    {"HKEY_DYN_DATA", HkeyBase + 6},
    {"-"},
};
static_assert(sizeof BuiltIns / sizeof BuiltIns[0] == 126, "125 system variables and the end mark");

// The last character of a name is its type: '$' a string, '@' a double, anything else a 32-bit
// integer. An empty name gives 0.
char TypeOf(const char *name)
{
    size_t length = strlen(name);
    return length ? name[length - 1] : 0;
}

// The record's size for a name (with its type character) and capacity.
int RecordSize(const char *name, int capacity)
{
    int nameLength = (int)strlen(name);
    switch (TypeOf(name)) {
    // The 5 bytes are size, value offset, the name's NUL, the capacity byte and the string's own
    // NUL. "WINDIR$" with capacity 160 takes 7 + 160 + 5 = 172.
    case '$': return nameLength + capacity + 5;
    // Three header bytes and an 8-byte double: "PI@" takes 3 + 11 = 14, with its value at offset
    // 6.
    case '@': return nameLength + 11;
    default: return nameLength + 7;
    }
}

// Writes a record header with a zero value; returns the value's address.
uint8_t *WriteRecord(uint8_t *at, const char *name, int capacity)
{
    int nameLength = (int)strlen(name);
    // The size is kept in one byte, so a string's capacity must have passed CutCapacity or be
    // known to be small, as in the built-in table.
    at[0] = (uint8_t)RecordSize(name, capacity);
    int offset = nameLength + 3;
    memcpy(at + 2, name, nameLength + 1);
    if (TypeOf(name) == '$') {
        // The capacity byte lies directly before the text, so it can be reached from the value's
        // address alone.
        at[offset] = (uint8_t)capacity;
        offset++;
    }
    at[1] = (uint8_t)offset;
    // For a string this clears capacity + 1 bytes. The last one is the terminating NUL that
    // remains when the text is filled to capacity.
    memset(at + offset, 0, at[0] - offset);
    return at + offset;
}

const char *RecordName(const uint8_t *record) { return (const char *)record + 2; }

// Capacity plus the name with its '$' is at most 249.
int CutCapacity(const char *name, int32_t capacity)
{
    // With the 5 bytes of overhead the largest string record is 249 + 5 = 254, one below the end
    // mark. "NAME$" can hold at most 249 - 5 = 244 characters.
    int room = 249 - (int)strlen(name);
    if (capacity > room) {
        capacity = room;
    }
    return capacity < 0 ? 0 : capacity;
}

void SortIndex(VariableStore *store)
{
    // Only the pointers are sorted; the records stay where they are, so value addresses remain
    // good. The order is that of strcmp, which VarFindNoErr must use too.
    qsort(store->index, store->count, sizeof *store->index, [](const void *a, const void *b) {
        return strcmp(RecordName(*(uint8_t *const *)a), RecordName(*(uint8_t *const *)b));
    });
}

bool IsBuiltInName(const uint8_t *block, const char *name)
{
    // Steps from record to record by the size byte. The walk ends at "-", so a name that was
    // itself declared in the file isn't reported as a system variable.
    for (const uint8_t *record = block; record[0] != END_OF_RECORDS; record += record[0]) {
        if (RecordName(record)[0] == '-') {
            break;
        }
        if (strcmp(RecordName(record), name) == 0) {
            return true;
        }
    }
    return false;
}

// Reads one declaration from `p`; the name (empty for none) and capacity.
const char *ReadDeclaration(const char *p, const char *end, char *name, int32_t *capacity)
{
    while (p < end && (*p == ' ' || (*p >= '\t' && *p <= '\r'))) {
        p++;
    }
    int length = 0;
    while (p < end && (isalnum((uint8_t)*p) || *p == '_')) {
        // Characters after the 29th are consumed but dropped. With the type character and the NUL
        // a name takes at most 31 bytes of the caller's 32.
        if (length < 29) {
            name[length++] = (char)toupper((uint8_t)*p);
        }
        p++;
    }
    *capacity = 0;
    // A type character counts only after at least one name character, so a line that begins with
    // '$' yields an empty name.
    if (length && p < end && (*p == '$' || *p == '@')) {
        name[length++] = *p++;
        if (name[length - 1] == '$') {
            while (p < end && (*p == ' ' || *p == 8)) {
                p++;
            }
            *capacity = strtol(p, nullptr, 0);
        }
    }
    name[length] = 0;
    // The rest of the line is ignored, which leaves room for remarks. The return stops at the
    // carriage return, and the next call skips it and the line feed as white space.
    while (p < end && *p != '\r') {
        p++;
    }
    return p;
}

}  // namespace

void BuildVariableStore(Task *task, const char *declarations)
{
    VariableStore *store = &task->variables;
    store->task = task;
    uint32_t blockSize = INITIAL_BLOCK;
    store->records = (uint8_t *)Malloc(blockSize);
    uint32_t used = 0;
    for (const BuiltIn &b : BuiltIns) {
        uint8_t *value = WriteRecord(store->records + used, b.name, b.capacity);
        switch (TypeOf(b.name)) {
        case '$':
            if (b.text) {
                strcpy((char *)value, b.text);
            } else {
                // Fills the text to its full capacity. The NUL behind it is the zero byte left by
                // WriteRecord.
                memset(value, '@', b.capacity);
            }
            break;
        case '@': memcpy(value, &b.real, sizeof b.real); break;
        default: memcpy(value, &b.integer, sizeof b.integer); break;
        }
        used += store->records[used];
    }
    store->records[used] = END_OF_RECORDS;

    uint32_t length = 0;
    char *text = declarations ? ReadScriptFile(declarations, REPORT_ERROR, &length) : nullptr;
    if (text) {
        const char *end = text + length;
        for (const char *p = text; p < end;) {
            char name[32];
            int32_t capacity;
            p = ReadDeclaration(p, end, name, &capacity);
            // A line that starts with some other character, such as ';', declares nothing and is
            // passed over.
            if (!name[0]) {
                if (p < end) {
                    p++;
                }
                continue;
            }
            if (IsBuiltInName(store->records, name)) {
                char message[300];
                snprintf(message, sizeof message, "%s: redefined system variable", name);
                // While modal is set the window procedure starts no script events, so none can run
                // behind the message box.
                task->modal = 1;
                ScriptBox(task, message, MB_ICONEXCLAMATION | MB_TASKMODAL);
                task->modal = 0;
                continue;
            }
            // A string declared without a usable size gets the largest one, since CutCapacity then
            // lowers 250 to what the name leaves free.
            if (TypeOf(name) == '$' && capacity <= 0) {
                capacity = 250;
            }
            capacity = CutCapacity(name, capacity);
            int size = RecordSize(name, capacity);
            // The extra byte keeps room for the end mark. A record has at most 254 bytes, so one
            // growth step is enough for it.
            while (used + size + 1 > blockSize) {
                blockSize += BLOCK_GROWTH;
                // Realloc may move the whole block. That is why the index of record addresses is
                // built only after the last record has been written.
                store->records = (uint8_t *)Realloc(store->records, blockSize);
            }
            WriteRecord(store->records + used, name, capacity);
            used += size;
            store->records[used] = END_OF_RECORDS;
        }
        Free(text);
    }

    store->count = 0;
    for (uint8_t *record = store->records; record[0] != END_OF_RECORDS; record += record[0]) {
        store->count++;
    }
    store->index = (uint8_t **)Malloc(store->count * sizeof *store->index);
    int n = 0;
    for (uint8_t *record = store->records; record[0] != END_OF_RECORDS; record += record[0]) {
        store->index[n++] = record;
    }
    SortIndex(store);
    // Only address space is reserved here; VarDeclare commits it piece by piece. Records added at
    // run time therefore never move, which a growing heap block couldn't promise.
    store->dynamic = (uint8_t *)VirtualAlloc(nullptr, DYNAMIC_REGION, MEM_RESERVE, PAGE_NOACCESS);
    store->dynamicSize = DYNAMIC_REGION;
    store->dynamicUsed = 0;
}

void DestroyVariableStore(VariableStore *store)
{
    Free(store->index);
    Free(store->records);
    if (store->dynamic) {
        VirtualFree(store->dynamic, 0, MEM_RELEASE);
    }
    // A count of zero makes later lookups find nothing instead of following freed pointers.
    memset(store, 0, sizeof *store);
}

// Bisects the sorted index and returns the value's address, or null. The comparison is
// case-sensitive and stored names are upper case, so the name must be given in upper case with its
// type character.
void *VarFindNoErr(Task *task, const char *name)
{
    VariableStore *store = &task->variables;
    int low = 0, high = store->count - 1;
    while (low <= high) {
        int middle = (low + high) / 2;
        uint8_t *record = store->index[middle];
        int order = strcmp(name, RecordName(record));
        if (order == 0) {
            return record + record[1];
        }
        if (order < 0) {
            high = middle - 1;
        } else {
            low = middle + 1;
        }
    }
    return nullptr;
}

void *VarFind(Task *task, const char *name)
{
    void *value = VarFindNoErr(task, name);
    if (!value) {
        char message[300];
        snprintf(message, sizeof message, "%s: variable not found", name);
        MessageBeep(0);
        task->modal = 1;
        ScriptBox(task, message, MB_ICONEXCLAMATION | MB_TASKMODAL);
        task->modal = 0;
        TesselErrorHandler();
    }
    return value;
}

// The type isn't checked by any of these accessors: the name itself must end in '@' for the float
// ones and have no type character for the integer ones.
int32_t VarGetInt(Task *task, const char *name) { return *(int32_t *)VarFind(task, name); }
double VarGetFloat(Task *task, const char *name) { return *(double *)VarFind(task, name); }

int32_t VarSetInt(Task *task, const char *name, int32_t value)
{
    return *(int32_t *)VarFind(task, name) = value;
}

double VarSetFloat(Task *task, const char *name, double value)
{
    return *(double *)VarFind(task, name) = value;
}

void VarSetString(Task *task, const char *name, const char *text)
{
    char *value = (char *)VarFind(task, name);
    // lstrcpynA counts the NUL, so capacity + 1 admits exactly capacity characters; longer text is
    // cut and still terminated.
    lstrcpynA(value, text, StringCapacity(value) + 1);
}

// Adds a variable at run time. Returns 1 when it was added, 0 when the region is full and -1 when
// the name exists already. The name is turned to upper case in the caller's own buffer.
int VarDeclare(Task *task, char *name, int32_t capacity)
{
    CharUpperA(name);
    if (VarFindNoErr(task, name)) {
        return -1;
    }
    VariableStore *store = &task->variables;
    // Growing the index before the room check does no harm, because count rises only once the
    // record exists.
    store->index = (uint8_t **)Realloc(store->index, (store->count + 1) * sizeof *store->index);
    capacity = CutCapacity(name, capacity);
    uint32_t size = RecordSize(name, capacity);
    if (store->dynamicUsed + size + 1 >= store->dynamicSize) {
        return 0;
    }
    uint8_t *record = store->dynamic + store->dynamicUsed;
    // Commits the pages the record touches. Committing a page that is already in use leaves its
    // contents alone, so neighbouring records survive.
    VirtualAlloc(record, size, MEM_COMMIT, PAGE_READWRITE);
    WriteRecord(record, name, capacity);
    // Records in this region carry no end mark and are reached through the index only, so the new
    // pointer must be sorted in before the next lookup.
    store->index[store->count++] = record;
    store->dynamicUsed += size;
    SortIndex(store);
    return 1;
}
