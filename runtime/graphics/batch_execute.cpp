// tessel3d's model executor: a batch's commands on the device, its
// textures from the texture cache, registered in the frame's first pass.
#include "batch.h"

float ModelTexelU(uint32_t, int u) { return TexelTableB[0][u]; }
float ModelTexelV(uint32_t, int v) { return TexelTableB[0][v]; }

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
