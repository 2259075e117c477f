// Fixed-point directions and rotations over SinCosTable: 4096 angle units a
// turn (only the low 12 bits count), 4096 = 1.0, products shifted right
// arithmetically by 12.
#ifndef GAME_BASE_ROTATION_H
#define GAME_BASE_ROTATION_H

#include <stdint.h>
#include "console/geometry.h"

// Entry i: rcos(i) in the high 16 bits, the low 16 bits of rsin(i) in the
// low 16 bits.  Filled once at start-up, after InitGeom.
enum { SIN_COS_STEPS = 4096 };
extern uint32_t SinCosTable[SIN_COS_STEPS];
void FillSinCosTable();
inline int32_t TableSin(int32_t angle) { return (int16_t)(SinCosTable[angle & 4095] & 0xFFFF); }
inline int32_t TableCos(int32_t angle) { return (int32_t)SinCosTable[angle & 4095] >> 16; }

// The 12-bit wrapped difference from angle a to angle b (-2048 to 2047).
inline int32_t AngleDifference(int32_t a, int32_t b) { return ((b - a + 2048) & 4095) - 2048; }

// The rotation matrix of angles x, y, z (translation left as it was).
void MakeRotMatrix(int32_t x, int32_t y, int32_t z, GeomMatrix *out);

// out.x = length x sin(angle), out.z = length x cos(angle); out.y is kept.
// Unshifted: a length in whole units gives 20.12.
void RotateByAngle(LongVector *out, int32_t angle, int32_t length);
// The direction of yaw and pitch, times length (divisions truncate).
void RotateByAngles(LongVector *out, int32_t yaw, int32_t pitch, int32_t length);
// Column j of the matrix times scale component j (an object's scale words).
void ScaleMatrixColumns(GeomMatrix *matrix, const ShortVector *scale);
// out = M x in for the rotation M of the three angles, which becomes the
// current rotation matrix.
void RotateVectorByAngles(const int16_t angles[3], const int32_t in[3], int32_t out[3]);

#endif
