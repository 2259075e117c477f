// What the renderers share below their interface: the scratch arrays in
// MainMem and the emission of one textured polygon with the clipping rules
// of every polygon loop.
#ifndef GAME_DRAWING_POLYGONS_H
#define GAME_DRAWING_POLYGONS_H

#include "drawing/renderers.h"

inline int32_t *ScreenXY() { return (int32_t *)GameMemory(MEM_SCREEN_XY); }
inline int32_t *ScreenDepths() { return (int32_t *)GameMemory(MEM_SCREEN_DEPTH); }
inline uint32_t *LitColours() { return (uint32_t *)GameMemory(MEM_LIT_COLOURS); }
inline GeomMatrix *JointMatrices() { return (GeomMatrix *)GameMemory(MEM_JOINT_MATRICES); }

// What the scratch arrays hold: a mesh's vertices and normals must fit.
enum {
    SCRATCH_VERTICES = (MEM_SCREEN_DEPTH - MEM_SCREEN_XY) / 4,
    SCRATCH_COLOURS = (MEM_JOINT_MATRICES - MEM_LIT_COLOURS) / 4,
};

enum { SORT_NEAREST = 320, SORT_FARTHEST = 4095 };

// Where a pass links its polygons: with depths, each at table + its
// deepest vertex's depth / 4; without, all into entry.
struct PolygonTarget {
    uint32_t *entry;
    const int32_t *depths;
};

// One textured polygon: code 0x24, 0x2C, 0x34 or 0x3C (plus raw and semi
// bits), vertex numbers, one colour (flat) or one a corner (smooth), the
// corners' texture coordinates, colour table and page.  Left out when off
// screen, facing away, outside the sorted depths or past the budget.
struct PolygonCorners {
    uint8_t code;
    uint32_t vertex[4];
    uint32_t colour[4];
    const uint8_t (*uv)[2];
    uint16_t clut, page;
};
uint8_t *EmitPolygon(const PolygonTarget &target, uint8_t *packet, const PolygonCorners &polygon);

// The first polygon of group g: the groups lie one after another.
int FirstOfGroup(const ModelHeader *mesh, int group);

// Transforms the mesh's vertices into the scratch arrays (with depths when
// wanted) and lights its normals, or fills the colours with `flat` when
// `lit` is false.  The render word's code bits go into every colour.
void TransformMesh(ModelHeader *mesh, bool depths);
void ColourMesh(ModelHeader *mesh, bool lit, uint32_t colour);

// The render word's code bits after the no-blending rule; false when the
// mesh is left out.
bool MeshCodeBits(const ModelHeader *mesh, uint8_t *bits);
// The page word a mesh's page byte names.
inline uint16_t MeshPage(const ModelHeader *mesh) { return GamePageTable[(mesh->descriptor >> MESH_PAGE_SHIFT) & 31]; }

// The model renderers' origin test: false when the model is dropped (off
// screen with RENDER_CULL, or outside the depths); *depthIndex = depth / 4.
bool ProjectModelOrigin(const GeomMatrix *object, uint16_t renderBits, int32_t *depthIndex);
// Entry `index` of a table, clamped to the table.
uint32_t *ClampedEntry(uint32_t *table, int32_t index);

// Emits groups `first` to `last` of an object mesh.
uint8_t *EmitMeshGroups(const PolygonTarget &target, uint8_t *packet, ModelHeader *mesh, int first, int last,
                        uint8_t codeBits, uint16_t clut);

#endif
