// The older class interface of the device library on top of the shipped
// Device3D.  A real device also gives its Direct3D interfaces: the
// viewport that holds the lights, and Direct3D itself, which makes lights
// and materials; a device without them (the tests' recording one) leaves
// those null and every object keeps its settings alone.
//
// Textures keep their DIB's texels and are drawn as 1555 textures made on
// the CPU through their palette, the entries of the colour-key range with
// alpha 0 and keyed out.
#include "older_device.h"
#include "standin.h"
#include "tesskern/matrix.h"
#include "tesskern/memory.h"
#include <new>
#include <string.h>

using namespace older;

// Direct3D of the device made last; lights and materials come from it.
static IDirect3D2 *Direct3D;

// Takes the pointer by reference and clears it, so releasing twice does nothing the second time.
template <class T> static void ReleaseInterface(T *&object)
{
    if (object) {
        object->Release();
        object = nullptr;
    }
}

// --- Matrices -------------------------------------------------------------------------------------
OLDER_DEVICE_API const D3DMATRIX *TESSEL_API GetModelMatrix(void)
{
    return IdentityMatrix();
}

OLDER_DEVICE_API D3DMATRIX *TESSEL_API MakeProjectionMatrix(D3DMATRIX *out, float nearPlane, float farPlane,
                                                            float angle)
{
    *out = ProjectionMatrix(nearPlane, farPlane, angle);
    return out;
}

OLDER_DEVICE_API D3DMATRIX *TESSEL_API MakeScaleMatrix(D3DMATRIX *out, float x, float y, float z)
{
    *out = ScaleMatrix(x, y, z);
    return out;
}

// --- The device -------------------------------------------------------------------------------------
OLDER_DEVICE_API HWND TESSEL_API GetDeviceWindow(void)
{
    Device3D *device = WrappedDevice();
    // Stays null when no device is wrapped.
    HWND window = nullptr;
    if (device) {
        device->CreateDeviceWindow(&window);
    }
    return window;
}

OLDER_DEVICE_API void *TESSEL_API GetDeviceValue(void)
{
    return WrappedDevice();
}

OLDER_DEVICE_API int32_t TESSEL_API ConstructDevice(D3DDevice *block, HWND window, void *value)
{
    // Cleared before anything can fail, so a block from a failed construction has null pointers
    // wherever nothing was obtained.
    memset(block, 0, sizeof *block);
    Device3D *device = (Device3D *)value;
    if (!device) {
        return 0;
    }
    // Stored before the device is created: even if CreateDevice refuses, DestroyDevice finds the
    // device and the window in the block and disposes of them.
    block->device = device;
    block->window = window;
    device->SetWindow(window);
    device->ChooseDriver(0, 0);
    if (!device->CreateDevice(0, 640, 480)) {
        return 0;
    }
    if (IDirect3DDevice2 *direct = device->GetDirect3DDevice()) {
        direct->GetCurrentViewport((IDirect3DViewport2 **)&block->viewport);
        // The pointer is about to be overwritten, so the reference to the previous device's
        // Direct3D has to be given back first.
        ReleaseInterface(Direct3D);
        direct->GetDirect3D(&Direct3D);
    }
    return 1;
}

OLDER_DEVICE_API void TESSEL_API DestroyDevice(D3DDevice *block)
{
    // The interfaces obtained from the device are let go before the device itself. Direct3D is
    // shared, so lights and materials constructed after this get no object until another device is
    // made.
    ReleaseInterface(block->viewport);
    ReleaseInterface(Direct3D);
    if (Device3D *device = block->device) {
        device->ReleaseDevice();
        // The window may already have been closed by the user or the program, hence the check
        // before destroying it.
        if (block->window && IsWindow(block->window)) {
            DestroyWindow(block->window);
        }
        device->Destroy();
    }
    // A second call then finds no device and destroys nothing again.
    block->device = nullptr;
}

OLDER_DEVICE_API HRESULT TESSEL_API PrepareFrame(D3DDevice *device, int32_t, int32_t)
{
    return device->device->ClearTarget(nullptr, 0);
}

OLDER_DEVICE_API HRESULT TESSEL_API BeginDeviceScene(D3DDevice *device)
{
    return device->device->BeginScene();
}

OLDER_DEVICE_API HRESULT TESSEL_API EndDeviceScene(D3DDevice *device)
{
    return device->device->EndScene();
}

// --- Lights -------------------------------------------------------------------------------------------
OLDER_DEVICE_API void TESSEL_API ConstructLight(D3DLight *light)
{
    memset(light, 0, sizeof *light);
    light->settings.dwSize = sizeof light->settings;
    // Without Direct3D the object stays null; the settings can still be filled in, and CommitLight
    // then reports 0, which is success.
    if (Direct3D) {
        Direct3D->CreateLight(&light->object, nullptr);
    }
}

OLDER_DEVICE_API void TESSEL_API DestroyLight(D3DLight *light)
{
    ReleaseInterface(light->object);
}

OLDER_DEVICE_API HRESULT TESSEL_API CommitLight(D3DLight *light)
{
    // Size and flags are written again on each commit, so whatever the caller put there is
    // replaced and a committed light is switched on.
    light->settings.dwSize = sizeof light->settings;
    light->settings.dwFlags = D3DLIGHT_ACTIVE;
    return light->object ? light->object->SetLight((D3DLIGHT *)&light->settings) : 0;
}

// --- Materials ------------------------------------------------------------------------------------------
OLDER_DEVICE_API void TESSEL_API ConstructMaterial(D3DMaterial *material, D3DDevice *device)
{
    memset(material, 0, sizeof *material);
    material->values.dwSize = sizeof material->values;
    // The block was just zeroed, which would leave these colours fully transparent.
    material->values.diffuse.a = material->values.ambient.a = 1.0f;
    IDirect3DDevice2 *direct = device->device->GetDirect3DDevice();
    // A material needs both Direct3D, to create it, and the device, to give it a handle. If either
    // is missing, object stays null and handle 0.
    if (Direct3D && direct && Direct3D->CreateMaterial(&material->object, nullptr) == D3D_OK) {
        material->object->SetMaterial(&material->values);
        // The handle is what the device's light state and the viewport's background refer to; it
        // is valid for this device.
        material->object->GetHandle(direct, &material->handle);
    }
}

OLDER_DEVICE_API void TESSEL_API DestroyMaterial(D3DMaterial *material)
{
    ReleaseInterface(material->object);
}

OLDER_DEVICE_API HRESULT TESSEL_API SetViewportBackground(D3DMaterial *material, IDirect3DViewport2 *viewport)
{
    // A missing viewport is passed over as success, in line with a device that has no Direct3D
    // interfaces.
    return viewport ? viewport->SetBackground(material->handle) : 0;
}

OLDER_DEVICE_API void TESSEL_API SetMaterialTexture(D3DMaterial *material, D3DTexture *texture)
{
    material->texture = texture;
}

static Texture3D *ShownSurface(D3DTexture *texture);

// The texture first (the device binds a material of its own with it), then
// this material in its place.
OLDER_DEVICE_API HRESULT TESSEL_API ApplyMaterial(D3DMaterial *material, D3DDevice *device)
{
    // ShownSurface may reload the texels first, so a palette or key changed since the last use
    // takes effect here.
    device->device->SetTexture(material->texture ? ShownSurface(material->texture) : nullptr);
    if (material->object) {
        // The values are sent again at each use, so changes made to them since construction reach
        // Direct3D without a separate commit.
        material->object->SetMaterial(&material->values);
    }
    return device->SetLightState(D3DLIGHTSTATE_MATERIAL, material->handle);
}

// --- Palettes ---------------------------------------------------------------------------------------------
HRESULT STDMETHODCALLTYPE D3DPalette::QueryInterface(REFIID, void **object)
{
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE D3DPalette::AddRef()
{
    return ++references;
}

ULONG STDMETHODCALLTYPE D3DPalette::Release()
{
    // The count is kept in a local because the member no longer exists once the object has been
    // freed.
    LONG left = --references;
    if (left == 0) {
        // The palette was built by placement new in memory from Malloc, so it is destroyed by hand
        // and given back to Free; delete would not match.
        this->~D3DPalette();
        Free(this);
    }
    return left;
}

OLDER_DEVICE_API HRESULT TESSEL_API CreateDevicePalette(DWORD, const PALETTEENTRY *entries, D3DPalette **palette)
{
    void *memory = Malloc(sizeof(D3DPalette));
    if (!memory) {
        *palette = nullptr;
        return E_OUTOFMEMORY;
    }
    D3DPalette *made = new (memory) D3DPalette;
    // Copies the whole table, so the caller must supply as many entries as the palette holds, and
    // may discard them afterwards.
    memcpy(made->entries, entries, sizeof made->entries);
    // This first reference belongs to the caller; a texture using the palette adds its own.
    made->references = 1;
    *palette = made;
    return 0;
}

// --- Textures -------------------------------------------------------------------------------------------------
static uint16_t Pixel1555(uint8_t r, uint8_t g, uint8_t b)
{
    // Drops the low three bits of each channel and sets the alpha bit: 255, 128, 0 becomes 0x8000
    // + 0x7C00 + 0x0200 = 0xFE00.
    return (uint16_t)(0x8000 | (r >> 3) << 10 | (g >> 3) << 5 | b >> 3);
}

// The texels through the palette (or the DIB's own colours) into 1555, the
// key range transparent and black.
static bool LoadIndexed(D3DTexture *texture)
{
    int n = texture->width * texture->height;
    uint16_t *pixels = (uint16_t *)Malloc(2 * n + 2);
    if (!pixels) {
        return false;
    }
    // Colours are converted once for each of the 256 possible indices, so the loop over the texels
    // is only a lookup.
    uint16_t colour[256];
    for (int i = 0; i < 256; i++) {
        // The range is inclusive. Without a key both ends are -1, which no index can match.
        if (i >= texture->keyLow && i <= texture->keyHigh) {
            colour[i] = 0;
        } else if (texture->palette) {
            const PALETTEENTRY &e = texture->palette->entries[i];
            colour[i] = Pixel1555(e.peRed, e.peGreen, e.peBlue);
        } else {
            const RGBQUAD &q = texture->colours[i];
            colour[i] = Pixel1555(q.rgbRed, q.rgbGreen, q.rgbBlue);
        }
    }
    for (int i = 0; i < n; i++) {
        pixels[i] = colour[texture->texels[i]];
    }
    DDPIXELFORMAT format = {};
    format.dwSize = sizeof format;
    format.dwFlags = DDPF_RGB | DDPF_ALPHAPIXELS;
    format.dwRGBBitCount = 16;
    format.dwRBitMask = 0x7C00, format.dwGBitMask = 0x3E0, format.dwBBitMask = 0x1F;
    format.dwRGBAlphaBitMask = 0x8000;
    bool loaded = texture->surface->LoadPixels(texture->width, texture->height, pixels, &format) == 0;
    Free(pixels);
    if (loaded && texture->keyLow >= 0) {
        // Keyed entries are 0 while the others have the alpha bit set, so an opaque black texel,
        // 0x8000, is not keyed out.
        DDCOLORKEY key = {0, 0};
        texture->surface->SetColorKey(&key);
    }
    return loaded;
}

// 16-bit pages: the console's own 5-5-5 bit fields, no palette or key.
static bool LoadDirect(D3DTexture *texture, const BITMAPINFOHEADER *header, const void *pixels,
                       const RGBQUAD *colours)
{
    int w = texture->width, h = texture->height;
    uint16_t *rows = (uint16_t *)Malloc(2 * w * h + 2);
    if (!rows) {
        return false;
    }
    const uint16_t *source = (const uint16_t *)pixels;
    for (int y = 0; y < h; y++) {
        memcpy(rows + y * w, source + (h - 1 - y) * w, 2 * w);  // the DIB's rows are bottom-up
    }
    // With BI_BITFIELDS, three DWORD masks for red, green and blue stand where the colour table
    // would be. Otherwise a 16-bit DIB is 5-5-5.
    const DWORD *masks = (const DWORD *)colours;
    DDPIXELFORMAT format = {};
    format.dwSize = sizeof format;
    format.dwFlags = DDPF_RGB;
    format.dwRGBBitCount = 16;
    format.dwRBitMask = header->biCompression == BI_BITFIELDS ? masks[0] : 0x7C00;
    format.dwGBitMask = header->biCompression == BI_BITFIELDS ? masks[1] : 0x3E0;
    format.dwBBitMask = header->biCompression == BI_BITFIELDS ? masks[2] : 0x1F;
    bool loaded = texture->surface->LoadPixels(w, h, rows, &format) == 0;
    Free(rows);
    return loaded;
}

// The DIB's 4- or 8-bit texels, one byte each, rows top down.  Its rows are
// w x bits / 8 bytes, packed; at 4 bits the first texel is the high nibble.
static bool KeepTexels(D3DTexture *texture, const uint8_t *pixels)
{
    int w = texture->width, h = texture->height, bits = texture->bits;
    texture->texels = (uint8_t *)Malloc(w * h + 1);
    if (!texture->texels) {
        return false;
    }
    int stride = w * bits / 8;
    for (int y = 0; y < h; y++) {
        // Row 0 of the output comes from the last stored row; with h = 4, y = 0 reads row 3.
        const uint8_t *row = pixels + (h - 1 - y) * stride;
        uint8_t *out = texture->texels + y * w;
        for (int x = 0; x < w; x++) {
            // At 4 bits two texels share a byte: 0xA3 gives 10 for the even x and 3 for the odd
            // one.
            out[x] = bits == 8 ? row[x] : (uint8_t)(x & 1 ? row[x / 2] & 15 : row[x / 2] >> 4);
        }
    }
    return true;
}

// Builds the texture in the caller's block, which must come from Malloc because Delete passes it
// to Free. Nothing is returned: a failure shows as a null surface, which ApplyMaterial hands on as
// no texture.
OLDER_DEVICE_API void TESSEL_API ConstructTexture(D3DTexture *block, D3DDevice *device, const BITMAPINFOHEADER *header,
                                                  const void *pixels, const RGBQUAD *colours, const RECT *area)
{
    D3DTexture *texture = new (block) D3DTexture;
    // The fields are all given values before the first early return, so Delete can tell what a
    // partly built texture owns.
    texture->owner = device;
    texture->surface = nullptr;
    texture->width = area->right - area->left;
    texture->height = area->bottom - area->top;
    texture->bits = header->biBitCount;
    texture->texels = nullptr;
    texture->palette = nullptr;
    texture->keyLow = texture->keyHigh = -1;
    texture->stale = 0;
    // The area must not be empty or larger than the bitmap. A negative biHeight is legal in a DIB,
    // so its magnitude is compared.
    if (texture->width <= 0 || texture->height <= 0 || texture->width > header->biWidth ||
        texture->height > (header->biHeight < 0 ? -header->biHeight : header->biHeight)) {
        return;
    }
    bool indexed = texture->bits == 4 || texture->bits == 8;
    if (indexed) {
        memcpy(texture->colours, colours, sizeof texture->colours);
        if (!KeepTexels(texture, (const uint8_t *)pixels)) {
            return;
        }
    } else if (texture->bits != 16) {
        return;
    }
    texture->surface = device->device->CreateTexture();
    if (!texture->surface) {
        return;
    }
    if (!(indexed ? LoadIndexed(texture) : LoadDirect(texture, header, pixels, colours))) {
        // A surface that could not be loaded is not kept, so a non-null surface means that the
        // first load succeeded.
        texture->surface->Destroy(1);
        texture->surface = nullptr;
    }
}

void D3DTexture::Delete()
{
    if (surface) {
        surface->Destroy(1);
    }
    // Gives back the reference taken in SetTexturePalette; the palette lives on if others still
    // hold it.
    if (palette) {
        palette->Release();
    }
    Free(texels);
    this->~D3DTexture();
    Free(this);
}

HRESULT D3DTexture::SetColorKey(DDCOLORKEY *key)
{
    // The key is a range of palette indices, not of pixel colours, and a null key removes it by
    // setting both ends to -1.
    keyLow = key ? (int)key->dwColorSpaceLowValue : -1;
    keyHigh = key ? (int)key->dwColorSpaceHighValue : -1;
    // Only marks the pixels as outdated. 16-bit textures keep no texels, so there is nothing to
    // remake for them.
    stale = texels != nullptr;
    return 0;
}

// The texture holds on to its palette until it is given another.
OLDER_DEVICE_API void TESSEL_API SetTexturePalette(D3DTexture *texture, D3DPalette *palette)
{
    // The new reference is taken before the old one is dropped; if the same palette is set again,
    // its count cannot reach zero in between.
    if (palette) {
        palette->AddRef();
    }
    if (texture->palette) {
        texture->palette->Release();
    }
    texture->palette = palette;
    texture->stale = texture->texels != nullptr;
}

// The surface, made again first when the palette or key changed.
static Texture3D *ShownSurface(D3DTexture *texture)
{
    // Reloading waits until the texture is used, so setting a palette and then a key costs one
    // conversion, not two. The pixels go into the same surface object.
    if (texture->stale && texture->surface) {
        texture->stale = 0;
        LoadIndexed(texture);
    }
    return texture->surface;
}
