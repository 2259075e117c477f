// The renderers and the texture cache linked into the test program, drawing
// into a recording device at size 11 (two device pixels per console pixel)
// without shift.
#ifndef RENDER_FIXTURE_H
#define RENDER_FIXTURE_H

#include "tessel_test.h"
#include "render.h"
#include "fake_device.h"
#include <vector>

class WithRenderer : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Video memory helpers: a 4-bit page at page index `page` whose texel
    // (u, v) is (u + v) & 15, and a colour table of 16 colours at clut id.
    void FillPage4(int page);
    void FillClut(uint32_t clut, uint16_t first);
    // Register one area, upload it, and forget the device calls so far.
    void Cache(uint32_t page, uint32_t key, int left, int top, int right, int bottom, int semi = 0);
    // The FakeTexture of a cache entry (null when none).
    FakeTexture *TextureOf(uint32_t page, uint32_t key);
    TextureEntry *EntryOf(uint32_t page, uint32_t key);

    std::vector<const FakeCall *> Draws() const { return device.All("DrawPrimitive"); }
    std::vector<D3DTLVERTEX> Vertices(size_t draw) const { return device.TLVertices(*Draws().at(draw)); }

    FakeDevice device;
};

// Words of a packet under construction: the tag first.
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
