// The bolt chain worked out frame by frame: a member at the origin facing
// +z casts, the caster places itself 80 units ahead at half the member's
// height (class 0: 130 high, 65 units) and sends the bolt, which flies 40
// units a frame along +z and sheds a spark; the spark's and the puff's
// pictures, colours and scales call by call; the hit test's debug markers.
#include "tessel_test.h"
#include "behaviour_kit.h"
#include "map_block_fixture.h"
#include "base/frame.h"
#include "base/objects.h"
#include "base/party_records.h"
#include "base/pools.h"
#include "console/geometry.h"
#include "field/field_hud.h"
#include "objects/spell_chains.h"
#include "objects/spell_steps.h"
#include "objects/sprite_sets.h"
#include "party/combat.h"
#include "party/hit_tests.h"
#include <string.h>
#include <string>
#include <vector>

namespace {

const int U = 4096;
const int STAYS = 200;   // a live pool-3 type that only stays

void Stays(ObjectRecord *) {}

class SpellChains : public ::testing::Test {
protected:
    void SetUp() override
    {
        KitReset();
        member = KitPlaceMember(0, 0, 100, 10, 0, 0, 0, 0);
    }
    // The member casts the bolt (pool-1 type 0) with a palette row.
    void Cast(int row = 0) { ASSERT_EQ(StartSpellRecord(member, 0, 2, 7, row, -1), 1); }
    ObjectRecord *member;
};

// The enemies a spell hits take their values from the map's kind records.
class SpellChainsOnAMap : public WithMapBlock {
protected:
    void SetUp() override
    {
        WithMapBlock::SetUp();
        member = KitPlaceMember(0, 0, 100, 10, 0, 0, 0, 0);
    }
    ObjectRecord *member;
};

// Lines of the kinds given whose text has the piece given.
std::vector<std::string> Lines(const std::vector<std::string> &kinds, const std::string &piece)
{
    std::vector<std::string> out;
    for (const std::string &line : KitTrace(kinds)) {
        if (line.find(piece) != std::string::npos) out.push_back(line);
    }
    return out;
}

}  // namespace

// Frame 0: the caster (p1:0) sends the bolt and ends; the bolt (p2:0) runs
// in the same frame 40 units on, draws 41, 18467 and 6334 (seed 1) for its
// spark's jitter: 41 - 32 = +9 units across, 35 - 32 = +3 up, 62 - 32 - 60
// = -30 along (60 units behind); the spark runs too (10 units up in its
// first call).  With nothing ahead the bolt lives 12 frames and sheds 12
// sparks, each drawn 8 times.
TEST_F(SpellChains, ABoltFliesTwelveFramesSheddingASparkEach)
{
    Cast();
    KitRunFrames(1);
    std::vector<std::string> frame0 = {
        "0 spawn p1:0 type 0 parent m0 row 0 column -1",
        "0 spawn p2:0 type 100 parent p1:0 row 0 column -1",
        "0 sound p1:0 sample 31 pitch 1789 volume 4608",
        "0 free p1:0",
        "0 draw 41 by p2:0",
        "0 draw 18467 by p2:0",
        "0 draw 6334 by p2:0",
        "0 spawn p3:0 type 70 parent p2:0 row 0 column -1",
        "0 hit p2:0 found null landed 0",
        "0 draw 26500 frame end",
    };
    EXPECT_EQ(KitFirstDifference(frame0, KitTrace({"spawn", "sound", "free", "draw", "hit"})), "");
    const ObjectRecord &bolt = Pool2Records[0], &spark = Pool3Records[0];
    EXPECT_EQ(bolt.x, 0);
    EXPECT_EQ(bolt.y, 65 * U);
    EXPECT_EQ(bolt.z, 120 * U);
    EXPECT_EQ(bolt.rotY, 1024);
    EXPECT_EQ(bolt.animationSet, 57);
    EXPECT_EQ(bolt.scaleX, 1600);
    EXPECT_EQ(bolt.flags & OBJ_HELD, OBJ_HELD);
    EXPECT_EQ(spark.x, 9 * U);
    EXPECT_EQ(spark.y, (65 + 3 + 10) * U);
    EXPECT_EQ(spark.z, (120 - 30) * U);
    EXPECT_EQ(spark.sprite, SpriteSet(7));
    KitRunFrames(20);
    EXPECT_EQ(Lines({"spawn"}, "type 70").size(), 12u);
    EXPECT_EQ(Lines({"free"}, "p2:"), std::vector<std::string>{"11 free p2:0"});
    EXPECT_EQ(Lines({"hit"}, "").size(), 12u);
    // Sparks live 9 calls: the one of frame 0 frees slot 0 in frame 8, so the
    // sparks of frames 9, 10 and 11 take slots 0, 1 and 2 again.
    EXPECT_EQ(Lines({"free"}, "p3:").back(), "19 free p3:2") << "the last spark's ninth call";
}

// Against a wall (the collision word the ground collision leaves: no mesh
// here, so the word the member had) the bolt sheds one spark and ends in
// its first call without a hit search.
TEST_F(SpellChains, ABoltAgainstAWallEndsInItsFirstCall)
{
    for (uint32_t wall : {0x800u, 0x2u, 0x8000u}) {
        SCOPED_TRACE(wall);
        SetUp();
        member->collision = wall;
        Cast();
        KitRunFrames(10);
        EXPECT_EQ(Lines({"spawn"}, "type 70").size(), 1u);
        EXPECT_EQ(Lines({"free"}, "p2:"), std::vector<std::string>{"0 free p2:0"});
        EXPECT_TRUE(KitTrace({"hit", "damage"}).empty());
    }
}

// An enemy 100 units ahead lies in the bolt's shape in frame 0: the spell's
// damage in the member's name, a push of 16 units along the bolt's
// heading (1024: +x), hit timer 16 and the hit flag, sound 19, the bolt
// ended.  Of two enemies in the shape only the first found is hit.
TEST_F(SpellChainsOnAMap, ABoltHitsTheFirstEnemyInItsShapeAndEnds)
{
    ObjectRecord *ahead = KitPlaceEnemy(0, 0, 100, 0, 0, 100);
    ObjectRecord *beside = KitPlaceEnemy(1, 0, 100, 10, 0, 60);
    ASSERT_EQ(StartSpellRecord(member, 0, 2, 7, 0, -1), 1);
    KitRunFrames(1);
    std::vector<std::string> hits = KitTrace({"hit", "damage"});
    ASSERT_EQ(hits.size(), 2u);
    const bool aheadFirst = hits[0] == "0 hit p2:0 found e0 landed 1";
    EXPECT_TRUE(aheadFirst || hits[0] == "0 hit p2:0 found e1 landed 1") << hits[0];
    ObjectRecord *hit = aheadFirst ? ahead : beside, *other = aheadFirst ? beside : ahead;
    const std::string name = aheadFirst ? "e0" : "e1";
    const int hp = EnemyCombatRecords[hit->slot].hp;
    EXPECT_LT(hp, 100);
    EXPECT_EQ(hits[1], "0 damage " + name + " amount " + std::to_string(100 - hp) + " hp " + std::to_string(hp));
    EXPECT_EQ(hit->vx, 16 * U);
    EXPECT_EQ(hit->vz, 0);
    EXPECT_EQ(hit->hitTimer, 16);
    EXPECT_EQ(hit->flags & OBJ_HIT, OBJ_HIT);
    EXPECT_EQ(other->hitTimer, 0);
    EXPECT_EQ(other->flags & OBJ_HIT, 0u);
    EXPECT_EQ(EnemyCombatRecords[other->slot].hp, 100);
    EXPECT_EQ(Lines({"sound"}, "p2:0"), std::vector<std::string>{"0 sound p2:0 sample 19 pitch 1619 volume 4608"});
    EXPECT_EQ(Lines({"free"}, "p2:"), std::vector<std::string>{"0 free p2:0"});
}

// With pool 3 full the bolt flies its 12 frames unchanged (its jitter still
// drawn) and every spark spawn finds the pool full; a palette row of 5
// given to the cast reaches the caster, the bolt and every spark.
TEST_F(SpellChains, ABoltWithPoolThreeFullAndThePaletteRowItPassesOn)
{
    KitSetLiveRoutine(3, STAYS, Stays);
    ObjectRecord host = *member;
    for (int i = 0; i < POOL3_CAPACITY; i++) ASSERT_TRUE(KitSpawn(3, &host, STAYS));
    EXPECT_EQ(CountActivePool3Objects(), POOL3_CAPACITY);
    Cast();
    KitRunFrames(13);
    EXPECT_EQ(Lines({"spawn"}, "p3 full type 70 parent p2:0").size(), 12u);
    EXPECT_EQ(Lines({"free"}, "p2:"), std::vector<std::string>{"11 free p2:0"});
    EXPECT_EQ(KitDrawsBy("p2:0").size(), 36u);

    SetUp();
    Cast(5);
    KitRunFrames(2);
    std::vector<std::string> spawns = KitTrace({"spawn"});
    ASSERT_EQ(spawns.size(), 4u);
    EXPECT_EQ(spawns[0], "0 spawn p1:0 type 0 parent m0 row 5 column -1");
    EXPECT_EQ(spawns[1], "0 spawn p2:0 type 100 parent p1:0 row 5 column -1");
    EXPECT_EQ(spawns[2], "0 spawn p3:0 type 70 parent p2:0 row 5 column -1");
    EXPECT_EQ(spawns[3], "1 spawn p3:1 type 70 parent p2:0 row 5 column -1");
}

// The spark: pictures 0, 0, 1, 1, 2, 2, 3, 3, colour 255 down by 24 to 87,
// scale 6144 down by 256 to 4352, 10 units up a call, ended in call 9.  The
// puff: sprite set 1 whatever it was given, scale 4096 shrinking by a
// quarter to 309, ended in call 11 (232 is below 256).
TEST_F(SpellChains, TheSparkAndThePuffCallByCall)
{
    ObjectRecord host = *member;
    host.sprite = SpriteSet(7);
    ObjectRecord *spark = KitSpawn(3, &host, 70);
    ASSERT_TRUE(spark);
    for (int call = 1; call <= 8; call++) {
        KitRunFrames(1);
        EXPECT_EQ(spark->spriteFrame, (call - 1) / 2) << call;
        EXPECT_EQ(spark->red, 255 - 24 * (call - 1)) << call;
        EXPECT_EQ(spark->blue, 255 - 24 * (call - 1)) << call;
        EXPECT_EQ(spark->scaleX, 6144 - 256 * (call - 1)) << call;
        EXPECT_EQ(spark->y, 10 * call * U) << call;
    }
    KitRunFrames(1);
    EXPECT_EQ(Lines({"free"}, ""), std::vector<std::string>{"8 free p3:0"});

    SetUp();
    host.sprite = SpriteSet(7);
    ObjectRecord *puff = KitSpawn(3, &host, 0);
    ASSERT_TRUE(puff);
    const int scales[] = {4096, 3072, 2304, 1728, 1296, 972, 729, 547, 411, 309};
    for (int scale : scales) {
        KitRunFrames(1);
        EXPECT_EQ(puff->scaleX, scale);
        EXPECT_EQ(puff->scaleY, scale);
        EXPECT_EQ(puff->sprite, SpriteSet(1));
        EXPECT_EQ(puff->red, 240);
    }
    KitRunFrames(1);
    EXPECT_EQ(Lines({"free"}, ""), std::vector<std::string>{"10 free p3:0"});
}

// The attack-shape test shows its two quadrilaterals (the shape's and the
// footprint's) with a puff at each corner, palette row 1 and columns 4 to
// 7, only in debug mode (DebugMode 0) with the debug display on.
TEST_F(SpellChains, TheHitTestShowsItsCornersOnlyInDebugModeWithTheDisplayOn)
{
    const AttackShape shape = {0, 10, 40, 100, 256, 150};
    struct Case {
        int32_t debugMode;
        uint8_t display;
        size_t markers;
    } cases[] = {{1, 0, 0}, {1, 1, 0}, {0, 0, 0}, {0, 1, 8}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.debugMode * 10 + c.display);
        SetUp();
        KitPlaceEnemy(0, 0, 100, 0, 0, 60);
        KitRunFrames(1);   // the enemy in the grid
        DebugMode = c.debugMode;
        DebugDisplaySwitch = c.display;
        EXPECT_EQ(HitTestObject(member, &shape), &EnemyRecords[0]);
        DebugMode = 1;
        DebugDisplaySwitch = 0;
        std::vector<std::string> spawns = KitTrace({"spawn"});
        ASSERT_EQ(spawns.size(), c.markers);
        for (size_t k = 0; k < spawns.size(); k++) {
            EXPECT_EQ(spawns[k], "1 spawn p3:" + std::to_string(k) + " type 0 parent m0 row 1 column " +
                                     std::to_string(4 + k % 4));
        }
    }
}
