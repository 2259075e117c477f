// The choice of quarry, as a table: the seed of each case is the first
// whose draws take the path the case is about.
#include "map_block_fixture.h"
#include "behaviour_kit.h"
#include "base/combat_record.h"
#include "base/objects.h"
#include "base/random.h"
#include "maps/enemies/enemies.h"

namespace {

// The draws a seed gives, by the game generator's recurrence.
struct Draws {
    uint32_t state;
    // Must stay in step with GameRandom, since the test foretells its draws. The state wraps at 32
    // bits and the draw is bits 16 to 30, so 0 to 32767: seed 1 gives the state 2745024 and the
    // draw 41.
    int32_t Next()
    {
        state = state * 214013u + 2531011u;
        return (int32_t)((state >> 16) & 0x7FFF);
    }
};

struct Case {
    const char *what;
    int row;            // first draw % 4
    bool goesOn;        // second draw % 10 at least 5
    bool honoured;      // third draw % 10 above 5
    int fourth;         // fourth draw % 4 (-1: any)
    int mode;
    int16_t hp[4];
    // The low bits hold the class and 0x8 marks a female, so 1 | F is a female of class 1.
    uint8_t classes[4];
    uint32_t dead;      // bit n: member n knocked out
    int partySize;
    int expected;       // quarry slot afterwards
    // Where expected is -1, the test works out both the slot and the number of draws from the
    // seed.
    int drawsUsed;      // -1: not checked
};

// Tries seeds upward from 1 and returns 0 if none fits, which the test rejects before using it.
uint32_t SeedFor(const Case &c)
{
    for (uint32_t seed = 1; seed < 1000000; seed++) {
        Draws d = {seed};
        // Declarators in one declaration are evaluated left to right, so d1 to d4 really are the
        // first four draws.
        int32_t d1 = d.Next(), d2 = d.Next(), d3 = d.Next(), d4 = d.Next();
        if (d1 % 4 == c.row && (d2 % 10 >= 5) == c.goesOn && (d3 % 10 > 5) == c.honoured &&
            (c.fourth < 0 || d4 % 4 == c.fourth)) {
            return seed;
        }
    }
    return 0;
}

}  // namespace

TEST(EnemyTarget, EachModeDrawsInOrderAndPicksTheLastQualifyingMember)
{
    const uint8_t F = 0x8;   // female
    // Mode 7 with row 2 looks at 2 3 0 1: females 2 and 0 both qualify and the later one wins, so
    // slot 0, or slot 2 once member 0 is dead. With nobody qualifying, mode 3 keeps the quarry,
    // but mode 2 ends on slot 0 even when that member is dead.
    Case cases[] = {
        {"half of the calls keep the quarry", 1, false, true, -1, 1, {9, 9, 9, 9}, {0, 0, 0, 0}, 0, 4, 2, 2},
        {"mode 0 keeps it", 0, true, true, -1, 0, {9, 9, 9, 9}, {0, 0, 0, 0}, 0, 4, 2, 3},
        {"mode 1, row 2: the last of 2 3 0 1", 2, true, true, -1, 1, {9, 9, 9, 9}, {0, 0, 0, 0}, 0, 4, 1, 3},
        {"mode 1: HP 0 never qualifies", 2, true, true, -1, 1, {9, 0, 9, 9}, {0, 0, 0, 0}, 0, 4, 0, 3},
        {"mode 2: above about 41 percent", 0, true, true, -1, 2, {30, 100, 50, 40}, {0, 0, 0, 0}, 0, 4, 2, 3},
        {"mode 2: nobody healthy, slot 0 dead", 3, true, true, -1, 2, {30, 30, 30, 30}, {0, 0, 0, 0}, 1, 4, 0, 3},
        {"mode 3: no fighter keeps the quarry", 1, true, true, -1, 3, {9, 9, 9, 9}, {1, 2, 3, 4}, 0, 4, 2, 3},
        {"mode 5: sorcerers, row 1", 1, true, true, -1, 5, {9, 9, 9, 9}, {3, 1, 3, 0}, 0, 4, 0, 3},
        {"mode 4: the priest", 0, true, true, -1, 4, {9, 9, 9, 9}, {0, 1, 2, 3}, 0, 4, 1, 3},
        {"mode 6: males, row 3", 3, true, true, -1, 6, {9, 9, 9, 9}, {0, 1 | F, 2, 3 | F}, 0, 4, 2, 3},
        {"mode 7: females, row 2", 2, true, true, -1, 7, {9, 9, 9, 9}, {F, 1, 2 | F, 3}, 0, 4, 0, 3},
        {"mode 7: a dead female does not count", 2, true, true, -1, 7, {9, 9, 9, 9}, {F, 1, 2 | F, 3}, 1, 4, 2, 3},
        {"not honoured: a living member at random", 0, true, false, 1, 1, {9, 9, 9, 9}, {0, 0, 0, 0}, 2, 4, -1, -1},
        {"party of three: the empty slot is drawn again", 0, true, false, 3, 1, {9, 9, 9, 0}, {0, 0, 0, 0}, 0, 3, -1, -1},
        {"nobody living: the quarry stays, no more draws", 0, true, false, -1, 1, {9, 9, 9, 9}, {0, 0, 0, 0}, 15, 4, 2, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        KitReset();
        for (int n = 0; n < 4; n++) {
            CombatRecord *r = MemberCombatRecord(n);
            r->maxHp = 100;
            r->hp = c.hp[n];
            r->classByte = c.classes[n];
            PartyRecords[n].flags = n < c.partySize ? OBJ_ACTIVE | OBJ_PARTY_SIDE : 0;
            if (c.dead & (1 << n)) PartyRecords[n].flags |= OBJ_KNOCKED_OUT;
        }
        PartySize = c.partySize;
        uint32_t seed = SeedFor(c);
        ASSERT_NE(seed, 0u);
        ObjectRecord enemy = {};
        // The quarry starts at slot 2, so an expected 2 in the rows that keep it means the pointer
        // was left alone.
        enemy.parent = &PartyRecords[2];
        SeedGameRandom(seed);
        ChooseEnemyTarget(&enemy, c.mode);
        int expected = c.expected;
        int used = c.drawsUsed;
        if (expected < 0) {
            // Mode -1: the first living slot among the draws after the third.
            Draws d = {seed};
            d.Next(), d.Next(), d.Next();
            // Starts at 4 because three draws are already spent on row, going on and honouring.
            // There is no upper bound, so a row with expected -1 needs a living member.
            for (used = 4;; used++) {
                int slot = d.Next() % 4;
                if (slot < c.partySize && !(c.dead & (1 << slot))) {
                    expected = slot;
                    break;
                }
            }
            // These rows fix the fourth draw on a dead or empty slot, so at least one further draw
            // must follow.
            if (c.fourth >= 0) EXPECT_GT(used, 4) << "the first random slot does not qualify";
        }
        EXPECT_EQ(enemy.parent, &PartyRecords[expected]);
        Draws d = {seed};
        for (int i = 0; i < used; i++) d.Next();
        // Equal next values show that the routine took exactly this many draws; one more or fewer
        // would leave the two generators out of step.
        EXPECT_EQ(GameRandom(), d.Next()) << "draws taken: " << used;
    }
}
