// Collision meshes in their loaded form for the field tests: faces given as
// corners in object units (y up), laid out as the archive's collision
// model (planes, faces, vertex-to-face lists) with addresses in place.
#ifndef GAME_TESTING_COLLISION_MESH_H
#define GAME_TESTING_COLLISION_MESH_H

#include "field/collision.h"
#include <string.h>
#include <vector>

struct CollisionMeshBuilder {
    struct Corner {
        int x, y, z;
    };
    struct Face {
        std::vector<Corner> corners;  // perimeter order; counter-clockwise from above for floors
        uint16_t flags;
        uint8_t layer, variant;
    };
    std::vector<Face> faces;

    int Add(std::vector<Corner> corners, uint16_t flags = 0, uint8_t layer = 0, uint8_t variant = 0)
    {
        faces.push_back({corners, flags, layer, variant});
        return (int)faces.size() - 1;
    }
    // A level floor x0..x1, z0..z1 at height y.
    int Floor(int x0, int z0, int x1, int z1, int y, uint16_t flags = 0, uint8_t layer = 0, uint8_t variant = 0)
    {
        return Add({{x0, y, z0}, {x1, y, z0}, {x1, y, z1}, {x0, y, z1}}, flags, layer, variant);
    }
    // A level floor of square tiles, `columns` by `rows` of side `tile`, its
    // corner at (x0, z0), height y, every face with the flags given.
    void TiledFloor(int x0, int z0, int columns, int rows, int tile, int y, uint16_t flags = 0)
    {
        for (int x = 0; x < columns; x++) {
            for (int z = 0; z < rows; z++) {
                Floor(x0 + x * tile, z0 + z * tile, x0 + (x + 1) * tile, z0 + (z + 1) * tile, y, flags);
            }
        }
    }
    // The riser from the edge (x0..x1, z) at height low to the same edge at high.
    int Riser(int x0, int x1, int z, int low, int high)
    {
        return Add({{x0, low, z}, {x1, low, z}, {x1, high, z}, {x0, high, z}});
    }

    // Lays the mesh out in memory (kept by the builder) and returns it.
    ModelHeader *Build()
    {
        std::vector<ShortVector> vertices;
        std::vector<std::vector<int>> indexes;
        for (const Face &f : faces) {
            std::vector<int> own;
            for (const Corner &c : f.corners) {
                ShortVector v = {(int16_t)c.x, (int16_t)-c.y, (int16_t)c.z, 0};
                int found = -1;
                for (size_t i = 0; i < vertices.size(); i++) {
                    if (vertices[i].x == v.x && vertices[i].y == v.y && vertices[i].z == v.z) found = (int)i;
                }
                if (found < 0) {
                    vertices.push_back(v);
                    found = (int)vertices.size() - 1;
                }
                own.push_back(found);
            }
            indexes.push_back(own);
        }
        size_t n = vertices.size();
        size_t size = 0x40 + n * 8 + faces.size() * 8 + faces.size() * 16 + n * 4 + n * (faces.size() + 1) * 2 + 16;
        memory.assign(size, 0);
        uint8_t *base = memory.data();
        ModelHeader *h = (ModelHeader *)base;
        h->tableCount = (uint16_t)n;
        h->faceCount = (uint16_t)faces.size();
        h->count08 = (uint16_t)((n + 2) / 3);
        memcpy(base + 0x40, vertices.data(), n * 8);
        ShortVector *planes = (ShortVector *)(base + 0x40 + n * 8);
        CollisionFace *records = (CollisionFace *)(planes + faces.size());
        uint32_t *table = (uint32_t *)(records + faces.size());
        int16_t *lists = (int16_t *)(table + n);
        for (size_t i = 0; i < faces.size(); i++) {
            const std::vector<int> &v = indexes[i];
            CollisionFace &r = records[i];
            for (size_t k = 0; k < v.size(); k++) r.vertex[k] = (uint16_t)v[k];
            r.plane = (uint16_t)i;
            r.flags = (uint16_t)(faces[i].flags | (v.size() == 4 ? FACE_QUAD : 0));
            r.layer = faces[i].layer;
            r.variant = faces[i].variant;
            const ShortVector &a = vertices[v[0]], &b = vertices[v[1]], &c = vertices[v[2]];
            int64_t ax = b.x - a.x, ay = b.y - a.y, az = b.z - a.z, bx = c.x - a.x, by = c.y - a.y, bz = c.z - a.z;
            int64_t nx = ay * bz - az * by, ny = az * bx - ax * bz, nz = ax * by - ay * bx;
            int64_t m = std::max(std::max(llabs(nx), llabs(ny)), llabs(nz)) / 4096 + 1;
            planes[i] = {(int16_t)(nx / m), (int16_t)(ny / m), (int16_t)(nz / m), 0};
        }
        for (size_t vi = 0; vi < n; vi++) {
            table[vi] = (uint32_t)(uintptr_t)lists;
            for (size_t i = 0; i < faces.size(); i++) {
                for (int k : indexes[i]) {
                    if (k == (int)vi) {
                        *lists++ = (int16_t)i;
                        break;
                    }
                }
            }
            *lists++ = -1;
        }
        h->array24 = (uint32_t)(uintptr_t)planes;
        h->faces = (uint32_t)(uintptr_t)records;
        h->table = (uint32_t)(uintptr_t)table;
        return h;
    }

    std::vector<uint8_t> memory;
};

#endif
