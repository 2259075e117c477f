// The mesh entries: a triangle strip or fan compiled once into a batch kept
// in the mesh record, and a batch packet linked into the ordering table at
// every call.
#include "batch.h"

enum MeshColours { MESH_NORMALS, MESH_COLOURS, MESH_GREY };

struct MeshKind {
    bool fan;
    int mode;               // the drawing mode the entry leaves
    bool gouraud;
    MeshColours colours;
    int packetBytes;        // texture packets: PolyFT3, PolyGT3, or 0 for none
};

// Where a texture packet keeps its page, colour table and corners.
struct TexturePacket {
    const uint8_t *at;
    int cornerStride;
    uint16_t Page() const { return *(const uint16_t *)(at + 14 + cornerStride); }
    uint16_t Clut() const { return *(const uint16_t *)(at + 14); }
    const ConsoleUV *Corner(int corner) const { return (const ConsoleUV *)(at + 12 + cornerStride * corner); }
};

struct MeshBuild {
    const MeshKind *kind;
    const MeshRecord *mesh;
    const uint8_t *packets;
    int count;      // vertices drawn by the open run
};

static TexturePacket PacketOf(const MeshBuild &b, int triangle)
{
    int stride = b.kind->packetBytes == sizeof(PolyGT3) ? 12 : 8;
    return TexturePacket{b.packets + b.kind->packetBytes * triangle, stride};
}

static const TmdRgb &ColourOf(const MeshBuild &b, int vertex)
{
    return ((const TmdRgb *)(uintptr_t)b.mesh->colours)[vertex];
}

// Vertex `vertex` with the corner `corner` of triangle `triangle`'s packet.
static void WriteMeshVertex(MeshBuild &b, int vertex, int triangle, int corner)
{
    const ShortVector &position = ((const ShortVector *)(uintptr_t)b.mesh->vertices)[vertex];
    const ConsoleUV *uv = b.kind->packetBytes ? PacketOf(b, triangle).Corner(corner) : nullptr;
    switch (b.kind->colours) {
    case MESH_NORMALS:
        WriteLitVertex(position, &((const ShortVector *)(uintptr_t)b.mesh->normals)[vertex], uv);
        break;
    case MESH_COLOURS: {
        const TmdRgb &c = ColourOf(b, vertex);
        WriteColouredVertex(position, BatchColour(c.r, c.g, c.b), uv);
        break;
    }
    default:
        WriteColouredVertex(position, BatchColour(0x80, 0x80, 0x80), uv);
        break;
    }
    b.count++;
}

// The state of triangle t (completed by vertex t + 2): its texture packet,
// or for lit untextured meshes its colour (colour 0 for the first).
static bool StateDiffers(const MeshBuild &b, int t)
{
    if (b.kind->packetBytes) {
        TexturePacket now = PacketOf(b, t), before = PacketOf(b, t - 1);
        return now.Page() != before.Page() || now.Clut() != before.Clut();
    }
    if (b.kind->colours == MESH_NORMALS) {
        const TmdRgb &now = ColourOf(b, t + 2), &before = ColourOf(b, t == 1 ? 0 : t + 1);
        return now.r != before.r || now.g != before.g || now.b != before.b;
    }
    return false;
}

static void UseMeshState(const MeshBuild &b, int t)
{
    if (b.kind->packetBytes) {
        TexturePacket packet = PacketOf(b, t);
        UseTexture(packet.Page(), packet.Clut());
    } else if (b.kind->colours == MESH_NORMALS) {
        UseColour(ColourOf(b, t == 0 ? 0 : t + 2));
        UseNoTexture(-1);
    } else {
        UseNoTexture(-2);
    }
    UseShading(b.kind->gouraud);
    SetBuildMode(b.kind->mode);
}

// A run of triangles from triangle t on.  Its first two vertices are those
// triangle t shares with the one before; a strip run that starts at an odd
// triangle repeats its first vertex, so that every triangle keeps the
// winding it had in the whole strip.
static void OpenRun(MeshBuild &b, int t)
{
    b.count = 0;
    if (b.kind->fan) {
        WriteMeshVertex(b, 0, t, 0);
        WriteMeshVertex(b, t + 1, t, 1);
    } else if (t % 2 == 0) {
        WriteMeshVertex(b, t, t, 2);
        WriteMeshVertex(b, t + 1, t, 1);
    } else {
        WriteMeshVertex(b, t, t, 0);
        WriteMeshVertex(b, t, t, 0);
        WriteMeshVertex(b, t + 1, t, 1);
    }
}

static void CloseRun(const MeshBuild &b)
{
    WriteDraw(b.kind->fan ? BATCH_FAN : BATCH_STRIP,
              b.kind->colours == MESH_NORMALS ? VERTEX_LIT : VERTEX_COLOURED, b.count);
}

static void CompileMesh(MeshRecord *mesh, const uint8_t *packets, const MeshKind &kind)
{
    int n = (int32_t)mesh->count;
    DeviceBatch *batch = BeginBatch(n);
    batch->saved[0] = mesh->vertices;
    MeshBuild b = {&kind, mesh, packets, 0};
    // Fewer than three vertices make no triangle: the batch draws nothing.
    for (int t = 0; t + 2 < n; t++) {
        if (t == 0 || StateDiffers(b, t)) {
            if (t > 0) {
                CloseRun(b);
            }
            UseMeshState(b, t);
            OpenRun(b, t);
        }
        // Strips take corner 0 of the packets of even triangles, corner 2
        // of odd ones; fans always corner 2.
        WriteMeshVertex(b, t + 2, t, kind.fan || t % 2 ? 2 : 0);
    }
    if (n >= 3) {
        CloseRun(b);
    }
    mesh->vertices = AddressOf(batch) | COMPILED_BIT;
    EndBatch();
}

static void DrawMesh(MeshRecord *mesh, void *packets, uint32_t *entry, const MeshKind &kind)
{
    if ((int32_t)mesh->vertices > 0) {
        CompileMesh(mesh, (const uint8_t *)packets, kind);
    }
    SortGroupPacket(CODE_BATCH, AddressOf(mesh), AddressOf(packets), 0, entry);
}

#define MESH_ENTRY(name, fan, mode, gouraud, colours, packet)                                        \
    extern "C" void TESSEL_API name(MeshRecord *mesh, void *packets, uint32_t *entry, int32_t, int32_t, \
                                    int32_t)                                                         \
    {                                                                                                \
        static const MeshKind kind = {fan, mode, gouraud, colours, packet};                          \
        DrawMesh(mesh, packets, entry, kind);                                                        \
    }
#define MESH_FAMILY(prefix, fan)                                                             \
    MESH_ENTRY(prefix##F3, fan, 0, false, MESH_NORMALS, 0)                                  \
    MESH_ENTRY(prefix##G3, fan, 1, true, MESH_NORMALS, 0)                                   \
    MESH_ENTRY(prefix##FC3, fan, 0, false, MESH_COLOURS, 0)                                 \
    MESH_ENTRY(prefix##GC3, fan, 1, true, MESH_COLOURS, 0)                                  \
    MESH_ENTRY(prefix##FT3, fan, 2, false, MESH_NORMALS, sizeof(PolyFT3))                   \
    MESH_ENTRY(prefix##GT3, fan, 3, true, MESH_NORMALS, sizeof(PolyGT3))                    \
    MESH_ENTRY(prefix##FCT3, fan, 7, true, MESH_COLOURS, sizeof(PolyFT3))                   \
    MESH_ENTRY(prefix##GCT3, fan, 7, true, MESH_COLOURS, sizeof(PolyGT3))                   \
    MESH_ENTRY(prefix##T3, fan, 7, true, MESH_GREY, sizeof(PolyFT3))

MESH_FAMILY(RotMeshPrimS_, false)
MESH_FAMILY(RotMeshPrimR_, true)
