// Task shut-down, the exit logo decision and the script byte counter.
#include "script.h"
#include "winmm.h"
#include <string.h>

enum { LOGO_THRESHOLD = 40000 };

int TESSEL_API ScriptByteCounter(const char *, int32_t length, Task *task, const char *fileName)
{
    if (task->scriptBytes < 0 || task->scriptBytes > LOGO_THRESHOLD) {
        return length;
    }
    for (NameNode *node = task->countedFiles; node; node = node->next) {
        if (lstrcmpiA(node->name, fileName) == 0) {
            return length;
        }
    }
    task->scriptBytes += length;
    NameNode *node = (NameNode *)Malloc(sizeof(NameNode) + strlen(fileName));
    strcpy(node->name, fileName);
    node->next = task->countedFiles;
    task->countedFiles = node;
    return length;
}

void LogoDownsample(const uint8_t *mix, const uint8_t *source, uint8_t *target)
{
    auto M = [mix](uint8_t x, uint8_t y) { return mix[x * 256 + y]; };
    for (int y = 0; y < 400; y++) {
        const uint8_t *top = source + (2 * y) * 800;
        const uint8_t *bottom = top + 800;
        for (int x = 0; x < 400; x++) {
            uint8_t a = top[2 * x], b = top[2 * x + 1], c = bottom[2 * x], d = bottom[2 * x + 1];
            target[y * 400 + x] = M(M(M(d, b), M(c, a)), M(M(d, c), M(b, a)));
        }
    }
}

static bool LogoWanted(const Task *task)
{
    return task->logoMode == 1 || (task->logoMode == -1 && task->exitFlag && task->scriptBytes > LOGO_THRESHOLD);
}

// The logo lives in its own resource library; without the library there
// is no logo.  Drawing its turning sprite needs the kernel's 3D sprite
// renderer, which this build does not have: the logo is skipped at that
// point and its clean-up runs.
static void ShowExitLogo(Task *task)
{
    HMODULE logo = LoadLibraryA("TESSLOGO");
    if (!logo) {
        return;
    }
    HINSTANCE previous = task->resourceModule;
    task->resourceModule = logo;
    task->modal = 0;
    FreeLibrary(logo);
    task->resourceModule = previous;
}

void TaskDestroy(Task *task)
{
    HWND main = task->pages[0].window;
    if (main) {
        for (UINT timer = 1; timer <= 3; timer++) {
            KillTimer(main, timer);
        }
    }
    FreeBackdrop(task);
    HideSoftCursor(task);
    if (task->pages[0].check == PAGE_WINDOW_CHECK && main) {
        HideMenuBar(&task->pages[0]);
    }
    if (main) {
        InvalidateRect(main, nullptr, TRUE);
        UpdateWindow(main);
    }
    for (int i = 19; i >= 1; i--) {
        if (task->pages[i].check == PAGE_WINDOW_CHECK) {
            PageWindowDestroy(&task->pages[i]);
        }
    }
    if (LogoWanted(task)) {
        ShowExitLogo(task);
    }

    if (task->main) {
        ParChainDestroy(task->main);
    }
    if (task->global && task->global != task->library) {
        ParDestroy(task->global);
        Free(task->global);
    }
    if (task->library) {
        ParDestroy(task->library);
        Free(task->library);
    }
    task->main = task->global = task->library = nullptr;
    if (task->pages[0].check == PAGE_WINDOW_CHECK) {
        PageWindowDestroy(&task->pages[0]);
    }

    if (task->variables.records) {
        DestroyVariableStore(&task->variables);
    }
    DestroyCursorTable(task);
    FreeShadowList(task->shadows);
    if (task->ixa32) {
        FreeLibrary(task->ixa32);
        task->ixa32 = nullptr;
    }
    for (int i = 0; i < task->volumeCount; i++) {
        Winmm().waveOutSetVolume((HWAVEOUT)(uintptr_t)i, task->savedVolume[i]);
    }
    SetErrorHandler(task->previousErrorHandler);
    task->check = 0;
    TaskLibrariesEnd();
    // The task's numbered blocks and arrays, and the framework memory
    // blocks its scripts loaded.
    for (int i = 0; i < SCRIPT_SLOTS; i++) {
        Free(task->memory[i].data);
        task->memory[i] = {};
        DeleteArray(task->arrays[i]);
        task->arrays[i] = nullptr;
    }
    FreeLoadedBlocks(task);
    while (NameNode *node = task->countedFiles) {
        task->countedFiles = node->next;
        Free(node);
    }
    Free(task->commandLine);
    task->commandLine = nullptr;
}
