// Entry of launcher.exe.
#include "launcher.h"

// Hands LauncherMain the program's own path and whether any arguments were given.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int)
{
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, sizeof path);
    return LauncherMain(path, commandLine && commandLine[0] != 0);
}
