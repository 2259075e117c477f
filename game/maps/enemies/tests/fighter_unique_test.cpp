// The puffing fighter of map set 6, the charging fighter of map set 9
// and the summoning fighter of map set 12:
// their choice tables row by row (hand-worked from the draws), the puffs
// of the melee, the charge's speed and throw, the ground wave a variant 0
// drops and the roll drawn again after a back-step.
#include "fighter_fixture.h"
#include "maps/enemies/fighter.h"

namespace {

enum Family { PUFF, CHARGE, SUMMONER0, SUMMONER1, SUMMONER2 };
void (*const Routines[])(ObjectRecord *) = {PuffFighterEnemy, ChargeFighterEnemy, SummonerFighterEnemy,
                                              SummonerFighterEnemy, SummonerFighterEnemy};

struct Row {
    const char *what;
    Family family;
    int pressure, distance, bearing;
    uint32_t state;   // generator state before the frame
    // afterwards
    int aiState, aiTimer, param, animation;
    bool acting;
    size_t draws;
};

class UniqueFighters : public WithFighter {
protected:
    // The value of each draw the trace shows since `from`.
    std::vector<int> DrawValues(size_t from)
    {
        std::vector<int> out;
        std::vector<std::string> lines = KitTrace({"draw"});
        for (size_t i = from; i < lines.size(); i++) {
            out.push_back(std::stoi(lines[i].substr(lines[i].find("draw ") + 5)));
        }
        return out;
    }
};

}  // namespace

TEST_F(UniqueFighters, RowsOfThePuffAndChargeTables)
{
    // Draws after v, from the state that makes v the next draw:
    // 10: 10248, 11905; 20: 20458; 55: 7041, 30742; 65: 17251, 2160; 72: 8014,
    // 24751; 95: 15113.  Seed 1: 41, 18467, 6334.  C = 64 - P.
    const int NONE = 0;
    const Row rows[] = {
        // The puffing fighter: near below 250, its front test the cone and
        // D < rand % (2C + 1) + 100.
        {"Puff near r 10 engaged (10248 % 65 = 43): melee", PUFF, 32, 100, 0, Next(10), 11, 1, NONE, 3, true, 2},
        {"Puff near r 10, quarry behind: face", PUFF, 32, 100, 2048, Next(10), 1, 1, NONE, 0, false, 1},
        {"Puff near r 55: side-step, 7041 % 10 + 16 + 20, 30742 % 4096", PUFF, 32, 100, 0, Next(55), 3, 37, 2070, 0,
         false, 3},
        {"Puff near r 65, 200 > P + 100: jump", PUFF, 32, 200, 0, Next(65), 6, 1, 17251, 0, false, 2},
        {"Puff near r 65, 120 < P + 100: approach to 80", PUFF, 32, 120, 0, Next(65), 2, 37, 80, 0, false, 2},
        {"Puff near r 72: approach to 80", PUFF, 32, 100, 0, Next(72), 2, 40, 80, 0, false, 2},
        {"Puff middle r 10 facing it: nothing", PUFF, 32, 300, 0, Next(10), 0, 0, NONE, 0, false, 1},
        {"Puff middle r 10 behind: face", PUFF, 32, 300, 2048, Next(10), 1, 1, NONE, 0, false, 1},
        {"Puff middle r 20: approach to 80", PUFF, 32, 300, 0, Next(20), 2, 44, 80, 0, false, 2},
        {"Puff middle r 55: jump", PUFF, 32, 300, 0, Next(55), 6, 1, 7041, 0, false, 2},
        {"Puff middle r 72: side-step to 175", PUFF, 32, 300, 0, Next(72), 3, 40, 175, 0, false, 3},
        {"Puff far r 10 < 2P + 10: approach to 100", PUFF, 32, 600, 0, Next(10), 2, 44, 100, 0, false, 2},
        {"Puff far r 20, P 0: far hold 8 + 16 to 80", PUFF, 0, 700, 0, Next(20), 0, 24, 80, 0, false, 2},
        {"Puff far r 55: face", PUFF, 32, 700, 0, Next(55), 1, 1, NONE, 0, false, 1},
        {"Puff far r 95: jump", PUFF, 32, 700, 0, Next(95), 6, 1, 15113, 0, false, 2},
        // The charging fighter.
        {"Charge near r 10 engaged: strike, animation 5", CHARGE, 32, 100, 0, Next(10), 11, 1, NONE, 5, true, 2},
        {"Charge near r 41 engaged (18467 % 65 = 7): status strike", CHARGE, 32, 100, 0, 1, 12, 1, NONE, 0, false, 2},
        {"Charge near r 10 behind: face", CHARGE, 32, 100, 2048, Next(10), 1, 1, NONE, 0, false, 1},
        {"Charge near r 55 at 60: back-step 7041 % 20 + 20", CHARGE, 32, 60, 0, Next(55), 14, 21, NONE, 0, false, 2},
        {"Charge near r 55 at 100: approach to 80", CHARGE, 32, 100, 0, Next(55), 2, 37, 80, 0, false, 2},
        {"Charge near r 65 at 200: back-step 17251 % 20 + 20", CHARGE, 32, 200, 0, Next(65), 14, 31, NONE, 0, false, 2},
        {"Charge near r 72 at 70: back-step", CHARGE, 32, 70, 0, Next(72), 14, 34, NONE, 0, false, 2},
        {"Charge middle r 10 in front: charge", CHARGE, 32, 300, 0, Next(10), 13, 1, NONE, 0, false, 1},
        {"Charge middle r 10 behind: face", CHARGE, 32, 300, 2048, Next(10), 1, 1, NONE, 0, false, 1},
        {"Charge middle r 20: approach to 80", CHARGE, 32, 300, 0, Next(20), 2, 44, 80, 0, false, 2},
        {"Charge middle r 41: back-step 18467 % 20 + 20", CHARGE, 32, 300, 0, 1, 14, 27, NONE, 0, false, 2},
        {"Charge middle r 72: side-step to 175", CHARGE, 32, 300, 0, Next(72), 3, 40, 175, 0, false, 3},
        {"Charge middle r 95: ground wave", CHARGE, 32, 300, 0, Next(95), 10, 1, NONE, 0, false, 1},
        {"Charge far r 65 in the cone: ground wave", CHARGE, 32, 700, 0, Next(65), 10, 1, NONE, 0, false, 1},
        {"Charge far r 65 outside it: approach to 100", CHARGE, 32, 700, 2048, Next(65), 2, 37, 100, 0, false, 2},
        {"Charge far r 95: far hold 15113 % 10 + 8 to 2P + 80", CHARGE, 32, 700, 0, Next(95), 0, 11, 144, 0, false, 2},
        // The summoner: near below 150, far from 700; its specials by variant.
        {"Summoner near r 10 engaged: strike", SUMMONER0, 32, 100, 0, Next(10), 11, 1, NONE, 3, true, 2},
        {"Summoner at 149 r 55: approach to 80", SUMMONER0, 32, 149, 0, Next(55), 2, 37, 80, 0, false, 2},
        {"Summoner at 150 r 55: middle, jump", SUMMONER0, 32, 150, 0, Next(55), 6, 1, 7041, 0, false, 2},
        {"Summoner middle r 10 facing it: far hold", SUMMONER0, 32, 300, 0, Next(10), 0, 16, 144, 0, false, 2},
        {"Summoner middle r 10 behind: approach to 80", SUMMONER0, 32, 300, 2048, Next(10), 2, 44, 80, 0, false, 2},
        {"Summoner middle r 65: wander, 17251 % 10 + 36 to 2160", SUMMONER0, 32, 300, 0, Next(65), 3, 37, 2160, 0, false, 3},
        {"Summoner 0 middle r 72: pillar summon", SUMMONER0, 32, 300, 0, Next(72), 13, 1, NONE, 0, false, 1},
        {"Summoner 1 middle r 72: swarm summon", SUMMONER1, 32, 300, 0, Next(72), 12, 1, NONE, 0, false, 1},
        {"Summoner 1 middle r 95 > 84: pillar summon", SUMMONER1, 32, 300, 0, Next(95), 13, 1, NONE, 0, false, 1},
        {"Summoner 2 middle r 95: slam", SUMMONER2, 32, 300, 0, Next(95), 10, 1, NONE, 0, false, 1},
        {"Summoner at 699 r 95: still middle", SUMMONER2, 32, 699, 0, Next(95), 10, 1, NONE, 0, false, 1},
        {"Summoner at 700 r 95: far, jump", SUMMONER2, 32, 700, 0, Next(95), 6, 1, 15113, 0, false, 2},
        {"Summoner far r 55: face", SUMMONER0, 32, 700, 0, Next(55), 1, 1, NONE, 0, false, 1},
        {"Summoner far r 20: approach to 100", SUMMONER0, 32, 700, 0, Next(20), 2, 44, 100, 0, false, 2},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        SetUp();
        Face(row.pressure, row.distance, row.bearing);
        enemy->work22 = (int16_t)(row.family >= SUMMONER0 ? row.family - SUMMONER0 : 0);
        // A wait that runs out this frame.
        enemy->aiState = 0, enemy->aiTimer = 1, enemy->busy = 1, enemy->state = 0;
        GameRandomState = row.state;
        size_t before = KitTrace({"draw"}).size();
        Routines[row.family](enemy);
        EXPECT_EQ(enemy->aiState, row.aiState);
        EXPECT_EQ(enemy->aiTimer, row.aiTimer);
        EXPECT_EQ(enemy->state, (int16_t)row.param);
        EXPECT_EQ(enemy->animation, row.animation);
        EXPECT_EQ((enemy->flags & OBJ_ACTING) != 0, row.acting);
        EXPECT_EQ(KitTrace({"draw"}).size() - before, row.draws);
        TearDown();
    }
}

// A back-step that runs out at 100 units: r 55 would approach and is drawn
// again (the back-step still the state); the second roll, 7041 % 100 = 41,
// is engaged (30742 % 65 = 62) and picks the status strike.
TEST_F(UniqueFighters, TheChargerDrawsAgainARollThatWouldApproachAfterABackStep)
{
    Face(32, 100, 0);
    enemy->aiState = 14, enemy->aiTimer = 1, enemy->busy = 1;
    GameRandomState = Next(55);
    size_t before = KitTrace({"draw"}).size();
    ChargeFighterEnemy(enemy);
    EXPECT_EQ(FighterChoiceRounds, 2);
    EXPECT_EQ(DrawValues(before), std::vector<int>({55, 7041, 30742}));
    EXPECT_EQ(enemy->aiState, 12);
    // It stepped back 8 units ((P + 96) x 256 at the full multiplier).
    EXPECT_EQ(enemy->z, -8 << 12);
}

// Every frame of the melee draws once and breathes a puff (pool-3 type
// 239) on each draw whose remainder by 3 is 1; the swing ends with its
// animation (12 frames).
TEST_F(UniqueFighters, ThePuffersMeleeBreathesAPuffOnEveryDrawOfOneInThree)
{
    Face(32, 100, 0);
    enemy->aiState = 11, enemy->aiTimer = 1, enemy->busy = 0;
    PlayAnimation(enemy, 3, 0, false);
    enemy->flags |= OBJ_ACTING;
    size_t before = KitTrace({"draw"}).size();
    int frames = 0;
    while (enemy->aiState == 11 && enemy->aiTimer != 0 && frames < 20) {
        size_t drawsBefore = KitTrace({"draw"}).size();
        PuffFighterEnemy(enemy);
        frames++;
        if (enemy->aiState == 11 && enemy->aiTimer != 0) {
            EXPECT_EQ(KitTrace({"draw"}).size() - drawsBefore, 1u) << "frame " << frames;
        }
    }
    std::vector<int> draws = DrawValues(before);
    // The last frame's draw is followed by the new choice's.
    size_t puffs = 0;
    for (int i = 0; i < frames; i++) puffs += draws[i] % 3 == 1;
    EXPECT_EQ(frames, 12);
    EXPECT_EQ(Spawns("type 239"), puffs);
    EXPECT_GT(puffs, 0u);
}

// Variant 2: from frame 6 of the wind-up the rush starts at (2 + 6) x 5 x
// 4096 = 163840 and loses a sixteenth a frame: 153600 ... 20779, then
// 19481 is under 0x5000 and stops it: 33 moving frames, 2309979 in all.
TEST_F(UniqueFighters, TheChargeStartsAtItsVariantsSpeedAndFadesUnderFiveUnits)
{
    Face(0, 3000, 0);
    enemy->work22 = 2;
    enemy->work92 = 0;
    enemy->aiState = 13, enemy->aiTimer = 1, enemy->busy = 0;
    std::vector<int32_t> speeds;
    for (int call = 0; call < 60 && enemy->aiState == 13; call++) {
        ChargeFighterEnemy(enemy);
        if (enemy->work92) speeds.push_back(enemy->work92);
        if (call == 6) EXPECT_EQ(enemy->work92, 163840) << "frame 6 of the wind-up";
    }
    ASSERT_EQ(speeds.size(), 33u);
    EXPECT_EQ(speeds[1], 153600);
    EXPECT_EQ(speeds.back(), 20779);
    EXPECT_EQ(enemy->z, 2309979);
    EXPECT_EQ(enemy->work92, 0);
    EXPECT_EQ(enemy->flags & OBJ_ACTING, 0u);
}

// The rush strikes at half power and throws the member by its speed:
// 163840 >> 13 = 20, so velZ 4096 x 20; the impact burst at the fighter.
TEST_F(UniqueFighters, TheChargeThrowsTheMemberItStrikesBySpeed)
{
    Face(0, 60, 0);
    enemy->work22 = 2;
    enemy->work92 = 0;
    enemy->aiState = 13, enemy->aiTimer = 1, enemy->busy = 0;
    Run(ChargeFighterEnemy, 8);
    EXPECT_EQ(member->vz, 4096 * 20);
    EXPECT_EQ(member->vy, 0x18000);
    EXPECT_NE(member->flags & OBJ_AIRBORNE, 0u);
    EXPECT_EQ(Spawns("type 57 parent e1"), 1u);
}

// Placed with variant 0 the wave is dropped in its first frame and a new
// choice made at once (r 72 in the middle band: a side-step); variant 1
// sends it at frame 8.
TEST_F(UniqueFighters, AVariantZeroChargerNeverSendsItsGroundWave)
{
    for (int variant : {0, 1}) {
        SCOPED_TRACE(variant);
        SetUp();
        Face(32, 300, 0);
        enemy->work22 = (int16_t)variant;
        enemy->aiState = 10, enemy->aiTimer = 1, enemy->busy = 0;
        GameRandomState = Next(72);
        Run(ChargeFighterEnemy);
        EXPECT_EQ(enemy->aiState, variant == 0 ? 3 : 10);
        Run(ChargeFighterEnemy, 12);
        EXPECT_EQ(Spawns("type 54"), variant == 0 ? 0u : 1u);
        TearDown();
    }
}

// --- The summoner's special moves -----------------------------------------------------------------

namespace {

class Summoner : public UniqueFighters {
protected:
    // The special move `state` about to start, the cooldown reading `count`
    // before this call's step.
    void Start(int state, int variant, int count)
    {
        Face(32, 300, 0);
        enemy->work22 = (int16_t)variant;
        enemy->work20 = (int16_t)count;
        enemy->aiState = (uint8_t)state, enemy->aiTimer = 1, enemy->busy = 0;
    }
};

}  // namespace

// The count steps first: 198 reads 199, short of 200: a far hold, the
// count kept; 199 reads 200: the move starts (animation 4) and the count
// is spent.  A variant without the move is sent to the hold, count spent.
TEST_F(Summoner, ASpecialWithin200CallsBecomesAHoldAndKeepsTheCount)
{
    struct Case {
        const char *what;
        int state, variant, count;
        int aiState, busy, countAfter;
    } cases[] = {
        {"pillar at 199", 13, 0, 198, 0, 0, 199},   {"pillar at 200", 13, 0, 199, 13, 1, 0},
        {"slam at 199", 10, 2, 198, 0, 0, 199},     {"slam at 200", 10, 2, 199, 10, 1, 0},
        {"swarm at 200", 12, 1, 199, 12, 1, 0},     {"slam, variant 0", 10, 0, 199, 0, 0, 0},
        {"swarm, variant 2", 12, 2, 199, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Start(c.state, c.variant, c.count);
        Run(SummonerFighterEnemy);
        EXPECT_EQ(enemy->aiState, c.aiState);
        EXPECT_EQ(enemy->busy, c.busy);
        EXPECT_EQ(enemy->work20, c.countAfter);
        if (c.aiState == 0) EXPECT_EQ(enemy->state, 2 * 32 + 80) << "the far hold";
        if (c.busy) EXPECT_EQ(enemy->animation, 4);
        TearDown();
    }
}

// At frame 17 the swarm summon spawns pool-1 type 223 with gravity 2 and
// the quarry in stoodOn; its own gravity is back afterwards.
TEST_F(Summoner, TheSwarmSummonHandsItsModeAndQuarryToTheStrike)
{
    UseFrames(24);
    Start(12, 1, 500);
    Run(SummonerFighterEnemy, 17);
    EXPECT_EQ(Spawns("type 223"), 0u);
    Run(SummonerFighterEnemy);
    ASSERT_EQ(Spawns("type 223 parent e1"), 1u);
    EXPECT_EQ(Pool1Records[0].gravity, 2);
    EXPECT_EQ(Pool1Records[0].stoodOn, member);
    EXPECT_EQ(enemy->gravity, 0x3000);
}

// A summon under way is given up once its quarry is beyond 1000 units.
TEST_F(Summoner, ASummonIsGivenUpBeyond1000Units)
{
    for (int distance : {1000, 1001}) {
        SCOPED_TRACE(distance);
        SetUp();
        UseFrames(24);
        Start(12, 1, 500);
        Run(SummonerFighterEnemy);
        member->z = distance << 12;
        Run(SummonerFighterEnemy);
        EXPECT_EQ(enemy->aiState == 12 && enemy->busy == 1, distance == 1000);
        TearDown();
    }
}

// The pillar summon waits for its last strike (30 calls) and for any other
// enemy in the pillar summon: until then it gives up at once.
TEST_F(Summoner, OnlyOnePillarSummonAtATime)
{
    UseMapSet(12);
    enemy->gravity = 0;
    enemy->flags |= OBJ_SKIP;   // the kit's enemy pass leaves it alone
    KitSpawn(1, enemy, 223);
    KitRunFrames(29);
    enemy->gravity = 0x3000;
    Start(13, 0, 199);
    Run(SummonerFighterEnemy);
    EXPECT_NE(enemy->aiState == 13 && enemy->busy == 1, true) << "its strike lives";
    EXPECT_EQ(enemy->work20, 200) << "not spent";
    enemy->gravity = 0;
    KitRunFrames(1);
    EXPECT_EQ(Frames("free", "p1:0"), std::vector<int>({29}));
    enemy->gravity = 0x3000;
    Start(13, 0, 199);
    Run(SummonerFighterEnemy);
    EXPECT_EQ(enemy->aiState, 13);
    EXPECT_EQ(enemy->busy, 1);

    SetUp();
    ObjectRecord *other = KitPlaceEnemy(2, 0, 100, 500, 0, 500);
    other->aiState = 13;
    Start(13, 0, 199);
    Run(SummonerFighterEnemy);
    EXPECT_NE(enemy->aiState == 13 && enemy->busy == 1, true) << "another summoner at it";
}

// Variant 3 takes its larger, tinted look in its first call and is variant
// 0 from then on.
TEST_F(Summoner, VariantThreeTakesItsLookOnceAndBecomesVariantZero)
{
    Face(32, 300, 0);
    enemy->work22 = 3;
    Run(SummonerFighterEnemy);
    EXPECT_EQ(enemy->work22, 0);
    EXPECT_EQ(enemy->scaleX, 5000);
    EXPECT_EQ(enemy->scaleY, 4200);
    EXPECT_EQ(enemy->scaleZ, 5000);
    EXPECT_EQ(enemy->blue, 170);
}

// A landed strike (frame 13) draws three numbers for its damage and then
// three more, one per status, whatever the variant; a status is tried only
// on its number = 1 mod 20, at most one: bit 4 (9) for variants 1 and 2,
// bit 0 (30) for variant 0, bit 2 (7) for variant 2 when bit 4's missed.
// From Next(v): v 3 gives 22181, 31352, 23486 after the damage's three;
// v 20: 16602, 20441, 8091; v 38: 22260, 30091, 30341; v 0: 21238, 2437,
// 8855.
TEST_F(Summoner, EveryLandedStrikeDrawsThreeNumbersAndTriesOneStatusAtMost)
{
    struct Case {
        int variant, v;
        std::vector<int> statusDraws;
        const char *status;   // or null
    } cases[] = {
        {1, 3, {22181, 31352, 23486}, "status 9 m0 by e1"},  {2, 3, {22181, 31352, 23486}, "status 9 m0 by e1"},
        {0, 3, {22181, 31352, 23486}, nullptr},              {0, 20, {16602, 20441, 8091}, "status 30 m0 by e1"},
        {1, 20, {16602, 20441, 8091}, nullptr},              {2, 20, {16602, 20441, 8091}, nullptr},
        {2, 38, {22260, 30091, 30341}, "status 7 m0 by e1"}, {1, 38, {22260, 30091, 30341}, nullptr},
        {0, 0, {21238, 2437, 8855}, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.variant * 100 + c.v);
        SetUp();
        UseFrames(24);
        Face(32, 60, 0);
        enemy->work22 = (int16_t)c.variant;
        enemy->aiState = 11, enemy->aiTimer = 1, enemy->busy = 1;
        PlayAnimation(enemy, 3, 12, false);
        enemy->flags |= OBJ_ACTING;
        GameRandomState = Next(c.v);
        size_t before = KitTrace({"draw"}).size();
        Run(SummonerFighterEnemy);
        ASSERT_EQ(Lines("damage").size(), 1u);
        std::vector<int> draws = DrawValues(before);
        ASSERT_GE(draws.size(), 6u);
        EXPECT_EQ(std::vector<int>(draws.begin() + 3, draws.begin() + 6), c.statusDraws);
        std::vector<std::string> statuses = Lines("status");
        if (c.status) {
            ASSERT_EQ(statuses.size(), 1u);
            EXPECT_NE(statuses[0].find(c.status), std::string::npos);
        } else {
            EXPECT_TRUE(statuses.empty());
        }
        TearDown();
    }
}
