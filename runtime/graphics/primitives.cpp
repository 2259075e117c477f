// The primitive renderers: each console primitive (codes 0x20-0x7F) becomes
// two to four pre-transformed vertices in device pixels, drawn after its
// texture, blend state and shade mode are set.
#include "render.h"
#include "tessel3d/system.h"

SelectionCache Selection = {-1, -1, -1};
int ModeState = MODE_UNSET;
TexelRows CurrentTexels = {TexelTableA[0], TexelTableA[0], TexelTableB[0], TexelTableB[0]};

static const D3DTLVERTEX TemplateVertex = {{0.0f}, {0.0f}, {0.0001f}, {0.0001f}, {0}, {0}, {0.0f}, {0.0f}};
D3DTLVERTEX MainVertices[4] = {TemplateVertex, TemplateVertex, TemplateVertex, TemplateVertex};
D3DTLVERTEX RawVertices[4] = {TemplateVertex, TemplateVertex, TemplateVertex, TemplateVertex};

void SetVertexDepth(float depth)
{
    for (int i = 0; i < 4; i++) {
        MainVertices[i].sz = RawVertices[i].sz = depth;
        MainVertices[i].rhw = RawVertices[i].rhw = depth;
    }
}

// Forgotten, the device may still hold a texture from before: the page is
// "unknown" rather than "none", so that the first untextured primitive
// takes it off.
void ForgetSelection()
{
    Selection.page = SELECT_UNKNOWN;
    Selection.key = Selection.kind = -1;
}

static int ScaleIndex(int c)
{
    return c < -SCREEN_TABLE_ORIGIN ? -SCREEN_TABLE_ORIGIN
         : c >= SCREEN_TABLE_LENGTH - SCREEN_TABLE_ORIGIN ? SCREEN_TABLE_LENGTH - SCREEN_TABLE_ORIGIN - 1
         : c;
}

float DeviceX(int c)
{
    return ScaleRowX[ScaleIndex(c)] + (float)DeviceShiftX;
}

float DeviceY(int c)
{
    return ScaleRowY[ScaleIndex(c)] + (float)DeviceShiftY;
}

uint32_t ConsoleToDevice(const ConsoleColour &c, uint32_t alpha)
{
    uint32_t r = c.r >= 128 ? 255 : c.r * 2u;
    uint32_t g = c.g >= 128 ? 255 : c.g * 2u;
    uint32_t b = c.b >= 128 ? 255 : c.b * 2u;
    return alpha << 24 | r << 16 | g << 8 | b;
}

// --- The family table ----------------------------------------------------------------
// Each group of four codes: its words, its points, how they are laid out
// and how they are drawn.
enum Shape { POLYGON, LINE, RECTANGLE, PIXEL };

struct Family {
    uint8_t words;
    uint8_t shape;
    uint8_t points;         // polygons and lines
    uint8_t stride;         // bytes from one point to the next
    uint8_t gouraud;
    uint8_t textured;
    uint8_t size;           // rectangles: 0 = given size, else w = h = size
};

static const Family Families[24] = {
    {4, POLYGON, 3, 4, 0, 0, 0},    // 0x20 PolyF3
    {7, POLYGON, 3, 8, 0, 1, 0},    // 0x24 PolyFT3
    {5, POLYGON, 4, 4, 0, 0, 0},    // 0x28 PolyF4
    {9, POLYGON, 4, 8, 0, 1, 0},    // 0x2C PolyFT4
    {6, POLYGON, 3, 8, 1, 0, 0},    // 0x30 PolyG3
    {9, POLYGON, 3, 12, 1, 1, 0},   // 0x34 PolyGT3
    {8, POLYGON, 4, 8, 1, 0, 0},    // 0x38 PolyG4
    {12, POLYGON, 4, 12, 1, 1, 0},  // 0x3C PolyGT4
    {3, LINE, 2, 4, 0, 0, 0},       // 0x40 LineF2
    {3, LINE, 2, 4, 0, 0, 0},       // 0x44 LineF2
    {5, LINE, 3, 4, 0, 0, 0},       // 0x48 LineF3
    {6, LINE, 4, 4, 0, 0, 0},       // 0x4C LineF4
    {4, LINE, 2, 8, 1, 0, 0},       // 0x50 LineG2
    {4, LINE, 2, 8, 1, 0, 0},       // 0x54 LineG2
    {7, LINE, 3, 8, 1, 0, 0},       // 0x58 LineG3
    {9, LINE, 4, 8, 1, 0, 0},       // 0x5C LineG4
    {3, RECTANGLE, 0, 0, 0, 0, 0},  // 0x60 Tile
    {4, RECTANGLE, 0, 0, 0, 1, 0},  // 0x64 Sprt
    {2, PIXEL, 0, 0, 0, 0, 1},      // 0x68 Tile1
    {2, PIXEL, 0, 0, 0, 0, 1},      // 0x6C Tile1
    {2, RECTANGLE, 0, 0, 0, 0, 8},  // 0x70 Tile8
    {3, RECTANGLE, 0, 0, 0, 1, 8},  // 0x74 Sprt8
    {2, RECTANGLE, 0, 0, 0, 0, 16}, // 0x78 Tile16
    {3, RECTANGLE, 0, 0, 0, 1, 16}, // 0x7C Sprt16
};

static const Family &FamilyOf(PrimitiveCode code)
{
    return Families[(code - 0x20) >> 2];
}

int PrimitiveWords(PrimitiveCode code)
{
    return FamilyOf(code).words;
}

static uint16_t Half(const uint8_t *p, int offset)
{
    return (uint16_t)(p[offset] | p[offset + 1] << 8);
}

static const ConsoleXY &PointAt(const uint8_t *p, int offset)
{
    return *(const ConsoleXY *)(p + offset);
}

// --- Steps shared by every renderer ------------------------------------------------------
static void SetShade(bool gouraud, bool textured)
{
    if (gouraud) {
        if ((ModeState ^ 1) & 9) {
            GraphicsDevice->SetShadeMode(D3DSHADE_GOURAUD);
        }
    } else if (ModeState & 9) {
        GraphicsDevice->SetShadeMode(D3DSHADE_FLAT);
    }
    ModeState = MODE_FLAT + (gouraud ? 1 : 0) + (textured ? 2 : 0);
}

static void SetUntextured()
{
    if (Selection.page != -1) {
        GraphicsDevice->SetTexture(nullptr);
        Selection.page = -1;
    }
    ResetBlend(1);
}

// Texture and blend of a textured primitive; false when it is not drawn.
static bool SetTextured(uint32_t page, uint32_t clut, int kind, bool semi)
{
    if (!semi) {
        if ((int)page == Selection.page && (int)clut == Selection.key && kind == Selection.kind) {
            ResetBlend((page & PAGE_NO_TRANSPARENCY) != 0);
        } else {
            SelectTexture(page, clut, 0, kind);  // drawn even without a texture
        }
        return true;
    }
    uint32_t key = (page & 0x60) == 0x40 ? clut | KEY_SUBTRACTIVE : clut;
    if (!((int)page == Selection.page && (int)key == Selection.key && kind == Selection.kind) &&
        !SelectTexture(page, key, 1, kind)) {
        return false;
    }
    return ApplyPageBlend(page) != 0;
}

// --- Polygons and lines ----------------------------------------------------------------------
// The code as drawn: Ixa_NoLighting turns every texture raw.
static PrimitiveCode DrawnCode(const uint8_t *p)
{
    return (PrimitiveCode)(CommandCode(p) | Ixa_NoLighting);
}

// What the steps before the vertices decided for one primitive.
struct Drawing {
    const Family *family;
    bool textured, raw;
    uint32_t alpha;         // vertex alpha
    D3DTLVERTEX *buffer;
};

// Texture, blend and shade of a primitive; false when it is not drawn.
// Sprites take the current texture page, polygons their own.
static bool BeginDrawing(const uint8_t *p, bool sprite, Drawing *d)
{
    PrimitiveCode code = DrawnCode(p);
    d->family = &FamilyOf(code);
    d->textured = d->family->textured;
    bool semi = d->textured && (code & CODE_SEMI);
    d->raw = d->textured && (code & CODE_RAW_TEXTURE);
    uint32_t page = 0;
    if (!d->textured) {
        SetUntextured();
    } else {
        page = sprite ? CurrentTexturePage & 0xFFFF : Half(p, 14 + d->family->stride);
        if (!SetTextured(page, Half(p, 14), sprite ? SELECT_SPRITE : SELECT_POLYGON, semi)) {
            return false;
        }
    }
    SetShade(d->family->gouraud, d->textured);
    d->alpha = semi ? SemiTransparentAlpha[PAGE_SEMI_MODE(page)] : 0xFFu;
    d->buffer = d->raw ? RawVertices : MainVertices;
    return true;
}

static void RenderPoints(uint8_t *p)
{
    Drawing d;
    if (!BeginDrawing(p, false, &d)) {
        return;
    }
    const Family &family = *d.family;
    static const int QuadOrder[4] = {0, 1, 3, 2};  // the quadrilateral as a fan
    bool quad = family.shape == POLYGON && family.points == 4;
    for (int i = 0; i < family.points; i++) {
        int point = quad ? QuadOrder[i] : i;
        int base = family.stride * point;
        const ConsoleXY &xy = PointAt(p, 8 + base);
        D3DTLVERTEX &vertex = d.buffer[i];
        vertex.sx = DeviceX(xy.x);
        vertex.sy = DeviceY(xy.y);
        vertex.color = d.raw ? d.alpha << 24 | 0xFFFFFF
                             : ConsoleToDevice(*(const ConsoleColour *)(p + 4 + (family.gouraud ? base : 0)), d.alpha);
        if (d.textured) {
            vertex.tu = Texel(CurrentTexels.centreU, p[12 + base]);
            vertex.tv = Texel(CurrentTexels.centreV, p[13 + base]);
        }
    }
    D3DPRIMITIVETYPE type = family.shape == LINE ? (family.points == 2 ? D3DPT_LINELIST : D3DPT_LINESTRIP)
                          : quad ? D3DPT_TRIANGLEFAN : D3DPT_TRIANGLELIST;
    GraphicsDevice->DrawPrimitive(type, D3DVT_TLVERTEX, d.buffer, family.points, 0);
}

// --- Rectangles and sprites --------------------------------------------------------------------
static void RenderRectangle(uint8_t *p)
{
    Drawing d;
    if (!BeginDrawing(p, true, &d)) {
        return;
    }
    const ConsoleXY &xy = PointAt(p, 8);
    int w = d.family->size, h = d.family->size;
    if (!w) {
        w = *(const int16_t *)(p + (d.textured ? 16 : 12));
        h = *(const int16_t *)(p + (d.textured ? 18 : 14));
    }
    uint32_t colour = d.raw ? d.alpha << 24 | 0xFFFFFF : ConsoleToDevice(*(const ConsoleColour *)(p + 4), d.alpha);
    D3DTLVERTEX *buffer = d.buffer;
    float left = DeviceX(xy.x), right = DeviceX(xy.x + w);
    float top = DeviceY(xy.y), bottom = DeviceY(xy.y + h);
    buffer[0].sx = left, buffer[0].sy = top;
    buffer[1].sx = right, buffer[1].sy = top;
    buffer[2].sx = right, buffer[2].sy = bottom;
    buffer[3].sx = left, buffer[3].sy = bottom;
    for (int i = 0; i < 4; i++) {
        buffer[i].color = colour;
    }
    if (d.family->shape == PIXEL) {
        GraphicsDevice->DrawPrimitive(D3DPT_TRIANGLELIST, D3DVT_TLVERTEX, buffer, 3, 0);
        return;
    }
    if (d.textured) {
        int u = p[12], v = p[13];
        buffer[0].tu = buffer[3].tu = Texel(CurrentTexels.edgeU, u);
        buffer[1].tu = buffer[2].tu = Texel(CurrentTexels.edgeU, u + w);
        buffer[0].tv = buffer[1].tv = Texel(CurrentTexels.edgeV, v);
        buffer[2].tv = buffer[3].tv = Texel(CurrentTexels.edgeV, v + h);
    }
    GraphicsDevice->DrawPrimitive(D3DPT_TRIANGLEFAN, D3DVT_TLVERTEX, buffer, 4, 0);
}

PrimitiveRenderer RendererFor(PrimitiveCode code)
{
    return FamilyOf(code).shape >= RECTANGLE ? RenderRectangle : RenderPoints;
}
