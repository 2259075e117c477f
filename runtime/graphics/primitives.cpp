// The primitive renderers: each console primitive (codes 0x20-0x7F) becomes
// two to four pre-transformed vertices in device pixels, drawn after its
// texture, blend state and shade mode are set.
#include "render.h"
#include "tessel3d/system.h"

// Draws one primitive command from its packet bytes. BeginDrawing finds the layout family, settles
// texture, blend and shade, and picks a vertex buffer; RenderPoints or RenderRectangle then fills
// in positions, colours and texel coordinates and passes them to DrawPacketPrimitive. Selection
// and ModeState remember what the device holds, so that repeated state is not set again.
// EndDrawRun comes before the texture and shade changes made here, so that held primitives keep
// their old state.
SelectionCache Selection = {-1, -1, -1};
// Bit 3 starts set, so the first primitive sets the device's shade mode whichever kind it is.
int ModeState = MODE_UNSET;
TexelRows CurrentTexels = {TexelTableA[0], TexelTableA[0], TexelTableB[0], TexelTableB[0]};

static const D3DTLVERTEX TemplateVertex = {{0.0f}, {0.0f}, {0.0001f}, {0.0001f}, {0}, {0}, {0.0f}, {0.0f}};
D3DTLVERTEX MainVertices[4] = {TemplateVertex, TemplateVertex, TemplateVertex, TemplateVertex};
D3DTLVERTEX RawVertices[4] = {TemplateVertex, TemplateVertex, TemplateVertex, TemplateVertex};

void SetVertexDepth(float depth)
{
    // Equal rhw on all four vertices keeps texture mapping linear across the screen, without
    // perspective.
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

// The rows are indexed from -SCREEN_TABLE_ORIGIN, so the last valid index is the length less the
// origin less 1.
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
    // Console colour 128 is full brightness: 64 becomes 128, 127 becomes 254, and from 128 up the
    // result is held at 255, as 256 would spill into the next component.
    uint32_t r = c.r >= 128 ? 255 : c.r * 2u;
    uint32_t g = c.g >= 128 ? 255 : c.g * 2u;
    uint32_t b = c.b >= 128 ? 255 : c.b * 2u;
    return alpha << 24 | r << 16 | g << 8 | b;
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
        // True when bit 0 is clear or bit 3 is set: MODE_FLAT 4 gives 5 & 9 = 1 and switches,
        // MODE_GOURAUD 5 gives 4 & 9 = 0 and does not.
        if ((ModeState ^ 1) & 9) {
            EndDrawRun();
            GraphicsDevice->SetShadeMode(D3DSHADE_GOURAUD);
        }
    } else if (ModeState & 9) {
        EndDrawRun();
        GraphicsDevice->SetShadeMode(D3DSHADE_FLAT);
    }
    ModeState = MODE_FLAT + (gouraud ? 1 : 0) + (textured ? 2 : 0);
}

static void SetUntextured()
{
    if (Selection.page != -1) {
        EndDrawRun();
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
    // Page bits 5-6 equal to 2 ask for subtraction, which has its own key with bit 15 set: page
    // 0x45 with clut 0x1234 looks up key 0x9234.
    uint32_t key = (page & 0x60) == 0x40 ? clut | KEY_SUBTRACTIVE : clut;
    if (!((int)page == Selection.page && (int)key == Selection.key && kind == Selection.kind) &&
        !SelectTexture(page, key, 1, kind)) {
        // Unlike an opaque primitive, a semi-transparent one is dropped when its texture cannot be
        // selected.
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
    const PrimitiveFamily *family;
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
        // A polygon keeps its clut beside the first point's texel and its page beside the
        // second's: byte 22 for PolyFT3 (stride 8), 26 for PolyGT3 (stride 12).
        page = sprite ? CurrentTexturePage & 0xFFFF : Half(p, 14 + d->family->stride);
        if (!SetTextured(page, Half(p, 14), sprite ? SELECT_SPRITE : SELECT_POLYGON, semi)) {
            // alpha and buffer are still unset here, so callers must stop on false.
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
    const PrimitiveFamily &family = *d.family;
    static const int QuadOrder[4] = {0, 1, 3, 2};  // the quadrilateral as a fan
    bool quad = family.shape == POLYGON && family.points == 4;
    for (int i = 0; i < family.points; i++) {
        int point = quad ? QuadOrder[i] : i;
        int base = family.stride * point;
        const ConsoleXY &xy = PointAt(p, 8 + base);
        D3DTLVERTEX &vertex = d.buffer[i];
        vertex.sx = DeviceX(xy.x);
        vertex.sy = DeviceY(xy.y);
        // A flat primitive uses its one colour at byte 4 for each vertex; a gouraud one has a
        // colour word before each point. Raw textures get white in place of the packet's colour.
        vertex.color = d.raw ? d.alpha << 24 | 0xFFFFFF
                             : ConsoleToDevice(*(const ConsoleColour *)(p + 4 + (family.gouraud ? base : 0)), d.alpha);
        if (d.textured) {
            vertex.tu = Texel(CurrentTexels.centreU, p[12 + base]);
            vertex.tv = Texel(CurrentTexels.centreV, p[13 + base]);
        }
    }
    D3DPRIMITIVETYPE type = family.shape == LINE ? (family.points == 2 ? D3DPT_LINELIST : D3DPT_LINESTRIP)
                          : quad ? D3DPT_TRIANGLEFAN : D3DPT_TRIANGLELIST;
    DrawPacketPrimitive(type, d.buffer, family.points);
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
    // The far edges are scaled from x + w and y + h, not from a scaled size, so neighbouring
    // rectangles meet without gaps.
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
        // Draws one triangle from the first three corners of the 1 x 1 square.
        DrawPacketPrimitive(D3DPT_TRIANGLELIST, buffer, 3);
        return;
    }
    if (d.textured) {
        int u = p[12], v = p[13];
        buffer[0].tu = buffer[3].tu = Texel(CurrentTexels.edgeU, u);
        // u + w may pass the end of the table: u 250 with w 16 gives 266, which Texel holds at
        // 256.
        buffer[1].tu = buffer[2].tu = Texel(CurrentTexels.edgeU, u + w);
        buffer[0].tv = buffer[1].tv = Texel(CurrentTexels.edgeV, v);
        buffer[2].tv = buffer[3].tv = Texel(CurrentTexels.edgeV, v + h);
    }
    DrawPacketPrimitive(D3DPT_TRIANGLEFAN, buffer, 4);
}

PrimitiveRenderer RendererFor(PrimitiveCode code)
{
    // Relies on the enum order, with RECTANGLE and PIXEL last. The code must lie in 0x20-0x7F, as
    // FamilyOf does not check it.
    return FamilyOf(code).shape >= RECTANGLE ? RenderRectangle : RenderPoints;
}
