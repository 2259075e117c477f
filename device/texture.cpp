// Direct3D textures made from DIBs (drawn in by GDI) or from raw pixels of
// any RGB format (converted channel by channel).
#include "devpick.h"
#include <string.h>


// Keeps a texture as a surface to fill and a surface to draw from, and converts pixels between RGB
// layouts. Load drops what the texture held, searches for a format, creates the surfaces and fills
// loadSurface through GDI or ConvertPixels; Refresh then carries the pixels to textureSurface, and
// the handle is read last. LoadPixels takes the same path after packing its arguments into a
// bitmap header and a PixelSource. Both pointers may name one surface, in which case each holds
// its own reference.
Texture3D *NewTexture(D3DDevice *device)
{
    D3DTexture *texture = NewObject<D3DTexture>();
    if (texture) {
        texture->device = device;
    }
    return texture;
}

// The surfaces are released whatever the flag says; bit 0 decides only whether the object's own
// memory is freed too.
void D3DTexture::Destroy(uint32_t deleteFlag)
{
    Release();
    if (deleteFlag & 1) {
        FreeObject(this);
    }
}

void D3DTexture::Release()
{
    if (loadSurface) {
        if (ImmediateRelease) {
            loadSurface->Release();
        } else {
            // The reference passes to DeferRelease, which is why the pointer can be cleared below
            // without a Release here.
            DeferRelease(loadSurface);
        }
    }
    if (textureSurface) {
        textureSurface->Release();
    }
    if (palette) {
        palette->Release();
    }
    // Cleared pointers make a second Release harmless and let Refresh, SetColorKey and IsLost see
    // that nothing is loaded.
    loadSurface = nullptr;
    textureSurface = nullptr;
    palette = nullptr;
    handle = 0;
}

int D3DTexture::Refresh()
{
    if (!loadSurface || !textureSurface) {
        return 0;
    }
    // With one shared surface the pixels are already where the device reads them.
    if (loadSurface == textureSurface) {
        return 1;
    }
    // A surface in video memory can lose its memory, for example on a mode switch. Restore brings
    // back the memory but not the pixels, so the Load below must follow it.
    if (textureSurface->Restore() != DD_OK) {
        return 0;
    }
    IDirect3DTexture2 *from = nullptr, *to = nullptr;
    HRESULT result = loadSurface->QueryInterface(IID_IDirect3DTexture2, (void **)&from);
    if (result == DD_OK) {
        result = textureSurface->QueryInterface(IID_IDirect3DTexture2, (void **)&to);
    }
    if (result == DD_OK) {
        result = to->Load(from);
    }
    // The first query may have succeeded when the second failed, so each interface is released on
    // its own test.
    if (from) {
        from->Release();
    }
    if (to) {
        to->Release();
    }
    return result == DD_OK;
}

// With no texture loaded this returns 0, which is DD_OK.
HRESULT D3DTexture::SetColorKey(DDCOLORKEY *key)
{
    return textureSurface ? textureSurface->SetColorKey(DDCKEY_SRCBLT, key) : 0;
}

HRESULT D3DTexture::IsLost()
{
    return textureSurface ? textureSurface->IsLost() : 0;
}

HRESULT D3DTexture::LoadPixels(int width, int height, const void *pixels,
                               const DDPIXELFORMAT *format)
{
    // Load reads this flag to choose the alpha search, to skip the palette and to treat its source
    // as a PixelSource, so it has to be set before the call.
    alphaFormat = 1;
    BITMAPINFOHEADER header;
    memset(&header, 0, sizeof header);
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = height;
    // Two numbers share the field: alpha bits in the high byte, pixel bits in the low one. A 1555
    // format gives 1 * 256 + 16 = 272, which Load splits into 272 & 0xFF = 16 and 272 >> 8 = 1.
    header.biBitCount = (WORD)(GetBitCount(format->dwRGBAlphaBitMask) * 256 + format->dwRGBBitCount);
    PixelSource source = {width, height, pixels, format};
    return Load(&header, &source);
}

HRESULT D3DTexture::Load(const BITMAPINFOHEADER *header, const void *source)
{
    Release();

    FormatSearch search;
    if (alphaFormat) {
        StartFormatSearch(&search, 1, header->biBitCount & 0xFF, header->biBitCount >> 8);
    } else {
        // A 24-bit DIB looks for a 16-bit texture and a 1-bit DIB for an 8-bit one; depths such as
        // 4, 8 and 16 are searched for as they are.
        int bits = header->biBitCount == 24 ? 16 : header->biBitCount < 4 ? 8 : header->biBitCount;
        StartFormatSearch(&search, 0, bits, 0);
    }
    SearchTextureFormats(device->context.device3D, &search);

    DDSURFACEDESC desc;
    memset(&desc, 0, sizeof desc);
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT;
    desc.dwWidth = header->biWidth;
    desc.dwHeight = header->biHeight;
    desc.ddpfPixelFormat = search.format;
    // A nonzero colour model in the hardware description selects a video memory texture, filled
    // through a second surface in system memory. Otherwise one system memory surface serves as
    // both.
    bool separate = device->GetHardwareDesc()->dcmColorModel != 0;
    desc.ddsCaps.dwCaps = separate ? DDSCAPS_TEXTURE | DDSCAPS_VIDEOMEMORY | DDSCAPS_ALLOCONLOAD
                                   : DDSCAPS_TEXTURE | DDSCAPS_SYSTEMMEMORY;
    HRESULT result = SharedDirectDraw->CreateSurface(&desc, &textureSurface, nullptr);
    if (result != DD_OK) {
        Release();
        return result;
    }
    if (separate) {
        desc.ddsCaps.dwCaps = DDSCAPS_TEXTURE | DDSCAPS_SYSTEMMEMORY;
        if (SharedDirectDraw->CreateSurface(&desc, &loadSurface, nullptr) != DD_OK) {
            Release();
            return 1;
        }
    } else {
        loadSurface = textureSurface;
        // Release gives up one reference for each pointer, so the shared surface needs a second
        // one.
        loadSurface->AddRef();
    }

    if (search.format.dwRGBBitCount <= 8 && !alphaFormat) {
        // IDirectDraw2 begins with IDirectDraw's methods.
        palette = DDPaletteFromBitmap((IDirectDraw *)SharedDirectDraw, header);
        if (palette) {
            // Both surfaces get the same palette, so that an index means the same colour on either
            // side of the copy.
            textureSurface->SetPalette(palette);
            loadSurface->SetPalette(palette);
            hasPalette = 1;
        }
    }

    bool filled = alphaFormat ? FillByConversion((const PixelSource *)source)
                              : FillByGdi(header, source);
    if (!filled) {
        Release();
        return D3DERR_TEXTURE_LOAD_FAILED;
    }

    IDirect3DTexture2 *texture = nullptr;
    result = textureSurface->QueryInterface(IID_IDirect3DTexture2, (void **)&texture);
    if (result == DD_OK) {
        result = texture->GetHandle(device->context.device3D, &handle);
        // Only the queried interface is given up here; textureSurface keeps the texture alive.
        texture->Release();
    }
    return result;
}

bool D3DTexture::FillByGdi(const BITMAPINFOHEADER *header, const void *bits)
{
    HDC dc;
    if (loadSurface->GetDC(&dc) != DD_OK) {
        return false;
    }
    StretchDIBits(dc, 0, 0, header->biWidth, header->biHeight, 0, 0, header->biWidth,
                  header->biHeight, bits, (const BITMAPINFO *)header, DIB_RGB_COLORS, SRCCOPY);
    // The DC has to be returned before Refresh, because DirectDraw keeps the surface locked while
    // it is out.
    loadSurface->ReleaseDC(dc);
    return Refresh() != 0;
}

bool D3DTexture::FillByConversion(const PixelSource *source)
{
    DDSURFACEDESC desc;
    memset(&desc, 0, sizeof desc);
    desc.dwSize = sizeof desc;
    if (loadSurface->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_WRITEONLY | DDLOCK_NOSYSLOCK,
                          nullptr) != DD_OK) {
        return false;
    }
    // Layout and pitch come from the locked surface itself, so rows land correctly even where the
    // pitch is wider than the pixels.
    ConvertPixels(source, desc.lpSurface, desc.lPitch, &desc.ddpfPixelFormat);
    loadSurface->Unlock(nullptr);
    return Refresh() != 0;
}

// --- Pixel conversion ----------------------------------------------------------------

static uint32_t RotateLeft(uint32_t value, int count)
{
    // A count of 0 is handled apart because shifting a 32-bit value by 32 is undefined.
    return count ? (value << count) | (value >> (32 - count)) : value;
}

// The topmost `count` set bits of mask.
static uint32_t TopBits(uint32_t mask, int count)
{
    uint32_t kept = 0;
    for (int bit = 31; bit >= 0 && count > 0; bit--) {
        if (mask & (1u << bit)) {
            kept |= 1u << bit;
            count--;
        }
    }
    return kept;
}

struct ChannelMove {
    uint32_t kept;    // source bits that survive
    int rotation;     // left rotation that lands them in the destination field
};

// Keeps the channel's top bits when the destination is narrower, then takes the first left
// rotation that puts them wholly inside its mask. From 0x7C00 to 0x0F00, four bits are wanted,
// 0x7800 is kept and rotation 29 lands it on 0x0F00. A channel missing on either side keeps no
// bits or finds no place.
static ChannelMove PlanChannel(uint32_t from, uint32_t to)
{
    ChannelMove move;
    int wanted = GetBitCount(to);
    move.kept = wanted < GetBitCount(from) ? TopBits(from, wanted) : from;
    move.rotation = 0;
    for (int r = 0; r < 32; r++) {
        uint32_t moved = RotateLeft(move.kept, r);
        if (moved && !(moved & ~to)) {
            move.rotation = r;
            break;
        }
    }
    return move;
}

void ConvertPixels(const PixelSource *source, void *destination, long pitch,
                   const DDPIXELFORMAT *to)
{
    const DDPIXELFORMAT *from = source->format;
    ChannelMove moves[4] = {
        PlanChannel(from->dwRBitMask, to->dwRBitMask),
        PlanChannel(from->dwGBitMask, to->dwGBitMask),
        PlanChannel(from->dwBBitMask, to->dwBBitMask),
        PlanChannel(from->dwRGBAlphaBitMask, to->dwRGBAlphaBitMask),
    };
    int fromBytes = from->dwRGBBitCount / 8;
    int toBytes = to->dwRGBBitCount / 8;
    const uint8_t *in = (const uint8_t *)source->pixels;
    uint8_t *out = (uint8_t *)destination;

    bool straight = toBytes == 2;
    uint32_t allKept = 0;
    for (const ChannelMove &move : moves) {
        straight = straight && move.rotation == 0;
        allKept |= move.kept;
    }
    // A plain copy is right only if all 16 bits survive in place. 565 to 565 qualifies; 555 to 555
    // keeps just 0x7FFF, so it goes through the loop, which clears the unused bit.
    if (straight && allKept == 0xFFFF) {
        for (int y = 0; y < source->height; y++) {
            // Source rows are packed with no padding, while destination rows lie pitch bytes
            // apart.
            memcpy(out + y * pitch, in + y * source->width * 2, source->width * 2);
        }
        return;
    }

    // Destination alpha bits a narrow source alpha does not reach.
    uint32_t alphaFill = to->dwRGBAlphaBitMask & ~RotateLeft(moves[3].kept, moves[3].rotation);
    for (int y = 0; y < source->height; y++) {
        const uint8_t *pixelIn = in + y * source->width * fromBytes;
        uint8_t *pixelOut = out + y * pitch;
        for (int x = 0; x < source->width; x++, pixelIn += fromBytes) {
            uint32_t pixel = 0;
            // Copying into a zeroed word reads pixels of one to four bytes alike, without needing
            // alignment.
            memcpy(&pixel, pixelIn, fromBytes);
            uint32_t result = 0;
            for (const ChannelMove &move : moves) {
                result |= RotateLeft(pixel & move.kept, move.rotation);
            }
            if (toBytes == 2) {
                // From 1555 to 4444, alpha 0x8000 stays in place and alphaFill is 0x7000, so an
                // opaque pixel gets 0xF000 and a clear one gets 0.
                if (pixel & moves[3].kept) {
                    result |= alphaFill;
                }
                memcpy(pixelOut, &result, 2);
                pixelOut += 2;
            } else {
                memcpy(pixelOut, &result, toBytes);
                pixelOut += toBytes;
            }
        }
    }
}
