// Map set 2's spring on the generated CD's map of map set 4 (set 2's table
// copied live), through the field loop: the party stands on its box, which
// the collision and the party update carry as on any solid map object.
#include "kit_maps_fixture.h"
#include "behaviour_kit.h"
#include "base/objects.h"
#include "base/pads.h"
#include "base/party_records.h"
#include "field/field.h"
#include "maps/mapobjects/map_objects.h"
#include "base/behaviour_tables.h"
#include "gtest/gtest.h"
#include <string.h>
#include <algorithm>

namespace {

int32_t Units(int32_t v) { return v >> 12; }

class SpringOnTheMap : public WithKitMaps {};

}  // namespace

// The spring (model 0, the solid box 80 high, kind 0x81) under the leader,
// launch speed A 70, its coil (a box the renderer does not draw, kind 3)
// one record ahead (B 1), its linked records two ahead (the set-up word;
// without one the link offset 0 would name the spring itself): with the
// whole party on its top, 20 calls press
// it 40 units down and 5 throw it 300 up, the party riding with it; the
// fifth launches (script 0, velocity y 70 units, not solid) and clears the
// carry bytes.
TEST_F(SpringOnTheMap, TheSpringThrowsThePartyStandingOnIt)
{
    ASSERT_TRUE(KitLoadMap(4));
    memcpy(MapHandlerTables.mapObjects, MapSets[2].mapObjects, sizeof MapHandlerTables.mapObjects);
    ObjectRecord &leader = PartyRecords[0];
    MapObjectEntry entries[3] = {};
    entries[0].kind = 0x81;
    entries[0].x = (int16_t)Units(leader.x), entries[0].y = 16, entries[0].z = (int16_t)Units(leader.z);
    entries[0].work = 70 | 1 << 16;   // launch speed 70, the coil one record ahead
    entries[0].rotation[0] = 2;       // the set-up word: the linked records two and three ahead
    entries[0].animationSet = 0;
    entries[0].type = 20;
    entries[1] = entries[0];
    entries[1].kind = 0x03;
    entries[1].x = (int16_t)(entries[0].x + 300);
    entries[1].work = 0;
    entries[1].rotation[0] = 0;
    entries[1].type = 23;             // set 2's empty entry: it does nothing itself
    entries[2].kind = 0xFFFFFFFFu;
    ObjectRecord *spring = KitPlaceMapObjects(entries);
    ASSERT_TRUE(spring);
    ObjectRecord *coil = spring + 1;
    for (ObjectRecord &m : PartyRecords) {
        if (m.flags & OBJ_ACTIVE) m.y = (16 + 80) << 12;   // on the box's top
    }
    for (MemberControlRecord &m : MemberControls) m.carry = 1;
    int calls = 0;
    for (; calls < 10 && spring->state != 1; calls++) KitRunFrames(1);
    ASSERT_EQ(spring->state, 1) << "the party never stood on it";
    EXPECT_EQ(leader.stoodOn, spring);
    EXPECT_EQ(spring->work20, 16) << "its rest height";
    KitRunFrames(19);
    EXPECT_EQ(spring->state, 2);
    EXPECT_EQ(Units(spring->y), 16 - 40);
    EXPECT_EQ(coil->scaleY, 4096 - 2000);
    EXPECT_NEAR(Units(leader.y), 96 - 40, 2) << "pressed down with it";
    KitRunFrames(5);
    EXPECT_EQ(spring->state, 3);
    EXPECT_EQ(Units(spring->y), 16 + 260);
    EXPECT_EQ(spring->vy, 70 << 12);
    EXPECT_TRUE(spring->flags & OBJ_PROTECTED);
    EXPECT_GT(Units(leader.y), 96 + 200) << "thrown up with it";
    EXPECT_EQ(MemberControls[0].carry, 0);
    EXPECT_EQ(spring[2].state, 4) << "the linked records";
    std::vector<std::string> scripts = KitTrace({"script"});
    std::string name = "o" + std::to_string(spring->slot);
    EXPECT_NE(std::find(scripts.begin(), scripts.end(),
                        std::to_string(KitFrame() - 1) + " script 0 by " + name), scripts.end());
}
