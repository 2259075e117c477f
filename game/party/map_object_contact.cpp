// A party member against the solid map objects around it: each model's
// faces turned and scaled about its object, the member held back, pushed
// or carried, and the object's contact script run.
#include "party/map_object_contact.h"
#include <stdlib.h>
#include "console/geometry.h"
#include "base/objects.h"
#include "base/party_records.h"
#include "base/rotation.h"
#include "field/collision.h"
#include "field/field.h"
#include "field/grid_queries.h"
#include "scripts/event_script.h"

// Tests a party member against the face models of nearby map objects and settles what each contact
// does. CollideWithMapObjects clears the member's stoodOn and visits the grid;
// CollideWithMapObjectModel turns each unprotected object's model and walks its faces, finding the
// member apart, standing on top, held back or merely touching. The outcome goes into the member's
// floor heights, collision bits and stoodOn, the object's link and contactBits, and the shared
// PushRecord. Depending on the object's contact mode, its event script runs as well.
enum : uint32_t { MEMBER_UNAVAILABLE = 0x40012000u };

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

static void RunContactScript(ObjectRecord *object, ObjectRecord *member)
{
    // The upper half of kind is the number of the script to run.
    RunEventScript(MapBlock(), member, object->kind >> 16);
}

static void ReleaseIdleMarker(ObjectRecord *object, const ObjectRecord *member)
{
    if (!(object->flags & OBJ_PINNED) && !(member->flags & OBJ_NOT_CONTROLLED)) {
        object->flags &= ~OBJ_KNOCKED_OUT;
    }
}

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
    // Each member has two bits in contactBits: the low four mark touching, the high four standing
    // on top. Slot 2 uses 0x04 and 0x40.
    int memberBit = member->slot & 3;
    // Chooses when the script runs: 0 on each touch, 1 only when no member was touching before, 2
    // while there is no contact, 4 when the member stands on top.
    int contactMode = (object->kind >> 8) & 0x0F;
    bool available = !(member->flags & MEMBER_UNAVAILABLE);

    // The model turned and scaled about the object, into the scratch area.
    GeomMatrix matrix;
    MakeRotMatrix(object->rotX, object->rotY, object->rotZ, &matrix);
    ShortVector scale = {object->scaleX, object->scaleY, object->scaleZ, 0};
    ScaleMatrixColumns(&matrix, &scale);
    // No translation: the vertices stay relative to the object, as the member's position below is.
    matrix.t[0] = matrix.t[1] = matrix.t[2] = 0;
    SetRotMatrix(&matrix);
    SetTransMatrix(&matrix);
    ShortVector *vertices = (ShortVector *)GameMemory(MEM_SCREEN_XY);
    RotTransSVArray((ShortVector *)(model + 1), vertices, model->count08 * 3);

    // The member's position in model units: 12 fraction bits dropped, and y negated because the
    // model's y runs opposite to the object's.
    int32_t px = (member->x - object->x) >> 12, py = -((member->y - object->y) >> 12), pz = (member->z - object->z) >> 12;
    const CollisionFace *faces = (const CollisionFace *)(uintptr_t)model->faces;
    bool contact = false, blocking = false;
    for (const int16_t *n = (const int16_t *)(uintptr_t)lists[1]; *n >= 0; n++) {
        const CollisionFace *face = &faces[*n];
        const ShortVector *v0 = &vertices[face->vertex[0]], *v1 = &vertices[face->vertex[1]], *v2 = &vertices[face->vertex[2]];
        // Two edges and their cross product give the face's normal. The 64-bit type keeps the
        // products below from overflowing.
        int64_t ax = v1->x - v0->x, ay = v1->y - v0->y, az = v1->z - v0->z;
        int64_t bx = v2->x - v0->x, by = v2->y - v0->y, bz = v2->z - v0->z;
        int64_t nx = ay * bz - az * by, ny = az * bx - ax * bz, nz = ax * by - ay * bx;
        int64_t d = (px - v0->x) * nx + (py - v0->y) * ny + (pz - v0->z) * nz;
        // Being in front of a single face means the member is outside the solid, which cancels
        // contact found on earlier faces. Faces with negative ny look upward in object terms;
        // being above one does not end the walk, as that is how a member comes to stand on it.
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
            // The member must be on the inner side of each edge, seen along y; a point on an edge
            // counts as inside.
            inside = EdgeSide(&vertices[face->vertex[k]], &vertices[face->vertex[(k + 1) % corners]], px, pz) >= 0;
        }
        if (!inside) {
            continue;
        }
        contact = true;
        // Height of the face's plane at the member's x and z, as an object y.
        int32_t top = ny ? (int32_t)(((int64_t)(px - v0->x) * nx + (int64_t)(pz - v0->z) * nz) / ny - v0->y) * 4096 + object->y
                 : object->y;
        // A member further below the surface than a step is held back instead of lifted. Falling
        // speed widens the allowance, so a fast fall that passed the surface in one move still
        // lands.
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
        // A higher floor is already known, so this object is left without a script or any change
        // to contactBits.
        if (top < member->floorHeight && !(member->collision & FACE_PASS_UNDER_MARK)) {
            return 0;
        }
        member->floorHeight = top;
        member->stoodOn = object;
        // Once 0x8800 bits are set, the low half is kept. Being held back sets 0x0800 below, so
        // later floors in the pass do not overwrite that mark.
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
        // Runs on each call while the member is apart, not just on leaving.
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
    // Must come before this member's bit is set below, or mode 1 would see it and never run.
    if (available && (contactMode == 0 || (contactMode == 1 && !(object->contactBits & 0x0F)))) {
        RunContactScript(object, member);
    }
    if (blocking) {
        member->collision |= 0x08000800u;
        // The blocked member's movement is added up on the object, so several members pushing in
        // one pass all count.
        object->work68 += member->vx;
        object->work76 += member->vz;
    }
    object->contactBits |= (uint8_t)(1 << memberBit);
    ReleaseIdleMarker(object, member);
    return 1;
}

struct MapObjectContact {
    ObjectRecord *member;
    PushRecord *push;
};

static bool CollideVisit(ObjectRecord *record, void *context)
{
    MapObjectContact *c = (MapObjectContact *)context;
    if (!(record->flags & OBJ_PROTECTED)) {
        CollideWithMapObjectModel(record, c->member, c->push);
    }
    // The model's result is dropped and the answer is the same for each record; what was found is
    // read from the member afterwards.
    return false;
}

int32_t CollideWithMapObjects(ObjectRecord *member, PushRecord *push)
{
    ObjectRecord *before = member->stoodOn;
    // Cleared so that a value left after the search comes from this pass; the old one is kept to
    // notice a change of object.
    member->stoodOn = nullptr;
    member->flags &= ~0x30u;
    MapObjectContact c = {member, push};
    SearchCells(MapObjectGrid(), member, CollideVisit, &c, true);
    // Stepping onto a different object takes its position afresh, as it stands after the whole
    // search. The offsets and speeds stay as FillPush left them.
    if (member->stoodOn && member->stoodOn != before) {
        push->x = member->stoodOn->x;
        push->y = member->stoodOn->y;
        push->z = member->stoodOn->z;
    }
    return 0;
}
