// The trail charger of area 10 frame by frame: its one-roll choice, the
// trail charge and its throw, the spawn, a stop while spawning and a wall
// while backing off.  Each worked out by hand.
#include "fighter_trace_fixture.h"
#include "console/geometry.h"

namespace {

const int32_t U = 4096;

class TrailCharger : public FighterBlows {
protected:
    size_t Pool3(int type) { return Spawns("type " + std::to_string(type)); }
};

}  // namespace

// One roll r (and the draws after it) for every distance: under 50 a
// charge whose wind-up is drawn, kept from 550 units on, else a spawn
// (the wind-up drawn for nothing); 50-79 a walk; 80 and more a spawn
// unless the state before was the spawn or the quarry is 550 away.
TEST_F(TrailCharger, TheChoiceByOneRoll)
{
    struct Case {
        const char *what;
        int roll, distance, stateBefore;
        int state;
        size_t draws;
    } cases[] = {
        {"near, low roll", 10, 300, 0, 12, 2},
        {"far, low roll", 10, 600, 0, 8, 3},
        {"after a spawn", 85, 300, 12, 8, 2},
        {"after a wait", 85, 300, 0, 12, 1},
        {"far, high roll", 85, 550, 0, 8, 2},
        {"a walk", 60, 300, 0, 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Face(32, c.distance, 0);
        enemy->aiState = (uint8_t)c.stateBefore, enemy->aiTimer = 0, enemy->busy = 1, enemy->state = 0;
        if (c.stateBefore == 12) enemy->aiTimer = 1;   // the spawn's last frame
        GameRandomState = Next(c.roll);
        size_t before = Draws();
        Run(TrailChargerEnemy);
        EXPECT_EQ(enemy->aiState, c.state);
        EXPECT_EQ(enemy->busy, 0);
        EXPECT_EQ(Draws() - before, c.draws);
    }
}

// The charge at P 32: the wind-up turns and counts down, then the rush at
// ((32 AND NOT 3) + 120) × 1024 = 155648 with animation 4, leaving type
// 238 each frame (one more on rand() % 3 = 1); from timer 2 it glides,
// an eighth less a frame, and under 20480 it ends.
TEST_F(TrailCharger, TheTrailChargeRushesAndGlides)
{
    Face(32, 3000, 0);
    enemy->aiState = 8, enemy->aiTimer = 2, enemy->busy = 0;
    Run(TrailChargerEnemy);
    EXPECT_EQ(enemy->busy, 1);
    EXPECT_EQ(enemy->aiTimer, 2);
    Run(TrailChargerEnemy);
    EXPECT_EQ(enemy->aiTimer, 1);
    GameRandomState = Next(3);   // the rush's timer: 3 % 10 + 30 = 33
    Run(TrailChargerEnemy);
    EXPECT_EQ(enemy->busy, 2);
    EXPECT_EQ(enemy->work92, 155648);
    EXPECT_EQ(enemy->animation, 4);
    EXPECT_EQ(enemy->aiTimer, 33);
    EXPECT_TRUE(enemy->flags & OBJ_ACTING);
    EXPECT_TRUE(enemy->flags & OBJ_ANIMATION_LOOPS);
    // A frame whose draw leaves a second trail record, and one whose does not.
    size_t trail = Pool3(238);
    GameRandomState = Next(4);   // 4 % 3 = 1
    Run(TrailChargerEnemy);
    EXPECT_EQ(Pool3(238) - trail, 2u);
    GameRandomState = Next(5);
    Run(TrailChargerEnemy);
    EXPECT_EQ(Pool3(238) - trail, 3u);
    EXPECT_EQ(enemy->aiTimer, 31);
    Run(TrailChargerEnemy, 28);
    EXPECT_EQ(enemy->aiTimer, 3);
    EXPECT_EQ(enemy->busy, 2);
    Run(TrailChargerEnemy);
    EXPECT_EQ(enemy->aiTimer, 2);
    EXPECT_EQ(enemy->busy, 3);
    EXPECT_EQ(enemy->work92, 155648);
    // 136192, 119168, 104272, 91238, 79834, 69855, 61124, 53484, 46799,
    // 40950, 35832, 31353, 27434, 24005, 21005, 18380: ends.
    Run(TrailChargerEnemy, 15);
    EXPECT_EQ(enemy->work92, 21005);
    EXPECT_EQ(enemy->aiState, 8);
    Run(TrailChargerEnemy);
    EXPECT_EQ(enemy->work92, 18380);
    EXPECT_EQ(enemy->busy, 0) << "a choice";
}

// The rush's one hit: a full blow (hit timer 16), the burst 57 180 units
// ahead (the charger back where it was after), the member thrown at
// 155648 >> 11 = 76 along the heading and up at 0x18000.
TEST_F(TrailCharger, TheRushThrowsTheMemberItMeets)
{
    Face(32, 60, 0);
    MemberCombatRecord(0)->maxHp = MemberCombatRecord(0)->hp = 9000;
    enemy->aiState = 8, enemy->aiTimer = 20, enemy->busy = 2;
    enemy->work92 = 155648;
    enemy->flags |= OBJ_ACTING;
    Run(TrailChargerEnemy);
    ASSERT_EQ(Damage(), 1u);
    EXPECT_EQ(member->hitTimer, 16);
    EXPECT_EQ(EnemyCombatRecords[1].derived[0], AttackFrom(kind, 100));
    ASSERT_EQ(Spawns("type 57"), 1u);
    const ObjectRecord *burst = nullptr;
    for (const ObjectRecord &r : Pool1Records) {
        if ((r.flags & OBJ_ACTIVE) && r.type == 57) burst = &r;
    }
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->z, 180 * U);
    EXPECT_EQ(burst->x, 0);
    EXPECT_EQ(member->vz, 76 * 4096);
    EXPECT_EQ(member->vy, 0x18000);
    EXPECT_TRUE(member->flags & OBJ_AIRBORNE);
    EXPECT_FALSE(enemy->flags & OBJ_ACTING);
    EXPECT_EQ(enemy->z, 155648 * 4096 >> 12) << "back, then moved by its rush";
}

// The spawn: type 220 with a gravity word of 1 for the call; a stop (speed
// multiplier 0) during it turns it into a one-frame wait.
TEST_F(TrailCharger, TheSpawnAndAStopDuringIt)
{
    Face(32, 300, 0);
    enemy->aiState = 12, enemy->aiTimer = 1, enemy->busy = 0;
    enemy->gravity = 0x3000;
    Run(TrailChargerEnemy);
    EXPECT_EQ(Spawns("type 220"), 1u);
    EXPECT_EQ(enemy->gravity, 0x3000);
    EXPECT_EQ(enemy->aiTimer, 10);
    EXPECT_EQ(enemy->animation, 2);
    enemy->flags |= OBJ_HELD;   // speed multiplier 0
    Run(TrailChargerEnemy);
    EXPECT_EQ(enemy->aiState, 0);
    EXPECT_EQ(enemy->aiTimer, 1);
}

// Backing off into a wall: the back-off keeps its timer, the charger is
// put back and turns by P + 64 (a tie drawn: 7 odd, +1).  Into a wall from
// a walk: a back-off to 200 units.
TEST_F(TrailCharger, WallsWhileBackingOffAndWhileWalking)
{
    struct Case {
        const char *what;
        int state, timer;
        int stateAfter, timerAfter, limit;
    } cases[] = {
        {"backing off", 7, 27, 7, 26, 0},
        // 7 % 40 + 20 = 27, then 23569 odd.
        {"walking", 1, 15, 7, 27, 200},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Face(32, 400, 0);
        enemy->aiState = (uint8_t)c.state, enemy->aiTimer = (uint8_t)c.timer, enemy->busy = 1, enemy->state = 0;
        enemy->work92 = 5 * U;
        enemy->collision = 0x2;
        GameRandomState = Next(7);
        Run(TrailChargerEnemy);
        EXPECT_EQ(enemy->aiState, c.stateAfter);
        EXPECT_EQ(enemy->aiTimer, c.timerAfter);
        EXPECT_EQ(enemy->state, c.limit);
        EXPECT_EQ(enemy->x, 0);
        EXPECT_EQ(enemy->z, 0);
        EXPECT_EQ(enemy->rotY, 96);
    }
}
