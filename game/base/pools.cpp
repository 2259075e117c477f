// The three pools: spawning copies the parent into a free slot and marks
// the slot taken; the reset frees them all.
#include "base/pools.h"
#include "base/object_trace.h"
#include "base/random.h"
#include <string.h>

// Spawns objects into three fixed arrays and empties them again. Each spawner goes through
// TakeSlot, which pops a slot number, copies the parent over the record and marks the slot, then
// applies its own pool's fields and rebuilds the flags. Free list, flags word and taken mark
// describe the same slot, so the reset clears them together, while ending a record touches its
// flags alone.
uint8_t Pool1Taken[POOL1_CAPACITY];
uint8_t Pool2Taken[POOL2_CAPACITY];
uint8_t Pool3Taken[POOL3_CAPACITY];

// A KEPT mask picks the parent flag bits a child inherits and the SET value is added on top. Every
// bit kept for pool 1 is also kept for pools 2 and 3.
enum : uint32_t {
    POOL1_KEPT = 0x00E80800u,
    POOL1_SET = OBJ_ACTIVE | OBJ_POOL,
    POOL23_KEPT = 0x10E82F02u,
    POOL2_SET = OBJ_ACTIVE | OBJ_POOL | OBJ_MODEL | OBJ_NO_SHADOW,
    POOL3_SET = OBJ_ACTIVE | OBJ_POOL | OBJ_NO_SHADOW,
};

// Decides by address alone, so a free or ended record still answers its pool's number.
int PoolOf(const ObjectRecord *record)
{
    if (record >= Pool1Records && record < Pool1Records + POOL1_CAPACITY) return 1;
    if (record >= Pool2Records && record < Pool2Records + POOL2_CAPACITY) return 2;
    if (record >= Pool3Records && record < Pool3Records + POOL3_CAPACITY) return 3;
    return 0;
}

// Takes a slot and copies the parent into it; null when the pool is full.
static ObjectRecord *TakeSlot(int pool, ObjectRecord *records, uint8_t *list, uint8_t *taken, ObjectRecord *parent,
                              int32_t type, int32_t row, int32_t column)
{
    int slot = PopFreeSlot(list);
    if (slot < 0) {
        TRACE_EVENT("spawn p%d full type %d parent %s", pool, type & 0xFF, NameOf(parent).text);
        return nullptr;
    }
    ObjectRecord *child = &records[slot];
    // The copy has to come first: whatever is not overwritten below or by the spawner, the
    // position included, stays the parent's.
    memcpy(child, parent, sizeof *child);
    taken[slot] = 1;
    child->slot = (uint8_t)slot;
    child->type = (uint8_t)type;
    child->spawnParam2 = (uint8_t)row;
    // A column of -1 skips the store and leaves the parent's byte from the copy; the row has no
    // such escape, and -1 would store 255.
    if (column >= 0) {
        child->spawnParam1 = (uint8_t)column;
    }
    // Replaces the copied pointer, which named the parent's own parent.
    child->parent = parent;
    child->state = 0;
    TRACE_EVENT("spawn p%d:%d type %d parent %s row %d column %d", pool, slot, type & 0xFF, NameOf(parent).text,
                row, column);
    return child;
}

int32_t SpawnPool1Object(ObjectRecord *parent, int32_t type, int32_t paletteRow, int32_t paletteColumn)
{
    ObjectRecord *child = TakeSlot(1, Pool1Records, Pool1FreeSlots, Pool1Taken, parent, type, paletteRow, paletteColumn);
    if (!child) {
        return 0;
    }
    child->renderBits = (uint16_t)((child->renderBits & ~RENDER_FLAT) | RENDER_ORIGIN);
    child->otBias = 0;
    child->busy = child->work20 = child->work22 = 0;
    child->red = child->green = child->blue = 128;
    child->colourFlags = 0;
    // Flags are rebuilt, not inherited whole, so even a parent whose flags are 0 yields an active
    // child.
    child->flags = (parent->flags & POOL1_KEPT) | POOL1_SET;
    return 1;
}

int32_t SpawnPool2Object(ObjectRecord *parent, int32_t type, int32_t paletteRow, int32_t paletteColumn)
{
    ObjectRecord *child = TakeSlot(2, Pool2Records, Pool2FreeSlots, Pool2Taken, parent, type, paletteRow, paletteColumn);
    if (!child) {
        return 0;
    }
    child->renderBits |= RENDER_NEW;
    child->flags = (parent->flags & POOL23_KEPT) | POOL2_SET;
    return 1;
}

int32_t SpawnPool3Object(ObjectRecord *parent, const int32_t position[3], SpriteDescriptor *sprites, int32_t type,
                         int32_t paletteRow, int32_t paletteColumn)
{
    // The position may lie inside the parent: read it before the copy.
    int32_t x = position[0], y = position[1], z = position[2];
    ObjectRecord *child = TakeSlot(3, Pool3Records, Pool3FreeSlots, Pool3Taken, parent, type, paletteRow, paletteColumn);
    if (!child) {
        return 0;
    }
    // Overwrites the parent's position that came with the copy.
    child->x = x, child->y = y, child->z = z;
    child->renderBits |= RENDER_NEW;
    child->sprite = sprites;
    child->spriteFrame = 0;
    child->flags = (parent->flags & POOL23_KEPT) | POOL3_SET;
    return 1;
}

int32_t SpawnWithWords(ObjectRecord *record, int32_t type, int16_t animation, int16_t frame)
{
    // The words are put into the record itself because the spawn copies them from there; the old
    // ones go back even when the pool was full.
    int16_t a = record->animation, f = record->frame;
    uint8_t p1 = record->spawnParam1, p2 = record->spawnParam2;
    record->animation = animation;
    record->frame = frame;
    int32_t result = SpawnPool1Object(record, type, 0, -1);
    record->animation = a;
    record->frame = f;
    record->spawnParam1 = p1;
    record->spawnParam2 = p2;
    return result;
}

int32_t ReservePoolSlots(uint8_t *list, int32_t n)
{
    int used = list[0];
    // Byte 0 counts the slots in use and byte 1 is the limit: with 3 in use and a limit of 10, n =
    // 7 passes and n = 8 fails with the list unchanged.
    if (used + n > list[1]) {
        return 0;
    }
    uint8_t *entries = list + 2;
    // Selection sort over the next n entries only: 9, 4, 7 becomes 4, 9, 7 and then 4, 7, 9. The
    // count in byte 0 is not raised, so nothing is taken yet.
    for (int j = used; j < used + n; j++) {
        int smallest = j;
        for (int k = j + 1; k < used + n; k++) {
            if (entries[k] < entries[smallest]) smallest = k;
        }
        uint8_t swap = entries[j];
        entries[j] = entries[smallest];
        entries[smallest] = swap;
    }
    return 1;
}

void ResetPools()
{
    InitFreeSlots(Pool1FreeSlots, POOL1_CAPACITY);
    InitFreeSlots(Pool2FreeSlots, POOL2_CAPACITY);
    InitFreeSlots(Pool3FreeSlots, POOL3_CAPACITY);
    // Only the flags are cleared; other fields keep old contents until a spawn copies over them.
    for (ObjectRecord &r : Pool1Records) r.flags = 0;
    for (ObjectRecord &r : Pool2Records) r.flags = 0;
    for (ObjectRecord &r : Pool3Records) r.flags = 0;
    memset(Pool1Taken, 0, sizeof Pool1Taken);
    memset(Pool2Taken, 0, sizeof Pool2Taken);
    memset(Pool3Taken, 0, sizeof Pool3Taken);
}

// The free list and the taken mark stay as they are, so the slot is not free yet.
void EndPoolObject(ObjectRecord *record) { record->flags = 0; }

void NullTableEntry(ObjectRecord *) {}
