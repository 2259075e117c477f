/* The console geometry library: fixed-point records, the geometry registers
 * (data exports of tessel3d) and the geometry functions.
 *
 * Fixed point: 4096 is 1.0; a product of two such values is shifted right
 * arithmetically by 12 (the floor).  Angles run 4096 units per turn and only
 * their low 12 bits count.  A packed screen position holds x in its low and
 * y in its high 16 bits.
 */
#ifndef CONSOLE_GEOMETRY_H
#define CONSOLE_GEOMETRY_H

#include <stddef.h>
#include <stdint.h>
#include "../tessel_api.h"

/* Modules that import from tessel3d may define this as dllimport. */
#ifndef TESSEL3D_EXTERN
#define TESSEL3D_EXTERN TESSEL_EXTERN_C
#endif

#include "geometry_records.h"

/* ---- Registers: data exports 799 to 821 (818 is the video memory). ---- */
TESSEL3D_EXTERN int32_t     GeomVecA[3];
/* These registers are plain globals of the DLL, so every caller in the process shares one set. A
   call that leaves a result here overwrites the previous one; copy out what is still needed before
   the next geometry call. */
TESSEL3D_EXTERN int32_t     GeomVecB[3];
TESSEL3D_EXTERN int32_t     GeomMac[3];
/* Separate objects, declared with V1 ahead of V0: address each by name and never step from one to
   the next as if they were an array. */
TESSEL3D_EXTERN ShortVector GeomV1;
TESSEL3D_EXTERN ShortVector GeomV0;
TESSEL3D_EXTERN ShortVector GeomV2;
/* Packed as the head of the file tells: x = 160, y = 120 is 120 * 65536 + 160 = 7864480. When
   packing a negative x, mask it to 16 bits first, or its sign bits overwrite y. */
TESSEL3D_EXTERN int32_t     GeomSxy0;
TESSEL3D_EXTERN int32_t     GeomSxy1;
TESSEL3D_EXTERN int32_t     GeomSxy2;
TESSEL3D_EXTERN int32_t     GeomMac0;
TESSEL3D_EXTERN int32_t     GeomSxy;      /* last screen position produced */
TESSEL3D_EXTERN int32_t     GeomOtz;
TESSEL3D_EXTERN int32_t     GeomSz;       /* last screen depth produced */
TESSEL3D_EXTERN int32_t     GeomIr0;
TESSEL3D_EXTERN ShortVector GeomIr;
TESSEL3D_EXTERN GeomMatrix  GeomRotTrans;     /* rotation and translation of every transform */
/* The two lighting matrices are laid out differently. Light i has its direction in m[i][0..2]
   here, so that matrix times normal gives one intensity per light; in the colour matrix its red,
   green and blue are m[0][i], m[1][i] and m[2][i], so that matrix times intensities gives a
   colour. */
TESSEL3D_EXTERN GeomMatrix  GeomLightMatrix;  /* row i: direction of light i */
TESSEL3D_EXTERN GeomMatrix  GeomColorMatrix;  /* column i: colour of light i */
TESSEL3D_EXTERN ColorVector GeomColorCode;
/* Y is declared before X here, while SetGeomOffset and ReadGeomOffset take x first. */
TESSEL3D_EXTERN int32_t     GeomOffsetY;
TESSEL3D_EXTERN int32_t     GeomOffsetX;
/* One entry for each unsigned 16-bit depth, 131072 bytes in all. An index must lie in 0 to 65535,
   so a depth held in a signed 16-bit value has to be widened as unsigned before the lookup. */
TESSEL3D_EXTERN int16_t     GeomDivTable[65536];  /* projection scale per screen depth */

/* Second exports of one routine exist only in the DLL's export table and
   are not declared here: csin, ccos, csqrt (rsin, rcos, SquareRoot12),
   RotMatrixC (RotMatrix), RotAverage3, RotAverage4 (RotTransPers3,
   RotTransPers4), RotAverageNclip3, RotAverageNclip4 (RotNclip3, RotNclip4),
   LoadAverageCol (LoadAverageByte) and RotAverageNclipColorCol3
   (RotAverageNclipColorDpq3). */

/* ---- Start, tables and scalar maths ---- */
TESSEL3D_EXTERN void    TESSEL_API InitGeom(void);
/* Angle and result both use 4096, but for different things: a full turn going in, 1.0 coming out.
   A quarter turn is 1024, so rsin(1024) is 4096, and rsin(5120) is the same because 5120 & 4095 is
   1024. */
TESSEL3D_EXTERN int32_t TESSEL_API rsin(int32_t angle);
TESSEL3D_EXTERN int32_t TESSEL_API rcos(int32_t angle);
/* Takes y first, like the C library's atan2, and answers in the same angle units that rsin and
   rcos take: y = 1, x = 0 is a quarter turn, 1024. */
TESSEL3D_EXTERN int32_t TESSEL_API ratan2(int32_t y, int32_t x);
/* catan shares its name with the C library's complex arc tangent. */
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wbuiltin-declaration-mismatch"
TESSEL3D_EXTERN int32_t TESSEL_API catan(int32_t x);
#pragma GCC diagnostic pop
/* The root of a plain integer: 16 gives 4. SquareRoot12 takes and returns 4.12 values instead, so
   16384 (4.0) gives 8192 (2.0) there but 128 here. */
TESSEL3D_EXTERN int32_t TESSEL_API SquareRoot0(uint32_t x);
TESSEL3D_EXTERN int32_t TESSEL_API SquareRoot12(uint32_t x);
/* Natural logarithm of a 4.12 value, also answered in 4.12, so 4096 (1.0) gives 0. */
TESSEL3D_EXTERN int32_t TESSEL_API cln(int32_t x);
TESSEL3D_EXTERN int32_t TESSEL_API Lzc(int32_t x);
/* h is the distance from the eye to the projection plane. A point at depth h keeps its size and
   one at depth 2h is halved: x = 100 lands 50 from the screen offset. */
TESSEL3D_EXTERN void    TESSEL_API SetGeomScreen(int32_t h);
TESSEL3D_EXTERN int32_t TESSEL_API ReadGeomScreen(void);

/* ---- Matrices ---- */
TESSEL3D_EXTERN GeomMatrix *TESSEL_API MulMatrix0(GeomMatrix *m0, GeomMatrix *m1, GeomMatrix *m2);
TESSEL3D_EXTERN GeomMatrix *TESSEL_API MulRotMatrix0(GeomMatrix *m0, GeomMatrix *m1);
/* The products differ in where the result goes: MulMatrix overwrites m0, MulMatrix2 overwrites m1,
   and MulMatrix0 writes a third matrix. The order of the factors stays m0 times m1, and swapping
   them gives another rotation. */
TESSEL3D_EXTERN GeomMatrix *TESSEL_API MulMatrix(GeomMatrix *m0, GeomMatrix *m1);
TESSEL3D_EXTERN GeomMatrix *TESSEL_API MulMatrix2(GeomMatrix *m0, GeomMatrix *m1);
/* The Rot variants take the current rotation register as the left factor, so SetRotMatrix or one
   of the SetMul calls has to come first. */
TESSEL3D_EXTERN GeomMatrix *TESSEL_API MulRotMatrix(GeomMatrix *m0);
TESSEL3D_EXTERN GeomMatrix *TESSEL_API SetMulMatrix(GeomMatrix *m0, GeomMatrix *m1);
TESSEL3D_EXTERN GeomMatrix *TESSEL_API SetMulRotMatrix(GeomMatrix *m0);
/* Joins two whole transforms: the rotations are multiplied, and m1's translation is turned by m0's
   rotation before m0's translation is added. Use it for a child placed relative to its parent; the
   Mul calls do not combine translations. */
TESSEL3D_EXTERN GeomMatrix *TESSEL_API CompMatrix(GeomMatrix *m0, GeomMatrix *m1, GeomMatrix *m2);
TESSEL3D_EXTERN GeomMatrix *TESSEL_API CompMatrixLV(GeomMatrix *m0, GeomMatrix *m1, GeomMatrix *m2);
/* Rotation only: the translation in m is not added. Use RotTrans where the point has to be moved
   as well. */
TESSEL3D_EXTERN LongVector *TESSEL_API ApplyMatrix(GeomMatrix *m, ShortVector *v, LongVector *out);
TESSEL3D_EXTERN LongVector *TESSEL_API ApplyRotMatrix(ShortVector *v, LongVector *out);
TESSEL3D_EXTERN LongVector *TESSEL_API ApplyMatrixLV(GeomMatrix *m, LongVector *v, LongVector *out);
TESSEL3D_EXTERN LongVector *TESSEL_API ApplyRotMatrixLV(LongVector *v, LongVector *out);
TESSEL3D_EXTERN LongVector *TESSEL_API ApplyTransposeMatrixLV(GeomMatrix *m, LongVector *v, LongVector *out);
TESSEL3D_EXTERN void        TESSEL_API gteMIMefunc(ShortVector *v, ShortVector *d, int32_t n, int32_t p);
/* Builds the rotation part afresh from three angles and leaves the translation to TransMatrix. The
   order of the axes matters, which is why RotMatrixYXZ exists beside it: the same angles give
   different matrices. */
TESSEL3D_EXTERN GeomMatrix *TESSEL_API RotMatrix(ShortVector *r, GeomMatrix *m);
TESSEL3D_EXTERN GeomMatrix *TESSEL_API RotMatrixYXZ(ShortVector *r, GeomMatrix *m);
/* Unlike RotMatrix, the single-axis calls multiply a turn onto what m already holds, so m must be
   a valid rotation beforehand, for instance the identity with 4096 on its diagonal. */
TESSEL3D_EXTERN GeomMatrix *TESSEL_API RotMatrixX(int32_t angle, GeomMatrix *m);
TESSEL3D_EXTERN GeomMatrix *TESSEL_API RotMatrixY(int32_t angle, GeomMatrix *m);
TESSEL3D_EXTERN GeomMatrix *TESSEL_API RotMatrixZ(int32_t angle, GeomMatrix *m);
TESSEL3D_EXTERN GeomMatrix *TESSEL_API TransMatrix(GeomMatrix *m, LongVector *t);
/* The console's ScaleMatrix (export 357), not the framework's float one. */
TESSEL3D_EXTERN GeomMatrix *TESSEL_API ScaleMatrix(GeomMatrix *m, LongVector *s);
/* A scale of 4096 leaves entries as they are. Entries are 16-bit 4.12 and reach just under 8.0, so
   a unit entry scaled by 8 would need 32768, one more than fits. */
TESSEL3D_EXTERN GeomMatrix *TESSEL_API ScaleMatrixL(GeomMatrix *m, LongVector *s);
TESSEL3D_EXTERN GeomMatrix *TESSEL_API ScaleMatrixSV(GeomMatrix *m, ShortVector *s);
/* For a pure rotation the transpose is also the inverse. That no longer holds once the matrix has
   been scaled. */
TESSEL3D_EXTERN GeomMatrix *TESSEL_API TransposeMatrix(GeomMatrix *m0, GeomMatrix *m1);
TESSEL3D_EXTERN void TESSEL_API MatrixNormal(GeomMatrix *m0, GeomMatrix *m1);
/* Loads only the rotation half of GeomRotTrans; SetTransMatrix loads the translation half. Set
   both before a transform, or the point is placed with what an earlier object left behind. */
TESSEL3D_EXTERN void TESSEL_API SetRotMatrix(GeomMatrix *m);
TESSEL3D_EXTERN void TESSEL_API SetTransMatrix(GeomMatrix *m);
/* Normals are given in the object's own space, so the light directions must be multiplied by the
   object's rotation before they are loaded, and loaded again when that rotation changes. */
TESSEL3D_EXTERN void TESSEL_API SetLightMatrix(GeomMatrix *m);
TESSEL3D_EXTERN void TESSEL_API SetColorMatrix(GeomMatrix *m);
TESSEL3D_EXTERN void TESSEL_API ReadRotMatrix(GeomMatrix *m);
TESSEL3D_EXTERN void TESSEL_API ReadLightMatrix(GeomMatrix *m);
TESSEL3D_EXTERN void TESSEL_API ReadColorMatrix(GeomMatrix *m);
/* Saves the current rotation and translation for a later PopMatrix. Keep the calls paired on every
   path, or later objects are drawn with the wrong transform. */
TESSEL3D_EXTERN void TESSEL_API PushMatrix(void);
TESSEL3D_EXTERN void TESSEL_API PopMatrix(void);

/* ---- Vectors ---- */
TESSEL3D_EXTERN int32_t TESSEL_API VectorNormal(LongVector *v, LongVector *out);
/* Scales the vector to length 4096: (3, 0, 0) becomes (4096, 0, 0). Components of a unit vector
   fit 16 bits, so the short output loses nothing. */
TESSEL3D_EXTERN int32_t TESSEL_API VectorNormalS(LongVector *v, ShortVector *out);
TESSEL3D_EXTERN int32_t TESSEL_API VectorNormalSS(ShortVector *v, ShortVector *out);
/* Shifts the products down by 12, for 4.12 inputs: the x and y unit vectors give z = 4096.
   OuterProduct0 does not shift and gives 16777216 for the same pair. */
TESSEL3D_EXTERN void TESSEL_API OuterProduct12(LongVector *a, LongVector *b, LongVector *out);
TESSEL3D_EXTERN void TESSEL_API OuterProduct0(LongVector *a, LongVector *b, LongVector *out);
TESSEL3D_EXTERN LongVector  *TESSEL_API Square12(LongVector *v, LongVector *out);
TESSEL3D_EXTERN LongVector  *TESSEL_API Square0(LongVector *v, LongVector *out);
TESSEL3D_EXTERN LongVector  *TESSEL_API SquareSL12(ShortVector *v, LongVector *out);
TESSEL3D_EXTERN LongVector  *TESSEL_API SquareSL0(ShortVector *v, LongVector *out);
/* SS reads and writes short vectors, while SL writes long ones. A square must fit 16 bits here:
   for SquareSS0, 181 gives 32761, but 182 gives 33124, beyond 32767. */
TESSEL3D_EXTERN ShortVector *TESSEL_API SquareSS12(ShortVector *v, ShortVector *out);
TESSEL3D_EXTERN ShortVector *TESSEL_API SquareSS0(ShortVector *v, ShortVector *out);
/* Computes (a * p0 + b * p1) >> 12 per component; weights that add up to 4096 make it a weighted
   mean. With a = 100, b = 200, p0 = 1024 and p1 = 3072 the result is 716800 >> 12 = 175.
   LoadAverage0 leaves out the shift. */
TESSEL3D_EXTERN void TESSEL_API LoadAverage12(LongVector *a, LongVector *b, int32_t p0, int32_t p1, LongVector *out);
TESSEL3D_EXTERN void TESSEL_API LoadAverageShort12(ShortVector *a, ShortVector *b, int32_t p0, int32_t p1, ShortVector *out);
TESSEL3D_EXTERN void TESSEL_API LoadAverage0(LongVector *a, LongVector *b, int32_t p0, int32_t p1, LongVector *out);
TESSEL3D_EXTERN void TESSEL_API LoadAverageShort0(ShortVector *a, ShortVector *b, int32_t p0, int32_t p1, ShortVector *out);
TESSEL3D_EXTERN void TESSEL_API LoadAverageByte(uint8_t *a, uint8_t *b, int32_t p0, int32_t p1, uint8_t *out);

/* ---- Perspective transforms ---- */
TESSEL3D_EXTERN void    TESSEL_API SetGeomOffset(int32_t ofx, int32_t ofy);
TESSEL3D_EXTERN void    TESSEL_API ReadGeomOffset(int32_t *ofx, int32_t *ofy);
TESSEL3D_EXTERN int32_t TESSEL_API RotTransPers(ShortVector *v, int32_t *sxy, int32_t *p, int32_t *flag);
TESSEL3D_EXTERN int32_t TESSEL_API RotTransPers3(ShortVector *v0, ShortVector *v1, ShortVector *v2,
                                                 int32_t *sxy0, int32_t *sxy1, int32_t *sxy2,
                                                 int32_t *p, int32_t *flag);
TESSEL3D_EXTERN int32_t TESSEL_API RotTransPers4(ShortVector *v0, ShortVector *v1, ShortVector *v2, ShortVector *v3,
                                                 int32_t *sxy0, int32_t *sxy1, int32_t *sxy2, int32_t *sxy3,
                                                 int32_t *p, int32_t *flag);
/* p and flag are arrays of 16-bit values here, unlike the 32-bit ones of the single-vertex call,
   so the buffers cannot be shared between the two. */
TESSEL3D_EXTERN void TESSEL_API RotTransPersN(ShortVector *v, int32_t *sxy, int32_t *sz, int16_t *p, int16_t *flag, int32_t n);
TESSEL3D_EXTERN void TESSEL_API RotTransPers3N(ShortVector *v, int32_t *sxy, int32_t *sz, int16_t *flag, int32_t n);
TESSEL3D_EXTERN void TESSEL_API RotTransPersArray(ShortVector *v, int32_t *sxy, int32_t n);
TESSEL3D_EXTERN void TESSEL_API RotTrans(ShortVector *v, LongVector *out, int32_t *flag);
TESSEL3D_EXTERN void TESSEL_API RotTransSV(ShortVector *v, ShortVector *out, int32_t *flag);
TESSEL3D_EXTERN void TESSEL_API RotTransSVArray(ShortVector *in, ShortVector *out, int32_t n);
TESSEL3D_EXTERN int32_t TESSEL_API RotNclip3(ShortVector *v0, ShortVector *v1, ShortVector *v2,
                                             int32_t *sxy0, int32_t *sxy1, int32_t *sxy2,
                                             int32_t *p, int32_t *otz, int32_t *flag);
TESSEL3D_EXTERN int32_t TESSEL_API RotNclip4(ShortVector *v0, ShortVector *v1, ShortVector *v2, ShortVector *v3,
                                             int32_t *sxy0, int32_t *sxy1, int32_t *sxy2, int32_t *sxy3,
                                             int32_t *p, int32_t *otz, int32_t *flag);
/* Twice the signed area of the screen triangle: (0,0), (10,0), (0,10) gives 100, and swapping two
   corners gives -100. The sign tells which way the face is turned, and zero means it is seen
   edge-on. */
TESSEL3D_EXTERN int32_t TESSEL_API NormalClip(int32_t sxy0, int32_t sxy1, int32_t sxy2);
TESSEL3D_EXTERN int32_t TESSEL_API AverageZ3(int32_t z0, int32_t z1, int32_t z2);
TESSEL3D_EXTERN int32_t TESSEL_API AverageZ4(int32_t z0, int32_t z1, int32_t z2, int32_t z3);
/* The prototype fixes only the count and width of the nine arguments, so the compiler cannot
   notice two of them being swapped. */
TESSEL3D_EXTERN void TESSEL_API RotMeshH(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t);

/* ---- Lighting and colour ---- */
TESSEL3D_EXTERN void TESSEL_API SetBackColor(int32_t r, int32_t g, int32_t b);
/* The colour that depth cueing fades towards. In the Dpq calls p = 0 keeps the lit colour and p =
   4096 gives this one. */
TESSEL3D_EXTERN void TESSEL_API SetFarColor(int32_t r, int32_t g, int32_t b);
/* First half of lighting: normal times light matrix, one intensity per light. LightColor does the
   second half, multiplying by the colour matrix and adding the back colour; NormalColor does both
   in one call. */
TESSEL3D_EXTERN void TESSEL_API LocalLight(ShortVector *n, LongVector *out);
TESSEL3D_EXTERN void TESSEL_API LightColor(LongVector *l, LongVector *out);
TESSEL3D_EXTERN void TESSEL_API NormalColor(ShortVector *n, ColorVector *out);
TESSEL3D_EXTERN void TESSEL_API NormalColor3(ShortVector *n0, ShortVector *n1, ShortVector *n2,
                                             ColorVector *o0, ColorVector *o1, ColorVector *o2);
/* Also multiplies the light by the surface colour rgb, whose code byte is carried into the output
   so that it can be stored straight into a packet's colour word. */
TESSEL3D_EXTERN void TESSEL_API NormalColorCol(ShortVector *n, ColorVector *rgb, ColorVector *out);
TESSEL3D_EXTERN void TESSEL_API NormalColorCol3(ShortVector *n0, ShortVector *n1, ShortVector *n2, ColorVector *rgb,
                                                ColorVector *o0, ColorVector *o1, ColorVector *o2);
TESSEL3D_EXTERN void TESSEL_API NormalColorDpq(ShortVector *n, ColorVector *rgb, int32_t p, ColorVector *out);
TESSEL3D_EXTERN void TESSEL_API NormalColorDpq3(ShortVector *n0, ShortVector *n1, ShortVector *n2, ColorVector *rgb,
                                                int32_t p, ColorVector *o0, ColorVector *o1, ColorVector *o2);
TESSEL3D_EXTERN void TESSEL_API ColorCol(LongVector *l, ColorVector *rgb, ColorVector *out);
TESSEL3D_EXTERN void TESSEL_API ColorDpq(LongVector *l, ColorVector *rgb, int32_t p, ColorVector *out);
TESSEL3D_EXTERN void TESSEL_API ColorMatCol(ShortVector *n, ColorVector *rgb, ColorVector *out, int32_t matp);
TESSEL3D_EXTERN void TESSEL_API ColorMatDpq(ShortVector *n, ColorVector *rgb, int32_t p, ColorVector *out, int32_t matp);
TESSEL3D_EXTERN void TESSEL_API DpqColorLight(LongVector *l, ColorVector *rgb, int32_t p, ColorVector *out);
/* Depth cueing without lighting, rgb + (far - rgb) * p per channel: 200 with a far value of 100
   and p = 1024 (a quarter) gives 175. */
TESSEL3D_EXTERN void TESSEL_API DpqColor(ColorVector *rgb, int32_t p, ColorVector *out);
TESSEL3D_EXTERN void TESSEL_API DpqColor3(ColorVector *c0, ColorVector *c1, ColorVector *c2, int32_t p,
                                          ColorVector *o0, ColorVector *o1, ColorVector *o2);
TESSEL3D_EXTERN void TESSEL_API Intpl(LongVector *l, int32_t p, ColorVector *out);
/* Takes no p: the depth-cue factor comes from transforming v in the same call, so transform,
   lights and far colour must all be set beforehand. */
TESSEL3D_EXTERN int32_t TESSEL_API RotColorDpq(ShortVector *v, ShortVector *n, ColorVector *rgb, int32_t *sxy,
                                               ColorVector *out, int32_t *flag);
TESSEL3D_EXTERN int32_t TESSEL_API RotColorDpq3(ShortVector *v0, ShortVector *v1, ShortVector *v2,
                                                ShortVector *n0, ShortVector *n1, ShortVector *n2, ColorVector *rgb,
                                                int32_t *sxy0, int32_t *sxy1, int32_t *sxy2,
                                                ColorVector *o0, ColorVector *o1, ColorVector *o2, int32_t *flag);
TESSEL3D_EXTERN int32_t TESSEL_API RotAverageNclipColorDpq3(ShortVector *v0, ShortVector *v1, ShortVector *v2,
                                                            ShortVector *n0, ShortVector *n1, ShortVector *n2,
                                                            ColorVector *rgb, int32_t *sxy0, int32_t *sxy1,
                                                            int32_t *sxy2, ColorVector *o0, ColorVector *o1,
                                                            ColorVector *o2, int32_t *otz, int32_t *flag);
TESSEL3D_EXTERN int32_t TESSEL_API RotColorMatDpq(ShortVector *v, ShortVector *n, ColorVector *rgb, int32_t *sxy,
                                                  ColorVector *out, int32_t matp, int32_t *flag);

#endif
