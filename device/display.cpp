// The device window, the full-screen display with its surfaces, Direct3D
// device and viewport, scenes, presenting, resolution change and release.
#include "devpick.h"
#include <string.h>

// --- Device window ------------------------------------------------------------

static LRESULT CALLBACK DeviceWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_DESTROY:
        // Ends the message loop of the thread once the window is gone.
        PostQuitMessage(0);
        return 0;
    case WM_CLOSE:
        // DestroyWindow sends WM_DESTROY, so closing reaches the quit message above as well.
        DestroyWindow(window);
        return 0;
    case WM_ACTIVATEAPP: {
        // SetUpDevice stores the device here and ReleaseDevice takes it out again; while it is
        // null, activation messages change nothing.
        D3DDevice *device = (D3DDevice *)GetWindowLongPtrA(window, GWLP_USERDATA);
        if (device) {
            device->SetActive((int)wParam);
            // wParam is 0 when another application comes to the front. The full-screen window then
            // gets out of the way.
            if (!wParam) {
                ShowWindow(window, SW_SHOWMINIMIZED);
            } else {
                // Surfaces may have been lost while another program had the display, so they are
                // restored before the window is shown again.
                device->RestoreSurfaces();
                SetFocus(window);
                ShowWindow(window, SW_MAXIMIZE);
            }
        }
        return 0;
    }
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

HRESULT D3DDevice::CreateDeviceWindow(HWND *window)
{
    WNDCLASSA windowClass;
    memset(&windowClass, 0, sizeof windowClass);
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = DeviceWindowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    // The cursor is a resource of TESSKERN.DLL. GetModuleHandleA does not load a module, so that
    // library must already be in the process.
    windowClass.hCursor = LoadCursorA(GetModuleHandleA("TESSKERN.DLL"), MAKEINTRESOURCEA(10));
    windowClass.hbrBackground = (HBRUSH)GetStockObject(BLACK_BRUSH);
    windowClass.lpszClassName = "Example";
    // On a second call the class is registered already, and the window is made from the existing
    // one.
    RegisterClassA(&windowClass);
    *window = CreateWindowExA(WS_EX_TOPMOST, "Example", "Spieltitel", WS_POPUP, 0, 0, 640, 480,
                              nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    return 0;
}

// --- Display context -------------------------------------------------------------

template <class T> static void ReleaseInterface(T *&object)
{
    // Takes the pointer by reference and clears the caller's variable, so releasing the same field
    // again does nothing.
    if (object) {
        object->Release();
        object = nullptr;
    }
}

void FillViewport(D3DVIEWPORT2 *viewport, int x, int y, int width, int height)
{
    // Keeps pixels square: 640 x 480 gives 0.75, so the clip volume runs from -1 to 1 across and
    // from 0.75 down to -0.75. A width of 0 gives 1.0 instead of a division by zero.
    float aspect = width ? (float)height / (float)width : 1.0f;
    memset(viewport, 0, sizeof *viewport);
    viewport->dwSize = sizeof *viewport;
    viewport->dwX = x;
    viewport->dwY = y;
    viewport->dwWidth = width;
    viewport->dwHeight = height;
    viewport->dvClipX = -1.0f;
    viewport->dvClipWidth = 2.0f;
    // dvClipY is the top edge, so it is positive, and the height reaches as far below the centre
    // as above it.
    viewport->dvClipY = aspect;
    viewport->dvClipHeight = 2.0f * aspect;
    viewport->dvMinZ = 0.0f;
    viewport->dvMaxZ = 1.0f;
}

static HRESULT SetDisplay(DisplayContext *context, int width, int height, int bits)
{
    // 320 x 200 in 8 bits can be set as Mode X or as the standard VGA mode; the flag asks for the
    // latter. The refresh rate of 0 below leaves the choice to the driver.
    DWORD flags = (width == 320 && height == 200 && bits == 8) ? DDSDM_STANDARDVGAMODE : 0;
    return context->directDraw2->SetDisplayMode(width, height, bits, 0, flags);
}

// Palette entries of a palettized primary: which ones Windows keeps.
static void MarkPaletteEntries(DisplayContext *context, DWORD *caps)
{
    PALETTEENTRY *entries = context->workingEntries;
    const BYTE reserved = PC_RESERVED, readOnly = 0x40;
    switch (context->paletteSize) {
    case 2:
        *caps = DDPCAPS_1BIT;
        entries[0].peFlags = entries[1].peFlags = reserved;
        break;
    case 4:
        *caps = DDPCAPS_2BIT;
        for (int i = 0; i < 4; i++) entries[i].peFlags = reserved;
        break;
    case 16:
        *caps = DDPCAPS_4BIT;
        // With 16 colours Windows keeps the first and the last entry; the 14 between are ours.
        entries[0].peFlags = entries[15].peFlags = readOnly;
        for (int i = 1; i < 15; i++) entries[i].peFlags = reserved;
        break;
    // Takes every other size, 256 above all, and flags the whole array.
    default:
        *caps = DDPCAPS_8BIT;
        for (int i = 0; i < 256; i++) {
            // Windows holds 20 static colours, entries 0 to 9 and 246 to 255. That leaves 236
            // entries that may change.
            entries[i].peFlags = (i < 10 || i >= 246) ? readOnly : reserved;
        }
        break;
    }
}

static HRESULT CreatePrimaryPalette(DisplayContext *context)
{
    HDC screen = GetDC(nullptr);
    int size = GetDeviceCaps(screen, SIZEPALETTE);
    // The entry arrays in the context hold 256 colours, so a larger report is cut to that.
    context->paletteSize = size > 256 ? 256 : size;
    GetSystemPaletteEntries(screen, 0, context->paletteSize, context->systemEntries);
    ReleaseDC(nullptr, screen);
    // The flags are set in the copy, so systemEntries stays as it was read.
    memcpy(context->workingEntries, context->systemEntries, sizeof context->workingEntries);
    DWORD caps;
    MarkPaletteEntries(context, &caps);
    HRESULT result = context->directDraw2->CreatePalette(caps, context->workingEntries,
                                                         &context->palette, nullptr);
    if (result == DD_OK) {
        // The palette takes effect once it is attached to the primary surface.
        result = context->primary->SetPalette(context->palette);
    }
    return result;
}

static HRESULT CreateSurfaces(DisplayContext *context)
{
    // Needs context->device, so ChooseContextMode must have succeeded before.
    bool hardwareDevice = IsHardwareDevice(context->device);
    // A flipping primary surface needs the exclusive full-screen level. ReleaseContextSurfaces
    // returns the window to the normal level, so it is set again with each new set of surfaces.
    HRESULT result = context->directDraw2->SetCooperativeLevel(context->window,
                                                               DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN);
    // This and the later failures leave what has been made in the context; InitialiseContext and
    // ChangeDeviceResolution clean up with ReleaseContext.
    if (result != DD_OK) {
        return result;
    }
    DDSURFACEDESC desc;
    memset(&desc, 0, sizeof desc);
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    // FLIP and COMPLEX with a back buffer count of 1 create the primary and its back buffer in one
    // call; 3DDEVICE lets Direct3D render to them.
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX | DDSCAPS_3DDEVICE;
    desc.dwBackBufferCount = 1;
    result = context->directDraw2->CreateSurface(&desc, &context->primary, nullptr);
    if (result != DD_OK) {
        return result;
    }
    DDPIXELFORMAT format;
    memset(&format, 0, sizeof format);
    format.dwSize = sizeof format;
    context->primary->GetPixelFormat(&format);
    // Only a primary with palette indices needs a palette. In a 16-bit mode this step is skipped
    // and context->palette stays null.
    if (format.dwFlags & (DDPF_PALETTEINDEXED1 | DDPF_PALETTEINDEXED2 | DDPF_PALETTEINDEXED4 |
                          DDPF_PALETTEINDEXED8)) {
        result = CreatePrimaryPalette(context);
        if (result != DD_OK) {
            return result;
        }
    }

    memset(&desc, 0, sizeof desc);
    desc.dwSize = sizeof desc;
    // The size is read back from the primary itself, so the back buffer and z-buffer match the
    // mode that was really set.
    result = context->primary->GetSurfaceDesc(&desc);
    if (result != DD_OK) {
        return result;
    }
    DWORD primaryWidth = desc.dwWidth, primaryHeight = desc.dwHeight;
    if (hardwareDevice) {
        DDSCAPS caps = {DDSCAPS_BACKBUFFER};
        // The back buffer exists already as part of the flipping chain. GetAttachedSurface adds a
        // reference, which ReleaseContextSurfaces gives back.
        result = context->primary->GetAttachedSurface(&caps, &context->backBuffer);
    } else {
        memset(&desc, 0, sizeof desc);
        desc.dwSize = sizeof desc;
        desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
        desc.dwWidth = primaryWidth;
        desc.dwHeight = primaryHeight;
        // A software device renders into system memory, and Present copies the picture to the
        // primary.
        desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY | DDSCAPS_3DDEVICE;
        result = context->directDraw2->CreateSurface(&desc, &context->backBuffer, nullptr);
    }
    if (result != DD_OK) {
        return result;
    }

    const D3DDEVICEDESC *deviceDesc = hardwareDevice ? &context->device->hardwareDesc
                                                     : &context->device->softwareDesc;
    // Needs both the wish and a device that lists at least one z-buffer depth; otherwise the
    // display goes on without one.
    if ((context->options & CONTEXT_ZBUFFER) && deviceDesc->dwDeviceZBufferBitDepth) {
        memset(&desc, 0, sizeof desc);
        desc.dwSize = sizeof desc;
        desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_ZBUFFERBITDEPTH;
        desc.dwWidth = primaryWidth;
        desc.dwHeight = primaryHeight;
        desc.dwZBufferBitDepth = ZBufferDepth(deviceDesc);
        // The z-buffer must lie in the same kind of memory as the surface rendered to.
        desc.ddsCaps.dwCaps = DDSCAPS_ZBUFFER |
                              (hardwareDevice ? DDSCAPS_VIDEOMEMORY : DDSCAPS_SYSTEMMEMORY);
        result = context->directDraw2->CreateSurface(&desc, &context->zBuffer, nullptr);
        if (result != DD_OK) {
            return result;
        }
        if (context->backBuffer->AddAttachedSurface(context->zBuffer) != DD_OK) {
            // A failed attachment is no error: the surface is dropped, and SetUpDevice then leaves
            // the z states alone because the pointer is null.
            ReleaseInterface(context->zBuffer);
        }
    }

    // The z-buffer has to be attached before this call, since Direct3D looks for it on the render
    // target when it creates the device.
    result = context->direct3D->CreateDevice(context->device->guid, context->backBuffer,
                                             &context->device3D);
    if (result != DD_OK) {
        return result;
    }
    result = context->direct3D->CreateViewport(&context->viewport, nullptr);
    if (result != DD_OK) {
        return result;
    }
    // A viewport must belong to a device before SetViewport2 or SetCurrentViewport can work with
    // it.
    result = context->device3D->AddViewport(context->viewport);
    if (result != DD_OK) {
        return result;
    }
    D3DVIEWPORT2 viewport;
    FillViewport(&viewport, 0, 0, context->screen.right, context->screen.bottom);
    result = context->viewport->SetViewport2(&viewport);
    if (result != DD_OK) {
        context->device3D->DeleteViewport(context->viewport);
        ReleaseInterface(context->viewport);
        return result;
    }
    return context->device3D->SetCurrentViewport(context->viewport);
}

// Mode choice into the context's driver, mode and device records.
HRESULT ChooseContextMode(DisplayContext *context, const GUID *driverGuid, int width, int height,
                          int bitsPerPixel, const GUID *deviceGuid)
{
    return ChooseMode(driverGuid, width, height, bitsPerPixel, deviceGuid, &context->driver,
                      &context->mode, &context->device);
}

// 640 x 480 at `bits`, with that mode's record when the device has one.
static HRESULT FallBackTo640x480(DisplayContext *context, const GUID *driverGuid, int bits,
                                 const GUID *deviceGuid)
{
    DriverRecord *driver;
    ModeRecord *mode;
    DeviceRecord *device;
    // The records go into locals, so a failed choice leaves the context as it was. Of a successful
    // one only the mode is taken; driver and device stay the ones already chosen.
    if (ChooseMode(driverGuid, 640, 480, bits, deviceGuid, &driver, &mode, &device) == DD_OK) {
        context->mode = mode;
    }
    // Tried even when no such mode was listed; the driver has the last word.
    return SetDisplay(context, 640, 480, bits);
}

// Sets the chosen display mode (with the 640 x 480 fall-backs) and makes
// the surfaces, device and viewport on it.
HRESULT ShowContext(DisplayContext *context, const GUID *driverGuid, const GUID *deviceGuid)
{
    // Copied first, because a fall-back may replace context->mode.
    int modeWidth = context->mode->desc.dwWidth, modeHeight = context->mode->desc.dwHeight;
    int modeBits = context->mode->desc.ddpfPixelFormat.dwRGBBitCount;
    HRESULT result = SetDisplay(context, modeWidth, modeHeight, modeBits);
    // Example: 800 x 600 in 8 bits is tried first, then 640 x 480 in 8 bits, then 640 x 480 in 16
    // bits. If 640 x 480 itself was chosen this step is skipped, as it would repeat the same
    // request.
    if (result != DD_OK && !(modeWidth == 640 && modeHeight == 480)) {
        modeWidth = 640;
        modeHeight = 480;
        result = FallBackTo640x480(context, driverGuid, modeBits, deviceGuid);
    }
    // modeBits still holds the original depth, so a 16-bit request that failed at 640 x 480 is not
    // tried twice.
    if (result != DD_OK && modeBits != 16) {
        modeWidth = 640;
        modeHeight = 480;
        result = FallBackTo640x480(context, driverGuid, 16, deviceGuid);
    }
    if (result != DD_OK) {
        return result;
    }
    // Must come before CreateSurfaces, which sizes the viewport from this rectangle.
    SetRect(&context->screen, 0, 0, modeWidth, modeHeight);
    return CreateSurfaces(context);
}

HRESULT InitialiseContext(DisplayContext *context, HWND window, const GUID *driverGuid,
                          int width, int height, int bitsPerPixel, int refreshRate,
                          const GUID *deviceGuid, int zBuffer)
{
    (void)refreshRate;
    if (!IsWindow(window)) {
        return DEVPICK_E_MISSING;
    }
    context->window = window;
    // Changes the z-buffer bit alone and keeps any other option.
    context->options = zBuffer ? context->options | CONTEXT_ZBUFFER
                               : context->options & ~CONTEXT_ZBUFFER;
    // Comes before DirectDrawCreate because it supplies the driver record used there. No interface
    // has been made yet, so a failure can return without a release.
    HRESULT result = ChooseContextMode(context, driverGuid, width, height, bitsPerPixel, deviceGuid);
    if (result != DD_OK) {
        return result;
    }
    DriverRecord *driver = context->driver;
    result = DirectDrawCreate(driver->flags & DRIVER_PRIMARY ? nullptr : &driver->guid,
                              &context->directDraw, nullptr);
    // From here on a step runs only if the one before it succeeded, so a single test at the end
    // covers every failure.
    if (result == DD_OK) {
        result = context->directDraw->QueryInterface(IID_IDirectDraw2,
                                                     (void **)&context->directDraw2);
        if (result != DD_OK) {
            // The user is told here because the usual cause is a DirectX that is too old; creation
            // still fails in the ordinary way below.
            MessageBoxA(window, "This app requires DirectX 5.0", "Error", MB_OK);
        }
    }
    if (result == DD_OK) {
        result = context->directDraw2->QueryInterface(IID_IDirect3D2, (void **)&context->direct3D);
    }
    if (result == DD_OK) {
        result = context->directDraw2->SetCooperativeLevel(window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN);
    }
    if (result == DD_OK) {
        result = ShowContext(context, driverGuid, deviceGuid);
    }
    if (result != DD_OK) {
        // Leaves the interface pointers null, which CreateDevice requires before it will try
        // again.
        ReleaseContext(context);
    }
    return result;
}

// Everything of the display but the DirectDraw interfaces; back to the
// desktop's display mode.
void ReleaseContextSurfaces(DisplayContext *context)
{
    if (context->viewport) {
        if (context->device3D) {
            // The viewport is taken off the device before its own reference goes, and both go
            // before the surfaces they draw on.
            context->device3D->DeleteViewport(context->viewport);
        }
        ReleaseInterface(context->viewport);
    }
    ReleaseInterface(context->device3D);
    if (context->zBuffer) {
        if (context->backBuffer) {
            // Undoes AddAttachedSurface, so that the back buffer no longer holds the z-buffer when
            // it is released.
            context->backBuffer->DeleteAttachedSurface(0, context->zBuffer);
        }
        ReleaseInterface(context->zBuffer);
    }
    ReleaseInterface(context->backBuffer);
    ReleaseInterface(context->palette);
    context->paletteSize = 0;
    ReleaseInterface(context->primary);
    // Null when creation failed before this interface was obtained; the display mode was not
    // changed then.
    if (context->directDraw2) {
        context->directDraw2->SetCooperativeLevel(context->window, DDSCL_NORMAL);
        context->directDraw2->RestoreDisplayMode();
    }
}

void ReleaseContext(DisplayContext *context)
{
    // Comes first because it needs directDraw2 to give the desktop its display mode back.
    ReleaseContextSurfaces(context);
    ReleaseInterface(context->direct3D);
    ReleaseInterface(context->directDraw2);
    ReleaseInterface(context->directDraw);
    context->driver = nullptr;
    context->mode = nullptr;
    context->device = nullptr;
}

// --- Materials ------------------------------------------------------------------

DeviceMaterial *NewDeviceMaterial(D3DDevice *owner, int rampSize)
{
    // Plain kernel memory, relied on to be zeroed: texture, handle and object stay 0 if Direct3D
    // makes no material below.
    DeviceMaterial *material = (DeviceMaterial *)Malloc(sizeof(DeviceMaterial));
    if (!material) {
        return nullptr;
    }
    material->owner = owner;
    material->material.dwSize = sizeof(D3DMATERIAL);
    material->material.diffuse.a = 1.0f;
    material->material.ambient.r = material->material.ambient.g = 1.0f;
    material->material.ambient.b = material->material.ambient.a = 1.0f;
    material->material.dwRampSize = rampSize;
    // SetUpDevice must have set SharedDirect3D before this, and context.device3D must exist for
    // the handle.
    if (SharedDirect3D->CreateMaterial(&material->object, nullptr) == DD_OK) {
        material->object->SetMaterial(&material->material);
        material->object->GetHandle(owner->context.device3D, &material->handle);
    }
    material->dirty = 1;
    CommitMaterial(material);
    return material;
}

void DeleteDeviceMaterial(DeviceMaterial *material)
{
    if (material) {
        ReleaseInterface(material->object);
        Free(material);
    }
}

HRESULT CommitMaterial(DeviceMaterial *material)
{
    // dirty is cleared only when there is an object to send the material to.
    if (!material->dirty || !material->object) {
        return DD_OK;
    }
    material->dirty = 0;
    return material->object->SetMaterial(&material->material);
}

HRESULT BindMaterial(DeviceMaterial *material)
{
    // Sends pending changes first, so that the device draws with the current values.
    CommitMaterial(material);
    IDirect3DDevice2 *device = material->owner->context.device3D;
    HRESULT result = device->SetLightState(D3DLIGHTSTATE_MATERIAL, material->handle);
    if (result == DD_OK) {
        // The texture is selected through a render state as well as through the material.
        result = device->SetRenderState(D3DRENDERSTATE_TEXTUREHANDLE, material->material.hTexture);
    }
    return result;
}

HRESULT D3DDevice::SetTexture(Texture3D *texture)
{
    // There is no drawing material before CreateDevice or after ReleaseDevice.
    if (!drawMaterial) {
        return DEVPICK_E_NODEVICE;
    }
    drawMaterial->texture = texture;
    // A null texture gives handle 0, which turns texturing off.
    drawMaterial->material.hTexture = texture ? texture->GetHandle() : 0;
    drawMaterial->dirty = 1;
    return BindMaterial(drawMaterial);
}

// --- Creation ---------------------------------------------------------------------

// What follows a display being made: window size, cleared buffers, first
// states and transforms, texture probes, materials.
void D3DDevice::SetUpDevice()
{
    SetWindowPos(context.window, nullptr, 0, 0, width, height, SWP_NOZORDER);
    // NewDeviceMaterial below reads SharedDirect3D, so these come first. They are plain copies
    // without a reference of their own and last as long as the context's interfaces.
    SharedDirectDraw = context.directDraw2;
    SharedDirect3D = context.direct3D;

    DDBLTFX fill;
    memset(&fill, 0, sizeof fill);
    fill.dwSize = sizeof fill;
    // The zeroed DDBLTFX gives fill colour 0, and null rectangles mean the whole surface. Both
    // buffers are cleared so that neither shows old memory.
    context.primary->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fill);
    context.backBuffer->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fill);

    SetRenderState(D3DRENDERSTATE_DITHERENABLE, hardware);
    SetRenderState(D3DRENDERSTATE_SPECULARENABLE, 0);
    SetRenderState(D3DRENDERSTATE_COLORKEYENABLE, 1);
    // Console primitives come in either winding and the console never culls
    // them (the game leaves out back faces itself): nothing is culled here.
    SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
    // Asks for the surface and not the flag, since the z-buffer may have been refused.
    if (context.zBuffer) {
        SetRenderState(D3DRENDERSTATE_ZENABLE, 1);
        SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, 1);
    }

    // 0x3FC90E56: a quarter turn, as the float the projection was tuned with.
    const uint32_t quarterTurnBits = 0x3FC90E56;
    float fov;
    // Copies the bit pattern unchanged, giving about 1.57075; a decimal constant could round to a
    // neighbouring value.
    memcpy(&fov, &quarterTurnBits, sizeof fov);
    D3DMATRIX projection = ProjectionMatrix(1.0f, 500.0f, fov);
    SetProjectionTransform(&projection);
    // The first view stands 100 units out on the x axis and looks at the origin, with z as up. It
    // holds until the caller sets a view transform.
    D3DVECTOR eye = {{100.0f}, {0.0f}, {0.0f}}, at = {{0.0f}, {0.0f}, {0.0f}};
    D3DVECTOR up = {{0.0f}, {0.0f}, {1.0f}};
    D3DMATRIX view = ViewMatrix(&eye, &at, &up, 0.0f);
    SetViewTransform(&view);

    // From here the window procedure can find the device, so activation messages now reach
    // SetActive and RestoreSurfaces.
    SetWindowLongPtrA(context.window, GWLP_USERDATA, (LONG_PTR)this);
    SetActive(1);

    FormatSearch search;
    // Looks for a plain format, 8 bits or the nearest above; the second search wants 16 bits with
    // 4 of alpha.
    StartFormatSearch(&search, 0, 8, 0);
    SearchTextureFormats(context.device3D, &search);
    textureDepth = search.found ? search.format.dwRGBBitCount : 0;
    StartFormatSearch(&search, 1, 16, 4);
    SearchTextureFormats(context.device3D, &search);
    alphaTextureDepth = search.found ? search.format.dwRGBBitCount : 0;

    // After a resolution change the old materials still exist with handles of the former device,
    // so they are replaced. On the first creation both pointers are null, which
    // DeleteDeviceMaterial accepts.
    DeleteDeviceMaterial(backgroundMaterial);
    DeleteDeviceMaterial(drawMaterial);
    backgroundMaterial = NewDeviceMaterial(this, 1);
    if (backgroundMaterial) {
        CommitMaterial(backgroundMaterial);
        context.viewport->SetBackground(backgroundMaterial->handle);
    }
    drawMaterial = NewDeviceMaterial(this, 16);
    if (drawMaterial) {
        BindMaterial(drawMaterial);
        drawMaterial->material.diffuse.r = 1.5f;
        drawMaterial->material.diffuse.g = 1.5f;
        drawMaterial->material.diffuse.b = 1.5f;
        drawMaterial->material.diffuse.a = 1.0f;
        // Set after BindMaterial, so the brighter diffuse colour is sent with the next commit, for
        // example by the first SetTexture.
        drawMaterial->dirty = 1;
    }
}

static const GUID *DriverGuid(const DriverRecord *driver)
{
    return driver && !(driver->flags & DRIVER_PRIMARY) ? &driver->guid : nullptr;
}

int D3DDevice::CreateDevice(int zBufferFlag, int newWidth, int newHeight)
{
    // A display that exists is not replaced. ReleaseDevice must come first, followed by SetWindow
    // and ChooseDriver, since it clears their results.
    if (context.directDraw || context.direct3D) {
        return 0;
    }
    width = newWidth;
    height = newHeight;
    zBuffer = zBufferFlag;
    // Without a chosen device this is 0 and Present copies instead of flipping.
    hardware = chosenDevice && IsEqualGUID(chosenDevice->guid, IID_IDirect3DHALDevice);
    ShowWindow(context.window, SW_SHOW);
    HRESULT result = InitialiseContext(&context, context.window, DriverGuid(chosenDriver), width,
                                       height, 16, 0, chosenDevice ? &chosenDevice->guid : nullptr,
                                       zBuffer);
    if (result != DD_OK) {
        return 0;
    }
    SetUpDevice();
    return 1;
}

int D3DDevice::ChangeDeviceResolution(int newWidth, int newHeight)
{
    // Needs a display made by CreateDevice, whose DirectDraw interfaces are used again here.
    if (!context.directDraw2) {
        return 0;
    }
    ShowWindow(context.window, SW_SHOW);
    // The old surfaces have to go before a new mode is set, as they were made for the old one.
    ReleaseContextSurfaces(&context);
    const GUID *driverGuid = DriverGuid(chosenDriver);
    const GUID *deviceGuid = chosenDevice ? &chosenDevice->guid : nullptr;
    HRESULT result = ChooseContextMode(&context, driverGuid, newWidth, newHeight, 16, deviceGuid);
    if (result == DD_OK) {
        result = ShowContext(&context, driverGuid, deviceGuid);
    }
    if (result != DD_OK) {
        // The display is gone after a failure, but the window, the chosen driver and the driver
        // list remain, so CreateDevice can be called again.
        ReleaseContext(&context);
        return 0;
    }
    // Stored only after success; SetUpDevice sizes the window from them.
    width = newWidth;
    height = newHeight;
    SetUpDevice();
    return 1;
}

// --- Viewport, scenes, presenting --------------------------------------------------------

HRESULT D3DDevice::SetViewport(int x, int y, int viewWidth, int viewHeight)
{
    if (!context.device3D || !context.viewport) {
        return DEVPICK_E_NODEVICE;
    }
    // Clear, present and clear again leaves both buffers blank, so nothing of the old picture
    // remains outside a smaller new viewport. It is done first, while the old viewport still
    // applies.
    ClearTarget(nullptr, 0);
    Present();
    ClearTarget(nullptr, 0);
    D3DVIEWPORT2 viewport;
    FillViewport(&viewport, x, y, viewWidth, viewHeight);
    HRESULT result = context.viewport->SetViewport2(&viewport);
    if (result == DD_OK) {
        result = context.device3D->SetCurrentViewport(context.viewport);
    }
    return result;
}

HRESULT D3DDevice::BeginScene()
{
    HRESULT result = context.device3D->BeginScene();
    if (result != DDERR_SURFACELOST) {
        return result;
    }
    // Restoring the primary brings back the whole flipping chain but not its contents, hence the
    // clear. The z-buffer was created separately and is restored on its own.
    if ((result = context.primary->Restore()) != DD_OK) return result;
    if ((result = ClearTarget(nullptr, 0)) != DD_OK) return result;
    if (context.zBuffer) {
        if ((result = context.zBuffer->Restore()) != DD_OK) return result;
        if ((result = ClearZBuffer(nullptr, 0)) != DD_OK) return result;
    }
    // One retry; if the surface is lost again, the caller gets that result.
    return context.device3D->BeginScene();
}

void D3DDevice::RestoreSurfaces()
{
    // An activation message can arrive while no surfaces exist, for example during a resolution
    // change.
    if (!context.primary) {
        return;
    }
    context.primary->Restore();
    context.backBuffer->Restore();
    ClearTarget(nullptr, 0);
    if (context.zBuffer) {
        context.zBuffer->Restore();
        ClearZBuffer(nullptr, 0);
    }
}

HRESULT D3DDevice::Present()
{
    if (Deferred) {
        // Switches halves first and then empties the one now current, which holds the surfaces
        // deferred before the previous Present.
        Deferred->current ^= 1;
        ReleaseDeferredHalf(Deferred->current);
    }
    if (hardware) {
        // A null target flips to the next surface of the chain, and DDFLIP_WAIT retries while the
        // hardware is busy.
        return context.primary->Flip(nullptr, DDFLIP_WAIT);
    }
    return context.primary->BltFast(0, 0, context.backBuffer, nullptr, DDBLTFAST_WAIT);
}

// --- Release ------------------------------------------------------------------------------

DeferredReleaseList *Deferred;

void ReleaseDeferredHalf(uint32_t half)
{
    for (uint32_t i = 0; i < Deferred->count[half]; i++) {
        Deferred->surfaces[half][i]->Release();
    }
    Deferred->count[half] = 0;
}

void DeferRelease(IDirectDrawSurface *surface)
{
    if (!Deferred) {
        // Made on first use. Zeroed memory starts it with empty halves and half 0 as current.
        Deferred = (DeferredReleaseList *)Malloc(sizeof(DeferredReleaseList));
    }
    // A full half (or no list at all) lets go at once.
    if (!Deferred || Deferred->count[Deferred->current] == DEFERRED_HALF) {
        surface->Release();
        return;
    }
    // The list takes over the caller's reference; the caller must not release the surface again.
    Deferred->surfaces[Deferred->current][Deferred->count[Deferred->current]++] = surface;
}

int D3DDevice::ReleaseDevice()
{
    DeleteDeviceMaterial(drawMaterial);
    DeleteDeviceMaterial(backgroundMaterial);
    drawMaterial = nullptr;
    backgroundMaterial = nullptr;
    if (Deferred) {
        // Both halves are emptied, the current one and then the other, before the list is freed. A
        // later DeferRelease makes a new list.
        ReleaseDeferredHalf(Deferred->current);
        Deferred->current ^= 1;
        ReleaseDeferredHalf(Deferred->current);
        Free(Deferred);
        Deferred = nullptr;
    }
    // Needs context.window for the cooperative level, so the window is forgotten only afterwards.
    ReleaseContext(&context);
    if (context.window) {
        // The window itself lives on and may still get messages, so its link to this device is
        // cut.
        SetWindowLongPtrA(context.window, GWLP_USERDATA, 0);
    }
    context.window = nullptr;
    // Follows ReleaseContext, which has dropped the context's pointers into the list; the chosen
    // pointers are cleared right after.
    FreeDrivers();
    chosenDriver = nullptr;
    chosenDevice = nullptr;
    return 1;
}
