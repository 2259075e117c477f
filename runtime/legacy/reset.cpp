// Device set-up and teardown of the older back end: ResetGraph makes the
// device, its materials and three lights on the older class interface and
// starts the tick; the quit message takes them down again.  Also the
// display calls, the texture filter and the device projection.
#include "backend.h"
#include "runtime.h"
#include "tesskern/memory.h"
#include "tessel3d/setup.h"
#include <string.h>

extern "C" void TESSEL_API InitGeom(void);

older::D3DDevice *BackEndDevice;
older::D3DMaterial *BackgroundMaterial;
older::D3DMaterial *DrawMaterial;
older::D3DLight *FlatLights[3];
HANDLE VSyncEvent, SpareEvent, DrawingDoneEvent, BreakEvent;
int DisplayShiftX = 1, DisplayShiftY = 1;
// What the shared runtime reads of the display (projection, keyboard).
int DisplayAreaWidth = 320;
int KeyBufferEnabled;

// Reports a device that cannot be made and ends the process.
[[noreturn]] static void DeviceFailed(HWND window)
{
    MessageBoxA(window, "Fehler", nullptr, MB_OK);
    ExitProcess(3);
}

template <class T> static T *NewBlock()
{
    return (T *)Malloc(sizeof(T));
}

static void MakeDeviceObjects()
{
    HWND window = GetDeviceWindow();
    void *value = GetDeviceValue();
    BackEndDevice = NewBlock<older::D3DDevice>();
    if (!BackEndDevice || !ConstructDevice(BackEndDevice, window, value)) {
        DeviceFailed(window);
    }
    BackgroundMaterial = NewBlock<older::D3DMaterial>();
    ConstructMaterial(BackgroundMaterial, BackEndDevice);
    SetViewportBackground(BackgroundMaterial, BackEndDevice->viewport);
    DrawMaterial = NewBlock<older::D3DMaterial>();
    ConstructMaterial(DrawMaterial, BackEndDevice);
    DrawMaterial->values.diffuse = D3DCOLORVALUE{{1.0f}, {1.0f}, {1.0f}, {1.0f}};
    DrawMaterial->values.emissive = D3DCOLORVALUE{{0.0f}, {0.0f}, {0.0f}, {1.0f}};
    ApplyMaterial(DrawMaterial, BackEndDevice);
    for (older::D3DLight *&light : FlatLights) {
        light = NewBlock<older::D3DLight>();
        ConstructLight(light);
    }
    // y turned upside down; the model transform as the library hands it out.
    D3DMATRIX view;
    BackEndDevice->SetTransform(D3DTRANSFORMSTATE_VIEW, MakeScaleMatrix(&view, 1.0f, -1.0f, 1.0f));
    D3DMATRIX model = *GetModelMatrix();
    BackEndDevice->SetTransform(D3DTRANSFORMSTATE_WORLD, &model);
}

// Only mode 0 does anything: this build has no restart or shutdown here.
extern "C" int32_t TESSEL_API ResetGraph(int32_t mode)
{
    if (mode != 0) {
        return 1;
    }
    for (PageTexture &entry : PageTextures) {
        entry.width = entry.height = 256;
    }
    ResetPacketArea();
    StartFrameTick();
    VSyncEvent = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    SpareEvent = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    DrawingDoneEvent = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    BreakEvent = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    MakeDeviceObjects();
    GsSetProjection(1000);
    InitGeom();
    CurrentDispEnv.disp.w = 320;
    CurrentDispEnv.disp.h = 240;
    CurrentDispEnv.interlace = 0;
    DisplayAreaWidth = 320;
    DisplayShiftX = DisplayShiftY = 1;
    return 1;
}

void TearDownBackEnd()
{
    if (!BackEndDevice) {
        return;
    }
    for (older::D3DLight *&light : FlatLights) {
        BackEndDevice->DeleteLight(light);
        DestroyLight(light);
        Free(light);
        light = nullptr;
    }
    DestroyMaterial(DrawMaterial);
    Free(DrawMaterial);
    DrawMaterial = nullptr;
    DestroyDevice(BackEndDevice);
    Free(BackEndDevice);
    BackEndDevice = nullptr;
}

extern "C" void *TESSEL_API GetD3DDevice(void) { return BackEndDevice; }
extern "C" void *TESSEL_API GetD3DMaterial(void) { return DrawMaterial; }

// --- Display -----------------------------------------------------------------------------------------
extern "C" int32_t TESSEL_API PutDispEnv(DispEnv *env)
{
    CurrentDispEnv = *env;
    DisplayAreaWidth = env->disp.w;
    DisplayShiftX = env->disp.w <= 320 ? 1 : 0;
    DisplayShiftY = 1 - env->interlace;
    if (BackEndDevice) {
        BackEndDevice->Flip();
    }
    return 0;
}

extern "C" void TESSEL_API GsSwapDispBuff(void)
{
    if (BackEndDevice) {
        BackEndDevice->Flip();
    }
}

// A non-zero mode samples the nearest texel, 0 filters linearly.
extern "C" void TESSEL_API SetTextureFilterMode(int32_t mode)
{
    if (!BackEndDevice) {
        return;
    }
    DWORD filter = mode ? D3DFILTER_NEAREST : D3DFILTER_LINEAR;
    BackEndDevice->SetRenderState(D3DRENDERSTATE_TEXTUREMAG, filter);
    BackEndDevice->SetRenderState(D3DRENDERSTATE_TEXTUREMIN, filter);
}

int32_t LoadDeviceProjection(float nearPlane, float farPlane, float angle)
{
    if (!BackEndDevice) {
        return 0;
    }
    D3DMATRIX projection;
    return BackEndDevice->SetTransform(D3DTRANSFORMSTATE_PROJECTION,
                                       MakeProjectionMatrix(&projection, nearPlane, farPlane, angle));
}
