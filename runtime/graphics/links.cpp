// Links as plain addresses: main memory and every table lie below 16 MB.
#include "links.h"

static inline void WriteLink(void *p, uint32_t link)
{
    uint32_t *tag = (uint32_t *)p;
    *tag = (*tag & 0xFF000000) | (link & 0xFFFFFF);
}

bool SetLink(void *p, const void *q)
{
    WriteLink(p, q ? (uint32_t)(uintptr_t)q : LINK_END);
    return true;
}

bool CopyLink(void *to, const void *from)
{
    WriteLink(to, *(const uint32_t *)from);
    return true;
}

// The console's cached-segment form of the address.
uint32_t NextPrimOf(const void *p)
{
    return (*(const uint32_t *)p & 0xFFFFFF) | 0x80000000u;
}
