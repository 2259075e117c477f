// Speed of model drawing: 200 TMD models of 500 polygons each (mixed kinds,
// a few states each) sorted and drawn into the quiet device, the first
// frame (every model compiled) and a steady one, beside the raw geometry
// rate of the same polygons transformed, lit and linked the console's way.
// Targets: the first frame within twice the raw time; a steady frame under 1 ms.
#include "batch.h"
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

enum { MODELS = 200, POLYGONS = 500, VERTICES = 256, NORMALS = 16, TABLE_LENGTH = 10, RAW_FRAMES = 3,
       STEADY_FRAMES = 100 };

alignas(16) static uint8_t BenchMainMemory[MAIN_MEMORY_SIZE];
static uint32_t RawTable[1 << TABLE_LENGTH];
static uint8_t RawPackets[MODELS * POLYGONS * sizeof(PolyG4)];

// One model's data, mapped: header, vertices, normals, primitives.
struct Model {
    TmdObjectHeader header;
    ShortVector vertices[VERTICES];
    ShortVector normals[NORMALS];
    std::vector<uint8_t> primitives;
    DisplayObject object;
    GeomMatrix matrix;
};

static void Put16(std::vector<uint8_t> &p, size_t at, int value)
{
    uint16_t v = (uint16_t)value;
    memcpy(&p[at], &v, 2);
}

// Mixed kinds; lit colours from three, textures from two colour tables.
static void AddPrimitive(std::vector<uint8_t> &data, int i, int model)
{
    static const uint8_t kinds[8] = {0x20, 0x21, 0x28, 0x29, 0x30, 0x39, 0x2D, 0x24};
    static const uint8_t sizes[8] = {16, 16, 20, 16, 20, 28, 32, 24};
    int k = i % 8, base = (i * 7 + model) % (VERTICES - 4);
    size_t at = data.size();
    data.resize(at + sizes[k], 0);
    uint8_t *p = &data[at];
    p[3] = kinds[k];
    uint8_t shade = (uint8_t)(64 * (i % 3) + 32);
    switch (kinds[k]) {
    case 0x20:  // RGB, N0, P0-P2
    case 0x28:  // RGB, N0, P0-P3
        p[4] = shade;
        Put16(data, at + 8, i % NORMALS);
        for (int v = 0; v < (kinds[k] == 0x28 ? 4 : 3); v++) Put16(data, at + 10 + 2 * v, base + v);
        break;
    case 0x21:  // RGB, P0-P2
    case 0x29:  // RGB, P0-P3
        p[5] = shade;
        for (int v = 0; v < (kinds[k] == 0x29 ? 4 : 3); v++) Put16(data, at + 8 + 2 * v, base + v);
        break;
    case 0x30:  // RGB, N0 P0 N1 P1 N2 P2
        p[6] = shade;
        for (int v = 0; v < 3; v++) Put16(data, at + 8 + 4 * v, (i + v) % NORMALS), Put16(data, at + 10 + 4 * v, base + v);
        break;
    case 0x39:  // RGB0-3, P0-P3
        for (int v = 0; v < 4; v++) p[4 + 4 * v] = (uint8_t)(40 * v), Put16(data, at + 20 + 2 * v, base + v);
        break;
    case 0x2D:  // UV0 CLUT UV1 PAGE UV2 UV3, RGB, P0-P3
    case 0x24:  // UV0 CLUT UV1 PAGE UV2, N0, P0-P2
        Put16(data, at + 6, 0x7800 + i % 2);
        Put16(data, at + 10, 10);
        p[8] = 16, p[13] = 16, p[16] = 16, p[17] = 16;
        if (kinds[k] == 0x2D) {
            p[20] = p[21] = p[22] = 128;
            for (int v = 0; v < 4; v++) Put16(data, at + 24 + 2 * v, base + v);
        } else {
            Put16(data, at + 16, i % NORMALS);
            for (int v = 0; v < 3; v++) Put16(data, at + 18 + 2 * v, base + v);
        }
        break;
    }
}

static void BuildModel(Model &m, int number)
{
    for (int v = 0; v < VERTICES; v++) {
        m.vertices[v] = {(int16_t)((v * 37) % 512 - 256), (int16_t)((v * 91) % 512 - 256), (int16_t)((v * 53) % 512 - 256), 0};
    }
    for (int n = 0; n < NORMALS; n++) {
        m.normals[n] = {(int16_t)(n * 200), (int16_t)(4096 - n * 200), 0, 0};
    }
    for (int i = 0; i < POLYGONS; i++) {
        AddPrimitive(m.primitives, i, number);
    }
    m.header = {(uint32_t)(uintptr_t)m.vertices, VERTICES, (uint32_t)(uintptr_t)m.normals, NORMALS,
                (uint32_t)(uintptr_t)m.primitives.data(), POLYGONS, 0};
    m.object = {0, nullptr, (uint32_t)(uintptr_t)&m.header, 0, 0};
    m.matrix = {{{4096, 0, 0}, {0, 4096, 0}, {0, 0, 4096}}, 0, {(number % 20) * 300 - 3000, (number / 20) * 300 - 1500, 8000}};
}

static Model *Models;
static uint32_t Table[1 << TABLE_LENGTH];
static OrderingTableHeader Header = {TABLE_LENGTH, 0, 0, 0, 0};

static uint32_t *At(uint32_t address) { return (uint32_t *)(uintptr_t)address; }

// One frame of the console runtime: every model sorted, the table drawn.
static double DrawModels()
{
    double start = Now();
    GsClearOt(0, 0, &Header);
    for (int m = 0; m < MODELS; m++) {
        GsSetLsMatrix(&Models[m].matrix);
        GsSortObject4(&Models[m].object, &Header, 0, 0);
    }
    DrawOTag(At(Header.tag));
    return Now() - start;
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
    Header.origin = (uint32_t)(uintptr_t)Table;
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

    Models = new Model[MODELS];
    for (int m = 0; m < MODELS; m++) {
        BuildModel(Models[m], m);
    }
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
    for (int m = 0; m < MODELS; m++) {
        ReleaseTMDObj4(&Models[m].object);
    }
    delete[] Models;
    DestroyTextureCache(Textures);
    Textures = nullptr;
    GraphicsDevice = nullptr;
    return 0;
}
