// Map objects in the field loop on a generated map: table B of the loaded
// map set runs a door frame by frame, and a member that fell (as a door
// squeezing it leaves it) is put back where the party last stood safely.
#include "kit_maps_fixture.h"
#include "behaviour_kit.h"
#include "game_cd.h"
#include "base/archive.h"
#include "field/field.h"
#include "base/frame.h"
#include "base/objects.h"
#include "party/party_update.h"
#include "maps/mapobjects/door_record.h"
#include "maps/mapobjects/map_objects.h"
#include "gtest/gtest.h"
#include "base/behaviour_tables.h"
#include <memory>

namespace {

class DoorsOnAMap : public WithKitMaps {
protected:
    void SetUp() override
    {
        WithKitMaps::SetUp();
        ASSERT_TRUE(KitLoadMap(4));
        KitRunFrames(3);
    }
};

}  // namespace

TEST_F(DoorsOnAMap, TheLoadedMapSetsTableRunsADoor)
{
    EXPECT_EQ(MapHandlerTables.mapObjects[1], RisingDoor);
    EXPECT_EQ(MapHandlerTables.mapObjects[40], RisingDoor) << "an unused type";
    EXPECT_EQ(MapHandlerTables.mapObjects[2], SwingDoor);
    ASSERT_LT(MapObjectCount, MAP_OBJECT_CAPACITY);
    ObjectRecord *door = &MapObjectRecords[MapObjectCount];
    memset(door, 0, sizeof *door);
    door->flags = 0xC0200000u | OBJ_PROTECTED;
    door->type = 1;
    door->slot = (uint8_t)MapObjectCount++;
    door->x = 1000 << 12;
    door->y = 16 << 12;
    door->work20 = 99;   // shut until a script opens it
    KitRunFrames(2);
    door->work20 = 20;
    KitWatch("y", &door->y, 4);
    KitRunFrames(25);
    std::vector<std::string> moves = KitTrace({"watch"});
    EXPECT_EQ(moves.size(), 24u) << "24 calls";
    EXPECT_EQ(door->y, (16 + 193) << 12);
    EXPECT_EQ(DoorState(door), 99);
    EXPECT_EQ(DoorPosition(door), 1);
}

TEST_F(DoorsOnAMap, AFallenMemberIsPutBackWhereThePartyLastStoodSafely)
{
    ObjectRecord &leader = PartyRecords[0];
    SafePosition safe = LastSafePosition;
    EXPECT_EQ(safe.x, leader.x);
    EXPECT_EQ(safe.z, leader.z);
    leader.x += 150 << 12;
    leader.y -= 40 << 12;
    leader.flags |= OBJ_FALLEN;
    KitRunFrames(1);
    EXPECT_FALSE(leader.flags & OBJ_FALLEN);
    EXPECT_EQ(leader.x, safe.x);
    EXPECT_EQ(leader.y, safe.y);
    EXPECT_EQ(leader.z, safe.z);
}
