// What single map sets hold, on their generated maps: the call-outs that
// their sets name without a slot run from the slots they were given,
// map set 6's hook 63 tracks a record's faces over the map's floor, and
// map 2 of map set 17 takes the party as its enemy kinds when it loads.
#include "kit_maps_fixture.h"
#include "generated_field.h"
#include "base/behaviour_tables.h"
#include "base/party_records.h"
#include "field/grid_queries.h"
#include "gtest/gtest.h"
#include <string>
#include <vector>

namespace {

class MapSetsOnMaps : public WithKitMaps {};

// The records a call-out acts on: member 0 where the load put it, a
// gate (enemy kind 3) and a guard (kind 4) beside it.
struct Scene {
    ObjectRecord *member, *gate, *guard;
    int32_t x;   // the member's, before the call
};

}  // namespace

TEST_F(MapSetsOnMaps, CallOutsNamedOnlyByTheirSetsRunFromTheirSlots)
{
    struct Case {
        int set, slot, argument, answer;
        const char *what;
        void (*check)(const Scene &);
    } cases[] = {
        {6, 10, 0, 0, "gates by the frame counter",
         [](const Scene &s) { EXPECT_EQ(s.gate->flags & 0x8001000u, 0x8001000u); }},
        {7, 10, 0, 0, "gates by the flag",
         [](const Scene &s) { EXPECT_EQ(s.gate->flags & 0x8001000u, 0x8001000u); }},
        {14, 11, 0, 0, "guards",
         [](const Scene &s) {
             EXPECT_EQ(s.guard->flags & 0x2008u, 0x2008u);
             EXPECT_EQ(s.guard->animation, 3);
             EXPECT_EQ(s.gate->flags & 0x2008u, 0u);
         }},
        {15, 11, 0, 0, "guards", [](const Scene &s) { EXPECT_EQ(s.guard->flags & 0x2008u, 0x2008u); }},
        {22, 10, 0, 0, "a push of 24 units", [](const Scene &s) { EXPECT_EQ(s.member->x - s.x, 24 << 12); }},
        {22, 11, 0, 0, "a push of 8 units", [](const Scene &s) { EXPECT_EQ(s.member->x - s.x, 8 << 12); }},
        {22, 12, 0, 1, "collision bit 9", [](const Scene &) {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "set " << c.set << " slot " << c.slot << ": " << c.what);
        KitReset();
        ASSERT_TRUE(KitLoadMap(c.set));
        Scene s = {&PartyRecords[0], KitPlaceEnemy(0, 0, 50, 200, 16, 200), KitPlaceEnemy(1, 0, 50, -200, 16, 200),
                   PartyRecords[0].x};
        s.gate->kind = 3, s.guard->kind = 4;
        s.member->collision |= 0x200;
        EXPECT_EQ(MapHandlerTables.callOuts[c.slot](s.member, c.argument), c.answer);
        c.check(s);
    }
}

// The gates' 0x8000000 is no vanishing: the enemy update runs a gate on.
TEST_F(MapSetsOnMaps, AGateStaysThroughTheEnemyUpdate)
{
    ASSERT_TRUE(KitLoadMap(6));
    ObjectRecord *gate = KitPlaceEnemy(0, 0, 50, 200, 16, 200);
    gate->kind = 3;
    MapHandlerTables.callOuts[10](&PartyRecords[0], 0);
    KitRunFrames(20);
    EXPECT_TRUE(gate->flags & OBJ_ACTIVE);
    EXPECT_TRUE(KitTrace({"free"}).empty());
}

// Hook 63 in map set 6 follows the member's faces from where it stood to
// where it is: 300 units on, still the floor's face 0; past the floor's
// edge nothing carries it.  In map set 7 the hook is empty.
TEST_F(MapSetsOnMaps, HookSixtyThreeOfMapSetSixTracksTheFaces)
{
    ASSERT_TRUE(KitLoadMap(6));
    ObjectRecord &m = PartyRecords[0];
    int32_t start[3] = {m.x, m.y, m.z};
    m.x += 300 << 12;
    m.floor2Height = 0;
    RunGroundHook(&m, start, 0x2000);
    EXPECT_EQ(m.faceSlots[0] & 0xFFFF, 0u) << "face 0";
    EXPECT_EQ(m.faceSlots[1], (uint32_t)FACE_SLOT_EMPTY);
    EXPECT_EQ(m.floorHeight, 16 << 12);
    EXPECT_EQ((uint32_t)m.floor2Height, (uint32_t)FLOOR_NONE) << "nothing above";
    EXPECT_EQ(m.collision & 0x20001000u, 0u);
    start[0] = m.x;
    m.x = 1100 << 12;
    RunGroundHook(&m, start, 0x2000);
    EXPECT_EQ(m.collision & 0x20001000u, 0x20001000u) << "off the floor";
    std::vector<std::string> trace = KitTrace({"ground"});
    ASSERT_EQ(trace.size(), 2u);
    // Face 0 with its kind bits; the other three slots empty.
    EXPECT_EQ(trace[0].substr(trace[0].find(' ') + 1),
              "ground m0 faces 10000 a0000000 a0000000 a0000000 floor 16 collision 0");

    KitReset();
    ASSERT_TRUE(KitLoadMap(7));
    ObjectRecord &other = PartyRecords[0];
    int32_t at[3] = {other.x, other.y, other.z};
    other.collision = 0x1234;
    RunGroundHook(&other, at, 0x2000);
    EXPECT_EQ(other.collision, 0x1234u);
    EXPECT_TRUE(KitTrace({"ground"}).empty());
}

// Map set 17 is area 7's maps 0 to 2.  Loading map 2 makes member 0 (class
// 1, 100 HP and 10 MP as the load gives it) the map's enemy kind 0: its
// values and its class's body; the small map's kind (40 HP, 40 x 90 x 40)
// stays on map 0, and an enemy spawned on map 2 fights with the member's
// values.
TEST_F(MapSetsOnMaps, MapTwoOfTheMirrorsSetTakesThePartyAsItsEnemyKinds)
{
    const struct {
        int map;
        int16_t hp, mp;
        int16_t body[3];
    } cases[] = {{0, 40, 5, {40, 90, 40}}, {2, 100, 10, {40, 127, 24}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.map);
        KitReset();
        LoadGeneratedMap(7, c.map, 1);
        ASSERT_EQ(MapSetOf(CurrentArea, LoadedMap), 17);
        const EnemyKindRecord *kind = (const EnemyKindRecord *)BlockSlot(MapBlock(), SLOT_ENEMY_KINDS);
        EXPECT_EQ(kind->hp, c.hp);
        EXPECT_EQ(kind->mp, c.mp);
        for (int k = 0; k < 3; k++) EXPECT_EQ(kind->body[k], c.body[k]) << k;
        ASSERT_EQ(SpawnEnemyGroup(MapBlock(), 0, 0, 1), 1);
        EXPECT_EQ(EnemyCombatRecords[0].maxHp, c.hp);
    }
}
