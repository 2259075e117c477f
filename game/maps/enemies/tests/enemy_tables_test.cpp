// Table A of the map sets of areas 6 to 10 as a map change leaves it live,
// the status hits of the blow wrappers, and the figure that only animates.
#include "map_block_fixture.h"
#include "behaviour_kit.h"
#include "kit_frame.h"
#include "base/archive.h"
#include "base/globals.h"
#include "field/grid_queries.h"
#include "base/module_switch.h"
#include "base/objects.h"
#include "party/party_update.h"
#include "maps/enemies/enemies.h"
#include "maps/enemies/enemy_routines.h"
#include "party/attack_hits.h"
#include "base/behaviour_tables.h"
#include <string.h>

namespace {

// Adds nothing to the map block fixture; it gives these tests their own suite name.
class EnemyTables : public WithMapBlock {};

// The type is the index into the live enemy table, so it must be below ENEMY_TYPES, and a roster
// should name each type once because a later entry would overwrite an earlier one.
struct Entry {
    int type;
    ObjectRoutine routine;
};

// The roster by map set; every other type is the empty routine.
struct SetRoster {
    // Checked against MapSetOf for each listed map, and used to keep the sets below 14 out of the
    // count at the end.
    int set;
    std::vector<std::pair<int, int>> maps;   // (area, map)
    std::vector<Entry> entries;
};

}  // namespace

TEST_F(EnemyTables, EveryMapOfAreas6To10LoadsItsSetsRoster)
{
    const SetRoster rosters[] = {
        {14, {{6, 0}, {6, 1}, {6, 2}, {6, 3}, {6, 4}},
         {{0, FighterEnemyL}, {1, PulsingSpawnerEnemy}, {2, FighterEnemyM}, {3, FighterEnemyT}, {4, FighterEnemyU},
          {5, FighterEnemyH}, {11, FighterEnemyQ}}},
        {15, {{6, 6}, {6, 7}, {6, 8}, {6, 9}, {6, 10}},
         {{5, FighterEnemyH}, {8, FighterEnemyI}, {9, FighterEnemyA}, {10, FighterEnemyR}, {11, FighterEnemyQ},
          {12, FighterEnemyV}, {13, FighterEnemyW}}},
        {16, {{6, 5}, {6, 11}},
         {{3, FighterEnemyT}, {4, FighterEnemyU}, {6, ChargingFighterEnemy}, {7, ComboFighterEnemy},
          {8, FighterEnemyI}, {13, FighterEnemyW}, {14, HoveringDiverEnemy}}},
        {17, {{7, 0}, {7, 1}, {7, 2}},
         {{0, FighterEnemyH}, {1, FlyerEnemyA}, {2, FighterEnemyV}, {3, FighterEnemyU}, {4, FighterEnemyB},
          {5, MirrorMemberEnemy}}},
        {18, {{8, 0}, {8, 1}},
         {{0, FighterEnemyU}, {1, WalkerEnemyF}, {2, HoveringStrikerEnemy}, {3, HoveringChargerEnemy}}},
        {19, {{9, 0}, {9, 1}},
         {{0, WalkerEnemyH}, {1, FlyerEnemyC}, {2, DartingFlyerEnemy}, {3, RammingFlyerEnemy},
          {4, CastingFlyerEnemy}}},
        {20, {{10, 0}},
         {{0, FighterEnemyI}, {1, FighterEnemyQ}, {2, FighterEnemyR}, {3, FlyerEnemyC}, {4, FighterEnemyF},
          {5, FlyerEnemyA}}},
        {21, {{10, 2}, {10, 3}},
         {{0, FighterEnemyI}, {1, FighterEnemyQ}, {2, FighterEnemyR}, {3, FlyerEnemyC}, {4, FighterEnemyF}}},
        {22, {{10, 5}, {10, 8}, {10, 10}},
         {{0, FighterEnemyI}, {3, FlyerEnemyC}, {4, FighterEnemyF}, {6, FighterEnemyE}, {8, FighterEnemyD},
          {12, FighterEnemyX}, {13, FighterEnemyW}}},
        {23, {{10, 4}, {10, 9}},
         {{5, FlyerEnemyA}, {7, TrailChargerEnemy}, {12, FighterEnemyX}, {13, VolleyThrowerEnemy},
          {14, LeapingThrowerEnemy}}},
        {24, {{10, 6}, {10, 7}},
         {{4, FighterEnemyF}, {5, FlyerEnemyA}, {8, FighterEnemyD}, {9, FighterEnemyC}, {12, FighterEnemyX},
          {13, FighterEnemyW}}},
        {25, {{10, 1}},
         {{3, FlyerEnemyC}, {15, FighterEnemyT}, {16, WalkerEnemyB}, {17, WalkerEnemyA}}},
        {26, {{10, 11}, {10, 12}}, {{17, SwingingThrowerEnemy}, {19, FlyerEnemyD}, {31, EnemyAnimateOnly}}},
        {27, {{10, 13}, {10, 14}, {10, 15}},
         {{25, Opponents::LeapingCasterEnemy}, {26, HoveringCasterEnemy}, {27, VanishingStrikerEnemy},
          {31, EnemyAnimateOnly}}},
        // Areas 4 and 5 keep the families' members there.
        {9, {{4, 5}, {4, 6}, {4, 8}, {4, 10}},
         {{4, FighterEnemyG}, {6, FighterEnemyH}, {7, FighterEnemyI}, {9, FighterEnemyJ}, {10, FighterEnemyK},
          {11, ChargeFighterEnemy}, {12, DiveFighterEnemy}}},
        {12, {{5, 5}, {5, 6}, {5, 7}, {5, 8}},
         {{4, FighterEnemyP}, {5, FighterEnemyB}, {8, FighterEnemyQ}, {9, FighterEnemyR},
          {10, SummonerFighterEnemy}, {11, FighterEnemyS}}},
    };
    // The loop moves the current area and map through the whole list, so the values found here are
    // put back at the end.
    int32_t area = CurrentArea, map = CurrentMap;
    int listed = 0;
    for (const SetRoster &roster : rosters) {
        // Filled with the empty routine before the roster is laid over it, so that the comparison
        // covers all types: a routine that turns up under a type the set does not list fails as
        // surely as a missing one.
        ObjectRoutine expected[ENEMY_TYPES];
        for (ObjectRoutine &r : expected) r = NullObjectHandler;
        for (const Entry &e : roster.entries) expected[e.type] = e.routine;
        // Counted once per set, not per map, and only from set 14 up; the two rosters of areas 4
        // and 5 are checked like the others but not counted.
        listed += roster.set >= 14 ? (int)roster.entries.size() : 0;
        for (auto [a, m] : roster.maps) {
            ASSERT_EQ(MapSetOf(a, m), roster.set) << a << "." << m;
            // Area and map are set before the switch, whose argument names only the module's
            // destination and not the map wanted.
            CurrentArea = a, CurrentMap = m;
            // The map load reads the map's code module: the tables switch.
            ASSERT_EQ(SwitchMapHandlers(ModuleDestination(MAP_MODULE)), 1);
            for (int type = 0; type < ENEMY_TYPES; type++) {
                EXPECT_EQ(MapHandlerTables.enemies[type], expected[type])
                    << "area " << a << " map " << m << " type " << type;
            }
        }
    }
    // A set left out of the table altogether would fail none of the comparisons above; only this
    // sum notices it.
    EXPECT_EQ(listed, 76) << "the roster of areas 6 to 10";
    CurrentArea = area, CurrentMap = map;
}

TEST_F(EnemyTables, AnUnlistedTypeStaysAsPlacedAndTheFigureCannotBeHit)
{
    // One frame of the enemy pass on set 15's type 0 and set 26's type 31.
    uint8_t motion[32] = {};
    *(uint16_t *)(motion + 0x16) = 5;
    uint32_t motions[1] = {(uint32_t)(uintptr_t)motion};
    uint32_t *savedTable = AnimationSetTable;
    AnimationSetTable = motions;
    // The grids are emptied before the enemy pass, so the search for a hit target further down
    // sees this frame's enemies and no entries from an earlier row.
    KitWorldUpdate = [] {
        ClearObjectGrids();
        UpdateEnemies();
    };
    KitPlaceMember(0, 0, 100, 10, 0, 0, 0, 0);
    ObjectRecord *member = &PartyRecords[0];
    // Set 15 lists no type 0, so the empty routine leaves the frame at 2 and the record open to
    // hits. Type 31 of sets 26 and 27 is EnemyAnimateOnly, which steps frame 2 to 3, below the
    // count of 5, and protects the record.
    struct Case {
        int set, type;
        bool protectedAfter;
        int16_t frameAfter;
    } cases[] = {{15, 0, false, 2}, {26, 31, true, 3}, {27, 31, true, 3}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.set);
        UseMapSet(c.set);
        ObjectRecord *e = KitPlaceEnemy(1, 0, 100, 0, 0, 50);
        e->type = (uint8_t)c.type;
        e->frame = 2;
        // A heading and a place other than zero make an unwanted reset visible, not only an
        // unwanted move.
        e->rotY = 700;
        int32_t at[3] = {e->x, e->y, e->z};
        KitRunFrames(1);
        EXPECT_EQ(e->x, at[0]);
        EXPECT_EQ(e->y, at[1]);
        EXPECT_EQ(e->z, at[2]);
        EXPECT_EQ(e->rotY, 700);
        EXPECT_EQ(e->frame, c.frameAfter);
        EXPECT_EQ((e->flags & OBJ_PROTECTED) != 0, c.protectedAfter);
        // A member's blow straight at it.
        const AttackShape shape = {0, 0, 100, 100, 0, 200};
        PositionRecord from = {member->x, member->y, member->z, 0, 0};
        // The empty type serves as the control: the same blow finds it, so the null for the figure
        // comes from its protection and not from a shape that fails to reach.
        EXPECT_EQ(FindHitTargetInGrid(member, &from, &shape, 0), c.protectedAfter ? nullptr : e);
        // Retires the record, so the next row's frame does not update the enemy of this one.
        e->flags = 0;
    }
    AnimationSetTable = savedTable;
}

TEST_F(EnemyTables, TheBlowWrappersRunTheirStatusRoutines)
{
    // The fighters' wrappers: W runs the routine of bit 0x4 (effect 7), E
    // that of bit 0x1 (effect 30), the combo fighter that of 0x80 (12).
    // Delivered answers 0 even when the status is resisted; refused answers
    // 1 and runs nothing.
    struct Case {
        int effect;
        const char *line;
    } cases[] = {{STATUS_BIT02, "status 7 m0 by e0"}, {STATUS_BIT00, "status 30 m0 by e0"},
                 {STATUS_BIT07, "status 12 m0 by e0"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.effect);
        // A fresh start for each row, because the line counts below take in everything traced
        // since.
        SetUp();
        ObjectRecord *member = KitPlaceMember(0, 0, 100, 10, 0, 0, 0, 0);
        ObjectRecord *enemy = KitPlaceEnemy(0, 0, 100, 0, 0, 50);
        EXPECT_EQ(EnemyTryHit(c.effect, enemy, member, 0), 0);
        EXPECT_EQ(Lines("status", c.line).size(), 1u);
        // One changed field turns the same pair from delivered to refused, so the different answer
        // can have no other cause.
        member->busy = 1;
        EXPECT_EQ(EnemyTryHit(c.effect, enemy, member, 0), 1);
        // Counts status lines of any kind, so the refused call is shown to have run neither this
        // effect nor another.
        EXPECT_EQ(Lines("status").size(), 1u);
    }
}
