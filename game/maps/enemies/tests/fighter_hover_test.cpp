// Hovering fighters (families A and C) frame by frame: the set-up and the
// bob, a high flyer's base height, walls, the random turn, A's cling and
// its blows, C's cast, breath and lunge; and the jump of the ground
// fighters, which carries them on.  Each worked out by hand.
#include "fighter_trace_fixture.h"
#include "base/pads.h"
#include "console/geometry.h"
#include "objects/pool_types.h"

namespace {

const int32_t U = 4096;
typedef void (*Routine)(ObjectRecord *);

class HoveringFighter : public FighterTrace {
protected:
    // A hold that runs for a long time: no choice in the frames a test runs.
    void Hold()
    {
        enemy->aiState = 0, enemy->aiTimer = 200, enemy->busy = 1, enemy->state = 0;
    }
    // One step of the bob from y toward base + height at phase `phase`.
    static int32_t Bobbed(int32_t y, int32_t base, int height, int phase)
    {
        return y + ((base + rsin(phase) * 60 + height * U - y) >> 3);
    }
};

}  // namespace

// The first frame: C draws its bob phase, both choose their quarry (two
// draws that keep it), then the bob draws its step.  A variant word of 10
// or more makes a low flyer, over its floor; below 10 a high flyer, over
// the height it was placed at.
TEST_F(HoveringFighter, SetUpDecidesTheFlyerAndItsBase)
{
    struct Case {
        const char *what;
        Routine routine;
        int variant, placedAt;
        int variantAfter;
        bool high;
        int height, phase;   // over the base; the bob phase after the frame
    } cases[] = {
        // C: phase 1, row, 1584 % 10 < 5 keeps, step 32475 % 50 = 25.
        {"C variant 12", FighterEnemyC, 12, 0, 2, false, 110, 1 + 25 + 50},
        {"C variant 2", FighterEnemyC, 2, 300, 2, true, 140, 1 + 25 + 50},
        // A: row, 17443 % 10 < 5 keeps, step 1584 % 50 = 34.
        {"A variant 11", FighterEnemyA, 11, 0, 1, false, 170, 34 + 50},
        {"A variant 0", FighterEnemyA, 0, 300, 0, true, 140, 34 + 50},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Face(32, 400, 0);
        member->floor2Height = 999 * U;   // never the quarry's floor
        enemy->workByte = 0;
        enemy->work22 = (int16_t)c.variant;
        enemy->y = c.placedAt * U;
        Hold();
        GameRandomState = Next(1);
        Run(c.routine);
        EXPECT_EQ(enemy->parent, member);
        EXPECT_EQ(enemy->work22, c.variantAfter);
        EXPECT_EQ((enemy->flags & HIGH_FLYER) != 0, c.high);
        EXPECT_EQ(enemy->work72, c.placedAt * U);
        EXPECT_EQ(enemy->work20, c.phase);
        int32_t base = c.high ? c.placedAt * U : enemy->floorHeight;
        EXPECT_EQ(enemy->y, Bobbed(c.placedAt * U, base, c.height, c.phase));
    }
}

// A high flyer's base height jumps to its quarry's floor whenever the
// quarry stands in that floor's unit; a low flyer keeps its own.
TEST_F(HoveringFighter, AHighFlyersBaseFollowsItsQuarrysFloor)
{
    struct Case {
        const char *what;
        bool high;
        int32_t quarryY, quarryFloor, baseAfter;
    } cases[] = {
        {"on its floor", true, 50 * U, 50 * U, 50 * U},
        {"half a unit over it", true, 50 * U + 2048, 50 * U, 50 * U},
        {"in the air", true, 51 * U, 50 * U, 300 * U},
        {"a low flyer", false, 50 * U, 50 * U, 300 * U},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Face(32, 400, 0);
        member->y = c.quarryY, member->floor2Height = c.quarryFloor;
        enemy->flags |= c.high ? HIGH_FLYER : 0;
        enemy->work72 = 300 * U;
        Hold();
        Run(FighterEnemyC);
        EXPECT_EQ(enemy->work72, c.baseAfter);
    }
}

// Pushed into a face that blocks it (0x2), a hovering fighter is put back
// in x, z and collision but keeps the height its bob gave it, backs off
// unless its state is one the wall leaves alone (A: 7; C: 7 and 10), and
// turns by P + 64 to the side the probe gives (a tie: rand() % 2).
TEST_F(HoveringFighter, WallsPutItBackButLeaveItsHeight)
{
    struct Case {
        const char *what;
        Routine routine;
        int aiState, busy, aiTimer;
        bool bobs;
        // afterwards
        int aiStateAfter, aiTimerAfter, param, heading;
    } cases[] = {
        // Step 7: phase 57; 23569 % 40 + 20 = 29; 30310 even: -1.
        {"C approaching", FighterEnemyC, 2, 1, 9, true, 7, 29, 80, -96},
        // Step 7; counts down; 23569 odd: +1.
        {"C backing off", FighterEnemyC, 7, 1, 27, true, 7, 26, 0, 96},
        // No bob while casting; 7 odd: +1.
        {"C casting", FighterEnemyC, 10, 3, 5, false, 10, 5, 0, 96},
        // A backs off from state 10: 7 % 40 + 20 = 27; 23569 odd.
        {"A in state 10", FighterEnemyA, 10, 3, 5, false, 7, 27, 80, 96},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Face(32, 400, 0);
        enemy->aiState = (uint8_t)c.aiState, enemy->busy = (int16_t)c.busy, enemy->aiTimer = (uint8_t)c.aiTimer;
        enemy->state = 0;
        enemy->work92 = 5 * U;
        enemy->collision = 0x2;
        GameRandomState = Next(7);
        Run(c.routine);
        EXPECT_EQ(enemy->aiState, c.aiStateAfter);
        EXPECT_EQ(enemy->aiTimer, c.aiTimerAfter);
        EXPECT_EQ(enemy->state, c.param);
        EXPECT_EQ(enemy->x, 0);
        EXPECT_EQ(enemy->z, 0);
        EXPECT_EQ(enemy->collision, 0x2u);
        EXPECT_EQ(enemy->rotY, c.heading);
        EXPECT_EQ(enemy->y, c.bobs ? Bobbed(0, 0, c.routine == FighterEnemyC ? 110 : 170, 57) : 0);
    }
}

// A's random turn (state 9) draws its heading W, then closes an eighth of
// the gap a frame; once W - heading is below 20 it backs off for
// rand() % 20 + 30 frames.  A W below the heading ends it at once.
TEST_F(HoveringFighter, ARandomTurnEndsInABackOff)
{
    Face(32, 400, 0);
    enemy->rotY = 3000 + 4096;   // reduced first
    enemy->aiState = FIGHTER_WANDER, enemy->aiTimer = 1, enemy->busy = 0;
    GameRandomState = Next(1000);   // W 1000; 5230 % 20 + 30
    Run(FighterEnemyA);
    EXPECT_EQ(enemy->state, 1000);
    EXPECT_EQ(enemy->rotY, 3000 - 250);
    EXPECT_EQ(enemy->aiState, FIGHTER_BACK_OFF);
    EXPECT_EQ(enemy->busy, 0);
    EXPECT_EQ(enemy->aiTimer, 40);

    SetUp();
    Face(32, 400, 0);
    enemy->rotY = 1000;
    enemy->aiState = FIGHTER_WANDER, enemy->aiTimer = 1, enemy->busy = 0;
    GameRandomState = Next(3000);
    Run(FighterEnemyA, 2);   // + 250, + 218
    EXPECT_EQ(enemy->rotY, 1468);
    EXPECT_EQ(enemy->aiState, FIGHTER_WANDER);
    EXPECT_EQ(enemy->aiTimer, 1) << "the turn does not count down";
    EXPECT_EQ(enemy->animation, 0);
    EXPECT_TRUE(enemy->flags & OBJ_ANIMATION_LOOPS);
}

// The jump sets the forward speed to (P + 256) × 64 and keeps it: the
// motion carries the fighter on along its heading beside the push.  P 32,
// heading 0, W 0: vz 18432 decays to 16056 (then 13987), and each frame
// the forward step adds 18432.
TEST_F(HoveringFighter, AJumpCarriesTheFighterOn)
{
    for (Routine routine : {ComboChargeFighterEnemy, FighterEnemyI}) {
        SetUp();
        Face(32, 400, 0);
        enemy->aiState = FIGHTER_JUMP, enemy->aiTimer = 1, enemy->busy = 0, enemy->state = 0;
        Run(routine);
        EXPECT_EQ(enemy->work92, 18432);
        EXPECT_EQ(enemy->vz, 16056);
        EXPECT_EQ(enemy->z, 16056 + 18432);
        EXPECT_TRUE(enemy->flags & OBJ_AIRBORNE);
    }
    Run(FighterEnemyI);
    EXPECT_EQ(enemy->z, 16056 + 18432 + 13987 + 18432);
    EXPECT_EQ(enemy->work92, 18432);
}

// A's cling, variant 1, P 0, the quarry 100 units ahead (a 0, so α 1).
// The entry frame closes an eighth toward the point 60 units beyond the
// quarry and already passes the x test: clinging from then on, 80 units
// beyond it and 40 over it, following it.  The timer loses 1 a frame and
// 5 more on each frame its pad newly presses a direction (not below 0).
TEST_F(HoveringFighter, AClingLastsItsTimerLessThePresses)
{
    struct Case {
        const char *what;
        bool presses;
        int lastFrame;
    } cases[] = {
        // 60 → 59 on entry; presses on frames 1, 3 ... take 7 each two
        // frames: 4 after frame 15, 3, then 2 - 5 → 0 in frame 17.
        {"pressed on odd frames", true, 17},
        {"left alone", false, 59},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Face(0, 100, 0);
        MemberControls[0].padNumber = 0;
        enemy->work22 = 1;
        enemy->aiState = 13, enemy->aiTimer = 60, enemy->busy = 0;
        Run(FighterEnemyA);
        EXPECT_EQ(enemy->busy, 1) << "clinging at α 1";
        EXPECT_EQ(enemy->aiTimer, 59);
        EXPECT_EQ(enemy->x, (rsin(1) * 60) >> 3);
        EXPECT_EQ(enemy->z, (rcos(1) * 60 + 100 * U) >> 3);
        EXPECT_TRUE(enemy->flags & OBJ_ACTING);
        int frame = 1;
        for (; frame < 80 && enemy->aiState == 13; frame++) {
            if (frame == 5) member->x += 10 * U;
            PadEvents[0].pressed = c.presses && frame % 2 ? 0x10 : 0;
            GameRandomState = Back(Next(55));   // the bob, then the choice: a strafe
            Run(FighterEnemyA);
            if (enemy->aiState == 13) {
                EXPECT_EQ(enemy->x, member->x + rsin(1) * 80) << frame;
                EXPECT_EQ(enemy->z, member->z + rcos(1) * 80) << frame;
            }
        }
        EXPECT_EQ(frame - 1, c.lastFrame);
        EXPECT_EQ(enemy->aiState, FIGHTER_STRAFE);
        EXPECT_TRUE(enemy->flags & OBJ_ACTING) << "the action outlives the cling";
    }
    PadEvents[0].pressed = 0;
}

// Clinging beside the quarry (α 2048: 80 units short of it, facing it)
// A strikes only at frame 2 of its animation, with hit timer 4, at a
// quarter of its power; a quarry that falls ends the cling.
TEST_F(HoveringFighter, AClingStrikesAtAQuarterOnFrame2)
{
    Face(0, 100, 0);
    EnemyKindRecord *kind = EnemyKindOf(enemy);
    kind->derived[0] = 100;
    enemy->x = 0, enemy->y = 40 * U, enemy->z = 20 * U, enemy->rotY = 0;
    enemy->work22 = 1;
    enemy->aiState = 13, enemy->aiTimer = 200, enemy->busy = 2048;
    enemy->flags |= OBJ_ACTING;
    PlayAnimation(enemy, 1, 0, true);
    std::vector<int> hitFrames;
    for (int frame = 0; frame < 30; frame++) {
        member->hitTimer = 0;   // as the party's own update would leave it
        member->flags &= ~OBJ_HIT;
        size_t before = Lines("damage").size();
        Run(FighterEnemyA);
        if (Lines("damage").size() > before) {
            hitFrames.push_back(frame);
            EXPECT_EQ(enemy->frame, 2);
            EXPECT_EQ(member->hitTimer, 4);
            EXPECT_TRUE(member->flags & OBJ_HIT);
        }
    }
    EXPECT_EQ(hitFrames, (std::vector<int>{1, 13, 25}));
    EXPECT_EQ(EnemyCombatRecords[1].derived[0], AttackFrom(kind, 25)) << "100 / 4";
    EXPECT_EQ(kind->derived[0], 100) << "put back";
    EXPECT_EQ(Lines("sound").size(), 3u);
    member->flags |= OBJ_KNOCKED_OUT;
    GameRandomState = Next(55);
    Run(FighterEnemyA);
    EXPECT_NE(enemy->aiState, 13);
}

// C's cast with 32-frame animations: the charge (3 frames) counts from the
// entry frame, so the release comes two frames after it; the spell is cast
// at frame 13 of animation 5, and the action ends with the animation.
// Variant 12 becomes 2 on the first frame and casts 0x0008 or 0x000C.
TEST_F(HoveringFighter, CCastsFromItsVariantsList)
{
    UseFrames(32);
    struct Case {
        const char *what;
        int variant;
        uint32_t state;
        int entry;
    } cases[] = {
        // Phase 1, row, 1584 % 10 keeps: the pick 32475 % 2 = 1.
        {"variant 12, pick 1", 12, Next(1), 0x0C},
        // Phase 20, row, 16091 % 10 keeps: the pick 16602 % 2 = 0.
        {"variant 12, pick 0", 12, Next(20), 0x08},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        UseFrames(32);
        Face(32, 400, 0);
        enemy->workByte = 0;
        enemy->work22 = (int16_t)c.variant;
        enemy->aiState = FIGHTER_CAST, enemy->aiTimer = 1, enemy->busy = 0;
        GameRandomState = c.state;
        Run(FighterEnemyC);
        EXPECT_EQ(Draws(), 4u) << "phase, row, keep, pick; no bob";
        EXPECT_EQ(enemy->itemTable, 0);
        EXPECT_EQ(enemy->itemEntry, c.entry);
        EXPECT_EQ(enemy->state, CHARGE - 1);
        EXPECT_EQ(Spawns("type 189"), 1u);
        EXPECT_EQ(enemy->flags & 0x1000804u, 0x1000804u);
        Run(FighterEnemyC);
        EXPECT_EQ(enemy->busy, 1);
        Run(FighterEnemyC);   // frame 2: released
        EXPECT_EQ(enemy->busy, 2);
        EXPECT_EQ(enemy->animation, 5);
        EXPECT_EQ(enemy->frame, 0);
        EXPECT_EQ(enemy->flags & 0x1000804u, 0x800u);
        Run(FighterEnemyC, 12);
        EXPECT_EQ(enemy->frame, 12);
        EXPECT_EQ(Spawns("type 100"), 0u);
        Run(FighterEnemyC);   // frame 15: animation frame 13
        EXPECT_EQ(Spawns("type 100"), 1u);
        EXPECT_EQ(enemy->busy, 3);
        Run(FighterEnemyC, 18);   // to frame 31 of the animation
        EXPECT_EQ(enemy->aiState, FIGHTER_CAST);
        GameRandomState = Next(55);
        Run(FighterEnemyC);   // finished: 0x800 goes, a choice
        EXPECT_EQ(enemy->flags & 0x800u, 0u);
        EXPECT_NE(enemy->aiState, FIGHTER_CAST);
        EXPECT_EQ(Spawns("type 100"), 1u);
    }
    // A variant without a list (5 after the first frame) casts 0x0020
    // without a draw for it.
    SetUp();
    Face(32, 400, 0);
    enemy->work22 = 5;
    enemy->aiState = FIGHTER_CAST, enemy->aiTimer = 1, enemy->busy = 0;
    Run(FighterEnemyC);
    EXPECT_EQ(Draws(), 0u);
    EXPECT_EQ(enemy->itemTable, 0);
    EXPECT_EQ(enemy->itemEntry, 0x20);
    EXPECT_EQ(enemy->busy, 1);
}

// C's breath: timer (C >> 2) + 50 counting from the entry frame, the map
// set's pool-1 type 223 at frame 23 of animation 6 when the quarry is
// within 2500 units; a breath stopped by its status becomes a hold.
TEST_F(HoveringFighter, CBreathesAtFrame23WithinReach)
{
    for (int distance : {400, 2499, 2500}) {
        SCOPED_TRACE(distance);
        SetUp();
        UseFrames(32);
        Face(32, distance, 0);
        enemy->aiState = 12, enemy->aiTimer = 1, enemy->busy = 0;
        Run(FighterEnemyC);
        EXPECT_EQ(enemy->aiTimer, (32 >> 2) + 50 - 1);
        EXPECT_EQ(enemy->animation, 6);
        EXPECT_FALSE(enemy->flags & OBJ_ANIMATION_LOOPS);
        Run(FighterEnemyC, 22);
        EXPECT_EQ(Spawns("type 223"), 0u);
        Run(FighterEnemyC);
        EXPECT_EQ(enemy->frame, 23);
        EXPECT_EQ(Spawns("type 223"), distance < 2500 ? 1u : 0u);
        EXPECT_EQ(enemy->aiTimer, 57 - 23);
        EXPECT_EQ(Draws(), 0u) << "no bob while breathing";
    }
    enemy->flags |= OBJ_HELD;
    Run(FighterEnemyC);
    EXPECT_EQ(enemy->aiState, FIGHTER_WAIT);
    EXPECT_EQ(enemy->aiTimer, 1);
}

// C's lunge: it rises toward 30 units over the quarry, shoots forward at
// frame 12 at ((P AND NOT 3) + 80) << 10, strikes at frame 14 a member
// whose hit timer is 0, and glides to a stop below 0x5000.
TEST_F(HoveringFighter, CLungesAtFrame12AndStrikesAtFrame14)
{
    UseFrames(32);
    Face(33, 150, 0);
    enemy->aiState = 11, enemy->aiTimer = 1, enemy->busy = 0;
    PlayAnimation(enemy, 3, 0, false);
    Run(FighterEnemyC, 11);
    EXPECT_EQ(enemy->frame, 11);
    EXPECT_FALSE(enemy->flags & OBJ_ACTING);
    EXPECT_EQ(enemy->work92, 0);
    Run(FighterEnemyC);
    EXPECT_TRUE(enemy->flags & OBJ_ACTING);
    EXPECT_EQ(enemy->work92, (32 + 80) << 10);
    Run(FighterEnemyC);
    EXPECT_EQ(Lines("damage").size(), 0u);
    Run(FighterEnemyC);   // frame 14
    EXPECT_EQ(Lines("damage").size(), 1u);
    EXPECT_EQ(member->hitTimer, 16);
    EXPECT_EQ(enemy->work92, ((32 + 80) << 10) - ((32 + 80) << 7));
    int frames = 0;
    while (enemy->aiState == 11 && frames < 40) {
        GameRandomState = Next(55);
        Run(FighterEnemyC);
        frames++;
    }
    // 114688 × (7/8)^n falls below 0x5000 at the 13th glide.
    EXPECT_EQ(frames, 12);
    EXPECT_FALSE(enemy->flags & OBJ_ACTING);
    EXPECT_EQ(Lines("damage").size(), 1u);
}

// Members in areas 6 and 10 run their family's routine: the same records,
// quarry and draws give the same trace, damage and the map set's breath
// (its emitter and particles, run by the pool updates) included.  A
// through a dive that strikes, C through a breath that burns.
TEST_F(HoveringFighter, MembersOfLaterMapSetsBehaveAsTheirFamily)
{
    struct Pair {
        const char *what;
        int set, type, laterSet, laterType;
        int startHeight, frames;
    } pairs[] = {
        {"A: set 15 type 9 as set 1 type 3", 1, 3, 15, 9, 199, 40},
        {"C: set 24 type 9 as set 2 type 12", 2, 12, 24, 9, 0, 60},
    };
    for (const Pair &p : pairs) {
        SCOPED_TRACE(p.what);
        std::vector<std::string> traces[2];
        for (int run = 0; run < 2; run++) {
            SetUp();
            UseFrames(32);
            int set = run ? p.laterSet : p.set, type = run ? p.laterType : p.type;
            UseMapSet(set);
            Routine routine = MapSets[set].enemies[type];
            Face(32, 120, 0);
            enemy->y = p.startHeight * U;
            enemy->aiState = 12, enemy->aiTimer = 1, enemy->busy = 0;
            for (int frame = 0; frame < p.frames; frame++) {
                routine(enemy);
                ClearObjectGrids();
                UpdatePool1();
                UpdatePool2();
                UpdatePool3();
            }
            traces[run] = KitTrace();
            EXPECT_FALSE(Lines("damage").empty());
        }
        EXPECT_EQ(KitFirstDifference(traces[0], traces[1]), "");
    }
}

// A's dive: it rises 3 units a frame until more than 200 over its floor,
// swoops at 0x19000 toward 40 units over the quarry for 32 frames (the
// action set, the bob running), then glides, losing an eighth a frame:
// 89600, 78400, 68600, 60025, 52522, 45957, 40213, whose whole units are
// below 0xA000.  A quarry more than 180 units above it ends the swoop.
TEST_F(HoveringFighter, ADiveRisesSwoopsAndGlides)
{
    Face(32, 2000, 0);
    enemy->y = 195 * U;
    enemy->aiState = 12, enemy->aiTimer = 1, enemy->busy = 0;
    Run(FighterEnemyA);   // set up: speed 0, no bob
    EXPECT_EQ(enemy->busy, 1);
    EXPECT_EQ(enemy->y, 195 * U);
    Run(FighterEnemyA);
    EXPECT_EQ(enemy->y, 198 * U);
    Run(FighterEnemyA);   // 201 units: the swoop
    EXPECT_EQ(enemy->busy, 2);
    EXPECT_EQ(enemy->state, 0);
    EXPECT_TRUE(enemy->flags & OBJ_ACTING);
    EXPECT_EQ(Draws(), 1u) << "the bob, from the frame the action is set";
    for (int frame = 1; frame <= 32; frame++) {
        Run(FighterEnemyA);
        ASSERT_EQ(enemy->busy, 2) << frame;
        EXPECT_EQ(enemy->state, frame);
        EXPECT_EQ(enemy->work92, 0x19000);
    }
    Run(FighterEnemyA);   // W 33: the glide, the action over
    EXPECT_EQ(enemy->busy, 3);
    EXPECT_FALSE(enemy->flags & OBJ_ACTING);
    for (int32_t speed : {89600, 78400, 68600, 60025, 52522, 45957}) {
        Run(FighterEnemyA);
        EXPECT_EQ(enemy->work92, speed);
        EXPECT_EQ(enemy->aiState, 12);
    }
    GameRandomState = Back(Next(55));
    Run(FighterEnemyA);
    EXPECT_NE(enemy->aiState, 12);

    SetUp();
    Face(32, 2000, 0);
    member->y = 400 * U;
    enemy->y = 201 * U;
    enemy->aiState = 12, enemy->aiTimer = 1, enemy->busy = 1;
    Run(FighterEnemyA);   // over 200: the swoop begins next frame
    ASSERT_EQ(enemy->busy, 2);
    GameRandomState = Next(55);
    Run(FighterEnemyA);   // 204 + 180 < 400: ended
    EXPECT_EQ(enemy->work92, 0);
    EXPECT_FALSE(enemy->flags & OBJ_ACTING);
    EXPECT_NE(enemy->aiState, 12);
}

// C close in front with a roll of 30 to 49 holds for one frame: the hold
// is chosen with timer 0, so the next frame chooses again.
TEST_F(HoveringFighter, CHoldsOneFrameThenChoosesAgain)
{
    Face(32, 100, 0);
    enemy->aiState = 0, enemy->aiTimer = 1, enemy->busy = 1, enemy->state = 0;
    GameRandomState = Back(Next(35));   // the bob; r 35; 19389 % 65 = 19 engages
    Run(FighterEnemyC);
    EXPECT_EQ(enemy->aiState, FIGHTER_WAIT);
    EXPECT_EQ(enemy->aiTimer, 0);
    EXPECT_EQ(Draws(), 3u);
    GameRandomState = Back(Next(55));   // the bob; r 55: a strafe
    Run(FighterEnemyC);
    EXPECT_EQ(enemy->aiState, FIGHTER_STRAFE);
    EXPECT_EQ(enemy->aiTimer, 1 + 16 + 20);
    EXPECT_EQ(enemy->state, 2070);
}

// Where the bob is held: A's high flyer in its dive, action or not; A's
// low flyer in the dive only without the action; C's high flyer in a cast
// without the action, never in the breath; C's low flyer in both without
// the action.  A bob draws once.
TEST_F(HoveringFighter, TheBobIsHeldInTheStatesEachFamilyNames)
{
    struct Case {
        const char *what;
        Routine routine;
        bool high;
        int aiState, busy;
        bool acting, bobs;
    } cases[] = {
        {"A high, dive", FighterEnemyA, true, 12, 3, false, false},
        {"A high, dive acting", FighterEnemyA, true, 12, 3, true, false},
        {"A low, dive", FighterEnemyA, false, 12, 3, false, false},
        {"A low, dive acting", FighterEnemyA, false, 12, 3, true, true},
        {"A high, state 10", FighterEnemyA, true, 10, 3, false, true},
        {"A low, state 10", FighterEnemyA, false, 10, 3, false, false},
        {"C high, cast", FighterEnemyC, true, 10, 3, false, false},
        {"C high, cast acting", FighterEnemyC, true, 10, 3, true, true},
        {"C high, breath", FighterEnemyC, true, 12, 1, false, true},
        {"C low, breath", FighterEnemyC, false, 12, 1, false, false},
        {"C low, breath acting", FighterEnemyC, false, 12, 1, true, true},
        {"C low, hold", FighterEnemyC, false, 0, 1, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Face(32, 2000, 0);
        enemy->flags |= (c.high ? HIGH_FLYER : 0) | (c.acting ? OBJ_ACTING : 0);
        enemy->work72 = 0;
        enemy->aiState = (uint8_t)c.aiState, enemy->aiTimer = 50, enemy->busy = (int16_t)c.busy;
        enemy->work92 = 0x19000;
        Run(c.routine);
        EXPECT_EQ(Draws(), c.bobs ? 1u : 0u);
    }
}
