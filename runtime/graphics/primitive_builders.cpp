// The console's primitive builders and ordering-table links.  A packet's
// first word is its tag: the link to the next packet in bits 0-23 (links.h),
// the length byte on top; byte 7 is the code byte of the first command.
#include "frame.h"
#include "links.h"
#include <string.h>

typedef uint32_t Word;

static inline Word *Words(void *p) { return (Word *)p; }

static inline void SetLength(void *p, int words) { ((uint8_t *)p)[3] = (uint8_t)words; }
static inline void SetCode(void *p, uint8_t code) { ((uint8_t *)p)[7] = code; }

// The fixed primitives: length byte and code, the tag's address cleared.
static void Primitive(void *p, int words, uint8_t code)
{
    Words(p)[0] = (Word)words << 24;
    SetCode(p, code);
}

// Lines of three and four points end with a terminator word.
static void Polyline(void *p, int words, uint8_t code, int terminatorOffset)
{
    SetLength(p, words);
    SetCode(p, code);
    *(Word *)((uint8_t *)p + terminatorOffset) = 0x55555555;
}

#define PRIMITIVE(name, words, code) \
    extern "C" void TESSEL_API name(void *p) { Primitive(p, words, code); }

PRIMITIVE(SetPolyF3, 3, 0x20)
PRIMITIVE(SetPolyF4, 4, 0x28)
PRIMITIVE(SetPolyFT3, 6, 0x24)
PRIMITIVE(SetPolyFT4, 8, 0x2C)
PRIMITIVE(SetPolyG3, 5, 0x30)
PRIMITIVE(SetPolyG4, 7, 0x38)
PRIMITIVE(SetPolyGT3, 8, 0x34)
PRIMITIVE(SetPolyGT4, 11, 0x3C)
PRIMITIVE(SetSprt, 3, 0x64)
PRIMITIVE(SetSprt16, 2, 0x7C)
PRIMITIVE(SetSprt8, 2, 0x74)
PRIMITIVE(SetTile, 2, 0x60)
PRIMITIVE(SetTile1, 1, 0x68)
PRIMITIVE(SetTile16, 1, 0x78)
PRIMITIVE(SetTile8, 1, 0x70)
PRIMITIVE(SetLineG2, 3, 0x50)

extern "C" void TESSEL_API SetLineF2(void *p)
{
    SetLength(p, 2);
    SetCode(p, 0x40);
}

extern "C" void TESSEL_API SetLineF3(void *p) { Polyline(p, 4, 0x48, 20); }
extern "C" void TESSEL_API SetLineF4(void *p) { Polyline(p, 5, 0x4C, 24); }
extern "C" void TESSEL_API SetLineG3(void *p) { Polyline(p, 6, 0x58, 28); }
extern "C" void TESSEL_API SetLineG4(void *p) { Polyline(p, 8, 0x5C, 36); }

// --- Environment packets -----------------------------------------------------------
static void Command(void *p, int words, Word first)
{
    SetLength(p, words);
    Words(p)[1] = first;
}

extern "C" void TESSEL_API SetDrawArea(void *p, Rect16 *rect)
{
    Command(p, 1, 0xF7000000);
    Words(p)[2] = (Word)(uintptr_t)rect;
}

extern "C" void TESSEL_API SetDrawEnv(void *p, DrawEnv *env)
{
    Command(p, 14, 0xE1000000);
    memcpy(&Words(p)[2], env, sizeof *env);
}

extern "C" void TESSEL_API SetDrawLoad(void *p, Rect16 *rect)
{
    Command(p, 15, 0xF3000000);
    memcpy(&Words(p)[2], rect, sizeof *rect);
}

extern "C" void TESSEL_API SetDrawMode(void *p, int32_t dither, int32_t drawOnDisplay, int32_t page, Rect16 *window)
{
    Command(p, 6, 0xF4000000);
    Words(p)[2] = dither;
    Words(p)[3] = drawOnDisplay;
    Words(p)[4] = page;
    memcpy(&Words(p)[5], window, sizeof *window);
}

extern "C" void TESSEL_API SetDrawTPage(void *p, int32_t dither, int32_t drawOnDisplay, int32_t page)
{
    Command(p, 1, 0xE1000000 + page + 32 * dither + 64 * drawOnDisplay);
}

extern "C" void TESSEL_API SetDrawMove(void *p, Rect16 *, int32_t, int32_t) { Command(p, 4, 0xF5000000); }

extern "C" void TESSEL_API SetDrawOffset(void *p, uint16_t *offset)
{
    Command(p, 1, 0xF6000000);
    Words(p)[2] = offset[0];
}

extern "C" void TESSEL_API SetTexWindow(void *p, Rect16 *rect)
{
    // The value sits in the low byte; the code byte stays 0.
    Command(p, 1, 0x000000F8);
    Words(p)[2] = (Word)(uintptr_t)rect;
}

// --- Code bits and links -------------------------------------------------------------
static void SetCodeBit(void *p, uint8_t bit, int32_t on)
{
    uint8_t *code = (uint8_t *)p + 7;
    *code = on ? *code | bit : *code & ~bit;
}

extern "C" void TESSEL_API SetSemiTrans(void *p, int32_t on) { SetCodeBit(p, 2, on); }
extern "C" void TESSEL_API SetShadeTex(void *p, int32_t on) { SetCodeBit(p, 1, on); }

extern "C" void TESSEL_API TermPrim(void *p) { SetLink(p, nullptr); }
extern "C" int32_t TESSEL_API IsEndPrim(void *p) { return IsEndLink(p); }
extern "C" uint32_t TESSEL_API NextPrim(void *p) { return NextPrimOf(p); }

// A packet whose own link cannot be set is left out of the chain.
extern "C" void TESSEL_API AddPrim(void *entry, void *p)
{
    if (CopyLink(p, entry)) {
        SetLink(entry, p);
    }
}

extern "C" void TESSEL_API AddPrims(void *entry, void *first, void *last)
{
    if (CopyLink(last, entry)) {
        SetLink(entry, first);
    }
}

extern "C" void TESSEL_API CatPrim(void *p0, void *p1) { SetLink(p0, p1); }
