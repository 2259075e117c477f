// Running model batches from the deferred 3D packets: each model is
// compiled on first use and its batch handed to the build's executor
// (ExecuteBatch).
#include "batch.h"

// --- Compiling on first use ------------------------------------------------------------
uint32_t CompiledObject(uint8_t *object)
{
    const TmdObjectHeader *header = (const TmdObjectHeader *)(uintptr_t)((const DisplayObject *)object)->header;
    if (header->vertexCount != 0xFFFFFFFF) {
        BuildTMDObj4((DisplayObject *)object);
    }
    return header->vertexTable;
}

uint32_t CompiledGroup(uint32_t group, uint32_t vertices, uint32_t type)
{
    uint32_t *header = (uint32_t *)(uintptr_t)group;
    if ((int32_t)*header >= 0) {
        BuildPrimitiveGp(header, vertices, (int32_t)(type & 0xFFFF));
    }
    return (int32_t)*header < 0 ? *header & ~COMPILED_BIT : 0;
}

void RunDisplayObject(uint8_t *object)
{
    ExecuteBatch(CompiledObject(object));
}

void RunPrimitiveGroup(uint32_t group, uint32_t vertices, uint32_t type)
{
    uint32_t batch = CompiledGroup(group, vertices, type);
    if (batch) {
        ExecuteBatch(batch);
    }
}

void RunGroupObject(uint8_t *object)
{
    ForEachGroup(object, [](uint32_t batch) {
        if (batch) {
            ExecuteBatch(batch);
        }
    });
}
