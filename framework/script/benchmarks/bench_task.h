// A script task for a benchmark: a scratch application folder with the
// given variable list and main file, the window class the task's page
// windows use, and the task itself (null when it could not start).
#ifndef BENCH_TASK_H
#define BENCH_TASK_H

#include "tessel_test.h"
#include "script.h"
#include <string>

static inline Task *StartBenchTask(ScratchFolder &folder, const char *variables, const std::string &mainFile)
{
    CreateDirectoryA(folder.File("PAR").c_str(), nullptr);
    CreateDirectoryA(folder.File("DATA").c_str(), nullptr);
    folder.Write("DATA\\VAR.INF", variables);
    folder.Write("PAR\\GLOBAL.PAR", "RETURN 0\r\n");
    folder.Write("PAR\\MAIN.PAR", mainFile);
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
    return task;
}

#endif
