// Emitters, attack and effect objects at their edges: the burst's camera
// shake, the vent, the thrown rock close to its target, the flame slab's
// reach, the red flash, the homing shot that loses its target, the
// leaping flame chain and the swarm that never reaches its target.
#include "effect_floor_fixture.h"
#include "drawing/drawing.h"
#include "field/camera.h"
#include "field/field_services.h"

namespace {

// Runs one effect at a time for a set number of frames and checks what it spawned, sounded, drew
// or left in the records. A test selects a map set, fills in the enemy fields the effect takes
// over, spawns the effect from the enemy, and then reads the fixture's log through Lines and
// FrameOf. Frames count from 0, so an event in the tenth frame is logged as 9. Tests with several
// cases call SetUp and select the map set again for each one, so that records and log start
// afresh.
class AttackObjects : public WithEffectFloor {
protected:
    // Pool-3 type at the enemy, with work words handed over as a spawner
    // hands them.
    ObjectRecord *Sprite(int type, int16_t work20 = 0, int16_t work22 = 0)
    {
        // The enemy's own work words are put back after the spawn, so the handed-over values reach
        // the new sprite without staying on the enemy.
        int16_t kept[2] = {enemy->work20, enemy->work22};
        enemy->work20 = work20, enemy->work22 = work22;
        ObjectRecord *r = KitSpawn(3, enemy, type);
        enemy->work20 = kept[0], enemy->work22 = kept[1];
        return r;
    }
    std::vector<int> WatchValues(const std::string &name)
    {
        std::vector<int> values;
        // The value is whatever follows the last space of a watch line, read as a decimal number.
        for (const std::string &line : Lines("watch", "watch " + name + " ")) values.push_back(atoi(line.substr(line.rfind(' ')).c_str()));
        return values;
    }
};

}  // namespace

TEST_F(AttackObjects, ABurstShakesTheCameraForTenFramesAndASecondRestartsIt)
{
    UseMapSet(7);
    SetEffectType(2, 0, 223);
    // Starts from zero so that the first logged change is the burst's own -8.
    CameraShake[1] = 0;
    KitWatch("shake", &CameraShake[1], 4);
    SpawnPool1Object(enemy, 223, 0, -1);
    KitRunFrames(12);
    // Ten values, one for each frame from 0 to 9, swinging from side to side and dying down to 0;
    // the burst is freed in that same last frame.
    EXPECT_EQ(WatchValues("shake"), (std::vector<int>{-8, 6, -5, 3, -3, 2, -2, 1, -1, 0}));
    EXPECT_EQ(Lines("free", "p1:0"), std::vector<std::string>{"9 free p1:0"});
    EXPECT_EQ(Lines("spawn", "type 223 parent p1:0").size(), 6u);
    EXPECT_EQ(Lines("spawn", "type 108 parent p1:0").size(), 1u);
    std::vector<KitDraw> draws = KitDrawsBy("p1:0");
    ASSERT_EQ(draws.size(), 6u) << "one r(256) a piece";
    for (const KitDraw &d : draws) EXPECT_EQ(d.frame, 0);

    SetUp();
    UseMapSet(7);
    SetEffectType(2, 0, 223);
    SpawnPool1Object(enemy, 223, 0, -1);
    // Frames 0 to 3 run here, so the second burst first acts in frame 4, while the first shake is
    // still going. A second shake line in frame 4 shows the restart.
    KitRunFrames(4);
    SpawnPool1Object(enemy, 223, 0, -1);
    KitRunFrames(1);
    EXPECT_EQ(Lines("shake", "shake 0 10 0").size(), 2u);
    EXPECT_EQ(FrameOf(Lines("shake", "shake 0 10 0")[1]), 4);
}

TEST_F(AttackObjects, TheVentSprays20ParticlesThenSoundsAndRaisesOneSlab)
{
    UseMapSet(20);
    SpawnPool1Object(enemy, 246, 0, -1);
    // Five frames more than the spray needs, so a twenty-first particle or a second slab would
    // show up in the counts.
    KitRunFrames(25);
    std::vector<std::string> particles = Lines("spawn", "type 252 parent p1:0");
    ASSERT_EQ(particles.size(), 20u);
    EXPECT_EQ(FrameOf(particles.back()), 19);
    EXPECT_EQ(Lines("sound", "p1:0"), std::vector<std::string>{"19 sound p1:0 sample 38 pitch 1500 volume 16384"});
    std::vector<std::string> slabs = Lines("spawn", "type 254 parent p1:0");
    ASSERT_EQ(slabs.size(), 1u);
    EXPECT_EQ(FrameOf(slabs[0]), 19);
    // The last particle, the sound, the slab and the vent's own end all fall in frame 19.
    EXPECT_EQ(FrameOf(Lines("free", "p1:0")[0]), 19);
}

TEST_F(AttackObjects, ARockThrownAtAPointUnder32UnitsOffFliesLevel)
{
    UseMapSet(20);
    // The rock starts 180 up and 20 back (heading 0); the target point lies
    // 20, 64 or 200 units below that.
    struct Case {
        int below;
        // The expected divisor is the number of whole 32s in the drop: 64 gives 2, so 32 units a
        // frame, and 200 gives 6, a little over 33. A drop of 20 holds none, and the rock must
        // keep its height.
        int32_t descent;
    } cases[] = {{20, 0}, {64, -(64 << 12) / 2}, {200, -(200 << 12) / 6}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.below);
        SetUp();
        UseMapSet(20);
        enemy->vx = 0, enemy->vy = (180 - c.below) << 12, enemy->vz = -20 << 12;
        ObjectRecord *rock = Sprite(241);
        ASSERT_NE(rock, nullptr);
        KitRunFrames(1);
        EXPECT_EQ(rock->work72, c.descent);
        // After one frame the rock has moved by exactly one step of its descent from the starting
        // height of 180.
        EXPECT_EQ(rock->y, (180 << 12) + c.descent);
        TearDown();
    }
}

TEST_F(AttackObjects, TheSlabHurtsWithin40UnitsInXAtAnyZAndBelow70)
{
    UseMapSet(20);
    // Cases sit on both sides of each limit: 39 hurts and 40 does not, 69 hurts and 70 does not.
    // The z of 900 either way shows that depth is not tested.
    struct Case {
        int x, y, z;
        bool hurt;
    } cases[] = {{0, 0, 0, true},   {39, 0, 900, true}, {-39, 0, -900, true}, {40, 0, 0, false},
                 {-40, 0, 0, false}, {0, 69, 0, true},  {0, 70, 0, false},    {0, 300, 0, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + " " + std::to_string(c.y) + " " + std::to_string(c.z));
        SetUp();
        UseMapSet(20);
        ObjectRecord *member = KitPlaceMember(0, 0, 100, 10, c.x, c.y, c.z, 0);
        KitSpawn(2, enemy, 254);
        KitRunFrames(1);
        // A hit must set both the timer and the flag, and a miss must leave both clear.
        EXPECT_EQ(member->hitTimer, c.hurt ? 60 : 0);
        EXPECT_EQ((member->flags & OBJ_HIT) != 0, c.hurt);
        TearDown();
    }
}

TEST_F(AttackObjects, TheRedFlashTintsDownAndStatusesEachMemberOnce)
{
    UseMapSet(14);
    KitPlaceMember(0, 0, 100, 10, 100, 0, 0, 0);
    KitPlaceMember(1, 0, 100, 10, -100, 0, 0, 0);
    KitWatch("tint", &ScreenTintA, 4);
    ObjectRecord *flash = Sprite(224, 2);
    KitRunFrames(16);
    std::vector<int> tints = WatchValues("tint");
    // Packs the tint's four bytes into the int that the watch reads, red lowest and a 1 in the top
    // byte. Black is therefore 1 << 24, or 16777216, and not 0.
    auto word = [](int r, int g, int b) { return (int)(r | g << 8 | b << 16 | 1u << 24); };
    // Sixteen frames give only five entries, since the watch logs a value when it changes and not
    // once a frame.
    EXPECT_EQ(tints, (std::vector<int>{word(250, 100, 100), word(180, 80, 80), word(120, 60, 60), word(80, 30, 30),
                                       word(0, 0, 0)}));
    std::vector<std::string> statuses = Lines("status");
    ASSERT_EQ(statuses.size(), 2u);
    for (const std::string &line : statuses) {
        // Both members are struck in the same frame, 8, well before the flash itself is freed in
        // frame 14.
        EXPECT_EQ(FrameOf(line), 8);
        EXPECT_NE(line.find("status 11 m"), std::string::npos) << line;
    }
    EXPECT_FALSE(flash->flags & OBJ_ACTIVE);
    EXPECT_EQ(FrameOf(Lines("free", "p3:0")[0]), 14);
}

TEST_F(AttackObjects, AHomingShotWhoseTargetDiesFliesOnAndIsMarked19FramesLater)
{
    UseMapSet(13);
    ObjectRecord *member = KitPlaceMember(0, 0, 100, 10, 1500, 300, 1500, 0);
    // The shot takes its target from the enemy's stoodOn, so this must be set before the spawn.
    enemy->stoodOn = member;
    enemy->vx = 0, enemy->vy = 0, enemy->vz = 12 << 12;
    enemy->y = 500 << 12;
    ObjectRecord *shot = KitSpawn(2, enemy, 218);
    KitRunFrames(3);
    EXPECT_EQ(member->owner, shot) << "the shot writes itself into its target";
    member->flags |= OBJ_KNOCKED_OUT;
    KitRunFrames(1);   // frame 3: the target is forgotten
    EXPECT_EQ(shot->stoodOn, nullptr);
    // The link is cleared on both sides, so the fallen member no longer points at the shot.
    EXPECT_EQ(member->owner, nullptr);
    // Runs frame by frame and stops as soon as the shot is marked; the bound of 30 ends the loop
    // if that does not happen.
    for (int k = 4; k < 30 && (shot->flags & OBJ_ACTIVE) && !(shot->flags & OBJ_KNOCKED_OUT); k++) KitRunFrames(1);
    // KitFrame is one past the last frame run: the target is lost in frame 3, the mark comes in
    // frame 22, and the count then reads 23.
    EXPECT_EQ(KitFrame(), 3 + 19 + 1) << "marked in frame 22";
    EXPECT_TRUE(shot->flags & OBJ_KNOCKED_OUT);
    EXPECT_EQ(Lines("spawn", "type 108 parent p2:0").size(), 1u) << "marked, it bursts";
}

TEST_F(AttackObjects, AFlameChainOfFourSoundsOnceAndStopsBeyond1800Units)
{
    // The spawn count includes the first flame, so a work22 of 3 gives four. At 1900 the first
    // flame still sounds but has no successor; at 2100 it is silent as well.
    struct Case {
        int distance;
        size_t flames, sounds;
    } cases[] = {{0, 4, 1}, {1700, 4, 1}, {1900, 1, 1}, {2100, 1, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.distance);
        SetUp();
        UseMapSet(20);
        enemy->x = c.distance << 12;
        Sprite(242, 0, 3);
        KitRunFrames(40);
        EXPECT_EQ(Lines("spawn", "type 242").size(), c.flames);
        EXPECT_EQ(Lines("sound", "sample 30").size(), c.sounds);
        TearDown();
    }
}

TEST_F(AttackObjects, ASwarmWhoseTargetStaysOutOfReachGivesUpAfter50Frames)
{
    UseMapSet(13);
    ObjectRecord *member = KitPlaceMember(0, 0, 100, 10, 4000, 0, 4000, 0);   // off the floor
    enemy->stoodOn = member;
    SpawnPool1Object(enemy, 221, 0, -1);
    KitRunFrames(60);
    // Eleven sprites are launched in all, though none reaches the member, so no status is logged.
    EXPECT_EQ(Lines("spawn", "type 237").size(), 11u);
    EXPECT_EQ(Lines("status").size(), 0u);
    // Frame 49 is the fiftieth, ten frames before the run ends.
    EXPECT_EQ(Lines("free", "p1:0"), std::vector<std::string>{"49 free p1:0"});
}

TEST_F(AttackObjects, SwarmSpritesWithoutATargetFlyAgainstTheSpareRecordExceptInMapSet11)
{
    // Map set 12 once read through the missing target; now it stands in
    // the spare record as map sets 13, 16 and 24 do.
    for (int set : {11, 12, 13}) {
        SCOPED_TRACE(set);
        SetUp();
        UseMapSet(set);
        enemy->stoodOn = nullptr;
        SpawnPool1Object(enemy, 221, 0, -1);
        KitRunFrames(5);
        // After a fresh SetUp the swarm's first sprite takes the first pool-3 record.
        ObjectRecord &sprite = Pool3Records[0];
        EXPECT_TRUE(sprite.flags & OBJ_ACTIVE);
        EXPECT_EQ(sprite.state, set == 11 ? 0 : 1) << "set 11 waits";
        // Nothing is checked after these frames; they carry the sprites further through their
        // flight with no target set.
        KitRunFrames(60);
        TearDown();
    }
}
