// The task's 21 numbered memory blocks: allocation (MAL, MF, ML), copies
// and fills (MC, MS) and text in and out of them (SREAD, SWRITE).
//
// A block's buffer holds length + 1 bytes.  Offsets and counts outside a
// block change nothing; every range test is made in 64 bits, since scripts
// pass counts up to 2147483647.
#include "script.h"
#include <string.h>

int32_t ReadBlockNumber(Par *par)
{
    int32_t number = EvalInt(par);
    if (number < 0 || number >= SCRIPT_SLOTS) {
        RaiseScriptError(1, "Illegal memory block number %d", number);
    }
    return number;
}

ScriptBlock &ReadBlock(Par *par) { return par->task->memory[ReadBlockNumber(par)]; }

bool GrowBlock(ScriptBlock &block, uint32_t length)
{
    void *data = Realloc(block.data, length + 1);
    if (!data) {
        return false;  // the kernel has reported it; the old buffer stays
    }
    block.data = data;
    block.length = length;
    return true;
}

// MAL block, length: a negative length is refused.
static void StatementAllocate(Par *par)
{
    ScriptBlock &block = ReadBlock(par);
    int32_t length = NextInt(par);
    if (length >= 0) {
        GrowBlock(block, (uint32_t)length);
    }
}

static void StatementFree(Par *par)
{
    ScriptBlock &block = ReadBlock(par);
    Free(block.data);
    block.data = nullptr;
    block.length = 0;
}

static void StatementLength(Par *par)
{
    ScriptBlock &block = ReadBlock(par);
    ReadArrow(par, true);
    AssignInt(ReadNumericTarget(par), (int32_t)block.length);
}

// The count cut so that it ends at the block's end; negative when the
// offset lies at or past the end.
static int64_t CutCount(int64_t offset, int64_t count, const ScriptBlock &block)
{
    return offset + count >= block.length ? (int64_t)block.length - offset : count;
}

// MC destination, offset, source, offset, count: the ranges may overlap.
static void StatementCopy(Par *par)
{
    ScriptBlock &target = ReadBlock(par);
    int32_t targetOffset = NextInt(par);
    ReadComma(par, true);
    ScriptBlock &source = ReadBlock(par);
    int32_t sourceOffset = NextInt(par);
    int32_t count = NextInt(par);
    if (targetOffset < 0 || sourceOffset < 0 || count < 0) {
        return;
    }
    int64_t n = CutCount(targetOffset, count, target);
    n = CutCount(sourceOffset, n, source);
    if (n > 0) {
        memmove((uint8_t *)target.data + targetOffset, (uint8_t *)source.data + sourceOffset, (size_t)n);
    }
}

// MS block, offset, count, value: the bytes from offset set to the value.
static void StatementSet(Par *par)
{
    ScriptBlock &block = ReadBlock(par);
    int32_t offset = NextInt(par);
    int32_t count = NextInt(par);
    int32_t value = NextInt(par);
    if (offset < 0 || count < 0 || (uint32_t)offset >= block.length) {
        return;
    }
    int64_t n = CutCount(offset, count, block);
    memset((uint8_t *)block.data + offset, value, (size_t)n);
}

// How many of `count` bytes at `offset` a block has: cut at its end; -1
// when the block has no buffer or the offset or count is out of range.
static int64_t BlockSpan(const ScriptBlock &block, int32_t offset, int32_t count)
{
    if (!block.data || offset < 0 || (uint32_t)offset > block.length || count < 0) {
        return -1;
    }
    return (int64_t)offset + count > block.length ? (int64_t)block.length - offset : count;
}

// SREAD string$, block, offset, count: text up to a zero byte.
static void StatementReadText(Par *par)
{
    char *text = ReadStringVariable(par);
    ReadComma(par, true);
    ScriptBlock &block = ReadBlock(par);
    int32_t offset = NextInt(par);
    int32_t count = NextInt(par);
    int64_t n = BlockSpan(block, offset, count);
    if (n < 0) {
        return;
    }
    if (n > StringCapacity(text)) {
        n = StringCapacity(text);
    }
    strncpy(text, (const char *)block.data + offset, (size_t)n);
    text[n] = 0;
}

// SWRITE block, offset, text, count: the text and zero bytes up to count
// bytes; a longer text is cut without a terminating zero.
static void StatementWriteText(Par *par)
{
    ScriptBlock &block = ReadBlock(par);
    int32_t offset = NextInt(par);
    ReadComma(par, true);
    char text[TEXT_ARGUMENT];
    ReadStringArgument(par, text, false);
    int32_t count = NextInt(par);
    int64_t n = BlockSpan(block, offset, count);
    if (n > 0) {
        strncpy((char *)block.data + offset, text, (size_t)n);
    }
}

static const Keyword Entries[] = {
    {"MAL", StatementAllocate}, {"MC", StatementCopy},       {"MF", StatementFree},
    {"ML", StatementLength},    {"MS", StatementSet},        {"SREA", StatementReadText},
    {"SWR", StatementWriteText},
};
extern const KeywordTable MemoryKeywords = {Entries, sizeof Entries / sizeof Entries[0]};
