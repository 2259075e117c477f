// A Device3D that draws nothing and records every operation with its
// arguments, for tests of the code that drives the device.
//
// The test owns the fake: Destroy (slot 0) is recorded and marks it
// destroyed but frees nothing, so what was sent stays readable; delete the
// fake (and with it its textures) when the test is done.
#ifndef FAKE_DEVICE_H
#define FAKE_DEVICE_H

#include "device3d.h"
#include <map>
#include <string>
#include <vector>

struct FakeCall {
    int slot;                    // the operation's slot
    std::string name;            // and its name
    std::vector<uint32_t> args;  // arguments as 32-bit values
    std::vector<uint8_t> data;   // copy of what a pointer argument showed (vertices, matrix, ...)
    std::vector<WORD> indices;   // DrawIndexedPrimitive's index list
    class FakeTexture *texture;  // SetTexture's texture, CreateTexture's result
};

class FakeDevice;

class FakeTexture final : public Texture3D {
public:
    explicit FakeTexture(FakeDevice *device, D3DTEXTUREHANDLE handle);

    void Destroy(uint32_t deleteFlag) override;
    D3DTEXTUREHANDLE GetHandle() override;
    HRESULT Load(const BITMAPINFOHEADER *header, const void *source) override;
    HRESULT LoadPixels(int width, int height, const void *pixels,
                       const DDPIXELFORMAT *format) override;
    void Release() override;
    int Refresh() override;
    HRESULT SetColorKey(DDCOLORKEY *key) override;
    int HasPalette() override;
    HRESULT IsLost() override;

    FakeDevice *device;
    D3DTEXTUREHANDLE handle;   // unique per texture, 0 after Release
    bool loaded = false;
    bool destroyed = false;
    int width = 0, height = 0;
    DDPIXELFORMAT format = {};        // LoadPixels' format (dwRGBBitCount = biBitCount for Load)
    BITMAPINFOHEADER header = {};     // Load's header
    std::vector<uint8_t> pixels;      // LoadPixels' pixels (width x height x bytes)
    bool hasColorKey = false;
    DDCOLORKEY colorKey = {};
    std::vector<std::string> calls;   // operation names in order

    ~FakeTexture() {}
};

class FakeDevice final : public Device3D {
public:
    FakeDevice();
    ~FakeDevice();

    // --- what the fake answers ---
    HRESULT result = 0;                 // every HRESULT operation
    int hardware = 1;
    int active = 1;
    int textureDepth = 16;
    int alphaTextureDepth = 16;
    uint32_t resolutionMask = 0x1F;
    IDirectDraw *directDraw = nullptr;  // answered by GetDirectDraw
    int emulationRequested = 0;
    HWND window = nullptr;              // handed out by CreateDeviceWindow
    D3DDEVICEDESC hardwareDesc = {};    // dwSize 252; triangle caps left for the test
    D3DDEVICEDESC softwareDesc = {};
    DDCAPS driverCaps = {}, emulationCaps = {};
    DDPIXELFORMAT pixelFormat = {};     // 16-bit 565 by default
    int textureRoom = -1;               // texture loads fail while this many hold pixels (-1: no limit)
    int LoadedTextures() const;

    // --- what it saw ---
    std::vector<FakeCall> calls;
    std::map<DWORD, DWORD> renderStates;  // last value per state (also via the helpers)
    std::map<DWORD, DWORD> lightStates;
    std::vector<FakeTexture *> textures;  // every texture made, in order
    FakeTexture *currentTexture = nullptr;
    int width = 0, height = 0, zBuffer = 0;
    bool created = false;
    bool destroyed = false;
    bool inScene = false;

    // --- reading it back ---
    size_t Count(const std::string &name) const;
    const FakeCall *Last(const std::string &name) const;
    std::vector<const FakeCall *> All(const std::string &name) const;
    // Vertices of a DrawPrimitive or DrawIndexedPrimitive call.
    std::vector<D3DTLVERTEX> TLVertices(const FakeCall &call) const;
    std::vector<D3DLVERTEX> LVertices(const FakeCall &call) const;
    std::vector<D3DVERTEX> Vertices(const FakeCall &call) const;
    void ClearCalls();

    void Record(int slot, const char *name, std::vector<uint32_t> args,
                const void *data = nullptr, size_t size = 0);

    // --- Device3D ---
    void Destroy() override;
    HRESULT NotImplemented(uint32_t value) override;
    void SetImmediateRelease(int flag) override;
    HRESULT SetWindow(HWND window) override;
    Texture3D *CreateTexture() override;
    int IsEmulationRequested() override;
    HRESULT CreateDeviceWindow(HWND *window) override;
    uint32_t GetResolutionMask() override;
    int GetTextureDepth() override;
    int GetAlphaTextureDepth() override;
    int GetAlphaTextureDepth2() override;
    void ChooseDriver(int software, int mmx) override;
    int CreateDevice(int zBuffer, int width, int height) override;
    int ReleaseDevice() override;
    void SetActive(int active) override;
    int IsActive() override;
    int IsHardware() override;
    D3DDEVICEDESC *GetHardwareDesc() override;
    D3DDEVICEDESC *GetSoftwareDesc() override;
    D3DDEVICEDESC *GetDeviceDesc() override;
    HRESULT SetViewport(int x, int y, int width, int height) override;
    HRESULT SetViewportData(D3DVIEWPORT *data) override;
    HRESULT SetViewportData2(D3DVIEWPORT2 *data) override;
    HRESULT ClearTarget(D3DRECT *rects, DWORD count) override;
    HRESULT ClearZBuffer(D3DRECT *rects, DWORD count) override;
    HRESULT SetTexture(Texture3D *texture) override;
    HRESULT SetWorldTransform(D3DMATRIX *m) override;
    HRESULT SetWorldTransform2(D3DMATRIX *m) override;
    HRESULT SetViewTransform(D3DMATRIX *m) override;
    HRESULT SetViewTransform2(D3DMATRIX *m) override;
    HRESULT SetProjectionTransform(D3DMATRIX *m) override;
    HRESULT SetProjectionTransform2(D3DMATRIX *m) override;
    HRESULT SetAmbientLight(D3DCOLOR colour) override;
    HRESULT SetTextureAddress(DWORD value) override;
    HRESULT SetWrap(DWORD u, DWORD v) override;
    HRESULT SetShadeMode(DWORD value) override;
    HRESULT SetTextureFilter(DWORD value) override;
    HRESULT SetTextureMapBlend(DWORD value) override;
    HRESULT SetAlphaBlendEnable(DWORD flag) override;
    HRESULT SetStipple(DWORD flag) override;
    HRESULT SetSrcBlend(DWORD value) override;
    HRESULT SetDestBlend(DWORD value) override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
    HRESULT SetLightState(D3DLIGHTSTATETYPE state, DWORD value) override;
    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Present() override;
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, D3DVERTEXTYPE vertexType, void *vertices,
                          DWORD count, DWORD flags) override;
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, D3DVERTEXTYPE vertexType,
                                 void *vertices, DWORD count, WORD *indices,
                                 DWORD indexCount, DWORD flags) override;
    HRESULT GetBackDC(HDC *dc) override;
    HRESULT ReleaseBackDC(HDC dc) override;
    HRESULT GetFrontDC(HDC *dc) override;
    HRESULT ReleaseFrontDC(HDC dc) override;
    HRESULT GetPixelFormat(DDPIXELFORMAT *format) override;
    HRESULT WaitForVerticalBlank(DWORD flags, HANDLE event) override;
    HRESULT GetCaps(DDCAPS *driverCaps, DDCAPS *emulationCaps) override;
    IDirectDraw *GetDirectDraw() override;
    IDirect3DDevice2 *GetDirect3DDevice() override;
    int ChangeDeviceResolution(int width, int height) override;

private:
    HRESULT RecordState(int slot, const char *name, D3DRENDERSTATETYPE state, DWORD value);
    HRESULT RecordMatrix(int slot, const char *name, D3DMATRIX *m);
    HDC memoryDC_ = nullptr;
};

#endif
