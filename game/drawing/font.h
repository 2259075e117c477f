// The game's text font: the 1-bit font image from the CD ("DATA/Font.bmp")
// kept in MainMem, the mapping of character codes to its glyphs and the
// glyph advances.  The text engine and the options screens share them.
#ifndef GAME_DRAWING_FONT_H
#define GAME_DRAWING_FONT_H

#include <stdint.h>
#include "base/memory_map.h"

// Glyph cells of 10 x 14 pixels, 31 to a band of 14 lines of 40 bytes, the
// leftmost pixel in the top bit; a set bit is ink.
enum {
    GLYPH_COUNT = 186,
    GLYPH_CELL_WIDTH = 10,
    GLYPH_CELL_HEIGHT = 14,
    GLYPHS_PER_BAND = 31,
    FONT_IMAGE_PITCH = 40,
    FONT_FILE_HEADER = 62,       // the pixel bytes start here in Font.bmp
};

// Advance in pixels of each glyph.
extern int8_t GlyphWidths[GLYPH_COUNT];  // the name entry lays its grid out at 8 each

// The glyph of a character code (0x21 and up); -1 for codes without one.
// 0x40, 0x80, 0x8A, 0x9A, 0xC0 and 0xE0 draw glyph 0xA5's.
int GlyphIndex(int code);

// True when pixel x (0-9) of line y (0-13) of glyph g is ink.
inline bool GlyphInk(int glyph, int x, int y)
{
    int column = glyph % GLYPHS_PER_BAND * GLYPH_CELL_WIDTH + x;
    const uint8_t *line = GameMemory(MEM_FONT_IMAGE) +
                          (glyph / GLYPHS_PER_BAND * GLYPH_CELL_HEIGHT + y) * FONT_IMAGE_PITCH;
    return (line[column / 8] >> (7 - column % 8)) & 1;
}

// Reads the font image (the 3400 bytes after the file's header) from the
// language folder's "DATA/Font.bmp" into MainMem; a missing file leaves
// the memory as it was.
void LoadFontImage();

#endif
