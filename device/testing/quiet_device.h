// A device that answers everything at once and draws nothing: what the
// code that drives it costs alone, for the benchmarks.
#ifndef QUIET_DEVICE_H
#define QUIET_DEVICE_H

#include "device3d.h"

// Implements the texture and device interfaces with constant replies, so that driving code runs
// through its virtual calls without reaching DirectDraw or Direct3D. Neither class has a field, so
// the order of calls makes no difference and no earlier call changes a later reply. The one link
// between the two is that a device hands out new textures, which live until their own destroy call
// frees them. Pointer arguments are neither read nor written, so a caller gets nothing back
// through them.
class QuietTexture final : public Texture3D {
public:
    void Destroy(uint32_t deleteFlag) override
    {
        // Bit 0 alone decides whether the object is freed: 1 or 3 deletes it, 0 or 2 leaves it
        // usable. After a deleting call the pointer is dead.
        if (deleteFlag & 1) {
            delete this;
        }
    }
    // Non-zero and the same for each texture, so code that takes 0 for no texture sees a loaded
    // one, even after Release.
    D3DTEXTUREHANDLE GetHandle() override { return 1; }
    HRESULT Load(const BITMAPINFOHEADER *header, const void *source) override { return 0; }
    HRESULT LoadPixels(int width, int height, const void *pixels, const DDPIXELFORMAT *format) override { return 0; }
    void Release() override {}
    int Refresh() override { return 1; }
    HRESULT SetColorKey(DDCOLORKEY *key) override { return 0; }
    int HasPalette() override { return 0; }
    ~QuietTexture() {}
};

class QuietDevice final : public Device3D {
public:
    void Destroy() override {}
    void SetImmediateRelease(int flag) override {}
    HRESULT SetWindow(HWND window) override { return 0; }
    // The caller owns the result and ends it with Destroy(1); the device keeps no list of its
    // textures.
    Texture3D *CreateTexture() override { return new QuietTexture; }
    int IsEmulationRequested() override { return 0; }
    // Returns success without filling in the window, so the caller must have given its variable a
    // value beforehand.
    HRESULT CreateDeviceWindow(HWND *window) override { return 0; }
    uint32_t GetResolutionMask() override { return 0; }
    int GetTextureDepth() override { return 0; }
    int GetAlphaTextureDepth() override { return 0; }
    int GetAlphaTextureDepth2() override { return 0; }
    void ChooseDriver(int software, int mmx) override {}
    // 0 is also what the display tests expect from the real device when creation fails, so driving
    // code must not make its work depend on this reply.
    int CreateDevice(int zBuffer, int width, int height) override { return 0; }
    int ReleaseDevice() override { return 0; }
    void SetActive(int active) override {}
    int IsActive() override { return 0; }
    int IsHardware() override { return 0; }
    // The three description getters return null; a caller has to test the pointer before it reads
    // a depth from it.
    D3DDEVICEDESC *GetHardwareDesc() override { return 0; }
    D3DDEVICEDESC *GetSoftwareDesc() override { return 0; }
    D3DDEVICEDESC *GetDeviceDesc() override { return 0; }
    HRESULT SetViewport(int x, int y, int width, int height) override { return 0; }
    HRESULT SetViewportData(D3DVIEWPORT *data) override { return 0; }
    HRESULT SetViewportData2(D3DVIEWPORT2 *data) override { return 0; }
    HRESULT ClearTarget(D3DRECT *rects, DWORD count) override { return 0; }
    HRESULT ClearZBuffer(D3DRECT *rects, DWORD count) override { return 0; }
    HRESULT SetTexture(Texture3D *texture) override { return 0; }
    HRESULT SetWorldTransform(D3DMATRIX *m) override { return 0; }
    HRESULT SetWorldTransform2(D3DMATRIX *m) override { return 0; }
    HRESULT SetViewTransform(D3DMATRIX *m) override { return 0; }
    HRESULT SetViewTransform2(D3DMATRIX *m) override { return 0; }
    HRESULT SetProjectionTransform(D3DMATRIX *m) override { return 0; }
    HRESULT SetProjectionTransform2(D3DMATRIX *m) override { return 0; }
    HRESULT SetAmbientLight(D3DCOLOR colour) override { return 0; }
    HRESULT SetTextureAddress(DWORD value) override { return 0; }
    HRESULT SetWrap(DWORD u, DWORD v) override { return 0; }
    HRESULT SetShadeMode(DWORD value) override { return 0; }
    HRESULT SetTextureFilter(DWORD value) override { return 0; }
    HRESULT SetTextureMapBlend(DWORD value) override { return 0; }
    HRESULT SetAlphaBlendEnable(DWORD flag) override { return 0; }
    HRESULT SetStipple(DWORD flag) override { return 0; }
    HRESULT SetSrcBlend(DWORD value) override { return 0; }
    HRESULT SetDestBlend(DWORD value) override { return 0; }
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override { return 0; }
    HRESULT SetLightState(D3DLIGHTSTATETYPE state, DWORD value) override { return 0; }
    HRESULT BeginScene() override { return 0; }
    HRESULT EndScene() override { return 0; }
    HRESULT Present() override { return 0; }
    // The vertex array is not touched, so the time spent here does not grow with count.
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, D3DVERTEXTYPE vertexType, void *vertices, DWORD count, DWORD flags) override { return 0; }
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, D3DVERTEXTYPE vertexType, void *vertices, DWORD count, WORD *indices, DWORD indexCount, DWORD flags) override { return 0; }
    HRESULT GetBackDC(HDC *dc) override { return 0; }
    HRESULT ReleaseBackDC(HDC dc) override { return 0; }
    HRESULT GetFrontDC(HDC *dc) override { return 0; }
    HRESULT ReleaseFrontDC(HDC dc) override { return 0; }
    HRESULT GetPixelFormat(DDPIXELFORMAT *format) override { return 0; }
    HRESULT WaitForVerticalBlank(DWORD flags, HANDLE event) override { return 0; }
    HRESULT GetCaps(DDCAPS *driverCaps, DDCAPS *emulationCaps) override { return 0; }
    IDirectDraw *GetDirectDraw() override { return 0; }
    IDirect3DDevice2 *GetDirect3DDevice() override { return 0; }
    int ChangeDeviceResolution(int width, int height) override { return 0; }
};

#endif
