// The walking frame of area 3's walkers and the heavy walkers: each
// movement piece, the busy bits that hold the decision, status 0x10 ending
// a strike before its hit, the strike held in the air, the casting
// sequence with its cuts and the thrower's throw, worked out by hand.
#include "mover_fixture.h"
#include "spell_rows.h"
#include "base/pools.h"
#include "console/geometry.h"

namespace {

class WalkerArea3 : public WithMover {
protected:
    SpellRows spells;

    void SetUp() override
    {
        WithMover::SetUp();
        spells.Install();
        MemberCombatRecord(0)->maxHp = MemberCombatRecord(0)->hp = 1000;
    }
    void TearDown() override
    {
        spells.Remove();
        WithMover::TearDown();
    }
    size_t Damages() { return Lines("damage").size(); }
    const ObjectRecord *Spawned(int type)
    {
        const ObjectRecord *found = nullptr;
        for (const ObjectRecord &r : Pool1Records) {
            if ((r.flags & OBJ_ACTIVE) && r.type == type) found = &r;
        }
        return found;
    }
};

}  // namespace

TEST_F(WalkerArea3, EachMovementPieceTurnsMovesAndCountsByHand)
{
    // The quarry 1000 units off at bearing 1000, P 0; aiTimer 5 before the
    // call.  Turns: step s toward 1000 adds s; the striker's walk steers
    // toward `state` 2048, which lies 3048 round from its heading: -32.
    struct Case {
        const char *name;
        void (*routine)(ObjectRecord *);
        uint8_t aiState;
        int16_t state;
        int16_t animation, rotY;
        int32_t speed, dz;   // work92 and units moved along +z by the state itself
        uint8_t timer;
        int16_t gravity;     // the gravity word after the call
    } cases[] = {
        {"striker stands", StrikeWalkerEnemy, 0, 0, 0, -1000, 0, 0, 4, 0x3000},
        {"striker turns by P + 32", StrikeWalkerEnemy, 1, 0, 1, -968, 0, 0, 5, 0x3000},
        {"striker approaches, P + 64, (P + 160) x 128", StrikeWalkerEnemy, 2, 90, 1, -936, 20480, 0, 4, 0x3000},
        {"striker walks by its speed, steering", StrikeWalkerEnemy, 3, 2048, 1, -1032, 20480, 0, 4, 0x3000},
        {"thrower turns by 2P + 128", GuardThrowerEnemy, 1, 0, 1, -872, 0, 0, 5, 0x3000},
        {"quake giant walks 8 units, turning 2P + 64", QuakeGiantEnemy, 3, 0, 1, -936, 0, 8, 4, 0x7000},
        {"leaping giant approaches at 0x14000", LeapingGiantEnemy, 2, 200, 1, -872, 0x14000, 0, 4, 0x7FFF},
        {"leaping giant walks 16 units, turning 96", LeapingGiantEnemy, 3, 0, 1, -904, 0, 16, 4, 0x7FFF},
        {"leaping caster turns by 256", LeapingCasterEnemy, 1, 0, 1, -744, 0, 0, 5, 0x6000},
        {"combo giant walks 14 units, turning 128", ComboGiantEnemy, 3, 0, 1, -872, 0, 14, 4, 0x7FFF},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Face(0, 1000, 1000);
        Settle();
        enemy->aiState = c.aiState, enemy->aiTimer = 5, enemy->state = c.state;
        Run(c.routine);
        EXPECT_EQ(enemy->animation, c.animation);
        EXPECT_EQ(enemy->rotY & 0xFFF, c.rotY & 0xFFF);
        EXPECT_EQ(enemy->work92, c.speed);
        if (c.speed == 0) {   // a forward speed moves it too
            EXPECT_EQ(enemy->z >> 12, c.dz);
        }
        EXPECT_EQ(enemy->aiTimer, c.timer);
        EXPECT_EQ(enemy->gravity, c.gravity);
    }
}

TEST_F(WalkerArea3, AnyBusyBitHoldsTheDecision)
{
    // Standing with the quarry near: aiTimer 0, a decision unless a bit of
    // 0x817 is set (airborne: 100 units up).
    const uint32_t bits[] = {0, 0x1, 0x2, 0x4, 0x10, 0x800};
    for (uint32_t bit : bits) {
        SCOPED_TRACE(bit);
        SetUp();
        Face(0, 200, 0);
        Settle();
        enemy->flags |= bit;
        if (bit == 0x1) enemy->y = 100 << 12;
        size_t before = Draws();
        Run(StrikeWalkerEnemy);
        EXPECT_EQ(Draws() > before, bit == 0) << "decided";
    }
}

TEST_F(WalkerArea3, StatusTenEndsAStrikeBeforeItsHit)
{
    // Frame 11 steps to the hit frame 12 with the member 50 units ahead.
    for (bool held : {false, true}) {
        SCOPED_TRACE(held);
        SetUp();
        SetFrames(16);
        Face(0, 50, 0);
        Settle();
        InBlow(0, 3, 11);
        if (held) EnemyCombatRecords[1].status |= 0x10;
        GameRandomState = Next(85);   // a decision, if any: walk toward
        Run(StrikeWalkerEnemy);
        EXPECT_EQ(Damages(), held ? 0u : 1u);
        EXPECT_EQ(enemy->aiState, held ? 3 : 0) << "ended, and the decision followed";
        EXPECT_EQ((bool)(enemy->flags & OBJ_ACTING), !held);
    }
}

TEST_F(WalkerArea3, AStrikeInTheAirHoldsItsHitFrameUntilItLands)
{
    struct Case {
        const char *name;
        void (*routine)(ObjectRecord *);
        int16_t hitFrame;
        int reach;
    } cases[] = {
        {"striker at 12", StrikeWalkerEnemy, 12, 50},
        {"thrower at 8, resolved first", GuardThrowerEnemy, 8, 60},
        {"caster from 13", CasterWalkerEnemy, 13, 50},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        SetFrames(20);
        Face(0, 1000, 0);
        Settle();
        InBlow(0, 3, c.hitFrame - 1);
        enemy->flags |= OBJ_AIRBORNE;
        enemy->y = 200 << 12;
        for (int i = 0; i < 3; i++) {
            Run(c.routine);
            EXPECT_EQ(enemy->frame, c.hitFrame - 1) << "held";
            EXPECT_TRUE(enemy->flags & OBJ_ACTING);
        }
        EXPECT_EQ(Damages(), 0u);
        member->z = enemy->z + (c.reach << 12);
        member->y = enemy->y;
        Run(c.routine);
        EXPECT_EQ(Damages(), 1u) << "a member come into reach is struck as it falls";
        EXPECT_EQ(member->hitTimer, 16);
        EXPECT_EQ(Sounds("m0 sample 3 pitch 768 volume 6144"), 1u);
    }
}

TEST_F(WalkerArea3, TheCasterChargesReleasesAndCastsByHand)
{
    // Cast time 3, animations 18 frames, P 0; the quarry 300 units off at
    // bearing 100: the middle band, r 10 < 30 in the cone of 512.
    SetFrames(18);
    Face(0, 300, 100);
    Settle();
    GameRandomState = Next(10);
    Run(CasterWalkerEnemy);
    EXPECT_EQ(enemy->animation, 5);
    EXPECT_EQ(enemy->frame, 0);
    EXPECT_EQ(enemy->state, 3);
    EXPECT_EQ(enemy->flags & 0x1000804u, 0x1000804u);

    // Call 1: the glow and one draw among 0:3, 0:13, 0:19 (1 % 3: 0:13).
    size_t draws = Draws();
    GameRandomState = Next(1);
    Run(CasterWalkerEnemy);
    EXPECT_EQ(Lines("spawn", "type 189 parent e1 row 0 column 0").size(), 1u);
    EXPECT_EQ(Draws() - draws, 1u);
    EXPECT_EQ(enemy->itemTable, 0);
    EXPECT_EQ(enemy->itemEntry, 13);
    EXPECT_EQ(enemy->aiTimer, 3);
    EXPECT_EQ(enemy->state, 2);
    // Calls 2-4 count down, turning by 4P + 50 toward the quarry: 100 off,
    // then 50, then faced.
    const int16_t headings[] = {-50, 0, 0};
    for (int call = 2; call <= 4; call++) {
        Run(CasterWalkerEnemy);
        SCOPED_TRACE(call);
        EXPECT_EQ(enemy->aiTimer, 4 - call);
        EXPECT_EQ(enemy->rotY & 0xFFF, headings[call - 2] & 0xFFF);
        EXPECT_EQ(enemy->state, call == 4 ? 1 : 2);
    }
    Run(CasterWalkerEnemy);   // call 5: the release animation, once
    EXPECT_EQ(enemy->animation, 6);
    EXPECT_EQ(enemy->frame, 0);
    EXPECT_EQ(enemy->flags & 0x1000804u, 0x800u);
    Run(CasterWalkerEnemy, 16);   // calls 6-21: frames 1-16
    EXPECT_EQ(Spawns("type 100"), 0u);
    Run(CasterWalkerEnemy);       // call 22: frame 17, the cast
    EXPECT_EQ(enemy->frame, 17);
    EXPECT_EQ(Spawns("type 100"), 1u);
    EXPECT_EQ(enemy->state, 0);
    draws = Draws();
    Run(CasterWalkerEnemy);       // call 23: the animation ends, a choice
    EXPECT_FALSE(enemy->flags & 0x804);
    EXPECT_GT(Draws(), draws);
}

TEST_F(WalkerArea3, ACutCastStillRunsItsPhaseStep)
{
    // Status 0x20 (of 0x400003E8) in each phase; the phase's own step runs
    // in the same call.  A decision that follows (the far band) draws 45
    // (stand) and 0: 52 frames.
    struct Case {
        const char *name;
        int16_t phase;
        uint8_t timer;
        int16_t animation;
        // After the call:
        int16_t state, animationAfter;
        uint8_t timerAfter;
        size_t glows;
    } cases[] = {
        {"3: the glow and the spell", 3, 0, 5, 2, 5, 3, 1},
        {"2: the count steps over 0 to 255", 2, 2, 5, 2, 5, 255, 0},
        {"1: the release animation, then a decision", 1, 0, 5, 1, 6, 52, 0},
        {"0: a decision", 0, 0, 6, 0, 6, 52, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        SetFrames(18);
        Face(0, 1000, 0);
        Settle();
        enemy->flags |= 0x1000804;
        enemy->state = c.phase, enemy->aiTimer = c.timer, enemy->animation = c.animation, enemy->frame = 3;
        EnemyCombatRecords[1].status |= 0x20;
        GameRandomState = c.phase == 3 ? Next(0) : StateFor({{45, 100}, {0, 10}});
        Run(CasterWalkerEnemy);
        EXPECT_FALSE(enemy->flags & 0x804);
        EXPECT_EQ(enemy->state, c.state);
        EXPECT_EQ(enemy->animation, c.animationAfter);
        EXPECT_EQ(enemy->aiTimer, c.timerAfter);
        EXPECT_EQ(Lines("spawn", "type 189").size(), c.glows);
        Run(CasterWalkerEnemy, 20);
        EXPECT_EQ(Spawns("type 100"), 0u) << "never cast";
    }
}

TEST_F(WalkerArea3, TheThrowerThrowsOnlyWithinItsQuarterTurn)
{
    // The middle band, r 5 < P / 2 + 16: (a + 1024) mod 4096 < 2048 throws.
    struct Case {
        int bearing;
        bool throws;
    } cases[] = {{0, true}, {1023, true}, {1024, false}, {3072, true}, {3071, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bearing);
        SetUp();
        Face(0, 400, c.bearing);
        Settle();
        GameRandomState = Next(5);
        Run(GuardThrowerEnemy);
        EXPECT_EQ((bool)(enemy->flags & OBJ_ACTING), c.throws);
        EXPECT_EQ(enemy->aiState, 1) << "the throw, or a turn";
        EXPECT_EQ(enemy->animation, c.throws ? 4 : 0);
    }
}

TEST_F(WalkerArea3, TheThrownObjectTakesItsVelocitiesAndTheThrowerKeepsItsOwn)
{
    // At frame 14 g = 40 + (rand AND 15) = 45: along +z 45 x 4096 a frame,
    // rising at 0x18000.
    SetEffectType(1, 1, 201);
    Face(0, 1000, 0);
    Settle();
    SetFrames(20);
    InBlow(1, 4, 13);
    enemy->vx = 0x100;
    GameRandomState = Next(5);
    Run(GuardThrowerEnemy);
    EXPECT_EQ(Spawns("type 201 parent e1 row -1 column -1"), 1u);
    const ObjectRecord *thrown = Spawned(201);
    ASSERT_TRUE(thrown);
    EXPECT_EQ(thrown->vx, 0);
    EXPECT_EQ(thrown->vz, 45 * 4096);
    EXPECT_EQ(thrown->vy, 0x18000);
    EXPECT_EQ(enemy->vz, 0) << "put back";
    EXPECT_NE(enemy->vx, 0);
    EXPECT_TRUE(enemy->flags & OBJ_ACTING) << "until the animation ends";
    Run(GuardThrowerEnemy, 6);
    EXPECT_FALSE(enemy->flags & OBJ_ACTING);
    EXPECT_EQ(Spawns("type 201"), 1u);
}
