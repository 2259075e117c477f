// The object library's frames, view and lights: local-to-world and
// local-to-screen matrices in the geometry library's fixed point, the
// world-to-screen view, loading the local-to-screen matrix (which stamps
// the deferred packets) and the light entries the device stands in for.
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

// The 32-bit sum of three products, shifted down.
static int32_t Dot12(const LongVector &a, int32_t x, int32_t y, int32_t z)
{
    uint32_t sum = (uint32_t)a.x * (uint32_t)x + (uint32_t)a.y * (uint32_t)y + (uint32_t)a.z * (uint32_t)z;
    return (int32_t)sum >> 12;
}

// The view: the rows of the rotation are the viewer's x, y and z axes in
// world space, so that a point ahead of the viewpoint lands ahead on the
// screen axis.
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
        for (int column = 0; column < 3; column++) {
            WorldScreenMatrix.m[row][column] = (int16_t)(&axes[row]->x)[column];
        }
        WorldScreenMatrix.t[row] = -Dot12(*axes[row], view->viewX, view->viewY, view->viewZ);
    }
    if (view->roll != 0) {
        RotMatrixZ(-view->roll, &WorldScreenMatrix);
    }
    return 0;
}

extern "C" void TESSEL_API GsSetLsMatrix(GeomMatrix *m)
{
    GeomRotTrans = *m;
    GeomMatrixStamp++;
}

// --- Lights ------------------------------------------------------------------------------------
extern "C" int32_t TESSEL_API GsSetFlatLight(int32_t, void *)
{
    return 1;
}

extern "C" int32_t TESSEL_API GsSetLightMode(int32_t mode)
{
    return GraphicsDevice ? GraphicsDevice->SetRenderState(D3DRENDERSTATE_FOGENABLE, mode & 1) : 0;
}

// 4.12 components (4096 = 1.0), each held to 0..4095 so that it stays in its byte.
extern "C" int32_t TESSEL_API GsSetAmbient(int32_t r, int32_t g, int32_t b)
{
    auto clamp = [](int32_t c) { return c < 0 ? 0 : c > 4095 ? 4095 : c; };
    uint32_t colour = (uint32_t)(clamp(r) & ~15) << 12 | (uint32_t)(clamp(g) & ~15) << 4 | (uint32_t)(clamp(b) >> 4);
    return GraphicsDevice ? GraphicsDevice->SetAmbientLight(colour) : 0;
}
