// Stands in for the game and the DirectX installers in the launcher tests:
// appends "command line|current folder" to the file that
// TESSEL_STANDIN_LOG names.
#include <windows.h>
#include <string>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    char logPath[MAX_PATH], folder[MAX_PATH];
    if (!GetEnvironmentVariableA("TESSEL_STANDIN_LOG", logPath, sizeof logPath)) {
        return 2;
    }
    GetCurrentDirectoryA(sizeof folder, folder);
    std::string line = std::string(GetCommandLineA()) + "|" + folder + "\n";
    // Several stand-ins may end at once: retry while another one writes.
    for (int attempt = 0; attempt < 100; attempt++) {
        HANDLE log = CreateFileA(logPath, FILE_APPEND_DATA, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
        if (log != INVALID_HANDLE_VALUE) {
            DWORD written;
            WriteFile(log, line.data(), (DWORD)line.size(), &written, nullptr);
            CloseHandle(log);
            return 0;
        }
        Sleep(20);
    }
    return 3;
}
