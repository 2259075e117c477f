// The renderers and the texture cache linked into the test program, drawing
// into a recording device at size 11 (two device pixels per console pixel)
// without shift.
#ifndef RENDER_FIXTURE_H
#define RENDER_FIXTURE_H

#include "tessel_test.h"
#include "render.h"
#include "fake_device.h"
#include "packet_words.h"
#include <string>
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
    static bool IsDraw(const FakeCall &call)
    {
        return call.name == "DrawPrimitive" || call.name == "DrawIndexedPrimitive";
    }
    // The places in a draw call's vertices in the order the device takes
    // them: an indexed call's index list, else each in turn.
    static std::vector<size_t> DrawingOrder(const FakeCall &call)
    {
        std::vector<size_t> order(call.indices.begin(), call.indices.end());
        if (call.name == "DrawPrimitive") {
            for (size_t i = 0; i < call.args[3]; i++) {
                order.push_back(i);
            }
        }
        return order;
    }
    // Names of the device calls, in order, from a list of interesting ones.
    std::vector<std::string> CallNames(std::initializer_list<const char *> names) const
    {
        std::vector<std::string> seen;
        for (const FakeCall &call : device.calls) {
            for (const char *name : names) {
                if (call.name == name) {
                    seen.push_back(call.name);
                }
            }
        }
        return seen;
    }
    std::vector<D3DTLVERTEX> Vertices(size_t draw) const { return device.TLVertices(*Draws().at(draw)); }
    // The four vertices of each quadrilateral drawn, in drawing order,
    // whether drawn by a call of its own or joined into a run (whose
    // vertices each keeps four by four): for frames of quadrilaterals only.
    std::vector<std::vector<D3DTLVERTEX>> Quads() const
    {
        std::vector<std::vector<D3DTLVERTEX>> quads;
        for (const FakeCall &call : device.calls) {
            if (IsDraw(call)) {
                std::vector<D3DTLVERTEX> v = device.TLVertices(call);
                for (size_t i = 0; i + 4 <= v.size(); i += 4) {
                    quads.push_back({v.begin() + i, v.begin() + i + 4});
                }
            }
        }
        return quads;
    }

    FakeDevice device;
};

#endif
