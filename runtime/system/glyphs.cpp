// Kanji glyphs from the built-in "KANJI" table: an index of 16-bit glyph
// numbers for the Shift-JIS codes from 0x8140 on, then 32-byte glyphs.
#include "runtime.h"

// Stands in for codes without a glyph: a diagonal, row r has only bit r.
static const uint16_t SubstituteGlyph[16] = {
    0x0001, 0x0002, 0x0004, 0x0008, 0x0010, 0x0020, 0x0040, 0x0080,
    0x0100, 0x0200, 0x0400, 0x0800, 0x1000, 0x2000, 0x4000, 0x8000,
};

extern "C" const uint16_t *TESSEL_API Krom2RawAdd(uint32_t shiftJis)
{
#ifdef CONSOLRT_BUILD
    // The older build reads no glyphs: every code answers -1.
    (void)shiftJis;
    return (const uint16_t *)(intptr_t)-1;
#endif
    if (shiftJis < GLYPH_FIRST_CODE || shiftJis >= GLYPH_FIRST_CODE + GLYPH_CODE_COUNT) {
        return SubstituteGlyph;
    }
    const uint16_t *index = (const uint16_t *)GlyphTable;
    uint16_t glyph = index[shiftJis - GLYPH_FIRST_CODE];
    if (glyph == GLYPH_NONE) {
        return SubstituteGlyph;
    }
    return (const uint16_t *)(GlyphTable + GLYPH_DATA_OFFSET + GLYPH_BYTES * glyph);
}

extern "C" const uint16_t *TESSEL_API Krom2RawAdd2(uint32_t shiftJis)
{
    return Krom2RawAdd(shiftJis);
}
