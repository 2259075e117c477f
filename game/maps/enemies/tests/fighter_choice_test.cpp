// The fighter families' choice of a new action: rows of pressure,
// distance, bearing, variant word and the generator's next draws, each
// worked out by hand from the choice tables, with the number of draws.
#include "fighter_fixture.h"
#include "maps/enemies/fighter.h"

namespace {

// Forces a fighter to choose a new action within a single frame and compares the outcome with
// hand-worked table rows. For each row the loops call SetUp again, place the quarry, set the
// generator so that the coming draws are known, call the family's routine directly and check the
// record together with the number of draws. An extra or missing draw would shift every later one,
// so the count matters as much as the action. The enumerators index arrays of routines, here and
// inside the later tests, so each enum and its array must keep the same order.
enum Family { I1, I2, Q, L, O, M, N, S };
// FighterEnemyI stands here twice because I1 and I2 differ only in the form the test selects;
// dropping one entry would shift the routines of all the families after it.
void (*const Routines[])(ObjectRecord *) = {FighterEnemyI, FighterEnemyI, FighterEnemyQ, FighterEnemyL,
                                              FighterEnemyO, FighterEnemyM, FighterEnemyN, FighterEnemyS};

// Rows are filled by position, and many neighbouring fields are plain ints, so two swapped values
// still compile and merely test another case. A new field has to go into every row at the same
// place.
struct Row {
    // Doubles as the label of a failing row and as its working: the numbers in it are the draws
    // and limits that lead to the expected fields.
    const char *what;
    Family family;
    // P in the labels is the pressure, and the rows agree with C = 64 - P: P 32 gives C 32, P 64
    // gives C 0, and P 0 gives C 64, whose quarter is the 16 in Q's far wait. Bearings count 4096
    // to the circle, so 2048 puts the quarry straight behind.
    int pressure, distance, bearing, variant;
    // Holds the raw state, not a draw: Next(10) makes 10 the first draw, while a plain 1 is the
    // seed whose first draw is 41.
    uint32_t state;   // generator state before the frame
    // afterwards
    int aiState, aiTimer, param, busy, animation;
    // Checked apart from the animation because the two can differ: N's blow and its leaping strike
    // both expect animation 3, but only the blow sets the flag.
    bool acting;
    // Counts the opening roll too, so 1 means that the roll and the quarry's position settled the
    // matter without a further draw.
    size_t draws;
};

// Serves the two later tests. The first table compares the fields itself, since some rows of
// families N and S expect busy to stay 1 and would fail the fixed 0 here.
class FighterChoice : public WithFighter {
protected:
    // The record after a choice frame: the state chosen, busy 0, and the
    // draws made since `before`.
    void ExpectChosen(int aiState, int aiTimer, int param, int animation, bool acting, size_t draws, size_t before)
    {
        // These are EXPECT checks, so a wrong state does not hide the other fields: one run shows
        // everything that differs in the row named by the caller's trace.
        EXPECT_EQ(enemy->aiState, aiState);
        EXPECT_EQ(enemy->aiTimer, aiTimer);
        // The parameter depends on the action: a distance to stop at, a heading, or for a jump the
        // whole draw, such as 17251. Draws reach at most 32767, so the narrowing loses nothing.
        EXPECT_EQ(enemy->state, (int16_t)param);
        // Both callers set busy to 1 before the frame, so a 0 here proves that the routine cleared
        // it, even in rows where no new action is found.
        EXPECT_EQ(enemy->busy, 0);
        EXPECT_EQ(enemy->animation, animation);
        EXPECT_EQ((enemy->flags & OBJ_ACTING) != 0, acting);
        // The caller takes `before` just ahead of the routine, so draws made while the row was set
        // up are not counted.
        EXPECT_EQ(Draws() - before, draws);
    }
};

}  // namespace

// Reads r as the first draw % 100. With P 32 the engage limit is the next draw % 65 + 100: after r
// 10 that is 10248 % 65 + 100 = 143, so a quarry at 100 is engaged and one at 150 is not. Moving
// times add C / 2 + 20 to a draw % 10: after r 55, 7041 % 10 + 16 + 20 = 37.
TEST_F(FighterChoice, RowsOfTheChoiceTables)
{
    // Draws after v, from the state that makes v the next draw:
    // 10: 10248, 11905; 17: 1011, 1728; 20: 20458; 55: 7041, 30742;
    // 65: 17251; 72: 8014, 24751; 95: 15113.  Seed 1: 41, 18467, 6334.
    const int NONE = 0;
    // Many rows come in pairs on either side of a limit, such as 249 and 250 or 599 and 600, so a
    // changed comparison fails one of them. Where a label says 5 < 26, the 5 is 100 - 95 and the
    // 26 is C / 2 + 10; r 72 gives 28 and falls on the other side.
    const Row rows[] = {
        // Q near: engaged is the cone, then D < rand % (2C + 1) + 100.
        {"Q combo: r 41, 18467 % 65 = 7, 100 < 107", Q, 32, 100, 0, 0, 1, 12, 1, NONE, 0, 0, false, 2},
        {"Q blow: r 10, 10248 % 65 = 43", Q, 32, 100, 0, 0, Next(10), 11, 1, NONE, 0, 3, true, 2},
        {"Q near, quarry behind: turn, no distance draw", Q, 32, 100, 2048, 0, Next(10), 1, 1, NONE, 0, 0, false, 1},
        {"Q near r 55: approach to 80", Q, 32, 100, 0, 0, Next(55), 2, 1 + 16 + 20, 80, 0, 0, false, 2},
        {"Q near r 65, 200 > P + 100: jump", Q, 32, 200, 0, 0, Next(65), 6, 1, 17251, 0, 0, false, 2},
        {"Q near r 65, 120 < P + 100: approach", Q, 32, 120, 0, 0, Next(65), 2, 1 + 16 + 20, 80, 0, 0, false, 2},
        {"Q at 249: near, not engaged at 143", Q, 32, 249, 0, 0, Next(10), 1, 1, NONE, 0, 0, false, 2},
        {"Q at 250: middle, lunge", Q, 32, 250, 0, 0, Next(10), 13, 1, NONE, 0, 0, false, 1},
        {"Q at 450, quarry behind: turn", Q, 32, 450, 2048, 0, Next(10), 1, 1, NONE, 0, 0, false, 1},
        {"Q at 599: lunge", Q, 32, 599, 0, 0, Next(10), 13, 1, NONE, 0, 0, false, 1},
        {"Q at 600: far, r 10 < 2P + 10: approach to 100", Q, 32, 600, 0, 0, Next(10), 2, 8 + 16 + 20, 100, 0, 0, false, 2},
        {"Q middle r 95: effect attack", Q, 32, 300, 0, 0, Next(95), 10, 1, NONE, 0, 0, false, 1},
        {"Q far r 20, P 0: far wait", Q, 0, 700, 0, 0, Next(20), 0, 8 + 16, 80, 0, 0, false, 2},
        {"Q far r 65 in the cone: effect attack", Q, 32, 700, 0, 0, Next(65), 10, 1, NONE, 0, 0, false, 1},
        {"Q far r 65 outside it: approach", Q, 32, 700, 2048, 0, Next(65), 2, 1 + 16 + 20, 100, 0, 0, false, 2},
        {"C 0: bearing 256 at 99 engages", Q, 64, 99, 256, 0, Next(10), 11, 1, NONE, 0, 3, true, 2},
        {"C 0: bearing 257 does not, no draw", Q, 64, 99, 257, 0, Next(10), 1, 1, NONE, 0, 0, false, 1},
        {"C 0: 100 units does not", Q, 64, 100, 0, 0, Next(10), 1, 1, NONE, 0, 0, false, 2},
        // Family I, first form (I1) and second (I2).
        {"I near r 41 engaged: wait 6334 % 40 + 16 + 20", I1, 32, 100, 0, 0, 1, 0, 14 + 16 + 20, 80, 0, 0, false, 3},
        {"I near r 10 engaged: blow", I1, 32, 100, 0, 0, Next(10), 11, 1, NONE, 0, 3, true, 2},
        {"I near r 65: jump", I1, 32, 200, 0, 0, Next(65), 6, 1, 17251, 0, 0, false, 2},
        {"I second form near r 65: summon", I2, 32, 200, 0, 0, Next(65), 12, 1, NONE, 0, 0, false, 1},
        {"I near r 55: strafe toward 30742 % 4096", I1, 32, 100, 0, 0, Next(55), 3, 1 + 16 + 20, 2070, 0, 0, false, 3},
        {"I middle r 17 in front: cast", I1, 32, 300, 0, 0, Next(17), 10, 1, NONE, 0, 0, false, 1},
        {"I middle r 17 behind: turn", I1, 32, 300, 2048, 0, Next(17), 1, 1, NONE, 0, 0, false, 1},
        {"I second form middle r 17: approach", I2, 32, 300, 0, 0, Next(17), 2, 1 + 16 + 20, 80, 0, 0, false, 2},
        {"I middle r 95, 5 < 26: cast", I1, 32, 300, 0, 0, Next(95), 10, 1, NONE, 0, 0, false, 1},
        {"I second form middle r 95: summon", I2, 32, 300, 0, 0, Next(95), 12, 1, NONE, 0, 0, false, 1},
        {"I middle r 72, 28 >= 26: strafe", I1, 32, 300, 0, 0, Next(72), 3, 4 + 16 + 20, 175, 0, 0, false, 3},
        {"I far r 65, P 32: approach", I1, 32, 700, 0, 0, Next(65), 2, 1 + 16 + 20, 100, 0, 0, false, 2},
        {"I far r 65, P 64: cast", I1, 64, 700, 0, 0, Next(65), 10, 1, NONE, 0, 0, false, 1},
        {"I second form far r 65, P 64: approach", I2, 64, 700, 0, 0, Next(65), 2, 1 + 0 + 20, 100, 0, 0, false, 2},
        {"I far r 20: far wait", I1, 32, 700, 0, 0, Next(20), 0, 8 + 8, 144, 0, 0, false, 2},
        // Family L: the cone of the front test ±384, the wide cone ±640.
        {"L near r 10 engaged: blow", L, 32, 100, 0, 0, Next(10), 11, 1, NONE, 0, 3, true, 2},
        {"L near r 10 at 150 (143): 11905 % 100 = 5 < C / 2 + 32: guard 2536 % 5 + 10", L, 32, 150, 0, 0, Next(10), 5,
         11, NONE, 0, 0, false, 4},
        {"L near r 10 at bearing 500: 10248 % 100 = 48, not under 48: turn", L, 32, 150, 500, 0, Next(10), 1, 1, NONE,
         0, 0, false, 2},
        {"L near r 10 at bearing 700, outside the wide cone: turn", L, 32, 150, 700, 0, Next(10), 1, 1, NONE, 0, 0, false,
         1},
        {"L near r 55: approach to 100", L, 32, 100, 0, 0, Next(55), 2, 1 + 16 + 20, 100, 0, 0, false, 2},
        {"L near r 72, 200 > P + 100: jump", L, 32, 200, 0, 0, Next(72), 6, 1, 8014, 0, 0, false, 2},
        {"L near r 72 at 120: strafe away, 2048 + 24751 % 2560 - 1280", L, 32, 120, 0, 0, Next(72), 3, 4 + 16 + 20,
         2479, 0, 0, false, 3},
        {"L middle r 10 in front: special attack", L, 32, 300, 0, 0, Next(10), 10, 1, NONE, 0, 0, false, 1},
        {"L middle r 10 behind: turn", L, 32, 300, 2048, 0, Next(10), 1, 1, NONE, 0, 0, false, 1},
        {"L middle r 41: strafe toward, 6334 % 2560 - 1280", L, 32, 300, 0, 0, 1, 3, 7 + 16 + 20, -66, 0, 0, false, 3},
        {"L middle r 95: hold, the limit kept", L, 32, 300, 0, 0, Next(95), 0, 3 + 8, NONE, 0, 0, false, 2},
        {"L far r 10: hold, the limit kept", L, 32, 700, 0, 0, Next(10), 0, 8 + 8, NONE, 0, 0, false, 2},
        {"L far r 95: strafe along a full draw", L, 32, 700, 0, 0, Next(95), 3, 3 + 16 + 20, 14718, 0, 0, false, 3},
        // Family O.
        {"O near r 41 engaged: a blow where Q combos", O, 32, 100, 0, 0, 1, 11, 1, NONE, 0, 3, true, 2},
        {"O middle r 10 in front: wait to 2P + 80", O, 32, 300, 0, 0, Next(10), 0, 8 + 8, 144, 0, 0, false, 2},
        {"O middle r 10 behind: turn", O, 32, 300, 2048, 0, Next(10), 1, 1, NONE, 0, 0, false, 1},
        {"O middle r 95: special attack", O, 32, 300, 0, 0, Next(95), 10, 1, NONE, 0, 0, false, 1},
        {"O far r 65 outside the cone: approach", O, 32, 700, 2048, 0, Next(65), 2, 1 + 16 + 20, 100, 0, 0, false, 2},
        // Family M: a blow keeps the AI state.
        {"M near r 10 engaged: a blow in AI state 0", M, 32, 100, 0, 0, Next(10), 0, 1, NONE, 0, 3, true, 2},
        {"M near r 10 at 150 (143): approach to 80", M, 32, 150, 0, 0, Next(10), 2, 5 + 16 + 20, 80, 0, 0, false, 3},
        {"M near r 55, 200 > P + 100: jump attack", M, 32, 200, 0, 0, Next(55), 6, 1, 7041, 0, 0, false, 2},
        {"M near r 95: strafe away, 2048 + 14718 % 2560 - 1280", M, 32, 150, 0, 0, Next(95), 3, 3 + 16 + 20, 2686, 0, 0,
         false, 3},
        {"M middle r 95: standing hold", M, 32, 300, 0, 0, Next(95), 0, 3 + 8, NONE, 0, 0, false, 2},
        {"M far r 95: jump attack", M, 32, 700, 0, 0, Next(95), 6, 1, 15113, 0, 0, false, 2},
        // Families N and S: the step within the state is kept.
        {"N near r 10 engaged: a blow in AI state 0", N, 32, 100, 0, 0, Next(10), 0, 1, NONE, 1, 3, true, 2},
        {"N near r 10 at 150 (143), in the wide cone: leaping strike", N, 32, 150, 0, 0, Next(10), 7, 1, NONE, 0, 3,
         false, 2},
        {"N near r 10 at bearing 700: turn", N, 32, 150, 700, 0, Next(10), 1, 1, NONE, 1, 0, false, 1},
        {"N near r 72: strafe away", N, 32, 150, 0, 0, Next(72), 3, 4 + 16 + 20, 2479, 1, 0, false, 3},
        {"S middle r 95: jump", S, 32, 300, 0, 0, Next(95), 6, 1, 15113, 0, 0, false, 2},
        {"S far r 55: strafe along a full draw", S, 32, 700, 0, 0, Next(55), 3, 1 + 16 + 20, 30742, 1, 0, false, 3},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        // Called by hand so that each row starts from a fresh fixture; otherwise the action chosen
        // by one row would carry over into the next.
        SetUp();
        // Only I2 asks for the second form. The form must be chosen after SetUp, which starts the
        // row afresh, and before the routine runs.
        UseForm(row.family == I2 ? SECOND_FORM : FIRST_FORM);
        Face(row.pressure, row.distance, row.bearing);
        enemy->work22 = (int16_t)row.variant;
        // A wait that runs out this frame.
        enemy->aiState = 0, enemy->aiTimer = 1, enemy->busy = 1, enemy->state = 0;
        // Set last, after all placing, so that nothing in the setup can use up the draw the row
        // counts on.
        GameRandomState = row.state;
        // The trace is compared by its growth, so only entries added by the routine count.
        size_t before = KitTrace({"draw"}).size();
        Routines[row.family](enemy);
        EXPECT_EQ(enemy->aiState, row.aiState);
        EXPECT_EQ(enemy->aiTimer, row.aiTimer);
        // A parameter of 0 has two meanings in the table: the action has none, or, as in L's
        // holds, the 0 stored before the frame was kept.
        EXPECT_EQ(enemy->state, (int16_t)row.param);
        // The row started with busy 1. A 1 here therefore means the choice left the step alone, as
        // N's turn does, while N's leaping strike clears it.
        EXPECT_EQ(enemy->busy, row.busy);
        EXPECT_EQ(enemy->animation, row.animation);
        EXPECT_EQ((enemy->flags & OBJ_ACTING) != 0, row.acting);
        EXPECT_EQ(KitTrace({"draw"}).size() - before, row.draws);
    }
}

// The hovering families A and C (near below 150) and the four fighters of
// area 1 (near below 250).  A hovering fighter's bob draws once before its
// choice, so its rows start one draw earlier (Back) and count that draw.
TEST_F(FighterChoice, RowsOfTheHoveringAndAreaOneTables)
{
    // A and C must stay the first two: the loop recognises the hovering families by `routine <=
    // C`. A further hovering family would have to go before C, with its routine moved to match.
    enum Routine { A, C, COMBO_CHARGE, LEAP, TWIN, STATUS };
    // Unlike the first table, this one has no busy field, as every row expects 0, and it names the
    // opening roll instead of the generator state.
    struct AreaRow {
        const char *what;
        Routine routine;
        // The roll is the draw that the choice itself sees first. For A and C the generator is set
        // one step earlier, so the bob does not take it. SEED, a value no real roll can have, asks
        // for state 1.
        int pressure, distance, bearing, variant, roll;
        int aiState, aiTimer, param, animation;
        bool acting;
        // For A and C the bob's draw is included: A's strike counts three, for the bob, the roll
        // 10 and the engage draw 10248.
        size_t draws;
    };
    // After v: 1: 17443; 10: 10248, 11905; 20: 20458; 30: 30668; 35: 19389,
    // 22370; 45: 29599; 55: 7041, 30742; 60: 28530, 67; 65: 17251;
    // 72: 8014; 85: 4903.  Seed 1: 41, 18467.
    const int SEED = -1;
    // Rows labelled "nothing" expect state 0 with timer 0: the wait ran out and no action replaced
    // it. C's breath is tested on the bearing plus 500, wrapped at 4096: 3600 + 500 = 4100 becomes
    // 4 and breathes, while 1548 + 500 = 2048 is just too far round and turns.
    const AreaRow rows[] = {
        // A: 10248 % 65 = 43 and 19389 % 65 = 19 engage at 100 (P 32).
        {"A near r 10 engaged: strike", A, 32, 100, 0, 0, 10, 11, 1, 0, 1, true, 3},
        {"A near r 35 engaged, variant 1: cling 22370 % 40 + 40", A, 32, 100, 0, 1, 35, 13, 50, 0, 0, false, 4},
        {"A near r 35 engaged, variant 0: hold 22370 % 40", A, 32, 100, 0, 0, 35, 0, 10, 0, 0, false, 4},
        {"A near r 10 behind, variant 1: cling 10248 % 40 + 40", A, 32, 100, 2048, 1, 10, 13, 48, 0, 0, false, 3},
        {"A near r 10 behind, variant 0: random turn", A, 32, 100, 2048, 0, 10, 9, 1, 0, 0, false, 2},
        {"A near r 55: strafe toward 30742 % 4096", A, 32, 100, 0, 0, 55, 3, 1 + 16 + 20, 2070, 0, false, 4},
        {"A near r 95, 5 < 26: dive", A, 32, 100, 0, 0, 95, 12, 1, 0, 0, false, 2},
        {"A near r 72, 28 >= 26: random turn", A, 32, 100, 0, 0, 72, 9, 1, 0, 0, false, 2},
        {"A at 149: near, not engaged at 143", A, 32, 149, 0, 0, 10, 9, 1, 0, 0, false, 3},
        {"A at 150: middle, in front: dive", A, 32, 150, 0, 0, 10, 12, 1, 0, 0, false, 2},
        {"A middle r 10 behind: turn", A, 32, 300, 2048, 0, 10, 1, 1, 0, 0, false, 2},
        {"A middle r 30: approach to 80", A, 32, 300, 0, 0, 30, 2, 8 + 16 + 20, 80, 0, false, 3},
        {"A middle r 85, P 32: random turn", A, 32, 300, 0, 0, 85, 9, 1, 0, 0, false, 2},
        {"A middle r 85, P 0: hold 4903 % 40", A, 0, 300, 0, 0, 85, 0, 23, 0, 0, false, 3},
        {"A at 600: far r 10 < 74: approach to 100", A, 32, 600, 0, 0, 10, 2, 8 + 16 + 20, 100, 0, false, 3},
        {"A far r 45, P 10: far wait", A, 10, 700, 0, 0, 45, 0, 9 + 13, 100, 0, false, 3},
        {"A far r 60: strafe toward 67", A, 32, 700, 0, 0, 60, 3, 0 + 16 + 20, 67, 0, false, 4},
        {"A far r 80: nothing", A, 32, 700, 0, 0, 80, 0, 0, 0, 0, false, 2},
        // C.
        {"C near r 10 engaged: lunge", C, 32, 100, 0, 0, 10, 11, 1, 0, 3, false, 3},
        {"C near r 35 engaged: a frame of hold", C, 32, 100, 0, 0, 35, 0, 0, 0, 0, false, 3},
        {"C near r 10 behind: turn", C, 32, 100, 2048, 0, 10, 1, 1, 0, 0, false, 2},
        {"C near r 95, 5 < 26: cast", C, 32, 100, 0, 0, 95, 10, 1, 0, 0, false, 2},
        {"C near r 72, 28 >= 26: hold 8014 % 40", C, 32, 100, 0, 0, 72, 0, 14, 0, 0, false, 3},
        {"C middle r 10, a + 500 wraps to 4: breath", C, 32, 300, 3600, 0, 10, 12, 1, 0, 0, false, 2},
        {"C middle r 10, a + 500 = 2048: turn", C, 32, 300, 1548, 0, 10, 1, 1, 0, 0, false, 2},
        {"C middle r 95, variant 2: cast", C, 32, 300, 0, 2, 95, 10, 1, 0, 0, false, 2},
        {"C middle r 95, variant 1: breath", C, 32, 300, 0, 1, 95, 12, 1, 0, 0, false, 2},
        {"C middle r 85, P 0, variant 2: breath", C, 0, 300, 0, 2, 85, 12, 1, 0, 0, false, 2},
        {"C far r 80: nothing", C, 32, 700, 0, 0, 80, 0, 0, 0, 0, false, 2},
        // The combo-charge fighter chooses as family Q.
        {"combo-charge near r 41: combo", COMBO_CHARGE, 32, 100, 0, 0, SEED, 12, 1, 0, 0, false, 2},
        {"combo-charge middle r 10 in front: charge", COMBO_CHARGE, 32, 300, 0, 0, 10, 13, 1, 0, 0, false, 1},
        {"combo-charge middle r 95: wave", COMBO_CHARGE, 32, 300, 0, 0, 95, 10, 1, 0, 0, false, 1},
        // The leap-striker.
        {"leap near r 10 engaged: leap strike", LEAP, 32, 100, 0, 0, 10, 11, 1, 0, 0, false, 2},
        {"leap near r 10 behind: turn", LEAP, 32, 100, 2048, 0, 10, 1, 1, 0, 0, false, 1},
        {"leap near r 55: approach to 80", LEAP, 32, 100, 0, 0, 55, 2, 1 + 16 + 20, 80, 0, false, 2},
        {"leap near r 85: jump", LEAP, 32, 100, 0, 0, 85, 6, 1, 4903, 0, false, 2},
        {"leap middle r 10, quarry ahead: nothing", LEAP, 32, 300, 0, 0, 10, 0, 0, 0, 0, false, 1},
        {"leap middle r 10 behind: turn", LEAP, 32, 300, 2048, 0, 10, 1, 1, 0, 0, false, 1},
        {"leap middle r 72: back off 8014 % 20 + 30", LEAP, 32, 300, 0, 0, 72, 7, 44, 0, 0, false, 2},
        {"leap middle r 85: circle", LEAP, 32, 300, 0, 0, 85, 5, 1, 0, 0, false, 1},
        {"leap far r 55: back off 7041 % 20 + 30", LEAP, 32, 700, 0, 0, 55, 7, 31, 0, 0, false, 2},
        {"leap far r 65: circle", LEAP, 32, 700, 0, 0, 65, 5, 1, 0, 0, false, 1},
        // The twin-blow fighter: C / 2 + 10 = 26 parts the blows.
        {"twin near r 10 engaged: first blow", TWIN, 32, 100, 0, 0, 10, 11, 1, 0, 3, true, 2},
        {"twin near r 35 engaged: second blow", TWIN, 32, 100, 0, 0, 35, 12, 1, 0, 4, true, 2},
        {"twin near r 10 behind: turn", TWIN, 32, 100, 2048, 0, 10, 1, 1, 0, 0, false, 1},
        {"twin near r 55: strafe", TWIN, 32, 100, 0, 0, 55, 3, 1 + 16 + 20, 2070, 0, false, 3},
        {"twin near r 65, 200 > P + 100: jump", TWIN, 32, 200, 0, 0, 65, 6, 1, 17251, 0, false, 2},
        {"twin near r 65, 120 < P + 100: approach", TWIN, 32, 120, 0, 0, 65, 2, 1 + 16 + 20, 80, 0, false, 2},
        {"twin middle r 10, quarry ahead: nothing", TWIN, 32, 300, 0, 0, 10, 0, 0, 0, 0, false, 1},
        {"twin far r 20, P 0: far wait", TWIN, 0, 700, 0, 0, 20, 0, 8 + 16, 80, 0, false, 2},
        // The status-blow fighter.
        {"status near r 35 engaged: blow", STATUS, 32, 100, 0, 0, 35, 11, 1, 0, 3, true, 2},
        {"status near r 10 behind: turn", STATUS, 32, 100, 2048, 0, 10, 1, 1, 0, 0, false, 1},
        {"status middle r 10, quarry ahead: nothing", STATUS, 32, 300, 0, 0, 10, 0, 0, 0, 0, false, 1},
    };
    // Listed in the order of the Routine enum above, which is the index used in the loop.
    void (*const routines[])(ObjectRecord *) = {FighterEnemyA,          FighterEnemyC,        ComboChargeFighterEnemy,
                                                LeapStrikeFighterEnemy, TwinBlowFighterEnemy, StatusBlowFighterEnemy};
    for (const AreaRow &row : rows) {
        SCOPED_TRACE(row.what);
        SetUp();
        Face(row.pressure, row.distance, row.bearing);
        // The variant word decides some rows with otherwise equal input: at r 35 and 100 units, A
        // clings for 22370 % 40 + 40 = 50 frames with variant 1 but holds for 10 with variant 0.
        enemy->work22 = (int16_t)row.variant;
        enemy->aiState = 0, enemy->aiTimer = 1, enemy->busy = 1, enemy->state = 0;
        // Resolves SEED before calling Next, which is only given real draws.
        uint32_t state = row.roll == SEED ? 1 : Next(row.roll);
        // Stepping back one draw lets the bob use up the value before the roll. Without it the bob
        // would take the 10, the choice would see 10248, and every following value in the row
        // would be off by one.
        GameRandomState = row.routine <= C ? Back(state) : state;
        size_t before = Draws();
        routines[row.routine](enemy);
        // The row's values are passed by position, with several ints in a row, so their order must
        // follow ExpectChosen's parameters.
        ExpectChosen(row.aiState, row.aiTimer, row.param, row.animation, row.acting, row.draws, before);
    }
}

// The runners U and X (near below 230, closer than 100 always a strafe)
// and family V (near below 250, middle to 799, choosing again straight out
// of a backstep), from the AI state and timer each row starts in.
TEST_F(FighterChoice, RowsOfTheRunnersAndTheKeeper)
{
    // Must match the routine array below the table, since a row's value is used as its index.
    enum Routine { U, X, V };
    // Pressure and variant are missing because the loop always uses P 32 and leaves the variant
    // word as SetUp made it. In their place a row gives the state and timer before the frame, on
    // which some of these choices depend.
    struct KeeperRow {
        const char *what;
        Routine routine;
        int distance, bearing, roll;   // roll SEED: seed 1
        // Most rows begin with a wait at timer 1, which runs out in this frame. The others start
        // in a turn or a backstep to show that the same roll can end differently.
        int stateBefore, timerBefore;
        int aiState, aiTimer, param, animation;
        bool acting;
        size_t draws;
    };
    // After v: 10: 10248; 55: 7041, 30742; 95: 15113.  Seed 1: 41, 18467,
    // 6334, 26500, 19169.  P 32: C 32, C >> 2 = 8, C >> 1 = 16.
    const int SEED = -1, WAIT = 0, TURN = 1, BACKSTEP = 14;
    // U at 100 and at 99 share the draws 41, 18467 and 6334, but at 99 the wait is replaced: 26500
    // % 5 + 10 = 10 frames aside, toward 19169 % 4096 = 2785, so five draws instead of three. In
    // V's repeated choice the second roll is 7041 % 100 = 41, and 30742 % 65 + 100 = 162 still
    // takes in the quarry at 158.
    const KeeperRow rows[] = {
        {"U at 100: engaged (18467 % 65 = 7), short wait 6334 % 10 + 8", U, 100, 0, SEED, WAIT, 1, 0, 12, 80, 0, false, 3},
        {"U at 99: the wait, then aside for 26500 % 5 + 10 toward 19169 % 4096", U, 99, 0, SEED, WAIT, 1, 3, 10, 2785, 0,
         false, 5},
        {"U turning, quarry behind, r 10: nothing changes", U, 100, 2048, 10, TURN, 0, 1, 0, 0, 0, false, 1},
        {"U at 229, r 10: near, 229 >= 143 not engaged: turn", U, 229, 0, 10, WAIT, 1, 1, 1, 0, 0, false, 2},
        {"U at 230, r 10: middle turn", U, 230, 0, 10, WAIT, 1, 1, 1, 0, 0, false, 1},
        {"U at 300, r 95: a one-frame pause", U, 300, 0, 95, WAIT, 1, 0, 1, 80, 0, false, 1},
        {"U at 100, r 10: lunge (10248 % 65 = 43)", U, 100, 0, 10, WAIT, 1, 11, 1, 0, 3, true, 2},
        {"X at 300, r 95: a one-frame pause", X, 300, 0, 95, WAIT, 1, 0, 1, 80, 0, false, 1},
        {"X at 100, r 10: charge without the attack flag", X, 100, 0, 10, WAIT, 1, 11, 1, 0, 3, false, 2},
        {"X at 150, r 75: no move", X, 150, 0, 75, WAIT, 1, 0, 0, 0, 0, false, 1},
        {"X at 150, r 55: turn", X, 150, 0, 55, WAIT, 1, 1, 1, 0, 0, false, 1},
        {"X at 300, r 10: special 10248 % 30 + 16 + 30", X, 300, 0, 10, WAIT, 1, 12, 64, 0, 0, false, 2},
        {"V at 70, r 55: backstep 7041 % 20 + 20", V, 70, 0, 55, WAIT, 1, 14, 21, 0, 0, false, 2},
        {"V at 150, r 55: approach 7041 % 10 + 36", V, 150, 0, 55, WAIT, 1, 2, 37, 80, 0, false, 2},
        {"V backstepping at 150 (158 after the step), r 55: again, r 41, engaged (30742 % 65 = 62): fixed cast", V,
         150, 0, 55, BACKSTEP, 1, 12, 1, 0, 0, false, 3},
        {"V at 100, r 10: charge in animation 5", V, 100, 0, 10, WAIT, 1, 11, 1, 0, 5, true, 2},
        {"V at 700, r 95: cast", V, 700, 0, 95, WAIT, 1, 10, 1, 0, 0, false, 1},
        {"V at 799, r 10 behind: turn", V, 799, 2048, 10, WAIT, 1, 1, 1, 0, 0, false, 1},
        {"V at 800, r 95: far wait 15113 % 10 + 8", V, 800, 0, 95, WAIT, 1, 0, 11, 144, 0, false, 2},
    };
    // Same order as the enum U, X, V.
    void (*const routines[])(ObjectRecord *) = {FighterEnemyU, FighterEnemyX, FighterEnemyV};
    for (const KeeperRow &row : rows) {
        SCOPED_TRACE(row.what);
        SetUp();
        Face(32, row.distance, row.bearing);
        // Timer 1 expires during the call; the turning row starts at 0 and is expected to stay
        // there, showing that this roll starts no new action.
        enemy->aiState = (uint8_t)row.stateBefore, enemy->aiTimer = (uint8_t)row.timerBefore;
        enemy->busy = 1, enemy->state = 0;
        // No step back is needed here, unlike for the hovering families: the first draw in these
        // rows is already the roll.
        GameRandomState = row.roll == SEED ? 1 : Next(row.roll);
        size_t before = Draws();
        routines[row.routine](enemy);
        ExpectChosen(row.aiState, row.aiTimer, row.param, row.animation, row.acting, row.draws, before);
    }
    // Each draw of the choice made again is the fighter's own (as the
    // enemy pass names it).
    SetUp();
    // Repeats the table's backstep row, this time to see whom the draws are credited to.
    Face(32, 150, 0);
    enemy->aiState = BACKSTEP, enemy->aiTimer = 1, enemy->busy = 1;
    GameRandomState = Next(55);
    size_t drawsBefore = KitDrawsBy("e1").size();
    // The routine is called directly, so the test has to name the drawing record itself.
    DrawingRecord = enemy;
    FighterEnemyV(enemy);
    // Cleared straight after the call, so that later draws are not credited to this fighter.
    DrawingRecord = nullptr;
    // The three draws are 55, which leads to another choice, then 7041 as the new roll and 30742
    // for the engage test.
    EXPECT_EQ(KitDrawsBy("e1").size() - drawsBefore, 3u);
    // Two rounds: the first sends the fighter back to choose, the second settles on the fixed
    // cast.
    EXPECT_EQ(FighterChoiceRounds, 2);

    // V keeps the quarry it was placed with: no choice on its first frame.
    SetUp();
    Face(32, 300, 0);
    enemy->workByte = 0;
    // With timer 5 the wait does not run out in this frame, so no action is chosen and any draw
    // would have to come from picking a quarry.
    enemy->aiState = WAIT, enemy->aiTimer = 5, enemy->busy = 1;
    size_t before = Draws();
    FighterEnemyV(enemy);
    // The placed member must still be the quarry, workByte must still be 0 and the draw count
    // unchanged; together they rule out a new pick that happened to land on the same member.
    EXPECT_EQ(enemy->parent, member);
    EXPECT_EQ(enemy->workByte, 0);
    EXPECT_EQ(Draws(), before);
}
