// Breath streams of map set 2 frame by frame: the emitter's sounds, one
// puff a frame ahead of the enemy, the puff's blow at three-quarter power,
// the guard that ends a puff, and the enemy ending the stream.
#include "effect_floor_fixture.h"

namespace {

class Breath : public WithEffectFloor {
protected:
    ObjectRecord *member = nullptr;

    void SetUp() override
    {
        WithEffectFloor::SetUp();
        UseMapSet(2);
        Kind(0).derived[0] = 400;
        enemy->work22 = 0;
        enemy->aiTimer = 5;
    }
    void Start() { SpawnPool1Object(enemy, 223, 0, -1); }
};

}  // namespace

TEST_F(Breath, TheEmitterSoundsAndSpawnsAPuffAFrameAhead)
{
    Start();
    KitRunFrames(1);
    // The first puff's start point.
    ObjectRecord &puff = Pool3Records[0];
    EXPECT_EQ(puff.vx, 0);
    EXPECT_EQ(puff.vy, 70 << 12);
    EXPECT_EQ(puff.vz, 180 << 12);
    EXPECT_EQ(puff.spawnParam1, 2) << "the palette follows the colour choice";
    EXPECT_EQ(puff.red, 180 - 7);
    KitRunFrames(11);
    ObjectRecord &emitter = Pool1Records[0];
    EXPECT_EQ(emitter.gravity, 2) << "colour choice: the enemy's work22 is 0";
    std::vector<std::string> sounds = Lines("sound");
    std::vector<std::string> expected = {"0 sound p1:0 sample 31 pitch 1789 volume 8192"};
    for (int frame : {1, 6, 11}) expected.push_back(std::to_string(frame) + " sound p1:0 sample 32 pitch 4096 volume 4096");
    EXPECT_EQ(sounds, expected);
    std::vector<std::string> puffs = Lines("spawn", "type 223 parent p1:0");
    ASSERT_EQ(puffs.size(), 12u);
    for (int k = 0; k < 12; k++) EXPECT_EQ(FrameOf(puffs[k]), k);
}

TEST_F(Breath, APuffStrikesAtThreeQuarterPowerUnlessAGuardFacesIt)
{
    // The member 200 units ahead; the first puff lies 20 units before it,
    // so seen from the member it lies at bearing 2048.
    struct Case {
        bool guarding;
        int offAhead;   // the puff's bearing minus the member's heading
        bool hurt;
    } cases[] = {{false, 0, true},    {true, 0, true},      {true, 1, false}, {true, 999, false},
                 {true, 1000, true},  {true, 3096, true},   {true, 3097, false}, {true, 4095, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.offAhead) + (c.guarding ? " guarding" : ""));
        SetUp();
        member = KitPlaceMember(0, 0, 100, 10, 0, 0, 200, (2048 - c.offAhead) & 4095, c.guarding ? OBJ_GUARD : 0);
        Start();
        KitRunFrames(1);
        EXPECT_EQ(Lines("damage").size(), c.hurt ? 1u : 0u);
        if (c.hurt) {
            EXPECT_EQ(EnemyCombatRecords[0].derived[0], AttackFrom(300)) << "400 less a quarter";
            EXPECT_EQ(Kind(0).derived[0], 400) << "put back";
            EXPECT_EQ(member->hitTimer, 16);
            EXPECT_TRUE(member->flags & OBJ_HIT);
        } else {
            EXPECT_EQ(Lines("free", "p3:0"), std::vector<std::string>{"0 free p3:0"}) << "the puff ends";
        }
        TearDown();
    }
}

TEST_F(Breath, TheStreamEndsWithTheEnemysTimerOrTheEnemy)
{
    struct Case {
        const char *what;
        void (*end)(ObjectRecord *);
    } cases[] = {
        {"aiTimer 1", [](ObjectRecord *e) { e->aiTimer = 1; }},
        {"the enemy dead", [](ObjectRecord *e) { e->flags |= OBJ_KNOCKED_OUT; }},
        {"the enemy gone", [](ObjectRecord *e) { e->flags &= ~OBJ_ACTIVE; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Start();
        KitRunFrames(3);
        enemy->aiTimer = 7;   // any other value streams on
        KitRunFrames(3);
        c.end(enemy);
        KitRunFrames(3);
        EXPECT_EQ(Lines("free", "p1:0"), std::vector<std::string>{"6 free p1:0"});
        EXPECT_EQ(Lines("spawn", "parent p1:0").size(), 6u) << "none in the last frame";
        TearDown();
    }
}
