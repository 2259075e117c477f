// Face tracking for objects that move over the collision mesh without
// standing on it (flyers, swimmers, things carried): the faces above and
// below them, followed across the mesh from where they started.
#include "field/collision.h"
#include <string.h>

// Carries an object's face numbers from face to face as it moves, then reads its floor and the
// height above it from the faces that are left. TrackGroundFaces hands each filled slot to
// WalkFace, which asks LeavingEdge for the way out and steps to a neighbour until the face holds
// the point. Walking looks at x and z alone; heights matter only once it is done. The object's
// slots are both input and result, so each call goes on from the last one, and an object whose
// slots are all empty gets no floor.
enum { TRACK_STEPS = 16, TRACKED_FACES = 4, SLOT_FLAG_SHIFT = 16 };
enum : uint32_t { FACE_NUMBER_MASK = 0xFFFF, NOTHING_CARRIES = 0x20001000u };

static const CollisionFace *MeshFace(const ModelHeader *mesh, int n) { return (const CollisionFace *)(uintptr_t)mesh->faces + n; }

static bool Floorlike(const ModelHeader *mesh, const CollisionFace *face)
{
    return ((const ShortVector *)(uintptr_t)mesh->array24)[face->plane].y < 0;
}

// The sign gives the side of the line from a to b: negative is outside, zero is on the edge. For a
// (0, 0), b (10, 0) and p (4, 3) it is 3 * 10 - 4 * 0 = 30, inside.
static int64_t Cross(int32_t ax, int32_t az, int32_t bx, int32_t bz, int32_t px, int32_t pz)
{
    return (int64_t)(pz - az) * (bx - ax) - (int64_t)(px - ax) * (bz - az);
}

// The edge of the face that the way from (sx, sz) to (px, pz) leaves it
// by: the one the segment crosses, else the first the end lies outside of.
static int LeavingEdge(const ModelHeader *mesh, const CollisionFace *face, int32_t sx, int32_t sz, int32_t px, int32_t pz)
{
    int first = OutsideEdge(mesh, face, px, pz);
    if (first < 0) {
        return -1;
    }
    int corners = face->flags & FACE_QUAD ? 4 : 3;
    for (int k = 0; k < corners; k++) {
        const ShortVector *a = MeshVertex(mesh, face->vertex[k]);
        const ShortVector *b = MeshVertex(mesh, face->vertex[(k + 1) % corners]);
        bool endOutside = Cross(a->x, a->z, b->x, b->z, px, pz) < 0;
        bool startInside = Cross(a->x, a->z, b->x, b->z, sx, sz) >= 0;
        // A corner exactly on the path counts as not negative, so a path through a corner between
        // two edges that lie on either side of it splits just one of them.
        bool cornersSplit = (Cross(sx, sz, px, pz, a->x, a->z) < 0) != (Cross(sx, sz, px, pz, b->x, b->z) < 0);
        if (endOutside && startInside && cornersSplit) {
            return k;
        }
    }
    return first;
}

// One tracked face walked toward the point; -1 when the way leaves the
// mesh.  Sets 0x0800 in *bits when a blocking face holds it back.
static int WalkFace(const ModelHeader *mesh, int face, const int32_t start[3], int32_t px, int32_t pz, uint32_t mask,
                    uint32_t *bits)
{
    int32_t sx = start[0] >> 12, sz = start[2] >> 12;
    for (int step = 0; step < TRACK_STEPS; step++) {
        const CollisionFace *f = MeshFace(mesh, face);
        int edge = LeavingEdge(mesh, f, sx, sz, px, pz);
        if (edge < 0) {
            return face;
        }
        int corners = f->flags & FACE_QUAD ? 4 : 3;
        int neighbours[8];
        int count = SharingFaces(mesh, face, f->vertex[edge], f->vertex[(edge + 1) % corners], neighbours);
        int next = -1;
        bool blocked = false;
        for (int i = 0; i < count && next < 0; i++) {
            const CollisionFace *n = MeshFace(mesh, neighbours[i]);
            if (!Floorlike(mesh, n) || !FaceExists(n) || (n->flags & mask)) {
                continue;
            }
            // A blocking neighbour is only remembered: a passable one later in the list still
            // wins.
            if (n->flags & FACE_BLOCKING) {
                blocked = true;
                continue;
            }
            next = neighbours[i];
        }
        if (next < 0) {
            if (blocked) {
                *bits |= FACE_BLOCKING;
                return face;
            }
            *bits |= FACE_NONE;
            return -1;
        }
        face = next;
    }
    // Out of steps, the walk keeps the face it has reached, even if the point lies farther on.
    return face;
}

void TrackGroundFaces(ObjectRecord *object, const int32_t start[3], uint32_t mask)
{
    const ModelHeader *mesh = CollisionMesh;
    if (!mesh || !object || !start) {
        return;
    }
    int32_t px = object->x >> 12, pz = object->z >> 12;
    int32_t position[3] = {object->x, object->y, object->z};
    uint32_t bits = 0, slots[TRACKED_FACES];
    int kept = 0;
    for (uint32_t slot : object->faceSlots) {
        if ((slot >> SLOT_FLAG_SHIFT) & FACE_NONE || (slot & FACE_NUMBER_MASK) >= mesh->faceCount) {
            continue;
        }
        int face = WalkFace(mesh, (int)(slot & FACE_NUMBER_MASK), start, px, pz, mask, &bits);
        bool twice = false;
        for (int k = 0; k < kept; k++) {
            // Two slots can walk onto the same face; keeping one copy leaves no number twice in
            // the slots.
            twice |= (int)(slots[k] & FACE_NUMBER_MASK) == face;
        }
        if (face >= 0 && !twice) {
            slots[kept++] = (uint32_t)face | (uint32_t)MeshFace(mesh, face)->flags << SLOT_FLAG_SHIFT;
        }
    }
    const CollisionFace *floor = nullptr;
    int32_t floorHeight = 0, ceiling = (int32_t)FLOOR_NONE;
    for (int k = 0; k < kept; k++) {
        const CollisionFace *face = MeshFace(mesh, (int)(slots[k] & FACE_NUMBER_MASK));
        int32_t h = FaceHeightAt(mesh, face, position);
        // A face exactly at the object's height is a floor. With y 100 and heights 40, 90, 130 and
        // 200, the floor is 90 and the ceiling 130.
        if (h <= object->y) {
            if (!floor || h > floorHeight) {
                floor = face;
                floorHeight = h;
            }
        } else if (ceiling == (int32_t)FLOOR_NONE || h < ceiling) {
            ceiling = h;
        }
    }
    for (int k = 0; k < TRACKED_FACES; k++) {
        object->faceSlots[k] = k < kept ? slots[k] : FACE_SLOT_EMPTY;
    }
    object->floor2Height = ceiling;
    uint32_t collision = bits;
    if (floor) {
        object->floorHeight = floorHeight;
        object->face = (void *)floor;
    } else {
        // The old floorHeight and face stay in the object, so these bits are what tells that
        // nothing is below it.
        collision |= NOTHING_CARRIES;
    }
    object->collision = collision;
}
