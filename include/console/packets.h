/* Ordering tables and primitive packets as the game writes them into the
 * emulated console main memory and the runtime reads them.
 *
 * Every element of a chain starts with a PacketTag: bits 0-23 address the
 * next element (PACKET_END ends the chain), bits 24-31 count the words that
 * follow the tag.  The words after the tag hold commands back to back; each
 * command opens with a code word whose top byte is its PrimitiveCode.  The
 * records below describe a command as if it were a packet of its own: they
 * start at the word before the code word, so the code sits at offset 7.
 * Byte order is little-endian; addresses are plain 32-bit process addresses
 * below 16 MB. */
#ifndef CONSOLE_PACKETS_H
#define CONSOLE_PACKETS_H

#include <stddef.h>
#include <stdint.h>
#ifndef __cplusplus
#include <assert.h>  /* static_assert */
#endif

typedef uint32_t PacketTag;
typedef uint8_t PrimitiveCode;

#define PACKET_END 0xFFFFFFu

static inline uint32_t TagNext(PacketTag tag) { return tag & 0xFFFFFFu; }
static inline uint32_t TagWords(PacketTag tag) { return tag >> 24; }
static inline PacketTag MakeTag(uint32_t words, uint32_t next) { return (words << 24) | (next & 0xFFFFFFu); }

/* The code byte of a command that starts at p (the word before its code word). */
static inline PrimitiveCode CommandCode(const void *p) { return ((const uint8_t *)p)[7]; }

/* --- Code bits of the primitives 0x20-0x7F ---------------------------------- */
#define CODE_RAW_TEXTURE 0x01u  /* polygons, rectangles: no colour modulation */
#define CODE_SEMI        0x02u  /* polygons, rectangles: semi-transparent */
#define CODE_TEXTURED    0x04u  /* polygons, rectangles */
#define CODE_QUAD        0x08u  /* polygons: four points */
#define CODE_GOURAUD     0x10u  /* polygons, lines */

/* --- Texture-page id and colour-table id ------------------------------------ */
#define PAGE_INDEX(page)      ((page) & 31u)          /* 16 across, 2 down */
#define PAGE_SEMI_MODE(page)  (((page) >> 5) & 3u)
#define PAGE_COLOUR_MODE(page) (((page) >> 7) & 3u)   /* 0 4-bit, 1 8-bit, 2-3 16-bit */
#define PAGE_REDUCED          0x1000u                  /* shrunk by Zoom8BitTextures */
#define PAGE_NO_TRANSPARENCY  0x2000u
#define CLUT_ID(x, y)         ((((x) / 16) & 63) + (y) * 64)

/* Common fields. */
typedef struct ConsoleColour { uint8_t r, g, b, code; } ConsoleColour;
typedef struct ConsoleXY { int16_t x, y; } ConsoleXY;
typedef struct ConsoleUV { uint8_t u, v; } ConsoleUV;

/* --- Polygons ------------------------------------------------------------ */
typedef struct PolyF3 {
    PacketTag tag; ConsoleColour c0;
    ConsoleXY p0, p1, p2;
} PolyF3;

typedef struct PolyFT3 {
    PacketTag tag; ConsoleColour c0;
    ConsoleXY p0; ConsoleUV t0; uint16_t clut;
    ConsoleXY p1; ConsoleUV t1; uint16_t page;
    ConsoleXY p2; ConsoleUV t2; uint16_t pad;
} PolyFT3;

typedef struct PolyF4 {
    PacketTag tag; ConsoleColour c0;
    ConsoleXY p0, p1, p2, p3;
} PolyF4;

typedef struct PolyFT4 {
    PacketTag tag; ConsoleColour c0;
    ConsoleXY p0; ConsoleUV t0; uint16_t clut;
    ConsoleXY p1; ConsoleUV t1; uint16_t page;
    ConsoleXY p2; ConsoleUV t2; uint16_t pad2;
    ConsoleXY p3; ConsoleUV t3; uint16_t pad3;
} PolyFT4;

typedef struct PolyG3 {
    PacketTag tag;
    ConsoleColour c0; ConsoleXY p0;
    ConsoleColour c1; ConsoleXY p1;
    ConsoleColour c2; ConsoleXY p2;
} PolyG3;

typedef struct PolyGT3 {
    PacketTag tag;
    ConsoleColour c0; ConsoleXY p0; ConsoleUV t0; uint16_t clut;
    ConsoleColour c1; ConsoleXY p1; ConsoleUV t1; uint16_t page;
    ConsoleColour c2; ConsoleXY p2; ConsoleUV t2; uint16_t pad;
} PolyGT3;

typedef struct PolyG4 {
    PacketTag tag;
    ConsoleColour c0; ConsoleXY p0;
    ConsoleColour c1; ConsoleXY p1;
    ConsoleColour c2; ConsoleXY p2;
    ConsoleColour c3; ConsoleXY p3;
} PolyG4;

typedef struct PolyGT4 {
    PacketTag tag;
    ConsoleColour c0; ConsoleXY p0; ConsoleUV t0; uint16_t clut;
    ConsoleColour c1; ConsoleXY p1; ConsoleUV t1; uint16_t page;
    ConsoleColour c2; ConsoleXY p2; ConsoleUV t2; uint16_t pad2;
    ConsoleColour c3; ConsoleXY p3; ConsoleUV t3; uint16_t pad3;
} PolyGT4;

/* --- Lines (polylines end with a word the builders fill with 0x55555555) --- */
#define LINE_END_WORD 0x55555555u

typedef struct LineF2 { PacketTag tag; ConsoleColour c0; ConsoleXY p0, p1; } LineF2;
typedef struct LineF3 { PacketTag tag; ConsoleColour c0; ConsoleXY p0, p1, p2; uint32_t end; } LineF3;
typedef struct LineF4 { PacketTag tag; ConsoleColour c0; ConsoleXY p0, p1, p2, p3; uint32_t end; } LineF4;

typedef struct LineG2 {
    PacketTag tag;
    ConsoleColour c0; ConsoleXY p0;
    ConsoleColour c1; ConsoleXY p1;
} LineG2;

typedef struct LineG3 {
    PacketTag tag;
    ConsoleColour c0; ConsoleXY p0;
    ConsoleColour c1; ConsoleXY p1;
    ConsoleColour c2; ConsoleXY p2;
    uint32_t end;
} LineG3;

typedef struct LineG4 {
    PacketTag tag;
    ConsoleColour c0; ConsoleXY p0;
    ConsoleColour c1; ConsoleXY p1;
    ConsoleColour c2; ConsoleXY p2;
    ConsoleColour c3; ConsoleXY p3;
    uint32_t end;
} LineG4;

/* --- Rectangles and sprites ------------------------------------------------ */
typedef struct Tile { PacketTag tag; ConsoleColour c0; ConsoleXY p0; int16_t w, h; } Tile;
typedef struct Sprt {
    PacketTag tag; ConsoleColour c0; ConsoleXY p0; ConsoleUV t0; uint16_t clut; int16_t w, h;
} Sprt;  /* takes the current texture-page id */
typedef struct Tile1 { PacketTag tag; ConsoleColour c0; ConsoleXY p0; } Tile1;  /* also Tile8, Tile16 */
typedef Tile1 Tile8;
typedef Tile1 Tile16;
typedef struct Sprt8 { PacketTag tag; ConsoleColour c0; ConsoleXY p0; ConsoleUV t0; uint16_t clut; } Sprt8;
typedef Sprt8 Sprt16;

/* --- Commands ----------------------------------------------------------------- */
/* 0xE1: bits 0-15 become the current texture-page id. */
typedef struct DrawModeCommand { PacketTag tag; uint32_t word; } DrawModeCommand;
/* 0xE2: mask x bits 0-4, mask y 5-9, offset x 10-14, offset y 15-19 (units of
 * 8 texels); all 24 bits 0 switch the window off. */
typedef struct TextureWindowCommand { PacketTag tag; uint32_t word; } TextureWindowCommand;

#define TEXTURE_WINDOW_WORD(w, h, x, y) \
    (0xE2000000u | (((-(w)) & 255) >> 3) | ((((-(h)) & 255) >> 3) << 5) | \
     (((x) >> 3) << 10) | (((y) >> 3) << 15))

/* --- The runtime's own packets ---------------------------------------------------- */
#define SPRITE_HIDDEN   0x80000000u  /* attribute: not drawn */
#define SPRITE_ROTATE   0x08000000u  /* rotation and scaling on */
#define SPRITE_FLIP_X   0x00400000u
#define SPRITE_FLIP_Y   0x00800000u

typedef struct SpriteRecord {
    uint32_t attribute;
    int16_t x, y;
    uint16_t w, h;           /* 0: not drawn */
    uint16_t page;
    uint8_t u, v;
    int16_t clutX, clutY;    /* video-memory pixels */
    uint8_t r, g, b, pad;    /* not read by the runtime */
    int16_t anchorX, anchorY;
    int16_t scaleX, scaleY;  /* 4096 = 1.0 */
    int32_t rotation;        /* 4096 units per degree */
} SpriteRecord;

typedef struct SpritePacket { PacketTag tag; uint8_t pad[3]; PrimitiveCode code; SpriteRecord record; } SpritePacket;

typedef struct CellRecord {
    uint8_t u, v;
    uint16_t clut;
    uint16_t flags;          /* bit 0 flipped left to right, bit 1 top to bottom */
    uint16_t page;           /* bits 0-4 read */
} CellRecord;

#define CELL_EMPTY 0xFFFFu

typedef struct CellMapRecord {
    uint8_t cellWidth, cellHeight;  /* pixels; 0 means 256 */
    uint16_t mapWidth, mapHeight;   /* in cells */
    uint16_t pad;
    CellRecord *cells;
    uint16_t *index;                /* mapWidth x mapHeight cell numbers, row by row */
} CellMapRecord;

typedef struct BackgroundRecord {
    uint32_t attribute;      /* bit 31 not drawn; bits 24-25 semi-transparency mode */
    int16_t x, y;
    int16_t w, h;            /* display size in pixels */
    int16_t scrollX, scrollY;
    uint8_t r, g, b, pad;    /* not read */
    CellMapRecord *map;
    int16_t anchorX, anchorY;
    int16_t scaleX, scaleY;  /* not read */
    int32_t rotation;        /* not read */
} BackgroundRecord;

/* 0xE8: the record, the map record, then the index array and the cells. */
typedef struct BackgroundPacket {
    PacketTag tag; uint8_t pad[3]; PrimitiveCode code;
    BackgroundRecord record;
    CellMapRecord map;
} BackgroundPacket;

typedef struct ClearPacket { PacketTag tag; uint8_t r, g, b; PrimitiveCode code; } ClearPacket;

#define SHIFT_RESTORE (-1)
typedef struct ShiftPacket {
    PacketTag tag;
    uint8_t size, pad[2]; PrimitiveCode code;
    int32_t shiftX;          /* SHIFT_RESTORE: back to the shift saved before */
    int32_t shiftY;
} ShiftPacket;

/* --- Primitive codes ------------------------------------------------------------- */
enum {
    CODE_POLY_F3 = 0x20, CODE_POLY_FT3 = 0x24, CODE_POLY_F4 = 0x28, CODE_POLY_FT4 = 0x2C,
    CODE_POLY_G3 = 0x30, CODE_POLY_GT3 = 0x34, CODE_POLY_G4 = 0x38, CODE_POLY_GT4 = 0x3C,
    CODE_LINE_F2 = 0x40, CODE_LINE_F3 = 0x48, CODE_LINE_F4 = 0x4C,
    CODE_LINE_G2 = 0x50, CODE_LINE_G3 = 0x58, CODE_LINE_G4 = 0x5C,
    CODE_TILE = 0x60, CODE_SPRT = 0x64, CODE_TILE1 = 0x68, CODE_TILE8 = 0x70,
    CODE_SPRT8 = 0x74, CODE_TILE16 = 0x78, CODE_SPRT16 = 0x7C,
    CODE_DRAW_MODE = 0xE1, CODE_TEXTURE_WINDOW = 0xE2,
    CODE_MODEL = 0xE3, CODE_MODEL2 = 0xE4, CODE_SPRITE = 0xE5, CODE_GROUP = 0xE6,
    CODE_BATCH = 0xE7, CODE_BACKGROUND = 0xE8, CODE_CLEAR = 0xF2,
    CODE_GROUP_OBJECT = 0xF9, CODE_SHIFT = 0xFB
};

/* --- Layout checks ------------------------------------------------------------ */
#define PACKET_LAYOUT(type, words) static_assert(sizeof(type) == 4 + 4 * (words), #type)
PACKET_LAYOUT(PolyF3, 4);   PACKET_LAYOUT(PolyFT3, 7);  PACKET_LAYOUT(PolyF4, 5);
PACKET_LAYOUT(PolyFT4, 9);  PACKET_LAYOUT(PolyG3, 6);   PACKET_LAYOUT(PolyGT3, 9);
PACKET_LAYOUT(PolyG4, 8);   PACKET_LAYOUT(PolyGT4, 12);
PACKET_LAYOUT(LineF2, 3);   PACKET_LAYOUT(LineF3, 5);   PACKET_LAYOUT(LineF4, 6);
PACKET_LAYOUT(LineG2, 4);   PACKET_LAYOUT(LineG3, 7);   PACKET_LAYOUT(LineG4, 9);
PACKET_LAYOUT(Tile, 3);     PACKET_LAYOUT(Sprt, 4);     PACKET_LAYOUT(Tile1, 2);
PACKET_LAYOUT(Sprt8, 3);    PACKET_LAYOUT(DrawModeCommand, 1);
PACKET_LAYOUT(TextureWindowCommand, 1);
PACKET_LAYOUT(SpritePacket, 10); PACKET_LAYOUT(ClearPacket, 1); PACKET_LAYOUT(ShiftPacket, 3);
#undef PACKET_LAYOUT

static_assert(offsetof(PolyFT3, clut) == 14 && offsetof(PolyFT3, page) == 22 && offsetof(PolyFT3, t2) == 28, "PolyFT3");
static_assert(offsetof(PolyFT4, p3) == 32 && offsetof(PolyFT4, t3) == 36, "PolyFT4");
static_assert(offsetof(PolyGT3, c1) == 16 && offsetof(PolyGT3, page) == 26 && offsetof(PolyGT3, t2) == 36, "PolyGT3");
static_assert(offsetof(PolyGT4, c3) == 40 && offsetof(PolyGT4, p3) == 44 && offsetof(PolyGT4, t3) == 48, "PolyGT4");
static_assert(offsetof(PolyG4, c3) == 28 && offsetof(PolyG4, p3) == 32, "PolyG4");
static_assert(offsetof(LineG4, c3) == 28 && offsetof(LineG4, end) == 36, "LineG4");
static_assert(offsetof(Sprt, t0) == 12 && offsetof(Sprt, clut) == 14 && offsetof(Sprt, w) == 16, "Sprt");
static_assert(offsetof(Tile, w) == 12 && offsetof(Tile, h) == 14, "Tile");
static_assert(sizeof(SpriteRecord) == 36 && offsetof(SpriteRecord, page) == 12 &&
              offsetof(SpriteRecord, clutX) == 16 && offsetof(SpriteRecord, anchorX) == 24 &&
              offsetof(SpriteRecord, rotation) == 32, "SpriteRecord");
static_assert(sizeof(BackgroundRecord) == 36 && offsetof(BackgroundRecord, scrollX) == 12 &&
              offsetof(BackgroundRecord, map) == 20 && offsetof(BackgroundRecord, anchorX) == 24, "BackgroundRecord");
static_assert(sizeof(CellMapRecord) == 16 && offsetof(CellMapRecord, cells) == 8 &&
              offsetof(CellMapRecord, index) == 12, "CellMapRecord");
static_assert(sizeof(CellRecord) == 8 && offsetof(CellRecord, flags) == 4 && offsetof(CellRecord, page) == 6, "CellRecord");
static_assert(offsetof(SpritePacket, record) == 8, "SpritePacket");
static_assert(offsetof(BackgroundPacket, record) == 8 && offsetof(BackgroundPacket, map) == 44 &&
              sizeof(BackgroundPacket) == 60, "BackgroundPacket");
static_assert(offsetof(ShiftPacket, shiftX) == 8 && offsetof(ShiftPacket, shiftY) == 12, "ShiftPacket");

#endif
