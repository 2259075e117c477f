// The renderers and the texture cache linked into the test program, drawing
// into a recording device at size 11 (two device pixels per console pixel)
// without shift.
#ifndef RENDER_FIXTURE_H
#define RENDER_FIXTURE_H

#include "tessel_test.h"
#include "render.h"
#include "fake_device.h"
#include "packet_words.h"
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

#endif
