/* The fixed-point records of the console geometry library, for headers that
 * need the records without the library's functions (whose ScaleMatrix
 * shares its name with the framework kernel's). */
#ifndef CONSOLE_GEOMETRY_RECORDS_H
#define CONSOLE_GEOMETRY_RECORDS_H

#include <stddef.h>
#include <stdint.h>

#pragma pack(push, 4)

typedef struct GeomMatrix {
    int16_t m[3][3];   /* 4.12, row by row */
    int16_t pad;       /* never read */
    int32_t t[3];      /* translation x, y, z */
} GeomMatrix;

typedef struct ShortVector {
    int16_t x, y, z, pad;
} ShortVector;

typedef struct LongVector {
    int32_t x, y, z, pad;
} LongVector;

typedef struct ColorVector {
    uint8_t r, g, b, code;   /* code: the primitive code a lit colour carries */
} ColorVector;

#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(GeomMatrix) == 32, "GeomMatrix layout");
static_assert(offsetof(GeomMatrix, pad) == 18 && offsetof(GeomMatrix, t) == 20, "GeomMatrix layout");
static_assert(sizeof(ShortVector) == 8 && sizeof(LongVector) == 16, "vector layout");
static_assert(sizeof(ColorVector) == 4 && offsetof(ColorVector, code) == 3, "ColorVector layout");
#endif

#endif
