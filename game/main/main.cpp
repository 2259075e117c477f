// ORVEL.EXE: the game.  WinMain starts the Windows layer and runs the
// console game's main routine inside the quit guard; the quit path ends in
// the shutdown and the quit exit code.
#include <windows.h>
#include "quit.h"
#include "loop/console_main.h"
#include "platform/startup.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    StartGame();
    try {
        ConsoleMain();
    } catch (const QuitException &) {
        ShutDownGame();
    }
    return QUIT_EXIT_CODE;
}
