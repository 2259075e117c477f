// The hit and status visuals worked out call by call, the kind sizes from
// the map block's kind record 0, which every enemy entry names.
#include "tessel_test.h"
#include "behaviour_kit.h"
#include "map_block_fixture.h"
#include "base/objects.h"
#include "base/pools.h"
#include "objects/sprite_sets.h"
#include <string>
#include <vector>

namespace {

const int U = 4096;

class HitVisuals : public WithMapBlock {
protected:
    void SetUp() override
    {
        WithMapBlock::SetUp();
        member = KitPlaceMember(0, 0, 100, 10, 0, 0, 0, 0);
        enemy = KitPlaceEnemy(1, 0, 100, 0, 0, 300);
    }
    void Sizes(int w28, int w30, int w32)
    {
        Kind(0).body[0] = (int16_t)w28, Kind(0).body[1] = (int16_t)w30, Kind(0).body[2] = (int16_t)w32;
    }
    static std::vector<int> Every(int first, int step, int last)
    {
        std::vector<int> out;
        for (int f = first; f <= last; f += step) out.push_back(f);
        return out;
    }
    ObjectRecord *member, *enemy;
};

}  // namespace

// The knock-up throws its second link along the parent's heading (1024:
// +x) at push / 8 units a frame, push = 300 less the average size, and 24
// units up; from an average of 300 straight up.
TEST_F(HitVisuals, AKnockUpThrowsLessFarTheLargerTheBody)
{
    struct Case {
        int size, push;
    } cases[] = {{100, 200}, {299, 1}, {300, 0}, {500, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.size);
        SetUp();
        Sizes(c.size, c.size, c.size);
        member->rotY = 1024;
        member->link = enemy;
        ASSERT_TRUE(KitSpawn(1, member, 59));
        KitRunFrames(2);
        EXPECT_EQ(enemy->vx, 4096 * (c.push >> 3));
        EXPECT_EQ(enemy->vz, 0);
        EXPECT_EQ(enemy->vy, 24 * U);
        EXPECT_EQ(enemy->flags & OBJ_AIRBORNE, OBJ_AIRBORNE);
        EXPECT_EQ(Lines("spawn", "type 152").size(), 8u);
        EXPECT_EQ(Lines("sound"), (std::vector<std::string>{"0 sound p1:0 sample 5 pitch 800 volume 4608",
                                                            "1 sound p1:0 sample 9 pitch 2898 volume 4608"}));
        EXPECT_EQ(Pool1Records[0].y, 85 * U) << "at the record thrown";
    }
}

// On a party-side parent the spiral sparks take radius 30 and size 6000,
// whatever the kind record holds; on an enemy its sizes.  One spark a call
// for five calls, the sound in the first.
TEST_F(HitVisuals, SpiralSparksTakeTheirSizeFromTheBodyButOnTheParty)
{
    Sizes(200, 200, 200);
    for (ObjectRecord *parent : {member, enemy}) {
        SetUp();
        Sizes(200, 200, 200);
        ASSERT_TRUE(KitSpawn(1, parent == member ? member : enemy, 61));
        KitRunFrames(8);
        EXPECT_EQ(Frames("spawn", "type 154"), (std::vector<int>{0, 1, 2, 3, 4}));
        EXPECT_EQ(Frames("free", "p1:0"), std::vector<int>{4});
        EXPECT_EQ(Lines("sound", "p1:0"), std::vector<std::string>{"0 sound p1:0 sample 3 pitch 128 volume 4096"});
        const ObjectRecord &spark = Pool3Records[0];
        EXPECT_EQ(spark.work20, parent == member ? 30 : 100);
        EXPECT_EQ(spark.scaleX, parent == member ? 6000 : 10000);
        EXPECT_EQ(spark.sprite, SpriteSet(25));
    }
}

// Five puffs in frames 0-4, then the wind-down: sound 20/4096/4096 in its
// calls 2, 6 ... 30 (frames 5 ... 33), freed in its 31st (frame 34).
TEST_F(HitVisuals, ADustCloudSoundsEightTimesAsItWindsDown)
{
    Sizes(80, 60, 80);
    ASSERT_TRUE(KitSpawn(1, enemy, 63));
    KitRunFrames(40);
    EXPECT_EQ(Frames("spawn", "type 155"), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(Frames("sound", "sample 20 pitch 4096 volume 4096"), Every(5, 4, 33));
    EXPECT_EQ(Frames("free", "p1:0"), std::vector<int>{34});
    // Its three draws a puff: a radius below 40, a size of 1825 + below
    // 1825, a height below 60.
    std::vector<KitDraw> draws = KitDrawsBy("p1:0");
    ASSERT_EQ(draws.size(), 15u);
}

// Sizes that make a modulus 0 (a sum of 0, or a footprint below 4): no
// draw for it and 0, where the remainders divided by zero; no height
// gives 11.
TEST_F(HitVisuals, ADustCloudOnTinyOrZeroSizesDrawsNoRemainderOfZero)
{
    struct Case {
        int w28, w30, w32;
        size_t draws;   // in the first call
    } cases[] = {{0, 0, 0, 0}, {1, 1, 1, 2}, {4, 0, 4, 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.w30 + 10 * c.w28);
        SetUp();
        Sizes(c.w28, c.w30, c.w32);
        ASSERT_TRUE(KitSpawn(1, enemy, 63));
        KitRunFrames(1);
        EXPECT_EQ(KitDrawsBy("p1:0").size(), c.draws);
        if (c.w28 < 2) EXPECT_EQ(Pool1Records[0].work20, 0);
        if (c.w30 == 0) EXPECT_EQ(Pool1Records[0].gravity, 11);
        KitRunFrames(40);
        EXPECT_EQ(Frames("free", "p1:0"), std::vector<int>{34});
    }
}

// The status mark emitter: nine motes in calls 2, 4 ... 18 (frames 1 ...
// 17), freed in call 18; mode 1 motes are blue with sprite set 24, set up
// at half the height (w30 60: 30 units up).
TEST_F(HitVisuals, AStatusMarkSpawnsNineMotes)
{
    Sizes(40, 60, 40);
    member->work68 = 1;
    ASSERT_TRUE(KitSpawn(1, member, 58));
    KitRunFrames(1);
    EXPECT_EQ(Pool1Records[0].work20, 60);
    KitRunFrames(1);
    const ObjectRecord &mote = Pool3Records[0];
    EXPECT_EQ(mote.sprite, SpriteSet(24));
    EXPECT_EQ(mote.vy, 30 * U) << "its origin";
    EXPECT_GE(mote.scaleX, 2048);
    EXPECT_EQ(mote.spawnParam1, 9);
    KitRunFrames(30);
    EXPECT_EQ(Frames("spawn", "type 153"), Every(1, 2, 17));
    EXPECT_EQ(Frames("free", "p1:0"), std::vector<int>{17});
}

// A mote of a mode its spawners never pass ends in its first call instead
// of standing for ever.
TEST_F(HitVisuals, AMoteOfAnUnknownModeEndsAtOnce)
{
    for (int mode : {0, 2, -1}) {
        SetUp();
        member->work68 = mode;
        ASSERT_TRUE(KitSpawn(3, member, 153));
        KitRunFrames(1);
        EXPECT_EQ(Frames("free", "p3:0").size(), mode == 0 ? 0u : 1u) << mode;
        if (mode == 0) {
            EXPECT_EQ(Pool3Records[0].sprite, SpriteSet(23));
            KitRunFrames(40);
            EXPECT_EQ(Frames("free", "p3:0").size(), 1u) << "faded out";
        }
    }
}

// The flash ring's emitter stands 41 calls.
TEST_F(HitVisuals, AFlashRingEmitterStands41Calls)
{
    ASSERT_TRUE(KitSpawn(1, enemy, 62));
    KitRunFrames(50);
    EXPECT_EQ(Frames("spawn", "type 166"), std::vector<int>{0});
    EXPECT_EQ(Frames("free", "p1:0"), std::vector<int>{40});
    EXPECT_EQ(Lines("sound", "sample 28 pitch 2388 volume 5376").size(), 1u);
}

// The waiting marker keeps its frozen member in its first animation (a
// one-frame set keeps frame 0), floats 150 units over its floor and ends
// in the call that finds the member unfrozen.
TEST_F(HitVisuals, AWaitingMarkerEndsOnceItsMemberIsUnfrozen)
{
    uint8_t motion[32] = {};
    *(uint16_t *)(motion + 22) = 1;
    uint32_t sets[1] = {(uint32_t)(uintptr_t)motion};
    uint32_t *saved = AnimationSetTable;
    AnimationSetTable = sets;
    member->flags |= OBJ_FROZEN;
    member->animation = 3;
    member->floorHeight = 10 * U;
    ASSERT_TRUE(KitSpawn(3, member, 157));
    KitRunFrames(5);
    EXPECT_EQ(member->animation, 0);
    EXPECT_EQ(member->frame, 0);
    const ObjectRecord &marker = Pool3Records[0];
    EXPECT_EQ(marker.y, 160 * U);
    EXPECT_EQ(marker.sprite, SpriteSet(29));
    EXPECT_TRUE(Lines("free").empty());
    member->flags &= ~OBJ_FROZEN;
    KitRunFrames(2);
    EXPECT_EQ(Frames("free", "p3:0"), std::vector<int>{5});
    AnimationSetTable = saved;
}
