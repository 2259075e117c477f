// The fighter families' choice of a new action: rows of pressure,
// distance, bearing, variant word and the generator's next draws, each
// worked out by hand from the choice tables, with the number of draws.
#include "fighter_fixture.h"

namespace {

enum Family { I1, I2, Q };

struct Row {
    const char *what;
    Family family;
    int pressure, distance, bearing, variant;
    uint32_t state;   // generator state before the frame
    // afterwards
    int aiState, aiTimer, param, busy, animation;
    bool acting;
    size_t draws;
};

class FighterChoice : public WithFighter {};

}  // namespace

TEST_F(FighterChoice, RowsOfTheChoiceTables)
{
    // Draws after v, from the state that makes v the next draw:
    // 10: 10248, 11905; 17: 1011, 1728; 20: 20458; 55: 7041, 30742;
    // 65: 17251; 72: 8014, 24751; 95: 15113.  Seed 1: 41, 18467, 6334.
    const int NONE = 0;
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
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        SetUp();
        UseForm(row.family == I2 ? SECOND_FORM : FIRST_FORM);
        Face(row.pressure, row.distance, row.bearing);
        enemy->work22 = (int16_t)row.variant;
        // A wait that runs out this frame.
        enemy->aiState = 0, enemy->aiTimer = 1, enemy->busy = 1, enemy->state = 0;
        GameRandomState = row.state;
        size_t before = KitTrace({"draw"}).size();
        (row.family == Q ? FighterEnemyQ : FighterEnemyI)(enemy);
        EXPECT_EQ(enemy->aiState, row.aiState);
        EXPECT_EQ(enemy->aiTimer, row.aiTimer);
        EXPECT_EQ(enemy->state, (int16_t)row.param);
        EXPECT_EQ(enemy->busy, row.busy);
        EXPECT_EQ(enemy->animation, row.animation);
        EXPECT_EQ((enemy->flags & OBJ_ACTING) != 0, row.acting);
        EXPECT_EQ(KitTrace({"draw"}).size() - before, row.draws);
    }
}
