// What the geometry tests share: a fresh library state, both arithmetic
// paths, a repeatable random source and floor-exact reference helpers.
#ifndef GEOMETRY_TEST_H
#define GEOMETRY_TEST_H

#include "tessel_test.h"
#include "geometry_internal.h"
#include <math.h>
#include <string.h>

// Arithmetic shift as floor division, computed without shifting.
inline int64_t FloorDiv(int64_t v, int64_t d) { return v >= 0 ? v / d : -((-v + d - 1) / d); }
inline int32_t Wrap32(int64_t v) { return (int32_t)(uint32_t)(uint64_t)v; }
inline int16_t Wrap16(int64_t v) { return (int16_t)(uint16_t)(uint64_t)v; }

// sin(i turns / 4096) in 4.12, truncated: what the sine table must hold.
inline int32_t SineReference(int32_t i)
{
    return (int32_t)(sinl((long double)i * 2.0L * 3.14159265358979323846264338327950288L / 4096.0L) * 4096.0L);
}

struct Random {
    uint32_t state = 12345;
    uint32_t Next() { state = state * 1664525u + 1013904223u; return state >> 8; }
    int32_t Range(int32_t lo, int32_t hi) { return lo + (int32_t)(Next() % (uint32_t)(hi - lo + 1)); }
    // Mostly ordinary values, now and then the extremes.
    int16_t Short() {
        switch (Next() % 8) {
        case 0: return -32768;
        case 1: return 32767;
        default: return (int16_t)Range(-32768, 32767);
        }
    }
};

inline GeomMatrix RandomMatrix(Random &rnd, int32_t tRange = 100000)
{
    GeomMatrix m;
    for (auto &row : m.m)
        for (auto &e : row) e = rnd.Short();
    m.pad = (int16_t)rnd.Next();
    for (auto &t : m.t) t = rnd.Range(-tRange, tRange);
    return m;
}

inline GeomMatrix Identity(int32_t tx = 0, int32_t ty = 0, int32_t tz = 0)
{
    GeomMatrix m = {};
    m.m[0][0] = m.m[1][1] = m.m[2][2] = 4096;
    m.t[0] = tx, m.t[1] = ty, m.t[2] = tz;
    return m;
}

// Fresh state for every test: tables built, plain path, no projection hook.
class Geometry : public ::testing::Test {
protected:
    int32_t packed = 0;
    void SetUp() override
    {
        GeomPackedSwitch = &packed;
        GeomProjectionHook = nullptr;
        InitGeom();
        SetGeomOffset(0, 0);
        SetBackColor(0, 0, 0);
        SetFarColor(0, 0, 0);
    }
    void TearDown() override
    {
        static const int32_t off = 0;
        GeomPackedSwitch = &off;
    }
    // Runs the body once on the plain and once on the packed path.
    template <typename Body>
    void OnBothPaths(Body body)
    {
        for (int path = 0; path < 2; path++) {
            SCOPED_TRACE(path ? "packed path" : "plain path");
            packed = path;
            body(path != 0);
        }
        packed = 0;
    }
};

#endif
