// Setup3DDevice: the renderer and resolution from the configuration file,
// the "System Startup" dialog that lets the user change them, and the two
// renderer flags that graphics start-up reads.
#include "graphics.h"
#include "tesskern.h"
#include <ddraw.h>
#include <stdio.h>
#include <string.h>

// Builds a list of renderers, each with a bit mask of resolutions, lets the user pick from it in a
// dialog, and stores the outcome in the configuration file. Setup3DDevice fills one SetupRecord
// from the file and passes it by pointer through ChooseRenderer to the dialog procedure, which
// edits the resolution in place and returns the renderer's list index. The Renderers array is
// filled only between BuildRendererList and FreeRenderers, so the chosen strings are copied out
// before the list is freed. Without a logo the dialog is skipped and the stored driver name alone
// decides the two flags.
int RendererGlide;
int RendererSoftware;

enum {
    IDC_RENDERERS = 1000,
    IDC_RENDERER_LABEL = 1001,
    IDC_RESOLUTION_LABEL = 1002,
    IDC_RESOLUTIONS = 1003,
    IDC_LOGO = 1004,
    RESOLUTION_COUNT = 5,
    MAX_RENDERERS = 20,
};

// These four tables run in parallel: bit i of a mode mask, a stored resolution of i and entry i of
// each table all mean the same size.
static const char *const ResolutionNames[RESOLUTION_COUNT] = {"320x240", "512x384", "640x480", "800x600", "1024x768"};
static const int ResolutionWidths[RESOLUTION_COUNT] = {320, 512, 640, 800, 1024};
static const int ResolutionHeights[RESOLUTION_COUNT] = {240, 384, 480, 600, 768};
// Picture size s is (s + 9) * 32 pixels wide in shift.cpp, so the entries match the widths above:
// (1 + 9) * 32 = 320, (11 + 9) * 32 = 640, (23 + 9) * 32 = 1024.
static const int ResolutionPictureSizes[RESOLUTION_COUNT] = {1, 7, 11, 16, 23};

struct SetupRecord {
    char driverName[20];
    char description[256];
    int resolution;
    HBITMAP logo;
    HPALETTE palette;
    const char **texts;
};

struct RendererEntry {
    char *name;
    char *description;
    uint32_t modes;
};
static RendererEntry Renderers[MAX_RENDERERS];
static int RendererCount;

// Copies both strings, because AddDirect3DDriver passes a buffer on its own stack; FreeRenderers
// releases the copies. Entries past MAX_RENDERERS are dropped.
static void AddRenderer(const char *name, const char *description, uint32_t modes)
{
    if (RendererCount < MAX_RENDERERS) {
        Renderers[RendererCount++] = {Strdup(name), Strdup(description), modes};
    }
}

static void FreeRenderers()
{
    for (int i = 0; i < RendererCount; i++) {
        Free(Renderers[i].name);
        Free(Renderers[i].description);
    }
    RendererCount = 0;
}

// --- What the display drivers offer -------------------------------------------------
static HRESULT WINAPI CountMode(DDSURFACEDESC *mode, void *context)
{
    // Only 16-bit modes count. A 1024x768 mode at that depth sets bit 4, which makes an empty mask
    // 16; sizes outside the table set nothing.
    if (mode->ddpfPixelFormat.dwRGBBitCount == 16) {
        for (int i = 0; i < RESOLUTION_COUNT; i++) {
            if ((int)mode->dwWidth == ResolutionWidths[i] && (int)mode->dwHeight == ResolutionHeights[i]) {
                *(uint32_t *)context |= 1u << i;
            }
        }
    }
    return DDENUMRET_OK;
}

static uint32_t ModeMask(IDirectDraw *directDraw)
{
    uint32_t mask = 0;
    directDraw->EnumDisplayModes(0, nullptr, &mask, CountMode);
    return mask;
}

// DirectDraw is loaded only while the list is built: most processes that
// use the runtime never show the dialog.
typedef HRESULT(WINAPI *DirectDrawCreateProc)(GUID *guid, IDirectDraw **directDraw, IUnknown *outer);
typedef HRESULT(WINAPI *DirectDrawEnumerateProc)(LPDDENUMCALLBACKA callback, void *context);
static DirectDrawCreateProc CreateDirectDraw;

static BOOL WINAPI AddDirect3DDriver(GUID *guid, char *description, char *name, void *)
{
    IDirectDraw *directDraw;
    // Both exits return TRUE: FALSE would stop the enumeration, and one driver that fails to open
    // would hide those after it.
    if (CreateDirectDraw(guid, &directDraw, nullptr) != DD_OK) {
        return TRUE;
    }
    DDCAPS hardware = {}, emulation = {};
    hardware.dwSize = emulation.dwSize = sizeof(DDCAPS);
    if (directDraw->GetCaps(&hardware, &emulation) == DD_OK && (hardware.dwCaps & DDCAPS_3D)) {
        char text[300];
        snprintf(text, sizeof text, "%s (Direct3D)", description);
        AddRenderer(name, text, ModeMask(directDraw));
    }
    directDraw->Release();
    return TRUE;
}

static void AddGlideBoards()
{
    HMODULE glide = LoadLibraryA("GLIDE2X.DLL");
    if (!glide) {
        return;
    }
    typedef int(__stdcall * QueryBoards)(void *configuration);
    QueryBoards query = (QueryBoards)GetProcAddress(glide, "_grSstQueryBoards@4");
    // Only the first word (the board count) is ours to read.
    static uint32_t configuration[1024];
    configuration[0] = 0;
    if (query) {
        query(configuration);
    }
    FreeLibrary(glide);
    if (query && configuration[0] != 0) {
        AddRenderer("Glide", "3Dfx Glide", 1u << 2);
    }
}

static void BuildRendererList()
{
    HMODULE library = LoadLibraryA("ddraw.dll");
    CreateDirectDraw = (DirectDrawCreateProc)GetProcAddress(library, "DirectDrawCreate");
    DirectDrawEnumerateProc enumerate = (DirectDrawEnumerateProc)GetProcAddress(library, "DirectDrawEnumerateA");
    uint32_t primaryModes = 0;
    IDirectDraw *primary;
    if (CreateDirectDraw && CreateDirectDraw(nullptr, &primary, nullptr) == DD_OK) {
        primaryModes = ModeMask(primary);
        primary->Release();
    }
    // Added unconditionally and first, so the list is not empty and InitDialog can index Renderers
    // even when no display driver qualifies.
    AddRenderer("Software", "Direct3D Software Emulation", primaryModes);
    // The library stays loaded through the enumeration, since AddDirect3DDriver calls
    // CreateDirectDraw for each driver it is given.
    if (CreateDirectDraw && enumerate) {
        enumerate(AddDirect3DDriver, nullptr);
    }
    if (library) {
        FreeLibrary(library);
    }
    AddGlideBoards();
}

// --- The dialog -------------------------------------------------------------------
static void FillResolutions(HWND dialog, SetupRecord *record, uint32_t modes)
{
    int index = record->resolution;
    // The range tests come first so that the shift never uses a bad index. A saved 4 with the
    // Glide mask of 4 (binary 100) lacks bit 4 and becomes 2, and it stays 2 when the user goes
    // back to a renderer that has 1024x768.
    if (index < 0 || index >= RESOLUTION_COUNT || !(modes & (1u << index))) {
        record->resolution = 2;
    }
    HWND list = GetDlgItem(dialog, IDC_RESOLUTIONS);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    for (int i = 0; i < RESOLUTION_COUNT; i++) {
        if (modes & (1u << i)) {
            SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)ResolutionNames[i]);
        }
    }
    SendMessageA(list, LB_SELECTSTRING, (WPARAM)-1, (LPARAM)ResolutionNames[record->resolution]);
}

static void ReadChosenResolution(HWND dialog, SetupRecord *record)
{
    HWND list = GetDlgItem(dialog, IDC_RESOLUTIONS);
    LRESULT selected = SendMessageA(list, LB_GETCURSEL, 0, 0);
    char text[32];
    // LB_GETTEXTLEN leaves out the terminating zero, so 31 characters is the longest text that
    // fits.
    if (selected == LB_ERR || SendMessageA(list, LB_GETTEXTLEN, selected, 0) >= (LRESULT)sizeof text) {
        return;
    }
    SendMessageA(list, LB_GETTEXT, selected, (LPARAM)text);
    // The text is compared because the list leaves out unsupported modes: with only bits 2 and 4
    // set, the list has two rows, and 1024x768 still has to give index 4.
    for (int i = 0; i < RESOLUTION_COUNT; i++) {
        if (strcmp(text, ResolutionNames[i]) == 0) {
            record->resolution = i;
        }
    }
}

static void InitDialog(HWND dialog, SetupRecord *record)
{
    HWND list = GetDlgItem(dialog, IDC_RENDERERS);
    // Row i has to be Renderers[i], as the list position is later used directly as the array
    // index.
    for (int i = 0; i < RendererCount; i++) {
        SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)Renderers[i].description);
    }
    // The search starts after the first entry and wraps round to it.
    LRESULT selected = SendMessageA(list, LB_FINDSTRING, 0, (LPARAM)record->description);
    // With no match, as for the default "!!" of a missing file, the last entry is taken: with
    // Software, one Direct3D driver and Glide listed, RendererCount - 1 = 2 selects Glide.
    if (selected == LB_ERR) {
        selected = RendererCount - 1;
    }
    SendMessageA(list, LB_SETCURSEL, selected, 0);
    FillResolutions(dialog, record, Renderers[selected].modes);
    if (record->texts) {
        SetWindowTextA(dialog, record->texts[0]);
        SetDlgItemTextA(dialog, IDC_RENDERER_LABEL, record->texts[1]);
        SetDlgItemTextA(dialog, IDC_RESOLUTION_LABEL, record->texts[2]);
        SetDlgItemTextA(dialog, IDOK, record->texts[3]);
        SetDlgItemTextA(dialog, IDCANCEL, record->texts[4]);
    }
    SetFocus(list);
}

static void DrawLogo(const DRAWITEMSTRUCT *item, const SetupRecord *record)
{
    if (!record->logo) {
        FillRect(item->hDC, &item->rcItem, (HBRUSH)GetStockObject(BLACK_BRUSH));
        return;
    }
    HPALETTE previous = SelectPalette(item->hDC, record->palette, FALSE);
    RealizePalette(item->hDC);
    HDC source = CreateCompatibleDC(item->hDC);
    HGDIOBJ old = SelectObject(source, record->logo);
    SetStretchBltMode(item->hDC, HALFTONE);
    StretchBlt(item->hDC, item->rcItem.left, item->rcItem.top, item->rcItem.right - item->rcItem.left,
               item->rcItem.bottom - item->rcItem.top, source, 0, 0, 320, 240, SRCCOPY);
    // The bitmap is taken out of the memory context before that is deleted; it is not freed here
    // and is selected again at the next redraw.
    SelectObject(source, old);
    DeleteDC(source);
    SelectPalette(item->hDC, previous, FALSE);
}

static INT_PTR CALLBACK RendererDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    SetupRecord *record = (SetupRecord *)GetWindowLongPtrA(dialog, DWLP_USER);
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        InitDialog(dialog, (SetupRecord *)lParam);
        // FALSE tells the dialog manager that InitDialog has set the focus itself; TRUE would let
        // it move the focus to a control of its own choice.
        return FALSE;
    case WM_DRAWITEM:
        if (wParam == IDC_LOGO && record) {
            DrawLogo((const DRAWITEMSTRUCT *)lParam, record);
            return TRUE;
        }
        return FALSE;
    case WM_COMMAND: {
        HWND renderers = GetDlgItem(dialog, IDC_RENDERERS);
        switch (LOWORD(wParam)) {
        case IDC_RESOLUTIONS:
            ReadChosenResolution(dialog, record);
            return TRUE;
        case IDC_RENDERERS:
            if (HIWORD(wParam) == LBN_SELCHANGE) {
                LRESULT selected = SendMessageA(renderers, LB_GETCURSEL, 0, 0);
                if (selected >= 0 && selected < RendererCount) {
                    FillResolutions(dialog, record, Renderers[selected].modes);
                }
            } else if (HIWORD(wParam) == LBN_DBLCLK) {
                EndDialog(dialog, SendMessageA(renderers, LB_GETCARETINDEX, 0, 0));
            }
            return TRUE;
        case IDOK:
            EndDialog(dialog, SendMessageA(renderers, LB_GETCARETINDEX, 0, 0));
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, -1);
            return TRUE;
        }
        return FALSE;
    }
    }
    return FALSE;
}

// Runs the dialog; returns only when a renderer was chosen.
static void ChooseRenderer(SetupRecord *record)
{
    BuildRendererList();
    INT_PTR chosen = DialogBoxParamA(RuntimeModule, MAKEINTRESOURCEA(102), nullptr, RendererDialog,
                                     (LPARAM)record);
    // IDCANCEL gives -1, and DialogBoxParamA also returns it when the dialog cannot be created;
    // either way the process ends here and Setup3DDevice does not continue.
    if (chosen == -1) {
        DeleteObject(record->logo);
        DeleteObject(record->palette);
        ExitProcess(0);
    }
    if (chosen >= 0 && chosen < RendererCount) {
        lstrcpynA(record->driverName, Renderers[chosen].name, sizeof record->driverName);
        lstrcpynA(record->description, Renderers[chosen].description, sizeof record->description);
    }
    FreeRenderers();
}

// The executable's path with ".cfg" in place of its extension.
static void ConfigurationPath(char *path, size_t size)
{
    char module[257] = "";
    GetModuleFileNameA(nullptr, module, 256);
    char *dot = strrchr(module, '.');
    if (dot) {
        *dot = 0;
    }
    snprintf(path, size, "%s.cfg", module);
}

static int WriteNumber(const char *section, const char *key, int value, const char *path)
{
    char text[16];
    snprintf(text, sizeof text, "%d", value);
    return WritePrivateProfileStringA(section, key, text, path);
}

extern "C" int32_t TESSEL_API Setup3DDevice(HBITMAP logo, HPALETTE palette, const char **texts)
{
    char path[270];
    ConfigurationPath(path, sizeof path);
    SetupRecord record = {};
    record.logo = logo;
    record.palette = palette;
    record.texts = texts;
    // The name field holds 19 characters; the read is bounded by it.
    GetPrivateProfileStringA("D3DDriver", "Driver", "!!", record.driverName, sizeof record.driverName, path);
    GetPrivateProfileStringA("D3DDriver", "Description", "!!", record.description, sizeof record.description, path);
    int configured = GetPrivateProfileIntA("Options", "Resolution", 2, path);
    record.resolution = configured;

    if (logo) {
        ChooseRenderer(&record);
        // configured keeps the value as read, so a resolution that FillResolutions replaced is
        // written just like one the user picked. By now the index is within 0 to 4, as the table
        // lookup needs.
        if (record.resolution != configured) {
            WriteNumber("Options", "Resolution", record.resolution, path);
            WriteNumber("Options", "Size", ResolutionPictureSizes[record.resolution], path);
            WritePrivateProfileStringA("Options", "Small", record.resolution <= 1 ? "1" : "0", path);
        }
    }

    // The case is ignored because the list stores these names as "Glide" and "Software". Another
    // driver name, or the default "!!", leaves both flags at 0.
    RendererGlide = lstrcmpiA(record.driverName, "GLIDE") == 0;
    RendererSoftware = lstrcmpiA(record.driverName, "SOFTWARE") == 0;
    // Written on each call, so a file without these keys gains them with the default "!!" when no
    // dialog ran. Only the second write decides the result.
    WritePrivateProfileStringA("D3DDriver", "Driver", record.driverName, path);
    return WritePrivateProfileStringA("D3DDriver", "Description", record.description, path);
}
