// The recording device: every operation appends a FakeCall; render and
// light states are also kept as their last values.
#include "fake_device.h"
#include <string.h>

// Implements a fake 3D device whose operations go through Record, which appends slot, name, 32-bit
// arguments and a copy of pointed-to data to one ordered log. After recording, an operation
// updates the remembered state it affects and mostly answers from public fields that a test sets
// beforehand, such as result or hardware. Textures keep their own log of names and ask their
// device how many textures hold pixels, so running out of video memory can be simulated. Tests
// then read the log back through Count, Last, All and the vertex readers. The device owns its
// textures and one memory DC, and frees them only in its destructor.
static const size_t VertexSize = 32;  // D3DVERTEX, D3DLVERTEX and D3DTLVERTEX alike

// Keeps the low 32 bits of a pointer or handle, because args holds 32-bit values. In a 64-bit
// build the result serves for comparing with another Word value, not for getting the pointer back.
static uint32_t Word(const void *p)
{
    return (uint32_t)(uintptr_t)p;
}

// --- Textures ---------------------------------------------------------------

FakeTexture::FakeTexture(FakeDevice *owner, D3DTEXTUREHANDLE textureHandle)
    : device(owner), handle(textureHandle)
{
}

// Logs two names, "Destroy" and then "Release", since it calls Release itself. The object stays
// allocated whatever the flag says; bit 0 only decides whether destroyed is set, so a flag of 1
// sets it and 0 clears it. The device's destructor does the freeing.
void FakeTexture::Destroy(uint32_t deleteFlag)
{
    calls.push_back("Destroy");
    Release();
    destroyed = (deleteFlag & 1) != 0;
}

D3DTEXTUREHANDLE FakeTexture::GetHandle()
{
    return handle;
}

HRESULT FakeTexture::Load(const BITMAPINFOHEADER *bitmap, const void *source)
{
    (void)source;
    calls.push_back("Load");
    // A negative textureRoom switches the limit off. The count includes this texture if it is
    // still loaded: with room for 1 and this one holding it, a second Load fails until Release is
    // called. A refused load leaves the earlier size, format and pixels untouched.
    if (device->textureRoom >= 0 && device->LoadedTextures() >= device->textureRoom) {
        return DDERR_OUTOFVIDEOMEMORY;
    }
    header = *bitmap;
    width = bitmap->biWidth;
    height = bitmap->biHeight;
    memset(&format, 0, sizeof format);
    format.dwSize = sizeof format;
    format.dwRGBBitCount = bitmap->biBitCount;
    // The source bits are not kept, so pixels left by an earlier LoadPixels must go, or they would
    // seem to belong to this bitmap.
    pixels.clear();
    loaded = true;
    // The texture counts as loaded even when result is set to a failure code; only the room check
    // above stops it.
    return device->result;
}

HRESULT FakeTexture::LoadPixels(int w, int h, const void *data, const DDPIXELFORMAT *pixelFormat)
{
    calls.push_back("LoadPixels");
    if (device->textureRoom >= 0 && device->LoadedTextures() >= device->textureRoom) {
        return DDERR_OUTOFVIDEOMEMORY;
    }
    width = w;
    height = h;
    format = *pixelFormat;
    const uint8_t *bytes = (const uint8_t *)data;
    // Assumes tightly packed rows and whole bytes per pixel: 4 x 2 at 16 bits copies 4 * 2 * 2 =
    // 16 bytes. The caller's buffer must hold that many. The cast to size_t comes first so that
    // the product is not computed in int.
    pixels.assign(bytes, bytes + (size_t)w * h * (pixelFormat->dwRGBBitCount / 8));
    loaded = true;
    return device->result;
}

// Only the loaded flag changes, which frees a place under textureRoom. Size, format and pixels
// stay readable for the test.
void FakeTexture::Release()
{
    calls.push_back("Release");
    loaded = false;
}

int FakeTexture::Refresh()
{
    calls.push_back("Refresh");
    return 1;
}

HRESULT FakeTexture::SetColorKey(DDCOLORKEY *key)
{
    calls.push_back("SetColorKey");
    hasColorKey = true;
    colorKey = *key;
    return device->result;
}

// Judges by the bit depth of the last successful load: 8 gives 1, 16 gives 0. A depth of 0 means
// nothing has been loaded yet, hence the second test.
int FakeTexture::HasPalette()
{
    return format.dwRGBBitCount <= 8 && format.dwRGBBitCount != 0;
}

HRESULT FakeTexture::IsLost()
{
    return 0;
}

// --- Device ------------------------------------------------------------------

FakeDevice::FakeDevice()
{
    hardwareDesc.dwSize = sizeof hardwareDesc;
    hardwareDesc.dcmColorModel = D3DCOLOR_RGB;
    softwareDesc.dwSize = sizeof softwareDesc;
    driverCaps.dwSize = emulationCaps.dwSize = sizeof(DDCAPS);
    pixelFormat.dwSize = sizeof pixelFormat;
    pixelFormat.dwFlags = DDPF_RGB;
    pixelFormat.dwRGBBitCount = 16;
    // The three masks split 16 bits as 5 red, 6 green and 5 blue, from the top bit down.
    pixelFormat.dwRBitMask = 0xF800;
    pixelFormat.dwGBitMask = 0x07E0;
    pixelFormat.dwBBitMask = 0x001F;
}

// Texture pointers handed out by CreateTexture die here, so a test must not delete them itself or
// use them afterwards.
FakeDevice::~FakeDevice()
{
    for (FakeTexture *texture : textures) {
        delete texture;
    }
    if (memoryDC_) {
        DeleteDC(memoryDC_);
    }
}

void FakeDevice::Record(int slot, const char *name, std::vector<uint32_t> args,
                        const void *data, size_t size)
{
    FakeCall call;
    call.slot = slot;
    call.name = name;
    call.args = std::move(args);
    // The bytes are copied because the caller may reuse or free its buffer once the operation
    // returns. A null pointer or zero size leaves data empty.
    if (data && size) {
        call.data.assign((const uint8_t *)data, (const uint8_t *)data + size);
    }
    call.texture = nullptr;
    // The new entry is now calls.back(), which CreateTexture, SetTexture and the draw operations
    // rely on to add a texture or indices straight after recording.
    calls.push_back(std::move(call));
}

int FakeDevice::LoadedTextures() const
{
    int n = 0;
    for (const FakeTexture *texture : textures) {
        n += texture->loaded;
    }
    return n;
}

size_t FakeDevice::Count(const std::string &name) const
{
    size_t n = 0;
    for (const FakeCall &call : calls) {
        n += call.name == name;
    }
    return n;
}

// Searches from the newest entry back and gives null if the name was never recorded. The pointer
// leads into calls, so the next recorded operation, even a plain query such as IsActive, or
// ClearCalls may invalidate it.
const FakeCall *FakeDevice::Last(const std::string &name) const
{
    for (auto it = calls.rbegin(); it != calls.rend(); ++it) {
        if (it->name == name) {
            return &*it;
        }
    }
    return nullptr;
}

// Gives the matches oldest first. As with Last, the pointers hold only until calls changes.
std::vector<const FakeCall *> FakeDevice::All(const std::string &name) const
{
    std::vector<const FakeCall *> found;
    for (const FakeCall &call : calls) {
        if (call.name == name) {
            found.push_back(&call);
        }
    }
    return found;
}

// Turns a call's copied bytes back into vertices: 96 bytes give 96 / 32 = 3. The caller must pick
// the reader that fits the vertex type recorded in args[1], as the size is the same for the three
// types and cannot tell them apart.
template <class V> static std::vector<V> VerticesOf(const FakeCall &call)
{
    static_assert(sizeof(V) == VertexSize, "vertex size");
    std::vector<V> vertices(call.data.size() / sizeof(V));
    // An empty vector's data() may be null, which memcpy must not be given even for zero bytes.
    if (!vertices.empty()) {
        memcpy(vertices.data(), call.data.data(), vertices.size() * sizeof(V));
    }
    return vertices;
}

std::vector<D3DTLVERTEX> FakeDevice::TLVertices(const FakeCall &call) const { return VerticesOf<D3DTLVERTEX>(call); }
std::vector<D3DLVERTEX> FakeDevice::LVertices(const FakeCall &call) const { return VerticesOf<D3DLVERTEX>(call); }
std::vector<D3DVERTEX> FakeDevice::Vertices(const FakeCall &call) const { return VerticesOf<D3DVERTEX>(call); }

// Empties the log only; remembered states, textures and flags carry over, so a test can clear
// after setup and check what follows.
void FakeDevice::ClearCalls()
{
    calls.clear();
}

void FakeDevice::Destroy()
{
    Record(0, "Destroy", {});
    destroyed = true;
}

HRESULT FakeDevice::NotImplemented(uint32_t value)
{
    Record(1, "NotImplemented", {value});
    return E_NOTIMPL;
}

void FakeDevice::SetImmediateRelease(int flag)
{
    Record(2, "SetImmediateRelease", {(uint32_t)flag});
}

HRESULT FakeDevice::SetWindow(HWND w)
{
    Record(3, "SetWindow", {Word(w)});
    window = w;
    return 0;
}

Texture3D *FakeDevice::CreateTexture()
{
    // Handles count up from 1 as textures are never removed from the list, which leaves 0 to mean
    // no texture in SetTexture.
    FakeTexture *texture = new FakeTexture(this, (D3DTEXTUREHANDLE)(textures.size() + 1));
    textures.push_back(texture);
    Record(4, "CreateTexture", {});
    calls.back().texture = texture;
    return texture;
}

int FakeDevice::IsEmulationRequested()
{
    Record(5, "IsEmulationRequested", {});
    return emulationRequested;
}

HRESULT FakeDevice::CreateDeviceWindow(HWND *w)
{
    Record(6, "CreateDeviceWindow", {Word(w)});
    *w = window;
    return 0;
}

uint32_t FakeDevice::GetResolutionMask()
{
    Record(7, "GetResolutionMask", {});
    return resolutionMask;
}

int FakeDevice::GetTextureDepth()
{
    Record(8, "GetTextureDepth", {});
    return textureDepth;
}

int FakeDevice::GetAlphaTextureDepth()
{
    Record(9, "GetAlphaTextureDepth", {});
    return alphaTextureDepth;
}

int FakeDevice::GetAlphaTextureDepth2()
{
    Record(10, "GetAlphaTextureDepth2", {});
    return alphaTextureDepth;
}

void FakeDevice::ChooseDriver(int software, int mmx)
{
    Record(11, "ChooseDriver", {(uint32_t)software, (uint32_t)mmx});
}

// The depth flag and size are stored even when creation fails. Any nonzero result counts as
// failure here, including success codes such as S_FALSE.
int FakeDevice::CreateDevice(int z, int w, int h)
{
    Record(12, "CreateDevice", {(uint32_t)z, (uint32_t)w, (uint32_t)h});
    zBuffer = z;
    width = w;
    height = h;
    created = result == 0;
    return created;
}

int FakeDevice::ReleaseDevice()
{
    Record(13, "ReleaseDevice", {});
    created = false;
    // Forgets the window too, so CreateDeviceWindow hands out null until SetWindow or the test
    // supplies another.
    window = nullptr;
    return 1;
}

void FakeDevice::SetActive(int flag)
{
    Record(14, "SetActive", {(uint32_t)flag});
    active = flag;
}

int FakeDevice::IsActive()
{
    Record(15, "IsActive", {});
    return active;
}

int FakeDevice::IsHardware()
{
    Record(16, "IsHardware", {});
    return hardware;
}

D3DDEVICEDESC *FakeDevice::GetHardwareDesc()
{
    Record(17, "GetHardwareDesc", {});
    return &hardwareDesc;
}

D3DDEVICEDESC *FakeDevice::GetSoftwareDesc()
{
    Record(18, "GetSoftwareDesc", {});
    return &softwareDesc;
}

D3DDEVICEDESC *FakeDevice::GetDeviceDesc()
{
    Record(19, "GetDeviceDesc", {});
    return hardware ? &hardwareDesc : &softwareDesc;
}

HRESULT FakeDevice::SetViewport(int x, int y, int w, int h)
{
    Record(20, "SetViewport", {(uint32_t)x, (uint32_t)y, (uint32_t)w, (uint32_t)h});
    return result;
}

HRESULT FakeDevice::SetViewportData(D3DVIEWPORT *data)
{
    Record(21, "SetViewportData", {Word(data)}, data, sizeof *data);
    return result;
}

HRESULT FakeDevice::SetViewportData2(D3DVIEWPORT2 *data)
{
    Record(22, "SetViewportData2", {Word(data)}, data, sizeof *data);
    return result;
}

HRESULT FakeDevice::ClearTarget(D3DRECT *rects, DWORD count)
{
    // With null rects the count is still recorded in args but no rectangle is copied; otherwise
    // data holds count rectangles of 16 bytes.
    Record(23, "ClearTarget", {Word(rects), count}, rects, rects ? count * sizeof *rects : 0);
    return result;
}

HRESULT FakeDevice::ClearZBuffer(D3DRECT *rects, DWORD count)
{
    Record(24, "ClearZBuffer", {Word(rects), count}, rects, rects ? count * sizeof *rects : 0);
    return result;
}

HRESULT FakeDevice::SetTexture(Texture3D *texture)
{
    Record(25, "SetTexture", {Word(texture)});
    // The cast is unchecked, so the texture must be null or come from a FakeDevice.
    currentTexture = static_cast<FakeTexture *>(texture);
    calls.back().texture = currentTexture;
    // Mirrors the binding as a render state, so setting a texture shows up in renderStates just as
    // setting the handle through SetRenderState would.
    renderStates[D3DRENDERSTATE_TEXTUREHANDLE] = texture ? texture->GetHandle() : 0;
    return result;
}

// Shared by the six transform setters, which differ only in slot and name. The matrix contents are
// copied into data; no current matrix is kept, so Last is the way to find it.
HRESULT FakeDevice::RecordMatrix(int slot, const char *name, D3DMATRIX *m)
{
    Record(slot, name, {Word(m)}, m, m ? sizeof *m : 0);
    return result;
}

HRESULT FakeDevice::SetWorldTransform(D3DMATRIX *m) { return RecordMatrix(26, "SetWorldTransform", m); }
HRESULT FakeDevice::SetWorldTransform2(D3DMATRIX *m) { return RecordMatrix(27, "SetWorldTransform2", m); }
HRESULT FakeDevice::SetViewTransform(D3DMATRIX *m) { return RecordMatrix(28, "SetViewTransform", m); }
HRESULT FakeDevice::SetViewTransform2(D3DMATRIX *m) { return RecordMatrix(29, "SetViewTransform2", m); }
HRESULT FakeDevice::SetProjectionTransform(D3DMATRIX *m) { return RecordMatrix(30, "SetProjectionTransform", m); }
HRESULT FakeDevice::SetProjectionTransform2(D3DMATRIX *m) { return RecordMatrix(31, "SetProjectionTransform2", m); }

HRESULT FakeDevice::SetAmbientLight(D3DCOLOR colour)
{
    Record(32, "SetAmbientLight", {colour});
    lightStates[D3DLIGHTSTATE_AMBIENT] = colour;
    return result;
}

// The helpers record under their own name and keep the states they set.
HRESULT FakeDevice::RecordState(int slot, const char *name, D3DRENDERSTATETYPE state, DWORD value)
{
    Record(slot, name, {value});
    renderStates[state] = value;
    return result;
}

HRESULT FakeDevice::SetTextureAddress(DWORD v) { return RecordState(33, "SetTextureAddress", D3DRENDERSTATE_TEXTUREADDRESS, v); }

HRESULT FakeDevice::SetWrap(DWORD u, DWORD v)
{
    Record(34, "SetWrap", {u, v});
    renderStates[D3DRENDERSTATE_WRAPU] = u;
    renderStates[D3DRENDERSTATE_WRAPV] = v;
    return result;
}

HRESULT FakeDevice::SetShadeMode(DWORD v) { return RecordState(35, "SetShadeMode", D3DRENDERSTATE_SHADEMODE, v); }

HRESULT FakeDevice::SetTextureFilter(DWORD v)
{
    Record(36, "SetTextureFilter", {v});
    // Magnification gets just one of two filters, chosen by the lowest bit, while minification
    // keeps the full value: 3 gives nearest and 3, 4 gives linear and 4.
    renderStates[D3DRENDERSTATE_TEXTUREMAG] = (v & 1) ? D3DFILTER_NEAREST : D3DFILTER_LINEAR;
    renderStates[D3DRENDERSTATE_TEXTUREMIN] = v;
    return result;
}

HRESULT FakeDevice::SetTextureMapBlend(DWORD v) { return RecordState(37, "SetTextureMapBlend", D3DRENDERSTATE_TEXTUREMAPBLEND, v); }
HRESULT FakeDevice::SetAlphaBlendEnable(DWORD v) { return RecordState(38, "SetAlphaBlendEnable", D3DRENDERSTATE_ALPHABLENDENABLE, v); }

HRESULT FakeDevice::SetStipple(DWORD v)
{
    Record(39, "SetStipple", {v});
    renderStates[D3DRENDERSTATE_STIPPLEDALPHA] = v;
    renderStates[D3DRENDERSTATE_STIPPLEENABLE] = v;
    return result;
}

HRESULT FakeDevice::SetSrcBlend(DWORD v) { return RecordState(40, "SetSrcBlend", D3DRENDERSTATE_SRCBLEND, v); }
HRESULT FakeDevice::SetDestBlend(DWORD v) { return RecordState(41, "SetDestBlend", D3DRENDERSTATE_DESTBLEND, v); }

HRESULT FakeDevice::SetRenderState(D3DRENDERSTATETYPE state, DWORD value)
{
    Record(42, "SetRenderState", {(uint32_t)state, value});
    renderStates[state] = value;
    return result;
}

HRESULT FakeDevice::SetLightState(D3DLIGHTSTATETYPE state, DWORD value)
{
    Record(43, "SetLightState", {(uint32_t)state, value});
    lightStates[state] = value;
    return result;
}

HRESULT FakeDevice::BeginScene()
{
    Record(44, "BeginScene", {});
    inScene = true;
    return result;
}

HRESULT FakeDevice::EndScene()
{
    Record(45, "EndScene", {});
    inScene = false;
    return result;
}

HRESULT FakeDevice::Present()
{
    Record(46, "Present", {});
    return result;
}

HRESULT FakeDevice::DrawPrimitive(D3DPRIMITIVETYPE type, D3DVERTEXTYPE vertexType, void *vertices,
                                  DWORD count, DWORD flags)
{
    // Copies count * 32 bytes whatever the vertex type, so the array must really hold count
    // vertices.
    Record(47, "DrawPrimitive", {(uint32_t)type, (uint32_t)vertexType, Word(vertices), count, flags},
           vertices, count * VertexSize);
    calls.back().texture = currentTexture;
    return result;
}

HRESULT FakeDevice::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, D3DVERTEXTYPE vertexType,
                                         void *vertices, DWORD count, WORD *indices,
                                         DWORD indexCount, DWORD flags)
{
    Record(48, "DrawIndexedPrimitive",
           {(uint32_t)type, (uint32_t)vertexType, Word(vertices), count, Word(indices), indexCount, flags},
           vertices, count * VertexSize);
    // The index list is copied into its own field, as data already holds the vertices. A quad of 4
    // vertices and 6 indices leaves 128 bytes in data and 6 entries in indices.
    if (indices) {
        calls.back().indices.assign(indices, indices + indexCount);
    }
    // Notes the texture bound at this moment, so a test can tell what each draw used even after
    // later SetTexture calls.
    calls.back().texture = currentTexture;
    return result;
}

// A memory DC stands in for the buffers, so GDI drawing on them works.
HRESULT FakeDevice::GetBackDC(HDC *dc)
{
    Record(49, "GetBackDC", {Word(dc)});
    // Made on first use and then shared with GetFrontDC, so both buffers are the same DC. The
    // release operations only record; the destructor deletes it.
    if (!memoryDC_) {
        memoryDC_ = CreateCompatibleDC(nullptr);
    }
    *dc = memoryDC_;
    return result;
}

HRESULT FakeDevice::ReleaseBackDC(HDC dc)
{
    Record(50, "ReleaseBackDC", {Word(dc)});
    return result;
}

HRESULT FakeDevice::GetFrontDC(HDC *dc)
{
    Record(51, "GetFrontDC", {Word(dc)});
    if (!memoryDC_) {
        memoryDC_ = CreateCompatibleDC(nullptr);
    }
    *dc = memoryDC_;
    return result;
}

HRESULT FakeDevice::ReleaseFrontDC(HDC dc)
{
    Record(52, "ReleaseFrontDC", {Word(dc)});
    return result;
}

HRESULT FakeDevice::GetPixelFormat(DDPIXELFORMAT *format)
{
    Record(53, "GetPixelFormat", {Word(format)});
    *format = pixelFormat;
    return result;
}

HRESULT FakeDevice::WaitForVerticalBlank(DWORD flags, HANDLE event)
{
    Record(54, "WaitForVerticalBlank", {flags, Word(event)});
    return result;
}

HRESULT FakeDevice::GetCaps(DDCAPS *driver, DDCAPS *emulation)
{
    Record(55, "GetCaps", {Word(driver), Word(emulation)});
    if (driver) {
        *driver = driverCaps;
    }
    if (emulation) {
        *emulation = emulationCaps;
    }
    return result;
}

IDirectDraw *FakeDevice::GetDirectDraw()
{
    Record(56, "GetDirectDraw", {});
    return directDraw;
}

IDirect3DDevice2 *FakeDevice::GetDirect3DDevice()
{
    Record(57, "GetDirect3DDevice", {});
    return nullptr;
}

int FakeDevice::ChangeDeviceResolution(int w, int h)
{
    Record(58, "ChangeDeviceResolution", {(uint32_t)w, (uint32_t)h});
    // A failed change keeps the old width and height, unlike CreateDevice, which stores the new
    // ones regardless.
    if (result != 0) {
        return 0;
    }
    width = w;
    height = h;
    return 1;
}
