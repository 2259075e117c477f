// Fighters on a generated one-layer map, through the field loop: the floor
// under a fighter is its second floor, so it walks up to its quarry with
// no wall in the way.
#include "kit_maps_fixture.h"
#include "behaviour_kit.h"
#include "base/combat_record.h"
#include "base/globals.h"
#include "base/objects.h"
#include "base/party_records.h"
#include "field/collision.h"
#include "maps/enemies/fighter.h"
#include "gtest/gtest.h"
#include <string>
#include <vector>

namespace {

class FightersOnAMap : public WithKitMaps {};

}  // namespace

// Map set 20 (area 10, map 0: the small map, one floor at 16) runs family
// I as type 0 and family Q as type 1.  The fighter stands 400 units north
// of the leader, facing it (heading 2048), approaching until within 100:
// pressure 0 (level 0 against an unhurt fighter) gives the forward speed
// 144 x 0 + 0x5000, 5 units a frame at the full multiplier, all of it
// along -z.  Each frame measures before it moves, so frames 0 to 60 end at
// 395, 390, ... 95, and frame 61, 95 units off, stops.  A wall would send
// it backing off (state 7) and the enemy pass would put it back.
TEST_F(FightersOnAMap, AFighterWalksUpToItsQuarryFrameByFrame)
{
    struct Case {
        const char *family;
        uint8_t type;
    } cases[] = {{"I", 0}, {"Q", 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.family);
        KitReset();
        ASSERT_TRUE(KitLoadMap(20));
        ObjectRecord *member = KitPlaceMember(0, 1, 100, 10, 0, 16, 0, 0);
        MemberCombatRecord(0)->experienceLevel = 0;
        ObjectRecord *fighter = KitPlaceEnemy(0, 0, 100, 0, 16, 400);
        ASSERT_EQ(fighter->floor2Height, 16 << 12) << "the floor under it";
        ASSERT_EQ(fighter->collision & COLLISION_NO_SECOND_FLOOR, 0u);
        fighter->type = c.type;
        fighter->rotY = 2048;
        fighter->parent = member;
        fighter->workByte = 1;   // the quarry is chosen
        fighter->aiState = FIGHTER_APPROACH, fighter->busy = 0, fighter->aiTimer = 255;
        fighter->state = 100;    // how near it comes
        KitWatch("x", &fighter->x, 4);
        KitWatch("z", &fighter->z, 4);
        KitWatch("state", &fighter->aiState, 1);
        KitRunFrames(61);
        std::vector<std::string> expected;
        for (int frame = 0; frame <= 60; frame++) {
            expected.push_back(std::to_string(frame) + " watch z " + std::to_string((400 - 5 * (frame + 1)) << 12));
        }
        std::vector<std::string> walk = KitTrace({"watch"});
        EXPECT_EQ(KitFirstDifference(expected, walk), "");
        EXPECT_EQ(fighter->collision & FIGHTER_WALLS, 0u);
        EXPECT_EQ(fighter->y, 16 << 12);
        KitRunFrames(1);
        EXPECT_EQ(fighter->z, 95 << 12) << "within 100: it stops";
        EXPECT_EQ(member->z, 0);
    }
}

// Map set 18 (area 8, map 0: the small map, one floor at 16) runs family
// U as type 0.  Placed 300 units from the leader and sent approaching, it
// runs up over the one floor without a wall step (no back-off, state 7)
// and, left to its own choices, lands a blow.  The generated animations
// are a frame long and the lunge waits for frame 10 of its own, so every
// set here plays 12 frames.
TEST_F(FightersOnAMap, AFamilyUFighterRunsUpAndStrikes)
{
    KitReset();
    ASSERT_TRUE(KitLoadMap(18));
    ObjectRecord *member = KitPlaceMember(0, 1, 100, 10, 0, 16, 0, 0);
    MemberCombatRecord(0)->experienceLevel = 0;
    MemberCombatRecord(0)->maxHp = MemberCombatRecord(0)->hp = 9000;
    ObjectRecord *fighter = KitPlaceEnemy(0, 0, 100, 0, 16, 300);
    ASSERT_EQ(fighter->floor2Height, 16 << 12) << "the floor under it";
    fighter->type = 0;
    fighter->rotY = 2048;
    fighter->parent = member;
    fighter->workByte = 1;
    fighter->gravity = 0x3000;
    fighter->aiState = FIGHTER_APPROACH, fighter->busy = 0, fighter->aiTimer = 255;
    fighter->state = 80;
    alignas(4) static uint8_t motion[32];
    *(uint16_t *)(motion + 0x16) = 12;
    static uint32_t motions[256];
    for (uint32_t &m : motions) m = (uint32_t)(uintptr_t)motion;
    uint32_t *kept = AnimationSetTable;
    AnimationSetTable = motions;
    KitWatch("state", &fighter->aiState, 1);
    int frames = 0;
    while (KitTrace({"damage"}).empty() && frames < 1200) {
        KitRunFrames(1);
        frames++;
    }
    AnimationSetTable = kept;
    EXPECT_FALSE(KitTrace({"damage"}).empty()) << "no blow in " << frames << " frames";
    for (const std::string &line : KitTrace({"watch"})) {
        EXPECT_EQ(line.find("watch state 7"), std::string::npos) << line;
    }
    EXPECT_FALSE(fighter->flags & OBJ_AIRBORNE);
    EXPECT_EQ(fighter->y, 16 << 12);
}

// Map set 16 (area 6, map 5: one layer, the floor at 16) runs family T as
// type 3, which there searches the faces under it on every frame: a low
// flyer (variant word 10) keeps the floor under it as its floor2Height
// and bobs 140 ± 60 units over it.
TEST_F(FightersOnAMap, AFamilyTFighterHoversOverTheOneLayerFloor)
{
    KitReset();
    ASSERT_TRUE(KitLoadMap(16));
    ASSERT_EQ(CurrentArea, 6);
    ASSERT_EQ(CurrentMap, 5);
    ObjectRecord *member = KitPlaceMember(0, 1, 100, 10, 0, 16, 0, 0);
    ObjectRecord *fighter = KitPlaceEnemy(0, 0, 100, 0, 16, 400);
    fighter->type = 3;
    fighter->work22 = 10;
    fighter->parent = member;
    fighter->aiState = 0, fighter->busy = 1, fighter->aiTimer = 255, fighter->state = 0;
    for (int frame = 0; frame < 60; frame++) {
        KitRunFrames(1);
        ASSERT_EQ(fighter->floor2Height, 16 << 12) << frame;
    }
    EXPECT_FALSE(fighter->flags & HIGH_FLYER);
    EXPECT_GE(fighter->y, (16 + 80) << 12);
    EXPECT_LE(fighter->y, (16 + 200) << 12);
}
