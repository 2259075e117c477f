// InitGeom, the lookup tables and the scalar maths.
#include "geometry_internal.h"
#include <math.h>
#include <string.h>

static const double Pi = 3.14159265358979323846;

// Converts toward zero, answering the nearest int32 when out of range.
static int32_t Truncate(double v)
{
    if (v != v) return 0;
    if (v >= 2147483647.0) return INT32_MAX;
    if (v <= -2147483648.0) return INT32_MIN;
    return (int32_t)v;
}

void TESSEL_API InitGeom(void)
{
    memset(&GeomRotTrans, 0, sizeof GeomRotTrans);
    GeomMatrixStackDepth = 0;
    for (int i = 0; i < 5120; i++) {
        GeomSineTable[i] = (int32_t)(sin(i * (2.0 * Pi / 4096.0)) * 4096.0);
    }
    for (int i = 0; i < 256; i++) {
        for (int t = 0; t < 4; t++) {
            uint64_t v = (uint64_t)i << (8 * t);
            GeomSqrtTable[t][i] = (uint16_t)sqrt((double)v);
        }
    }
    GeomRotTrans.m[0][0] = GeomRotTrans.m[1][1] = GeomRotTrans.m[2][2] = 4096;
}

int32_t TESSEL_API rsin(int32_t angle) { return GeomSineTable[angle & 4095]; }
int32_t TESSEL_API rcos(int32_t angle) { return GeomSineTable[(angle + 1024) & 4095]; }

int32_t TESSEL_API ratan2(int32_t y, int32_t x)
{
    return Truncate(atan2((double)y, (double)x) * (2048.0 / Pi));
}

int32_t TESSEL_API catan(int32_t x)
{
    return Truncate(atan(x / 4096.0) * (2048.0 / Pi));
}

int32_t GeomSquareRoot(uint32_t x)
{
    if (x < 256) return GeomSqrtTable[0][x];
    uint32_t e = x < 0x10000 ? GeomSqrtTable[1][x >> 8]
               : x < 0x1000000 ? GeomSqrtTable[2][x >> 16]
               : GeomSqrtTable[3][x >> 24];
    uint32_t r = (x / e + e) / 2;
    // From 4294950655 up the Newton step reaches 65536, one past the
    // 16-bit range; the largest root that fits is the right answer there.
    return r > 65535 ? 65535 : (int32_t)r;
}

int32_t TESSEL_API SquareRoot0(uint32_t x) { return GeomSquareRoot(x); }
int32_t TESSEL_API SquareRoot12(uint32_t x) { return GeomSquareRoot(x) * 64; }

int32_t TESSEL_API cln(int32_t x)
{
    if (x <= 0) return INT32_MIN;   // the logarithm's minus infinity, as near as int32 goes
    return Truncate(log(x / 4096.0) * 4096.0);
}

int32_t TESSEL_API Lzc(int32_t x)
{
    uint32_t u = (uint32_t)x;
    uint32_t sign = u >> 31;
    int n = 1;
    // 0 and -1 have all 32 bits equal to the sign: the count stops at 32.
    while (n < 32 && ((u >> (31 - n)) & 1) == sign) n++;
    return n;
}

void TESSEL_API SetGeomScreen(int32_t h)
{
    GeomScreenH = h;
#ifndef CONSOLRT_BUILD  // the older build projects on the device only: no table

    // h * 4096 in 64 bits: large distances must not wrap.
    int64_t scaled = (int64_t)h * 4096;
    for (int32_t z = -32768; z < 32768; z++) {
        int16_t value = 32767;
        if (z != 0) {
            int64_t q = scaled / z;
            if (q >= 0 && q <= 32767) value = (int16_t)q;
        }
        GeomDivTable[z & 0xFFFF] = value;
    }
#endif
    if (GeomProjectionHook) GeomProjectionHook(h);
}

int32_t TESSEL_API ReadGeomScreen(void) { return GeomScreenH; }
