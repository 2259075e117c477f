// Family V frame by frame: the charge that slows to a stop and strikes
// once at frame 23, the backstep, the fixed cast and the cast that rises
// toward the quarry.  Each worked out by hand.
#include "fighter_trace_fixture.h"

namespace {

const int32_t UNIT = 4096;

class Keeper : public FighterBlows {
protected:
    void Enter(int state, int timer)
    {
        FighterBlows::Enter(state, 0, false);
        enemy->aiTimer = (uint8_t)timer;
    }
};

}  // namespace

// Animation 3 of 30 frames from 0xF000 (15 units) less 0x1000 a frame:
// 15 + 14 + ... + 1 = 120 units.  The blow at frame 23 (the 24th frame)
// reaches a member 80 units off, not one 180 off; a hit ends the attack
// flag, a miss leaves it to the animation's end in the 31st frame.
TEST_F(Keeper, TheChargeSlowsAndStrikesOnceAtFrame23)
{
    struct Case {
        int ahead;
        size_t hits;
        bool actingAfter30;
    } cases[] = {{200, 1, false}, {300, 0, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ahead);
        SetUp();
        UseFrames(30);
        Face(32, c.ahead, 0);
        FighterBlows::Enter(FIGHTER_ATTACK, 5, true);
        Run(FighterEnemyV);
        EXPECT_EQ(enemy->animation, 3);
        EXPECT_EQ(enemy->z, 15 * UNIT);
        Run(FighterEnemyV, 14);
        EXPECT_EQ(enemy->z, 120 * UNIT);
        EXPECT_EQ(enemy->work92, 0x1000);
        Run(FighterEnemyV);
        EXPECT_EQ(enemy->work92, 0);
        Run(FighterEnemyV, 7);
        EXPECT_EQ(Damage(), 0u);
        Run(FighterEnemyV);
        EXPECT_EQ(enemy->frame, 23);
        EXPECT_EQ(Damage(), c.hits);
        EXPECT_EQ((enemy->flags & OBJ_ACTING) != 0, c.hits == 0);
        Run(FighterEnemyV, 6);
        EXPECT_EQ(enemy->aiState, FIGHTER_ATTACK);
        EXPECT_EQ((enemy->flags & OBJ_ACTING) != 0, c.actingAfter30);
        GameRandomState = Next(55);   // the choice: an approach
        Run(FighterEnemyV);
        EXPECT_NE(enemy->aiState, FIGHTER_ATTACK);
        EXPECT_FALSE(enemy->flags & OBJ_ACTING);
        EXPECT_EQ(Damage(), c.hits);
        EXPECT_EQ(enemy->z, 120 * UNIT);
    }
}

// P 32: (32 + 96) × 4096 × 256 >> 12 = 8 units a frame away from the
// quarry, from the 2nd frame while the timer of 21 runs.
TEST_F(Keeper, TheBackstep)
{
    Face(32, 400, 0);
    Enter(14, 21);
    Run(FighterEnemyV);
    EXPECT_EQ(enemy->z, 0);
    EXPECT_EQ(enemy->animation, 1);
    Run(FighterEnemyV, 20);
    EXPECT_EQ(enemy->aiState, 14);
    EXPECT_EQ(enemy->aiTimer, 1);
    Run(FighterEnemyV);
    EXPECT_EQ(enemy->z, -688128);
    EXPECT_EQ(enemy->x, 0);
    EXPECT_EQ(enemy->rotY, 0);
}

// Animation 4 to its end (the 13th frame), then spell 0x0015 in the 14th,
// though an earlier spell object of the fighter is still alive; no glow.
TEST_F(Keeper, TheFixedCastWaitsForNothing)
{
    Face(32, 300, 0);
    ObjectRecord *earlier = KitSpawn(1, enemy, 57);
    ASSERT_NE(earlier, nullptr);
    earlier->parent = enemy;
    Enter(12, 1);
    Run(FighterEnemyV, 13);
    EXPECT_EQ(enemy->busy, 2);
    EXPECT_EQ(Spawns("type 100"), 0u);
    Run(FighterEnemyV);
    EXPECT_EQ(Spawns("type 100"), 1u);
    EXPECT_EQ(enemy->itemTable, 0);
    EXPECT_EQ(enemy->itemEntry, 0x15);
    EXPECT_EQ(Spawns("type 189"), 0u);
    EXPECT_TRUE(earlier->flags & OBJ_ACTIVE);

    // Off line it turns by (P >> 1) + 50 a frame while the animation runs.
    SetUp();
    Face(32, 300, 1000);
    Enter(12, 1);
    Run(FighterEnemyV, 2);
    EXPECT_EQ(enemy->rotY, (-1000 + 66) & 0xFFF);
}

// The cast: spell 6 AND 3 = 0x000B, a charge of 3 frames.  While it
// charges (frames 2 to 4) the fighter closes an eighth of the gap to 20
// units above the quarry, up or down (gravity 0 here to keep it alone).
TEST_F(Keeper, TheCastRisesTowardItsQuarry)
{
    struct Case {
        int quarryY, fighterY;
        int32_t after[4];   // y after frames 1 to 4
    } cases[] = {
        // Toward 220 units (901120): + 901120 >> 3, + 788480 >> 3, ...
        {200, 0, {0, 112640, 211200, 297440}},
        // Toward 20 units (81920) from 200: - 737280 >> 3, - 645120 >> 3, ...
        {0, 200, {819200, 727040, 646400, 575840}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.quarryY);
        SetUp();
        Face(32, 400, 0);
        member->y = c.quarryY * UNIT;
        enemy->y = c.fighterY * UNIT;
        enemy->gravity = 0;
        Enter(FIGHTER_CAST, 1);
        GameRandomState = Next(6);
        for (int frame = 0; frame < 4; frame++) {
            Run(FighterEnemyV);
            EXPECT_EQ(enemy->y, c.after[frame]) << frame + 1;
        }
        EXPECT_EQ(enemy->itemEntry, 0x0B);
        EXPECT_EQ(enemy->busy, 2);
        Run(FighterEnemyV);
        EXPECT_EQ(enemy->y, c.after[3]) << "released: no more rising";
    }
}
