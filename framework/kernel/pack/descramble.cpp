// The descrambler: every byte is rotated by its position and mixed with
// the file's own key and the scheme's fixed table.
#include "kernel.h"
#include "pack/scramble_scheme.h"

extern "C" uint32_t TESSEL_API decrypt(void *buffer, uint32_t length)
{
    uint8_t *bytes = (uint8_t *)buffer;
    if (!bytes || length < ScrambleKeyAt) {
        return length;
    }
    uint32_t tag = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | (uint32_t)bytes[3] << 24;
    if (tag != ScrambleTag) {
        return length;
    }
    uint32_t keyLength = bytes[ScrambleKeyLengthAt] ^ ScrambleLengthMask;
    // No key, or a key that runs past the data: nothing to descramble.
    if (keyLength == 0 || length - ScrambleKeyAt < keyLength) {
        return length;
    }
    uint8_t key[256];
    for (uint32_t i = 0; i < keyLength; i++) {
        key[i] = RotateByteRight(bytes[ScrambleKeyAt + i], i) ^ ScrambleTable[i % 8];
    }
    // The payload moves to the start as it is descrambled: output trails input.
    const uint8_t *payload = bytes + ScrambleKeyAt + keyLength;
    uint32_t n = length - ScrambleKeyAt - keyLength;
    for (uint32_t p = 0; p < n; p++) {
        bytes[p] = RotateByteRight(payload[p], p) ^ key[p % keyLength] ^ ScrambleTable[p % 9];
    }
    return n;
}
