// The guarding fighters K and L and the plain fighter O frame by frame:
// K's combo and charge, the guard both raise against a swing, L's quarry
// and wave by variant word, O's late blow and wave.  Each worked out by hand.
#include "fighter_trace_fixture.h"

namespace {

typedef void (*Routine)(ObjectRecord *);

class Guarding : public FighterTrace {
protected:
    EnemyKindRecord *kind = nullptr;
    void SetUp() override
    {
        FighterTrace::SetUp();
        kind = EnemyKindOf(enemy);
        kind->derived[0] = 100;
    }
    void Enter(int state, int animation, bool acting)
    {
        enemy->aiState = (uint8_t)state, enemy->aiTimer = 1, enemy->busy = 0;
        PlayAnimation(enemy, (int16_t)animation, 0, false);
        if (acting) enemy->flags |= OBJ_ACTING;
    }
    void AnimationFrames(int frames) { *(uint16_t *)(motion + 0x16) = (uint16_t)frames; }
};

}  // namespace

// Swing one (frame 8 of animation 3) leaves the member open; swing two runs
// animation 5 from frame 5, sends the touch blast at its frame 6 and
// strikes the same member at frame 10: both at a quarter of the power.
TEST_F(Guarding, KComboStrikesTwiceAtAQuarterAndSendsATouchBlast)
{
    Face(32, 60, 0);
    Enter(12, 0, false);
    Run(FighterEnemyK, 8);   // animation 3 from frame 0, then frames 1 to 7
    EXPECT_EQ(enemy->animation, 3);
    EXPECT_EQ(enemy->frame, 7);
    EXPECT_EQ(Lines("damage").size(), 0u);
    Run(FighterEnemyK);      // frame 8
    EXPECT_EQ(Lines("damage").size(), 1u);
    EXPECT_EQ(Lines("sound"), Sounds{STRIKE});
    EXPECT_EQ(member->hitTimer, 0);
    EXPECT_FALSE(member->flags & OBJ_HIT);
    EXPECT_EQ(EnemyCombatRecords[1].derived[0], AttackFrom(kind, 25)) << "100 >> 2";
    EXPECT_EQ(kind->derived[0], 100) << "put back";
    Run(FighterEnemyK, 4);   // frames 9, 10, 11, the end of animation 3
    EXPECT_EQ(enemy->busy, 2);
    EXPECT_EQ(enemy->animation, 5);
    EXPECT_EQ(enemy->frame, 5);
    EXPECT_EQ(Spawns("type 186"), 0u);
    Run(FighterEnemyK);      // frame 6
    EXPECT_EQ(Spawns("type 186"), 1u);
    Run(FighterEnemyK, 4);   // frame 10: the second swing
    EXPECT_EQ(enemy->frame, 10);
    EXPECT_EQ(Lines("damage").size(), 2u);
    EXPECT_EQ(member->hitTimer, 16);
    EXPECT_TRUE(member->flags & OBJ_HIT);
    EXPECT_EQ(EnemyCombatRecords[1].derived[0], AttackFrom(kind, 25));
    EXPECT_EQ(Spawns("type 186"), 1u) << "once";
}

// Variant 2: (2 + 6) × 20480 from frame 4 of animation 4, a sixteenth
// lost each frame: 163840, 153600 ... 42255 over 22 moving frames
// (1987769 units of 1/4096), stopped at 39615.
TEST_F(Guarding, KChargeRunsDownFrom163840AndThrowsOnce)
{
    Face(32, 1000, 0);
    enemy->work22 = 2;
    Enter(13, 0, false);
    struct Step {
        int frames, busy, frame;
        int32_t speed, z;
    } steps[] = {
        {1, 1, 0, 0, 0}, {3, 1, 3, 0, 0}, {1, 2, 4, 163840, 163840}, {1, 2, 5, 153600, 317440},
        {20, 2, 11, 42255, 1987769},
    };
    for (const Step &s : steps) {
        Run(FighterEnemyK, s.frames);
        EXPECT_EQ(enemy->busy, s.busy);
        EXPECT_EQ(enemy->frame, s.frame);
        EXPECT_EQ(enemy->work92, s.speed);
        EXPECT_EQ(enemy->z, s.z);
        EXPECT_EQ(enemy->aiState, 13);
    }
    Run(FighterEnemyK);   // 39615: stopped
    EXPECT_NE(enemy->aiState, 13);
    EXPECT_EQ(enemy->z, 1987769);
    EXPECT_FALSE(enemy->flags & OBJ_ACTING);

    // A member 120 units ahead is met on the call after the charge starts.
    SetUp();
    Face(32, 120, 0);
    enemy->work22 = 2;
    Enter(13, 0, false);
    Run(FighterEnemyK, 5);
    EXPECT_EQ(Lines("damage").size(), 0u);
    Run(FighterEnemyK);
    EXPECT_EQ(Lines("damage").size(), 1u);
    EXPECT_EQ(Spawns("type 57"), 1u);
    EXPECT_EQ(member->flags & (OBJ_HIT | OBJ_AIRBORNE), OBJ_HIT | OBJ_AIRBORNE);
    EXPECT_EQ(member->vx, 0);
    EXPECT_EQ(member->vy, 0x18000);
    EXPECT_EQ(member->vz, 4096 * (163840 >> 13));
    EXPECT_EQ(EnemyCombatRecords[1].derived[0], AttackFrom(kind, 25));
    // Another member in its path later is not struck.
    member->hitTimer = 0, member->flags &= ~OBJ_HIT;
    member->z = enemy->z + (60 << 12);
    Run(FighterEnemyK, 3);
    EXPECT_EQ(Lines("damage").size(), 1u);

    // Variant 0: an approach to 80 instead, its timer drawn at once.
    SetUp();
    Face(32, 1000, 0);
    Enter(13, 0, false);
    GameRandomState = Next(55);
    size_t draws = Draws();
    Run(FighterEnemyK);
    EXPECT_EQ(enemy->aiState, 2);
    EXPECT_EQ(enemy->state, 80);
    EXPECT_EQ(enemy->busy, 0);
    EXPECT_EQ(enemy->aiTimer, 5 + 16 + 20);
    EXPECT_EQ(Draws() - draws, 1u);
}

// P 0: C 64, the wide cone ±768, closer than 200.  On a frame without a
// choice the forward step (M × speed >> 12) stands in for the roll.
TEST_F(Guarding, KAndLGuardAgainstASwingFromTheFront)
{
    enum { K, L };
    struct Case {
        const char *what;
        int family, aiState, animation, bearing, distance;
        uint32_t state;
        int32_t speed;
        int timer;   // 1: the choice runs this frame
        bool airborne, guards;
        int guardTimer;
    } cases[] = {
        {"K choice r 55, bearing 700 (572 after the turn)", K, 2, 1, 700, 150, Next(55), 0, 1, false, true, 30742 % 5 + 5},
        {"L choice r 55, bearing 700 (640 after the turn)", L, 2, 1, 700, 150, Next(55), 0, 1, false, true, 30742 % 5 + 5},
        {"K standing, no choice", K, 2, 1, 0, 150, Next(3), 0, 9, false, true, 3 % 5 + 5},
        {"K approaching at 20480", K, 2, 1, 0, 150, Next(3), 20480, 9, false, false, 0},
        {"L approaching at 20480", L, 2, 1, 0, 150, Next(3), 20480, 9, false, false, 0},
        {"K side-stepping: its speed is 0", K, 3, 1, 0, 150, Next(3), 20480, 9, false, true, 3 % 5 + 5},
        {"K airborne", K, 2, 1, 0, 150, Next(3), 0, 9, true, false, 0},
        {"K at 199", K, 0, 0, 0, 199, Next(3), 0, 9, false, true, 3 % 5 + 5},
        {"K at 200", K, 0, 0, 0, 200, Next(3), 0, 9, false, false, 0},
        {"K in its special attack (state 10)", K, 10, 5, 0, 150, Next(3), 0, 9, false, false, 0},
        {"L in state 10 with animation 3", L, 10, 3, 0, 150, Next(3), 0, 9, false, true, 3 % 5 + 5},
        {"L holding in animation 5", L, 0, 5, 0, 150, Next(3), 0, 9, false, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Routine routine = c.family == K ? FighterEnemyK : FighterEnemyL;
        Face(0, c.distance, c.bearing);
        member->flags |= OBJ_ACTING;   // swinging
        enemy->aiState = (uint8_t)c.aiState, enemy->busy = 1, enemy->state = 80;
        PlayAnimation(enemy, (int16_t)c.animation, 0, true);
        enemy->aiTimer = (uint8_t)c.timer;
        enemy->work92 = c.speed;
        if (c.airborne) {
            enemy->flags |= OBJ_AIRBORNE;
            enemy->y = enemy->floorHeight + (100 << 12);
        }
        GameRandomState = c.state;
        Run(routine);
        EXPECT_EQ(enemy->aiState == 5, c.guards);
        if (!c.guards) continue;
        EXPECT_EQ(enemy->animation, c.family == K ? 6 : 5);
        EXPECT_EQ(enemy->frame, c.family == K ? 7 : 6);
        EXPECT_EQ(enemy->busy, 1);
        EXPECT_EQ(enemy->work92, 0);
        EXPECT_EQ(enemy->aiTimer, c.guardTimer);
        EXPECT_FALSE(enemy->flags & OBJ_ANIMATION_LOOPS);
        Run(routine);
        EXPECT_EQ((enemy->flags & OBJ_GUARDING) != 0, true) << "flag 0x10 in state 5";
    }
}

// Variant 0 keeps its quarry (mode 0) and throws the short wave; 1 takes
// the member the HP ratio names (mode 2) and throws the ground wave; 2
// chooses as 1 and throws nothing.  Next(0) draws 0, 38, 7719: row 0, on
// to the choice (8 >= 5), the mode kept (9 > 5).
TEST_F(Guarding, LQuarryAndWaveByVariantWord)
{
    struct Case {
        int variant, quarry;
        const char *spawned;   // or null
    } cases[] = {{0, 0, "type 75"}, {1, 1, "type 54"}, {2, 1, nullptr}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.variant);
        SetUp();
        Face(32, 150, 0);
        // Member 0 hurt (ratio 40960), member 1 sound (4096 < 10000).
        KitPlaceMember(1, 0, 100, 10, 100, 0, 150, 0);
        MemberCombatRecord(0)->hp = 10, MemberCombatRecord(0)->maxHp = 100;
        enemy->work22 = (int16_t)c.variant;
        enemy->workByte = 0;
        Enter(10, 0, false);
        GameRandomState = Next(0);
        Run(FighterEnemyL);
        EXPECT_EQ(enemy->parent, &PartyRecords[c.quarry]);
        EXPECT_EQ(enemy->animation, 3);
        Run(FighterEnemyL, 6);
        EXPECT_EQ(enemy->frame, 6);
        EXPECT_EQ(Lines("spawn").size(), 0u);
        Run(FighterEnemyL);   // frame 7
        EXPECT_EQ(Lines("spawn").size(), c.spawned ? 1u : 0u);
        if (c.spawned) {
            EXPECT_EQ(Spawns(c.spawned), 1u);
        }
    }
}

// O's blow lands only at frame 15 of animation 3, its wave at frame 17
// of animation 4: both beyond the fixture's 12 frames, so 20 here.
TEST_F(Guarding, OStrikesAndThrowsLate)
{
    AnimationFrames(20);
    Face(32, 60, 0);
    Enter(11, 3, true);
    Run(FighterEnemyO, 14);
    EXPECT_EQ(enemy->frame, 14);
    EXPECT_EQ(Lines("damage").size(), 0u);
    Run(FighterEnemyO);
    EXPECT_EQ(Lines("damage").size(), 1u);
    EXPECT_EQ(Lines("sound"), Sounds{STRIKE});

    SetUp();
    AnimationFrames(20);
    Face(32, 300, 0);
    Enter(10, 0, false);
    Run(FighterEnemyO, 17);   // animation 4 from frame 0, then frames 1 to 16
    EXPECT_EQ(enemy->animation, 4);
    EXPECT_EQ(Spawns("type 54"), 0u);
    Run(FighterEnemyO);
    EXPECT_EQ(enemy->frame, 17);
    EXPECT_EQ(Spawns("type 54"), 1u);
}
