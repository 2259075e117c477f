// The models scene of the benchmarks: 200 TMD models of 500 polygons each
// (mixed kinds, a few states each: lit colours from three, textures from
// two colour tables of one page), in a grid of 20 x 10 before the view,
// sorted into an ordering table as one frame.
#ifndef MODEL_SCENE_H
#define MODEL_SCENE_H

#include "batch.h"
#include "frame.h"
#include "console/geometry.h"
#include <string.h>
#include <vector>

enum { MODELS = 200, POLYGONS = 500, VERTICES = 256, NORMALS = 16, TABLE_LENGTH = 10 };

// One model's data, mapped: header, vertices, normals, primitives.
struct Model {
    TmdObjectHeader header;
    ShortVector vertices[VERTICES];
    ShortVector normals[NORMALS];
    std::vector<uint8_t> primitives;
    DisplayObject object;
    GeomMatrix matrix;
};

inline void Put16(std::vector<uint8_t> &p, size_t at, int value)
{
    uint16_t v = (uint16_t)value;
    memcpy(&p[at], &v, 2);
}

// Mixed kinds; lit colours from three, textures from two colour tables.
inline void AddPrimitive(std::vector<uint8_t> &data, int i, int model)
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

inline void BuildModel(Model &m, int number)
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
    // 20 x 10 models, 160 units apart, 10000 before the view: all on screen.
    m.matrix = {{{4096, 0, 0}, {0, 4096, 0}, {0, 0, 4096}}, 0, {(number % 20) * 160 - 1520, (number / 20) * 160 - 720, 10000}};
}

// The scene's models and the ordering table they sort into, which lies in
// main memory (its links are 24-bit addresses).
enum { MODEL_TABLE_AT = 0x1F0000 };
struct ModelScene {
    Model models[MODELS];
    OrderingTableHeader header = {TABLE_LENGTH, 0, 0, 0, 0};

    ModelScene()
    {
        header.origin = (uint32_t)(uintptr_t)(MainMem + MODEL_TABLE_AT);
        for (int m = 0; m < MODELS; m++) {
            BuildModel(models[m], m);
        }
    }
    ~ModelScene()
    {
        for (Model &m : models) {
            ReleaseTMDObj4(&m.object);
        }
    }
    // Every model sorted into the table (GsSortObject4 compiles on first
    // use); answers the table's first entry for DrawOTag.
    uint32_t *Sort()
    {
        GsClearOt(0, 0, &header);
        for (Model &m : models) {
            GsSetLsMatrix(&m.matrix);
            GsSortObject4(&m.object, &header, 0, 0);
        }
        return (uint32_t *)(uintptr_t)header.tag;
    }
};

#endif
