// Images for video memory: TIM images of the data blocks' texture lists,
// the texture words the sprites and models draw with, the colour-table
// mirror and its colour cycling, and the item icons.
#ifndef GAME_DRAWING_TEXTURES_H
#define GAME_DRAWING_TEXTURES_H

#include <stdint.h>
#include "base/memory_map.h"

struct DataBlock;
struct ArchiveEntry;

// The words a primitive names its texture by.
struct TextureWord {
    uint16_t page;    // texture-page word
    uint16_t clut;    // colour-table word
};
static_assert(sizeof(TextureWord) == 4, "TextureWord");

// One table per block level (base data, state, area, map); a sprite
// descriptor's byte 6 indexes it.
enum { TEXTURE_WORDS = 64 };
extern TextureWord LevelTextureWords[4][TEXTURE_WORDS];

// An entry of a texture list: the address of the image's archive entry and
// its descriptor.
struct TextureListEntry {
    uint32_t entry;
    uint32_t descriptor;
};

// Image descriptor bytes: page code (bits 0-3 page column, bit 4 lower page
// row; PAGE_CODE_OWN keeps the image's own position), colour-table row
// (video-memory row 448 + row) and line offset in the page in 64-line units.
enum { PAGE_CODE_OWN = 28, CLUT_FIRST_ROW = 448 };
inline uint32_t ImageDescriptor(int pageCode, int clutRow, int lineOffset)
{
    return (uint32_t)pageCode | (uint32_t)clutRow << 8 | (uint32_t)lineOffset << 16;
}

// Uploads a TIM image and its colour table to video memory where the
// descriptor says and stores its texture words; colour tables of rows
// below 16 are also copied into the colour-table mirror.
void LoadTextureImage(uint32_t *image, TextureWord *words, uint32_t descriptor);

// Reads each image of the block's texture list through the staging area
// and uploads it; entry i's words go to words[i].
void UploadTextureList(const DataBlock *block, TextureWord *words);

// Reads a state, area or map block from the archive to its place in the
// chain, relocates it and uploads its texture list into the level's
// texture words; the next level starts behind it.
DataBlock *LoadDataBlock(int level, const ArchiveEntry *entry);
// Reads the base data block and the base sound bank (ReadBaseData) and
// uploads the block's images.
void LoadBaseData();

// The colour-table mirror in MainMem: video-memory rows 448 to 463.
inline uint16_t *ColourMirror() { return (uint16_t *)GameMemory(MEM_COLOUR_MIRROR); }

// Steps the colour cycles of the block's colour-cycling list by one frame.
void CyclePaletteAnimations(const DataBlock *block);

// --- Item icons ---------------------------------------------------------------------
// Uploads the icons and colour tables of an icon image block (slot 0xB0 of
// a map block) and builds the map's item table behind the map block.
void UploadMapItemIcons(uint8_t *iconBlock);
// Uploads the icons of the items the four party members carry.
void UploadPartyItemIcons();
extern TextureWord MapIconWords;
extern TextureWord PartyIconWords;
extern uint8_t *MapItemTable;        // 320 bytes a record
extern uint8_t *MapItemTableEnd;
// Record n of the map's item table, or null past its end.
struct ItemRecord;
ItemRecord *MapItemRecord(int n);

#endif
