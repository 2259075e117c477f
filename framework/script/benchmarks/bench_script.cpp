// Interpreter speed: a tight script loop of assignments, arithmetic,
// comparisons and a FOR loop, in statements per second; then loops of the
// text, memory and arithmetic statements, each compared with a loop of
// plain SET statements (target: at most 4 times its time per statement).
#include "tessel_test.h"
#include "tesskern.h"
#include "tesskern/task.h"
#include <stdio.h>
#include <string>

// Runs a script file three times; the best time in seconds.
static double BestRun(const ScratchFolder &folder, const std::string &script)
{
    folder.Write("BENCH.PAR", script);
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
    return best;
}

static const int CoreIterations = 200000;
static const int CoreStatements = 5;  // SET, SET, IF, END, NEXT

static const int LoopIterations = 50000;

// A loop whose body is four statements (and NEXT): seconds per statement.
static double StatementTime(const ScratchFolder &folder, const char *setUp, const char *const body[4])
{
    std::string script = std::string("MAL 0, 64\r\nSET @2$, \"abcdefgh\"\r\n") + setUp + "FOR @1, 1, " +
                         std::to_string(LoopIterations) + "\r\n";
    for (int i = 0; i < 4; i++) {
        script += std::string("  ") + body[i] + "\r\n";
    }
    script += "NEXT\r\n";
    return BestRun(folder, script) / (double(LoopIterations) * 5);
}

struct Loop {
    const char *name;
    const char *setUp;
    const char *body[4];
};

static const Loop Loops[] = {
    {"SSET", "", {"SSET @2$, \"%d-%s\", @1, \"x\"", "SSET @2$, \"%d-%s\", @1, \"x\"",
                  "SSET @2$, \"%d-%s\", @1, \"x\"", "SSET @2$, \"%d-%s\", @1, \"x\""}},
    {"SCAT", "", {"SCAT @2$, \"abcdefgh\"", "SCAT @2$, \"abcdefgh\"", "SCAT @2$, \"abcdefgh\"", "SDEL @2$"}},
    {"SFIND", "", {"SFIND \"the quick brown fox\", \"fox\" -> @3", "SFIND \"the quick brown fox\", \"fox\" -> @3",
                   "SFIND \"the quick brown fox\", \"fox\" -> @3", "SFIND \"the quick brown fox\", \"fox\" -> @3"}},
    {"SREP", "", {"SREP @2$, \"XY\", 3", "SREP @2$, \"XY\", 3", "SREP @2$, \"XY\", 3", "SREP @2$, \"XY\", 3"}},
    {"S2L", "", {"S2L @3, \"$7FFF\"", "S2L @3, \"$7FFF\"", "S2L @3, \"$7FFF\"", "S2L @3, \"$7FFF\""}},
    {"LPO/LPE", "", {"LPO 0, 8, @1", "LPE 0, 8 -> @3", "LPO 0, 8, @1", "LPE 0, 8 -> @3"}},
    {"AD/SHL", "SET @3, 1\r\n", {"AD @3, 3", "SHL @3, 1", "AD @3, 3", "SHL @3, 1"}},
};

int main()
{
    ScratchFolder folder;
    SetCurrentDirectoryA(folder.Path().c_str());

    char core[512];
    snprintf(core, sizeof core,
             "SET @0, 0\r\n"
             "FOR @1, 1, %d\r\n"
             "  SET @0, @0 + @1 * 3 - 1\r\n"
             "  SET @2, @0 MOD 7\r\n"
             "  IF @0 > 100000 AND @2 <> 3\r\n"
             "  END\r\n"
             "NEXT\r\n",
             CoreIterations);
    double best = BestRun(folder, core);
    double statements = double(CoreIterations) * CoreStatements;
    printf("script loop: %.0f statements in %.3f s: %.0f statements per second\n", statements, best,
           statements / best);

    static const char *const SetBody[4] = {"SET @3, @1 + 1", "SET @3, @1 + 1", "SET @3, @1 + 1",
                                           "SET @3, @1 + 1"};
    double setTime = StatementTime(folder, "", SetBody);
    printf("%-8s %10.0f statements per second\n", "SET", 1 / setTime);
    for (const Loop &loop : Loops) {
        double time = StatementTime(folder, loop.setUp, loop.body);
        double ratio = time / setTime;
        printf("%-8s %10.0f statements per second, %.2f x the SET loop's time per statement%s\n", loop.name,
               1 / time, ratio, ratio > 4 ? " (above the target of 4)" : "");
    }
    SetCurrentDirectoryA("C:\\");
    return 0;
}
