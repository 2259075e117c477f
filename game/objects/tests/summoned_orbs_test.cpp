// The summoners and their orbs on the kit without a floor: caster m0 at
// the origin facing +z holding its action button on pad 0; enemies placed
// as a case says.  The orbs are pool-2 slots 0-2 (a summoner's first
// spawns).
#include "attack_spells_fixture.h"
#include "base/objects.h"
#include "console/geometry.h"
#include "objects/spell_steps.h"
#include "objects/summoned_orbs.h"
#include "party/hit_tests.h"

namespace {

enum { SUMMONER = 177, ORB = 127, DEBRIS = 139, TRAIL_SPRITE = 87, SPIRAL_MOTE = 80, SPARK = 191 };
enum { STAND_IN = 200 };

void StandIn(ObjectRecord *) {}

class SummonedOrbs : public WithAttackSpells {
protected:
    ObjectRecord *summoner = &Pool1Records[0];

    void SetUp() override
    {
        WithAttackSpells::SetUp();
        HoldButton(true);
        FieldFrameCounter = 1;
        MemberBlockRecord(0)->combat.mp = 100;
    }
    ObjectRecord *Orb(int k) { return &Pool2Records[k]; }
    // m0 casts a summoner with the orbs' entry.
    void Summon(int type, int entry = 16)
    {
        ASSERT_EQ(StartSpellRecord(caster, type, 3, entry, 0, -1), 1);
    }
    // The first frame in which every orb is grown, within n frames (-1).
    int GrownIn(int n)
    {
        for (int f = 0; f < n; f++) {
            KitRunFrames(1);
            if ((Orb(0)->flags & Orb(1)->flags & Orb(2)->flags & ORB_GROWN) && (summoner->flags & ORB_GROWN)) return f;
        }
        return -1;
    }
};

}  // namespace

// Three orbs spawned in the first call, a third of a turn apart (phase
// +18 0, 1365, 2730), m0 held until they are grown.  With no opponent
// within 600 units they circle m0 at its height: over a late stretch each
// stays near its point of the circle and the three keep a third of a turn
// apart.
TEST_F(SummonedOrbs, WithNoOpponentTheOrbsCircleTheCasterAThirdOfATurnApart)
{
    KitPlaceEnemy(0, 0, 30000, 0, 0, 600);
    Summon(SUMMONER);
    KitRunFrames(1);
    EXPECT_EQ(Spawns("p2", ORB, 0), 3);
    EXPECT_TRUE(caster->flags & OBJ_HELD);
    for (int k = 0; k < 3; k++) EXPECT_EQ(Orb(k)->busy, 1365 * k) << k;
    const int grown = GrownIn(40);
    ASSERT_GT(grown, 0);
    EXPECT_FALSE(caster->flags & OBJ_HELD);
    KitRunFrames(100);
    const int h = GetActorHeight(caster);
    int angles[3];
    for (int k = 0; k < 3; k++) {
        SCOPED_TRACE(k);
        ObjectRecord *orb = Orb(k);
        EXPECT_EQ(orb->stoodOn, nullptr);
        EXPECT_EQ((orb->busy - Orb(0)->busy) & 4095, (1365 * k) & 4095) << "the phases";
        const int x = orb->x / U, y = orb->y / U, z = orb->z / U;
        const int r = SquareRoot0((uint32_t)(x * x + z * z));
        EXPECT_NEAR(r, h, h / 2) << x << " " << z;
        EXPECT_NEAR(y, h, h / 4);
        angles[k] = ratan2(x, z);
    }
    for (int k = 1; k < 3; k++) EXPECT_NEAR((angles[k] - angles[0]) & 4095, 1365 * k, 64) << k;
}

// An opponent in reach: one orb marks it and chases it at most 40 calls,
// lets go (the owner word 0) and a search takes it again; its hits resolve
// the spell (a damage line) with hit timer 16.
TEST_F(SummonedOrbs, AnOrbChasesAtMostFortyCallsThenSearchesAgainAndHits)
{
    ObjectRecord *enemy = KitPlaceEnemy(0, 0, 30000, 0, 0, 300);
    Summon(SUMMONER);
    std::vector<int> runs;   // calls a single orb kept the enemy in a row
    int run = 0;
    ObjectRecord *chaser = nullptr;
    bool hitTimerSeen = false;
    for (int f = 0; f < 200; f++) {
        const size_t before = Lines("damage", "e0").size();
        KitRunFrames(1);
        ObjectRecord *now = nullptr;
        for (int k = 0; k < 3; k++) {
            if (Orb(k)->stoodOn == enemy) {
                EXPECT_EQ(now, nullptr) << "one chaser at a time";
                now = Orb(k);
            }
        }
        if (now) {
            EXPECT_EQ(enemy->owner, now) << f;
        }
        if (now && now == chaser) {
            run++;
        } else {
            if (run) runs.push_back(run);
            run = now ? 1 : 0;
        }
        chaser = now;
        if (Lines("damage", "e0").size() > before) hitTimerSeen |= enemy->hitTimer == 16;
    }
    ASSERT_GE(runs.size(), 2u);
    for (int n : runs) EXPECT_LE(n, 40);
    EXPECT_FALSE(Lines("damage", "e0").empty());
    EXPECT_TRUE(hitTimerSeen);
}

// A party caster letting go: the summoner finishes, ends in its next call,
// and the orbs shrink away in about 20 calls.  An enemy's orbs start from
// its summoner's counter 120.
TEST_F(SummonedOrbs, OrbsShrinkAwayWhenTheCasterLetsGoOrAtAnEnemysCounter120)
{
    struct Case {
        const char *name;
        bool enemy;
        int finishing;
    } cases[] = {{"let go", false, 60}, {"an enemy's", true, 120}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        KitPads([](int f) -> uint16_t { return f < 60 ? 0x2000 : 0; });
        ObjectRecord *by = caster;
        if (c.enemy) {
            by = KitPlaceEnemy(0, 0, 30000, 0, 0, 0);
            caster->x = 2000 * U;   // out of the orbs' reach
        }
        ASSERT_EQ(StartSpellRecord(by, SUMMONER, 3, 16, 0, -1), 1);
        KitRunFrames(c.finishing + 40);
        EXPECT_EQ(FreedIn("p1:0"), c.finishing + 1);
        for (int k = 0; k < 3; k++) {
            const int freed = FreedIn("p2:" + std::to_string(k));
            EXPECT_GE(freed, c.finishing + 18) << k;
            EXPECT_LE(freed, c.finishing + 22) << k;
        }
    }
}

// The party caster pays 2 MP at each multiple of 5 of FieldFrameCounter
// once the orbs are grown; with less it is left at 0 and the orbs go.
TEST_F(SummonedOrbs, APartyCasterPaysTwoMpEveryFiveFrames)
{
    MemberBlockRecord(0)->combat.mp = 7;
    Summon(SUMMONER);
    const int grown = GrownIn(40);
    ASSERT_GT(grown, 0);
    KitRunFrames(30);
    EXPECT_EQ(MemberBlockRecord(0)->combat.mp, 0);
    EXPECT_GE(FreedIn("p1:0"), grown);
    EXPECT_LE(FreedIn("p1:0"), grown + 21) << "four payments at most";
}

// Each summoner's cue list (the ring plays the first group a frame after
// the queue).
TEST_F(SummonedOrbs, EachSummonerPlaysItsCueList)
{
    struct Case {
        int type;
        std::vector<std::string> cues;
    } cases[] = {
        {176, {"1 cue 17 pitch 447", "2 cue 24 pitch 3238", "6 cue 24 pitch 3408", "10 cue 24 pitch 3578",
               "14 cue 24 pitch 3748"}},
        {177, {"1 cue 17 pitch 447", "2 cue 33 pitch 724", "7 cue 33 pitch 767", "12 cue 33 pitch 809",
               "17 cue 33 pitch 852", "22 cue 33 pitch 894", "27 cue 33 pitch 937", "32 cue 33 pitch 979",
               "37 cue 33 pitch 1024"}},
        {178, {"1 cue 17 pitch 447", "2 cue 35 pitch 1619"}},
        {179, {"1 cue 17 pitch 447", "2 cue 4 pitch 512", "12 cue 4 pitch 554", "22 cue 4 pitch 597",
               "32 cue 4 pitch 639", "42 cue 17 pitch 447", "43 cue 35 pitch 1619"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        SetUp();
        Summon(c.type);
        KitRunFrames(60);
        std::vector<std::string> expected;
        for (const std::string &cue : c.cues) expected.push_back(cue + " volume 4608");
        EXPECT_EQ(Lines("cue"), expected);
    }
}

// The growth particles by the orbs' entry, while growing and below counter
// 20 (the orbs grow in step, so three at a time): 16 a debris column (pool
// 2, 139) and a spark (pool 3, 191) at multiples of 4; 17 a trail sprite
// (pool 3, 87) on odd counters; 18 a spiral mote (pool 3, 80) and 19 a
// trail sprite at multiples of 4; another entry none of them.
TEST_F(SummonedOrbs, TheGrowthParticlesFollowTheOrbsEntry)
{
    struct Case {
        int entry;
        const char *pool;
        int type;
        bool odd;
    } cases[] = {
        {16, "p2", DEBRIS, false}, {16, "p3", SPARK, false},      {17, "p3", TRAIL_SPRITE, true},
        {18, "p3", SPIRAL_MOTE, false}, {19, "p3", TRAIL_SPRITE, false}, {9, "p3", -1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entry);
        SetUp();
        Summon(SUMMONER, c.entry);
        const int grown = GrownIn(40);
        ASSERT_GT(grown, 0);
        for (int f = 0; f <= grown; f++) {
            if (c.type < 0) {
                for (int type : {SPARK, TRAIL_SPRITE, SPIRAL_MOTE}) EXPECT_EQ(Spawns("p3", type, f), 0) << f;
                EXPECT_EQ(Spawns("p2", DEBRIS, f), 0) << f;
                continue;
            }
            const bool due = f < 20 && f < grown && (c.odd ? (f & 1) : f % 4 == 0);
            EXPECT_EQ(Spawns(c.pool, c.type, f), due ? 3 : 0) << f;
        }
    }
}

// Pool 2 full, no orb is spawned: the summoner frees m0 and ends in its
// first call (else it would wait for ever for grown orbs, m0 held).
TEST_F(SummonedOrbs, ASummonerWithNoOrbFreesItsCasterAndEnds)
{
    KitSetLiveRoutine(2, STAND_IN, StandIn);
    ObjectRecord host = {};
    while (KitSpawn(2, &host, STAND_IN)) {
    }
    Summon(SUMMONER);
    KitRunFrames(2);
    EXPECT_EQ(FreedIn("p1:0"), 0);
    EXPECT_FALSE(caster->flags & OBJ_HELD);
    EXPECT_TRUE(Lines("cue").empty());
}

// An orb that starts to shrink while chasing lets go of its target's owner
// word, so the opponent can be found again (once out of its hit timer).
TEST_F(SummonedOrbs, AnOrbShrinkingWhileChasingReleasesItsTarget)
{
    ObjectRecord *enemy = KitPlaceEnemy(0, 0, 30000, 0, 0, 300);
    KitPads([](int f) -> uint16_t { return f < 30 ? 0x2000 : 0; });
    Summon(SUMMONER);
    KitRunFrames(30);
    ASSERT_NE(enemy->owner, nullptr) << "chased when the caster lets go";
    KitRunFrames(2);
    EXPECT_EQ(enemy->owner, nullptr);
    KitRunFrames(20);   // past the hit timer of the orbs' last hit
    EXPECT_EQ(NearestOpponent(caster, 0xFFFFFFFFu, 1), enemy);
}
