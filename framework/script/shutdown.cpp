// Task shut-down, the exit logo decision and the script byte counter.
#include "script.h"
#include "winmm.h"
#include <string.h>

// Used twice: counting stops once the total is above this value, and the automatic logo needs a
// total above it. Exactly 40000 gives no logo.
enum { LOGO_THRESHOLD = 40000 };

// Returns the length unchanged on every path; the count is a side effect. Each file name counts
// once, whatever its case, and a negative total switches counting off. After files of 30000 and
// 15000 bytes the total is 45000, and later files are neither added nor listed.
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
    // The name is copied into the node itself, so the extra bytes are its length and the list does
    // not depend on the caller's string. TaskDestroy frees the nodes.
    NameNode *node = (NameNode *)Malloc(sizeof(NameNode) + strlen(fileName));
    strcpy(node->name, fileName);
    node->next = task->countedFiles;
    task->countedFiles = node;
    return length;
}

void LogoDownsample(const uint8_t *mix, const uint8_t *source, uint8_t *target)
{
    // The map is a 256 x 256 table of palette indexes: mixing colours 2 and 3 reads entry 2 * 256
    // + 3 = 515.
    auto M = [mix](uint8_t x, uint8_t y) { return mix[x * 256 + y]; };
    for (int y = 0; y < 400; y++) {
        // Two source rows feed one target row: y = 1 takes rows 2 and 3, which start at bytes 1600
        // and 2400.
        const uint8_t *top = source + (2 * y) * 800;
        const uint8_t *bottom = top + 800;
        for (int x = 0; x < 400; x++) {
            uint8_t a = top[2 * x], b = top[2 * x + 1], c = bottom[2 * x], d = bottom[2 * x + 1];
            // The 2 x 2 block is mixed once by columns and once by rows, and the two results are
            // mixed again. Each of the four pixels enters twice, so none outweighs the others by
            // count.
            target[y * 400 + x] = M(M(M(d, b), M(c, a)), M(M(d, c), M(b, a)));
        }
    }
}

static bool LogoWanted(const Task *task)
{
    // Mode 1 forces the logo. Mode -1 leaves it to the exit flag and the byte count, and any other
    // mode means no logo.
    return task->logoMode == 1 || (task->logoMode == -1 && task->exitFlag && task->scriptBytes > LOGO_THRESHOLD);
}

// --- The exit logo ------------------------------------------------------------------
// A turning voxel sprite from the resource library TESSLOGO, drawn at twice
// the size into an 800 x 800 picture and shrunk into page 1's 400 x 400
// bitmap through the colour-mix map.  Without the library, a resource or
// page 1's window there is no logo; the clean-up runs in every case.

enum { LOGO_SIZE = 400, LOGO_PICTURE = 800, LOGO_TIMER = 1, LOGO_MILLISECONDS = 5000, LOGO_ORDER = 161 };

// The returned pointer lies inside the loaded module: it is not freed, and it ends with the
// module's FreeLibrary.
static const void *LogoResource(HMODULE module, const char *name, const char *type, DWORD *size)
{
    HRSRC found = FindResourceA(module, name, type);
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    *size = found ? SizeofResource(module, found) : 0;
    return loaded ? LockResource(loaded) : nullptr;
}

// Bitmap 100's colours as a kernel LOGPALETTE of 256 entries.
static LOGPALETTE *LogoPalette(HMODULE module)
{
    DWORD size = 0;
    const BITMAPINFOHEADER *info =
        (const BITMAPINFOHEADER *)LogoResource(module, MAKEINTRESOURCEA(100), (const char *)RT_BITMAP, &size);
    if (!info || size < sizeof(BITMAPINFOHEADER) || info->biSize > size || info->biBitCount != 8) {
        return nullptr;
    }
    // In an 8-bit bitmap a colour count of 0 means the full 256.
    uint32_t count = info->biClrUsed ? info->biClrUsed : 256;
    // The count is limited before it is multiplied, so the sum cannot wrap. A 40-byte header with
    // 256 colours needs at least 40 + 1024 = 1064 bytes.
    if (count > 256 || info->biSize + count * sizeof(RGBQUAD) > size) {
        return nullptr;
    }
    const RGBQUAD *colours = (const RGBQUAD *)((const uint8_t *)info + info->biSize);
    // LOGPALETTE already contains one entry, so 255 more make 256.
    LOGPALETTE *palette = (LOGPALETTE *)Malloc(sizeof(LOGPALETTE) + 255 * sizeof(PALETTEENTRY));
    palette->palVersion = 0x300;
    palette->palNumEntries = 256;
    for (uint32_t i = 0; i < 256; i++) {
        // Entries beyond the bitmap's own colours become black.
        RGBQUAD c = i < count ? colours[i] : RGBQUAD{0, 0, 0, 0};
        palette->palPalEntry[i] = {c.rgbRed, c.rgbGreen, c.rgbBlue, 0};
    }
    return palette;
}

struct Logo {
    Task *task;
    PageWindow *record;
    void *sprite;
    uint8_t *picture;
    BITMAPINFOHEADER header;
    SpriteProjection projection;
    // Borrowed from the palette slot, so RunLogo does not free it. It must be set before the first
    // DrawLogo.
    const uint8_t *mix;
};

// Draws the sprite turned by the two angles and shrinks it into page 1.
static void DrawLogo(Logo &logo, float ax, float ay)
{
    FixedMatrix3 m;
    CreateRotationMatrix(&m, ax, ay, 0.0f, 1.0f, LOGO_ORDER);
    // The buffer is reused for each drawing, so without this the previous pose would show behind
    // the new one.
    memset(logo.picture, 0, LOGO_PICTURE * LOGO_PICTURE);
    DIBDisplay3dSprite(logo.picture, &logo.header, LOGO_PICTURE / 2, LOGO_PICTURE / 2, 0, logo.sprite, &m,
                       &logo.projection);
    Page *page = logo.record->page;
    LogoDownsample(logo.mix, logo.picture, page->dibBits);
    PageMarkChanged(page, nullptr, 0);
    RECT area = {0, 0, LOGO_SIZE, LOGO_SIZE};
    InvalidatePageRect(logo.record, &area, false);
    // Paints at once instead of waiting for the queue, so that the sprite follows the mouse.
    UpdateWindow(logo.record->window);
}

static void CentreWindow(HWND window)
{
    RECT rect;
    GetWindowRect(window, &rect);
    int width = rect.right - rect.left, height = rect.bottom - rect.top;
    // A window 400 wide on a screen 1024 wide gets its left edge at 312. The zero sizes are
    // ignored because of SWP_NOSIZE.
    SetWindowPos(window, nullptr, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                 (GetSystemMetrics(SM_CYSCREEN) - height) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

// Messages until a key, a button, the timer, the loss of the focus or the
// quit message; with a sprite, mouse moves turn it.
static void LogoLoop(Logo *logo, HWND window)
{
    POINT start = {0, 0};
    GetCursorPos(&start);
    // Mouse messages carry client coordinates, so the starting point is converted to match.
    ScreenToClient(window, &start);
    // Losing the focus can end the loop only if the window had it to begin with; otherwise the
    // first dispatched message would end it.
    bool focused = GetFocus() == window;
    MSG msg;
    for (;;) {
        BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        if (got <= 0) {
            if (got == 0) {
                PostQuitMessage((int)msg.wParam);  // the host's loop sees it too
            }
            return;
        }
        switch (msg.message) {
        case WM_KEYDOWN:
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
            return;
        case WM_TIMER:
            if (msg.hwnd == window && msg.wParam == LOGO_TIMER) {
                return;
            }
            break;
        case WM_MOUSEMOVE:
            if (logo && msg.hwnd == window) {
                // The casts to short keep the sign, since a position can be negative.
                int x = (short)LOWORD(msg.lParam), y = (short)HIWORD(msg.lParam);
                // Three pixels make one unit of angle, measured from the starting point and not
                // from the last move: 30 pixels to the right give 10 for the second angle.
                DrawLogo(*logo, (float)((start.y - y) / 3), (float)((x - start.x) / 3));
                // Setting the same timer again restarts its 5 seconds, so the logo stays while the
                // mouse keeps moving.
                SetTimer(window, LOGO_TIMER, LOGO_MILLISECONDS, nullptr);
                continue;
            }
            break;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
        // Focus changes are sent straight to the window procedure and never come out of
        // GetMessage, so they are checked after each dispatch.
        if (focused && GetFocus() != window) {
            return;
        }
    }
}

// Drops input that was waiting before the logo appeared, since an old key or click would end
// LogoLoop at once.
static void DiscardMessages()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE | PM_NOYIELD)) {
        if (msg.message == WM_QUIT) {
            // The quit message is put back for LogoLoop to find. The break is needed, or this loop
            // would fetch its own message again and again.
            PostQuitMessage((int)msg.wParam);
            break;
        }
    }
}

// Builds the logo on page 1 and runs its loop; false when a resource is
// missing.
static bool RunLogo(Task *task, HMODULE module, PageWindow *record)
{
    HWND window = record->window;
    // The high bit is set on systems outside the NT family, and a major version below 4 then
    // excludes Windows 95 and later.
    if (GetVersion() & 0x80000000 && LOBYTE(GetVersion()) < 4) {
        // Win32s: the whole picture from bitmap 100.
        LoadPageBitmapEx(record, module, MAKEINTRESOURCEA(100));
        if (!task->fullscreen) {
            CentreWindow(window);
        }
        DiscardMessages();
        LogoLoop(nullptr, window);
        return true;
    }
    // The fields not named here start as zero, so the sprite and picture pointers are null until
    // they are filled.
    Logo logo = {task, record};
    SetProjection(&logo.projection, 0.4f, 0.4f, 0);
    LOGPALETTE *palette = LogoPalette(module);
    DWORD size = 0;
    const void *packed = LogoResource(module, "LOGO", "TDSPRITE", &size);
    uint32_t unpacked = 0;
    logo.sprite = palette && packed ? Unpack(packed, size, &unpacked) : nullptr;
    // Everything that can be missing from the library, apart from the mix map, is tested before
    // page 1 is changed.
    if (!logo.sprite || !Get3dSpriteInfo(logo.sprite, nullptr)) {
        Free(palette);
        Free(logo.sprite);
        return false;
    }
    logo.picture = (uint8_t *)Malloc(LOGO_PICTURE * LOGO_PICTURE);
    logo.header = {sizeof(BITMAPINFOHEADER), LOGO_PICTURE, LOGO_PICTURE, 1, 8, BI_RGB};
    Page *page = record->page;
    PageSetMode(page, 1);
    PageCreate(page, LOGO_SIZE, LOGO_SIZE, palette);
    SwitchTaskPalette(task, page->palette);
    SizeWindowToPage(record, true);
    PaletteSlot *slot = page->paletteSlot >= 0 ? PaletteSlotAt(page->paletteSlot) : nullptr;
    // The tests run from left to right, so the map is loaded only when the page has both a palette
    // slot and its bits. On failure the two buffers are still freed below.
    bool shown = slot && page->dibBits && MixMapLoadResource(page->paletteSlot, module, "MIXMAP");
    if (shown) {
        logo.mix = slot->mixMap;
        DrawLogo(logo, 0.0f, 0.0f);
        if (!task->fullscreen) {
            CentreWindow(window);
        }
        DiscardMessages();
        InvalidateRect(window, nullptr, FALSE);
        UpdateWindow(window);
        LogoLoop(&logo, window);
    }
    Free(logo.picture);
    Free(logo.sprite);
    return shown;
}

static void ShowExitLogo(Task *task)
{
    PageWindow *record = &task->pages[0];
    HWND window = record->check == PAGE_WINDOW_CHECK ? record->window : nullptr;
    if (!window || !record->page) {
        return;
    }
    // Keeps the system from showing an error box when the library is not there. The former mode
    // returns right after the attempt.
    UINT mode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    HMODULE logo = LoadLibraryA("TESSLOGO");
    SetErrorMode(mode);
    if (!logo) {
        return;
    }
    HINSTANCE previous = task->resourceModule;
    task->resourceModule = logo;
    if (record->menuBar && GetMenu(window)) {
        SetMenu(window, nullptr);
    }
    // The number is free because TaskDestroy has already stopped timers 1 to 3. The timer repeats,
    // so a tick lost in DiscardMessages merely delays the end.
    SetTimer(window, LOGO_TIMER, LOGO_MILLISECONDS, nullptr);
    task->modal = 1;
    // An exception stops here, so the timer, the modal flag, the library and the resource module
    // are put back in any case.
    try {
        RunLogo(task, logo, record);
    } catch (...) {
    }
    KillTimer(window, LOGO_TIMER);
    task->modal = 0;
    PageClearBlack(record->page);
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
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
    // The edit field goes with its font (its window would go with page 1's).
    CloseEditField(task);
    FreeBackdrop(task);
    HideSoftCursor(task);
    if (task->pages[0].check == PAGE_WINDOW_CHECK && main) {
        HideMenuBar(&task->pages[0]);
    }
    if (main) {
        InvalidateRect(main, nullptr, TRUE);
        UpdateWindow(main);
    }
    // Page 1, at index 0, is left out because the exit logo is drawn in it; it goes further down,
    // after the script blocks.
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
    // global and library can be the same object, which must be destroyed just once.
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
    UnloadTaskLibraries(task);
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
        // The list moves on before the node is freed, because its next pointer is gone afterwards.
        task->countedFiles = node->next;
        Free(node);
    }
    Free(task->commandLine);
    task->commandLine = nullptr;
}
