// The choice tables of families B and D (walking, near below 250) and of
// the hovering families F and H (near below 150) and G (near below 250):
// rows of pressure, distance, bearing, variant word and roll, each worked
// out by hand, with the number of draws.  A hovering fighter's bob draws
// once before its choice, so its rows start one draw earlier.
#include "fighter_fixture.h"
#include "maps/enemies/fighter.h"

namespace {

// The order carries meaning twice: each value indexes Routines, and everything from F on is
// treated as hovering when the random state is set up. A walking family added after D must go
// before F, or its rows would start one draw too early.
enum Routine { B, D, F, G, H };
// Must list the routines in the order of the enum above, since a row's routine value picks its
// entry directly: G is 3 and selects FighterEnemyG.
void (*const Routines[])(ObjectRecord *) = {FighterEnemyB, FighterEnemyD, FighterEnemyF, FighterEnemyG, FighterEnemyH};

// The rows are brace-initialised by position, so a field moved or inserted here shifts the meaning
// of each row. The first half is the situation set up, the second half the record expected after
// one frame.
struct Row {
    const char *what;
    Routine routine;
    // Bearings run 4096 to the full turn, so 2048 puts the quarry directly behind. The roll is the
    // draw the choice itself sees first; the draws that follow it are fixed by the generator,
    // which is why each timer can be worked out by hand.
    int pressure, distance, bearing, variant, roll;
    // Timers and parameters come from the draws after the roll. A strafe on roll 72 takes 8014 %
    // 10 + 36 = 40 frames, then 24751 % 4096 = 175 as its direction.
    int aiState, aiTimer, param, animation;
    // Whether the choice itself sets the attack flag. B's rows keep false here, because the check
    // below allows for B apart.
    bool acting;
    // Counts the whole frame, the bob of a hovering family included: the same strafe on roll 72
    // costs D 3 draws and G 4.
    size_t draws;
};

class FighterChoiceBDFGH : public WithFighter {};

}  // namespace

// Pairs of rows pin the band edges: with roll 95, B turns about at 249 but takes a far wait at
// 250.
TEST_F(FighterChoiceBDFGH, RowsOfTheTables)
{
    // Draws after v: 10: 10248, 11905; 30: 30668; 35: 19389, 22370;
    // 45: 29599; 55: 7041, 30742; 65: 17251; 72: 8014, 24751; 85: 4903;
    // 95: 15113.  P 32: C 32, C / 2 = 16, C / 4 = 8; engaged at 100 when
    // the draw % 65 + 100 is above it (10: 43, 35: 19).
    const Row rows[] = {
        // B: no front test in the near band.
        {"B near r 10: lunge to 80 for 8 + 16 + 20", B, 32, 100, 0, 0, 10, 2, 44, 80, 0, false, 2},
        {"B near r 35: hold C / 2 + 10 to 2P + 80", B, 32, 100, 0, 0, 35, 0, 26, 144, 0, false, 1},
        {"B near r 55 at 200 > P + 100: cling, W a full draw", B, 32, 200, 0, 0, 55, 7, 1, 7041, 0, false, 2},
        {"B near r 55 at 120: turn about to 7041 % 4096", B, 32, 120, 0, 0, 55, 9, 1, 2945, 0, false, 2},
        {"B near r 95: turn about to 15113 % 4096", B, 32, 200, 0, 0, 95, 9, 1, 2825, 0, false, 2},
        {"B at 249, r 95: near", B, 32, 249, 0, 0, 95, 9, 1, 2825, 0, false, 2},
        {"B at 250, r 95: middle, far wait 15113 % 10 + 8", B, 32, 250, 0, 0, 95, 0, 11, 144, 0, false, 2},
        {"B middle r 10 in front: far wait", B, 32, 300, 0, 0, 10, 0, 16, 144, 0, false, 2},
        {"B middle r 10 behind: turn", B, 32, 300, 2048, 0, 10, 1, 1, 0, 0, false, 1},
        {"B middle r 45: turn about to 29599 % 4096", B, 32, 300, 0, 0, 45, 9, 1, 927, 0, false, 2},
        {"B middle r 65: slide", B, 32, 300, 0, 0, 65, 8, 1, 0, 0, false, 1},
        {"B at 600, r 10 < 2P + 10: approach to 100", B, 32, 600, 0, 0, 10, 2, 44, 100, 0, false, 2},
        {"B far r 45, P 10: far wait 29599 % 10 + 13 to 100", B, 10, 700, 0, 0, 45, 0, 22, 100, 0, false, 2},
        {"B far r 55: slide", B, 32, 700, 0, 0, 55, 8, 1, 0, 0, false, 1},
        {"B far r 72: turn", B, 32, 700, 0, 0, 72, 1, 1, 0, 0, false, 1},
        {"B far r 95: jump along a full draw", B, 32, 700, 0, 0, 95, 6, 1, 15113, 0, false, 2},
        // D.
        {"D near r 10 engaged: strike", D, 32, 100, 0, 0, 10, 11, 1, 0, 3, true, 2},
        {"D near r 35 engaged: double blow", D, 32, 100, 0, 0, 35, 12, 1, 0, 0, false, 2},
        {"D near r 10 behind: turn, no distance draw", D, 32, 100, 2048, 0, 10, 1, 1, 0, 0, false, 1},
        {"D near r 55: approach to 80 for 7041 % 10 + 36", D, 32, 150, 0, 0, 55, 2, 37, 80, 0, false, 2},
        {"D near r 65 at 99: leap", D, 32, 99, 0, 0, 65, 13, 1, 0, 0, false, 1},
        {"D near r 72 at 100: strafe 8014 % 10 + 36 toward 24751 % 4096", D, 32, 100, 0, 0, 72, 3, 40, 175, 0, false,
         3},
        {"D middle r 10 in front: back off 10248 % 20 + 20", D, 32, 300, 0, 0, 10, 7, 28, 0, 0, false, 2},
        {"D middle r 10 behind: turn", D, 32, 300, 2048, 0, 10, 1, 1, 0, 0, false, 1},
        {"D middle r 55: jump along 7041", D, 32, 300, 0, 0, 55, 6, 1, 7041, 0, false, 2},
        {"D middle r 95: roar", D, 32, 300, 0, 0, 95, 10, 1, 0, 0, false, 1},
        {"D far r 65 in the cone: roar", D, 32, 700, 0, 0, 65, 10, 1, 0, 0, false, 1},
        {"D far r 65 outside it: approach to 100", D, 32, 700, 2048, 0, 65, 2, 37, 100, 0, false, 2},
        {"D far r 95: jump", D, 32, 700, 0, 0, 95, 6, 1, 15113, 0, false, 2},
        // F.
        {"F near r 10 engaged: flurry", F, 32, 100, 0, 0, 10, 11, 1, 0, 3, true, 3},
        {"F near r 35 engaged: hold 22370 % 40", F, 32, 100, 0, 0, 35, 0, 10, 0, 0, false, 4},
        {"F near r 95, 5 < 26, variant 0: cast", F, 32, 100, 0, 0, 95, 10, 1, 0, 0, false, 2},
        {"F near r 95, variant 1: dive", F, 32, 100, 0, 1, 95, 12, 1, 0, 0, false, 2},
        {"F near r 72, 28 >= 26: hold 8014 % 40", F, 32, 100, 0, 0, 72, 0, 14, 0, 0, false, 3},
        {"F at 150: middle, in front: cast", F, 32, 150, 0, 1, 10, 10, 1, 0, 0, false, 2},
        {"F middle r 10 behind: turn", F, 32, 300, 2048, 1, 10, 1, 1, 0, 0, false, 2},
        {"F middle r 30: approach to 80", F, 32, 300, 0, 0, 30, 2, 44, 80, 0, false, 3},
        {"F middle r 95, variant 1: dive", F, 32, 300, 0, 1, 95, 12, 1, 0, 0, false, 2},
        {"F far r 85: nothing", F, 32, 700, 0, 0, 85, 0, 0, 0, 0, false, 2},
        // G: near below 250.
        {"G near r 10 engaged: lunge", G, 32, 100, 0, 0, 10, 11, 1, 0, 3, true, 3},
        {"G near r 35 engaged: retreat 22370 % 40 + 30", G, 32, 100, 0, 0, 35, 14, 40, 0, 0, false, 4},
        {"G near r 55: retreat 7041 % 40", G, 32, 200, 0, 0, 55, 14, 1, 0, 0, false, 3},
        {"G near r 85: approach to 80 for 4903 % 10 + 16 + 40", G, 32, 200, 0, 0, 85, 2, 59, 80, 0, false, 3},
        {"G at 249, r 10 behind: turn", G, 32, 249, 2048, 0, 10, 1, 1, 0, 0, false, 2},
        {"G at 250, r 10 in front: swoop", G, 32, 250, 0, 0, 10, 10, 1, 0, 0, false, 2},
        {"G middle r 72: strafe 8014 % 10 + 36 toward 24751 % 4096", G, 32, 300, 0, 0, 72, 3, 40, 175, 0, false, 4},
        {"G middle r 45: swoop", G, 32, 300, 0, 0, 45, 10, 1, 0, 0, false, 2},
        {"G far r 10: approach to 100", G, 32, 700, 0, 1, 10, 2, 44, 100, 0, false, 3},
        {"G variant 2, P 0 by its own readings, chooses by its quarry 700 away: far wait 8 + 16 to 80", G, 32, 700, 0, 2, 10, 0,
         24, 80, 0, false, 3},
        // H.
        {"H near r 10 engaged: strike", H, 32, 100, 0, 0, 10, 11, 1, 0, 3, true, 3},
        {"H near r 95, variant 0: settle 15113 % 30 + 20", H, 32, 100, 0, 0, 95, 10, 43, 0, 0, false, 3},
        {"H near r 95, variant 1: dive", H, 32, 100, 0, 1, 95, 12, 1, 0, 0, false, 2},
        {"H near r 72, 28 >= 26, variant 0: dive", H, 32, 100, 0, 0, 72, 12, 1, 0, 0, false, 2},
        {"H middle r 10 in front: dive", H, 32, 300, 0, 0, 10, 12, 1, 0, 0, false, 2},
        {"H middle r 45, variant 1: approach 29599 % 10 + 36", H, 32, 300, 0, 1, 45, 2, 45, 80, 0, false, 3},
        {"H middle r 55, variant 0: strafe toward 30742 % 4096", H, 32, 300, 0, 0, 55, 3, 37, 2070, 0, false, 4},
        {"H middle r 85, variant 0: settle 4903 % 30 + 20", H, 32, 300, 0, 0, 85, 10, 33, 0, 0, false, 3},
        {"H middle r 85, variant 1: dive", H, 32, 300, 0, 1, 85, 12, 1, 0, 0, false, 2},
        {"H far r 10: approach to 100 for 8 + 16 + 30", H, 32, 700, 0, 0, 10, 2, 54, 100, 0, false, 3},
        {"H far r 85: approach for 4903 % 10 + 46", H, 32, 700, 0, 0, 85, 2, 49, 100, 0, false, 3},
        {"H far r 55, variant 1: dive", H, 32, 700, 0, 1, 55, 12, 1, 0, 0, false, 2},
        {"H far r 45, P 10: far wait 29599 % 10 + 13", H, 10, 700, 0, 0, 45, 0, 22, 100, 0, false, 3},
    };
    // Each row is a single frame in which a wait runs out and the routine must choose anew.
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        // Called by hand on top of the framework's own call, so that flags, timers and the variant
        // word of one row do not reach the next. It has to come before the other set-up steps.
        SetUp();
        Face(row.pressure, row.distance, row.bearing);
        member->flags |= OBJ_HIT;   // out of reach of B's touch
        enemy->work22 = (int16_t)row.variant;
        // A wait with one frame left, which forces the choice now. Starting busy at 1 lets the
        // later check for 0 prove that the choice reset it.
        enemy->aiState = 0, enemy->aiTimer = 1, enemy->busy = 1, enemy->state = 0;
        uint32_t state = Next(row.roll);
        // Stepping back one draw lets the bob use up the extra one, so the choice still meets the
        // intended roll. Without it, an F row for roll 10 would give 10 to the bob and choose by
        // 10248.
        GameRandomState = row.routine >= F ? Back(state) : state;
        // Read after the set-up, so that only draws made by the routine are counted.
        size_t before = Draws();
        // Called once only: a further frame would begin the chosen state and could change the
        // timer and animation checked below.
        Routines[row.routine](enemy);
        EXPECT_EQ(enemy->aiState, row.aiState);
        // Zero is expected in the one row where F chooses nothing: the old wait has run out and no
        // new timer replaces it.
        EXPECT_EQ(enemy->aiTimer, row.aiTimer);
        // Holds a distance to reach, a direction or a whole draw, depending on the state chosen.
        // B's turn about on roll 95 stores 15113 % 4096 = 2825, while its jump keeps 15113 uncut.
        EXPECT_EQ(enemy->state, (int16_t)row.param);
        EXPECT_EQ(enemy->busy, 0);
        // Only the near attacks, AI state 11, expect animation 3 already in the choice frame; the
        // other choices still show 0.
        EXPECT_EQ(enemy->animation, row.animation);
        // B acts in every frame: its body touches.
        EXPECT_EQ((enemy->flags & OBJ_ACTING) != 0, row.acting || row.routine == B);
        // The count tells apart paths that end alike. D near with roll 10 makes 2 draws in front,
        // the second for the engaged test (10248 % 65 + 100 = 143, above 100), but 1 when the
        // quarry is behind, as the turn comes before that test.
        EXPECT_EQ(Draws() - before, row.draws);
    }
}
