// The charging walker (family E) and the hovering striker and caster of
// area 4 (family J) frame by frame: E's charge, its blow and throw, its
// status blow and its spell without a charge; J's reach for a cast and a
// strike, its height steps and its spell lists.  Each worked out by hand.
#include "fighter_trace_fixture.h"
#include "console/geometry.h"

namespace {

const int32_t U = 4096;

class ChargeCast : public FighterTrace {
protected:
    // A hold that runs for a long time: no choice in the frames a test runs.
    void Hold() { enemy->aiState = 0, enemy->aiTimer = 200, enemy->busy = 1, enemy->state = 0; }
};

}  // namespace

// P 0: the charge starts at (0 + 80) << 10 with timer 5 % 10 + 30 = 35,
// steering by 50 while the timer is above 20 (15 frames, the quarry
// behind); at timer 1 the speed starts to ebb by (-speed) >> 3 until it
// is under 0x5000.
TEST_F(ChargeCast, EsChargeRunsOnItsTimerThenEbbs)
{
    Face(0, 1000, 2048);
    enemy->aiState = 8, enemy->aiTimer = 1, enemy->busy = 0;
    GameRandomState = Next(5);
    Run(FighterEnemyE);
    EXPECT_EQ(enemy->work92, 81920);
    EXPECT_EQ(enemy->aiTimer, 34);
    EXPECT_EQ(enemy->animation, 1);
    EXPECT_TRUE(enemy->flags & OBJ_ANIMATION_LOOPS);
    EXPECT_EQ(enemy->rotY, 2048 - 50);
    Run(FighterEnemyE, 14);
    EXPECT_EQ(enemy->rotY, 2048 - 750) << "15 frames of steering";
    EXPECT_EQ(enemy->aiTimer, 20);
    Run(FighterEnemyE);
    EXPECT_EQ(enemy->rotY, 2048 - 750) << "no steering at 20";
    Run(FighterEnemyE, 18);   // the timer reaches 1
    EXPECT_EQ(enemy->aiTimer, 1);
    EXPECT_EQ(enemy->busy, 2);
    EXPECT_EQ(enemy->work92, 81920);
    const int32_t ebb[] = {71680, 62720, 54880, 48020, 42017, 36764, 32168, 28147, 24628, 21549};
    for (int32_t speed : ebb) {
        Run(FighterEnemyE);
        EXPECT_EQ(enemy->work92, speed);
        EXPECT_EQ(enemy->aiTimer, 1);
        EXPECT_EQ(enemy->aiState, 8);
    }
    GameRandomState = Next(45);   // far, r 45: a turn
    Run(FighterEnemyE);
    EXPECT_EQ(enemy->work92, 18855);
    EXPECT_EQ(enemy->aiState, FIGHTER_TURN);
    EXPECT_EQ(Lines("sound"), Sounds{}) << "a charge that meets nobody";
}

// Mid-charge at 81920 with the member 60 units ahead: struck at a quarter
// of the power, type 57 spawned, thrown along the heading at 81920 >> 11 =
// 40 units a frame and 0x18000 up; not again while its hit timer runs.
TEST_F(ChargeCast, EsChargeStrikesAndThrowsTheMember)
{
    Face(0, 60, 0);
    EnemyKindRecord *kind = EnemyKindOf(enemy);
    ASSERT_NE(kind, nullptr);
    kind->derived[0] = 100;
    enemy->aiState = 8, enemy->aiTimer = 30, enemy->busy = 1, enemy->work92 = 81920;
    Run(FighterEnemyE);
    EXPECT_EQ(Lines("damage").size(), 1u);
    EXPECT_EQ(Lines("sound"), Sounds{STRIKE});
    EXPECT_EQ(Spawns("type 57"), 1u);
    EXPECT_EQ(member->hitTimer, 16);
    EXPECT_EQ(member->flags & (OBJ_HIT | OBJ_AIRBORNE), OBJ_HIT | OBJ_AIRBORNE);
    EXPECT_EQ(member->vx, 0);
    EXPECT_EQ(member->vy, 0x18000);
    EXPECT_EQ(member->vz, 40 * U);
    EXPECT_EQ(kind->derived[0], 100) << "put back";
    int16_t used = EnemyCombatRecords[1].derived[0];
    EXPECT_EQ(used, AttackFrom(kind, 25)) << "100 / 4";
    EXPECT_NE(used, AttackFrom(kind, 100));
    member->z = enemy->z + 60 * U;
    Run(FighterEnemyE);
    EXPECT_EQ(Lines("damage").size(), 1u) << "its hit timer runs";
    member->hitTimer = 0, member->flags &= ~OBJ_HIT;
    member->z = enemy->z + 60 * U;
    Run(FighterEnemyE);
    EXPECT_EQ(Lines("damage").size(), 2u) << "struck again";
    EXPECT_EQ(Spawns("type 57"), 2u);

    // Facing +x (heading 1024) with the member 60 units along +x: thrown
    // along x.
    SetUp();
    Face(0, 60, 0);
    member->x = 60 * U, member->z = 0;
    enemy->rotY = 1024;
    enemy->aiState = 8, enemy->aiTimer = 30, enemy->busy = 1, enemy->work92 = 81920;
    Run(FighterEnemyE);
    EXPECT_EQ(Lines("damage").size(), 1u);
    EXPECT_EQ(member->vx, 40 * U);
    EXPECT_EQ(member->vz, 0);

    // A member the blow kills is neither thrown nor marked by type 57.
    SetUp();
    Face(0, 60, 0);
    EnemyKindOf(enemy)->derived[0] = 30000;
    MemberCombatRecord(0)->hp = 1;
    enemy->aiState = 8, enemy->aiTimer = 30, enemy->busy = 1, enemy->work92 = 81920;
    Run(FighterEnemyE);
    ASSERT_EQ(Lines("dead").size(), 1u);
    EXPECT_EQ(Spawns("type 57"), 0u);
    EXPECT_EQ(member->vy, 0);
    EXPECT_FALSE(member->flags & OBJ_AIRBORNE);
}

// The strike lands at its frame 10 in state 11; variant 1 then draws
// rand() % 15 and adds the status (effect 30) on a 1; variant 0 draws
// nothing for it.
TEST_F(ChargeCast, EsStrikeAddsAStatusOnceInFifteenForVariantOne)
{
    struct Case {
        const char *what;
        int variant;
        uint32_t state;   // before the frame of the blow
        size_t statuses, draws;   // draws 0: not counted (the status draws its own)
    } cases[] = {
        // The blow's ResolveAttack draws three first (10, 10248, 11905).
        {"variant 1, the fourth draw 2536 % 15 = 1", 1, Next(10), 1, 0},
        {"variant 1, the fourth draw 32475 % 15 = 0", 1, Next(1), 0, 3 + 1},
        {"variant 0: no roll", 0, Next(10), 0, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Face(32, 60, 0);
        enemy->work22 = (int16_t)c.variant;
        enemy->aiState = FIGHTER_ATTACK, enemy->aiTimer = 1, enemy->busy = 1;
        enemy->animation = 3, enemy->frame = 9;
        enemy->flags |= OBJ_ACTING;
        enemy->flags &= ~OBJ_ANIMATION_LOOPS;
        size_t draws = Draws();
        GameRandomState = c.state;
        Run(FighterEnemyE);
        EXPECT_EQ(enemy->frame, 10);
        EXPECT_EQ(Lines("damage").size(), 1u);
        EXPECT_EQ(Lines("sound"), Sounds{STRIKE});
        EXPECT_EQ(Lines("status", "status 30 m0 by e1").size(), c.statuses);
        if (c.draws) EXPECT_EQ(Draws() - draws, c.draws);
    }
}

// The spell (0, 19) goes off on the state's first frame, with no glow and
// no charge, even with a spell of its own still alive; the fighter turns
// by P / 2 + 50 to its quarry while the animation plays out.
TEST_F(ChargeCast, EsSpellGoesOffAtOnce)
{
    Face(32, 400, 1024);
    KitSpawn(1, enemy, 1)->parent = enemy;   // a spell of its own alive
    enemy->aiState = 12, enemy->aiTimer = 1, enemy->busy = 0;
    size_t draws = Draws();
    Run(FighterEnemyE);
    EXPECT_EQ(Spawns("type 100"), 1u);
    EXPECT_EQ(Spawns("type 189"), 0u);
    EXPECT_EQ(enemy->itemTable, 0);
    EXPECT_EQ(enemy->itemEntry, 19);
    EXPECT_EQ(enemy->animation, 4);
    EXPECT_EQ(enemy->frame, 0);
    EXPECT_EQ(enemy->work92, 0);
    EXPECT_EQ(enemy->rotY, (-1024 & 0xFFF) + 66);
    EXPECT_EQ(Draws(), draws) << "no draws of its own";
    Run(FighterEnemyE, 10);
    EXPECT_EQ(Spawns("type 100"), 1u) << "once";
    EXPECT_EQ(enemy->aiState, 12);
}

// Flag 0x10 is cleared on every frame after the animation step.
TEST_F(ChargeCast, EClearsFlag0x10EachFrame)
{
    Face(32, 400, 0);
    Hold();
    enemy->flags |= OBJ_GUARDING;
    Run(FighterEnemyE);
    EXPECT_FALSE(enemy->flags & OBJ_GUARDING);
}

// --- Family J ------------------------------------------------------------------------------------

// J casts only within 180 units under its quarry: 181 under, the cast
// ends at once (timer 0, no glow); 180 under, it starts, and the charge
// closes an eighth of the gap to 20 units over the quarry a frame.
TEST_F(ChargeCast, JsCastNeedsTheQuarryWithinReach)
{
    struct Case {
        const char *what;
        int under;
        bool casts;
    } cases[] = {{"181 under", 181, false}, {"180 under", 180, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Face(32, 400, 0);
        member->y = c.under * U;
        enemy->flags |= HIGH_FLYER;
        enemy->work72 = 0;
        member->floor2Height = 999 * U;
        enemy->work22 = 0;
        enemy->aiState = FIGHTER_CAST, enemy->aiTimer = 1, enemy->busy = 0;
        GameRandomState = Next(4);   // 4 % 3 = 1: (0, 8)
        Run(FighterEnemyJ);
        EXPECT_EQ(Spawns("type 189"), c.casts ? 1u : 0u);
        if (!c.casts) {
            EXPECT_EQ(enemy->busy, 0);
            EXPECT_EQ(enemy->flags & 0x804u, 0u);
            continue;
        }
        EXPECT_EQ(enemy->itemTable, 0);
        EXPECT_EQ(enemy->itemEntry, 8);
        EXPECT_EQ(enemy->busy, 1);
        EXPECT_EQ(enemy->state, CHARGE - 1) << "the charge counts from the first frame";
        EXPECT_EQ(enemy->y, (200 * U) >> 3) << "no bob while casting";
        EXPECT_EQ(enemy->flags & 0x1000804u, 0x1000804u);
        Run(FighterEnemyJ, 2);   // the charge runs out: the release
        EXPECT_EQ(enemy->busy, 2);
        EXPECT_EQ(enemy->animation, 5);
        EXPECT_EQ(enemy->flags & 0x1000804u, 0x800u);
        UseFrames(20);
        Run(FighterEnemyJ, 15);
        EXPECT_EQ(Spawns("type 100"), 0u);
        Run(FighterEnemyJ);   // frame 16
        EXPECT_EQ(enemy->frame, 16);
        EXPECT_EQ(Spawns("type 100"), 1u);
        EXPECT_EQ(enemy->busy, 3);
    }
}

// The spell lists by variant word: 0 draws rand() % 3, 1 rand() % 5; any
// other variant casts 0x0020 without a draw.
TEST_F(ChargeCast, JsSpellByVariant)
{
    struct Case {
        int variant;
        uint32_t state;
        int table, entry;
        size_t draws;
    } cases[] = {
        {0, Next(0), 0, 6, 1}, {0, Next(5), 0, 10, 1}, {1, Next(3), 0, 21, 1},
        {1, Next(9), 0, 24, 1}, {2, Next(9), 0, 0x20, 0}, {5, Next(9), 0, 0x20, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.variant);
        SCOPED_TRACE(c.state);
        SetUp();
        Face(32, 400, 0);
        enemy->work22 = (int16_t)c.variant;
        enemy->flags |= HIGH_FLYER;
        enemy->aiState = FIGHTER_CAST, enemy->aiTimer = 1, enemy->busy = 0;
        GameRandomState = c.state;
        size_t draws = Draws();
        Run(FighterEnemyJ);
        EXPECT_EQ(enemy->itemTable, c.table);
        EXPECT_EQ(enemy->itemEntry, c.entry);
        EXPECT_EQ(Draws() - draws, c.draws) << "no bob while casting";
    }
}

// A strike more than 180 units under the quarry drops at once; within
// reach it closes a quarter of the gap to 40 units over the quarry from
// its first frame.
TEST_F(ChargeCast, JsStrikeClosesOnTheQuarrysHeight)
{
    Face(32, 60, 0);
    member->y = 181 * U;
    member->floor2Height = 999 * U;
    enemy->flags |= HIGH_FLYER;
    enemy->work72 = 0;
    enemy->aiState = FIGHTER_ATTACK, enemy->aiTimer = 1, enemy->busy = 0;
    enemy->animation = 3, enemy->frame = 0;
    enemy->flags |= OBJ_ACTING;
    GameRandomState = Next(0);
    size_t draws = Draws();
    Run(FighterEnemyJ);
    EXPECT_FALSE(enemy->flags & OBJ_ACTING);
    EXPECT_EQ(enemy->y, (rsin(100) * 60 + 140 * U) >> 3) << "no height step";
    EXPECT_GE(Draws() - draws, 2u) << "the bob's step, then a new choice";

    SetUp();
    Face(32, 60, 0);
    member->y = 100 * U;
    member->floor2Height = 999 * U;
    enemy->flags |= HIGH_FLYER;
    enemy->work72 = 0;
    enemy->aiState = FIGHTER_ATTACK, enemy->aiTimer = 1, enemy->busy = 0;
    enemy->animation = 3, enemy->frame = 0;
    enemy->flags |= OBJ_ACTING;
    GameRandomState = Next(0);   // the bob's step: 0 + 100
    Run(FighterEnemyJ);
    int32_t y = (140 * U) >> 2;
    EXPECT_EQ(enemy->y, y + ((rsin(100) * 60 + 140 * U - y) >> 3));
    EXPECT_EQ(enemy->busy, 1);
    EXPECT_TRUE(enemy->flags & OBJ_ACTING);
}

// Blocked while casting, J keeps casting; the wall puts it back in x and z.
TEST_F(ChargeCast, JKeepsCastingAgainstAWall)
{
    Face(32, 400, 0);
    enemy->aiState = FIGHTER_CAST, enemy->aiTimer = 1, enemy->busy = 1, enemy->state = 3;
    enemy->flags |= FIGHTER_CASTING | OBJ_GUARD;
    enemy->collision = 0x2;
    Run(FighterEnemyJ);
    EXPECT_EQ(enemy->aiState, FIGHTER_CAST);
    EXPECT_EQ(enemy->state, 2);
    EXPECT_EQ(enemy->x, 0);
    EXPECT_EQ(enemy->z, 0);
}
