// The shared effect pieces and spell particles worked out call by call:
// shells, sparks, glows and halos, sparkles, bursts, spirals, orbits,
// shards and rings, each spawned in frame 0 from a host that wrote its
// parameters into itself.
#include "tessel_test.h"
#include "behaviour_kit.h"
#include "base/objects.h"
#include "base/pools.h"
#include "console/geometry.h"
#include "objects/spell_steps.h"
#include "objects/sprite_sets.h"
#include <string.h>
#include <string>
#include <vector>

namespace {

const int U = 4096;

class EffectPieces : public ::testing::Test {
protected:
    void SetUp() override
    {
        KitReset();
        member = KitPlaceMember(0, 0, 100, 10, 0, 0, 0, 0);
        memset(&host, 0, sizeof host);
        host.flags = OBJ_ACTIVE;
        host.parent = host.link = host.owner = host.stoodOn = nullptr;
    }
    // The frame of the piece's free, or -1.
    int FreedIn(const std::string &record)
    {
        for (const std::string &line : KitTrace({"free"})) {
            if (line.substr(line.find(' ')) == " free " + record) return std::stoi(line);
        }
        return -1;
    }
    ObjectRecord *member;
    ObjectRecord host;
};

}  // namespace

// --- Shells, sparks, glows and halos ---------------------------------------------------------

// Without an anchor the shell keeps the point it was spawned at (plus its
// offset) while its spawner moves; with one it follows.  From 0x808080 it
// fades by 8 a call and ends in its 16th; its scale swells a quarter of the
// way to the target each call.
TEST_F(EffectPieces, AnAnchoredShellStaysOrFollowsAndFadesInSixteenCalls)
{
    for (bool anchored : {false, true}) {
        SCOPED_TRACE(anchored);
        SetUp();
        host.x = 100 * U;
        host.link = anchored ? member : nullptr;
        host.work72 = 20 * U;
        host.vx = host.vy = host.vz = 4096;
        host.scaleX = host.scaleY = host.scaleZ = 0;
        SetColourWord(&host, 0x808080);
        ObjectRecord *shell = KitSpawn(2, &host, 108);
        ASSERT_TRUE(shell);
        for (int call = 1; call <= 3; call++) {
            KitRunFrames(1);
            EXPECT_EQ(shell->x, anchored ? member->x : 100 * U) << call;
            EXPECT_EQ(shell->y, 20 * U) << call;
            member->x += 30 * U;
        }
        EXPECT_EQ(shell->scaleX, 1024 + 768 + 576);
        EXPECT_EQ(ColourWord(shell), 0x808080u - 3 * 0x080808u);
        KitRunFrames(20);
        EXPECT_EQ(FreedIn("p2:0"), 15);
    }
}

// The orb shell shrinks away once its parent turns to its second stage
// (0x1000000) as it does when the parent finishes: a quarter of its scale a
// call, ending below 256.
TEST_F(EffectPieces, AnOrbShellShrinksAwayOnItsParentsSecondStage)
{
    for (uint32_t stage : {0x1000000u, 0x2000000u}) {
        SCOPED_TRACE(stage);
        SetUp();
        host.busy = 4096;
        ObjectRecord *shell = KitSpawn(2, &host, 106);
        ASSERT_TRUE(shell);
        shell->parent = &host;
        KitRunFrames(3);
        EXPECT_EQ(shell->scaleX, 1024 + 768 + 576);
        EXPECT_EQ(shell->animationSet, 29);
        host.flags |= stage;
        KitRunFrames(1);
        EXPECT_EQ(shell->flags & stage, stage);
        EXPECT_EQ(shell->scaleX, 2368 + 432) << "the call that takes the stage still swells";
        KitRunFrames(10);
        // 2100, 1575, 1182, 887, 666, 500, 375, 282, 212: the last below 256.
        EXPECT_EQ(FreedIn("p2:0"), 12);
    }
}

// The ally glow grows and brightens by 8 to 208 through its first 32
// calls, spawns two pulsing halos in call 33 (16 calls each from the next
// frame: pool 2 runs before pool 3) and fades by 8 to 0, ending in call 58.
TEST_F(EffectPieces, AnAllyGlowGrowsThirtyTwoCallsAndFadesTwentySix)
{
    host.stoodOn = member;
    host.owner = member;
    ObjectRecord *glow = KitSpawn(3, &host, 76);
    ASSERT_TRUE(glow);
    KitRunFrames(32);
    EXPECT_EQ(glow->red, 208);
    EXPECT_EQ(glow->scaleX, 4096);
    EXPECT_EQ(glow->y, 65 * U) << "the owner's half height above the anchor";
    EXPECT_TRUE(KitTrace({"spawn"}).size() == 1);
    KitRunFrames(1);
    std::vector<std::string> spawns = KitTrace({"spawn"});
    ASSERT_EQ(spawns.size(), 3u);
    EXPECT_EQ(spawns[1], "32 spawn p2:0 type 104 parent p3:0 row 0 column -1");
    EXPECT_EQ(spawns[2], "32 spawn p2:1 type 104 parent p3:0 row 0 column -1");
    KitRunFrames(40);
    EXPECT_EQ(FreedIn("p3:0"), 57);
    EXPECT_EQ(FreedIn("p2:0"), 33 + 15);
}

// The target sparkle takes the body's height (130: scale 130 x 4096 /
// 150) from a party member, keeps what it was given on a pool record, and
// ends after 20 calls or when its target goes.
TEST_F(EffectPieces, ATargetSparkleScalesToTheBodyAndLastsTwentyCalls)
{
    host.stoodOn = member;
    host.scaleX = host.scaleY = 1000;
    host.busy = 77;
    ObjectRecord *sparkle = KitSpawn(3, &host, 73);
    ASSERT_TRUE(sparkle);
    KitRunFrames(1);
    EXPECT_EQ(sparkle->busy, 130);
    EXPECT_EQ(sparkle->scaleX, 130 * 4096 / 150);
    KitRunFrames(25);
    EXPECT_EQ(FreedIn("p3:0"), 19);

    SetUp();
    ObjectRecord pooled = host;
    pooled.flags = OBJ_ACTIVE | OBJ_POOL;
    host.stoodOn = &pooled;
    host.scaleX = host.scaleY = 1000;
    host.busy = 77;
    sparkle = KitSpawn(3, &host, 73);
    KitRunFrames(2);
    EXPECT_EQ(sparkle->busy, 77);
    EXPECT_EQ(sparkle->scaleX, 1000);
    pooled.flags = 0;
    KitRunFrames(1);
    EXPECT_EQ(FreedIn("p3:0"), 2);
}

// Latch flash, vortex flash, spinning fade, debris and copy fade to their
// ends; the anchored sprite and the sky-drop shell end with the finishing
// flag of their anchor or parent.
TEST_F(EffectPieces, FadesAndFollowersEndOnTheirCalls)
{
    struct Case {
        int pool, type;
        uint32_t colour;
        int freed;
    } cases[] = {
        {2, 111, 0, 10},          // 4096 shrinking by a quarter: 232 in call 11
        {2, 122, 0x404040, 3},    // fade by 16 from 64: the call that finds 16
        {2, 123, 0x404040, 3},
        {2, 131, 0x202020, 1},
        {2, 132, 0x808080, 3},    // 128, 96, 64, 32, then below 32
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        SetUp();
        SetColourWord(&host, c.colour);
        ASSERT_TRUE(KitSpawn(c.pool, &host, c.type));
        KitRunFrames(20);
        EXPECT_EQ(FreedIn("p2:0"), c.freed);
    }
    for (int type : {81, 120}) {
        SCOPED_TRACE(type);
        SetUp();
        ObjectRecord leader = host;
        host.link = host.parent = &leader;
        host.frame = 3;
        ObjectRecord *piece = KitSpawn(type == 81 ? 3 : 2, &host, type);
        ASSERT_TRUE(piece);
        piece->parent = &leader;
        leader.x = 40 * U;
        KitRunFrames(4);
        EXPECT_EQ(piece->x, 40 * U);
        leader.flags |= SPELL_FINISHING;
        KitRunFrames(1);
        EXPECT_EQ(FreedIn(type == 81 ? "p3:0" : "p2:0"), 4);
    }
}

// --- Sparkles, bursts, spirals and orbits ----------------------------------------------------

// Seed 1, spread 80: rise 41 % 10 + 12 = 13, angle 18467 % 4096 = 2083,
// distance 6334 % 80 = 14, growth 26500 % 600 + 600 = 700, lifetime 19169 %
// 15 + 10 = 24 (25 calls), size limit 15724 % 3000 + 4000 = 4724, first
// fade 11478 % 7 + 3 = 8.  A spread of 1 starts exactly at the spawn point
// (one draw taken), a spread of 0 without the draw.
TEST_F(EffectPieces, ASparkleFromSeedOne)
{
    host.gravity = 0x0105;   // palette column 5
    host.work20 = 80;
    host.x = 10 * U;
    ObjectRecord *sparkle = KitSpawn(3, &host, 169);
    ASSERT_TRUE(sparkle);
    KitRunFrames(1);
    EXPECT_EQ(sparkle->x, 10 * U + 14 * rsin(2083));
    EXPECT_EQ(sparkle->z, 14 * rcos(2083));
    EXPECT_EQ(sparkle->y, 13 * U);
    EXPECT_EQ(sparkle->red, 180 - 8);
    EXPECT_EQ(sparkle->scaleX, 700);
    EXPECT_EQ(sparkle->gravity, 4724);
    EXPECT_EQ(sparkle->work20, 23);
    EXPECT_EQ(sparkle->spawnParam1, 5);
    EXPECT_EQ(sparkle->sprite, SpriteSet(17));
    KitRunFrames(30);
    EXPECT_EQ(sparkle->scaleX, 4724) << "held at its limit";
    EXPECT_EQ(FreedIn("p3:0"), 24);

    for (int spread : {1, 0}) {
        SCOPED_TRACE(spread);
        SetUp();
        host.work20 = (int16_t)spread;
        host.x = 10 * U;
        sparkle = KitSpawn(3, &host, 169);
        KitRunFrames(1);
        EXPECT_EQ(sparkle->x, 10 * U);
        EXPECT_EQ(sparkle->z, 0);
        EXPECT_EQ(KitDrawsBy("p3:0").size(), spread ? 7u : 6u);
    }
}

// The cancel burst shows pictures 0, 1, 1, 2, 2, 3, 3 after its calls 1 to
// 7 (its set-up call also steps) and ends in call 8, its scale 5000 to 6500.
TEST_F(EffectPieces, ACancelSparkShowsFourPicturesAndEndsInCallEight)
{
    ObjectRecord *spark = KitSpawn(3, &host, 165);
    ASSERT_TRUE(spark);
    const int pictures[7] = {0, 1, 1, 2, 2, 3, 3};
    const int scales[7] = {5000, 5500, 5500, 6000, 6000, 6500, 6500};
    for (int call = 0; call < 7; call++) {
        KitRunFrames(1);
        EXPECT_EQ(spark->spriteFrame, pictures[call]) << call + 1;
        EXPECT_EQ(spark->scaleX, scales[call]) << call + 1;
    }
    KitRunFrames(1);
    EXPECT_EQ(FreedIn("p3:0"), 7);
}

// Two spirals (start angles 0 and 2048) wind up round the target for 40
// calls, 2 units a call: the 40th call puts them 78 units up at scale
// 1600, opposite each other.
TEST_F(EffectPieces, TwinSpiralsEndInCallFortyAtSeventyEightUnits)
{
    host.stoodOn = member;
    host.gravity = 0;
    ObjectRecord *first = KitSpawn(3, &host, 145);
    host.gravity = 2048;
    ObjectRecord *second = KitSpawn(3, &host, 145);
    ASSERT_TRUE(first && second);
    KitRunFrames(40);
    EXPECT_EQ(first->y, 78 * U);
    EXPECT_EQ(first->scaleX, 1600);
    EXPECT_EQ(first->x, -second->x);
    EXPECT_EQ(first->z, -second->z);
    EXPECT_EQ(FreedIn("p3:0"), 39);
    EXPECT_EQ(FreedIn("p3:1"), 39);
}

// The ring spark's speed runs 60, 45, 34, 26, 20, 15, 12, 9, 7, 6, 5, 4,
// then 3; it fades by 15 and ends in call 17.  At elevation 0 it rises
// straight up; at 1024 it moves level, across the heading (heading 0: x).
TEST_F(EffectPieces, ABurstRingSparkSlowsAndMovesAcrossItsHeading)
{
    const int speeds[] = {60, 45, 34, 26, 20, 15, 12, 9, 7, 6, 5, 4, 3, 3, 3, 3};
    for (int elevation : {0, 1024}) {
        SCOPED_TRACE(elevation);
        SetUp();
        host.work22 = (int16_t)elevation;
        host.work20 = 100;
        ObjectRecord *spark = KitSpawn(3, &host, 152);
        ASSERT_TRUE(spark);
        int distance = 0;
        for (int call = 0; call < 16; call++) {
            KitRunFrames(1);
            EXPECT_EQ(elevation ? spark->x : spark->y, distance * U) << call + 1;
            EXPECT_EQ(elevation ? spark->y : spark->x, 0) << call + 1;
            EXPECT_EQ(spark->z, 0) << call + 1;
            distance += speeds[call];
            EXPECT_EQ(spark->gravity, distance) << call + 1;
        }
        KitRunFrames(1);
        EXPECT_EQ(FreedIn("p3:0"), 16);
    }
}

// Type 167 grows 100 across and 200 up a call and stops at 2048 by 4096;
// type 141 grows by 80 to 1500.  Both come down 10 units a call onto 60
// units above the target and shrink away once the grow frames run out.
TEST_F(EffectPieces, DescendingOrbitsGrowToTheirLimitsAndShrinkAway)
{
    struct Case {
        int type, x, y;
    } cases[] = {{167, 2048, 4096}, {141, 1500, 1500}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        SetUp();
        host.stoodOn = member;
        host.work20 = 30;
        host.work68 = 50;
        host.work92 = 100;
        ObjectRecord *spark = KitSpawn(3, &host, c.type);
        ASSERT_TRUE(spark);
        KitRunFrames(30);
        EXPECT_EQ(spark->scaleX, c.x);
        EXPECT_EQ(spark->scaleY, c.y);
        EXPECT_EQ(spark->y, 60 * U);
        EXPECT_EQ(spark->work68, 40);
        KitRunFrames(40);
        EXPECT_GT(FreedIn("p3:0"), 30);
    }
}

// The sphere orbit grows by 90 to 1000, holds for its frames and shrinks
// by 60 to 0: 12 calls of growth, hold 5, 17 of shrinking.
TEST_F(EffectPieces, ASphereOrbitGrowsHoldsAndShrinks)
{
    host.stoodOn = member;
    host.work68 = 100;
    host.work72 = 512;
    host.work92 = 64;
    host.work20 = 5;
    ObjectRecord *spark = KitSpawn(3, &host, 168);
    ASSERT_TRUE(spark);
    KitRunFrames(12);
    EXPECT_EQ(spark->scaleX, 1000);
    EXPECT_EQ(spark->state, 2);
    KitRunFrames(30);
    EXPECT_EQ(FreedIn("p3:0"), 12 + 6 + 17 - 1);
}

// --- Flashes, shards and rings ---------------------------------------------------------------

// The burst flash moves out along its spawner's heading (12, 6, 3 ... units)
// and fades by 15, ending in call 17; the ground flash brightens 5 calls
// and fades by 6 in blue; the cone brightens 5 calls by 70 and fades by 30.
TEST_F(EffectPieces, FlashesBrightenAndFadeToTheirEnds)
{
    struct Case {
        int type, freed;
    } cases[] = {{164, 16}, {149, 4 + 43}, {146, 4 + 9}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        SetUp();
        host.stoodOn = member;
        host.rotY = 1024;
        ObjectRecord *flash = KitSpawn(2, &host, c.type);
        ASSERT_TRUE(flash);
        KitRunFrames(2);
        if (c.type == 164) {
            EXPECT_EQ(flash->x, 12 * U);
        }
        KitRunFrames(80);
        EXPECT_EQ(FreedIn("p2:0"), c.freed);
    }
}

// A shard follows 70 units above its target until the target is pinned,
// then sets its finishing flag, tumbles where it is and fades: white in 6
// calls, 71 calls in all.
TEST_F(EffectPieces, AShardOnAPinnedTargetFadesInPlace)
{
    host.stoodOn = member;
    ObjectRecord *shard = KitSpawn(2, &host, 147);
    ASSERT_TRUE(shard);
    KitRunFrames(6);
    EXPECT_EQ(shard->red, 255);
    EXPECT_EQ(shard->y, 70 * U);
    member->flags |= OBJ_PINNED;
    member->x += 100 * U;
    KitRunFrames(1);
    EXPECT_EQ(shard->x, 0) << "stays where it was";
    EXPECT_EQ(shard->y, 70 * U);
    EXPECT_EQ(shard->flags & SPELL_FINISHING, SPELL_FINISHING);
    KitRunFrames(70);
    EXPECT_EQ(FreedIn("p2:0"), 70);
}

// A cure ring marked dead before its first call ends in that call; a
// living one rises with its height and brightens to 180 for its lifetime.
TEST_F(EffectPieces, ACureRingMarkedDeadEndsAtOnce)
{
    for (bool dead : {true, false}) {
        SCOPED_TRACE(dead);
        SetUp();
        host.stoodOn = member;
        host.work20 = 4096;   // width
        host.work68 = 2048;   // height limit
        host.work72 = 20;     // lifetime
        host.work92 = 512;    // height step
        ObjectRecord *ring = KitSpawn(2, &host, 169);
        ASSERT_TRUE(ring);
        if (dead) {
            ring->flags |= OBJ_KNOCKED_OUT;
            KitRunFrames(1);
            EXPECT_EQ(FreedIn("p2:0"), 0);
            continue;
        }
        KitRunFrames(20);
        EXPECT_EQ(ring->red, 180);
        EXPECT_EQ(ring->scaleY, 2048);
        EXPECT_EQ(ring->y, 2048 * 150);
        EXPECT_EQ(ring->scaleX, 4096);
        KitRunFrames(30);
        EXPECT_EQ(FreedIn("p2:0"), 20 + 17);
    }
}
