// Sweep arms and their emitters: the arm's hit window, its pivots, what a
// hit applies in each map set, the block in its first frame; the dual
// emitter's launch and swarm as the enemies of map sets 15 and 24 start
// it, and map set 14's swarm.
#include "effect_floor_fixture.h"
#include "console/geometry.h"
#include "drawing/drawing.h"
#include "base/behaviour_tables.h"
#include "maps/effects/effect_routines.h"
#include <algorithm>
#include <string.h>

namespace {

class SweepArms : public WithEffectFloor {
protected:
    ObjectRecord emitter = {}, arm = {};

    void SetUp() override
    {
        WithEffectFloor::SetUp();
        emitter = ObjectRecord();
        emitter.flags = OBJ_ACTIVE | OBJ_POOL;
        arm = ObjectRecord();
        arm.flags = OBJ_ACTIVE | OBJ_POOL;
        arm.owner = enemy;
        arm.parent = &emitter;
        arm.red = arm.green = arm.blue = 128;
        // The ground under it as a spawn from the enemy hands it on.
        arm.face = enemy->face;
        memcpy(arm.faceSlots, enemy->faceSlots, sizeof arm.faceSlots);
        arm.floorHeight = enemy->floorHeight, arm.floor2Height = enemy->floor2Height;
        arm.lastLayer = enemy->lastLayer, arm.offMeshCounter = enemy->offMeshCounter;
    }
    // As the enemies do: the variant in gravity, the quarry in stoodOn,
    // gravity put back.
    ObjectRecord *StartEmitter(int type, int variant, ObjectRecord *quarry)
    {
        int16_t kept = enemy->gravity;
        enemy->gravity = (int16_t)variant;
        enemy->stoodOn = quarry;
        ObjectRecord *e = KitSpawn(1, enemy, type);
        enemy->gravity = kept;
        return e;
    }
};

}  // namespace

// A member 100 units along +z from the first tip (the pivot, 14 units to
// the side at 0): seen from there at angle 0, so the difference is minus
// the owner's heading.
TEST_F(SweepArms, AnArmHitsWithin800AngleUnitsOnceAndBothArmsMayHit)
{
    struct Case {
        int heading;   // difference = -heading AND 4095
        bool hit;
    } cases[] = {{0, true}, {-799, true}, {799, true}, {-800, false}, {800, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.heading);
        SetUp();
        UseMapSet(15);
        enemy->rotY = (int16_t)c.heading;
        ObjectRecord *member = KitPlaceMember(0, 0, 100, 10, 0, 0, 0, 0);
        member->x = enemy->x + 14 * rsin(c.heading);
        member->z = enemy->z + 14 * rcos(c.heading) + (100 << 12);
        member->y = enemy->y + (115 << 12);
        SweepArm(&arm, 15);
        EXPECT_EQ(Lines("status").size(), c.hit ? 1u : 0u);
        if (c.hit) EXPECT_EQ(Lines("status")[0].substr(0, 17), "0 status 7 m0 by ");
        TearDown();
    }
    // Two arms at either side, each called twice with the member still in
    // its window: one hit each.
    SetUp();
    UseMapSet(15);
    KitPlaceMember(0, 0, 100, 10, 0, 115, 180, 0);
    ObjectRecord second = arm;
    arm.work92 = 200, second.work92 = -200;
    for (int k = 0; k < 2; k++) SweepArm(&arm, 15), SweepArm(&second, 15);
    EXPECT_EQ(Lines("status").size(), 2u);
    EXPECT_EQ(arm.work68, 1);
    EXPECT_EQ(second.work68, 1);
}

// Variant 1 draws its choice per hit: among nine in map sets 15 and 23,
// the first seven in 16; map set 24 always lays status 8; map set 26 takes
// 5 percent of the HP without the wrapper.
TEST_F(SweepArms, EachMapSetsArmAppliesItsOwnHit)
{
    struct Case {
        int set, variant, draw;
        const char *kind, *expected;
    } cases[] = {
        {15, 1, 7, "status", "0 status 31 m0 by e0"}, {15, 1, 8, "status", "0 status 14 m0 by e0"},
        {15, 1, 2, "status", "0 status 22 m0 by e0"}, {16, 1, 7, "status", "0 status 30 m0 by e0"},
        {16, 1, 8, "status", "0 status 7 m0 by e0"},  {16, 1, 6, "status", "0 status 13 m0 by e0"},
        {16, 2, 0, "status", "0 status 8 m0 by e0"},  {23, 1, 8, "status", "0 status 14 m0 by e0"},
        {23, 2, 0, "status", "0 status 8 m0 by e0"},  {24, 0, 0, "status", "0 status 8 m0 by e0"},
        {24, 1, 0, "status", "0 status 8 m0 by e0"},  {26, 0, 0, "damage", "0 damage m0 amount 5 hp 95"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.set) + " variant " + std::to_string(c.variant) + " draw " + std::to_string(c.draw));
        SetUp();
        UseMapSet(c.set);
        // Straight ahead of the pivot: 14 units out and 115 up, or for map
        // set 23 15 units out at the owner's height (no velocity words).
        bool byEmitter = c.set == 23;
        KitPlaceMember(0, 0, 100, 10, 0, byEmitter ? 0 : 115, (byEmitter ? 15 : 14) + 100, 0);
        arm.gravity = (int16_t)(c.set == 26 ? 0 : c.variant);
        SeedGameRandom(Next(c.draw));
        SweepArm(&arm, c.set);
        std::vector<std::string> lines = Lines(c.kind);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].substr(0, strlen(c.expected)), c.expected);
        if (c.set == 26) EXPECT_TRUE(Lines("status").empty());
        TearDown();
    }
}

// After its first call an arm stands at its pivot: P14 (14 units along the
// owner's heading plus the side, 115 up), map set 26 with the side in
// gravity, map set 23's P15 with the emitter's velocity words turned by
// the heading (heading 0: x - vx, z - vz, y + vy).
TEST_F(SweepArms, TheArmsPivotsAndTheirColours)
{
    struct Case {
        int set;
        int32_t sideInWork92, sideInGravity;
        int variant;
        int x, y, z;
        uint8_t red, green, blue;
    } cases[] = {
        {15, 1024, 0, 0, 14, 115, 0, 0, 130, 150},   {16, 1024, 2, 2, 14, 115, 0, 150, 0, 200},
        {24, -1024, 1, 1, -14, 115, 0, 150, 0, 200}, {26, 0, 1024, 0, 14, 115, 0, 150, 150, 150},
        {23, 1024, 2, 2, 15 - 30, 50, -40, 150, 0, 150},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.set);
        SetUp();
        UseMapSet(c.set);
        emitter.vx = 30 << 12, emitter.vy = 50 << 12, emitter.vz = 40 << 12;
        arm.work92 = c.sideInWork92;
        arm.gravity = (int16_t)(c.set == 26 ? c.sideInGravity : c.variant);
        SweepArm(&arm, c.set);
        EXPECT_EQ(arm.x >> 12, c.x);
        EXPECT_EQ((arm.y - enemy->y) >> 12, c.y);
        EXPECT_EQ(arm.z >> 12, c.z);
        EXPECT_EQ(arm.red, c.red);
        EXPECT_EQ(arm.green, c.green);
        EXPECT_EQ(arm.blue, c.blue);
        TearDown();
    }
}

// Off the mesh in its first frame (0x8000): the arm turns back at once,
// from the first approach step, 150 units, and ends in its ninth call.
TEST_F(SweepArms, AnArmBlockedInItsFirstFrameRetractsFrom150Units)
{
    for (bool blocked : {false, true}) {
        SCOPED_TRACE(blocked);
        SetUp();
        UseMapSet(15);
        if (blocked) enemy->x = 2100 << 12;
        int frames = 0;
        while ((arm.flags & OBJ_ACTIVE) && frames < 30) {
            SweepArm(&arm, 15);
            if (frames == 0) {
                EXPECT_EQ(arm.state, blocked ? 2 : 1);
                EXPECT_EQ(arm.work22, 150);
                if (blocked) EXPECT_EQ(arm.z >> 12, 14 + 150) << "at the tip";
            }
            frames++;
        }
        EXPECT_EQ(frames, blocked ? 9 : 19);
        TearDown();
    }
}

// Map set 15's enemy: variants 0 and 1 gather 20 frames of sparks, launch
// two arms at +-200 with their sounds and wait 31 frames more; map set 24's
// launches for variant 0 only, silently.
TEST_F(SweepArms, TheDualEmitterLaunchesArmsForItsVariants)
{
    struct Case {
        int set, type, variant;
        bool launches, sounds;
    } cases[] = {
        {15, 223, 0, true, true}, {15, 223, 1, true, true}, {24, 219, 0, true, false}, {24, 219, 1, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.set) + " variant " + std::to_string(c.variant));
        SetUp();
        UseMapSet(c.set);
        ObjectRecord *e = StartEmitter(c.type, c.variant, nullptr);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(enemy->gravity, 0x3000) << "put back";
        KitRunFrames(60);
        std::vector<int> sparks;
        if (c.launches) {
            for (int f = 0; f < 20; f++) sparks.push_back(f);
        }
        EXPECT_EQ(Frames("spawn", "type 112"), sparks);
        EXPECT_EQ(Frames("spawn", "type 223 parent p1:0"), c.launches ? std::vector<int>({19, 19}) : std::vector<int>());
        std::vector<std::string> expectedSounds;
        if (c.sounds) {
            expectedSounds = {"0 sound p1:0 sample 16 pitch 3578 volume 9728",
                              "19 sound p1:0 sample 21 pitch 2048 volume 9728"};
        }
        EXPECT_EQ(Lines("sound", "sound p1:0"), expectedSounds);
        EXPECT_EQ(Frames("free", "p1:0"), c.launches ? std::vector<int>({50}) : std::vector<int>());
        if (c.launches) {
            std::vector<int32_t> sides;
            for (const ObjectRecord &p : Pool2Records) {
                if (p.type == 223 && p.parent == e) sides.push_back(p.work92);
            }
            std::sort(sides.begin(), sides.end());
            EXPECT_EQ(sides, std::vector<int32_t>({-200, 200}));
        }
        TearDown();
    }
}

// The enemy killed: the emitter ends; map set 24's blacks tint A for the
// arm variants, map set 15's leaves it.
TEST_F(SweepArms, AKilledEnemyEndsTheEmitter)
{
    for (int set : {15, 24}) {
        SCOPED_TRACE(set);
        SetUp();
        UseMapSet(set);
        ScreenTintA = {100, 100, 100, 0};
        StartEmitter(set == 15 ? 223 : 219, 0, nullptr);
        KitRunFrames(5);
        enemy->flags |= OBJ_KNOCKED_OUT;
        KitRunFrames(2);
        EXPECT_EQ(Frames("free", "p1:0"), std::vector<int>({5}));
        EXPECT_EQ(ScreenTintA.r, set == 24 ? 0 : 100);
        EXPECT_EQ(ScreenTintA.blend, set == 24 ? 1 : 0);
        TearDown();
    }
}

// Variant 2 of map set 15: eleven numbered swarm sprites; on arrival the
// stacking status through the wrapper, then a sprite every third frame
// while the count is above 0, the end at -35.  Map set 14's swarm sends one
// every third frame until its count reaches 0; map set 12's pillar strike
// in its swarm mode is the same swarm.  A status resisted (an enemy of no
// power) ends the swarm on arrival.
TEST_F(SweepArms, TheSwarmsLayTheStackingStatusAndSendSpritesEveryThirdFrame)
{
    struct Case {
        int set, type, variant, sprite, last;
        int16_t power;
    } cases[] = {
        {15, 223, 2, 223, -35, 30000}, {24, 219, 2, 237, -35, 30000}, {14, 224, 0, 223, 0, 30000},
        {15, 223, 2, 223, -35, 0}, {12, 223, 2, 223, -35, 30000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.set) + " power " + std::to_string(c.power));
        SetUp();
        UseMapSet(c.set);
        Kind(0).derived[2] = c.power;
        EnemyCombatRecords[0].derived[2] = c.power;
        ObjectRecord *member = KitPlaceMember(0, 0, 100, 10, 0, 0, 300, 0);
        ObjectRecord *e = StartEmitter(c.type, c.variant, member);
        KitRunFrames(1);
        std::vector<int32_t> numbers;
        for (const ObjectRecord &p : Pool3Records) {
            if ((p.flags & OBJ_ACTIVE) && p.type == c.sprite) numbers.push_back(p.work72);
        }
        ASSERT_EQ(numbers.size(), 11u);
        if (c.set == 15) EXPECT_EQ(numbers, std::vector<int32_t>({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
        int arrival = -1;
        while (arrival < 0 && KitFrame() < 50) {
            KitRunFrames(1);
            if (!Lines("status").empty()) arrival = KitFrame() - 1;
        }
        ASSERT_GE(arrival, 0) << "the swarm reached the member";
        std::string status = Lines("status")[0];
        EXPECT_NE(status.find("status 32 m0 by e0"), std::string::npos) << status;
        bool applied = c.power != 0;
        EXPECT_EQ(status.substr(status.size() - 8), applied ? "result 0" : "result 1");
        int count = e->busy;
        EXPECT_GE(count, 15);
        EXPECT_LE(count, 24);
        if (c.set == 15) EXPECT_EQ(e->work72, 0);
        KitRunFrames(200);
        std::vector<int> later;
        if (applied) {
            for (int k = 1; k <= count; k++) later.push_back(arrival + 3 * k);
        }
        std::vector<int> spawned;
        for (int f : Frames("spawn", "type " + std::to_string(c.sprite) + " parent p1:0")) {
            if (f > arrival) spawned.push_back(f);
        }
        EXPECT_EQ(spawned, later);
        int end = applied ? arrival + 3 * (count - c.last) : arrival;   // a tick every third frame to the last count
        EXPECT_EQ(Frames("free", "p1:0"), std::vector<int>({end}));
        if (applied && c.set == 15) EXPECT_EQ(e->work72, 1) << "1 after each later sprite";
        TearDown();
    }
}

// With no sprite to arrive (pool 3 full) map set 14's swarm gives up in
// its fiftieth frame.
TEST_F(SweepArms, MapSet14sSwarmEndsAfterFiftyFramesWithoutArrival)
{
    UseMapSet(14);
    ObjectRecord filler = {};
    filler.flags = OBJ_ACTIVE | OBJ_POOL;
    while (KitSpawn(3, &filler, 200)) {
    }
    StartEmitter(224, 0, KitPlaceMember(0, 0, 100, 10, 0, 0, 300, 0));
    KitRunFrames(60);
    EXPECT_TRUE(Lines("status").empty());
    EXPECT_EQ(Frames("free", "p1:0"), std::vector<int>({49}));
}

TEST_F(SweepArms, TheArmsAndEmittersStandInTheirSetsTables)
{
    struct Case {
        int set, pool, type;
        ObjectRoutine routine;
    } cases[] = {
        {15, 1, 223, DualAttackEmitterAt<15>}, {24, 1, 219, DualAttackEmitterAt<24>}, {26, 1, 223, SweepArmEmitter},
        {14, 1, 224, SwarmAttackEmitter},      {15, 2, 223, SweepArmAt<15>},          {16, 2, 223, SweepArmAt<16>},
        {23, 2, 223, SweepArmAt<23>},          {24, 2, 223, SweepArmAt<24>},          {26, 2, 223, SweepArmAt<26>},
        {16, 3, 225, SweepArmFlashAt<16>},     {23, 3, 223, SweepArmFlashAt<23>},     {26, 3, 223, SweepArmFlashAt<26>},
    };
    for (const Case &c : cases) {
        ObjectRoutine *table = c.pool == 1 ? MapSets[c.set].pool1 : c.pool == 2 ? MapSets[c.set].pool2 : MapSets[c.set].pool3;
        EXPECT_EQ(table[c.type - 192], c.routine) << c.set << " " << c.pool << " " << c.type;
    }
}
