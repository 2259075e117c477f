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

// A model's textures cover their whole page, so the texel rows of every
// model texture are those of a 256-texel texture at texel 0.
extern const float *const ModelTexelsU;
extern const float *const ModelTexelsV;

// --- Running ------------------------------------------------------------------------
void ExecuteBatch(uint32_t batch);
void RunDisplayObject(uint8_t *object);
void RunGroupObject(uint8_t *object);
void RunPrimitiveGroup(uint32_t group, uint32_t vertices, uint32_t type);
// Pass 1 of a frame: compiles what a deferred packet draws and registers
// the textures its batches select.
void PrepareDeferred(uint8_t *packet);

// --- Frames and view -------------------------------------------------------------------
extern GeomMatrix WorldScreenMatrix;   // set by GsSetRefView2

// --- Deferred packets -----------------------------------------------------------------
// A packet carrying the GeomRotTrans snapshot and the matrix stamp, linked
// at the head of an ordering-table entry; null when the packet area is full.
GroupDrawPacket *SortGroupPacket(uint8_t code, uint32_t item, uint32_t vertices, uint32_t type, uint32_t *entry);

#endif
