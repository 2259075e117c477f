// The game's 3D renderers: static and depth-sorted models, jointed
// character models, the room layers and billboard sprites, computed on the
// runtime's geometry registers and emitted as console primitive packets
// into the frame's ordering table (1024 entries, drawn from the last).
// Every polygon or sprite they emit takes one unit of PacketBudget; at 0
// they emit nothing more.
#ifndef GAME_DRAWING_RENDERERS_H
#define GAME_DRAWING_RENDERERS_H

#include <stddef.h>
#include <stdint.h>
#include "drawing/drawing.h"
#include "base/models.h"
#include "base/object_record.h"
#include "console/geometry.h"

enum { ORDERING_ENTRIES = 1024 };

// --- The view ------------------------------------------------------------------------------
// The saved camera matrix (view rotation, the eye's offset as translation),
// the view translation added to every position (y subtracted; the negated
// camera target, 20.12), the view angles and the three light angles.
extern GeomMatrix ViewMatrix;
extern int32_t ViewTranslation[3];
extern int16_t ViewAngles[3];
extern int16_t LightAngles[3];

// --- Placements -------------------------------------------------------------------------
// What the renderers read of an object: its ObjectRecord from +28.
struct Placement {
    int32_t x, y, z;               // +28 20.12, y up
    int16_t scaleX, scaleY, scaleZ;
    int16_t otBias;                // +46 added to the ordering entry of pool sprites and models
    int16_t rotX, rotY, rotZ;
    uint16_t renderBits;           // +54 RENDER_CULL, RENDER_ORIGIN, RENDER_FLAT
    uint8_t red, green, blue;      // +56
    uint8_t colourFlags;           // +59 low two bits: a sprite's primitive bits
    SpriteDescriptor *sprite;      // +60
    uint8_t spriteFrame;           // +64
};
static_assert(offsetof(ObjectRecord, x) + offsetof(Placement, scaleX) == offsetof(ObjectRecord, scaleX) &&
                  offsetof(ObjectRecord, x) + offsetof(Placement, otBias) == offsetof(ObjectRecord, otBias) &&
                  offsetof(ObjectRecord, x) + offsetof(Placement, rotX) == offsetof(ObjectRecord, rotX) &&
                  offsetof(ObjectRecord, x) + offsetof(Placement, renderBits) == offsetof(ObjectRecord, renderBits) &&
                  offsetof(ObjectRecord, x) + offsetof(Placement, red) == offsetof(ObjectRecord, red) &&
                  offsetof(ObjectRecord, x) + offsetof(Placement, sprite) == offsetof(ObjectRecord, sprite) &&
                  offsetof(ObjectRecord, x) + offsetof(Placement, spriteFrame) == offsetof(ObjectRecord, spriteFrame),
              "Placement");
inline Placement *PlacementOf(ObjectRecord *record) { return (Placement *)&record->x; }

// --- Meshes --------------------------------------------------------------------------------
// A mesh is a ModelHeader followed by its vertices (8 bytes each): vertex
// and normal counts at 0x08 and 0x0A (in threes once loaded), eight group
// counts at 0x10 (the renderers skip the first four, then flat textured
// triangles, flat quads, smooth triangles, smooth quads), normals at 0x24,
// polygons at 0x28, a room mesh's cell table at 0x34, the palette word at
// 0x0C and the render word at 0x3C.
enum : uint32_t {
    MESH_RAW_TEXTURE = 0x100,      // folded into the primitive code
    MESH_SEMI = 0x200,             // asks for semi-transparency
    MESH_NO_DEPTH = 0x400,         // one ordering entry, no per-vertex depths
    MESH_PAGE_SHIFT = 16,          // page byte: index of GamePageTable
};
enum { GROUP_FLAT_TRIANGLES = 4, GROUP_FLAT_QUADS, GROUP_SMOOTH_TRIANGLES, GROUP_SMOOTH_QUADS, MESH_GROUPS };
inline ShortVector *MeshVertices(ModelHeader *mesh) { return (ShortVector *)(mesh + 1); }

// 16 bytes: an object mesh's polygon (triangles use the first three of each).
struct MeshPolygon {
    uint8_t vertex[4];
    uint8_t normal[4];   // lit colour of each corner (flat polygons: the first)
    uint8_t uv[4][2];
};
static_assert(sizeof(MeshPolygon) == 16 && offsetof(MeshPolygon, uv) == 8, "MeshPolygon");

// 32 bytes: a room mesh's polygon.
struct RoomPolygon {
    uint16_t vertex[4];
    uint16_t colour[2];  // lit colours: flat polygons one of them, smooth ones corners 0-1 and 2-3
    uint32_t unused;
    uint8_t uv[4][2];    // +16
    uint16_t clut;       // +24
    uint16_t page;
    uint32_t attribute;  // +28 code on top; low 16 bits ORed into the page word
};
static_assert(sizeof(RoomPolygon) == 32 && offsetof(RoomPolygon, uv) == 16 && offsetof(RoomPolygon, clut) == 24 &&
                  offsetof(RoomPolygon, attribute) == 28,
              "RoomPolygon");
enum : uint32_t { ROOM_SECOND_COLOUR = 0x10000 };  // flat room polygons: lit colour colour[1]

// The 7 x 7 cell walk of the view octant ((heading + 256) >> 9 AND 7):
// start offset from the camera's cell, and the eight (row << 8 | column)
// cells it leaves out, in walk order (rows 7 to 1, columns 7 to 1).
struct OctantWalk {
    int8_t dx, dz;
    uint16_t skipped[8];
};
extern const OctantWalk OctantWalks[8];
enum { WALK_SIZE = 7, GRID_CELLS = 32 };
// The camera's cell on one axis.
inline int32_t CameraCell(int32_t translation) { return ((-translation >> 12) + 8192) >> 9; }

// --- Renderers ------------------------------------------------------------------------------
// GeomMac0 = the signed double area of GeomSxy0..2 (negative: facing the
// viewer); returns it.
int32_t NormalClip();
int32_t ReadMac0();

// The renderers' common set-up: the object's rotation (its angles plus the
// view's, scaled by its scale) and view-space translation into the
// rotation registers and *object, and its light matrix into the light
// registers and *light.
void SetUpObjectTransform(const Placement *placement, GeomMatrix *object, GeomMatrix *light);

// Screen x and y (one word) and depth / 4 of a world position; 1 when it is
// on screen (x + 24 < 368, y + 24 < 288, depth / 4 - 88 < 928).
int32_t ProjectWorldPoint(const int32_t position[3], int32_t screen[2]);

// A static model into one entry: with RENDER_CULL or RENDER_ORIGIN the
// origin is projected and the model linked at entry + depth / 4 +
// orderingOffset (clamped to the table; entry is then the table's first);
// otherwise into entry itself.
uint8_t *DrawModel(uint32_t *entry, uint8_t *packet, ModelHeader *mesh, const Placement *placement,
                   int32_t orderingOffset);
// The same with every polygon linked at its own depth / 4 of the table.
uint8_t *DrawModelSorted(uint32_t *table, uint8_t *packet, ModelHeader *mesh, const Placement *placement);
// An animated model: motion record (joint count +0x12, part count +0x14,
// joint records +0x20, part joints +0x24, frame table +0x28), the part
// meshes, the placement, the frame and a palette offset (low byte 16-colour
// steps, high byte rows; the sum is capped at 0x7EC0).
uint8_t *DrawCharacterModel(uint32_t *table, uint8_t *packet, const uint8_t *motion, uint32_t *meshes,
                            const Placement *placement, int32_t frame, uint32_t paletteOffset);
// The three room layers: the cells of the view window, sorted by depth or
// all into one entry; and a whole room mesh into one entry.
uint8_t *DrawRoomLayerSorted(uint32_t *table, uint8_t *packet, ModelHeader *room, const Placement *view);
uint8_t *DrawRoomLayerFlat(uint32_t *entry, uint8_t *packet, ModelHeader *room, const Placement *view);
uint8_t *DrawModelLayerFlat(uint32_t *entry, uint8_t *packet, ModelHeader *room, const Placement *view);
// A billboard of the placement's sprite entry, scaled by its scale and its
// depth, linked at depth / 4 - 10 + otBias of the table.  extraBits are
// ORed into its code; the palette selector moves its colour table.
uint8_t *DrawWorldSprite(uint32_t *table, uint8_t *packet, const Placement *placement, uint32_t extraBits,
                         uint32_t paletteSelector);

// The character renderer's light step: out = light x joint (rotations).
// The packed path uses the processor's multimedia instructions; both give
// the same result.
void MultiplyLightPlain(const GeomMatrix *light, const GeomMatrix *joint, GeomMatrix *out);
void MultiplyLightPacked(const GeomMatrix *light, const GeomMatrix *joint, GeomMatrix *out);

#endif
