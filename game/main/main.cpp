// ORVEL.EXE: the game.
#include <windows.h>
#include "platform/startup.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return RunGame(); }
