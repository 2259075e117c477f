// The console's four semi-transparency modes on the device's blend states:
// 0 half and half, 1 added, 2 subtracted, 3 a quarter added.
#include "render.h"

// Indexed by console mode, 0 to 3: nonzero where the device can draw that mode itself.
// ProbeDeviceCapabilities fills it and ChooseBlendMode reads it.
uint8_t SemiTransparencyCaps[4];
int TextureDepth;
DWORD ShadeCaps;
int SquareTexturesOnly;
int NoModulateAlpha;
// The blend last set on the device: a console mode, BLEND_OPAQUE or BLEND_ALPHA_TEXTURE. Device
// calls are skipped when it already matches, so code that changes the blend states must keep it in
// step.
int CurrentBlend = BLEND_OPAQUE;
uint8_t SemiTransparentAlpha[4] = {0x7F, 0xFF, 0xFF, 0x3F};

// What a mode is drawn as when the device cannot draw it itself.
static const int BlendFallback[4] = {0, 0, 2, 0};

void ProbeDeviceCapabilities(Device3D *device, int glide)
{
    // Glide gets fixed answers and the device is not queried; CurrentBlend and NoModulateAlpha
    // keep their values.
    if (glide) {
        TextureDepth = 16;
        for (uint8_t &flag : SemiTransparencyCaps) {
            flag = 1;
        }
        ShadeCaps = D3DPSHADECAPS_ALPHAFLATBLEND | D3DPSHADECAPS_ALPHAGOURAUDBLEND;
        SquareTexturesOnly = 0;
        return;
    }
    DDCAPS driverCaps = {}, emulationCaps = {};
    driverCaps.dwSize = emulationCaps.dwSize = sizeof(DDCAPS);
    device->GetCaps(&driverCaps, &emulationCaps);
    TextureDepth = device->GetAlphaTextureDepth2();
    const D3DPRIMCAPS &tri = device->GetDeviceDesc()->dpcTriCaps;
    ShadeCaps = tri.dwShadeCaps;
    SquareTexturesOnly = (tri.dwTextureCaps & D3DPTEXTURECAPS_SQUAREONLY) != 0;

    DWORD source = tri.dwSrcBlendCaps, dest = tri.dwDestBlendCaps;
    bool halves = (source & D3DPBLENDCAPS_SRCALPHA) && (dest & D3DPBLENDCAPS_INVSRCALPHA);
    SemiTransparencyCaps[0] = halves;
    SemiTransparencyCaps[1] = (source & D3DPBLENDCAPS_ONE) && (dest & D3DPBLENDCAPS_ONE);
    // Mode 2 needs alpha textures; a small card whose only deep textures
    // carry alpha cannot afford the extra copies.
    int plainDepth = device->GetTextureDepth();
    int alphaDepth = device->GetAlphaTextureDepth();
    // With a plain depth of 16, an alpha depth of 32 and 4 MB (0x400000) of video memory, mode 2
    // is refused; with 8 MB it stays.
    bool starved = plainDepth < 17 && alphaDepth >= 17 && driverCaps.dwVidMemTotal < 0x700000;
    SemiTransparencyCaps[2] = halves && alphaDepth != 0 && !starved;
    SemiTransparencyCaps[3] = (source & D3DPBLENDCAPS_SRCALPHA) && (dest & D3DPBLENDCAPS_ONE);

    bool stippleOnly = (ShadeCaps & D3DPSHADECAPS_ALPHAFLATSTIPPLED) && !(ShadeCaps & D3DPSHADECAPS_ALPHAFLATBLEND);
    // In both cases mode 1 ends up drawn as mode 0, by stippling or by BlendFallback, so its alpha
    // of 0xFF would hide the background. 0x5F gives it a weight of about 37%.
    if (stippleOnly || (SemiTransparencyCaps[0] && !SemiTransparencyCaps[1])) {
        SemiTransparentAlpha[1] = 0x5F;
    }

    CurrentBlend = BLEND_OPAQUE;
    NoModulateAlpha = !(tri.dwTextureBlendCaps & D3DPTBLENDCAPS_MODULATEALPHA);
    device->SetTextureMapBlend(NoModulateAlpha ? D3DTBLEND_MODULATE : D3DTBLEND_MODULATEALPHA);
}

// Falls back one step at most. Mode 3 without its capability becomes 0 if the device has that,
// else BLEND_OPAQUE; modes 0 and 2 name themselves as fallback and so go straight to opaque.
int ChooseBlendMode(int mode)
{
    mode &= 3;
    if (SemiTransparencyCaps[mode]) {
        return mode;
    }
    int fallback = BlendFallback[mode];
    return SemiTransparencyCaps[fallback] ? fallback : BLEND_OPAQUE;
}

// Modes 0, 1 and 3 share variant 0 and only mode 2 has its own. Page 0x40 holds mode 2 in bits 5
// and 6, so it gives 2, or BLEND_OPAQUE if the device lacks that mode.
int TextureBlendVariant(uint32_t page)
{
    int mode = ChooseBlendMode((page >> 5) & 3);
    return mode == BLEND_OPAQUE ? BLEND_OPAQUE : mode == 2 ? 2 : 0;
}

static void SetBlendFactors(DWORD source, DWORD dest)
{
    GraphicsDevice->SetSrcBlend(source);
    GraphicsDevice->SetDestBlend(dest);
}

// Answers 1 when semi-transparent blending is in force on the device, 0 when the draw goes without
// it.
int ApplyPageBlend(uint32_t page)
{
    int mode = ChooseBlendMode((page >> 5) & 3);
    if (mode == BLEND_OPAQUE) {
        ResetBlend((page >> 13) & 1);
        return 0;
    }
    if (mode == CurrentBlend) {
        return 1;
    }
    // The run in progress belongs to the old blend, so it is ended before any state changes.
    EndDrawRun();
    if (ShadeCaps & D3DPSHADECAPS_ALPHAFLATBLEND) {
        GraphicsDevice->SetAlphaBlendEnable(1);
    } else if (ShadeCaps & D3DPSHADECAPS_ALPHAFLATSTIPPLED) {
        GraphicsDevice->SetStipple(1);
        // Stippling does not tell the modes apart, so it is recorded as mode 0.
        mode = 0;
    } else {
        return 0;
    }
    CurrentBlend = mode;
    switch (mode) {
    case 1:
        SetBlendFactors(D3DBLEND_ONE, D3DBLEND_ONE);
        break;
    case 3:
        SetBlendFactors(D3DBLEND_SRCALPHA, D3DBLEND_ONE);
        break;
    // Mode 2 uses the same factors as mode 0; what sets it apart is the texture variant from
    // TextureBlendVariant.
    default:
        SetBlendFactors(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
        break;
    }
    return 1;
}

void ResetBlend(int noTransparency)
{
    // Alpha blending stays on for ordinary textures only if they are deep enough to carry alpha
    // and the caller does not rule transparency out; a texel of alpha 0 then leaves the background
    // as it was.
    if (TextureDepth < 16 || noTransparency) {
        if (CurrentBlend != BLEND_OPAQUE) {
            EndDrawRun();
            CurrentBlend = BLEND_OPAQUE;
            GraphicsDevice->SetAlphaBlendEnable(0);
            GraphicsDevice->SetStipple(0);
            SetBlendFactors(D3DBLEND_ONE, D3DBLEND_ZERO);
        }
    } else if (CurrentBlend != BLEND_ALPHA_TEXTURE) {
        EndDrawRun();
        CurrentBlend = BLEND_ALPHA_TEXTURE;
        GraphicsDevice->SetAlphaBlendEnable(1);
        SetBlendFactors(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
    }
}
