// Meshes, room meshes and character motions written into MainMem in their
// loaded form (addresses in place of offsets, counts in threes), for the
// renderer tests and the benchmark.
#ifndef GAME_TESTING_MESH_BUILDER_H
#define GAME_TESTING_MESH_BUILDER_H

#include "drawing/renderers.h"
#include <string.h>
#include <vector>

struct MeshBuilder {
    std::vector<ShortVector> vertices, normals;
    std::vector<uint8_t> polygons[MESH_GROUPS];  // records of each group, in order
    uint32_t renderWord = 0;
    uint16_t palette = 0;
    // Room meshes: per cell (z x 32 + x) the u16 polygon numbers of four
    // skipped groups and of this layer's four groups.
    struct Cell {
        int index;
        std::vector<uint16_t> skipped[4], drawn[4];
    };
    std::vector<Cell> cells;

    int Vertex(int x, int y, int z)
    {
        vertices.push_back({(int16_t)x, (int16_t)y, (int16_t)z, 0});
        return (int)vertices.size() - 1;
    }
    int Normal(int x, int y, int z)
    {
        normals.push_back({(int16_t)x, (int16_t)y, (int16_t)z, 0});
        return (int)normals.size() - 1;
    }
    // An object mesh polygon: corners a, b, c (and d), normals, texture corners.
    void Polygon(int group, std::vector<int> corners, std::vector<int> normalsOf, std::vector<int> uv)
    {
        MeshPolygon p = {};
        for (size_t k = 0; k < corners.size(); k++) {
            p.vertex[k] = (uint8_t)corners[k];
            p.normal[k] = (uint8_t)normalsOf[k < normalsOf.size() ? k : 0];
            p.uv[k][0] = (uint8_t)uv[2 * k];
            p.uv[k][1] = (uint8_t)uv[2 * k + 1];
        }
        Append(group, &p, sizeof p);
    }
    void RoomPolygonRecord(int group, const RoomPolygon &p) { Append(group, &p, sizeof p); }
    void Append(int group, const void *record, size_t size)
    {
        const uint8_t *bytes = (const uint8_t *)record;
        polygons[group].insert(polygons[group].end(), bytes, bytes + size);
        recordSize = (int)size;
    }

    // Writes the mesh at `at`; returns it.  *end receives the first free byte.
    ModelHeader *Build(uint8_t *at, uint8_t **end = nullptr) const
    {
        ModelHeader *mesh = (ModelHeader *)at;
        memset(mesh, 0, sizeof *mesh);
        uint8_t *p = at + sizeof *mesh;
        size_t vertexCount = (vertices.size() + 2) / 3 * 3, normalCount = (normals.size() + 2) / 3 * 3;
        memset(p, 0, 8 * vertexCount);
        memcpy(p, vertices.data(), 8 * vertices.size());
        p += 8 * vertexCount;
        mesh->array24 = Address(p);
        memset(p, 0, 8 * normalCount);
        memcpy(p, normals.data(), 8 * normals.size());
        p += 8 * normalCount;
        mesh->faces = Address(p);
        for (int g = 0; g < MESH_GROUPS; g++) {
            memcpy(p, polygons[g].data(), polygons[g].size());
            p += polygons[g].size();
            mesh->faceKinds[g] = (uint16_t)(polygons[g].size() / recordSize);
        }
        mesh->count08 = (uint16_t)(vertexCount / 3);
        mesh->count0A = (uint16_t)(normalCount / 3);
        mesh->descriptor = renderWord;
        mesh->palette = palette;
        if (!cells.empty()) {
            uint32_t *table = (uint32_t *)p;
            memset(table, 0, 4 * MODEL_CELLS);
            mesh->cells = Address(table);
            p += 4 * MODEL_CELLS;
            for (const Cell &cell : cells) {
                table[cell.index] = Address(p);
                for (int g = 0; g < 4; g++) {
                    p[g] = (uint8_t)cell.skipped[g].size();
                    p[4 + g] = (uint8_t)cell.drawn[g].size();
                }
                uint16_t *numbers = (uint16_t *)(p + 8);
                for (int g = 0; g < 4; g++) {
                    for (uint16_t n : cell.skipped[g]) *numbers++ = n;
                }
                for (int g = 0; g < 4; g++) {
                    for (uint16_t n : cell.drawn[g]) *numbers++ = n;
                }
                p = (uint8_t *)(((uintptr_t)numbers + 3) & ~(uintptr_t)3);
            }
        }
        if (end) {
            *end = p;
        }
        return mesh;
    }
    static uint32_t Address(const void *p) { return (uint32_t)(uintptr_t)p; }
    int recordSize = 16;
};

// A box of six flat quads as a mesh of the given group.
inline MeshBuilder Box(int size, int group, uint32_t renderWord)
{
    MeshBuilder b;
    for (int i = 0; i < 8; i++) {
        b.Vertex(i & 1 ? size : -size, i & 2 ? 0 : -2 * size, i & 4 ? size : -size);
    }
    for (int n : {-4096, 4096}) {
        b.Normal(n, 0, 0), b.Normal(0, n, 0), b.Normal(0, 0, n);
    }
    const int faces[6][4] = {{0, 2, 1, 3}, {5, 7, 4, 6}, {4, 6, 0, 2}, {1, 3, 5, 7}, {4, 0, 5, 1}, {2, 6, 3, 7}};
    for (int f = 0; f < 6; f++) {
        std::vector<int> corners(faces[f], faces[f] + 4);
        b.Polygon(group, corners, {f, f, f, f}, {0, 0, 0, 31, 31, 0, 31, 31});
    }
    b.renderWord = renderWord;
    b.palette = 0x7240;
    return b;
}

// A motion record: joint count +0x12, part count +0x14, frame count +0x16,
// joint records +0x20, part joints +0x24, frame table +0x28.
struct MotionBuilder {
    struct Joint {
        int16_t angles[3], pad, offset[3], scale;
    };
    std::vector<Joint> records;
    std::vector<uint16_t> partJoints;
    std::vector<std::vector<uint16_t>> frames;  // joint record of each joint, per frame
    int joints = 0;

    uint8_t *Build(uint8_t *at, uint8_t **end = nullptr) const
    {
        memset(at, 0, 0x40);
        *(uint16_t *)(at + 0x12) = (uint16_t)joints;
        *(uint16_t *)(at + 0x14) = (uint16_t)partJoints.size();
        *(uint16_t *)(at + 0x16) = (uint16_t)frames.size();
        uint8_t *p = at + 0x40;
        *(uint32_t *)(at + 0x20) = MeshBuilder::Address(p);
        memcpy(p, records.data(), 16 * records.size());
        p += 16 * records.size();
        *(uint32_t *)(at + 0x24) = MeshBuilder::Address(p);
        memcpy(p, partJoints.data(), 2 * partJoints.size());
        p += (2 * partJoints.size() + 3) & ~3u;
        *(uint32_t *)(at + 0x28) = MeshBuilder::Address(p);
        for (const auto &frame : frames) {
            memcpy(p, frame.data(), 2 * frame.size());
            p += 2 * frame.size();
        }
        if (end) {
            *end = (uint8_t *)(((uintptr_t)p + 3) & ~(uintptr_t)3);
        }
        return at;
    }
};

#endif
