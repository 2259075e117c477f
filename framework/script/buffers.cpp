// Memory buffers: numbered blocks loaded from and written to files (BLOA,
// BP, BS), read and written as 16-bit, 32-bit and double values (WPE, LPE,
// FPE, WPO, LPO, FPO), and framework memory blocks loaded and freed (FLO,
// FF) through the task's list of loaded blocks.
#include "script.h"
#include <string.h>

// Closes a file handle on every way out.
struct FileHandle {
    HANDLE handle;
    ~FileHandle()
    {
        if (handle != INVALID_HANDLE_VALUE) {
            CloseHandle(handle);
        }
    }
};

// Bytes that a source offers from `offset`, at most `length`; 0 for a
// negative offset or length.
static uint32_t Available(int64_t size, int32_t offset, int32_t length)
{
    if (offset < 0 || length < 0 || offset >= size) {
        return 0;
    }
    int64_t available = size - offset;
    return (uint32_t)(length < available ? length : available);
}

// Reads `n` bytes of a file at `offset` into the block; bytes read or -1.
static int32_t ReadFileInto(ScriptBlock &block, HANDLE file, int32_t offset, uint32_t n)
{
    if (n > block.length && !GrowBlock(block, n)) {
        return -1;
    }
    DWORD read = 0;
    if (SetFilePointer(file, offset, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER ||
        !ReadFile(file, block.data, n, &read, nullptr)) {
        return -1;
    }
    return (int32_t)read;
}

// BLOA block, source [, offset [, length]] [-> target]: bytes of a file or
// a framework memory block into the start of the block, which grows when
// it is too small.
static void StatementLoadBytes(Par *par)
{
    ScriptBlock &block = ReadBlock(par);
    ReadComma(par, true);
    char name[TEXT_ARGUMENT];
    MemoryBlock *source = ReadSource(par, name);
    int32_t offset = OptionalInt(par, 0);
    int32_t length = OptionalInt(par, INT32_MAX);

    int32_t result = 0;
    if (length == 0) {
        // nothing is read
    } else if (source) {
        uint32_t n = Available(memoryGetLength(source), offset, length);
        if (n && (n <= block.length || GrowBlock(block, n))) {
            memcpy(block.data, (uint8_t *)memoryGetAddress(source) + offset, n);
            result = (int32_t)n;
        }
    } else {
        FileHandle file = {CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL, nullptr)};
        if (file.handle == INVALID_HANDLE_VALUE) {
            warnfilenotfound(name);
            return;
        }
        LARGE_INTEGER size;
        uint32_t n = GetFileSizeEx(file.handle, &size) ? Available(size.QuadPart, offset, length) : 0;
        if (n) {
            result = ReadFileInto(block, file.handle, offset, n);
        }
    }
    StoreResult(par, result);
}

// Writes the first `n` bytes of the block at `offset`; bytes written or -1.
static int32_t WriteBlockTo(const ScriptBlock &block, HANDLE file, int32_t offset, uint32_t n)
{
    DWORD written = 0;
    if (SetFilePointer(file, offset, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER ||
        !WriteFile(file, block.data, n, &written, nullptr)) {
        return -1;
    }
    return (int32_t)written;
}

// BP and BS: the block's first bytes into a file; BP keeps the rest of an
// existing file, BS makes the file anew.  Nothing written touches no file.
static void WriteStatement(Par *par, bool atOffset)
{
    ScriptBlock &block = ReadBlock(par);
    ReadComma(par, true);
    char name[TEXT_ARGUMENT];
    ReadStringArgument(par, name, false);
    int32_t offset = atOffset ? OptionalInt(par, 0) : 0;
    int32_t length = OptionalInt(par, INT32_MAX);

    int32_t result = 0;
    uint32_t n = Available(block.length, 0, length);
    if (n && offset >= 0) {
        FileHandle file = {INVALID_HANDLE_VALUE};
        if (atOffset) {
            file.handle = CreateFileA(name, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        }
        if (file.handle == INVALID_HANDLE_VALUE) {
            file.handle = CreateFileA(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        }
        if (file.handle == INVALID_HANDLE_VALUE) {
            filesaveerror(name);
            return;
        }
        result = WriteBlockTo(block, file.handle, offset, n);
    }
    StoreResult(par, result);
}

static void StatementPut(Par *par) { WriteStatement(par, true); }
static void StatementSave(Par *par) { WriteStatement(par, false); }

// Values at byte offsets, least significant byte first.
enum ValueWidth { WORD_VALUE = 2, LONG_VALUE = 4, DOUBLE_VALUE = 8 };

static bool Inside(const ScriptBlock &block, int32_t offset, int width)
{
    return offset >= 0 && (int64_t)offset + width <= block.length;
}

// WPE / LPE / FPE block, offset -> target [, target ...]: 0 outside.
template <ValueWidth Width> static void Peek(Par *par)
{
    ScriptBlock &block = ReadBlock(par);
    int32_t offset = NextInt(par);
    ReadArrow(par, true);
    do {
        NumericTarget target = ReadNumericTarget(par);
        const uint8_t *at = Inside(block, offset, Width) ? (const uint8_t *)block.data + offset : nullptr;
        if (Width == DOUBLE_VALUE) {
            double value = 0.0;
            if (at) {
                memcpy(&value, at, sizeof value);
            }
            AssignDouble(target, value);
        } else {
            int32_t value = 0;
            if (at && Width == WORD_VALUE) {
                value = at[0] | at[1] << 8;
            } else if (at) {
                memcpy(&value, at, sizeof value);
            }
            AssignInt(target, value);
        }
        offset = (int32_t)((uint32_t)offset + Width);
    } while (ReadComma(par, false));
}

// WPO / LPO / FPO block, offset, value [, value ...]: skipped outside.
template <ValueWidth Width> static void Poke(Par *par)
{
    ScriptBlock &block = ReadBlock(par);
    int32_t offset = NextInt(par);
    while (ReadComma(par, false)) {
        uint8_t bytes[8];
        if (Width == DOUBLE_VALUE) {
            double value = EvalFloat(par);
            memcpy(bytes, &value, sizeof value);
        } else {
            int32_t value = EvalInt(par);
            memcpy(bytes, &value, sizeof value);
        }
        if (Inside(block, offset, Width)) {
            memcpy((uint8_t *)block.data + offset, bytes, Width);
        }
        offset = (int32_t)((uint32_t)offset + Width);
    }
}

// FLO file [, keep packed] -> integer: a framework memory block, noted in
// the task's list (also when loading failed and the handle is 0).
static void StatementLoadBlock(Par *par)
{
    char name[TEXT_ARGUMENT];
    ReadStringArgument(par, name, false);
    bool keepPacked = ReadComma(par, false) && EvalInt(par) != 0;
    ReadArrow(par, true);
    int32_t *handle = ReadIntegerOnly(par);
    MemoryBlock *block = CreateMemoryBlock(name, REPORT_WARNING | (keepPacked ? LOAD_NO_UNPACK : 0));
    LoadedBlock *entry = (LoadedBlock *)Malloc(sizeof(LoadedBlock));
    entry->block = block;
    entry->next = par->task->loadedBlocks;
    par->task->loadedBlocks = entry;
    *handle = (int32_t)(intptr_t)block;
}

// Unlinks and frees the list entries that `drop` picks.
template <typename Pick> static void DropLoaded(Task *task, Pick drop)
{
    for (LoadedBlock **link = &task->loadedBlocks; *link;) {
        LoadedBlock *entry = *link;
        if (drop(entry)) {
            *link = entry->next;
            Free(entry);
        } else {
            link = &entry->next;
        }
    }
}

void FreeLoadedBlocks(Task *task)
{
    DropLoaded(task, [](LoadedBlock *entry) {
        FreeMemoryBlock(entry->block);
        return true;
    });
}

// FF handle [, handle ...] frees those blocks; FF , handle [, handle ...]
// frees every loaded block but those; FF alone frees nothing.
static void StatementFreeBlocks(Par *par)
{
    Task *task = par->task;
    if (MoreArguments(par) && *par->cursor != ',') {
        do {
            MemoryBlock *block = ReadMemoryBlock(par);
            FreeMemoryBlock(block);
            DropLoaded(task, [block](LoadedBlock *entry) { return entry->block == block; });
        } while (ReadComma(par, false));
        return;
    }
    for (LoadedBlock *entry = task->loadedBlocks; entry; entry = entry->next) {
        entry->marked = 1;
    }
    if (!ReadComma(par, false)) {
        return;
    }
    do {
        MemoryBlock *keep = (MemoryBlock *)(intptr_t)EvalInt(par);
        for (LoadedBlock *entry = task->loadedBlocks; entry; entry = entry->next) {
            if (entry->marked && entry->block == keep) {
                entry->marked = 0;
                break;
            }
        }
    } while (ReadComma(par, false));
    DropLoaded(task, [](LoadedBlock *entry) {
        if (entry->marked) {
            FreeMemoryBlock(entry->block);
        }
        return entry->marked != 0;
    });
}

static const Keyword Entries[] = {
    {"BLOA", StatementLoadBytes},       {"BP", StatementPut},          {"BS", StatementSave},
    {"FF", StatementFreeBlocks},   {"FLO", StatementLoadBlock},   {"FPE", Peek<DOUBLE_VALUE>},
    {"FPO", Poke<DOUBLE_VALUE>},   {"LPE", Peek<LONG_VALUE>},     {"LPO", Poke<LONG_VALUE>},
    {"WPE", Peek<WORD_VALUE>},     {"WPO", Poke<WORD_VALUE>},
};
extern const KeywordTable BufferKeywords = {Entries, sizeof Entries / sizeof Entries[0]};
