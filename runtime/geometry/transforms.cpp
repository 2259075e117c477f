// Perspective transforms: rotate and translate by GeomRotTrans, project
// through GeomDivTable onto packed screen positions.  The older build
// (CONSOLRT_BUILD) does not project: it keeps the rotated and translated
// point in a vertex record of its back end, whose handle stands where the
// screen position would, and its RotTransPers answers 1.
#include "geometry_internal.h"
#ifdef CONSOLRT_BUILD
uint32_t MakeVertexRecord(int32_t x, int32_t y, int32_t z);
#endif

// The matrix is 4.12, so the shift brings the sum back to whole units, rounding down: a sum of -1
// becomes -1, not 0. The translation is in whole units already and is added after the shift.
static inline void RotateTranslate(const ShortVector *v, int32_t w[3])
{
    const GeomMatrix &R = GeomRotTrans;
    for (int i = 0; i < 3; i++) {
        w[i] = ((R.m[i][0] * v->x + R.m[i][1] * v->y + R.m[i][2] * v->z) >> 12) + R.t[i];
    }
}

int32_t GeomProjectPlain(const ShortVector *v, int32_t *sxy)
{
    int32_t w[3];
    RotateTranslate(v, w);
#ifdef CONSOLRT_BUILD
    *sxy = (int32_t)MakeVertexRecord(w[0], w[1], w[2]);
    // The depth is cut to 16 bits, so -200 answers 65336.
    return w[2] & 0xFFFF;
#else
    return GeomProjectPoint(w[0], w[1], w[2], sxy);
#endif
}

// The caller picks the path once and passes it in, so the vertices of one call are all rounded
// alike. GeomSxy follows each vertex and ends as the position of the last.
static inline int32_t ProjectOne(const ShortVector *v, int32_t *sxy, bool packed)
{
    int32_t depth = packed ? GeomProjectPacked(v, sxy) : GeomProjectPlain(v, sxy);
    GeomSxy = *sxy;
    return depth;
}

void TESSEL_API SetGeomOffset(int32_t ofx, int32_t ofy)
{
    GeomOffsetX = ofx;
    GeomOffsetY = ofy;
}

void TESSEL_API ReadGeomOffset(int32_t *ofx, int32_t *ofy)
{
    *ofx = GeomOffsetX;
    *ofy = GeomOffsetY;
}

int32_t TESSEL_API RotTransPers(ShortVector *v, int32_t *sxy, int32_t *p, int32_t *flag)
{
    *p = 1;
    *flag = 0;
    GeomSz = ProjectOne(v, sxy, GeomUsePacked());
#ifdef CONSOLRT_BUILD
    return 1;
#else
    // The depth is 0 to 65535, so the answer is at most 16383; 1000 gives 250.
    return GeomSz / 4;
#endif
}

int32_t TESSEL_API RotTransPers3(ShortVector *v0, ShortVector *v1, ShortVector *v2,
                                 int32_t *sxy0, int32_t *sxy1, int32_t *sxy2, int32_t *p, int32_t *flag)
{
    bool packed = GeomUsePacked();
    *p = 1;
    *flag = 0;
    ProjectOne(v0, sxy0, packed);
    ProjectOne(v1, sxy1, packed);
    // Only the third vertex sets GeomSz, and the answer comes from it.
    GeomSz = ProjectOne(v2, sxy2, packed);
    return GeomSz / 4;
}

int32_t TESSEL_API RotTransPers4(ShortVector *v0, ShortVector *v1, ShortVector *v2, ShortVector *v3,
                                 int32_t *sxy0, int32_t *sxy1, int32_t *sxy2, int32_t *sxy3,
                                 int32_t *p, int32_t *flag)
{
    // GeomSz is left as it was, and the answer is a constant 1, not a depth as with three
    // vertices.
    bool packed = GeomUsePacked();
    *p = 1;
    *flag = 0;
    ProjectOne(v0, sxy0, packed);
    ProjectOne(v1, sxy1, packed);
    ProjectOne(v2, sxy2, packed);
    ProjectOne(v3, sxy3, packed);
    return 1;
}

// p and flag are 16-bit here, unlike in the single entries, so a wider store would overwrite what
// lies beside them. Both are written even when n is 0; the depths go to sz and not to GeomSz.
void TESSEL_API RotTransPersN(ShortVector *v, int32_t *sxy, int32_t *sz, int16_t *p, int16_t *flag, int32_t n)
{
    bool packed = GeomUsePacked();
    *p = 1;
    *flag = 0;
    for (int32_t i = 0; i < n; i++) sz[i] = ProjectOne(&v[i], &sxy[i], packed);
}

// The vertex runs of the model drawing: the packed path does one loop over
// the whole run and leaves GeomSxy alone.
static void ProjectRun(ShortVector *v, int32_t *sxy, int32_t *sz, int32_t count)
{
    // Keeps zero and negative counts away from the packed loop as well.
    if (count <= 0) return;
    if (GeomUsePacked()) {
        GeomProjectRunPacked(v, sxy, sz, count);
        return;
    }
    for (int32_t i = 0; i < count; i++) {
        int32_t depth = ProjectOne(&v[i], &sxy[i], false);
        // RotTransPersArray passes no depth array.
        if (sz) sz[i] = depth;
    }
}

void TESSEL_API RotTransPers3N(ShortVector *v, int32_t *sxy, int32_t *sz, int16_t *flag, int32_t n)
{
    *flag = 0;
    // n counts triangles, and flag is cleared even when there are none.
    ProjectRun(v, sxy, sz, 3 * n);
}

void TESSEL_API RotTransPersArray(ShortVector *v, int32_t *sxy, int32_t n)
{
    ProjectRun(v, sxy, nullptr, 3 * n);
}

void TESSEL_API RotTrans(ShortVector *v, LongVector *out, int32_t *flag)
{
    int32_t w[3];
    RotateTranslate(v, w);
    out->x = w[0], out->y = w[1], out->z = w[2];
    *flag = 0;
}

void TESSEL_API RotTransSV(ShortVector *v, ShortVector *out, int32_t *flag)
{
    int32_t w[3];
    // The point is complete in w before out is written, so out may be v itself.
    RotateTranslate(v, w);
    out->x = (int16_t)w[0], out->y = (int16_t)w[1], out->z = (int16_t)w[2];
    *flag = 0;
}

void TESSEL_API RotTransSVArray(ShortVector *in, ShortVector *out, int32_t n)
{
    // A negative count is not empty: -1 becomes 65535 vertices.
    int32_t count = n & 0xFFFF;   // the count is a 16-bit value
    for (int32_t i = 0; i < count; i++) {
        int32_t w[3];
        RotateTranslate(&in[i], w);
        out[i].x = (int16_t)w[0], out[i].y = (int16_t)w[1], out[i].z = (int16_t)w[2];
    }
}

// No clipping or back-face test here: every triangle faces the viewer and
// the average depth is 0.
int32_t TESSEL_API RotNclip3(ShortVector *v0, ShortVector *v1, ShortVector *v2,
                             int32_t *sxy0, int32_t *sxy1, int32_t *sxy2, int32_t *p, int32_t *otz, int32_t *flag)
{
    // The depth answered is dropped, but GeomSxy and GeomSz are still updated by the call.
    RotTransPers3(v0, v1, v2, sxy0, sxy1, sxy2, p, flag);
    *otz = 0;
    return 1;
}

int32_t TESSEL_API RotNclip4(ShortVector *v0, ShortVector *v1, ShortVector *v2, ShortVector *v3,
                             int32_t *sxy0, int32_t *sxy1, int32_t *sxy2, int32_t *sxy3,
                             int32_t *p, int32_t *otz, int32_t *flag)
{
    // Here GeomSz stays as it was, since the four-vertex entry does not store it.
    RotTransPers4(v0, v1, v2, v3, sxy0, sxy1, sxy2, sxy3, p, flag);
    *otz = 0;
    return 1;
}

// Callers that drop triangles by the sign of this result keep them all.
int32_t TESSEL_API NormalClip(int32_t, int32_t, int32_t) { return 1; }
// The mean divided by four, the scale of RotTransPers: three depths of 1000 give 3000 / 12 = 250.
// Division truncates toward zero.
int32_t TESSEL_API AverageZ3(int32_t z0, int32_t z1, int32_t z2) { return (z0 + z1 + z2) / 12; }
// Four depths, again a quarter of the mean: 4000 / 16 = 250.
int32_t TESSEL_API AverageZ4(int32_t z0, int32_t z1, int32_t z2, int32_t z3) { return (z0 + z1 + z2 + z3) / 16; }
void TESSEL_API RotMeshH(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {}
