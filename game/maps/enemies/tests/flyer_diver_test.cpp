// The hovering diver of area 6 frame by frame: its height, the dive's dash
// and the status a landed dive may leave, the launch from the kind's point
// and the spell.  Each worked out by hand.
#include "mover_fixture.h"
#include "spell_rows.h"
#include "base/pools.h"
#include "console/geometry.h"

namespace {

const int32_t U = 4096;

class Diver : public WithMover {
protected:
    SpellRows spells;
    void SetUp() override
    {
        WithMover::SetUp();
        spells.Install();
        MemberCombatRecord(0)->maxHp = MemberCombatRecord(0)->hp = 9000;
    }
    void TearDown() override
    {
        spells.Remove();
        WithMover::TearDown();
    }
    // Member 0 `distance` units ahead on the floor, the diver `height` over it.
    void Hover(int distance, int height)
    {
        Face(32, distance, 0);
        Settle();
        enemy->y = height * U;
    }
    // The generator state whose draw after the first `skip` draws is v.
    static uint32_t After(size_t skip, int v)
    {
        uint32_t state = Next(v);
        while (skip--) state = Back(state);
        return state;
    }
};

}  // namespace

// Over its floor (0) it closes a sixteenth of the way to 130 units + 32 ×
// the bob's sine; the bob's phase grows by 256 + (rand AND 255).  In an
// attack it closes an eighth of the way to 40 units.
TEST_F(Diver, ItHoversOverTheFloorAndSinksToAttack)
{
    Hover(1000, 50);
    enemy->aiTimer = 50, enemy->work20 = 100;
    GameRandomState = Next(256 + 7);   // & 255 = 7
    Run(HoveringDiverEnemy);
    EXPECT_EQ(enemy->work20, 100 + 256 + 7);
    EXPECT_EQ(enemy->y, 50 * U + ((130 * U + rsin(363) * 32 - 50 * U) >> 4));

    SetUp();
    Hover(1000, 50);
    InBlow(1, 3, 0);
    enemy->state = 0, enemy->aiTimer = 5;   // a launch's wait
    Run(HoveringDiverEnemy);
    EXPECT_EQ(enemy->y, 50 * U + ((40 * U - 50 * U) >> 3));
}

// The dive: animation 3 turns it to the quarry until frame 10, then the
// push of 0x22000 along the heading (less the frame's drag: 139264 - 544 -
// 17408 = 121312) and forward speed 20480.
TEST_F(Diver, TheDiveDashesAtFrameTen)
{
    Hover(1000, 130);
    InBlow(0, 3, 8);
    enemy->state = 1;
    Run(HoveringDiverEnemy);
    EXPECT_EQ(enemy->state, 1);
    EXPECT_EQ(enemy->vz, 0);
    Run(HoveringDiverEnemy);
    EXPECT_EQ(enemy->state, 0);
    EXPECT_EQ(enemy->vz, 121312);
    EXPECT_EQ(enemy->work92, 20480);
}

// A landed dive: hit timer 16, the blow, then a roll: under 20 the row
// byte 7 and status 00 (effect 30), under 40 status 02 (effect 7), else
// nothing; the blow's sound comes last.
TEST_F(Diver, ALandedDiveMayLeaveAStatus)
{
    struct Case {
        int roll;
        const char *status;   // the trace's effect number, or none
    } cases[] = {{19, "status 30 m0 by e1"}, {20, "status 7 m0 by e1"}, {39, "status 7 m0 by e1"}, {40, nullptr}};
    // The draws a landed blow makes before the roll.
    Hover(80, 0);
    member->y = enemy->y;
    InBlow(0, 3, 5);
    enemy->state = 0, enemy->vz = 10 * U;
    size_t before = Draws();
    Run(HoveringDiverEnemy);
    ASSERT_EQ(Lines("damage").size(), 1u);
    size_t skip = 0;
    for (const std::string &line : KitTrace({"damage", "draw"})) {
        if (line.find(" damage ") != std::string::npos) break;
        skip++;
    }
    skip -= before;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.roll);
        SetUp();
        Hover(80, 0);
        member->y = enemy->y;
        InBlow(0, 3, 5);
        enemy->state = 0, enemy->vz = 10 * U;
        GameRandomState = After(skip, c.roll);
        Run(HoveringDiverEnemy);
        EXPECT_EQ(member->hitTimer, 16);
        std::vector<std::string> statuses = Lines("status", "m0 by e1");
        if (c.status) {
            ASSERT_EQ(statuses.size(), 1u);
            EXPECT_NE(statuses[0].find(c.status), std::string::npos) << statuses[0];
            EXPECT_EQ(enemy->itemTable, 7);
        } else {
            EXPECT_TRUE(statuses.empty());
        }
        std::vector<std::string> lines = KitTrace({"status", "sound"});
        ASSERT_FALSE(lines.empty());
        EXPECT_NE(lines.back().find("m0 sample 3 pitch 768 volume 6144"), std::string::npos) << "the sound last";
    }
}

// Attack 1: at the end of animation 3 list entry 11 spawns (255, -1)
// with a gravity word of 2 and the kind's point 0 as its speed, the
// diver's own put back; 10 frames later the attack is over.  Attack 2
// hands its quarry over in stoodOn with entry 15.  Both go through the
// checked spawn, so the two types are given routines.
TEST_F(Diver, TheLaunches)
{
    static void (*const still)(ObjectRecord *) = [](ObjectRecord *) {};
    Hover(1000, 130);
    SetEffectType(1, 11, 201);
    SetEffectType(1, 15, 202);
    KitSetLiveRoutine(1, 201, still);
    KitSetLiveRoutine(1, 202, still);
    Kind(0).points[0][0] = 10, Kind(0).points[0][1] = 20, Kind(0).points[0][2] = -30;
    InBlow(1, 3, 10);
    enemy->state = 1, enemy->gravity = 0x3000;
    Run(HoveringDiverEnemy, 2);   // frame 11, then the end
    ASSERT_EQ(Spawns("type 201 parent e1 row 255 column"), 1u);
    const ObjectRecord *shot = nullptr;
    for (const ObjectRecord &r : Pool1Records) {
        if ((r.flags & OBJ_ACTIVE) && r.type == 201) shot = &r;
    }
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->gravity, 2);
    EXPECT_EQ(shot->vx, 10 * U);
    EXPECT_EQ(shot->vy, 20 * U);
    EXPECT_EQ(shot->vz, -30 * U);
    EXPECT_EQ(enemy->gravity, 0x3000);
    EXPECT_EQ(enemy->vx, 0);
    EXPECT_EQ(enemy->aiTimer, 10);
    Run(HoveringDiverEnemy, 9);
    EXPECT_TRUE(enemy->flags & OBJ_ACTING);
    Run(HoveringDiverEnemy);
    EXPECT_FALSE(enemy->flags & OBJ_ACTING);

    SetUp();
    Hover(1000, 130);
    SetEffectType(1, 15, 202);
    KitSetLiveRoutine(1, 202, still);
    InBlow(2, 3, 11);
    enemy->state = 1;
    Run(HoveringDiverEnemy);
    EXPECT_EQ(Spawns("type 202 parent e1 row 255 column"), 1u);
    EXPECT_EQ(enemy->stoodOn, member);
}

// The decision far away (over 299 units) and facing: a roll under 30
// picks by r % 3 the spell (animation 5 with 0x1000804, parameter 3), the
// first or the second launch (animation 3, 0x2); close by, under 60, the
// dive.  The spell then runs: the glow, one of the four spells by
// rand AND 3, its cast time (3), the cast animation 6 to frame 29.
TEST_F(Diver, TheDecisionAndTheSpell)
{
    struct Case {
        int roll, distance;
        int state, animation;
        uint32_t flags;
    } cases[] = {
        {0, 1000, 1, 5, 0x1000804},   // the state is left as it was
        {1, 1000, 1, 3, OBJ_ACTING},
        {2, 1000, 2, 3, OBJ_ACTING},
        {59, 200, 0, 3, OBJ_ACTING},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.roll);
        SetUp();
        Hover(c.distance, 130);
        enemy->aiState = 1, enemy->aiTimer = 0;
        GameRandomState = StateFor({{0, 1}, {c.roll, 100}});   // the bob draws first
        Run(HoveringDiverEnemy);
        EXPECT_EQ(enemy->aiState, c.state);
        EXPECT_EQ(enemy->animation, c.animation);
        EXPECT_EQ(enemy->flags & c.flags, c.flags);
    }
    // The spell: 3 & 3 picks 519 (row 2, entry 7).
    SetUp();
    Hover(1000, 130);
    SetFrames(32);
    PlayAnimationOnce(enemy, 5);
    enemy->state = 3;
    enemy->flags |= OBJ_ANIMATION_LOOPS | MOVER_CASTING;
    GameRandomState = Next(3);
    Run(HoveringDiverEnemy);
    EXPECT_EQ(enemy->itemTable, 2);
    EXPECT_EQ(enemy->itemEntry, 7);
    EXPECT_EQ(enemy->aiTimer, 3);
    EXPECT_EQ(Spawns("type 189"), 1u);
    Run(HoveringDiverEnemy, 3);
    EXPECT_EQ(enemy->state, 1);
    Run(HoveringDiverEnemy, 30);   // the cast animation from frame 0 to 29
    EXPECT_EQ(Spawns("type 100"), 1u);
    EXPECT_EQ(enemy->state, 0);
}
