// The TMD model format: mapping a file's offsets to addresses, selecting an
// object and decoding its primitives one by one.
#include "batch.h"
#include <string.h>

// Where each kind keeps its fields, as byte offsets from the primitive's
// header.  Colours follow each other; normals and points are indices into
// the object's tables, `stride` bytes apart.
struct TmdLayout {
    uint8_t kind, size;
    uint8_t colours, colourAt;
    uint8_t points, pointAt, pointStride;
    uint8_t normals, normalAt, normalStride;
    uint8_t corners, cornerAt;   // U, V pairs 4 bytes apart
    uint8_t pageAt, clutAt;      // 0: none
    uint8_t flags;
};

enum {
    FLAT_NORMAL = 1,   // 0x20, 0x28: a signed normal index; only the normal itself is kept
    SPRITE_SIZE = 2,   // width and height at 12 and 14 go to normal indices 0 and 1
};

static const TmdLayout Layouts[] = {
    //  kind  size  col@   pts@ stride  nrm@ stride  uv@   page clut flags
    {0x20, 16, 1, 4, 3, 10, 2, 1, 8, 0, 0, 0, 0, 0, FLAT_NORMAL},
    {0x21, 16, 1, 4, 3, 8, 2, 0, 0, 0, 0, 0, 0, 0, 0},
    {0x24, 24, 0, 0, 3, 18, 2, 1, 16, 0, 3, 4, 10, 6, 0},
    {0x25, 28, 1, 16, 3, 20, 2, 0, 0, 0, 3, 4, 10, 6, 0},
    {0x28, 20, 1, 4, 4, 10, 2, 1, 8, 0, 0, 0, 0, 0, FLAT_NORMAL},
    {0x29, 16, 1, 4, 4, 8, 2, 0, 0, 0, 0, 0, 0, 0, 0},
    {0x2C, 32, 0, 0, 4, 22, 2, 1, 20, 0, 4, 4, 10, 6, 0},
    {0x2D, 32, 1, 20, 4, 24, 2, 0, 0, 0, 4, 4, 10, 6, 0},
    {0x30, 20, 1, 4, 3, 10, 4, 3, 8, 4, 0, 0, 0, 0, 0},
    {0x31, 24, 3, 4, 3, 16, 2, 0, 0, 0, 0, 0, 0, 0, 0},
    {0x34, 28, 0, 0, 3, 18, 4, 3, 16, 4, 3, 4, 10, 6, 0},
    {0x35, 36, 3, 16, 3, 28, 2, 0, 0, 0, 3, 4, 10, 6, 0},
    {0x38, 24, 1, 4, 4, 10, 4, 4, 8, 4, 0, 0, 0, 0, 0},
    {0x39, 28, 4, 4, 4, 20, 2, 0, 0, 0, 0, 0, 0, 0, 0},
    {0x3C, 36, 0, 0, 4, 22, 4, 4, 20, 4, 4, 4, 10, 6, 0},
    {0x3D, 44, 4, 20, 4, 36, 2, 0, 0, 0, 4, 4, 10, 6, 0},
    {0x40, 12, 1, 4, 2, 8, 2, 0, 0, 0, 0, 0, 0, 0, 0},
    {0x50, 16, 2, 4, 2, 12, 2, 0, 0, 0, 0, 0, 0, 0, 0},
    {0x64, 16, 0, 0, 1, 4, 2, 0, 0, 0, 1, 8, 6, 10, SPRITE_SIZE},
    {0x6C, 12, 0, 0, 1, 4, 2, 0, 0, 0, 1, 8, 6, 10, 0},
    {0x74, 12, 0, 0, 1, 4, 2, 0, 0, 0, 1, 8, 6, 10, 0},
    {0x7C, 12, 0, 0, 1, 4, 2, 0, 0, 0, 1, 8, 6, 10, 0},
};

static const TmdLayout *LayoutOf(uint32_t kind)
{
    static const TmdLayout *byKind[256];
    static bool filled;
    if (!filled) {
        for (const TmdLayout &layout : Layouts) {
            byKind[layout.kind] = &layout;
        }
        filled = true;
    }
    return byKind[kind & 0xFF];
}

int TmdPrimitiveSize(uint32_t kind)
{
    const TmdLayout *layout = LayoutOf(kind);
    return layout ? layout->size : 0;
}

void ReadObjectTables(const TmdObjectHeader *header, TmdTables *tables)
{
    uint32_t vertices = header->vertexTable, count = header->vertexCount;
    if (count == 0xFFFFFFFF) {
        // Compiled: the batch keeps the header's first two words.
        const DeviceBatch *batch = BatchAt(vertices);
        vertices = batch->saved[0];
        count = batch->saved[1];
    }
    tables->vertices = (const ShortVector *)(uintptr_t)vertices;
    tables->vertexCount = count;
    tables->normals = (const ShortVector *)(uintptr_t)header->normalTable;
    tables->normalCount = header->normalCount;
    tables->primitives = (const uint8_t *)(uintptr_t)header->primitiveList;
    tables->primitiveCount = header->primitiveCount;
}

static inline uint16_t Half(const uint8_t *p, int at) { return *(const uint16_t *)(p + at); }

// Copies table entry `index` when the table has it, zeros otherwise.
static bool CopyEntry(const ShortVector *table, uint32_t count, int32_t index, ShortVector *out)
{
    if (index < 0 || (uint32_t)index >= count) {
        *out = ShortVector{0, 0, 0, 0};
        return false;
    }
    *out = table[index];
    return true;
}

bool DecodeTmdPrimitive(const uint8_t *primitive, const TmdTables &tables, TmdPrimitive *out)
{
    const uint8_t *body = primitive;  // offsets count from the header
    out->id = primitive[3];
    out->vertexTable = AddressOf(tables.vertices);
    out->normalTable = AddressOf(tables.normals);
    const TmdLayout *layout = LayoutOf(TMD_KIND(primitive[3]));
    if (!layout) {
        return false;
    }
    bool inside = true;
    for (int i = 0; i < layout->colours; i++) {
        memcpy(&out->colour[i], body + layout->colourAt + 4 * i, 3);
    }
    for (int i = 0; i < layout->corners; i++) {
        out->uv[i] = *(const ConsoleUV *)(body + layout->cornerAt + 4 * i);
    }
    if (layout->pageAt) {
        out->page = Half(body, layout->pageAt);
        out->clut = Half(body, layout->clutAt);
    }
    for (int i = 0; i < layout->points; i++) {
        uint16_t index = Half(body, layout->pointAt + layout->pointStride * i);
        out->vertexIndex[i] = index;
        inside &= CopyEntry(tables.vertices, tables.vertexCount, index, &out->position[i]);
    }
    if (layout->flags & FLAT_NORMAL) {
        // The index is signed here, and the record keeps its own index field.
        int16_t index = (int16_t)Half(body, layout->normalAt);
        inside &= CopyEntry(tables.normals, tables.normalCount, index, &out->normal[0]);
    } else {
        for (int i = 0; i < layout->normals; i++) {
            uint16_t index = Half(body, layout->normalAt + layout->normalStride * i);
            out->normalIndex[i] = index;
            inside &= CopyEntry(tables.normals, tables.normalCount, index, &out->normal[i]);
        }
    }
    if (layout->flags & SPRITE_SIZE) {
        out->normalIndex[0] = Half(body, 12);
        out->normalIndex[1] = Half(body, 14);
    }
    return inside;
}

// --- Entries ---------------------------------------------------------------------------
// The reading state: the object OpenTMD selected and the next primitive.
static TmdTables Reading;
static const uint8_t *NextPrimitive;
static uint32_t NextIndex;

// The builder opens objects through the same state, so compiling one
// between OpenTMD and the last ReadTMD ends the reading of the first.
void SelectReadingObject(const TmdTables &tables)
{
    Reading = tables;
    NextPrimitive = tables.primitives;
    NextIndex = 0;
}

extern "C" void TESSEL_API GsMapModelingData(uint32_t *flags)
{
    if (*flags == TMD_MAPPED) {
        return;
    }
    *flags = TMD_MAPPED;
    uint32_t count = flags[1];
    uint32_t base = AddressOf(flags + 2);
    TmdObjectHeader *objects = (TmdObjectHeader *)(flags + 2);
    for (uint32_t i = 0; i < count; i++) {
        objects[i].vertexTable += base;
        objects[i].normalTable += base;
        objects[i].primitiveList += base;
    }
}

extern "C" int32_t TESSEL_API OpenTMD(void *tmd, int32_t object)
{
    const TmdObjectHeader *header = (const TmdObjectHeader *)tmd;
    if (object >= 0) {
        TmdFile *file = (TmdFile *)tmd;
        // A number beyond the object count names no object.
        if (file->id != TMD_ID || (uint32_t)object >= file->objectCount) {
            return -1;
        }
        GsMapModelingData(&file->flags);
        header = &file->objects[object];
    }
    TmdTables tables;
    ReadObjectTables(header, &tables);
    SelectReadingObject(tables);
    return (int32_t)tables.primitiveCount;
}

extern "C" TmdPrimitive *TESSEL_API ReadTMD(TmdPrimitive *primitive)
{
    if (NextIndex >= Reading.primitiveCount) {
        return nullptr;
    }
    DecodeTmdPrimitive(NextPrimitive, Reading, primitive);
    // A kind outside the format has no size: the same primitive comes again.
    NextPrimitive += TmdPrimitiveSize(TMD_KIND(NextPrimitive[3]));
    NextIndex++;
    return primitive;
}
