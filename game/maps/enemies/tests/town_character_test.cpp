// The town's people: who makes them talk, talking once per visit, two
// members at once, and a stroll refused at a wall.
#include "mover_fixture.h"

namespace {

// Talks searches the trace for the literal text "script 7", so this value and that string have to
// change together.
enum { SCRIPT = 7 };

// Positions carry 12 fraction bits, and angles run 4096 to a turn with 0 along +z and 1024 along
// +x.
class TownCharacterTest : public WithMover {
protected:
    // The character at the origin facing +z (standing only unless it
    // strolls); member 0 r units ahead, dy below it, turned so that the
    // character lies at `a` from its heading.
    void Place(int r, int dy, int a, bool strolls = false, int heading = 0)
    {
        enemy->x = enemy->y = enemy->z = 0;
        enemy->rotY = (int16_t)heading;
        enemy->work22 = SCRIPT;
        enemy->aiTimer = strolls ? 1 : 0;
        enemy->spriteFrame = 10;   // a long pause: no stroll starts
        member->x = 0, member->y = -dy << 12, member->z = r << 12;
        // The member stands on +z, so the character lies at bearing 2048 from it. With a = 512 the
        // heading is 1536, which leaves the character 512 round from it; the mask wraps a = 3584
        // to heading 2560, the same angle on the other side.
        member->rotY = (int16_t)((2048 - a) & 0xFFF);
    }
    // An empty `who` counts the scripts started by anyone.
    size_t Talks(const std::string &who = "") { return Lines("script", "script 7 by " + who).size(); }
};

}  // namespace

// The limits are inclusive and tested on both sides: 60 to 120 units, 100 units up or down, and
// 512 either way of the heading, 3584 being -512. A standing character must also have the member
// within its own 512, while a strolling one turns first.
TEST_F(TownCharacterTest, AMemberInTalkingPlaceMakesItTalk)
{
    struct Case {
        const char *name;
        int r, dy, a;
        uint32_t memberFlags;
        int16_t busy;
        bool strolls;
        int heading;   // of the character
        bool talks;
    } cases[] = {
        {"r 59", 59, 0, 0, 0, 0, false, 0, false},
        {"r 60", 60, 0, 0, 0, 0, false, 0, true},
        {"r 120", 120, 0, 0, 0, 0, false, 0, true},
        {"r 121", 121, 0, 0, 0, 0, false, 0, false},
        {"dy 100", 90, 100, 0, 0, 0, false, 0, true},
        {"dy -100", 90, -100, 0, 0, 0, false, 0, true},
        {"dy 101", 90, 101, 0, 0, 0, false, 0, false},
        {"dy -101", 90, -101, 0, 0, 0, false, 0, false},
        {"a 512", 90, 0, 512, 0, 0, false, 0, true},
        {"a 513", 90, 0, 513, 0, 0, false, 0, false},
        {"a 3584", 90, 0, 3584, 0, 0, false, 0, true},
        {"a 3583", 90, 0, 3583, 0, 0, false, 0, false},
        {"standing, turned away", 90, 0, 0, 0, 0, false, 1024, false},
        {"standing, facing at 512", 90, 0, 0, 0, 0, false, 3584, true},
        {"strolling, turned away: it turns", 90, 0, 0, 0, 0, true, 1024, true},
        {"a guarding member", 90, 0, 0, OBJ_GUARD, 0, false, 0, false},
        {"an airborne member", 90, 0, 0, OBJ_AIRBORNE, 0, false, 0, false},
        {"an acting member", 90, 0, 0, OBJ_ACTING, 0, false, 0, false},
        {"a busy member", 90, 0, 0, 0, 3, false, 0, false},
        {"a dead member", 90, 0, 0, OBJ_KNOCKED_OUT, 0, false, 0, false},
        {"a member out of the party", 90, 0, 0, OBJ_NOT_CONTROLLED, 0, false, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a new set-up, because contact bits and trace lines left by the case
        // before would upset the counts.
        SetUp();
        Place(c.r, c.dy, c.a, c.strolls, c.heading);
        member->flags |= c.memberFlags;
        member->busy = c.busy;
        Run(TownCharacter);
        EXPECT_EQ(Talks("m0"), c.talks ? 1u : 0u);
        // Bit n of contactBits stands for the member in slot n.
        EXPECT_EQ(enemy->contactBits & 1, c.talks ? 1 : 0);
        if (c.talks) EXPECT_EQ(enemy->parent, member);
        if (c.strolls) EXPECT_EQ(enemy->rotY & 0xFFF, 0) << "turned to the member";
    }
}

TEST_F(TownCharacterTest, ItTalksOncePerVisitAndToTheHigherSlotOfTwo)
{
    Place(90, 0, 0);
    Run(TownCharacter, 3);
    EXPECT_EQ(Talks(), 1u);
    // 200 units is beyond the 120 limit, so the contact bit clears; until it does, a member who
    // stays starts no second talk.
    member->z = 200 << 12;   // everyone leaves
    Run(TownCharacter);
    EXPECT_EQ(enemy->contactBits, 0);
    member->z = 90 << 12;
    Run(TownCharacter, 2);
    EXPECT_EQ(Talks(), 2u);

    // Two members step up in the same frame: slot 1 becomes the parent.
    SetUp();
    Place(90, 0, 0);
    // Slot 1 stands at (30, 95), about 100 units off, and heading 2248 points it back at the
    // character.
    ObjectRecord *second = KitPlaceMember(1, 0, 100, 10, 30, 0, 95, 2248);
    Run(TownCharacter);
    // Both members are marked as in contact, yet only one script starts.
    EXPECT_EQ(enemy->contactBits, 3);
    EXPECT_EQ(enemy->parent, second);
    EXPECT_EQ(Talks("m1"), 1u);
    EXPECT_EQ(Talks(), 1u);
}

TEST_F(TownCharacterTest, AStrollIntoAWallIsRefused)
{
    struct Case {
        const char *name;
        int x, z;
        bool refused;
    } cases[] = {{"open floor", -500, -500, false}, {"200 units short of the wall's middle", 1100, 900, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        member->z = 1000 << 12;
        enemy->x = c.x << 12, enemy->z = c.z << 12;
        OnFloor(enemy);
        enemy->aiTimer = 1;                 // strolls
        enemy->frame = 5;                   // mid-loop: no pause counted
        enemy->spriteFrame = 0;             // the pause is over
        // At five units a step, 40 steps probe 200 units ahead, just enough to reach the wall in
        // the second case.
        GameRandomState = StateFor({{0, 4096}, {0, 32}});   // heading 0 (+z), 40 steps
        Run(TownCharacter);
        EXPECT_EQ(enemy->animation, c.refused ? 0 : 1);
        EXPECT_EQ(enemy->frame, 0);
        // spriteFrame counts the pause while standing and the steps left while walking, so a
        // refusal leaves a pause of 1 and an accepted stroll its 40 steps.
        EXPECT_EQ(enemy->spriteFrame, c.refused ? 1 : 40);
        EXPECT_EQ(enemy->z, c.z << 12) << "the probe walked, not the character";
    }
}

TEST_F(TownCharacterTest, AStrollWalksFiveUnitsAFrameAndAnInertCharacterDoesNothing)
{
    enemy->aiTimer = 1;
    enemy->animation = 1;
    enemy->spriteFrame = 3;
    enemy->rotY = 1024;   // +x
    member->z = 1000 << 12;
    Run(TownCharacter, 2);
    EXPECT_EQ(enemy->x, 10 << 12);
    EXPECT_EQ(enemy->spriteFrame, 1);
    // With this flag set, both the position and the step count must stay frozen.
    enemy->flags |= 0x4000;
    Run(TownCharacter, 2);
    EXPECT_EQ(enemy->x, 10 << 12);
    EXPECT_EQ(enemy->spriteFrame, 1);
}
