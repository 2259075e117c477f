// The ground under everything that walks: the map's collision mesh and the
// face walk that keeps an object on it.
#ifndef GAME_FIELD_COLLISION_H
#define GAME_FIELD_COLLISION_H

#include <stddef.h>
#include <stdint.h>
#include "base/memory_map.h"  // the runtime's import declarations first
#include "console/geometry.h"
#include "base/models.h"
#include "base/object_record.h"

// 16 bytes in the mesh's face array (model header 0x28).  Mesh heights have
// the opposite sign to object heights.
struct CollisionFace {
    uint16_t vertex[4];    // V3 only for quads
    uint16_t plane;        // entry of the plane table (model header 0x24)
    uint16_t material;     // the floor's push: x the low byte, z the high byte (member_actions.h)
    uint16_t flags;        // FACE_ bits below
    uint8_t layer;         // 0-3: the object face slot that tracks the face
    uint8_t variant;       // map variant + 1 the face exists in; 0 every variant
};

// The high 16 bits of a face slot word and the low half of the collision
// result word.
enum : uint32_t {
    FACE_QUAD = 0x0001,
    FACE_OTHER_VARIANT = 0x0002,   // the face belongs to another map variant
    FACE_PASS_UNDER_MARK = 0x0004,
    FACE_GAVE_UP = 0x0008,         // the slot's walk ran out of steps
    FACE_HARMFUL = 0x0400,
    FACE_BLOCKING = 0x0800,
    FACE_NO_SECOND_FLOOR = 0x1000,
    FACE_PASS_UNDER = 0x2000,      // an object far below it is not blocked by it
    FACE_NONE = 0x8000,            // no face in this layer; off the mesh in a result
    FACE_EMPTY_FLAGS = 0xA000,
};

// The collision result word's high bits.
enum : uint32_t {
    COLLISION_BLOCKED = 0x10000000u,
    COLLISION_NO_SECOND_FLOOR = 0x20000000u,
    COLLISION_OFF_CLOSED_EDGE = 0x40000000u,   // off the mesh of a map that allows no leaving
};

// Vertices lie behind the 0x40-byte header, 8 bytes each; plane entries are
// 8 bytes (nx, ny, nz, unused); a plane with ny < 0 faces upward.
enum { OFF_MESH_CALLS = 32, WALK_STEPS = 16, STEP_HEIGHT = 0x32000 };
enum : int32_t { FALLEN_DEPTH = -81920000 };   // -20000 units
inline const ShortVector *MeshVertex(const ModelHeader *mesh, int n) { return (const ShortVector *)(mesh + 1) + n; }
inline int FaceCorners(const CollisionFace *face) { return face->flags & FACE_QUAD ? 4 : 3; }
// Which side of the edge a to b the point lies on in the x-z plane: negative
// outside.  Points on the edge count as inside.
int64_t EdgeSide(const ShortVector *a, const ShortVector *b, int32_t px, int32_t pz);

// The map's collision mesh: the first model of its first model list (null
// while no map is loaded).  The map variant picks the faces that exist.
extern ModelHeader *CollisionMesh;
extern int32_t MapVariant;
// The map flag byte; MAP_CLOSED_EDGES: leaving the mesh is blocked.
extern uint8_t MapFlagByte;
enum : uint8_t { MAP_CLOSED_EDGES = 0x20, MAP_OVERLAY_SPRITE = 0x40, MAP_CLEAR_BACKGROUND = 0x80 };

// The number of faces under the object whose flags have no bit of mask;
// each hit goes into the object's face slot of its layer.
int FindModelFacesUnder(const ModelHeader *mesh, ObjectRecord *object, uint32_t mask);
// Every face slot of the record empty (FACE_SLOT_EMPTY).
void EmptyFaceSlots(ObjectRecord *record);
// The record's face slots from an entry's four faces; a negative face is an
// empty slot.
void SetEntryFaces(ObjectRecord *record, const int16_t faces[4]);
// Object y (20.12) of the face's plane at the position's x and z.
int32_t FaceHeightAt(const ModelHeader *mesh, const CollisionFace *face, const int32_t position[3]);
// Direction of the edge of the object's current face that the segment from
// the position to the object crosses; 0 when none is crossed.
int32_t FaceEdgeAngle(const ObjectRecord *object, const int32_t position[3]);
// Follows the object across the mesh; sets floors, face slots, the current
// face and the collision result word.  The second floor is the ground under
// the object: the face stood over unless it is marked FACE_NO_SECOND_FLOOR,
// else the first lower face that is not (FLOOR_NONE and 0x20001000 when
// there is none).
void ResolveGroundCollision(ObjectRecord *object);

// Pieces of the face walk: the first edge (corner index) of the face the
// point lies outside of, or -1; the other faces that have corners a and b
// as an edge (at most 8); whether the face exists in the map variant.
int OutsideEdge(const ModelHeader *mesh, const CollisionFace *face, int32_t px, int32_t pz);
int SharingFaces(const ModelHeader *mesh, int self, uint16_t a, uint16_t b, int out[8]);
bool FaceExists(const CollisionFace *face);
// Follows the object's four tracked faces from the start point toward its
// position over faces whose flags have no bit of mask; keeps the faces
// reached (with their flags), the floor height (the highest face at or
// below the object) and the ceiling height in the second floor
// (FLOOR_NONE when no face lies above).  The collision word gets the
// walk's 0x8000 (off the mesh) and 0x0800 (held back by a blocking face),
// and 0x20001000 when no face carries the object.
void TrackGroundFaces(ObjectRecord *object, const int32_t start[3], uint32_t mask);

static_assert(sizeof(CollisionFace) == 16 && offsetof(CollisionFace, plane) == 8 &&
                  offsetof(CollisionFace, flags) == 12 && offsetof(CollisionFace, layer) == 14 &&
                  offsetof(CollisionFace, variant) == 15,
              "CollisionFace");

#endif
