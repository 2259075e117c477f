// The fixed values of the scrambled file format.  Files scrambled for the
// framework are made with exactly these; never change them.
#ifndef KERNEL_PACK_SCRAMBLE_SCHEME_H
#define KERNEL_PACK_SCRAMBLE_SCHEME_H

#include <stdint.h>

enum : uint32_t { ScrambleTag = 0x9DE29BEEu };  // first word, little-endian

// Layout: tag, key length (masked), key bytes, payload.
enum { ScrambleKeyLengthAt = 4, ScrambleKeyAt = 5 };

const uint8_t ScrambleLengthMask = 0xA5;
// Key bytes mix with entries 0 to 7, payload bytes with entries 0 to 8.
const uint8_t ScrambleTable[9] = {0x4B, 0xD2, 0x17, 0x8E, 0x63, 0xF9, 0x2C, 0xB0, 0x75};

inline uint8_t RotateByteRight(uint8_t b, unsigned n)
{
    n &= 7;
    return (uint8_t)(b >> n | b << ((8 - n) & 7));
}

inline uint8_t RotateByteLeft(uint8_t b, unsigned n) { return RotateByteRight(b, 8 - (n & 7)); }

#endif
