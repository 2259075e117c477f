// Texture objects of the older back end: one texture per page, made when an
// image is loaded into the page, and one palette per colour table (CLUT),
// made on first use; both released when video memory is written over them.
#include "backend.h"
#include "batch.h"
#include "tesskern/memory.h"
#include <string.h>

PageTexture PageTextures[PAGE_TEXTURES];
ClutPalette ClutPalettes[CLUT_WORDS];
uint8_t TexturePixels[TEXTURE_PIXEL_BUFFER];
uint32_t CurrentPage = NO_PAGE, CurrentClut = NO_CLUT;

static int ColourMode(uint32_t page) { return (page >> 7) & 3; }

// --- Texel positions --------------------------------------------------------------------------
float PageTexel(int size, int u)
{
    // The tables hold texels 0 to 255; texel 256 (a sprite's right edge at
    // u + w = 256) is held at the last.
    int row = size == 256 ? 0 : size == 128 ? 1 : size == 64 ? 2 : size == 32 ? 3 : -1;
    if (row < 0) {
        return size > 0 ? (float)((u + 0.1) / size) : 0.0f;
    }
    return PageTexels[row][u < 0 ? 0 : u > 255 ? 255 : u];
}

float ModelTexelU(uint32_t page, int u) { return PageTexel(PageTextures[page & 31].width, u); }
float ModelTexelV(uint32_t page, int v) { return PageTexel(PageTextures[page & 31].height, v); }

// --- Page textures -----------------------------------------------------------------------------
void ReleasePageTexture(int page)
{
    PageTexture &entry = PageTextures[page & 31];
    if (entry.texture) {
        if (DrawMaterial && DrawMaterial->texture == entry.texture) {
            SetMaterialTexture(DrawMaterial, nullptr);
        }
        entry.texture->Delete();
        entry.texture = nullptr;
    }
}

older::D3DTexture *CreatePageTexture(uint32_t page, int w, int h)
{
    static const int BitsOfMode[4] = {4, 8, 16, 16};
    int bits = BitsOfMode[ColourMode(page)];
    int column = page & 15, row = (page >> 4) & 1;
    // The page holds 256 x 256 texels at most, and the video memory ends
    // 1024 pixels across.
    int texelsPerPixel = 16 / bits;
    int room = (VRAM_WIDTH - 64 * column) * texelsPerPixel;
    w = w > 256 ? 256 : w;
    w = w > room ? room : w;
    h = h > 256 ? 256 : h;
    if (w <= 0 || h <= 0 || !BackEndDevice) {
        return nullptr;
    }

    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colours[256];
    } dib = {};
    dib.header.biSize = sizeof dib.header;
    dib.header.biWidth = w;
    dib.header.biHeight = h;
    dib.header.biPlanes = 1;
    dib.header.biBitCount = (WORD)bits;
    dib.header.biCompression = bits == 16 ? BI_BITFIELDS : BI_RGB;
    dib.header.biSizeImage = w * h;
    if (bits == 16) {
        DWORD *masks = (DWORD *)dib.colours;
        masks[0] = 0x1F, masks[1] = 0x3E0, masks[2] = 0x7C00;
    } else {
        for (int i = 0; i < 256; i++) {
            dib.colours[i] = RGBQUAD{(BYTE)i, (BYTE)i, (BYTE)i, 0};
        }
    }

    // Bottom-up, rows packed; the console keeps a 4-bit page's first texel
    // in the low nibble, a DIB in the high one.
    int rowBytes = w * bits / 8;
    const uint8_t *source = (const uint8_t *)VramAt(64 * column, 256 * row);
    for (int y = 0; y < h; y++) {
        const uint8_t *from = source + y * VIDEO_MEMORY_PITCH;
        uint8_t *to = TexturePixels + (h - 1 - y) * rowBytes;
        for (int i = 0; i < rowBytes; i++) {
            to[i] = bits == 4 ? (uint8_t)(from[i] << 4 | from[i] >> 4) : from[i];
        }
    }

    older::D3DTexture *texture = (older::D3DTexture *)Malloc(sizeof(older::D3DTexture));
    if (!texture) {
        return nullptr;
    }
    RECT area = {0, 0, w, h};
    ConstructTexture(texture, BackEndDevice, &dib.header, TexturePixels, dib.colours, &area);
    ReleasePageTexture(page);
    PageTexture &entry = PageTextures[page & 31];
    if (!texture->surface) {
        // Nothing to draw with: the page draws untextured, as a whole page.
        texture->Delete();
        entry = {nullptr, 256, 256};
        return nullptr;
    }
    entry = {texture, (uint16_t)w, (uint16_t)h};
    return texture;
}

extern "C" int32_t TESSEL_API LoadTPage(const void *pixels, int32_t mode, int32_t rate, int32_t x, int32_t y,
                                        int32_t w, int32_t h)
{
    Rect16 rect = TexelRect(mode, x, y, w, h);
    PS_LoadImage(&rect, pixels);
    DrawSync(0);
    uint32_t page = (uint32_t)GetTPage(mode, rate, x, y) & 0xFFFF;
    CreatePageTexture(page, w, h);
    return (int32_t)page;
}

// --- Palettes -------------------------------------------------------------------------------------------
static const uint16_t *ClutColours(uint32_t clut)
{
    return VramAt((clut & 63) * 16, (clut >> 6) & 511);
}

void MakeClutPalette(uint32_t clut, int entries)
{
    const uint16_t *colours = ClutColours(clut);
    // A table reaching past the row's end takes what the row holds.
    int room = VRAM_WIDTH - (clut & 63) * 16;
    int n = entries < room ? entries : room;
    PALETTEENTRY palette[256] = {};
    int key = -1;
    for (int i = 0; i < n; i++) {
        uint16_t c = colours[i];
        palette[i] = PALETTEENTRY{(BYTE)((c & 0x1F) << 3), (BYTE)((c & 0x3E0) >> 2), (BYTE)((c & 0x7C00) >> 7), 0};
        if (key < 0 && c == 0) {
            key = i;
        }
    }
    older::D3DPalette *made = nullptr;
    if (CreateDevicePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, palette, &made) != 0 || !made) {
        return;
    }
    for (int k = 0; k < entries / 16 && clut + k < CLUT_WORDS; k++) {
        ReleaseClutPalette(clut + k, 16);  // what the words held before
        ClutPalettes[clut + k] = ClutPalette{made, key};
    }
}

void ReleaseClutPalette(uint32_t clut, int entries)
{
    older::D3DPalette *palette = clut < CLUT_WORDS ? ClutPalettes[clut].palette : nullptr;
    if (!palette) {
        return;
    }
    // Every word that holds it: the span of a 256-entry palette, or its one
    // word.  A texture drawn with it keeps it until it is given another.
    uint32_t first = clut >= 15 ? clut - 15 : 0, last = clut + 15 < CLUT_WORDS ? clut + 15 : CLUT_WORDS - 1;
    (void)entries;
    for (uint32_t word = first; word <= last; word++) {
        if (ClutPalettes[word].palette == palette) {
            ClutPalettes[word] = ClutPalette{nullptr, -1};
            if (word == CurrentClut) {
                CurrentClut = NO_CLUT;  // the next primitive selects it again
            }
        }
    }
    palette->Release();
}

static uint32_t ClutWord(int32_t x, int32_t y) { return (uint32_t)GetClut(x, y) & 0xFFFF; }

static void LoadColourTable(const void *colours, int32_t x, int32_t y, int entries)
{
    Rect16 rect = {(int16_t)x, (int16_t)y, (int16_t)entries, 1};
    CopyIntoVram(rect, colours, false);  // straight in, not through the command list
    uint32_t clut = ClutWord(x, y);
    for (int k = 0; k < entries / 16 && clut + k < CLUT_WORDS; k++) {
        ReleaseClutPalette(clut + k, entries);
    }
    MakeClutPalette(clut, entries);
}

extern "C" int32_t TESSEL_API LoadClut(const void *colours, int32_t x, int32_t y)
{
    LoadColourTable(colours, x, y, 256);
    return (int32_t)ClutWord(x, y);
}

extern "C" int32_t TESSEL_API LoadClut2(const void *colours, int32_t x, int32_t y)
{
    LoadColourTable(colours, x, y, 16);
    return (int32_t)ClutWord(x, y);
}

// --- Selection -------------------------------------------------------------------------------------------
void SelectTexture(uint32_t clut, uint32_t page)
{
    CurrentClut = clut;
    CurrentPage = page;
    clut &= CLUT_WORDS - 1;
    int mode = ColourMode(page);
    if (!ClutPalettes[clut].palette && mode < 2) {
        MakeClutPalette(clut, mode == 0 ? 16 : 256);
    }
    older::D3DTexture *texture = PageTextures[page & 31].texture;
    if (DrawMaterial) {
        SetMaterialTexture(DrawMaterial, texture);
    }
    if (!texture) {
        return;
    }
    const ClutPalette &entry = ClutPalettes[clut];
    SetTexturePalette(texture, mode < 2 ? entry.palette : nullptr);
    if (mode < 2 && entry.key >= 0) {
        DDCOLORKEY key = {(DWORD)entry.key, (DWORD)entry.key};
        texture->SetColorKey(&key);
    } else {
        texture->SetColorKey(nullptr);
    }
}

// --- Releases over written video memory ----------------------------------------------------------------
void ReleasePaletteCells(uint32_t firstCell, int cells)
{
    for (int k = 0; k < cells; k++) {
        ReleaseClutPalette(firstCell + k, 256);
    }
}

extern "C" int32_t TESSEL_API ReInitializeAllTextures(void)
{
    for (int page = 0; page < PAGE_TEXTURES; page++) {
        ReleasePageTexture(page);
    }
    for (uint32_t clut = 0; clut < CLUT_WORDS; clut++) {
        ReleaseClutPalette(clut, 256);
    }
    CurrentPage = NO_PAGE;
    CurrentClut = NO_CLUT;
    return 1;
}
