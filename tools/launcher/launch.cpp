// The launcher's course: refuse old Windows NT, start the game, name what
// is missing and run its installers from the CD.
#include "launcher.h"
#include <stdio.h>
#include <string.h>

// Takes the launcher through one pass: probe the system, start the game, then offer installers for
// what is missing. The probes are called through this table, so replacing its entries changes the
// course without touching LauncherMain. The game is started before the missing parts are looked
// at, and is not waited for. Installers run one after the other, and only after FindGameCd has
// filled CdPath, from which their command lines are built.
SystemProbeTable SystemProbes = {ProbeDirectX, HasOverlayMixer};

void RunProgram(const char *commandLine, BOOL wait)
{
    char line[MAX_PATH + 64];
    lstrcpynA(line, commandLine, sizeof line);
    STARTUPINFOA startup = {};
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(nullptr, line, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
        return;
    }
    if (wait) {
        WaitForSingleObject(process.hProcess, INFINITE);
    }
    // Closing the handles does not end the process; a program not waited for runs on.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

// The game lies beside the launcher, and runs in that folder.
static void StartGame(const char *programPath)
{
    char folder[MAX_PATH];
    lstrcpynA(folder, programPath, sizeof folder);
    char *cut = strrchr(folder, '\\');
    if (!cut) {
        cut = strrchr(folder, '/');
    }
    if (cut) {
        cut[1] = 0;  // keep the separator: "C:\" stays the root
        SetCurrentDirectoryA(folder);
    }
    RunProgram("ORVEL.EXE", FALSE);
}

// `format` has one %s for the drive root, which brings its own backslash: "R:\" gives
// "R:\DIRECTX\DXSETUP.EXE".
static void RunInstaller(const char *format)
{
    char line[MAX_PATH + 64];
    snprintf(line, sizeof line, format, CdPath);
    RunProgram(line, TRUE);
}

// Answers 0 when Windows is refused or the user cancels the offer, otherwise 1, also when the CD
// search is given up. Arguments only keep the game from starting; the checks still run.
int LauncherMain(const char *programPath, BOOL hasArguments)
{
    DWORD level, platform;
    SystemProbes.probeDirectX(&level, &platform);
    if (platform == PLATFORM_NT) {
        if (level < DXLEVEL_5) {
            MessageBoxW(nullptr,
                        L"Windows NT 4 ou une version précédente est installé sur cet ordinateur. "
                        L"Orvel & Tamry ne fonctionne pas avec ce système !",
                        L"Erreur", MB_OK | MB_TASKMODAL);
            return 0;
        }
        level = DXLEVEL_6;  // from Windows 2000 on, DirectX 5 or more will do
    }
    BOOL mixer = SystemProbes.hasOverlayMixer();

    if (!hasArguments) {
        StartGame(programPath);
    }
    if (level >= DXLEVEL_6 && mixer) {
        return 1;
    }

    // Filled from the front, so a single missing component stands on the first line and the second
    // stays empty.
    const wchar_t *lines[2] = {L"", L""};
    int used = 0;
    if (level < DXLEVEL_6) {
        lines[used++] = L"DirectX 6.0";
    }
    if (!mixer) {
        lines[used++] = L"DirectX Media";
    }
    wchar_t text[256];
    snwprintf(text, sizeof text / sizeof text[0],
              L"Pour faire fonctionner Orvel & Tamry, les composants suivants doivent être installés:\n%ls\n%ls",
              lines[0], lines[1]);
    if (MessageBoxW(nullptr, text, L"Orvel & Tamry", MB_OKCANCEL | MB_TASKMODAL) == IDCANCEL) {
        return 0;
    }

    int code = FindGameCd();
    if (code != 0) {
        return code;
    }
    if (!mixer) {
        RunInstaller("%sDXMEDIA\\DXMEDIA.EXE -id:Orvel&Tamry -NQ");
    }
    if (level < DXLEVEL_6) {
        RunInstaller("%sDIRECTX\\DXSETUP.EXE");
    }
    return 1;
}
