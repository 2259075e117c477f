// Interpreter speed: a tight script loop of assignments, arithmetic,
// comparisons and a FOR loop, in statements per second.
#include "tessel_test.h"
#include "tesskern.h"
#include "tesskern/task.h"
#include <stdio.h>

static const int Iterations = 200000;
static const int StatementsPerIteration = 5;  // SET, SET, IF, END, NEXT

int main()
{
    ScratchFolder folder;
    char script[512];
    snprintf(script, sizeof script,
             "SET @0, 0\r\n"
             "FOR @1, 1, %d\r\n"
             "  SET @0, @0 + @1 * 3 - 1\r\n"
             "  SET @2, @0 MOD 7\r\n"
             "  IF @0 > 100000 AND @2 <> 3\r\n"
             "  END\r\n"
             "NEXT\r\n",
             Iterations);
    folder.Write("BENCH.PAR", script);
    SetCurrentDirectoryA(folder.Path().c_str());

    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    double best = 1e30;
    for (int run = 0; run < 3; run++) {
        QueryPerformanceCounter(&start);
        TesselExecute("BENCH.PAR", 1);
        QueryPerformanceCounter(&end);
        double seconds = double(end.QuadPart - start.QuadPart) / double(frequency.QuadPart);
        best = seconds < best ? seconds : best;
    }
    double statements = double(Iterations) * StatementsPerIteration;
    printf("script loop: %.0f statements in %.3f s: %.0f statements per second\n", statements, best,
           statements / best);
    SetCurrentDirectoryA("C:\\");
    return 0;
}
