// Areas of emulated video memory made into device textures, through a
// translation table (16-bit formats) or through a device-independent bitmap.
#include "graphics.h"
#include <string.h>

// Turns a rectangle of emulated video memory into a device texture, in one of two forms. Both
// creators work out bit depth, size and start offset from the page word, copy the area row by row
// into StagingBuffer, and only then ask the device for a texture to load from it. One form
// translates texels to 16-bit pixels through a caller's table; the other builds a bitmap with a
// palette, or with 24-bit colour. Each conversion fills the shared buffer from its start, so its
// pixels last only until the next one. Both answer null on failure.
uint8_t StagingBuffer[STAGING_SIZE];

enum { VRAM_BYTES = 0x100000, VRAM_PITCH = 2048 };

// Video memory wraps round at its end, as the console's did, so an area at
// the bottom right corner never reads past the buffer.
static void ReadVram(void *to, uint32_t offset, uint32_t count)
{
    const uint8_t *vram = (const uint8_t *)EmulatedVram;
    uint8_t *out = (uint8_t *)to;
    while (count > 0) {
        // Wraps again on each pass: 512 bytes from 0xFFF00 become 256 up to the end, then 256 from
        // offset 0.
        offset %= VRAM_BYTES;
        uint32_t run = count < VRAM_BYTES - offset ? count : VRAM_BYTES - offset;
        memcpy(out, vram + offset, run);
        out += run;
        offset += run;
        count -= run;
    }
}

// What a texture-page word and a texel rectangle select.
struct PageArea {
    int bits;          // 4, 8 or 16 per texel
    int width, height;
    uint32_t start;    // byte offset of the first texel
};

static bool LocateArea(uint32_t page, const TexelRect *area, PageArea *out)
{
    // Modes 2 and 3 both count as 16 bits.
    int mode = (page >> 7) & 3;
    out->bits = mode == 0 ? 4 : mode == 1 ? 8 : 16;
    out->width = area->right - area->left;
    out->height = area->bottom - area->top;
    // The cache asks for at most a page of 256 x 256 texels.
    if (out->width <= 0 || out->height <= 0 || out->width > 256 || out->height > 256) {
        return false;
    }
    // Page 0x95 with left 16 and top 8 is 8-bit: row 256 + 8 = 264, column 5 * 128 + 16 = 656, so
    // start is 264 * 2048 + 656 = 541328.
    uint32_t row = 256 * ((page >> 4) & 1) + area->top;
    uint32_t column = 128 * (page & 15) + out->bits * area->left / 8;
    out->start = row * VRAM_PITCH + column;
    return true;
}

static uint32_t RowOffset(const PageArea &a, int row) { return a.start + row * VRAM_PITCH; }

// The 256 entries of a colour table (read with 256 for both pixel modes).
static void ReadColourTable(uint32_t clutId, uint16_t *entries)
{
    // Bit 15 falls outside both masks, which leaves it free as the flag CreateDibTexture reads. Id
    // 0x42 gives x 32 and y 1, byte offset 2112.
    uint32_t x = 16 * (clutId & 63), y = (clutId >> 6) & 511;
    ReadVram(entries, y * VRAM_PITCH + 2 * x, 256 * 2);
}

static Texture3D *NewTexture()
{
    return GraphicsDevice ? GraphicsDevice->CreateTexture() : nullptr;
}

Texture3D *CreateTableTexture(uint32_t clutId, uint32_t page, const TexelRect *area,
                              const uint16_t *table)
{
    PageArea a;
    if (!LocateArea(page, area, &a)) {
        return nullptr;
    }
    DDPIXELFORMAT format = {};
    format.dwSize = sizeof format;
    format.dwFlags = DDPF_RGB | DDPF_ALPHAPIXELS;
    format.dwRGBBitCount = 16;
    // The table's address alone picks the pixel layout: 1-5-5-5 for TranslationB, 4-4-4-4 for any
    // other table.
    if (table == TranslationB) {
        format.dwRBitMask = 0x7C00, format.dwGBitMask = 0x3E0, format.dwBBitMask = 0x1F;
        format.dwRGBAlphaBitMask = 0x8000;
    } else {
        format.dwRBitMask = 0xF00, format.dwGBitMask = 0xF0, format.dwBBitMask = 0xF;
        format.dwRGBAlphaBitMask = 0xF000;
    }

    uint16_t palette[256];
    if (a.bits < 16) {
        ReadColourTable(clutId, palette);
        for (int i = 0; i < 256; i++) {
            // Raw colours index the table, so it needs an entry for every 16-bit value.
            palette[i] = table[palette[i]];
        }
    }
    uint16_t *out = (uint16_t *)StagingBuffer;
    // The widest row LocateArea lets through, 256 texels of 16 bits, fills this exactly.
    uint8_t row[512];
    for (int y = 0; y < a.height; y++) {
        // Rounded up to whole bytes: 5 texels of 4 bits take 3. The low nibble is the left texel.
        ReadVram(row, RowOffset(a, y), (a.width * a.bits + 7) / 8);
        for (int x = 0; x < a.width; x++) {
            if (a.bits == 4) {
                *out++ = palette[(row[x / 2] >> (x & 1 ? 4 : 0)) & 15];
            } else if (a.bits == 8) {
                *out++ = palette[row[x]];
            } else {
                *out++ = table[row[2 * x] | row[2 * x + 1] << 8];
            }
        }
    }

    Texture3D *texture = NewTexture();
    if (!texture) {
        return nullptr;
    }
    if (texture->LoadPixels(a.width, a.height, StagingBuffer, &format) != 0) {
        texture->Destroy(1);
        return nullptr;
    }
    if (TextureDepth < 16) {
        DDCOLORKEY key = {0, 0};
        texture->SetColorKey(&key);
    }
    return texture;
}

// The colours must directly follow the header, because Load is given only the header's address.
struct DibHeader {
    BITMAPINFOHEADER header;
    RGBQUAD colours[256];
};

static RGBQUAD DibColour(uint16_t colour, bool blackSemiTransparent)
{
    RGBQUAD quad = {};
    if (!(blackSemiTransparent && (colour & 0x8000))) {
        quad.rgbRed = GammaTable[(colour & 31) * 8];
        quad.rgbGreen = GammaTable[((colour >> 5) & 31) * 8];
        quad.rgbBlue = GammaTable[((colour >> 10) & 31) * 8];
    }
    return quad;
}

Texture3D *CreateDibTexture(uint32_t clutId, uint32_t page, const TexelRect *area)
{
    PageArea a;
    if (!LocateArea(page, area, &a)) {
        return nullptr;
    }
    // A shift, not a factor: with zoom 1, an 8-bit area of 256 x 256 becomes 128 x 128.
    int zoom = (page & 0x1000) && Zoom8BitTextures > 0 ? Zoom8BitTextures : 0;
    int width = a.width >> zoom, height = a.height >> zoom;
    // The shift can bring a small area down to nothing, as 1 >> 1 does.
    if (width <= 0 || height <= 0) {
        return nullptr;
    }
    int bits = a.bits == 16 ? 24 : a.bits;
    // Five 24-bit texels take 15 bytes, padded to 16.
    int stride = ((width * bits + 7) / 8 + 3) & ~3;  // rows of a DIB end on 4 bytes
    bool blackSemiTransparent = (clutId & 0x8000) != 0;

    DibHeader dib = {};
    BITMAPINFOHEADER &h = dib.header;
    h.biSize = sizeof h;
    h.biWidth = width;
    // A positive height declares the bottom row to be stored first, so the loop below must fill
    // the buffer from its last row.
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = (WORD)bits;
    h.biCompression = BI_RGB;
    h.biSizeImage = width * height * bits / 8;

    uint8_t row[512];
    for (int y = 0; y < height; y++) {
        uint8_t *out = StagingBuffer + (height - 1 - y) * stride;  // bottom-up
        if (a.bits == 4) {
            ReadVram(row, RowOffset(a, y), (width + 1) / 2);
            for (int x = 0; x < (width + 1) / 2; x++) {
                // A bitmap keeps the left texel in the high nibble, video memory in the low one:
                // 0x21 becomes 0x12.
                out[x] = (uint8_t)(row[x] << 4 | row[x] >> 4);
            }
        } else if (a.bits == 8) {
            // Zooming keeps the first texel of each step in both directions, without averaging.
            int step = 1 << zoom;
            ReadVram(row, RowOffset(a, y * step), a.width);
            for (int x = 0; x < width; x++) {
                out[x] = row[x * step];
            }
        } else {
            ReadVram(row, RowOffset(a, y), width * 2);
            for (int x = 0; x < width; x++) {
                uint16_t c = row[2 * x] | row[2 * x + 1] << 8;
                bool black = blackSemiTransparent && (c & 0x8000);
                // Bitmap bytes run blue, green, red, while the console colour has red in its
                // lowest bits.
                out[3 * x] = black ? 0 : (uint8_t)(((c >> 10) & 31) * 8);
                out[3 * x + 1] = black ? 0 : (uint8_t)(((c >> 5) & 31) * 8);
                out[3 * x + 2] = black ? 0 : (uint8_t)((c & 31) * 8);
            }
        }
    }

    int keyIndex = -1;
    if (a.bits < 16) {
        uint16_t entries[256];
        ReadColourTable(clutId, entries);
        // ReadColourTable always delivers 256 entries; for 4-bit texels those after the first 16
        // must not supply the key.
        int count = a.bits == 4 ? 16 : 256;
        for (int i = 0; i < count; i++) {
            dib.colours[i] = DibColour(entries[i], blackSemiTransparent);
            // Tests the raw entry, so 0x8000 turned black by DibColour does not become the key.
            if (keyIndex < 0 && entries[i] == 0) {
                keyIndex = i;
            }
        }
    }

    Texture3D *texture = NewTexture();
    if (!texture) {
        return nullptr;
    }
    if (texture->Load(&dib.header, StagingBuffer) != 0) {
        texture->Destroy(1);
        return nullptr;
    }
    if (keyIndex != -1 && TextureDepth < 16) {
        // Without a palette the texture holds colours, not indices, so the key becomes colour 0.
        if (!texture->HasPalette()) {
            keyIndex = 0;
        }
        DDCOLORKEY key = {(DWORD)keyIndex, (DWORD)keyIndex};
        texture->SetColorKey(&key);
    }
    return texture;
}
