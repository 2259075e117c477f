// The fire wheel, the ground wave and the sky drops on the kit, m0 at the
// origin facing +z: when the wheel bursts (button let go, an enemy's time,
// a wall), its shake, and its hold on m0; the ground wave's rings and
// eruption; the sky drops' count and the drop points over no floor.
#include "attack_spells_fixture.h"
#include "base/objects.h"
#include "field/camera.h"
#include "objects/spell_steps.h"
#include <stdio.h>

namespace {

enum { WHEEL = 20, GROUND_WAVE = 23, SKY_DROPS = 27 };

class FireWheel : public WithAttackSpells {
protected:
    void SetUp() override
    {
        WithAttackSpells::SetUp();
        CameraShake[0] = CameraShake[1] = CameraShake[2] = 0;
    }
    // The y words of the shake lines.
    std::vector<int> ShakeYs()
    {
        std::vector<int> out;
        for (const std::string &line : Lines("shake")) {
            int frame, x, y, z;
            if (sscanf(line.c_str(), "%d shake %d %d %d", &frame, &x, &y, &z) == 4) out.push_back(y);
        }
        return out;
    }
};

}  // namespace

// Let go at once, the wheel still charges 20 calls and bursts in its 21st
// (frame 20): the shake starts at 8 and flips as it decays; the burst lasts
// nine frames and the wheel lets m0 go as it ends (frame 30), holding it
// until then.
TEST_F(FireWheel, LetGoAtOnceItBurstsInItsTwentyFirstCall)
{
    HoldButton(false);
    Cast(WHEEL);
    std::vector<int> held;
    for (int f = 0; f < 40; f++) {
        KitRunFrames(1);
        if (caster->flags & OBJ_HELD) held.push_back(f);
    }
    EXPECT_EQ(Frames("shake").front(), 20);
    EXPECT_EQ(ShakeYs(), (std::vector<int>{8, -6, 4, -3, 2, -2, 1, -1, 0}));
    EXPECT_EQ(Frames("sound", "sample 11 pitch 809"), std::vector<int>{20});
    EXPECT_EQ(Spawns("p2", 108, 20), 2) << "the burst's shells";
    EXPECT_EQ(Spawns("p3", 190), 1 + 9) << "the glow and a flash a burst frame";
    EXPECT_EQ(FreedIn("p1:0"), 30);
    ASSERT_FALSE(held.empty());
    EXPECT_EQ(held.front(), 0);
    EXPECT_EQ(held.back(), 29);
    EXPECT_EQ(held.size(), 30u);
    EXPECT_EQ(Spawns("p2", 112), 10) << "converging sparks in states 0 to 9";
}

// An enemy's wheel rolls 20 frames (states 20 to 39) and bursts in frame 40;
// a party wheel held rolls until a closed edge stops it and bursts there.
TEST_F(FireWheel, AnEnemysWheelRollsTwentyFramesAndAWallStopsAnother)
{
    ObjectRecord *enemy = KitPlaceEnemy(0, 0, 100, 0, 0, 500);
    Cast(WHEEL, 0, enemy);
    KitRunFrames(60);
    EXPECT_EQ(Frames("shake").front(), 40);

    SetUp();
    UseFloor(300, {caster});
    HoldButton(true);
    Cast(WHEEL);
    int burst = -1;
    int32_t z = 0;
    for (int f = 0; f < 60 && burst < 0; f++) {
        KitRunFrames(1);
        if (!Lines("shake").empty()) burst = f, z = Pool1Records[0].z;
    }
    ASSERT_GT(burst, 20);
    EXPECT_LT(burst, 40) << "well before its 40 frames of rolling";
    EXPECT_LE(z, 320 * U) << "within its last 20-unit step past the edge";
    EXPECT_GT(z, 280 * U);
    for (const ObjectRecord &r : Pool2Records) {
        if ((r.flags & OBJ_ACTIVE) && r.type == 108 && r.animationSet == 1) EXPECT_EQ(r.z, z) << "shells there";
    }
}

// The ground wave of an enemy: six rings; it moves 20 frames, then erupts
// 80 frames at the floor under its last place: 40 pillars and 80 sparks.
TEST_F(FireWheel, TheGroundWaveErupts)
{
    ObjectRecord *enemy = KitPlaceEnemy(0, 0, 100, 0, 0, -500);
    UseFloor(1000, {caster, enemy});
    Cast(GROUND_WAVE, 0, enemy);
    KitRunFrames(1);
    EXPECT_EQ(Spawns("p2", 115), 6);
    KitRunFrames(19);
    const ObjectRecord &wave = Pool1Records[0];
    ASSERT_TRUE(IsFinishing(&wave));
    EXPECT_EQ(wave.work72, wave.floorHeight);
    EXPECT_EQ(wave.work72, 0) << "the floor, not the wave's own height";
    EXPECT_GT(wave.y, 0);
    KitRunFrames(100);
    EXPECT_EQ(Spawns("p2", 116), 40);
    EXPECT_EQ(Spawns("p3", 191), 80);
    for (int i = 0; i < 6; i++) EXPECT_LE(FreedIn("p2:" + std::to_string(i)), 20);
}

// Eight drops at most (states 0, 8, ... 56), each with its sound; over no
// floor (the drop points behind m0 lie past the floor's closed edge) none,
// and the sound still plays.
TEST_F(FireWheel, SkyDropsOverAFloorAndOverNone)
{
    UseFloor(1000, {caster});
    Cast(SKY_DROPS);
    KitRunFrames(100);
    EXPECT_EQ(Frames("spawn", "type 101 parent p1:0"), (std::vector<int>{0, 8, 16, 24, 32, 40, 48, 56}));
    EXPECT_EQ(Lines("sound", "sound 32 pitch 1024").size(), 8u);
    EXPECT_EQ(FreedIn("p1:0"), 80);

    SetUp();
    mesh = CollisionMeshBuilder();
    mesh.Floor(-1000, 0, 1000, 2000, 0);
    CollisionMesh = mesh.Build();
    MapFlagByte |= MAP_CLOSED_EDGES;
    caster->z = 1 * U;
    Settle(caster);
    Cast(SKY_DROPS);
    KitRunFrames(100);
    EXPECT_EQ(Spawns("p1", 101), 0);
    EXPECT_EQ(Lines("sound", "sound 32 pitch 1024").size(), 8u);
}
