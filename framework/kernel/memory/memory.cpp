// Kernel blocks: zero-filled allocations from one private heap.
//
// A private heap lets Free tell its own live blocks from anything else:
// HeapValidate rejects pointers that are not live blocks of this heap, so a
// stray or repeated Free is ignored instead of corrupting the heap.
#include "kernel.h"
#include <string.h>

static HANDLE KernelHeap()
{
    static HANDLE heap = HeapCreate(0, 0, 0);
    return heap;
}

extern "C" void *TESSEL_API Malloc(uint32_t size)
{
    void *block = HeapAlloc(KernelHeap(), HEAP_ZERO_MEMORY, size);
    if (!block) {
        outofmemory(size);
    }
    return block;
}

extern "C" void *TESSEL_API Realloc(void *block, uint32_t size)
{
    if (!block) {
        return Malloc(size);
    }
    void *grown = HeapReAlloc(KernelHeap(), 0, block, size);
    if (!grown) {
        outofmemory(size);
    }
    return grown;
}

extern "C" void TESSEL_API Free(void *block)
{
    if (block && HeapValidate(KernelHeap(), 0, block)) {
        HeapFree(KernelHeap(), 0, block);
    }
}

uint32_t KernelBlockSize(const void *block)
{
    if (!block || !HeapValidate(KernelHeap(), 0, block)) {
        return 0;
    }
    SIZE_T size = HeapSize(KernelHeap(), 0, block);
    return size == (SIZE_T)-1 ? 0 : (uint32_t)size;
}

extern "C" char *TESSEL_API Strdup(const char *text)
{
    size_t length = strlen(text) + 1;
    char *copy = (char *)Malloc((uint32_t)length);
    if (copy) {
        memcpy(copy, text, length);
    }
    return copy;
}

// Handle tests validate instead of trapping: a pointer passes only when every
// page it touches is committed and readable.
extern "C" int TESSEL_API IsReadableMemory(const void *p, uint32_t size)
{
    const char *at = (const char *)p;
    const char *end = at + size;
    if (!p || end < at) {
        return 0;
    }
    while (at < end) {
        MEMORY_BASIC_INFORMATION info;
        if (!VirtualQuery(at, &info, sizeof info) || info.State != MEM_COMMIT ||
            (info.Protect & (PAGE_NOACCESS | PAGE_GUARD)) ||
            !(info.Protect & (PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ |
                              PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY))) {
            return 0;
        }
        at = (const char *)info.BaseAddress + info.RegionSize;
    }
    return 1;
}

extern "C" int TESSEL_API HasHandleTag(const void *p, uint32_t offset, uint32_t tag)
{
    if (!p || !IsReadableMemory((const char *)p + offset, 4)) {
        return 0;
    }
    uint32_t word;
    memcpy(&word, (const char *)p + offset, 4);
    return word == tag;
}
