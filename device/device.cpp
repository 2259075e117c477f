// The device object: creation, the operations that only forward to
// DirectDraw or Direct3D, and the probes of what the device offers.
#include "devpick.h"
#include <string.h>

// Holds the thin half of the device object: creation, getters and the methods that pass a call on
// to the DirectDraw and Direct3D interfaces in context. SetWindow stores the window and lists the
// drivers, ChooseDriver leaves its records in chosenDriver and chosenDevice, and CreateDevice must
// then fill context before the forwarding methods run, because they use its interfaces directly.
// The texture format search stands apart from the object: StartFormatSearch sets the wishes,
// Direct3D offers formats through FormatOffered, and ConsiderFormat keeps the best one so far in
// the FormatSearch that the caller owns.
int ImmediateRelease = 1;
IDirectDraw2 *SharedDirectDraw;
IDirect3D2 *SharedDirect3D;

extern "C" Device3D *TESSEL_API Create3DDevice(void)
{
    return NewObject<D3DDevice>();
}

D3DDevice::D3DDevice()
{
    // Kernel memory comes zeroed; only the z-buffer wish is set.
    context.options = CONTEXT_ZBUFFER;
}

void D3DDevice::Destroy()
{
    // ReleaseDevice also clears context.window, so a device already released skips it here. The
    // ReleaseContext below then finds null interfaces and has nothing left to release.
    if (context.window) {
        ReleaseDevice();
    }
    ReleaseContext(&context);
    // The object frees its own memory, so no member may be touched after this line.
    FreeObject(this);
}

void D3DDevice::SetImmediateRelease(int flag)
{
    ImmediateRelease = flag;
}

HRESULT D3DDevice::SetWindow(HWND window)
{
    // ChooseDriver uses this window as the owner of its error box, and CreateDevice goes full
    // screen on it.
    context.window = window;
    active = 0;
    textureDepth = 0;
    alphaTextureDepth = 0;
    EnumerateDrivers();
    return 0;
}

Texture3D *D3DDevice::CreateTexture()
{
    return NewTexture(this);
}

int D3DDevice::IsEmulationRequested()
{
    // strtok writes terminators into the text it splits, so it works on a copy. lstrcpynA cuts
    // that copy at 255 characters plus the terminator; an option beyond that is not seen.
    char line[256];
    lstrcpynA(line, GetCommandLineA(), sizeof line);
    // Blanks and dashes both separate, so "game.exe -Emulation" gives "game.exe" and "Emulation",
    // and the latter matches because case is ignored. The whole token must match: "emulations"
    // does not.
    for (char *token = strtok(line, " -"); token; token = strtok(nullptr, " -")) {
        if (lstrcmpiA(token, "emulation") == 0) {
            return 1;
        }
    }
    return 0;
}

uint32_t ResolutionBit(const DDSURFACEDESC *mode)
{
    static const struct { DWORD width, height; uint32_t bit; } sizes[] = {
        {320, 240, RESOLUTION_320x240}, {512, 384, RESOLUTION_512x384},
        {640, 480, RESOLUTION_640x480}, {800, 600, RESOLUTION_800x600},
        {1024, 768, RESOLUTION_1024x768},
    };
    // Modes of other depths add no bit, in keeping with CreateDevice, which asks for 16 bits per
    // pixel.
    if (mode->ddpfPixelFormat.dwRGBBitCount != 16) {
        return 0;
    }
    for (const auto &size : sizes) {
        if (mode->dwWidth == size.width && mode->dwHeight == size.height) {
            return size.bit;
        }
    }
    return 0;
}

static HRESULT WINAPI AddResolution(DDSURFACEDESC *mode, void *mask)
{
    *(uint32_t *)mask |= ResolutionBit(mode);
    // Asks DirectDraw to go on to the next mode; stopping early would leave later sizes out of the
    // mask.
    return DDENUMRET_OK;
}

uint32_t D3DDevice::GetResolutionMask()
{
    uint32_t mask = 0;
    // Without a DirectDraw object, as before CreateDevice, the mask stays 0. The enumeration runs
    // AddResolution before it returns, so a local mask is enough.
    if (context.directDraw) {
        context.directDraw->EnumDisplayModes(0, nullptr, &mask, AddResolution);
    }
    return mask;
}

int D3DDevice::GetTextureDepth() { return textureDepth; }
int D3DDevice::GetAlphaTextureDepth() { return alphaTextureDepth; }
int D3DDevice::GetAlphaTextureDepth2() { return alphaTextureDepth; }

void D3DDevice::ChooseDriver(int software, int mmx)
{
    // There is no way back to the caller on failure: after the message the process ends with exit
    // code 3.
    if (!PickDriver(software, mmx, &chosenDriver, &chosenDevice)) {
        MessageBoxA(context.window, "DirectDraw initialization failed", "Fatal error", MB_ICONHAND);
        ExitProcess(3);
    }
}

void D3DDevice::SetActive(int flag) { active = flag; }
int D3DDevice::IsActive() { return active; }
int D3DDevice::IsHardware() { return hardware; }
// Needs a chosen device. The pointer leads into its record, so it must not be kept past
// ReleaseDevice, which frees the driver list.
D3DDEVICEDESC *D3DDevice::GetHardwareDesc() { return &chosenDevice->hardwareDesc; }
D3DDEVICEDESC *D3DDevice::GetSoftwareDesc() { return &chosenDevice->softwareDesc; }

D3DDEVICEDESC *D3DDevice::GetDeviceDesc()
{
    // The hardware flag is set by CreateDevice; before that it is 0 and the software description
    // is returned.
    return hardware ? GetHardwareDesc() : GetSoftwareDesc();
}

HRESULT D3DDevice::SetViewportData(D3DVIEWPORT *data)
{
    return context.viewport->SetViewport(data);
}

HRESULT D3DDevice::SetViewportData2(D3DVIEWPORT2 *data)
{
    return context.viewport->SetViewport2(data);
}

HRESULT D3DDevice::ClearWhole(D3DRECT *rects, DWORD count, DWORD flags)
{
    // Each D3DRECT field is a union, hence the inner braces. The default rectangle runs from 0, 0
    // to the width and height last stored by CreateDevice or ChangeDeviceResolution.
    D3DRECT whole = {{0}, {0}, {width}, {height}};
    if (!rects || count == 0) {
        rects = &whole;
        count = 1;
    }
    return context.viewport->Clear(count, rects, flags);
}

HRESULT D3DDevice::ClearTarget(D3DRECT *rects, DWORD count)
{
    return ClearWhole(rects, count, D3DCLEAR_TARGET);
}

HRESULT D3DDevice::ClearZBuffer(D3DRECT *rects, DWORD count)
{
    // Tests the flag given to CreateDevice, not the surface pointer in context. Without a z-buffer
    // wish there is nothing to clear, and that counts as success.
    return zBuffer ? ClearWhole(rects, count, D3DCLEAR_ZBUFFER) : 0;
}

HRESULT D3DDevice::SetWorldTransform(D3DMATRIX *m)
{
    return context.device3D->SetTransform(D3DTRANSFORMSTATE_WORLD, m);
}
HRESULT D3DDevice::SetWorldTransform2(D3DMATRIX *m) { return SetWorldTransform(m); }

HRESULT D3DDevice::SetViewTransform(D3DMATRIX *m)
{
    return context.device3D->SetTransform(D3DTRANSFORMSTATE_VIEW, m);
}
HRESULT D3DDevice::SetViewTransform2(D3DMATRIX *m) { return SetViewTransform(m); }

HRESULT D3DDevice::SetProjectionTransform(D3DMATRIX *m)
{
    return context.device3D->SetTransform(D3DTRANSFORMSTATE_PROJECTION, m);
}
HRESULT D3DDevice::SetProjectionTransform2(D3DMATRIX *m) { return SetProjectionTransform(m); }

HRESULT D3DDevice::SetAmbientLight(D3DCOLOR colour)
{
    return context.device3D->SetLightState(D3DLIGHTSTATE_AMBIENT, colour);
}

HRESULT D3DDevice::SetRenderState(D3DRENDERSTATETYPE state, DWORD value)
{
    return context.device3D->SetRenderState(state, value);
}

HRESULT D3DDevice::SetLightState(D3DLIGHTSTATETYPE state, DWORD value)
{
    return context.device3D->SetLightState(state, value);
}

HRESULT D3DDevice::SetTextureAddress(DWORD value)
{
    return SetRenderState(D3DRENDERSTATE_TEXTUREADDRESS, value);
}

HRESULT D3DDevice::SetWrap(DWORD u, DWORD v)
{
    SetRenderState(D3DRENDERSTATE_WRAPU, u);
    return SetRenderState(D3DRENDERSTATE_WRAPV, v);
}

HRESULT D3DDevice::SetShadeMode(DWORD value)
{
    return SetRenderState(D3DRENDERSTATE_SHADEMODE, value);
}

HRESULT D3DDevice::SetTextureFilter(DWORD value)
{
    // Magnification has no mipmap choices, so the filter is reduced to two. D3DFILTER_MIPNEAREST
    // is 3, odd, and gives nearest; D3DFILTER_MIPLINEAR is 4, even, and gives linear. Minification
    // below takes the value unchanged.
    SetRenderState(D3DRENDERSTATE_TEXTUREMAG, (value & 1) ? D3DFILTER_NEAREST : D3DFILTER_LINEAR);
    return SetRenderState(D3DRENDERSTATE_TEXTUREMIN, value);
}

HRESULT D3DDevice::SetTextureMapBlend(DWORD value)
{
    return SetRenderState(D3DRENDERSTATE_TEXTUREMAPBLEND, value);
}

HRESULT D3DDevice::SetAlphaBlendEnable(DWORD flag)
{
    return SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, flag);
}

HRESULT D3DDevice::SetStipple(DWORD flag)
{
    SetRenderState(D3DRENDERSTATE_STIPPLEDALPHA, flag);
    return SetRenderState(D3DRENDERSTATE_STIPPLEENABLE, flag);
}

HRESULT D3DDevice::SetSrcBlend(DWORD value)
{
    return SetRenderState(D3DRENDERSTATE_SRCBLEND, value);
}

HRESULT D3DDevice::SetDestBlend(DWORD value)
{
    return SetRenderState(D3DRENDERSTATE_DESTBLEND, value);
}

HRESULT D3DDevice::EndScene()
{
    return context.device3D->EndScene();
}

HRESULT D3DDevice::DrawPrimitive(D3DPRIMITIVETYPE type, D3DVERTEXTYPE vertexType,
                                 void *vertices, DWORD count, DWORD flags)
{
    return context.device3D->DrawPrimitive(type, vertexType, vertices, count, flags);
}

HRESULT D3DDevice::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, D3DVERTEXTYPE vertexType,
                                        void *vertices, DWORD count, WORD *indices,
                                        DWORD indexCount, DWORD flags)
{
    return context.device3D->DrawIndexedPrimitive(type, vertexType, vertices, count, indices,
                                                  indexCount, flags);
}

// GetDC keeps the surface locked until the matching ReleaseDC, so each DC must be handed back
// before drawing or presenting goes on.
HRESULT D3DDevice::GetBackDC(HDC *dc) { return context.backBuffer->GetDC(dc); }
HRESULT D3DDevice::ReleaseBackDC(HDC dc) { return context.backBuffer->ReleaseDC(dc); }
HRESULT D3DDevice::GetFrontDC(HDC *dc) { return context.primary->GetDC(dc); }
HRESULT D3DDevice::ReleaseFrontDC(HDC dc) { return context.primary->ReleaseDC(dc); }

HRESULT D3DDevice::GetPixelFormat(DDPIXELFORMAT *format)
{
    return context.primary->GetPixelFormat(format);
}

HRESULT D3DDevice::WaitForVerticalBlank(DWORD flags, HANDLE event)
{
    return context.directDraw->WaitForVerticalBlank(flags, event);
}

HRESULT D3DDevice::GetCaps(DDCAPS *driverCaps, DDCAPS *emulationCaps)
{
    return context.directDraw->GetCaps(driverCaps, emulationCaps);
}

// No reference is added for the caller: the context still owns both interfaces and releases them
// with the display.
IDirectDraw *D3DDevice::GetDirectDraw() { return context.directDraw; }
IDirect3DDevice2 *D3DDevice::GetDirect3DDevice() { return context.device3D; }

// --- Texture formats ----------------------------------------------------------------

void StartFormatSearch(FormatSearch *search, int alpha, int wantedBits, int wantedAlpha)
{
    // Clears found and the kept format too, so one FormatSearch can serve several searches in
    // turn, as in SetUpDevice.
    memset(search, 0, sizeof *search);
    search->alpha = alpha;
    search->wantedBits = wantedBits;
    search->wantedAlpha = wantedAlpha;
}

// Nearness by unsigned difference: a format under the wanted size is farther
// than any of the wanted size or more.
static bool Nearer(const FormatSearch *search, DWORD bits)
{
    DWORD wanted = (DWORD)search->wantedBits;
    // With 16 wanted and 32 held, an offered 16 gives 0 < 16 and wins. With 16 wanted and 8 held,
    // 8 - 16 wraps to a huge number, so an offered 32 wins as well. Equal distance keeps the
    // format that came first.
    return bits >= wanted && bits - wanted < search->format.dwRGBBitCount - wanted;
}

static void Take(FormatSearch *search, const DDPIXELFORMAT *format)
{
    search->format = *format;
    search->found = 1;
}

bool ConsiderFormat(FormatSearch *search, const DDPIXELFORMAT *format)
{
    DWORD bits = format->dwRGBBitCount;
    if (!search->alpha) {
        const DWORD palettized = DDPF_PALETTEINDEXED1 | DDPF_PALETTEINDEXED2 |
                                 DDPF_PALETTEINDEXED4 | DDPF_PALETTEINDEXED8;
        // The plain search passes over formats with alpha, 8-bit ones without a palette, deeper
        // ones that are not RGB, and anything under 8 bits.
        if ((format->dwFlags & (DDPF_ALPHAPIXELS | DDPF_ALPHA)) ||
            ((bits == 8 || bits == 4) && !(format->dwFlags & palettized)) ||
            (bits > 8 && !(format->dwFlags & DDPF_RGB)) || bits < 8) {
            return true;
        }
        if (!search->found || Nearer(search, bits)) {
            Take(search, format);
        }
        return true;
    }
    int alphaBits = GetBitCount(format->dwRGBAlphaBitMask);
    if (format->dwRGBAlphaBitMask == 0 || bits < 16) {
        return true;
    }
    if (alphaBits == 1 && search->wantedAlpha > 1) {
        return true;
    }
    // When one alpha bit is wanted, a 16-bit format with one is an exact match and ends the
    // search; one-bit alpha at another depth is passed over.
    if (search->wantedAlpha == 1 && alphaBits == 1) {
        if (bits == 16) {
            Take(search, format);
            return false;
        }
        return true;
    }
    if (!search->found) {
        // Once something is held, a format of 16 bits or less that spends 5 or more bits on alpha
        // is refused, unless that much alpha was asked for at 16 bits or less. With 16 bits and 4
        // of alpha wanted, a 4-4-4-4 format can still replace a held 8-8-8-8 one.
        Take(search, format);
    } else if (bits <= 16 && alphaBits >= 5 &&
               (search->wantedAlpha < 5 || search->wantedBits > 16)) {
        return true;
    } else if (Nearer(search, bits)) {
        Take(search, format);
    }
    return true;
}

static HRESULT WINAPI FormatOffered(DDSURFACEDESC *desc, void *context)
{
    return ConsiderFormat((FormatSearch *)context, &desc->ddpfPixelFormat) ? D3DENUMRET_OK
                                                                           : D3DENUMRET_CANCEL;
}

void SearchTextureFormats(IDirect3DDevice2 *device, FormatSearch *search)
{
    // The outcome is left in search: found tells whether format holds an accepted format.
    device->EnumTextureFormats(FormatOffered, search);
}
