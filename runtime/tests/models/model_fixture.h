// Model data written by the tests from the format's tables, and the
// recording device's view of what a batch drew.
#ifndef MODEL_FIXTURE_H
#define MODEL_FIXTURE_H

#include "../frame/fixture.h"
#include "batch.h"
#include "geometry_internal.h"
#include <string.h>
#include <vector>

// One TMD primitive: its header (mode at byte 3) and fields by byte offset.
struct Prim {
    std::vector<uint8_t> bytes;
    Prim(uint8_t mode, int size) : bytes(size, 0) { bytes[3] = mode; }
    Prim &H(int at, uint16_t value) { memcpy(&bytes[at], &value, 2); return *this; }
    Prim &Rgb(int at, uint8_t r, uint8_t g, uint8_t b) { bytes[at] = r, bytes[at + 1] = g, bytes[at + 2] = b; return *this; }
    Prim &UV(int at, uint8_t u, uint8_t v) { bytes[at] = u, bytes[at + 1] = v; return *this; }
};

struct TmdObjectData {
    std::vector<ShortVector> vertices, normals;
    std::vector<Prim> primitives;
};

// A TMD file with flags 0: table fields as offsets from the object table.
inline std::vector<uint32_t> WriteTmd(const std::vector<TmdObjectData> &objects)
{
    std::vector<uint8_t> data;
    auto append = [&](const void *p, size_t n) { data.insert(data.end(), (const uint8_t *)p, (const uint8_t *)p + n); };
    size_t tableBytes = 28 * objects.size();
    std::vector<uint32_t> headers;
    for (const TmdObjectData &o : objects) {
        uint32_t vertices = (uint32_t)(tableBytes + data.size());
        append(o.vertices.data(), 8 * o.vertices.size());
        uint32_t normals = (uint32_t)(tableBytes + data.size());
        append(o.normals.data(), 8 * o.normals.size());
        uint32_t primitives = (uint32_t)(tableBytes + data.size());
        for (const Prim &p : o.primitives) {
            append(p.bytes.data(), p.bytes.size());
        }
        headers.insert(headers.end(), {vertices, (uint32_t)o.vertices.size(), normals, (uint32_t)o.normals.size(),
                                       primitives, (uint32_t)o.primitives.size(), 0});
    }
    std::vector<uint32_t> file = {TMD_ID, 0, (uint32_t)objects.size()};
    file.insert(file.end(), headers.begin(), headers.end());
    data.resize((data.size() + 3) & ~3u);
    size_t at = file.size();
    file.resize(at + data.size() / 4);
    memcpy(&file[at], data.data(), data.size());
    return file;
}

inline TmdObjectHeader *ObjectOf(std::vector<uint32_t> &file, int n)
{
    return (TmdObjectHeader *)&file[3 + 7 * n];
}

// The words at an address that a table field or tag holds.
inline uint32_t *At(uint32_t address) { return (uint32_t *)(uintptr_t)address; }

inline bool SameVector(const ShortVector &a, const ShortVector &b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

class WithModels : public WithFrame {
protected:
    void SetUp() override
    {
        WithFrame::SetUp();
        GeomRotTrans = GeomMatrix{{{4096, 0, 0}, {0, 4096, 0}, {0, 0, 4096}}, 0, {0, 0, 0}};
    }
    // The commands of a batch, without their end word.
    static std::vector<BatchCommand> Commands(uint32_t batch)
    {
        std::vector<BatchCommand> commands;
        for (const BatchCommand *c = BatchAt(batch)->commands; c->code != BATCH_END; c++) {
            commands.push_back(*c);
        }
        return commands;
    }
    // The codes and first arguments of the commands, draws with their counts.
    static std::vector<std::vector<int32_t>> Outline(uint32_t batch)
    {
        std::vector<std::vector<int32_t>> outline;
        for (const BatchCommand &c : Commands(batch)) {
            if (c.code >= 0) {
                outline.push_back({c.code, c.a1, c.a3});
            } else if (c.code == BATCH_COLOUR || c.code == BATCH_TEXTURE) {
                outline.push_back({c.code, c.a1, c.a2, c.a3});
            } else {
                outline.push_back({c.code, c.a1});
            }
        }
        return outline;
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
    std::vector<D3DVERTEX> LitVertices(size_t draw) const { return device.Vertices(*Draws().at(draw)); }
    std::vector<D3DLVERTEX> ColouredVertices(size_t draw) const { return device.LVertices(*Draws().at(draw)); }
};

inline uint32_t Opaque(uint32_t rgb) { return 0xFF000000u | rgb; }
// Texture u, v of a texel of a model texture (a whole 256-texel page).
inline float ModelTexel(int texel) { return (texel + 0.5f) / 256.0f; }

#endif
