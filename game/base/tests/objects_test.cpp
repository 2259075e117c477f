// Object lists, free-slot lists, grids, freezing, the motion step, party
// queries and the random generator.
#include "tessel_test.h"
#include "base/combat_record.h"
#include "base/object_helpers.h"
#include "base/objects.h"
#include "base/random.h"
#include "console/graphics.h"
#include <string.h>

namespace {

// Checks the object system's helpers on the game's own global records, without a disc. The shared
// fixture zeroes the object lists and resets the field flags and party size before a test, so a
// test sets just the fields it needs, calls a helper and reads the same globals back. Positions
// are fixed-point numbers with 12 fraction bits. The tests at the end need none of this state and
// cover the random sequence, the null record, the console library's entries and the limits of main
// memory.
class World : public ::testing::Test {
protected:
    void SetUp() override
    {
        memset(PartyRecords, 0, sizeof PartyRecords);
        memset(MapObjectRecords, 0, sizeof MapObjectRecords);
        memset(EnemyRecords, 0, sizeof EnemyRecords);
        memset(DropRecords, 0, sizeof DropRecords);
        memset(Pool1Records, 0, sizeof Pool1Records);
        memset(Pool2Records, 0, sizeof Pool2Records);
        memset(Pool3Records, 0, sizeof Pool3Records);
        FieldFlags = 0;
        PartySize = 4;
    }
};

// One unit is 4096, so Units(-300) is -1228800; the low 12 bits are the fraction.
int32_t Units(int32_t units) { return units * 4096; }

}  // namespace

class FreeSlots : public World {};

// The list is two header bytes, the number of slots taken and the capacity, followed by the slot
// numbers, hence 2 + 4 bytes for four slots. Taking gives 0, 1, 2, 3 and then -1, and giving a
// slot back returns the number still taken.
TEST_F(FreeSlots, TakeInOrderAndGiveBackLastFreedFirst)
{
    uint8_t list[2 + 4];
    memset(list, 0xEE, sizeof list);
    InitFreeSlots(list, 4);
    EXPECT_EQ(list[0], 0);
    EXPECT_EQ(list[1], 4);
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(PopFreeSlot(list), i);
    }
    EXPECT_EQ(PopFreeSlot(list), -1);  // full
    // The refused take did not raise the count past the capacity.
    EXPECT_EQ(list[0], 4);
    EXPECT_EQ(PushFreeSlot(list, 2), 3);
    EXPECT_EQ(PushFreeSlot(list, 0), 2);
    EXPECT_EQ(PopFreeSlot(list), 0);   // the slot freed last is taken next
    EXPECT_EQ(PopFreeSlot(list), 2);
    EXPECT_EQ(PopFreeSlot(list), -1);
}

// With no slot taken there is nothing to give back: the call returns 0 and leaves the bytes as
// they were, so the count cannot wrap below zero and slot 77 is not handed out twice.
TEST_F(FreeSlots, PushingOntoAnEmptyListChangesNothing)
{
    uint8_t list[2 + 128];
    InitFreeSlots(list, 128);
    uint8_t before[sizeof list];
    memcpy(before, list, sizeof list);
    EXPECT_EQ(PushFreeSlot(list, 77), 0);
    EXPECT_EQ(memcmp(before, list, sizeof list), 0);
    for (int i = 0; i < 128; i++) {
        EXPECT_EQ(PopFreeSlot(list), i);
    }
    EXPECT_EQ(PopFreeSlot(list), -1);
}

class Grids : public World {};

// Cells are 512 units wide and start at -8192: -7681 is 511 above the start and falls in cell 0,
// -7680 is 512 above it and falls in cell 1. Positions outside give -1 or 32 and are not clamped,
// so the caller has to test the range.
TEST_F(Grids, CellsCoverMinus8192To8191Units)
{
    struct {
        int32_t units;
        int cell;
    } cases[] = {{-8193, -1}, {-8192, 0}, {-7681, 0}, {-7680, 1}, {-1, 15}, {0, 16}, {511, 16}, {512, 17}, {8191, 31}, {8192, 32}};
    for (auto c : cases) {
        EXPECT_EQ(GridCell(Units(c.units)), c.cell) << c.units;
        // The same cell as ((x >> 12) + 8192) >> 9.
        EXPECT_EQ(GridCell(Units(c.units) + 4095), ((c.units + 8192) >> 9)) << c.units;
    }
}

TEST_F(Grids, RecordsChainLastLinkedFirstAndOutsidersStayOut)
{
    ClearObjectGrids();
    ObjectRecord *a = &EnemyRecords[0], *b = &EnemyRecords[1], *outside = &EnemyRecords[2];
    a->x = Units(100), a->z = Units(-300);
    b->x = Units(50), b->z = Units(-20);   // the same cell (16, 15)
    outside->x = Units(8192), outside->z = 0;
    // A link set beforehand shows that a refused record keeps its gridNext.
    outside->gridNext = a;
    EXPECT_TRUE(LinkIntoGrid(EnemyGrid(), a));
    EXPECT_TRUE(LinkIntoGrid(EnemyGrid(), b));
    EXPECT_FALSE(LinkIntoGrid(EnemyGrid(), outside));
    // The enemy grid is 32 rows of 32 list heads, indexed by z * 32 + x. For x = 100, (100 + 8192)
    // >> 9 is 16; for z = -300, (-300 + 8192) >> 9 is 15.
    ObjectRecord **heads = (ObjectRecord **)(MainMem + 0x1C5000);
    EXPECT_EQ(heads[15 * 32 + 16], b);
    EXPECT_EQ(b->gridNext, a);
    EXPECT_EQ(a->gridNext, nullptr);
    EXPECT_EQ(outside->gridNext, a);  // untouched
    int linked = 0;
    for (int i = 0; i < 1024; i++) {
        linked += heads[i] != nullptr;
    }
    // Both enemies share one cell, so exactly one head may be set; the grid at 0x1C4000 must stay
    // empty.
    EXPECT_EQ(linked, 1);
    for (int i = 0; i < 1024; i++) {
        EXPECT_EQ(((ObjectRecord **)(MainMem + 0x1C4000))[i], nullptr);
    }
    ClearObjectGrids();
    EXPECT_EQ(heads[15 * 32 + 16], nullptr);
}

class Freezing : public World {};

TEST_F(Freezing, EveryListButThePartyBeyondItsSize)
{
    // With a party of two, records 2 and 3 must be left as they are in both directions; record 3
    // starts out frozen to show that unfreezing passes it by too.
    PartySize = 2;
    PartyRecords[3].flags = OBJ_ACTIVE | OBJ_FROZEN;
    Pool3Records[127].flags = OBJ_ACTIVE;
    FreezeAllObjects();
    EXPECT_EQ(FieldFlags, FIELD_WORLD_FROZEN);
    EXPECT_EQ(PartyRecords[0].flags, OBJ_FROZEN);
    EXPECT_EQ(PartyRecords[1].flags, OBJ_FROZEN);
    EXPECT_EQ(PartyRecords[2].flags, 0u);
    for (const ObjectRecord *list : {MapObjectRecords, EnemyRecords, DropRecords, Pool1Records, Pool2Records}) {
        // These records are all zero, so freezing marks unused records as well as active ones.
        EXPECT_EQ(list[0].flags, OBJ_FROZEN);
    }
    EXPECT_EQ(MapObjectRecords[127].flags, OBJ_FROZEN);
    EXPECT_EQ(EnemyRecords[31].flags, OBJ_FROZEN);
    EXPECT_EQ(DropRecords[63].flags, OBJ_FROZEN);
    EXPECT_EQ(Pool1Records[31].flags, OBJ_FROZEN);
    EXPECT_EQ(Pool2Records[127].flags, OBJ_FROZEN);
    EXPECT_EQ(Pool3Records[127].flags, OBJ_ACTIVE | OBJ_FROZEN);
    EXPECT_EQ(StarRecords[0].flags, 0u);

    // A second flag is set to show that unfreezing clears just its own bit of FieldFlags.
    FieldFlags |= FIELD_SAVE_ALLOWED;
    UnfreezeAllObjects();
    EXPECT_EQ(FieldFlags, FIELD_SAVE_ALLOWED);
    EXPECT_EQ(PartyRecords[0].flags, 0u);
    EXPECT_EQ(PartyRecords[3].flags, OBJ_ACTIVE | OBJ_FROZEN);  // beyond the party: kept
    EXPECT_EQ(Pool3Records[127].flags, OBJ_ACTIVE);
    EXPECT_EQ(MapObjectRecords[127].flags, 0u);
}

class Motion : public World {};

// The position moves by the old velocity first. Then vx and vz lose an eighth and a 256th of
// themselves: 4096 becomes 4096 - 512 - 16 = 3568. For vy gravity is subtracted before the 256th
// is taken: 100 with gravity -0x100 becomes 356, less 356 >> 8 = 1, which is 355.
TEST_F(Motion, OneStep)
{
    struct {
        int32_t v, gravity;       // vx = vz = v, vy = v
        int32_t vxAfter, vyAfter;
    } cases[] = {
        {0, 0x3000, 0, -0x3000 + 0x30},
        {4096, 0, 4096 - 512 - 16, 4096 - 16},
        {-4096, 0, -4096 + 512 + 16, -4096 + 16},
        {-1, 0, 1, 0},               // arithmetic shifts: -1 >> 3 and -1 >> 8 are -1
        {100, -0x100, 100 - 12 - 0, 100 - 0 + 0x100 - 1},
    };
    for (auto c : cases) {
        ObjectRecord o = {};
        o.x = 1000, o.y = 2000, o.z = 3000;
        o.vx = o.vy = o.vz = c.v;
        o.gravity = (int16_t)c.gravity;
        ApplyObjectMotion(&o);
        EXPECT_EQ(o.x, 1000 + c.v) << c.v;
        EXPECT_EQ(o.y, 2000 + c.v);
        EXPECT_EQ(o.z, 3000 + c.v);
        EXPECT_EQ(o.vx, c.vxAfter) << c.v;
        EXPECT_EQ(o.vz, c.vxAfter) << c.v;
        EXPECT_EQ(o.vy, c.vyAfter) << c.v;
    }
}

class PartyQueries : public World {};

TEST_F(PartyQueries, CountMembersOnAnObject)
{
    ObjectRecord *lift = &MapObjectRecords[5];
    PartySize = 3;
    for (int i = 0; i < 4; i++) {
        PartyRecords[i].stoodOn = lift;
        PartyRecords[i].flags = OBJ_ACTIVE;
    }
    PartyRecords[1].flags |= OBJ_KNOCKED_OUT;
    // The second argument holds flags a member must have and the third flags it must not have, so
    // excluding the knocked-out member 1 lowers the count from 3 to 2.
    EXPECT_EQ(CountPartyOnObject(lift, OBJ_ACTIVE, 0), 3);  // member 3 is beyond the party
    EXPECT_EQ(CountPartyOnObject(lift, OBJ_ACTIVE, OBJ_KNOCKED_OUT), 2);
    EXPECT_EQ(CountPartyOnObject(lift, OBJ_HIDDEN, 0), 0);
    EXPECT_EQ(CountPartyOnObject(&MapObjectRecords[6], OBJ_ACTIVE, 0), 0);
}

TEST_F(PartyQueries, MergedFlagsAreTheOrOfTheMembersBlocks)
{
    for (int member = 0; member < 4; member++) {
        // The members' blocks lie 0x2000 apart, with 32 flag bytes at 0x2E0 in each.
        uint8_t *flags = MainMem + 0xF0000 + member * 0x2000 + 0x2E0;
        memset(flags, 0, 32);
        flags[member] = 0x11;
        flags[31] = (uint8_t)(1 << member);
    }
    // Starting from all ones shows that the merge replaces the old contents; ORing into them would
    // leave 0xFF.
    memset(SystemFlagBlock, 0xFF, sizeof SystemFlagBlock);
    PartySize = 3;
    MergePartyFlags();
    uint8_t expected[32] = {0x11, 0x11, 0x11};
    // Members 0 to 2 give 1 | 2 | 4 = 7; member 3 is beyond the party, so neither its bit 8 nor
    // its 0x11 in byte 3 appears.
    expected[31] = 7;
    EXPECT_EQ(memcmp(SystemFlagBlock, expected, 32), 0);
}

class Random : public ::testing::Test {};

TEST_F(Random, TheConsoleSequence)
{
    // The well-known sequence of this linear congruential rule from seed 1.
    SeedGameRandom(1);
    // From seed 1 the state becomes 214013 + 2531011 = 2745024, and shifting that right by 16
    // gives 41.
    const int32_t expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
    for (int32_t value : expected) {
        EXPECT_EQ(GameRandom(), value);
    }
    // The largest seed makes the product wrap at 32 bits; the mask 0x7FFF keeps the result between
    // 0 and 32767.
    SeedGameRandom(0xFFFFFFFF);
    int32_t first = GameRandom();
    EXPECT_EQ(first, (int32_t)(((0xFFFFFFFFu * 214013u + 2531011u) >> 16) & 0x7FFF));
    EXPECT_GE(first, 0);
}

TEST(NullRecord, ParentPointsAtItself)
{
    memset(&NullObjectRecord, 0x55, sizeof NullObjectRecord);
    ResetNullObjectRecord();
    EXPECT_EQ(NullObjectRecord.parent, &NullObjectRecord);
    // With the self-pointer taken out, one comparison with a zero record covers the remaining
    // fields.
    NullObjectRecord.parent = nullptr;
    ObjectRecord zero = {};
    EXPECT_EQ(memcmp(&NullObjectRecord, &zero, sizeof zero), 0);
}

TEST(ConsoleEntries, BoundByExportNumber)
{
    ResetCdAudio();  // the sound-attribute entry and CdControlB: empty entries
    EXPECT_EQ(DrawSync(0), 0);
    // The fourth word of the target is a guard: a count of 3 must leave it at 9, and a count of 0
    // must write nothing.
    uint32_t from[3] = {1, 2, 3}, to[4] = {9, 9, 9, 9};
    CopyWords(from, to, 0);
    EXPECT_EQ(to[0], 9u);
    CopyWords(from, to, 3);
    EXPECT_EQ(to[2], 3u);
    EXPECT_EQ(to[3], 9u);
}

TEST(MemoryMap, OnlyMainMemIsLinkable)
{
    // Packet links have 24 address bits, so main memory must end below 16 MB for PacketLink to
    // give back a whole address.
    EXPECT_LT((uintptr_t)MainMem + MAIN_MEMORY_SIZE, 0x1000000u);
    EXPECT_TRUE(InMainMem(MainMem, MAIN_MEMORY_SIZE));
    // The range has to fit completely: the last four bytes pass, while starting one byte later
    // would reach past the end.
    EXPECT_TRUE(InMainMem(MainMem + MAIN_MEMORY_SIZE - 4, 4));
    EXPECT_FALSE(InMainMem(MainMem + MAIN_MEMORY_SIZE - 3, 4));
    EXPECT_FALSE(InMainMem(MainMem - 1, 4));
    EXPECT_FALSE(InMainMem(&PartyRecords[0], 4));  // the game's own data lies above 16 MB
    EXPECT_GE((uintptr_t)&PartyRecords[0], 0x1000000u);
    uint8_t *table = GameMemory(MEM_ORDERING_TABLE_A);
    EXPECT_EQ(PacketLink(table), (uint32_t)(uintptr_t)table);
    EXPECT_EQ(GameMemory(MEM_PACKETS_A) + PACKET_AREA_SIZE, GameMemory(MEM_GAME_END));
}
