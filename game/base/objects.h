// The game's object lists (static arrays of ObjectRecord), their free-slot
// lists, the two object grids in MainMem and the world-wide object state.
#ifndef GAME_BASE_OBJECTS_H
#define GAME_BASE_OBJECTS_H

#include <stdint.h>
#include "base/memory_map.h"
#include "base/object_record.h"

enum {
    PARTY_CAPACITY = 4,
    MAP_OBJECT_CAPACITY = 128,
    ENEMY_CAPACITY = 32,
    DROP_CAPACITY = 64,
    POOL1_CAPACITY = 32,
    POOL2_CAPACITY = 128,
    POOL3_CAPACITY = 128,
    STAR_COUNT = 32,                 // the area selection's stars
    FLOATING_NUMBER_CAPACITY = 64,
};

extern ObjectRecord PartyRecords[PARTY_CAPACITY];
extern ObjectRecord MapObjectRecords[MAP_OBJECT_CAPACITY];
extern ObjectRecord EnemyRecords[ENEMY_CAPACITY];
extern ObjectRecord DropRecords[DROP_CAPACITY];
extern ObjectRecord Pool1Records[POOL1_CAPACITY];
extern ObjectRecord Pool2Records[POOL2_CAPACITY];
extern ObjectRecord Pool3Records[POOL3_CAPACITY];
extern ObjectRecord StarRecords[STAR_COUNT];

// Stands for a missing parent, owner, target or toucher: all zero, its
// parent link pointing at itself (reset at every archive read but the
// state module's).
extern ObjectRecord NullObjectRecord;
void ResetNullObjectRecord();

// Whether the record is one of the four party records.
inline bool IsPartyRecord(const ObjectRecord *record)
{
    return record >= PartyRecords && record < PartyRecords + PARTY_CAPACITY;
}

// The effect caster: a status-applying effect copies itself here (slot 32,
// whose combat record is the one after the 32 enemies') and applies its
// status with it as the caster.  It counts as an enemy record.
extern ObjectRecord EffectCasterRecord;
enum { EFFECT_CASTER_SLOT = ENEMY_CAPACITY };
inline bool IsEnemyRecord(const ObjectRecord *record)
{
    return (record >= EnemyRecords && record < EnemyRecords + ENEMY_CAPACITY) || record == &EffectCasterRecord;
}

// Behaviour routines take one record; empty table slots hold
// NullObjectHandler, never a null.
// The type byte of the party members' records.
enum { PARTY_OBJECT_TYPE = 32 };

typedef void (*ObjectRoutine)(ObjectRecord *record);
void NullObjectHandler(ObjectRecord *record);

extern int32_t PartySize;            // party records in use: the bound of every party walk
extern uint32_t FieldFlags;
enum : uint32_t {
    FIELD_SAVE_ALLOWED = 0x08,
    FIELD_WORLD_FROZEN = 0x10,
};

// The map's motion sets, indexed by a record's animation set byte (the map
// load points it at the array RelocateMotionSet hands out).
extern uint32_t *AnimationSetTable;

// The OR of the party members' flag blocks (MergePartyFlags).
extern uint8_t SystemFlagBlock[32];

// --- Free-slot lists ------------------------------------------------------------
// Byte 0 slots in use, byte 1 capacity, then capacity slot numbers; the slot
// freed last is taken next.
extern uint8_t EnemyFreeSlots[2 + ENEMY_CAPACITY];
extern uint8_t DropFreeSlots[2 + DROP_CAPACITY];
extern uint8_t Pool1FreeSlots[2 + POOL1_CAPACITY];
extern uint8_t Pool2FreeSlots[2 + POOL2_CAPACITY];
extern uint8_t Pool3FreeSlots[2 + POOL3_CAPACITY];
extern uint8_t NumberFreeSlots[2 + FLOATING_NUMBER_CAPACITY];

void InitFreeSlots(uint8_t *list, int capacity);
int PopFreeSlot(uint8_t *list);                 // -1 when all are in use
int PushFreeSlot(uint8_t *list, int slot);      // the new in-use count

// --- Object grids -----------------------------------------------------------------
// 32 x 32 cells of 512 world units over -8192..8191 on x and z; each cell
// head in MainMem holds the first record of the cell (the record linked
// last), and records chain through gridNext.
enum { GRID_SIZE = 32 };
inline int GridCell(int32_t coordinate) { return (coordinate >> 21) + 16; }
inline ObjectRecord **ObjectGrid(uint32_t gridOffset) { return (ObjectRecord **)GameMemory(gridOffset); }
inline ObjectRecord **MapObjectGrid() { return ObjectGrid(MEM_MAP_OBJECT_GRID); }
inline ObjectRecord **EnemyGrid() { return ObjectGrid(MEM_ENEMY_GRID); }
void ClearObjectGrids();
// Links the record at the head of its cell; false (not linked) when the
// record lies outside the grid.
bool LinkIntoGrid(ObjectRecord **grid, ObjectRecord *record);

#endif
