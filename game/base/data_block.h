// Data blocks: the base data, state, area and map blocks read from the
// archive into the block chain in MainMem and relocated in place, so that
// their offsets become addresses.  Every block kind has the same header.
#ifndef GAME_BASE_DATA_BLOCK_H
#define GAME_BASE_DATA_BLOCK_H

#include <stddef.h>
#include <stdint.h>

struct ArchiveEntry;

enum { BLOCK_SLOTS = 60 };

struct DataBlock {
    uint32_t dataOffset;          // data area, from the block start
    uint32_t listOffset;          // list area, from the data area
    uint32_t unused[2];
    uint32_t slots[BLOCK_SLOTS];  // offsets from the data area; addresses once relocated
};

static_assert(sizeof(DataBlock) == 0x100 && offsetof(DataBlock, slots) == 0x10, "DataBlock");

// Slots by their offset in the header (slot k at 0x10 + 4k), as the block
// kinds use them.
enum : uint32_t {
    SLOT_TEXTURES = 0x10,            // texture list (TextureListEntry)
    SLOT_MODEL_LIST_1 = 0x14,        // map: four model lists; the first is the collision mesh's
    SLOT_MODEL_LIST_2 = 0x18,
    SLOT_MODEL_LIST_3 = 0x1C,
    SLOT_MODEL_LIST_4 = 0x20,
    SLOT_MODEL_SET = 0x24,           // state: character model set; map: model set
    SLOT_MODEL_SET_2 = 0x2C,
    SLOT_MAP_OBJECT_GROUPS = 0x30,
    SLOT_SPRITE_LIST = 0x38,
    SLOT_OVERLAY_SPRITE = 0x3C,
    SLOT_ENTRY_POINTS = 0x40,
    SLOT_MAP_FLAGS = 0x44,
    SLOT_ENTRIES = 0x48,             // system: per-state data entries; state: areas; area: maps
    SLOT_ENEMY_ENTRIES = 0x4C,       // map: 8-byte enemy entries
    SLOT_LIGHTING = 0x5C,
    SLOT_LIGHT_ANIMATIONS = 0x60,
    SLOT_COLOUR_CYCLES = 0x64,       // colour-cycling list
    SLOT_CODE_MODULES = 0x6C,        // system: per-state code modules; area, map: the level's
    SLOT_TEXTS = 0x70,
    SLOT_MAP_DESCRIPTORS = 0x74,
    SLOT_BACKGROUND_COLOURS = 0x78,
    SLOT_MOTION_SETS = 0x7C,
    SLOT_STATIC_MODEL_LISTS = 0x80,
    SLOT_TRANSITION_PICTURES = 0x84,
    SLOT_TRIGGER_ZONES = 0x88,
    SLOT_EVENT_SCRIPTS = 0x8C,
    SLOT_SPRITE_SHEETS = 0x94,       // lists of SpriteDescriptor tables
    SLOT_ENEMY_KINDS = 0x98,         // map: 96-byte enemy-kind records
    SLOT_VIEW_LIMITS = 0xA0,
    SLOT_MAP_SOUNDS = 0xA8,
    SLOT_SHARED_MODEL_SET = 0xAC,    // state: shared models; map: map objects' models
    SLOT_ICON_IMAGES = 0xB0,
    SLOT_ITEM_TABLE = 0xB4,
    SLOT_CAMERA_SCRIPTS = 0xBC,
    SLOT_VIEW_PRESETS = 0xC0,
};

// A slot's address once the block is relocated.
inline uint8_t *BlockSlot(const DataBlock *block, uint32_t slotOffset)
{
    return (uint8_t *)(uintptr_t)block->slots[(slotOffset - 0x10) / 4];
}
// Entry i of a list slot whose entries begin with an address.
inline uint8_t *ListAddress(const DataBlock *block, uint32_t slotOffset, int i, int stride)
{
    uint32_t address = *(const uint32_t *)(BlockSlot(block, slotOffset) + i * stride);
    return (uint8_t *)(uintptr_t)address;
}
// Entries of a list slot before its ending zero entry.
int ListLength(const DataBlock *block, uint32_t slotOffset, int stride);

// The slots whose lists relocation walks, and their entry strides.
struct FixUp {
    uint8_t slot, stride;
};
enum { FIXUP_COUNT = 37 };
extern const FixUp FixUpTable[FIXUP_COUNT + 1];  // ended by a zero word

// Data area = block + word 0; every slot += data area; then for each fix-up
// the slot's list entries (first word non-zero) += the list area.  False
// when the block is damaged: shorter than its header, its data area or a
// fix-up list outside its `size` bytes (then partly relocated).
bool RelocateDataBlock(DataBlock *block, uint32_t size);

// --- The block chain ----------------------------------------------------------------
enum BlockLevel {
    LEVEL_SYSTEM,   // SystemBlock at MainMem + 0xE0000
    LEVEL_STATE,
    LEVEL_AREA,
    LEVEL_MAP,
    BLOCK_LEVELS,
};
// Where each level's block starts; each starts where the one before ended
// (4-byte aligned), and BlockChain[BLOCK_LEVELS] is the end of the map
// block, where the map's item table goes.
extern uint8_t *BlockChain[BLOCK_LEVELS + 1];
inline DataBlock *LevelBlock(int level) { return (DataBlock *)BlockChain[level]; }
inline DataBlock *SystemBlock() { return LevelBlock(LEVEL_SYSTEM); }

// True when the slot names a list (unused slots point at the data area's
// zero sentinel).
inline bool SlotPresent(const DataBlock *block, uint32_t slot)
{
    return block && BlockSlot(block, slot) && *(const uint32_t *)BlockSlot(block, slot) != 0;
}

// Entry n of the address table at a block's slot (ended by its zero entry)
// when it and what it points at lie inside the block; else null.
const uint8_t *BlockTableEntry(const DataBlock *block, uint32_t slotOffset, uint32_t n);
// The end of the block in the block chain (null for a block not in it).
const uint8_t *BlockEnd(const DataBlock *block);
// The same with the block's end given: entry n when the table has one
// before its zero entry and the entry and its target lie before the end.
const uint8_t *BlockTableEntryWithin(const DataBlock *block, const uint8_t *end, uint32_t slotOffset, uint32_t n);

// Reads a state, area or map block from the archive to its place in the
// chain and relocates it; the next level starts behind it
// (LoadDataBlock, drawing/textures.h, also uploads its texture list).
DataBlock *ReadDataBlock(int level, const ArchiveEntry *entry);

#endif
