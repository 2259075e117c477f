// The host's own tools (sox, ImageMagick, ffmpeg) run from a test under Wine.
//
// Wine's start.exe /unix starts a host program but neither waits for it nor
// passes its exit status on, so the command runs inside a small shell script
// that writes its status to a file last, and the test waits for that file.
#include "tessel_test.h"
#include <stdio.h>

std::string WineToUnixPath(const std::string &path)
{
    typedef char *(CDECL * ToUnix)(const WCHAR *);
    static ToUnix toUnix = (ToUnix)GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name");
    WCHAR wide[MAX_PATH];
    if (!toUnix || !MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, MAX_PATH)) {
        return std::string();
    }
    char *unixPath = toUnix(wide);
    if (!unixPath) {
        return std::string();
    }
    std::string result = unixPath;
    HeapFree(GetProcessHeap(), 0, unixPath);
    return result;
}

int RunHostCommand(const std::string &command, std::string *output, DWORD timeoutMs)
{
    ScratchFolder folder;
    std::string unixFolder = WineToUnixPath(folder.Path());
    if (unixFolder.empty()) {
        return -1;
    }
    if (unixFolder.back() != '/') {
        unixFolder += '/';
    }
    folder.Write("run.sh", "( " + command + "\n) > '" + unixFolder + "output' 2>&1\n" + "echo $? > '" +
                               unixFolder + "status.tmp'\nmv '" + unixFolder + "status.tmp' '" + unixFolder +
                               "status'\n");
    if (RunProgram("start.exe /unix /bin/sh \"" + unixFolder + "run.sh\"") < 0) {
        return -1;
    }
    std::string statusPath = folder.File("status");
    for (DWORD waited = 0; GetFileAttributesA(statusPath.c_str()) == INVALID_FILE_ATTRIBUTES; waited += 20) {
        if (waited >= timeoutMs) {
            return -1;
        }
        Sleep(20);
    }
    std::vector<uint8_t> status = ReadWholeFile(statusPath);
    if (output) {
        std::vector<uint8_t> text = ReadWholeFile(folder.File("output"));
        output->assign(text.begin(), text.end());
    }
    status.push_back(0);
    return atoi((const char *)status.data());
}
