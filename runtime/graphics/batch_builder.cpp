// The batch builder: TMD objects and primitive groups compiled into device
// commands over model-space vertices, grouped by drawing state.
#include "batch.h"
#include "tesskern/memory.h"
#include <string.h>

enum {
    VERTEX_BYTES = 32,
    // A primitive that opens a new state group writes at most four commands
    // (colour, texturing off, shading, draw); a mesh triangle no more.
    COMMANDS_PER_PRIMITIVE = 4,
    VERTICES_PER_PRIMITIVE = 4,
    MODE_LIT_TEXTURED = 2,
};
static_assert(sizeof(D3DVERTEX) == VERTEX_BYTES && sizeof(D3DLVERTEX) == VERTEX_BYTES, "vertex size");

// One batch under construction.  The drawing mode uses the renderers'
// numbering (bit 0 gouraud, bit 1 textured, bit 2 unlit, bit 3 nothing yet);
// the page -1 means texturing off for lit primitives, -2 for unlit ones.
struct BatchBuildState {
    DeviceBatch *batch;
    int command, commandRoom;
    uint8_t *vertex, *vertexEnd;
    int red, green, blue;
    int mode;
    int32_t page, clut;
};
static BatchBuildState Build;

DeviceBatch *BeginBatch(int commands, int vertices)
{
    commands = commands < 0 ? 0 : commands;
    vertices = vertices < 0 ? 0 : vertices;
    // The commands and their end word, then the vertices.
    size_t commandBytes = (offsetof(DeviceBatch, commands) + sizeof(BatchCommand) * (commands + 1) + 31) & ~31u;
    size_t vertexBytes = (size_t)VERTEX_BYTES * vertices;
    DeviceBatch *batch = (DeviceBatch *)Malloc(commandBytes + vertexBytes);
    batch->commands[0].code = BATCH_END;
    Build.batch = batch;
    Build.command = 0;
    Build.commandRoom = commands;
    Build.vertex = (uint8_t *)batch + commandBytes;
    Build.vertexEnd = Build.vertex + vertexBytes;
    Build.red = Build.green = Build.blue = 65535;
    Build.mode = MODE_UNSET;
    Build.page = Build.clut = -1;
    // What the renderers remember of the device no longer holds once a
    // batch has been built or run.
    ForgetSelection();
    ModeState = MODE_UNSET;
    return batch;
}

DeviceBatch *BeginBatch(int n)
{
    return BeginBatch(COMMANDS_PER_PRIMITIVE * n, VERTICES_PER_PRIMITIVE * n);
}

void EndBatch()
{
    ForgetSelection();
    ModeState = MODE_UNSET;
    Build.batch = nullptr;
}

static BatchCommand *LastCommand()
{
    return Build.command > 0 ? &Build.batch->commands[Build.command - 1] : nullptr;
}

static void AppendCommand(int32_t code, int32_t a1, int32_t a2, int32_t a3)
{
    if (Build.command >= Build.commandRoom) {
        return;  // cannot happen: the area is sized for the most the primitives write
    }
    Build.batch->commands[Build.command++] = BatchCommand{code, a1, a2, a3};
    Build.batch->commands[Build.command].code = BATCH_END;
}

void WriteCommand(int32_t code, int32_t a1, int32_t a2, int32_t count)
{
    const BatchCommand *last = LastCommand();
    // A state command equal to the last one changes nothing.
    if (last && last->code == code && last->a1 == a1 && last->a2 == a2 && last->a3 == count) {
        return;
    }
    AppendCommand(code, a1, a2, count);
}

void WriteDraw(int32_t code, int32_t vertexType, int count)
{
    if (count <= 0) {
        return;
    }
    uint32_t first = AddressOf(Build.vertex) - VERTEX_BYTES * count;
    BatchCommand *last = LastCommand();
    // Lists of the same vertex type right after each other draw as one.
    bool joins = (code == BATCH_TRIANGLES || code == BATCH_LINES) && last && last->code == code &&
                 last->a1 == vertexType && (uint32_t)last->a2 + VERTEX_BYTES * last->a3 == first;
    if (joins) {
        last->a3 += count;
    } else {
        AppendCommand(code, vertexType, (int32_t)first, count);
    }
}

void UseColour(const TmdRgb &colour)
{
    if (colour.r != Build.red || colour.g != Build.green || colour.b != Build.blue) {
        Build.red = colour.r, Build.green = colour.g, Build.blue = colour.b;
        WriteCommand(BATCH_COLOUR, colour.r, colour.g, colour.b);
    }
}

void UseNoTexture(int32_t page)
{
    if (Build.page != page) {
        WriteCommand(BATCH_TEXTURE_OFF, 0, 0, 0);
        Build.page = page;
    }
}

void UseTexture(uint32_t page, uint32_t clut)
{
    if ((int32_t)page != Build.page || (int32_t)clut != Build.clut) {
        Build.page = (int32_t)page;
        Build.clut = (int32_t)clut;
        WriteCommand(BATCH_TEXTURE, (int32_t)page, 0, (int32_t)clut);
    }
}

void UseShading(bool gouraud)
{
    if (gouraud ? !(Build.mode & 1) || (Build.mode & 8) : (Build.mode & 9) != 0) {
        WriteCommand(BATCH_SHADING, gouraud ? SHADE_GOURAUD : SHADE_FLAT, 0, 0);
    }
}

void SetBuildMode(int mode) { Build.mode = mode; }
int BuildMode() { return Build.mode; }

void WriteLitVertex(const ShortVector &position, const ShortVector *normal, const ConsoleUV *uv)
{
    if (Build.vertex >= Build.vertexEnd) {
        return;
    }
    D3DVERTEX *v = (D3DVERTEX *)Build.vertex;
    v->x = position.x, v->y = position.y, v->z = position.z;
    const float unit = 1.0f / 4096.0f;
    v->nx = normal ? normal->x * unit : 0.0f;
    v->ny = normal ? normal->y * unit : 0.0f;
    v->nz = normal ? normal->z * unit : 0.0f;
    v->tu = uv ? ModelTexelU(Build.page, uv->u) : 0.0f;
    v->tv = uv ? ModelTexelV(Build.page, uv->v) : 0.0f;
    Build.vertex += VERTEX_BYTES;
}

void WriteColouredVertex(const ShortVector &position, uint32_t colour, const ConsoleUV *uv)
{
    if (Build.vertex >= Build.vertexEnd) {
        return;
    }
    D3DLVERTEX *v = (D3DLVERTEX *)Build.vertex;
    v->x = position.x, v->y = position.y, v->z = position.z;
    v->dwReserved = 0;
    v->color = colour;
    v->specular = 0;
    v->tu = uv ? ModelTexelU(Build.page, uv->u) : 0.0f;
    v->tv = uv ? ModelTexelV(Build.page, uv->v) : 0.0f;
    Build.vertex += VERTEX_BYTES;
}

// --- Converting TMD primitives -----------------------------------------------------------
// Kind bits: 0x01 unlit, 0x04 textured, 0x08 quad, 0x10 gouraud; 0x40 and
// 0x50 are lines.
static bool IsBuilderKind(uint32_t kind)
{
    return kind >= 0x20 && kind <= 0x50 && TmdPrimitiveSize(kind) != 0;
}

static int ModeOfKind(uint32_t kind)
{
    return (kind & 0x10 ? 1 : 0) | (kind & 0x04 ? 2 : 0) | (kind & 0x01 ? 4 : 0);
}

void ConvertPrimitive(uint32_t kind, const TmdPrimitive &p)
{
    bool line = kind >= 0x40, unlit = (kind & 1) && !line, textured = (kind & 4) && !line;
    bool gouraud = (kind & 0x10) != 0, quad = (kind & 8) && !line;
    if (textured) {
        UseTexture(p.page, p.clut);
    } else if (unlit) {
        UseNoTexture(-2);
    } else {
        UseColour(p.colour[0]);
        UseNoTexture(-1);
    }
    UseShading(gouraud);
    SetBuildMode(ModeOfKind(kind));

    // Quads become fans P0 P1 P3 P2.
    static const int triangle[] = {0, 1, 2}, fan[] = {0, 1, 3, 2};
    const int *order = quad ? fan : triangle;
    int count = line ? 2 : quad ? 4 : 3;
    for (int k = 0; k < count; k++) {
        int i = order[k];
        const ConsoleUV *uv = textured ? &p.uv[i] : nullptr;
        if (unlit) {
            const TmdRgb &c = p.colour[gouraud ? i : 0];
            WriteColouredVertex(p.position[i], BatchColour(c.r, c.g, c.b), uv);
        } else {
            WriteLitVertex(p.position[i], line ? nullptr : &p.normal[gouraud ? i : 0], uv);
        }
    }
    WriteDraw(line ? BATCH_LINES : quad ? BATCH_FAN : BATCH_TRIANGLES, unlit ? VERTEX_COLOURED : VERTEX_LIT, count);
}

static int VerticesOfKind(uint32_t kind)
{
    return kind >= 0x40 ? 2 : kind & 8 ? 4 : 3;
}

// What grouping needs of a primitive; it is decoded again to be converted.
struct PendingPrimitive {
    const uint8_t *at;
    uint32_t kind;
    TmdRgb colour;
    uint16_t page, clut;
    bool done;
};

static bool SharesState(const PendingPrimitive &p, const PendingPrimitive &seed)
{
    int mode = ModeOfKind(p.kind);
    if (mode != ModeOfKind(seed.kind)) {
        return false;
    }
    if (mode & MODE_LIT_TEXTURED) {
        return p.page == seed.page && p.clut == seed.clut;
    }
    if (mode < 4) {
        return p.colour.r == seed.colour.r && p.colour.g == seed.colour.g && p.colour.b == seed.colour.b;
    }
    return true;
}

extern "C" void TESSEL_API BuildTMDObj4(DisplayObject *object)
{
    TmdObjectHeader *header = (TmdObjectHeader *)(uintptr_t)object->header;
    if (header->vertexCount == 0xFFFFFFFF) {
        return;  // already compiled
    }
    TmdTables tables;
    ReadObjectTables(header, &tables);
    SelectReadingObject(tables);
    int n = (int)tables.primitiveCount;
    if (n < 0) {
        n = 0;
    }

    // Walk the primitives once.  A kind outside the builder's table has no
    // size, so it and every primitive after it are skipped; so is a
    // primitive that names an index beyond its tables.
    PendingPrimitive *pending = (PendingPrimitive *)Malloc((sizeof(PendingPrimitive) + sizeof(int)) * n + 1);
    int *order = (int *)(pending + n);
    const uint8_t *at = tables.primitives;
    bool stopped = false;
    for (int i = 0; i < n; i++) {
        PendingPrimitive &p = pending[i];
        p.at = at;
        p.kind = stopped ? 0 : TMD_KIND(at[3]);
        stopped = stopped || !IsBuilderKind(p.kind);
        TmdPrimitive record = {};
        p.done = stopped || !DecodeTmdPrimitive(at, tables, &record);
        p.colour = record.colour[0];
        p.page = record.page;
        p.clut = record.clut;
        if (!stopped) {
            at += TmdPrimitiveSize(p.kind);
        }
    }
    // The groups: the first primitive not done and every later one that
    // shares its state, in turn.  Each group needs its state commands once.
    int count = 0, groups = 0, vertices = 0;
    for (int seed = 0; seed < n; seed++) {
        if (pending[seed].done) {
            continue;
        }
        groups++;
        for (int i = seed; i < n; i++) {
            PendingPrimitive &p = pending[i];
            if (!p.done && (i == seed || SharesState(p, pending[seed]))) {
                p.done = true;
                order[count++] = i;
                vertices += VerticesOfKind(p.kind);
            }
        }
    }

    DeviceBatch *batch = BeginBatch(count + 3 * groups, vertices);
    batch->saved[0] = header->vertexTable;
    batch->saved[1] = header->vertexCount;
    for (int k = 0; k < count; k++) {
        TmdPrimitive record;
        DecodeTmdPrimitive(pending[order[k]].at, tables, &record);
        ConvertPrimitive(pending[order[k]].kind, record);
    }
    header->vertexCount = 0xFFFFFFFF;
    header->vertexTable = AddressOf(batch);
    Free(pending);
    EndBatch();
}

extern "C" void TESSEL_API ReleaseTMDObj4(DisplayObject *object)
{
    TmdObjectHeader *header = (TmdObjectHeader *)(uintptr_t)object->header;
    if (header->vertexCount != 0xFFFFFFFF) {
        return;
    }
    DeviceBatch *batch = BatchAt(header->vertexTable);
    header->vertexTable = batch->saved[0];
    header->vertexCount = batch->saved[1];
    Free(batch);
}

// --- Primitive groups -----------------------------------------------------------------------
// Each group primitive is two copies of one console packet and its points:
// own vertices (types 0-7) or offsets into a shared table (types 8-15).
struct GroupLayout {
    uint8_t kind;          // the unlit TMD kind it is converted as
    uint8_t packetBytes;
    uint8_t points;
    uint8_t colourStride;  // 0: one colour
    uint8_t cornerStride;  // 0: untextured
};

static const GroupLayout GroupLayouts[8] = {
    {0x25, sizeof(PolyFT3), 3, 0, 8},  {0x2D, sizeof(PolyFT4), 4, 0, 8},
    {0x35, sizeof(PolyGT3), 3, 12, 12}, {0x3D, sizeof(PolyGT4), 4, 12, 12},
    {0x21, sizeof(PolyF3), 3, 0, 0},   {0x29, sizeof(PolyF4), 4, 0, 0},
    {0x31, sizeof(PolyG3), 3, 8, 0},   {0x39, sizeof(PolyG4), 4, 8, 0},
};

static int GroupPrimitiveBytes(const GroupLayout &layout, bool shared)
{
    return 2 * layout.packetBytes + layout.points * (shared ? 4 : 8);
}

// A group primitive as the unlit TMD primitive it stands for.
static void ReadGroupPrimitive(const uint8_t *at, const GroupLayout &layout, const ShortVector *shared,
                               TmdPrimitive *out)
{
    const uint8_t *packet = at;
    for (int i = 0; i < layout.points; i++) {
        const uint8_t *c = packet + 4 + layout.colourStride * i;
        out->colour[i] = TmdRgb{c[0], c[1], c[2], 0};
        if (layout.cornerStride) {
            out->uv[i] = *(const ConsoleUV *)(packet + 12 + layout.cornerStride * i);
        }
        const uint8_t *point = at + 2 * layout.packetBytes;
        if (shared) {
            int32_t offset = *(const int32_t *)(point + 4 * i);
            out->position[i] = shared[(int16_t)(offset & 0xFFFF) >> 3];
        } else {
            out->position[i] = *(const ShortVector *)(point + 8 * i);
        }
    }
    if (layout.cornerStride) {
        out->clut = *(const uint16_t *)(packet + 14);
        out->page = *(const uint16_t *)(packet + 14 + layout.cornerStride);
    }
}

extern "C" void TESSEL_API BuildPrimitiveGp(uint32_t *group, uint32_t vertices, int32_t type)
{
    uint32_t header = *group;
    if ((int32_t)header < 0 || (uint32_t)type > 15) {
        return;
    }
    int count = GROUP_COUNT(header);
    const GroupLayout &layout = GroupLayouts[type & 7];
    // Every group primitive may open a state group of its own.
    DeviceBatch *batch = BeginBatch(COMMANDS_PER_PRIMITIVE * count, layout.points * count);
    batch->saved[0] = header;
    const ShortVector *shared = type >= 8 ? (const ShortVector *)(uintptr_t)vertices : nullptr;
    const uint8_t *at = (const uint8_t *)(group + 1);
    for (int i = 0; i < count; i++) {
        TmdPrimitive primitive = {};
        ReadGroupPrimitive(at, layout, shared, &primitive);
        ConvertPrimitive(layout.kind, primitive);
        at += GroupPrimitiveBytes(layout, shared != nullptr);
    }
    *group = AddressOf(batch) | COMPILED_BIT;
    EndBatch();
}

extern "C" int32_t TESSEL_API ReleasePrimitiveGp(uint32_t *group)
{
    uint32_t header = *group;
    if ((int32_t)header >= 0) {
        return (int32_t)header;
    }
    DeviceBatch *batch = BatchAt(header & ~COMPILED_BIT);
    *group = batch->saved[0];
    Free(batch);
    return (int32_t)*group;
}
