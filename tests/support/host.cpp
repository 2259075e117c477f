// Host (Unix) tools run from a test under Wine: outside archivers and
// converters that make or check fixtures.
#include "tessel_test.h"
#include <stdio.h>
#include <stdlib.h>

std::string WineToUnixPath(const std::string &path)
{
    typedef char *(__cdecl * UnixName)(const WCHAR *);
    UnixName toUnix = (UnixName)(void *)GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name");
    WCHAR wide[MAX_PATH];
    if (!toUnix || !MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, MAX_PATH)) {
        return std::string();
    }
    char *unixPath = toUnix(wide);
    std::string result = unixPath ? unixPath : "";
    HeapFree(GetProcessHeap(), 0, unixPath);
    return result;
}

int RunHostCommand(const std::string &shellCommand, DWORD timeoutMs)
{
    // Wine starts a Unix program when asked to run one, but cannot wait for
    // it: the command leaves its exit code in a file, which appears whole.
    ScratchFolder folder;
    std::string done = WineToUnixPath(folder.File("exit-code"));
    if (done.empty()) {
        return -1;
    }
    // The Windows PATH means nothing to the host's tools.
    std::string line = "Z:\\bin\\sh -c \"PATH=/usr/local/bin:/usr/bin:/bin; (" + shellCommand + "); echo $? >'" + done + ".tmp'; mv '" + done +
                       ".tmp' '" + done + "'\"";
    PROCESS_INFORMATION process;
    if (!StartProgram(line, nullptr, process)) {
        return -1;
    }
    // Wine starts a Unix program without a process of its own: it answers no
    // process handle, and the thread handle it leaves beside it is not ours
    // (closing it closes whatever handle now has that number).
    if (process.hProcess) {
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    for (DWORD waited = 0; waited < timeoutMs; waited += 20) {
        FILE *file = fopen(folder.File("exit-code").c_str(), "r");
        if (file) {
            int code = -1;
            if (fscanf(file, "%d", &code) != 1) {
                code = -1;
            }
            fclose(file);
            return code;
        }
        Sleep(20);
    }
    return -1;
}

int RunHostCommand(const std::string &shellCommand, std::string *output, DWORD timeoutMs)
{
    ScratchFolder folder;
    std::string outputFile = WineToUnixPath(folder.File("output"));
    int code = RunHostCommand("(" + shellCommand + ") >'" + outputFile + "' 2>&1", timeoutMs);
    std::vector<uint8_t> text = ReadWholeFile(folder.File("output"));
    if (output) {
        output->assign(text.begin(), text.end());
    }
    return code;
}
