// The object library's frames and view: local-to-world and local-to-screen
// matrices in the geometry library's fixed point, the world-to-screen view
// and loading the local-to-screen matrix (which stamps the deferred
// packets).  The light entries drive each build's device (lights.cpp,
// legacy/lights.cpp).
#include "batch.h"
#include "geometry_internal.h"
#include <string.h>

GeomMatrix WorldScreenMatrix;

static const GeomMatrix UnitMatrix = {{{4096, 0, 0}, {0, 4096, 0}, {0, 0, 4096}}, 0, {0, 0, 0}};

enum { FRAME_CHANGED = 0, FRAME_USED = 1, FRAME_WORLD = 5 };

extern "C" void TESSEL_API GsInitCoordinate2(LocalFrame *parent, LocalFrame *frame)
{
    frame->parent = parent;
    frame->local = UnitMatrix;
    frame->work = UnitMatrix;
    frame->flag = FRAME_CHANGED;
}

// The frame's local-to-world matrix: every parent's rotation and
// translation applied in turn, R = Rp·Rl and T = Rp·Tl + Tp.
static void LocalToWorld(LocalFrame *frame, GeomMatrix *out)
{
    *out = frame->local;
    for (LocalFrame *parent = frame->parent; parent; parent = parent->parent) {
        GeomMatrix composed;
        CompMatrixLV(&parent->local, out, &composed);
        *out = composed;
    }
}

extern "C" void TESSEL_API GsGetLw(LocalFrame *frame, GeomMatrix *out)
{
    LocalToWorld(frame, out);
    frame->work = *out;
    frame->flag = FRAME_WORLD;
}

extern "C" void TESSEL_API GsGetLs(LocalFrame *frame, GeomMatrix *out)
{
    if (frame->flag == FRAME_USED) {
        return;
    }
    GeomMatrix m = frame->flag > FRAME_USED ? frame->work : frame->local;
    *out = WorldScreenMatrix;
    LongVector translation = {m.t[0], m.t[1], m.t[2], 0}, moved;
    ApplyMatrixLV(&WorldScreenMatrix, &translation, &moved);
    out->t[0] += moved.x, out->t[1] += moved.y, out->t[2] += moved.z;
    MulMatrix(out, &m);
    frame->flag = FRAME_USED;
}

// The view: the rows of the rotation are the viewer's x, y and z axes in
// world space, so that a point ahead of the viewpoint lands ahead on the
// screen axis; the roll turns the x and y axes about z.  The translation
// moves the viewpoint to the origin along the final axes.
extern "C" int32_t TESSEL_API GsSetRefView2(ViewRecord *view)
{
    LongVector d = {view->referenceX - view->viewX, view->referenceY - view->viewY,
                    view->referenceZ - view->viewZ, 0};
    LongVector up = {0, 4096, 0, 0}, x, y, z;
    VectorNormal(&d, &z);
    OuterProduct12(&up, &z, &x);
    OuterProduct12(&z, &x, &y);
    VectorNormal(&x, &x);
    VectorNormal(&y, &y);
    const LongVector *axes[3] = {&x, &y, &z};
    for (int row = 0; row < 3; row++) {
        WorldScreenMatrix.m[row][0] = (int16_t)axes[row]->x;
        WorldScreenMatrix.m[row][1] = (int16_t)axes[row]->y;
        WorldScreenMatrix.m[row][2] = (int16_t)axes[row]->z;
    }
    if (view->roll != 0) {
        RotMatrixZ(-view->roll, &WorldScreenMatrix);
    }
    // Each a 32-bit sum of three products, shifted down.
    for (int row = 0; row < 3; row++) {
        const int16_t *axis = WorldScreenMatrix.m[row];
        uint32_t sum = (uint32_t)axis[0] * (uint32_t)view->viewX + (uint32_t)axis[1] * (uint32_t)view->viewY +
                       (uint32_t)axis[2] * (uint32_t)view->viewZ;
        WorldScreenMatrix.t[row] = -((int32_t)sum >> 12);
    }
    return 0;
}

extern "C" void TESSEL_API GsSetLsMatrix(GeomMatrix *m)
{
    GeomRotTrans = *m;
    GeomMatrixStamp++;
}
