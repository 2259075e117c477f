// The older back end's packet interpreter and renderers: every 2D
// primitive as pre-transformed vertices scaled by the display shifts,
// vertex-record handles as 3D positions, the drawing-mode and
// semi-transparency bits ignored, and the runtime's own codes 0xE2 to 0xE8
// in a form of their own.  One primitive per packet, at its code byte.
#include "backend.h"
#include "batch.h"
#include "console/geometry.h"

uint32_t CurrentTexturePage;     // the drawing environment's texture page
int ModeState = MODE_UNSET;      // bit 0 gouraud, bit 1 textured, bit 2 set; 8: none yet
int TextureBlend = BLEND_NONE;
int32_t ModelMatrixId = -1;
uint32_t CurrentList;

// Nothing is known of the device's texture: the next untextured primitive
// takes it off, the next textured one selects its own.
enum : uint32_t { PAGE_UNKNOWN = 65534 };

void ForgetSelection()
{
    CurrentPage = PAGE_UNKNOWN;
    CurrentClut = NO_CLUT;
}

// --- Blends, shading, texture --------------------------------------------------------------------
// The texture-map blend: additive for 2D primitives (decal where the
// device refuses it), modulate for models; each sent when the other (or
// none) was set last.
void Set2DBlend()
{
    if (TextureBlend == BLEND_2D) {
        return;
    }
    TextureBlend = BLEND_2D;
    if (BackEndDevice->SetRenderState(D3DRENDERSTATE_TEXTUREMAPBLEND, D3DTBLEND_ADD) != 0) {
        BackEndDevice->SetRenderState(D3DRENDERSTATE_TEXTUREMAPBLEND, D3DTBLEND_DECAL);
    }
}

void Set3DBlend()
{
    if (TextureBlend == BLEND_3D) {
        return;
    }
    TextureBlend = BLEND_3D;
    BackEndDevice->SetRenderState(D3DRENDERSTATE_TEXTUREMAPBLEND, D3DTBLEND_MODULATE);
}

static void SetShadeMode(bool gouraud)
{
    BackEndDevice->SetRenderState(D3DRENDERSTATE_SHADEMODE, gouraud ? D3DSHADE_GOURAUD : D3DSHADE_FLAT);
}

static void TakeTextureOff()
{
    if (CurrentPage != NO_PAGE) {
        SetMaterialTexture(DrawMaterial, nullptr);
        CurrentPage = NO_PAGE;
        ApplyMaterial(DrawMaterial, BackEndDevice);
    }
}

static void MakeTextureCurrent(uint32_t page, uint32_t clut)
{
    if (page != CurrentPage || clut != CurrentClut) {
        SelectTexture(clut, page);
        DrawMaterial->values.diffuse = D3DCOLORVALUE{{1.0f}, {1.0f}, {1.0f}, {1.0f}};
        ApplyMaterial(DrawMaterial, BackEndDevice);
    }
}

// The texture and the shade mode of a primitive of state word `state`.
static void BeginPrimitive(int state, uint32_t page, uint32_t clut)
{
    if (state & 2) {
        MakeTextureCurrent(page, clut);
    } else {
        TakeTextureOff();
    }
    if ((state ^ ModeState) & 9) {
        SetShadeMode(state & 1);
    }
    ModeState = state;
}

static uint32_t VertexColour(const uint8_t *rgb)
{
    return (uint32_t)rgb[0] << 16 | (uint32_t)rgb[1] << 8 | rgb[2];
}

static const PageTexture &CurrentTexture() { return PageTextures[CurrentPage & 31]; }

// --- Vertices ------------------------------------------------------------------------------------------
static void Set2DVertex(D3DTLVERTEX &v, float x, float y, uint32_t colour, int u, int t)
{
    v.sx = x * (float)(1 << DisplayShiftX);
    v.sy = y * (float)(1 << DisplayShiftY);
    v.sz = 0.01f;
    v.rhw = 0.01f;
    v.color = v.specular = colour;
    v.tu = PageTexel(CurrentTexture().width, u);
    v.tv = PageTexel(CurrentTexture().height, t);
}

static void Draw2D(D3DPRIMITIVETYPE type, D3DTLVERTEX *vertices, int count)
{
    Set2DBlend();
    BackEndDevice->DrawPrimitive(type, D3DVT_TLVERTEX, vertices, count);
}

// Polygons and lines whose vertex words are vertex-record handles: lit
// vertices from the records under an identity model transform.  A word
// that names no record draws nothing.
static void Draw3D(D3DPRIMITIVETYPE type, const uint8_t *p, const PrimitiveFamily &family, const int *order)
{
    D3DLVERTEX vertices[4];
    for (int i = 0; i < family.points; i++) {
        int base = family.stride * order[i];
        const int32_t *record = VertexRecordOf(*(const uint32_t *)(p + 8 + base));
        if (!record) {
            return;
        }
        D3DLVERTEX &v = vertices[i];
        v.x = (float)record[0], v.y = (float)record[1], v.z = (float)record[2];
        v.dwReserved = 0;
        v.color = v.specular = VertexColour(p + 4 + (family.gouraud ? base : 0));
        v.tu = PageTexel(CurrentTexture().width, p[12 + base]);
        v.tv = PageTexel(CurrentTexture().height, p[13 + base]);
    }
    D3DMATRIX identity;
    BackEndDevice->SetTransform(D3DTRANSFORMSTATE_WORLD, MakeScaleMatrix(&identity, 1.0f, 1.0f, 1.0f));
    ModelMatrixId = -1;
    Set2DBlend();
    BackEndDevice->DrawPrimitive(type, D3DVT_LVERTEX, vertices, family.points);
}

static uint16_t Half(const uint8_t *p, int offset) { return (uint16_t)(p[offset] | p[offset + 1] << 8); }

// Polygons and lines.  Quads go as the fan 0, 1, 3, 2; lines of three and
// four points as strips through every point.
static void RenderPoints(uint8_t *p)
{
    const PrimitiveFamily &family = FamilyOf(p[7]);
    bool line = family.shape == LINE, quad = !line && family.points == 4;
    int state = 4 | (family.gouraud ? 1 : 0) | (family.textured ? 2 : 0);
    BeginPrimitive(state, Half(p, 14 + family.stride), Half(p, 14));
    static const int InOrder[4] = {0, 1, 2, 3}, FanOrder[4] = {0, 1, 3, 2};
    const int *order = quad ? FanOrder : InOrder;
    D3DPRIMITIVETYPE type = line ? (family.points == 2 ? D3DPT_LINELIST : D3DPT_LINESTRIP)
                          : quad ? D3DPT_TRIANGLEFAN : D3DPT_TRIANGLELIST;
    if (IsVertexHandle(*(const uint32_t *)(p + 8))) {
        Draw3D(type, p, family, order);
        return;
    }
    D3DTLVERTEX vertices[4];
    for (int i = 0; i < family.points; i++) {
        int base = family.stride * order[i];
        const ConsoleXY &xy = *(const ConsoleXY *)(p + 8 + base);
        Set2DVertex(vertices[i], xy.x, xy.y, VertexColour(p + 4 + (family.gouraud ? base : 0)), p[12 + base],
                    p[13 + base]);
    }
    Draw2D(type, vertices, family.points);
}

// Tiles and sprites; sprites take their page from the drawing environment.
static void RenderRectangle(uint8_t *p)
{
    const PrimitiveFamily &family = FamilyOf(p[7]);
    BeginPrimitive(family.textured ? 6 : 4, CurrentTexturePage & 0xFFFF, Half(p, 14));
    const ConsoleXY &xy = *(const ConsoleXY *)(p + 8);
    uint32_t colour = VertexColour(p + 4);
    D3DTLVERTEX v[4];
    if (family.shape == PIXEL) {
        Set2DVertex(v[0], xy.x, xy.y, colour, 0, 0);
        Set2DVertex(v[1], xy.x + 1, xy.y, colour, 0, 0);
        Set2DVertex(v[2], xy.x + 1, xy.y + 1, colour, 0, 0);
        Draw2D(D3DPT_TRIANGLELIST, v, 3);
        return;
    }
    int w = family.size, h = family.size;
    if (!w) {
        w = *(const int16_t *)(p + (family.textured ? 16 : 12));
        h = *(const int16_t *)(p + (family.textured ? 18 : 14));
    }
    int u = family.textured ? p[12] : 0, t = family.textured ? p[13] : 0;
    Set2DVertex(v[0], xy.x, xy.y, colour, u, t);
    Set2DVertex(v[1], xy.x + w, xy.y, colour, u + w, t);
    Set2DVertex(v[2], xy.x + w, xy.y + h, colour, u + w, t + h);
    Set2DVertex(v[3], xy.x, xy.y + h, colour, u, t + h);
    Draw2D(D3DPT_TRIANGLEFAN, v, 4);
}

// --- The runtime's own packets ------------------------------------------------------------------------------
void SetModelFromGeomMatrix(const GeomMatrix *m, int32_t id)
{
    if (id == ModelMatrixId) {
        return;
    }
    D3DMATRIX model = ModelTransform(*m);
    BackEndDevice->SetTransform(D3DTRANSFORMSTATE_WORLD, &model);
    ModelMatrixId = id;
}

// 0xE5: a free sprite, turned and scaled about its centre when bit 27 asks.
static void RenderSpriteRecord(const SpriteRecord &r)
{
    if (!r.w || !r.h || (r.attribute & SPRITE_HIDDEN)) {
        return;
    }
    BeginPrimitive(6, r.page, (uint32_t)((r.clutX >> 4) + (r.clutY << 6)) & 0xFFFF);
    float x[4] = {0, (float)r.w, (float)r.w, 0}, y[4] = {0, 0, (float)r.h, (float)r.h};
    if (r.attribute & SPRITE_ROTATE) {
        int angle = r.rotation / 360;
        float s = rsin(angle) / 4096.0f, c = rcos(angle) / 4096.0f;
        float kx = r.scaleX / 4096.0f, ky = r.scaleY / 4096.0f;
        for (int i = 0; i < 4; i++) {
            float ox = (x[i] - r.anchorX) * kx, oy = (y[i] - r.anchorY) * ky;
            x[i] = r.x + ox * c + oy * s;
            y[i] = r.y + oy * c - ox * s;
        }
    } else {
        for (int i = 0; i < 4; i++) {
            x[i] += r.x, y[i] += r.y;
        }
    }
    static const int U[4] = {0, 1, 1, 0}, V[4] = {0, 0, 1, 1};
    uint32_t colour = VertexColour(&r.r);
    D3DTLVERTEX v[4];
    for (int i = 0; i < 4; i++) {
        Set2DVertex(v[i], x[i], y[i], colour, r.u + U[i] * r.w, r.v + V[i] * r.h);
    }
    Draw2D(D3DPT_TRIANGLEFAN, v, 4);
}

static void SetPacketMatrix(const uint8_t *packet, size_t matrix, size_t stamp)
{
    Set3DBlend();
    SetModelFromGeomMatrix((const GeomMatrix *)(packet + matrix), *(const int32_t *)(packet + stamp));
}

void RenderPacket(uint8_t *packet)
{
    PrimitiveCode code = packet[7];
    const uint32_t *words = (const uint32_t *)packet;
    if (code >= 0x20 && code < 0x80) {
        if (FamilyOf(code).shape >= RECTANGLE) {
            RenderRectangle(packet);
        } else {
            RenderPoints(packet);
        }
        return;
    }
    switch (code) {
    case CODE_TEXTURE_WINDOW:
        // A model list only when the packet is long enough to hold one; a
        // texture-window command is a word.
        if (TagWords(words[0]) >= (sizeof(GroupObjectPacket) - 4) / 4) {
            SetPacketMatrix(packet, offsetof(GroupObjectPacket, matrix), offsetof(GroupObjectPacket, stamp));
            RunGroupObject(packet + 8);
        }
        break;
    case CODE_MODEL:
    case CODE_MODEL2:
        SetPacketMatrix(packet, offsetof(ModelDrawPacket, matrix), offsetof(ModelDrawPacket, stamp));
        RunDisplayObject(packet + 8);
        break;
    case CODE_SPRITE:
        RenderSpriteRecord(*(const SpriteRecord *)(packet + 8));
        break;
    case CODE_GROUP:
        SetPacketMatrix(packet, offsetof(GroupDrawPacket, matrix), offsetof(GroupDrawPacket, stamp));
        RunPrimitiveGroup(words[2], words[3], words[4] & 0xFFFF);
        break;
    case CODE_BATCH:
        SetPacketMatrix(packet, offsetof(GroupDrawPacket, matrix), offsetof(GroupDrawPacket, stamp));
        if (words[2]) {
            // The mesh record's first word names the list once compiled.
            uint32_t list = *(const uint32_t *)(uintptr_t)words[2];
            if (list & COMPILED_BIT) {
                ExecuteBatch(list & ~COMPILED_BIT);
            }
        }
        break;
    case CODE_BACKGROUND:
        Set2DBlend();
        break;
    default:
        break;  // 0xE1, 0xF9 and every code without a renderer draw nothing
    }
}

// --- Compiled lists -----------------------------------------------------------------------------------------
static void SetMaterialColour(float r, float g, float b)
{
    DrawMaterial->values.diffuse = DrawMaterial->values.ambient = D3DCOLORVALUE{{r}, {g}, {b}, {1.0f}};
}

void ExecuteCompiledList()
{
    const DeviceBatch *list = BatchAt(CurrentList);
    if (!list || !BackEndDevice) {
        return;
    }
    for (const BatchCommand *c = list->commands; c->code != BATCH_END; c++) {
        switch (c->code) {
        case BATCH_SHADING:
            BackEndDevice->SetRenderState(D3DRENDERSTATE_SHADEMODE, (DWORD)c->a1);
            break;
        case BATCH_COLOUR:
            SetMaterialColour(c->a1 / 255.0f, c->a2 / 255.0f, c->a3 / 255.0f);
            SetMaterialTexture(DrawMaterial, nullptr);
            ApplyMaterial(DrawMaterial, BackEndDevice);
            break;
        case BATCH_TEXTURE:
            SelectTexture((uint32_t)c->a3, (uint32_t)c->a1);
            SetMaterialColour(1.5f, 1.5f, 1.5f);
            ApplyMaterial(DrawMaterial, BackEndDevice);
            break;
        case BATCH_TEXTURE_OFF:
            SetMaterialTexture(DrawMaterial, nullptr);
            ApplyMaterial(DrawMaterial, BackEndDevice);
            break;
        default:
            BackEndDevice->DrawPrimitive((D3DPRIMITIVETYPE)c->code, (D3DVERTEXTYPE)c->a1,
                                         (void *)(uintptr_t)(uint32_t)c->a2, (DWORD)c->a3);
            break;
        }
    }
}

// The shared model path hands its batches here; afterwards the renderers'
// remembered texture and shade mode no longer hold.
void ExecuteBatch(uint32_t batch)
{
    CurrentList = batch;
    ExecuteCompiledList();
    ForgetSelection();
    ModeState = MODE_UNSET;
}
