// The runners, families U and X, frame by frame: U's lunge and its hit at
// frame 10 alone, X's charge striking on any frame, X's special and its
// reach, the leaping attack, and the walls.  Each worked out by hand.
#include "fighter_trace_fixture.h"

namespace {

const int32_t UNIT = 4096;

class Runners : public FighterBlows {
protected:
    // AI state 11 as the choice leaves it: standing, animation 3 at frame 0.
    void ChosenAttack(bool acting)
    {
        Enter(FIGHTER_ATTACK, 3, acting);
        enemy->work92 = 0;
    }
};

}  // namespace

// P 32: the lunge waits for frame 10 (the 11th frame after the choice),
// strikes at full power there and rushes at 0x1E000 (30 units) until the
// animation ends in the 13th frame.
TEST_F(Runners, ULungeHitsAtFrame10Only)
{
    Face(32, 60, 0);
    ChosenAttack(true);
    Run(FighterEnemyU, 10);
    EXPECT_EQ(enemy->frame, 9);
    EXPECT_EQ(enemy->z, 0);
    EXPECT_EQ(Damage(), 0u);
    Run(FighterEnemyU);
    EXPECT_EQ(Damage(), 1u);
    EXPECT_EQ(Lines("sound"), Sounds{STRIKE});
    EXPECT_EQ(member->hitTimer, 16);
    EXPECT_EQ(EnemyCombatRecords[1].derived[0], AttackFrom(kind, 100)) << "full power";
    EXPECT_EQ(enemy->work92, 0x1E000);
    Run(FighterEnemyU);
    EXPECT_EQ(enemy->aiState, FIGHTER_ATTACK);
    EXPECT_TRUE(enemy->flags & OBJ_ACTING);
    Run(FighterEnemyU);
    EXPECT_EQ(enemy->z, 3 * 0x1E000);
    EXPECT_NE(enemy->aiState, FIGHTER_ATTACK);
    EXPECT_EQ(Damage(), 1u);

    // P 60 starts at frame 10 and rushes at once; the blow is tested
    // after the next step, at frame 10 only when that is the last frame.
    struct Case {
        int frames;
        size_t hits;
    } cases[] = {{12, 0}, {11, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.frames);
        SetUp();
        UseFrames(c.frames);
        Face(60, 90, 0);
        ChosenAttack(true);
        Run(FighterEnemyU);
        EXPECT_EQ(enemy->frame, 10);
        EXPECT_EQ(enemy->work92, 0x1E000);
        Run(FighterEnemyU);
        EXPECT_EQ(Damage(), c.hits);
        Run(FighterEnemyU, 2);
        EXPECT_EQ(Damage(), c.hits);
    }

    // A guarding class-0 member facing it, 110 ahead: searched at 110, 80
    // and 50 units (frames 10, 11, and 11 again as the animation ends),
    // it blocks each search (and takes the fighter for its target); no
    // damage.
    SetUp();
    Face(32, 110, 0);
    member->rotY = 2048;
    member->flags |= OBJ_GUARD;
    ChosenAttack(true);
    Run(FighterEnemyU, 10);
    EXPECT_NE(member->link, enemy);
    for (int frame = 11; frame <= 13; frame++) {
        SCOPED_TRACE(frame);
        member->link = &NullObjectRecord;
        Run(FighterEnemyU);
        EXPECT_EQ(member->link, enemy);
    }
    EXPECT_EQ(Damage(), 0u);
    EXPECT_EQ(Lines("sound"), Sounds{});
}

// P 32: a wind-up in animation 0 until past its frame 6 (the 8th frame),
// then a rush in animation 3 with the attack flag, to the end of the
// animation in the 20th: 13 frames of 30 units.  P 60: animation 5 and
// the rush in the 1st frame, the end in the 13th.
TEST_F(Runners, XChargeStrikesOnEveryFrame)
{
    struct Case {
        int pressure, rushFrame, rushAnimation, endFrame;
    } cases[] = {{32, 8, 3, 20}, {60, 1, 5, 13}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pressure);
        SetUp();
        Face(c.pressure, 1000, 0);
        ChosenAttack(false);
        for (int frame = 1; frame < c.rushFrame; frame++) {
            Run(FighterEnemyX);
            EXPECT_EQ(enemy->animation, 0);
            EXPECT_FALSE(enemy->flags & OBJ_ACTING);
        }
        Run(FighterEnemyX);
        EXPECT_EQ(enemy->animation, c.rushAnimation);
        EXPECT_EQ(enemy->work92, 0x1E000);
        EXPECT_TRUE(enemy->flags & OBJ_ACTING);
        Run(FighterEnemyX, c.endFrame - c.rushFrame - 1);
        EXPECT_EQ(enemy->aiState, FIGHTER_ATTACK);
        GameRandomState = Next(45);   // far: a turn
        Run(FighterEnemyX);
        EXPECT_EQ(enemy->aiState, FIGHTER_TURN);
        EXPECT_FALSE(enemy->flags & OBJ_ACTING);
        EXPECT_EQ(enemy->z, 390 * UNIT);
    }

    // The first search comes in the frame after the rush starts: 120
    // ahead is 90 away then.
    SetUp();
    Face(32, 120, 0);
    ChosenAttack(false);
    Run(FighterEnemyX, 8);
    EXPECT_EQ(Damage(), 0u);
    Run(FighterEnemyX);
    EXPECT_EQ(Damage(), 1u);
    EXPECT_EQ(Lines("sound"), Sounds{STRIKE});
    EXPECT_EQ(EnemyCombatRecords[1].derived[0], AttackFrom(kind, 100));

    // P 60, 140 ahead: struck at 110, passed over at 80 while its hit
    // timer runs, struck again at 50 once it has run out.
    SetUp();
    Face(60, 140, 0);
    ChosenAttack(false);
    Run(FighterEnemyX);
    EXPECT_EQ(Damage(), 0u);
    Run(FighterEnemyX);
    EXPECT_EQ(Damage(), 1u);
    EXPECT_EQ(member->hitTimer, 16);
    Run(FighterEnemyX);
    EXPECT_EQ(Damage(), 1u);
    member->hitTimer = 0, member->flags &= ~OBJ_HIT;
    Run(FighterEnemyX);
    EXPECT_EQ(Damage(), 2u);
}

// Animation 4 (12 frames) to its end in the 13th frame, then type 220
// under 2500 units with the gravity word 0 for the spawn; the pose holds
// while the timer of 10 counts from that frame: the choice in the 22nd.
TEST_F(Runners, XSpecialReachesUnder2500)
{
    for (int distance : {2499, 2500}) {
        SCOPED_TRACE(distance);
        SetUp();
        UseMapSet(20);
        Face(32, distance, 0);
        enemy->aiState = 12, enemy->aiTimer = 10, enemy->busy = 0;
        Run(FighterEnemyX, 12);
        EXPECT_EQ(enemy->busy, 1);
        EXPECT_EQ(enemy->animation, 4);
        EXPECT_EQ(enemy->aiTimer, 10);
        Run(FighterEnemyX);
        EXPECT_EQ(enemy->busy, 2);
        EXPECT_EQ(enemy->aiTimer, 9);
        EXPECT_EQ(Spawns("type 220"), distance < 2500 ? 1u : 0u);
        EXPECT_EQ(enemy->gravity, 0x3000) << "put back";
        for (const ObjectRecord &r : Pool1Records) {
            if ((r.flags & OBJ_ACTIVE) && r.parent == enemy) {
                EXPECT_EQ(r.gravity, 0);
            }
        }
        Run(FighterEnemyX, 8);
        EXPECT_EQ(enemy->aiState, 12);
        EXPECT_EQ(enemy->aiTimer, 1);
        Run(FighterEnemyX);
        EXPECT_NE(enemy->aiState, 12);
    }
    // Stopped by a status, it leaves the special for a one-frame wait.
    SetUp();
    Face(32, 300, 0);
    enemy->aiState = 12, enemy->aiTimer = 10, enemy->busy = 1;
    enemy->flags |= OBJ_HELD;
    Run(FighterEnemyX);
    EXPECT_EQ(enemy->aiState, FIGHTER_WAIT);
    EXPECT_EQ(enemy->aiTimer, 1);
}

// The leap: U crouches in animation 3, X in animation 0 and leaps in
// animation 3, both at frame 10, with 0x14000 of lift and the attack flag
// set; landing clears the flag and ends it.
TEST_F(Runners, TheLeapingAttack)
{
    struct Case {
        void (*routine)(ObjectRecord *);
        int crouch;
    } cases[] = {{FighterEnemyU, 3}, {FighterEnemyX, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.crouch);
        SetUp();
        Face(32, 1000, 0);
        enemy->aiState = FIGHTER_JUMP, enemy->aiTimer = 1, enemy->busy = 0;
        enemy->state = 1024;   // the leap's heading: +x
        Run(c.routine, 11);    // frame 10 in the 11th frame
        GameRandomState = Next(45);   // the choice after landing: a turn
        EXPECT_EQ(enemy->busy, 2);
        EXPECT_EQ(enemy->animation, 3);
        EXPECT_EQ(enemy->frame, c.crouch == 3 ? 10 : 0);
        EXPECT_EQ(enemy->flags & (OBJ_AIRBORNE | OBJ_ACTING), OBJ_AIRBORNE | OBJ_ACTING);
        // 8 × 32 + 0x14000 along +x, damped once by the motion; the lift
        // less one frame of gravity.
        int32_t push = 8 * 32 + 0x14000;
        EXPECT_EQ(enemy->vx, push - (push >> 8) - (push >> 3));
        EXPECT_EQ(enemy->vy, 0x14000 + 48 - (0x14000 >> 8) - 0x3000);
        int frames = 0;
        while (enemy->aiState == FIGHTER_JUMP && frames < 60) {
            Run(c.routine);
            frames++;
        }
        EXPECT_FALSE(enemy->flags & (OBJ_AIRBORNE | OBJ_ACTING));
        EXPECT_EQ(enemy->y, 0);
    }
}

// A grounded wall while backing off: U of kind 11 keeps its timer, U of
// another kind and X draw a new one (7 % 40 + 20); each is put back and
// turns.  A wall in the air ends the attack.
TEST_F(Runners, WallsWhileBackingOff)
{
    struct Case {
        const char *what;
        void (*routine)(ObjectRecord *);
        uint32_t kindByte;
        int timerAfter;
        size_t draws;
    } cases[] = {
        {"U of kind 11 keeps it", FighterEnemyU, 11, 26, 1},
        {"U of kind 0 draws anew", FighterEnemyU, 0, 27, 2},
        {"X draws anew", FighterEnemyX, 0, 27, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Face(32, 300, 0);
        enemy->kind = c.kindByte;
        enemy->aiState = FIGHTER_BACK_OFF, enemy->aiTimer = 27, enemy->busy = 1, enemy->state = 0;
        enemy->work92 = 5 * UNIT;
        enemy->x = UNIT;
        enemy->collision = 0x2;
        GameRandomState = Next(7);
        size_t draws = Draws();
        Run(c.routine);
        EXPECT_EQ(enemy->aiState, FIGHTER_BACK_OFF);
        EXPECT_EQ(enemy->aiTimer, c.timerAfter);
        EXPECT_EQ(enemy->x, UNIT);
        EXPECT_EQ(enemy->z, 0);
        EXPECT_EQ(enemy->rotY, 32 + 64);
        EXPECT_EQ(Draws() - draws, c.draws);
    }
    for (void (*routine)(ObjectRecord *) : {FighterEnemyU, FighterEnemyX}) {
        SetUp();
        Face(32, 300, 0);
        enemy->y = 40 * UNIT;
        enemy->flags |= OBJ_AIRBORNE | OBJ_ACTING;
        enemy->aiState = FIGHTER_JUMP, enemy->aiTimer = 9, enemy->busy = 2;
        enemy->collision = 0x2;
        Run(routine);
        EXPECT_EQ(enemy->aiState, FIGHTER_WAIT);
        EXPECT_EQ(enemy->aiTimer, 40);
        EXPECT_FALSE(enemy->flags & OBJ_ACTING);
    }
}
