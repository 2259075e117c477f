/* The older class interface of the device library that consolrt links
 * against: a device, materials, directional lights, page textures and
 * palettes.  The library offers it by export number (ordinals 2 to 63, the
 * numbers below) and D3DTexture::SetColorKey by name; the inline members
 * here are compiled into their callers and reach the objects' parts
 * directly.
 *
 * This build of the interface stands on the shipped Device3D (include/
 * device3d.h): the device's drawing part is a Device3D, which its inline
 * members call for render and light states, transforms, drawing and
 * presenting.  The Direct3D viewport, material and light interfaces exist
 * only on a real device; on any other (the tests' recording device) they
 * stay null and the objects keep their settings alone.
 *
 * The classes live in namespace `older`: the shipped device library has
 * classes of the same names. */
#ifndef OLDER_DEVICE_H
#define OLDER_DEVICE_H

#include <stddef.h>
#include <stdint.h>
#include "device3d.h"

/* Plain declarations: consolrt binds them through the import library, the
   tests link the library's objects themselves. */
#define OLDER_DEVICE_API TESSEL_EXTERN_C

namespace older {

class D3DTexture;
class D3DLight;

/* The blocks that the constructors fill are the caller's, from the
 * framework kernel's Malloc; a texture's Delete frees its block, the other
 * blocks the caller frees after their destructor. */

/* Ordinals 31 to 34, 41 to 43. */
class D3DDevice {
public:
    Device3D *device;              /* what draws */
    IDirect3DViewport2 *viewport;  /* null without Direct3D */
    HWND window;

    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) { return device->SetRenderState(state, value); }
    HRESULT SetLightState(D3DLIGHTSTATETYPE state, DWORD value) { return device->SetLightState(state, value); }
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE which, D3DMATRIX *m)
    {
        switch (which) {
        case D3DTRANSFORMSTATE_WORLD:
            return device->SetWorldTransform(m);
        case D3DTRANSFORMSTATE_VIEW:
            return device->SetViewTransform(m);
        default:
            return device->SetProjectionTransform(m);
        }
    }
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, D3DVERTEXTYPE vertexType, void *vertices, DWORD count)
    {
        return device->DrawPrimitive(type, vertexType, vertices, count, 0);
    }
    HRESULT Flip() { return device->Present(); }   /* waits for the flip */
    int IsActive() { return device->IsActive(); }
    inline HRESULT AddLight(D3DLight *light);
    inline HRESULT DeleteLight(D3DLight *light);
};

/* Ordinals 19, 22 and 36. */
class D3DLight {
public:
    D3DLIGHT2 settings;            /* type, colour, direction: written, then committed */
    IDirect3DLight *object;        /* null without Direct3D */
    int onViewport;                /* added to the device's viewport */
};

inline HRESULT D3DDevice::AddLight(D3DLight *light)
{
    light->onViewport = 1;
    return viewport && light->object ? viewport->AddLight(light->object) : 0;
}

inline HRESULT D3DDevice::DeleteLight(D3DLight *light)
{
    light->onViewport = 0;
    return viewport && light->object ? viewport->DeleteLight(light->object) : 0;
}

/* Ordinals 27, 30, 38 to 40. */
class D3DMaterial {
public:
    D3DMATERIAL values;            /* diffuse, ambient, emissive: written, then applied */
    D3DTexture *texture;           /* drawn with it; null: none */
    IDirect3DMaterial2 *object;    /* null without Direct3D */
    D3DMATERIALHANDLE handle;
};

/* A texture made from a page of the emulated video memory (ordinal 62):
 * its DIB's texels are kept, and drawn through the palette it is given
 * (ordinal 55), the colour-key range of palette entries left out. */
class D3DTexture {
public:
    virtual void Delete();         /* 0: releases everything and frees the block */
    D3DDevice *owner;
    Texture3D *surface;            /* word 2: non-zero when it holds a surface */
    int width, height, bits;
    uint8_t *texels;               /* one byte per texel (4 and 8 bits), rows top down */
    RGBQUAD colours[256];          /* the DIB's own colour table */
    struct D3DPalette *palette;
    int keyLow, keyHigh;           /* palette entries drawn transparent; -1: none */
    int stale;                     /* the surface does not show palette and key yet */

    HRESULT SetColorKey(DDCOLORKEY *key);   /* by name; null clears the key */
};

/* A palette of 256 entries (ordinal 63); its third operation releases it. */
struct D3DPalette : public IUnknown {
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void **object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    PALETTEENTRY entries[256];
    LONG references;
};

}  /* namespace older */

/* --- The numbered exports ------------------------------------------------------ */
OLDER_DEVICE_API const D3DMATRIX *TESSEL_API GetModelMatrix(void);                                /* 2 */
OLDER_DEVICE_API D3DMATRIX *TESSEL_API MakeProjectionMatrix(D3DMATRIX *out, float nearPlane, float farPlane,
                                                            float angle);                          /* 3 */
OLDER_DEVICE_API D3DMATRIX *TESSEL_API MakeScaleMatrix(D3DMATRIX *out, float x, float y, float z); /* 11 */
OLDER_DEVICE_API void TESSEL_API ConstructLight(older::D3DLight *light);                           /* 19 */
OLDER_DEVICE_API void TESSEL_API DestroyLight(older::D3DLight *light);                             /* 22 */
OLDER_DEVICE_API void TESSEL_API ConstructMaterial(older::D3DMaterial *material, older::D3DDevice *device); /* 27 */
OLDER_DEVICE_API void TESSEL_API DestroyMaterial(older::D3DMaterial *material);                    /* 30 */
OLDER_DEVICE_API HWND TESSEL_API GetDeviceWindow(void);                                            /* 31 */
OLDER_DEVICE_API void *TESSEL_API GetDeviceValue(void);                                            /* 32 */
/* 1 when the device was made (640 x 480), 0 when not. */
OLDER_DEVICE_API int32_t TESSEL_API ConstructDevice(older::D3DDevice *device, HWND window, void *value); /* 33 */
OLDER_DEVICE_API void TESSEL_API DestroyDevice(older::D3DDevice *device);                          /* 34 */
OLDER_DEVICE_API HRESULT TESSEL_API CommitLight(older::D3DLight *light);                           /* 36 */
OLDER_DEVICE_API HRESULT TESSEL_API SetViewportBackground(older::D3DMaterial *material,
                                                          IDirect3DViewport2 *viewport);           /* 38 */
OLDER_DEVICE_API HRESULT TESSEL_API ApplyMaterial(older::D3DMaterial *material, older::D3DDevice *device); /* 39 */
OLDER_DEVICE_API void TESSEL_API SetMaterialTexture(older::D3DMaterial *material, older::D3DTexture *texture); /* 40 */
OLDER_DEVICE_API HRESULT TESSEL_API PrepareFrame(older::D3DDevice *device, int32_t, int32_t);      /* 41 */
OLDER_DEVICE_API HRESULT TESSEL_API BeginDeviceScene(older::D3DDevice *device);                    /* 42 */
OLDER_DEVICE_API HRESULT TESSEL_API EndDeviceScene(older::D3DDevice *device);                      /* 43 */
OLDER_DEVICE_API void TESSEL_API SetTexturePalette(older::D3DTexture *texture, older::D3DPalette *palette); /* 55 */
OLDER_DEVICE_API void TESSEL_API ConstructTexture(older::D3DTexture *texture, older::D3DDevice *device,
                                                  const BITMAPINFOHEADER *header, const void *pixels,
                                                  const RGBQUAD *colours, const RECT *area);      /* 62 */
OLDER_DEVICE_API HRESULT TESSEL_API CreateDevicePalette(DWORD caps, const PALETTEENTRY *entries,
                                                        older::D3DPalette **palette);              /* 63 */

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(offsetof(older::D3DTexture, surface) == 8, "the texture's surface is its third word");
#pragma GCC diagnostic pop

#endif
