// Packets written word by word in tests, and the fields they carry.
#ifndef PACKET_WORDS_H
#define PACKET_WORDS_H

#include "console/packets.h"
#include <stdint.h>
#include <vector>

// Words of a packet under construction: the tag first (its link the end mark).
struct PacketWords {
    std::vector<uint32_t> words{0};
    PacketWords &operator<<(uint32_t word) { words.push_back(word); return *this; }
    uint8_t *Finish()
    {
        words[0] = MakeTag((uint32_t)words.size() - 1, PACKET_END);
        return (uint8_t *)words.data();
    }
};

inline uint32_t XY(int x, int y) { return (uint16_t)x | (uint32_t)(uint16_t)y << 16; }
inline uint32_t Code(uint8_t code, uint8_t r, uint8_t g, uint8_t b)
{
    return (uint32_t)code << 24 | b << 16 | g << 8 | r;
}
inline uint32_t UV(int u, int v, int high) { return (uint8_t)u | (uint8_t)v << 8 | (uint32_t)high << 16; }

#endif
