// The clocks benchmarks read: the wall clock, and the CPU time the calling
// thread has used (kernel and user), both in seconds.
#ifndef BENCH_CLOCK_H
#define BENCH_CLOCK_H

#include <windows.h>
#include <stdint.h>

static inline double Now()
{
    LARGE_INTEGER c, f;
    QueryPerformanceCounter(&c);
    QueryPerformanceFrequency(&f);
    return (double)c.QuadPart / (double)f.QuadPart;
}

static inline double ThreadSeconds()
{
    FILETIME created, exited, kernel, user;
    GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user);
    auto seconds = [](FILETIME t) { return (double)((uint64_t)t.dwHighDateTime << 32 | t.dwLowDateTime) * 1e-7; };
    return seconds(kernel) + seconds(user);
}

// The least CPU time the thread spends on `body` over five runs.
template <typename Body>
static double BestOfFive(Body body)
{
    double best = 1e30;
    for (int round = 0; round < 5; round++) {
        double start = ThreadSeconds();
        body();
        double took = ThreadSeconds() - start;
        best = took < best ? took : best;
    }
    return best;
}

#endif
