// The packet builders the 2D routines, the text engine and the renderers
// share, the screen tints and the device's blending capability.
#include "drawing/drawing.h"
#include "console/graphics.h"
#include "device3d.h"

// Builds 2D packets in a buffer the caller supplies and links them into an ordering table entry.
// Builders take the write position and return the next free one, so callers must pass the returned
// pointer on; a builder that draws nothing returns it unchanged. Within an entry the packet linked
// last is drawn first, which is why a draw mode is added after the primitive it governs. Sprites
// and textured quads put their code through ApplyBlendRule before anything is written, while tints
// and flashes set their semi-transparent code directly.
uint16_t GamePageTable[PAGE_COUNT] = {
    0x200, 0x201, 0x202, 0x203, 0x204, 0x205, 0x206, 0x207, 0x208, 0x209, 0x20A,
    0x20B, 0x20C, 0x20D, 0x20E, 0x20F, 0x210, 0x211, 0x212, 0x213, 0x214, 0x215,
    0x216, 0x217, 0x218, 0x219, 0x21A, 0x21B, 0x21C, 0x21D, 0x21E, 0x21F,
};

int32_t NoBlending;
// Matters only while NoBlending is set: 1 draws a semi-transparent sprite opaque, so code 0x66
// becomes 0x64, and 0 leaves the sprite out.
int32_t OpaqueFallback = 1;
ScreenTint ScreenTintA, ScreenTintB;

enum : uint32_t { DRAW_MODE_DITHER = 0xE1000200u };
enum { TINT_WIDTH = 320, TINT_HEIGHT = 256, TINT_B_DEPTH = 2 };

void ReadDeviceBlendCapability()
{
    // With no device yet, NoBlending stays 0, so this has to be called again once the device
    // exists or changes.
    Device3D *device = (Device3D *)GetD3DDevice();
    NoBlending = device && !device->IsHardware() ? 1 : 0;
}

static uint8_t *AddDrawMode(uint32_t *entry, uint8_t *packet, uint32_t word)
{
    ((DrawModeCommand *)packet)->word = word;
    return AppendPacket<DrawModeCommand>(entry, packet);
}

// A rectangle packet has no texture page of its own, so page and blend rate reach it through this
// packet. Page 0x205 with blend 2 gives the word 0xE1000245.
uint8_t *AddDrawModePacket(uint32_t *entry, uint8_t *packet, const SpriteDrawRecord *record)
{
    const SpriteDescriptor &d = record->descriptors[record->entry];
    uint16_t page = PageWithBlend(TextureWordAt(d.textureWord).page, d.blend);
    return AddDrawMode(entry, packet, (uint32_t)CODE_DRAW_MODE << 24 | page);
}

uint8_t *AddSpritePacket(uint32_t *entry, uint8_t *packet, const SpriteDrawRecord *record, uint32_t extraBits,
                         uint32_t paletteSelector)
{
    const SpriteDescriptor &d = record->descriptors[record->entry];
    uint8_t code = (uint8_t)(CODE_SPRT | d.primitiveBits | extraBits | ColourCodeBits(record->colour));
    if (!ApplyBlendRule(code)) {
        return packet;
    }
    Sprt *sprite = (Sprt *)packet;
    *(uint32_t *)&sprite->c0 = CodeWord(code, record->colour);
    sprite->p0 = {(int16_t)record->x, (int16_t)record->y};
    sprite->t0 = {d.u, d.v};
    // The palette offset is added before the selector is applied: 0x7000 with offset 3 and
    // selector 0x0102 ends as 0x7045.
    sprite->clut = (uint16_t)SelectPalette(TextureWordAt(d.textureWord).clut + d.paletteOffset, paletteSelector);
    sprite->w = (int16_t)(d.width ? d.width : 256);
    sprite->h = d.height;
    return AppendPacket<Sprt>(entry, packet);
}

// The four corners of a textured quad: points in Z order (top left, top
// right, bottom left, bottom right) over the texture rectangle u..u+w, v..v+h.
static void FillTexturedQuad(PolyFT4 *quad, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                             const SpriteDescriptor &d, int32_t w, int32_t h, uint16_t clut, uint16_t page)
{
    quad->p0 = {(int16_t)x0, (int16_t)y0};
    quad->p1 = {(int16_t)x1, (int16_t)y0};
    quad->p2 = {(int16_t)x0, (int16_t)y1};
    quad->p3 = {(int16_t)x1, (int16_t)y1};
    uint8_t u1 = (uint8_t)(d.u + w), v1 = (uint8_t)(d.v + h);
    quad->t0 = {d.u, d.v};
    quad->t1 = {u1, d.v};
    quad->t2 = {d.u, v1};
    quad->t3 = {u1, v1};
    quad->clut = clut;
    quad->page = page;
    quad->pad2 = quad->pad3 = 0;
}

// Writes the quad but does not link it: on true the caller must append a PolyFT4, on false the
// buffer is untouched.
bool FillSpriteQuad(uint8_t *packet, const SpriteDescriptor &d, uint32_t colour, uint32_t extraBits,
                      uint32_t paletteSelector, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    uint8_t code = (uint8_t)(CODE_POLY_FT4 | d.primitiveBits | extraBits | ColourCodeBits(colour));
    if (!ApplyBlendRule(code)) {
        return false;
    }
    const TextureWord &words = TextureWordAt(d.textureWord);
    PolyFT4 *quad = (PolyFT4 *)packet;
    *(uint32_t *)&quad->c0 = CodeWord(code, colour);
    // Width 0 stands for 255 here, not 256, because corner coordinates are bytes: from u = 0,
    // adding 256 would wrap to 0 and leave the quad no texture width.
    FillTexturedQuad(quad, x0, y0, x1, y1, d, d.width ? d.width : 255, d.height,
                     (uint16_t)SelectPalette(words.clut + d.paletteOffset, paletteSelector),
                     PageWithBlend(words.page, d.blend));
    return true;
}

uint8_t *AddScaledSpritePacket(uint32_t *entry, uint8_t *packet, const SpriteDrawRecord *record, uint32_t extraBits,
                               uint32_t paletteSelector)
{
    const SpriteDescriptor &d = record->descriptors[record->entry];
    // Scales are fixed point with 4096 as 1.0.
    int32_t width = ((d.width ? d.width : 255) * record->scaleX) >> 12;
    int32_t height = (d.height * record->scaleY) >> 12;
    // The far corner is x0 + width, not x + width / 2, so odd sizes keep their last pixel: width 5
    // runs from x - 2 to x + 3.
    int32_t x0 = record->x - width / 2, y0 = record->y - height / 2;
    if (!FillSpriteQuad(packet, d, record->colour, extraBits, paletteSelector, x0, y0, x0 + width, y0 + height)) {
        return packet;
    }
    return AppendPacket<PolyFT4>(entry, packet);
}

// Here x, y is the top left corner and the size is in pixels, unlike AddScaledSpritePacket, which
// centres a scaled size.
uint8_t *AddStretchedSprite(uint32_t *entry, uint8_t *packet, const SpriteDescriptor *descriptor, uint32_t colour,
                            int32_t x, int32_t y, int32_t width, int32_t height)
{
    if (!FillSpriteQuad(packet, *descriptor, colour, 0, 0, x, y, x + width, y + height)) {
        return packet;
    }
    return AppendPacket<PolyFT4>(entry, packet);
}

// A semi-transparent flat rectangle and, drawn before it, the draw-mode
// packet that sets its rate.
static uint8_t *AddSemiRect(uint32_t *entry, uint8_t *packet, uint32_t colour, int32_t x, int32_t y, int32_t width,
                            int32_t height, uint32_t blend)
{
    Tile *tile = (Tile *)packet;
    *(uint32_t *)&tile->c0 = CodeWord(CODE_TILE | CODE_SEMI, colour);
    tile->p0 = {(int16_t)x, (int16_t)y};
    tile->w = (int16_t)width;
    tile->h = (int16_t)height;
    packet = AppendPacket<Tile>(entry, packet);
    return AddDrawMode(entry, packet, DRAW_MODE_DITHER | (blend & 3) << 5);
}

uint8_t *AddFlashRect(uint32_t *entry, uint8_t *packet, uint32_t colour, int32_t x, int32_t y, int32_t width,
                      int32_t height)
{
    if (!(colour & 0xFFFFFF)) {
        return packet;
    }
    return AddSemiRect(entry, packet, colour, x, y, width, height, 0);
}

static uint8_t *DrawTint(uint32_t *entry, uint8_t *packet, const ScreenTint &tint)
{
    uint32_t colour = tint.r | tint.g << 8 | tint.b << 16;
    // Blend 0 means the tint is off, so a tint cannot ask for rate 0 this way; AddFlashRect uses
    // that rate.
    if (!tint.blend || !colour) {
        return packet;
    }
    return AddSemiRect(entry, packet, colour, 0, 0, TINT_WIDTH, TINT_HEIGHT, tint.blend);
}

uint8_t *DrawScreenTints(uint32_t *entry, uint8_t *packet)
{
    packet = DrawTint(entry, packet, ScreenTintA);
    // The table is drawn from high entries to low, so tint B goes down before tint A. The caller's
    // entry needs two more entries above it.
    return DrawTint(entry + TINT_B_DEPTH, packet, ScreenTintB);
}
