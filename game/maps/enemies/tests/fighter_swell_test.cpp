// The hovering caster of area 5 (family R) and the hovering rammer
// (family P) frame by frame: R's spell list, its cast and a cast a wall
// cuts, the swelling side-step, the pulsing colour; P's ram, a blocked
// ram, its launch and its seeker.  Each worked out by hand.
#include "fighter_trace_fixture.h"
#include "console/geometry.h"

namespace {

const int32_t U = 4096;

class Swelling : public FighterTrace {
protected:
    void Hold() { enemy->aiState = 0, enemy->aiTimer = 200, enemy->busy = 1, enemy->state = 0; }
    void StartCast(int variant)
    {
        enemy->work22 = (int16_t)variant;
        enemy->aiState = FIGHTER_CAST, enemy->aiTimer = 1, enemy->busy = 0;
    }
    uint16_t Code() const { return (uint16_t)(enemy->itemTable << 8 | enemy->itemEntry); }
};

}  // namespace

// Variant 0 picks by the draw's low bit; variant 1 by rand() % 17 from
// eight 0x0006 and eight 0x0208 in turn, then 0x0018.  A low flyer does
// not bob while casting, so the pick is the frame's first draw.
TEST_F(Swelling, RsSpellList)
{
    int counts[3] = {};   // 0x0006, 0x0208, 0x0018
    for (int v = 0; v < 17; v++) {
        SCOPED_TRACE(v);
        SetUp();
        Face(32, 400, 0);
        StartCast(1);
        GameRandomState = Next(v);
        Run(FighterEnemyR);
        uint16_t code = Code();
        counts[0] += code == 0x0006, counts[1] += code == 0x0208, counts[2] += code == 0x0018;
        EXPECT_EQ(code, v == 16 ? 0x0018 : v % 2 ? 0x0208 : 0x0006);
    }
    EXPECT_EQ(counts[0], 8);
    EXPECT_EQ(counts[1], 8);
    EXPECT_EQ(counts[2], 1);
    for (int v : {6, 7, 16, 17}) {
        SCOPED_TRACE(v);
        SetUp();
        Face(32, 400, 0);
        StartCast(0);
        GameRandomState = Next(v);
        Run(FighterEnemyR);
        EXPECT_EQ(Code(), v & 1 ? 0x0208 : 0x0006);
    }
}

// The spell goes off on the frame its charge runs out (charge 3: the
// third frame), with no release animation; 0x800 and 0x4 go with it.
// Variant 2 has no list: no glow, no draw, no spell, the timer 0.
TEST_F(Swelling, RCastsAsTheChargeRunsOut)
{
    Face(32, 400, 0);
    StartCast(0);
    Run(FighterEnemyR);
    EXPECT_EQ(Spawns("type 189"), 1u);
    EXPECT_EQ(enemy->state, CHARGE - 1);
    EXPECT_EQ(enemy->animation, 0);
    EXPECT_EQ(enemy->flags & 0x1000804u, 0x1000804u);
    Run(FighterEnemyR);
    EXPECT_EQ(Spawns("type 100"), 0u);
    GameRandomState = Next(45);   // the choice after the cast: r 45
    Run(FighterEnemyR);
    EXPECT_EQ(Spawns("type 100"), 1u);
    EXPECT_EQ(enemy->flags & 0x804u, 0u);
    EXPECT_EQ(enemy->aiState, FIGHTER_CAST) << "middle band r 45: cast again";
    EXPECT_EQ(enemy->busy, 0);

    struct Refusal {
        const char *what;
        bool child;
        uint32_t flags, flagsAfter;
    } refusals[] = {
        {"nothing in the way", false, 0, 0},
        {"a spell of its own alive", true, FIGHTER_CASTING, FIGHTER_CASTING},
        {"0x800 set: cleared", false, FIGHTER_CASTING, 0},
    };
    for (const Refusal &c : refusals) {
        SCOPED_TRACE(c.what);
        SetUp();
        Face(32, 400, 0);
        if (c.child) KitSpawn(1, enemy, 1)->parent = enemy;
        enemy->flags |= c.flags;
        StartCast(2);
        GameRandomState = Next(99);   // the first draw is the choice's: r 99, away
        Run(FighterEnemyR);
        EXPECT_EQ(Spawns("type 189"), 0u);
        EXPECT_EQ(Spawns("type 100"), 0u);
        EXPECT_EQ(Code(), 0);
        EXPECT_EQ(enemy->flags & FIGHTER_CASTING, c.flagsAfter);
        EXPECT_EQ(enemy->aiState, FIGHTER_STRAFE);
    }
}

// Blocked mid-cast, R backs off (state 7, W 80) and never casts; the wall
// also puts it back in y and flattens it (scaleZ 4096).
TEST_F(Swelling, RsCastIsCutByAWall)
{
    Face(32, 400, 0);
    enemy->y = enemy->work72 = 50 * U;
    member->floor2Height = 999 * U;
    enemy->flags |= HIGH_FLYER | FIGHTER_CASTING | OBJ_GUARD;
    enemy->aiState = FIGHTER_CAST, enemy->aiTimer = 1, enemy->busy = 1, enemy->state = 3;
    enemy->itemEntry = 6;
    enemy->scaleZ = 5000;
    enemy->collision = 0x2;
    Run(FighterEnemyR);
    EXPECT_EQ(enemy->aiState, FIGHTER_BACK_OFF);
    EXPECT_EQ(enemy->state, 80);
    EXPECT_EQ(enemy->y, 50 * U);
    EXPECT_EQ(enemy->scaleZ, 4096);
    enemy->collision = 0;
    Run(FighterEnemyR, 5);
    EXPECT_EQ(Spawns("type 100"), 0u);
}

// The swelling side-step: entered with workA = (7 % 20 + 32 + 5) << 4 =
// 704 and no move; the bob then adds its step.  Each later frame it moves
// (144 << 8) along W, shrinks by an eighth and stretches scaleZ to workA +
// 4096; a workA under 5 after the shrink ends it.
TEST_F(Swelling, RsSideStepSwellsAndShrinks)
{
    Face(32, 400, 0);
    enemy->aiState = FIGHTER_STRAFE, enemy->aiTimer = 30, enemy->busy = 0, enemy->state = 1024;
    enemy->scaleZ = 4096;
    GameRandomState = Next(7);   // then the bob's step: 23569 % 50 + 100
    Run(FighterEnemyR);
    EXPECT_EQ(enemy->work20, 704 + 19 + 100);
    EXPECT_EQ(enemy->x, 0);
    EXPECT_EQ(enemy->scaleZ, 4096);
    EXPECT_EQ(enemy->aiTimer, 30);
    int16_t swell = enemy->work20;
    Run(FighterEnemyR);
    int16_t shrunk = (int16_t)(swell - (swell >> 3));
    EXPECT_EQ(enemy->x, 144 << 8);
    EXPECT_EQ(enemy->z, 0);
    EXPECT_EQ(enemy->scaleZ, shrunk + 4096);
    EXPECT_EQ(enemy->aiTimer, 29);
    EXPECT_EQ(enemy->work92, 0);

    struct Case {
        int16_t workA;
        bool ends;
    } cases[] = {{4, true}, {5, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.workA);
        SetUp();
        Face(32, 400, 0);
        enemy->aiState = FIGHTER_STRAFE, enemy->aiTimer = 30, enemy->busy = 1, enemy->state = 0;
        enemy->work20 = c.workA;
        Run(FighterEnemyR);
        EXPECT_EQ(enemy->scaleZ, 4096 + c.workA);
        EXPECT_EQ(enemy->busy, c.ends ? 0 : 1) << "a choice resets the phase";
    }
}

// Every frame R marks itself 0x1000 and its colour follows the bob's
// phase, (rsin(workA) >> 6) + 100, also while its status holds it still.
TEST_F(Swelling, RsColourPulsesEvenWhenHeld)
{
    Face(32, 400, 0);
    Hold();
    enemy->work20 = 1000;
    enemy->flags |= OBJ_HELD;
    Run(FighterEnemyR);
    EXPECT_EQ(enemy->work20, 1000) << "no bob while held";
    uint8_t level = (uint8_t)((rsin(1000) >> 6) + 100);
    EXPECT_EQ(enemy->red, level);
    EXPECT_EQ(enemy->green, level);
    EXPECT_EQ(enemy->blue, level);
    EXPECT_TRUE(enemy->flags & OBJ_NO_SHADOW);
    enemy->flags &= ~OBJ_HELD;
    Run(FighterEnemyR);
    level = (uint8_t)((rsin(enemy->work20) >> 6) + 100);
    EXPECT_NE(enemy->work20, 1000);
    EXPECT_EQ(enemy->red, level);
}

// A high flyer R bobs 160 units over its base, 140 while casting with no
// phase step; P's high flyer bobs on rand() % 100 + 100, a low one on
// rand() % 50 + 50.
TEST_F(Swelling, TheBobsOfRAndP)
{
    struct Case {
        const char *what;
        void (*routine)(ObjectRecord *);
        bool high, casting;
        int step, height;   // for the draw 60
    } cases[] = {
        {"R high", FighterEnemyR, true, false, 60 % 50 + 100, 160},
        {"R high casting", FighterEnemyR, true, true, 0, 140},
        {"R low", FighterEnemyR, false, false, 60 % 50 + 100, 140},
        {"P high", FighterEnemyP, true, false, 60 + 100, 140},
        {"P low", FighterEnemyP, false, false, 60 % 50 + 50, 140},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Face(32, 400, 0);
        member->floor2Height = 999 * U;
        enemy->work72 = 0;
        if (c.high) enemy->flags |= HIGH_FLYER;
        Hold();
        if (c.casting) {
            enemy->aiState = FIGHTER_CAST, enemy->busy = 1, enemy->state = 50;
            enemy->flags |= FIGHTER_CASTING;
        }
        GameRandomState = Next(60);
        Run(c.routine);
        EXPECT_EQ(enemy->work20, c.step);
        EXPECT_EQ(enemy->y, (rsin(c.step) * 60 + c.height * U) >> 3);
    }
}

// --- Family P ------------------------------------------------------------------------------------

// P 32, draw 41: the ram starts at ((32 AND NOT 3) + 41 × 4) << 10 on the
// next frame, loses a sixteenth a frame, stretched to (speed >> 5) + 4096,
// and ends when under 0x7000 (timer 0, speed 0, the action over).
TEST_F(Swelling, PsRamEbbsAndStretches)
{
    Face(32, 20000, 0);
    enemy->aiState = 8, enemy->aiTimer = 1, enemy->busy = 0;
    enemy->animation = 1, enemy->frame = 5, enemy->scaleZ = 4096;
    GameRandomState = Next(41);
    Run(FighterEnemyP);
    EXPECT_EQ(enemy->work92, 200704);
    EXPECT_TRUE(enemy->flags & OBJ_ACTING);
    EXPECT_EQ(enemy->animation, 0);
    EXPECT_EQ(enemy->frame, 0);
    EXPECT_EQ(enemy->scaleZ, 4096) << "the stretch starts with the work";
    const int32_t speeds[] = {188160, 176400, 165375, 155040, 145350, 136266, 127750, 119766, 112281, 105264,
                              98685,  92518,  86736,  81315,  76233,  71469,  67003,  62816,  58890,  55210,
                              51760,  48525,  45493,  42650,  39985,  37486,  35144,  32948,  30889,  28959};
    for (int32_t speed : speeds) {
        Run(FighterEnemyP);
        ASSERT_EQ(enemy->work92, speed);
        EXPECT_EQ(enemy->scaleZ, (speed >> 5) + 4096);
        EXPECT_TRUE(enemy->flags & OBJ_ACTING);
    }
    size_t draws = Draws();
    GameRandomState = Next(10);   // far band r 10: an approach
    Run(FighterEnemyP);   // 27150: over
    EXPECT_EQ(enemy->work92, 0);
    EXPECT_FALSE(enemy->flags & OBJ_ACTING);
    EXPECT_EQ(enemy->scaleZ, 4096);
    EXPECT_EQ(Draws() - draws, 2u) << "no bob, then the choice's roll and its timer";
    EXPECT_EQ(enemy->aiState, FIGHTER_APPROACH);
    EXPECT_EQ(Lines("sound"), Sounds{});

    // P under 4 and draw 0: speed 0, over on the first working frame.
    SetUp();
    Face(3, 20000, 0);
    enemy->aiState = 8, enemy->aiTimer = 1, enemy->busy = 0;
    GameRandomState = Next(0);
    Run(FighterEnemyP);
    EXPECT_EQ(enemy->work92, 0);
    EXPECT_TRUE(enemy->flags & OBJ_ACTING);
    Run(FighterEnemyP);
    EXPECT_FALSE(enemy->flags & OBJ_ACTING);
    EXPECT_EQ(enemy->busy, 0) << "chosen anew";
}

// Every frame of the ram strikes; a member once, while its hit timer runs.
TEST_F(Swelling, PsRamStrikesEachMemberOnce)
{
    Face(32, 60, 0);
    enemy->aiState = 8, enemy->aiTimer = 1, enemy->busy = 1, enemy->work92 = 0x10000;
    enemy->flags |= OBJ_ACTING;
    Run(FighterEnemyP);
    EXPECT_EQ(Lines("damage").size(), 1u);
    EXPECT_EQ(Lines("sound"), Sounds{STRIKE});
    EXPECT_EQ(member->hitTimer, 16);
    member->z = enemy->z + 60 * U;
    Run(FighterEnemyP);
    EXPECT_EQ(Lines("damage").size(), 1u);
}

// A blocked ram backs off and drops its action; the stretch stays until
// the next choice, which sets all three scales to 4096.
TEST_F(Swelling, ABlockedRamKeepsItsStretchUntilTheChoice)
{
    Face(32, 400, 0);
    enemy->aiState = 8, enemy->aiTimer = 1, enemy->busy = 1, enemy->work92 = 0x10000;
    enemy->flags |= OBJ_ACTING;
    enemy->scaleX = enemy->scaleY = 3000;
    enemy->collision = 0x2;
    Run(FighterEnemyP);
    int32_t speed = 0x10000 - (0x10000 >> 4);
    EXPECT_EQ(enemy->aiState, FIGHTER_BACK_OFF);
    EXPECT_FALSE(enemy->flags & OBJ_ACTING);
    EXPECT_EQ(enemy->scaleZ, (speed >> 5) + 4096);
    enemy->collision = 0;
    Run(FighterEnemyP);   // the back-off's entry
    EXPECT_EQ(enemy->scaleZ, (speed >> 5) + 4096);
    EXPECT_EQ(enemy->work92, 32 / 2 + 0x4000);
    enemy->aiTimer = 1;
    Run(FighterEnemyP);   // counts down to 0: a choice
    EXPECT_EQ(enemy->scaleX, 4096);
    EXPECT_EQ(enemy->scaleY, 4096);
    EXPECT_EQ(enemy->scaleZ, 4096);
}

// Middle band: r 20 to 24 approach and launch the set's pool-1 type 222
// lent the velocities 0, 0x3C000, 0 and gravity 2 (the gravity kept, the
// velocities put back); r 27 approaches and sends the seeker (type 221)
// after the quarry; r 25 and 34 only approach.
TEST_F(Swelling, PLaunchesAndSendsItsSeekerAsItApproaches)
{
    struct Case {
        int roll;
        size_t launches, seekers;
    } cases[] = {{20, 1, 0}, {24, 1, 0}, {25, 0, 0}, {27, 0, 1}, {34, 0, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.roll);
        SetUp();
        Face(32, 400, 0);
        Hold();
        enemy->aiTimer = 1;
        // The bob's step first, then the roll.
        GameRandomState = Back(Next(c.roll));
        Run(FighterEnemyP);
        EXPECT_EQ(enemy->aiState, FIGHTER_APPROACH);
        EXPECT_EQ(enemy->state, 80);
        EXPECT_EQ(Spawns("type 222"), c.launches);
        EXPECT_EQ(Spawns("type 221"), c.seekers);
        EXPECT_EQ(enemy->vy, 0);
        EXPECT_EQ(enemy->gravity, c.launches ? 2 : 0x3000);
        if (c.launches) {
            const ObjectRecord *sweep = nullptr;
            for (const ObjectRecord &r : Pool1Records) {
                if ((r.flags & OBJ_ACTIVE) && r.type == 222) sweep = &r;
            }
            ASSERT_NE(sweep, nullptr);
            EXPECT_EQ(sweep->vy, 0x3C000);
            EXPECT_EQ(sweep->gravity, 2);
        }
        if (c.seekers) EXPECT_EQ(enemy->stoodOn, member);
    }
}

// Members in areas 6 to 10 run their family's routine: the same records,
// quarry and draws give the same trace over a run of choices, casts and
// blows.  R of map sets 15, 20 and 21 as set 12's type 9; E of set 22 as
// set 6's type 13.
TEST_F(Swelling, MembersOfLaterMapSetsBehaveAsTheirFamily)
{
    struct Member {
        const char *what;
        int set, type, familySet, familyType, distance;
    } members[] = {
        {"R set 15 type 10", 15, 10, 12, 9, 400},
        {"R set 20 type 2", 20, 2, 12, 9, 400},
        {"R set 21 type 2", 21, 2, 12, 9, 400},
        {"E set 22 type 6", 22, 6, 6, 13, 120},
    };
    for (const Member &m : members) {
        SCOPED_TRACE(m.what);
        std::vector<std::string> traces[2];
        for (int run = 0; run < 2; run++) {
            SetUp();
            int set = run ? m.set : m.familySet, type = run ? m.type : m.familyType;
            UseMapSet(set);
            void (*routine)(ObjectRecord *) = MapSets[set].enemies[type];
            Face(32, m.distance, 0);
            enemy->aiTimer = 1;
            GameRandomState = 12345;
            for (int frame = 0; frame < 400; frame++) {
                routine(enemy);
                member->hitTimer = 0, member->flags &= ~OBJ_HIT;
            }
            traces[run] = KitTrace();
        }
        // A cast (R) or blows (E) in the run.
        EXPECT_FALSE(Lines("spawn", "type 100").empty() && Lines("blow").empty());
        EXPECT_EQ(KitFirstDifference(traces[0], traces[1]), "");
    }
}

// On the frame its ram ends P does not bob; a high flyer more than 140
// units over its quarry's height sinks an eighth of the way to 40 units
// over the quarry's floor.
TEST_F(Swelling, AsItsRamEndsAHighFlyingPSinks)
{
    struct Case {
        const char *what;
        bool high;
        int y, quarryY;
        int32_t yAfter;
    } cases[] = {
        {"high, 100 over a quarry at 0", true, 100, 0, 100 * U + ((40 * U - 100 * U) >> 3)},
        {"high, 10 under 140 over the quarry: stays", true, 10, 200, 10 * U},
        {"low: stays", false, 100, 0, 100 * U},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Face(32, 400, 0);
        member->y = member->floor2Height = c.quarryY * U;
        enemy->y = c.y * U;
        enemy->work72 = 0;
        if (c.high) enemy->flags |= HIGH_FLYER;
        enemy->aiState = 8, enemy->aiTimer = 1, enemy->busy = 1, enemy->work92 = 0x7000;
        enemy->flags |= OBJ_ACTING;
        Run(FighterEnemyP);
        EXPECT_FALSE(enemy->flags & OBJ_ACTING);
        EXPECT_EQ(enemy->y, c.yAfter);
    }
}

// R hovers free: under its floor it is not put on it, and its vertical
// speed, after carrying it this frame (less an eighth and a 256th), is 0.
TEST_F(Swelling, RIsNotClampedToItsFloor)
{
    Face(32, 400, 0);
    Hold();
    enemy->y = -50 * U;
    enemy->vy = 5000;
    GameRandomState = Next(60);   // the bob's step: 60 % 50 + 100
    Run(FighterEnemyR);
    int32_t bobbed = -50 * U + ((rsin(110) * 60 + 140 * U + 50 * U) >> 3);
    EXPECT_EQ(enemy->y, bobbed + 5000 - 625 - 19);
    EXPECT_EQ(enemy->vy, 0);
}
