// parhost: runs one script application.  Everything the application does
// comes from its settings file (this program's name with ".ini") and its
// script files.
#include <windows.h>
#include "tesskern.h"
#include "tesskern/task.h"

static ATOM RegisterTesselWindowClass(HINSTANCE instance)
{
    WNDCLASSA windowClass = {};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = TesselProc;
    windowClass.cbClsExtra = 8;
    windowClass.cbWndExtra = 8;  // the engine's window words
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconA(instance, "I");
    windowClass.hbrBackground = (HBRUSH)GetStockObject(BLACK_BRUSH);
    windowClass.lpszClassName = "xTesselWindow";
    return RegisterClassA(&windowClass);
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show)
{
    if (!RegisterTesselWindowClass(instance)) {
        return 0;
    }
    TesselWindowEntry windows[10];
    for (int i = 0; i < 10; i++) {
        windows[i].className = "xTesselWindow";
        windows[i].style = i == 0 ? 0x06CF0000 : 0x06C70000;
        windows[i].owned = 0;
        windows[i].present = 1;
    }
    Task *task = nullptr;
    TesselInitTask(instance, windows, &task);
    if (!task) {
        // An application that ended during start-up leaves its end code in
        // a quit message; anything else could not start.
        MSG quit;
        if (PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
            SetSystemPaletteUseEx(0);
            return (int)quit.wParam;
        }
        TesselInitError();
        SetSystemPaletteUseEx(0);
        return 0;
    }
    int code = TesselMessageLoop(task, show);
    TesselDeleteTask(task);
    SetSystemPaletteUseEx(0);
    return code;
}
