// The hovering striker and charger of area 8 frame by frame: the base
// height that follows the quarry's floor, the bob, the close attack, the
// rising charge and its one throw, and the charger's near choice.  Each
// worked out by hand.
#include "fighter_trace_fixture.h"
#include "console/geometry.h"

namespace {

const int32_t U = 4096;
typedef void (*Routine)(ObjectRecord *);

class HoverStrikers : public FighterBlows {
protected:
    // A wait that runs for a long time: no choice in the frames a test runs.
    void Hold()
    {
        enemy->aiState = 0, enemy->aiTimer = 200, enemy->busy = 1, enemy->state = 0;
    }
    // The fighter at its base height 0, a high flyer, its quarry never on
    // the quarry's floor.
    void AtBase()
    {
        member->floor2Height = 999 * U;
        enemy->flags |= HIGH_FLYER;
        enemy->y = enemy->work72 = 0;
    }
    // A wait's last frame, the quarry placed, the choice's roll after the
    // bob's draw.
    void ChooseAt(int distance, int bearing, int roll)
    {
        SetUp();
        Face(32, distance, bearing);
        AtBase();
        enemy->aiState = 0, enemy->aiTimer = 1, enemy->busy = 1, enemy->state = 0;
        GameRandomState = Back(Next(roll));
    }
};

}  // namespace

// The base height (work72) takes the quarry's second floor whenever the
// quarry stands in that floor's unit: standing, jumping, landed again.
// First frame: the base is where the striker was placed, whatever its
// variant word.
TEST_F(HoverStrikers, TheBaseFollowsTheQuarryOnlyWhileItStands)
{
    Face(32, 400, 0);
    member->floor2Height = 999 * U;
    enemy->workByte = 0;
    enemy->work22 = 12;
    enemy->y = 300 * U;
    Hold();
    Run(HoveringStrikerEnemy);
    EXPECT_EQ(enemy->work72, 300 * U);
    EXPECT_EQ(enemy->work22, 12);
    EXPECT_TRUE(enemy->flags & HIGH_FLYER);

    struct Step {
        const char *what;
        int32_t quarryY, quarryFloor, base;
    } steps[] = {
        {"standing", 50 * U + 2048, 50 * U, 50 * U},
        {"jumping", 90 * U, 50 * U, 50 * U},
        {"over a higher floor in the air", 90 * U, 70 * U, 50 * U},
        {"landed on it", 70 * U, 70 * U, 70 * U},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        member->y = s.quarryY, member->floor2Height = s.quarryFloor;
        Run(HoveringStrikerEnemy);
        EXPECT_EQ(enemy->work72, s.base);
    }
}

// The bob: phase 3896 + (0 % 100) + 200 wraps to 0, and y at the base
// closes an eighth of the way to 140 units over it: 71680.  The charger
// bobs the same way.
TEST_F(HoverStrikers, TheBobStepsByTwoHundredAndMoreAndRisesAnEighth)
{
    for (Routine routine : {HoveringStrikerEnemy, HoveringChargerEnemy}) {
        SetUp();
        Face(32, 400, 0);
        AtBase();
        enemy->work20 = 3896;
        Hold();
        GameRandomState = Next(0);
        size_t before = Draws();
        Run(routine);
        EXPECT_EQ(enemy->work20, 0);
        EXPECT_EQ(enemy->y, 71680);
        EXPECT_EQ(Draws() - before, 1u);
    }
}

// The close attack: the striker's animation 6 strikes on its odd frames
// (hit timer 10, a quarter of the power) and the member's hit timer keeps
// the next odd frame off; the charger closes on the quarry's height + 20
// units a quarter a frame and never strikes.
TEST_F(HoverStrikers, TheCloseAttackStrikesOnOddFramesOrOnlyFollows)
{
    Face(32, 2000, 0);
    AtBase();
    enemy->aiState = 11, enemy->aiTimer = 1, enemy->busy = 0;
    PlayAnimation(enemy, 1, 0, false);
    enemy->flags |= OBJ_ACTING;
    GameRandomState = Next(5);   // the timer: 5 % 10 + 10 = 15, counted down at once
    Run(HoveringStrikerEnemy);
    EXPECT_EQ(enemy->animation, 6);
    EXPECT_EQ(enemy->aiTimer, 14);
    EXPECT_EQ(enemy->y, (20 * U) >> 2);
    member->z = 100 * U;
    Run(HoveringStrikerEnemy);   // frame 1 of animation 6
    ASSERT_EQ(Damage(), 1u);
    EXPECT_EQ(member->hitTimer, 10);
    EXPECT_TRUE(member->flags & OBJ_HIT);
    EXPECT_EQ(EnemyCombatRecords[1].derived[0], AttackFrom(kind, 25));
    EXPECT_EQ(Lines("sound", "sample 3 pitch 768 volume 6144").size(), 1u);
    Run(HoveringStrikerEnemy, 2);   // frame 2 (even), frame 3 (the member's hit timer runs)
    EXPECT_EQ(Damage(), 1u);
    member->hitTimer = 0, member->flags &= ~OBJ_HIT;
    Run(HoveringStrikerEnemy);   // frame 4: even
    EXPECT_EQ(Damage(), 1u);
    Run(HoveringStrikerEnemy);   // frame 5
    EXPECT_EQ(Damage(), 2u);
    EXPECT_EQ(enemy->aiTimer, 9);

    SetUp();
    Face(32, 60, 0);
    AtBase();
    member->y = 40 * U;
    enemy->aiState = 11, enemy->aiTimer = 1, enemy->busy = 0;
    PlayAnimation(enemy, 3, 0, false);
    enemy->flags |= OBJ_ACTING;
    int32_t y = 0;
    for (int frame = 0; frame < 6; frame++) {
        Run(HoveringChargerEnemy);
        y += (60 * U - y) >> 2;
        EXPECT_EQ(enemy->y, y);
        member->hitTimer = 0, member->flags &= ~OBJ_HIT;
    }
    EXPECT_EQ(enemy->animation, 3);
    EXPECT_EQ(Damage(), 0u);
}

// The striker's rising charge: 0x6000 a frame up to 195 units over its
// floor, 33 frames at 102400 that strike once (hit timer 30, half the
// power, the burst 57, the member thrown at 102400 >> 11 = 50 along the
// heading and up at 0x18000), then an eighth less a frame: 89600, 78400,
// 68600, 60025, 52522, 45957, 40213, whose unit part 36864 < 36865 ends
// it.  The charger's climbs to 175 units and ends at 60025 (57344 < 57345).
TEST_F(HoverStrikers, TheRisingChargeClimbsChargesOnceAndGlidesOut)
{
    struct Case {
        const char *what;
        Routine routine;
        int climbFrames, chargeFrames, glideFrames, chargeAnimation;
    } cases[] = {
        // 195 units = 798720 = 32.5 × 0x6000: at the 33rd rise.
        {"striker", HoveringStrikerEnemy, 33, 33, 7, 5},
        // 175 units = 716800 = 29.2 × 0x6000: at the 30th.
        {"charger", HoveringChargerEnemy, 30, 20, 4, 6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Face(32, 2000, 0);
        MemberCombatRecord(0)->maxHp = MemberCombatRecord(0)->hp = 9000;
        AtBase();
        enemy->aiState = 12, enemy->aiTimer = 1, enemy->busy = 0;
        Run(c.routine);
        EXPECT_EQ(enemy->busy, 1);
        EXPECT_EQ(enemy->work92, 0);
        Run(c.routine, c.climbFrames - 1);
        EXPECT_EQ(enemy->busy, 1);
        EXPECT_EQ(enemy->y, (c.climbFrames - 1) * 0x6000);
        Run(c.routine);
        EXPECT_EQ(enemy->busy, 2);
        EXPECT_EQ(enemy->animation, c.chargeAnimation);
        EXPECT_TRUE(enemy->flags & OBJ_ACTING);
        // The member waits in the charge's way, 300 units ahead: met at
        // full speed.
        member->z = enemy->z + 300 * U, member->x = enemy->x, member->y = enemy->y;
        for (int frame = 1; frame <= c.chargeFrames; frame++) {
            Run(c.routine);
            EXPECT_EQ(enemy->work92, 102400);
            member->hitTimer = 0, member->flags &= ~OBJ_HIT;
        }
        EXPECT_EQ(enemy->busy, 3);
        EXPECT_EQ(Damage(), 1u);
        EXPECT_EQ(EnemyCombatRecords[1].derived[0], AttackFrom(kind, 50));
        EXPECT_EQ(Spawns("type 57"), 1u);
        EXPECT_TRUE(member->flags & OBJ_AIRBORNE);
        EXPECT_EQ(member->vx, 0);
        EXPECT_EQ(member->vz, 4096 * 50);
        EXPECT_EQ(member->vy, 0x18000);
        const int32_t glide[] = {89600, 78400, 68600, 60025, 52522, 45957, 40213};
        for (int frame = 0; frame < c.glideFrames; frame++) {
            Run(c.routine);
            EXPECT_EQ(enemy->work92, glide[frame]);
            EXPECT_EQ(enemy->busy, frame < c.glideFrames - 1 ? 3 : 0) << "the last one ends it: a choice";
        }
    }
}

// The throw of a charge's hit, worked alone: straight ahead at 50 × sine
// and cosine of the heading.
TEST_F(HoverStrikers, TheChargeThrowsAlongTheHeading)
{
    Face(32, 100, 0);
    MemberCombatRecord(0)->maxHp = MemberCombatRecord(0)->hp = 9000;
    AtBase();
    enemy->flags |= OBJ_ACTING;
    enemy->aiState = 12, enemy->aiTimer = 1, enemy->busy = 2, enemy->state = 0;
    enemy->work92 = 102400;
    Run(HoveringStrikerEnemy);
    ASSERT_EQ(Damage(), 1u);
    EXPECT_EQ(member->hitTimer, 30);
    EXPECT_EQ(member->vx, 0);
    EXPECT_EQ(member->vz, 4096 * 50);
    EXPECT_FALSE(enemy->flags & OBJ_ACTING) << "one hit a charge";
}

// The charger's near band (member 60 units ahead, P 32): a roll of 10 on
// line draws once more and, within 100 units, closes in; off line (bearing
// 1024) it strafes without that draw; 60 strafes (timer and heading drawn);
// 80 rises to charge.  Draws counted: roll, extra, timer, heading.
TEST_F(HoverStrikers, TheChargersNearChoice)
{
    struct Case {
        const char *what;
        int roll, bearing, distance;
        int state;
        size_t draws;
    } cases[] = {
        {"on line, close", 10, 0, 60, 11, 2},
        {"on line, 100 away", 10, 0, 100, 3, 4},
        {"off line", 10, 1024, 60, 3, 3},
        {"a hold", 40, 0, 60, 0, 3},
        {"a strafe", 60, 0, 60, 3, 3},
        {"the charge", 80, 0, 60, 12, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ChooseAt(c.distance, c.bearing, c.roll);
        size_t before = Draws();
        Run(HoveringChargerEnemy);
        EXPECT_EQ(enemy->aiState, c.state);
        EXPECT_EQ(Draws() - before, 1 + c.draws);
    }
}

// The striker's choice at P 32 by band and roll (the bob draws first):
// near, engaged (the cone passes and 60 < the reach draw + 100), a low
// roll closes in and 30-49 holds; not engaged (quarry behind) it strafes;
// 70 and more rises to charge when 100 - r < 26, else strafes.  Middle: a
// low roll charges in front and turns behind, 20-59 approaches to 80,
// 80 and more holds.  Far: approaches to 100, strafes, turns.
TEST_F(HoverStrikers, TheStrikersChoice)
{
    struct Case {
        const char *what;
        int roll, distance, bearing;
        int state, limit;
        size_t draws;   // after the bob's
    } cases[] = {
        {"near, engaged", 10, 60, 0, 11, -1, 2},
        {"near, engaged, a hold", 40, 60, 0, 0, -1, 3},
        {"near, behind", 10, 60, 2048, 3, -1, 3},
        {"near, the charge", 80, 60, 0, 12, -1, 1},
        {"near, no chance", 72, 60, 0, 3, -1, 3},
        {"middle, in front", 10, 300, 0, 12, -1, 1},
        {"middle, behind", 10, 300, 2048, 1, -1, 1},
        {"middle, approach", 30, 300, 0, 2, 80, 2},
        {"middle, a hold", 90, 300, 0, 0, -1, 2},
        {"far, approach", 30, 700, 0, 2, 100, 2},
        {"far, strafe", 70, 700, 0, 3, -1, 3},
        {"far, turn", 80, 700, 0, 1, -1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ChooseAt(c.distance, c.bearing, c.roll);
        size_t before = Draws();
        Run(HoveringStrikerEnemy);
        EXPECT_EQ(enemy->aiState, c.state);
        if (c.limit >= 0) {
            EXPECT_EQ(enemy->state, c.limit);
        }
        EXPECT_EQ(Draws() - before, 1 + c.draws);
    }
}

// The charger's effect (AI state 13): animation 8 standing, sinking to the
// quarry's height a quarter a frame without the bob, type 196 at frame 20,
// and a choice when the animation ends.
TEST_F(HoverStrikers, TheChargersEffect)
{
    UseFrames(24);
    Face(32, 300, 0);
    AtBase();
    member->y = 40 * U;
    enemy->work92 = 5 * U;
    enemy->aiState = 13, enemy->aiTimer = 1, enemy->busy = 0;
    size_t before = Draws();
    Run(HoveringChargerEnemy);
    EXPECT_EQ(enemy->animation, 8);
    EXPECT_EQ(enemy->work92, 0);
    EXPECT_EQ(enemy->y, 10 * U);
    Run(HoveringChargerEnemy, 19);
    EXPECT_EQ(Spawns("type 196"), 0u);
    Run(HoveringChargerEnemy);   // frame 20
    EXPECT_EQ(Spawns("type 196"), 1u);
    EXPECT_EQ(Draws(), before) << "no bob";
    Run(HoveringChargerEnemy, 3);   // frames 21 to 23
    EXPECT_EQ(enemy->aiState, 13);
    Run(HoveringChargerEnemy);   // the end
    EXPECT_GT(Draws(), before) << "a choice";
}
