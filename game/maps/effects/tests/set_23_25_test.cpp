// Map sets 23 to 25's own effects: the breath stream's stops and hits, the
// flag barriers' hold and flash, the ground slam, the falling rocks, the
// foot splashes, and their places in the tables.
#include "effect_floor_fixture.h"
#include "base/behaviour_tables.h"
#include "base/globals.h"
#include "drawing/drawing.h"
#include "field/camera.h"
#include "maps/effects/effect_routines.h"

namespace {

class Sets23To25 : public WithEffectFloor {
protected:
    ObjectRecord host = {};

    void SetUp() override
    {
        WithEffectFloor::SetUp();
        enemy->flags |= OBJ_SKIP;   // kept from its own routine
        // A spawner standing where the enemy stands, on its ground.
        host = *enemy;
        host.flags = OBJ_ACTIVE | OBJ_POOL;
        host.stoodOn = enemy;
        host.work22 = 0;
        host.red = host.green = host.blue = 128;
        ScreenTintA = {0, 0, 0, 0};
    }
    void TearDown() override
    {
        ScreenTintA = {0, 0, 0, 0};
        memset(ViewCentre, 0, sizeof ViewCentre);
        WithEffectFloor::TearDown();
    }
    ObjectRecord *Stream(int set, int variant, int x, int y, int heading)
    {
        host.x = x << 12, host.y = y << 12, host.z = 0;
        host.rotY = (int16_t)heading;
        host.gravity = (int16_t)variant;
        (void)set;
        return KitSpawn(3, &host, 222);
    }
};

}  // namespace

// 20 units further a call, 6 down, 7 darker: it stops at a wall (off the
// floor's edge at x 2000), on reaching the floor (from 100 units up, in
// call 17), or once black (170 in 25 calls).
TEST_F(Sets23To25, ABreathStreamStopsAtAWallOrTheFloorBeforeItFades)
{
    struct Case {
        const char *what;
        int x, y, heading, endFrame;
    } cases[] = {
        {"open", 0, 300, 0, 24}, {"floor", 0, 100, 0, 16}, {"wall", 1990, 300, 1024, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        UseMapSet(23);
        ASSERT_NE(Stream(23, 1, c.x, c.y, c.heading), nullptr);
        KitRunFrames(30);
        EXPECT_EQ(Frames("free", "p3:0"), std::vector<int>({c.endFrame}));
        TearDown();
    }
}

// Variant 0 strikes at three quarters of the enemy's power; another lays
// status 8, in map set 23 once per member for all the emitter's streams,
// in 24 from each.
TEST_F(Sets23To25, AStreamStrikesAtThreeQuartersOrLaysItsStatus)
{
    UseMapSet(24);
    Kind(0).derived[0] = 400;
    ObjectRecord *member = KitPlaceMember(0, 0, 100, 10, 0, 0, 50, 0);
    Stream(24, 0, 0, 100, 0);
    KitRunFrames(1);
    ASSERT_EQ(Lines("damage").size(), 1u);
    EXPECT_EQ(EnemyCombatRecords[0].derived[0], AttackFrom(300)) << "400 less a quarter";
    EXPECT_EQ(Kind(0).derived[0], 400) << "put back";
    EXPECT_EQ(member->hitTimer, 16);

    for (int set : {23, 24}) {
        SCOPED_TRACE(set);
        SetUp();
        UseMapSet(set);
        KitPlaceMember(0, 0, 100, 10, 0, 0, 50, 0);
        Stream(set, 1, 0, 100, 0);
        Stream(set, 1, 0, 100, 0);
        KitRunFrames(1);
        std::vector<std::string> statuses = Lines("status");
        EXPECT_EQ(statuses.size(), set == 23 ? 1u : 2u);
        for (const std::string &line : statuses) EXPECT_EQ(line.substr(0, 20), "0 status 13 m0 by e0");
        EXPECT_EQ(host.work22, set == 23 ? 1 : 0) << "the emitter's mark for member 0";
        TearDown();
    }
}

// Barrier A: its flag seen within its first ten calls, it simply goes;
// later it holds the party (0x8) while it fades (blue 250, 7 a call) and,
// once older than 20 calls, flashes tint A at 170 falling 4 a call; at the
// end the party is let go and the tint is black.
TEST_F(Sets23To25, FlagBarrierAHoldsThePartyAndFlashesOnlyWhenOldEnough)
{
    struct Case {
        int flagFrame, endFrame;
        bool holds, flashes;
    } cases[] = {{9, 9, false, false}, {10, 47, true, false}, {30, 67, true, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.flagFrame);
        SetUp();
        UseMapSet(23);
        ObjectRecord *m0 = KitPlaceMember(0, 0, 100, 10, 500, 0, 0, 0);
        ObjectRecord *m1 = KitPlaceMember(1, 0, 100, 10, 600, 0, 0, 0);
        FlagBlock[12] = 0;
        host.work20 = 100;   // byte 12, bit 4
        ObjectRecord *barrier = KitSpawn(2, &host, 255);
        ASSERT_NE(barrier, nullptr);
        KitRunFrames(c.flagFrame);
        FlagBlock[12] = 0x10;
        KitRunFrames(1);
        EXPECT_EQ((m0->flags & OBJ_SKIP) != 0, c.holds);
        EXPECT_EQ((m1->flags & OBJ_SKIP) != 0, c.holds);
        if (c.flashes) {
            KitRunFrames(1);
            EXPECT_EQ(ScreenTintA.r, 170);
            EXPECT_EQ(ScreenTintA.blend, 1);
            KitRunFrames(2);
            EXPECT_EQ(ScreenTintA.g, 162);
        }
        KitRunFrames(80 - KitFrame());
        EXPECT_EQ(Frames("free", "p2:0"), std::vector<int>({c.endFrame}));
        EXPECT_FALSE(m0->flags & OBJ_SKIP);
        EXPECT_EQ(ScreenTintA.r, 0);
        EXPECT_EQ(ScreenTintA.blend, c.flashes ? 1 : 0);
        FlagBlock[12] = 0;
        TearDown();
    }
}

// Barrier B never holds or flashes: it goes when its flag comes within its
// first ten calls, else fades (35 calls and the 36th).
TEST_F(Sets23To25, FlagBarrierBFadesAloneOrGoesAtOnce)
{
    for (int flagFrame : {9, 10}) {
        SCOPED_TRACE(flagFrame);
        SetUp();
        UseMapSet(23);
        ObjectRecord *m0 = KitPlaceMember(0, 0, 100, 10, 500, 0, 0, 0);
        host.work20 = 265;
        ObjectRecord *barrier = KitSpawn(2, &host, 254);
        KitRunFrames(1);
        EXPECT_EQ(barrier->rotY, 1536) << "flag 265 turns it";
        KitRunFrames(flagFrame - 1);
        FlagBlock[33] = 0x02;   // flag 265
        KitRunFrames(60);
        EXPECT_EQ(Frames("free", "p2:0"), std::vector<int>({flagFrame == 9 ? 9 : 45}));
        EXPECT_FALSE(m0->flags & OBJ_SKIP);
        EXPECT_EQ(ScreenTintA.blend, 0);
        FlagBlock[33] = 0;
        TearDown();
    }
}

// The slam measures from its enemy in x and z only: 10 percent for the
// members within 300 units, in its tenth call; then the enemy's state is
// the one it left in its savedHeading.
TEST_F(Sets23To25, TheGroundSlamHurtsWithin300UnitsOfItsEnemyThenSetsItsState)
{
    UseMapSet(23);
    // (SquareRoot0 refines a table estimate once: keep clear of 300 itself.)
    KitPlaceMember(0, 0, 100, 10, 290, 0, 0, 0);
    KitPlaceMember(1, 0, 100, 10, 310, 0, 0, 0);
    KitPlaceMember(2, 0, 100, 10, 0, 500, 200, 0);   // far above, near in x and z
    ObjectRecord *m3 = KitPlaceMember(3, 0, 100, 10, 100, 0, 0, 0);
    m3->hitTimer = 5;
    enemy->savedHeading = 7;
    enemy->state = 3;
    KitSpawn(1, enemy, 198);
    KitRunFrames(8);
    EXPECT_EQ(enemy->state, 3);
    KitRunFrames(4);
    std::vector<std::string> expected = {"9 damage m0 amount 10 hp 90", "9 damage m2 amount 10 hp 90"};
    EXPECT_EQ(Lines("damage"), expected);
    EXPECT_EQ(PartyRecords[0].hitTimer, 60);
    EXPECT_EQ(enemy->state, 7);
    EXPECT_EQ(Frames("free", "p1:0"), std::vector<int>({9}));
    EXPECT_EQ(Lines("sound", "sound 11 pitch 768 volume 4608 4608").size(), 1u);
    EXPECT_EQ(Frames("spawn", "type 194 parent p1:0"), std::vector<int>({0, 0}));
    EXPECT_EQ(Lines("spawn", "type 247 parent p1:0").size(), 18u);
}

// Two rocks fall from 1000 units above the party's centre onto the floor
// under them, no lower than -1700: they land 20 units above it.
TEST_F(Sets23To25, FallingRocksLandTwentyUnitsOverTheirFloorNoLowerThanMinus1700)
{
    struct Case {
        int floor, landing;
    } cases[] = {{-1000, -980}, {-1800, -1680}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.floor);
        SetUp();
        UseMapSet(24);
        mesh = CollisionMeshBuilder();
        mesh.Floor(-2000, -2000, 2000, 2000, c.floor);
        Rebuild();
        ViewCentre[1] = -1000 << 12;
        KitSpawn(1, &host, 202);
        KitRunFrames(40);
        std::vector<ObjectRecord *> rocks;
        for (ObjectRecord &p : Pool2Records) {
            if (p.type == 195 && p.state != 0) rocks.push_back(&p);
        }
        ASSERT_EQ(rocks.size(), 2u);
        for (ObjectRecord *rock : rocks) {
            EXPECT_EQ(rock->y, c.landing << 12);
            EXPECT_TRUE(rock->flags & OBJ_HIDDEN);
        }
        EXPECT_EQ(rocks[0]->animationSet + rocks[1]->animationSet, 57 + 28);
        TearDown();
    }
}

// From 1000 units up over a floor at -1700 the rock falls 0, 8, 16, ...
// units: at 40 units up in call 16 it is within 120 of a member at the
// origin (20 percent, once); it lands in call 27 at -1680 and shakes the
// view -19, 18, ... 0, ending with the 0.
TEST_F(Sets23To25, AFallingRockCrushesWithin120UnitsThenShakesTheView)
{
    UseMapSet(24);
    mesh = CollisionMeshBuilder();
    mesh.Floor(-2000, -2000, 2000, 2000, -1700);
    Rebuild();
    ViewCentre[1] = -1000 << 12;
    KitPlaceMember(0, 0, 100, 10, 0, 0, 0, 0);
    KitPlaceMember(1, 0, 100, 10, 200, 0, 0, 0);
    host.x = 0, host.y = 1000 << 12, host.z = 0;
    host.floor2Height = -1700 << 12;
    host.work20 = 57;
    KitSpawn(2, &host, 195);
    KitRunFrames(50);
    EXPECT_EQ(Lines("damage"), std::vector<std::string>{"15 damage m0 amount 20 hp 80"});
    EXPECT_EQ(Frames("spawn", "type 248"), std::vector<int>({26}));
    std::vector<std::string> expected;
    for (int k = 0; k < 20; k++) {
        int v = 19 - k;
        expected.push_back(std::to_string(27 + k) + " shake 0 " + std::to_string(k % 2 == 0 ? -v : v) + " 0");
    }
    EXPECT_EQ(KitFirstDifference(expected, KitTrace({"shake"})), "");
    EXPECT_EQ(Frames("free", "p2:0"), std::vector<int>({46}));
}

// A draw for each member on wet ground (0x100) who is not airborne, and a
// splash at those drawing 1 modulo 5.
TEST_F(Sets23To25, FootSplashesDrawOnlyForMembersStandingInWater)
{
    UseMapSet(24);
    struct Member {
        uint32_t collision, flags;
        bool draws;
    } members[4] = {{0x100, 0, true}, {0x100, OBJ_AIRBORNE, false}, {0, 0, false}, {0x104, 0, true}};
    for (int n = 0; n < 4; n++) {
        ObjectRecord *m = KitPlaceMember(n, 0, 100, 10, 100 * n, 0, 0, 0, members[n].flags);
        m->collision = members[n].collision;
    }
    SeedGameRandom(Next(6));
    KitSpawn(1, &host, 201);
    KitRunFrames(1);
    std::vector<KitDraw> draws = KitDrawsBy("p1:0");
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].value, 6);
    size_t splashes = (draws[0].value % 5 == 1) + (draws[1].value % 5 == 1);
    EXPECT_EQ(Lines("spawn", "type 239 parent p1:0").size(), splashes);
    EXPECT_EQ(Frames("free", "p1:0"), std::vector<int>({0}));
}

TEST_F(Sets23To25, TheSetsOwnEffectsStandInTheirTables)
{
    struct Case {
        int set, pool, type;
        ObjectRoutine routine;
    } cases[] = {
        {23, 3, 222, BreathStreamAt<23>}, {24, 3, 222, BreathStreamAt<24>}, {23, 3, 238, RisingSparkSprite},
        {23, 3, 245, RisingSmokePuff},    {23, 2, 255, FlagBarrier},        {23, 2, 254, FlagBarrier},
        {23, 1, 198, GroundSlam},         {24, 3, 253, RisingSpriteB},      {24, 1, 203, ThrownDebrisEmitter},
        {24, 2, 197, ThrownDebrisPiece},  {24, 1, 202, FallingRockEmitter}, {24, 2, 195, FallingRock},
        {24, 1, 201, FootSplashEmitter},  {24, 3, 239, FootSplash},         {25, 1, 255, FlickerBeamStarter},
        {25, 2, 255, FlickerBeam},        {25, 3, 243, BackwardBlast},
    };
    for (const Case &c : cases) {
        ObjectRoutine *table = c.pool == 1 ? MapSets[c.set].pool1 : c.pool == 2 ? MapSets[c.set].pool2 : MapSets[c.set].pool3;
        EXPECT_EQ(table[c.type - 192], c.routine) << c.set << " " << c.pool << " " << c.type;
    }
}
