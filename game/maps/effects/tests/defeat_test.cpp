// The defeat sequences on a boss of the kit's enemy list: what the defeat
// frame does to every boss found, the spawns, sounds and boss frames of a
// sequence frame by frame, and the ends with their scripts.
#include "map_block_fixture.h"
#include "base/globals.h"
#include "base/objects.h"
#include "base/pools.h"
#include "base/behaviour_tables.h"
#include "objects/shared_helpers.h"

namespace {

class Defeats : public WithMapBlock {
protected:
    enum { FRAMES = 8 };
    uint8_t motion[32];
    uint32_t motions[1];
    uint32_t *savedMotions = nullptr;
    bool motionsSaved = false;   // tests call SetUp again to start over
    ObjectRecord *boss = nullptr, *defeat = nullptr;

    void SetUp() override
    {
        WithMapBlock::SetUp();
        if (!motionsSaved) savedMotions = AnimationSetTable, motionsSaved = true;
        memset(motion, 0, sizeof motion);
        *(uint16_t *)(motion + 0x16) = FRAMES;
        motions[0] = (uint32_t)(uintptr_t)motion;
        AnimationSetTable = motions;
        memset(CutsceneMember, 0, sizeof CutsceneMember);
        FadeAttributes.cdVolume[0] = FadeAttributes.cdVolume[1] = CD_VOLUME_FULL;
        for (int n = 0; n < 4; n++) KitPlaceMember(n, 8, 100, 10, 0, 0, 300, 0);
        boss = Boss(0, 0);
    }
    void TearDown() override
    {
        AnimationSetTable = savedMotions;
        WithMapBlock::TearDown();
    }
    // An enemy of a kind, kept from its own routine (flag 0x8), hit last by
    // member 2.
    ObjectRecord *Boss(int slot, int kind)
    {
        ObjectRecord *e = KitPlaceEnemy(slot, 0, 100, 0, 0, 0);
        e->kind = (uint32_t)kind;
        e->flags |= OBJ_SKIP;
        e->contactBits = 2;
        return e;
    }
    void Start(int set, int type, ObjectRecord *from)
    {
        UseMapSet(set);
        defeat = KitSpawn(1, from, type);
        ASSERT_NE(defeat, nullptr);
    }
    static std::vector<int> Span(int first, int last, int each = 1)
    {
        std::vector<int> out;
        for (int f = first; f <= last; f++) {
            for (int i = 0; i < each; i++) out.push_back(f);
        }
        return out;
    }
};

}  // namespace

// Map set 6's variant 1 (type 198): sparks and crackle while the boss
// plays its defeat animation, the burst at 60, the end at 110 with script
// 0 for the member who struck last.
TEST_F(Defeats, TheDefeatSequenceBurstsAtSixtyAndEndsAtOneHundredTen)
{
    Start(6, 198, boss);
    KitRunFrames(60);
    EXPECT_EQ(boss->animation, 2);
    EXPECT_EQ(boss->frame, FRAMES - 1);   // every 6 frames, held on the last
    EXPECT_TRUE(boss->flags & OBJ_NO_SHADOW);
    EXPECT_EQ(CutsceneMember[6], 2);
    // One r(3) draw a frame: the crackle on 1, or when the counter reached 20.
    std::vector<KitDraw> draws = KitDrawsBy("p1:0");
    ASSERT_EQ(draws.size(), 60u);
    std::vector<int> crackles;
    int count = 0;
    for (const KitDraw &d : draws) {
        count++;
        if (d.value % 3 == 1 || count >= 20) crackles.push_back(d.frame), count = 0;
    }
    EXPECT_EQ(Frames("sound", "sound 11 pitch 1000 volume 2048 2048"), crackles);
    EXPECT_EQ(Frames("spawn", "type 246"), Span(0, 59));
    KitRunFrames(51);
    EXPECT_EQ(Frames("spawn", "type 246"), Span(0, 60));
    EXPECT_EQ(Frames("spawn", "p2"), Span(60, 60, 2));
    std::vector<int> pieces;
    for (const ObjectRecord &p : Pool2Records) {
        if (p.flags & OBJ_ACTIVE) pieces.push_back(p.work20);
    }
    EXPECT_EQ(Frames("spawn", "type 247"), Span(60, 65, 3));
    EXPECT_EQ(Frames("sound", "sound 46"), Span(60, 62));
    EXPECT_NE(Lines("sound", "sound 46")[1].find("pitch 489"), std::string::npos);
    EXPECT_EQ(Frames("script", "script 0 by m2"), std::vector<int>({110}));
    EXPECT_EQ(boss->flags & 0x2004000u, 0x2004000u);
    EXPECT_EQ(boss->red, 0);
    EXPECT_FALSE(defeat->flags & OBJ_ACTIVE);
    EXPECT_EQ(FadeAttributes.cdVolume[0], 0);

    SetUp();
    Start(6, 197, boss);
    KitRunFrames(131);
    EXPECT_EQ(Frames("script", "script 0"), std::vector<int>({130}));
    EXPECT_EQ(Frames("spawn", "type 245"), Span(80, 85, 3));
}

// Two bosses of the kind: both animated and marked, only the last in the
// list finished.  With none the sequence still plays on a scratch record.
TEST_F(Defeats, EveryBossOfTheKindIsTakenOverAndNoneLeavesNoTrace)
{
    ObjectRecord *second = Boss(3, 0);
    Start(6, 198, boss);
    KitRunFrames(111);
    EXPECT_EQ(boss->animation, 2);
    EXPECT_EQ(second->animation, 2);
    EXPECT_TRUE(boss->flags & OBJ_NO_SHADOW);
    EXPECT_FALSE(boss->flags & OBJ_ANIMATION_DONE);
    EXPECT_TRUE(second->flags & OBJ_ANIMATION_DONE);

    SetUp();
    boss->kind = 5;
    ObjectRecord before = *boss;
    Start(6, 198, boss);
    KitRunFrames(111);
    EXPECT_EQ(memcmp(&before.animation, &boss->animation, 4), 0);
    EXPECT_EQ(boss->flags, before.flags);
    EXPECT_EQ(Frames("spawn", "p2").size(), 2u);
    EXPECT_EQ(Frames("script", "script 0 by m0"), std::vector<int>({110}));
}

// Map set 17's FlashShakeDefeat: the view shakes -9, 8, ... 0 from counter
// 61; with byte 2 of FlagBlock set the CD keeps its volume, and script 0
// runs without the restore effect; clear, script 1 and a restore per
// standing member.
TEST_F(Defeats, FlashShakeEndsByTheStoryFlag)
{
    for (int flag = 0; flag < 2; flag++) {
        SetUp();
        FlagBlock[2] = (uint8_t)flag;
        Start(17, 225, boss);
        defeat->parent = boss;
        KitRunFrames(80);
        std::vector<std::string> shakes = Lines("shake");
        ASSERT_EQ(shakes.size(), 10u) << flag;
        EXPECT_EQ(std::stoi(shakes[0]), 61);
        EXPECT_NE(shakes[0].find("shake 0 -9 0"), std::string::npos) << shakes[0];
        EXPECT_NE(shakes[1].find("shake 0 8 0"), std::string::npos) << shakes[1];
        EXPECT_NE(shakes[9].find("shake 0 0 0"), std::string::npos) << shakes[9];
        EXPECT_EQ(Frames("script", flag ? "script 0 by m2" : "script 1 by m2"), std::vector<int>({74}));
        EXPECT_EQ(Frames("spawn", "type 89 parent m").size(), flag ? 0u : 4u);
        EXPECT_EQ(FadeAttributes.cdVolume[0], flag ? CD_VOLUME_FULL : 0) << flag;
        FlagBlock[2] = 0;
    }
}

// The ends of the other sequences: the column of map set 10 at 189, the
// flight of map set 4 in the pose cut-scene's spawn, the escape of map set
// 16 freezing everyone in its second phase and releasing all at 140.
TEST_F(Defeats, SequencesEndOnTheirFrames)
{
    boss->kind = 1;
    Start(10, 209, boss);
    KitRunFrames(190);
    EXPECT_FALSE(defeat->flags & OBJ_ACTIVE);
    EXPECT_EQ(Frames("script", "script 0"), std::vector<int>({189}));
    EXPECT_FALSE(Frames("spawn", "p2").empty());

    SetUp();
    Start(4, 194, boss);
    KitRunFrames(162);
    EXPECT_EQ(Frames("spawn", "type 255"), std::vector<int>({161}));
    EXPECT_TRUE(boss->flags & OBJ_HIDDEN);

    SetUp();
    Start(16, 204, boss);
    KitRunFrames(100);
    EXPECT_TRUE(PartyRecords[0].flags & OBJ_FROZEN);
    EXPECT_TRUE(boss->flags & OBJ_FROZEN);
    KitRunFrames(41);
    EXPECT_FALSE(defeat->flags & OBJ_ACTIVE);
    EXPECT_FALSE(PartyRecords[0].flags & OBJ_FROZEN);
    EXPECT_FALSE(boss->flags & OBJ_FROZEN);
}
