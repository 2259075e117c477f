// Map sets 13 to 16's own effects: the lightning chain and its flashes, the
// camera quake that ends in a script, the spinning column's two limits, the
// fountain's drops and their reach, the flag pillars.
#include "map_block_fixture.h"
#include "base/globals.h"
#include "base/objects.h"
#include "base/party_records.h"
#include "base/pools.h"
#include "base/random.h"
#include "field/camera.h"
#include "field/field.h"
#include "base/behaviour_tables.h"
#include "maps/effects/effect_routines.h"

namespace {

class Sets13To16 : public WithMapBlock {
protected:
    ObjectRecord host = {};

    void SetUp() override
    {
        WithMapBlock::SetUp();
        host = ObjectRecord();
        host.flags = OBJ_ACTIVE | OBJ_POOL;
        host.red = host.green = host.blue = 128;
    }
    std::vector<ObjectRecord *> Active(ObjectRecord *pool, int n, int type)
    {
        std::vector<ObjectRecord *> out;
        for (int i = 0; i < n; i++) {
            if ((pool[i].flags & OBJ_ACTIVE) && pool[i].type == type) out.push_back(&pool[i]);
        }
        return out;
    }
};

}  // namespace

// A chain of five: each segment 150 units from the one before, hidden
// until its countdown (3, 2, 1, 0, -1 after the set-up's step: 2, 1, 0,
// -1, -2) reaches 0; those passing exactly 0 flash white, each returns the
// saved colour at -20, then fades 15 a frame (128: eight steps, then gone).
TEST_F(Sets13To16, TheLightningChainFlashesAtZeroAndReturnsTheColourAtMinusTwenty)
{
    UseMapSet(16);
    host.work20 = 4;
    host.vx = 60, host.vy = 70, host.vz = 80;
    ASSERT_NE(KitSpawn(2, &host, 193), nullptr);
    KitRunFrames(1);
    std::vector<ObjectRecord *> segments = Active(Pool2Records, POOL2_CAPACITY, 193);
    ASSERT_EQ(segments.size(), 5u);
    for (size_t i = 1; i < segments.size(); i++) {
        const ObjectRecord *a = segments[i - 1], *b = segments[i];
        int32_t d = DistanceTo(a, b->x, b->y, b->z);
        EXPECT_GE(d, 149) << i;
        EXPECT_LE(d, 150) << i;
    }
    EXPECT_TRUE(segments[0]->flags & OBJ_HIDDEN) << "countdown 2";
    EXPECT_TRUE(segments[1]->flags & OBJ_HIDDEN) << "countdown 1";
    EXPECT_FALSE(segments[2]->flags & OBJ_HIDDEN) << "countdown 0";
    KitRunFrames(40);
    std::vector<std::string> expected = {
        "0 ambient 250 250 250 mode 1",  "1 ambient 250 250 250 mode 1",  "2 ambient 250 250 250 mode 1",
        "18 ambient 60 70 80 mode 2",    "19 ambient 60 70 80 mode 2",    "20 ambient 60 70 80 mode 2",
        "21 ambient 60 70 80 mode 2",    "22 ambient 60 70 80 mode 2",
    };
    EXPECT_EQ(KitFirstDifference(expected, KitTrace({"ambient"})), "");
    // Only the first segment throws its two particles, while at 0 to -10.
    std::vector<int> sparkFrames;
    for (int f = 2; f <= 12; f++) sparkFrames.push_back(f), sparkFrames.push_back(f);
    std::vector<int> thrown;
    for (const std::string &line : Lines("spawn", "parent p2:0 ")) {
        if (line.find("spawn p3") != std::string::npos) thrown.push_back(std::stoi(line));
    }
    EXPECT_EQ(thrown, sparkFrames);
    EXPECT_EQ(Lines("spawn", "type 196").size(), 11u);
    EXPECT_EQ(Lines("spawn", "type 198").size(), 11u);
    EXPECT_EQ(Frames("free", "p2:0"), std::vector<int>({31}));
}

TEST_F(Sets13To16, AChainOfOneNeverFlashesAndMapSet27ReturnsLater)
{
    struct Case {
        int set, type, tilt, returnFrame;
    } cases[] = {{16, 193, 500, 18}, {27, 197, 900, 38}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.set);
        SetUp();
        UseMapSet(c.set);
        host.work20 = 0;
        SeedGameRandom(Next(4321));
        ASSERT_NE(KitSpawn(2, &host, c.type), nullptr);
        KitRunFrames(c.returnFrame + 1);
        EXPECT_EQ(Active(Pool2Records, POOL2_CAPACITY, c.type).size(), 1u);
        EXPECT_EQ(KitTrace({"ambient"}), std::vector<std::string>{std::to_string(c.returnFrame) + " ambient 0 0 0 mode 2"});
        EXPECT_EQ(Pool2Records[0].rotZ, 1024 + 4321 % c.tilt);
        EXPECT_TRUE(Lines("spawn", "spawn p3").empty());
        TearDown();
    }
}

// Fifteen calls' wait, map sound 39, then the shake one smaller each
// frame with its sign changed, down to 0, and script 0 for the member the
// player controls.
TEST_F(Sets13To16, TheCameraQuakeShakesFifteenFramesThenRunsScriptZero)
{
    UseMapSet(14);
    SetSound(39, 61);
    ControlledMember = 2;
    ASSERT_NE(KitSpawn(1, &host, 235), nullptr);
    KitRunFrames(40);
    std::vector<std::string> expected = {"15 map sound plain 39 pitch 1024 volume 4096"};
    int shake = 14;
    for (int f = 16; f <= 29; f++, shake--) {
        expected.push_back(std::to_string(f) + " shake 0 " + std::to_string(f % 2 == 0 ? -shake : shake) + " 0");
    }
    expected.push_back("30 script 0 by m2");
    expected.push_back("30 shake 0 0 0");
    EXPECT_EQ(KitFirstDifference(expected, KitTrace({"map", "shake", "script"})), "");
    ControlledMember = 0;
}

// Width 400 a frame up to gravity, height 650 a frame capped at work92:
// it stands (state 2) only in a frame where the height passes its cap
// with the width already full.
TEST_F(Sets13To16, TheSpinningColumnStandsOnlyWhenBothLimitsMeet)
{
    struct Case {
        int16_t width;
        int32_t height;
        int standsAt;   // the first frame that leaves state 2
    } cases[] = {
        {3500, 7500, 11},   // width full at 9 steps, height passes at 12
        {8000, 7500, 19},   // height capped from 12, width full at 20
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.width);
        SetUp();
        UseMapSet(13);
        host.gravity = c.width;
        host.work92 = c.height;
        host.savedHeading = -100;
        ObjectRecord *column = KitSpawn(2, &host, 197);
        ASSERT_NE(column, nullptr);
        KitRunFrames(c.standsAt);
        EXPECT_EQ(column->state, 1);
        KitRunFrames(1);
        EXPECT_EQ(column->state, 2);
        EXPECT_EQ(column->scaleX, c.width);
        EXPECT_EQ(column->scaleY, 7500);
        EXPECT_EQ(column->rotY, (int16_t)(-100 * (c.standsAt + 1)));
        // Its sounds come round every 11 frames; it fades from frame 90
        // (128 in thirteen steps of 10) and ends.
        KitRunFrames(103 - KitFrame());
        EXPECT_EQ(Frames("free", "p2:0"), std::vector<int>({102}));
        std::vector<int> cycle;
        for (int f = 0; f < 100; f += 11) cycle.push_back(f);
        EXPECT_EQ(Frames("sound", "sound 32 pitch 4096"), cycle);
        TearDown();
    }
}

// A drop hurts (2 percent, kind 2) members whose point 60 units up lies
// within a fiftieth of its width, only while above 250 units.
TEST_F(Sets13To16, AFountainDropHurtsWithinItsWidthAbove250Units)
{
    struct Case {
        int16_t width;
        int y, distance;
        bool hurts;
    } cases[] = {
        {8000, 300, 159, true}, {8000, 300, 160, false}, {4000, 300, 79, true},
        {4000, 300, 80, false}, {8000, 249, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " " + std::to_string(c.y) + " " + std::to_string(c.distance));
        SetUp();
        UseMapSet(15);
        KitPlaceMember(0, 0, 100, 10, c.distance, c.y - 60, 0, 0);
        host.x = 0, host.y = c.y << 12, host.z = 0;
        host.scaleX = c.width;
        ASSERT_NE(KitSpawn(3, &host, 250), nullptr);
        KitRunFrames(1);
        EXPECT_EQ(Lines("damage").size(), c.hurts ? 1u : 0u);
        if (c.hurts) EXPECT_EQ(Lines("damage")[0], "0 damage m0 amount 2 hp 98");
        TearDown();
    }
}

// Nine drops four frames apart, each 500 narrower; the rest of 16 frames;
// the launch sound near the listener; then armed again.
TEST_F(Sets13To16, TheFountainSendsNineDropsThenRestsAndArmsAgain)
{
    UseMapSet(15);
    ViewCentre[0] = -4000 << 12, ViewCentre[1] = 300 << 12, ViewCentre[2] = -900 << 12;
    ObjectRecord *fountain = KitSpawn(1, &host, 255);
    ASSERT_NE(fountain, nullptr);
    KitRunFrames(54);
    std::vector<int> drops;
    for (int f = 4; f <= 36; f += 4) drops.push_back(f);
    EXPECT_EQ(Frames("spawn", "type 250"), drops);
    EXPECT_EQ(Frames("sound", "sample 31 pitch 450"), std::vector<int>({52}));
    EXPECT_EQ(fountain->state, 2) << "armed again in frame 53";
    EXPECT_EQ(fountain->scaleX, 8000);
}

// Fifteen pillars in a 5 x 3 grid at y 850, shown while bit 0x40 of flag
// byte 34 is clear, hidden in the frame it is set.
TEST_F(Sets13To16, FlagPillarsFollowTheirFlagAndNeverEnd)
{
    UseMapSet(14);
    FlagBlock[34] = 0;
    ASSERT_NE(KitSpawn(1, &host, 208), nullptr);
    KitRunFrames(2);
    std::vector<ObjectRecord *> pillars = Active(Pool2Records, POOL2_CAPACITY, 194);
    ASSERT_EQ(pillars.size(), 15u);
    EXPECT_EQ(pillars[0]->x >> 12, -4400);
    EXPECT_EQ(pillars[0]->z >> 12, 100);
    EXPECT_EQ(pillars[14]->x >> 12, -3600);
    EXPECT_EQ(pillars[14]->z >> 12, 700);
    EXPECT_EQ(pillars[14]->y >> 12, 850);
    EXPECT_FALSE(pillars[3]->flags & OBJ_HIDDEN);
    FlagBlock[34] = 0x40;
    KitRunFrames(1);
    for (ObjectRecord *p : pillars) EXPECT_TRUE(p->flags & OBJ_HIDDEN);
    FlagBlock[34] = 0;
    KitRunFrames(100);
    EXPECT_EQ(Active(Pool2Records, POOL2_CAPACITY, 194).size(), 15u);
    EXPECT_FALSE(pillars[3]->flags & OBJ_HIDDEN);
}

TEST_F(Sets13To16, TheSetsOwnEffectsStandInTheirTables)
{
    struct Case {
        int set, pool, type;
        ObjectRoutine routine;
    } cases[] = {
        {13, 2, 197, SpinningColumn},        {13, 3, 249, FallingDebrisSprite},   {13, 3, 197, RisingRingSprite},
        {13, 3, 198, ArcingSparkAt<13>},     {26, 3, 248, ArcingSparkAt<26>},     {13, 3, 250, SwirlingSmokeSprite},
        {13, 2, 199, ExpandingDome},         {13, 2, 200, ExpandingDome},         {14, 1, 235, CameraQuakeThenScript},
        {15, 1, 235, CameraQuakeThenScript}, {14, 1, 206, StreakStormAt<14>},     {15, 1, 206, StreakStormAt<15>},
        {14, 2, 195, Streak},                {15, 2, 195, Streak},                {14, 1, 208, PillarRow},
        {15, 1, 208, PillarRow},             {14, 2, 194, FlagPillarAt<14>},      {15, 2, 194, FlagPillarAt<15>},
        {15, 1, 255, FountainEmitter},       {15, 3, 250, FountainDrop},          {16, 3, 197, SpiralSmokeSprite},
        {16, 2, 193, LightningSegmentAt<16>}, {27, 2, 197, LightningSegmentAt<27>},
    };
    for (const Case &c : cases) {
        ObjectRoutine *table = c.pool == 1 ? MapSets[c.set].pool1 : c.pool == 2 ? MapSets[c.set].pool2 : MapSets[c.set].pool3;
        EXPECT_EQ(table[c.type - 192], c.routine) << c.set << " " << c.pool << " " << c.type;
    }
}
