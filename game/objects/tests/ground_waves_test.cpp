// The enemies' ground attacks and the bursts and bubbles enemies spawn,
// worked out frame by frame: an enemy at the origin facing +z spawns the
// pool-1 record on itself as its behaviour does (no collision mesh here:
// the floor is whatever floor height a record carries).
#include "tessel_test.h"
#include "behaviour_kit.h"
#include "map_block_fixture.h"
#include "base/objects.h"
#include "base/pools.h"
#include <string>
#include <vector>

namespace {

const int U = 4096;

class EnemySpawns : public WithMapBlock {
protected:
    void SetUp() override
    {
        WithMapBlock::SetUp();
        member = KitPlaceMember(0, 0, 100, 10, 0, 0, 1000, 0);
        enemy = KitPlaceEnemy(1, 0, 100, 0, 0, 0);
    }
    void Spawn(int type) { ASSERT_EQ(SpawnPool1Object(enemy, type, 0, -1), 1); }
    // Frames with the member's hit timer counted down and its hit flag
    // cleared before each, as the party update does.
    void RunCountingDown(int frames)
    {
        for (int i = 0; i < frames; i++) {
            if (member->hitTimer > 0) member->hitTimer--;
            member->flags &= ~OBJ_HIT;
            KitRunFrames(1);
        }
    }
    ObjectRecord *member, *enemy;
};

}  // namespace

// One wave a frame in frames 0-7, each spawned 8 units further on (and
// moved by 72 units in its first call); the sound once; each wave freed in
// its 8th call, which sets the caster back to 8, so the caster counts 8 to
// 16 after the last and is freed in frame 22.
TEST_F(EnemySpawns, ASlashLaysEightWavesAndEndsInFrame22)
{
    Spawn(75);
    KitRunFrames(1);
    const ObjectRecord &caster = Pool1Records[0];
    EXPECT_EQ(caster.flags & 0x682u, 0x682u);
    EXPECT_EQ(caster.busy & 0x4000, 0x4000);
    EXPECT_EQ(Pool2Records[0].z, (8 + 72) * U);
    EXPECT_EQ(Pool2Records[0].vz, 45 * U) << "5/8 kept";
    EXPECT_EQ(Pool2Records[0].busy & 0x4000, 0) << "the first wave hits";
    KitRunFrames(1);
    EXPECT_EQ(Pool2Records[1].z, (16 + 72) * U);
    EXPECT_EQ(Pool2Records[1].busy & 0x4000, 0x4000) << "its echo";
    KitRunFrames(30);
    EXPECT_EQ(Frames("spawn", "type 81"), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(Lines("sound"), std::vector<std::string>{"0 sound p1:0 sample 35 pitch 3238 volume 6144"});
    EXPECT_EQ(Frames("free", "p2:"), (std::vector<int>{7, 8, 9, 10, 11, 12, 13, 14}));
    EXPECT_EQ(Lines("free", "p1:"), std::vector<std::string>{"22 free p1:0"});
}

// The member 100 units ahead: the first wave strikes it (the game core's
// attack, hit timer 20); later waves, which carry the echo, never search,
// even with the member's timer run out.
TEST_F(EnemySpawns, OnlyTheFirstWaveOfASlashHits)
{
    member->z = 100 * U;
    Spawn(75);
    KitRunFrames(1);
    EXPECT_EQ(Lines("damage", "m0").size(), 1u);
    EXPECT_EQ(member->hitTimer, 20);
    EXPECT_EQ(member->flags & OBJ_HIT, OBJ_HIT);
    for (int i = 0; i < 10; i++) {
        member->hitTimer = 0;
        KitRunFrames(1);
    }
    EXPECT_EQ(Lines("damage", "m0").size(), 1u);
}

// A floor that falls away by more than 50 units stops the wave that meets
// it (it moves in that call, then not again) and, through the caster's
// bit, every wave in its next call; 50 units is still followed.
TEST_F(EnemySpawns, ADropOfMoreThanFiftyUnitsStopsTheTrain)
{
    for (int drop : {50, 51}) {
        SCOPED_TRACE(drop);
        SetUp();
        Spawn(75);
        KitRunFrames(3);
        ObjectRecord &second = Pool2Records[1];
        second.floorHeight = -drop * U;
        KitRunFrames(1);
        const int32_t z = second.z;
        KitRunFrames(1);
        if (drop == 50) {
            EXPECT_GT(second.z, z);
            EXPECT_EQ(Pool1Records[0].busy & 0x8000, 0);
            continue;
        }
        EXPECT_EQ(second.z, z);
        EXPECT_EQ(second.vz, 0);
        EXPECT_EQ(Pool1Records[0].busy & 0x8000, 0x8000);
        // The wave spawned in the frame after moved once and stopped.
        EXPECT_EQ(Pool2Records[4].z, Pool1Records[0].z + 72 * U);
        EXPECT_EQ(Pool2Records[4].vz, 0);
        EXPECT_EQ(Pool2Records[0].vz, 0) << "the first wave too";
    }
}

// A barrier's dead-or-hidden bit on the caster: it spawns its wave of that
// call and is freed, and every wave goes in the same frame.
TEST_F(EnemySpawns, ACancelledSlashEndsWithItsWaves)
{
    Spawn(75);
    KitRunFrames(3);
    Pool1Records[0].flags |= OBJ_KNOCKED_OUT;
    KitRunFrames(1);
    EXPECT_EQ(Frames("free", "p1:"), std::vector<int>{3});
    EXPECT_EQ(Frames("free", "p2:"), (std::vector<int>{3, 3, 3, 3}));
}

// The fan: sound 35/1600/6144, eleven pieces, the first with the enemy's
// pitch and the others 2713 to 4090; each piece draws once a frame and
// flickers by up to 75 about its pitch; the caster travels 30 units a
// frame from the enemy.
TEST_F(EnemySpawns, AFanSpawnsElevenPiecesThatFlicker)
{
    enemy->rotZ = 100;
    Spawn(54);
    KitRunFrames(1);
    EXPECT_EQ(Lines("sound"), std::vector<std::string>{"0 sound p1:0 sample 35 pitch 1600 volume 6144"});
    ASSERT_EQ(Lines("spawn", "type 161").size(), 11u);
    for (int i = 0; i < 11; i++) {
        const ObjectRecord &piece = Pool2Records[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(piece.work20, i == 0 ? 100 : 2713 + 153 * (i - 1));
        EXPECT_LE(std::abs(piece.rotZ - piece.work20), 75);
        EXPECT_EQ(piece.rotY, 1024);
        EXPECT_EQ(piece.animationSet, 16);
    }
    EXPECT_EQ(KitDrawsBy("p2:5").size(), 1u);
    KitRunFrames(2);
    EXPECT_EQ(KitDrawsBy("p2:5").size(), 3u);
    EXPECT_EQ(Pool1Records[0].z, 60 * U) << "0, 30, 60";
    EXPECT_EQ(Pool2Records[3].z, 60 * U) << "the pieces ride on it";
}

// Lifted more than 50 units off its floor the fan stops in that call,
// still tests for a hit there, and is freed 4 calls later with its pieces
// gone in the frame it stopped.
TEST_F(EnemySpawns, AFanOffTheGroundStopsAndStillHitsThatCall)
{
    Spawn(54);
    KitRunFrames(2);
    ObjectRecord &fan = Pool1Records[0];
    fan.floorHeight = -51 * U;
    member->z = fan.z + 30 * U;
    KitRunFrames(1);
    EXPECT_EQ(fan.state, 2);
    EXPECT_EQ(Lines("damage", "m0").size(), 1u);
    EXPECT_EQ(member->hitTimer, 16);
    EXPECT_EQ(Frames("free", "p2:").size(), 11u);
    EXPECT_EQ(Frames("free", "p2:").back(), 2);
    KitRunFrames(10);
    EXPECT_EQ(Frames("free", "p1:"), std::vector<int>{6});
}

// A member that keeps pace with the fan is hit in frame 0 and again when
// its hit timer of 16 has run out.
TEST_F(EnemySpawns, AFanHitsAMemberInItsPathEvery16Frames)
{
    Spawn(54);
    for (int f = 0; f < 20; f++) {
        member->z = (30 * f) * U;
        RunCountingDown(1);
    }
    EXPECT_EQ(Frames("damage", "m0"), (std::vector<int>{0, 16}));
}

// The heavy blow's burst: the flash and eight ring sparks (elevations 0 to
// 3584) 90 units up with sound 5/800 in its first call, sound 9/2898 and
// its end in its second.
TEST_F(EnemySpawns, AHeavyHitBurstsAndEndsInItsSecondCall)
{
    enemy->link = member;
    Spawn(57);
    KitRunFrames(3);
    std::vector<std::string> expected = {
        "0 spawn p1:0 type 57 parent e1 row 0 column -1", "0 spawn p2:0 type 164 parent p1:0 row 0 column -1"};
    for (int i = 0; i < 8; i++) expected.push_back("0 spawn p3:" + std::to_string(i) + " type 152 parent p1:0 row 0 column -1");
    expected.push_back("0 sound p1:0 sample 5 pitch 800 volume 4608");
    expected.push_back("1 sound p1:0 sample 9 pitch 2898 volume 4608");
    expected.push_back("1 free p1:0");
    EXPECT_EQ(KitFirstDifference(expected, KitTrace({"spawn", "sound", "free"})), "");
    for (int i = 0; i < 8; i++) {
        EXPECT_EQ(Pool3Records[i].work22, 512 * i);
        EXPECT_EQ(Pool3Records[i].work20, 180);
        EXPECT_EQ(Pool3Records[i].vy, 90 * U) << "the burst's centre";
    }
}

// Without a member (no second link) the burst ends in its first call
// instead of holding its slot until the map load.
TEST_F(EnemySpawns, AHeavyHitBurstWithoutAMemberEndsAtOnce)
{
    enemy->link = nullptr;
    Spawn(57);
    KitRunFrames(2);
    EXPECT_EQ(KitTrace({"spawn", "sound", "free"}),
              (std::vector<std::string>{"0 spawn p1:0 type 57 parent e1 row 0 column -1", "0 free p1:0"}));
}

// A casting fighter (guard bit 0x4, hittable): the bubble it spawns turns
// half a turn and spawns two copies and is freed in its second call; the
// copies grow toward 60 x 4096 / 150 at half height, a quarter of the way
// a call, and shrink away (half a call, below 256) once the guard bit goes.
TEST_F(EnemySpawns, AFightersCastGlowGrowsAndShrinksAway)
{
    enemy->flags |= OBJ_GUARD;
    enemy->rotY = 100;
    ASSERT_EQ(SpawnPool2Object(enemy, 189, 0, -1), 1);
    KitRunFrames(1);
    EXPECT_EQ(Lines("spawn", "type 189 parent p2:0"),
              (std::vector<std::string>{"0 spawn p2:1 type 189 parent p2:0 row 0 column 0",
                                        "0 spawn p2:2 type 189 parent p2:0 row 0 column 0"}));
    const ObjectRecord &a = Pool2Records[1], &b = Pool2Records[2];
    EXPECT_EQ(a.rotY, 100 + 2048 + 64);
    EXPECT_EQ(b.rotY, 100 + 4096 + 64);
    EXPECT_EQ(a.parent, enemy);
    EXPECT_EQ(a.animationSet, 61);
    EXPECT_EQ(a.y, 30 * U);
    const int target = 60 * 4096 / 150;
    EXPECT_EQ(a.scaleX, target >> 2);
    KitRunFrames(1);
    EXPECT_EQ(Lines("free"), std::vector<std::string>{"1 free p2:0"});
    EXPECT_EQ(a.scaleX, (target >> 2) + ((target - (target >> 2)) >> 2));
    KitRunFrames(10);
    EXPECT_GT(a.scaleX, 1500);
    EXPECT_LE(a.scaleX, target);
    enemy->flags &= ~OBJ_GUARD;
    KitRunFrames(1);   // finishes
    EXPECT_EQ(Lines("free").size(), 1u);
    KitRunFrames(3);   // about 1600 -> 800, 400, 200: ends
    EXPECT_EQ(Frames("free", "p2:"), (std::vector<int>{1, 15, 15}));
}

// A member's cast: the bubble watches animation 5 and shrinks away a few
// calls after the member leaves it.
TEST_F(EnemySpawns, AMembersCastBubbleGoesWithItsAnimation)
{
    member->animation = 5;
    ASSERT_EQ(SpawnPool2Object(member, 189, 0, -1), 1);
    KitRunFrames(10);
    EXPECT_EQ(Lines("free").size(), 1u);
    EXPECT_GT(Pool2Records[1].scaleX, 1000) << "class 0: 130 high";
    member->animation = 0;
    KitRunFrames(5);   // finishes, then halves four times from about 3500
    EXPECT_EQ(Frames("free", "p2:"), (std::vector<int>{1, 14, 14}));
}
