// State and routines private to the 3D device library.
#ifndef DEVPICK_DEVPICK_H
#define DEVPICK_DEVPICK_H

#include <new>
#include <stddef.h>
#include <stdint.h>
#include "device3d.h"
#include "tesskern.h"

// Failure codes of our own (the Direct3D facility, codes DirectX never uses).
#define DEVPICK_E_NOTFOUND    ((HRESULT)0x88762711)  // nothing listed, or counts differ
#define DEVPICK_E_MISSING     ((HRESULT)0x88762712)  // missing argument or driver
#define DEVPICK_E_NODEVICE    ((HRESULT)0x88762713)  // no DirectDraw or device yet

// --- Driver, mode and device lists -----------------------------------------

enum {
    // These are single bits that combine in DriverRecord::flags.
    DRIVER_VALID = 1,
    // For a primary driver DriverGuid returns null instead of the record's GUID, and
    // DirectDrawCreate then opens the active display driver.
    DRIVER_PRIMARY = 2,
    DRIVER_MODES_LISTED = 8,
    DRIVER_DEVICES_LISTED = 16,
};
enum { DEVICE_VALID = 1 };

struct ModeRecord {
    DDSURFACEDESC desc;
    ModeRecord *prev, *next;
};

// Both descriptions are kept for a device; IsHardwareDevice decides which of them CreateSurfaces
// reads.
struct DeviceRecord {
    uint32_t flags;
    GUID guid;
    char *description;
    char *name;
    D3DDEVICEDESC hardwareDesc;
    D3DDEVICEDESC softwareDesc;
    DeviceRecord *prev, *next;
};

// Heads two doubly linked lists, the display modes and the Direct3D devices of one driver. Records
// elsewhere are reached by plain pointer, so a driver must not be freed while a DisplayContext or
// D3DDevice still points at it or its entries.
struct DriverRecord {
    uint32_t flags;
    GUID guid;
    char *name;
    char *description;
    DDCAPS hardwareCaps;
    DDCAPS emulationCaps;
    uint32_t modeCount;
    ModeRecord *modeHead, *modeTail;
    uint32_t deviceCount;
    DeviceRecord *deviceHead, *deviceTail;
    DriverRecord *prev, *next;
};
// The size of these structures depends on the DirectX version the headers are set to. They are
// embedded in the records above, and the surface description's size goes to DirectDraw in dwSize,
// so a mismatch stops the build here.
static_assert(sizeof(DDCAPS) == 380, "DirectX 5 capability block");
static_assert(sizeof(DDSURFACEDESC) == 108, "DirectX 5 surface description");
static_assert(sizeof(D3DDEVICEDESC) == 252, "DirectX 5 device description");

struct DriverList {
    int initialised;
    uint32_t count;
    DriverRecord *head, *tail;
};
extern DriverList Drivers;

// Building the lists; the enumeration callbacks use these, and so can a
// caller that wants a list of its own making.
DriverRecord *NewDriverRecord(const GUID *guid, const char *description, const char *name);
void AppendDriver(DriverRecord *driver);
ModeRecord *AppendMode(DriverRecord *driver, const DDSURFACEDESC *desc);
DeviceRecord *AppendDevice(DriverRecord *driver, const GUID *guid, const char *description,
                           const char *name, const D3DDEVICEDESC *hardware,
                           const D3DDEVICEDESC *software);
void FreeDriverRecord(DriverRecord *driver);

HRESULT EnumerateDrivers();
void FreeDrivers();

// A device without hardware support leaves the colour model of its hardware description at 0.
// CreateSurfaces goes by this test for the back buffer and the z-buffer memory, while
// D3DDevice::hardware compares the device GUID instead.
inline bool IsHardwareDevice(const DeviceRecord *device)
{
    return device->hardwareDesc.dcmColorModel != 0;
}
DeviceRecord *FindDevice(DriverRecord *driver, const GUID *guid, bool fallback);

// Pairs a device with the driver it is offered for, since choosing a device means choosing both.
struct DriverCandidate {
    DriverRecord *driver;
    DeviceRecord *device;
};
enum { MAX_DRIVER_CANDIDATES = 48 };
// Path of the configuration file beside the executable ("X.cfg").
void ConfigurationPath(char *path, size_t size);
int ReadConfiguredDriver(const DriverCandidate *candidates, int count);
// The driver and device for ChooseDriver; false when no driver is usable.
bool PickDriver(int software, int mmx, DriverRecord **driver, DeviceRecord **device);

int DeviceCanRender(const DeviceRecord *device, const DDSURFACEDESC *mode);
// CreateDevice passes a null driver GUID for the primary driver or when none is chosen, and a null
// device GUID when no device is chosen. Callers use the three results only when the return value
// is DD_OK.
HRESULT ChooseMode(const GUID *driverGuid, int width, int height, int bitsPerPixel,
                   const GUID *deviceGuid, DriverRecord **driver, ModeRecord **mode,
                   DeviceRecord **device);
// The result is a number of bits: it goes straight into dwZBufferBitDepth of the z-buffer surface.
int ZBufferDepth(const D3DDEVICEDESC *desc);

// --- Texture formats ---------------------------------------------------------

struct FormatSearch {
    // Compared as an unsigned number, so it must not be negative.
    int wantedBits;
    // Read by the alpha search only.
    int wantedAlpha;
    int alpha;      // the alpha search, else the plain one
    // While this is 0, format is all zeros and describes nothing.
    int found;
    DDPIXELFORMAT format;
};
void StartFormatSearch(FormatSearch *search, int alpha, int wantedBits, int wantedAlpha);
// Weighs one offered format; false ends the search.
bool ConsiderFormat(FormatSearch *search, const DDPIXELFORMAT *format);
void SearchTextureFormats(IDirect3DDevice2 *device, FormatSearch *search);

uint32_t ResolutionBit(const DDSURFACEDESC *mode);

// --- Pixel conversion ----------------------------------------------------------

struct PixelSource {
    int width, height;
    const void *pixels;
    const DDPIXELFORMAT *format;
};
// Converts packed source rows into a locked surface of format `to`.
void ConvertPixels(const PixelSource *source, void *destination, long pitch,
                   const DDPIXELFORMAT *to);

// --- The device object ---------------------------------------------------------

enum { CONTEXT_ZBUFFER = 4 };

// A null interface pointer means that part does not exist. The release functions rely on this,
// which lets them clean up after a creation that stopped halfway.
struct DisplayContext {
    uint32_t options;
    HWND window;
    // These three point at records of the driver list and own nothing; ReleaseContext sets them to
    // null before ReleaseDevice frees the list.
    DriverRecord *driver;
    ModeRecord *mode;
    DeviceRecord *device;
    // This and directDraw2 are two interfaces of one object, each with its own reference, so both
    // must be released.
    IDirectDraw *directDraw;
    IDirectDraw2 *directDraw2;
    IDirect3D2 *direct3D;
    IDirectDrawSurface *primary;
    IDirectDrawPalette *palette;
    uint32_t paletteSize;
    // The palette as read from the system; workingEntries is the copy that gets flags and goes to
    // CreatePalette.
    PALETTEENTRY systemEntries[256];
    PALETTEENTRY workingEntries[256];
    // For a hardware device this is the flipping partner of primary, otherwise a separate surface
    // in system memory.
    IDirectDrawSurface *backBuffer;
    // May be null although a z-buffer was asked for, when the device offers no depth or the
    // surface could not be attached.
    IDirectDrawSurface *zBuffer;
    IDirect3DDevice2 *device3D;
    IDirect3DViewport2 *viewport;
    // Size of the mode really set, after any fall-back to 640 x 480; right and bottom are its
    // width and height.
    RECT screen;
};

class D3DDevice;

// Keeps our copy of the material beside the Direct3D object. Code changes the copy and sets dirty,
// and CommitMaterial sends it on.
struct DeviceMaterial {
    D3DDevice *owner;
    D3DMATERIAL material;
    Texture3D *texture;
    int dirty;
    // Obtained for one particular Direct3D device, so SetUpDevice makes new materials whenever the
    // device is made anew.
    D3DMATERIALHANDLE handle;
    // Null when Direct3D refused to create the material; CommitMaterial then has nothing to do.
    IDirect3DMaterial2 *object;
};
DeviceMaterial *NewDeviceMaterial(D3DDevice *owner, int rampSize);
void DeleteDeviceMaterial(DeviceMaterial *material);
HRESULT CommitMaterial(DeviceMaterial *material);
HRESULT BindMaterial(DeviceMaterial *material);

// The expected order is SetWindow, ChooseDriver, CreateDevice, then drawing. ReleaseDevice forgets
// the window and the chosen driver as well, so a new start begins again with SetWindow.
class D3DDevice final : public Device3D {
public:
    D3DDevice();

    void Destroy() override;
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

    void RestoreSurfaces();

    DisplayContext context;
    // Both chosen pointers lead into the driver list and are cleared when ReleaseDevice frees it.
    DriverRecord *chosenDriver;
    DeviceRecord *chosenDevice;
    int active;
    // Set when the chosen device is the HAL device. It decides between flipping and copying in
    // Present, and switches dithering on.
    int hardware;
    // The wish given to CreateDevice; the surface itself is context.zBuffer.
    int zBuffer;
    DeviceMaterial *drawMaterial;
    DeviceMaterial *backgroundMaterial;
    // Bits per pixel of the format found, or 0 when none fits; the same holds for
    // alphaTextureDepth.
    int textureDepth;
    int alphaTextureDepth;
    int width;
    int height;

private:
    HRESULT ClearWhole(D3DRECT *rects, DWORD count, DWORD flags);
    // Runs after each successful creation or resolution change, so what it makes must replace what
    // an earlier run left.
    void SetUpDevice();
};

// Process-wide: the immediate-release flag and the interfaces of the last
// created display, which textures and materials use.
extern int ImmediateRelease;
extern IDirectDraw2 *SharedDirectDraw;
extern IDirect3D2 *SharedDirect3D;

// Display context (display.cpp).
HRESULT InitialiseContext(DisplayContext *context, HWND window, const GUID *driverGuid,
                          int width, int height, int bitsPerPixel, int refreshRate,
                          const GUID *deviceGuid, int zBuffer);
// Kept apart from ShowContext so that ChangeDeviceResolution can repeat both steps on the
// DirectDraw object it already has.
HRESULT ChooseContextMode(DisplayContext *context, const GUID *driverGuid, int width, int height,
                          int bitsPerPixel, const GUID *deviceGuid);
HRESULT ShowContext(DisplayContext *context, const GUID *driverGuid, const GUID *deviceGuid);
void ReleaseContextSurfaces(DisplayContext *context);
void ReleaseContext(DisplayContext *context);
void FillViewport(D3DVIEWPORT2 *viewport, int x, int y, int width, int height);

// Surfaces of released textures, let go two presents later.
enum { DEFERRED_HALF = 1000 };
// New surfaces go into the current half. One deferred into half 0 survives the next Present, which
// switches to half 1 and empties that, and goes when the Present after it switches back to 0.
struct DeferredReleaseList {
    IDirectDrawSurface *surfaces[2][DEFERRED_HALF];
    uint32_t count[2];
    uint32_t current;
};
extern DeferredReleaseList *Deferred;
void DeferRelease(IDirectDrawSurface *surface);
void ReleaseDeferredHalf(uint32_t half);

// Textures (texture.cpp).
class D3DTexture final : public Texture3D {
public:
    void Destroy(uint32_t deleteFlag) override;
    D3DTEXTUREHANDLE GetHandle() override { return handle; }
    HRESULT Load(const BITMAPINFOHEADER *header, const void *source) override;
    HRESULT LoadPixels(int width, int height, const void *pixels,
                       const DDPIXELFORMAT *format) override;
    void Release() override;
    int Refresh() override;
    HRESULT SetColorKey(DDCOLORKEY *key) override;
    int HasPalette() override { return hasPalette; }
    HRESULT IsLost() override;

    IDirectDrawSurface *loadSurface;
    IDirectDrawSurface *textureSurface;
    IDirectDrawPalette *palette;
    D3DTEXTUREHANDLE handle;
    int alphaFormat;
    int hasPalette;
    D3DDevice *device;

private:
    bool FillByGdi(const BITMAPINFOHEADER *header, const void *bits);
    bool FillByConversion(const PixelSource *source);
};
Texture3D *NewTexture(D3DDevice *device);

// Objects of this library live in kernel memory.
template <class T> T *NewObject()
{
    // The D3DDevice constructor sets a single field and counts on zeroed memory for the rest, so
    // another allocator here would have to clear its blocks too.
    void *memory = Malloc(sizeof(T));
    return memory ? new (memory) T() : nullptr;
}
template <class T> void FreeObject(T *object)
{
    // Objects are built by placement new, so the destructor is called by hand and the memory goes
    // back to the kernel; delete would use the wrong heap.
    object->~T();
    Free(object);
}

#endif
