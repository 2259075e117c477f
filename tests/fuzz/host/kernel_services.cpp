// The kernel services the parsers call, for the host build: memory from
// the C heap (zero-filled as the kernel's heap gives it, watched by the
// address sanitizer, and Free releasing only live blocks, as the kernel's
// does), reports that go nowhere, and one thread state.
#include "kernel.h"
#include <sanitizer/asan_interface.h>
#include <sys/uio.h>
#include <unistd.h>
#include <stdlib.h>
#include <string.h>
#include <unordered_map>

CRITICAL_SECTION UnpackLock;

static std::unordered_map<void *, uint32_t> &LiveBlocks()
{
    static std::unordered_map<void *, uint32_t> blocks;
    return blocks;
}

// A 32-bit process cannot hold more; the fuzz targets keep well below.
static const uint32_t LargestBlock = 0x7FFFFFFFu;

extern "C" void *TESSEL_API Malloc(uint32_t size)
{
    void *block = size <= LargestBlock ? calloc(1, size ? size : 1) : nullptr;
    if (block) {
        LiveBlocks()[block] = size;
    }
    return block;
}

extern "C" void TESSEL_API Free(void *block)
{
    if (block && LiveBlocks().erase(block)) {
        free(block);
    }
}

extern "C" void *TESSEL_API Realloc(void *block, uint32_t size)
{
    if (!block) {
        return Malloc(size);
    }
    if (!LiveBlocks().count(block) || size > LargestBlock) {
        return nullptr;
    }
    void *grown = realloc(block, size ? size : 1);
    if (grown) {
        LiveBlocks().erase(block);
        LiveBlocks()[grown] = size;
    }
    return grown;
}

uint32_t KernelBlockSize(const void *block)
{
    auto found = LiveBlocks().find((void *)block);
    return found == LiveBlocks().end() ? 0 : found->second;
}

extern "C" char *TESSEL_API Strdup(const char *text)
{
    size_t length = strlen(text) + 1;
    char *copy = (char *)Malloc((uint32_t)length);
    memcpy(copy, text, length);
    return copy;
}

// What Windows' page query answers: every page mapped and readable (the
// system reads one byte of each for us, and fails where it cannot); and,
// byte for byte, nothing the sanitizer holds back (guarded.h).
static bool PagesReadable(const uint8_t *from, const uint8_t *to)
{
    const uintptr_t page = 4096;
    enum { Batch = 1024 };  // pages per call
    static uint8_t bytes[Batch];
    struct iovec local = {bytes, 0}, remote[Batch];
    uintptr_t at = (uintptr_t)from & ~(page - 1);
    while (at < (uintptr_t)to) {
        int n = 0;
        for (; n < Batch && at < (uintptr_t)to; n++, at += page) {
            remote[n] = {(void *)at, 1};
        }
        local.iov_len = n;
        if (process_vm_readv(getpid(), &local, 1, remote, n, 0) != n) {
            return false;
        }
    }
    return true;
}

extern "C" int TESSEL_API IsReadableMemory(const void *p, uint32_t size)
{
    const uint8_t *from = (const uint8_t *)p;
    if (!p || (uintptr_t)from + size < (uintptr_t)from) {
        return 0;
    }
    return size == 0 || (PagesReadable(from, from + size) && !__asan_region_is_poisoned((void *)p, size));
}

extern "C" int TESSEL_API HasHandleTag(const void *p, uint32_t offset, uint32_t tag)
{
    uint32_t word;
    if (!IsReadableMemory((const uint8_t *)p + offset, 4)) {
        return 0;
    }
    memcpy(&word, (const uint8_t *)p + offset, 4);
    return word == tag;
}

extern "C" int TESSEL_VARAPI ErrorMessage(const char *, ...) { return 0; }
extern "C" int TESSEL_VARAPI WarningMessage(const char *, ...) { return 0; }
extern "C" int TESSEL_API filenotfound(const char *) { return 0; }
extern "C" int TESSEL_API warnfilenotfound(const char *) { return 0; }
extern "C" int TESSEL_API fileerror(const char *) { return 0; }
extern "C" int TESSEL_API warnfileerror(const char *) { return 0; }
extern "C" int TESSEL_API filesaveerror(const char *) { return 0; }
extern "C" int TESSEL_API warnfilesaveerror(const char *) { return 0; }
extern "C" int TESSEL_API outofmemory(uint32_t) { return 0; }

ThreadState *GetThreadState()
{
    static ThreadState state = {{0, 0, 0}, nullptr, "", 1, nullptr, nullptr, '\\', nullptr};
    return &state;
}

// Folder listings: the host build has no folders to list.
int32_t DirToArray(Array *, const char *, uint32_t) { return 0; }

bool IsWritableMemory(const void *p, uint32_t size) { return IsReadableMemory(p, size) != 0; }

// Palettes for GDI (resource bitmaps only): the host build makes none.
extern "C" LOGPALETTE *TESSEL_API PaletteFromDIB(const BITMAPINFOHEADER *) { return nullptr; }
