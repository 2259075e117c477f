// The scrambler the framework itself does not have: makes test files.
#ifndef KERNEL_TESTS_SCRAMBLE_FIXTURE_H
#define KERNEL_TESTS_SCRAMBLE_FIXTURE_H

#include "../pack/scramble_scheme.h"
#include <stdint.h>
#include <vector>

// Writes the tag low byte first, the masked key length, the key, then the payload. Each key and
// payload byte is XORed before its rotation. The key must not be empty when there is a payload,
// since p % key.size() would divide by zero, and one length byte holds at most 255.
inline std::vector<uint8_t> Scramble(const std::vector<uint8_t> &key, const std::vector<uint8_t> &payload)
{
    std::vector<uint8_t> out = {(uint8_t)ScrambleTag, (uint8_t)(ScrambleTag >> 8), (uint8_t)(ScrambleTag >> 16),
                                (uint8_t)(ScrambleTag >> 24), (uint8_t)(key.size() ^ ScrambleLengthMask)};
    for (size_t i = 0; i < key.size(); i++) {
        out.push_back(RotateByteLeft(key[i] ^ ScrambleTable[i % 8], (unsigned)i));
    }
    for (size_t p = 0; p < payload.size(); p++) {
        out.push_back(RotateByteLeft(payload[p] ^ key[p % key.size()] ^ ScrambleTable[p % 9], (unsigned)p));
    }
    return out;
}

#endif
