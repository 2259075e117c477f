// TIM images into video memory, the loading of blocks with their texture
// lists, and the colour cycling of the mirror.
#include "drawing/textures.h"
#include "base/archive.h"
#include "base/data_block.h"
#include "console/graphics.h"
#include <string.h>

TextureWord LevelTextureWords[4][TEXTURE_WORDS];

void LoadTextureImage(uint32_t *image, TextureWord *words, uint32_t descriptor)
{
    int pageCode = descriptor & 0xFF, row = (descriptor >> 8) & 0xFF, lineOffset = (descriptor >> 16) & 0xFF;
    TimImage tim;
    OpenTIM(image);
    if (!ReadTIM(&tim)) {
        return;
    }
    int colours = 0;
    if (tim.clutRect) {
        // Whole rows of 256: a shorter table takes the image data behind it.
        colours = (tim.clutRect->w * tim.clutRect->h + 255) & ~255;
        Rect16 rect = {0, (int16_t)(CLUT_FIRST_ROW + row), 256, (int16_t)(colours / 256)};
        PS_LoadImage(&rect, tim.clut);
    }
    Rect16 place = *tim.pixelRect;
    if (pageCode != PAGE_CODE_OWN) {
        place.x = (int16_t)((pageCode & 15) * 64);
        place.y = (int16_t)((pageCode & 16) * 16 + lineOffset * 64);
    }
    if (place.w > 0 && place.h > 0) {
        PS_LoadImage(&place, tim.pixels);
    }
    words->page = (uint16_t)((place.x / 64 & 15) | (place.y & 256) / 16 | 0x200 | (tim.mode & 3) << 7);
    words->clut = (uint16_t)((CLUT_FIRST_ROW + row) << 6);
    if (row < COLOUR_MIRROR_ROWS && colours) {
        // Only what fits: a table of several rows must not run onto the grids.
        int fit = (COLOUR_MIRROR_ROWS - row) * 256;
        memcpy(ColourMirror() + row * 256, tim.clut, 2 * (colours < fit ? colours : fit));
    }
}

void UploadTextureList(const DataBlock *block, TextureWord *words)
{
    const TextureListEntry *list = (const TextureListEntry *)BlockSlot(block, SLOT_TEXTURES);
    uint8_t *staging = GameMemory(MEM_TEXTURE_STAGING);
    for (int i = 0; list[i].entry; i++) {
        if (i == TEXTURE_WORDS) {
            DataError(ArchivePath());
        }
        ReadArchiveEntry((const ArchiveEntry *)(uintptr_t)list[i].entry, staging);
        LoadTextureImage((uint32_t *)staging, &words[i], list[i].descriptor);
    }
}

DataBlock *LoadDataBlock(int level, const ArchiveEntry *entry)
{
    DataBlock *block = ReadDataBlock(level, entry);
    UploadTextureList(block, LevelTextureWords[level]);
    return block;
}

void LoadBaseData()
{
    ReadBaseData();
    UploadTextureList(SystemBlock(), LevelTextureWords[LEVEL_SYSTEM]);
}

// A cycle word: bits 0-7 start in units of 16 colours, 8-15 run length in
// colours, 16-23 period in frames, 24-31 frame counter.
static void StepColourCycle(uint32_t *word, uint32_t row)
{
    uint32_t start = *word & 0xFF, length = (*word >> 8) & 0xFF, period = (*word >> 16) & 0xFF;
    uint32_t counter = *word >> 24;
    if (counter + 1 == period) {
        uint32_t first = row * 256 + start * 16;
        if (row < COLOUR_MIRROR_ROWS && first + length <= COLOUR_MIRROR_ROWS * 256 && length > 1) {
            uint16_t *run = ColourMirror() + first;
            uint16_t head = run[0];
            memmove(run, run + 1, 2 * (length - 1));
            run[length - 1] = head;
        }
        counter = 0;
    } else {
        counter = (counter + 1) & 0xFF;
    }
    *word = (*word & 0xFFFFFF) | counter << 24;
}

// The list: 8-byte entries {address of a zero-ended cycle-word list, mirror
// row}, ended by a null address.
void CyclePaletteAnimations(const DataBlock *block)
{
    const uint32_t *entry = (const uint32_t *)BlockSlot(block, SLOT_COLOUR_CYCLES);
    for (; entry[0]; entry += 2) {
        for (uint32_t *word = (uint32_t *)(uintptr_t)entry[0]; *word; word++) {
            StepColourCycle(word, entry[1]);
        }
    }
}
