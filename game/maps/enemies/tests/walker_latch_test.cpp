// The latching walkers frame by frame: C's bite latches, squeezes every 30
// frames, is shaken off by the quarry's pad and lets go of a quarry that
// dies, hides or is busy, and on a wall; D's grab.
#include "mover_fixture.h"
#include "base/menu_buttons.h"

namespace {

const char *const SQUEEZE_SOUND = "sound m0 sample 3 pitch 768 volume 6144";

class WalkerLatch : public WithMover {
protected:
    // C in its bite at frame 8, member 0 100 units ahead, P 0; the next
    // draw 41 makes the grip (41 & 7 | 8) + 0 = 9.  One frame latches.
    void Latch()
    {
        Face(0, 100, 0);
        Settle();
        InBlow(0, 3, 8);
        GameRandomState = Next(41);
        Run(WalkerEnemyC);
    }
    size_t Damages() { return Lines("damage").size(); }
};

}  // namespace

TEST_F(WalkerLatch, CLatchesOnItsBiteAndIsShakenOffByNinePresses)
{
    Latch();
    std::vector<std::string> draws = Lines("draw");
    ASSERT_FALSE(draws.empty());
    EXPECT_EQ(draws[0].find("0 draw 41"), 0u) << draws[0] << ": the grip first";
    EXPECT_EQ(enemy->frame, 9);
    EXPECT_TRUE(enemy->spriteFrame & 1);
    EXPECT_EQ(enemy->state, 9);
    EXPECT_EQ(enemy->work68, 0);
    EXPECT_EQ(enemy->work76, -100 << 12) << "its offset from the member";
    EXPECT_EQ(enemy->parent, member);
    EXPECT_EQ(member->hitTimer, 16);
    EXPECT_TRUE(member->flags & OBJ_HIT);
    EXPECT_EQ(Damages(), 1u);
    EXPECT_EQ(Sounds(SQUEEZE_SOUND), 1u);
    EXPECT_EQ(enemy->work20, 30);
    EXPECT_TRUE(enemy->flags & OBJ_ACTING);

    // Up newly pressed on frames 1, 3 ... 17 after: the grip falls 8 ... 0.
    member->x += 7 << 12;   // the member moves; the enemy is carried with it
    for (int frame = 1; frame <= 17; frame++) {
        SCOPED_TRACE(frame);
        PadEvents[0].pressed = frame % 2 ? MENU_UP : 0;
        size_t before = Draws();
        Run(WalkerEnemyC);
        if (frame < 17) {
            EXPECT_EQ(enemy->state, 9 - (frame + 1) / 2);
            EXPECT_TRUE(enemy->spriteFrame & 1);
            EXPECT_EQ(enemy->x, 7 << 12);
            EXPECT_EQ(enemy->z, 0);
            EXPECT_EQ(Draws(), before) << "no decision while latched";
        }
    }
    EXPECT_EQ(enemy->state, 0);
    EXPECT_FALSE(enemy->spriteFrame & 1);
    EXPECT_EQ(enemy->vz, -131072) << "pushed back from heading 0";
    EXPECT_EQ(enemy->vx, 0);
    EXPECT_GE(Draws(), 1u + draws.size()) << "a decision in the frame it let go";
    EXPECT_EQ(Damages(), 1u) << "no squeeze";
    EXPECT_EQ(Sounds(SQUEEZE_SOUND), 1u);
}

TEST_F(WalkerLatch, CSqueezesEveryThirtyFramesAndHoldsOnWithoutPresses)
{
    Latch();
    PadEvents[0].held = MENU_UP;   // held, never newly pressed
    for (int frame = 1; frame <= 60; frame++) {
        Run(WalkerEnemyC);
        SCOPED_TRACE(frame);
        EXPECT_EQ(Damages(), 1u + frame / 30);
        member->hitTimer = 0;
    }
    EXPECT_EQ(Sounds(SQUEEZE_SOUND), 3u);
    EXPECT_EQ(enemy->state, 9);
    EXPECT_TRUE(enemy->spriteFrame & 1);
    EXPECT_EQ(enemy->work20, 30);
}

TEST_F(WalkerLatch, AQuarryOutOfTheControlledPartyIsShakenByTheControlledPad)
{
    Latch();
    member->flags |= OBJ_NOT_CONTROLLED;
    ControlledMember = 2;
    MemberControls[2].padNumber = 5;
    PadEvents[0].pressed = MENU_UP;   // its own pad no longer counts
    Run(WalkerEnemyC);
    EXPECT_EQ(enemy->state, 9);
    PadEvents[5].pressed = MENU_LEFT;
    Run(WalkerEnemyC);
    EXPECT_EQ(enemy->state, 8);
    // No pad at all: record 8, never pressed.
    member->flags &= ~OBJ_NOT_CONTROLLED;
    MemberControls[0].padNumber = PAD_NONE;
    Run(WalkerEnemyC);
    EXPECT_EQ(enemy->state, 8);
    ControlledMember = 0;
}

TEST_F(WalkerLatch, CLetsGoOfAGoneOrBusyQuarryAndOnAWall)
{
    struct Case {
        const char *name;
        uint32_t quarryFlags;
        int16_t busy;
        bool wall;
    } cases[] = {
        {"dead", OBJ_KNOCKED_OUT, 0, false},
        {"pinned", OBJ_PINNED, 0, false},
        {"protected", OBJ_PROTECTED, 0, false},
        {"busy", 0, 1, false},
        {"on a wall", 0, 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Latch();
        ASSERT_TRUE(enemy->spriteFrame & 1);
        member->flags |= c.quarryFlags;
        member->busy = c.busy;
        if (c.wall) {
            member->x = enemy->x = (WALL_X + 100) << 12;
            member->z = (WALL_Z + 200) << 12;
            enemy->z = (WALL_Z + 100) << 12;
            Settle();
        }
        enemy->work92 = 4096;
        Run(WalkerEnemyC);
        EXPECT_FALSE(enemy->spriteFrame & 1);
        EXPECT_FALSE(enemy->flags & OBJ_ACTING);
        EXPECT_EQ(enemy->aiState, 1);
        EXPECT_EQ(enemy->aiTimer, 1);
        EXPECT_EQ(enemy->work92, 0);
    }
}

TEST_F(WalkerLatch, CLatchesOnABlockedBiteAndLetsGoOfTheMemberItKills)
{
    // A guarding member blocks the bite: the enemy latches all the same.
    Face(0, 100, 0);
    Settle();
    member->flags |= OBJ_GUARD;
    member->rotY = 2048;   // facing the enemy
    InBlow(0, 3, 8);
    GameRandomState = Next(41);
    Run(WalkerEnemyC);
    EXPECT_TRUE(enemy->spriteFrame & 1);
    EXPECT_EQ(Damages(), 1u);

    // A squeeze that kills lets go at once.
    SetUp();
    Latch();
    MemberCombatRecord(0)->hp = 1;
    EnemyKindOf(enemy)->derived[0] = 500;
    member->hitTimer = 0;
    enemy->work20 = 1;
    Run(WalkerEnemyC);
    EXPECT_TRUE(member->flags & OBJ_KNOCKED_OUT);
    EXPECT_FALSE(enemy->spriteFrame & 1);
}

TEST_F(WalkerLatch, DGrabsFromTheAirAndLetsGoWhenItLands)
{
    // D in its leap, 40 units up, the member 30 units ahead: grabbed at
    // 60 units on the line from the member to the enemy.
    Face(0, 30, 0);
    Settle();
    InBlow(0, 3, 2);
    enemy->flags |= OBJ_AIRBORNE | OBJ_ANIMATION_LOOPS;
    enemy->y = 40 << 12;
    GameRandomState = Next(3);   // grip 3 | 8 = 11
    Run(WalkerEnemyD);
    EXPECT_TRUE(enemy->spriteFrame & 1);
    EXPECT_EQ(enemy->state, 11);
    EXPECT_EQ(enemy->work68, 0);
    EXPECT_EQ(enemy->work72, 40 << 12);
    EXPECT_EQ(enemy->work76, -60 << 12);
    EXPECT_EQ(enemy->z, (30 - 60) << 12);
    EXPECT_EQ(Damages(), 1u);
    // Shaken off it also rises.
    enemy->state = 1;
    PadEvents[0].pressed = MENU_DOWN;
    Run(WalkerEnemyD);
    EXPECT_FALSE(enemy->spriteFrame & 1);
    EXPECT_EQ(enemy->vy, 40960);
    EXPECT_EQ(enemy->vz, -131072);
    // Landing ends the leap.
    PadEvents[0].pressed = 0;
    enemy->flags |= OBJ_ACTING;
    enemy->y = 0, enemy->vy = 0, enemy->vx = enemy->vz = 0;
    enemy->aiTimer = 5;
    Run(WalkerEnemyD);
    EXPECT_FALSE(enemy->flags & (OBJ_ACTING | OBJ_AIRBORNE));
}
