// How the console primitives (codes 0x20-0x7F) lay out their points, in
// groups of four codes: both builds' renderers read packets through it.
#include "render.h"

static const PrimitiveFamily Families[24] = {
    {4, POLYGON, 3, 4, 0, 0, 0},    // 0x20 PolyF3
    {7, POLYGON, 3, 8, 0, 1, 0},    // 0x24 PolyFT3
    {5, POLYGON, 4, 4, 0, 0, 0},    // 0x28 PolyF4
    {9, POLYGON, 4, 8, 0, 1, 0},    // 0x2C PolyFT4
    {6, POLYGON, 3, 8, 1, 0, 0},    // 0x30 PolyG3
    {9, POLYGON, 3, 12, 1, 1, 0},   // 0x34 PolyGT3
    {8, POLYGON, 4, 8, 1, 0, 0},    // 0x38 PolyG4
    {12, POLYGON, 4, 12, 1, 1, 0},  // 0x3C PolyGT4
    {3, LINE, 2, 4, 0, 0, 0},       // 0x40 LineF2
    {3, LINE, 2, 4, 0, 0, 0},       // 0x44 LineF2
    {5, LINE, 3, 4, 0, 0, 0},       // 0x48 LineF3
    {6, LINE, 4, 4, 0, 0, 0},       // 0x4C LineF4
    {4, LINE, 2, 8, 1, 0, 0},       // 0x50 LineG2
    {4, LINE, 2, 8, 1, 0, 0},       // 0x54 LineG2
    {7, LINE, 3, 8, 1, 0, 0},       // 0x58 LineG3
    {9, LINE, 4, 8, 1, 0, 0},       // 0x5C LineG4
    {3, RECTANGLE, 0, 0, 0, 0, 0},  // 0x60 Tile
    {4, RECTANGLE, 0, 0, 0, 1, 0},  // 0x64 Sprt
    {2, PIXEL, 0, 0, 0, 0, 1},      // 0x68 Tile1
    {2, PIXEL, 0, 0, 0, 0, 1},      // 0x6C Tile1
    {2, RECTANGLE, 0, 0, 0, 0, 8},  // 0x70 Tile8
    {3, RECTANGLE, 0, 0, 0, 1, 8},  // 0x74 Sprt8
    {2, RECTANGLE, 0, 0, 0, 0, 16}, // 0x78 Tile16
    {3, RECTANGLE, 0, 0, 0, 1, 16}, // 0x7C Sprt16
};

const PrimitiveFamily &FamilyOf(PrimitiveCode code)
{
    return Families[(code - 0x20) >> 2];
}

int PrimitiveWords(PrimitiveCode code)
{
    return FamilyOf(code).words;
}
