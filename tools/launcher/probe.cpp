// Which DirectX level is installed, and whether DirectShow has the overlay
// mixer that the game's videos need.
#include "launcher.h"
#include <ddraw.h>
#include <strmif.h>
#include <uuids.h>

// Finds the DirectX level by climbing from one interface to the next and keeping the last rung
// that answered. ProbeDirectX reads the Windows version and passes it to ProbeDirectXFor, which
// settles NT 4 and older from the version and DirectInput alone and otherwise loads DDRAW.DLL.
// ProbeSurfaceLevel takes over once DirectDraw 2 and DirectInput are both there. HasOverlayMixer
// is a separate question, put to COM.
typedef HRESULT(WINAPI *DirectDrawCreateProc)(GUID *, IDirectDraw **, IUnknown *);

// DINPUT.DLL with DirectInputCreateA came with DirectX 3.
static BOOL HasDirectInput()
{
    HMODULE dinput = LoadLibraryA("DINPUT.DLL");
    if (!dinput) {
        OutputDebugStringA("Couldn't LoadLibrary DInput\r\n");
        return FALSE;
    }
    BOOL found = GetProcAddress(dinput, "DirectInputCreateA") != nullptr;
    if (!found) {
        OutputDebugStringA("Couldn't GetProcAddress DInputCreate\r\n");
    }
    FreeLibrary(dinput);
    return found;
}

// Level 5 and 6 are told apart by the surface interfaces a primary surface
// answers for; level 0 when the surface cannot be made.
static DWORD ProbeSurfaceLevel(IDirectDraw *draw)
{
    // DirectDraw wants a cooperative level before it makes surfaces; DDSCL_NORMAL allows a null
    // window.
    if (FAILED(draw->SetCooperativeLevel(nullptr, DDSCL_NORMAL))) {
        OutputDebugStringA("Couldn't Set coop level\r\n");
        return DXLEVEL_NONE;
    }
    DDSURFACEDESC desc = {};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_CAPS;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    IDirectDrawSurface *surface = nullptr;
    if (FAILED(draw->CreateSurface(&desc, &surface, nullptr))) {
        OutputDebugStringA("Couldn't CreateSurface\r\n");
        return DXLEVEL_NONE;
    }
    // The caller has already found DirectDraw 2 and DirectInput, so 3 is the least a working
    // surface means. Surface3 raises it to 5, and Surface4 is asked for only after that.
    DWORD level = DXLEVEL_3;
    IUnknown *newer = nullptr;
    if (SUCCEEDED(surface->QueryInterface(IID_IDirectDrawSurface3, (void **)&newer))) {
        newer->Release();
        level = DXLEVEL_5;
        if (SUCCEEDED(surface->QueryInterface(IID_IDirectDrawSurface4, (void **)&newer))) {
            newer->Release();
            level = DXLEVEL_6;
        }
    }
    surface->Release();
    return level;
}

void ProbeDirectXFor(const OSVERSIONINFOA *version, DWORD *level, DWORD *platform)
{
    *level = DXLEVEL_NONE;
    *platform = PLATFORM_UNKNOWN;
    if (!version) {
        return;
    }
    if (version->dwPlatformId == VER_PLATFORM_WIN32_NT) {
        *platform = PLATFORM_NT;
        // NT before 4 is reported as unknown with no level, not as PLATFORM_NT.
        if (version->dwMajorVersion < 4) {
            *platform = PLATFORM_UNKNOWN;
            return;
        }
        if (version->dwMajorVersion == 4) {
            // NT 4 has no DirectDraw beyond level 2; DirectInput means 3.
            *level = HasDirectInput() ? DXLEVEL_3 : DXLEVEL_2;
            return;
        }
    } else {
        *platform = PLATFORM_WIN95;
    }

    HMODULE ddraw = LoadLibraryA("DDRAW.DLL");
    DirectDrawCreateProc create = ddraw ? (DirectDrawCreateProc)GetProcAddress(ddraw, "DirectDrawCreate") : nullptr;
    // Covers both a library that did not load and one without the entry point; only the second
    // leaves something to free.
    if (!create) {
        OutputDebugStringA("Couldn't LoadLibrary DDraw\r\n");
        if (ddraw) {
            FreeLibrary(ddraw);
        }
        *platform = PLATFORM_UNKNOWN;
        return;
    }
    IDirectDraw *draw = nullptr;
    if (FAILED(create(nullptr, &draw, nullptr))) {
        OutputDebugStringA("Couldn't create DDraw\r\n");
        FreeLibrary(ddraw);
        *platform = PLATFORM_UNKNOWN;
        return;
    }
    *level = DXLEVEL_1;
    IDirectDraw2 *draw2 = nullptr;
    if (FAILED(draw->QueryInterface(IID_IDirectDraw2, (void **)&draw2))) {
        OutputDebugStringA("Couldn't QI DDraw2\r\n");
    } else {
        draw2->Release();
        *level = DXLEVEL_2;
        // Without DirectInput the level stays at 2. With it the surface's answer replaces the 2,
        // even when that answer is DXLEVEL_NONE.
        if (HasDirectInput()) {
            *level = ProbeSurfaceLevel(draw);
        }
    }
    // The object's code lives in DDRAW.DLL, so it is released before the library is freed.
    draw->Release();
    FreeLibrary(ddraw);
}

void ProbeDirectX(DWORD *level, DWORD *platform)
{
    OSVERSIONINFOA version = {};
    version.dwOSVersionInfoSize = sizeof version;
    ProbeDirectXFor(GetVersionExA(&version) ? &version : nullptr, level, platform);
}

BOOL HasOverlayMixer()
{
    HRESULT com = CoInitialize(nullptr);
    BOOL present = FALSE;
    IGraphBuilder *graph = nullptr;
    IBaseFilter *mixer = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                                   (void **)&graph)) &&
        SUCCEEDED(CoCreateInstance(CLSID_OverlayMixer, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                                   (void **)&mixer))) {
        // Only the interface query below decides the answer; a failed AddFilter merely means there
        // is nothing to remove later.
        BOOL added = SUCCEEDED(graph->AddFilter(mixer, L"Overlay Mixer"));
        IDDrawExclModeVideo *exclusive = nullptr;
        if (SUCCEEDED(mixer->QueryInterface(IID_IDDrawExclModeVideo, (void **)&exclusive))) {
            exclusive->Release();
            present = TRUE;
        }
        if (added) {
            graph->RemoveFilter(mixer);
        }
    }
    // Either pointer may be null: the mixer is not even tried when the graph could not be made.
    // Both are released before COM is closed.
    if (mixer) {
        mixer->Release();
    }
    if (graph) {
        graph->Release();
    }
    // S_FALSE, for COM already initialized on this thread, counts as success and needs its
    // CoUninitialize too; a failed call must not be balanced.
    if (SUCCEEDED(com)) {
        CoUninitialize();
    }
    return present;
}
