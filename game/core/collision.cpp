// The collision mesh walk, map-object models as solids, and trigger zones.
#include "core/collision.h"
#include <stdlib.h>
#include "console/geometry.h"
#include "core/camera.h"
#include "core/data_block.h"
#include "core/event_script.h"
#include "core/field.h"
#include "core/memory_map.h"
#include "core/objects.h"
#include "core/party_records.h"
#include "core/pools.h"
#include "core/rotation.h"

// Keeps objects on the collision mesh, makes map-object models solid and fires trigger zones. An
// object remembers one mesh face for each of four layers in faceSlots; ResolveGroundCollision
// walks those slots from face to face as the object moves, then picks floor heights and a result
// word from them. CollideWithMapObjectModel reads and overwrites the floorHeight, floor2Height and
// collision that pass leaves, so it has to come after it. The zone tests are separate and share
// only the active list table. Object positions carry 12 fraction bits with y up, while mesh
// vertices are whole units with y down, hence the shifts and sign changes.
ModelHeader *CollisionMesh;
// Selects which optional faces exist: variant 0 faces are present whatever the value, the others
// only when their variant is MapVariant + 1, so MapVariant 0 enables variant 1.
int32_t MapVariant;
uint8_t MapFlagByte;
// Entry 0 is the number of lists in use; the list numbers follow from entry 1.
uint8_t ActiveZoneLists[1 + ZONE_LISTS];
int32_t CurrentSavePlace;
uint8_t BackgroundColour[3];

// A face slot packs the face number in the low 16 bits and the flags in the high 16: face 7 with
// flags 0x2000 is 0x20000007. SlotWord masks its first argument, so a whole slot can be passed to
// keep its face and replace its flags.
enum : uint32_t { SLOT_FLAGS_SHIFT = 16, SLOT_FACE_MASK = 0xFFFF };

static inline uint32_t SlotFlags(uint32_t slot) { return slot >> SLOT_FLAGS_SHIFT; }
static inline uint32_t SlotWord(uint32_t face, uint32_t flags) { return (face & SLOT_FACE_MASK) | flags << SLOT_FLAGS_SHIFT; }
static inline const CollisionFace *MeshFaces(const ModelHeader *mesh) { return (const CollisionFace *)(uintptr_t)mesh->faces; }
static inline const ShortVector *MeshPlane(const ModelHeader *mesh, int n)
{
    return (const ShortVector *)(uintptr_t)mesh->array24 + n;
}
// Mesh y runs downward, so a normal with negative y points up.
static inline bool FacesUpward(const ModelHeader *mesh, const CollisionFace *face) { return MeshPlane(mesh, face->plane)->y < 0; }
static inline int FaceCorners(const CollisionFace *face) { return face->flags & FACE_QUAD ? 4 : 3; }

// Which side of the edge a to b the point lies on in the x-z plane: negative
// outside.  Points on the edge count as inside.
static int64_t EdgeSide(const ShortVector *a, const ShortVector *b, int32_t px, int32_t pz)
{
    // Edge (0,0) to (10,0) with the point at x 5, z 3 gives 3 * 10 - 5 * 0 = 30, inside; z -3
    // gives -30, outside. This holds for faces that wind as upward ones do; seen from below the
    // signs swap.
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

// Fills the slots from scratch by testing every face, where the walk only follows neighbours. A
// face counts when it is turned up, contains the object's x and z, and the object is on or above
// its plane. When two such faces share a layer, the later one in the mesh keeps the slot. Faces
// with a mask bit still fill their slot but are left out of the returned count.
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

// Solves the plane through the first three corners for y at the position's x and z; the position's
// own y is not used. Subtracting v0->y turns mesh y into object y: a flat face at mesh y -100
// gives 0 + 100, returned as 409600. A face with ny 0 has no single height there and gives 0.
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

// Gives the direction, in the x-z plane, of the first edge of the object's current face that the
// path from the object to the position crosses. The result is 0 when nothing is crossed, which a
// caller cannot tell from an edge whose angle is 0.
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
        // Both tests are needed: the first only shows that the path crosses the endless line
        // through the edge, the second that the crossing lies between the edge's two corners.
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
    // The table is indexed by vertex and holds an address for each; a vertex without an entry has
    // no neighbours. The list behind it ends at the first negative number.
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
            // Either corner order is accepted, because two neighbours that wind the same way run
            // along their shared edge in opposite directions.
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
    const ModelHeader *mesh = CollisionMesh;
    const CollisionFace *faces = MeshFaces(mesh);
    int32_t px = object->x >> 12, pz = object->z >> 12;
    object->faceSlots[layer] &= ~(FACE_GAVE_UP << SLOT_FLAGS_SHIFT);
    // Each step crosses one edge, the first the target lies outside of, so a long move takes
    // several steps. The limit ends walks that would circle without arriving; such a slot is
    // marked FACE_GAVE_UP at the bottom, and the mark is cleared when the next walk starts.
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
            // The new slot takes the neighbour's own flags plus four bits carried over from the
            // slot being left. Since flags is replaced whenever a neighbour in the same layer is
            // taken, a later neighbour in this loop inherits from that one.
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
                sameLayer = true;
            }
            // A blocking neighbour is refused only in lastLayer, the layer just below the one the
            // previous pass stopped on: after a stop on layer 2, that is layer 1. The slot there
            // is marked blocking and keeps its face. In other layers the face is entered and its
            // flag takes effect in the height pass.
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
        // With no neighbour in this layer the object has left its edge. The slot keeps the last
        // face number but is marked FACE_NONE, which stops later walks of this layer until a walk
        // from another layer writes a face into it.
        if (!sameLayer) {
            object->faceSlots[layer] = SlotWord(current, (flags & ~FACE_PASS_UNDER) | FACE_NONE);
        } else if ((object->faceSlots[layer] & SLOT_FACE_MASK) == (uint32_t)current) {
            // A blocking neighbour kept out: the slot keeps its face.
            object->faceSlots[layer] = SlotWord(current, SlotFlags(object->faceSlots[layer]) | (flags & FACE_BLOCKING));
        }
        // When the edge also borders a lower layer, the walk moves to the lowest such face and
        // goes on from there with its remaining steps. The entered list is shared by all four
        // walks and starts with the faces held before them, so a face already visited is not
        // dropped onto again and the walk cannot bounce between layers.
        if (lower >= 0) {
            bool seen = false;
            for (int i = 0; i < *enteredCount; i++) {
                seen |= entered[i] == lower;
            }
            if (!seen) {
                int lowerLayer = faces[lower].layer & 3;
                uint32_t both = (SlotFlags(object->faceSlots[layer]) | SlotFlags(object->faceSlots[lowerLayer])) & 0x0082;
                object->faceSlots[lowerLayer] = SlotWord(lower, faces[lower].flags | both);
                // Four starting faces plus one for each step of four walks can exceed the array,
                // so further faces go unrecorded; the step limit still ends the walk.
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

// Walks all four slots to the object's new x and z, then looks from layer 3 down for the floor. A
// floor at or below the object ends the search, one within STEP_HEIGHT above it lifts the object,
// and a higher one blocks unless it can be passed under. Without a mesh nothing is changed.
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
        if (h <= object->y) {
            // A pass-under face within step reach was met higher up and held back. Now that there
            // is a floor beneath, the higher face becomes the floor; the object's y is not raised
            // here.
            if (candidate) {
                object->face = (void *)candidate;
                h = candidateHeight;
            }
            object->floorHeight = h;
            result |= flags;
            stopped = layer;
            break;
        }
        if (object->y < h - STEP_HEIGHT) {
            if (!(flags & FACE_PASS_UNDER)) {
                result |= flags | FACE_BLOCKING | FACE_PASS_UNDER_MARK;
                stopped = layer;
                break;
            }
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
        if (!(flags & FACE_PASS_UNDER)) {
            // floorHeight still holds the value from before this pass. A held-back face more than
            // a step above that old floor takes precedence over the one just found.
            if (above && aboveHeight - object->floorHeight > STEP_HEIGHT) {
                h = aboveHeight;
                object->face = (void *)above;
            }
            // The lift is taken off the falling speed, but never turns it into a rise: falling at
            // 30 with a lift of 20 leaves 10, while falling at 10 with the same lift stays as it
            // is.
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
    if (object->face) {
        result |= ((const CollisionFace *)object->face)->flags & FACE_PASS_UNDER;
    }
    if (!(result & COLLISION_BLOCKED)) {
        int second = -1;
        // The second floor is the next usable face below the layer stopped on. A blocked object
        // skips this and keeps its earlier floor2Height.
        for (int layer = stopped - 1; layer >= 0 && stopped >= 0; layer--) {
            uint32_t slot = object->faceSlots[layer];
            if (SlotFlags(slot) & FACE_NONE) {
                continue;
            }
            const CollisionFace *face = &faces[slot & SLOT_FACE_MASK];
            if (face->flags & FACE_NO_SECOND_FLOOR) {
                continue;
            }
            object->faceSlots[layer] = SlotWord(slot, face->flags | (SlotFlags(slot) & FACE_GAVE_UP));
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
        // The flag comes on the call that finds the counter already at 0; a count of 2 would go to
        // 1, to 0, and then set it. One call with FACE_NONE clear restores the full count.
        object->flags |= OBJ_FALLEN;
    } else {
        object->offMeshCounter--;
    }
    // Below this depth the object counts as fallen at once, whatever the counter says. The slots
    // are emptied so that the walk no longer follows the old faces, though their numbers remain.
    if (object->y < FALLEN_DEPTH) {
        object->offMeshCounter = 0;
        for (uint32_t &slot : object->faceSlots) {
            slot = (slot & SLOT_FACE_MASK) | FACE_EMPTY_FLAGS << SLOT_FLAGS_SHIFT;
        }
        object->flags |= OBJ_FALLEN;
    }
}

// --- Map-object models ------------------------------------------------------------------------

enum : uint32_t { MEMBER_UNAVAILABLE = 0x40012000u };

// Stores the object's position and speed and the member's offset from it. It leaves top alone,
// which only the blocking case writes.
static void FillPush(PushRecord *push, const ObjectRecord *object, const ObjectRecord *member)
{
    push->x = object->x;
    push->y = object->y;
    push->z = object->z;
    push->dx = member->x - object->x;
    push->dy = member->y - object->y;
    push->dz = member->z - object->z;
    push->vx = object->vx;
    push->vy = object->vy;
    push->vz = object->vz;
}

// The script number is the high half of kind, and the script runs on the member, not on the object
// touched. A kind of 0x00120400 means script 0x12 with contact mode 4.
static void RunContactScript(ObjectRecord *object, ObjectRecord *member)
{
    RunEventScript(MapBlock(), member, object->kind >> 16);
}

static void ReleaseIdleMarker(ObjectRecord *object, const ObjectRecord *member)
{
    if (!(object->flags & OBJ_PINNED) && !(member->flags & OBJ_NOT_CONTROLLED)) {
        object->flags &= ~OBJ_KNOCKED_OUT;
    }
}

// Tests one member against the model's solid, the faces in its second list, and answers 1 when the
// member touches it or stands on it. Standing returns from inside the loop; touching is settled
// after it, once no face has shown the member to be outside.
int CollideWithMapObjectModel(ObjectRecord *object, ObjectRecord *member, PushRecord *push)
{
    uint32_t *models = ObjectModels;
    if (!models) {
        return 0;
    }
    ModelHeader *model = (ModelHeader *)(uintptr_t)models[object->animationSet];
    const uint32_t *lists = (const uint32_t *)(uintptr_t)model->list;
    if (!lists || model->listLength < 2 || !lists[1]) {
        return 0;
    }
    int memberBit = member->slot & 3;
    int contactMode = (object->kind >> 8) & 0x0F;
    bool available = !(member->flags & MEMBER_UNAVAILABLE);

    // The model turned and scaled about the object, into the scratch area.
    GeomMatrix matrix;
    MakeRotMatrix(object->rotX, object->rotY, object->rotZ, &matrix);
    ShortVector scale = {object->scaleX, object->scaleY, object->scaleZ, 0};
    ScaleMatrixColumns(&matrix, &scale);
    // With no translation the vertices come out relative to the object, which is why the member's
    // position is made relative below.
    matrix.t[0] = matrix.t[1] = matrix.t[2] = 0;
    SetRotMatrix(&matrix);
    SetTransMatrix(&matrix);
    ShortVector *vertices = (ShortVector *)GameMemory(MEM_SCREEN_XY);
    RotTransSVArray((ShortVector *)(model + 1), vertices, model->count08 * 3);

    int32_t px = (member->x - object->x) >> 12, py = -((member->y - object->y) >> 12), pz = (member->z - object->z) >> 12;
    const CollisionFace *faces = (const CollisionFace *)(uintptr_t)model->faces;
    bool contact = false, blocking = false;
    for (const int16_t *n = (const int16_t *)(uintptr_t)lists[1]; *n >= 0; n++) {
        const CollisionFace *face = &faces[*n];
        const ShortVector *v0 = &vertices[face->vertex[0]], *v1 = &vertices[face->vertex[1]], *v2 = &vertices[face->vertex[2]];
        int64_t ax = v1->x - v0->x, ay = v1->y - v0->y, az = v1->z - v0->z;
        int64_t bx = v2->x - v0->x, by = v2->y - v0->y, bz = v2->z - v0->z;
        int64_t nx = ay * bz - az * by, ny = az * bx - ax * bz, nz = ax * by - ay * bx;
        int64_t d = (px - v0->x) * nx + (py - v0->y) * ny + (pz - v0->z) * nz;
        // One side or underside face with the member in front of it proves the member outside and
        // cancels earlier contact. An upward face does so only with FACE_PASS_UNDER; otherwise a
        // member above the top would be rejected before the height test.
        bool inFront = (ny == 0 && d >= 0) || (ny > 0 && d > 0) || (ny < 0 && d > 0 && (face->flags & FACE_PASS_UNDER));
        if (inFront) {
            contact = false;
            blocking = false;
            break;
        }
        if (face->flags & FACE_PASS_UNDER) {
            contact = true;
            continue;
        }
        int corners = FaceCorners(face);
        bool inside = true;
        for (int k = 0; k < corners && inside; k++) {
            inside = EdgeSide(&vertices[face->vertex[k]], &vertices[face->vertex[(k + 1) % corners]], px, pz) >= 0;
        }
        if (!inside) {
            continue;
        }
        contact = true;
        // Height of the face's plane at the member's x and z, as an object y.
        int32_t top = ny ? (int32_t)(((int64_t)(px - v0->x) * nx + (int64_t)(pz - v0->z) * nz) / ny - v0->y) * 4096 + object->y
                 : object->y;
        // The fall speed widens the step allowance so that a fast fall does not skip past the top.
        // With the top at 200, a step of 50 and a fall of 30, a member at 130 can still land,
        // while one at 110 is blocked.
        int32_t reach = top - STEP_HEIGHT - (member->vy < 0 ? -member->vy : 0);
        if (member->y < reach) {
            push->top = top;
            blocking = true;
            continue;
        }
        object->flags |= OBJ_MEMBER_OVER;
        member->flags |= OBJ_MEMBER_OVER;
        bool carries = (face->flags & FACE_NO_SECOND_FLOOR) == 0 || (member->collision & FACE_PASS_UNDER_MARK);
        if (top >= member->floor2Height && carries) {
            member->floor2Height = top;
            member->stoodOn = object;
            FillPush(push, object, member);
        }
        // The floor already found is higher than this top, so the object does not carry the
        // member; the remaining faces are not looked at and contactBits stays as it was.
        if (top < member->floorHeight && !(member->collision & FACE_PASS_UNDER_MARK)) {
            return 0;
        }
        member->floorHeight = top;
        member->stoodOn = object;
        if (!(member->collision & 0x8800)) {
            member->collision = (member->collision & 0xFFFF0000u) | face->flags;
        }
        if (member->y <= top) {
            object->hitTimer++;
            object->flags |= OBJ_GUARDING;
            member->vy = 0;
            member->flags |= OBJ_GUARDING;
            FillPush(push, object, member);
            object->link = member;
            // The high four bits of contactBits record standing, the low four touching, one for
            // each member slot: slot 2 uses 0x40 and 0x04.
            object->contactBits |= (uint8_t)(1 << (4 + memberBit));
            if (!(member->flags & OBJ_NOT_CONTROLLED)) {
                object->parent = member;
            }
            if (available && contactMode == 4) {
                RunContactScript(object, member);
            }
            ReleaseIdleMarker(object, member);
            return 1;
        }
    }
    if (!contact) {
        if (available && contactMode == 2) {
            RunContactScript(object, member);
        }
        object->contactBits &= (uint8_t) ~(1 << memberBit);
        return 0;
    }
    object->link = member;
    if (!(member->flags & OBJ_NOT_CONTROLLED)) {
        object->parent = member;
        object->flags |= OBJ_HIT;
    }
    // Mode 0 runs the script on each call in contact. Mode 1 runs it only while no member has a
    // touching bit, so this test must come before the bit is set below.
    if (available && (contactMode == 0 || (contactMode == 1 && !(object->contactBits & 0x0F)))) {
        RunContactScript(object, member);
    }
    if (blocking) {
        member->collision |= 0x08000800u;
        // Speeds are added rather than stored, so several blocked members push together.
        object->work68 += member->vx;
        object->work76 += member->vz;
    }
    object->contactBits |= (uint8_t)(1 << memberBit);
    ReleaseIdleMarker(object, member);
    return 1;
}

// --- Trigger zones ------------------------------------------------------------------------------

// The zones of active list i (null when the map has none).
static TriggerZone *ZoneList(int i)
{
    // Slot constants are byte offsets with the slots starting at 0x10, so 0x18 would be index 2.
    DataBlock *map = MapBlock();
    if (!map || !map->slots[(SLOT_TRIGGER_ZONES - 0x10) / 4]) {
        return nullptr;
    }
    return (TriggerZone *)ListAddress(map, SLOT_TRIGGER_ZONES, ActiveZoneLists[1 + i], 4);
}

static inline bool ZoneEnd(const TriggerZone *zone) { return *(const int32_t *)zone == -1; }

// Answers false when the table is full. Duplicates are not looked for: a list added twice has its
// zones tested twice for each object.
bool AddZoneList(uint8_t list)
{
    if (ActiveZoneLists[0] >= ZONE_LISTS) {
        return false;
    }
    ActiveZoneLists[1 + ActiveZoneLists[0]++] = list;
    return true;
}

static bool IsPartyMember(const ObjectRecord *object) { return object->type == PARTY_OBJECT_TYPE; }

// The count sits in bits 3 to 5 of run and wraps from 7 to 0, leaving the other bits alone: 0x10,
// a count of 2, becomes 0x18.
static void CountMatch(TriggerZone *zone) { zone->run = (uint8_t)((zone->run & ~ZONE_MATCHED) | ((((zone->run & ZONE_MATCHED) >> 3) + 1) & 7) << 3); }

// Tests one object against every active zone. Kinds 0 and 2 run their script on each call for any
// object, inside or outside respectively. Kinds 1 and 3 answer only to party members and fire
// once, until ResetTriggerZoneCounts clears the fired bit.
void CheckTriggerZones(ObjectRecord *object)
{
    if (FieldFlags & FIELD_WORLD_FROZEN) {
        return;
    }
    int32_t x = object->x >> 12, y = object->y >> 12, z = object->z >> 12;
    bool member = IsPartyMember(object);
    for (int i = 0; i < ActiveZoneLists[0]; i++) {
        for (TriggerZone *zone = ZoneList(i); zone && !ZoneEnd(zone); zone++) {
            if (member) {
                zone->run = (uint8_t)((zone->run & ~ZONE_TESTED) | (((zone->run & ZONE_TESTED) + 1) & 7));
            }
            // The bounds are strict: with a half size of 10, a distance of 9 is inside and 10 is
            // not. Unlike the mesh, zones use y with the object's own sign.
            bool inside = abs(x - zone->centre[0]) < zone->half[0] && abs(y - zone->centre[1]) < zone->half[1] &&
                          abs(z - zone->centre[2]) < zone->half[2];
            bool fired = zone->run & ZONE_FIRED;
            int kind = zone->kind & 0x0F;
            // Kind 9 needs the whole field to be 9, so 0x19 is skipped, while other kinds ignore
            // the upper bits and 0x11 acts as 1.
            if (kind == 9 && zone->kind != 9) {
                continue;
            }
            switch (kind) {
            case 0:
                if (inside) {
                    RunEventScript(MapBlock(), object, zone->script);
                    zone->run |= ZONE_FIRED;
                }
                break;
            case 1:
                if (inside && member && !fired) {
                    RunEventScript(MapBlock(), object, zone->script);
                    zone->run |= ZONE_FIRED;
                } else if (!inside && member) {
                    // The member is on the side that does not fire; these matches let the reset
                    // see when every tested member is there.
                    CountMatch(zone);
                }
                break;
            case 2:
                if (!inside) {
                    RunEventScript(MapBlock(), object, zone->script);
                    zone->run |= ZONE_FIRED;
                }
                break;
            case 3:
                if (inside && member) {
                    CountMatch(zone);
                } else if (!inside && member && !fired) {
                    RunEventScript(MapBlock(), object, zone->script);
                    zone->run |= ZONE_FIRED;
                }
                break;
            case 8:
                if (inside) {
                    CurrentSavePlace = zone->script & 0xFF;
                    FieldFlags |= FIELD_SAVE_ALLOWED;
                    BackgroundColour[0] = BackgroundColour[1] = BackgroundColour[2] = 255;
                }
                break;
            case 9:
                if (inside && member && !(object->flags & OBJ_KNOCKED_OUT)) {
                    CombatRecord *record = GetCombatRecord(object);
                    // Refilling only when something is missing also keeps the effect object from
                    // being spawned again on every call spent in the zone.
                    if (record->hp != record->maxHp || record->mp != record->maxMp) {
                        record->hp = record->maxHp;
                        record->mp = record->maxMp;
                        SpawnPool1Object(object, 89, 0, -1);
                    }
                }
                break;
            default:
                break;
            }
        }
    }
}

// Closes a round of member tests. If all tested members matched, the zone is rearmed: three tested
// and three outside a kind 1 zone clears run, while three tested and two outside keeps the fired
// bit. The counts restart either way, so this belongs after all members of a round have been
// tested.
void ResetTriggerZoneCounts()
{
    for (int i = 0; i < ActiveZoneLists[0]; i++) {
        for (TriggerZone *zone = ZoneList(i); zone && !ZoneEnd(zone); zone++) {
            int tested = zone->run & ZONE_TESTED, matched = (zone->run & ZONE_MATCHED) >> 3;
            zone->run = tested && tested == matched ? 0 : zone->run & ZONE_FIRED;
        }
    }
}

// Forgets the fired bits as well as the counts, whoever is inside, so a zone that has fired can do
// so again at the next test.
void ClearTriggerZones()
{
    for (int i = 0; i < ActiveZoneLists[0]; i++) {
        for (TriggerZone *zone = ZoneList(i); zone && !ZoneEnd(zone); zone++) {
            zone->run = 0;
        }
    }
}
