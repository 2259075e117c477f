// Relocation of loaded data blocks, the block chain, and the checked
// lookups of a block's end and of its address tables' entries.
#include "base/data_block.h"
#include <string.h>
#include "base/archive.h"

// Turns the offsets inside a loaded block into 32-bit addresses and looks up tables in the result
// within bounds. ReadDataBlock loads a block at its level's place in the chain, has
// RelocateDataBlock fix it in place, then records its end as the next level's start. Levels must
// therefore be read in ascending order. BlockEnd takes the upper bound for table lookups from the
// same chain.
uint8_t *BlockChain[BLOCK_LEVELS + 1];

// The first number indexes the header's slots: {11, 20} walks the list of slot 11, at header
// offset 0x10 + 4 * 11 = 0x3C, in steps of 20 bytes.
const FixUp FixUpTable[FIXUP_COUNT + 1] = {
    {0, 8},  {1, 8},  {2, 8},  {3, 8},  {4, 8},  {5, 8},  {6, 8},  {7, 8},  {8, 4},  {9, 4},
    {10, 4}, {11, 20}, {14, 4}, {16, 4}, {17, 4}, {20, 4}, {21, 8}, {23, 4}, {24, 4}, {25, 4},
    {27, 4}, {28, 4}, {29, 8}, {30, 4}, {31, 4}, {33, 4}, {35, 4}, {37, 4}, {38, 4}, {39, 8},
    {40, 4}, {42, 4}, {43, 4}, {45, 4}, {47, 4}, {48, 4}, {49, 4}, {0, 0},
};

static uint32_t Address(const uint8_t *p) { return (uint32_t)(uintptr_t)p; }

// Must run once per load: a second pass would add the bases again to values that are already
// addresses.
bool RelocateDataBlock(DataBlock *block, uint32_t size)
{
    if (size < sizeof(DataBlock) || block->dataOffset > size) {
        return false;
    }
    uint8_t *start = (uint8_t *)block;
    uint8_t *data = start + block->dataOffset;
    for (uint32_t &slot : block->slots) {
        slot += Address(data);
    }
    uint32_t list = Address(data + block->listOffset);
    // Every entry read lies inside the block: a list that leaves it, or
    // does not end before the block does, is damaged.
    for (int i = 0; i < FIXUP_COUNT; i++) {
        // Turning the address back into an offset makes a slot that points below the block wrap to
        // a huge unsigned value, so the one test below catches both ends.
        for (uint32_t at = block->slots[FixUpTable[i].slot] - Address(start);; at += FixUpTable[i].stride) {
            if (at > size - 4) {
                return false;
            }
            uint32_t *first = (uint32_t *)(start + at);
            if (*first == 0) {
                break;
            }
            *first += list;
        }
    }
    return true;
}

int ListLength(const DataBlock *block, uint32_t slotOffset, int stride)
{
    const uint8_t *entry = BlockSlot(block, slotOffset);
    int n = 0;
    while (*(const uint32_t *)(entry + n * stride) != 0) {
        n++;
    }
    return n;
}

DataBlock *ReadDataBlock(int level, const ArchiveEntry *entry)
{
    uint8_t *start = BlockChain[level];
    uint8_t *end = ReadArchiveEntry(entry, start);
    DataBlock *block = (DataBlock *)start;
    if (!RelocateDataBlock(block, entry->size)) {
        DataError(ArchivePath());
    }
    BlockChain[level + 1] = end;
    return block;
}

const uint8_t *BlockEnd(const DataBlock *block)
{
    for (int level = 0; level < BLOCK_LEVELS; level++) {
        // The null test keeps a null block from matching a level whose chain entry is still null.
        if (block && LevelBlock(level) == block) {
            return BlockChain[level + 1];
        }
    }
    return nullptr;
}

const uint8_t *BlockTableEntryWithin(const DataBlock *block, const uint8_t *end, uint32_t slotOffset, uint32_t n)
{
    const uint8_t *table = end ? BlockSlot(block, slotOffset) : nullptr;
    if (!table || table < (const uint8_t *)block || table >= end) {
        return nullptr;
    }
    // Walks from entry 0 because an earlier zero ends the table: with two addresses and then zero,
    // n = 2 gives null.
    for (uint32_t i = 0;; i++) {
        const uint8_t *entry = table + 4 * i;
        if (entry + 4 > end) {
            return nullptr;
        }
        uint32_t address;
        memcpy(&address, entry, 4);
        if (address == 0) {
            return nullptr;
        }
        if (i == n) {
            const uint8_t *p = (const uint8_t *)(uintptr_t)address;
            return p >= (const uint8_t *)block && p < end ? p : nullptr;
        }
    }
}

const uint8_t *BlockTableEntry(const DataBlock *block, uint32_t slotOffset, uint32_t n)
{
    return BlockTableEntryWithin(block, BlockEnd(block), slotOffset, n);
}
