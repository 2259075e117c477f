// The heavy walkers frame by frame: the quake giant's footfalls and the
// shake they leave, its roll, the combo giant's strikes, the leaping
// giant's spit after landing, each worked out by hand.
#include "mover_fixture.h"
#include "base/pools.h"
#include "field/camera.h"

namespace {

class HeavyWalker : public WithMover {
protected:
    void SetUp() override
    {
        WithMover::SetUp();
        MemberCombatRecord(0)->maxHp = MemberCombatRecord(0)->hp = 1000;
        CameraShake[0] = CameraShake[1] = CameraShake[2] = 0;
    }
    size_t Damages() { return Lines("damage").size(); }
    size_t Footfalls() { return Sounds("e1 sample 53 pitch 512 volume 6144"); }
};



}  // namespace

TEST_F(HeavyWalker, TheQuakeGiantsFootfallsShakeTheViewAndTheShakeDiesAway)
{
    // Walking (animation 1, 12 frames, looping) from frame 0: footfalls on
    // frames 4 and 11; each writes -8, which decays in the same call:
    // (v >> 2) - v gives 6, then -5, then 3, under 4 read as 0.
    SetFrames(12);
    Face(0, 1000, 0);
    Settle();
    enemy->aiState = 3, enemy->aiTimer = 100, enemy->state = 2048;
    enemy->animation = 1, enemy->frame = 0;
    enemy->flags |= OBJ_ANIMATION_LOOPS;
    const int32_t words[12] = {0, 0, 0, 6, -5, 0, 0, 0, 0, 0, 6, -5};   // after frames 1 to 11, 0
    for (int call = 0; call < 12; call++) {
        Run(QuakeGiantEnemy);
        SCOPED_TRACE(call + 1);
        EXPECT_EQ(CameraShake[1], words[call]);
        EXPECT_EQ(CameraShake[0], 0);
    }
    EXPECT_EQ(Footfalls(), 2u);
    EXPECT_EQ(Lines("shake", "0 -8 0").size(), 2u);
}

TEST_F(HeavyWalker, AHeldQuakeGiantSoundsOnEveryCallAndTheRollSteps)
{
    // Speed multiplier 0 (status 0x40): no animation, the footfall test on
    // the frame it stands on in every call.
    struct Case {
        const char *name;
        int16_t animation, frame;
        bool footfall;
    } cases[] = {
        {"walk, frame 4", 1, 4, true},  {"walk, frame 11", 1, 11, true}, {"walk, frame 8", 1, 8, false},
        {"roll, frame 8", 4, 8, true},  {"roll, frame 4", 4, 4, false},  {"stand, frame 4", 0, 4, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Face(0, 1000, 0);
        Settle();
        enemy->animation = c.animation, enemy->frame = c.frame;
        EnemyCombatRecords[1].status |= 0x40;
        Run(QuakeGiantEnemy, 3);
        EXPECT_EQ(enemy->frame, c.frame);
        EXPECT_EQ(Footfalls(), c.footfall ? 3u : 0u);
        EXPECT_EQ(CameraShake[1], c.footfall ? 6 : 0);
    }
}

TEST_F(HeavyWalker, TwoQuakeGiantsDecayTheShakeTwiceAFrame)
{
    Face(0, 1000, 0);
    Settle();
    ObjectRecord *second = KitPlaceEnemy(2, 0, 100, 0, 0, 0);
    second->parent = member;
    second->workByte = 1;
    second->y = 0;
    OnFloor(second);
    second->animation = 0, second->frame = 8;
    enemy->animation = 1, enemy->frame = 3;   // the first walks onto frame 4
    enemy->flags |= OBJ_ANIMATION_LOOPS;
    enemy->aiState = 3, enemy->state = 2048;
    second->aiState = 0;
    enemy->aiTimer = second->aiTimer = 100;
    const int32_t afterFirst[] = {6, 0}, afterSecond[] = {-5, 0};
    for (int frame = 0; frame < 2; frame++) {
        QuakeGiantEnemy(enemy);
        EXPECT_EQ(CameraShake[1], afterFirst[frame]);
        QuakeGiantEnemy(second);
        EXPECT_EQ(CameraShake[1], afterSecond[frame]);
    }
}

TEST_F(HeavyWalker, TheRollLastsItsFramesAndThrowsOneMemberToItsSide)
{
    // P 0: (P >> 3) + 24 = 24 frames.  The member 120 units ahead, hit once
    // however often it comes back into the roll's shape (the last frame
    // too, once the roll has ended); thrown at 40 units
    // a frame toward rotY + 1024 (+x), or rotY - 1024 once the kind's attack
    // value is 2048 or more.
    struct Case {
        int16_t attack;
        int32_t vx;
    } cases[] = {{2047, 40 * 4096}, {2048, -40 * 4096}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.attack);
        SetUp();
        Face(0, 120, 0);
        Settle();
        EnemyKindOf(enemy)->derived[0] = c.attack;
        MemberCombatRecord(0)->maxHp = MemberCombatRecord(0)->hp = 32000;   // it lives to be thrown
        InBlow(1, 4, 0);
        enemy->flags |= OBJ_ANIMATION_LOOPS;
        enemy->aiTimer = 24;
        for (int call = 1; call <= 24; call++) {
            SCOPED_TRACE(call);
            EXPECT_TRUE(enemy->flags & OBJ_ACTING);
            if (call == 24) GameRandomState = Next(65);   // the decision after: an approach
            Run(QuakeGiantEnemy);
            if (call == 1) {
                EXPECT_EQ(member->vx, c.vx);
                EXPECT_EQ(member->vz, 0);
                EXPECT_EQ(member->vy, 0x18000);
            }
            if (call < 24) {
                member->x = enemy->x, member->y = enemy->y, member->z = enemy->z + (120 << 12);
                member->hitTimer = 0;
                member->flags &= ~(OBJ_HIT | OBJ_AIRBORNE);
            }
        }
        EXPECT_FALSE(enemy->flags & OBJ_ACTING);
        EXPECT_EQ(enemy->aiState, 2) << "the decision after";
        EXPECT_EQ(Damages(), 1u);
        EXPECT_FALSE(enemy->flags & 0x20) << "the mark goes with the roll";
    }
}

TEST_F(HeavyWalker, TheComboRunsOneTwoOrThreeAttacksByItsDraws)
{
    // The member out of reach.  Each strike's end draws: odd ends the combo,
    // even goes on; the second strike draws its spawn chance at frame 12.
    SetEffectType(1, 9, 209);
    struct Case {
        const char *name;
        std::vector<std::pair<int, int>> draws;
        std::vector<uint8_t> states;   // AI states the combo runs through
    } cases[] = {
        {"one", {{1, 2}}, {0}},
        {"two", {{0, 2}, {50, 100}, {1, 2}}, {0, 1}},
        {"three", {{0, 2}, {50, 100}, {0, 2}}, {0, 1, 2}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        SetFrames(14);
        Face(0, 1000, 0);
        Settle();
        InBlow(0, 3, 13);
        GameRandomState = StateFor(c.draws);
        std::vector<uint8_t> states = {enemy->aiState};
        for (int i = 0; i < 20 && (enemy->flags & OBJ_ACTING) && states.size() < 3; i++) {
            Run(ComboGiantEnemy);
            if ((enemy->flags & OBJ_ACTING) && enemy->aiState != states.back()) states.push_back(enemy->aiState);
        }
        EXPECT_EQ(states, c.states);
        if (c.states.size() == 3) {
            EXPECT_EQ(enemy->animation, 7);
            EXPECT_EQ(enemy->state, 2) << "the leap winds up";
        } else {
            EXPECT_FALSE(enemy->flags & OBJ_ACTING);
        }
    }
}

TEST_F(HeavyWalker, TheComboStrikesBringAStatusOrASpawnByTheirDraws)
{
    // First strike, frame 11, the member in reach: the first draw after the
    // landed hit's damage, under 30, sets item table 7 and status effect 30.
    bool seen[2] = {false, false};
    for (uint32_t seed = 1; seed < 400 && !(seen[0] && seen[1]); seed++) {
        SetUp();
        SetFrames(20);
        Face(0, 80, 0);
        Settle();
        InBlow(0, 3, 10);
        GameRandomState = seed;
        Run(ComboGiantEnemy);
        ASSERT_EQ(Damages(), 1u);
        int r = FirstDrawAfterDamage();
        ASSERT_GE(r, 0);
        SCOPED_TRACE(r);
        seen[r < 30] = true;
        EXPECT_EQ(Lines("status", "status 30 m0 by e1").size(), r < 30 ? 1u : 0u);
        EXPECT_EQ(enemy->itemTable, r < 30 ? 7 : 0);
    }
    EXPECT_TRUE(seen[0] && seen[1]);
    // Second strike, frame 12: a draw under 30 spawns the pool-1 type of
    // work20.
    for (int r : {29, 30}) {
        SCOPED_TRACE(r);
        SetUp();
        SetFrames(20);
        Face(0, 1000, 0);
        Settle();
        InBlow(1, 6, 11);
        enemy->work20 = 230;
        GameRandomState = Next(r);
        Run(ComboGiantEnemy);
        EXPECT_EQ(Spawns("type 230 parent e1 row -1 column -1"), r < 30 ? 1u : 0u);
        EXPECT_EQ(Sounds("e1 sample 36 pitch 770 volume 6144"), 1u) << "the push";
    }
}

TEST_F(HeavyWalker, TheLeapingGiantSpitsOnlyOnceLanded)
{
    SetEffectType(1, 2, 202);
    SetFrames(20);
    Face(0, 1000, 0);
    Settle();
    InBlow(2, 5, 7);
    enemy->aiTimer = 2;
    Run(LeapingGiantEnemy);   // frame 8: the jump
    EXPECT_TRUE(enemy->flags & OBJ_AIRBORNE);
    EXPECT_EQ(enemy->aiTimer, 1);
    EXPECT_EQ(enemy->gravity, 0x7FFF);
    int airborne = 0;
    while ((enemy->flags & OBJ_AIRBORNE) && airborne < 100) {
        Run(LeapingGiantEnemy);
        airborne++;
        EXPECT_EQ(Spawns("type 202"), 0u);
        EXPECT_EQ(enemy->aiTimer, 1);
    }
    EXPECT_GT(airborne, 2);
    EXPECT_LT(airborne, 100);
    Run(LeapingGiantEnemy);   // stood: the spit
    EXPECT_EQ(Spawns("type 202 parent e1 row -1 column -1"), 1u);
    EXPECT_EQ(enemy->state, 40);
    EXPECT_EQ(enemy->aiTimer, 0);
    Run(LeapingGiantEnemy, 39);
    EXPECT_TRUE(enemy->flags & OBJ_ACTING);
    GameRandomState = Next(95);   // the decision after: stand
    Run(LeapingGiantEnemy);
    EXPECT_FALSE(enemy->flags & OBJ_ACTING) << "40 frames after the spit";
}

TEST_F(HeavyWalker, ALeapingChargeRamsOneMemberAndNotInTheFrameItEnds)
{
    // In flight on the ground (the phase after the launch), the member 100
    // units ahead: the first call rams it; the next, with the member back
    // and its hit timer cleared, ends the charge with its animation and
    // rams no more.
    struct Case {
        const char *name;
        void (*routine)(ObjectRecord *);
        uint8_t attack;
        int16_t animation;
    } cases[] = {{"leaping giant", LeapingGiantEnemy, 1, 4}, {"combo giant, rising", ComboGiantEnemy, 2, 7}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        SetFrames(12);
        Face(0, 100, 0);
        Settle();
        MemberCombatRecord(0)->maxHp = MemberCombatRecord(0)->hp = 32000;
        InBlow(c.attack, c.animation, 9);
        enemy->state = 0;
        for (int call = 0; call < 2; call++) {
            enemy->vy = 0x1000;   // the combo giant rams only while it rises
            Run(c.routine);
            member->x = enemy->x, member->y = enemy->y, member->z = enemy->z + (100 << 12);
            member->hitTimer = 0;
            member->flags &= ~(OBJ_HIT | OBJ_AIRBORNE);
            member->vx = member->vy = member->vz = 0;
        }
        EXPECT_EQ(Damages(), 1u);
        GameRandomState = Next(70);   // the decision after: an approach
        Run(c.routine);
        EXPECT_FALSE(enemy->flags & OBJ_ACTING) << "ended standing with its animation";
        EXPECT_FALSE(enemy->flags & 0x20);
        EXPECT_EQ(Damages(), 1u);
    }
}
