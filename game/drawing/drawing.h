// What every drawing routine of the game shares: linking packets into
// ordering-table entries, the texture words and pages a primitive names,
// the no-blending rule, the sprite draw record, and the packet builders
// that the 2D routines, the text engine and the renderers have in common.
//
// Every builder takes an ordering-table entry and the packet position in
// MainMem and returns the position after what it wrote.  Packets linked
// last into an entry are drawn first.
#ifndef GAME_DRAWING_DRAWING_H
#define GAME_DRAWING_DRAWING_H

#include <assert.h>
#include <stdint.h>
#include "console/packets.h"
#include "base/frame.h"
#include "base/memory_map.h"
#include "base/object_record.h"
#include "drawing/textures.h"

// --- Linking ---------------------------------------------------------------------------
// Links a packet of `words` words after its tag at the head of the entry's
// chain.  Debug builds check that packet and entry lie in MainMem (below
// 16 MB) and the packet inside this frame's area.
inline void LinkPacket(uint32_t *entry, void *packet, uint32_t words)
{
    assert(InMainMem(packet, 4 + 4 * words) && InMainMem(entry, 4));
    assert(!PacketAreaEnd || (uint8_t *)packet + 4 + 4 * words <= PacketAreaEnd);
    *(uint32_t *)packet = MakeTag(words, *entry);
    *entry = (*entry & 0xFF000000u) | PacketLink(packet);
}

// Appends a packet record of type T: links it and returns the position after it.
template <typename T> inline uint8_t *AppendPacket(uint32_t *entry, uint8_t *packet)
{
    static_assert(sizeof(T) % 4 == 0, "packets are whole words");
    LinkPacket(entry, packet, sizeof(T) / 4 - 1);
    return packet + sizeof(T);
}

// --- Texture words and pages ---------------------------------------------------------------
// A sprite descriptor's byte 6 indexes the texture words of all four block
// levels as one table of 256 entries (base data 0-63, state 64-127, area
// 128-191, map 192-255).
inline TextureWord &TextureWordAt(uint8_t index) { return (&LevelTextureWords[0][0])[index]; }

// The game's page table: the texture-page word of each of the 32 video
// memory pages (4-bit colour, dithered), indexed by a mesh's page byte and
// a message window's page entry.
enum { PAGE_COUNT = 32 };
extern uint16_t GamePageTable[PAGE_COUNT];

// A colour-table word moved by a palette selector: the low byte in steps of
// 16 colours along the row, the high byte in rows.
inline uint32_t SelectPalette(uint32_t clut, uint32_t selector)
{
    return clut + (selector & 0xFF) + ((selector >> 8 & 0xFF) << 6);
}

// The texture-page word with semi-transparency rate `blend` in bits 5-6.
inline uint16_t PageWithBlend(uint16_t page, uint32_t blend)
{
    return (uint16_t)((page & ~0x60u) | (blend & 3) << 5);
}

// --- Semi-transparency on a device that cannot blend --------------------------------------
// NoBlending is set at start when the device renders in software; then a
// primitive asking for semi-transparency is drawn opaque while the
// opaque-fallback word is 1 and left out while it is 0.
extern int32_t NoBlending;
extern int32_t OpaqueFallback;
// NoBlending = 1 when the device object's IsHardware answers 0, else 0.
void ReadDeviceBlendCapability();
// Applies the rule to a primitive code; false when the primitive is left out.
inline bool ApplyBlendRule(uint8_t &code)
{
    if (NoBlending && (code & CODE_SEMI)) {
        if (!OpaqueFallback) {
            return false;
        }
        code &= (uint8_t)~CODE_SEMI;
    }
    return true;
}

// --- The sprite draw record ------------------------------------------------------------
// Its first four words (descriptor table, colour, x, y) are also the glyph
// sheet descriptor of DrawText and DrawNumber.
enum : uint32_t { COLOUR_UNMODULATED = 0x1000000 };

struct SpriteDrawRecord {
    SpriteDescriptor *descriptors;
    uint32_t colour;         // 24-bit colour; COLOUR_UNMODULATED draws the texture as it is
    int32_t x, y;
    int16_t scaleX, scaleY;  // 4096 = 1.0
    int32_t entry;           // of the descriptor table
};
static_assert(sizeof(SpriteDrawRecord) == 24 && offsetof(SpriteDrawRecord, colour) == 4 &&
                  offsetof(SpriteDrawRecord, x) == 8 && offsetof(SpriteDrawRecord, scaleX) == 16 &&
                  offsetof(SpriteDrawRecord, entry) == 20,
              "SpriteDrawRecord");

// The code word of a primitive: colour in the low 24 bits, code on top.
inline uint32_t CodeWord(uint8_t code, uint32_t colour) { return (uint32_t)code << 24 | (colour & 0xFFFFFF); }
// The code bits a colour word carries in its top byte (raw texture, semi).
inline uint8_t ColourCodeBits(uint32_t colour) { return (uint8_t)(colour >> 24 & (CODE_RAW_TEXTURE | CODE_SEMI)); }

// --- Builders --------------------------------------------------------------------------
// Draw-mode packet (0xE1): the page word of the record's current entry with
// the descriptor's blend byte as semi-transparency rate.
uint8_t *AddDrawModePacket(uint32_t *entry, uint8_t *packet, const SpriteDrawRecord *record);
// Textured rectangle (0x64 plus the descriptor's primitive bits, the extra
// bits and the colour's code bits) of the record's entry at its point; a
// width byte of 0 draws 256 texels.  The palette selector moves its
// colour table.
uint8_t *AddSpritePacket(uint32_t *entry, uint8_t *packet, const SpriteDrawRecord *record, uint32_t extraBits,
                         uint32_t paletteSelector = 0);
// Textured quad (0x2C ...) of the entry's rectangle scaled by the record's
// scales about its point; a width byte of 0 stands for 255 texels.
uint8_t *AddScaledSpritePacket(uint32_t *entry, uint8_t *packet, const SpriteDrawRecord *record, uint32_t extraBits,
                               uint32_t paletteSelector = 0);
// When the colour is not 0: a dithering draw-mode packet and a
// semi-transparent flat rectangle.
uint8_t *AddFlashRect(uint32_t *entry, uint8_t *packet, uint32_t colour, int32_t x, int32_t y, int32_t width,
                      int32_t height);

// Fills a textured quad (0x2C plus the descriptor's primitive bits, the extra
// bits and the colour's code bits) of the descriptor over (x0, y0)-(x1, y1)
// at `packet`; a width byte of 0 stands for 255 texels.  False (nothing
// filled) when the no-blending rule leaves it out.
bool FillSpriteQuad(uint8_t *packet, const SpriteDescriptor &descriptor, uint32_t colour, uint32_t extraBits,
                    uint32_t paletteSelector, int32_t x0, int32_t y0, int32_t x1, int32_t y1);

// A textured quad of descriptor `descriptor` drawn over the rectangle
// (x, y, width, height), its texture rectangle stretched to it.
uint8_t *AddStretchedSprite(uint32_t *entry, uint8_t *packet, const SpriteDescriptor *descriptor, uint32_t colour,
                            int32_t x, int32_t y, int32_t width, int32_t height);

// --- Screen tints ----------------------------------------------------------------------
// Two overlays the field loop draws over the scene: while the blend byte is
// not 0 and the colour not black, a 320 x 256 rectangle of that colour with
// the blend byte as its semi-transparency rate (1 additive).
struct ScreenTint {
    uint8_t r, g, b, blend;
};
extern ScreenTint ScreenTintA, ScreenTintB;
// Tint A into the entry, tint B two entries deeper.
uint8_t *DrawScreenTints(uint32_t *entry, uint8_t *packet);

#endif
