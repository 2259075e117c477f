// The choice tables of the charging walker E and the hovering fighters J,
// R and P: rows of pressure, distance, bearing and the generator's next
// draws, each worked out by hand, with the number of draws.  A hovering
// fighter's bob draws once before its choice (Back).
#include "fighter_fixture.h"

namespace {

// The values index the routines array in the test, so the order here and the order there must
// change together.
enum Routine { E, J, R, P };

// Rows are filled by position, so a field added or moved here shifts the meaning of every
// initialiser in the table. The inputs come first, then the expected results after one call.
struct Row {
    const char *what;
    Routine routine;
    // The roll is the draw that decides the choice, not the generator's state; SEED stands in for
    // it where the raw state 1 is wanted. A bearing of 2048 is half a turn of 4096, which puts the
    // quarry behind.
    int pressure, distance, bearing, roll;
    // The param is checked against the record's state field, which holds a distance for an
    // approach (80 or 100) and a heading for a strafe.
    int aiState, aiTimer, param, animation;
    bool acting;
    // Counts the draws of the one call, including the bob's for J, R and P: the turn away from a
    // quarry behind costs E one draw and J two.
    size_t draws;
};

class CastChoice : public WithFighter {};

}  // namespace

// After v: 10: 10248, 11905; 20: 20458; 25: 9179; 30: 30668; 35: 19389,
// 22370; 45: 29599, 26556; 55: 7041, 30742; 60: 28530, 67; 65: 17251,
// 2160; 72: 8014, 24751; 85: 4903; 95: 15113, 14718.  Seed 1: 41, 18467,
// 6334, 26500, 19169.  The away heading: rotY + a + 2048 + rand() % w -
// w / 2, with w = (32 + 128) × 16 = 2560 at P 32.
TEST_F(CastChoice, RowsOfTheChoiceTables)
{
    // No draw is negative, so -1 cannot clash with a real roll.
    const int SEED = -1;
    // Timers written as sums start with the last digit of the draw after the deciding one: r 65 is
    // followed by 17251, hence 1 + 16 + 20. The seeded row at 650 passes through two bands: 41
    // picks the jump and 18467 its W, then 6334 % 100 = 34 picks the strafe over it, 26500 % 10 =
    // 0 starts the timer and 19169 % 4096 = 2785 replaces W, five draws in all. Headings are not
    // wrapped: R at bearing 1000 expects 6529, a full 4096 above the 2433 at bearing 0.
    const Row rows[] = {
        // E: the front test (P 32) draws rand() % 65 and needs 100 under it + 100.
        {"E near r 10 engaged, 10248 % 65 = 43: strike", E, 32, 100, 0, 10, 11, 1, 0, 3, true, 2},
        {"E near r 10 behind: turn", E, 32, 100, 2048, 10, 1, 1, 0, 0, false, 1},
        {"E near r 25 engaged, 9179 % 65 = 14: arc", E, 32, 100, 0, 25, 9, 1, 0, 0, false, 2},
        {"E near r 32: spell", E, 32, 100, 0, 32, 12, 1, 0, 0, false, 1},
        {"E near r 65, 200 > P + 100: jump", E, 32, 200, 0, 65, 6, 1, 17251, 0, false, 2},
        {"E near r 65, 120: approach", E, 32, 120, 0, 65, 2, 1 + 16 + 20, 80, 0, false, 2},
        {"E near r 45: approach, no front test", E, 32, 100, 0, 45, 2, 9 + 16 + 20, 80, 0, false, 2},
        {"E middle r 10 in front: back off 10248 % 20 + 20", E, 32, 300, 0, 10, 7, 28, 0, 0, false, 2},
        {"E middle r 10 behind: turn", E, 32, 300, 2048, 10, 1, 1, 0, 0, false, 1},
        {"E middle r 85: approach", E, 32, 300, 0, 85, 2, 3 + 16 + 20, 80, 0, false, 2},
        {"E middle r 45: jump", E, 32, 300, 0, 45, 6, 1, 29599, 0, false, 2},
        {"E middle r 65: strafe toward 2160", E, 32, 300, 0, 65, 3, 1 + 16 + 20, 2160, 0, false, 3},
        {"E at 700: far only, r 10: approach to 100", E, 32, 700, 0, 10, 2, 8 + 16 + 20, 100, 0, false, 2},
        {"E far r 20, P 0: far wait", E, 0, 700, 0, 20, 0, 8 + 16, 80, 0, false, 2},
        {"E far r 35: strafe toward 22370 % 4096", E, 32, 700, 0, 35, 3, 9 + 16 + 20, 1890, 0, false, 3},
        {"E far r 45: turn", E, 32, 700, 0, 45, 1, 1, 0, 0, false, 1},
        {"E far r 65: charge", E, 32, 700, 0, 65, 8, 1, 0, 0, false, 1},
        {"E far r 85: jump", E, 32, 700, 0, 85, 6, 1, 4903, 0, false, 2},
        {"E at 650: middle r 41 jumps (W 18467), far r 34 strafes", E, 32, 650, 0, SEED, 3, 0 + 16 + 20, 2785, 0,
         false, 5},
        {"E at 699: middle r 45 jumps, far r 56 turns, W kept", E, 32, 699, 0, 45, 1, 1, 29599, 0, false, 3},
        // J: near below 150.
        {"J near r 10 engaged: strike", J, 32, 100, 0, 10, 11, 1, 0, 3, true, 3},
        {"J near r 35 engaged: hold 22370 % 40, W kept", J, 32, 100, 0, 35, 0, 10, 0, 0, false, 4},
        {"J near r 10 behind: turn", J, 32, 100, 2048, 10, 1, 1, 0, 0, false, 2},
        {"J near r 55: strafe toward 30742 % 4096", J, 32, 100, 0, 55, 3, 1 + 16 + 20, 2070, 0, false, 4},
        {"J near r 95, 5 < 26: cast", J, 32, 100, 0, 95, 10, 1, 0, 0, false, 2},
        {"J near r 72, 28 >= 26: hold 8014 % 40", J, 32, 100, 0, 72, 0, 14, 0, 0, false, 3},
        {"J at 150: middle, r 10 in front: cast", J, 32, 150, 0, 10, 10, 1, 0, 0, false, 2},
        {"J middle r 10 behind: turn", J, 32, 300, 2048, 10, 1, 1, 0, 0, false, 2},
        {"J middle r 30: approach to 80", J, 32, 300, 0, 30, 2, 8 + 16 + 20, 80, 0, false, 3},
        {"J middle r 60: strafe toward 67", J, 32, 300, 0, 60, 3, 0 + 16 + 20, 67, 0, false, 4},
        {"J middle r 85, P 0: hold 4903 % 40", J, 0, 300, 0, 85, 0, 23, 0, 0, false, 3},
        {"J far r 80: nothing, decided again next frame", J, 32, 700, 0, 80, 0, 0, 0, 0, false, 2},
        {"J far r 45, P 10: far wait", J, 10, 700, 0, 45, 0, 9 + 13, 100, 0, false, 3},
        // R: near below 250; its turns of the near band's last row and of
        // the far band from 90 draw a heading into W.
        {"R near r 10: away", R, 32, 100, 0, 10, 3, 8 + 16 + 20, 2048 + 1665 - 1280, 0, false, 4},
        {"R near r 10 at bearing 1000: away", R, 32, 100, 1000, 10, 3, 44, 4096 + 2048 + 1665 - 1280, 0, false, 4},
        {"R near r 55: hold C / 2 + 10 to 2P + 80", R, 32, 100, 0, 55, 0, 26, 144, 0, false, 2},
        {"R near r 72, 200 > P + 100: away", R, 32, 200, 0, 72, 3, 4 + 16 + 20, 2048 + 1711 - 1280, 0, false, 4},
        {"R near r 72, 120: turn, W 8014 AND 4095", R, 32, 120, 0, 72, 1, 1, 3918, 0, false, 3},
        {"R near r 95: turn, W 15113 AND 4095", R, 32, 100, 0, 95, 1, 1, 2825, 0, false, 3},
        {"R middle r 10 in front: far wait", R, 32, 300, 0, 10, 0, 8 + 8, 144, 0, false, 3},
        {"R middle r 10 behind: turn, no W", R, 32, 300, 2048, 10, 1, 1, 0, 0, false, 2},
        {"R middle r 20: approach to 80", R, 32, 300, 0, 20, 2, 8 + 16 + 20, 80, 0, false, 3},
        {"R middle r 45: cast", R, 32, 300, 0, 45, 10, 1, 0, 0, false, 2},
        {"R middle r 65: away", R, 32, 300, 0, 65, 3, 1 + 16 + 20, 2048 + 2160 - 1280, 0, false, 4},
        {"R far r 10: approach to 100", R, 32, 700, 0, 10, 2, 8 + 16 + 20, 100, 0, false, 3},
        {"R far r 55: away", R, 32, 700, 0, 55, 3, 1 + 16 + 20, 2048 + 22 - 1280, 0, false, 4},
        {"R far r 85: turn, no W", R, 32, 700, 0, 85, 1, 1, 0, 0, false, 2},
        {"R far r 95: turn, W 2825", R, 32, 700, 0, 95, 1, 1, 2825, 0, false, 3},
        // P: as R but the ram, the launching approach and more turns with W.
        {"P near r 10: away", P, 32, 100, 0, 10, 3, 44, 2048 + 1665 - 1280, 0, false, 4},
        {"P near r 55: hold", P, 32, 100, 0, 55, 0, 26, 144, 0, false, 2},
        {"P near r 72, 200 > P + 100: ram", P, 32, 200, 0, 72, 8, 1, 0, 0, false, 2},
        {"P near r 72, 120: turn, W 3918", P, 32, 120, 0, 72, 1, 1, 3918, 0, false, 3},
        {"P middle r 10 in front: far wait", P, 32, 300, 0, 10, 0, 16, 144, 0, false, 3},
        {"P middle r 30: approach, nothing launched", P, 32, 300, 0, 30, 2, 44, 80, 0, false, 3},
        {"P middle r 45: turn, W 29599 AND 4095", P, 32, 300, 0, 45, 1, 1, 927, 0, false, 3},
        {"P middle r 65: ram", P, 32, 300, 0, 65, 8, 1, 0, 0, false, 2},
        {"P middle r 95: away", P, 32, 300, 0, 95, 3, 3 + 16 + 20, 2048 + 1918 - 1280, 0, false, 4},
        {"P far r 85: turn, no W", P, 32, 700, 0, 85, 1, 1, 0, 0, false, 2},
        {"P far r 95: turn, W 2825", P, 32, 700, 0, 95, 1, 1, 2825, 0, false, 3},
    };
    // Same order as the Routine enum, whose values pick the entry.
    void (*const routines[])(ObjectRecord *) = {FighterEnemyE, FighterEnemyJ, FighterEnemyR, FighterEnemyP};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        // Each row starts from a fresh fixture, so a state or action flag left by the row before
        // cannot decide this one.
        SetUp();
        Face(row.pressure, row.distance, row.bearing);
        // A hold with one frame left: it runs out within the call, so the choice is made at once.
        // The zero in state matters, since rows that set no parameter expect it to be still 0.
        enemy->aiState = 0, enemy->aiTimer = 1, enemy->busy = 1, enemy->state = 0;
        uint32_t state = row.roll == SEED ? 1 : Next(row.roll);
        // The hovering routines spend a draw on the bob first, so their generator starts one step
        // earlier. For J with roll 10 the bob takes the extra draw, the choice sees 10 and the
        // next draw is 10248, just as for E.
        GameRandomState = row.routine == E ? state : Back(state);
        // Taken after the set-up, so that the difference below covers the routine's call alone.
        size_t before = Draws();
        routines[row.routine](enemy);
        EXPECT_EQ(enemy->aiState, row.aiState);
        // A timer of 0 is expected where J chooses nothing: the hold has run out and no new state
        // has replaced it.
        EXPECT_EQ(enemy->aiTimer, row.aiTimer);
        // The largest parameter in the table is 29599, so the cast leaves each expected value
        // unchanged.
        EXPECT_EQ(enemy->state, (int16_t)row.param);
        // It was set to 1 above, so 0 shows that the hold ended; a newly chosen state begins at 0
        // and does its own set-up on a later frame.
        EXPECT_EQ(enemy->busy, 0);
        EXPECT_EQ(enemy->animation, row.animation);
        // The comparison with 0 turns the masked bit into a bool that can be matched with the
        // row's. Just the two strike rows expect it, together with animation 3.
        EXPECT_EQ((enemy->flags & OBJ_ACTING) != 0, row.acting);
        // One draw too many or too few would shift the numbers for whatever draws next, even when
        // the choice itself came out right.
        EXPECT_EQ(Draws() - before, row.draws);
    }
}
