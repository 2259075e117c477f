// Speed of model drawing: 200 TMD models of 500 polygons each (mixed kinds,
// a few states each) sorted and drawn into the quiet device, the first
// frame (every model compiled) and a steady one, beside the raw geometry
// rate of the same polygons transformed, lit and linked the console's way;
// the steady frame's draw calls with runs of one state joined and without.
// Targets: the first frame within twice the raw time; a steady frame under
// 1 ms; its draw calls as many as its state runs.
#include "model_scene.h"
#include "frame.h"
#include "fake_device.h"
#include "quiet_device.h"
#include "linked_runtime.h"
#include "bench_clock.h"
#include "geometry_internal.h"
#include "tesskern/memory.h"
#include <stdio.h>
#include <string.h>
#include <vector>

enum { RAW_FRAMES = 3, STEADY_FRAMES = 100 };

alignas(16) static uint8_t BenchMainMemory[MAIN_MEMORY_SIZE];
static uint32_t RawTable[1 << TABLE_LENGTH];
static uint8_t RawPackets[MODELS * POLYGONS * sizeof(PolyG4)];

static ModelScene *Scene;
static const Model *Models;

// One frame of the console runtime: every model sorted, the table drawn.
static double DrawModels()
{
    double start = Now();
    DrawOTag(Scene->Sort());
    return Now() - start;
}

// The runs of one state in the models' batches: draws with nothing but
// colours between them (colours draw nothing), of one vertex type, lines or
// triangles.
static int StateRuns()
{
    int runs = 0;
    for (const Model &m : Scene->models) {
        const BatchCommand *previous = nullptr;
        for (const BatchCommand *c = BatchAt(m.header.vertexTable)->commands; c->code != BATCH_END; c++) {
            if (c->code == BATCH_COLOUR) {
                continue;
            }
            if (c->code >= 0) {
                bool lines = c->code == BATCH_LINES;
                if (!previous || previous->code < 0 || previous->a1 != c->a1 || (previous->code == BATCH_LINES) != lines) {
                    runs++;
                }
            }
            previous = c;
        }
    }
    return runs;
}

// The steady frame's draw calls and thread CPU (ms) with joining on or off.
static double SteadyCpu(int join, uint32_t *calls)
{
    JoinDraws = join;
    DrawModels();
    double cpu = ThreadSeconds();
    for (int f = 0; f < STEADY_FRAMES; f++) {
        DrawModels();
    }
    *calls = FrameDrawCalls;
    JoinDraws = 1;
    return 1000 * (ThreadSeconds() - cpu) / STEADY_FRAMES;
}

// The same polygons as the console drew them: transformed and projected,
// lit, made into packets and linked into the table.
static double RawGeometry()
{
    double start = Now();
    ClearOTagR(RawTable, 1 << TABLE_LENGTH);
    uint8_t *packet = RawPackets;
    for (int m = 0; m < MODELS; m++) {
        const Model &model = Models[m];
        SetRotMatrix((GeomMatrix *)&model.matrix);
        SetTransMatrix((GeomMatrix *)&model.matrix);
        TmdTables tables;
        ReadObjectTables(&model.header, &tables);
        const uint8_t *at = tables.primitives;
        for (int i = 0; i < POLYGONS; i++) {
            TmdPrimitive p;
            DecodeTmdPrimitive(at, tables, &p);
            at += TmdPrimitiveSize(TMD_KIND(at[3]));
            PolyG4 *poly = (PolyG4 *)packet;
            int32_t depth, flag;
            bool quad = (p.id & 8) != 0;
            int32_t z = quad ? RotTransPers4(&p.position[0], &p.position[1], &p.position[2], &p.position[3],
                                             (int32_t *)&poly->p0, (int32_t *)&poly->p1, (int32_t *)&poly->p2,
                                             (int32_t *)&poly->p3, &depth, &flag)
                             : RotTransPers3(&p.position[0], &p.position[1], &p.position[2], (int32_t *)&poly->p0,
                                             (int32_t *)&poly->p1, (int32_t *)&poly->p2, &depth, &flag);
            ColorVector rgb = {p.colour[0].r, p.colour[0].g, p.colour[0].b, 0x38};
            NormalColorCol3(&p.normal[0], &p.normal[0], &p.normal[0], &rgb, (ColorVector *)&poly->c0,
                            (ColorVector *)&poly->c1, (ColorVector *)&poly->c2);
            poly->tag = MakeTag(quad ? 8 : 6, 0);
            AddPrim(&RawTable[(z >> 2) & ((1 << TABLE_LENGTH) - 1)], poly);
            packet += quad ? sizeof(PolyG4) : sizeof(PolyG3);
        }
    }
    return Now() - start;
}

int main()
{
    LoadLinkedRuntime();
    MainMem = BenchMainMemory;
    ResetPacketArea();
    FakeDevice probe;
    probe.hardwareDesc.dpcTriCaps.dwSrcBlendCaps = D3DPBLENDCAPS_SRCALPHA | D3DPBLENDCAPS_ONE;
    probe.hardwareDesc.dpcTriCaps.dwDestBlendCaps = D3DPBLENDCAPS_INVSRCALPHA | D3DPBLENDCAPS_ONE;
    ProbeDeviceCapabilities(&probe, 0);
    QuietDevice quiet;
    GraphicsDevice = &quiet;
    Textures = CreateTextureCache();
    SetShift(0, 0, 11, 1);
    SetGeomOffset(160, 120);
    SetGeomScreen(1000);

    Scene = new ModelScene;
    Models = Scene->models;
    const double polygons = (double)MODELS * POLYGONS;

    double raw = 1e9;
    for (int i = 0; i < RAW_FRAMES; i++) {
        double took = RawGeometry();
        raw = took < raw ? took : raw;
    }
    double cpu = ThreadSeconds();
    double first = DrawModels();
    double firstCpu = ThreadSeconds() - cpu;
    double steady = 0, worst = 0;
    cpu = ThreadSeconds();
    for (int f = 0; f < STEADY_FRAMES; f++) {
        double took = DrawModels();
        steady += took;
        worst = took > worst ? took : worst;
    }
    double steadyCpu = (ThreadSeconds() - cpu) / STEADY_FRAMES;
    steady /= STEADY_FRAMES;

    printf("%d models of %d polygons into the quiet device:\n", MODELS, POLYGONS);
    printf("  raw geometry (RotTransPers3/4, NormalColorCol3, AddPrim): %.0f polygons/s, %.3f ms per frame\n",
           polygons / raw, 1000 * raw);
    printf("  first frame (all compiled): %.0f polygons/s, %.3f ms (CPU %.3f ms), %.2f x the raw time (target 2)\n",
           polygons / first, 1000 * first, 1000 * firstCpu, first / raw);
    printf("  steady frame: %.0f polygons/s, %.3f ms (CPU %.3f ms, worst %.3f ms; target 1 ms)\n",
           polygons / steady, 1000 * steady, 1000 * steadyCpu, 1000 * worst);
    uint32_t joined = 0, single = 0;
    double joinedCpu = SteadyCpu(1, &joined), singleCpu = SteadyCpu(0, &single);
    printf("  steady frame's draw calls: %u with runs of one state joined (%d state runs; target: as many), "
           "CPU %.3f ms; %u one call a draw command, CPU %.3f ms\n",
           joined, StateRuns(), joinedCpu, single, singleCpu);
    delete Scene;
    DestroyTextureCache(Textures);
    Textures = nullptr;
    GraphicsDevice = nullptr;
    return 0;
}
