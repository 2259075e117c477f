// The leaping fighters M, N and S frame by frame: M's close strike and
// its own map section, N's wound-up leaping strike and the statuses its
// blows bring, and how all three meet small drops.  Worked out by hand.
#include "fighter_trace_fixture.h"
#include "collision_mesh.h"

namespace {

typedef void (*Routine)(ObjectRecord *);

class Leaping : public FighterTrace {
protected:
    void AnimationFrames(int frames) { *(uint16_t *)(motion + 0x16) = (uint16_t)frames; }
};

}  // namespace

// Within 100 units M strikes from whatever it was doing (one draw: the
// front test's distance draw always passes so close), keeping the frame
// its animation is at; with the quarry outside the cone it turns instead.
TEST_F(Leaping, MStrikesAtOnceWithin100)
{
    for (int bearing : {0, 2048}) {
        SCOPED_TRACE(bearing);
        SetUp();
        Face(32, 80, bearing);
        enemy->aiState = 2, enemy->aiTimer = 50, enemy->state = 40;
        PlayAnimation(enemy, 1, 5, true);
        size_t draws = Draws();
        Run(FighterEnemyM);
        if (bearing == 0) {
            EXPECT_EQ(Draws() - draws, 1u);
            EXPECT_EQ(enemy->animation, 3);
            EXPECT_EQ(enemy->frame, 6);
            EXPECT_EQ(enemy->aiState, 2) << "the state kept";
            EXPECT_EQ(enemy->aiTimer, 1);
            EXPECT_EQ(enemy->work92, 0);
            EXPECT_TRUE(enemy->flags & OBJ_ACTING);
            EXPECT_FALSE(enemy->flags & OBJ_ANIMATION_LOOPS);
        } else {
            EXPECT_EQ(Draws() - draws, 0u);
            EXPECT_EQ(enemy->aiState, 1);
            EXPECT_EQ(enemy->aiTimer, 1);
            EXPECT_FALSE(enemy->flags & OBJ_ACTING);
        }
    }
}

// Two floors meeting at z = 100: section bytes 0 and 3 (the map variant 2,
// so both exist).  From entry point 0 the second is another section's: M
// approaching it is stopped as by a wall; from entry point 2 it walks on.
TEST_F(Leaping, MKeepsToItsSectionOfTheMap)
{
    int32_t savedVariant = MapVariant, savedEntry = CurrentEntryPoint;
    ModelHeader *savedMesh = CollisionMesh;
    for (int entry : {0, 2}) {
        SCOPED_TRACE(entry);
        SetUp();
        MapVariant = 2;
        CurrentEntryPoint = entry;
        CollisionMeshBuilder builder;
        builder.Floor(-200, -200, 200, 100, 0);
        builder.Floor(-200, 100, 200, 400, 0, 0, 0, 3);
        CollisionMesh = builder.Build();
        Face(32, 300, 0);
        enemy->z = 97 << 12;
        FindModelFacesUnder(CollisionMesh, enemy, 0xA800);
        ResolveGroundCollision(enemy);
        enemy->collision = 0;
        enemy->aiState = 2, enemy->aiTimer = 50, enemy->busy = 1, enemy->state = 80;
        Run(FighterEnemyM);   // (32 + 768) << 5 = 25600 a frame: 6.25 units
        if (entry == 0) {
            EXPECT_EQ(enemy->aiState, 7);
            EXPECT_EQ(enemy->state, 80);
            EXPECT_EQ(enemy->z, 97 << 12) << "rolled back";
            EXPECT_EQ(abs(enemy->rotY), 32 + 64) << "turned by the probe's side";
        } else {
            EXPECT_EQ(enemy->aiState, 2);
            EXPECT_EQ(enemy->z, (97 << 12) + 25600);
        }
    }
    MapVariant = savedVariant, CurrentEntryPoint = savedEntry;
    CollisionMesh = savedMesh;
}

// P 32 over a 20-frame animation: ten wind-up calls hold the frame at 8
// and arm the strike from the 7th; the tenth leaps ((32 + 256) × 1280 =
// 368640, a quarter off at once) with sound 36; a quarter off each call
// until below 0xA000 in the 8th flight call; the strike ends at frame 15.
TEST_F(Leaping, NLeapingStrikeWindsUpLeapsAndLands)
{
    AnimationFrames(20);
    Face(32, 1000, 0);
    enemy->aiState = 7, enemy->aiTimer = 1, enemy->busy = 0;
    PlayAnimation(enemy, 3, 0, false);
    for (int call = 1; call <= 9; call++) {
        Run(FighterEnemyN);
        EXPECT_EQ(enemy->busy, call);
        EXPECT_EQ(enemy->frame, call < 8 ? call : 8);
        EXPECT_EQ((enemy->flags & OBJ_ACTING) != 0, call >= 7) << call;
        EXPECT_EQ(enemy->work92, 0);
    }
    EXPECT_EQ(Lines("sound").size(), 0u);
    Run(FighterEnemyN);
    EXPECT_EQ(enemy->busy, 100);
    EXPECT_EQ(enemy->work92, 276480);
    EXPECT_TRUE(enemy->flags & OBJ_AIRBORNE);
    EXPECT_EQ(Lines("sound", "sample 36 pitch 1536 volume 4608").size(), 1u);
    const int32_t flight[] = {207360, 155520, 116640, 87480, 65610, 49208};
    for (int32_t speed : flight) {
        Run(FighterEnemyN);
        EXPECT_EQ(enemy->work92, speed);
        EXPECT_EQ(enemy->busy, 100);
        EXPECT_TRUE(enemy->flags & OBJ_ACTING);
    }
    Run(FighterEnemyN);   // 36906: the landing
    EXPECT_EQ(enemy->work92, 36906);
    EXPECT_EQ(enemy->busy, 101);
    EXPECT_FALSE(enemy->flags & OBJ_ACTING);
    EXPECT_EQ(enemy->frame, 13);
    Run(FighterEnemyN);
    EXPECT_EQ(enemy->aiState, 7);
    EXPECT_EQ(enemy->frame, 14);
    size_t draws = Draws();
    Run(FighterEnemyN);   // frame 15: the end, and a choice
    EXPECT_GT(Draws(), draws);
    EXPECT_EQ(Lines("sound", "sample 36").size(), 1u);
}

// A landed blow draws r = rand() % 100 after the attack's own three
// draws: r <= 10 the status of effect 30, 11 to 20 that of effect 7, the
// draw made even when the member refuses the status.
TEST_F(Leaping, NBlowsBringStatusesByADraw)
{
    struct Case {
        const char *what;
        int seed;   // Next(seed): the fourth draw
        bool refuses;
        const char *status;   // or null
    } cases[] = {
        {"25010 % 100 = 10", 12, false, "status 30 m0"}, {"31611 % 100 = 11", 33, false, "status 7 m0"},
        {"30120 % 100 = 20", 202, false, "status 7 m0"}, {"31221 % 100 = 21", 275, false, nullptr},
        {"10, refused: knocked out by the blow", 12, true, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        AnimationFrames(20);
        MemberCombatRecord(0)->maxHp = MemberCombatRecord(0)->hp = 9000;
        Face(32, 60, 0);
        enemy->aiState = 0, enemy->aiTimer = 1, enemy->busy = 1;
        PlayAnimation(enemy, 3, 0, false);
        enemy->flags |= OBJ_ACTING;
        Run(FighterEnemyN, 12);
        EXPECT_EQ(Lines("damage").size(), 0u);
        if (c.refuses) MemberCombatRecord(0)->hp = 1;   // the blow knocks it out
        GameRandomState = Next(c.seed);
        size_t draws = Draws();
        Run(FighterEnemyN);
        EXPECT_EQ(enemy->frame, 13);
        EXPECT_EQ(Lines("damage").size(), 1u);
        // The status itself may draw more.
        EXPECT_EQ(Draws() - draws > 4, c.status != nullptr);
        EXPECT_GE(Draws() - draws, 4u);
        EXPECT_EQ(Lines("status").size(), c.status ? 1u : 0u);
        if (c.status) {
            EXPECT_EQ(Lines("status", c.status).size(), 1u);
        }
    }
}

// Gravity 0x3000: -12240 in the first frame, -36672 after the second.
// N and S stand again once within 12 units of the floor below and are
// never marked airborne; M marks the fall (-24432 the second frame).
TEST_F(Leaping, SmallDropsAreSteppedDown)
{
    struct Case {
        const char *what;
        Routine routine;
        int drop;
        int32_t y1, y2;   // after one and two frames
        bool airborne;    // after each
    } cases[] = {
        {"N, 10 units: at once", FighterEnemyN, 10, -(10 << 12), -(10 << 12), false},
        {"S, 10 units: at once", FighterEnemyS, 10, -(10 << 12), -(10 << 12), false},
        {"N, 20 units: the second frame", FighterEnemyN, 20, -12240, -(20 << 12), false},
        {"S, 20 units: the second frame", FighterEnemyS, 20, -12240, -(20 << 12), false},
        {"M, 20 units: falling", FighterEnemyM, 20, -12240, -36672, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Face(32, 1000, 0);
        enemy->floorHeight = -(c.drop << 12);
        enemy->aiState = 0, enemy->aiTimer = 200, enemy->busy = 1;
        Run(c.routine);
        EXPECT_EQ(enemy->y, c.y1);
        EXPECT_EQ((enemy->flags & OBJ_AIRBORNE) != 0, c.airborne);
        Run(c.routine);
        EXPECT_EQ(enemy->y, c.y2);
        EXPECT_EQ((enemy->flags & OBJ_AIRBORNE) != 0, c.airborne);
    }
}

// M's blow lands at frame 14 on the ground, on any frame in the air; a
// landed one turns the variant word 99 into 0.
TEST_F(Leaping, MBlowSpendsVariant99)
{
    struct Case {
        const char *what;
        int height, frames;   // units above the floor; calls to the blow
    } cases[] = {{"on the ground at frame 14", 0, 14}, {"in the air at frame 1", 30, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        AnimationFrames(20);
        MemberCombatRecord(0)->maxHp = MemberCombatRecord(0)->hp = 9000;
        Face(32, 60, 0);
        enemy->work22 = 99;
        enemy->aiState = 0, enemy->aiTimer = 1, enemy->busy = 1;
        PlayAnimation(enemy, 3, 0, false);
        enemy->flags |= OBJ_ACTING;
        if (c.height) {
            enemy->y = enemy->floorHeight + (c.height << 12);
            enemy->flags |= OBJ_AIRBORNE;
        }
        Run(FighterEnemyM, c.frames - 1);
        EXPECT_EQ(Lines("damage").size(), 0u);
        EXPECT_EQ(enemy->work22, 99);
        Run(FighterEnemyM);
        EXPECT_EQ(enemy->frame, c.frames);
        EXPECT_EQ(Lines("damage").size(), 1u);
        EXPECT_EQ(enemy->work22, 0);
    }
}

// In its strafe M draws each frame: under P / 8 (4 at P 32) a hop of
// (32 + 512) << 6 along the heading, else a step of
// 4096 × ((32 + 1024) << 4) >> 12 = 16896 sideways.
TEST_F(Leaping, MHopsOrStepsEachStrafeFrame)
{
    for (int roll : {3, 4}) {
        SCOPED_TRACE(roll);
        SetUp();
        Face(32, 1000, 1024);   // the heading (state parameter) 0 is sideways
        enemy->aiState = 3, enemy->aiTimer = 50, enemy->busy = 1, enemy->state = 0;
        GameRandomState = Next(roll);
        size_t draws = Draws();
        Run(FighterEnemyM);
        EXPECT_EQ(Draws() - draws, 1u);
        EXPECT_EQ(enemy->aiTimer, 49);
        if (roll == 3) {
            EXPECT_TRUE(enemy->flags & OBJ_AIRBORNE);
            EXPECT_EQ(enemy->work92, 34816);
            EXPECT_GT(enemy->y, 0) << "lifted by 0xA000";
        } else {
            EXPECT_FALSE(enemy->flags & OBJ_AIRBORNE);
            EXPECT_EQ(enemy->work92, 0);
            EXPECT_EQ(enemy->z, 16896);
            EXPECT_EQ(enemy->x, 0);
        }
    }
}

// Approaching into a wall (collision 0x2): N turns to face again where it
// got to (AI state 1, timer 1, speed 0, no draw); S backs off into its
// state 8 (timer 7 % 40 + 20), put back and turned by the probe's tie
// (23569 % 2 = 1: + (P + 64)).
TEST_F(Leaping, NAndSMeetAWall)
{
    struct Case {
        const char *what;
        Routine routine;
        int aiState, aiTimer, busy;
        bool putBack;
        int16_t heading;
        size_t draws;
    } cases[] = {
        {"N", FighterEnemyN, 1, 1, 1, false, 0, 0},
        {"S", FighterEnemyS, 8, 27, 0, true, 32 + 64, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Face(32, 300, 0);
        enemy->aiState = 2, enemy->aiTimer = 9, enemy->busy = 1, enemy->state = 0;
        enemy->collision = 0x2;   // the wall the collision reports
        GameRandomState = Next(7);
        size_t draws = Draws();
        Run(c.routine);
        EXPECT_EQ(enemy->aiState, c.aiState);
        EXPECT_EQ(enemy->aiTimer, c.aiTimer);
        EXPECT_EQ(enemy->busy, c.busy);
        EXPECT_EQ(enemy->z == 0, c.putBack);
        EXPECT_EQ(enemy->rotY, c.heading);
        EXPECT_EQ(Draws() - draws, c.draws);
        if (!c.putBack) {
            EXPECT_EQ(enemy->work92, 0);
        }
    }
}
