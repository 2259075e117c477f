// State of the console runtime shared by its service files.
#ifndef RUNTIME_SYSTEM_RUNTIME_H
#define RUNTIME_SYSTEM_RUNTIME_H

#include <windows.h>
#include <stdint.h>
#include "tessel3d/system.h"

extern HINSTANCE RuntimeModule;          // for the renderer dialog's resources
extern CRITICAL_SECTION RuntimeLock;     // PS_EnterCriticalSection, the frame tick

// Built-in resources, locked for the library's lifetime.
enum {
    FONT_IMAGE_SIZE = 16448,             // "TIM" 101: 4-bit 256 x 128 with 16 colours
    GLYPH_TABLE_SIZE = 170180,           // "KANJI" 112
    GLYPH_FIRST_CODE = 0x8140,
    GLYPH_CODE_COUNT = 5938,
    GLYPH_BYTES = 32,                    // 16 rows of two bytes
    GLYPH_DATA_OFFSET = 2 * GLYPH_CODE_COUNT,
    GLYPH_NONE = 0xFFFF,
};
extern const uint8_t *FontImage;
extern const uint8_t *GlyphTable;

// Texel-coordinate tables: row 0 width 256, rows 1-8 width 128, rows 9-16
// width 64, rows 17-24 width 32, each row offset in steps of 32 texels.
enum { TEXEL_ROWS = 25, TEXEL_COLUMNS = 257 };
extern float TexelTableA[TEXEL_ROWS][TEXEL_COLUMNS];  // u + 0.1: texel corners
extern float TexelTableB[TEXEL_ROWS][TEXEL_COLUMNS];  // u + 0.5: texel centres
void BuildTexelTableA();
void BuildTexelTableB();
// consolrt's tables instead: rows for page textures 256, 128, 64 and 32
// texels across, texel u at (u + 0.1) / width.
extern float PageTexels[4][256];
void BuildPageTexels();

// Moves a file pointer (console and host calls alike): new position or -1.
int32_t SeekFile(int32_t handle, int32_t offset, int32_t origin);

// The frame tick raises the root counter's event (runs inside RuntimeLock).
void TickRootCounter();

#endif
