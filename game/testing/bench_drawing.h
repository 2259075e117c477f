// The drawing benchmarks' scene: the linked runtime, the sine table, main
// memory and the recording device with its capabilities, the screen shift,
// a texture cache and an empty packet area; undone when it goes.
#ifndef GAME_TESTING_BENCH_DRAWING_H
#define GAME_TESTING_BENCH_DRAWING_H

#include "bench_runtime.h"
#include "bench_clock.h"
#include "fake_device.h"
#include "frame.h"
#include "linked_runtime.h"
#include "render.h"
#include "base/rotation.h"
#include "tessel3d/setup.h"
#include <algorithm>
#include <vector>

struct BenchDrawing {
    FakeDevice device;

    BenchDrawing()
    {
        LoadLinkedRuntime();
        FillSinCosTable();
        MainMem = BenchMainMemory;
        GraphicsDevice = &device;
        ProbeDeviceCapabilities(&device, 0);
        SetShift(0, 0, 11, 1);
        Textures = CreateTextureCache();
        ResetPacketArea();
    }
    ~BenchDrawing()
    {
        DestroyTextureCache(Textures);
        Textures = nullptr;
        GraphicsDevice = nullptr;
    }
};

// Wall times (median and best, ms) and thread CPU a frame (ms) of
// `frames` calls of build, which answers the end of its packets.
struct FrameTimes {
    double median, best, cpu;
    uint8_t *end;
};

template <typename Build> FrameTimes TimeFrames(int frames, Build build)
{
    std::vector<double> times;
    FrameTimes t = {};
    double cpuStart = ThreadSeconds();
    for (int f = 0; f < frames; f++) {
        double start = Now();
        t.end = build();
        times.push_back(Now() - start);
    }
    t.cpu = 1000 * (ThreadSeconds() - cpuStart) / frames;
    std::sort(times.begin(), times.end());
    t.median = 1000 * times[frames / 2], t.best = 1000 * times[0];
    return t;
}

// The table's DrawOTag into the recording device (after a first draw that
// converts the textures): the median of 20 in ms; the draw calls of one.
inline double TimeDrawOTag(FakeDevice &device, uint32_t *last, unsigned *calls)
{
    DrawOTag(last);
    std::vector<double> draws;
    for (int f = 0; f < 20; f++) {
        device.ClearCalls();
        double start = Now();
        DrawOTag(last);
        draws.push_back(Now() - start);
    }
    std::sort(draws.begin(), draws.end());
    *calls = (unsigned)device.Count("DrawPrimitive");
    return 1000 * draws[10];
}

#endif
