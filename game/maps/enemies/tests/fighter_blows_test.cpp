// The ground fighters of area 1 frame by frame: the combo-charge fighter's
// combo, charge and wave; the leap-striker's blow in the air; the twin-blow
// and status-blow fighters' blows and the statuses they bring.  Each worked
// out by hand.
#include "fighter_trace_fixture.h"
#include "console/geometry.h"

namespace {

typedef void (*Routine)(ObjectRecord *);

class GroundBlows : public FighterBlows {};

}  // namespace

// Swing one at frame 8 of animation 3 leaves the member without a hit
// timer, so swing two (animation 5 from frame 7, its frame 10) strikes it
// too; both at three quarters of the power and without a sound.
TEST_F(GroundBlows, TheComboStrikesOneMemberTwiceSilently)
{
    Face(32, 60, 0);
    Enter(12, 0, false);
    Run(ComboChargeFighterEnemy, 9);   // set up, then frames 1 to 8
    EXPECT_EQ(enemy->frame, 8);
    EXPECT_EQ(Lines("damage").size(), 1u);
    EXPECT_EQ(member->hitTimer, 0);
    EXPECT_FALSE(member->flags & OBJ_HIT);
    EXPECT_EQ(EnemyCombatRecords[1].derived[0], AttackFrom(kind, 75)) << "100 - 100 / 4";
    EXPECT_EQ(kind->derived[0], 100);
    Run(ComboChargeFighterEnemy, 4);   // frames 9 to 11, then the end of animation 3
    EXPECT_EQ(enemy->busy, 2);
    EXPECT_EQ(enemy->animation, 5);
    Run(ComboChargeFighterEnemy, 3);   // frames 8, 9, 10
    EXPECT_EQ(Lines("damage").size(), 2u);
    EXPECT_EQ(member->hitTimer, 16);
    EXPECT_TRUE(member->flags & OBJ_HIT);
    EXPECT_EQ(Lines("sound"), Sounds{});
}

// The charge, variant 0: animation 4, from its frame 6 a rush at
// (0 + 4) × 20480 that loses a thirty-second a frame: 81920, 79360, 76880
// ... 43421, 42065, then 40751 < 40960 ends it.  A member met on the way
// is struck at half power and thrown at 81920 >> 13 = 10 along the
// heading with the burst (pool-1 type 57).
TEST_F(GroundBlows, TheChargeRunsDownAndThrowsAtItsSpeed)
{
    Face(32, 1000, 0);
    Enter(13, 0, false);
    Run(ComboChargeFighterEnemy, 6);
    EXPECT_EQ(enemy->busy, 1);
    EXPECT_EQ(enemy->work92, 0);
    Run(ComboChargeFighterEnemy);   // frame 6
    EXPECT_EQ(enemy->busy, 2);
    EXPECT_EQ(enemy->work92, 81920);
    EXPECT_TRUE(enemy->flags & OBJ_ACTING);
    for (int32_t speed : {79360, 76880}) {
        Run(ComboChargeFighterEnemy);
        EXPECT_EQ(enemy->work92, speed);
    }
    Run(ComboChargeFighterEnemy, 18);
    EXPECT_EQ(enemy->work92, 43421);
    Run(ComboChargeFighterEnemy);
    EXPECT_EQ(enemy->work92, 42065);
    EXPECT_EQ(enemy->aiState, 13);
    GameRandomState = Next(55);
    Run(ComboChargeFighterEnemy);   // 40751: stopped, and a choice
    EXPECT_NE(enemy->aiState, 13);
    EXPECT_EQ(enemy->work92, 0);
    EXPECT_FALSE(enemy->flags & OBJ_ACTING);

    SetUp();
    Face(32, 60, 0);
    Enter(13, 0, false);
    Run(ComboChargeFighterEnemy, 8);   // the rush starts at frame 6, strikes at 7
    ASSERT_EQ(Lines("damage").size(), 1u);
    EXPECT_EQ(EnemyCombatRecords[1].derived[0], AttackFrom(kind, 50));
    EXPECT_EQ(Spawns("type 57"), 1u);
    EXPECT_EQ(Lines("sound", "sample 3 pitch 768 volume 6144").size(), 1u);
    EXPECT_TRUE(member->flags & OBJ_AIRBORNE);
    EXPECT_EQ(member->vx, 0);
    EXPECT_EQ(member->vz, 4096 * 10);
    EXPECT_EQ(member->vy, 0x18000);
    EXPECT_EQ(member->hitTimer, 16);
}

// The wave at frame 8 of animation 5: variant 1 the ground wave (54),
// variant 0 the burst (75), any other nothing; the state ends with the
// animation.  Below pressure 30 the fighter stops for it.
TEST_F(GroundBlows, TheWaveByVariantWord)
{
    struct Case {
        int variant, pressure;
        const char *spawn;
        int32_t speed;
    } cases[] = {{1, 40, "type 54", 20480}, {0, 40, "type 75", 20480}, {2, 40, nullptr, 20480}, {1, 29, "type 54", 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.variant);
        SetUp();
        Face(c.pressure, 300, 0);
        enemy->work22 = (int16_t)c.variant;
        enemy->work92 = 20480;
        Enter(10, 0, false);
        Run(ComboChargeFighterEnemy);
        EXPECT_EQ(enemy->animation, 5);
        EXPECT_EQ(enemy->work92, c.speed);
        Run(ComboChargeFighterEnemy, 7);
        EXPECT_EQ(Lines("spawn").size(), 0u);
        Run(ComboChargeFighterEnemy);   // frame 8
        EXPECT_EQ(Lines("spawn").size(), c.spawn ? 1u : 0u);
        if (c.spawn) {
            EXPECT_EQ(Spawns(c.spawn), 1u);
        }
        Run(ComboChargeFighterEnemy, 3);
        EXPECT_EQ(enemy->aiState, 10);
        GameRandomState = Next(30);
        Run(ComboChargeFighterEnemy);   // finished
        EXPECT_NE(enemy->aiState, 10);
    }
    // Entered as the last animation ends on its last frame: the wave ends
    // in its first frame and the fighter chooses again.
    SetUp();
    Face(32, 300, 0);
    Enter(10, 0, false);
    enemy->frame = 11;
    GameRandomState = Next(30);
    Run(ComboChargeFighterEnemy);
    EXPECT_EQ(enemy->aiState, FIGHTER_APPROACH);
    EXPECT_EQ(Lines("spawn").size(), 0u);
}

// A landed blow draws three numbers for its damage; the status roll is the
// fourth draw: after Next(v) that is 21238 (v 0), 32475 (1), 2536 (10),
// 14716 (14).
//
// The leap strike: crouching to frame 8, leaping on the next frame, the
// blow at frame 11 in the air, then the status bit-0 effect (30) when
// rand() % 3 is 1.  On the ground the action is dropped unused.
TEST_F(GroundBlows, TheLeapStrikerStrikesOnlyInTheAir)
{
    for (int roll : {0, 1}) {
        SCOPED_TRACE(roll);
        SetUp();
        Face(32, 60, 0);
        enemy->aiState = 11, enemy->aiTimer = 1, enemy->busy = 0;
        Run(LeapStrikeFighterEnemy, 9);   // set up, frames 1 to 8
        EXPECT_EQ(enemy->busy, 2);
        EXPECT_FALSE(enemy->flags & OBJ_AIRBORNE);
        Run(LeapStrikeFighterEnemy);      // frame 9: the leap
        EXPECT_EQ(enemy->busy, 3);
        EXPECT_EQ(enemy->work92, 144 * 32 + 57344);
        EXPECT_TRUE(enemy->flags & OBJ_AIRBORNE);
        EXPECT_TRUE(enemy->flags & OBJ_ACTING);
        Run(LeapStrikeFighterEnemy);
        EXPECT_EQ(Lines("damage").size(), 0u);
        GameRandomState = Next(roll);
        Run(LeapStrikeFighterEnemy);      // frame 11
        EXPECT_EQ(Lines("damage").size(), 1u);
        EXPECT_EQ(Lines("sound", "sample 3 pitch 768 volume 6144").size(), 1u);
        EXPECT_EQ(Lines("status", "status 30 m0 by e1").size(), roll == 0 ? 1u : 0u) << "21238 % 3 = 1";
    }
    SetUp();
    Face(32, 60, 0);
    enemy->aiState = 0, enemy->aiTimer = 50, enemy->busy = 1, enemy->state = 0;
    PlayAnimation(enemy, 3, 10, false);
    enemy->flags |= OBJ_ACTING;
    Run(LeapStrikeFighterEnemy);   // frame 11 on the ground
    EXPECT_EQ(Lines("damage").size(), 0u);
    EXPECT_FALSE(enemy->flags & OBJ_ACTING);
}

// The twin-blow fighter's second blow (animation 4, frame 10) brings
// status 7 (bit 2) when rand() % 3 is 1, else status 30 (bit 0), and
// sounds at pitch 512; it ends with its animation but keeps the action
// flag.  Its first blow (animation 3, frame 11) ends the action.  The
// status-blow fighter's blow (frame 10) brings status 7 one time in 15.
TEST_F(GroundBlows, BlowsAndTheStatusesTheyBring)
{
    struct Case {
        const char *what;
        Routine routine;
        int state, animation, hitFrame, roll;
        const char *status;   // or null
        const char *sound;
        bool actingAfter;
    } cases[] = {
        {"twin second, 21238 % 3 = 1", TwinBlowFighterEnemy, 12, 4, 10, 0, "status 7 m0", "pitch 512 volume 6144", true},
        {"twin second, 32475 % 3 = 0", TwinBlowFighterEnemy, 12, 4, 10, 1, "status 30 m0", "pitch 512 volume 6144",
         true},
        {"twin first", TwinBlowFighterEnemy, 11, 3, 11, 0, nullptr, "pitch 768 volume 6144", false},
        {"status, 2536 % 15 = 1", StatusBlowFighterEnemy, 11, 3, 10, 10, "status 7 m0", "pitch 768 volume 6144", false},
        {"status, 14716 % 15 = 1", StatusBlowFighterEnemy, 11, 3, 10, 14, "status 7 m0", "pitch 768 volume 6144", false},
        {"status, 21238 % 15 = 13", StatusBlowFighterEnemy, 11, 3, 10, 0, nullptr, "pitch 768 volume 6144", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Face(32, 60, 0);
        Enter(c.state, c.animation, true);
        Run(c.routine, c.hitFrame - 1);
        EXPECT_EQ(Lines("damage").size(), 0u);
        GameRandomState = Next(c.roll);
        Run(c.routine);
        EXPECT_EQ(enemy->frame, c.hitFrame);
        EXPECT_EQ(Lines("damage").size(), 1u);
        EXPECT_EQ(member->hitTimer, 16);
        EXPECT_EQ(Lines("status").size(), c.status ? 1u : 0u);
        if (c.status) {
            EXPECT_EQ(Lines("status", c.status).size(), 1u);
        }
        EXPECT_EQ(Lines("sound", c.sound).size(), 1u);
        Run(c.routine, 11 - c.hitFrame);
        EXPECT_EQ(enemy->aiState, c.state);
        GameRandomState = Next(55);
        Run(c.routine);   // finished: a choice
        EXPECT_NE(enemy->aiState, c.state);
        EXPECT_EQ((enemy->flags & OBJ_ACTING) != 0, c.actingAfter);
    }
}

// In the air in the first three frames of an animation, without an
// action, the combo-charge fighter pounces (animation 5 from frame 0) when
// rand() % 60 is below its pressure.
TEST_F(GroundBlows, ThePounceFromTheAir)
{
    struct Case {
        const char *what;
        int frame, roll;
        bool pounces;
        size_t draws;
    } cases[] = {
        {"r 10 < P 32", 0, 10, true, 1},
        {"r 45", 0, 45, false, 1},
        {"frame 2, r 10", 2, 10, true, 1},
        {"frame 3: no roll", 3, 10, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Face(32, 300, 0);
        enemy->flags |= OBJ_AIRBORNE;
        enemy->y = 200 << 12;
        enemy->aiState = 6, enemy->aiTimer = 1, enemy->busy = 1;
        PlayAnimation(enemy, 1, (int16_t)c.frame, true);
        enemy->frame = (int16_t)(c.frame - 1);   // the animation step brings it to c.frame
        GameRandomState = Next(c.roll);
        Run(ComboChargeFighterEnemy);
        EXPECT_EQ((enemy->flags & OBJ_ACTING) != 0, c.pounces);
        EXPECT_EQ(enemy->animation, c.pounces ? 5 : 1);
        EXPECT_EQ((enemy->flags & OBJ_ANIMATION_LOOPS) == 0, c.pounces);
        EXPECT_EQ(Draws(), c.draws);
    }
}

// The leap-striker's circle: W drawn at the start (1000, below 2048: the
// heading grows), 144p + 20480 forward, then 2P + 80 = 144 a frame until
// W - heading is below 600 (856, 712, 568).  Flag 0x10 is up exactly
// while it circles.
TEST_F(GroundBlows, TheLeapStrikerCirclesWithItsGuardUp)
{
    Face(32, 300, 0);
    enemy->aiState = 5, enemy->aiTimer = 1, enemy->busy = 0;
    GameRandomState = Next(1000);
    Run(LeapStrikeFighterEnemy);
    EXPECT_EQ(enemy->state, 1000);
    EXPECT_EQ(enemy->work92, 144 * 32 + 20480);
    EXPECT_EQ(enemy->animation, 1);
    EXPECT_TRUE(enemy->flags & OBJ_ANIMATION_LOOPS);
    EXPECT_EQ(enemy->rotY, 0) << "the turn starts next frame";
    EXPECT_TRUE(enemy->flags & OBJ_GUARDING);
    Run(LeapStrikeFighterEnemy, 2);
    EXPECT_EQ(enemy->rotY, 288);
    EXPECT_EQ(enemy->aiState, 5);
    GameRandomState = Next(30);   // r 30: an approach
    Run(LeapStrikeFighterEnemy);
    EXPECT_EQ(enemy->rotY, 432);
    EXPECT_EQ(enemy->aiState, FIGHTER_APPROACH);
    EXPECT_TRUE(enemy->flags & OBJ_GUARDING) << "cleared on the next frame";
    Run(LeapStrikeFighterEnemy);
    EXPECT_FALSE(enemy->flags & OBJ_GUARDING);
}
