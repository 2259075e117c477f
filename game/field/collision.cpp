// The collision mesh walk: the faces under an object, their heights and
// edges, and the walk that keeps an object on the mesh.
#include "field/collision.h"
#include <stdlib.h>
#include "console/geometry.h"
#include "field/camera.h"
#include "base/data_block.h"
#include "field/field.h"
#include "base/memory_map.h"
#include "base/objects.h"
#include "base/party_records.h"
#include "base/pools.h"
#include "base/rotation.h"

// Keeps an object on the map's mesh by remembering one face for each of four layers, so that a
// move only has to be followed across shared edges. FindModelFacesUnder or SetEntryFaces can fill
// these slots. ResolveGroundCollision then walks them toward the object's x and z, picks a floor
// from the top layer down and stores the outcome in the object. The slots, lastLayer and
// offMeshCounter carry over between calls. Objects use 20.12 coordinates, the mesh whole units
// with y negated.
ModelHeader *CollisionMesh;
int32_t MapVariant;
uint8_t MapFlagByte;

enum : uint32_t { SLOT_FLAGS_SHIFT = 16, SLOT_FACE_MASK = 0xFFFF };

static inline uint32_t SlotFlags(uint32_t slot) { return slot >> SLOT_FLAGS_SHIFT; }
static inline uint32_t SlotWord(uint32_t face, uint32_t flags) { return (face & SLOT_FACE_MASK) | flags << SLOT_FLAGS_SHIFT; }
static inline const CollisionFace *MeshFaces(const ModelHeader *mesh) { return (const CollisionFace *)(uintptr_t)mesh->faces; }
static inline const ShortVector *MeshPlane(const ModelHeader *mesh, int n)
{
    return (const ShortVector *)(uintptr_t)mesh->array24 + n;
}
static inline bool FacesUpward(const ModelHeader *mesh, const CollisionFace *face) { return MeshPlane(mesh, face->plane)->y < 0; }

// Cross product of the edge and the vector from a to the point: for a (0, 0) and b (10, 0), the
// point (5, 3) gives 30 and (5, -1) gives -10. Widening before the multiplication keeps long
// distances from overflowing.
int64_t EdgeSide(const ShortVector *a, const ShortVector *b, int32_t px, int32_t pz)
{
    return (int64_t)(pz - a->z) * (b->x - a->x) - (int64_t)(px - a->x) * (b->z - a->z);
}

// The first edge of the face the point lies outside of (its corner index),
// or -1 when it lies inside every edge.
int OutsideEdge(const ModelHeader *mesh, const CollisionFace *face, int32_t px, int32_t pz)
{
    int corners = FaceCorners(face);
    for (int k = 0; k < corners; k++) {
        const ShortVector *a = MeshVertex(mesh, face->vertex[k]);
        const ShortVector *b = MeshVertex(mesh, face->vertex[(k + 1) % corners]);
        if (EdgeSide(a, b, px, pz) < 0) {
            return k;
        }
    }
    return -1;
}

// Tests the whole mesh, so it needs no earlier slots. A layer without a hit keeps its old slot,
// the last of several hits in a layer stays, and a masked face is stored although it is not
// counted.
int FindModelFacesUnder(const ModelHeader *mesh, ObjectRecord *object, uint32_t mask)
{
    int32_t px = object->x >> 12, py = -(object->y >> 12), pz = object->z >> 12;
    const CollisionFace *faces = MeshFaces(mesh);
    int found = 0;
    for (int n = 0; n < mesh->faceCount; n++) {
        const CollisionFace *face = &faces[n];
        const ShortVector *plane = MeshPlane(mesh, face->plane);
        if (plane->y >= 0 || OutsideEdge(mesh, face, px, pz) >= 0) {
            continue;
        }
        const ShortVector *v0 = MeshVertex(mesh, face->vertex[0]);
        // The normal of an upward face has a negative y, so a positive side means above. For a
        // level face at mesh y -100 with normal y -4096 and an object at height 150, (-150 + 100)
        // * -4096 is 204800: a hit.
        int64_t side = (int64_t)(px - v0->x) * plane->x + (int64_t)(py - v0->y) * plane->y + (int64_t)(pz - v0->z) * plane->z;
        if (side < 0) {
            continue;
        }
        object->faceSlots[face->layer & 3] = SlotWord(n, face->flags);
        if (!(face->flags & mask)) {
            found++;
        }
    }
    return found;
}

// Solves the plane through the first three corners for y; dividing by ny cancels the normal's
// length and sign, so winding does not matter. Corners (0, -100, 0), (0, -100, 10), (10, -110, 0)
// give the normal (100, 100, 0), and at x 5 the height is 500 / 100 + 100 = 105 units, returned as
// 430080. A vertical face gives 0.
int32_t FaceHeightAt(const ModelHeader *mesh, const CollisionFace *face, const int32_t position[3])
{
    const ShortVector *v0 = MeshVertex(mesh, face->vertex[0]);
    const ShortVector *v1 = MeshVertex(mesh, face->vertex[1]);
    const ShortVector *v2 = MeshVertex(mesh, face->vertex[2]);
    int64_t ax = v1->x - v0->x, ay = v1->y - v0->y, az = v1->z - v0->z;
    int64_t bx = v2->x - v0->x, by = v2->y - v0->y, bz = v2->z - v0->z;
    int64_t nx = ay * bz - az * by, ny = az * bx - ax * bz, nz = ax * by - ay * bx;
    if (ny == 0) {
        return 0;
    }
    int64_t x = position[0] >> 12, z = position[2] >> 12;
    int64_t height = ((x - v0->x) * nx + (z - v0->z) * nz) / ny - v0->y;
    return (int32_t)(height << 12);
}

int32_t FaceEdgeAngle(const ObjectRecord *object, const int32_t position[3])
{
    const CollisionFace *face = (const CollisionFace *)object->face;
    if (!face || !CollisionMesh) {
        return 0;
    }
    int32_t ox = object->x >> 12, oz = object->z >> 12, px = position[0] >> 12, pz = position[2] >> 12;
    int corners = FaceCorners(face);
    for (int k = 0; k < corners; k++) {
        const ShortVector *a = MeshVertex(CollisionMesh, face->vertex[k]);
        const ShortVector *b = MeshVertex(CollisionMesh, face->vertex[(k + 1) % corners]);
        ShortVector p = {(int16_t)px, 0, (int16_t)pz, 0}, o = {(int16_t)ox, 0, (int16_t)oz, 0};
        // Each line must separate the other's two ends; one test alone would accept edges that
        // only the extended segment meets.
        bool segmentSplitsEdge = (EdgeSide(a, b, px, pz) < 0) != (EdgeSide(a, b, ox, oz) < 0);
        bool edgeSplitsSegment = (EdgeSide(&p, &o, a->x, a->z) < 0) != (EdgeSide(&p, &o, b->x, b->z) < 0);
        if (segmentSplitsEdge && edgeSplitsSegment) {
            return ratan2(b->x - a->x, b->z - a->z);
        }
    }
    return 0;
}

// --- The face walk ------------------------------------------------------------------------------

bool FaceExists(const CollisionFace *face) { return face->variant == 0 || face->variant == MapVariant + 1; }

// The faces listed for vertex a that have a and b as consecutive corners.
int SharingFaces(const ModelHeader *mesh, int self, uint16_t a, uint16_t b, int out[8])
{
    const uint32_t *table = (const uint32_t *)(uintptr_t)mesh->table;
    if (!table || a >= mesh->tableCount || !table[a]) {
        return 0;
    }
    const int16_t *list = (const int16_t *)(uintptr_t)table[a];
    const CollisionFace *faces = MeshFaces(mesh);
    int count = 0;
    for (; *list >= 0 && count < 8; list++) {
        int n = *list;
        if (n == self || n >= mesh->faceCount) {
            continue;
        }
        const CollisionFace *face = &faces[n];
        int corners = FaceCorners(face);
        for (int k = 0; k < corners; k++) {
            uint16_t c = face->vertex[k], d = face->vertex[(k + 1) % corners];
            // Both directions match, since neighbours wound the same way run along their common
            // edge in opposite directions. The break keeps a face from being listed twice.
            if ((c == a && d == b) || (c == b && d == a)) {
                out[count++] = n;
                break;
            }
        }
    }
    return count;
}

// Walks one layer's slot toward the object's x and z; the walk may drop
// to a lower layer.
static void WalkSlot(ObjectRecord *object, int layer, int entered[], int *enteredCount)
{
    // Each step crosses the edge the point lies beyond, until a face contains the point, the layer
    // ends, a blocking face holds or the steps run out. Faces of other layers met on the way go
    // into their own slots, which is how an empty slot can fill again.
    const ModelHeader *mesh = CollisionMesh;
    const CollisionFace *faces = MeshFaces(mesh);
    int32_t px = object->x >> 12, pz = object->z >> 12;
    object->faceSlots[layer] &= ~(FACE_GAVE_UP << SLOT_FLAGS_SHIFT);
    for (int step = 0; step < WALK_STEPS; step++) {
        uint32_t slot = object->faceSlots[layer];
        if (SlotFlags(slot) & FACE_NONE) {
            return;
        }
        int current = slot & SLOT_FACE_MASK;
        const CollisionFace *face = &faces[current];
        int edge = OutsideEdge(mesh, face, px, pz);
        if (edge < 0) {
            return;
        }
        int corners = FaceCorners(face);
        int neighbours[8];
        int count = SharingFaces(mesh, current, face->vertex[edge], face->vertex[(edge + 1) % corners], neighbours);
        uint32_t flags = SlotFlags(slot);
        bool sameLayer = false;
        int lower = -1;
        for (int i = 0; i < count; i++) {
            const CollisionFace *next = &faces[neighbours[i]];
            int nextLayer = next->layer & 3;
            // Some flags of the face left, FACE_PASS_UNDER and FACE_OTHER_VARIANT among them, pass
            // to the face entered, so a slot's flags describe the path as well as the face.
            uint32_t nextFlags = next->flags | (flags & 0x2086);
            if (!FacesUpward(mesh, next)) {
                if (next->flags & FACE_PASS_UNDER) {
                    nextFlags |= FACE_PASS_UNDER_MARK;
                } else {
                    flags &= ~FACE_PASS_UNDER;
                }
            }
            if (!FaceExists(next)) {
                nextFlags |= FACE_OTHER_VARIANT;
            }
            if (nextLayer == layer) {
                nextFlags |= flags & FACE_BLOCKING;
                // Noted before the blocking test, so that a neighbour kept out does not make the
                // layer look as if it ended here.
                sameLayer = true;
            }
            // The heights pass leaves its stop layer minus one in lastLayer: after a stop on layer
            // 2, a blocking neighbour in layer 1 is not entered and only marks that slot. 255
            // matches no layer.
            if ((next->flags & FACE_BLOCKING) && nextLayer == object->lastLayer) {
                object->faceSlots[nextLayer] |= FACE_BLOCKING << SLOT_FLAGS_SHIFT;
                continue;
            }
            if (nextLayer == layer) {
                flags = nextFlags;
                object->faceSlots[layer] = SlotWord(neighbours[i], nextFlags);
            } else {
                object->faceSlots[nextLayer] = SlotWord(neighbours[i], nextFlags);
            }
            if (nextLayer < layer && (lower < 0 || nextLayer < (faces[lower].layer & 3))) {
                lower = neighbours[i];
            }
        }
        if (!sameLayer) {
            object->faceSlots[layer] = SlotWord(current, (flags & ~FACE_PASS_UNDER) | FACE_NONE);
        } else if ((object->faceSlots[layer] & SLOT_FACE_MASK) == (uint32_t)current) {
            // A blocking neighbour kept out: the slot keeps its face.
            object->faceSlots[layer] = SlotWord(current, SlotFlags(object->faceSlots[layer]) | (flags & FACE_BLOCKING));
        }
        if (lower >= 0) {
            // The list is shared by the four walks of a call. Not dropping onto a listed face
            // again stops two layers from sending the walk back and forth.
            bool seen = false;
            for (int i = 0; i < *enteredCount; i++) {
                seen |= entered[i] == lower;
            }
            if (!seen) {
                int lowerLayer = faces[lower].layer & 3;
                uint32_t both = (SlotFlags(object->faceSlots[layer]) | SlotFlags(object->faceSlots[lowerLayer])) & 0x0082;
                object->faceSlots[lowerLayer] = SlotWord(lower, faces[lower].flags | both);
                // Four start faces and one face per step of four 16-step walks could make 68
                // entries, while the array holds 64. A face past the bound is just not remembered.
                if (*enteredCount < WALK_STEPS * 4) {
                    entered[(*enteredCount)++] = lower;
                }
                if (faces[lower].flags & FACE_BLOCKING) {
                    return;
                }
                layer = lowerLayer;
                continue;
            }
        }
        // Without a drop, the walk goes on only if the slot moved to a new face that does not
        // block; a blocking face, once entered, is the last.
        uint32_t now = object->faceSlots[layer];
        if ((now & SLOT_FACE_MASK) == (uint32_t)current || (SlotFlags(now) & (FACE_BLOCKING | FACE_NONE))) {
            return;
        }
        if (*enteredCount < WALK_STEPS * 4) {
            entered[(*enteredCount)++] = now & SLOT_FACE_MASK;
        }
    }
    object->faceSlots[layer] |= FACE_GAVE_UP << SLOT_FLAGS_SHIFT;
}

// The order matters: the walks settle the slots, the heights pass chooses the floor from them, and
// the second floor and the off-mesh count depend on its result. Without a mesh the object stays
// unchanged, its old collision word included.
void ResolveGroundCollision(ObjectRecord *object)
{
    const ModelHeader *mesh = CollisionMesh;
    if (!mesh) {
        return;
    }
    const CollisionFace *faces = MeshFaces(mesh);
    int entered[WALK_STEPS * 4];
    int enteredCount = 0;
    for (int layer = 0; layer < 4; layer++) {
        if (!(SlotFlags(object->faceSlots[layer]) & FACE_NONE)) {
            entered[enteredCount++] = object->faceSlots[layer] & SLOT_FACE_MASK;
        }
    }
    for (int layer = 0; layer < 4; layer++) {
        WalkSlot(object, layer, entered, &enteredCount);
    }

    // Heights, from the top layer down.
    uint32_t result = 0, pending = 0;
    const CollisionFace *candidate = nullptr;
    int32_t candidateHeight = 0;
    int stopped = -1;
    int32_t position[3] = {object->x, object->y, object->z};
    for (int layer = 3; layer >= 0; layer--) {
        uint32_t flags = SlotFlags(object->faceSlots[layer]);
        if (flags & FACE_NONE) {
            object->faceSlots[layer] |= pending << SLOT_FLAGS_SHIFT;
            continue;
        }
        const CollisionFace *face = &faces[object->faceSlots[layer] & SLOT_FACE_MASK];
        object->face = (void *)face;
        int32_t h = FaceHeightAt(mesh, face, position);
        // The object is on or above this face. A pass-under face remembered within step reach
        // supplies the floor instead, but y is not raised and the flags still come from the lower
        // face.
        if (h <= object->y) {
            if (candidate) {
                object->face = (void *)candidate;
                h = candidateHeight;
            }
            object->floorHeight = h;
            result |= flags;
            stopped = layer;
            break;
        }
        // STEP_HEIGHT is 50 units: at height 100, a face at 160 is out of reach (100 < 110), while
        // one at 140 is a step up.
        if (object->y < h - STEP_HEIGHT) {
            if (!(flags & FACE_PASS_UNDER)) {
                result |= flags | FACE_BLOCKING | FACE_PASS_UNDER_MARK;
                stopped = layer;
                break;
            }
            // Emptying the slot makes the next call skip the face overhead, unless another layer's
            // walk enters it again.
            object->faceSlots[layer] |= 0x80000000u;
            result |= FACE_NONE;
            if (!(flags & FACE_PASS_UNDER_MARK)) {
                pending = FACE_PASS_UNDER;
            }
            continue;
        }
        // A step up of at most 50 units.
        const CollisionFace *above = candidate;
        int32_t aboveHeight = candidateHeight;
        candidate = face;
        candidateHeight = h;
        // A pass-under face is only remembered; the layers below decide whether it becomes the
        // floor.
        if (!(flags & FACE_PASS_UNDER)) {
            if (above && aboveHeight - object->floorHeight > STEP_HEIGHT) {
                h = aboveHeight;
                object->face = (void *)above;
            }
            // Takes the lift out of a fall that is faster than it, and has to come before y
            // changes. With a lift of 40, vy -60 becomes -20, while -30 stays.
            if (object->vy + (h - object->y) < 0) {
                object->vy += h - object->y;
            }
            object->floorHeight = h;
            object->y = h;
            result |= flags;
            stopped = layer;
            break;
        }
    }
    if (stopped < 0) {
        result |= FACE_NONE;
    }
    object->lastLayer = stopped < 0 ? 255 : (uint8_t)(stopped - 1);  // 255 also when the pass ran through

    // The result word and the second floor.
    if ((result & FACE_NONE) && !(result & FACE_PASS_UNDER) && (MapFlagByte & MAP_CLOSED_EDGES)) {
        result = COLLISION_OFF_CLOSED_EDGE | FACE_BLOCKING;
    }
    if (result & FACE_BLOCKING) {
        result |= COLLISION_BLOCKED;
    }
    // Added after the closed edge test, which a pass-under face left over from the heights pass
    // would otherwise switch off.
    if (object->face) {
        result |= ((const CollisionFace *)object->face)->flags & FACE_PASS_UNDER;
    }
    if (!(result & COLLISION_BLOCKED)) {
        // The second floor is the ground under the object: the face the
        // heights pass stopped on, or, when that one is marked never to be
        // a second floor, the first face below it that is not.  A lower
        // slot's flags are refreshed from its face; the slot stood on
        // keeps what its walk carried.
        int second = -1;
        for (int layer = stopped; layer >= 0; layer--) {
            uint32_t slot = object->faceSlots[layer];
            if (SlotFlags(slot) & FACE_NONE) {
                continue;
            }
            const CollisionFace *face = &faces[slot & SLOT_FACE_MASK];
            if (face->flags & FACE_NO_SECOND_FLOOR) {
                continue;
            }
            if (layer < stopped) {
                object->faceSlots[layer] = SlotWord(slot, face->flags | (SlotFlags(slot) & FACE_GAVE_UP));
            }
            object->floor2Height = FaceHeightAt(mesh, face, position);
            second = layer;
            break;
        }
        if (second < 0) {
            object->floor2Height = (int32_t)FLOOR_NONE;
            result |= COLLISION_NO_SECOND_FLOOR | FACE_NO_SECOND_FLOOR;
        } else {
            result &= ~FACE_NO_SECOND_FLOOR;
        }
    }
    object->collision = result;

    // Off the mesh for 32 calls: fallen.
    if (!(result & FACE_NONE)) {
        object->offMeshCounter = OFF_MESH_CALLS;
        object->flags &= ~OBJ_FALLEN;
    } else if (object->offMeshCounter == 0) {
        // From a full counter, the 32nd call in a row brings it to 0 and the 33rd sets the flag.
        object->flags |= OBJ_FALLEN;
    } else {
        object->offMeshCounter--;
    }
    // This deep, the count is not waited for. The slots keep their face numbers but turn empty, so
    // later walks return at once until the slots are filled anew.
    if (object->y < FALLEN_DEPTH) {
        object->offMeshCounter = 0;
        for (uint32_t &slot : object->faceSlots) {
            slot = (slot & SLOT_FACE_MASK) | FACE_EMPTY_FLAGS << SLOT_FLAGS_SHIFT;
        }
        object->flags |= OBJ_FALLEN;
    }
}

// --- Face slots ---------------------------------------------------------------------------------

void EmptyFaceSlots(ObjectRecord *record)
{
    for (uint32_t &slot : record->faceSlots) {
        slot = FACE_SLOT_EMPTY;
    }
}

void SetEntryFaces(ObjectRecord *record, const int16_t faces[4])
{
    for (int i = 0; i < 4; i++) {
        // The cast to 16 bits keeps a negative number's sign out of the flag half: -1 becomes
        // 0xA000FFFF, while 5 stays 5 with no flags set.
        record->faceSlots[i] = (uint16_t)faces[i] | (faces[i] < 0 ? FACE_EMPTY_FLAGS << 16 : 0);
    }
}
