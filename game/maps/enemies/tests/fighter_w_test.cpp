// The floating fighter (family W) frame by frame: its two blows and the
// status the second may bring, the bob while it moves and the half
// gravity otherwise, its spell list, and the summon: one at a time, held
// by its own child and by another enemy summoning, and the gravity word
// it hands the child.  Each worked out by hand.
#include "fighter_trace_fixture.h"
#include "console/geometry.h"
#include "objects/pool_types.h"

namespace {

const int32_t U = 4096;

class FloatingFighter : public FighterBlows {
protected:
    // A wait that runs for a long time in the animation given.
    void Hold(int animation)
    {
        enemy->aiState = 0, enemy->aiTimer = 200, enemy->busy = 1, enemy->state = 0;
        PlayAnimation(enemy, (int16_t)animation, 0, true);
    }
    const ObjectRecord *Child()
    {
        for (const ObjectRecord &r : Pool1Records) {
            if ((r.flags & OBJ_ACTIVE) && r.parent == enemy) return &r;
        }
        return nullptr;
    }
};

// A pool-1 stand-in that ends itself on its 20th call.
int standInCalls;
void EndsAfter20(ObjectRecord *r)
{
    if (++standInCalls == 20) r->flags &= ~OBJ_ACTIVE;
}

}  // namespace

// Animation 3, 24 frames long, a member 40 units ahead: the first blow
// (frame 13) leaves hit timer 3, the second (frame 19, the member cleared
// by hand) hit timer 16; after the blow's own three draws (its damage)
// one more: under 33 the status of kind 7.  A second blow that misses
// draws nothing.
TEST_F(FloatingFighter, TwoBlowsAndTheStatusAfterALandedSecond)
{
    for (int roll : {32, 33}) {
        SCOPED_TRACE(roll);
        SetUp();
        UseFrames(24);
        Face(32, 40, 0);
        Enter(11, 3, true);
        Run(FighterEnemyW, 13);
        EXPECT_EQ(enemy->frame, 13);
        EXPECT_EQ(member->hitTimer, 3);
        EXPECT_TRUE(member->flags & OBJ_HIT);
        EXPECT_EQ(Damage(), 1u);
        member->hitTimer = 0, member->flags &= ~OBJ_HIT;
        Run(FighterEnemyW, 5);
        EXPECT_EQ(Damage(), 1u);
        GameRandomState = Back(Back(Back(Next(roll))));
        Run(FighterEnemyW);   // frame 19
        EXPECT_EQ(member->hitTimer, 16);
        EXPECT_EQ(Damage(), 2u);
        EXPECT_EQ(Lines("sound", STRIKE).size(), 2u);
        EXPECT_EQ(Lines("status", "status 7 m0 by e1").size(), roll < 33 ? 1u : 0u);
    }
    // The member out of reach at the second blow: no draw.
    SetUp();
    UseFrames(24);
    Face(32, 40, 0);
    Enter(11, 3, true);
    Run(FighterEnemyW, 18);
    member->z = 500 * U;
    size_t before = Draws();
    Run(FighterEnemyW);
    EXPECT_EQ(Draws(), before);
    EXPECT_EQ(Damage(), 1u);
}

// Moving (animation 1) from its floor, phase 0: y closes an eighth of the
// way to 80 units over floor2Height (10 units), the phase steps by
// rand() % 30 + 70 and it is not marked airborne; vertical speed damps
// without gravity.  Standing (animation 0) 80 units up it falls at half
// gravity: 0x3000 / 512 - 0x3000 / 2 = -6120, and is marked airborne.
TEST_F(FloatingFighter, ItBobsWhileMovingAndSinksOtherwise)
{
    Face(32, 400, 0);
    Hold(1);
    enemy->work20 = 0;
    enemy->floorHeight = enemy->floor2Height = 0;
    GameRandomState = Next(45);
    Run(FighterEnemyW);
    EXPECT_EQ(enemy->y, 10 * U);
    EXPECT_EQ(enemy->work20, 45 % 30 + 70);
    EXPECT_FALSE(enemy->flags & OBJ_AIRBORNE);
    EXPECT_EQ(enemy->vy, 0);

    SetUp();
    Face(32, 400, 0);
    Hold(0);
    enemy->y = 80 * U;
    enemy->floorHeight = enemy->floor2Height = 0;
    Run(FighterEnemyW);
    EXPECT_EQ(enemy->vy, -6120);
    EXPECT_EQ(enemy->y, 80 * U - 6120);
    EXPECT_TRUE(enemy->flags & OBJ_AIRBORNE);
    EXPECT_EQ(Draws(), 0u) << "no bob standing";
}

// Every variant word casts from the one list by rand() % 15; the charge
// time comes from the spell's record.
TEST_F(FloatingFighter, AnyVariantCastsFromTheFifteen)
{
    struct Case {
        int variant, draw, code;
    } cases[] = {{0, 4, 0x0102}, {1, 14, 0x0208}, {7, 19, 0x0102}, {0, 0, 0x0014}, {1, 5, 0x0103}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.draw);
        SetUp();
        Face(32, 400, 0);
        enemy->work22 = (int16_t)c.variant;
        Enter(10, 0, false);
        GameRandomState = Next(c.draw);
        Run(FighterEnemyW);
        EXPECT_EQ(Spawns("type 189"), 1u);
        EXPECT_EQ(enemy->itemTable << 8 | enemy->itemEntry, c.code);
        EXPECT_EQ(enemy->state, CHARGE);
        EXPECT_EQ(enemy->animation, 5);
    }
}

// The summon of map set 15, whose pool-1 type 219 is the empty routine:
// at frame 9 of animation 3 the child takes the quarry; 600 frames later
// it is still there, and the fighter's next cast and summon end in their
// first frame (no glow, no spawn, the animation left) until the pools are
// cleared.
TEST_F(FloatingFighter, AnEmptyChildHoldsItsCastsAndSummons)
{
    UseMapSet(15);
    Face(32, 300, 0);
    Enter(12, 0, false);
    Run(FighterEnemyW, 9);
    EXPECT_EQ(Spawns(""), 0u);
    GameRandomState = Next(3);
    Run(FighterEnemyW);   // frame 9
    ASSERT_EQ(Spawns("type 219"), 1u);
    ASSERT_NE(Child(), nullptr);
    EXPECT_EQ(Child()->stoodOn, member);
    for (int i = 0; i < 600; i++) UpdatePool1();
    ASSERT_NE(Child(), nullptr) << "it never ends by itself";
    for (int state : {10, 12}) {
        Enter(state, 0, false);
        GameRandomState = Next(25);   // middle band: an approach
        Run(FighterEnemyW);
        EXPECT_NE(enemy->aiState, state);
        EXPECT_EQ(enemy->animation, 0);
    }
    EXPECT_EQ(Spawns(""), 1u);
    ResetPools();
    Enter(10, 0, false);
    Run(FighterEnemyW);
    EXPECT_EQ(Spawns("type 189"), 1u);
}

// Map set 16 with a stand-in 219 that ends on its 20th call: while it
// runs no summon starts; after it has gone the next one does.  Another
// active enemy in AI state 12 (here a Q in its combo) holds the summon;
// one freed in that state does not.
TEST_F(FloatingFighter, OneSummonAtATime)
{
    UseMapSet(16);
    KitSetLiveRoutine(1, 219, EndsAfter20);
    standInCalls = 0;
    Face(32, 300, 0);
    Enter(12, 0, false);
    Run(FighterEnemyW, 10);
    ASSERT_EQ(Spawns("type 219"), 1u);
    for (int frame = 1; frame < 20; frame++) {
        UpdatePool1();
        Enter(12, 0, false);
        GameRandomState = Next(25);
        Run(FighterEnemyW);
        EXPECT_EQ(enemy->busy, 0) << frame;
    }
    UpdatePool1();   // its 20th call ends it
    EXPECT_EQ(Child(), nullptr);
    Enter(12, 0, false);
    Run(FighterEnemyW);
    EXPECT_EQ(enemy->busy, 1);
    EXPECT_EQ(enemy->animation, 3);

    SetUp();
    Face(32, 300, 0);
    ObjectRecord *other = KitPlaceEnemy(2, 0, 100, 500, 0, 0);
    other->aiState = 12;
    Enter(12, 0, false);
    GameRandomState = Next(25);
    Run(FighterEnemyW);
    EXPECT_EQ(enemy->busy, 0) << "held";
    other->flags &= ~OBJ_ACTIVE;
    Enter(12, 0, false);
    Run(FighterEnemyW);
    EXPECT_EQ(enemy->busy, 1) << "a freed record does not count";
}

// The child's gravity word: variant 0 draws 2 (rand() % 10 under 5) or 0;
// another variant passes the fighter's own without a draw.  The fighter's
// own comes back after the call.
TEST_F(FloatingFighter, TheChildsGravityWord)
{
    struct Case {
        int variant, draw, gravity;
        size_t draws;
    } cases[] = {{0, 3, 2, 1}, {0, 7, 0, 1}, {3, 3, 0x3000, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.variant * 100 + c.draw);
        SetUp();
        UseMapSet(16);
        Face(32, 300, 0);
        enemy->work22 = (int16_t)c.variant;
        Enter(12, 0, false);
        Run(FighterEnemyW, 9);
        GameRandomState = Next(c.draw);
        size_t before = Draws();
        Run(FighterEnemyW);
        ASSERT_NE(Child(), nullptr);
        EXPECT_EQ(Child()->gravity, c.gravity);
        EXPECT_EQ(Draws() - before, c.draws);
        EXPECT_EQ(enemy->gravity, 0x3000);
    }
}
