// Running model batches from the deferred 3D packets: compiling on first
// use, registering their textures with the frame, executing their commands.
#include "batch.h"

void ExecuteBatch(uint32_t address)
{
    const DeviceBatch *batch = BatchAt(address);
    if (!batch || !GraphicsDevice) {
        return;
    }
    // A batch starts untextured and opaque, whatever the packets before it
    // left on the device.
    if (Selection.page != -1) {
        GraphicsDevice->SetTexture(nullptr);
    }
    ResetBlend(1);
    // A model batch leaves its back faces (counter-clockwise on the screen)
    // to the device; console primitives come in either winding and are
    // never culled, so culling is off again after the batch.
    GraphicsDevice->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_CCW);
    for (const BatchCommand *c = batch->commands; c->code != BATCH_END; c++) {
        switch (c->code) {
        case BATCH_TEXTURE_OFF:
            GraphicsDevice->SetTexture(nullptr);
            break;
        case BATCH_TEXTURE:
            SelectTexture((uint32_t)c->a1, (uint32_t)c->a3, 0, 0);
            break;
        case BATCH_COLOUR:
            break;
        case BATCH_SHADING:
            GraphicsDevice->SetShadeMode((DWORD)c->a1);
            break;
        default:
            GraphicsDevice->DrawPrimitive((D3DPRIMITIVETYPE)c->code, (D3DVERTEXTYPE)c->a1,
                                          (void *)(uintptr_t)(uint32_t)c->a2, (DWORD)c->a3, 0);
            break;
        }
    }
    GraphicsDevice->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
    // The renderers' remembered texture and shade mode no longer hold.
    ForgetSelection();
    ModeState = MODE_UNSET;
}

// --- Compiling on first use ------------------------------------------------------------
// The display object's TMD header, compiled; answers its batch.
static uint32_t CompiledObject(uint8_t *object)
{
    const TmdObjectHeader *header = (const TmdObjectHeader *)(uintptr_t)((const DisplayObject *)object)->header;
    if (header->vertexCount != 0xFFFFFFFF) {
        BuildTMDObj4((DisplayObject *)object);
    }
    return header->vertexTable;
}

// The group, compiled when its type allows; answers its batch or 0.
static uint32_t CompiledGroup(uint32_t group, uint32_t vertices, uint32_t type)
{
    uint32_t *header = (uint32_t *)(uintptr_t)group;
    if ((int32_t)*header >= 0) {
        BuildPrimitiveGp(header, vertices, (int32_t)(type & 0xFFFF));
    }
    return (int32_t)*header < 0 ? *header & ~COMPILED_BIT : 0;
}

// Calls `visit` on the batch of every group of a group display object.
template <typename Visit> static void ForEachGroup(const uint8_t *object, Visit visit)
{
    const GroupDisplayObject *o = (const GroupDisplayObject *)object;
    const uint32_t *table = (const uint32_t *)(uintptr_t)o->groupTable;
    for (uint32_t i = 1; i <= table[0]; i++) {
        uint32_t group = o->base + table[i];
        uint32_t type = ((const uint8_t *)(uintptr_t)group)[2] & 15;
        visit(CompiledGroup(group, o->vertices, type));
    }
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

// --- The frame's textures ----------------------------------------------------------------
// A model texture is registered over its whole page, so that the texel
// rows its vertices were built with stay those of the cached texture.
static void RegisterBatchTextures(uint32_t address)
{
    const DeviceBatch *batch = BatchAt(address);
    if (!batch) {
        return;
    }
    for (const BatchCommand *c = batch->commands; c->code != BATCH_END; c++) {
        if (c->code == BATCH_TEXTURE) {
            RegisterTexture((uint32_t)c->a1, (uint32_t)c->a3, 0, 0, 255, 255, 0);
        }
    }
}

void PrepareDeferred(uint8_t *packet)
{
    const GroupDrawPacket *group = (const GroupDrawPacket *)packet;
    switch (CommandCode(packet)) {
    case CODE_MODEL:
    case CODE_MODEL2:
        RegisterBatchTextures(CompiledObject(packet + 8));
        break;
    case CODE_GROUP_OBJECT:
        ForEachGroup(packet + 8, RegisterBatchTextures);
        break;
    case CODE_GROUP:
        RegisterBatchTextures(CompiledGroup(group->item, group->vertices, group->type));
        break;
    case CODE_BATCH: {
        uint32_t word = group->item ? *(const uint32_t *)(uintptr_t)group->item : 0;
        if (word & COMPILED_BIT) {
            RegisterBatchTextures(word & ~COMPILED_BIT);
        }
        break;
    }
    default:
        break;
    }
}
