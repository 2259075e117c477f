// Task start-up: settings file, page windows, variable store, script files,
// system variables, timers and the initial script.
#include "script.h"
#include "winmm.h"
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <initializer_list>

// Takes a task from a bare record to the run of its first script. TaskInit fixes the order: error
// handler and defaults, paths, windows and pages, settings, variable store, script files, system
// variables, timers and last the initial script. The settings path ties the steps together, since
// ReadSetting and ReadNumber look everything up in that one file, and later steps use what earlier
// ones left in the Task. When the caller names a script the start is shorter, without variable
// file, fixed script files or timers.
extern HINSTANCE KernelModule;

// The word that switches off a file setting, in upper or lower case. It differs from a missing
// key, which gets the fallback name.
static bool IsNone(const char *text) { return lstrcmpiA(text, "(NONE)") == 0; }

// Needs task->settingsPath, so it works only after step 3 of TaskInit. A value longer than the
// buffer is cut and still ends in 0.
static void ReadSetting(Task *task, const char *key, const char *fallback, char *out, DWORD size)
{
    GetPrivateProfileStringA("startup", key, fallback, out, size, task->settingsPath);
}

static int32_t ReadNumber(Task *task, const char *section, const char *key, int32_t fallback)
{
    return (int32_t)GetPrivateProfileIntA(section, key, fallback, task->settingsPath);
}

// The program's path with its extension replaced by ".ini".
void SettingsPathOf(const char *program, char *out)
{
    // Copies at most 255 characters and the 0, which leaves room for ".ini" in a buffer of
    // MAX_PATH, the size out must have.
    lstrcpynA(out, program, MAX_PATH - 4);
    char *name = out;
    for (char *p = out; *p; p++) {
        if (*p == '\\' || *p == '/' || *p == ':') {
            name = p + 1;
        }
    }
    // The dot is looked for only behind the last separator, so "C:\my.dir\tool" becomes
    // "C:\my.dir\tool.ini" and the folder name stays whole.
    char *dot = strrchr(name, '.');
    strcpy(dot ? dot : name + strlen(name), ".ini");
}

// Pages 1 to 10 with the host's windows, -1 to -10 without.
static void BindPages(Task *task, HWND *windows)
{
    for (int i = 0; i < 20; i++) {
        // Index 10 gives page 9 - 10 = -1 and index 19 gives -10. The windows array must have ten
        // entries, null where there is no window.
        PageWindowInit(&task->pages[i], task, i < 10 ? i + 1 : 9 - i, i < 10 ? windows[i] : nullptr);
    }
}

// Expects a root such as "C:\" and changes only its letter. The first CD drive wins; without one
// the path becomes empty.
static void FindCdDrive(char *path)
{
    for (char drive = 'C'; drive <= 'Z'; drive++) {
        path[0] = drive;
        if (GetDriveTypeA(path) == DRIVE_CDROM) {
            return;
        }
    }
    path[0] = 0;
}

// Leaves exactly one backslash at the end, so a file name can be appended directly: "C:\" and "C:"
// both give "C:\". The two extra bytes of text hold that backslash and the 0.
static void SetFolder(Task *task, const char *name, const char *folder)
{
    char text[MAX_PATH + 2];
    lstrcpynA(text, folder, MAX_PATH);
    size_t length = strlen(text);
    while (length && text[length - 1] == '\\') {
        text[--length] = 0;
    }
    strcat(text, "\\");
    VarSetString(task, name, text);
}

// All or nothing: one missing function makes the callers skip sound altogether, so they can call
// through the table without testing each pointer.
static bool MultimediaPresent()
{
    const WinmmProcs &mm = Winmm();
    return mm.waveOutGetNumDevs && mm.waveOutGetDevCapsA && mm.waveOutGetVolume && mm.waveOutSetVolume &&
           mm.midiOutGetNumDevs && mm.midiOutGetDevCapsA && mm.midiOutGetVolume;
}

static void SetMultimediaVariables(Task *task)
{
    if (!MultimediaPresent()) {
        return;
    }
    VarSetInt(task, "MIDI", Winmm().midiOutGetNumDevs());
    VarSetInt(task, "WAVE", Winmm().waveOutGetNumDevs());
    WAVEOUTCAPSA waveCaps;
    if (Winmm().waveOutGetDevCapsA(0, &waveCaps, sizeof waveCaps) == MMSYSERR_NOERROR) {
        VarSetInt(task, "WAVECAPS", (int32_t)waveCaps.dwFormats);
        DWORD volume = 0;
        // The volume is asked for only when device 0 reports volume control; without it, or when
        // the call fails, the variable gets -1.
        bool known = (waveCaps.dwSupport & WAVECAPS_VOLUME) && Winmm().waveOutGetVolume((HWAVEOUT)0, &volume) == 0;
        VarSetInt(task, "WAVEVOL", known ? (int32_t)volume : -1);
    }
    MIDIOUTCAPSA midiCaps;
    if (Winmm().midiOutGetDevCapsA(0, &midiCaps, sizeof midiCaps) == MMSYSERR_NOERROR) {
        DWORD volume = 0;
        bool known = (midiCaps.dwSupport & MIDICAPS_VOLUME) && Winmm().midiOutGetVolume((HMIDIOUT)0, &volume) == 0;
        VarSetInt(task, "MIDIVOL", known ? (int32_t)volume : -1);
    }
}

void SetSystemVariables(Task *task)
{
    VarSetFloat(task, "EPSILON@", 2.220446049250313e-16);
    VarSetFloat(task, "E@", exp(1.0));
    VarSetFloat(task, "PI@", acos(-1.0));
    for (const char *name : {"TONAL_RED@", "TONAL_BLUE@", "TONAL_GREEN@", "GAMMA_RED@", "GAMMA_BLUE@", "GAMMA_GREEN@"}) {
        VarSetFloat(task, name, 1.0);
    }
    VarSetInt(task, "VIDEOLEN", -1);
    VarSetInt(task, "VIDEOSPEED", 100);
    VarSetInt(task, "VIDEOFRAME", -1);

    // Windows requires the structure's size in its first field before the call; the same goes for
    // MEMORYSTATUS below.
    OSVERSIONINFOA version = {sizeof version};
    GetVersionExA(&version);
    // Major version in the high byte, minor in the low one: 5.1 gives 5 * 256 + 1 = 1281.
    VarSetInt(task, "VERSION", version.dwMajorVersion * 256 + version.dwMinorVersion);
    VarSetInt(task, "MYSYSTEM", version.dwPlatformId == VER_PLATFORM_WIN32_NT ? 15
                                : version.dwPlatformId == VER_PLATFORM_WIN32s ? 14 : 13);
    VarSetString(task, "MYSYSTEM$", version.szCSDVersion);

    MEMORYSTATUS memory = {sizeof memory};
    GlobalMemoryStatus(&memory);
    VarSetInt(task, "PHYSMEM", (int32_t)memory.dwAvailPhys);
    VarSetInt(task, "PAGEMEM", (int32_t)memory.dwAvailPageFile);
    VarSetInt(task, "PHYSTOTAL", (int32_t)memory.dwTotalPhys);
    VarSetInt(task, "PAGETOTAL", (int32_t)memory.dwTotalPageFile);

    int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    VarSetInt(task, "SCREENCX", width);
    VarSetInt(task, "SCREENCY", height);
    // The width is rounded down to a known step, so 1366 gives 1280. A screen of 640 by 400 gives
    // 639, which tells it apart from 640 by 480.
    int screen = width >= 1280 ? 1280 : width >= 1024 ? 1024 : width >= 800 ? 800
               : width >= 640 ? (height < 480 ? 639 : 640) : width >= 512 ? 512 : 320;
    VarSetInt(task, "SCREEN", screen);
    HDC dc = GetDC(nullptr);
    // Planar displays spread a pixel over several planes: 1 bit on 4 planes makes 4 bits, reported
    // below as 16 colours.
    int bits = GetDeviceCaps(dc, BITSPIXEL) * GetDeviceCaps(dc, PLANES);
    ReleaseDC(nullptr, dc);
    // From 15 bits up the value is 1000 plus the depth and no longer a colour count; 32 bits are
    // reported as 1024, like 24.
    VarSetInt(task, "COLORS", bits >= 24 ? 1024 : bits >= 16 ? 1016 : bits == 15 ? 1015 : bits >= 8 ? 256
                              : bits >= 6 ? 64 : bits >= 4 ? 16 : 2);
    // A fixed 10 * 1024 * 1024, not a measurement.
    VarSetInt(task, "MEMFREE", 10485760);

    SetMultimediaVariables(task);
    VarSetInt(task, "SKIP_FRAMES", 1);
    VarSetInt(task, "ZOOM_BY2", 0);
    VarSetInt(task, "FULLSCREEN", 0);

    char cd[4] = "C:\\";
    FindCdDrive(cd);
    VarSetString(task, "CDPATH$", cd);
    char folder[MAX_PATH];
    GetWindowsDirectoryA(folder, sizeof folder);
    SetFolder(task, "WINDIR$", folder);
    DWORD found = GetEnvironmentVariableA("TEMP", folder, sizeof folder);
    // The call returns 0 for an unset variable and the needed size for one that does not fit.
    // Either way folder holds no usable path, so TMP and then the root of C: are tried.
    if (!found || found >= sizeof folder) {
        found = GetEnvironmentVariableA("TMP", folder, sizeof folder);
    }
    if (!found || found >= sizeof folder) {
        strcpy(folder, "C:\\");
    }
    SetFolder(task, "TEMPDIR$", folder);
}

// For files the task cannot do without. The Par passes to the caller on success; when ParLoad
// throws, it is destroyed and freed here before the exception goes on.
static Par *LoadFixedFile(Task *task, const char *name)
{
    Par *par = NewPar();
    try {
        if (ParLoad(par, name, task, REPORT_ERROR, true)) {
            return par;
        }
    } catch (...) {
        ParDestroy(par);
        Free(par);
        throw;
    }
    Free(par);
    TesselErrorHandler();  // the report above did not end start-up
    return nullptr;
}

static Par *EmptyPar(Task *task)
{
    Par *par = NewPar();
    ParCreateEmpty(par, task);
    return par;
}

static void LoadScriptFiles(Task *task)
{
    char path[MAX_PATH];
    GetModuleFileNameA(KernelModule, path, sizeof path);
    char *slash = strrchr(path, '\\');
    // Looked for beside the kernel module, not in the current folder.
    strcpy(slash ? slash + 1 : path, "library.par");
    Par *library = NewPar();
    if (!ParLoad(library, path, task, 0, false)) {
        // A missing library is no error: the same Par is made empty, so task->library is set
        // either way.
        ParCreateEmpty(library, task);
    }
    // With global.par set to (NONE) both members keep pointing to this one Par, so code that
    // releases them must not do it twice.
    task->library = task->global = library;

    char name[MAX_PATH];
    ReadSetting(task, "global.par", "PAR\\GLOBAL.PAR", name, sizeof name);
    if (!IsNone(name)) {
        task->global = LoadFixedFile(task, name);
    }
    ReadSetting(task, "main.par", "PAR\\MAIN.PAR", name, sizeof name);
    // (NONE) gives an empty Par here, so main does not share another file's Par as global may.
    task->main = IsNone(name) ? EmptyPar(task) : LoadFixedFile(task, name);
}

static void StartTimers(Task *task)
{
    HWND window = task->pages[0].window;
    // The second timer is tried only after the first succeeds. A retry sets both again, which for
    // the same window and number replaces the timer instead of adding one.
    while (!SetTimer(window, 1, 50, nullptr) || !SetTimer(window, 2, 100, nullptr)) {
        if (ScriptBox(task, "Unable to create system timer", MB_RETRYCANCEL | MB_TASKMODAL) == IDCANCEL) {
            TesselErrorHandler();
        }
    }
}

static void RunInitialScript(Task *task, const char *script)
{
    char name[MAX_PATH];
    if (script) {
        // Leaves room for the ".par" that may be added below.
        lstrcpynA(name, script, MAX_PATH - 4);
        const char *base = name;
        for (const char *p = name; *p; p++) {
            if (*p == '\\' || *p == '/' || *p == ':') {
                base = p + 1;
            }
        }
        // Only the name behind the last separator counts: "my.dir\demo" becomes "my.dir\demo.par",
        // while "demo.txt" stays as it is.
        if (!strchr(base, '.')) {
            strcat(name, ".par");
        }
    } else {
        ReadSetting(task, "init.par", "PAR\\INIT.PAR", name, sizeof name);
        if (IsNone(name)) {
            return;
        }
    }
    Par *par = NewPar();
    // Unlike the fixed files, an initial script that does not load is skipped and start-up goes
    // on.
    if (!ParLoad(par, name, task, 0, false)) {
        Free(par);
        return;
    }
    // Releases the Par on the way out, also when RunInterpreter leaves by an exception.
    struct Destroy {
        Par *par;
        ~Destroy()
        {
            ParDestroy(par);
            Free(par);
        }
    } destroy = {par};
    RunInterpreter(par, 1);
}

// Both windows and script may be null. Without windows the pages are bound to null handles;
// without a script the full start runs, with the settings naming the files. The numbered steps
// depend on each other and must keep their order.
void TaskInit(Task *task, HINSTANCE instance, const TesselWindowEntry *windows, const char *script,
              int32_t console)
{
    // 1. Members and the framework's error handler.
    task->console = console;
    TaskLibrariesStart();
    task->previousErrorHandler = SetErrorHandler(TesselErrorHandler);
    task->check = TASK_ALIVE;
    task->instance = instance;
    task->resourceModule = KernelModule;
    task->logoMode = -1;
    static const int32_t Fades[5] = {4, 4, 5, 5, 40};
    memcpy(task->fade, Fades, sizeof Fades);
    InitCursorTable(task);
    task->antialiasScale = 2.0;
    task->escape = '\\';
    // Name and escape character are defaults that hold until step 6 reads the settings file.
    strcpy(task->appName, "Tessel-Application");
    UINT devices = MultimediaPresent() ? Winmm().waveOutGetNumDevs() : 0;
    // Keeps the present volume of the first five wave devices at most; volumeCount tells how many
    // entries are filled.
    for (UINT i = 0; i < devices && i < 5; i++) {
        Winmm().waveOutGetVolume((HWAVEOUT)(uintptr_t)i, &task->savedVolume[i]);
        task->volumeCount = i + 1;
    }

    // 2. The developer library decides the debug switch.
    UINT mode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    // The library may be absent. The error mode around the call keeps Windows from showing a
    // message box then, and step 6 tests the handle.
    task->ixa32 = LoadLibraryA("IXA32");
    SetErrorMode(mode);

    // 3. Paths.
    GetModuleFileNameA(nullptr, task->programPath, sizeof task->programPath);
    SettingsPathOf(task->programPath, task->settingsPath);
    task->commandLine = Strdup(GetCommandLineA());

    // 4, 5. Windows and page records.
    task->fullscreen = ReadNumber(task, "startup", "fullscreen", 0);
    // Values 1 and 4 upwards set both flags, 2 only the palette flag, 3 only the window flag, and
    // 0 neither.
    task->fullWindow = task->fullscreen == 1 || task->fullscreen >= 3;
    task->paletteFlag = task->fullscreen == 1 || task->fullscreen == 2 || task->fullscreen >= 4;
    HWND created[10] = {};
    if (windows) {
        CreatePageWindows(task, windows, task->fullWindow, created);
    }
    BindPages(task, created);

    // 6. Settings and their overrides.
    char text[MAX_PATH];
    ReadSetting(task, "appname", "Tessel-Application", task->appName, sizeof task->appName);
    SetErrorAppName(task->appName);
    task->warnSound = ReadNumber(task, "warnings", "warn_sound", 0);
    task->warnVideo = ReadNumber(task, "warnings", "warn_video", 0);
    task->warnPalette = ReadNumber(task, "warnings", "warn_palette", 1);
    task->strict = ReadNumber(task, "warnings", "strict", 1);
    task->trace = ReadNumber(task, "warnings", "trace", 0);
    ReadSetting(task, "filter_char", "\\", text, sizeof text);
    task->escape = text[0];
    task->registry = ReadNumber(task, "startup", "registry", 1);
    // Without the library the values just read are overruled and every warning is off.
    if (!task->ixa32) {
        task->strict = task->trace = 0;
        task->warnSound = task->warnVideo = task->warnPalette = 0;
    }
    // Comes after the reset above, so the switch works without the library too; trace stays as it
    // was. Only the last argument is looked at, and the count test keeps the program's own name
    // out.
    if (TkArgc() > 1 && lstrcmpiA(TkArgv()[TkArgc() - 1], "/STRICT") == 0) {
        task->strict = 1;
        task->warnSound = task->warnVideo = task->warnPalette = 1;
    }

    // 7. Scaling of window positions.
    ReadSetting(task, "scaling", "0 0 0 0", text, sizeof text);
    int32_t *s = task->scaling;
    // A missing key reads as "0 0 0 0" and passes. An entry such as "800 600" yields only 2
    // numbers and ends up here; the message appears only in strict mode, so strict must be settled
    // before.
    if (sscanf(text, "%d %d %d %d", &s[0], &s[1], &s[2], &s[3]) != 4 && windows) {
        if (task->strict) {
            char message[MAX_PATH + 64];
            snprintf(message, sizeof message, "Incorrect setting for 'scaling' in %s", task->settingsPath);
            ScriptBox(task, message, MB_ICONINFORMATION | MB_TASKMODAL);
        }
        s[0] = s[2] = 0;
    }

    // 8. The variable store.
    ReadSetting(task, "var.inf", "DATA\\VAR.INF", text, sizeof text);
    // A null name means no variable file, either by (NONE) or because the caller gave a script.
    BuildVariableStore(task, script || IsNone(text) ? nullptr : text);

    // 9. Library, global and main files.
    if (!script) {
        LoadScriptFiles(task);
    }

    // 10. System variables.
    SetSystemVariables(task);
    // The cast keeps characters above 127 positive: code 167 is stored as 167, not -89.
    VarSetInt(task, "FILTER", (uint8_t)task->escape);
    VarSetString(task, "MYNAME$", task->programPath);
    GetCurrentDirectoryA(sizeof text, text);
    // The folder current at start-up, which need not be the program's own.
    SetFolder(task, "MYPATH$", text);
    VarSetInt(task, "ARGC", TkArgc());
    VarSetInt(task, "VFW", 1);

    // 11, 12. Timers and the initial script.
    if (!script) {
        // Needs the window of the first page, bound in step 5.
        StartTimers(task);
        if (task->paletteFlag) {
            SetSystemPaletteUseEx(1);
        }
    }
    RunInitialScript(task, script);
}
