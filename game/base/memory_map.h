// The game's map of MainMem, the console runtime's emulated console main
// memory.  Everything the game hands to the runtime (ordering tables,
// packets and whatever they link) and everything loaded from the archive
// lies here, below 16 MB of address space, so 24-bit packet links reach it.
// The game's own records live in its static data, which is based at 16 MB
// and above: they are never linked by a packet tag.
#ifndef GAME_BASE_MEMORY_MAP_H
#define GAME_BASE_MEMORY_MAP_H

#include <assert.h>
#include <stdint.h>
#include "tessel3d/system.h"

// Records hold addresses in 32-bit fields: the game is 32-bit only.
static_assert(sizeof(void *) == 4, "the game's records hold 32-bit addresses");

// Offsets from the start of MainMem.
enum : uint32_t {
    MEM_MESSAGE_WINDOWS = 0x0C0000,   // message window records (their packets link by 24-bit addresses)
    MEM_GLYPH_STRIP = 0x0D0000,       // the text engine's glyph strip, 2048 bytes a row
    MEM_BLOCK_CHAIN = 0x0E0000,       // SystemBlock, then the state, area and map blocks
    MEM_BLOCK_CHAIN_END = 0x0F0000,   // and the map's item table, all below this
    MEM_MEMBER_BLOCKS = 0x0F0000,     // PartyMemberBlock n at + n x MEMBER_BLOCK_SIZE
    MEMBER_BLOCK_SIZE = 0x2000,
    MEM_CARD_COPY_AREA = 0x0F8000,    // 32 KB, the memory-card screens
    MEM_MODEL_AREA = 0x138000,        // state model sets, then the map's models
    MEM_FONT_IMAGE = 0x1AD8F0,
    FONT_IMAGE_BYTES = 3400,
    MEM_TEXTURE_STAGING = 0x1B0000,   // images are read here before their upload
    TEXTURE_STAGING_SIZE = 0x10000,
    MEM_SCREEN_XY = 0x1B0000,         // the renderers' scratch over the staging area: screen positions,
    MEM_SCREEN_DEPTH = 0x1B4000,      // depths (a word a vertex),
    MEM_LIT_COLOURS = 0x1B8000,       // lit colours (a word a normal)
    MEM_JOINT_MATRICES = 0x1BA000,    // and joint matrices (32 bytes each)
    MEM_SAVE_HEADERS = 0x1C0000,      // memory-card save headers
    MEM_COLOUR_MIRROR = 0x1C2000,     // video-memory rows 448-463, 512 bytes a row
    MEM_MAP_OBJECT_GRID = 0x1C4000,   // 32 x 32 cell heads
    MEM_ENEMY_GRID = 0x1C5000,        // enemies, drops, pools 2 and 3
    MEM_ORDERING_TABLE_B = 0x1C6000,  // 1024 entries each
    MEM_ORDERING_TABLE_A = 0x1C7000,
    MEM_PACKETS_B = 0x1C8000,
    MEM_PACKETS_A = 0x1E4000,
    PACKET_AREA_SIZE = 0x1C000,       // 112 KB each
    MEM_GAME_END = 0x200000,          // the runtime's own packet areas follow
};

enum { COLOUR_MIRROR_ROWS = 16 };

inline uint8_t *GameMemory(uint32_t offset) { return MainMem + offset; }

// True when size bytes from p lie inside MainMem.  Code that links an
// address into an ordering table or packet asserts this first: only MainMem
// is sure to lie below 16 MB.
inline bool InMainMem(const void *p, uint32_t size)
{
    uintptr_t start = (uintptr_t)p, base = (uintptr_t)MainMem;
    return start >= base && size <= MAIN_MEMORY_SIZE && start - base <= MAIN_MEMORY_SIZE - size;
}

// The 24-bit address a packet tag or ordering-table entry holds for p.
inline uint32_t PacketLink(const void *p)
{
    assert(InMainMem(p, 4) && (uintptr_t)p < 0x1000000);
    return (uint32_t)(uintptr_t)p & 0xFFFFFF;
}

#endif
