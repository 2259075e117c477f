// The field state's data block as the menus and the HUD read it, built by a
// test at the start of the block chain: its sprite-sheet list and its text
// list are the test's own arrays, linked in at their slots; the glyph and
// digit sheets are one cell grid and one row of ten digit cells.
#ifndef GAME_TESTING_STATE_BLOCK_FIXTURE_H
#define GAME_TESTING_STATE_BLOCK_FIXTURE_H

#include "base/data_block.h"
#include "field/field_hud.h"
#include "base/memory_map.h"
#include "drawing/renderers.h"
#include <stdint.h>
#include <string.h>

enum { TEST_GLYPH_CELL = 8, TEST_SHEETS_END = FIELD_SHEET_MARKS + 1 };

struct TestStateBlock {
    SpriteDescriptor glyphs, digits;

    // An empty state block linked as the chain's first level, with the
    // sheets (ended by a zero word at TEST_SHEETS_END) and the texts (when
    // given) at their slots.  The glyph and digit sheets are set in the
    // list; the digits' row is at v = digitV.
    DataBlock *Install(uint32_t *sheets, const uint32_t *texts, uint8_t digitV)
    {
        DataBlock *state = (DataBlock *)GameMemory(MEM_BLOCK_CHAIN);
        memset(state, 0, sizeof *state);
        BlockChain[LEVEL_STATE] = (uint8_t *)state;
        glyphs = {0, 0, 16 * TEST_GLYPH_CELL, 8 * TEST_GLYPH_CELL, 0, 0, 0, 0};
        digits = {0, digitV, 10 * TEST_GLYPH_CELL, 12, 0, 0, 0, 0};
        sheets[FIELD_SHEET_GLYPHS] = (uint32_t)(uintptr_t)&glyphs;
        sheets[FIELD_SHEET_DIGITS] = (uint32_t)(uintptr_t)&digits;
        sheets[TEST_SHEETS_END] = 0;
        state->slots[(SLOT_SPRITE_SHEETS - 0x10) / 4] = (uint32_t)(uintptr_t)sheets;
        if (texts) state->slots[(SLOT_TEXTS - 0x10) / 4] = (uint32_t)(uintptr_t)texts;
        return state;
    }
};

#endif
