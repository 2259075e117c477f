// Starting and stopping graphics: the device library, the device object, its
// window and Direct3D device, the subclassed window procedure, the keyboard
// character buffer and the resolution change.
#include "frame.h"
#include "tesskern.h"
#include "tesskern/matrix.h"
#include <stdlib.h>

// InitGraphDevice steers this code: mode 0 starts graphics, -1 and -2 stop them, and other modes
// just record a resolution index. A full start creates the device object and its window, sizes the
// Direct3D device, tells the game's window callback, then builds the texture cache and hooks the
// window procedure. The hooked procedure restores textures when the program is activated and fills
// a character ring that GetKBChar drains. Stopping runs in reverse, and how much survives decides
// which path the next start takes.
extern "C" void TESSEL_API InitGeom(void);

HWND GraphicsWindow;
int KeyBufferEnabled;

static HMODULE DeviceLibrary;
static WindowCallback WindowCreated;
// Null means the window is not subclassed; Subclass and Unsubclass both test this.
static WNDPROC ReplacedProcedure;

static const int ResolutionWidth[5] = {320, 512, 640, 800, 1024};
static const int ResolutionHeight[5] = {240, 384, 480, 600, 768};

enum { KEY_BUFFER_SIZE = 1024 };
static uint8_t KeyBuffer[KEY_BUFFER_SIZE];
// Equal positions mean an empty ring, so one slot stays unused and at most 1023 characters wait.
static int KeyRead, KeyWrite;

// An index outside the tables falls back to 2, so 7 or -1 gives 640 x 480.
static int ValidResolution(int index) { return index >= 0 && index < 5 ? index : 2; }

// --- Window procedure -------------------------------------------------------------------
LRESULT RuntimeWindowMessage(UINT message, WPARAM wParam)
{
    if (message == WM_ACTIVATEAPP && wParam == 1) {
        // The texture is unbound before the cache is reinitialised, so that the device does not
        // keep a texture from before the switch selected.
        if (GraphicsDevice) {
            GraphicsDevice->SetTexture(nullptr);
        }
        ReInitializeAllTextures();
        ForgetSelection();
    } else if (message == WM_CHAR && KeyBufferEnabled) {
        KeyBuffer[KeyWrite] = (uint8_t)wParam;
        KeyWrite = (KeyWrite + 1) % KEY_BUFFER_SIZE;
        // With KeyRead 0 and KeyWrite 1023, the new character fills slot 1023 and KeyWrite wraps
        // to 0. KeyRead then moves to 1, because equal positions would make the full ring look
        // empty.
        if (KeyWrite == KeyRead) {
            KeyRead = (KeyRead + 1) % KEY_BUFFER_SIZE;  // full: the oldest goes
        }
    }
    return 0;
}

static LRESULT CALLBACK RuntimeWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The window's former procedure runs first and its result is the one returned; the runtime
    // only observes the message.
    LRESULT result = CallWindowProcA(ReplacedProcedure, window, message, wParam, lParam);
    RuntimeWindowMessage(message, wParam);
    return result;
}

static void Subclass()
{
    // A second subclassing would save RuntimeWindowProc as its own predecessor, and every message
    // would then recurse without end.
    if (GraphicsWindow && !ReplacedProcedure) {
        ReplacedProcedure = (WNDPROC)SetWindowLongPtrA(GraphicsWindow, GWLP_WNDPROC, (LONG_PTR)RuntimeWindowProc);
    }
}

static void Unsubclass()
{
    if (ReplacedProcedure) {
        // The window may already be gone; the saved procedure is forgotten either way, so that a
        // later start can subclass again.
        if (IsWindow(GraphicsWindow)) {
            SetWindowLongPtrA(GraphicsWindow, GWLP_WNDPROC, (LONG_PTR)ReplacedProcedure);
        }
        ReplacedProcedure = nullptr;
    }
}

extern "C" int32_t TESSEL_API EnableKBInput(int32_t enable)
{
    int32_t previous = KeyBufferEnabled;
    // Characters still waiting are dropped at every call, even one that leaves the buffer enabled.
    KeyRead = KeyWrite = 0;
    KeyBufferEnabled = enable;
    return previous;
}

extern "C" int32_t TESSEL_API GetKBChar(void)
{
    // Zero stands for both a disabled and an empty buffer.
    if (!KeyBufferEnabled || KeyRead == KeyWrite) {
        return 0;
    }
    uint8_t c = KeyBuffer[KeyRead];
    KeyRead = (KeyRead + 1) % KEY_BUFFER_SIZE;
    return c;
}

// --- Device set-up -------------------------------------------------------------------------
static void SetTextureMapBlend()
{
    const D3DPRIMCAPS &tri = GraphicsDevice->GetDeviceDesc()->dpcTriCaps;
    if (tri.dwTextureBlendCaps & D3DPTBLENDCAPS_MODULATEALPHA) {
        GraphicsDevice->SetTextureMapBlend(D3DTBLEND_MODULATEALPHA);
    } else {
        GraphicsDevice->SetTextureMapBlend(D3DTBLEND_MODULATE);
        NoModulateAlpha = 1;
    }
}

static void SetUpDevice()
{
    BuildScreenTable();
    GraphicsDevice->SetImmediateRelease(0);
    Textures = CreateTextureCache();
    Subclass();
    // A gamma of -1 asks for tables at 1.0; with any other value no tables are built here.
    if (TranslationGamma == -1.0f) {
        CreateTranslationTables(1.0f);
    }
    // The capabilities, the opaque blend state and the texture-map blend.
    ProbeDeviceCapabilities(GraphicsDevice, RendererGlide);
}

// Ends the process as the console library did when the device fails.
[[noreturn]] static void InitialisationFailed()
{
    MessageBoxA(GraphicsWindow, "3D-Graphics initialisation error", nullptr, MB_OK);
    ExitProcess(3);
}

// The device library and its object; a library or export that is missing,
// or no object, ends the process as a failed device does.
static void CreateDeviceObject()
{
    DeviceLibrary = LoadLibraryA(RendererGlide ? "glidepick" : "devpick");
    Create3DDeviceProc create =
        DeviceLibrary ? (Create3DDeviceProc)GetProcAddress(DeviceLibrary, "Create3DDevice") : nullptr;
    // A missing library or export leaves create null, so all three failures meet in the one test
    // below.
    GraphicsDevice = create ? create() : nullptr;
    if (!GraphicsDevice) {
        InitialisationFailed();
    }
    GraphicsDevice->CreateDeviceWindow(&GraphicsWindow);
}

static void StartGraphics(int resolution)
{
    ResolutionIndex = resolution;
    // A Glide stop with mode -1 keeps the device and window, so this restart only renews what
    // StopGraphics took down: the tick, the texture cache and the subclassing.
    if (RendererGlide && GraphicsDevice && GraphicsWindow) {
        StartFrameTick();
        if (WindowCreated) {
            WindowCreated(GraphicsWindow);
        }
        SetUpDevice();
        GraphicsDevice->NotImplemented(0);
        return;
    }
    MMXInstalled = IsProcessorFeaturePresent(PF_MMX_INSTRUCTIONS_AVAILABLE) ? 1 : 0;
    ResetPacketArea();
    StartFrameTick();
    // After a mode -1 stop the object and its window still exist and are used again.
    if (!GraphicsDevice) {
        CreateDeviceObject();
    }
    GraphicsDevice->SetWindow(GraphicsWindow);
    GraphicsDevice->ChooseDriver(RendererSoftware, RendererSoftware);
    int index = ValidResolution(resolution);
    if (!GraphicsDevice->CreateDevice(0, ResolutionWidth[index], ResolutionHeight[index])) {
        InitialisationFailed();
    }
    // Negating y turns the view over: (10, 20, 5) becomes (10, -20, 5).
    D3DMATRIX view = ScaleMatrix(1.0f, -1.0f, 1.0f);
    GraphicsDevice->SetViewTransform(&view);
    D3DMATRIX world = ScaleMatrix(0.5f, 0.5f, 0.5f);
    GraphicsDevice->SetWorldTransform(&world);
    GsSetProjection(1000);
    // The callback runs before SetUpDevice subclasses the window, so a window procedure it
    // installs ends up beneath the runtime's and still gets its messages.
    if (WindowCreated) {
        WindowCreated(GraphicsWindow);
    }
    BuildTexelTableA();
    BuildTexelTableB();
    SetUpDevice();
    // This follows the capability probe in SetUpDevice, so that the software renderer's setting
    // has the last word.
    if (RendererSoftware) {
        TexFilterPossible = 0;
        SetTextureFilterMode(0);
    }

    InitGeom();
    CurrentDispEnv.disp.w = 320;
    CurrentDispEnv.disp.h = 240;
    CurrentDispEnv.colour24 = 0;
    DisplayAreaWidth = 320;
    DrawCallsStream = FntOpen(0, 0, 320, 240, 1, 80);
    // Only the presence of these variables counts: TESSEL3D_NO_JOINING=0 turns joining off too.
    JoinDraws = !getenv("TESSEL3D_NO_JOINING");
    ShowDrawCalls = getenv("TESSEL3D_DRAW_CALLS") != nullptr;
    SetVertexDepth(RendererGlide ? 1.0f : 0.0001f);
    for (D3DTLVERTEX &v : MainVertices) {
        v.color = 0x7F7F7F;
    }
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    SetTicksPerSync(frequency.QuadPart);
}

static void StopGraphics(int mode)
{
    StopFrameTick();
    // The procedure goes back while the window still exists, before mode -2 destroys it.
    Unsubclass();
    if (Textures) {
        DestroyTextureCache(Textures);
    }
    if (!GraphicsDevice) {
        return;
    }
    // Nothing is released here, which is what lets StartGraphics take its short path.
    if (RendererGlide && mode == -1) {
        GraphicsDevice->NotImplemented(1);
        return;
    }
    GraphicsDevice->ReleaseDevice();
    // The library goes last, since the object's code lives in it. Clearing the pointers makes the
    // next start load and create everything again.
    if (mode == -2) {
        DestroyWindow(GraphicsWindow);
        GraphicsWindow = nullptr;
        GraphicsDevice->Destroy();
        GraphicsDevice = nullptr;
        FreeLibrary(DeviceLibrary);
        DeviceLibrary = nullptr;
    }
}

extern "C" int32_t TESSEL_API InitGraphDevice(int32_t mode, int32_t resolution)
{
    if (mode == 0) {
        StartGraphics(resolution);
    } else if (mode == -1 || mode == -2) {
        StopGraphics(mode);
    } else {
        ResolutionIndex = resolution;
    }
    return 1;
}

// Index 2 is 640 x 480; it matters only when the mode is not a stop.
extern "C" int32_t TESSEL_API ResetGraph(int32_t mode) { return InitGraphDevice(mode, 2); }

extern "C" void TESSEL_API SetWindowCallback(WindowCallback callback) { WindowCreated = callback; }

extern "C" void *TESSEL_API GetD3DDevice(void) { return GraphicsDevice; }

extern "C" void *TESSEL_API GetD3DDC(void)
{
    HDC dc = nullptr;
    // A nonzero answer from GetBackDC is a failure. A context handed out here goes back through
    // Release3DDC.
    if (!GraphicsDevice || GraphicsDevice->GetBackDC(&dc) != 0) {
        return nullptr;
    }
    return dc;
}

extern "C" int32_t TESSEL_API Release3DDC(void *dc)
{
    return GraphicsDevice ? GraphicsDevice->ReleaseBackDC((HDC)dc) : 0;
}

extern "C" int32_t TESSEL_API ChangeResolution(int32_t index)
{
    index = ValidResolution(index);
    int result = GraphicsDevice ? GraphicsDevice->ChangeDeviceResolution(ResolutionWidth[index], ResolutionHeight[index]) : 0;
    // Zero means no device or a refused change, and the recorded index then stays as it was.
    if (!result) {
        return 0;
    }
    ResolutionIndex = index;
    SetTextureMapBlend();
    return result;
}
