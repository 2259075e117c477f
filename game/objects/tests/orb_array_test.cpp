// The orb array worked out on the kit: m0 holds the button (pad 0) unless a
// case lets go; the listing core (the third core, pool 2 slot 2) lists the
// enemies in sight within 800 units and hands them to the six beams by the
// slot table; the beams hit every 20 calls; the spell's upkeep and wind-
// down; the taken marks given back.
#include "attack_spells_fixture.h"
#include "base/objects.h"
#include "base/party_records.h"
#include "objects/orb_array.h"
#include "objects/spell_steps.h"

namespace {

enum { ORB = 53, CORE = 156, BEAM = 157 };

class OrbArray : public WithAttackSpells {
protected:
    // The core that lists (set-up mode 10), once spawned.
    ObjectRecord *Core()
    {
        for (ObjectRecord &r : Pool2Records) {
            if ((r.flags & OBJ_ACTIVE) && r.type == CORE && r.state == 2) return &r;
        }
        return nullptr;
    }
    std::vector<int> Slots()
    {
        std::vector<int> out;
        ObjectRecord *core = Core();
        for (int i = 0; i < 6 && core; i++) out.push_back(OrbSlot(core, i));
        return out;
    }
    // Enemy n of kind 0x80 at x units on the core's height (once it stands).
    ObjectRecord *EnemyAt(int n, int x, int z = 0)
    {
        ObjectRecord *e = KitPlaceEnemy(n, 0x80, 30000, x, 0, z);
        e->y = Core() ? Core()->y : 330 * U;
        return e;
    }
};

}  // namespace

// One enemy in reach: every slot names it, all six beams hit it together
// in their 22nd call and every 20 calls after.
TEST_F(OrbArray, OneEnemyTakesAllSixBeams)
{
    HoldButton(true);
    ObjectRecord *e = EnemyAt(0, 300);
    Cast(ORB);
    KitRunFrames(80);
    EXPECT_EQ(Slots(), std::vector<int>(6, 1));
    EXPECT_EQ(e->owner, &Pool1Records[0]);
    std::vector<int> frames = Frames("damage");
    ASSERT_EQ(frames.size(), 18u) << "six beams, three times";
    int first = -1;
    for (const std::string &line : Lines("spawn", "type 157")) {
        if (first < 0) first = std::stoi(line);
    }
    ASSERT_GE(first, 0);
    for (int i = 0; i < 18; i++) EXPECT_EQ(frames[i], first + 21 + 20 * (i / 6)) << i;
}

// n enemies listed (scan order, all nearer than 800): the six slots take
// the entries of the slot table.
TEST_F(OrbArray, TheSlotsFollowTheTableByTheNumberListed)
{
    struct Case {
        int n;
        int entries[6];
    } cases[] = {
        {2, {0, 1, 1, 0, 0, 1}}, {3, {1, 0, 0, 2, 2, 1}}, {4, {1, 0, 3, 2, 1, 0}},
        {5, {0, 0, 2, 1, 4, 3}}, {6, {1, 0, 3, 2, 5, 4}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.n);
        SetUp();
        HoldButton(true);
        Cast(ORB);
        KitRunFrames(20);
        ASSERT_TRUE(Core());
        for (int i = 0; i < c.n; i++) EnemyAt(i, 100 + 50 * i);
        KitRunFrames(1);
        std::vector<int> expected;
        for (int e : c.entries) expected.push_back(e + 1);
        EXPECT_EQ(Slots(), expected);
    }
}

// A seventh enemy nearer than entry 2 but not entries 0 and 1 takes entry
// 2; the enemy it displaces is free again.  Only an enemy in sight within
// 800 units (on one axis: 799 is, 800 is not) is listed.
TEST_F(OrbArray, ASeventhNearerEnemyDisplacesTheFirstFartherEntry)
{
    HoldButton(true);
    Cast(ORB);
    KitRunFrames(20);
    ASSERT_TRUE(Core());
    const int x[7] = {100, 150, 500, 520, 540, 560, 300};
    for (int i = 0; i < 7; i++) EnemyAt(i, x[i]);
    KitRunFrames(1);
    // Entries 0-5: e0, e1, e6, e3, e4, e5 (as index + 1), by the table for 6.
    EXPECT_EQ(Slots(), (std::vector<int>{2, 1, 4, 7, 6, 5}));
    EXPECT_EQ(EnemyRecords[2].owner, nullptr) << "displaced";
    EXPECT_EQ(EnemyRecords[6].owner, &Pool1Records[0]);

    for (int d : {799, 800}) {
        SCOPED_TRACE(d);
        SetUp();
        HoldButton(true);
        Cast(ORB);
        KitRunFrames(30);
        ASSERT_TRUE(Core());
        ObjectRecord *e = EnemyAt(0, 0);
        e->x = Core()->x + d * U;
        e->z = Core()->z;
        KitRunFrames(1);
        EXPECT_EQ(Slots(), std::vector<int>(6, d < 800 ? 1 : 0));
    }
}

// An enemy that drops out of the list (out of reach) and a seventh that is
// not placed give the taken mark back at once; those listed when the
// spell fades are freed too.
TEST_F(OrbArray, MarksOfEnemiesNoLongerListedAreGivenBack)
{
    HoldButton(true);
    Cast(ORB);
    KitRunFrames(20);
    ASSERT_TRUE(Core());
    for (int i = 0; i < 7; i++) EnemyAt(i, 100 + 50 * i);
    KitRunFrames(1);
    EXPECT_EQ(EnemyRecords[6].owner, nullptr) << "the seventh, farthest, not placed";
    EXPECT_EQ(EnemyRecords[0].owner, &Pool1Records[0]);
    EnemyRecords[0].x += 1000 * U;
    KitRunFrames(1);
    EXPECT_EQ(EnemyRecords[0].owner, nullptr) << "dropped out";
    EXPECT_EQ(EnemyRecords[6].owner, &Pool1Records[0]) << "listed in its place";
    HoldButton(false);
    KitRunFrames(200);
    EXPECT_EQ(Pool1Records[0].flags & OBJ_ACTIVE, 0u);
    for (int i = 0; i < 7; i++) EXPECT_EQ(EnemyRecords[i].owner, nullptr) << i;
}

// The party's spell: no end before frame 60 even let go at once, then 70
// calls of wind-down; with MP 1 at its first paying upkeep MP becomes 0
// and it winds down in 40 calls; 2 MP every ten field frames while held.
// An enemy's spell enters its wind-down in the fourth call from frame 60.
TEST_F(OrbArray, UpkeepAndWindDown)
{
    HoldButton(false);
    Cast(ORB);
    KitRunFrames(200);
    // Calls count from 1: call 60 (frame 59) sees the button let go.
    EXPECT_EQ(FreedIn("p1:0"), 59 + 69);
    EXPECT_EQ(MemberCombatRecord(0)->mp, 10) << "let go before any upkeep";

    SetUp();
    HoldButton(true);
    MemberCombatRecord(0)->mp = 1;
    Cast(ORB);
    KitRunFrames(200);
    EXPECT_EQ(MemberCombatRecord(0)->mp, 0);
    EXPECT_EQ(FreedIn("p1:0"), 60 + 39) << "the first upkeep at field frame 60";

    SetUp();
    HoldButton(true);
    MemberCombatRecord(0)->mp = 9;
    Cast(ORB);
    KitRunFrames(91);
    EXPECT_EQ(MemberCombatRecord(0)->mp, 1) << "frames 60, 70, 80, 90";
    EXPECT_TRUE(caster->flags & OBJ_HELD);

    SetUp();
    ObjectRecord *enemy = KitPlaceEnemy(0, 0x80, 100, 0, 0, 500);
    Cast(ORB, 0, enemy);
    KitRunFrames(62);
    EXPECT_EQ(Pool1Records[0].state, 2);
    KitRunFrames(1);
    EXPECT_EQ(Pool1Records[0].state, 3) << "call 63";
}
