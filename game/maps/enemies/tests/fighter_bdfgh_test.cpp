// Families B, D, F, G and H frame by frame: B's touch in every state and
// its cling, D's double blow and leap, F's flurry, set-up and spell, G's
// throw and its siege of a map object, H's settle.  Each worked out by
// hand; the members of later map sets play as their family does.
#include "fighter_trace_fixture.h"
#include "collision_mesh.h"
#include "base/pads.h"
#include "console/geometry.h"

namespace {

const int32_t U = 4096;

class FighterBDFGH : public FighterBlows {
protected:
    enum { CLING_SAMPLE = 77 };
    void SetUp() override
    {
        FighterBlows::SetUp();
        SetSound(62, CLING_SAMPLE);
        MemberControls[0].padNumber = 0;
        memset(PadEvents, 0, sizeof PadEvents);
    }
    // As the party's update does each frame: the hit timer runs down.
    void MemberRecovers()
    {
        if (member->hitTimer) member->hitTimer--;
        member->flags &= ~OBJ_HIT;
    }
    void Hold() { enemy->aiState = 0, enemy->aiTimer = 200, enemy->busy = 1, enemy->state = 0; }
    size_t Sounds(const std::string &containing) { return Lines("sound", containing).size(); }
};

}  // namespace

TEST_F(FighterBDFGH, BTouchesInEveryStateButNotWhenStopped)
{
    struct Case {
        const char *what;
        int state, busy;
        uint32_t status;   // of its combat record
        size_t hits;
        const char *sound;
    } cases[] = {
        {"holding", 0, 1, 0, 1, STRIKE},
        {"turning about", 9, 0, 0, 1, STRIKE},
        {"sliding", 8, 1, 0, 1, STRIKE},
        {"clinging: the map's sound 62", 7, 2, 0, 1, "0 sound m0 sample 77 pitch 512 volume 9728"},
        {"stopped by its status", 0, 1, 0x40, 0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Face(0, 40, 0);
        enemy->aiState = (uint8_t)c.state, enemy->aiTimer = 200, enemy->busy = (int16_t)c.busy;
        enemy->state = 4000, enemy->work92 = 0x10000, enemy->work20 = 50;
        EnemyCombatRecords[1].status = c.status;
        Run(FighterEnemyB);
        EXPECT_EQ(Damage(), c.hits);
        if (!c.hits) continue;
        EXPECT_EQ(member->hitTimer, 16);
        EXPECT_TRUE(member->flags & OBJ_HIT);
        EXPECT_EQ(Lines("sound", c.sound).size(), 1u);
    }
}

TEST_F(FighterBDFGH, BClingsAHundredFramesOrFortyWhenShakenAndGivesUpFarOff)
{
    // The leap from the ground toward a member 80 units off lands within
    // 100 units: from the next frame it clings for 100 frames (work20 from
    // 100 down), or 40 when a direction is newly pressed every other frame
    // (3 more a press).  From 1000 units off it lands too far and gives up.
    struct Case {
        const char *what;
        int distance;
        bool shaken;
        int clingFrames;   // -1: gives up on landing
    } cases[] = {{"held on", 80, false, 100}, {"shaken off", 80, true, 40}, {"landed far off", 1000, false, -1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Face(0, c.distance, 0);
        member->flags |= OBJ_HIT;   // untouched: the cling alone is measured
        enemy->aiState = 7, enemy->aiTimer = 1, enemy->busy = 0;
        Run(FighterEnemyB);
        EXPECT_EQ(enemy->vy, 0x28000 - (0x28000 >> 8) + (0x3000 >> 8) - 0x3000) << "the leap, less gravity";
        EXPECT_TRUE(enemy->flags & OBJ_AIRBORNE);
        int flight = 0;
        while ((enemy->flags & OBJ_AIRBORNE) && flight < 200) {
            Run(FighterEnemyB);
            flight++;
        }
        ASSERT_LT(flight, 200);
        FighterChoiceRounds = 0;
        Run(FighterEnemyB);   // the frame after the landing decides
        if (c.clingFrames < 0) {
            EXPECT_EQ(FighterChoiceRounds, 1) << "gave up, chose again";
            continue;
        }
        EXPECT_EQ(enemy->busy, 2);
        EXPECT_EQ(enemy->work20, 100);
        int frames = 0;
        while (enemy->aiState == 7 && enemy->aiTimer && frames < 200) {
            PadEvents[0].pressed = c.shaken && frames % 2 == 1 ? 0x10 : 0;   // the 2nd, 4th ... frame
            Run(FighterEnemyB);
            frames++;
        }
        EXPECT_EQ(frames, c.clingFrames);
        EXPECT_EQ(enemy->scaleY, 4096) << "the cling's end";
    }
}

TEST_F(FighterBDFGH, DsDoubleBlowLandsTwiceOnOneMemberAtThreeQuarters)
{
    // Frame 8 of animation 3, then frame 12 of animation 6 from frame 7:
    // the first blow leaves the member's hit timer at 0.
    UseFrames(14);
    Face(0, 60, 0);
    enemy->aiState = 12, enemy->aiTimer = 1, enemy->busy = 0;
    std::vector<int> hits;
    for (int i = 0; i < 40 && enemy->aiState == 12 && enemy->aiTimer; i++) {
        size_t before = Damage();
        Run(FighterEnemyD);
        if (Damage() > before) hits.push_back(enemy->animation * 100 + enemy->frame);
        member->flags &= ~OBJ_HIT;
    }
    EXPECT_EQ(hits, (std::vector<int>{308, 612}));
    EXPECT_EQ(member->hitTimer, 16) << "after the second";
    EXPECT_EQ(EnemyCombatRecords[1].derived[0], AttackFrom(kind, 75));
}

TEST_F(FighterBDFGH, DsLeapThrowsTheMemberByAnEighthOfItsOffset)
{
    // Airborne from frame 10 of animation 5, the leap's shape strikes once
    // at half power; the member flies by -(offset >> 3) and up at 0x18000.
    UseFrames(30);
    Face(0, 50, 0);
    member->x = 24 * U;
    enemy->aiState = 13, enemy->aiTimer = 1, enemy->busy = 0;
    for (int i = 0; i < 30 && !Damage(); i++) {
        int32_t dx = enemy->x - member->x, dz = enemy->z - member->z;
        Run(FighterEnemyD);
        if (Damage()) {
            EXPECT_EQ(member->vx, -(dx >> 3));
            EXPECT_EQ(member->vz, -(dz >> 3));
        }
    }
    ASSERT_EQ(Damage(), 1u);
    EXPECT_EQ(member->vy, 0x18000);
    EXPECT_TRUE(member->flags & OBJ_AIRBORNE);
    EXPECT_EQ(Spawns("type 57"), 1u);
    EXPECT_EQ(EnemyCombatRecords[1].derived[0], AttackFrom(kind, 50));
    EXPECT_FALSE(enemy->flags & OBJ_ACTING) << "one hit a leap";
}

TEST_F(FighterBDFGH, OnlyDsVariantOneRoarsItsGroundWave)
{
    for (int variant : {0, 1}) {
        SCOPED_TRACE(variant);
        SetUp();
        UseFrames(20);
        Face(0, 300, 0);
        enemy->work22 = (int16_t)variant;
        enemy->aiState = 10, enemy->aiTimer = 1, enemy->busy = 0;
        FighterChoiceRounds = 0;
        Run(FighterEnemyD);
        if (variant == 0) {
            EXPECT_EQ(FighterChoiceRounds, 1) << "ended on its first frame, chose again";
            continue;
        }
        Run(FighterEnemyD, 10);
        EXPECT_EQ(enemy->frame, 10);
        EXPECT_EQ(Spawns("type 54"), 1u);
    }
}

TEST_F(FighterBDFGH, DsMidAirStrikeKeepsItsStateWhenItEndsInTheAir)
{
    // Airborne below frame 3 without a blow: rand() % 60 under P strikes.
    UseFrames(4);
    Face(64, 400, 0);
    Hold();
    enemy->flags |= OBJ_AIRBORNE;
    enemy->y = 500 * U;
    enemy->floorHeight = 0;
    GameRandomState = Next(63);   // 63 % 60 = 3 < 64
    Run(FighterEnemyD);
    EXPECT_TRUE(enemy->flags & OBJ_ACTING);
    EXPECT_EQ(enemy->animation, 3);
    Run(FighterEnemyD, 4);   // the animation ends, still in the air
    EXPECT_FALSE(enemy->flags & OBJ_ACTING);
    EXPECT_EQ(enemy->aiState, 0);
    EXPECT_GT(enemy->aiTimer, 190) << "the hold runs on";
}

TEST_F(FighterBDFGH, FsFlurryStrikesEveryFrameAtAnEighth)
{
    UseFrames(6);
    Face(0, 60, 0);
    Enter(11, 3, true);
    int hits = 0;
    for (int i = 0; i < 5; i++) {
        size_t before = Damage();
        Run(FighterEnemyF);
        if (Damage() > before) {
            hits++;
            EXPECT_EQ(member->hitTimer, 8);
        }
        member->hitTimer = 0;
        member->flags &= ~OBJ_HIT;
    }
    EXPECT_EQ(hits, 5);
    EXPECT_EQ(EnemyCombatRecords[1].derived[0], AttackFrom(kind, 12));
}

TEST_F(FighterBDFGH, FsVariantElevenKeepsVariantOneLowAndCastsItsOneSpell)
{
    // The set-up: variant 11 becomes 1 and a low flyer, bobbing 140 units
    // over its floor; its cast picks (2, 0) without a draw; variant 2,
    // without a list, casts (0, 32) without a draw.
    Face(0, 400, 0);
    enemy->workByte = 0;
    enemy->work22 = 11;
    enemy->floorHeight = 0;
    Hold();
    Run(FighterEnemyF);
    EXPECT_EQ(enemy->work22, 1);
    EXPECT_FALSE(enemy->flags & HIGH_FLYER);
    int16_t phase = enemy->work20;
    EXPECT_EQ(enemy->y, (rsin(phase) * 60 + 140 * U) >> 3);
    for (int variant : {1, 2}) {
        SCOPED_TRACE(variant);
        SetUp();
        Face(0, 400, 0);
        enemy->work22 = (int16_t)variant;
        enemy->aiState = 10, enemy->aiTimer = 1, enemy->busy = 0;
        size_t draws = Draws();
        Run(FighterEnemyF);
        EXPECT_EQ(Draws() - draws, 1u) << "the bob's alone";
        EXPECT_EQ(enemy->itemTable, variant == 1 ? 2 : 0);
        EXPECT_EQ(enemy->itemEntry, variant == 1 ? 0 : 32);
        EXPECT_EQ(enemy->animation, 5);
        EXPECT_EQ(Spawns("type 189"), 1u);
    }
}

TEST_F(FighterBDFGH, GsThrowerStrikesADeadMemberWithoutThrowingIt)
{
    // Variant 1 at half power: a member that lives on is thrown at
    // sin/cos(heading) × (rand() % 10 + 25), x drawn first; a member the
    // blow kills is struck but stays.
    for (bool dies : {false, true}) {
        SCOPED_TRACE(dies ? "dies" : "lives");
        SetUp();
        Face(0, 50, 0);
        member->x = member->z = 35 * U;   // 50 units off along heading 512
        enemy->rotY = 512;
        enemy->work22 = 1;
        if (dies) MemberCombatRecord(0)->hp = 1;
        Enter(11, 3, true);
        DrawingRecord = enemy;   // the draws named as the enemy pass names them
        Run(FighterEnemyG);
        DrawingRecord = nullptr;
        EXPECT_EQ(Damage(), 1u);
        EXPECT_EQ(member->hitTimer, 16);
        EXPECT_EQ(Spawns("type 57"), dies ? 0u : 1u);
        if (dies) {
            EXPECT_EQ(member->vz, 0);
            continue;
        }
        // The frame's draws: the attack's, x, z, then the bob's.
        std::vector<KitDraw> draws = KitDrawsBy("e1");
        ASSERT_GE(draws.size(), 3u);
        size_t n = draws.size();
        EXPECT_EQ(member->vx, rsin(512) * (draws[n - 3].value % 10 + 25));
        EXPECT_EQ(member->vz, rcos(512) * (draws[n - 2].value % 10 + 25));
        EXPECT_EQ(member->vy, 0x18000);
        EXPECT_TRUE(member->flags & OBJ_AIRBORNE);
    }
}

TEST_F(FighterBDFGH, GsBesiegerHoversAndSwoopsAtTheFirstMapObject)
{
    // The object 300 units up and 500 ahead; the party quarry 700 away to
    // the side.  The bob closes on the object's height; the swoop aims 160
    // units under it.
    ObjectRecord &object = MapObjectRecords[0];
    memset(&object, 0, sizeof object);
    object.flags = OBJ_ACTIVE;
    object.y = 300 * U, object.z = 500 * U;
    Face(32, 700, 1024);
    enemy->work22 = 2;
    Hold();
    for (int i = 0; i < 60; i++) Run(FighterEnemyG);
    EXPECT_TRUE(enemy->flags & 0x1000);
    EXPECT_NEAR(enemy->y, object.y, 41 * U) << "within the bob of the object's height";
    enemy->aiState = 10, enemy->aiTimer = 1, enemy->busy = 2, enemy->work92 = 0x40000;
    int32_t y = enemy->y;
    int16_t frames = enemy->work20;
    Run(FighterEnemyG);
    EXPECT_EQ(enemy->y, y + ((object.y - 160 * U - y) >> 1));
    EXPECT_EQ(enemy->work20, frames + 1) << "the swoop's count, no bob";
}

TEST_F(FighterBDFGH, HSettlesFromItsHoverInFortySevenFramesThenLurks)
{
    // From 140 units over the floor, an arithmetic 32nd of the gap a frame,
    // doubled under 3 units: 47 frames to 9.99 units, then it lurks until
    // the quarry comes within 80 units.
    Face(0, 300, 0);
    enemy->y = 140 * U;
    enemy->floorHeight = 0;
    enemy->aiState = 10, enemy->aiTimer = 60, enemy->busy = 0;
    Run(FighterEnemyH, 47);
    EXPECT_EQ(enemy->busy, 2);
    EXPECT_EQ(enemy->y, 40916);
    EXPECT_EQ(enemy->animation, 0);
    Run(FighterEnemyH, 3);
    EXPECT_EQ(enemy->aiState, 10);
    EXPECT_EQ(enemy->aiTimer, 60 - 3);
    EXPECT_EQ(enemy->y, 40916) << "no bob while settled";
    member->z = 79 * U;
    FighterChoiceRounds = 0;
    Run(FighterEnemyH);
    EXPECT_EQ(FighterChoiceRounds, 1) << "ended, chose again";
}

// Members of later map sets run their family's routine: the same records,
// position, quarry and draws give the same trace.
TEST_F(FighterBDFGH, MembersOfLaterMapSetsBehaveAsTheirFamily)
{
    struct Member {
        const char *family;
        int firstSet, firstType, set, type;
    } members[] = {
        {"FighterEnemyF", 8, 2, 20, 4}, {"FighterEnemyF", 8, 2, 21, 4}, {"FighterEnemyF", 8, 2, 22, 4},
        {"FighterEnemyF", 8, 2, 24, 4}, {"FighterEnemyD", 2, 14, 22, 8}, {"FighterEnemyD", 2, 14, 24, 8},
        {"FighterEnemyH", 8, 6, 14, 5}, {"FighterEnemyH", 8, 6, 15, 5}, {"FighterEnemyH", 8, 6, 17, 0},
        {"FighterEnemyB", 2, 7, 17, 4},
    };
    auto play = [this](int set, int type) {
        SetUp();
        GameRandomState = 12345;
        UseMapSet(set);
        enemy->type = (uint8_t)type;
        Face(16, 200, 300);
        KitRunFrames(90);
        return KitTrace();
    };
    for (const Member &m : members) {
        SCOPED_TRACE(testing::Message() << m.family << " in map set " << m.set << " type " << m.type);
        std::vector<std::string> family = play(m.firstSet, m.firstType);
        std::vector<std::string> member = play(m.set, m.type);
        size_t own = 0;
        for (const std::string &line : family) own += line.find("by e1") != std::string::npos;
        EXPECT_GT(own, 0u);
        EXPECT_EQ(KitFirstDifference(family, member), "");
    }
}

// Two floors meeting at z = 100: section bytes 0 and 3 (the map variant 2,
// so both exist); from entry point 0 the second is another section's.
// B sliding onto it stands on its floor and slides on; falling onto it,
// it meets it as a wall in the air: put back, a hold of 40.
TEST_F(FighterBDFGH, AFaceOfAnotherSectionStopsBOnlyWhenItDoesNotStand)
{
    int32_t savedVariant = MapVariant, savedEntry = CurrentEntryPoint;
    ModelHeader *savedMesh = CollisionMesh;
    for (bool falling : {false, true}) {
        SCOPED_TRACE(falling ? "falling" : "standing");
        SetUp();
        MapVariant = 2;
        CurrentEntryPoint = 0;
        CollisionMeshBuilder builder;
        builder.Floor(-200, -200, 200, 100, 0);
        builder.Floor(-200, 100, 200, 400, 0, 0, 0, 3);
        CollisionMesh = builder.Build();
        Face(0, 300, 0);
        member->flags |= OBJ_HIT;
        enemy->z = 97 << 12;
        FindModelFacesUnder(CollisionMesh, enemy, 0xA800);
        ResolveGroundCollision(enemy);
        enemy->collision = 0;
        if (falling) {
            enemy->y = 50 * U;
            enemy->flags |= OBJ_AIRBORNE;
        }
        enemy->aiState = 8, enemy->aiTimer = 50, enemy->busy = 1, enemy->work92 = 0x10000;
        Run(FighterEnemyB);   // 0x10000 less an eighth: 14 units, onto the second floor
        if (falling) {
            EXPECT_EQ(enemy->aiState, 0);
            EXPECT_EQ(enemy->aiTimer, 40);
            EXPECT_EQ(enemy->z, 97 << 12) << "put back";
            EXPECT_EQ(enemy->work92, 0);
        } else {
            EXPECT_EQ(enemy->aiState, 8);
            EXPECT_EQ(enemy->z, (97 + 14) << 12);
            EXPECT_EQ(enemy->y, 0);
        }
    }
    MapVariant = savedVariant, CurrentEntryPoint = savedEntry;
    CollisionMesh = savedMesh;
}

// H's approach and side-step quicken by 0x2000 a variant: the approach's
// speed on its first frame, the side-step's step on its second (P 0, the
// step along heading 0).
TEST_F(FighterBDFGH, HsMovesQuickenWithItsVariantWord)
{
    for (int variant : {0, 1, 2}) {
        SCOPED_TRACE(variant);
        SetUp();
        Face(0, 400, 0);
        enemy->work22 = (int16_t)variant;
        enemy->aiState = 2, enemy->aiTimer = 50, enemy->busy = 0, enemy->state = 80;
        Run(FighterEnemyH);
        EXPECT_EQ(enemy->work92, variant * 0x2000 + 0x7000);
        SetUp();
        Face(0, 400, 0);
        enemy->work22 = (int16_t)variant;
        enemy->aiState = 3, enemy->aiTimer = 50, enemy->busy = 1, enemy->state = 0;
        Run(FighterEnemyH);
        EXPECT_EQ(enemy->z, variant * 0x2000 + 0x5000);
    }
}
