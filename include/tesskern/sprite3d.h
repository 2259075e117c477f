/* 3D sprites: voxel blocks stored as run-length columns, drawn into 8-bit
   DIBs under a fixed-point matrix and an oblique depth projection. */
#ifndef TESSKERN_SPRITE3D_H
#define TESSKERN_SPRITE3D_H

#include <windows.h>
#include <stdint.h>
#include "../tessel_api.h"

/* 1.13 fixed point (8192 is 1.0), row by row: row r is the screen step
   (x, y, depth) of one voxel along sprite axis r. */
typedef struct FixedMatrix3 FixedMatrix3;
/* Screen displacement (x, y) per unit of depth, in 1.13. */
typedef struct SpriteProjection {
    int32_t p0, p1;
} SpriteProjection;

typedef struct Sprite3DInfo {
    int32_t sizeX, sizeY, sizeZ;
    int32_t originX, originY, originZ;
    int32_t wide;  /* 1 for a "3DSX" sprite (two bytes a voxel) */
} Sprite3DInfo;

/* Axis orders of CreateRotationMatrix, read in octal: 1 z, 2 x, 4 y. */
#define ROTATE_ZXY 0124
#define ROTATE_ZYX 0142
#define ROTATE_XZY 0214
#define ROTATE_YZX 0412
#define ROTATE_YXZ 0421
#define ROTATE_XYZ 0241

TESSKERN_EXTERN int TESSEL_API CreateRotationMatrix(FixedMatrix3 *m, float ax, float ay, float az, float scale,
                                                    int32_t order);
TESSKERN_EXTERN int TESSEL_API CreateRotationMatrixD(FixedMatrix3 *m, float dx, float dy, float dz, float roll,
                                                     float scale, int32_t flags);
TESSKERN_EXTERN int TESSEL_API SetRotationMatrix(FixedMatrix3 *m, float e0, float e1, float e2, float e3, float e4,
                                                 float e5, float e6, float e7, float e8);
TESSKERN_EXTERN void TESSEL_API SetProjection(SpriteProjection *p, float a, float b, int32_t flags);

TESSKERN_EXTERN int TESSEL_API Get3dSpriteInfo(const void *sprite, Sprite3DInfo *info);
TESSKERN_EXTERN int TESSEL_API Get3dSpriteRect(int32_t x, int32_t y, int32_t z, const void *sprite,
                                               const FixedMatrix3 *m, const SpriteProjection *p, int32_t *rect);
TESSKERN_EXTERN int TESSEL_API DIBDisplay3dSprite(uint8_t *bits, const BITMAPINFOHEADER *header, int32_t x, int32_t y,
                                                  int32_t z, const void *sprite, FixedMatrix3 *m,
                                                  const SpriteProjection *p);

struct FixedMatrix3 {
    int32_t e[9];  /* element (r, c) at 3r + c */
#ifdef __cplusplus
    FixedMatrix3() : e{} {}
    FixedMatrix3(float ax, float ay, float az, float scale, int32_t order) { CreateRotationMatrix(this, ax, ay, az, scale, order); }
    int32_t &at(int r, int c) { return e[3 * r + c]; }
    int32_t at(int r, int c) const { return e[3 * r + c]; }
#endif
};

#endif
