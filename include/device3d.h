/* The 3D device object that devpick.dll hands out (Create3DDevice).
 *
 * Callers in other modules index these interfaces by slot, so the order of
 * the virtual methods below is fixed for good.  g++ lays a virtual
 * destructor out as two slots; slot 0 is therefore an ordinary method that
 * destroys the object, and slot N is the Nth virtual method declared.
 */
#ifndef DEVICE3D_H
#define DEVICE3D_H

#include <windows.h>
#include <ddraw.h>
#include <d3d.h>
#include <stdint.h>
#include "tessel_api.h"

/* One Direct3D texture made from a DIB or from raw pixels. */
class Texture3D {
public:
    /* 0: Release, then free the object when bit 0 of deleteFlag is set. */
    virtual void Destroy(uint32_t deleteFlag) = 0;
    /* A Direct3D texture handle is tied to the device that issued it, so one obtained before the
       device is recreated must not be reused. */
    virtual D3DTEXTUREHANDLE GetHandle() = 0;                              /* 1 */
    /* In a DIB each row is padded to four bytes and a positive biHeight means bottom-up rows: 10
       pixels at 24 bits are 30 bytes, stored as 32. */
    virtual HRESULT Load(const BITMAPINFOHEADER *header, const void *source) = 0; /* 2 */
    /* No pitch or buffer size is passed, so the callee cannot be told of row padding or check the
       length. */
    virtual HRESULT LoadPixels(int width, int height, const void *pixels,
                               const DDPIXELFORMAT *format) = 0;          /* 3 */
    virtual void Release() = 0;                                            /* 4 */
    virtual int Refresh() = 0;                                             /* 5 */
    virtual HRESULT SetColorKey(DDCOLORKEY *key) = 0;                      /* 6 */
    virtual int HasPalette() = 0;                                          /* 7 */
    /* Has a body, so a texture class that does not override it reports 0, which as an HRESULT is
       success: not lost. */
    virtual HRESULT IsLost() { return 0; }                                 /* 8 */

protected:
    /* Protected, so deleting through a Texture3D pointer does not compile and holders must call
       Destroy; non-virtual, so it takes no slot. */
    ~Texture3D() {}
};

/* The device: window, driver choice, display, scenes, states, drawing. */
class Device3D {
public:
    virtual void Destroy() = 0;                                            /* 0 */
    /* Holds slot 1. Removing it would move every later method down by one, and callers indexing by
       slot would reach the wrong ones. */
    virtual HRESULT NotImplemented(uint32_t value) { (void)value; return E_NOTIMPL; } /* 1 */
    virtual void SetImmediateRelease(int flag) = 0;                        /* 2 */
    virtual HRESULT SetWindow(HWND window) = 0;                            /* 3 */
    /* Takes no image: the pixels come later through Load or LoadPixels. */
    virtual Texture3D *CreateTexture() = 0;                                /* 4 */
    virtual int IsEmulationRequested() = 0;                                /* 5 */
    virtual HRESULT CreateDeviceWindow(HWND *window) = 0;                  /* 6 */
    virtual uint32_t GetResolutionMask() = 0;                              /* 7 */
    virtual int GetTextureDepth() = 0;                                     /* 8 */
    virtual int GetAlphaTextureDepth() = 0;                                /* 9 */
    virtual int GetAlphaTextureDepth2() = 0;                               /* 10: same as 9 */
    virtual void ChooseDriver(int software, int mmx) = 0;                  /* 11 */
    /* Returns an int, not an HRESULT. FAILED tests only the sign, so it would take both 0 and 1
       for success. */
    virtual int CreateDevice(int zBuffer, int width, int height) = 0;      /* 12 */
    virtual int ReleaseDevice() = 0;                                       /* 13 */
    virtual void SetActive(int active) = 0;                                /* 14 */
    virtual int IsActive() = 0;                                            /* 15 */
    virtual int IsHardware() = 0;                                          /* 16 */
    virtual D3DDEVICEDESC *GetHardwareDesc() = 0;                          /* 17 */
    virtual D3DDEVICEDESC *GetSoftwareDesc() = 0;                          /* 18 */
    virtual D3DDEVICEDESC *GetDeviceDesc() = 0;                            /* 19 */
    virtual HRESULT SetViewport(int x, int y, int width, int height) = 0;  /* 20 */
    /* D3DVIEWPORT describes the mapping by scale factors, D3DVIEWPORT2 by a clip volume, so the
       two structures are not interchangeable. */
    virtual HRESULT SetViewportData(D3DVIEWPORT *data) = 0;                /* 21 */
    virtual HRESULT SetViewportData2(D3DVIEWPORT2 *data) = 0;              /* 22 */
    /* A D3DRECT holds two corners, not a size: the area SetViewport takes as 160, 120, 320, 240 is
       160, 120, 480, 360 here. */
    virtual HRESULT ClearTarget(D3DRECT *rects, DWORD count) = 0;          /* 23 */
    virtual HRESULT ClearZBuffer(D3DRECT *rects, DWORD count) = 0;         /* 24 */
    virtual HRESULT SetTexture(Texture3D *texture) = 0;                    /* 25 */
    /* Direct3D multiplies row vectors by world, view, then projection, so a translation sits in
       _41, _42 and _43. */
    virtual HRESULT SetWorldTransform(D3DMATRIX *m) = 0;                   /* 26 */
    virtual HRESULT SetWorldTransform2(D3DMATRIX *m) = 0;                  /* 27: same as 26 */
    virtual HRESULT SetViewTransform(D3DMATRIX *m) = 0;                    /* 28 */
    virtual HRESULT SetViewTransform2(D3DMATRIX *m) = 0;                   /* 29: same as 28 */
    virtual HRESULT SetProjectionTransform(D3DMATRIX *m) = 0;              /* 30 */
    virtual HRESULT SetProjectionTransform2(D3DMATRIX *m) = 0;             /* 31: same as 30 */
    /* D3DCOLOR packs red above green above blue, the reverse of a GDI COLORREF: full red is
       0x00FF0000. */
    virtual HRESULT SetAmbientLight(D3DCOLOR colour) = 0;                  /* 32 */
    virtual HRESULT SetTextureAddress(DWORD value) = 0;                    /* 33 */
    /* Direct3D's wrap states concern interpolation, not tiling: with wrapping on, u from 0.9 to
       0.1 takes the short way through 1.0. */
    virtual HRESULT SetWrap(DWORD u, DWORD v) = 0;                         /* 34 */
    virtual HRESULT SetShadeMode(DWORD value) = 0;                         /* 35 */
    virtual HRESULT SetTextureFilter(DWORD value) = 0;                     /* 36 */
    virtual HRESULT SetTextureMapBlend(DWORD value) = 0;                   /* 37 */
    virtual HRESULT SetAlphaBlendEnable(DWORD flag) = 0;                   /* 38 */
    virtual HRESULT SetStipple(DWORD flag) = 0;                            /* 39 */
    /* Blending adds source times this factor to destination times the other. With source alpha and
       its inverse, alpha 0.25 over 40 turns 200 into 50 + 30 = 80. */
    virtual HRESULT SetSrcBlend(DWORD value) = 0;                          /* 40 */
    virtual HRESULT SetDestBlend(DWORD value) = 0;                         /* 41 */
    /* States that are floating-point take the float's bit pattern in the DWORD: 1.0 is passed as
       0x3F800000, not as 1. */
    virtual HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) = 0; /* 42 */
    virtual HRESULT SetLightState(D3DLIGHTSTATETYPE state, DWORD value) = 0;   /* 43 */
    /* Direct3D expects drawing between a matched BeginScene and EndScene, with the finished frame
       presented after EndScene. */
    virtual HRESULT BeginScene() = 0;                                      /* 44 */
    virtual HRESULT EndScene() = 0;                                        /* 45 */
    virtual HRESULT Present() = 0;                                         /* 46 */
    /* The count is of vertices, not primitives: two separate triangles need 6, a strip of two
       needs 4. vertexType alone tells how the untyped array is laid out. */
    virtual HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, D3DVERTEXTYPE vertexType,
                                  void *vertices, DWORD count, DWORD flags) = 0; /* 47 */
    /* Indices are 16-bit, and count and indexCount differ: a quad drawn as a triangle list has 4
       vertices and 6 indices. */
    virtual HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, D3DVERTEXTYPE vertexType,
                                         void *vertices, DWORD count, WORD *indices,
                                         DWORD indexCount, DWORD flags) = 0; /* 48 */
    /* DirectDraw keeps a surface locked while its DC is out, so hand it back through ReleaseBackDC
       before drawing or presenting. */
    virtual HRESULT GetBackDC(HDC *dc) = 0;                                /* 49 */
    virtual HRESULT ReleaseBackDC(HDC dc) = 0;                             /* 50 */
    virtual HRESULT GetFrontDC(HDC *dc) = 0;                               /* 51 */
    virtual HRESULT ReleaseFrontDC(HDC dc) = 0;                            /* 52 */
    /* The bit count alone does not tell 5-5-5 from 5-6-5, as both are 16; the green mask does,
       0x03E0 against 0x07E0. */
    virtual HRESULT GetPixelFormat(DDPIXELFORMAT *format) = 0;             /* 53 */
    virtual HRESULT WaitForVerticalBlank(DWORD flags, HANDLE event) = 0;   /* 54 */
    virtual HRESULT GetCaps(DDCAPS *driverCaps, DDCAPS *emulationCaps) = 0; /* 55 */
    virtual IDirectDraw *GetDirectDraw() = 0;                              /* 56 */
    virtual IDirect3DDevice2 *GetDirect3DDevice() = 0;                     /* 57 */
    /* New virtual methods can only go after this one; an earlier insertion would renumber the
       slots behind it. */
    virtual int ChangeDeviceResolution(int width, int height) = 0;         /* 58 */

protected:
    ~Device3D() {}
};

/* Bits of GetResolutionMask: the 16-bit modes the display lists. */
#define RESOLUTION_320x240  1u
/* The values are separate bits, so a mask of 5 means 320x240 and 640x480 without this mode. */
#define RESOLUTION_512x384  2u
#define RESOLUTION_640x480  4u
#define RESOLUTION_800x600  8u
#define RESOLUTION_1024x768 16u

/* devpick.dll's only export: a new device object, or null. */
typedef Device3D *(TESSEL_API *Create3DDeviceProc)(void);
#ifdef DEVPICK_BUILD
extern "C" Device3D *TESSEL_API Create3DDevice(void);
#else
/* Importing this way makes the loader need devpick.dll at start-up; Create3DDeviceProc suits a
   lookup at run time instead. Either way, test the result for null before using a slot. */
extern "C" __declspec(dllimport) Device3D *TESSEL_API Create3DDevice(void);
#endif

#endif
