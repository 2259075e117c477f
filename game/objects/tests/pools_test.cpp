// The pools: what a spawn copies and sets, full pools, the grid links, the
// order in which records run, slot reuse and reservation, the type tables.
#include "tessel_test.h"
#include "behaviour_kit.h"
#include "base/globals.h"
#include "field/field.h"
#include "base/module_switch.h"
#include "base/random.h"
#include "objects/ally_support.h"
#include "objects/barrier_spells.h"
#include "objects/barriers.h"
#include "objects/summoned_orbs.h"
#include "objects/caster_effects.h"
#include "objects/summoned_chains.h"
#include "objects/item_use.h"
#include "objects/thrown_attacks.h"
#include "objects/cure_spells.h"
#include "objects/damage_marks.h"
#include "objects/death_effects.h"
#include "objects/effect_particles.h"
#include "objects/effect_pieces.h"
#include "objects/flame_head.h"
#include "objects/flashes.h"
#include "objects/ground_waves.h"
#include "objects/hit_visuals.h"
#include "objects/homing_shots.h"
#include "objects/heal_spells.h"
#include "objects/item_controllers.h"
#include "objects/labels.h"
#include "objects/level_up_effect.h"
#include "objects/lock_on_arrows.h"
#include "objects/seekers.h"
#include "objects/spell_chains.h"
#include "objects/spell_particles.h"
#include "objects/status_marks.h"
#include "objects/status_spells.h"
#include "objects/status_visuals.h"
#include "objects/support_spells.h"
#include "objects/bolts_rocks.h"
#include "objects/burst_strikes.h"
#include "objects/fire_wheel.h"
#include "objects/orb_array.h"
#include "objects/spark_emitters.h"
#include "base/object_trace.h"
#include "base/pools.h"
#include "objects/pool_types.h"
#include "base/behaviour_tables.h"
#include <string.h>
#include <vector>

namespace {

// Drives the three object pools through spawns, frame updates, ends and slot reservation, then
// compares records, slot lists, grid cells and trace lines with worked-out values. Small wrappers
// choose the records, slot list and capacity by pool number, so one test body can cover several
// pools. A test that needs behaviour puts a short routine into a live table under a map type,
// spawns a record of that type from a host, runs frames and reads back the result. The pools,
// grid, live tables and trace are global, so the fixture resets the kit before each test, and
// cases that need a fresh start inside a test reset it again.
class Pools : public ::testing::Test {
protected:
    // After the reset the first spawn into a pool takes slot 0, which is why tests can name
    // records by fixed slot numbers.
    void SetUp() override { KitReset(); }
};

// A number other than 1 or 2 selects pool 3 here and in the two helpers below, so callers must
// pass 1 to 3.
ObjectRecord *PoolRecords(int pool) { return pool == 1 ? Pool1Records : pool == 2 ? Pool2Records : Pool3Records; }
// Byte 0 of a slot list counts the slots in use and the slot numbers start at byte 2, those in use
// first and the free ones after them in the order they are handed out. Entry 1 + count is
// therefore the slot taken last: with one slot in use, that is byte 2.
uint8_t *PoolList(int pool) { return pool == 1 ? Pool1FreeSlots : pool == 2 ? Pool2FreeSlots : Pool3FreeSlots; }
int Capacity(int pool) { return pool == 1 ? POOL1_CAPACITY : pool == 2 ? POOL2_CAPACITY : POOL3_CAPACITY; }

// A host with every field set to something a spawn must keep or replace.
ObjectRecord Host()
{
    ObjectRecord host;
    // The pattern reaches the fields not set below, such as kind and owner, so a copied field can
    // be told from a zeroed one. The pointers it leaves are not valid and may be compared but not
    // followed.
    memset(&host, 0x5A, sizeof host);
    // With all flags set in the host, a bit missing from the spawned record is one the spawn does
    // not take over.
    host.flags = 0xFFFFFFFFu;
    host.state = 7, host.busy = 8, host.work20 = 9, host.work22 = 10;
    host.red = 11, host.green = 12, host.blue = 13, host.colourFlags = 3;
    host.otBias = 44;
    host.renderBits = 0x0004;
    host.spawnParam1 = 6, host.spawnParam2 = 7;
    // Positions carry 12 fraction bits: 100 units are stored as 409600. The three values differ
    // from the position that Spawn passes for pool 3, so a copied position and a given one cannot
    // be confused.
    host.x = 100 << 12, host.y = 5 << 12, host.z = -100 << 12;
    return host;
}

// Answers 1 when a record was taken and 0 when the pool is full. Only pool 3's spawn receives a
// position of its own, here 1, 2 and 3 units; records of the other two pools start at the parent's
// position.
int32_t Spawn(int pool, ObjectRecord *parent, int type, int row, int column)
{
    static const int32_t at[3] = {1 << 12, 2 << 12, 3 << 12};
    return pool == 1   ? SpawnPool1Object(parent, type, row, column)
           : pool == 2 ? SpawnPool2Object(parent, type, row, column)
                       : SpawnPool3Object(parent, at, nullptr, type, row, column);
}

}  // namespace

// No frame runs here, so the values read are those the spawn itself leaves, before a routine could
// change them.
TEST_F(Pools, SpawnsCopyTheParentAndSetTheirOwnFields)
{
    ObjectRecord host = Host();
    // Pool 1 starts its work words, colour and bias afresh; pools 2 and 3
    // keep the parent's.
    struct Case {
        int pool;
        // The host has all 32 bits set, so this word is what a spawn leaves of a full set. Pools 2
        // and 3 differ in one bit, 0x8000, which only pool 2 ends up with.
        uint32_t flags;
        // Pool 3 shows 1 unit from the given position where the others show the host's 100.
        int32_t x;
        int16_t busy, work20, work22, otBias;
        uint8_t red, green, blue, colourFlags;
        uint16_t renderBits;   // pool 1: bit 2 cleared, bit 1 set; 2, 3: bit 7 set (not drawn before its first call)
    } cases[] = {
        {1, 0x80F80800u, 100 << 12, 0, 0, 0, 0, 128, 128, 128, 0, 0x0002},
        {2, 0x90F8BF02u, 100 << 12, 8, 9, 10, 44, 11, 12, 13, 3, 0x0084},
        {3, 0x90F83F02u, 1 << 12, 8, 9, 10, 44, 11, 12, 13, 3, 0x0084},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pool);
        ASSERT_EQ(Spawn(c.pool, &host, 33, 4, -1), 1);
        const ObjectRecord &r = PoolRecords(c.pool)[0];
        EXPECT_EQ(r.flags, c.flags) << "kept bits of the parent, frozen, suspended, dead and hidden never";
        EXPECT_EQ(r.type, 33);
        EXPECT_EQ(r.slot, 0);
        EXPECT_EQ(r.spawnParam2, 4) << "palette row";
        EXPECT_EQ(r.spawnParam1, 6) << "a negative palette column keeps the parent's";
        EXPECT_EQ(r.parent, &host);
        // The host's state is 7, so 0 shows that a new record starts at its routine's first step
        // whatever its parent was doing.
        EXPECT_EQ(r.state, 0);
        EXPECT_EQ(r.x, c.x);
        EXPECT_EQ(r.kind, host.kind) << "the rest is copied";
        EXPECT_EQ(r.owner, host.owner);
        EXPECT_EQ(r.busy, c.busy);
        EXPECT_EQ(r.work20, c.work20);
        EXPECT_EQ(r.work22, c.work22);
        EXPECT_EQ(r.otBias, c.otBias);
        EXPECT_EQ(r.red, c.red);
        EXPECT_EQ(r.green, c.green);
        EXPECT_EQ(r.blue, c.blue);
        EXPECT_EQ(r.colourFlags, c.colourFlags);
        EXPECT_EQ(r.renderBits, c.renderBits);
        // The host's sprite pointer and frame hold the fill pattern, so null and 0 prove that the
        // spawn replaced them.
        if (c.pool == 3) {
            EXPECT_EQ(r.sprite, nullptr);
            EXPECT_EQ(r.spriteFrame, 0);
            EXPECT_EQ(r.y, 2 << 12);
            EXPECT_EQ(r.z, 3 << 12);
        }
        // Column 0 is a real column, not a request to keep the parent's 6; only a negative one
        // does that.
        for (int column : {0, 9}) {
            ASSERT_EQ(Spawn(c.pool, &host, 33, 4, column), 1);
            // The record just spawned is found through the list. After the second spawn the count
            // is 2, so byte 3 names its slot.
            EXPECT_EQ(PoolRecords(c.pool)[PoolList(c.pool)[1 + PoolList(c.pool)[0]]].spawnParam1, column);
        }
    }
}

TEST_F(Pools, AFullPoolAnswers0AndChangesNothing)
{
    ObjectRecord host = Host();
    std::vector<uint8_t> records, list;
    for (int pool = 1; pool <= 3; pool++) {
        SCOPED_TRACE(pool);
        for (int i = 0; i < Capacity(pool); i++) {
            ASSERT_EQ(Spawn(pool, &host, 1, 0, -1), 1);
        }
        const uint8_t *r = (const uint8_t *)PoolRecords(pool);
        // Whole records are saved as raw bytes, so a stray write to any field of any slot shows up
        // in the comparison.
        records.assign(r, r + Capacity(pool) * sizeof(ObjectRecord));
        // Two header bytes come before the slot numbers, hence 2 + capacity.
        list.assign(PoolList(pool), PoolList(pool) + 2 + Capacity(pool));
        // Moving the host by one unit and asking below for another type, row and column makes the
        // refused spawn differ from the records already there. Had it written into a slot before
        // answering 0, the bytes would no longer match.
        host.x += 4096;
        EXPECT_EQ(Spawn(pool, &host, 2, 1, 1), 0);
        EXPECT_EQ(memcmp(records.data(), r, records.size()), 0);
        EXPECT_EQ(memcmp(list.data(), PoolList(pool), list.size()), 0);
    }
    // The refused spawn still leaves a trace line, and pool 3 comes last, so its line is at the
    // back. A result of 0 from rfind means the line begins with this text; what follows "parent "
    // is not compared.
    EXPECT_EQ(KitTrace({"spawn"}).back().rfind("0 spawn p3 full type 2 parent ", 0), 0u);
}

// The grid column of a record at x units (z 0: row 16); -1 when not linked.
TEST_F(Pools, PoolsTwoAndThreeLinkIntoTheGridPoolOneNever)
{
    struct Case {
        int x;
        // A column is 512 units wide and column 16 starts at x 0, so the column is x / 512 rounded
        // down, plus 16. Thus -1 gives -1 + 16 = 15 and 8191 gives 15 + 16 = 31, while -8193 and
        // 8192 fall just outside and are not linked.
        int column;
    } cases[] = {{-8193, -1}, {-8192, 0}, {-1, 15}, {0, 16}, {8191, 31}, {8192, -1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.x);
        KitReset();
        ObjectRecord host = {};
        host.x = c.x * 4096;
        for (int pool = 1; pool <= 3; pool++) {
            // A routine that does nothing keeps the records where they were spawned, so the cell
            // depends on the host's position alone.
            KitSetLiveRoutine(pool, 200, NullObjectHandler);
            ASSERT_TRUE(KitSpawn(pool, &host, 200));
        }
        KitRunFrames(1);
        ObjectRecord **grid = EnemyGrid();
        // All cells are visited, not just the expected one, so a record linked into a wrong cell
        // is caught, as is one linked although it lies outside the grid.
        for (int cell = 0; cell < GRID_SIZE * GRID_SIZE; cell++) {
            if (c.column >= 0 && cell == 16 * GRID_SIZE + c.column) {
                EXPECT_EQ(grid[cell], &Pool3Records[0]) << "linked last, first in the chain";
                EXPECT_EQ(Pool3Records[0].gridNext, &Pool2Records[0]);
                EXPECT_EQ(Pool2Records[0].gridNext, nullptr) << "pool 1 is never linked";
            } else {
                EXPECT_EQ(grid[cell], nullptr) << cell;
            }
        }
    }
}

TEST_F(Pools, ARecordFrozenAtItsSpawnStaysUndrawnButLinked)
{
    KitSetLiveRoutine(3, 200, NullObjectHandler);
    ObjectRecord host = {};
    ObjectRecord *r = KitSpawn(3, &host, 200);
    ASSERT_TRUE(r);
    // The bit has to be set after the spawn, since a spawn does not pass it on from the parent. It
    // keeps the routine from being called, so the mark for a record not yet called stays through
    // both frames.
    r->flags |= OBJ_FROZEN;
    KitRunFrames(2);
    EXPECT_TRUE(r->renderBits & RENDER_NEW);
    // Linking does not wait for the first call: the host stands at x 0, z 0, which is row 16,
    // column 16.
    EXPECT_EQ(EnemyGrid()[16 * GRID_SIZE + 16], r);
    r->flags &= ~OBJ_FROZEN;
    KitRunFrames(1);
    EXPECT_FALSE(r->renderBits & RENDER_NEW);
}

// --- The order of calls -------------------------------------------------------------------------

// In frame 0 slot 5 ends itself and slot 9 spawns once; every call is
// noted.
void CountingRoutine(ObjectRecord *r)
{
    // Noted before the state is raised, so the trace shows the state the call found: 0 in a
    // record's first call.
    KitNote("call %s state %d", NameOf(r).text, r->state);
    // The state goes up in each call, whichever way the test turns out. The frame test matters for
    // the record that takes over slot 5: it is at state 0 in frame 1 and would otherwise end
    // itself as well.
    if (r->state++ == 0 && KitFrame() == 0) {
        // Clearing the active bit is all a routine does to end its record; the update then gives
        // the slot back, before it calls slot 6.
        if (r->slot == 5) r->flags &= ~OBJ_ACTIVE;
        // Slot 5 has just been freed and is handed out again. The update has already passed it
        // when slot 9 runs, so the new record gets its first call in frame 1.
        if (r->slot == 9) SpawnPool3Object(r, &r->x, nullptr, 201, 0, -1);
    }
}

TEST_F(Pools, AFreedSlotIsTakenNextAndALowerSlotRunsNextFrame)
{
    KitSetLiveRoutine(3, 201, CountingRoutine);
    ObjectRecord host = {};
    for (int i = 0; i < 10; i++) {
        ASSERT_TRUE(KitSpawn(3, &host, 201));
    }
    KitRunFrames(2);
    std::vector<std::string> expected;
    for (int i = 0; i < 10; i++) {
        expected.push_back("0 call p3:" + std::to_string(i) + " state 0");
        if (i == 5) expected.push_back("0 free p3:5");
    }
    expected.push_back("0 spawn p3:5 type 201 parent p3:9 row 0 column -1");
    for (int i = 0; i < 10; i++) {
        // Slot 5 reads state 0 again because it holds a new record, while the other nine are in
        // their second call.
        expected.push_back("1 call p3:" + std::to_string(i) + " state " + (i == 5 ? "0" : "1"));
    }
    std::vector<std::string> actual = KitTrace({"call", "free", "spawn"});
    // The ten spawns above are traced too and come first; this number must follow the count of
    // that loop.
    actual.erase(actual.begin(), actual.begin() + 10);   // the test's own spawns
    EXPECT_EQ(KitFirstDifference(expected, actual), "");
}

// A pool-1 record spawns into pools 3 and 1 in its first call: the pool-3
// child runs in the same frame, the pool-1 child in a higher slot too; a
// pool-3 record's pool-1 child waits for the next frame.
void SpawningRoutine(ObjectRecord *r)
{
    KitNote("call %s", NameOf(r).text);
    // The state is raised for both types, so the test further down sees 1 during a type 204
    // record's first call and a higher value later. Each of the two types thus spawns only once,
    // and type 203 just notes its calls.
    if (r->state++ == 0 && r->type == 202) {
        SpawnPool3Object(r, &r->x, nullptr, 203, 0, -1);
        SpawnPool1Object(r, 203, 0, -1);
    }
    if (r->state == 1 && r->type == 204) {
        SpawnPool1Object(r, 203, 0, -1);
    }
}

// Slot numbers follow from the order. In frame 0, p1:0 makes p3:1 (p3:0 is taken by the type 204
// record) and p1:1, and both are still ahead of the update. Then p3:0 makes p1:2, but pool 1 has
// been run by then, so that record first appears in frame 1.
TEST_F(Pools, SpawnsIntoLaterPoolsAndHigherSlotsRunInTheSameFrame)
{
    for (int pool = 1; pool <= 3; pool++) {
        for (int type : {202, 203, 204}) KitSetLiveRoutine(pool, type, SpawningRoutine);
    }
    ObjectRecord host = {};
    KitSpawn(1, &host, 202);
    KitSpawn(3, &host, 204);
    KitRunFrames(2);
    std::vector<std::string> expected = {
        "0 call p1:0", "0 call p1:1", "0 call p3:0", "0 call p3:1",
        "1 call p1:0", "1 call p1:1", "1 call p1:2", "1 call p3:0", "1 call p3:1",
    };
    EXPECT_EQ(KitFirstDifference(expected, KitTrace({"call"})), "");
}

// --- Ending -----------------------------------------------------------------------------------------

void EndNextSlot(ObjectRecord *r)
{
    // Runs in every frame, so in the second one it clears a bit that is already clear.
    if (r->slot == 0) Pool3Records[1].flags &= ~OBJ_ACTIVE;
}

// Slot 0 runs first and ends slot 1 before its turn. The update must still notice the ended record
// and return its slot in the same frame, although the record's own routine did not end it.
TEST_F(Pools, ARecordEndedByAnotherRoutineGivesItsSlotBack)
{
    KitSetLiveRoutine(3, 205, EndNextSlot);
    ObjectRecord host = {};
    KitSpawn(3, &host, 205);
    KitSpawn(3, &host, 205);
    KitRunFrames(1);
    // Two slots were taken and one came back, so one is in use.
    EXPECT_EQ(Pool3FreeSlots[0], 1);
    EXPECT_EQ(KitTrace({"free"}), std::vector<std::string>{"0 free p3:1"});
    KitRunFrames(1);
    EXPECT_EQ(Pool3FreeSlots[0], 1) << "given back once";
}

// A map type whose live entry does nothing is not ended by the update, unlike a global type
// without a behaviour. Its slot stays in use until ResetPools clears flags and count directly.
TEST_F(Pools, AnEmptyMapTypeRunsOnUntilTheMapLoad)
{
    ObjectRecord host = {};
    ObjectRecord *r = KitSpawn(1, &host, 250);   // live table E holds NullObjectHandler
    KitRunFrames(5);
    EXPECT_TRUE(r->flags & OBJ_ACTIVE);
    EXPECT_EQ(Pool1FreeSlots[0], 1);
    ResetPools();
    EXPECT_EQ(r->flags, 0u);
    EXPECT_EQ(Pool1FreeSlots[0], 0);
    // The update keeps a mark for a slot in use, by which it finds ended records. Had the mark
    // outlived the reset, this frame would take the cleared record for one that just ended and
    // free its slot a second time.
    KitRunFrames(1);
    EXPECT_TRUE(KitTrace({"free"}).empty()) << "the map load forgets the slot's mark";
}

// These types have no row in the table of built behaviours below, so their entry is EndPoolObject.
// The record's whole flag word is 0 afterwards, not just its active bit.
TEST_F(Pools, TypesWithoutABehaviourEndInTheirFirstUpdate)
{
    ObjectRecord host = {};
    const struct {
        int pool, type;
    } cases[] = {{1, 29}, {2, 191}, {2, 80}, {3, 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        KitReset();
        ASSERT_TRUE(KitSpawn(c.pool, &host, c.type));
        KitRunFrames(1);
        EXPECT_EQ(PoolRecords(c.pool)[0].flags, 0u);
        EXPECT_EQ(PoolList(c.pool)[0], 0) << "freed in the same update";
    }
}

// A pool-2 record of type 200 runs entry 8 of live table F: the map set's.
void SetARoutine(ObjectRecord *r) { KitNote("set A %s", NameOf(r).text); }
void SetBRoutine(ObjectRecord *r) { KitNote("set B %s", NameOf(r).text); }

// Live tables start at type 192, so type 200 is entry 200 - 192 = 8. One record is kept alive
// while the map set changes, which shows that the routine is looked up anew in each frame and not
// fixed at the spawn.
TEST_F(Pools, MapTypesRunTheLiveTableOfTheirPool)
{
    ObjectRecord host = {};
    KitSpawn(2, &host, 200);
    // Has the same type number in another pool; if the pools shared a table, each frame would
    // leave a second "set" line.
    KitSpawn(1, &host, 200);
    SwitchMapSetTables();   // the first switch places the sets' own routines
    MapSets[0].pool2[8] = SetARoutine;
    MapSets[7].pool2[8] = SetBRoutine;
    CurrentArea = 0, CurrentMap = 40;   // map set 0
    // Setting the area and map alone changes nothing in the live tables; the switch has to follow
    // for the entry of the chosen set to take effect.
    SwitchMapSetTables();
    KitRunFrames(1);
    CurrentArea = 3, CurrentMap = 9;    // map set 7
    SwitchMapSetTables();
    KitRunFrames(1);
    // The map sets are global too, so the test's routines are taken out again before the
    // comparison.
    MapSets[0].pool2[8] = MapSets[7].pool2[8] = NullObjectHandler;
    std::vector<std::string> expected = {"0 set A p2:0", "1 set B p2:0"};
    EXPECT_EQ(KitTrace({"set"}), expected) << "pool 1's type 200 looks in table E";
}

// Every entry is a routine: the ending one, a stand-in, or a behaviour
// built (the damage mark, the death effects, the healing controller and the
// particles of damage, death and healing; flashes, sparks and labels; the
// status effects and marks; the bolt chain, the shared effect pieces and
// the shared spell particles).
TEST_F(Pools, NoTableEntryIsNull)
{
    const struct {
        // Both ends of the range are included: pool 1's types 81 to 85 all expect
        // EnemyDeathEffect. A type that no row covers is expected to end its record, so giving it
        // a behaviour means adding a row here.
        int pool, first, last;
        ObjectRoutine routine;
    } built[] = {
        {1, 80, 80, DamageMark},       {1, 81, 85, EnemyDeathEffect}, {1, 89, 89, HealByPercent},
        {2, 89, 89, HealRing},         {2, 90, 90, DeathShard},
        {3, 50, 50, DamageSpark},      {3, 51, 56, DeathParticle}, {3, 59, 59, HealSparkle},
        {1, 98, 98, SpawnRelay2},      {1, 99, 99, SpawnRelay3},   {1, 187, 187, ViewShake},
        {1, 188, 188, LevelUpEffect},  {1, 189, 189, WordLabelStarter},
        {1, 190, 190, CriticalHitFlash}, {1, 191, 191, StatusHitFlash},
        {2, 188, 188, LevelUpRing},    {3, 41, 41, WordLabel},     {3, 42, 42, PulseMarker},
        {3, 187, 187, OrbitingSprite},    {3, 188, 188, LevelUpGlow}, {3, 189, 189, ImpactPuff},
        {3, 190, 190, Flash},          {3, 191, 191, Spark},
        {1, 70, 70, StatusRingMark},   {1, 71, 71, StatusBubbleMark}, {1, 180, 180, PuffAndHurtEffect},
        {1, 181, 181, StatusCloudEffect}, {1, 182, 185, StatusVisualStarter},
        {2, 95, 95, StatusShrinkModel}, {3, 46, 46, StatusRingSprite}, {3, 47, 47, StatusBubble},
        {3, 60, 60, PuffParticle},     {3, 61, 61, RisingPuff},    {3, 62, 62, StatusHalo},
        {3, 63, 63, StatusSparkles},   {3, 64, 64, StatusOrbit},
        {1, 0, 0, BoltCaster},         {2, 100, 100, ModelBolt},   {3, 70, 70, BoltSpark},
        {3, 0, 0, ShrinkingPuff},
        {2, 104, 104, PulsingHalo},    {2, 106, 106, OrbShell},    {2, 108, 108, AnchoredShell},
        {2, 111, 111, LatchFlash},     {2, 112, 112, ConvergingSpark}, {2, 120, 120, SkyDropShell},
        {2, 122, 122, VortexFlash},    {2, 123, 123, SpinningFade}, {2, 131, 131, FadingDebris},
        {2, 132, 132, FadingCopy},     {3, 73, 73, TargetSparkle}, {3, 76, 76, AllyGlow},
        {3, 77, 77, OrbGlow},          {3, 80, 80, SpiralMote},    {3, 81, 81, AnchoredSprite},
        {3, 166, 166, Pool3Type169Particle}, {3, 169, 169, Pool3Type169Particle},
        {3, 165, 165, CancelSpark},    {3, 145, 145, TwinSpiralSpark}, {3, 152, 152, BurstRingSpark},
        {3, 141, 141, DescendingOrbitSpark}, {3, 167, 167, DescendingOrbitSpark},
        {3, 168, 168, SphereOrbitSpark}, {2, 164, 164, BurstFlash}, {2, 147, 147, TumblingShard},
        {2, 149, 149, GroundFlash},    {2, 146, 146, FlashingCone}, {2, 169, 169, CureRing},
        {1, 75, 75, GroundSlashCaster}, {1, 54, 54, FanWaveCaster}, {2, 81, 81, GroundSlashWave},
        {2, 161, 161, FanWavePiece},   {1, 57, 57, HeavyHitBurst}, {1, 58, 58, StatusMarkEmitter},
        {1, 59, 59, KnockUpBurst},     {1, 60, 60, ImpactSparkBurst}, {1, 61, 61, SpiralSparkEmitter},
        {1, 62, 62, FlashRingEmitter}, {1, 63, 63, DustCloudEmitter}, {2, 166, 166, FlashRing},
        {3, 153, 153, StatusMarkMote}, {3, 154, 154, SpiralSpark}, {3, 155, 155, DustPuff},
        {3, 157, 157, WaitingMemberMarker}, {1, 163, 166, StatRaiseSpell}, {1, 91, 91, StreakPillar},
        {1, 162, 162, HasteSpell},     {1, 173, 173, PartyHasteSpell}, {1, 174, 174, WardSpell},
        {1, 175, 175, AuraSpell},      {1, 170, 170, SparkFountainSpell}, {1, 90, 90, ConvergingSpiral},
        {1, 110, 110, SpiralArm},      {2, 129, 129, SpinRing},    {2, 125, 125, WardShard},
        {2, 130, 130, WardRing},       {2, 128, 128, AuraRing},    {2, 189, 189, GuardBubble},
        {3, 86, 86, RisingStreak},     {1, 160, 160, Pool1Type160Emitter}, {1, 167, 168, Pool1Type160Emitter},
        {3, 83, 85, HomingStatusShot}, {2, 124, 124, ShrinkingHitModel},
        {1, 31, 31, HealSpell},        {1, 35, 35, PartyHealSpell}, {1, 41, 41, FullHealSpell},
        {1, 52, 52, ReviveSpell},      {2, 141, 141, ColourRampRing}, {2, 152, 152, ReviveBeam},
        {2, 153, 153, FallingShard},   {3, 147, 147, DescendingLight},
        {1, 37, 39, RingCureSpell},    {1, 40, 40, SquashCureSpell}, {1, 44, 44, ColumnCureSpell},
        {1, 47, 47, ShellBurstCureSpell}, {1, 48, 48, SpiralCureSpell}, {1, 50, 50, CureAllSpell},
        {1, 51, 51, ClearStackSpell},  {2, 140, 140, ImplodingShard}, {2, 144, 144, RisingColumn},
        {2, 145, 145, TwistingPetal},  {2, 148, 148, LightPillar}, {2, 150, 150, GrowingColumn},
        {2, 151, 151, TurningColumn}, {2, 165, 165, SquashingModel}, {3, 140, 140, OrbitRiseSpark},
        {1, 32, 33, DescendingSparkSpell}, {1, 49, 49, PartyWideSpellEffect}, {2, 160, 160, BuffFlash},
        {3, 142, 142, SquashSpark},    {3, 143, 143, ShrinkingGlow}, {3, 144, 144, SpiralDriftSpark},
        // the attack spells and their emitters
        {1, 46, 46, FrontalBurstSpell}, {1, 30, 30, PillarStrikeCaster}, {1, 45, 45, PillarStrikeAllCaster},
        {2, 154, 154, CastFlash},      {2, 155, 155, HitFlare},    {2, 158, 158, StrikePillar},
        {2, 159, 159, StrikeRing},     {3, 148, 148, BurstSpark},  {3, 150, 150, StrikeMote},
        {1, 53, 53, OrbArraySpell},    {2, 156, 156, OrbArrayCore}, {2, 157, 157, OrbBeam},
        {3, 149, 149, BeamSpark},      {1, 64, 64, SparkleFountain}, {1, 65, 65, SparkleBurst},
        {1, 66, 66, DomeEmitter},      {1, 67, 67, ConvergingSparkEmitter}, {1, 68, 68, RisingSparkEmitter},
        {1, 69, 69, ShardPairEmitter}, {1, 72, 72, SpiralMarkEmitter}, {1, 76, 76, OffsetSparkEmitter},
        {1, 77, 77, BlackoutFlash},    {2, 167, 167, GrowingDome}, {3, 156, 156, RisingSpark},
        {1, 1, 1, SpriteBoltCaster},   {1, 2, 2, RollingFlameCaster}, {1, 6, 6, WaveFanCaster},
        {1, 10, 10, FireRunner},       {1, 11, 11, RockThrowCaster}, {1, 12, 12, SpiralCometCaster},
        {1, 21, 21, RockBurstCaster},  {2, 102, 102, FlameTongue}, {2, 107, 107, ExpandingWave},
        {2, 113, 113, SpiralComet},    {2, 114, 114, TargetAura},  {2, 117, 117, FlickerRock},
        {3, 71, 71, PiercingSpriteBolt}, {3, 72, 72, BoltTrailPuff}, {3, 74, 74, Ember},
        {3, 78, 78, FloatingMote},     {3, 82, 82, RisingFlame},   {1, 20, 20, FireWheel},
        {1, 23, 23, GroundWave},       {1, 27, 27, SkyDropCaster}, {1, 101, 101, SkyDrop},
        {2, 115, 115, WaveRing},       {2, 116, 116, WaveEruptionPillar},
        {1, 8, 8, HomingShotCaster},   {1, 13, 13, SwarmCaster},   {1, 15, 15, TurretOrbCaster},
        {1, 16, 16, SpiritSwarmCaster}, {1, 100, 100, LatchingSpirit}, {2, 109, 109, SpellHomingShot},
        {2, 110, 110, TurretOrb},      {3, 79, 79, SwarmMote},     {1, 17, 17, FlameHeadCaster},
        {2, 137, 137, FlameHead},      {2, 138, 138, SpellProjectile}, {1, 24, 24, LockOnArrowCaster},
        {2, 135, 135, LockOnArrow},    {2, 136, 136, FinisherArrow},
        {1, 55, 56, OrbSpiralSpell},   {2, 162, 162, SpiralInOrb}, {2, 163, 163, GroundAura},
        {3, 151, 151, OrbTrailSpark},  {1, 42, 43, BarrierCaster}, {2, 142, 143, BarrierDome},
        // item use
        {1, 78, 78, FanEffect},        {1, 79, 79, ItemUseEffect}, {3, 43, 43, FanSprite},
        {3, 44, 44, ItemUseIcon},      {3, 45, 45, FountainSpark},
        // thrown, dropped and close attacks
        {1, 73, 73, ThrownShotStarter}, {1, 74, 74, SlideWaveStarter}, {1, 161, 161, DropWeightStarter},
        {1, 172, 172, DropWeightRain}, {1, 186, 186, TouchBlastStarter}, {2, 82, 82, ThrownShot},
        {2, 126, 126, DropWeight},     {2, 186, 186, TouchBlast},  {3, 40, 40, SlideWave},
        // barriers and summoned orbs
        {1, 169, 169, BarrierEffect},  {1, 171, 171, BarrierEffect}, {1, 176, 179, Pool1Type177Emitter},
        {2, 127, 127, SummonedOrb},    {2, 139, 139, OrbDebris},   {3, 87, 87, OrbTrailSprite},
        // effects around the caster, summoned chains, support effects on allies
        {1, 3, 3, OrbitingShardEmitter}, {1, 5, 5, ChannelledOrb}, {1, 7, 7, WhirlCaster},
        {1, 28, 28, VortexCaster},     {2, 105, 105, OrbitingShard}, {2, 121, 121, VortexRing},
        {3, 75, 75, ShardBurst},       {1, 22, 22, TwinChainCaster}, {1, 26, 26, SegmentedSummonCaster},
        {2, 60, 60, TwinChainHead},    {2, 61, 61, TwinChainTail}, {2, 62, 62, SummonColumn},
        {2, 63, 63, ChainHead},        {2, 64, 64, ChainSegment},  {2, 65, 65, SummonAura},
        {1, 4, 4, AllyRingCaster},     {1, 9, 9, AllySparkCaster}, {1, 14, 14, AllyPillarCaster},
        {1, 18, 18, DispelConeCaster}, {1, 19, 19, GrowingOrbCaster}, {1, 25, 25, PartyEscapeCaster},
        {2, 99, 99, EscapeLight},      {2, 103, 103, RingPiece},   {2, 118, 118, RisingPillar},
        {2, 119, 119, PillarFlash},    {2, 133, 133, GrowingOrb},  {2, 134, 134, StatusWave},
    };
    const ObjectRoutine *tables[3] = {GlobalPoolTypeTable1, GlobalPoolTypeTable2, GlobalPoolTypeTable3};
    for (int pool = 1; pool <= 3; pool++) {
        for (int type = 0; type < GLOBAL_POOL_TYPES; type++) {
            ObjectRoutine wanted = nullptr;
            for (const auto &b : built) {
                // The search does not stop at a match, so if two rows covered one type the later
                // would count.
                if (b.pool == pool && type >= b.first && type <= b.last) wanted = b.routine;
            }
            ObjectRoutine r = tables[pool - 1][type];
            // A null entry fails in both cases, since it is compared either with a listed routine
            // or with EndPoolObject.
            EXPECT_TRUE(wanted ? r == wanted : r == EndPoolObject)
                << "pool " << pool << " type " << type;
        }
    }
}

// --- Reservation ------------------------------------------------------------------------------------

TEST_F(Pools, ReservationSortsTheNextSlotsHandedOut)
{
    // Slots 0, 1, 3, 5, 6, 8 in use; 7, 2, 9, 4 free in that order.
    uint8_t list[2 + 10] = {6, 10, 0, 1, 3, 5, 6, 8, 7, 2, 9, 4};
    uint8_t before[sizeof list];
    memcpy(before, list, sizeof list);
    // Only four slots are free, so a request for five is refused and the list must stay as it was.
    EXPECT_EQ(ReservePoolSlots(list, 5), 0);
    EXPECT_EQ(memcmp(list, before, sizeof list), 0);
    // Only the next three free entries are sorted: 7, 2, 9 become 2, 7, 9, and 4 keeps its place
    // behind them although it is smaller than 7.
    EXPECT_EQ(ReservePoolSlots(list, 3), 1);
    const uint8_t sorted[] = {2, 7, 9, 4};
    // Offset 8 is the first free entry: two header bytes plus the six slots in use.
    EXPECT_EQ(memcmp(list + 8, sorted, 4), 0);
    EXPECT_EQ(ReservePoolSlots(list, 4), 1);
    const uint8_t all[] = {2, 4, 7, 9};
    EXPECT_EQ(memcmp(list + 8, all, 4), 0);
}

TEST_F(Pools, ReservedSlotsAreTakenInOrder)
{
    ObjectRecord host = {};
    // Pool 2 hands out 7, 2, 9, 4 next.
    const uint8_t order[] = {7, 2, 9, 4};
    for (int i = 0; i < 4; i++) {
        uint8_t *entries = Pool2FreeSlots + 2;
        // Each wanted slot changes places with the entry at position i, so the list still names
        // each slot once. Starting at i leaves the slots already placed alone, and entry 0 is the
        // first free one because nothing is in use yet.
        for (int k = i; k < POOL2_CAPACITY; k++) {
            if (entries[k] == order[i]) {
                entries[k] = entries[i];
                entries[i] = order[i];
                break;
            }
        }
    }
    ASSERT_EQ(ReservePoolSlots(Pool2FreeSlots, 3), 1);
    std::vector<int> taken;
    for (int i = 0; i < 4; i++) {
        ASSERT_EQ(SpawnPool2Object(&host, 1, 0, -1), 1);
        taken.push_back(Pool2FreeSlots[1 + Pool2FreeSlots[0]]);
    }
    // Slot 4 comes last because it was fourth in line and the reservation covered three.
    EXPECT_EQ(taken, (std::vector<int>{2, 7, 9, 4}));
}

// Every draw of the game's generator leaves a line: its value and the
// record whose routine drew it, "frame end" for the frame end's draw, no
// name between the records.  From seed 1 the generator gives 41, 18467,
// 6334, 26500, 19169 (x' = 214013 x + 2531011, bits 16-30).  Without a
// sink the same draws leave no line and give the same values.
void DrawsTwice(ObjectRecord *r)
{
    // Draws in the first call only, so a frame's draws can be counted exactly: two here and one at
    // the frame end.
    if (r->state++ == 0) {
        GameRandom();
        GameRandom();
    }
}

TEST_F(Pools, GeneratorDrawsAreTracedWithWhoDrewThem)
{
    for (bool sink : {true, false}) {
        SCOPED_TRACE(sink);
        KitReset();
        // The second pass has no sink but makes the same draws, so a generator that depended on
        // tracing would give another value below.
        if (!sink) ObjectTraceSink = nullptr;
        KitSetLiveRoutine(1, 200, DrawsTwice);
        ObjectRecord host = {};
        host.flags = OBJ_ACTIVE;
        ASSERT_TRUE(KitSpawn(1, &host, 200));
        KitRunFrames(1);
        // The frame used up 41, 18467 and 6334, so the fourth value shows in both passes that
        // exactly three draws were made. It is drawn outside the update with the frame count at 1,
        // hence its line "1 draw 26500" without a name.
        EXPECT_EQ(GameRandom(), 26500);
        EXPECT_EQ(DrawingRecord, nullptr) << "the update forgets the record after its routine";
        std::vector<std::string> wanted;
        if (sink) wanted = {"0 draw 41 by p1:0", "0 draw 18467 by p1:0", "0 draw 6334 frame end", "1 draw 26500"};
        EXPECT_EQ(KitFirstDifference(wanted, KitTrace({"draw"})), "");
    }
}
