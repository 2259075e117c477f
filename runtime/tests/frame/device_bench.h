// Frames of a scene drawn through the runtime's objects into the real
// device (Wine's Direct3D, under Xvfb when the benchmarks run) and into the
// quiet device, with runs of one state joined and without: frames per
// second and draw calls on the one, thread CPU on the other.  For the
// benchmark programs that link the runtime's objects and start graphics
// as a game does (InitGraphDevice loads devpick.dll beside the program).
#ifndef DEVICE_BENCH_H
#define DEVICE_BENCH_H

#include "frame.h"
#include "quiet_device.h"
#include "bench_clock.h"
#include <stdio.h>

// Frames drawn and what they took: wall clock and the drawing thread's CPU
// (Wine's Direct3D works on threads of its own, which wait by spinning:
// their CPU time says little).
struct FrameTotals {
    int frames;
    double wall, cpu;   // seconds
    uint32_t calls;     // draw calls of the last frame
    double Fps() const { return frames / wall; }
    double CpuMs() const { return 1000 * cpu / frames; }
};

// Frames until `seconds` have passed and at least `least` were drawn, added
// to `totals`.  `frame` builds the frame's table and answers the entry
// DrawOTag starts from; each frame is presented (the device finishes its
// drawing there) and the window's messages are pumped.
template <typename Frame> void MeasureFrames(Frame frame, double seconds, int least, FrameTotals *totals)
{
    double start = Now(), cpu = ThreadSeconds();
    for (int n = 0; n < least || Now() - start < seconds; n++) {
        DrawOTag(frame());
        GraphicsDevice->Present();
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageA(&message);
        }
        totals->frames++;
    }
    totals->wall += Now() - start;
    totals->cpu += ThreadSeconds() - cpu;
    totals->calls = FrameDrawCalls;
}

// What a frame costs the real device without a primitive: the clear, the
// scene and the presentation.
inline void ReportEmptyFrames(uint32_t *table, double seconds, int least)
{
    FrameTotals empty = {};
    MeasureFrames([&]() { return ClearOTagR(table, 1); }, seconds, least, &empty);
    printf("empty frame (clear, scene, present) on the real device: %.2f fps, CPU %.1f ms a frame\n", empty.Fps(),
           empty.CpuMs());
}

// The scene on the real device (graphics started), joined and one call a
// draw in turns (`rounds` of each, after a frame of each to warm up), then
// on the quiet device with a texture cache of its own; prints what it
// measured.
template <typename Frame> void CompareDevices(const char *scene, Frame frame, double seconds, int least, int rounds)
{
    FrameTotals joined = {}, single = {}, warm = {};
    for (int join : {1, 0}) {
        JoinDraws = join;
        MeasureFrames(frame, 0, 1, &warm);
    }
    for (int r = 0; r < rounds; r++) {
        JoinDraws = 1;
        MeasureFrames(frame, seconds / rounds, least, &joined);
        JoinDraws = 0;
        MeasureFrames(frame, seconds / rounds, least, &single);
    }

    Device3D *real = GraphicsDevice;
    TextureCache *realTextures = Textures;
    QuietDevice quiet;
    GraphicsDevice = &quiet;
    Textures = CreateTextureCache();
    FrameTotals quietJoined = {}, quietSingle = {};
    MeasureFrames(frame, 0, 1, &warm);  // the quiet device's textures
    JoinDraws = 1;
    MeasureFrames(frame, 1.0, 20, &quietJoined);
    JoinDraws = 0;
    MeasureFrames(frame, 1.0, 20, &quietSingle);
    DestroyTextureCache(Textures);
    Textures = realTextures;
    GraphicsDevice = real;
    JoinDraws = 1;

    printf("%s:\n", scene);
    auto line = [](const char *how, const FrameTotals &f) {
        printf("  real device, %s: %.2f fps (%d frames), %u draw calls a frame, CPU %.1f ms a frame\n", how, f.Fps(),
               f.frames, f.calls, f.CpuMs());
    };
    line("runs of one state joined", joined);
    line("one call a primitive", single);
    printf("  joined: %.2f x the frames a second\n", joined.Fps() / single.Fps());
    printf("  quiet device: CPU %.3f ms a frame joined (%u calls), %.3f ms one call a primitive (%u calls)\n",
           quietJoined.CpuMs(), quietJoined.calls, quietSingle.CpuMs(), quietSingle.calls);
}

#endif
