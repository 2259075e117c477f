/* State of the geometry library that is not exported, and its links into
 * the rest of the runtime. */
#ifndef GEOMETRY_INTERNAL_H
#define GEOMETRY_INTERNAL_H

#include "console/geometry.h"

#define GEOM_STACK_SIZE 29

struct GeomRgb {
    uint8_t r, g, b;
};

extern int32_t    GeomScreenH;
extern GeomRgb    GeomBackColor;
extern GeomRgb    GeomFarColor;
extern GeomMatrix GeomMatrixStack[GEOM_STACK_SIZE];
extern int32_t    GeomMatrixStackDepth;
extern int32_t    GeomSineTable[5120];
extern uint16_t   GeomSqrtTable[4][256];   /* sqrt(i), sqrt(i<<8), sqrt(i<<16), sqrt(i<<24) */
extern int32_t    GeomMatrixStamp;         /* raised by GsSetLsMatrix */

/* Links the rest of the runtime sets at load.  GeomPackedSwitch points at
   MMXInstalled: the packed paths run while it reads non-zero.  The
   projection hook is GsSetProjection, called by SetGeomScreen. */
extern const volatile int32_t *GeomPackedSwitch;
extern int32_t(TESSEL_API *GeomProjectionHook)(int32_t h);

static inline bool GeomUsePacked() { return *GeomPackedSwitch != 0; }

/* Projects a rotated and translated point through GeomDivTable into a
   packed screen position; answers the screen depth. */
static inline int32_t GeomProjectPoint(int32_t x, int32_t y, int32_t z, int32_t *sxy)
{
    int32_t depth = z & 0xFFFF;
    int32_t q = GeomDivTable[depth];
    int32_t sx = (int16_t)(((x * q) >> 12) + GeomOffsetX);
    int32_t sy = ((y * q) >> 12) + GeomOffsetY;
    /* A negative x borrows from the high half; readers take it as it is. */
    *sxy = sy * 65536 + sx;
    return depth;
}

/* Shared helpers. */
int32_t GeomSquareRoot(uint32_t x);   /* the estimate of SquareRoot0 */
void    GeomMulMatrixPlain(const GeomMatrix *a, const GeomMatrix *b, int16_t out[3][3]);
void    GeomMulMatrixPacked(const GeomMatrix *a, const GeomMatrix *b, int16_t out[3][3]);
int32_t GeomProjectPlain(const ShortVector *v, int32_t *sxy);   /* answers the depth */
int32_t GeomProjectPacked(const ShortVector *v, int32_t *sxy);
void    GeomProjectRunPacked(const ShortVector *v, int32_t *sxy, int32_t *sz, int32_t count);

#endif
