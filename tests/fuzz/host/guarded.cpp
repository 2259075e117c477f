// Input placed flush against an unreadable page (guarded.h).
#include "guarded.h"
#include <sanitizer/asan_interface.h>
#include <string.h>
#include <sys/mman.h>

// Maps whole pages for the input, poisons the last one and ends the input right before it.
static const size_t Page = 4096;

Guarded::Guarded(const uint8_t *data, size_t size) : size_(size)
{
    // Rounds up and adds the guard page: 5000 bytes take 2 + 1 pages, so the guard starts at 8192
    // and the data at 3192. With size 0 the data pointer is the guard itself.
    size_t pages = (size + Page - 1) / Page + 1;
    mapped_ = pages * Page;
    base_ = (uint8_t *)mmap(nullptr, mapped_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    uint8_t *guard = base_ + mapped_ - Page;
    ASAN_POISON_MEMORY_REGION(guard, Page);
    data_ = guard - size;
    if (size) {
        memcpy(data_, data, size);
    }
}

Guarded::~Guarded()
{
    // The poison marks belong to the addresses, not the mapping, so they must go before a later
    // mapping can reuse the range.
    ASAN_UNPOISON_MEMORY_REGION(base_, mapped_);
    munmap(base_, mapped_);
}
