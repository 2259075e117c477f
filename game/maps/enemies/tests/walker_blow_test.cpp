// The walkers' blows and special moves: the frames their blows strike on,
// the rams that throw a member, H's harmless dash, D's hop, the pounce
// chance and A's spell sequence, each worked out by hand.
#include "mover_fixture.h"
#include "spell_rows.h"
#include "base/data_block.h"
#include "base/pools.h"
#include "console/geometry.h"

namespace {

enum { SPELL_POOL_TYPE = SpellRows::SPELL_POOL_TYPE, CAST_TIME = SpellRows::CAST_TIME };

class WalkerBlow : public WithMover {
protected:
    SpellRows spells;

    void SetUp() override
    {
        WithMover::SetUp();
        spells.Install();
    }
    void TearDown() override
    {
        spells.Remove();
        WithMover::TearDown();
    }
    size_t Damages() { return Lines("damage").size(); }
    const ObjectRecord *Burst()
    {
        for (const ObjectRecord &r : Pool1Records) {
            if ((r.flags & OBJ_ACTIVE) && r.type == 57) return &r;
        }
        return nullptr;
    }
    int16_t AttackFrom(int16_t power) { return AttackFromKind(enemy, power); }
};

}  // namespace

TEST_F(WalkerBlow, EachMeleeStrikesOnItsFrames)
{
    // The member keeps its distance ahead of the enemy (the lunges move the
    // enemy) and its hit timer is cleared after every frame, so that every
    // frame of the blow could strike.  The last frame comes twice: reached,
    // then held as the animation reports its end.
    struct Case {
        const char *name;
        void (*routine)(ObjectRecord *);
        int frames, distance;
        std::vector<int> strikes;   // animation frames that struck
    } cases[] = {
        {"A: every frame from 8 to the end", WalkerEnemyA, 12, 50, {8, 9, 10, 11, 11}},
        {"B: at 9", WalkerEnemyB, 12, 60, {9}},
        {"E: 12 to 15", WalkerEnemyE, 18, 85, {12, 13, 14, 15}},
        {"F: 10 to 13 after its lunge", WalkerEnemyF, 16, 65, {10, 11, 12, 13}},
        {"G: 16 and 17, near", WalkerEnemyG, 20, 100, {16, 17}},
        {"H: 14 to 16 after its lunge", WalkerEnemyH, 18, 95, {14, 15, 16}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        SetFrames(c.frames);
        Face(0, c.distance, 0);
        Settle();
        InBlow(0, 3, 0);
        enemy->aiTimer = 1;    // G: no leap
        enemy->hitTimer = 5;   // struck a while ago: it stands after the blow
        MemberCombatRecord(0)->maxHp = MemberCombatRecord(0)->hp = 1000;
        std::vector<int> strikes;
        for (int i = 0; i < c.frames + 2 && (enemy->flags & OBJ_ACTING); i++) {
            size_t before = Damages();
            Run(c.routine);
            if (Damages() > before) strikes.push_back(enemy->frame);
            member->x = enemy->x;
            member->z = enemy->z + (c.distance << 12);
            member->hitTimer = 0;
            member->flags &= ~OBJ_HIT;
        }
        EXPECT_EQ(strikes, c.strikes);
        EXPECT_FALSE(enemy->flags & OBJ_ACTING) << "ended with its animation";
        EXPECT_EQ(enemy->aiTimer, 1);
        EXPECT_EQ(Sounds("sample 3"), c.strikes.size());
    }
}

TEST_F(WalkerBlow, BHoldsItsStrikeFrameThroughAFall)
{
    // Falling from 200 units with the member out of reach, then in reach.
    Face(0, 1000, 0);
    Settle();
    InBlow(0, 3, 8);
    enemy->flags |= OBJ_AIRBORNE;
    enemy->y = 200 << 12;
    for (int i = 0; i < 3; i++) {
        Run(WalkerEnemyB);
        EXPECT_EQ(enemy->frame, 8) << "held at 9";
    }
    EXPECT_EQ(Damages(), 0u);
    member->z = enemy->z + (60 << 12);
    member->y = enemy->y;
    Run(WalkerEnemyB);
    EXPECT_EQ(Damages(), 1u);
    EXPECT_EQ(member->hitTimer, 16);
}

TEST_F(WalkerBlow, ARamThrowsOneMemberAtHalfValueAndBurstsWhereItStands)
{
    struct Case {
        const char *name;
        void (*routine)(ObjectRecord *);
        int16_t animation, frame;
        uint8_t timer;
        int x, z;        // the member
        bool toward;     // thrown toward it (45 degrees) rather than along the heading
    } cases[] = {
        {"E's charge", WalkerEnemyE, 4, 3, 8, 0, 70, false},
        {"F's leaping charge", WalkerEnemyF, 4, 3, 0, 0, 70, false},
        {"G's spin", WalkerEnemyG, 5, 10, 1, 70, 70, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        SetFrames(20);
        EnemyKindOf(enemy)->derived[0] = 100;
        member->x = c.x << 12, member->z = c.z << 12;
        Settle();
        InBlow(1, c.animation, c.frame);
        enemy->state = 0;
        enemy->aiTimer = c.timer;
        MemberCombatRecord(0)->maxHp = MemberCombatRecord(0)->hp = 1000;
        Run(c.routine);
        EXPECT_TRUE(enemy->flags & 0x20);
        EXPECT_EQ(member->hitTimer, 16);
        EXPECT_TRUE(member->flags & OBJ_HIT);
        EXPECT_EQ(Damages(), 1u);
        int16_t used = EnemyCombatRecords[1].derived[0];   // as the ram left it
        EXPECT_EQ(used, AttackFrom(50)) << "half of 100";
        EXPECT_NE(used, AttackFrom(100));
        EXPECT_EQ(EnemyKindOf(enemy)->derived[0], 100) << "put back";
        if (c.toward) {
            EXPECT_EQ(member->vx, rsin(512) * 30);
            EXPECT_EQ(member->vz, member->vx);
        } else {
            EXPECT_EQ(member->vx, 0);
            EXPECT_EQ(member->vz, 4096 * 30);
        }
        EXPECT_EQ(member->vy, 0x18000);
        EXPECT_TRUE(member->flags & OBJ_AIRBORNE);
        const ObjectRecord *burst = Burst();
        ASSERT_TRUE(burst);
        EXPECT_EQ(burst->x, member->x);
        EXPECT_EQ(burst->z, member->z);
        EXPECT_EQ(enemy->x, 0) << "the enemy's place restored";
        EXPECT_EQ(enemy->z, 0);
        // One member per charge.
        member->hitTimer = 0;
        member->flags &= ~OBJ_HIT;
        Run(c.routine);
        EXPECT_EQ(Damages(), 1u);
    }
}

TEST_F(WalkerBlow, HsDashThrowsWithoutDamage)
{
    SetFrames(12);
    Face(0, 40, 0);
    Settle();
    InBlow(1, 4, 2);
    Run(WalkerEnemyH);   // frame 3: the push, (0 + 864) x 128 = 110592
    EXPECT_EQ(enemy->vz, 96336) << "less its drag";
    EXPECT_EQ(enemy->z, 96336);
    Run(WalkerEnemyH);   // frame 4: the ram
    EXPECT_EQ(member->hitTimer, 16);
    EXPECT_EQ(member->vz, 4096 * 30);
    EXPECT_EQ(Damages(), 0u);
    EXPECT_EQ(Sounds("sample 3"), 1u);
    EXPECT_TRUE(Burst());
    EXPECT_FALSE(enemy->flags & 0x20);
}

TEST_F(WalkerBlow, DHopsFromAnyDistanceWithoutARunUpGround)
{
    // Member 1000 units off, P 0, B 64; the draw 5 makes the rise
    // ((5 | 16) x 16 + 64) x 256 = 102400, 89760 after the motion.
    Face(0, 1000, 0);
    Settle();
    enemy->aiState = 2, enemy->aiTimer = 2, enemy->state = 300;
    enemy->collision &= ~0x200u;
    GameRandomState = Next(5);
    Run(WalkerEnemyD);
    EXPECT_EQ(enemy->flags & 0x1000003u, 0x1000003u);
    EXPECT_EQ(enemy->animation, 3);
    EXPECT_EQ(enemy->vy, 89760);
    EXPECT_EQ(enemy->vz, 35680) << "40960 less its drag";

    // With the run-up ground it pushes off instead (aiTimer 2 to 1).
    SetUp();
    Face(0, 1000, 0);
    Settle();
    enemy->aiState = 2, enemy->aiTimer = 2, enemy->state = 300;
    enemy->collision |= 0x200;
    Run(WalkerEnemyD);
    EXPECT_FALSE(enemy->flags & (OBJ_ACTING | OBJ_AIRBORNE));
    EXPECT_EQ(enemy->aiTimer, 1);
    EXPECT_EQ(enemy->animation, 1);
    EXPECT_EQ(enemy->vz, 71360) << "(0 + 640) x 128 less its drag";
}

TEST_F(WalkerBlow, BAndHDrawThePounceChanceEveryAirborneFrame)
{
    struct Case {
        const char *name;
        void (*routine)(ObjectRecord *);
        size_t draws;
    } cases[] = {{"B", WalkerEnemyB, 3}, {"H", WalkerEnemyH, 3}, {"A", WalkerEnemyA, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Face(0, 400, 0);
        enemy->y = 1000 << 12;
        enemy->flags |= OBJ_AIRBORNE;
        size_t draws = Draws();
        Run(c.routine, 3);
        EXPECT_EQ(Draws() - draws, c.draws);
        EXPECT_FALSE(enemy->flags & OBJ_ACTING) << "P 0: never under P / 4";
    }
    // At P 64 a draw under 16 starts the melee in the air.
    SetUp();
    Face(64, 400, 0);
    enemy->y = 1000 << 12;
    enemy->flags |= OBJ_AIRBORNE;
    GameRandomState = Next(15);
    Run(WalkerEnemyH);
    EXPECT_TRUE(enemy->flags & OBJ_ACTING);
    EXPECT_EQ(enemy->aiState, 0);
    EXPECT_EQ(enemy->animation, 3);
}

TEST_F(WalkerBlow, AsSpellGlowsWindsUpAndCastsAtFrameSevenOfAnimationFive)
{
    Face(0, 400, 0);
    Settle();
    enemy->work20 = 1;   // spells (0, 10), (0, 16), (2, 12)
    enemy->flags |= 0x1000804;
    enemy->animation = 4, enemy->state = 3;
    GameRandomState = Next(5);   // 5 % 3: (2, 12)
    struct Step {
        int frames, state, timer, animation, frame;
        uint32_t flags;   // of 0x1000804
        size_t glows, casts;
    } steps[] = {
        {1, 2, CAST_TIME, 4, 1, 0x1000804, 1, 0},   // the glow, the pick
        {2, 2, 1, 4, 3, 0x1000804, 1, 0},
        {1, 1, 0, 4, 4, 0x1000804, 1, 0},           // wound up
        {1, 1, 0, 5, 0, 0x800, 1, 0},               // animation 5, once
        {6, 1, 0, 5, 6, 0x800, 1, 0},
        {1, 0, 0, 5, 7, 0x800, 1, 1},               // the cast
        {4, 0, 0, 5, 11, 0x800, 1, 1},
    };
    size_t draws = Draws();
    for (const Step &s : steps) {
        Run(WalkerEnemyA, s.frames);
        SCOPED_TRACE(testing::Message() << "state " << s.state << " frame " << s.frame);
        EXPECT_EQ(enemy->state, s.state);
        EXPECT_EQ(enemy->aiTimer, s.timer);
        EXPECT_EQ(enemy->animation, s.animation);
        EXPECT_EQ(enemy->frame, s.frame);
        EXPECT_EQ(enemy->flags & 0x1000804u, s.flags);
        EXPECT_EQ(Lines("spawn", "type 189 parent e1 row 0 column 0").size(), s.glows);
        EXPECT_EQ(Spawns("type 100"), s.casts);
        EXPECT_EQ(enemy->itemTable, 2);
        EXPECT_EQ(enemy->itemEntry, 12);
    }
    EXPECT_EQ(Draws() - draws, 1u) << "the pick alone";
    GameRandomState = Next(95);   // the decision that follows: idle
    Run(WalkerEnemyA);            // the animation's end: the sequence ends, a decision
    EXPECT_FALSE(enemy->flags & 0x800);
    EXPECT_EQ(enemy->aiState, 0);
    EXPECT_GT(Draws() - draws, 1u);
}

TEST_F(WalkerBlow, AWindUpOfZeroLastsTwoHundredFiftySixFramesAndAStatusCancels)
{
    Face(0, 400, 0);
    Settle();
    ((uint8_t *)spells.Spell(0, 10))[19] = 0;
    enemy->work20 = 1;
    enemy->flags |= 0x1000804;
    enemy->animation = 4, enemy->state = 3;
    GameRandomState = Next(0);   // (0, 10)
    Run(WalkerEnemyA);           // the pick: aiTimer 0
    Run(WalkerEnemyA, 255);
    EXPECT_EQ(enemy->state, 2);
    EXPECT_EQ(enemy->aiTimer, 1);
    Run(WalkerEnemyA);
    EXPECT_EQ(enemy->state, 1);

    // A status that stops casting cancels the sequence in the next frame.
    SetUp();
    Face(0, 400, 0);
    Settle();
    enemy->work20 = 1;
    enemy->flags |= 0x1000804;
    enemy->animation = 4, enemy->state = 3;
    Run(WalkerEnemyA, 2);
    EnemyCombatRecords[1].status |= 0x20;
    size_t draws = Draws();
    Run(WalkerEnemyA);
    EXPECT_FALSE(enemy->flags & 0x804);
    EXPECT_GT(Draws(), draws) << "decides at once";
    Run(WalkerEnemyA, 12);
    EXPECT_EQ(Spawns("type 100"), 0u);
}
