// Unpack over any bytes: the result is either refused or a block of the
// header's unpacked size plus its zero byte.  Sizes above 64 KB are folded
// below it so that a run explores the coding, not the allocator.
#include "kernel.h"
#include <stdlib.h>
#include <string.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::vector<uint8_t> input(data, data + size);
    if (size >= 15) {
        uint32_t unpacked = input[11] | input[12] << 8 | input[13] << 16 | (uint32_t)input[14] << 24;
        unpacked %= 1u << 16;
        memcpy(&input[11], &unpacked, 4);
    }
    uint32_t unpackedSize = 0;
    uint8_t *block = (uint8_t *)Unpack(input.data(), (uint32_t)input.size(), &unpackedSize);
    if (block) {
        if (block[unpackedSize] != 0) {
            abort();
        }
        Free(block);
    }
    return 0;
}
