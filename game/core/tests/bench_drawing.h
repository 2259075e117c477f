// The drawing benchmarks' scene: the linked runtime, the sine table, main
// memory and the recording device with its capabilities, the screen shift,
// a texture cache and an empty packet area; undone when it goes.
#ifndef GAME_BENCH_DRAWING_H
#define GAME_BENCH_DRAWING_H

#include "bench_runtime.h"
#include "fake_device.h"
#include "frame.h"
#include "linked_runtime.h"
#include "render.h"
#include "core/rotation.h"
#include "tessel3d/setup.h"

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

#endif
