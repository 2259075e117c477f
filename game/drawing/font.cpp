// The text font: its image loaded from the CD into MainMem, the glyph of a
// character code and the glyph advances.
#include "drawing/font.h"
#include "base/archive.h"
#include <windows.h>
#include <stdio.h>

// Supplies the font's three parts: advances, the code-to-glyph mapping and the image in MainMem. A
// character code goes through GlyphIndex first, and its result indexes both GlyphWidths and the
// image, so -1 has to be caught before either is used.
int8_t GlyphWidths[GLYPH_COUNT] = {
    2, 4, 8, 6, 10, 8, 2, 4, 4, 6, 6, 2, 4, 2, 4, 6, 4, 6, 6, 6, 6, 6, 6, 6, 6, 2, 2, 4, 6, 4, 6, 6,
    6, 6, 6, 5, 5, 7, 6, 2, 6, 7, 5, 8, 7, 7, 6, 8, 6, 6, 6, 6, 7, 8, 6, 6, 7, 3, 4, 3, 6, 8, 5, 5,
    5, 5, 5, 4, 5, 5, 2, 3, 6, 2, 8, 5, 6, 5, 5, 4, 6, 4, 5, 6, 6, 6, 6, 6, 4, 2, 4, 7, 7, 2, 6, 6,
    6, 6, 2, 7, 4, 10, 6, 6, 10, 4, 10, 4, 4, 6, 5, 5, 3, 6, 7, 2, 4, 3, 6, 6, 8, 10, 10, 6, 6, 6,
    6, 6, 6, 10, 7, 5, 5, 6, 6, 3, 3, 4, 4, 8, 7, 8, 8, 8, 8, 8, 6, 7, 6, 6, 6, 6, 6, 7, 6, 6, 6, 6,
    5, 6, 8, 5, 5, 5, 6, 6, 3, 3, 4, 4, 7, 5, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6,
};

int GlyphIndex(int code)
{
    switch (code) {
    case 0x40: case 0x80: case 0x8A: case 0x9A: case 0xC0: case 0xE0:
        code = 0xA5;
        break;
    }
    // The offset steps up where codes have no glyph of their own: 0x41 gives 31, 0xA5 gives 97 and
    // 0xFF gives 185, the last glyph. Codes below 0x21 or above 0xFF fall outside the range and
    // return -1.
    int glyph = code <= 0x40 ? code - 0x21
                : code <= 0x60 ? code - 0x22
                : code <= 0xA0 ? code - 0x23
                : code <= 0xC0 ? code - 0x44
                : code <= 0xE0 ? code - 0x45
                               : code - 0x46;
    return glyph >= 0 && glyph < GLYPH_COUNT ? glyph : -1;
}

enum { HOST_READ = 0, SEEK_FROM_START = 0 };

void LoadFontImage()
{
    char path[MAX_PATH];
    snprintf(path, sizeof path, "%sDATA/Font.bmp", LanguageFolder);
    int32_t file = PCopen(path, HOST_READ, 0);
    if (file < 0) {
        return;
    }
    // Skipping the header puts the first pixel byte at the start of the memory GlyphInk indexes.
    PClseek(file, FONT_FILE_HEADER, SEEK_FROM_START);
    PCread(file, GameMemory(MEM_FONT_IMAGE), FONT_IMAGE_BYTES);
    PCclose(file);
}
