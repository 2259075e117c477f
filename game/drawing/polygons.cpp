// Polygon emission and mesh preparation shared by the renderers.
#include "drawing/polygons.h"
#include "console/graphics.h"

// Turns a mesh into packets linked into an ordering table. TransformMesh and ColourMesh fill the
// scratch arrays with screen positions, depths and colours; EmitMeshGroups then walks the polygons
// and passes EmitPolygon indexes into those arrays. Both must therefore have run for the same
// mesh, and with depths if the target has them. EmitPolygon returns the packet pointer unchanged
// for a polygon it drops, and PacketBudget falls by one for each one written.
enum { SCREEN_WIDTH = 320, SCREEN_HEIGHT = 240 };

// Unsigned on purpose: x = -1 reads as 65535, so a single comparison with the width catches both
// sides.
static uint16_t ScreenX(int32_t sxy) { return (uint16_t)sxy; }
static uint16_t ScreenY(int32_t sxy) { return (uint16_t)((uint32_t)sxy >> 16); }

// Every corner right of the screen (negative x counts as right) or every
// corner below it.
static bool OffScreen(const int32_t *sxy, const PolygonCorners &p, int corners)
{
    // One flag must hold for all corners: a triangle with corners at (400, 10), (10, 300) and
    // (400, 300) is kept, because the second is not right of the screen and the first is not below
    // it.
    bool right = true, below = true;
    for (int k = 0; k < corners; k++) {
        right = right && ScreenX(sxy[p.vertex[k]]) >= SCREEN_WIDTH;
        below = below && ScreenY(sxy[p.vertex[k]]) >= SCREEN_HEIGHT;
    }
    return right || below;
}

// Overwrites the GeomSxy registers and GeomMac0. A zero area, a triangle seen edge-on, counts as
// not facing.
static bool Facing(const int32_t *sxy, uint32_t a, uint32_t b, uint32_t c)
{
    GeomSxy0 = sxy[a];
    GeomSxy1 = sxy[b];
    GeomSxy2 = sxy[c];
    return NormalClip() < 0;
}

uint8_t *EmitPolygon(const PolygonTarget &target, uint8_t *packet, const PolygonCorners &p)
{
    const int32_t *sxy = ScreenXY();
    int corners = p.code & CODE_QUAD ? 4 : 3;
    if (OffScreen(sxy, p, corners)) {
        return packet;
    }
    // A quad can be bent across its diagonal, so it stays if either half faces the viewer. The
    // order 3, 2, 1 gives the second half the same winding as 0, 1, 2.
    if (!Facing(sxy, p.vertex[0], p.vertex[1], p.vertex[2]) &&
        !(corners == 4 && Facing(sxy, p.vertex[3], p.vertex[2], p.vertex[1]))) {
        return packet;
    }
    uint32_t *entry = target.entry;
    if (target.depths) {
        int32_t deepest = 0;
        for (int k = 0; k < corners; k++) {
            deepest = target.depths[p.vertex[k]] > deepest ? target.depths[p.vertex[k]] : deepest;
        }
        // These limits also keep the link inside the table: 320 / 4 = 80 and 4095 / 4 = 1023, the
        // last of 1024 entries.
        if (deepest < SORT_NEAREST || deepest > SORT_FARTHEST) {
            return packet;
        }
        entry += deepest / 4;
    }
    // Tested after the other rejections, so dropped polygons use up no budget.
    if (PacketBudget <= 0) {
        return packet;
    }
    PacketBudget--;
    bool smooth = p.code & CODE_GOURAUD;
    // The first word is left for the link and is not counted in the length passed to LinkPacket.
    uint32_t *word = (uint32_t *)packet + 1;
    for (int k = 0; k < corners; k++) {
        if (k == 0) {
            *word++ = CodeWord(p.code, p.colour[0]);
        } else if (smooth) {
            *word++ = p.colour[k] & 0xFFFFFF;
        }
        *word++ = (uint32_t)sxy[p.vertex[k]];
        // The colour table travels with the first corner's texture coordinates and the page with
        // the second's.
        uint32_t high = k == 0 ? p.clut : k == 1 ? p.page : 0;
        *word++ = p.uv[k][0] | (uint32_t)p.uv[k][1] << 8 | high << 16;
    }
    // A flat triangle gives 1 + 3 * 2 = 7 words, a smooth quad 4 * 3 = 12.
    uint32_t words = (uint32_t)(word - (uint32_t *)packet) - 1;
    LinkPacket(entry, packet, words);
    return (uint8_t *)word;
}

int FirstOfGroup(const ModelHeader *mesh, int group)
{
    // With counts 0, 0, 0, 0, 5, 3, group 6 starts at polygon 8.
    int first = 0;
    for (int g = 0; g < group; g++) {
        first += mesh->faceKinds[g];
    }
    return first;
}

void TransformMesh(ModelHeader *mesh, bool depths)
{
    assert(3 * mesh->count08 <= SCRATCH_VERTICES);
    if (depths) {
        int16_t flag;
        RotTransPers3N(MeshVertices(mesh), ScreenXY(), ScreenDepths(), &flag, mesh->count08);
    } else {
        RotTransPersArray(MeshVertices(mesh), ScreenXY(), mesh->count08);
    }
}

void ColourMesh(ModelHeader *mesh, bool lit, uint32_t colour)
{
    assert(3 * mesh->count0A <= SCRATCH_COLOURS);
    if (lit) {
        GeomColorCode = {(uint8_t)colour, (uint8_t)(colour >> 8), (uint8_t)(colour >> 16), (uint8_t)(colour >> 24)};
        NormalColorCol3Array((void *)(uintptr_t)mesh->array24, LitColours(), mesh->count0A);
        return;
    }
    uint32_t *colours = LitColours();
    // Fills three entries for each unit of count0A, so the polygons' normal indexes work the same
    // whether the mesh is lit or not.
    for (int i = 0; i < 3 * mesh->count0A; i++) {
        colours[i] = colour;
    }
}

bool MeshCodeBits(const ModelHeader *mesh, uint8_t *bits)
{
    // The shift brings descriptor bits 0x100 and 0x200 down to 1 and 2. *bits is written only on
    // success.
    uint8_t code = (uint8_t)(mesh->descriptor >> 8 & (CODE_RAW_TEXTURE | CODE_SEMI));
    if (!ApplyBlendRule(code)) {
        return false;
    }
    *bits = code;
    return true;
}

// The first four groups have no code here, so callers start at GROUP_FLAT_TRIANGLES or later.
static const uint8_t GroupCodes[MESH_GROUPS] = {0, 0, 0, 0, CODE_POLY_FT3, CODE_POLY_FT4, CODE_POLY_GT3, CODE_POLY_GT4};

uint8_t *EmitMeshGroups(const PolygonTarget &target, uint8_t *packet, ModelHeader *mesh, int first, int last,
                        uint8_t codeBits, uint16_t clut)
{
    const MeshPolygon *polygons = (const MeshPolygon *)(uintptr_t)mesh->faces;
    const uint32_t *colours = LitColours();
    PolygonCorners corners;
    corners.clut = clut;
    corners.page = MeshPage(mesh);
    for (int group = first; group <= last; group++) {
        corners.code = (uint8_t)(GroupCodes[group] | codeBits);
        const MeshPolygon *polygon = polygons + FirstOfGroup(mesh, group);
        for (int i = 0; i < mesh->faceKinds[group]; i++, polygon++) {
            // Four corners are copied even for triangles; EmitPolygon takes the corner count from
            // the code and ignores the fourth.
            for (int k = 0; k < 4; k++) {
                corners.vertex[k] = polygon->vertex[k];
                corners.colour[k] = colours[polygon->normal[corners.code & CODE_GOURAUD ? k : 0]];
            }
            corners.uv = polygon->uv;
            packet = EmitPolygon(target, packet, corners);
        }
    }
    return packet;
}
