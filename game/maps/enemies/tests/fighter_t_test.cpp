// The hovering fighter of family T frame by frame: its set-up and the two
// heights it floats over, the releases of variant 0 on the move, the rise
// and dive, the swarm, and coming down over no floor.  Each worked out by
// hand.
#include "fighter_trace_fixture.h"
#include "console/geometry.h"

namespace {

const int32_t U = 4096;

class HoveringT : public FighterTrace {
protected:
    void SetUp() override
    {
        FighterTrace::SetUp();
        enemy->floorHeight = enemy->floor2Height = 0;
    }
    // A hold that runs for a long time: no choice in the frames a test runs.
    void Hold() { enemy->aiState = 0, enemy->aiTimer = 200, enemy->busy = 1, enemy->state = 0; }
    void Enter(int state)
    {
        enemy->aiState = (uint8_t)state, enemy->aiTimer = 1, enemy->busy = 0;
    }
    // One step of the bob from y toward base + height at phase `phase`.
    static int32_t Bobbed(int32_t y, int32_t base, int height, int phase)
    {
        return y + ((base + rsin(phase) * 60 + height * U - y) >> 3);
    }
    // The pool-3 records this fighter released, by the value they were told.
    size_t Released(int16_t value)
    {
        size_t n = 0;
        for (const ObjectRecord &r : Pool3Records) {
            if ((r.flags & OBJ_ACTIVE) && r.parent == enemy && r.type == 224 && r.work20 == value) n++;
        }
        return n;
    }
};

}  // namespace

// The first frame chooses the quarry (two draws that keep it), then the
// bob draws its step: 1584 % 50 + 50 = 84.  Variant 11 becomes 1 and
// floats 140 units over floor2Height (50 units here); variant 1 becomes a
// high flyer 180 units over the height it was placed at.
TEST_F(HoveringT, SetUpDecidesTheHeightItFloatsOver)
{
    struct Case {
        int variant, variantAfter;
        bool high;
        int32_t base;
        int height;
    } cases[] = {{11, 1, false, 50 * U, 140}, {1, 1, true, 300 * U, 180}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.variant);
        SetUp();
        Face(32, 400, 0);
        member->floorHeight = 999 * U;   // never the quarry's floor
        enemy->workByte = 0;
        enemy->work22 = (int16_t)c.variant;
        enemy->y = 300 * U;
        enemy->floor2Height = 50 * U;
        Hold();
        GameRandomState = Next(1);
        Run(FighterEnemyT);
        EXPECT_EQ(enemy->work22, c.variantAfter);
        EXPECT_EQ((enemy->flags & HIGH_FLYER) != 0, c.high);
        EXPECT_EQ(enemy->work72, 300 * U);
        EXPECT_EQ(enemy->work20, 84);
        EXPECT_EQ(enemy->y, Bobbed(300 * U, c.base, c.height, 84));
    }
}

// A high flyer's base follows the quarry's floorHeight whenever the quarry
// stands in that floor's unit; a low flyer's never moves.
TEST_F(HoveringT, AHighFlyerFollowsItsQuarrysFloor)
{
    struct Case {
        const char *what;
        bool high;
        int32_t quarryY, baseAfter;
    } cases[] = {
        {"on its floor", true, 50 * U + 100, 50 * U},
        {"in the air", true, 51 * U, 300 * U},
        {"a low flyer", false, 50 * U, 300 * U},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Face(32, 400, 0);
        member->y = c.quarryY, member->floorHeight = 50 * U, member->floor2Height = 999 * U;
        enemy->flags |= c.high ? HIGH_FLYER : 0;
        enemy->work72 = 300 * U;
        Hold();
        Run(FighterEnemyT);
        EXPECT_EQ(enemy->work72, c.baseAfter);
    }
}

// Approaching (from its first frame) and side-stepping (from its second),
// every frame draws rand() % 40 before the bob; a 1 makes variant 0
// release the pool-3 type 224, told 1 through the bob phase, which comes
// back for the bob.  Other variants draw but release nothing.
TEST_F(HoveringT, VariantZeroReleasesOnTheMove)
{
    struct Case {
        const char *what;
        int state, busy, variant, roll;
        size_t released, draws;
    } cases[] = {
        {"approach, 41 % 40 = 1", 2, 0, 0, 41, 1, 2},
        {"approach, 40 % 40 = 0", 2, 0, 0, 40, 0, 2},
        {"approach, variant 1", 2, 0, 1, 41, 0, 2},
        {"strafe's first frame: the bob alone", 3, 0, 0, 41, 0, 1},
        {"strafe, 41 % 40 = 1", 3, 1, 0, 41, 1, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Face(32, 400, 0);
        enemy->work22 = (int16_t)c.variant;
        enemy->aiState = (uint8_t)c.state, enemy->aiTimer = 30, enemy->busy = (int16_t)c.busy, enemy->state = 0;
        enemy->work20 = 7;
        GameRandomState = Next(c.roll);
        Run(FighterEnemyT);
        EXPECT_EQ(Spawns("type 224"), c.released);
        EXPECT_EQ(Released(1), c.released);
        EXPECT_EQ(Draws(), c.draws);
        EXPECT_GT(enemy->work20, 7) << "the phase came back and stepped";
    }
}

// The rise from 140 units over the floor, 3 units a frame and no bob:
// entered on frame 1, over 200 units (203) on frame 22, when the dive
// starts (animation 3 from frame 6, the attack flag).  Variant 1 dives
// (1 + 2) × 10 = 30 frames at 0x14000, then glides: 71680, 62720, 54880,
// 48020, 42018, and 36766 (under 0xA000 in its upper bits) ends it.
TEST_F(HoveringT, RiseDiveAndGlide)
{
    Face(32, 400, 0);
    enemy->work22 = 1;
    enemy->y = 140 * U;
    member->y = 200 * U;   // within reach all along
    Enter(12);
    Run(FighterEnemyT, 21);
    EXPECT_EQ(enemy->busy, 1);
    EXPECT_EQ(enemy->y, 200 * U);
    EXPECT_EQ(Draws(), 0u) << "no bob while rising";
    Run(FighterEnemyT);
    EXPECT_EQ(enemy->busy, 2);
    EXPECT_EQ(enemy->animation, 3);
    EXPECT_EQ(enemy->frame, 6);
    EXPECT_TRUE(enemy->flags & OBJ_ACTING);
    EXPECT_EQ(enemy->work92, 0);
    for (int frame = 1; frame <= 30; frame++) {
        Run(FighterEnemyT);
        ASSERT_EQ(enemy->work92, 0x14000) << frame;
    }
    EXPECT_EQ(enemy->busy, 3);
    EXPECT_FALSE(enemy->flags & OBJ_ACTING);
    FighterChoiceRounds = 0;
    for (int32_t speed : {71680, 62720, 54880, 48020, 42018}) {
        Run(FighterEnemyT);
        ASSERT_EQ(enemy->work92, speed);
    }
    EXPECT_EQ(FighterChoiceRounds, 0);
    GameRandomState = Next(55);   // the bob's step, then a choice
    Run(FighterEnemyT);
    EXPECT_EQ(FighterChoiceRounds, 1) << "36766: a new choice";
}

// The swarm, animation 4 twelve frames long: the map's sound 61 at pitch
// 0x300 and volume 0x3000 on its first frame, a release told 0 on frames
// 1, 3 ... 11 and on the held 11 when it ends, and one told 2 then; the
// fighter then stands 15 frames.  It is given up at once (no sound) when
// another enemy swarms or the quarry is over 800 units away.
TEST_F(HoveringT, TheSwarm)
{
    SetSound(61, 33);
    Face(32, 400, 0);
    Enter(13);
    Run(FighterEnemyT);
    EXPECT_EQ(enemy->animation, 4);
    EXPECT_EQ(Lines("sound", "e1 sample 33 pitch 768 volume 12288").size(), 1u);
    Run(FighterEnemyT, 11);
    EXPECT_EQ(enemy->frame, 11);
    EXPECT_EQ(Released(0), 6u);
    EXPECT_EQ(enemy->busy, 1);
    Run(FighterEnemyT);
    EXPECT_EQ(Released(0), 7u);
    EXPECT_EQ(Released(2), 1u);
    EXPECT_EQ(enemy->busy, 2);
    EXPECT_EQ(enemy->aiTimer, 15);
    Run(FighterEnemyT);
    EXPECT_EQ(enemy->aiTimer, 14);

    struct Case {
        const char *what;
        bool otherSwarming;
        int distance;
    } cases[] = {{"another swarms", true, 400}, {"the quarry at 801", false, 801}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        SetSound(61, 33);
        Face(32, c.distance, 0);
        if (c.otherSwarming) KitPlaceEnemy(2, 0, 100, 500, 0, 0)->aiState = 13;
        Enter(13);
        FighterChoiceRounds = 0;
        Run(FighterEnemyT);
        EXPECT_EQ(Lines("sound").size(), 0u);
        EXPECT_EQ(FighterChoiceRounds, 1);
    }
}

// Coming down (AI state 10) a high flyer over no floor or bit 0x2000
// keeps the height it had and chooses again; over a floor it sinks a
// thirty-second of the way.
TEST_F(HoveringT, ComingDownOverNoFloorHoldsItsHeight)
{
    for (uint32_t collision : {0x2000u, 0x20000000u, 0u}) {
        SCOPED_TRACE(collision);
        SetUp();
        Face(32, 400, 0);
        enemy->flags |= HIGH_FLYER;
        enemy->y = 100 * U;
        enemy->aiState = 10, enemy->busy = 1, enemy->aiTimer = 30;
        enemy->collision = collision;
        FighterChoiceRounds = 0;
        Run(FighterEnemyT);
        EXPECT_EQ(enemy->y, collision ? 100 * U : 100 * U - (100 * U >> 5));
        EXPECT_EQ(FighterChoiceRounds, collision ? 1 : 0);
    }
}

// The close attack and the cast draw the fighter toward its quarry's
// height before the bob (here phase 7 % 50 + 50 = 57, 140 units over
// floor 0): the attack a quarter of the way to 40 units over it, the
// charge of the cast an eighth to 20 units over, its release an eighth to
// 40.  More than 180 units under its quarry the attack gives up.
TEST_F(HoveringT, StrikeAndCastFollowTheQuarrysHeight)
{
    struct Case {
        const char *what;
        int state, busy;
        int32_t quarryY, pulledTo;
        bool acting;
    } cases[] = {
        {"attack", 11, 0, 100 * U, (140 * U) >> 2, true},
        {"attack, 181 units under", 11, 0, 181 * U, 0, false},
        {"cast, its first frame", 14, 0, 80 * U, (100 * U) >> 3, false},
        {"cast released", 14, 2, 80 * U, (120 * U) >> 3, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Face(32, 400, 0);
        member->y = c.quarryY;
        Enter(c.state);
        enemy->busy = (int16_t)c.busy;
        PlayAnimation(enemy, c.state == 11 ? 3 : 0, 0, false);
        if (c.state == 11) enemy->flags |= OBJ_ACTING;
        GameRandomState = Next(7);
        Run(FighterEnemyT);
        EXPECT_EQ((enemy->flags & OBJ_ACTING) != 0, c.acting);
        EXPECT_EQ(enemy->y, Bobbed(c.pulledTo, 0, 140, 57));
        if (c.state == 14 && c.busy == 0) {
            EXPECT_EQ(enemy->itemTable << 8 | enemy->itemEntry, 0x0015);
        }
    }
}

// Coming down from 20 units over floor 0: a thirty-second of the gap a
// frame, doubled while under 3 units, so after its first frame it takes
// 11 frames to come within 10 units (40274); then it rests in animation 5,
// marked finished, counting down.  With its quarry over 180 units away a
// draw of rand() % 20 = 0 stirs it to swarm (and, no longer resting, it
// bobs in the same frame: a second draw); nearer, no draw is made.
TEST_F(HoveringT, ComingDownAndResting)
{
    Face(32, 400, 0);
    enemy->y = 20 * U;
    enemy->aiState = 10, enemy->busy = 0, enemy->aiTimer = 30;
    Run(FighterEnemyT);
    EXPECT_EQ(enemy->busy, 1);
    Run(FighterEnemyT, 10);
    EXPECT_EQ(enemy->busy, 1);
    Run(FighterEnemyT);
    EXPECT_EQ(enemy->busy, 2);
    EXPECT_EQ(enemy->y, 40274);
    EXPECT_EQ(enemy->animation, 5);
    EXPECT_EQ(Draws(), 0u) << "no bob while coming down";
    struct Case {
        int distance, draw, aiState;
        size_t draws;
    } cases[] = {{400, 20, 13, 2}, {400, 21, 10, 1}, {180, 20, 10, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.distance * 100 + c.draw);
        Face(32, c.distance, 0);
        enemy->y = 40274;
        enemy->aiState = 10, enemy->busy = 2, enemy->aiTimer = 30;
        GameRandomState = Next(c.draw);
        size_t before = Draws();
        Run(FighterEnemyT);
        EXPECT_EQ(enemy->aiState, c.aiState);
        EXPECT_EQ(enemy->aiTimer, c.aiState == 13 ? 1 : 29);
        EXPECT_TRUE(enemy->flags & OBJ_ANIMATION_DONE);
        EXPECT_EQ(Draws() - before, c.draws);
    }
}
