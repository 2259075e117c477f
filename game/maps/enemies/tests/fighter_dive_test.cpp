// The diving fighter: a dive dropped on a hover phase of 0, no two strikes
// in a row, and the dive's rise and 33 frames of descent, by hand.
#include "mover_fixture.h"

namespace {

// Drives DiveFighterEnemy one call at a time from hand-set state: aiState picks the action, busy
// its stage, and positions are in 1/4096 units. Each case calls SetUp again, so nothing carries
// over from the one before.
class DiveFighter : public WithMover {
protected:
    void SetUp() override
    {
        WithMover::SetUp();
        // Equal hp and maxHp keep the member unhurt, whatever the base fixture set.
        MemberCombatRecord(0)->maxHp = MemberCombatRecord(0)->hp = 1000;
    }
};

}  // namespace

TEST_F(DiveFighter, ADiveStartedOnHoverPhaseZeroIsDroppedInItsFirstCall)
{
    for (int phase : {0, 200}) {
        SCOPED_TRACE(phase);
        SetUp();
        Face(0, 1000, 0);
        Settle();
        enemy->y = 180 << 12;
        // Busy 0 marks a dive not yet begun, so this call decides whether it starts.
        enemy->aiState = 10, enemy->aiTimer = 1, enemy->busy = 0;
        enemy->work22 = (int16_t)phase;
        size_t draws = Draws();
        Run(DiveFighterEnemy);
        // A dropped dive falls through to a new choice, which draws; a dive that starts draws
        // nothing.
        EXPECT_EQ(Draws() > draws, phase == 0) << "a choice in the same call";
        if (phase != 0) {
            EXPECT_EQ(enemy->busy, 1) << "rising";
            EXPECT_EQ(enemy->animation, 1);
            EXPECT_EQ(enemy->work22, 200) << "no hover while it rises";
        }
    }
}

TEST_F(DiveFighter, AStrikeChosenRightAfterAStrikeBecomesASideStep)
{
    // The near band (60 units), roll r, the front test's draw 0: 60 < 100.
    struct Case {
        uint8_t before;
        int roll;
        uint8_t after;
        // -1 marks the side step, where only the cleared acting flag is checked.
        int16_t animation;
    } cases[] = {{0, 20, 11, 2}, {0, 5, 11, 1}, {11, 20, 3, -1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.before) << " roll " << c.roll);
        SetUp();
        Face(0, 60, 0);
        Settle();
        enemy->y = 180 << 12;
        enemy->aiState = c.before, enemy->aiTimer = 0, enemy->busy = 1;
        enemy->animation = 0;
        enemy->work22 = 100;
        // Pairs of value and modulus: the first draw gives the roll out of 100, the second 0 out
        // of 129.
        GameRandomState = StateFor({{c.roll, 100}, {0, 129}});
        Run(DiveFighterEnemy);
        EXPECT_EQ(enemy->aiState, c.after);
        if (c.animation >= 0) {
            EXPECT_EQ(enemy->animation, c.animation);
            EXPECT_EQ(enemy->frame, 0);
            EXPECT_TRUE(enemy->flags & OBJ_ACTING);
            EXPECT_EQ(enemy->aiTimer, 1);
        } else {
            EXPECT_FALSE(enemy->flags & OBJ_ACTING);
        }
    }
}

TEST_F(DiveFighter, TheDiveRisesFiveUnitsAFrameThenDescendsThirtyThreeFrames)
{
    // From 190 units over the floor: 195, 200, then 205 exceeds 200.
    Face(0, 1000, 0);
    Settle();
    enemy->y = 190 << 12;
    // Busy 1 enters the dive already rising, past the phase test.
    enemy->aiState = 10, enemy->aiTimer = 1, enemy->busy = 1;
    enemy->work22 = 100;
    const int32_t heights[] = {195, 200};
    for (int32_t h : heights) {
        Run(DiveFighterEnemy);
        EXPECT_EQ(enemy->y, h << 12) << "no hover while it rises";
        EXPECT_EQ(enemy->busy, 1);
    }
    // The third rise, 190 + 3 × 5 = 205, passes the limit and switches to the descent.
    Run(DiveFighterEnemy);
    EXPECT_EQ(enemy->busy, 2);
    EXPECT_EQ(enemy->work20, 0);
    EXPECT_EQ(enemy->animation, 0);
    EXPECT_FALSE(enemy->flags & OBJ_ANIMATION_LOOPS);
    EXPECT_TRUE(enemy->flags & OBJ_ACTING);
    int descent = 0;
    // The cap of 60 ends the loop even if the acting flag never clears.
    while ((enemy->flags & OBJ_ACTING) && descent < 60) {
        Run(DiveFighterEnemy);
        descent++;
        // The 33rd call ends the dive, so the speed, 0x1E000 or 30 units, is checked only for the
        // 32 before it.
        if (descent < 33) {
            EXPECT_EQ(enemy->work92, 0x1E000);
        }
    }
    EXPECT_EQ(descent, 33);
    EXPECT_EQ(enemy->work20, 33);
}
