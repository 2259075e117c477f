// Texel-coordinate tables: texture coordinates looked up instead of divided.
#include "runtime.h"

#ifdef CONSOLRT_BUILD
// The older build's tables: one per page-texture width, texel u at its
// corner, (u + 0.1) / width.
float PageTexels[4][256];

void BuildPageTexels()
{
    for (int row = 0; row < 4; row++) {
        int width = 256 >> row;
        for (int u = 0; u < 256; u++) {
            PageTexels[row][u] = (float)((u + 0.1) / width);
        }
    }
}
#else

float TexelTableA[TEXEL_ROWS][TEXEL_COLUMNS];
float TexelTableB[TEXEL_ROWS][TEXEL_COLUMNS];

static void RowShape(int row, int &width, int &offset)
{
    if (row == 0) {
        width = 256, offset = 0;
    } else if (row <= 8) {
        width = 128, offset = 32 * (row - 1);
    } else if (row <= 16) {
        width = 64, offset = 32 * (row - 9);
    } else {
        width = 32, offset = 32 * (row - 17);
    }
}

static void BuildTable(float (&table)[TEXEL_ROWS][TEXEL_COLUMNS], double bias, bool pullRightEdge)
{
    for (int row = 0; row < TEXEL_ROWS; row++) {
        int width, offset;
        RowShape(row, width, offset);
        for (int u = 0; u < TEXEL_COLUMNS; u++) {
            table[row][u] = (float)((u - offset + bias) / width);
        }
        // The texel just past the right edge would sample the next texture
        // over; keep it a tenth of a texel inside.
        if (pullRightEdge && offset + width < TEXEL_COLUMNS) {
            table[row][offset + width] = (float)((width - 0.1) / width);
        }
    }
}

void BuildTexelTableA()
{
    BuildTable(TexelTableA, 0.1, true);
}

void BuildTexelTableB()
{
    BuildTable(TexelTableB, 0.5, false);
}
#endif
