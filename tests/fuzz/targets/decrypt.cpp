// decrypt over any bytes, in place: the length it answers never exceeds the
// buffer's, and a buffer it does not descramble is left as it was.
#include "kernel.h"
#include <stdlib.h>
#include <string.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::vector<uint8_t> buffer(data, data + size);
    uint32_t length = decrypt(buffer.data(), (uint32_t)size);
    if (length > size || (length == size && size > 0 && memcmp(buffer.data(), data, size) != 0)) {
        abort();
    }
    return 0;
}
