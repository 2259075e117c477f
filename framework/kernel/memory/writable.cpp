// Validation before writing through a caller's pointer (no trap handlers).
#include "kernel.h"

// Steps through the range one VirtualQuery region at a time and fails at the first that is
// uncommitted, guarded or not writable. Null and a range that wraps fail; size 0 passes for other
// pointers.
bool IsWritableMemory(const void *p, uint32_t size)
{
    const char *at = (const char *)p;
    const char *end = at + size;
    if (!p || end < at) {
        return false;
    }
    while (at < end) {
        MEMORY_BASIC_INFORMATION info;
        if (!VirtualQuery(at, &info, sizeof info) || info.State != MEM_COMMIT ||
            (info.Protect & (PAGE_NOACCESS | PAGE_GUARD)) ||
            !(info.Protect & (PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY))) {
            return false;
        }
        at = (const char *)info.BaseAddress + info.RegionSize;
    }
    return true;
}
