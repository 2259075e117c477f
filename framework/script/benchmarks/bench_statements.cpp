// Drawing statements in script loops on shown 640 x 480 mode-1 pages:
// boxes, lines, rectangle copies between pages and transparent exchanges,
// each scaled, drawn and flushed; and a 2,000-character paragraph laid out
// and drawn by the text console, left-aligned and justified.
// Targets: each drawing statement under 100 microseconds of CPU on one
// core; the paragraph under 20 ms.
#include "tessel_test.h"
#include "script.h"
#include <stdio.h>
#include <string>

static double ThreadSeconds()
{
    FILETIME created, exited, kernel, user;
    GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user);
    auto value = [](FILETIME t) { return (double)((uint64_t)t.dwHighDateTime << 32 | t.dwLowDateTime) * 1e-7; };
    return value(kernel) + value(user);
}

// The main file runs the loop that KIND names at every timer event.
static std::string MainFile()
{
    std::string words;
    for (int i = 0; words.size() < 190; i++) {
        words += (i % 3 ? "word " : "longerword ");
    }
    std::string print = "  ? \"" + words + "\"\r\n";
    std::string paragraph;
    for (int i = 0; i < 10; i++) {
        paragraph += print;
    }
    return "IF EVENT = EV_INIT\r\n"
           "  PAGE MODE 1\r\n  PAGE OPEN 2, 640, 480\r\n  PAGE OPEN 1, 640, 480\r\n  PAGE SHOW 1\r\n"
           "  COL 128, 128, 128\r\n  RETURN 0\r\nEND\r\n"
           "SET I, 0\r\n"
           "IF KIND = 0\r\n  WHILE I < 200\r\n    INC I\r\n  WEND\r\nEND\r\n"
           "IF KIND = 1\r\n  WHILE I < 200\r\n    FRE I, I, 64, 64, 0\r\n    INC I\r\n  WEND\r\nEND\r\n"
           "IF KIND = 2\r\n  WHILE I < 200\r\n    LI I, 0, I + 64, 64, 0\r\n    INC I\r\n  WEND\r\nEND\r\n"
           "IF KIND = 3\r\n  WHILE I < 200\r\n    COPY 1, 2, I, I, 64, 64, 0, 0\r\n    INC I\r\n  WEND\r\nEND\r\n"
           "IF KIND = 4\r\n  WHILE I < 200\r\n    XCS 1, 2, 1, I, I, 64, 64, 300, 300\r\n    INC I\r\n  WEND\r\nEND\r\n"
           "IF KIND = 5\r\n  TE 0, 0, 640, 480\r\n" + paragraph + "  ?\r\nEND\r\n"
           "IF KIND = 6\r\n  TE 0, 0, 640, 480\r\n  ?B\r\n" + paragraph + "  ?\r\nEND\r\n"
           "RETURN 0\r\n";
}

// The best CPU time of five runs of the loop KIND names.
static double Round(Task *task, int kind)
{
    TesselSetVal(task, "KIND", kind);
    double best = 1e30;
    for (int round = 0; round < 5; round++) {
        double start = ThreadSeconds();
        TesselSendEvent(task, EV_TIMER);
        double took = ThreadSeconds() - start;
        best = took < best ? took : best;
    }
    return best;
}

int main()
{
    ScratchFolder folder;
    setvbuf(stdout, nullptr, _IONBF, 0);
    CreateDirectoryA(folder.File("PAR").c_str(), nullptr);
    CreateDirectoryA(folder.File("DATA").c_str(), nullptr);
    folder.Write("DATA\\VAR.INF", "I\r\nKIND\r\n");
    folder.Write("PAR\\GLOBAL.PAR", "RETURN 0\r\n");
    folder.Write("PAR\\MAIN.PAR", MainFile());
    SetCurrentDirectoryA(folder.Path().c_str());
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = TesselProc;
    windowClass.cbWndExtra = 8;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "xTesselWindow";
    RegisterClassA(&windowClass);
    TesselWindowEntry windows[10];
    for (TesselWindowEntry &entry : windows) {
        entry = {"xTesselWindow", WS_OVERLAPPEDWINDOW, 0, 1};
    }
    Task *task = nullptr;
    TesselInitTask(GetModuleHandleA(nullptr), windows, &task);
    if (!task) {
        printf("no task\n");
        return 1;
    }
    TesselSendEvent(task, EV_INIT);
    double loop = Round(task, 0) / 200;
    printf("200 statements in a script loop on 640 x 480 mode-1 pages (CPU microseconds each, target 100):\n");
    printf("  empty loop step    %8.2f\n", loop * 1e6);
    const char *const names[4] = {"FRE 64 x 64", "LI", "COPY 64 x 64", "XCS 64 x 64"};
    for (int kind = 1; kind <= 4; kind++) {
        double each = Round(task, kind) / 200 - loop;
        printf("  %-18s %8.2f\n", names[kind - 1], each * 1e6);
    }
    printf("a 2,000-character paragraph laid out and drawn (CPU ms, target 20):\n");
    printf("  left-aligned       %8.2f\n", Round(task, 5) * 1000);
    printf("  justified          %8.2f\n", Round(task, 6) * 1000);
    TesselDeleteTaskEx(task, 0);
    return 0;
}
