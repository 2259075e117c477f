// Reads the fuzz input as the targets' settings and then their data: each
// setting takes the next byte (0 once the input is used up).
#ifndef FUZZ_HOST_FUZZ_INPUT_H
#define FUZZ_HOST_FUZZ_INPUT_H

#include <stddef.h>
#include <stdint.h>

struct FuzzInput {
    const uint8_t *data;
    size_t size;

    uint8_t Byte()
    {
        if (!size) {
            return 0;
        }
        size--;
        return *data++;
    }
    int16_t Word() { return (int16_t)(Byte() | Byte() << 8); }
};

#endif
