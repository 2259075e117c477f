// consolrt's objects and the older interface's stand-in linked into the
// test program, the stand-in wrapping the recording device: each test
// starts with ResetGraph(0) on a fresh recording device.
#ifndef LEGACY_FIXTURE_H
#define LEGACY_FIXTURE_H

#include "tessel_test.h"
#include "backend.h"
#include "batch.h"
#include "fake_device.h"
#include <vector>

// Loaded: graphics not started yet.
class WithOlderLoad : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::vector<const FakeCall *> Draws() const { return device.All("DrawPrimitive"); }
    std::vector<D3DTLVERTEX> Vertices(size_t draw) const { return device.TLVertices(*Draws().at(draw)); }
    // The values a render or light state was set to, in order.
    std::vector<uint32_t> States(const char *name, uint32_t state) const;

    FakeDevice device;
};

// Graphics started by ResetGraph(0); the device's calls so far forgotten.
class WithOlderRuntime : public WithOlderLoad {
protected:
    void SetUp() override;
};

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
inline uint32_t Rgb(int r, int g, int b) { return (uint32_t)r << 16 | g << 8 | b; }

#endif
