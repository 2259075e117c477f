// The options' pictures and texts: the text images rendered from the glyph
// sheet, the textures made of them, and the pieces a screen is drawn with.
#include "platform/options.h"
#include <stdio.h>
#include <string.h>
#include "console/graphics.h"
#include "base/archive.h"
#include "platform/config.h"
#include "tessel3d/setup.h"
#include "tesskern/array.h"
#include "tesskern/bitmap.h"
#include "tesskern/memory.h"
#include "tesskern/palette.h"

// Turns the options' text files into 8-bit images, drawn glyph by glyph from a font picture, and
// draws the screens as textured quads cut from those images and two pictures. LoadOptionData comes
// first and fills the static images, widths and key-name places. CreateOptionTextures then takes
// the device and uploads flipped copies of them, along with the pictures under a gamma-adjusted
// palette. The draw calls look up the stored places, go through DrawPiece and PlacePoint, and end
// in one triangle fan each. The prepared headers and pixels stay in static memory, so lost
// textures can be made again without reading the files.
const uint8_t OptionGlyphWidths[GLYPH_COUNT] = {
    2, 4, 8, 6, 10, 8, 2, 4, 4, 6, 6, 2, 4, 2, 4, 6, 4, 6, 6, 6, 6, 6, 6, 6, 6, 2, 2, 4, 6, 4, 6, 6,
    6, 6, 6, 5, 5, 7, 6, 2, 6, 7, 5, 8, 7, 7, 6, 8, 6, 6, 6, 6, 7, 8, 6, 6, 7, 3, 4, 3, 6, 8, 5, 5,
    5, 5, 5, 4, 5, 5, 2, 3, 6, 2, 8, 5, 6, 5, 5, 4, 6, 4, 5, 6, 6, 6, 6, 6, 4, 2, 4, 7, 7, 2, 6, 6,
    6, 6, 2, 7, 4, 10, 6, 6, 10, 4, 10, 4, 4, 6, 5, 5, 3, 6, 7, 2, 4, 3, 6, 6, 8, 10, 10, 6, 6, 6, 6, 6,
    6, 10, 7, 5, 5, 6, 6, 3, 3, 4, 4, 8, 7, 8, 8, 8, 8, 8, 6, 7, 6, 6, 6, 6, 6, 7, 6, 6, 6, 6, 5, 6,
    8, 5, 5, 5, 6, 6, 3, 3, 4, 4, 7, 5, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6};

TextImage TextImages[6];
int16_t ConfigWidths[CONFIG_LINES], ActionWidths[ACTION_NAMES];
KeyName KeyNames[KEY_NAMES + 1];

enum { SPACE_ADVANCE = 4, LINE_CHARACTERS = 31, UNKNOWN_GLYPH_CODE = 165 };

// The sheet has 31 glyphs to a row, and the subtractions make each row start at a round code: 33
// gives 0, 65 gives 31, 97 gives 62, 161 gives 93, 193 gives 124, 225 gives 155, and 255 gives the
// last glyph, 185. Codes below 33 come out negative, so callers sort those out themselves.
int GlyphIndex(uint8_t c)
{
    // These codes have no glyph of their own and show the one of code 165, which is glyph 97. The
    // swap must come before the range tests, which then treat the new code like any other.
    if (c == 64 || c == 128 || c == 138 || c == 154 || c == 192 || c == 224) c = UNKNOWN_GLYPH_CODE;
    if (c >= 225) return c - 70;
    if (c >= 193) return c - 69;
    if (c >= 161) return c - 68;
    if (c >= 97) return c - 35;
    if (c >= 65) return c - 34;
    return c - 33;
}

// --- The glyph sheet ---------------------------------------------------------------------------

// A bitmap file in memory: its info header, colours and pixel rows.
struct Picture {
    // The one block that holds the whole file; `header` and `pixels` point into it, so it has to
    // stay allocated as long as they are used. Null means there is no picture, and the other two
    // are then null as well.
    uint8_t *file;
    BITMAPINFOHEADER *header;
    uint8_t *pixels;
};
static Picture FontSheet, BackgroundPicture, FramePicture;

static Picture LoadPicture(const char *name)
{
    char path[MAX_PATH];
    snprintf(path, sizeof path, "%s%s", LanguageFolder, name);
    Picture picture = {};
    picture.file = (uint8_t *)LoadBitmapFile(path, 0);
    if (picture.file) {
        const BITMAPFILEHEADER *fileHeader = (const BITMAPFILEHEADER *)picture.file;
        picture.header = (BITMAPINFOHEADER *)(picture.file + sizeof(BITMAPFILEHEADER));
        // The pixel offset is taken from the file header because the palette between the header
        // and the pixels can vary in length.
        picture.pixels = picture.file + fileHeader->bfOffBits;
        if (picture.header->biBitCount != 8) {
            picture = {};   // only 8-bit pictures are used
        }
    }
    return picture;
}

// Takes y from the top, whichever way the rows are stored, and needs a loaded sheet. Points
// outside the sheet read as colour 0, so a sheet that is too small gives blank glyph parts instead
// of a read past its end.
static int SheetPixel(int x, int y)
{
    const BITMAPINFOHEADER *h = FontSheet.header;
    int width = h->biWidth, height = h->biHeight < 0 ? -h->biHeight : h->biHeight;
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    // DIB rows are padded to a multiple of four bytes: a width of 310 gives a stride of 312.
    int stride = (width + 3) & ~3;
    // A positive height means the bottom row is stored first, so in an 84-row sheet y = 0 is found
    // in row 83.
    int row = h->biHeight > 0 ? height - 1 - y : y;
    return FontSheet.pixels[row * stride + x];
}

// Has to advance exactly as RenderText does: 4 for a space, nothing for control codes, the table's
// width for a glyph. LoadOptionData picks a key name's row from this number before the name is
// drawn.
static int MeasureText(const char *text)
{
    int width = 0;
    for (const uint8_t *c = (const uint8_t *)text; *c; c++) {
        int g = *c == ' ' || *c < 32 ? -1 : GlyphIndex(*c);
        width += *c == ' ' ? SPACE_ADVANCE : g >= 0 && g < GLYPH_COUNT ? OptionGlyphWidths[g] : 0;
    }
    return width;
}

// Copies only each glyph's own width out of its 10-pixel cell and overwrites what was there,
// colour 0 included. Pixels past the right or bottom edge are dropped, yet the answered width
// still counts them. Without a font sheet nothing is drawn, but the width is the same. The row
// must not be negative.
int RenderText(TextImage *image, int x, int row, const char *text)
{
    int start = x;
    for (const uint8_t *c = (const uint8_t *)text; *c; c++) {
        if (*c < 32) continue;
        if (*c == ' ') {
            x += SPACE_ADVANCE;
            continue;
        }
        int g = GlyphIndex(*c);
        if (g < 0 || g >= GLYPH_COUNT) continue;
        int width = OptionGlyphWidths[g];
        if (FontSheet.file) {
            // Glyph 32, the letter B, lies in column 1 of row 1, so its cell starts at (10, 14).
            int sx = g % GLYPHS_PER_ROW * GLYPH_WIDTH, sy = g / GLYPHS_PER_ROW * GLYPH_HEIGHT;
            for (int dy = 0; dy < GLYPH_HEIGHT; dy++) {
                int y = row * TEXT_ROW_HEIGHT + dy;
                for (int dx = 0; dx < width && x + dx < TEXT_IMAGE_SIZE; dx++) {
                    if (y < TEXT_IMAGE_SIZE && x + dx >= 0) {
                        image->pixels[y * TEXT_IMAGE_SIZE + x + dx] = (uint8_t)SheetPixel(sx + dx, sy + dy);
                    }
                }
            }
        }
        x += width;
    }
    return x - start;
}

// The lines of a text file (at most 31 characters each); a missing file
// leaves them empty.
static void LoadLines(const char *name, char lines[][LINE_CHARACTERS + 1], int count)
{
    // Clearing first also covers the early return below, when no array could be created: the texts
    // are then empty strings, not leftovers of an earlier load.
    memset(lines, 0, (size_t)count * (LINE_CHARACTERS + 1));
    char path[MAX_PATH];
    snprintf(path, sizeof path, "%s%s", LanguageFolder, name);
    Array *array = CreateArray(ARRAY_STRING, count);
    if (!array) return;
    if (LoadArray(array, path, 0, count, 1, 3) > 0) {
        for (int i = 0; i < count; i++) ArrayToString(array, (uint32_t)i, lines[i], LINE_CHARACTERS + 1);
    }
    DeleteArray(array);
}

static bool OptionDataLoaded;

void ForgetOptionData() { OptionDataLoaded = false; }

void LoadOptionData()
{
    if (OptionDataLoaded) return;
    // Set before the files are read, so a failed read is not tried again until ForgetOptionData
    // clears the flag.
    OptionDataLoaded = true;
    // The font sheet has to be in place before the first RenderText below, or the texts would get
    // their widths but no pixels.
    FontSheet = LoadPicture("DATA/FONT.PIC");
    BackgroundPicture = LoadPicture("DATA/BACKGRND.PIC");
    FramePicture = LoadPicture("DATA/FRAMEMOD.PIC");
    static char config[CONFIG_LINES][LINE_CHARACTERS + 1], actions[ACTION_NAMES][LINE_CHARACTERS + 1];
    static char joystick[JOYSTICK_NAMES][LINE_CHARACTERS + 1], keys[KEY_NAMES + 1][LINE_CHARACTERS + 1];
    LoadLines("DATA/CONFIG.TXT", config, CONFIG_LINES);
    LoadLines("DATA/ACTION.TXT", actions, ACTION_NAMES);
    LoadLines("DATA/JOYSTICK.TXT", joystick, JOYSTICK_NAMES);
    LoadLines("DATA/KEYBOARD.TXT", keys, KEY_NAMES + 1);
    // RenderText writes only where glyphs are, so after ForgetOptionData the old texts would show
    // through the gaps without this.
    memset(TextImages, 0, sizeof TextImages);
    for (int i = 0; i < CONFIG_LINES; i++) {
        ConfigWidths[i] = (int16_t)RenderText(&TextImages[TEX_CONFIG_1 + i / 18], 0, i % 18, config[i]);
    }
    for (int i = 0; i < ACTION_NAMES; i++) {
        ActionWidths[i] = (int16_t)RenderText(&TextImages[TEX_ACTIONS], 0, i, actions[i]);
    }
    for (int i = 0; i < JOYSTICK_NAMES; i++) {
        // Two columns of 18 names, the second starting at x = 128: name 20 stands at (128, row 2).
        // DrawJoystickName relies on the same split.
        RenderText(&TextImages[TEX_JOYSTICK], i < 18 ? 0 : 128, i % 18, joystick[i]);
    }
    // Key names packed left to right, a new row when a name would end past 253.
    int x = 0, row = 0;
    // Runs to KEY_NAMES inclusive, because the marker entry is one more than the real keys.
    for (int i = 0; i <= KEY_NAMES; i++) {
        int measured = MeasureText(keys[i]);
        // A name of width 20 at x = 240 would end at 260 and moves to the next row, while one
        // ending exactly at 253 stays.
        if (x + measured > KEY_ROW_LIMIT) {
            x = 0;
            row++;
        }
        KeyNames[i] = {(int16_t)x, (int16_t)row, (int16_t)RenderText(&TextImages[TEX_KEYS], x, row, keys[i])};
        x += measured;
    }
}

// --- Textures ------------------------------------------------------------------------------------

Device3D *OptionsDevice;
Texture3D *OptionTextures[OPTION_TEXTURES];
static Device3D *RuntimeDevice() { return (Device3D *)GetD3DDevice(); }
Device3D *(*OptionsDeviceSource)() = RuntimeDevice;

// An 8-bit DIB header with 256 colours, as the textures are loaded from.
struct ImageHeader {
    BITMAPINFOHEADER header;
    // Must follow the header directly: the texture is handed only the header's address, and a
    // DIB's palette is looked for right behind it.
    RGBQUAD colours[256];
};
static ImageHeader TextHeader, PictureHeaders[2];
// The text images with their bottom row first, matching the positive height in TextHeader. Kept
// after the upload so that ReplaceLostTextures can load from them again.
static uint8_t FlippedText[6][TEXT_IMAGE_SIZE * TEXT_IMAGE_SIZE];

static void KeyTransparent(Texture3D *texture)
{
    DDCOLORKEY key = {0, 0};
    texture->SetColorKey(&key);
}

// Answers null without a device or when creation fails. A picture that was not read still gets a
// texture, only with nothing loaded into it. The headers and flipped images must have been
// prepared before.
static Texture3D *MakeTexture(int which)
{
    if (!OptionsDevice) return nullptr;
    Texture3D *texture = OptionsDevice->CreateTexture();
    if (!texture) return nullptr;
    if (which < TEX_BACKGROUND) {
        texture->Load(&TextHeader.header, FlippedText[which]);
    } else {
        const Picture &picture = which == TEX_BACKGROUND ? BackgroundPicture : FramePicture;
        if (picture.file) texture->Load(&PictureHeaders[which - TEX_BACKGROUND].header, picture.pixels);
    }
    // Only the frame pieces and the key names get colour key 0.
    if (which == TEX_FRAME || which == TEX_KEYS) KeyTransparent(texture);
    return texture;
}

// The picture's header and colours, each colour byte through the gamma.
static void PrepareGammaHeader(const Picture &picture, ImageHeader *out)
{
    // Palette entries the picture does not supply stay black. For a missing picture the whole
    // header stays zero, which MakeTexture never loads.
    memset(out, 0, sizeof *out);
    if (!picture.file) return;
    // A count of 0 in an 8-bit DIB stands for the full 256 colours; larger counts are cut to the
    // size of the array.
    int colours = picture.header->biClrUsed ? (int)picture.header->biClrUsed : 256;
    colours = colours > 256 ? 256 : colours;
    out->header = *picture.header;
    // Only the basic header is copied, so its size is set to match, while the source palette is
    // found with the picture's own, possibly longer, header size.
    out->header.biSize = sizeof(BITMAPINFOHEADER);
    const RGBQUAD *source = (const RGBQUAD *)((const uint8_t *)picture.header + picture.header->biSize);
    // A setting of 64 gives 1.0 and 32 gives 0.5. The result goes to `out` and the picture keeps
    // its original colours, so repeated gamma changes do not add up.
    double gamma = GammaSetting / 64.0;
    for (int i = 0; i < colours; i++) {
        out->colours[i].rgbBlue = (BYTE)Gamma(source[i].rgbBlue, gamma);
        out->colours[i].rgbGreen = (BYTE)Gamma(source[i].rgbGreen, gamma);
        out->colours[i].rgbRed = (BYTE)Gamma(source[i].rgbRed, gamma);
    }
}

static void PrepareTextImages()
{
    memset(&TextHeader, 0, sizeof TextHeader);
    TextHeader.header.biSize = sizeof(BITMAPINFOHEADER);
    TextHeader.header.biWidth = TEXT_IMAGE_SIZE;
    TextHeader.header.biHeight = TEXT_IMAGE_SIZE;   // bottom-up
    TextHeader.header.biPlanes = 1;
    TextHeader.header.biBitCount = 8;
    TextHeader.header.biClrUsed = 256;
    if (FontSheet.file) {
        int colours = FontSheet.header->biClrUsed ? (int)FontSheet.header->biClrUsed : 256;
        // The text pixels are the sheet's palette numbers and need the sheet's colours. They are
        // copied without gamma, which is why RebuildPictureTextures can leave the text textures
        // alone.
        memcpy(TextHeader.colours, (const uint8_t *)FontSheet.header + FontSheet.header->biSize,
               sizeof(RGBQUAD) * (colours > 256 ? 256 : colours));
    }
    for (int i = 0; i < 6; i++) {
        for (int y = 0; y < TEXT_IMAGE_SIZE; y++) {
            // Row 0 goes to row 255 and row 255 to row 0.
            memcpy(&FlippedText[i][(TEXT_IMAGE_SIZE - 1 - y) * TEXT_IMAGE_SIZE],
                   &TextImages[i].pixels[y * TEXT_IMAGE_SIZE], TEXT_IMAGE_SIZE);
        }
    }
}

// Needs LoadOptionData to have run, since it copies the rendered images. It overwrites the texture
// pointers without releasing them, so DeleteOptionTextures belongs before a second call.
void CreateOptionTextures()
{
    OptionsDevice = OptionsDeviceSource();
    PrepareTextImages();
    PrepareGammaHeader(BackgroundPicture, &PictureHeaders[0]);
    PrepareGammaHeader(FramePicture, &PictureHeaders[1]);
    for (int i = 0; i < OPTION_TEXTURES; i++) OptionTextures[i] = MakeTexture(i);
}

static void DeleteTexture(int i)
{
    if (OptionTextures[i]) OptionTextures[i]->Destroy(1);
    // Clearing the pointer lets a second delete, or a delete after a failed creation, pass without
    // effect.
    OptionTextures[i] = nullptr;
}

void DeleteOptionTextures()
{
    for (int i = 0; i < OPTION_TEXTURES; i++) DeleteTexture(i);
}

void RebuildPictureTextures()
{
    // The palettes have to be redone before the loop, because MakeTexture loads from these
    // headers.
    PrepareGammaHeader(BackgroundPicture, &PictureHeaders[0]);
    PrepareGammaHeader(FramePicture, &PictureHeaders[1]);
    for (int i = TEX_BACKGROUND; i <= TEX_FRAME; i++) {
        DeleteTexture(i);
        OptionTextures[i] = MakeTexture(i);
    }
}

void ReplaceLostTextures()
{
    for (int i = 0; i < OPTION_TEXTURES; i++) {
        if (OptionTextures[i] && OptionTextures[i]->IsLost()) {
            DeleteTexture(i);
            // Uses the palette prepared last, so a gamma setting changed since then does not show
            // here.
            OptionTextures[i] = MakeTexture(i);
        }
    }
}

// --- Placing and drawing -------------------------------------------------------------------------

static const int OffsetX[RESOLUTIONS] = {-160, -64, 0, 80, 192};
static const int OffsetY[RESOLUTIONS] = {-120, -48, 0, 60, 144};
enum { LARGE_PICTURE = 8 };
static const float VertexDepth = 0.9f;

// Scales the layout by 2, or by 1 for a small picture, about the same centre. With resolution 4
// the point (160, 120) lands on (512, 384) either way: 192 + 320 across when large, 160 + 192 +
// 160 when small. An index out of range counts as resolution 0.
void PlacePoint(float x, float y, float *screenX, float *screenY)
{
    bool small = SmallScreenSetting || PictureSizeSetting < LARGE_PICTURE;
    float s = small ? 1.0f : 2.0f, c = small ? 160.0f : 0.0f, a = small ? 120.0f : 0.0f;
    int r = ResolutionSetting >= 0 && ResolutionSetting < RESOLUTIONS ? ResolutionSetting : 0;
    *screenX = c + (float)OffsetX[r] + s * x;
    *screenY = a + (float)OffsetY[r] + s * y;
}

// A quad of the layout, placed on the screen unless `raw`.
static void Quad(D3DTLVERTEX v[4], float x, float y, float w, float h, D3DCOLOR colour, float u0, float v0, float u1,
                 float v1, bool raw = false)
{
    // Corners run round the quad from the top left, the order a triangle fan needs.
    const float xs[4] = {x, x + w, x + w, x}, ys[4] = {y, y, y + h, y + h};
    const float us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
    for (int i = 0; i < 4; i++) {
        memset(&v[i], 0, sizeof v[i]);
        if (raw) {
            v[i].sx = xs[i];
            v[i].sy = ys[i];
        } else {
            PlacePoint(xs[i], ys[i], &v[i].sx, &v[i].sy);
        }
        v[i].sz = VertexDepth;
        // The vertices are already in screen coordinates, and a value of 1 means no perspective in
        // the texture mapping.
        v[i].rhw = 1.0f;
        v[i].color = colour;
        v[i].tu = us[i];
        v[i].tv = vs[i];
    }
}

// Uses whatever texture and blend state was set last, and needs a device; the callers test for one
// first.
static void Draw(D3DTLVERTEX v[4]) { OptionsDevice->DrawPrimitive(D3DPT_TRIANGLEFAN, D3DVT_TLVERTEX, v, 4, 0); }

static void Opaque()
{
    OptionsDevice->SetAlphaBlendEnable(0);
    OptionsDevice->SetSrcBlend(D3DBLEND_ONE);
    OptionsDevice->SetDestBlend(D3DBLEND_ZERO);
}

void DrawBackground()
{
    if (!OptionsDevice) return;
    D3DTLVERTEX v[4];
    // The console screen's corners, which the runtime's shift scales and moves.
    Quad(v, 0, 0, 320, 241, 0xFFFFFFFF, 1.0f / 512, 1.0f / 512, 0.998f, 0.877f, true);
    // Takes the place of PlacePoint, which the raw quad above skipped.
    ShiftVertices(v, 4);
    SetTextureFilterMode(1);
    Opaque();
    OptionsDevice->SetTexture(OptionTextures[TEX_BACKGROUND]);
    Draw(v);
    // Puts mode 0 back, so mode 1 covers the background quad alone.
    SetTextureFilterMode(0);
}

// Alpha 127 of 255, about half, over a dark blue: red 8, green 4, blue 55.
enum : D3DCOLOR { BOX_FILL = 0x7F080437 };

// Width and height should be at least 32, since the stretched edges take what two 16-pixel corners
// leave over.
void DrawBox(int x, int y, int w, int h)
{
    if (!OptionsDevice) return;
    D3DTLVERTEX v[4];
    // The fill stops 8 pixels inside the box, under the middle of the frame pieces. A box at x =
    // 20 with w = 100 has its frame from 20 to 120 and its fill from 28 to 112.
    Quad(v, (float)(x + 8), (float)(y + 8), (float)(w - 16), (float)(h - 16), BOX_FILL, 0, 0, 0, 0);
    OptionsDevice->SetTexture(nullptr);
    OptionsDevice->SetSrcBlend(D3DBLEND_SRCALPHA);
    OptionsDevice->SetDestBlend(D3DBLEND_INVSRCALPHA);
    const D3DDEVICEDESC *desc = OptionsDevice->GetDeviceDesc();
    DWORD shade = desc ? desc->dpcTriCaps.dwShadeCaps : 0;
    bool stippled = false;
    // Real blending is preferred, and a stipple pattern is used when the device offers only that
    // for flat alpha.
    if (shade & D3DPSHADECAPS_ALPHAFLATBLEND) {
        OptionsDevice->SetAlphaBlendEnable(1);
    } else if (shade & D3DPSHADECAPS_ALPHAFLATSTIPPLED) {
        OptionsDevice->SetStipple(1);
        stippled = true;
    }
    Draw(v);
    // Must be off before the frame pieces, which would be stippled too. Blending needs no such
    // step, as DrawPiece switches it off itself.
    if (stippled) OptionsDevice->SetStipple(0);
    // Corners, then the edges stretched between them.
    DrawPiece(TEX_FRAME, x, y, 16, 16, 64, 0, 16, 16, 0xFFFFFF);
    DrawPiece(TEX_FRAME, x + w - 16, y, 16, 16, 80, 0, 16, 16, 0xFFFFFF);
    DrawPiece(TEX_FRAME, x, y + h - 16, 16, 16, 96, 0, 16, 16, 0xFFFFFF);
    DrawPiece(TEX_FRAME, x + w - 16, y + h - 16, 16, 16, 112, 0, 16, 16, 0xFFFFFF);
    // Edges take 15 source texels, not 16: u runs from 0.1 to 15.1, so the stretched piece stays
    // inside its own tile.
    DrawPiece(TEX_FRAME, x + 16, y, w - 32, 16, 0, 0, 15, 16, 0xFFFFFF);
    DrawPiece(TEX_FRAME, x + 16, y + h - 16, w - 32, 16, 16, 0, 15, 16, 0xFFFFFF);
    DrawPiece(TEX_FRAME, x, y + 16, 16, h - 32, 32, 0, 16, 15, 0xFFFFFF);
    DrawPiece(TEX_FRAME, x + w - 16, y + 16, 16, h - 32, 48, 0, 16, 15, 0xFFFFFF);
}

void DrawPiece(int texture, int x, int y, int w, int h, int u, int v, int sourceW, int sourceH, uint32_t colour)
{
    if (!OptionsDevice) return;
    D3DTLVERTEX q[4];
    // Texels become texture coordinates for a 256-texel side, moved 0.1 off the texel border. A
    // piece at u = 64, 16 wide, spans 64.1 / 256 to 80.1 / 256.
    float u0 = (u + 0.1f) / 256, v0 = (v + 0.1f) / 256;
    float u1 = (u + 0.1f + sourceW) / 256, v1 = (v + 0.1f + sourceH) / 256;
    // Whatever alpha the caller's colour carries is replaced by full opacity.
    Quad(q, (float)x, (float)y, (float)w, (float)h, 0xFF000000u | (colour & 0xFFFFFF), u0, v0, u1, v1);
    OptionsDevice->SetTexture(OptionTextures[texture]);
    Opaque();
    Draw(q);
}

int DrawTextLine(int x, int y, int id, bool centred, uint32_t colour)
{
    int texture, row, width;
    if (id < 0) {
        // Id -1 is action 0 and id -5 is action 4.
        int action = -1 - id;
        if (action >= ACTION_NAMES) return 0;
        texture = TEX_ACTIONS;
        row = action;
        width = ActionWidths[action];
    } else {
        if (id >= CONFIG_LINES) return 0;
        texture = TEX_CONFIG_1 + id / 18;
        row = id % 18;
        width = ConfigWidths[id];
    }
    if (centred) x -= width / 2;
    // An empty text draws nothing. The width is answered even without a device, since only
    // DrawPiece depends on one.
    if (width > 0) DrawPiece(texture, x, y, width, TEXT_ROW_HEIGHT, 0, row * TEXT_ROW_HEIGHT, width, TEXT_ROW_HEIGHT, colour);
    return width;
}

void DrawSlider(int x, int y, int value)
{
    DrawPiece(TEX_FRAME, x, y, 134, 10, 0, 32, 134, 10, 0xFFFFFF);
    // Drawn after the bar it lies on. The value is not limited here: 0 to 125 keeps the 8-pixel
    // knob within the bar's 134, as 125 puts its right edge at x + 134.
    DrawPiece(TEX_FRAME, x + value + 1, y, 8, 10, 142, 32, 8, 10, 0xFFFFFF);
}

void DrawCursor(int x, int y) { DrawPiece(TEX_FRAME, x, y, 15, 16, 240, 0, 15, 16, 0xFFFFFF); }

void DrawButtonIcon(int x, int y, int action)
{
    // Position of the icon in the picture for actions 4 to 7: action 4 takes icon 3, at u = 152 +
    // 24 = 176. Other actions draw nothing.
    static const int Icon[4] = {3, 1, 2, 0};
    if (action < 4 || action > 7) return;
    DrawPiece(TEX_FRAME, x, y, 8, 9, 152 + 8 * Icon[action - 4], 32, 8, 9, 0xFFFFFF);
}

void DrawKeyName(int x, int y, int index, uint32_t colour)
{
    // Index KEY_NAMES itself is allowed, as it is the waiting marker. Names left empty by a
    // missing file have width 0 and are skipped.
    if (index < 0 || index > KEY_NAMES || KeyNames[index].width <= 0) return;
    const KeyName &k = KeyNames[index];
    DrawPiece(TEX_KEYS, x, y, k.width, TEXT_ROW_HEIGHT, k.x, k.row * TEXT_ROW_HEIGHT, k.width, TEXT_ROW_HEIGHT, colour);
}

void DrawJoystickName(int x, int y, int index, uint32_t colour)
{
    if (index < 0 || index >= JOYSTICK_NAMES) return;
    // Draws the whole 128-pixel column, because no widths are kept for these names. Index 20 reads
    // from u = 128, v = 28.
    DrawPiece(TEX_JOYSTICK, x, y, 128, TEXT_ROW_HEIGHT, index < 18 ? 0 : 128, index % 18 * TEXT_ROW_HEIGHT, 128,
              TEXT_ROW_HEIGHT, colour);
}
