// Model batches: a model compiled once into device commands over model-space
// vertices, kept in the model data and run from the deferred 3D packets.
// Also the TMD primitive decoder that the reader and the builder share.
#ifndef RUNTIME_GRAPHICS_BATCH_H
#define RUNTIME_GRAPHICS_BATCH_H

#include "render.h"
#include "console/models.h"

// --- TMD primitives -------------------------------------------------------------
// The tables of one object: a compiled header keeps its first two words in
// its batch.
struct TmdTables {
    const ShortVector *vertices, *normals;
    uint32_t vertexCount, normalCount;
    const uint8_t *primitives;
    uint32_t primitiveCount;
};
void ReadObjectTables(const TmdObjectHeader *header, TmdTables *tables);

// Bytes a primitive of this kind occupies; 0 for a kind outside the format.
int TmdPrimitiveSize(uint32_t kind);
// Decodes one primitive into the record, copying what its kind carries.
// An index beyond its table copies zeros; the answer is then false.
bool DecodeTmdPrimitive(const uint8_t *primitive, const TmdTables &tables, TmdPrimitive *out);
// Makes an object the one ReadTMD reads (OpenTMD, and the builder too).
void SelectReadingObject(const TmdTables &tables);

// --- Batches ----------------------------------------------------------------------
enum BatchCode {
    BATCH_END = -1, BATCH_SHADING = -2, BATCH_COLOUR = -3, BATCH_TEXTURE = -4, BATCH_TEXTURE_OFF = -5,
    BATCH_LINES = D3DPT_LINELIST, BATCH_TRIANGLES = D3DPT_TRIANGLELIST,
    BATCH_STRIP = D3DPT_TRIANGLESTRIP, BATCH_FAN = D3DPT_TRIANGLEFAN,
};
enum { SHADE_FLAT = D3DSHADE_FLAT, SHADE_GOURAUD = D3DSHADE_GOURAUD };
enum { VERTEX_LIT = D3DVT_VERTEX, VERTEX_COLOURED = D3DVT_LVERTEX };

struct BatchCommand {
    int32_t code, a1, a2, a3;
};

// Words 0 and 1 keep what the batch replaced in the model data; the commands
// follow, ended by BATCH_END; the vertices lie after the command area.
struct DeviceBatch {
    uint32_t saved[2];
    BatchCommand commands[1];
};
static_assert(offsetof(DeviceBatch, commands) == 8, "commands from word 2");

inline DeviceBatch *BatchAt(uint32_t address) { return (DeviceBatch *)(uintptr_t)address; }
inline uint32_t AddressOf(const void *p) { return (uint32_t)(uintptr_t)p; }

// The builder: one batch at a time, with room for this many commands and
// vertices; or for n primitives (or a mesh of n vertices) whatever their
// states.
DeviceBatch *BeginBatch(int commands, int vertices);
DeviceBatch *BeginBatch(int n);
// Leaves the renderers' drawing state unknown: building moved it.
void EndBatch();
void WriteCommand(int32_t code, int32_t a1, int32_t a2, int32_t count);
// State before a primitive's vertices, as the converters bring it in line.
void UseColour(const TmdRgb &colour);                // lit untextured kinds
void UseNoTexture(int32_t page);                     // -1 lit, -2 unlit
void UseTexture(uint32_t page, uint32_t clut);
void UseShading(bool gouraud);
void SetBuildMode(int mode);
int BuildMode();
// Vertices at the write position; u, v are texel numbers of the page (none:
// 0, 0), a missing normal is (0, 0, 0).
void WriteLitVertex(const ShortVector &position, const ShortVector *normal, const ConsoleUV *uv);
void WriteColouredVertex(const ShortVector &position, uint32_t colour, const ConsoleUV *uv);
// A draw of `count` vertices just written (joined to the last one where allowed).
void WriteDraw(int32_t code, int32_t vertexType, int count);
inline uint32_t BatchColour(uint8_t r, uint8_t g, uint8_t b)
{
    // Opaque: the device multiplies texel alpha by vertex alpha.
    return 0xFF000000u | (uint32_t)r << 16 | (uint32_t)g << 8 | b;
}

// Converts one decoded primitive of a kind 0x20-0x50 into the batch.
void ConvertPrimitive(uint32_t kind, const TmdPrimitive &primitive);

// The texture position of texel u (v) of a model texture of `page`, one
// body per build: tessel3d's model textures cover their whole page, so its
// rows are those of a 256-texel texture at texel 0; consolrt's page
// textures are as large as the image loaded into the page.
float ModelTexelU(uint32_t page, int u);
float ModelTexelV(uint32_t page, int v);

// --- Running ------------------------------------------------------------------------
// The display object's TMD header, compiled; answers its batch.
uint32_t CompiledObject(uint8_t *object);
// The group, compiled when its type allows; answers its batch or 0.
uint32_t CompiledGroup(uint32_t group, uint32_t vertices, uint32_t type);
// Calls `visit` on the batch of every group of a group display object.
template <typename Visit> void ForEachGroup(const uint8_t *object, Visit visit)
{
    const GroupDisplayObject *o = (const GroupDisplayObject *)object;
    const uint32_t *table = (const uint32_t *)(uintptr_t)o->groupTable;
    for (uint32_t i = 1; i <= table[0]; i++) {
        uint32_t group = o->base + table[i];
        uint32_t type = ((const uint8_t *)(uintptr_t)group)[2] & 15;
        visit(CompiledGroup(group, o->vertices, type));
    }
}
// The build's model executor: runs a batch's commands on the device.
void ExecuteBatch(uint32_t batch);
void RunDisplayObject(uint8_t *object);
void RunGroupObject(uint8_t *object);
void RunPrimitiveGroup(uint32_t group, uint32_t vertices, uint32_t type);
// Pass 1 of a frame: compiles what a deferred packet draws and registers
// the textures its batches select.
void PrepareDeferred(uint8_t *packet);

// --- Frames, view and lights ---------------------------------------------------------
extern GeomMatrix WorldScreenMatrix;   // set by GsSetRefView2

// GsSetAmbient's device colour of 4.12 components (4096 = 1.0): each held
// to 0..4095 so that it stays in its byte, then shifted down to 8 bits.
inline uint32_t AmbientColour(int32_t r, int32_t g, int32_t b)
{
    auto clamp = [](int32_t c) { return c < 0 ? 0 : c > 4095 ? 4095 : c; };
    return (uint32_t)(clamp(r) & ~15) << 12 | (uint32_t)(clamp(g) & ~15) << 4 | (uint32_t)(clamp(b) >> 4);
}

// --- Deferred packets -----------------------------------------------------------------
// A packet carrying the GeomRotTrans snapshot and the matrix stamp, linked
// at the head of an ordering-table entry; null when the packet area is full.
GroupDrawPacket *SortGroupPacket(uint8_t code, uint32_t item, uint32_t vertices, uint32_t type, uint32_t *entry);

#endif
