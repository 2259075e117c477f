// What the script-application tests share: staging an application for
// parhost in a scratch folder, and reading the files it writes.
#ifndef PARHOST_APP_H
#define PARHOST_APP_H

#include "tessel_test.h"
#include <string>

// parhost copied in under the application's program name, the libraries
// beside it and the application's files from `app`\app\ next to the test
// program.  Answers the test program's folder, where the expected logs lie.
inline std::string StageParhostApp(const ScratchFolder &folder, const char *program, const char *app)
{
    std::string bin = ThisProgramFolder();
    CopyTree(bin, folder.Path(), "*.dll");
    CopyTree(bin + app + "\\app\\", folder.Path());
    if (!CopyFileA((bin + "parhost.exe").c_str(), folder.File(program).c_str(), FALSE)) {
        ADD_FAILURE() << "cannot copy parhost.exe to " << program;
    }
    return bin;
}

// Waits (up to two minutes) for the application to end; its exit code, or
// 99 when it did not end.  The process handles are closed.
inline DWORD WaitForExit(PROCESS_INFORMATION &process)
{
    DWORD code = 99;
    if (WaitForSingleObject(process.hProcess, 120000) == WAIT_OBJECT_0) {
        GetExitCodeProcess(process.hProcess, &code);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return code;
}

inline std::string Text(const std::string &path)
{
    std::vector<uint8_t> bytes = ReadWholeFile(path);
    return std::string(bytes.begin(), bytes.end());
}

inline bool Exists(const std::string &path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

#endif
