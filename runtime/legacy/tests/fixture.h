// consolrt's objects and the older interface's stand-in linked into the
// test program, the stand-in wrapping the recording device: each test
// starts with ResetGraph(0) on a fresh recording device.
#ifndef LEGACY_FIXTURE_H
#define LEGACY_FIXTURE_H

#include "tessel_test.h"
#include "backend.h"
#include "batch.h"
#include "fake_device.h"
#include "../../tests/render/packet_words.h"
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

inline uint32_t Rgb(int r, int g, int b) { return (uint32_t)r << 16 | g << 8 | b; }

#endif
