// Model data written by the tests from the format's tables, and the
// recording device's view of what a batch drew.
#ifndef MODEL_FIXTURE_H
#define MODEL_FIXTURE_H

#include "../frame/fixture.h"
#include "batch.h"
#include "geometry_internal.h"
#include "tmd_writer.h"
#include <string.h>
#include <vector>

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
    std::vector<D3DVERTEX> LitVertices(size_t draw) const { return device.Vertices(*Draws().at(draw)); }
    std::vector<D3DLVERTEX> ColouredVertices(size_t draw) const { return device.LVertices(*Draws().at(draw)); }
};

inline uint32_t Opaque(uint32_t rgb) { return 0xFF000000u | rgb; }
// Texture u, v of a texel of a model texture (a whole 256-texel page).
inline float ModelTexel(int texel) { return (texel + 0.5f) / 256.0f; }

#endif
