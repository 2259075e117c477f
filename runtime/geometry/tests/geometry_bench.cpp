// Speed of the perspective transforms and the matrix products, on the
// plain and on the packed path.
#include "geometry_internal.h"
#include <stdio.h>
#include <windows.h>
#include "bench_clock.h"

// Runs the body in rounds until half a second has passed; answers calls per second.
template <typename Body>
static double Rate(int perRound, Body body)
{
    double start = Now(), elapsed = 0;
    long long calls = 0;
    do {
        // The clock is read once per whole round, so its cost stays out of the inner loops. The
        // last round may run past the half second and is counted in both calls and elapsed.
        body();
        calls += perRound;
        elapsed = Now() - start;
    } while (elapsed < 0.5);
    return calls / elapsed;
}

static ShortVector vertices[3 * 1024];
static int32_t sxy[3 * 1024];
// Writes to a volatile have to be carried out, so the compiler cannot discard the returned values
// as unused.
static volatile int32_t sink;

int main()
{
    InitGeom();
    SetGeomScreen(512);
    SetGeomOffset(160, 120);
    ShortVector angles = {300, 1200, 77, 0};
    RotMatrix(&angles, &GeomRotTrans);
    // The vertices lie at most about 1346 from the origin (1000, 750 and 500 along the axes), so
    // this shift keeps the rotated depths between roughly 1650 and 4350, in front of the eye.
    GeomRotTrans.t[2] = 3000;
    for (int i = 0; i < 3 * 1024; i++) {
        vertices[i] = {(int16_t)(i * 37 % 2001 - 1000), (int16_t)(i * 91 % 1501 - 750), (int16_t)(i * 13 % 999 - 500), 0};
    }
    GeomMatrix a, b, c;
    RotMatrix(&angles, &a);
    b = a;

    static int32_t mmx;
    // The loop counter is itself the switch the library reads: 0 times the plain path, 1 the
    // packed one.
    GeomPackedSwitch = &mmx;
    for (mmx = 0; mmx < 2; mmx++) {
        const char *path = mmx ? "packed" : "plain";
        double pers = Rate(3 * 1024, [] {
            int32_t p, flag;
            for (int i = 0; i < 3 * 1024; i++) sink = RotTransPers(&vertices[i], &sxy[i], &p, &flag);
        });
        double pers3 = Rate(3 * 1024, [] {
            int32_t p, flag;
            for (int i = 0; i < 3 * 1024; i += 3)
                sink = RotTransPers3(&vertices[i], &vertices[i + 1], &vertices[i + 2], &sxy[i], &sxy[i + 1],
                                     &sxy[i + 2], &p, &flag);
        });
        double array = Rate(3 * 1024, [] { RotTransPersArray(vertices, sxy, 1024); });
        double products = Rate(1024, [&] {
            // Changing b after every product gives the next one a different input.
            for (int i = 0; i < 1024; i++) MulMatrix0(&a, &b, &c), b.m[0][0] = (int16_t)i;
        });
        printf("%-6s RotTransPers       %8.1f million vertices/s\n", path, pers / 1e6);
        printf("%-6s RotTransPers3      %8.1f million vertices/s\n", path, pers3 / 1e6);
        printf("%-6s RotTransPersArray  %8.1f million vertices/s\n", path, array / 1e6);
        printf("%-6s MulMatrix0         %8.1f million products/s\n", path, products / 1e6);
    }
    return 0;
}
