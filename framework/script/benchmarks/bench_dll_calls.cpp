// DL calls: 100,000 calls of each kind (stdcall and cdecl functions of 0,
// 1, 5 and 20 arguments of CALLTEST.DLL) in a script loop; calls per second,
// and whether every call answered the library's sum.
#include "tessel_test.h"
#include "tesskern.h"
#include <stdio.h>
#include <string>

int main()
{
    static const char *const Calls[] = {
        "\"Sum0\"",
        "\"CSum0\"",
        "\"Sum1\", @1",
        "\"CSum1\", @1",
        "\"Sum5\", @1, 2, 3, 4, 5",
        "\"CSum5\", @1, 2, 3, 4, 5",
        "\"Sum20\", @1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20",
        "\"CSum20\", @1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20",
    };
    const int iterations = 100000;
    ScratchFolder folder;
    SetCurrentDirectoryA(folder.Path().c_str());
    // Each stdcall answer must equal its cdecl twin's; CP (to standard
    // output under TesselExecute's console flag) counts the differences.
    std::string library;
    for (char c : ThisProgramFolder() + "CALLTEST.DLL") {
        library += c == '\\' ? std::string("\\\\") : std::string(1, c);
    }
    std::string script = "SET @5, 0\r\nFOR @1, 1, " + std::to_string(iterations) + "\r\n";
    for (int i = 0; i < 8; i++) {
        script += "  DL \"" + library + "\", " + Calls[i] + " -> @" +
                  std::to_string(i % 2 == 0 ? 2 : 3) + "\r\n";
        if (i % 2 == 1) {
            script += "  IF @2 <> @3\r\n    SET @5, @5 + 1\r\n  ENDIF\r\n";
        }
    }
    script += "NEXT\r\nCP \"differences: %d\\n\", @5\r\n";
    folder.Write("CALLS.PAR", script);
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    TesselExecute("CALLS.PAR", 1);
    QueryPerformanceCounter(&end);
    double seconds = double(end.QuadPart - start.QuadPart) / double(frequency.QuadPart);
    printf("DL: %d calls of each of 8 kinds in %.2f s, %.0f calls per second\n", iterations, seconds,
           8.0 * iterations / seconds);
    return 0;
}
