// The central loaders: a whole file or resource in one kernel block,
// unpacked and descrambled on the way unless the flags forbid it.
#include "kernel.h"
#include <string.h>

namespace {

const uint32_t LineEnd = 0x0D;  // stored after the data; line readers stop at it

// Packed data carries the framework's method id at bytes 2 to 6.
bool LooksPacked(const uint8_t *data, uint32_t size, uint32_t flags)
{
    return !(flags & LOAD_NO_UNPACK) && size >= 7 && memcmp(data + 2, "xxxxx", 5) == 0;
}

void Report(uint32_t flags, int (TESSEL_API *error)(const char *), int (TESSEL_API *warning)(const char *),
            const char *name)
{
    switch (flags & (REPORT_ERROR | REPORT_WARNING)) {
    case REPORT_ERROR:
        error(name);
        break;
    case REPORT_WARNING:
        warning(name);
        break;
    }
}

// Descrambles, ends the data with the line end and hands out block and size.
void *Finish(uint8_t *block, uint32_t size, uint32_t flags, uint32_t *sizeOut)
{
    if (!(flags & LOAD_NO_DESCRAMBLE)) {
        size = decrypt(block, size);
    }
    block[size] = LineEnd;
    if (sizeOut) {
        *sizeOut = size;
    }
    return block;
}

// Released also when an error handler unwinds out of Malloc or the unpacker.
struct OwnedBlock {
    void *block;
    ~OwnedBlock() { Free(block); }
};
struct ClosedAtEnd {
    HANDLE file;
    ~ClosedAtEnd() { CloseHandle(file); }
};

}  // namespace

extern "C" void *TESSEL_API LoadFile(const char *fileName, uint32_t flags, uint32_t *sizeOut)
{
    HANDLE file = CreateFileA(fileName, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        Report(flags, filenotfound, warnfilenotfound, fileName);
        return nullptr;
    }
    uint8_t *block;
    DWORD high = 0;
    uint32_t size = GetFileSize(file, &high);
    bool fits = high == 0 && size < 0xFFFFFFFEu;  // sizes are 32-bit; the block holds two bytes more
    bool read;
    {
        ClosedAtEnd closed = {file};
        block = fits ? (uint8_t *)Malloc(size + 2) : nullptr;
        DWORD got = 0;
        read = block && ReadFile(file, block, size, &got, nullptr) && got == size;
    }
    if (!read) {
        if (!fits || block) {  // a failed Malloc has reported already
            Report(flags, filenotfound, warnfilenotfound, fileName);
        }
        Free(block);
        return nullptr;
    }
    if (LooksPacked(block, size, flags)) {
        OwnedBlock packed = {block};
        block = (uint8_t *)Unpack(packed.block, size, &size);
        if (!block) {
            Report(flags, fileerror, warnfileerror, fileName);
            return nullptr;
        }
    }
    return Finish(block, size, flags, sizeOut);
}

static const uint8_t *ResourceBytes(HMODULE module, const char *name, const char *type, uint32_t *size)
{
    HRSRC found = FindResourceA(module, name, type);
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const uint8_t *bytes = loaded ? (const uint8_t *)LockResource(loaded) : nullptr;
    if (bytes && size) {
        *size = SizeofResource(module, found);
    }
    return bytes;
}

extern "C" void *TESSEL_API GetResourcePointer(HMODULE module, const char *name, const char *type)
{
    return (void *)ResourceBytes(module, name, type, nullptr);
}

extern "C" void *TESSEL_API LoadResourceData(HMODULE module, const char *name, const char *type, uint32_t flags,
                                             uint32_t *sizeOut)
{
    uint32_t size = 0;
    const uint8_t *data = ResourceBytes(module, name, type, &size);
    if (!data) {
        return nullptr;
    }
    uint8_t *block;
    if (LooksPacked(data, size, flags)) {
        block = (uint8_t *)Unpack(data, size, &size);
    } else {
        block = (uint8_t *)Malloc(size + 2);
        if (block) {
            memcpy(block, data, size);
        }
    }
    return block ? Finish(block, size, flags, sizeOut) : nullptr;
}
