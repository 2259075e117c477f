// tessel3d's model executor: a batch's commands on the device, its
// textures from the texture cache, registered in the frame's first pass.
#include "batch.h"

float ModelTexelU(uint32_t, int u) { return TexelTableB[0][u]; }
float ModelTexelV(uint32_t, int v) { return TexelTableB[0][v]; }

// --- Draw runs ------------------------------------------------------------------------------
enum { BATCH_RUN_INDICES = 12288, VERTEX_BYTES = 32, MAX_RUN_VERTICES = 65536 };
static WORD BatchRunIndices[BATCH_RUN_INDICES];

static bool IsDraw(const BatchCommand *c) { return c->code >= 0; }

// Draws the draws from `first` that share its state by one call, and
// answers the command after them.  Only colour commands, which draw nothing
// here, may stand between them; lines join lines and triangles triangles,
// of one vertex type, their vertices at or after the first draw's and
// within reach of the index list, which is written as the run grows.
static const BatchCommand *DrawRun(const BatchCommand *first, bool flat)
{
    D3DPRIMITIVETYPE firstType = (D3DPRIMITIVETYPE)first->code;
    const uint32_t base = (uint32_t)first->a2;
    const bool lines = JoinsAsLines(firstType);
    int draws = 0, indices = 0, vertices = 0;
    bool listsOnly = true;
    const BatchCommand *next = first;
    for (const BatchCommand *c = first; draws == 0 || JoinDraws; c++) {
        if (c->code == BATCH_COLOUR) {
            continue;
        }
        D3DPRIMITIVETYPE type = (D3DPRIMITIVETYPE)c->code;
        uint32_t at = ((uint32_t)c->a2 - base) / VERTEX_BYTES;
        int count = c->a3, more = RunIndexCount(type, count);
        bool fits = indices + more <= BATCH_RUN_INDICES;
        if (draws > 0 && (!IsDraw(c) || JoinsAsLines(type) != lines || c->a1 != first->a1 ||
                          (uint32_t)c->a2 < base || at + (uint32_t)count > MAX_RUN_VERTICES || !fits)) {
            break;
        }
        if (fits) {
            WriteRunIndices(type, (int)at, count, flat, BatchRunIndices + indices);
        }
        listsOnly = listsOnly && IsListType(type) && (int)at == vertices;
        indices += more;
        vertices = (int)at + count > vertices ? (int)at + count : vertices;
        draws++;
        next = c + 1;
    }
    D3DVERTEXTYPE vertexType = (D3DVERTEXTYPE)first->a1;
    void *data = (void *)(uintptr_t)base;
    if (draws == 1) {
        DeviceDraw(firstType, vertexType, data, first->a3);
    } else if (listsOnly) {
        DeviceDraw(lines ? D3DPT_LINELIST : D3DPT_TRIANGLELIST, vertexType, data, vertices);
    } else {
        DeviceDrawIndexed(lines ? D3DPT_LINELIST : D3DPT_TRIANGLELIST, vertexType, data, vertices, BatchRunIndices,
                          indices);
    }
    return next;
}

void ExecuteBatch(uint32_t address)
{
    const DeviceBatch *batch = BatchAt(address);
    if (!batch || !GraphicsDevice) {
        return;
    }
    EndDrawRun();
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
    const BatchCommand *c = batch->commands;
    bool flat = true;  // the builder sets the shading before the first draw
    while (c->code != BATCH_END) {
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
            flat = c->a1 == SHADE_FLAT;
            break;
        default:
            c = DrawRun(c, flat);
            continue;
        }
        c++;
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
