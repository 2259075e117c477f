// Input placed as Windows would hold it in a heap: whole readable pages,
// the input's last byte flush against a page that cannot be read.  The
// address sanitizer is told about that page, so the kernel's readability
// test refuses it as VirtualQuery would, and any read of it is reported.
#ifndef FUZZ_HOST_GUARDED_H
#define FUZZ_HOST_GUARDED_H

#include <stddef.h>
#include <stdint.h>

class Guarded {
public:
    Guarded(const uint8_t *data, size_t size);
    ~Guarded();
    uint8_t *Data() const { return data_; }
    size_t Size() const { return size_; }

private:
    uint8_t *base_;
    size_t mapped_;
    uint8_t *data_;
    size_t size_;
};

#endif
