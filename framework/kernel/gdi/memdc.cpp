// Memory device contexts and the GDI function slots that WinG can replace.
#include "kernel.h"

// Routes blits, bitmap creation and context creation through three function pointers that start
// out on plain GDI. While WinG is not loaded, CreateMemoryDC tries to bind it on Win32s before it
// calls the creation slot, so that very context already comes from the library. DeleteMemoryDC
// unloads WinG and points the slots back at GDI. The pointers and the module handle are shared by
// the whole process, so a bind or an unload affects every user of the slots.
typedef BOOL(WINAPI *BitBltProc)(HDC, int, int, int, int, HDC, int, int);
typedef HBITMAP(WINAPI *CreateBitmapProc)(HDC, const BITMAPINFO *, void **);
typedef HDC(WINAPI *CreateDCProc)(void);

static BOOL WINAPI PlainBitBlt(HDC dc, int x, int y, int width, int height, HDC source, int sourceX, int sourceY)
{
    return BitBlt(dc, x, y, width, height, source, sourceX, sourceY, SRCCOPY);
}

static HBITMAP WINAPI PlainCreateBitmap(HDC dc, const BITMAPINFO *info, void **bits)
{
    return CreateDIBSection(dc, info, DIB_RGB_COLORS, bits, nullptr, 0);
}

static HDC WINAPI PlainCreateDC(void) { return CreateCompatibleDC(nullptr); }

static BitBltProc BitBltSlot = PlainBitBlt;
static CreateBitmapProc CreateBitmapSlot = PlainCreateBitmap;
static CreateDCProc CreateDCSlot = PlainCreateDC;
static HMODULE WinG;

static void PutBackGdiDefaults()
{
    BitBltSlot = PlainBitBlt;
    CreateBitmapSlot = PlainCreateBitmap;
    CreateDCSlot = PlainCreateDC;
}

static bool OnWin32s()
{
    OSVERSIONINFOA version = {sizeof version};
    return GetVersionExA(&version) && version.dwPlatformId == VER_PLATFORM_WIN32s;
}

static void BindWinG()
{
    // This mode keeps a missing library from raising a system message box; the old mode returns
    // right after the load.
    UINT oldMode = SetErrorMode(SEM_NOOPENFILEERRORBOX);
    WinG = LoadLibraryA("WING32.DLL");
    SetErrorMode(oldMode);
    if (!WinG) {
        return;
    }
    BitBltSlot = (BitBltProc)(void *)GetProcAddress(WinG, "WinGBitBlt");
    CreateBitmapSlot = (CreateBitmapProc)(void *)GetProcAddress(WinG, "WinGCreateBitmap");
    CreateDCSlot = (CreateDCProc)(void *)GetProcAddress(WinG, "WinGCreateDC");
    // WinG is taken whole or not at all, so the slots never mix the two libraries.
    if (!BitBltSlot || !CreateBitmapSlot || !CreateDCSlot) {
        PutBackGdiDefaults();
        FreeLibrary(WinG);
        WinG = nullptr;
    }
}

HDC CreateMemoryDC()
{
    if (!WinG && OnWin32s()) {
        BindWinG();
    }
    return GdiCreateDCSlot();
}

void DeleteMemoryDC(HDC dc)
{
    if (WinG) {
        FreeLibrary(WinG);
        WinG = nullptr;
    }
    PutBackGdiDefaults();
    DeleteDC(dc);
}

BOOL GdiBitBltSlot(HDC dc, int x, int y, int width, int height, HDC source, int sourceX, int sourceY)
{
    return BitBltSlot(dc, x, y, width, height, source, sourceX, sourceY);
}

HBITMAP GdiCreateBitmapSlot(HDC dc, const BITMAPINFO *info, void **bits) { return CreateBitmapSlot(dc, info, bits); }

HDC GdiCreateDCSlot() { return CreateDCSlot(); }
