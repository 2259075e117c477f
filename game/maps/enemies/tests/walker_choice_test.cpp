// The walkers' decision tables: a standing walker deciding in its frame,
// by family, pressure, distance, bearing and the draws it makes.
#include "mover_fixture.h"

namespace {

class WalkerDecisions : public WithMover {};

// Order matters: each pair fixes what the next draw gives under that modulus, so {{80, 100}, {3,
// 10}} wants 80 from the first draw modulo 100, then 3 from the second modulo 10.
typedef std::vector<std::pair<int, int>> DrawList;   // (value, modulus) in order

}  // namespace

// P 0 throughout: boldness 64, T = r % 10 + 52, W = 2048, facing within
// 4B + 256 = 512, reach draws modulo 2B + 1 = 129.
TEST_F(WalkerDecisions, EachFamilyDecidesByItsTable)
{
    struct Case {
        const char *name;
        void (*routine)(ObjectRecord *);
        // Bearings count 4096 to a full turn, so 1024 is a quarter turn and 2048 is directly
        // behind. At P 0 a bearing of 600 already fails the facing limit of 512.
        int distance, bearing;
        DrawList draws;
        // aiState has to be read together with flags: 1 is a turn while flags are 0, but a charge,
        // spin, dash or missile once 0x2 is set. A draw of 3 modulo 10 gives the timer 3 + 52 =
        // 55. Wandering away centres W on the heading opposite the member: 2048 - 1024 + 1124 =
        // 2148.
        int aiState, aiTimer, state;   // state modulo 4096
        uint32_t flags;                // of 0x1000816
        // Rows that leave the flags at 0 expect animation 0 even when they advance, wander or
        // leap, because only the deciding frame is run.
        int animation;
        size_t drawn;
    } cases[] = {
        {"A far, facing: the spell", WalkerEnemyA, 600, 0, {{10, 100}}, 0, 0, 3, 0x1000804, 4, 1},
        {"A far, behind: a turn", WalkerEnemyA, 600, 1024, {{10, 100}}, 1, 1, 0, 0, 0, 1},
        {"A middle: advance 100", WalkerEnemyA, 300, 0, {{80, 100}, {3, 10}}, 2, 55, 100, 0, 0, 2},
        {"A near, in reach: melee", WalkerEnemyA, 100, 0, {{20, 100}, {50, 129}}, 0, 0, 0, 0x2, 3, 2},
        {"A near, out of reach: a turn", WalkerEnemyA, 100, 0, {{20, 100}, {10, 129}}, 1, 1, 0, 0, 0, 2},
        {"A near: wander away", WalkerEnemyA, 100, 0, {{70, 100}, {0, 10}, {1124, 2048}}, 3, 52, 2148, 0, 0, 3},
        {"B under 700: the missile", WalkerEnemyB, 600, 0, {{5, 100}}, 1, 0, 0, 0x2, 3, 1},
        {"B beyond 700: a turn", WalkerEnemyB, 800, 0, {{5, 100}}, 1, 1, 0, 0, 0, 1},
        {"B near: the leap", WalkerEnemyB, 150, 0, {{65, 100}, {300, 4096}}, 4, 0, 300, 0, 0, 2},
        {"B near: advance 100", WalkerEnemyB, 150, 0, {{50, 100}, {3, 10}}, 2, 55, 100, 0, 0, 2},
        {"C near: the bite", WalkerEnemyC, 100, 0, {{30, 100}, {50, 129}}, 0, 0, 0, 0x2, 3, 2},
        {"C middle: advance 90", WalkerEnemyC, 300, 0, {{20, 100}, {3, 10}}, 2, 55, 90, 0, 0, 2},
        {"C far: a turn", WalkerEnemyC, 600, 0, {{40, 100}}, 1, 1, 0, 0, 0, 1},
        {"D middle: the run-up", WalkerEnemyD, 300, 0, {{50, 100}}, 2, 2, 300, 0, 0, 1},
        {"D near: a turn", WalkerEnemyD, 100, 0, {{70, 100}}, 1, 1, 0, 0, 0, 1},
        {"D far: idle", WalkerEnemyD, 600, 0, {{70, 100}, {3, 10}}, 0, 55, 0, 0, 0, 2},
        {"E middle, facing: the charge", WalkerEnemyE, 300, 0, {{10, 100}}, 1, 8, 2, 0x2, 4, 1},
        {"E middle, behind: a turn", WalkerEnemyE, 300, 2048, {{10, 100}}, 1, 1, 0, 0, 0, 1},
        {"E near: advance 100", WalkerEnemyE, 100, 0, {{40, 100}, {3, 10}}, 2, 55, 100, 0, 0, 2},
        {"F near, 75-89: the charge", WalkerEnemyF, 100, 0, {{80, 100}}, 1, 0, 2, 0x2, 4, 1},
        {"F near, 90: wander away", WalkerEnemyF, 100, 0, {{95, 100}, {0, 10}, {1024, 2048}}, 3, 52, 2048, 0, 0, 3},
        {"F far: wander anywhere", WalkerEnemyF, 600, 0, {{60, 100}, {0, 10}, {77, 4096}}, 3, 52, 77, 0, 0, 3},
        {"G near: melee with its leap", WalkerEnemyG, 200, 0, {{10, 100}, {0, 129}}, 0, 2, 0, 0x2, 3, 2},
        {"G near: melee without", WalkerEnemyG, 100, 0, {{10, 100}, {0, 129}}, 0, 1, 0, 0x2, 3, 2},
        {"G wide: the spin on its second draw", WalkerEnemyG, 200, 600, {{10, 100}, {5, 129}}, 1, 2, 1, 0x2, 5, 2},
        {"G wider: a turn, no draw", WalkerEnemyG, 200, 1200, {{10, 100}}, 1, 1, 0, 0, 0, 1},
        {"H wide: the stand-off", WalkerEnemyH, 100, 600, {{10, 100}, {40, 100}, {2, 5}}, 0, 12, 0, 0x10, 4, 3},
        {"H wide, no nerve: a turn", WalkerEnemyH, 100, 600, {{10, 100}, {70, 100}}, 1, 1, 0, 0, 0, 2},
        {"H near: melee", WalkerEnemyH, 100, 0, {{40, 100}, {10, 129}}, 0, 0, 0, 0x2, 3, 2},
        {"H beyond P + 100: the leap", WalkerEnemyH, 150, 0, {{60, 100}, {500, 4096}}, 4, 1, 500, 0, 0, 2},
        {"H at P + 100: the dash", WalkerEnemyH, 100, 0, {{60, 100}}, 1, 0, 0, 0x2, 4, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Every row starts from a fresh fixture, so the flags, timers and animation set by the
        // previous decision cannot leak into this one.
        SetUp();
        Face(0, c.distance, c.bearing);
        Settle();
        // Seeded after the placing and settling, so that the first draw of the list is the first
        // one the routine makes.
        GameRandomState = StateFor(c.draws);
        size_t before = Draws();
        Run(c.routine);
        EXPECT_EQ(enemy->aiState, c.aiState);
        EXPECT_EQ(enemy->aiTimer, c.aiTimer);
        // Headings wrap at 4096, so values a whole turn apart count as equal; the distances stored
        // here, 300 at most, pass the mask unchanged.
        EXPECT_EQ(enemy->state & 0xFFF, c.state);
        // The mask joins the spell's 0x1000804, the attacks' 0x2 and the stand-off's 0x10; other
        // flag bits are not checked.
        EXPECT_EQ(enemy->flags & 0x1000816u, c.flags);
        EXPECT_EQ(enemy->animation, c.animation);
        // Catches a surplus or skipped draw even where the outcome matches, as in G's wider turn,
        // which must stop after one.
        EXPECT_EQ(Draws() - before, c.drawn);
    }
}
